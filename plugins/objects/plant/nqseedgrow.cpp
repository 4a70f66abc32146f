// The seed's growth pass: the generated levels found again by their ids (or made), the old
// geometry removed, one level record per output level, the start of every top-level definition
// (tree roots first, growing downwards) and its growth, the complexity limit, and at the end the
// collected sections, tubes and leaves turned into one host object per level and kind.
#include <math.h>
#include <string.h>

#include <vector>

#include "core/nqrandom.h"
#include "nqobj/nqpaemit.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/nqtreeroot.h"
#include "primgad/p3priwir.h"

#include "nqbranchfields.h"
#include "nqseedgrow.h"

namespace {

const NqFLOAT EPS = 1e-8;

// An object for which the get leaves `v` untouched reports `preset`, so the caller decides what
// "no id" looks like: 0 in most calls, -1 where an explicit 0 has to be told apart.
NqINT id_of(NqOBJ *o, NqINT preset)
{
    NqINT v = preset;
    NqGetAttrs(o, NqPLANTA_TargetID, &v, NqTAG_END);
    return v;
}

void set_id(NqOBJ *o, NqINT id) { NqSetAttrs(o, NqPLANTA_TargetID, NqIntToWord(id), NqTAG_END); }

// NULL past the last child is what ends the loops over children here.
NqOBJ *child_at(NqOBJ *level, int i)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
}

// The first child of `level` whose id is `id`.
NqOBJ *find_child(NqOBJ *level, NqINT id)
{
    if (!level) return NULL;
    for (int i = 0;; i++) {
        NqOBJ *c = child_at(level, i);
        if (!c) return NULL;
        // Objects without an id read as 0 here, so a search for id 0 also stops at the first child
        // that never got one.
        if (id_of(c, 0) == id) return c;
    }
}

bool selected(NqOBJ *o) { return NqSendMsgA3(o, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(1)) != NULL; }

// A new level named `name` with the id, added at the head or the tail of `parent`.
NqOBJ *make_level(NqOBJ *parent, const char *name, NqINT id, bool head, void *p1)
{
    NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqTAG_END);
    if (!l) return NULL;
    NqSendMsgA3(parent, head ? NqLEVM_ADDHEAD : NqLEVM_ADDTAIL, p1, NULL, l);
    set_id(l, id);
    return l;
}

// Every unselected child of the seed's id in each sub-level of `level`.
void remove_old_geometry(NqOBJ *level, NqINT tid)
{
    for (int i = 0;; i++) {
        NqOBJ *sub = child_at(level, i);
        if (!sub) break;
        // Only sub-levels are searched; other objects lying directly in `level` are left alone.
        if (!NqObjectIsOfKind(sub, NqCLID_LEVEL)) continue;
        // The index moves on only when the child is kept, because a removal shifts the later
        // children down. With A, B, C and A removed at 0, B is the next one looked at, again at 0.
        for (int j = 0;;) {
            NqOBJ *g = child_at(sub, j);
            if (!g) break;
            if (id_of(g, 0) == tid && !selected(g))
                NqSendMsgA3(sub, NqLEVM_REMOVE, NqIntToWord(1), NULL, g);
            else
                j++;
        }
    }
}

// The children of `level` that are generated levels, have no children and are not selected.
void remove_empty_levels(NqOBJ *level)
{
    if (!level) return;
    for (int i = 0;;) {
        NqOBJ *sub = child_at(level, i);
        if (!sub) break;
        NqINT count = 0;
        NqGetAttrs(sub, NqLEVA_SubCount, &count, NqTAG_END);
        // The preset -1 keeps an explicit id 0, which the shared level of definitions without
        // their own hierarchy has, apart from a level with no id at all. So an empty shared level
        // is removed, but an empty level without an id stays.
        if (id_of(sub, -1) != -1 && count == 0 && !selected(sub))
            NqSendMsgA3(level, NqLEVM_REMOVE, NqIntToWord(1), NULL, sub);
        else
            i++;
    }
}

bool is_leaf(NqOBJ *o) { return NqObjectIsOfKind(o, NqCLID_LEAF) != 0; }
bool is_branch(NqOBJ *o) { return NqObjectIsOfKind(o, NqCLID_BRANCH) != 0; }

