// The physics plug-in's ways into the host: the current layer and its primitive layer, scene
// root and animator; the animator's transport and time; the status line and the redraw of the
// physics wireframes; the first selected object; the physics object that owns a host object;
// searches in the level tree; and moving a host object to an absolute matrix. Each walks the
// host's attributes in one fixed order and answers NULL or 0 when a link is missing.
#pragma once

#include "core/nqmatrix.h"
#include "oops/nqoops.h"

/* The change tag the physics wireframes redraw on (also sent by the System object after an
   assembly). */
#define ChWIRE_REFRESHTAG 2003004
/* The private integer the mass computation leaves on a shape that was invisible to the ray
   tracer before: 100. */
#define ChRT_MARKERTAG NqTT_MAKEID(NqTT_I, '_', 'R', 'T')
#define ChRT_WASINVISIBLE 100

extern "C" {

NQ_EXPORT NqOBJ *ChCurrentLayer(void);
NQ_EXPORT NqOBJ *ChCurrentPrimLayer(void);
NQ_EXPORT NqOBJ *ChCurrentAnimator(void);
NQ_EXPORT NqOBJ *ChCurrentRoot(void);

// The current animator's answers; without an animator 0 (NULL, 0.0).
NQ_EXPORT int ChAnimatorIsPlaying(void);
NQ_EXPORT void *ChAnimatorPlay(void);
NQ_EXPORT void *ChAnimatorStop(void);
// 1 when the animator answered the write of its time, else 0.
NQ_EXPORT int ChAnimatorSetTime(double t);
NQ_EXPORT double ChAnimatorGetTime(void);
// The two times of a time message of `obj` in seconds: scaled by the host's end-time factor on
// hosts of version 13 and later, unchanged on older ones.
NQ_EXPORT void ChGetAbsoluteTime(NqOBJ *obj, double *t1_out, double *t2_out, double t1, double t2);

// Shows `text` in the current layer's progress indicator; 0 when a link is missing.
NQ_EXPORT int ChStatusMsg(const char *text);
// The primitive layer's dependents redraw the physics wireframes; 0 without a primitive layer.
NQ_EXPORT int ChWireRefresh(void);
// Rewinds the animator, which redraws everything; 1 also without an animator.
NQ_EXPORT int ChWireRefreshForced(void);

// The object of the first entry of a select list, NULL when it is empty.
NQ_EXPORT NqOBJ *NqOfirstInSelList(NqOBJ *selectlist);
// The nearest ancestor of `obj` (never obj itself) of class `clid`; for the System class also a
// System among the children of each ancestor. `deflt` when there is none.
NQ_EXPORT NqOBJ *HI_GetParNqD(NqOBJ *obj, int clid, NqOBJ *deflt);
// What the n-th child of `level` stands for: a link's source object or an instance's source
// object; NULL for any other child, no child or no level.
NQ_EXPORT NqOBJ *Ch_GetLinkedParamObject(NqOBJ *level, int n);
// The physics item owning `obj` (its nearest Marker, else its nearest Body) reads its
// coordinates from the host again.
NQ_EXPORT void Ch_ForceUpdateOfNqDcoords(NqOBJ *obj);

// The first object, depth-first from `root` (itself included), whose integer attribute `tag`
// reads `value` (an absent attribute reads 0), whose class is `clid` or a subclass, or whose
// name is `name`. The recurse_ forms add to a result slot and stop once it is set.
NQ_EXPORT NqOBJ *ChFindByNqTag(NqOBJ *root, int tag, int value);
NQ_EXPORT NqOBJ *ChFindByClid(NqOBJ *root, int clid);
NQ_EXPORT NqOBJ *ChFindByName(NqOBJ *root, const char *name);
NQ_EXPORT void recurse_ChFindByNqTag(NqOBJ *obj, int tag, int value, NqOBJ **found);
NQ_EXPORT void recurse_ChFindByClid(NqOBJ *obj, int clid, NqOBJ **found);
NQ_EXPORT void recurse_ChFindByName(NqOBJ *obj, const char *name, NqOBJ **found);
// Makes every shape below `obj` visible to the ray tracer again, but for those that were
// invisible before the mass computation.
NQ_EXPORT void recurse_ChRestoreRTflag(NqOBJ *obj);

// Transforms `obj` so that its absolute matrix becomes `m`, with the moved-by-plug-in flag set
// meanwhile; 1.
NQ_EXPORT int MoveObjToMatr(NqOBJ *obj, NqMATRIX m);
}

#ifdef __cplusplus
#include "nqobj/nqprimhandles.h"
#include "oops/nqattrtable.h"

namespace chrono {
namespace chr {

// The class attributes the Body and the Marker share: the length of the axes the wireframe
// draws and the box holds, and the wire class and its method the wireframe comes from.
struct AxesClass {
    double axis_length;
    NqINT wire_class = 0;
    NqINT wire_mth = 0;
};

// NqPRIMM_BOUNDINGBOX after the superclass's: the box (p3) widened to hold -L .. L along each
// axis; 1.
void *axes_box(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, double L);
// NqPRIMM_ENUMDRAGHANDLES: one handle, the object's origin, in the space the tags ask for
// (absolute, the parent's, else the object's own), handed to the tags' hook; 0 when the hook
// answers 0, else 1 (no hook included).
void *origin_drag_handle(NqOBJ *obj, NqTAG *tags);
// The matrix a drag-handle walk's points are put through, for the space its tags ask for
// (NqPRIMA_PointSpace): the to-absolute matrix, the object's own (the parent's space), else the
// identity.
void drag_handle_matrix(NqOBJ *obj, NqTAG *tags, NqMATRIX m);
// NqPRIMM_WIREFOROBJECT: the wire class's method makes the object's wireframe; NULL before a
// wire class is bound.
void *wire_for_object(const AxesClass &axes, void *p1, void *p2, NqOBJ *obj);
// NqWIREM_HITCURVEU of a wire of line segments: segment i runs from points[segments[i][0]] to
// points[segments[i][1]] (object space, put through the wire's hit matrix when it has one). The
// index of the first segment the hit (p1 the point, p2 the camera, the tags' NqWIREA_HitBox)
// meets, with the parameter along it in *t; -1 for none.
int hit_segments(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *points, int npoints, const int (*segments)[2], int nsegments,
                 void *p1, void *p2, NqTAG *tags, NqFLOAT *t);

// A physics object entered or left a level: the whole model is rebuilt from the scene once the
// application `app` is idle again, one rebuild for however many objects moved meanwhile (a level
// announces its new child before the child is in its list, and a scene being read moves many).
void queue_rebuild(NqAPP *app);
// The rebuild queued for `app` is no longer wanted (a class of the plug-in is going).
void forget_queued_rebuild(NqAPP *app);
// NqRM_SET of a physics object through its class's table `ac`. A SET that gives the object a
// new parent (it enters or leaves a level) queues the rebuild for `app` and then, when the
// object is still there, calls `moved` (NULL: nothing) with the new parent (NULL when it left).
void *set_or_move(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, const NqATTRCLASS *ac, NqAPP *app,
                  void (*moved)(NqCLASS *cl, NqOBJ *obj, NqOBJ *parent));

} // namespace chr
} // namespace chrono
#endif
