// The working-volume tool "Robot w.volume" (2121), a construction tool that samples where a
// Marker can go: each lock link of the marker's system with active limits is one axis of the
// joint space; the tool drives the mechanism through that space's box and builds NURBS curves
// along its edges, or NURBS patches over its faces.
#pragma once

#include <vector>

#include "oops/nqoops.h"

namespace chrono {
class ChSystem;
class ChLinkLock;
} // namespace chrono

#define ChCLID_WVOLUMETOOL 2121u
// The most limited links the tool samples: 12 give 12 * 2^11 edge curves.
#define CH_WVOLUME_MAXLINKS 12

// Appends the system's lock links with an active limit, in the system's order; their number.
NQ_EXPORT int FillListOfLimitedLinks(chrono::ChSystem *system, std::vector<chrono::ChLinkLock *> &list);
// Imposes, for every active limit of the link, min + t (max - min) on its coordinate and
// activates that constraint of the mask; 1.
NQ_EXPORT int ForceLimitedDof(chrono::ChLinkLock *link, double t);
// Frees the constraint of every coordinate with an active limit; 1.
NQ_EXPORT int FreeAllLimitedDofs(chrono::ChLinkLock *link);

extern "C" {
// Registers the tool; 1, or 0 when the host's construction tool or the class cannot be had.
NQ_EXPORT int ChrRegisterWvolumeToolClass(NqAPP *app);
}
