// The interpolator (1582, "nqinterpolator"): a level that renders, besides its children, copies
// blended from consecutive children. Each render makes one copy per key set, rewrites its
// morphing keys for every sample, renders it with the render message it was given and deletes
// it; nothing of the copies is kept.
#include "plugins/objects/interpolator/nqinterpolator.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqrandom.h"
#include "core/nqvector.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqmorphkeys.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"

namespace {

NqLOCALE interp_texts[] = {{(char *)"DefaultName", (char *)"Interpolator", 0},
                           {(char *)"ClassName", (char *)"Interpolator", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG interp_reg;
std::atomic<int> instances{0};
NqOBJ *class_icon = NULL;
std::atomic<bool> depth_reported{false};

const int RECORD_VERSION = 2;
const NqUBYTE QUADS = 1, CLOSED = 2;
const NqFLOAT NO_SCATTER = 1e-8;

struct nqidata_interp {
    NqINT count;
    NqUBYTE flags;
    NqFLOAT mindist;
    NqFLOAT maxdist;
    NqFLOAT random;
};

const char *const icon_xpm[] = {
    "16 16 4 1",        "  c None",         ". c #000000",      "X c #0000c0",      "o c #8080ff",
    "                ", " ..          .. ", " ..  o    o  .. ", " .. o o  o o .. ", " ..o   oo   o.. ",
    " ..    XX    .. ", " ..   X  X   .. ", " ..  X    X  .. ", " .. X      X .. ", " ..X        X.. ",
    " ..          .. ", " ..  o    o  .. ", " ..          .. ", " ..          .. ", "                ",
    "                ",
};
const void *const icon_data[] = {"nqinterpolator2/clinterpolator", icon_xpm};

NqVECTOR minus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR times(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
NqFLOAT length(const NqVECTOR &a) { return sqrt(dot(a, a)); }
// a scaled to length 1; (0, 0, 0) stays.
NqVECTOR unit(const NqVECTOR &a)
{
    const NqFLOAT l = length(a);
    return l > 0 ? times(a, 1 / l) : a;
}

nqidata_interp *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_interp *)NqCL_IADDR(cl, obj); }

NqOBJ *get_icon()
{
    if (!class_icon && NqClassFind(NqCLID_ICON)) {
        class_icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, icon_data, NqICONA_Width, NqIntToWord(16),
                                             NqICONA_Height, NqIntToWord(16), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (class_icon) NqSendMsgA(class_icon, NqRM_REF, NULL);
    }
    return class_icon;
}

void release_icon()
{
    if (class_icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(class_icon, NqRM_UNREF, NULL);
    class_icon = NULL;
}

NqTYPEID animated_type(NqINT tag)
{
    switch (tag) {
    case NqINTERPA_MinDistance:
    case NqINTERPA_MaxDistance:
    case NqINTERPA_Random: return NqTID_FLOAT;
    default: return NqTID_INTEGER;
    }
}

// A switch of the flags byte: 1 or 0, any nonzero value sets it.
template <NqUBYTE BIT>
int flag_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (idata(cl, obj)->flags & BIT) ? 1 : 0;
    return 1;
}
template <NqUBYTE BIT>
int flag_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqUBYTE &flags = idata(cl, obj)->flags;
    flags = (NqUBYTE)(*(const NqINT *)v ? flags | BIT : flags & ~BIT);
    return 1;
}
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = get_icon();
    return 1;
}

