// The "Link mks" tool's interactor (2045, "CHRlnkmksInt", on the host's two-point interactor
// 124): one click links the two Markers selected (or one Marker and the ground) with a Link of
// the chosen type; and its control-bar gadget (2067, "CHRlnkmksToolGad"), the type chooser.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_LNKMKSINT 2045u
#define ChLNKMKSINTA_Point 2045500 /* double[3]: the last point entered; a SET enters it */
#define ChLNKMKSINTA_Type 2045501  /* integer: the link type, as the link-type table numbers it */
#define ChLNKMKSINTA_Int 2045502   /* integer: kept and announced */

#define ChCLID_LNKMKSTOOLGAD 2067u
#define ChLNKMKSTOOLGADM_TYPE 2067001

extern "C" {
NQ_EXPORT int ChrRegisterLnkmksInteractorClass(NqAPP *app);
NQ_EXPORT int ChrRegisterLnkmksToolGadgetClass(NqAPP *app);
}
