// The Body tool's interactor (2033, "CHRbodyInt", on the selector interactor 2233): one click
// wraps the selected geometry into a new Body (its mass and inertia computed from the geometry
// at the density when asked), or, with nothing to wrap, makes an empty Body at the snapped
// point; and its control-bar gadget (2059, "CHRbodyToolGad"), which sets the new body's mass,
// inertia, density and whether they are computed.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_BODYINT 2033u
#define ChBODYINTA_Point 2033500   /* double[3]: the last point entered; a SET enters it */
#define ChBODYINTA_Usable 2033501  /* integer: the selection holds an object that can be wrapped */
#define ChBODYINTA_Mass 2033502    /* double * */
#define ChBODYINTA_Inertia 2033503 /* double[3]: Ixx, Iyy, Izz */
#define ChBODYINTA_Density 2033504 /* double *: kg per cubic metre */
#define ChBODYINTA_Compute 2033505 /* integer: mass and inertia come from the geometry */

#define ChCLID_BODYTOOLGAD 2059u
#define ChBODYTOOLGADM_USABLE 2059000
#define ChBODYTOOLGADM_MASS 2059001
#define ChBODYTOOLGADM_INERTIA 2059002
#define ChBODYTOOLGADM_DENSITY 2059003
#define ChBODYTOOLGADM_COMPUTE 2059004

extern "C" {
NQ_EXPORT int ChrRegisterBodyInteractorClass(NqAPP *app);
NQ_EXPORT int ChrRegisterBodyToolGadgetClass(NqAPP *app);
}
