// The motor, spring and linear-actuator tools: link interactors of a fixed type (subclasses of
// the link interactor 2234) that write their own settings into each Link they make, and their
// control-bar gadgets (subclasses of the link tool's gadget 2237, without the type chooser).
#pragma once

#include "oops/nqoops.h"

#define ChCLID_MOTORINT 2066u
#define ChCLID_SPRINGINT 2065u
#define ChCLID_LINACTINT 2104u
#define ChCLID_MOTORTOOLGAD 2068u
#define ChCLID_SPRINGTOOLGAD 2073u
#define ChCLID_LINACTTOOLGAD 2106u

#define ChMOTORA_Point 2066500 /* double[3]: a click given by a script */
#define ChMOTORA_Speed 2066501 /* double *: the motor's rotation speed (1.0) */
#define ChMOTORA_Stored 2066502
#define ChSPRINGA_Point 2065500
#define ChSPRINGA_K 2065501 /* double *: stiffness (100) */
#define ChSPRINGA_R 2065502 /* double *: damping (10) */
#define ChSPRINGA_Stored 2065503
#define ChLINACTA_Point 2104500
#define ChLINACTA_Function 2104501 /* chrono::ChFunction *: the extension d(t); a duplicate is kept */
#define ChLINACTA_Learn 2104502    /* integer: learn mode */
#define ChLINACTA_Stored 2104503

#define ChMOTORGM_SPEED 2068001
#define ChSPRINGGM_K 2073001
#define ChSPRINGGM_R 2073002
#define ChLINACTGM_FUNCTION 2106000
#define ChLINACTGM_LEARN 2106001

extern "C" {
// Each registers its class (after the Link and link interactor classes, or the link tool's
// gadget); 1 when it is there.
NQ_EXPORT int ChrRegisterMotorInteractorClass(NqAPP *app);
NQ_EXPORT int ChrRegisterSpringInteractorClass(NqAPP *app);
NQ_EXPORT int ChrRegisterLinactInteractorClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMotorToolGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterSpringToolGadgetClass(NqAPP *app);
NQ_EXPORT int ChrRegisterLinactToolGadgetClass(NqAPP *app);
}

#ifdef __cplusplus
// A field of the gadget `gadget` of one of the three classes: 0 and 1 its fields in order.
NqOBJ *ChLinkToolGadField(NqOBJ *gadget, int which);
#endif
