// The page scheme (primgad/p3page.h): what every page of a table does.
#include "primgad/p3page.h"

#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "oops/nqerror.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqchannelgad.h"
#include "nqgad/nqcurvegad.h"
#include "nqgad/nqtabbed.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqgeoprims.h"
#include "nqshade/nqmatlib.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqmx.h"
#include "p3util.h"
#include "primgad/p3cube.h"

namespace p3page {

// Where a box or a field is inserted (found by p3::lay_out).
NqOBJ *container_of(const Data *d, int box) { return box == PAGE ? d->manager : d->packers[box]; }

namespace {

// The pages registered so far; the dispatcher finds a page by its class.
const Page *pages[MAX_PAGES];
int npages;

const Page *page_of(NqCLASS *cl)
{
    for (int i = 0; i < npages; i++)
        if (pages[i]->reg->cl == cl) return pages[i];
    return nullptr;
}

fieldref::Shown shown_on_page(const fieldref::Sheet &s, int i);
bool make_table(const Page &p);
void drop_table(const Page &p);

// The Sheet each registered page enlists (primgad/fieldref.h), its `table` the page.
fieldref::Sheet sheets[MAX_PAGES];

bool remember(const Page &p)
{
    for (int i = 0; i < npages; i++)
        if (pages[i] == &p) return true;
    if (npages >= MAX_PAGES) {
        NqError("Page class %u not made: the page scheme knows at most %d pages", (unsigned)p.clid, MAX_PAGES);
        return false;
    }
    for (fieldref::Sheet &s : sheets)
        if (!s.table) {
            s = fieldref::Sheet{p.clid, p.model, p.nfields, shown_on_page, &p};
            if (!fieldref::enlist(&s)) {
                s = fieldref::Sheet{};
                return false;
            }
            break;
        }
    if (!make_table(p)) {
        for (fieldref::Sheet &s : sheets)
            if (s.table == &p) {
                fieldref::delist(&s);
                s = fieldref::Sheet{};
            }
        return false;
    }
    pages[npages++] = &p;
    return true;
}

// A freed class forgets its page: the page may live in a plug-in that is unloaded next.
void forget(const Page &p)
{
    drop_table(p);
    for (fieldref::Sheet &s : sheets)
        if (s.table == &p) {
            fieldref::delist(&s);
            s = fieldref::Sheet{};
        }
    for (int i = 0; i < npages; i++)
        if (pages[i] == &p) {
            pages[i] = pages[--npages];
            pages[npages] = nullptr;
            return;
        }
}

void fill_choices(const Choices &c, const NqCLASSREG &reg)
{
    for (int i = 0; i < c.count; i++) {
        c.label_slots[i] = NqClassRegText(&reg, c.labels[i]);
        if (c.tips) c.tip_slots[i] = NqClassRegText(&reg, c.tips[i]);
    }
    c.label_slots[c.count] = nullptr;
    if (c.tip_slots) c.tip_slots[c.count] = nullptr;
}

void clear_choices(const Choices &c)
{
    for (int i = 0; i <= c.count; i++) {
        c.label_slots[i] = nullptr;
        if (c.tip_slots) c.tip_slots[i] = nullptr;
    }
}

bool chooser(Kind k) { return k == Kind::MATERIAL || k == Kind::CHANNEL; }
// The page tag whose layer a chooser lists, 0 for other fields; only the materials are filtered.
NqINT layer_tag(const Field &f)
{
    if (!chooser(f.kind)) return 0;
    if (f.layer) return f.layer;
    return f.kind == Kind::MATERIAL ? NqPRPGADA_Materials : NqPRPGADA_Channels;
}
bool filtered(const Field &f) { return f.kind == Kind::MATERIAL && layer_tag(f) == NqPRPGADA_Materials; }

// Gives the layer of tag `t` to the choosers that list it (a channel chooser as its model, when
// it is a new one).
void give_layer(const Page &p, Data *d, const NqTAG *t)
{
    for (int i = 0; i < p.nfields; i++) {
        if (layer_tag(p.fields[i]) != t->ident) continue;
        NqOBJ *w = d->widgets[i];
        if (!w) continue;
        if (p.fields[i].kind == Kind::MATERIAL) {
            NqSetAttrs(w, NqWGA_UserData, t->value, NqTAG_END);
            continue;
        }
        NqOBJ *shown = nullptr;
        NqGetAttrs(w, NqWGA_Model, &shown, NqTAG_END);
        if (shown != (NqOBJ *)t->value) NqSetAttrs(w, NqWGA_Model, t->value, NqTAG_END);
    }
}

bool takes_converter(const Field &f)
{
    return !f.no_converter && (f.kind == Kind::VECTOR || f.kind == Kind::SHOWN || f.kind == Kind::FLOAT ||
                               f.kind == Kind::TIME || f.kind == Kind::COLOR || f.kind == Kind::CHANNEL_VALUE);
}
NqINT converter_tag(Kind k)
{
    if (k == Kind::COLOR) return NqCOLGDA_UnitConverter;
    if (k == Kind::CHANNEL_VALUE) return NqCHVALGA_UnitConverter;
    return k == Kind::FLOAT ? NqFLGA_UnitConverter : k == Kind::TIME ? NqTIMEGA_UnitConverter : NqVCGA_UnitConverter;
}

// The widget tag that hands a field the superclass's animator, 0 for a field that takes none.
NqINT animator_tag(Kind k)
{
    return k == Kind::TIME ? NqTIMEGA_Animator : k == Kind::CHANNEL_VALUE ? NqCHVALGA_Animator : 0;
}

// ---- the attribute table ----

bool kept(const Page &p, NqINT tag)
{
    for (int i = 0; i < p.nkept; i++)
        if (p.kept[i] == tag) return true;
    return false;
}

void convert_fields(const Page &p, Data *d, void *converter)
{
    for (int i = 0; i < p.nfields; i++) convert_widget(p.fields[i], d->widgets[i], converter);
}

// What the page does with a tag of its table: `before` the superclass has it (false: the tag
// stops at the page), else after the superclass took it.
bool follow(const Page &p, NqCLASS *cl, NqOBJ *obj, const NqTAG *t, bool creating, bool before)
{
    Data *d = data_of(cl, obj);
    if (!before) {
        if (t->ident == NqPRPGADA_UnitConverter && p.converter == Converter::FIRST) convert_fields(p, d, t->value);
        return true;
    }
    if (p.own_tag && p.own_tag(p, cl, obj, d, t, creating)) return false;
    switch (t->ident) {
    case NqPRPGADA_UnitConverter:
        if (p.converter != Converter::FIRST) convert_fields(p, d, t->value);
        if (p.converter == Converter::NEVER) return false;
        break;
    case NqPRPGADA_Animator:
        d->animator = (NqOBJ *)t->value;
        for (int i = 0; i < p.nfields; i++)
            if (d->widgets[i] && animator_tag(p.fields[i].kind))
                NqSetAttrs(d->widgets[i], animator_tag(p.fields[i].kind), t->value, NqTAG_END);
        break;
    case NqWGA_Model:
        // A drag in progress ends its undo step on the layer it began on.
        if ((NqOBJ *)t->value != d->model) close_bracket(d->model, d->undo_active);
        d->model = (NqOBJ *)t->value;
        break;
    case NqWGA_Parent:
        if ((NqOBJ *)t->value == d->window) return false;
        d->window = (NqOBJ *)t->value;
        if (creating) break;
        // Only what is a child of the window moves: the frames' widgets stay in their frames.
        for (int i = 0; i < p.nboxes; i++) {
            p3::reparent(d->frames[i], d->window);
            if (p.boxes[i].reparented) p3::reparent(d->packers[i], d->window);
        }
        for (int i = 0; i < p.nfields; i++)
            if (p.fields[i].parent == WINDOW) p3::reparent(d->widgets[i], d->window);
        break;
    default: give_layer(p, d, t); break;
    }
    return !kept(p, t->ident);
}

int follow_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    const Page *p = page_of(cl);
    return !p || follow(*p, cl, obj, given, false, true);
}

void follow_after(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    const Page *p = page_of(cl);
    if (!p || why != NqACH_SET) return;
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++) follow(*p, cl, obj, t, false, false);
}

