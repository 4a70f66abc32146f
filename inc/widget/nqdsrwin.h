/*
 * The drag-source window (867, "nqdsrwin", library "nqdroptool", a window 20): "Available GUI
 * Objects", one tab per tool group with one button per installed drop-tool class and below them
 * the options of the chosen tool. It makes one instance of every tool class installed with the
 * drop tool when it opens; a tab holding exactly one tool activates it at once. Whatever is
 * dropped onto the window is taken out of its parent and deleted. The tab and the geometry of
 * the last window are class attributes (kept with the user's class defaults); a saved tab that
 * names no registered group shows the first tab.
 */
#ifndef NQ_WIDGET_NQDSRWIN_H
#define NQ_WIDGET_NQDSRWIN_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_DRAGSOURCEWINDOW 867u

/* Groups and tools a window holds. */
#define NqDSRW_MAXGROUPS 10
#define NqDSRW_MAXTOOLS 100

/* Group ids (nqavailgroupids) */
typedef enum nqavailgroupids {
    NqAVAILGROUP_WINDOW = 867,
    NqAVAILGROUP_GEOMETRYMANAGER = 868,
    NqAVAILGROUP_APPWIN = 869,
    NqAVAILGROUP_MACRO = 870,
    NqAVAILGROUP_TOOL = 871,
    NqAVAILGROUP_MISC = 967
} nqavailgroupids;

/* ---- methods ---- */
#define NqDSRWM_ADDTOOLCLASS 867000   /* p3 tool class id: 1, or 0 */
#define NqDSRWM_TOOLCHANGE 867001     /* p2 the button that changed */
#define NqDSRWM_CANDROP 867002        /* 1 */
#define NqDSRWM_DROP 867003           /* p1 the dropped object: taken out of its parent, deleted */
#define NqDSRWM_SETTAB 867004         /* p3 tab index */
#define NqDSRWCM_REGISTERGROUP 867005 /* p1 label, p2 tool tip (kept, not copied), p3 group id */

/* ---- attributes ---- */
#define NqDSRWA_RootWindow 867500
#define NqDSRWCA_CurrentTab 867501 /* class attribute: the tab shown when a window opens */

int NqRegisterDragSourceWindowClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
