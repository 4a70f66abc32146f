// The table scheme of the tool bars: rows of buttons, check boxes and menu items, their enabling,
// what a click runs and what a drag records; and the class of a bar wholly defined by its table.
#include "primgad/s3bar.h"

#include <stdio.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqmxsuper.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "primgad/fieldref.h"
#include "selgad/s3primgd.h"
#include "s3util.h"

namespace s3bar {

namespace {

// The bars registered with register_bar(); a bar leaves the list when its class is freed.
std::vector<Bar *> &registered()
{
    // A static inside a function is built on first use, so it does not depend on the order in
    // which the source files initialise their own statics. The list does not own the bars: a Bar
    // has to outlive its registration.
    static std::vector<Bar *> bars;
    return bars;
}

// Compares the class pointer exactly and does not climb to superclasses. NULL is a normal answer
// for a class without a table, and both create() and dispatch() carry on as a plain base bar in
// that case.
Bar *bar_of(NqCLASS *cl)
{
    for (Bar *b : registered())
        if (b->reg.cl == cl) return b;
    return NULL;
}

// A negative number means that a row has no such text and gives NULL. The other numbers index the
// catalogue of the registered class, so this is of use only once the registration holds one.
const char *text(const Bar *bar, int n) { return n >= 0 ? NqClassRegText(&bar->reg, n) : NULL; }

const Layout data_layout = {offsetof(Data, window), offsetof(Data, packer), offsetof(Data, layer),
                            offsetof(Data, prims), offsetof(Data, undo_active)};

// Answers a reference, so callers both read and assign through it. The offset is used unchecked;
// where a record may lack the slot, obj_or_null() is the one to call.
NqOBJ *&obj_at(void *rec, size_t offset) { return *(NqOBJ **)((char *)rec + offset); }

// The object kept at `offset` of the record; NULL for a record without it (NO_SLOT).
NqOBJ *obj_or_null(void *rec, size_t offset) { return offset == NO_SLOT ? NULL : obj_at(rec, offset); }

const Layout &layout_of(const Bar *bar) { return bar->layout ? *bar->layout : data_layout; }

// NULL tells the callers that the record keeps no undo state. unmap_rows() then has no drag to
// close, and press() hands the NULL on to the field writer.
NqINT *undo_of(const Bar *bar, void *rec)
{
    const size_t at = layout_of(bar).undo_active;
    return at == NO_SLOT ? NULL : (NqINT *)((char *)rec + at);
}

// Where row i's widget lies in the record; NULL for a row without one.
bool has_widget(const Row &r)
{
    // Menu items have no widget here and base buttons belong to the base. A separator counts only
    // if its row names a slot to keep it in.
    return r.kind != ITEM && r.kind != BASE_BUTTON && (r.kind != SEPARATOR || r.slot != NO_SLOT);
}

// There are two ways of storing widgets. Without a layout the record is a Data and row 3 uses
// widget[3], so the row number is the slot. With a layout each row names its own offset, and a row
// without one has no place.
NqOBJ **slot_of(const Bar *bar, void *rec, int i)
{
    const Row &r = bar->rows[i];
    if (!has_widget(r)) return NULL;
    if (!bar->layout) return &((Data *)rec)->widget[i];
    return r.slot == NO_SLOT ? NULL : &obj_at(rec, r.slot);
}

bool is_field(const Row &r) { return r.kind == FIELD && r.field; }

// A separator the base made that the bar's own record keeps (separator().kept_at()).
bool kept_separator(const Bar *bar, const Row &r) { return r.kind == SEPARATOR && bar->layout && r.slot != NO_SLOT; }

int selected_of_class(const Bar *bar, NqOBJ *prims)
{
    int count = 0;
    // Objects of other classes in the selection do not count. With three objects selected, two of
    // them of the bar's class, a row asking for at least three stays disabled. A bar without an
    // object class counts the whole selection.
    for (NqOBJ *o : s3util::selected_objects(prims))
        if (!bar->object_class || NqObjectIsOfKind(o, bar->object_class)) count++;
    return count;
}

NqOBJ *&packer_of(const Bar *bar, void *rec) { return obj_at(rec, layout_of(bar).packer); }

// The bar holds the base's packer while it lives.
void release_packer(const Bar *bar, void *rec)
{
    NqOBJ *&packer = packer_of(bar, rec);
    // Gives back the reference create() took. Clearing the pointer makes a second call harmless,
    // which matters because several paths of deletion come through here.
    if (packer) NqSendMsgA(packer, NqRM_UNREF, NULL);
    packer = NULL;
}

std::vector<NqOBJ *> objects_at(void *rec, const std::vector<size_t> &offsets);
void give_converter(const Bar *bar, void *rec, NqOBJ *converter);

// The unit converter of a layer the tags give, to the WIDGET rows that take one and (with
// Bar::field_units) to the FIELD rows' widgets.
void take_units(const Bar *bar, void *rec, NqTAG *tags)
{
    // Tags without a layer, or with a null one, leave the converters as they are. When a layer is
    // given, the converter starts as NULL, so a layer that supplies none takes the old converter
    // away from the widgets.
    NqTAG *t = tags ? NqTagFind(NqPTGA_Layer, tags) : NULL;
    if (!t || !t->value) return;
    NqOBJ *converter = NULL;
    NqGetAttrs((NqOBJ *)t->value, NqLAYA_UnitConverter, &converter, NqTAG_END);
    give_converter(bar, rec, converter);
    if (bar->field_units) set_field_units(bar, rec, converter);
}

// The creation through the superclass: the bar's own creation tags ahead of the caller's, else
// the base's buttons as the bar says.
NqOBJ *create_through_super(const Bar *bar, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    if (!bar || !bar->creation_tags)
        return create_base(cl, obj, p1, p2, tags, !bar || bar->base_buttons, bar ? table_of(bar) : bar_class());
    // The first occurrence of a tag counts, so putting the bar's tags in front lets them override
    // the caller's. The caller's list is not copied but chained on with NqTAG_MORE; without one
    // the list simply ends.
    std::vector<NqTAG> up;
    for (const NqTAG *t = bar->creation_tags; t->ident != NqTAG_END; t++) up.push_back(*t);
    up.push_back({tags ? NqTAG_MORE : NqTAG_END, tags});
    return (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, up.data(), table_of(bar));
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const Bar *bar = bar_of(cl);
    NqOBJ *o = create_through_super(bar, cl, obj, p1, p2, tags);
    if (!o || !bar) return o;
    void *rec = NqCL_IADDR(cl, o);
    // The window must be stored before any row is made, since make_row() reads it from the record
    // as the parent of the new widgets. The layer and the prims follow later in follow_set(),
    // which is why a row's present() test is given the tags themselves.
    obj_at(rec, layout_of(bar).window) = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqOBJ *&packer = packer_of(bar, rec);
    NqGetAttrs(o, NqPTGA_Packer, &packer, NqTAG_END);
    // The reference is taken before the rows are made, so the packer stays valid for the bar until
    // release_packer(). The failure path below gives it back through delete_chain_widgets() and
    // then deletes the object.
    if (packer) NqSendMsgA(packer, NqRM_REF, NULL);
    if (packer && bar->before_rows) bar->before_rows(o, rec);
    if (!packer || !create_rows(bar, o, rec, tags)) {
        delete_chain_widgets(cl, o);
        NqObjectDelete(o); // the base releases its packer
        return NULL;
    }
    follow_set(rec, layout_of(bar), widgets_of(bar, rec), objects_at(rec, stated_slots(bar)), tags, true, NULL);
    take_units(bar, rec, tags);
    if (bar->made) bar->made(rec);
    return o;
}

} // namespace

namespace {

// The offsets in the record of the widgets of the rows that have one (and of the separators
// kept); with `stated_only`, of those that take the bar's disabled and conflict state.
std::vector<size_t> slots_of(const Bar *bar, bool stated_only)
{
    // Answers offsets and not objects, so the same list serves a record being filled, followed or
    // copied. For a bar without a layout the offset of row i is that of the widget array plus i
    // pointers.
    std::vector<size_t> out;
    for (int i = 0; i < bar->row_count; i++) {
        const Row &r = bar->rows[i];
        if (kept_separator(bar, r)) {
            // The base's separators never take the bar's state.
            if (!stated_only) out.push_back(r.slot);
            continue;
        }
        if (!has_widget(r) || (stated_only && r.keeps_state)) continue;
        out.push_back(bar->layout ? r.slot : offsetof(Data, widget) + (size_t)i * sizeof(NqOBJ *));
    }
    return out;
}

} // namespace

std::vector<size_t> widget_slots(const Bar *bar) { return slots_of(bar, false); }

namespace {

// ---- the separators a bar keeps in its own record (Bar::separators) ----

int &separator_count(const Bar *bar, void *rec) { return *(int *)((char *)rec + bar->separators->count); }
NqOBJ **separator_slots(const Bar *bar, void *rec) { return (NqOBJ **)((char *)rec + bar->separators->at); }

// The separators made, in order (none for a bar whose base keeps them).
std::vector<NqOBJ *> kept_separators(const Bar *bar, void *rec)
{
    std::vector<NqOBJ *> out;
    if (!bar->separators) return out;
    // The loop stops at the smaller of the stored count and the room in the record, so a count
    // that is too large cannot lead past the array. Empty slots are left out.
    for (int i = 0; i < separator_count(bar, rec) && i < bar->separators->most; i++)
        if (NqOBJ *sep = separator_slots(bar, rec)[i]) out.push_back(sep);
    return out;
}

// The widgets' places of the rows and of the separators the bar keeps: what a new parent
// reaches and a copy forgets.
std::vector<size_t> kept_slots(const Bar *bar)
{
    // All the separator slots are listed, used or not. That suits a copy, which must clear the
    // whole array, while objects_at() drops the empty ones when a new parent is passed on.
    std::vector<size_t> out = widget_slots(bar);
    for (int i = 0; bar->separators && i < bar->separators->most; i++)
        out.push_back(bar->separators->at + (size_t)i * sizeof(NqOBJ *));
    return out;
}

NqOBJ *make_separator(const Bar *bar, void *rec, NqOBJ *packer, NqOBJ *window, NqINT orientation)
{
    int &count = separator_count(bar, rec);
    // A full array refuses the separator before anything is created: with room for four, the fifth
    // call answers NULL. The callers accept that and the bar goes without it.
    if (count < 0 || count >= bar->separators->most) return NULL;
    NqOBJ *sep = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, window, NqWGA_Orientation,
                                         NqIntToWord(orientation), NqTAG_END);
    if (!sep) return NULL;
    // The separator is recorded and counted before it goes into the packer, so from here on
    // delete_separators() will find it.
    separator_slots(bar, rec)[count++] = sep;
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, sep, NqPA_PackFlags, NqIntToWord(6), NqTAG_END);
    return sep;
}

