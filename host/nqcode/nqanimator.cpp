// The host's animator (class 87, "nqanimator"): keeps the scene's time and evaluates the scene
// at a time (NqANIMM_EVALUATEAT), running the constructors' choreographies through the
// animation of managed tags (NqHostEvaluateAt).
#include "core/nqvector.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqcodestandin.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqhostattrs.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqvalcheck.h"

#include <math.h>

#include <memory>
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

NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *value = nullptr;
    if (obj) NqGetAttrs(obj, tag, &value, NqTAG_END);
    return value;
}

// The frame of a time: the nearest frame at NqAR_FRAMESPERSECOND, bounded so that it fits a word
// on every platform.
intptr_t frame_of(NqFLOAT t)
{
    const double f = floor(t * NqAR_FRAMESPERSECOND + 0.5);
    return (intptr_t)(f > NqAR_MAXFRAME ? NqAR_MAXFRAME : f < -NqAR_MAXFRAME ? -NqAR_MAXFRAME : f);
}

// The scene root of each layer this animator runs hears NqTTM_TIME with the new time and its
// frame (a level passes it on to its tree). Each root is held for its call, so a receiver
// deleting others (or itself) leaves the walk sound.
void announce_time(NqOBJ *animator, NqFLOAT t)
{
    NqOBJ *list = object_attr(animator_reg.app ? NqAppGetRoot(animator_reg.app) : nullptr, NqNORDA_LayerList);
    if (!list) return;
    std::vector<NqOBJ *> roots;
    for (intptr_t i = 0;; i++) {
        NqOBJ *layer = (NqOBJ *)NqSendMsgA3(list, NqLAYLM_LAYERAT, (void *)i, NULL, NULL);
        if (!layer) break;
        if (object_attr(layer, NqLAYA_Animator) != animator) continue;
        if (NqOBJ *root = object_attr(object_attr(layer, NqLAYA_Prims), NqPLAYA_Root)) roots.push_back(root);
    }
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (NqOBJ *o : roots) holds.emplace_back(new NqHeld(o));
    for (size_t i = 0; i < roots.size(); i++) {
        NqFLOAT time = t;
        if (!holds[i]->deleted()) NqSendMsgA3(roots[i], NqTTM_TIME, NULL, NqIntToWord(frame_of(t)), &time);
    }
}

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
        case NqARM_REWIND:
            if (d->time != 0) {
                d->time = 0;
                NqHeld self(obj);
                announce_time(obj, 0);
            }
            return obj;
        case NqRM_SET:
        case NqRM_GET: {
            // The time by address (the table has refused a value that is not finite already);
            // the other tags go on to the superclass.
            std::vector<NqTAG> rest;
            NqTAG *state = (NqTAG *)p3, *t;
            const NqFLOAT before = d->time;
            while (p3 && (t = NqTagNext(&state)) != NULL) {
                if (t->ident != NqARA_CurrentSeconds) {
                    rest.push_back(*t);
                } else if (t->value && method == NqRM_SET) {
                    d->time = *(const NqFLOAT *)t->value;
                } else if (t->value) {
                    *(NqFLOAT *)t->value = d->time;
                }
            }
            void *answer = obj;
            if (!rest.empty()) {
                rest.push_back({NqTAG_END, NULL});
                answer = NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
            }
            // A new time reaches the scene (after the write, so receivers read it back).
            if (method == NqRM_SET && d->time != before) {
                NqHeld self(obj);
                announce_time(obj, d->time);
            }
            return answer;
        }
        default: break;
        }
    }
    if (method == NqANIMM_EVALUATEAT && (NqOBJ *)cl != obj) {
        const NqFLOAT *t = (const NqFLOAT *)p3;
        if (!t || NqRefuseValue("nqanimator", "time", *t)) return NULL;
        AnimatorData *d = (AnimatorData *)NqCL_IADDR(cl, obj);
        const bool changed = d->time != *t;
        d->time = *t;
        const NqFLOAT now = *t;
        NqHeld self(obj);
        void *answer = NqHostEvaluateAt((NqOBJ *)p1, now) ? (void *)1 : NULL;
        if (changed && !self.deleted()) announce_time(obj, now);
        return answer;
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
