// The tracker's page (2896, plugins/objects/traject/nqtrajectpg.h).
#include "plugins/objects/traject/nqtrajectpg.h"

#include "nqtrajectclass.h"
#include "plugins/objects/traject/nqtraject.h"

namespace {

// Describes the tracker's property page as a static record that ties the gadget class to the
// tracker class, its texts and the shared settings panel, and registers it on request.
NqLOCALE texts[] = {{(char *)"ClassDescription", (char *)"Angle Measure Property Gadget", 0}};
s3cgad::Page page = {NqCLID_TRAJECTPROPGADGET,
                     "nqtrajectpg",
                     NqCLID_TRAJECT,
                     "models/geometrics/traject",
                     "nqtraject",
                     texts,
                     1,
                     0,
                     &nqtraject::settings_panel,
                     NqTRAJECTPGM_TRAJECT,
                     NULL,
                     0};

} // namespace

int NqRegisterTrajectPropGadgetClass(NqAPP *app)
{
    // If the tracker class cannot be registered, the page is not attempted.
    return NqRegisterTrajectClass(app) && s3cgad::register_page(app, &page);
}
