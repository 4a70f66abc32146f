/*
 * The lathe interactor gadget 2822 ("i3ialathe", an interactor control gadget 1342) of the control
 * bar: the surface continuity (Sharp or Smooth) of the host's lathe interactor 1678.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_I3IALATHE_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_I3IALATHE_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IALATHEGADGET 2822u

#define NqIALATHEGADM_SETTYPE 2822000 /* the choice's changes: p1 the event, p3 the entry */

/* The instance record: the choice (the interactor, the layers and the parent are the base's). */
typedef struct nqialathegaddata {
    NqOBJ *type;
} NqIALATHEGADDATA;

/* 1 when the class is registered (also when it was before), 0 on failure. */
int NqRegisterIaLatheGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