void delete_separators(const Bar *bar, void *rec)
{
    // The objects are deleted while the slots still point at them, then the slots and the count
    // are cleared. A second call thus finds nothing to delete.
    for (NqOBJ *sep : kept_separators(bar, rec)) NqObjectDelete(sep);
    if (!bar->separators) return;
    for (int i = 0; i < bar->separators->most; i++) separator_slots(bar, rec)[i] = NULL;
    separator_count(bar, rec) = 0;
}

} // namespace

namespace {

// The texts and pictures a selector is made with, kept from the registration of its bar to the
// release of its class (the catalogue's texts live as long).
struct Kept {
    // The three vectors run in parallel and end in NULL. Their data() pointers are handed to the
    // selector widget as label, tip and icon arrays, so they must not be changed while the bar's
    // class is registered.
    std::vector<char *> labels, tips;
    std::vector<const void *> icons;
};
// Keyed by the address of the Entries table, which has to be the same object at registration, at
// creation of the selector and at release.
std::map<const Entries *, Kept> &kept_entries()
{
    static std::map<const Entries *, Kept> kept;
    return kept;
}

void keep_entries(const Bar *bar)
{
    for (int i = 0; i < bar->row_count; i++) {
        const Entries *e = bar->rows[i].kind == SELECTOR ? bar->rows[i].entries : NULL;
        if (!e) continue;
        Kept k;
        for (int j = 0; j < e->count; j++) {
            k.labels.push_back((char *)text(bar, e->labels[j]));
            k.tips.push_back(e->tips ? (char *)text(bar, e->tips[j]) : NULL);
            k.icons.push_back(e->icons[j]);
        }
        // The closing NULL marks the end of each array. A selector with three entries therefore
        // keeps four pointers in each vector, and a missing tip is stored as NULL so that the
        // indices still match.
        k.labels.push_back(NULL);
        k.tips.push_back(NULL);
        k.icons.push_back(NULL);
        kept_entries()[e] = std::move(k);
    }
}

void forget_entries(const Bar *bar)
{
    // Erasing a key that is not there does nothing, so a selector row without entries and two rows
    // sharing one table both pass without a special case.
    for (int i = 0; i < bar->row_count; i++)
        if (bar->rows[i].kind == SELECTOR) kept_entries().erase(bar->rows[i].entries);
}

// A row whose widget shows an attribute of the selection as a switch or a choice.
bool shows_attribute(const Row &r)
{
    return r.attribute && (r.kind == TOGGLE || r.kind == STICKY || r.kind == SELECTOR);
}

// A row of a widget of its own class showing an attribute in a tag it names (a cycle).
bool shows_in_widget(const Row &r) { return r.attribute && r.kind == WIDGET && r.shown_as; }

// The Sheet of a bar: its FIELD rows, then the references of its rows that show attributes.
void enlist_bar_sheet(const Bar *bar)
{
    std::vector<SheetField> fields;
    bool field_rows = false;
    for (int i = 0; i < bar->row_count; i++) {
        const Row &r = bar->rows[i];
        // This must come before the continue: a field row is not one of the rows listed here, yet
        // its presence decides below which way the Sheet is built.
        field_rows = field_rows || is_field(r);
        if (!shows_attribute(r) && !shows_in_widget(r)) continue;
        const bool choice = r.kind == SELECTOR;
        const fieldref::Kind kind = choice                                               ? fieldref::Kind::RADIO
                                    : r.kind == WIDGET && r.widget_class == NqCLID_CYCLE ? fieldref::Kind::CYCLE
                                                                                         : fieldref::Kind::CHECK;
        // The count of choices accompanies a selector alone and is -1 for the rest. A selector
        // with four entries gives RADIO and 4, a check box CHECK and -1.
        fields.push_back(
            {fieldref::ref(kind, r.attribute, r.label, r.tip, r.method), choice && r.entries ? r.entries->count : -1});
        if (r.kind == WIDGET) fields.back().ref.widget = r.widget_class;
        fields.back().ref.clid = bar->model; // 0: the Sheet's model
    }
    // A bar with field rows, or with nothing to show, goes through enlist_rows_sheet(), which gets
    // the whole bar. Otherwise the references suffice, with the bar's model or, failing that, its
    // object class.
    if (fields.empty() || field_rows)
        enlist_rows_sheet(bar, std::move(fields));
    else
        enlist_sheet(bar->clid, bar->model ? bar->model : bar->object_class, std::move(fields));
}

bool watched(const Bar *bar, NqINT tag)
{
    for (int i = 0; i < bar->watched_count; i++)
        if (bar->watched[i] == tag) return true;
    return false;
}

} // namespace

