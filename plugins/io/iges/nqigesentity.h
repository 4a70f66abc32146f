// The entity base of the IGES converter and the level tree of an export. One entity stands for
// one IGES entity: on export it is made on a host object and writes its parameter record and
// directory entry with the colour definition (314) and matrix (124) records that go with it; on
// import it is made from a directory entry, parses its parameter text and creates host objects.
// The class-wide state is the one running export's or import's.
#pragma once

#include <vector>

#include "core/nqmatrix.h"
#include "nqigessupport.h"
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"

namespace nqiges {

class CEntity;
class CCurve;

// A node of the export's level tree: the entities of one host level and the levels under it.
class CLevel {
  public:
    explicit CLevel(CLevel *parent = nullptr) : m_Parent(parent) {}
    CLevel(const CLevel &) = delete;
    CLevel &operator=(const CLevel &) = delete;
    ~CLevel();

    void AddEntity(CEntity *entity) { m_Entities.Insert(entity); }
    void AddLevel(CLevel *level) { m_Levels.Insert(level); }
    CLevel *GetParent() const { return m_Parent; }
    CEntity *GetFirstEntity() { return (CEntity *)m_Entities.GetFirst(); }
    CEntity *GetNextEntity() { return (CEntity *)m_Entities.GetNext(); }
    CLevel *GetFirstLevel() { return (CLevel *)m_Levels.GetFirst(); }
    CLevel *GetNextLevel() { return (CLevel *)m_Levels.GetNext(); }
    // The entity most recently added (the list's cursor stays on it until the list is walked).
    CEntity *GetLatestEntity() const { return (CEntity *)m_Entities.GetCurrent(); }
    int GetEntityCount() const { return m_Entities.GetSize(); }
    // The sub-level `level` (one of this level's) taken apart: its entities and levels become
    // this level's, in their order, and it is deleted.
    void Dissolve(CLevel *level);

  private:
    CList m_Levels, m_Entities;
    CLevel *m_Parent;
};

class CEntity {
  public:
    explicit CEntity(NqOBJ *object);
    CEntity(const CEntity &) = delete;
    CEntity &operator=(const CEntity &) = delete;
    virtual ~CEntity();

    virtual void MakeParameters();
    virtual void MakeColorParameters();
    virtual void MakeMatrixParameters();
    virtual int Create(CDirectAccess &table);
    virtual int Prepare();
    virtual int GetInstanceCount();

    void SetDE(int de) { m_DE = de; }
    int GetDE() const { return m_DE; }
    // The number a group lists for the entity (a surface's trimming entity where it has one).
    virtual int GetGroupDE() const { return m_DE; }
    const CMyString &GetParameters() const { return m_Parameters; }
    void SetParameters(const char *text) { m_Parameters.Assign(text); }
    void SetParameters(const CMyString &text) { m_Parameters.Assign(text); }
    const CMyString &GetColorParameters() const { return m_ColorParameters; }
    const CMyString &GetMatrixParameters() const { return m_MatrixParameters; }
    int GetMatrixLineCount() const { return m_MatrixLines; }
    CDirEntry *GetDirEntry() const { return m_DirEntry; }
    void SetDirEntry(CDirEntry *entry);
    NqOBJ *GetPrim() const { return m_Object; }
    void SetPrim(NqOBJ *object) { m_Object = object; }
    NqCLID GetCLID() const { return m_CLID; }
    void SetCLID(NqCLID clid) { m_CLID = clid; }
    double *GetColor() { return m_Color; }
    const NqFLOAT (*GetMatrix() const)[4] { return m_Matrix; }
    CLevel *GetSubLevel() const { return m_SubLevel; }
    void SetSubLevel(CLevel *level) { m_SubLevel = level; }
    bool IsFirstObject() const { return m_FirstObject; }
    int GetError() const { return m_Error; }
    // Export: whether the entity is written inside a group of its level's owner (its matrix is
    // then the one relative to its parent), or at the top of the file (absolute).
    void SetGrouped(bool grouped) { m_Grouped = grouped; }
    bool IsGrouped() const { return m_Grouped; }
    // The directory's colour or matrix: the entry's slot when it holds what it should, else
    // nothing (a pointer to an entry of another kind counts as missing).
    void SetColor(CDirectAccess &table);
    void SetMatrix(CDirectAccess &table);
    void Transform(const NqMATRIX matrix);
    // The entry's label without its leading blanks, with the subscript when not 0; NULL
    // without a label (a buffer shared by all calls).
    const char *GetName() const;

