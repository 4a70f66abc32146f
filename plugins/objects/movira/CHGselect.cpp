// The selection functions of the physics value gadgets.
#include "plugins/objects/movira/CHGselect.h"

#include "nqlayer/nqobjlayer.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHGlimit.h"
#include "plugins/objects/movira/CHGlinkforce.h"
#include "plugins/objects/movira/CHGquat.h"
#include "plugins/objects/movira/CHGvect.h"

namespace {

using chrono::ChQuaternion;
using chrono::ChVector;

// One write of `value` to the attribute of every selected object, under the layer's lock.
void set_on_selected(void *objectlayer, int attr, void *value)
{
    NqOBJ *layer = (NqOBJ *)objectlayer;
    // `NqOWuSetCHFuncts` calls in without a check of its own, so a null layer is stopped here,
    // before a lock is asked for.
    if (!layer) return;
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, NqIntToWord(attr), NULL, value);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Reads the attribute of each selected object into a value of type T (cleared first), under the
// list's shared lock, until `more` answers false for a value; answers how many were read and the
// first value.
template <class T, class More>
int walk_selection(NqOBJ *list, int attr, T *first, More more)
{
    *first = T();
    int count = 0;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    // The walk ends at the node whose `next` is null without reading it as an entry, so an empty
    // list yields a count of 0 and leaves `*first` at T().
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        // A fresh value for each object keeps one object's answer from passing to the next; an
        // object that writes nothing still counts, with T().
        T value = T();
        NqGetAttrs(o, attr, &value, NqTAG_END);
        // The first object only fills `*first`; `more` runs from the second one on, when `count`
        // is already 2. A caller's `more` may therefore read `*first` by reference.
        if (count++ == 0) {
            *first = value;
            continue;
        }
        // Leaves the loop rather than the function, so that the shared lock is still released
        // below.
        if (!more(value)) break;
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    return count;
}

// The values of the last selected object whose `attr` answers a pointer: `read` fills the
// pointer and the doubles of one object (each cleared first); false when no object answered.
template <class T, int N>
bool last_carrying(NqOBJ *list, int attr, const int (&aux)[N], T **found, double (&values)[N])
{
    *found = nullptr;
    // Cleared ahead of the walk because `NqOWuSetCHFunctsGad` uses the doubles even when no object
    // answered.
    for (double &v : values) v = 0;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o) continue;
        T *p = nullptr;
        double v[N] = {};
        // One slot for the pointer, N for the doubles and one for the end: with N = 2 the pointer
        // is in 0, the doubles in 1 and 2, the end tag in 3.
        NqTAG tags[N + 2];
        tags[0] = {(NqINT)attr, &p};
        // An `aux` attribute of 0 means that there is none: its slot is ignored and its double
        // stays 0.
        for (int i = 0; i < N; i++) tags[i + 1] = {aux[i] ? (NqINT)aux[i] : NqTAG_IGNORE, &v[i]};
        tags[N + 1] = {NqTAG_END, NULL};
        NqSendMsgA3(o, NqRM_GET, NULL, NULL, tags);
        // An object without the pointer is passed over with its doubles, so pointer and doubles
        // come from the same object. The walk goes on after a find: if the first and third of
        // three objects answer, the third one's values are kept.
        if (!p) continue;
        *found = p;
        for (int i = 0; i < N; i++) values[i] = v[i];
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    return *found != nullptr;
}

} // namespace

void NqOWuSetCHQuat(void *objectlayer, int attr, ChQuaternion<double> *q)
{
    if (!objectlayer || !q) return;
    const double v[4] = {q->e0, q->e1, q->e2, q->e3};
    // The check comes before the write to the selection, so refused values reach no object.
    if (NqRefuseValues("CHGquat", "Quaternion", v, 4)) return;
    set_on_selected(objectlayer, attr, q);
}

void NqOWuSetCHVector(void *objectlayer, int attr, ChVector<double> *v)
{
    if (!objectlayer || !v) return;
    const double c[3] = {v->x, v->y, v->z};
    if (NqRefuseValues("CHGvect", "Vector", c, 3)) return;
    set_on_selected(objectlayer, attr, v);
}

void NqOWuSetCHLimit(void *objectlayer, int attr, chrono::ChLinkLimit *l)
{
    if (!objectlayer || !l) return;
    const double v[10] = {l->Get_min(),        l->Get_max(),        l->Get_minElastic(), l->Get_maxElastic(),
                          l->Get_minCushion(), l->Get_maxCushion(), l->Get_Kmin(),       l->Get_Kmax(),
                          l->Get_Rmin(),       l->Get_Rmax()};
    if (NqRefuseValues("CHGlimit", "Limit", v, 10)) return;
    set_on_selected(objectlayer, attr, l);
}

