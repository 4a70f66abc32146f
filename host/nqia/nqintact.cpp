// The host's interactor base (126, "nqintact", a model): the target and interactive layers,
// the construction plane, the typed-input and modifier flags, the status texts of an
// interaction, and what the host's view does for an interactor: mapping the view ray onto a
// plane or an axis, hit tests against scene objects and snapping clicks to scene points.
#include "nqia/nqintact.h"

#include <math.h>

#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "nqraytr/nqfrengine.h"
#include "nqwin/nqgrid.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct IntactData {
    NqKEPTHOLD layer; // the target layer, held: NULL once it was deleted
    NqOBJ *ilayer;    // the interactive layer
    NqINT own_ilayer;
    NqCOORDSYS cs;
    NqOBJ *vcam;
    NqINT userinput, userinputhandled;
    NqINT state; // NqIASTATE_
    std::vector<std::string> *status;
    NqOBJ *materials; // the scene's material layer
    NqINT ctrl, uniform, textonview;
    NqINT lockdir, vmprojection; // the direction lock and what it locks to (NqVC_)
    NqVECTOR vmconstraint;       // its axis or plane normal
    NqVECTOR cursor, entered;    // the last point moved to and the last one entered
    NqINT has_entered;
    NqINT identifier; // the tool that started it
    NqOBJ *grid;      // the view's grid
    NqINT space;      // NqIAA_Space
    NqOBJ *painter;   // the view's 3D painter
    NqINT multi, substract, and_flag;
    std::vector<NqIADRAWING> *drawings; // what REDRAW and CLEAR drew, in order
    NqINT paint_camera_updates;
    NqINT shift, cursor_code; // NqIAA_ShiftFlag, NqIAA_CursorCode
    NqOBJ *vmod;              // the view's view model
    NqVECTOR uvw;             // the pointer's last view coordinates
};

// A click snaps to a scene point at most this far away (absolute units).
constexpr NqFLOAT kSnapRadius = 0.25;
// A ray whose direction makes less than this (as a sine) with a plane or an axis misses it.
constexpr NqFLOAT kParallel = 1e-12;
// How far behind the position an orthographic view ray starts, so that it meets what lies
// between the viewer and the position as well.
constexpr NqFLOAT kRayReach = 1e6;

NqCLASSREG intact_reg;

const NqTAGNAME no_attrs[] = {NqTAGNAME{}};

IntactData *idata(NqCLASS *cl, NqOBJ *obj) { return (IntactData *)NqCL_IADDR(cl, obj); }

NqOBJ *target_layer(IntactData *d) { return (NqOBJ *)NqHoldLive(&d->layer); }

void drop_ilayer(IntactData *d)
{
    if (d->own_ilayer && d->ilayer) NqObjectDelete(d->ilayer);
    d->ilayer = nullptr;
    d->own_ilayer = 0;
}

// The number of objects selected in `layer` (0 without one), under the layer's and the list's
// shared locks.
NqINT selected_count(NqOBJ *layer)
{
    NqOBJ *list = NULL;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return 0;
    NqSendMsgA(layer, NqOLAYM_LOCKSHARED, NULL);
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *entries = NULL;
    NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
    NqINT n = 0;
    for (NqNODE *node = entries ? entries->head : NULL; node && node->next; node = node->next) n++;
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return n;
}

// The ground plane a top view looks at.
NqCOORDSYS ground_plane()
{
    NqCOORDSYS cs = {};
    cs.hor = NqVECTOR{1, 0, 0};
    cs.vert = NqVECTOR{0, 0, -1};
    cs.norm = NqVECTOR{0, 1, 0};
    return cs;
}

// ---- the attributes ----

int layer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = target_layer(idata(cl, obj));
    return 1;
}

int layer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqHoldKeep(&idata(cl, obj)->layer, *(NqOBJ **)v);
    return 1;
}

int ilayer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = idata(cl, obj)->ilayer;
    return 1;
}

