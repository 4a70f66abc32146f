/*
 * What only the stand-in's interaction library has: the registration of its classes and the
 * headless drivers tests use in place of a user at the selection tool-bar window. Host code
 * and tests include it as "nqia/nqiastandin.h".
 */
#ifndef NQ_HOST_NQIA_NQIASTANDIN_H
#define NQ_HOST_NQIA_NQIASTANDIN_H

#include "core/nqvector.h"
#include "nqia/nqintact.h"
#include "oops/nqapp.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

/* The attribute table of a class that adds no attribute of its own (its messages go first to
   NqAttrHandle with it). */
extern const NqATTRCLASS NqHostNoAttrClass;

/* The selection gadget 1380, headless. It is created with NqWGA_Parent (the window its tool
   bars go in), NqPTGA_PrimLayer and NqPTGA_Layer. */
int NqRegisterSelectGadgetClass(NqAPP *app);
/* The bindings NqIASELGADM_REGISTERPRIMTOOL made, in order: the tool-bar class, *objclid the
   object class (0 for an index out of range). */
int NqSelGadRegisteredCount(void);
NqCLID NqSelGadRegisteredBar(int index, NqCLID *objclid);
/* Deletes the tool bars shown and creates (and updates) each bar class, once, whose class
   answers NqPTGCM_ISACTIVE (p1 the object class of one of its bindings, p3 the select list)
   nonzero; nothing for an empty selection. The number created. */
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

/* The tool groups the tool class's class messages installed, in installation order: the group
   id at `index` (0 outside), a group's name (NULL for a group not installed; valid until the
   group is renamed) and its tool classes. */
int NqToolGroupCount(void);
NqCLID NqToolGroupAt(int index);
const char *NqToolGroupName(NqCLID group);
int NqToolGroupToolCount(NqCLID group);
NqCLID NqToolGroupTool(NqCLID group, int index);
/* While `refuse` is non-zero, NqTOOLCM_INSTALLTOOLGROUP answers 0 and installs nothing (a host
   whose tool registry is full); tool installs go on. */
void NqHostRefuseToolGroups(int refuse);
/* The tool box: creates a tool of each class of `group` (in order, in `window`, with
   NqTOOLA_Layer `layer`) into tools[0 .. max-1]; a class whose creation fails is left out. The
   number created; the caller deletes them. */
int NqToolBoxCreate(NqCLID group, NqOBJ *window, NqOBJ *layer, NqOBJ **tools, int max);

/* An interactor's state: running, accepted (NqIAM_ACCEPT reached the base) or cancelled;
   NqIAM_REINIT makes it running again. */
#define NqIASTATE_RUNNING 0
#define NqIASTATE_ACCEPTED 1
#define NqIASTATE_CANCELLED 2
int NqIaState(NqOBJ *ia);
/* The status texts the interactor showed (NqIAM_STATUSMSG), oldest first; index -1 is the
   last. NULL outside; valid while the interactor lives. */
int NqIaStatusCount(NqOBJ *ia);
const char *NqIaStatusText(NqOBJ *ia, int index);
/* Sends the interactor NqIAM_ACCEPT (p3 pos, may be NULL) inside an atomic-undo bracket of its
   target layer, as the host accepts an input: one undo step. The interactor's answer. */
void *NqIaAcceptStep(NqOBJ *ia, const NqVECTOR *pos);

/* What an interactor's NqIAM_REDRAW and NqIAM_CLEAR drew, in order (the view draws nothing). */
typedef struct nqiadrawing {
    int clear;      /* NqIAM_CLEAR */
    int complement; /* NqIAA_ComplementOnly */
    int count;
    NqVECTOR points[NqIA_MAXREDRAWPOINTS];
} NqIADRAWING;
int NqIaDrawingCount(NqOBJ *ia);
const NqIADRAWING *NqIaDrawingAt(NqOBJ *ia, int index);
/* How many NqIAM_UPDATE3DPAINTCAMERA the interactor's base was sent. */
int NqIaPaintCameraUpdates(NqOBJ *ia);

/* The dispatcher of an interactor that acts on one click: a two-point interactor (nqia/nqia2p.h)
   made in one-point mode, whose accept of a running input calls `act` at the point given, else at
   the clicked one (an accept without any point does nothing); `reg` is freed with the class. */
typedef void (*NqHOSTCLICKACTION)(NqOBJ *ia, const NqVECTOR *at);
void *NqHostOneClickDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqCLASSREG *reg,
                             NqHOSTCLICKACTION act);

/* The headless interactor driver: a user at a view of the scene of `layer` (a layer 63) and
   `prims` (its primitive layer, the interactors' target layer), seen through `vcam` (NULL: a
   camera of the driver's own, top orthographic). NULL without a layer. */
typedef struct nqiadriver NqIADRIVER;
NqIADRIVER *NqIaDriverCreate(NqOBJ *layer, NqOBJ *prims, NqOBJ *vcam);
void NqIaDriverDelete(NqIADRIVER *d);
/* Starts an interactor of class `clid` in the layer with NqLAYM_NEWINTERACTOR (replace 1),
   sent directly or, with `through_macros`, as an action of the application's macro recorder on
   "NqCurrentLayer"; then attaches it. The interactor, or NULL. */
NqOBJ *NqIaDriverStart(NqIADRIVER *d, NqCLID clid, int through_macros);
/* Takes the interactor the layer runs (a tool may have started it): gives it the camera, the
   camera's plane as construction plane and, when it has none, `prims` as its target layer and
   the layer's material layer (NqLAYA_Materials) as its NqIAA_MaterialLayer. */
