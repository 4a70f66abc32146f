/*
 * What only the stand-in host has of its scene object library: the registrations the host
 * makes itself (the gadget library registers none of these) and helpers for tests.
 */
#ifndef NQ_HOST_NQOBJ_NQOBJSTANDIN_H
#define NQ_HOST_NQOBJ_NQOBJSTANDIN_H

#include "nqobj/nqextrude.h"
#include "nqobj/nqfiber.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqrotator.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

/* Every scene object class of the library, each after its superclass (nqobjclasses.cpp);
   nonzero when they all exist. */
int NqRegisterObjClasses(NqAPP *app);

/* The single registrations: nonzero when the class exists after the call (its superclasses
   are registered first). */
int NqRegisterNurbsClass(NqAPP *app);
int NqRegisterLevelClass(NqAPP *app);
int NqRegisterMoveConstructorClass(NqAPP *app);
int NqRegisterRotConstructorClass(NqAPP *app);
int NqRegisterBendConstructorClass(NqAPP *app);
int NqRegisterCoGroupClass(NqAPP *app);
int NqRegisterMorphingClass(NqAPP *app);
int NqRegisterLatticeClass(NqAPP *app);
int NqRegisterPathLevelClass(NqAPP *app);
int NqRegisterCreatorClass(NqAPP *app);
int NqRegisterRotatorClass(NqAPP *app);
int NqRegisterOutlineClass(NqAPP *app);
int NqRegisterInstanceClass(NqAPP *app);
int NqRegisterInputPlaneClass(NqAPP *app);
int NqRegisterTubeClass(NqAPP *app);
int NqRegisterGroupClass(NqAPP *app);
int NqRegisterExtrudeClass(NqAPP *app);
int NqRegisterFiberClass(NqAPP *app);
int NqRegisterPolygonObjectClass(NqAPP *app);
int NqRegisterTrimNurbsClass(NqAPP *app);
int NqRegisterTrisetClass(NqAPP *app);
int NqRegisterNurbsMeshClass(NqAPP *app);

/* The NURBS mesh's constructors, as a host's modeller registers them: name and id string are
   copied and announced to NqNUMCM_ENUMCONSTRUCTORS in the order added; the clear empties the list. */
void NqHostNurbsMeshAddConstructor(const char *name, const char *id, int interactive);
void NqHostNurbsMeshClearConstructors(void);
/* The methods a subdivision surface (1235) was sent that edit it (its NqSUBDIVM_ edit methods,
   FACESTOTRIANGLES and SELECTEDFACESTOQUADS), oldest first, with their parameters. The count,
   the call at `index` (-1: the last; NULL outside or for no surface), and forgetting them. */
typedef struct nqhostsubdivcall {
    NqINT method;
    intptr_t p1, p2, p3;
} NqHOSTSUBDIVCALL;
int NqHostSubdivCallCount(NqOBJ *sds);
const NqHOSTSUBDIVCALL *NqHostSubdivCall(NqOBJ *sds, int index);
void NqHostSubdivClearCalls(NqOBJ *sds);
/* The point-wise attributes of surface `from` carried into surface `into` (a join): from's point v
   is into's point point_of[v] (-1: not carried) for its `count` points; into gains each attribute
   it lacks and takes the carried values. Journalled and announced; 0 when either is no surface. */
int NqHostSubdivJoinPointwise(NqOBJ *into, NqOBJ *from, const NqINT *point_of, NqINT count);

/* How the primitive's store and the layer's journal keep a value. */
#define NqATTRKIND_WORD 0    /* an integer: GET writes an NqINT */
#define NqATTRKIND_FLOAT 1   /* NqFLOAT *, copied */
#define NqATTRKIND_VECTOR 2  /* NqVECTOR *, copied */
#define NqATTRKIND_STRING 3  /* char *, copied; GET writes the (kept) char * */
#define NqATTRKIND_POINTER 4 /* a pointer kept as given (an object, an array); GET writes a void * */

/* The kind of the attribute a class's table describes with `descr` (NULL: not described, a word):
   the integer types are words, every other type that is neither float, vector nor text is
   handed over by address and kept as a whole pointer. */
static inline int NqHostValueKind(const NqTAGNAME *descr)
{
    if (!descr) return NqATTRKIND_WORD;
    if (descr->flags & NqTNF_ARRAY) return NqATTRKIND_POINTER;
    switch (descr->type) {
    case NqTID_INTEGER:
    case NqTID_WORD:
    case NqTID_BYTE:
    case NqTID_BOOLEAN:
    case NqTID_ENUM:
    case NqTID_TAG: return NqATTRKIND_WORD;
    case NqTID_FLOAT: return NqATTRKIND_FLOAT;
    case NqTID_VECTOR:
    case NqTID_COLOR_RGB: return NqATTRKIND_VECTOR; /* an RGB colour is three doubles as well */
    case NqTID_STRING: return NqATTRKIND_STRING;
    default: return NqATTRKIND_POINTER;
    }
}

