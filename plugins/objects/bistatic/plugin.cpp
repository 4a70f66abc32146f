// The radar plug-in's entry: the host opens libnqbistatic from its plug-in directory and calls
// NqLibraryInit, which loads the measuring plug-in (the base line is one of its measures),
// registers the radar classes block by block, each block only when the host class it binds to
// exists, and binds them to the selection window, the wireframe engine, the tool bar, the
// selection tool bar, the properties window and the interactor control bar.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqselect.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwire/nqasyncdraw.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlight.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "nqwire/nqwfengine.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/objects/bistatic/nqbibase.h"
#include "plugins/objects/bistatic/nqbibasepg.h"
#include "plugins/objects/bistatic/nqbibaseline.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "plugins/objects/bistatic/nqbistaticg.h"
#include "plugins/objects/bistatic/nqbistaticia.h"
#include "plugins/objects/bistatic/nqbistatict.h"
#include "plugins/objects/bistatic/nqbistaticw.h"
#include "plugins/objects/bistatic/nqgeomap.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqsurveillance.h"
#include "plugins/objects/bistatic/nqbistaticradar.h"
#include "plugins/objects/bistatic/nqradargeom.h"
#include "plugins/objects/bistatic/nqrdrthr.h"
#include "plugins/objects/bistatic/nqreceiver.h"
#include "plugins/objects/bistatic/nqsolution.h"
#include "plugins/objects/bistatic/nqtarget.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "plugins/objects/bistatic/nqwitarget.h"
#include "plugins/objects/bistatic/nqbistaticradarcg.h"
#include "plugins/objects/bistatic/nqbistaticradarpg.h"
#include "plugins/objects/bistatic/nqgeomap.h"
#include "plugins/objects/bistatic/nqiareceiver.h"
#include "plugins/objects/bistatic/nqiareceiverg.h"
#include "plugins/objects/bistatic/nqiatarget.h"
#include "plugins/objects/bistatic/nqiatargetg.h"
#include "plugins/objects/bistatic/nqiatransmitter.h"
#include "plugins/objects/bistatic/nqiatransmitterg.h"
#include "plugins/objects/bistatic/nqmissioncg.h"
#include "plugins/objects/bistatic/nqmissionpg.h"
#include "plugins/objects/bistatic/nqmissiont.h"
#include "plugins/objects/bistatic/nqreceivercg.h"
#include "plugins/objects/bistatic/nqreceiverpg.h"
#include "plugins/objects/bistatic/nqreceivert.h"
#include "plugins/objects/bistatic/nqsolutioncg.h"
#include "plugins/objects/bistatic/nqsolutionpg.h"
#include "plugins/objects/bistatic/nqtargetcg.h"
#include "plugins/objects/bistatic/nqtargetpg.h"
#include "plugins/objects/bistatic/nqtargett.h"
#include "plugins/objects/bistatic/nqtransmittercg.h"
#include "plugins/objects/bistatic/nqtransmitterpg.h"
#include "plugins/objects/bistatic/nqtransmittert.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrdistwire.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed

// The labels of the object types in the selection window; entry 0 also labels the tool group.
enum Label {
    L_BISTATIC,
    L_MISSION,
    L_TARGET,
    L_SOLUTION,
    L_RECEIVER,
    L_TRANSMITTER,
    L_RADAR,
    L_SURVEILLANCE,
    L_GEOMAP,
    L_COUNT
};
NqLOCALE plugin_defaults[L_COUNT] = {
    {(char *)"Bistatic", (char *)"Bistatic", 0},          {(char *)"Mission", (char *)"Passive radar", 0},
    {(char *)"Target", (char *)"Bistatic Target", 0},     {(char *)"Solution", (char *)"Bistatic Solution", 0},
    {(char *)"Receiver", (char *)"Bistatic Receiver", 0}, {(char *)"Transmitter", (char *)"Bistatic Transmitter", 0},
    {(char *)"Radar", (char *)"Radar geometry", 0},       {(char *)"Surveillance", (char *)"Bistatic Surveillance", 0},
    {(char *)"Geomap", (char *)"Geographic Map", 0},
};
NqLOCALE *plugin_texts = NULL; // open from NqLibraryInit until NqLibraryFree

// The label `n`: the catalogue's when it is open, else the built-in text (a host without the
// selection class opens no catalogue, and its tool group is labelled with the built-in text).
char *label(int n) { return plugin_texts ? plugin_texts[n].value : plugin_defaults[n].value; }