// The page's table (the rows of the tags it follows) and its attribute class.
struct Table {
    const Page *page = nullptr;
    std::vector<NqTAGNAME> rows;
    NqATTRCLASS ac{};
};
Table tables[MAX_PAGES];

const NqATTRCLASS *table_of(const Page &p)
{
    for (const Table &t : tables)
        if (t.page == &p) return &t.ac;
    return nullptr;
}

void add_row(std::vector<NqTAGNAME> &rows, const char *name, NqINT tag, NqTYPEID type, bool creation_only)
{
    for (const NqTAGNAME &r : rows)
        if (r.tag == tag) return;
    NqAttr a = NqFollowed(name, tag, type, follow_before).hidden();
    rows.push_back(creation_only ? a.readonly() : a);
}

bool make_table(const Page &p)
{
    for (Table &t : tables) {
        if (t.page) continue;
        t.page = &p;
        add_row(t.rows, "UnitConverter", NqPRPGADA_UnitConverter, NqTID_OBJECT, false);
        add_row(t.rows, "Animator", NqPRPGADA_Animator, NqTID_OBJECT, false);
        add_row(t.rows, "Model", NqWGA_Model, NqTID_OBJECT, false);
        add_row(t.rows, "Parent", NqWGA_Parent, NqTID_OBJECT, false);
        add_row(t.rows, "Materials", NqPRPGADA_Materials, NqTID_OBJECT, false);
        add_row(t.rows, "Channels", NqPRPGADA_Channels, NqTID_OBJECT, false);
        add_row(t.rows, "PostEffects", NqPRPGADA_PostEffects, NqTID_OBJECT, false);
        for (int i = 0; i < p.nfields; i++)
            if (layer_tag(p.fields[i])) add_row(t.rows, "Layer", layer_tag(p.fields[i]), NqTID_OBJECT, false);
        for (int i = 0; i < p.ntaken; i++) add_row(t.rows, "Own", p.taken[i].tag, p.taken[i].type, false);
        // A kept tag that is none of these is read at creation only.
        for (int i = 0; i < p.nkept; i++) add_row(t.rows, "Creation", p.kept[i], NqTID_INTEGER, true);
        t.rows.push_back(NqTAGNAME{});
        t.ac = NqATTRCLASS{t.rows.data(), nullptr, p.name, nullptr, follow_after, nullptr};
        return true;
    }
    return false;
}

void drop_table(const Page &p)
{
    for (Table &t : tables)
        if (t.page == &p) t = Table{};
}

// The creation's tags of the page's table, as a SET takes them (the superclass was created with
// them already).
void follow_created(const Page &p, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    const NqATTRCLASS *ac = table_of(p);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqTAGNAME *r = NqAttrRow(ac, t->ident);
        if (!r || (r->flags & NqTNF_READONLY)) continue;
        if (follow(p, cl, obj, t, true, true)) follow(p, cl, obj, t, true, false);
    }
}

// ---- the frames that open and close ----

void show_inside(const Data *d, const Fold &f, NqINT open)
{
    if (d->packers[f.inside]) NqSetAttrs(d->packers[f.inside], NqGMA_Stealth, NqIntToWord(!open), NqTAG_END);
}

// Each frame's check box shows the class's state and reports to the page.
void fold_frames(const Page &p, NqOBJ *gadget, Data *d)
{
    for (int i = 0; i < p.nfolds; i++) {
        const Fold &f = p.folds[i];
        NqOBJ *frame = d->frames[f.box];
        if (!frame) continue;
        NqSetAttrs(frame, NqFRA_HasCheckbox, NqIntToWord(1), NqFRA_Checked, NqIntToWord(*f.state), NqTAG_END);
        NqSendMsg(frame, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(f.method), NqTAG_END);
        show_inside(d, f, *f.state);
    }
}

// A frame's check box: its state becomes the class's too, the frame shows or hides its contents
// (an opened frame runs its own step) and the frame or the window is laid out again. False for a
// method of no frame.
bool fold_changed(const Page &p, NqOBJ *gadget, Data *d, int method, void *p3)
{
    for (int i = 0; i < p.nfolds; i++) {
        const Fold &f = p.folds[i];
        if (f.method != method) continue;
        *f.state = NqWordToInt(p3) ? 1 : 0;
        show_inside(d, f, *f.state);
        if (*f.state && f.opened) f.opened(p, gadget, d);
        if (f.fit_frame && d->frames[f.box])
            NqSendMsgA3(d->frames[f.box], NqWGM_FIT, NULL, NULL, NqIntToWord(4));
        else if (!f.fit_frame && d->window)
            NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NULL);
        return true;
    }
    return false;
}

// SETCLATTR / GETCLATTR sent to the class: the open states here, every other tag up.
void *fold_class_attrs(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (fold_attr(p.folds, p.nfolds, method, t)) continue;
        if (NqInherit(cl, obj, method, t->ident, t->value, NqTAG_END)) result = t;
    }
    return result;
}

// ---- creation ----

NqCLID widget_class(const Field &f)
{
    if (f.widget) return f.widget;
    switch (f.kind) {
    case Kind::VECTOR:
    case Kind::SHOWN: return NqCLID_VECTORGADGET;
    case Kind::FLOAT: return NqCLID_FLOATGADGET;
    case Kind::INT: return NqCLID_INTEGER;
    case Kind::CHECK: return NqCLID_CHECKBOX;
    case Kind::RADIO: return NqCLID_RADIO;
    case Kind::CYCLE: return NqCLID_CYCLE;
    case Kind::TEXT: return NqCLID_STRING;
    case Kind::MATERIAL: return NqCLID_LISTLAYERCYCLE;
    case Kind::CHANNEL: return NqCLID_CHANNELGADGET;
    case Kind::COUNT: return NqCLID_TEXT;
    case Kind::TIME: return NqCLID_TIMEGADGET;
    case Kind::CURVE: return NqCLID_CURVEGADGET;
    case Kind::COLOR: return NqCLID_COLORGADGET;
    case Kind::CHANNEL_VALUE: return NqCLID_CHANNELVALUEGADGET;
    case Kind::BUTTON: return NqCLID_BUTTON;
    case Kind::INTVALUE: return NqCLID_INTGADGET;
    case Kind::BROWSE: return NqCLID_BROWSEGADGET;
    case Kind::PANEL:
    case Kind::CONTAINER: return 0; // not made by a page
    }
    return 0;
}

// A field whose widget holds an integer (an integer field, a slider or integer record in its
// place): its range is given as integers.
bool integral(const Field &f)
{
    const NqCLID w = widget_class(f);
    return f.kind == Kind::INT || w == NqCLID_SLIDER || w == NqCLID_INTGADGET;
}

// What the widget of `f` is given: the unit, the range and the count of choices, read from the
// record of `model` (or the field's own class) and the field's own widget range.
fieldref::Shown given_to(const Field &f, NqCLID model, const Choices *choices)
{
    fieldref::Shown g;
    g.ref = f;
    g.model = f.clid ? f.clid : model;
    const fieldref::Facts facts = fieldref::facts_of(g.model, f.attribute);
    g.unit = f.kind == Kind::TIME ? NqUNIU_TIME : facts.unit >= 0 ? facts.unit : f.unit;
    // A float field is kept within the record's bound; an integer widget within it too.
    const bool takes_range = f.kind == Kind::FLOAT || integral(f);
    g.ranged = (takes_range || f.span.given) && fieldref::range_of(f, facts, &g.lo, &g.hi);
    if (f.kind == Kind::RADIO || f.kind == Kind::CYCLE) g.labels = choices ? choices->count : 0;
    return g;
}

