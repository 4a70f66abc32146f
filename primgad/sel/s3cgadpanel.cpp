// The gadget scheme's panel (selgad/s3cgad.h): an object type's widgets in packers, their
// changes translated into the panel's own reports.
#include "selgad/s3cgad.h"

#include <stdint.h>
#include <string.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <utility>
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

// The widgets of a panel whose creation failed part-way: those made are the window's; they are
// unmapped and deleted, the packers unreferenced.
void undo_panel(const Panel *panel, NqOBJ *gadget, PanelData *d)
{
    // Slots are cleared as they are emptied because panel_create deletes the gadget next, and that
    // deletion runs panel_delete over the same record.
    for (int i = 0; i < panel->widget_count; i++) {
        unmap_from(d->widgets[i], gadget, panel->widgets[i].method);
        if (d->widgets[i]) NqObjectDelete(d->widgets[i]);
        d->widgets[i] = NULL;
    }
    // The reference into the array lets the loop clear the slot itself. Groups go before the outer
    // packer, which at this stage holds none of them: panel_create inserts them only after
    // everything was made.
    for (NqOBJ *&g : d->groups) {
        if (g) NqObjectDelete(g);
        g = NULL;
    }
    if (d->packer) NqObjectDelete(d->packer);
    d->packer = NULL;
}

// ---- the panel's table ----
//
// Made from the widgets at registration: a row for each widget's value and each conflict flag
// (kept by the widget), the panel's own switches and links, and the outer packer's geometry.

PanelData *own(NqCLASS *cl, NqOBJ *obj) { return (PanelData *)NqCL_IADDR(cl, obj); }

// The kind of a widget's value (an embedded panel's: its first entry's).
Kind value_kind(const Widget &w)
{
    // Follows first entries down through nested panels until a kind that is no panel turns up. A
    // panel without an inner panel, or with an empty one, stays Kind::PANEL and so counts as an
    // integer in value_type.
    return w.kind == Kind::PANEL && w.inner && w.inner->widget_count > 0 ? value_kind(w.inner->widgets[0]) : w.kind;
}

NqTYPEID value_type(Kind k)
{
    switch (k) {
    case Kind::CHECK: return NqTID_BOOLEAN;
    case Kind::FLOAT:
    case Kind::TIME: return NqTID_FLOAT;
    case Kind::VECTOR: return NqTID_VECTOR;
    case Kind::BROWSE: return NqTID_STRING;
    // Every kind not named above is an integer, the choices and an empty panel included.
    default: return NqTID_INTEGER;
    }
}

// The tag's word of a value as the table hands it over (see NqATTRACCESS).
void *word_of(Kind k, void *v)
{
    // Floats and vectors travel as the address of the number, so v itself is the word. A string's
    // word is the pointer stored at v, and an integer is packed into the word: 7 at v gives
    // NqIntToWord(7).
    switch (value_type(k)) {
    case NqTID_FLOAT:
    case NqTID_VECTOR: return v;
    case NqTID_STRING: return *(void **)v;
    default: return NqIntToWord(*(NqINT *)v);
    }
}

int value_get(NqCLASS *cl, NqOBJ *obj, int i, void *v)
{
    // The record found here is not tested. That holds because panel_dispatch sends a class without
    // a record to the superclass before the table is consulted.
    const Widget &w = find<Panel>(cl)->widgets[i];
    // The result is zeroed in its own type first, since an optional widget left out of a lean
    // panel has nothing to read and the caller still gets 1 and a defined value.
    switch (value_type(value_kind(w))) {
    case NqTID_FLOAT: *(NqFLOAT *)v = 0.0; break;
    case NqTID_VECTOR: memset(v, 0, sizeof(NqVECTOR)); break;
    case NqTID_STRING: *(const char **)v = NULL; break;
    default: *(NqINT *)v = 0; break;
    }
    if (NqOBJ *widget = own(cl, obj)->widgets[i]) NqGetAttrs(widget, value_tag(w), v, NqTAG_END);
    return 1;
}

