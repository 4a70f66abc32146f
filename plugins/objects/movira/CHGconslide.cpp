// "CHGconslide": the slider control. Moving it writes its value into the script variable,
// calls the callback with it and, while the animation is stopped, rebuilds the mechanism.
#include <string.h>

#include "CHGconparts.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/movira/CHGcontrols.h"
#include "plugins/objects/movira/CHRutils.h"

namespace {

// Keeps a number in step between a slider widget and a script variable. A move of the widget
// enters through write, which stores the number, passes it to the scripts and reports the change;
// read goes the other way and takes the variable's value into the widget. The settings window
// feeds edited, which turns typed values into attribute requests, and refresh copies the resulting
// state back to the widget, the window and the frame's title. The shared dispatcher reaches these
// functions through slide_kind, and SlideData is the state they all work on.
struct SlideData {
    chgcon::Control control;
    NqFLOAT value, max, min;
};
// control_of casts the instance data straight to Control, so another member in front would make
// the shared code read the wrong bytes.
CHGCON_CONTROL_FIRST(SlideData);

NqCLASSREG slide_reg;

SlideData *data_of(NqCLASS *cl, NqOBJ *obj) { return (SlideData *)NqCL_IADDR(cl, obj); }

// These indexes must match the rows of fields below, because the settings functions use them to
// pick a widget. F_MIN is 3, the fourth row, which is marked as a float field as settings_float
// expects.
enum { F_ID, F_LABEL, F_VARIABLE, F_MIN, F_MAX, F_CALLBACK };
const chgcon::Field fields[] = {
    {"Identifier:", "", "If you want to access to this control via Javascript, you will use this identifier", false},
    {"Label:", "Movira variable", "Label of this slider, as shown in GUI (ex: 'Hey, move me!')", false},
    {"Variable name:", "my_var", "Name of a Javascript MOVIRA variable (ex: 'my_foo_value') to set with this slider.",
     false},
    {"Min", "", "Minimum value of variable (when the slider is completely on the left)", true},
    {"Max", "", "Maximum value of variable (when the slider is completely on the right)", true},
    {"Callback:", "", "Name of a Javascript function to execute all times the user changes this slider.", false},
};

NqOBJ *make_slider(NqOBJ *frame)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, frame, NqGA_Text, " ", NqGA_ToolTip,
                                   "Move this slider to control MOVIRA variable (also in realtime)", NqFLGA_NoSlider,
                                   NqIntToWord(0), NqTAG_END);
}

void show_value(SlideData *d)
{
    if (NqOBJ *slider = d->control.w.widget) NqSetAttrs(slider, NqFLGA_Float, &d->value, NqTAG_END);
}

void refresh(NqCLASS *cl, NqOBJ *obj)
{
    SlideData *d = data_of(cl, obj);
    // A control made without a window has no slider. The settings calls below do nothing by
    // themselves when no window is open.
    if (NqOBJ *slider = d->control.w.widget)
        NqSetAttrs(slider, NqFLGA_Max, &d->max, NqFLGA_Min, &d->min, NqFLGA_Float, &d->value, NqTAG_END);
    chgcon::Settings *s = &d->control.settings;
    chgcon::show_names(obj, s, F_VARIABLE, F_LABEL, F_CALLBACK, F_ID);
    chgcon::show_float(s, F_MAX, d->max);
    chgcon::show_float(s, F_MIN, d->min);
    chgcon::show_label(&d->control.parts, chgcon::names_of(obj).label);
}

// The slider moved (from: the slider, whose value is taken; NULL when a new variable is written
// back with the value kept): under the current layer's lock the value goes to the variable and
// the callback.
void *write(NqCLASS *cl, NqOBJ *obj, NqOBJ *from, int event, void *value)
{
    // Only a message from the widget is filtered here; the write-back of a new variable comes with
    // from NULL and passes.
    if (from && !NqWriteGuardCarriesChange(NqWGK_FLOAT, event, value)) return NULL;
    NqOBJ *layer = ChCurrentPrimLayer();
    if (!layer) return NULL;
    SlideData *d = data_of(cl, obj);
    // With from NULL the stored value is kept, so a newly named variable receives the number the
    // control already has.
    if (NqOBJ *slider = from ? d->control.w.widget : NULL) NqGetAttrs(slider, NqFLGA_Float, &d->value, NqTAG_END);
    NqHeld held(obj);
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // The number must be in __ch_contr before after_change, whose scripts read it from there. For
    // a callback named onMove the second script is "onMove(__ch_contr);".
    chgcon::set_contr(d->value);
    const chgcon::Names n = chgcon::names_of(obj);
    chgcon::after_change(n.variable, n.callback, "%s(__ch_contr);");
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    // The scripts may delete this control, so it is tested before d is used again. The layer is
    // released first, so this early return does not leave it locked.
    if (held.deleted()) return NULL;
    return chgcon::report(obj, CHGCONSLIDEM_CHANGED, &d->value);
}

