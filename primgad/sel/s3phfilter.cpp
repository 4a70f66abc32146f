// Pre-filtering, radius estimation and local radius estimation of a photon map. A start (main
// thread, inside the caller's lock of the prim layer) gathers what the work needs into a
// context: the map's photons under a search structure in a memory pool of its own and an
// executor of its own. The searches run on that executor (pre-filtering split into contiguous
// ranges, one temporary worker per range); the assign step then writes the results into the
// photon map inside one undo step, but only if the map's photons are still those the work
// started from. The context holds the layer, the photon map and the layer's progress indicator
// (oops/nqhold.h), so that none is freed while the work runs. The assign step and the release
// run on the main thread through the idle queue, where the scene is also closed and its objects
// deleted: the step finds them whole or deleted (then it drops the result), never half taken
// apart, and it never waits for a lock that a deletion tears down.
#include "s3phfilter.h"

#include <math.h>
#include <stdio.h>

#include <atomic>

#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqremember.h"
#include "oops/nqasync.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "selgad/s3phmap.h"

namespace {

NqAPP *filter_app = NULL;
std::atomic<int> live_contexts{0}; // started operations not yet released
const NqCLASSREG *bar_reg = NULL;  // the bar's registration: its catalogue texts

enum { T_FILTERING = 13, T_ESTIMATING = 16, T_RADIUS_SET = 17 };

const char *text(int n) { return bar_reg ? NqClassRegText(bar_reg, n) : ""; }

NqOBJ *class_object() { return (NqOBJ *)NqClassFind(NqCLID_PHOTONMAPTOOLGADGET); }

NqINT photon_edits(NqOBJ *phobj)
{
    NqINT edits = 0;
    NqGetAttrs(phobj, NqPHOA_PhotonEdits, &edits, NqTAG_END);
    return edits;
}

NqINT point_count(NqOBJ *phobj)
{
    NqINT n = 0;
    NqGetAttrs(phobj, NqPRIMA_PointCount, &n, NqTAG_END);
    return n;
}

// Deleting the executor waits for its worker to end; the pool takes the search structure, the
// result buffer and the messages with it.
void release(NqASYFCON *c)
{
    if (c->async) NqObjectDelete(c->async);
    if (c->mkey) NqObjectDelete(c->mkey);
    if (c->phobj) NqObjectLetGo(c->phobj, c->phobj_held_from);
    if (c->progress) NqObjectLetGo(c->progress, c->progress_held_from);
    if (c->layer) NqObjectLetGo(c->layer, c->layer_held_from);
    NqFreeMem(c, sizeof *c);
    live_contexts--;
}

// The end of an operation's work, on its executor's worker: `finish` (the assign step, which
// releases the context) runs on the main thread.
void finish_later(NqASYFCON *c, int success, NqIDLEFUNC finish)
{
    c->success = success;
    NqAppDoWhenIdle(c->app, finish, c);
}

// Locks the layer and answers whether the photon map still holds the photons the work read at
// its start, by any path of change (every write counts in its photon edits). A layer or
// photon map deleted meanwhile (the scene closed) drops the result, and the layer is not
// locked then; unlock() undoes what this did.
bool lock_if_current(NqASYFCON *c)
{
    if (NqObjectIsDeleted(c->layer) || NqObjectIsDeleted(c->phobj)) return false;
    c->locked = NqSendMsgA(c->layer, NqOLAYM_LOCKEXCLUSIVE, NULL) != NULL;
    return c->locked && photon_edits(c->phobj) == c->edits && (uint32_t)point_count(c->phobj) == c->count;
}

void unlock(NqASYFCON *c)
{
    if (c->locked) NqSendMsgA(c->layer, NqOLAYM_RELEASE, NULL);
    c->locked = false;
}

// The photons were written in place: they count as changed for work started before.
void photons_edited(NqOBJ *phobj) { NqSendMsgA3(phobj, NqPHOM_PHOTONSEDITED, NULL, NULL, NULL); }

// Hands the photons in the order the balanced search structure computed in to the object.
void hand_balanced_order(NqASYFCON *c)
{
    if (!c->balance_done) return;
    NqPHOTON *balanced = NULL;
    NqGetAttrs(c->map, NqPHMA_Photons, &balanced, NqTAG_END);
    if (balanced)
        NqSetAttrs(c->phobj, NqPRIMA_PointCount, NqIntToWord(c->count), NqPHOA_Photons, balanced, NqPHOA_Balanced,
                   NqIntToWord(1), NqTAG_END);
}

// The common start: the first selected photon map, its executor, pool and search structure.
// NULL (nothing left behind) when there is no photon map to work on or a piece cannot be made.
NqASYFCON *start(NqOBJ *layer, bool prefilter)
{
    NqOBJ *phobj = (NqOBJ *)NqSendMsgA(layer, NqOLAYM_GETFIRSTSELECTED, NULL);
    if (!phobj || !NqObjectIsOfKind(phobj, NqCLID_PHOTONMAPMODEL)) return NULL;
    NqINT prefiltered = 0;
    NqGetAttrs(phobj, NqPHOA_PreFiltered, &prefiltered, NqTAG_END);
    if (prefilter && prefiltered) return NULL;
    const NqINT count = point_count(phobj);
    int threads = 1;
    if (prefilter) {
        // The ranges need a photon each at least, and one worker at least.
        threads = NqGetProcessorCount();
        if (threads > NqPHFILTER_MAXTHREADS) threads = NqPHFILTER_MAXTHREADS;
        if (count <= 0) {
            NqError("Filter: the photon map holds no photons: nothing is filtered");
            return NULL;
        }
        if (threads < 1) return NULL;
    }

    NqASYFCON *c = (NqASYFCON *)NqAllocMem(sizeof(NqASYFCON), NqMEMF_CLEAR);
    if (!c) return NULL;
    live_contexts++;
    c->app = filter_app;
    c->phobj = phobj;
    c->phobj_held_from = NqObjectHold(phobj);
    c->layer = layer;
    c->layer_held_from = NqObjectHold(layer);
    c->threads = (uint32_t)threads;
    c->count = count > 0 ? (uint32_t)count : 0;
    c->async = (NqOBJ *)NqObjectCreate(NqCLID_ASYNCEXECUTOR, NqTAG_END);
    c->mkey = (NqOBJ *)NqObjectCreate(NqCLID_REMEMBER, NqREMA_Size, NqIntToWord(5000), NqREMA_Limit, NqIntToWord(1000),
                                      NqTAG_END);
    NqMEMPARAM mp = {NULL, NULL, NULL};
    if (c->mkey) NqGetAttrs(c->mkey, NqREMA_MemParam, &mp, NqTAG_END);
    if (!c->async || !c->mkey || !mp.alloc) {
        release(c);
        return NULL;
    }
    NqPHOTON *photons = NULL;
    NqINT sampling = 0, localsampling = 0;
    NqGetAttrs(phobj, NqPHOA_Photons, &photons, NqPHOA_Sampling, &sampling, NqPHOA_LocalSampling, &localsampling,
               NqTAG_END);
    c->edits = photon_edits(phobj);
    NqINT balanced = 0;
    NqFLOAT maxdist = 0, energy = 0;
    NqGetAttrs(phobj, NqPHOA_Balanced, &balanced, NqPHOA_MaxDist, &maxdist, NqTAG_END);
    if (prefilter) NqGetAttrs(phobj, NqPHOA_PhotonEnergy, &energy, NqTAG_END);
    c->map = (NqOBJ *)NqAltObjectCreate(NqCLID_PHOTONMAP, &mp, NqPHMA_Count, NqIntToWord(c->count), NqPHMA_Photons,
                                        photons, NqTAG_END);
    c->msg = (NqASYFMSG *)mp.alloc(mp.key, sizeof(NqASYFMSG) * c->threads, NqMEMF_CLEAR);
    if (prefilter) c->rgb = (float *)mp.alloc(mp.key, sizeof(float) * 3 * (NqSIZE)c->count, 0);
    if (!c->map || !c->msg || (prefilter && !c->rgb)) {
        release(c);
        return NULL;
    }
    for (uint32_t t = 0; t < c->threads; t++) {
        NqASYFMSG *m = &c->msg[t];
        m->map = c->map;
        m->rgb = c->rgb;
        m->sampling = sampling;
        m->localsampling = localsampling;
        m->maxdist = maxdist;
        m->photonenergy = energy;
        c->msgaddr[t] = m;
    }
    if (!balanced) c->balance_done = true; // the caller queues the balancing
    return c;
}

// The layer's progress indicator into the first message, showing `info`.
void take_progress(NqASYFCON *c, int info)
{
    NqOBJ *progress = NULL;
    NqGetAttrs(c->layer, NqOLAYA_ProgressIndicator, &progress, NqTAG_END);
    c->msg[0].progress = progress;
    c->progress = progress;
    if (progress) c->progress_held_from = NqObjectHold(progress);
    if (progress) NqSetAttrs(progress, NqPROGREA_InfoString, text(info), NqTAG_END);
}

bool queue_balance(NqASYFCON *c)
{
    if (!c->balance_done) return true;
    return NqSendMsg3(c->async, NqASYNCM_DOMSGA3NOREFCOUNT, c->map, NqIntToWord(NqPHMM_BALANCE), NqTAG_END) != NULL;
}

void *answer(NqASYFCON *c, bool queued)
{
    if (queued) return NqIntToWord(1);
    release(c);
    return NqIntToWord(0);
}

void *prefilter_start(NqOBJ *layer, void *, void *, void *)
{
    NqASYFCON *c = start(layer, true);
    if (!c) return NqIntToWord(0);
    uint32_t first[NqPHFILTER_MAXTHREADS], last[NqPHFILTER_MAXTHREADS];
    s3phfilter::split_ranges(c->count, c->threads, first, last);
    for (uint32_t t = 0; t < c->threads; t++) {
        c->msg[t].i0 = first[t];
        c->msg[t].i1 = last[t];
    }
    take_progress(c, T_FILTERING);
    bool queued =
        queue_balance(c) &&
        NqSendMsg3(c->async, NqASYNCM_DOMSGA3NOREFCOUNT, class_object(), NqIntToWord(NqPHMAPTGCM_PREFILTER), NqRA_P3,
                   c->msgaddr, NqASYNCA_ThreadCount, NqIntToWord(c->threads), NqASYNCA_NotifyObj, class_object(),
                   NqASYNCA_NotifyMth, NqIntToWord(NqPHMAPTGCM_ASSIGNFILTERED), NqASYNCA_NotifyContext, c, NqTAG_END);
    return answer(c, queued);
}

void *radius_start(NqOBJ *layer, void *, void *, void *)
{
    NqASYFCON *c = start(layer, false);
    if (!c) return NqIntToWord(0);
    take_progress(c, T_ESTIMATING);
    bool queued = queue_balance(c) &&
                  NqSendMsg3(c->async, NqASYNCM_DOMSGA3NOREFCOUNT, c->map, NqIntToWord(NqPHMM_GETFILTERRADIUS), NqRA_P1,
                             NqIntToWord(c->msg[0].sampling), NqRA_P2, c->msg[0].progress, NqRA_P3, &c->msg[0].r,
                             NqASYNCA_NotifyObj, class_object(), NqASYNCA_NotifyMth,
                             NqIntToWord(NqPHMAPTGCM_ASSIGNRADIUS), NqASYNCA_NotifyContext, c, NqTAG_END);
    return answer(c, queued);
}

void *local_radius_start(NqOBJ *layer, void *, void *, void *)
{
    NqASYFCON *c = start(layer, false);
    if (!c) return NqIntToWord(0);
    c->balance_done = false; // the job reads the photons in the object's order
    take_progress(c, T_ESTIMATING);
    bool queued = NqSendMsg3(c->async, NqASYNCM_DOMSGA3NOREFCOUNT, class_object(),
                             NqIntToWord(NqPHMAPTGCM_ESTIMATELOCALRADIUS), NqRA_P3, c, NqTAG_END) != NULL;
    return answer(c, queued);
}

} // namespace

