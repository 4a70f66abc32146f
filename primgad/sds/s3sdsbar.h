// The scheme the tool bars of libnqsdsgad share (the subdivision-surface bar s3subdiv and the
// UV-set bar s3sdsuvset): each bar is described by tables (its widgets in packing order with the
// operation of each button, its menu items and cycles, its pop-up menus and their shared icons,
// its enabling groups) and this code builds, sets, refreshes and tears the bar down from them.
//
// The buttons, menu items and cycles are rows of the tool-bar scheme (primgad/s3bar.h): a click,
// a dragged macro and the item a multi-operation button stands for come from there. What is this
// scheme's own is the packing order with the two cycles and the separators between the buttons,
// the shared menu icons and the refresh through the enabling queries.
//
// The templates take the bar's instance record `D`, which has the fields every bar of the scheme
// has: window, packer, prims, layer, gad_resolution, gad_sharpness, gad_separators[], sepcount.
#ifndef NQ_PRIMGAD_SDS_S3SDSBAR_H
#define NQ_PRIMGAD_SDS_S3SDSBAR_H

#include <stddef.h>
#include <stdio.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqmxsuper.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqsubdiv.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3sdsquery.h"
#include "s3util.h"
#include "selgad/s3primgd.h"

namespace s3sdsbar {

typedef const char *(*TextFunc)(int n);

// ---- icons: 24 x 24, one character a pixel, a frame with a mark of its own ----

// What NqICONA_Data and a button receive: the icon's name and its picture (S3_FRAME_ICON).
using IconData = s3util::FramedIcon;

// The pictures of the bars' buttons; a button's row shows one (`showing`).
enum ButtonIcon {
    BI_SDIVSUBDIVIDEFACE,
    BI_SDIVEXTRUDE,
    BI_SDIVBEVEL,
    BI_SDIVADD,
    BI_SDIVDELETE,
    BI_SDIVDESTROY,
    BI_SDIVMERGE,
    BI_SDIVSUBDIVIDE,
    BI_SDIVSPLITEDGE,
    BI_SDIVSEPARATEFACES,
    BI_SDIVMERGEOBJECTS,
    BI_SDIVHIDESHOW,
    BI_SDIVDUPLICATE,
    BI_SDIVDUPLICATEANDMIRROR,
    BI_SDIVFLIPFACE,
    BI_SDIVDIVIDEFACE,
    BI_SDIVTUNNEL,
    BI_SDIVFACETOOL,
    BI_SDIVSMOOTHENFLATTEN,
    BI_SDIVTRIANGLESTOQUADS,
    BI_SDIVINVERT,
    BI_SDIVJOINFACES,
    BI_SDIVFILLHOLES,
    BI_SDIVUNWRAPGEOMETRY,
    BI_SDSUVSETUVFROMVIEW,
    BI_SDIVUNWRAPUV,
    BI_SDIVDEFAULTUV,
    BI_SDIVCREATEUVSET,
    BI_SDIVWELD,
    BI_SDIVFLATTEN,
    BI_SDIVSYMMETRY,
    BI_SDSAUTOCREASE,
    BI_SDSUVSETCONNECT,
    BI_SDSUVSETTOFACEMATERIAL,
    BUTTON_ICON_COUNT
};
extern const IconData button_icon_table[BUTTON_ICON_COUNT];

// ---- pop-up menus and the icon objects their items share ----

constexpr int NO_ICON = -1;

// The icons of the surface bar's menu items, in that bar's order; the UV-set bar shows some of
// them. Each bar lists the ones it shows as pointers into `menu_icon_table`.
enum MenuIcon {
    MI_EXTRUDEFACE,
    MI_EXTRUDEVERTEX,
    MI_BEVELEDGE,
    MI_BEVELVERTEX,
    MI_ADDFACE,
    MI_CONNECTEDGES,
    MI_ADDEDGE,
    MI_DESTROYFACE,
    MI_DESTROYFACEKEEPVERTICES,
    MI_MERGEFACES,
    MI_MERGEEDGES,
    MI_MERGEVERTICES,
    MI_MERGEOBJECTS,
    MI_MERGEOBJECTSSELECTED,
    MI_HIDESELECTEDFACES,
    MI_SHOWALLFACES,
    MI_FACETOQUADS,
    MI_FACETOTRIANGLES,
    MI_TRIANGULATEFACES,
    MI_SMOOTHENVERTEXNORMALS,
    MI_FLATTENVERTEXNORMALS,
    MENU_ICON_COUNT
};
extern const IconData menu_icon_table[MENU_ICON_COUNT];

// One menu item: its catalogue number, the bar method it sends (also its id) and its shared icon
// (a MenuIcon, NO_ICON: none).
struct MenuItem {
    int text;
    int method;
    int icon;
};

struct Menu {
    MenuItem items[3];
    int count;
    NqNewMenu built[4]; // the localised description (at most 3 items and the end)
};

// A menu of at most three items (more are left out).
Menu menu_of(std::initializer_list<MenuItem> items);

// The menus of one bar class and the icon objects their items share: made by the first bar
// (after a release: by the next one), referenced while the class holds them.
class MenuSet {
  public:
    MenuSet(Menu *const *menus, int menucount) : menus_(menus), menucount_(menucount) {}
    // Builds the localised description of each menu from catalogue `texts`; items show the
    // shared icons made so far.
    void localise(NqLOCALE *texts);
    // Makes the shared icons of the menus' items unless they are made; an icon that cannot be
    // made leaves its items without one.
    void make_icons();
    // Releases the shared icons and takes them off the items.
    void release_icons();

