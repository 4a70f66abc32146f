// The UV operations of the subdivision-surface tool bar: From View, Unwrap UV, Default UV and the
// UV sets made from a surface's selected faces or grouped by face direction.
#include "s3sdsuv.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqcode/nqprogress.h"
#include "nqobj/nqsdsuvset.h"
#include "nqwin/nqcamera.h"
#include "oops/nqerror.h"
#include "nqwin/nqosgadget.h"
#include "s3subdivdata.h"
#include "primgad/s3record.h"
#include "s3util.h"

namespace {

// What the UV operations read of a surface.
struct Surface {
    NqINT point_count = 0, face_count = 0, resolution = -1, quality = 1, type = 0;
    NqVECTOR *points = NULL, *uvs = NULL;
    NqSUBDIVFACE *faces = NULL;
    NqUBYTE *selected_faces = NULL, *selected_points = NULL;
};

Surface read_surface(NqOBJ *o)
{
    Surface s;
    NqGetAttrs(o, NqSUBDIVA_PointCount, &s.point_count, NqSUBDIVA_Points, &s.points, NqSUBDIVA_FaceCount, &s.face_count,
               NqSUBDIVA_Faces, &s.faces, NqSUBDIVA_SelectedFaces, &s.selected_faces, NqSUBDIVA_SelectedVertices,
               &s.selected_points, NqSUBDIVA_SelectResolution, &s.resolution, NqSUBDIVA_Quality, &s.quality,
               NqSUBDIVA_Type, &s.type, NqSUBDIVA_UVCoords, &s.uvs, NqTAG_END);
    if (!s.points) s.point_count = 0;
    if (!s.faces) s.face_count = 0;
    return s;
}

bool is_selected(const NqUBYTE *selection, NqINT i) { return selection && selection[i]; }

// The objects of the layer's selection, collected while the select list is locked shared;
// false without a select list or selected objects.
bool collect_selection(NqOBJ *layer, std::vector<NqOBJ *> *objects)
{
    const s3sdsuv::SharedSelection selection(layer, false);
    *objects = selection.objects();
    return !objects->empty();
}

NqOBJ *progress_of(NqOBJ *prims)
{
    NqOBJ *progress = NULL;
    if (prims) NqGetAttrs(prims, NqOLAYA_ProgressIndicator, &progress, NqTAG_END);
    return progress;
}

// The new UV set of `faces` (face indices of `sds`): one point per corner vertex of those faces
// (in vertex order, at the vertex's UV coordinate, or by `uv_of` when given), each face with
// its corners renumbered and the face id of the face it came from (a face without an id is given
// one first). NULL when it cannot be made.
template <typename UVOf>
NqOBJ *make_uvset(NqOBJ *sds, const Surface &s, const std::vector<NqINT> &faces, const char *name, bool interpolate,
                  UVOf uv_of)
{
    if (faces.empty()) return NULL;
    std::vector<NqINT> new_of((size_t)s.point_count, -1), old_of;
    for (NqINT f : faces)
        for (NqINT c = 0; c < s.faces[f].vcount; c++) {
            const NqINT v = s.faces[f].vertexindices[c];
            if (v >= 0 && v < s.point_count && new_of[(size_t)v] < 0) new_of[(size_t)v] = 0;
        }
    for (NqINT v = 0; v < s.point_count; v++)
        if (new_of[(size_t)v] >= 0) {
            new_of[(size_t)v] = (NqINT)old_of.size();
            old_of.push_back(v);
        }
    std::vector<NqVECTOR> points(old_of.size());
    for (size_t j = 0; j < old_of.size(); j++) points[j] = uv_of(old_of[j]);
    std::vector<std::vector<NqINT>> corners(faces.size());
    std::vector<NqSUBDIVFACE> records(faces.size());
    bool ids_given = false;
    for (size_t k = 0; k < faces.size(); k++) {
        NqSUBDIVFACE &from = s.faces[faces[k]];
        for (NqINT c = 0; c < from.vcount; c++) corners[k].push_back(new_of[(size_t)from.vertexindices[c]]);
        if (from.face_id == 0) {
            from.face_id = (NqINT)NqWordToInt(NqSendMsgA3(sds, NqSUBDIVM_ALLOCFACEID, NULL, NULL, NULL));
            ids_given = true;
        }
        records[k] = NqSUBDIVFACE{from.vcount, corners[k].data(), NULL, NULL, NULL, from.face_id};
    }
    if (ids_given) {
        NqTAG changed[] = {{NqSUBDIVA_Faces, NULL}, {NqTAG_END, NULL}};
        NqSendMsgA3(sds, NqMM_CHANGED, NULL, NULL, changed);
    }
    NqOBJ *u = (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSET, NqRA_Name, name, NqSDSUVSETA_Parent, sds,
                                       NqSUBDIVA_SelectResolution, NqIntToWord(s.resolution), NqSUBDIVA_Type,
                                       NqIntToWord(s.type), NqSUBDIVA_InterpolateBoundary,
                                       NqIntToWord(interpolate ? 1 : 0), NqSUBDIVA_Quality, NqIntToWord(s.quality),
                                       NqSUBDIVA_PointCount, NqIntToWord((intptr_t)points.size()), NqSUBDIVA_Points,
                                       points.data(), NqSUBDIVA_FaceCount, NqIntToWord((intptr_t)records.size()),
                                       NqSUBDIVA_Faces, records.data(), NqSUBDIVA_CurrentUVName, NULL, NqTAG_END);
    if (u) NqSendMsgA3(u, NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE, NULL, NULL, NqIntToWord(NqPRIMA_UVCoords));
    return u;
}

// Face ids handed out later lie above every id the surface's faces hold.
void raise_next_face_id(NqOBJ *sds, const Surface &s)
{
    uint32_t maxid = 0;
    for (NqINT f = 0; f < s.face_count; f++) maxid = std::max(maxid, (uint32_t)s.faces[f].face_id);
    NqSetAttrs(sds, NqSUBDIVA_NextFaceId, NqIntToWord((intptr_t)maxid + 1), NqTAG_END);
}

// Inserts `u` into the layer's current level; a set the layer refuses is freed.
bool insert_set(NqOBJ *layer, NqOBJ *u)
{
    if (NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, u)) return true;
    NqObjectDelete(u);
    return false;
}

} // namespace

