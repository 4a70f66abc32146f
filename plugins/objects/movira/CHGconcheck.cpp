// "CHGconcheck": the check box control. Checking it writes 0 or 1 into the script variable,
// calls the callback with it and, while the animation is stopped, rebuilds the mechanism.
#include <math.h>

#include "CHGconparts.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/movira/CHGcontrols.h"

namespace {

struct CheckData {
    chgcon::Control control;
    // The state that the box shows, the script receives and a report points at.
    NqINT value;
};
CHGCON_CONTROL_FIRST(CheckData);

NqCLASSREG check_reg;

CheckData *data_of(NqCLASS *cl, NqOBJ *obj) { return (CheckData *)NqCL_IADDR(cl, obj); }

// Row numbers of fields, in the same order. F_VARIABLE sits where the button control has its text
// row.
enum { F_ID, F_LABEL, F_VARIABLE, F_CALLBACK };
const chgcon::Field fields[] = {
    {"Identifier:", "", "If you want to access to this control via Javascript, you will use this identifier", false},
    {"Label:", "Movira variable", "Label of this button, as shown in GUI (ex: 'Hey, move me!')", false},
    {"Variable name:", "my_var", "Name of a Javascript MOVIRA variable (ex: 'my_foo_value') to set with this button.",
     false},
    {"Callback:", "", "Name of a Javascript function to execute when the user changes the value", false},
};

NqOBJ *make_box(NqOBJ *frame)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, frame, NqGCBA_Checked, NqIntToWord(0), NqGA_Text,
                                   "On-Off", NqGA_ToolTip, "Check this to control a MOVIRA variable (also in realtime)",
                                   NqTAG_END);
}

// Copies the record outwards to the box, the settings rows and the label; it runs no script and
// sends no report. The box is skipped while it does not exist.
void refresh(NqCLASS *cl, NqOBJ *obj)
{
    CheckData *d = data_of(cl, obj);
    if (NqOBJ *box = d->control.w.widget) NqSetAttrs(box, NqGCBA_Checked, NqIntToWord(d->value), NqTAG_END);
    chgcon::show_names(obj, &d->control.settings, F_VARIABLE, F_LABEL, F_CALLBACK, F_ID);
    chgcon::show_label(&d->control.parts, chgcon::names_of(obj).label);
}

void *write(NqCLASS *cl, NqOBJ *obj, NqOBJ *from, int event, void *value)
{
    // The guard applies only to calls that come from a gadget; a call with from null goes on with
    // whatever value the record already holds.
    if (from && !NqWriteGuardCarriesChange(NqWGK_CHOICE, event, value)) return NULL;
    CheckData *d = data_of(cl, obj);
    // Only a gadget's call fetches the state from the box. With from null the box is left out and
    // d->value stays, so a record holding 1 sends 1 to the script.
    if (NqOBJ *box = from ? d->control.w.widget : NULL) NqGetAttrs(box, NqGCBA_Checked, &d->value, NqTAG_END);
    NqHeld held(obj);
    // Must come before after_change, because the callback text refers to __ch_contr: a callback
    // named go is run as "go(__ch_contr);" and would otherwise see an earlier value.
    chgcon::set_contr(d->value);
    const chgcon::Names n = chgcon::names_of(obj);
    chgcon::after_change(n.variable, n.callback, "%s(__ch_contr);");
    // The script may have deleted the object, and with it the record that the report would point
    // into.
    if (held.deleted()) return NULL;
    return chgcon::report(obj, CHGCONCHECKM_CHANGED, &d->value);
}

// The variable's value, cut to an integer, becomes the check state.
void read(NqCLASS *cl, NqOBJ *obj)
{
    CheckData *d = data_of(cl, obj);
    double v = 0;
    // Keeps the old state when the variable cannot be read or does not fit an integer. The
    // comparison is negated so that a NaN, which fails every comparison, is turned away too. 2.9
    // becomes 2 and -0.5 becomes 0, while 1e10 changes nothing.
    if (!chgcon::read_number(chgcon::names_of(obj).variable, &v) || !(fabs(v) < 2147483647.0)) return;
    d->value = (NqINT)v;
    // Updates the box directly and not through write, so this function does not itself send the
    // value back to the script.
    if (NqOBJ *box = d->control.w.widget) NqSetAttrs(box, NqGCBA_Checked, NqIntToWord(d->value), NqTAG_END);
}

// All four rows are names, so one call applies them; the check state is not part of the settings.
void edited(NqCLASS *cl, NqOBJ *obj)
{
    chgcon::apply_names(obj, &data_of(cl, obj)->control.settings, F_VARIABLE, F_LABEL, F_CALLBACK, F_ID);
}

const NqTAGNAME check_attrs[] = {
    NqField("Value", CHGCONCHECKA_Value, NqTID_INTEGER, NqIN(CheckData, value)),
    CHG_LAYOUT_ROWS,
    CHG_CREATION_TEXT_ROW,
    NqTAGNAME{},
};

const CheckData check_defaults = chg::shown_defaults<CheckData>();

void check_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // Changes other than a read go through show_change, with refresh as the function that redraws.
    if (why != NqACH_READ) chg::show_change(cl, obj, taken, refresh);
}

// Declared ahead because check_class uses init_of<check_kind>, while check_kind in turn points at
// check_class.
extern const chgcon::Kind check_kind;
const NqATTRCLASS check_class = {check_attrs,   &check_defaults, "CHGconcheck", chgcon::init_of<check_kind>,
                                 check_changed, nullptr};
const chgcon::Kind check_kind = {
    {&check_class, "CHGconcheck", &check_reg, chgcon::forget, refresh, chgcon::destroy_of<check_kind>},
    chgcon::ICON_CHECK,
    make_box,
    CHGCONCHECKM_EDITSETTINGS,
    CHGCONCHECKM_SETTINGSEDITED,
    fields,
    4,
    true,
    write,
    read,
    edited,
};

} // namespace

int ChrRegisterConCheckGadgetClass(NqAPP *app)
{
    // The superclass comes first, and its failure ends the registration with 0. The braces in the
    // next call list the toolkit classes this control is built with; the check box is the one the
    // button control does not name.
    if (!ChrRegisterControlsGadgetClass(app)) return 0;
    return chg::register_gadget(app, {NqCLID_CHECKBOX, NqCLID_FRAME, NqCLID_PACKER, NqCLID_BUTTON, NqCLID_ICON},
                                ChCLID_CHGCONTROLS, ChCLID_CHGCONCHECK, chgcon::dispatch_of<check_kind>,
                                (int)sizeof(CheckData), "CHGconcheck", &check_reg);
}
