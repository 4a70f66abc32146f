// The host's particles: the particle base (308, "nqparticles"), a primitive whose count the
// primitive's store keeps, the 1D particles (309, "nqparticle1d"), a cloud of NqPAA_Count
// points kept as a copy of the array given (its box is the box of its points), and the
// oriented particles (310 "nqparticle2d", 311 "nqparticle3d") that keep 2 or 4 vectors per
// particle (position, then the axes) with one selection byte per particle.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nqobj/nqparticles.h"
#include "nqobj/nqpacons.h"
#include "nqobj/nqpaemit.h"
#include "nqderived.h"
#include "nqpaconsdata.h"
#include "nqpaprops.h"
#include "nqobjprivate.h"
#include "nqgad/nqeditmode.h"
#include "nqlayer/nqlayerstandin.h"
#include "oops/nqattrcheck.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "nqsystem/nqhostbounds.h"

using namespace nqobj;

namespace {

// Particle counts run from 0 to the bound; a negative creation rate makes particles die for
// good (the particle constructors). A count beyond its bound is refused before any array
// follows it. The property values (their state row among them) the properties keep; the
// row's count is given with the row.
const NqTAGNAME particles_attrs[] = {
    integer<NqPAA_Count>("Count").range(0, NqHOST_MAX_PARTICLES).refused(),
    integer<NqPAA_RendererFlags>("RendererFlags"),
    integer<NqPAA_MaxCount>("MaxCount").range(0, NqHOST_MAX_PARTICLES).refused(),
    text<NqPAA_Constructor>("Constructor"),
    integer<NqPAA_CreationRate>("CreationRate").range(-NqHOST_MAX_PARTICLES, NqHOST_MAX_PARTICLES).refused(),
    integer<NqPAA_LifeTimeConversion>("LifeTimeConversion"),
    text<NqPAA_EmitChannel>("EmitChannel"),
    NqListed("PropertyState", NqPAA_PropertyState, NqTID_FLOAT).flagged(NqTNF_ARRAY).counted(NqPAA_PropertyStateCount),
    NqListed("PropertyStateCount", NqPAA_PropertyStateCount, NqTID_INTEGER).readonly(),
    integer<NqPAA_EmitColor>("EmitColor"),
    number<NqPAA_PositionRnd>("PositionRnd"),
    NqAccess("Speed", NqPAA_Speed, NqTID_FLOAT, pacons::speed_get, pacons::speed_set),
    NqAccess("PrevCreateTime", NqPAA_PrevCreateTime, NqTID_FLOAT, pacons::creation_time_get, pacons::creation_time_set),
    NqTAGNAME{},
};

// The renderer classes the class answers as NqPACA_RenderClids, ended by 0.
std::vector<NqCLID> &renderers()
{
    static std::vector<NqCLID> clids{0};
    return clids;
}

// GETCLATTR of the class: the renderer list here, the rest as the table says.
bool renderer_clattr(NqTAG *tags)
{
    bool any = false;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL)
        if (t->ident == NqPACA_RenderClids && t->value) {
            *(const NqCLID **)t->value = renderers().data();
            any = true;
        }
    return any;
}

// ---- the records ----
//
// The particle base, after the level's fields: what it keeps for the particle constructors and
// its property values (nqpacons.cpp, nqpaprops.cpp). The 1D particles: the number of points and
// the points. The oriented particles: the number of vectors and the vectors, the selection (a
// number, then a byte per particle), the per-particle arrays (their number, then per array its
// tag, the number of values and the values), then the axis length (2D) or the radii (3D) of new
// particles. Version 1 of each has these fields; version 0 had none.

constexpr int kParticlesVersion = 1;
NqTAG particles_version[] = {{NqRCA_Version, NqIntToWord(kParticlesVersion)}, {NqTAG_END, NULL}};

TableClass particles_class = {
    NqRegisterLevelClass, NqCLID_LEVEL, NqCLID_PARTICLES, "nqparticles", table_of(particles_attrs, "Particles"), {},
    particles_version};

NqOBJ *record_file(NqTAG *tags, const char *method)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqparticles: %s without a file object", method);
    return file;
}

void *particles_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = record_file(tags, "NqRM_WRITE");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    return pacons::write(obj, file) && paprops::write(obj, file) ? (void *)1 : NULL;
}

void *particles_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_PARTICLES, kParticlesVersion, "nqparticles", &file);
    if (version < 0) return NULL;
    if (version == 0) return (void *)1; // written before the particles kept their data
    return pacons::read(obj, file) && paprops::read(obj, file) ? (void *)1 : NULL;
}

