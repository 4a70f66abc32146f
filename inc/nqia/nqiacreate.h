/*
 * The host's generic creation tools and the interactors they start.
 *
 * Interactors. Each keeps the settings it is given (GET answers what SET gave, as an NqINT; a
 * setting never given leaves its destination as it was) and makes the object they ask for from
 * the points entered, in the construction plane (NqIAA_CoordSys at the first point: h, v and n
 * its horizontal, vertical and normal axes made unit). A click enters a point; a press enters
 * one and a release after a drag another (nqia/nqianp.h). A height is the pointer's distance
 * from the point before it along v, measured along n, as the rectangle interactor measures it.
 * The interactor accepts by itself with the click that completes its input; the NURBS
 * interactor, whose input has no fixed length, when the host accepts. The accept makes the
 * object, inserts it at the top of the target layer and selects it, as one undo step; points in
 * absolute space. An input that makes nothing but a degenerate object (points on one spot, no
 * radius, no height, too few points) makes nothing and says so in the status line. NqIAM_UNDO
 * takes the last point back, NqIAM_CANCEL ends with nothing made; after an accept further
 * clicks enter nothing.
 *
 *  - the sphere interactor 123 (1370 the creation tools' version): centre P0 and a point P1 on
 *    the sphere, r = |P1 - P0|. The analytic sphere 131 (Center P0, Radius r, A = r h, B = r v,
 *    C = r n), or with NqIASPHA_Nurbs a NURBS mesh 128 of 8 x 5 points on the sphere, closed in
 *    U: point (i, j) = P0 + r (sin(pi j / 4) (cos(pi i / 4) h + sin(pi i / 4) v) - cos(pi j / 4) n),
 *    orders NqIASPHA_Order (kept within 2 and the count of each direction; 3 when not given).
 *  - the circle interactor 144 (1401): centre P0 and a point P1 of the rim: r the distance of P1
 *    from P0 in the plane, A = r h, B = r v. NqIACIRA_Extruded 1 (a solid of kind
 *    NqIACIRA_Kind) or 2 (a hyperboloid) takes a third click, its height d, C = d n; the cut kind
 *    (3) a fourth, the top radius r2: the distance of P3 from P0 in the plane. Made:
 *      flat: the ellipse 159 (Center P0, A, B, Unfilled unless NqIACIRA_Filled);
 *      kind 1 the cylinder 172, 2 the cone 173, 3 the cut cone 175, each with Center P0, A, B and
 *      C; the cylinder and the cut cone also with P1 = P0 + A, N1 = P0 + B and the top's
 *      P2 = P0 + C + k A, N2 = P0 + C + k B (k = 1 for the cylinder, r2 / r for the cut cone);
 *      extruded 2: the hyperboloid 177 with the cut cone's points;
 *      with NqIACIRA_Nurbs: a closed NURBS curve 130 of the 8 rim points
 *      P0 + r (cos(pi i / 4) h + sin(pi i / 4) v) (flat), or a NURBS mesh 128 of two rows of 8,
 *      closed in U, of order NqIACIRA_Order in U (kept within 2 and 8; 3 when not given) and 2
 *      in V: the disk (filled) from the centre to the rim, the cylinder from the rim to the rim
 *      moved by C, the cone from the rim to P0 + C, the cut cone to the top rim of radius r2;
 *      with NqIACIRA_TrimCurve: a trim curve 215 of the 8 rim points (below).
 *  - the NURBS interactor 120: the points clicked until the accept (a point on the spot of the
 *    one before it is dropped). NqIANUA_Nurbs 0: a polygon 1648 of them (at least three not on
 *    one line); with NqIANUA_Extruded the last point gives the height d and the points before
 *    it the polygon: the polymid 1658 with Apex = their mean + d n, or with NqIANUA_Prism the
 *    polyhedron 1654 with Extrusion = P0 + d n. NqIANUA_Nurbs 1: a NURBS curve 130 of the
 *    points (at least two), order NqIANUA_Order (the curve keeps it within its count), closed
 *    with NqIANUA_Closed; with NqIANUA_TrimCurve a trim curve 215 of them (below).
 *  - the rectangle interactor 1400 on 145 (nqia/nqiarect.h: its box of base point c0 and edges
 *    e1, e2, e3): with NqIARA_ObjectType NqIAROT_TRIMCURVE a closed trim curve 215 of the four
 *    corners c0, c0 + e1, c0 + e1 + e2, c0 + e2; else NqIARA_Type NqIARTY_Solid: the rectangle
 *    151 (P0 c0, P1 c0 + e1, P2 c0 + e2) when not extruded, else by NqIARA_AcceptPhase the cube
 *    152 (1, and any other phase; its corners right-handed as NqCubeRightHanded makes them),
 *    the pyramid 155 (2: P0 .. P2 the base's, apex P3 = c0 + (e1 + e2) / 2 + e3) or the cut
 *    pyramid 156 (3: P0 .. P2 the base's, P3 .. P5 the top's: the base halved about its middle
 *    and moved by e3); NqIARTY_Nurbs: a NURBS mesh 128, flat a grid of NqIARA_CountU x
 *    NqIARA_CountV points (2 to 256 each, 2 when not given), point (i, j) = c0 + i / (CountU - 1)
 *    e1 + j / (CountV - 1) e2, orders NqIARA_Order (kept within 2 and the counts; 2 when not
 *    given); extruded the solid's surface of order 2: four rows of four points, closed in U:
 *    the base's middle, the base ring (c0, c0 + e1, c0 + e1 + e2, c0 + e2), the top ring (the
 *    base moved by e3; the apex for the pyramid, the halved top for the cut pyramid) and the
 *    top's middle. A base without extent along both axes, and an extruded solid without height,
 *    is degenerate.
 *
 * Trim curves (215, closed, order 2 for the rectangle's, 3 for the circle's, the NURBS
 * interactor's order for its own) hold each point's place in the parameter plane of the NURBS
 * mesh selected in the target layer, (u, v, 0): u and v the point's components along h and v
 * measured from the least component of the mesh's points and divided by their range; without
 * a selected mesh (or one without extent) the point's components along h and v from the
 * plane's origin.
 *
 * Creation tools (tools 187, toggle buttons of a tool group): the rectangle tool 561, the
 * sphere tool 562, the circle tool 563 and the NURBS tool 190. Each keeps its superclass
 * attribute (the tool's id x 1000 + 500, an NqINT) and answers the replace option of the tool
 * base. NqTOOLM_RECORDMACROOPTIONS adds to the macro being recorded the start of the tool's
 * interactor on "NqCurrentLayer" (NqLAYM_NEWINTERACTOR with the replace option and the
 * interactor class, without running it); NqTOOLM_MAKEMACRONAME (p1 the name buffer, p3 the
 * full-name buffer, each NULL or NqTOOL_MACRONAMESIZE bytes) names the macro after the tool's
 * button text, cut to fit.
 *
 * The lathe tool 1676 (a tool 187) starts the lathe interactor 1678 (an n-point interactor) on
 * its layer through the macro recorder. The lathe interactor keeps its angle, radius and depth
 * (NqFLOAT *) and its mode (NqINT), announces each point entered or taken back (NqMM_CHANGED
 * {NqIAM_ENTER or NqIAM_UNDO: 0}) and counts the lathe methods it was sent.
 */
