// The parts of the shared tool-bar scheme of libnqsdsgad that do not depend on a bar's instance
// record: the menus and their shared icons and the rounding cycle.
#include "s3sdsbar.h"

#include <stddef.h>
#include <stdint.h>

#include "nqsystem/nqicon.h"
#include "s3sdsquery.h"

namespace s3sdsbar {

namespace {

// Every mark string is 24 characters long, one for each pixel of the icon's width, so an edited
// mark must keep that length.
const char *ssvertex_xpm[] = {S3_FRAME_ICON("#.....######...######..#")};
const char *ssedge_xpm[] = {S3_FRAME_ICON("#..#########...######..#")};
const char *ssface_xpm[] = {S3_FRAME_ICON("#...........#########..#")};
const char *ssobject_xpm[] = {S3_FRAME_ICON("#..###......#########..#")};
const char *shrpnround_xpm[] = {S3_FRAME_ICON("#.....###...#########..#")};
const char *shrpnsemi_xpm[] = {S3_FRAME_ICON("#..######...#########..#")};
const char *shrpnsharp_xpm[] = {S3_FRAME_ICON("#........############..#")};
const char *shrpnfree_xpm[] = {S3_FRAME_ICON("#..###...############..#")};

// Addressed by position: entries 0 to 3 are the resolution pictures and 4 to 7 the rounding
// pictures, as resolution_icons and sharpness_icons pick them out. Inserting or moving an entry
// shifts both cycles.
const s3bar::Icon cycle_icons[] = {
    {"nqsdsgad/ssvertex", ssvertex_xpm},     {"nqsdsgad/ssedge", ssedge_xpm},
    {"nqsdsgad/ssface", ssface_xpm},         {"nqsdsgad/ssobject", ssobject_xpm},
    {"nqsdsgad/shrpnround", shrpnround_xpm}, {"nqsdsgad/shrpnsemi", shrpnsemi_xpm},
    {"nqsdsgad/shrpnsharp", shrpnsharp_xpm}, {"nqsdsgad/shrpnfree", shrpnfree_xpm},
};

// The items both bars offer: what each runs on the prim layer and the icon of its menu item.
const struct {
    // Entries are found by SurfaceItem value, so the table has to follow that enum's order.
    // surface_items pairs this name with the method at the same index of a bar's ItemIds table; a
    // swapped entry would make a menu item run another item's operation.
    const char *extmethod;
    // A MenuIcon index, which surface_menu copies into the MenuItem; with NO_ICON,
    // MenuSet::localise gives the item a null icon.
    int icon;
} surface_item_table[SURFACE_ITEM_COUNT] = {
    {"NqSubdivAddFace", MI_ADDFACE},
    {"NqSubdivConnectEdges", MI_CONNECTEDGES},
    {"NqSubdivAddEdge", MI_ADDEDGE},
    {"NqSubdivDelete", NO_ICON},
    {"NqSubdivDeleteOrphanVertices", NO_ICON},
    {"NqSubdivDestroyFaceAndVertices", MI_DESTROYFACE},
    {"NqSubdivDestroyFaceKeepVertices", MI_DESTROYFACEKEEPVERTICES},
    {"NqSubdivMergeFaces", MI_MERGEFACES},
    {"NqSubdivMergeEdges", MI_MERGEEDGES},
    {"NqSubdivMergeVertices", MI_MERGEVERTICES},
    {"NqSubdivMergeObjectsAll", MI_MERGEOBJECTS},
    {"NqSubdivMergeObjectsSelected", MI_MERGEOBJECTSSELECTED},
    {"NqSubdivHideSelectedFaces", MI_HIDESELECTEDFACES},
    {"NqSubdivShowAllFaces", MI_SHOWALLFACES},
    {"NqSubdivFlipFace", NO_ICON},
    {"NqSubdivFlipRegions", NO_ICON},
};

} // namespace

// Indexed by ButtonIcon, in the enum's order. The array size is fixed by BUTTON_ICON_COUNT, so an
// entry too many fails to compile, but a forgotten one only leaves zeroed entries at the end and
// shifts the pictures after the gap. bar_button hands out addresses into this table.
const IconData button_icon_table[BUTTON_ICON_COUNT] = {
    {"nqsdsgad/sdivsubdivideface", {S3_FRAME_ICON("#..###.................#")}},
    {"nqsdsgad/sdivextrude", {S3_FRAME_ICON("#.....###..............#")}},
    {"nqsdsgad/sdivbevel", {S3_FRAME_ICON("#..######..............#")}},
    {"nqsdsgad/sdivadd", {S3_FRAME_ICON("#........###...........#")}},
    {"nqsdsgad/sdivdelete", {S3_FRAME_ICON("#..###...###...........#")}},
    {"nqsdsgad/sdivdestroy", {S3_FRAME_ICON("#.....######...........#")}},
    {"nqsdsgad/sdivmerge", {S3_FRAME_ICON("#..#########...........#")}},
    {"nqsdsgad/sdivsubdivide", {S3_FRAME_ICON("#...........###........#")}},
    {"nqsdsgad/sdivsplitedge", {S3_FRAME_ICON("#..###......###........#")}},
    {"nqsdsgad/sdivseparatefaces", {S3_FRAME_ICON("#.....###...###........#")}},
    {"nqsdsgad/sdivmergeobjects", {S3_FRAME_ICON("#..######...###........#")}},
    {"nqsdsgad/sdivhideshow", {S3_FRAME_ICON("#........######........#")}},
    {"nqsdsgad/sdivduplicate", {S3_FRAME_ICON("#..###...######........#")}},
    {"nqsdsgad/sdivduplicateandmirror", {S3_FRAME_ICON("#.....#########........#")}},
    {"nqsdsgad/sdivflipface", {S3_FRAME_ICON("#..############........#")}},
    {"nqsdsgad/sdivdivideface", {S3_FRAME_ICON("#..............###.....#")}},
    {"nqsdsgad/sdivtunnel", {S3_FRAME_ICON("#..###.........###.....#")}},
    {"nqsdsgad/sdivfacetool", {S3_FRAME_ICON("#.....###......###.....#")}},
    {"nqsdsgad/sdivsmoothenflatten", {S3_FRAME_ICON("#..######......###.....#")}},
    {"nqsdsgad/sdivtrianglestoquads", {S3_FRAME_ICON("#........###...###.....#")}},
    {"nqsdsgad/sdivinvert", {S3_FRAME_ICON("#..###...###...###.....#")}},
    {"nqsdsgad/sdivjoinfaces", {S3_FRAME_ICON("#.....######...###.....#")}},
    {"nqsdsgad/sdivfillholes", {S3_FRAME_ICON("#..#########...###.....#")}},
    {"nqsdsgad/sdivunwrapgeometry", {S3_FRAME_ICON("#...........######.....#")}},
    {"nqsdsgad/sdsuvsetuvfromview", {S3_FRAME_ICON("#..###......######.....#")}},
    {"nqsdsgad/sdivunwrapuv", {S3_FRAME_ICON("#.....###...######.....#")}},
    {"nqsdsgad/sdivdefaultuv", {S3_FRAME_ICON("#..######...######.....#")}},
    {"nqsdsgad/sdivcreateuvset", {S3_FRAME_ICON("#........#########.....#")}},
    {"nqsdsgad/sdivweld", {S3_FRAME_ICON("#..###...#########.....#")}},
    {"nqsdsgad/sdivflatten", {S3_FRAME_ICON("#.....############.....#")}},
    {"nqsdsgad/sdivsymmetry", {S3_FRAME_ICON("#..###############.....#")}},
    {"nqsdsgad/sdsautocrease", {S3_FRAME_ICON("#.................###..#")}},
    {"nqsdsgad/sdsuvsetconnect", {S3_FRAME_ICON("#..................##..#")}},
    {"nqsdsgad/sdsuvsettofacematerial", {S3_FRAME_ICON("#...............#####..#")}},
};

// Indexed by MenuIcon, in the enum's order. MenuSet::make_icons uses the same index for this
// table, for icons_ and for the icon number of a menu item, so all three have to agree.
const IconData menu_icon_table[MENU_ICON_COUNT] = {
    {"nqsdsgad/sdivextrudeface", {S3_FRAME_ICON("#..###............###..#")}},
    {"nqsdsgad/sdivextrudevertex", {S3_FRAME_ICON("#.....###.........###..#")}},
    {"nqsdsgad/sdivbeveledge", {S3_FRAME_ICON("#..######.........###..#")}},
    {"nqsdsgad/sdivbevelvertex", {S3_FRAME_ICON("#........###......###..#")}},
    {"nqsdsgad/sdivaddface", {S3_FRAME_ICON("#..###...###......###..#")}},
    {"nqsdsgad/sdivconnectedges", {S3_FRAME_ICON("#.....######......###..#")}},
    {"nqsdsgad/sdivaddedge", {S3_FRAME_ICON("#..#########......###..#")}},
    {"nqsdsgad/sdivdestroyface", {S3_FRAME_ICON("#...........###...###..#")}},
    {"nqsdsgad/sdivdestroyfacekeepvertices", {S3_FRAME_ICON("#..###......###...###..#")}},
    {"nqsdsgad/sdivmergefaces", {S3_FRAME_ICON("#.....###...###...###..#")}},
    {"nqsdsgad/sdivmergeedges", {S3_FRAME_ICON("#..######...###...###..#")}},
    {"nqsdsgad/sdivmergevertices", {S3_FRAME_ICON("#........######...###..#")}},
    {"nqsdsgad/sdivmergeobjects", {S3_FRAME_ICON("#..###...######...###..#")}},
    {"nqsdsgad/sdivmergeobjectsselected", {S3_FRAME_ICON("#.....#########...###..#")}},
    {"nqsdsgad/sdivhideselectedfaces", {S3_FRAME_ICON("#..############...###..#")}},
    {"nqsdsgad/sdivshowallfaces", {S3_FRAME_ICON("#..............######..#")}},
    {"nqsdsgad/sdivfacetoquads", {S3_FRAME_ICON("#..###.........######..#")}},
    {"nqsdsgad/sdivfacetotriangles", {S3_FRAME_ICON("#.....###......######..#")}},
    {"nqsdsgad/sdivtriangulatefaces", {S3_FRAME_ICON("#..######......######..#")}},
    {"nqsdsgad/sdivsmoothenvertexnormals", {S3_FRAME_ICON("#........###...######..#")}},
    {"nqsdsgad/sdivflattenvertexnormals", {S3_FRAME_ICON("#..###...###...######..#")}},
};

// The position is the resolution value itself: show_sharpness reads 1 as edges and 2 as faces, and
// the refresh sets 3 for object.
const s3bar::Icon *const resolution_icons[4] = {&cycle_icons[0], &cycle_icons[1], &cycle_icons[2], &cycle_icons[3]};
// The position is the sharpness value shown as the cycle's active entry, so this order must match
// the label order in the catalogue.
const s3bar::Icon *const sharpness_icons[4] = {&cycle_icons[4], &cycle_icons[5], &cycle_icons[6], &cycle_icons[7]};

// Row i joins the bar's own method and macro label from ids[i] with the shared prim layer
// operation at index i. The array reference accepts only a table of exactly SURFACE_ITEM_COUNT
// entries, which keeps the two lookups within bounds.
std::vector<s3bar::Row> surface_items(const ItemIds (&ids)[SURFACE_ITEM_COUNT], std::initializer_list<s3bar::Row> more)
{
    std::vector<s3bar::Row> rows;
    for (int i = 0; i < SURFACE_ITEM_COUNT; i++)
        rows.push_back(
            s3bar::item(ids[i].method).on_prims(surface_item_table[i].extmethod).dragged_as(ids[i].macro_label));
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// Only rows of kind BUTTON become drag sources; selectors and other widgets are copied unchanged.
// The widgets stay in front and in the given order, because that order is their packing order.
std::vector<s3bar::Row> rows_of(std::initializer_list<s3bar::Row> widgets, const std::vector<s3bar::Row> &items)
{
    std::vector<s3bar::Row> rows;
    for (const s3bar::Row &r : widgets) rows.push_back(r.kind == s3bar::BUTTON ? r.drag_sourced() : r);
    rows.insert(rows.end(), items.begin(), items.end());
    return rows;
}

s3bar::Bar scheme_bar(const char *name, NqCLID clid, const std::vector<s3bar::Row> &rows, NqLOCALE *texts,
                      int text_count, int macro_prefix, const std::vector<NqINT> &watched, const s3bar::Layout *layout,
                      int record_size, const Hooks &hooks)
{
    // The bar keeps the bare data pointers of `rows` and `watched`, not copies. Both vectors must
    // therefore outlive the bar and must not grow or be reassigned afterwards; a temporary passed
    // here would leave the pointers dangling. The initialiser is positional and follows the field
    // order of s3bar::Bar.
    s3bar::Bar b = {name,
                    clid,
                    0,
                    rows.data(),
                    (int)rows.size(),
                    texts,
                    text_count,
                    macro_prefix,
                    watched.data(),
                    (int)watched.size(),
                    "nqsdsgad",
                    {},
                    layout,
                    record_size};
    // The hooks are copied one by one, so the Hooks object itself may be temporary, but what
    // `separators` and `class_tags` point to has to stay.
    b.own = hooks.own;
    b.own_edit_mode = true;
    b.refresh = hooks.refresh;
    b.after_register = hooks.after_register;
    b.separators = hooks.separators;
    b.before_rows = hooks.before_rows;
    b.class_tags = hooks.class_tags;
    return b;
}

bool one_of(NqINT changed, const std::vector<NqINT> &tags)
{
    for (NqINT c : tags)
        if (c == changed) return true;
    return false;
}

// The result is returned by value. A bar has to store it for as long as its class lives, since
// scheme_bar keeps only the address of its elements.
std::vector<NqINT> watched_tags(std::initializer_list<NqINT> own)
{
    std::vector<NqINT> tags = {NqSUBDIVA_SelectResolution,
                               NqSUBDIVA_Type,
                               NqSUBDIVM_ADDFACE,
                               NqSUBDIVM_DESTROYFACE,
                               NqSUBDIVM_MERGEVERTICES,
                               NqSUBDIVM_SPLITEDGE,
                               NqSUBDIVM_DIVIDEFACE,
                               NqSUBDIVM_MERGEFACES,
                               NqSUBDIVM_MERGEEDGES,
                               NqSUBDIVM_SEPARATEFACES,
                               NqSUBDIVM_MELT,
                               NqSUBDIVM_HIDESELECTEDFACES,
                               NqSUBDIVM_SHOWALLFACES,
                               NqSUBDIVM_CONNECTEDGES,
                               NqSUBDIVM_FLIPSELECTEDFACES,
                               NqSUBDIVM_SELECTINVALIDFACES,
                               NqSUBDIVM_SETSELECTEDEDGESHARPNESS,
                               NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS,
                               NqSUBDIVM_JOINFACES,
                               NqSUBDIVM_FILLHOLES,
                               NqSUBDIVM_UNWRAPGEOMETRY,
                               NqSUBDIVM_DEFAULTUV};
    // The bar's own tags are appended without a check for duplicates; a repeated tag makes no
    // difference to one_of, which stops at the first match.
    tags.insert(tags.end(), own.begin(), own.end());
    return tags;
}

void localise_labels(char **labels, NqLOCALE *texts, int first, int count)
{
    // Each slot first holds its catalogue number disguised as a pointer, and NqLocaleStringArray
    // then replaces it with the text. With first 40 and count 3 the slots start as 40, 41, 42 and
    // NULL, so `labels` needs count + 1 places.
    for (int i = 0; i < count; i++) labels[i] = (char *)(intptr_t)(first + i);
    // The end mark is what show_sharpness counts up to when it works out how many entries the
    // cycle has.
    labels[count] = NULL;
    NqLocaleStringArray(labels, texts, count);
}

Menu menu_of(std::initializer_list<MenuItem> items)
{
    // Zeroing leaves `built` empty until MenuSet::localise fills it; the menu must not be used to
    // open a pop-up before that.
    Menu m = {};
    // The limit of three leaves the fourth place of `built` free for the end mark.
    for (const MenuItem &it : items)
        if (m.count < 3) m.items[m.count++] = it;
    return m;
}

// Text and method come from the bar, the icon from the shared table. For SI_ADDFACE and
// SI_DELETESELECTED, for instance, the menu has a count of 2, the first item showing MI_ADDFACE
// and the second no icon.
Menu surface_menu(const ItemIds (&ids)[SURFACE_ITEM_COUNT], std::initializer_list<SurfaceItem> which)
{
    Menu m = {};
    for (SurfaceItem i : which)
        if (m.count < 3) m.items[m.count++] = {ids[i].menu_text, ids[i].method, surface_item_table[i].icon};
    return m;
}

// Descriptions are written in place because the rows of choice_button hold the address of `built`;
// the Menu objects must not move once rows refer to them. Calling this before make_icons is fine:
// the items get null icons, which show_icon fills in later.
void MenuSet::localise(NqLOCALE *texts)
{
    for (int k = 0; k < menucount_; k++) {
        Menu *m = menus_[k];
        for (int i = 0; i < m->count; i++) {
            const MenuItem &it = m->items[i];
            // The method is entered twice, as the message to send and, in the last field, as the
            // item's id. show_group relies on that id when it ghosts items by their method.
            m->built[i] = NqNewMenu{NqNM_ITEM,
                                    (char *)(intptr_t)it.text,
                                    nullptr,
                                    0,
                                    0,
                                    nullptr,
                                    it.method,
                                    nullptr,
                                    it.icon == NO_ICON ? nullptr : icons_[it.icon],
                                    it.method};
        }
        m->built[m->count] = NqNewMenu{NqNM_END, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, nullptr, 0};
        // The text fields still hold catalogue numbers here and are converted by stride and
        // offset. The count leaves out the end entry, whose text is null and not a number.
        NqLocaleStructArray(m->built, texts, m->count, (int)sizeof(NqNewMenu), (int)offsetof(NqNewMenu, text));
    }
}

// Updates every item of every menu that names this icon, since several items may share one object.
// Passing null takes the icon off them.
void MenuSet::show_icon(int icon, NqOBJ *obj)
{
    for (int k = 0; k < menucount_; k++)
        for (int i = 0; i < menus_[k]->count; i++)
            if (menus_[k]->items[i].icon == icon) menus_[k]->built[i].icon = obj;
}

bool MenuSet::shown(int icon) const
{
    for (int k = 0; k < menucount_; k++)
        for (int i = 0; i < menus_[k]->count; i++)
            if (menus_[k]->items[i].icon == icon) return true;
    return false;
}

// Creates objects only for icons that some menu item names, so a bar that uses few of the pictures
// does not pay for the whole table.
void MenuSet::make_icons()
{
    // The flag covers the whole set, so each further bar of the class returns here and shares the
    // objects of the first.
    if (made_) return;
    for (int i = 0; i < MENU_ICON_COUNT; i++) {
        if (!shown(i)) continue;
        NqOBJ *icon =
            (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, &menu_icon_table[i], NqICONA_Width, NqIntToWord(24),
                                    NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        // This reference belongs to the MenuSet and is paired with the NqRM_UNREF in
        // release_icons.
        if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
        icons_[i] = icon;
        show_icon(i, icon);
    }
    // Set even when an icon could not be created, so a failure is not retried for each new bar but
    // only after release_icons has cleared the flag.
    made_ = true;
}

void MenuSet::release_icons()
{
    for (int i = 0; i < MENU_ICON_COUNT; i++) {
        // The items lose the pointer before the reference is dropped, so no description is left
        // naming an object that may be gone. Since icons_ is cleared as well, a second call, such
        // as NqRCM_FREECLASS after NqRCM_FREECACHE, finds nothing to release.
        show_icon(i, nullptr);
        NqOBJ *icon = icons_[i];
        icons_[i] = nullptr;
        if (icon) NqSendMsgA(icon, NqRM_UNREF, NULL);
    }
    made_ = false;
}

// Needs a completed registration, because it reads the catalogue and the class pointer from
// bar->reg.
void installed(const BarClass &c, const s3bar::Bar *bar)
{
    c.labels->localise(bar->reg.texts, c.rounded);
    c.menus->localise(bar->reg.texts);
    NqCLASS *base = NqClassFind(NqCLID_PRIMTOOLGADGET);
    NqOBJ *own = (NqOBJ *)bar->reg.cl;
    for (int i = 0; i < c.tool_count; i++) {
        const Tool &t = c.tools[i];
        NqClassAddExtensionMethod(t.target_class, (char *)t.name, t.function);
        // The extension method has already been added at this point, so a negative label or a
        // missing base class costs only the tool, not the method.
        if (t.label < 0 || !base) continue;
        // Only a function added to the layer class is directed at the current layer. For other
        // target classes the tag becomes NqTAG_IGNORE, which makes the tag list skip that pair.
        const bool on_layer = t.target_class == NqCLID_LAYER;
        NqSendMsg3(base, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(c.object_class),
                   (void *)NqClassRegText(&bar->reg, t.label), NqPTGA_ExtensionMethod, t.name,
                   on_layer ? NqPTGA_ExtensionTarget : NqTAG_IGNORE, NqIntToWord(NqPTGT_CURRENTLAYER),
                   NqPTGA_QueryObject, own, NqPTGA_QueryMethod, NqIntToWord(t.querymethod), NqPTGA_QueryId,
                   NqIntToWord(t.queryid), NqTAG_END);
    }
}

// Returns true when the message is fully answered and `answer` is set; on false `answer` is left
// untouched and the scheme carries on with the message.
bool answer_class(const BarClass &c, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    // Tested before the comparison of class and object, so the icons are released whichever object
    // the message came in with.
    if (method == NqRCM_FREECACHE) {
        c.menus->release_icons();
        *answer = NULL;
        return true;
    }
    // The remaining cases are for messages sent to the class as an object, which is how the
    // refresh and the installed tools ask their queries.
    if ((NqOBJ *)cl != obj) return false;
    switch (method) {
    case NqRCM_FREECLASS:
        c.menus->release_icons();
        if (c.freed) c.freed();
        return false; // the scheme frees the registration, the base drops the tools bound to the class
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: {
        if (c.class_attrs) {
            *answer = c.class_attrs(cl, obj, method, (NqTAG *)p3);
            return true;
        }
        // Every tag is the superclass's.
        void *result = NULL;
        // Tags are passed to the superclass one at a time, and the answer is the last tag it
        // accepted. If it accepts the first two of three tags, the answer points to the second;
        // with no tag list or no accepted tag it is NULL.
        NqTAG *state = (NqTAG *)p3, *t;
        while (p3 && (t = NqTagNext(&state)) != NULL)
            if (s3util::super_one(cl, obj, method, t->ident, t->value)) result = t;
        *answer = result;
        return true;
    }
    default: break;
    }
    // The arguments match the call made by the refresh: p1 is the number of selected objects, p2
    // the query id (NULL there, so 0) and p3 the node list. A query that says no still sets
    // `handled`; its 0 becomes a NULL answer, which the refresh reads as disabled.
    bool handled = false;
    const int result = c.query(method, NqWordToInt(p1), NqWordToInt(p2), (NqLIST *)p3, &handled);
    if (handled) *answer = NqIntToWord(result);
    return handled;
}

// Feeds the sharpness of each selected edge, face side or vertex to `take` until two values
// disagree or the selection ends. One common value becomes the active entry; a disagreement sets
// the conflict flag. With nothing selected the cycle is disabled at entry 0.
bool show_sharpness(NqOBJ *cycle, NqOBJ *selectlist, char **edge_labels, char **vertex_labels, bool unset_is_conflict)
{
    bool first = true, disabled = true, conflict = false;
    NqINT value = 0;
    char **labels = edge_labels;
    NqLIST *nodes = NULL;
    if (selectlist) {
        // The refresh has already released its own lock when it calls this, so the list is locked
        // again here. The nodes are used until the release at the end, which no path may skip.
        NqSendMsgA3(selectlist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        NqGetAttrs(selectlist, NqSLIA_List, &nodes, NqTAG_END);
    }
    // A value the cycle has no entry for is shown as a conflict, never as an entry past the end.
    auto entries_of = [](char **l) {
        // A missing label array counts as zero entries, and `take` then applies no upper limit.
        NqINT n = 0;
        while (l && l[n]) n++;
        return n;
    };
    const NqINT edge_entries = entries_of(edge_labels), vertex_entries = entries_of(vertex_labels);
    // One value of the selection; false ends the scan of the whole selection.
    auto take = [&](NqINT t, bool points) {
        disabled = false;
        const NqINT entries = points ? vertex_entries : edge_entries;
        // Selected values 1, 1, 2 end in conflict with 1 still active. With four edge labels a
        // sharpness of 4 is a conflict, and with three vertex labels so is 3; if such a value
        // comes first, the active entry falls back to 0.
        if ((!first && t != value) || t < 0 || (entries > 0 && t >= entries)) {
            conflict = true;
            value = first ? 0 : value;
            return false;
        }
        value = t;
        first = false;
        return true;
    };
    // The sharpness of a side is read from its face's record (the value the surface answers for
    // that edge: none kept is rounded), in one pass over the faces.
    auto side = [](const NqSUBDIVFACE &f, NqINT c) { return f.sharpness ? (NqINT)f.sharpness[c] : 0; };
    bool scanning = true;
    // The list ends in a sentinel node without a successor, so the test of n->next stops before
    // that node is read as a selected object.
    for (NqNODE *n = nodes ? nodes->head : NULL; scanning && n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        s3sds::Surface own;
        const s3sds::Surface &read = s3sds::surface_of(o, &own);
        const NqINT resolution = read.resolution, edges = read.edge_count, faces = read.faces, points = read.points;
        const NqUBYTE *selected_edges = read.sel_edges, *selected_faces = read.sel_faces,
                      *selected_vertices = read.sel_vertices;
        const NqSUBDIVFACE *face = read.face;
        if (resolution == 1) {
            NqINT corner = 0; // the edge number of the face's first side
            // Edges are numbered face by face, side by side. If the first face has 4 vertices and
            // the second 3, the second face's sides are edges 4, 5 and 6. The corner advances by
            // the current face's count before f does, and the test against `edges` keeps the index
            // inside the selection array.
            for (NqINT f = 0; scanning && selected_edges && face && f < faces; corner += face[f].vcount, f++)
                for (NqINT c = 0; scanning && c < face[f].vcount && corner + c < edges; c++)
                    if (selected_edges[corner + c]) scanning = take(side(face[f], c), false);
        } else if (resolution == 2) {
            // A selected face contributes all its sides, so a single face with unequal sides is
            // already a conflict.
            for (NqINT f = 0; scanning && face && f < faces; f++)
                for (NqINT c = 0; scanning && selected_faces && selected_faces[f] && c < face[f].vcount; c++)
                    scanning = take(side(face[f], c), false);
        } else {
            // Every resolution other than 1 and 2 is handled as vertices. The labels switch before
            // any vertex is looked at, so they change even if no vertex is selected.
            labels = vertex_labels;
            for (NqINT i = 0; scanning && selected_vertices && i < points; i++) {
                if (!selected_vertices[i]) continue;
                NqINT t = 0;
                disabled = false;
                // A zero return means no value was given. The cycle then shows entry 0 without
                // raising a conflict, and the scan stops, which also ends the walk over further
                // objects.
                if (!NqSendMsgA3(o, NqSUBDIVM_GETVERTEXSHARPNESS, NqIntToWord(i), NULL, &t)) {
                    value = 0; // remembered: the scan ends on it
                    first = false;
                    scanning = false;
                } else {
                    scanning = take(t, true);
                }
            }
        }
    }
    // `first` is still true only if no value was accepted, for example with an empty selection.
    if (first && unset_is_conflict) conflict = true;
    // Labels and active entry are set in one call so that the entry is applied together with the
    // list it belongs to. Without a cycle gadget the conflict flag is still worked out and
    // returned.
    if (cycle)
        NqSetAttrs(cycle, NqMXILTGA_Labels, (void *)labels, NqGA_Conflict, NqIntToWord(conflict), NqMXGA_Active,
                   NqIntToWord(value), NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
    if (selectlist) NqSendMsgA3(selectlist, NqSLIM_RELEASE, NULL, NULL, NULL);
    return conflict;
}

} // namespace s3sdsbar