int register_bar(NqAPP *app, Bar *bar)
{
    if (!bar) return 0;
    if (bar->reg.cl) return 1;
    if (bar->layout && bar->record_size <= 0) {
        NqError("%s: a bar with a record of its own registers its own class", bar->name);
        return 0;
    }
    // The upper limit applies to bars without a layout, because their widgets lie in the fixed
    // array of Data. A bar with its own record gives each row a slot of its own and is not limited
    // here.
    if (bar->row_count < 0 || (!bar->layout && bar->row_count > NqBAR_MAX_ROWS)) {
        NqError("%s: %d rows, a bar holds at most %d", bar->name, bar->row_count, (int)NqBAR_MAX_ROWS);
        return 0;
    }
    const NqCLID super = bar->superclass ? bar->superclass : NqCLID_PRIMTOOLGADGET;
    // The base class is registered even if the bar names another superclass. That superclass then
    // gets its own chance through register_super, and if it still cannot be found the registration
    // stops before the definition is built.
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    if (bar->register_super && !bar->register_super(app)) return 0;
    if (!NqClassFind(super)) return 0;
    const NqCLASSDEF def = {super,           bar->clid,
                            dispatch,        bar->layout ? bar->record_size : (int)sizeof(Data),
                            bar->name,       bar->library ? bar->library : "nqselgad",
                            bar->texts,      bar->text_count,
                            bar->class_tags, NULL};
    // Listed first: the saved class defaults the registration reads reach Bar::own.
    registered().push_back(bar);
    if (NqClassRegister(app, &def, &bar->reg) != 1) {
        // Undoes the early listing, so a failed bar does not stay in the list. It takes the last
        // element, which relies on nested registrations having left the list as they found it.
        registered().pop_back();
        return 0;
    }
    // The texts can be looked up only now that the registration has succeeded, so this cannot move
    // further up. The hook of the bar runs last and finds entries and Sheet in place.
    keep_entries(bar);
    enlist_bar_sheet(bar);
    if (bar->after_register) bar->after_register(app, bar);
    return 1;
}

namespace {

int zero_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 0;
    // An edit-mode bar that uses this getter reports ShowEdit as 0 whatever the caller has set;
    // the table row has no setter function.
    return 1;
}

const NqTAGNAME bar_attrs[] = {
    NqListed("PrimLayer", NqPTGA_PrimLayer, NqTID_OBJECT),
    NqListed("Layer", NqPTGA_Layer, NqTID_OBJECT),
    NqTAGNAME{},
};
const NqTAGNAME own_edit_bar_attrs[] = {
    NqListed("PrimLayer", NqPTGA_PrimLayer, NqTID_OBJECT),
    NqListed("Layer", NqPTGA_Layer, NqTID_OBJECT),
    NqAccess("ShowEdit", NqPTGA_ShowEdit, NqTID_INTEGER, zero_get, nullptr),
    NqTAGNAME{},
};
const NqATTRCLASS bar_table = {bar_attrs, nullptr, nullptr, nullptr, nullptr, nullptr};
const NqATTRCLASS own_edit_bar_table = {own_edit_bar_attrs, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

const NqATTRCLASS *bar_class(bool own_edit_mode) { return own_edit_mode ? &own_edit_bar_table : &bar_table; }

const NqATTRCLASS *bar_class_with(const NqTAGNAME *rows, bool own_edit_mode)
{
    struct Built {
        std::vector<NqTAGNAME> rows;
        NqATTRCLASS table;
    };
    // Tables are built on demand and kept for good. The lock covers both the lookup and the
    // building, so two threads asking for the same table get the same one.
    static std::mutex lock;
    static std::map<std::pair<const NqTAGNAME *, bool>, std::unique_ptr<Built>> built;
    std::lock_guard<std::mutex> hold(lock);
    // The key is the address of the extra rows together with the flag, not their contents, so rows
    // must be a lasting array. The unique_ptr keeps each Built at a fixed address while the map
    // grows, and the answer points into it.
    std::unique_ptr<Built> &b = built[{rows, own_edit_mode}];
    if (!b) {
        b.reset(new Built{});
        for (const NqTAGNAME *r = own_edit_mode ? own_edit_bar_attrs : bar_attrs; r->name; r++) b->rows.push_back(*r);
        for (const NqTAGNAME *r = rows; r && r->name; r++) b->rows.push_back(*r);
        b->rows.push_back(NqTAGNAME{});
        // The table stores the address of the row data, so it may be filled only after the last
        // push_back; a later one could move the rows.
        b->table = {b->rows.data(), nullptr, nullptr, nullptr, nullptr, nullptr};
    }
    return &b->table;
}

NqOBJ *follow_set(void *rec, const Layout &at, const std::vector<NqOBJ *> &parented, const std::vector<NqOBJ *> &stated,
                  NqTAG *tags, bool creation, bool *layer_set, std::vector<NqTAG> *handed)
{
    // Answers the last layer named in the tags. Since NULL is also a layer a caller may set,
    // layer_set tells "set to NULL" apart from "not mentioned".
    NqOBJ *layer = NULL;
    if (layer_set) *layer_set = false;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // Decided before the switch stores the new window. Afterwards a changed parent would
        // compare equal to the record and be dropped from the list handed on.
        const bool unchanged_parent = t->ident == NqWGA_Parent && (NqOBJ *)t->value == obj_at(rec, at.window);
        if (handed && !unchanged_parent && t->ident != NqGA_Text) handed->push_back(*t);
        switch (t->ident) {
        case NqPTGA_Layer:
            layer = (NqOBJ *)t->value;
            if (layer_set) *layer_set = true;
            [[fallthrough]];
        case NqPTGA_PrimLayer: {
            // A Layer tag falls through to here with its value already noted, and a PrimLayer tag
            // enters directly. The tag picks the slot, and a record without that slot ignores the
            // value.
            const size_t slot = t->ident == NqPTGA_Layer ? at.layer : at.prims;
            if (slot != NO_SLOT) obj_at(rec, slot) = (NqOBJ *)t->value;
            break;
        }
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == obj_at(rec, at.window)) break;
            obj_at(rec, at.window) = (NqOBJ *)t->value;
            // At creation the widgets were just made with this window as their parent, so it is
            // not sent to them again. Later, a new parent has to reach each widget the bar keeps.
            if (!creation)
                for (NqOBJ *w : parented)
                    if (w) s3util::set_one(w, NqWGA_Parent, t->value);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            for (NqOBJ *w : stated)
                if (w) s3util::set_one(w, t->ident, t->value);
            break;
        default: break;
        }
    }
    // The terminator is added even if no tag was kept, so a list of size one means that there is
    // nothing to hand on. set_through_table() relies on this.
    if (handed) handed->push_back({NqTAG_END, NULL});
    return layer;
}

void *set_through_table(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, std::vector<NqTAG> &handed, const NqATTRCLASS *ac)
{
    // Just the terminator is left, for instance after a set that named the unchanged parent alone.
    // The superclass is not bothered then and the answer is NULL.
    if (handed.size() <= 1) return NULL;
    void *answer = NULL;
    NqAttrHandle(cl, obj, NqRM_SET, NULL, NULL, handed.data(), ac, &answer);
    // An entry of the handed copy answered: the caller gets its own.
    const NqTAG *first = handed.data(), *end = first + handed.size();
    // The handed list is a local of the caller and will soon be gone, so an answer pointing into
    // it must not get out. It is replaced by the tag of the same name in the original list, or by
    // the object if there is none.
    if ((const NqTAG *)answer >= first && (const NqTAG *)answer < end) {
        NqTAG *own = NqTagFind(((const NqTAG *)answer)->ident, tags);
        answer = own ? (void *)own : (void *)obj;
    }
    return answer;
}

namespace {

std::vector<NqOBJ *> objects_at(void *rec, const std::vector<size_t> &offsets)
{
    std::vector<NqOBJ *> out;
    for (size_t offset : offsets)
        if (offset != NO_SLOT && obj_at(rec, offset)) out.push_back(obj_at(rec, offset));
    return out;
}

} // namespace

