// The host's inverse-kinematics interactor (107, "nqiainvkinem", nqia/nqiainvkinem.h): a
// two-point interactor that keeps the joint method the skeleton tool gave it.
#include "nqia/nqiainvkinem.h"

#include "nqia/nqia2p.h"
#include "nqiastandin.h"
#include "nqsystem/nqhostattrs.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct InvKinData {
    NqINT joint_method;
};

const NqTAGNAME invkin_attrs[] = {
    nqhost::attr_descr("JointMth", NqIAIKA_JointMth, NqTID_INTEGER, 0, NqTN_INSTANCE(InvKinData, joint_method)),
    NqTAGNAME{},
};

NqCLASSREG iainvkinem_reg;

void *iainvkinem_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, invkin_attrs, &answer)) return answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) nqhost::apply_create_tags(invkin_attrs, NqCL_IADDR(cl, o), (NqTAG *)p3);
        return o;
    }
    case NqRM_SET:
    case NqRM_GET: return nqhost::handle_attrs(invkin_attrs, NqCL_IADDR(cl, obj), cl, obj, method, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&iainvkinem_reg);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaInverseKinematicsClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IA2P,
                                   NqCLID_IAINVKINEM,
                                   iainvkinem_dispatch,
                                   (int)sizeof(InvKinData),
                                   "nqiainvkinem",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterIa2PClass(app) && NqClassRegister(app, &def, &iainvkinem_reg);
}