// The output level id of a definition; a definition of its own hierarchy gets an id first.
NqINT level_id_of(NqOBJ *def, bool give)
{
    NqINT own = 0;
    NqGetAttrs(def, is_leaf(def) ? NqLEAFA_OwnHierarchy : NqBRANCHA_OwnHierarchy, &own, NqTAG_END);
    if (!own) return 0;
    NqINT id = id_of(def, 0);
    if (id == 0 && give) {
        id = (NqINT)NqUniqueId();
        set_id(def, id);
    }
    return id;
}

template <typename T>
T *find_record(NqLIST *list, NqINT id)
{
    // The list ends in a node whose `next` is NULL and which is no record, hence the test of
    // `n->next`. The cast needs the list node to be at the very start of T.
    for (NqNODE *n = list->head; n && n->next; n = n->next)
        if (((T *)n)->levelid == id) return (T *)n;
    return NULL;
}

struct Prepare {
    NqTREEDATA *td;
};

// Enumeration hook that pairs each leaf or branch definition with its output level and its level
// record. It returns 1 to go on, also for objects of other kinds, and 0 when a level or record
// cannot be made; seed_begin_grow takes a NULL from the enumeration as failure.
int prepare_hook(NqOBJ *o, void *data)
{
    NqTREEDATA *td = ((Prepare *)data)->td;
    const bool leaf = is_leaf(o);
    if (!leaf && !is_branch(o)) return 1;
    const NqINT id = level_id_of(o, true);
    NqOBJ *parent = leaf ? td->leaves : td->branches;
    NqOBJ *level = find_child(parent, id);
    if (!level) {
        // Only the definition that first needs a level names it; later ones with the same id find
        // it and leave the name as it is.
        const char *name = ((NqOBJECT *)o)->name ? ((NqOBJECT *)o)->name : "";
        level = make_level(parent, name, id, false, parent);
        if (!level) return 0;
    }
    // Growth collects its points in absolute space. This matrix takes them into the level's space
    // and is applied when seed_end_grow places the finished objects.
    NqMATRIX m;
    NqMxIdentity(m);
    NqSendMsgA3(level, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, m);
    if (leaf) {
        NqLEAFLEVEL *ll = find_record<NqLEAFLEVEL>(&td->leaflevels, id);
        if (!ll && !(ll = NqNewLeafLevel(td, level, id))) return 0;
        // Several definitions can reach the same record, for instance all leaves with id 0; each
        // stores the same level again, so the repetition changes nothing.
        ll->level = level;
        NqMxCopy(ll->leafmatrix, m);
    } else {
        NqBRANCHLEVEL *bl = find_record<NqBRANCHLEVEL>(&td->branchlevels, id);
        if (!bl && !(bl = NqNewBranchLevel(td, level, id))) return 0;
        bl->level = level;
        NqMxCopy(bl->branchmatrix, m);
    }
    return 1;
}

// Passes the begin message on to the plants below the seed, with the tree data itself as `data`.
// Seeds are passed over, since the message would start another growth pass on the same data. A
// NULL answer from a plant makes the hook return 0.
int begin_hook(NqOBJ *o, void *data)
{
    if (!NqObjectIsOfKind(o, NqCLID_PLANT) || NqObjectIsOfKind(o, NqCLID_SEED)) return 1;
    return NqSendMsgA3(o, NqPLANTM_BEGINGROW, NULL, NULL, data) != NULL;
}

struct Mark {
    NqOBJ *plant;
    NqINT tid, nosave;
};

// Sets the not-saved attribute on objects with the seed's id. The plant level the enumeration
// started from is excluded by address, and the hook returns 1 in each case so that the walk goes
// on.
int mark_hook(NqOBJ *o, void *data)
{
    Mark *m = (Mark *)data;
    if (o != m->plant && id_of(o, 0) == m->tid) NqSetAttrs(o, NqPRIMA_NotSaved, NqIntToWord(m->nosave), NqTAG_END);
    return 1;
}

