// The effect gadget "p3effect": the post effect an effect stands for, chosen from the named
// objects of the post-effects layer.
//
// The gadget is a dependent of the post-effects layer (without flags, so the layer references
// it and tells it of changes through the idle queue): a change of the layer reads the list
// again, and a layer deleted first sends the gadget NqRM_UNREF, after which the gadget and its
// list no longer name it.
#include "primgad/p3effect.h"

#include <string>

#include "nqobj/nqeffect.h"
#include "oops/nqmodel.h"
#include "p3objgad.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_EFFECTPROPGADGET;
constexpr const char *CLASS_NAME = "p3effect";

// The model identifier the gadget depends on the post-effects layer with.
constexpr int FROM_POSTEFFECTS = 1;

enum Entry { E_EFFECT, E_EFFECTTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"SpecialEffect", (char *)"Special Effect:", 0},
    {(char *)"SpecialEffectTip", (char *)"Choose Special Effect to be associated with this object", 0},
};

NqCLASSREG effect_reg;

struct NqIDATA_st {
    NqOBJ *map;    // the geometry manager
    NqOBJ *effect; // the list of post effects
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *efflayer; // the post-effects layer the gadget depends on, or NULL
};

NqIDATA_st *idata(NqCLASS *cl, NqOBJ *obj) { return (NqIDATA_st *)NqCL_IADDR(cl, obj); }

// Stops following the post-effects layer. The layer answers the removal with NqRM_UNREF,
// which forgets it (see forget_layer).
void unfollow(NqIDATA_st *d, NqOBJ *obj)
{
    if (d->efflayer) NqSendMsgA3(d->efflayer, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    d->efflayer = nullptr;
}

// Lists the effects of `layer` (NULL: none) and follows it.
void follow(NqIDATA_st *d, NqOBJ *obj, NqOBJ *layer)
{
    if (layer == d->efflayer) return;
    unfollow(d, obj);
    d->efflayer = layer;
    if (layer) NqSendMsgA3(layer, NqMM_ADDDEPENDENT, NqIntToWord(0), NqIntToWord(FROM_POSTEFFECTS), obj);
    if (d->effect) NqSetAttrs(d->effect, NqWGA_UserData, layer, NqTAG_END);
}

// The layer dropped the gadget or is being deleted: nothing may reach it any more. Its
// reference is not passed on, so the gadget (which its window owns) stays.
void forget_layer(NqIDATA_st *d)
{
    d->efflayer = nullptr;
    if (d->effect) NqSetAttrs(d->effect, NqWGA_UserData, nullptr, NqTAG_END);
}

// Reads the layer's effects again, keeping the chosen one where it is still listed.
void reread_list(NqIDATA_st *d)
{
    if (!d->effect || !d->efflayer) return;
    const char *label = nullptr;
    NqGetAttrs(d->effect, NqLLCA_ActiveByLabel, &label, NqTAG_END);
    const std::string chosen = label ? label : ""; // the label goes with the old entries
    NqSetAttrs(d->effect, NqWGA_UserData, d->efflayer, NqLLCA_ActiveByLabel, chosen.c_str(), NqTAG_END);
}

void *effect_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqIDATA_st *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            p3::reparent(d->effect, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_PostEffects: follow(d, obj, (NqOBJ *)t->value); break;
        default:
            // During creation the superclass has seen the tags in its own CREATE.
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

void *effect_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    NqIDATA_st *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->map, NqTAG_END);
    d->effect = p3::add_obj_widget(o, d->window, d->map,
                                   {NqCLID_LISTLAYERCYCLE, NqClassRegText(&effect_reg, E_EFFECT),
                                    NqClassRegText(&effect_reg, E_EFFECTTIP), nullptr, NqPEFGM_EFFECT, false, nullptr});
    if (!d->effect) {
        p3::fail_creation(o);
        return NULL;
    }
    effect_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *effect_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqIDATA_st *d = idata(cl, obj);
    unfollow(d, obj);
    if (d->effect) {
        p3::unmap_widget(d->effect, obj, NqPEFGM_EFFECT);
        // The list stays in the window, which may outlive the layer.
        NqSetAttrs(d->effect, NqWGA_UserData, nullptr, NqTAG_END);
    }
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// The chosen effect's name goes to every selected effect; the layer's dependents are told
// that a name changed.
void *choose_effect(NqIDATA_st *d, void *event)
{
    if (NqWordToInt(event) != NqOGM_GADGETUP) return NqIntToWord(TRUE); // a press or a focus loss chooses nothing
    NqOBJ *model = d->model;
    const char *label = nullptr;
    if (d->effect) NqGetAttrs(d->effect, NqLLCA_ActiveByLabel, &label, NqTAG_END);
    if (!model || !label) return NULL; // an empty list names no effect
    // The label lives only until the list reads its entries again, which the refresh after
    // the write does.
    const std::string name = label;
    NqOWuSetString(model, NqEFA_EffectName, name.c_str());
    NqTAG changed[2] = {{NqRA_Name, (void *)name.c_str()}, {NqTAG_END, nullptr}};
    NqSendMsgA3(model, NqMM_CHANGED, NULL, NULL, changed);
    return NqIntToWord(TRUE);
}

void *effect_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&effect_reg);
            return NULL;
        }
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: return effect_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return effect_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return effect_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_UNREF: {
        NqIDATA_st *d = idata(cl, obj);
        if (!p3 || (NqOBJ *)p3 != d->efflayer) break;
        forget_layer(d);
        return obj;
    }
    case NqRM_UPDATE:
        if (NqWordToInt(p2) != FROM_POSTEFFECTS) break;
        reread_list(idata(cl, obj));
        return obj;
    case NqPRPGADM_NEEDSUPDATE: {
        NqINT tag = NqWordToInt(p3);
        if (tag == 0 || tag == NqEFA_EffectName) return NqIntToWord(TRUE);
        break;
    }
    case NqPRPGADM_DOUPDATE:
        // Selected effects that name different effects show the first; the gadget sets no
        // conflict mark of its own.
        if (p3) NqOWuSetStringGad((NqOBJ *)p3, idata(cl, obj)->effect, NqEFA_EffectName, NqLLCA_ActiveByLabel);
        break;
    case NqPEFGM_EFFECT: return choose_effect(idata(cl, obj), p1);
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterEffectPropertyGadgetClass(NqAPP *app)
{
    if (effect_reg.cl) return TRUE;
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, effect_dispatch,
                                                   (int)sizeof(NqIDATA_st), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &effect_reg)) return FALSE;
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_EFFECT, NqPRPGADT_SPECIFIC);
    return TRUE;
}
