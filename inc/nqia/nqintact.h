/*
 * The host's interactor base (126, "nqintact", a model) and its messages. The host's
 * interactor machinery sends an interactor the user's input: NqIAM_MOVE for every pointer move
 * and NqIAM_ENTER for every click (p3 the point, an NqVECTOR * in absolute space), NqIAM_ACCEPT
 * when the input is complete (p3 a point or NULL), NqIAM_UNDO (back one click), NqIAM_CANCEL and
 * NqIAM_REINIT (ready for the next object).
 *
 * An interactor builds into its target layer (NqIAA_Layer, an object layer) and shows its
 * preview in its interactive layer (NqIAA_InteractiveLayer): a primitive layer of its own,
 * made at creation and deleted with it, unless the creator gives one. Accepting is one undo
 * step of the target layer; an interaction cancelled leaves the target layer as it was.
 *
 * NqIAM_STATUSMSG (p3 a text, copied) shows a status text; NqIAM_UPDATESTATUS asks the
 * interactor to send its current one. NqIAA_UserInput is set by a gadget that takes typed input
 * (1 while the user types); NqIAM_ACCEPTUSERINPUT ends it. NqMM_CHANGED notifies the
 * interactor's dependents (its gadgets) of the tags given.
 */
#ifndef NQ_NQIA_NQINTACT_H
#define NQ_NQIA_NQINTACT_H

#include "core/nqcoordsys.h"
#include "nqwin/nqcamera.h"
#include "oops/nqmodel.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_INTACT 126u

/* Methods; each answers nonzero when it was handled */
#define NqIAM_MOVE 126000
#define NqIAM_ENTER 126003
/* p3 the raw click: snapped to the scene's nearest point, then entered: the interactor sends
   itself NqIAM_ENTER (p1, p2 as given, p3 the snapped point). This host's object snapping is
   simple: the points it snaps to are the origins and point arrays (NqPRIMA_Points) of the
   objects of the target layer and their descendants, in absolute space; the nearest within
   0.25 units (measured in space, not on the screen) wins, else the click stays as it is. */
#define NqIAM_SNAPENTER 126004
#define NqIAM_ACCEPT 126005
#define NqIAM_CANCEL 126006
#define NqIAM_UNDO 126008      /* answers nonzero when a click was taken back */
#define NqIAM_STATUSMSG 126017 /* p3 the text */
#define NqIAM_ACCEPTUSERINPUT 126019
#define NqIAM_REINIT 126023
#define NqIAM_UPDATESTATUS 126027
/* The view's timer ticked while the interactor runs (p1, p2, p3 NULL): an interactor that
   follows a held mouse (a drag that goes on while the pointer rests) moves on; the base answers
   1. */
#define NqIAM_TIMER 126014
/* p1 an object, p2 an NqVECTOR * position (absolute space), p3 an NqVECTOR * written: nonzero
   when the view ray through the position (along the view camera's direction, from its eye in a
   perspective view; straight down (-y) without a camera) meets the object or one of its
   descendants; p3 the hit nearest the viewer. The ray is a whole line in an orthographic view:
   it meets surfaces in front of and behind the position. */
#define NqIAM_HITOBJECT 126022
/* p1 the grid (NULL: none), p2 the view camera (NULL: the interactor's NqIAA_VCam), p3 an
   NqVCAMMSG (nqcamera.h): maps the view ray onto what viewmodelprojection names and writes p3d; then, when
   the interactor answers NqIAA_DoSnapGrid nonzero, a grid is given and NqIAA_CtrlFlag is clear,
   snaps p3d to the grid in the construction plane. Non-NULL on success (NULL, p3d untouched:
   the ray runs along the plane or the axis, or the projection is unknown). */
#define NqIAM_MAP2DTO3D 126032

/* Attributes (SET and GET) */
/* NqOBJ *: the target object layer, held while it is the interactor's (oops/nqhold.h): GET
   answers NULL once it was deleted */
#define NqIAA_Layer 126503
#define NqIAA_InteractiveLayer 126504 /* NqOBJ *: the layer that shows the preview */
/* NqCOORDSYS *: the construction plane, copied both ways; the ground plane (x right, -z up,
   y normal) by default */
#define NqIAA_CoordSys 126507
/* NqINT, GET: the number of objects selected in NqIAA_Layer (0 without a layer). */
#define NqIAA_SelectCount 126521
#define NqIAA_VCam 126524 /* NqOBJ *: the view camera the points come through */
/* NqVECTOR * (GET, copied): the last point entered, the cursor's point before any; the n-point
   and two-point interactors answer it from their point buffers */
#define NqIAA_BasePoint 126533
/* NqINT (GET): 1 unless a subclass answers 0 (this host snaps no directions of its own) */
#define NqIAA_DoSnapDirection 126534
/* NqINT (GET): 1 unless a subclass answers 0; one that snaps to the grid in a frame of its own
   answers 0, or MAP2DTO3D of the base snaps the point in the construction plane first */
