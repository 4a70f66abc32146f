// The operations behind the NURBS-mesh tool bar: extension methods of the primitive layer
// (73) and the layer (63) that the macro recorder runs by name, and the queries that tell
// whether an operation applies to a selection.
//
// Most operations hand the work to the layer, which performs a mesh method on every selected
// object. Three edit the selected meshes here (open/close toggle, order change, conversion to
// curves), each as one undo step under the select list's shared lock. Objects of another class
// that a macro put into the selection are left alone.
#include "s3numeshops.h"

#include <stdio.h>

#include <vector>

#include "core/nqmatrix.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "selgad/s3numesh.h"

namespace {

void *perform(NqOBJ *layer, int method, intptr_t p2, intptr_t p3)
{
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(method), NqIntToWord(p2), NqIntToWord(p3));
    return layer;
}

void *set_on_selected(NqOBJ *layer, NqINT tag, intptr_t value)
{
    NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, NqIntToWord(tag), NULL, NqIntToWord(value));
    return layer;
}

bool is_mesh(NqOBJ *o) { return o && NqObjectIsOfKind(o, NqCLID_NUMESH); }

NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// The frame of the three editing operations: the selected meshes are edited by `edit` under
// the select list's shared lock inside one undo step; then the layer's dependents hear of
// `tag` once.
template <typename Edit>
void *edit_selected(NqOBJ *layer, NqINT tag, Edit edit)
{
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return layer;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    // The meshes first: the edits may announce changes that rebuild the node list.
    std::vector<NqOBJ *> meshes;
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next)
        if (is_mesh(((NqSELECTED *)n)->object)) meshes.push_back(((NqSELECTED *)n)->object);
    // Each mesh is held while the walk lasts, so that one the edits take out of the scene stays
    // valid until the walk is over.
    for (NqOBJ *mesh : meshes) NqSendMsgA(mesh, NqRM_REF, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (NqOBJ *mesh : meshes) edit(mesh);
    NqTAG changed[2] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(layer, NqMM_CHANGED, NULL, NULL, changed);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    for (NqOBJ *mesh : meshes) NqSendMsgA(mesh, NqRM_UNREF, NULL);
    return layer;
}

void *toggle_closed(NqOBJ *layer, NqINT tag)
{
    return edit_selected(layer, tag, [tag](NqOBJ *mesh) {
        NqSetAttrs(mesh, tag, NqIntToWord(int_of(mesh, tag) == 0 ? 1 : 0), NqTAG_END);
    });
}

// Orders stay within 2 to 6 and never exceed the points of their direction.
void *change_order(NqOBJ *layer, int delta, NqINT order_tag, NqINT count_tag)
{
    return edit_selected(layer, order_tag, [=](NqOBJ *mesh) {
        const NqINT order = int_of(mesh, order_tag) + delta;
        if (order > 1 && order < 7 && order <= int_of(mesh, count_tag))
            NqSetAttrs(mesh, order_tag, NqIntToWord(order), NqTAG_END);
    });
}

// A curve name format from the catalogue must take exactly the one number it is given:
// one %d (or %i) and otherwise only %%.
bool takes_one_number(const char *format)
{
    int conversions = 0;
    for (const char *p = format; p && *p; p++) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            p++;
            continue;
        }
        if (p[1] != 'd' && p[1] != 'i') return false;
        conversions++;
        p++;
    }
    return format && conversions == 1;
}

const char *curve_name_format(int entry)
{
    const char *format = numesh::text(entry);
    if (takes_one_number(format)) return format;
    return entry == numesh::T_UCURVENAME ? "U Curve %d" : "V Curve %d";
}

// What the conversion reads of a mesh, copied: inserting the curves tells the layer's
// dependents, and what they do may change the mesh.
struct MeshGrid {
    std::vector<NqVECTOR4> points;
    NqINT count[2] = {0, 0}, order[2] = {0, 0}, closed[2] = {0, 0};
    std::vector<NqFLOAT> knots[2];
};