// A value set for a widget that was left out is dropped, yet still answered with 1. The panel
// keeps no copy of widget values; the widget is the only store.
int value_set(NqCLASS *cl, NqOBJ *obj, int i, void *v)
{
    const Widget &w = find<Panel>(cl)->widgets[i];
    if (NqOBJ *widget = own(cl, obj)->widgets[i]) set_one(widget, value_tag(w), word_of(value_kind(w), v));
    return 1;
}

// The flag lives in the widget, like its value. It reads as 0 when the widget was left out.
int conflict_get(NqCLASS *cl, NqOBJ *obj, int i, void *v)
{
    *(NqINT *)v = 0;
    if (NqOBJ *widget = own(cl, obj)->widgets[i]) NqGetAttrs(widget, NqGA_Conflict, v, NqTAG_END);
    return 1;
}

int conflict_set(NqCLASS *cl, NqOBJ *obj, int i, void *v)
{
    if (NqOBJ *widget = own(cl, obj)->widgets[i]) set_one(widget, NqGA_Conflict, NqIntToWord(*(NqINT *)v));
    return 1;
}

// The conflict flag of component c (0 X, 1 Y, 2 Z) of a vector widget.
const NqINT component_tags[3] = {NqVCGA_ConflictX, NqVCGA_ConflictY, NqVCGA_ConflictZ};

// Here i picks the widget and c the component, so c must be 0 to 2. make_table fills in these
// accessors for vector entries only.
int component_get(NqCLASS *cl, NqOBJ *obj, int i, int c, void *v)
{
    *(NqINT *)v = 0;
    if (NqOBJ *widget = own(cl, obj)->widgets[i]) NqGetAttrs(widget, component_tags[c], v, NqTAG_END);
    return 1;
}

int component_set(NqCLASS *cl, NqOBJ *obj, int i, int c, void *v)
{
    if (NqOBJ *widget = own(cl, obj)->widgets[i]) set_one(widget, component_tags[c], NqIntToWord(*(NqINT *)v));
    return 1;
}

// A table accessor receives class, object and value but no entry number. The number is therefore
// compiled in as a template argument, giving each entry functions of its own that forward to the
// common ones.
template <int I>
int value_get_at(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return value_get(cl, obj, I, v);
}
template <int I>
int value_set_at(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return value_set(cl, obj, I, v);
}
template <int I>
int conflict_get_at(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return conflict_get(cl, obj, I, v);
}
template <int I>
int conflict_set_at(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return conflict_set(cl, obj, I, v);
}

// Component accessors need two numbers compiled in: the entry and the component.
template <int I, int C>
int component_get_at(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return component_get(cl, obj, I, C, v);
}
template <int I, int C>
int component_set_at(NqCLASS *cl, NqOBJ *obj, void *v)
{
    return component_set(cl, obj, I, C, v);
}

// The accessors of entry i, one set for each place a widget can have.
struct EntryAccess {
    NqATTRACCESS value_get, value_set, conflict_get, conflict_set;
    NqATTRACCESS component_get[3], component_set[3];
};
template <size_t... I>
std::array<EntryAccess, sizeof...(I)> entry_access(std::index_sequence<I...>)
{
    // The pack expands to one EntryAccess for each I. The initialisers go by position, so their
    // order must match the order of the members in EntryAccess.
    return {{{value_get_at<I>,
              value_set_at<I>,
              conflict_get_at<I>,
              conflict_set_at<I>,
              {component_get_at<I, 0>, component_get_at<I, 1>, component_get_at<I, 2>},
              {component_set_at<I, 0>, component_set_at<I, 1>, component_set_at<I, 2>}}...}};
}
// Holds entries 0 to MAX_WIDGETS - 1. register_panel refuses a panel with more widgets, which
// keeps the index make_table uses here in range.
const std::array<EntryAccess, MAX_WIDGETS> entries = entry_access(std::make_index_sequence<MAX_WIDGETS>());