  private:
    void show_icon(int icon, NqOBJ *obj);
    bool shown(int icon) const;
    Menu *const *menus_;
    int menucount_;
    NqOBJ *icons_[MENU_ICON_COUNT] = {};
    bool made_ = false;
};

// Fills `labels` with the texts of catalogue numbers first .. first + count - 1 of `texts`,
// NULL after.
void localise_labels(char **labels, NqLOCALE *texts, int first, int count);

// The NULL-ended labels of a bar's two cycles: the four resolutions (point, edge, face, object)
// and the rounding of edges (rounded, semi-sharp, sharp, free) and of vertices (the first three).
struct CycleLabels {
    char *resolution[5];
    char *edge[5];
    char *vertex[4];
    // From the catalogue `texts`: the resolutions from entry `point` on, the roundings from
    // entry `rounded` on.
    void localise(NqLOCALE *texts, int point, int rounded)
    {
        localise_labels(resolution, texts, point, 4);
        localise_labels(edge, texts, rounded, 4);
        localise_labels(vertex, texts, rounded, 3);
    }
};

// The icons of the resolution cycle (point, edge, face, object) and of the sharpness cycle
// (rounded, semi-sharp, sharp, free) that every bar of the scheme shows; NULL-ended.
extern void *resolution_icons[5];
extern void *sharpness_icons[5];

// ---- the widgets of a bar ----

enum Kind { RESOLUTION_CYCLE, SHARPNESS_CYCLE, BUTTON, SEPARATOR };

// ---- the operations: rows of the bar scheme ----
//
// A button's operation (Widget::op) and a menu item's or a cycle's row are rows of the bar scheme
// (primgad/s3bar.h): what a click runs, what a drag records and which item a multi-operation
// button stands for come from there. An operation edits nothing itself: it sends the macro
// recorder the events of the operation, which the recorder runs.

// The menu items both bars offer, each recorded on the prim layer, in this order.
enum SurfaceItem {
    SI_ADDFACE,
    SI_CONNECTEDGES,
    SI_ADDEDGE,
    SI_DELETESELECTED,
    SI_DELETEORPHANVERTICES,
    SI_DESTROYFACEANDVERTICES,
    SI_DESTROYFACEKEEPVERTICES,
    SI_MERGEFACES,
    SI_MERGEEDGES,
    SI_MERGEVERTICES,
    SI_MERGEOBJECTSALL,
    SI_MERGEOBJECTSSELECTED,
    SI_HIDESELECTEDFACES,
    SI_SHOWALLFACES,
    SI_FLIPFACE,
    SI_FLIPREGIONS,
    SURFACE_ITEM_COUNT
};

// One bar's method of a shared item and the catalogue text its dragged macro is labelled with.
struct ItemIds {
    int method;
    int macro_label;
    int menu_text; // the catalogue text of its menu item
};

// The menu of the shared items `which`, with the bar's methods and texts of `ids` and the items'
// icons.
Menu surface_menu(const ItemIds (&ids)[SURFACE_ITEM_COUNT], std::initializer_list<SurfaceItem> which);

// The rows of the shared items (ids[i] names item i, a SurfaceItem), then the bar's own `more`.
std::vector<s3bar::Row> surface_items(const ItemIds (&ids)[SURFACE_ITEM_COUNT], std::initializer_list<s3bar::Row> more);

// A widget of the bar in packing order: a button is the row of the bar scheme it runs (written
// with the scheme's named builders: its method, texts, help page, menu, operation and the place
// of its pointer in the record, `kept_at`), made, mapped, re-parented and deleted by the scheme's
// row functions; a cycle's row gives its method, texts, help page and place, the cycle and the
// separators are this scheme's own.
struct Widget {
    Kind kind;
    s3bar::Row row = {};
};

// The buttons of `widgets` as rows of the bar scheme, in order (each a drag source the bar
// answers), then the rows without a widget of the scheme's own: `items`
// (the menu items and operations no widget shows) and the two cycles' rows (the chosen entry is
// the parameter of the resolution change or the rounding on the prim layer).
inline std::vector<s3bar::Row> rows_of(const Widget *widgets, int count, const std::vector<s3bar::Row> &items)
{
    std::vector<s3bar::Row> rows;
    for (int i = 0; i < count; i++)
        if (widgets[i].kind == BUTTON) rows.push_back(widgets[i].row.drag_sourced());
    rows.insert(rows.end(), items.begin(), items.end());
    for (int i = 0; i < count; i++) {
        const Widget &w = widgets[i];
        if (w.kind != RESOLUTION_CYCLE && w.kind != SHARPNESS_CYCLE) continue;
        s3bar::Row r = w.row;
        r.kind = s3bar::ITEM;
        r = r.on_prims(w.kind == RESOLUTION_CYCLE ? "NqSubdivResolutionChange" : "NqSubdivSharpness").message_param();
        rows.push_back(r);
    }
    return rows;
}

// Everything the builder needs to know of one bar class: its widgets in packing order, its
// buttons as the bar scheme's rows (the bar's catalogue is `buttons->reg`), its menus.
template <class D>
struct Scheme {
    const Widget *widgets;
    int count;
    const s3bar::Bar *buttons;
    MenuSet *menus;
    TextFunc text;
    char **resolution_labels;
    void **resolution_icons;
    char **sharpness_labels;
    void **sharpness_icons;
    int sharpness_pack_flags; // pack flags of the rounding cycle, 0: none
};

template <class D>
inline D *data_of(NqCLASS *cl, NqOBJ *obj)
{
    return (D *)NqCL_IADDR(cl, obj);
}

inline NqOBJ *&widget_at(void *rec, size_t slot) { return *(NqOBJ **)((char *)rec + slot); }

// The two cycles of the bar that exist, with the method each is mapped to.
template <class D>
std::vector<s3util::MappedWidget> made_cycles(const Scheme<D> &s, D *d)
{
    std::vector<s3util::MappedWidget> out;
    for (int i = 0; i < s.count; i++) {
        const Widget &w = s.widgets[i];
        if ((w.kind == RESOLUTION_CYCLE || w.kind == SHARPNESS_CYCLE) && widget_at(d, w.row.slot))
            out.push_back({widget_at(d, w.row.slot), w.row.method});
    }
    return out;
}

// The widgets a disabled or conflict state reaches: every button and the resolution cycle (the
// rounding cycle shows the selection's own state; the host's separators have neither state and
// would report the attribute as unknown).
template <class D>
std::vector<NqOBJ *> stated_widgets(const Scheme<D> &s, D *d)
{
    std::vector<NqOBJ *> out;
    for (const s3util::MappedWidget &m : made_cycles(s, d))
        if (m.widget != d->gad_sharpness) out.push_back(m.widget);
    for (NqOBJ *w : s3bar::widgets_of(s.buttons, d)) out.push_back(w);
    return out;
}

template <class D>
NqOBJ *make_cycle(const Scheme<D> &s, NqOBJ *obj, D *d, const Widget &w, NqINT orientation)
{
    const bool resolution = w.kind == RESOLUTION_CYCLE;
    NqOBJ *cycle = (NqOBJ *)NqObjectCreate(
        NqCLID_MXSUPERGADGET, NqWGA_Parent, d->window, NqGA_Text, s.text(w.row.label), NqMXSPA_GadgetClass,
        NqIntToWord(NqCLID_MXBUTTON), NqMXILTGA_Labels, resolution ? s.resolution_labels : s.sharpness_labels,
        NqMXILTGA_Icons, resolution ? s.resolution_icons : s.sharpness_icons,
        resolution ? NqMXILTGA_ToolTips : NqTAG_IGNORE, s.resolution_labels, NqMXILTGA_IconWidth, NqIntToWord(24),
        NqMXILTGA_IconHeight, NqIntToWord(24), NqMXILTGA_IconDepth, NqIntToWord(8), NqGA_ToolTip, s.text(w.row.tip),
        w.row.help ? NqWGA_HelpURL : NqTAG_IGNORE, w.row.help, NqTAG_END);
    if (!cycle) return NULL;
    NqSendMsg(cycle, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(w.row.method), NqTAG_END);
    if (resolution)
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, cycle, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    else
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, cycle, NqPA_Anchor,
                  NqIntToWord(orientation == NqPAOF_HORIZONTAL ? NqPAAF_W : NqPAAF_ALIGN),
                  s.sharpness_pack_flags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(s.sharpness_pack_flags),
                  NqTAG_END);
    return cycle;
}

