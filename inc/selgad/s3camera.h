/*
 * The camera tool bar (1349, "s3camera", a base tool bar 609) of libnqselgad, shown while
 * cameras (332) are selected. Behind the base's invisibility toggles it shows an edit-mode
 * gadget, a Backdrop button that starts the interactive placing of a camera backdrop on the
 * current layer, a Current toggle that makes the selected cameras the scene's current ones,
 * and fields for the flash colour, focal length (always in millimetres), focusing distance and
 * image aspect (height over width) of the selected cameras. A field writes its attribute to
 * every selected camera, one drag being one undo step; a refresh shows the selection's common
 * values.
 *
 * Registering the class adds the extension methods "NqCameraCreateBackdrop" of the layer 63
 * (starts the backdrop interactor 684) and "NqCamSetCurrent" of the primitive layer 73 (p3 the
 * state: on, every other camera of the scene is no longer current, in the same undo step), and
 * installs both as tools of cameras. The Current tool asks NqCAMTGM_QUERYENABLED of the class.
 *
 * Widget methods: p1 the widget's event code, p2 the widget, p3 the new value (the float
 * gadget's value record, an NqFLOATCOLOR3 * for the colour, an int for the toggle and the
 * edit mode). The buttons act on their release (NqOGM_GADGETUP) only.
 */
#ifndef NQ_SELGAD_S3CAMERA_H
#define NQ_SELGAD_S3CAMERA_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CAMERATOOLGADGET 1349u

#define NqCAMTGM_BACKDROP 1349000
#define NqCAMTGM_CURRENT 1349001
/* Class method: p1 count (not read), p2 query id, p3 list of NqSELECTED nodes; 1 when the list
   is not NULL and the id is NqCAMTGA_QuerySetCurrentId, else 0 */
#define NqCAMTGM_QUERYENABLED 1349002
#define NqCAMTGM_FLASHLIGHT 1349003
#define NqCAMTGM_FOCALLENGTH 1349004
#define NqCAMTGM_FOCUSINGDISTANCE 1349005
#define NqCAMTGM_ASPECTRATIO 1349006
#define NqCAMTGM_EDITMODE 1349007 /* answers NqOWuSetEditResolution's answer */

/* Query identifier of the Current tool */
#define NqCAMTGA_QuerySetCurrentId 1349500

/* Instance data. The widgets belong to the window; the bar keeps plain pointers. */
typedef struct nqcameratooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's, referenced while the bar lives */
    NqOBJ *gad_emode;
    NqOBJ *gad_backdrop, *gad_current;
    NqOBJ *gad_flashlight;
    NqOBJ *gad_focallength, *gad_aspectratio, *gad_focusingdistance;
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT undo_active; /* the undo bracket of the drag under way */
} NqCAMERATOOLDATA;

/* Registers the base tool bar and the backdrop interactor first; adds the two extension
   methods and tools once. */
int NqRegisterCameraToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
