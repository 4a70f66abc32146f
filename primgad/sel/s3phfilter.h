// The background work of the photon-map tool bar: pre-filtering, radius estimation and local
// radius estimation of the first selected photon map of a prim layer, started by extension
// methods of the prim-layer class and run on an executor of its own; and the colour from area.
#ifndef NQ_SELGAD_S3PHFILTER_H
#define NQ_SELGAD_S3PHFILTER_H

#include <stdint.h>

#include "nqobj/nqphotonmap.h"
#include "oops/nqoops.h"

// The most workers a pre-filtering splits into.
#define NqPHFILTER_MAXTHREADS 32

// One worker's part of the work.
typedef struct nqasyncfiltermessage {
    uint32_t i0, i1; // first and last photon of the range, inclusive; i0 = i1 + 1: empty
    NqOBJ *map;      // the search structure
    NqOBJ *progress; // the layer's progress indicator, in the first message only
    float *rgb;      // the shared result buffer, photon i at 3i
    int sampling, localsampling;
    NqFLOAT maxdist, photonenergy;
    NqFLOAT r; // the radius radius estimation computed
} NqASYFMSG;

// One started operation; lives from its start to its release on the main thread.
typedef struct nqasyncfiltercontext {
    NqOBJ *layer; // held for the context's lifetime, as the photon map
    NqOBJ *async; // the operation's own executor
    NqOBJ *phobj; // the photon map
    NqOBJ *map;   // the search structure, in the pool
    NqOBJ *mkey;  // the memory pool of map, rgb and the messages
    float *rgb;
    bool balance_done;
    uint32_t count;
    uint32_t threads;
    NqASYFMSG *msg;
    NqASYFMSG *msgaddr[NqPHFILTER_MAXTHREADS];
    NqINT edits; // the map's photon edits when the operation started
    NqAPP *app;
    NqULONG layer_held_from, phobj_held_from, progress_held_from; // the holds' answers (oops/nqhold.h)
    NqOBJ *progress;                                              // the layer's indicator, held
    bool locked;                                                  // the completion step holds the layer's lock
    int success;                                                  // the work's answer, for the completion step
} NqASYFCON;

namespace s3phfilter {

// The ranges of `count` photons over `threads` workers: range t (from 0) in first[t]..last[t].
// False (nothing written) for no photons or fewer than one worker.
bool split_ranges(uint32_t count, uint32_t threads, uint32_t *first, uint32_t *last);

// The operations started and not yet released (any thread).
int running_operations();

// Adds the three extension methods to the prim-layer class; `reg` holds the bar's texts.
void add_methods(NqAPP *app, const NqCLASSREG *reg);

// The class methods the executor sends to the bar's class object.
void *range_job(NqASYFMSG *msg);
void *assign_filtered(NqASYFCON *c, int success);
void *assign_radius(NqASYFCON *c, int success);
void *local_radius_job(NqASYFCON *c);

} // namespace s3phfilter

// Colour from area: every photon of the first selected map of `prims` takes the grey of its
// radius times the square root of the photon count; no undo step. Answers 0.
int NqPhotonMapColourFromArea(NqOBJ *prims);

#endif
