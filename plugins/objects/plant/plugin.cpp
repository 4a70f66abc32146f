// The plant generator's entry: the host opens libnqplant from its plug-in directory and calls
// NqLibraryInit, which registers the plug-in's classes in blocks, each when the host class it
// builds on exists (a host without windows gets the object classes only), tells the selection
// gadget of the seed's object type and the views of the attributes whose change redraws them.
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqselect.h"
#include "nqia/nqtool.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystem.h"
#include "nqwire/nqasyncdraw.h"
#include "nqwire/nqwire.h"
#include "oops/nqoops.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/nqseed.h"
#include "plugins/objects/plant/nqseedtool.h"
#include "plugins/objects/plant/nqtreeroot.h"
#include "plugins/objects/plant/p3branch.h"
#include "plugins/objects/plant/p3leaf.h"
#include "plugins/objects/plant/p3seed.h"
#include "nqia/nqiaselgad.h"
#include "plugins/objects/plant/s3plant.h"
#include "selgad/s3primgd.h"

static NqAPP *plugin_app = NULL; // the application whose initialisation has completed

static NqLOCALE plugin_defaults[] = {{(char *)"Plant Seed", (char *)"Plant Seed", 0}};
static NqLOCALE *plugin_texts = NULL; // open from the object-type block until NqLibraryFree

