// What one paint step of the selection painter does to the objects under the brush: the
// handle pass (points, edges and faces of the selected objects get their new weights), the
// object pass (whole objects selected), the front-side and connected rules and the
// connectivity cache. The brush is a disc of pen_size pixels swept from lastscreen to screen.
#include <math.h>

#include <algorithm>
#include <vector>

#include "core/nqrandom.h"
#include "core/nqvector.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimhandles.h"
#include "nqraytr/nq3dpaint.h"
#include "nqraytr/nqfrengine.h"
#include "nqselpainterpriv.h"
#include "nqsystem/nqremember.h"
#include "nqwin/nqcamera.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace selpainter {

namespace {

// The record handed to the connectivity and object hooks.
struct SelectHook {
    Painter *self;
    NqBOOL select_state;
    NqBOOL found;
};

// Faces of up to this many vertices are projected into a buffer of the hook's own.
constexpr int kFaceBuffer = 50;
// How deep a parent chain is walked (a level cannot hold itself; this bounds a broken one).
constexpr int kMaxDepth = 1000;

unsigned rndkey = 0; // the key of the front-side test's jitter, one for all painters

int weight_of(NqOBJ *obj, NqINT index, NqINT type)
{
    return (int)NqWordToInt(NqSendMsgA3(obj, NqPRIMM_HANDLESELECTED, NqIntToWord(index), NULL, NqIntToWord(type)));
}

// Nothing to deselect, or already full.
bool nothing_to_do(const Painter *s, int prev) { return (s->value < 0 && prev == 0) || (s->value > 0 && prev == 255); }

void project(const Painter *s, const NqVECTOR *p, NqVECTOR *out, int count = 1)
{
    NqVCAMMSG m = {};
    m.p3d = const_cast<NqVECTOR *>(p);
    m.to3d = out;
    m.count = count;
    NqSendMsgA3(s->vcam, count == 1 ? NqVCM_DO3DTO2DANDSIGN : NqVCM_DO3DTO2DANDSIGNARRAY, NULL, NULL, &m);
}

bool inside_clip(const Painter *s, NqFLOAT z) { return s->minclipdist < z && z < s->maxclipdist; }

bool front_rule_fails(Painter *s, const NqVECTOR *point)
{
    return s->frontside && s->space != NqSPACE_LOCAL && !testfrontside(s, point);
}

// The weight the brush gives a handle at squared distance dsq from the stroke, written.
void updatehandleselection(Painter *s, NqOBJ *obj, int prev, NqFLOAT dsq, NqINT index, NqINT type)
{
    int weight;
    if (s->gradient) {
        NqFLOAT f = (s->pen_size - sqrt(dsq)) / s->pen_size;
        if (s->curve) NqSendMsgA3(s->curve, NqCURVM_TRANSFORM_F, NULL, NULL, &f);
        if (!(f == f)) f = 0; // a curve that answers no number adds nothing
        const NqFLOAT gain = trunc(f * (s->value * 255.0));
        const NqFLOAT w = prev + gain;
        weight = w > 255 ? 255 : w < 0 ? 0 : (int)w;
    } else {
        weight = s->value > 0 ? 255 : 0;
    }
    if (weight)
        NqSendMsgA3(obj, NqPRIMM_SELECTHANDLE, NqIntToWord(index), NqIntToWord(weight), NqIntToWord(type));
    else
        NqSendMsgA3(obj, NqPRIMM_UNSELECTHANDLE, NqIntToWord(index), NULL, NqIntToWord(type));
    s->painted = 1;
}

int connected_selection(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    SelectHook *h = (SelectHook *)data;
    if ((weight_of(obj, index, type) != 0) == (h->select_state != 0)) {
        h->found = 1;
        return 0;
    }
    return 1;
}

// The rule of an edge's or a face's vertices: a selecting stroke needs a selected vertex, a
// deselecting one a vertex next to an unselected handle.
int vertex_selection(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    SelectHook *h = (SelectHook *)data;
    if (!h->select_state) {
        NqSendMsg(obj, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)&connected_selection, NqRA_HookData, h,
                  NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT), NqPRIMA_Connected, NqIntToWord(index),
                  NqPRIMA_ConnectData, h->self->connectdata, NqTAG_END);
        return h->found ? 0 : 1;
    }
    if (weight_of(obj, index, type)) {
        h->found = 1;
        return 0;
    }
    return 1;
}

