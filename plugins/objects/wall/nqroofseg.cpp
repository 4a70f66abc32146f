// The roof's outline curves and ridge segments: ridge points, ridge lines split at crossings,
// the automatic ridge, neighbours and concave corners, extents from the outline and the count
// of segments per ridge point.
#include "nqroofseg.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqnurbs.h"
#include "nqspatial.h"
#include "oops/nqmem.h"

namespace nqwall {

using namespace rv;

namespace {

const NqFLOAT TWO_PI = 2 * M_PI;
const int SPLIT_PASSES = 100;
const int FIXED_POINTS = 200; // outline curves up to this size need no work allocation

NqROOFSEG *first_seg(NqLIST *segs) { return segs->head->next ? (NqROOFSEG *)segs->head : NULL; }
NqROOFSEG *next_seg(NqROOFSEG *s) { return s->n.next->next ? (NqROOFSEG *)s->n.next : NULL; }

NqFLOAT dist2(const NqVECTOR &a, const NqVECTOR &b) { return dot(sub(a, b), sub(a, b)); }

// The child of `parent` whose target id is tid, or NULL.
NqOBJ *level_with_target(NqOBJ *parent, NqINT tid)
{
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(parent, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
         i++) {
        NqINT id = 0;
        NqGetAttrs(child, NqBBASA_TargetID, &id, NqTAG_END);
        if (id == tid) return child;
    }
    return NULL;
}

// Prepares one outline curve from its kept points; 0 when memory runs out.
int add_outline(NqROOFCREATOR *rc, const NqVECTOR *points, int k, int closed, NqFLOAT offset)
{
    NqBOUNDARYCURVE *node = (NqBOUNDARYCURVE *)NqAllocMem(sizeof(NqBOUNDARYCURVE), NqMEMF_CLEAR);
    if (!node) return 0;
    node->p = (NqVECTOR *)NqAllocMem((k + closed) * sizeof(NqVECTOR), 0);
    if (!node->p) {
        NqFreeMem(node, sizeof *node);
        return 0;
    }
    const NqVECTOR &n_up = rc->upunit;
    NqVECTOR c;
    VAverage(&c, k, points);
    const int f = NqFurthestPoint(points, &c, k);
    const NqFLOAT dist = length(sub(points[f], c));
    rc->furthest = points[f];

    // Which side of the curve d x up points to: outward when a small step that way from the
    // furthest point leaves the circle through it round the centroid.
    NqVECTOR d;
    DirToNext(&d, points, k, f, closed, 0);
    const NqVECTOR step = mul(unit(cross(d, n_up)), 0.1 * dist);
    const NqFLOAT off = length(sub(add(points[f], step), c)) > dist ? offset : -offset;

    DirToNext(&d, points, k, 0, closed, 0);
    const NqVECTOR by = mul(unit(cross(d, n_up)), off);
    NqCreateOffsetCurve(node->p, points, k, closed, &by, &n_up);
    if (closed) node->p[k] = node->p[0];
    node->cnt = k + closed;
    NqAddTail(&rc->curves, &node->n);
    rc->curvecnt++;
    return 1;
}

// Whether x lies on the segment from p along unit d of length l, and whether it lies inside.
void place_on(const NqVECTOR &x, const NqVECTOR &p, const NqVECTOR &d, NqFLOAT l, bool *on, bool *inside)
{
    const NqFLOAT t = dot(sub(x, p), d);
    *on = t >= -1e-8 && t <= l + 1e-8 && dist2(x, p) - t * t <= 1e-8;
    *inside = t > 1e-8 && t < l - 1e-8;
}

NqROOFSEG *new_segment(NqLIST *segs, int a, int b)
{
    NqROOFSEG *s = (NqROOFSEG *)NqAllocMem(sizeof(NqROOFSEG), NqMEMF_CLEAR);
    if (!s) return NULL;
    s->ind[0] = a;
    s->ind[1] = b;
    NqAddTail(segs, &s->n);
    return s;
}

// The index of point among the ridge points, as addsegpoint, looked up in index (which learns
// an appended point).
int addsegpoint(NqROOFCREATOR *rc, NqPointGrid *index, const NqVECTOR *point)
{
    const int found = index->first(*point, [&](int i) { return dist2(rc->segpoints[i], *point) < 1e-8; });
    if (found >= 0) return found;
    if (rc->scnt == rc->salloccnt && !moresegpoints(rc)) return -1;
    rc->segpoints[rc->scnt] = *point;
    index->add(rc->scnt, *point);
    return rc->scnt++;
}

// The segments in list order.
std::vector<NqROOFSEG *> segments(NqLIST *segs)
{
    std::vector<NqROOFSEG *> all;
    for (NqROOFSEG *s = first_seg(segs); s; s = next_seg(s)) all.push_back(s);
    return all;
}

// The largest coordinate sum of the ridge points, at least 1.
NqFLOAT extent_of(const NqVECTOR *points, int count)
{
    NqFLOAT size = 1;
    for (int i = 0; i < count; i++) size = fmax(size, fabs(points[i].r) + fabs(points[i].s) + fabs(points[i].t));
    return size;
}

// One pass of splitting: the first crossing found splits the segments it lies inside. 1 when
// it split, 0 when nothing crossed, -1 when memory ran out. A crossing lies on both segments,
// so each is paired only with those whose boxes its box may meet, in list order.
int split_once(NqLIST *segs, NqROOFCREATOR *rc, NqPointGrid *index)
{
    const std::vector<NqROOFSEG *> all = segments(segs);
    const NqFLOAT slack = 1e-4 + 1e-6 * extent_of(rc->segpoints, rc->scnt);
    NqScratch<NqBOX> box_store;
    std::vector<NqBOX> &boxes = box_store.v;
    boxes.resize(all.size());
    for (size_t i = 0; i < all.size(); i++) {
        const NqVECTOR pa = rc->segpoints[all[i]->ind[0]];
        NqFLOAT la;
        const NqVECTOR da = unit(sub(rc->segpoints[all[i]->ind[1]], pa), &la);
        if (!(la >= 1e-8) || !NqBoxOfRun(&boxes[i], pa, da, 0, la, slack)) boxes[i].used = false;
    }
    const NqBoxGrid grid(boxes);
    std::vector<int> near;
    for (size_t i = 0; i < all.size(); i++) {
        NqROOFSEG *A = all[i];
        const NqVECTOR pa = rc->segpoints[A->ind[0]];
        NqFLOAT la;
        const NqVECTOR da = unit(sub(rc->segpoints[A->ind[1]], pa), &la);
        if (la < 1e-8) continue;
        grid.query(boxes[i], &near);
        for (int id : near) {
            NqROOFSEG *B = all[id];
            if (B == A) continue;
            const NqVECTOR pb = rc->segpoints[B->ind[0]];
            NqFLOAT lb;
            const NqVECTOR db = unit(sub(rc->segpoints[B->ind[1]], pb), &lb);
            if (lb < 1e-8 || fabs(dot(da, db)) >= 0.99999999) continue;
            NqVECTOR x;
            if (!NqInfiniteLineCross(&x, &pa, &da, &pb, &db)) continue;
            bool on_a, in_a, on_b, in_b;
            place_on(x, pa, da, la, &on_a, &in_a);
            place_on(x, pb, db, lb, &on_b, &in_b);
            if (!on_a || !on_b || (!in_a && !in_b)) continue;
            const int k = addsegpoint(rc, index, &x);
            if (k < 0) return -1;
            if (in_a) {
                if (!new_segment(segs, k, A->ind[1])) return -1;
                A->ind[1] = k;
            }
            if (in_b) {
                if (!new_segment(segs, k, B->ind[1])) return -1;
                B->ind[1] = k;
            }
            return 1;
        }
    }
    return 0;
}

// The direction of s pointing away from its point e.
NqVECTOR away_from(const NqROOFSEG *s, int e) { return s->ind[0] == e ? s->dir : mul(s->dir, -1); }

// Widens the across extent of neighbour n by c, or starts it at ridge point e.
void widen_neighbour(NqROOFSEG *n, int e, NqFLOAT c)
{
    if (!n->used) {
        n->y[0] = n->y[1] = c;
        n->x[0] = n->x[1] = n->ind[0] == e ? 0 : n->len;
        n->used = 1;
    } else if (c < 0) {
        n->y[0] = fmin(n->y[0], c);
    } else {
        n->y[1] = fmax(n->y[1], c);
    }
}

} // namespace

CurvePoints::CurvePoints(NqOBJ *curve)
{
    NqINT c = 0, n = 0;
    NqGetAttrs(curve, NqPRIMA_ClosedU, &c, NqPRIMA_PointCount, &n, NqNUA_Points, &xyzw, NqTAG_END);
    closed = c ? 1 : 0;
    count = outline_usable(xyzw, n) ? n : 0;
    NqMxIdentity(to_abs);
    NqSendMsgA3(curve, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, to_abs);
}

NqVECTOR CurvePoints::absolute(NqOBJ *, int i) const
{
    NqVECTOR p = {xyzw[4 * i], xyzw[4 * i + 1], xyzw[4 * i + 2]};
    NqMxFTransform(&p, to_abs);
    return p;
}

std::vector<NqOBJ *> curves_of(NqOBJ *level)
{
    std::vector<NqOBJ *> curves;
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (NqObjectIsOfKind(child, NqCLID_NURBS)) curves.push_back(child);
    return curves;
}

int moresegpoints(NqROOFCREATOR *rc)
{
    const int grown = NqGrownCount(rc->salloccnt);
    NqVECTOR *block = (NqVECTOR *)NqAllocMem((size_t)grown * sizeof(NqVECTOR), 0);
    if (!block) return 0;
    if (rc->segpoints) {
        memcpy(block, rc->segpoints, rc->salloccnt * sizeof(NqVECTOR));
        NqFreeMem(rc->segpoints, rc->salloccnt * sizeof(NqVECTOR));
    }
    rc->segpoints = block;
    rc->salloccnt = grown;
    return 1;
}

int addsegpoint(NqROOFCREATOR *rc, const NqVECTOR *point)
{
    for (int i = 0; i < rc->scnt; i++)
        if (dist2(rc->segpoints[i], *point) < 1e-8) return i;
    if (rc->scnt == rc->salloccnt && !moresegpoints(rc)) return -1;
    rc->segpoints[rc->scnt] = *point;
    return rc->scnt++;
}

int PrepareOutlineCurves(NqOBJ *level, NqROOFCREATOR *rc, NqFLOAT offset)
{
    for (NqOBJ *curve : curves_of(level)) {
        const CurvePoints cp(curve);
        const int n = cp.count;
        NqVECTOR fixed[FIXED_POINTS];
        NqVECTOR *work = n <= FIXED_POINTS ? fixed : (NqVECTOR *)NqAllocMem(n * sizeof(NqVECTOR), 0);
        if (!work) return 0;
        // Of two coinciding neighbours the first is dropped; so is the repeated last point of a
        // closed curve.
        int k = 0;
        for (int i = 0; i < n; i++) {
            const NqFLOAT *a = cp.xyzw + 4 * i, *b = cp.xyzw + 4 * ((i + 1) % n);
            const NqFLOAT dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
            if ((i == n - 1 && !cp.closed) || dx * dx + dy * dy + dz * dz >= 1e-8) work[k++] = cp.absolute(curve, i);
        }
        const int ok = k < 2 || add_outline(rc, work, k, cp.closed, offset);
        if (work != fixed) NqFreeMem(work, n * sizeof(NqVECTOR));
        if (!ok) return 0;
    }
    return 1;
}

int PrepareBoundaryCurves(NqCLASS *cl, NqOBJ *obj, NqROOFCREATOR *rc)
{
    (void)cl;
    NqOBJ *level = level_with_target(obj, NqRTC_BOUNDARY);
    if (!level) return 1;
    NqFLOAT offset = 0;
    NqGetAttrs(obj, NqROOFA_Offset, &offset, NqTAG_END);
    return PrepareOutlineCurves(level, rc, offset);
}

int CollectRoofSegments(NqOBJ *level, NqLIST *segs, NqROOFCREATOR *rc)
{
    NqPointGrid index(1e-4);
    for (int i = 0; i < rc->scnt; i++) index.add(i, rc->segpoints[i]);
    for (NqOBJ *curve : curves_of(level)) {
        const CurvePoints cp(curve);
        if (cp.count < 1) continue;
        const int m = cp.closed ? cp.count : cp.count - 1;
        NqVECTOR p = cp.absolute(curve, 0);
        int a = addsegpoint(rc, &index, &p);
        if (a < 0) return 0;
        for (int i = 0; i < m; i++) {
            p = cp.absolute(curve, (i + 1) % cp.count);
            const int b = addsegpoint(rc, &index, &p);
            if (b < 0 || !new_segment(segs, a, b)) return 0;
            a = b;
        }
    }
    // Crossings and T-junctions become shared ridge points; every pass splits at one crossing.
    for (int pass = 0; pass < SPLIT_PASSES; pass++) {
        const int split = split_once(segs, rc, &index);
        if (split < 0) return 0;
        if (!split) break;
    }
    return 1;
}

int InitAutoSegment(NqROOFCREATOR *rc, NqROOFSEG *seg)
{
    NqFLOAT umin = 1e30, umax = -1e30, vmin = 1e30, vmax = -1e30;
    for (NqNODE *n = rc->curves.head; n->next; n = n->next) {
        const NqBOUNDARYCURVE *c = (const NqBOUNDARYCURVE *)n;
        for (int i = 0; i < c->cnt; i++) {
            const NqVECTOR d = sub(c->p[i], rc->orig);
            const NqFLOAT u = dot(d, rc->hor), v = dot(d, rc->vert);
            umin = fmin(umin, u);
            umax = fmax(umax, u);
            vmin = fmin(vmin, v);
            vmax = fmax(vmax, v);
        }
    }
    // The centre of the outline's bounding rectangle, at the top point's height.
    const NqVECTOR centre =
        add(add(add(rc->orig, mul(rc->hor, (umin + umax) / 2)), rc->up), mul(rc->vert, (vmin + vmax) / 2));
    const bool along_vert = vmax - vmin > umax - umin;
    const NqVECTOR half = along_vert ? mul(rc->vert, (vmax - vmin) / 2) : mul(rc->hor, (umax - umin) / 2);
    const NqVECTOR from = sub(centre, half), to = add(centre, half);
    seg->ind[0] = addsegpoint(rc, &from);
    if (seg->ind[0] < 0) return 0;
    seg->ind[1] = addsegpoint(rc, &to);
    return seg->ind[1] >= 0;
}

NqVECTOR *RoofPointsToBasePlane(NqROOFCREATOR *rc)
{
    NqVECTOR *projected = (NqVECTOR *)NqAllocMem(rc->scnt * sizeof(NqVECTOR), 0);
    if (!projected) return NULL;
    for (int i = 0; i < rc->scnt; i++) VPtoPlane(&projected[i], &rc->segpoints[i], &rc->orig, &rc->upunit);
    rc->projected = projected;
    return projected;
}

void InitRoofSegments(NqLIST *segs, NqROOFCREATOR *rc)
{
    for (NqROOFSEG *s = first_seg(segs); s; s = next_seg(s)) {
        s->dir = sub(rc->projected[s->ind[1]], rc->projected[s->ind[0]]);
        s->len = VNorm(&s->dir);
        NormCross(&s->norm, &s->dir, &rc->upunit);
    }
}

namespace {

// The neighbour of seg at point on side among the segments meeting there (in list order).
NqROOFSEG *neighbour_among(const std::vector<NqROOFSEG *> &meeting, NqROOFSEG *seg, int point, int side)
{
    // r points from the ridge point into seg; w is the side turned towards.
    const NqVECTOR r = seg->ind[0] == point ? seg->dir : mul(seg->dir, -1);
    const NqVECTOR w = side < 0 ? mul(seg->norm, -1) : seg->norm;
    NqROOFSEG *best = NULL;
    NqFLOAT best_angle = TWO_PI;
    for (NqROOFSEG *s : meeting) {
        if (s == seg) continue;
        const NqVECTOR d = away_from(s, point);
        const NqFLOAT a = FindAngle(&d, &r, &w);
        if (a < best_angle) {
            best_angle = a;
            best = s;
        }
    }
    return best;
}

} // namespace

NqROOFSEG *SegmentNeighgbor(NqLIST *segs, NqROOFSEG *seg, int point, int side)
{
    std::vector<NqROOFSEG *> meeting;
    for (NqROOFSEG *s = first_seg(segs); s; s = next_seg(s))
        if (s->ind[0] == point || s->ind[1] == point) meeting.push_back(s);
    return neighbour_among(meeting, seg, point, side);
}

void SetSegmentNeighgbors(NqLIST *segs)
{
    // The segments meeting at each ridge point, in list order.
    int points = 0;
    for (NqROOFSEG *s = first_seg(segs); s; s = next_seg(s)) points = std::max({points, s->ind[0] + 1, s->ind[1] + 1});
    std::vector<std::vector<NqROOFSEG *>> meeting((size_t)points);
    for (NqROOFSEG *s = first_seg(segs); s; s = next_seg(s)) {
        meeting[(size_t)s->ind[0]].push_back(s);
        if (s->ind[1] != s->ind[0]) meeting[(size_t)s->ind[1]].push_back(s);
    }
    for (NqROOFSEG *s = first_seg(segs); s; s = next_seg(s))
        for (int k = 0; k < 4; k++) {
            const int side = k < 2 ? -1 : 1, e = s->ind[k % 2];
            NqROOFSEG *n = neighbour_among(meeting[(size_t)e], s, e, side);
            s->neighbor[k] = n;
            s->concave[k] = n && side * dot(s->norm, away_from(n, e)) > 1e-8;
        }
}

NqFLOAT pointdistancefromsegment(NqROOFCREATOR *rc, NqROOFSEG *seg, const NqVECTOR *p)
{
    return NqDistanceToLineSimple(p, &rc->projected[seg->ind[0]], &rc->projected[seg->ind[1]]);
}

NqFLOAT linedistancefromsegment(NqROOFCREATOR *rc, NqROOFSEG *seg, const NqVECTOR *p1, const NqVECTOR *p2)
{
    const NqFLOAT d1 = pointdistancefromsegment(rc, seg, p1), d2 = pointdistancefromsegment(rc, seg, p2);
    return d1 * d1 + d2 * d2;
}

void expandsegmentboundary(NqROOFCREATOR *rc, NqROOFSEG *seg, const NqVECTOR *p)
{
    const NqVECTOR rel = sub(*p, rc->projected[seg->ind[0]]);
    const NqFLOAT a = dot(rel, seg->dir), b = dot(rel, seg->norm);
    if (!seg->used) {
        seg->x[0] = seg->x[1] = a;
        seg->y[0] = seg->y[1] = b;
        seg->used = 1;
    } else {
        seg->x[0] = fmin(seg->x[0], a);
        seg->x[1] = fmax(seg->x[1], a);
        seg->y[0] = fmin(seg->y[0], b);
        seg->y[1] = fmax(seg->y[1], b);
    }
    // The point also reaches the neighbours at both corners of its side.
    const int k0 = b >= 0 ? 2 : 0;
    for (int k = k0; k < k0 + 2; k++) {
        NqROOFSEG *n = seg->neighbor[k];
        if (!n) continue;
        const bool reversed = n->ind[0] == seg->ind[0] || n->ind[1] == seg->ind[1];
        const NqFLOAT bb = reversed ? -b : b;
        const int e = seg->ind[k % 2];
        const NqFLOAT c = dot(sub(*p, rc->projected[e]), n->norm);
        if (!seg->concave[k]) {
            if ((bb <= 0 && c < 0) || (bb > 0 && c > 0)) widen_neighbour(n, e, c);
        } else if (bb >= 0 && c > 0) {
            // A valley: the neighbour's eave distance found at the corner, the nearest one.
            if (!seg->concset[k] || c < seg->concexp[k]) seg->concexp[k] = c;
            seg->concset[k] = 1;
        } else if (bb < 0 && c < 0) {
            if (!seg->concset[k] || c > seg->concexp[k]) seg->concexp[k] = c;
            seg->concset[k] = 1;
        }
    }
}

namespace {

// The lines through the projected segments, looked up by their distance from a point. The lines
// are kept in runs of close directions, each sorted by its offset from a common origin along
// the run's middle normal: the lines within a distance of a point are then found by two binary
// searches per run. A segment too short to have a direction is always a candidate.
class SegmentLines {
  public:
    SegmentLines(NqROOFCREATOR *rc, const std::vector<NqROOFSEG *> &segs)
    {
        // A frame of the base plane: e1, e2 across the up direction, from the projected centre.
        const NqVECTOR &up = rc->upunit;
        const NqVECTOR axis = fabs(up.r) <= fabs(up.s) && fabs(up.r) <= fabs(up.t) ? NqVECTOR{1, 0, 0}
                              : fabs(up.s) <= fabs(up.t)                           ? NqVECTOR{0, 1, 0}
                                                                                   : NqVECTOR{0, 0, 1};
        e1_ = unit(cross(up, axis));
        e2_ = cross(up, e1_);
        origin_ = {0, 0, 0};
        for (int i = 0; i < rc->scnt; i++) origin_ = add(origin_, rc->projected[i]);
        if (rc->scnt) origin_ = mul(origin_, 1.0 / rc->scnt);
        size_ = 1;
        for (int i = 0; i < rc->scnt; i++) size_ = fmax(size_, length(sub(rc->projected[i], origin_)));
        std::vector<Line> lines;
        for (size_t id = 0; id < segs.size(); id++) {
            const NqROOFSEG *s = segs[id];
            NqFLOAT ax, ay, bx, by;
            plane(rc->projected[s->ind[0]], &ax, &ay);
            plane(rc->projected[s->ind[1]], &bx, &by);
            const NqFLOAT len = hypot(bx - ax, by - ay);
            if (!(len > 1e-6 * size_) || !std::isfinite(len)) {
                aside_.push_back((int)id);
                continue;
            }
            NqFLOAT angle = atan2(by - ay, bx - ax);
            if (angle < 0) angle += M_PI;
            if (angle >= M_PI) angle -= M_PI;
            lines.push_back({angle, 0, (int)id, (ax + bx) / 2, (ay + by) / 2});
        }
        std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.angle < b.angle; });
        // Runs of lines whose directions lie within a small angle of the run's first.
        for (size_t i = 0; i < lines.size();) {
            size_t j = i;
            while (j < lines.size() && lines[j].angle - lines[i].angle <= RUN_ANGLE) j++;
            Run run;
            const NqFLOAT mid = (lines[i].angle + lines[j - 1].angle) / 2;
            run.nx = -sin(mid);
            run.ny = cos(mid);
            run.spread = 0;
            for (size_t k = i; k < j; k++) {
                Line l = lines[k];
                l.offset = run.nx * l.mx + run.ny * l.my;
                // Another direction tilts the line against the run's normal, by at most the
                // chord between the directions per unit of distance from its middle point.
                run.spread = fmax(run.spread, 2 * sin(fabs(l.angle - mid) / 2) + 1e-12);
                run.lines.push_back(l);
            }
            std::sort(run.lines.begin(), run.lines.end(),
                      [](const Line &a, const Line &b) { return a.offset < b.offset; });
            runs_.push_back(run);
            i = j;
        }
    }

