/*
 * The host's toolkit gadgets: the OS gadget base (42, "nqosgad", a subclass
 * of the gadget class 21) and its events.
 *
 * The toolkit reports what the user does to a gadget by sending it an event
 * method (NqOGM_GADGETDOWN, NqOGM_GADGETUP, ...) with an NqWINDOWEVENT in p3
 * (gadget variant; may be NULL). The gadget then reports the event through its
 * mappings (NqWGM_DOMAP with the event method as the code): GADGETUP and
 * INACTIVE always, as value changes; GADGETDOWN, ACTIVE and ACCEPT as events,
 * and only when the gadget was made with NqGA_ReportGadgetDown,
 * NqGA_ReportActive or NqGA_ReportAccept. A programmatic SET never reports.
 *
 * The OS gadget keeps the common toolkit attributes: NqGA_Text (copied),
 * NqGA_ToolTip (copied), NqGA_Icon (referenced), NqGA_Disabled,
 * NqGA_Conflict, NqGA_Help, NqGA_Context, NqGA_DefaultButton, NqGA_Bitmap,
 * NqGA_MultipleToolTips and the NqOGA_ drawing attributes below.
 */
#ifndef NQ_NQWIN_NQOSGADGET_H
#define NQ_NQWIN_NQOSGADGET_H

#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_OSGADGET 42u

/* Event methods (p3 NqWINDOWEVENT * or NULL) */
#define NqOGM_GADGETUP 42003
#define NqOGM_GADGETDOWN 42004
#define NqOGM_GADGETSCROLL 42005
#define NqOGM_ACCEPT 42007
#define NqOGM_ACTIVE 42017
#define NqOGM_INACTIVE 42018

/* Attributes */
#define NqOGA_PlaceText 42530     /* where the text sits beside an icon (4: below) */
#define NqOGA_HasTextGadget 42531 /* the text is shown beside the icon */
#define NqOGA_LeftPopupMenu 42535 /* menu shown on the left mouse button (not referenced here) */
#define NqOGA_LeftPopupMargin 42540
#define NqOGA_UseModuleWidth 42547

/* Registers the OS gadget base and the host's toolkit gadgets (button 26, text 30, frame 37)
   with the menu and font classes; 1 when they all exist. */
int NqRegisterOSGadgetClass(NqAPP *app);

/* A gadget's hook (NqRA_Hook, its data NqRA_HookData: SET and GET on every OS gadget): called
   when the gadget reports (NqWGM_DOMAP) with NULL, the gadget, the report's code and the value
   pointer the report carries, during that message and before the mappings see it. */
typedef void *(*NqGADGETHOOK)(void *unused, NqOBJ *gadget, NqINT event, void *value);

NQ_EXTERN_C_END

#endif