namespace s3sdsuv {

SharedSelection::SharedSelection(NqOBJ *layer, bool hold) : hold_(hold)
{
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list_, NqTAG_END);
    if (!list_) return;
    NqSendMsgA(list_, NqSLIM_LOCKSHARED, NULL);
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(list_, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = count > 0 && nodes ? nodes->head : NULL; n && n->next; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object) objects_.push_back(o);
    if (hold_)
        for (NqOBJ *o : objects_) NqSendMsgA(o, NqRM_REF, NULL);
}

SharedSelection::~SharedSelection()
{
    if (list_) NqSendMsgA(list_, NqSLIM_RELEASE, NULL);
    if (hold_)
        for (NqOBJ *o : objects_) NqSendMsgA(o, NqRM_UNREF, NULL);
}

void tell(NqOBJ *progress, int n, bool done)
{
    const char *text = s3subdiv::text(n);
    if (progress && !done) NqSendMsgA3(progress, NqPROGREM_SHOWTEXT, NqIntToWord(0), NULL, (void *)text);
    NqAppInfo(s3subdiv::app(), NqAPP_INFO, "%s", text);
    if (progress && done) NqSendMsgA3(progress, NqPROGREM_SHOWTEXT, NqIntToWord(1), NULL, (void *)text);
}

} // namespace s3sdsuv

using s3sdsuv::tell;

// ---- the work on one surface ----

int nq_face_direction(const NqVECTOR *n)
{
    const NqFLOAT ax = fabs(n->r), ay = fabs(n->s), az = fabs(n->t);
    int axis; // 0 x, 1 y, 2 z
    if (ax < ay)
        axis = ay < az ? 2 : 1;
    else
        axis = ax < az ? 2 : 0;
    const NqFLOAT component = axis == 0 ? n->r : axis == 1 ? n->s : n->t;
    static const int positive[] = {NqUVDIR_RIGHT, NqUVDIR_TOP, NqUVDIR_FRONT};
    static const int negative[] = {NqUVDIR_LEFT, NqUVDIR_BOTTOM, NqUVDIR_BACK};
    return component < 0 ? negative[axis] : positive[axis];
}

