// The host's skeleton (133, "nqskeleton", nqobj/nqskeleton.h): a level whose points are joints.
#include "nqobj/nqskeleton.h"

#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME skeleton_attrs[] = {
    attr_descr("JointCount", NqSKA_JointCount, NqTID_INTEGER),
    attr_descr("CurrentMap", NqSKA_CurrentMap, NqTID_INTEGER),
    attr_descr("Type", NqSKA_Type, NqTID_INTEGER),
    attr_descr("ParentIndex", NqSKA_ParentIndex, NqTID_INTEGER),
    attr_descr("PreferredAnimMth", NqSKA_PreferredAnimMth, NqTID_INTEGER),
    attr_descr("UseMapVolume", NqSKA_UseMapVolume, NqTID_BOOLEAN),
    attr_descr("MapRadius", NqSKA_MapRadius, NqTID_FLOAT),
    attr_descr("Anchor", NqSKA_Anchor, NqTID_INTEGER),
    attr_descr("MapCount", NqSKA_MapCount, NqTID_INTEGER),
    NqTAGNAME{},
};

NqCLASSREG skeleton_reg;

void *skeleton_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqPubAttrHandle(cl, obj, method, p1, p2, p3, skeleton_attrs, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&skeleton_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSkeletonClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, NqCLID_SKELETON, skeleton_dispatch, 0, "nqskeleton", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterLevelClass(app) && NqClassRegister(app, &def, &skeleton_reg);
}
