/*
 * The subdivision-surface wire gadget "p3sdswir" (class 1803), the wire gadget of the host's
 * subdivision surface (1235): how materials are rendered on the selected surfaces (a cycle,
 * "Single" or "Full", the position is the value) and whether their tessellation is forced (a
 * check box). Each choice writes every selected surface at once, without an undo bracket.
 */
#ifndef NQ_SDSGAD_P3SDSWIR_H
#define NQ_SDSGAD_P3SDSWIR_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SDSWIREGADGET 1803u

/* The widgets' methods: p1 the widget event, p3 the new value. */
#define NqSDSWIREPROPGM_MATERIALRENDERING 1803000
#define NqSDSWIREPROPGM_FORCETESSELLATION 1803001

/* Nonzero when the class exists after the call; installs it as the surface's wire gadget. */
int NqRegisterSDSWireGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
