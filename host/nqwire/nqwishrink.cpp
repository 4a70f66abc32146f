// The host's shrink-wrap wire (2337, "nqwishrink"): the boolean wire of the shrink objects,
// bound to their class so that each shrink object is drawn by one of these.
#include "nqobj/nqlevel.h"
#include "nqobj/nqshrink.h"
#include "nqwire/nqwire.h"
#include "oops/nqattrtable.h"

namespace {

// The class message that makes the wire of a shrink object (p3 the object).
constexpr int NqWISHRINKM_WIREFOROBJECT = 2337000;

NqCLASSREG wishrink_reg;

// Its attributes are its superclass's: the table holds none of its own.
const NqTAGNAME wishrink_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS wishrink_class = {wishrink_attrs, nullptr, "ShrinkWire", nullptr, nullptr, nullptr};

void *wishrink_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &wishrink_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqWISHRINKM_WIREFOROBJECT) return NqObjectCreate(NqCLID_WISHRINK, NqWIREA_Object, p3, NqTAG_END);
        if (method == NqRCM_FREECLASS) NqClassRegFree(&wishrink_reg);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWiShrinkClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_WIBOOLEAN, NqCLID_WISHRINK, wishrink_dispatch, 0, "nqwishrink", "nqwire", NULL, 0, NULL, NULL};
    if (!NqRegisterWiBooleanClass(app) || !NqClassRegister(app, &def, &wishrink_reg)) return 0;
    if (NqClassFind(NqCLID_SHRINK))
        NqSetClassAttrs(NqCLID_SHRINK, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_WISHRINK), NqPRIMCA_WireForObjMth,
                        NqIntToWord(NqWISHRINKM_WIREFOROBJECT), NqTAG_END);
    return 1;
}
