// The host's rectangle interactor (145, "nqiarect"): the user drags out a box in the
// construction plane; a subclass makes the preview object on it (NqIARM_CREATECUBE) and
// reshapes it (NqIARM_SETONCUBE); the accept moves the preview into the target layer.
#include "nqia/nqiarect.h"

#include <math.h>

#include <string>

#include "core/nqvector.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// A base edge shorter than this has no extent: a press without a drag makes no preview.
constexpr NqFLOAT kNoExtent = 1e-10;

// The interactor's own data, beside the points its superclass keeps. The box is derived from those
// points on each update, while preview and iplane_kept track one interaction and are cleared when
// it ends.
struct RectData {
    // Of these settings the code here acts on extruded alone; the others are kept for whoever
    // reads the attributes.
    NqINT definemethod, type, extruded, filled, objecttype, mapclid, countu, countv, order, acceptphase;
    NqINT inserttoselected, nonunified, ignoreaccept;
    std::string *mapname; // any length: the tool's record refuses what it cannot hold
    NqVECTOR box[4];      // P0 and the ends of the three edges
    NqINT preview;        // CREATECUBE made the preview of this interaction
    // Set while iplane holds a plane still to be put back.
    NqINT iplane_kept;
    NqCOORDSYS iplane; // the construction plane at the first click
};

NqCLASSREG rect_reg;

RectData *rdata(NqCLASS *cl, NqOBJ *obj) { return (RectData *)NqCL_IADDR(cl, obj); }

// The caller gets a pointer into the object's own string, good until the name is next set or the
// object is deleted.
int mapname_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const char **)v = rdata(cl, obj)->mapname->c_str();
    return 1;
}

// The name is copied, and a null name is stored as the empty string.
int mapname_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *name = *(const char **)v;
    rdata(cl, obj)->mapname->assign(name ? name : "");
    return 1;
}

// The corners are read-only because compute_box derives them; MapName needs accessors because the
// data holds a string object, not a character pointer.
const NqTAGNAME rect_attrs[] = {
    NqField("DefineMethod", NqIARA_DefineMethod, NqTID_INTEGER, NqIN(RectData, definemethod)),
    NqField("Type", NqIARA_Type, NqTID_ENUM, NqIN(RectData, type)),
    NqField("Extruded", NqIARA_Extruded, NqTID_BOOLEAN, NqIN(RectData, extruded)),
    NqField("Filled", NqIARA_Filled, NqTID_BOOLEAN, NqIN(RectData, filled)),
    NqField("ObjectType", NqIARA_ObjectType, NqTID_ENUM, NqIN(RectData, objecttype)),
    NqAccess("MapName", NqIARA_MapName, NqTID_STRING, mapname_get, mapname_set),
    NqField("MapClid", NqIARA_MapClid, NqTID_INTEGER, NqIN(RectData, mapclid)),
    NqField("CountU", NqIARA_CountU, NqTID_INTEGER, NqIN(RectData, countu)),
    NqField("CountV", NqIARA_CountV, NqTID_INTEGER, NqIN(RectData, countv)),
    NqField("P0", NqIARA_P0, NqTID_VECTOR, NqIN(RectData, box[0])).readonly(),
    NqField("P1", NqIARA_P1, NqTID_VECTOR, NqIN(RectData, box[1])).readonly(),
    NqField("P2", NqIARA_P2, NqTID_VECTOR, NqIN(RectData, box[2])).readonly(),
    NqField("P3", NqIARA_P3, NqTID_VECTOR, NqIN(RectData, box[3])).readonly(),
    NqField("Order", NqIARA_Order, NqTID_INTEGER, NqIN(RectData, order)),
    NqField("AcceptPhase", NqIARA_AcceptPhase, NqTID_INTEGER, NqIN(RectData, acceptphase)),
    NqField("InsertToSelected", NqIARA_InsertToSelected, NqTID_BOOLEAN, NqIN(RectData, inserttoselected)),
    NqField("NonUnified", NqIARA_NonUnified, NqTID_BOOLEAN, NqIN(RectData, nonunified)),
    NqField("IgnoreAccept", NqIARA_IgnoreAccept, NqTID_BOOLEAN, NqIN(RectData, ignoreaccept)),
    NqTAGNAME{},
};

