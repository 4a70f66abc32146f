// The plant bars' operations on the selection of the primitive layer (see nqplantops.h). They
// walk a copy of the selection taken under the select list's shared lock: inserting a new
// object may change the list.
#include "nqplantops.h"

#include <math.h>
#include <time.h>

#include <deque>
#include <vector>

#include "core/nqrandom.h"
#include "core/nqvector.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/nqseed.h"
#include "plugins/objects/plant/nqtreeroot.h"

namespace plantops {

namespace {

// Edits the objects selected in the primitive layer. Except for reset, which leaves the walk to
// the layer, an operation fetches the select list, copies it into a Selected, opens an atomic undo
// step, serves the objects not deleted meanwhile and closes the step. Without a list these return
// before the step is opened, so begin_undo and end_undo stay paired. New objects go in through
// insert_under, while variate sends one shared Draws through the objects below each selected one,
// so its keys run on from object to object.
int randomize_counter = 0; // advances with every Randomize

// The result stays NULL when there is no layer or the GET fills nothing in; callers take that as
// nothing to do and still answer TRUE.
NqOBJ *select_list(NqOBJ *layer)
{
    NqOBJ *list = nullptr;
    if (layer) NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    return list;
}

// The selected objects, copied under the list's shared lock and held while the operation serves
// them: a dependent told of a change to one may delete another.
class Selected {
  public:
    // The list must not be NULL. The lock is given back before the constructor ends, so the
    // operations run without it and may change the list themselves.
    explicit Selected(NqOBJ *list)
    {
        NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
        NqLIST *nodes = nullptr;
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        // A node without a successor ends the walk and is not read as a selection entry.
        for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next)
            if (NqOBJ *o = ((NqSELECTED *)n)->object) {
                // Both containers grow together, so index i names the same object in each.
                objects_.push_back(o);
                holds_.emplace_back(o);
            }
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    // Each object not deleted meanwhile, in selection order.
    template <typename Serve>
    void each(Serve serve)
    {
        // The check comes right before each call, because serving one object may delete a later
        // one.
        for (size_t i = 0; i < objects_.size(); i++)
            if (!holds_[i].deleted()) serve(objects_[i]);
    }

  private:
    std::vector<NqOBJ *> objects_;
    // A deque leaves its elements where they are while it grows at the end, so a hold keeps the
    // address it was constructed at; a growing vector would have to move them.
    std::deque<NqHeld> holds_;
};

void begin_undo(NqOBJ *layer) { NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL); }
void end_undo(NqOBJ *layer) { NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL); }

void announce(NqOBJ *layer, NqINT tag) { NqSendMsg(layer, NqMM_CHANGED, tag, NqIntToWord(0), NqTAG_END); }

// Inserts `made` (when it was made) under `parent`.
void insert_under(NqOBJ *layer, NqOBJ *parent, NqOBJ *made)
{
    // A creation that failed arrives here as NULL and is skipped, and the loop goes on with the
    // next object.
    if (made) NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, made);
}

// The random draws of one Variate: consecutive keys from the start.
struct Draws {
    // Passed by reference everywhere, so that the key carries on: from key 500 the first draw uses
    // 500 and the next 501. A draw of 0.75 makes a step of 0.05.
    NqUINT key;
    double next() { return NqRand(key++); }
    double step() { return (next() - 0.5) * 0.2; } // -0.1 .. 0.1
};

void vary_float(NqOBJ *o, NqINT tag, Draws &r, double factor = 1)
{
    NqFLOAT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    v += r.step() * factor;
    NqSetAttrs(o, tag, &v, NqTAG_END);
}

void vary_int(NqOBJ *o, NqINT tag, Draws &r)
{
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    // Truncation goes toward zero, so steps smaller than 0.05 change nothing: a draw of 0.6 gives
    // 0.4 and adds 0, a draw of 0.9 gives 1.6 and adds 1.
    v += (NqINT)trunc(r.step() * 20.0); // -2 .. 2
    NqSetAttrs(o, tag, NqIntToWord(v), NqTAG_END);
}

// v made orthogonal to n (itself when n is too short to say).
NqVECTOR ortho(const NqVECTOR &v, const NqVECTOR &n)
{
    // Subtracts the part of v that lies along n. Dividing by n's squared length spares n from
    // being a unit vector: v = (1, 1, 0) and n = (2, 0, 0) give f = 0.5 and the result (0, 1, 0).
    const double nn = n.r * n.r + n.s * n.s + n.t * n.t;
    if (nn < 1e-12) return v;
    const double f = (v.r * n.r + v.s * n.s + v.t * n.t) / nn;
    return NqVECTOR{v.r - n.r * f, v.s - n.s * f, v.t - n.t * f};
}

