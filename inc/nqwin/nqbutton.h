/*
 * The host's button (26, "nqbutton", an OS gadget).
 *
 * A push button reports one NqOGM_GADGETUP per click (after an unreported
 * NqOGM_GADGETDOWN, unless it was made with NqGA_ReportGadgetDown), with the
 * event's data (0 without an event) as the value. A toggle button
 * (NqGA_Toggle 1) flips NqGA_Selected on the click, except that a selected
 * button with NqGA_PreventToggle stays selected, and reports its new state.
 * Setting NqGA_Selected programmatically reports nothing.
 *
 * Minimum size: the text's width plus 2 x NqBUTTON_PADX by the font's line
 * height plus 2 x NqBUTTON_PADY; with an icon, the icon's size plus the same
 * padding.
 */
#ifndef NQ_NQWIN_NQBUTTON_H
#define NQ_NQWIN_NQBUTTON_H

#include "nqwin/nqosgadget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BUTTON 26u

#define NqBUTTONA_GroupButton 26500 /* a member of a group of toggle buttons */

#define NqBUTTON_PADX 6
#define NqBUTTON_PADY 3

int NqRegisterButtonClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