void init(NqCLASS *cl, NqOBJ *obj) { rdata(cl, obj)->mapname = new std::string; }

const NqATTRCLASS rect_class = {rect_attrs, nullptr, "RectangleInteractor", init, nullptr, nullptr};

NqOBJ *interactive_layer(NqOBJ *obj)
{
    NqOBJ *ilayer = nullptr;
    NqGetAttrs(obj, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
    return ilayer;
}

// The interaction's preview leaves the interactive layer.
void drop_preview(NqOBJ *obj, RectData *d)
{
    // Cleared even without an interactive layer, so the next box with a base asks for a new
    // preview.
    d->preview = 0;
    NqOBJ *ilayer = interactive_layer(obj);
    if (!ilayer) return;
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(ilayer, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Works on a copy, as VNorm changes its argument in place.
NqVECTOR unit(const NqVECTOR &v)
{
    NqVECTOR u = v;
    VNorm(&u);
    return u;
}

NqVECTOR along(const NqVECTOR &base, const NqVECTOR &axis, NqFLOAT length)
{
    NqVECTOR step, p = base;
    VFAdd(&p, VMul(&step, &axis, length));
    return p;
}

// The signed length of the way from one point to the other along a unit axis; it is negative when
// the way runs against the axis.
NqFLOAT component(const NqVECTOR &from, const NqVECTOR &to, const NqVECTOR &axis)
{
    NqVECTOR d;
    VSub(&d, &from, &to);
    return PMul(&d, &axis);
}

// The box the points entered so far and the pointer's point span; false while its base has no
// extent (nothing dragged yet).
bool compute_box(NqOBJ *obj, RectData *d)
{
    NqVECTOR *points = nullptr;
    NqINT count = 0;
    NqCOORDSYS cs = {};
    NqGetAttrs(obj, NqIANPA_Points, &points, NqIANPA_PointCount, &count, NqIAA_CoordSys, &cs, NqTAG_END);
    // The array holds count entered points and then the pointer's, so one click already makes
    // points[1] valid, and two clicks points[2].
    if (!points || count < 1) return false;
    const NqVECTOR h = unit(cs.hor), v = unit(cs.vert), n = unit(cs.norm);
    const NqVECTOR &p0 = points[0], &corner = points[1];
    // With axes x and y, a first point (1,1,0) and a corner (4,-1,0) give a = 3 and b = -2, so P1
    // is (4,1,0) and P2 is (1,-1,0).
    const NqFLOAT a = component(p0, corner, h), b = component(p0, corner, v);
    NqFLOAT height = 0;
    // The height is measured along the plane's vertical axis, from the second point to the third,
    // and then laid off along the normal. Until the second click it stays 0 and P3 equals P0.
    if (d->extruded && count >= 2) height = component(points[1], points[2], v);
    d->box[0] = p0;
    d->box[1] = along(p0, h, a);
    d->box[2] = along(p0, v, b);
    d->box[3] = along(p0, n, height);
    // One side with extent is enough. The box has been stored by now, so P0 to P3 change even when
    // the answer is false.
    return fabs(a) > kNoExtent || fabs(b) > kNoExtent;
}

// The preview follows the box: made on the first box with a base, reshaped after.
void update_box(NqOBJ *obj, RectData *d)
{
    // When the pointer returns to the first point, an existing preview keeps its last shape.
    if (!compute_box(obj, d)) return;
    NqOBJ *ilayer = interactive_layer(obj);
    if (!d->preview) {
        NqOBJ *made = (NqOBJ *)NqSendMsg(obj, NqIARM_CREATECUBE, NqIARA_P0, &d->box[0], NqIARA_P1, &d->box[1],
                                         NqIARA_P2, &d->box[2], NqIARA_P3, &d->box[3], NqTAG_END);
        // The class's own answer to NqIARM_CREATECUBE is NULL, so without a subclass there is no
        // preview; the request is repeated at the next update.
        if (!made) return;
        if (!ilayer) {
            // No layer has taken the object, so it has to be deleted here.
            NqObjectDelete(made);
            return;
        }
        NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        if (NqSendMsgA3(ilayer, NqOLAYM_INSERT, NULL, NULL, made)) {
            // insert_preview later finds the preview as the layer's first selected object, so it
            // must be the selected one.
            NqSendMsgA3(ilayer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, made);
            d->preview = 1;
        } else {
            // The flag stays 0 after a refused insertion, so the next update tries again.
            NqObjectDelete(made);
        }
        NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
        return;
    }
    NqCOORDSYS cs = {};
    NqGetAttrs(obj, NqIAA_CoordSys, &cs, NqTAG_END);
    NqSendMsg(obj, NqIARM_SETONCUBE, NqIAA_InteractiveLayer, ilayer, NqIARA_P0, &d->box[0], NqIARA_P1, &d->box[1],
              NqIARA_P2, &d->box[2], NqIARA_P3, &d->box[3], NqIAA_CoordSys, &cs, NqTAG_END);
}

NqINT point_count(NqOBJ *obj)
{
    NqINT count = 0;
    NqGetAttrs(obj, NqIANPA_PointCount, &count, NqTAG_END);
    return count;
}

void *enter(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    RectData *d = rdata(cl, obj);
    const NqINT before = point_count(obj);
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3);
    const NqINT count = point_count(obj);
    // The superclass refuses a point when none is given or when it is not running; an unchanged
    // count shows that.
    if (count == before) return answer;
    // Kept at the first point alone, so a plane changed later in the interaction does not replace
    // the one to be restored.
    if (count == 1 && !d->iplane_kept) {
        NqGetAttrs(obj, NqIAA_CoordSys, &d->iplane, NqTAG_END);
        d->iplane_kept = 1;
    }
    update_box(obj, d);
    // Without extrusion, a press enters point one and the release after a drag point two, which
    // accepts. With extrusion, that release fixes the base and the next press accepts with the
    // height.
    if (count == (d->extruded ? 3 : 2)) NqIaAcceptStep(obj, (const NqVECTOR *)p3);
    return answer;
}

void *restore_iplane(NqOBJ *obj, RectData *d)
{
    if (d->iplane_kept) NqSetAttrs(obj, NqIAA_CoordSys, &d->iplane, NqTAG_END);
    // Clearing the flag makes a second call harmless: it leaves the current plane alone and still
    // answers 1.
    d->iplane_kept = 0;
    return NqIntToWord(1);
}

// The preview goes from the interactive layer into the target layer: under the first selected
// object when asked and that is a level, else at the top; it becomes the selected object.
void insert_preview(NqOBJ *obj, RectData *d)
{
    NqOBJ *ilayer = interactive_layer(obj), *layer = nullptr;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    if (!ilayer || !layer || !d->preview) return;
    NqOBJ *made = (NqOBJ *)NqSendMsgA3(ilayer, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL);
    if (!made) return;
    // Holds the object while it is in neither layer; the NqRM_UNREF at the end gives this
    // reference back, whether or not the insertion worked.
    NqSendMsgA(made, NqRM_REF, NULL);
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(ilayer, NqOLAYM_DELETEOBJECT, NULL, NULL, made);
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    d->preview = 0;
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // Asked before the insertion, while the selection is still the user's and not the new object.
    NqOBJ *parent =
        d->inserttoselected ? (NqOBJ *)NqSendMsgA3(layer, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL) : nullptr;
    const bool placed = parent && NqObjectIsOfKind(parent, NqCLID_LEVEL)
                            ? NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, made) != NULL
                            : NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, made) != NULL;
    if (placed) NqSendMsgA3(layer, NqPLAYM_CONSIDERSELECT, NULL, NULL, made);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    NqSendMsgA(made, NqRM_UNREF, NULL);
}

} // namespace

