// What a physics interactor's accepted click changes in the scene, it changes in one bracket:
// under the exclusive lock of the interactor's target layer and inside its atomic-undo bracket,
// so that one undo takes back everything the click made; when the bracket closes the library
// model is rebuilt from the scene. Without a layer nothing is locked or journalled.
#pragma once

#include <vector>

#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace chrono {
namespace chr {

class ChIaEdit {
  public:
    explicit ChIaEdit(NqOBJ *layer) : layer_(layer), held_(layer)
    {
        if (!layer_) return;
        NqSendMsgA(layer_, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer_, NqOLAYM_BEGINATOMARYUNDO, NULL);
    }
    ~ChIaEdit()
    {
        if (layer_ && !held_.deleted()) {
            NqSendMsgA(layer_, NqOLAYM_ENDATOMARYUNDO, NULL);
            NqSendMsgA(layer_, NqOLAYM_RELEASE, NULL);
        }
        if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->HI_Rebuild();
    }
    ChIaEdit(const ChIaEdit &) = delete;
    ChIaEdit &operator=(const ChIaEdit &) = delete;

  private:
    NqOBJ *layer_;
    NqHeld held_;
};

// The interactor's target layer (NqIAA_Layer), NULL without one.
inline NqOBJ *ia_layer(NqOBJ *ia)
{
    NqOBJ *layer = NULL;
    if (ia) NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    return layer;
}

// The objects selected in `layer`, in selection order, read under the list's shared lock.
inline std::vector<NqOBJ *> selected_in(NqOBJ *layer)
{
    std::vector<NqOBJ *> out;
    NqOBJ *list = NULL;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return out;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    for (intptr_t i = 0;; i++) {
        NqOBJ *o = (NqOBJ *)NqSendMsgA3(list, NqSLM_GETNTH, NULL, NULL, NqIntToWord(i));
        if (!o) break;
        out.push_back(o);
    }
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return out;
}

// The interactor's snapped point (the selection library's 2233501).
inline void snapped_point(NqOBJ *ia, double out[3])
{
    NqVECTOR p = {0, 0, 0};
    NqGetAttrs(ia, 2233501, &p, NqTAG_END);
    out[0] = p.r;
    out[1] = p.s;
    out[2] = p.t;
}

// The interactor's status line.
inline void status(NqOBJ *ia, const char *text) { NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)text); }

} // namespace chr
} // namespace chrono