bool handle_attrs(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const Layout &at,
                  const std::vector<size_t> &widgets, const std::vector<size_t> &stated, void **answer,
                  bool own_edit_mode)
{
    return handle_attrs(cl, obj, method, p1, p2, p3, at, widgets, stated, answer, bar_class(own_edit_mode));
}

bool handle_attrs(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const Layout &at,
                  const std::vector<size_t> &widgets, const std::vector<size_t> &stated, void **answer,
                  const NqATTRCLASS *table)
{
    // True means that the message is fully answered and must go no further. False leaves it to the
    // caller, which in dispatch() continues with its own cases.
    if (method == NqRCM_FREECLASS && release_sent_to_bar(obj)) {
        // The class's release, sent to one of its bars, frees nothing of the class (a subclass's
        // release goes on to the base, which drops the tools bound to the subclass).
        *answer = NULL;
        return true;
    }
    if (method == NqRM_COPY) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, table);
        // The copy must not point at the original's widgets or packer, nor take over its open undo
        // step, or deleting one bar would reach into the other. It is left without widgets.
        if (c) forget_widgets(NqCL_IADDR(cl, c), at, widgets);
        *answer = c;
        return true;
    }
    // A message sent to the class itself has no instance record, so it takes the general path
    // below. For an object the record and the widgets are brought up to date before the superclass
    // hears of the tags.
    if (method == NqRM_SET && (NqOBJ *)cl != obj) {
        void *rec = NqCL_IADDR(cl, obj);
        std::vector<NqTAG> handed;
        follow_set(rec, at, objects_at(rec, widgets), objects_at(rec, stated), (NqTAG *)p3, false, NULL, &handed);
        *answer = set_through_table(cl, obj, (NqTAG *)p3, handed, table);
        return true;
    }
    return NqAttrHandle(cl, obj, method, p1, p2, p3, table, answer) != 0;
}

NqOBJ *create_base(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, bool base_buttons)
{
    return create_base(cl, obj, p1, p2, tags, base_buttons, bar_class());
}

NqOBJ *create_base(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, bool base_buttons,
                   const NqATTRCLASS *table)
{
    // The first occurrence of a tag counts: the reset button stays off whatever the caller says.
    NqTAG up[] = {{NqPTGA_ShowResetHandles, NqIntToWord(0)},
                  {NqPTGA_ShowRTInvisible, NqIntToWord(base_buttons)},
                  {NqPTGA_ShowWfInvisible, NqIntToWord(base_buttons)},
                  {tags ? NqTAG_MORE : NqTAG_END, tags}};
    return (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, up, table);
}

void forget_widgets(void *rec, const Layout &at, const std::vector<size_t> &offsets)
{
    // Only pointers are cleared: nothing is deleted or unreferenced, because the objects belong to
    // the bar that was copied. The packer slot is used without a test, so a layout must have one.
    for (size_t offset : offsets)
        if (offset != NO_SLOT) obj_at(rec, offset) = NULL;
    obj_at(rec, at.packer) = NULL;
    if (at.undo_active != NO_SLOT) *(NqINT *)((char *)rec + at.undo_active) = 0;
}

const Row *row_of(const Bar *bar, int method)
{
    // Method 0 marks a row without a method and never matches, otherwise a separator could be
    // found by it. If two rows share a method, the first one answers.
    for (int i = 0; bar && method && i < bar->row_count; i++)
        if (bar->rows[i].method == method) return &bar->rows[i];
    return NULL;
}

bool enabled(const Bar *bar, NqOBJ *obj, NqOBJ *prims, const Row &row)
{
    // The tests go from the row's own needs to the query, and the first that fails decides. A row
    // with no interactor, no minimum and no query is enabled even without a selection.
    if (row.target == INTERACTOR && !NqClassFind(interactor_of(row))) return false;
    if (row.least > 0 && selected_of_class(bar, prims) < row.least) return false;
    if (!row.query) return true;
    NqOBJ *list = NULL;
    if (prims) NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return false;
    NqINT count = 0;
    NqLIST *nodes = NULL;
    // The count and the node list are read and used under the shared lock, so the nodes passed to
    // the query stay in place. The answer is stored first and the lock released on the single way
    // out.
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    // The query goes to the bar's own class, so that a subclass may answer it (unless the row
    // names the class that answers).
    NqOBJ *asked = row.query_class ? (NqOBJ *)NqClassFind(row.query_class) : (NqOBJ *)((NqOBJECT *)obj)->nqclass;
    const bool yes = asked && NqSendMsgA3(asked, row.query, NqIntToWord(count), NqIntToWord(row.query_id), nodes);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return yes;
}

NqOBJ *widget_of(const Bar *bar, void *rec, int i)
{
    NqOBJ **slot = slot_of(bar, rec, i);
    return slot ? *slot : NULL;
}

std::vector<NqOBJ *> widgets_of(const Bar *bar, void *rec)
{
    std::vector<NqOBJ *> out;
    for (int i = 0; i < bar->row_count; i++)
        if (NqOBJ *w = widget_of(bar, rec, i)) out.push_back(w);
    return out;
}

namespace {

// A plain push button holding an icon object of the row's picture (the button keeps the
// icon's reference), inserted into `packer` and mapped; NULL when it cannot be made.
NqOBJ *icon_button(NqOBJ *obj, NqOBJ *window, NqOBJ *packer, const Bar *bar, const Row &r)
{
    NqOBJ *icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, r.icon, NqICONA_Width, NqIntToWord(24),
                                          NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
    if (!icon) return NULL;
    // The bar holds a reference of its own while the button is being made. Dropping it afterwards
    // leaves the icon to the button, or lets it go if no button came about, so both outcomes share
    // one line.
    NqSendMsgA(icon, NqRM_REF, NULL);
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, window, NqGA_Icon, icon, NqGA_Text,
                                       text(bar, r.label), NqGA_ToolTip, text(bar, r.tip), NqTAG_END);
    NqSendMsgA(icon, NqRM_UNREF, NULL);
    if (!w) return NULL;
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(r.method), NqTAG_END);
    if (packer) NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqTAG_END);
    return w;
}

} // namespace

namespace {

void insert(NqOBJ *obj, NqOBJ *packer, NqOBJ *w, const Row &r)
{
    const int pack_flags = r.pack_flags;
    // An anchor named by the row comes first, then one chosen by orientation, then pack flags
    // alone, then no parameters. Where flags are negative, NqTAG_IGNORE takes the place of the
    // tag, so its value can stay in the argument list without effect.
    if (r.anchor >= 0)
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, pack_flags >= 0 ? NqPA_PackFlags : NqTAG_IGNORE,
                  NqIntToWord(pack_flags), NqPA_Anchor, NqIntToWord(r.anchor), NqTAG_END);
    else if (r.anchored) {
        // Starts as 1, so if the bar gives no orientation the anchor is 7. Another orientation
        // gives 9.
        NqINT orientation = 1;
        NqGetAttrs(obj, NqWGA_Orientation, &orientation, NqTAG_END);
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(orientation == 1 ? 7 : 9),
                  pack_flags >= 0 ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(pack_flags), NqTAG_END);
    } else if (pack_flags >= 0)
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqPA_PackFlags, NqIntToWord(pack_flags), NqTAG_END);
    else
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqTAG_END);
}

// A separator between the rows' widgets: the bar's own (Bar::separators), else the base's;
// NULL: it could not be made, and is simply absent.
NqOBJ *add_separator(const Bar *bar, NqOBJ *obj, void *rec, NqOBJ *packer, NqOBJ *window)
{
    NqINT orientation = 0;
    NqGetAttrs(obj, NqWGA_Orientation, &orientation, NqTAG_END);
    if (bar->separators) return make_separator(bar, rec, packer, window, orientation);
    return (NqOBJ *)NqSendMsgA3(obj, NqPTGM_ADDSEPARATOR, packer, window, NqIntToWord(orientation));
}