// The outer packer's geometry.
template <NqINT TAG>
int geometry_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = 0;
    if (NqOBJ *packer = own(cl, obj)->packer) NqGetAttrs(packer, TAG, v, NqTAG_END);
    return 1;
}
template <NqINT TAG>
int geometry_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_one(own(cl, obj)->packer, TAG, NqIntToWord(*(NqINT *)v));
    return 1;
}
template <NqINT TAG>
NqAttr geometry(const char *name, NqTYPEID type = NqTID_INTEGER)
{
    // The same tag serves as the panel's attribute and as the one passed to the outer packer, so
    // the panel's geometry is the packer's and is stored nowhere else.
    return NqAccess(name, TAG, type, geometry_get<TAG>, geometry_set<TAG>).hidden();
}

// SET and GET with an address: the outer packer is written there.
int packer_out(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // v points to the tag's word, and that word is the address the caller wants filled, hence the
    // double dereference. A NULL address is accepted and nothing is written.
    if (*(NqOBJ ***)v) **(NqOBJ ***)v = own(cl, obj)->packer;
    return 1;
}
int packer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = own(cl, obj)->packer;
    return 1;
}

// What the panel keeps itself reaches its widgets.
void panel_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    const Panel *panel = find<Panel>(cl);
    PanelData *d = own(cl, obj);
    // The values are read from the record and not from the tags, so the table must have stored
    // them before this is called.
    for (NqTAG *t = taken; panel && t->ident != NqTAG_END; t++)
        for (int i = 0; i < panel->widget_count; i++) {
            const Kind k = panel->widgets[i].kind;
            if (t->ident == panel->converter_attr) {
                // converter_of gives 0 for a kind that takes no converter, and such widgets are
                // passed over.
                if (NqINT ct = converter_of(panel, k)) set_one(d->widgets[i], ct, d->converter);
            } else if (t->ident == panel->animator_attr) {
                if (k == Kind::TIME) set_one(d->widgets[i], NqTIMEGA_Animator, d->animator);
            } else if (t->ident == NqGA_Disabled || t->ident == NqGA_Conflict) {
                const NqUBYTE on = t->ident == NqGA_Disabled ? d->disabled : d->conflict;
                if (!panel->widgets[i].stateless) set_one(d->widgets[i], t->ident, NqIntToWord(on));
            }
        }
}

// Owns all that a panel's attribute table points to. The rows keep pointers to the characters of
// `names`; a deque does not move its strings when it grows at the end, as a vector could. `ac` in
// turn points into `rows`.
struct Table {
    const Panel *panel;
    std::deque<std::string> names;
    std::vector<NqTAGNAME> rows;
    NqATTRCLASS ac;
};

// The tables are held by pointer so that the address table_of gives out stays valid when the list
// grows or another panel's table is dropped.
std::vector<std::unique_ptr<Table>> &tables()
{
    static std::vector<std::unique_ptr<Table>> all;
    return all;
}

const NqATTRCLASS *table_of(const Panel *panel)
{
    for (const std::unique_ptr<Table> &t : tables())
        if (t->panel == panel) return &t->ac;
    return NULL;
}

void drop_table(const Panel *panel)
{
    std::vector<std::unique_ptr<Table>> &all = tables();
    // Stepping back after an erase makes the loop look at the same place again. At 0 the unsigned
    // index wraps round and the loop's increment brings it back to 0.
    for (size_t i = 0; i < all.size(); i++)
        if (all[i]->panel == panel) all.erase(all.begin() + (long)i--);
}

