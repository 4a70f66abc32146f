// The B-spline surface entity both ways, with the trim entries of an exported surface.
#include "nqigesmesh.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/nqvector4.h"
#include "nqigescurve.h"
#include "nqigesrecord.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqtrimnurbs.h"
#include "plugins/io/iges/nqigesbounds.h"

namespace nqiges {

// Converts B-spline surfaces to and from 128 records and writes the entries that tie trim curves
// to an exported surface. On export MakeParameters builds the surface record; WriteTrimDirectory
// then numbers the trims and prints their directory entries, and WriteTrimParameters must follow
// it, because it reuses those numbers and the stored record. Trim mode 2 gives 142 and 144
// entries, mode 1 gives 141 and 143, and other modes give plain curves, grouped by a 402 when the
// hierarchy is kept. On import Prepare parses the text into members and Create builds the host
// mesh from them.
int CMesh::C_InstanceCounter = 0;

CMesh::CMesh(NqOBJ *object) : CEntity(object), m_Instance(++C_InstanceCounter) {}

// Sets the counter to 0 instead of lowering it, so the next mesh made is number 1 again.
CMesh::~CMesh() { C_InstanceCounter = 0; }

// ---- export ----

void CMesh::SurfaceRecord(CMyString &record, int nu, int nv, int ou, int ov, bool closedU, bool closedV,
                          const std::vector<double> &knotsU, const std::vector<double> &knotsV, const NqVECTOR4 *points)
{
    char text[8];
    snprintf(text, sizeof text, "128%c", C_ParamDelimiter);
    record.Assign(text);
    // The record holds the highest point index and the degree, not counts and orders: 4 points of
    // order 4 are written as 3 and 3. PrepareBSpline adds the 1 back.
    AddInteger(record, nu - 1);
    AddInteger(record, nv - 1);
    AddInteger(record, ou - 1);
    AddInteger(record, ov - 1);
    AddInteger(record, closedU ? 1 : 0);
    AddInteger(record, closedV ? 1 : 0);
    // The first of these three zeros marks the surface as rational, so the weights written below
    // are meaningful; the other two mark both directions as not periodic.
    AddInteger(record, 0);
    AddInteger(record, 0);
    AddInteger(record, 0);
    for (double k : knotsU) AddReal(record, k);
    for (double k : knotsV) AddReal(record, k);
    const size_t n = (size_t)nu * nv;
    // All weights come before the first coordinate, both in the same point order with u running
    // fastest.
    for (size_t i = 0; i < n; i++) AddReal(record, points[i].w);
    for (size_t i = 0; i < n; i++) {
        AddReal(record, points[i].x);
        AddReal(record, points[i].y);
        AddReal(record, points[i].z);
    }
    AddReal(record, 0.0);
    AddReal(record, 1.0);
    AddReal(record, 0.0);
    AddReal(record, 1.0, true);
}

// Without an object, or without points in both directions, this returns before the record and its
// directory entry are written.
void CMesh::MakeParameters()
{
    if (!m_Object) return;
    const char *name = ReadLook();
    NqINT cu = 0, cv = 0, ou = 0, ov = 0, closedU = 0, closedV = 0;
    const NqFLOAT *ku = nullptr, *kv = nullptr;
    const NqVECTOR4 *points = nullptr;
    NqGetAttrs(m_Object, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_OrderU, &ou, NqNUMA_OrderV, &ov, NqNUMA_KnotsU,
               &ku, NqNUMA_KnotsV, &kv, NqNUMA_Points, &points, NqNUMA_ClosedU, &closedU, NqNUMA_ClosedV, &closedV,
               NqTAG_END);
    if (cu < 1 || cv < 1 || !points) return;
    // Taken before the order is clamped, because the host's knot array is as long as the count
    // plus the original order. With 3 points and order 4 it has 7 knots, though the order exported
    // is 3.
    const int hostU = cu + ou, hostV = cv + ov;
    if (ou > cu) ou = cu;
    if (ov > cv) ov = cv;
    if (ou < 1) ou = 1;
    if (ov < 1) ov = 1;
    for (NqINT i = 0; i < cu * cv; i++) SetMaxCoord(NqVECTOR{points[i].x, points[i].y, points[i].z});
    const bool cU = closedU != 0, cV = closedV != 0;
    const std::vector<double> knotsU = CCurve::ExportKnots(ku, hostU, cu, ou, cU);
    const std::vector<double> knotsV = CCurve::ExportKnots(kv, hostV, cv, ov, cV);
    // A closed direction repeats its first order - 1 points (rows).
    const int nu = cU ? cu + ou - 1 : cu, nv = cV ? cv + ov - 1 : cv;
    std::vector<NqVECTOR4> rows;
    rows.reserve((size_t)nu * nv);
    // The remainders wrap a closed direction round to its start: 4 points of order 4 give 7
    // columns, read from 0, 1, 2, 3, 0, 1, 2. In an open direction they change nothing.
    for (int v = 0; v < nv; v++)
        for (int u = 0; u < nu; u++) rows.push_back(points[(size_t)(v % cv) * cu + (size_t)(u % cu)]);
    SurfaceRecord(m_Parameters, nu, nv, ou, ov, cU, cV, knotsU, knotsV, rows.data());
    WriteEntry(128, 0, name);
}

// Picks the curves that count as trims: trim class, a directory entry present, and really a
// CCurve. Both writing passes call this and depend on getting the same curves in the same order.
std::vector<CCurve *> CMesh::Trims(CLevel *level)
{
    std::vector<CCurve *> out;
    if (!level) return out;
    for (CEntity *e = level->GetFirstEntity(); e; e = level->GetNextEntity())
        if (e->GetCLID() == NqCLID_TRIMNURBS && e->GetDirEntry())
            if (CCurve *c = dynamic_cast<CCurve *>(e)) out.push_back(c);
    return out;
}

// Counts directory numbers, two an entry, that lie between the last one used and the surface. For
// 3 trims, modes 1 and 2 need 3 model curves, 3 parameter curves, 3 boundaries and 1 trimmed
// surface, so 20; otherwise it is 8 with the group and 6 without.
int CMesh::GetTrimCount() const
{
    const int n = m_TrimCount;
    if (!n) return 0;
    if (m_TrimMode == 1 || m_TrimMode == 2) return 6 * n + 2;
    return C_Hierarchy ? 2 * n + 2 : 2 * n;
}

namespace {

// One entry printed at `number`; its parameter lines from `next`, which it moves on.
void print_entry(CFile &file, CDirEntry &entry, int number, int &next)
{
    // The entry prints the number of its first parameter line, so this must be set before Print.
    // The entry's line count has to be right already, or every later entry points to the wrong
    // line.
    entry.SetPData(next);
    next += entry.GetPCount();
    entry.Print(file, number);
}

// The sum of the three extents of the curve's box; -1 without a box.
double box_size(NqOBJ *curve)
{
    NqBOUNDINGBOX box;
    memset(&box, 0, sizeof box);
    if (!curve || !NqSendMsgA3(curve, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box)) return -1;
    return fabs(box.maxx - box.minx) + fabs(box.maxy - box.miny) + fabs(box.maxz - box.minz);
}

bool inverted(NqOBJ *curve)
{
    return curve && NqSendMsgA3(curve, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_INVERTED)) != NULL;
}

// "%c%d" of each number after the first value, the record delimiter at the end.
void add_numbers(CMyString &record, const std::vector<int> &numbers, char pd, char rd)
{
    char text[32];
    for (size_t i = 0; i < numbers.size(); i++) {
        snprintf(text, sizeof text, "%c%d", pd, numbers[i]);
        record.Append(text);
    }
    record.Append(rd);
}

// The line of one 141 or 142 record, padded to 64 columns.
CMyString small_record(const std::vector<int> &values, char pd, char rd)
{
    CMyString line;
    char text[32];
    for (size_t i = 0; i < values.size(); i++) {
        snprintf(text, sizeof text, "%i%c", values[i], i + 1 < values.size() ? pd : rd);
        line.Append(text);
    }
    return CConvertIGES::FixString(line.GetText(), 64, pd);
}

} // namespace

