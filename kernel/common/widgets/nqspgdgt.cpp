// The spacer (43, "nqspgdgt"): a plain gadget that only takes a place in a
// layout, of the size its geometry tags give.
#include "oops/nqseparg.h"

#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG spacer_reg;

// Each tag alone to the gadget class; the answer is the last one it gave.
void *one_by_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        void *r = NqDoSuperA3(cl, obj, method, NULL, NULL, one);
        if (r) result = r;
    }
    return result;
}

} // namespace

static void *spacer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_SET:
    case NqRM_GET: return one_by_one(cl, obj, method, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&spacer_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterSPGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_GADGET, NqCLID_SPGADGET, spacer_dispatch, 0, "nqspgdgt", "nqcommon", nullptr, 0, nullptr, nullptr};
    return NqRegisterGadgetClass(app) && NqClassRegister(app, &def, &spacer_reg);
}