// Every attribute is animated. The record (interp_write) holds the distances, the scatter, the
// count and the flags byte.
const NqTAGNAME interp_attrs[] = {
    NqField("MinDistance", NqINTERPA_MinDistance, NqTID_FLOAT, NqIN(nqidata_interp, mindist)).animated(),
    NqField("MaxDistance", NqINTERPA_MaxDistance, NqTID_FLOAT, NqIN(nqidata_interp, maxdist)).animated(),
    NqField("Random", NqINTERPA_Random, NqTID_FLOAT, NqIN(nqidata_interp, random)).animated(),
    NqField("Count", NqINTERPA_Count, NqTID_INTEGER, NqIN(nqidata_interp, count))
        .animated()
        .range(0, NqINTERP_MAXCOUNT),
    NqAccess("Quads", NqINTERPA_Quads, NqTID_BOOLEAN, flag_get<QUADS>, flag_set<QUADS>).animated(),
    NqAccess("Closed", NqINTERPA_Closed, NqTID_BOOLEAN, flag_get<CLOSED>, flag_set<CLOSED>).animated(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const nqidata_interp interp_defaults = {10, 0, 0.0, 10.0, 0.0};

// The animation brackets of each value taken.
void interp_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    NqHeld held(obj);
    for (const NqTAG *t = taken; t->ident != NqTAG_END && !held.deleted(); t++) {
        NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(t->ident), NqTTA_AniTagType,
                  NqIntToWord(animated_type(t->ident)), NqTAG_END);
        if (!held.deleted()) NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(t->ident));
    }
}

const NqATTRCLASS interp_class = {interp_attrs, &interp_defaults, "nqinterpolator", nullptr, interp_changed, nullptr};

NqOBJ *file_of(NqTAG *tags)
{
    NqOBJ *file = NULL;
    NqTagGetS(tags, NqRA_FileObject, &file, sizeof file, NqTAG_END);
    return file;
}

void *interp_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqidata_interp *d = idata(cl, obj);
    const NqFLOAT floats[3] = {d->mindist, d->maxdist, d->random};
    for (const NqFLOAT &f : floats)
        if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, (void *)&f)) return NULL;
    if (!NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(d->count))) return NULL;
    if (!NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(d->flags))) return NULL;
    return (void *)1;
}

// Versions 0 to 2: version 0 has no minimum distance, versions before 2 no flags. A field that
// is no number, or a negative count, is refused: nothing of the record is taken then.
void *interp_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = file_of(tags);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    const int version = NqVersionForClid(NqCLID_INTERPOLATOR, tags);
    if (version > RECORD_VERSION) NqFAIL(NULL, "nqinterpolator: a record of a newer version (%d)", version);
    nqidata_interp got = *idata(cl, obj);
    if (version >= 1 && !NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &got.mindist))
        NqFAIL(NULL, "nqinterpolator: a record cut short");
    NqLONG count = 0;
    if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &got.maxdist) ||
        !NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &got.random) ||
        !NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &count))
        NqFAIL(NULL, "nqinterpolator: a record cut short");
    if (version >= 2) {
        NqBYTE flags = 0;
        if (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &flags)) NqFAIL(NULL, "nqinterpolator: a record cut short");
        got.flags = (NqUBYTE)flags & (QUADS | CLOSED);
    }
    if (!NqValueOk(got.mindist) || !NqValueOk(got.maxdist) || !NqValueOk(got.random))
        NqFAIL(NULL, "nqinterpolator: a record with a distance or scatter that is no number");
    if (count < 0 || count > NqINTERP_MAXCOUNT)
        NqFAIL(NULL, "nqinterpolator: a record with a count of %ld", (long)count);
    got.count = (NqINT)count;
    *idata(cl, obj) = got;
    return (void *)1;
}

// ---- rendering the copies ----

struct Keys {
    NqOBJ *k[4];
};

typedef NqUWORD PathEntry; // a child index per nesting level below the keys

// The descendant of `object` at path[0 .. depth - 1] (child positions), NULL when there is none.
NqOBJ *nqgetkeyobj(NqOBJ *object, const PathEntry *path, int depth)
{
    for (int level = 0; level < depth && object; level++) {
        if (!NqObjectIsOfKind(object, NqCLID_LEVEL)) return NULL;
        object = (NqOBJ *)NqSendMsgA3(object, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(path[level]));
    }
    return object;
}

