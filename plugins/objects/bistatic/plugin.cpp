// The radar plug-in's entry: the host opens libnqbistatic from its plug-in directory and calls
// NqLibraryInit, which loads the measuring plug-in (the base line is one of its measures) and
// registers the radar classes, each block only when the host classes it builds on exist.
#include "nqgad/nqprpgad.h"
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
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrdistwire.h"

namespace {

NqAPP *plugin_app = NULL; // the application whose initialisation has completed

NqLOCALE plugin_defaults[1] = {{(char *)"Bistatic", (char *)"Bistatic", 0}};
NqLOCALE *plugin_texts = NULL; // open from NqLibraryInit until NqLibraryFree

} // namespace

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app == app) return 1; // loaded by name again
    if (NqClassFind(NqCLID_PRIMITIVE) && !NqLoadPluginLibrary(app, (char *)"nqmeasure")) return 0;
    if (NqClassFind(NqCLID_LEVEL) && NqClassFind(NqCLID_SPHERE) && !NqRegisterBistaticClass(app)) return 0;
    if (NqClassFind(NqCLID_MEASURE)) {
        if (!NqRegisterBibaseLineClass(app)) return 0;
        // The measure wire draws base lines.
        NqSetClassAttrs(NqCLID_BIBASELINE, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_WIMEASURE),
                        NqPRIMCA_WireForObjMth, NqIntToWord(NqWIMEASUREM_WIREFOROBJECT), NqTAG_END);
    }
    // The sites, the target, the solution and the radar pair with its geometry.
    const bool sites = NqClassFind(NqCLID_BISTATIC) && NqClassFind(NqCLID_LIGHTPOINT) && NqClassFind(NqCLID_MEASURE);
    if (sites && (!NqRegisterTargetClass(app) || !NqRegisterSolutionClass(app) || !NqRegisterReceiverClass(app) ||
                  !NqRegisterTransmitterClass(app) || !NqRegisterBistaticRadarClass(app)))
        return 0;
    // The map, the surveillance volume and the mission.
    if (NqClassFind(NqCLID_LEVEL) && NqClassFind(NqCLID_RECT) && !NqRegisterGeomapClass(app)) return 0;
    if (sites && (!NqRegisterSurveillanceClass(app) || !NqRegisterMissionClass(app))) return 0;
    if (sites && NqClassFind(NqCLID_TASK) && !NqRegisterRadarThreadClass(app)) return 0;
    if (sites && NqClassFind(NqCLID_WFENGINE)) {
        if (!NqRegisterWiTargetClass(app)) return 0;
        // The interactors' wire makers; until they are registered each object draws as it can.
        NqSetClassAttrs(NqCLID_TRANSMITTER, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_IATRANSMITTER),
                        NqPRIMCA_WireForObjMth, NqIntToWord(NqIATRANSMITTERM_NEWWIRE), NqTAG_END);
        NqSetClassAttrs(NqCLID_TARGET, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_IATARGET), NqPRIMCA_WireForObjMth,
                        NqIntToWord(NqIATARGETM_NEWWIRE), NqTAG_END);
    }
    const bool objects = NqClassFind(NqCLID_BISTATIC) != NULL;
    if (objects && NqClassFind(NqCLID_WFENGINE) && !NqRegisterBistaticWireClass(app)) return 0;
    if (objects && NqClassFind(NqCLID_INTACT) && !NqRegisterBistaticIaClass(app)) return 0;
    if (objects && NqClassFind(NqCLID_TOOLBAR)) {
        if (!plugin_texts) plugin_texts = NqAppOpenLocale(app, "nqbistatic", "plugin", plugin_defaults, 1);
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_BISTATICGROUP), NULL,
                         plugin_texts ? plugin_texts[0].value : plugin_defaults[0].value);
        if (!NqRegisterBistaticToolClass(app)) return 0;
        if (NqClassFind(NqCLID_GEOMAP)) NqRegisterGeomapToolClass(app); // a failed tool only leaves its button out
    }
    // The surveillance volumes' selection tool bar; a failed bar only leaves it out.
    if (NqClassFind(NqCLID_SURVEILLANCE) && NqClassFind(NqCLID_IASELECTGADGET) &&
        NqRegisterSurveillanceControlGadgetClass(app))
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_SURVEILLANCE),
                        NqIntToWord(NqCLID_SURVEILLANCEGADGET), NqTAG_END);
    // The radar sites' page.
    if (NqClassFind(NqCLID_BIBASE) && NqClassFind(NqCLID_PROPERTIESWINDOW) && !NqRegisterBibasePropGadgetClass(app))
        return 0;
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