MeshGrid read_grid(NqOBJ *mesh)
{
    MeshGrid g;
    NqVECTOR4 *points = NULL;
    NqFLOAT *knots[2] = {NULL, NULL};
    NqGetAttrs(mesh, NqNUMA_Points, &points, NqNUMA_CountU, &g.count[0], NqNUMA_CountV, &g.count[1], NqNUMA_ClosedU,
               &g.closed[0], NqNUMA_ClosedV, &g.closed[1], NqNUMA_OrderU, &g.order[0], NqNUMA_OrderV, &g.order[1],
               NqNUMA_KnotsU, &knots[0], NqNUMA_KnotsV, &knots[1], NqTAG_END);
    if (!points || g.count[0] <= 0 || g.count[1] <= 0) {
        g.count[0] = g.count[1] = 0;
        return g;
    }
    g.points.assign(points, points + (size_t)g.count[0] * (size_t)g.count[1]);
    for (int dir = 0; dir < 2; dir++)
        if (knots[dir]) g.knots[dir].assign(knots[dir], knots[dir] + g.count[dir] + g.order[dir]);
    return g;
}

// The curves of one direction of a mesh: row v (U curves) or column u (V curves), each point
// brought to absolute space by `to_abs`, inserted into the layer in order.
void make_curves(NqOBJ *layer, const MeshGrid &g, int dir, const NqMATRIX to_abs)
{
    const NqINT along = g.count[dir], across = g.count[1 - dir];
    if (along <= 0 || across <= 0) return;
    NqVECTOR4 *buffer = (NqVECTOR4 *)NqAllocMem(sizeof(NqVECTOR4) * (size_t)along, 0);
    if (!buffer) return; // the kernel reported it; the other direction and meshes go on
    const char *format = curve_name_format(dir == 0 ? numesh::T_UCURVENAME : numesh::T_VCURVENAME);
    const NqINT cu = g.count[0];
    for (NqINT c = 0; c < across; c++) {
        for (NqINT i = 0; i < along; i++) {
            buffer[i] = g.points[(size_t)(dir == 0 ? i + cu * c : c + cu * i)];
            NqMxFTransform((NqVECTOR *)&buffer[i], to_abs);
        }
        char name[256];
        snprintf(name, sizeof name, format, (int)c);
        NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqRA_Name, name, NqNUA_Count, NqIntToWord(along),
                                               NqNUA_Order, NqIntToWord(g.order[dir]), NqNUA_Points, buffer,
                                               g.knots[dir].empty() ? NqTAG_IGNORE : NqNUA_Knots,
                                               g.knots[dir].empty() ? NULL : (void *)g.knots[dir].data(), NqNUA_Closed,
                                               NqIntToWord(g.closed[dir]), NqTAG_END);
        if (curve) NqSendMsgA3(layer, NqPLAYM_RAWINSERT, NULL, NULL, curve);
    }
    NqFreeMem(buffer, sizeof(NqVECTOR4) * (size_t)along);
}

void mesh_to_curves(NqOBJ *layer, NqOBJ *mesh, int dir)
{
    const MeshGrid g = read_grid(mesh);
    NqMATRIX to_abs;
    NqMxIdentity(to_abs);
    NqSendMsgA3(mesh, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, to_abs);
    if (dir == 0 || dir == 2) make_curves(layer, g, 0, to_abs);
    if (dir == 1 || dir == 2) make_curves(layer, g, 1, to_abs);
}

// Resolutions below 3 put the selection into edit mode at that resolution; 3 (object) or more
// switches edit mode.
void *resolution_change(NqOBJ *layer, void *, void *, void *p3)
{
    const intptr_t resolution = NqWordToInt(p3);
    if (resolution < NqNUMSR_OBJECT) {
        NqSendMsgA3(layer, NqPLAYM_EDITOBJECTS, NULL, NULL, NULL);
        return set_on_selected(layer, NqNUMA_SelectResolution, resolution);
    }
    NqSendMsgA3(layer, NqPLAYM_TOGGLEEDITOBJECTS, NULL, NULL, NULL);
    return layer;
}

// ---- the extension methods ----

