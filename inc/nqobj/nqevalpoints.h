/*
 * Evaluation of many points in one message: the host's own companion of NqPRIMM_EVALUATE and
 * NqPRIMM_EVALUATEEXT (nqobj/nqlevel.h), for callers that evaluate a whole point array.
 */
#ifndef NQ_NQOBJ_NQEVALPOINTS_H
#define NQ_NQOBJ_NQEVALPOINTS_H

#include "core/nqvector.h"

/* p1 the space of the results as for EVALUATE, p2 an NqEVALPOINTS *, p3 an array of `count`
   NqVECTOR results. 1 when every point was evaluated as `method` sent for it alone would have
   evaluated it; NULL when the object does not evaluate arrays (a subclass of an answering class
   included, which may evaluate otherwise) or the record is not whole: the caller then sends
   `method` point by point. */
#define NqPRIMM_EVALUATEPOINTS 140299

typedef struct nqevalpoints {
    NqINT method;           /* NqPRIMM_EVALUATE or NqPRIMM_EVALUATEEXT */
    NqINT count;            /* parameters and results */
    const NqVECTOR *params; /* unit coordinates (u, v, w) of each point */
} NqEVALPOINTS;

#endif
