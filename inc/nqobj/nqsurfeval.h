/*
 * Surface services of the host's primitives: the surface frame at surface parameters and the
 * evaluation of the surface's material channels.
 *
 * GETFREENETFRAME (p1 1, p2 NqVECTOR * (u, v, 0) in [0, 1], p3 NqCOORDSYS * to fill): the frame
 * at that surface point in the object's own space (origin the point, norm the unit outward
 * normal, hor and vert unit directions along the surface). A sphere runs u around and v from
 * pole to pole; a cube spreads u over its six faces in turn; a NURBS mesh and every other
 * object that evaluates at (u, v) follow their evaluation. 0 for an object without a surface.
 *
 * Material evaluation: BEGINMATEVALEXT (sent with p1 the object itself, p2 the phase class
 * NqCLID_PHASESURFACE; tags NqPRIMA_MatEvalInChannels and NqPRIMA_MatEvalOutChannels, each a
 * NULL-ended array of channel class names) answers a context, NULL when an array is missing;
 * MATEVALEXT (p1 the array of input value pointers, p2 the array of output value pointers, in
 * channel order, p3 the context) writes each output: the colour channel (431) the surface
 * colour (the object's NqPRIMA_Color, white when it has none), any other channel (1, 1, 1);
 * ENDMATEVALEXT (p3 the context) releases it. Inputs are the absolute position (channel 415,
 * an NqVECTOR) and the surface coordinate (channel 446, an NqVECTOR).
 */
#ifndef NQ_NQOBJ_NQSURFEVAL_H
#define NQ_NQOBJ_NQSURFEVAL_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqPRIMM_GETFREENETFRAME 140042

#define NqPRIMM_BEGINMATEVALEXT 140264
#define NqPRIMM_ENDMATEVALEXT 140265
#define NqPRIMM_MATEVALEXT 140266
#define NqPRIMA_MatEvalInChannels 141270  /* char **, NULL-ended */
#define NqPRIMA_MatEvalOutChannels 141271 /* char **, NULL-ended */

/* In render tags: 2 renders the object whatever its visibility switches say (this host renders
   every object it is asked to). */
#ifndef NqPRIMA_RenderAlways
#define NqPRIMA_RenderAlways 140554
#endif

/* The position channel: an absolute position as a material input. */
#define NqCLID_ASCCHANNEL 415u

int NqRegisterAscChannelClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
