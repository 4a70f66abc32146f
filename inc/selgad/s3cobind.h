/*
 * The constructor-binding tool bar (2378, "s3cobind", a base tool bar 609) of libnqselgad: Bind
 * and Unbind buttons that bind the selected target objects to the selected constructor (1810 or
 * a subclass), or unbind them. A plug-in that adds constructors registers the class and names it
 * as a second tool bar of its constructor classes: the bar shows while the selection holds one
 * of those constructors together with at least one other entry.
 */
#ifndef NQ_SELGAD_S3COBIND_H
#define NQ_SELGAD_S3COBIND_H

#include "selgad/s3primgd.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_COBINDTOOLGADGET 2378u

/* Methods the buttons send (p1 event code); they act on the release (NqOGM_GADGETUP) only */
#define NqCOBINDTGM_BIND 2378000
#define NqCOBINDTGM_UNBIND 2378001

/* Query class methods: p3 list of NqSELECTED nodes; 1 when it holds a constructor and at least
   one other entry (a NULL entry counts as another) */
#define NqCOBINDTGCM_QUERYBIND 2378002
#define NqCOBINDTGCM_QUERYUNBIND 2378003

/* Query identifiers of the installed tools */
#define NqCOBINDTGCA_QueryBindId 2378500
#define NqCOBINDTGCA_QueryUnBindId 2378501

/* Instance data */
typedef struct nqcobindtooldata {
    NqOBJ *window;
    NqOBJ *packer;
    NqOBJ *prims;
    NqOBJ *gad_bind;
    NqOBJ *gad_unbind;
} NqCOBINDTOOLDATA;

/* Registers the base tool bar first; adds the primitive layer's extension methods
   "NqConstructorBindSelected" and "NqConstructorUnBindSelected" and installs them as tools of
   every primitive (140). */
int NqRegisterCoBindToolGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