namespace s3phfilter {

bool split_ranges(uint32_t count, uint32_t threads, uint32_t *first, uint32_t *last)
{
    if (count == 0 || threads < 1) return false;
    uint32_t from = 0;
    for (uint32_t t = 1; t <= threads; t++) {
        const uint32_t to = (uint32_t)((uint64_t)(count - 1) * t / threads);
        first[t - 1] = from; // from = to + 1: an empty range
        last[t - 1] = to;
        from = to + 1;
    }
    return true;
}

int running_operations() { return live_contexts; }

void add_methods(NqAPP *app, const NqCLASSREG *reg)
{
    filter_app = app;
    bar_reg = reg;
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPreFilterPhotonMap", prefilter_start);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqEstimateRadiusPhotonMap", radius_start);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqEstimateLocalRadiusPhotonMap", local_radius_start);
}

void *range_job(NqASYFMSG *m)
{
    if (!m) return NULL;
    if (m->i0 > m->i1) return NqIntToWord(1); // an empty range is done at once
    return NqSendMsg3(m->map, NqPHMM_PREFILTER, NqIntToWord(m->i0), NqIntToWord(m->i1), NqPHMA_Sampling,
                      NqIntToWord(m->sampling), NqPHMA_LocalSampling, NqIntToWord(m->localsampling), NqPHMA_MaxDist,
                      &m->maxdist, NqPHMA_PhotonEnergy, &m->photonenergy, NqPHMA_ResultBuffer, m->rgb, NqPHMA_Progress,
                      m->progress, NqTAG_END);
}

