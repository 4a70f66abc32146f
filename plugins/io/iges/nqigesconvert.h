// The converter a format object owns: the driver's steps (the base answers each as done) and
// the IGES file layout: the Start, Global and Terminate writers, the section readers with their
// checks, the parameter parsers and the error texts and requester.
#pragma once

#include <vector>

#include "nqigesconfig.h"
#include "nqigessupport.h"
#include "oops/nqoops.h"

namespace nqiges {

struct IgesData;
class CLevel;
class CEntity;

// The steps of one save or one load; every step answers 1 (done) unless a converter has work
// for it.
class CConvert {
  public:
    CConvert() {}
    CConvert(const CConvert &) = delete;
    CConvert &operator=(const CConvert &) = delete;
    virtual ~CConvert();

    virtual int WriteObjects(NqOBJ *format) { return format != nullptr; }
    virtual int ReadObjects(int replace) { return replace >= 0; }
    virtual int WriteObjectsBeginLevel(NqOBJ *) { return 1; }
    virtual int WriteObjectsEndLevel(NqOBJ *) { return 1; }
    virtual int BeginRead(NqOBJ *) { return 1; }
    virtual int EndRead(NqOBJ *) { return 1; }
    virtual int BeginWrite(NqOBJ *) { return 1; }
    virtual int EndWrite(NqOBJ *) { return 1; }

    // The format object's instance record (its file, name and layers).
    void SetInstance(IgesData *data) { m_Data = data; }

    // The option store the converters read (NULL: every option at its built-in value).
    static CConfiguration *c_Config;

  protected:
    CLevel *m_Root = nullptr, *m_Current = nullptr;
    int m_ObjectCount = 0;
    NqOBJ *m_Progress = nullptr;
    IgesData *m_Data = nullptr;
};

// Error codes (the index into AllErrors).
enum {
    IGES_NOERROR = 0,
    IGES_REGISTER = 1,
    IGES_CREATECLASS = 2,
    IGES_CREATEFILE = 3,
    IGES_WRITE = 4,
    IGES_READ = 5,
    IGES_NOWINDOW = 6,
    IGES_SEQUENCE = 7,
    IGES_LINELENGTH = 8,
    IGES_GLOBAL = 9,
    IGES_HOLLERITH = 10,
    IGES_TERMINATE = 11,
    IGES_MEMORY = 12,
    IGES_CONVERSION = 13,
    IGES_PARAMETERS = 14,
    IGES_PREPARED = 15,
    IGES_CREATED = 16,
    IGES_ERRORCOUNT = 17
};

class CConvertIGES : public CConvert {
  public:
    CConvertIGES();
    ~CConvertIGES() override;

    // The save: the entities collected level by level, the file written at the end.
    int BeginWrite(NqOBJ *format) override;
    int WriteObjects(NqOBJ *object) override;
    int WriteObjectsBeginLevel(NqOBJ *object) override;
    int WriteObjectsEndLevel(NqOBJ *object) override;
    int EndWrite(NqOBJ *format) override;
    // The load: the whole file read into the scene under the layer's lock and one undo step.
    int BeginRead(NqOBJ *format) override;
    int ReadObjects(int replace) override;
    int EndRead(NqOBJ *format) override;
    void SetProgress(NqOBJ *indicator) { m_Progress = indicator; }

    // The whole write into `file` named `fileName` for the scene of `primLayer`; the stored code.
    int Export(NqOBJ *file, const char *fileName, NqOBJ *primLayer);
    void CreateParameters(CLevel *level);
    int WriteDirectory(CFile &file, CLevel *level);
    int WriteLevelDirectory(CFile &file, CLevel *level);
    // The entries of an entity of several records (and of their group, with the hierarchy on).
    void WriteRecordDirectory(CFile &file, CEntity *entity, CLevel *level, int colour, int matrix);
    int WriteColor(CFile &file, int sequence, CEntity *entity, int de);
    int WriteMatrix(CFile &file, int sequence, CEntity *entity, int de);
    int WriteParameters(CFile &file, CLevel *level, int sequence);
    int WriteLevelParameters(CFile &file, CLevel *level, int sequence);
    CLevel *GetRoot() const { return m_Root; }

    // The whole read of `file` into the scene of `primLayer`; the stored code. `show` shows the
    // result requester (where the options ask for it).
    int Import(NqOBJ *file, NqOBJ *primLayer);
    int PrepareObjects();
    int CreateObjects();
    void SetEntityColor(const CMyString &text, int de);
    void SetEntityMatrix(const CMyString &text, int de);
    // The text of the import's result.
    void ResultText(char *text, size_t size) const;

