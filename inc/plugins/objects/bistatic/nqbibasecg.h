/*
 * The site control gadget 3055 ("nqbibasecg", a level tool bar 1442): the altitude of the selected
 * radar sites in a float field of its own column behind the level buttons, committed at the release or
 * the loss of focus as one recorded NqOLAYM_SETONSELECTEDA on "NqCurrentPrims". It is the base of the
 * transmitter's tool bar and is bound to no object class.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBIBASECG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBIBASECG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BIBASECONTROLGADGET 3055u
#define NqBIBASECGM_ALTITUDE 3055000 /* the altitude field */

int NqRegisterBibaseControlGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
