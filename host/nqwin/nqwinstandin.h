/*
 * What only the stand-in's window library has: the registration of the
 * classes that only the host itself asks for, and the font its headless
 * widgets measure text with. Host code and tests include it as
 * "nqwin/nqwinstandin.h".
 */
#ifndef NQ_HOST_NQWIN_NQWINSTANDIN_H
#define NQ_HOST_NQWIN_NQWINSTANDIN_H

#include "oops/nqapp.h"
#include "nqwin/nqrecdc.h"

NQ_EXTERN_C_BEGIN

int NqRegisterFontClass(NqAPP *app);
int NqRegisterMenuClass(NqAPP *app);
/* The recording draw context, with the draw-context class it builds on. */
int NqRegisterRecDrawContextClass(NqAPP *app);
int NqRegisterSplitterClass(NqAPP *app);

/* The font shared by windows without one of their own (made when the font class is registered). */
NqOBJ *NqDefaultFont(void);

/* The number of calls recorded, the call `index` (NULL outside), and forgetting them all.
   A call stays valid until the next call of NqRecDCClear or the deletion of the context. */
int NqRecDCCount(NqOBJ *dc);
const NqDRAWCALL *NqRecDCCall(NqOBJ *dc, int index);
void NqRecDCClear(NqOBJ *dc);

/* What the toolkit sends for one click of the left mouse button: NqOGM_GADGETDOWN, then
   NqOGM_GADGETUP, each with a gadget event whose data is `data`. Answers the GADGETUP's answer. */
void *NqHostClickGadget(NqOBJ *gadget, NqINT data);

/* The OS gadget base alone (what the toolkit gadget classes build on). */
int NqRegisterOSGadgetBase(NqAPP *app);

int NqRegisterTextGadgetClass(NqAPP *app);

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

/* Every class of the host's window library in dependency order: font, draw contexts, windows,
   OS gadgets (button, text, frame), menu, splitter, selection gadget. 1 when they all exist. */
int NqRegisterWinClasses(NqAPP *app);

NQ_EXTERN_C_END

#endif
