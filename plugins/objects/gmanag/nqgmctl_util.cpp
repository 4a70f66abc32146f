// What the geometry-manager plug-in's control-bar gadgets do alike (nqgmctl_util.h).
#include "nqgmctl_util.h"

#include <map>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwidget.h"
#include "primgad/fieldref.h"
#include "selgad/s3cgad.h"

namespace nqgmctl {

namespace {

// Drives a control-bar gadget from a constant Def table. dispatch is the entry: creation makes one
// widget per table entry, maps its changes to a method of the gadget and inserts the widgets into
// the layout manager. Values then travel two ways: a widget's change arrives as its mapped method
// and edit sends it to the interactor through the application's macros, while an update notice
// makes refresh read the interactor and set the widgets. Data keeps the widgets by table index, so
// d->widgets[i] and def.widgets[i] belong together. The Sheets are kept per Def, not per gadget,
// and go when the class is freed.
constexpr NqINT kHorizontal = 1;
NqINT anchor_for(NqINT orientation) { return orientation == kHorizontal ? NqPAAF_S : NqPAAF_ALIGN; }

Data *gdata(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// Sends a list of one tag straight to the superclass. Because it does not pass through dispatch,
// follow does not see the tag.
void *pass_one(NqCLASS *cl, NqOBJ *obj, int method, NqINT tag, void *value)
{
    NqTAG one[] = {{tag, value}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, method, NULL, NULL, one);
}

NqOBJ *manager_of(NqCLASS *cl, NqOBJ *obj)
{
    // Starts as NULL, so a superclass that leaves the tag unanswered reads as "no manager", which
    // create treats as a failure.
    NqOBJ *manager = NULL;
    NqTAG asked[] = {{NqIAGADA_Gmanager, &manager}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, asked);
    return manager;
}

// What the widget of entry `i` is given: its kind, the unit of a distance, a slider's levels (the
// record's bound, else 1 .. 10) and a cycle's labels.
fieldref::Shown given(const Def &def, int i)
{
    const Widget &w = def.widgets[i];
    // Indexed by Widget::kind, so the order must match enum Kind: a SLIDER is shown as INT and a
    // DISTANCE as FLOAT. A new kind needs an entry here too.
    static const fieldref::Kind kinds[] = {fieldref::Kind::CYCLE, fieldref::Kind::CHECK, fieldref::Kind::INT,
                                           fieldref::Kind::FLOAT};
    fieldref::Shown g;
    g.ref = fieldref::ref(kinds[w.kind], w.attribute, w.text, w.tip, w.method);
    g.model = def.interactor;
    const fieldref::Facts facts = fieldref::facts_of(def.interactor, w.attribute);
    if (w.kind == DISTANCE) g.unit = NqUNIU_DISTANCE;
    if (w.kind == SLIDER) {
        g.ranged = true;
        g.lo = 1;
        g.hi = 10;
        // The record's bound replaces 1 .. 10 only when the interactor's record has a row for the
        // attribute; without one the defaults stand.
        if (facts.row) fieldref::range_of(g.ref, facts, &g.lo, &g.hi);
    }
    if (w.kind == CYCLE) {
        // Counts up to the NULL that ends the list; a cycle without a list has 0 labels.
        g.labels = 0;
        while (w.labels && w.labels[g.labels]) g.labels++;
    }
    return g;
}

// The callback a Sheet is read through. s.table is the Def that register_sheet stored there, so
// the Def has to live as long as the Sheet is enlisted.
fieldref::Shown shown_in_sheet(const fieldref::Sheet &s, int i) { return given(*(const Def *)s.table, i); }

// The Sheets of the gadget classes, by their Def (a Sheet lives while its class does).
std::map<const Def *, fieldref::Sheet> &sheets()
{
    // A std::map keeps its elements at fixed addresses while others come and go. That matters
    // because fieldref::enlist is handed the address of the Sheet inside the map.
    static std::map<const Def *, fieldref::Sheet> all;
    return all;
}

NqOBJ *make(const Def &def, int i, NqOBJ *window, NqOBJ *converter)
{
    const Widget &w = def.widgets[i];
    // The tags the four kinds share, chained to each kind's own through NqTAG_MORE. Without a help
    // page the last entry becomes NqTAG_IGNORE, so the list keeps its shape.
    NqTAG common[] = {{NqWGA_Parent, window},
                      {NqGA_Text, NqClassRegText(def.reg, w.text)},
                      {NqGA_ToolTip, NqClassRegText(def.reg, w.tip)},
                      {def.help ? (NqINT)NqWGA_HelpURL : (NqINT)NqTAG_IGNORE, (void *)def.help},
                      {NqTAG_END, NULL}};
    switch (w.kind) {
    case CYCLE: return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqMXILTGA_Labels, w.labels, NqTAG_MORE, common, NqTAG_END);
    case CHECKBOX: return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqTAG_MORE, common, NqTAG_END);
    case SLIDER: {
        // The same bounds the Sheet reports, so the slider and its description cannot disagree.
        const fieldref::Shown g = given(def, i);
        return (NqOBJ *)NqObjectCreate(NqCLID_SLIDER, NqGSLA_Level, NqIntToWord(1), NqGSLA_Min,
                                       NqIntToWord((NqINT)g.lo), NqGSLA_Max, NqIntToWord((NqINT)g.hi), NqTAG_MORE,
                                       common, NqTAG_END);
    }
    case DISTANCE:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqFLGA_UnitConverter, converter, NqFLGA_UnitType,
                                       NqIntToWord(NqUNIU_DISTANCE), NqFLGA_NoSlider, NqIntToWord(1), NqTAG_MORE,
                                       common, NqTAG_END);
    }
    return NULL;
}

