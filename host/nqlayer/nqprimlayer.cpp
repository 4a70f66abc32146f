// The host's primitive layer (73, "nqprimlayer", an object layer): the selected primitives
// whose points the tool bars edit. Deleting selected points is asked of every selected
// primitive that is being edited, inside one atomic-undo bracket.
#include "nqlayer/nqprimlayer.h"
#include "nqlayerprivate.h"

#include <vector>

namespace {

NqCLASSREG primlayer_reg;

void *delete_conditional(NqOBJ *layer)
{
    NqOBJ *list = nqlayer::select_list_of(layer);
    int asked = 0;
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < NqSelectListCount(list); i++) selected.push_back(NqSelectListGet(list, i));
    for (NqOBJ *o : selected) {
        if (!o || !NqSendMsgA(o, NqPRIMM_EDITING, NULL)) continue;
        NqSendMsgA3(o, NqPLAYM_DELETECONDITIONAL, NULL, NULL, NULL);
        asked++;
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    return NqIntToWord(asked);
}

} // namespace

static void *primlayer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&primlayer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqPLAYM_DELETECONDITIONAL) return delete_conditional(obj);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterPrimLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OBJECTLAYER, NqCLID_PRIMLAYER, primlayer_dispatch, 0, "nqprimlayer", "nqlayer", NULL, 0, NULL, NULL};
    return NqRegisterObjectLayerClass(app) && NqClassRegister(app, &def, &primlayer_reg);
}
