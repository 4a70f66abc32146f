// The target interactor (3043, "nqiatarget", a site interactor): a click makes a target of the
// interactor's type starting at the point; the class makes the targets' wires.
#include "plugins/objects/bistatic/nqiatarget.h"

#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/bistatic/nqwitarget.h"

namespace {

// Creates a target from a placed point and, at class level, a wire for an existing target.
// Attribute messages are answered from target_attrs through type_get and type_set; the remaining
// ones divide into class messages and interactor messages. The type stored by the setter is read
// again when a new-object message builds the target. Registration fills target_reg, which the
// status text and the class teardown then use.
enum { T_READY, T_COUNT };

NqLOCALE texts[T_COUNT] = {{(char *)"TargetReady", (char *)"Target object created", 0}};

NqCLASSREG target_reg;

struct nqidata_iatarget {
    NqINT type;
};

nqidata_iatarget *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_iatarget *)NqCL_IADDR(cl, obj); }

int type_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = idata(cl, obj)->type;
    return 1;
}
// A type keeps its low 8 bits.
int type_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Masking keeps the stored type within 0 to 255: 258 becomes 2 and -1 becomes 255.
    idata(cl, obj)->type = *(const NqINT *)v & 0xff;
    return 1;
}

const NqTAGNAME target_attrs[] = {
    NqAccess("Type", NqIATARGETA_Type, NqTID_INTEGER, type_get, type_set),
    NqTAGNAME{},
};
const NqATTRCLASS target_class = {target_attrs, nullptr, "TargetInteractor", nullptr, nullptr, nullptr};

void *target_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG tags[] = {{NqRA_Name, (void *)"Target"}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &target_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &target_class, &answer)) return answer;
    // Wires are made by the class, not by an interactor, so this message is answered only here,
    // where the object is the class. The same message sent to an interactor falls to the
    // superclass.
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS: NqClassRegFree(&target_reg); return NULL;
        case NqIATARGETM_NEWWIRE:
            // Needs both a target to attach to and a registered wire class; otherwise the answer
            // is NULL and nothing is created.
            if (!p3 || !NqClassFind(NqCLID_WITARGET)) return NULL;
            return NqObjectCreate(NqCLID_WITARGET, NqWIREA_Object, p3, NqTAG_END);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqIAM_UPDATESTATUS: {
        NqINT count = 0;
        NqGetAttrs(obj, NqIANPA_PointCount, &count, NqTAG_END);
        // The created text appears once at least one point exists; before that the superclass
        // supplies the status.
        if (count <= 0) return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&target_reg, T_READY));
        return NqIntToWord(1);
    }
    case NqIABIBASEM_NEWOBJECT:
        // Unlike a receiver, a target is not made without a point, since the point becomes its
        // position.
        if (!p3) return NULL;
        return NqObjectCreate(NqCLID_TARGET, NqPRIMA_Position, p3, NqTARGETA_Type, NqIntToWord(idata(cl, obj)->type),
                              NqTAG_END);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaTargetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IABIBASE,
                                   NqCLID_IATARGET,
                                   target_dispatch,
                                   (int)sizeof(nqidata_iatarget),
                                   "nqiatarget",
                                   "nqbistatic",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (target_reg.cl && NqClassFind(NqCLID_IATARGET)) return 1;
    target_reg.app = app;
    // Two classes come first: the superclass named in def, and the wire class that the new-wire
    // message creates objects of.
    if (!NqRegisterIaBiBaseClass(app) || !NqRegisterWiTargetClass(app)) return 0;
    return NqClassRegister(app, &def, &target_reg) == 1;
}
