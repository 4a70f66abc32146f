// What the tool bars of libnqsdsgad share (the subdivision-surface bar s3subdiv and the UV-set bar
// s3sdsuvset). Each bar is a table of rows of the tool-bar scheme (primgad/s3bar.h), registered
// with s3bar::register_bar and answered by its one dispatcher: its widgets in packing order (the
// resolution and rounding cycles, the separators, the buttons with their operations) and the menu
// items. What is shared here: the pictures, the menus and the icon objects their items share, the
// items both bars offer, the row builders of the cycles and buttons, and the refresh through the
// enabling queries (the bars' Bar::refresh).
//
// The refresh takes the bar's instance record `D`, which has the fields every bar of the scheme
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

// The NULL-ended labels of the rounding cycle: the rounding of edges (rounded, semi-sharp, sharp,
// free) and of vertices (the first three); the refresh shows the ones of the selection.
struct CycleLabels {
    char *edge[5];
    char *vertex[4];
    // From the catalogue `texts`, from entry `rounded` on.
    void localise(NqLOCALE *texts, int rounded)
    {
        localise_labels(edge, texts, rounded, 4);
        localise_labels(vertex, texts, rounded, 3);
    }
};

// The pictures of the resolution cycle (point, edge, face, object) and of the rounding cycle
// (rounded, semi-sharp, sharp, free) that every bar of the scheme shows.
extern const s3bar::Icon *const resolution_icons[4];
extern const s3bar::Icon *const sharpness_icons[4];

// ---- the operations: rows of the bar scheme ----
//
// A bar of the scheme is a table of rows of the bar scheme (primgad/s3bar.h), registered with
// s3bar::register_bar: its widgets in packing order (the two cycles are selectors, the separators
// the bar's own, Bar::separators) and then the menu items no widget shows. What a click runs, what
// a drag records and which item a multi-operation button stands for come from there. An operation
// edits nothing itself: it sends the macro recorder the events of the operation, which the
// recorder runs.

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

// The rows of a bar: its widgets in packing order (every button a drag source the bar answers),
// then `items`, the rows without a widget.
std::vector<s3bar::Row> rows_of(std::initializer_list<s3bar::Row> widgets, const std::vector<s3bar::Row> &items);

// The resolution cycle: its chosen entry (on its release or a pick without an event) is the
// parameter of the resolution change on the prim layer.
inline s3bar::Row resolution_cycle(int method, int label, int tip, const s3bar::Entries *entries)
{
    return s3bar::selector(method, label, tip, entries)
        .packed_with(7)
        .on_prims("NqSubdivResolutionChange")
        .message_param()
        .picked();
}

// The rounding cycle, anchored by the bar's orientation (and packed with `pack_flags`, 0: none):
// its chosen entry (on its release or a pick without an event) is the parameter of the rounding
// on the prim layer. It shows the selection's
// own disabled and conflict state (the refresh), not the bar's.
inline s3bar::Row rounding_cycle(int method, int label, int tip, const s3bar::Entries *entries, int pack_flags)
{
    const s3bar::Row r = s3bar::selector(method, label, tip, entries)
                             .anchored_by_orientation()
                             .own_state()
                             .on_prims("NqSubdivSharpness")
                             .message_param()
                             .picked();
    return pack_flags ? r.packed_with(pack_flags) : r;
}

// A button of the scheme: its picture, help page and the place of its pointer in the record.
inline s3bar::Row bar_button(int method, int label, int tip, ButtonIcon icon, const char *help, size_t slot)
{
    return s3bar::button(method, label, tip).showing(&button_icon_table[icon]).help_at(help).kept_at(slot);
}

// A multi-operation button: it runs and drags the item of its menu that `choice` picks.
inline s3bar::Row choice_button(int method, int label, int tip, ButtonIcon icon, const char *help, size_t slot,
                                const Menu &menu, const s3bar::Choice *choice)
{
    return bar_button(method, label, tip, icon, help, slot)
        .with_menu(menu.built)
        .choosing(choice)
        .answering(s3bar::ANSWER_ONE_UNLESS_RUN);
}

