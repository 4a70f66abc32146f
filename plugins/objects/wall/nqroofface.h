// The roof's faces: the face buffer the rebuild fills per roof segment, the roof skin, the
// base-layer slabs under it and their texture coordinates.
//
// A segment is handed over as six points q[0..5]: the eave corners q[0] (side -1, start),
// q[1] (side -1, end), q[2] (side +1, start), q[3] (side +1, end) and the ridge end points
// q[4] (start) and q[5] (end). Flags: left / right = the segment has a face on side -1 / +1;
// t1 / t2 = a hip triangle closes the start / end; end1 / end2 = the start / end is a free
// ridge end.
//
// A UV array of a surface holds 12 entries: 0 (q[0]), 1 (q[1]), 2 (q[4] on side -1),
// 3 (q[5] on side -1), 4 (q[2]), 5 (q[3]), 6 (q[4] on side +1), 7 (q[5] on side +1),
// 8 (q[4] in the start triangle), 9 (q[2] in the start triangle), 10 (q[5] in the end
// triangle), 11 (q[3] in the end triangle). u runs along the eave, v up the slope, both in
// length units times the roof class's texture density; w is 0.
#pragma once

#include <math.h>

#include "core/nqvector.h"
#include "nqobj/nqsubdiv.h"
#include "plugins/objects/wall/nqroof.h"

namespace nqwall {

// Vector arithmetic by value, for the roof's builders.
namespace rv {
inline NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
inline NqVECTOR mul(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }
inline NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
inline NqVECTOR cross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
inline NqFLOAT length(const NqVECTOR &a) { return sqrt(dot(a, a)); }
// The unit vector along v and its length into *len; the zero vector when v is shorter than 1e-12.
inline NqVECTOR unit(const NqVECTOR &v, NqFLOAT *len = NULL)
{
    const NqFLOAT l = length(v);
    if (len) *len = l;
    return l < 1e-12 ? NqVECTOR{0, 0, 0} : mul(v, 1 / l);
}
} // namespace rv

// A growable face buffer; all zero is the empty buffer. Faces never share vertices: each face
// brings its own, numbered in the order they were appended. `uvs` points into the block of
// `points`, at entry `palloccnt`.
struct NqROOFSDS {
    NqVECTOR *points;
    NqVECTOR *uvs;
    int pcnt, palloccnt;
    NqINT *ind; // the faces' vertex indices, face after face
    NqINT icnt, ialloccnt;
    NqSUBDIVFACE *faces; // only vcount and vertexindices are set
    NqINT fcnt, falloccnt;
    NqFLOAT h1;        // vertical inset of a base layer's outer eave edge below the layer above
    NqFLOAT h2;        // vertical thickness of the base layer
    NqFLOAT h3;        // rise of the layer's inner eave point, by edge type
    NqFLOAT uvdensity; // the texture density of the faces; 0: the roof class's, asked per segment
};

// The gap between a base layer and the surface above it.
const NqFLOAT ROOFBASEGAP = 0.001;

// Buffer growth to NqGrownCount entries: 1, or 0 (buffer unchanged) when memory runs out.
int morefaces(NqROOFSDS *b);
int morepoints(NqROOFSDS *b);
int moreind(NqROOFSDS *b);
// Room for `faces` faces, `points` points and `indices` vertex indices in an empty buffer, so
// that a rebuild that knows about how much it makes does not grow the arrays step by step: 1,
// or 0 (the buffer still empty) when memory runs out. A buffer that holds arrays is left as it is.
int reserve_faces(NqROOFSDS *b, int faces, int points, int indices);
// Appends one face of 4 / 3 vertices with their UVs: 1, or 0 when memory runs out.
int add_quad(NqROOFSDS *b, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *p4,
             const NqVECTOR *uv1, const NqVECTOR *uv2, const NqVECTOR *uv3, const NqVECTOR *uv4);
int add_triangle(NqROOFSDS *b, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *uv1,
                 const NqVECTOR *uv2, const NqVECTOR *uv3);
// Frees the buffer's allocations and clears it.
void FreeRoofSDS(NqROOFSDS *b);

// The roof class's texture density (1 without the class or its value).
NqFLOAT roof_uv_density();

// Fills entries 1-3, 5-7 and, with t1 / t2, 8-9 / 10-11 of uv from entries 0 and 4; vdir 1
// makes v grow up the slope, -1 down.
void NqComputeUV(const NqVECTOR points[6], NqVECTOR uv[12], int t1, int t2, int vdir);
// The UVs of the quad p1..p4, starting with `start` at p1, into r[4].
void NqQuadUV(const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *p4, const NqVECTOR *start,
              NqVECTOR r[4], int vdir);

// Appends the skin faces of one segment: two quads and a triangle per hip end. uv continues
// across segments: both eaves' u go on from this segment's end. 1, or 0 when memory runs out.
int NqAddTopFaces(NqROOFSDS *top, const NqVECTOR q[6], NqVECTOR uv[12], int left, int right, int t1, int t2);

// Appends the faces of one base layer (buffer b with its h1, h2, h3) under the outline q of one
// segment and answers the layer's underside in res, the outline of the layer below. u_left and
// u_right carry each side's u from segment to segment. upunit is the roof's up direction.
// 1, or 0 when memory runs out.
int NqAddBaseFaces(const NqVECTOR *upunit, NqROOFSDS *b, int edgetype, int filltype, int topfill, const NqVECTOR q[6],
                   NqFLOAT *u_left, NqFLOAT *u_right, int left, int right, int t1, int t2, int end1, int end2,
                   NqFLOAT offset, NqVECTOR res[6]);

} // namespace nqwall
