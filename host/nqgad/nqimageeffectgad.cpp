// The host's image-effect editing (nqgad/nqimageeffectgad.h): the effect editor 380 with the
// effects the plug-ins announce, the image-effect gadget 845 that an effect's property gadget
// is made from, and the user-image gadget 1566 that edits a frame sequence.
#include "nqgad/nqimageeffectgad.h"

#include <mutex>
#include <string>
#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "oops/nqwidget.h"

namespace {

// ---- the effect editor 380 ----

struct Effect {
    // The key of an entry: the list holds at most one effect per model class.
    NqCLID model;
    std::string name;
    NqCLID gadget;
};
// Guards effects, which register_effect, the freeing of the editor class and NqImageEffectName all
// touch.
std::mutex effects_lock;
// In the order announced. Entries are only appended or all dropped together, so an effect keeps
// its index until the editor class is freed.
std::vector<Effect> effects;
NqCLASSREG editor_reg;

// Answers 1 when the model is in the list after the call, 0 when an argument is missing or memory
// runs out. The first announcement stands: after (5000, "Blur", 5001), a call with (5000, "Glow",
// 5002) answers 1 and changes nothing.
int register_effect(NqCLID model, const char *name, NqCLID gadget)
{
    if (!model || !name || !gadget)
        NqFAIL(0, "An image effect is announced with its model class, name and gadget class");
    std::lock_guard<std::mutex> hold(effects_lock);
    for (const Effect &e : effects)
        if (e.model == model) return 1;
    // Copying the name and growing the list can both throw; a failure becomes the answer 0, so no
    // exception leaves through the dispatcher.
    try {
        effects.push_back({model, name, gadget});
    } catch (...) {
        return 0;
    }
    return 1;
}

const NqTAGNAME editor_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS editor_class = {editor_attrs, nullptr, "PostImageEffectModelGadget", nullptr, nullptr, nullptr};

void *editor_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message whose object is the class itself. An effect is announced this way, with no editor
    // made: p1 is the model class, p2 the name, p3 the gadget class. Freeing the class is not
    // answered here: after the clean-up the message goes on to the code below.
    if ((NqOBJ *)cl == obj) {
        if (method == NqPIEMGCM_REGISTEREFFECT)
            return NqIntToWord(register_effect((NqCLID)NqWordToInt(p1), (const char *)p2, (NqCLID)NqWordToInt(p3)));
        if (method == NqRCM_FREECLASS) {
            {
                // The inner block lets the lock go before the registration is freed.
                std::lock_guard<std::mutex> hold(effects_lock);
                effects.clear();
            }
            NqClassRegFree(&editor_reg);
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &editor_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- the image-effect gadget 845 ----

struct EffectGadgetData {
    NqOBJ *channels;
    NqOBJ *converter;
};
NqCLASSREG effectgad_reg;

const NqTAGNAME effectgad_attrs[] = {
    NqField("Channels", NqIMGEFFGA_Channels, NqTID_OBJECT, NqIN(EffectGadgetData, channels)).hidden(),
    NqField("UnitConverter", NqIMGEFFGA_UnitConverter, NqTID_OBJECT, NqIN(EffectGadgetData, converter)).hidden(),
    NqTableEnd().quiet(),
};
const NqATTRCLASS effectgad_class = {effectgad_attrs, nullptr, "ImageEffectGadget", nullptr, nullptr, nullptr};

void *effectgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Done before the table sees the message, so the registration is released whatever
    // NqAttrHandle answers.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&effectgad_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &effectgad_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- the user-image gadget 1566 ----

struct UserImageGadgetData {
    NqOBJ *layer;
    NqINT fitcode;
};
NqCLASSREG uimggad_reg;

const NqTAGNAME uimggad_attrs[] = {
    NqField("Layer", NqUIMGDA_Layer, NqTID_OBJECT, NqIN(UserImageGadgetData, layer)).hidden(),
    NqField("FitCode", NqUIMGDCA_FitCode, NqTID_INTEGER, NqIN(UserImageGadgetData, fitcode)).hidden(),
    NqTableEnd().quiet(),
};
const NqATTRCLASS uimggad_class = {uimggad_attrs, nullptr, "UserImageGadget", nullptr, nullptr, nullptr};

void *uimggad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&uimggad_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &uimggad_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// Lists the effects by index: a caller counts up from 0 until NULL. With two effects announced, 0
// and 1 give names and 2 gives NULL. model and gadget may be NULL when not wanted, and stay
// untouched when there is no such index.
const char *NqImageEffectName(int index, NqCLID *model, NqCLID *gadget)
{
    std::lock_guard<std::mutex> hold(effects_lock);
    // A negative index has to be turned away here because index is cast to size_t below, where -1
    // would become a huge number.
    if (index < 0 || index >= (int)effects.size()) return nullptr;
    if (model) *model = effects[(size_t)index].model;
    if (gadget) *gadget = effects[(size_t)index].gadget;
    return effects[(size_t)index].name.c_str();
}

int NqRegisterPostImageEffectModelGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_POSTIMAGEEFFECTMODELGADGET,
                                   editor_dispatch,
                                   0,
                                   "nqpostimageeffectmodelgad",
                                   "nqgad",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    // The editor keeps no data of its own (size 0) and sits on the root class, which must exist
    // first.
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &editor_reg);
}

int NqRegisterImageEffectGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WIDGET,
                                   NqCLID_IMAGEEFFECTGADGET,
                                   effectgad_dispatch,
                                   (int)sizeof(EffectGadgetData),
                                   "nqimageeffectgad",
                                   "nqgad",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    return NqRegisterWidgetClass(app) && NqClassRegister(app, &def, &effectgad_reg);
}

int NqRegisterUserImageGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WIDGET,    NqCLID_USERIMAGEGADGET,
                                   uimggad_dispatch, (int)sizeof(UserImageGadgetData),
                                   "nquserimagegad", "nqgad",
                                   nullptr,          0,
                                   nullptr,          nullptr};
    // The widget class is made first; if that fails the gadget class is not tried and the answer
    // is 0.
    return NqRegisterWidgetClass(app) && NqClassRegister(app, &def, &uimggad_reg);
}