void NqOWuSetCHLinkforce(void *objectlayer, int attr, chrono::ChLinkForce *f)
{
    if (!objectlayer || !f) return;
    const double v[3] = {f->Get_iforce(), f->Get_K(), f->Get_R()};
    if (NqRefuseValues("CHGlinkforce", "Force", v, 3)) return;
    set_on_selected(objectlayer, attr, f);
}
// A null `f` is not stopped here: it goes to the selected objects as the value.
void NqOWuSetCHFuncts(void *objectlayer, int attr, chrono::ChFunction *f) { set_on_selected(objectlayer, attr, f); }

void NqOWuSetCHQuatGad(void *selectlist, void *gadget, int attr)
{
    if (!selectlist || !gadget) return;
    ChQuaternion<double> first;
    bool differ = false;
    walk_selection((NqOBJ *)selectlist, attr, &first, [&](const ChQuaternion<double> &q) {
        // For values A, A, B the second object leaves `differ` false and the walk goes on; the
        // third sets it and ends the walk.
        differ = !chrono::Qequal(q, first);
        return !differ;
    });
    // The first object's quaternion is shown even on a conflict. Setting it makes the quaternion
    // the gadget's source, from which a visible gadget derives its other pages.
    NqSetAttrs((NqOBJ *)gadget, NqGA_Conflict, NqIntToWord(differ ? 1 : 0), CHGQUATA_Quaternion, &first, NqTAG_END);
}

void NqOWuSetCHVectorGad(void *selectlist, void *gadget, int attr)
{
    if (!selectlist || !gadget) return;
    ChVector<double> first;
    // The vectors are not compared: the walk stops at the second object, and a count of 2 marks a
    // conflict even when both are equal.
    const int count = walk_selection((NqOBJ *)selectlist, attr, &first, [](const ChVector<double> &) { return false; });
    NqSetAttrs((NqOBJ *)gadget, NqGA_Conflict, NqIntToWord(count > 1 ? 1 : 0), CHGVECTA_Vector, &first, NqTAG_END);
}

void NqOWuSetCHLimitGad(void *selectlist, void *gadget, int attr, int auxattr, int mode)
{
    if (!selectlist || !gadget) return;
    chrono::ChLinkLimit *limit = nullptr;
    double aux[1];
    // When no selected object answers a pointer, the gadget keeps what it showed, its conflict
    // flag included.
    if (!last_carrying((NqOBJ *)selectlist, attr, {auxattr}, &limit, aux)) return;
    NqSetAttrs((NqOBJ *)gadget, NqGA_Conflict, NqIntToWord(0), CHGLIMITA_Mode, NqIntToWord(mode), CHGLIMITA_Limit,
               limit, CHGLIMITA_AuxValue, &aux[0], NqTAG_END);
}

void NqOWuSetCHLinkforceGad(void *selectlist, void *gadget, int attr, int auxattr, int auxattr2)
{
    if (!selectlist || !gadget) return;
    chrono::ChLinkForce *force = nullptr;
    double aux[2];
    if (!last_carrying((NqOBJ *)selectlist, attr, {auxattr, auxattr2}, &force, aux)) return;
    NqSetAttrs((NqOBJ *)gadget, NqGA_Conflict, NqIntToWord(0), CHGLINKFORCEA_Force, force, CHGLINKFORCEA_AuxValue,
               &aux[0], CHGLINKFORCEA_AuxValue2, &aux[1], NqTAG_END);
}

void NqOWuSetCHFunctsGad(void *selectlist, void *gadget, int attr, int xattr, void *object)
{
    if (!selectlist || !gadget) return;
    chrono::ChFunction *f = nullptr;
    double x[1];
    // The answer is not tested: without a function `f` is null and `x[0]` is 0, and the gadget
    // still gets its object and tags.
    last_carrying((NqOBJ *)selectlist, attr, {xattr}, &f, x);
    NqOBJ *g = (NqOBJ *)gadget;
    // Setting attributes can run code that deletes the gadget, so `held` is asked before each
    // later use of `g`.
    NqHeld held(g);
    NqSetAttrs(g, NqGA_Conflict, NqIntToWord(0), CHGFUNCTA_CurrentX, &x[0], CHGFUNCTA_Object, object,
               CHGFUNCTA_FunctionTag, NqIntToWord(attr), CHGFUNCTA_CurrentXTag, NqIntToWord(xattr), NqTAG_END);
    if (held.deleted()) return;
    NqINT own = 0;
    NqGetAttrs(g, CHGFUNCTA_OwnCopy, &own, NqTAG_END);
    // The function itself is handed over only to a gadget that reports its own copy, and only when
    // one was found.
    if (own && f) NqSetAttrs(g, CHGFUNCTA_Function, f, NqTAG_END);
    if (!held.deleted()) NqSendMsgA3(g, NqRM_UPDATE, NULL, NULL, NULL);
}
