/*
 * The site property gadget 3014 ("nqbibasepg", a level page 653): the properties-window page of
 * every radar site (3013) with its identifier and its altitude (-90 .. 90). A field's value is
 * written at its release or when it loses focus, on every selected site, one undo step. The page
 * is also the superclass of the radar plug-in's later pages.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBIBASEPG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBIBASEPG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BIBASEPROPGADGET 3014u
#define NqBIBASEPGM_ID 3014000       /* the identifier field's changes */
#define NqBIBASEPGM_ALTITUDE 3014001 /* the altitude field's changes */

int NqRegisterBibasePropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
