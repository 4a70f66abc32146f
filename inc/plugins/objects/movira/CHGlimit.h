// "CHGlimit" 2022: the link-limit gadget of the physics property windows. It edits its own copy
// of a library link limit: the stops of one coordinate, the restitution at the stops, the
// cushion zones before them with their stiffness and damping, and for a polar limit the
// maximum-angle function. Mode 0 shows a linear coordinate, 1 a rotation (two sliders in whole
// degrees and a diagram of the allowed sector), 2 a polar limit (a function selector). Each
// completed edit is reported with NqWGM_DOMAP, change code CHGLIMITM_CHANGED and the address of
// the gadget's limit. A stop, restitution or cushion value that is NaN, infinite or beyond
// NqMAX_VALUE is refused with one report and the limit keeps what it had.
#pragma once

#include "chrono/chlinks.h"
#include "oops/nqoops.h"

#define ChCLID_CHGLIMIT 2022u

#define CHGLIMITA_Limit 2022500    /* chrono::ChLinkLimit *: copied in on SET; GET the gadget's own */
#define CHGLIMITA_AuxValue 2022501 /* double, by address: stored only */
#define CHGLIMITA_Mode 2022503     /* int 0, 1 or 2 (another value shows as 0) */

#define CHGLIMITM_VALUESEDITED 2022000
#define CHGLIMITM_CHANGED 2022001 /* the change code of an edit */
#define CHGLIMITM_POLARMAXCHANGED 2022002
#define CHGLIMITM_ACTIVECHANGED 2022007
#define CHGLIMITM_ANGLESEDITED 2022008

// Registers the gadget with the host classes it is made of and the function selector; 1 when
// the class exists afterwards.
NQ_EXPORT int ChrRegisterLimitGadgetClass(NqAPP *app);

// The range diagram of a rotation limit drawn into a draw context of w x h pixels: the disc, the
// allowed sector from min to max, the outline and its shadow.
void ChrDrawLimitDiagram(NqOBJ *dc, int w, int h, double min, double max);
