// The host's line and outline functions and its random source.
#include "nqobj/nqgeomfuncs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace {

NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR scale(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
NqFLOAT length(const NqVECTOR &a) { return std::sqrt(dot(a, a)); }

// Two points closer than this are one point of a polyline.
constexpr NqFLOAT kSamePointSq = 1e-16;

// Unit vector of v, or false when v has no length.
bool unit(const NqVECTOR &v, NqVECTOR *out)
{
    const NqFLOAT len = length(v);
    if (!(len > 1e-300)) return false;
    *out = scale(v, 1 / len);
    return true;
}

// The parameters s, t of the closest points p1 + s d1 and p2 + t d2 of two lines; false when the
// lines are parallel (or a direction has no length).
bool closest_params(const NqVECTOR &p1, const NqVECTOR &d1, const NqVECTOR &p2, const NqVECTOR &d2, NqFLOAT *s,
                    NqFLOAT *t)
{
    const NqVECTOR w = sub(p1, p2);
    const NqFLOAT a = dot(d1, d1), b = dot(d1, d2), c = dot(d2, d2), d = dot(d1, w), e = dot(d2, w);
    const NqFLOAT den = a * c - b * b;
    if (!(den > 1e-24 * a * c) || a == 0 || c == 0) return false;
    *s = (b * e - c * d) / den;
    *t = (a * e - b * d) / den;
    return true;
}

// The index of the nearest point after (step 1) or before (step -1) `index` that lies apart from
// points[index], wrapping round when `closed`; -1 when there is none.
int apart_from(const NqVECTOR *points, int count, int index, int closed, int step)
{
    for (int k = 1; k < count; k++) {
        int j = index + step * k;
        if (closed)
            j = ((j % count) + count) % count;
        else if (j < 0 || j >= count)
            return -1;
        const NqVECTOR d = sub(points[j], points[index]);
        if (dot(d, d) >= kSamePointSq) return j;
    }
    return -1;
}

// The unit direction, within the plane perpendicular to the unit `normal`, from points[from] to
// points[to]; false when it has no length there.
bool plane_dir(const NqVECTOR *points, int from, int to, const NqVECTOR &normal, NqVECTOR *out)
{
    if (from < 0 || to < 0) return false;
    NqVECTOR d = sub(points[to], points[from]);
    d = sub(d, scale(normal, dot(d, normal)));
    return unit(d, out);
}

std::atomic<uint64_t> random_state{0x853c49e6748fea9bULL};

} // namespace

int NqInfiniteLineCross(NqVECTOR *result, const NqVECTOR *p1, const NqVECTOR *d1, const NqVECTOR *p2,
                        const NqVECTOR *d2)
{
    if (!result || !p1 || !d1 || !p2 || !d2) return 0;
    NqFLOAT s, t;
    if (!closest_params(*p1, *d1, *p2, *d2, &s, &t)) return 0;
    const NqVECTOR q1 = add(*p1, scale(*d1, s)), q2 = add(*p2, scale(*d2, t));
    const NqFLOAT size = std::max({NqFLOAT(1), length(*p1), length(*p2), length(q1)});
    if (length(sub(q1, q2)) > 1e-6 * size) return 0; // the lines pass each other
    *result = q1;
    return 1;
}

NqFLOAT NqDistanceToLineSimple(const NqVECTOR *p, const NqVECTOR *a, const NqVECTOR *b)
{
    const NqVECTOR ap = sub(*p, *a);
    NqVECTOR dir;
    if (!unit(sub(*b, *a), &dir)) return length(ap);
    return length(cross(ap, dir));
}

NqFLOAT NqDistanceToLine(const NqVECTOR *a, const NqVECTOR *b, const NqVECTOR *p, NqVECTOR *closest, NqFLOAT *t)
{
    const NqVECTOR ab = sub(*b, *a);
    const NqFLOAT len_sq = dot(ab, ab);
    // The parameter of the foot of p on the line, held to the segment's ends.
    NqFLOAT u = len_sq > 0 ? dot(sub(*p, *a), ab) / len_sq : 0;
    u = std::min(NqFLOAT(1), std::max(NqFLOAT(0), u));
    const NqVECTOR foot = add(*a, scale(ab, u));
    if (closest) *closest = foot;
    if (t) *t = u;
    return length(sub(*p, foot));
}

int NqLinePlaneHitAll(NqVECTOR *out, const NqVECTOR *point, const NqVECTOR *dir, const NqVECTOR *plane_point,
                      const NqVECTOR *plane_normal)
{
    if (!out || !point || !dir || !plane_point || !plane_normal) return 0;
    const NqFLOAT across = dot(*dir, *plane_normal);
    const NqFLOAT scale_sq = dot(*dir, *dir) * dot(*plane_normal, *plane_normal);
    // Parallel (or without a direction): the cosine between line and normal is next to nothing.
    if (!(across * across > 1e-24 * scale_sq)) return 0;
    const NqFLOAT s = dot(sub(*plane_point, *point), *plane_normal) / across;
    *out = add(*point, scale(*dir, s));
    return 1;
}

