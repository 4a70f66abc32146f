// "CHGlimit": the link-limit gadget, its fields, sliders, polar function selector and the range
// diagram of a rotation limit.
#include "plugins/objects/movira/CHGlimit.h"

#include <math.h>

#include <vector>

#include "CHGparts.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqdc.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/movira/CHGfunctions.h"

namespace {

using chrono::ChLinkLimit;

// Radians in a full turn, and degrees in one radian (360 / TURN).
constexpr double TURN = 6.283185307179586, DEGREES = 57.29577951308232;

// The float fields in the order they are made: even the lower values (second column), odd the
// upper ones (first column).
enum { LOW, HIGH, ELAS_LO, ELAS_HI, CUSH_LO, CUSH_HI, K_LO, K_HI, R_LO, R_HI, FIELDS };

// State of one limit gadget. It owns its limit for its whole life: a limit set from outside is
// copied into it, so the pointer handed out stays the same until the gadget is deleted. The
// widgets are views of the limit, filled by refresh and read back by the edit methods.
struct LimitData {
    chg::Parts parts;   // the held "frame" is the diagram window
    ChLinkLimit *limit; // owned
    NqFLOAT aux;
    NqOBJ *window;
    // Two ways of counting meet here. The packers go by position, 0 for the first column and 1 for
    // the second, while sliders and fields go by low and high. The low slider, sliders[0],
    // therefore sits in slider_row[1].
    NqOBJ *content, *polar_row, *diagram_row, *columns, *column[2], *slider_row[2], *field_packer[2];
    NqOBJ *check, *selector, *fields[FIELDS], *sliders[2];
    // Kept as it was given; read it through shown_mode.
    NqINT mode;
    NqINT disabled, conflict;
};
CHG_PARTS_FIRST(LimitData);

NqCLASSREG limit_reg;

LimitData *data_of(NqCLASS *cl, NqOBJ *obj) { return (LimitData *)NqCL_IADDR(cl, obj); }

std::vector<NqOBJ *> inner_widgets(LimitData *d) { return {d->fields[LOW], d->fields[HIGH]}; }

struct FieldRow {
    const char *text, *tip;
};
// In the order of the field enum, which indexes it. The text is also the name given to
// NqRefuseValue with a field's value.
const FieldRow field_rows[FIELDS] = {
    {"low ", "lower value of the coordinate (lower link stop)"},
    {"high", "upper value of the coordinate (upper link stop)"},
    {"elas.lo", "elasticity of the collision (restitution) when the link reaches the stop."},
    {"elas.hi", "elasticity of the collision (restitution) when the link reaches the stop."},
    {"cush.lo", "beyond this value, the lower 'cushion' spring/damper begins to brake the costraint"},
    {"cush.hi", "beyond this value, the upper 'cushion' spring/damper begins to brake the costraint"},
    {"cu.K lo", "stiffness of the low cushion"},
    {"cu.K hi", "stiffness of the high cushion"},
    {"cu.R lo", "damping of the low cushion"},
    {"cu.R hi", "damping of the high cushion"},
};

// Mode 1 shows the diagram and the angle sliders, mode 2 the polar function selector, and any
// other value, such as 7, counts as 0 and shows just the fields.
int shown_mode(const LimitData *d) { return d->mode == 1 || d->mode == 2 ? d->mode : 0; }

// ---- the diagram ----

struct Rgba {
    NqFLOAT c[4];
};
void colour(NqOBJ *dc, Rgba c) { NqSendMsgA3(dc, NqDCM_SETCOLORRGBA, NULL, NULL, c.c); }

void *diagram_hook(NqOBJ *window, NqINT event);

void draw(LimitData *d)
{
    NqOBJ *window = chg::frame_of(&d->parts);
    // Without a diagram window or a limit there is nothing to draw; a window without a draw
    // context is skipped below in the same way.
    if (!window || !d->limit) return;
    NqOBJ *dc = NULL;
    NqINT w = 0, h = 0;
    NqGetAttrs(window, NqWA_DrawContext, &dc, NqWGA_Width, &w, NqWGA_Height, &h, NqTAG_END);
    if (dc) ChrDrawLimitDiagram(dc, w, h, d->limit->Get_min(), d->limit->Get_max());
}

void *diagram_hook(NqOBJ *window, NqINT event)
{
    if (event != NqWM_REFRESHWINDOW) return NqIntToWord(1);
    NqOBJ *gadget = NULL;
    // The gadget comes from the window's user data, which destroy clears, so a late redraw finds
    // null and draws nothing.
    NqGetAttrs(window, NqWGA_UserData, &gadget, NqTAG_END);
    if (gadget && limit_reg.cl && NqObjectIsOfKind(gadget, ChCLID_CHGLIMIT)) draw(data_of(limit_reg.cl, gadget));
    return NqIntToWord(1);
}

// ---- refresh ----

void stealth(NqOBJ *packer, bool hidden)
{
    // Hiding or showing a packer changes the space needed, so callers send NqWGM_FIT to the window
    // afterwards.
    if (packer) NqSetAttrs(packer, NqGMA_Stealth, NqIntToWord(hidden ? 1 : 0), NqTAG_END);
}

void set_float(NqOBJ *field, double v)
{
    if (field) NqSetAttrs(field, NqFLGA_Float, &v, NqTAG_END);
}

// An angle in whole degrees, truncated toward zero; an angle that a whole number of degrees
// gave (30 degrees is 29.999999999999996 once in radians and back) keeps that number.
NqINT whole_degrees(double radians)
{
    // For example, 0.8 radians is 45.84 degrees and gives 45, and -0.8 gives -45. Only a result
    // within 1e-9 of a whole number is rounded instead of cut.
    const double deg = radians * DEGREES;
    const double near = round(deg);
    return (NqINT)(fabs(deg - near) < 1e-9 ? near : deg);
}

void refresh(NqCLASS *cl, NqOBJ *obj)
{
    if (!chg::is_visible(cl, obj)) return;
    LimitData *d = data_of(cl, obj);
    // The reference stays good through the whole refresh as long as the gadget lives, because
    // limit_set copies into this limit and does not replace it.
    const ChLinkLimit &l = *d->limit;
    const int mode = shown_mode(d);
    NqHeld held(obj);
    if (d->check) NqSetAttrs(d->check, NqGCBA_Checked, NqIntToWord(l.Get_active() ? 1 : 0), NqTAG_END);
    // The selector works with its own copy, so it duplicates the function given here and the limit
    // keeps its own.
    if (mode == 2 && d->selector) NqSetAttrs(d->selector, CHGFUNCTA_Function, l.GetPolar_Max(), NqTAG_END);
    // The sets above may run code that deletes the gadget; d and l are not used again before this
    // check.
    if (held.deleted()) return;
    set_float(d->fields[LOW], l.Get_min());
    set_float(d->fields[HIGH], l.Get_max());
    if (mode == 1) {
        draw(d);
        // The stops are in radians in the limit and in the fields, but the sliders show whole
        // degrees, so a slider can stand slightly off the true stop.
        const double stops[2] = {l.Get_min(), l.Get_max()};
        for (int i = 0; i < 2; i++)
            if (d->sliders[i]) NqSetAttrs(d->sliders[i], NqGSLA_Level, NqIntToWord(whole_degrees(stops[i])), NqTAG_END);
    }
    set_float(d->fields[ELAS_LO], l.Get_minElastic());
    set_float(d->fields[ELAS_HI], l.Get_maxElastic());
    set_float(d->fields[CUSH_LO], l.Get_minCushion());
    set_float(d->fields[CUSH_HI], l.Get_maxCushion());
    set_float(d->fields[K_LO], l.Get_Kmin());
    set_float(d->fields[K_HI], l.Get_Kmax());
    set_float(d->fields[R_LO], l.Get_Rmin());
    set_float(d->fields[R_HI], l.Get_Rmax());
    stealth(d->diagram_row, mode != 1);
    stealth(d->slider_row[0], mode != 1);
    stealth(d->slider_row[1], mode != 1);
    stealth(d->polar_row, mode != 2);
    // An inactive limit shows just its check box, whatever the mode.
    stealth(d->content, !l.Get_active());
    // The fit comes last, once all the rows that change the height are shown or hidden.
    if (d->window) NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
}

// ---- edits ----

void *report(NqOBJ *obj, LimitData *d)
{
    // Tells those mapped to the gadget that the limit was edited, with the limit itself as the
    // value. The edit methods return this result when they report and NULL when they do not.
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(CHGLIMITM_CHANGED), NULL, d->limit);
    return NqIntToWord(1);
}