// A selector of picture buttons, mapped to the row's method, or a text showing a number.
NqOBJ *create_shown(const Bar *bar, NqOBJ *obj, NqOBJ *window, const Row &r)
{
    // Optional tags turn into NqTAG_IGNORE, and the row's own tags are chained on last. With none,
    // the list ends at NqTAG_END and the NULL behind it is not read.
    if (r.kind == WIDGET) {
        NqOBJ *w = (NqOBJ *)NqObjectCreate(
            r.widget_class, NqWGA_Parent, window, r.label >= 0 ? NqGA_Text : NqTAG_IGNORE, text(bar, r.label),
            r.tip >= 0 ? NqGA_ToolTip : NqTAG_IGNORE, text(bar, r.tip), r.help ? NqWGA_HelpURL : NqTAG_IGNORE, r.help,
            r.widget_tags ? NqTAG_MORE : NqTAG_END, r.widget_tags);
        if (w && r.method)
            NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(r.method), NqTAG_END);
        return w;
    }
    if (r.kind == DISPLAY)
        return (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, window, NqGA_Text, text(bar, r.label),
                                       NqOGA_UseModuleWidth, NqIntToWord(1), NqGTA_Border, NqIntToWord(1),
                                       r.help ? NqWGA_HelpURL : NqTAG_IGNORE, r.help, NqTAG_END);
    auto k = kept_entries().find(r.entries);
    // No entries were kept for this row, which is treated as a failed widget: make_row() answers
    // false and the creation of the bar is given up.
    if (k == kept_entries().end()) return NULL;
    NqOBJ *w = (NqOBJ *)NqObjectCreate(
        NqCLID_MXSUPERGADGET, NqWGA_Parent, window, NqGA_Text, text(bar, r.label), NqGA_ToolTip, text(bar, r.tip),
        r.help ? NqWGA_HelpURL : NqTAG_IGNORE, r.help, NqMXSPA_GadgetClass, NqIntToWord(NqCLID_MXBUTTON),
        NqMXILTGA_Labels, k->second.labels.data(), NqMXILTGA_Icons, k->second.icons.data(),
        r.entries->tips ? NqMXILTGA_ToolTips : NqTAG_IGNORE, k->second.tips.data(), NqMXILTGA_IconWidth,
        NqIntToWord(24), NqMXILTGA_IconHeight, NqIntToWord(24), NqMXILTGA_IconDepth, NqIntToWord(8), NqTAG_END);
    if (w) NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(r.method), NqTAG_END);
    return w;
}

// A row's widget inserted into `packer`: as its row's anchor or pack flags say, else as its
// kind is (a button with pack flags 7, a field filling, the others without parameters).
void place(NqOBJ *obj, NqOBJ *packer, NqOBJ *w, const Row &r)
{
    // Works on a copy, as the rows of the bar are shared by its objects. A BUTTON with flags -1 is
    // packed with 7, a field with both fill flags, and a row with flags of its own keeps them.
    Row as = r;
    if (!as.anchored && as.pack_flags < 0)
        as.pack_flags = as.kind == BUTTON || as.kind == STICKY ? 7 : is_field(as) ? NqPAPF_FILLX | NqPAPF_FILLY : -1;
    insert(obj, packer, w, as);
}

// The help and drag of a row's widget.
void give_help_and_drag(NqOBJ *obj, NqOBJ *w, const Row &r)
{
    if (r.help) NqSetAttrs(w, NqWGA_HelpURL, r.help, NqTAG_END);
    // The method travels as the drag data, and dispatch() finds it in p3 of NqPTGM_DRAG and looks
    // up the row with it. A row without a macro label is a drag source only if it asks to be.
    if (r.macro_label >= 0 || r.drag_source)
        NqSetAttrs(w, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, obj, NqWGA_DragSourceData,
                   NqIntToWord(r.method), NqTAG_END);
}

// The base's button in the row's place (the base deletes it), given the row's help and drag;
// false when the base could not make it.
bool base_row(const Bar *bar, NqOBJ *obj, const Row &r)
{
    NqOBJ *w = (NqOBJ *)NqSendMsgA3(obj, r.maker, (void *)text(bar, r.label), NULL, (void *)text(bar, r.tip));
    if (!w) return false;
    give_help_and_drag(obj, w, r);
    return true;
}

} // namespace

namespace {

// Row `i`'s widget made (mapped, given its help and drag) and inserted into `packer`, the
// separator and base button rows made too. With `packer` NULL the widget waits for pack_row().
bool make_row(const Bar *bar, NqOBJ *obj, void *rec, int i, NqTAG *tags, NqOBJ *packer)
{
    const Layout &at = layout_of(bar);
    NqOBJ *window = obj_at(rec, at.window);
    const Row &r = bar->rows[i];
    // An absent row counts as success, since false would end the creation of the whole bar. The
    // same holds below for a separator that could not be made.
    if (r.present && !r.present(rec, tags)) return true;
    // When the packing is put off there is nothing to do yet: pack_row() calls this function again
    // with a packer, and the base's button is made then, in its proper place.
    if (r.kind == BASE_BUTTON) return !packer || base_row(bar, obj, r);
    if (r.kind == SEPARATOR && !packer) return true;
    if (r.kind == SEPARATOR) {
        NqOBJ *s = add_separator(bar, obj, rec, packer, window);
        if (kept_separator(bar, r)) obj_at(rec, r.slot) = s;
        return true;
    }
    NqOBJ **slot = slot_of(bar, rec, i);
    if (!slot) return true;
    NqOBJ *w = NULL;
    if (r.kind == SELECTOR || r.kind == DISPLAY || r.kind == WIDGET) {
        if (!(w = create_shown(bar, obj, window, r))) return false;
        if (packer) insert(obj, packer, w, r);
    } else if (r.kind == BUTTON || r.kind == STICKY) {
        // This branch neither inserts nor maps the button itself, as packer, object and method all
        // go into the call. The other kinds made here do both steps on their own.
        w = NqNewPrimgadButtonEx(obj, window, packer, (void *)r.icon, 24, 24, 8, (char *)text(bar, r.label),
                                 (char *)text(bar, r.tip), r.method, (NqNewMenu *)r.menu);
        if (!w) return false;
        if (r.kind == STICKY) s3util::set_one(w, NqGA_Toggle, NqIntToWord(1));
    } else if (r.kind == ICON_BUTTON) {
        if (!(w = icon_button(obj, window, packer, bar, r))) return false;
    } else if (r.kind == TOGGLE) {
        w = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, text(bar, r.label),
                                    r.tip >= 0 ? NqGA_ToolTip : NqTAG_IGNORE, text(bar, r.tip), NqTAG_END);
        if (!w) return false;
        if (packer) NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, w, NqTAG_END);
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(r.method), NqTAG_END);
    } else if (is_field(r)) {
        // The field reports its press, which opens the undo step of its drag; the record's unit
        // and bound come after its own options.
        const Given g = given_to_row(bar->object_class, r);
        const bool vector = r.field->kind == fieldref::Kind::VECTOR;
        // Hides the function's parameter of the same name: this list holds the options of the
        // field, not the caller's creation tags.
        std::vector<NqTAG> tags;
        NqTAG *state = (NqTAG *)r.field->options, *t;
        while (state && (t = NqTagNext(&state)) != NULL) tags.push_back(*t);
        if (g.unit >= 0) tags.push_back({vector ? NqVCGA_UnitType : NqFLGA_UnitType, NqIntToWord(g.unit)});
        // The bounds are passed by address, so these copies must live until the widget has been
        // created. Vector fields get a unit but no bounds.
        NqFLOAT lo = g.lo, hi = g.hi;
        if (g.ranged && !vector) {
            tags.push_back({NqFLGA_Min, &lo});
            tags.push_back({NqFLGA_Max, &hi});
        }
        tags.push_back({NqTAG_END, NULL});
        w = (NqOBJ *)NqObjectCreate(r.field->widget, NqWGA_Parent, window, NqGA_Text, text(bar, r.label),
                                    r.tip >= 0 ? NqGA_ToolTip : NqTAG_IGNORE, text(bar, r.tip), NqGA_ReportGadgetDown,
                                    NqIntToWord(1), NqTAG_MORE, tags.data());
        if (!w) return false;
        if (packer) place(obj, packer, w, r);
        NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(r.method), NqTAG_END);
    } else {
        // Reached by a FIELD row without a description, for instance. It makes no widget and
        // leaves its slot alone, and the bar is still created.
        return true;
    }
    *slot = w;
    give_help_and_drag(obj, w, r);
    if (packer && r.separator_after) add_separator(bar, obj, rec, packer, window);
    return true;
}

