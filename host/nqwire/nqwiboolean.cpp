// The host's boolean wire (8, "nqwiboolean"): the wire of objects that are drawn by the wires of
// their children. With NqWIBOOLA_NoOwnWire it draws nothing of the object itself; without, it
// draws like the wire base. Its edit handles and icons are a subclass's to add: the stand-in
// draws none of its own and answers 1.
#include "nqwire/nqwire.h"

#include "oops/nqattrtable.h"

namespace {

struct BooleanWireData {
    NqINT noownwire;
};

const NqTAGNAME booleanwire_attrs[] = {
    NqField("NoOwnWire", NqWIBOOLA_NoOwnWire, NqTID_INTEGER, NqIN(BooleanWireData, noownwire)),
    NqTAGNAME{},
};
const NqATTRCLASS booleanwire_class = {booleanwire_attrs, nullptr, "BooleanWire", nullptr, nullptr, nullptr};

NqCLASSREG booleanwire_reg;

BooleanWireData *bdata(NqCLASS *cl, NqOBJ *obj) { return (BooleanWireData *)NqCL_IADDR(cl, obj); }

} // namespace

static void *booleanwire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &booleanwire_class, &answer)) return answer;
    switch (method) {
    case NqWIREM_RENDERGEOMETRY:
        if (bdata(cl, obj)->noownwire) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWIREM_RENDEREDITHANDLES:
    case NqWIREM_RENDERICONS: return NqIntToWord(1);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&booleanwire_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterWiBooleanClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Boolean Wire"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WIRE,
                                   NqCLID_WIBOOLEAN,
                                   booleanwire_dispatch,
                                   (int)sizeof(BooleanWireData),
                                   "nqwiboolean",
                                   "nqwire",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterWireClass(app) && NqClassRegister(app, &def, &booleanwire_reg);
}
