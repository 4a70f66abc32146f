// The host's photon search structure (2941, "nqphotonmap"): a kd-tree over photon positions.
//
// The tree is implicit: an array of nodes (position and photon index) where the range [lo, hi)
// has its split node at lo + (hi - lo) / 2, the nodes before it on the low side of its axis and
// the nodes after it on the high side. Ranges of at most kLeaf nodes are not split: a query scans
// them. Nodes are 16 bytes, so a query walks far less memory than over the 36-byte photons.
//
// BALANCE puts the photons themselves into node order (node i is photon i). Before that a query
// builds the nodes over the creation order once and answers pointers into the unchanged array.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "nqobj/nqphotonmap.h"
#include "nqobjprivate.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqattrtable.h"

using namespace nqobj;

namespace {

constexpr NqUINT kLeaf = 6;

struct Node {
    float p[3];
    NqUINT index; // photon index in the low 30 bits, split axis in the top 2 (3: not split)
};
static_assert(sizeof(Node) == 16, "nodes are packed");

constexpr NqUINT kIndexMask = 0x3fffffffu;
constexpr NqUINT kMaxPhotons = kIndexMask;

struct MapData {
    NqMEMPARAM mem; // where every block comes from (alloc NULL: the kernel's heap)
    NqPHOTON *photons;
    NqUINT count;
    NqUINT balanced;
    std::atomic<Node *> nodes; // built at BALANCE or by the first query
    NqUINT searchable;         // the nodes of the tree: photons with a finite position, first
};

std::mutex nodes_build_lock; // guards the first build of a map's nodes (rare and short-lived)

NqCLASSREG map_reg;

MapData *data_of(NqCLASS *cl, NqOBJ *obj) { return (MapData *)NqCL_IADDR(cl, obj); }

void *take_block(MapData *d, size_t size)
{
    if (d->mem.alloc) return d->mem.alloc(d->mem.key, (NqSIZE)size, 0);
    return NqAllocMem(size, 0);
}

void give_block(MapData *d, void *block, size_t size)
{
    if (!block) return;
    if (d->mem.alloc) {
        if (d->mem.free) d->mem.free(d->mem.key, block, (NqSIZE)size);
    } else {
        NqFreeMem(block, size);
    }
}

inline NqUINT node_axis(const Node &n) { return n.index >> 30; }

// Orders nodes[lo, hi) into a subtree: the widest axis of the range splits it at its median.
void build_range(Node *nodes, NqUINT lo, NqUINT hi)
{
    while (hi - lo > kLeaf) {
        float mn[3] = {nodes[lo].p[0], nodes[lo].p[1], nodes[lo].p[2]};
        float mx[3] = {mn[0], mn[1], mn[2]};
        for (NqUINT i = lo + 1; i < hi; i++)
            for (int a = 0; a < 3; a++) {
                mn[a] = std::min(mn[a], nodes[i].p[a]);
                mx[a] = std::max(mx[a], nodes[i].p[a]);
            }
        int axis = 0;
        for (int a = 1; a < 3; a++)
            if (mx[a] - mn[a] > mx[axis] - mn[axis]) axis = a;
        NqUINT mid = lo + (hi - lo) / 2;
        std::nth_element(nodes + lo, nodes + mid, nodes + hi,
                         [axis](const Node &x, const Node &y) { return x.p[axis] < y.p[axis]; });
        nodes[mid].index = (nodes[mid].index & kIndexMask) | ((NqUINT)axis << 30);
        build_range(nodes, lo, mid);
        lo = mid + 1;
    }
    for (NqUINT i = lo; i < hi; i++) nodes[i].index |= 3u << 30;
}

// The nodes of every photon: those with a finite position form the tree, the others follow it
// (kept, so that BALANCE keeps every photon, but never searched: a NaN has no side of a split).
Node *build_nodes(MapData *d)
{
    Node *nodes = (Node *)take_block(d, sizeof(Node) * (size_t)std::max<NqUINT>(d->count, 1));
    if (!nodes) return nullptr;
    NqUINT front = 0, back = d->count;
    for (NqUINT i = 0; i < d->count; i++) {
        const float *p = d->photons[i].pos;
        const bool finite = std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
        Node &n = finite ? nodes[front++] : nodes[--back];
        std::memcpy(n.p, p, sizeof n.p);
        n.index = i | 3u << 30;
    }
    for (NqUINT i = 0; i < front; i++) nodes[i].index &= kIndexMask;
    build_range(nodes, 0, front);
    d->searchable = front;
    return nodes;
}

// The nodes of a map, built once by whichever query comes first.
const Node *nodes_of(MapData *d)
{
    Node *nodes = d->nodes.load(std::memory_order_acquire);
    if (nodes || !d->count) return nodes;
    std::lock_guard<std::mutex> guard(nodes_build_lock);
    nodes = d->nodes.load(std::memory_order_relaxed);
    if (!nodes) {
        nodes = build_nodes(d);
        d->nodes.store(nodes, std::memory_order_release);
    }
    return nodes;
}

// The k nearest nodes of a query point within a squared limit, as a max-heap on distance.
struct Nearest {
    struct Hit {
        float d2;
        NqUINT node;
        bool operator<(const Hit &o) const { return d2 < o.d2; }
    };
    Hit *hits;
    NqUINT k, found = 0;
    float limit2;

