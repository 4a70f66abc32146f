// An object held for a call that may delete it, as a walk over the members
// of a widget holds each member while it sends to it:
//
//     nqwidgets::Held held(member);
//     NqSendMsgA3(member, ...);             // may unref, remove or delete the member
//     if (!held.deleted()) ... member ...   // still there
//
// The hold is a reference (NqRM_REF, dropped with NqRM_UNREF), so a member that
// only leaves its owner during the call outlives it and goes with the hold's
// release; one deleted outright meanwhile is taken apart at once and stays in
// memory until then (the root's rule for objects deleted while referenced).
#ifndef NQ_KERNEL_COMMON_NQHELD_H
#define NQ_KERNEL_COMMON_NQHELD_H

#include "oops/nqhold.h"

namespace nqwidgets {

class Held {
  public:
    explicit Held(NqOBJ *obj) : obj_(obj)
    {
        if (obj_) NqSendMsgA(obj_, NqRM_REF, NULL);
    }

    ~Held()
    {
        if (obj_) NqSendMsgA(obj_, NqRM_UNREF, NULL);
    }

    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    // True once the object was deleted outright during the hold: it is taken
    // apart and must not be sent to again.
    bool deleted() const { return obj_ && NqObjectIsDeleted(obj_); }

  private:
    NqOBJ *obj_;
};

} // namespace nqwidgets

#endif