// SET or GET: the registered properties' values first, the table's attributes with the rest.
void *particles_attrs_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, NqTAG *tags)
{
    std::vector<NqTAG> own_rest, rest;
    bool mine = false;
    pacons::attrs(obj, method, tags, &own_rest, &mine);
    mine = paprops::attrs(obj, method, own_rest.data(), &rest) || mine;
    void *answer = NULL;
    if (rest.size() > 1) table_class_method(particles_class, cl, obj, method, p1, p2, rest.data(), &answer);
    const NqTAG *first = rest.data(), *end = first + rest.size();
    if (answer && (const NqTAG *)answer >= first && (const NqTAG *)answer < end) {
        // An entry of the copy that lives only here: the caller gets its own entry.
        NqTAG *own = tags ? NqTagFind(((const NqTAG *)answer)->ident, tags) : NULL;
        return own ? (void *)own : (void *)obj;
    }
    return answer ? answer : mine ? (void *)obj : NULL;
}

void *particles_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    const bool class_object = (NqOBJ *)cl == obj;
    if (class_object && method == NqRM_GETCLATTR && renderer_clattr((NqTAG *)p3)) return obj;
    if (pacons::handle(cl, obj, method, p1, p2, p3, &answer)) return answer;
    if (paprops::handle(cl, obj, method, p1, p2, p3, &answer)) return answer;
    if (!class_object) switch (method) {
        case NqRM_SET:
        case NqRM_GET: return particles_attrs_method(cl, obj, method, p1, p2, (NqTAG *)p3);
        case NqRM_DELETE:
            paprops::forget(obj);
            pacons::forget(obj);
            break;
        case NqRM_WRITE: return particles_write(cl, obj, p1, p2, (NqTAG *)p3);
        case NqRM_READ: return particles_read(cl, obj, p1, p2, (NqTAG *)p3);
        case NqRM_COPY: {
            NqOBJ *copy = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &particles_class.attrs);
            if (copy) {
                paprops::copy(obj, copy);
                pacons::copy(obj, copy);
            }
            return copy;
        }
        default: break;
        }
    if (class_object && method == NqRCM_FREECLASS) pacons::forget_constructors();
    if (table_class_method(particles_class, cl, obj, method, p1, p2, p3, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- 1D particles ----

// The cloud's points, kept with room before them: dropping the oldest moves none of the rest
// until that room is as large as the points, so that a curve held at its limit takes a point
// in constant time.
class PointRow {
  public:
    PointRow() = default;
    PointRow(const PointRow &o) : store(o.begin(), o.end()) {}
    PointRow &operator=(std::vector<NqVECTOR> &&points)
    {
        store = std::move(points);
        head = 0;
        return *this;
    }

    size_t size() const { return store.size() - head; }
    bool empty() const { return size() == 0; }
    NqVECTOR *data() { return store.data() + head; }
    NqVECTOR *begin() { return data(); }
    NqVECTOR *end() { return store.data() + store.size(); }
    const NqVECTOR *begin() const { return store.data() + head; }
    const NqVECTOR *end() const { return store.data() + store.size(); }
    const NqVECTOR &front() const { return store[head]; }
    NqVECTOR &operator[](size_t i) { return store[head + i]; }
    const NqVECTOR &operator[](size_t i) const { return store[head + i]; }

    void resize(size_t n, const NqVECTOR &fill) { store.resize(head + n, fill); }
    void assign(size_t n, const NqVECTOR &fill)
    {
        head = 0;
        store.assign(n, fill);
    }
    // The oldest point dropped and p kept as the newest.
    void roll(const NqVECTOR &p)
    {
        if (empty()) return;
        if (head >= size()) {
            store.erase(store.begin(), store.begin() + (std::ptrdiff_t)head);
            head = 0;
        }
        store.push_back(p);
        head++;
    }

  private:
    std::vector<NqVECTOR> store;
    size_t head = 0; // the points are store[head, store.size())
};

struct Particle1DData {
    PointRow *points; // always NqPAA_Count of them
};

NqCLASSREG particle1d_reg;

PointRow &points_of(NqCLASS *cl, NqOBJ *obj) { return *((Particle1DData *)NqCL_IADDR(cl, obj))->points; }

// The points follow the count also when the count came back from a record. The count is read
// from the primitive's store, where the particle base keeps it, for this runs on every read of
// the points.
PointRow &points_following(NqCLASS *cl, NqOBJ *obj)
{
    NqINT count = 0;
    store_get(obj, NqPAA_Count, NqTID_INTEGER, &count);
    PointRow &points = points_of(cl, obj);
    if (count >= 0 && (size_t)count != points.size()) points.resize((size_t)count, NqVECTOR{0, 0, 0});
    return points;
}

int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    PointRow &points = points_following(cl, obj);
    *(NqVECTOR **)v = points.empty() ? NULL : points.data();
    return 1;
}

// The points given (the count's worth, checked) replace what the cloud held; none given: the
// count's worth of origins.
int points_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    PointRow &points = points_of(cl, obj);
    points.assign((size_t)std::max<NqINT>(given->count, 0), NqVECTOR{0, 0, 0});
    if (const NqVECTOR *from = (const NqVECTOR *)given->values) std::copy(from, from + points.size(), points.begin());
    return 1;
}

