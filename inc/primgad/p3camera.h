/*
 * The camera property gadget "p3camera" (class 390), the page the properties window shows for
 * cameras: projection, current camera, film and lens values, position and aim point, image
 * aspect, lens flare and depth of field. A subclass of the level gadget that hides the level's
 * own two widgets.
 *
 * Selection mode (after NqWGA_Model, the default): every edit is written to each selected camera
 * of the layer, one undo step per drag of a float field, and DOUPDATE shows the selection.
 *
 * Single-camera mode (after NqCAMGA_SingleModel): the gadget edits that one camera directly,
 * without lock or undo bracket. It follows the camera as a dependent; any number of camera
 * changes within one pass of the main loop give one refresh, queued to the idle pass (a DOUPDATE
 * sent by anyone else while none is queued changes nothing). Each edit is announced to
 * NqCAMGA_NotifyObject as method NqCAMGA_NotifyMethod (p1 the announced method id, p2 the
 * widget's event code, p3 the value) and through the gadget's own mappings (NqWGM_DOMAP with
 * p1 the announced id). The gadget stops following the camera when it is given another one, or
 * NULL, and when it is deleted; a camera deleted first is forgotten.
 *
 * The post-effects layer handed as NqPRPGADA_PostEffects is listed by the Lens flare choice; the
 * gadget follows it and forgets it when it is deleted.
 */
#ifndef NQ_PRIMGAD_P3CAMERA_H
#define NQ_PRIMGAD_P3CAMERA_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CAMERAPROPGADGET 390u

/* Gadget tags: SET, and at creation. */
#define NqCAMGA_SingleModel 390500       /* NqOBJ *: the camera edited in single-camera mode, or NULL */
#define NqCAMGA_HideCurrentGadget 390501 /* NqBOOL, creation only: no "Current" check box */
#define NqCAMGA_HideAspect 390502        /* NqBOOL, creation only: no "Image aspect" frame */
#define NqCAMGA_NotifyObject 390503      /* NqOBJ *: told of each edit in single-camera mode */
#define NqCAMGA_NotifyMethod 390504      /* int: the method sent to the notify object */

/* The methods the widgets are mapped to: p1 the event code, p2 the widget, p3 the value (an
   NqVECTGVAL *, NqFLOATGVAL *, NqFLOATCOLOR3 * or an int, as the widget reports). */
#define NqCAMGM_POSITION 390000
#define NqCAMGM_AIMPOINT 390001
#define NqCAMGM_DOFONOFF 390002
#define NqCAMGM_FOCALLENGTH 390003
#define NqCAMGM_FSTOP 390004
#define NqCAMGM_FOCUSINGDISTANCE 390005
#define NqCAMGM_PROJECTION 390006
#define NqCAMGM_ISCURRENT 390007
#define NqCAMGM_ASPECTRATIO 390008
#define NqCAMGM_TYPE 390009 /* int: the aspect preset (NqCAMTYPE_) */
#define NqCAMGM_FLASHCOL 390010
#define NqCAMGM_FLARENAME 390011
#define NqCAMGM_ANGLE 390012
#define NqCAMGM_SCALE 390013
#define NqCAMGM_FILM 390014
#define NqCAMGM_FILMW 390015
#define NqCAMGM_FILMH 390016
#define NqCAMGM_SAFEW 390017
#define NqCAMGM_SAFEH 390018
#define NqCAMGM_NOVERTPERSP 390019

/* The aspect presets, the positions of the Type choice; each but Custom writes its height over
   width ratio. */
#define NqCAMTYPE_IDENTITY 0      /* 1.0 */
#define NqCAMTYPE_PAL 1           /* 0.75 */
#define NqCAMTYPE_PAL2 2          /* 0.5625 */
#define NqCAMTYPE_GOLDEN 3        /* 1.618033988749895 */
#define NqCAMTYPE_ISO_PORTRAIT 4  /* 1.4142135623730951 */
#define NqCAMTYPE_ISO_LANDSCAPE 5 /* 0.7071067811865475 */
#define NqCAMTYPE_CUSTOM 6        /* writes nothing */

/* Nonzero when the class exists after the call; it is installed as the page of the camera. */
int NqRegisterCameraPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