// Writes the 402 group that holds the trims and their surface. With 2 trims after number 10, the
// curves are 11 and 13, the group is 15 and the surface 17, so the record lists 3 members: 11, 13
// and 17.
int CMesh::CreateGroup(CFile &file, int next, int number, int count)
{
    const std::vector<CCurve *> trims = Trims(m_SubLevel);
    std::vector<int> members;
    for (CCurve *c : trims) members.push_back(c->GetDE());
    members.push_back(number + 2); // the surface follows the group
    StartRecord(m_SurfaceParameters, 402);
    char text[32];
    snprintf(text, sizeof text, "%d", count + 1);
    m_SurfaceParameters.Append(text);
    add_numbers(m_SurfaceParameters, members, C_ParamDelimiter, C_RecordDelimiter);
    // Folding gives the number of parameter lines, which the entry needs before it is printed.
    const int lines = Fold(m_SurfaceParameters);
    m_GroupEntry = CDirEntry();
    m_GroupEntry.SetEntity(402);
    m_GroupEntry.SetForm(7);
    m_GroupEntry.SetPCount(lines);
    m_GroupEntry.SetStatus(3, 3);
    // A level with a grandparent lies inside another group, so this group is marked as dependent.
    if (m_SubLevel && m_SubLevel->GetParent() && m_SubLevel->GetParent()->GetParent()) m_GroupEntry.SetStatus(1, 2);
    const char *name = nullptr;
    if (m_Object) NqGetAttrs(m_Object, NqRA_Name, &name, NqTAG_END);
    if (name) m_GroupEntry.SetEntityLabel(name);
    print_entry(file, m_GroupEntry, number, next);
    // Kept for WriteTrimParameters, which writes the group's text under this number.
    m_TrimDE = number;
    return next;
}

