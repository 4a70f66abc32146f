// The measuring plug-in's entry: the host opens libnqmeasure from its plug-in directory and
// calls NqLibraryInit, which registers the plug-in's classes when the host classes they build
// on exist (a host without scene objects gets none of them). Other plug-ins may load it by
// name first, so the entry may run more than once.
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsranglewire.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrdistwire.h"
#include "plugins/objects/measure/nqmsrgad.h"
#include "nqgad/nqprpgad.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/measure/nqmsrposwire.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "plugins/objects/measure/nqmsrvolwire.h"

static NqAPP *plugin_app = NULL; // set once an initialisation has completed

extern "C" {

NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (plugin_app) return 1;
    if (NqClassFind(NqCLID_PRIMITIVE)) {
        if (!NqRegisterMeasureBaseClass(app)) return 0;
        if (!NqRegisterMeasureClass(app)) return 0;
        if (!NqRegisterAngleMeasureClass(app)) return 0;
        if (!NqRegisterPositionMarkClass(app)) return 0;
        if (!NqRegisterVolumeMeasureClass(app)) return 0;
    }
    if (NqClassFind(NqCLID_WIRE)) {
        if (!NqRegisterWiMeasureClass(app)) return 0;
        if (!NqRegisterWiAngleMeasureClass(app)) return 0;
        if (!NqRegisterWiVolumeMeasureClass(app)) return 0;
        if (!NqRegisterWiPositionMarkClass(app)) return 0;
    }
    if (NqClassFind(NqCLID_PROPERTIESWINDOW)) {
        if (!NqRegisterMeasureGadgetClass(app)) return 0;
        if (!NqRegisterAngleMeasureGadgetClass(app)) return 0;
        if (!NqRegisterVolumeMeasureGadgetClass(app)) return 0;
        if (!NqRegisterPositionMarkGadgetClass(app)) return 0;
    }
    plugin_app = app;
    return 1;
}

NQ_EXPORT int NqLibraryFree(NqAPP *) { return 1; }

} // extern "C"