NqVECTOR origin_of(NqOBJ *key)
{
    NqVECTOR p = {0, 0, 0};
    NqSendMsgA3(key, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
    return p;
}

NqVECTOR evaluated(NqOBJ *key, NqFLOAT u)
{
    NqVECTOR param = {u, 0, 0}, p = {0, 0, 0};
    NqSendMsgA3(key, NqPRIMM_EVALUATE, NqIntToWord(0), &param, &p);
    return p;
}

// The key's local axis (0 X, 1 Y) in absolute space, normalised.
NqVECTOR local_axis(NqOBJ *key, int axis)
{
    NqVECTOR a = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, 0};
    NqSendMsgA3(key, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &a);
    return unit(a);
}

// The tangent of the key at its start: the first evaluated step longer than `eps`, else its
// local Y axis.
NqVECTOR tangent_of(NqOBJ *key, NqFLOAT eps)
{
    const NqVECTOR b = evaluated(key, 0);
    for (NqFLOAT p = 0.001; p < 1; p += 0.01) {
        const NqVECTOR e = minus(evaluated(key, p), b);
        if (length(e) > eps) return unit(e);
    }
    return local_axis(key, 1);
}

// The across-direction of a key from base point a to base point b, off its tangent; else from
// the two tangents; else its local X axis.
NqVECTOR across(NqOBJ *key, const NqVECTOR &a, const NqVECTOR &b, const NqVECTOR &tan, const NqVECTOR &ta,
                const NqVECTOR &tb, NqFLOAT eps1, NqFLOAT eps2)
{
    const NqVECTOR d = minus(b, a);
    const NqVECTOR e = minus(d, times(tan, dot(d, tan)));
    if (length(e) >= eps1) return unit(e);
    const NqVECTOR c = cross(ta, tb);
    if (length(c) >= eps2) return unit(c);
    return local_axis(key, 0);
}

// The copy's space is absolute space: its points need no carrying.
bool identity(const NqMATRIX m)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            if (m[r][c] != (r == c ? 1.0 : 0.0)) return false;
    return true;
}

NqVECTOR lerp(const NqVECTOR &a, const NqVECTOR &b, NqFLOAT t)
{
    return {(1 - t) * a.r + t * b.r, (1 - t) * a.s + t * b.s, (1 - t) * a.t + t * b.t};
}

NqVECTOR bilerp(const NqVECTOR q[4], NqFLOAT u, NqFLOAT v) { return lerp(lerp(q[0], q[1], u), lerp(q[2], q[3], u), v); }

// The scatter offset of one point in frame F, drawing three values from the seed.
void scatter(NqVECTOR *x, NqFLOAT amount, const NqCOORDSYS &f, NqUINT *seed)
{
    NqVECTOR o;
    NqFLOAT *c[3] = {&o.r, &o.s, &o.t};
    for (NqFLOAT *v : c) {
        *v = (NqRand2(*seed >> 8, *seed) - 0.5) * amount;
        (*seed)++;
    }
    NqVECTOR out;
    NqCsUnmapV(&out, &o, &f);
    *x = NqVECTOR{x->r + out.r, x->s + out.s, x->t + out.t};
}

// The morphing keys of the keys of one copy in absolute space, each key read once: the keys
// do not change while the copy is rendered. Cleared, it keeps its arrays for the next copy;
// a key's array stays where it is while more keys are added.
class KeyPoints {
  public:
    std::vector<NqVECTOR> *find(NqOBJ *key)
    {
        auto seen = index_.find(key);
        return seen == index_.end() ? nullptr : &arrays_[seen->second];
    }
    std::vector<NqVECTOR> &add(NqOBJ *key)
    {
        if (used_ == arrays_.size()) arrays_.emplace_back();
        index_[key] = used_;
        return arrays_[used_++];
    }
    void clear()
    {
        index_.clear();
        used_ = 0;
    }