// The bistatic object's attributes whose changes redraw it.
NqINT update_events[] = {NqBISTATICA_ReceiverPosition, NqBISTATICA_TransmitterPosition, NqBISTATICA_TargetPosition,
                         NqBISTATICA_BistaticWidth, 0};

typedef int (*Registration)(NqAPP *);

// Paste hooks: a pasted radar site or target gets an identifier of its own, so that the
// mission's solutions never merge the measurements of a copy with its source's.
void *begin_paste(NqOBJ *layer, NqOBJ *) { return layer; }
void end_paste(void *) {}
int make_unique_before_paste(NqOBJ *obj, void *)
{
    if (obj && (NqObjectIsOfKind(obj, NqCLID_TARGET) || NqObjectIsOfKind(obj, NqCLID_TRANSMITTER) ||
                NqObjectIsOfKind(obj, NqCLID_RECEIVER)))
        NqSetAttrs(obj, NqBIBASEA_Id, (NqINT)NqUniqueId(), NqTAG_END);
    return 1;
}

// The object classes, the measuring plug-in they build on and the paste hooks.
int register_objects(NqAPP *app)
{
    if (!NqLoadPluginLibrary(app, (char *)"nqmeasure")) return 0;
    const Registration objects[] = {
        NqRegisterGeomapClass,      NqRegisterSurveillanceClass,  NqRegisterBistaticClass,   NqRegisterBibaseLineClass,
        NqRegisterMissionClass,     NqRegisterTargetClass,        NqRegisterSolutionClass,   NqRegisterReceiverClass,
        NqRegisterTransmitterClass, NqRegisterBistaticRadarClass, NqRegisterRadarThreadClass};
    for (Registration reg : objects)
        if (!reg(app)) return 0;
    NqSendClassMsgA3(NqCLID_PRIMLAYER, NqOLAYCM_REGISTERPASTEHANDLER, (void *)begin_paste, (void *)end_paste,
                     (void *)make_unique_before_paste);
    return 1;
}

void register_labels(NqAPP *app)
{
    if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqbistatic", "plugin", plugin_defaults, L_COUNT);
    const struct {
        NqCLID clid;
        int label;
    } types[] = {{NqCLID_GEOMAP, L_GEOMAP},      {NqCLID_SURVEILLANCE, L_SURVEILLANCE},
                 {NqCLID_BISTATIC, L_BISTATIC},  {NqCLID_MISSION, L_MISSION},
                 {NqCLID_TARGET, L_TARGET},      {NqCLID_SOLUTION, L_SOLUTION},
                 {NqCLID_RECEIVER, L_RECEIVER},  {NqCLID_TRANSMITTER, L_TRANSMITTER},
                 {NqCLID_BISTATICRADAR, L_RADAR}};
    for (const auto &t : types)
        NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(t.clid), label(t.label), NULL);
}

// The wires; a failed wire only leaves the objects drawn as they can.
void register_wires(NqAPP *app)
{
    NqRegisterBistaticWireClass(app);
    NqRegisterWiTargetClass(app);
    const struct {
        NqCLID object, wire;
        NqINT method;
    } makers[] = {{NqCLID_BIBASELINE, NqCLID_WIMEASURE, NqWIMEASUREM_WIREFOROBJECT},
                  {NqCLID_TRANSMITTER, NqCLID_IATRANSMITTER, NqIATRANSMITTERM_NEWWIRE},
                  {NqCLID_TARGET, NqCLID_IATARGET, NqIATARGETM_NEWWIRE}};
    for (const auto &m : makers)
        if (NqClassFind(m.object))
            NqSetClassAttrs(m.object, NqPRIMCA_WireForObjClass, NqIntToWord(m.wire), NqPRIMCA_WireForObjMth,
                            NqIntToWord(m.method), NqTAG_END);
}

void register_interactors(NqAPP *app)
{
    NqRegisterBistaticIaClass(app);
    NqRegisterIaTargetClass(app);
    NqRegisterIaTransmitterClass(app);
    NqRegisterIaReceiverClass(app);
}