// The connected rule for one handle: the enumeration `by` (Connected, EdgeIndex or FaceIndex)
// with `hook` finds a handle that lets the brush act.
bool connected_rule_holds(Painter *s, NqOBJ *obj, NqINT by, NqINT index, NqSELHANDLEHOOK hook)
{
    if (!s->connected) return true;
    if (by == NqPRIMA_Connected) UpdateConnectData(s, obj);
    SelectHook h = {s, s->value > 0, 0};
    NqSendMsg(obj, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)hook, NqRA_HookData, &h, NqPRIMA_PointSpace,
              NqIntToWord(NqSPACE_OBJECT), by, NqIntToWord(index), NqPRIMA_ConnectData, s->connectdata, NqTAG_END);
    return h.found != 0;
}

int point_hit(void *data, NqOBJ *obj, void *handle, NqINT index, NqINT type)
{
    Painter *s = (Painter *)data;
    if (type != NqH_POINT || !handle) return 1;
    const int prev = weight_of(obj, index, type);
    if (nothing_to_do(s, prev)) return 1;
    NqVECTOR p;
    project(s, (const NqVECTOR *)handle, &p);
    if (!inside_clip(s, p.t)) return 1;
    const NqFLOAT d = NqDistSquareToLineSimple2D(&p, &s->screen, &s->lastscreen);
    if (!(s->pen_size2 > d)) return 1;
    if (front_rule_fails(s, (const NqVECTOR *)handle)) return 1;
    if (!connected_rule_holds(s, obj, NqPRIMA_Connected, index, connected_selection)) return 1;
    updatehandleselection(s, obj, prev, d, index, type);
    return 1;
}

int edge_hit(void *data, NqOBJ *obj, void *handle, NqINT index, NqINT type)
{
    Painter *s = (Painter *)data;
    const NqPRIMEDGE *e = (const NqPRIMEDGE *)handle;
    if (!e) return 1;
    const int prev = weight_of(obj, index, type);
    if (nothing_to_do(s, prev)) return 1;
    NqVECTOR p0, p1;
    project(s, &e->p0, &p0);
    project(s, &e->p1, &p1);
    if (!inside_clip(s, p0.t) || !inside_clip(s, p1.t)) return 1;
    const NqFLOAT d = NqDistSquare2DLines(&s->lastscreen, &s->screen, &p0, &p1);
    if (!(s->pen_size2 > d)) return 1;
    NqVECTOR mid;
    VMid(&mid, &e->p0, &e->p1);
    if (front_rule_fails(s, &mid)) return 1;
    if (!connected_rule_holds(s, obj, NqPRIMA_EdgeIndex, index, vertex_selection)) return 1;
    updatehandleselection(s, obj, prev, d, index, type);
    return 1;
}

