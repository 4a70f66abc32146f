/*
 * Holding an object across a call that may delete it. A call that sends to an object, and may
 * run code that deletes it, removes it from its owner or replaces it (a change announcement, a
 * dependent's update, a walk over members), holds it first:
 *
 *     NqHeld held(obj);
 *     NqSendMsg(obj, NqMM_CHANGED, ...);       // may delete obj
 *     if (held.deleted()) return;              // taken apart: send nothing more
 *     ... obj ...
 *
 * An object deleted outright while held is taken apart at once but freed only when the last
 * hold or reference lets go (the root's rule). Letting go never deletes an object its owner
 * keeps: an object held from a count of 0 (owned by whoever made it) goes back to 0; one whose
 * referencing owners all released it during the hold is deleted as their last release would.
 * Holds may end in any order, on any thread.
 */
#ifndef NQ_OOPS_NQHOLD_H
#define NQ_OOPS_NQHOLD_H

#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

/* Adds a reference and answers the reference count before it. */
NqULONG NqObjectHold(void *obj);
/* Drops the reference NqObjectHold added (held_from, its answer, is no longer needed: holds may
   end in any order): frees an object deleted meanwhile when no other reference is left; deletes
   a live object only when its referencing owners released it while it was held and no other
   reference is left. Answers 1 when the object is live afterwards, else 0. */
int NqObjectLetGo(void *obj, NqULONG held_from);

/* A hold kept in an object's data from one call to the next (the interactor a strip shows, the
   object a bar follows). Data cleared to 0 holds nothing. NqHoldKeep lets go of what it held and
   holds `obj` (NULL: nothing); NqHoldLive answers the held object, or NULL once it was deleted,
   letting go of it then; NqHoldDrop lets go. */
typedef struct NqKEPTHOLD {
    void *obj;
} NqKEPTHOLD;
void NqHoldKeep(NqKEPTHOLD *hold, void *obj);
void *NqHoldLive(NqKEPTHOLD *hold);
void NqHoldDrop(NqKEPTHOLD *hold);
NQ_EXTERN_C_END

#ifdef __cplusplus
class NqHeld {
  public:
    explicit NqHeld(void *obj) : obj_(obj), from_(obj ? NqObjectHold(obj) : 0) {}
    ~NqHeld()
    {
        if (obj_) NqObjectLetGo(obj_, from_);
    }
    NqHeld(const NqHeld &) = delete;
    NqHeld &operator=(const NqHeld &) = delete;

    /* True once the object was deleted during the hold. */
    bool deleted() const { return obj_ && NqObjectIsDeleted(obj_); }

  private:
    void *obj_;
    NqULONG from_;
};
#endif

#endif