int point_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)points_following(cl, obj).size();
    return 1;
}

// A count the primitive is about to take: the points follow it, new ones at the origin.
int count_follow(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    points_of(cl, obj).resize((size_t)std::max<intptr_t>(NqWordToInt(given->value), 0), NqVECTOR{0, 0, 0});
    return 1;
}

// The count is the primitive's; its bound is listed here for the points that it counts.
const NqTAGNAME particle1d_attrs[] = {
    NqFollowed("Count", NqPAA_Count, NqTID_INTEGER, count_follow).range(0, NqHOST_MAX_PARTICLES).refused(),
    NqAccess("Points", NqPA1DA_Points, NqTID_VECTOR, points_get, points_set).flagged(NqTNF_ARRAY).counted(NqPAA_Count),
    NqAccess("PrimPoints", NqPRIMA_Points, NqTID_VECTOR, points_get, nullptr).flagged(NqTNF_ARRAY).hidden(),
    NqAccess("PointCount", NqPRIMA_PointCount, NqTID_INTEGER, point_count_get, nullptr).hidden(),
    NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)).hidden(),
    integer<NqPA1DA_RayTraceAsQuads>("RayTraceAsQuads"),
    number<NqPA1DA_Size>("Size"),
    NqTAGNAME{},
};

void particle1d_init(NqCLASS *cl, NqOBJ *obj) { ((Particle1DData *)NqCL_IADDR(cl, obj))->points = new PointRow; }

const NqATTRCLASS particle1d_class = {particle1d_attrs, nullptr, "Particles", particle1d_init, nullptr, nullptr};

// The box of the points in object space; false for a cloud without points.
template <typename Points>
bool points_box(const Points &points, NqBOUNDINGBOX *box)
{
    if (points.empty() || !box) return false;
    const NqVECTOR &f = points.front();
    *box = {f.r, f.r, f.s, f.s, f.t, f.t};
    for (const NqVECTOR &p : points) {
        box->minx = std::min(box->minx, p.r);
        box->maxx = std::max(box->maxx, p.r);
        box->miny = std::min(box->miny, p.s);
        box->maxy = std::max(box->maxy, p.s);
        box->minz = std::min(box->minz, p.t);
        box->maxz = std::max(box->maxz, p.t);
    }
    return true;
}

// One more particle at the absolute point p3.
void *add_particle(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *abs)
{
    if (!abs) return NULL;
    NqVECTOR p = *abs;
    if (NqAttrRefuses(&particle1d_class, NqPA1DA_Points, &p.r, 3)) return NULL;
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    const size_t n = points_of(cl, obj).size();
    if (!NqCountOk("Particles", "Count", (long)n + 1, 0, NqHOST_MAX_PARTICLES)) return NULL;
    NqHostJournalChange(obj, NqPA1DA_Points);
    NqHeld held(obj);
    NqSetAttrs(obj, NqPAA_Count, NqIntToWord((intptr_t)n + 1), NqTAG_END);
    if (held.deleted() || points_of(cl, obj).size() != n + 1) return NULL;
    points_of(cl, obj)[n] = p;
    NqTAG changed[2] = {{NqPA1DA_Points, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return (void *)1;
}

// The oldest point dropped and the absolute point p3 kept as the newest, the count unchanged.
void *roll_particle(NqCLASS *cl, NqOBJ *obj, const NqVECTOR *abs)
{
    if (!abs || points_of(cl, obj).empty()) return NULL;
    NqVECTOR p = *abs;
    if (NqAttrRefuses(&particle1d_class, NqPA1DA_Points, &p.r, 3)) return NULL;
    NqHeld held(obj);
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    if (held.deleted() || points_of(cl, obj).empty()) return NULL;
    points_of(cl, obj).roll(p);
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    return (void *)1;
}

// Point `index` (of oriented particles the position) in absolute space.
template <typename Points>
void *get_particle(NqOBJ *obj, const Points &v, size_t stride, NqVECTOR *out, intptr_t index)
{
    if (!out || index < 0 || (size_t)index >= v.size() / stride) return NULL;
    NqVECTOR p = v[(size_t)index * stride];
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
    *out = p;
    return (void *)1;
}

void *particle1d_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = record_file(tags, "NqRM_WRITE");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    const PointRow &points = points_of(cl, obj);
    if (!write_long(file, (intptr_t)points.size())) return NULL;
    for (const NqVECTOR &p : points)
        if (!write_vector(file, p)) return NULL;
    return (void *)1;
}

void *particle1d_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_PARTICLE1D, kParticlesVersion, "nqparticle1d", &file);
    if (version < 0) return NULL;
    if (version == 0) return (void *)1; // written before the particles kept their points
    size_t n = 0;
    std::vector<NqVECTOR> points;
    if (!read_count(file, NqHOST_MAX_PARTICLES, "nqparticle1d", "points", &n)) return NULL;
    if (!read_vectors_grown(file, n, &points))
        NqFAIL(NULL, "nqparticle1d: a record's points are cut short or no numbers");
    NqINT count = 0;
    NqGetAttrs(obj, NqPAA_Count, &count, NqTAG_END);
    if ((size_t)std::max<NqINT>(count, 0) != n)
        NqFAIL(NULL, "nqparticle1d: a record of %d particles holds %d points", (int)count, (int)n);
    points_of(cl, obj) = std::move(points);
    return (void *)1;
}

