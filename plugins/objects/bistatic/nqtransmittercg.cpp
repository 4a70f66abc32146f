// The transmitter control gadget (3000, "nqtransmittercg", on the site control gadget): the
// selected transmitters' frequency and power behind the altitude, and the site buttons.
#include "plugins/objects/bistatic/nqtransmittercg.h"

#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "primgad/s3bar.h"
#include "plugins/objects/bistatic/nqbibasecg.h"
#include "plugins/objects/bistatic/nqiareceiver.h"
#include "plugins/objects/bistatic/nqiatransmitter.h"
#include "nqradaredit.h"
#include "nqradaricons.h"

namespace {

// Builds a control gadget that edits the frequency and power of the selected transmitters and
// carries two buttons for creating sites. Constant tables describe the texts, fields, rows and
// record offsets, and make_bar gathers them into one bar description while the module is being
// initialised. Registration later hands that description to the s3bar code. An edit in either
// field reaches its own handler, which passes the field's gadget and the record's prims on to
// nqradaredit. The handlers and the registration share the single transmitter_bar, which also
// supplies the application for the commits.
enum {
    T_NEWTRANSMITTER,
    T_NEWTRANSMITTERTIP,
    T_NEWRECEIVER,
    T_NEWRECEIVERTIP,
    T_FREQUENCY,
    T_FREQUENCYTIP,
    T_POWER,
    T_POWERTIP,
    T_COUNT
};

// Indexed by the T_ values, so an entry must move together with its enumerator.
NqLOCALE texts[T_COUNT] = {
    {(char *)"NewTransmitter", (char *)"Transmitter", 0},
    {(char *)"NewTransmitterTip", (char *)"Create new transmitter for the radar", 0},
    {(char *)"NewReceiver", (char *)"Receiver", 0},
    {(char *)"NewReceiverTip", (char *)"Create new receiver for the radar", 0},
    {(char *)"Frequency", (char *)"Frequency (MHz)", 0},
    {(char *)"FrequencyTip", (char *)"Adjust the frequency of the transmitter", 0},
    {(char *)"Power", (char *)"Power (kW)", 0},
    {(char *)"PowerTip", (char *)"Transmission power ", 0},
};

const char HELP_URL[] = "models/geometrics/transmitter";

// The record behind one bar. The tables below reach its members by byte offset: with 8-byte
// pointers, window is at 0, frequency at 32, prims at 56 and undo_active at 64. Keep it a plain
// struct so that offsetof stays valid.
struct TransmitterBarData {
    NqOBJ *window, *packer, *receiver, *transmitter, *frequency, *power, *layer, *prims;
    NqINT undo_active;
};

const NqTAG frequency_options[] = {
    {NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {NqTAG_END, NULL}};
const NqTAG power_options[] = {
    {NqFLGA_UnitType, NqIntToWord(NqUNIU_POWER)}, {NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {NqTAG_END, NULL}};
const s3bar::Field frequency_field = {NqCLID_FLOATGADGET, NqTRANSMITTERA_Frequency, frequency_options};
const s3bar::Field power_field = {NqCLID_FLOATGADGET, NqTRANSMITTERA_Power, power_options};

// Declared ahead because the edit handlers need reg.app, while the bar can only be built after the
// rows that name those handlers.
extern s3bar::Bar transmitter_bar;

void *frequency_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    TransmitterBarData *d = (TransmitterBarData *)rec;
    // Without prims there is nothing to edit, so the answer is 0 and no commit takes place.
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_float(transmitter_bar.reg.app, d->prims, NqTRANSMITTERA_Frequency, d->frequency, p1, p3, true);
    return obj;
}

void *power_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    TransmitterBarData *d = (TransmitterBarData *)rec;
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_float(transmitter_bar.reg.app, d->prims, NqTRANSMITTERA_Power, d->power, p1, p3, true);
    return obj;
}

#define AT(f) offsetof(TransmitterBarData, f)
const s3bar::Row rows[] = {
    s3bar::field_row(NqTRANSMITTERCGM_FREQUENCY, T_FREQUENCY, T_FREQUENCYTIP, &frequency_field)
        .stacked_in_column()
        .kept_at(AT(frequency))
        .handled_by(frequency_edit),
    s3bar::field_row(NqTRANSMITTERCGM_POWER, T_POWER, T_POWERTIP, &power_field)
        .stacked_in_column()
        .kept_at(AT(power))
        .handled_by(power_edit),
    nqradaricons::new_site_button(NqTRANSMITTERCGM_NEWRECEIVER, T_NEWRECEIVER, T_NEWRECEIVERTIP,
                                  &nqradaricons::receiver, NqCLID_IARECEIVER, HELP_URL, AT(receiver)),
    nqradaricons::new_site_button(NqTRANSMITTERCGM_NEWTRANSMITTER, T_NEWTRANSMITTER, T_NEWTRANSMITTERTIP,
                                  &nqradaricons::transmitter, NqCLID_IATRANSMITTER, HELP_URL, AT(transmitter)),
};

const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

const NqINT watched[] = {0, NqTRANSMITTERA_WaveLength, NqTRANSMITTERA_Frequency, NqTRANSMITTERA_Power};

void registered(NqAPP *, s3bar::Bar *)
{
    NqSetClassAttrs(NqCLID_TRANSMITTERCONTROLGADGET, NqRCA_Description, "Transmitter gadget", NqTAG_END);
}

int register_supers(NqAPP *app)
{
    // The chain stops at the first failure and answers 0. The two interactor classes belong here
    // because the new-site rows refer to them by class id.
    return NqRegisterBibaseControlGadgetClass(app) && NqRegisterIaReceiverClass(app) &&
           NqRegisterIaTransmitterClass(app);
}

s3bar::Bar make_bar()
{
    s3bar::Bar b =
        s3bar::record_bar<TransmitterBarData>("nqtransmittercg", NqCLID_TRANSMITTERCONTROLGADGET, NqCLID_TRANSMITTER,
                                              rows, texts, &layout, watched, s3bar::count_of(watched));
    b.library = "nqbistatic";
    b.superclass = NqCLID_BIBASECONTROLGADGET;
    b.register_super = register_supers;
    b.own_edit_mode = true;
    b.after_register = registered;
    return b;
}

// Must stay below rows and layout: objects in one source file are initialised in order of
// definition, and make_bar uses both.
s3bar::Bar transmitter_bar = make_bar();

} // namespace

int NqRegisterTransmitterControlGadgetClass(NqAPP *app)
{
    return NqRegisterTransmitterClass(app) && s3bar::register_bar(app, &transmitter_bar);
}
