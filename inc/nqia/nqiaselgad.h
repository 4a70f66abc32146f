/*
 * The host's selection gadget (1380, "nqiaselgad"): the window part that shows the tool bars
 * registered for the class of the selected objects. A plug-in binds a tool bar class to an
 * object class with the class method NqIASELGADM_REGISTERPRIMTOOL; the bindings keep their
 * order, and one binding given twice is kept twice.
 */
#ifndef NQ_NQIA_NQIASELGAD_H
#define NQ_NQIA_NQIASELGAD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IASELECTGADGET 1380u

#define NqIASELGADM_REGISTERPRIMTOOL 1380001 /* class method: p1 object class id, p2 tool-bar class id */

NQ_EXTERN_C_END

#endif