// A separator that cannot be made (or does not fit the record) is left out.
template <class D>
void add_separator(D *d, NqINT orientation)
{
    if (d->sepcount >= (int)(sizeof d->gad_separators / sizeof d->gad_separators[0])) return;
    NqOBJ *sep = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, d->window, NqWGA_Orientation,
                                         NqIntToWord(orientation), NqTAG_END);
    if (!sep) return;
    d->gad_separators[d->sepcount++] = sep;
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, sep, NqPA_PackFlags, NqIntToWord(6), NqTAG_END);
}

// ---- attributes ----

// The SET of a bar (creation mode: from its creation, nothing is passed on).
template <class D>
void *set_attrs(const Scheme<D> &s, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    D *d = data_of<D>(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool pass_on = !creation;
        switch (t->ident) {
        case NqPTGA_PrimLayer: d->prims = (NqOBJ *)t->value; break;
        case NqPTGA_Layer: d->layer = (NqOBJ *)t->value; break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) {
                pass_on = false;
                break;
            }
            d->window = (NqOBJ *)t->value;
            if (creation) break;
            for (int i = 0; i < d->sepcount; i++) s3util::set_one(d->gad_separators[i], NqWGA_Parent, t->value);
            for (const s3util::MappedWidget &m : made_cycles(s, d)) s3util::set_one(m.widget, NqWGA_Parent, t->value);
            for (NqOBJ *w : s3bar::widgets_of(s.buttons, d)) s3util::set_one(w, NqWGA_Parent, t->value);
            break;
        case NqWGA_Orientation:
            for (int i = 0; i < d->sepcount; i++) s3util::set_one(d->gad_separators[i], NqWGA_Orientation, t->value);
            break;
        case NqGA_Disabled:
        case NqGA_Conflict:
            for (NqOBJ *g : stated_widgets(s, d)) s3util::set_one(g, t->ident, t->value);
            break;
        case NqGA_Text: pass_on = false; break;
        default: break;
        }
        if (pass_on && s3util::super_one(cl, obj, NqRM_SET, t->ident, t->value)) result = t;
    }
    return result;
}

