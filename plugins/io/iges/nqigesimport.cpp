// The import driver: the whole file read during one READOBJECTS, one entity per supported
// directory entry, each handed its parameter text, parsed, and the independent ones created;
// then the model placed (centre, scale, Y up) and the result reported.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "nqcode/nqprogress.h"
#include "nqcode/nqrequest.h"
#include "nqigescurve.h"
#include "nqigesentity.h"
#include "nqigesgroup.h"
#include "nqigesmesh.h"
#include "nqigespriv.h"
#include "nqigespoly.h"
#include "nqigessolid.h"
#include "nqigessweep.h"
#include "nqigestrim.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqfile.h"
#include "oops/nqwidget.h"

namespace nqiges {

// Drives one import from the opened file to the placed model. Import reads the sections in order,
// then prepares every entity before it creates the first one, so an entity may refer to another
// that stands later in the directory. Each directory slot has a kind, which MakeEntity sets and
// TakeParameters uses to send the parameter text to an entity, a matrix or a colour. The counters
// are static and shared by all steps; Import clears them at the start and ResultText turns them
// into the final message.
int CConvertIGES::C_Successful = 0, CConvertIGES::C_Unsuccessful = 0, CConvertIGES::C_Unknown = 0;

namespace {

// The counted types in the order of the result text; the last counter holds the others.
const int counted_types[] = {402, 144, 102, 142, 114, 112, 128, 126, 106, 110, 100, 314,
                             124, 158, 168, 150, 154, 156, 140, 120, 162, 164, 122, 118};
// Runs parallel to counted_types: the same index must give the same type in both, because
// ResultText takes the name by the counter's index.
const char *const counted_names[] = {"Associativitys Entity (402)",
                                     "Trimmed (Parametric) Surface Entity (144)",
                                     "Composite Curve Entity (102)",
                                     "Curve on a Parametric Surface Entity (142)",
                                     "Parametric Spline Surface Entity (114)",
                                     "Parametric Spline Curve Entity (112)",
                                     "Rational B-Spline Surface Entity (128)",
                                     "Rational B-Spline Curve Entity (126)",
                                     "Linear Path Entity (106)",
                                     "Line Entity (110)",
                                     "Circular Arc Entity (100)",
                                     "Color Definition Entity (314)",
                                     "Transformation Matrix Entity (124)",
                                     "Sphere Entity (158)",
                                     "Ellipsoid Entity (168)",
                                     "Block Entity (150)",
                                     "Right Circular Cylinder Entity (154)",
                                     "Right Circular Cone Frustum Entity (156)",
                                     "Offset Surface Entity (140)",
                                     "Surface of Revolution Entity (120)",
                                     "Solid of Revolution Entity (162)",
                                     "Solid of Linear Extrusion Entity (164)",
                                     "Tabulated Cylinder Entity (122)",
                                     "Ruled Surface Entity (118)"};
const int COUNTED = (int)(sizeof counted_types / sizeof counted_types[0]);
int counters[COUNTED + 1];

// Gives a usable index for any number: 402 gives 0, 118 gives 23, and a type outside the table
// gives 24, the extra last counter.
int counter_of(int type)
{
    if (type == 0) type = 106; // a polyline made by another class counts as a linear path
    for (int i = 0; i < COUNTED; i++)
        if (counted_types[i] == type) return i;
    return COUNTED;
}

// A directory pointer of the entry that names no entry of the file: 13.
bool pointer_ok(int de, const CDirectAccess &table) { return de > 0 && de % 2 == 1 && de / 2 < table.GetMax(); }

} // namespace

// Raises the type's counter and the total together, since the result text prints both and they
// should add up.
void CConvertIGES::AddSuccess(int type, int n)
{
    counters[counter_of(type)] += n;
    C_Successful += n;
}

// Failures and unknown entries leave the counters per type alone, so ResultText can take any
// non-zero counter as a sign of success.
void CConvertIGES::AddUnsuccess(int n) { C_Unsuccessful += n; }

void CConvertIGES::AddUnknown(int n) { C_Unknown += n; }

int CConvertIGES::GetSuccess(int type) { return counters[counter_of(type)]; }

// Returns false just for an entry that no class here handles, after counting it as unknown and
// leaving its slot unchanged. Matrix and colour entries return true without a pointer; their
// records are made once the parameter text has been parsed.
bool CConvertIGES::MakeEntity(CDirSlot &slot)
{
    const int type = slot.type, form = slot.entry.GetForm();
    CEntity *entity = nullptr;
    const CConfiguration *c = c_Config;
    // Without a configuration the mode is 1, the curve import. Modes 2 and 3 therefore imply that
    // c is set, which is why the branch below reads it without a test.
    const int polyline = c ? c->PolylineImport : 1;
    const bool path =
        type == 106 && (form == 1 || form == 2 || form == 3 || form == 11 || form == 12 || form == 13 || form == 63);
    // Arcs follow the path modes only for polygon and polyhedron. With mode 3 a type 100 becomes a
    // CPoly, but with mode 0 only paths become a CSDS and the arc falls through to the switch as a
    // CCurve.
    if ((type == 100 || path) && (polyline == 2 || polyline == 3)) {
        CPoly *poly = new CPoly(nullptr);
        poly->SetImportMode(polyline, c->PolyhedronDepth, c->PolyForceClosed != 0);
        entity = poly;
    } else if (path && polyline == 0) {
        entity = new CSDS(nullptr);
    }
    // Reached with no entity when the polyline mode had nothing to say. A 106 or 402 with a form
    // not listed leaves the pointer null and ends up counted as unknown.
    if (!entity) switch (type) {
        case 100:
        case 110:
        case 112:
        case 126: entity = new CCurve(nullptr); break;
        case 106:
            if (form == 1 || form == 2 || form == 3 || form == 11 || form == 12 || form == 13 || form == 63)
                entity = new CCurve(nullptr);
            break;
        case 102: entity = new CCompositeCurve(nullptr); break;
        case 114:
        case 128: entity = new CMesh(nullptr); break;
        case 141: entity = new CBoundary(nullptr); break;
        case 142: entity = new CCurveOnSurface(nullptr); break;
        case 143: entity = new CBoundedSurface(nullptr); break;
        case 144: entity = new CTrimSurface(nullptr); break;
        case 118: entity = new CRuledSurface(nullptr); break;
        case 120: entity = new CSurfaceOfRevolution(nullptr); break;
        case 122: entity = new CTabulatedCylinder(nullptr); break;
        case 140: entity = new COffsetSurface(nullptr); break;
        case 150: entity = new CCube(nullptr); break;
        case 154: entity = new CCylinder(nullptr); break;
        case 156: entity = new CCone(nullptr); break;
        case 158:
        case 168: entity = new CSphere(nullptr); break;
        case 162: entity = new CSolidOfRevolution(nullptr); break;
        case 164: entity = new CSolidOfExtrusion(nullptr); break;
        case 402:
            if (form == 1 || form == 7 || form == 14 || form == 15) entity = new CAssociativityInstance(nullptr);
            break;
        case 124: slot.kind = CDirSlot::MATRIX; return true;
        case 314: slot.kind = CDirSlot::COLOUR; return true;
        default: break;
        }
    if (!entity) {
        AddUnknown(1);
        return false;
    }
    // The entity gets its own copy of the directory entry, so the one in the slot stays available
    // for the sequence number.
    entity->SetDirEntry(new CDirEntry(slot.entry));
    slot.pointer = entity;
    slot.kind = CDirSlot::ENTITY;
    return true;
}

// The slot's kind decides what its pointer may be cast to, so MakeEntity has to run first. Text
// for a slot of any other kind is dropped.
void CConvertIGES::TakeParameters(CDirSlot &slot, const CMyString &text)
{
    const int de = slot.entry.GetSequence();
    switch (slot.kind) {
    case CDirSlot::MATRIX: SetEntityMatrix(text, de); break;
    case CDirSlot::COLOUR: SetEntityColor(text, de); break;
    case CDirSlot::ENTITY: ((CEntity *)slot.pointer)->SetParameters(text); break;
    default: break;
    }
}

void CConvertIGES::SetEntityColor(const CMyString &text, int de)
{
    // Directory numbers are odd because an entry takes two lines, so halving gives the slot: 1
    // gives 0, 3 gives 1 and 13 gives 6.
    CDirSlot *slot = (CDirSlot *)m_Directory.GetAt(de / 2);
    if (!slot || slot->kind != CDirSlot::COLOUR) return;
    CMyString copy(text);
    char *t = copy.GetBuffer();
    double rgb[3] = {1.0, 1.0, 1.0};
    int type = 0, pos = t ? ParseInteger(type, t, 0, ParamDelimiter, RecordDelimiter) : -1;
    // The position carries a failure along: it is tested once after the loop, which relies on
    // ParseReal handing a position of -1 through, also when the text buffer is null.
    for (int i = 0; i < 3; i++) pos = ParseReal(rgb[i], t, pos, ParamDelimiter, RecordDelimiter);
    if (pos == -1 || !isfinite(rgb[0]) || !isfinite(rgb[1]) || !isfinite(rgb[2])) {
        AddUnsuccess(1);
        return;
    }
    // A record already in the slot is filled again instead of replaced, so a second text for the
    // same entry does not lose the first allocation. The file gives percentages: 50 is stored as
    // 0.5.
    CColorRecord *c = slot->pointer ? (CColorRecord *)slot->pointer : new CColorRecord;
    for (int i = 0; i < 3; i++) c->rgba[i] = rgb[i] / 100.0;
    c->rgba[3] = 1.0;
    slot->pointer = c;
    AddSuccess(314, 1);
}

void CConvertIGES::SetEntityMatrix(const CMyString &text, int de)
{
    CDirSlot *slot = (CDirSlot *)m_Directory.GetAt(de / 2);
    if (!slot || slot->kind != CDirSlot::MATRIX) return;
    CMyString copy(text);
    char *t = copy.GetBuffer();
    NqMATRIX m;
    // The file holds only three rows of four values, so the last row has to come from the
    // identity. The values run along the rows: the fourth goes to m[0][3] and the seventh to
    // m[1][2].
    NqMxIdentity(m);
    int type = 0, pos = t ? ParseInteger(type, t, 0, ParamDelimiter, RecordDelimiter) : -1;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) pos = ParseReal(m[r][c], t, pos, ParamDelimiter, RecordDelimiter);
    bool finite = true;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) finite = finite && isfinite(m[r][c]);
    // The parsed matrix stays in a local until all twelve values have proved finite, so bad text
    // leaves the slot as it was.
    if (pos == -1 || !finite) {
        AddUnsuccess(1);
        return;
    }
    CMatrixRecord *record = slot->pointer ? (CMatrixRecord *)slot->pointer : new CMatrixRecord;
    NqMxCopy(record->m, m);
    slot->pointer = record;
    AddSuccess(124, 1);
}

