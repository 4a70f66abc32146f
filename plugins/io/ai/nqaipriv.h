// What the sources of the Illustrator plug-in share: the configuration, the converter with its
// line reader and operand stack, and the path and level objects that become host objects.
#pragma once

#include <string>
#include <vector>

#include "core/nqvector.h"
#include "oops/nqoops.h"
#include "plugins/io/ai/nqaiimport.h"

// The IGES plug-in's line-file wrapper, compiled into this plug-in under its own name.
#define nqiges nqaifile
#define CFile CAIFile
#include "nqigessupport.h"
#undef CFile
#undef nqiges

namespace nqai {

// The configuration record with its registry form.
struct CAIConfiguration : NqAICONFIG {
    CAIConfiguration();
    void ReadRegistry();
    void WriteRegistry() const;
};

// The record and its class attributes.
extern CAIConfiguration *g_Config;
extern NqAPP *g_App;
void CreateConfig();
void DeleteConfig();

// The lines of the file: at most 255 characters each, a longer line goes on in the next read;
// a NUL, LF or CR ends a line. The error flag is set when the file ends before a line begins.
class CAILines : public nqaifile::CAIFile {
  public:
    static const int C_MaxRead = 256;
    explicit CAILines(NqOBJ *file) : CAIFile(file) {}
    CAILines &operator>>(char *buffer);
    bool IsError() const { return m_Error; }

  private:
    bool m_Error = false;
};

struct CAIObject;

// The words not yet taken by an operator; each is released when it is taken.
class CWordStack {
  public:
    void Push(const char *word, size_t length) { m_Words.emplace_back(word, length); }
    bool Empty() const { return m_Words.empty(); }
    // The top word, or false when the stack is empty.
    bool Pop(std::string *word);
    // The top word converted as an operand (0 when the stack is empty).
    double PopFloat();

  private:
    std::vector<std::string> m_Words;
};

// The base of converters: the progress indicator and the import in one undo step.
class CAIConvert {
  public:
    static CAIConfiguration *c_Config;
    virtual ~CAIConvert() {}
    // 0 when the file was read and its objects made, else the code of the step that failed
    // (its dialog shown).
    virtual int Import(NqOBJ *file, NqOBJ *layer) = 0;
    int BeginRead(NqTAG *tags);
    // 1 when the import made its objects, 0 when it failed.
    int ReadObjects(NqOBJ *file, NqOBJ *layer, int replace);
    int EndRead();

  protected:
    NqOBJ *m_Progress = nullptr;
};

struct CAIColor;
struct CLevel;
struct CPath;

class CAIConvertAI : public CAIConvert {
  public:
    static const char *const AllErrors[];
    static const char *const ErrorHeader;
    enum {
        OK = 0,
        READ_FAILED = 4,
        NESTED_TOO_DEEP = 8,
    };
    CAIConvertAI();
    ~CAIConvertAI() override;
    int Import(NqOBJ *file, NqOBJ *layer) override;

    int ReadStart(CAILines &file);
    int ReadObjects(CAILines &file);
    int CheckWord(const char *word, size_t length);
    int CreateObjects(NqOBJ *layer);
    void CenterModel();
    void ShowError(int code);
    static void DisplayErrorDialog(const char *text);

  private:
    void ClosePath();
    CWordStack m_Stack;
    CLevel *m_Root;
    CAIColor *m_Color;
    std::vector<CLevel *> m_Levels;
    CLevel *m_Current;
    CPath *m_Path = nullptr;
};

// ---- the objects of the file ----

struct CAIObject {
    double red = 1, green = 1, blue = 1, alpha = 1;
    NqOBJ *host = nullptr;

    CAIObject();
    virtual ~CAIObject() {}
    // Makes the host object: 0, or 7 for a path without points.
    virtual int Create() { return 0; }
    // Interprets one word: true when it ends the object.
    virtual bool HandleWord(const char *, CWordStack &) { return false; }
    void CopyColor(const CAIObject &other)
    {
        red = other.red, green = other.green, blue = other.blue, alpha = other.alpha;
    }
    void CenterHandle();
    static double ToFloat(std::string word);

    static NqVECTOR c_Min, c_Max;
    static bool c_MinMaxInitialized;
};

struct CAIColor : CAIObject {
    bool HandleWord(const char *word, CWordStack &stack) override;
};

struct CLevel : CAIObject {
    std::vector<CAIObject *> children;
    ~CLevel() override;
    static bool CheckWord(const char *word);
    bool HandleWord(const char *word, CWordStack &) override;
    void AddObject(CAIObject *object) { children.push_back(object); }
    int Create() override;
    void CenterHandle();
};

struct CPath : CAIObject {
    struct Point {
        double x, y;
    };
    std::vector<Point> points;
    bool HandleWord(const char *word, CWordStack &stack) override;
    int Create() override;

  protected:
    Point Current() const { return points.empty() ? Point{0, 0} : points.back(); }
};

struct CPathPoly : CPath {
    bool HandleWord(const char *word, CWordStack &stack) override;
    int Create() override;

  protected:
    // The samples of the cubic from P0 (not itself) to P3; `twice` repeats each but the last.
    void EvaluateBezier(Point p0, Point p1, Point p2, Point p3, bool twice);
};

struct CPathParticle : CPathPoly {
    NqINT moved = 0;
    bool HandleWord(const char *word, CWordStack &stack) override;
    int Create() override;
};

// The samples of one Bezier segment the configuration asks for: at least 1, at most
// NqAI_MAXSAMPLES, 1 for NaN and without a configuration.
int SampleCount(const CAIConfiguration *config);
// A file point in the plane and scale of the configuration.
NqVECTOR MapPoint(const CAIConfiguration *config, double x, double y);

} // namespace nqai
