// The enabling queries of the subdivision-surface tool bar's operations: whether an operation may
// run on the current selection. A selected object is read in one pass over its faces and its
// selection flags, which gathers what every condition asks; inside a refresh's scope each object
// is read once for all the queries the refresh asks, so that a refresh costs one pass over the
// selected surfaces, not one pass per query.
#include "s3sdsquery.h"

#include <unordered_map>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqtypes.h"
#include "sdsgad/s3subdiv.h"

using s3sds::Surface;

namespace {

NqINT capped(NqINT n, NqINT cap) { return n < cap ? n : cap; }

// The count of the first `n` flags that are set, up to `cap`; a missing array has none.
NqINT count_set(const NqUBYTE *flags, NqINT n, NqINT cap)
{
    // The count stops at `cap`, so the result means "at least this many" once it reaches it: with
    // a cap of 3, ten set flags give 3. A null `flags` or an `n` of zero or less gives 0.
    NqINT found = 0;
    for (NqINT i = 0; flags && i < n && found < cap; i++)
        if (flags[i]) found++;
    return found;
}

// Asks the object for all its attributes in one call, then derives the counts and booleans the
// conditions test. The counts of selected vertices, edges, faces and triangles are capped, while
// `points`, `faces` and `edge_count` are full totals.
Surface read_surface(NqOBJ *o)
{
    Surface s;
    const NqUBYTE *hidden = NULL, *smooth = NULL;
    const NqVECTOR *uv = NULL;
    // Stays -1 when the object does not fill in the attribute, which is how `reported` tells that
    // case from resolution 0. An object that reports nothing is then treated as being at point
    // resolution.
    NqINT resolution = -1;
    NqGetAttrs(o, NqSUBDIVA_SelectResolution, &resolution, NqSUBDIVA_PointCount, &s.points, NqSUBDIVA_FaceCount,
               &s.faces, NqSUBDIVA_Type, &s.type, NqSUBDIVA_PhongShade, &s.phong, NqSUBDIVA_Faces, &s.face,
               NqSUBDIVA_SelectedVertices, &s.sel_vertices, NqSUBDIVA_SelectedEdges, &s.sel_edges,
               NqSUBDIVA_SelectedFaces, &s.sel_faces, NqSUBDIVA_HiddenFaces, &hidden, NqSUBDIVA_SmoothVertices, &smooth,
               NqSUBDIVA_UVCoords, &uv, NqTAG_END);
    // Without a face array the count must be zero, since the loop below indexes `face` up to
    // `s.faces`. It also makes the conditions that ask for a number of faces fail.
    if (!s.face) s.faces = 0;
    s.reported = resolution >= 0;
    s.resolution = s.reported ? resolution : 0;
    s.editing = NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL) != NULL;
    const NqSUBDIVFACE *face = s.face;
    const NqUBYTE *sel_vertices = s.sel_vertices, *sel_edges = s.sel_edges, *sel_faces = s.sel_faces;
    s.has_vertices = sel_vertices != NULL;
    s.has_faces = sel_faces != NULL;
    s.hidden = hidden != NULL;
    s.smooth = smooth != NULL;
    s.uv = uv != NULL;
    // The caps here and on the edges below are tied to the largest number a condition asks for: 3
    // vertices for adding a face, 2 faces for merging them. A new condition that asks for more
    // must raise the cap, or it can never hold.
    s.vertices = count_set(sel_vertices, s.points, 3);
    s.selected_faces = count_set(sel_faces, s.faces, 2);