fieldref::Shown shown_on_page(const fieldref::Sheet &s, int i)
{
    const Page &p = *static_cast<const Page *>(s.table);
    const Field &f = p.fields[i];
    return given_to(f, p.model, f.choices ? f.choices : p.choices);
}

// What a widget is made with besides its field: where it goes, its texts and what a page gives
// it (the labels of its choices, the material filter, the animator).
struct Making {
    NqOBJ *parent, *container;
    const char *label, *tip, *help, *value_tip;
    const Choices *choices; // of a radio or cycle, NULL for none
    bool labels_later;      // a radio or cycle without choices is made without labels
    int filter_method;
    NqOBJ *animator;
    NqCLID model; // the class whose record describes the fields, 0: each field's own
};

NqOBJ *create_widget(const Field &f, NqOBJ *gadget, const Making &m)
{
    const fieldref::Shown given = given_to(f, m.model, m.choices);
    NqTAG extra[12];
    int n = 0;
    const char *label = m.label;
    switch (f.kind) {
    case Kind::SHOWN: extra[n++] = {NqVCGA_ReadOnly, NqIntToWord(TRUE)}; [[fallthrough]];
    case Kind::VECTOR:
        if (given.unit >= 0) extra[n++] = {NqVCGA_UnitType, NqIntToWord(given.unit)};
        break;
    case Kind::FLOAT:
        if (given.unit >= 0) extra[n++] = {NqFLGA_UnitType, NqIntToWord(given.unit)};
        break;
    case Kind::TIME:
        extra[n++] = {NqFLGA_UnitType, NqIntToWord(given.unit)};
        extra[n++] = {NqTIMEGA_Animator, m.animator};
        break;
    case Kind::RADIO:
    case Kind::CYCLE: {
        const Choices *c = m.choices;
        // A cycle of a class of its own (`as_widget`) makes its own labels.
        if (!c && (m.labels_later || f.widget)) break;
        if (!c) return nullptr;
        extra[n++] = {NqMXILTGA_Labels, c->label_slots};
        if (c->tip_slots) extra[n++] = {NqMXILTGA_ToolTips, c->tip_slots};
        break;
    }
    case Kind::MATERIAL:
        // Material libraries are left out of the materials the chooser offers.
        if (filtered(f)) {
            extra[n++] = {NqLLCA_FilterMethod, NqIntToWord(m.filter_method)};
            extra[n++] = {NqLLCA_FilterObject, gadget};
        }
        if (f.none) extra[n++] = {NqLLCA_AddNoneSelection, NqIntToWord(TRUE)};
        break;
    case Kind::CHANNEL:
        if (f.none) extra[n++] = {NqCHANGA_NoneEnabled, NqIntToWord(TRUE)};
        break;
    case Kind::COLOR: extra[n++] = {NqCOLGDA_AlphaEnabled, NqIntToWord(FALSE)}; break;
    case Kind::CHANNEL_VALUE: {
        // The label and tool tip of its value are its own; the superclass keeps the channels.
        NqOBJ *channels = nullptr;
        NqGetAttrs(gadget, NqPRPGADA_Channels, &channels, NqTAG_END);
        extra[n++] = {NqCHVALGA_ValueText, (void *)label};
        extra[n++] = {NqCHVALGA_ValueToolTip, (void *)m.value_tip};
        extra[n++] = {NqCHVALGA_Channels, channels};
        extra[n++] = {NqCHVALGA_Animator, m.animator};
        label = nullptr;
        break;
    }
    default: break;
    }
    NqFLOAT lo = given.lo, hi = given.hi; // copied by the widget
    if (given.ranged && integral(f)) {
        if (widget_class(f) == NqCLID_SLIDER) {
            // A slider reports its moves: a drag writes through the page's bracket.
            extra[n++] = {NqGSLA_Min, NqIntToWord((NqINT)lo)};
            extra[n++] = {NqGSLA_Max, NqIntToWord((NqINT)hi)};
            extra[n++] = {NqGA_ReportActive, NqIntToWord(1)};
        } else {
            const bool record = widget_class(f) == NqCLID_INTGADGET; // an integer record, else an integer field
            extra[n++] = {record ? NqINTGA_Min : NqGIA_Min, NqIntToWord((NqINT)lo)};
            extra[n++] = {record ? NqINTGA_Max : NqGIA_Max, NqIntToWord((NqINT)hi)};
        }
    } else if (given.ranged && f.kind != Kind::CYCLE && f.kind != Kind::RADIO) {
        // A choice's own span is what its labels offer; the widget takes no range.
        extra[n++] = {NqFLGA_Min, (void *)&lo};
        extra[n++] = {NqFLGA_Max, (void *)&hi};
    }
    extra[n] = f.tags ? NqTAG{NqTAG_MORE, (void *)f.tags} : NqTAG{NqTAG_END, nullptr};
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(widget_class(f), NqWGA_Parent, m.parent, NqGA_Text, label, NqGA_ToolTip,
                                            m.tip, NqWGA_HelpURL, m.help, NqTAG_MORE, extra);
    if (!widget) return nullptr;
    if (!p3::insert_aligned(m.container, widget, f.flags)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    return widget;
}

NqOBJ *make_field(const Page &p, const Field &f, NqOBJ *gadget, Data *d)
{
    const Making m = {f.parent == WINDOW ? d->window : d->frames[f.parent],
                      container_of(d, f.container),
                      f.text >= 0 ? NqClassRegText(p.reg, f.text) : f.fixed,
                      f.tip >= 0 ? NqClassRegText(p.reg, f.tip) : nullptr,
                      f.help ? p.help : nullptr,
                      f.value_tip >= 0 ? NqClassRegText(p.reg, f.value_tip) : nullptr,
                      f.choices ? f.choices : p.choices,
                      false,
                      p.filter_method,
                      d->animator,
                      p.model};
    return create_widget(f, gadget, m);
}

// The open frames' own step (what they make when first opened).
void run_opened(const Page &p, NqOBJ *gadget, Data *d)
{
    for (int i = 0; i < p.nfolds; i++)
        if (*p.folds[i].state && p.folds[i].opened) p.folds[i].opened(p, gadget, d);
}

// Realize::FIELDS: the curve and colour widgets are realized.
void realize_fields(const Page &p, Data *d, void *p3)
{
    for (int i = 0; i < p.nfields; i++)
        if (d->widgets[i] && (p.fields[i].kind == Kind::CURVE || p.fields[i].kind == Kind::COLOR))
            NqSendMsgA3(d->widgets[i], NqWGM_REALIZE, NULL, NULL, p3);
}

// True when the creation tags give `tag` (not 0) as TRUE.
bool creation_flag(NqTAG *tags, NqINT tag)
{
    NqBOOL on = FALSE;
    if (tag) NqTagGetS(tags, tag, &on, (NqINT)sizeof(on), NqTAG_END);
    return on != FALSE;
}

// The tabbed widget of a tabbed box and the packer it frames, made as p3::make_box makes a frame.
bool make_tabbed(const Page &p, const Box &b, Data *d, NqOBJ *container, NqOBJ *&frame, NqOBJ *&packer, bool &pending)
{
    frame = (NqOBJ *)NqObjectCreate(NqCLID_TABBED, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(p.reg, b.title),
                                    NqTABA_Labels, b.tabs->label_slots, NqTABA_Active,
                                    NqIntToWord(b.active_tab ? *b.active_tab : 0), NqWGA_HelpURL, p.help, NqTAG_END);
    if (!frame) return false;
    packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame, frame,
                                     NqTAG_END);
    if (!packer) return false;
    pending = true;
    if (b.late) return true;
    if (!p3::insert_aligned(container, packer, b.flags)) return false;
    pending = false;
    return true;
}