// A layer given replaces the one the interactor made for itself.
int ilayer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    IntactData *d = idata(cl, obj);
    NqOBJ *layer = *(NqOBJ **)v;
    if (layer != d->ilayer) drop_ilayer(d);
    d->ilayer = layer;
    return 1;
}

// The last point entered; before the first click the cursor's.
int base_point_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const IntactData *d = idata(cl, obj);
    *(NqVECTOR *)v = d->has_entered ? d->entered : d->cursor;
    return 1;
}

int select_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = selected_count(target_layer(idata(cl, obj)));
    return 1;
}

// The pointers are kept as they are (the view's camera, grid, painter and the scene's material
// layer outlive the interaction); the target layer is held and reads NULL once it was deleted.
const NqTAGNAME intact_attrs[] = {
    NqAccess("Layer", NqIAA_Layer, NqTID_OBJECT, layer_get, layer_set),
    NqAccess("InteractiveLayer", NqIAA_InteractiveLayer, NqTID_OBJECT, ilayer_get, ilayer_set),
    NqField("CoordSys", NqIAA_CoordSys, NqTID_COORDSYS, NqIN(IntactData, cs)),
    NqField("VCam", NqIAA_VCam, NqTID_OBJECT, NqIN(IntactData, vcam)),
    NqField("UserInput", NqIAA_UserInput, NqTID_INTEGER, NqIN(IntactData, userinput)),
    NqField("UserInputHandled", NqIAA_UserInputHandled, NqTID_BOOLEAN, NqIN(IntactData, userinputhandled)),
    NqField("MaterialLayer", NqIAA_MaterialLayer, NqTID_OBJECT, NqIN(IntactData, materials)),
    NqField("CtrlFlag", NqIAA_CtrlFlag, NqTID_BOOLEAN, NqIN(IntactData, ctrl)),
    NqField("UniformFlag", NqIAA_UniformFlag, NqTID_BOOLEAN, NqIN(IntactData, uniform)),
    NqField("TextOnView", NqIAA_TextOnView, NqTID_BOOLEAN, NqIN(IntactData, textonview)),
    NqField("DoLockDir", NqIAA_DoLockDir, NqTID_BOOLEAN, NqIN(IntactData, lockdir)),
    NqField("ViewModelProjection", NqIAA_ViewModelProjection, NqTID_ENUM, NqIN(IntactData, vmprojection)),
    NqField("ViewModelConstraint", NqIAA_ViewModelConstraint, NqTID_VECTOR, NqIN(IntactData, vmconstraint)),
    NqAccess("BasePoint", NqIAA_BasePoint, NqTID_VECTOR, base_point_get, nullptr),
    NqField("Identifier", NqIAA_Identifier, NqTID_INTEGER, NqIN(IntactData, identifier)),
    NqField("Grid", NqIAA_Grid, NqTID_OBJECT, NqIN(IntactData, grid)),
    NqField("Space", NqIAA_Space, NqTID_ENUM, NqIN(IntactData, space)),
    NqField("Painter3D", NqIAA_Painter3D, NqTID_OBJECT, NqIN(IntactData, painter)),
    NqField("MultiFlag", NqIAA_MultiFlag, NqTID_BOOLEAN, NqIN(IntactData, multi)).range(0, 1),
    NqField("SubstractFlag", NqIAA_SubstractFlag, NqTID_BOOLEAN, NqIN(IntactData, substract)).range(0, 1),
    NqField("AndFlag", NqIAA_AndFlag, NqTID_BOOLEAN, NqIN(IntactData, and_flag)).range(0, 1),
    NqConstant("DoSnapDirection", NqIAA_DoSnapDirection, 1),
    NqConstant("DoSnapGrid", NqIAA_DoSnapGrid, 1),
    NqAccess("SelectCount", NqIAA_SelectCount, NqTID_INTEGER, select_count_get, nullptr),
    NqField("ShiftFlag", NqIAA_ShiftFlag, NqTID_BOOLEAN, NqIN(IntactData, shift)).range(0, 1),
    NqField("CursorCode", NqIAA_CursorCode, NqTID_INTEGER, NqIN(IntactData, cursor_code)).range(0, 15),
    NqField("ViewModel", NqIAA_ViewModel, NqTID_OBJECT, NqIN(IntactData, vmod)),
    NqTAGNAME{},
};

