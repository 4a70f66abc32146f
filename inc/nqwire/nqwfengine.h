/*
 * The host's wireframe engine 141 ("nqwfengine"): the engine the wireframe views draw with.
 * Plug-ins test for it (NqClassFind) before they register wire classes of their own.
 */
#ifndef NQ_NQWIRE_NQWFENGINE_H
#define NQ_NQWIRE_NQWFENGINE_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_WFENGINE 141u

/* Registers the engine class; nonzero when it exists after the call. */
int NqRegisterWfEngineClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
