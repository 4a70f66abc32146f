// The refresh of the subdivision-surface tool bar: after a change of the selected objects it
// enables or disables every button and pop-up menu item through the enabling queries, picks the
// operation and the tip of each multi-operation button, and shows the selection resolution and the
// rounding of the selection in the bar's two cycles.
#include "s3sdsbar.h"
#include "s3sdsquery.h"
#include "s3subdivdata.h"

namespace {

using Group = s3sdsbar::Group<NqSUBDIVTOOLDATA>;
using Single = s3sdsbar::Single<NqSUBDIVTOOLDATA>;

// Pointers to members instead of gadgets let one constant table serve whichever record the refresh
// is given. Queries and tips pair by position: in the first row NqSUBDIVTGCM_QUERYDELETE goes with
// S3SDIVSTR_DELETESELECTED_TIP and the orphan-vertices query with the orphan-vertices tip, so
// reordering one list means reordering the other. The four rows without a tip for the operations
// together (delete, flip, merge, UV set) also end in 0; the others end in 1, or in 2 for the
// three-way add row. A new row whose button needs point-edit mode must also be entered in
// edit_only, where only subdivide and uvset are absent.
const Group groups[] = {
    {&NqSUBDIVTOOLDATA::gad_delete,
     &s3subdiv::delete_choice,
     {NqSUBDIVTGCM_QUERYDELETE, NqSUBDIVTGCM_QUERYDELETEORPHANVERTICES},
     {S3SDIVSTR_DELETESELECTED_TIP, S3SDIVSTR_DELETEORPHANVERTICES_TIP},
     0,
     0},
    {&NqSUBDIVTOOLDATA::gad_flipface,
     &s3subdiv::flip_choice,
     {NqSUBDIVTGCM_QUERYFLIPFACE, NqSUBDIVTGCM_QUERYFLIPREGIONS},
     {S3SDIVSTR_FLIPFACE_TIP, S3SDIVSTR_FLIPREGIONS_TIP},
     0,
     0},
    {&NqSUBDIVTOOLDATA::gad_extrude,
     &s3subdiv::extrude_choice,
     {NqSUBDIVTGCM_QUERYEXTRUDEFACE, NqSUBDIVTGCM_QUERYEXTRUDEVERTEX},
     {S3SDIVSTR_EXTRUDEFACE_TIP, S3SDIVSTR_EXTRUDEVERTEX_TIP},
     S3SDIVSTR_EXTRUDEBOTH_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_bevel,
     &s3subdiv::bevel_choice,
     {NqSUBDIVTGCM_QUERYBEVELEDGE, NqSUBDIVTGCM_QUERYBEVELVERTEX},
     {S3SDIVSTR_BEVELEDGE_TIP, S3SDIVSTR_BEVELVERTEX_TIP},
     S3SDIVSTR_BEVELBOTH_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_merge,
     &s3subdiv::merge_choice,
     {NqSUBDIVTGCM_QUERYMERGEFACES, NqSUBDIVTGCM_QUERYMERGEEDGES, NqSUBDIVTGCM_QUERYMERGEVERTICES},
     {S3SDIVSTR_MERGEFACES_TIP, S3SDIVSTR_MERGEEDGES_TIP, S3SDIVSTR_MERGEVERTICES_TIP},
     0,
     0},
    {&NqSUBDIVTOOLDATA::gad_add,
     &s3subdiv::add_choice,
     {NqSUBDIVTGCM_QUERYADDFACE, NqSUBDIVTGCM_QUERYCONNECTEDGES, NqSUBDIVTGCM_QUERYADDEDGE},
     {S3SDIVSTR_ADDFACE_TIP, S3SDIVSTR_CONNECTEDGES_TIP, S3SDIVSTR_ADDEDGE_TIP},
     S3SDIVSTR_ADDBOTH_TIP,
     2},
    {&NqSUBDIVTOOLDATA::gad_hide_show,
     &s3subdiv::hideshow_choice,
     {NqSUBDIVTGCM_QUERYHIDESELECTEDFACES, NqSUBDIVTGCM_QUERYSHOWALLFACES},
     {S3SDIVSTR_HIDESELECTEDFACES_TIP, S3SDIVSTR_SHOWALLFACES_TIP},
     S3SDIVSTR_HIDEORSHOW_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_subdivide,
     &s3subdiv::subdivide_choice,
     {NqSUBDIVTGCM_QUERYSUBDIVIDE, NqSUBDIVTGCM_QUERYSUBDIVIDELOCALLY},
     {S3SDIVSTR_SUBDIVIDE_TIP, S3SDIVSTR_SUBDIVIDELOCALLY_TIP},
     S3SDIVSTR_SUBDIVIDEBOTH_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_smoothen_flatten,
     &s3subdiv::smoothenflatten_choice,
     {NqSUBDIVTGCM_QUERYSMOOTHENVERTEXNORMALS, NqSUBDIVTGCM_QUERYFLATTENVERTEXNORMALS},
     {S3SDIVSTR_SMOOTHENVERTEXNORMALS_TIP, S3SDIVSTR_FLATTENVERTEXNORMALS_TIP},
     S3SDIVSTR_SMOOTHENORFLATTEN_TIP,
     1},
    {&NqSUBDIVTOOLDATA::gad_uvset,
     &s3subdiv::uvset_choice,
     {NqSUBDIVTGCM_QUERYUVSETSELECTED, NqSUBDIVTGCM_QUERYCUBICUVSETS},
     {S3SDIVSTR_UVSETSELECTED_TIP, S3SDIVSTR_CUBICUVSETS_TIP},
     0,
     0},
};
// Taken from the array itself, so the ten rows above give 10 and an added row is counted without
// another edit. The division works only where the array type is visible, not on a pointer to the
// rows.
constexpr int GROUPS = (int)(sizeof groups / sizeof groups[0]);

// Buttons with one query, asked only when something is selected.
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

// The values are matched to the members of RefreshScheme by position, so their order must follow
// its declaration, with each table directly before its own length (5, 18 and 16 for the three
// after the groups). s3subdiv::text is handed over as a function and looks up a string when
// called, while the two label functions run once, when this constant is initialised; whatever they
// rely on must be ready by then.
const s3sdsbar::RefreshScheme<NqSUBDIVTOOLDATA> refresh_scheme = {
    groups,
    GROUPS,
    selected_singles,
    (int)(sizeof selected_singles / sizeof selected_singles[0]),
    any_singles,
    (int)(sizeof any_singles / sizeof any_singles[0]),
    edit_only,
    (int)(sizeof edit_only / sizeof edit_only[0]),
    s3subdiv::text,
    s3subdiv::edge_sharpness_labels(),
    s3subdiv::vertex_sharpness_labels(),
    false,
};

} // namespace