// Takes the last directory number used and the next free parameter line, and returns the next free
// line after its own. The surface's entry is not printed here; its number is only reserved, and it
// has to follow directly.
int CMesh::WriteTrimDirectory(CFile &file, CLevel *level, int last, int next)
{
    m_SubLevel = level ? level : m_SubLevel;
    const std::vector<CCurve *> trims = Trims(m_SubLevel);
    const int n = (int)trims.size();
    // Must be stored before GetTrimCount is called below, since the surface's number is derived
    // from it.
    m_TrimCount = n;
    m_TrimDE = 0;
    m_SurfaceParameters.Empty();
    if (!n) return next;
    const bool mode0 = m_TrimMode != 1 && m_TrimMode != 2;
    for (int k = 0; k < n; k++) {
        CCurve *c = trims[(size_t)k];
        CDirEntry *model = c->GetDirEntry();
        // In modes 1 and 2 a trim takes two entries, the model curve and then the parameter curve.
        // With last 10 and 2 trims, the models are 11 and 15, the parameter curves 13 and 17, the
        // boundaries 19 and 21, the trimmed surface 23 and the surface 25.
        const int number = last + 1 + (mode0 ? 2 * k : 4 * k);
        c->SetDE(number);
        model->SetEntityCount(c->GetInstanceCount());
        model->SetStatus(mode0 && !C_Hierarchy ? 0 : 1, 2);
        print_entry(file, *model, number, next);
        if (!mode0 && c->GetTrimDirEntry()) {
            CDirEntry *param = c->GetTrimDirEntry();
            param->SetEntityCount(c->GetInstanceCount());
            param->SetStatus(10500, 0);
            print_entry(file, *param, number + 2, next);
        }
    }
    const int surface = last + GetTrimCount() + 1;
    if (mode0) {
        if (!C_Hierarchy) return next;
        if (m_DirEntry) m_DirEntry->SetStatus(1, 2);
        return CreateGroup(file, next, last + 2 * n + 1, n);
    }
    // The outer boundary of a trimmed surface.
    int outer = -1;
    // Only a 144 names an outer boundary. With inverted trimming it is the first inverted curve;
    // otherwise it is the curve with the largest box among those not inverted. If none fits, outer
    // stays -1.
    if (m_TrimMode == 2) {
        NqINT invert = 0;
        if (m_Object) NqGetAttrs(m_Object, NqNUMA_TrimInvert, &invert, NqTAG_END);
        // Lies below the -1 that box_size gives for a curve without a box, so such a curve can
        // still be chosen when there is no better one.
        double best = -2;
        for (int k = 0; k < n; k++) {
            NqOBJ *curve = trims[(size_t)k]->GetPrim();
            if (invert) {
                if (inverted(curve)) {
                    outer = k;
                    break;
                }
            } else if (!inverted(curve)) {
                const double size = box_size(curve);
                if (size > best) best = size, outer = k;
            }
        }
    }
    for (int k = 0; k < n; k++) {
        CDirEntry e;
        e.SetEntity(m_TrimMode == 2 ? 142 : 141);
        e.SetEntityLabel(m_TrimMode == 2 ? "CrvOnSrf" : "Boundary");
        // A fixed promise of one parameter line, which WriteTrimParameters keeps by writing each
        // of these records as a single padded line.
        e.SetPCount(1);
        e.SetStatus(10000, 0);
        print_entry(file, e, last + 4 * n + 1 + 2 * k, next);
    }
    std::vector<int> numbers;
    // Holds the surface, a flag for an outer boundary, the number of inner ones, the outer pointer
    // or 0, then the inner pointers. With last 10, 3 trims and outer 1, this is 31, 1, 2, 25, 23,
    // 27.
    if (m_TrimMode == 2) {
        StartRecord(m_SurfaceParameters, 144);
        AddInteger(m_SurfaceParameters, surface);
        AddInteger(m_SurfaceParameters, outer >= 0 ? 1 : 0);
        char text[32];
        snprintf(text, sizeof text, "%d", outer >= 0 ? n - 1 : n);
        m_SurfaceParameters.Append(text);
        numbers.push_back(outer >= 0 ? last + 4 * n + 1 + 2 * outer : 0);
        for (int k = 0; k < n; k++)
            if (k != outer) numbers.push_back(last + 4 * n + 1 + 2 * k);
    } else {
        // A 143 makes no difference between outer and inner boundaries, so all of them are listed
        // in trim order.
        StartRecord(m_SurfaceParameters, 143);
        AddInteger(m_SurfaceParameters, 1);
        AddInteger(m_SurfaceParameters, surface);
        char text[32];
        snprintf(text, sizeof text, "%d", n);
        m_SurfaceParameters.Append(text);
        for (int k = 0; k < n; k++) numbers.push_back(last + 4 * n + 1 + 2 * k);
    }
    add_numbers(m_SurfaceParameters, numbers, C_ParamDelimiter, C_RecordDelimiter);
    const int lines = Fold(m_SurfaceParameters);
    m_GroupEntry = CDirEntry();
    m_GroupEntry.SetEntity(m_TrimMode == 2 ? 144 : 143);
    m_GroupEntry.SetEntityLabel(m_TrimMode == 2 ? "TrimSurf" : "BndSurf");
    m_GroupEntry.SetPCount(lines);
    if (C_Hierarchy && m_SubLevel && m_SubLevel->GetParent() && m_SubLevel->GetParent()->GetParent())
        m_GroupEntry.SetStatus(1, 2);
    print_entry(file, m_GroupEntry, last + 6 * n + 1, next);
    m_TrimDE = last + 6 * n + 1;
    // The surface now belongs to the trimmed surface, so its own entry is marked as dependent
    // before the caller prints it.
    if (m_DirEntry) m_DirEntry->SetStatus(10000, 0);
    return next;
}

