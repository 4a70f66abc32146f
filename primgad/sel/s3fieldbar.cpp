// The field bars of the bar scheme (primgad/s3bar.h): rows, a separator and value fields made
// into the base tool bar's packer, shown and written as a page's fields are.
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/fieldref.h"
#include "primgad/p3page.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"
#include "s3util.h"

namespace s3bar {

namespace {

NqOBJ *&obj_at(void *rec, size_t offset) { return *(NqOBJ **)((char *)rec + offset); }

// The field as the page scheme shows and writes it.
p3page::Field as_page_field(const BarField &f)
{
    const p3page::Field field = p3page::field(f.kind, f.text, p3page::WINDOW, p3page::PAGE, 0, f.unit, f.attribute,
                                              f.method, p3page::Route::INT);
    return f.levels ? p3page::as_widget(field, NqCLID_SLIDER, NqGSLA_Level) : field;
}

NqOBJ *separator_of(const FieldBar &bar, void *rec) { return bar.separator < 0 ? nullptr : obj_at(rec, bar.separator); }
NqOBJ *column_of(const FieldBar &bar, void *rec) { return bar.column < 0 ? nullptr : obj_at(rec, bar.column); }
// The place of group `g` in the bar's record, NULL for none.
NqOBJ **group_at(const FieldBar &bar, void *rec, int g)
{
    if (bar.groups < 0 || g < 0 || g >= bar.group_count) return nullptr;
    return (NqOBJ **)((char *)rec + bar.groups) + g;
}
bool has_groups(const FieldBar &bar, void *rec)
{
    for (int g = 0; g < bar.group_count; g++)
        if (NqOBJ **at = group_at(bar, rec, g); at && *at) return true;
    return false;
}

bool is_field_row(const Row &r, const void *) { return r.kind == FIELD; }
bool is_button_row(const Row &r, const void *) { return r.kind != FIELD; }

bool has_field_rows(const FieldBar &bar)
{
    for (int i = 0; bar.rows && i < bar.rows->row_count; i++)
        if (bar.rows->rows[i].kind == FIELD) return true;
    return false;
}

// The bracket flags of the bars whose record keeps none, by bar: a drag of any field bar is one
// undo step. An entry lives from the bar's first field event to its deletion.
std::mutex own_flags_lock;
std::unordered_map<NqOBJ *, NqINT> own_flags;

NqINT *undo_flag(const FieldBar &bar, NqOBJ *obj, void *rec)
{
    if (bar.undo >= 0) return (NqINT *)((char *)rec + bar.undo);
    std::lock_guard<std::mutex> hold(own_flags_lock);
    return &own_flags[obj]; // a map's elements keep their address while others come and go
}

void forget_own_flag(const FieldBar &bar, NqOBJ *obj)
{
    if (bar.undo >= 0) return;
    std::lock_guard<std::mutex> hold(own_flags_lock);
    own_flags.erase(obj);
}

// The fields' widgets that were made.
std::vector<NqOBJ *> field_widgets(const FieldBar &bar, void *rec)
{
    std::vector<NqOBJ *> out;
    for (int i = 0; i < bar.count; i++)
        if (NqOBJ *w = field_widget(bar.field(bar, i), rec)) out.push_back(w);
    return out;
}

// Every widget the bar made: the rows', the separator, the fields.
std::vector<NqOBJ *> widgets(const FieldBar &bar, void *rec)
{
    std::vector<NqOBJ *> out;
    if (bar.rows) out = widgets_of(bar.rows, rec);
    if (NqOBJ *s = separator_of(bar, rec)) out.push_back(s);
    for (NqOBJ *w : field_widgets(bar, rec)) out.push_back(w);
    return out;
}

NqOBJ *make_field(const FieldBar &bar, const BarField &field, NqOBJ *window)
{
    if (field.make) return field.make(bar, field, window);
    const BarField f = given_to_field(bar, field);
    const NqFLOAT *range = f.span.given ? &f.span.lo : nullptr;
    const NqFLOAT *most = f.span.given ? &f.span.hi : nullptr;
    char *text = NqClassRegText(bar.reg, f.text);
    char *tip = f.tip >= 0 ? NqClassRegText(bar.reg, f.tip) : nullptr;
    const NqINT tip_tag = tip ? NqGA_ToolTip : NqTAG_IGNORE;
    switch (f.kind) {
    case p3page::Kind::FLOAT: {
        // A field with a slider reports its press itself; one without is told to.
        const NqINT no_slider = f.slider ? NqTAG_IGNORE : NqFLGA_NoSlider;
        const NqINT press = f.slider ? NqTAG_IGNORE : NqGA_ReportGadgetDown;
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqWGA_HelpURL, bar.help, NqGA_Text,
                                       text, tip_tag, tip, f.unit >= 0 ? NqFLGA_UnitType : NqTAG_IGNORE,
                                       NqIntToWord(f.unit), f.scale_canvas ? NqFLGA_UseScaleCanvas : NqTAG_IGNORE,
                                       NqIntToWord(1), no_slider, NqIntToWord(1), press, NqIntToWord(1),
                                       f.read_only ? NqFLGA_ReadOnly : NqTAG_IGNORE, NqIntToWord(1),
                                       range ? NqFLGA_Min : NqTAG_IGNORE, (void *)range,
                                       most ? NqFLGA_Max : NqTAG_IGNORE, (void *)most, NqTAG_END);
    }
    case p3page::Kind::VECTOR:
        return (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqWGA_Parent, window, NqWGA_HelpURL, bar.help, NqGA_Text,
                                       text, tip_tag, tip, f.unit >= 0 ? NqVCGA_UnitType : NqTAG_IGNORE,
                                       NqIntToWord(f.unit), NqTAG_END);
    case p3page::Kind::CYCLE:
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqWGA_HelpURL, bar.help, NqGA_Text, text,
                                       tip_tag, tip, NqMXILTGA_Labels, f.labels, NqTAG_END);
    case p3page::Kind::INT:
        if (f.levels)
            return (NqOBJ *)NqObjectCreate(NqCLID_SLIDER, NqWGA_Parent, window, NqWGA_HelpURL, bar.help, NqGA_Text,
                                           text, tip_tag, tip, NqGSLA_Min, NqIntToWord(0), NqGSLA_Max,
                                           NqIntToWord(f.levels), NqGA_ReportActive, NqIntToWord(1), NqTAG_END);
        return (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, window, NqWGA_HelpURL, bar.help, NqGA_Text, text,
                                       tip_tag, tip, range ? NqGIA_Min : NqTAG_IGNORE,
                                       NqIntToWord(range ? (NqINT)*range : 0), most ? NqGIA_Max : NqTAG_IGNORE,
                                       NqIntToWord(most ? (NqINT)*most : 0), NqTAG_END);
    case p3page::Kind::CHECK:
        return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqWGA_HelpURL, bar.help, NqGA_Text, text,
                                       tip_tag, tip, NqTAG_END);
    default: break;
    }
    return nullptr;
}

