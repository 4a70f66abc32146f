// The physics plug-in's ways into the host.
#include "plugins/objects/movira/CHRutils.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/nqmatrix.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqwire/nqwire.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqlists.h"
#include "oops/nqmodel.h"
#include "chrono/chnqconv.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHglobalNqD.h"

using chrono::GLOBAL_VarsNqD;

namespace {

// The host's object link, whose source object a linked parameter names.
constexpr NqCLID kLinkClass = 1284;
constexpr NqINT kLinkSourceObj = 1284501;
// The solid-modelling plug-in's shape class and the primitive flag of ray-tracer invisibility.
constexpr NqCLID kShapeClass = 2297;
constexpr intptr_t kRtInvisible = 1 << 7;
// The physics objects and their library items.
constexpr NqCLID kBodyClass = 2008, kMarkerClass = 2012;
constexpr NqINT kBodyItem = 2008500, kMarkerItem = 2012500;

// One attribute of `obj` that names an object, read into a cleared variable; NULL when obj or
// the attribute is missing.
NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *value = nullptr;
    if (obj) NqGetAttrs(obj, tag, &value, NqTAG_END);
    return value;
}

NqAPP *application() { return GLOBAL_VarsNqD ? GLOBAL_VarsNqD->application : nullptr; }

// The point hook of the move's transform record: the record's matrix on one point.
void apply_matrix(NqVECTOR *dest, NqPRIMTRANSFORM *record, NqVECTOR *src)
{
    NqVECTOR p = *src;
    NqMxTransform(dest, record->tr, &p);
}

NqOBJ *child(NqOBJ *level, intptr_t i)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
}

// Depth-first from obj (itself first): a match fills the slot and ends the walk below it.
void search(NqOBJ *obj, const std::function<bool(NqOBJ *)> &matches, NqOBJ **found)
{
    if (!found || *found || !obj) return;
    if (matches(obj)) {
        *found = obj;
        return;
    }
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return;
    for (intptr_t i = 0; !*found; i++) {
        NqOBJ *c = child(obj, i);
        if (!c) break;
        search(c, matches, found);
    }
}

} // namespace

NqOBJ *ChCurrentLayer(void)
{
    NqAPP *app = application();
    NqOBJ *root = app ? (NqOBJ *)NqAppGetRoot(app) : nullptr;
    return object_attr(object_attr(root, NqNORDA_LayerList), NqLAYLA_CurrentLayer);
}

NqOBJ *ChCurrentPrimLayer(void) { return object_attr(ChCurrentLayer(), NqLAYA_Prims); }

NqOBJ *ChCurrentAnimator(void) { return object_attr(ChCurrentLayer(), NqLAYA_Animator); }

NqOBJ *ChCurrentRoot(void) { return object_attr(ChCurrentPrimLayer(), NqPLAYA_Root); }

int ChAnimatorIsPlaying(void)
{
    NqOBJ *animator = ChCurrentAnimator();
    return animator ? (int)(intptr_t)NqSendMsgA3(animator, NqARM_ISPLAYING, NULL, NULL, NULL) : 0;
}

void *ChAnimatorPlay(void)
{
    NqOBJ *animator = ChCurrentAnimator();
    return animator ? NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL) : NULL;
}

void *ChAnimatorStop(void)
{
    NqOBJ *animator = ChCurrentAnimator();
    return animator ? NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL) : NULL;
}

int ChAnimatorSetTime(double t)
{
    NqOBJ *animator = ChCurrentAnimator();
    NqFLOAT seconds = t;
    // The write answers a word (the animator): nonzero as 1, never a truncated address.
    return animator && NqSetAttrs(animator, NqARA_CurrentSeconds, &seconds, NqTAG_END) ? 1 : 0;
}

double ChAnimatorGetTime(void)
{
    NqOBJ *animator = ChCurrentAnimator();
    NqFLOAT seconds = 0;
    if (animator) NqGetAttrs(animator, NqARA_CurrentSeconds, &seconds, NqTAG_END);
    return seconds;
}

