// "CHGconbutton": the push button control. A click calls the callback with 1 and, while the
// animation is stopped, rebuilds the mechanism.
#include <string.h>

#include "CHGconparts.h"
#include "nqwin/nqosgadget.h"
#include "plugins/objects/movira/CHGcontrols.h"

namespace {

struct ButtonData {
    // Has to stay the first member, which the CHGCON_CONTROL_FIRST line after the struct is there
    // to hold.
    chgcon::Control control;
    char text[chgcon::kText];
    NqINT pressed; // the value a report points at: 1
};
CHGCON_CONTROL_FIRST(ButtonData);

NqCLASSREG button_reg;

ButtonData *data_of(NqCLASS *cl, NqOBJ *obj) { return (ButtonData *)NqCL_IADDR(cl, obj); }

// Row numbers of fields; refresh and edited use them to reach a settings row, so both lists change
// together, along with the 4 in button_kind.
enum { F_ID, F_LABEL, F_TEXT, F_CALLBACK };
const chgcon::Field fields[] = {
    {"Identifier:", "", "If you want to access to this control via Javascript, you will use this identifier", false},
    {"Label:", "Movira button", "Label of this button, as shown in GUI (ex: 'Hey, move me!')", false},
    {"Button text:", "Press", "Label to show on the button.", false},
    {"Callback:", "", "Name of a Javascript function to execute when the user changes the value", false},
};

NqOBJ *make_button(NqOBJ *frame)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, frame, NqGA_Text, "On-Off", NqGA_ToolTip,
                                   "Press this to execute a Javascript function (also in realtime).", NqTAG_END);
}

// Copies the record outwards, to the button, the settings rows and the label. The button is
// skipped while it does not exist. The -1 stands where the check box passes F_VARIABLE, since a
// button has no variable row.
void refresh(NqCLASS *cl, NqOBJ *obj)
{
    ButtonData *d = data_of(cl, obj);
    if (NqOBJ *button = d->control.w.widget) NqSetAttrs(button, NqGA_Text, d->text, NqTAG_END);
    chgcon::show_names(obj, &d->control.settings, -1, F_LABEL, F_CALLBACK, F_ID);
    chgcon::show_text(&d->control.settings, F_TEXT, d->text);
    chgcon::show_label(&d->control.parts, chgcon::names_of(obj).label);
}

// A click (its release): the callback with 1; a press alone does nothing.
void *write(NqCLASS *cl, NqOBJ *obj, NqOBJ *from, int event, void *)
{
    // A call without a sending gadget skips the event test and counts as a click.
    if (from && event != NqOGM_GADGETUP) return NULL;
    ButtonData *d = data_of(cl, obj);
    // The callback is a script and may delete this object, and d points into the object's data. So
    // the hold is taken before the script runs, and d is not touched again until deleted() has
    // been asked. A callback named go is run as "go(1);".
    NqHeld held(obj);
    chgcon::after_change(nullptr, chgcon::names_of(obj).callback, "%s(1);");
    if (held.deleted()) return NULL;
    // The report carries a pointer, so the value lives in the record and not in a local variable.
    d->pressed = 1;
    return chgcon::report(obj, CHGCONBUTTONM_CHANGED, &d->pressed);
}

// A button has no script variable to take a value from; the empty function fills the read slot of
// button_kind.
void read(NqCLASS *, NqOBJ *) {}

// The label, callback and identifier; the button text too, where it was changed.
void edited(NqCLASS *cl, NqOBJ *obj)
{
    ButtonData *d = data_of(cl, obj);
    const char *text = chgcon::settings_text(&d->control.settings, F_TEXT);
    // The text is set as an attribute and not copied into d->text, so that the limit in
    // button_attrs applies. An unchanged or absent text sets nothing.
    if (text && strcmp(text, d->text) != 0) NqSetAttrs(obj, CHGCONBUTTONA_Text, text, NqTAG_END);
    chgcon::apply_names(obj, &d->control.settings, -1, F_LABEL, F_CALLBACK, F_ID);
}

// Text ends up in the fixed array of ButtonData, hence its length limit.
const NqTAGNAME button_attrs[] = {
    NqField("Text", CHGCONBUTTONA_Text, NqTID_STRING, NqIN(ButtonData, text)).max_length(CHGCONTROLS_TEXTMAX).refused(),
    CHG_LAYOUT_ROWS,
    CHG_CREATION_TEXT_ROW,
    NqTAGNAME{},
};

// Starts from the shared defaults and adds what only the button has. "Press" is also the default
// in the button text row of fields, and the two should stay alike.
ButtonData make_defaults()
{
    ButtonData d = chg::shown_defaults<ButtonData>();
    strcpy(d.text, "Press");
    d.pressed = 1;
    return d;
}
const ButtonData button_defaults = make_defaults();

void button_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // A mere read changes nothing on screen, so it is the one reason that does not lead to
    // refresh.
    if (why != NqACH_READ) chg::show_change(cl, obj, taken, refresh);
}

// Declared ahead because the two constants need each other: button_class takes
// init_of<button_kind>, and button_kind holds the address of button_class.
extern const chgcon::Kind button_kind;
const NqATTRCLASS button_class = {button_attrs,   &button_defaults, "CHGconbutton", chgcon::init_of<button_kind>,
                                  button_changed, nullptr};
const chgcon::Kind button_kind = {
    {&button_class, "CHGconbutton", &button_reg, chgcon::forget, refresh, chgcon::destroy_of<button_kind>},
    chgcon::ICON_BUTTON,
    make_button,
    CHGCONBUTTONM_EDITSETTINGS,
    CHGCONBUTTONM_SETTINGSEDITED,
    fields,
    4,
    false,
    write,
    read,
    edited,
};

} // namespace

int ChrRegisterConButtonGadgetClass(NqAPP *app)
{
    // The controls class is the superclass named in the next call, so it is registered first; if
    // that fails, the button class is not attempted.
    if (!ChrRegisterControlsGadgetClass(app)) return 0;
    return chg::register_gadget(app, {NqCLID_FRAME, NqCLID_PACKER, NqCLID_BUTTON, NqCLID_ICON}, ChCLID_CHGCONTROLS,
                                ChCLID_CHGCONBUTTON, chgcon::dispatch_of<button_kind>, (int)sizeof(ButtonData),
                                "CHGconbutton", &button_reg);
}
