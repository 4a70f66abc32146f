/*
 * The camera backdrop tool bar (2679, "s3backdrop", a base tool bar 609) of libnqselgad, shown
 * while camera backdrops (271) are selected: behind the base's invisibility toggles, a distance
 * field and an illumination colour. Each writes its attribute to every selected backdrop, one
 * drag being one undo step; a refresh shows the selection's common values.
 *
 * Widget methods: p1 the widget's event code, p2 the widget, p3 the new value (the float
 * gadget's value record, an NqFLOATCOLOR3 * for the colour).
 */
#ifndef NQ_SELGAD_S3BACKDROP_H
#define NQ_SELGAD_S3BACKDROP_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BACKDROPTOOLGADGET 2679u

#define NqBDTGM_DISTANCE 2679000
#define NqBDTGM_ILLUMINATION 2679001

/* Instance data. The widgets belong to the window; the bar keeps plain pointers. */
typedef struct nqbackdroptooldata {
    NqOBJ *window;
    NqOBJ *packer; /* the base's, referenced while the bar lives */
    NqOBJ *gad_dist;
    NqOBJ *gad_illum;
    NqOBJ *prims;
    NqOBJ *layer;
    NqINT undo_active; /* the undo bracket of the drag under way */
} NqBACKDROPTOOLDATA;

/* Registers the base tool bar first. */
int NqRegisterBackdropToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