void *particle1d_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS) NqClassRegFree(&particle1d_reg);
    if (method == NqRM_CREATE) return NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &particle1d_class);
    if (method == NqRM_COPY) {
        // The copy was made byte for byte: it gets an array of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &particle1d_class);
        if (c) ((Particle1DData *)NqCL_IADDR(cl, c))->points = new PointRow(points_of(cl, obj));
        return c;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &particle1d_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_DELETE:
        delete ((Particle1DData *)NqCL_IADDR(cl, obj))->points;
        ((Particle1DData *)NqCL_IADDR(cl, obj))->points = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return particle1d_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return particle1d_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_ADDPOINT: return add_particle(cl, obj, (const NqVECTOR *)p3);
    case NqPA1DM_ROLLPOINT: return roll_particle(cl, obj, (const NqVECTOR *)p3);
    case NqPRIMM_GETPOINT: return get_particle(obj, points_of(cl, obj), 1, (NqVECTOR *)p1, NqWordToInt(p3));
    case NqPRIMM_BOUNDINGBOX: return points_box(points_of(cl, obj), (NqBOUNDINGBOX *)p3) ? (void *)1 : NULL;
    case NqPRIMM_COMPUTEBOUNDINGBOX: points_box(points_of(cl, obj), (NqBOUNDINGBOX *)p3); return p3;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- oriented particles (2D and 3D) ----

// What tells the 2D and 3D particles apart: the vectors per particle and the tag of their array.
struct OrientedKind {
    NqCLASSREG *reg;
    size_t stride;
    NqINT array_tag;
    NqINT vector_count_tag;
};

// The per-particle values of one tag, `components` doubles each; empty until set.
struct PointwiseValues {
    NqINT tag;
    size_t components;
    std::vector<NqFLOAT> values;
};

struct OrientedData {
    std::vector<NqVECTOR> *vectors;       // stride vectors per particle
    std::vector<unsigned char> *selected; // one byte per particle
    std::vector<PointwiseValues> *pointwise;
    NqFLOAT length; // 2D: the axis length of new particles
    NqVECTOR size;  // 3D: the radii of new particles
};

NqCLASSREG particle2d_reg, particle3d_reg;

const OrientedKind kind2d = {&particle2d_reg, 2, NqPA2DA_Axes, NqPA2DA_VectorCount};
const OrientedKind kind3d = {&particle3d_reg, 4, NqPA3DA_Particles, NqPA3DA_VectorCount};

template <size_t S>
const OrientedKind &kind_of()
{
    return S == 2 ? kind2d : kind3d;
}

OrientedData *odata(NqCLASS *cl, NqOBJ *obj) { return (OrientedData *)NqCL_IADDR(cl, obj); }

// The per-particle arrays a kind keeps: the colour, and for the 2D particles their diameters and
// lengths.
std::vector<PointwiseValues> pointwise_arrays(const OrientedKind &k)
{
    std::vector<PointwiseValues> v{{NqPRIMA_PointwiseColor, 3, {}}};
    if (k.stride == 2) {
        v.push_back({NqPA2DA_PointwiseDiameter1, 1, {}});
        v.push_back({NqPA2DA_PointwiseDiameter2, 1, {}});
        v.push_back({NqPA2DA_PointwiseLength, 1, {}});
    }
    return v;
}

PointwiseValues *pointwise_of(OrientedData *d, NqINT tag)
{
    for (PointwiseValues &p : *d->pointwise)
        if (p.tag == tag) return &p;
    return nullptr;
}

// The vectors a new particle starts with: the origin and the default axes.
void fill_new(const OrientedKind &k, const OrientedData *d, NqVECTOR *v)
{
    v[0] = NqVECTOR{0, 0, 0};
    if (k.stride == 2) {
        v[1] = NqVECTOR{d->length, 0, 0};
        return;
    }
    v[1] = NqVECTOR{d->size.r, 0, 0};
    v[2] = NqVECTOR{0, d->size.s, 0};
    v[3] = NqVECTOR{0, 0, d->size.t};
}

// The arrays follow a count of n particles: kept particles stay, new ones get the defaults.
void follow_count(const OrientedKind &k, OrientedData *d, size_t n)
{
    const size_t old = d->vectors->size() / k.stride;
    d->vectors->resize(n * k.stride);
    for (size_t i = old; i < n; i++) fill_new(k, d, d->vectors->data() + i * k.stride);
    d->selected->resize(n, 0);
    for (PointwiseValues &p : *d->pointwise)
        if (!p.values.empty()) p.values.resize(n * p.components, 0);
}

// A count the particle base is about to take: the arrays follow it.
template <size_t S>
int count_follow(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    follow_count(kind_of<S>(), odata(cl, obj), (size_t)std::max<intptr_t>(NqWordToInt(given->value), 0));
    return 1;
}

int vectors_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<NqVECTOR> &vectors = *odata(cl, obj)->vectors;
    *(NqVECTOR **)v = vectors.empty() ? NULL : vectors.data();
    return 1;
}