// A drag under way ends its undo step on the prim layer it began on when the SET gives another.
void close_on_new_prims(const FieldBar &bar, NqOBJ *obj, void *rec, NqTAG *tags)
{
    NqTAG *given = tags ? NqTagFind(NqPTGA_PrimLayer, tags) : nullptr;
    NqOBJ *prims = obj_at(rec, bar.layout.prims);
    if (given && (NqOBJ *)given->value != prims) p3page::close_bracket(prims, *undo_flag(bar, obj, rec));
}

// What a SET keeps of the bar (the table passes every tag on to the base): the layers and the
// parent, a new parent going to every widget, the layer's unit converter to the fields, and
// what the bar follows itself.
void follow(const FieldBar &bar, NqOBJ *obj, void *rec, NqTAG *tags, bool creating,
            std::vector<NqTAG> *handed = nullptr)
{
    close_on_new_prims(bar, obj, rec, tags);
    bool layer_set = false;
    const std::vector<NqOBJ *> stated = bar.fields_stated ? field_widgets(bar, rec) : std::vector<NqOBJ *>{};
    NqOBJ *layer = follow_set(rec, bar.layout, widgets(bar, rec), stated, tags, creating, &layer_set, handed);
    if (bar.follows) bar.follows(bar, rec, tags, creating);
    if (!layer_set || !layer || !bar.layer_units) return;
    NqOBJ *converter = nullptr;
    NqGetAttrs(layer, NqLAYA_UnitConverter, &converter, NqTAG_END);
    for (int i = 0; i < bar.count; i++) {
        const BarField f = bar.field(bar, i);
        set_field_converter(f, field_widget(f, rec), converter);
    }
    if (bar.rows) set_field_units(bar.rows, rec, converter);
}