double field_value(NqOBJ *field, double fallback)
{
    // The fallback stays if the field was never made or gives no value, so a missing field leaves
    // its setting unchanged.
    NqFLOAT v = fallback;
    if (field) NqGetAttrs(field, NqFLGA_Float, &v, NqTAG_END);
    return v;
}

void *values_edited(NqCLASS *cl, NqOBJ *obj, int event, const void *value)
{
    if (!NqWriteGuardCarriesChange(NqWGK_FLOAT, event, value)) return NULL;
    LimitData *d = data_of(cl, obj);
    ChLinkLimit &l = *d->limit;
    const double old[FIELDS] = {l.Get_min(),        l.Get_max(),        l.Get_minElastic(), l.Get_maxElastic(),
                                l.Get_minCushion(), l.Get_maxCushion(), l.Get_Kmin(),       l.Get_Kmax(),
                                l.Get_Rmin(),       l.Get_Rmax()};
    double v[FIELDS];
    // All ten values are read and checked before any is stored. One refused value drops the whole
    // edit, and the refresh puts the limit's own values back into the fields.
    for (int i = 0; i < FIELDS; i++) {
        v[i] = field_value(d->fields[i], old[i]);
        if (NqRefuseValue("CHGlimit", field_rows[i].text, v[i])) {
            refresh(cl, obj);
            return NULL;
        }
    }
    // The setters work on a copy, which gives one comparison with the old state and one assignment
    // at the end.
    ChLinkLimit edited(l);
    edited.Set_maxCushion(v[CUSH_HI]);
    edited.Set_minCushion(v[CUSH_LO]);
    edited.Set_max(v[HIGH]);
    edited.Set_min(v[LOW]);
    edited.Set_maxElastic(v[ELAS_HI]);
    edited.Set_minElastic(v[ELAS_LO]);
    edited.Set_Kmax(v[K_HI]);
    edited.Set_Kmin(v[K_LO]);
    edited.Set_Rmax(v[R_HI]);
    edited.Set_Rmin(v[R_LO]);
    // Compared after the setters, so what counts is the state the limit ended up in, not what was
    // typed.
    const bool changed = !(edited == l);
    l = edited;
    // The refresh runs even if nothing changed, since a field may show a number the limit did not
    // take. It can also delete the gadget, so the check comes before obj and d are used again.
    NqHeld held(obj);
    refresh(cl, obj); // shows what the limit took
    if (held.deleted() || !changed) return NULL;
    return report(obj, d);
}