// Writes the texts in the order in which the directory pass reserved their lines; another order
// would break the line numbers already printed. Here last is the last parameter line used, and the
// return value is the new last one.
int CMesh::WriteTrimParameters(CFile &file, CLevel *level, int last)
{
    const std::vector<CCurve *> trims = Trims(level ? level : m_SubLevel);
    const int n = (int)trims.size();
    if (!n) return last;
    const bool mode0 = m_TrimMode != 1 && m_TrimMode != 2;
    int sequence = last + 1;
    for (CCurve *c : trims) {
        const CMyString &model = c->GetParameters();
        sequence = CConvertIGES::WriteParameters(file, model.GetText(), model.GetSize(), c->GetDE(), sequence);
        if (!mode0 && c->GetTrimDirEntry()) {
            const CMyString &param = c->GetTrimParameters();
            sequence = CConvertIGES::WriteParameters(file, param.GetText(), param.GetSize(), c->GetDE() + 2, sequence);
        }
    }
    if (mode0 && !C_Hierarchy) return sequence - 1;
    if (!mode0) {
        // Recovers the directory number that WriteTrimDirectory was given, as the argument of this
        // method counts parameter lines instead.
        const int first = trims.front()->GetDE() - 1; // the number before the first trim
        const int surface = first + GetTrimCount() + 1;
        for (int k = 0; k < n; k++) {
            // Repeats the numbering of the directory pass: q is the model curve, b the parameter
            // curve, own the boundary itself. With first 10, 2 trims and k 1, these are 15, 17 and
            // 21, and the surface is 25, so mode 2 writes 142, 0, 25, 17, 15, 0.
            const int q = trims[(size_t)k]->GetDE(), b = q + 2, own = first + 4 * n + 1 + 2 * k;
            const std::vector<int> values = m_TrimMode == 2 ? std::vector<int>{142, 0, surface, b, q, 0}
                                                            : std::vector<int>{141, 1, 0, surface, 1, q, 1, 1, b};
            const CMyString line = small_record(values, C_ParamDelimiter, C_RecordDelimiter);
            sequence = CConvertIGES::WriteParameters(file, line.GetText(), line.GetSize(), own, sequence);
        }
    }
    sequence = CConvertIGES::WriteParameters(file, m_SurfaceParameters.GetText(), m_SurfaceParameters.GetSize(),
                                             m_TrimDE, sequence);
    return sequence - 1;
}