// The vectors given (checked) replace those held, as many as the particles have; none given
// leaves them.
int vectors_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    std::vector<NqVECTOR> &vectors = *odata(cl, obj)->vectors;
    const NqVECTOR *from = (const NqVECTOR *)given->values;
    if (from && from != vectors.data())
        std::copy(from, from + std::min((size_t)std::max<NqINT>(given->count, 0), vectors.size()), vectors.begin());
    return 1;
}

int vector_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)odata(cl, obj)->vectors->size();
    return 1;
}

// A count in vectors (as the undo restores an array) is a count of particles, which the
// particle base keeps: the particles that hold that many vectors.
template <size_t S>
int vector_count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT particles = (*(const NqINT *)v + (NqINT)S - 1) / (NqINT)S;
    follow_count(kind_of<S>(), odata(cl, obj), (size_t)particles);
    NqTAG count[] = {{NqPAA_Count, NqIntToWord(particles)}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, count);
    return 1;
}

template <size_t S>
int particle_count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)(odata(cl, obj)->vectors->size() / S);
    return 1;
}

int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<unsigned char> &selected = *odata(cl, obj)->selected;
    *(unsigned char **)v = selected.empty() ? NULL : selected.data();
    return 1;
}

// One byte per particle; none given unselects every particle.
int selection_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    std::vector<unsigned char> &selected = *odata(cl, obj)->selected;
    if (const unsigned char *from = *(const unsigned char *const *)v)
        std::copy(from, from + selected.size(), selected.begin());
    else
        std::fill(selected.begin(), selected.end(), 0);
    return 1;
}

template <NqINT TAG>
int pointwise_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    PointwiseValues *p = pointwise_of(odata(cl, obj), TAG);
    *(NqFLOAT **)v = p->values.empty() ? NULL : p->values.data();
    return 1;
}

// The values given (checked) for each particle; none given: the array is not set.
template <NqINT TAG>
int pointwise_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    OrientedData *d = odata(cl, obj);
    PointwiseValues *p = pointwise_of(d, TAG);
    const NqFLOAT *from = (const NqFLOAT *)given->values;
    if (!from) {
        p->values.clear();
        return 1;
    }
    const size_t n = d->selected->size();
    std::vector<NqFLOAT> values(n * p->components, 0);
    std::copy(from, from + std::min((size_t)std::max<NqINT>(given->count, 0), n) * p->components, values.begin());
    p->values.swap(values);
    return 1;
}

// A per-particle array: `components` values for each particle. It is counted by the read-only
// number of particles, so that an array not set (NULL) is kept and given back as none.
template <NqINT TAG>
NqAttr pointwise(const char *name, size_t components)
{
    return NqAccess(name, TAG, components == 3 ? NqTID_VECTOR : NqTID_FLOAT, pointwise_get<TAG>, pointwise_set<TAG>)
        .flagged(NqTNF_ARRAY)
        .counted(NqPRIMA_PointCount);
}

// The rows both kinds have: the count the particle base keeps (the arrays follow it), the
// vectors with their count in vectors, the selection and the colours.
template <size_t S>
NqAttr count_row()
{
    return NqFollowed("Count", NqPAA_Count, NqTID_INTEGER, count_follow<S>).range(0, NqHOST_MAX_PARTICLES).refused();
}
template <size_t S>
NqAttr vector_count_row(const char *name)
{
    return NqAccess(name, kind_of<S>().vector_count_tag, NqTID_INTEGER, vector_count_get, vector_count_set<S>)
        .range(0, (NqFLOAT)S * NqHOST_MAX_PARTICLES)
        .refused();
}
template <size_t S>
NqAttr vectors_row(const char *name)
{
    return NqAccess(name, kind_of<S>().array_tag, NqTID_VECTOR, vectors_get, vectors_set)
        .flagged(NqTNF_ARRAY)
        .counted(kind_of<S>().vector_count_tag);
}
#define NQ_ORIENTED_ROWS(S)                                                                                            \
    NqAccess("PrimPoints", NqPRIMA_Points, NqTID_VECTOR, vectors_get, nullptr).flagged(NqTNF_ARRAY).hidden(),          \
        NqAccess("PointCount", NqPRIMA_PointCount, NqTID_INTEGER, particle_count_get<S>, nullptr)                      \
            .range(0, NqHOST_MAX_PARTICLES)                                                                            \
            .refused()                                                                                                 \
            .hidden(),                                                                                                 \
        NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)(S * sizeof(NqVECTOR))).hidden(),                            \
        NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_BYTE, selection_get, selection_set)                 \
            .flagged(NqTNF_ARRAY)                                                                                      \
            .hidden(),                                                                                                 \
        pointwise<NqPRIMA_PointwiseColor>("PointwiseColor", 3).hidden()

