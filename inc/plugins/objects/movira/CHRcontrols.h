// The Controls object (2235, "Controls", a level): the scripting of a simulation. It owns one
// library controls item holding the names of four script files (run at the start, at each update
// of the variables, at each integration step and at each view step) and the file of its control
// panel window; the System it sits in hands the item to its working system. Its record carries
// the library item as the library streams it.
#pragma once

#include "chrono/chobjects.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHexternalNqD.h"

#define ChCLID_CONTROLS 2235u
#define ChCONTROLSA_Controls 2235500 /* chrono::ChControls *, read only */
#define ChCONTROLSA_JsStart 2235501  /* char *: the script file run when the simulation starts */
#define ChCONTROLSA_JsUpdate 2235502 /* char *: run at each update of the variables */
#define ChCONTROLSA_JsStep 2235503   /* char *: run at each integration step */
#define ChCONTROLSA_Js3DStep 2235504 /* char *: run at each view step */
#define ChCONTROLSA_Panel 2235505    /* char *: the file of the panel window */
// Opens the panel window from its file; when it cannot be loaded the user may have a new empty
// one made from the template. 1, 0 without an application root.
#define ChCONTROLSM_OPENPANEL 2235000

// The template a new panel window file is copied from, in the configuration directory.
#define ChCONTROLS_TEMPLATE_DIR "movira/symbols"
#define ChCONTROLS_TEMPLATE_NAME "panel_template"

namespace chrono {

class ChExternalObjectCHRcontrols : public ChExternalObjectNqD {
  public:
    explicit ChExternalObjectCHRcontrols(NqOBJ *host = nullptr) : ChExternalObjectNqD(host) {}
    ChExternalObject *new_Duplicate() override { return new ChExternalObjectCHRcontrols(host_object); }
};

} // namespace chrono

extern "C" {
// Registers the class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterControlsClass(NqAPP *app);
}
