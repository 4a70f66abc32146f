// The host's 3D painter (229) with its ray engine, and the 2D polygon (717) with its inside test.
#include "nqraytr/nq3dpaint.h"

#include <math.h>

#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqwin/nqcamera.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqoops.h"

namespace {

// A receiver of the painter's notification, held so that one deleted meanwhile is seen.
struct Receiver {
    NqKEPTHOLD obj;
    // An object may register several times under different methods. The pair of object and method
    // identifies an entry, in adding as in removing.
    NqINT method;
};

// The class definition gives the size of this per-object block. Its two vectors are reached
// through pointers: init_paint or the copy branch of paint_dispatch allocates them, and
// drop_receivers frees them.
struct PaintData {
    NqOBJ *layer, *camera, *engine;
    NqINT ignore_updates;
    // The count of completed fillings of the engine. While it is 0, both hit methods refuse to
    // cast a ray.
    NqINT prepared; // PREPAREHITs run
    NqINT auto_update, async, hit_id, camera_changes;
    std::vector<Receiver> *receivers;
    // The body numbers never fall from one entry to the next, because entries are appended while
    // the engine fills. last_hit_id depends on that order.
    std::vector<std::pair<int, NqUINT>> *bodies; // the first body of each object rendered, its id
    bool preparing;                              // the engine is being filled
};

// The painter's own filter while it fills the engine: every primitive about to render notes
// its first body, so that a hit names the innermost object met, not the top-level level
// holding it. It leaves nothing out.
constexpr int kNoteRendering = 229090;

NqCLASSREG paint_reg;

PaintData *pdata(NqCLASS *cl, NqOBJ *obj) { return (PaintData *)NqCL_IADDR(cl, obj); }

const NqTAGNAME paint_attrs[] = {
    NqField("Layer", Nq3DPAINTA_Layer, NqTID_OBJECT, NqIN(PaintData, layer)),
    NqField("Camera", Nq3DPAINTA_Camera, NqTID_OBJECT, NqIN(PaintData, camera)),
    NqField("RenderEngine", Nq3DPAINTA_RenderEngine, NqTID_OBJECT, NqIN(PaintData, engine)).readonly(),
    NqField("IgnoreLayerUpdates", Nq3DPAINTA_IgnoreLayerUpdates, NqTID_BOOLEAN, NqIN(PaintData, ignore_updates)),
    NqField("Prepared", Nq3DPAINTA_Prepared, NqTID_INTEGER, NqIN(PaintData, prepared)).readonly(),
    NqField("AutoUpdate", Nq3DPAINTA_AutoUpdate, NqTID_BOOLEAN, NqIN(PaintData, auto_update)).range(0, 1),
    NqField("Async", Nq3DPAINTA_Async, NqTID_BOOLEAN, NqIN(PaintData, async)).range(0, 1),
    NqField("HitId", Nq3DPAINTA_HitId, NqTID_INTEGER, NqIN(PaintData, hit_id)).readonly(),
    NqField("CameraChanges", Nq3DPAINTA_CameraChanges, NqTID_INTEGER, NqIN(PaintData, camera_changes)).readonly(),
    NqTAGNAME{},
};

// The painter hits through a ray engine of its own.
void init_paint(NqCLASS *cl, NqOBJ *obj)
{
    PaintData *d = pdata(cl, obj);
    // Without a registered engine class no engine is created, so each user of the engine tests it
    // for null first.
    if (NqClassFind(NqCLID_FRENGINE)) d->engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    d->receivers = new std::vector<Receiver>;
    d->bodies = new std::vector<std::pair<int, NqUINT>>;
}

void drop_receivers(PaintData *d)
{
    // The vectors are allocated together and freed together, so this one test covers both. The
    // pointers are cleared afterwards, which makes a second call do nothing.
    if (!d->receivers) return;
    for (Receiver &r : *d->receivers) NqHoldDrop(&r.obj);
    delete d->receivers;
    d->receivers = nullptr;
    delete d->bodies;
    d->bodies = nullptr;
}

void *add_notification(PaintData *d, NqOBJ *receiver, NqINT method)
{
    if (!receiver || !d->receivers) return NqIntToWord(0);
    // Registering the same pair again succeeds without a second entry, so a receiver hears once
    // per method. Dead entries compare unequal to the receiver, which is never null here.
    for (Receiver &r : *d->receivers)
        if (NqHoldLive(&r.obj) == receiver && r.method == method) return NqIntToWord(1);
    d->receivers->push_back(Receiver{{}, method});
    // The hold is taken on the entry inside the vector, not on a temporary, because the hold works
    // through the address it is given.
    NqHoldKeep(&d->receivers->back().obj, receiver);
    return NqIntToWord(1);
}

void *remove_notification(PaintData *d, NqOBJ *receiver, NqINT method)
{
    // Besides the requested pair this sweeps out entries whose receiver has been deleted. The
    // answer is 1 even when nothing matched.
    if (!d->receivers) return NqIntToWord(0);
    for (size_t i = 0; i < d->receivers->size();) {
        Receiver &r = (*d->receivers)[i];
        void *live = NqHoldLive(&r.obj);
        if (!live || (live == receiver && r.method == method)) {
            NqHoldDrop(&r.obj);
            d->receivers->erase(d->receivers->begin() + (long)i);
        } else {
            // The index moves on only when nothing was erased, since erasing shifts the next entry
            // into the current place.
            i++;
        }
    }
    return NqIntToWord(1);
}

// Each live receiver hears through the idle queue whether the geometry is ready.
void notify(PaintData *d, bool ready)
{
    if (!d->receivers) return;
    for (Receiver &r : *d->receivers)
        if (NqOBJ *live = (NqOBJ *)NqHoldLive(&r.obj))
            NqAppDoMsgAWhenIdle(NqApplicationContext, live, r.method, NqIntToWord(ready ? 1 : 0));
}

// A switch given any nonzero value is on.
void paint_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int)
{
    pdata(cl, obj)->ignore_updates = pdata(cl, obj)->ignore_updates != 0;
}