void map_widgets(const Def &def, Data *d, NqOBJ *gadget, int message)
{
    // Used with NqWGM_MAPCHANGES and NqWGM_UNMAPCHANGES alike: both get the same target and
    // method, so what is undone is exactly what was bound. Empty slots are skipped, which lets a
    // half-made gadget be unmapped.
    for (int i = 0; i < def.count; i++)
        if (d->widgets[i])
            NqSendMsg(d->widgets[i], message, NqWGA_MapToObj, gadget, NqWGA_MapToMethod,
                      NqIntToWord(def.widgets[i].method), NqTAG_END);
}

void delete_widgets(const Def &def, Data *d, NqOBJ *gadget)
{
    // The order matters: the distance widgets let go of the converter, then the widgets are
    // unmapped so that their deletion sends no edit to the gadget, and then they are deleted. Each
    // slot is set to NULL, so a later walk over the array skips it.
    for (int i = 0; i < def.count; i++)
        if (d->widgets[i] && def.widgets[i].kind == DISTANCE)
            NqSetAttrs(d->widgets[i], NqFLGA_UnitConverter, NULL, NqTAG_END);
    map_widgets(def, d, gadget, NqWGM_UNMAPCHANGES);
    for (int i = 0; i < def.count; i++) {
        if (d->widgets[i]) NqObjectDelete(d->widgets[i]);
        d->widgets[i] = NULL;
    }
    NqHoldDrop(&d->interactor);
}

// The gadget keeps nothing the superclass does not (its table has no rows): it follows what the
// superclass took, the interactor it shows and sets, its window, orientation and unit converter.
void follow(const Def &def, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Data *d = gdata(cl, obj);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        // The interactor is kept through a hold and read back with NqHoldLive, whose answer the
        // users test for NULL. prims and model below are plain pointers.
        case NqIAGADA_Interactor: NqHoldKeep(&d->interactor, t->value); break;
        case NqIAGADA_Prims: d->prims = (NqOBJ *)t->value; break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            // At creation the widgets were already made on their window, so there is nothing to
            // move.
            if (!creating)
                for (int i = 0; i < def.count; i++)
                    if (d->widgets[i]) NqSetAttrs(d->widgets[i], NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqWGA_Orientation: {
            const NqINT orientation = (NqINT)NqWordToInt(t->value);
            // create has read the orientation and inserted the widgets with its anchor before it
            // calls follow; only a real change later needs new insert parameters.
            if (creating || orientation == d->orientation) break;
            d->orientation = orientation;
            NqInsertWithParams(manager_of(cl, obj), NqGMM_SETINSERTPARAMS, anchor_for(orientation), d->widgets,
                               def.count);
            break;
        }
        case NqIAGADA_UnitConverter:
            if (!def.units) break;
            for (int i = 0; i < def.count; i++)
                if (d->widgets[i] && def.widgets[i].kind == DISTANCE)
                    NqSetAttrs(d->widgets[i], NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        default: break;
        }
    }
}

