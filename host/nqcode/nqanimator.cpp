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
#include "nqobj/nqttag.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"

#include <math.h>

#include <memory>
#include <vector>

namespace {

struct AnimatorData {
    NqFLOAT time;
    NqINT playing; // between PLAY and STOP (the headless host plays no frames itself)
    NqFLOAT seconds;
    NqINT frames, play_loop;
    NqINT fps, play_range, range_first, range_last;
};
const AnimatorData animator_defaults = {0, 0, 10, 250, 1, NqAR_FRAMESPERSECOND, 0, 0, 0};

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

// The scene roots of the layers this animator runs.
std::vector<NqOBJ *> roots_of(NqOBJ *animator)
{
    std::vector<NqOBJ *> roots;
    NqOBJ *list = object_attr(animator_reg.app ? NqAppGetRoot(animator_reg.app) : nullptr, NqNORDA_LayerList);
    if (!list) return roots;
    for (intptr_t i = 0;; i++) {
        NqOBJ *layer = (NqOBJ *)NqSendMsgA3(list, NqLAYLM_LAYERAT, (void *)i, NULL, NULL);
        if (!layer) break;
        if (object_attr(layer, NqLAYA_Animator) != animator) continue;
        if (NqOBJ *root = object_attr(object_attr(layer, NqLAYA_Prims), NqPLAYA_Root)) roots.push_back(root);
    }
    return roots;
}

// The scene root of each layer this animator runs hears NqTTM_TIME with the new time and its
// frame (a level passes it on to its tree). Each root is held for its call, so a receiver
// deleting others (or itself) leaves the walk sound.
void announce_time(NqOBJ *animator, NqFLOAT t)
{
    const std::vector<NqOBJ *> roots = roots_of(animator);
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (NqOBJ *o : roots) holds.emplace_back(new NqHeld(o));
    for (size_t i = 0; i < roots.size(); i++) {
        NqFLOAT time = t;
        if (!holds[i]->deleted()) NqSendMsgA3(roots[i], NqTTM_TIME, NULL, NqIntToWord(frame_of(t)), &time);
    }
}

int collect_object(NqOBJ *obj, void *data)
{
    ((std::vector<NqOBJ *> *)data)->push_back(obj);
    return 1;
}

// Every object of the scenes this animator runs, depth-first from each root, hears `method` once
// (NqTTM_BEGINANIM when playing starts, NqTTM_ENDANIM when it stops). The objects are held while
// the message walks, so that one deleted by another is passed over.
void announce_run(NqOBJ *animator, int method)
{
    std::vector<NqOBJ *> objects;
    NqTAG walk[] = {{NqRA_Hook, (void *)&collect_object}, {NqRA_HookData, &objects}, {NqTAG_END, NULL}};
    for (NqOBJ *root : roots_of(animator)) NqSendMsgA3(root, NqPRIMM_ENUM, NULL, NULL, walk);
    std::vector<std::unique_ptr<NqHeld>> holds;
    for (NqOBJ *o : objects) holds.emplace_back(new NqHeld(o));
    for (size_t i = 0; i < objects.size(); i++)
        if (!holds[i]->deleted()) NqSendMsgA(objects[i], method, NULL);
}

// The scene's time, under both its names: a new time reaches the scene after the store, so
// receivers read it back.
int time_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = ((AnimatorData *)NqCL_IADDR(cl, obj))->time;
    return 1;
}
int time_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    AnimatorData *d = (AnimatorData *)NqCL_IADDR(cl, obj);
    const NqFLOAT t = *(const NqFLOAT *)v;
    if (d->time == t) return 1;
    d->time = t;
    NqHeld self(obj);
    announce_time(obj, t);
    return 1;
}

const NqTAGNAME animator_attrs[] = {
    NqAccess("Time", NqANIMA_Time, NqTID_FLOAT, time_get, time_set).unit("s"),
    NqAccess("CurrentSeconds", NqARA_CurrentSeconds, NqTID_FLOAT, time_get, time_set).unit("s"),
    NqField("Seconds", NqARA_Seconds, NqTID_FLOAT, NqIN(AnimatorData, seconds)).floor(0).unit("s"),
    NqField("Frames", NqARA_Frames, NqTID_INTEGER, NqIN(AnimatorData, frames)).floor(1),
    NqField("PlayLoop", NqARA_PlayLoop, NqTID_BOOLEAN, NqIN(AnimatorData, play_loop)),
    NqField("FramesPerSecond", NqARA_FramesPerSecond, NqTID_INTEGER, NqIN(AnimatorData, fps)).range(1, 1000).refused(),
    NqField("PlayRange", NqARA_PlayRange, NqTID_BOOLEAN, NqIN(AnimatorData, play_range)),
    NqField("RangeFirstFrame", NqARA_RangeFirstFrame, NqTID_INTEGER, NqIN(AnimatorData, range_first))
        .range(-NqAR_MAXFRAME, NqAR_MAXFRAME),
    NqField("RangeLastFrame", NqARA_RangeLastFrame, NqTID_INTEGER, NqIN(AnimatorData, range_last))
        .range(-NqAR_MAXFRAME, NqAR_MAXFRAME),
    NqTAGNAME{},
};
const NqATTRCLASS animator_class = {animator_attrs, &animator_defaults, "Animator", nullptr, nullptr, nullptr};

void *animator_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &animator_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&animator_reg);
    if ((NqOBJ *)cl != obj) {
        AnimatorData *d = (AnimatorData *)NqCL_IADDR(cl, obj);
        switch (method) {
        case NqARM_PLAY:
            if (!d->playing) {
                d->playing = 1;
                NqHeld self(obj);
                announce_run(obj, NqTTM_BEGINANIM);
            }
            return obj;
        case NqARM_STOP:
            if (d->playing) {
                d->playing = 0;
                NqHeld self(obj);
                announce_run(obj, NqTTM_ENDANIM);
            }
            return obj;
        case NqARM_ISPLAYING: return NqIntToWord(d->playing);
        case NqARM_FRAMETOTIME:
            if (!p3) return NULL;
            *(NqFLOAT *)p3 = (NqFLOAT)NqWordToInt(p1) / (d->fps > 0 ? d->fps : NqAR_FRAMESPERSECOND);
            return (void *)1;
        case NqARM_NEXTFRAME: {
            const NqFLOAT next = d->time + 1.0 / (d->fps > 0 ? d->fps : NqAR_FRAMESPERSECOND);
            NqHeld self(obj);
            time_set(cl, obj, (void *)&next);
            return obj;
        }
        case NqARM_REWIND:
            if (d->time != 0) {
                d->time = 0;
                NqHeld self(obj);
                announce_time(obj, 0);
            }
            return obj;
        default: break;
        }
    }
    if (method == NqANIMM_EVALUATEAT && (NqOBJ *)cl != obj) {
        const NqFLOAT *t = (const NqFLOAT *)p3;
        NqFLOAT now = t ? *t : 0;
        if (!t || NqAttrRefuses(&animator_class, NqANIMA_Time, &now, 1)) return NULL;
        AnimatorData *d = (AnimatorData *)NqCL_IADDR(cl, obj);
        const bool changed = d->time != now;
        d->time = now;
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