// The tool group and its tools, in the order they show; a failed tool leaves its button out.
void register_tools(NqAPP *app)
{
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_BISTATICGROUP), NULL,
                     label(L_BISTATIC));
    const struct {
        Registration reg;
        NqCLID tool;
    } tools[] = {
        {NqRegisterBistaticToolClass, NqCLID_BISTATICTOOL}, {NqRegisterMissionToolClass, NqCLID_MISSIONTOOL},
        {NqRegisterTargetToolClass, NqCLID_TARGETTOOL},     {NqRegisterTransmitterToolClass, NqCLID_TRANSMITTERTOOL},
        {NqRegisterReceiverToolClass, NqCLID_RECEIVERTOOL}, {NqRegisterGeomapToolClass, NqCLID_GEOMAPTOOL}};
    for (const auto &t : tools)
        if (t.reg(app))
            NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_BISTATICGROUP), NULL,
                             NqIntToWord(t.tool));
}

// The selection tool bars of the object types; a failed bar leaves it out.
void register_control_gadgets(NqAPP *app)
{
    const struct {
        Registration reg;
        NqCLID object, gadget;
    } bars[] = {
        {NqRegisterSurveillanceControlGadgetClass, NqCLID_SURVEILLANCE, NqCLID_SURVEILLANCEGADGET},
        {NqRegisterBistaticControlGadgetClass, NqCLID_BISTATIC, NqCLID_BISTATICCONTROLGADGET},
        {NqRegisterMissionControlGadgetClass, NqCLID_MISSION, NqCLID_MISSIONCONTROLGADGET},
        {NqRegisterTargetControlGadgetClass, NqCLID_TARGET, NqCLID_TARGETCONTROLGADGET},
        {NqRegisterSolutionControlGadgetClass, NqCLID_SOLUTION, NqCLID_SOLUTIONCONTROLGADGET},
        {NqRegisterReceiverControlGadgetClass, NqCLID_RECEIVER, NqCLID_RECEIVERCONTROLGADGET},
        {NqRegisterTransmitterControlGadgetClass, NqCLID_TRANSMITTER, NqCLID_TRANSMITTERCONTROLGADGET},
        {NqRegisterBistaticRadarControlGadgetClass, NqCLID_BISTATICRADAR, NqCLID_BISTATICRADARCONTROLGADGET},
    };
    for (const auto &b : bars)
        if (b.reg(app))
            NqSendClassMsgA3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(b.object),
                             NqIntToWord(b.gadget), NULL);
}

// The property pages; each binds itself to its object class, and the first that fails fails the load.
int register_pages(NqAPP *app)
{
    const Registration pages[] = {NqRegisterBistaticPropGadgetClass,     NqRegisterMissionPropGadgetClass,
                                  NqRegisterSolutionPropGadgetClass,     NqRegisterTargetPropGadgetClass,
                                  NqRegisterReceiverPropGadgetClass,     NqRegisterTransmitterPropGadgetClass,
                                  NqRegisterBistaticRadarPropGadgetClass};
    for (Registration reg : pages)
        if (!reg(app)) return 0;
    return 1;
}

// The interactors' control-bar gadgets; a failed gadget leaves it out.
void register_interactor_gadgets(NqAPP *app)
{
    const struct {
        Registration reg;
        NqCLID interactor, gadget;
    } gadgets[] = {{NqRegisterBistaticIaGadgetClass, NqCLID_BISTATICIA, NqCLID_BISTATICIAGADGET},
                   {NqRegisterIaTargetGadgetClass, NqCLID_IATARGET, NqCLID_IATARGETGADGET},
                   {NqRegisterIaTransmitterGadgetClass, NqCLID_IATRANSMITTER, NqCLID_IATRANSMITTERGADGET},
                   {NqRegisterIaReceiverGadgetClass, NqCLID_IARECEIVER, NqCLID_IARECEIVERGADGET}};
    for (const auto &g : gadgets)
        if (g.reg(app))
            NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(g.interactor), NULL,
                             NqIntToWord(g.gadget));
}

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    if (NqClassFind(NqCLID_PRIMLAYER) && !register_objects(app)) return 0;
    if (NqClassFind(NqCLID_SELECT)) register_labels(app);
    if (NqClassFind(NqCLID_WFENGINE)) register_wires(app);
    if (NqClassFind(NqCLID_INTACT)) register_interactors(app);
    if (NqClassFind(NqCLID_TOOLBAR)) register_tools(app);
    if (NqClassFind(NqCLID_IASELECTGADGET)) register_control_gadgets(app);
    if (NqClassFind(NqCLID_PROPERTIESWINDOW) && !register_pages(app)) return 0;
    if (NqClassFind(NqCLID_CONTROLBAR)) register_interactor_gadgets(app);
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, update_events);
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, L_COUNT);
    plugin_texts = NULL;
    return 0;
}

} // extern "C"
