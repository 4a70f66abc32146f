/*
 * The host's wireframe drawing:
 *  - the wire base 139 ("nqwire"): a wire object draws one scene object (NqWIREA_Object) in the
 *    wireframe views. Its NqWIREM_RENDERGEOMETRY sets the draw context's colour to the wire
 *    class's NqWIRECA_Color and draws the object's points (NqPRIMA_Points, in object space) as
 *    curves: DensityU points make one curve along U, DensityV such curves follow each other;
 *    IsopCurveU/IsopCurveV switch the curves of each direction on, DontDrawU/DontDrawV off again.
 *    It answers the hit tests its subclasses build on: ISUPDATED, MATRIXFORWIREHIT, HITPOINT;
 *  - the wireframe draw context 687 ("nqwiredc"): the context a wire draws into, with the view
 *    camera it projects through (NqWFDCA_VCam, may be absent).
 * A class that draws its objects with a wire of its own sets the class attributes
 * NqPRIMCA_WireForObjClass and NqPRIMCA_WireForObjMth of the object class (see the object's
 * NqPRIMM_WIREFOROBJECT).
 */
#ifndef NQ_NQWIRE_NQWIRE_H
#define NQ_NQWIRE_NQWIRE_H

#include "core/nqvector.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WIRE 139u
#define NqCLID_WIREFRAMEDRAWCONTEXT 687u

/* ---- wire 139 ---- */
#define NqWIREM_RENDER 139000         /* draws nothing of its own; 1 */
#define NqWIREM_RENDERGEOMETRY 139002 /* p2 the wireframe draw context, p3 tags; 0 on failure */
/* p2 the wireframe draw context, p3 tags: the object's control polygon, drawn when its
   NqPRIMA_RenderControlPoly is nonzero; 1 */
#define NqWIREM_RENDERCONTROLPOLY 139003
/* RENDERCONTROLPOLY tag: NqFLOATCOLOR * the polygon is drawn in */
#define NqWIREA_ColorForWire 139562
#define NqWIREM_ISUPDATED                                                                                              \
    139013                      /* 1 once DOUPDATE made the wire for its object, else 0; \
                                         NqPRIMM_UPDATEWIRE sent to the wire makes it 0 again */
#define NqWIREM_DOUPDATE 139014 /* makes the wire for its object's present points; 1 */
#define NqWIREM_HITCURVEU                                                                                              \
    139024                           /* p1 hit point (NqVECTOR *, absolute), p2 view camera, p3 tags:
                                         the curve hit, -1 for none */
#define NqWIREM_ENUMHITPOINTS 139030 /* p3 tags (NqRA_Hook, NqRA_HookData) */
#define NqWIREM_MATRIXFORWIREHIT                                                                                       \
    139032                      /* p1 NqMATRIX to fill with the object's matrix to absolute
                                           space, p3 tags: 1 when a matrix applies, else 0 */
#define NqWIREM_HITPOINT 139034 /* p1 NqVECTOR * (absolute), p3 NqHITDATA *: 1 for a hit */
/* p1, p2 the ends of a segment (NqVECTOR *, absolute), p3 NqWIREHITLINE *: 1 when the segment's
   projection meets the hit box, or without one passes within NqWIRE_HITDISTANCE pixels of the
   projected hit point; `param` then holds where along the segment (0 at p1, 1 at p2). */
#define NqWIREM_HITLINE 139033

#define NqWIREA_Object 139505       /* the drawn object */
#define NqWIREA_DensityU 139508     /* int: points of one curve along U */
#define NqWIREA_DensityV 139509     /* int: curves along U that follow each other */
#define NqWIREA_IsopCurveU 139510   /* boolean: draw the curves along U */
#define NqWIREA_IsopCurveV 139511   /* boolean: draw the curves along V */
#define NqWIREA_ClosedU 139512      /* boolean: the stripes along U are closed */
#define NqWIREA_ClosedV 139513      /* boolean: the stripes along V are closed */
#define NqWIREA_DontDrawV 139518    /* boolean */
#define NqWIREA_Pattern 139520      /* int: the stripe pattern a subclass lays */
#define NqWIREA_CoordOrigin 139521  /* NqVECTOR *: where the object's axes are drawn (not copied) */
#define NqWIREA_DrawCoord 139522    /* boolean: draw the object's axes */
#define NqWIREA_HitBox 139532       /* NqWORD[4] *: a screen rectangle left, top, right, bottom */
#define NqWIREA_StartV 139514       /* NqFLOAT *: where the curves along V start (0 .. 1) */
#define NqWIREA_EndV 139515         /* NqFLOAT *: where they end */
#define NqWIREA_RenderShaded 139516 /* boolean: the view draws shaded */
#define NqWIREA_Selected 139517     /* RENDERGEOMETRY tag: the object is drawn selected */
/* HITCURVEU tag: NqVECTOR * the hit point already projected into the view (pixels x, y). */
#define NqWIREA_ProjectedPosition 139534
#define NqWIREA_HitParam 139533      /* NqFLOAT[2] *: where a hit test writes the curve parameter */
#define NqWIREA_DontDrawU 139560     /* boolean */
#define NqWIREA_UnitConverter 139594 /* RENDERGEOMETRY tag: the unit converter of the view */

