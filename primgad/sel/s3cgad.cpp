// The gadget scheme's shared pieces (selgad/s3cgad.h): the widget helpers, the panel lookups,
// the settings of an interactor shown in a panel's widgets and the writes into the selection.
#include "selgad/s3cgad.h"

#include <stdint.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "primgad/p3constructor.h"
#include "primgad/s3record.h"
#include "selgad/s3constructor.h"
#include "selgad/s3primgd.h"
#include "s3cgadint.h"

namespace s3cgad {
namespace detail {

// A negative index stands for "no text" and gives NULL, so a table entry can leave out its label
// or tip without a catalogue lookup.
const char *text_of(const NqCLASSREG &reg, int n) { return n >= 0 ? NqClassRegText(&reg, n) : NULL; }

// The range test relies on the tags from NqWGA_Left to NqWGA_MinHeight being numbered in one
// unbroken run; a tag added inside that run counts as geometry without a change here.
bool is_geometry(NqINT tag)
{
    return (tag >= NqWGA_Left && tag <= NqWGA_MinHeight) || tag == NqWGA_AlignX || tag == NqWGA_AlignY ||
           tag == NqWGA_Visible;
}

// A null object is answered with NULL, so callers may pass a widget that was never made. The tag
// list lives on this stack frame and is gone after the call.
void *set_one(NqOBJ *o, NqINT tag, void *value)
{
    if (!o) return NULL;
    NqTAG one[] = {{tag, value}, {NqTAG_END, NULL}};
    return NqSendMsgA3(o, NqRM_SET, NULL, NULL, one);
}

void *super_one(NqCLASS *cl, NqOBJ *obj, int method, NqINT tag, void *value)
{
    NqTAG one[] = {{tag, value}, {NqTAG_END, NULL}};
    return NqDoSuperA3(cl, obj, method, NULL, NULL, one);
}

// With packflags 0 the pair's tag turns into NqTAG_IGNORE, so the packer is given no flags at all
// instead of an explicit 0.
void insert(NqOBJ *packer, NqOBJ *slave, NqINT anchor, NqINT packflags)
{
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(anchor),
              packflags ? (NqINT)NqPA_PackFlags : (NqINT)NqTAG_IGNORE, NqIntToWord(packflags), NqTAG_END);
}

void map_to(NqOBJ *widget, NqOBJ *to, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, to, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// Object and method must be the pair given to map_to. Unlike map_to, this accepts a null widget,
// so tearing down a half-built panel needs no checks.
void unmap_from(NqOBJ *widget, NqOBJ *to, int method)
{
    if (widget)
        NqSendMsg(widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, to, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// PANEL has no fixed class: make_widget takes it from the embedded panel's clid, so the 0 here is
// not used to create one.
NqCLID widget_class(Kind k)
{
    switch (k) {
    case Kind::CHECK: return NqCLID_CHECKBOX;
    case Kind::CYCLE: return NqCLID_CYCLE;
    case Kind::FLOAT: return NqCLID_FLOATGADGET;
    case Kind::VECTOR: return NqCLID_VECTORGADGET;
    case Kind::INT: return NqCLID_INTEGER;
    case Kind::INTVALUE: return NqCLID_INTGADGET;
    case Kind::TIME: return NqCLID_TIMEGADGET;
    case Kind::PANEL: return 0;
    case Kind::BROWSE: return NqCLID_BROWSEGADGET;
    default: return 0; // the page's kinds: no widget of the scheme
    }
}

NqINT value_tag(Kind k)
{
    switch (k) {
    case Kind::CHECK: return NqGCBA_Checked;
    case Kind::CYCLE: return NqMXGA_Active;
    case Kind::FLOAT: return NqFLGA_Float;
    case Kind::VECTOR: return NqVCGA_Vector;
    case Kind::INT: return NqGIA_Number;
    case Kind::INTVALUE: return NqINTGA_Int;
    case Kind::TIME: return NqTIMEGA_Seconds;
    case Kind::PANEL: return 0;
    case Kind::BROWSE: return NqFLA_File;
    default: return 0;
    }
}

// An embedded panel is set through the panel attribute of its first entry, as its kind alone does
// not tell the tag. Without an inner panel, or with an empty one, the answer is 0.
NqINT value_tag(const Widget &w)
{
    return w.kind == Kind::PANEL ? (w.inner && w.inner->widget_count > 0 ? w.inner->widgets[0].panel_attr : 0)
                                 : value_tag(w.kind);
}

// The entry whose conflict flag is the panel attribute `attr`; -1 for none.
int conflict_entry(const Panel *panel, NqINT attr)
{
    // The test of attr inside the loop condition ends the search at once for 0; otherwise 0 would
    // match the first entry that has no conflict attribute.
    for (int i = 0; attr && panel && i < panel->widget_count; i++)
        if (panel->widgets[i].conflict_attr == attr) return i;
    return -1;
}

NqINT converter_tag(Kind k)
{
    return k == Kind::FLOAT    ? NqFLGA_UnitConverter
           : k == Kind::VECTOR ? NqVCGA_UnitConverter
           : k == Kind::TIME   ? NqTIMEGA_UnitConverter
                               : 0;
}

// An INTVALUE field takes a unit converter only if its panel asks for one with int_converter; the
// other kinds follow converter_tag, where 0 means that the kind has none.
NqINT converter_of(const Panel *panel, Kind k)
{
    return k == Kind::INTVALUE && panel->int_converter ? (NqINT)NqINTGA_UnitConverter : converter_tag(k);
}

// The guard must know the form of the value it is handed: INT carries a bare number, while
// INTVALUE carries an NqINTGVAL record, so the two may not share a kind. TIME uses the same record
// as FLOAT.
int guard_kind(Kind k)
{
    switch (k) {
    case Kind::FLOAT:
    case Kind::TIME: return NqWGK_FLOAT;
    case Kind::VECTOR: return NqWGK_VECTOR;
    case Kind::INT: return NqWGK_LEVEL;
    case Kind::INTVALUE: return NqWGK_INTRECORD;
    default: return NqWGK_CHOICE;
    }
}

// These kinds deliver a finished choice in one message, with no drag around it; edit() therefore
// writes them outside the drag's undo bracket.
bool is_choice(Kind k) { return k == Kind::CHECK || k == Kind::CYCLE || k == Kind::PANEL || k == Kind::BROWSE; }

// The widget of entry `i`, its texts read from the catalogue `reg`.
NqOBJ *make_widget(const Panel *panel, const NqCLASSREG &reg, const Widget &w, int i, NqOBJ *window, const char *help)
{
    const fieldref::Shown given = shown(panel, i);
    const NqINT unit = given.unit;
    NqFLOAT lo = given.lo, hi = given.hi; // copied by the widget
    // Kinds other than FLOAT and INTVALUE fall through to the NqGIA tags, which matters for INT
    // only: given() sets ranged for no kind but these three.
    const NqINT min_tag = w.kind == Kind::FLOAT ? NqFLGA_Min : w.kind == Kind::INTVALUE ? NqINTGA_Min : NqGIA_Min;
    const NqINT max_tag = w.kind == Kind::FLOAT ? NqFLGA_Max : w.kind == Kind::INTVALUE ? NqINTGA_Max : NqGIA_Max;
    // Float bounds travel as pointers to lo and hi, integer bounds as the number itself, cut to a
    // whole one: a bound of 2.5 reaches an integer field as 2.
    const bool by_address = w.kind == Kind::FLOAT;
    // Pairs that do not apply become NqTAG_IGNORE, so one list serves all kinds. label_slots is
    // indexed whatever the kind, so it needs a slot for each entry, not just for cycles. The
    // entry's own tags are chained on last through NqTAG_MORE.
    NqTAG tags[] = {
        {NqWGA_Parent, window},
        {NqGA_Text, (void *)text_of(reg, w.text)},
        {w.tip >= 0 ? (NqINT)NqGA_ToolTip : (NqINT)NqTAG_IGNORE, (void *)text_of(reg, w.tip)},
        // An embedded panel keeps its own help address.
        {w.kind == Kind::PANEL ? (NqINT)NqTAG_IGNORE : (NqINT)NqWGA_HelpURL, (void *)help},
        {unit >= 0 && w.kind == Kind::FLOAT    ? (NqINT)NqFLGA_UnitType
         : unit >= 0 && w.kind == Kind::VECTOR ? (NqINT)NqVCGA_UnitType
                                               : (NqINT)NqTAG_IGNORE,
         NqIntToWord(unit)},
        {w.kind == Kind::CYCLE ? (NqINT)NqMXILTGA_Labels : (NqINT)NqTAG_IGNORE, (void *)panel->label_slots[i]},
        {given.ranged ? min_tag : (NqINT)NqTAG_IGNORE, by_address ? (void *)&lo : NqIntToWord((NqINT)lo)},
        {given.ranged ? max_tag : (NqINT)NqTAG_IGNORE, by_address ? (void *)&hi : NqIntToWord((NqINT)hi)},
        {w.tags ? (NqINT)NqTAG_MORE : (NqINT)NqTAG_END, (void *)w.tags},
        {NqTAG_END, NULL}};
    return (NqOBJ *)NqObjectCreateA(w.kind == Kind::PANEL ? w.inner->clid : widget_class(w.kind), tags);
}

// The settings of `ia` in the widgets `widgets` of the panel's entries (see show_interactor).
void show_settings(const Panel *panel, NqOBJ *const *widgets, NqOBJ *ia, NqINT tag)
{
    // Tag 0 refreshes all entries; another tag touches only the entries whose setting or conflict
    // flag it names. The widgets array runs parallel to the panel's entries and may hold nulls.
    for (int i = 0; i < panel->widget_count; i++) {
        const Widget &w = panel->widgets[i];
        if (!widgets[i] || !w.setting) continue;
        if (!tag || tag == w.setting) {
            if (w.kind == Kind::FLOAT || w.kind == Kind::TIME) {
                // The start value 0 keeps the shown number defined even if the interactor does not
                // fill it in. Floats and vectors are passed on by address.
                NqFLOAT f = 0;
                NqGetAttrs(ia, w.setting, &f, NqTAG_END);
                set_one(widgets[i], value_tag(w.kind), &f);
            } else if (w.kind == Kind::VECTOR) {
                NqVECTOR v = {0, 0, 0};
                NqGetAttrs(ia, w.setting, &v, NqTAG_END);
                set_one(widgets[i], NqVCGA_Vector, &v);
            } else if (w.kind == Kind::BROWSE) {
                const char *name = NULL;
                NqGetAttrs(ia, w.setting, &name, NqTAG_END);
                set_one(widgets[i], NqFLA_File, (void *)(name ? name : ""));
            } else {
                NqINT n = 0;
                NqGetAttrs(ia, w.setting, &n, NqTAG_END);
                // A cycle shows a setting beyond its labels as its first entry.
                if (w.kind == Kind::CYCLE && w.nlabels > 0 && (n < 0 || n >= w.nlabels)) n = 0;
                // The overload taking the whole entry is needed here, since for PANEL the one
                // taking a kind answers 0.
                set_one(widgets[i], value_tag(w), NqIntToWord(n));
            }
        }
        // The conflict flag is handled apart from the value, so a change of the flag alone updates
        // the mark and leaves the displayed value as it is.
        if (w.setting_conflict && (!tag || tag == w.setting_conflict)) {
            NqINT c = 0;
            NqGetAttrs(ia, w.setting_conflict, &c, NqTAG_END);
            set_one(widgets[i], NqGA_Conflict, NqIntToWord(c));
        }
    }
}

namespace {

// ---- writes ----

struct Write {
    NqAPP *app;
    NqOBJ *prims;
    const Widget *w;
    // Its form follows the kind of w: a pointer to NqFLOATGVAL for FLOAT and TIME, to NqVECTGVAL
    // for VECTOR, to NqINTGVAL for INTVALUE, and otherwise the plain word or string as it came.
    void *value;
};

// Called back by the write guard with the Write that edit() built. Absolute values go through
// record_set_on_selected, so a macro can record them; relative ones are not a single value to set
// and go to the NqOWu helpers, whose result is passed on.
int write_selection(void *context)
{
    const Write &c = *(const Write *)context;
    switch (c.w->kind) {
    case Kind::FLOAT:
    case Kind::TIME: {
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)c.value;
        if (v->relative) return NqOWuSetFloat(c.prims, c.w->attribute, v);
        NqFLOAT f = v->f;
        record_set_on_selected(c.app, c.prims, c.w->attribute, &f, NqMCTP_FLOAT);
        return 1;
    }
    case Kind::VECTOR: {
        const NqVECTGVAL *v = (const NqVECTGVAL *)c.value;
        // Only a complete absolute vector is set as one value. With ordnum -1 and relative {0, 0,
        // 0} it is recorded below; with relative {0, 1, 0}, or with ordnum 2, the whole record
        // goes to the helper.
        if (v->ordnum >= 0 || v->relative[0] || v->relative[1] || v->relative[2])
            return NqOWuSetVector(c.prims, c.w->attribute, v);
        NqVECTOR value = v->value;
        record_set_on_selected(c.app, c.prims, c.w->attribute, &value, NqMCTP_VECTOR);
        return 1;
    }
    case Kind::INTVALUE: {
        const NqINTGVAL *v = (const NqINTGVAL *)c.value;
        if (v->relative) return NqOWuStepInt(c.prims, c.w->attribute, v->i, INT32_MIN);
        record_set_on_selected(c.app, c.prims, c.w->attribute, NqIntToWord(v->i), NqMCTP_INT);
        return 1;
    }
    default: record_set_on_selected(c.app, c.prims, c.w->attribute, c.value, record_type(c.w->kind)); return 1;
    }
}

} // namespace
} // namespace detail

using namespace detail;

namespace {
const NqTAGNAME no_rows[] = {NqTAGNAME{}};
} // namespace
const NqATTRCLASS plain_class = {no_rows, NULL, NULL, NULL, NULL, NULL};

// Bars are searched first, then controls, then pages, and the first match wins. The registered
// class is tested before anything else because the instance data is located through it.
// NqObjectIsOfKind accepts subclasses too, so a derived gadget finds its base's panel.
NqOBJ *panel_of(NqOBJ *gadget)
{
    if (!gadget) return NULL;
    for (Bar *b : registry<Bar>())
        if (b->reg.cl && NqObjectIsOfKind(gadget, b->clid)) return ((BarData *)NqCL_IADDR(b->reg.cl, gadget))->gad;
    for (Control *c : registry<Control>())
        if (c->reg.cl && NqObjectIsOfKind(gadget, c->clid)) return ((ControlData *)NqCL_IADDR(c->reg.cl, gadget))->gad;
    return panel_of_page(gadget);
}

// The panel's own model wins; failing that, the first registered page that shows this panel and
// names an object class supplies it. 0 means that no class is known.
NqCLID model_of(const Panel *panel)
{
    if (!panel) return 0;
    if (panel->model) return panel->model;
    for (const Page *pg : registry<Page>())
        if (pg->panel == panel && pg->object_class) return pg->object_class;
    return 0;
}

namespace {

// What widget `w` is given, showing `attribute` of the class `model`.
fieldref::Shown given(const Widget &w, NqINT attribute, NqCLID model)
{
    fieldref::Shown g;
    g.ref = w;
    // The entry's own attribute is replaced, so the same code can describe either the object's
    // attribute or the interactor's setting.
    g.ref.attribute = attribute;
    g.model = model;
    const fieldref::Facts facts = fieldref::facts_of(model, attribute);
    // The unit known for the attribute takes precedence and the entry's is the fallback:
    // facts.unit -1 with w.unit 2 gives 2, while facts.unit 0 is a real unit and stays 0.
    if (w.kind == Kind::FLOAT || w.kind == Kind::VECTOR) g.unit = facts.unit >= 0 ? facts.unit : w.unit;
    // A float or integer field is kept within the record's bound.
    if (w.kind == Kind::FLOAT || w.kind == Kind::INT || w.kind == Kind::INTVALUE)
        g.ranged = fieldref::range_of(g.ref, facts, &g.lo, &g.hi);
    if (w.kind == Kind::CYCLE) g.labels = w.nlabels;
    return g;
}

} // namespace

fieldref::Shown shown(const Panel *panel, int i)
{
    if (!panel || i < 0 || i >= panel->widget_count) return fieldref::Shown{};
    const Widget &w = panel->widgets[i];
    // A class named by the entry itself overrides the panel's model, so one panel can show
    // attributes of several classes.
    return given(w, w.attribute, w.clid ? w.clid : model_of(panel));
}

fieldref::Shown shown_setting(const Panel *panel, int i, NqCLID ia)
{
    if (!panel || i < 0 || i >= panel->widget_count) return fieldref::Shown{};
    return given(panel->widgets[i], panel->widgets[i].setting, ia);
}

namespace detail {

fieldref::Shown shown_in_sheet(const fieldref::Sheet &s, int i) { return shown((const Panel *)s.table, i); }

bool enlist_sheet(fieldref::Sheet &sheet, NqCLID owner, const Panel *panel)
{
    // The table pointer is untyped, so it must match the callback: a Panel with shown_in_sheet, a
    // Control with shown_on_control. A refused sheet is emptied again, which makes a later
    // delist_sheet do nothing for it.
    sheet = fieldref::Sheet{owner, model_of(panel), panel->widget_count, shown_in_sheet, panel};
    if (fieldref::enlist(&sheet)) return true;
    sheet = fieldref::Sheet{};
    return false;
}

fieldref::Shown shown_on_control(const fieldref::Sheet &s, int i)
{
    const Control *c = (const Control *)s.table;
    return shown_setting(c->panel, i, c->interactor);
}

bool enlist_sheet(fieldref::Sheet &sheet, const Control *c)
{
    sheet = fieldref::Sheet{c->clid, c->interactor, c->panel->widget_count, shown_on_control, c};
    if (fieldref::enlist(&sheet)) return true;
    sheet = fieldref::Sheet{};
    return false;
}

void delist_sheet(fieldref::Sheet &sheet)
{
    // A null table marks a sheet that is not enlisted, so calling this twice, or after a failed
    // enlist_sheet, is harmless. The sheet has to be the same object that was enlisted.
    if (sheet.table) fieldref::delist(&sheet);
    sheet = fieldref::Sheet{};
}

} // namespace detail

int entry_of(const Panel *panel, NqINT attr)
{
    for (int i = 0; panel && i < panel->widget_count; i++)
        if (panel->widgets[i].panel_attr == attr) return i;
    return -1;
}

NqINT record_type(Kind kind)
{
    if (kind == Kind::BROWSE) return NqMCTP_STRING; // a name, never its address as a number
    return kind == Kind::FLOAT || kind == Kind::TIME ? NqMCTP_FLOAT : kind == Kind::VECTOR ? NqMCTP_VECTOR : NqMCTP_INT;
}

// The value is an address for floats and vectors, a plain word for integers and a character
// pointer for strings; type has to agree with it, as the recorder goes by type.
void record_set_on_selected(NqAPP *app, NqOBJ *prims, NqINT attr, void *value, NqINT type)
{
    if (!prims) return;
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    // Without a recorder the layer gets the same three messages directly: lock, set, release.
    if (!macros) {
        NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_SETONSELECTEDA, NqIntToWord(attr), NULL, value);
        NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
        return;
    }
    // Lock and release are recorded along with the set, so that a replayed macro also brackets its
    // change and does not leave the layer locked.
    s3record::exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqIntToWord(0));
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, prims, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_SETONSELECTEDA), NqMCT_ExecParam, NqIntToWord(attr), NqMCT_ExecType,
              NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, value, NqMCT_ExecType, NqIntToWord(type), NqTAG_END);
    s3record::exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_RELEASE), NqIntToWord(0));
}

