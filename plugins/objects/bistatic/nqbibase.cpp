// The radar base (3013, "nqbibase", a level): an Id from a class counter stepping by two and an
// altitude above the earth sphere derived from the object's position; finding a child by Id and
// removing the children a rebuild no longer has.
#include "plugins/objects/bistatic/nqbibase.h"

#include <math.h>
#include <stdio.h>

#include <atomic>
#include <vector>

#include "core/nqvector.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "plugins/objects/invkin/nqpointpair.h"

namespace {

// The rows stand in the order of the enum below, whose values serve as indexes into them. The
// class definition passes their count as a literal 2, so a new text needs a change in all three
// places.
NqLOCALE bibase_texts[] = {{(char *)"DefaultName", (char *)"Bibase", 0},
                           {(char *)"ClassName", (char *)"Bibase base class", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG bibase_reg;
// The class counter n: the next object is named after n and gets the Id n + 1; each creation
// advances it by two.
std::atomic<NqINT> counter{0};

const int RECORD_VERSION = 1;

struct nqidata_bibase {
    NqINT id;
};

// The counter is raised so that the next Id lies above `id`, keeping its step.
void raise_counter(NqINT id)
{
    // An odd Id is rounded up to the next even number and an even one stays, so the counter
    // remains even: after reading Id 5 it is at least 6, and the next object gets Id 7.
    const NqINT least = id + (id & 1);
    NqINT now = counter.load();
    // A failed exchange reloads `now`, so the loop ends as soon as this thread or another has
    // brought the counter to `least`. It never lowers the counter.
    while (now < least && !counter.compare_exchange_weak(now, least)) {}
}

int altitude_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = NqBibaseAltitude(obj);
    return 1;
}
int altitude_set(NqCLASS *, NqOBJ *obj, void *v)
{
    NqBibaseSetAltitude(obj, *(const NqFLOAT *)v);
    return 1;
}

// Only the Id has storage in the instance record. Altitude goes through its accessors to the
// object's position, so the two cannot drift apart.
const NqTAGNAME bibase_attrs[] = {
    NqField("Id", NqBIBASEA_Id, NqTID_INTEGER, NqIN(nqidata_bibase, id)).saved(1),
    NqAccess("Altitude", NqBIBASEA_Altitude, NqTID_FLOAT, altitude_get, altitude_set).animated().unit("m"),
    NqTAGNAME{},
};

void bibase_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS bibase_class = {bibase_attrs, nullptr, "Bibase", nullptr, bibase_changed, nullptr};

nqidata_bibase *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_bibase *)NqCL_IADDR(cl, obj); }

// A read object keeps its Id and the counter moves past it; an altitude is an animated change.
void bibase_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) {
        raise_counter(idata(cl, obj)->id);
        return;
    }
    // Setting Altitude as an attribute reports the change here, while the SETALTITUDE method
    // bypasses this path and makes the same two calls itself.
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        if (t->ident != NqBIBASEA_Altitude) continue;
        nqpair::prep(obj, NqBIBASEA_Altitude, false);
        nqpair::changed(obj, NqBIBASEA_Altitude);
    }
}

void *bibase_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The number is taken before the object exists, so a failed creation or a caller's own Id
    // leaves a gap in the sequence. With the counter at 4, the name ends in 4, the Id is 5 and the
    // counter moves on to 6.
    const NqINT n = counter.fetch_add(2);
    char name[128];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&bibase_reg, T_DEFAULTNAME), (int)n);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &bibase_class);
    if (o && !NqTagFind(NqBIBASEA_Id, tags)) idata(cl, o)->id = n + 1;
    return o;
}

