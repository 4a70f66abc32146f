// The physics plug-in's entry: loading makes the plug-in's globals (and the multibody
// library's), which live until the plug-in is freed, registers the physics classes where the
// host has the classes they build on, and binds them into the host's interface: the creation
// menu, the tool group, the paste handlers and the start-up hook that adds the tool tab.
#include <initializer_list>

#include "nqgad/nqaxiscurve.h"
#include "nqgad/nqtreeview.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqintact.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "movira_select/chselect.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqmainwin.h"
#include "nqsystem/nqicon.h"
#include "nqobj/nqcurve.h"
#include "nqwin/nqbutton.h"
#include "selgad/s3primgd.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqrowcol.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "nqwire/nqwire.h"
#include "widget/nqdroptool.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/objects/movira/CHGcontrols.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHGlimit.h"
#include "plugins/objects/movira/CHGlinkforce.h"
#include "plugins/objects/movira/CHGmask.h"
#include "plugins/objects/movira/CHGquat.h"
#include "plugins/objects/movira/CHGvect.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRbodyInt.h"
#include "plugins/objects/movira/CHRmarkerInt.h"
#include "plugins/objects/movira/CHRforceInt.h"
#include "plugins/objects/movira/CHRlnkmksInt.h"
#include "plugins/objects/movira/CHRmeasureInt.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRchjavascript.h"
#include "plugins/objects/movira/CHRcurveIO.h"
#include "plugins/objects/movira/CHRfunctionAN.h"
#include "plugins/objects/movira/CHRfunctionIO.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "nqwin/nqmenu.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "plugins/objects/movira/CHRplacer.h"
#include "plugins/objects/movira/CHRreadme.h"
#include "plugins/objects/movira/CHRselbars.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRlinkWire.h"
#include "plugins/objects/movira/CHRlinkGad.h"
#include "nqgad/nqtabbed.h"
#include "plugins/objects/movira/CHRsystemWire.h"
#include "plugins/objects/movira/CHentryNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "plugins/objects/movira/CHpasteNqD.h"
#include "plugins/objects/movira/CHRsysGad.h"
#include "plugins/objects/movira/CHRbodyGad.h"
#include "plugins/objects/movira/CHRcontrolsGad.h"
#include "plugins/objects/movira/CHRforceGad.h"
#include "plugins/objects/movira/CHRmarkerGad.h"
#include "plugins/objects/movira/CHRplacerGad.h"
#include "plugins/objects/movira/CHRreadmeGad.h"
#include "plugins/objects/movira/CHwindowNqD.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqsystem/nqicon.h"
#include "oops/nqmx.h"
#include "nqgad/nqvalgad.h"
#include "plugins/objects/movira/CHRchainInt.h"
#include "plugins/objects/movira/CHRchainToolGad.h"
#include "plugins/objects/movira/CHRmlinkInt.h"
#include "plugins/objects/movira/CHRmlinkToolGad.h"
#include "plugins/objects/movira/CHRmlinkTools.h"
#include "plugins/objects/movira/CHRtools.h"
#include "plugins/objects/movira/CHRwoptimizerTool.h"
#include "plugins/objects/movira/CHRduplicator.h"
#include "plugins/objects/movira/CHRmover.h"
#include "plugins/objects/movira/CHRcam.h"

namespace {

constexpr NqCLID kPropertiesGadgets = 167, kLanguage = 260;

bool has(NqCLID clid) { return NqClassFind(clid) != NULL; }

// A creation-menu entry; true without the select class, false when it refuses the entry.
bool menu_entry(NqCLID clid, const char *label)
{
    if (!has(NqCLID_SELECT)) return true;
    return NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord((NqINT)clid), (void *)label, NULL) !=
           NULL;
}