    float worst() const { return found < k ? limit2 : hits[0].d2; }
    void offer(float d2, NqUINT node)
    {
        if (found < k) {
            if (d2 > limit2) return;
            hits[found++] = {d2, node};
            std::push_heap(hits, hits + found);
        } else if (d2 < hits[0].d2) {
            std::pop_heap(hits, hits + found);
            hits[found - 1] = {d2, node};
            std::push_heap(hits, hits + found);
        }
    }
};

inline float dist2(const float *q, const Node &n)
{
    float dx = q[0] - n.p[0], dy = q[1] - n.p[1], dz = q[2] - n.p[2];
    return dx * dx + dy * dy + dz * dz;
}

void search(const Node *nodes, NqUINT lo, NqUINT hi, const float *q, Nearest &best)
{
    while (hi - lo > kLeaf) {
        NqUINT mid = lo + (hi - lo) / 2;
        const Node &split = nodes[mid];
        best.offer(dist2(q, split), mid);
        float diff = q[node_axis(split)] - split.p[node_axis(split)];
        if (diff < 0) {
            search(nodes, lo, mid, q, best);
            if (diff * diff >= best.worst()) return;
            lo = mid + 1;
        } else {
            search(nodes, mid + 1, hi, q, best);
            if (diff * diff > best.worst()) return;
            hi = mid;
        }
    }
    for (NqUINT i = lo; i < hi; i++) best.offer(dist2(q, nodes[i]), i);
}

// Scratch for the hits of one query: one per thread, grown on demand and made smaller again when
// a query needs far less than a large earlier one took.
constexpr NqUINT kKeptHits = 4096;

Nearest::Hit *hit_buffer(NqUINT k)
{
    thread_local std::unique_ptr<Nearest::Hit[]> buffer;
    thread_local NqUINT size = 0;
    if (k > size || (size > kKeptHits && k < size / 4)) {
        buffer.reset(new (std::nothrow) Nearest::Hit[k]);
        size = buffer ? k : 0;
    }
    return buffer.get();
}

// Finds up to k nearest photons of q; sorted nearest first when `sorted`. The hits stay in the
// thread's scratch until its next query.
NqUINT find_nearest(MapData *d, const float *q, NqUINT k, double limit, bool sorted, Nearest::Hit **out)
{
    const Node *nodes = nodes_of(d);
    if (!nodes || k == 0) return 0;
    // No more hits than photons to find: the scratch is sized by what the map holds.
    k = std::min(k, d->searchable);
    if (k == 0 || !std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) return 0;
    Nearest best{hit_buffer(k), k, 0, limit > 0 ? (float)(limit * limit) : INFINITY};
    if (!best.hits) return 0;
    search(nodes, 0, d->searchable, q, best);
    if (sorted) std::sort_heap(best.hits, best.hits + best.found);
    *out = best.hits;
    return best.found;
}

inline NqPHOTON *photon_of(MapData *d, const Node *nodes, NqUINT node)
{
    return &d->photons[nodes[node].index & kIndexMask];
}

NqFLOAT tag_float(NqTAG *tags, NqINT tag, NqFLOAT fallback)
{
    NqTAG *t = tags ? NqTagFind(tag, tags) : NULL;
    return t && t->value ? *(const NqFLOAT *)t->value : fallback;
}

NqINT tag_int(NqTAG *tags, NqINT tag, NqINT fallback)
{
    NqTAG *t = tags ? NqTagFind(tag, tags) : NULL;
    return t ? (NqINT)NqWordToInt(t->value) : fallback;
}

// The photons and their number, given at creation (read only after it).
int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)data_of(cl, obj)->count;
    return 1;
}