  private:
    std::unordered_map<NqOBJ *, size_t> index_;
    std::deque<std::vector<NqVECTOR>> arrays_;
    size_t used_ = 0;
};

// What the render of one key set works in: taken from the spares of the thread and given back
// (a copy's render may render another interpolator), so that each render does not allocate
// and free its arrays anew.
struct Scratch {
    KeyPoints keys;
    std::vector<NqVECTOR> out; // the interpolated keys of one object
};

class ScratchLease {
  public:
    ScratchLease()
    {
        if (spares().empty()) {
            s_.reset(new Scratch);
        } else {
            s_ = std::move(spares().back());
            spares().pop_back();
        }
        s_->keys.clear();
    }
    ~ScratchLease()
    {
        if (spares().size() < 8) spares().push_back(std::move(s_));
    }
    Scratch &operator*() { return *s_; }

  private:
    static std::vector<std::unique_ptr<Scratch>> &spares()
    {
        thread_local std::vector<std::unique_ptr<Scratch>> kept;
        return kept;
    }
    std::unique_ptr<Scratch> s_;
};

const std::vector<NqVECTOR> &abs_keys(KeyPoints &known, NqOBJ *key)
{
    if (const std::vector<NqVECTOR> *seen = known.find(key)) return *seen;
    std::vector<NqVECTOR> &points = known.add(key);
    points.clear();
    NqINT n = 0;
    void *ctx = NqSendMsgA3(key, NqPRIMM_BEGINMORPHING, NqIntToWord(1), NULL, &n);
    if (!ctx) return points;
    NqMATRIX to_abs;
    NqMxIdentity(to_abs);
    NqSendMsgA3(key, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, to_abs);
    points.assign((size_t)std::max<NqINT>(n, 0), NqVECTOR{0, 0, 0});
    NqMORPHKEYS run = {n, points.data(), 0};
    if (!NqSendMsgA3(key, NqPRIMM_GETMORPHINGKEYS, NULL, ctx, &run))
        for (NqINT m = 0; m < n; m++) NqSendMsgA3(key, NqPRIMM_GETMORPHINGKEY, NqIntToWord(m), ctx, &points[(size_t)m]);
    for (NqVECTOR &p : points) NqMxFTransform(&p, to_abs);
    NqSendMsgA3(key, NqPRIMM_ENDMORPHING, NULL, NULL, ctx);
    return points;
}

void report_depth()
{
    if (!depth_reported.exchange(true))
        NqError("nqinterpolator: keys nested deeper than %d levels are not interpolated", NqINTERP_MAXDEPTH);
}

struct Sample {
    int nkeys;                  // 2 linear, 4 bilinear
    NqFLOAT u, v;               // parameters (v only bilinear)
    NqFLOAT amount;             // twice the scatter amplitude
    NqUINT *seed;               // NULL without scatter
    PathEntry *path;            // NqINTERP_MAXDEPTH entries
    KeyPoints *keys;            // the keys' points, read once per copy
    std::vector<NqVECTOR> *out; // the interpolated keys of one object, reused
};

// Orders four keys so that key 0 to key 1 and key 2 to key 3 run the same way.
void orient(NqOBJ *k[4])
{
    NqVECTOR b[4];
    for (int i = 0; i < 4; i++) b[i] = evaluated(k[i], 0);
    const NqFLOAT d1 = dot(unit(minus(b[1], b[0])), unit(minus(b[3], b[2])));
    const NqFLOAT d2 = dot(unit(minus(b[2], b[0])), unit(minus(b[3], b[1])));
    if (fabs(d2) <= fabs(d1)) {
        if (d1 < 0) std::swap(k[2], k[3]);
    } else if (d2 < 0) {
        NqOBJ *o[4] = {k[0], k[2], k[3], k[1]};
        std::copy(o, o + 4, k);
    } else {
        NqOBJ *o[4] = {k[0], k[2], k[1], k[3]};
        std::copy(o, o + 4, k);
    }
}

