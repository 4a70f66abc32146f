/*
 * The host's subdivision-type gadget (1857, "nqsdstypegad", a cycle): chooses the subdivision
 * scheme of a surface. NqSDSTYPEGA_Type is the type shown (NqSUBDIVTYPE_...; SET, GET); a pick
 * is reported to the mappings as the cycle reports it.
 */
#ifndef NQ_NQGAD_NQSDSTYPEGAD_H
#define NQ_NQGAD_NQSDSTYPEGAD_H

#include "oops/nqwidget.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_SDSTYPEGADGET 1857u
#define NqSDSTYPEGA_Type 1857500 /* int: NqSUBDIVTYPE_... */

/* nonzero when the class exists after the call (the cycle is registered first) */
int NqRegisterSDSTypeGadgetClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
