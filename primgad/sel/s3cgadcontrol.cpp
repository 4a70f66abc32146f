// The gadget scheme's interactor control gadget (selgad/s3cgad.h): the host's control gadget
// embedding the panel, or the panel's widgets standing in its packer, and the writes of its
// reports into the running interactor.
#include "selgad/s3cgad.h"

#include <stdint.h>
#include <string.h>

#include <limits>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "primgad/p3constructor.h"
#include "primgad/s3record.h"
#include "selgad/s3constructor.h"
#include "selgad/s3primgd.h"
#include "s3cgadint.h"

namespace s3cgad {

using namespace detail;

namespace {

// One setting of the interactor: recorded, or with `direct` set with NqRM_SET itself.
void put_setting(NqAPP *app, NqOBJ *ia, NqINT setting, void *value, NqINT type, bool direct)
{
    // The form of value goes with type: the callers below pass the address of a float or vector,
    // but an int as the word itself.
    if (direct)
        set_one(ia, setting, value);
    else
        s3record::run_on_interactor(app, ia, NqRM_SET, setting, value, type);
}

// One report setting the interactor: recorded, or with `direct` set with NqRM_SET itself.
int set_interactor(NqAPP *app, const Panel *panel, NqOBJ *ia, void *p1, void *p3, bool direct)
{
    // The answer 0 means there was no interactor to set. A report that changes nothing still
    // answers 1, so the sender can tell the two apart.
    if (!ia) return 0;
    auto run = [app, ia, direct](NqINT setting, void *value, NqINT type) {
        put_setting(app, ia, setting, value, type, direct);
    };
    // p1 names the panel attribute that reports, and entry_of turns it into an index in the widget
    // table. A negative index or a widget without a setting ends the report as handled.
    const int e = entry_of(panel, (NqINT)NqWordToInt(p1));
    if (e < 0 || !panel->widgets[e].setting) return 1;
    const Widget &w = panel->widgets[e];
    const int kind = guard_kind(w.kind);
    // This test comes before p3 is read as a value structure, so a report that carries no change
    // ends here. Choice kinds have no event of their own in this call and are judged as a release.
    if (!NqWriteGuardCarriesChange(kind, is_choice(w.kind) ? NqOGM_GADGETUP : 0, p3)) return 1;
    switch (w.kind) {
    case Kind::FLOAT:
    case Kind::TIME: {
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)p3;
        // A relative report adds to the interactor's present value: with 2.0 there, a relative 0.5
        // writes 2.5. An absolute 0.5 adds to the initial 0 and writes 0.5.
        NqFLOAT f = 0;
        if (v->relative) NqGetAttrs(ia, w.setting, &f, NqTAG_END);
        f += v->f;
        run(w.setting, &f, NqMCTP_FLOAT);
        break;
    }
    case Kind::VECTOR: {
        const NqVECTGVAL *v = (const NqVECTGVAL *)p3;
        // The setting is written as a whole, so the present vector is read first to keep the
        // components not reported. A negative ordnum takes all three. From (1, 2, 3), ordnum 1
        // with a relative 0.5 gives (1, 2.5, 3). The indexing relies on r, s and t lying one after
        // another.
        NqVECTOR now = {0, 0, 0};
        NqGetAttrs(ia, w.setting, &now, NqTAG_END);
        NqFLOAT *dst = &now.r;
        const NqFLOAT *src = &v->value.r;
        for (int k = 0; k < 3; k++)
            if (v->ordnum < 0 || v->ordnum == k) dst[k] = v->relative[k] ? dst[k] + src[k] : src[k];
        run(w.setting, &now, NqMCTP_VECTOR);
        break;
    }
    case Kind::INTVALUE: {
        const NqINTGVAL *v = (const NqINTGVAL *)p3;
        NqINT n = 0;
        // Works as for a float, but the sum is handed over as a word and not by address.
        if (v->relative) NqGetAttrs(ia, w.setting, &n, NqTAG_END);
        n += v->i;
        run(w.setting, NqIntToWord(n), NqMCTP_INT);
        break;
    }
    case Kind::BROWSE: {
        // Confirming the name the interactor has already is no edit.
        const char *now = NULL;
        // An interactor without a name leaves now NULL, and then whatever name is reported is
        // written. A NULL p3 writes nothing.
        NqGetAttrs(ia, w.setting, &now, NqTAG_END);
        if (p3 && !(now && !strcmp(now, (const char *)p3))) run(w.setting, p3, NqMCTP_STRING);
        break;
    }
    // The remaining kinds carry their value in p3 itself, which is passed on unchanged as an int.
    default: run(w.setting, p3, NqMCTP_INT); break;
    }
    return 1;
}

// A flat float field's value at its release or loss of focus: what it shows, given to the
// interactor once it differs from the interactor's own (a drag's steps are in what it shows).
void set_shown_float(NqAPP *app, const Widget &w, NqOBJ *field, NqOBJ *ia, bool direct)
{
    if (!ia || !field || !w.setting) return;
    // The NaN start marks a field that gives no value; with 0 here it could not be told from a
    // field showing 0, and the interactor would be set to 0.
    NqFLOAT shown = std::numeric_limits<NqFLOAT>::quiet_NaN(), now = 0;
    NqGetAttrs(field, NqFLGA_Float, &shown, NqTAG_END);
    if (!NqValueOk(shown)) return;
    NqGetAttrs(ia, w.setting, &now, NqTAG_END);
    // A release and the loss of focus after it both come here. The comparison keeps the second
    // from writing again when the interactor already holds the value, which would otherwise add a
    // needless recorded setting.
    if (shown != now) put_setting(app, ia, w.setting, &shown, NqMCTP_FLOAT, direct);
}

// A flat vector field's value at its release or loss of focus, as a float field's.
void set_shown_vector(NqAPP *app, const Widget &w, NqOBJ *field, NqOBJ *ia, bool direct)
{
    if (!ia || !field || !w.setting) return;
    const NqFLOAT nan = std::numeric_limits<NqFLOAT>::quiet_NaN();
    NqVECTOR shown = {nan, nan, nan}, now = {0, 0, 0};
    NqGetAttrs(field, NqVCGA_Vector, &shown, NqTAG_END);
    // One component without a usable value drops the whole vector, since the setting is written in
    // one piece.
    if (!NqValueOk(shown.r) || !NqValueOk(shown.s) || !NqValueOk(shown.t)) return;
    NqGetAttrs(ia, w.setting, &now, NqTAG_END);
    if (shown.r != now.r || shown.s != now.s || shown.t != now.t)
        put_setting(app, ia, w.setting, &shown, NqMCTP_VECTOR, direct);
}

// A flat cycle's choice: the entry (one beyond the labels as 0), given to the interactor once
// it differs from the interactor's own.
void set_chosen(const Control *c, const Widget &w, NqOBJ *ia, NqINT entry)
{
    if (!ia || !w.setting) return;
    // With three labels the entries 0 to 2 stand; 3 or -1 becomes 0 before the comparison, so the
    // interactor is not given an entry that has no label.
    if (entry < 0 || entry >= w.nlabels) entry = 0;
    NqINT now = 0;
    NqGetAttrs(ia, w.setting, &now, NqTAG_END);
    if (now != entry) put_setting(c->reg.app, ia, w.setting, NqIntToWord(entry), NqMCTP_INT, c->direct);
}

// The packer anchor for an orientation, 1 being horizontal. Creation and a later change of
// orientation both use it, so that a slave is anchored alike either way.
NqINT anchor_of(NqINT orientation) { return orientation == 1 ? NqPAAF_S : NqPAAF_ALIGN; }

// What the control gadget put into its packer: its panel, or (flat) the widgets.
std::vector<NqOBJ *> control_slaves(const Control *c, ControlData *d)
{
    // Empty slots are left out, so callers may send to each entry without a test. Flat widgets
    // come in table order, which is also the order in which control_create inserts them into the
    // packer.
    std::vector<NqOBJ *> out;
    if (!c->flat && d->gad) out.push_back(d->gad);
    for (int i = 0; c->flat && i < c->panel->widget_count; i++)
        if (d->widgets[i]) out.push_back(d->widgets[i]);
    return out;
}

// The widgets of a flat control gadget, made in its window and mapped to it; false (nothing
// left made or mapped) when one cannot be made.
bool make_flat_widgets(const Control *c, NqOBJ *obj, ControlData *d)
{
    // A widget's index in the panel's table is also its slot in d->widgets; control_dispatch
    // depends on this when it matches a report to its field.
    const Panel *panel = c->panel;
    bool ok = true;
    for (int i = 0; ok && i < panel->widget_count; i++)
        if (!(d->widgets[i] = make_widget(panel, c->reg, panel->widgets[i], i, d->window, c->help)))
            ok = false;
        else
            map_to(d->widgets[i], obj, panel->widgets[i].method);
    // The cleanup visits every slot, also those after the one that failed, so the slots must be
    // NULL before the first widget is made. Each widget is unmapped before it is deleted, and its
    // slot is cleared so that a later DELETE of the gadget does not touch it again.
    for (int i = 0; !ok && i < panel->widget_count; i++) {
        unmap_from(d->widgets[i], obj, panel->widgets[i].method);
        if (d->widgets[i]) NqObjectDelete(d->widgets[i]);
        d->widgets[i] = NULL;
    }
    return ok;
}

// What the control gadget follows of the superclass's attributes, once it took them: the
// interactor it shows and sets, the layer and model, the panel's links, window and orientation.
void control_follow(const Control *c, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    ControlData *d = (ControlData *)NqCL_IADDR(cl, obj);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqIAGADA_Prims: d->prims = (NqOBJ *)t->value; break;
        case NqIAGADA_Interactor:
            // The pointer and its hold must change together: live_interactor judges the pointer by
            // the hold.
            d->interactor = (NqOBJ *)t->value;
            NqHoldKeep(&d->interactor_hold, t->value);
            break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqIAGADA_UnitConverter:
            if (c->panel->converter_attr) set_one(d->gad, c->panel->converter_attr, t->value);
            break;
        case NqIAGADA_Animator:
            if (c->panel->animator_attr) set_one(d->gad, c->panel->animator_attr, t->value);
            break;
        case NqWGA_Orientation: {
            const NqINT o = (NqINT)NqWordToInt(t->value);
            // At creation control_create has already stored the orientation and inserted the
            // slaves with its anchor, so the same value has nothing to do here.
            if (o == d->orientation) break;
            d->orientation = o;
            for (NqOBJ *slave : control_slaves(c, d))
                if (d->packer)
                    NqSendMsg(d->packer, NqGMM_SETINSERTPARAMS, NqGMA_Slave, slave, NqPA_Anchor,
                              NqIntToWord(anchor_of(o)), NqTAG_END);
            break;
        }
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            // During creation the slaves were just made in this window; a later SET moves them to
            // the new one.
            if (creating) break;
            for (NqOBJ *slave : control_slaves(c, d)) set_one(slave, NqWGA_Parent, d->window);
            break;
        default: break;
        }
    }
}