// The frame of the scatter for the keys of one sample.
NqCOORDSYS scatter_frame(NqOBJ *const k[4], const Sample &s)
{
    const bool quad = s.nkeys == 4;
    const NqFLOAT eps = quad ? 1e-12 : 1e-10;
    NqVECTOR b[4], tan[4], e[4], n[4];
    for (int i = 0; i < s.nkeys; i++) {
        b[i] = evaluated(k[i], 0);
        tan[i] = tangent_of(k[i], eps);
    }
    for (int i = 0; i < s.nkeys; i++) {
        const int a = i < 2 ? 0 : 2, c = a + 1;
        e[i] = across(k[i], b[a], b[c], tan[i], tan[a], tan[c], eps, quad ? 1e-14 : 1e-10);
        n[i] = cross(e[i], tan[i]);
    }
    NqCOORDSYS f;
    f.origin = {0, 0, 0};
    if (quad) {
        f.hor = bilerp(e, s.u, s.v);
        f.vert = bilerp(tan, s.u, s.v);
        f.norm = bilerp(n, s.u, s.v);
    } else {
        f.hor = lerp(e[0], e[1], s.u);
        f.vert = lerp(tan[0], tan[1], s.u);
        f.norm = lerp(n[0], n[1], s.u);
    }
    return f;
}