void make_table(const Panel *panel)
{
    // A panel whose class was freed can register again, so an earlier table is removed first and a
    // panel has one table at a time.
    drop_table(panel);
    std::unique_ptr<Table> t(new Table{panel, {}, {}, {}});
    auto name = [&](int i, const char *suffix) {
        const Widget &w = panel->widgets[i];
        // The row name comes from the widget's text when its index is valid and the text has a
        // string name. Otherwise the entry number serves: entry 3 gives "Entry3", and its conflict
        // flag "Entry3Conflict".
        const char *key = w.text >= 0 && w.text < panel->text_count ? panel->texts[w.text].string_name : NULL;
        t->names.push_back((key ? std::string(key) : "Entry" + std::to_string(i)) + suffix);
        return t->names.back().c_str();
    };
    // Guards against two rows with the same tag. The first one added wins, so when two widgets
    // share a panel attribute the earlier widget answers for it.
    auto has = [&](NqINT tag) {
        for (const NqTAGNAME &r : t->rows)
            if (r.tag == tag) return true;
        return false;
    };
    for (int i = 0; i < panel->widget_count; i++) {
        const Widget &w = panel->widgets[i];
        if (w.panel_attr && !has(w.panel_attr)) {
            NqAttr row = NqAccess(name(i, ""), w.panel_attr, value_type(value_kind(w)), entries[i].value_get,
                                  entries[i].value_set)
                             .hidden();
            // A cycle's value is the index of a label: four labels allow 0 to 3.
            if (w.kind == Kind::CYCLE && w.nlabels > 0) row = row.range(0, w.nlabels - 1);
            t->rows.push_back(row);
        }
        if (w.conflict_attr && !has(w.conflict_attr))
            t->rows.push_back(NqAccess(name(i, "Conflict"), w.conflict_attr, NqTID_BOOLEAN, entries[i].conflict_get,
                                       entries[i].conflict_set)
                                  .hidden());
        static const char *const component_names[3] = {"ConflictX", "ConflictY", "ConflictZ"};
        for (int c = 0; c < 3; c++)
            if (w.kind == Kind::VECTOR && w.component_conflicts[c] && !has(w.component_conflicts[c]))
                t->rows.push_back(NqAccess(name(i, component_names[c]), w.component_conflicts[c], NqTID_BOOLEAN,
                                           entries[i].component_get[c], entries[i].component_set[c])
                                      .hidden());
    }
    if (panel->converter_attr)
        t->rows.push_back(
            NqField("UnitConverter", panel->converter_attr, NqTID_OBJECT, NqIN(PanelData, converter)).hidden());
    if (panel->animator_attr)
        t->rows.push_back(NqField("Animator", panel->animator_attr, NqTID_OBJECT, NqIN(PanelData, animator)).hidden());
    if (panel->packer_attr)
        t->rows.push_back(NqAccess("Packer", panel->packer_attr, NqTID_OBJECT, packer_get, packer_out).hidden());
    // Read-only because the choice of widgets is settled at creation. panel_create reads the tag
    // itself, and panel_copy hands it to the creation of the copy.
    if (panel->optional_tag)
        t->rows.push_back(
            NqField("Lean", panel->optional_tag, NqTID_BOOLEAN, NqIN(PanelData, lean)).readonly().hidden());
    const NqTAGNAME own_rows[] = {
        NqField("Disabled", NqGA_Disabled, NqTID_BOOLEAN, NqIN(PanelData, disabled)).hidden(),
        NqField("Conflict", NqGA_Conflict, NqTID_BOOLEAN, NqIN(PanelData, conflict)).hidden(),
        geometry<NqWGA_Left>("Left"),
        geometry<NqWGA_Top>("Top"),
        geometry<NqWGA_Width>("Width"),
        geometry<NqWGA_Height>("Height"),
        geometry<NqWGA_MinWidth>("MinWidth"),
        geometry<NqWGA_MinHeight>("MinHeight"),
        geometry<NqWGA_AlignX>("AlignX"),
        geometry<NqWGA_AlignY>("AlignY"),
        geometry<NqWGA_Visible>("Visible", NqTID_BOOLEAN),
    };
    // These rows come after the widgets' rows, so a widget that claims one of these tags as its
    // panel attribute keeps it and the panel's own row is left out.
    for (const NqTAGNAME &r : own_rows)
        if (!has(r.tag)) t->rows.push_back(r);
    // The empty row ends the table; panel_copy, for one, stops at the row without a name.
    t->rows.push_back(NqTAGNAME{});
    // The address of the rows is taken only after the last push_back, because growth may move
    // them. Moving the unique_ptr afterwards leaves the Table where it is.
    t->ac = NqATTRCLASS{t->rows.data(), NULL, panel->name, NULL, panel_changed, NULL};
    tables().push_back(std::move(t));
}

