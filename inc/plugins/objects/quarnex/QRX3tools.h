/*
 * The ten solid tools: each a tool-bar button (installed in the tool group "Quarnex Tools",
 * 2300) that starts its interactor on the current layer through the macro recorder, and a
 * control gadget shown while that interactor runs, whose every change is one recorded SET on
 * "NqCurrentInteractor". The tools are kept in table order: boolean, extract, fillet, chamfer,
 * extrude, lathe, thicken, sewing, to shape, shape to host geometry.
 */
#ifndef QRX_3TOOLS_H
#define QRX_3TOOLS_H

#include "oops/nqoops.h"

#define QRX3CLID_BOOLTOOL 2357u
#define QRX3CLID_EXTRACTTOOL 2369u
#define QRX3CLID_FILLETTOOL 2452u
#define QRX3CLID_CHAMFERTOOL 2455u
#define QRX3CLID_EXTRUDETOOL 2462u
#define QRX3CLID_LATHETOOL 2464u
#define QRX3CLID_THICKENTOOL 2458u
#define QRX3CLID_SEWINGTOOL 2363u
#define QRX3CLID_TOSHAPETOOL 2366u
#define QRX3CLID_FROMSHAPETOOL 2492u

#define QRX3CLID_BOOLTOOLGAD 2361u
#define QRX3CLID_EXTRACTTOOLGAD 2370u
#define QRX3CLID_FILLETTOOLGAD 2453u
#define QRX3CLID_CHAMFERTOOLGAD 2456u
#define QRX3CLID_THICKENTOOLGAD 2459u
#define QRX3CLID_EXTRUDETOOLGAD 2461u
#define QRX3CLID_LATHETOOLGAD 2465u
#define QRX3CLID_SEWINGTOOLGAD 2364u
#define QRX3CLID_TOSHAPETOOLGAD 2367u
#define QRX3CLID_FROMSHAPETOOLGAD 2493u

#define QRX_TOOL_COUNT 10

/* One solid tool: its class, its interactor's and its control gadget's. */
struct QrxSolidTool {
    NqCLID tool, interactor, gadget;
};

/* The tools in table order. */
const QrxSolidTool *QrxSolidTools(void);

/* The tool class `tool` (its interactor first), installed in the tool group; 1 when it is
   registered. */
int QrxRegisterSolidToolClass(NqAPP *app, NqCLID tool);
/* The control gadget class `gadget` (the host's control gadget first); 1 when it is registered. */
int QrxRegisterSolidToolGadgetClass(NqAPP *app, NqCLID gadget);

/* The tool classes on the plug-in's tool bar, in order, ended by 0 ("Shape to NqD" is only in
   the tool group). */
extern const NqCLID qrx_installed_buttons[];

NQ_EXTERN_C_BEGIN

/* Adds the tab "Quarnex" to the main window's tabbed tool bar, holding a tool bar of the
   buttons of qrx_installed_buttons on the current layer of the window's layer list (none: no
   layer); once per main window. Answers 0. */
NQ_EXPORT int QRX_add_tool_buttons(NqOBJ *mainwindow);

NQ_EXTERN_C_END

#endif
