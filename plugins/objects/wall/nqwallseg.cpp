// The segment graph of a wall's rebuild and the room outlines traced along it. The graph holds
// the centre lines of all sub-walls projected onto the base plane (through the absolute origin,
// perpendicular to the up direction): coincident points merged, free ends snapped onto walls
// drawn earlier and crossings split so that walls meet at shared points. A room's outline
// starts at the wall nearest to it and turns at each junction by the smallest angle towards
// the room.
#include <math.h>
#include <string.h>

#include <vector>

#include "nqobj/nqgeomfuncs.h"
#include "nqspatial.h"
#include "nqwallbuild.h"
#include "oops/nqmem.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

namespace {

const NqFLOAT SAME_POINT = 1e-8;       // squared distance below which two points are one
const NqFLOAT NqWALLTOLERANCE = 0.001; // positions closer than this are one
const NqFLOAT PARALLEL = 0.99999999;   // |dot| of unit directions from which they are parallel
const int MAX_CROSSING_PASSES = 100;

NqVECTOR *point(NqWALLDATA *td, int i) { return &td->segpoints[i]; }

NqWALLSEG *first_seg(NqWALLDATA *td) { return td->seglist.head->next ? (NqWALLSEG *)td->seglist.head : NULL; }
NqWALLSEG *next_seg(NqWALLSEG *s) { return s->n.next->next ? (NqWALLSEG *)s->n.next : NULL; }

NqFLOAT dist(NqWALLDATA *td, int a, int b) { return VDist(point(td, a), point(td, b)); }

NqFLOAT along(const NqVECTOR *x, const NqVECTOR *from, const NqVECTOR *dir)
{
    NqVECTOR rel;
    VSub(&rel, (NqVECTOR *)from, (NqVECTOR *)x);
    return PMul(&rel, (NqVECTOR *)dir);
}

// The point table's look-up of the points near a position.
struct PointIndex {
    NqPointGrid grid{sqrt(SAME_POINT)};