NqVECTOR abs_point(NqOBJ *seed, NqVECTOR p)
{
    NqSendMsgA3(seed, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
    return p;
}

// For differences between points and for directions; positions go through abs_point.
NqVECTOR abs_dir(NqOBJ *seed, NqVECTOR d)
{
    NqSendMsgA3(seed, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &d);
    return d;
}

NqVECTOR minus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqVECTOR scaled(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }

// The unit vector of v and its length (at least 1e-8).
NqVECTOR unit_of(NqVECTOR v, NqFLOAT *len)
{
    // A vector shorter than 1e-8 comes back unscaled, so the result is not of unit length then.
    // Otherwise (3, 4, 0) gives (0.6, 0.8, 0) and length 5.
    NqFLOAT l = sqrt(dot(v, v));
    if (l >= EPS) v = scaled(v, 1 / l);
    *len = l < EPS ? EPS : l;
    return v;
}

// Builds an orthogonal frame from the four control points: point 0 is the origin, point 1 gives
// the axis and the length, point 2 the radius, point 3 the remaining side. With an untransformed
// seed and points (0,0,0), (0,0,2), (1,0,1), `h` starts as (1,0,1), loses its part along the axis
// and becomes (1,0,0), so root_len is 2 and root_r is 1.
void fill_context(NqOBJ *seed, const nqplant::SeedValues &v, NqTREEDATA *td)
{
    td->InitUV = v.InitUV;
    td->SetColor = v.SetColor;
    td->deformationseed = v.NoiseSeed;
    td->rndseed = v.RndSeed;
    NqCOORDSYS &cs = td->root_cs;
    cs.origin = abs_point(seed, v.points[0]);
    cs.norm = unit_of(abs_dir(seed, minus(v.points[1], v.points[0])), &td->root_len);
    NqVECTOR h = abs_dir(seed, minus(v.points[2], v.points[0]));
    h = minus(h, scaled(cs.norm, dot(h, cs.norm)));
    cs.hor = unit_of(h, &td->root_r);
    NqVECTOR w = abs_dir(seed, minus(v.points[3], v.points[0]));
    w = minus(w, scaled(cs.norm, dot(w, cs.norm)));
    w = minus(w, scaled(cs.hor, dot(w, cs.hor)));
    NqFLOAT wl;
    cs.vert = unit_of(w, &wl);
    // When point 3 lies in the plane of the other two directions nothing is left of `w`, and the
    // third axis is taken from the cross product. unit_of works on a copy, so `w` still has its
    // original length here.
    if (sqrt(dot(w, w)) < EPS) VCross(&cs.vert, &cs.norm, &cs.hor);
    NqFLOAT ul;
    td->up = unit_of(abs_dir(seed, NqVECTOR{0, 0, 1}), &ul);
}

} // namespace