// The GET of a bar: the base's edit button is not shown; every other tag is the superclass's.
inline void *get_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    return s3util::get_own_or_super(cl, obj, tags, [](NqTAG *t) {
        if (t->ident != NqPTGA_ShowEdit) return false;
        if (t->value) *(NqINT *)t->value = 0;
        return true;
    });
}

// ---- the refresh after a change ----

// True when `changed` is one of `own`.
inline bool one_of(NqINT changed, std::initializer_list<NqINT> own)
{
    for (NqINT c : own)
        if (c == changed) return true;
    return false;
}

// The changes of a selected surface every bar of the scheme refreshes on (its resolution, its
// type and the edits of its faces, edges, points and their sharpness); a bar adds its own.
bool surface_changed(NqINT changed);

// ---- create, realize, delete ----

template <class D>
void unmap_widgets(const Scheme<D> &s, NqOBJ *obj, D *d)
{
    for (const s3util::MappedWidget &m : made_cycles(s, d)) s3util::unmap(obj, m.widget, m.method);
    s3bar::unmap_rows(s.buttons, obj, d);
}

// A creation that fails deletes what the bar and its base made, and the bar itself.
template <class D>
void *fail_creation(const Scheme<D> &s, NqOBJ *obj, D *d)
{
    for (const s3util::MappedWidget &m : made_cycles(s, d)) s3util::unmap(obj, m.widget, m.method);
    for (int i = 0; i < s.count; i++)
        if (s.widgets[i].kind == RESOLUTION_CYCLE || s.widgets[i].kind == SHARPNESS_CYCLE) {
            NqOBJ *&cycle = widget_at(d, s.widgets[i].row.slot);
            if (cycle) NqObjectDelete(cycle);
            cycle = nullptr;
        }
    s3bar::delete_rows(s.buttons, obj, d);
    for (int i = 0; i < d->sepcount; i++) NqObjectDelete(d->gad_separators[i]);
    d->sepcount = 0;
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj); // the base releases its packer
    return NULL;
}

