// The effect gadget "p3effect": the post effect an effect stands for, chosen from the named
// objects of the post-effects layer.
//
// The gadget is a dependent of the post-effects layer (without flags, so the layer references
// it and tells it of changes through the idle queue): a change of the layer reads the list
// again, and a layer deleted first sends the gadget NqRM_UNREF, after which the gadget and its
// list no longer name it.
#include "primgad/p3effect.h"

#include "nqobj/nqeffect.h"
#include "oops/nqmodel.h"
#include "primgad/p3page.h"

#include <string>

namespace {

using namespace p3page;

// The model identifier the gadget depends on the post-effects layer with.
constexpr int FROM_POSTEFFECTS = 1;

enum Entry { E_EFFECT, E_EFFECTTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"SpecialEffect", (char *)"Special Effect:", 0},
    {(char *)"SpecialEffectTip", (char *)"Choose Special Effect to be associated with this object", 0},
};

// The post-effects layer the page depends on, or NULL.
struct Own {
    NqOBJ *efflayer;
};

NqOBJ *&efflayer(Data *d) { return own_of<Own>(d)->efflayer; }

enum { F_EFFECT };

// Stops following the post-effects layer. The layer answers the removal with NqRM_UNREF,
// which forgets it (see forget_layer).
void unfollow(Data *d, NqOBJ *obj)
{
    if (efflayer(d)) NqSendMsgA3(efflayer(d), NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    efflayer(d) = nullptr;
}

// Lists the effects of `layer` (NULL: none) and follows it.
void follow(Data *d, NqOBJ *obj, NqOBJ *layer)
{
    if (layer == efflayer(d)) return;
    unfollow(d, obj);
    efflayer(d) = layer;
    if (layer) NqSendMsgA3(layer, NqMM_ADDDEPENDENT, NqIntToWord(0), NqIntToWord(FROM_POSTEFFECTS), obj);
    if (d->widgets[F_EFFECT]) NqSetAttrs(d->widgets[F_EFFECT], NqWGA_UserData, layer, NqTAG_END);
}

// The layer dropped the page or is being deleted: nothing may reach it any more. Its
// reference is not passed on, so the page (which its window owns) stays.
void forget_layer(Data *d)
{
    efflayer(d) = nullptr;
    if (d->widgets[F_EFFECT]) NqSetAttrs(d->widgets[F_EFFECT], NqWGA_UserData, nullptr, NqTAG_END);
}

// Reads the layer's effects again, keeping the chosen one where it is still listed.
void reread_list(Data *d)
{
    NqOBJ *list = d->widgets[F_EFFECT];
    if (!list || !efflayer(d)) return;
    const char *label = chosen_label(list);
    const std::string chosen = label ? label : ""; // the label goes with the old entries
    NqSetAttrs(list, NqWGA_UserData, efflayer(d), NqLLCA_ActiveByLabel, chosen.c_str(), NqTAG_END);
}

// The post-effects layer is followed, not passed on.
bool follow_tag(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const NqTAG *t, bool)
{
    if (t->ident != NqPRPGADA_PostEffects) return false;
    follow(d, obj, (NqOBJ *)t->value);
    return true;
}

// The layer's own messages, and the list let go of the layer when the page goes.
bool layer_messages(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        unfollow(d, obj);
        // The list stays in the window, which may outlive the layer.
        if (d->widgets[F_EFFECT]) NqSetAttrs(d->widgets[F_EFFECT], NqWGA_UserData, nullptr, NqTAG_END);
        return false;
    case NqRM_UNREF:
        if (!p3 || (NqOBJ *)p3 != efflayer(d)) return false;
        forget_layer(d);
        *result = obj;
        return true;
    case NqRM_UPDATE:
        if (NqWordToInt(p2) != FROM_POSTEFFECTS) return false;
        reread_list(d);
        *result = obj;
        return true;
    default: return false;
    }
}

// The chosen effect's name goes to every selected effect (an empty list names none); the
// layer's dependents are told that a name changed. Selected effects that name different
// effects show the first.
const Field FIELDS[] = {no_help(
    with_tip(listing(routed(material_field(E_EFFECT, WINDOW, PAGE, NqEFA_EffectName, NqPEFGM_EFFECT), Route::NAME),
                     NqPRPGADA_PostEffects),
             E_EFFECTTIP))};
constexpr NqINT UPDATE[] = {NqEFA_EffectName};

NqCLASSREG effect_reg;

const Page PAGE_DEF = define(NqCLID_EFFECTPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3effect", NqCLID_EFFECT, nullptr,
                             locale, E_COUNT, &effect_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .taking(follow_tag)
                          .answering(layer_messages)
                          .keeping_own((int)sizeof(Own))
                          .blind_to_transform();

} // namespace

int NqRegisterEffectPropertyGadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
