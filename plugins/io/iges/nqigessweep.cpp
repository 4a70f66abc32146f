// The swept and offset surface entities. The host surface of a ruled surface, a surface of
// revolution or a tabulated cylinder is built here from the control points of its defining
// curves (as placed by their own matrices): a revolution exactly over its angles (a rational
// arc of quadratic spans around the axis), a tabulated cylinder as its directrix and the
// directrix moved along the generatrix, a ruled surface as its two rails where they share their
// knots and as rows sampled along both otherwise. The defining curves are the surface's only:
// they are deleted once it is built.
#include "nqigessweep.h"

#include <math.h>

#include <vector>

#include "core/nqvector4.h"
#include "nqigescurve.h"
#include "nqigesmesh.h"
#include "nqigesrecord.h"
#include "nqigesvector.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "plugins/io/iges/nqigesbounds.h"

namespace nqiges {

namespace {

// A defining curve's control points placed by its matrix (x, y, z, weight) and its knots
// brought into [0, 1] over the range it runs.
struct Row {
    int count = 0, order = 0;
    std::vector<double> knots;
    std::vector<NqVECTOR4> points;
};

bool read_row(NqOBJ *curve, Row &row)
{
    NqINT count = 0, order = 0;
    const NqFLOAT *knots = nullptr, *points = nullptr;
    const NqFLOAT(*m)[4] = nullptr;
    NqGetAttrs(curve, NqNUA_Count, &count, NqNUA_Order, &order, NqNUA_Knots, &knots, NqNUA_Points, &points,
               NqPRIMA_Matrix, &m, NqTAG_END);
    if (count < 2 || order < 2 || order > count || !knots || !points) return false;
    const double a = knots[order - 1], b = knots[count];
    if (!(b > a)) return false;
    row.count = count;
    row.order = order;
    row.knots.clear();
    for (NqINT i = 0; i < count + order; i++) {
        const double k = (knots[i] - a) / (b - a);
        row.knots.push_back(k < 0 ? 0 : k > 1 ? 1 : k);
    }
    row.points.clear();
    for (NqINT i = 0; i < count; i++) {
        NqVECTOR p = {points[4 * i], points[4 * i + 1], points[4 * i + 2]};
        if (m) NqMxFTransform(&p, m);
        row.points.push_back(NqVECTOR4{p.r, p.s, p.t, points[4 * i + 3]});
    }
    return true;
}

// The curve's point at the unit parameter u, placed by its matrix.
NqVECTOR4 sample(NqOBJ *curve, double u)
{
    NqVECTOR uvw = {u, 0, 0}, p = {0, 0, 0};
    NqSendMsgA3(curve, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &uvw, &p);
    return NqVECTOR4{p.r, p.s, p.t, 1.0};
}

// The knots of a row of `count` points of order 2 evenly spread.
std::vector<double> even_knots(int count)
{
    std::vector<double> k = {0.0};
    for (int i = 0; i < count; i++) k.push_back((double)i / (count - 1));
    k.push_back(1.0);
    return k;
}

// Each defining curve made as the entity's, and deleted with it.
struct Curves {
    std::vector<NqOBJ *> made;
    ~Curves()
    {
        for (NqOBJ *c : made) NqObjectDelete(c);
    }
    // 0 with the host curve, 16 when it was created before, 13 otherwise.
    int Make(CDirectAccess &table, int de, NqOBJ **curve, const int *types = nullptr)
    {
        const int result = CCurve::CreateDefining(table, de, curve, types);
        if (result == 0) made.push_back(*curve);
        return result;
    }
};

} // namespace

int COffsetSurface::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const NqVECTOR indicator = r.Vector();
    const double distance = r.Real();
    m_Surface = r.Integer();
    if (r.failed) return IGES_CONVERSION;
    int type = 0;
    CEntity *surface = EntityAt(table, m_Surface, &type);
    if (!surface) {
        CConvertIGES::AddUnsuccess(1);
        return 0;
    }
    // A B-spline base is moved along the unit indicator; another base is made as it is.
    const double length = sqrt(indicator.r * indicator.r + indicator.s * indicator.s + indicator.t * indicator.t);
    CMesh *mesh = dynamic_cast<CMesh *>(surface);
    if (mesh && length > 0) {
        const NqVECTOR offset = {indicator.r / length * distance, indicator.s / length * distance,
                                 indicator.t / length * distance};
        mesh->AddOffset(&offset);
    }
    const int made = CreateMember(surface, table);
    if (mesh && length > 0) {
        // The move belongs to this offset alone: another use of the base is not moved by it.
        const NqVECTOR back = {-indicator.r / length * distance, -indicator.s / length * distance,
                               -indicator.t / length * distance};
        mesh->AddOffset(&back);
    }
    if (made == 0)
        CConvertIGES::AddSuccess(type, 1);
    else if (made != IGES_CREATED)
        CConvertIGES::AddUnsuccess(1);
    return 0;
}

