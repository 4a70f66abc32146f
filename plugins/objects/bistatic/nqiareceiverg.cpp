// The receiver interactor gadget (3050, "nqiareceiverg"): the running receiver interactor's type in a cycle behind the site gadget's altitude field.
#include "plugins/objects/bistatic/nqiareceiverg.h"

#include "plugins/objects/bistatic/nqiabibaseg.h"
#include "plugins/objects/bistatic/nqiareceiver.h"
#include "selgad/s3cgad.h"

namespace {

// Describes a one-widget panel as static tables and registers it as a control tied to the receiver
// interactor class. The cycle widget both reads and sets the interactor's type attribute.
// make_control links the panel, the texts and the superclass, and the register function hands the
// result to s3cgad.
enum { T_TYPE, T_TYPETIP, T_TYPE0, T_TYPE1, T_TYPE2, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Foo", (char *)"Foo", 0},
    {(char *)"FooTip", (char *)"Receiver Foo", 0},
    {(char *)"ReceiverUnknown", (char *)"Unknown", 0},
    {(char *)"ReceiverFixed", (char *)"Fixed", 0},
    {(char *)"ReceiverMobile", (char *)"Mobile", 0},
};

// Position in this array is the entry in the cycle: entry 0 reads Unknown, 1 Fixed and 2 Mobile.
// The count of 3 given to labelled has to follow its length.
const int type_labels[] = {T_TYPE0, T_TYPE1, T_TYPE2};

const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::CYCLE, T_TYPE, T_TYPETIP, NqIARECEIVERGM_TYPECHANGED, NqIARECEIVERA_Type, 0)
        .sets(NqIARECEIVERA_Type)
        .labelled(type_labels, 3),
};

s3cgad::Panel panel = {0, "nqiareceiverg", "nqbistatic", nullptr, nullptr, texts, T_COUNT, widgets, 1, 1, 0, 0};

s3cgad::Control make_control()
{
    s3cgad::Control c = {NqCLID_IARECEIVERGADGET, "nqiareceiverg", "nqbistatic", nullptr, &panel, 0, false};
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    c.interactor = NqCLID_IARECEIVER;
    c.super = NqCLID_IABIBASEGADGET;
    c.register_super = NqRegisterIaBibaseGadgetClass;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int NqRegisterIaReceiverGadgetClass(NqAPP *app)
{
    // The superclass gadget goes first; if it fails, && keeps this control from being registered.
    return NqRegisterIaBibaseGadgetClass(app) && s3cgad::register_control(app, &control);
}