static void *rect_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *result;
    // Handled before the attribute code so that the copy gets a string of its own; each object
    // deletes its mapname, and a shared one would be deleted twice.
    if (method == NqRM_COPY) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &rect_class);
        if (c) rdata(cl, c)->mapname = new std::string(*rdata(cl, obj)->mapname);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &rect_class, &result)) return result;
    // The class object has no RectData, so this test must come before the data is used.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&rect_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    RectData *d = rdata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // Freed before the superclass handles the deletion, after which the object's data may no
        // longer be touched.
        delete d->mapname;
        d->mapname = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE: {
        // The superclass stores the pointer's point first; the box is computed from it.
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (NqIaState(obj) == NqIASTATE_RUNNING) update_box(obj, d);
        return answer;
    }
    case NqIAM_ENTER: return enter(cl, obj, p1, p2, p3);
    case NqIAM_UNDO: {
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!answer) return answer;
        // With no point left the interaction is back at its start, so both the preview and the
        // kept plane go; otherwise the box is recomputed from the remaining points.
        if (point_count(obj) == 0) {
            drop_preview(obj, d);
            restore_iplane(obj, d);
        } else {
            update_box(obj, d);
        }
        return answer;
    }
    case NqIAM_CANCEL:
    case NqIAM_REINIT:
        d->preview = 0; // the base takes the preview out of the view
        restore_iplane(obj, d);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_ACCEPT:
        // Must come before the flag is cleared, since insert_preview does nothing without it. With
        // IgnoreAccept set, the insertion alone is skipped.
        if (NqIaState(obj) == NqIASTATE_RUNNING && !d->ignoreaccept) insert_preview(obj, d);
        d->preview = 0;
        restore_iplane(obj, d);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIARM_CREATECUBE: return NULL; // subclasses make the object
    case NqIARM_SETONCUBE: return NULL;
    case NqIARM_RESTOREIPLANE: return restore_iplane(obj, d);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIaRectangleClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IANP, NqCLID_IARECTANGLE, rect_dispatch, (int)sizeof(RectData), "nqiarect", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIaNpClass(app) && NqClassRegister(app, &def, &rect_reg);
}

