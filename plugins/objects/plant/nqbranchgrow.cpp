// The growth of a branch: its steps of sections along a centre line, the leaf rows on them, the
// sub-branches at each branching and its end, and the geometry those make (analytic spheres with
// their joins, particle sections, one curve per branch, or subdivision-surface tube rings).
//
// A GROW starts a chain of steps that runs on the heap: every GROW a step sends (to a child for a
// sub-branch, to itself for the next step) while the chain runs only adds that step to the
// chain, and the sender goes on once it has finished. The order of the steps, of the random
// draws and of the geometry is that of steps calling each other depth first, but however long
// a path of steps is, the call stack stays as deep as one step.
#include <math.h>
#include <string.h>

#include <memory>
#include <vector>

#include "core/nqnoise.h"
#include "core/nqrandom.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqsdsuvset.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/plant/nqleaf.h"
#include "primgad/p3priwir.h"

#include "nqbranchfields.h"

namespace nqplant {

NqFLOAT curve_value(NqOBJ *curve, NqFLOAT x)
{
    if (!curve) return 1;
    NqSendMsgA3(curve, NqCURVM_TRANSFORM_F, NULL, NULL, &x);
    return x < 1e-8 ? 1e-8 : x;
}

} // namespace nqplant

namespace {

using nqplant::BranchFields;
using nqplant::curve_value;

const NqFLOAT PI = 3.14159265358979323846;
const NqFLOAT EPS = 1e-8;
// A sub-branch's first step is at least 1e-17 of its parent's step length (its Growth,
// GrowthByAge and growth draw, the part of a step its age gives and its Branchless each take off
// at most a factor of 1e-2 to 1e-8), which stays a double above zero from this parent length on.
// Below it, with as little radius, a sub-branch may have no length at all.
const NqFLOAT VANISHING = 1e-280;

// ---- small vector arithmetic (value forms) ----

NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR mul(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqFLOAT length(const NqVECTOR &a) { return sqrt(dot(a, a)); }
NqVECTOR lerp(const NqVECTOR &a, const NqVECTOR &b, NqFLOAT t) { return add(mul(a, 1 - t), mul(b, t)); }
NqVECTOR unit(NqVECTOR a)
{
    VNorm(&a);
    return a;
}

// A draw from a stream: NqRand of the key, then the key one further (unsigned arithmetic).
NqFLOAT draw(NqINT *key)
{
    const NqFLOAT r = NqRand((NqUINT)*key);
    *key = (NqINT)((NqUINT)*key + 1u);
    return r;
}

BranchFields *fields(NqCLASS *cl, NqOBJ *obj) { return (BranchFields *)NqCL_IADDR(cl, obj); }

// The tags of a growth method.
const NqCOORDSYS *tag_cs(NqTAG *tags, NqINT tag) { return (const NqCOORDSYS *)NqTagVal(tags, tag, NULL); }
NqFLOAT tag_float(NqTAG *tags, NqINT tag, NqFLOAT fallback)
{
    const NqFLOAT *v = (const NqFLOAT *)NqTagVal(tags, tag, NULL);
    return v ? *v : fallback;
}
NqINT tag_int(NqTAG *tags, NqINT tag, NqINT fallback)
{
    return (NqINT)NqWordToInt(NqTagVal(tags, tag, NqIntToWord(fallback)));
}
NqVECTOR tag_vector(NqTAG *tags, NqINT tag)
{
    const NqVECTOR *v = (const NqVECTOR *)NqTagVal(tags, tag, NULL);
    return v ? *v : NqVECTOR{0, 0, 0};
}

// The children of a level, in order.
std::vector<NqOBJ *> children_of(NqOBJ *level)
{
    std::vector<NqOBJ *> out;
    for (int i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) break;
        out.push_back(c);
    }
    return out;
}

// The level the geometry of a record goes to: the record's, else the branch's.
NqBRANCHLEVEL *level_of(BranchFields *b, NqBRANCHDATA *rec) { return rec && rec->bl ? rec->bl : b->bl; }

// ---- publishing host objects ----

void publish(NqTREEDATA *td, NqBRANCHLEVEL *bl, NqOBJ *o)
{
    NqSetAttrs(o, NqPLANTA_TargetID, NqIntToWord(td ? td->tid : 0), NqTAG_END);
    if (!bl) return;
    NqSendMsgA3(o, NqPRIMM_PRECONCATMATRIX, NULL, NULL, bl->branchmatrix);
    if (bl->level) NqSendMsgA3(bl->level, NqLEVM_ADDTAIL, bl->level, NULL, o);
}

void set_qualities(NqOBJ *o)
{
    NqSetAttrs(o, NqPRIMA_WireQuality, NqIntToWord(1), NqPRIMA_ShadedQuality, NqIntToWord(1), NqPRIMA_TextureQuality,
               NqIntToWord(1), NqTAG_END);
}

NqOBJ *make_sphere(NqTREEDATA *td, NqBRANCHLEVEL *bl, const NqCOORDSYS &cs, NqFLOAT r, const NqVECTOR &uv)
{
    NqVECTOR a = mul(cs.hor, r), b = mul(cs.vert, r), c = mul(cs.norm, r), o = cs.origin;
    NqOBJ *s =
        (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &o, NqSPHA_A, &a, NqSPHA_B, &b, NqSPHA_C, &c, NqTAG_END);
    if (!s) return NULL;
    set_qualities(s);
    NqSetAttrs(s, NqPLANTA_TargetID, NqIntToWord(td ? td->tid : 0), NqTAG_END);
    if (td && td->InitUV) {
        NqVECTOR u = uv;
        NqSetAttrs(s, NqPRIMA_UVCoords, &u, NqTAG_END);
    }
    publish(td, bl, s);
    return s;
}

} // namespace

