// The host's shrink-wrap object (641): a constructor keeping its projection, weight and shrink
// vector (nqobj/nqshrink.h); its wire class binds itself through the class attributes.
#include "nqobj/nqshrink.h"

#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME shrink_attrs[] = {
    attr_descr("Type", NqSHRINKA_Type, NqTID_INTEGER),
    attr_descr("Weight", NqSHRINKA_Weight, NqTID_FLOAT),
    attr_descr("P0", NqSHRINKA_P0, NqTID_VECTOR),
    attr_descr("P1", NqSHRINKA_P1, NqTID_VECTOR),
    NqTAGNAME{},
};

NqCLASSREG shrink_reg;
// The wire class that draws shrink objects and its method making a wire (0: none yet).
NqINT wire_class = 0, wire_method = 0;

void *class_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT *field = t->ident == NqPRIMCA_WireForObjClass ? &wire_class
                       : t->ident == NqPRIMCA_WireForObjMth ? &wire_method
                                                            : NULL;
        if (!field) {
            NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
        } else if (method == NqRM_SETCLATTR) {
            *field = (NqINT)NqWordToInt(t->value);
            result = t;
        } else if (t->value) {
            *(NqINT *)t->value = *field;
            result = t;
        }
    }
    return result;
}

void *shrink_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        // A new shrink object works at full weight unless it is given another.
        NqFLOAT full = 1.0;
        NqTAG tags[] = {{NqSHRINKA_Weight, &full}, {NqTAG_MORE, p3}};
        return NqDoSuperA3(cl, obj, method, p1, p2, tags);
    }
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, shrink_attrs, &answer)) return answer;
    if (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR) return class_attrs(cl, obj, method, (NqTAG *)p3);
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
