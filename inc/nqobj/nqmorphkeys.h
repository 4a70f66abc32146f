/*
 * Morphing keys of the host's primitives (140) and the render entries a level uses to render
 * more than its children.
 *
 * The keys of an object are its control points (NqPRIMA_Points, NqPRIMA_PointCount points of
 * NqPRIMA_PointSize bytes, the first three doubles of each the position) in object space.
 * BEGINMORPHING (p1 1, p3 an NqINT * that gets the key count) answers a context, NULL for an
 * object without points; GETMORPHINGKEY (p1 index, p2 context, p3 NqVECTOR * out) reads key
 * `index` of the receiving object and SETMORPHINGKEY (same arguments, p3 in) writes it; both
 * answer 0 for an index outside the receiver's own keys or a context that is not open.
 * ENDMORPHING (p3 the context) closes it and tells the object its points changed.
 */
#ifndef NQ_NQOBJ_NQMORPHKEYS_H
#define NQ_NQOBJ_NQMORPHKEYS_H

#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqPRIMM_BEGINMORPHING 140217
#define NqPRIMM_GETMORPHINGKEY 140218
#define NqPRIMM_SETMORPHINGKEY 140219
#define NqPRIMM_ENDMORPHING 140220

/* The host's own companions of GETMORPHINGKEY and SETMORPHINGKEY for a run of keys: p1 the
   first index, p2 the context, p3 an NqMORPHKEYS *. Keys first .. first + count - 1 are read
   into `keys` or written from it as the message for each key alone reads or writes it (a key
   that is no number is not written); a key past the receiver's own is left out, and `taken`
   gets the number of keys read or written. The answer is 1, NULL for a context that is not
   open or a record that is not whole. A class answering the one-key messages itself answers
   these. */
#define NqPRIMM_GETMORPHINGKEYS 140300
#define NqPRIMM_SETMORPHINGKEYS 140301

typedef struct nqmorphkeys {
    NqINT count;    /* keys in the run */
    NqVECTOR *keys; /* count positions in object space */
    NqINT taken;    /* out: the keys of the run the receiver has */
} NqMORPHKEYS;

/* The start of a render (p1 the render tags): the primitive renders itself as for
   NqPRIMM_RENDER with those tags. RENDERSURFACES (p1, p3 the render tags) does the same with p3. */
#define NqPRIMM_BEGINRENDER 140069

/* Render quality values of NqPRIMA_GlobalRenderQuality. */
#define NqGRQ_REALTIME (-2)

NQ_EXTERN_C_END

#endif
