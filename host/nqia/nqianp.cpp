// The host's n-point interactor (121, "nqianp"): clicks enter points until the input is
// accepted; the points array ends with the point under the pointer.
#include "nqia/nqianp.h"

#include <vector>

#include "core/nqvector.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct IaNpData {
    std::vector<NqVECTOR> *points; // count entered points, then the current one
    NqINT count;
    NqINT nodraw, autoclose;
    NqINT pressed;  // the button is down
    NqVECTOR press; // where it went down
};

// A release nearer than this to its press is no drag.
constexpr NqFLOAT kNoDrag = 1e-10;

NqCLASSREG ianp_reg;

IaNpData *ndata(NqCLASS *cl, NqOBJ *obj) { return (IaNpData *)NqCL_IADDR(cl, obj); }

int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqVECTOR **)v = ndata(cl, obj)->points->data();
    return 1;
}

// The last point entered; before the first click the cursor's.
int base_point_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const IaNpData *d = ndata(cl, obj);
    *(NqVECTOR *)v = (*d->points)[d->count > 0 ? d->count - 1 : 0];
    return 1;
}

// The construction plane the interactor works in.
int default_coordsys_get(NqCLASS *, NqOBJ *obj, void *v)
{
    NqGetAttrs(obj, NqIAA_CoordSys, v, NqTAG_END);
    return 1;
}

const NqTAGNAME ianp_attrs[] = {
    NqAccess("Points", NqIANPA_Points, NqTID_VECTOR, points_get, nullptr)
        .flagged(NqTNF_ARRAY)
        .counted(NqIANPA_PointCount),
    NqField("PointCount", NqIANPA_PointCount, NqTID_INTEGER, NqIN(IaNpData, count)).readonly(),
    NqField("NoDraw", NqIANPA_NoDraw, NqTID_BOOLEAN, NqIN(IaNpData, nodraw)),
    NqField("AutoClose", NqIANPA_AutoClose, NqTID_BOOLEAN, NqIN(IaNpData, autoclose)),
    NqAccess("BasePoint", NqIAA_BasePoint, NqTID_VECTOR, base_point_get, nullptr),
    NqAccess("DefaultCoordSys", NqIAA_DefaultCoordSys, NqTID_COORDSYS, default_coordsys_get, nullptr),
    NqTAGNAME{},
};

// The points are each interactor's own: the pointer's point to start with.
void init(NqCLASS *cl, NqOBJ *obj) { ndata(cl, obj)->points = new std::vector<NqVECTOR>(1, NqVECTOR{0, 0, 0}); }

const NqATTRCLASS ianp_class = {ianp_attrs, nullptr, "NPointInteractor", init, nullptr, nullptr};

} // namespace

static void *ianp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &ianp_class);
        if (c) ndata(cl, c)->points = new std::vector<NqVECTOR>(*ndata(cl, obj)->points);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ianp_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&ianp_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    IaNpData *d = ndata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        delete d->points;
        d->points = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE:
        if (p3) d->points->back() = *(const NqVECTOR *)p3;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_ENTER:
        if (p3 && NqIaState(obj) == NqIASTATE_RUNNING) {
            d->points->back() = *(const NqVECTOR *)p3;
            d->points->push_back(d->points->back());
            d->count++;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_DOWN: {
        // A press enters a point, a release after a drag another.
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!p3 || NqIaState(obj) != NqIASTATE_RUNNING) return answer;
        d->pressed = 1;
        d->press = *(const NqVECTOR *)p3;
        NqSendMsgA3(obj, NqIAM_ENTER, p1, p2, p3);
        return answer;
    }
    case NqIAM_UP: {
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        const bool dragged = d->pressed && p3 && VDist(&d->press, (const NqVECTOR *)p3) > kNoDrag;
        d->pressed = 0;
        if (dragged && NqIaState(obj) == NqIASTATE_RUNNING) NqSendMsgA3(obj, NqIAM_ENTER, p1, p2, p3);
        return answer;
    }
    case NqIAM_UNDO:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (d->count == 0 || NqIaState(obj) != NqIASTATE_RUNNING) return NqIntToWord(0);
        d->points->erase(d->points->end() - 2); // the last entered; the pointer's point stays
        d->count--;
        return NqIntToWord(1);
    case NqIAM_REINIT:
        d->points->assign(1, d->points->back());
        d->count = 0;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIaNpClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_INTACT, NqCLID_IANP, ianp_dispatch, (int)sizeof(IaNpData), "nqianp", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIntactClass(app) && NqClassRegister(app, &def, &ianp_reg);
}
