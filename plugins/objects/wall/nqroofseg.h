// The roof's outline curves and ridge segments: what the rebuild walks over.
//
// The outline curves (the roof's boundary level) are moved outward by the roof's overhang; the
// ridge lines (its roof-line level) become a list of straight segments split where they cross,
// or, without ridge lines, one ridge along the longer side of the outline. Each segment learns
// its neighbours at both ends on both sides, its extent along and across out to the eaves and
// its concave corners; the ridge points get the number of segments meeting there.
//
// Everything works in absolute space on the build record of one rebuild; segments, curves and
// arrays are allocated with NqAllocMem and freed by the rebuild (a curve's points: cnt vectors;
// the counters: scnt ints).
#pragma once

#include <vector>

#include "nqroofbuild.h"

namespace nqwall {

// A NURBS curve's closed flag, point count and homogeneous points (four doubles each), as the
// outline curves, ridge lines and roof lines are read.
// The curve's matrix to absolute space is asked for once, not per point.
struct CurvePoints {
    int closed = 0, count = 0;
    const NqFLOAT *xyzw = NULL;
    NqMATRIX to_abs;

    explicit CurvePoints(NqOBJ *curve);
    // Point i in absolute space.
    NqVECTOR absolute(NqOBJ *curve, int i) const;
};
// The NURBS curves among the level's children, in order.
std::vector<NqOBJ *> curves_of(NqOBJ *level);

// The index of `point` among the ridge points: an existing point closer than 1e-4 (the first
// in index order), otherwise the point appended; -1 when memory runs out.
int addsegpoint(NqROOFCREATOR *rc, const NqVECTOR *point);
// Grows the ridge points to NqGrownCount entries: 1, or 0 when memory runs out.
int moresegpoints(NqROOFCREATOR *rc);

// The outline curves of `level` moved outward by `offset` (inward when negative), appended to
// rc->curves; upunit of rc must be set. 1, or 0 when memory runs out. PrepareBoundaryCurves
// does this for the roof's boundary level and the roof's Offset.
int PrepareOutlineCurves(NqOBJ *level, NqROOFCREATOR *rc, NqFLOAT offset);

// The neighbour of `seg` at ridge point `point` on `side` (-1 or +1), or NULL: of the other
// segments meeting there, the first one met turning from seg towards that side.
NqROOFSEG *SegmentNeighgbor(NqLIST *segs, NqROOFSEG *seg, int point, int side);
// Attributes one outline point to a segment and, across the corners on its side, to the
// neighbours there.
void expandsegmentboundary(NqROOFCREATOR *rc, NqROOFSEG *seg, const NqVECTOR *p);
// Squared distances from the line through the segment's projected points: of p1 plus of p2.
NqFLOAT linedistancefromsegment(NqROOFCREATOR *rc, NqROOFSEG *seg, const NqVECTOR *p1, const NqVECTOR *p2);
// The distance of p from that line.
NqFLOAT pointdistancefromsegment(NqROOFCREATOR *rc, NqROOFSEG *seg, const NqVECTOR *p);

} // namespace nqwall
