// The trajectory interactor's control-bar gadget (2895, plugins/objects/traject/nqtrajectig.h).
#include "plugins/objects/traject/nqtrajectig.h"

#include "nqtrajectclass.h"

namespace {

s3cgad::Control control = {
    NqCLID_TRAJECTIAGADGET,     "nqtrajectig",           "nqtraject", "tools/construction/trajecttool",
    &nqtraject::settings_panel, NqTRAJECTTGM_SETTRAJECT, false};

} // namespace

int NqRegisterTrajectIaGadgetClass(NqAPP *app) { return s3cgad::register_control(app, &control); }