    // The import's counters: by type, successes, failures and unknown entities.
    static void AddSuccess(int type, int n);
    static void AddUnsuccess(int n);
    static void AddUnknown(int n);
    static int GetSuccess(int type);
    static int C_Successful, C_Unsuccessful, C_Unknown;

    // Writers: the number of lines written; the stored code becomes 4 when the file failed.
    int WriteStart(CFile &file, const char *fileName);
    int WriteGlobal(CFile &file, const char *fileName, double maxCoordinate);
    int WriteTerminate(CFile &file);
    // One line: the data padded to 72 columns, the section letter, the sequence number and the
    // line terminator.
    static void WriteLine(CFile &file, const char *data, char section, int sequence);
    // The P lines of one folded record (`size` characters, 64 a line) of the entity `de`, numbered from
    // `sequence`; the sequence number after them.
    static int WriteParameters(CFile &file, const char *folded, size_t size, int de, int sequence);
    // `value` right-aligned in `width` columns, filled with `fill` (' ' as "%8i", '0' as
    // "%07d"); the position after it.
    static char *PutNumber(char *at, int width, int value, char fill);
    // The line terminator and the end of the text after it.
    static void PutTerminator(char *at);

    // Readers: the section's line count; a failed check stores its code and returns at once.
    int ReadStart(CFile &file);
    int ReadGlobal(CFile &file);
    int ReadDirectory(CFile &file);
    int ReadParameters(CFile &file);
    int ReadTerminate();
    // The five readers in file order: the stored code afterwards (5 when the file ended or
    // failed inside a section).
    int ReadSections(CFile &file);

    // Parsers of parameter texts: the position of the next parameter, or -1 at the record's
    // end; at -1 nothing is read and the output is kept.
    static int ParseInteger(int &out, const char *text, int pos, char pdelim, char rdelim);
    static int ParseReal(double &out, char *text, int pos, char pdelim, char rdelim);
    static int ParseHString(CMyString &out, const char *text, int pos, char pdelim, char rdelim, int &error);
    // The Hollerith form of a text and the parameter delimiter (valid until the next call).
    static const char *Str2H(const char *text);
    // The text folded into pieces of exactly `width` columns, cut between parameters only.
    static CMyString FixString(const char *text, int width, char delimiter);

    // The error requester with the message of `code` (-1: the stored code), and the same with
    // the line the reader stopped at.
    void ShowError(int code = -1) const;
    void ShowReadError(int code = -1) const;
    static void DisplayErrorDialog(const char *text);
    // The texts ShowError and ShowReadError show.
    void ErrorText(int code, char *text, size_t size) const;
    void ReadErrorText(int code, char *text, size_t size) const;

    int GetError() const { return m_Error; }
    void SetError(int code) { m_Error = code; }
    int GetLineCount() const { return m_LineCount; }
    double GetFileScale() const { return m_FileScale; }
    const CMyString &GetGlobalText() const { return m_Global; }
    // The counts of the last sections read, or those the export stored for the Terminate line.
    int m_SCount = 0, m_GCount = 0, m_DCount = 0, m_PCount = 0;
    // The directory table of an import: slot DE / 2.
    CDirectAccess m_Directory;

    // The line terminator of the file being written (CR LF, LF or CR by the option).
    static const char *ret;
    static void SetTerminator(int terminator);
    static char ParamDelimiter, RecordDelimiter;
    static const char *const ErrorHeader;
    static const char *const AllErrors[IGES_ERRORCOUNT];

  protected:
    // An entity's parameter text, joined from its P lines: a matrix, a colour or an entity's.
    virtual void TakeParameters(CDirSlot &slot, const CMyString &text);
    // The entry read: its entity made (false: not converted, the entry gets no slot).
    bool MakeEntity(CDirSlot &slot);
    void Progress(double share) const;

  private:
    bool NextLine(CFile &file);
    bool CheckLine(int sequence);
    void ClearDirectory();
    void ExportEntities(CFile &file, const char *fileName);

    int m_Error = IGES_NOERROR;
    int m_LineCount = 0;
    // The export's running numbers: the last DE written, the next P line, the entities handled,
    // and the entities whose object opened each open level (NULL: it made none).
    int m_DECounter = 0, m_PDCounter = 1, m_Handled = 0;
    std::vector<CEntity *> m_Opened;
    double m_FileScale = 1.0;
    char m_Line[CFile::C_MaxRead];
    CMyString m_Global;
};

} // namespace nqiges