// Describes the same box by another corner and edges where needed, so that the three edges form a
// right-handed set. A flat box has no volume to judge by, so its base is turned to agree with the
// plane's normal; without a coordinate system it is left as given.
void NqCubeRightHanded(const NqCOORDSYS *cs, const NqVECTOR *p0, const NqVECTOR *p1, const NqVECTOR *p2,
                       const NqVECTOR *p3, NqVECTOR *c0, NqVECTOR *c1, NqVECTOR *c2, NqVECTOR *c3)
{
    // Copied first, so the results may be written over the inputs.
    const NqVECTOR b = *p0, q1 = *p1, q2 = *p2, q3 = *p3;
    NqVECTOR e[3], cross;
    VSub(&e[0], &b, &q1);
    VSub(&e[1], &b, &q2);
    VSub(&e[2], &b, &q3);
    VCross(&cross, &e[0], &e[1]);
    const NqFLOAT volume = PMul(&cross, &e[2]);
    NqVECTOR base = b;
    // From the origin with edges (1,0,0), (0,1,0) and (0,0,-2) the volume is -2. The base moves to
    // (0,0,-2) and the third edge becomes (0,0,2), so c3 is the old origin.
    if (volume < 0) {
        base = q3; // the third edge reversed
        VNeg(&e[2]);
    } else if (volume == 0 && cs && PMul(&cross, &cs->norm) < 0) {
        base = q2; // the second edge reversed
        VNeg(&e[1]);
    }
    *c0 = base;
    *c1 = base;
    VFAdd(c1, &e[0]);
    *c2 = base;
    VFAdd(c2, &e[1]);
    *c3 = base;
    VFAdd(c3, &e[2]);
}
