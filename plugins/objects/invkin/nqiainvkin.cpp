// The inverse-kinematics interactor (2467, "nqiainvkin", an n-point interactor): the first
// click places the centre of a preview handle whose sphere then follows the pointer, the
// second fixes the radius and makes the handle, bound to the selected skeletons, as one undo
// step.
#include <string.h>

#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqskeleton.h"
#include "oops/nqhold.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "plugins/objects/invkin/nqpointpair.h"

namespace {

NqLOCALE texts[nqpair::IA_TEXTS] = {
    {(char *)"EnterPos", (char *)"Define IK position", 0},
    {(char *)"EnterRadius", (char *)"Define the radius of the IK modifier", 0},
    {(char *)"Ready", (char *)"IK modifier created", 0},
    {(char *)"NotReady", (char *)"IK modifier was not defined", 0},
};

NqCLASSREG ia_reg;

// Every skeleton the enumeration visits becomes a target.
int set_target_hierarchically(NqOBJ *obj, void *)
{
    if (NqObjectIsOfKind(obj, NqCLID_SKELETON)) NqSetAttrs(obj, NqCONSTRUCTORA_Target, NqIntToWord(1), NqTAG_END);
    return 1;
}

NqOBJ *preview(const NqVECTOR &first)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_INVKIN, NqINVKINA_Position, &first, NqINVKINA_Direction, &first, NqTAG_END);
}

// The handle of two distinct entered points in the construction plane's space; NULL with fewer
// points.
NqOBJ *make_handle(NqOBJ *obj)
{
    NqCOORDSYS cs;
    memset(&cs, 0, sizeof cs);
    NqGetAttrs(obj, NqIAA_CoordSys, &cs, NqTAG_END);
    const NqVECTOR *pts = nqpair::ia_points(obj);
    if (nqpair::point_count(obj) != 2 || !pts) return NULL;
    const NqVECTOR a = pts[0], b = pts[1];
    if (VDist(&a, &b) < 1e-12) return NULL; // a double click gives no sphere
    NqOBJ *h = (NqOBJ *)NqObjectCreate(NqCLID_INVKIN, NqINVKINA_Position, &a, NqINVKINA_Direction, &b,
                                       NqCONSTRUCTORA_Enabled, NqIntToWord(1), NqTAG_END);
    if (h) NqSendMsgA3(h, NqPRIMM_NORMALIZESPACE, NULL, NULL, &cs);
    return h;
}

// The handle drives the selected skeletons (each joint a target).
void bind(NqOBJ *h, NqOBJ *s)
{
    if (!NqObjectIsOfKind(s, NqCLID_SKELETON)) return;
    NqSendMsg(s, NqPRIMM_ENUM, NqRA_Hook, (void *)&set_target_hierarchically, NqRA_HookData, NULL, NqTAG_END);
    NqSendMsgA3(h, NqCONSTRUCTORM_BIND, NqIntToWord(1), NULL, s);
    NqSetAttrs(s, NqSKA_PreferredAnimMth, NqIntToWord(2), NqTAG_END);
}

const nqpair::Ia kind = {&ia_reg, "Invkin", NqINVKINA_Position, NqINVKINA_Direction, preview, make_handle, bind, false};

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return nqpair::ia_dispatch(kind, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterIaInvKinClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IANP,  NqCLID_IAINVKIN,
                                   ia_dispatch,  (int)sizeof(nqpair::IaData),
                                   "nqiainvkin", "nqinvkin",
                                   texts,        nqpair::IA_TEXTS,
                                   NULL,         NULL};
    if (ia_reg.cl && NqClassFind(NqCLID_IAINVKIN)) return 1;
    ia_reg.app = app;
    return NqRegisterIaNpClass(app) && NqClassRegister(app, &def, &ia_reg);
}
