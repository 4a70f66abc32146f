// The scheme of the dynamics property gadgets (p3physscheme.h): creation of the table's
// widgets and box, SET, DELETE, the refresh, the writes of the rows and the class-wide open
// state of the box.
#include "p3physscheme.h"

#include "nqgad/nqvalgad.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqerror.h"
#include "oops/nqmx.h"

namespace p3phys {

namespace {

// Runs a whole gadget class from a constant Scheme table, with one Data record per gadget.
// Messages enter through dispatch(), which leads to creation, SET, refresh, writing or deletion,
// or passes them to the superclass. Position i ties everything together: rows[i] describes the
// widget kept in widgets[i], and a change of that widget comes back as the row's method, which is
// looked up here. register_class() has to run before the first gadget is created, because it fills
// the label tables that the widgets are given.
const Row *row_of(const Scheme &s, int method)
{
    for (int i = 0; i < s.nrows; i++)
        if (s.rows[i].method == method) return &s.rows[i];
    return nullptr;
}

NqINT unit_type_tag(NqCLID clid) { return clid == NqCLID_VECTORGADGET ? NqVCGA_UnitType : NqFLGA_UnitType; }

// Creates the widget of row `r`, inserts it and maps its changes; NULL when it cannot be made
// or inserted (nothing is left behind).
NqOBJ *make_row(const Scheme &s, const Row &r, NqOBJ *gadget, Data *d)
{
    // Seven slots are the worst case: unit type, labels, animator, three for a slider and the end
    // tag. Another optional tag needs a larger array.
    NqTAG extra[7];
    int n = 0;
    // A negative unit type or label set means the row has none; 0 is a valid value for both.
    if (r.unit_type >= 0) extra[n++] = {unit_type_tag(r.clid), NqIntToWord(r.unit_type)};
    if (r.labels >= 0 && r.labels < s.nlabels) extra[n++] = {NqMXILTGA_Labels, s.labels[r.labels].slots};
    if (r.animator_tag) extra[n++] = {r.animator_tag, d->animator};
    if (r.clid == NqCLID_SLIDER) {
        extra[n++] = {NqGSLA_Min, NqIntToWord(0)};
        extra[n++] = {NqGSLA_Max, NqIntToWord(r.max)};
        extra[n++] = {NqGA_ReportActive, NqIntToWord(1)};
    }
    extra[n] = {NqTAG_END, nullptr};
    NqOBJ *parent = r.in_box ? d->frame : d->window;
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(r.clid, NqWGA_Parent, parent, NqGA_Text, text(s, r.label), NqGA_ToolTip,
                                            text(s, r.tip), NqWGA_HelpURL, s.help, NqTAG_MORE, extra);
    if (!widget) return nullptr;
    // Until the insertion succeeds no container holds the widget, so a failure has to delete it
    // here.
    if (!p3::insert_aligned(r.in_box ? d->packer : d->gmanager, widget, r.flags)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    // Mapped only after the insertion, so a widget deleted above never had a mapping to the
    // gadget. A row with method 0 reports nothing.
    if (r.method)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(r.method),
                  NqTAG_END);
    return widget;
}

// The packers of the box that are made but held by no container yet: the gadget's own to
// delete when its creation fails.
struct Pending {
    NqOBJ *outer = nullptr, *packer = nullptr;

    // Covers each stage of make_box(): both pointers set while the inner packer is not yet in the
    // outer one, one set afterwards, none once the manager holds the box. Clearing them makes a
    // second call harmless.
    void drop()
    {
        if (packer) NqObjectDelete(packer);
        if (outer) NqObjectDelete(outer);
        packer = outer = nullptr;
    }
};

NqOBJ *new_packer(NqOBJ *frame)
{
    // Only the outermost packer of a box is tied to the frame; an inner one is made with a null
    // frame.
    return frame ? (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame,
                                           frame, NqTAG_END)
                 : (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqTAG_END);
}

// Makes the frame and the packers of the box; a box that is not late goes into the manager.
bool make_box(const Scheme &s, NqOBJ *gadget, Data *d, Pending &pending)
{
    const Box &b = s.box;
    if (b.checkbox)
        d->frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text, text(s, b.title),
                                           NqFRA_HasCheckbox, NqIntToWord(1), NqFRA_Checked, NqIntToWord(d->open),
                                           NqWGA_HelpURL, s.help, NqTAG_END);
    else
        d->frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text, text(s, b.title),
                                           NqWGA_HelpURL, s.help, NqTAG_END);
    if (!d->frame) return false;
    if (b.checkbox)
        NqSendMsg(d->frame, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(b.method),
                  NqTAG_END);
    if (b.outer) {
        // Each packer is stored in pending before it is tested or inserted, so whichever later
        // step fails, create() can still drop what was made up to then.
        if (!(pending.outer = d->outer = new_packer(d->frame))) return false;
        if (!(pending.packer = d->packer = new_packer(nullptr))) return false;
        if (!NqSendMsg(d->outer, NqGMM_INSERT, NqGMA_Slave, d->packer, NqPA_PackFlags, NqIntToWord(b.inner_flags),
                       NqTAG_END))
            return false;
        pending.packer = nullptr; // held by the outer packer now
    } else {
        if (!(pending.packer = d->packer = new_packer(d->frame))) return false;
    }
    // A late box stays in pending while the remaining rows are made; insert_late_box() places it
    // and ends the ownership.
    if (b.late) return true;
    NqOBJ *top = d->outer ? d->outer : d->packer;
    if (!p3::insert_aligned(d->gmanager, top, b.flags)) return false;
    pending = Pending{};
    return true;
}