void ChGetAbsoluteTime(NqOBJ *obj, double *t1_out, double *t2_out, double t1, double t2)
{
    if (GLOBAL_VarsNqD && GLOBAL_VarsNqD->nq_is_v5_or_upper()) {
        NqFLOAT end = 1;
        if (obj) NqSendMsgA3(obj, NqTTM_GETENDTIME, NULL, NULL, &end);
        t1 *= end;
        t2 *= end;
    }
    if (t1_out) *t1_out = t1;
    if (t2_out) *t2_out = t2;
}

int ChStatusMsg(const char *text)
{
    NqOBJ *indicator = object_attr(ChCurrentLayer(), NqLAYA_ProgressIndicator);
    if (!indicator) return 0;
    NqSendMsgA3(indicator, NqPROGREM_SHOWTEXT, NULL, NULL, (void *)text);
    return 1;
}

int ChWireRefresh(void)
{
    NqOBJ *prims = ChCurrentPrimLayer();
    if (!prims) return 0;
    NqTAG changed[] = {{ChWIRE_REFRESHTAG, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(prims, NqMM_CHANGED, NULL, NULL, changed);
    return 1;
}

int ChWireRefreshForced(void)
{
    if (NqOBJ *animator = ChCurrentAnimator()) NqSendMsgA3(animator, NqARM_REWIND, NULL, NULL, NULL);
    return 1;
}

NqOBJ *NqOfirstInSelList(NqOBJ *selectlist)
{
    if (!selectlist) return nullptr;
    NqSendMsgA3(selectlist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *list = nullptr;
    NqGetAttrs(selectlist, NqSLIA_List, &list, NqTAG_END);
    NqOBJ *first = nullptr;
    if (list && list->head && list->head->next) first = ((NqSELECTED *)list->head)->object;
    NqSendMsgA3(selectlist, NqSLIM_RELEASE, NULL, NULL, NULL);
    return first;
}

NqOBJ *HI_GetParNqD(NqOBJ *obj, int clid, NqOBJ *deflt)
{
    for (NqOBJ *p = obj; p;) {
        p = object_attr(p, NqPRIMA_Parent);
        if (!p) return deflt;
        if (NqObjectIsOfKind(p, (NqCLID)clid)) return p;
        // A System may also stand beside the branch that holds obj, at any height.
        if (clid == (int)ChCLID_SYSTEM)
            for (intptr_t i = 0; NqOBJ *c = child(p, i); i++)
                if (NqObjectIsOfKind(c, ChCLID_SYSTEM)) return c;
    }
    return deflt;
}

NqOBJ *Ch_GetLinkedParamObject(NqOBJ *level, int n)
{
    if (!level) return nullptr;
    NqOBJ *c = child(level, n);
    if (!c) return nullptr;
    if (NqClassFind(kLinkClass) && NqObjectIsOfKind(c, kLinkClass)) return object_attr(c, kLinkSourceObj);
    if (NqObjectIsOfKind(c, NqCLID_INSTANCE)) return object_attr(c, NqINSTANCEA_SourceObject);
    return nullptr;
}

void Ch_ForceUpdateOfNqDcoords(NqOBJ *obj)
{
    if (NqClassFind(kMarkerClass))
        if (NqOBJ *marker = HI_GetParNqD(obj, kMarkerClass, nullptr)) {
            chrono::ChMarker *item = nullptr;
            NqGetAttrs(marker, kMarkerItem, &item, NqTAG_END);
            if (item) item->UpdateExternalGeometry();
            return;
        }
    if (!NqClassFind(kBodyClass)) return;
    if (NqOBJ *body = HI_GetParNqD(obj, kBodyClass, nullptr)) {
        chrono::ChBody *item = nullptr;
        NqGetAttrs(body, kBodyItem, &item, NqTAG_END);
        if (item) item->UpdateExternalGeometry();
    }
}

void recurse_ChFindByNqTag(NqOBJ *obj, int tag, int value, NqOBJ **found)
{
    search(
        obj,
        [tag, value](NqOBJ *o) {
            NqINT v = 0;
            NqGetAttrs(o, tag, &v, NqTAG_END);
            return v == value;
        },
        found);
}

void recurse_ChFindByClid(NqOBJ *obj, int clid, NqOBJ **found)
{
    search(
        obj, [clid](NqOBJ *o) { return NqObjectIsOfKind(o, (NqCLID)clid) != 0; }, found);
}

void recurse_ChFindByName(NqOBJ *obj, const char *name, NqOBJ **found)
{
    if (!name) return;
    search(
        obj,
        [name](NqOBJ *o) {
            const char *own = nullptr;
            NqGetAttrs(o, NqRA_Name, &own, NqTAG_END);
            return own && strcmp(own, name) == 0;
        },
        found);
}

NqOBJ *ChFindByNqTag(NqOBJ *root, int tag, int value)
{
    NqOBJ *found = nullptr;
    recurse_ChFindByNqTag(root, tag, value, &found);
    return found;
}

NqOBJ *ChFindByClid(NqOBJ *root, int clid)
{
    NqOBJ *found = nullptr;
    recurse_ChFindByClid(root, clid, &found);
    return found;
}

NqOBJ *ChFindByName(NqOBJ *root, const char *name)
{
    NqOBJ *found = nullptr;
    recurse_ChFindByName(root, name, &found);
    return found;
}

void recurse_ChRestoreRTflag(NqOBJ *obj)
{
    if (!obj) return;
    if (NqClassFind(kShapeClass) && NqObjectIsOfKind(obj, kShapeClass)) {
        NqINT marker = 0;
        NqGetAttrs(obj, ChRT_MARKERTAG, &marker, NqTAG_END);
        if (marker != ChRT_WASINVISIBLE) NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NULL, NULL, (void *)kRtInvisible);
    }
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return;
    for (intptr_t i = 0; NqOBJ *c = child(obj, i); i++) recurse_ChRestoreRTflag(c);
}

// T = m F^-1 carries the object's present absolute frame F onto m.
int MoveObjToMatr(NqOBJ *obj, NqMATRIX m)
{
    if (!obj) return 1;
    NqPRIMTRANSFORM record;
    memset(&record, 0, sizeof record);
    record.transform_point = apply_matrix;
    NqMATRIX F;
    NqMxIdentity(F);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, F);
    NqMxFInvert(F);
    NqMxConcat(record.tr, m, F);
    if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->moved_by_plugin = 1;
    NqSendMsgA3(obj, NqRM_TRANSFORM, NULL, NULL, &record);
    if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->moved_by_plugin = 0;
    return 1;
}

namespace chrono {
namespace chr {

ChCoordsys<double> abs_coord(NqOBJ *obj)
{
    NqMATRIX m;
    NqMxIdentity(m);
    if (obj) NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    ChMatrix33<double> A;
    ChVector<double> p;
    NqMatrix_To_Chrono(m, A, &p);
    ChVector<double> x = A.Get_A_Xaxis(), y(A(0, 1), A(1, 1), A(2, 1));
    if (!(x.Length() > 1e-20)) x = ChVector<double>(1, 0, 0);
    x = x.GetNormalized();
    y = y - x * x.Dot(y);
    if (!(y.Length() > 1e-20)) y = std::fabs(x.y) < 0.9 ? ChVector<double>(0, 1, 0) : ChVector<double>(0, 0, 1);
    y = (y - x * x.Dot(y)).GetNormalized();
    ChMatrix33<double> R;
    R.Set_A_axis(x, y, x.Cross(y));
    return ChCoordsys<double>(p, Qnorm(R.Get_A_quaternion()));
}

void own_matrix(NqOBJ *obj, NqMATRIX out)
{
    NqMATRIX *m = nullptr;
    if (obj) NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqTAG_END);
    if (m)
        NqMxCopy(out, *m);
    else
        NqMxIdentity(out);
}

} // namespace chr
} // namespace chrono