// The face is hit: the pen point lies inside its projection, or an edge with both ends in the
// clip range lies under the swept brush.
bool face_touched(Painter *s, const NqVECTOR *v, NqINT count)
{
    NqMEMPARAM mem = {};
    NqGetAttrs(s->mkey, NqREMA_MemParam, &mem, NqTAG_END);
    NqVECTOR pen;
    project(s, &s->pos, &pen);
    pen.t = 0;
    if (mem.alloc) {
        NqOBJ *poly = (NqOBJ *)NqAltObjectCreate(NqCLID_VOL2DLINE, &mem, NqV2LA_Points, v, NqV2LA_Count,
                                                 NqIntToWord(count), NqV2LA_Orientation, NqIntToWord(1), NqTAG_END);
        // The polygon lives in the pool's memory and goes with it.
        if (poly && NqSendMsgA3(poly, NqFROM_ISINSIDE, NULL, NULL, &pen)) return true;
    }
    for (NqINT i = 0; i < count; i++) {
        const NqVECTOR &a = v[i], &b = v[(i + 1) % count];
        if (a.t < s->minclipdist || a.t > s->maxclipdist || b.t < s->minclipdist || b.t > s->maxclipdist) continue;
        if (s->pen_size2 > NqDistSquare2DLines(&s->lastscreen, &s->screen, &a, &b)) return true;
    }
    return false;
}

int face_hit(void *data, NqOBJ *obj, void *handle, NqINT index, NqINT type)
{
    Painter *s = (Painter *)data;
    const NqPRIMFACE *face = (const NqPRIMFACE *)handle;
    if (!face || face->count <= 0 || !face->points) return 1;
    const int prev = weight_of(obj, index, type);
    if (nothing_to_do(s, prev)) return 1;
    NqVECTOR buffer[kFaceBuffer];
    NqVECTOR *v = buffer;
    NqMEMPARAM mem = {};
    if (face->count > kFaceBuffer) {
        NqGetAttrs(s->mkey, NqREMA_MemParam, &mem, NqTAG_END);
        v = mem.alloc ? (NqVECTOR *)mem.alloc(mem.key, (NqSIZE)face->count * sizeof(NqVECTOR), 0) : nullptr;
        if (!v) return 0; // ends this object's faces
    }
    project(s, face->points, v, face->count);
    bool in_range = false;
    NqFLOAT mx = 0, my = 0;
    for (NqINT i = 0; i < face->count; i++) {
        in_range = in_range || inside_clip(s, v[i].t);
        mx += v[i].r;
        my += v[i].s;
    }
    if (!in_range) return 1;
    NqVECTOR mid = {mx / face->count, my / face->count, 0};
    NqFLOAT r = 0;
    for (NqINT i = 0; i < face->count; i++) {
        const NqFLOAT dx = v[i].r - mid.r, dy = v[i].s - mid.s;
        r = std::max(r, dx * dx + dy * dy);
    }
    NqFLOAT d = sqrt(NqDistSquareToLineSimple2D(&mid, &s->screen, &s->lastscreen)) - sqrt(r);
    if (d > s->pen_size) return 1;
    if (!face_touched(s, v, face->count)) return 1;
    NqVECTOR centre;
    VAverage(&centre, face->count, face->points);
    if (front_rule_fails(s, &centre)) return 1;
    if (!connected_rule_holds(s, obj, NqPRIMA_FaceIndex, index, vertex_selection)) return 1;
    if (d < 0) d = 0;
    updatehandleselection(s, obj, prev, d * d, index, type);
    return 1;
}

int object_hit(void *data, NqOBJ *, void *handle, NqINT, NqINT type)
{
    SelectHook *h = (SelectHook *)data;
    Painter *s = h->self;
    if (type == NqH_PIVOT || !handle) return 1;
    NqVECTOR p;
    project(s, (const NqVECTOR *)handle, &p);
    if (!inside_clip(s, p.t)) return 1;
    if (!(s->pen_size2 > NqDistSquareToLineSimple2D(&p, &s->screen, &s->lastscreen))) return 1;
    if (front_rule_fails(s, (const NqVECTOR *)handle)) return 1;
    h->found = 1;
    return 0;
}

NqOBJ *parent_of(NqOBJ *obj)
{
    NqOBJ *parent = nullptr;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent;
}

bool flag_set(NqOBJ *obj, NqINT flag) { return NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(flag)); }