NqFLOAT NqMinDistPointOfLines(NqVECTOR *result, const NqVECTOR *p1, const NqVECTOR *d1, const NqVECTOR *p2,
                              const NqVECTOR *d2)
{
    NqFLOAT s = 0, t = 0;
    if (!closest_params(*p1, *d1, *p2, *d2, &s, &t)) s = 0;
    if (result) *result = add(*p1, scale(*d1, s));
    return s;
}

int NqFurthestPoint(const NqVECTOR *points, const NqVECTOR *point, int count)
{
    if (!points || !point || count < 1) return -1;
    int best = 0;
    NqFLOAT best_sq = -1;
    for (int i = 0; i < count; i++) {
        const NqVECTOR d = sub(points[i], *point);
        if (dot(d, d) > best_sq) {
            best_sq = dot(d, d);
            best = i;
        }
    }
    return best;
}

NqVECTOR *DirToNext(NqVECTOR *result, const NqVECTOR *points, int count, int index, int closed, int reserved)
{
    (void)reserved;
    if (!result) return result;
    *result = NqVECTOR{0, 0, 0};
    if (!points || index < 0 || index >= count) return result;
    const int next = apart_from(points, count, index, closed, 1);
    if (next >= 0) {
        unit(sub(points[next], points[index]), result);
    } else {
        const int prev = apart_from(points, count, index, closed, -1);
        if (prev >= 0) unit(sub(points[index], points[prev]), result);
    }
    return result;
}

int NqCreateOffsetCurve(NqVECTOR *result, const NqVECTOR *points, int count, int closed, const NqVECTOR *offset,
                        const NqVECTOR *normal)
{
    NqVECTOR n;
    if (!result || !points || !offset || !normal || count < 2 || !unit(*normal, &n)) return 0;
    // The side and the distance, from the first edge that has a length in the plane.
    NqFLOAT dist = length(*offset);
    for (int i = 0; i < count; i++) {
        NqVECTOR e;
        if (plane_dir(points, i, apart_from(points, count, i, closed, 1), n, &e)) {
            if (dot(*offset, cross(n, e)) < 0) dist = -dist;
            break;
        }
    }
    for (int i = 0; i < count; i++) {
        NqVECTOR in, out;
        const bool has_in = plane_dir(points, apart_from(points, count, i, closed, -1), i, n, &in);
        const bool has_out = plane_dir(points, i, apart_from(points, count, i, closed, 1), n, &out);
        NqVECTOR move = {0, 0, 0};
        if (has_in && has_out) {
            const NqVECTOR a = cross(n, in), b = cross(n, out);
            const NqFLOAT c = dot(a, b);
            // The moved edges meet where the corner's bisector reaches them; a reversal has no
            // such point and takes the edge before.
            move = c > -0.99999999 ? scale(add(a, b), 1 / (1 + c)) : a;
        } else if (has_in) {
            move = cross(n, in);
        } else if (has_out) {
            move = cross(n, out);
        }
        result[i] = add(points[i], scale(move, dist));
    }
    return 1;
}

NqFLOAT NqRandom(void)
{
    // splitmix64 over an atomic counter: every call takes its own step of the stream.
    uint64_t z = random_state.fetch_add(0x9e3779b97f4a7c15ULL, std::memory_order_relaxed) + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return (NqFLOAT)(z >> 11) * (1.0 / 9007199254740992.0);
}

void NqRandomSeed(NqULONG seed) { random_state.store((uint64_t)seed, std::memory_order_relaxed); }

NqFLOAT NqDistSquareToLineSimple2D(const NqVECTOR *p, const NqVECTOR *a, const NqVECTOR *b)
{
    const NqFLOAT dx = b->r - a->r, dy = b->s - a->s, len2 = dx * dx + dy * dy;
    NqFLOAT t = len2 > 0 ? ((p->r - a->r) * dx + (p->s - a->s) * dy) / len2 : 0;
    t = std::min<NqFLOAT>(1, std::max<NqFLOAT>(0, t));
    const NqFLOAT ex = a->r + t * dx - p->r, ey = a->s + t * dy - p->s;
    return ex * ex + ey * ey;
}

static NqFLOAT cross2(const NqVECTOR *o, const NqVECTOR *a, const NqVECTOR *b)
{
    return (a->r - o->r) * (b->s - o->s) - (a->s - o->s) * (b->r - o->r);
}

NqFLOAT NqDistSquare2DLines(const NqVECTOR *a0, const NqVECTOR *a1, const NqVECTOR *b0, const NqVECTOR *b1)
{
    const NqFLOAT d1 = cross2(b0, b1, a0), d2 = cross2(b0, b1, a1), d3 = cross2(a0, a1, b0), d4 = cross2(a0, a1, b1);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
    return std::min(std::min(NqDistSquareToLineSimple2D(a0, b0, b1), NqDistSquareToLineSimple2D(a1, b0, b1)),
                    std::min(NqDistSquareToLineSimple2D(b0, a0, a1), NqDistSquareToLineSimple2D(b1, a0, a1)));
}
