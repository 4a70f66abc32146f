/*
 * One undo step of a layer as a scope: for as long as an NqLayerStep lives, the layer is held,
 * its exclusive lock is taken and an atomic-undo bracket is open, so that every write made
 * meanwhile (to the layer or to objects in it) is made under the lock and taken back by one
 * undo. The lock is taken before the bracket opens and let go after it closes; a layer deleted
 * by a write meanwhile is sent nothing more. Without a layer nothing is locked or journalled.
 *
 *     {
 *         NqLayerStep step(layer);
 *         NqSetAttrs(obj, NqLODA_Range, &range, NqTAG_END);
 *     }                                  // one undo step, written under the lock
 *
 * The layer's lock comes before its select list's: take the step first, then read the
 * selection.
 */
#ifndef NQ_NQLAYER_NQLAYERSTEP_H
#define NQ_NQLAYER_NQLAYERSTEP_H

#include "nqlayer/nqobjlayer.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"

#ifdef __cplusplus

class NqLayerStep {
  public:
    explicit NqLayerStep(NqOBJ *layer) : layer_(layer), held_(layer)
    {
        if (!layer_) return;
        NqSendMsgA3(layer_, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(layer_, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    }
    ~NqLayerStep()
    {
        if (!layer_ || held_.deleted()) return;
        NqSendMsgA3(layer_, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(layer_, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    NqLayerStep(const NqLayerStep &) = delete;
    NqLayerStep &operator=(const NqLayerStep &) = delete;

  private:
    NqOBJ *layer_;
    NqHeld held_;
};

#endif

#endif
