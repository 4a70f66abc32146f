// "CHGlinkforce": the link-force gadget, its three fields and three modulation selectors.
#include "plugins/objects/movira/CHGlinkforce.h"

#include <vector>

#include "CHGparts.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/movira/CHGfunctions.h"

namespace {

using chrono::ChFunction;
using chrono::ChLinkForce;

// Lets a user edit one link force: a check box for its active state, three number fields and three
// function selectors laid out by the gadget. The gadget owns the force, and F, K and R (0, 1, 2)
// index fields, selectors and rows alike. Widget messages are mapped back to the gadget, where the
// dispatcher passes them to a handler that writes the force and reports the change. In the other
// direction, setting the force attribute copies into the owned object, and refresh shows it in the
// widgets.
enum { F, K, R, VALUES };

struct ForceData {
    chg::Parts parts;
    ChLinkForce *force; // owned
    NqFLOAT aux, aux2;
    NqOBJ *window;
    NqOBJ *content, *check, *fields[VALUES], *selectors[VALUES];
    NqINT disabled, conflict;
};
CHG_PARTS_FIRST(ForceData);

NqCLASSREG force_reg;

ForceData *data_of(NqCLASS *cl, NqOBJ *obj) { return (ForceData *)NqCL_IADDR(cl, obj); }

// Just the three number fields; widgets_of is the fuller list, with the check box and selectors.
std::vector<NqOBJ *> inner_widgets(ForceData *d) { return {d->fields[F], d->fields[K], d->fields[R]}; }

// The method is the message the row's selector is mapped to in build_parts and unmapped from in
// destroy, so both must read it from here. A null x_label makes build_parts pass an ignored tag,
// as for F, whose function runs over time and not over the coordinate.
struct Row {
    const char *field_text, *field_tip, *selector_text, *selector_tip, *x_label;
    int method;
};
const Row rows[VALUES] = {
    {"imposed force", "Imposed internal force on this degree of freedom. It may be rheonomic (time-modulated): F= f(t)",
     "force time-modulation", "force function of time, that is  F' = F * f(t)", nullptr, CHGLINKFORCEM_FMODULCHANGED},
    {"dof stiffness K", "Stiffness of the degree of freedom (K of spring).", "K modulation",
     "K modulation, function of DOF coordinate, that is K' = K * f(x)", "x", CHGLINKFORCEM_KMODULCHANGED},
    {"dof damping R", "Damping of the degree of freedom (R of damper).", "R modulation",
     "R modulation, function of DOF coordinate, that is R' = R * f(x)", "x", CHGLINKFORCEM_RMODULCHANGED},
};

ChFunction *modulation(const ChLinkForce &f, int which)
{
    return which == F ? f.Get_modul_iforce() : which == K ? f.Get_modul_K() : f.Get_modul_R();
}

// Writes the force into the widgets, and does nothing while the gadget is not visible. Handlers
// also call it to undo a refused entry.
void refresh(NqCLASS *cl, NqOBJ *obj)
{
    if (!chg::is_visible(cl, obj)) return;
    ForceData *d = data_of(cl, obj);
    const ChLinkForce &f = *d->force;
    // Setting attributes can run other code that deletes the gadget. The hold lets the loop notice
    // this and stop before it touches d or f again.
    NqHeld held(obj);
    if (d->check) NqSetAttrs(d->check, NqGCBA_Checked, NqIntToWord(f.Get_active() ? 1 : 0), NqTAG_END);
    const double values[VALUES] = {f.Get_iforce(), f.Get_K(), f.Get_R()};
    for (int i = 0; i < VALUES; i++) {
        if (d->fields[i]) NqSetAttrs(d->fields[i], NqFLGA_Float, &values[i], NqTAG_END);
        // A force without a function for this row leaves the selector as it is.
        if (d->selectors[i] && modulation(f, i))
            NqSetAttrs(d->selectors[i], CHGFUNCTA_Function, modulation(f, i), NqTAG_END);
        if (held.deleted()) return;
    }
    // Stealth is the inverse of the active state, so an inactive force leaves just the check box
    // showing; the window is then fitted to the new content.
    if (d->content) NqSetAttrs(d->content, NqGMA_Stealth, NqIntToWord(f.Get_active() ? 0 : 1), NqTAG_END);
    if (d->window) NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
}

// The receiver gets the gadget's own force, not a copy, so it must not delete it. The result 1
// tells a reported change from the NULL of a handler that changed nothing.
void *report(NqOBJ *obj, ForceData *d)
{
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(CHGLINKFORCEM_CHANGED), NULL, d->force);
    return NqIntToWord(1);
}