// Writes the interpolated keys into W (and below it); true when anything was interpolated.
bool interpolate(NqOBJ *w, NqOBJ *const keys_in[4], const Sample &s, int depth)
{
    bool done = false;
    NqINT n = 0;
    void *x = NqSendMsgA3(w, NqPRIMM_BEGINMORPHING, NqIntToWord(1), NULL, &n);
    if (x) {
        NqOBJ *k[4] = {NULL, NULL, NULL, NULL};
        bool all = true;
        for (int i = 0; i < s.nkeys; i++) {
            k[i] = depth == 0 ? keys_in[i] : nqgetkeyobj(keys_in[i], s.path, depth);
            all = all && k[i];
        }
        if (all) {
            if (s.nkeys == 4) orient(k);
            // A key with fewer morphing keys than the copy gives only as many as it has.
            const std::vector<NqVECTOR> *kp[4] = {NULL, NULL, NULL, NULL};
            for (int i = 0; i < s.nkeys; i++) {
                kp[i] = &abs_keys(*s.keys, k[i]);
                n = std::min(n, (NqINT)kp[i]->size());
            }
            const NqCOORDSYS f = s.seed ? scatter_frame(k, s) : NqCOORDSYS{};
            // Back into the copy's space through its inverse, as each point would be taken; a
            // copy whose matrix has no inverse takes the points as they are.
            NqMATRIX to_obj;
            const bool placed =
                NqSendMsgA3(w, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, to_obj) != NULL && !identity(to_obj);
            std::vector<NqVECTOR> &out = *s.out;
            out.resize((size_t)std::max<NqINT>(n, 0));
            if (s.nkeys == 2 && !s.seed) {
                const NqVECTOR *a = kp[0]->data(), *b = kp[1]->data();
                for (NqINT m = 0; m < n; m++) out[(size_t)m] = lerp(a[m], b[m], s.u);
            } else {
                for (NqINT m = 0; m < n; m++) {
                    NqVECTOR p[4];
                    for (int i = 0; i < s.nkeys; i++) p[i] = (*kp[i])[(size_t)m];
                    NqVECTOR &X = out[(size_t)m];
                    X = s.nkeys == 4 ? bilerp(p, s.u, s.v) : lerp(p[0], p[1], s.u);
                    if (s.seed) scatter(&X, s.amount, f, s.seed);
                }
            }
            if (placed)
                for (NqVECTOR &X : out) NqMxFTransform(&X, to_obj);
            // The whole run in one message; key by key when the copy takes no runs.
            NqMORPHKEYS run = {n, out.data(), 0};
            if (!NqSendMsgA3(w, NqPRIMM_SETMORPHINGKEYS, NULL, x, &run))
                for (NqINT m = 0; m < n; m++)
                    NqSendMsgA3(w, NqPRIMM_SETMORPHINGKEY, NqIntToWord(m), x, &out[(size_t)m]);
            done = true;
        }
        // The context is ended whether or not keys were written.
        NqSendMsgA3(w, NqPRIMM_ENDMORPHING, NULL, NULL, x);
    }
    if (!NqObjectIsOfKind(w, NqCLID_LEVEL)) return done;
    if (depth >= NqINTERP_MAXDEPTH) {
        if (NqSendMsgA3(w, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0))) report_depth();
        return done;
    }
    NqOBJ *c;
    for (int i = 0; i <= 0xffff && (c = (NqOBJ *)NqSendMsgA3(w, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
         i++) {
        s.path[depth] = (PathEntry)i;
        if (interpolate(c, keys_in, s, depth + 1)) done = true;
    }
    return done;
}

std::vector<NqOBJ *> children_of(NqOBJ *obj)
{
    std::vector<NqOBJ *> out;
    NqOBJ *c;
    for (intptr_t i = 0; (c = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        out.push_back(c);
    return out;
}

NqFLOAT dist2(const NqVECTOR &a, const NqVECTOR &b) { return dot(minus(b, a), minus(b, a)); }

void *render_copies(NqCLASS *cl, NqOBJ *obj, int method, void *fp1, NqTAG *ftags)
{
    const nqidata_interp d = *idata(cl, obj);
    std::vector<NqOBJ *> kids = children_of(obj);
    const int N = (int)kids.size();
    if (N < 2 || d.count <= 0) return (void *)1;
    const bool closed = (d.flags & CLOSED) != 0;
    const bool quads = !(N == 2 && !closed) && (d.flags & QUADS);
    NqUINT seed_value = 0;
    NqUINT *seed = d.random > NO_SCATTER ? &seed_value : NULL;
    int columns = d.count, rows = 1;
    if (quads) {
        int c = (int)floor(sqrt((double)d.count));
        while (c > 1 && d.count % c) c--;
        columns = std::max(c, 1);
        rows = d.count / columns;
    }
    const NqFLOAT du = 1.0 / (columns + 1), dv = 1.0 / (rows + 1);
    NqMATRIX G;
    NqMxIdentity(G);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, G);
    const NqFLOAT max2 = d.maxdist * d.maxdist, min2 = d.mindist * d.mindist;
    // The level and its children are held: what a copy's rendering sets off may delete them.
    std::vector<std::unique_ptr<NqHeld>> holds;
    holds.emplace_back(new NqHeld(obj));
    for (NqOBJ *k : kids) holds.emplace_back(new NqHeld(k));
    PathEntry path[NqINTERP_MAXDEPTH];
    memset(path, 0, sizeof path);
    void *r = (void *)1;
    const int nk = quads ? 4 : 2;
    for (int i = 0; i < N; i++) {
        for (const auto &h : holds)
            if (h->deleted()) return r;
        NqOBJ *k[4] = {NULL, NULL, NULL, NULL};
        if (!closed && i + nk - 1 >= N) break;
        for (int j = 0; j < nk; j++) k[j] = kids[(size_t)((i + j) % N)];
        NqVECTOR a[4];
        for (int j = 0; j < nk; j++) a[j] = origin_of(k[j]);
        if (quads) {
            const NqFLOAT d1 = dist2(a[0], a[1]), d2 = dist2(a[0], a[2]), d3 = dist2(a[0], a[3]);
            if (d1 > max2 || d2 > max2 || d3 > max2) continue;
            if (d1 < min2 && d2 < min2 && d3 < min2) continue;
        } else {
            const NqFLOAT d2 = dist2(a[0], a[1]);
            if (d2 < min2 || d2 > max2) continue;
        }
        NqOBJ *w = (NqOBJ *)NqSendMsgA3(k[0], NqRM_COPY, NULL, NULL, NULL);
        if (!w) return NULL;
        NqMATRIX wm, placed;
        NqMxIdentity(wm);
        NqSendMsgA3(w, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, wm);
        NqMxConcat(placed, G, wm);
        NqSetAttrs(w, NqPRIMA_Matrix, placed, NqTAG_END);
        NqHeld copy(w);
        ScratchLease lease;
        Scratch &scratch = *lease;
        for (int row = 1; row <= rows && !copy.deleted(); row++) {
            for (int col = 1; col <= columns && !copy.deleted(); col++) {
                Sample s = {nk, col * du, row * dv, 2 * d.random, seed, path, &scratch.keys, &scratch.out};
                if (!interpolate(w, k, s, 0)) continue;
                r = NqSendMsgA3(w, method, fp1, NULL, ftags);
                if (!r) break;
            }
        }
        if (!copy.deleted()) NqObjectDelete(w);
        if (!r) return NULL;
    }
    return r;
}

NqINT quality_of(NqTAG *tags)
{
    NqINT q = 0;
    if (tags) NqTagGetS(tags, NqPRIMA_GlobalRenderQuality, &q, sizeof q, NqTAG_END);
    return q;
}

void *render_surfaces(NqCLASS *cl, NqOBJ *obj, void *p1, NqTAG *tags)
{
    if (!NqDoSuperA3(cl, obj, NqPRIMM_ISRENDERVISIBLE, NULL, NULL, tags)) return (void *)1;
    if (!NqDoSuperA3(cl, obj, NqPRIMM_RENDERSURFACES, p1, NULL, tags)) return NULL;
    if (quality_of(tags) == NqGRQ_REALTIME) return (void *)1;
    return render_copies(cl, obj, NqPRIMM_RENDERSURFACES, p1, tags);
}

void *begin_render(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqPRIMM_BEGINRENDER, p1, p2, p3)) return NULL;
    if (quality_of((NqTAG *)p1) == NqGRQ_REALTIME) return (void *)1;
    return render_copies(cl, obj, NqPRIMM_RENDER, NULL, (NqTAG *)p1);
}

