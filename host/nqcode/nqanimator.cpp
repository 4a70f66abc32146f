// The host's animator (class 87, "nqanimator"): keeps the scene's time and evaluates the scene
// at a time (NqANIMM_EVALUATEAT), running the constructors' choreographies through the
// animation of managed tags (NqHostEvaluateAt).
#include "core/nqvector.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqcodestandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqhostattrs.h"
#include "oops/nqoops.h"
#include "oops/nqvalcheck.h"

#include <vector>

namespace {

struct AnimatorData {
    NqFLOAT time;
    NqINT playing; // between PLAY and STOP (the headless host plays no frames itself)
};

const NqTAGNAME animator_attrs[] = {
    nqhost::attr_descr("Time", NqANIMA_Time, NqTID_FLOAT, 0, NqTN_INSTANCE(AnimatorData, time)),
    nqhost::attr_descr("CurrentSeconds", NqARA_CurrentSeconds, NqTID_FLOAT, 0, NqTN_INSTANCE(AnimatorData, time)),
    NqTAGNAME{},
};

NqCLASSREG animator_reg;

void *animator_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, animator_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&animator_reg);
    if ((NqOBJ *)cl != obj) {
        AnimatorData *d = (AnimatorData *)NqCL_IADDR(cl, obj);
        switch (method) {
        case NqARM_PLAY: d->playing = 1; return obj;
        case NqARM_STOP: d->playing = 0; return obj;
        case NqARM_ISPLAYING: return NqIntToWord(d->playing);
        case NqARM_REWIND: d->time = 0; return obj;
        case NqRM_SET:
        case NqRM_GET: {
            // The time by address (the table has refused a value that is not finite already);
            // the other tags go on to the superclass.
            std::vector<NqTAG> rest;
            NqTAG *state = (NqTAG *)p3, *t;
            while (p3 && (t = NqTagNext(&state)) != NULL) {
                if (t->ident != NqARA_CurrentSeconds) {
                    rest.push_back(*t);
                } else if (t->value && method == NqRM_SET) {
                    d->time = *(const NqFLOAT *)t->value;
                } else if (t->value) {
                    *(NqFLOAT *)t->value = d->time;
                }
            }
            if (rest.empty()) return obj;
            rest.push_back({NqTAG_END, NULL});
            return NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
        }
        default: break;
        }
    }
    if (method == NqANIMM_EVALUATEAT && (NqOBJ *)cl != obj) {
        const NqFLOAT *t = (const NqFLOAT *)p3;
        if (!t || NqRefuseValue("nqanimator", "time", *t)) return NULL;
        ((AnimatorData *)NqCL_IADDR(cl, obj))->time = *t;
        return NqHostEvaluateAt((NqOBJ *)p1, *t) ? (void *)1 : NULL;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnimatorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_ANIMATOR,
                                   animator_dispatch,
                                   (int)sizeof(AnimatorData),
                                   "nqanimator",
                                   "nqcode",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &animator_reg);
}