// The joining primitive of two spheres: a cylinder for equal radii, else the cut cone tangent
// to both; NULL when they cannot be joined (coincident, without radius, or one inside or
// touching the other from inside).
extern "C" NQ_EXPORT NqOBJ *NqPlantJoinSpheres(const NqCOORDSYS *cs1, NqFLOAT r1, const NqVECTOR *o2, NqFLOAT r2)
{
    const NqVECTOR o1 = cs1->origin;
    const NqFLOAT d = length(sub(*o2, o1));
    if (d < EPS || (r1 < EPS && r2 < EPS) || d + r2 <= r1 || d + r1 <= r2) return NULL;
    NqVECTOR H = cs1->hor, V = cs1->vert, N = cs1->norm;
    if (fabs(r1 - r2) < EPS) {
        NqVECTOR a = mul(H, r1), b = mul(V, r1), c = N, p1 = o1, p2 = *o2;
        return (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqCYLA_Center, &p1, NqCYLA_A, &a, NqCYLA_B, &b, NqCYLA_C, &c,
                                       NqCYLA_P1, &p1, NqCYLA_N1, &V, NqCYLA_M1, &H, NqCYLA_P2, &p2, NqCYLA_N2, &V,
                                       NqCYLA_M2, &H, NqTAG_END);
    }
    const NqFLOAT x = r1 * d / (r2 - r1);
    const NqFLOAT a = x - r1 * r1 / x;
    const NqFLOAT b = (x + d) - r2 * r2 / (x + d);
    const NqFLOAT k = r1 / sqrt(x * x - r1 * r1);
    NqVECTOR apex = sub(o1, mul(N, x));
    NqVECTOR A = mul(H, k), B = mul(V, k), C = N;
    NqVECTOR P1 = add(apex, mul(N, a)), N1 = mul(V, 0.9 * a * k), M1 = mul(H, 0.9 * a * k);
    NqVECTOR P2 = add(apex, mul(N, b)), N2 = mul(V, 0.9 * b * k), M2 = mul(H, 0.9 * b * k);
    return (NqOBJ *)NqObjectCreate(NqCLID_CUTCONE, NqCUTCONEA_Center, &apex, NqCUTCONEA_A, &A, NqCUTCONEA_B, &B,
                                   NqCUTCONEA_C, &C, NqCUTCONEA_P1, &P1, NqCUTCONEA_N1, &N1, NqCUTCONEA_M1, &M1,
                                   NqCUTCONEA_P2, &P2, NqCUTCONEA_N2, &N2, NqCUTCONEA_M2, &M2, NqTAG_END);
}

extern "C" {

NqBRANCHDATA *NqNewBranchData(void)
{
    NqBRANCHDATA *bd = (NqBRANCHDATA *)NqAllocMem(sizeof(NqBRANCHDATA), NqMEMF_CLEAR);
    if (bd) NqNewList(&bd->bpoints);
    return bd;
}

void NqFreeBranchData(NqBRANCHDATA *bd)
{
    if (!bd) return;
    while (NqNODE *n = NqRemHead(&bd->bpoints)) NqFreeMem(n, sizeof(NqBRANCHPOINT));
    NqFreeMem(bd, sizeof(NqBRANCHDATA));
}

} // extern "C"

