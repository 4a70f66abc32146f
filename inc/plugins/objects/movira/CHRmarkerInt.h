// The Marker tool's interactor (2031, "CHRmarkerInt", on the selector interactor 2233): one
// click places a new Marker at the snapped point, under the selected Body or the Body that
// holds the selected object, else where the layer puts new objects; and its control-bar
// gadget (2064, "CHRmarkerToolGad"), which shows no widgets.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_MARKERINT 2031u
#define ChMARKERINTA_Point 2031500  /* double[3]: the last point entered; a SET enters it */
#define ChMARKERINTA_Option 2031501 /* integer: kept, read by nothing else */

#define ChCLID_MARKERTOOLGAD 2064u

extern "C" {
NQ_EXPORT int ChrRegisterMarkerInteractorClass(NqAPP *app);
NQ_EXPORT int ChrRegisterMarkerToolGadgetClass(NqAPP *app);
}
