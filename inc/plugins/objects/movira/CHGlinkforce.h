// "CHGlinkforce" 2023: the link-force gadget of the physics property windows. It edits its own
// copy of a library link force: the imposed force F, the stiffness K and the damping R of one
// degree of freedom, each with a modulation function edited in a function selector of its own
// copy. Each completed edit is reported with NqWGM_DOMAP, change code CHGLINKFORCEM_CHANGED and
// the address of the gadget's force. A value that is NaN, infinite or beyond NqMAX_VALUE is
// refused with one report and the force keeps what it had.
#pragma once

#include "chrono/chlinks.h"
#include "oops/nqoops.h"

#define ChCLID_CHGLINKFORCE 2023u

#define CHGLINKFORCEA_Force 2023500     /* chrono::ChLinkForce *: copied in on SET; GET the gadget's own */
#define CHGLINKFORCEA_AuxValue 2023501  /* double, by address: stored only */
#define CHGLINKFORCEA_AuxValue2 2023502 /* double, by address: stored only */

#define CHGLINKFORCEM_VALUESEDITED 2023000
#define CHGLINKFORCEM_CHANGED 2023001 /* the change code of an edit */
#define CHGLINKFORCEM_KMODULCHANGED 2023002
#define CHGLINKFORCEM_RMODULCHANGED 2023003
#define CHGLINKFORCEM_FMODULCHANGED 2023004
#define CHGLINKFORCEM_ACTIVECHANGED 2023005

// Registers the gadget with the host classes it is made of and the function selector; 1 when
// the class exists afterwards.
NQ_EXPORT int ChrRegisterLinkforceGadgetClass(NqAPP *app);