int photons_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqPHOTON **)v = data_of(cl, obj)->photons;
    return 1;
}

const NqTAGNAME map_attrs[] = {
    NqAccess("Count", NqPHMA_Count, NqTID_INTEGER, count_get, nullptr).hidden(),
    NqAccess("Photons", NqPHMA_Photons, NqTID_WORD, photons_get, nullptr)
        .flagged(NqTNF_ARRAY)
        .counted(NqPHMA_Count)
        .hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS map_class = {map_attrs, nullptr, "PhotonMap", nullptr, nullptr, nullptr};

void *map_create(NqCLASS *cl, NqOBJ *obj, NqMEMPARAM *mem, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, mem, p2, tags, &map_class);
    if (!o) return NULL;
    MapData *d = data_of(cl, o);
    new (&d->nodes) std::atomic<Node *>(nullptr);
    d->searchable = 0;
    if (mem) d->mem = *mem;
    NqINT count = tag_int(tags, NqPHMA_Count, 0);
    NqTAG *given = tags ? NqTagFind(NqPHMA_Photons, tags) : NULL;
    if (count < 0 || (NqUINT)count > kMaxPhotons) {
        NqError("photon map: %d photons do not fit", (int)count);
        NqAltObjectDelete(o, mem);
        return NULL;
    }
    d->count = (NqUINT)count;
    size_t bytes = sizeof(NqPHOTON) * (size_t)std::max<NqINT>(count, 1);
    d->photons = (NqPHOTON *)take_block(d, bytes);
    if (!d->photons) {
        NqAltObjectDelete(o, mem);
        return NULL;
    }
    if (given && given->value)
        std::memcpy(d->photons, given->value, sizeof(NqPHOTON) * d->count);
    else
        std::memset(d->photons, 0, bytes);
    return o;
}

// A copy has photons of its own, from where the original's come; its tree is built anew.
void *map_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &map_class);
    if (!c) return NULL;
    const MapData *d = data_of(cl, obj);
    MapData *cd = data_of(cl, c);
    const size_t bytes = sizeof(NqPHOTON) * (size_t)std::max<NqUINT>(d->count, 1);
    new (&cd->nodes) std::atomic<Node *>(nullptr);
    cd->searchable = 0;
    cd->photons = (NqPHOTON *)take_block(cd, bytes);
    if (!cd->photons) {
        cd->count = 0; // nothing of the original's is freed with it
        NqObjectDelete(c);
        NqFAIL(NULL, "photon map: no room for a copy of %u photons", (unsigned)d->count);
    }
    std::memcpy(cd->photons, d->photons, bytes);
    return c;
}

void map_free_blocks(MapData *d)
{
    give_block(d, d->photons, sizeof(NqPHOTON) * (size_t)std::max<NqUINT>(d->count, 1));
    give_block(d, d->nodes.load(), sizeof(Node) * (size_t)std::max<NqUINT>(d->count, 1));
    d->photons = nullptr;
    d->nodes.store(nullptr);
}

