// The animated-object gadget "p3aniobj": the timing of the selected animated objects.
#include "primgad/p3aniobj.h"

#include "nqgad/nqcurvegad.h"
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
    // Edits the selected object's curve in place (the refresh hands it over).
    {NqCLID_CURVEGADGET, -1, -1, -1, 0, 0, -1, NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY, true, NqANIOBJGM_SETCURVE,
     NqAOA_TimeCurve, Write::NONE, 0, 0},
};

constexpr int CURVE_ROW = 7;

constexpr NqINT update_tags[] = {
    NqAOA_TimeBegin, NqAOA_TimeEnd,  NqAOA_TimeBeginAbsolute, NqAOA_TimeEndAbsolute, NqAOA_Frequency,  NqAOA_Phase,
    NqAOA_Weight,    NqAOA_Periodic, NqAOA_EnableCurve,       NqTTM_SETTIMELINE,     NqPRIMM_TRANSFORM};

NqOBJ *curve_of(p3phys::Data *d) { return d->widgets[CURVE_ROW]; }

// A curve gadget made in a window already on screen is put on screen too.
bool realize_curve(const p3phys::Scheme &, NqCLASS *, NqOBJ *, p3phys::Data *d)
{
    NqINT realized = 0;
    if (d->window) NqGetAttrs(d->window, NqWGA_Realized, &realized, NqTAG_END);
    if (realized && curve_of(d)) NqSendMsgA3(curve_of(d), NqWGM_REALIZE, NULL, NULL, NULL);
    return true;
}

// The curve gadget edits the curve of a single selected object, and is disabled unless that
// object uses its curve; with none or several selected it edits nothing.
void refresh_curve(const p3phys::Scheme &, NqOBJ *, p3phys::Data *d, NqOBJ *list)
{
    NqOBJ *curve = curve_of(d);
    if (!curve) return;
    NqLIST *selected = nullptr;
    NqGetAttrs(list, NqSLIA_List, &selected, NqTAG_END);
    int count = 0;
    NqOBJ *shown = nullptr;
    NqINT enabled = 0;
    for (NqNODE *n = selected ? selected->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        NqOBJ *c = nullptr;
        NqINT e = 0;
        NqGetAttrs(o, NqAOA_TimeCurve, &c, NqAOA_EnableCurve, &e, NqTAG_END);
        if (count++ == 0) {
            shown = c;
            enabled = e;
        }
    }
    if (count != 1) shown = nullptr;
    NqSetAttrs(curve, NqWGA_Model, shown, NqGA_Disabled, NqIntToWord(!shown || !enabled), NqTAG_END);
}

// The curve gadget lets go of the curve it edits.
void release_curve(const p3phys::Scheme &, NqOBJ *, p3phys::Data *d)
{
    if (curve_of(d)) NqSetAttrs(curve_of(d), NqWGA_Model, NULL, NqTAG_END);
}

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
    {realize_curve, refresh_curve, release_curve, nullptr},
    &aniobj_reg,
};

// The curve was edited in place: a change while the user holds the curve (event 0) or the end of
// an edit (the release the curve gadget reports) tells the layer's dependents.
void *curve_changed(NqCLASS *cl, NqOBJ *obj, void *p1)
{
    p3phys::Data *d = p3phys::data(cl, obj);
    NqINT event = NqWordToInt(p1);
    if ((event == NqVALGAD_DRAG || event == NqOGM_GADGETUP) && d->model) {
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