#define LAYER_OP(fn, body)                                                                                             \
    void *fn(NqOBJ *layer, void *, void *, void *p3)                                                                   \
    {                                                                                                                  \
        (void)p3;                                                                                                      \
        body;                                                                                                          \
    }

LAYER_OP(concatenate, NqSendMsgA3(layer, NqPLAYM_CONCATENATE, NqIntToWord(NqNUMM_CONCATENATE), NqIntToWord(1), NULL);
         return layer)
LAYER_OP(define_texture_uv, return perform(layer, NqNUMM_DEFINETEXTUREUV, 0, NqWordToInt(p3)))
LAYER_OP(swap_u, return perform(layer, NqNUMM_SWAPDIRECTION, 1, 0))
LAYER_OP(swap_v, return perform(layer, NqNUMM_SWAPDIRECTION, 0, 1))
LAYER_OP(interpolate, return perform(layer, NqPRIMM_INTERPOLATE, 0, 0))
LAYER_OP(swap_uv, return perform(layer, NqNUMM_SWAPUV, 0, 0))
LAYER_OP(elevate_u, return perform(layer, NqNUMM_ELEVATEDEGREE, 0, 0))
LAYER_OP(elevate_v, return perform(layer, NqNUMM_ELEVATEDEGREE, 0, 1))
LAYER_OP(open_u, return set_on_selected(layer, NqNUMA_ClosedU, 0))
LAYER_OP(close_u, return set_on_selected(layer, NqNUMA_ClosedU, 1))
LAYER_OP(open_v, return set_on_selected(layer, NqNUMA_ClosedV, 0))
LAYER_OP(close_v, return set_on_selected(layer, NqNUMA_ClosedV, 1))
LAYER_OP(toggle_close_u, return toggle_closed(layer, NqNUMA_ClosedU))
LAYER_OP(toggle_close_v, return toggle_closed(layer, NqNUMA_ClosedV))
LAYER_OP(to_curves_u, return numesh::to_curves(layer, 0))
LAYER_OP(to_curves_v, return numesh::to_curves(layer, 1))
LAYER_OP(to_curves_uv, return numesh::to_curves(layer, 2))
LAYER_OP(increase_order_u, return change_order(layer, +1, NqNUMA_OrderU, NqNUMA_CountU))
LAYER_OP(increase_order_v, return change_order(layer, +1, NqNUMA_OrderV, NqNUMA_CountV))
LAYER_OP(reduce_order_u, return change_order(layer, -1, NqNUMA_OrderU, NqNUMA_CountU))
LAYER_OP(reduce_order_v, return change_order(layer, -1, NqNUMA_OrderV, NqNUMA_CountV))
LAYER_OP(weld, NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(NqCLID_IAWELD)); return layer)
LAYER_OP(fillet, NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(NqCLID_IAFILLET)); return layer)

#undef LAYER_OP

// ---- the queries ----

// TRUE when some selected mesh satisfies `test`; nodes without an object, and objects of
// other classes, are skipped.
template <typename Test>
void *any_selected(NqLIST *list, Test test)
{
    for (NqNODE *n = list ? list->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (is_mesh(o) && test(o)) return NqIntToWord(1);
    }
    return NULL;
}

void *truth(bool b) { return b ? NqIntToWord(1) : NULL; }

} // namespace