void *polar_changed(NqCLASS *cl, NqOBJ *obj, void *function)
{
    if (!function) return NULL;
    LimitData *d = data_of(cl, obj);
    // The function belongs to the selector, which deletes it when the next one is set; the limit
    // therefore gets a duplicate. No refresh is needed, as the selector already shows the
    // function.
    d->limit->SetPolar_Max(((chrono::ChFunction *)function)->new_Duplicate());
    return report(obj, d);
}

void *active_changed(NqCLASS *cl, NqOBJ *obj, int event, const void *value)
{
    if (!NqWriteGuardCarriesChange(NqWGK_CHOICE, event, value)) return NULL;
    LimitData *d = data_of(cl, obj);
    // Starting from the limit's own state means that a missing check box, or one that already
    // agrees with the limit, ends as no change and reports nothing.
    NqINT checked = d->limit->Get_active() ? 1 : 0;
    if (d->check) NqGetAttrs(d->check, NqGCBA_Checked, &checked, NqTAG_END);
    if ((checked != 0) == d->limit->Get_active()) return NULL;
    d->limit->Set_active(checked != 0);
    // Only the content is shown or hidden here: the values have not changed, so a full refresh
    // would add nothing.
    stealth(d->content, !checked);
    NqHeld held(obj);
    if (d->window) NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    if (held.deleted()) return NULL;
    return report(obj, d);
}