bool insert_late_box(const Scheme &s, Data *d, Pending &pending)
{
    // Nothing is pending when the scheme has no box at all, which counts as success.
    if (!s.box.late || !(pending.outer || pending.packer)) return true;
    NqOBJ *top = d->outer ? d->outer : d->packer;
    if (!p3::insert_aligned(d->gmanager, top, s.box.flags)) return false;
    pending = Pending{};
    return true;
}

// Hides the box's packer while the box is closed.
void show_box(const Scheme &s, Data *d)
{
    // Stealth is the inverse of the open state: open 1 gives 0, open 0 gives 1. A box without a
    // check box is never hidden.
    if (s.box.checkbox && d->packer) NqSetAttrs(d->packer, NqGMA_Stealth, NqIntToWord(!d->open), NqTAG_END);
}

// Tells whether a tag stops at this class: set() still applies it to the record and widgets but
// does not pass it up.
bool swallowed(const Scheme &s, NqINT tag)
{
    for (int i = 0; i < s.nswallowed; i++)
        if (s.swallowed[i] == tag) return true;
    return false;
}

// Applies the tags one by one and answers the last window, model or other tag for which the
// superclass answered non-null, or null if there was none. Converter and animator tags are passed
// up too, but their answers do not count.
void *set(const Scheme &s, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Data *d = data(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // While creating, nothing goes up, because the superclass already received the same tags
        // with NqRM_CREATE.
        bool up = !creating && !swallowed(s, t->ident);
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            // The scheme chooses whether the superclass sees the new converter before or after the
            // row widgets do; exactly one of the two calls runs.
            if (up && s.converter_up_first) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            for (int i = 0; i < s.nrows; i++)
                if (d->widgets[i] && s.rows[i].converter_tag)
                    NqSetAttrs(d->widgets[i], s.rows[i].converter_tag, t->value, NqTAG_END);
            if (up && !s.converter_up_first) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            break;
        case NqPRPGADA_Animator:
            d->animator = (NqOBJ *)t->value;
            for (int i = 0; i < s.nrows; i++)
                if (d->widgets[i] && s.rows[i].animator_tag)
                    NqSetAttrs(d->widgets[i], s.rows[i].animator_tag, t->value, NqTAG_END);
            if (up) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            break;
        case NqWGA_Parent:
            // An unchanged window is not passed up either. During creation the tag normally ends
            // here, since create() has already stored the window.
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            // The widgets in the box move with its frame.
            p3::reparent(d->frame, d->window);
            // Rows in the box were made with the frame as parent, so only the others are moved one
            // by one.
            for (int i = 0; i < s.nrows; i++)
                if (!s.rows[i].in_box) p3::reparent(d->widgets[i], d->window);
            if (s.hooks.reparent) s.hooks.reparent(s, d);
            if (up && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (up && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            if (up && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

void *create(const Scheme &s, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    Data *d = data(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    // The window must be known before any row is made, as it is the parent of the frame and of the
    // rows outside the box.
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    // A new gadget starts with the class-wide state; without one the box starts open.
    d->open = s.open ? *s.open : 1;
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->gmanager, NqPRPGADA_Animator, &d->animator, NqTAG_END);
    Pending pending;
    // Without a geometry manager there is nowhere to insert anything, so the creation fails before
    // a widget is made.
    bool made = d->gmanager != nullptr;
    for (int i = 0; made && i < s.nrows; i++) {
        // The first row in the box triggers its making, so a box that is not late takes its place
        // in row order. With row 0 outside and row 1 inside, the manager gets row 0's widget and
        // then the box.
        if (s.rows[i].in_box && !d->frame && !make_box(s, o, d, pending)) made = false;
        if (made && !(d->widgets[i] = make_row(s, s.rows[i], o, d))) made = false;
    }
    // A titled box that no row lies in is still made, after all rows, so the creation hook finds
    // its frame and packer.
    if (made && s.box.title >= 0 && !d->frame) made = make_box(s, o, d, pending);
    if (made) made = insert_late_box(s, d, pending);
    if (made && s.hooks.create) made = s.hooks.create(s, cl, o, d);
    if (!made) {
        // Packers still pending belong to no container and are deleted separately, ahead of the
        // gadget itself.
        pending.drop();
        p3::fail_creation(o);
        return NULL;
    }
    show_box(s, d);
    set(s, cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *remove(const Scheme &s, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    Data *d = data(cl, obj);
    // The hook, the unmapping and the closing of the undo bracket all need the record and come
    // before the superclass deletes the object.
    if (s.hooks.unmap) s.hooks.unmap(s, obj, d);
    for (int i = 0; i < s.nrows; i++) {
        const Row &r = s.rows[i];
        NqOBJ *w = d->widgets[i];
        if (!w) continue;
        // The converter and animator are taken away from the widgets first, so that no widget
        // keeps a pointer to them.
        if (r.converter_tag) NqSetAttrs(w, r.converter_tag, NULL, NqTAG_END);
        if (r.animator_tag) NqSetAttrs(w, r.animator_tag, NULL, NqTAG_END);
        if (r.method) p3::unmap_widget(w, obj, r.method);
    }
    if (s.box.checkbox) p3::unmap_widget(d->frame, obj, s.box.method);
    p3::close_bracket(d->model, d->undo_active);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void refresh(const Scheme &s, NqOBJ *gadget, Data *d, NqOBJ *list)
{
    for (int i = 0; i < s.nrows; i++) {
        const Row &r = s.rows[i];
        NqOBJ *w = d->widgets[i];
        if (!w) continue;
        // A shown_as tag overrides the choice by widget class below and shows the attribute as an
        // integer through that tag.
        if (r.shown_as) {
            NqOWuSetIntGad(list, w, r.attribute, r.shown_as);
            continue;
        }
        switch (r.clid) {
        case NqCLID_FLOATGADGET: NqOWuSetFloatGad(list, w, r.attribute); break;
        case NqCLID_VECTORGADGET: NqOWuSetVectorGad(list, w, r.attribute); break;
        case NqCLID_TIMEGADGET: NqOWuSetTimeGad(list, w, r.attribute); break;
        case NqCLID_CYCLE: NqOWuSetIntGad(list, w, r.attribute, NqMXGA_Active); break;
        case NqCLID_CHECKBOX: NqOWuSetIntGad(list, w, r.attribute, NqGCBA_Checked); break;
        case NqCLID_SLIDER: NqOWuSetIntGad(list, w, r.attribute, NqGSLA_Level); break;
        default: break; // shown by the class's hook
        }
    }
    if (s.hooks.refresh) s.hooks.refresh(s, gadget, d, list);
}

// One event of row `r`'s widget: p1 the event, p3 the value.
void write(const Row &r, Data *d, void *p1, void *p3)
{
    NqINT event = NqWordToInt(p1);
    switch (r.write) {
    case Write::NONE: break;
    case Write::INT:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, r.attribute, NqWordToInt(p3)); });
        break;
    case Write::INT_ON_RELEASE:
        // Other events, such as the moves of a drag, write nothing; the value is taken at the
        // release or at a scroll step.
        if (event == NqOGM_GADGETUP || event == NqOGM_GADGETSCROLL) NqOWuSetInt(d->model, r.attribute, NqWordToInt(p3));
        break;
    case Write::INT_BRACKET:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, p3,
                          [&] { NqOWuSetInt(d->model, r.attribute, NqWordToInt(p3)); });
        break;
    case Write::FLOAT_BRACKET:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, p3, [&] {
            // An event without a value record writes nothing.
            if (p3) NqOWuSetFloat(d->model, r.attribute, (const NqFLOATGVAL *)p3);
        });
        break;
    case Write::VECTOR_BRACKET:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, p3, [&] {
            if (p3) NqOWuSetVector(d->model, r.attribute, (const NqVECTGVAL *)p3);
        });
        break;
    }
}

// The check box of the box was toggled: the state becomes the class's too.
void *box_toggled(const Scheme &s, Data *d, void *p3)
{
    // Any non-zero value counts as open. Gadgets that already exist keep their own state; only
    // those created later read the shared one.
    d->open = NqWordToInt(p3) ? 1 : 0;
    if (s.open) *s.open = d->open;
    show_box(s, d);
    if (d->window) NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NULL);
    return NqIntToWord(1);
}

// SETCLATTR / GETCLATTR sent to the class: the open state here, every other tag up.
void *class_attrs(const Scheme &s, NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // A scheme that names open_attr must also supply open, which is used here without a test.
        if (t->ident == s.open_attr) {
            if (method == NqRM_SETCLATTR)
                *s.open = NqWordToInt(t->value) ? 1 : 0;
            else if (t->value)
                *(NqINT *)t->value = *s.open;
            // The open state leaves the result untouched, so a list with only this tag answers
            // null.
            continue;
        }
        if (NqInherit(cl, obj, method, t->ident, t->value, NqTAG_END)) result = t;
    }
    return result;
}

