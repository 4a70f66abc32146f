// The engine of the particle and mesh option gadgets: a file-format gadget with the text that
// names the format and no options of its own.
#include "nqcode/nqimpexp.h"
#include "nqrfgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqtags.h"

namespace nqrf {

namespace {

const NqTAGNAME name_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS name_class = {name_attrs, nullptr, "RealFlow format name gadget", nullptr, nullptr, nullptr};

} // namespace

void *name_gadget_dispatch(NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqTAG tags[] = {{NqFIFOGAA_Text, NqClassRegText(reg, 0)}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, tags);
        if (o) NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
        return o;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(reg);
            return NULL;
        }
        if (method == NqRCM_ATTRCLASS) return (void *)&name_class;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_UPDATE) return obj; // nothing of its own to show
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &name_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int name_gadget_register(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg)
{
    if (reg->cl) return 1;
    return NqRegisterFileFormatGadgetClass(app) && NqClassRegister(app, &def, reg);
}

} // namespace nqrf
