/*
 * The host's widget drop tool (870, "nqwidgetdroptool"): the drop tool that GUI elements made of
 * widgets (buttons, sliders, control gadgets ...) build on. Its subclasses show their button in
 * the drag-source window, make their option controls and answer NqDROPTOOLM_DRAG with a drop
 * message (875); class methods go up to the drop tool (869) and its registries.
 */
#ifndef NQ_NQWIN_NQWIDGETDROPTOOL_H
#define NQ_NQWIN_NQWIDGETDROPTOOL_H

#include "nqwin/nqdropmsg.h"

NQ_EXTERN_C_BEGIN

/* Registers the drop tool and the drop message first; nonzero when the class exists. */
int NqRegisterWidgetDropToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
