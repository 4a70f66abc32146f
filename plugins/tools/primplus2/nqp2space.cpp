// The primitive layer's extension methods of the normalize-space and pivot tools: each selected
// object's space is reset or moved to its centre, all of them in one undo step. They run inside
// the exclusive lock the recorded action takes around them.
#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/tools/primplus2/nqprimplus2.h"
#include "nqp2private.h"

namespace p2space {
namespace {

// The transformation parts a normalize code resets; -1 for a code that names none.
NqINT mask_of(NqINT code)
{
    switch (code) {
    case NqNORM_ALL: return NqPRTRF_TRANSLATE | NqPRTRF_SCALE | NqPRTRF_ROTATE | NqPRTRF_SKEW;
    case NqNORM_TRANSLATE: return NqPRTRF_TRANSLATE;
    case NqNORM_SCALE: return NqPRTRF_SCALE;
    case NqNORM_ROTATE: return NqPRTRF_ROTATE;
    case NqNORM_SKEW: return NqPRTRF_SKEW;
    default: return -1;
    }
}

// The selected objects, each referenced, so that a method that changes the selection or deletes
// an object leaves the walk sound.
std::vector<NqOBJ *> selected_objects(NqOBJ *list)
{
    std::vector<NqOBJ *> objects;
    NqLIST *nodes = NULL;
    if (list) NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object) {
            NqSendMsgA(o, NqRM_REF, NULL);
            objects.push_back(o);
        }
    return objects;
}

// Sends every selected object `method` in one undo step and announces the transformation.
void *on_selected(NqOBJ *layer, int method, void *p1, void *p3, NqINT code)
{
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    if (list) {
        if (code < 0) {
            NqErrPos("nqnspacetool", __LINE__);
            Nq_Error("Invalid action");
            p3 = NqIntToWord(0);
        }
        std::vector<NqOBJ *> objects = selected_objects(list);
        for (NqOBJ *o : objects) NqSendMsgA3(o, method, p1, NULL, p3);
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    NqTAG changed[] = {{NqPRIMM_TRANSFORM, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(layer, NqMM_CHANGED, NULL, NULL, changed);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return layer;
}

} // namespace

void *normalize_space(NqOBJ *layer, void *, void *, void *p3)
{
    const NqINT mask = mask_of((NqINT)NqWordToInt(p3));
    return on_selected(layer, NqPRIMM_RESETTRANSFORMATIONCOMPONENTS, NqIntToWord(1), NqIntToWord(mask < 0 ? 0 : mask),
                       mask);
}

void *pivot_to_center(NqOBJ *layer, void *, void *, void *)
{
    return on_selected(layer, NqPRIMM_SETSPACETOCOG, NULL, NULL, 0);
}

} // namespace p2space