// A copy has none of the original's widgets and no drag under way; or, made anew, widgets of
// its own on the original's window and layers.
void *copy(const FieldBar &bar, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (bar.copied_anew) {
        void *rec = NqCL_IADDR(cl, obj);
        const Layout &at = bar.layout;
        return NqObjectCreate(((NqOBJECT *)obj)->clid, NqWGA_Parent, obj_at(rec, at.window),
                              at.prims != NO_SLOT ? NqPTGA_PrimLayer : NqTAG_IGNORE,
                              at.prims != NO_SLOT ? obj_at(rec, at.prims) : nullptr,
                              at.layer != NO_SLOT ? NqPTGA_Layer : NqTAG_IGNORE,
                              at.layer != NO_SLOT ? obj_at(rec, at.layer) : nullptr, NqTAG_END);
    }
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, bar_class(bar.own_edit_mode));
    if (!c) return nullptr;
    std::vector<size_t> offsets = {bar.separator < 0 ? NO_SLOT : (size_t)bar.separator,
                                   bar.column < 0 ? NO_SLOT : (size_t)bar.column};
    for (int g = 0; bar.groups >= 0 && g < bar.group_count; g++)
        offsets.push_back((size_t)bar.groups + (size_t)g * sizeof(NqOBJ *));
    for (int i = 0; bar.rows && i < bar.rows->row_count; i++) offsets.push_back(bar.rows->rows[i].slot);
    for (int i = 0; i < bar.count; i++) offsets.push_back(bar.field(bar, i).offset);
    void *rec = NqCL_IADDR(cl, c);
    forget_widgets(rec, bar.layout, offsets);
    if (bar.undo >= 0) *(NqINT *)((char *)rec + bar.undo) = 0;
    return c;
}

// Before the base's clean-up: a drag still open is closed (it stays one undo step), the widgets
// lose their converter and their mappings (the separator was never mapped), and the bar's
// packer reference is dropped. The widgets themselves belong to the window.
void destroy(const FieldBar &bar, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    p3page::close_bracket(obj_at(rec, bar.layout.prims), *undo_flag(bar, obj, rec));
    forget_own_flag(bar, obj);
    if (bar.rows) {
        unmap_rows(bar.rows, obj, rec);
        for (int i = 0; i < bar.rows->row_count; i++)
            if (bar.rows->rows[i].slot != NO_SLOT) obj_at(rec, bar.rows->rows[i].slot) = nullptr;
    }
    if (bar.separator >= 0) obj_at(rec, bar.separator) = nullptr;
    if (bar.column >= 0) obj_at(rec, bar.column) = nullptr;
    for (int g = 0; g < bar.group_count; g++)
        if (NqOBJ **at = group_at(bar, rec, g)) *at = nullptr;
    for (int i = 0; i < bar.count; i++) {
        const BarField f = bar.field(bar, i);
        NqOBJ *&w = obj_at(rec, f.offset);
        set_field_converter(f, w, nullptr);
        if (w && f.method)
            NqSendMsg(w, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(f.method), NqTAG_END);
        w = nullptr;
    }
    NqOBJ *&packer = obj_at(rec, bar.layout.packer);
    if (packer) NqSendMsgA(packer, NqRM_UNREF, NULL);
    packer = nullptr;
    if (bar.release) bar.release(rec);
}