// One handler serves all three number fields, so it reads all of them whichever one was edited.
void *values_edited(NqCLASS *cl, NqOBJ *obj, int event, const void *value)
{
    if (!NqWriteGuardCarriesChange(NqWGK_FLOAT, event, value)) return NULL;
    ForceData *d = data_of(cl, obj);
    ChLinkForce &f = *d->force;
    // Starting from the stored numbers means that a field that was not created keeps its present
    // value.
    double v[VALUES] = {f.Get_iforce(), f.Get_K(), f.Get_R()};
    const double old[VALUES] = {v[F], v[K], v[R]};
    for (int i = 0; i < VALUES; i++) {
        if (d->fields[i]) NqGetAttrs(d->fields[i], NqFLGA_Float, &v[i], NqTAG_END);
        // Every value is checked before the first one is written. If F is acceptable but K is
        // refused, neither is stored, and refresh puts the old numbers back in the fields.
        if (NqRefuseValue("CHGlinkforce", rows[i].field_text, v[i])) {
            refresh(cl, obj);
            return NULL;
        }
    }
    f.Set_iforce(v[F]);
    f.Set_K(v[K]);
    f.Set_R(v[R]);
    // With K at 100, entering 250 is reported, while entering 100 again ends here without a
    // message.
    if (f.Get_iforce() == old[F] && f.Get_K() == old[K] && f.Get_R() == old[R]) return NULL;
    return report(obj, d);
}

void *modulation_changed(NqCLASS *cl, NqOBJ *obj, int which, void *function)
{
    if (!function) return NULL;
    ForceData *d = data_of(cl, obj);
    // The force gets a duplicate, so it does not share one function object with the sender of the
    // message.
    ChFunction *copy = ((ChFunction *)function)->new_Duplicate();
    if (which == F) d->force->Set_modul_iforce(copy);
    if (which == K) d->force->Set_modul_K(copy);
    if (which == R) d->force->Set_modul_R(copy);
    return report(obj, d);
}

// Stores the check box state, then shows or hides the content to match.
void *active_changed(NqCLASS *cl, NqOBJ *obj, int event, const void *value)
{
    if (!NqWriteGuardCarriesChange(NqWGK_CHOICE, event, value)) return NULL;
    ForceData *d = data_of(cl, obj);
    // Preset to the stored state, so without a check box the comparison below finds no change.
    NqINT checked = d->force->Get_active() ? 1 : 0;
    if (d->check) NqGetAttrs(d->check, NqGCBA_Checked, &checked, NqTAG_END);
    if ((checked != 0) == d->force->Get_active()) return NULL;
    d->force->Set_active(checked != 0);
    if (d->content) NqSetAttrs(d->content, NqGMA_Stealth, NqIntToWord(checked ? 0 : 1), NqTAG_END);
    // Fitting the window may lead to the gadget's deletion, after which neither d nor its force
    // may be used for the report.
    NqHeld held(obj);
    if (d->window) NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    if (held.deleted()) return NULL;
    return report(obj, d);
}

