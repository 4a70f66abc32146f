// The radar pair control gadget (3005, "nqbistaticradarcg", a level tool bar): the site
// buttons, the Status button, Fresnel and the profile of the selected radar pairs, on the bar
// scheme; and the primitive layer's extension methods that give each selected pair a new site
// in one undo step, or report whether each is ready.
#include "plugins/objects/bistatic/nqbistaticradarcg.h"

#include <stddef.h>

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "primgad/s3bar.h"
#include "selgad/s3level.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/bistatic/nqbistaticradar.h"
#include "plugins/objects/bistatic/nqiareceiver.h"
#include "plugins/objects/bistatic/nqiatransmitter.h"
#include "plugins/objects/bistatic/nqreceiver.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "nqradaredit.h"
#include "nqradaricons.h"

namespace {

// The values index texts, so both lists keep the same order. T_ALL, T_AIRBORNE and T_SUBMARINE
// have to stay next to each other because registered() reaches them as T_ALL + i.
enum {
    T_NEWTRANSMITTER,
    T_NEWTRANSMITTERTIP,
    T_NEWRECEIVER,
    T_NEWRECEIVERTIP,
    T_STATUS,
    T_STATUSTIP,
    T_FRESHNEL,
    T_FRESHNELTIP,
    T_PROFILE,
    T_PROFILETIP,
    T_ALL,
    T_AIRBORNE,
    T_SUBMARINE,
    T_COUNT
};

// The array has T_COUNT entries whatever is written here: a row left out still compiles, moves the
// later texts to the wrong index and leaves a zeroed entry at the end.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Newtransmitter", (char *)"Transmitter", 0},
    {(char *)"NewtransmitterTip", (char *)"Create new transmitter", 0},
    {(char *)"NewReceiver", (char *)"Receiver", 0},
    {(char *)"NewReceiverTip", (char *)"Create new receiver", 0},
    {(char *)"Status", (char *)"Status", 0},
    {(char *)"StatusTip", (char *)"Operational status of the radar", 0},
    {(char *)"Freshnel", (char *)"Freshnel", 0},
    {(char *)"FreshnelTip", (char *)"Enable Freshnel ellipsoids instead of using line of sight", 0},
    {(char *)"Profile", (char *)"Profile", 0},
    {(char *)"ProfileTip", (char *)"Radar profile", 0},
    {(char *)"All", (char *)"All", 0},
    {(char *)"Airborne", (char *)"Airborne", 0},
    {(char *)"Submarine", (char *)"Submarine", 0},
};

const char HELP_URL[] = "models/bistatic/bistaticradar";

// The bar's data for one gadget. The rows and the layout refer to its fields by offsetof, so it
// has to stay a plain standard-layout struct; the order of the fields is free.
struct RadarBarData {
    NqOBJ *window, *packer, *transmitter, *receiver, *status, *freshnel, *profile, *layer, *prims;
    NqINT undo_active;
};

// The profile cycle's labels, translated at the registration.
char *profile_labels[4] = {(char *)"All", (char *)"Airborne", (char *)"Submarine", NULL};
// The tag holds the address of profile_labels, not of the strings, so the labels that registered()
// writes later are reached through it. The fourth entry stays NULL and ends the list.
const NqTAG profile_tags[] = {{NqMXILTGA_Labels, (void *)profile_labels}, {NqTAG_END, NULL}};

// Declared ahead to break a circle: the edit handlers need the bar's application, the rows need
// the handlers, and the bar is built from the rows.
extern s3bar::Bar radar_bar;

// Handler of the toggle row. Without a primitive layer nothing is committed and the answer is 0;
// otherwise p1 and p3 go on unchanged to commit_int with the attribute to set, and obj serves as
// the non-zero answer.
void *freshnel_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    RadarBarData *d = (RadarBarData *)rec;
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_int(radar_bar.reg.app, d->prims, NqBISTATICRADARA_Freshnel, p1, p3);
    return obj;
}

// Same path as freshnel_edit() for the cycle row. The row shows the attribute as the active entry,
// so the value is the index in profile_labels: 1 is "Airborne".
void *profile_edit(NqOBJ *obj, void *rec, void *p1, void *p3)
{
    RadarBarData *d = (RadarBarData *)rec;
    if (!d->prims) return NqIntToWord(0);
    nqradaredit::commit_int(radar_bar.reg.app, d->prims, NqBISTATICRADARA_Profile, p1, p3);
    return obj;
}