void *page_create(const Page &p, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The superclass makes its widgets first (and sends NqRM_UPDATE before these exist).
    NqTAG *tags = (NqTAG *)p3;
    NqOBJ *o = nullptr;
    if (p.nsuper_tags > 0) {
        if (p.nsuper_tags > MAX_SUPER_TAGS) return NULL;
        NqTAG given[MAX_SUPER_TAGS + 2];
        int n = 0;
        if (p.super_tag) given[n++] = {p.super_tag, NqIntToWord(p.super_value)};
        for (int i = 0; i < p.nsuper_tags; i++) given[n++] = p.super_tags[i];
        given[n] = {NqTAG_MORE, tags};
        o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, given);
    } else {
        o = p.super_tag
                ? (NqOBJ *)NqInherit(cl, obj, NqRM_CREATE, p.super_tag, NqIntToWord(p.super_value), NqTAG_MORE, tags)
                : (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    }
    if (!o) return NULL;
    Data *d = data_of(cl, o);
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqPCUBGA_HideCoveredOpts, &d->hide_optional,
              (NqINT)sizeof(d->hide_optional), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->manager, NqPRPGADA_Animator, &d->animator, NqTAG_END);
    bool pending[MAX_BOXES] = {};
    // What the table made, in creation order (for a page taking back a failed creation).
    NqOBJ *made[2 * MAX_BOXES + MAX_FIELDS];
    int nmade = 0;
    auto make_box = [&](int i) {
        const Box &b = p.boxes[i];
        if (creation_flag(tags, b.hide_tag)) return true; // left out with its fields
        const bool ok =
            b.tabs ? make_tabbed(p, b, d, container_of(d, b.container), d->frames[i], d->packers[i], pending[i])
                   : p3::make_box(b, d->window, NqClassRegText(p.reg, b.title), p.help, container_of(d, b.container),
                                  d->frames[i], d->packers[i], pending[i],
                                  b.tip >= 0 ? NqClassRegText(p.reg, b.tip) : nullptr);
        if (d->frames[i]) made[nmade++] = d->frames[i];
        if (d->packers[i]) made[nmade++] = d->packers[i];
        return ok && (!b.fill || b.fill(p, o, d));
    };
    auto make = [&](int i) {
        NqOBJ *w = make_field(p, p.fields[i], o, d);
        if (w) made[nmade++] = w;
        return w;
    };
    // A field the page may open without (a skippable field, or any field of a page sparing those
    // that fail) is made in place of the lay-out: a NULL widget is then left out rather than
    // failing the page.
    auto skip = [&](int i) {
        if (p.fields[i].optional && d->hide_optional) return true;
        if (creation_flag(tags, p.fields[i].hide_tag)) return true;
        if (p.fields[i].show_tag && !creation_flag(tags, p.fields[i].show_tag)) return true;
        if (!p.spares_failed && !p.fields[i].skippable) return false;
        d->widgets[i] = make(i);
        return true;
    };
    // A creation that fails part-way: packers not inserted anywhere are the page's own to delete;
    // the rest belongs to the window and the superclass's packer, and deleting the page unmaps
    // what was mapped (see p3::fail_creation).
    if (!p3::lay_out(p, d, pending, make_box, make, skip)) {
        if (!p.takes_back_failed) return p3::fail_lay_out(p.nboxes, d->packers, pending, o);
        // Every part goes, the last made first (a widget leaves its packer and frame before they
        // go), and the superclass's widgets leave the window: the window is as it was. The page
        // is held while it leaves the window, which lets go of it.
        for (int i = nmade - 1; i >= 0; i--) NqObjectDelete(made[i]);
        for (NqOBJ *&w : d->widgets) w = nullptr;
        for (int i = 0; i < MAX_BOXES; i++) d->frames[i] = d->packers[i] = nullptr;
        NqSendMsgA(o, NqRM_REF, NULL);
        NqInherit(cl, o, NqRM_SET, NqWGA_Parent, NULL, NqTAG_END);
        NqObjectDelete(o);
        return NULL;
    }
    fold_frames(p, o, d);
    if (p.layout && !p.layout(p, o, d)) {
        p3::fail_creation(o);
        return NULL;
    }
    // Mapped only once all exist: a creation that fails has mapped nothing.
    for (int i = 0; i < p.nfields; i++) map_widget(p.fields[i], d->widgets[i], o);
    for (int i = 0; i < p.nboxes; i++)
        if (p.boxes[i].tab_method && d->frames[i])
            NqSendMsg(d->frames[i], NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
                      NqIntToWord(p.boxes[i].tab_method), NqTAG_END);
    if (p.realize == Realize::FIELDS && d->window) {
        NqINT realized = 0;
        NqGetAttrs(d->window, NqWGA_Realized, &realized, NqTAG_END);
        if (realized) realize_fields(p, d, NULL);
    }
    follow_created(p, cl, o, tags);
    run_opened(p, o, d);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

// ---- copy ----

// A copy of a page is a page of its own: a new one of the class in the same window, following
// what the original follows. A copy of the record would share the original's widgets and the
// superclass's packer, which its deletion would take from the original.
void *page_copy(NqCLASS *cl, NqOBJ *obj)
{
    const Data *d = data_of(cl, obj);
    NqOBJ *converter = nullptr;
    NqGetAttrs(obj, NqPRPGADA_UnitConverter, &converter, NqTAG_END);
    return NqObjectCreate(((NqOBJECT *)obj)->clid, NqWGA_Parent, d->window, NqWGA_Model, d->model,
                          NqPRPGADA_UnitConverter, converter, NqPRPGADA_Animator, d->animator, NqTAG_END);
}

// ---- delete ----

void page_delete(const Page &p, Data *d, NqOBJ *obj)
{
    // A drag still in progress (the window closed under it) stays one undo step.
    close_bracket(d->model, d->undo_active);
    for (int i = 0; i < p.nfields; i++) release_widget(p.fields[i], d->widgets[i], obj);
    for (int i = 0; i < p.nfolds; i++) p3::unmap_widget(d->frames[p.folds[i].box], obj, p.folds[i].method);
    for (int i = 0; i < p.nboxes; i++)
        if (p.boxes[i].tab_method) p3::unmap_widget(d->frames[i], obj, p.boxes[i].tab_method);
}

// ---- refresh ----

// The field of the page's Infinite switch, -1: none.
int infinite_of(const Page &p)
{
    for (int i = 0; i < p.nfields; i++)
        if (p.fields[i].infinite) return i;
    return -1;
}

