// The host's canvas gadget (1927, nqgad/nqcanvasgad.h): a gadget keeping its unit converter.
#include "nqgad/nqcanvasgad.h"

#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"

namespace {

// Adds one attribute to the plain gadget: a pointer to a converter object. The attribute table
// ties the tag to the field, the dispatcher offers a message to that table first, and what the
// table does not answer goes on to the superclass.
struct CanvasGadData {
    NqOBJ *converter;
};

NqCLASSREG canvasgad_reg;

const NqTAGNAME canvasgad_attrs[] = {
    NqField("UnitConverter", NqCVGA_UnitConverter, NqTID_OBJECT, NqIN(CanvasGadData, converter)),
    NqTAGNAME{},
};
const NqATTRCLASS canvasgad_class = {canvasgad_attrs, nullptr, "CanvasGadget", nullptr, nullptr, nullptr};

void *canvasgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The answer is set by the table code, so it is read here only when the call reports the
    // message as handled.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &canvasgad_class, &answer)) return answer;
    // A message sent to the class itself arrives with the class as its object. There is no return
    // here, so the superclass still gets the message.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&canvasgad_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterCanvasGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_GADGET,
                                   NqCLID_CANVASGADGET,
                                   canvasgad_dispatch,
                                   (int)sizeof(CanvasGadData),
                                   "nqcanvasgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The superclass has to exist first; if its registration fails, this class is not registered
    // and the result is 0.
    return NqRegisterGadgetClass(app) && NqClassRegister(app, &def, &canvasgad_reg);
}
