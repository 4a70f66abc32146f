// The host's view models: the view-model layer (1881, "nqvmodlayer"), which names the active 3D
// view model, and the view model (90, "nqvmodel"), which names its camera. Both hold what they
// name without a reference: whoever builds the views keeps them alive.
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqsdsuvset.h"
#include "nqwin/nqcamera.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Named {
    NqOBJ *object;
};

const NqTAGNAME vmodlayer_attrs[] = {
    NqField("Active3DViewModel", NqVMODLAYERA_Active3DViewModel, NqTID_OBJECT, NqIN(Named, object)),
    NqTAGNAME{},
};
const NqATTRCLASS vmodlayer_class = {vmodlayer_attrs, nullptr, "ViewModelLayer", nullptr, nullptr, nullptr};

const NqTAGNAME vmodel_attrs[] = {
    NqField("VCam", NqVMODA_VCam, NqTID_OBJECT, NqIN(Named, object)),
    NqTAGNAME{},
};
const NqATTRCLASS vmodel_class = {vmodel_attrs, nullptr, "ViewModel", nullptr, nullptr, nullptr};

void *named_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const NqATTRCLASS *ac,
                     NqCLASSREG *reg)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqCLASSREG vmodlayer_reg, vmodel_reg;

void *vmodlayer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Readers lock the layer as any layer; the host's views change only on the main thread.
    if ((NqOBJ *)cl != obj &&
        (method == NqOLAYM_LOCKSHARED || method == NqOLAYM_LOCKEXCLUSIVE || method == NqOLAYM_RELEASE))
        return NqIntToWord(1);
    return named_dispatch(cl, obj, method, p1, p2, p3, &vmodlayer_class, &vmodlayer_reg);
}

void *vmodel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return named_dispatch(cl, obj, method, p1, p2, p3, &vmodel_class, &vmodel_reg);
}

} // namespace

int NqRegisterViewModelLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_VMODLAYER, vmodlayer_dispatch, (int)sizeof(Named), "nqvmodlayer", "nqwin", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &vmodlayer_reg);
}

int NqRegisterViewModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_VMODEL, vmodel_dispatch, (int)sizeof(Named), "nqvmodel", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &vmodel_reg);
}