namespace {

// One coordinate of the mapping: the box coordinate itself along a flat side.
NqFLOAT map_coordinate(NqFLOAT p, NqFLOAT base, NqFLOAT span) { return fabs(span) <= 1e-8 ? base : (p - base) / span; }

} // namespace

NqVECTOR nq_cubic_uv(int dir, const NqBOUNDINGBOX *b, const NqVECTOR *p)
{
    switch (dir) {
    case NqUVDIR_RIGHT:
        return NqVECTOR{map_coordinate(p->t, b->maxz, b->minz - b->maxz),
                        map_coordinate(p->s, b->maxy, b->miny - b->maxy), 0};
    case NqUVDIR_TOP:
        return NqVECTOR{map_coordinate(p->r, b->minx, b->maxx - b->minx),
                        map_coordinate(p->t, b->minz, b->maxz - b->minz), 0};
    case NqUVDIR_FRONT:
        return NqVECTOR{map_coordinate(p->r, b->minx, b->maxx - b->minx),
                        map_coordinate(p->s, b->maxy, b->miny - b->maxy), 0};
    case NqUVDIR_LEFT:
        return NqVECTOR{map_coordinate(p->t, b->minz, b->maxz - b->minz),
                        map_coordinate(p->s, b->maxy, b->miny - b->maxy), 0};
    case NqUVDIR_BOTTOM:
        return NqVECTOR{map_coordinate(p->r, b->minx, b->maxx - b->minx),
                        map_coordinate(p->t, b->maxz, b->minz - b->maxz), 0};
    case NqUVDIR_BACK:
        return NqVECTOR{map_coordinate(p->r, b->maxx, b->minx - b->maxx),
                        map_coordinate(p->s, b->maxy, b->miny - b->maxy), 0};
    default: return NqVECTOR{0, 0, 0};
    }
}

NqOBJ *nq_createuvset(NqOBJ *sds)
{
    if (!sds || !NqObjectIsOfKind(sds, NqCLID_SUBDIVISION)) return NULL;
    raise_next_face_id(sds, read_surface(sds));
    const Surface s = read_surface(sds); // a SET hands out new arrays
    std::vector<NqINT> faces;
    for (NqINT f = 0; f < s.face_count; f++)
        if (is_selected(s.selected_faces, f)) faces.push_back(f);
    return make_uvset(sds, s, faces, NULL, false, [&s](NqINT v) {
        return s.uvs ? NqVECTOR{s.uvs[v].r, s.uvs[v].s, 0} : NqVECTOR{0, 0, 0};
    });
}