void *angles_edited(NqCLASS *cl, NqOBJ *obj, int event, const void *value)
{
    if (!NqWriteGuardCarriesChange(NqWGK_LEVEL, event, value)) return NULL;
    LimitData *d = data_of(cl, obj);
    if (shown_mode(d) != 1) return report(obj, d);
    // A drag of the stops is one edit: its moves only show, its release reports where it ends.
    if (event == NqVALGAD_DRAG) return NULL;
    NqINT level[2] = {0, 0};
    for (int i = 0; i < 2; i++)
        if (d->sliders[i]) NqGetAttrs(d->sliders[i], NqGSLA_Level, &level[i], NqTAG_END);
    // The sliders show the stops in whole degrees: levels that still show the stops (a release
    // without a move, the release of a drag) change nothing.
    if (level[0] == whole_degrees(d->limit->Get_min()) && level[1] == whole_degrees(d->limit->Get_max())) return NULL;
    // For a maximum stop of 0.8 the slider stands at 45. A release there has returned above, so
    // the stop stays 0.8 and does not become 45 degrees, 0.7854. A move to 90 gives 90 * TURN /
    // 360, or 1.5708.
    const double min = level[0] * TURN / 360.0, max = level[1] * TURN / 360.0;
    if (min == d->limit->Get_min() && max == d->limit->Get_max()) return NULL;
    d->limit->Set_min(min);
    d->limit->Set_max(max);
    NqHeld held(obj);
    // Brings the two stop fields and the diagram in line with the new angles.
    refresh(cl, obj);
    if (held.deleted()) return NULL;
    return report(obj, d);
}

// ---- attributes ----

int limit_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChLinkLimit **)v = data_of(cl, obj)->limit;
    return 1;
}
int limit_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    LimitData *d = data_of(cl, obj);
    const ChLinkLimit *given = *(const ChLinkLimit *const *)v;
    // Null is refused and the gadget's own limit is accepted without work. Anything else is
    // copied, so the caller keeps the limit it gave.
    if (!given) return 0;
    if (given == d->limit) return 1;
    try {
        d->limit->Copy(given);
    } catch (const chrono::ChException &) {
        return 0;
    }
    return 1;
}

// The widgets made in the gadget's window move with it to another one.
int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    LimitData *d = data_of(cl, obj);
    NqOBJ *w = (NqOBJ *)given->value;
    d->window = w;
    // During creation only the window is noted: build_parts has not yet made any widgets to move.
    if (!d->parts.created) return 1;
    // These widgets, the diagram window included, are children of the surrounding window and not
    // of the gadget, so each has to be moved by itself. The packers have no parent window to
    // change.
    std::vector<NqOBJ *> widgets = {d->check, chg::frame_of(&d->parts), d->selector, d->sliders[0], d->sliders[1]};
    widgets.insert(widgets.end(), d->fields, d->fields + FIELDS);
    for (NqOBJ *g : widgets)
        if (g) NqSetAttrs(g, NqWGA_Parent, w, NqTAG_END);
    return 1;
}

const NqTAGNAME limit_attrs[] = {
    // A library object handed by address (the kernel passes it on as a pointer).
    NqAccess("Limit", CHGLIMITA_Limit, NqTID_OBJECT, limit_get, limit_set).hidden(),
    NqField("AuxValue", CHGLIMITA_AuxValue, NqTID_FLOAT, NqIN(LimitData, aux)),
    NqField("Mode", CHGLIMITA_Mode, NqTID_INTEGER, NqIN(LimitData, mode)),
    CHG_INNER_ROWS(LimitData),
    CHG_LAYOUT_ROWS_FOLLOWING(parent_before),
    CHG_CREATION_TEXT_ROW,
    NqTAGNAME{},
};

const LimitData limit_defaults = chg::shown_defaults<LimitData>();

void limit_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    // Becoming visible sends the full update message; otherwise the widgets are refreshed at
    // creation and when a new limit or auxiliary value is taken.
    if (chg::made_visible(taken))
        NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
    else if (why == NqACH_CREATE || chg::took(taken, CHGLIMITA_Limit) || chg::took(taken, CHGLIMITA_AuxValue))
        refresh(cl, obj);
}

// ---- the parts ----

NqOBJ *packer(int orientation)
{
    // Orientation 1 sets the children side by side, 0 puts them one below the other.
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
}

