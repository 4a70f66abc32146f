// "CHRcontrolsGad" 2238: the property page of the Controls objects (a page of the level gadget
// 653): the four script files and the panel window's file, and a button that opens the panel of
// every selected Controls object.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_CONTROLSGAD 2238u
#define CHRCONTROLSGADM_OPENPANEL 2238006 /* every selected Controls object opens its panel */

extern "C" {
// Registers the page once (the level gadget first) and binds it to the Controls objects; 1 when it
// exists.
NQ_EXPORT int ChrRegisterControlsGadClass(NqAPP *app);
}