double length(const NqVECTOR &v) { return sqrt(v.r * v.r + v.s * v.s + v.t * v.t); }

// The seed's axis and thickness handles move a little; the base stays, the second handle stays
// orthogonal to the axis and the third to both, at its length.
void vary_seed(NqOBJ *o, Draws &r)
{
    const NqVECTOR *points = nullptr;
    NqGetAttrs(o, NqPRIMA_Points, &points, NqTAG_END);
    if (!points) return;
    // The handles are worked on in a local array and set in one go, so the seed is not seen with
    // only some of them moved.
    NqVECTOR p[4] = {points[0], points[1], points[2], points[3]};
    const NqVECTOR p0 = p[0];
    const double d1 = VDist(&p[1], &p0);
    // Each component moves by at most 2 percent of the axis length, or 0.008 for an axis of 0.4.
    // The thickness handle below gets up to 3 percent of its own length.
    for (double *c : {&p[1].r, &p[1].s, &p[1].t}) *c += r.step() * d1 * 0.2;
    const NqVECTOR e = {p[1].r - p0.r, p[1].s - p0.s, p[1].t - p0.t};
    const double d2 = VDist(&p[2], &p0);
    NqVECTOR q = p[2];
    for (double *c : {&q.r, &q.s, &q.t}) *c += r.step() * d2 * 0.3;
    // Uses the axis as already moved; taken from the old axis, the handle would no longer be at
    // right angles to it.
    const NqVECTOR f = ortho(NqVECTOR{q.r - p0.r, q.s - p0.s, q.t - p0.t}, e);
    p[2] = NqVECTOR{p0.r + f.r, p0.s + f.s, p0.t + f.t};
    NqVECTOR v = {p[3].r - p0.r, p[3].s - p0.s, p[3].t - p0.t};
    // Measured before the projections, which shorten v. Since f is already orthogonal to e, taking
    // out f last does not bring back a part along e.
    const double len = length(v);
    v = ortho(ortho(v, e), f);
    VNorm(&v);
    p[3] = NqVECTOR{p0.r + v.r * len, p0.s + v.s * len, p0.t + v.t * len};
    NqSetAttrs(o, NqPRIMA_Points, p, NqTAG_END);
    // The seed keeps new points quietly: its dependents (and the undo step) are told here.
    NqSendMsg(o, NqMM_CHANGED, NqPRIMA_Points, p, NqTAG_END);
}

// The order of these calls decides which key each parameter gets, so moving one changes the
// outcome for the same start key.
void vary_branch(NqOBJ *o, Draws &r)
{
    vary_int(o, NqBRANCHA_ActiveFrom, r);
    vary_int(o, NqBRANCHA_ActiveTo, r);
    vary_float(o, NqBRANCHA_ActiveRnd, r);
    vary_float(o, NqBRANCHA_Density, r, 0.5);
    vary_float(o, NqBRANCHA_Age, r);
    vary_float(o, NqBRANCHA_AgeRnd, r);
    vary_int(o, NqBRANCHA_Cut, r);
    for (NqINT tag : {NqBRANCHA_CutRnd, NqBRANCHA_Growth, NqBRANCHA_GrowthRnd, NqBRANCHA_Twist, NqBRANCHA_TwistRnd,
                      NqBRANCHA_Gravity, NqBRANCHA_GravityByAge, NqBRANCHA_NoiseScale, NqBRANCHA_NoiseAmplitude,
                      NqBRANCHA_Branchless, NqBRANCHA_HSpread, NqBRANCHA_HSpreadByAge})
        vary_float(o, tag, r);
    vary_int(o, NqBRANCHA_SubCnt, r);
    for (NqINT tag : {NqBRANCHA_SubCntRnd, NqBRANCHA_Thickness, NqBRANCHA_ThicknessRnd, NqBRANCHA_ThicknessByAge,
                      NqBRANCHA_Angle, NqBRANCHA_AngleRnd, NqBRANCHA_AngleByAge})
        vary_float(o, tag, r);
    for (NqINT tag : {NqBRANCHA_SideShift, NqBRANCHA_Tapering, NqBRANCHA_TaperingRnd}) vary_float(o, tag, r, 0.2);
    vary_int(o, NqBRANCHA_LeafDensityU, r);
    vary_int(o, NqBRANCHA_LeafDensityV, r);
}

