/*
 * What only the stand-in's render library has: the registration of its classes and the
 * recording render engine's log and refusal switch, for tests.
 */
#ifndef NQ_HOST_NQRAYTR_NQRAYTRSTANDIN_H
#define NQ_HOST_NQRAYTR_NQRAYTRSTANDIN_H

#include <map>
#include <vector>

#include "nqraytr/nqcurvefont.h"
#include "nqraytr/nqfrengine.h"
#include "nqraytr/nqrender.h"

extern "C" {
/* Registers every class of the render library; 1 when all of them exist. */
int NqRegisterRaytrClasses(NqAPP *app);

/* The volume and the surface area of an object, sampled with rays at the given resolution:
   the object (a level with all its children, combined by their boolean modes) is rendered
   into a fresh ray engine, one body per primitive. 1 with the value in *out; 0 (and 0 in
   *out) when no engine could be made or the resolution is below 1. The host's primitives
   answer NqPRIMM_COMPUTEVOLUME and NqPRIMM_COMPUTEAREA with them. */
int NqHostComputeVolume(NqOBJ *obj, int resolution, NqFLOAT *volume);
int NqHostComputeArea(NqOBJ *obj, int resolution, NqFLOAT *area);

/* Whether a render message with these tags leaves obj out: one the tags' render filter
   (NqPRIMA_RenderFilter) refuses, and, for a ray engine (213), one marked NqPRIMA_HitInvisible,
   which rays do not meet. */
int NqHostHiddenFromRays(NqOBJ *obj, const NqTAG *render_tags);
}

/* One surface message a render engine received, with copies of what its tags pointed to. */
struct NqRenderRecord {
    int method = 0;                     /* NqFRM_... */
    NqCLID clid = 0;                    /* p1: the surface or volume class, 0 for the END messages */
    bool accepted = true;               /* false for the message the engine was told to refuse */
    std::map<NqINT, intptr_t> words;    /* counts, switches and every other tag, as given */
    std::map<NqINT, NqVECTOR> vectors;  /* vector attributes */
    std::map<NqINT, NqFLOAT> floats;    /* float attributes */
    std::vector<NqVECTOR> mask;         /* NqSURFA_Mask, MaskPoints points */
    std::vector<NqVECTOR4> points;      /* NqFPCUA_Points, Width points */
    std::vector<NqFLOAT> knots;         /* NqFPCUA_Knots, Width + Order (+ 1 closed) knots */
    std::vector<NqCLID> render_classes; /* NqFRPAA_RenderClasses without its 0 */
    std::vector<NqVECTOR> triangles;    /* NqSTRIA_Points, 3 x NqSTRIA_Count corners */
};

/* Renders the rings of point indices into `points` (object space of obj) as triangles into the
   ray engine of a render message's tags: a fan from each ring's first point, one body. Nothing
   for other engines, hit-invisible objects and rings of fewer than three known points; 0 when
   the engine refused the surface. */
int NqHostRenderRings(NqOBJ *obj, const NqTAG *render_tags, const std::vector<NqVECTOR> &points,
                      const std::vector<std::vector<int>> &rings);
/* The same with the surface parameters of each ring's corners (uvs[r][k] of rings[r][k]),
   which the ray engine answers for hits (NqFRM_EVALHIT); NULL: none. */
int NqHostRenderRingsUV(NqOBJ *obj, const NqTAG *render_tags, const std::vector<NqVECTOR> &points,
                        const std::vector<std::vector<int>> &rings, const std::vector<std::vector<NqVECTOR>> *uvs);

/* The rays the ray engines of the process were asked to trace (NqFRM_FINDHIT): a count of
   them all, and, from NqHostRayLogStart until NqHostRayLogStop (which empties it), a log of the
   first million in order. The log is read on the thread that traces. */
struct NqHostRay {
    NqOBJ *engine;
    NqVECTOR origin, dir;
};
long NqHostRayCount(void);
void NqHostRayLogStart(void);
void NqHostRayLogStop(void);
const std::vector<NqHostRay> &NqHostRayLog(void);

/* The ray engine's hit code without an engine or its messages, for benchmarks that weigh the
   messages against it: the same hierarchy over `count` triangles (3 x count corners, in the
   order a, b, c), built at once, and the same nearest-hit query as NqFRM_FINDHIT (nonzero with
   the hit point in *hit). */
struct NqHostHitWorld;
NqHostHitWorld *NqHostHitWorldNew(const NqVECTOR *corners, int count);
int NqHostHitWorldNearest(NqHostHitWorld *world, const NqVECTOR *origin, const NqVECTOR *dir, NqVECTOR *hit);
void NqHostHitWorldDelete(NqHostHitWorld *world);

/* The bodies (surfaces) of the ray engine's world, and the body its last hit (NqFRM_FINDHIT)
   met, counted from 0 in the order they arrived (-1 after a miss or for what is no engine). */
int NqHostEngineBodyCount(NqOBJ *engine);
int NqHostEngineLastBody(NqOBJ *engine);

/* Every message `engine` received since it was made (or its log was cleared), in order. */
const std::vector<NqRenderRecord> &NqHostRenderLog(NqOBJ *engine);
void NqHostRenderClear(NqOBJ *engine);
/* The engine answers 0 to the n-th message it receives from now on (n from 1; 0: refuses none). */
void NqHostRenderRefuse(NqOBJ *engine, int n);

#endif
