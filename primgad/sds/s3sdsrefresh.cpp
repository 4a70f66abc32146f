// The refresh of the subdivision-surface tool bar: after a change of the selected objects it
// enables or disables every button and pop-up menu item through the enabling queries, picks the
// operation and the tip of each multi-operation button, and shows the selection resolution and the
// rounding of the selection in the bar's two cycles.
#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqsubdiv.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqmx.h"
#include "oops/nqtypes.h"
#include "s3sdsquery.h"
#include "s3subdivdata.h"

namespace {

using s3subdiv::text;

// A multi-operation button: its operations in its menu's order, each with its query and its menu
// item (the gadget method the item sends), and what the button runs and shows when the group is
// enabled. The first allowed operation picks the action and the tip; the "both" tip replaces the
// tip when an operation before `both_before` is picked and the group's last operation is allowed
// too (0: no such tip).
struct Group {
    NqOBJ *NqSUBDIVTOOLDATA::*button;
    int NqSUBDIVTOOLDATA::*action;
    int count;
    int query[3];
    int item[3];
    int action_of[3];
    int tip_of[3];
    int both_tip;
    int both_before;
};

const Group groups[] = {
    {&NqSUBDIVTOOLDATA::gad_delete,
     &NqSUBDIVTOOLDATA::delete_action,
     2,
     {NqSUBDIVTGCM_QUERYDELETE, NqSUBDIVTGCM_QUERYDELETEORPHANVERTICES},
     {NqSUBDIVTGM_DELETESELECTED, NqSUBDIVTGM_DELETEORPHANVERTICES},
     {NqDELETEACTION_DELETESELECTED, NqDELETEACTION_DELETEORPHANVERTICES},
     {S3SDIVSTR_DELETESELECTED_TIP, S3SDIVSTR_DELETEORPHANVERTICES_TIP},
     0,
     0},
    {&NqSUBDIVTOOLDATA::gad_flipface,
     &NqSUBDIVTOOLDATA::flip_action,
     2,
     {NqSUBDIVTGCM_QUERYFLIPFACE, NqSUBDIVTGCM_QUERYFLIPREGIONS},
     {NqSUBDIVTGM_FLIPFACE, NqSUBDIVTGM_FLIPREGIONS},
     {NqFLIPACTION_SEPARATELY, NqFLIPACTION_REGIONS},
     {S3SDIVSTR_FLIPFACE_TIP, S3SDIVSTR_FLIPREGIONS_TIP},
     0,
     0},
    {&NqSUBDIVTOOLDATA::gad_extrude,
     &NqSUBDIVTOOLDATA::extrude_face,
     2,
     {NqSUBDIVTGCM_QUERYEXTRUDEFACE, NqSUBDIVTGCM_QUERYEXTRUDEVERTEX},
     {NqSUBDIVTGM_EXTRUDEFACE, NqSUBDIVTGM_EXTRUDEVERTEX},
     {1, 0},
     {S3SDIVSTR_EXTRUDEFACE_TIP, S3SDIVSTR_EXTRUDEVERTEX_TIP},
     S3SDIVSTR_EXTRUDEBOTH_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_bevel,
     &NqSUBDIVTOOLDATA::bevel_edge,
     2,
     {NqSUBDIVTGCM_QUERYBEVELEDGE, NqSUBDIVTGCM_QUERYBEVELVERTEX},
     {NqSUBDIVTGM_BEVELEDGE, NqSUBDIVTGM_BEVELVERTEX},
     {1, 0},
     {S3SDIVSTR_BEVELEDGE_TIP, S3SDIVSTR_BEVELVERTEX_TIP},
     S3SDIVSTR_BEVELBOTH_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_merge,
     &NqSUBDIVTOOLDATA::merge_action,
     3,
     {NqSUBDIVTGCM_QUERYMERGEFACES, NqSUBDIVTGCM_QUERYMERGEEDGES, NqSUBDIVTGCM_QUERYMERGEVERTICES},
     {NqSUBDIVTGM_MERGEFACES, NqSUBDIVTGM_MERGEEDGES, NqSUBDIVTGM_MERGEVERTICES},
     {NqMERGEACTION_FACES, NqMERGEACTION_EDGES, NqMERGEACTION_VERTICES},
     {S3SDIVSTR_MERGEFACES_TIP, S3SDIVSTR_MERGEEDGES_TIP, S3SDIVSTR_MERGEVERTICES_TIP},
     0,
     0},
    {&NqSUBDIVTOOLDATA::gad_add,
     &NqSUBDIVTOOLDATA::add_action,
     3,
     {NqSUBDIVTGCM_QUERYADDFACE, NqSUBDIVTGCM_QUERYCONNECTEDGES, NqSUBDIVTGCM_QUERYADDEDGE},
     {NqSUBDIVTGM_ADDFACE, NqSUBDIVTGM_CONNECTEDGES, NqSUBDIVTGM_ADDEDGE},
     {NqADDACTION_FACE, NqADDACTION_CONNECTEDGES, NqADDACTION_EDGE},
     {S3SDIVSTR_ADDFACE_TIP, S3SDIVSTR_CONNECTEDGES_TIP, S3SDIVSTR_ADDEDGE_TIP},
     S3SDIVSTR_ADDBOTH_TIP,
     2},
    {&NqSUBDIVTOOLDATA::gad_hide_show,
     &NqSUBDIVTOOLDATA::hideshow_action,
     2,
     {NqSUBDIVTGCM_QUERYHIDESELECTEDFACES, NqSUBDIVTGCM_QUERYSHOWALLFACES},
     {NqSUBDIVTGM_HIDESELECTEDFACES, NqSUBDIVTGM_SHOWALLFACES},
     {NqHIDESHOWACTION_HIDESELECTEDFACES, NqHIDESHOWACTION_SHOWALLFACES},
     {S3SDIVSTR_HIDESELECTEDFACES_TIP, S3SDIVSTR_SHOWALLFACES_TIP},
     S3SDIVSTR_HIDEORSHOW_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_subdivide,
     &NqSUBDIVTOOLDATA::subdivide_action,
     2,
     {NqSUBDIVTGCM_QUERYSUBDIVIDE, NqSUBDIVTGCM_QUERYSUBDIVIDELOCALLY},
     {NqSUBDIVTGM_SUBDIVIDEWHOLEOBJECT, NqSUBDIVTGM_SUBDIVIDELOCALLY},
     {NqSUBDIVIDEACTION_WHOLE, NqSUBDIVIDEACTION_LOCALLY},
     {S3SDIVSTR_SUBDIVIDE_TIP, S3SDIVSTR_SUBDIVIDELOCALLY_TIP},
     S3SDIVSTR_SUBDIVIDEBOTH_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_smoothen_flatten,
     &NqSUBDIVTOOLDATA::smoothenflatten_action,
     2,
     {NqSUBDIVTGCM_QUERYSMOOTHENVERTEXNORMALS, NqSUBDIVTGCM_QUERYFLATTENVERTEXNORMALS},
     {NqSUBDIVTGM_SMOOTHENVERTEXNORMALS, NqSUBDIVTGM_FLATTENVERTEXNORMALS},
     {NqSMOOTHENFLATTENACTION_SMOOTHEN, NqSMOOTHENFLATTENACTION_FLATTEN},
     {S3SDIVSTR_SMOOTHENVERTEXNORMALS_TIP, S3SDIVSTR_FLATTENVERTEXNORMALS_TIP},
     S3SDIVSTR_SMOOTHENORFLATTEN_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_uvset,
     &NqSUBDIVTOOLDATA::uvset_action,
     2,
     {NqSUBDIVTGCM_QUERYUVSETSELECTED, NqSUBDIVTGCM_QUERYCUBICUVSETS},
     {NqSUBDIVTGM_UVSETSELECTED, NqSUBDIVTGM_CUBICUVSETS},
     {NqUVSETACTION_SELECTED, NqUVSETACTION_CUBIC},
     {S3SDIVSTR_UVSETSELECTED_TIP, S3SDIVSTR_CUBICUVSETS_TIP},
     0,
     0},
};
constexpr int GROUPS = (int)(sizeof groups / sizeof groups[0]);

// A button with one query, asked only when something is selected.
struct Single {
    NqOBJ *NqSUBDIVTOOLDATA::*button;
    int query;
};

const Single selected_singles[] = {
    {&NqSUBDIVTOOLDATA::gad_destroyface, NqSUBDIVTGCM_QUERYDESTROYFACE},
    {&NqSUBDIVTOOLDATA::gad_subdivideface, NqSUBDIVTGCM_QUERYSUBDIVIDEFACE},
    {&NqSUBDIVTOOLDATA::gad_splitedge, NqSUBDIVTGCM_QUERYSPLITEDGE},
    {&NqSUBDIVTOOLDATA::gad_separatefaces, NqSUBDIVTGCM_QUERYSEPARATEFACES},
    {&NqSUBDIVTOOLDATA::gad_duplicate, NqSUBDIVTGCM_QUERYDUPLICATE},
};

// Buttons with one query, asked whatever the selection; the rounding cycle (no button) is the
// sharpness query.
const Single any_singles[] = {
    {&NqSUBDIVTOOLDATA::gad_mergeobjects, NqSUBDIVTGCM_QUERYMERGEOBJECTS},
    {&NqSUBDIVTOOLDATA::gad_divideface, NqSUBDIVTGCM_QUERYDIVIDEFACE},
    {&NqSUBDIVTOOLDATA::gad_tunnel, NqSUBDIVTGCM_QUERYMAKETUNNEL},
    {&NqSUBDIVTOOLDATA::gad_facetool, NqSUBDIVTGCM_QUERYFACETOOL},
    {&NqSUBDIVTOOLDATA::gad_trianglestoquads, NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS},
    {&NqSUBDIVTOOLDATA::gad_invert, NqSUBDIVTGCM_QUERYINVERT},
    {&NqSUBDIVTOOLDATA::gad_sharpness, NqSUBDIVTGCM_QUERYSHARPNESS},
    {&NqSUBDIVTOOLDATA::gad_joinfaces, NqSUBDIVTGCM_QUERYJOINFACES},
    {&NqSUBDIVTOOLDATA::gad_fillholes, NqSUBDIVTGCM_QUERYFILLHOLES},
    {&NqSUBDIVTOOLDATA::gad_uvfromview, NqSUBDIVTGCM_QUERYUVFROMVIEW},
    {&NqSUBDIVTOOLDATA::gad_unwrapuv, NqSUBDIVTGCM_QUERYUNWRAPUV},
    {&NqSUBDIVTOOLDATA::gad_defaultuv, NqSUBDIVTGCM_QUERYDEFAULTUV},
    {&NqSUBDIVTOOLDATA::gad_duplicateandmirror, NqSUBDIVTGCM_QUERYDUPLICATEANDMIRROR},
    {&NqSUBDIVTOOLDATA::gad_weld, NqSUBDIVTGCM_QUERYWELD},
    {&NqSUBDIVTOOLDATA::gad_unwrapgeometry, NqSUBDIVTGCM_QUERYUNWRAPGEOMETRY},
    {&NqSUBDIVTOOLDATA::gad_flatten, NqSUBDIVTGCM_QUERYFLATTEN},
    {&NqSUBDIVTOOLDATA::gad_symmetry, NqSUBDIVTGCM_QUERYSYMMETRY},
    {&NqSUBDIVTOOLDATA::gad_crease, NqSUBDIVTGCM_QUERYCREASE},
};

// The widgets that work only in point-edit mode; every other button follows its query alone.
NqOBJ *NqSUBDIVTOOLDATA::*const edit_only[] = {
    &NqSUBDIVTOOLDATA::gad_add,           &NqSUBDIVTOOLDATA::gad_destroyface, &NqSUBDIVTOOLDATA::gad_subdivideface,
    &NqSUBDIVTOOLDATA::gad_extrude,       &NqSUBDIVTOOLDATA::gad_splitedge,   &NqSUBDIVTOOLDATA::gad_merge,
    &NqSUBDIVTOOLDATA::gad_separatefaces, &NqSUBDIVTOOLDATA::gad_delete,      &NqSUBDIVTOOLDATA::gad_hide_show,
    &NqSUBDIVTOOLDATA::gad_duplicate,     &NqSUBDIVTOOLDATA::gad_bevel,       &NqSUBDIVTOOLDATA::gad_flipface,
    &NqSUBDIVTOOLDATA::gad_tunnel,        &NqSUBDIVTOOLDATA::gad_facetool,    &NqSUBDIVTOOLDATA::gad_smoothen_flatten,
    &NqSUBDIVTOOLDATA::gad_sharpness,
};

bool is_edit_only(NqOBJ *NqSUBDIVTOOLDATA::*button)
{
    for (auto b : edit_only)
        if (b == button) return true;
    return false;
}

// What one refresh finds: per widget, whether its operation (group) is disabled.
struct Findings {
    std::vector<std::pair<NqOBJ * NqSUBDIVTOOLDATA::*, bool>> disabled;
    void note(NqOBJ *NqSUBDIVTOOLDATA::*button, bool off) { disabled.push_back({button, off}); }
};

NqOBJ *selection_of(NqSUBDIVTOOLDATA *d)
{
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    return list;
}

// Picks the action and the tip of an enabled group and ghosts its menu's items.
void show_group(NqSUBDIVTOOLDATA *d, const Group &g, const bool allowed[3])
{
    NqOBJ *button = d->*g.button;
    if (!button) return;
    NqOBJ *menu = NULL;
    NqGetAttrs(button, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
    for (int i = 0; menu && i < g.count; i++)
        NqSendMsgA3(menu, NqMENUM_GHOSTBYID, NqIntToWord(g.item[i]), NULL, NqIntToWord(!allowed[i]));
    int picked = g.count - 1;
    for (int i = 0; i < g.count; i++)
        if (allowed[i]) {
            picked = i;
            break;
        }
    int tip = g.tip_of[picked];
    if (g.both_tip && picked < g.both_before && allowed[g.count - 1]) tip = g.both_tip;
    d->*g.action = g.action_of[picked];
    NqSetAttrs(button, NqGA_ToolTip, (void *)text(tip), NqTAG_END);
}

} // namespace

bool s3sds::set_sharpness_gad(NqCLASS *cl, NqOBJ *gadget, NqOBJ *selectlist)
{
    NqSUBDIVTOOLDATA *d = s3subdiv::data_of(cl, gadget);
    // The cycle keeps the label array it is given: one array per kind, refilled from the
    // catalogue on every refresh.
    static const char *edge_labels[5], *vertex_labels[4];
    for (int i = 0; i < 4; i++) edge_labels[i] = text(S3SDIVSTR_ROUNDED + i);
    for (int i = 0; i < 3; i++) vertex_labels[i] = text(S3SDIVSTR_ROUNDED + i);

    bool first = true, disabled = true, conflict = false;
    NqINT value = 0;
    const char **labels = edge_labels;
    NqLIST *nodes = NULL;
    if (selectlist) {
        NqSendMsgA3(selectlist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        NqGetAttrs(selectlist, NqSLIA_List, &nodes, NqTAG_END);
    }
    // One answer of the object; false ends the scan of the whole selection.
    auto take = [&](NqOBJ *o, int method, NqINT index, bool points) {
        disabled = false;
        NqINT t = 0;
        if (!NqSendMsgA3(o, method, NqIntToWord(index), NULL, &t)) {
            if (points)
                value = 0;
            else
                conflict = true;
            return false;
        }
        if (!first && t != value) {
            conflict = true;
            return false;
        }
        value = t;
        first = false;
        return true;
    };
    bool scanning = true;
    for (NqNODE *n = nodes ? nodes->head : NULL; scanning && n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        NqINT resolution = 0, edges = 0, faces = 0, points = 0;
        const NqUBYTE *selected_edges = NULL, *selected_faces = NULL, *selected_vertices = NULL;
        const NqSUBDIVFACE *face = NULL;
        NqGetAttrs(o, NqSUBDIVA_SelectResolution, &resolution, NqSUBDIVA_SelectedEdges, &selected_edges,
                   NqSUBDIVA_EdgeCount, &edges, NqSUBDIVA_SelectedFaces, &selected_faces, NqSUBDIVA_FaceCount, &faces,
                   NqSUBDIVA_Faces, &face, NqSUBDIVA_SelectedVertices, &selected_vertices, NqSUBDIVA_PointCount,
                   &points, NqTAG_END);
        if (resolution == 1) {
            for (NqINT e = 0; scanning && selected_edges && e < edges; e++)
                if (selected_edges[e]) scanning = take(o, NqSUBDIVM_GETEDGESHARPNESS, e, false);
        } else if (resolution == 2) {
            NqINT corner = 0; // the edge slot of the face's first corner
            for (NqINT f = 0; scanning && face && f < faces; corner += face[f].vcount, f++)
                for (NqINT c = 0; scanning && selected_faces && selected_faces[f] && c < face[f].vcount; c++)
                    scanning = take(o, NqSUBDIVM_GETEDGESHARPNESS, corner + c, false);
        } else {
            labels = vertex_labels;
            for (NqINT i = 0; scanning && selected_vertices && i < points; i++)
                if (selected_vertices[i]) scanning = take(o, NqSUBDIVM_GETVERTEXSHARPNESS, i, true);
        }
    }
    if (d->gad_sharpness)
        NqSetAttrs(d->gad_sharpness, NqMXILTGA_Labels, (void *)labels, NqGA_Conflict, NqIntToWord(conflict),
                   NqMXGA_Active, NqIntToWord(value), NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
    if (selectlist) NqSendMsgA3(selectlist, NqSLIM_RELEASE, NULL, NULL, NULL);
    return conflict;
}

NqOBJ *s3sds::refresh(NqCLASS *cl, NqOBJ *gadget)
{
    NqSUBDIVTOOLDATA *d = s3subdiv::data_of(cl, gadget);
    NqOBJ *selectlist = selection_of(d);
    if (!selectlist) return gadget;

    // The queries go to the bar's own class, so that a subclass may answer them.
    NqOBJ *own_class = (NqOBJ *)((NqOBJECT *)gadget)->nqclass;
    NqSendMsgA3(selectlist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(selectlist, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    auto allows = [&](int query) { return NqSendMsgA3(own_class, query, NqIntToWord(count), NULL, nodes) != NULL; };

    Findings found;
    bool editing = false, conflict = false;
    NqINT resolution = 0;
    bool group_allowed[GROUPS][3] = {};
    bool group_enabled[GROUPS] = {};
    const bool something = count > 0 && nodes;
    if (something) {
        bool first = true;
        for (NqNODE *n = nodes->head; n && n->next; n = n->next) {
            NqOBJ *o = ((NqSELECTED *)n)->object;
            if (!o) continue;
            if (!editing) editing = NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL) != NULL;
            NqINT r = -1;
            NqGetAttrs(o, NqSUBDIVA_SelectResolution, &r, NqTAG_END);
            if (r < 0) continue; // not reported: adds nothing
            if (first)
                resolution = r;
            else if (r != resolution)
                conflict = true;
            first = false;
        }
        for (int g = 0; g < GROUPS; g++) {
            for (int i = 0; i < groups[g].count; i++) group_allowed[g][i] = allows(groups[g].query[i]);
            for (int i = 0; i < groups[g].count; i++) group_enabled[g] = group_enabled[g] || group_allowed[g][i];
        }
    }
    // Operations whose queries are not asked stay disabled.
    for (const Single &s : selected_singles) found.note(s.button, !something || !allows(s.query));
    for (const Single &s : any_singles) found.note(s.button, !allows(s.query));
    NqSendMsgA3(selectlist, NqSLIM_RELEASE, NULL, NULL, NULL);

    set_sharpness_gad(cl, gadget, selectlist);

    // A disabled group keeps its action, tip and menu as they were.
    for (int g = 0; g < GROUPS; g++) {
        if (group_enabled[g]) show_group(d, groups[g], group_allowed[g]);
        found.note(groups[g].button, !group_enabled[g]);
    }
    for (const auto &w : found.disabled) {
        NqOBJ *widget = d->*w.first;
        const bool off = w.second || (is_edit_only(w.first) && !editing);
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

bool s3sds::needs_update(NqINT changed)
{
    static const NqINT changes[] = {
        NqSUBDIVA_SelectResolution,
        NqSUBDIVA_PhongShade,
        NqSUBDIVA_Type,
        NqSUBDIVM_ADDFACE,
        NqSUBDIVM_DESTROYFACE,
        NqSUBDIVM_MERGEVERTICES,
        NqSUBDIVM_SUBDIVIDE,
        NqSUBDIVM_SUBDIVIDELOCALLY,
        NqSUBDIVM_SPLITEDGE,
        NqSUBDIVM_DIVIDEFACE,
        NqSUBDIVM_MERGEFACES,
        NqSUBDIVM_MERGEEDGES,
        NqSUBDIVM_SEPARATEFACES,
        NqSUBDIVM_MELT,
        NqSUBDIVM_HIDESELECTEDFACES,
        NqSUBDIVM_SHOWALLFACES,
        NqSUBDIVM_CONNECTEDGES,
        NqSUBDIVM_DUPLICATEANDCONNECT,
        NqSUBDIVM_FLIPSELECTEDFACES,
        NqSUBDIVM_FACESTOTRIANGLES,
        NqSUBDIVM_SELECTEDFACESTOQUADS,
        NqSUBDIVM_MAKETUNNEL,
        NqSUBDIVM_SELECTINVALIDFACES,
        NqSUBDIVM_SMOOTHENVERTEXNORMALS,
        NqSUBDIVM_FLATTENVERTEXNORMALS,
        NqSUBDIVM_TRIANGLESTOQUADS,
        NqSUBDIVM_INVERT,
        NqSUBDIVM_SETSELECTEDEDGESHARPNESS,
        NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS,
        NqSUBDIVM_JOINFACES,
        NqSUBDIVM_FILLHOLES,
        NqSUBDIVM_DEFAULTUV,
        NqSUBDIVM_UNWRAPGEOMETRY,
        NqSUBDIVM_DUPLICATEANDMIRROR,
        NqSUBDIVM_WELD,
        NqSUBDIVM_FLATTEN,
        NqSUBDIVM_AUTOCREASES,
        NqSUBDIVM_SYMMETRY,
    };
    for (NqINT c : changes)
        if (c == changed) return true;
    return false;
}
