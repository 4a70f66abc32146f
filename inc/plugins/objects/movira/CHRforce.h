// The physics Force object (2021, "Force", a level), which owns one library force. Its record
// carries the library force as the library streams it.
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "plugins/objects/movira/CHRplacer.h"

#define ChCLID_FORCE 2021u
#define ChFORCEA_Force 2021500    /* chrono::ChForce *, read only */
#define ChFORCEA_Mode 2021502     /* integer: 0 a force, 1 a torque */
#define ChFORCEA_Point 2021503    /* double[3]: the absolute point of application */
#define ChFORCEA_Dir 2021504      /* double[3]: the absolute direction */
#define ChFORCEA_RelPoint 2021505 /* double[3]: the point on the body */
#define ChFORCEA_RelDir 2021506   /* double[3]: the direction on the body */
/* chrono::ChFunction *: laws of time (SET keeps a duplicate, GET answers the force's own, NULL
   for none): the point's x, y, z in the point's frame, the modulus's modulation (never none) and
   the components along x, y, z */
#define ChFORCEA_MoveX 2021507
#define ChFORCEA_MoveY 2021508
#define ChFORCEA_MoveZ 2021509
#define ChFORCEA_Modulation 2021513
#define ChFORCEA_ForceX 2021514
#define ChFORCEA_ForceY 2021515
#define ChFORCEA_ForceZ 2021516
#define ChFORCEA_Time 2021519     /* double *, read only: the force's time */
#define ChFORCEA_Align 2021510    /* integer: the direction turns with 0 the body, 1 the world */
#define ChFORCEA_Frame 2021511    /* integer: the point moves with 0 the body, 1 the world */
#define ChFORCEA_Modulus 2021512  /* double * */
#define ChFORCEA_Total 2021517    /* double[3], read only: the total force, absolute */
#define ChFORCEA_RelTotal 2021518 /* double[3], read only: the total force on the body */

// Methods of a Force; each answers 1.
#define ChFORCEM_NOTHING 2021000
#define ChFORCEM_FOLLOW 2021001 /* the force changed: the Force stands on its point, X along it */

namespace chrono {

class ChExternalObjectCHRforce : public ChExternalObjectNqD {
  public:
    explicit ChExternalObjectCHRforce(NqOBJ *host = nullptr) : ChExternalObjectNqD(host) {}
    ChExternalObject *new_Duplicate() override { return new ChExternalObjectCHRforce(host_object); }
    void onChronoChanged() override;
};

} // namespace chrono

extern "C" {
// Each registers its class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterForceClass(NqAPP *app);
}
