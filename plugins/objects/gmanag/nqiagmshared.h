// What the geometry-manager interactors share: the packer orientation an interactor orientation
// stands for, and the objects selected in a layer (a copy, so that a walk may change the
// selection).
#pragma once

#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqiagmpack.h"

namespace nqgm {

inline NqINT map_orientation(NqINT interactor_orientation)
{
    switch (interactor_orientation) {
    case NqIAPO_VERTICAL: return NqGMPO_VERTICAL;
    case NqIAPO_NORMAL: return NqGMPO_NORMAL;
    default: return NqGMPO_HORIZONTAL;
    }
}

// The selected objects of `layer` in list order, read under the select list's shared lock
// (the caller holds the layer's lock).
inline std::vector<NqOBJ *> selected_objects(NqOBJ *layer)
{
    std::vector<NqOBJ *> out;
    NqOBJ *list = NULL;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return out;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    if (nodes)
        for (NqNODE *n = nodes->head; n->next; n = n->next)
            if (NqOBJ *o = ((NqSELECTED *)n)->object) out.push_back(o);
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    return out;
}

} // namespace nqgm
