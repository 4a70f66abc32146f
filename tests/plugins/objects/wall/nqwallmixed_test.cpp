// Every page of the building plug-in (building, sub-wall, roof, room), over two objects of the
// page's class that differ in every value the page shows: a press, a click's release, a loss of
// focus without typing and a refresh, on every value widget of the page (integer fields, check
// boxes and cycles among them), leave both objects' saved records as they were and make no undo
// step.
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqplugins.h"
#include "support/mixed_pages.h"
#include "support/nqtestdirs.h"

using namespace ptest;

namespace {

int load_building_plugin(NqAPP *app)
{
    if (!NqRegisterSystemClasses(app) || !NqRegisterRaytrClasses(app)) return 0;
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    return NqLoadPluginLibrary(app, const_cast<char *>("nqwall")) ? 1 : 0;
}

const Registration registrations[] = {{"nqwall", load_building_plugin}};

TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesOnAnyBuildingPage)
{
    run(registrations, 1, 4);
    NqHostRunReconstructs(); // nothing stays queued for the next test
}

} // namespace
