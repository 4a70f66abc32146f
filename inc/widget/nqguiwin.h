/*
 * The GUI editing window (1214, "nqguiwin", library "nqdroptool", a window 20): "Gui Object
 * Properties", the class and name of the GUI element selected in the host's GUI editor, the
 * option gadgets of the geometry manager that holds it ("Insert Options") and its own
 * ("Options"). Other libraries register, for each class of element and of geometry manager, a
 * gadget class (kinds of 1219 and 1215); a window makes one gadget of every pair registered
 * before it and shows those that fit the selection. It follows the GUI model (1213) and the
 * layer list as their dependent. Renaming happens when editing of the name field ends.
 */
#ifndef NQ_WIDGET_NQGUIWIN_H
#define NQ_WIDGET_NQGUIWIN_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GUIEDITWINDOW 1214u

#define MAX_GADGETCLASSCOUNT 100
#define MAX_MANAGERGADGETCLASSCOUNT 100

/* The registered pairs, in registration order (at most 99 of each kind). */
extern NqCLID object_clids[MAX_GADGETCLASSCOUNT];
extern NqCLID gadget_clids[MAX_GADGETCLASSCOUNT];
extern NqCLID managerobject_clids[MAX_MANAGERGADGETCLASSCOUNT];
extern NqCLID managergadget_clids[MAX_MANAGERGADGETCLASSCOUNT];

#define NqGUIEDITWCM_REGISTERMANAGERGADGETCLASS 1214000 /* p1 manager class, p3 gadget class */
#define NqGUIEDITWCM_REGISTERGADGETCLASS 1214001        /* p1 element class, p3 gadget class */
#define NqGUIEDITWM_SETNAME 1214002                     /* p1 the name field's event */

#define NqGUIEDITWA_GuiModel 1214500

int NqRegisterGuiEditWindowClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