// The registration table, as far as its classes exist.
bool register_rows(NqAPP *app)
{
    // System: the object class, its menu entry, then the tool group of every tool after it.
    if (!ChrRegisterSystemClass(app) || !menu_entry(ChCLID_SYSTEM, "Movira system")) return false;
    if (has(NqCLID_TOOL))
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord((NqINT)ChCLID_TOOLGROUP), NULL,
                         (void *)CH_TOOLGROUP_NAME);
    if (!ChrRegisterBodyClass(app) || !ChrRegisterMarkerClass(app) || !ChrRegisterForceClass(app) ||
        !ChrRegisterLinkClass(app) || !ChrRegisterMeasureClass(app) || !ChrRegisterControlsClass(app))
        return false;
    if (has(NqCLID_WIRE) && (!ChrRegisterSystemWireClass(app) || !ChrRegisterLinkWireClass(app))) return false;
    if (!ChrRegisterReadmeClass(app) || !menu_entry(ChCLID_README, "Movira readme")) return false;
    // Placer: the menu entry right after the object class.
    return ChrRegisterPlacerClass(app) && menu_entry(ChCLID_PLACER, "Movira placer");
}

// The script language, the script-variable gadget and its drop tool. The gadget is made of the
// host's frame, string gadget and tree view: a host without them gets neither it nor its drop tool.
bool register_script_side(NqAPP *app)
{
    if (has(kLanguage) && !ChrRegisterChJavascript(app)) return false;
    if (!has(NqCLID_FRAME) || !has(NqCLID_STRING) || !has(NqCLID_TREEVIEW)) return true;
    if (!ChrRegisterJsSelectClass(app)) return false;
    return !has(NqCLID_DROPTOOL) || ChrRegisterJsSelectDropToolClass(app);
}

bool has_all(std::initializer_list<NqCLID> clids)
{
    for (NqCLID c : clids)
        if (!has(c)) return false;
    return true;
}

// The script controls and their drop tools: each control is made of a frame, a packer, the edit
// button with its icon and its own widget.
bool register_controls(NqAPP *app)
{
    if (!has_all({NqCLID_GADGET, NqCLID_FRAME, NqCLID_PACKER, NqCLID_BUTTON, NqCLID_ICON, NqCLID_WINDOW})) return true;
    const bool droptool = has(NqCLID_DROPTOOL);
    if (has(NqCLID_FLOATGADGET) &&
        !(ChrRegisterConSlideGadgetClass(app) && (!droptool || ChrRegisterConSlideDropToolClass(app))))
        return false;
    if (has(NqCLID_CHECKBOX) &&
        !(ChrRegisterConCheckGadgetClass(app) && (!droptool || ChrRegisterConCheckDropToolClass(app))))
        return false;
    return ChrRegisterConButtonGadgetClass(app) && (!droptool || ChrRegisterConButtonDropToolClass(app));
}

// The value gadgets of the property windows, each where the host has the widgets it is made of.
bool register_value_gadgets(NqAPP *app)
{
    const bool base = has_all({NqCLID_GADGET, NqCLID_FRAME, NqCLID_PACKER});
    if (base && has_all({NqCLID_CYCLE, NqCLID_FLOATGADGET, NqCLID_VECTORGADGET}) && !ChrRegisterQuatGadgetClass(app))
        return false;
    if (base && has_all({NqCLID_FLOATGADGET, NqCLID_VECTORGADGET}) && !ChrRegisterVectGadgetClass(app)) return false;
    if (base && has(NqCLID_WINDOW) && !ChrRegisterMaskGadgetClass(app)) return false;
    return register_controls(app);
}

// The function selector and the limit and force gadgets made with it, where the host has the
// widgets they are made of (the function editor is registered).
bool register_function_gadgets(NqAPP *app)
{
    if (!has_all({NqCLID_CYCLE, NqCLID_FLOATGADGET, NqCLID_INTEGER, NqCLID_VECTORGADGET, NqCLID_FRAME, NqCLID_PACKER,
                  NqCLID_GADGET, NqCLID_CURVE, NqCLID_AXISCURVEGADGET, NqCLID_SLIDER, NqCLID_CHECKBOX, NqCLID_TEXT,
                  NqCLID_BUTTON, NqCLID_ICON}))
        return true;
    return ChrRegisterFunctionsGadgetClass(app) && ChrRegisterLimitGadgetClass(app) &&
           ChrRegisterLinkforceGadgetClass(app);
}

