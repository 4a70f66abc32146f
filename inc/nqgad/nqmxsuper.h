/*
 * The host's mx super gadget (829, "nqmxsuper", an mx gadget described by icons, labels and
 * tool tips): a choice of one of several entries shown by a member gadget of the class
 * NqMXSPA_GadgetClass (the mx button 827 by default: one button offering every entry in its
 * popup menu; the easy group 304: a row of toggle buttons). The member gets the creation tags
 * (labels, icons, tool tips, icon size, parent window).
 *
 * A pick in the member sets NqMXGA_Active and is reported to the group's mappings as
 * NqOGM_GADGETUP with the entry's position; a SET of NqMXGA_Active shows that entry and reports
 * nothing. NqGA_Conflict and NqGA_Disabled are shown by the member as well.
 */
#ifndef NQ_NQGAD_NQMXSUPER_H
#define NQ_NQGAD_NQMXSUPER_H

#include "oops/nqmx.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MXSUPERGADGET 829u

#define NqMXSPA_GadgetClass 829500 /* creation: the class of the member (default NqCLID_MXBUTTON) */

#define NqMXSPM_MEMBERCHANGED 829000 /* the member's report: p1 event code, p2 member, p3 position */

int NqRegisterMxSuperGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