// NqRM_CREATE of a bar: the base's bar with its RT- and WF-invisible toggles, then the widgets of
// the table in order (the shared menu icons first, by the first bar), then the creation tags.
template <class D>
void *create(const Scheme<D> &s, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3util::super_create(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    D *d = data_of<D>(cl, o);
    NqTAG *t;
    if ((t = NqTagFind(NqWGA_Parent, tags)) != NULL) d->window = (NqOBJ *)t->value;
    d->destroyface_action = 0;
    s.menus->make_icons();
    NqINT orientation = 0;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqWGA_Orientation, &orientation, NqTAG_END);
    if (!d->packer) return fail_creation(s, o, d);

    int button = 0;
    for (int i = 0; i < s.count; i++) {
        const Widget &w = s.widgets[i];
        if (w.kind == SEPARATOR) {
            add_separator(d, orientation);
            continue;
        }
        if (w.kind == BUTTON) {
            if (!s3bar::create_row(s.buttons, o, d, button++)) return fail_creation(s, o, d);
            continue;
        }
        NqOBJ *made = make_cycle(s, o, d, w, orientation);
        if (!made) return fail_creation(s, o, d);
        widget_at(d, w.row.slot) = made;
    }
    set_attrs(s, cl, o, tags, true);
    return o;
}