    explicit PointIndex(NqWALLDATA *td)
    {
        for (int i = 0; i < td->scnt; i++) grid.add(i, *point(td, i));
    }
    // Moves point k of the table to p.
    void move(NqWALLDATA *td, int k, const NqVECTOR &p)
    {
        grid.remove(k, *point(td, k));
        *point(td, k) = p;
        grid.add(k, p);
    }
};

// The index of p in the point table: the first point within the same-point distance, else p
// appended. -1 when memory runs out.
int addsegpoint(NqWALLDATA *td, PointIndex *index, const NqVECTOR *p)
{
    const int found = index->grid.first(*p, [&](int i) {
        NqVECTOR d;
        VSub(&d, (NqVECTOR *)p, point(td, i));
        return PFMul(&d) < SAME_POINT;
    });
    if (found >= 0) return found;
    if (td->scnt == td->salloccnt) {
        const int grown = NqGrownCount(td->salloccnt);
        NqVECTOR *table = (NqVECTOR *)NqAllocMem(sizeof(NqVECTOR) * grown, 0);
        if (!table) return -1;
        if (td->segpoints) {
            memcpy(table, td->segpoints, sizeof(NqVECTOR) * td->scnt);
            NqFreeMem(td->segpoints, sizeof(NqVECTOR) * td->salloccnt);
        }
        td->segpoints = table;
        td->salloccnt = grown;
    }
    td->segpoints[td->scnt] = *p;
    index->grid.add(td->scnt, *p);
    return td->scnt++;
}

struct SegAttrs {
    char side, is_virtual;
    NqFLOAT thickness;
    NqOBJ *curve;
};

NqWALLSEG *NewWallSeg(NqWALLDATA *td, int start, int end, const SegAttrs &a, char snapstart, char snapend)
{
    NqWALLSEG *s = (NqWALLSEG *)NqAllocMem(sizeof(NqWALLSEG), NqMEMF_CLEAR);
    if (!s) return NULL;
    s->ind[0] = start;
    s->ind[1] = end;
    VSub(&s->dir, point(td, start), point(td, end));
    s->len = VNorm(&s->dir);
    VCross(&s->norm, &s->dir, &td->upunit);
    s->side = a.side;
    s->thickness = a.thickness;
    s->snapstart = snapstart;
    s->snapend = snapend;
    s->is_virtual = a.is_virtual;
    s->curve = a.curve;
    NqAddTail(&td->seglist, &s->n);
    return s;
}

SegAttrs attrs_of(const NqWALLSEG *s) { return {s->side, s->is_virtual, s->thickness, s->curve}; }

int *CountSegmentsPerPoint(NqWALLDATA *td)
{
    const int count = 2 * td->scnt > 0 ? 2 * td->scnt : 1;
    td->segmentsperpoint = (int *)NqAllocMem(sizeof(int) * count, NqMEMF_CLEAR);
    if (!td->segmentsperpoint) return NULL;
    td->sppalloccnt = count;
    for (NqWALLSEG *s = first_seg(td); s; s = next_seg(s)) {
        td->segmentsperpoint[s->ind[0]]++;
        td->segmentsperpoint[s->ind[1]]++;
    }
    return td->segmentsperpoint;
}

int MoreSPPCounts(NqWALLDATA *td)
{
    const int grown = NqGrownCount(td->sppalloccnt);
    int *table = (int *)NqAllocMem(sizeof(int) * grown, NqMEMF_CLEAR);
    if (!table) return 0;
    memcpy(table, td->segmentsperpoint, sizeof(int) * td->sppalloccnt);
    NqFreeMem(td->segmentsperpoint, sizeof(int) * td->sppalloccnt);
    td->segmentsperpoint = table;
    td->sppalloccnt = grown;
    return 1;
}

bool free_end(NqWALLDATA *td, int index) { return td->segmentsperpoint[index] <= 1; }

// A point on the face of seg's wall on p's side.
NqVECTOR HitSideOffset(const NqWALLSEG *seg, const NqVECTOR *p, NqWALLDATA *td)
{
    const NqVECTOR *a = point(td, seg->ind[0]);
    const NqFLOAT s = along(p, a, &seg->norm) > 0 ? 1 : -1;
    NqFLOAT k = 0;
    switch (seg->side) {
    case NqWALLSIDE_MIDDLE: k = s * 0.5 * seg->thickness; break;
    case NqWALLSIDE_RIGHT: k = s > 0 ? seg->thickness : 0; break;
    case NqWALLSIDE_LEFT: k = s < 0 ? -seg->thickness : 0; break;
    }
    NqVECTOR result;
    VMul(&result, (NqVECTOR *)&seg->norm, k);
    VFAdd(&result, (NqVECTOR *)a);
    return result;
}

// The segments in list order.
std::vector<NqWALLSEG *> segments(NqWALLDATA *td)
{
    std::vector<NqWALLSEG *> segs;
    for (NqWALLSEG *s = first_seg(td); s; s = next_seg(s)) segs.push_back(s);
    return segs;
}

// How far a crossing found for two lines may lie off either of them, with room to spare.
NqFLOAT crossing_slack(NqWALLDATA *td, const std::vector<NqWALLSEG *> &segs, NqFLOAT tol)
{
    NqFLOAT size = 1 + tol;
    for (int i = 0; i < td->scnt; i++)
        size = fmax(size, fabs(point(td, i)->r) + fabs(point(td, i)->s) + fabs(point(td, i)->t));
    NqFLOAT longest = 0;
    for (const NqWALLSEG *s : segs) longest = fmax(longest, s->len);
    return NqWALLTOLERANCE + 1e-5 * (size + longest);
}

// The box of seg's run along its direction from tol before its start to tol past its end,
// grown by margin; not in use when seg is shorter than shortest.
NqBOX reach_of(NqWALLDATA *td, const NqWALLSEG *seg, NqFLOAT tol, NqFLOAT margin, NqFLOAT shortest)
{
    NqBOX box;
    if (!(seg->len >= shortest) || !NqBoxOfRun(&box, *point(td, seg->ind[0]), seg->dir, -tol, seg->len + tol, margin))
        box.used = false;
    return box;
}

// Whether position a along seg lies within it; free ends reach tol farther.
bool within(NqWALLDATA *td, const NqWALLSEG *seg, NqFLOAT a, NqFLOAT tol)
{
    const NqFLOAT before = free_end(td, seg->ind[0]) ? tol : NqWALLTOLERANCE;
    const NqFLOAT after = free_end(td, seg->ind[1]) ? tol : NqWALLTOLERANCE;
    return a >= -before && a <= seg->len + after;
}

// The sub-wall curves into segments. A segment whose ends are one point has no direction and
// is left out (a closed curve that repeats its first point, points drawn twice).
bool collect(NqOBJ *level, NqWALLDATA *td, PointIndex *index)
{
    td->MaxThickness = 0;
    NqOBJ *subwall;
    for (intptr_t i = 0; (subwall = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
         i++) {
        if (!NqObjectIsOfKind(subwall, NqCLID_SUBWALL)) continue;
        NqFLOAT thickness = 0;
        NqINT side = 0, snapstart = 0, snapend = 0, is_virtual = 0;
        NqGetAttrs(subwall, NqSUWA_Thickness, &thickness, NqSUWA_Side, &side, NqSUWA_SnapStart, &snapstart,
                   NqSUWA_SnapEnd, &snapend, NqSUWA_Virtual, &is_virtual, NqTAG_END);
        if (thickness > td->MaxThickness) td->MaxThickness = thickness;
        NqOBJ *curve;
        for (intptr_t j = 0; (curve = (NqOBJ *)NqSendMsgA3(subwall, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(j)));
             j++) {
            if (!NqObjectIsOfKind(curve, NqCLID_NURBS)) continue;
            NqINT closed = 0, count = 0;
            NqFLOAT *points = NULL;
            NqGetAttrs(curve, NqNUA_Closed, &closed, NqNUA_Count, &count, NqNUA_Points, &points, NqTAG_END);
            if (!points || count < 2 || !outline_usable(points, count)) continue;
            std::vector<int> ind((size_t)count);
            for (int k = 0; k < count; k++) {
                NqVECTOR p = {points[4 * k], points[4 * k + 1], points[4 * k + 2]}, q;
                NqSendMsgA3(curve, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
                const NqVECTOR origin = {0, 0, 0};
                VPtoPlane(&q, &p, (NqVECTOR *)&origin, &td->upunit);
                if ((ind[k] = addsegpoint(td, index, &q)) < 0) return false;
            }
            const int segments = closed ? count : count - 1;
            std::vector<int> starts; // the segments that have a length
            for (int k = 0; k < segments; k++)
                if (ind[k] != ind[(k + 1) % count]) starts.push_back(k);
            const SegAttrs a = {(char)side, (char)(is_virtual != 0), thickness, curve};
            for (size_t n = 0; n < starts.size(); n++) {
                const int k = starts[n];
                const char snap_start = !closed && snapstart && n == 0;
                const char snap_end = !closed && snapend && n + 1 == starts.size();
                if (!NewWallSeg(td, ind[k], ind[(k + 1) % count], a, snap_start, snap_end)) return false;
            }
        }
    }
    return true;
}

// The free ends that snap: each moves along its line to the face of the first wall drawn
// before it that the line meets, and the sub-wall curve's end point follows (keeping its
// height).
void snap_free_ends(NqWALLDATA *td, PointIndex *index, NqFLOAT tol)
{
    // A hit lies on the face of a wall within its run: the walls are looked up by their runs
    // grown by the thickest face offset.
    const std::vector<NqWALLSEG *> segs = segments(td);
    NqFLOAT thickest = 0;
    for (NqWALLSEG *s : segs) thickest = fmax(thickest, fabs(s->thickness));
    const NqFLOAT slack = crossing_slack(td, segs, tol), margin = thickest + slack;
    NqScratch<NqBOX> box_store;
    std::vector<NqBOX> &boxes = box_store.v;
    boxes.resize(segs.size());
    for (size_t i = 0; i < segs.size(); i++) boxes[i] = reach_of(td, segs[i], tol, margin, SAME_POINT);
    NqBoxGrid grid(boxes);
    std::vector<int> near;
    for (size_t i = 0; i < segs.size(); i++) {
        NqWALLSEG *s = segs[i];
        if (s->len < SAME_POINT) continue;
        for (int end = 0; end < 2; end++) {
            const bool considered =
                end == 0 ? s->snapstart && free_end(td, s->ind[0]) : s->snapend && free_end(td, s->ind[1]);
            if (!considered) continue;
            const NqVECTOR anchor = *point(td, s->ind[end == 0 ? 1 : 0]);
            NqVECTOR ray = s->dir;
            if (end == 0) VNeg(&ray);
            NqFLOAT m = SAME_POINT;
            if (s->snapstart && s->snapend) {
                NqVECTOR o = {0, 0, 0}, q;
                NqSendMsgA3(s->curve, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &o);
                const NqVECTOR origin = {0, 0, 0};
                VPtoPlane(&q, &o, (NqVECTOR *)&origin, &td->upunit);
                m = along(&q, &anchor, &ray);
                if (m < SAME_POINT) m = SAME_POINT;
            }
            NqFLOAT best = 1e100;
            NqVECTOR hit = {0, 0, 0};
            // The walls drawn before s along ever longer stretches of the ray, until the nearest
            // hit lies within the stretch searched or the stretch reaches past all walls.
            const NqFLOAT leaves = NqRayLeaves(grid.extent(), anchor, ray) + slack;
            for (NqFLOAT stretch = s->len + 2 * (tol + margin);; stretch *= 2) {
                const bool last = !(m + stretch < leaves);
                NqBOX box;
                if (!(m <= leaves) || !NqBoxOfRun(&box, anchor, ray, m, last ? leaves : m + stretch, slack)) break;
                grid.query(box, &near);
                best = 1e100;
                for (int id : near) {
                    if (id >= (int)i) break;
                    NqWALLSEG *t = segs[id];
                    if (t->len < SAME_POINT) continue;
                    const NqVECTOR f = HitSideOffset(t, &anchor, td);
                    NqVECTOR x;
                    if (fabs(PMul(&ray, &t->dir)) >= PARALLEL || !NqInfiniteLineCross(&x, &anchor, &ray, &f, &t->dir))
                        continue;
                    const NqFLOAT dd = along(&x, &anchor, &ray);
                    if (dd < m || dd > best) continue;
                    if (!within(td, t, along(&x, point(td, t->ind[0]), &t->dir), tol)) continue;
                    best = dd;
                    hit = x;
                }
                if (last || best <= m + stretch) break;
            }
            if (best >= 1e50 || fabs(best - s->len) <= NqWALLTOLERANCE) continue;
            s->len = best;
            index->move(td, s->ind[end], hit);
            boxes[i] = reach_of(td, s, tol, margin, SAME_POINT);
            grid.add((int)i, boxes[i]);
            NqINT count = 0;
            NqFLOAT *points = NULL;
            NqGetAttrs(s->curve, NqNUA_Count, &count, NqNUA_Points, &points, NqTAG_END);
            if (!points || count < 1) continue;
            const int k = end == 0 ? 0 : count - 1;
            NqVECTOR p = {points[4 * k], points[4 * k + 1], points[4 * k + 2]}, lift;
            NqSendMsgA3(s->curve, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
            VMul(&lift, &td->upunit, PMul(&p, &td->upunit));
            VFAdd(&hit, &lift);
            NqSendMsgA3(s->curve, NqPRIMM_SETPOINT, NqIntToWord(k), NULL, &hit);
        }
    }
}

// Splits seg at point k: the part from k on becomes a new segment at the end of the list.
bool split(NqWALLDATA *td, NqWALLSEG *seg, int k)
{
    if (!NewWallSeg(td, k, seg->ind[1], attrs_of(seg), seg->snapstart, seg->snapend)) return false;
    seg->ind[1] = k;
    td->segmentsperpoint[k] += 2;
    seg->len = dist(td, seg->ind[0], seg->ind[1]);
    return true;
}

// A free snapping end of s near t is joined to t's nearer end.
void join_free_ends(NqWALLDATA *td, NqWALLSEG *s, const NqWALLSEG *t, NqFLOAT a, NqFLOAT tol)
{
    bool joined = false;
    for (int end = 0; end < 2; end++) {
        const bool snaps = end == 0 ? s->snapstart && a < tol : s->snapend && a < s->len + tol;
        if (!snaps || !free_end(td, s->ind[end])) continue;
        if (dist(td, s->ind[end], t->ind[0]) < tol) {
            s->ind[end] = t->ind[0];
            joined = true;
        } else if (dist(td, s->ind[end], t->ind[1]) < tol) {
            s->ind[end] = t->ind[1];
            joined = true;
        }
    }
    if (joined) s->len = dist(td, s->ind[0], s->ind[1]);
}

// One pass over the pairs of segments; -1 when memory ran out, 1 when the graph changed (the
// pass ends at the first change), 0 when it did not.
int crossing_pass(NqWALLDATA *td, PointIndex *index, NqFLOAT tol)
{
    // A crossing lies within the runs of both segments: each segment is paired only with those
    // whose runs its run may meet, in list order.
    const std::vector<NqWALLSEG *> segs = segments(td);
    const NqFLOAT slack = crossing_slack(td, segs, tol);
    NqScratch<NqBOX> box_store;
    std::vector<NqBOX> &boxes = box_store.v;
    boxes.resize(segs.size());
    for (size_t i = 0; i < segs.size(); i++) boxes[i] = reach_of(td, segs[i], tol, slack, NqWALLTOLERANCE);
    NqBoxGrid grid(boxes);
    std::vector<int> near;
    for (size_t i = 0; i < segs.size(); i++) {
        NqWALLSEG *s = segs[i];
        grid.query(boxes[i], &near);
        for (size_t n = 0; n < near.size(); n++) {
            NqWALLSEG *t = segs[near[n]];
            if (s == t || s->len < NqWALLTOLERANCE || t->len < NqWALLTOLERANCE) continue;
            if (fabs(PMul(&s->dir, &t->dir)) >= PARALLEL) continue;
            NqVECTOR x;
            if (!NqInfiniteLineCross(&x, point(td, s->ind[0]), &s->dir, point(td, t->ind[0]), &t->dir)) continue;
            const NqFLOAT a = along(&x, point(td, s->ind[0]), &s->dir);
            const NqFLOAT b = along(&x, point(td, t->ind[0]), &t->dir);
            if (!within(td, s, a, tol) || !within(td, t, b, tol)) continue;
            const bool s_inside = a > NqWALLTOLERANCE && a < s->len - NqWALLTOLERANCE;
            const bool t_inside = b > NqWALLTOLERANCE && b < t->len - NqWALLTOLERANCE;
            int k = -1;
            if (s_inside && t_inside) {
                if ((k = addsegpoint(td, index, &x)) < 0) return -1;
                if (td->scnt >= td->sppalloccnt && !MoreSPPCounts(td)) return -1;
            } else if (s_inside || t_inside) {
                NqWALLSEG *ending = s_inside ? t : s; // the segment that ends on the other
                const NqFLOAT at = s_inside ? b : a;
                k = ending->ind[ending->len * 0.5 > at ? 0 : 1];
                index->move(td, k, x);
                ending->len = dist(td, ending->ind[0], ending->ind[1]);
            } else {
                const int was[2] = {s->ind[0], s->ind[1]};
                join_free_ends(td, s, t, a, tol);
                if (s->ind[0] != was[0] || s->ind[1] != was[1]) {
                    // s reaches elsewhere now: its partners after t are looked up again.
                    const int at = near[n];
                    boxes[i] = reach_of(td, s, tol, slack, NqWALLTOLERANCE);
                    grid.add((int)i, boxes[i]);
                    grid.query(boxes[i], &near);
                    near.erase(near.begin(), std::upper_bound(near.begin(), near.end(), at));
                    n = (size_t)-1;
                }
                continue;
            }
            if (s_inside && !split(td, s, k)) return -1;
            if (t_inside && !split(td, t, k)) return -1;
            return 1;
        }
    }
    return 0;
}

// ---- room outlines ----

NqWALLSEG *FindNearestWallSeg(NqWALLDATA *td, const NqVECTOR *p)
{
    NqWALLSEG *nearest = NULL;
    NqFLOAT best = 1e50;
    for (NqWALLSEG *s = first_seg(td); s; s = next_seg(s)) {
        const NqFLOAT d = NqDistanceToLineSimple(p, point(td, s->ind[0]), point(td, s->ind[1]));
        if (d < best) {
            best = d;
            nearest = s;
        }
    }
    return nearest;
}

// The continuation of the outline at junction j: the segment that turns least towards the room.
NqWALLSEG *NextSegment(NqWALLDATA *td, const NqWALLSEG *prev, int j, int side)
{
    NqVECTOR ref = prev->dir, sv = prev->norm;
    if (j == prev->ind[0])
        VNeg(&sv);
    else
        VNeg(&ref);
    if (side == -1) VNeg(&sv);
    NqWALLSEG *best_seg = NULL;
    NqFLOAT best = 9.42477796076938;
    for (NqWALLSEG *t = first_seg(td); t; t = next_seg(t)) {
        if (t == prev || (t->ind[0] != j && t->ind[1] != j)) continue;
        NqVECTOR v = t->dir;
        if (j == t->ind[1]) VNeg(&v);
        const NqFLOAT angle = FindAngle(&v, &ref, &sv);
        if (angle < best) {
            best = angle;
            best_seg = t;
        }
    }
    return best_seg;
}

NqWALLPOINT *NqNewWP(NqWALLSEG *seg, int dir)
{
    NqWALLPOINT *wp = (NqWALLPOINT *)NqAllocMem(sizeof(NqWALLPOINT), 0);
    if (!wp) return NULL;
    memset(&wp->n, 0, sizeof wp->n);
    wp->seg = seg;
    wp->dir = dir;
    return wp;
}

// From the centre line to the room-side face, and the gap beyond it.
NqVECTOR RoomSideOffset(const NqWALLSEG *seg, NqFLOAT gap)
{
    if (seg->is_virtual) gap = 0;
    const int u = seg->used;
    NqFLOAT k = 0;
    switch (seg->side) {
    case NqWALLSIDE_MIDDLE: k = u * (0.5 * seg->thickness + gap); break;
    case NqWALLSIDE_RIGHT: k = u == 1 ? seg->thickness + gap : -gap; break;
    case NqWALLSIDE_LEFT: k = u == -1 ? -(seg->thickness + gap) : gap; break;
    }
    NqVECTOR result;
    VMul(&result, (NqVECTOR *)&seg->norm, k);
    return result;
}

NqVECTOR offset_point(NqWALLDATA *td, const NqWALLPOINT *wp, NqFLOAT gap, bool at_start)
{
    const int index = wp->seg->ind[(wp->dir == 1) == at_start ? 0 : 1];
    NqVECTOR result = RoomSideOffset(wp->seg, gap);
    VFAdd(&result, point(td, index));
    return result;
}

NqVECTOR StartOffsetPoint(NqWALLDATA *td, const NqWALLPOINT *wp, NqFLOAT gap)
{
    return offset_point(td, wp, gap, true);
}
NqVECTOR EndOffsetPoint(NqWALLDATA *td, const NqWALLPOINT *wp, NqFLOAT gap) { return offset_point(td, wp, gap, false); }

NqOBJ *NewRoomCurve(NqVECTOR *points, int count, int closed, NqMATRIX matrix, NqOBJ *level)
{
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(count),
                                           NqNUA_Points3, points, NqNUA_Closed, NqIntToWord(closed),
                                           NqPRIMA_HitInvisible, NqIntToWord(1), NqTAG_END);
    if (!curve) return NULL;
    NqSetAttrs(curve, NqBBASA_TargetID, NqIntToWord(NqBBC_AUTOGENERATED), NqTAG_END);
    NqSendMsgA3(curve, NqPRIMM_PRECONCATMATRIX, NULL, NULL, matrix);
    if (map_tags.count) NqSetAttrsA(curve, map_tags.tags);
    if (!NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, curve)) {
        NqObjectDelete(curve);
        return NULL;
    }
    return curve;
}

NqFLOAT read_offset(NqOBJ *room, NqINT tag)
{
    NqFLOAT v = 0;
    NqGetAttrs(room, tag, &v, NqTAG_END);
    return v;
}

// The outline of wall points as the room boundary: one curve, or with a virtual segment one
// two-point curve per step. Answers whether the boundary was made.
bool make_boundary(NqWALLDATA *td, NqLIST *outline, bool closed, bool virtual_seen, NqFLOAT gap, NqMATRIX matrix,
                   NqOBJ *level)
{
    std::vector<const NqWALLPOINT *> wps;
    for (NqNODE *n = outline->head; n->next; n = n->next) wps.push_back((const NqWALLPOINT *)n);
    const size_t k = wps.size();
    std::vector<NqVECTOR> points;
    points.reserve(2 * k + 1); // two per step and the end point of the end step
    auto after_step = [&](const NqWALLPOINT *prev) {
        if (!virtual_seen || points.size() < 2) return;
        NqOBJ *curve = NewRoomCurve(&points[points.size() - 2], 2, 0, matrix, level);
        if (curve && prev && prev->seg->is_virtual) NqSetAttrs(curve, NqROOMA_Virtual, NqIntToWord(1), NqTAG_END);
    };
    auto pair = [&](const NqWALLPOINT *prev, const NqWALLPOINT *cur) {
        const NqVECTOR e = EndOffsetPoint(td, prev, gap), st = StartOffsetPoint(td, cur, gap);
        NqVECTOR x;
        if (fabs(PMul(&prev->seg->dir, &cur->seg->dir)) >= PARALLEL) {
            points.push_back(e);
            if (PMul(&prev->seg->norm, &cur->seg->norm) < 0) points.push_back(st);
        } else if (NqInfiniteLineCross(&x, &e, &prev->seg->dir, &st, &cur->seg->dir)) {
            points.push_back(x);
        } else {
            points.push_back(e);
        }
        after_step(prev);
    };
    if (closed) {
        pair(wps[k - 1], wps[0]);
    } else {
        points.push_back(StartOffsetPoint(td, wps[0], gap));
        after_step(NULL);
    }
    for (size_t i = 1; i < k; i++) pair(wps[i - 1], wps[i]);
    if (!closed || virtual_seen) {
        points.push_back(EndOffsetPoint(td, wps[k - 1], gap));
        after_step(wps[k - 1]);
    }
    if (virtual_seen) return true;
    return NewRoomCurve(points.data(), (int)points.size(), closed ? 1 : 0, matrix, level) != NULL;
}

// Traces the outline from seg0 on the room's side s: first onwards, then (when it did not
// close) backwards from seg0's start. Answers whether it closed; *ok is false when memory ran
// out.
bool trace(NqWALLDATA *td, NqWALLSEG *seg0, int s, NqLIST *outline, bool *virtual_seen, bool *ok)
{
    bool closed = false;
    int dir = 1;
    for (int pass = 0; pass < 2 && !closed; pass++) {
        NqWALLSEG *cur = seg0;
        int cd = dir;
        for (;;) {
            const int j = cd == 1 ? cur->ind[1] : cur->ind[0];
            if (cur->is_virtual) *virtual_seen = true;
            if (free_end(td, j)) break;
            NqWALLSEG *next = NextSegment(td, cur, j, s);
            if (!next) break;
            cur = next;
            if (cur->used) {
                closed = true;
                break;
            }
            cd = j == cur->ind[0] ? 1 : -1;
            NqWALLPOINT *wp = NqNewWP(cur, cd * dir);
            if (!wp) {
                *ok = false;
                return closed;
            }
            if (pass == 0)
                NqAddTail(outline, &wp->n);
            else
                NqAddHead(outline, &wp->n);
            cur->used = (char)(cd * s);
        }
        dir = -dir;
        s = -s;
    }
    return closed;
}

} // namespace

int CollectWallSegments(WallData *, NqOBJ *level, NqWALLDATA *td)
{
    PointIndex index(td);
    if (!collect(level, td, &index)) return 0;
    const NqFLOAT tol = 2 * td->MaxThickness + NqWALLTOLERANCE;
    if (!CountSegmentsPerPoint(td)) return 0;
    snap_free_ends(td, &index, tol);
    for (int pass = 0; pass < MAX_CROSSING_PASSES; pass++) {
        const int changed = crossing_pass(td, &index, tol);
        if (changed < 0) return 0;
        if (!changed) break;
    }
    return 1;
}

void free_segment_graph(NqWALLDATA *td)
{
    while (NqNODE *n = NqRemHead(&td->seglist)) NqFreeMem(n, sizeof(NqWALLSEG));
    if (td->segpoints) NqFreeMem(td->segpoints, sizeof(NqVECTOR) * td->salloccnt);
    if (td->segmentsperpoint) NqFreeMem(td->segmentsperpoint, sizeof(int) * td->sppalloccnt);
    td->segpoints = NULL;
    td->segmentsperpoint = NULL;
    td->scnt = td->salloccnt = td->sppalloccnt = 0;
}

int NqUpdateRoom(NqCLASS *, NqOBJ *wall, NqOBJ *room, NqWALLDATA *td)
{
    NqVECTOR p = {0, 0, 0};
    NqGetAttrs(room, NqPRIMA_Position, &p, NqTAG_END);
    const NqFLOAT floor_offset = read_offset(room, NqROOMA_FloorOffset);
    const NqFLOAT ceiling_offset = read_offset(room, NqROOMA_CeilingOffset);
    const NqFLOAT wall_offset = read_offset(room, NqROOMA_WallOffset);

    // The room stands on the floor plane below its position and reaches the ceiling.
    NqVECTOR b = wall_data(wall)->points[0], rel, c, d, step;
    NqSendMsgA3(wall, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &b);
    VSub(&rel, &b, &p);
    VOrtUnit(&c, &rel, &td->upunit);
    VFAdd(&c, &b);
    VMul(&step, &td->upunit, floor_offset);
    VFAdd(&c, &step);
    VMul(&step, &td->upunit, td->Height - floor_offset - ceiling_offset);
    VAdd(&d, &c, &step);
    NqVECTOR placed[2] = {c, d};
    NqSendMsgA3(room, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &placed[0]);
    NqSendMsgA3(room, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &placed[1]);
    NqSetAttrs(room, NqPRIMA_Points, placed, NqTAG_END);

    NqINT build = 0;
    NqGetAttrs(room, NqBBASA_Build, &build, NqTAG_END);
    NqOBJ *level = NULL, *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(room, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (target_of(child) == NqROC_WALLLINES && NqObjectIsOfKind(child, NqCLID_LEVEL)) {
            level = child;
            break;
        }
    if (!level && build) {
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "roomboundary", NqPRIMA_HitInvisible, NqIntToWord(1),
                                        NqTAG_END);
        if (!level) return 0;
        if (!NqSendMsgA3(room, NqLEVM_ADDTAIL, room, NULL, level)) {
            NqObjectDelete(level);
            return 0;
        }
        NqSetAttrs(level, NqBBASA_TargetID, NqIntToWord(NqROC_WALLLINES), NqTAG_END);
    } else if (level) {
        NqOBJ *next = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
        for (intptr_t i = 0; (child = next);) {
            next = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i + 1));
            if (target_of(child) == NqBBC_AUTOGENERATED &&
                !NqSendMsgA3(child, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED)))
                NqSendMsgA3(level, NqLEVM_REMOVE, NqIntToWord(1), NULL, child);
            else
                i++;
        }
    }
    if (!build) return 0;

    NqFLOAT cut = wall_offset + 2 * td->MaxThickness;
    NqSetAttrs(room, NqROOMA_IgnoreChildChanges, NqIntToWord(1), NqROOMA_CutDist, &cut, NqTAG_END);
    NqMATRIX matrix;
    NqMxIdentity(matrix);
    NqSendMsgA3(level, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, matrix);

    int result = 0;
    NqLIST outline;
    NqNewList(&outline);
    if (NqWALLSEG *seg0 = FindNearestWallSeg(td, &p)) {
        const int s = along(&p, point(td, seg0->ind[0]), &seg0->norm) > 0 ? 1 : -1;
        if (NqWALLPOINT *wp = NqNewWP(seg0, 1)) {
            NqAddTail(&outline, &wp->n);
            seg0->used = (char)s;
            bool virtual_seen = false, ok = true;
            const bool closed = trace(td, seg0, s, &outline, &virtual_seen, &ok);
            if (ok) result = make_boundary(td, &outline, closed, virtual_seen, wall_offset, matrix, level) ? 1 : 0;
        }
    }
    for (NqWALLSEG *s = first_seg(td); s; s = next_seg(s)) s->used = 0;
    while (NqNODE *n = NqRemHead(&outline)) NqFreeMem(n, sizeof(NqWALLPOINT));
    NqSetAttrs(room, NqROOMA_IgnoreChildChanges, NqIntToWord(0), NqTAG_END);
    return result;
}

} // namespace nqwall
