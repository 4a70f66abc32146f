/*
 * The host's rectangle interactor (145, "nqiarect", an n-point interactor 121): the user drags
 * out a box in the construction plane (NqIAA_CoordSys). The first click sets the base corner,
 * the second the opposite corner of the base rectangle; an extruded box (NqIARA_Extruded) takes
 * a third click for its height: the pointer's distance from the second point along the plane's
 * vertical axis, measured along the plane's normal. The click that completes the box accepts by
 * itself, as one undo step of the target layer.
 *
 * The box is four points: P0 the base corner and P1, P2, P3 the ends of its three edges (along
 * the plane's horizontal and vertical axes and its normal). While the box has a base of some
 * extent the interactor keeps a preview in its interactive layer: the first time it sends
 * itself NqIARM_CREATECUBE (p3 the tags NqIARA_P0 .. NqIARA_P3, each an NqVECTOR *) and puts the
 * object answered into the interactive layer, selected there; every later change of the box is
 * sent as NqIARM_SETONCUBE (p3 NqIAA_InteractiveLayer, NqIARA_P0 .. P3, NqIAA_CoordSys). A press
 * without a drag makes no preview. The base class makes nothing itself (CREATECUBE answers NULL).
 *
 * NqIAM_ACCEPT moves the preview (the selected object of the interactive layer) into the target
 * layer, under the first selected object when NqIARA_InsertToSelected is set and that is a
 * level, else at the top; with NqIARA_IgnoreAccept set it inserts nothing. Either way the
 * construction plane is restored (NqIARM_RESTOREIPLANE) and the accept passes on. Subclasses
 * that insert on their own send NqIARM_RESTOREIPLANE to this class and NqIAM_ACCEPT past it.
 * NqIAM_UNDO takes the last click back; NqIAM_CANCEL and NqIAM_REINIT drop the preview.
 */
#ifndef NQ_NQIA_NQIARECT_H
#define NQ_NQIA_NQIARECT_H

#include "core/nqcoordsys.h"
#include "nqia/nqianp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IARECTANGLE 145u

/* Methods */
#define NqIARM_CREATECUBE 145001    /* p3 tags NqIARA_P0 .. P3: the new preview object, or NULL */
#define NqIARM_SETONCUBE 145006     /* p3 tags NqIAA_InteractiveLayer, NqIARA_P0 .. P3, NqIAA_CoordSys */
#define NqIARM_RESTOREIPLANE 145010 /* the construction plane as it was at the first click; 1 */

/* Attributes (SET and GET; plain integers unless said) */
#define NqIARA_DefineMethod 145501
#define NqIARA_Type 145502 /* NqIARTY_ */
#define NqIARA_Extruded 145503
#define NqIARA_Filled 145504
#define NqIARA_ObjectType 145505 /* NqIAROT_ */
/* char *: the mapping name, copied (NULL clears it); GET answers the interactor's copy, valid
   until the name is set again */
#define NqIARA_MapName 145506
#define NqIARA_MapClid 145507
#define NqIARA_CountU 145508
#define NqIARA_CountV 145509
#define NqIARA_P0 145510 /* NqVECTOR *: tags of CREATECUBE and SETONCUBE; GET copies the box's point */
#define NqIARA_P1 145511
#define NqIARA_P2 145512
#define NqIARA_P3 145513
#define NqIARA_Order 145516
#define NqIARA_AcceptPhase 145523
#define NqIARA_InsertToSelected 145525
#define NqIARA_NonUnified 145529
#define NqIARA_IgnoreAccept 145530 /* NqINT: the accept inserts no preview */

#define NqIARTY_Solid 0
#define NqIARTY_Nurbs 1

#define NqIAROT_TRIMCURVE 1
#define NqIAROT_PARALLELMAP 2

int NqRegisterIaRectangleClass(NqAPP *app);

/* The box with base point p0 and edge ends p1, p2, p3 as four corners c0 .. c3 (c0 the base,
   c1 .. c3 the ends of its edges) whose edges c1 - c0, c2 - c0, c3 - c0 form a right-handed
   frame: a left-handed box is based at p3 instead, with its third edge reversed. A flat box
   (no volume) whose first two edges turn against cs's normal is based at p2, with its second
   edge reversed (cs NULL: a flat box is kept as given). The corners may be the points given. */
void NqCubeRightHanded(const NqCOORDSYS *cs, const NqVECTOR *p0, const NqVECTOR *p1, const NqVECTOR *p2,
                       const NqVECTOR *p3, NqVECTOR *c0, NqVECTOR *c1, NqVECTOR *c2, NqVECTOR *c3);

NQ_EXTERN_C_END

#endif