int CSweptSurface::MakeSurface(CDirectAccess &table, const char *fallback, int cu, int cv, int ou, int ov,
                               const std::vector<double> &ku, const std::vector<double> &kv,
                               const std::vector<NqVECTOR4> &points)
{
    if (cu < 2 || cv < 2 || (long long)cu * cv > NqIGES_MAX_SURFACE_POINTS || points.size() != (size_t)cu * cv)
        return IGES_CONVERSION;
    SetColor(table);
    SetMatrix(table);
    NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
    NqOBJ *mesh =
        (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqRA_Name, NameOr(fallback), NqPRIMA_Color, &colour, NqNUMA_CountU,
                                NqIntToWord(cu), NqNUMA_CountV, NqIntToWord(cv), NqNUMA_OrderU, NqIntToWord(ou),
                                NqNUMA_OrderV, NqIntToWord(ov), NqNUMA_KnotsU, ku.data(), NqNUMA_KnotsV, kv.data(),
                                NqNUMA_Points, points.data(), NqNUMA_TrimBoolean, NqIntToWord(0), NqTAG_END);
    return Place(mesh) ? 0 : IGES_CONVERSION;
}

int CRuledSurface::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const int de1 = r.Integer(), de2 = r.Integer(), dirflg = r.Integer();
    if (r.failed) return IGES_CONVERSION;
    Curves curves;
    NqOBJ *rail1 = nullptr, *rail2 = nullptr;
    int made = curves.Make(table, de1, &rail1);
    if (!made) made = curves.Make(table, de2, &rail2);
    if (made) return made == IGES_CREATED ? 0 : IGES_CONVERSION;
    // The first rail runs the other way.
    if (dirflg == 1) NqSendMsgA3(rail1, NqNUM_SWAPDIRECTION, NULL, NULL, NULL);
    Row a, b;
    if (!read_row(rail1, a) || !read_row(rail2, b)) return IGES_CONVERSION;
    std::vector<NqVECTOR4> points;
    const std::vector<double> kv = {0, 0, 1, 1};
    bool shared = a.count == b.count && a.order == b.order;
    for (size_t i = 0; shared && i < a.knots.size(); i++) shared = fabs(a.knots[i] - b.knots[i]) < 1e-9;
    if (shared) {
        points = a.points;
        points.insert(points.end(), b.points.begin(), b.points.end());
        return MakeSurface(table, "Ruled Surface", a.count, 2, a.order, 2, a.knots, kv, points);
    }
    // Rails of other knots: rows of points taken along both at the same shares.
    const int n = 20 * (a.count > b.count ? a.count : b.count) + 1;
    for (NqOBJ *rail : {rail1, rail2})
        for (int i = 0; i < n; i++) points.push_back(sample(rail, (double)i / (n - 1)));
    return MakeSurface(table, "Ruled Surface", n, 2, 2, 2, even_knots(n), kv, points);
}

