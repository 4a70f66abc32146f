// The animation settings gadget (571, "animsetgadget"): the settings panel of animation output
// settings; its subclasses show a movie format's own settings.
#include "nqdtype/nqdtypegadget.h"
#include "oops/nqattrtable.h"

namespace {

NqCLASSREG animsetgad_reg;

// No attributes are added here; the table holds only its empty closing entry.
const NqTAGNAME animsetgad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS animsetgad_class = {animsetgad_attrs, nullptr, "AnimSettingsGadget", nullptr, nullptr, nullptr};

// Adds no methods of its own: what the attribute handler does not answer goes to the output gadget
// class.
void *animsetgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Only a FREECLASS sent to the class itself releases the registration. There is no return
    // here, so the message still travels on to the superclass.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&animsetgad_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &animsetgad_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnimSettingsGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OUTPUTGADGET,
                                   NqCLID_ANIMSETTINGSGADGET,
                                   animsetgad_dispatch,
                                   0,
                                   "animsetgadget",
                                   "nqdtype",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    // The output gadget class is the superclass in def, so it is registered first, and its failure
    // stops here with 0.
    return NqRegisterOutputGadgetClass(app) && NqClassRegister(app, &def, &animsetgad_reg);
}
