// The small classes the IGES converter is made of: the line file with its sticky error flag,
// the growing text, the list with a cursor, the growing pointer array and the directory entry
// with its slot in the import table.
#pragma once

#include <stddef.h>

#include "core/nqmatrix.h"
#include "oops/nqoops.h"

namespace nqiges {

// A host file object (not owned) written and read line by line. Once a write fails or a read
// meets the end of the file, the flag stays set and every later write or read is skipped.
class CFile {
  public:
    static const int C_MaxRead = 82;

    explicit CFile(NqOBJ *file = nullptr) : m_File(file) {}
    virtual ~CFile() {}

    CFile &operator<<(const char *text);
    CFile &operator<<(unsigned number); // "%07d", the sequence-number form
    // One line into `buffer` (C_MaxRead bytes), cut at its first LF, else at its first CR; an
    // empty text at the end of the file (the flag is then set).
    CFile &operator>>(char *buffer);
    bool IsError() const { return m_Error; }
    // The file's size in bytes, asked once; 0 without a file object.
    long GetFileSize();
    NqOBJ *GetFile() const { return m_File; }

    static bool Equal(const NqVECTOR &a, const NqVECTOR &b);

  private:
    NqOBJ *m_File;
    bool m_Error = false;
    bool m_Sized = false;
    long m_Size = 0;
};

// A text with a length and a capacity that grows in steps of CHUNKSIZE; no buffer until
// something is assigned.
class CMyString {
  public:
    static const size_t CHUNKSIZE = 1024;

    CMyString() {}
    CMyString(const char *text) { Assign(text); }
    CMyString(const CMyString &other) { Assign(other); }
    CMyString &operator=(const CMyString &other)
    {
        if (this != &other) Assign(other);
        return *this;
    }
    CMyString &operator=(const char *text) { return Assign(text); }
    ~CMyString() { Empty(); }

    CMyString &Assign(const char *text);
    CMyString &Assign(const char *text, size_t length);
    CMyString &Assign(const CMyString &other) { return Assign(other.m_Buffer ? other.m_Buffer : "", other.m_Length); }
    CMyString &Append(const char *text);
    CMyString &Append(const char *text, size_t length);
    CMyString &Append(char c) { return Append(&c, 1); }
    CMyString &Append(const CMyString &other) { return Append(other.GetText(), other.m_Length); }
    CMyString &operator+=(const char *text) { return Append(text); }
    CMyString &operator+=(char c) { return Append(c); }
    CMyString &operator+=(const CMyString &other) { return Append(other); }

    size_t GetSize() const { return m_Length; }
    size_t GetCapacity() const { return m_Capacity; }
    // The text; "" while there is no buffer.
    const char *GetText() const { return m_Buffer ? m_Buffer : ""; }
    char *GetBuffer() { return m_Buffer; }
    const char *GetBufferPointer() const { return m_Buffer; }
    int Compare(const char *text) const;
    void Empty();

  private:
    bool Reserve(size_t length);
    char *m_Buffer = nullptr;
    size_t m_Length = 0, m_Capacity = 0;
};

// A doubly linked list of pointers with a cursor. The items are the caller's.
class CList {
  public:
    CList() {}
    CList(const CList &) = delete;
    CList &operator=(const CList &) = delete;
    ~CList() { Clear(); }

    void *GetFirst();
    void *GetNext();
    void *GetPrev();
    void *GetCurrent() const { return m_Cursor ? m_Cursor->item : nullptr; }
    // After the cursor (first when the cursor is off the list); the cursor moves onto it.
    void Insert(void *item);
    // The item under the cursor unlinked; the cursor moves to the following one.
    void Erase();
    void Clear();
    int GetSize() const { return m_Count; }

  private:
    struct Node {
        void *item;
        Node *next, *prev;
    };
    Node *m_Head = nullptr, *m_Tail = nullptr, *m_Cursor = nullptr;
    int m_Count = 0;
};

// A growing array of pointers from index 0. An index is taken only below the limit (the number
// of entries the array may hold, by default MAXENTRIES); GetAt answers NULL for any index
// outside what was set.
class CDirectAccess {
  public:
    static const int CHUNKSIZE = 1024;
    static const int MAXENTRIES = 1 << 22;