    // An index outside the point range counts as not selected, so a bad corner index never reads
    // past the flag array.
    auto selected = [&](NqINT index) { return sel_vertices && index >= 0 && index < s.points && sel_vertices[index]; };
    // One selected vertex can set only one of the two flags, but a mixed selection sets both.
    // Without a smooth array every selected vertex counts as rounded.
    for (NqINT i = 0; sel_vertices && i < s.points; i++)
        if (sel_vertices[i]) (smooth && smooth[i] ? s.smooth_vertex : s.rounded_vertex) = true;
    for (NqINT f = 0; f < s.faces; f++) {
        const NqSUBDIVFACE &r = face[f];
        // A side shared by two faces is counted once for each: a quad next to a triangle gives 4 +
        // 3 = 7. The total serves below as the length of the edge flag array.
        s.edge_count += r.vcount; // the edge count is the count of the faces' corners
        if (r.vcount == 3) {
            s.triangles = capped(s.triangles + 1, 2);
            if (sel_faces && sel_faces[f]) s.selected_triangles = capped(s.selected_triangles + 1, 2);
        }
        // The skip comes after the edge and triangle counts, so those stay complete for an object
        // without vertex flags or a face without an index array.
        if (!sel_vertices || !r.vertexindices) continue;
        NqINT corners = 0;
        for (NqINT c = 0; c < r.vcount; c++) {
            if (!selected(r.vertexindices[c])) continue;
            corners++;
            // The modulo closes the loop of corners: in a quad, corner 3 is paired with corner (3
            // + 1) % 4 = 0. Both ends must be selected for the side to count.
            if (selected(r.vertexindices[(c + 1) % r.vcount])) s.side_selected = true;
        }
        if (corners > 0) s.corner_selected = true;
        // An even number of selected corners, at least two and at least two short of the whole
        // face. A quad qualifies with 2 selected, a hexagon with 2 or 4, a pentagon with 2 but not
        // 4. Whether the corners are neighbours is not looked at.
        if (r.vcount > 3 && corners > 1 && corners < r.vcount - 1 && corners % 2 == 0) s.even_inner = true;
    }
    // Must follow the face loop, because `edge_count` is complete only there.
    s.edges = count_set(sel_edges, s.edge_count, 3);
    return s;
}

bool vertices(const Surface &s, NqINT wanted) { return s.vertices >= wanted; }
bool edges(const Surface &s, NqINT wanted) { return s.edges >= wanted; }
bool faces(const Surface &s, NqINT wanted) { return s.selected_faces >= wanted; }

// The test follows the resolution. At point resolution one face with one selected corner is
// enough, and the face flag array must exist although its flags are not read here.
bool destroy_face(const Surface &s)
{
    switch (s.resolution) {
    case 0: return s.has_faces && s.has_vertices && s.corner_selected;
    case 1: return edges(s, 1);
    case 2: return faces(s, 1);
    default: return false;
    }
}

// Works because edges are counted up to 3: five selected edges are stored as 3, so the second test
// still rejects them.
bool exactly_two_edges(const Surface &s) { return edges(s, 2) && !edges(s, 3); }

// A refresh asks every query of the same selection: within its scope each selected object is
// read once (the selection is locked and nothing changes it meanwhile).
struct Scope {
    // Number of open scopes on this thread; zero means nothing is cached.
    int depth = 0;
    // Keyed by the object's address, so an entry is right only while the object lives and stays
    // unchanged. References to the entries survive later insertions, as `std::unordered_map`
    // guarantees even when it rehashes.
    std::unordered_map<NqOBJ *, Surface> read;
};
// One cache for each thread, so a scope opened on one thread has no effect on queries asked on
// another.
thread_local Scope scope;

} // namespace

// Outside a scope the surface is read afresh into `*own` and the result refers to it, so `own`
// must live as long as the result is used. Inside a scope the result refers to the cache entry and
// `own` is left untouched.
const Surface &s3sds::surface_of(NqOBJ *o, Surface *own)
{
    if (scope.depth == 0) return *own = read_surface(o);
    auto found = scope.read.find(o);
    if (found != scope.read.end()) return found->second;
    return scope.read.emplace(o, read_surface(o)).first->second;
}