int nq_cubicuvsets(NqOBJ *sds, NqOBJ *sets[NqUVDIR_COUNT])
{
    for (int d = 0; d < NqUVDIR_COUNT; d++) sets[d] = NULL;
    if (!sds || !NqObjectIsOfKind(sds, NqCLID_SUBDIVISION)) return 1;
    const Surface s = read_surface(sds);
    const bool editing = NqSendMsgA3(sds, NqPRIMM_EDITING, NULL, NULL, NULL) != NULL;
    bool any_selected = false;
    if (s.selected_faces && s.resolution == NqSUBDIVRES_FACE)
        for (NqINT f = 0; f < s.face_count && !any_selected; f++) any_selected = s.selected_faces[f] != 0;
    std::vector<std::vector<NqINT>> faces_of(NqUVDIR_COUNT);
    for (NqINT f = 0; f < s.face_count; f++) {
        if (editing && any_selected && !s.selected_faces[f]) continue;
        NqVECTOR normal{0, 0, 0};
        NqSendMsgA3(sds, NqSUBDIVM_GETFACECENTERANDNORMAL, NqIntToWord(f), NULL, &normal);
        faces_of[(size_t)nq_face_direction(&normal)].push_back(f);
    }
    NqBOUNDINGBOX box{0, 0, 0, 0, 0, 0};
    NqSendMsgA3(sds, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box);
    for (int d = 0; d < NqUVDIR_COUNT; d++) {
        if (faces_of[(size_t)d].empty()) continue;
        // The direction's faces become the surface's selection, as the user sees them mapped.
        NqSendMsgA3(sds, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
        for (NqINT f : faces_of[(size_t)d])
            NqSendMsgA3(sds, NqPRIMM_SELECTHANDLE, NqIntToWord(f), NULL, NqIntToWord(NqSUBDIVRES_FACE));
        static const int names[] = {NqS_DIRECTIONRIGHT, NqS_DIRECTIONTOP,    NqS_DIRECTIONFRONT,
                                    NqS_DIRECTIONLEFT,  NqS_DIRECTIONBOTTOM, NqS_DIRECTIONBACK};
        const Surface now = read_surface(sds); // selecting may hand out new arrays
        sets[d] = make_uvset(sds, now, faces_of[(size_t)d], s3subdiv::text(names[d]), true,
                             [&now, &box, d](NqINT v) { return nq_cubic_uv(d, &box, &now.points[v]); });
    }
    return 1;
}

// ---- extension methods ----

namespace {

// UV i = the view position of point i (in absolute space by `to_abs`) over the view's size, for
// every point or, in edit mode with a point selection, the selected ones. The camera projects
// them in one message, applying the matrix itself. True when any UV was written.
bool project_points(NqOBJ *camera, NqMATRIX to_abs, NqINT count, const NqVECTOR *points, const NqUBYTE *selected,
                    bool editing, NqINT width, NqINT height, NqVECTOR *uvs)
{
    std::vector<NqINT> which; // the points projected when not all are
    std::vector<NqVECTOR> chosen;
    const bool all = !(editing && selected);
    if (!all)
        for (NqINT i = 0; i < count; i++)
            if (selected[i]) which.push_back(i), chosen.push_back(points[i]);
    const size_t n = all ? (size_t)std::max<NqINT>(count, 0) : which.size();
    if (n == 0) return false;
    // Every point is projected straight into its UV (the camera writes each point it is given);
    // only a chosen few go through a buffer of their own.
    std::vector<NqVECTOR> projected;
    if (!all) projected.assign(n, NqVECTOR{0, 0, 0});
    NqVECTOR *into = all ? uvs : projected.data();
    NqVCAMMSG msg{};
    msg.p3d = all ? (NqVECTOR *)points : chosen.data();
    msg.to3d = into;
    msg.matrix = to_abs;
    msg.count = (NqINT)n;
    NqSendMsgA3(camera, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &msg);
    const NqFLOAT w = width, h = height;
    for (size_t k = 0; k < n; k++) {
        const NqVECTOR p = into[k];
        uvs[all ? (NqINT)k : which[k]] = NqVECTOR{p.r / w, p.s / h, 0};
    }
    return true;
}

// The selected objects' points take the UV coordinates of their projection by `camera`; in edit
// mode only selected points change. True when any did.
bool project_selection(NqOBJ *prims, NqOBJ *camera)
{
    bool changed = false;
    std::vector<NqOBJ *> objects;
    if (camera && collect_selection(prims, &objects)) {
        NqINT width = 0, height = 0;
        NqGetAttrs(camera, NqVCA_Width, &width, NqVCA_Height, &height, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        for (NqOBJ *o : objects) {
            NqMATRIX to_abs;
            NqMxIdentity(to_abs);
            NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, to_abs);
            const bool editing = NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL) != NULL;
            NqINT count = 0;
            NqVECTOR *points = NULL, *uvs = NULL;
            NqUBYTE *selected = NULL;
            NqGetAttrs(o, NqSUBDIVA_PointCount, &count, NqSUBDIVA_Points, &points, NqSUBDIVA_SelectedVertices,
                       &selected, NqSUBDIVA_PointwiseUVCoords, &uvs, NqTAG_END);
            if (uvs && points && width > 0 && height > 0 &&
                project_points(camera, to_abs, count, points, selected, editing, width, height, uvs)) {
                // The bracket keeps the surface's state as the GET above found it; the surface's
                // announcement makes that copy the step's undo.
                NqSendMsg(o, NqMM_CHANGED, NqSUBDIVA_PointwiseUVCoords, NqIntToWord(0), NqTAG_END);
                changed = true;
            }
            NqSendMsgA3(o, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
        }
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
    return changed;
}

} // namespace

namespace s3sdsuv {

void *run_from_view(NqOBJ *layer, bool (*project)(NqOBJ *prims, NqOBJ *camera))
{
    NqOBJ *prims = NULL, *views = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Prims, &prims, NqLAYA_ViewModels, &views, NqTAG_END);
    if (!layer) return layer;
    if (!prims || !views) {
        NqError("From View: the layer has no %s: no UV coordinates are set",
                prims ? "view to project from" : "primitive layer");
        return layer;
    }
    NqOBJ *progress = progress_of(prims);
    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(views, NqOLAYM_LOCKSHARED, NULL);
    NqOBJ *view = NULL, *camera = NULL;
    NqGetAttrs(views, NqVMODLAYERA_Active3DViewModel, &view, NqTAG_END);
    if (view) NqGetAttrs(view, NqVMODA_VCam, &camera, NqTAG_END);
    const bool changed = project(prims, camera);
    NqSendMsgA(views, NqOLAYM_RELEASE, NULL);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    if (changed) {
        NqSendMsg(prims, NqMM_CHANGED, NqPRIMA_Points, NqIntToWord(0), NqTAG_END);
        tell(progress, S3SDIVSTR_UVFROMVIEWSET, true);
    } else {
        tell(progress, S3SDIVSTR_UVFROMVIEWUNSET, false);
    }
    return layer;
}

} // namespace s3sdsuv

void *NqSDSUVFromView(NqOBJ *layer, void *, void *, void *) { return s3sdsuv::run_from_view(layer, project_selection); }

namespace {

void *perform_and_tell(NqOBJ *layer, NqINT method, int text)
{
    if (!layer) return layer;
    NqOBJ *progress = progress_of(layer);
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(method), NULL, NULL);
    tell(progress, text, true);
    return layer;
}

// The objects of the selection, in selection order, each referenced while the operation runs.
struct HeldObjects {
    std::vector<NqOBJ *> objects;
    explicit HeldObjects(NqOBJ *layer)
    {
        collect_selection(layer, &objects);
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_REF, NULL);
    }
    ~HeldObjects()
    {
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    }
};

