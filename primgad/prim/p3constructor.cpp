// The constructor property gadget "p3constructor": the switches of every constructor (enabled,
// target, animated) below the level gadget's boolean type and simulation.
#include "primgad/p3constructor.h"

#include "nqobj/nqlevel.h"
#include "p3util.h"

// Announcements of the animated-tag base that a choreography track came or went.
#ifndef NqTTM_NEWCHOR
#define NqTTM_NEWCHOR 70113
#endif
#ifndef NqTTM_DELCHOR
#define NqTTM_DELCHOR 70114
#endif

namespace {

constexpr NqCLID CLASS_ID = NqCLID_CONSTRUCTORPROPERTYGADGET;
constexpr const char *CLASS_NAME = "p3constructor";
constexpr const char *HELP = "models/geometrics/geometrics/constructors";

enum Entry { E_ENABLED, E_ENABLEDTIP, E_TARGET, E_TARGETTIP, E_ANIMATED, E_ANIMATEDTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"ConstructEnabled", (char *)"Construction Enabled", 0},
    {(char *)"ConstructEnabledTip", (char *)"Enable or disable constructor", 0},
    {(char *)"IsTarget", (char *)"Target", 0},
    {(char *)"IsTargetTip", (char *)"Act as a target for other constructor", 0},
    {(char *)"Animated", (char *)"Animated", 0},
    {(char *)"AnimatedTip", (char *)"Act as an active animimation path rather just a deformator", 0},
};

NqCLASSREG constructor_reg;

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer;
    NqOBJ *enabled;
    NqOBJ *animator;
    NqOBJ *target;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void *constructor_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            p3::reparent(d->enabled, d->window);
            p3::reparent(d->animator, d->window);
            p3::reparent(d->target, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_UnitConverter:
            // The checkboxes take no unit converter; the superclass may.
            if (!creating) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            break;
        case NqCONSTRUCTORGA_ShowAnimator: break; // read at creation only
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

// One checkbox of the gadget, in packing order.
struct Switch {
    NqOBJ *nqidata::*slot;
    int text, tip, method;
    NqINT attribute;
};

constexpr Switch SWITCHES[] = {
    {&nqidata::enabled, E_ENABLED, E_ENABLEDTIP, NqCONSTRUCTORGM_ENABLED, NqCONSTRUCTORA_Enabled},
    {&nqidata::target, E_TARGET, E_TARGETTIP, NqCONSTRUCTORGM_TARGET, NqCONSTRUCTORA_Target},
    {&nqidata::animator, E_ANIMATED, E_ANIMATEDTIP, NqCONSTRUCTORGM_ANIMATOR, NqCONSTRUCTORA_Animator},
};

void *constructor_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqBOOL show_animator = FALSE;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqCONSTRUCTORGA_ShowAnimator, &show_animator,
              (NqINT)sizeof(show_animator), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);

    for (const Switch &s : SWITCHES) {
        if (s.slot == &nqidata::animator && !show_animator) continue;
        NqOBJ *w = p3::add_widget(o, d->window, d->packer,
                                  {NqCLID_CHECKBOX, NqClassRegText(&constructor_reg, s.text),
                                   NqClassRegText(&constructor_reg, s.tip), HELP, s.method, nullptr});
        if (!w) {
            p3::fail_creation(o);
            return NULL;
        }
        d->*s.slot = w;
    }
    constructor_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *constructor_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::unmap_widget(d->enabled, obj, NqCONSTRUCTORGM_ENABLED);
    p3::unmap_widget(d->animator, obj, NqCONSTRUCTORGM_ANIMATOR);
    p3::unmap_widget(d->target, obj, NqCONSTRUCTORGM_TARGET);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *constructor_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list)
        for (const Switch &s : SWITCHES)
            if (d->*s.slot) NqOWuSetIntGad(list, d->*s.slot, s.attribute, NqGCBA_Checked);
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

// Enabling or disabling a constructor adds or removes its choreography track: the layer
// tells its dependents after the write.
void *constructor_enabled(NqCLASS *cl, NqOBJ *obj, void *p1, void *p3)
{
    NqOBJ *model = idata(cl, obj)->model;
    p3::chosen_write(model, p1, [&] { NqOWuSetInt(model, NqCONSTRUCTORA_Enabled, NqWordToInt(p3)); });
    if (model)
        NqSendMsg(model, NqMM_CHANGED, NqWordToInt(p3) ? NqTTM_NEWCHOR : NqTTM_DELCHOR, NqIntToWord(0), NqTAG_END);
    return NqIntToWord(TRUE);
}

void *constructor_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return constructor_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return constructor_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return constructor_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&constructor_reg);
        return NULL;
    case NqWGM_REALIZE: NqDoSuperA3(cl, obj, NqWGM_REALIZE, NULL, NULL, NULL); return NqIntToWord(1);
    case NqPRPGADM_NEEDSUPDATE: {
        NqINT tag = NqWordToInt(p3);
        if (tag == 0 || tag == NqCONSTRUCTORA_Enabled || tag == NqCONSTRUCTORA_Target || tag == NqCONSTRUCTORA_Animator)
            return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRPGADM_DOUPDATE: return constructor_doupdate(cl, obj, p1, p2, p3);
    case NqCONSTRUCTORGM_ENABLED: return constructor_enabled(cl, obj, p1, p3);
    case NqCONSTRUCTORGM_TARGET:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetInt(idata(cl, obj)->model, NqCONSTRUCTORA_Target, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    case NqCONSTRUCTORGM_ANIMATOR:
        p3::chosen_write(idata(cl, obj)->model, p1,
                         [&] { NqOWuSetInt(idata(cl, obj)->model, NqCONSTRUCTORA_Animator, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterConstructorPropertyGadgetClass(NqAPP *app)
{
    if (!NqRegisterLevelGadgetClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LEVELGADGET, CLASS_ID, constructor_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &constructor_reg)) return FALSE;
    p3::install(CLASS_ID, NqCLID_CONSTRUCTOR, NqPRPGADT_SPECIFIC);
    return TRUE;
}