namespace nqplant {

// Takes `td` over on failure: it is freed here and NULL returned, so the caller must drop its
// pointer. On success the same pointer comes back, filled in.
void *seed_begin_grow(NqOBJ *seed, const SeedValues &v, NqTREEDATA *td)
{
    if (!td) return NULL;
    // The lists must be set up before the enumeration below, because find_record walks them.
    NqNewList(&td->leaflevels);
    NqNewList(&td->branchlevels);
    td->maxcount = v.MaxCount;
    td->tid = id_of(seed, 0);
    // Id 0 means unset. It must not stay as `tid`, since remove_old_geometry would then match
    // every object without an id and remove objects that the seed did not make.
    if (!td->tid) {
        td->tid = (NqINT)NqUniqueId();
        set_id(seed, td->tid);
    }
    bool ok = true;
    td->tree = find_child(seed, NqSEEDCOMP_PLANT);
    if (!td->tree) td->tree = make_level(seed, "plant", NqSEEDCOMP_PLANT, false, NqIntToWord(1));
    if (td->tree) {
        td->branches = find_child(td->tree, NqSEEDCOMP_BRANCHES);
        if (td->branches)
            remove_old_geometry(td->branches, td->tid);
        else
            td->branches = make_level(td->tree, "branches", NqSEEDCOMP_BRANCHES, true, NqIntToWord(1));
        td->leaves = find_child(td->tree, NqSEEDCOMP_LEAVES);
        if (td->leaves)
            remove_old_geometry(td->leaves, td->tid);
        else
            td->leaves = make_level(td->tree, "leaves", NqSEEDCOMP_LEAVES, false, td->tree);
    }
    ok = td->tree && td->branches && td->leaves;
    if (ok) {
        // The level records come first, then the frame and seed values, and only then the begin
        // message to the plants, which so receive complete tree data.
        Prepare prep{td};
        ok = NqSendMsg(seed, NqPRIMM_ENUM, NqRA_Hook, (void *)prepare_hook, NqRA_HookData, &prep, NqTAG_END) != NULL;
    }
    if (ok) {
        fill_context(seed, v, td);
        ok = NqSendMsg(seed, NqPRIMM_ENUM, NqRA_Hook, (void *)begin_hook, NqRA_HookData, td, NqTAG_END) != NULL;
    }
    if (!ok) {
        NqFreeTreeData(td);
        return NULL;
    }
    return td;
}

// Starts one top-level definition and returns its branch record, or NULL. NULL with the error code
// still 0 means the definition simply does not grow; error code 1 means something failed. The
// radius and previous radius are passed by pointer and are written back for the grow message that
// follows.
void *seed_init(NqOBJ *seed, NqTREEDATA *td, NqOBJ *def, NqTAG *tags)
{
    (void)seed;
    NqINT *err = (NqINT *)NqTagVal(tags, NqBRANCHA_ErrorCode, NULL);
    if (err) *err = 0;
    NqFLOAT *radius = (NqFLOAT *)NqTagVal(tags, NqPLANTA_Radius, NULL);
    NqFLOAT *prev = (NqFLOAT *)NqTagVal(tags, NqBRANCHA_PrevRadius, NULL);
    const NqVECTOR *uvp = (const NqVECTOR *)NqTagVal(tags, NqBRANCHA_UV, NULL);
    NqVECTOR uv = uvp ? *uvp : NqVECTOR{0, 0, 1};
    NqBRANCHDATA *rec = td && def ? NqNewBranchData() : NULL;
    if (!rec) {
        if (err) *err = 1;
        return NULL;
    }
    NqFLOAT a = 0, agernd = 0, density = 0.2, b = 1, thickness = 1, thicknessrnd = 0;
    NqINT geometry = 0;
    NqOBJ *taper = NULL;
    NqGetAttrs(def, NqBRANCHA_Age, &a, NqBRANCHA_AgeRnd, &agernd, NqBRANCHA_Geometry, &geometry, NqBRANCHA_Density,
               &density, NqBRANCHA_Branchless, &b, NqBRANCHA_TaperCurve, &taper, NqBRANCHA_Thickness, &thickness,
               NqBRANCHA_ThicknessRnd, &thicknessrnd, NqTAG_END);
    // A root ages by one more unit, a trunk by the part of it that bears branches: age 2 with
    // branchless 0.3 becomes 2.7.
    if (td->UVdir == -1)
        a += 1;
    else if (b < 1)
        a += 1 - b;
    // Unsigned arithmetic, so large seeds wrap around instead of overflowing. Each started
    // definition moves the start by 37: seed 10 with count 2 gives 84.
    const NqUINT start = (NqUINT)td->rndseed + 37u * (NqUINT)td->initcnt;
    rec->rndkey = (NqINT)(NqUINT)(1000 * NqRand(start));
    rec->leafrndkey = (NqINT)(NqUINT)(1000 * NqRand(1235u * (NqUINT)rec->rndkey));
    rec->Geometry = (NqUBYTE)geometry;
    // The key steps on after each draw, so age and thickness use different random values.
    // Reordering the draws or adding one between them changes how existing seeds grow.
    rec->age = a * (1 - NqRand((NqUINT)rec->rndkey) * agernd);
    rec->rndkey = (NqINT)((NqUINT)rec->rndkey + 1u);
    bool grows = rec->age >= EPS;
    if (grows) {
        NqFLOAT r = radius ? *radius : td->root_r;
        r = r * (1 - NqRand((NqUINT)rec->rndkey) * thicknessrnd) * thickness;
        rec->rndkey = (NqINT)((NqUINT)rec->rndkey + 1u);
        // The caller's radius becomes the thinned one: 2 with thickness 0.5 and no random part
        // gives 1.
        if (radius) *radius = r;
        NqFLOAT startr = nqplant::curve_value(taper, 0) * r;
        // The density is a fraction of the seed's length but never less than the radius: 0.2 of
        // length 10 is 2, raised to 3 when the radius is 3.
        rec->density = density * td->root_len;
        if (rec->density < r) rec->density = r;
        // A negative previous radius means that nothing has started yet. The first definition
        // stores its start radius there and the later ones begin with it, so root and trunk meet
        // at the same width.
        if (prev && *prev >= 0)
            startr = *prev;
        else if (prev)
            *prev = startr;
        const NqINT id = level_id_of(def, false);
        rec->bl = find_record<NqBRANCHLEVEL>(&td->branchlevels, id);
        NqCOORDSYS cs = td->root_cs;
        // The tags point at local variables and are good only for the messages sent below.
        NqTAG gtags[] = {
            {NqPLANTA_Orientation1, &cs}, {NqPLANTA_Radius, &startr}, {NqBRANCHA_UV, &uv}, {NqTAG_END, NULL}};
        NqBRANCHLEVEL *bl = rec->bl;
        switch (rec->Geometry) {
        case BRANCH_SDS:
            // `sds_capped` records which way the level's open tube was started. A root (UVdir -1)
            // leaves 1, so a trunk (UVdir 1) then finds a match and joins instead of making a new
            // section. A trunk that comes first leaves -1, which does not match a second trunk.
            if (!bl) {
                grows = false;
            } else if (bl->pcount == 0 || bl->sds_capped != td->UVdir) {
                for (NqINT &k : rec->baseind) k = -1;
                if (!NqSendMsgA3(def, NqBRANCHM_NEWSDSSECTION, td, rec, gtags)) {
                    if (err) *err = 1;
                    grows = false;
                } else if (bl->sds_capped != 2) {
                    bl->sds_capped = (NqBYTE)-td->UVdir;
                }
            } else {
                // The joining tube reuses the level's first two rings, points 0 to 3 and 4 to 7,
                // so both halves hang together. The value 2 matches neither direction, so later
                // tubes in this level make their own section.
                for (int k = 0; k < 4; k++) rec->baseind[k] = k, rec->prevind[k] = 4 + k;
                bl->sds_capped = 2;
            }
            break;
        case BRANCH_NURBS:
            if (!NqSendMsgA3(def, NqBRANCHM_BEGINNURBSCURVE, td, rec, gtags)) {
                if (err) *err = 1;
                grows = false;
            } else {
                td->spherecapcnt++;
            }
            break;
        case BRANCH_ANALYTICS:
            // The top-level definitions share one origin, so a sphere is made only while the
            // counter is 0. The other non-SDS kinds raise the counter too, and no sphere is added
            // after them.
            if (td->spherecapcnt == 0 && !NqSendMsgA3(def, NqBRANCHM_SPHERE, td, rec, gtags)) {
                if (err) *err = 1;
                grows = false;
            } else {
                td->spherecapcnt++;
            }
            break;
        default: td->spherecapcnt++; break;
        }
    }
    if (!grows) {
        // The record is handed to the definition here and must not be used afterwards. `initcnt`
        // stays as it was, so a definition that does not grow does not shift the random start of
        // the next one.
        NqSendMsgA3(def, NqBRANCHM_TERMINATE, td, rec, NULL);
        return NULL;
    }
    td->initcnt++;
    return rec;
}

// Turns the collected arrays into host objects. The first failure stops further objects, but empty
// levels are still removed and `td` is freed in either case. A NULL `td` counts as success,
// because seed_regrow sends the message that way after a failed begin.
void *seed_end_grow(NqOBJ *seed, NqTREEDATA *td)
{
    (void)seed;
    if (!td) return (void *)1;
    bool ok = true;
    auto place = [&](NqOBJ *o, NqOBJ *level, NqMATRIX m) {
        // The seed's id on each object is what lets the next pass find and remove it, and
        // mark_not_saved reach it.
        set_id(o, td->tid);
        NqSendMsgA3(o, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, level, NULL, o);
    };
    // A 2D particle system of sections or needles.
    auto sections = [&](const NqSECTDATA *s, NqINT n, const NqFLOATCOLOR3 *colours, NqOBJ *level, NqMATRIX m) {
        std::vector<NqVECTOR> axes((size_t)n * 2);
        std::vector<NqFLOAT> d1((size_t)n), d2((size_t)n), len((size_t)n);
        // Each axis is a pair, the start point and then the vector to the end point: p1 (1,0,0)
        // and p2 (1,0,3) give (1,0,0), (0,0,3) and length 3.
        for (NqINT i = 0; i < n; i++) {
            axes[(size_t)i * 2] = s[i].p1;
            axes[(size_t)i * 2 + 1] = minus(s[i].p2, s[i].p1);
            d1[(size_t)i] = s[i].r1;
            d2[(size_t)i] = s[i].r2;
            len[(size_t)i] = sqrt(dot(axes[(size_t)i * 2 + 1], axes[(size_t)i * 2 + 1]));
        }
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE2D, NqPAA_Count, NqIntToWord(n), NqPA2DA_Axes, axes.data(),
                                           NqTAG_END);
        if (!o) return false;
        NqSetAttrs(o, NqPA2DA_PointwiseDiameter1, d1.data(), NqPA2DA_PointwiseDiameter2, d2.data(),
                   NqPA2DA_PointwiseLength, len.data(), NqPAA_RendererFlags, NqIntToWord(4), NqTAG_END);
        if (colours) NqSetAttrs(o, NqPRIMA_PointwiseColor, colours, NqTAG_END);
        place(o, level, m);
        return true;
    };
    // 3D particles for leaves and quads. When `rect` is false the ignore tag makes the host skip
    // that entry, so one tag list serves both.
    auto particles = [&](const NqCOORDSYS *p, NqINT n, const NqFLOATCOLOR3 *colours, bool rect, NqOBJ *level,
                         NqMATRIX m) {
        NqOBJ *o =
            (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE3D, NqPAA_Count, NqIntToWord(n), NqPA3DA_Particles, p,
                                    rect ? NqPA3DA_RayTraceAsRectangle : NqTAG_IGNORE, NqIntToWord(1), NqTAG_END);
        if (!o) return false;
        if (colours) NqSetAttrs(o, NqPRIMA_PointwiseColor, colours, NqTAG_END);
        place(o, level, m);
        return true;
    };
    for (NqNODE *n = td->branchlevels.head; ok && n && n->next; n = n->next) {
        NqBRANCHLEVEL *bl = (NqBRANCHLEVEL *)n;
        if (!bl->level) continue;
        if (bl->trunkpartcount > 0) ok = sections(bl->sectarray, bl->trunkpartcount, NULL, bl->level, bl->branchmatrix);
        if (ok && bl->count > 0) {
            // Four indices make one face: 24 indices give 6 faces, and face 2 begins at index 8.
            // The faces point into the record's index array.
            const NqINT faces = bl->count / 4;
            std::vector<NqSUBDIVFACE> f((size_t)faces);
            for (NqINT i = 0; i < faces; i++) f[(size_t)i] = NqSUBDIVFACE{4, bl->indices + i * 4, NULL, NULL, NULL, 0};
            NqOBJ *o = (NqOBJ *)NqObjectCreate(
                NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(bl->pcount), NqSUBDIVA_Points, bl->points,
                NqSUBDIVA_FaceCount, NqIntToWord(faces), NqSUBDIVA_Faces, f.data(), NqSUBDIVA_Quality, NqIntToWord(1),
                NqSUBDIVA_InterpolateBoundary, NqIntToWord(1), NqSUBDIVA_NoAutoUVInit, NqIntToWord(td->InitUV ? 0 : 1),
                NqPRIMA_ShadedQuality, NqIntToWord(1), NqTAG_END);
            ok = o != NULL;
            // The texture wraps in u, around the tube, but not in v, along it.
            if (o && td->InitUV)
                NqSetAttrs(o, NqSUBDIVA_UVCoords, bl->uvs, NqSUBDIVA_WrapU, NqIntToWord(1), NqSUBDIVA_WrapV,
                           NqIntToWord(0), NqTAG_END);
            if (o) place(o, bl->level, bl->branchmatrix);
        }
    }
    for (NqNODE *n = td->leaflevels.head; ok && n && n->next; n = n->next) {
        NqLEAFLEVEL *ll = (NqLEAFLEVEL *)n;
        if (!ll->level) continue;
        if (ll->part2dcount > 0)
            ok = sections(ll->needlearray, ll->part2dcount, td->SetColor ? ll->part2dcol : NULL, ll->level,
                          ll->leafmatrix);
        if (ok && ll->part3dcount > 0)
            ok = particles(ll->leafparticles, ll->part3dcount, td->SetColor ? ll->part3dcol : NULL, false, ll->level,
                           ll->leafmatrix);
        if (ok && ll->quadcount > 0)
            ok = particles(ll->quadparticles, ll->quadcount, td->SetColor ? ll->quadcol : NULL, true, ll->level,
                           ll->leafmatrix);
    }
    // This has to follow the placing, since until then the levels about to receive objects are
    // still empty, and precede the freeing, which ends the use of `td`.
    remove_empty_levels(td->branches);
    remove_empty_levels(td->leaves);
    NqFreeTreeData(td);
    return ok ? (void *)1 : NULL;
}

