// Every page of the measuring plug-in, over two measures of the page's class that differ in
// every value the page shows: a press, a click's release, a loss of focus without typing and a
// refresh, on every value widget of the page (integer fields, check boxes and cycles among
// them), leave both measures' saved records as they were and make no undo step.
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "support/mixed_pages.h"
#include "support/nqtestdirs.h"

using namespace ptest;

namespace {

int load_measure_plugin(NqAPP *app)
{
    if (!NqRegisterSystemClasses(app) || !NqRegisterRaytrClasses(app)) return 0;
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    return NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")) ? 1 : 0;
}

const Registration registrations[] = {{"nqmeasure", load_measure_plugin}};

TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesOnAnyMeasurePage)
{
    run(registrations, 1, 4);
    NqHostRunReconstructs(); // nothing stays queued for the next test
}

} // namespace
