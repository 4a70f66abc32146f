// A module that calls a helper only the host stand-in has: the check of the deliverables must
// refuse it, or it would pass anything.
#include "nqgad/nqgadstandin.h"

extern "C" int nq_standin_probe(NqOBJ *widget) { return NqHostGadPress(widget); }
