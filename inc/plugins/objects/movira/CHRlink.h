// The physics Link object (2014, "Link", a level): a host group that owns one library link and
// the keyed rotations an engine link reads. Its record carries the library link by class name,
// so that a link read back is of the class it was written as.
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHexternalNqD.h"

#define ChCLID_LINK 2014u
#define ChLINKA_Link 2014500 /* chrono::ChLink *: its reference passes to the Link object */
/* integer: the link-type code of the library link (-1 for a plain marker link); SET replaces the
   library link by a new one of that type that keeps its markers, and the model is rebuilt. A
   type without table entry is refused. */
#define ChLINKA_LinkType 2014505
#define ChLINKA_MarkID1 2014568     /* integer: the identifier of marker 1, which a rebuild finds it by */
#define ChLINKA_MarkID2 2014569     /* integer: the identifier of marker 2 */
#define ChLINKA_KeyAngle 2014651    /* double *: the key rotation of an engine link, degrees */
#define ChLINKA_KeyPolarRot 2014652 /* double[4]: the key polar rotation, a quaternion */

namespace chrono {

class ChExternalObjectCHRlink : public ChExternalObjectNqD {
  public:
    explicit ChExternalObjectCHRlink(NqOBJ *host = nullptr) : ChExternalObjectNqD(host) {}
    ChExternalObject *new_Duplicate() override { return new ChExternalObjectCHRlink(host_object); }
};

} // namespace chrono

extern "C" {
// Registers the Link class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterLinkClass(NqAPP *app);
}
