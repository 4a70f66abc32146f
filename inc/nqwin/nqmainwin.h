/*
 * The application's main window (1737, "nqmainwin", a window) and the tabbed tool bar
 * (1868, "nqtabtoolbar", a window) it holds.
 *
 * Start-up hooks: a plug-in registers a hook with the class message NqMWCM_REGISTERSTARTHOOK
 * (p3 the hook; a hook registered again is kept once; 1, 0 for NULL). The host calls every hook,
 * in registration order, with its main window once its plug-ins are loaded
 * (NqMainWindowRunStartHooks). The hooks are forgotten when the class is freed.
 *
 * The tabbed tool bar's tabs are windows, its children, named by their tab name (NqRA_Name).
 * NqTTBM_ADDTAB (p3 a name, not empty) adds a tab of that name and answers it, or the tab the bar
 * has of that name already; NqTTBM_FINDTAB (p3 a name) answers the tab of that name or NULL.
 */
#ifndef NQ_NQWIN_NQMAINWIN_H
#define NQ_NQWIN_NQMAINWIN_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MAINWINDOW 1737u
#define NqMWCM_REGISTERSTARTHOOK 1737001
/* The layer list 65 the window shows (not referenced): SET, GET. */
#define NqMWIA_LayerList 1737500
/* The window list 89 of the application's views (not referenced): SET, GET. */
#define NqMWIA_WindowList 54502
/* The name of the main window's tabbed tool bar. */
#define NqMW_TABBEDTOOLBARNAME "TabbedToolBar"

typedef int (*NqMWSTARTHOOK)(NqOBJ *mainwindow);

#define NqCLID_TABBEDTOOLBAR 1868u
#define NqTTBM_ADDTAB 1868000
#define NqTTBM_FINDTAB 1868003

int NqRegisterMainWindowClass(NqAPP *app);
int NqRegisterTabbedToolBarClass(NqAPP *app);
/* Calls the registered start-up hooks with `mainwindow`; the number of hooks called. */
int NqMainWindowRunStartHooks(NqOBJ *mainwindow);

NQ_EXTERN_C_END

#endif