    // Export: the records an entity writes in place of one of its own (the paths of a faceted
    // object), numbered one after the other from the entity's DE number, each with its entry;
    // the entity's own entry then stays empty.
    struct Record {
        CMyString parameters;
        CDirEntry entry;
    };
    const std::vector<Record> &GetRecords() const { return m_Records; }
    std::vector<Record> &GetRecords() { return m_Records; }
    // A group without back pointers (402 form 7) listing the records put at their head, the
    // records then numbered from `number` + 2; number + 2.
    int CreateGroup(int number);
    // Import: the curve entity that reads this entity's entry as a curve where another entity
    // needs it as one (a profile, a rail, a trim); NULL for an entity that is no curve.
    virtual CCurve *AsCurve() { return nullptr; }

    static int RGB2Color(const double *colour);
    // Red, green, blue and alpha of an IGES colour number (white for 0, 8 and others).
    static void Color2RGB(int number, double *rgba);
    // False when the object could be placed nowhere (it is then deleted).
    static bool Insert(NqOBJ *object, int colourNumber, const char *name);
    static NqOBJ *FindLayer(const double *colour);
    static void CalculateCenter(NqOBJ *object);
    static void CenterLevelHandle(NqOBJ *level);
    static void SetRootScale(bool center, bool autoscale, bool yUp, double scale);
    void SetMaxCoord(const NqVECTOR &point);
    static double GetMaxCoord();
    static void Initialize(NqOBJ *primLayer);
    static double Round(double value, double step);
    // The innermost open group is the first of the levels.
    static void AddHierarchyLevel(NqOBJ *level)
    {
        C_HierarchyLevels.GetFirst();
        C_HierarchyLevels.GetPrev();
        C_HierarchyLevels.Insert(level);
    }
    static void RemoveHierarchyLevel();
    static void MxTransform(NqVECTOR *destination, NqPRIMTRANSFORM *transform, NqVECTOR *point);
    // The matrix M . scale and scale . M of a uniform scale.
    static void ScaleRight(NqMATRIX m, double scale);
    static void ScaleLeft(NqMATRIX m, double scale);
    // The member's Create within the import's bounds: an entity nested deeper than the bound, or
    // asked for more often than the bound allows, gives 13 without being created.
    static int CreateMember(CEntity *member, CDirectAccess &table);
    // The entity in the directory slot of a DE number; NULL for a pointer outside the table, a
    // missing slot or one without entity. `type` (may be NULL) gets the slot's entity type.
    static CEntity *EntityAt(CDirectAccess &table, int de, int *type = nullptr);
    static int C_Depth;

    static NqOBJ *C_PrimLayer;
    static CList C_Layers, C_HierarchyLevels;
    static bool C_Hierarchy, C_InvisibleConstructors, C_CenterHandle, C_FirstObject, C_MinMaxInitialized;
    static double C_Scale, C_Tolerance;
    static char C_ParamDelimiter, C_RecordDelimiter;
    static const NqFLOAT (*C_CurrentMatrix)[4];
    static NqVECTOR C_MaxCoord, C_MinCoord;

  protected:
    // "%03d%c" of the type, the record's start.
    void StartRecord(CMyString &record, int type) const;
    // A number and the parameter delimiter (the record delimiter when `last`).
    static void AddInteger(CMyString &record, int value, bool last = false);
    static void AddReal(CMyString &record, double value, bool last = false);
    // The record folded into P lines; its line count.
    static int Fold(CMyString &record);
    // The directory's colour number, or a colour definition when the entity's colour has none.
    void TakeColor(CDirEntry &entry);
    // Export: the object's name (NULL without one), its colour taken into the entity's.
    const char *ReadLook();
    // Export: the record folded, the directory entry of the type, form, line count and label,
    // the colour number or definition and the matrix record.
    void WriteEntry(int type, int form, const char *label);
    // Export: `record` (its type first) folded and appended to the records with an entry of
    // the type, form, line count and label and the colour number (or the one colour
    // definition of the entity).
    void AddRecord(CMyString &record, int type, int form, const char *label);
    // Export: the end of a list-based entity: its matrix record and an empty entry of its own.
    void EndRecords();
    // Import: the entity matrix post-multiplied into the object, the object inserted with the
    // directory entry's colour number; false (the object deleted) when it could be placed
    // nowhere.
    bool Place(NqOBJ *object);
    // Import: the directory's name, or `fallback`.
    const char *NameOr(const char *fallback) const;

    CDirEntry *m_DirEntry = nullptr;
    NqOBJ *m_Object;
    NqCLID m_CLID;
    double m_Color[4] = {1.0, 1.0, 1.0, 1.0};
    NqMATRIX m_Matrix;
    int m_DE = 0;
    CMyString m_Parameters, m_ColorParameters, m_MatrixParameters;
    int m_MatrixLines = 0;
    CLevel *m_SubLevel = nullptr;
    bool m_FirstObject;
    bool m_Prepared = false, m_Created = false;
    bool m_Grouped = false;
    int m_Error = 0;
    int m_Creations = 0;
    std::vector<Record> m_Records;
};

} // namespace nqiges