#ifndef NQ_NQIA_NQIACREATE_H
#define NQ_NQIA_NQIACREATE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IANURBS 120u
#define NqCLID_IASPHERE 123u
#define NqCLID_IACIRCLE 144u
#define NqCLID_IARECT2 1400u
#define NqCLID_IASPHERE2 1370u
#define NqCLID_IACIRCLE2 1401u

#define NqCLID_RECTANGLETOOL2 561u
#define NqCLID_SPHERETOOL2 562u
#define NqCLID_CIRCLETOOL2 563u
#define NqCLID_NURBSTOOL 190u

#define NqCLID_LATHETOOL 1676u

/* The settings of the sphere interactor 123 (NqINT). */
#define NqIASPHA_Nurbs 123503 /* 1: a NURBS mesh, 0: the analytic sphere */
#define NqIASPHA_Order 123511
#define NqIASPHA_NonUnified 123517 /* kept */

/* The settings of the circle interactor 144 (NqINT). */
#define NqIACIRA_Nurbs 144507
#define NqIACIRA_Extruded 144508 /* 0 flat, 1 a solid of NqIACIRA_Kind, 2 a hyperboloid */
#define NqIACIRA_Filled 144509
#define NqIACIRA_TrimCurve 144510
#define NqIACIRA_Kind 144513 /* NqIACIRK_ */
#define NqIACIRA_Order 144532
#define NqIACIRA_NonUnified 144537 /* kept */
#define NqIACIRK_CYLINDER 1
#define NqIACIRK_CONE 2
#define NqIACIRK_CUTCONE 3

