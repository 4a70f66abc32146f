/*
 * The radar pair's property gadget 3004 ("nqbistaticradarpg", on the site page 3014): behind the
 * site's Id and Altitude, the render-bases and Fresnel check boxes, the Fresnel amplitude and the
 * base-plane check box of the selected radar pairs; each edit is recorded on "NqCurrentPrims" at the
 * release or the loss of focus, the amplitude typed FLOAT by address.
 */
#ifndef NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICRADARPG_H
#define NQ_PLUGINS_OBJECTS_BISTATIC_NQBISTATICRADARPG_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_BISTATICRADARPROPGADGET 3004u

#define NqBISTATICRADARPGM_ENABLE 3004000
#define NqBISTATICRADARPGM_FRESHNEL 3004001
#define NqBISTATICRADARPGM_BASEPLANE 3004002
#define NqBISTATICRADARPGM_AMPLITUDE 3004003

int NqRegisterBistaticRadarPropGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