// The interactor shown, NULL once it was deleted.
NqOBJ *live_interactor(ControlData *d)
{
    // Code that uses the interactor goes through here first, because the stored pointer alone does
    // not show that the object is gone. Once cleared it stays NULL until another interactor is
    // set.
    if (d->interactor && !NqHoldLive(&d->interactor_hold)) d->interactor = NULL;
    return d->interactor;
}

// Creates the gadget in a fixed order: the superclass first, then window, orientation and packer
// are read, then the widgets or panel are made, mapped and inserted, and last the tags are
// followed. Each step needs what the one before it stored.
void *control_create(const Control *c, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The button tags stand ahead of the caller's tags, which are chained on by NqTAG_MORE. A
    // control without buttons turns them into NqTAG_IGNORE, so the list keeps its shape.
    NqTAG shown[] = {{c->shows_buttons ? (NqINT)NqIACONTROLGADA_ShowAccept : (NqINT)NqTAG_IGNORE, NqIntToWord(1)},
                     {c->shows_buttons ? (NqINT)NqIACONTROLGADA_ShowCancel : (NqINT)NqTAG_IGNORE, NqIntToWord(1)},
                     {NqTAG_MORE, tags},
                     {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, shown);
    if (!o) return NULL;
    ControlData *d = (ControlData *)NqCL_IADDR(cl, o);
    // Horizontal holds unless the tags give another orientation, so this must come before the tags
    // are read.
    d->orientation = 1;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqWGA_Orientation, &d->orientation,
              (NqINT)sizeof(d->orientation), NqTAG_END);
    super_one(cl, o, NqRM_GET, NqIAGADA_Gmanager, &d->packer);
    if (c->flat) {
        if (!d->packer || !make_flat_widgets(c, o, d)) {
            // The parent is reset through the superclass, not through this class's own SET. The
            // delete then comes back to control_dispatch, whose NqRM_DELETE branch therefore has
            // to cope with a gadget that has no panel or widgets.
            super_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
            NqObjectDelete(o);
            return NULL;
        }
        for (NqOBJ *w : control_slaves(c, d)) insert(d->packer, w, anchor_of(d->orientation));
        control_follow(c, cl, o, tags, true);
        return o;
    }
    // Without a packer no panel is made, and creation fails below. A lean control switches on the
    // panel's optional tag if the panel has one; otherwise NqTAG_IGNORE takes its place.
    d->gad = d->packer ? (NqOBJ *)NqObjectCreate(c->panel->clid, NqWGA_Parent, d->window, NqWGA_HelpURL, c->help,
                                                 NqWGA_Orientation, NqIntToWord(d->orientation),
                                                 c->lean && c->panel->optional_tag ? c->panel->optional_tag
                                                                                   : (NqINT)NqTAG_IGNORE,
                                                 NqIntToWord(1), NqTAG_END)
                       : NULL;
    if (!d->gad) {
        super_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
        NqObjectDelete(o);
        return NULL;
    }
    // From here on the panel's reports arrive in control_dispatch as c->method.
    map_to(d->gad, o, c->method);
    insert(d->packer, d->gad, anchor_of(d->orientation));
    control_follow(c, cl, o, tags, true);
    return o;
}

