/*
 * The group gadget "p3group" (class 2926), the property gadget of groups; it shows the point
 * count of the selected groups and edits nothing.
 */
#ifndef NQ_PRIMGAD_P3GROUP_H
#define NQ_PRIMGAD_P3GROUP_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GROUPGADGET 2926u

/* Nonzero when the class exists after the call. */
int NqRegisterGroupGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