// Hands out the owned object itself; it stays the gadget's and is deleted in destroy.
int force_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChLinkForce **)v = data_of(cl, obj)->force;
    return 1;
}
// Copies into the existing object instead of replacing it, so a pointer obtained earlier through
// force_get stays valid. Null is refused with 0, and so is a copy that throws a ChException.
int force_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ForceData *d = data_of(cl, obj);
    const ChLinkForce *given = *(const ChLinkForce *const *)v;
    if (!given) return 0;
    // Setting back the pointer read from the gadget needs no copy and counts as success.
    if (given == d->force) return 1;
    try {
        d->force->Copy(given);
    } catch (const chrono::ChException &) {
        return 0;
    }
    return 1;
}

// The widgets created directly under the window, which parent_before moves and destroy deletes.
// The content packer is left out because it is packed into the root. Entries may be null when a
// creation failed, so callers test each one.
std::vector<NqOBJ *> widgets_of(ForceData *d)
{
    return {d->check, d->fields[F], d->fields[K], d->fields[R], d->selectors[F], d->selectors[K], d->selectors[R]};
}

int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    ForceData *d = data_of(cl, obj);
    d->window = (NqOBJ *)given->value;
    // Before creation is finished, storing the window is enough; afterwards the existing widgets
    // must follow to the new one.
    if (!d->parts.created) return 1;
    for (NqOBJ *g : widgets_of(d))
        if (g) NqSetAttrs(g, NqWGA_Parent, d->window, NqTAG_END);
    return 1;
}

const NqTAGNAME force_attrs[] = {
    // A library object handed by address (the kernel passes it on as a pointer).
    NqAccess("Force", CHGLINKFORCEA_Force, NqTID_OBJECT, force_get, force_set).hidden(),
    NqField("AuxValue", CHGLINKFORCEA_AuxValue, NqTID_FLOAT, NqIN(ForceData, aux)),
    NqField("AuxValue2", CHGLINKFORCEA_AuxValue2, NqTID_FLOAT, NqIN(ForceData, aux2)),
    CHG_INNER_ROWS(ForceData),
    CHG_LAYOUT_ROWS_FOLLOWING(parent_before),
    CHG_CREATION_TEXT_ROW,
    NqTAGNAME{},
};

const ForceData force_defaults = chg::shown_defaults<ForceData>();

// Reading needs no redraw. Becoming visible asks for a full update, while creation or a change to
// the force or an aux value only refreshes the widgets.
void force_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    if (chg::made_visible(taken))
        NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
    else if (why == NqACH_CREATE || chg::took(taken, CHGLINKFORCEA_Force) || chg::took(taken, CHGLINKFORCEA_AuxValue) ||
             chg::took(taken, CHGLINKFORCEA_AuxValue2))
        refresh(cl, obj);
}

void build_parts(NqCLASS *cl, NqOBJ *o)
{
    ForceData *d = data_of(cl, o);
    // Made before the window test, so the gadget has a force even when the widgets cannot be
    // built.
    if (!d->force) d->force = new ChLinkForce;
    const chg::Creation *c = chg::current_creation();
    if (!c || !c->window) return;
    NqOBJ *w = c->window;
    d->window = w;
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!root) return;
    // The rows get a packer of their own so that they can be hidden together while the check box
    // stays in the root.
    d->content = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!d->content) {
        NqObjectDelete(root);
        return;
    }
    d->check =
        (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, w, NqGA_Text, "active forces...", NqGA_ToolTip,
                                "Set ON to set internal forces  in this degree of freedom of the link", NqTAG_END);
    if (d->check) chg::pack(root, d->check, 3, 7);
    chg::pack(root, d->content, 7, 0);
    for (int i = 0; i < VALUES; i++) {
        d->fields[i] =
            (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, w, NqGA_Text, rows[i].field_text, NqGA_ToolTip,
                                    rows[i].field_tip, NqFLGA_NoSlider, NqIntToWord(1), NqTAG_END);
        if (d->fields[i]) chg::pack(d->content, d->fields[i], 7, 9);
        d->selectors[i] =
            (NqOBJ *)NqObjectCreate(ChCLID_CHGFUNCTIONS, NqWGA_Parent, w, CHGFUNCTA_OwnCopy, NqIntToWord(1), NqGA_Text,
                                    rows[i].selector_text, NqGA_ToolTip, rows[i].selector_tip,
                                    rows[i].x_label ? CHGFUNCTA_XLabel : NqTAG_IGNORE, rows[i].x_label, NqTAG_END);
        if (d->selectors[i]) chg::pack(d->content, d->selectors[i], 3, 0);
    }
    // Mapped only after all widgets exist, and mirrored entry by entry in destroy.
    chg::map_to(d->check, o, CHGLINKFORCEM_ACTIVECHANGED);
    for (int i = 0; i < VALUES; i++) {
        chg::map_to(d->fields[i], o, CHGLINKFORCEM_VALUESEDITED);
        chg::map_to(d->selectors[i], o, rows[i].method);
    }
    NqSendMsgA3(root, NqRM_REF, NULL, NULL, NULL);
    // Stored last, so an early return above leaves no half-built root behind.
    d->parts.root = root;
}