// NqRM_COPY of a bar: the base's copy, which has a packer of its own, and none of the original's
// widgets (the cycles, the rows' buttons, the separators).
template <class D>
void *copy(const Scheme<D> &s, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_COPY, p1, p2, p3);
    if (!c) return NULL;
    D *d = data_of<D>(cl, c);
    for (int i = 0; i < s.count; i++)
        if (s.widgets[i].kind == RESOLUTION_CYCLE || s.widgets[i].kind == SHARPNESS_CYCLE)
            widget_at(d, s.widgets[i].row.slot) = nullptr;
    for (size_t slot : s3bar::widget_slots(s.buttons))
        if (slot != s3bar::NO_SLOT) widget_at(d, slot) = nullptr;
    for (NqOBJ *&sep : d->gad_separators) sep = nullptr;
    d->sepcount = 0;
    d->packer = nullptr;
    NqGetAttrs(c, NqPTGA_Packer, &d->packer, NqTAG_END);
    return c;
}

template <class D>
void *realize(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    D *d = data_of<D>(cl, obj);
    NqDoSuperA3(cl, obj, NqWGM_REALIZE, p1, p2, p3);
    for (int i = 0; i < d->sepcount; i++) NqSendMsgA3(d->gad_separators[i], NqWGM_REALIZE, NULL, NULL, NULL);
    if (d->gad_resolution) NqSendMsgA3(d->gad_resolution, NqWGM_REALIZE, NULL, NULL, NULL);
    return NqIntToWord(1);
}

// ---- the refresh through the enabling queries ----

// A multi-operation button: its choice (the items of its menu, in menu order, and the record's
// field that picks one: what its row runs and drags), each item's query and tip, and what the
// button runs and shows when the group is enabled. The first allowed item is picked and gives
// the tip; the "both" tip replaces the tip when an item before `both_before` is picked and the
// group's last item is allowed too (0: no such tip).
template <class D>
struct Group {
    NqOBJ *D::*button;
    const s3bar::Choice *choice;
    int query[s3bar::NqBAR_MAX_CHOICES];
    int tip_of[s3bar::NqBAR_MAX_CHOICES];
    int both_tip;
    int both_before;
};

// A button with one query.
template <class D>
struct Single {
    NqOBJ *D::*button;
    int query;
};

template <class D>
struct RefreshScheme {
    const Group<D> *groups;
    int groupcount;
    const Single<D> *selected_singles; // asked only when something is selected
    int selected_count;
    const Single<D> *any_singles; // asked whatever the selection
    int any_count;
    NqOBJ *D::*const *edit_only; // the widgets that work only in point-edit mode
    int edit_only_count;
    TextFunc text;
    char **edge_labels, **vertex_labels; // the rounding cycle's labels
    bool unset_is_conflict;              // no rounding value shows the cycle in conflict
};

template <class D>
NqOBJ *selection_of(D *d)
{
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    return list;
}