const NqATTRCLASS paint_class = {paint_attrs, nullptr, "3DPaint", init_paint, paint_changed, nullptr};

// Fills the engine from the layer: open a world, render each object into it, close it, optimize it
// for hits, then tell the receivers. The bodies list is rebuilt on the way, so later hits can be
// traced back to objects.
void *prepare(NqOBJ *obj, PaintData *d)
{
    // Nothing can be rendered without both. The receivers hear 0, and `prepared` and any earlier
    // geometry stay as they were.
    if (!d->engine || !d->layer) {
        notify(d, false);
        return NULL;
    }
    d->prepared++;
    NqSendMsgA3(d->engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    std::vector<NqOBJ *> objects;
    // The shared lock spans both the gathering of the pointers and their rendering, and is
    // released only after the last object is done.
    NqSendMsgA(d->layer, NqOLAYM_LOCKSHARED, NULL);
    for (int i = 0; i < NqObjectLayerCount(d->layer); i++)
        if (NqOBJ *o = NqObjectLayerGet(d->layer, i)) objects.push_back(o);
    // The old entries number the bodies of the previous filling and would give wrong objects for
    // the new one.
    d->bodies->clear();
    d->preparing = true;
    for (NqOBJ *o : objects) {
        // The count before rendering is the number the object's first body will get. With 4 bodies
        // present (0 to 3), the object is noted at 4.
        d->bodies->push_back({NqHostEngineBodyCount(d->engine), (NqUINT)(uintptr_t)o});
        NqSendMsg(o, NqPRIMM_RENDER, NqPRIMA_RenderEngine, d->engine, NqPRIMA_RenderFilter, obj,
                  NqPRIMA_RenderFilterMth, NqIntToWord(kNoteRendering), NqTAG_END);
    }
    // From here on a render filter message no longer adds to the bodies list.
    d->preparing = false;
    NqSendMsgA(d->layer, NqOLAYM_RELEASE, NULL);
    NqSendMsgA3(d->engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(d->engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    // The receivers are told only after the world is closed and optimized, so one that answers
    // with a hit finds the engine ready.
    notify(d, true);
    return (void *)1;
}

// The identifier of the object the engine's last hit met (0: none).
NqINT last_hit_id(PaintData *d)
{
    const int body = NqHostEngineLastBody(d->engine);
    NqUINT id = 0;
    // The last entry at or below the body wins. With entries (0, level), (0, child) and (3,
    // other), body 2 gives the child: it was noted after its level at the same number. A negative
    // body means there was no hit and gives 0.
    for (const auto &first : *d->bodies)
        if (first.first <= body) id = first.second;
    return body < 0 ? 0 : (NqINT)id;
}

// Casts a ray from the RayOrigin tag along `dir`. That tag is required, and `hit` is written only
// when something is met.
void *general_hit(PaintData *d, const NqVECTOR *dir, NqVECTOR *hit, NqTAG *tags)
{
    // The identifier is cleared before any test, so after a failed call it reads 0 and not the
    // object of an earlier hit.
    d->hit_id = 0;
    const NqVECTOR *origin = (const NqVECTOR *)NqTagVal(tags, Nq3DPAINTA_RayOrigin, NULL);
    if (!d->engine || !d->prepared || !dir || !hit || !origin) return NULL;
    // The direction is normalized in a copy, leaving the caller's vector alone. A zero length
    // fails the test, and so does NaN, because the comparison is negated.
    NqVECTOR unit = *dir;
    if (!(TNorm(&unit) > 0) || !isfinite(unit.r + unit.s + unit.t)) return NULL;
    NqVECTOR o = *origin, at;
    if (!NqSendMsgA3(d->engine, NqFRM_FINDHIT, &o, &unit, &at)) return NULL;
    *hit = at;
    d->hit_id = last_hit_id(d);
    return (void *)1;
}

// Casts the ray that the camera would see through `point`. Unlike general_hit it leaves the hit
// identifier unchanged.
void *find_hit(PaintData *d, const NqVECTOR *point, NqVECTOR *hit)
{
    if (!d->engine || !d->prepared || !point || !hit) return NULL;
    NqCOORDSYS view = {};
    // With no camera the view is parallel with its normal along +s. The ray for (2, 0, 3) then
    // starts at (2, Nq3DPAINT_REACH, 3) and runs along -s.
    view.norm = NqVECTOR{0, 1, 0};
    NqINT projection = NqVCP_ORTHOGRAPHIC;
    NqFLOAT scale = 0;
    if (d->camera)
        NqGetAttrs(d->camera, NqVCA_CoordSys, &view, NqVCA_Projection, &projection, NqVCA_Scale, &scale, NqTAG_END);
    NqVECTOR eye, dir, step;
    if (projection == NqVCP_PERSPECTIVE) {
        // The eye lies `scale` along the view normal from the view origin, and the ray follows the
        // line through eye and point. A point exactly at the eye defines no line and gives no hit.
        eye = view.origin;
        VFAdd(&eye, VMul(&step, &view.norm, scale));
        VSub(&dir, &eye, point);
        if (!(VNorm(&dir) > 0)) return NULL;
    } else {
        dir = view.norm;
        VNeg(&dir);
        if (!(VNorm(&dir) > 0)) return NULL;
        eye = *point;
        // The start is moved back against the ray, so that geometry lying between the viewer and
        // the point is met too.
        VFAdd(&eye, VMul(&step, &dir, -Nq3DPAINT_REACH));
    }
    return NqSendMsgA3(d->engine, NqFRM_FINDHIT, &eye, &dir, hit) ? (void *)1 : NULL;
}

void *paint_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Copying is taken before the attribute handler, because the copied block needs its own engine
    // and vectors. Sharing them would have both objects delete the same ones.
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // The copy's engine is a copy of the original's.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &paint_class);
        // At this point the copy still holds the original's engine pointer, which the next line
        // replaces with a copied engine.
        NqOBJ *engine = c ? pdata(cl, c)->engine : nullptr;
        if (engine) pdata(cl, c)->engine = (NqOBJ *)NqSendMsgA(engine, NqRM_COPY, NULL);
        if (c) {
            // Its receivers are its own (none yet); it knows the objects of its copied geometry.
            pdata(cl, c)->receivers = new std::vector<Receiver>;
            pdata(cl, c)->bodies = new std::vector<std::pair<int, NqUINT>>(*pdata(cl, obj)->bodies);
        }
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &paint_class, &answer)) return answer;
    // A message to the class itself has no object data, so it must leave before pdata is used
    // below.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&paint_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    PaintData *d = pdata(cl, obj);
    switch (method) {
    case NqRM_DELETE: {
        NqOBJ *engine = d->engine;
        // The pointer is cleared before the engine is deleted, and the superclass gets the message
        // last, once everything owned here is released.
        d->engine = nullptr;
        if (engine) NqObjectDelete(engine);
        drop_receivers(d);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case Nq3DPAINTM_PREPAREHIT:
    // Both messages fill the engine completely before returning. Only the notification waits for
    // the idle queue.
    case Nq3DPAINTM_PREPAREHITNOWAIT: return prepare(obj, d);
    case kNoteRendering:
        if (d->preparing && p1) d->bodies->push_back({NqHostEngineBodyCount(d->engine), (NqUINT)(uintptr_t)p1});
        return (void *)1;
    case Nq3DPAINTM_GENERALHIT: return general_hit(d, (const NqVECTOR *)p1, (NqVECTOR *)p2, (NqTAG *)p3);
    case Nq3DPAINTM_EVALHITGEOMETRY:
        if (!d->engine || !p3) return NULL;
        return NqSendMsgA3(d->engine, NqFRM_EVALHITGEOMETRY, NULL, NULL, p3);
    case Nq3DPAINTM_CAMERACHANGED: d->camera_changes++; return NqIntToWord(1);
    case Nq3DPAINTM_ADDNOTIFICATION: return add_notification(d, (NqOBJ *)p1, NqWordToInt(p3));
    case Nq3DPAINTM_REMOVENOTIFICATION: return remove_notification(d, (NqOBJ *)p1, NqWordToInt(p3));
    case Nq3DPAINTM_FINDHIT: return find_hit(d, (const NqVECTOR *)p1, (NqVECTOR *)p2);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the 2D polygon ----

struct PolyData {
    const NqVECTOR *points;
    NqINT count, orientation;
};

NqCLASSREG poly_reg;

// The two coordinates of the polygon's plane.
void plane_coords(NqINT orientation, const NqVECTOR &v, NqFLOAT *a, NqFLOAT *b)
{
    // Orientation 2 drops s and 3 drops r. Any other value, including the default 1, drops t.
    switch (orientation) {
    case 2: *a = v.r, *b = v.t; break;
    case 3: *a = v.s, *b = v.t; break;
    default: *a = v.r, *b = v.s; break;
    }
}

// Even-odd test: a ray from the point towards +x flips `inside` at each edge it crosses. For the
// square (0,0) (4,0) (4,4) (0,4) and the point (1,2), only the edge at x = 4 lies to the right, so
// one flip gives inside.
void *is_inside(const PolyData *d, const NqVECTOR *p)
{
    if (!p || !d->points || d->count < 3) return NULL;
    NqFLOAT x, y;
    plane_coords(d->orientation, *p, &x, &y);
    bool inside = false;
    // `j` trails `i` and starts at the last point, so the closing edge is tested without the first
    // point being repeated.
    for (NqINT i = 0, j = d->count - 1; i < d->count; j = i++) {
        NqFLOAT xi, yi, xj, yj;
        plane_coords(d->orientation, d->points[i], &xi, &yi);
        plane_coords(d->orientation, d->points[j], &xj, &yj);
        // A corner exactly at height y counts as not above, so a crossing through a shared corner
        // is counted once. Horizontal edges fail the first test, which keeps the division from
        // having a zero divisor.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? (void *)1 : NULL;
}

// The points are the caller's, Count of them: the polygon keeps their address as it is.
const NqTAGNAME poly_attrs[] = {
    NqField("Points", NqV2LA_Points, NqTID_WORD, NqIN(PolyData, points)),
    NqField("Count", NqV2LA_Count, NqTID_INTEGER, NqIN(PolyData, count)).floor(0),
    NqField("Orientation", NqV2LA_Orientation, NqTID_INTEGER, NqIN(PolyData, orientation)),
    NqTAGNAME{},
};
// A new polygon has no points, so it contains nothing until both Points and a Count of at least 3
// are set.
const PolyData poly_defaults = {nullptr, 0, 1};
const NqATTRCLASS poly_class = {poly_attrs, &poly_defaults, "Vol2DLine", nullptr, nullptr, nullptr};

void *poly_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &poly_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&poly_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqFROM_ISINSIDE) return is_inside((PolyData *)NqCL_IADDR(cl, obj), (const NqVECTOR *)p3);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegister3DPaintClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_3DPAINTING, paint_dispatch, (int)sizeof(PaintData), "nq3dpaint", "nqraytr", NULL, 0, NULL,
        NULL};
    // The root class must be registered first as the superclass. If that fails, the painter is not
    // registered and the result is 0.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &paint_reg);
}

int NqRegisterVol2DLineClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_VOL2DLINE, poly_dispatch, (int)sizeof(PolyData), "nqvol2dline", "nqraytr", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &poly_reg);
}