// Greys out the cover switches while the Infinite switch is on.
void set_covers_disabled(const Page &p, Data *d, NqINT disabled)
{
    const int inf = infinite_of(p);
    if (inf < 0) return;
    for (int c : p.fields[inf].covers)
        if (c >= 0 && d->widgets[c]) NqSetAttrs(d->widgets[c], NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

bool covers_exist(const Page &p, const Data *d)
{
    const int inf = infinite_of(p);
    if (inf < 0) return false;
    for (int c : p.fields[inf].covers)
        if (c >= 0 && !d->widgets[c]) return false;
    return true;
}

// The Infinite box is enabled when one selected object lacks NqPRIMF_UNCOVERED1. Without a select
// list (or objects) it stays disabled.
void enable_from_flags(NqOBJ *list, NqOBJ *box)
{
    NqINT disabled = 1;
    NqLIST *nodes = nullptr;
    if (list) {
        NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *o = ((NqSELECTED *)n)->object;
            if (o && !NqSendMsgA3(o, NqPRIMM_FLAGISSET, nullptr, nullptr, NqIntToWord(NqPRIMF_UNCOVERED1))) {
                disabled = 0;
                break;
            }
        }
        NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    }
    if (box) NqSetAttrs(box, NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

NqINT widget_int(NqOBJ *widget, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(widget, tag, &v, NqTAG_END);
    return v;
}

// Shows the selection's value of one field; a mixed selection marks the widget with a conflict.
// Answers what the host's show function answers (for an integer: 0 when the selection agrees),
// -1 when nothing was shown.
int refresh_field(const Field &f, NqOBJ *w, NqOBJ *list)
{
    if (!w || !f.attribute || f.hook_shown) return -1;
    return show_field(f, w, list);
}

// The fields gated by switch `gate`, greyed while it is off; run only when the selection agrees
// on the switch (an integer field's show answered 0).
void grey_gated(const Page &p, Data *d, int gate)
{
    const Kind k = p.fields[gate].kind;
    const NqINT on =
        widget_int(d->widgets[gate], k == Kind::CYCLE || k == Kind::RADIO ? NqMXGA_Active : NqGCBA_Checked);
    for (int j = 0; j < p.nfields; j++)
        if (p.fields[j].gate == gate && d->widgets[j])
            NqSetAttrs(d->widgets[j], NqGA_Disabled, NqIntToWord(on == 0), NqTAG_END);
}

// A curve editor shows the curve of the one selected object; with none or several it shows
// none and is disabled.
void show_curve(const Field &f, NqOBJ *w, NqOBJ *list)
{
    int count = 0;
    NqOBJ *curve = nullptr;
    NqLIST *nodes = nullptr;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        count++;
        curve = nullptr;
        NqGetAttrs(o, f.attribute, &curve, NqTAG_END);
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    if (count != 1) curve = nullptr;
    NqSetAttrs(w, NqWGA_Model, curve, NqGA_Disabled, NqIntToWord(count != 1), NqTAG_END);
}

// ---- one pass over the selection ----
//
// A refresh reads every plainly shown field of an object in one tag list, so that each selected
// object is visited once however many fields the page has (a pass per field walks a large
// selection from memory again for every field). What each field then shows, its conflict marks
// and what it answers are those of the host's show function of its kind.

enum class Read : unsigned char { NONE, INT, FLOAT, VECTOR, STRING, TEXT_INT };

// How a field's value is read and compared in the one pass; NONE: shown on its own.
Read read_of(const Field &f)
{
    if (f.shown_as) return f.kind == Kind::TEXT ? Read::STRING : Read::INT;
    switch (f.kind) {
    case Kind::VECTOR:
    case Kind::SHOWN: return Read::VECTOR;
    case Kind::FLOAT: return Read::FLOAT;
    case Kind::INT:
    case Kind::CHECK:
    case Kind::RADIO:
    case Kind::CYCLE: return Read::INT;
    case Kind::TEXT:
    case Kind::MATERIAL:
    case Kind::CHANNEL: return Read::STRING;
    case Kind::COUNT: return Read::TEXT_INT;
    default: return Read::NONE;
    }
}

// The widget attribute an integer or string field's value goes to.
NqINT shown_tag(const Field &f)
{
    if (f.shown_as) return f.shown_as;
    switch (f.kind) {
    case Kind::INT: return NqGIA_Number;
    case Kind::CHECK: return NqGCBA_Checked;
    case Kind::RADIO:
    case Kind::CYCLE: return NqMXGA_Active;
    case Kind::TEXT: return NqGSA_String;
    case Kind::MATERIAL: return NqLLCA_ActiveByLabel;
    case Kind::CHANNEL: return NqCHANGA_ChannelName;
    case Kind::COUNT: return NqGTA_Text;
    default: return 0;
    }
}

// What one object's GET writes for a field (cleared before each object, as a lone read starts
// from zero), and the selection's first value with the conflicts found so far.
struct Reading {
    union Slot {
        NqINT i;
        NqFLOAT f;
        NqVECTOR v;
        const char *s;
        NqFLOAT room[4]; // a class writing more than the type asks for writes here
    };
    Slot now;
    Slot first;
    std::string first_text;
    bool conflict[3];
};

struct Pass {
    bool done = false; // the one pass ran: fields with a Read kind show what it found
    bool read[MAX_FIELDS] = {};
    Reading values[MAX_FIELDS];
};

// One page of an object's class chain whose fields a pass reads.
struct Level {
    const Page *page;
    const Data *d;
    Pass *pass;
};

constexpr int MAX_LEVELS = 4; // pages of one object read in one pass (a page and those above it)

// Reads the fields the pages of `levels` can show over the selected objects of select list
// `list`, one GET of all of them per object. Not run (each pass's `done` stays false) for a list
// that is no select list or holds no object, where each field shows as on its own.
void read_selection(const Level *levels, int nlevels, NqOBJ *list)
{
    if (!NqObjectIsOfKind(list, NqCLID_SELECTLIST)) return;
    NqTAG tags[MAX_LEVELS * MAX_FIELDS + 1];
    Reading *slots[MAX_LEVELS * MAX_FIELDS];
    Read kinds[MAX_LEVELS * MAX_FIELDS];
    int n = 0;
    for (int l = 0; l < nlevels; l++) {
        const Page &p = *levels[l].page;
        for (int i = 0; i < p.nfields; i++) {
            const Field &f = p.fields[i];
            if (!levels[l].d->widgets[i] || !f.attribute || f.hook_shown || read_of(f) == Read::NONE) continue;
            levels[l].pass->read[i] = true;
            slots[n] = &levels[l].pass->values[i];
            kinds[n] = read_of(f);
            tags[n++] = {f.attribute, &levels[l].pass->values[i].now};
        }
    }
    tags[n] = {NqTAG_END, nullptr};
    if (n == 0) return;
    std::vector<NqOBJ *> objects;
    NqLIST *nodes = nullptr;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *node = nodes ? nodes->head : nullptr; node && node->next; node = node->next)
        objects.push_back(((NqSELECTED *)node)->object);
    for (size_t o = 0; o < objects.size(); o++) {
        for (int k = 0; k < n; k++) memset(&slots[k]->now, 0, sizeof(Reading::Slot));
        if (objects[o]) NqSendMsgA3(objects[o], NqRM_GET, nullptr, nullptr, tags);
        for (int k = 0; k < n; k++) {
            Reading &r = *slots[k];
            if (o == 0) {
                r.first = r.now;
                if (kinds[k] == Read::STRING) r.first_text = r.now.s ? r.now.s : "";
                r.conflict[0] = r.conflict[1] = r.conflict[2] = false;
                continue;
            }
            switch (kinds[k]) {
            case Read::INT:
            case Read::TEXT_INT: r.conflict[0] = r.conflict[0] || !(r.now.i == r.first.i); break;
            case Read::FLOAT: r.conflict[0] = r.conflict[0] || !(r.now.f == r.first.f); break;
            case Read::VECTOR:
                r.conflict[0] = r.conflict[0] || r.now.v.r != r.first.v.r;
                r.conflict[1] = r.conflict[1] || r.now.v.s != r.first.v.s;
                r.conflict[2] = r.conflict[2] || r.now.v.t != r.first.v.t;
                break;
            case Read::STRING:
                if (!r.conflict[0]) r.conflict[0] = r.first_text != (r.now.s ? r.now.s : "");
                break;
            case Read::NONE: break;
            }
        }
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    for (int l = 0; l < nlevels; l++) levels[l].pass->done = !objects.empty();
}

// The readings made ahead for the pages above the one a refresh reached first: each is taken
// by its page's refresh of the same select list (once), and what is left goes when the message
// that read them has been answered.
struct Ahead {
    const Data *d;
    NqOBJ *list;
    Pass *pass;
};
thread_local std::vector<Ahead> ahead;

// A refresh (NqPRPGADM_DOUPDATE) of an object whose class has pages of the scheme above its own:
// one pass reads the fields of every one of them, so that the selection is walked once for the
// whole chain rather than once per page.
class ReadAhead {
  public:
    ReadAhead(NqCLASS *cl, NqOBJ *obj, NqOBJ *list) : mark_(ahead.size())
    {
        if (!list) return;
        for (const Ahead &a : ahead)
            if (a.d == data_of(cl, obj) && a.list == list) return; // read by a page below
        const Page *pages_up[MAX_LEVELS];
        NqCLASS *classes[MAX_LEVELS];
        int n = 0;
        for (NqCLASS *c = cl; c && n < MAX_LEVELS && (pages_up[n] = page_of(c)) != nullptr; c = c->super)
            classes[n++] = c;
        if (n < 2) return; // a lone page reads in its own refresh
        passes_.reset(new Pass[n]);
        Level levels[MAX_LEVELS];
        for (int l = 0; l < n; l++) levels[l] = {pages_up[l], data_of(classes[l], obj), &passes_[l]};
        read_selection(levels, n, list);
        for (int l = 0; l < n; l++) ahead.push_back({levels[l].d, list, levels[l].pass});
    }
    ~ReadAhead() { ahead.resize(mark_); }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

  private:
    size_t mark_;
    std::unique_ptr<Pass[]> passes_;
};

// The reading made ahead for page data `d` over `list`, taken (NULL when there is none).
Pass *take_ahead(const Data *d, NqOBJ *list)
{
    for (Ahead &a : ahead)
        if (a.d == d && a.list == list && a.pass) {
            Pass *pass = a.pass;
            a.pass = nullptr;
            return pass;
        }
    return nullptr;
}

// Shows what the pass found for field `f` in its widget `w`, answering what the host's show
// function of its kind answers for a selection of objects.
int show_read(const Field &f, NqOBJ *w, const Reading &r)
{
    switch (read_of(f)) {
    case Read::INT:
        NqSetAttrs(w, shown_tag(f), NqIntToWord(r.first.i), NqGA_Conflict, NqIntToWord(r.conflict[0]), NqTAG_END);
        return r.conflict[0] ? 1 : 0;
    case Read::TEXT_INT: {
        char text[16];
        snprintf(text, sizeof text, "%d", (int)r.first.i);
        NqSetAttrs(w, shown_tag(f), text, NqGA_Conflict, NqIntToWord(r.conflict[0]), NqTAG_END);
        return 1;
    }
    case Read::FLOAT: {
        NqFLOAT value = r.first.f;
        NqSetAttrs(w, NqFLGA_Float, &value, NqGA_Conflict, NqIntToWord(r.conflict[0]), NqTAG_END);
        return 1;
    }
    case Read::VECTOR: {
        NqVECTOR value = r.first.v;
        const bool any = r.conflict[0] || r.conflict[1] || r.conflict[2];
        NqSetAttrs(w, NqVCGA_Vector, &value, NqVCGA_ConflictX, NqIntToWord(r.conflict[0]), NqVCGA_ConflictY,
                   NqIntToWord(r.conflict[1]), NqVCGA_ConflictZ, NqIntToWord(r.conflict[2]), NqGA_Conflict,
                   NqIntToWord(any), NqTAG_END);
        return 1;
    }
    case Read::STRING:
        NqSetAttrs(w, shown_tag(f), r.first_text.c_str(), NqGA_Conflict, NqIntToWord(r.conflict[0]), NqTAG_END);
        return 1;
    case Read::NONE: break;
    }
    return -1;
}

bool is_switch(Kind k) { return k == Kind::CHECK || k == Kind::CYCLE || k == Kind::RADIO; }

// The order a page's fields are refreshed in, derived from its fields: the values first, then
// the switches and choices (which grey the fields they gate), the Infinite switch last (it
// greys the switches it covers). `order` has room for every field; answers the count.
int refresh_order(const Page &p, int *order)
{
    int n = 0;
    for (int pass = 0; pass < 3; pass++)
        for (int i = 0; i < p.nfields; i++) {
            const int rank = p.fields[i].infinite ? 2 : is_switch(p.fields[i].kind) ? 1 : 0;
            if (rank == pass) order[n++] = i;
        }
    return n;
}

// Without a select list the fields keep what they show; only the Infinite rule runs, which
// offers Infinite to no object.
void page_refresh(const Page &p, Data *d, NqOBJ *list)
{
    if (list) {
        if (p.own_refresh) p.own_refresh(p, d, list);
        Pass own;
        Pass *taken = take_ahead(d, list);
        if (!taken) {
            const Level level = {&p, d, &own};
            read_selection(&level, 1, list);
        }
        const Pass &pass = taken ? *taken : own;
        int order[MAX_FIELDS];
        const int n = refresh_order(p, order);
        for (int r = 0; r < n; r++) {
            const int i = order[r];
            const Kind k = p.fields[i].kind;
            // A widget the pass read (and still there) shows what it found.
            const int shown = pass.done && pass.read[i] && d->widgets[i] && !p.fields[i].hook_shown
                                  ? show_read(p.fields[i], d->widgets[i], pass.values[i])
                                  : refresh_field(p.fields[i], d->widgets[i], list);
            if (shown == 0 && (k == Kind::CHECK || k == Kind::CYCLE || k == Kind::RADIO)) grey_gated(p, d, i);
            if (p.fields[i].enable && d->widgets[i])
                NqSetAttrs(d->widgets[i], NqGA_Disabled, NqIntToWord(!p.fields[i].enable(p, d, list)), NqTAG_END);
            // A dependent switch is greyed out only when the whole selection agrees.
            if (p.fields[i].infinite && d->widgets[i] && covers_exist(p, d) &&
                !widget_int(d->widgets[i], NqGA_Conflict))
                set_covers_disabled(p, d, widget_int(d->widgets[i], NqGCBA_Checked));
        }
    }
    const int inf = infinite_of(p);
    if (inf >= 0 && p.fields[inf].offered_while_covered) enable_from_flags(list, d->widgets[inf]);
}

// A field the table writes refreshes the page when its attribute changes; what it only shows
// (a count, a read-only text, a curve, a field its own refresh step shows) and what a hook
// writes (announced as the hook's object has it) follow the other changes.
bool watches(const Field &f)
{
    return f.attribute && f.method && !f.hook_shown && f.route != Route::NONE && f.route != Route::CURVE &&
           f.route != Route::HANDLER;
}

bool page_shows(const Page &p, NqINT tag)
{
    if (tag == 0 || (tag == NqPRIMM_TRANSFORM && p.shows_transform)) return true;
    for (int i = 0; i < p.nupdate; i++)
        if (tag >= p.update[i].first && tag <= p.update[i].last) return true;
    for (int i = 0; i < p.ntags; i++)
        if (p.tags[i] == tag) return true;
    for (int i = 0; i < p.nfields; i++)
        if (p.fields[i].attribute == tag && watches(p.fields[i])) return true;
    return false;
}

// ---- the widgets' changes ----

// What a field's report carries, for the write guard.
int value_kind(Kind k)
{
    switch (k) {
    case Kind::VECTOR: return NqWGK_VECTOR;
    case Kind::FLOAT:
    case Kind::TIME: return NqWGK_FLOAT;
    case Kind::INT: return NqWGK_LEVEL; // entered: a click into the field enters nothing
    case Kind::COLOR: return NqWGK_COLOR;
    default: return NqWGK_CHOICE;
    }
}

NqINT event_type(Kind k)
{
    switch (k) {
    case Kind::VECTOR: return NqMCTP_VECTOR;
    case Kind::FLOAT:
    case Kind::TIME: return NqMCTP_FLOAT;
    case Kind::COLOR: return NqMCTP_COLOR3;
    default: return NqMCTP_INT;
    }
}

// A class record is the one its own class id finds; an object's id finds its class.
bool is_class_record(NqOBJ *obj) { return (NqOBJ *)NqClassFind(((NqOBJECT *)obj)->clid) == obj; }

// Material libraries are no material to map: the choosers never list them.
void *filter_material(NqOBJ *gadget, NqOBJ *candidate)
{
    return candidate && !NqObjectIsOfKind(candidate, NqCLID_MATERIALLIBRARY) ? gadget : NULL;
}

} // namespace

NqOBJ *widget_of(const Page &p, const Data *d, int method)
{
    for (int i = 0; i < p.nfields; i++)
        if (p.fields[i].method == method) return d->widgets[i];
    return nullptr;
}

const char *chosen_label(NqOBJ *chooser)
{
    const char *label = nullptr;
    if (chooser) NqGetAttrs(chooser, NqLLCA_ActiveByLabel, &label, NqTAG_END);
    return label;
}

void *write_field(const Page &p, NqOBJ *obj, Data *d, int i, void *p1, void *p3)
{
    const Field &f = p.fields[i];
    const NqINT event = NqWordToInt(p1);
    NqOBJ *model = d->model;
    // A page that edits no layer writes nothing and says so.
    if (!model) return NqIntToWord(FALSE);
    switch (f.route) {
    case Route::NONE:
    case Route::HANDLER: break;
    case Route::VALUE:
    case Route::INT:
        // A scroll over a choice that takes one is a choice made at once.
        if (f.scroll_writes && event == NqOGM_GADGETSCROLL) {
            NqOWuSetInt(model, f.attribute, NqWordToInt(p3));
            break;
        }
        write_value(f, model, event, p3, &d->undo_active);
        break;
    case Route::TEXT: {
        // A channel chooser reports the tag item of its chosen name.
        if (f.kind == Kind::CHANNEL && !p3) return NqIntToWord(FALSE);
        const char *text = f.kind == Kind::CHANNEL ? (const char *)((const NqTAG *)p3)->value : (const char *)p3;
        guarded_write(model, event, d->undo_active, NqWGK_CHOICE, p3,
                      [&] { NqOWuSetString(model, f.attribute, text); });
        break;
    }
    case Route::LABEL:
    case Route::NAME:
        // The chooser's notification carries nothing: its chosen entry's label is asked for
        // ("None" has none and writes an empty name).
        guarded_write(model, event, d->undo_active, NqWGK_CHOICE, p3, [&] {
            const char *label = chosen_label(d->widgets[i]);
            if (!label && !f.none) return;
            // The label goes with the chooser's entries, which the write may read again.
            const std::string name = label ? label : "";
            NqOWuSetString(model, f.attribute, name.c_str());
            if (f.route != Route::NAME) return;
            NqTAG changed[2] = {{NqRA_Name, label ? (void *)name.c_str() : nullptr}, {NqTAG_END, nullptr}};
            NqSendMsgA3(model, NqMM_CHANGED, NULL, NULL, changed);
        });
        break;
    case Route::EVENT:
        // The host's event write, inside the bracket the page's own fields keep.
        guarded_write(model, event, d->undo_active, value_kind(f.kind), p3, [&] {
            NqSetModelAttributeFromGadgetEvent(NULL, model, NULL, f.attribute, p3, event_type(f.kind), event, 0, NULL);
        });
        break;
    case Route::UNCOVER:
        guarded_write(model, event, d->undo_active, NqWGK_CHOICE, p3, [&] {
            // The switch and the hollow mark it brings are one undo step: undone together, the
            // solid is never left open but marked closed.
            const bool both = model && NqWordToInt(p3);
            auto step = [&](int method) {
                NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
                NqSendMsgA3(model, method, nullptr, nullptr, nullptr);
                NqSendMsgA3(model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
            };
            if (both) step(NqOLAYM_BEGINATOMARYUNDO);
            NqOWuSetInt(model, f.attribute, NqWordToInt(p3));
            if (NqWordToInt(p3)) NqOWuSetInt(model, NqPRIMA_Hollow, 1);
            if (both) step(NqOLAYM_ENDATOMARYUNDO);
        });
        break;
    case Route::CURVE: {
        // The editor moved the points of the curve itself; a click moves nothing.
        if (event != NqCURCH_MOVED) return NqIntToWord(1);
        NqTAG changed[2] = {{f.attribute, nullptr}, {NqTAG_END, nullptr}};
        NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, nullptr, nullptr, nullptr);
        NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqMM_CHANGED), NqOLAYA_PMsg, changed,
                  NqTAG_END);
        NqSendMsgA3(model, NqMM_CHANGED, nullptr, nullptr, changed);
        NqSendMsgA3(model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
        return NqIntToWord(1);
    }
    case Route::INFINITE:
        if (!covers_exist(p, d)) break;
        guarded_write(model, event, d->undo_active, NqWGK_CHOICE, p3, [&] {
            NqOWuSetInt(model, f.attribute, NqWordToInt(p3));
            set_covers_disabled(p, d, NqWordToInt(p3));
        });
        break;
    }
    return obj;
}

int show_field(const Field &f, NqOBJ *w, NqOBJ *list)
{
    if (f.shown_as)
        return f.kind == Kind::TEXT ? NqOWuSetStringGad(list, w, f.attribute, f.shown_as)
                                    : NqOWuSetIntGad(list, w, f.attribute, f.shown_as);
    switch (f.kind) {
    case Kind::VECTOR:
    case Kind::SHOWN: return NqOWuSetVectorGad(list, w, f.attribute);
    case Kind::FLOAT: return NqOWuSetFloatGad(list, w, f.attribute);
    case Kind::INT: return NqOWuSetIntGad(list, w, f.attribute, NqGIA_Number);
    case Kind::CHECK: return NqOWuSetIntGad(list, w, f.attribute, NqGCBA_Checked);
    case Kind::RADIO:
    case Kind::CYCLE: return NqOWuSetIntGad(list, w, f.attribute, NqMXGA_Active);
    case Kind::TEXT: return NqOWuSetStringGad(list, w, f.attribute, NqGSA_String);
    case Kind::MATERIAL: return NqOWuSetStringGad(list, w, f.attribute, NqLLCA_ActiveByLabel);
    case Kind::CHANNEL: return NqOWuSetStringGad(list, w, f.attribute, NqCHANGA_ChannelName);
    case Kind::COUNT: return NqOWuSetTextIntGad(list, w, f.attribute, NqGTA_Text);
    case Kind::TIME: return NqOWuSetTimeGad(list, w, f.attribute);
    case Kind::CURVE: show_curve(f, w, list); return -1;
    case Kind::COLOR: return NqOWuSetColor3Gad(list, w, f.attribute);
    case Kind::CHANNEL_VALUE:
        NqSendMsg3(w, NqCHVALGM_SETBYSELECTLIST, NqIntToWord(f.attribute), NqIntToWord(f.channel_clid),
                   NqCHVALGA_ChannelNameTag, NqIntToWord(f.channel_name), NqCHVALGA_SelectList, list, NqTAG_END);
        return -1;
    case Kind::INTVALUE: return NqOWuSetIntGad(list, w, f.attribute, NqINTGA_Int);
    case Kind::BROWSE: return NqOWuSetStringGad(list, w, f.attribute, NqFLA_File);
    case Kind::BUTTON:
    case Kind::PANEL:
    case Kind::CONTAINER: return -1;
    }
    return -1;
}

void write_value(const Field &f, NqOBJ *model, NqINT event, void *value, NqINT *undo_active)
{
    if (!model) return;
    NqINT none = 0;
    // Without a flag no bracket is opened: the guard is given no layer to bracket.
    NqINT &open = undo_active ? *undo_active : none;
    NqINT flag = open;
    auto write = [&] {
        if (f.kind == Kind::VECTOR)
            NqOWuSetVector(model, f.attribute, (const NqVECTGVAL *)value);
        else if (f.kind == Kind::FLOAT || f.kind == Kind::TIME)
            NqOWuSetFloat(model, f.attribute, (const NqFLOATGVAL *)value);
        else if (f.kind == Kind::COLOR)
            NqOWuSetColor3(model, f.attribute, (const NqFLOATCOLOR3 *)value);
        else
            NqOWuSetInt(model, f.attribute, NqWordToInt(value));
    };
    NqWriteGuardEvent(
        &flag, undo_active ? model : nullptr, event, value_kind(f.kind), value,
        [](void *context) {
            (*static_cast<decltype(write) *>(context))();
            return 1;
        },
        &write);
    open = flag;
}

namespace {
void *instance_dispatch(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
} // namespace

void *page_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const Page *found = page_of(cl);
    if (!found) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    const Page &p = *found;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(p.reg);
            if (p.freed) p.freed(p);
            if (p.choices) clear_choices(*p.choices);
            for (int i = 0; i < p.nfields; i++)
                if (p.fields[i].choices) clear_choices(*p.fields[i].choices);
            for (int i = 0; i < p.nboxes; i++)
                if (p.boxes[i].tabs) clear_choices(*p.boxes[i].tabs);
            forget(p);
            return NULL;
        }
        if (method == NqRCM_ATTRCLASS) return (void *)table_of(p);
        if (method != NqRM_CREATE) {
            void *own = nullptr;
            if (p.class_methods && p.class_methods(p, cl, obj, method, p1, p2, p3, &own)) return own;
            if (p.nfolds && (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR))
                return fold_class_attrs(p, cl, obj, method, (NqTAG *)p3);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    // A subclass's class attributes it does not know come up with the subclass as the object.
    if (p.nfolds && (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR))
        return fold_class_attrs(p, cl, obj, method, (NqTAG *)p3);
    // Any other message of a subclass's class record (but the creation of an instance, which
    // names the class it makes) is no page's: the hooks and the instance record are never
    // reached with it.
    if (method != NqRM_CREATE && is_class_record(obj))
        return method == NqRCM_FREECLASS ? NULL : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqPRPGADM_DOUPDATE) {
        const ReadAhead read(cl, obj, (NqOBJ *)p3);
        return instance_dispatch(p, cl, obj, method, p1, p2, p3);
    }
    return instance_dispatch(p, cl, obj, method, p1, p2, p3);
}