/* The settings of the NURBS interactor 120 (NqINT). */
#define NqIANUA_Order 120501
#define NqIANUA_TrimCurve 120502
#define NqIANUA_OnSurface 120503 /* kept: the trim curve lies on the selected mesh */
#define NqIANUA_Extruded 120507
#define NqIANUA_Closed 120508
#define NqIANUA_Nurbs 120512
#define NqIANUA_NonUnified 120514 /* kept */
#define NqIANUA_Prism 120515
#define NqCLID_IALATHE 1678u

/* The tools' messages the host sends to name and fill a macro being recorded. */
#ifndef NqTOOLM_RECORDMACROOPTIONS
#define NqTOOLM_RECORDMACROOPTIONS 187023
#endif
#ifndef NqTOOLM_MAKEMACRONAME
#define NqTOOLM_MAKEMACRONAME 187024
#endif
/* p3 a layer: the tool starts its interactor there (a class message or one to a tool) */
#ifndef NqTOOLCM_CREATEINTERACTOR
#define NqTOOLCM_CREATEINTERACTOR 187020
#endif
/* The size of each buffer of NqTOOLM_MAKEMACRONAME. */
#define NqTOOL_MACRONAMESIZE 64
/* NqINT: the id of the tool class a tool object was made for (kept by the tool base). */
#ifndef NqTOOLA_Identifier
#define NqTOOLA_Identifier 187508
#endif

/* The superclass attributes of the creation tools. */
#define NqRECTANGLETOOL2A_Super 561500
#define NqSPHERETOOL2A_Super 562500
#define NqCIRCLETOOL2A_Super 563500
#define NqNURBSTOOLA_Super 190500

/* The lathe interactor's attributes and methods. */
#define NqIALATHEA_Angle 1678500  /* NqFLOAT * */
#define NqIALATHEA_Mode 1678501   /* NqINT: NqIALATHEMODE_ */
#define NqIALATHEA_Radius 1678502 /* NqFLOAT * */
#define NqIALATHEA_D 1678503      /* NqFLOAT * */
#define NqIALATHEMODE_C0 0
#define NqIALATHEMODE_C1 1
#define NqIALATHEM_ENTERBYRADIUS 1678000
#define NqIALATHEM_MOVEBYD 1678001
#define NqIALATHEM_MOVEBYANGLE 1678002

int NqRegisterIaSphereClass(NqAPP *app);
int NqRegisterIaCircleClass(NqAPP *app);
int NqRegisterIaNurbsClass(NqAPP *app);
int NqRegisterIaRect2Class(NqAPP *app);
int NqRegisterIaSphere2Class(NqAPP *app);
int NqRegisterIaCircle2Class(NqAPP *app);

int NqRegisterRectangleTool2Class(NqAPP *app);
int NqRegisterSphereTool2Class(NqAPP *app);
int NqRegisterCircleTool2Class(NqAPP *app);
int NqRegisterNurbsToolClass(NqAPP *app);

/* The lathe tool 1676 and its interactor 1678. */
int NqRegisterLatheToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