// ---- import ----

void CMesh::AddOffset(const NqVECTOR *offset)
{
    if (!offset) return;
    // Offsets add up over several calls and take effect when CreateBSpline builds the matrix, so
    // they must be given before Create.
    m_Offset = {m_Offset.r + offset->r, m_Offset.s + offset->s, m_Offset.t + offset->t};
}

int CMesh::Prepare()
{
    const int base = CEntity::Prepare();
    if (base) return base;
    const int type = m_DirEntry ? m_DirEntry->GetEntity() : 0;
    const int result = type == 128 ? PrepareBSpline() : IGES_CONVERSION;
    // A failure may leave the arrays partly filled, so they are emptied and the counts set to 0.
    // The code is kept because Create returns it later.
    if (result) {
        m_KnotsU.clear();
        m_KnotsV.clear();
        m_Points.clear();
        m_CountU = m_CountV = 0;
    }
    m_Error = result;
    return result;
}

int CMesh::PrepareBSpline()
{
    Reader r = ReadRecord(m_Parameters);
    // The declarators are evaluated from left to right, so the values are read in file order.
    const int k1 = r.Integer(), k2 = r.Integer(), m1 = r.Integer(), m2 = r.Integer();
    const int closedU = r.Integer(), closedV = r.Integer();
    r.Integer();
    r.Integer();
    r.Integer();
    // Each direction needs degree 1 or more and at least as many points as its order: degree 3
    // requires a highest index of 3, which is 4 points.
    if (r.failed || k1 < 1 || k2 < 1 || m1 < 1 || m2 < 1 || m1 > k1 || m2 > k2) return IGES_CONVERSION;
    // Widened before the additions and the product, so an index of 2147483647 does not overflow
    // before the limit below rejects it.
    const long long cu = (long long)k1 + 1, cv = (long long)k2 + 1, ou = (long long)m1 + 1, ov = (long long)m2 + 1;
    if (cu * cv > NqIGES_MAX_SURFACE_POINTS) return IGES_CONVERSION;
    // The knots, a weight and three coordinates a point, the four parameters.
    if (!r.Holds(cu + ou + cv + ov + 4 * cu * cv + 4)) return IGES_CONVERSION;
    // The sizes come from the file, so they are used for allocation only after the limit and the
    // check that the record holds that many values.
    m_KnotsU.resize((size_t)(cu + ou));
    m_KnotsV.resize((size_t)(cv + ov));
    for (double &k : m_KnotsU) k = r.Real();
    for (double &k : m_KnotsV) k = r.Real();
    if (r.failed) return IGES_CONVERSION;
    // Equal neighbours are allowed, as repeated knots are normal; a falling knot rejects the
    // surface.
    for (const std::vector<double> *row : {&m_KnotsU, &m_KnotsV})
        for (size_t i = 1; i < row->size(); i++)
            if ((*row)[i] < (*row)[i - 1]) return IGES_CONVERSION;
    const size_t n = (size_t)(cu * cv);
    m_Points.assign(n * 4, 0.0);
    // A point is stored as x, y, z, w, but the file gives all weights first, so this pass fills
    // only the fourth place and the next one the rest.
    for (size_t i = 0; i < n && !r.failed; i++) m_Points[i * 4 + 3] = r.Real();
    for (size_t i = 0; i < n && !r.failed; i++) {
        m_Points[i * 4] = r.Real();
        m_Points[i * 4 + 1] = r.Real();
        m_Points[i * 4 + 2] = r.Real();
    }
    m_U0 = r.Real();
    m_U1 = r.Real();
    m_V0 = r.Real();
    m_V1 = r.Real();
    if (r.failed) return IGES_CONVERSION;
    // Written as a negated comparison so that a weight that is not a number is refused along with
    // zero and negative ones.
    for (size_t i = 0; i < n; i++)
        if (!(m_Points[i * 4 + 3] > 0)) return IGES_CONVERSION;
    // A direction over no parameter span has no shape.
    if (m_KnotsU[(size_t)m1] == m_KnotsU[(size_t)cu] || m_KnotsV[(size_t)m2] == m_KnotsV[(size_t)cv])
        return IGES_CONVERSION;
    // Set only after the last check, so counts above zero stand for a record that was accepted in
    // full.
    m_CountU = (int)cu;
    m_CountV = (int)cv;
    m_OrderU = (int)ou;
    m_OrderV = (int)ov;
    m_ClosedU = closedU ? 1 : 0;
    m_ClosedV = closedV ? 1 : 0;
    return 0;
}

