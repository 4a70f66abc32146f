// Registration of the gadgets of the mapping kinds (see p3mapkind.h).
#include "p3mapkind.h"

#include "primgad/p3map.h"

namespace p3mk {

int kind_register(const Page &p, NqAPP *app, NqDISPATCHER dispatcher)
{
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app) || !NqRegisterMappropgadgetClass(app)) return FALSE;
    const bool fresh = p.reg->cl == nullptr;
    const NqCLASSDEF def =
        p3::gadget_class(NqCLID_MAPPROPGADGET, p.clid, dispatcher, (int)sizeof(Data), p.name, p.locale, p.entries);
    if (!NqClassRegister(app, &def, p.reg)) return FALSE;
    if (!fresh) return TRUE; // bound the first time already
    if (p.choices) p.choices->fill(*p.reg);
    p3::install(p.clid, p.model, NqPRPGADT_SPECIFIC);
    return TRUE;
}

} // namespace p3mk
