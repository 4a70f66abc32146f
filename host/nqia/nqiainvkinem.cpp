// The host's inverse-kinematics interactor (107, "nqiainvkinem", nqia/nqiainvkinem.h): a
// two-point interactor that keeps the joint method the skeleton tool gave it. On the selected
// curves of its target layer whose points are edited, the accepted drag (from the first point
// to the second) pulls the first selected point of each curve to the second point: the points
// before it follow as a chain hanging from the curve's first point, each keeping its distance to
// the next, and the points after it move with it.
#include "nqia/nqiainvkinem.h"

#include <cmath>
#include <vector>

#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqnurbs.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct InvKinData {
    NqINT joint_method;
};

const NqTAGNAME invkin_attrs[] = {
    NqField("JointMth", NqIAIKA_JointMth, NqTID_INTEGER, NqIN(InvKinData, joint_method)),
    NqTAGNAME{},
};
const NqATTRCLASS invkin_class = {invkin_attrs, nullptr, "InvKinInteractor", nullptr, nullptr, nullptr};

NqCLASSREG iainvkinem_reg;

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqFLOAT length(const NqVECTOR &a) { return std::sqrt(a.r * a.r + a.s * a.s + a.t * a.t); }
// The point at `distance` from `from` towards `to` (`from` itself when they coincide).
NqVECTOR toward(const NqVECTOR &from, const NqVECTOR &to, NqFLOAT distance)
{
    const NqVECTOR d = sub(to, from);
    const NqFLOAT l = length(d);
    if (l <= 0) return from;
    return {from.r + d.r * distance / l, from.s + d.s * distance / l, from.t + d.t * distance / l};
}

// Points 0 .. end of `chain` reach for `goal` with point 0 held, each link keeping its length
// (forward and backward reaching, a fixed number of rounds).
void reach(std::vector<NqVECTOR> &chain, size_t end, const NqVECTOR &goal)
{
    std::vector<NqFLOAT> links(end);
    for (size_t i = 0; i < end; i++) links[i] = length(sub(chain[i + 1], chain[i]));
    const NqVECTOR root = chain[0];
    for (int round = 0; round < 32; round++) {
        chain[end] = goal;
        for (size_t i = end; i-- > 0;) chain[i] = toward(chain[i + 1], chain[i], links[i]);
        chain[0] = root;
        for (size_t i = 0; i < end; i++) chain[i + 1] = toward(chain[i], chain[i + 1], links[i]);
    }
}

// One curve: 1 when it was changed.
int pull_curve(NqOBJ *curve, const NqVECTOR &goal_abs)
{
    if (!NqSendMsgA(curve, NqPRIMM_EDITING, NULL)) return 0;
    NqINT count = 0;
    const NqFLOAT *points = nullptr;
    const unsigned char *selected = nullptr;
    NqGetAttrs(curve, NqNUA_Count, &count, NqNUA_Points, &points, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    size_t end = 0;
    while (points && selected && (NqINT)end < count && !selected[end]) end++;
    if (!points || !selected || (NqINT)end >= count || end == 0) return 0; // none, or the held point itself
    std::vector<NqFLOAT> row(points, points + 4 * count);
    std::vector<NqVECTOR> chain;
    for (NqINT i = 0; i < count; i++) chain.push_back({row[4 * i], row[4 * i + 1], row[4 * i + 2]});
    NqVECTOR goal = goal_abs;
    NqSendMsgA3(curve, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &goal);
    const NqVECTOR was = chain[end];
    reach(chain, end, goal);
    const NqVECTOR shift = sub(chain[end], was);
    for (size_t i = end + 1; i < chain.size(); i++)
        chain[i] = {chain[i].r + shift.r, chain[i].s + shift.s, chain[i].t + shift.t};
    for (NqINT i = 0; i < count; i++) {
        row[4 * i] = chain[(size_t)i].r;
        row[4 * i + 1] = chain[(size_t)i].s;
        row[4 * i + 2] = chain[(size_t)i].t;
    }
    NqSetAttrs(curve, NqNUA_Points, row.data(), NqTAG_END);
    return 1;
}

// The accept of a complete, running input pulls the selected curves (inside the accept's bracket:
// one undo step).
void pull(NqOBJ *ia)
{
    NqINT count = 0;
    NqVECTOR *points = nullptr;
    NqOBJ *layer = nullptr, *list = nullptr;
    NqGetAttrs(ia, NqIA2PA_Count, &count, NqIA2PA_Points, &points, NqIAA_Layer, &layer, NqTAG_END);
    if (!layer || count < 2 || !points || NqIaState(ia) != NqIASTATE_RUNNING) return;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    std::vector<NqOBJ *> curves;
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i))
            if (NqObjectIsOfKind(o, NqCLID_NURBS)) curves.push_back(o);
    if (curves.empty()) return; // the skeleton tools use the interactor for their own input
    if (length(sub(points[1], points[0])) < 1e-9) {
        NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)"Nothing moved: the two points lie on one spot");
        return;
    }
    int pulled = 0;
    for (NqOBJ *c : curves) pulled += pull_curve(c, points[1]);
    if (!pulled)
        NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL,
                    (void *)"Nothing moved: select a point (not the first) of a curve whose points are edited");
}

void *iainvkinem_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &invkin_class, &answer)) return answer;
    switch (method) {
    case NqIAM_ACCEPT:
        if ((NqOBJ *)cl != obj) pull(obj);
        break;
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