// The object itself, or the nearest ancestor all of whose parents are open: a closed level is
// selected as a whole.
NqOBJ *selectable_of(NqOBJ *obj)
{
    std::vector<NqOBJ *> chain;
    for (NqOBJ *o = obj; o && (int)chain.size() < kMaxDepth; o = parent_of(o)) chain.push_back(o);
    // chain[i]'s parents are chain[i + 1 ..]; the outermost object whose parents are all open wins.
    NqOBJ *sel = obj;
    for (size_t i = chain.size(); i-- > 0;) {
        bool open = true;
        for (size_t k = i + 1; k < chain.size() && open; k++) open = flag_set(chain[k], NqPRIMF_OPEN);
        if (open)
            sel = chain[i];
        else
            break;
    }
    return sel;
}

} // namespace

bool wire_visible(NqOBJ *obj)
{
    int depth = 0;
    for (NqOBJ *o = obj; o && depth < kMaxDepth; o = parent_of(o), depth++)
        if (flag_set(o, NqPRIMF_WFINVISIBLE)) return false;
    return true;
}

void UpdateConnectData(Painter *self, NqOBJ *prim)
{
    if (self->connectobj && self->connectobj != prim) {
        NqOBJ *old = self->connectobj;
        void *data = self->connectdata;
        self->connectobj = nullptr;
        self->connectdata = nullptr;
        if (data) NqSendMsgA3(old, NqPRIMM_ENDFINDCONNECTED, NULL, NULL, data);
        NqSendMsgA(old, NqRM_UNREF, NULL);
    }
    if (!prim || self->connectobj) return;
    void *data = NqSendMsgA3(prim, NqPRIMM_BEGINFINDCONNECTED, NULL, NULL, NULL);
    if (!data) return;
    NqSendMsgA(prim, NqRM_REF, NULL);
    self->connectobj = prim;
    self->connectdata = data;
}

int paint_handle_selection(NqOBJ *prim, Painter *self)
{
    if (!wire_visible(prim) || !NqSendMsgA3(prim, NqPRIMM_EDITING, NULL, NULL, NULL)) return 1;
    NqINT points = 0, edges = 0, faces = 0;
    NqGetAttrs(prim, NqPRIMA_PointSelection, &points, NqPRIMA_EdgeSelection, &edges, NqPRIMA_FaceSelection, &faces,
               NqTAG_END);
    UpdateConnectData(self, self->connected ? prim : nullptr);
    self->painted = 0;
    if (edges)
        NqSendMsg(prim, NqPRIMM_ENUMEDGESRECURSIVE, NqRA_Hook, (void *)&edge_hit, NqRA_HookData, self,
                  NqPRIMA_PointSpace, NqIntToWord(self->space), NqTAG_END);
    int result = 1;
    if (faces) {
        self->mkey = (NqOBJ *)NqObjectCreate(NqCLID_REMEMBER, NqREMA_Size, NqIntToWord(10000), NqREMA_Limit,
                                             NqIntToWord(1000), NqTAG_END);
        if (!self->mkey) {
            result = 0;
        } else {
            NqSendMsg(prim, NqPRIMM_ENUMFACESRECURSIVE, NqRA_Hook, (void *)&face_hit, NqRA_HookData, self,
                      NqPRIMA_PointSpace, NqIntToWord(self->space), NqTAG_END);
            NqOBJ *pool = self->mkey;
            self->mkey = nullptr;
            NqSendMsgA3(pool, NqREMM_FREE, NULL, NULL, NULL);
            NqObjectDelete(pool);
        }
    } else if (points) {
        NqSendMsg(prim, NqPRIMM_ENUMSELECTHANDLESRECURSIVE, NqRA_Hook, (void *)&point_hit, NqRA_HookData, self,
                  NqPRIMA_PointSpace, NqIntToWord(self->space), NqTAG_END);
    }
    if (self->painted) {
        NqSendMsgA3(prim, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMM_SELECTHANDLE));
        NqSendMsg(self->layer, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
    }
    return result;
}