namespace chrono {
namespace chr {

void *axes_box(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, double L)
{
    NqDoSuperA3(cl, obj, NqPRIMM_BOUNDINGBOX, p1, p2, p3);
    if (NqBOUNDINGBOX *b = (NqBOUNDINGBOX *)p3) {
        b->minx = std::min(b->minx, -L), b->maxx = std::max(b->maxx, L);
        b->miny = std::min(b->miny, -L), b->maxy = std::max(b->maxy, L);
        b->minz = std::min(b->minz, -L), b->maxz = std::max(b->maxz, L);
    }
    return NqIntToWord(1);
}

void drag_handle_matrix(NqOBJ *obj, NqTAG *tags, NqMATRIX m)
{
    const NqINT space = NqWordToInt(NqTagVal(tags, NqPRIMA_PointSpace, NULL));
    NqMxIdentity(m);
    if (space == NqSPACE_ABSOLUTE)
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    else if (space == NqSPACE_PARENT)
        own_matrix(obj, m);
}

void *origin_drag_handle(NqOBJ *obj, NqTAG *tags)
{
    NqHANDLEHOOK hook = (NqHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    NqMATRIX m;
    drag_handle_matrix(obj, tags, m);
    NqVECTOR origin = {m[0][3], m[1][3], m[2][3]};
    if (hook && !hook(data, obj, &origin, 0, 0)) return NULL;
    return NqIntToWord(1);
}

void *wire_for_object(const AxesClass &axes, void *p1, void *p2, NqOBJ *obj)
{
    if (!axes.wire_class || !NqClassFind((NqCLID)axes.wire_class)) return NULL;
    return NqSendClassMsgA3((NqCLID)axes.wire_class, axes.wire_mth, p1, p2, obj);
}

int hit_segments(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *points, int npoints, const int (*segments)[2], int nsegments,
                 void *p1, void *p2, NqTAG *tags, NqFLOAT *t)
{
    std::vector<NqVECTOR> at(points, points + npoints);
    NqMATRIX M;
    if (NqDoSuperA3(cl, obj, NqWIREM_MATRIXFORWIREHIT, M, NULL, tags))
        for (NqVECTOR &p : at) {
            NqVECTOR moved;
            NqMxTransform(&moved, M, &p);
            p = moved;
        }
    NqWORD *box = (NqWORD *)NqTagVal(tags, NqWIREA_HitBox, NULL);
    for (int i = 0; i < nsegments; i++) {
        NqWIREHITLINE line = {(NqOBJ *)p2, box, (NqVECTOR *)p1, 0};
        if (!NqDoSuperA3(cl, obj, NqWIREM_HITLINE, &at[segments[i][0]], &at[segments[i][1]], &line)) continue;
        *t = line.param;
        return i;
    }
    return -1;
}

// ---- the rebuild after a physics object entered or left a level ----

namespace {
bool rebuild_queued = false;

void rebuild_when_idle(void *)
{
    rebuild_queued = false;
    if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->HI_Rebuild();
}
} // namespace

void queue_rebuild(NqAPP *app)
{
    if (rebuild_queued || !app) return;
    rebuild_queued = true;
    NqAppDoWhenIdle(app, rebuild_when_idle, NULL);
}

void forget_queued_rebuild(NqAPP *app)
{
    if (app) NqAppStripIdle(app, rebuild_when_idle, NULL);
    rebuild_queued = false;
}

void *set_or_move(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const NqATTRCLASS *ac, NqAPP *app,
                  void (*moved)(NqCLASS *cl, NqOBJ *obj, NqOBJ *parent))
{
    const NqTAG *parent = obj != (NqOBJ *)cl ? NqTagFind(NqPRIMA_Parent, tags) : nullptr;
    NqHeld held(obj);
    void *answer = nullptr;
    if (!NqAttrHandle(cl, obj, NqRM_SET, p1, p2, tags, ac, &answer))
        answer = NqDoSuperA3(cl, obj, NqRM_SET, p1, p2, tags);
    if (parent && !held.deleted()) {
        queue_rebuild(app);
        if (moved) moved(cl, obj, (NqOBJ *)parent->value);
    }
    return answer;
}

} // namespace chr
} // namespace chrono
