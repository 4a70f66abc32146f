// The physics Force object (2021, "Force", a level), which owns one library force, and the
// Placer object (2263, "CHRplacer", a level) with its distance and angle. Their records carry the
// library force as the library streams it, and the placer's two values as two doubles of the
// library's binary stream.
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHexternalNqD.h"

#define ChCLID_FORCE 2021u
#define ChFORCEA_Force 2021500 /* chrono::ChForce *, read only */
#define ChCLID_PLACER 2263u
#define ChPLACERA_Dist 2263500  /* double *: "dist" */
#define ChPLACERA_Angle 2263501 /* double *: "angle" */

namespace chrono {

class ChExternalObjectCHRforce : public ChExternalObjectNqD {
  public:
    explicit ChExternalObjectCHRforce(NqOBJ *host = nullptr) : ChExternalObjectNqD(host) {}
    ChExternalObject *new_Duplicate() override { return new ChExternalObjectCHRforce(host_object); }
};

} // namespace chrono

extern "C" {
// Each registers its class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterForceClass(NqAPP *app);
NQ_EXPORT int ChrRegisterPlacerClass(NqAPP *app);
}
