// The animation output settings (569, "animosettings"): a render output whose data type object
// takes the frames of one animation in turn, inside its animation bracket.
#include <string.h>

#include "nqdtype/nqanimoutput.h"
#include "nqdtype/nqchannel.h"
#include "nqdtype/nqdtanim.h"
#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"

using namespace nqdtype;

namespace {

// The state of the animation bracket. in_animation is 1 from a successful BEGINANIMATION to
// ENDANIMATION and decides whether the per-frame BEGIN and END are treated as parts of one
// animation or as an ordinary single output.
struct AnimOutData {
    NqINT in_animation;
    NqINT frame; // the number of the next frame
};

// The frames have one image channel, "Color", of the colour channel's three samples.
const char kColor[] = "Color";

// Asks the colour channel class for its list of sample names. The result stays null if the class
// does not answer, so check it before indexing.
char **colour_names()
{
    char **names = nullptr;
    NqGetClassAttrs(NqCLID_COLORCHANNEL, NqCHCA_SubNames, &names, NqTAG_END);
    return names;
}

int subnames_get(NqCLASS *, NqOBJ *, void *v)
{
    *(char ***)v = colour_names();
    return 1;
}

const NqTAGNAME animout_attrs[] = {
    NqAccess("SubNames", NqOUTPA_SubNames, NqTID_LIST, subnames_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS animout_class = {animout_attrs, nullptr, "AnimOutputSettings", nullptr, nullptr, nullptr};

NqCLASSREG animout_reg;
int monitor_fps = 60;

AnimOutData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<AnimOutData *>(NqCL_IADDR(cl, obj)); }

// The frames' data type object, when it is one.
NqOBJ *frames_object(NqOBJ *obj)
{
    // Starts as null so that an unanswered attribute reads as no object. An object of another kind
    // also counts as none, and the callers then fall back to the plain output behaviour.
    NqOBJ *out = nullptr;
    NqGetAttrs(obj, NqOUTPA_OutputObject, &out, NqTAG_END);
    return out && NqObjectIsOfKind(out, NqCLID_DTANIM) ? out : nullptr;
}

// Treats the settings as an output with the single channel "Color" and keeps the animation
// bracket. The order is BEGINANIMATION, then OUTPM_BEGIN and OUTPM_END for each frame, then
// ENDANIMATION. Methods not handled here go to the output class.
void *animout_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &animout_class, &answer)) return answer;
    switch (method) {
    case NqOUTPM_MAKEDEFAULTBINDINGS: {
        // Old bindings are removed first, so asking for the defaults twice does not bind the
        // samples twice.
        NqSendMsgA3(obj, NqOUTPM_CLEARBINDINGS, nullptr, nullptr, nullptr);
        NqCLASS *colour = NqClassFind(NqCLID_COLORCHANNEL);
        char **names = colour_names();
        // Binds each colour sample to the image sample of the same name, at most three. Without
        // the colour class or its names, nothing is bound and the bindings stay empty.
        for (int s = 0; colour && names && names[s] && s < 3; ++s) {
            NqTAG tags[] = {{NqOUTPA_RaySubChannelName, names[s]},
                            {NqOUTPA_ImgSubChannelName, names[s]},
                            {NqOUTPA_RayChannelClass, NqIntToWord(NqCLID_COLORCHANNEL)},
                            {NqTAG_END, nullptr}};
            NqSendMsgA3(obj, NqOUTPM_ADDBINDING, (void *)colour->object.name, (void *)kColor, tags);
        }
        return obj;
    }
    // The name must match exactly, upper and lower case included; a missing name answers 0.
    case NqOUTPM_QUERYCHANNEL: return NqIntToWord(p3 && strcmp((const char *)p3, kColor) == 0);
    case NqOUTPM_SELECTCHANNEL: return obj;
    case NqOUTPM_SELECTCHANNELBYNAME: return p3 && strcmp((const char *)p3, kColor) == 0 ? obj : nullptr;
    case NqOUTPM_ENUMCHANNELS: {
        NqOBJ *target = (NqOBJ *)p1;
        if (!target) return nullptr;
        // The caller picks the method in p3, and the target in p1 receives it once, for the one
        // channel there is: byte samples, three of them, with their names.
        return NqSendMsg3(target, NqWordToInt(p3), NqIntToWord(NqTID_BYTE), (void *)kColor, NqOUTPA_SubCount,
                          NqIntToWord(3), NqOUTPA_SubNames, colour_names(), NqTAG_END);
    }
    case NqANIMOSETM_BEGINANIMATION: {
        AnimOutData *d = Data(cl, obj);
        d->frame = 0;
        NqOBJ *out = frames_object(obj);
        // With the frames' size known, the object opens its animation now; else at its first frame.
        if (out && NqWordToInt(p1) > 0 && NqWordToInt(p2) > 0) {
            NqSetAttrs(out, NqDTYPEA_Width, p1, NqDTYPEA_Height, p2, NqDTANIMA_CurrentFrame, NqIntToWord(0), NqTAG_END);
            // A refusal returns before in_animation is set, so a failed begin does not open the
            // bracket.
            if (!NqSendMsgA3(out, NqDTANIMM_BEGINANIMATION, nullptr, nullptr, nullptr)) return nullptr;
        }
        d->in_animation = 1;
        return obj;
    }
    case NqANIMOSETM_ENDANIMATION: {
        AnimOutData *d = Data(cl, obj);
        // Ending an animation that was not begun counts as success and sends nothing.
        if (!d->in_animation) return obj;
        // The mark is cleared before the object is told, so the bracket is closed even when the
        // object reports a failure.
        d->in_animation = 0;
        NqOBJ *out = frames_object(obj);
        return !out || NqSendMsgA3(out, NqDTANIMM_ENDANIMATION, nullptr, nullptr, nullptr) ? obj : nullptr;
    }
    case NqOUTPM_BEGIN: {
        AnimOutData *d = Data(cl, obj);
        // The frame number is set before the superclass begins the output, so the object already
        // knows which frame is coming.
        if (d->in_animation)
            if (NqOBJ *out = frames_object(obj))
                NqSetAttrs(out, NqDTANIMA_CurrentFrame, NqIntToWord(d->frame), NqTAG_END);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqOUTPM_END: {
        AnimOutData *d = Data(cl, obj);
        NqOBJ *out = d->in_animation ? frames_object(obj) : nullptr;
        // Within the animation the object stays for the next frame.
        if (!out) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // Counts the frame even if the END below fails. Starting from 0, three frames are numbered
        // 0, 1 and 2, and the counter is left at 3.
        d->frame++;
        return NqSendMsgA3(out, NqDTYPEM_END, nullptr, nullptr, nullptr) ? obj : nullptr;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&animout_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterAnimOutputSettingsClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OUTPUT,    NqCLID_ANIMOUTPUTSETTINGS,
                                   animout_dispatch, static_cast<int>(sizeof(AnimOutData)),
                                   "animosettings",  "nqdtype",
                                   nullptr,          0,
                                   nullptr,          nullptr};
    // The animation data type is registered as well as the superclass, because frames_object()
    // tests objects against that class.
    return NqRegisterOutputClass(app) && NqRegisterDtAnimationClass(app) && NqClassRegister(app, &def, &animout_reg);
}

int NqGetCurrentMonitorFPS(void) { return monitor_fps; }

// Zero or a negative rate brings back the default: -5 gives 60, while 144 is kept.
void NqHostSetMonitorFPS(int fps) { monitor_fps = fps > 0 ? fps : 60; }