// What a bar of the scheme gives the bar scheme beside its table: its class's own messages, its
// refresh, what runs after its registration and before its widgets are made, where its record
// keeps its separators and the tags of its class's registration.
struct Hooks {
    bool (*own)(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);
    void (*refresh)(NqOBJ *obj, void *rec, NqOBJ *list);
    void (*after_register)(NqAPP *app, s3bar::Bar *bar);
    void (*before_rows)(NqOBJ *obj, void *rec);
    const s3bar::Separators *separators;
    NqTAG *class_tags;
};

// A bar of the scheme (class `clid` below the base tool bar, of the catalogue "nqsdsgad"): its
// rows, catalogue, the prefix of its dragged macros, the changes that refresh it and its record
// (`layout`, `record_size` bytes); its edit-mode button is its own (GET of NqPTGA_ShowEdit
// answers 0). `rows` and `watched` stay while the class lives.
s3bar::Bar scheme_bar(const char *name, NqCLID clid, const std::vector<s3bar::Row> &rows, NqLOCALE *texts,
                      int text_count, int macro_prefix, const std::vector<NqINT> &watched, const s3bar::Layout *layout,
                      int record_size, const Hooks &hooks);

// The changes of a selected surface every bar of the scheme refreshes on (its resolution, its
// type and the edits of its faces, edges, points and their sharpness), then a bar's `own`.
std::vector<NqINT> watched_tags(std::initializer_list<NqINT> own);

// True when `changed` is one of `tags`.
bool one_of(NqINT changed, const std::vector<NqINT> &tags);

// ---- what a bar class of the scheme keeps and answers itself ----

// An extension method a bar class adds to a layer class and, with a label, the tool of the
// bar's object class the base installs for it (the query is asked of the bar's class).
struct Tool {
    const char *name;
    NqEXTENSIONMETHODFUNC function;
    NqCLID target_class;
    int label;       // catalogue number of the tool's label; -1: no tool
    int querymethod; // the enabling query of the tool
    int queryid;
};

// A bar class besides its table: its menus and their shared icons, the labels of its rounding
// cycle (from catalogue entry `rounded` on), the tools of `object_class` it installs, its enabling
// queries (`handled` false for a method that is none) and its class attributes (NULL: each is the
// superclass's); `freed` resets what the class keeps when it is freed (NULL: nothing).
struct BarClass {
    MenuSet *menus;
    CycleLabels *labels;
    int rounded;
    NqCLID object_class;
    const Tool *tools;
    int tool_count;
    int (*query)(int method, NqINT count, NqINT queryid, NqLIST *nodes, bool *handled);
    void *(*class_attrs)(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags);
    void (*freed)();
};

// After the registration of `bar` (its Bar::after_register): the catalogue's labels and menus,
// every extension method, and the tools with the base (looked up first: without it no tool is
// installed; failures are not reported).
void installed(const BarClass &c, const s3bar::Bar *bar);

// The messages the class answers itself (its Bar::own): the release of the shared menu icons
// (NqRCM_FREECACHE, and with the class), the class attributes and the enabling queries.
bool answer_class(const BarClass &c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);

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

// The refresh of a bar after a change of the selected objects in `selectlist` (the bar's
// Bar::refresh, after the rows'): enables or disables every button and pop-up menu item through
// the queries (class methods of the bar's own class, so that a subclass may answer them), asked
// under one lock of the selection, picks the operation and the tip of each multi-operation button
// and shows the selection resolution and the rounding of the selection.
template <class D>
void refresh(const RefreshScheme<D> &s, NqOBJ *gadget, D *d, NqOBJ *selectlist)
{
    if (!selectlist) return;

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
}

} // namespace s3sdsbar

#endif
