/*
 * The host's render engines as objects draw into them: the render-engine base class 754
 * ("nqfrbase"), the surface and volume classes a primitive emits, and the mask helper.
 *
 * A primitive renders by sending the engine NqFRM_BEGINSURFACE with the surface's class id in
 * p1 and its attributes as a tag list in p3, optional volumes (BEGINVOLUME ... ENDVOLUME) that
 * cut the surface, then NqFRM_ENDSURFACE; NqFRM_CREATECOMPOUND joins a further surface to the
 * one just ended. A non-zero answer means the engine accepted the message. Vectors and floats
 * are passed by pointer, counts and switches by value; the engine copies what it keeps.
 */
#ifndef NQ_NQRAYTR_NQRENDER_H
#define NQ_NQRAYTR_NQRENDER_H

#include "core/nqvector.h"
#include "core/nqvector4.h"
#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FRBASE 754u

#define NqFRM_BEGINSURFACE 754008   /* p1 surface class id, p3 attributes */
#define NqFRM_ENDSURFACE 754009     /* p1 0, p3 0 */
#define NqFRM_BEGINVOLUME 754010    /* p1 volume class id, p3 attributes */
#define NqFRM_ENDVOLUME 754011      /* p1 0, p3 0 */
#define NqFRM_CREATECOMPOUND 754025 /* p1 surface class id, p3 attributes of a surface joined to the last one */
/* The engine's table of records by text: ADDSTRING (p1 the record's size, at most
   NqFR_MAXSTRINGRECORD bytes, p2 the record, p3 the text) keeps a copy under the text (a second
   one replaces the first); 1, or NULL when refused. FINDSTRING (p3 the text) answers the kept
   copy, or NULL when none was registered. The copies live as long as the engine. */
#define NqFRM_ADDSTRING 754084
#define NqFRM_FINDSTRING 754085
#define NqFR_MAXSTRINGRECORD 65536
/* A level of the scene: what is rendered between BEGINLEVEL (p1 NqCLID_FRLEVEL, p3 attributes with
   NqFRHA_Identifier, the level's render id) and ENDLEVEL (p1 0, p3 0) belongs to that level. */
#define NqFRM_BEGINLEVEL 754006
#define NqFRM_ENDLEVEL 754007
#define NqCLID_FRLEVEL 402u
#define NqFRHA_Identifier 401503 /* int */

/* Renderer classes (the ids a particle curve names in its render-class list). */
#define NqCLID_POSTPROCESSING 250u
#define NqCLID_SCANLINE 742u

/* Surface and volume classes. */
#define NqCLID_SBALL 407u
#define NqCLID_VSLICE 444u
#define NqCLID_SCYLINDER 465u
#define NqCLID_FRPARTICLECURVE 751u
#define NqCLID_CDISK 765u
#define NqCLID_SCONE 770u

/* Every surface: the points that bound the visible piece of an infinite surface. */
#define NqSURFA_Mask 400500       /* NqVECTOR *: MaskPoints points */
#define NqSURFA_MaskPoints 400501 /* int */

/* infinite cylinder 465 */
#define NqSCYLA_Center 465500 /* NqVECTOR *: a point of the axis */
#define NqSCYLA_A 465501      /* NqVECTOR *: unit axis */
#define NqSCYLA_R 465502      /* NqFLOAT *: radius */

/* slice volume 444: keeps the piece from Center to Center + Direction */
#define NqVSLA_Center 444500    /* NqVECTOR * */
#define NqVSLA_Direction 444501 /* NqVECTOR * */

/* ball 407 */
#define NqSBALLA_Center 407500 /* NqVECTOR * */
#define NqSBALLA_R 407501      /* NqFLOAT * */

/* infinite cone 770 */
#define NqSCONEA_Center 770500 /* NqVECTOR *: apex */
#define NqSCONEA_A 770501      /* NqVECTOR *: unit axis */
#define NqSCONEA_R 770502      /* NqFLOAT *: radius per unit of distance from the apex */

/* elliptic disk 765 */
#define NqCDISKA_Center 765500   /* NqVECTOR * */
#define NqCDISKA_A 765501        /* NqVECTOR *: first half-axis */
#define NqCDISKA_B 765502        /* NqVECTOR *: second half-axis */
#define NqCDISKA_Normal 765503   /* NqVECTOR * */
#define NqCDISKA_OneSided 765504 /* boolean */

/* particle curve 751: a B-spline drawn as a tube by the renderers it names */
#define NqFPCUA_Width 751500         /* int: number of control points */
#define NqFPCUA_Points 751501        /* NqVECTOR4 *: Width points (x, y, z, weight) */
#define NqFPCUA_Knots 751502         /* NqFLOAT *: Width + Order knots, one more when closed */
#define NqFPCUA_Order 751503         /* int */
#define NqFPCUA_Closed 751504        /* boolean */
#define NqFPCUA_Diameter1 751505     /* NqFLOAT *: thickness at the first control point */
#define NqFPCUA_Diameter2 751506     /* NqFLOAT *: thickness at the last control point */
#define NqFPCUA_RenderUV 751507      /* boolean */
#define NqFRPAA_RenderClasses 750500 /* NqCLID *: 0-ended list of the renderers that draw it */

/* The eight corners of the box with centre `mid` and half-axes u, v, w into mask[0..7]:
   mid + su u + sv v + sw w for the signs (su, sv, sw), su changing fastest, minus first. */
void NqBoxMidMask(const NqVECTOR *mid, const NqVECTOR *u, const NqVECTOR *v, const NqVECTOR *w, NqVECTOR *mask);
/* The four corners of the rectangle with centre `mid` and half-axes u, v into mask[0..3], in the
   same order: mid + su u + sv v, su changing fastest, minus first. */
void NqRectMidMask(const NqVECTOR *mid, const NqVECTOR *u, const NqVECTOR *v, NqVECTOR *mask);

int NqRegisterFRBaseClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
