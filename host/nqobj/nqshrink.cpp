// The host's shrink-wrap object (641): a constructor keeping its projection, weight and shrink
// vector (nqobj/nqshrink.h); its wire class binds itself through the class attributes.
#include "nqobj/nqshrink.h"

#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME shrink_attrs[] = {
    integer<NqSHRINKA_Type>("Type"),
    number<NqSHRINKA_Weight>("Weight"),
    point<NqSHRINKA_P0>("P0"),
    point<NqSHRINKA_P1>("P1"),
    NqTAGNAME{},
};

NqCLASSREG shrink_reg;
// The wire class that draws shrink objects and its method making a wire (0: none yet).
NqINT wire_class = 0, wire_method = 0;

const NqTAGNAME shrink_class_attrs[] = {
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &wire_class).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &wire_method).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS shrink_class = {shrink_attrs, nullptr, "Shrink", nullptr, nullptr, shrink_class_attrs};

// A new shrink object works at full weight unless it is given another.
const NqFLOAT FULL_WEIGHT = 1.0;
const std::vector<NqTAG> shrink_defaults = {{NqSHRINKA_Weight, (void *)&FULL_WEIGHT}};

void *shrink_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create_with(cl, obj, p1, p2, (NqTAG *)p3, shrink_defaults, &shrink_class);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &shrink_class, &answer)) return answer;
    if (method == NqPRIMM_WIREFOROBJECT)
        return wire_class ? NqSendClassMsgA3((NqCLID)wire_class, wire_method, p1, p2, obj) : NULL;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) {
        NqClassRegFree(&shrink_reg);
        wire_class = wire_method = 0;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterShrinkClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CONSTRUCTOR, NqCLID_SHRINK, shrink_dispatch, 0, "nqshrink", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterConstructorClass(app) && NqClassRegister(app, &def, &shrink_reg);
}