    // The ids of the segments whose lines may pass within r of p (and those always looked at),
    // in increasing order; false when r is not a usable bound.
    bool near(const NqVECTOR &p, NqFLOAT r, std::vector<int> *ids) const
    {
        ids->assign(aside_.begin(), aside_.end());
        if (!std::isfinite(r) || r < 0) return false;
        NqFLOAT px, py;
        plane(p, &px, &py);
        if (!std::isfinite(px) || !std::isfinite(py)) return false;
        for (const Run &run : runs_) {
            // Line l passes p at |n_l . (p - m_l)|; n_run . (p - m_l) differs from it by at most
            // spread times the distance of p from m_l, which is at most that of p from the origin
            // plus the extent of the lines.
            const NqFLOAT tilt = run.spread * (hypot(px, py) + 2 * size_);
            const NqFLOAT at = run.nx * px + run.ny * py, reach = r + tilt + 1e-7 * (size_ + r);
            auto lo = std::lower_bound(run.lines.begin(), run.lines.end(), at - reach,
                                       [](const Line &l, NqFLOAT v) { return l.offset < v; });
            for (auto it = lo; it != run.lines.end() && it->offset <= at + reach; ++it) ids->push_back(it->id);
        }
        std::sort(ids->begin(), ids->end());
        return true;
    }