// Row `i` in its place in the packer after make_row() made it without packing.
bool pack_row(const Bar *bar, NqOBJ *obj, void *rec, int i, NqTAG *tags)
{
    const Layout &at = layout_of(bar);
    NqOBJ *window = obj_at(rec, at.window), *packer = obj_at(rec, at.packer);
    const Row &r = bar->rows[i];
    // The present() test is asked a second time here, so it must give the same answer as it gave
    // in make_row().
    if (r.present && !r.present(rec, tags)) return true;
    if (r.kind == BASE_BUTTON || r.kind == SEPARATOR) return make_row(bar, obj, rec, i, tags, packer);
    NqOBJ *w = widget_of(bar, rec, i);
    if (!w) return true;
    place(obj, packer, w, r);
    if (r.separator_after) add_separator(bar, obj, rec, packer, window);
    return true;
}

} // namespace

bool create_row(const Bar *bar, NqOBJ *obj, void *rec, int i, NqTAG *tags)
{
    return make_row(bar, obj, rec, i, tags, obj_at(rec, layout_of(bar).packer));
}

Given given_to_row(NqCLID model, const Row &row)
{
    Given g;
    if (!row.field) return g;
    const bool vector = row.field->kind == fieldref::Kind::VECTOR;
    NqTAG *options = (NqTAG *)row.field->options;
    // The two sources rank differently. A unit in the options is replaced by the one of the
    // attribute record, while a range in the options wins over the record's. With unit 1 and range
    // 0 to 10 in the options, and unit 2 and range 0 to 100 in the record, the result is unit 2
    // and range 0 to 10.
    if (NqTAG *t = options ? NqTagFind(vector ? NqVCGA_UnitType : NqFLGA_UnitType, options) : NULL)
        g.unit = NqWordToInt(t->value);
    NqTAG *lo = options ? NqTagFind(NqFLGA_Min, options) : NULL, *hi = options ? NqTagFind(NqFLGA_Max, options) : NULL;
    // A range needs both ends. One alone is not used, and the record may then supply the range.
    if (lo && hi && lo->value && hi->value) {
        g.ranged = true;
        g.lo = *(const NqFLOAT *)lo->value;
        g.hi = *(const NqFLOAT *)hi->value;
    }
    if (!model || !row.field->attribute) return g;
    const fieldref::Facts facts = fieldref::facts_of(model, row.field->attribute);
    if (facts.unit >= 0) g.unit = facts.unit;
    if (!g.ranged && !vector && facts.low && facts.high) {
        g.ranged = true;
        g.lo = facts.lo;
        g.hi = facts.hi;
    }
    return g;
}

// A column of stacked rows goes into the bar's packer after its last row's widget; one left
// unfinished by a failed creation goes before the rows' widgets do.
bool create_rows_where(const Bar *bar, NqOBJ *obj, void *rec, bool (*keep)(const Row &row, const void *rec),
                       NqTAG *tags)
{
    NqOBJ *packer = obj_at(rec, layout_of(bar).packer), *column = NULL;
    const bool packing = !bar->pack_order; // a bar packing in its own order stacks no rows
    for (int i = 0; i < bar->row_count; i++) {
        const Row &r = bar->rows[i];
        if (keep && !keep(r, rec)) continue;
        // A run of stacked rows shares one column. For the rows A, B stacked, C stacked, D, the
        // column is made at B, takes B and C, and is inserted just before D is made, so the order
        // on the bar is kept. A row left out by keep() does not end the run.
        if (column && !r.stacked) {
            NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, column, NqTAG_END);
            column = NULL;
        }
        if (packing && r.stacked && !column &&
            !(column = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END)))
            return false;
        if (!make_row(bar, obj, rec, i, tags, !packing ? NULL : column ? column : packer)) {
            // The column is not in the bar's packer yet, so it has to be deleted here. The widgets
            // made so far stay in their slots for the caller to clean up.
            if (column) NqObjectDelete(column);
            return false;
        }
    }
    if (column) NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, column, NqTAG_END);
    for (int n = 0; !packing && n < bar->row_count; n++) {
        const int i = bar->pack_order[n];
        // The order must have as many elements as there are rows. Numbers outside the rows are
        // skipped, so -1 can stand for a row that is not to be packed.
        if (i < 0 || i >= bar->row_count || (keep && !keep(bar->rows[i], rec))) continue;
        if (!pack_row(bar, obj, rec, i, tags)) return false;
    }
    return true;
}

bool create_rows(const Bar *bar, NqOBJ *obj, void *rec, NqTAG *tags)
{
    return create_rows_where(bar, obj, rec, NULL, tags);
}

void delete_chain_widgets(NqCLASS *from, NqOBJ *obj)
{
    // Climbs from the given class to the root, because a superclass may be a table bar too, with
    // rows in a record of its own. The base's own widgets go last, after the rows, separators and
    // packer reference of each bar.
    for (NqCLASS *c = from; c && obj; c = c->super)
        if (const Bar *b = bar_of(c)) {
            void *rec = NqCL_IADDR(c, obj);
            delete_rows(b, obj, rec);
            delete_separators(b, rec);
            release_packer(b, rec);
        }
    s3util::delete_base_widgets(obj);
}

// A field drag still under way ends with the bar: its undo step is closed. The fields lose
// their unit converter.
void unmap_rows(const Bar *bar, NqOBJ *obj, void *rec)
{
    // Comes first, while the prims are still in the record, as closing the step needs them. The
    // widgets are only cut loose here and not deleted, so NqRM_DELETE can use this function alone.
    if (NqINT *undo = undo_of(bar, rec)) NqWriteGuardClose(undo, obj_or_null(rec, layout_of(bar).prims));
    for (int i = 0; i < bar->row_count; i++)
        if (NqOBJ *w = widget_of(bar, rec, i)) {
            if (is_field(bar->rows[i])) set_field_converter(row_field(bar->rows[i]), w, NULL);
            if (bar->rows[i].converter_tag) s3util::set_one(w, bar->rows[i].converter_tag, NULL);
            if (bar->rows[i].kind != DISPLAY && bar->rows[i].method) s3util::unmap(obj, w, bar->rows[i].method);
        }
}

namespace {

void give_converter(const Bar *bar, void *rec, NqOBJ *converter)
{
    for (int i = 0; i < bar->row_count; i++)
        if (NqOBJ *w = bar->rows[i].converter_tag ? widget_of(bar, rec, i) : NULL)
            s3util::set_one(w, bar->rows[i].converter_tag, converter);
}

} // namespace

void set_field_units(const Bar *bar, void *rec, NqOBJ *converter)
{
    for (int i = 0; i < bar->row_count; i++)
        if (NqOBJ *w = is_field(bar->rows[i]) ? widget_of(bar, rec, i) : NULL)
            set_field_converter(row_field(bar->rows[i]), w, converter);
}

void show_fields(const Bar *bar, void *rec)
{
    s3util::with_selection(obj_or_null(rec, layout_of(bar).prims), [&](NqOBJ *list) {
        for (int i = 0; i < bar->row_count; i++)
            if (is_field(bar->rows[i])) show_bar_field(row_field(bar->rows[i]), widget_of(bar, rec, i), list);
    });
}