namespace {

using s3sds::surface_of;

// The rows of the table: the query method, whether the object must be in point-edit mode, and
// the condition each selected object must meet.
using Condition = bool (*)(const Surface &s, NqINT count);

struct Row {
    int method;
    bool edit;
    Condition holds;
};

// The selection itself is still checked by `every_object`, so an empty one is refused.
bool always(const Surface &, NqINT) { return true; }

const Row rows[] = {
    {NqSUBDIVTGCM_QUERYADDFACE, true, [](const Surface &s, NqINT) { return s.resolution == 0 && vertices(s, 3); }},
    {NqSUBDIVTGCM_QUERYDESTROYFACE, true, [](const Surface &s, NqINT) { return destroy_face(s); }},
    {NqSUBDIVTGCM_QUERYMERGEVERTICES, true, [](const Surface &s, NqINT) { return vertices(s, 2); }},
    {NqSUBDIVTGCM_QUERYSUBDIVIDE, false, always},
    {NqSUBDIVTGCM_QUERYSUBDIVIDEFACE, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 1); }},
    {NqSUBDIVTGCM_QUERYEXTRUDEFACE, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 1); }},
    {NqSUBDIVTGCM_QUERYSPLITEDGE, true, [](const Surface &s, NqINT) { return s.side_selected; }},
    {NqSUBDIVTGCM_QUERYADDEDGE, true, [](const Surface &s, NqINT) { return s.even_inner; }},
    {NqSUBDIVTGCM_QUERYMERGEFACES, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 2); }},
    {NqSUBDIVTGCM_QUERYSEPARATEFACES, true, [](const Surface &s, NqINT) { return vertices(s, 1); }},
    {NqSUBDIVTGCM_QUERYDELETE, true, [](const Surface &s, NqINT) { return vertices(s, 1); }},
    {NqSUBDIVTGCM_QUERYEXTRUDEVERTEX, true, [](const Surface &s, NqINT) { return !s.has_vertices || vertices(s, 1); }},
    {NqSUBDIVTGCM_QUERYHIDESELECTEDFACES, true,
     [](const Surface &s, NqINT) {
         // Edges are tested at resolution 1, faces at 2 and vertices at any other value.
         return s.resolution == 2 ? faces(s, 1) : s.resolution == 1 ? edges(s, 1) : vertices(s, 1);
     }},
    {NqSUBDIVTGCM_QUERYSHOWALLFACES, true, [](const Surface &s, NqINT) { return s.hidden; }},
    {NqSUBDIVTGCM_QUERYCONNECTEDGES, true,
     [](const Surface &s, NqINT) { return s.resolution == 1 && exactly_two_edges(s); }},
    {NqSUBDIVTGCM_QUERYFACETOOL, true, [](const Surface &, NqINT count) { return count == 1; }},
    {NqSUBDIVTGCM_QUERYDUPLICATE, true, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYBEVELEDGE, true,
     [](const Surface &s, NqINT) { return s.resolution != 0 && (s.resolution == 1 ? edges(s, 1) : faces(s, 1)); }},
    {NqSUBDIVTGCM_QUERYBEVELVERTEX, true, [](const Surface &s, NqINT) { return vertices(s, 1); }},
    {NqSUBDIVTGCM_QUERYFLIPFACE, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 1); }},
    {NqSUBDIVTGCM_QUERYMERGEEDGES, true,
     [](const Surface &s, NqINT) { return s.resolution == 1   ? edges(s, 2)
                                          : s.resolution == 2 ? faces(s, 1)
                                                              : false; }},
    {NqSUBDIVTGCM_QUERYDIVIDEFACE, false,
     [](const Surface &s, NqINT) { return s.editing ? s.resolution == 2 && faces(s, 1) : s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYMAKETUNNEL, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 2); }},
    {NqSUBDIVTGCM_QUERYSUBDIVIDELOCALLY, true,
     [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 1); }},
    {NqSUBDIVTGCM_QUERYSELECTINVALIDFACES, true,
     [](const Surface &s, NqINT) { return s.resolution == 2 && s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYSMOOTHENVERTEXNORMALS, true,
     [](const Surface &s, NqINT) {
         // Needs at least one selected vertex not yet flagged smooth, so a selection that is
         // smooth throughout is refused.
         return s.type == NqSUBDIVTYPE_POLYGONAL && s.points >= 1 && s.phong && s.rounded_vertex;
     }},
    {NqSUBDIVTGCM_QUERYFLATTENVERTEXNORMALS, true,
     [](const Surface &s, NqINT) {
         return s.type == NqSUBDIVTYPE_POLYGONAL && s.points >= 1 && s.smooth && s.phong && s.smooth_vertex;
     }},
    {NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, false,
     [](const Surface &s, NqINT) {
         // Outside edit mode, or at edge resolution, all triangles of the surface count; at face
         // resolution only the selected ones do. In edit mode at point resolution the answer is
         // false.
         if (!s.editing || s.resolution == 1) return s.triangles >= 2;
         return s.resolution == 2 && s.has_faces && s.selected_triangles >= 2;
     }},
    {NqSUBDIVTGCM_QUERYINVERT, false, always},
    {NqSUBDIVTGCM_QUERYJOINFACES, false, [](const Surface &s, NqINT) { return s.faces >= 2; }},
    {NqSUBDIVTGCM_QUERYFILLHOLES, false, [](const Surface &s, NqINT) { return s.faces >= 3; }},
    {NqSUBDIVTGCM_QUERYUNWRAPUV, false, [](const Surface &s, NqINT) { return s.uv; }},
    {NqSUBDIVTGCM_QUERYFLIPREGIONS, true, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYDELETEORPHANVERTICES, false, always},
    {NqSUBDIVTGCM_QUERYUVSETSELECTED, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 1); }},
    {NqSUBDIVTGCM_QUERYCUBICUVSETS, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYDUPLICATEANDMIRROR, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYWELD, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYUNWRAPGEOMETRY, false, [](const Surface &s, NqINT) { return s.points >= 1; }},
    {NqSUBDIVTGCM_QUERYFLATTEN, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYCREASE, false, [](const Surface &s, NqINT) { return s.faces >= 2; }},
    {NqSUBDIVTGCM_QUERYUVFROMVIEW, false, [](const Surface &s, NqINT) { return s.uv; }},
    {NqSUBDIVTGCM_QUERYSYMMETRY, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
};

