// The physics Marker object (2012, "CHRmarker", a level): a host group that owns one library
// marker. Its absolute position and rotation are set and read by address; setting one keeps
// the other, moves the group there and updates the links on the marker. Its record carries the
// library marker as the library streams it (name, identifier, frame on its body).
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHexternalNqD.h"

#define ChCLID_MARKER 2012u
#define ChMARKERA_Marker 2012500 /* chrono::ChMarker *, read only */
#define ChMARKERA_Time 2012501   /* double *, read only: the time the laws were evaluated at */
#define ChMARKERA_RelPos 2012502 /* double[3]: the position on the body */
#define ChMARKERA_RelRot 2012503 /* double[4]: the rotation on the body, a quaternion */
/* double[3], read only: the speeds and accelerations on the body (linear ones in the body's frame,
   angular ones in the marker's own) and absolute (the angular acceleration in the marker's own
   frame) */
#define ChMARKERA_RelSpeed 2012504
#define ChMARKERA_RelAngularSpeed 2012505
#define ChMARKERA_RelAcceleration 2012506
#define ChMARKERA_RelAngularAcceleration 2012507
#define ChMARKERA_AbsPos 2012508 /* double[3]: the absolute position */
#define ChMARKERA_AbsRot 2012509 /* double[4]: the absolute rotation, a quaternion */
#define ChMARKERA_AbsSpeed 2012510
#define ChMARKERA_AbsAngularSpeed 2012511
#define ChMARKERA_AbsAcceleration 2012512
#define ChMARKERA_AbsAngularAcceleration 2012513
/* chrono::ChFunction *: the laws moving the marker on its body along x, y, z and by an angle about
   the motion axis (SET keeps a duplicate, GET answers the marker's own, NULL for none) */
#define ChMARKERA_MotionX 2012514
#define ChMARKERA_MotionY 2012515
#define ChMARKERA_MotionZ 2012516
#define ChMARKERA_MotionAngle 2012517
#define ChMARKERA_MotionAxis 2012518  /* double[3]: the axis the angle law turns about, on the body */
#define ChMARKERA_MotionType 2012520  /* integer: 0 by its laws, 1 keyframed by the user, 2 automatic */
#define ChMARKERA_MarkerID 2012521    /* integer: the library marker's identifier */
#define ChMARKERCA_AxisLength 2012522 /* class attribute, double *: the axes' length (0.01) */

// Methods of a Marker; each answers 1.
#define ChMARKERM_NOTHING 2012000
#define ChMARKERM_FOLLOW 2012002 /* the library marker moved: the Marker follows */

namespace chrono {

// The external object of a Marker's library marker: a change in the library moves the Marker
// object to the marker's absolute frame.
class ChExternalObjectCHRmarker : public ChExternalObjectNqD {
  public:
    explicit ChExternalObjectCHRmarker(NqOBJ *host = nullptr) : ChExternalObjectNqD(host) {}
    ChExternalObject *new_Duplicate() override { return new ChExternalObjectCHRmarker(host_object); }
    void onChronoChanged() override;
};

} // namespace chrono

extern "C" {
// Registers the Marker class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterMarkerClass(NqAPP *app);
}
