// The force tool's interactor (2050, "CHRforceInt", on the host's two-point interactor 124):
// the first click gives the point of application, the second a point the force points to; the
// new Force goes under the selected Body, else where the layer puts new objects. Its control-bar
// gadget (2057, "CHRforceToolGad") chooses force or torque, the frames of point and direction
// and the modulus.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_FORCEINT 2050u
#define ChFORCEINTA_Mode 2050500    /* integer: 0 a force, 1 a torque */
#define ChFORCEINTA_Align 2050501   /* integer: the direction turns with 0 the body, 1 the world */
#define ChFORCEINTA_Frame 2050502   /* integer: the point moves with 0 the body, 1 the world */
#define ChFORCEINTA_Modulus 2050503 /* double * */

#define ChCLID_FORCETOOLGAD 2057u
#define ChFORCETOOLGADM_MODE 2057000
#define ChFORCETOOLGADM_FRAME 2057001
#define ChFORCETOOLGADM_ALIGN 2057002
#define ChFORCETOOLGADM_MODULUS 2057003

extern "C" {
NQ_EXPORT int ChrRegisterForceInteractorClass(NqAPP *app);
NQ_EXPORT int ChrRegisterForceToolGadgetClass(NqAPP *app);
}