IntactData make_defaults()
{
    IntactData d = {};
    d.cs = ground_plane();
    d.textonview = 1;
    return d;
}
const IntactData intact_defaults = make_defaults();

// The status texts and drawings are each interactor's own.
void init(NqCLASS *cl, NqOBJ *obj)
{
    IntactData *d = idata(cl, obj);
    d->status = new std::vector<std::string>;
    d->drawings = new std::vector<NqIADRAWING>;
}

const NqATTRCLASS intact_class = {intact_attrs, &intact_defaults, "Interactor", init, nullptr, nullptr};

// Without a layer given, the interactor shows its preview in one of its own, never undone.
void own_ilayer(IntactData *d)
{
    if (d->ilayer || !NqClassFind(NqCLID_PRIMLAYER)) return;
    d->ilayer = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    d->own_ilayer = d->ilayer != nullptr;
    NqHostLayerKeepNoUndo(d->ilayer);
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *ia = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &intact_class);
    if (ia) own_ilayer(idata(cl, ia));
    return ia;
}

// A copy holds the same target layer, has status texts and drawings of its own and a preview
// layer of its own where the original made one.
NqOBJ *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &intact_class);
    if (!c) return NULL;
    IntactData *from = idata(cl, obj), *d = idata(cl, c);
    d->layer = NqKEPTHOLD{};
    NqHoldKeep(&d->layer, target_layer(from));
    d->status = new std::vector<std::string>(*from->status);
    d->drawings = new std::vector<NqIADRAWING>(*from->drawings);
    if (d->own_ilayer) {
        d->ilayer = nullptr;
        d->own_ilayer = 0;
        own_ilayer(d);
    }
    return c;
}