#define AT(f) offsetof(RadarBarData, f)
// Two ways of acting meet here. Status names an extension method of the primitive layer, which
// registered() adds under the same name, while the toggle and the cycle carry their own handlers.
// The kept_at offset of the Status row is what lets enable_status() find its button.
const s3bar::Row rows[] = {
    nqradaricons::new_site_button(NqBISTATICRADARCGM_NEWRECEIVER, T_NEWRECEIVER, T_NEWRECEIVERTIP,
                                  &nqradaricons::receiver, NqCLID_IARECEIVER, HELP_URL, AT(receiver)),
    nqradaricons::new_site_button(NqBISTATICRADARCGM_NEWTRANSMITTER, T_NEWTRANSMITTER, T_NEWTRANSMITTERTIP,
                                  &nqradaricons::transmitter, NqCLID_IATRANSMITTER, HELP_URL, AT(transmitter)),
    s3bar::button(NqBISTATICRADARCGM_STATUS, T_STATUS, T_STATUSTIP)
        .showing(&nqradaricons::status)
        .help_at(HELP_URL)
        .on_prims(NqBISTATICRADAR_STATUS)
        .drag_sourced()
        .kept_at(AT(status)),
    s3bar::toggle(NqBISTATICRADARCGM_FRESHNEL, T_FRESHNEL, T_FRESHNELTIP)
        .showing_attr(NqBISTATICRADARA_Freshnel)
        .shown_in(NqGCBA_Checked)
        .kept_at(AT(freshnel))
        .handled_by(freshnel_edit),
    s3bar::widget_row(NqBISTATICRADARCGM_PROFILE, NqCLID_CYCLE, T_PROFILE, T_PROFILETIP)
        .made_with(profile_tags)
        .showing_attr(NqBISTATICRADARA_Profile)
        .shown_in(NqMXGA_Active)
        .anchored_at(NqPAAF_ALIGN)
        .kept_at(AT(profile))
        .handled_by(profile_edit),
};

// The entries are positional and all of them are offsets, so two swapped ones would compile and
// send the scheme to the wrong field.
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

// The Status button is enabled while every selected object answers that it is ready (an empty
// selection too); without a primitive layer it is disabled.
void enable_status(RadarBarData *d)
{
    // An update can find no Status button in the record; there is then nothing to enable.
    if (!d->status) return;
    bool ready = d->prims != NULL;
    for (NqOBJ *o : nqradaredit::selected(d->prims)) {
        // The first object that is not ready settles the result. With three selected that answer
        // yes, no, yes, the third is not asked and the button is disabled.
        if (!ready) break;
        NqHeld kept(o);
        // Answering may delete the object; the hold makes that visible afterwards, and a deleted
        // object counts as not ready.
        ready = NqSendMsgA3(o, NqBISTATICRADARM_ISREADY, NULL, NULL, NULL) != NULL && !kept.deleted();
    }
    NqSetAttrs(d->status, NqGA_Disabled, NqIntToWord(!ready), NqTAG_END);
}

// The scheme's hook for messages. It acts on updates of an instance only, since a message to the
// class itself has no RadarBarData behind it. It returns false in all cases, so it adds a step to
// the update without claiming the message.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **)
{
    // The update walks the selection itself (the scheme's refresh only runs with a select list).
    if (method == NqRM_UPDATE && (NqOBJ *)cl != obj && radar_bar.reg.cl)
        enable_status((RadarBarData *)NqCL_IADDR(radar_bar.reg.cl, obj));
    return false;
}

// Every selected object, in list order, is sent `method` (a radar pair makes its new site and
// names it), one undo step of the primitive layer.
void *new_sites(NqOBJ *prims, int method)
{
    // Without a layer there is no selection to walk and nowhere to record the undo step.
    if (!prims) return NULL;
    NqHeld held(prims);
    // The list is taken before the first message and kept locally, so sites inserted by the loop
    // cannot change what it walks.
    const std::vector<NqOBJ *> objects = nqradaredit::selected(prims);
    // The bracket opens before the loop: with three pairs selected, all three new sites fall
    // between begin and end and are undone together. An empty selection opens and closes it around
    // nothing.
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (NqOBJ *o : objects) {
        NqHeld kept(o);
        NqSendMsgA3(o, method, NULL, NULL, NULL);
        // Once the layer is gone, neither the change notice nor the end of the bracket may be sent
        // to it.
        if (held.deleted()) return NULL;
    }
    // One notice for the whole run, sent while the undo bracket is still open. Its listeners may
    // delete the layer too, hence the second check before the bracket is closed.
    NqSendMsg(prims, NqMM_CHANGED, NqOLAYM_INSERT, NULL, NqTAG_END);
    if (!held.deleted()) NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    return (void *)1;
}

