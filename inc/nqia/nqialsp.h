/*
 * The host's point-light creation interactor (303, "nqialsp", a two-point interactor 124) and
 * its control-bar gadget (1378, "nqialspgad", a control gadget 1342).
 *
 * The first click enters the light's centre, the second the point it shines toward; with the
 * second the interactor accepts by itself (one undo step of its target layer) and asks itself
 * NqIALSPM_NEWLIGHT for the light to make: p1 the ray (an NqVECTOR *, the second point less the
 * centre), p3 the centre (an NqVECTOR *). The base answers a point light (501) at the centre
 * shining along the ray; a subclass answers its own object, or NULL for none. The object
 * answered is inserted into the target layer inside its exclusive lock and selected there.
 *
 * The gadget shows nothing of its own: it is the base of the point-light interactors' gadgets.
 */
#ifndef NQ_NQIA_NQIALSP_H
#define NQ_NQIA_NQIALSP_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IALSPOINT 303u
#define NqIALSPM_NEWLIGHT 303000 /* p1 NqVECTOR * ray, p3 NqVECTOR * centre: the object to insert */

#define NqCLID_IALSPGADGET 1378u

int NqRegisterIaLightPointClass(NqAPP *app);
int NqRegisterIaPointLightGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
