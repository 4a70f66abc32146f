// The duplicator (2103, "CHRduplicatorInt", on the host's basic interactor): on accept a copy of
// every selected part of a mechanism beside its source, its markers given fresh identifiers and
// the links among the copies bound to the copied markers; with "duplicate internal links" also
// a copy of each link of the system that joins two selected markers. Its control-bar gadget
// (2102, "CHRduplicatorToolGad") shows the option as a check box.
#pragma once

#include <vector>

#include "chrono/chobjects.h"
#include "oops/nqoops.h"

#define ChCLID_DUPLICATORINT 2103u
#define ChCLID_DUPLICATORTOOLGAD 2102u
#define ChDUPA_InternalLinks 2103500 /* integer 0 or 1: also copy the links between selected markers */
#define ChDUPGADM_CHANGED 2102000    /* the check box changed */

extern "C" {
NQ_EXPORT int ChrRegisterDuplicatorInteractorClass(NqAPP *app);
// The gadget, after the interactor class.
NQ_EXPORT int ChrRegisterDuplicatorToolGadgetClass(NqAPP *app);
}

namespace chrono {

// Walks the host objects from `object` down (levels through their children): the library marker
// of each Marker is appended to `markers`, the library link of each Link to `links`. Either
// list may be NULL (that kind is skipped); a NULL object adds nothing.
NQ_EXPORT void HI_ScanSetupMLlists(NqOBJ *object, std::vector<ChMarker *> *markers, std::vector<ChLink *> *links);

} // namespace chrono
