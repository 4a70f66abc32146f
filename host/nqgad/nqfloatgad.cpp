// The host's float gadget (68): a value with an optional slider; reports an NqFLOATGVAL *.
//
// A press on the slider is the start of a drag and is always reported (drag-aware gadgets open
// their undo step on it). A field without a slider reports its press, its taking the keyboard
// focus (ACTIVE) and Enter (ACCEPT, carrying the value typed) only when it was made with
// NqGA_ReportGadgetDown, NqGA_ReportActive and NqGA_ReportAccept. NqWGM_SETFOCUS gives the
// field the keyboard focus and NqWGM_RESTOREFOCUS gives it back (a loss of focus: INACTIVE).
#include "nqgadprivate.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"

using namespace nqgad;

namespace {
const ValueClass value_class = {NqCLID_FLOATGADGET, VK_FLOAT, NqFLGA_Float, true};
NqCLASSREG value_reg;

// The value widgets' record first: their handler reads it at the start of the instance data.
struct FloatData {
    ValueData value;
    bool focused;         // the field has the keyboard focus
    bool muted;           // a press is passed on without being reported
    NqFLOATGVAL accepted; // what Enter reports: the value shown, as typed
};

FloatData *fdata(NqCLASS *cl, NqOBJ *obj) { return (FloatData *)NqCL_IADDR(cl, obj); }

bool attribute_set(NqOBJ *obj, NqINT tag)
{
    void *v = nullptr;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return NqWordToInt(v) != 0;
}

bool reports_press(NqOBJ *obj)
{
    return !attribute_set(obj, NqFLGA_NoSlider) || attribute_set(obj, NqGA_ReportGadgetDown);
}

// A toolkit event sent to the field itself, as the toolkit sends it.
void *send_event(NqOBJ *obj, int event)
{
    NqWINDOWEVENT ev = {};
    ev.type = event;
    ev.object = obj;
    ev.u.gadget.gadget = obj;
    return NqSendMsgA3(obj, event, NULL, NULL, &ev);
}

void *accept(NqOBJ *obj, FloatData *d)
{
    if (!attribute_set(obj, NqGA_ReportAccept)) return NqIntToWord(1);
    NqFLOAT shown = 0;
    NqGetAttrs(obj, NqFLGA_Float, &shown, NqTAG_END);
    d->accepted = NqFLOATGVAL{shown, FALSE};
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(NqOGM_ACCEPT), NqIntToWord(NqWGMAPTYPE_EVENT), &d->accepted);
    return NqIntToWord(1);
}

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&value_reg);
        return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
    }
    FloatData *d = fdata(cl, obj);
    switch (method) {
    case NqOGM_GADGETDOWN:
        if (reports_press(obj)) break;
        d->muted = true; // the press still starts the field's own drag state
        value_dispatch(value_class, cl, obj, method, p1, p2, p3);
        d->muted = false;
        return NqIntToWord(1);
    case NqWGM_DOMAP:
        if (d->muted) return NqIntToWord(1);
        break;
    case NqOGM_ACTIVE: d->focused = true; break;
    case NqOGM_INACTIVE: d->focused = false; break;
    case NqOGM_ACCEPT: return accept(obj, d);
    case NqWGM_SETFOCUS:
        if (!d->focused) send_event(obj, NqOGM_ACTIVE);
        return NqIntToWord(1);
    case NqWGM_RESTOREFOCUS:
        if (d->focused) send_event(obj, NqOGM_INACTIVE);
        return NqIntToWord(1);
    default: break;
    }
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterFloatGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_FLOATGADGET,
                                   dispatch,
                                   (int)sizeof(FloatData),
                                   "nqfloatgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
