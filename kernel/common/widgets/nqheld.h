// An object held for a call that may delete it, as a walk over the members
// of a widget holds each member while it sends to it:
//
//     nqwidgets::Held held(member);
//     NqSendMsgA3(member, ...);             // may unref, remove or delete the member
//     if (!held.deleted()) ... member ...   // still there
//
// The hold is a reference (NqRM_REF, dropped with NqRM_UNREF), so a member that
// only leaves its owner during the call outlives it. A widget deleted outright
// (NqRM_DELETE) while held is taken apart at once, but its memory is freed when
// the last hold of it lets go instead of its reference: the widget class asks
// Held::defer_free before it frees the widget. Holds are kept per thread,
// innermost first; widgets belong to the main thread.
#ifndef NQ_KERNEL_COMMON_NQHELD_H
#define NQ_KERNEL_COMMON_NQHELD_H

#include "oops/nqoops.h"

namespace nqwidgets {

class Held {
  public:
    using FreeFn = void (*)(NqOBJ *obj);

    explicit Held(NqOBJ *obj) : obj_(obj), outer_(innermost_)
    {
        if (obj_) NqSendMsgA(obj_, NqRM_REF, NULL);
        innermost_ = this;
    }

    ~Held()
    {
        innermost_ = outer_;
        if (!obj_) return;
        if (!deleted_) {
            NqSendMsgA(obj_, NqRM_UNREF, NULL);
            return;
        }
        for (Held *h = innermost_; h; h = h->outer_)
            if (h->obj_ == obj_) return; // an outer hold frees it
        free_(obj_);
    }

    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    // True once the object was deleted outright during the hold: it is taken
    // apart and must not be sent to again.
    bool deleted() const { return deleted_; }

    // `obj` is being deleted outright. When some call holds it, the freeing is
    // left to `free_now`, which the last of its holds calls as it lets go, and
    // the answer is true; when nothing holds it the caller frees it at once.
    static bool defer_free(NqOBJ *obj, FreeFn free_now)
    {
        bool held = false;
        for (Held *h = innermost_; h; h = h->outer_) {
            if (h->obj_ != obj) continue;
            h->deleted_ = true;
            h->free_ = free_now;
            held = true;
        }
        return held;
    }

  private:
    NqOBJ *obj_;
    bool deleted_ = false;
    FreeFn free_ = nullptr;
    Held *outer_;
    static inline thread_local Held *innermost_ = nullptr;
};

} // namespace nqwidgets

#endif
