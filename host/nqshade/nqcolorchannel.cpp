// The host's colour channel (431, "nqcolorchannel"): the channel a material's colour properties
// are allocated on. Callers name it by its class name.
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqshadestandin.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

namespace {

NqCLASSREG channel_reg;

// The class attribute NqCHCA_Type: the channel's values are RGB colours.
void *class_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqCHCA_Type) {
            if (t->value) *(NqINT *)t->value = NqTID_COLOR_RGB;
        } else {
            rest.push_back(*t);
        }
    }
    if (rest.empty()) return NULL;
    rest.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, NqRM_GETCLATTR, NULL, NULL, rest.data());
}

void *channel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_GETCLATTR && (NqOBJ *)cl == obj) return class_attrs(cl, obj, (NqTAG *)p3);
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&channel_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterColorChannelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_COLORCHANNEL, channel_dispatch, 0, "nqcolorchannel", "nqshade", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &channel_reg);
}
