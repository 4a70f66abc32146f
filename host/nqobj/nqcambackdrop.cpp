// The host's camera backdrop (271, "nqcambackdrop"): a primitive keeping its distance and its
// illumination colour.
#include "nqobj/nqbackdrop.h"

#include "core/nqcolor.h"
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// The colour is described as a vector (three floats), so that it is copied, not referenced.
static_assert(sizeof(NqFLOATCOLOR3) == sizeof(NqVECTOR), "a colour record is kept as a vector");

const NqTAGNAME backdrop_attrs[] = {
    number<NqCBACKDROPA_Distance>("Distance"),
    point<NqPRIMA_Illumination>("Illumination"),
    NqTAGNAME{},
};

const NqATTRCLASS backdrop_class = table_of(backdrop_attrs, "CameraBackdrop");

NqCLASSREG backdrop_reg;

void *backdrop_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &backdrop_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&backdrop_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterCameraBackdropClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_CAMERABACKDROP, backdrop_dispatch, 0, "nqcambackdrop", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &backdrop_reg);
}
