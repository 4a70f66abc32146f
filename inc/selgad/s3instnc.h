/*
 * The instance tool bar (1718, "s3instnc", a base tool bar 609) of libnqselgad, shown while
 * instances (132) and one other object are selected: an Attach button that makes the selected
 * instances show the one selected object that is not an instance. The button records its
 * operation with the application's macro recorder (lock, the primitive layer's extension method
 * "NqInstanceAttach", release); the same method is installed as the Attach Instance tool of
 * every primitive.
 *
 * Registering the class also installs a paste handler in the object layer class: while objects
 * are pasted into a layer, the keys of pasted sources and instances that the layer already uses
 * are renewed, and pasted instances are pointed at the pasted copy of their source by key.
 */
#ifndef NQ_SELGAD_S3INSTNC_H
#define NQ_SELGAD_S3INSTNC_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_INSTANCETOOLGADGET 1718u

/* The Attach button's method: p1 event code; it acts on the release (NqOGM_GADGETUP) only */
#define NqINSTANCETOOLGADM_ATTACH 1718000
/* Query class method: p3 list of NqSELECTED nodes; 1 when it holds at least one instance and
   exactly one other node (a NULL object counts as other), else 0 */
#define NqINSTANCETOOLGADCM_QUERYATTACH 1718001
/* Query identifier of the Attach Instance tool */
#define NqINSTANCETOOLGADCA_QueryAttachId 1718501

/* Instance data */
typedef struct nqinstancetooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *prims;
    NqOBJ *gad_attach;
} NqINSTANCETOOLDATA;

/* Registers the base tool bar first; adds the primitive layer's extension method
   "NqInstanceAttach", installs it as a tool of primitives and installs the paste handler. */
int NqRegisterInstanceToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
