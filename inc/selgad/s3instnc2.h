/*
 * The instance tool-bar gadget (2929, "s3instnc2", a base tool bar 609) of libnqselgad, shown
 * while instances (132) are selected: the base's invisibility toggles, then a column of two
 * check boxes, Ignore matrix (NqINSTANCEA_NoTargetMatrix: the instance does not take its source
 * object's matrix stack into account) and Render as instance (NqINSTANCEA_RenderInstance:
 * photorealistic rendering uses instancing). Each check box writes its state to every selected
 * object and shows the selection's common value after every UPDATE.
 */
#ifndef NQ_SELGAD_S3INSTNC2_H
#define NQ_SELGAD_S3INSTNC2_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_INSTANCETOOLBARGADGET 2929u

/* Methods the check boxes send (p1 event code, p2 widget, p3 the new state); they write on the
   release (NqOGM_GADGETUP) only */
#define NqINSTANCETGM_NOMATRIX 2929000
#define NqINSTANCETGM_RENDERTIME 2929001

/* Instance data */
typedef struct nqinstancetoolbardata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *prims;
    NqOBJ *nomatrix;
    NqOBJ *renderinst;
    NqOBJ *column;     /* the packer holding the check boxes */
    NqINT undo_active; /* a click's undo bracket is open */
} NqINSTANCETOOLBARDATA;

/* Registers the base tool bar first. */
int NqRegisterInstanceToolbarGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