// A creation that cannot make a widget deletes the bar (its clean-up unmaps what was mapped and
// drops the packer) and then the widgets it made, which would otherwise stay in the window.
void *fail_creation(const FieldBar &bar, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    NqOBJ *column = column_of(bar, rec);
    if (column || has_groups(bar, rec)) {
        // The column and the groups belong to the base's packer (or to no packer yet), which
        // goes with the bar: they and the fields in them are deleted first.
        for (int i = 0; i < bar.count; i++) {
            NqOBJ *&w = obj_at(rec, bar.field(bar, i).offset);
            if (w) NqObjectDelete(w);
            w = nullptr;
        }
        if (column) NqObjectDelete(column);
        if (bar.column >= 0) obj_at(rec, bar.column) = nullptr;
        for (int g = 0; g < bar.group_count; g++) {
            NqOBJ **at = group_at(bar, rec, g);
            if (at && *at) NqObjectDelete(*at);
            if (at) *at = nullptr;
        }
    }
    const std::vector<NqOBJ *> made = widgets(bar, rec);
    s3util::delete_base_widgets(obj); // the window's too, like the bar's own
    NqObjectDelete(obj);
    for (NqOBJ *w : made) NqObjectDelete(w);
    return nullptr;
}

void *create(const FieldBar &bar, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The first occurrence of a tag counts: the standard buttons stay off whatever the caller says.
    // With the base's buttons: its two visibility toggles, as every tool bar has them.
    NqTAG up[] = {{NqPTGA_ShowResetHandles, NqIntToWord(bar.base_buttons && bar.reset_button)},
                  {NqPTGA_ShowRTInvisible, NqIntToWord(bar.base_buttons)},
                  {NqPTGA_ShowWfInvisible, NqIntToWord(bar.base_buttons)},
                  {p3 ? NqTAG_MORE : NqTAG_END, p3}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, up, bar_class(bar.own_edit_mode));
    if (!o) return nullptr;
    void *rec = NqCL_IADDR(cl, o);
    const Layout &at = bar.layout;
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &obj_at(rec, at.window), (NqINT)sizeof(NqOBJ *), NqTAG_END);
    NqOBJ *window = obj_at(rec, at.window), *packer = nullptr;
    NqINT orientation = 1; // horizontal
    NqGetAttrs(o, NqPTGA_Packer, &packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!packer) return fail_creation(bar, cl, o);
    NqSendMsgA(packer, NqRM_REF, NULL);
    obj_at(rec, at.packer) = packer;
    if (bar.rows && !create_rows_where(bar.rows, o, rec, is_button_row)) return fail_creation(bar, cl, o);
    if (bar.separator >= 0) {
        NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, window, NqWGA_Orientation,
                                           NqIntToWord(orientation), NqTAG_END);
        if (!s) return fail_creation(bar, cl, o);
        obj_at(rec, bar.separator) = s;
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, s, NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX | NqPAPF_FILLY),
                  NqTAG_END);
    }
    NqOBJ *holder = packer;
    if (bar.column >= 0) {
        holder = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
        if (!holder) return fail_creation(bar, cl, o);
        obj_at(rec, bar.column) = holder;
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, holder, NqPA_PackFlags, NqIntToWord(NqPAPF_FILLX), NqPA_Anchor,
                  NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
    }
    // The group being filled: it goes into the bar's packer after its last field.
    NqOBJ **open = nullptr;
    auto close_group = [&] {
        if (open && *open)
            NqSendMsg(holder, NqGMM_INSERT, NqGMA_Slave, *open, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
        open = nullptr;
    };
    for (int i = 0; i < bar.count; i++) {
        const BarField f = bar.field(bar, i);
        NqOBJ **group = group_at(bar, rec, f.group);
        if (open != group) close_group();
        if (group && !*group) {
            *group = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
            if (!*group) return fail_creation(bar, cl, o);
            open = group;
        }
        NqOBJ *w = make_field(bar, f, window);
        if (!w) return fail_creation(bar, cl, o);
        obj_at(rec, f.offset) = w;
        const NqINT flags = f.pack_flags >= 0 ? f.pack_flags : NqPAPF_FILLX | NqPAPF_FILLY;
        NqSendMsg(group ? *group : holder, NqGMM_INSERT, NqGMA_Slave, w,
                  f.filled || f.pack_flags >= 0 ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(flags),
                  group || bar.column >= 0 || f.aligned ? NqPA_Anchor : NqTAG_IGNORE, NqIntToWord(NqPAAF_ALIGN),
                  NqTAG_END);
        if (f.method)
            NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(f.method), NqTAG_END);
    }
    close_group();
    if (bar.rows && !create_rows_where(bar.rows, o, rec, is_field_row)) return fail_creation(bar, cl, o);
    follow(bar, o, rec, tags, true);
    return o;
}