// The tags of `tags` the table keeps (true) or not (false).
std::vector<NqTAG> tags_kept(const NqATTRCLASS *ac, NqTAG *tags, bool kept)
{
    std::vector<NqTAG> out;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // A tag counts as kept only if it has a row with a store; a row marked NqAS_NONE is
        // treated like a tag without a row. Calls with true and false thus split the list with no
        // tag lost or doubled.
        const NqTAGNAME *r = NqAttrRow(ac, t->ident);
        if ((r && r->store != NqAS_NONE) == kept) out.push_back(*t);
    }
    out.push_back({NqTAG_END, NULL});
    return out;
}

// What the superclass took after a SET: the widgets follow the panel into a new window, the
// outer packer takes the orientation.
void follow(const Panel *panel, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    PanelData *d = own(cl, obj);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWGA_Orientation) {
            // Remembered in the record as well, because panel_copy makes the copy from it.
            d->orientation = (NqINT)NqWordToInt(t->value);
            set_one(d->packer, NqPA_Orientation, t->value);
        } else if (t->ident == NqWGA_Parent && (NqOBJ *)t->value != d->window) {
            // The record is updated together with the widgets, so a later SET with the same window
            // does not hand it round again.
            d->window = (NqOBJ *)t->value;
            for (int i = 0; i < panel->widget_count; i++) set_one(d->widgets[i], NqWGA_Parent, d->window);
        }
    }
}

void *panel_create(const Panel *panel, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const NqATTRCLASS *ac = table_of(panel);
    // The superclass gets only the tags the table does not keep; the others wait until the widgets
    // exist. The temporary list lives until the end of this statement, long enough for the call.
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags_kept(ac, tags, false).data());
    if (!o) return NULL;
    // The record is taken from the new object o, not from the obj the method was sent to.
    PanelData *d = (PanelData *)NqCL_IADDR(cl, o);
    NqINT orientation = 0, lean = 0;
    const char *help = panel->help;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqWGA_Orientation, &orientation,
              (NqINT)sizeof(orientation), NqTAG_END);
    // A help tag with a NULL value does not override the panel's own help.
    if (NqTAG *h = NqTagFind(NqWGA_HelpURL, tags))
        if (h->value) help = (const char *)h->value;
    if (panel->optional_tag) NqTagGetS(tags, panel->optional_tag, &lean, (NqINT)sizeof(lean), NqTAG_END);
    d->orientation = orientation;
    d->lean = lean ? 1 : 0;
    d->help = help;
    bool ok = (d->packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqWGA_Orientation, NqIntToWord(orientation),
                                                   NqTAG_END)) != NULL;
    for (int i = 0; ok && i < panel->widget_count; i++) {
        const Widget &w = panel->widgets[i];
        if (w.optional && lean) continue;
        // A group's packer is made along with the first widget that goes into it, so a group whose
        // widgets are all left out gets none and takes no part in the layout.
        NqOBJ *&group = d->groups[w.group];
        if (!group && !(group = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqWGA_Orientation, NqIntToWord(0), NqTAG_END)))
            ok = false;
        else if (!(d->widgets[i] = make_widget(panel, panel->reg, w, i, d->window, help)))
            ok = false;
    }
    // The widgets and packers are undone first, with their slots cleared. The parent is then reset
    // through the superclass directly, without passing through the panel's own dispatcher, and the
    // gadget is deleted last.
    if (!ok) {
        undo_panel(panel, o, d);
        super_one(cl, o, NqRM_SET, NqWGA_Parent, NULL);
        NqObjectDelete(o);
        return NULL;
    }
    // Laid out and mapped only once everything exists.
    for (int i = 0; i < panel->widget_count; i++)
        if (d->widgets[i]) {
            map_to(d->widgets[i], o, panel->widgets[i].method);
            insert(d->groups[panel->widgets[i].group], d->widgets[i], NqPAAF_ALIGN, panel->widgets[i].packflags);
        }
    // Groups go in by index, whatever the order of the widgets, so group 0 is inserted ahead of
    // group 1.
    for (NqOBJ *g : d->groups)
        if (g) insert(d->packer, g);
    // The panel's own reference on the outer packer, given back in panel_delete.
    NqSendMsgA(d->packer, NqRM_REF, NULL);
    // The table's values once the widgets exist.
    void *answer;
    // Values, flags and links are applied last because their setters write to the widgets and
    // would drop them if those did not exist yet.
    NqAttrHandle(cl, o, NqRM_SET, NULL, NULL, tags_kept(ac, tags, true).data(), ac, &answer);
    return o;
}

