// The constructor property gadget "p3constructor": the switches of every constructor (enabled,
// target, animated) below the level gadget's boolean type and simulation.
#include "primgad/p3constructor.h"

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

// Announcements of the animated-tag base that a choreography track came or went.
#ifndef NqTTM_NEWCHOR
#define NqTTM_NEWCHOR 70113
#endif
#ifndef NqTTM_DELCHOR
#define NqTTM_DELCHOR 70114
#endif

namespace {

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

using namespace p3page;

constexpr Field switch_field(int text, int tip, NqINT attribute, int method)
{
    return with_tip(check_field(text, WINDOW, PAGE, attribute, method), tip);
}

// Enabling or disabling a constructor adds or removes its choreography track: the layer tells
// its dependents after the write.
void *enabled_write(const Page &, NqCLASS *, NqOBJ *, Data *d, const Field &f, void *p1, void *p3)
{
    NqOBJ *model = d->model;
    chosen_write(model, p1, [&] {
        if (!model) return;
        NqOWuSetInt(model, f.attribute, NqWordToInt(p3));
        NqSendMsg(model, NqMM_CHANGED, NqWordToInt(p3) ? NqTTM_NEWCHOR : NqTTM_DELCHOR, NqIntToWord(0), NqTAG_END);
    });
    return NqIntToWord(TRUE);
}

// "Animated" is shown only to a page created with NqCONSTRUCTORGA_ShowAnimator.
constexpr Field fields[] = {
    routed(switch_field(E_ENABLED, E_ENABLEDTIP, NqCONSTRUCTORA_Enabled, NqCONSTRUCTORGM_ENABLED), Route::HANDLER),
    switch_field(E_TARGET, E_TARGETTIP, NqCONSTRUCTORA_Target, NqCONSTRUCTORGM_TARGET),
    shown_by(switch_field(E_ANIMATED, E_ANIMATEDTIP, NqCONSTRUCTORA_Animator, NqCONSTRUCTORGM_ANIMATOR),
             NqCONSTRUCTORGA_ShowAnimator),
};
constexpr NqINT watched[] = {NqCONSTRUCTORA_Enabled, NqCONSTRUCTORA_Target, NqCONSTRUCTORA_Animator};
constexpr NqINT creation_only[] = {NqCONSTRUCTORGA_ShowAnimator};

const Page page = define(NqCLID_CONSTRUCTORPROPERTYGADGET, NqCLID_LEVELGADGET, "p3constructor", NqCLID_CONSTRUCTOR,
                         "models/geometrics/geometrics/constructors", locale, E_COUNT, &constructor_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .blind_to_transform()
                      .keeping(creation_only)
                      .realizing(Realize::SUPER)
                      .handled_by(enabled_write)
                      .registering_super(NqRegisterLevelGadgetClass);

} // namespace

int NqRegisterConstructorPropertyGadgetClass(NqAPP *app) { return page_register(page, app); }
