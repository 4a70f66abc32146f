// The base of every VRML converter object, the plug-in's error record and its progress reporter.
#pragma once

#include "oops/nqoops.h"

namespace vrml97 {
class Node;
}

class CProgressBar;

class CObject {
  public:
    CObject();
    virtual ~CObject();
    CObject(const CObject &) = delete;
    CObject &operator=(const CObject &) = delete;

    static bool IsZero(double x) { return x > -1e-5 && x < 1e-5; }

    NqOBJ *m_Object = nullptr;          // the host object
    vrml97::Node *m_Node = nullptr;     // the VRML node
    static int c_InstanceCount;         // live converter objects
    static CProgressBar *c_ProgressBar; // the bar of the running import or export
};

struct CError {
    int code = 0;
    int line = 0;
    const char *file = "";
    static const char *const c_AllErrors[9];
    // The table text of the code ("" outside the table).
    const char *Text() const { return code >= 0 && code < 9 ? c_AllErrors[code] : ""; }
};

// Progress of an import, an export or a reduction, reported to a progress object (or, in
// primitive mode, to a primitive) as a fraction of the whole.
class CProgressBar {
  public:
    CProgressBar(NqOBJ *target, bool primitiveMode);
    void Begin();
    void End();
    void SetRange(double start, double range, int steps);
    void SetSubRange(int count);
    void Advance();
    void SubAdvance();
    void SetInfoString(const char *text);

  private:
    void Report(double value);
    NqOBJ *m_Target;
    bool m_PrimitiveMode;
    int m_Step = 0, m_Steps = 0;
    int m_SubStep = 0, m_SubSteps = 0;
    double m_Start = 0, m_Range = 0;
};
