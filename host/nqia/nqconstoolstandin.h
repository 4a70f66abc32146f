// What the construction tool gadget class and the tools window class were given, for tests.
#pragma once

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* The construction tool classes the gadget class shows, in the order they were added. */
int NqConstructionToolClassCount(void);
NqCLID NqConstructionToolClassAt(int index);
/* The gadget classes the tools window holds, in the order they were added. */
int NqToolsWindowGadgetClassCount(void);
NqCLID NqToolsWindowGadgetClassAt(int index);

NQ_EXTERN_C_END