/* Class attributes of every wire class. */
#define NqWIRECA_Color 139543       /* NqFLOATCOLOR3 *: the colour the class's wires draw in */
#define NqWIRECA_DefineColor 139547 /* boolean: a subclass draws in its own colour */

/* What a hit test hands to NqWIREM_HITPOINT. A point is hit when its projection lies in the hit
   rectangle, or without one within NqWIRE_HITDISTANCE pixels of the projected hit point. */
typedef struct nqhitdata {
    NqOBJ *vcam;           /* the view camera */
    NqWORD *hitrect;       /* NqWIREA_HitBox, or NULL */
    NqVECTOR *hitpoint;    /* the hit point, absolute */
    NqINT portion;         /* 0 */
    NqINT selection_space; /* 0 */
} NqHITDATA;

#define NqWIRE_HITDISTANCE 4

/* What NqWIREM_HITLINE is handed. */
typedef struct nqwirehitline {
    NqOBJ *vcam;        /* the view camera */
    NqWORD *hitbox;     /* NqWIREA_HitBox, or NULL */
    NqVECTOR *hitpoint; /* the hit point, absolute */
    NqFLOAT param;      /* filled on a hit: 0 .. 1 along the segment */
} NqWIREHITLINE;

/* The hook of NqWIREM_ENUMHITPOINTS (NqRA_Hook, with NqRA_HookData as `data`): called with each
   point a wire can be picked by (absolute space); nonzero stops the enumeration. */
typedef NqINT (*NqWIREHITPOINTHOOK)(void *data, NqVECTOR *point);

/* ---- wireframe draw context 687 ---- */
#define NqWFDCM_DRAWPOLY 687011 /* p1 count, p3 NqVECTOR points (object space) */
/* p1 NqVECTOR points (object space), p2 their selection bytes (NULL: none selected), p3 their
   count (at most NqWFDC_MAXDOTS): the points as handles; 1, 0 for a count out of range. */
#define NqWFDCM_DRAWPOINTS 687010
/* p1 NqVECTOR points (object space), p2 their count (at most NqWFDC_MAXDOTS), p3 tags
   NqWFDCA_Selected: the points as dots; 1, 0 for a count out of range. */
#define NqWFDCM_DRAWDOTS 687040
#define NqWFDCA_Selected 687510
#define NqWFDC_MAXDOTS 10000000
#define NqWFDCM_SETCOLOR 687016 /* p3 NqFLOATCOLOR * */
/* p1 NqVECTOR points (object space), p2 NqFLOATCOLOR colours, one a point (NULL: the context's),
   p3 their count (at most NqWFDC_MAXDOTS): a small diamond at each point; 1, 0 for a count out
   of range. */
#define NqWFDCM_DRAWDIAMONDS 687018
#define NqWFDCM_DRAWFIXEDELEMENT                                                                                       \
    687028                           /* p1 NqVECTOR * anchor, p3 NqINT pixel polylines: per
                                           polyline its point count n, then n points x, y (a
                                           stroke is 2, x0, y0, x1, y1); 0 at the end. 0 when the
                                           anchor cannot be projected */
#define NqWFDCM_DRAWNUMSTRING 687054 /* p1 NqVECTOR * start, p2 NqVECTOR * end, p3 the tags below */

/* p3 an NqLIST of NqPOINTARRAY nodes, each a polyline in object space; 0 when nothing was drawn */
#define NqWFDCM_RENDERPOINTARRAYS 687002
/* p1 NqVECTOR * start, p3 NqVECTOR * end (object space): an arrow from start to end */
#define NqWFDCM_DRAWARROW 687033
/* p3 NqWFDCTRISETSHADED *: triangles drawn shaded, each corner in the colour of its point;
   1, 0 for a record the context cannot draw (counts out of range, an index outside). */
#define NqWFDCM_RENDERTRISETSSHADED 687060