/* A SET of an attribute that no table of the object's class describes and whose tag carries no
   type letter (NqTT_TYPE: I, F, V, S or P) is reported and not kept: the primitive cannot tell
   an integer from the address of a value. */

/* The kind in which `obj` keeps `tag`, as its class's attribute tables describe it (a word when
   none does); read once per class. */
int NqHostAttrKindOf(NqOBJ *obj, NqINT tag);

/* Nonzero when a table of the class of `obj` describes `tag` or its type letter gives its kind. */
int NqHostAttrKnown(NqOBJ *obj, NqINT tag);

/* For an array attribute of `obj` (described with NqTNF_ARRAY and the tag of its count as
   arraysize_tag): the size of one element, with *count_tag set to that tag; 0 for any other. */
int NqHostAttrArrayOf(NqOBJ *obj, NqINT tag, NqINT *count_tag);

/* Nonzero when the class of `obj` describes an array attribute (whose count a SET of another
   attribute may change along). */
int NqHostAttrHasArrays(NqOBJ *obj);

/* The attribute that method `method` of `obj` changes when the layer performs it on the
   selection (so the layer can journal it), 0 when none is known. */
NqINT NqHostMethodChanges(NqOBJ *obj, int method);

/* Whether the primitive `obj` keeps a value of `tag` in its store of the attributes no field of
   its classes holds (the listed ones, those known by their type letter): 1 when it does, 0 when
   the store holds none (never set there: it reads as zero and no record holds it), -1 when `obj`
   is no primitive. */
int NqHostAttrStored(NqOBJ *obj, NqINT tag);

/* Takes the value of `tag` out of the primitive's store, so that it reads and saves as never set
   again, and announces the change; nonzero when the store held one. */
int NqHostAttrForget(NqOBJ *obj, NqINT tag);

/* A copy of the primitive's own state, without copies of what it holds (a level's children):
   made by the class's own NqRM_COPY, so that every subclass copies what it keeps. NULL when the
   object is no primitive or cannot be copied. Deleted with NqObjectDelete. */
NqOBJ *NqHostStateCopy(NqOBJ *obj);

/* Exchanges the state of the primitive `obj` with that of `copy` (a state copy of an object of
   the same class): everything its classes keep but what makes the object itself (its name,
   references, dependents, the level that holds it, whether it is selected and the children it
   holds). Applied twice it changes nothing. Nonzero when exchanged. */
int NqHostSwapState(NqOBJ *obj, NqOBJ *copy);

/* Sends the queued rebuilds (NqTTM_EXECUTE) now, as the idle loop does; the number sent. An
   object that asks again during its rebuild waits for the next call. */
int NqHostRunReconstructs(void);

/* Runs rounds of NqHostRunReconstructs until no object waits, at most `max_rounds` of them (what
   still waits then stays queued); the number of rebuilds sent. */
int NqHostRunReconstructsUntilQuiet(int max_rounds);

/* Runs the waiting rebuilds as the idle loop does: rounds until none waits, at most as many as
   the idle loop runs, what still waits then reported; the number sent. A save in a format runs
   them first, so that it takes the shapes as the rebuilds make them. */
int NqHostRunWaitingReconstructs(void);

/* The number of objects waiting for their rebuild. */
int NqHostReconstructsWaiting(void);

/* What the constructor, group-constructor and instance methods acted on, kept until cleared:
   the objects that method `method` of `obj` (NULL: of any object) acted on, in order, up to
   `max` of them written to `out`; the number there are (the log keeps the latest few thousand). BIND, UNBIND, BINDSIBLINGS and
   UNBINDSIBLINGS log each object bound or unbound; INVERTREFERENCES and SELECTTARGETPOINTS each
   target; XOR the other group constructor; ATTACH the source and DETACH the instance itself. */
int NqHostObjOpTargets(NqOBJ *obj, int method, NqOBJ **out, int max);
void NqHostClearObjOps(void);
/* Adds an entry to that log (the classes of the library call it). */
void NqHostLogObjOp(NqOBJ *obj, int method, NqOBJ *target);

/* The points of `target` that the group constructor `cogroup` refers to: SET replaces them by
   the `count` indices given, GET writes up to `max` of them in ascending order and answers how
   many there are (0 for no group constructor). */
void NqHostCoGroupRefer(NqOBJ *cogroup, NqOBJ *target, const int *indices, int count);
int NqHostCoGroupReferences(NqOBJ *cogroup, NqOBJ *target, int *out, int max);

