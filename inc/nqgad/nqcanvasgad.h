/*
 * The host's canvas gadget (1927, "nqcanvasgad", a gadget): the base of the pages a canvas kind
 * adds to the view-properties window for its settings. It keeps the unit converter its page's
 * fields show values with (NqCVGA_UnitConverter, not referenced).
 */
#ifndef NQ_NQGAD_NQCANVASGAD_H
#define NQ_NQGAD_NQCANVASGAD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_CANVASGADGET 1927u
#define NqCVGA_UnitConverter 1927500

int NqRegisterCanvasGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