int CConvertIGES::BeginRead(NqOBJ *) { return 1; }

int CConvertIGES::EndRead(NqOBJ *)
{
    if (m_Progress) {
        NqSendMsgA3(m_Progress, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(0));
        NqSendMsgA3(m_Progress, NqPROGREM_END, NULL, NULL, (void *)"IGES-file read");
    }
    return 1;
}

// Locks the layer and brackets all changes as one undo step; the deletion for a replacing load
// stands inside that bracket. The return value is 1 whatever Import gives back, and the error code
// stays in m_Error.
int CConvertIGES::ReadObjects(int replace)
{
    NqOBJ *prims = m_Data ? m_Data->prims : nullptr;
    // The lock and undo messages go only to a real object layer. Import receives prims in either
    // case, and it may be null.
    const bool layer = prims && NqObjectIsOfKind(prims, NqCLID_OBJECTLAYER);
    if (layer) {
        NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        if (replace) NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    }
    Import(m_Data ? m_Data->file : nullptr, prims);
    if (layer) {
        NqSendMsgA3(prims, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    return 1;
}

// Returns 0 or the IGES error code that stopped the load. Entities that merely fail to convert are
// counted and do not stop it.
int CConvertIGES::Import(NqOBJ *fileObject, NqOBJ *primLayer)
{
    C_Successful = C_Unsuccessful = C_Unknown = 0;
    memset(counters, 0, sizeof counters);
    CFile file(fileObject);
    CEntity::Initialize(primLayer);
    if (m_Progress) {
        NqSetAttrs(m_Progress, NqPROGREA_InfoString, "Importing IGES-file", NqTAG_END);
        NqSendMsgA3(m_Progress, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(100));
    }
    const CConfiguration *c = c_Config;
    // This static outlives an import, so it is cleared first and a run without a configuration
    // does not inherit the previous value.
    CCompositeCurve::C_CurvesToBezier = 0;
    if (c) {
        CEntity::C_InvisibleConstructors = c->InvisibleConstructors != 0;
        CEntity::C_CenterHandle = c->CenterHandles != 0;
        CEntity::C_Hierarchy = c->GroupByColor != 1;
        CCompositeCurve::C_CurvesToBezier = c->CurvesToBezier;
        CEntity::C_Tolerance = c->ImportTolerance;
    }
    m_Error = IGES_NOERROR;
    m_LineCount = 0;
    m_Line[0] = '\0';
    // Each section in turn; a file that ends or fails, or a section that breaks its rules,
    // stops the load before anything is made.
    for (int section = 0; section < 5; section++) {
        switch (section) {
        case 0: ReadStart(file); break;
        case 1: ReadGlobal(file); break;
        case 2:
            // Copied between the global section and the directory: the global section has been
            // read by now, and the entities parse their text with these delimiters.
            CEntity::C_ParamDelimiter = ParamDelimiter;
            CEntity::C_RecordDelimiter = RecordDelimiter;
            ReadDirectory(file);
            break;
        case 3: ReadParameters(file); break;
        default: ReadTerminate(); break;
        }
        // A file error takes over when the section found nothing or reported a plain read error; a
        // more specific section error is kept and goes to ShowReadError below.
        if (file.IsError() && (m_Error == IGES_NOERROR || m_Error == IGES_READ)) {
            m_Error = IGES_READ;
            ShowError(IGES_READ);
            return m_Error;
        }
        if (m_Error) {
            ShowReadError(m_Error);
            return m_Error;
        }
    }
    int code = PrepareObjects();
    if (!code) code = CreateObjects();
    // The paths read as faces outside every group make one surface at the top.
    if (!code && CSDS::GetFaceCount() && CSDS::CreateSDS(m_Directory)) AddUnsuccess(1);
    if (code) {
        m_Error = code;
        ShowError(code);
        return code;
    }
    // The file's scale rules out autoscaling, so that argument is false here. Without a
    // configuration the model is neither centred nor turned, and the scale is 1.
    if (c && c->IGESScale)
        CEntity::SetRootScale(c->CenterModel != 0, false, c->YAsUp != 0, m_FileScale);
    else if (c)
        CEntity::SetRootScale(c->CenterModel != 0, c->AutoScale != 0, c->YAsUp != 0, c->ImportScaleValue);
    else
        CEntity::SetRootScale(false, false, false, 1.0);
    char text[2048];
    ResultText(text, sizeof text);
    NqAPP *app = CConfiguration::App();
    // The dialog needs a window, the option switched on and a registered requester class; lacking
    // one of them, the import still ends as a success.
    if (app && app->window && c && c->ShowImportDialog && NqClassFind(NqCLID_REQUEST)) {
        NqINT left = 0, top = 0;
        NqGetAttrs(app->window, NqWGA_Left, &left, NqWGA_Top, &top, NqTAG_END);
        NqOBJ *request = (NqOBJ *)NqObjectCreate(NqCLID_REQUEST, NqWGA_Parent, app->window, NqREQUESTA_Type,
                                                 NqIntToWord(1), NqREQUESTA_Text, text, NqREQUESTA_Title,
                                                 "nqiges Import", NqREQUESTA_Ok, NqIntToWord(1), NqWGA_Left,
                                                 NqIntToWord(left), NqWGA_Top, NqIntToWord(top), NqTAG_END);
        if (request) NqSendMsgA3(request, NqWGM_REALIZE, NULL, NULL, NULL);
    }
    return 0;
}

// One entity without parameter text ends the whole import with IGES_PARAMETERS. What Prepare
// returns is not looked at here: CMesh, for one, keeps its failure and returns it from Create,
// where it is counted.
int CConvertIGES::PrepareObjects()
{
    const int n = m_Directory.GetMax();
    for (int i = 0; i < n; i++) {
        CDirSlot *slot = (CDirSlot *)m_Directory.GetAt(i);
        if (!slot || slot->kind != CDirSlot::ENTITY) continue;
        CEntity *e = (CEntity *)slot->pointer;
        if (!e || e->GetParameters().GetSize() == 0) return IGES_PARAMETERS;
        e->Prepare();
        // Covers 30 to 65 percent. The directory has two lines an entry, so with m_DCount 200 and
        // i 50 this gives 0.3 + 0.35 * 50 / 100 = 0.475. The test avoids dividing by zero.
        if (m_DCount) Progress(0.3 + 0.35 * i / (m_DCount / 2.0));
    }
    return 0;
}

int CConvertIGES::CreateObjects()
{
    const int n = m_Directory.GetMax();
    for (int i = 0; i < n; i++) {
        CDirSlot *slot = (CDirSlot *)m_Directory.GetAt(i);
        // Matrices and colours were already counted when their text was parsed, so they are passed
        // over here.
        if (!slot || slot->type == 124 || slot->type == 314) continue;
        CEntity *e = slot->kind == CDirSlot::ENTITY ? (CEntity *)slot->pointer : nullptr;
        CDirEntry *entry = e ? e->GetDirEntry() : nullptr;
        if (!entry) {
            AddUnsuccess(1);
            continue;
        }
        // Only independent entries with one of these use values are made at this level. The others
        // are skipped without being counted, since an entity that refers to them may still need
        // them.
        const int use = entry->GetStatus(3), sub = entry->GetStatus(2);
        if (!(use == 0 || use == 3 || use == 4) || sub != 0) continue;
        // Pointers to entries the file does not have.
        const int colour = entry->GetColor(), matrix = entry->GetMatrix();
        // A negative colour is a directory pointer with its sign turned, so -13 is checked as 13.
        // The smallest int is refused first because negating it would overflow. A matrix of 0
        // means none.
        if ((colour < 0 && (colour == -2147483647 - 1 || !pointer_ok(-colour, m_Directory))) || matrix < 0 ||
            (matrix > 0 && !pointer_ok(matrix, m_Directory))) {
            AddUnsuccess(1);
            continue;
        }
        // A conversion failure is counted and the loop goes on. IGES_CREATED adds to neither
        // count, and any other code ends the import.
        const int made = CEntity::CreateMember(e, m_Directory);
        if (made == 0)
            AddSuccess(slot->type, 1);
        else if (made == IGES_CONVERSION)
            AddUnsuccess(1);
        else if (made != IGES_CREATED)
            return made;
        if (m_DCount) Progress(0.65 + 0.35 * i / (m_DCount / 2.0));
    }
    return 0;
}

void CConvertIGES::ResultText(char *text, size_t size) const
{
    bool any = false;
    for (int i = 0; i <= COUNTED; i++) any = any || counters[i];
    if (!any) {
        snprintf(text, size, "IGES-file import unsuccessful!\n\nNo entities couldn't be imported");
        return;
    }
    // snprintf returns the length it wanted, so the position may pass the end of the buffer. With
    // size 2048, a 35 character line at 2040 moves it to 2075; each write is guarded by at < size
    // because size - at would otherwise wrap to a huge value.
    size_t at = (size_t)snprintf(text, size, "IGES-file import successful!\n\nSuccessful conversions:\n");
    for (int i = 0; i <= COUNTED && at < size; i++) {
        if (!counters[i]) continue;
        if (i < COUNTED)
            at += (size_t)snprintf(text + at, size - at, "%i - %s\n", counters[i], counted_names[i]);
        else
            at += (size_t)snprintf(text + at, size - at, "%i - Unknown Entity !!!\n", counters[i]);
    }
    if (at < size) snprintf(text + at, size - at, "\nConverted %i of %i entities", C_Successful, m_DCount / 2);
}

} // namespace nqiges