#define NqIAA_DoSnapGrid 126535
#define NqIAA_CtrlFlag 126536            /* NqINT: the Ctrl key is held (no grid snapping) */
#define NqIAA_UserInput 126538           /* NqINT */
#define NqIAA_UserInputHandled 126540    /* NqINT: a gadget takes the typed input */
#define NqIAA_MaterialLayer 126546       /* NqOBJ *: the scene's material layer (not referenced) */
#define NqIAA_DoLockDir 126554           /* NqINT: the direction lock is on */
#define NqIAA_ViewModelProjection 126555 /* NqINT: NqVC_ of the direction lock */
#define NqIAA_UniformFlag 126557         /* NqINT: the Shift key is held (uniform / 45 degrees) */
#define NqIAA_ViewModelConstraint 126568 /* NqVECTOR *: the direction lock's axis or plane normal, copied */
#define NqIAA_TextOnView 126586          /* NqINT: previews label the cursor; 1 by default */

/* NqINT: the id of the tool class that started the interactor (0: none) */
#define NqIAA_Identifier 126560
/* NqOBJ *: the view's grid (a grid 44, not referenced; NULL: none), given by the view */
#define NqIAA_Grid 126601
/* p3 the signed number of wheel notches (an integer); the base answers 0 (not handled) */
#define NqIAM_WHEEL 126044
/* The interactor redraws its preview; the base answers 1 */
#define NqIAM_REFRESH 126007
/* p3 an NqVECTOR * to fill with the grid spacing on each axis: nonzero when the interactor has
   a grid (NqIAA_Grid), whose cell size it gives; 0 (p3 untouched) without one */
#define NqIAM_GETGRIDSPACING 126048

/* A pressed and a released button (p3 the point): the base keeps the point as a MOVE does; 1. */
#define NqIAM_DOWN 126001
#define NqIAM_UP 126002
/* The interactor's view draws (REDRAW) or takes away (CLEAR) a polyline: p3 tags
   NqIAA_RedrawPoints (NqVECTOR *, absolute space), NqIAA_RedrawCount (at most
   NqIA_MAXREDRAWPOINTS) and NqIAA_ComplementOnly (drawn in complement mode). 1, 0 without
   points. */
#define NqIAM_REDRAW 126011
#define NqIAM_CLEAR 126045
#define NqIAA_RedrawPoints 126513
#define NqIAA_RedrawCount 126514
#define NqIAA_ComplementOnly 126580
#define NqIA_MAXREDRAWPOINTS 256
/* The view brings its 3D painter's camera up to date with its own; 1. */
#define NqIAM_UPDATE3DPAINTCAMERA 126042
/* NqINT: the space the interactor works in (NqSPACE_, nqlevel.h; 0 absolute) */
#define NqIAA_Space 126569
/* NqOBJ *: the view's 3D painter (a 229, not referenced; NULL: none), given by the view */
#define NqIAA_Painter3D 126547
/* NqINT: the modifier flags of a selection: add (Shift), subtract and intersect */
#define NqIAA_MultiFlag 126525
#define NqIAA_SubstractFlag 126566
#define NqIAA_AndFlag 126567

/* The keyboard, while the interactor runs: a key pressed and let go (p3 the key code: the
   character for a letter, digit or space, 15 for Shift); a character typed (p3 the character).
   The base answers 0 (not consumed). */
#define NqIAM_KEYDOWN 126009
#define NqIAM_KEYUP 126010
#define NqIAM_CHAR 126012
/* Another interactor takes the view (SUSPEND) and gives it back (RESUME); the base answers 1. */
#define NqIAM_SUSPEND 126020
#define NqIAM_RESUME 126021
/* A six-axis input device turned: p1 the device's class, p2 the pen, p3 an NqVECTOR * of the
   angles (radians); the base answers 0. */
#define NqIAM_ROTATE 126024
/* The view's camera was moved from outside the interactor; the base answers 1. */
#define NqIAM_ROTATEVIEW 126025
/* The pointer moved: p3 an NqVECTOR * (u, v, w) of view coordinates, in units of the view's
   width from its centre: u to the right, v up (u = (x - width/2) / width, v = (height/2 - y) /
   width for pixel (x, y)), w 0. Sent with each MOVE, DOWN and UP; the base keeps it (1). */
#define NqIAM_MOVEUVW 126028

/* NqINT: the Shift key is held (the walk's half speed) */
#define NqIAA_ShiftFlag 126527
/* NqINT: the pointer's shape over the view (NqIACURS_) */
#define NqIAA_CursorCode 126529
#define NqIACURS_NORMAL 0
#define NqIACURS_NONE 6
/* NqOBJ *: the view model 90 of the interactor's view (not referenced; NULL: none), given by the view */
#define NqIAA_ViewModel 126539

int NqRegisterIntactClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