    CDirectAccess() {}
    CDirectAccess(const CDirectAccess &) = delete;
    CDirectAccess &operator=(const CDirectAccess &) = delete;
    ~CDirectAccess() { Clear(); }

    // False (nothing stored) for an index below 0 or at or above the limit, or without memory.
    bool SetAt(int index, void *item);
    void *GetAt(int index) const;
    int GetMax() const { return m_Used; }
    int GetCapacity() const { return m_Capacity; }
    void SetLimit(int limit) { m_Limit = limit < 0 ? 0 : (limit > MAXENTRIES ? MAXENTRIES : limit); }
    int GetLimit() const { return m_Limit; }
    void Clear();

  private:
    void **m_Items = nullptr;
    int m_Used = 0, m_Capacity = 0, m_Limit = MAXENTRIES;
};

class CFile;

// One directory entry (two D lines).
class CDirEntry {
  public:
    CDirEntry();

    void SetEntity(int v) { m_Entity = v; }
    int GetEntity() const { return m_Entity; }
    void SetPData(int v) { m_PData = v; }
    int GetPData() const { return m_PData; }
    void SetStructure(int v) { m_Structure = v; }
    int GetStructure() const { return m_Structure; }
    void SetLineFont(int v) { m_LineFont = v; }
    int GetLineFont() const { return m_LineFont; }
    void SetLevel(int v) { m_Level = v; }
    int GetLevel() const { return m_Level; }
    void SetView(int v) { m_View = v; }
    int GetView() const { return m_View; }
    void SetMatrix(int v) { m_Matrix = v; }
    int GetMatrix() const { return m_Matrix; }
    void SetLabelDisplay(int v) { m_LabelDisplay = v; }
    int GetLabelDisplay() const { return m_LabelDisplay; }
    // part 1 blank status, 2 subordinate switch, 3 entity use flag, 4 hierarchy, any other the
    // whole status number.
    void SetStatus(int value, int part);
    int GetStatus(int part) const;
    void SetLineWeight(int v) { m_LineWeight = v; }
    int GetLineWeight() const { return m_LineWeight; }
    void SetColor(int v) { m_Color = v; }
    int GetColor() const { return m_Color; }
    void SetPCount(int v) { m_PCount = v; }
    int GetPCount() const { return m_PCount; }
    void SetForm(int v) { m_Form = v; }
    int GetForm() const { return m_Form; }
    void SetEntityLabel(const char *label); // at most 8 characters
    const char *GetEntityLabel() const { return m_Label; }
    void SetEntityCount(int v) { m_Subscript = v; }
    int GetEntityCount() const { return m_Subscript; }
    int GetSequence() const { return m_Sequence; }

    // Both lines with the sequence numbers s and s + 1; answers s + 1.
    int Print(CFile &file, int s) const;
    // The fields from the 144 data columns of the two lines, read at sequence number s.
    void Parse(const char *text, int s);

    // The level counter of entries made while every entry gets its own level.
    static int C_LevelCounter;

  private:
    int m_Entity = 0, m_PData = 0, m_Structure = 0, m_LineFont = 0, m_Level = 0, m_View = 0, m_Matrix = 0;
    int m_LabelDisplay = 0, m_Status = 0, m_LineWeight = 0, m_Color = 0, m_PCount = 0, m_Form = 0;
    char m_Label[9];
    int m_Subscript = 0, m_Sequence = 0;
};

// The records a colour definition (red, green, blue, alpha) and a matrix read leave in their
// slots.
struct CColorRecord {
    double rgba[4];
};
struct CMatrixRecord {
    NqMATRIX m;
};

// A slot of the import directory table (DE number / 2): the entity type, what it became (an
// entity, a colour of four doubles for 314, a matrix for 124, NULL for a type not converted)
// and its parameter line count.
struct CDirSlot {
    // What the pointer holds.
    enum Kind { NONE, ENTITY, COLOUR, MATRIX };
    int type = 0;
    Kind kind = NONE;
    void *pointer = nullptr;
    int pcount = 0;
    CDirEntry entry;
};

} // namespace nqiges
