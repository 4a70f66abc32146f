// The physics Body object (2008, "CHRbody", a level): a host group that owns one library body.
// Its attributes are set and read by address (a double, three or four doubles); setting one
// updates the library body and moves the group to the body's frame. Its record carries the
// library body as the library streams it.
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHexternalNqD.h"

#define ChCLID_BODY 2008u
#define ChBODYA_Body 2008500      /* chrono::ChBody *, read only */
#define ChBODYA_Mass 2008501      /* double * */
#define ChBODYA_InertiaXX 2008502 /* double[3]: Ixx, Iyy, Izz */
#define ChBODYA_InertiaXY 2008503 /* double[3]: xy, xz, yz */
#define ChBODYA_Position 2008504  /* double[3] */
#define ChBODYA_Rotation 2008505  /* double[4]: a quaternion */
#define ChBODYA_Fixed 2008510     /* integer: the library body's fixed flag */
#define ChBODYA_Density 2008523   /* double *: kg per cubic metre, the mass is recomputed from */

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