void build_parts(NqCLASS *cl, NqOBJ *o)
{
    LimitData *d = data_of(cl, o);
    // The limit is made before the window is looked at, because the attributes and edits need one
    // even in a gadget without parts. A limit that is already there, such as a copy's duplicate,
    // is kept.
    if (!d->limit) d->limit = new ChLinkLimit;
    const chg::Creation *c = chg::current_creation();
    if (!c || !c->window) return;
    NqOBJ *w = c->window;
    d->window = w;
    NqOBJ *root = packer(0);
    if (!root) return;
    d->check =
        (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, w, NqGA_Text, "active limits...", NqGA_ToolTip,
                                "Set ON if you want to set limits (stops) to the free degrees of the link", NqTAG_END);
    if (d->check) chg::pack(root, d->check, 3, 7);
    d->content = packer(0);
    d->polar_row = packer(1);
    d->diagram_row = packer(1);
    d->columns = packer(1);
    for (int i = 0; i < 2; i++) {
        d->column[i] = packer(0);
        d->slider_row[i] = packer(1);
        d->field_packer[i] = packer(0);
    }
    // The diagram is a small window of its own so that it gets its own redraw events. The gadget
    // travels in the user data, where diagram_hook finds it.
    NqOBJ *window = (NqOBJ *)NqObjectCreate(
        NqCLID_WINDOW, NqWGA_Parent, w, NqWGA_Width, NqIntToWord(50), NqWGA_Height, NqIntToWord(50), NqWGA_MinWidth,
        NqIntToWord(50), NqWGA_MinHeight, NqIntToWord(50), NqWA_SubClass, NqIntToWord(NqWASUBCL_SUBWINDOW),
        NqWA_Messages, NqIntToWord(NqWAMF_REFRESHWINDOW | NqWAMF_MOUSEBUTTONS), NqWA_CanvasFlags,
        NqIntToWord(NqWACF_MAIN), NqWGA_UserData, o, NqRA_Hook, (void *)diagram_hook, NqTAG_END);
    // The packers and the diagram window are needed together: they are all made first and packed
    // only if every one of them exists.
    bool ok = d->content && d->polar_row && d->diagram_row && d->columns && window;
    for (int i = 0; i < 2; i++) ok = ok && d->column[i] && d->slider_row[i] && d->field_packer[i];
    if (!ok) {
        // Nothing here has been packed yet, so each piece is deleted singly. The pointers are then
        // cleared, because refresh and destroy take null for a part that is not there.
        for (NqOBJ *p : {d->content, d->polar_row, d->diagram_row, d->columns, d->column[0], d->column[1],
                         d->slider_row[0], d->slider_row[1], d->field_packer[0], d->field_packer[1], window})
            if (p) NqObjectDelete(p);
        d->content = d->polar_row = d->diagram_row = d->columns = nullptr;
        for (int i = 0; i < 2; i++) d->column[i] = d->slider_row[i] = d->field_packer[i] = nullptr;
        if (d->check) NqObjectDelete(d->check);
        d->check = nullptr;
        NqObjectDelete(root);
        return;
    }
    // From now on chg::frame_of gives the diagram window, which is how draw, parent_before and
    // destroy reach it.
    NqHoldKeep(&d->parts.frame, window);
    // The nesting decides what can be hidden together: the root holds the check box and the
    // content, the content holds the polar row, the diagram row and the columns, and each column
    // holds a slider row above its fields.
    chg::pack(root, d->content, 7, 0);
    chg::pack(d->content, d->polar_row, 7, 0);
    chg::pack(d->content, d->diagram_row, 7, 0);
    chg::pack(d->content, d->columns, 7, 0);
    for (int i = 0; i < 2; i++) {
        chg::pack(d->columns, d->column[i], 7, 0);
        chg::pack(d->column[i], d->slider_row[i], 7, 0);
        chg::pack(d->column[i], d->field_packer[i], 7, 0);
    }
    chg::pack(d->diagram_row, window, 7, 7);
    NqSendMsgA3(window, NqWGM_REALIZE, NULL, NULL, NULL);
    // Own-copy mode suits a limit's function, which is no attribute of a scene object: the
    // selector edits a duplicate and reports it, and polar_changed stores it.
    d->selector = (NqOBJ *)NqObjectCreate(ChCLID_CHGFUNCTIONS, NqWGA_Parent, w, CHGFUNCTA_OwnCopy, NqIntToWord(1),
                                          NqGA_Text, "polar max rotation", NqGA_ToolTip,
                                          "max rotation of X axis about marker2, in polar coordinates",
                                          CHGFUNCTA_XLabel, "teta", NqTAG_END);
    if (d->selector) chg::pack(d->polar_row, d->selector, 3, 0);
    static const char *const slider_tips[2] = {"minimum rotation angle (degrees)", "maximum rotation angle (degrees)"};
    // Made in the order of the table: low, high, the two sliders, then the other fields.
    for (int i = 0; i < FIELDS; i++) {
        // ELAS_LO is the third field, so the sliders are made right after the two stops.
        if (i == ELAS_LO)
            for (int s = 0; s < 2; s++) {
                d->sliders[s] = (NqOBJ *)NqObjectCreate(NqCLID_SLIDER, NqWGA_Parent, w, NqGA_Text, "", NqGA_ToolTip,
                                                        slider_tips[s], NqGSLA_Level, NqIntToWord(1), NqGSLA_Min,
                                                        NqIntToWord(-180), NqGSLA_Max, NqIntToWord(180), NqTAG_END);
                // The minimum in the second column, the maximum in the first.
                if (d->sliders[s]) chg::pack(d->slider_row[s == 0 ? 1 : 0], d->sliders[s], 7, 0);
            }
        d->fields[i] =
            (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, w, NqGA_Text, field_rows[i].text, NqGA_ToolTip,
                                    field_rows[i].tip, NqFLGA_NoSlider, NqIntToWord(1), NqTAG_END);
        // Even fields go to the second column and odd ones to the first: LOW (0) and K_LO (6) into
        // field_packer[1], HIGH (1) and K_HI (7) into field_packer[0].
        if (d->fields[i]) chg::pack(d->field_packer[i % 2 == 0 ? 1 : 0], d->fields[i], 7, 9);
    }
    // The mappings are made once all the widgets stand, so the values set at their creation do not
    // come back as edits.
    chg::map_to(d->check, o, CHGLIMITM_ACTIVECHANGED);
    for (NqOBJ *f : d->fields) chg::map_to(f, o, CHGLIMITM_VALUESEDITED);
    for (NqOBJ *s : d->sliders) chg::map_to(s, o, CHGLIMITM_ANGLESEDITED);
    chg::map_to(d->selector, o, CHGLIMITM_POLARMAXCHANGED);
    // The root is stored last; each failure above returns with parts.root not set by this method.
    NqSendMsgA3(root, NqRM_REF, NULL, NULL, NULL);
    d->parts.root = root;
}