namespace {

// ---- tube rings ----

bool ring_valid(const NqBRANCHDATA *rec, const NqBRANCHLEVEL *bl, const NqINT *ind)
{
    for (int k = 0; k < 4; k++) {
        if (ind[k] < 0 || ind[k] >= bl->pcount) return false;
        for (int j = 0; j < k; j++)
            if (ind[j] == ind[k]) return false;
    }
    (void)rec;
    return true;
}

int new_sds_section(NqBRANCHDATA *rec, NqBRANCHLEVEL *bl, BranchFields *b, const NqCOORDSYS &cs, NqFLOAT r,
                    const NqVECTOR &uv)
{
    if (!rec || !bl) return 0;
    if (bl->pointalloccount <= bl->pcount + 3 && !NqBranchLevelMorePoints(bl)) return 0;
    const NqFLOAT sh[4] = {1, 1, -1, -1}, sv[4] = {1, -1, -1, 1};
    for (int k = 0; k < 4; k++) {
        const NqFLOAT fh = 1 + (draw(&rec->bumpkey) - 0.5) * b->Bumpiness;
        const NqFLOAT fv = 1 + (draw(&rec->bumpkey) - 0.5) * b->Bumpiness;
        bl->points[bl->pcount + k] = add(cs.origin, add(mul(cs.hor, sh[k] * r * fh), mul(cs.vert, sv[k] * r * fv)));
        bl->uvs[bl->pcount + k] = {k * 0.25, uv.s, uv.t};
        rec->prevind[k] = rec->baseind[k];
        rec->baseind[k] = bl->pcount + k;
    }
    bl->pcount += 4;
    rec->sectioncounter++;
    return 1;
}

// The quads between the last two rings, for the sides no sub-branch took.
int join_rings(NqTREEDATA *td, NqBRANCHDATA *rec, NqBRANCHLEVEL *bl)
{
    if (!rec || !bl) return 0;
    if (!ring_valid(rec, bl, rec->prevind) || !ring_valid(rec, bl, rec->baseind)) return 1;
    if (bl->alloccount <= bl->count + 15 && !NqBranchLevelMoreIndices(bl)) return 0;
    const bool down = td && td->UVdir == -1;
    for (int k = 0; k < 4; k++) {
        if (rec->branchfilled[k]) continue;
        const NqINT b0 = rec->baseind[k], b1 = rec->baseind[(k + 1) % 4];
        const NqINT p0 = rec->prevind[k], p1 = rec->prevind[(k + 1) % 4];
        NqINT *q = bl->indices + bl->count;
        if (down) {
            q[0] = b1, q[1] = b0, q[2] = p0, q[3] = p1;
        } else {
            q[0] = p1, q[1] = p0, q[2] = b0, q[3] = b1;
        }
        bl->count += 4;
    }
    return 1;
}

int cap_sds_section(NqBRANCHDATA *rec, NqBRANCHLEVEL *bl, bool inverted, bool round)
{
    if (!rec || !bl || !ring_valid(rec, bl, rec->baseind)) return 1;
    if (bl->count + 3 >= bl->alloccount && !NqBranchLevelMoreIndices(bl)) return 0;
    NqINT *q = bl->indices + bl->count;
    for (int k = 0; k < 4; k++) q[k] = rec->baseind[inverted ? k : 3 - k];
    bl->count += 4;
    if (!round) return 1;
    NqVECTOR c = {0, 0, 0};
    for (int k = 0; k < 4; k++) c = add(c, bl->points[rec->baseind[k]]);
    c = mul(c, 0.25);
    NqFLOAT D = 0, m = 1e20;
    for (int k = 0; k < 4; k++) {
        const NqFLOAT dc = length(sub(bl->points[rec->baseind[k]], c));
        if (dc > D) D = dc;
        const NqINT p = rec->prevind[k];
        if (p < 0 || p >= bl->pcount) continue;
        const NqFLOAT dm = length(sub(bl->points[rec->baseind[k]], bl->points[p]));
        if (dm < m) m = dm;
    }
    const NqFLOAT t = 0.5 * m / (D + 1e-20);
    if (t < 1)
        for (int k = 0; k < 4; k++) {
            NqVECTOR &p = bl->points[rec->baseind[k]];
            p = add(mul(p, 1 - t), mul(c, t));
        }
    return 1;
}

// The branching box at a branch point (system cs, radius r): the last ring moved back, a new one
// ahead; or, without a ring since the last branching, every side closed to children.
int begin_subbranching(NqBRANCHDATA *rec, NqBRANCHLEVEL *bl, BranchFields *b, const NqCOORDSYS &cs, NqFLOAT r,
                       const NqVECTOR &uv, NqFLOAT *initstep)
{
    if (!rec || rec->Geometry != BRANCH_SDS) return 1;
    if (rec->sectioncounter == 0) {
        for (NqINT &f : rec->branchfilled) f = 1;
        return 1;
    }
    NqCOORDSYS ahead = cs;
    ahead.origin = add(cs.origin, mul(cs.norm, r));
    if (!new_sds_section(rec, bl, b, ahead, r, uv)) return 0;
    for (int k = 0; k < 4; k++)
        if (rec->prevind[k] >= 0 && rec->prevind[k] < bl->pcount)
            bl->points[rec->prevind[k]] = sub(bl->points[rec->baseind[k]], mul(cs.norm, 2 * r));
    for (NqINT &f : rec->branchfilled) f = 0;
    if (initstep) *initstep = r;
    return 1;
}

int end_subbranching(NqTREEDATA *td, NqBRANCHDATA *rec, NqBRANCHLEVEL *bl)
{
    if (!rec || rec->Geometry != BRANCH_SDS) return 1;
    if (rec->sectioncounter != 0 && !join_rings(td, rec, bl)) return 0;
    rec->sectioncounter = 0;
    for (NqINT &f : rec->branchfilled) f = 0;
    return 1;
}

// A sub-branch's tube grown out of a side of its parent's branching box; false when it starts
// a tube of its own (no free side facing it). *failed reports a failed allocation.
bool attach_to_parent(NqTREEDATA *td, NqBRANCHDATA *parent, NqBRANCHDATA *child, NqBRANCHLEVEL *bl, const NqCOORDSYS &P,
                      NqCOORDSYS *S, NqFLOAT R, NqFLOAT t, NqFLOAT *initstep, bool *failed)
{
    *failed = false;
    if (!parent || parent->Geometry != BRANCH_SDS || parent->bl != bl || !bl) return false;
    if (!ring_valid(parent, bl, parent->prevind) || !ring_valid(parent, bl, parent->baseind)) return false;
    const NqFLOAT a = dot(S->norm, P.hor), bb = dot(S->norm, P.vert);
    struct Side {
        int k;
        NqVECTOR dir;
    };
    const Side hor_facing = a > 0 ? Side{0, P.hor} : Side{2, mul(P.hor, -1)};
    const Side hor_away = a > 0 ? Side{2, mul(P.hor, -1)} : Side{0, P.hor};
    const Side vert_facing = bb > 0 ? Side{3, P.vert} : Side{1, mul(P.vert, -1)};
    const Side vert_away = bb > 0 ? Side{1, mul(P.vert, -1)} : Side{3, P.vert};
    Side order[3];
    if (fabs(a) <= fabs(bb)) {
        order[0] = vert_facing, order[1] = hor_facing, order[2] = hor_away;
    } else {
        order[0] = hor_facing, order[1] = vert_facing, order[2] = vert_away;
    }
    const Side *side = NULL;
    for (const Side &s : order)
        if (!parent->branchfilled[s.k]) {
            side = &s;
            break;
        }
    if (!side || dot(S->norm, side->dir) < 0) return false;
    const int f = side->k;
    parent->branchfilled[f] = 1;
    const NqINT q[4] = {parent->prevind[f], parent->prevind[(f + 1) % 4], parent->baseind[(f + 1) % 4],
                        parent->baseind[f]};
    NqVECTOR mid = {0, 0, 0};
    for (NqINT i : q) mid = add(mid, bl->points[i]);
    S->origin = mul(mid, 0.25);
    const NqVECTOR v = sub(bl->points[q[0]], S->origin);
    const NqFLOAT vh = dot(v, S->hor), vv = dot(v, S->vert);
    const int rot = vh > 0 ? (vv > 0 ? 0 : 1) : (vv > 0 ? 3 : 2);
    for (int k = 0; k < 4; k++) child->prevind[(k + rot) % 4] = q[k];
    if (bl->pointalloccount <= bl->pcount + 3 && !NqBranchLevelMorePoints(bl)) {
        *failed = true;
        return true;
    }
    int top = 0;
    NqFLOAT best = 0;
    for (int k = 0; k < 4; k++) {
        const NqINT at = bl->pcount + k;
        child->baseind[k] = at;
        const NqVECTOR w = mul(unit(sub(bl->points[child->prevind[k]], S->origin)), 1.4 * t);
        bl->points[at] = add(S->origin, w);
        bl->uvs[at] = bl->uvs[child->prevind[k]];
        const NqFLOAT wn = dot(w, S->norm);
        if (wn > best) {
            best = wn;
            top = k;
        }
    }
    NqVECTOR axis = unit(add(side->dir, S->norm));
    NqVECTOR centre = bl->points[bl->pcount + top], yaxis = {0, 1, 0};
    NqMATRIX m;
    NqMxWarp2VUnit(m, &centre, &side->dir, &axis, &yaxis);
    for (int k = 0; k < 4; k++) NqMxFTransform(&bl->points[bl->pcount + k], m);
    child->sectioncounter++;
    bl->pcount += 4;
    if (!join_rings(td, child, bl)) {
        *failed = true;
        return true;
    }
    if (initstep) *initstep = (1 - fabs(dot(S->norm, P.norm))) * R;
    return true;
}

// ---- sections ----

// Counts one item against the limit: false (the item refused) once the limit is reached. A
// refused item still counts, so that the count ends above the limit and the limit is reported.
bool count_item(NqTREEDATA *td)
{
    if (!td) return true;
    return td->counter++ < td->maxcount;
}

int add_particle_section(NqBRANCHLEVEL *bl, const NqVECTOR &p1, const NqVECTOR &p2, NqFLOAT r1, NqFLOAT r2,
                         const NqVECTOR &uv1, const NqVECTOR &uv2)
{
    if (!bl) return 0;
    if (bl->trunkpartalloccount <= bl->trunkpartcount + 1 && !NqBranchLevelMoreSections(bl)) return 0;
    bl->sectarray[bl->trunkpartcount++] = NqSECTDATA{p1, p2, r1, r2, uv1, uv2};
    return 1;
}

int add_branch_point(NqBRANCHDATA *rec, const NqVECTOR &p, NqFLOAT r, const NqVECTOR &uv)
{
    NqBRANCHPOINT *bp = (NqBRANCHPOINT *)NqAllocMem(sizeof(NqBRANCHPOINT), NqMEMF_CLEAR);
    if (!bp) return 0;
    bp->p = p;
    bp->r = r;
    bp->uv = uv;
    NqAddTail(&rec->bpoints, &bp->n);
    return 1;
}

int add_new_section(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td, NqBRANCHDATA *rec, const NqCOORDSYS &cs, NqFLOAT rad1,
                    const NqCOORDSYS &ncs, NqFLOAT rad2, const NqVECTOR &uv1, const NqVECTOR &uv2)
{
    if (!count_item(td)) return 0;
    BranchFields *b = fields(cl, obj);
    NqBRANCHLEVEL *bl = level_of(b, rec);
    switch (rec->Geometry) {
    case BRANCH_SDS: return new_sds_section(rec, bl, b, ncs, rad2, uv2) && join_rings(td, rec, bl);
    case BRANCH_NURBS: return add_branch_point(rec, ncs.origin, rad2, uv2);
    case BRANCH_PARTICLE: return add_particle_section(bl, cs.origin, ncs.origin, rad1, rad2, uv1, uv2);
    case BRANCH_ANALYTICS: {
        if (NqOBJ *join = NqPlantJoinSpheres(&cs, rad1, &ncs.origin, rad2)) {
            set_qualities(join);
            if (td && td->InitUV) {
                NqVECTOR mid = lerp(uv1, uv2, 0.5);
                NqSetAttrs(join, NqPRIMA_UVCoords, &mid, NqTAG_END);
            }
            publish(td, bl, join);
        }
        NqCOORDSYS end = ncs;
        NqFLOAT r = rad2;
        NqVECTOR uv = uv2;
        return NqSendMsg3(obj, NqBRANCHM_SPHERE, td, rec, NqPLANTA_Orientation1, &end, NqPLANTA_Radius, &r,
                          NqBRANCHA_UV, &uv, NqTAG_END) != NULL;
    }
    default: return 1;
    }
}

// Advances a system by one section: the cross-section twisted, the direction bent by noise,
// gravity and the side shift, the origin moved along it and the frame turned onto it.
void step_branch(BranchFields *b, NqTREEDATA *td, NqCOORDSYS *cs, NqFLOAT tw, NqFLOAT d, NqFLOAT a)
{
    const NqVECTOR zero = {0, 0, 0};
    NqMATRIX m;
    NqMxRotateUnit(m, &zero, &cs->norm, tw);
    NqMxFTransformL(&cs->hor, m);
    NqMxFTransformL(&cs->vert, m);
    NqVECTOR n = {0, 0, 0};
    if (b->NoiseAmplitude != 0) {
        NqVECTOR world = add(cs->origin, td->deformationseed), np;
        NqCsMapV(&np, &world, &td->root_cs);
        const NqFLOAT f = td->rndseed / 100.0;
        np.r += f - floor(f);
        np = mul(np, b->NoiseScale / td->root_len);
        NqSmoothNoise3D(&n, &np, 5, 2);
        n = mul(sub(n, NqVECTOR{0.5, 0.5, 0.5}), b->NoiseAmplitude);
    }
    NqVECTOR dir =
        add(add(cs->norm, n), sub(mul(cs->hor, b->SideShift), mul(td->up, b->Gravity + b->GravityByAge * a)));
    dir = unit(dir);
    cs->origin = add(cs->origin, mul(dir, d));
    NqMxRotate2VUnit(m, &cs->norm, &dir, &cs->hor);
    cs->norm = dir;
    NqMxFTransformL(&cs->vert, m);
    NqMxFTransformL(&cs->hor, m);
}

// The leaf rows along one section.
int add_leaves(NqOBJ *obj, BranchFields *b, NqTREEDATA *td, NqBRANCHDATA *rec, const NqCOORDSYS &cs1,
               const NqCOORDSYS &cs2, NqFLOAT r1, NqFLOAT r2, NqFLOAT d, NqFLOAT a1, NqFLOAT a2, NqFLOAT vd)
{
    if (d < EPS) return 1;
    NqFLOAT step = vd / d;
    if (step < 0.01) step = 0.01;
    NqFLOAT t = -rec->leafparam / d;
    if (t < -0.5 && step + t <= 1 && step - 0.5 > 1) {
        t = 0;
        step = 0.99999999;
    }
    std::vector<NqOBJ *> leaves;
    for (NqOBJ *o : children_of(obj))
        if (NqObjectIsOfKind(o, NqCLID_LEAF)) leaves.push_back(o);
    NqFLOAT plast = 0;
    NqCOORDSYS o1 = cs1, o2 = cs2;
    NqFLOAT rr1 = r1, rr2 = r2, aa1 = a1, aa2 = a2;
    while (t + step <= 1) {
        NqFLOAT p = t + step, cover = step;
        const int count = b->LeafDensityU;
        for (int h = 0; h < count; h++)
            for (NqOBJ *leaf : leaves) {
                if (!count_item(td)) return 0;
                if (!NqSendMsg2(leaf, NqLEAFM_GROW, td, NqPLANTA_Orientation1, &o1, NqPLANTA_Orientation2, &o2,
                                NqPLANTA_RandomKey, &rec->leafrndkey, NqPLANTA_HorizontalIndex, NqIntToWord(h),
                                NqPLANTA_HorizontalCount, NqIntToWord(count), NqLEAFA_R1, &rr1, NqLEAFA_R2, &rr2,
                                NqLEAFA_VerticalCoverage, &cover, NqLEAFA_VerticalParam, &p, NqLEAFA_Age1, &aa1,
                                NqLEAFA_Age2, &aa2, NqTAG_END))
                    return 0;
            }
        rec->leafparam = 0;
        t = p;
        plast = p;
    }
    rec->leafparam += (1 - plast) * d;
    return 1;
}

// ---- the chain of steps ----

// The inputs of one GROW.
struct Params {
    NqCOORDSYS cs;
    NqFLOAT r0 = 0, length = 0, prevradius = 0, a0 = 0, initstep = 0;
    NqINT s = 0;
    NqVECTOR uv = {0, 0, 0};
    bool immediately = false;
};

bool read_params(NqTAG *tags, Params *p)
{
    const NqCOORDSYS *cs = tag_cs(tags, NqPLANTA_Orientation1);
    if (!cs || !NqTagVal(tags, NqPLANTA_Radius, NULL) || !NqTagVal(tags, NqBRANCHA_Length, NULL)) return false;
    p->cs = *cs;
    p->r0 = tag_float(tags, NqPLANTA_Radius, 0);
    p->length = tag_float(tags, NqBRANCHA_Length, 0);
    p->prevradius = tag_float(tags, NqBRANCHA_PrevRadius, p->r0);
    p->a0 = tag_float(tags, NqBRANCHA_RelativeAge, 0);
    p->initstep = tag_float(tags, NqBRANCHA_InitStep, 0);
    p->s = tag_int(tags, NqBRANCHA_Step, 0);
    p->uv = tag_vector(tags, NqBRANCHA_UV);
    p->immediately = tag_int(tags, NqBRANCHA_BranchImmediately, 0) != 0;
    return true;
}

enum Phase { START, CHILDREN };

// One pending step: its inputs and, once it branches, what it needs when its sub-branches are
// done.
struct Frame {
    NqCLASS *cl;
    NqOBJ *obj;
    NqBRANCHDATA *rec; // owned until TERMINATE or until the continuation takes it
    Params in;
    Phase phase = START;
    NqCOORDSYS cs;
    NqFLOAT len = 0, rEnd = 0, rp = 0, a1 = 0, rb = 0, maxchild = 0, is = 0, own_is = 0;
    NqVECTOR uv1 = {0, 0, 0};
    bool cut = false, cutrnd = false, grown = false, allowed = false;
    bool box_open = false; // BEGINSUBBRANCHING made the box, ENDSUBBRANCHING is still to come
    int m = 0, j = 0;
    // The buffers of the INIT and GROW of a sub-branch.
    NqCOORDSYS child_cs;
    NqFLOAT child_r = 0, child_prev = 0, child_is = 0, child_len = 0, child_a = 0;
    NqINT child_err = 0;
    NqBRANCHDATA *child_rec = NULL;
};

struct Chain {
    NqTREEDATA *td;
    std::vector<std::unique_ptr<Frame>> frames;
    Chain *outer;
};

thread_local Chain *running = nullptr;

enum Outcome { WAIT, TAIL, DONE_OK, DONE_FAIL };

// A GROW sent from a step: true when the chain took it as a new step.
bool send_grow(Chain &c, NqOBJ *to, NqBRANCHDATA *rec, NqTAG *tags, void **result)
{
    const size_t before = c.frames.size();
    *result = NqSendMsgA3(to, NqBRANCHM_GROW, c.td, rec, tags);
    return c.frames.size() > before;
}

Outcome terminate(Chain &c, Frame &f)
{
    NqBRANCHDATA *rec = f.rec;
    f.rec = NULL; // TERMINATE frees it, whatever it answers
    return NqSendMsgA3(f.obj, NqBRANCHM_TERMINATE, c.td, rec, NULL) ? DONE_OK : DONE_FAIL;
}

// An interrupted step (the limit reached, a builder failed, a sub-branch failed): the branch is
// finished as its last step would finish it, its branching box joined and its geometry ended
// (the curve made of the points it has, the tube capped), so that what it grew is kept.
Outcome fail(Chain &c, Frame &f)
{
    if (f.box_open) {
        f.box_open = false;
        NqSendMsg3(f.obj, NqBRANCHM_ENDSUBBRANCHING, c.td, f.rec, NqPLANTA_Orientation1, &f.cs, NqPLANTA_Radius, &f.rb,
                   NqBRANCHA_UV, &f.uv1, NqTAG_END);
    }
    if (f.rec) terminate(c, f);
    return DONE_FAIL;
}

// Counts one sub-branch start against the limit: false (the start refused) once the limit is
// reached; a refused start still counts, so that the count ends above the limit.
bool count_start(NqTREEDATA *td) { return td->startcount++ < td->maxcount; }

// Steps 1 to 8 of a step: its shape, sections and leaves; DONE_* when the step ends the branch.
Outcome grow_shape(Chain &c, Frame &f)
{
    NqTREEDATA *td = c.td;
    BranchFields *b = fields(f.cl, f.obj);
    NqBRANCHDATA *rec = f.rec;
    f.cs = f.in.cs;
    f.len = b->GrowthByAge * f.in.length;
    const NqFLOAT r0 = f.in.r0, age = rec->age;
    const NqINT s = f.in.s;
    const NqFLOAT p0 = s / age, fr = age - s < 1 ? age - s : 1;
    NqFLOAT p1 = fr * (1 - p0) / (age - s) + p0;
    if (f.in.immediately || (s == 0 && b->Branchless < EPS)) {
        f.rEnd = r0;
        f.rp = f.in.prevradius;
        f.uv1 = f.in.uv;
        f.a1 = f.in.a0;
        p1 = p0;
        f.own_is = 0;
    } else {
        NqFLOAT q = (1 - b->Tapering) + b->TaperingRnd * 2 * (draw(&rec->rndkey) - 0.5);
        if (q < 0.01) q = 0.01;
        f.rEnd = r0 * q;
        if (f.rEnd < 0.01 * r0) f.rEnd = 0.01 * r0;
        NqFLOAT g = 1 + 2 * (draw(&rec->rndkey) - 0.5) * b->GrowthRnd;
        if (g < 0.01) g = 0.01;
        NqFLOAT L = f.len * g;
        if (L < 2.5 * f.rEnd) L = 2.5 * f.rEnd;
        L = fr * L;
        const NqFLOAT vs = f.in.uv.s;
        f.uv1.r = 0;
        f.uv1.s = td->UVdir <= 0 ? vs - fr * vs / (age - s) : vs + fr * (1 - vs) / (age - s);
        f.a1 = fr * (1 - f.in.a0) / (age - s) + f.in.a0;
        if (s == 0 && b->Branchless < 1) {
            f.rEnd = f.rEnd * b->Branchless + (1 - b->Branchless) * r0;
            L = L * b->Branchless;
        }
        f.own_is = f.in.initstep;
        L += f.own_is;
        // A step of no length (its length and radius run down to nothing) makes no section: it
        // ends the branch instead of branching on without growing.
        if (!(L > 0)) return terminate(c, f);
        f.uv1.t = f.rEnd / td->root_r;
        const NqFLOAT tw = (b->Twist + (draw(&rec->rndkey) - 0.5) * 2 * b->TwistRnd) * PI;
        // 5. The sections of the step.
        NqFLOAT pos = 0, pa = f.in.a0;
        NqFLOAT rp = f.in.prevradius;
        NqVECTOR puv = f.in.uv;
        while (pos < L) {
            NqFLOAT next = pos + rec->density;
            if (next + 1e-8 > L) next = L;
            NqFLOAT sp = next / L;
            NqFLOAT rr = f.rEnd * sp + (1 - sp) * r0;
            if (next + rr > L) {
                next = L;
                sp = 1;
                rr = f.rEnd;
            }
            const NqFLOAT d = next - pos;
            rr = curve_value(b->tapercurve, sp * p1 + (1 - sp) * p0) * rr;
            if (rec->Geometry != BRANCH_SDS) rr = rr * (1 + (draw(&rec->bumpkey) - 0.5) * b->Bumpiness);
            const NqVECTOR uv = lerp(f.in.uv, f.uv1, sp);
            const NqFLOAT a = f.a1 * sp + (1 - sp) * f.in.a0;
            const NqFLOAT vd = td->root_len / (curve_value(b->leafcurve, a) * (b->LeafDensityV ? b->LeafDensityV : 1));
            NqCOORDSYS ncs = f.cs;
            step_branch(b, td, &ncs, tw * d / td->root_len, d, a);
            if (!add_leaves(f.obj, b, td, rec, f.cs, ncs, rp, rr, d, pa, a, vd)) return fail(c, f);
            f.cs.hor = ncs.hor, f.cs.vert = ncs.vert, f.cs.norm = ncs.norm;
            if (rec->Geometry != BRANCH_SDS || next > f.own_is + f.rEnd || next > L - 1e-8)
                if (!add_new_section(f.cl, f.obj, td, rec, f.cs, rp, ncs, rr, puv, uv)) return fail(c, f);
            f.cs.origin = ncs.origin;
            rp = rr;
            puv = uv;
            pa = a;
            pos = next;
        }
        f.rp = rp;
    }
    // 6. The last step ends the branch.
    if (age - s <= 1) return terminate(c, f);
    // 7., 8.
    f.rb = curve_value(b->tapercurve, p1) * f.rEnd;
    f.cut = b->Cut <= s + 1;
    f.cutrnd = draw(&rec->rndkey) < b->CutRnd;
    f.allowed = b->Branchless <= s + 1;
    f.is = 0;
    f.m = 0;
    if (f.allowed) {
        f.m = (int)floor(b->SubCnt * (1 - b->SubCntRnd * draw(&rec->rndkey)) + 0.5);
        f.maxchild = age - s - 1;
        // Where the step's length and its radius have run down to almost nothing, a sub-branch
        // would start with no length: none is started.
        if (!(f.len >= VANISHING) && !(f.rb >= VANISHING)) f.m = 0;
        if (f.m > 0) {
            if (!NqSendMsg3(f.obj, NqBRANCHM_BEGINSUBBRANCHING, td, rec, NqPLANTA_Orientation1, &f.cs, NqPLANTA_Radius,
                            &f.rb, NqBRANCHA_UV, &f.uv1, NqBRANCHA_InitStep, &f.is, NqTAG_END))
                return fail(c, f);
            f.box_open = true;
        }
    }
    return WAIT; // go on with the sub-branches
}

// The INIT of sub-branch j offered to a branch object; the record, or NULL (f.child_err tells a
// failure).
NqBRANCHDATA *offer(Chain &c, Frame &f, NqOBJ *to, bool with_cut)
{
    f.child_r = f.rb;
    f.child_prev = f.rp;
    f.child_is = 0;
    f.child_err = 0;
    NqCSIdentity(&f.child_cs);
    NqINT step = f.in.s;
    return (NqBRANCHDATA *)NqSendMsg3(
        to, NqBRANCHM_INIT, c.td, f.rec, NqPLANTA_Orientation1, &f.cs, NqPLANTA_Orientation2, &f.child_cs,
        NqPLANTA_Radius, &f.child_r, NqPLANTA_HorizontalCount, NqIntToWord(f.m), NqPLANTA_HorizontalIndex,
        NqIntToWord(f.j), NqBRANCHA_PrevRadius, &f.child_prev, NqBRANCHA_Step, NqIntToWord(step), NqBRANCHA_Age,
        &f.rec->age, NqBRANCHA_UV, &f.uv1, NqBRANCHA_RelativeAge, &f.a1, NqBRANCHA_MaxChildAge, &f.maxchild,
        NqBRANCHA_ErrorCode, &f.child_err, with_cut ? NqBRANCHA_ParentCut : NqTAG_IGNORE,
        NqIntToWord(f.cut || f.cutrnd ? 1 : 0), NqBRANCHA_InitStep, &f.child_is, NqTAG_END);
}

// The sub-branches, one after the other; WAIT while one grows.
Outcome grow_children(Chain &c, Frame &f, int resumed)
{
    if (resumed == 0) return fail(c, f);
    if (resumed > 0) f.grown = true;
    while (f.j < f.m) {
        NqOBJ *child_obj = NULL;
        NqBRANCHDATA *rec = NULL;
        bool any_branch = false;
        for (NqOBJ *o : children_of(f.obj)) {
            if (!NqObjectIsOfKind(o, NqCLID_BRANCH)) continue;
            any_branch = true;
            rec = offer(c, f, o, true);
            if (rec) {
                child_obj = o;
                break;
            }
            if (f.child_err) return fail(c, f);
        }
        if (!any_branch) {
            rec = offer(c, f, f.obj, false);
            if (rec) child_obj = f.obj;
            if (!rec && f.child_err) return fail(c, f);
        }
        f.j++;
        if (!rec) continue;
        if (!count_start(c.td)) {
            NqSendMsgA3(child_obj, NqBRANCHM_TERMINATE, c.td, rec, NULL);
            return fail(c, f);
        }
        NqFLOAT g = 1;
        NqGetAttrs(child_obj, NqBRANCHA_Growth, &g, NqTAG_END);
        f.child_len = f.len * g;
        f.child_a = f.a1;
        NqTAG tags[] = {{NqPLANTA_Orientation1, &f.child_cs},
                        {NqPLANTA_Radius, &f.child_r},
                        {NqBRANCHA_PrevRadius, &f.child_prev},
                        {NqBRANCHA_Step, NqIntToWord(0)},
                        {NqBRANCHA_Length, &f.child_len},
                        {NqBRANCHA_UV, &f.uv1},
                        {NqBRANCHA_RelativeAge, &f.child_a},
                        {NqBRANCHA_InitStep, &f.child_is},
                        {NqTAG_END, NULL}};
        void *result;
        if (send_grow(c, child_obj, rec, tags, &result)) return WAIT;
        if (!result) return fail(c, f); // the GROW took the record, grown or not
        f.grown = true;
    }
    if (f.box_open) {
        f.box_open = false;
        if (!NqSendMsg3(f.obj, NqBRANCHM_ENDSUBBRANCHING, c.td, f.rec, NqPLANTA_Orientation1, &f.cs, NqPLANTA_Radius,
                        &f.rb, NqBRANCHA_UV, &f.uv1, NqTAG_END))
            return fail(c, f);
    }
    // 10. The next step, or the end.
    if (f.cut || (f.grown && f.cutrnd)) return terminate(c, f);
    NqFLOAT is = f.allowed ? f.is : f.own_is;
    NqTAG tags[] = {{NqPLANTA_Orientation1, &f.cs},
                    {NqPLANTA_Radius, &f.rEnd},
                    {NqBRANCHA_PrevRadius, &f.rp},
                    {NqBRANCHA_Step, NqIntToWord(f.in.s + 1)},
                    {NqBRANCHA_Length, &f.len},
                    {NqBRANCHA_UV, &f.uv1},
                    {NqBRANCHA_RelativeAge, &f.a1},
                    {NqBRANCHA_InitStep, &is},
                    {NqTAG_END, NULL}};
    void *result;
    const bool pushed = send_grow(c, f.obj, f.rec, tags, &result);
    f.rec = NULL; // the next step owns it
    if (pushed) return TAIL;
    return result ? DONE_OK : DONE_FAIL;
}

Outcome advance(Chain &c, Frame &f, int resumed)
{
    if (f.phase == START) {
        const Outcome o = grow_shape(c, f);
        if (o != WAIT) return o;
        f.phase = CHILDREN;
        resumed = -1;
    }
    return grow_children(c, f, resumed);
}

int run(Chain &c)
{
    int last = -1;
    while (!c.frames.empty()) {
        const size_t me = c.frames.size() - 1;
        Frame *f = c.frames[me].get();
        const Outcome o = advance(c, *f, last);
        last = -1;
        switch (o) {
        case WAIT: break;
        case TAIL: c.frames.erase(c.frames.begin() + (long)me); break;
        case DONE_OK:
            c.frames.pop_back();
            last = 1;
            break;
        case DONE_FAIL:
            c.frames.pop_back();
            last = 0;
            break;
        }
    }
    return last != 0;
}

void *grow(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td, NqBRANCHDATA *rec, NqTAG *tags)
{
    Params p;
    if (!td || !rec || rec->age <= 0 || !read_params(tags, &p)) {
        NqFreeBranchData(rec); // a GROW takes its record whatever it answers
        return NULL;
    }
    std::unique_ptr<Frame> f(new Frame);
    f->cl = cl;
    f->obj = obj;
    f->rec = rec;
    f->in = p;
    if (running && running->td == td) {
        running->frames.push_back(std::move(f));
        return (void *)1;
    }
    Chain c{td, {}, running};
    c.frames.push_back(std::move(f));
    running = &c;
    const int ok = run(c);
    running = c.outer;
    return ok ? (void *)1 : NULL;
}

// ---- INIT, TERMINATE ----

void *init(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td, NqBRANCHDATA *parent, NqTAG *tags)
{
    NqINT *err = (NqINT *)NqTagVal(tags, NqBRANCHA_ErrorCode, NULL);
    if (err) *err = 0;
    BranchFields *b = fields(cl, obj);
    const NqCOORDSYS *o1 = tag_cs(tags, NqPLANTA_Orientation1);
    NqCOORDSYS *o2 = (NqCOORDSYS *)NqTagVal(tags, NqPLANTA_Orientation2, NULL);
    NqFLOAT *radius = (NqFLOAT *)NqTagVal(tags, NqPLANTA_Radius, NULL);
    if (!td || !parent || !o1 || !o2 || !radius) return NULL;
    const NqINT s = tag_int(tags, NqBRANCHA_Step, 0);
    if (s + 1 < b->ActiveFrom || b->ActiveTo <= s) return NULL;
    if (b->ActiveByCut && !tag_int(tags, NqBRANCHA_ParentCut, 0)) return NULL;
    const NqFLOAT maxchild = tag_float(tags, NqBRANCHA_MaxChildAge, 0);
    NqFLOAT age = b->Age < 0 ? maxchild : b->Age;
    if (b->Branchless < 1) age += 1 - b->Branchless;
    if (age > maxchild) age = maxchild;
    age = age * (1 - b->AgeRnd * draw(&parent->rndkey));
    const NqUINT i = (NqUINT)tag_int(tags, NqPLANTA_HorizontalIndex, 0);
    const NqUINT K = (NqUINT)parent->rndkey + (NqUINT)(NqRand(i + (NqUINT)parent->rndkey) * 1000 * i);
    if (age < 0.001) return NULL;
    if (NqRand(K) < b->ActiveRnd) return NULL;
    NqBRANCHDATA *rec = NqNewBranchData();
    if (!rec) {
        if (err) *err = 1;
        return NULL;
    }
    rec->bl = b->bl;
    rec->Geometry = b->Geometry;
    rec->age = age;
    rec->rndkey = (NqINT)(K + 1u);
    rec->leafrndkey = (NqINT)(NqUINT)(NqRand((NqUINT)rec->rndkey * 1235u) * 1000);
    rec->bumpkey = (NqINT)((NqUINT)rec->rndkey * (NqUINT)rec->rndkey);
    rec->leafparam = -*radius;
    const NqFLOAT a = tag_float(tags, NqBRANCHA_RelativeAge, 0);
    NqFLOAT vangle = (1 - b->AngleByAge * a) * b->Angle;
    NqFLOAT spread = b->HSpread + b->HSpreadByAge * a;
    NqFLOAT anglernd = b->AngleRnd;
    NqSendMsg2(obj, NqPLANTM_SUBORIENTATION, td, NqPLANTA_Orientation1, o1, NqPLANTA_Orientation2, o2,
               NqPLANTA_HorizontalIndex, NqIntToWord((NqINT)i), NqPLANTA_HorizontalCount,
               NqIntToWord(tag_int(tags, NqPLANTA_HorizontalCount, 1)), NqPLANTA_HorizontalAngleRnd, &anglernd,
               NqPLANTA_HorizontalSpread, &spread, NqPLANTA_VerticalAngle, &vangle, NqPLANTA_VerticalAngleRnd,
               &anglernd, NqPLANTA_RandomKey, &rec->rndkey, NqTAG_END);
    const NqFLOAT R = *radius;
    const NqFLOAT r = R * b->Thickness * (1 - b->ThicknessRnd * draw(&rec->rndkey)) * (1 - b->ThicknessByAge * (1 - a));
    *radius = r;
    const NqFLOAT start = curve_value(b->tapercurve, 0) * r;
    if (NqFLOAT *prev = (NqFLOAT *)NqTagVal(tags, NqBRANCHA_PrevRadius, NULL)) *prev = start;
    rec->density = b->Density * td->root_len;
    if (rec->density < r) rec->density = r;
    NqFLOAT *initstep = (NqFLOAT *)NqTagVal(tags, NqBRANCHA_InitStep, NULL);
    if (initstep) *initstep = 0;
    NqVECTOR uv = tag_vector(tags, NqBRANCHA_UV);
    bool ok = true;
    if (b->Geometry == BRANCH_SDS) {
        bool failed = false;
        if (!attach_to_parent(td, parent, rec, rec->bl, *o1, o2, R, start, initstep, &failed)) {
            for (NqINT &k : rec->baseind) k = -1;
            ok = new_sds_section(rec, rec->bl, b, *o2, start, uv) != 0;
        } else {
            ok = !failed;
        }
    } else if (b->Geometry == BRANCH_NURBS) {
        ok = NqSendMsg3(obj, NqBRANCHM_BEGINNURBSCURVE, td, rec, NqPLANTA_Orientation1, o2, NqPLANTA_Radius, &start,
                        NqBRANCHA_UV, &uv, NqTAG_END) != NULL;
    }
    if (!ok) {
        NqFreeBranchData(rec);
        if (err) *err = 1;
        return NULL;
    }
    return rec;
}

void *terminate_branch(NqCLASS *cl, NqOBJ *obj, NqTREEDATA *td, NqBRANCHDATA *rec)
{
    if (!rec) return (void *)1;
    BranchFields *b = fields(cl, obj);
    NqBRANCHLEVEL *bl = level_of(b, rec);
    int ok = 1;
    if (rec->Geometry == BRANCH_NURBS) {
        const int n = NqNodeCount(&rec->bpoints);
        if (n > 1) {
            std::vector<NqVECTOR> points;
            NqFLOAT r1 = 0, r2 = 0;
            for (NqNODE *node = rec->bpoints.head; node && node->next; node = node->next) {
                const NqBRANCHPOINT *bp = (const NqBRANCHPOINT *)node;
                if (points.empty()) r1 = bp->r;
                r2 = bp->r;
                points.push_back(bp->p);
            }
            NqOBJ *curve =
                (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Points3, points.data(), NqNUA_Count, NqIntToWord(n),
                                        NqNUA_Order, NqIntToWord(n < 4 ? n : 4), NqNUA_Diameter1, &r1, NqNUA_Diameter2,
                                        &r2, NqPRIMA_WireQuality, NqIntToWord(1), NqTAG_END);
            if (curve) {
                NqSetAttrs(curve, NqPRIMA_RtInvisible, NqIntToWord(0), NqTAG_END);
                publish(td, bl, curve);
            } else {
                ok = 0;
            }
        }
    } else if (rec->Geometry == BRANCH_SDS) {
        ok = NqSendMsg3(obj, NqBRANCHM_CAPSDSSECTION, td, rec, NqBRANCHA_RoundCap, NqIntToWord(1), NqTAG_END) != NULL;
    }
    NqFreeBranchData(rec);
    return ok ? (void *)1 : NULL;
}

} // namespace