// The attribute changes of plant objects that make the views redraw.
static const NqUINT update_events[] = {NqLEAFA_ProbCurve,
                                       NqLEAFA_ProbCurvePoints,
                                       NqLEAFA_ProbCurvePointCount,
                                       NqLEAFA_SeparateSizeRnd,
                                       NqBRANCHA_Growth,
                                       NqLEAFA_Type,
                                       NqLEAFA_Gravity,
                                       NqLEAFA_Size,
                                       NqLEAFA_SizeRnd,
                                       NqLEAFA_Angle,
                                       NqLEAFA_AngleRnd,
                                       NqLEAFA_PosRnd,
                                       NqLEAFA_HSpread,
                                       NqLEAFA_HSpreadByAge,
                                       NqLEAFA_ColorCurve,
                                       NqLEAFA_ColorCurvePoints,
                                       NqLEAFA_ColorCurvePointCount,
                                       NqBRANCHA_Geometry,
                                       NqBRANCHA_Density,
                                       NqBRANCHA_Age,
                                       NqBRANCHA_AgeRnd,
                                       NqBRANCHA_Cut,
                                       NqBRANCHA_CutRnd,
                                       NqBRANCHA_Tapering,
                                       NqBRANCHA_TaperingRnd,
                                       NqBRANCHA_GrowthRnd,
                                       NqBRANCHA_Twist,
                                       NqBRANCHA_TwistRnd,
                                       NqBRANCHA_Gravity,
                                       NqBRANCHA_GravityByAge,
                                       NqBRANCHA_NoiseScale,
                                       NqBRANCHA_NoiseAmplitude,
                                       NqBRANCHA_Branchless,
                                       NqBRANCHA_HSpread,
                                       NqBRANCHA_HSpreadByAge,
                                       NqBRANCHA_SubCnt,
                                       NqBRANCHA_SubCntRnd,
                                       NqBRANCHA_Thickness,
                                       NqBRANCHA_ThicknessRnd,
                                       NqBRANCHA_ThicknessByAge,
                                       NqBRANCHA_Angle,
                                       NqBRANCHA_AngleRnd,
                                       NqBRANCHA_AngleByAge,
                                       NqBRANCHA_LeafDensityU,
                                       NqBRANCHA_LeafDensityV,
                                       NqBRANCHA_LeafCurve,
                                       NqBRANCHA_LeafCurvePoints,
                                       NqBRANCHA_LeafCurvePointCount,
                                       NqBRANCHA_ActiveRnd,
                                       NqBRANCHA_ActiveFrom,
                                       NqBRANCHA_ActiveTo,
                                       NqBRANCHA_ActiveByCut,
                                       NqBRANCHA_SideShift,
                                       NqBRANCHA_TaperCurvePoints,
                                       NqBRANCHA_TaperCurvePointCount,
                                       NqBRANCHA_TaperCurve,
                                       NqBRANCHA_Bumpiness,
                                       NqSEEDA_InitUV,
                                       NqSEEDA_RndSeed,
                                       NqSEEDA_MaxCount,
                                       NqSEEDA_Height,
                                       NqSEEDA_Thickness,
                                       0};

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    // The object classes (each registers its superclasses first).
    if (NqClassFind(NqCLID_PRIMITIVE)) {
        if (!NqRegisterLeafClass(app)) return 0;
        if (!NqRegisterTreeRootClass(app)) return 0;
        if (!NqRegisterSeedClass(app)) return 0;
    }
    // The seed's wire.
    if (NqClassFind(NqCLID_WIRE) && !NqRegisterWiAxisClass(app)) return 0;
    // The property gadgets, each installed for its object classes once it exists.
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) {
        if (!NqRegisterLeafGadgetClass(app)) return 0;
        if (!NqRegisterBranchGadgetClass(app)) return 0;
        if (!NqRegisterSeedGadgetClass(app)) return 0;
    }
    // The seed tool (with its interactor).
    if (NqClassFind(NqCLID_TOOL) && !NqRegisterSeedToolClass(app)) return 0;
    // The seed interactor's control gadget.
    if (NqClassFind(NqCLID_CONTROLBAR) && NqClassFind(NqCLID_IASEED))
        NqSendClassMsgA3(NqCLID_CONTROLBAR, NqIBCM_INSTALLGADGET, NqIntToWord(NqCLID_IASEED), NULL,
                         NqIntToWord(NqCLID_IACONTROLGADGET));
    // The seed as a new object type.
    if (NqClassFind(NqCLID_SELECT) && NqClassFind(NqCLID_SEED)) {
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqplant", "plugin", plugin_defaults, 1);
        const char *label = plugin_texts ? plugin_texts[0].value : plugin_defaults[0].value;
        NqTAG none[] = {{NqTAG_END, NULL}};
        NqSendClassMsgA3(NqCLID_SELECT, NqSELCM_REGISTERNEWOBJTYPE, NqIntToWord(NqCLID_SEED), (void *)label, none);
    }
    // The views' redraw events.
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)update_events);
    // The tool bars, and which of them the selection gadget shows for each plant object.
    if (NqClassFind(NqCLID_IASELECTGADGET)) {
        if (!NqRegisterSeedToolGadgetClass(app) || !NqRegisterLeafToolGadgetClass(app) ||
            !NqRegisterBranchToolGadgetClass(app) || !NqRegisterPlantToolGadgetClass(app))
            return 0;
        static const NqCLID bindings[][2] = {
            {NqCLID_TREEROOT, NqCLID_PRIMTOOLGADGET},  {NqCLID_BRANCH, NqCLID_PRIMTOOLGADGET},
            {NqCLID_LEAF, NqCLID_PRIMTOOLGADGET},      {NqCLID_SEED, NqCLID_PRIMTOOLGADGET},
            {NqCLID_BRANCH, NqCLID_PLANTTOOLGADGET},   {NqCLID_BRANCH, NqCLID_BRANCHTOOLGADGET},
            {NqCLID_TREEROOT, NqCLID_PLANTTOOLGADGET}, {NqCLID_TREEROOT, NqCLID_BRANCHTOOLGADGET},
            {NqCLID_LEAF, NqCLID_PLANTTOOLGADGET},     {NqCLID_LEAF, NqCLID_LEAFTOOLGADGET},
            {NqCLID_SEED, NqCLID_PLANTTOOLGADGET},     {NqCLID_SEED, NqCLID_SEEDTOOLGADGET},
        };
        NqTAG none[] = {{NqTAG_END, NULL}};
        for (const auto &b : bindings)
            NqSendClassMsgA3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(b[0]), NqIntToWord(b[1]),
                             none);
    }
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_app == app) plugin_app = NULL; // a later application initialises afresh
    if (plugin_texts) NqAppCloseLocale(app, plugin_texts, 1);
    plugin_texts = NULL;
    return 1;
}

} // extern "C"
