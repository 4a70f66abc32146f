// The host's two-point interactor (124, "nqia2p"): two clicks (one in one-point mode), then it
// accepts by itself as one undo step of its target layer.
#include "nqia/nqia2p.h"

#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Collects one or two points from clicks and accepts by itself once the last needed one is in. The
// methods share count: a move writes the cursor into the slot after the entered points, a click
// fills that slot and advances count, an undo steps it back and a reinit clears it.
// NqHostOneClickDispatch builds on this for derived one-point classes, running a given action when
// a running input is accepted.
struct Ia2PData {
    NqVECTOR points[2];
    NqINT count;
    NqINT onepoint;
    NqINT nodraw, showtext1, showtext2;
};

NqCLASSREG ia2p_reg;

Ia2PData *pdata(NqCLASS *cl, NqOBJ *obj) { return (Ia2PData *)NqCL_IADDR(cl, obj); }

int needed(const Ia2PData *d) { return d->onepoint ? 1 : 2; }

// Hands out the address of the object's own array, not a copy: it lasts as long as the object, and
// later moves show through it.
int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqVECTOR **)v = pdata(cl, obj)->points;
    return 1;
}

// The last point entered; before the first click the cursor's.
int base_point_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // With count 2 this reads points[1]; with count 0 it reads points[0], where a move puts the
    // cursor.
    const Ia2PData *d = pdata(cl, obj);
    *(NqVECTOR *)v = d->points[d->count > 0 ? d->count - 1 : 0];
    return 1;
}

// The drawing options are kept and answered (the headless host draws nothing).
const NqTAGNAME ia2p_attrs[] = {
    NqAccess("Points", NqIA2PA_Points, NqTID_VECTOR, points_get, nullptr).flagged(NqTNF_ARRAY),
    NqField("Count", NqIA2PA_Count, NqTID_INTEGER, NqIN(Ia2PData, count)).readonly(),
    NqField("OnePoint", NqIA2PA_1P, NqTID_BOOLEAN, NqIN(Ia2PData, onepoint)).range(0, 1),
    NqField("NoDraw", NqIA2PA_NoDraw, NqTID_BOOLEAN, NqIN(Ia2PData, nodraw)),
    NqField("ShowText1", NqIA2PA_ShowText1, NqTID_ENUM, NqIN(Ia2PData, showtext1)),
    NqField("ShowText2", NqIA2PA_ShowText2, NqTID_ENUM, NqIN(Ia2PData, showtext2)),
    NqAccess("BasePoint", NqIAA_BasePoint, NqTID_VECTOR, base_point_get, nullptr),
    NqTAGNAME{},
};

const NqATTRCLASS ia2p_class = {ia2p_attrs, nullptr, "TwoPointInteractor", nullptr, nullptr, nullptr};

// A click: the next point; the last one completes the input.
void *enter(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3);
    Ia2PData *d = pdata(cl, obj);
    // A click without a position or beyond the last needed point stores nothing. The limit is at
    // most 2, which also keeps the index inside points.
    if (!p3 || d->count >= needed(d)) return answer;
    d->points[d->count++] = *(const NqVECTOR *)p3;
    if (d->count == needed(d)) {
        // A copy, so the accept is not given a pointer into the object's own data; d is not used
        // after it.
        NqVECTOR last = d->points[d->count - 1];
        NqIaAcceptStep(obj, &last);
    }
    return answer;
}

} // namespace

static void *ia2p_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia2p_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&ia2p_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Ia2PData *d = pdata(cl, obj);
    switch (method) {
    case NqIAM_MOVE:
        // count stays as it is, so the next click overwrites this preview. Once all points are in,
        // moves leave them alone.
        if (p3 && d->count < needed(d)) d->points[d->count] = *(const NqVECTOR *)p3;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_ENTER: return enter(cl, obj, p1, p2, p3);
    case NqIAM_UNDO:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // Answers 0 when there is no point to take back or the interactor is not running; the
        // state is read after the superclass has had the message.
        if (d->count == 0 || NqIaState(obj) != NqIASTATE_RUNNING) return NqIntToWord(0);
        d->count--;
        return NqIntToWord(1);
    case NqIAM_REINIT: d->count = 0; return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIa2PClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_INTACT, NqCLID_IA2P, ia2p_dispatch, (int)sizeof(Ia2PData), "nqia2p", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIntactClass(app) && NqClassRegister(app, &def, &ia2p_reg);
}

void *NqHostOneClickDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqCLASSREG *reg,
                             NqHOSTCLICKACTION act)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // Puts one-point mode in front of the caller's tags, which NqTAG_MORE links in; without it
        // the input would wait for a second click.
        NqTAG one_point[] = {{NqIA2PA_1P, NqIntToWord(1)}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, one_point, &NqHostNoAttrClass);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    switch (method) {
    case NqIAM_ACCEPT: {
        if ((NqOBJ *)cl == obj) break;
        NqINT count = 0;
        NqVECTOR *points = nullptr;
        NqGetAttrs(obj, NqIA2PA_Count, &count, NqIA2PA_Points, &points, NqTAG_END);
        const NqVECTOR *pos = (const NqVECTOR *)p3;
        // The position sent with the accept wins, then the first entered point. With neither, act
        // is not called, but the superclass still gets the accept.
        const NqVECTOR *at = pos ? pos : count > 0 && points ? &points[0] : nullptr;
        // act runs before the superclass handles the accept, and not at all unless the input is
        // running.
        if (at && NqIaState(obj) == NqIASTATE_RUNNING) act(obj, at);
        break;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(reg);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}