// The curve and function import/export and the function analysis windows, where the host has
// the gadget classes they are made of.
// The selection tool bars, each bound to the objects it is shown for; a host without the
// primitive tool gadget or the selection gadget gets none.
bool register_bars(NqAPP *app)
{
    if (!has_all({NqCLID_PRIMTOOLGADGET, NqCLID_IASELECTGADGET, NqCLID_BUTTON, NqCLID_ICON})) return true;
    const struct {
        int (*make)(NqAPP *);
        NqCLID object, bar;
    } bars[] = {
        {ChrRegisterSystemSelGadgetClass, ChCLID_SYSTEM, ChCLID_SYSTEMSELGAD},
        {ChrRegisterBodySelGadgetClass, ChCLID_BODY, ChCLID_BODYSELGAD},
        {ChrRegisterLinkSelGadgetClass, ChCLID_LINK, ChCLID_LINKSELGAD},
        {ChrRegisterMeasureSelGadgetClass, ChCLID_PROBE, ChCLID_MEASURESELGAD},
        {ChrRegisterControlsSelGadgetClass, ChCLID_CONTROLS, ChCLID_CONTROLSSELGAD},
        {ChrRegisterPlacerSelGadgetClass, ChCLID_PLACER, ChCLID_PLACERSELGAD},
        {ChrRegisterReadmeSelGadgetClass, ChCLID_README, ChCLID_README_SELGAD},
    };
    for (const auto &b : bars) {
        if (!b.make(app)) return false;
        NqSendClassMsgA3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord((NqINT)b.object),
                         NqIntToWord((NqINT)b.bar), NULL);
    }
    return true;
}

bool register_windows(NqAPP *app)
{
    if (!chwin::HostHasClasses()) return true;
    const bool editor = has_all({NqCLID_STRING, NqCLID_COLORGADGET, NqCLID_MENU});
    if (editor && !ChrRegisterFuncteditClass(app)) return false;
    if (!ChrRegisterCurveIOClass(app) || !ChrRegisterFunIOClass(app) || !ChrRegisterFunAnClass(app)) return false;
    return !editor || register_function_gadgets(app);
}

// The physics tools' interactors, each with its control-bar gadget installed for it where the
// host has the control bar and the widgets the gadget is made of (value fields, or pictures).
bool register_interactors(NqAPP *app)
{
    if (!has(NqCLID_INTACT)) return true;
    const bool bar = has_all({NqCLID_CONTROLBAR, NqCLID_IACONTROLGADGET});
    const bool fields = bar && has_all({NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_CHECKBOX, NqCLID_CYCLE,
                                        NqCLID_STRING, NqCLID_BUTTON});
    const bool pictures = bar && has_all({NqCLID_CYCLE, NqCLID_FLOATGADGET, NqCLID_CHECKBOX, NqCLID_EASYMX,
                                          NqCLID_MXBUTTON, NqCLID_ICON, NqCLID_BUTTON});
    const struct {
        int (*interactor)(NqAPP *);
        int (*gadget)(NqAPP *);
        NqCLID ia, gad;
        bool gadget_made;
    } rows[] = {
        {ChrRegisterBodyInteractorClass, ChrRegisterBodyToolGadgetClass, ChCLID_BODYINT, ChCLID_BODYTOOLGAD, fields},
        {ChrRegisterMarkerInteractorClass, ChrRegisterMarkerToolGadgetClass, ChCLID_MARKERINT, ChCLID_MARKERTOOLGAD,
         fields},
        {ChrRegisterForceInteractorClass, ChrRegisterForceToolGadgetClass, ChCLID_FORCEINT, ChCLID_FORCETOOLGAD,
         fields},
        {ChrRegisterLnkmksInteractorClass, ChrRegisterLnkmksToolGadgetClass, ChCLID_LNKMKSINT, ChCLID_LNKMKSTOOLGAD,
         fields},
        {ChrRegisterMeasureInteractorClass, ChrRegisterMeasureToolGadgetClass, ChCLID_MEASUREINT, ChCLID_MEASURETOOLGAD,
         fields},
        {ChrRegisterMLinkInteractorClass, ChrRegisterMLinkToolGadgetClass, ChCLID_MLINKINT, ChCLID_MLINKTOOLGAD,
         pictures},
        {ChrRegisterMotorInteractorClass, ChrRegisterMotorToolGadgetClass, ChCLID_MOTORINT, ChCLID_MOTORTOOLGAD,
         pictures},
        {ChrRegisterSpringInteractorClass, ChrRegisterSpringToolGadgetClass, ChCLID_SPRINGINT, ChCLID_SPRINGTOOLGAD,
         pictures},
        {ChrRegisterLinactInteractorClass, ChrRegisterLinactToolGadgetClass, ChCLID_LINACTINT, ChCLID_LINACTTOOLGAD,
         pictures},
        {ChrRegisterChainInteractorClass, ChrRegisterChainToolGadgetClass, ChCLID_CHAININT, ChCLID_CHAINTOOLGAD,
         pictures},
        {ChrRegisterDuplicatorInteractorClass, ChrRegisterDuplicatorToolGadgetClass, ChCLID_DUPLICATORINT,
         ChCLID_DUPLICATORTOOLGAD, fields},
        {ChrRegisterCamInteractorClass, ChrRegisterCamToolGadgetClass, ChCLID_CAMINT, ChCLID_CAMTOOLGAD, fields},
        {ChrRegisterMoverInteractorClass, ChrRegisterMoverToolGadgetClass, ChCLID_MOVERINT, ChCLID_MOVERTOOLGAD,
         fields},
    };
    for (const auto &r : rows) {
        if (!r.interactor(app)) return false;
        if (!r.gadget_made) continue;
        if (!r.gadget(app)) return false;
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord((NqINT)r.ia), NULL,
                         NqIntToWord((NqINT)r.gad));
    }
    return true;
}