void *interp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        char name[101];
        snprintf(name, sizeof name, "%s%d", NqClassRegText(&interp_reg, T_DEFAULTNAME), instances++);
        NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
        return NqAttrCreate(cl, obj, p1, p2, named, &interp_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &interp_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            release_icon();
            NqClassRegFree(&interp_reg);
            depth_reported = false;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: release_icon(); return (void *)1;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_READ: return interp_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return interp_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_ASSIGN: {
        NqOBJ *source = (NqOBJ *)p3;
        if (source && NqObjectIsOfKind(source, NqCLID_INTERPOLATOR)) *idata(cl, obj) = *idata(cl, source);
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    }
    case NqPRIMM_RENDERSURFACES: return render_surfaces(cl, obj, p1, (NqTAG *)p3);
    case NqPRIMM_BEGINRENDER: return begin_render(cl, obj, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterInterpolatorClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   NqCLID_INTERPOLATOR,
                                   interp_dispatch,
                                   (int)sizeof(nqidata_interp),
                                   "nqinterpolator",
                                   "nqinterpolator",
                                   interp_texts,
                                   2,
                                   tags,
                                   NULL};
    if (interp_reg.cl && NqClassFind(NqCLID_INTERPOLATOR)) return 1;
    interp_reg.app = app;
    if (!NqClassFind(NqCLID_LEVEL) || !NqClassRegister(app, &def, &interp_reg)) return 0;
    NqSetClassAttrs(NqCLID_INTERPOLATOR, NqRCA_Description, NqClassRegText(&interp_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