// The arrays count in vectors, so that the layer's undo keeps and restores them whole.
const NqTAGNAME particle2d_attrs[] = {
    NqField("Length", NqPA2DA_Length, NqTID_FLOAT, NqIN(OrientedData, length)),
    vector_count_row<2>("VectorCount"),
    vectors_row<2>("Axes"),
    number<NqPA2DA_Diameter1>("Diameter1"),
    number<NqPA2DA_Diameter2>("Diameter2"),
    count_row<2>(),
    NQ_ORIENTED_ROWS(2),
    pointwise<NqPA2DA_PointwiseDiameter1>("PointwiseDiameter1", 1).hidden(),
    pointwise<NqPA2DA_PointwiseDiameter2>("PointwiseDiameter2", 1).hidden(),
    pointwise<NqPA2DA_PointwiseLength>("PointwiseLength", 1).hidden(),
    NqTAGNAME{},
};
const NqTAGNAME particle3d_attrs[] = {
    NqField("Size", NqPA3DA_Size, NqTID_VECTOR, NqIN(OrientedData, size)),
    vector_count_row<4>("VectorCount"),
    vectors_row<4>("Particles"),
    integer<NqPA3DA_RayTraceAsRectangle>("RayTraceAsRectangle"),
    count_row<4>(),
    NQ_ORIENTED_ROWS(4),
    NqTAGNAME{},
};

#undef NQ_ORIENTED_ROWS

// A new cloud: no particles, axes of length 1 (2D), radii of 1 (3D).
template <size_t S>
void oriented_init(NqCLASS *cl, NqOBJ *obj)
{
    OrientedData *d = odata(cl, obj);
    d->vectors = new std::vector<NqVECTOR>;
    d->selected = new std::vector<unsigned char>;
    d->pointwise = new std::vector<PointwiseValues>(pointwise_arrays(kind_of<S>()));
    d->length = 1;
    d->size = NqVECTOR{1, 1, 1};
}

const NqATTRCLASS particle2d_class = {particle2d_attrs, nullptr, "Particles", oriented_init<2>, nullptr, nullptr};
const NqATTRCLASS particle3d_class = {particle3d_attrs, nullptr, "Particles", oriented_init<4>, nullptr, nullptr};

bool editing(NqOBJ *obj)
{
    NqINT mode = NqEDITMODE_OBJECT;
    NqGetAttrs(obj, NqPRIMA_EditResolution, &mode, NqTAG_END);
    return mode != NqEDITMODE_OBJECT;
}

// Axis `axis` (1-3) of particle `index` becomes the absolute-space direction *abs.
void *set_axis(NqCLASS *cl, NqOBJ *obj, intptr_t index, intptr_t axis, const NqVECTOR *abs)
{
    OrientedData *d = odata(cl, obj);
    const size_t n = d->vectors->size() / 4;
    if (!abs || index < 0 || (size_t)index >= n || axis < 1 || axis > 3) return NULL;
    NqVECTOR v = *abs;
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &v);
    NqHostJournalChange(obj, NqPA3DA_Particles);
    (*d->vectors)[(size_t)index * 4 + (size_t)axis] = v;
    return (void *)1;
}

