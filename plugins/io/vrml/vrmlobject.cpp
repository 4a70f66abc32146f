// The base of the VRML converter objects, the error texts, and the progress reporter.
#include "plugins/io/vrml/vrmlobject.h"

#include "nqcode/nqprogress.h"
#include "nqobj/nqlevel.h"
#include "oops/nqtags.h"

// Keeps a count of live objects and turns a converter's steps into progress messages for one
// target object. SetRange gives the reporter a slice of the whole run and cuts it into steps,
// SetSubRange cuts a step finer, and Advance and SubAdvance compute a value from the counters for
// Report to send. With a null target nothing is sent.
int CObject::c_InstanceCount = 0;
CProgressBar *CObject::c_ProgressBar = nullptr;

CObject::CObject() { c_InstanceCount++; }
CObject::~CObject() { c_InstanceCount--; }

const char *const CError::c_AllErrors[9] = {
    "No Errors!",
    "Unable to register the class!",
    "Unable to create the class!",
    "Unable to create file!",
    "Reading from the file failed!",
    "The load window is missing!",
    "Out of memory!",
    "Defective VRML format!",
    "Unable to write VRML file!",
};

CProgressBar::CProgressBar(NqOBJ *target, bool primitiveMode) : m_Target(target), m_PrimitiveMode(primitiveMode) {}

void CProgressBar::Begin()
{
    if (!m_Target) return;
    NqSendMsgA3(m_Target, m_PrimitiveMode ? NqPRIMM_PROGRESSBEGIN : NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(100));
}

void CProgressBar::End()
{
    if (!m_Target) return;
    NqSendMsgA3(m_Target, m_PrimitiveMode ? NqPRIMM_PROGRESSEND : NqPROGREM_END, NULL, NULL, NULL);
}

void CProgressBar::SetRange(double start, double range, int steps)
{
    m_Start = start;
    m_Range = range;
    m_Steps = steps;
    m_Step = 0;
}

void CProgressBar::SetSubRange(int count)
{
    m_SubSteps = count;
    m_SubStep = 0;
}

void CProgressBar::Advance()
{
    // Stops at the last step; with zero steps it also returns before the division below.
    if (m_Step >= m_Steps) return;
    m_Step++;
    Report(m_Start + m_Range / m_Steps * m_Step);
}

void CProgressBar::SubAdvance()
{
    if (m_Step >= m_Steps) return;
    m_SubStep++;
    const double step = m_Range / m_Steps;
    // With start 0, range 1, five steps, two done, and one of four sub-steps: 0.4 + 0.05 = 0.45.
    Report(m_Start + step * m_Step + (m_SubSteps > 0 ? step / m_SubSteps * m_SubStep : 0.0));
}

void CProgressBar::SetInfoString(const char *text)
{
    if (m_Target && !m_PrimitiveMode) NqSetAttrs(m_Target, NqPROGREA_InfoString, text, NqTAG_END);
}

void CProgressBar::Report(double value)
{
    if (!m_Target) return;
    // Primitive mode takes whole percents, so 0.5 goes out as 50.
    if (m_PrimitiveMode)
        NqSendMsgA3(m_Target, NqPRIMM_PROGRESSTO, NULL, NULL, NqIntToWord((NqINT)(value * 100)));
    else
        NqSendMsgA3(m_Target, NqPROGREM_PROGRESSTORELATIVE, NULL, NULL, &value);
}
