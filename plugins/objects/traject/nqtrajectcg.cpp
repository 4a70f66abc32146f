// The trackers' tool bar (2892, plugins/objects/traject/nqtrajectcg.h).
#include "plugins/objects/traject/nqtrajectcg.h"

#include "nqtrajectclass.h"

namespace {

// Only the address of settings_panel is taken, so this initialiser does not depend on the panel in
// nqtrajectg.cpp being initialised first. The entries are positional.
s3cgad::Bar bar = {NqCLID_TRAJECTCONTROLGADGET,
                   "nqtrajectcg",
                   "nqtraject",
                   "Traject gadget",
                   "models/geometrics/traject",
                   &nqtraject::settings_panel,
                   NqTRAJECTCGM_TRAJECT,
                   NULL,
                   0};

} // namespace

int NqRegisterTrajectControlGadgetClass(NqAPP *app) { return s3cgad::register_bar(app, &bar); }
