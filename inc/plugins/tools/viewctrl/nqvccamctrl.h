/*
 * The camera controls of the plug-in "nqviewctrl".
 *
 * "nqvccamctrl" (2776, "View Controls", a window 20): four picture buttons, Rotate, Zoom, Pan and
 * Distance (indexes 0 to 3), each with a label under it that a pop-up menu item or
 * NqVCCAMCTRLA_ShowLabels shows. Its model (NqWGA_UserData or NqWGA_Model) is a window list
 * (89): the list's auto-selected view model, when it is one of the list's entries, names the
 * view its buttons steer. A press, the drag and the release on a button reach that view as
 * NqVM_MOUSEEVENT: the button-down message with the button's index, the raw events, the
 * button-up message with the index; with no view the events still go to what is mapped onto
 * the control (NqWGM_DOMAP). The Rotate button is hidden while the view model is locked.
 *
 * "nqvcdrcamctrl" (2777, a widget drop tool 870): the "Camera Controls" button of the drop
 * tool's "Generic" group that drops camera controls into windows, with an orientation cycle
 * and a labels check box, and the input/output handler of camera controls in saved layouts
 * (their label setting after what the drop tool writes; a loaded control follows the window
 * list of the layout's main window).
 */
#ifndef NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCCAMCTRL_H
#define NQ_PLUGINS_TOOLS_VIEWCTRL_NQVCCAMCTRL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_VCCAMCTRL 2776u
#define NqVCCAMCTRLM_IMAGEEVENT 2776002 /* p1 window event id, p2 the button window, p3 the event record */
#define NqVCCAMCTRLM_SHOWLABELS 2776005 /* p3 0 or nonzero; 1 */
#define NqVCCAMCTRLA_ShowLabels 2776500 /* NqINT 0 or 1 */

#define NqCLID_VCDRCAMCTRL 2777u

/* The drop target's drop type among NqDROPTOOLM_CREATEDROPOBJECT's tags (0: the control takes the
   labels box, 1: it starts without labels); the host's headers do not name it. */
#ifndef NqDRPTGTWA_DropType
#define NqDRPTGTWA_DropType 868501
#endif

/* Nonzero when the class exists afterwards, 0 on failure (the drop-able control registers the
   camera control, the widget drop tool and the drop message first). */
int NqRegisterVcCamCtrlClass(NqAPP *app);
int NqRegisterVcDrCamCtrlClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