std::vector<NqOBJ *> widgets_of(LimitData *d)
{
    // The diagram window is not in this list: it is held in parts.frame, and destroy only cuts its
    // link to the gadget.
    std::vector<NqOBJ *> all = {d->check, d->selector, d->sliders[0], d->sliders[1]};
    all.insert(all.end(), d->fields, d->fields + FIELDS);
    return all;
}

void forget(NqCLASS *cl, NqOBJ *obj)
{
    // In a copy these pointers still name the source's widgets, and after the deletion they name
    // widgets that are gone. Either way they are only cleared, not deleted.
    LimitData *d = data_of(cl, obj);
    d->content = d->polar_row = d->diagram_row = d->columns = d->check = d->selector = nullptr;
    for (int i = 0; i < 2; i++) d->column[i] = d->slider_row[i] = d->field_packer[i] = d->sliders[i] = nullptr;
    for (NqOBJ *&f : d->fields) f = nullptr;
    // A copy holds a limit of its own; the deletion has freed the gadget's.
    if (!d->parts.created && d->limit) d->limit = d->limit->new_Duplicate();
}

// Deletion: the mappings go, the widgets made in the window with them, then the limit.
void destroy(NqCLASS *cl, NqOBJ *obj)
{
    LimitData *d = data_of(cl, obj);
    // Unmapping comes first, so that a widget sending a last message while it is deleted does not
    // reach a gadget that is half taken down.
    chg::unmap_from(d->check, obj, CHGLIMITM_ACTIVECHANGED);
    for (NqOBJ *f : d->fields) chg::unmap_from(f, obj, CHGLIMITM_VALUESEDITED);
    for (NqOBJ *s : d->sliders) chg::unmap_from(s, obj, CHGLIMITM_ANGLESEDITED);
    chg::unmap_from(d->selector, obj, CHGLIMITM_POLARMAXCHANGED);
    // The diagram window may still ask for a redraw; without the user data its hook has no gadget
    // to draw.
    if (NqOBJ *window = chg::frame_of(&d->parts)) NqSetAttrs(window, NqWGA_UserData, NULL, NqTAG_END);
    for (NqOBJ *g : widgets_of(d))
        if (g) NqObjectDelete(g);
    // The limit goes last, as the edit and draw methods read it without asking whether the gadget
    // is being deleted.
    delete d->limit;
    d->limit = nullptr;
}