// A copy is a panel made as the original was, in its window, showing what it shows.
void *panel_copy(const Panel *panel, NqCLASS *cl, NqOBJ *obj)
{
    const PanelData *d = own(cl, obj);
    // Orientation, help and lean come from the record, as they shape the creation. A panel without
    // an optional tag passes NqTAG_IGNORE in its place, which keeps the argument list in pairs.
    NqOBJ *c = (NqOBJ *)NqObjectCreate(
        panel->clid, NqWGA_Parent, d->window, NqWGA_Orientation, NqIntToWord(d->orientation), NqWGA_HelpURL, d->help,
        panel->optional_tag ? panel->optional_tag : (NqINT)NqTAG_IGNORE, NqIntToWord(d->lean), NqTAG_END);
    for (const NqTAGNAME *r = table_of(panel)->table; c && r->name; r++) {
        // The packer row must be skipped: its setter takes the value for an address to write to,
        // so handing it the original's packer would overwrite that object.
        if ((r->flags & NqTNF_READONLY) || r->tag == panel->packer_attr) continue;
        // One buffer for any row type: aligned for floats, large enough for a vector, and zeroed
        // so that an attribute nobody answers is copied as 0 or NULL.
        alignas(NqFLOAT) unsigned char v[sizeof(NqVECTOR) + sizeof(NqFLOAT)] = {};
        NqGetAttrs(obj, r->tag, v, NqTAG_END);
        // Integers and booleans are packed into the word, strings and objects pass the pointer
        // that was read, and floats and vectors pass the address of the buffer. A boolean 1 goes
        // as NqIntToWord(1), a float as v.
        const bool by_value = r->type == NqTID_INTEGER || r->type == NqTID_BOOLEAN;
        const bool by_pointer = r->type == NqTID_STRING || r->type == NqTID_OBJECT;
        NqSetAttrs(c, r->tag, by_value ? NqIntToWord(*(NqINT *)v) : by_pointer ? *(void **)v : (void *)v, NqTAG_END);
    }
    return c;
}

void panel_delete(const Panel *panel, NqOBJ *obj, PanelData *d)
{
    // Widgets are detached from converter and panel before panel_dispatch passes the deletion on
    // to the superclass.
    for (int i = 0; i < panel->widget_count; i++) {
        if (NqINT ct = converter_of(panel, panel->widgets[i].kind)) set_one(d->widgets[i], ct, NULL);
        unmap_from(d->widgets[i], obj, panel->widgets[i].method);
    }
    // Clearing the slot stops a refresh that still arrives during the deletion from reaching the
    // released packer.
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
}