NqOBJ *create(const Def &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    Data *d = gdata(cl, o);
    // The default for a tag list without an orientation; it must be set before NqTagGetS, which
    // writes over it when the tag is there.
    d->orientation = kHorizontal;
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &d->window, sizeof d->window, NqWGA_Orientation, &d->orientation,
              sizeof d->orientation, NqTAG_END);
    NqOBJ *manager = manager_of(cl, o), *converter = NULL;
    NqTAG asked[] = {{NqIAGADA_UnitConverter, &converter}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, asked);
    bool made = manager != NULL;
    // Stops at the first widget that cannot be made. delete_widgets then walks the whole table, so
    // it relies on the slots not reached being NULL. def.count must stay within kMaxWidgets, the
    // size of d->widgets.
    for (int i = 0; made && i < def.count; i++) made = (d->widgets[i] = make(def, i, d->window, converter));
    if (!made) {
        // Nothing half made stays: the widgets made so far go with the gadget.
        delete_widgets(def, d, o);
        // Takes the window away through the superclass alone, before the gadget is deleted.
        pass_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
        NqObjectDelete(o);
        return NULL;
    }
    map_widgets(def, d, o, NqWGM_MAPCHANGES);
    NqInsertWithParams(manager, NqGMM_INSERT, anchor_for(d->orientation), d->widgets, def.count);
    // Runs last, once the widgets exist and are inserted: it stores the interactor, the primitives
    // and the model named in the creation tags.
    follow(def, cl, o, (NqTAG *)p3, true);
    return o;
}

// A copy is a gadget of its own on the original's window, showing its interactor.
void *copy(NqCLASS *cl, NqOBJ *obj)
{
    Data *d = gdata(cl, obj);
    // Creates through the original's class id, so the new gadget runs through create and gets its
    // own widgets instead of sharing these.
    return NqObjectCreate(((NqOBJECT *)obj)->clid, NqWGA_Parent, d->window, NqWGA_Orientation,
                          NqIntToWord(d->orientation), NqIAGADA_Interactor, NqHoldLive(&d->interactor), NqIAGADA_Prims,
                          d->prims, NqWGA_Model, d->model, NqTAG_END);
}

NqINT int_of(NqOBJ *ia, NqINT tag)
{
    // An attribute the interactor leaves unwritten reads as 0.
    NqINT v = 0;
    NqGetAttrs(ia, tag, &v, NqTAG_END);
    return v;
}

void refresh(const Def &def, Data *d, NqINT tag)
{
    // With no live interactor or no primitives the widgets keep what they last showed.
    NqOBJ *ia = (NqOBJ *)NqHoldLive(&d->interactor);
    if (!ia || !d->prims) return;
    for (int i = 0; i < def.count; i++) {
        const Widget &w = def.widgets[i];
        NqOBJ *widget = d->widgets[i];
        if (!widget) continue;
        // Tested before the filter on the widget's own attribute, because the greying hangs on
        // another one. With disabled_when 0, a notice for disabled_by greys the widget when that
        // attribute reads 0 and frees it at any other value, while its own value is left alone.
        if (w.disabled_by && (tag == 0 || tag == w.disabled_by))
            NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(int_of(ia, w.disabled_by) == w.disabled_when), NqTAG_END);
        // Tag 0 stands for a change of everything and refreshes each widget; any other tag
        // refreshes the widgets that edit it.
        if (tag != 0 && tag != w.attribute) continue;
        switch (w.kind) {
        case CYCLE: NqSetAttrs(widget, NqMXGA_Active, NqIntToWord(int_of(ia, w.attribute)), NqTAG_END); break;
        case CHECKBOX: NqSetAttrs(widget, NqGCBA_Checked, NqIntToWord(int_of(ia, w.attribute)), NqTAG_END); break;
        case SLIDER: NqSetAttrs(widget, NqGSLA_Level, NqIntToWord(int_of(ia, w.attribute)), NqTAG_END); break;
        case DISTANCE: {
            NqFLOAT v = 0;
            NqGetAttrs(ia, w.attribute, &v, NqTAG_END);
            NqSetAttrs(widget, NqFLGA_Float, &v, NqTAG_END);
            break;
        }
        }
    }
}