int map_balance(MapData *d)
{
    if (d->balanced || d->count == 0) return 1;
    Node *nodes = d->nodes.load();
    if (!nodes && !(nodes = build_nodes(d))) return 0;
    size_t bytes = sizeof(NqPHOTON) * d->count;
    NqPHOTON *ordered = (NqPHOTON *)take_block(d, bytes);
    if (!ordered) {
        d->nodes.store(nodes);
        return 0;
    }
    for (NqUINT i = 0; i < d->count; i++) {
        ordered[i] = d->photons[nodes[i].index & kIndexMask];
        ordered[i].plane = (NqUBYTE)node_axis(nodes[i]);
        nodes[i].index = (nodes[i].index & ~kIndexMask) | i;
    }
    give_block(d, d->photons, bytes);
    d->photons = ordered;
    d->nodes.store(nodes);
    d->balanced = 1;
    return 1;
}

int map_prefilter(MapData *d, NqUINT first, NqUINT last, NqTAG *tags)
{
    float *rgb = tags ? (float *)NqTagVal(tags, NqPHMA_ResultBuffer, NULL) : NULL;
    // An empty range is first = last + 1; a map without photons has nothing to filter.
    if (!rgb || d->count == 0 || first > d->count || last + 1 < first || (last >= d->count && last + 1 != first))
        return 0;
    if (last + 1 == first) return 1;
    NqINT sampling = tag_int(tags, NqPHMA_Sampling, 8);
    NqINT k = tag_int(tags, NqPHMA_LocalSampling, sampling);
    if (k < 1) k = 1;
    double limit = tag_float(tags, NqPHMA_MaxDist, 0);
    double energy = tag_float(tags, NqPHMA_PhotonEnergy, 1);
    const Node *nodes = nodes_of(d);
    if (!nodes) return 0;
    for (NqUINT i = first; i <= last; i++) {
        Nearest::Hit *hits;
        NqUINT n = find_nearest(d, d->photons[i].pos, (NqUINT)k, limit, false, &hits);
        double r = 0, g = 0, b = 0, far2 = 0;
        for (NqUINT h = 0; h < n; h++) {
            const NqPHOTON *p = photon_of(d, nodes, hits[h].node);
            r += p->r, g += p->g, b += p->b;
            far2 = std::max(far2, (double)hits[h].d2);
        }
        // The power gathered over the disc it came from; a lone photon keeps its own power.
        double scale = energy / (far2 > 0 ? M_PI * far2 : 1.0);
        rgb[3 * (size_t)i] = (float)(r * scale);
        rgb[3 * (size_t)i + 1] = (float)(g * scale);
        rgb[3 * (size_t)i + 2] = (float)(b * scale);
    }
    return 1;
}

// The mean distance at which up to 1024 photons spread over the map find their k nearest
// others.
int map_filter_radius(MapData *d, NqINT k, NqFLOAT *radius)
{
    if (!radius) return 0;
    *radius = 0;
    if (d->count < 2 || k < 1) return 1;
    NqUINT want = std::min<NqUINT>((NqUINT)k, d->count - 1) + 1; // the photon finds itself too
    NqUINT samples = std::min<NqUINT>(d->count, 1024);
    double sum = 0;
    for (NqUINT s = 0; s < samples; s++) {
        NqUINT i = (NqUINT)((uint64_t)s * d->count / samples);
        Nearest::Hit *hits;
        NqUINT n = find_nearest(d, d->photons[i].pos, want, 0, false, &hits);
        sum += n ? std::sqrt((double)hits[0].d2) : 0; // hits[0]: the farthest of the heap
    }
    *radius = sum / samples;
    return 1;
}