namespace {

// A message to an instance of page `p` (or to a class record creating one).
void *instance_dispatch(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *own = nullptr;
    if (p.methods && method != NqRM_CREATE && p.methods(p, cl, obj, method, p1, p2, p3, &own)) return own;
    if (method == NqRM_CREATE) return page_create(p, cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return page_copy(cl, obj);
    if (method == NqRCM_FREECLASS) return NULL; // a subclass's freeing: nothing of the page's
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, table_of(p), &own)) return own;
    switch (method) {
    case NqRM_DELETE: page_delete(p, data_of(cl, obj), obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_NEEDSUPDATE:
        if (page_shows(p, NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        page_refresh(p, data_of(cl, obj), (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE:
        if (p.realize == Realize::NONE) break;
        if (p.realize == Realize::FIELDS) {
            realize_fields(p, data_of(cl, obj), p3);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        if (p.realize == Realize::FRAMES)
            for (NqOBJ *frame : data_of(cl, obj)->frames)
                if (frame) NqSendMsgA3(frame, NqWGM_REALIZE, NULL, NULL, NULL);
        // A channel value gadget is realized after the superclass's widgets.
        for (int i = 0; i < p.nfields; i++)
            if (data_of(cl, obj)->widgets[i] && p.fields[i].kind == Kind::CHANNEL_VALUE)
                NqSendMsgA3(data_of(cl, obj)->widgets[i], NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(TRUE);
    default:
        if (fold_changed(p, obj, data_of(cl, obj), method, p3)) return NqIntToWord(1);
        if (p.filter_method && method == p.filter_method) return filter_material(obj, (NqOBJ *)p3);
        for (int i = 0; i < p.nfields; i++) {
            const Field &f = p.fields[i];
            if (f.method != method || f.route == Route::NONE) continue;
            if (f.route == Route::HANDLER) return p.handler ? p.handler(p, cl, obj, data_of(cl, obj), f, p1, p3) : NULL;
            void *written = write_field(p, obj, data_of(cl, obj), i, p1, p3);
            return written;
        }
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int page_register(const Page &p, NqAPP *app)
{
    // The superclass's registration may bring the property-gadget root with it.
    if (p.register_super && !p.register_super(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!p.register_super && !NqClassFind(p.super)) return FALSE;
    if (!NqRegisterWindowClass(app)) return FALSE;
    if (p.nfields > MAX_FIELDS || p.nboxes > MAX_BOXES || !remember(p)) return FALSE;
    const bool fresh = p.reg->cl == nullptr;
    NqCLASSDEF def =
        p3::gadget_class(p.super, p.clid, page_dispatch, (int)sizeof(Data) + p.own_size, p.name, p.locale, p.entries);
    if (p.library) def.library = p.library;
    def.tags = p.class_tags;
    if (!NqClassRegister(app, &def, p.reg)) return FALSE;
    if (!fresh) return TRUE; // bound the first time already
    if (p.description >= 0) NqSetClassAttrs(p.clid, NqRCA_Description, NqClassRegText(p.reg, p.description), NqTAG_END);
    if (p.choices) fill_choices(*p.choices, *p.reg);
    for (int i = 0; i < p.nfields; i++)
        if (p.fields[i].choices) fill_choices(*p.fields[i].choices, *p.reg);
    for (int i = 0; i < p.nboxes; i++)
        if (p.boxes[i].tabs) fill_choices(*p.boxes[i].tabs, *p.reg);
    if (p.model) p3::install(p.clid, p.model, p.install_type);
    for (int i = 0; i < p.nmodels; i++) p3::install(p.clid, p.models[i], p.install_type);
    return TRUE;
}

void refresh_page(const Page &p, Data *d, NqOBJ *list) { page_refresh(p, d, list); }

NqOBJ *make_widget(const Field &f, NqOBJ *gadget, NqOBJ *parent, NqOBJ *container, const char *label, const char *tip,
                   const char *help)
{
    const Making m = {parent, container, label, tip, f.help ? help : nullptr, nullptr, f.choices, true, 0, nullptr, 0};
    return create_widget(f, gadget, m);
}

void map_widget(const Field &f, NqOBJ *widget, NqOBJ *gadget)
{
    if (widget && f.method)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(f.method),
                  NqTAG_END);
}

void convert_widget(const Field &f, NqOBJ *widget, void *converter)
{
    if (!widget || !takes_converter(f)) return;
    // A channel value gadget is given its unit type with the converter.
    NqSetAttrs(widget, converter_tag(f.kind), converter,
               f.kind == Kind::CHANNEL_VALUE ? NqCHVALGA_UnitType : NqTAG_IGNORE, NqIntToWord(f.unit), NqTAG_END);
}

void release_widget(const Field &f, NqOBJ *widget, NqOBJ *gadget)
{
    if (!widget) return;
    if (takes_converter(f)) NqSetAttrs(widget, converter_tag(f.kind), NULL, NqTAG_END);
    if (filtered(f)) NqSetAttrs(widget, NqLLCA_FilterObject, NULL, NqTAG_END);
    if (f.kind == Kind::CHANNEL) NqSetAttrs(widget, NqWGA_Model, NULL, NqTAG_END);
    if (animator_tag(f.kind)) NqSetAttrs(widget, animator_tag(f.kind), NULL, NqTAG_END);
    if (f.kind == Kind::CURVE) NqSetAttrs(widget, NqWGA_Model, NULL, NqTAG_END);
    if (f.method) p3::unmap_widget(widget, gadget, f.method);
}

bool fold_attr(const Fold *folds, int nfolds, int method, const NqTAG *t)
{
    for (int i = 0; i < nfolds; i++) {
        if (folds[i].attribute != t->ident) continue;
        if (method == NqRM_SETCLATTR)
            *folds[i].state = NqWordToInt(t->value) ? 1 : 0;
        else if (t->value)
            *(NqINT *)t->value = *folds[i].state;
        return true;
    }
    return false;
}

} // namespace p3page