/* A constructor's targets as an attribute, so that the layer's undo journal keeps and restores
   them: the count (int) and the array of objects (GET: the kept array; SET with the count before
   it in the same list: the targets become that many objects of the array given). */
#define NqHOSTCONA_TargetCount 1810590
#define NqHOSTCONA_Targets 1810591

/* The targets of a constructor, up to `max` written to `out`, in the order they were bound;
   the number there are. */
int NqHostConstructorTargets(NqOBJ *constructor, NqOBJ **out, int max);

/* Links between the objects of a scene file: a record names another object of the same file (a
   constructor its targets, a choreography its input) by its number there, counting the top
   objects in the order they are written, each followed by the saved children of a level, depth
   first. A save numbers its `count` top objects before they are written (BeginSave) and forgets
   the numbers after (EndSave; saves nest); a load hands each object read the objects its record
   names, once all are read (Resolve, with the top objects in the order they were read): the
   number of links made. */
void NqHostLinksBeginSave(NqOBJ *const *tops, int count);
void NqHostLinksEndSave(void);
int NqHostLinksResolve(NqOBJ *const *tops, int count);

/* Children of a level (NULL-safe). */
int NqHostLevelChildCount(NqOBJ *level);
/* The number of choreographies NqTTM_GETCHORCOUNT answers for `obj` from now on (0: none, as for
   every object this host animates nothing), so that tests drive the animated branch of callers. */
void NqHostSetChoreographyCount(NqOBJ *obj, int count);

/* The renderer classes the particle class 308 answers as NqPACA_RenderClids (copied; `clids`
   ended by 0, NULL for none). */
void NqHostParticleSetRenderers(const NqCLID *clids);

/* The animation of managed tags (nqobj/nqttag.h). NqHostEvaluateAt evaluates the scene below
   `root` at time t: BEGINANIM to every constructor, NqPRIMM_SIMULATION (p3 &t) to every object,
   each driven attribute from its rest value through its choreographies in their order, ENDANIM
   to every constructor; 1, or 0 without a root. The evaluated values are the objects' own until
   a change replaces them (that value is then the rest value of the next evaluation). */
int NqHostEvaluateAt(NqOBJ *root, NqFLOAT t);
/* The class-70 messages of managed tags: the answer, *handled 0 for another method. */
void *NqHostChorMessage(NqOBJ *obj, int method, void *p1, void *p2, void *p3, int *handled);
/* The index of the object's last choreography (-1 for none) and their number. */
int NqHostChorCurrent(NqOBJ *obj);
int NqHostChorCount(NqOBJ *obj);
/* The weight (1 at first) and the input object of choreography `index`; 0 / NULL when it has none. */
int NqHostSetChorWeight(NqOBJ *obj, int index, NqFLOAT weight);
NqOBJ *NqHostChorInput(NqOBJ *obj, int index);
/* The rest values of a driven attribute, up to `size` bytes written to `out`; their byte count,
   -1 while the attribute was never evaluated. */
int NqHostRestValues(NqOBJ *obj, NqINT tag, void *out, int size);
/* An object being deleted: its choreographies go, and so do the choreographies it is the input
   of; it is no longer a target of any constructor. */
void NqHostChorForget(NqOBJ *obj);
void NqHostConstructorForget(NqOBJ *obj);

/* The time (seconds) the object last heard through NqTTM_TIME, 0 when it heard none: what a
   primitive answers for NqTTA_Time. */
NqFLOAT NqHostHeardTime(NqOBJ *obj);

/* The keys an object recorded between NqTTM_RECORD 1 and 0 (nqobj/nqttag.h), in the order they
   were made: their number, and key `index`'s time, tag and value (a float value in value->r);
   0 for an index outside. */
int NqHostTimeKeyCount(NqOBJ *obj);
int NqHostTimeKey(NqOBJ *obj, int index, NqFLOAT *t, NqINT *tag, NqVECTOR *value);

/* The morphing contexts (NqPRIMM_BEGINMORPHING) not yet ended, for tests. */
size_t NqHostMorphContextsOpen(void);

/* Advances a particle system from prev_time to new_time with the constructor its
   NqPAA_Constructor names, as the host's animation does: the constructor's answer, 0 when the
   object is no particle system or names no registered constructor. */
int NqHostParticlesAdvance(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time);

/* The asynchronous time-tag calls queued and not yet finished (their notification not yet
   delivered): tests wait for 0. */
int NqHostAsyncOutstanding(void);
/* Runs the application's deferred work to its end: the idle queue and the asynchronous
   time-tag calls, in turn, until both stayed empty for three rounds or `timeout_ms` passed.
   Nonzero when everything was drained. The host calls it before it frees the scene, which a
   call still running may be reading. */
int NqHostAsyncDrain(NqAPP *app, int timeout_ms);

NQ_EXTERN_C_END

#endif