void delete_rows(const Bar *bar, NqOBJ *obj, void *rec)
{
    // The mappings are removed before the widgets go, so that a widget on its way out has no route
    // back to the bar. Each slot is cleared too, which makes a second call find nothing.
    unmap_rows(bar, obj, rec);
    for (int i = 0; i < bar->row_count; i++)
        if (NqOBJ **slot = slot_of(bar, rec, i)) {
            if (*slot) NqObjectDelete(*slot);
            *slot = NULL;
        }
}

// Without a select list (no prim layer yet) the widgets are left as they are, and so is the
// widget of a row without an enabling rule (the bar's own disabled state reaches it).
void update_rows(const Bar *bar, NqOBJ *obj, void *rec)
{
    NqOBJ *prims = obj_or_null(rec, layout_of(bar).prims), *list = NULL;
    if (prims) NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return;
    for (int i = 0; i < bar->row_count; i++) {
        const Row &r = bar->rows[i];
        // Rows are skipped when nothing in the table decides their enabling, or when they ask to
        // be left alone. Setting them here would overwrite the disabled state that came from the
        // bar.
        if ((!r.query && r.least <= 0 && r.target != INTERACTOR) || r.refresh_leaves_enabled) continue;
        if (NqOBJ *w = widget_of(bar, rec, i))
            s3util::set_one(w, NqGA_Disabled, NqIntToWord(!enabled(bar, obj, prims, r)));
    }
    for (int i = 0; i < bar->row_count; i++) {
        const Row &r = bar->rows[i];
        NqOBJ *w = r.attribute || r.show_with ? widget_of(bar, rec, i) : NULL;
        if (!w) continue;
        // The row's own function comes before the tag it names, and that before the default of its
        // kind. A selector shows the value as the active entry, a check box or sticky button as
        // selected.
        if (r.show_with)
            r.show_with(list, w);
        else if (r.shown_as && r.attribute)
            NqOWuSetIntGad(list, w, r.attribute, r.shown_as);
        else if (r.kind == DISPLAY)
            NqOWuSetTextIntGad(list, w, r.attribute, NqGTA_Text);
        else if (shows_attribute(r))
            NqOWuSetIntGad(list, w, r.attribute, r.kind == SELECTOR ? NqMXGA_Active : NqGA_Selected);
    }
    // The field rows and the bar's hook come after the other rows, so the hook can override what
    // the table has set.
    show_fields(bar, rec);
    if (bar->refresh) bar->refresh(obj, rec, list);
}

void act(NqAPP *app, NqOBJ *layer, NqOBJ *prims, const Row &row, void *param, const char *who, const char *label)
{
    switch (row.target) {
    case PRIMS:
        // A second method is run together with the first in one call, and this comes before the
        // atomary test, so a row with both settings is not bracketed here.
        if (row.then) {
            s3record::run_all_on_prims(app, prims, {row.extmethod, row.then}, param);
            break;
        }
        if (!row.atomary) {
            s3record::run_on_prims(app, prims, row.extmethod, param);
            break;
        }
        // The beginning, the method and the end are three steps inside one bracket and go to the
        // macro object in this order. The method thus lies between the two undo marks.
        s3record::bracket_on_prims(app, prims, [&](NqOBJ *macros) {
            s3record::exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_BEGINATOMARYUNDO),
                           NqIntToWord(0));
            s3record::exec(macros, "NqCurrentPrims", prims, NqMCT_ExecEMth, row.extmethod, param);
            s3record::exec(macros, "NqCurrentPrims", prims, NqMCT_ExecMth, NqIntToWord(NqOLAYM_ENDATOMARYUNDO),
                           NqIntToWord(0));
        });
        break;
    case LAYER: s3record::run_on_layer(app, layer, row.extmethod, param); break;
    case ATTRIBUTE:
        // Written straight into the selected objects, one step of the layer's journal.
        if (prims && (row.attribute || row.write_with)) {
            if (row.write_with)
                row.write_with(prims, NqWordToInt(param));
            else
                NqOWuSetInt(prims, row.attribute, NqWordToInt(param));
            // Runs after the write, so the hook finds the new value in the objects. It is called
            // for both ways of writing, with the same number.
            if (row.written) row.written(prims, NqWordToInt(param));
        }
        break;
    case INTERACTOR:
        // A press never starts what the application cannot make: it says so instead.
        if (s3util::can_start_interactor(interactor_of(row), who, label)) {
            NqOBJ *ia = (NqOBJ *)s3record::start_interactor(app, layer, interactor_of(row));
            if (ia && row.started) row.started(app, ia);
        }
        break;
    }
}

void *press(const Bar *bar, NqOBJ *obj, void *rec, const Row &row, void *p1, void *p3)
{
    // A row with a handler leaves everything to it, including the test of the event code and the
    // enabling. A field also gets each event, not just the release, because its press opens the
    // undo step.
    if (row.handler) return row.handler(obj, rec, p1, p3);
    if (is_field(row)) {
        write_bar_field(row_field(row), obj_or_null(rec, layout_of(bar).prims), NqWordToInt(p1), p3, undo_of(bar, rec));
        return obj;
    }
    const NqINT code = NqWordToInt(p1);
    // A button runs on the release alone, a menu item on any code, and a row marked on_pick on the
    // release or on code 0, so that it works both as a button and as a menu item.
    const bool runs = row.on_pick ? code == NqOGM_GADGETUP || code == 0 : row.kind == ITEM || code == NqOGM_GADGETUP;
    if (!runs) return row.answer == ANSWER_BAR ? (void *)obj : NqIntToWord(1);
    // The answer depends on whether the row ran. ANSWER_BAR gives the object either way and
    // ANSWER_ONE gives 1 either way; any other setting gives 1 for an event that is ignored and
    // the object for one that runs.
    void *answer = row.answer == ANSWER_ONE ? NqIntToWord(1) : (void *)obj;
    if (row.choice) {
        // The button runs the row its field picks; a pick outside the choice runs nothing.
        const Row *chosen = chosen_row(bar, rec, row);
        if (!chosen) return row.answer == ANSWER_BAR ? (void *)obj : NqIntToWord(1);
        // Goes one level deep at most, since chosen_row() never answers a row that has a choice
        // itself. The chosen row's answer is dropped in favour of that of the button.
        press(bar, obj, rec, *chosen, p1, p3);
        return answer;
    }
    const Layout &at = layout_of(bar);
    NqOBJ *layer = obj_or_null(rec, at.layer), *prims = obj_or_null(rec, at.prims);
    const char *label = text(bar, row.label);
    if (!row.checks_itself && !enabled(bar, obj, prims, row)) {
        if (row.why >= 0) NqError("%s: \"%s\" %s", bar->name, label ? label : "", text(bar, row.why));
        return answer;
    }
    void *param = NqIntToWord(row.param_now ? row.param_now() : row.param);
    // For switches, sticky buttons and attribute rows the new value comes with the message, so it
    // replaces the fixed parameter of the table.
    if (row.kind == TOGGLE || row.kind == STICKY || row.target == ATTRIBUTE || row.param_from_message) param = p3;
    act(bar->reg.app, layer, prims, row, param, bar->name, label);
    NqOBJ *ran_on = row.target == INTERACTOR || row.target == LAYER ? layer : prims;
    // The refresh is left out when there was no layer or prims to run on, since nothing can have
    // changed then.
    if (row.refresh_after && ran_on) NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
    return answer;
}

