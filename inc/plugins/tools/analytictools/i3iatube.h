/*
 * The tube interactor gadget 2825 ("i3iatube", an interactor control gadget 1342) of the control
 * bar: the tube mode (Sharp or Rounded) and the radius of the running tube interactor.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_I3IATUBE_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_I3IATUBE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IATUBEGADGET 2825u

#define NqIATUBEGM_SETTYPE 2825000   /* the mode choice's changes: p1 the event, p3 the entry */
#define NqIATUBEGM_SETRADIUS 2825001 /* the radius field's changes: p1 the event, p3 its value record */

/* The instance record. */
typedef struct nqiatubegaddata {
    NqOBJ *type, *gad_radius; /* the interactor, the layers and the parent are the base's */
    NqINT undo_active;        /* the write guard's drag state of the radius field */
} NqIATUBEGADDATA;

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterIaTubeGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
