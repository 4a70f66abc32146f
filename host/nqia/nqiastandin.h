/*
 * What only the stand-in's interaction library has: the registration of its classes and the
 * headless drivers tests use in place of a user at the selection tool-bar window. Host code
 * and tests include it as "nqia/nqiastandin.h".
 */
#ifndef NQ_HOST_NQIA_NQIASTANDIN_H
#define NQ_HOST_NQIA_NQIASTANDIN_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* The selection gadget 1380, headless. It is created with NqWGA_Parent (the window its tool
   bars go in), NqPTGA_PrimLayer and NqPTGA_Layer. */
int NqRegisterSelectGadgetClass(NqAPP *app);
/* The bindings NqIASELGADM_REGISTERPRIMTOOL made, in order: the tool-bar class, *objclid the
   object class (0 for an index out of range). */
int NqSelGadRegisteredCount(void);
NqCLID NqSelGadRegisteredBar(int index, NqCLID *objclid);
/* Deletes the tool bars shown and creates (and updates) those registered for the selection,
   when every selected object is of one class; the number created. */
int NqSelGadShow(NqOBJ *selgad);
/* A change of `tag`: each bar that answers NqPTGM_NEEDSUPDATE TRUE gets NqRM_UPDATE; the number
   updated. */
int NqSelGadRefresh(NqOBJ *selgad, NqINT tag);
int NqSelGadBarCount(NqOBJ *selgad);
NqOBJ *NqSelGadBar(NqOBJ *selgad, int index);
/* A drag of a widget: its drag-source method sent to its drag-source object with the drag data
   as p3; the answer (what the drag carries). */
void *NqHostDragWidget(NqOBJ *widget);
/* The tool menu: enumerates the tool-binding table (the number of tools), tells of tool
   `index` its label, object class and whether its query lets it apply to the selection, and
   runs it through the macro recorder (lock, the tool's extension method, release on
   "NqCurrentPrims", or the extension method on "NqCurrentLayer"); the tool's answer. */
int NqSelGadToolMenu(NqOBJ *selgad);
const char *NqSelGadToolLabel(NqOBJ *selgad, int index, NqCLID *objclid, int *enabled);
void *NqSelGadRunTool(NqOBJ *selgad, int index);

int NqRegisterIaWeldClass(NqAPP *app);
int NqRegisterIaPolygonSpecClass(NqAPP *app);

/* The interactor bars (control bar, status bar): a bar created with NqWGA_Parent (the window
   its gadgets go in) shows, from NqIaBarStart until NqIaBarStop or its deletion, one gadget of
   each class installed for the interactor's class, created with the interactor, the layers and
   the unit converter, and refreshed on each change the interactor announces. Start answers the
   number of gadgets shown; a class that fails to create is skipped. The interactor must outlive
   its run. */
int NqIaBarStart(NqOBJ *bar, NqOBJ *interactor, NqOBJ *layer, NqOBJ *prims, NqOBJ *unitconverter);
void NqIaBarStop(NqOBJ *bar);
int NqIaBarGadgetCount(NqOBJ *bar);
NqOBJ *NqIaBarGadget(NqOBJ *bar, int index);

/* Every class of the host's interaction library in dependency order. 1 when they all exist. */
int NqRegisterIaClasses(NqAPP *app);

NQ_EXTERN_C_END

#endif
