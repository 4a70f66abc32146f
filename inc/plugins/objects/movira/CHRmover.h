// The mover (2027, "CHRmoverInt", on the selector interactor 2233): drives a mechanism by hand.
// A click on a body (or a marker) starts an inverse-kinematics drag: every move pulls the
// clicked point towards the pointer through hidden temporary objects (a fixed ground body with
// a marker, a marker on the body and a link joining the two) and the System re-assembles the
// positions, so that every joint stays closed; a second click ends the drag. Motors in
// key-rotation or key-polar mode learn the positions they reach, written into their Link
// objects on accept. The whole interaction is one undo step; cancel takes it back.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_MOVERINT 2027u
#define ChCLID_MOVERTOOLGAD 2056u
#define ChMOVA_PickedPoint 2027500 /* NqVECTOR *: the picked point; a SET replays a click there */
#define ChMOVA_Mode 2027501        /* integer: 0 inverse kinematics, 1 forward kinematics */
#define ChMOVA_TargetKind 2027502  /* integer: 0 none, 1 a marker on a free body, 2 on a fixed one, 3 a body */
#define ChMOVA_SelectMode 2027503  /* integer: nonzero while the user picks the body to move */
#define ChMOVERGADM_MODE 2056000   /* the gadget's mode cycle changed */
#define ChMOVERGADM_SELECT 2056001 /* the gadget's select check box changed */

// The mark of the temporary objects (an integer attribute): 2 the ground body, 3 its marker, 4
// the marker on the dragged body, 5 the link.
#define ChMOVER_TEMPTAG ((NqINT)0x491EB5AE)

extern "C" {
NQ_EXPORT int ChrRegisterMoverInteractorClass(NqAPP *app);
// The control-bar gadget (2056, "CHRmoverToolGad"): the select mode as a check box, disabling
// the handling-mode cycle while it is on; each change recorded as a set of the running mover.
NQ_EXPORT int ChrRegisterMoverToolGadgetClass(NqAPP *app);
}