void vary_leaf(NqOBJ *o, Draws &r)
{
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(o, NqLEAFA_Size, &v, NqTAG_END);
    // The size is scaled by 0.9 to 1.1, so a component of 0 stays 0, while SizeRnd below is added
    // to and can leave 0.
    for (double *c : {&v.r, &v.s, &v.t}) *c *= 1 + r.step();
    NqSetAttrs(o, NqLEAFA_Size, &v, NqTAG_END);
    // Cleared so that a GET that fills nothing in cannot carry the size over into SizeRnd.
    v = NqVECTOR{0, 0, 0};
    NqGetAttrs(o, NqLEAFA_SizeRnd, &v, NqTAG_END);
    for (double *c : {&v.r, &v.s, &v.t}) *c += r.step();
    NqSetAttrs(o, NqLEAFA_SizeRnd, &v, NqTAG_END);
    for (NqINT tag :
         {NqLEAFA_Angle, NqLEAFA_AngleRnd, NqLEAFA_PosRnd, NqLEAFA_HSpread, NqLEAFA_HSpreadByAge, NqLEAFA_Gravity})
        vary_float(o, tag, r);
}

// Called for the objects of the walk with the Draws of the whole operation. An object of another
// kind uses up no key.
int variate_hook(NqOBJ *o, void *data)
{
    Draws &r = *(Draws *)data;
    if (NqObjectIsOfKind(o, NqCLID_SEED))
        vary_seed(o, r);
    else if (NqObjectIsOfKind(o, NqCLID_BRANCH))
        vary_branch(o, r);
    else if (NqObjectIsOfKind(o, NqCLID_LEAF))
        vary_leaf(o, r);
    return TRUE;
}

// The geometry of the first branch (tree roots included) among the children of `o`.
bool first_branch_geometry(NqOBJ *o, NqINT *geometry)
{
    // Looks at direct children only. When none is a branch, *geometry is left as it was, which
    // add_drawn_as_first relies on.
    NqINT count = 0;
    NqGetAttrs(o, NqLEVA_SubCount, &count, NqTAG_END);
    for (NqINT i = 0; i < count; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (c && NqObjectIsOfKind(c, NqCLID_BRANCH)) {
            NqGetAttrs(c, NqBRANCHA_Geometry, geometry, NqTAG_END);
            return true;
        }
    }
    return false;
}

void *add_drawn_as_first(NqOBJ *layer, NqCLID clid)
{
    NqOBJ *list = select_list(layer);
    if (!list) return NqIntToWord(TRUE);
    NqINT geometry = 0; // what an earlier selected object's first branch said, else 0
    Selected objects(list);
    begin_undo(layer);
    objects.each([&](NqOBJ *o) {
        // Asked before the insertion, so the new object is not taken for its own model. If three
        // objects have first branches of geometry 2, none and 5, the new ones get 2, 2 and 5.
        first_branch_geometry(o, &geometry);
        insert_under(layer, o, (NqOBJ *)NqObjectCreate(clid, NqBRANCHA_Geometry, NqIntToWord(geometry), NqTAG_END));
    });
    end_undo(layer);
    announce(layer, NqSEEDA_RndSeed);
    return NqIntToWord(TRUE);
}

} // namespace

void *variate(NqOBJ *layer, void *, void *, void *)
{
    // NqRand turns the time in seconds into a fraction, which is scaled to a start key: 0.25 gives
    // 25000.
    Draws r = {(NqUINT)trunc(NqRand((NqUINT)time(nullptr)) * 100000.0)};
    NqOBJ *list = select_list(layer);
    if (!list) return NqIntToWord(TRUE);
    Selected objects(list);
    begin_undo(layer);
    objects.each([&](NqOBJ *o) {
        NqSendMsg(o, NqPRIMM_ENUM, NqRA_Hook, (void *)(NqPRIMENUMHOOK)variate_hook, NqRA_HookData, &r, NqTAG_END);
    });
    end_undo(layer);
    announce(layer, NqPLANTM_RESET);
    return NqIntToWord(TRUE);
}

void *reset(NqOBJ *layer, void *, void *, void *)
{
    begin_undo(layer);
    // The method to perform travels as the first parameter; the layer sends it on to the selected
    // objects.
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqPLANTM_RESET), NULL, NULL);
    end_undo(layer);
    return NqIntToWord(TRUE);
}

void *branch_add_leaf(NqOBJ *layer, void *, void *, void *)
{
    NqOBJ *list = select_list(layer);
    if (!list) return NqIntToWord(TRUE);
    Selected objects(list);
    begin_undo(layer);
    objects.each([&](NqOBJ *o) { insert_under(layer, o, (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END)); });
    end_undo(layer);
    return NqIntToWord(TRUE);
}