// Event translation: a widget's report (p1 the event, p3 the value) as the panel's own.
void translate(const Panel *panel, NqOBJ *obj, PanelData *d, int e, void *p1, void *p3)
{
    const Widget &w = panel->widgets[e];
    const NqINT event = (NqINT)NqWordToInt(p1);
    bool enters_nothing = false;
    if (w.kind == Kind::INT) {
        // Has to be worked out before the release clears the flag. Press then release: held is
        // true at the release, so no value is handed over. A typed number releases without a
        // press, held is false, and its value is reported.
        enters_nothing = event == NqOGM_INACTIVE || (event == NqOGM_GADGETUP && d->held[e]);
        if (event == NqOGM_GADGETDOWN) d->held[e] = true;
        if (event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) d->held[e] = false;
    }
    void *attr = NqIntToWord(w.panel_attr);
    // Reports take two forms: (attribute, value) for a value, and (event, attribute) for an event
    // that concerns an attribute.
    auto domap = [obj](void *a, void *b) { NqSendMsgA3(obj, NqWGM_DOMAP, a, NULL, b); };
    if (w.kind == Kind::PANEL) {
        // The embedded panel has translated its widget's events already.
        domap(attr, p3);
        return;
    }
    // The value reports lie between the press and the release: a press sends its event first and
    // then the value, a release the value first and then its event. Anything in between sends the
    // event alone.
    if (w.bracketed) {
        // Whoever receives the first report may delete the panel, so the second is sent only if it
        // still exists.
        NqHeld held(obj);
        switch (event) {
        case NqOGM_GADGETDOWN:
            domap(p1, attr);
            if (!held.deleted()) domap(attr, p3);
            break;
        case NqOGM_GADGETUP:
        case NqOGM_INACTIVE:
            domap(attr, p3);
            if (!held.deleted()) domap(p1, attr);
            break;
        default: domap(p1, attr); break;
        }
        return;
    }
    // A choice is reported once, at the release and as a value only; its other events are
    // swallowed.
    if (is_choice(w.kind)) {
        if (event == NqOGM_GADGETUP) domap(attr, p3);
        return;
    }
    // For the remaining kinds a press or scroll sends just the event, a release or loss of focus
    // the value followed by the event, and any other event, such as a move, the value alone.
    switch (event) {
    case NqOGM_GADGETDOWN:
    case NqOGM_GADGETSCROLL: domap(p1, attr); break;
    case NqOGM_GADGETUP:
    case NqOGM_INACTIVE:
        if (!enters_nothing) domap(attr, p3);
        domap(p1, attr);
        break;
    default: domap(attr, p3); break;
    }
}

