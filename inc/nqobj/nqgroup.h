/*
 * The host's point group (1403, "nqgroup", a level): it references points of other objects,
 * its targets. Each reference is a record of the point's position, its index in the target and
 * the target's identity, a tag {NqTTA_UniqueId, the target's unique id}. The group looks its
 * targets up among the objects of NqGROUPA_Targets (a NULL-ended array, copied; each object is
 * referenced while the group holds it) by their NqTTA_UniqueId.
 *
 * SET of NqGROUPA_PointCount resizes the records; SET of NqGROUPA_Points copies PointCount
 * records (the count of the same SET applied first). A change of the records sets the group's
 * NqPRIMA_PointCount to their number.
 */
#ifndef NQ_NQOBJ_NQGROUP_H
#define NQ_NQOBJ_NQGROUP_H

#include <stdint.h>

#include "nqobj/nqgeoprims.h"
#include "oops/nqtags.h"

NQ_EXTERN_C_BEGIN

#define NqGROUPA_Points 1403500  /* NqGROUPPOINT array of PointCount records */
#define NqGROUPA_Targets 1403590 /* NULL-ended NqOBJ * array: where targets are looked up */

/* p3 tags NqRA_Hook (int (*)(NqOBJ *object, void *data)) and NqRA_HookData: the group calls the
   hook with itself; answers 1. */
#ifndef NqPRIMM_ENUM
#define NqPRIMM_ENUM 140083
#endif
/* Each referenced point becomes unreferenced and each other point of the targets referenced. */
#ifndef NqGROUPM_INVERTREFERENCES
#define NqGROUPM_INVERTREFERENCES 1403002
#endif
/* p3 another group: the points both reference leave both groups. */
#define NqGROUPM_XOR 1403003
/* p3 tags NqRA_Hook (int (*)(NqOBJ *target, int index, void *data)) and NqRA_HookData: the hook
   for each referenced point whose target is found, in record order, until it answers 0. */
#define NqGROUPM_ENUMTARGETPOINTS 1403004

/* What a tool bar sends a target for each referenced point: p1 the point's index. */
#ifndef NqPRIMM_SELECTHANDLE
#define NqPRIMM_SELECTHANDLE 140037
#endif
#ifndef NqPRIMM_UNSELECTHANDLE
#define NqPRIMM_UNSELECTHANDLE 140038
#endif

/* An object's unique id (an integer attribute the primitive keeps). */
#ifndef NqTTA_UniqueId
#define NqTTA_UniqueId (NqTT_IMASK | 70704)
#endif

typedef struct nqgrouptag {
    int32_t ident; /* NqTTA_UniqueId */
    int32_t value; /* the target's unique id */
} NqGROUPTAG;

typedef struct nqgrouppoint {
    NqVECTOR pos;  /* the point's position */
    int32_t index; /* the point's index in its target */
    NqGROUPTAG target;
} NqGROUPPOINT;

NQ_EXTERN_C_END

#endif