  private:
    static constexpr NqFLOAT RUN_ANGLE = 1e-3;
    struct Line {
        NqFLOAT angle, offset;
        int id;
        NqFLOAT mx, my; // the middle of the segment in the plane frame
    };
    struct Run {
        NqFLOAT nx, ny, spread;
        std::vector<Line> lines;
    };
    NqVECTOR e1_, e2_, origin_;
    NqFLOAT size_;
    std::vector<Run> runs_;
    std::vector<int> aside_;

    void plane(const NqVECTOR &p, NqFLOAT *x, NqFLOAT *y) const
    {
        const NqVECTOR d = sub(p, origin_);
        *x = dot(d, e1_);
        *y = dot(d, e2_);
    }
};

// The first segment (in list order) of the least distance below 1e20, or NULL; distance(s) is
// the distance measure, whose square root is at least the distance of p's projection from the
// segment's line (plus that of q's, when given). guess is tried first to bound the search.
template <class Distance>
NqROOFSEG *nearest(const SegmentLines &lines, const std::vector<NqROOFSEG *> &all, const NqVECTOR &p, NqROOFSEG *guess,
                   Distance distance, bool squared, std::vector<int> *ids)
{
    NqROOFSEG *best = NULL;
    NqFLOAT best_d = 1e20;
    const NqFLOAT bound = guess ? distance(guess) : NAN;
    if (lines.near(p, squared ? sqrt(bound) : bound, ids)) {
        for (int id : *ids) {
            const NqFLOAT d = distance(all[id]);
            if (d < best_d) {
                best_d = d;
                best = all[id];
            }
        }
        return best;
    }
    for (NqROOFSEG *s : all) {
        const NqFLOAT d = distance(s);
        if (d < best_d) {
            best_d = d;
            best = s;
        }
    }
    return best;
}

} // namespace

