// The group entity both ways.
#include "nqigesgroup.h"

#include <stdio.h>

#include "nqigespoly.h"
#include "nqigesrecord.h"
#include "nqobj/nqlevel.h"

namespace nqiges {

// Writes a group as a 402 record listing its members' directory entries, and reads such a record
// back by creating the members one after another. Reading has two ways: with C_Hierarchy the group
// becomes a level that carries the matrix, otherwise its matrix is combined with the enclosing one
// and applies to the members through C_CurrentMatrix. Faces gathered meanwhile become one surface
// of the group.
int CAssociativityInstance::C_InstanceCounter = 0;

CAssociativityInstance::CAssociativityInstance(NqOBJ *object) : CEntity(object), m_Instance(++C_InstanceCounter) {}

CAssociativityInstance::~CAssociativityInstance() { C_InstanceCounter = 0; }

void CAssociativityInstance::MakeParameters()
{
    if (!m_SubLevel || !m_Object) return;
    const char *name = nullptr;
    NqGetAttrs(m_Object, NqRA_Name, &name, NqTAG_END);
    // The members the file holds: an entity that wrote no entry is no member.
    std::vector<int> members;
    for (CEntity *e = m_SubLevel->GetFirstEntity(); e; e = m_SubLevel->GetNextEntity()) {
        const int de = e->GetGroupDE();
        if (de > 0 && e->GetDirEntry()) members.push_back(de);
    }
    StartRecord(m_Parameters, 402);
    char text[32];
    snprintf(text, sizeof text, "%d", (int)members.size());
    m_Parameters.Append(text);
    // Members 3 and 7 give the count 2, then a delimiter and 3, then a delimiter and 7.
    for (int de : members) {
        snprintf(text, sizeof text, "%c%d", C_ParamDelimiter, de);
        m_Parameters.Append(text);
    }
    m_Parameters.Append(C_RecordDelimiter);
    const int lines = Fold(m_Parameters);
    CDirEntry *entry = new CDirEntry;
    entry->SetEntity(402);
    entry->SetForm(7);
    entry->SetPCount(lines);
    if (name) entry->SetEntityLabel(name);
    SetDirEntry(entry);
    MakeMatrixParameters();
}

int CAssociativityInstance::Create(CDirectAccess &table)
{
    const int base = CEntity::Create(table);
    if (base) return base;
    Reader r = ReadRecord(m_Parameters);
    const int n = r.Integer();
    // A count larger than the record can hold is rejected before anything is created.
    if (r.failed || !r.Holds(n)) return IGES_CONVERSION;
    SetColor(table);
    SetMatrix(table);
    NqOBJ *level = nullptr;
    NqMATRIX group;
    const NqFLOAT(*enclosing)[4] = C_CurrentMatrix;
    if (C_Hierarchy) {
        NqVECTOR colour = {m_Color[0], m_Color[1], m_Color[2]};
        const char *name = GetName();
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqPRIMA_Color, &colour, name ? NqRA_Name : NqTAG_IGNORE, name,
                                        NqTAG_END);
        if (!level) return IGES_CONVERSION;
        NqSendMsgA3(level, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, m_Matrix);
        if (!Insert(level, 0, nullptr)) return IGES_CONVERSION;
        m_Object = level;
        AddHierarchyLevel(level);
    } else {
        NqMATRIX outer;
        NqMxIdentity(outer);
        if (enclosing) NqMxCopy(outer, enclosing);
        NqMxConcat(group, outer, m_Matrix);
        // Points to a local matrix, so the enclosing pointer must be restored before this method
        // returns.
        C_CurrentMatrix = group;
    }
    // The faces read from here on are the group's surface; those read before stay for the
    // surface of the level around it.
    const size_t faces = CSDS::GetFaceCount();
    for (int i = 0; i < n; i++) {
        const int de = r.Integer();
        // Leaves the loop but not the method, because the surface and the restoring below must
        // still be done.
        if (r.failed) break;
        int type = 0;
        CEntity *member = EntityAt(table, de, &type);
        // Unknown entries and matrices (124) are passed over without being counted.
        if (!type || type == 124) continue;
        if (!member) {
            CConvertIGES::AddUnsuccess(1);
            continue;
        }
        const int made = CreateMember(member, table);
        if (made == 0)
            CConvertIGES::AddSuccess(type, 1);
        else if (made != IGES_CREATED)
            CConvertIGES::AddUnsuccess(1);
    }
    // With 5 faces before the loop and 8 after it, the surface starts at face 5.
    if (CSDS::GetFaceCount() > faces && CSDS::CreateSDS(table, faces)) CConvertIGES::AddUnsuccess(1);
    if (C_Hierarchy)
        RemoveHierarchyLevel();
    else
        C_CurrentMatrix = enclosing;
    return 0;
}

} // namespace nqiges
