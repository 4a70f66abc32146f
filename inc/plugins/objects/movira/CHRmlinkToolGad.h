// The link tool's control-bar gadget (2237, "CHRmlinkToolGad", on the interactor control
// gadget 1342): the link type, the step indicator (a click on an earlier step goes back to it),
// "Leave 3D symbols" and "Symbol scale". Every choice is recorded as a SET of the interactor on
// "NqCurrentInteractor". The motor, spring and actuator gadgets are its subclasses.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_MLINKTOOLGAD 2237u

#define ChMLINKGA_HideType 2237500 /* integer, SET: nonzero hides the row of the type chooser */

#define ChMLINKGM_STEP 2237000  /* a step icon clicked, p3 its step: back to that step */
#define ChMLINKGM_TYPE 2237001  /* the type chooser moved to entry p3 */
#define ChMLINKGM_LEAVE 2237002 /* the check box changed to p3 */
#define ChMLINKGM_SCALE 2237003 /* the scale field changed, p3 its value */

extern "C" {
// Registers the gadget (after the host's interactor gadgets); 1 when the class is there.
NQ_EXPORT int ChrRegisterMLinkToolGadgetClass(NqAPP *app);
}

#ifdef __cplusplus
// The link types the chooser offers, ended by -1.
extern int ch_switchable_link_types[];
// The gadget's row of the type chooser and its widgets, for the subclasses and the tests.
NqOBJ *ChMLinkGadWidget(NqOBJ *gadget, int which); // 0 step indicator, 1 chooser, 2 check box, 3 scale, 4 row
// The copy of a link or chain tool's gadget: a gadget of its own of the same class on the
// original's window, showing its interactor, made with `tag` = `value` besides (NqTAG_IGNORE:
// nothing more).
NqOBJ *ChToolGadgetCopy(NqOBJ *gadget, NqINT tag = NqTAG_IGNORE, void *value = nullptr);
#endif
