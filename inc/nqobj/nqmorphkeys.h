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

/* The start of a render (p1 the render tags): the primitive renders itself as for
   NqPRIMM_RENDER with those tags. RENDERSURFACES (p1, p3 the render tags) does the same with p3. */
#define NqPRIMM_BEGINRENDER 140069

/* Render quality values of NqPRIMA_GlobalRenderQuality. */
#define NqGRQ_REALTIME (-2)

NQ_EXTERN_C_END

#endif