// The selection of the bar's primitive layer shown in its fields, read under the select list's
// shared lock; nothing without a primitive layer.
void refresh(const FieldBar &bar, NqCLASS *cl, NqOBJ *obj)
{
    void *rec = NqCL_IADDR(cl, obj);
    s3util::with_selection(obj_at(rec, bar.layout.prims), [&](NqOBJ *list) {
        if (bar.update)
            bar.update(rec, list);
        else
            for (int i = 0; i < bar.count; i++) {
                const BarField f = bar.field(bar, i);
                show_bar_field(f, field_widget(f, rec), list);
            }
    });
    if (has_field_rows(bar)) show_fields(bar.rows, rec);
}

// ---- the Sheet: what the widgets are given ----

// A bar's Sheet and the table it reads, kept while the class lives; `answered`: the class's
// dispatcher is field_dispatch().
struct Enlisted {
    fieldref::Sheet sheet;
    FieldBar bar;
    bool answered = false;
};
std::map<NqCLID, std::unique_ptr<Enlisted>> &enlisted()
{
    static std::map<NqCLID, std::unique_ptr<Enlisted>> sheets;
    return sheets;
}

// The FIELD rows of the bar, in row order.
std::vector<const Row *> field_rows(const FieldBar &bar)
{
    std::vector<const Row *> out;
    for (int i = 0; bar.rows && i < bar.rows->row_count; i++)
        if (bar.rows->rows[i].kind == FIELD && bar.rows->rows[i].field) out.push_back(&bar.rows->rows[i]);
    return out;
}

int labels_of(const BarField &f)
{
    if (f.kind != p3page::Kind::CYCLE || !f.labels) return -1;
    int n = 0;
    while (f.labels[n]) n++;
    return n;
}

// A FIELD row: what create_row gives its widget.
fieldref::Shown shown_row(NqCLID model, const Row &row)
{
    const BarField f = row_field(row);
    const Given g = given_to_row(model, row);
    fieldref::Shown out;
    out.ref = f;
    out.model = model;
    out.ranged = g.ranged;
    out.lo = g.lo;
    out.hi = g.hi;
    out.unit = g.unit;
    return out;
}

// Field i: the fields first, then the FIELD rows.
fieldref::Shown shown(const fieldref::Sheet &s, int i)
{
    const FieldBar &bar = *(const FieldBar *)s.table;
    if (i >= bar.count) return shown_row(s.model, *field_rows(bar)[(size_t)(i - bar.count)]);
    const BarField own = bar.field(bar, i);
    const BarField f = given_to_field(bar, own);
    fieldref::Shown out;
    out.ref = own; // the span it keeps of its own, not the bound it is given
    out.model = s.model;
    if (f.span.given) {
        out.ranged = true;
        out.lo = f.span.lo;
        out.hi = f.span.hi;
    } else if (f.levels) {
        out.ranged = true;
        out.hi = f.levels;
    }
    out.labels = labels_of(f);
    const bool united = f.kind == p3page::Kind::FLOAT || f.kind == p3page::Kind::VECTOR;
    out.unit = united ? f.unit : -1;
    return out;
}

void delist_field_sheet(NqCLID clid)
{
    auto it = enlisted().find(clid);
    if (it == enlisted().end()) return;
    fieldref::delist(&it->second->sheet);
    enlisted().erase(it);
}

// The Sheets of the bars that are not field bars, by class: their fields as references, or the
// FIELD rows of a bar of the table scheme.
struct OwnSheet {
    fieldref::Sheet sheet;
    std::vector<SheetField> fields;
    const Bar *rows = nullptr;
};
std::map<NqCLID, std::unique_ptr<OwnSheet>> &own_sheets()
{
    static std::map<NqCLID, std::unique_ptr<OwnSheet>> sheets;
    return sheets;
}

