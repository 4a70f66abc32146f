// The motion-capture tool "Mocap insert" (2044), a construction tool that reads a motion
// capture file and makes one polyline per captured marker (and, when asked, a Marker at the
// start of each) in the layer, in one undo step.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_MOCAPTOOL 2044u
// The longest file name the tool takes (bytes, the end included).
#define CH_MOCAP_FILEMAX 120

extern "C" {
// Registers the tool; 1, or 0 when the host's construction tool or the class cannot be had.
NQ_EXPORT int ChrRegisterMocapToolClass(NqAPP *app);
}