void *branch_add_branch(NqOBJ *layer, void *, void *, void *)
{
    // Integers and floats are kept apart because their storage and the way SET takes them differ.
    // An attribute added here must go into the table of its own type.
    static const NqINT ints[] = {NqBRANCHA_Geometry,    NqBRANCHA_SubCnt,   NqBRANCHA_Cut,
                                 NqBRANCHA_ActiveFrom,  NqBRANCHA_ActiveTo, NqBRANCHA_LeafDensityU,
                                 NqBRANCHA_LeafDensityV};
    static const NqINT floats[] = {
        NqBRANCHA_HSpread,       NqBRANCHA_HSpreadByAge,   NqBRANCHA_Age,          NqBRANCHA_AgeRnd,
        NqBRANCHA_Branchless,    NqBRANCHA_CutRnd,         NqBRANCHA_SubCntRnd,    NqBRANCHA_Thickness,
        NqBRANCHA_ThicknessRnd,  NqBRANCHA_ThicknessByAge, NqBRANCHA_Density,      NqBRANCHA_SideShift,
        NqBRANCHA_Tapering,      NqBRANCHA_TaperingRnd,    NqBRANCHA_Growth,       NqBRANCHA_GrowthRnd,
        NqBRANCHA_Angle,         NqBRANCHA_AngleByAge,     NqBRANCHA_AngleRnd,     NqBRANCHA_Twist,
        NqBRANCHA_TwistRnd,      NqBRANCHA_Gravity,        NqBRANCHA_GravityByAge, NqBRANCHA_NoiseScale,
        NqBRANCHA_NoiseAmplitude};
    // With 7 integers and 25 floats, the tag lists below have 33 entries: floats start at index 7
    // and the end tag sits at 32.
    constexpr int NI = sizeof ints / sizeof ints[0], NF = sizeof floats / sizeof floats[0];
    NqOBJ *list = select_list(layer);
    if (!list) return NqIntToWord(TRUE);
    Selected objects(list);
    begin_undo(layer);
    objects.each([&](NqOBJ *o) {
        NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
        // Leaves only this call of the lambda; the remaining objects are still served.
        if (!b) return;
        // One GET of the selected object's values and one SET of the new branch; a value the
        // selected object lacks keeps the new branch's own.
        NqINT iv[NI];
        NqFLOAT fv[NF];
        NqTAG get[NI + NF + 1], put[NI + NF + 1];
        for (int i = 0; i < NI; i++) {
            NqGetAttrs(b, ints[i], &iv[i], NqTAG_END);
            get[i] = {ints[i], &iv[i]};
        }
        for (int i = 0; i < NF; i++) {
            NqGetAttrs(b, floats[i], &fv[i], NqTAG_END);
            get[NI + i] = {floats[i], &fv[i]};
        }
        get[NI + NF] = {NqTAG_END, nullptr};
        NqSendMsgA3(o, NqRM_GET, NULL, NULL, get);
        // Built after the GET because integers are copied into the tags here. The floats go by
        // address, so fv has to last until the SET.
        for (int i = 0; i < NI; i++) put[i] = {ints[i], NqIntToWord(iv[i])};
        for (int i = 0; i < NF; i++) put[NI + i] = {floats[i], &fv[i]};
        put[NI + NF] = {NqTAG_END, nullptr};
        // Set before the insertion, so the branch enters the plant with its final parameters.
        NqSendMsgA3(b, NqRM_SET, NULL, NULL, put);
        insert_under(layer, o, b);
    });
    end_undo(layer);
    return NqIntToWord(TRUE);
}

void *randomize(NqOBJ *layer, void *, void *, void *)
{
    // The counter makes two runs within one second start from different values. Within a run the
    // objects get consecutive ones, such as 1000, 1001 and 1002.
    const int t = (int)time(nullptr), c = randomize_counter++;
    NqOBJ *list = select_list(layer);
    if (!list) return NqIntToWord(TRUE);
    Selected objects(list);
    begin_undo(layer);
    NqINT v = (c + t) & 0x8FFF;
    objects.each([&](NqOBJ *o) { NqSetAttrs(o, NqSEEDA_RndSeed, NqIntToWord(v++), NqTAG_END); });
    end_undo(layer);
    announce(layer, NqSEEDA_RndSeed);
    return NqIntToWord(TRUE);
}

// Root and branch differ only in the class created, and a tree root counts as a branch when the
// model is looked for.
void *add_root(NqOBJ *layer, void *, void *, void *) { return add_drawn_as_first(layer, NqCLID_TREEROOT); }
void *add_branch(NqOBJ *layer, void *, void *, void *) { return add_drawn_as_first(layer, NqCLID_BRANCH); }

} // namespace plantops
