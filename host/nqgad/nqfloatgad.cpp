// The host's float gadget (68): a value with an optional slider; reports an NqFLOATGVAL *.
//
// A press on the slider is the start of a drag and is always reported (drag-aware gadgets open
// their undo step on it). A field without a slider reports its press, its taking the keyboard
// focus (ACTIVE) and Enter (ACCEPT, carrying the value typed) only when it was made with
// NqGA_ReportGadgetDown, NqGA_ReportActive and NqGA_ReportAccept. NqWGM_SETFOCUS gives the
// field the keyboard focus and NqWGM_RESTOREFOCUS gives it back (a loss of focus: INACTIVE).
//
// A field made with NqFLGA_Display2Floats shows a second value (NqFLGA_Float2, by address) and
// reports the address of two records: the first as a one-value field reports it, the second
// the other value as shown, or no change (relative 0) while the user drags the first.
#include <vector>

#include "nqgadprivate.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"

using namespace nqgad;

namespace {

// The value widgets' record first: their handler reads it at the start of the instance data.
struct FloatData {
    ValueData value;
    NqOBJ *unit_converter; // not referenced
    NqINT unit_type;       // NqUNIU_
    NqFLOAT min, max;      // what may be typed, where given
    NqUBYTE no_slider, read_only, use_fixed_unit, use_scale_canvas;
    NqINT fixed_unit;
    NqINT num_decimals; // shown, -1: as the unit converter writes them
    NqUBYTE two_values; // made with NqFLGA_Display2Floats
    NqFLOAT value2;     // the second value shown (NqFLGA_Float2, kept by hand: see with_second)
    // What the user does.
    bool focused;         // the field has the keyboard focus
    bool muted;           // a press is passed on without being reported
    NqFLOATGVAL accepted; // what Enter reports: the value shown, as typed
    NqFLOATGVAL pair[2];  // what a two-value field reports
};

const NqTAGNAME attrs[] = {
    value_row("Float", NqFLGA_Float, NqTID_FLOAT),
    NqField("Display2Floats", NqFLGA_Display2Floats, NqTID_BOOLEAN, NqIN(FloatData, two_values)),
    NqField("UnitConverter", NqFLGA_UnitConverter, NqTID_OBJECT, NqIN(FloatData, unit_converter)),
    NqField("UnitType", NqFLGA_UnitType, NqTID_INTEGER, NqIN(FloatData, unit_type)),
    NqField("Min", NqFLGA_Min, NqTID_FLOAT, NqIN(FloatData, min)),
    NqField("Max", NqFLGA_Max, NqTID_FLOAT, NqIN(FloatData, max)),
    NqField("NoSlider", NqFLGA_NoSlider, NqTID_BOOLEAN, NqIN(FloatData, no_slider)),
    NqField("ReadOnly", NqFLGA_ReadOnly, NqTID_BOOLEAN, NqIN(FloatData, read_only)),
    NqField("UseFixedUnit", NqFLGA_UseFixedUnit, NqTID_BOOLEAN, NqIN(FloatData, use_fixed_unit)),
    NqField("FixedUnit", NqFLGA_FixedUnit, NqTID_INTEGER, NqIN(FloatData, fixed_unit)),
    NqField("UseScaleCanvas", NqFLGA_UseScaleCanvas, NqTID_BOOLEAN, NqIN(FloatData, use_scale_canvas)),
    NqField("NumDecimals", NqFLGA_NumDecimals, NqTID_INTEGER, NqIN(FloatData, num_decimals)).range(-1, 9),
    NqTAGNAME{},
};
const FloatData defaults = [] {
    FloatData d = {};
    d.num_decimals = -1;
    return d;
}();
const NqATTRCLASS attr_class = {attrs, &defaults, "FloatGadget", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_FLOATGADGET, VK_FLOAT, NqFLGA_Float, true, &attr_class, NqFLGA_Min, NqFLGA_Max};
NqCLASSREG value_reg;

FloatData *fdata(NqCLASS *cl, NqOBJ *obj) { return (FloatData *)NqCL_IADDR(cl, obj); }

bool attribute_set(NqOBJ *obj, NqINT tag)
{
    void *v = nullptr;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    return NqWordToInt(v) != 0;
}

bool reports_press(NqCLASS *cl, NqOBJ *obj)
{
    return !fdata(cl, obj)->no_slider || attribute_set(obj, NqGA_ReportGadgetDown);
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

// The two records of a two-value field for the first value's record `first`.
NqFLOATGVAL *pair_of(FloatData *d, const NqFLOATGVAL &first)
{
    d->pair[0] = first;
    d->pair[1] = first.relative ? NqFLOATGVAL{0, TRUE} : NqFLOATGVAL{d->value2, FALSE};
    return d->pair;
}

// The value reports of the shared handler (each carries the first value's record).
bool is_value_report(void *p1, void *p2)
{
    const int code = NqWordToInt(p1);
    return NqWordToInt(p2) == NqWGMAPTYPE_VALUE &&
           (code == NqOGM_GADGETDOWN || code == NqOGM_GADGETUP || code == NqOGM_INACTIVE || code == NqVALGAD_DRAG);
}

void *accept(NqOBJ *obj, FloatData *d)
{
    // Text the field refused enters nothing: the old value it still shows is no entry.
    if (!attribute_set(obj, NqGA_ReportAccept) || typed_text_refused(&d->value)) return NqIntToWord(1);
    NqFLOAT shown = 0;
    NqGetAttrs(obj, NqFLGA_Float, &shown, NqTAG_END);
    d->accepted = NqFLOATGVAL{shown, FALSE};
    void *value = d->two_values ? (void *)pair_of(d, d->accepted) : (void *)&d->accepted;
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(NqOGM_ACCEPT), NqIntToWord(NqWGMAPTYPE_EVENT), value);
    return NqIntToWord(1);
}

// The tags of `tags` but the second value, end-marked; the second value into *second.
std::vector<NqTAG> without_second(NqTAG *tags, NqTAG **second)
{
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    *second = nullptr;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (t->ident == NqFLGA_Float2)
            *second = t;
        else
            rest.push_back(*t);
    rest.push_back({NqTAG_END, NULL});
    return rest;
}

// CREATE, SET or GET with the second value: it is kept here, everything else by the table. The
// second value is shown as it is given, one that is not finite too (its owner checks what the
// field reports), which no row of the table (each checked) can keep.
void *with_second(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, NqTAG *tags)
{
    NqTAG *second;
    std::vector<NqTAG> rest = without_second(tags, &second);
    void *answer = rest.size() > 1 || method == NqRM_CREATE
                       ? value_dispatch(value_class, cl, obj, method, p1, p2, rest.data())
                       : NULL;
    NqOBJ *field = method == NqRM_CREATE ? (NqOBJ *)answer : obj;
    if (!field || !second || !second->value) return answer;
    FloatData *d = fdata(cl, field);
    if (method == NqRM_GET)
        *(NqFLOAT *)second->value = d->value2;
    else
        d->value2 = *(const NqFLOAT *)second->value;
    return method == NqRM_CREATE ? answer : (void *)second;
}

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const bool attrs = method == NqRM_CREATE || ((NqOBJ *)cl != obj && (method == NqRM_SET || method == NqRM_GET));
    if (attrs && NqTagFind(NqFLGA_Float2, (NqTAG *)p3)) return with_second(cl, obj, method, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj || method == NqRM_CREATE) {
        if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
        return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
    }
    FloatData *d = fdata(cl, obj);
    switch (method) {
    case NqOGM_GADGETDOWN:
        if (reports_press(cl, obj)) break;
        d->muted = true; // the press still starts the field's own drag state
        value_dispatch(value_class, cl, obj, method, p1, p2, p3);
        d->muted = false;
        return NqIntToWord(1);
    case NqWGM_DOMAP:
        if (d->muted) return NqIntToWord(1);
        if (d->two_values && p3 && is_value_report(p1, p2)) p3 = pair_of(d, *(const NqFLOATGVAL *)p3);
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
