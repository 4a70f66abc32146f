/*
 * The fan gadget "p3fan" (class 1448), the specific gadget of the host's fan (1441): its
 * turbulence, radius and flow velocity (float fields, a drag is one undo step) and how the
 * flow weakens by the distance from the axis and along it (cycles, the position is the value).
 * The velocity field writes the primitive's fluid velocity.
 */
#ifndef NQ_PRIMGAD_P3FAN_H
#define NQ_PRIMGAD_P3FAN_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_FANGADGET 1448u

#define NqFANGADM_SETTURBULENCE 1448000
#define NqFANGADM_SETRADIUS 1448001
#define NqFANGADM_SETRADFALLOFF 1448002
#define NqFANGADM_SETAXFALLOFF 1448003
#define NqFANGADM_SETVELOCITY 1448004

/* Nonzero when the class exists after the call; installs it for the fan. */
int NqRegisterFanGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
