// The transmitter interactor gadget (3047, "nqiatransmitterg", on the host's point-light gadget): the running transmitter interactor's type in a cycle.
#include "plugins/objects/bistatic/nqiatransmitterg.h"

#include "nqia/nqialsp.h"
#include "plugins/objects/bistatic/nqiatransmitter.h"
#include "selgad/s3cgad.h"

namespace {

// Adds a type cycle for the transmitter interactor to the gadget of the host's point light. The
// widget table feeds the panel, and make_control joins the panel to the interactor class and to
// the superclass gadget. Registration then hands the finished control to s3cgad.
enum { T_TYPE, T_TYPETIP, T_TYPE0, T_TYPE1, T_TYPE2, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Type", (char *)"Type", 0},
    {(char *)"TypeTip", (char *)"Transmitter Type", 0},
    {(char *)"GenericTransmitter", (char *)"Generic", 0},
    {(char *)"FmTransmitter", (char *)"FM", 0},
    {(char *)"TVTransmitter", (char *)"TV", 0},
};

// Cycle entries follow this order: 0 Generic, 1 FM, 2 TV. The length must agree with the 3 passed
// to labelled.
const int type_labels[] = {T_TYPE0, T_TYPE1, T_TYPE2};

const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::CYCLE, T_TYPE, T_TYPETIP, NqIATRANSMITTERGM_TYPECHANGED, NqIATRANSMITTERA_Type, 0)
        .sets(NqIATRANSMITTERA_Type)
        .labelled(type_labels, 3),
};

s3cgad::Panel panel = {0, "nqiatransmitterg", "nqbistatic", nullptr, nullptr, texts, T_COUNT, widgets, 1, 1, 0, 0};

s3cgad::Control make_control()
{
    s3cgad::Control c = {NqCLID_IATRANSMITTERGADGET, "nqiatransmitterg", "nqbistatic", nullptr, &panel, 0, false};
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    c.interactor = NqCLID_IATRANSMITTER;
    // The superclass id and the function that registers it belong together; changing one means
    // changing the other, and the call in the register function below.
    c.super = NqCLID_IALSPGADGET;
    c.register_super = NqRegisterIaPointLightGadgetClass;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int NqRegisterIaTransmitterGadgetClass(NqAPP *app)
{
    return NqRegisterIaPointLightGadgetClass(app) && s3cgad::register_control(app, &control);
}