void fill_labels(const Scheme &s)
{
    for (int i = 0; i < s.nlabels; i++) {
        const LabelSet &l = s.labels[i];
        // The slots array needs count + 1 places, the last for the ending null: three labels take
        // four slots.
        for (int k = 0; k < l.count; k++) l.slots[k] = NqClassRegText(s.reg, l.entries[k]);
        l.slots[l.count] = nullptr;
    }
}

void clear_labels(const Scheme &s)
{
    for (int i = 0; i < s.nlabels; i++)
        for (int k = 0; k <= s.labels[i].count; k++) s.labels[i].slots[k] = nullptr;
}

} // namespace

void *dispatch(const Scheme &s, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return create(s, cl, obj, p1, p2, p3);
    case NqRM_DELETE: return remove(s, cl, obj, p1, p2, p3);
    case NqRM_SET: return set(s, cl, obj, (NqTAG *)p3, false);
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR:
        // The open state is handled only when the class itself is addressed; the same message to a
        // gadget goes to the superclass.
        if (!s.open_attr || (NqOBJ *)cl != obj) break;
        return class_attrs(s, cl, obj, method, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            // The slots point to texts obtained from the registration, so they are emptied before
            // it is freed.
            clear_labels(s);
            NqClassRegFree(s.reg);
        }
        return NULL;
    case NqPRPGADM_NEEDSUPDATE: {
        NqINT tag = NqWordToInt(p3);
        // Tag 0 concerns every gadget of the scheme, and claims_all makes any tag do so. A tag not
        // listed below is left to the superclass to judge.
        if (tag == 0 || s.claims_all) return NqIntToWord(1);
        for (int i = 0; i < s.nupdate; i++)
            if (s.update_tags[i] == tag) return NqIntToWord(1);
        break;
    }
    case NqPRPGADM_DOUPDATE:
        // The superclass gets the message as well, with or without a list.
        if (p3) refresh(s, obj, data(cl, obj), (NqOBJ *)p3);
        break;
    default:
        // Tested before the rows, so a row must not reuse the box's method number: its changes
        // would end here.
        if (s.box.checkbox && method == s.box.method) return box_toggled(s, data(cl, obj), p3);
        // A row's method is finished here and answers the gadget even when no model is set and
        // nothing is written.
        if (const Row *r = row_of(s, method)) {
            Data *d = data(cl, obj);
            if (d->model) write(*r, d, p1, p3);
            return obj;
        }
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int register_class(const Scheme &s, NqAPP *app, NqDISPATCHER dispatcher, NqCLID object_class, NqINT type,
                   NqTAG *class_tags)
{
    if (s.reg->cl) return 1; // registered before: nothing is installed twice
    // Row positions index the widgets of every gadget, so the table's size is checked before the
    // class can create any.
    if (s.nrows > MAX_ROWS) NqFAIL(0, "Gadget class %u has more than %d widgets", (unsigned)s.clid, MAX_ROWS);
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return 0;
    const NqCLASSDEF def = {s.super,   s.clid,  dispatcher, s.isize,    s.name,
                            s.library, s.texts, s.ntexts,   class_tags, nullptr};
    if (!NqClassRegister(app, &def, s.reg)) return 0;
    if (s.description >= 0) NqSetClassAttrs(s.clid, NqRCA_Description, text(s, s.description), NqTAG_END);
    // The labels come from the registration record, so they can be filled only once the class is
    // registered.
    fill_labels(s);
    // An object class of 0 registers the gadget without binding it to any object.
    if (object_class) p3::install(s.clid, object_class, type);
    return 1;
}

} // namespace p3phys