// The tools, in the group's order: each one whose interactor the host has (the interactors
// are registered before); one that fails fails the load.
bool register_tools(NqAPP *app)
{
    if (!has_all({NqCLID_TOOL, NqCLID_ICON})) return true;
    const ChToolRow *rows = ChToolRows();
    for (int i = 0; i < CH_TOOL_COUNT; i++)
        if ((!rows[i].interactor || has(rows[i].interactor)) && !ChRegisterTool(app, rows[i].tool)) return false;
    return true;
}

// The property pages of the physics objects: each binds its object class and its wire maker. A
// host without the properties window's gadget root gets none; the Link's page needs the tab
// widget and the physics value gadgets too.
bool register_pages(NqAPP *app)
{
    if (!has_all({kPropertiesGadgets, NqCLID_WINDOW, NqCLID_PACKER})) return true;
    if (!ChrRegisterSysGadClass(app) || !ChrRegisterBodyGadClass(app) || !ChrRegisterMarkerGadClass(app) ||
        !ChrRegisterForceGadClass(app) || !ChrRegisterPlacerGadClass(app) || !ChrRegisterReadmeGadClass(app) ||
        !ChrRegisterControlsGadClass(app))
        return false;
    return !has_all({NqCLID_TABBED, ChCLID_CHGQUAT, ChCLID_CHGVECT, ChCLID_CHGMASK, ChCLID_CHGFUNCTIONS,
                     ChCLID_CHGLIMIT, ChCLID_CHGLINKFORCE}) ||
           ChrRegisterLinkGadClass(app);
}

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (chrono::GLOBAL_VarsNqD) return chrono::GLOBAL_VarsNqD->application == app ? 1 : 0;
    if (!PLUGIN_CreateGlobals(app)) return 0;
    if (!has(NqCLID_PRIMLAYER)) return 1;
    if (!ChrRegisterSelectorInteractorClass(app)) return 0;
    NqLoadPluginLibrary(app, (char *)"nqpng"); // the PNG pictures; the plug-in works without them
    if (!register_rows(app) || !register_script_side(app) || !register_value_gadgets(app) || !register_windows(app) ||
        !register_bars(app) || !register_interactors(app) || !register_tools(app) ||
        !ChrRegisterWoptimizerToolClass(app) || !register_pages(app))
        return 0;
    if (has(NqCLID_OBJECTLAYER))
        NqSendClassMsgA3(NqCLID_OBJECTLAYER, NqOLAYCM_REGISTERPASTEHANDLER, (void *)CH_paste_begin,
                         (void *)CH_paste_end, (void *)CH_paste_make_unique);
    if (has(NqCLID_MAINWINDOW))
        NqSendClassMsgA3(NqCLID_MAINWINDOW, NqMWCM_REGISTERSTARTHOOK, NULL, NULL, (void *)CH_startup_hook);
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (chrono::GLOBAL_VarsNqD && chrono::GLOBAL_VarsNqD->application == app) PLUGIN_DeleteGlobals();
    return 0;
}

} // extern "C"
