// The host's edit-mode gadget (2736): the edit mode in NqEMGA_Mode; a pick reports NqOGM_GADGETUP with the mode.
#include "nqgad/nqeditmode.h"
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

// Presents a mode number as a value widget. Nothing is interpreted here: the table and class
// record name the tag that holds the number, and the dispatcher passes creation, attribute access
// and input alike to value_dispatch.
struct EditModeData {
    ValueData value; // the value widgets' own, first
};

const NqTAGNAME attrs[] = {
    value_row("Mode", NqEMGA_Mode, NqTID_INTEGER),
    NqTAGNAME{},
};
const EditModeData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "EditModeGadget", value_init, value_changed, nullptr};
// The mode is an integer to the shared code, and no range of modes is given here.
const ValueClass value_class = {NqCLID_EDITMODEGADGET, VK_INT, NqEMGA_Mode, false, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Comparing the object with the class tells a message to the class from one to a gadget, so
    // freeing a gadget leaves the registration alone.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterEditModeGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_EDITMODEGADGET,
                                   dispatch,
                                   (int)sizeof(EditModeData),
                                   "nqeditmode",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