void *panel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // No record is found once the class has been freed below, and the superclass then answers by
    // itself.
    Panel *panel = find<Panel>(cl);
    if (!panel) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRM_CREATE) return panel_create(panel, cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY) return panel_copy(panel, cl, obj);
    // The class itself is the object here. Its record leaves the registry along with its table,
    // after which register_panel can set the panel up afresh.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&panel->reg);
        forget(panel);
        drop_table(panel);
        return NULL;
    }
    void *answer;
    // The table goes first. The callback passes on orientation and window, and when the method is
    // answered here the cases below are not reached.
    if (answer_by_table(
            cl, obj, method, p1, p2, p3, table_of(panel), [&](NqTAG *tags) { follow(panel, cl, obj, tags); }, &answer))
        return answer;
    // A class has no instance record, so this must come before the record is taken from obj.
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    PanelData *d = (PanelData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_DELETE: panel_delete(panel, obj, d); break;
    case NqWGM_REFRESH:
    case NqWGM_REALIZE:
        if (d->packer) NqSendMsgA3(d->packer, method, NULL, NULL, p3);
        break;
    default:
        // Entries are told apart by their method. The first match translates the report and the
        // superclass does not see it.
        for (int i = 0; i < panel->widget_count; i++)
            if (panel->widgets[i].method == method) {
                translate(panel, obj, d, i, p1, p3);
                return obj;
            }
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int register_panel(NqAPP *app, Panel *panel)
{
    if (!panel) return 0;
    if (panel->reg.cl) return 1;
    // The instance record has fixed arrays of these sizes, and the accessors exist for just as
    // many entries.
    if (panel->widget_count > MAX_WIDGETS || panel->group_count > MAX_GROUPS) {
        NqError("%s: the panel holds at most %d widgets in %d groups", panel->name, MAX_WIDGETS, MAX_GROUPS);
        return 0;
    }
    for (int i = 0; i < panel->widget_count; i++)
        if (panel->widgets[i].group < 0 || panel->widgets[i].group >= panel->group_count ||
            panel->widgets[i].nlabels > 8) {
            NqError("%s: widget %d does not fit the panel", panel->name, i);
            return 0;
        }
    // Embedded panels are registered first, since their classes must exist when make_widget is
    // called for them. A panel that embeds itself is refused, as it would recurse without end. The
    // cast is needed because registration fills in the inner record.
    for (int i = 0; i < panel->widget_count; i++)
        if (panel->widgets[i].kind == Kind::PANEL &&
            (!panel->widgets[i].inner || panel->widgets[i].inner == panel ||
             !register_panel(app, const_cast<Panel *>(panel->widgets[i].inner)))) {
            NqError("%s: the panel of widget %d cannot be made", panel->name, i);
            return 0;
        }
    if (!NqRegisterGadgetClass(app)) return 0;
    NqTAG tags[] = {{NqRCA_Description, (void *)panel->description}, {NqTAG_END, NULL}};
    const NqCLASSDEF def = {
        NqCLID_GADGET,  panel->clid,  panel_dispatch,    (int)sizeof(PanelData),           panel->name,
        panel->library, panel->texts, panel->text_count, panel->description ? tags : NULL, NULL};
    make_table(panel);
    if (NqClassRegister(app, &def, &panel->reg) != 1) {
        drop_table(panel);
        return 0;
    }
    // Listed only after registration has filled in reg.cl, which is what find compares.
    registry<Panel>().push_back(panel);
    for (int i = 0; i < panel->widget_count; i++) {
        const Widget &w = panel->widgets[i];
        // Label texts are read through the registered class, so this comes last. The list ends
        // with NULL: three labels fill slots 0 to 2 and slot 3 is NULL, so eight labels need nine
        // slots.
        for (int l = 0; l < w.nlabels; l++) panel->label_slots[i][l] = NqClassRegText(&panel->reg, w.labels[l]);
        panel->label_slots[i][w.nlabels] = NULL;
    }
    return 1;
}

NqOBJ *widget_of(const Panel *panel, NqOBJ *gadget, int i)
{
    PanelData *d = panel_data(panel, gadget);
    // An index out of range, -1 included, gives NULL, as does a widget that was left out.
    return d && i >= 0 && i < panel->widget_count ? d->widgets[i] : NULL;
}

NqOBJ *widget_for(NqOBJ *gadget, NqINT attr)
{
    // The first panel class that fits the gadget decides; the search does not go on if that panel
    // has no widget for the attribute.
    for (Panel *p : registry<Panel>())
        if (gadget && NqObjectIsOfKind(gadget, p->clid)) return widget_of(p, gadget, entry_of(p, attr));
    return NULL;
}

void show_selection(const Panel *panel, NqOBJ *gadget, NqOBJ *list)
{
    PanelData *d = panel_data(panel, gadget);
    if (!d || !list) return;
    for (int i = 0; i < panel->widget_count; i++) {
        const Widget &w = panel->widgets[i];
        NqOBJ *widget = d->widgets[i];
        // Entries without an object attribute, and widgets left out, show nothing from the
        // selection.
        if (!widget || !w.attribute) continue;
        switch (w.kind) {
        case Kind::FLOAT: NqOWuSetFloatGad(list, widget, w.attribute); break;
        case Kind::TIME: NqOWuSetTimeGad(list, widget, w.attribute); break;
        case Kind::VECTOR: NqOWuSetVectorGad(list, widget, w.attribute); break;
        case Kind::BROWSE: NqOWuSetStringGad(list, widget, w.attribute, NqFLA_File); break;
        // Integer widgets of different kinds keep their value under different tags, so the tag is
        // passed along.
        default: NqOWuSetIntGad(list, widget, w.attribute, value_tag(w)); break;
        }
    }
}

void show_interactor(const Panel *panel, NqOBJ *gadget, NqOBJ *ia, NqINT tag)
{
    PanelData *d = panel_data(panel, gadget);
    if (d && ia) show_settings(panel, d->widgets, ia, tag);
}

namespace detail {

PanelData *panel_data(const Panel *panel, NqOBJ *gadget)
{
    // The class must be registered and the gadget of its kind before the record is taken, or the
    // address would lie in some other class's data. Callers can pass NULL for either argument.
    if (!panel || !panel->reg.cl || !gadget || !NqObjectIsOfKind(gadget, panel->clid)) return NULL;
    return (PanelData *)NqCL_IADDR(panel->reg.cl, gadget);
}

} // namespace detail

} // namespace s3cgad