fieldref::Shown shown_own(const fieldref::Sheet &s, int i)
{
    const OwnSheet &own = *(const OwnSheet *)s.table;
    if (own.rows) {
        FieldBar bar = {};
        bar.rows = own.rows;
        const std::vector<const Row *> rows = field_rows(bar);
        if (i < (int)rows.size()) return shown_row(s.model, *rows[(size_t)i]);
        i -= (int)rows.size();
    }
    const SheetField &f = own.fields[(size_t)i];
    fieldref::Shown out;
    out.ref = f.ref;
    out.model = f.ref.clid ? f.ref.clid : s.model;
    out.labels = f.labels;
    const fieldref::Facts facts = fieldref::facts_of(out.model, f.ref.attribute);
    out.ranged = fieldref::range_of(f.ref, facts, &out.lo, &out.hi);
    out.unit = facts.unit;
    return out;
}

bool enlist_own(NqCLID owner, std::unique_ptr<OwnSheet> own)
{
    delist_sheet(owner);
    own->sheet.owner = owner;
    own->sheet.shown = shown_own;
    own->sheet.table = own.get();
    if (!fieldref::enlist(&own->sheet)) return false;
    own_sheets()[owner] = std::move(own);
    return true;
}

} // namespace

bool enlist_sheet(NqCLID owner, NqCLID model, std::vector<SheetField> fields)
{
    std::unique_ptr<OwnSheet> own(new OwnSheet);
    own->sheet.model = model;
    own->sheet.count = (int)fields.size();
    own->fields = std::move(fields);
    return enlist_own(owner, std::move(own));
}

bool enlist_rows_sheet(const Bar *bar, std::vector<SheetField> after)
{
    std::unique_ptr<OwnSheet> own(new OwnSheet);
    own->rows = bar;
    FieldBar rows = {};
    rows.rows = bar;
    own->sheet.model = bar->object_class;
    own->sheet.count = (int)(field_rows(rows).size() + after.size());
    own->fields = std::move(after);
    return enlist_own(bar->clid, std::move(own));
}

void delist_sheet(NqCLID owner)
{
    auto it = own_sheets().find(owner);
    if (it == own_sheets().end()) return;
    fieldref::delist(&it->second->sheet);
    own_sheets().erase(it);
}

int register_field_bar(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg, const FieldBar &bar)
{
    if (reg->cl) return 1;
    std::unique_ptr<Enlisted> e(new Enlisted{{def.clid, bar.model, 0, shown, nullptr}, bar});
    e->sheet.table = &e->bar;
    e->sheet.count = bar.count + (int)field_rows(bar).size();
    e->answered = !def.dispatcher;
    NqCLASSDEF answered = def;
    if (e->answered) {
        // The bar is found by its class from the first message on (the class's creation too).
        answered.dispatcher = field_dispatch;
        enlisted()[def.clid] = std::move(e);
        if (!register_field_bar(app, answered, reg)) {
            enlisted().erase(def.clid);
            return 0;
        }
        Enlisted &kept = *enlisted()[def.clid];
        if (kept.bar.model && !fieldref::enlist(&kept.sheet)) kept.sheet.model = 0;
        return 1;
    }
    if (!register_field_bar(app, def, reg)) return 0;
    if (!bar.model) return 1;
    if (fieldref::enlist(&e->sheet)) enlisted()[def.clid] = std::move(e);
    return 1;
}

void *field_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    auto it = enlisted().find(cl->object.clid);
    if (it == enlisted().end() || !it->second->answered) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    return field_bar_dispatch(it->second->bar, cl, obj, method, p1, p2, p3);
}

BarField given_to_field(const FieldBar &bar, BarField f)
{
    if (!bar.model || !f.attribute || f.make) return f;
    const p3page::Kind k = f.kind;
    const bool united = k == p3page::Kind::FLOAT || k == p3page::Kind::VECTOR;
    const bool ranged = k == p3page::Kind::FLOAT || (k == p3page::Kind::INT && !f.levels);
    if (!united && !ranged) return f;
    const fieldref::Facts facts = fieldref::facts_of(bar.model, f.attribute);
    if (!facts.row) return f;
    if (united && facts.unit >= 0) f.unit = facts.unit;
    if (ranged) f.span.given = fieldref::range_of(f, facts, &f.span.lo, &f.span.hi);
    return f;
}