// Holds no state of its own: what is particular to this bar sits in refresh_scheme, and the steps
// are shared code working from that table. A change to which button asks which query therefore
// belongs in the tables, not here.
void s3sds::refresh(NqOBJ *gadget, void *rec, NqOBJ *selectlist)
{
    // The cast is unchecked. The scheme's member pointers are applied to this record, so `rec`
    // must really point to an NqSUBDIVTOOLDATA.
    s3sdsbar::refresh(refresh_scheme, gadget, (NqSUBDIVTOOLDATA *)rec, selectlist);
}

// Returns a reference to one list that lasts until the program ends, so callers may keep it
// without copying.
const std::vector<NqINT> &s3sds::watched()
{
    // Built on the first call and reused afterwards. Attribute tags and method ids share one list
    // because a change arrives as a single NqINT. An edit method that alters what the queries read
    // but is missing from the result leaves the buttons showing their old state until some other
    // refresh. The entries pass through watched_tags, so the returned vector, not this list,
    // decides what is watched.
    static const std::vector<NqINT> tags = s3sdsbar::watched_tags(
        {NqSUBDIVA_PhongShade, NqSUBDIVM_SUBDIVIDE, NqSUBDIVM_SUBDIVIDELOCALLY, NqSUBDIVM_DUPLICATEANDCONNECT,
         NqSUBDIVM_FACESTOTRIANGLES, NqSUBDIVM_SELECTEDFACESTOQUADS, NqSUBDIVM_MAKETUNNEL,
         NqSUBDIVM_SMOOTHENVERTEXNORMALS, NqSUBDIVM_FLATTENVERTEXNORMALS, NqSUBDIVM_TRIANGLESTOQUADS, NqSUBDIVM_INVERT,
         NqSUBDIVM_DUPLICATEANDMIRROR, NqSUBDIVM_WELD, NqSUBDIVM_FLATTEN, NqSUBDIVM_AUTOCREASES, NqSUBDIVM_SYMMETRY});
    return tags;
}

// Tests against the same vector that watched() hands out, so the two cannot disagree and a new tag
// needs adding in one place only.
bool s3sds::needs_update(NqINT changed) { return s3sdsbar::one_of(changed, watched()); }