// The interaction ended or starts again: its preview leaves the view (the interactor has
// released what it held of it).
void clear_preview(IntactData *d)
{
    if (!d->ilayer) return;
    NqSendMsgA3(d->ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(d->ilayer, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
    NqSendMsgA3(d->ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

NqINT own_int(NqOBJ *obj, NqINT tag)
{
    NqINT value = 0;
    NqGetAttrs(obj, tag, &value, NqTAG_END);
    return value;
}

// The sine of the angle between a and b is next to nothing.
bool parallel(const NqVECTOR &a, const NqVECTOR &b)
{
    NqVECTOR c;
    VCross(&c, &a, &b);
    return !(PMul(&c, &c) > kParallel * kParallel * PMul(&a, &a) * PMul(&b, &b));
}

// The point of the line through base along dir nearest the view ray; false when they run parallel.
bool ray_to_axis(const NqVCAMMSG *m, const NqVECTOR &base, const NqVECTOR &dir, NqVECTOR *out)
{
    if (parallel(dir, m->ray_dir)) return false;
    NqMinDistPointOfLines(out, &base, &dir, &m->ray_point, &m->ray_dir);
    return true;
}

// The view ray onto what the record's viewmodelprojection names; false when it misses it.
bool map_ray(const IntactData *d, NqOBJ *camera, const NqVCAMMSG *m, NqVECTOR *out)
{
    const NqCOORDSYS &cs = d->cs;
    switch (m->viewmodelprojection) {
    case NqVC_TOIPLANE:
    case NqVC_TO3D: return NqLinePlaneHitAll(out, &m->ray_point, &m->ray_dir, &cs.origin, &cs.norm) != 0;
    case NqVC_TOIPLANEX: return ray_to_axis(m, cs.origin, cs.hor, out);
    case NqVC_TOIPLANEY: return ray_to_axis(m, cs.origin, cs.vert, out);
    case NqVC_TOIPLANEZ: return ray_to_axis(m, cs.origin, cs.norm, out);
    case NqVC_TOCAMERAPLANE: {
        // The view's plane has the camera's normal; without a camera the ray is its normal.
        NqCOORDSYS view = {};
        view.norm = m->ray_dir;
        if (camera) NqGetAttrs(camera, NqVCA_CoordSys, &view, NqTAG_END);
        return NqLinePlaneHitAll(out, &m->ray_point, &m->ray_dir, &cs.origin, &view.norm) != 0;
    }
    case NqVC_TOCUSTOMPLANE: return NqLinePlaneHitAll(out, &m->ray_point, &m->ray_dir, &m->base, &m->normal) != 0;
    case NqVC_TOAXIS: return ray_to_axis(m, m->base, m->normal, out);
    default: return false;
    }
}

// NqIAM_MAP2DTO3D: the ray mapped, then snapped to the grid in the construction plane unless
// Ctrl is held or the interactor (a subclass may answer) wants no grid snapping.
void *map_2d_to_3d(IntactData *d, NqOBJ *obj, NqOBJ *grid, NqOBJ *camera, NqVCAMMSG *m)
{
    if (!m || !m->p3d) return NULL;
    if (!camera) camera = d->vcam;
    NqVECTOR p;
    if (!map_ray(d, camera, m, &p)) return NULL;
    if (grid && !d->ctrl && own_int(obj, NqIAA_DoSnapGrid)) NqSendMsgA3(grid, NqGRIDM_SNAPPOINT, &d->cs, camera, &p);
    *m->p3d = p;
    return m->p3d;
}

// The view ray through a position: from the eye of a perspective camera, else along the
// camera's view direction (straight down without a camera) from far in front of the position.
void view_ray(NqOBJ *camera, const NqVECTOR &pos, NqVECTOR *start, NqVECTOR *dir)
{
    *dir = NqVECTOR{0, -1, 0};
    NqINT projection = NqVCP_ORTHOGRAPHIC;
    NqCOORDSYS view = {};
    NqFLOAT scale = 0;
    if (camera) {
        NqGetAttrs(camera, NqVCA_CoordSys, &view, NqVCA_Projection, &projection, NqVCA_Scale, &scale, NqTAG_END);
        *dir = view.norm;
        VNeg(dir);
    }
    NqVECTOR step;
    if (camera && projection == NqVCP_PERSPECTIVE) {
        *start = view.origin;
        VFAdd(start, VMul(&step, &view.norm, scale));
        VSub(dir, start, &pos); // from the eye through the position
        if (VNorm(dir) > 0) return;
        *dir = view.norm;
        VNeg(dir);
    }
    VNorm(dir);
    *start = pos;
    VFAdd(start, VMul(&step, dir, -kRayReach));
}

// NqIAM_HITOBJECT: the nearest point where the view ray through pos meets obj or one of its
// descendants, by the host's ray engine.
void *hit_object(IntactData *d, NqOBJ *target, const NqVECTOR *pos, NqVECTOR *hit)
{
    if (!target || !pos || !NqClassFind(NqCLID_FRENGINE)) return NULL;
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    if (!engine) return NULL;
    NqVECTOR start, dir, at;
    view_ray(d->vcam, *pos, &start, &dir);
    NqSendMsgA3(engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    NqSendMsg(target, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
    NqSendMsgA3(engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    NqSendMsgA3(engine, NqFRM_OPTIMIZEHIT, NULL, NULL, NULL);
    const bool met = NqSendMsgA3(engine, NqFRM_FINDHIT, &start, &dir, &at) != NULL;
    NqObjectDelete(engine);
    if (!met) return NULL;
    if (hit) *hit = at;
    return NqIntToWord(1);
}

// The nearest point to `raw` so far, among the points a snap may move it to.
struct SnapSearch {
    NqVECTOR raw, best;
    NqFLOAT best_dist;
    void offer(const NqVECTOR &p)
    {
        const NqFLOAT dist = VDist(&p, &raw);
        if (dist <= best_dist) {
            best_dist = dist;
            best = p;
        }
    }
};

// Offers the points of obj and its descendants: its origin and its point array, in absolute space.
void offer_points(NqOBJ *obj, SnapSearch *search, int depth)
{
    if (!obj || depth > 64) return;
    NqVECTOR origin = {0, 0, 0};
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
    search->offer(origin);
    NqVECTOR *points = nullptr;
    NqINT count = 0;
    NqGetAttrs(obj, NqPRIMA_Points, &points, NqPRIMA_PointCount, &count, NqTAG_END);
    for (NqINT i = 0; points && i < count; i++) {
        NqVECTOR p = points[i];
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        search->offer(p);
    }
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return;
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        offer_points(child, search, depth + 1);
}

// NqIAM_SNAPENTER: the click moved to the nearest scene point of the target layer within the
// snap radius, then entered through the interactor itself.
void *snap_enter(IntactData *d, NqOBJ *obj, void *p1, void *p2, const NqVECTOR *raw)
{
    if (!raw) return NqSendMsgA3(obj, NqIAM_ENTER, p1, p2, NULL);
    SnapSearch search = {*raw, *raw, kSnapRadius};
    if (NqOBJ *layer = target_layer(d)) {
        NqSendMsgA3(layer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
        const int count = NqObjectLayerCount(layer);
        for (int i = 0; i < count; i++) offer_points(NqObjectLayerGet(layer, i), &search, 0);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    NqVECTOR point = search.best;
    return NqSendMsgA3(obj, NqIAM_ENTER, p1, p2, &point);
}

// NqIAM_GETGRIDSPACING: the grid's cell size on each axis.
void *grid_spacing(IntactData *d, NqVECTOR *out)
{
    NqFLOAT spacing = 0;
    if (!d->grid || !out) return NqIntToWord(0);
    NqGetAttrs(d->grid, NqGRIDA_NormalSpacing, &spacing, NqTAG_END);
    if (!(spacing > 0)) return NqIntToWord(0);
    *out = NqVECTOR{spacing, spacing, spacing};
    return NqIntToWord(1);
}

void remember_point(IntactData *d, int method, const void *p3)
{
    if (!p3) return;
    d->cursor = *(const NqVECTOR *)p3;
    if (method != NqIAM_ENTER) return;
    d->entered = d->cursor;
    d->has_entered = 1;
}

// NqIAM_REDRAW and NqIAM_CLEAR: the polyline of the tags, kept as drawn (this host draws nothing).
void *record_drawing(IntactData *d, int method, NqTAG *tags)
{
    const NqVECTOR *points = (const NqVECTOR *)NqTagVal(tags, NqIAA_RedrawPoints, NULL);
    const NqINT count = NqWordToInt(NqTagVal(tags, NqIAA_RedrawCount, NULL));
    if (!points || count <= 0 || count > NqIA_MAXREDRAWPOINTS) return NqIntToWord(0);
    NqIADRAWING drawing = {};
    drawing.clear = method == NqIAM_CLEAR;
    drawing.complement = NqWordToInt(NqTagVal(tags, NqIAA_ComplementOnly, NULL)) != 0;
    drawing.count = count;
    for (NqINT i = 0; i < count; i++) drawing.points[i] = points[i];
    d->drawings->push_back(drawing);
    return NqIntToWord(1);
}

} // namespace

static void *intact_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &intact_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&intact_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    IntactData *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        NqHoldDrop(&d->layer);
        drop_ilayer(d);
        delete d->status;
        d->status = nullptr;
        delete d->drawings;
        d->drawings = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE:
    case NqIAM_ENTER:
    case NqIAM_DOWN:
    case NqIAM_UP: remember_point(d, method, p3); return NqIntToWord(1);
    case NqIAM_REDRAW:
    case NqIAM_CLEAR: return record_drawing(d, method, (NqTAG *)p3);
    case NqIAM_UPDATE3DPAINTCAMERA: d->paint_camera_updates++; return NqIntToWord(1);
    case NqIAM_UPDATESTATUS: return NqIntToWord(1);
    case NqIAM_SNAPENTER: return snap_enter(d, obj, p1, p2, (const NqVECTOR *)p3);
    case NqIAM_MAP2DTO3D: return map_2d_to_3d(d, obj, (NqOBJ *)p1, (NqOBJ *)p2, (NqVCAMMSG *)p3);
    case NqIAM_HITOBJECT: return hit_object(d, (NqOBJ *)p1, (const NqVECTOR *)p2, (NqVECTOR *)p3);
    case NqIAM_UNDO: return NqIntToWord(0);
    case NqIAM_ACCEPT:
        d->state = NqIASTATE_ACCEPTED;
        clear_preview(d);
        return NqIntToWord(1);
    case NqIAM_CANCEL:
        d->state = NqIASTATE_CANCELLED;
        clear_preview(d);
        return NqIntToWord(1);
    case NqIAM_REINIT:
        clear_preview(d);
        d->state = NqIASTATE_RUNNING;
        d->has_entered = 0;
        return NqIntToWord(1);
    case NqIAM_ACCEPTUSERINPUT: d->userinput = 0; return NqIntToWord(1);
    case NqIAM_STATUSMSG: d->status->push_back(p3 ? (const char *)p3 : ""); return NqIntToWord(1);
    case NqIAM_WHEEL:
    case NqIAM_KEYDOWN:
    case NqIAM_KEYUP:
    case NqIAM_CHAR:
    case NqIAM_ROTATE: return NqIntToWord(0);
    case NqIAM_SUSPEND:
    case NqIAM_RESUME:
    case NqIAM_ROTATEVIEW: return NqIntToWord(1);
    case NqIAM_MOVEUVW:
        if (p3) d->uvw = *(const NqVECTOR *)p3;
        return NqIntToWord(1);
    case NqIAM_REFRESH:
    case NqIAM_TIMER: return NqIntToWord(1);
    case NqIAM_GETGRIDSPACING: return grid_spacing(d, (NqVECTOR *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

const NqATTRCLASS NqHostNoAttrClass = {no_attrs, nullptr, nullptr, nullptr, nullptr, nullptr};

int NqRegisterIntactClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_INTACT, intact_dispatch, (int)sizeof(IntactData), "nqintact", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &intact_reg);
}

static IntactData *intact_of(NqOBJ *ia)
{
    if (!ia || !intact_reg.cl || !NqObjectIsOfKind(ia, NqCLID_INTACT)) return nullptr;
    return idata(intact_reg.cl, ia);
}

int NqIaState(NqOBJ *ia)
{
    IntactData *d = intact_of(ia);
    return d ? d->state : NqIASTATE_RUNNING;
}

int NqIaStatusCount(NqOBJ *ia)
{
    IntactData *d = intact_of(ia);
    return d ? (int)d->status->size() : 0;
}

const char *NqIaStatusText(NqOBJ *ia, int index)
{
    IntactData *d = intact_of(ia);
    if (!d || d->status->empty()) return NULL;
    if (index < 0) index = (int)d->status->size() - 1;
    return index < (int)d->status->size() ? (*d->status)[index].c_str() : NULL;
}

int NqIaDrawingCount(NqOBJ *ia)
{
    IntactData *d = intact_of(ia);
    return d ? (int)d->drawings->size() : 0;
}

const NqIADRAWING *NqIaDrawingAt(NqOBJ *ia, int index)
{
    IntactData *d = intact_of(ia);
    if (!d || index < 0 || index >= (int)d->drawings->size()) return NULL;
    return &(*d->drawings)[index];
}

int NqIaPaintCameraUpdates(NqOBJ *ia)
{
    IntactData *d = intact_of(ia);
    return d ? d->paint_camera_updates : 0;
}

void *NqIaAcceptStep(NqOBJ *ia, const NqVECTOR *pos)
{
    IntactData *d = intact_of(ia);
    if (!d) return NULL;
    NqOBJ *layer = target_layer(d);
    NqHeld held(layer);
    if (layer) NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    void *answer = NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, (void *)pos);
    if (layer && !held.deleted()) NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    return answer;
}