void *named_macro(NqAPP *app, const char *label_text, const char *name_text, const char *extmethod, Target target,
                  void *param)
{
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!macros || !label_text || !name_text) return NULL;
    char label[81], name[81]; // 80 characters each
    // snprintf answers the length the whole text needs. With 80 characters it fits, with 81 the
    // result equals the buffer size and the macro is refused, because a cut name could match
    // another macro.
    int n = snprintf(label, sizeof label, "%s", label_text);
    if (n < 0 || n >= (int)sizeof label) return NULL;
    n = snprintf(name, sizeof name, "%s", name_text);
    if (n < 0 || n >= (int)sizeof name) return NULL;
    // An existing macro of this name is reused as it is, and its method and parameter are not
    // compared. Two operations must therefore never share a name.
    if (!NqSendMsgA3(macros, NqMCM_FINDNAMEDMACRO, NULL, NULL, name)) {
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        if (target == PRIMS)
            NqRecordPrimlayerEMth((char *)extmethod, param);
        else
            NqRecordLayerEMth((char *)extmethod);
        // Recording is ended and the name given in one call, directly after the single recorded
        // step. The object created below carries just the name and the label.
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, name, NqTAG_END);
    }
    return NqObjectCreate(NqCLID_MACRO, NqRA_Name, name, NqMACROA_Label, label, NqTAG_END);
}

void *drag_macro(NqAPP *app, const char *label_text, const char *prefix, const char *extmethod, Target target,
                 void *param)
{
    if (!label_text) return NULL;
    char name[82]; // one more than a macro name holds: a longer one is refused, not cut
    // Without a prefix the label stands in for it, so a label "Weld" gives the name "Weld Weld".
    // With the prefix "SDS" it is "SDS Weld".
    const int n = snprintf(name, sizeof name, "%s %s", prefix ? prefix : label_text, label_text);
    if (n < 0 || n >= (int)sizeof name) return NULL;
    return named_macro(app, label_text, name, extmethod, target, param);
}

namespace {

void *macro_of(const Bar *bar, const Row *row)
{
    if (!row || row->macro_label < 0) return NULL;
    // A parameter given for the macro comes first, then the function asked at this moment, then
    // the fixed one. The press uses the last two in the same order.
    void *param = NqIntToWord(row->macro_param_given ? row->macro_param
                              : row->param_now       ? row->param_now()
                                                     : row->param);
    if (row->macro_name >= 0)
        return named_macro(bar->reg.app, text(bar, row->macro_label), text(bar, row->macro_name), row->extmethod,
                           row->target, param);
    const int prefix = row->macro_prefix >= 0 ? row->macro_prefix : bar->macro_prefix;
    return drag_macro(bar->reg.app, text(bar, row->macro_label), text(bar, prefix), row->extmethod, row->target, param);
}

} // namespace

// Looks at the row itself and ignores a choice it may have. drag_widget() is the one that follows
// the record to the chosen row.
void *drag_row(const Bar *bar, int method) { return macro_of(bar, row_of(bar, method)); }

const Row *chosen_row(const Bar *bar, const void *rec, const Row &row)
{
    const Choice *c = row.choice;
    if (!c) return &row;
    if (!rec || c->slot == NO_SLOT) return NULL;
    int index = *(const int *)((const char *)rec + c->slot);
    // A flag is read the other way round: a set flag means entry 0, a clear one entry 1. Other
    // choices store the index itself.
    if (c->flag) index = index ? 0 : 1;
    if (index < 0 || index >= c->count || index >= NqBAR_MAX_CHOICES) return NULL;
    const Row *chosen = row_of(bar, c->methods[index]);
    return chosen && !chosen->choice ? chosen : NULL; // a choice never picks a choice
}

void set_choice(const Choice &choice, void *rec, int index)
{
    // The reverse of the reading above: index 0 sets the flag and any other clears it, so
    // chosen_row() picks the same entry again. An index out of range leaves the record unchanged.
    if (!rec || choice.slot == NO_SLOT || index < 0 || index >= choice.count || index >= NqBAR_MAX_CHOICES) return;
    *(int *)((char *)rec + choice.slot) = choice.flag ? (index == 0 ? 1 : 0) : index;
}

void *drag_widget(const Bar *bar, const void *rec, int method)
{
    const Row *row = row_of(bar, method);
    // A menu item without a choice has no widget that could be dragged, so it gives no macro even
    // if it has a macro label.
    if (!row || (row->kind == ITEM && !row->choice)) return NULL;
    return macro_of(bar, chosen_row(bar, rec, *row));
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Creation is handled before the bar is looked up, so Bar::own never sees it. For the other
    // messages the bar's own function comes first and can take over any of them.
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    Bar *bar = bar_of(cl);
    void *answer = NULL;
    if (bar && bar->own && bar->own(cl, obj, method, p1, p2, p3, &answer)) return answer;
    if (bar) {
        const std::vector<size_t> widgets = kept_slots(bar);
        if (handle_attrs(cl, obj, method, p1, p2, p3, layout_of(bar), widgets, stated_slots(bar), &answer,
                         table_of(bar))) {
            if (method == NqRM_SET && (NqOBJ *)cl != obj) {
                take_units(bar, NqCL_IADDR(cl, obj), (NqTAG *)p3);
                if (NqTAG *t = NqTagFind(NqWGA_Orientation, (NqTAG *)p3))
                    for (NqOBJ *sep : kept_separators(bar, NqCL_IADDR(cl, obj)))
                        s3util::set_one(sep, NqWGA_Orientation, t->value);
            }
            // The slots were cleared when the copy was made, and the count has to follow them, or
            // new separators would start behind empty slots. The bar's own hook runs after that
            // and finds a record without widgets.
            if (method == NqRM_COPY && answer && bar->separators) separator_count(bar, NqCL_IADDR(cl, answer)) = 0;
            if (method == NqRM_COPY && answer && bar->copied) bar->copied(NqCL_IADDR(cl, (NqOBJ *)answer));
            return answer;
        }
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS && bar) {
            forget_entries(bar);
            NqClassRegFree(&bar->reg);
            delist_sheet(bar->clid);
            std::vector<Bar *> &bars = registered();
            // Erasing moves the next element to place i, so the index steps back once to look
            // there again. At i = 0 the unsigned index wraps round, and the increment of the loop
            // brings it back to 0.
            for (size_t i = 0; i < bars.size(); i++)
                if (bars[i] == bar) bars.erase(bars.begin() + (long)i--);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    if (!bar) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    void *rec = NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // The bar's hook goes first, while widgets, prims and packer are still in the record. The
        // superclass comes last, as the record belongs to the object it destroys.
        if (bar->release) bar->release(obj, rec);
        unmap_rows(bar, obj, rec); // closes a field drag under way
        release_packer(bar, rec);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        update_rows(bar, obj, rec);
        return obj;
    case NqPTGM_NEEDSUPDATE:
        // With watched_only the table alone decides. Otherwise it can only add to the base: a tag
        // that is not listed is still put to the superclass.
        if (bar->watched_only) return NqIntToWord(watched(bar, NqWordToInt(p3)));
        return watched(bar, NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG:
        // A method with a row never falls back to the base, even if its row gives no macro. With
        // own_drags_only the same holds for methods without a row, which then answer NULL.
        if (row_of(bar, NqWordToInt(p3)) || bar->own_drags_only) return drag_widget(bar, rec, NqWordToInt(p3));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE:
        if (!bar->separators) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // The superclass does not know of separators kept in the bar's own record, so they are
        // realized here, after the bar itself.
        for (NqOBJ *sep : kept_separators(bar, rec)) NqSendMsgA3(sep, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    default:
        // A button the base made is the base's; its row gives only its help and drag.
        if (const Row *row = row_of(bar, method))
            if (row->kind != BASE_BUTTON) return press(bar, obj, rec, *row, p1, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- interactors asked when needed, attributes of the bar's own, widgets keeping their own state ----

NqCLID interactor_of(const Row &row) { return row.interactor_now ? row.interactor_now() : row.interactor; }

const NqATTRCLASS *table_of(const Bar *bar)
{
    // The kind of table depends on the bar alone, so creation, copy and set use the same one.
    // Extra attributes go through the kept tables, where the address of attrs is part of the key.
    return bar->attrs ? bar_class_with(bar->attrs, bar->own_edit_mode) : bar_class(bar->own_edit_mode);
}

std::vector<size_t> stated_slots(const Bar *bar) { return slots_of(bar, true); }

} // namespace s3bar