// Extension methods get the primitive layer as their first argument; the other three are not used
// here.
void *new_transmitters(NqOBJ *prims, void *, void *, void *)
{
    return new_sites(prims, NqBISTATICRADARM_NEWTRANSMITTER);
}
void *new_receivers(NqOBJ *prims, void *, void *, void *) { return new_sites(prims, NqBISTATICRADARM_NEWRECEIVER); }

// The operational status of each selected radar pair, told on the information channel.
void *report_status(NqOBJ *prims, void *, void *, void *)
{
    // Only radar pairs are reported, whereas enable_status() asks whatever is selected.
    for (NqOBJ *o : nqradaredit::selected(prims, NqCLID_BISTATICRADAR)) {
        // Stays NULL when the object gives no name, and the line then begins with "radar".
        char *name = NULL;
        NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
        const bool ready = NqSendMsgA3(o, NqBISTATICRADARM_ISREADY, NULL, NULL, NULL) != NULL;
        NqInfoPos(__FILE__, __LINE__);
        // Readiness is a single yes or no, so the text for "no" names the whole requirement and
        // not the part that is lacking.
        Nq_Info("%s: %s", name ? name : "radar", ready ? "ready" : "needs a receiver and two transmitters");
    }
    return (void *)1;
}

// Runs after the class is registered, because the translated texts and the class pointer used
// below come from bar->reg.
void registered(NqAPP *, s3bar::Bar *bar)
{
    NqSetClassAttrs(NqCLID_BISTATICRADARCONTROLGADGET, NqRCA_Description, "BistaticRadar gadget", NqTAG_END);
    // Fills entries 0 to 2 from consecutive texts: i = 1 reads T_ALL + 1, which is T_AIRBORNE.
    // Entry 3 is left as the NULL end mark.
    for (int i = 0; i < 3; i++) profile_labels[i] = (char *)NqClassRegText(&bar->reg, T_ALL + i);
    // The name has to be the one given to on_prims() in the Status row, or the button finds no
    // method.
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)NqBISTATICRADAR_STATUS, report_status);
    struct Tool {
        NqCLID object;
        int label;
        const char *extmethod;
        NqEXTENSIONMETHODFUNC func;
        int query, queryid;
    };
    const Tool tools[] = {
        {NqCLID_TRANSMITTER, T_NEWTRANSMITTER, NqBISTATICRADAR_NEWTRANSMITTER, new_transmitters,
         NqBISTATICRADARCGM_QUERYTRANSMITTER, 3005500},
        {NqCLID_RECEIVER, T_NEWRECEIVER, NqBISTATICRADAR_NEWRECEIVER, new_receivers, NqBISTATICRADARCGM_QUERYRECEIVER,
         3005501},
    };
    for (const Tool &tool : tools) {
        // The method is added before the tool class that refers to it by name. Queries about the
        // tool are directed to this gadget's own class, each with its own method and id.
        NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)tool.extmethod, tool.func);
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(tool.object),
                        NqClassRegText(&bar->reg, tool.label), NqPTGA_ExtensionMethod, tool.extmethod,
                        NqPTGA_QueryObject, bar->reg.cl, NqPTGA_QueryMethod, NqIntToWord(tool.query), NqPTGA_QueryId,
                        NqIntToWord(tool.queryid), NqTAG_END);
    }
}

// The chain stops at the first failure. It covers the superclass named in make_bar() and the two
// interactor classes that the site buttons name.
int register_supers(NqAPP *app)
{
    return NqRegisterLevelToolGadgetClass(app) && NqRegisterIaReceiverClass(app) && NqRegisterIaTransmitterClass(app);
}

// The toggle's and the cycle's attributes, the same ones their rows show.
const NqINT watched[] = {0, NqBISTATICRADARA_Freshnel, NqBISTATICRADARA_Profile};

s3bar::Bar make_bar()
{
    s3bar::Bar b =
        s3bar::record_bar<RadarBarData>("nqbistaticradarcg", NqCLID_BISTATICRADARCONTROLGADGET, NqCLID_BISTATICRADAR,
                                        rows, texts, &layout, watched, s3bar::count_of(watched));
    b.library = "nqbistatic";
    b.superclass = NqCLID_LEVELTOOLGADGET;
    b.register_super = register_supers;
    b.own_edit_mode = true;
    b.own = own;
    b.after_register = registered;
    return b;
}

// Has to stay below rows, texts, layout and watched: the rows are built by calls, and objects in
// one file are initialised in the order of their definitions.
s3bar::Bar radar_bar = make_bar();

} // namespace

int NqRegisterBistaticRadarControlGadgetClass(NqAPP *app)
{
    // The radar class comes first, since the bar is defined for its objects; if it fails, the bar
    // is not registered and the result is 0.
    return NqRegisterBistaticRadarClass(app) && s3bar::register_bar(app, &radar_bar);
}