NqOBJ *NqIaDriverAttach(NqIADRIVER *d);
NqOBJ *NqIaDriverInteractor(NqIADRIVER *d);
/* The driver's camera (its own when none was given). */
NqOBJ *NqIaDriverCamera(NqIADRIVER *d);
/* The view's snapping grid (a grid 44, not owned; NULL: none), passed with every mapping. */
void NqIaDriverSetGrid(NqIADRIVER *d, NqOBJ *grid);
/* The point the interactor gets for view pixel (x, y): the view ray through the pixel mapped by
   the interactor's NqIAM_MAP2DTO3D (projection NqVC_TOIPLANE, the driver's grid and camera);
   without an interactor the point of the view's plane. 0 when the camera shows nothing or the
   interactor's mapping misses. */
int NqIaDriverMapPoint(NqIADRIVER *d, int x, int y, NqVECTOR *out);
/* The pointer moves to (x, y): NqIAM_MOVE; a click there: MOVE then NqIAM_ENTER (p3 the mapped
   point); a snapping click: MOVE then NqIAM_SNAPENTER. The interactor's answer (NULL without
   one, or when the mapping misses). */
void *NqIaDriverMove(NqIADRIVER *d, int x, int y);
void *NqIaDriverClick(NqIADRIVER *d, int x, int y);
void *NqIaDriverSnapClick(NqIADRIVER *d, int x, int y);
/* The button pressed at (x, y): MOVE then NqIAM_DOWN; released there: NqIAM_UP (p3 the mapped
   point). A drag is a press, moves and a release. Each move, press and release first sends
   NqIAM_MOVEUVW with the pixel's view coordinates (nqia/nqintact.h). */
void *NqIaDriverPress(NqIADRIVER *d, int x, int y);
void *NqIaDriverRelease(NqIADRIVER *d, int x, int y);
/* A key pressed (down nonzero) or let go: NqIAM_KEYDOWN or NqIAM_KEYUP with the key code; wheel
   notches: NqIAM_WHEEL with the signed count. The interactor's answer (NULL without one). */
void *NqIaDriverKey(NqIADRIVER *d, int code, int down);
void *NqIaDriverWheel(NqIADRIVER *d, int tics);
/* One tick of the view's timer: NqIAM_TIMER (no parameters). The interactor's answer (NULL
   without one). */
void *NqIaDriverTimer(NqIADRIVER *d);
/* The view's view model (a 90, not owned; NULL: none), given to the interactor with the camera. */
void NqIaDriverSetViewModel(NqIADRIVER *d, NqOBJ *vmod);
/* The view's 3D painter (a 229, not owned; NULL: none), given to the interactor with the camera. */
void NqIaDriverSetPainter(NqIADRIVER *d, NqOBJ *painter);
/* NqIAM_ACCEPT as one undo step (NqIaAcceptStep); any other message without parameters
   (NqIAM_CANCEL, NqIAM_UNDO, NqIAM_REINIT). */
void *NqIaDriverAccept(NqIADRIVER *d, const NqVECTOR *pos);
void *NqIaDriverSend(NqIADRIVER *d, int method);
/* The status text the interactor showed last (NULL before any). */
const char *NqIaDriverStatus(NqIADRIVER *d);

/* The object types registered with the selection class 19, in order: the name (NULL outside;
   valid until the type is renamed) and *clid its class. */
int NqSelectObjTypeCount(void);
const char *NqSelectObjType(int index, NqCLID *clid);

int NqRegisterIaWeldClass(NqAPP *app);

/* The interactors that make NURBS meshes of the selected curves and meshes (extrude 672, rotate
   670, sweep 664, cross section 671, fillet 673) and the one that changes the selected points'
   weights (112); nqia/nqiaconstruct.cpp says what each takes and makes. */
#ifndef NqCLID_IAWEIGHTS
#define NqCLID_IAWEIGHTS 112u
#endif
#ifndef NqCLID_IASWEEP
#define NqCLID_IASWEEP 664u
#endif
#ifndef NqCLID_IAROTATECONSTRUCTOR
#define NqCLID_IAROTATECONSTRUCTOR 670u
#endif
#ifndef NqCLID_IAXSECTCONSTRUCTOR
#define NqCLID_IAXSECTCONSTRUCTOR 671u
#endif
#ifndef NqCLID_IAEXTRUDECONSTRUCTOR
#define NqCLID_IAEXTRUDECONSTRUCTOR 672u
#endif
#ifndef NqCLID_IAFILLET
#define NqCLID_IAFILLET 673u
#endif
int NqRegisterIaConstructClasses(NqAPP *app);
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

/* The tool bar 887 (a window), registered with the interaction library's classes; 1, also
   without the window class (then there is no tool bar). */
int NqRegisterToolBarClass(NqAPP *app);

/* Every class of the host's interaction library in dependency order. 1 when they all exist. */
int NqRegisterIaClasses(NqAPP *app);

/* What a plug-in registered with the handle registry `registry` (1447, 1453, 550) for objects
   of class `clid`: 1 and the first two values of the registration (1447: the centre and radius
   tags; 1453: the hit-test method; 550: the handle type and the interactor class), else 0. */
int NqHostHandleRegistered(NqCLID registry, NqCLID clid, NqINT *first, NqINT *second);

/* Installs the host's tool groups with their names (the creation, construction, simulation and
   particle tools); 1, or 0 without the tool class. */
int NqInstallHostToolGroups(NqAPP *app);

/* The number of times the lathe interactor `ia` (1678) was sent the lathe method `method`
   (NqIALATHEM_ENTERBYRADIUS, MOVEBYD or MOVEBYANGLE); 0 for anything else. */
int NqIaLatheCalls(NqOBJ *ia, int method);

NQ_EXTERN_C_END

#endif
