// The physics Body object (2008, "CHRbody", a level): a host group that owns one library body.
// Its attributes are set and read by address (a double, three or four doubles); setting one
// updates the library body and moves the group to the body's frame. Its record carries the
// library body as the library streams it.
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHexternalNqD.h"

#define ChCLID_BODY 2008u
#define ChBODYA_Body 2008500                /* chrono::ChBody *, read only */
#define ChBODYA_Mass 2008501                /* double * */
#define ChBODYA_InertiaXX 2008502           /* double[3]: Ixx, Iyy, Izz */
#define ChBODYA_InertiaXY 2008503           /* double[3]: xy, xz, yz */
#define ChBODYA_Position 2008504            /* double[3] */
#define ChBODYA_Rotation 2008505            /* double[4]: a quaternion */
#define ChBODYA_Speed 2008506               /* double[3]: the centre of mass's speed, absolute */
#define ChBODYA_AngularSpeed 2008507        /* double[3]: the angular speed in the body's frame */
#define ChBODYA_Acceleration 2008508        /* double[3], read only: the last step's, absolute */
#define ChBODYA_AngularAcceleration 2008509 /* double[3], read only: in the body's frame */
#define ChBODYA_Fixed 2008510               /* integer: the library body's fixed flag */
#define ChBODYA_Unused 2008511              /* integer, read only: always 0 */
#define ChBODYA_Time 2008513                /* double *, read only: the time of the body's system */
#define ChBODYA_Collide 2008514             /* integer 0 or 1: collision detection */
/* doubles kept in single precision: restitution 0 (plastic) to 1 (elastic), friction at or above 0 */
#define ChBODYA_Restitution 2008515
#define ChBODYA_KineticFriction 2008516
#define ChBODYA_StaticFriction 2008517
#define ChBODYA_TangentialRestitution 2008518
/* booleans: the value evaluated per contact */
#define ChBODYA_RestitutionPerContact 2008519
#define ChBODYA_TangentialPerContact 2008520
#define ChBODYA_KineticFrictionPerContact 2008521
#define ChBODYA_StaticFrictionPerContact 2008522
#define ChBODYA_Density 2008523       /* double *: kg per cubic metre, the mass is recomputed from */
#define ChBODYA_ShowCollision 2008524 /* boolean: the collision shape is drawn */
#define ChBODYCA_AxisLength 2008525   /* class attribute, double *: the axes' length (0.02) */
#define ChBODYA_Drawing 2008526       /* integer: the drawing option the views keep (not saved) */
#define ChBODYA_Sleeping 2008527      /* boolean: the body may sleep at rest */
#define ChBODYA_SleepSpeed 2008528    /* double *, single precision: sleeping below this speed */
#define ChBODYA_SleepAngularSpeed 2008529
#define ChBODYA_LimitSpeed 2008530      /* boolean: the speeds are clamped */
#define ChBODYA_MaxSpeed 2008531        /* double *, single precision */
#define ChBODYA_MaxAngularSpeed 2008532 /* double *, single precision */

// Methods of a Body; each answers 1.
#define ChBODYM_NOTHING 2008000
#define ChBODYM_FOLLOW 2008001     /* the library body moved: the Body follows (unless it is fixed) */
#define ChBODYM_COLLISION 2008006  /* the collision model is made again when out of date */
#define ChBODYM_STORESTART 2008008 /* the placement now is the start placement */

namespace chrono {

// The external object of a Body's library body: a change in the library moves the Body object
// to the library body's frame.
class ChExternalObjectCHRbody : public ChExternalObjectNqD {
  public:
    explicit ChExternalObjectCHRbody(NqOBJ *host = nullptr) : ChExternalObjectNqD(host) {}
    ChExternalObject *new_Duplicate() override { return new ChExternalObjectCHRbody(host_object); }
    void onChronoChanged() override;
};

} // namespace chrono

extern "C" {
// Registers the Body class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterBodyClass(NqAPP *app);
}