// Collects the direct children by ordinal until the level answers NULL. Callers get a copy of the
// list, so they can remove children without shifting the ordinals still to be read.
std::vector<NqOBJ *> children(NqOBJ *obj)
{
    std::vector<NqOBJ *> kids;
    NqOBJ *c;
    for (intptr_t i = 0; (c = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        kids.push_back(c);
    return kids;
}

// Looks at direct children only, skipping those of other classes. If two share an Id, the first in
// level order wins.
void *find_by_id(NqOBJ *obj, NqINT id)
{
    for (NqOBJ *c : children(obj)) {
        if (!NqObjectIsOfKind(c, NqCLID_BIBASE)) continue;
        NqINT cid = 0;
        NqGetAttrs(c, NqBIBASEA_Id, &cid, NqTAG_END);
        if (cid == id) return c;
    }
    return NULL;
}

// Removes the direct children of class `clid` that are not among the `n` pointers in `keep`. With
// children A, B, C of that class and `keep` holding B, A and C go; with `n` 0 all three go, and
// children of other classes stay.
void *prune(NqOBJ *obj, intptr_t n, NqCLID clid, NqOBJ *const *keep)
{
    if (n < 0 || (n > 0 && !keep)) NqFAIL(NULL, "nqbibase: PRUNE with %ld objects to keep", (long)n);
    std::vector<NqOBJ *> gone;
    for (NqOBJ *c : children(obj)) {
        if (!NqObjectIsOfKind(c, clid)) continue;
        bool kept = false;
        for (intptr_t i = 0; i < n && !kept; i++) kept = keep[i] == c;
        if (!kept) gone.push_back(c);
    }
    // A removal can have side effects that delete the level itself, so the hold is asked before
    // each further message to `obj`.
    NqHeld held(obj);
    for (NqOBJ *c : gone) {
        if (held.deleted()) break;
        NqSendMsgA3(obj, NqLEVM_REMOVE, NULL, NULL, c);
    }
    return NULL;
}

void *bibase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return bibase_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &bibase_class, &answer)) return answer;
    // A message whose object is the class itself ends in this block, so the cases below can rely
    // on an instance with its own record.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&bibase_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqBIBASEM_FINDBYID: return find_by_id(obj, (NqINT)NqWordToInt(p3));
    case NqBIBASEM_SETALTITUDE: {
        if (!p3) return NULL;
        NqFLOAT h = *(const NqFLOAT *)p3;
        // The refusal check comes before any change, so a refused altitude leaves the position as
        // it was and answers NULL.
        if (NqObjAttrRefuses(obj, NqBIBASEA_Altitude, &h, 1)) return NULL;
        nqpair::prep(obj, NqBIBASEA_Altitude, false);
        NqBibaseSetAltitude(obj, h);
        nqpair::changed(obj, NqBIBASEA_Altitude);
        return (void *)1;
    }
    case NqRM_ASSIGN:
        // The source's Id comes along.
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_BIBASE)) idata(cl, obj)->id = idata(cl, (NqOBJ *)p3)->id;
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqBIBASEM_PRUNE: return prune(obj, NqWordToInt(p1), (NqCLID)NqWordToInt(p2), (NqOBJ *const *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// The altitude is the distance from the origin in metres less the earth's radius, so an object at
// the origin reads as minus that radius.
NqFLOAT NqBibaseAltitude(NqOBJ *obj)
{
    NqVECTOR p = {0, 0, 0};
    NqGetAttrs(obj, NqPRIMA_Position, &p, NqTAG_END);
    return VLen(&p) * NqBIBASE_METRES - NqBIBASE_EARTHRADIUS;
}

void NqBibaseSetAltitude(NqOBJ *obj, NqFLOAT metres)
{
    NqVECTOR p = {0, 0, 0};
    NqGetAttrs(obj, NqPRIMA_Position, &p, NqTAG_END);
    // VNorm leaves the unit direction in `p`, so the object moves along its own radius. At the
    // origin there is no direction to keep, and the +X axis is used instead.
    if (VNorm(&p) <= 0) p = NqVECTOR{1, 0, 0};
    VFMul(&p, (metres + NqBIBASE_EARTHRADIUS) / NqBIBASE_METRES);
    NqSetAttrs(obj, NqPRIMA_Position, &p, NqTAG_END);
}

int NqRegisterBibaseClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_BIBASE, bibase_dispatch, (int)sizeof(nqidata_bibase),
                                   "nqbibase",   "nqbistatic",  bibase_texts,    2,
                                   tags,         NULL};
    // A repeated call succeeds without registering again, which lets dependent classes call this
    // first.
    if (bibase_reg.cl && NqClassFind(NqCLID_BIBASE)) return 1;
    bibase_reg.app = app;
    if (!NqClassFind(NqCLID_LEVEL) || !NqClassRegister(app, &def, &bibase_reg)) return 0;
    NqSetClassAttrs(NqCLID_BIBASE, NqRCA_Description, NqClassRegText(&bibase_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