void read(NqCLASS *cl, NqOBJ *obj)
{
    SlideData *d = data_of(cl, obj);
    double v = 0;
    // Reads into a local, so a variable that is missing or not a usable number leaves the stored
    // value and the slider as they were.
    if (!chgcon::read_number(chgcon::names_of(obj).variable, &v) || !NqValueOk(v)) return;
    d->value = v;
    show_value(d);
}

void edited(NqCLASS *cl, NqOBJ *obj)
{
    SlideData *d = data_of(cl, obj);
    chgcon::Settings *s = &d->control.settings;
    // Without a window each limit falls back to its current value, and nothing is set. With a
    // range of 0 to 1 and 10 typed as Max, both limits go out together as 0 and 10.
    const double min = chgcon::settings_float(s, F_MIN, d->min), max = chgcon::settings_float(s, F_MAX, d->max);
    if (min != d->min || max != d->max) NqSetAttrs(obj, CHGCONSLIDEA_Min, &min, CHGCONSLIDEA_Max, &max, NqTAG_END);
    chgcon::apply_names(obj, s, F_VARIABLE, F_LABEL, F_CALLBACK, F_ID);
}

const NqTAGNAME slide_attrs[] = {
    NqField("Value", CHGCONSLIDEA_Value, NqTID_FLOAT, NqIN(SlideData, value)),
    NqField("Max", CHGCONSLIDEA_Max, NqTID_FLOAT, NqIN(SlideData, max)),
    NqField("Min", CHGCONSLIDEA_Min, NqTID_FLOAT, NqIN(SlideData, min)),
    CHG_LAYOUT_ROWS,
    CHG_CREATION_TEXT_ROW,
    NqTAGNAME{},
};

SlideData make_defaults()
{
    SlideData d = chg::shown_defaults<SlideData>();
    d.max = 1;
    return d;
}
const SlideData slide_defaults = make_defaults();

// A new control reads its variable; every change is shown.
void slide_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    // Taking the variable's value first means that a new control shows what the script already
    // holds and does not write over it.
    if (why == NqACH_CREATE) {
        NqHeld held(obj);
        read(cl, obj);
        if (held.deleted()) return;
    }
    chg::show_change(cl, obj, taken, refresh);
}

// Declared ahead because the two tables need each other: slide_class uses init_of<slide_kind>, and
// slide_kind holds the address of slide_class.
extern const chgcon::Kind slide_kind;
const NqATTRCLASS slide_class = {slide_attrs,   &slide_defaults, "CHGconslide", chgcon::init_of<slide_kind>,
                                 slide_changed, nullptr};
const chgcon::Kind slide_kind = {
    {&slide_class, "CHGconslide", &slide_reg, chgcon::forget, refresh, chgcon::destroy_of<slide_kind>},
    chgcon::ICON_SLIDE,
    make_slider,
    CHGCONSLIDEM_EDITSETTINGS,
    CHGCONSLIDEM_SETTINGSEDITED,
    fields,
    6,
    false,
    write,
    read,
    edited,
};

} // namespace

int ChrRegisterConSlideGadgetClass(NqAPP *app)
{
    // The base must be registered before this class can be derived from it; when that fails
    // nothing further is registered.
    if (!ChrRegisterControlsGadgetClass(app)) return 0;
    return chg::register_gadget(app, {NqCLID_FLOATGADGET, NqCLID_FRAME, NqCLID_PACKER, NqCLID_BUTTON, NqCLID_ICON},
                                ChCLID_CHGCONTROLS, ChCLID_CHGCONSLIDE, chgcon::dispatch_of<slide_kind>,
                                (int)sizeof(SlideData), "CHGconslide", &slide_reg);
}