void SegBoundaries(NqROOFCREATOR *rc, NqLIST *segs)
{
    const std::vector<NqROOFSEG *> all = segments(segs);
    const SegmentLines lines(rc, all);
    std::vector<int> ids;
    NqROOFSEG *guess = all.empty() ? NULL : all[0];
    for (NqNODE *n = rc->curves.head; n->next; n = n->next) {
        const NqBOUNDARYCURVE *c = (const NqBOUNDARYCURVE *)n;
        // Every outline edge belongs to the nearest segment (the first on a tie).
        for (int i = 0; i + 1 < c->cnt; i++) {
            NqROOFSEG *best = nearest(
                lines, all, c->p[i], guess,
                [&](NqROOFSEG *s) { return linedistancefromsegment(rc, s, &c->p[i], &c->p[i + 1]); }, true, &ids);
            if (best) {
                guess = best;
                expandsegmentboundary(rc, best, &c->p[i]);
                expandsegmentboundary(rc, best, &c->p[i + 1]);
            }
        }
        for (int i = 0; i < c->cnt; i++) {
            NqROOFSEG *best = nearest(
                lines, all, c->p[i], guess, [&](NqROOFSEG *s) { return pointdistancefromsegment(rc, s, &c->p[i]); },
                false, &ids);
            if (best) {
                guess = best;
                expandsegmentboundary(rc, best, &c->p[i]);
            }
        }
    }
    // A concave corner gives a neighbour without an eave of its own on that side the eave
    // distance found at the corner.
    for (NqROOFSEG *s = first_seg(segs); s; s = next_seg(s))
        for (int k = 0; k < 4; k++) {
            NqROOFSEG *n = s->neighbor[k];
            if (!s->concset[k] || !n) continue;
            const NqFLOAT v = s->concexp[k];
            if (!n->used) {
                n->y[0] = n->y[1] = v;
                n->used = 1;
            } else if (v >= 0 && n->y[1] < 0) {
                n->y[1] = v;
            } else if (v < 0 && n->y[0] > 0) {
                n->y[0] = v;
            }
        }
}

int *CountSegmentsPerPoint(NqROOFCREATOR *rc, NqLIST *segs)
{
    int *counts = (int *)NqAllocMem(rc->scnt * sizeof(int), NqMEMF_CLEAR);
    if (!counts) return NULL;
    // No neighbour may keep pointing at a segment that goes.
    for (NqROOFSEG *o = first_seg(segs); o; o = next_seg(o))
        for (int k = 0; k < 4; k++)
            if (o->neighbor[k] && !o->neighbor[k]->used) {
                o->neighbor[k] = NULL;
                o->concave[k] = 0;
                o->concset[k] = 0;
            }
    for (NqROOFSEG *s = first_seg(segs); s;) {
        NqROOFSEG *next = next_seg(s);
        if (!s->used) {
            NqRemove(&s->n);
            NqFreeMem(s, sizeof *s);
        }
        s = next;
    }
    for (NqROOFSEG *s = first_seg(segs); s; s = next_seg(s)) {
        counts[s->ind[0]]++;
        counts[s->ind[1]]++;
    }
    return counts;
}

} // namespace nqwall