const NqATTRCLASS limit_class = {limit_attrs, &limit_defaults, "CHGlimit", build_parts, limit_changed, nullptr};
const chg::Kind limit_kind = {
    &limit_class, "CHGlimit", &limit_reg, forget, refresh, destroy, "No window for limit gadget"};

void *limit_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The common methods are answered first. What remains are the four messages mapped in
    // build_parts, with the event in p1 and the new value in p3.
    if (chg::answer_common(limit_kind, cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case CHGLIMITM_VALUESEDITED: return values_edited(cl, obj, NqWordToInt(p1), p3);
    case CHGLIMITM_POLARMAXCHANGED: return polar_changed(cl, obj, p3);
    case CHGLIMITM_ACTIVECHANGED: return active_changed(cl, obj, NqWordToInt(p1), p3);
    case CHGLIMITM_ANGLESEDITED: return angles_edited(cl, obj, NqWordToInt(p1), p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

void ChrDrawLimitDiagram(NqOBJ *dc, int w, int h, double min, double max)
{
    // In a window of 50 by 50 the centre is at 26, 26, the circle has a radius of 23 and the
    // sector one of 22, which leaves the outline visible around it.
    const int cx = w / 2 + 1, cy = h / 2 + 1;
    Nq2DPOINT circle[20], sector[21];
    // Twenty corners, 18 degrees apart, stand in for the circle.
    for (int k = 0; k < 20; k++) {
        const double a = TURN * k / 20;
        circle[k].x = (NqWORD)(cx + (w / 2 - 2) * cos(a));
        circle[k].y = (NqWORD)(cy + (h / 2 - 2) * sin(a));
    }
    for (int k = 0; k < 20; k++) {
        // Dividing by 19 makes the 20 points include both stops: k = 0 gives min and k = 19 gives
        // max.
        const double a = min + k * (max - min) / 19;
        sector[k].x = (NqWORD)(cx + (w / 2 - 3) * cos(a));
        // The sine is subtracted because y grows downward in the window, so positive angles turn
        // counterclockwise. In the 50 by 50 window a range from 0 to a quarter turn starts at 48,
        // 26 and ends at 26, 4.
        sector[k].y = (NqWORD)(cy - (h / 2 - 3) * sin(a));
    }
    // The centre is the 21st corner and closes the arc into a slice.
    sector[20].x = (NqWORD)cx, sector[20].y = (NqWORD)cy;
    // The order is the layering: the disc, the slice on top of it, then the outlines.
    colour(dc, {{0.5, 0.52, 0.52, 1}});
    NqSendMsgA3(dc, NqDCM_POLYFILL, NqIntToWord(20), NULL, circle);
    colour(dc, {{1.0, 0.6, 0.6, 1}});
    NqSendMsgA3(dc, NqDCM_POLYFILL, NqIntToWord(21), NULL, sector);
    colour(dc, {{0.8, 0.8, 0.8, 1}});
    NqSendMsgA3(dc, NqDCM_POLY, NqIntToWord(20), NULL, circle);
    colour(dc, {{0.2, 0.2, 0.3, 1}});
    // The first ten corners, 0 to 162 degrees, are drawn again in a darker colour over the light
    // outline. As the circle adds the sine, they form its lower half.
    NqSendMsgA3(dc, NqDCM_POLY, NqIntToWord(10), NULL, circle);
}

int ChrRegisterLimitGadgetClass(NqAPP *app)
{
    for (NqCLID n : {NqCLID_SLIDER, NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_FRAME, NqCLID_PACKER,
                     NqCLID_CHECKBOX, NqCLID_WINDOW})
        if (!NqClassFind(n)) return 0;
    // The selector's class must be there before build_parts can create the polar selector. The
    // call is harmless if it is registered already.
    if (!ChrRegisterFunctionsGadgetClass(app)) return 0;
    return chg::register_gadget(app, {}, NqCLID_GADGET, ChCLID_CHGLIMIT, limit_dispatch, (int)sizeof(LimitData),
                                "CHGlimit", &limit_reg);
}
