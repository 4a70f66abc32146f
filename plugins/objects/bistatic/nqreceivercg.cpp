// The receiver control gadget (3011, "nqreceivercg", a level tool bar): the selected
// receivers' noise factor and the site buttons, on the bar scheme.
#include "plugins/objects/bistatic/nqreceivercg.h"

#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "primgad/s3bar.h"
#include "selgad/s3level.h"
#include "plugins/objects/bistatic/nqiareceiver.h"
#include "plugins/objects/bistatic/nqiatransmitter.h"
#include "plugins/objects/bistatic/nqreceiver.h"
#include "nqradaredit.h"
#include "nqradaricons.h"

namespace {

// Describes a tool bar with a noise field and two buttons that name the interactors for a new
// receiver and a new transmitter. The rows, texts and layout are plain tables, and make_bar joins
// them into one s3bar::Bar that the bar scheme runs. An edit of the noise field reaches
// noise_edit, which commits the value to the objects held in prims.
// NqRegisterReceiverControlGadgetClass registers the receiver class first and then the bar.
enum { T_NEWTRANSMITTER, T_NEWTRANSMITTERTIP, T_NEWRECEIVER, T_NEWRECEIVERTIP, T_NOISE, T_NOISETIP, T_COUNT };

// Rows refer to these entries by the T_ numbers, so the order here must match the enum. T_NOISE is
// 4, for example, and has to find "Noise" in the fifth place.
NqLOCALE texts[T_COUNT] = {
    {(char *)"NewTransmitter", (char *)"Transmitter", 0},
    {(char *)"NewTransmitterTip", (char *)"Create new transmitter for the radar", 0},
    {(char *)"NewReceiver", (char *)"Receiver", 0},
    {(char *)"NewReceiverTip", (char *)"Create new receiver for the radar", 0},
    {(char *)"Noise", (char *)"Noise", 0},
    {(char *)"NoiseTip", (char *)"Noise factor", 0},
};

const char HELP_URL[] = "models/geometrics/receiver";

// The bar scheme reaches these members through byte offsets taken with AT, so a member named in
// rows or layout can move but not vanish, and the type must stay fit for offsetof.
struct ReceiverBarData {
    NqOBJ *window, *packer, *receiver, *transmitter, *noise, *layer, *prims;
    NqINT undo_active;
};

const NqTAG noise_options[] = {
    {NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {NqTAG_END, NULL}};
const s3bar::Field noise_field = {NqCLID_FLOATGADGET, NqRECEIVERA_Noise, noise_options};

// Declared before its definition to break a circle: noise_edit reads the application from the bar,
// and the bar is built from rows, which name noise_edit.
extern s3bar::Bar receiver_bar;

void *noise_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    ReceiverBarData *d = (ReceiverBarData *)rec;
    // Without target objects there is nothing to commit to, and the answer is 0 instead of the
    // gadget.
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_float(receiver_bar.reg.app, d->prims, NqRECEIVERA_Noise, d->noise, p1, p3, true);
    return obj;
}

#define AT(f) offsetof(ReceiverBarData, f)
const s3bar::Row rows[] = {
    s3bar::field_row(NqRECEIVERCGM_NOISE, T_NOISE, T_NOISETIP, &noise_field).kept_at(AT(noise)).handled_by(noise_edit),
    nqradaricons::new_site_button(NqRECEIVERCGM_NEWRECEIVER, T_NEWRECEIVER, T_NEWRECEIVERTIP, &nqradaricons::receiver,
                                  NqCLID_IARECEIVER, HELP_URL, AT(receiver)),
    nqradaricons::new_site_button(NqRECEIVERCGM_NEWTRANSMITTER, T_NEWTRANSMITTER, T_NEWTRANSMITTERTIP,
                                  &nqradaricons::transmitter, NqCLID_IATRANSMITTER, HELP_URL, AT(transmitter)),
};

const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

const NqINT watched[] = {0, NqRECEIVERA_Noise};

void registered(NqAPP *, s3bar::Bar *)
{
    NqSetClassAttrs(NqCLID_RECEIVERCONTROLGADGET, NqRCA_Description, "Receiver gadget", NqTAG_END);
}

// Besides the superclass, this registers the interactor classes that the two site buttons refer to
// by id. A failure stops the chain, so later ones are not tried.
int register_supers(NqAPP *app)
{
    return NqRegisterLevelToolGadgetClass(app) && NqRegisterIaReceiverClass(app) && NqRegisterIaTransmitterClass(app);
}

s3bar::Bar make_bar()
{
    s3bar::Bar b = s3bar::record_bar<ReceiverBarData>("nqreceivercg", NqCLID_RECEIVERCONTROLGADGET, NqCLID_RECEIVER,
                                                      rows, texts, &layout, watched, s3bar::count_of(watched));
    b.library = "nqbistatic";
    b.superclass = NqCLID_LEVELTOOLGADGET;
    b.register_super = register_supers;
    b.own_edit_mode = true;
    b.after_register = registered;
    return b;
}

// Built during static initialization. Objects in one source file are initialized in the order of
// their definitions, so rows and layout must stay above this line.
s3bar::Bar receiver_bar = make_bar();

} // namespace

int NqRegisterReceiverControlGadgetClass(NqAPP *app)
{
    return NqRegisterReceiverClass(app) && s3bar::register_bar(app, &receiver_bar);
}
