// The extrusion of a wall outline: segment by segment it places the wall body on its side of the
// drawn line (start and end points, the four corner offsets with mitred or butted corners), the
// dimension lines, the openings that cut the segment and its divisions, and hands the segment to
// NqAddWall. Also the wire of one opening.
#include <math.h>

#include <algorithm>
#include <vector>

#include "nqobj/nqgeoprims.h"
#include "nqobj/nqpolygon.h"
#include "nqwallextrude.h"
#include "oops/nqmem.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

namespace {

NqVECTOR plus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR minus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR times(const NqVECTOR &v, NqFLOAT f) { return {v.r * f, v.s * f, v.t * f}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }

// unit(to - from), or `fallback` when the two points are one.
NqVECTOR direction(const NqVECTOR &from, const NqVECTOR &to, const NqVECTOR &fallback)
{
    NqVECTOR d = minus(to, from);
    if (PFMul(&d) < 1e-16) return fallback;
    VNorm(&d);
    return d;
}

// The corner's bisector b0 = unit(a - b), or n when a and b (almost) coincide.
NqVECTOR bisector(const NqVECTOR &a, const NqVECTOR &b, const NqVECTOR &n)
{
    NqVECTOR d = minus(a, b);
    if (VLen(&d) < 1e-10) return n;
    VNorm(&d);
    return d;
}

// The offset along the corner's bisector b that reaches half the thickness across the segment.
// Corners that almost reverse are capped at 1000 half thicknesses; an exact reversal has no
// bisector to follow and is butted square.
NqVECTOR mitre(NqVECTOR b, const NqVECTOR &n, const NqVECTOR &dir, NqFLOAT thickness)
{
    if (dot(b, n) < 0) b = times(b, -1);
    const NqFLOAT c = dot(b, dir);
    NqFLOAT sn = sqrt(std::max((NqFLOAT)0, 1 - c * c));
    if (sn < 0.001) {
        if (sn < 1e-8) {
            b = n;
            sn = 1;
        } else {
            sn = 0.001;
        }
    }
    return times(b, thickness / 2 / sn);
}

NqFLOAT uv_density(NqCLASS *cl)
{
    NqFLOAT density = 1.0;
    NqSendMsg((NqOBJ *)cl, NqRM_GETCLATTR, NqWALLCA_DefaultUVDensity, &density, NqTAG_END);
    return density;
}

// The outline's control points in absolute space.
std::vector<NqVECTOR> outline_points(NqOBJ *curve)
{
    NqINT count = 0;
    NqFLOAT *p = NULL;
    NqGetAttrs(curve, NqPRIMA_PointCount, &count, NqNUA_Points, &p, NqTAG_END);
    std::vector<NqVECTOR> points;
    if (!outline_usable(p, count)) return points; // no segment is built of it
    for (int i = 0; i < count; i++) {
        NqVECTOR v = {p[4 * i], p[4 * i + 1], p[4 * i + 2]};
        NqSendMsgA3(curve, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        points.push_back(v);
    }
    return points;
}

// Where one segment's body lies: its ends on the wall line, its corner offsets and the ends of
// its dimension lines.
struct SegmentPlace {
    NqVECTOR s, e;
    NqVECTOR dlt[4];
    NqVECTOR mp[4];
    bool skip = false;
};

struct Corner {
    bool square;
    bool outline_end; // the first (start) or last (end) segment of an open outline
    NqVECTOR bisector;
};

SegmentPlace place_segment(const NqWALLDATA *td, const WallData *d, const NqVECTOR &p0, const NqVECTOR &p1,
                           const NqVECTOR &dir, const NqVECTOR &n, NqFLOAT seglen, const Corner &start,
                           const Corner &end)
{
    SegmentPlace sp;
    const NqFLOAT T = td->Thickness;
    const int side = td->Side;
    const NqVECTOR zero = {0, 0, 0};
    sp.s = p0;
    sp.e = p1;
    std::fill(sp.dlt, sp.dlt + 4, zero);
    if (T >= 1e-8) {
        if (start.square && !start.outline_end && side == NqWALLSIDE_MIDDLE) sp.s = plus(p0, times(dir, T / 2));
        if (end.square && !end.outline_end) {
            const bool outward = dot(n, end.bisector) > 0;
            const NqFLOAT t = side == NqWALLSIDE_MIDDLE  ? T / 2
                              : side == NqWALLSIDE_RIGHT ? (outward ? T : -T)
                                                         : (outward ? -T : T);
            if (t == -T && seglen - T < 0) {
                sp.skip = true;
                return sp;
            }
            sp.e = plus(p1, times(dir, t));
        }
        if (start.square && end.square) {
            const NqVECTOR full = times(n, T), half = times(n, T / 2);
            if (side == NqWALLSIDE_RIGHT) {
                sp.dlt[2] = sp.dlt[3] = full;
            } else if (side == NqWALLSIDE_LEFT) {
                sp.dlt[0] = sp.dlt[1] = times(full, -1);
            } else {
                sp.dlt[0] = sp.dlt[1] = times(half, -1);
                sp.dlt[2] = sp.dlt[3] = half;
            }
        } else {
            const NqVECTOR m0 = start.square ? times(n, T / 2) : mitre(start.bisector, n, dir, T);
            const NqVECTOR m1 = end.square ? times(n, T / 2) : mitre(end.bisector, n, dir, T);
            if (side == NqWALLSIDE_RIGHT) {
                sp.dlt[3] = times(m0, 2);
                sp.dlt[2] = times(m1, 2);
            } else if (side == NqWALLSIDE_LEFT) {
                sp.dlt[0] = times(m0, -2);
                sp.dlt[1] = times(m1, -2);
            } else {
                sp.dlt[3] = m0;
                sp.dlt[2] = m1;
                sp.dlt[0] = times(m0, -1);
                sp.dlt[1] = times(m1, -1);
            }
        }
    }

    // Dimension lines: at a butted corner they end where the neighbouring wall's face runs.
    const NqVECTOR moff = times(n, d->MeasureOffset), back = times(dir, -T), fore = times(dir, T);
    const bool butt_start = start.square && !start.outline_end, butt_end = end.square && !end.outline_end;
    const NqFLOAT b0n = dot(start.bisector, n), b1n = dot(end.bisector, n);
    for (NqVECTOR &m : sp.mp) m = zero;
    if (d->Measures == NqMEASURESIDE_RIGHT || d->Measures == NqMEASURESIDE_BOTH) {
        NqVECTOR m0 = plus(sp.s, sp.dlt[3]), m1 = plus(sp.e, sp.dlt[2]);
        if (butt_start && side == NqWALLSIDE_RIGHT) m0 = plus(m0, b0n > 0 ? back : fore);
        if (butt_start && side == NqWALLSIDE_MIDDLE && b0n > 0) m0 = plus(m0, back);
        if (butt_end && side == NqWALLSIDE_LEFT) m1 = plus(m1, b1n < 0 ? back : fore);
        if (butt_end && side == NqWALLSIDE_MIDDLE && b1n < 0) m1 = plus(m1, back);
        sp.mp[0] = plus(m0, moff);
        sp.mp[1] = plus(m1, moff);
    }
    if (d->Measures == NqMEASURESIDE_LEFT || d->Measures == NqMEASURESIDE_BOTH) {
        NqVECTOR m2 = plus(sp.s, sp.dlt[0]), m3 = plus(sp.e, sp.dlt[1]);
        if (butt_start && side == NqWALLSIDE_LEFT) m2 = plus(m2, b0n < 0 ? back : fore);
        if (butt_start && side == NqWALLSIDE_MIDDLE && b0n < 0) m2 = plus(m2, back);
        if (butt_end && side == NqWALLSIDE_RIGHT) m3 = plus(m3, b1n < 0 ? fore : back);
        if (butt_end && side == NqWALLSIDE_MIDDLE && b1n > 0) m3 = plus(m3, back);
        sp.mp[2] = minus(m2, moff);
        sp.mp[3] = minus(m3, moff);
    }
    return sp;
}

// Division arrays of one segment: the rebuild's, or larger ones of its own when the segment
// needs more entries than the rebuild provided.
struct DivisionArrays {
    NqFLOAT *xdiv, *ydiv, *h;
    NqFLOAT *own = NULL;
    size_t own_size = 0;

    DivisionArrays(NqFLOAT *x, NqFLOAT *y, NqFLOAT *hh) : xdiv(x), ydiv(y), h(hh) {}
    DivisionArrays(const DivisionArrays &) = delete;
    DivisionArrays &operator=(const DivisionArrays &) = delete;
    ~DivisionArrays()
    {
        if (own) NqFreeMem(own, own_size);
    }

    bool grow(int entries)
    {
        own_size = 3 * sizeof(NqFLOAT) * entries;
        own = (NqFLOAT *)NqAllocMem(own_size, 0);
        if (!own) return false;
        xdiv = own;
        ydiv = own + entries;
        h = own + 2 * entries;
        return true;
    }
};

} // namespace

int NqAddHoleWire(WallData *self, NqWALLDATA *td, int xdivcnt, const NqFLOAT *xdiv, const NqFLOAT *h,
                  const NqHOLE *hole, const NqVECTOR *pp0, const NqVECTOR *dir, const NqVECTOR *n1, const NqVECTOR *n2,
                  NqFLOAT s1, NqFLOAT e1, NqFLOAT s2, NqFLOAT e2)
{
    (void)self;
    if (xdivcnt < 2) return 1;
    const NqFLOAT xa = std::max(s1, hole->x0), xb = std::min(e1, hole->x1);
    // The wall's height over the opening: the lower end of the columns its two sides stand in.
    // The search stays on the last column when an opening reaches past the last division.
    int k = 1;
    while (k < xdivcnt - 1 && xdiv[k] <= xa - 0.001) k++;
    const NqFLOAT ha = std::min(h[k], h[k - 1]);
    while (k < xdivcnt - 1 && xdiv[k] <= xb - 0.001) k++;
    const NqFLOAT hb = std::min(h[k], h[k - 1]);
    NqFLOAT htop = std::min(ha, hb);
    if (hole->y0 > htop - 0.001) return 1; // above the wall
    htop = std::min(htop, hole->y1);

    const NqVECTOR b = plus(*pp0, times(td->upunit, hole->y0));
    const NqVECTOR a1 = plus(b, *n1), a2 = plus(b, *n2);
    NqVECTOR k0 = plus(a1, times(*dir, xa)), k1 = plus(a1, times(*dir, xb));
    NqVECTOR top = plus(k0, times(td->upunit, htop - hole->y0));
    NqOBJ *wire;
    if (td->Thickness >= 1e-8) {
        const NqFLOAT xa2 = std::max(s2, hole->x0), xb2 = std::min(e2, hole->x1);
        NqVECTOR ring[4] = {k0, k1, plus(a2, times(*dir, xb2)), plus(a2, times(*dir, xa2))};
        wire = (NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqPOLYGONA_Points, ring, NqPOLYGONA_Count, NqIntToWord(4),
                                       NqPOLYHEDRONA_Extrusion, &top, NqTAG_END);
    } else {
        wire = (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqRECTA_P0, &k0, NqRECTA_P1, &k1, NqRECTA_P2, &top, NqTAG_END);
    }
    if (!wire) return 0;
    NqAddWallWire(td, wire);
    return 1;
}

int NqExtrudeWall(NqCLASS *cl, NqOBJ *obj, NqWALLDATA *td, NqOBJ *o, NqLIST *holes, NqHOLE **holearray, NqFLOAT *xdiv,
                  NqFLOAT *ydiv, NqFLOAT *h)
{
    WallData *d = (WallData *)NqCL_IADDR(cl, obj);
    NqINT closed = 0;
    NqGetAttrs(o, NqPRIMA_ClosedU, &closed, NqTAG_END);
    const std::vector<NqVECTOR> points = outline_points(o);
    const int count = (int)points.size();
    // An outline of fewer than two points has no segment to build.
    if (count < 2) return 1;
    const int segments = closed ? count : count - 1;
    const int room = NqWallDivisionRoom(NqNodeCount(holes));
    const NqFLOAT density = uv_density(cl);
    const bool sds = d->GeomType != NqWG_ANALYTIC;
    const NqVECTOR &up = td->upunit;

    NqVECTOR uvbase = {0, 0, 0};
    NqVECTOR P0 = points[0], P1 = points[1];
    const NqVECTOR x_axis = {1, 0, 0};
    NqVECTOR dir = direction(P0, P1, x_axis);
    NqVECTOR prevdir = closed ? direction(points[count - 1], P0, dir) : dir;

    for (int i = 0; i < segments; i++) {
        const NqVECTOR Pn = points[(i + 2) % count];
        const NqVECTOR nextdir = direction(P1, Pn, dir);
        const NqVECTOR span = minus(P1, P0);
        const NqFLOAT seglen = VLen(&span);
        if (seglen > 1e-8 && fabs(dot(dir, up)) < 0.99999999) {
            NqVECTOR n;
            NormCross(&n, &dir, &up);
            const bool first_open = !closed && i == 0, last_open = !closed && i == segments - 1;
            const Corner start = {first_open || (!sds && fabs(dot(prevdir, dir)) < 1e-8), first_open,
                                  bisector(prevdir, dir, n)};
            const Corner end = {last_open || (!sds && fabs(dot(nextdir, dir)) < 1e-8), last_open,
                                bisector(dir, nextdir, n)};
            SegmentPlace sp = place_segment(td, d, P0, P1, dir, n, seglen, start, end);
            if (!sp.skip) {
                const NqVECTOR body = minus(sp.e, sp.s);
                const NqFLOAT wlen = VLen(&body);
                const NqFLOAT minx = std::max(dot(sp.dlt[0], dir), dot(sp.dlt[3], dir));
                const NqFLOAT maxx = std::min(dot(sp.dlt[1], dir), dot(sp.dlt[2], dir)) + wlen;
                const int active = NqFindActiveHoles(d, td, &sp.s, &n, &dir, &up, holes, holearray, minx, maxx);
                DivisionArrays div(xdiv, ydiv, h);
                const int needed = NqWallDivisionsNeeded(td, active, wlen);
                if (needed > room && !div.grow(needed)) return 0;
                int xdivcnt = 0, ydivcnt = 0;
                NqInitWallDivisions(d, td, wlen, holearray, active, &xdivcnt, &ydivcnt, div.xdiv, div.ydiv, div.h,
                                    &sp.s, &sp.e, &dir, minx, maxx);
                NqVECTOR upv = up;
                if (!NqAddWall(cl, obj, td, &sp.s, &sp.e, &dir, &upv, sp.dlt, start.square, end.square, holearray,
                               active, xdivcnt, ydivcnt, div.xdiv, div.ydiv, div.h, &sp.mp[0], &sp.mp[1], &sp.mp[2],
                               &sp.mp[3], &uvbase, first_open, last_open))
                    return 0;
            }
        }
        uvbase.r += density * seglen;
        P0 = P1;
        P1 = Pn;
        prevdir = dir;
        dir = nextdir;
    }
    return 1;
}

} // namespace nqwall
