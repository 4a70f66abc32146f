// The animated-object gadget "p3aniobj": the timing of the selected animated objects.
#include "primgad/p3aniobj.h"

#include "nqobj/nqaniobj.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmodel.h"
#include "p3physscheme.h"
#include "primgad/p3level.h"
#include "primgad/p3morph.h"

namespace {

constexpr int ENTRIES = 18;

NqLOCALE locale[ENTRIES] = {
    {(char *)"TimeBegin", (char *)"Start", 0},
    {(char *)"TimeBeginTip", (char *)"Defines when the object starts to act", 0},
    {(char *)"TimeEnd", (char *)"End", 0},
    {(char *)"TimeEndTip", (char *)"Defines when the object stops", 0},
    {(char *)"TimeFrequency", (char *)"Frequency", 0},
    {(char *)"TimeFrequencyTip", (char *)"Defines speed of object", 0},
    {(char *)"TimePhase", (char *)"Frequency", 0},
    {(char *)"TimePhaseTip", (char *)"Defines time difference", 0},
    {(char *)"Timing", (char *)"Timing", 0},
    {(char *)"Begin", (char *)"Begin", 0},
    {(char *)"End", (char *)"End", 0},
    {(char *)"Frequency", (char *)"Frequency", 0},
    {(char *)"Phase", (char *)"Phase", 0},
    {(char *)"Weight", (char *)"Weight", 0},
    {(char *)"Periodic", (char *)"Periodic", 0},
    {(char *)"PeriodicTip", (char *)"Periodic time evaluation, for creating motion cycles", 0},
    {(char *)"EnableCurve", (char *)"Enable Curve", 0},
    {(char *)"EnableCurveTip", (char *)"Enable control curve", 0},
};

NqCLASSREG aniobj_reg;

using p3phys::Row;
using p3phys::Write;

constexpr NqINT UNIU_TIME = 3, UNIU_ABSOLUTE = 4;

// Creation and packing order, all in the "Timing" frame.
constexpr Row rows[] = {
    {NqCLID_TIMEGADGET, 9, -1, UNIU_TIME, NqTIMEGA_UnitConverter, NqTIMEGA_Animator, -1, NqPAPF_FILLX, true,
     NqANIOBJGM_AOTIMEBEGIN, NqAOA_TimeBeginAbsolute, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_TIMEGADGET, 10, -1, UNIU_TIME, NqTIMEGA_UnitConverter, NqTIMEGA_Animator, -1, NqPAPF_FILLX, true,
     NqANIOBJGM_AOTIMEEND, NqAOA_TimeEndAbsolute, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_FLOATGADGET, 11, -1, UNIU_ABSOLUTE, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, true, NqANIOBJGM_AOFREQUENCY,
     NqAOA_Frequency, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_FLOATGADGET, 12, -1, UNIU_ABSOLUTE, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, true, NqANIOBJGM_AOPHASE,
     NqAOA_Phase, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_FLOATGADGET, 13, -1, UNIU_ABSOLUTE, NqFLGA_UnitConverter, 0, -1, NqPAPF_FILLX, true, NqANIOBJGM_AOWEIGHT,
     NqAOA_Weight, Write::FLOAT_BRACKET, 0, 0},
    {NqCLID_CHECKBOX, 14, 15, -1, 0, 0, -1, 0, true, NqANIOBJGM_AOPERIODIC, NqAOA_Periodic, Write::INT, 0, 0},
    {NqCLID_CHECKBOX, 16, 17, -1, 0, 0, -1, 0, true, NqANIOBJGM_SETENABLECURVE, NqAOA_EnableCurve,
     Write::INT_ON_RELEASE, 0, 0},
};

constexpr NqINT update_tags[] = {
    NqAOA_TimeBegin, NqAOA_TimeEnd,  NqAOA_TimeBeginAbsolute, NqAOA_TimeEndAbsolute, NqAOA_Frequency,  NqAOA_Phase,
    NqAOA_Weight,    NqAOA_Periodic, NqAOA_EnableCurve,       NqTTM_SETTIMELINE,     NqPRIMM_TRANSFORM};

const p3phys::Scheme scheme = {
    NqCLID_LEVELGADGET,
    NqCLID_ANIMOBJECTGADGET,
    "p3aniobj",
    p3::LIBRARY,
    locale,
    ENTRIES,
    (int)sizeof(p3phys::Data),
    -1,
    "models/AnimationObject",
    rows,
    (int)(sizeof(rows) / sizeof(rows[0])),
    {8, false, 0, false, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, true, 0},
    update_tags,
    (int)(sizeof(update_tags) / sizeof(update_tags[0])),
    false,
    nullptr,
    0,
    nullptr,
    0,
    false,
    nullptr,
    0,
    {},
    &aniobj_reg,
};

// The curve was edited in place: with event 0 the layer's dependents learn of it.
void *curve_changed(NqCLASS *cl, NqOBJ *obj, void *p1)
{
    p3phys::Data *d = p3phys::data(cl, obj);
    if (NqWordToInt(p1) == 0 && d->model) {
        NqTAG changed[] = {{NqAOA_TimeCurve, nullptr}, {NqTAG_END, nullptr}};
        NqSendMsgA3(d->model, NqMM_CHANGED, NULL, NULL, changed);
    }
    return NqIntToWord(1);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqANIOBJGM_SETCURVE: return curve_changed(cl, obj, p1);
    case NqANIOBJGM_SETENABLECURVE: p3phys::dispatch(scheme, cl, obj, method, p1, p2, p3); return NqIntToWord(1);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (NqOBJ *frame = p3phys::data(cl, obj)->frame) NqSendMsgA3(frame, NqWGM_REALIZE, p1, p2, p3);
        return NqIntToWord(1);
    default: return p3phys::dispatch(scheme, cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterAnimObjectGadgetClass(NqAPP *app)
{
    if (aniobj_reg.cl) return 1;
    if (!NqRegisterWindowClass(app) || !NqRegisterLevelGadgetClass(app)) return 0;
    return p3phys::register_class(scheme, app, dispatch, NqCLID_ANIOBJ, NqPRPGADT_SPECIFIC, nullptr);
}
