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
 * a class that is no deformation interactor. The deformation interactors 184 (1D: the falloff
 * along an axis), 182 (2D: by the distance to an axis) and 183 (3D: by the distance to a point)
 * are interactors that keep what they are given: GET of a tag answers the value of its last SET.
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
