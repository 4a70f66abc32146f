// The host's n-point interactor (121, "nqianp"): clicks enter points until the input is
// accepted; the points array ends with the point under the pointer.
#include "nqia/nqianp.h"

#include <vector>

#include "core/nqvector.h"
#include "nqia/nqintact.h"
#include "nqiastandin.h"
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

NqINT *int_field(IaNpData *d, NqINT tag)
{
    switch (tag) {
    case NqIANPA_NoDraw: return &d->nodraw;
    case NqIANPA_AutoClose: return &d->autoclose;
    default: return nullptr;
    }
}

void *ianp_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (NqINT *f = int_field(ndata(cl, obj), t->ident))
            *f = NqWordToInt(t->value);
        else
            NqATTRSUPER(t->ident, t->value, creating);
    }
    return NqATTREND(cl, obj);
}

void *ianp_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    IaNpData *d = ndata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqIANPA_Points) {
            if (t->value) *(NqVECTOR **)t->value = d->points->data();
        } else if (t->ident == NqIANPA_PointCount) {
            if (t->value) *(NqINT *)t->value = d->count;
        } else if (t->ident == NqIAA_BasePoint) {
            // The last point entered; before the first click the cursor's.
            if (t->value) *(NqVECTOR *)t->value = (*d->points)[d->count > 0 ? d->count - 1 : 0];
        } else if (NqINT *f = int_field(d, t->ident)) {
            if (t->value) *(NqINT *)t->value = *f;
        } else {
            NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

} // namespace

static void *ianp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqOBJ *ia = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!ia) return NULL;
        ndata(cl, ia)->points = new std::vector<NqVECTOR>(1, NqVECTOR{0, 0, 0});
        ianp_set(cl, ia, (NqTAG *)p3, true);
        return ia;
    }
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
    case NqRM_SET: return ianp_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return ianp_get(cl, obj, (NqTAG *)p3);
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
