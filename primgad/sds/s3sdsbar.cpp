// The parts of the shared tool-bar scheme of libnqsdsgad that do not depend on a bar's instance
// record: the menus and their shared icons and the rounding cycle.
#include "s3sdsbar.h"

#include <stddef.h>
#include <stdint.h>

#include "nqsystem/nqicon.h"
#include "s3sdsquery.h"

namespace s3sdsbar {

namespace {

const IconData cycle_icons[] = {
    {"nqsdsgad/ssvertex", {S3_FRAME_ICON("#.....######...######..#")}},
    {"nqsdsgad/ssedge", {S3_FRAME_ICON("#..#########...######..#")}},
    {"nqsdsgad/ssface", {S3_FRAME_ICON("#...........#########..#")}},
    {"nqsdsgad/ssobject", {S3_FRAME_ICON("#..###......#########..#")}},
    {"nqsdsgad/shrpnround", {S3_FRAME_ICON("#.....###...#########..#")}},
    {"nqsdsgad/shrpnsemi", {S3_FRAME_ICON("#..######...#########..#")}},
    {"nqsdsgad/shrpnsharp", {S3_FRAME_ICON("#........############..#")}},
    {"nqsdsgad/shrpnfree", {S3_FRAME_ICON("#..###...############..#")}},
};

} // namespace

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

void *resolution_icons[5] = {(void *)&cycle_icons[0], (void *)&cycle_icons[1], (void *)&cycle_icons[2],
                             (void *)&cycle_icons[3], NULL};
void *sharpness_icons[5] = {(void *)&cycle_icons[4], (void *)&cycle_icons[5], (void *)&cycle_icons[6],
                            (void *)&cycle_icons[7], NULL};

std::vector<s3bar::Row> surface_items(const ItemIds (&ids)[SURFACE_ITEM_COUNT], std::initializer_list<s3bar::Row> more)
{
    static const char *const extmethods[SURFACE_ITEM_COUNT] = {"NqSubdivAddFace",
                                                               "NqSubdivConnectEdges",
                                                               "NqSubdivAddEdge",
                                                               "NqSubdivDelete",
                                                               "NqSubdivDeleteOrphanVertices",
                                                               "NqSubdivDestroyFaceAndVertices",
                                                               "NqSubdivDestroyFaceKeepVertices",
                                                               "NqSubdivMergeFaces",
                                                               "NqSubdivMergeEdges",
                                                               "NqSubdivMergeVertices",
                                                               "NqSubdivMergeObjectsAll",
                                                               "NqSubdivMergeObjectsSelected",
                                                               "NqSubdivHideSelectedFaces",
                                                               "NqSubdivShowAllFaces",
                                                               "NqSubdivFlipFace",
                                                               "NqSubdivFlipRegions"};
    std::vector<s3bar::Row> rows;
    for (int i = 0; i < SURFACE_ITEM_COUNT; i++)
        rows.push_back(s3bar::item(ids[i].method).on_prims(extmethods[i]).dragged_as(ids[i].macro_label));
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

bool surface_changed(NqINT changed)
{
    return one_of(changed, {NqSUBDIVA_SelectResolution,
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
                            NqSUBDIVM_DEFAULTUV});
}

void localise_labels(char **labels, NqLOCALE *texts, int first, int count)
{
    for (int i = 0; i < count; i++) labels[i] = (char *)(intptr_t)(first + i);
    labels[count] = NULL;
    NqLocaleStringArray(labels, texts, count);
}

Menu menu_of(std::initializer_list<MenuItem> items)
{
    Menu m = {};
    for (const MenuItem &it : items)
        if (m.count < 3) m.items[m.count++] = it;
    return m;
}

Menu surface_menu(const ItemIds (&ids)[SURFACE_ITEM_COUNT], std::initializer_list<SurfaceItem> which)
{
    static const int icons[SURFACE_ITEM_COUNT] = {MI_ADDFACE,
                                                  MI_CONNECTEDGES,
                                                  MI_ADDEDGE,
                                                  NO_ICON,
                                                  NO_ICON,
                                                  MI_DESTROYFACE,
                                                  MI_DESTROYFACEKEEPVERTICES,
                                                  MI_MERGEFACES,
                                                  MI_MERGEEDGES,
                                                  MI_MERGEVERTICES,
                                                  MI_MERGEOBJECTS,
                                                  MI_MERGEOBJECTSSELECTED,
                                                  MI_HIDESELECTEDFACES,
                                                  MI_SHOWALLFACES,
                                                  NO_ICON,
                                                  NO_ICON};
    Menu m = {};
    for (SurfaceItem i : which)
        if (m.count < 3) m.items[m.count++] = {ids[i].menu_text, ids[i].method, icons[i]};
    return m;
}

void MenuSet::localise(NqLOCALE *texts)
{
    for (int k = 0; k < menucount_; k++) {
        Menu *m = menus_[k];
        for (int i = 0; i < m->count; i++) {
            const MenuItem &it = m->items[i];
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
        NqLocaleStructArray(m->built, texts, m->count, (int)sizeof(NqNewMenu), (int)offsetof(NqNewMenu, text));
    }
}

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

void MenuSet::make_icons()
{
    if (made_) return;
    for (int i = 0; i < MENU_ICON_COUNT; i++) {
        if (!shown(i)) continue;
        NqOBJ *icon =
            (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, &menu_icon_table[i], NqICONA_Width, NqIntToWord(24),
                                    NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
        icons_[i] = icon;
        show_icon(i, icon);
    }
    made_ = true;
}

void MenuSet::release_icons()
{
    for (int i = 0; i < MENU_ICON_COUNT; i++) {
        show_icon(i, nullptr);
        NqOBJ *icon = icons_[i];
        icons_[i] = nullptr;
        if (icon) NqSendMsgA(icon, NqRM_UNREF, NULL);
    }
    made_ = false;
}

bool show_sharpness(NqOBJ *cycle, NqOBJ *selectlist, char **edge_labels, char **vertex_labels, bool unset_is_conflict)
{
    bool first = true, disabled = true, conflict = false;
    NqINT value = 0;
    char **labels = edge_labels;
    NqLIST *nodes = NULL;
    if (selectlist) {
        NqSendMsgA3(selectlist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        NqGetAttrs(selectlist, NqSLIA_List, &nodes, NqTAG_END);
    }
    // A value the cycle has no entry for is shown as a conflict, never as an entry past the end.
    auto entries_of = [](char **l) {
        NqINT n = 0;
        while (l && l[n]) n++;
        return n;
    };
    const NqINT edge_entries = entries_of(edge_labels), vertex_entries = entries_of(vertex_labels);
    // One value of the selection; false ends the scan of the whole selection.
    auto take = [&](NqINT t, bool points) {
        disabled = false;
        const NqINT entries = points ? vertex_entries : edge_entries;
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
            for (NqINT f = 0; scanning && selected_edges && face && f < faces; corner += face[f].vcount, f++)
                for (NqINT c = 0; scanning && c < face[f].vcount && corner + c < edges; c++)
                    if (selected_edges[corner + c]) scanning = take(side(face[f], c), false);
        } else if (resolution == 2) {
            for (NqINT f = 0; scanning && face && f < faces; f++)
                for (NqINT c = 0; scanning && selected_faces && selected_faces[f] && c < face[f].vcount; c++)
                    scanning = take(side(face[f], c), false);
        } else {
            labels = vertex_labels;
            for (NqINT i = 0; scanning && selected_vertices && i < points; i++) {
                if (!selected_vertices[i]) continue;
                NqINT t = 0;
                disabled = false;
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
    if (first && unset_is_conflict) conflict = true;
    if (cycle)
        NqSetAttrs(cycle, NqMXILTGA_Labels, (void *)labels, NqGA_Conflict, NqIntToWord(conflict), NqMXGA_Active,
                   NqIntToWord(value), NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
    if (selectlist) NqSendMsgA3(selectlist, NqSLIM_RELEASE, NULL, NULL, NULL);
    return conflict;
}

} // namespace s3sdsbar
