// The host's two-point interactor (124, "nqia2p"): two clicks (one in one-point mode), then it
// accepts by itself as one undo step of its target layer.
#include "nqia/nqia2p.h"

#include "nqia/nqintact.h"
#include "nqiastandin.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Ia2PData {
    NqVECTOR points[2];
    NqINT count;
    NqINT onepoint;
    NqINT nodraw, showtext1, showtext2;
};

// The drawing options kept for GET.
NqINT *option(Ia2PData *d, NqINT tag)
{
    switch (tag) {
    case NqIA2PA_NoDraw: return &d->nodraw;
    case NqIA2PA_ShowText1: return &d->showtext1;
    case NqIA2PA_ShowText2: return &d->showtext2;
    default: return nullptr;
    }
}

NqCLASSREG ia2p_reg;

Ia2PData *pdata(NqCLASS *cl, NqOBJ *obj) { return (Ia2PData *)NqCL_IADDR(cl, obj); }

int needed(const Ia2PData *d) { return d->onepoint ? 1 : 2; }

void *ia2p_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqIA2PA_1P)
            pdata(cl, obj)->onepoint = NqWordToInt(t->value) != 0;
        else if (NqINT *o = option(pdata(cl, obj), t->ident))
            *o = (NqINT)NqWordToInt(t->value);
        else
            NqATTRSUPER(t->ident, t->value, creating);
    }
    return NqATTREND(cl, obj);
}

void *ia2p_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    Ia2PData *d = pdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqIA2PA_Points) {
            if (t->value) *(NqVECTOR **)t->value = d->points;
        } else if (t->ident == NqIAA_BasePoint) {
            // The last point entered; before the first click the cursor's.
            if (t->value) *(NqVECTOR *)t->value = d->points[d->count > 0 ? d->count - 1 : 0];
        } else if (t->ident == NqIA2PA_Count || t->ident == NqIA2PA_1P) {
            if (t->value) *(NqINT *)t->value = t->ident == NqIA2PA_Count ? d->count : d->onepoint;
        } else if (NqINT *o = option(d, t->ident)) {
            if (t->value) *(NqINT *)t->value = *o;
        } else {
            NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

// A click: the next point; the last one completes the input.
void *enter(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3);
    Ia2PData *d = pdata(cl, obj);
    if (!p3 || d->count >= needed(d)) return answer;
    d->points[d->count++] = *(const NqVECTOR *)p3;
    if (d->count == needed(d)) {
        NqVECTOR last = d->points[d->count - 1];
        NqIaAcceptStep(obj, &last);
    }
    return answer;
}

} // namespace

static void *ia2p_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqOBJ *ia = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (ia) ia2p_set(cl, ia, (NqTAG *)p3, true);
        return ia;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&ia2p_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Ia2PData *d = pdata(cl, obj);
    switch (method) {
    case NqRM_SET: return ia2p_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return ia2p_get(cl, obj, (NqTAG *)p3);
    case NqIAM_MOVE:
        if (p3 && d->count < needed(d)) d->points[d->count] = *(const NqVECTOR *)p3;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_ENTER: return enter(cl, obj, p1, p2, p3);
    case NqIAM_UNDO:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
    switch (method) {
    case NqRM_CREATE: {
        NqTAG one_point[] = {{NqIA2PA_1P, NqIntToWord(1)}, {NqTAG_MORE, p3}};
        return NqDoSuperA3(cl, obj, method, p1, p2, one_point);
    }
    case NqIAM_ACCEPT: {
        if ((NqOBJ *)cl == obj) break;
        NqINT count = 0;
        NqVECTOR *points = nullptr;
        NqGetAttrs(obj, NqIA2PA_Count, &count, NqIA2PA_Points, &points, NqTAG_END);
        const NqVECTOR *pos = (const NqVECTOR *)p3;
        const NqVECTOR *at = pos ? pos : count > 0 && points ? &points[0] : nullptr;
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
