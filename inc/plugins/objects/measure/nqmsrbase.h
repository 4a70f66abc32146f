/*
 * The measure base class 2827 ("nqmsrbase") of the measuring plug-in: the text size, line
 * radius and render switches every measure shares, and the drawing functions that render
 * measures as tubes, balls and glyph outlines into a render engine.
 */
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBASE_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRBASE_H

#include "core/nqmatrix.h"
#include "core/nqvector4.h"
#include "nqobj/nqlevel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MEASUREBASE 2827u

/* Sizes are thousandths of a unit of the space the measure is laid out in. */
#define NqMSRBASEA_TextSize 2827500       /* NqFLOAT *; animatable */
#define NqMSRBASEA_Radius 2827501         /* NqFLOAT *: line radius; animatable */
#define NqMSRBASEA_RenderRaytrace 2827502 /* boolean; GET writes an NqINT 0 or 1 */
#define NqMSRBASEA_RenderScanline 2827503 /* boolean */
#define NqMSRBASEA_RenderPostProc 2827504 /* boolean */
#define NqMSRBASEA_Pseudo3D 2827505       /* boolean */
#define NqMSRBASEA_Flags 2827506          /* int: all switches; SET keeps the low 8 bits */

/* Render switches (flags). */
#define NqMEF_RENDERRAYTRACE 1 /* cylinders, spheres, cones, disks */
#define NqMEF_RENDERSCANLINE 2 /* particle curves for the scanline renderer */
#define NqMEF_RENDERPOSTPR 4   /* particle curves for the post-processing renderer */
#define NqMEF_PSEUDO3D 8       /* text laid out in the view space of the render matrix */

#define NqRENDERCURVE_BUFFER 100

/* What a measure renderer hands to NqRenderTextCurve for every glyph outline of its text. */
typedef struct nqrendercurvedata {
    NqMATRIX A;     /* maps a glyph-plane point (x, y, 0) to the scene */
    NqOBJ *rt;      /* the render engine */
    NqTAG *tags;    /* appended (NqTAG_MORE) to every tube and curve surface */
    NqFLOAT radius; /* tube radius in scene units */
    int flags;      /* the measure's render switches */
    NqFLOAT knots[NqRENDERCURVE_BUFFER];
    NqVECTOR4 np[NqRENDERCURVE_BUFFER];
} nqrendercurvedata;

int NqRegisterMeasureBaseClass(NqAPP *app);

/* The drawing functions answer 1 on success and 0 as soon as the engine refuses a message;
   a surface they began is ended before they answer. */

/* A tube piece from `base` along the unit vector `axis` for `len` (nothing when len <= 1e-12). */
int NqRenderCylinder(NqOBJ *rt, NqVECTOR *base, NqVECTOR *axis, NqFLOAT len, NqFLOAT radius, NqTAG *tags);
/* A ball. */
int NqRenderSphere(NqOBJ *rt, NqVECTOR *center, NqFLOAT radius, NqTAG *tags);
/* One glyph outline of cnt (x, y) points at x offset `offset`, drawn as the switches of `cd`
   say: tubes and balls (ray trace), a particle curve (scanline, post-processing), or both. */
int NqRenderTextCurve(NqFLOAT *xy, NqINT cnt, NqFLOAT offset, nqrendercurvedata *cd);

NQ_EXTERN_C_END

#endif
