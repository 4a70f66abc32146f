/*
 * The host's transform interactors and the plain move, scale and rotate tools.
 *
 * The transform interactor 170 ("nqiatransform", an interactor 126) is the base of the move
 * interactor 122, the scale interactor 113 and the rotate interactor 146. It keeps
 * NqIATRANA_NoDeformationControl (an NqINT: the interactor offers no deformation controls of its
 * own, set by a tool that turns it into a deformation) and the tool that started it
 * (NqIAA_Identifier, kept by the base). NqIATRANM_CREATEDEFORMINTERACTOR (the class id of a
 * deformation interactor in p3, or in p1 when p3 is 0) makes that interactor, keeps it
 * (NqIATRANA_DeformInteractor, replacing and deleting one made before) and answers it; NULL for
 * a class that is no deformation interactor.
 *
 * A drag (NqIAM_DOWN at the press point A, NqIAM_MOVE while the button is held, NqIAM_UP at B)
 * changes the selection of the target layer, one undo step per drag, each move setting it anew
 * from what it was at the press; a press without a move changes nothing, NqIAM_CANCEL during a
 * drag takes it back. While the layer edits points, each selected object in edit mode that
 * keeps points (triangle set 532, polygon 1648 and its solids, NURBS curve 130, NURBS mesh 128)
 * moves its selected points, each with its selection weight w (the triangle set's handle
 * weight / 255; 1 for a selected point of the others); every other selected object moves as a
 * whole (its space), with w = 1 at its origin. With c the pivot (the mean of the selected
 * points and the origins of the whole objects), n the construction plane's normal and t = w f
 * (f the deformation interactor's falloff at the point, 1 without one), a point p goes to:
 *  - move 122: p + t (B - A);
 *  - scale 113: c + (1 + t (s - 1)) (p - c), s = |B - c| / |A - c| measured in the plane;
 *  - rotate 146: p turned about the axis through c along n by t a, a the right-handed angle
 *    from A - c to B - c in the plane.
 * The deformation interactors 184 (1D: the falloff along an axis), 182 (2D: by the distance to
 * an axis) and 183 (3D: by the distance to a point) measure from the press point A the distance
 * d of a point p: 184 |(p - A) . a|, 182 the distance of p from the line through A along a, 183
 * |p - A|; f = (1 + cos(pi d / R)) / 2 below their radius R, 0 from it on. a is their Axis (the
 * construction plane's horizontal axis for 184 and its normal for 182 until one is given).
 *
 * The plain tools (tools 187, toggle buttons): the move tool 195, the scale tool 196 and the
 * rotate tool 197. Released (NqTOOLM_ACTION with NqOGM_GADGETUP), each starts its interactor
 * (122, 113, 146) on its layer through the macro recorder ("NqCurrentLayer",
 * NqLAYM_NEWINTERACTOR with the replace option and the class); NqTOOLA_Interactor answers that
 * class. NqTOOLM_RECORDMACROOPTIONS records that start into the macro being recorded;
 * NqTOOLM_MAKEMACRONAME (p1, p3 buffers of NqTOOL_MACRONAMESIZE bytes or NULL) names the macro
 * after the button's text. Each class keeps one class attribute (NqSetClassAttrs,
 * NqGetClassAttrs): its NoDeformationControls flag, an NqINT, 0 until set.
 */
#ifndef NQ_NQIA_NQIATRANSFORM_H
#define NQ_NQIA_NQIATRANSFORM_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IATRANSFORM 170u
#ifndef NqCLID_IAMOVE
#define NqCLID_IAMOVE 122u
#endif
#define NqCLID_IASCALE 113u
#define NqCLID_IAROTATE 146u

#define NqCLID_IAPROJTOAXIS 184u
#define NqCLID_IADISTTOAXIS 182u
#define NqCLID_IADISTTOPOINT 183u

#define NqCLID_MOVETOOL 195u
#define NqCLID_SCALETOOL 196u
#define NqCLID_ROTATETRANSFORMTOOL 197u

#define NqIATRANM_CREATEDEFORMINTERACTOR 170002
#define NqIATRANA_NoDeformationControl 170510 /* NqINT */
#define NqIATRANA_DeformInteractor 170511     /* NqOBJ * (GET): the deformation interactor made last */

/* The deformation interactors' attributes: Radius (NqFLOAT *, R above; 1 by default, a radius
   of no length is refused) and Axis (NqVECTOR *, made unit; a zero vector is refused). */
#define NqIAPROJTOAXISA_Radius 184500
#define NqIAPROJTOAXISA_Axis 184501
#define NqIADISTTOAXISA_Radius 182500
#define NqIADISTTOAXISA_Axis 182501
#define NqIADISTTOPOINTA_Radius 183500

#define NqMOVTOLCA_NoDeformationControls 195500 /* NqINT, class attribute of 195 */
#define NqSCLTOLCA_NoDeformationControls 196500 /* NqINT, class attribute of 196 */
#define NqROTTOLCA_NoDeformationControls 197500 /* NqINT, class attribute of 197 */

int NqRegisterIaTransformClass(NqAPP *app);
int NqRegisterIaMoveClass(NqAPP *app);
int NqRegisterIaScaleClass(NqAPP *app);
int NqRegisterIaRotateClass(NqAPP *app);
/* 184, 182 and 183. */
int NqRegisterIaDeformClasses(NqAPP *app);

int NqRegisterMoveToolClass(NqAPP *app);
int NqRegisterScaleToolClass(NqAPP *app);
int NqRegisterRotateToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
