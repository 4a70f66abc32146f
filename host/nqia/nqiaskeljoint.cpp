// The host's skeleton-specific interactor (1602, "nqiaskeljoint", nqia/nqiaskeljoint.h): a
// two-point interactor in one-point mode whose accept adds a joint at the point to the first
// selected skeleton of the target layer.
#include "nqia/nqiaskeljoint.h"

#include <vector>

#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqskeleton.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG iaskeljoint_reg;

// The joint the new one hangs from: the first selected joint, else the last joint.
NqINT parent_joint(NqOBJ *skel, NqINT count)
{
    const unsigned char *selected = nullptr;
    NqGetAttrs(skel, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    for (NqINT j = 0; selected && j < count; j++)
        if (selected[j]) return j;
    return count - 1;
}

// A joint at `at` (absolute space) for the first selected skeleton, made the selected joint.
// The caller's accept bracket makes it one undo step. 0 when no skeleton is selected.
int add_joint(NqOBJ *ia, const NqVECTOR &at)
{
    NqOBJ *layer = nullptr;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    if (!layer) NqFAIL(0, "the skeleton interactor has no target layer");
    NqOBJ *skel = (NqOBJ *)NqSendMsgA(layer, NqOLAYM_GETFIRSTSELECTED, NULL);
    if (!skel || !NqObjectIsOfKind(skel, NqCLID_SKELETON)) return 0;
    NqINT count = 0;
    const NqJOINT *joints = nullptr;
    NqGetAttrs(skel, NqSKA_JointCount, &count, NqSKA_Joints, &joints, NqTAG_END);
    std::vector<NqJOINT> now(joints, joints + (joints ? count : 0));
    NqJOINT added = {};
    added.position = at;
    NqSendMsgA3(skel, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &added.position);
    added.parent = parent_joint(skel, (NqINT)now.size());
    now.push_back(added);
    NqSetAttrs(skel, NqSKA_JointCount, NqIntToWord((intptr_t)now.size()), NqSKA_Joints, now.data(), NqTAG_END);
    NqSendMsgA3(skel, NqPRIMM_SELECTHANDLE, NqIntToWord((intptr_t)now.size() - 1), NULL, NULL);
    return 1;
}

// Accepting a running input adds the joint at the point given, else at the clicked one.
void *iaskeljoint_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqHostOneClickDispatch(cl, obj, method, p1, p2, p3, &iaskeljoint_reg,
                                  [](NqOBJ *ia, const NqVECTOR *at) { add_joint(ia, *at); });
}

} // namespace

int NqRegisterIaSkeletonSpecificClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IA2P, NqCLID_IASKELSPEC, iaskeljoint_dispatch, 0, "nqiaskeljoint", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIa2PClass(app) && NqClassRegister(app, &def, &iaskeljoint_reg);
}