// A copy is a control gadget of its own on the original's window, showing its interactor.
void *control_copy(NqCLASS *cl, NqOBJ *obj)
{
    // The copy is created anew by the object's own class id, so it runs through control_create and
    // gets its own widgets and mappings. A deleted interactor is passed on as NULL, not as a stale
    // pointer.
    ControlData *d = (ControlData *)NqCL_IADDR(cl, obj);
    return NqObjectCreate(((NqOBJECT *)obj)->clid, NqWGA_Parent, d->window, NqWGA_Orientation,
                          NqIntToWord(d->orientation), NqIAGADA_Interactor, live_interactor(d), NqIAGADA_Prims,
                          d->prims, NqWGA_Model, d->model, NqTAG_END);
}

// Tells whether a changed tag calls for a refresh. Tag 0 does in every case; otherwise the tag
// must be one the control watches, a widget's setting or its conflict id, or, where the control
// follows objects, a widget's object attribute.
bool control_shows(const Control *c, NqINT tag)
{
    if (tag == 0) return true;
    if (c->follows_selection && tag == NqOLAYM_SELECTOBJ) return true;
    for (int i = 0; i < c->watched_count; i++)
        if (c->watched[i] == tag) return true;
    for (int i = 0; i < c->panel->widget_count; i++) {
        const Widget &w = c->panel->widgets[i];
        if (w.setting && (w.setting == tag || w.setting_conflict == tag)) return true;
        if (c->follows_objects && w.attribute && w.attribute == tag) return true;
    }
    return false;
}