// Runs one whole pass: begin, each top-level definition, cap, limit check, end. NULL is returned
// only when the tree data cannot be allocated; a growth that fails later still returns 1.
void *seed_regrow(NqOBJ *seed, NqUINT *flags, const char *progress_text, const char *limit_text)
{
    NqTREEDATA *td = NqNewTreeData();
    if (!td) return NULL;
    // Messages sent during growth may delete the seed. The hold makes that detectable, and
    // deleted() is asked before the seed is used again after growing.
    NqHeld held(seed);
    *flags |= NqF_UPDATING;
    // A failed begin has already freed the data, so only the pointer is dropped.
    if (!NqSendMsgA3(seed, NqPLANTM_BEGINGROW, NULL, NULL, td)) td = NULL;
    if (td && !held.deleted()) {
        NqSendMsgA3(seed, NqPRIMM_PROGRESSBEGIN, (void *)progress_text, NULL, NqIntToWord(10000));
        // 5. The first root and the largest ages.
        std::vector<NqOBJ *> children;
        // The children are copied into a vector first, so that changes to the hierarchy during
        // growth cannot disturb the order.
        for (int i = 0; NqOBJ *c = child_at(seed, i); i++) children.push_back(c);
        NqOBJ *first_root = NULL;
        NqFLOAT R = 0, B = 0;
        for (NqOBJ *c : children) {
            NqFLOAT age = 0;
            // Tree roots are asked for first because they also count as branches, as the loop
            // below relies on.
            if (NqObjectIsOfKind(c, NqCLID_TREEROOT)) {
                if (!first_root) first_root = c;
                NqGetAttrs(c, NqBRANCHA_Age, &age, NqTAG_END);
                if (age > R) R = age;
            } else if (NqObjectIsOfKind(c, NqCLID_BRANCH)) {
                NqGetAttrs(c, NqBRANCHA_Age, &age, NqTAG_END);
                if (age > B) B = age;
            }
        }
        const NqFLOAT D = R + B <= EPS ? EPS : R + B;
        // The v range is split at the ground in the ratio of the ages: root age 1 and trunk age 3
        // start at 0.25. Without a root it starts at 0.
        NqVECTOR uv = {0, R / D, 1};
        NqFLOAT prev = -1, relage = 0;
        std::vector<NqOBJ *> order;
        // The first root goes first, so that its tube and start radius exist when the trunk
        // begins.
        if (first_root) order.push_back(first_root);
        for (NqOBJ *c : children)
            if (c != first_root) order.push_back(c);
        for (NqOBJ *c : order) {
            if (!NqObjectIsOfKind(c, NqCLID_BRANCH)) continue;
            const bool root = NqObjectIsOfKind(c, NqCLID_TREEROOT) != 0;
            td->UVdir = root ? -1 : 1;
            // Roots grow against the axis. The flip is undone below before any break, so the next
            // definition sees the frame unchanged.
            if (root) td->root_cs.norm = NqVECTOR{-td->root_cs.norm.r, -td->root_cs.norm.s, -td->root_cs.norm.t};
            NqFLOAT radius = td->root_r;
            NqINT err = 0;
            // Roots draw from a start of their own: seed 10 gives 10 + 37 * 5464 = 202178.
            // Resetting the count to 0 afterwards lets the trunk after the first root start as it
            // would without a root.
            if (root) td->initcnt = 5464;
            NqBRANCHDATA *rec =
                (NqBRANCHDATA *)NqSendMsg3(seed, NqSEEDM_INIT, td, c, NqBRANCHA_UV, &uv, NqBRANCHA_PrevRadius, &prev,
                                           NqBRANCHA_ErrorCode, &err, NqPLANTA_Radius, &radius, NqTAG_END);
            if (root) td->initcnt = 0;
            // A missing record without an error is no reason to stop; the next definition is still
            // tried.
            bool stop = err != 0;
            if (rec) {
                NqFLOAT g = 1;
                NqGetAttrs(c, NqBRANCHA_Growth, &g, NqTAG_END);
                NqFLOAT len = g * td->root_len;
                NqCOORDSYS cs = td->root_cs;
                if (!NqSendMsg3(c, NqBRANCHM_GROW, td, rec, NqPLANTA_Orientation1, &cs, NqPLANTA_Radius, &radius,
                                NqBRANCHA_PrevRadius, &prev, NqBRANCHA_Step, NqIntToWord(0), NqBRANCHA_Length, &len,
                                NqBRANCHA_UV, &uv, NqBRANCHA_RelativeAge, &relage,
                                root ? NqBRANCHA_BranchImmediately : NqTAG_IGNORE, NqIntToWord(1), NqTAG_END))
                    stop = true;
            }
            if (root) td->root_cs.norm = NqVECTOR{-td->root_cs.norm.r, -td->root_cs.norm.s, -td->root_cs.norm.t};
            if (stop || held.deleted()) break;
        }
        // 8. The top ring of a root's tube that no trunk joined.
        if (first_root && !held.deleted()) {
            const NqINT id = level_id_of(first_root, false);
            NqBRANCHLEVEL *bl = find_record<NqBRANCHLEVEL>(&td->branchlevels, id);
            // The value 1 means that a root started the tube and no trunk joined it, and `B`
            // confirms that no branch has an age. The cap record names the first ring, points 0 to
            // 3, has no previous ring, and lives only for this call.
            if (bl && bl->pcount > 0 && bl->sds_capped == 1 && B < EPS) {
                NqBRANCHDATA cap = {};
                for (int k = 0; k < 4; k++) cap.baseind[k] = k, cap.prevind[k] = -1;
                cap.Geometry = BRANCH_SDS;
                cap.bl = bl;
                NqSendMsgA3(first_root, NqBRANCHM_CAPSDSSECTION, td, &cap, NULL);
            }
        }
        // 9. The complexity limit: of the items made or of the sub-branches started.
        if ((td->counter > td->maxcount || td->startcount > td->maxcount) && !held.deleted()) {
            NqErrPos("nqseed", __LINE__);
            Nq_Error("%s", limit_text);
        }
    }
    if (!held.deleted()) {
        NqSendMsgA3(seed, NqPRIMM_PROGRESSEND, NULL, NULL, NULL);
        NqSendMsgA3(seed, NqPLANTM_ENDGROW, NULL, NULL, td);
    } else if (td) {
        // With the seed gone the end message cannot be sent, so the data is freed directly.
        NqFreeTreeData(td);
    }
    // Asked again because the end message may itself have led to the deletion; the flags are then
    // left untouched.
    if (held.deleted()) return (void *)1;
    // The updating flag is still set while the change is announced and is cleared only afterwards.
    NqSendMsg(seed, NqMM_CHANGED, NqTTM_RECONSTRUCT, NqIntToWord(1), NqTAG_END);
    *flags &= ~NqF_UPDATING;
    return (void *)1;
}

void mark_not_saved(NqOBJ *seed, bool on)
{
    NqOBJ *plant = find_child(seed, NqSEEDCOMP_PLANT);
    if (!plant) return;
    Mark m{plant, id_of(seed, 0), on ? 1 : 0};
    // With id 0 the hook would match every object that has no id.
    if (!m.tid) return;
    NqSendMsg(plant, NqPRIMM_ENUM, NqRA_Hook, (void *)mark_hook, NqRA_HookData, &m, NqTAG_END);
}

} // namespace nqplant
