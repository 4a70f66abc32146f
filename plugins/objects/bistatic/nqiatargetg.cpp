// The target interactor gadget (3045, "nqiatargetg"): the running target interactor's type in a cycle.
#include "plugins/objects/bistatic/nqiatargetg.h"

#include "nqia/nqiagad.h"
#include "plugins/objects/bistatic/nqiatarget.h"
#include "selgad/s3cgad.h"

namespace {

// Offers the target interactor's type as a single cycle widget, built from static tables.
// make_control ties the panel and texts to the interactor class whose attribute the widget reads
// and sets, and registration passes that control to s3cgad.
enum { T_TYPE, T_TYPETIP, T_TYPE0, T_TYPE1, T_TYPE2, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Type", (char *)"Type", 0},
    {(char *)"TypeTip", (char *)"Target Type", 0},
    {(char *)"UnknownTarget", (char *)"Unknown", 0},
    {(char *)"FixedWingTarget", (char *)"Fixed", 0},
    {(char *)"RotaryWingTarget", (char *)"Rotary", 0},
};

// The order decides what each cycle entry reads: 0 is Unknown, 1 Fixed, 2 Rotary. Moving an entry
// would relabel existing types.
const int type_labels[] = {T_TYPE0, T_TYPE1, T_TYPE2};

const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::CYCLE, T_TYPE, T_TYPETIP, NqIATARGETGM_TYPECHANGED, NqIATARGETA_Type, 0)
        .sets(NqIATARGETA_Type)
        .labelled(type_labels, 3),
};

s3cgad::Panel panel = {0, "nqiatargetg", "nqbistatic", nullptr, nullptr, texts, T_COUNT, widgets, 1, 1, 0, 0};

s3cgad::Control make_control()
{
    s3cgad::Control c = {NqCLID_IATARGETGADGET, "nqiatargetg", "nqbistatic", nullptr, &panel, 0, false};
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    c.interactor = NqCLID_IATARGET;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int NqRegisterIaTargetGadgetClass(NqAPP *app)
{
    // The general interactor gadget class is registered first, and its failure stops this control
    // from being registered.
    return NqRegisterInteractorGadgetClass(app) && s3cgad::register_control(app, &control);
}
