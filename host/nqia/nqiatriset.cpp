// The host's auto-smooth interactor of triangle sets (2481, "nqiatriset"): the threshold angle
// it smooths with, kept as a copied float.
#include "nqia/nqiatriset.h"

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Keeps one smoothing angle per object and leaves reading and writing it to the attribute tables.
// asmooth_dispatch offers each method to NqAttrHandle with asmooth_class first, and what that
// doesn't answer goes on to the superclass. The field, its table entry and its default must agree
// in type and position.
struct AutoSmoothData {
    NqFLOAT angle;
};

NqCLASSREG asmooth_reg;

// The empty entry closes the table, so new attributes go before it.
const NqTAGNAME asmooth_attrs[] = {
    NqField("Angle", NqIATRISASA_Angle, NqTID_FLOAT, NqIN(AutoSmoothData, angle)).unit("deg"),
    NqTAGNAME{},
};
const AutoSmoothData asmooth_defaults = {30.0};
const NqATTRCLASS asmooth_class = {asmooth_attrs, &asmooth_defaults, "AutoSmooth", nullptr, nullptr, nullptr};

} // namespace

static void *asmooth_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &asmooth_class, &answer)) return answer;
    // Releases the registration only when the class itself is the receiver, then still lets the
    // superclass run.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&asmooth_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterIaTrisetAutoSmoothClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_IATRISASMOOTH,
                                   asmooth_dispatch,
                                   (int)sizeof(AutoSmoothData),
                                   "nqiatriset",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The root class must register first; if it fails, this class isn't attempted and the result
    // is 0.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &asmooth_reg);
}
