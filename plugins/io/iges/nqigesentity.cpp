// The entity base: the class-wide state of the running export or import, colours and matrices
// to and from their records and directory pointers, and the placing of imported objects into
// the scene with the model's centring and scale.
#include "nqigesentity.h"
#include "nqigesrecord.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "nqigesconfig.h"
#include "nqigesconvert.h"
#include "plugins/io/iges/nqigesbounds.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystem.h"

namespace nqiges {

// Carries what the entities share: the state of the running conversion, the building of records
// for export and the placing of objects on import. Initialize resets the class-wide state and has
// to run before the first entity is constructed. On export, parameters are folded into lines, then
// the colour, directory entry and matrix record are derived from the host object. On import,
// SetColor and SetMatrix resolve directory pointers, Place applies the matrix, and Insert files
// the object under a layer or hierarchy level while the model's extent is gathered. SetRootScale
// finally uses that extent to centre and scale the layers.
NqOBJ *CEntity::C_PrimLayer = nullptr;
CList CEntity::C_Layers, CEntity::C_HierarchyLevels;
bool CEntity::C_Hierarchy = false, CEntity::C_InvisibleConstructors = true, CEntity::C_CenterHandle = false,
     CEntity::C_FirstObject = true, CEntity::C_MinMaxInitialized = false;
int CEntity::C_Depth = 0;
double CEntity::C_Scale = 1.0, CEntity::C_Tolerance = 0.0;
char CEntity::C_ParamDelimiter = ',', CEntity::C_RecordDelimiter = ';';
const NqFLOAT (*CEntity::C_CurrentMatrix)[4] = nullptr;
NqVECTOR CEntity::C_MaxCoord = {0, 0, 0}, CEntity::C_MinCoord = {0, 0, 0};

namespace {

// Index n holds colour number n + 1, and layer_names follows the same order, so both tables must
// change together.
const double iges_colours[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                   {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
const char *const layer_names[8] = {"Black Layer",  "Red Layer",     "Green Layer", "Blue Layer",
                                    "Yellow Layer", "Magenta Layer", "Cyan Layer",  "White Layer"};

// The item put at the end of the list.
void append(CList &list, void *item)
{
    // The walk takes one step fewer than the list has items, so the cursor stops on the last item
    // instead of running past it. It moves the list's own cursor: never append to a list that is
    // being walked.
    list.GetFirst();
    for (int i = 1; i < list.GetSize(); i++) list.GetNext();
    list.Insert(item);
}

// A level named `name` in the colour, inserted into the primitive layer and kept in the
// colour levels; NULL when it cannot be made.
NqOBJ *new_layer(const char *name, const double *colour)
{
    NqVECTOR c = {colour[0], colour[1], colour[2]};
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqPRIMA_Color, &c, NqTAG_END);
    if (!level) return nullptr;
    // Only a level that the primitive layer accepted reaches C_Layers; a refused one is deleted
    // here, so the list holds no dangling pointer.
    if (!CEntity::C_PrimLayer || !NqSendMsgA3(CEntity::C_PrimLayer, NqPLAYM_RAWINSERT, NULL, NULL, level)) {
        NqObjectDelete(level);
        return nullptr;
    }
    append(CEntity::C_Layers, level);
    return level;
}

// A translation of the object's handle by `offset` (absolute), its geometry staying.
void move_handle(NqOBJ *object, const NqVECTOR &offset)
{
    NqPRIMTRANSFORM t;
    memset(&t, 0, sizeof t);
    NqMxTranslate(t.tr, offset.r, offset.s, offset.t);
    t.flags = NqPRTRF_TRANSLATE | NqPRTRF_USEOPTIMIZATIONFLAGS;
    t.transform_point = CEntity::MxTransform;
    t.space = NqSPACE_MATRIX;
    NqSendMsgA3(object, NqPRIMM_TRANSFORM, NULL, NULL, &t);
}

void to_abs(NqOBJ *object, NqVECTOR &v) { NqSendMsgA3(object, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v); }

} // namespace

// ---- the level tree ----

CLevel::~CLevel()
{
    // A level owns its entities and sublevels, and deleting the root deletes the whole tree.
    for (CEntity *e = (CEntity *)m_Entities.GetFirst(); e; e = (CEntity *)m_Entities.GetNext()) delete e;
    for (CLevel *l = (CLevel *)m_Levels.GetFirst(); l; l = (CLevel *)m_Levels.GetNext()) delete l;
}

void CLevel::Dissolve(CLevel *level)
{
    if (!level) return;
    // The level's place in the list: its contents follow what came before it.
    for (CLevel *l = (CLevel *)m_Levels.GetFirst(); l; l = (CLevel *)m_Levels.GetNext())
        if (l == level) break;
    // Only a direct child can be dissolved; for any other level nothing has been changed yet at
    // this point.
    if (m_Levels.GetCurrent() != level) return;
    m_Levels.Erase();
    for (CEntity *e = (CEntity *)level->m_Entities.GetFirst(); e; e = (CEntity *)level->m_Entities.GetNext()) {
        append(m_Entities, e);
    }
    for (CLevel *l = (CLevel *)level->m_Levels.GetFirst(); l; l = (CLevel *)level->m_Levels.GetNext()) {
        l->m_Parent = this;
        append(m_Levels, l);
    }
    // The contents now belong to this level. Without clearing the lists, the destructor would
    // delete them a second time.
    level->m_Entities.Clear();
    level->m_Levels.Clear();
    delete level;
}

// ---- the entity ----

CEntity::CEntity(NqOBJ *object) : m_Object(object), m_CLID(ClassOf(object)), m_FirstObject(C_FirstObject)
{
    NqMxIdentity(m_Matrix);
    // Only the first entity constructed after Initialize has m_FirstObject set;
    // MakeMatrixParameters relies on it to apply the scale once in a hierarchy.
    C_FirstObject = false;
}

CEntity::~CEntity() { delete m_DirEntry; }

void CEntity::MakeParameters() { NqInformationDialog("OK", "Internal error (MakeParameters() Missing!)"); }

int CEntity::GetInstanceCount()
{
    NqInformationDialog("OK", "Internal error (GetInstanceCount() Missing!)");
    return 0;
}

int CEntity::Create(CDirectAccess &)
{
    const CConfiguration *c = CConvert::c_Config;
    // A repeated call is refused only under NoDuplicates. Otherwise 0 comes back every time and
    // the entity may be created again, so overrides have to look at this result before building
    // anything.
    if (m_Created && c && c->NoDuplicates) return IGES_CREATED;
    m_Created = true;
    return 0;
}

int CEntity::Prepare()
{
    const CConfiguration *c = CConvert::c_Config;
    if (m_Prepared && c && c->NoDuplicates) return IGES_PREPARED;
    m_Prepared = true;
    return 0;
}

void CEntity::SetDirEntry(CDirEntry *entry)
{
    // The entity owns its entry and deletes the old one, except when the same pointer is handed in
    // again.
    if (entry != m_DirEntry) delete m_DirEntry;
    m_DirEntry = entry;
}

void CEntity::StartRecord(CMyString &record, int type) const
{
    char text[32];
    snprintf(text, sizeof text, "%03d%c", type, C_ParamDelimiter);
    record.Assign(text);
}

void CEntity::AddInteger(CMyString &record, int value, bool last)
{
    char text[32];
    snprintf(text, sizeof text, "%i%c", value, last ? C_RecordDelimiter : C_ParamDelimiter);
    record.Append(text);
}

void CEntity::AddReal(CMyString &record, double value, bool last)
{
    // A value no number can stand for is written as 0.
    if (!isfinite(value)) value = 0.0;
    // The largest double takes 309 digits before the point in %f, so 400 characters hold any
    // finite value with its sign, six decimals and delimiter.
    char text[400];
    snprintf(text, sizeof text, "%f%c", value, last ? C_RecordDelimiter : C_ParamDelimiter);
    record.Append(text);
}

int CEntity::Fold(CMyString &record)
{
    record = CConvertIGES::FixString(record.GetText(), 64, C_ParamDelimiter);
    // The line count rounds up: 64 characters make one line, 65 make two. The record must already
    // have its closing delimiter, as text appended later would be neither folded nor counted.
    return (int)((record.GetSize() + 63) / 64);
}

void CEntity::MakeColorParameters()
{
    StartRecord(m_ColorParameters, 314);
    // Colour definitions store percentages, so a component of 0.5 is written as 50.000000.
    AddReal(m_ColorParameters, 100.0 * m_Color[0]);
    AddReal(m_ColorParameters, 100.0 * m_Color[1]);
    AddReal(m_ColorParameters, 100.0 * m_Color[2], true);
}

void CEntity::TakeColor(CDirEntry &entry)
{
    // A colour outside the eight standard ones gets a 314 record of its own, and the entry's
    // colour number is left untouched here.
    const int number = RGB2Color(m_Color);
    if (number == -1)
        MakeColorParameters();
    else
        entry.SetColor(number);
}

const char *CEntity::ReadLook()
{
    const char *name = nullptr;
    NqVECTOR colour = {1, 1, 1};
    if (m_Object) NqGetAttrs(m_Object, NqRA_Name, &name, NqPRIMA_Color, &colour, NqTAG_END);
    m_Color[0] = colour.r;
    m_Color[1] = colour.s;
    m_Color[2] = colour.t;
    return name;
}

void CEntity::WriteEntry(int type, int form, const char *label)
{
    // m_Parameters has to be complete by now, since the entry takes its line count from the folded
    // text.
    const int lines = Fold(m_Parameters);
    CDirEntry *entry = new CDirEntry;
    entry->SetEntity(type);
    entry->SetForm(form);
    entry->SetPCount(lines);
    if (label) entry->SetEntityLabel(label);
    // Emptied first, so that a colour record from an earlier export is not kept when the present
    // colour has a standard number.
    m_ColorParameters.Empty();
    TakeColor(*entry);
    SetDirEntry(entry);
    MakeMatrixParameters();
}

void CEntity::AddRecord(CMyString &record, int type, int form, const char *label)
{
    Record r;
    const int lines = Fold(record);
    r.parameters = record;
    r.entry.SetEntity(type);
    r.entry.SetForm(form);
    r.entry.SetPCount(lines);
    if (label) r.entry.SetEntityLabel(label);
    const int number = RGB2Color(m_Color);
    if (number == -1) {
        // The records of one entity share its colour, so the 314 record is built for the first
        // that needs it and reused by the rest.
        if (!m_ColorParameters.GetSize()) MakeColorParameters();
    } else {
        r.entry.SetColor(number);
    }
    m_Records.push_back(r);
}

void CEntity::EndRecords()
{
    // Called after the AddRecord calls: each record has its own entry in m_Records, and the matrix
    // is worked out once from the object for all of them.
    SetDirEntry(new CDirEntry);
    MakeMatrixParameters();
}

int CEntity::CreateGroup(int number)
{
    CMyString record;
    StartRecord(record, 402);
    char text[32];
    snprintf(text, sizeof text, "%d", (int)m_Records.size());
    record.Append(text);
    for (size_t i = 0; i < m_Records.size(); i++) {
        // Directory entries take two lines, so their numbers step by 2. With number 5 and three
        // records the text becomes 402,3,7,9,11; and 5 itself stays free for the group.
        snprintf(text, sizeof text, "%c%d", C_ParamDelimiter, number + 2 * (int)(i + 1));
        record.Append(text);
    }
    record.Append(C_RecordDelimiter);
    Record group;
    const int lines = Fold(record);
    group.parameters = record;
    group.entry.SetEntity(402);
    group.entry.SetForm(7);
    group.entry.SetPCount(lines);
    group.entry.SetStatus(3, 3);
    const char *name = nullptr;
    if (m_Object) NqGetAttrs(m_Object, NqRA_Name, &name, NqTAG_END);
    if (name) group.entry.SetEntityLabel(name);
    // The group goes to the front, which pushes the members back by one entry and makes the
    // numbers written above come true. The returned number + 2 is the first member's.
    m_Records.insert(m_Records.begin(), group);
    return number + 2;
}

bool CEntity::Place(NqOBJ *object)
{
    // Cleared first, so m_Object is null after any failure. Insert deletes an object it cannot
    // place, so the caller must not touch the object once this answers false.
    m_Object = nullptr;
    if (!object) return false;
    NqSendMsgA3(object, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, m_Matrix);
    if (!Insert(object, m_DirEntry ? m_DirEntry->GetColor() : 0, nullptr)) return false;
    m_Object = object;
    return true;
}

const char *CEntity::NameOr(const char *fallback) const
{
    const char *own = GetName();
    return own ? own : fallback;
}

int CEntity::CreateMember(CEntity *member, CDirectAccess &table)
{
    if (!member) return IGES_CONVERSION;
    // Entities in a file can refer to each other in a circle. The depth limit ends such a
    // recursion, and the count on the member, which is never lowered, bounds how often a widely
    // shared one is made again.
    if (C_Depth >= NqIGES_MAX_CREATE_DEPTH || member->m_Creations >= NqIGES_MAX_CREATIONS) return IGES_CONVERSION;
    member->m_Creations++;
    C_Depth++;
    const int made = member->Create(table);
    C_Depth--;
    return made;
}

CEntity *CEntity::EntityAt(CDirectAccess &table, int de, int *type)
{
    if (type) *type = 0;
    // Directory entries begin on odd lines, so an even number is no entry. DE 1 is slot 0 and DE 7
    // is slot 3.
    if (de <= 0 || de % 2 != 1) return nullptr;
    const CDirSlot *slot = (const CDirSlot *)table.GetAt(de / 2);
    if (!slot) return nullptr;
    // The type is reported even when the slot holds no entity, so a null result with a non-zero
    // type tells the caller what stands there.
    if (type) *type = slot->type;
    return slot->kind == CDirSlot::ENTITY ? (CEntity *)slot->pointer : nullptr;
}

void CEntity::ScaleRight(NqMATRIX m, double scale)
{
    if (scale == 1.0) return;
    NqMATRIX s;
    NqMxScale(s, scale, scale, scale);
    NqMxFConcat(m, s);
}

void CEntity::ScaleLeft(NqMATRIX m, double scale)
{
    if (scale == 1.0) return;
    NqMATRIX s;
    NqMxScale(s, scale, scale, scale);
    NqMxFConcatLeft(m, s);
}

void CEntity::MakeMatrixParameters()
{
    NqMATRIX m;
    NqMxIdentity(m);
    const NqFLOAT(*own)[4] = nullptr;
    if (m_Object) NqGetAttrs(m_Object, NqPRIMA_Matrix, &own, NqTAG_END);
    if (own) NqMxCopy(m, own);
    // An object written outside a group has no parent in the file to inherit from, so its absolute
    // matrix replaces its own. Grouped objects keep their local matrix, and the scale enters only
    // at the first level, from which the members inherit it; scaling each one would multiply it by
    // depth.
    if (!C_Hierarchy || !m_Grouped) {
        // Written at the top of the file: the placement in absolute space, scaled there.
        if (m_Object) NqSendMsgA3(m_Object, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        ScaleLeft(m, C_Scale);
    } else if (m_FirstObject && m_CLID == NqCLID_LEVEL) {
        ScaleRight(m, C_Scale);
    }
    m_MatrixLines = 0;
    m_MatrixParameters.Empty();
    NqMATRIX identity;
    NqMxIdentity(identity);
    bool same = true;
    for (int r = 0; r < 3 && same; r++)
        for (int c = 0; c < 4; c++)
            if (m[r][c] != identity[r][c]) same = false;
    // An identity placement gets no record, which leaves m_MatrixLines at 0. The test is exact, so
    // the slightest rounding difference still writes a 124 record.
    if (same) return;
    StartRecord(m_MatrixParameters, 124);
    // Entity 124 stores three rows of four values; the twelfth closes the record.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) AddReal(m_MatrixParameters, m[r][c], r == 2 && c == 3);
    m_MatrixLines = Fold(m_MatrixParameters);
}

void CEntity::SetColor(CDirectAccess &table)
{
    if (!m_DirEntry) return;
    const int number = m_DirEntry->GetColor();
    if (number < 0) {
        // Minus the DE number of a colour definition; anything else there is no colour.
        const CDirSlot *slot = number == -2147483647 - 1 ? nullptr : (const CDirSlot *)table.GetAt(-number / 2);
        // A colour of -7 means DE 7, held in slot 3. If the pointer does not lead to a colour
        // definition, m_Color stays as it was.
        if (slot && slot->type == 314 && slot->kind == CDirSlot::COLOUR && slot->pointer && (-number) % 2 == 1) {
            const double *c = ((const CColorRecord *)slot->pointer)->rgba;
            m_Color[0] = c[0];
            m_Color[1] = c[1];
            m_Color[2] = c[2];
        }
        return;
    }
    Color2RGB(number, m_Color);
}

void CEntity::SetMatrix(CDirectAccess &table)
{
    if (!m_DirEntry) return;
    const int de = m_DirEntry->GetMatrix();
    // Without a valid pointer to a 124 entity, m_Matrix stays as it was, which is the identity
    // from the constructor unless something changed it.
    if (de <= 0 || de % 2 != 1) return;
    const CDirSlot *slot = (const CDirSlot *)table.GetAt(de / 2);
    if (slot && slot->type == 124 && slot->kind == CDirSlot::MATRIX && slot->pointer)
        NqMxCopy(m_Matrix, ((const CMatrixRecord *)slot->pointer)->m);
}

void CEntity::Transform(const NqMATRIX matrix) { NqMxFConcat(m_Matrix, matrix); }

const char *CEntity::GetName() const
{
    // The answer lies in a static buffer that the next call on any entity overwrites, so copy it
    // if it must last. A label of blanks gives null.
    static char name[64];
    if (!m_DirEntry) return nullptr;
    const char *label = m_DirEntry->GetEntityLabel();
    while (*label == ' ') label++;
    if (!*label) return nullptr;
    // Control characters of a file's label are not kept in a name.
    char clean[9];
    size_t n = 0;
    // The cast keeps bytes above 127 from counting as negative and being replaced as control
    // characters.
    for (; label[n] && n < 8; n++) clean[n] = (unsigned char)label[n] < ' ' ? '?' : label[n];
    while (n && clean[n - 1] == ' ') n--;
    clean[n] = '\0';
    // A non-zero entity count is added to tell equal labels apart: LINE with count 3 becomes
    // LINE-3.
    if (m_DirEntry->GetEntityCount())
        snprintf(name, sizeof name, "%s-%i", clean, m_DirEntry->GetEntityCount());
    else
        snprintf(name, sizeof name, "%s", clean);
    return name;
}

int CEntity::RGB2Color(const double *c)
{
    // Only components of exactly 0 or 1 can match a standard colour: red (1, 0, 0) gives 2, while
    // 0.999 anywhere gives -1.
    for (int i = 0; i < 3; i++)
        if (c[i] != 0.0 && c[i] != 1.0) return -1;
    for (int n = 0; n < 8; n++)
        if (c[0] == iges_colours[n][0] && c[1] == iges_colours[n][1] && c[2] == iges_colours[n][2]) return n + 1;
    return -1;
}

void CEntity::Color2RGB(int number, double *rgba)
{
    // Numbers outside 1 to 7, 0 included, fall to the last row, white. Four values are written, so
    // the caller's array needs room for the fourth.
    const double *c = number >= 1 && number <= 7 ? iges_colours[number - 1] : iges_colours[7];
    rgba[0] = c[0];
    rgba[1] = c[1];
    rgba[2] = c[2];
    rgba[3] = 1.0;
}

NqOBJ *CEntity::FindLayer(const double *colour)
{
    for (NqOBJ *l = (NqOBJ *)C_Layers.GetFirst(); l; l = (NqOBJ *)C_Layers.GetNext()) {
        // The start value of -1 cannot equal a normal colour, so a layer that reports none is not
        // matched by accident.
        NqVECTOR c = {-1, -1, -1};
        NqGetAttrs(l, NqPRIMA_Color, &c, NqTAG_END);
        if (c.r == colour[0] && c.s == colour[1] && c.t == colour[2]) return l;
    }
    return nullptr;
}

bool CEntity::Insert(NqOBJ *object, int colourNumber, const char *name)
{
    if (!object) return false;
    // Without a hierarchy no parent level carries the enclosing placement, so the current matrix
    // is put into the object itself.
    if (!C_Hierarchy && C_CurrentMatrix) {
        NqMATRIX m;
        NqMxCopy(m, C_CurrentMatrix);
        NqSendMsgA3(object, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m);
    }
    NqVECTOR oc = {1, 1, 1};
    NqGetAttrs(object, NqPRIMA_Color, &oc, NqTAG_END);
    const double colour[3] = {oc.r, oc.s, oc.t};
    NqOBJ *item = object;
    if (name) {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqPRIMA_Color, &oc, NqTAG_END);
        if (level) {
            NqSendMsgA3(level, NqPRIMM_INSERT, NULL, NULL, object);
            item = level;
        }
    }
    NqOBJ *target = nullptr;
    if (!C_Hierarchy) {
        // Flat imports keep one layer per colour. The number or the RGB text only names a layer
        // being made; an existing one of equal colour is reused whatever its name.
        target = FindLayer(colour);
        if (!target) {
            char text[128];
            const char *label;
            if (colourNumber >= 1 && colourNumber <= 8) {
                label = layer_names[colourNumber - 1];
            } else if (colour[0] == 1.0 && colour[1] == 1.0 && colour[2] == 1.0) {
                label = "White Layer";
            } else if (colour[0] == 0.0 && colour[1] == 0.0 && colour[2] == 0.0) {
                label = "Black Layer";
            } else {
                snprintf(text, sizeof text, "R:%g G:%g B:%g Layer", colour[0], colour[1], colour[2]);
                label = text;
            }
            target = new_layer(label, colour);
        }
    } else if (C_HierarchyLevels.GetSize()) {
        // The head of C_HierarchyLevels is the level now being filled.
        NqSendMsgA3((NqOBJ *)C_HierarchyLevels.GetFirst(), NqPRIMM_INSERT, NULL, NULL, item);
        CalculateCenter(object);
        return true;
    } else {
        // In a hierarchy with no open level, objects gather in the first layer, made as the root
        // when there is none yet.
        target = (NqOBJ *)C_Layers.GetFirst();
        if (!target) target = new_layer("IGES root", colour);
    }
    if (target) NqSendMsgA3(target, NqPRIMM_INSERT, NULL, NULL, item);
    // Measured after the insertion, because the absolute position depends on the parents the
    // object now has.
    CalculateCenter(object);
    if (target) return true;
    // Placed nowhere: nothing would hold it (a level made for the name takes its child along).
    NqObjectDelete(item);
    return false;
}

void CEntity::CalculateCenter(NqOBJ *object)
{
    // Levels are passed over; the objects inside them are measured when they are inserted
    // themselves.
    if (!object || NqObjectIsOfKind(object, NqCLID_LEVEL)) return;
    NqBOUNDINGBOX box;
    memset(&box, 0, sizeof box);
    if (!NqSendMsgA3(object, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box)) return;
    NqVECTOR lo = {box.minx, box.miny, box.minz}, hi = {box.maxx, box.maxy, box.maxz}, origin = {0, 0, 0};
    to_abs(object, lo);
    to_abs(object, hi);
    to_abs(object, origin);
    NqFLOAT *l = &lo.r, *h = &hi.r;
    // A rotation or mirroring can exchange the transformed corners, so low and high are sorted
    // again on each axis.
    for (int i = 0; i < 3; i++)
        if (l[i] > h[i]) {
            const NqFLOAT t = l[i];
            l[i] = h[i];
            h[i] = t;
        }
    if (C_CenterHandle) {
        // The offset runs from the handle to the middle of the box: low 2, high 6 and handle 1
        // give 4 - 1 = 3.
        NqVECTOR offset = {lo.r + (hi.r - lo.r) * 0.5 - origin.r, lo.s + (hi.s - lo.s) * 0.5 - origin.s,
                           lo.t + (hi.t - lo.t) * 0.5 - origin.t};
        move_handle(object, offset);
    }
    // A box without any size, such as a single point, does not widen the model's extent.
    if (lo.r == hi.r && lo.s == hi.s && lo.t == hi.t) return;
    // The first box replaces the zero start values; merging with them would pull the origin into
    // every model's extent.
    if (!C_MinMaxInitialized) {
        C_MinCoord = lo;
        C_MaxCoord = hi;
        C_MinMaxInitialized = true;
        return;
    }
    NqFLOAT *mn = &C_MinCoord.r, *mx = &C_MaxCoord.r;
    for (int i = 0; i < 3; i++) {
        if (l[i] < mn[i]) mn[i] = l[i];
        if (h[i] > mx[i]) mx[i] = h[i];
    }
}

void CEntity::CenterLevelHandle(NqOBJ *level)
{
    if (!level) return;
    NqVECTOR sum = {0, 0, 0};
    int n = 0;
    for (int i = 0;; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!child) break;
        // Sublevels are centred first, since doing so moves the position that is read just below.
        if (NqObjectIsOfKind(child, NqCLID_LEVEL)) CenterLevelHandle(child);
        NqVECTOR p = {0, 0, 0};
        NqGetAttrs(child, NqPRIMA_Position, &p, NqTAG_END);
        sum.r += p.r;
        sum.s += p.s;
        sum.t += p.t;
        n++;
    }
    // An empty level keeps its handle, and the division by n is avoided.
    if (!n) return;
    NqVECTOR own = {0, 0, 0};
    NqGetAttrs(level, NqPRIMA_Position, &own, NqTAG_END);
    // The handle goes to the mean of the children's positions: children at 0, 4 and 8 with the
    // level at 1 give an offset of 3.
    const NqVECTOR offset = {sum.r / n - own.r, sum.s / n - own.s, sum.t / n - own.t};
    move_handle(level, offset);
}

void CEntity::SetRootScale(bool center, bool autoscale, bool yUp, double scale)
{
    NqVECTOR c = {0, 0, 0};
    if (center && C_MinMaxInitialized)
        c = {(C_MinCoord.r + C_MaxCoord.r) * 0.5, (C_MinCoord.s + C_MaxCoord.s) * 0.5,
             (C_MinCoord.t + C_MaxCoord.t) * 0.5};
    if (autoscale && C_MinMaxInitialized) {
        double m = 0;
        const NqFLOAT lo[3] = {C_MinCoord.r - c.r, C_MinCoord.s - c.s, C_MinCoord.t - c.t};
        const NqFLOAT hi[3] = {C_MaxCoord.r - c.r, C_MaxCoord.s - c.s, C_MaxCoord.t - c.t};
        for (int i = 0; i < 3; i++) {
            if (fabs(lo[i]) > m) m = fabs(lo[i]);
            if (fabs(hi[i]) > m) m = fabs(hi[i]);
        }
        // With autoscale, the given scale becomes the largest distance from the centre along an
        // axis. An extent of 0 to 10 centred on 5 has m = 5, so a scale of 1 turns into 0.2;
        // without centring m is 10 and the factor 0.1. A zero extent falls back to 1.
        scale = m == 0.0 ? 1.0 : scale / m;
    }
    NqMATRIX M;
    NqMxIdentity(M);
    if (yUp) {
        const NqVECTOR origin = {0, 0, 0}, x = {1, 0, 0};
        NqMxConcatRotate(M, &origin, &x, M_PI / 2);
    }
    NqMxConcatScale(M, scale, scale, scale);
    if (center) NqMxConcatTranslate(M, -c.r, -c.s, -c.t);
    for (NqOBJ *l = (NqOBJ *)C_Layers.GetFirst(); l; l = (NqOBJ *)C_Layers.GetNext()) {
        NqSendMsgA3(l, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, M);
        const NqVECTOR back = {c.r * scale, c.s * scale, c.t * scale};
        move_handle(l, back);
    }
    // Runs after the layers have their final matrix, because the handle offsets are taken from
    // positions read at that time.
    if (C_CenterHandle)
        for (NqOBJ *l = (NqOBJ *)C_Layers.GetFirst(); l; l = (NqOBJ *)C_Layers.GetNext()) CenterLevelHandle(l);
}

void CEntity::SetMaxCoord(const NqVECTOR &point)
{
    NqVECTOR p = point;
    if (m_Object) to_abs(m_Object, p);
    // C_MaxCoord holds the largest absolute value per axis here, whereas CalculateCenter keeps
    // signed maxima in it. With a scale of 2 and no object, (-30, 5, 0) raises it to at least (60,
    // 10, 0), and GetMaxCoord then answers 60 or more.
    const NqFLOAT v[3] = {p.r * C_Scale, p.s * C_Scale, p.t * C_Scale};
    NqFLOAT *m = &C_MaxCoord.r;
    for (int i = 0; i < 3; i++)
        if (fabs(v[i]) > m[i]) m[i] = fabs(v[i]);
}

double CEntity::GetMaxCoord()
{
    double m = C_MaxCoord.r;
    if (C_MaxCoord.s > m) m = C_MaxCoord.s;
    if (C_MaxCoord.t > m) m = C_MaxCoord.t;
    return m;
}

void CEntity::Initialize(NqOBJ *primLayer)
{
    C_PrimLayer = primLayer;
    // The lists and settings are static and would otherwise carry over from the previous run,
    // leaving FindLayer to search that run's layers.
    C_Layers.Clear();
    C_HierarchyLevels.Clear();
    C_Hierarchy = false;
    C_Scale = 1.0;
    C_Tolerance = 0.0;
    C_InvisibleConstructors = true;
    C_CenterHandle = false;
    C_FirstObject = true;
    C_ParamDelimiter = ',';
    C_RecordDelimiter = ';';
    C_CurrentMatrix = nullptr;
    C_Depth = 0;
    C_MaxCoord = {0, 0, 0};
    C_MinCoord = {0, 0, 0};
    C_MinMaxInitialized = false;
}

double CEntity::Round(double value, double step)
{
    // Adding a half before the cast cuts off the fraction rounds a positive value to the nearest
    // step: 2.37 with step 0.5 gives 5.24, then 5, then 2.5.
    const double q = value / step + 0.5;
    // Beyond what an integer holds a value has no finer steps to lose.
    if (!(fabs(q) < 9e18)) return value;
    return step * (double)(long long)q;
}

void CEntity::RemoveHierarchyLevel()
{
    // GetFirst also puts the cursor on the head, which is what Erase then removes. The next level
    // in the list becomes the one Insert fills.
    if (C_HierarchyLevels.GetFirst()) C_HierarchyLevels.Erase();
}

void CEntity::MxTransform(NqVECTOR *destination, NqPRIMTRANSFORM *transform, NqVECTOR *point)
{
    NqMxTransform(destination, transform->tr, point);
}

} // namespace nqiges