// Clears the widget pointers, which belong to another gadget's parts. Before creation is complete
// the force pointer is also swapped for a duplicate, because two gadgets holding the same one
// would both delete it.
void forget(NqCLASS *cl, NqOBJ *obj)
{
    ForceData *d = data_of(cl, obj);
    d->content = d->check = nullptr;
    for (int i = 0; i < VALUES; i++) d->fields[i] = d->selectors[i] = nullptr;
    if (!d->parts.created && d->force) d->force = d->force->new_Duplicate();
}

// Mappings go first, so that deleting the widgets cannot send messages to a gadget being torn
// down.
void destroy(NqCLASS *cl, NqOBJ *obj)
{
    ForceData *d = data_of(cl, obj);
    chg::unmap_from(d->check, obj, CHGLINKFORCEM_ACTIVECHANGED);
    for (int i = 0; i < VALUES; i++) {
        chg::unmap_from(d->fields[i], obj, CHGLINKFORCEM_VALUESEDITED);
        chg::unmap_from(d->selectors[i], obj, rows[i].method);
    }
    for (NqOBJ *g : widgets_of(d))
        if (g) NqObjectDelete(g);
    delete d->force;
    d->force = nullptr;
}

const NqATTRCLASS force_class = {force_attrs, &force_defaults, "CHGlinkforce", build_parts, force_changed, nullptr};
const chg::Kind force_kind = {
    &force_class, "CHGlinkforce", &force_reg, forget, refresh, destroy, "No window for linkforce gadget"};

void *force_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Shared methods are answered first; only what is left reaches the switch, and unknown methods
    // go to the superclass.
    if (chg::answer_common(force_kind, cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case CHGLINKFORCEM_VALUESEDITED: return values_edited(cl, obj, NqWordToInt(p1), p3);
    // The selector messages carry the function in p3 and need no event, unlike the field and check
    // box messages, which pass p1 to the write guard.
    case CHGLINKFORCEM_FMODULCHANGED: return modulation_changed(cl, obj, F, p3);
    case CHGLINKFORCEM_KMODULCHANGED: return modulation_changed(cl, obj, K, p3);
    case CHGLINKFORCEM_RMODULCHANGED: return modulation_changed(cl, obj, R, p3);
    case CHGLINKFORCEM_ACTIVECHANGED: return active_changed(cl, obj, NqWordToInt(p1), p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// Returns 0 if a needed class is missing. The function selector class is registered first because
// build_parts creates three objects of it.
int ChrRegisterLinkforceGadgetClass(NqAPP *app)
{
    for (NqCLID n : {NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_FRAME, NqCLID_PACKER, NqCLID_CHECKBOX})
        if (!NqClassFind(n)) return 0;
    if (!ChrRegisterFunctionsGadgetClass(app)) return 0;
    return chg::register_gadget(app, {}, NqCLID_GADGET, ChCLID_CHGLINKFORCE, force_dispatch, (int)sizeof(ForceData),
                                "CHGlinkforce", &force_reg);
}