int CMesh::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    // Returns the failure kept by Prepare, so a record that was refused never reaches the host.
    if (m_Error) return m_Error;
    const int type = m_DirEntry ? m_DirEntry->GetEntity() : 0;
    return type == 128 ? CreateBSpline(table) : IGES_CONVERSION;
}

int CMesh::CreateBSpline(CDirectAccess &table)
{
    // Also catches an entity that was never prepared and so has no points.
    if (m_CountU < 2 || m_CountV < 2 || m_Points.empty()) return IGES_CONVERSION;
    SetColor(table);
    SetMatrix(table);
    // The offset is added after SetMatrix, on top of the entity's own matrix, and skipped when it
    // is zero.
    if (m_Offset.r != 0 || m_Offset.s != 0 || m_Offset.t != 0)
        NqMxConcatTranslate(m_Matrix, m_Offset.r, m_Offset.s, m_Offset.t);
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    // The mesh is made open in both directions even if the record says closed, because the
    // record's points already include the repeated ones. The file's knots are passed with a user
    // defined parametrization to go with them.
    NqOBJ *mesh = (NqOBJ *)NqObjectCreate(
        NqCLID_NUMESH, NqRA_Name, NameOr("Mesh"), NqPRIMA_Color, &colour, NqNUMA_CountU, NqIntToWord(m_CountU),
        NqNUMA_CountV, NqIntToWord(m_CountV), NqNUMA_OrderU, NqIntToWord(m_OrderU), NqNUMA_OrderV,
        NqIntToWord(m_OrderV), NqNUMA_ClosedU, NqIntToWord(0), NqNUMA_ClosedV, NqIntToWord(0), NqNUMA_Points,
        m_Points.data(), NqNUMA_KnotsU, m_KnotsU.data(), NqNUMA_KnotsV, m_KnotsV.data(), NqNUMA_TrimBoolean,
        NqIntToWord(0), NqNUMA_ParametrizationU, NqIntToWord(NqNUPC_USERDEFINED), NqNUMA_ParametrizationV,
        NqIntToWord(NqNUPC_USERDEFINED), NqTAG_END);
    return Place(mesh) ? 0 : IGES_CONVERSION;
}

} // namespace nqiges