// Gives the axes (all, or the selected particles') the length *len, keeping their directions.
void *set_length(NqCLASS *cl, NqOBJ *obj, bool selected_only, const NqFLOAT *len)
{
    if (!len) return NULL;
    OrientedData *d = odata(cl, obj);
    NqHostJournalChange(obj, NqPA2DA_Axes);
    if (!selected_only) d->length = *len;
    for (size_t i = 0; i < d->selected->size(); i++) {
        if (selected_only && !(*d->selected)[i]) continue;
        NqVECTOR &a = (*d->vectors)[i * 2 + 1];
        const NqFLOAT l = std::sqrt(a.r * a.r + a.s * a.s + a.t * a.t);
        a = l > 0 ? NqVECTOR{a.r * *len / l, a.s * *len / l, a.t * *len / l} : NqVECTOR{*len, 0, 0};
    }
    NqTAG changed[2] = {{NqPA2DA_Axes, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return (void *)1;
}

// The box of the particles' positions in object space; false without particles.
bool positions_box(const OrientedKind &k, const std::vector<NqVECTOR> &v, NqBOUNDINGBOX *box)
{
    std::vector<NqVECTOR> positions;
    for (size_t i = 0; i < v.size(); i += k.stride) positions.push_back(v[i]);
    return points_box(positions, box);
}

// One more particle: p3 its vectors in absolute space (position, then the axes as directions).
void *add_oriented(const OrientedKind &k, NqCLASS *cl, NqOBJ *obj, const NqVECTOR *abs)
{
    if (!abs) return NULL;
    std::vector<NqVECTOR> v(abs, abs + k.stride);
    if (NqObjAttrRefuses(obj, k.array_tag, &v[0].r, 3 * (int)k.stride)) return NULL;
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v[0]);
    for (size_t i = 1; i < k.stride; i++) NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &v[i]);
    const size_t n = odata(cl, obj)->vectors->size() / k.stride;
    if (!NqCountOk("Particles", "Count", (long)n + 1, 0, NqHOST_MAX_PARTICLES)) return NULL;
    NqHostJournalChange(obj, k.array_tag);
    NqHeld held(obj);
    NqSetAttrs(obj, NqPAA_Count, NqIntToWord((intptr_t)n + 1), NqTAG_END);
    OrientedData *d = odata(cl, obj);
    if (held.deleted() || d->vectors->size() != (n + 1) * k.stride) return NULL;
    std::copy(v.begin(), v.end(), d->vectors->begin() + (long)(n * k.stride));
    NqTAG changed[2] = {{k.array_tag, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
    return (void *)1;
}

void *oriented_write(const OrientedKind &k, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = record_file(tags, "NqRM_WRITE");
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    OrientedData *d = odata(cl, obj);
    if (!write_long(file, (intptr_t)d->vectors->size())) return NULL;
    for (const NqVECTOR &v : *d->vectors)
        if (!write_vector(file, v)) return NULL;
    if (!write_long(file, (intptr_t)d->selected->size()) ||
        !write_bytes(file, d->selected->data(), d->selected->size()) ||
        !write_long(file, (intptr_t)d->pointwise->size()))
        return NULL;
    for (const PointwiseValues &p : *d->pointwise) {
        if (!write_long(file, p.tag) || !write_long(file, (intptr_t)p.values.size())) return NULL;
        for (NqFLOAT v : p.values)
            if (!write_float(file, v)) return NULL;
    }
    const bool ok = k.stride == 2 ? write_float(file, d->length) : write_vector(file, d->size);
    return ok ? (void *)1 : NULL;
}

void *oriented_read(const OrientedKind &k, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const char *name = k.stride == 2 ? "nqparticle2d" : "nqparticle3d";
    const NqCLID clid = k.stride == 2 ? NqCLID_PARTICLE2D : NqCLID_PARTICLE3D;
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, clid, kParticlesVersion, name, &file);
    if (version < 0) return NULL;
    NqINT count = 0;
    NqGetAttrs(obj, NqPAA_Count, &count, NqTAG_END);
    const size_t particles = (size_t)std::max<NqINT>(count, 0);
    if (version == 0) { // written before the particles kept their vectors: new particles follow the count
        follow_count(k, odata(cl, obj), particles);
        return (void *)1;
    }
    size_t n = 0, selected = 0, arrays = 0;
    std::vector<NqVECTOR> vectors;
    std::vector<unsigned char> selection;
    if (!read_count(file, (NqLONG)k.stride * NqHOST_MAX_PARTICLES, name, "vectors", &n)) return NULL;
    if (!read_vectors_grown(file, n, &vectors) ||
        !read_count(file, NqHOST_MAX_PARTICLES, name, "selections", &selected) ||
        !read_bytes_grown(file, selected, &selection) || !read_count(file, 8, name, "per-particle arrays", &arrays))
        NqFAIL(NULL, "%s: a record's particles are cut short or no numbers", name);
    if (n != particles * k.stride || selected != particles)
        NqFAIL(NULL, "%s: a record of %d particles holds %d vectors", name, (int)count, (int)n);
    std::vector<PointwiseValues> pointwise = pointwise_arrays(k);
    for (size_t a = 0; a < arrays; a++) {
        NqLONG tag = 0;
        size_t values = 0;
        std::vector<NqFLOAT> read;
        if (!read_long(file, &tag) || !read_count(file, 3 * (NqLONG)NqHOST_MAX_PARTICLES, name, "values", &values) ||
            !read_floats_grown(file, values, &read))
            NqFAIL(NULL, "%s: a record's per-particle values are cut short or no numbers", name);
        PointwiseValues *p = nullptr;
        for (PointwiseValues &q : pointwise)
            if (q.tag == (NqINT)tag) p = &q;
        if (!p || (values && values != particles * p->components))
            NqFAIL(NULL, "%s: a record's per-particle array %d is corrupt", name, (int)tag);
        p->values = std::move(read);
    }
    NqFLOAT length = 1;
    NqVECTOR size = {1, 1, 1};
    if (!(k.stride == 2 ? read_float(file, &length) && NqValueOk(length)
                        : read_vector(file, &size) && NqValuesOk(&size.r, 3)))
        NqFAIL(NULL, "%s: a record cut short before the size of new particles", name);
    OrientedData *d = odata(cl, obj);
    *d->vectors = std::move(vectors);
    *d->selected = std::move(selection);
    *d->pointwise = std::move(pointwise);
    if (k.stride == 2) d->length = length;
    if (k.stride == 4) d->size = size;
    return (void *)1;
}

void *oriented_dispatch(const OrientedKind &k, const NqATTRCLASS *ac, NqCLASS *cl, NqOBJ *obj, int method, void *p1,
                        void *p2, void *p3)
{
    const bool instance = !is_class_object(obj);
    // While the superclasses create the object, before it has arrays, they answer.
    if (instance && !odata(cl, obj)->vectors) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(k.reg);
    // The counts before the arrays of the same creation or SET, wherever they stand.
    const std::initializer_list<NqINT> counts = {NqPAA_Count, k.vector_count_tag};
    if (method == NqRM_CREATE) {
        std::vector<NqTAG> tags = counts_first((NqTAG *)p3, counts);
        return NqAttrCreate(cl, obj, p1, p2, tags.data(), ac);
    }
    if (method == NqRM_SET && instance) return set_counts_first(cl, obj, (NqTAG *)p3, counts, ac);
    if (method == NqRM_COPY) {
        // The copy was made byte for byte: it gets arrays of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, ac);
        if (c) {
            odata(cl, c)->vectors = new std::vector<NqVECTOR>(*odata(cl, obj)->vectors);
            odata(cl, c)->selected = new std::vector<unsigned char>(*odata(cl, obj)->selected);
            odata(cl, c)->pointwise = new std::vector<PointwiseValues>(*odata(cl, obj)->pointwise);
        }
        return c;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
    if (!instance) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqRM_DELETE:
        delete odata(cl, obj)->vectors;
        delete odata(cl, obj)->selected;
        delete odata(cl, obj)->pointwise;
        odata(cl, obj)->pointwise = nullptr;
        odata(cl, obj)->vectors = nullptr;
        odata(cl, obj)->selected = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return oriented_write(k, cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return oriented_read(k, cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_EDITING: return NqIntToWord(editing(obj));
    case NqPRIMM_ADDPOINT: return add_oriented(k, cl, obj, (const NqVECTOR *)p3);
    case NqPRIMM_GETPOINT:
        return get_particle(obj, *odata(cl, obj)->vectors, k.stride, (NqVECTOR *)p1, NqWordToInt(p3));
    case NqPRIMM_BOUNDINGBOX: return positions_box(k, *odata(cl, obj)->vectors, (NqBOUNDINGBOX *)p3) ? (void *)1 : NULL;
    case NqPRIMM_COMPUTEBOUNDINGBOX: positions_box(k, *odata(cl, obj)->vectors, (NqBOUNDINGBOX *)p3); return p3;
    case NqPA3DM_SETAXIS:
        if (k.stride != 4) break;
        return set_axis(cl, obj, NqWordToInt(p1), NqWordToInt(p2), (const NqVECTOR *)p3);
    case NqPA2DM_SETLEN:
        if (k.stride != 2) break;
        return set_length(cl, obj, p1 != NULL, (const NqFLOAT *)(p3 ? p3 : p2));
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *particle2d_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return oriented_dispatch(kind2d, &particle2d_class, cl, obj, method, p1, p2, p3);
}

void *particle3d_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return oriented_dispatch(kind3d, &particle3d_class, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterParticlesClass(NqAPP *app)
{
    if (!register_table_class(app, particles_class, particles_dispatch)) return 0;
    paprops::register_defaults();
    return 1;
}

void NqHostParticleSetRenderers(const NqCLID *clids)
{
    renderers().clear();
    for (; clids && *clids; clids++) renderers().push_back(*clids);
    renderers().push_back(0);
}

int NqRegisterParticle1DClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PARTICLES,
                                   NqCLID_PARTICLE1D,
                                   particle1d_dispatch,
                                   (int)sizeof(Particle1DData),
                                   "nqparticle1d",
                                   "nqobj",
                                   NULL,
                                   0,
                                   particles_version,
                                   NULL};
    return NqRegisterParticlesClass(app) && NqClassRegister(app, &def, &particle1d_reg);
}

int NqRegisterParticle2DClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PARTICLES,
                                   NqCLID_PARTICLE2D,
                                   particle2d_dispatch,
                                   (int)sizeof(OrientedData),
                                   "nqparticle2d",
                                   "nqobj",
                                   NULL,
                                   0,
                                   particles_version,
                                   NULL};
    return NqRegisterParticlesClass(app) && NqClassRegister(app, &def, &particle2d_reg);
}

int NqRegisterParticle3DClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PARTICLES,
                                   NqCLID_PARTICLE3D,
                                   particle3d_dispatch,
                                   (int)sizeof(OrientedData),
                                   "nqparticle3d",
                                   "nqobj",
                                   NULL,
                                   0,
                                   particles_version,
                                   NULL};
    return NqRegisterParticlesClass(app) && NqClassRegister(app, &def, &particle3d_reg);
}
