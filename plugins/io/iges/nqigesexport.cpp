// The export driver: the host's save walk collected into a tree of levels with one entity per
// exportable object, then the five sections written in one pass each: the records are made
// between the Start and Global sections (the Global section needs the largest coordinate).
#include <stdio.h>
#include <string.h>

#include "nqcode/nqprogress.h"
#include "nqigescurve.h"
#include "nqigesentity.h"
#include "nqigesgroup.h"
#include "nqigesmesh.h"
#include "nqigesrecord.h"
#include "nqigespriv.h"
#include "nqigespoly.h"
#include "nqigessolid.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqtrimnurbs.h"

namespace nqiges {

namespace {

// The entity a host object of this class is written as; NULL for a class that is not written.
CEntity *entity_for(NqOBJ *object)
{
    switch (ClassOf(object)) {
    case NqCLID_NURBS:
    case NqCLID_TRIMNURBS: return new CCurve(object);
    case NqCLID_CUBE: return new CCube(object);
    case NqCLID_CYLINDER: return new CCylinder(object);
    case NqCLID_CONE:
    case NqCLID_CUTCONE: return new CCone(object);
    case NqCLID_SPHERE: return new CSphere(object);
    case NqCLID_LEVEL: return new CAssociativityInstance(object);
    case NqCLID_POLYGON:
    case NqCLID_POLYHEDRON:
    case NqCLID_POLYMID: return new CPoly(object);
    case NqCLID_SUBDIVISION:
    case NqCLID_TRISET: {
        // Subdivision surfaces and triangle sets are left out when their export is off.
        const int mode = CConvert::c_Config ? CConvert::c_Config->SDSExport : 1;
        // Without a configuration the mode is 1, polylines. The test comes before the allocation,
        // so a refused object leaves nothing to free.
        if (mode != 1 && mode != 2) return nullptr;
        CSDS *sds = new CSDS(object);
        sds->SetExportMode(mode);
        return sds;
    }
    case NqCLID_NUMESH:
    case NqCLID_FILLET: {
        CMesh *mesh = new CMesh(object);
        if (CConvert::c_Config) mesh->SetTrimMode(CConvert::c_Config->TrimExport);
        return mesh;
    }
    default: return nullptr;
    }
}

// Written in the directory pass of its level: not a level's group, not a trim curve (its
// surface writes it).
bool in_directory_pass(const CEntity *e)
{
    // The directory and the parameter pass must both use this test: their DE and P numbers match
    // just as long as the two skip the same entities. An entity without a directory entry after
    // MakeParameters is left out as well.
    return e->GetCLID() != NqCLID_LEVEL && e->GetCLID() != NqCLID_TRIMNURBS && e->GetDirEntry();
}

} // namespace

CConvert::~CConvert() { delete m_Root; }

void CConvertIGES::Progress(double share) const
{
    // The share runs over the whole export: making the records takes it to 0.5, the directory pass
    // to 0.75 and the parameter pass to 1.
    if (m_Progress) NqSendMsgA3(m_Progress, NqPROGREM_PROGRESSTORELATIVE, NULL, NULL, &share);
}

int CConvertIGES::BeginWrite(NqOBJ *)
{
    delete m_Root;
    m_Root = m_Current = new CLevel(nullptr);
    m_ObjectCount = 0;
    return 1;
}

int CConvertIGES::WriteObjects(NqOBJ *object)
{
    if (!m_Current || !object) return 1;
    // The scene level itself, handed over first, is the file: what it holds is written at the top.
    if (m_Current == m_Root && !m_Root->GetEntityCount() && !m_Root->GetFirstLevel() &&
        NqObjectIsOfKind(object, NqCLID_LEVEL))
        return 1;
    CEntity *e = entity_for(object);
    if (!e) return 1;
    m_Current->AddEntity(e);
    // Level objects count too; the passes raise m_Handled for them as well, which keeps the
    // progress share from passing its end value.
    m_ObjectCount++;
    return 1;
}

int CConvertIGES::WriteObjectsBeginLevel(NqOBJ *object)
{
    if (!m_Current) return 1;
    CLevel *level = new CLevel(m_Current);
    // The level belongs to the entity made for the object that opens it (none: the object made
    // none, and its children are written in the level above).
    CEntity *latest = m_Current->GetLatestEntity();
    // One push per level, popped by WriteObjectsEndLevel, so the stack follows the nesting. The
    // scene level gets nullptr here because WriteObjects made no entity for it, and its contents
    // later move up into the root.
    m_Opened.push_back(latest && latest->GetPrim() == object ? latest : nullptr);
    m_Current->AddLevel(level);
    m_Current = level;
    return 1;
}

int CConvertIGES::WriteObjectsEndLevel(NqOBJ *)
{
    if (!m_Current || m_Current == m_Root) return 1;
    // Fetched first, since Dissolve deletes the level m_Current points to.
    CLevel *parent = m_Current->GetParent();
    CEntity *owner = m_Opened.empty() ? nullptr : m_Opened.back();
    if (!m_Opened.empty()) m_Opened.pop_back();
    // An owned level stays in its parent's list as well: the entity passes reach it through that
    // list, the group passes through its owner.
    if (owner)
        owner->SetSubLevel(m_Current);
    else
        parent->Dissolve(m_Current);
    m_Current = parent;
    return 1;
}

int CConvertIGES::EndWrite(NqOBJ *)
{
    NqOBJ *prims = m_Data ? m_Data->prims : nullptr;
    if (prims && NqObjectIsOfKind(prims, NqCLID_OBJECTLAYER))
        NqGetAttrs(prims, NqOLAYA_ProgressIndicator, &m_Progress, NqTAG_END);
    Export(m_Data ? m_Data->file : nullptr, m_Data ? m_Data->filename : "", prims);
    if (m_Progress) {
        NqSendMsgA3(m_Progress, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(0));
        NqSendMsgA3(m_Progress, NqPROGREM_END, NULL, NULL, (void *)"IGES-file written");
    }
    return m_Error ? 0 : 1;
}

int CConvertIGES::Export(NqOBJ *fileObject, const char *fileName, NqOBJ *primLayer)
{
    CEntity::Initialize(primLayer);
    if (m_Progress) {
        NqSetAttrs(m_Progress, NqPROGREA_InfoString, "Exporting IGES-file", NqTAG_END);
        NqSendMsgA3(m_Progress, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(100));
    }
    const CConfiguration *c = c_Config;
    SetTerminator(0);
    if (c) {
        CEntity::C_Scale = c->Scale;
        CEntity::C_Tolerance = c->Tolerance;
        CEntity::C_Hierarchy = c->Hierarchy != 0;
        SetTerminator(c->Terminator);
    } else {
        CEntity::C_Scale = 1.0;
        CEntity::C_Hierarchy = true;
        CEntity::C_InvisibleConstructors = true;
        CEntity::C_Tolerance = 0.0;
    }
    // Without a preceding BeginWrite there is no tree yet; an empty one gives the passes a root to
    // walk.
    if (!m_Root) m_Root = m_Current = new CLevel(nullptr);
    CFile file(fileObject);
    CEntity::C_ParamDelimiter = ParamDelimiter;
    CEntity::C_RecordDelimiter = RecordDelimiter;
    m_Error = IGES_NOERROR;
    m_DCount = m_PCount = 0;
    ExportEntities(file, fileName ? fileName : "");
    if (m_Error) ShowError(m_Error);
    return m_Error;
}

void CConvertIGES::ExportEntities(CFile &file, const char *fileName)
{
    m_SCount = WriteStart(file, fileName);
    if (m_Error) return;
    m_Handled = 0;
    CreateParameters(m_Root);
    if (m_Error) return;
    m_GCount = WriteGlobal(file, fileName, CEntity::GetMaxCoord());
    if (m_Error) return;
    // m_DECounter is the last directory line used, m_PDCounter the next free parameter line, hence
    // the starts 0 and 1. If the first entity has a colour definition but no matrix or trims, the
    // definition gets DE 1 and P 1, the entity DE 3 and P 2.
    m_DECounter = 0;
    m_PDCounter = 1;
    m_Handled = 0;
    m_DCount = WriteDirectory(file, m_Root);
    if (m_Error) return;
    // Groups come after the other entities because their records list the members' DE numbers,
    // which the pass before has set. With the hierarchy off the groups are not written and their
    // members stand alone.
    if (CEntity::C_Hierarchy) m_DCount = WriteLevelDirectory(file, m_Root);
    if (m_Error) return;
    m_Handled = 0;
    // The number passed here is the last parameter line written, so it starts at 0, while
    // m_PDCounter starts at 1.
    m_PCount = WriteParameters(file, m_Root, 0);
    if (m_Error) return;
    if (CEntity::C_Hierarchy) m_PCount = WriteLevelParameters(file, m_Root, m_PCount);
    if (m_Error) return;
    WriteTerminate(file);
}

void CConvertIGES::CreateParameters(CLevel *level)
{
    for (CEntity *e = level->GetFirstEntity(); e; e = level->GetNextEntity()) {
        m_Handled++;
        // A group's record is made in WriteLevelDirectory, once its members have DE numbers.
        if (e->GetCLID() == NqCLID_LEVEL) continue;
        e->SetGrouped(level != m_Root);
        e->MakeParameters();
    }
    // The cursor belongs to the level's list, so recursing into another level leaves this walk in
    // place; walking this same level inside the loop would move it.
    for (CLevel *l = level->GetFirstLevel(); l; l = level->GetNextLevel()) CreateParameters(l);
    if (m_ObjectCount) Progress(0.5 * m_Handled / m_ObjectCount);
}

namespace {

// A directory entry of a colour definition or a matrix, printed at the next DE number.
int print_support(CFile &file, int &de, int &pd, int type, int lines, int status, const char *label)
{
    CDirEntry e;
    e.SetEntity(type);
    e.SetPCount(lines);
    e.SetStatus(status, 0);
    e.SetColor(0);
    e.SetEntityLabel(label);
    e.SetPData(pd);
    pd += lines;
    // de comes in as the last line used and goes out as the last line of this entry: from 0 the
    // entry is number 1, de becomes 2 and the next entry is number 3.
    const int number = de + 1;
    de = e.Print(file, number);
    return number;
}

} // namespace

int CConvertIGES::WriteDirectory(CFile &file, CLevel *level)
{
    if (m_Error) return m_DECounter;
    for (CEntity *e = level->GetFirstEntity(); e; e = level->GetNextEntity()) {
        m_Handled++;
        if (!in_directory_pass(e)) continue;
        CDirEntry *entry = e->GetDirEntry();
        int colour = 0, matrix = 0;
        const bool definition = e->GetColorParameters().GetSize() > 0;
        // IGES takes a negative colour number as a pointer to a colour definition, so a definition
        // at DE 5 is entered as -5. The one line announced here is the one WriteColor writes.
        if (definition) colour = -print_support(file, m_DECounter, m_PDCounter, 314, 1, 201, "Color");
        if (e->GetMatrixLineCount() > 0)
            matrix = print_support(file, m_DECounter, m_PDCounter, 124, e->GetMatrixLineCount(), 1, "Matrix");
        // A surface's trim curves and the entities that trim with them come before it.
        CMesh *mesh = dynamic_cast<CMesh *>(e);
        // GetTrimCount counts directory lines, not entries: it is added to the DE counter as it
        // stands and taken off again in WriteParameters. WriteTrimDirectory returns the next free
        // parameter line.
        if (mesh) {
            m_PDCounter = mesh->WriteTrimDirectory(file, e->GetSubLevel(), m_DECounter, m_PDCounter);
            m_DECounter += mesh->GetTrimCount();
        }
        e->SetDE(m_DECounter + 1);
        if (!e->GetRecords().empty()) {
            WriteRecordDirectory(file, e, level, definition ? colour : 0, matrix);
            continue;
        }
        if (definition) entry->SetColor(colour);
        entry->SetMatrix(matrix);
        entry->SetEntityCount(e->GetInstanceCount());
        entry->SetPData(m_PDCounter);
        // Inside a group the entity hangs on the group's entry (a trimmed surface always on
        // the entity that trims it).
        if (CEntity::C_Hierarchy && level != m_Root) entry->SetStatus(1, 2);
        // With separate curves (mode 0) no entity trims the surface, so this does not make it
        // dependent.
        if (mesh && mesh->GetTrimCount() && (mesh->GetTrimMode() == 1 || mesh->GetTrimMode() == 2))
            entry->SetStatus(1, 2);
        m_PDCounter += entry->GetPCount();
        m_DECounter = entry->Print(file, m_DECounter + 1);
    }
    // Sub-levels follow the level's own entities. WriteParameters walks in this same order;
    // otherwise the P numbers entered here would point at other records.
    for (CLevel *l = level->GetFirstLevel(); l; l = level->GetNextLevel()) WriteDirectory(file, l);
    if (file.IsError()) m_Error = IGES_WRITE;
    if (m_ObjectCount) Progress(0.5 + 0.25 * m_Handled / m_ObjectCount);
    return m_DECounter;
}

void CConvertIGES::WriteRecordDirectory(CFile &file, CEntity *e, CLevel *level, int colour, int matrix)
{
    std::vector<CEntity::Record> &records = e->GetRecords();
    // The records' own group comes first and carries neither colour nor placement: its
    // members, hanging on it, do.
    const bool grouped = CEntity::C_Hierarchy && records.front().entry.GetEntity() != 402;
    // The group takes the next DE number and the members follow: with m_DECounter at 6 it is 7 and
    // the members are 9, 11 and so on, as the loop below then prints them.
    if (grouped) e->CreateGroup(m_DECounter + 1);
    for (size_t i = 0; i < records.size(); i++) {
        CDirEntry &entry = records[i].entry;
        const bool group = grouped && i == 0;
        if (!group) {
            if (colour) entry.SetColor(colour);
            entry.SetMatrix(matrix);
        }
        entry.SetEntityCount(e->GetInstanceCount());
        entry.SetPData(m_PDCounter);
        // A member hangs on the records' own group even at the top of the file; that group itself
        // is dependent just inside a level.
        if ((CEntity::C_Hierarchy && level != m_Root) || (grouped && !group)) entry.SetStatus(1, 2);
        m_PDCounter += entry.GetPCount();
        m_DECounter = entry.Print(file, m_DECounter + 1);
    }
}

int CConvertIGES::WriteLevelDirectory(CFile &file, CLevel *level)
{
    if (m_Error) return m_DECounter;
    for (CEntity *e = level->GetFirstEntity(); e; e = level->GetNextEntity()) {
        if (e->GetCLID() != NqCLID_LEVEL) continue;
        // Inner groups go first: the outer group's MakeParameters below lists them and needs their
        // DE numbers.
        if (e->GetSubLevel()) WriteLevelDirectory(file, e->GetSubLevel());
        e->MakeParameters();
        CDirEntry *entry = e->GetDirEntry();
        if (!entry) continue;
        int matrix = 0;
        // Printed directly before the group, with no colour definition or trims between, so
        // WriteLevelParameters finds it at GetDE() - 2.
        if (e->GetMatrixLineCount() > 0)
            matrix = print_support(file, m_DECounter, m_PDCounter, 124, e->GetMatrixLineCount(), 1, "Matrix");
        e->SetDE(m_DECounter + 1);
        entry->SetMatrix(matrix);
        entry->SetEntityCount(e->GetInstanceCount());
        entry->SetPData(m_PDCounter);
        entry->SetStatus(3, 3);
        if (level != m_Root) entry->SetStatus(1, 2);
        m_PDCounter += entry->GetPCount();
        m_DECounter = entry->Print(file, m_DECounter + 1);
    }
    if (file.IsError()) m_Error = IGES_WRITE;
    return m_DECounter;
}

int CConvertIGES::WriteColor(CFile &file, int sequence, CEntity *entity, int de)
{
    char line[96];
    // Fixed 80 columns: 64 of text, padded or cut, a blank, 7 digits of DE number, the letter P
    // and 7 digits of line number. The 96 bytes leave room for the terminator.
    snprintf(line, sizeof line, "%-64.64s %07dP%07d", entity->GetColorParameters().GetText(), de, sequence);
    const size_t n = strlen(line);
    PutTerminator(line + n);
    file << line;
    return sequence + 1;
}

int CConvertIGES::WriteMatrix(CFile &file, int sequence, CEntity *entity, int de)
{
    const CMyString &m = entity->GetMatrixParameters();
    return CConvertIGES::WriteParameters(file, m.GetText(), m.GetSize(), de, sequence);
}

int CConvertIGES::WriteParameters(CFile &file, CLevel *level, int sequence)
{
    if (m_Error) return sequence;
    for (CEntity *e = level->GetFirstEntity(); e; e = level->GetNextEntity()) {
        m_Handled++;
        if (!in_directory_pass(e)) continue;
        const bool definition = e->GetColorParameters().GetSize() > 0, matrix = e->GetMatrixLineCount() > 0;
        // The colour entry comes before the matrix entry, which comes just before the entity
        // or its trims.
        CMesh *mesh = dynamic_cast<CMesh *>(e);
        const int trims = mesh ? mesh->GetTrimCount() : 0;
        // Counted back from the entity, against the order in which WriteDirectory printed. With DE
        // 11, 4 trim lines, a matrix and a colour definition, the matrix is 5 and the colour 3;
        // without the matrix the colour is 5.
        const int matrixDE = e->GetDE() - 2 - trims, colourDE = matrix ? matrixDE - 2 : matrixDE;
        // The writers take and return the next line number, while sequence holds the last one
        // written, hence the + 1 and - 1.
        if (definition) sequence = WriteColor(file, sequence + 1, e, colourDE) - 1;
        if (matrix) sequence = WriteMatrix(file, sequence + 1, e, matrixDE) - 1;
        // The directory pass gave the trims their lines after the matrix and before the surface,
        // so they have to be written at this point.
        if (mesh) sequence = mesh->WriteTrimParameters(file, e->GetSubLevel(), sequence);
        if (!e->GetRecords().empty()) {
            int de = e->GetDE();
            for (const CEntity::Record &r : e->GetRecords()) {
                sequence = CConvertIGES::WriteParameters(file, r.parameters.GetText(), r.parameters.GetSize(), de,
                                                         sequence + 1) -
                           1;
                de += 2;
            }
            continue;
        }
        const CMyString &p = e->GetParameters();
        sequence = CConvertIGES::WriteParameters(file, p.GetText(), p.GetSize(), e->GetDE(), sequence + 1) - 1;
    }
    for (CLevel *l = level->GetFirstLevel(); l; l = level->GetNextLevel())
        sequence = WriteParameters(file, l, sequence);
    // Write failures are looked for once per level; m_Error then makes further calls return at
    // their start.
    if (file.IsError()) m_Error = IGES_WRITE;
    if (m_ObjectCount) Progress(0.75 + 0.25 * m_Handled / m_ObjectCount);
    return sequence;
}

int CConvertIGES::WriteLevelParameters(CFile &file, CLevel *level, int sequence)
{
    if (m_Error) return sequence;
    for (CEntity *e = level->GetFirstEntity(); e; e = level->GetNextEntity()) {
        if (e->GetCLID() != NqCLID_LEVEL || !e->GetDirEntry()) continue;
        // Inner groups before outer ones, as in WriteLevelDirectory, so that the lines land on the
        // P numbers entered there.
        if (e->GetSubLevel()) sequence = WriteLevelParameters(file, e->GetSubLevel(), sequence);
        if (e->GetMatrixLineCount() > 0) sequence = WriteMatrix(file, sequence + 1, e, e->GetDE() - 2) - 1;
        const CMyString &p = e->GetParameters();
        sequence = CConvertIGES::WriteParameters(file, p.GetText(), p.GetSize(), e->GetDE(), sequence + 1) - 1;
    }
    if (file.IsError()) m_Error = IGES_WRITE;
    return sequence;
}

} // namespace nqiges