int paint_object_selection(NqOBJ *obj, void *data)
{
    Painter *self = (Painter *)data;
    if (!obj || !wire_visible(obj)) return 1;
    NqOBJ *sel = selectable_of(obj);
    if (sel == self->this_done) return 1;
    const bool want = self->value > 0, was = flag_set(sel, NqPRIMF_SELECTED);
    if (want == was) return 1;
    SelectHook h = {self, want, 0};
    NqSendMsg(obj, NqPRIMM_ENUMDRAGHANDLES, NqRA_Hook, (void *)&object_hit, NqRA_HookData, &h, NqPRIMA_PointSpace,
              NqIntToWord(self->space), NqTAG_END);
    if (!h.found) return 1;
    self->this_done = sel;
    NqSendMsgA3(self->layer, want ? NqOLAYM_SELECTOBJ : NqOLAYM_UNSELECTOBJ, NULL, NULL, sel);
    self->painted = 1;
    return 1;
}

// The eye and view direction of the camera towards a point, as the host's 3D painter casts its
// rays (nqraytr/nq3dpaint.h): from a perspective eye, or from far in front of the point along
// the view direction; `dist` the distance from the eye to the point.
static bool view_ray_to(Painter *s, const NqVECTOR &point, NqVECTOR *eye, NqVECTOR *dir, NqFLOAT *dist)
{
    NqCOORDSYS cs = {};
    NqINT projection = NqVCP_ORTHOGRAPHIC;
    NqFLOAT scale = 0;
    NqGetAttrs(s->vcam, NqVCA_CoordSys, &cs, NqVCA_Projection, &projection, NqVCA_Scale, &scale, NqTAG_END);
    NqVECTOR step;
    if (projection == NqVCP_PERSPECTIVE) {
        *eye = cs.origin;
        VFAdd(eye, VMul(&step, &cs.norm, scale));
        VSub(dir, eye, &point);
        *dist = VNorm(dir);
        return *dist > 0;
    }
    *dir = cs.norm;
    VNeg(dir);
    if (!(VNorm(dir) > 0)) return false;
    *eye = point;
    VFAdd(eye, VMul(&step, dir, -Nq3DPAINT_REACH));
    *dist = Nq3DPAINT_REACH;
    return true;
}

bool testfrontside(Painter *self, const NqVECTOR *point)
{
    if (!self->painter) return true; // nothing to hide the point: it is in front
    const NqFLOAT jz = NqRand(rndkey++) - 0.5, jy = NqRand(rndkey++) - 0.5, jx = NqRand(rndkey++) - 0.5;
    const NqVECTOR rp = {point->r + 0.0001 * jx, point->s + 0.0001 * jy, point->t + 0.0001 * jz};
    NqVECTOR hp;
    if (!NqSendMsg3(self->painter, Nq3DPAINTM_FINDHIT, (void *)&rp, &hp, Nq3DPAINTA_EvaluateMaterials, NULL, NqTAG_END))
        return true;
    NqSetAttrs(self->painter, Nq3DPAINTA_IgnoreLayerUpdates, NqIntToWord(1), NqTAG_END);
    if (!self->freng || !self->vcam) return false;
    NqVECTOR eye, dir;
    NqFLOAT dist;
    if (!view_ray_to(self, rp, &eye, &dir, &dist)) return false;
    const NqFLOAT d1 = VDist(&eye, &hp);
    if (d1 > dist - 1e-8) return true;
    NqVECTOR beyond = hp, step;
    VFAdd(&beyond, VMul(&step, &dir, 1e-8));
    NqVECTOR second;
    if (!NqSendMsgA3(self->freng, NqFRM_FINDHIT, &beyond, &dir, &second)) return true;
    const NqFLOAT d2 = VDist(&beyond, &second);
    return (d1 + d2 - dist) > (dist - d1);
}

} // namespace selpainter
