/*
 * What only the stand-in's window library has: the registration of the
 * classes that only the host itself asks for, and the font its headless
 * widgets measure text with. Host code and tests include it as
 * "nqwin/nqwinstandin.h".
 */
#ifndef NQ_HOST_NQWIN_NQWINSTANDIN_H
#define NQ_HOST_NQWIN_NQWINSTANDIN_H

#include "core/nqcoordsys.h"
#include "oops/nqapp.h"
#include "nqwin/nqmenu.h" /* NqRegisterMenuClass */
#include "nqwin/nqrecdc.h"

NQ_EXTERN_C_BEGIN

int NqRegisterFontClass(NqAPP *app);
/* The recording draw context, with the draw-context class it builds on. */
int NqRegisterRecDrawContextClass(NqAPP *app);
int NqRegisterSplitterClass(NqAPP *app);

/* The help object and the about box made last and still alive (NULL when none is), so that a
   test reads what a window's help and about commands reached. */
NqOBJ *NqHostLastHelp(void);
NqOBJ *NqHostLastAbout(void);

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

/* A click on the check box of a frame made with NqFRA_HasCheckbox: the frame opens or closes
   (NqFRA_Checked flips) and its change mappings get NqOGM_GADGETUP with the new state as the
   value. 0 for anything else. */
int NqHostClickFrameCheckbox(NqOBJ *frame);

/* Holds down (down non-zero) or lets go the key named `name` ("Alt", "Shift" ...), as the window
   class's NqWCM_ISKEYDOWN answers it; NqGetModifiers answers NqWAMD_LSHIFT while "Shift" is held,
   NqWAMD_CONTROL while "Control" is and NqWAMD_LALT while "Alt" is. */
void NqHostSetKeyDown(const char *name, int down);

/* The messages a view 15 was sent of those nqwin/nqview.h names, oldest first: the method and
   its parameters (an event record's address is the sender's and only compared). Forgetting
   them. */
typedef struct nqviewmessage {
    int method;
    void *p1, *p2, *p3;
} NqVIEWMESSAGE;
int NqHostViewMessageCount(NqOBJ *view);
const NqVIEWMESSAGE *NqHostViewMessageAt(NqOBJ *view, int index);
void NqHostViewMessagesClear(NqOBJ *view);

/* The OS gadget base alone (what the toolkit gadget classes build on). */
int NqRegisterOSGadgetBase(NqAPP *app);

int NqRegisterTextGadgetClass(NqAPP *app);
int NqRegisterShellClass(NqAPP *app);

/* A file dropped on a view (nqwin/nqview.h): offered first to the handlers of whole files
   (the drop then counts 1 object when one takes it); else, as a scene file, it is loaded, its top-level objects are
   inserted into `prims`, and each handler registered for the kind of one of them is called with
   the input plane `ipcs` (its origin the drop point; NULL: a plane of zeros), `prims` and the
   object. The number of objects inserted, -1 (reported) when the file cannot be loaded. */
int NqHostViewDropFile(NqOBJ *prims, const char *path, const NqCOORDSYS *ipcs);

/* Every class of the host's window library in dependency order: font, draw contexts, windows,
   OS gadgets (button, text, frame), menu, splitter. 1 when they all exist. */
int NqRegisterWinClasses(NqAPP *app);

/* What the user does in a render-server gadget: its report of `event` (NqRSGE_*) with `value`,
   through its mappings. Answers the report's answer; NULL for anything else. */
void *NqHostRServerGadgetEvent(NqOBJ *gadget, NqINT event, void *value);
/* The widget NqWM_OBJECTUNDERMOUSE answers from now on (NULL: none), as if the mouse stood on it. */
void NqHostSetObjectUnderMouse(NqOBJ *widget);

/* The toolkit widget a view gives its canvas (NqRA_SysObject): a Core widget of width x height
   in an application shell of its own, realized on the display of $DISPLAY (one toolkit
   connection for the process, opened on first use). NULL when no display can be opened. Its
   "background" resource is the toolkit's. NqHostDestroyCanvasWidget destroys it with its shell. */
void *NqHostCanvasWidget(int width, int height);
void NqHostDestroyCanvasWidget(void *widget);
/* The widget (and its shell) at a new size, as a view that grows gives its canvas. */
void NqHostResizeCanvasWidget(void *widget, int width, int height);
/* The toolkit's display of those widgets, or NULL before the first. */
void *NqHostCanvasDisplay(void);
/* The view's watch over its canvas: the canvas's own X window (GET NqRA_SysObject) gets the
   application's event handler, which asks the canvas to refresh (NqWGM_REFRESH) when the window
   is exposed; the canvas removes it when it goes. 1 when added, 0 without a window. */
int NqHostWatchCanvas(NqOBJ *canvas);
/* The toolkit's events of now: each one of a window with an event handler goes to the handler
   (NqAppDispatchEvent), the others to the widgets. Answers how many the handlers took. */
int NqHostProcessCanvasEvents(void);

/* One frame of the view `vmodel` through its draw context `dc` (of a canvas of width x height
   pixels): the size, the camera (NqVMODA_CoordSys), the perspective and the focal length of its
   angle of view as the draw context's tags, then NqDCM_BEGINFRAME, NqDCM_CLEAR and
   NqDCM_SWAPBUFFERS. 1 when the last two answered. */
int NqHostViewFrame(NqOBJ *dc, NqOBJ *vmodel, int width, int height);

NQ_EXTERN_C_END

#endif