NqOBJ *current_level(NqOBJ *layer)
{
    NqOBJ *level = NULL;
    NqGetAttrs(layer, NqPLAYA_CurrentLevel, &level, NqTAG_END);
    return level;
}

} // namespace

void *NqSubDivUnwrapUV(NqOBJ *layer, void *, void *, void *)
{
    return perform_and_tell(layer, NqSUBDIVM_UNWRAPUV, S3SDIVSTR_UVUNWRAPPED);
}

void *NqSubDivDefaultUV(NqOBJ *layer, void *, void *, void *)
{
    return perform_and_tell(layer, NqSUBDIVM_DEFAULTUV, S3SDIVSTR_DEFAULTUVSET);
}

void *NqSubDivCreateUVSet(NqOBJ *layer, void *, void *, void *)
{
    if (!layer) return layer;
    HeldObjects held(layer);
    NqOBJ *level = current_level(layer);
    bool made = false;
    for (NqOBJ *s : held.objects) {
        NqINT resolution = -1;
        NqGetAttrs(s, NqSUBDIVA_SelectResolution, &resolution, NqTAG_END);
        if (resolution != NqSUBDIVRES_FACE) continue;
        NqOBJ *u = nq_createuvset(s);
        if (!u) continue;
        NqSetAttrs(layer, NqPLAYA_CurrentLevel, s, NqTAG_END);
        made = true;
        if (insert_set(layer, u)) NqSendMsgA3(u, NqSDSUVSETM_UPDATEFACES, NULL, NULL, NqIntToWord(1));
    }
    if (made) NqSetAttrs(layer, NqPLAYA_CurrentLevel, level, NqTAG_END);
    return layer;
}

void *NqSubDivCubicUVSets(NqOBJ *layer, void *, void *, void *)
{
    if (!layer) return layer;
    HeldObjects held(layer);
    if (held.objects.empty()) return layer;
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqOBJ *level = current_level(layer);
    bool made = false;
    for (NqOBJ *s : held.objects) {
        NqOBJ *sets[NqUVDIR_COUNT];
        if (!nq_cubicuvsets(s, sets)) continue;
        NqSetAttrs(layer, NqPLAYA_CurrentLevel, s, NqTAG_END);
        made = true;
        for (NqOBJ *u : sets)
            if (u && insert_set(layer, u)) NqSendMsgA3(u, NqSDSUVSETM_UPDATEFACES, NULL, NULL, NqIntToWord(1));
    }
    if (made) NqSetAttrs(layer, NqPLAYA_CurrentLevel, level, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return layer;
}