// Two message forms arrive here: p1 is a panel attribute and p3 its value, or p1 is a gadget event
// and p3 the attribute. The attribute is tried first, so no panel attribute may equal an event
// code. The answer is 0 only without a primitive layer; unknown attributes and events still give
// 1.
int edit(NqAPP *app, const Panel *panel, NqOBJ *prims, NqINT *undo_active, void *p1, void *p3)
{
    if (!prims) return 0;
    const NqINT first = (NqINT)NqWordToInt(p1);
    int e = entry_of(panel, first);
    if (e >= 0) {
        // A value: a move's step, a typed value or a choice.
        const Widget &w = panel->widgets[e];
        Write c = {app, prims, &w, p3};
        const int event = is_choice(w.kind) ? NqOGM_GADGETUP : 0;
        // A choice gets a throwaway bracket and counts as a release, so it is complete in itself
        // and leaves the caller's undo_active untouched.
        NqINT none = 0;
        NqWriteGuardEvent(is_choice(w.kind) ? &none : undo_active, prims, event, guard_kind(w.kind), p3,
                          write_selection, &c);
        return 1;
    }
    e = entry_of(panel, (NqINT)NqWordToInt(p3));
    if (e < 0) return 1;
    switch (first) {
    case NqOGM_GADGETDOWN:
        // The press passes no write function, as there is no value yet; the writes of the
        // following moves share undo_active with it.
        NqWriteGuardEvent(undo_active, prims, NqOGM_GADGETDOWN, guard_kind(panel->widgets[e].kind), NULL, NULL, NULL);
        break;
    case NqOGM_GADGETUP:
    // A field that goes inactive ends the drag just as a release does, so the bracket is not left
    // open when no release arrives.
    case NqOGM_INACTIVE: NqWriteGuardClose(undo_active, prims); break;
    default: break;
    }
    return 1;
}
} // namespace s3cgad