namespace nqplant {

bool branch_growth_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    NqTREEDATA *td = (NqTREEDATA *)p1;
    NqBRANCHDATA *rec = (NqBRANCHDATA *)p2;
    NqTAG *tags = (NqTAG *)p3;
    BranchFields *b = fields(cl, obj);
    switch (method) {
    case NqBRANCHM_GROW: *answer = grow(cl, obj, td, rec, tags); return true;
    case NqBRANCHM_INIT: *answer = init(cl, obj, td, rec, tags); return true;
    case NqBRANCHM_TERMINATE: *answer = terminate_branch(cl, obj, td, rec); return true;
    case NqBRANCHM_BEGINSUBBRANCHING: {
        const NqCOORDSYS *cs = tag_cs(tags, NqPLANTA_Orientation1);
        if (!cs) {
            *answer = (void *)1;
            return true;
        }
        *answer =
            begin_subbranching(rec, level_of(b, rec), b, *cs, tag_float(tags, NqPLANTA_Radius, 0),
                               tag_vector(tags, NqBRANCHA_UV), (NqFLOAT *)NqTagVal(tags, NqBRANCHA_InitStep, NULL))
                ? (void *)1
                : NULL;
        return true;
    }
    case NqBRANCHM_ENDSUBBRANCHING:
        *answer = end_subbranching(td, rec, level_of(b, rec)) ? (void *)1 : NULL;
        return true;
    case NqBRANCHM_SPHERE: {
        const NqCOORDSYS *cs = tag_cs(tags, NqPLANTA_Orientation1);
        *answer = cs ? make_sphere(td, b->bl, *cs, tag_float(tags, NqPLANTA_Radius, 0), tag_vector(tags, NqBRANCHA_UV))
                     : NULL;
        return true;
    }
    case NqBRANCHM_BEGINNURBSCURVE: {
        const NqCOORDSYS *cs = tag_cs(tags, NqPLANTA_Orientation1);
        if (!rec || !cs) {
            *answer = NULL;
            return true;
        }
        while (NqNODE *n = NqRemHead(&rec->bpoints)) NqFreeMem(n, sizeof(NqBRANCHPOINT));
        *answer = add_branch_point(rec, cs->origin, tag_float(tags, NqPLANTA_Radius, 0), tag_vector(tags, NqBRANCHA_UV))
                      ? (void *)1
                      : NULL;
        return true;
    }
    case NqBRANCHM_NEWSDSSECTION: {
        const NqCOORDSYS *cs = tag_cs(tags, NqPLANTA_Orientation1);
        *answer = cs && new_sds_section(rec, level_of(b, rec), b, *cs, tag_float(tags, NqPLANTA_Radius, 0),
                                        tag_vector(tags, NqBRANCHA_UV))
                      ? (void *)1
                      : NULL;
        return true;
    }
    case NqBRANCHM_CAPSDSSECTION:
        *answer = cap_sds_section(rec, level_of(b, rec), tag_int(tags, NqBRANCHA_InvertedCap, 0) != 0,
                                  tag_int(tags, NqBRANCHA_RoundCap, 0) != 0)
                      ? (void *)1
                      : NULL;
        return true;
    default: return false;
    }
}

} // namespace nqplant
