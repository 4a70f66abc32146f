/*
 * The photon-map tool bar (2938, "s3phmap", base tool bar 609) of libnqselgad: shown while
 * photon maps (2930) are selected. Behind the base's buttons it shows the selection's photon
 * count, the Brightness, Sampling and Wire fields and a Filter button. A field's change writes
 * its attribute to every selected map, one drag being one undo step on the prim layer; the
 * release of Sampling re-estimates the lookup radius. Filter runs the pre-filtering, with Alt
 * held the local radius estimation, with Shift held the colour from area.
 *
 * Widget methods: p1 the widget's event code, p2 the widget, p3 the new value (the float
 * gadget's value record, the int gadget's value record).
 */
#ifndef NQ_SELGAD_S3PHMAP_H
#define NQ_SELGAD_S3PHMAP_H

#include "nqobj/nqphotonmap.h"
#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PHOTONMAPTOOLGADGET 2938u

#define NqPHMAPTGM_SAMPLING 2938000
#define NqPHMAPTGM_MAXRAD 2938001
#define NqPHMAPTGM_SETINTENSITY 2938002
#define NqPHMAPTGM_STEP 2938003
#define NqPHMAPTGM_LEN 2938004
#define NqPHMAPTGM_ADD 2938005
#define NqPHMAPTGM_FILTER 2938006
#define NqPHMAPTGM_FGATHER 2938007
#define NqPHMAPTGM_COMPRADIUS 2938008
/* class methods, sent to the class object by the background work */
#define NqPHMAPTGCM_PREFILTER 2938009
#define NqPHMAPTGCM_ASSIGNFILTERED 2938010
#define NqPHMAPTGCM_FINDNEAR 2938011
#define NqPHMAPTGCM_ESTIMATERADIUS 2938012
#define NqPHMAPTGCM_ASSIGNRADIUS 2938013
#define NqPHMAPTGCM_ESTIMATELOCALRADIUS 2938014

/* Instance data; the widgets belong to the window, the bar keeps plain pointers. The radius,
   add and set-radius fields are never made by this bar and stay NULL. */
typedef struct nqphmaptooldata {
    NqOBJ *prims;
    NqOBJ *layer;
    NqOBJ *packer; /* the base's, referenced while the bar lives */
    NqOBJ *gad_count;
    NqOBJ *lightintensity;
    NqOBJ *size;
    NqOBJ *quality;
    NqOBJ *gad_step;
    NqOBJ *gad_add;
    NqOBJ *gad_filter;
    NqOBJ *gad_setrad;
    NqOBJ *window;
    NqUBYTE undo_active; /* 1 while the drag bracket of a value field is open */
} NqPHMAPTOOLDATA;

/* Registers the bar (with the base tool bar and the photon-tracing interactor); 1 when the class
   exists after the call or the function ran before. */
int NqRegisterPhotonMapToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
