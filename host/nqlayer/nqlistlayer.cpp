// The host's list layer (76, "nqlistlayer"): an object layer that hands its objects, one by one,
// to a target method (the scene's user channels to a property gadget).
#include "nqlayer/nqlistlayer.h"

#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqlayerstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG list_reg;

// Sends the target method once per object; the objects are held while the target runs, so a
// target that removes an object from the list (or deletes it) ends nothing early.
void *enumerate(NqOBJ *layer, NqTAG *tags)
{
    NqOBJ *target = (NqOBJ *)NqTagVal(tags, NqRA_TargetObject, NULL);
    int method = (int)NqWordToInt(NqTagVal(tags, NqRA_TargetMethod, NULL));
    if (!target || !method) return NULL;
    std::vector<NqOBJ *> objects;
    for (int i = 0, n = NqObjectLayerCount(layer); i < n; i++)
        if (NqOBJ *o = NqObjectLayerGet(layer, i)) {
            NqSendMsgA(o, NqRM_REF, NULL);
            objects.push_back(o);
        }
    for (NqOBJ *o : objects) {
        NqTAG sender[2] = {{NqRA_SenderObject, o}, {NqTAG_END, NULL}};
        NqSendMsgA3(target, method, NULL, NULL, sender);
    }
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    return NqIntToWord((intptr_t)objects.size());
}

// Its attributes are the object layer's: the table holds none of its own.
const NqTAGNAME list_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS list_class = {list_attrs, nullptr, "ListLayer", nullptr, nullptr, nullptr};

void *list_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &list_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&list_reg);
    if ((NqOBJ *)cl != obj && method == NqLLAYM_OOENUM) return enumerate(obj, (NqTAG *)p3);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterListLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OBJECTLAYER, NqCLID_LISTLAYER, list_dispatch, 0, "nqlistlayer", "nqlayer", NULL, 0, NULL, NULL};
    return NqRegisterObjectLayerClass(app) && NqClassRegister(app, &def, &list_reg);
}