int register_field_bar(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg)
{
    if (reg->cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqClassFind(NqCLID_PRIMTOOLGADGET)) return 0;
    return NqClassRegister(app, &def, reg) == 1;
}

NqOBJ *field_widget(const BarField &f, void *rec) { return obj_at(rec, f.offset); }

int show_bar_field(const BarField &f, NqOBJ *widget, NqOBJ *list)
{
    if (!widget) return 0;
    return f.show ? f.show(f, widget, list) : p3page::show_field(as_page_field(f), widget, list);
}

void write_bar_field(const BarField &f, NqOBJ *prims, NqINT event, void *value, NqINT *undo_active)
{
    p3page::write_value(as_page_field(f), prims, event, value, undo_active);
}

void set_field_converter(const BarField &f, NqOBJ *widget, NqOBJ *converter)
{
    if (!widget) return;
    if (f.converter) {
        NqSetAttrs(widget, f.converter, converter, NqTAG_END);
        return;
    }
    if (f.kind == p3page::Kind::FLOAT) NqSetAttrs(widget, NqFLGA_UnitConverter, converter, NqTAG_END);
    if (f.kind == p3page::Kind::VECTOR) NqSetAttrs(widget, NqVCGA_UnitConverter, converter, NqTAG_END);
}

BarField row_field(const Row &row)
{
    const p3page::Kind kind = row.field ? row.field->kind : p3page::Kind::FLOAT;
    BarField f = bar_field(row.slot, kind, row.label, row.tip, row.method, row.field ? row.field->attribute : 0);
    f.filled = true;
    return f;
}

void *field_bar_dispatch(const FieldBar &bar, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The class's release, sent to one of its bars, is no message of the bar's: it frees nothing.
    if (method == NqRCM_FREECLASS && release_sent_to_bar(obj)) return nullptr;
    if (method == NqRM_CREATE) return create(bar, cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return copy(bar, cl, obj, p1, p2, p3);
    if (method == NqRM_SET && (NqOBJ *)cl != obj) {
        std::vector<NqTAG> handed;
        follow(bar, obj, NqCL_IADDR(cl, obj), (NqTAG *)p3, false, &handed);
        return set_through_table(cl, obj, (NqTAG *)p3, handed, bar_class(bar.own_edit_mode));
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, bar_class(bar.own_edit_mode), &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(bar.reg);
            if (bar.freed) bar.freed(bar);
            delist_field_sheet(cl->object.clid); // the last use of `bar`, which may be the Sheet's
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops the class's bindings
    }
    void *rec = NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(bar, cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE:
        if (bar.update_first) {
            refresh(bar, cl, obj);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        refresh(bar, cl, obj);
        return obj;
    case NqPTGM_NEEDSUPDATE:
        for (int i = 0; i < bar.needcount; i++)
            if (bar.needs[i] == NqWordToInt(p3)) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG:
        if (!bar.rows || !bar.rows->row_count) break;
        return drag_row(bar.rows, (int)NqWordToInt(p3));
    case NqWGM_REALIZE:
        if (bar.separator < 0) break;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (NqOBJ *s = separator_of(bar, rec)) NqSendMsgA3(s, NqWGM_REALIZE, p1, p2, p3);
        return NqIntToWord(1);
    default: break;
    }
    if (bar.rows)
        if (const Row *row = row_of(bar.rows, method)) return press(bar.rows, obj, rec, *row, p1, p3);
    for (int i = 0; i < bar.count; i++) {
        const BarField f = bar.field(bar, i);
        if (!f.method || f.method != method) continue;
        if (bar.write) return bar.write(bar, obj, rec, f, p1, p3);
        write_bar_field(f, obj_at(rec, bar.layout.prims), NqWordToInt(p1), p3, undo_flag(bar, obj, rec));
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace s3bar