typedef struct nqtrisetface NqTRISETFACE;
typedef struct nqwfdctrisetshaded {
    NqVECTOR *points; /* object space */
    NqUBYTE *colors;  /* red, green, blue a point */
    NqUBYTE *zeroes;  /* 16 bytes a point, zeroed */
    NqINT pointcount;
    NqTRISETFACE *triangles;
    NqINT trianglecount;
    NqFLOAT factor1, factor2; /* 1.0 */
    NqINT reserved[4];        /* 0 */
} NqWFDCTRISETSHADED;

typedef struct nqpointarray {
    NqNODE node;
    NqVECTOR *points;
    NqINT pcount;
    NqVECTOR *normals; /* or NULL */
    NqINT closed;      /* nonzero: the last point joins the first */
} NqPOINTARRAY;

/* The host fills count points of the ellipse centre + cos(t)·a + sin(t)·b, in order around it
   and evenly spaced, starting at parameter `start` (radians). */
void NqGetEllipse(NqVECTOR *points, int count, const NqVECTOR *centre, const NqVECTOR *a, const NqVECTOR *b,
                  NqFLOAT start);

#define NqWFDCA_VCam 687501          /* the view camera, or NULL */
#define NqWFDCA_String 687538        /* DRAWNUMSTRING: the text */
#define NqWFDCA_StringSize 687539    /* NqFLOAT *: text height */
#define NqWFDCA_StringOffsetY 687541 /* NqFLOAT *: the text's distance from the line */
#define NqWFDCA_StringCenter 687542  /* int: centred between start and end (else at start) */
#define NqWFDCA_AutoFlip 687544      /* int: the text may be turned to read upright */

/* The wire base, with the classes it builds on. Nonzero when the class exists after the call. */
int NqRegisterWireClass(NqAPP *app);

/* The box of `count` points (none: an empty box, min above max). */
void NqEvalBoundingBox(NqBOUNDINGBOX *box, const NqVECTOR *points, int count);
/* Whether a box (in the space `matrix` maps to absolute space; NULL: absolute) seen through the
   view camera meets a screen rectangle {left, top, right, bottom} / lies within the hit distance
   of a pixel: nonzero for a hit. A box partly behind the eye counts as a hit. */
int NqWireHitTestBBWithDragBox(const NqBOUNDINGBOX *box, const NqWORD *hitbox, NqOBJ *vcam, NqFLOAT (*matrix)[4]);
int NqWireHitTestBBWithPoint(const NqBOUNDINGBOX *box, NqWORD x, NqWORD y, NqOBJ *vcam, NqFLOAT (*matrix)[4]);

/* ---- boolean wire 8, below the wire base ----
   The wire of an object whose children draw with wires of their own. A subclass adds the
   object's edit handles and icons; the class itself draws none and answers 1. */
#define NqCLID_WIBOOLEAN 8u
#define NqWIREM_RENDEREDITHANDLES 139007 /* p3 the wireframe draw context; 0 when drawing failed */
#define NqWIREM_RENDERICONS 139043       /* p2 the wireframe draw context; 1 */
#define NqWIBOOLA_NoOwnWire 8500         /* boolean: RENDERGEOMETRY draws nothing of the object */

/* The boolean wire, with the wire base first. Nonzero when the class exists after the call. */
int NqRegisterWiBooleanClass(NqAPP *app);

/* ---- wire object manager 697, below the wire base ----
   The wire of an object that draws as a surface: isoparametric curves of the object's
   NqPRIMM_EVALUATE (DensityU, DensityV, IsopCurveU, IsopCurveV as for every wire). Its edit
   handles and the messages of the class NqWMANAGA_WireClass (ids 1000·class ...) go to a wire
   of that class for the same object. */
#define NqCLID_WIREOBJMANAGER 697u
#define NqWMANAGA_WireClass 697502 /* int: the class of the wire that draws the edit handles */
int NqRegisterWireObjManagerClass(NqAPP *app);

/* The stripes a wire class of a box-shaped object lays (the host's wire machinery asks them):
   CALCSTRIPE (p1 NqVECTOR * out, p2 the drawn object, p3 the stripe tags): 1, 0 for no points. */
#ifndef NqWIREM_CALCSTRIPE
#define NqWIREM_CALCSTRIPE 139031
#endif
#ifndef NqWIREA_StripeSpace
#define NqWIREA_StripeSpace 139537 /* an object whose EVALUATE maps each point, or NULL */
#endif
#ifndef NqWIREA_StripeParam0
#define NqWIREA_StripeParam0 139538 /* NqVECTOR *: face parameters of the start */
#endif
#ifndef NqWIREA_StripeParam1
#define NqWIREA_StripeParam1 139539 /* NqVECTOR *: face parameters of the end */
#endif
#ifndef NqWIREA_StripePointCount
#define NqWIREA_StripePointCount 139540 /* int: steps of the stripe */
#endif

NQ_EXTERN_C_END

#endif
