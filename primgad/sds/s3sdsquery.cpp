// The enabling queries of the subdivision-surface tool bar's operations: whether an operation may
// run on the current selection. Each query reads the selected objects' attributes once and walks
// their selection flags at most once, stopping as soon as the answer is known, so that a query
// costs no more than one pass over the faces.
#include "s3sdsquery.h"

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqtypes.h"
#include "sdsgad/s3subdiv.h"

namespace {

// What a query reads of one selected object. The edge count, which the surface works out from
// its faces, is read only by the conditions on edges.
struct Surface {
    NqOBJ *object = NULL;
    NqINT resolution = 0; // 0 point, 1 edge, 2 face
    NqINT points = 0, faces = 0;
    NqINT type = 0, phong = 0;
    const NqSUBDIVFACE *face = NULL;
    const NqUBYTE *selected_vertices = NULL, *selected_edges = NULL, *selected_faces = NULL;
    const NqUBYTE *hidden_faces = NULL, *smooth_vertices = NULL;
    const NqVECTOR *uv = NULL;

    bool editing() const { return NqSendMsgA3(object, NqPRIMM_EDITING, NULL, NULL, NULL) != NULL; }
    NqINT edges() const
    {
        NqINT n = 0;
        NqGetAttrs(object, NqSUBDIVA_EdgeCount, &n, NqTAG_END);
        return n;
    }
};

Surface read_surface(NqOBJ *o)
{
    Surface s;
    s.object = o;
    NqGetAttrs(o, NqSUBDIVA_SelectResolution, &s.resolution, NqSUBDIVA_PointCount, &s.points, NqSUBDIVA_FaceCount,
               &s.faces, NqSUBDIVA_Type, &s.type, NqSUBDIVA_PhongShade, &s.phong, NqSUBDIVA_Faces, &s.face,
               NqSUBDIVA_SelectedVertices, &s.selected_vertices, NqSUBDIVA_SelectedEdges, &s.selected_edges,
               NqSUBDIVA_SelectedFaces, &s.selected_faces, NqSUBDIVA_HiddenFaces, &s.hidden_faces,
               NqSUBDIVA_SmoothVertices, &s.smooth_vertices, NqSUBDIVA_UVCoords, &s.uv, NqTAG_END);
    if (!s.face) s.faces = 0;
    return s;
}

// True when at least `wanted` of the first `n` flags are set; a missing array has none.
bool at_least(const NqUBYTE *flags, NqINT n, NqINT wanted)
{
    if (!flags) return false;
    NqINT found = 0;
    for (NqINT i = 0; i < n && found < wanted; i++)
        if (flags[i]) found++;
    return found >= wanted;
}

bool vertices(const Surface &s, NqINT wanted) { return at_least(s.selected_vertices, s.points, wanted); }
bool edges(const Surface &s, NqINT wanted) { return s.selected_edges && at_least(s.selected_edges, s.edges(), wanted); }
bool faces(const Surface &s, NqINT wanted) { return at_least(s.selected_faces, s.faces, wanted); }

bool vertex_selected(const Surface &s, NqINT index)
{
    return s.selected_vertices && index >= 0 && index < s.points && s.selected_vertices[index];
}

// True when `test` holds for some face (given the surface, the face and its number).
template <class Test>
bool some_face(const Surface &s, Test test)
{
    for (NqINT f = 0; f < s.faces; f++)
        if (test(s.face[f], f)) return true;
    return false;
}

NqINT selected_corners(const Surface &s, const NqSUBDIVFACE &f)
{
    NqINT n = 0;
    for (NqINT c = 0; c < f.vcount; c++)
        if (f.vertexindices && vertex_selected(s, f.vertexindices[c])) n++;
    return n;
}

bool destroy_face(const Surface &s)
{
    switch (s.resolution) {
    case 0:
        return s.selected_faces && s.selected_vertices &&
               some_face(s, [&](const NqSUBDIVFACE &f, NqINT) { return selected_corners(s, f) > 0; });
    case 1: return edges(s, 1);
    case 2: return faces(s, 1);
    default: return false;
    }
}

bool split_edge(const Surface &s)
{
    if (!s.selected_vertices) return false;
    return some_face(s, [&](const NqSUBDIVFACE &f, NqINT) {
        for (NqINT c = 0; f.vertexindices && c < f.vcount; c++)
            if (vertex_selected(s, f.vertexindices[c]) && vertex_selected(s, f.vertexindices[(c + 1) % f.vcount]))
                return true;
        return false;
    });
}

bool add_edge(const Surface &s)
{
    if (!s.selected_vertices) return false;
    return some_face(s, [&](const NqSUBDIVFACE &f, NqINT) {
        if (f.vcount <= 3) return false;
        const NqINT n = selected_corners(s, f);
        return n > 1 && n < f.vcount - 1 && n % 2 == 0;
    });
}

// Some selected vertex whose smooth flag is `smooth` (a missing smooth array flags none).
bool selected_vertex_smooth(const Surface &s, bool smooth)
{
    if (!s.selected_vertices) return false;
    for (NqINT i = 0; i < s.points; i++)
        if (s.selected_vertices[i] && (s.smooth_vertices && s.smooth_vertices[i]) == smooth) return true;
    return false;
}

bool triangles_at_least(const Surface &s, NqINT wanted, bool selected_only)
{
    if (selected_only && !s.selected_faces) return false;
    NqINT found = 0;
    for (NqINT f = 0; f < s.faces && found < wanted; f++)
        if ((!selected_only || s.selected_faces[f]) && s.face[f].vcount == 3) found++;
    return found >= wanted;
}

bool exactly_two_edges(const Surface &s) { return edges(s, 2) && !edges(s, 3); }

// The rows of the table: the query method, whether the object must be in point-edit mode, and
// the condition each selected object must meet.
using Condition = bool (*)(const Surface &s, NqINT count);

struct Row {
    int method;
    bool edit;
    Condition holds;
};

bool always(const Surface &, NqINT) { return true; }

const Row rows[] = {
    {NqSUBDIVTGCM_QUERYADDFACE, true, [](const Surface &s, NqINT) { return s.resolution == 0 && vertices(s, 3); }},
    {NqSUBDIVTGCM_QUERYDESTROYFACE, true, [](const Surface &s, NqINT) { return destroy_face(s); }},
    {NqSUBDIVTGCM_QUERYMERGEVERTICES, true, [](const Surface &s, NqINT) { return vertices(s, 2); }},
    {NqSUBDIVTGCM_QUERYSUBDIVIDE, false, always},
    {NqSUBDIVTGCM_QUERYSUBDIVIDEFACE, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 1); }},
    {NqSUBDIVTGCM_QUERYEXTRUDEFACE, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 1); }},
    {NqSUBDIVTGCM_QUERYSPLITEDGE, true, [](const Surface &s, NqINT) { return split_edge(s); }},
    {NqSUBDIVTGCM_QUERYADDEDGE, true, [](const Surface &s, NqINT) { return add_edge(s); }},
    {NqSUBDIVTGCM_QUERYMERGEFACES, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 2); }},
    {NqSUBDIVTGCM_QUERYSEPARATEFACES, true, [](const Surface &s, NqINT) { return vertices(s, 1); }},
    {NqSUBDIVTGCM_QUERYDELETE, true, [](const Surface &s, NqINT) { return vertices(s, 1); }},
    {NqSUBDIVTGCM_QUERYEXTRUDEVERTEX, true,
     [](const Surface &s, NqINT) { return !s.selected_vertices || vertices(s, 1); }},
    {NqSUBDIVTGCM_QUERYHIDESELECTEDFACES, true,
     [](const Surface &s, NqINT) {
         return s.resolution == 2 ? faces(s, 1) : s.resolution == 1 ? edges(s, 1) : vertices(s, 1);
     }},
    {NqSUBDIVTGCM_QUERYSHOWALLFACES, true, [](const Surface &s, NqINT) { return s.hidden_faces != NULL; }},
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
     [](const Surface &s, NqINT) { return s.editing() ? s.resolution == 2 && faces(s, 1) : s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYMAKETUNNEL, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 2); }},
    {NqSUBDIVTGCM_QUERYSUBDIVIDELOCALLY, true,
     [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 1); }},
    {NqSUBDIVTGCM_QUERYSELECTINVALIDFACES, true,
     [](const Surface &s, NqINT) { return s.resolution == 2 && s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYSMOOTHENVERTEXNORMALS, true,
     [](const Surface &s, NqINT) {
         return s.type == NqSUBDIVTYPE_POLYGONAL && s.points >= 1 && s.phong && selected_vertex_smooth(s, false);
     }},
    {NqSUBDIVTGCM_QUERYFLATTENVERTEXNORMALS, true,
     [](const Surface &s, NqINT) {
         return s.type == NqSUBDIVTYPE_POLYGONAL && s.points >= 1 && s.smooth_vertices && s.phong &&
                selected_vertex_smooth(s, true);
     }},
    {NqSUBDIVTGCM_QUERYTRIANGLESTOQUADS, false,
     [](const Surface &s, NqINT) {
         if (!s.editing() || s.resolution == 1) return triangles_at_least(s, 2, false);
         return s.resolution == 2 && triangles_at_least(s, 2, true);
     }},
    {NqSUBDIVTGCM_QUERYINVERT, false, always},
    {NqSUBDIVTGCM_QUERYJOINFACES, false, [](const Surface &s, NqINT) { return s.faces >= 2; }},
    {NqSUBDIVTGCM_QUERYFILLHOLES, false, [](const Surface &s, NqINT) { return s.faces >= 3; }},
    {NqSUBDIVTGCM_QUERYUNWRAPUV, false, [](const Surface &s, NqINT) { return s.uv != NULL; }},
    {NqSUBDIVTGCM_QUERYFLIPREGIONS, true, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYDELETEORPHANVERTICES, false, always},
    {NqSUBDIVTGCM_QUERYUVSETSELECTED, true, [](const Surface &s, NqINT) { return s.resolution == 2 && faces(s, 1); }},
    {NqSUBDIVTGCM_QUERYCUBICUVSETS, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYDUPLICATEANDMIRROR, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYWELD, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYUNWRAPGEOMETRY, false, [](const Surface &s, NqINT) { return s.points >= 1; }},
    {NqSUBDIVTGCM_QUERYFLATTEN, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
    {NqSUBDIVTGCM_QUERYCREASE, false, [](const Surface &s, NqINT) { return s.faces >= 2; }},
    {NqSUBDIVTGCM_QUERYUVFROMVIEW, false, [](const Surface &s, NqINT) { return s.uv != NULL; }},
    {NqSUBDIVTGCM_QUERYSYMMETRY, false, [](const Surface &s, NqINT) { return s.faces >= 1; }},
};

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
        if (row.edit && !NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL)) return false;
        if (!row.holds(read_surface(o), count)) return false;
    }
    return true;
}

// Two selected objects at least, one of them a subdivision surface, whatever their modes.
bool merge_objects(NqINT count, NqLIST *list)
{
    if (count < 2 || !list) return false;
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
        if (!o || !NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL)) return false;
        const Surface s = read_surface(o);
        if (!first && s.resolution != resolution) return false;
        first = false;
        resolution = s.resolution;
        some_vertex = some_vertex || vertices(s, 1);
    }
    return some_vertex;
}

} // namespace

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
