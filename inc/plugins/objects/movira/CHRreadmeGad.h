// "CHRreadmeGad" 2269: the property page of the Readme objects (a page of the level gadget 653):
// the document's address with a browse button, and a button that opens the document of every
// selected Readme object.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_READMEGAD 2269u
#define CHRREADMEGADM_ADDRESS 2269000 /* the address field's change */
#define CHRREADMEGADM_OPEN 2269001    /* every selected Readme opens its document */

extern "C" {
// Registers the page once (the level gadget first) and binds it to the Readme objects; 1 when it
// exists.
NQ_EXPORT int ChrRegisterReadmeGadClass(NqAPP *app);
}