int map_average_radius(MapData *d, NqINT k, NqTAG *tags)
{
    if (d->count == 0) return 1;
    double limit = tag_float(tags, NqPHMA_MaxDist, 0);
    if (k < 1) k = 1;
    const Node *nodes = nodes_of(d);
    if (!nodes) return 0;
    for (NqUINT i = 0; i < d->count; i++) {
        Nearest::Hit *hits;
        NqUINT n = find_nearest(d, d->photons[i].pos, (NqUINT)k + 1, limit, false, &hits);
        float r = n == (NqUINT)k + 1 ? std::sqrt(hits[0].d2)
                                     : (float)(limit > 0 ? limit
                                               : n       ? std::sqrt(hits[0].d2)
                                                         : 0);
        d->photons[i].dr = r;
    }
    return 1;
}

void *map_find_nearest(MapData *d, const NqVECTOR *at, NqTAG *tags)
{
    NqPHOTON **out = tags ? (NqPHOTON **)NqTagVal(tags, NqPHMA_Photons, NULL) : NULL;
    NqINT k = tag_int(tags, NqPHMA_Sampling, 0);
    if (!at || !out || k < 1) return NULL;
    float q[3] = {(float)at->r, (float)at->s, (float)at->t};
    Nearest::Hit *hits;
    NqUINT n = find_nearest(d, q, (NqUINT)k, tag_float(tags, NqPHMA_MaxDist, 0), true, &hits);
    const Node *nodes = nodes_of(d);
    for (NqUINT h = 0; h < n; h++) out[h] = photon_of(d, nodes, hits[h].node);
    return NqIntToWord((intptr_t)n);
}

void *map_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return map_create(cl, obj, (NqMEMPARAM *)p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY) return map_copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &map_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&map_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: map_free_blocks(data_of(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPHMM_BALANCE: return NqIntToWord(map_balance(data_of(cl, obj)));
    case NqPHMM_PREFILTER:
        return NqIntToWord(
            map_prefilter(data_of(cl, obj), (NqUINT)NqWordToInt(p1), (NqUINT)NqWordToInt(p2), (NqTAG *)p3));
    case NqPHMM_FINDNEARESTPHOTONS: return map_find_nearest(data_of(cl, obj), (const NqVECTOR *)p1, (NqTAG *)p3);
    case NqPHMM_GETFILTERRADIUS:
        return NqIntToWord(map_filter_radius(data_of(cl, obj), (NqINT)NqWordToInt(p1), (NqFLOAT *)p3));
    case NqPHMM_SETAVERAGERADIUS:
        return NqIntToWord(map_average_radius(data_of(cl, obj), (NqINT)NqWordToInt(p2), (NqTAG *)p3));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterPhotonMapClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_PHOTONMAP, map_dispatch, (int)sizeof(MapData), "nqphotonmap", "nqobj", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, &map_reg);
}

// ---- photon record helpers ----

void photonPos(NqVECTOR *out, const NqPHOTON *photon)
{
    out->r = photon->pos[0];
    out->s = photon->pos[1];
    out->t = photon->pos[2];
}

// theta (0..pi) takes 256 steps, phi (-pi..pi) wraps around in 256.
void photonDir(NqVECTOR *out, const NqPHOTON *photon)
{
    double theta = photon->theta * (M_PI / 255.0);
    double phi = photon->phi * (2.0 * M_PI / 256.0) - M_PI;
    out->r = std::sin(theta) * std::cos(phi);
    out->s = std::sin(theta) * std::sin(phi);
    out->t = std::cos(theta);
}

void packDir(const NqVECTOR *dir, NqUBYTE *theta, NqUBYTE *phi)
{
    double len = std::sqrt(dir->r * dir->r + dir->s * dir->s + dir->t * dir->t);
    double z = len > 0 ? std::max(-1.0, std::min(1.0, dir->t / len)) : 1.0;
    double t = std::acos(z) * (255.0 / M_PI);
    double p = (std::atan2(dir->s, dir->r) + M_PI) * (256.0 / (2.0 * M_PI));
    *theta = (NqUBYTE)std::lround(t);
    *phi = (NqUBYTE)((long)std::lround(p) & 255);
}

void setphotonCol(const NqVECTOR *color, NqPHOTON *photon)
{
    photon->r = (float)color->r;
    photon->g = (float)color->s;
    photon->b = (float)color->t;
}