// A node without a successor is the list's end marker, not an entry, so a list whose head has no
// `next` is empty. The loops below stop on the same test.
NqNODE *first_node(NqLIST *list) { return list && list->head && list->head->next ? list->head : NULL; }

NqOBJ *object_of(NqNODE *n) { return ((NqSELECTED *)n)->object; }

// The steps every row shares: a selection with a node, every node with an object, the object in
// point-edit mode where the row asks it, and the row's condition on each object.
bool every_object(const Row &row, NqINT count, NqLIST *list)
{
    if (count < 1 || !first_node(list)) return false;
    for (NqNODE *n = first_node(list); n && n->next; n = n->next) {
        NqOBJ *o = object_of(n);
        if (!o) return false;
        // Declared inside the loop because `s` may refer to it, and is needed only for this turn.
        Surface own;
        const Surface &s = surface_of(o, &own);
        if (row.edit && !s.editing) return false;
        if (!row.holds(s, count)) return false;
    }
    return true;
}

// Two selected objects at least, one of them a subdivision surface, whatever their modes.
bool merge_objects(NqINT count, NqLIST *list)
{
    if (count < 2 || !list) return false;
    // A node without an object is passed over here, whereas the table's queries and the sharpness
    // query refuse the whole selection for it.
    for (NqNODE *n = first_node(list); n && n->next; n = n->next)
        if (object_of(n) && NqObjectIsOfKind(object_of(n), NqCLID_SUBDIVISION)) return true;
    return false;
}

// Every object in point-edit mode and at one resolution, some object with a selected vertex.
bool sharpness(NqINT count, NqLIST *list)
{
    if (count < 1 || !first_node(list)) return false;
    bool first = true, some_vertex = false;
    NqINT resolution = 0;
    for (NqNODE *n = first_node(list); n && n->next; n = n->next) {
        NqOBJ *o = object_of(n);
        if (!o) return false;
        Surface own;
        const Surface &s = surface_of(o, &own);
        if (!s.editing) return false;
        // The first object sets the resolution and each later one must match it: 0, 0 passes, 0, 1
        // is refused.
        if (!first && s.resolution != resolution) return false;
        first = false;
        resolution = s.resolution;
        some_vertex = some_vertex || vertices(s, 1);
    }
    return some_vertex;
}

} // namespace

// `*handled` separates an unknown method from a refusal, since both return 0. Three methods are
// answered by the switch because their rules do not fit a condition on each object; the rest are
// looked up in the table.
int s3sds::query(int method, NqINT count, NqINT, NqLIST *list, bool *handled)
{
    *handled = true;
    switch (method) {
    case NqSUBDIVTGCM_QUERYMERGEOBJECTS: return merge_objects(count, list);
    case NqSUBDIVTGCM_QUERYSHARPNESS: return sharpness(count, list);
    case NqSUBDIVTGCM_QUERYDEFAULTUV: return count >= 1 && first_node(list) != NULL;
    default: break;
    }
    for (const Row &row : rows)
        if (row.method == method) return every_object(row, count, list);
    *handled = false;
    return 0;
}

s3sds::QueryScope::QueryScope() { scope.depth++; }

// Only the outermost scope empties the cache: with two open, closing the inner one takes the depth
// from 2 to 1 and keeps the entries. References obtained from `surface_of` inside the scope end
// with the clearing.
s3sds::QueryScope::~QueryScope()
{
    if (--scope.depth == 0) scope.read.clear();
}