// A widget changed: its value goes to the interactor as a recorded SET. A press or a change of
// focus carries no pick; a relative drag of the distance moves the interactor's value by its
// step.
void *edit(const Def &def, Data *d, const Widget &w, NqINT event, void *value)
{
    NqOBJ *ia = (NqOBJ *)NqHoldLive(&d->interactor), *macros = NqAppMacros(def.reg->app);
    // NULL here means that nothing was sent; dispatch still answers 1 for the method.
    if (!ia || !macros || event == NqOGM_GADGETDOWN || event == NqOGM_ACTIVE || event == NqOGM_INACTIVE) return NULL;
    if (w.kind != DISTANCE) {
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
                  NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(w.attribute), NqMCT_ExecParam, value,
                  NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
        return NqIntToWord(1);
    }
    const NqFLOATGVAL *v = (const NqFLOATGVAL *)value;
    // A relative step of 0 changes nothing and is dropped, but an absolute 0 is a value like any
    // other and goes on.
    if (!v || (v->relative && v->f == 0)) return NULL;
    NqFLOAT absolute = v->f;
    // With the interactor at 2.5 and a step of -0.5, the value sent is 2.0: the macro gets the
    // resulting value, not the step.
    if (v->relative) {
        NqGetAttrs(ia, w.attribute, &absolute, NqTAG_END);
        absolute += v->f;
    }
    // Asked before the macro runs, so a value the interactor would refuse is not sent at all.
    if (NqObjAttrRefuses(ia, w.attribute, &absolute, 1)) return NULL;
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
              NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(w.attribute), NqMCT_ExecParam, &absolute,
              NqMCT_ExecType, NqIntToWord(NqMCTP_FLOAT), NqTAG_END);
    return NqIntToWord(1);
}

} // namespace

void fill_labels(const Def &def, NqLOCALE *builtin, char **labels, const int *entries, int n)
{
    // The array first carries the catalogue numbers cast to pointers, and NqLocaleStringArray then
    // works on it in place. It needs n + 1 slots; the closing NULL is what given() counts up to.
    for (int i = 0; i < n; i++) labels[i] = (char *)NqIntToWord(entries[i]);
    labels[n] = NULL;
    NqLocaleStringArray(labels, def.reg->texts ? def.reg->texts : builtin, n);
}

void *dispatch(const Def &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Creation and copying come before the table's answer because both build a new gadget; the
    // table gets follow as its hook, with creating false.
    if (method == NqRM_CREATE) return create(def, cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return copy(cl, obj);
    void *answer;
    if (s3cgad::answer_by_table(
            cl, obj, method, p1, p2, p3, &s3cgad::plain_class, [&](NqTAG *tags) { follow(def, cl, obj, tags, false); },
            &answer))
        return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            auto sheet = sheets().find(&def);
            if (sheet != sheets().end()) {
                // Delisted before it is erased: the list was given the address of this map
                // element.
                fieldref::delist(&sheet->second);
                sheets().erase(sheet);
            }
            NqClassRegFree(def.reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Data *d = gdata(cl, obj);
    for (int i = 0; i < def.count; i++)
        if (method == def.widgets[i].method) {
            void *answer = edit(def, d, def.widgets[i], (NqINT)NqWordToInt(p1), p3);
            // The method belongs to a widget, so it is answered with a non-NULL value even when
            // edit sent nothing, and the superclass does not see it.
            return answer ? answer : NqIntToWord(1);
        }
    switch (method) {
    case NqRM_DELETE: delete_widgets(def, d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_DOUPDATE: refresh(def, d, (NqINT)NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = (NqINT)NqWordToInt(p3);
        if (tag == 0) return NqIntToWord(1);
        // With claimed 2 of 5 widgets, a change of the third one's attribute is left to the
        // superclass, unless one of the first two edits it or is greyed by it.
        for (int i = 0; i < def.claimed && i < def.count; i++)
            if (def.widgets[i].attribute == tag || def.widgets[i].disabled_by == tag) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqWGM_REALIZE:
        if (!def.realize_widgets) break;
        // The gadget is realized before its widgets. Without realize_widgets the message goes only
        // to the superclass.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (int i = 0; i < def.count; i++)
            if (d->widgets[i]) NqSendMsgA(d->widgets[i], NqWGM_REALIZE, NULL);
        return NqIntToWord(1);
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

bool register_sheet(const Def &def, NqCLID owner)
{
    // The Sheet goes into the map first, since enlist needs its lasting address; if the list
    // refuses it, the entry is taken out again.
    fieldref::Sheet &sheet = sheets()[&def];
    sheet = fieldref::Sheet{owner, def.interactor, def.count, shown_in_sheet, &def};
    if (fieldref::enlist(&sheet)) return true;
    sheets().erase(&def);
    return false;
}

} // namespace nqgmctl
