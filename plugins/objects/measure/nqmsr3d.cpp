// The extension method "NqMeasure3D" of the layer class: the selection of the layer's primitive
// layer is wrapped in a new volume measure, as one undo step under the layer's exclusive lock.
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "plugins/objects/measure/nqmsrtool.h"
#include "plugins/objects/measure/nqmsrvol.h"

static void *send(NqOBJ *obj, int method, void *p1, void *p3) { return NqSendMsgA3(obj, method, p1, NULL, p3); }

void *NqMeasure3D(NqOBJ *layer, void *, void *, void *)
{
    NqOBJ *prims = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    if (!prims) return NqIntToWord(1);
    send(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL);
    send(prims, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL);
    NqOBJ *first = (NqOBJ *)send(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL);
    NqOBJ *parent = (NqOBJ *)send(prims, NqPLAYM_GETPARENTOFSELECTED, NULL, NqIntToWord(1));
    NqOBJ *vm = (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
    if (vm) {
        if (send(prims, NqPLAYM_INSERTTO, parent, vm)) {
            send(prims, NqPLAYM_CUTPASTE2, NULL, vm);
            send(prims, NqOLAYM_SELECTOBJMUTEX, NULL, vm);
            if (first) {
                NqCOORDSYS space;
                NqCSIdentity(&space);
                NqGetAttrs(first, NqPRIMA_ObjectSpace, &space, NqTAG_END);
                send(vm, NqPRIMM_SETSPACE, NULL, &space);
            }
        } else {
            NqObjectDelete(vm); // the layer did not take it: the selection stays as it was
        }
    }
    send(prims, NqOLAYM_ENDATOMARYUNDO, NULL, NULL);
    send(prims, NqOLAYM_RELEASE, NULL, NULL);
    return NqIntToWord(1);
}
