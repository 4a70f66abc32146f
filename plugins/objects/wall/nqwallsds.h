// The surface-mesh buffers of the wall's rebuild: in subdivision-surface mode every builder
// appends its faces to one of these growable buffers, and each buffer then becomes one
// polygonal subdivision surface of the host. Also the small vector helpers the builders share.
#pragma once

#include "core/nqcoordsys.h"
#include "core/nqvector.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqoops.h"

namespace nqwall {

// A face/vertex buffer; all zero is the empty buffer. Faces never share vertices: every
// appended face brings its own points, numbered on from pcnt, and face k's index run follows
// face k-1's in `ind`. The UVs live in the same block as the points, at entry palloccnt.
struct NqWALLSDS {
    NqVECTOR *points; // palloccnt positions, then palloccnt UVs
    NqVECTOR *uvs;    // points + palloccnt: one (u, v, w) per vertex
    int pcnt;
    int palloccnt;
    NqINT *ind; // the vertex indices of all faces, face after face
    NqINT icnt;
    NqINT ialloccnt;
    NqSUBDIVFACE *faces; // only vcount and vertexindices are set
    NqINT fcnt;
    NqINT falloccnt;
};

// An array first gets this many entries.
const int NqWALLSDS_STEP = 1000;

// The size an array of `count` entries grows to: NqWALLSDS_STEP entries more at first, then
// twice its size, so that a big rebuild copies each entry only a few times.
inline int NqGrownCount(int count)
{
    if (count < NqWALLSDS_STEP) return count + NqWALLSDS_STEP;
    return count < 0x3fffffff ? 2 * count : 0x7fffffff;
}

// Grow one array to NqGrownCount entries: 1, or 0 (the buffer unchanged) when memory ran out.
int morefaces(NqWALLSDS *sds);
int morepoints(NqWALLSDS *sds);
int moreind(NqWALLSDS *sds);

// Append one face of 4 (add_quad) or cnt (add_np) vertices with their UVs, in the order given:
// 1, or 0 when memory ran out (the face is then not written).
int add_quad(NqWALLSDS *sds, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *p4,
             const NqVECTOR *uv1, const NqVECTOR *uv2, const NqVECTOR *uv3, const NqVECTOR *uv4);
int add_np(NqWALLSDS *sds, const NqVECTOR *points, const NqVECTOR *uvs, int cnt);

// The wall class's texture density (its DefaultUVDensity).
NqFLOAT uv_density();
// The planar UV of p in the system cs: offset + density x ((p - origin) . each axis), with the
// wall class's density, or with `density`.
void project_uv(NqVECTOR *uv, const NqVECTOR *p, const NqCOORDSYS *cs, const NqVECTOR *offset);
void project_uv(NqVECTOR *uv, const NqVECTOR *p, const NqCOORDSYS *cs, const NqVECTOR *offset, NqFLOAT density);

// A polygonal subdivision surface with copies of the buffer's points, faces and UVs, or NULL.
// The buffer keeps its arrays.
NqOBJ *NqRealizeSDS(NqWALLSDS *sds);
// Frees the buffer's arrays (the record itself is left as it is).
void FreeWallSDS(NqWALLSDS *sds);

// ---- vector helpers of the builders ----

inline NqVECTOR vadd(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
inline NqVECTOR vsub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR vscale(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }
inline NqFLOAT vdot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
inline NqVECTOR vcross(const NqVECTOR &a, const NqVECTOR &b)
{
    return {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
}
// a made of unit length; a vector too short to divide stays as it is.
inline NqVECTOR vunit(NqVECTOR a)
{
    TNorm(&a);
    return a;
}

} // namespace nqwall
