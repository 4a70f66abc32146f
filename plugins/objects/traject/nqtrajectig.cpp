// The trajectory interactor's control-bar gadget (2895, plugins/objects/traject/nqtrajectig.h).
#include "plugins/objects/traject/nqtrajectig.h"

#include "nqtrajectclass.h"
#include "plugins/objects/traject/nqtrajectia.h"

namespace {

// The settings shown are the trajectory interactor's, as its record describes them.
s3cgad::Control make_control()
{
    s3cgad::Control c = {
        NqCLID_TRAJECTIAGADGET,     "nqtrajectig",           "nqtraject", "tools/construction/trajecttool",
        &nqtraject::settings_panel, NqTRAJECTTGM_SETTRAJECT, false};
    c.interactor = NqCLID_TRAJECTIA;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int NqRegisterTrajectIaGadgetClass(NqAPP *app) { return s3cgad::register_control(app, &control); }
