// The host's camera-backdrop interactor (684, "nqiacamback"): a two-point interactor in
// one-point mode whose accept puts a new camera backdrop at the point into the target layer.
#include "nqia/nqiacamback.h"

#include "core/nqmatrix.h"
#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqbackdrop.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG iacamback_reg;

// A backdrop at `at` in the target layer; the caller's accept bracket makes it one undo step.
// NULL (and nothing left behind) when it cannot be made or the layer refuses it.
NqOBJ *place_backdrop(NqOBJ *ia, const NqVECTOR &at)
{
    NqOBJ *layer = nullptr;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    if (!layer) NqFAIL(NULL, "the backdrop interactor has no target layer");
    NqMATRIX m;
    NqMxTranslate(m, at.r, at.s, at.t);
    NqOBJ *backdrop = (NqOBJ *)NqObjectCreate(NqCLID_CAMERABACKDROP, NqPRIMA_Matrix, m, NqTAG_END);
    if (!backdrop) NqFAIL(NULL, "no camera backdrop could be made");
    if (!NqSendMsgA(layer, NqOLAYM_INSERT, backdrop)) {
        NqObjectDelete(backdrop);
        NqFAIL(NULL, "the layer did not take the camera backdrop");
    }
    return backdrop;
}

// Accepting a running input places the backdrop at the point given, else at the clicked one;
// an accept without any point places nothing.
void *iacamback_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqHostOneClickDispatch(cl, obj, method, p1, p2, p3, &iacamback_reg,
                                  [](NqOBJ *ia, const NqVECTOR *at) { place_backdrop(ia, *at); });
}

} // namespace

int NqRegisterIaCameraBackdropClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IA2P, NqCLID_IACAMBACK, iacamback_dispatch, 0, "nqiacamback", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIa2PClass(app) && NqClassRegister(app, &def, &iacamback_reg);
}