int CSurfaceOfRevolution::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const int axisDE = r.Integer(), generatrixDE = r.Integer();
    const double sa = r.Real(), ta = r.Real();
    if (r.failed) return IGES_CONVERSION;
    double sweep = ta - sa;
    if (!(sweep > 0)) return IGES_CONVERSION;
    if (sweep > 2 * M_PI) sweep = 2 * M_PI;
    Curves curves;
    NqOBJ *axis = nullptr, *generatrix = nullptr;
    static const int lines[] = {110, 0};
    int made = curves.Make(table, axisDE, &axis, lines);
    if (!made) made = curves.Make(table, generatrixDE, &generatrix);
    if (made) return made == IGES_CREATED ? 0 : IGES_CONVERSION;
    Row line, g;
    if (!read_row(axis, line) || !read_row(generatrix, g)) return IGES_CONVERSION;
    const NqVECTOR A = {line.points[0].x, line.points[0].y, line.points[0].z};
    const NqVECTOR D = unit(sub(NqVECTOR{line.points.back().x, line.points.back().y, line.points.back().z}, A));
    if (!(len(D) > 0)) return IGES_CONVERSION;
    // The turn in quadratic spans of at most a quarter each.
    const int spans = sweep <= M_PI / 2 + 1e-9 ? 1 : sweep <= M_PI + 1e-9 ? 2 : sweep <= 1.5 * M_PI + 1e-9 ? 3 : 4;
    const double step = sweep / spans, middle = cos(step / 2);
    const int cv = 2 * spans + 1;
    std::vector<double> kv = {0, 0, 0};
    for (int k = 1; k < spans; k++) kv.insert(kv.end(), 2, (double)k / spans);
    kv.insert(kv.end(), 3, 1.0);
    std::vector<NqVECTOR4> points((size_t)g.count * cv);
    for (int i = 0; i < g.count; i++) {
        const NqVECTOR4 &q = g.points[(size_t)i];
        const NqVECTOR p = {q.x, q.y, q.z};
        const NqVECTOR foot = add(A, mul(D, dot(sub(p, A), D)));
        const NqVECTOR radial = sub(p, foot), across = cross(D, radial);
        for (int j = 0; j < cv; j++) {
            const double angle = sa + step * (j / 2) + (j % 2 ? step / 2 : 0.0);
            // The middle point of a span lies where the tangents at its ends meet.
            const double scale = j % 2 ? 1.0 / middle : 1.0;
            const NqVECTOR at = add(foot, add(mul(radial, cos(angle) * scale), mul(across, sin(angle) * scale)));
            points[(size_t)j * g.count + (size_t)i] = NqVECTOR4{at.r, at.s, at.t, q.w * (j % 2 ? middle : 1.0)};
        }
    }
    return MakeSurface(table, "Surface Of Revolution", g.count, cv, g.order, 3, g.knots, kv, points);
}

int CTabulatedCylinder::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const int de = r.Integer();
    const NqVECTOR to = r.Vector();
    if (r.failed) return IGES_CONVERSION;
    Curves curves;
    NqOBJ *directrix = nullptr;
    const int made = curves.Make(table, de, &directrix);
    if (made) return made == IGES_CREATED ? 0 : IGES_CONVERSION;
    Row d;
    if (!read_row(directrix, d)) return IGES_CONVERSION;
    // The generatrix runs from the directrix's start to the point of the record.
    const NqVECTOR4 s = sample(directrix, 0.0);
    const NqVECTOR move = sub(to, NqVECTOR{s.x, s.y, s.z});
    std::vector<NqVECTOR4> points = d.points;
    for (const NqVECTOR4 &p : d.points) points.push_back(NqVECTOR4{p.x + move.r, p.y + move.s, p.z + move.t, p.w});
    return MakeSurface(table, "Tabulated Cylinder", d.count, 2, d.order, 2, d.knots, {0, 0, 1, 1}, points);
}

} // namespace nqiges