void assign_filtered_now(void *context)
{
    NqASYFCON *c = (NqASYFCON *)context;
    if (c->success && lock_if_current(c)) {
        NqSendMsgA(c->layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        hand_balanced_order(c);
        NqPHOTON *photons = NULL;
        NqGetAttrs(c->phobj, NqPHOA_Photons, &photons, NqTAG_END);
        for (uint32_t i = 0; photons && i < c->count; i++) {
            photons[i].r = c->rgb[3 * (NqSIZE)i];
            photons[i].g = c->rgb[3 * (NqSIZE)i + 1];
            photons[i].b = c->rgb[3 * (NqSIZE)i + 2];
            photons[i].w = 1.0f;
        }
        if (photons) photons_edited(c->phobj);
        NqFLOAT radius = 0;
        NqSendMsgA3(c->map, NqPHMM_GETFILTERRADIUS, NqIntToWord(c->msg[0].localsampling), NULL, &radius);
        NqSetAttrs(c->phobj, NqPHOA_PreFiltered, NqIntToWord(1), NqPHOA_Sampling, NqIntToWord(c->msg[0].localsampling),
                   NqPHOA_MaxDist, &radius, NqTAG_END);
        NqSendMsg(c->layer, NqMM_CHANGED, NqPHOA_Sampling, NULL, NqPHOA_MaxDist, NULL, NqTAG_END);
        NqSendMsgA(c->layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        unlock(c);
    } else {
        unlock(c); // the photons changed meanwhile: the result is stale
    }
    release(c);
}

void *assign_filtered(NqASYFCON *c, int success)
{
    if (c) finish_later(c, success, assign_filtered_now);
    return NqIntToWord(1);
}

void assign_radius_now(void *context)
{
    NqASYFCON *c = (NqASYFCON *)context;
    if (c->success && lock_if_current(c)) {
        NqSendMsgA(c->layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        hand_balanced_order(c);
        NqSetAttrs(c->phobj, NqPHOA_MaxDist, &c->msg[0].r, NqTAG_END);
        NqSendMsg(c->layer, NqMM_CHANGED, NqPHOA_MaxDist, NULL, NqPHOA_Photons, NULL, NqTAG_END);
        NqSendMsgA(c->layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        unlock(c);
        if (NqOBJ *progress = c->msg[0].progress) {
            char info[256];
            int n = snprintf(info, sizeof info, "%s%f", text(T_RADIUS_SET), c->msg[0].r);
            // A translation too long for the message shows the radius alone, never a cut text.
            if (n < 0 || n >= (int)sizeof info) snprintf(info, sizeof info, "%f", c->msg[0].r);
            NqSetAttrs(progress, NqPROGREA_InfoString, info, NqTAG_END);
        }
    } else {
        unlock(c);
    }
    release(c);
}

void *assign_radius(NqASYFCON *c, int success)
{
    if (c) finish_later(c, success, assign_radius_now);
    return NqIntToWord(1);
}

// The local radius job computes on the worker; the map's result is written on the main thread.
void assign_local_radius_now(void *context)
{
    NqASYFCON *c = (NqASYFCON *)context;
    NqPHOTON *src = NULL;
    NqINT n = 0;
    NqGetAttrs(c->map, NqPHMA_Photons, &src, NqPHMA_Count, &n, NqTAG_END);
    // The map's count is written into the object's array: only while that array is unchanged.
    if (lock_if_current(c) && (uint32_t)n == c->count) {
        NqSendMsgA(c->layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqPHOTON *dst = NULL;
        NqGetAttrs(c->phobj, NqPHOA_Photons, &dst, NqTAG_END);
        for (NqINT i = 0; dst && src && i < n; i++) dst[i].dr = src[i].dr * 1.5f;
        if (dst && src) photons_edited(c->phobj);
        NqSendMsgA(c->layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
    unlock(c);
    release(c);
}

void *local_radius_job(NqASYFCON *c)
{
    if (!c) return NqIntToWord(1);
    NqFLOAT radius = 0;
    NqSendMsgA3(c->map, NqPHMM_GETFILTERRADIUS, NqIntToWord(8), NULL, &radius);
    NqSendMsg3(c->map, NqPHMM_SETAVERAGERADIUS, NqIntToWord(1), NqIntToWord(8), NqPHMA_MaxDist, &radius,
               NqPHMA_Progress, c->msg[0].progress, NqTAG_END);
    finish_later(c, 1, assign_local_radius_now);
    return NqIntToWord(1);
}

} // namespace s3phfilter

int NqPhotonMapColourFromArea(NqOBJ *prims)
{
    NqOBJ *phobj = prims ? (NqOBJ *)NqSendMsgA(prims, NqOLAYM_GETFIRSTSELECTED, NULL) : NULL;
    if (!phobj || !NqObjectIsOfKind(phobj, NqCLID_PHOTONMAPMODEL)) return 0;
    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    const NqINT n = point_count(phobj);
    NqPHOTON *photons = NULL;
    NqGetAttrs(phobj, NqPHOA_Photons, &photons, NqTAG_END);
    const double c = sqrt((double)n);
    for (NqINT i = 0; photons && i < n; i++) {
        const double v = photons[i].dr * c;
        const NqVECTOR grey = {v, v, v};
        setphotonCol(&grey, &photons[i]);
    }
    if (photons) photons_edited(phobj);
    NqSetAttrs(phobj, NqPHOA_PreFiltered, NqIntToWord(1), NqPHOA_Sampling, NqIntToWord(1), NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    return 0;
}
