// The host's outline text object (592): a primitive spelling NqOUTLA_Text.
#include "nqobj/nqgeoprims.h"
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

// The empty entry closes the table, so a new attribute has to go in above it.
const NqTAGNAME outline_attrs[] = {
    text<NqOUTLA_Text>("Text"),
    on_off<NqOUTLA_Render>("Render"),
    number<NqOUTLA_Thickness>("Thickness"),
    NqTAGNAME{},
};

const NqATTRCLASS outline_class = table_of(outline_attrs, "Outline");

NqCLASSREG outline_reg;

// The attribute table gets each message first; what it leaves goes to the superclass. Freeing the
// class gives up the registration and still passes upward.
void *outline_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &outline_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&outline_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterOutlineClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_OUTLINE, outline_dispatch, 0, "nqoutline", "nqobj", NULL, 0, NULL, NULL};
    // The superclass comes first: when it cannot be registered, this class is not tried.
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &outline_reg);
}