int numesh::add_extension_methods()
{
    const struct {
        NqCLID clid;
        const char *name;
        NqEXTENSIONMETHODFUNC fn;
    } methods[] = {
        {NqCLID_PRIMLAYER, "NqNurbsMeshConcatenate", concatenate},
        {NqCLID_PRIMLAYER, "NqNurbsMeshDefineTextureUV", define_texture_uv},
        {NqCLID_PRIMLAYER, "NqNurbsMeshSwapU", swap_u},
        {NqCLID_PRIMLAYER, "NqNurbsMeshSwapV", swap_v},
        {NqCLID_PRIMLAYER, "NqNurbsMeshInterpolate", interpolate},
        {NqCLID_PRIMLAYER, "NqNurbsMeshSwapUV", swap_uv},
        {NqCLID_PRIMLAYER, "NqNurbsMeshElevateDegreeU", elevate_u},
        {NqCLID_PRIMLAYER, "NqNurbsMeshElevateDegreeV", elevate_v},
        {NqCLID_PRIMLAYER, "NqNuMeshOpenU", open_u},
        {NqCLID_PRIMLAYER, "NqNuMeshCloseU", close_u},
        {NqCLID_PRIMLAYER, "NqNuMeshOpenV", open_v},
        {NqCLID_PRIMLAYER, "NqNuMeshCloseV", close_v},
        {NqCLID_PRIMLAYER, "NqNuMeshToggleCloseU", toggle_close_u},
        {NqCLID_PRIMLAYER, "NqNuMeshToggleCloseV", toggle_close_v},
        {NqCLID_PRIMLAYER, "NqNuMeshToCurvesU", to_curves_u},
        {NqCLID_PRIMLAYER, "NqNuMeshToCurvesV", to_curves_v},
        {NqCLID_PRIMLAYER, "NqNuMeshToCurvesUV", to_curves_uv},
        {NqCLID_PRIMLAYER, "NqNurbsMeshIncreaseOrderU", increase_order_u},
        {NqCLID_PRIMLAYER, "NqNurbsMeshIncreaseOrderV", increase_order_v},
        {NqCLID_PRIMLAYER, "NqNurbsMeshReduceDegreeU", reduce_order_u},
        {NqCLID_PRIMLAYER, "NqNurbsMeshReduceDegreeV", reduce_order_v},
        {NqCLID_PRIMLAYER, "NqNuMeshResolutionChange", resolution_change},
        {NqCLID_LAYER, "NqNuMeshWeld", weld},
        {NqCLID_LAYER, "NqNuMeshFillet", fillet},
    };
    for (const auto &m : methods)
        if (!NqClassAddExtensionMethod(m.clid, (char *)m.name, m.fn)) return 0;
    return 1;
}

void *numesh::to_curves(NqOBJ *layer, int dir)
{
    edit_selected(layer, NqOLAYM_INSERT, [=](NqOBJ *mesh) { mesh_to_curves(layer, mesh, dir); });
    return NqIntToWord(1);
}

void *numesh::query(int method, int count, NqINT query_id, NqLIST *list, bool *handled)
{
    *handled = true;
    switch (method) {
    case NqNMTGCM_QUERYCONCATENATE: return truth(count == 2 && list);
    case NqNMTGCM_QUERYSWAP:
    case NqNMTGCM_QUERYINTERPOLATE: return truth(count >= 1 && list);
    case NqNMTGCM_QUERYWELD:
    case NqNMTGCM_QUERYFILLET: return truth(count == 2);
    case NqNMTGCM_QUERYDEFINETEXTUREUV: return truth(count != 0);
    case NqNMTGCM_QUERYISSELECTED: return truth(count > 0);
    case NqNMTGCM_QUERYSETSTART: return truth(count == 1);
    case NqNMTGCM_QUERYELEVATEDEGREE_U:
    case NqNMTGCM_QUERYELEVATEDEGREE_V: {
        // The direction is the query id's, not the method's.
        const bool u = query_id == NqNMTGCA_QueryElevateDegreeUId;
        return any_selected(list, [u](NqOBJ *o) {
            const NqINT order = int_of(o, u ? NqNUMA_OrderU : NqNUMA_OrderV);
            return order < int_of(o, u ? NqNUMA_CountU : NqNUMA_CountV) && order < 6;
        });
    }
    case NqNMTGCM_QUERYREDUCEDEGREE_U:
    case NqNMTGCM_QUERYREDUCEDEGREE_V: {
        const NqINT tag = query_id == NqNMTGCA_QueryReduceDegreeUId ? NqNUMA_OrderU : NqNUMA_OrderV;
        return any_selected(list, [tag](NqOBJ *o) { return int_of(o, tag) > 2; });
    }
    default: *handled = false; return NULL;
    }
}
