// The host's 3D painter (229) with its ray engine, and the 2D polygon (717) with its inside test.
#include "nqraytr/nq3dpaint.h"

#include <math.h>

#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqraytr/nqfrengine.h"
#include "nqwin/nqcamera.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

struct PaintData {
    NqOBJ *layer, *camera, *engine;
    NqINT ignore_updates;
    NqINT prepared; // PREPAREHITs run
};

NqCLASSREG paint_reg;

PaintData *pdata(NqCLASS *cl, NqOBJ *obj) { return (PaintData *)NqCL_IADDR(cl, obj); }

const NqTAGNAME paint_attrs[] = {
    NqField("Layer", Nq3DPAINTA_Layer, NqTID_OBJECT, NqIN(PaintData, layer)),
    NqField("Camera", Nq3DPAINTA_Camera, NqTID_OBJECT, NqIN(PaintData, camera)),
    NqField("RenderEngine", Nq3DPAINTA_RenderEngine, NqTID_OBJECT, NqIN(PaintData, engine)).readonly(),
    NqField("IgnoreLayerUpdates", Nq3DPAINTA_IgnoreLayerUpdates, NqTID_BOOLEAN, NqIN(PaintData, ignore_updates)),
    NqField("Prepared", Nq3DPAINTA_Prepared, NqTID_INTEGER, NqIN(PaintData, prepared)).readonly(),
    NqTAGNAME{},
};

// The painter hits through a ray engine of its own.
void init_paint(NqCLASS *cl, NqOBJ *obj)
{
    if (NqClassFind(NqCLID_FRENGINE)) pdata(cl, obj)->engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
}

// A switch given any nonzero value is on.
void paint_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int)
{
    pdata(cl, obj)->ignore_updates = pdata(cl, obj)->ignore_updates != 0;
}

const NqATTRCLASS paint_class = {paint_attrs, nullptr, "3DPaint", init_paint, paint_changed, nullptr};

void *prepare(PaintData *d)
{
    if (!d->engine || !d->layer) return NULL;
    d->prepared++;
    NqSendMsgA3(d->engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    std::vector<NqOBJ *> objects;
    NqSendMsgA(d->layer, NqOLAYM_LOCKSHARED, NULL);
    for (int i = 0; i < NqObjectLayerCount(d->layer); i++)
        if (NqOBJ *o = NqObjectLayerGet(d->layer, i)) objects.push_back(o);
    for (NqOBJ *o : objects) NqSendMsg(o, NqPRIMM_RENDER, NqPRIMA_RenderEngine, d->engine, NqTAG_END);
    NqSendMsgA(d->layer, NqOLAYM_RELEASE, NULL);
    NqSendMsgA3(d->engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(d->engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    return (void *)1;
}

void *find_hit(PaintData *d, const NqVECTOR *point, NqVECTOR *hit)
{
    if (!d->engine || !d->prepared || !point || !hit) return NULL;
    NqCOORDSYS view = {};
    view.norm = NqVECTOR{0, 1, 0};
    NqINT projection = NqVCP_ORTHOGRAPHIC;
    NqFLOAT scale = 0;
    if (d->camera)
        NqGetAttrs(d->camera, NqVCA_CoordSys, &view, NqVCA_Projection, &projection, NqVCA_Scale, &scale, NqTAG_END);
    NqVECTOR eye, dir, step;
    if (projection == NqVCP_PERSPECTIVE) {
        eye = view.origin;
        VFAdd(&eye, VMul(&step, &view.norm, scale));
        VSub(&dir, &eye, point);
        if (!(VNorm(&dir) > 0)) return NULL;
    } else {
        dir = view.norm;
        VNeg(&dir);
        if (!(VNorm(&dir) > 0)) return NULL;
        eye = *point;
        VFAdd(&eye, VMul(&step, &dir, -Nq3DPAINT_REACH));
    }
    return NqSendMsgA3(d->engine, NqFRM_FINDHIT, &eye, &dir, hit) ? (void *)1 : NULL;
}

void *paint_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // The copy's engine is a copy of the original's.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &paint_class);
        NqOBJ *engine = c ? pdata(cl, c)->engine : nullptr;
        if (engine) pdata(cl, c)->engine = (NqOBJ *)NqSendMsgA(engine, NqRM_COPY, NULL);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &paint_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&paint_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    PaintData *d = pdata(cl, obj);
    switch (method) {
    case NqRM_DELETE: {
        NqOBJ *engine = d->engine;
        d->engine = nullptr;
        if (engine) NqObjectDelete(engine);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case Nq3DPAINTM_PREPAREHIT: return prepare(d);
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
    switch (orientation) {
    case 2: *a = v.r, *b = v.t; break;
    case 3: *a = v.s, *b = v.t; break;
    default: *a = v.r, *b = v.s; break;
    }
}

void *is_inside(const PolyData *d, const NqVECTOR *p)
{
    if (!p || !d->points || d->count < 3) return NULL;
    NqFLOAT x, y;
    plane_coords(d->orientation, *p, &x, &y);
    bool inside = false;
    for (NqINT i = 0, j = d->count - 1; i < d->count; j = i++) {
        NqFLOAT xi, yi, xj, yj;
        plane_coords(d->orientation, d->points[i], &xi, &yi);
        plane_coords(d->orientation, d->points[j], &xj, &yj);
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
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &paint_reg);
}

int NqRegisterVol2DLineClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_VOL2DLINE, poly_dispatch, (int)sizeof(PolyData), "nqvol2dline", "nqraytr", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &poly_reg);
}