// The control class being registered (its dispatcher is called before the registration ends).
Control *registering_control = NULL;

// Messages are sorted by what they may touch: creation and copying first, then class attributes
// and the shared table, then messages to the class itself, and last those to an instance. The
// instance data is taken only after the class case has returned, because a class object has none
// of it.
void *control_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Control *c = find<Control>(cl);
    // Until register_control has put the control into the registry, find cannot know it. The
    // fallback is limited to messages sent to the class object itself.
    if (!c && (NqOBJ *)cl == obj) c = registering_control;
    if (!c) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return control_create(c, cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY) return control_copy(cl, obj);
    if (c->class_attrs && (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR))
        return c->class_attrs(cl, obj, method, (NqTAG *)p3);
    void *answer;
    // The lambda hands new attributes to control_follow with creating false, so a changed parent
    // moves the slaves as well.
    if (answer_by_table(
            cl, obj, method, p1, p2, p3, &plain_class, [&](NqTAG *tags) { control_follow(c, cl, obj, tags, false); },
            &answer))
        return answer;
    if ((NqOBJ *)cl == obj) {
        // The control leaves the sheet list and the registry before its own freed hook runs, so
        // the hook finds it already withdrawn.
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&c->reg);
            delist_sheet(c->sheet);
            forget(c);
            if (c->freed) c->freed();
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    ControlData *d = (ControlData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // The panel is made to let go of the unit converter and is unmapped while both objects
        // still exist. Nothing is deleted here: the break leads on to the superclass's DELETE,
        // after which d must not be used.
        if (d->gad) {
            if (c->panel->converter_attr) set_one(d->gad, c->panel->converter_attr, NULL);
            unmap_from(d->gad, obj, c->method);
        }
        for (int i = 0; c->flat && i < c->panel->widget_count; i++)
            unmap_from(d->widgets[i], obj, c->panel->widgets[i].method);
        NqHoldDrop(&d->interactor_hold);
        d->interactor = NULL;
        break;
    case NqIAGADM_NEEDSUPDATE:
        if (control_shows(c, (NqINT)NqWordToInt(p3))) return NqIntToWord(1);
        break;
    case NqIAGADM_DOUPDATE:
        // The interactor is checked anew before each step. In a flat gadget the settings are shown
        // first and the control's own hook runs after them, so what the hook sets in the widgets
        // stands. The superclass gets the message afterwards.
        if (live_interactor(d) && c->flat) show_settings(c->panel, d->widgets, d->interactor, (NqINT)NqWordToInt(p3));
        if (live_interactor(d) && c->flat && c->shown) c->shown(d->widgets, d->interactor, (NqINT)NqWordToInt(p3));
        if (live_interactor(d) && !c->flat) show_interactor(c->panel, d->gad, d->interactor, (NqINT)NqWordToInt(p3));
        break;
    case NqWGM_REALIZE:
        if (!c->flat) break;
        // The superclass is realized before the widgets it contains, and the return keeps it from
        // getting the message a second time.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (NqOBJ *w : control_slaves(c, d)) NqSendMsgA3(w, NqWGM_REALIZE, p1, p2, p3);
        return NqIntToWord(1);
    default:
        // A flat gadget's widget: its release alone is an edit (a press or a loss of focus
        // reports what the widget shows).
        for (int i = 0; c->flat && i < c->panel->widget_count; i++) {
            // The first widget whose method matches takes the report, so the widgets of a flat
            // panel need methods that differ from each other.
            const Widget &w = c->panel->widgets[i];
            if (w.method != method) continue;
            if (w.kind == Kind::FLOAT || w.kind == Kind::VECTOR) {
                // Float and vector fields are written at release and at loss of focus, with the
                // value read back from the field and not from p3. Other events, such as a drag's
                // steps, answer 1 without a write.
                const NqINT event = (NqINT)NqWordToInt(p1);
                if ((event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) && w.kind == Kind::FLOAT)
                    set_shown_float(c->reg.app, w, d->widgets[i], live_interactor(d), c->direct);
                if ((event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) && w.kind == Kind::VECTOR)
                    set_shown_vector(c->reg.app, w, d->widgets[i], live_interactor(d), c->direct);
                return NqIntToWord(1);
            }
            // Check boxes, browse fields and cycles write at release alone; their other events are
            // answered but change nothing.
            if (NqWordToInt(p1) != NqOGM_GADGETUP) return obj;
            if (w.kind == Kind::CYCLE) {
                set_chosen(c, w, live_interactor(d), (NqINT)NqWordToInt(p3));
                return obj;
            }
            // A flat widget's p1 holds the event, while set_interactor expects the attribute an
            // embedded panel would report. The widget's panel_attr stands in for it, so both forms
            // share one path.
            set_interactor(c->reg.app, c->panel, live_interactor(d), NqIntToWord(w.panel_attr), p3, c->direct);
            return obj;
        }
        if (!c->flat && method == c->method)
            return NqIntToWord(set_interactor(c->reg.app, c->panel, live_interactor(d), p1, p3, c->direct));
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// Registers the control's class once; a second call answers 1 at once. The checks on a flat panel
// come first, so a table that does not fit fails before any class is registered.
int register_control(NqAPP *app, Control *control)
{
    if (!control) return 0;
    if (control->reg.cl) return 1;
    if (control->flat) {
        const Panel *panel = control->panel;
        if (!panel || panel->widget_count > MAX_WIDGETS) {
            NqError("%s: a flat control gadget holds at most %d widgets", control->name, MAX_WIDGETS);
            return 0;
        }
        for (int i = 0; i < panel->widget_count; i++)
            if (panel->widgets[i].kind != Kind::CHECK && panel->widgets[i].kind != Kind::BROWSE &&
                panel->widgets[i].kind != Kind::FLOAT && panel->widgets[i].kind != Kind::VECTOR &&
                (panel->widgets[i].kind != Kind::CYCLE || panel->widgets[i].nlabels > 8)) {
                NqError("%s: widget %d of a flat control gadget is not a check box, browse field, float or vector "
                        "field or cycle of at most 8 labels",
                        control->name, i);
                return 0;
            }
    }
    // The superclasses must be known before this class is. A flat control makes no panel object,
    // so its panel's class is not registered.
    if (!NqRegisterIaControlGadgetClass(app) || (control->register_super && !control->register_super(app)) ||
        (!control->flat && !register_panel(app, control->panel)))
        return 0;
    const NqCLASSDEF def = {control->super ? control->super : NqCLID_IACONTROLGADGET,
                            control->clid,
                            control_dispatch,
                            (int)sizeof(ControlData),
                            control->name,
                            control->library,
                            control->texts,
                            control->text_count,
                            (NqTAG *)control->class_tags,
                            NULL};
    // The registration reads the user's saved class attributes through the dispatcher already,
    // before the class is known by its record.
    registering_control = control;
    const int made = NqClassRegister(app, &def, &control->reg);
    // Cleared whether or not the registration succeeded, so that a class object not in the
    // registry falls through to the superclass in control_dispatch.
    registering_control = NULL;
    if (made != 1) return 0;
    // A flat cycle's labels, from the control's catalogue.
    for (int i = 0; control->flat && i < control->panel->widget_count; i++) {
        // The texts come through control->reg, so this has to wait for the registration. Each list
        // ends with NULL: 8 labels fill slots 0 to 7 and the NULL goes into slot 8, which is why
        // the limit checked above must match the size of the slots.
        const Widget &w = control->panel->widgets[i];
        if (w.kind != Kind::CYCLE) continue;
        for (int l = 0; l < w.nlabels; l++)
            control->panel->label_slots[i][l] = (char *)NqClassRegText(&control->reg, w.labels[l]);
        control->panel->label_slots[i][w.nlabels] = NULL;
    }
    if (control->interactor) enlist_sheet(control->sheet, control);
    registry<Control>().push_back(control);
    return 1;
}

// The entry for callers outside this control: a panel's report is written by the same rules as
// above, and with direct false, so it is recorded.
int edit_interactor(NqAPP *app, const Panel *panel, NqOBJ *ia, void *p1, void *p3)
{
    return set_interactor(app, panel, ia, p1, p3, false);
}

} // namespace s3cgad