// Picks the action and the tip of an enabled group and ghosts its menu's items.
template <class D>
void show_group(const RefreshScheme<D> &s, D *d, const Group<D> &g, const bool allowed[s3bar::NqBAR_MAX_CHOICES])
{
    NqOBJ *button = d->*g.button;
    if (!button) return;
    const s3bar::Choice &c = *g.choice;
    NqOBJ *menu = NULL;
    NqGetAttrs(button, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    for (int i = 0; menu && i < c.count; i++)
        NqSendMsgA3(menu, NqMENUM_GHOSTBYID, NqIntToWord(c.methods[i]), NULL, NqIntToWord(!allowed[i]));
    int picked = c.count - 1;
    for (int i = 0; i < c.count; i++)
        if (allowed[i]) {
            picked = i;
            break;
        }
    int tip = g.tip_of[picked];
    if (g.both_tip && picked < g.both_before && allowed[c.count - 1]) tip = g.both_tip;
    s3bar::set_choice(c, d, picked);
    NqSetAttrs(button, NqGA_ToolTip, (void *)s.text(tip), NqTAG_END);
}

// The rounding of the selection of `selectlist` shown on rounding cycle `cycle` (labels: the bar
// class's NULL-terminated `edge_labels` or `vertex_labels`, value, conflict, disabled); with
// `unset_is_conflict`, a selection that gives no value at all is shown in conflict. Answers the
// conflict flag.
bool show_sharpness(NqOBJ *cycle, NqOBJ *selectlist, char **edge_labels, char **vertex_labels,
                    bool unset_is_conflict = false);

// The refresh of a bar after a change of the selected objects: enables or disables every button
// and pop-up menu item through the queries (class methods of the bar's own class, so that a
// subclass may answer them), picks the operation and the tip of each multi-operation button and
// shows the selection resolution and the rounding of the selection. Answers the gadget.
template <class D>
NqOBJ *refresh(const RefreshScheme<D> &s, NqCLASS *cl, NqOBJ *gadget)
{
    D *d = data_of<D>(cl, gadget);
    NqOBJ *selectlist = selection_of(d);
    if (!selectlist) return gadget;

    NqOBJ *own_class = (NqOBJ *)((NqOBJECT *)gadget)->nqclass;
    NqSendMsgA3(selectlist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    s3sds::QueryScope one_reading; // every query reads each selected object once
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(selectlist, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    auto allows = [&](int query) { return NqSendMsgA3(own_class, query, NqIntToWord(count), NULL, nodes) != NULL; };

    std::vector<std::pair<NqOBJ * D::*, bool>> disabled; // per widget: its operation (group) is off
    bool editing = false, conflict = false;
    NqINT resolution = 0;
    std::vector<std::vector<bool>> allowed(s.groupcount, std::vector<bool>(s3bar::NqBAR_MAX_CHOICES, false));
    std::vector<bool> enabled(s.groupcount, false);
    const bool something = count > 0 && nodes;
    if (something) {
        bool first = true;
        for (NqNODE *n = nodes->head; n && n->next; n = n->next) {
            NqOBJ *o = ((NqSELECTED *)n)->object;
            if (!o) continue;
            s3sds::Surface own;
            const s3sds::Surface &read = s3sds::surface_of(o, &own);
            editing = editing || read.editing;
            if (!read.reported) continue; // adds nothing
            const NqINT r = read.resolution;
            if (first)
                resolution = r;
            else if (r != resolution)
                conflict = true;
            first = false;
        }
        for (int g = 0; g < s.groupcount; g++)
            for (int i = 0; i < s.groups[g].choice->count; i++) {
                allowed[g][i] = allows(s.groups[g].query[i]);
                enabled[g] = enabled[g] || allowed[g][i];
            }
    }
    // Operations whose queries are not asked stay disabled.
    for (int i = 0; i < s.selected_count; i++)
        disabled.push_back({s.selected_singles[i].button, !something || !allows(s.selected_singles[i].query)});
    for (int i = 0; i < s.any_count; i++)
        disabled.push_back({s.any_singles[i].button, !allows(s.any_singles[i].query)});
    NqSendMsgA3(selectlist, NqSLIM_RELEASE, NULL, NULL, NULL);

    show_sharpness(d->gad_sharpness, selectlist, s.edge_labels, s.vertex_labels, s.unset_is_conflict);

    // A disabled group keeps its action, tip and menu as they were.
    for (int g = 0; g < s.groupcount; g++) {
        if (enabled[g]) {
            bool picks[s3bar::NqBAR_MAX_CHOICES];
            for (int i = 0; i < s3bar::NqBAR_MAX_CHOICES; i++) picks[i] = allowed[g][i];
            show_group(s, d, s.groups[g], picks);
        }
        disabled.push_back({s.groups[g].button, !enabled[g]});
    }
    for (const auto &w : disabled) {
        NqOBJ *widget = d->*w.first;
        bool edit_only = false;
        for (int i = 0; i < s.edit_only_count; i++) edit_only = edit_only || s.edit_only[i] == w.first;
        const bool off = w.second || (edit_only && !editing);
        if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(off), NqTAG_END);
    }
    if (!editing) {
        resolution = 3; // object
        conflict = false;
    }
    if (d->gad_resolution)
        NqSetAttrs(d->gad_resolution, NqGA_Conflict, NqIntToWord(conflict), NqMXGA_Active, NqIntToWord(resolution),
                   NqTAG_END);
    return gadget;
}

} // namespace s3sdsbar

#endif
