// The roof's face buffer, its skin and base-layer faces and their texture coordinates.
#include "nqroofface.h"

#include <math.h>
#include <string.h>

#include <initializer_list>

#include "nqbuildparts.h"
#include "nqroofbuild.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "plugins/objects/measure/nqmsrdist.h"

namespace nqwall {

using namespace rv;

namespace {

const NqFLOAT TINY = 1e-12;

// unit(a), falling back to unit(b) and then unit(c) while the direction is shorter than 1e-12;
// *len is the length of a.
NqVECTOR first_direction(const NqVECTOR &a, const NqVECTOR &b, const NqVECTOR &c, NqFLOAT *len)
{
    NqVECTOR e = unit(a, len);
    NqFLOAT l = 0;
    if (*len < TINY) e = unit(b, &l);
    if (*len < TINY && l < TINY) e = unit(c);
    return e;
}

// The length of v along e and the length of what is across it.
NqFLOAT along(const NqVECTOR &v, const NqVECTOR &e) { return dot(v, e); }
NqFLOAT across(const NqVECTOR &v, const NqVECTOR &e) { return length(sub(v, mul(e, dot(v, e)))); }

// The UV of point p seen from the UV `from` of point origin: u along e, v across.
NqVECTOR uv_from(const NqVECTOR &from, const NqVECTOR &p, const NqVECTOR &origin, const NqVECTOR &e, NqFLOAT d,
                 int vdir)
{
    const NqVECTOR a = sub(p, origin);
    return {from.r + d * along(a, e), from.s + vdir * d * across(a, e), 0};
}

void compute_uv(const NqVECTOR q[6], NqVECTOR uv[12], int t1, int t2, int vdir, NqFLOAT d)
{
    // One eave: corners c0 (start) and c1 (end), entries k .. k+3.
    auto eave = [&](int c0, int c1, int o0, int o1, int k) {
        NqFLOAT l;
        const NqVECTOR e = first_direction(sub(q[c1], q[c0]), sub(q[o1], q[o0]), sub(q[5], q[4]), &l);
        uv[k + 1] = {uv[k].r + d * l, uv[k].s, 0};
        uv[k + 2] = uv_from(uv[k], q[4], q[c0], e, d, vdir);
        uv[k + 3] = uv_from(uv[k], q[5], q[c0], e, d, vdir);
    };
    eave(0, 1, 2, 3, 0);
    eave(2, 3, 0, 1, 4);
    // A hip triangle at one end: eave corners c0 (side -1), c1 (side +1) and ridge point r.
    auto hip = [&](int c0, int c1, int r, int k, int k_ridge, int k_corner) {
        NqFLOAT l;
        const NqVECTOR e = unit(sub(q[c1], q[c0]), &l);
        uv[k_ridge] = uv_from(uv[k], q[r], q[c0], e, d, vdir);
        uv[k_corner] = {uv[k].r + d * l, uv[k].s, 0};
    };
    if (t1) hip(0, 2, 4, 0, 8, 9);
    if (t2) hip(1, 3, 5, 1, 10, 11);
}

void quad_uv(const NqVECTOR &p1, const NqVECTOR &p2, const NqVECTOR &p3, const NqVECTOR &p4, const NqVECTOR &s,
             NqVECTOR r[4], int vdir, NqFLOAT d)
{
    NqFLOAT l, l2;
    NqVECTOR e = unit(sub(p2, p1), &l);
    if (l < TINY) {
        e = unit(sub(p3, p4), &l2);
        if (l2 < TINY) e = {0, 0, 0};
    }
    r[0] = s;
    r[1] = {s.r + d * l, s.s, 0};
    r[2] = uv_from(s, p3, p1, e, d, vdir);
    r[3] = uv_from(s, p4, p1, e, d, vdir);
}

// Grows an array of `count` entries of `size` bytes to NqGrownCount(count), copying the old ones.
void *grow(void *old, int count, size_t size, int flags)
{
    void *block = NqAllocMem((size_t)NqGrownCount(count) * size, flags);
    if (block && old) {
        memcpy(block, old, (size_t)count * size);
        NqFreeMem(old, (size_t)count * size);
    }
    return block;
}

// Appends a face of n vertices (n = 3 or 4) with its UVs.
int add_face(NqROOFSDS *b, int n, const NqVECTOR *const *p, const NqVECTOR *const *uv)
{
    if (b->fcnt == b->falloccnt && !morefaces(b)) return 0;
    if (b->pcnt + n - 1 >= b->palloccnt && !morepoints(b)) return 0;
    if (b->icnt + n - 1 >= b->ialloccnt && !moreind(b)) return 0;
    NqSUBDIVFACE &f = b->faces[b->fcnt];
    f.vcount = n;
    f.vertexindices = b->ind + b->icnt;
    for (int i = 0; i < n; i++) {
        b->ind[b->icnt + i] = b->pcnt + i;
        b->points[b->pcnt + i] = *p[i];
        b->uvs[b->pcnt + i] = *uv[i];
    }
    b->fcnt++;
    b->icnt += n;
    b->pcnt += n;
    return 1;
}

// The displacement that moves a point of the slope from `eave` to `ridge` up by height h,
// not past the ridge.
NqVECTOR slope_step(const NqVECTOR &eave, const NqVECTOR &ridge, NqFLOAT h, const NqVECTOR &upunit)
{
    NqFLOAT len;
    const NqVECTOR a = unit(sub(ridge, eave), &len);
    return mul(a, fmin(h / fmax(dot(a, upunit), 1e-20), len));
}

// v without its component along unit n.
NqVECTOR without(const NqVECTOR &v, const NqVECTOR &n) { return sub(v, mul(n, dot(v, n))); }

// Whether two difference vectors of measured edges differ (by 0.001 in some coordinate).
bool differs(const NqVECTOR &a, const NqVECTOR &b) { return !VAEq(&a, &b, 0.001); }

} // namespace

int morefaces(NqROOFSDS *b)
{
    void *block = grow(b->faces, b->falloccnt, sizeof(NqSUBDIVFACE), NqMEMF_CLEAR);
    if (!block) return 0;
    b->faces = (NqSUBDIVFACE *)block;
    b->falloccnt = NqGrownCount(b->falloccnt);
    return 1;
}

int morepoints(NqROOFSDS *b)
{
    const int n = NqGrownCount(b->palloccnt);
    NqVECTOR *block = (NqVECTOR *)NqAllocMem(2 * n * sizeof(NqVECTOR), 0);
    if (!block) return 0;
    if (b->palloccnt) {
        memcpy(block, b->points, b->palloccnt * sizeof(NqVECTOR));
        memcpy(block + n, b->uvs, b->palloccnt * sizeof(NqVECTOR));
        NqFreeMem(b->points, 2 * b->palloccnt * sizeof(NqVECTOR));
    }
    b->palloccnt = n;
    b->points = block;
    b->uvs = block + n;
    return 1;
}

int moreind(NqROOFSDS *b)
{
    void *block = grow(b->ind, b->ialloccnt, sizeof(NqINT), 0);
    if (!block) return 0;
    b->ind = (NqINT *)block;
    b->ialloccnt = NqGrownCount(b->ialloccnt);
    // The faces point into the index array: they follow it to its new place.
    NqINT *run = b->ind;
    for (NqINT i = 0; i < b->fcnt; i++) {
        b->faces[i].vertexindices = run;
        run += b->faces[i].vcount;
    }
    return 1;
}

int reserve_faces(NqROOFSDS *b, int faces, int points, int indices)
{
    if (b->falloccnt || b->palloccnt || b->ialloccnt || faces <= 0 || points <= 0 || indices <= 0) return 1;
    NqSUBDIVFACE *f = (NqSUBDIVFACE *)NqAllocMem((size_t)faces * sizeof(NqSUBDIVFACE), NqMEMF_CLEAR);
    NqVECTOR *p = (NqVECTOR *)NqAllocMem(2 * (size_t)points * sizeof(NqVECTOR), 0);
    NqINT *ind = (NqINT *)NqAllocMem((size_t)indices * sizeof(NqINT), 0);
    if (!f || !p || !ind) {
        if (f) NqFreeMem(f, (size_t)faces * sizeof(NqSUBDIVFACE));
        if (p) NqFreeMem(p, 2 * (size_t)points * sizeof(NqVECTOR));
        if (ind) NqFreeMem(ind, (size_t)indices * sizeof(NqINT));
        return 0;
    }
    b->faces = f;
    b->falloccnt = faces;
    b->points = p;
    b->uvs = p + points;
    b->palloccnt = points;
    b->ind = ind;
    b->ialloccnt = indices;
    return 1;
}

int add_quad(NqROOFSDS *b, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *p4,
             const NqVECTOR *uv1, const NqVECTOR *uv2, const NqVECTOR *uv3, const NqVECTOR *uv4)
{
    const NqVECTOR *p[] = {p1, p2, p3, p4}, *uv[] = {uv1, uv2, uv3, uv4};
    return add_face(b, 4, p, uv);
}

int add_triangle(NqROOFSDS *b, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *uv1,
                 const NqVECTOR *uv2, const NqVECTOR *uv3)
{
    const NqVECTOR *p[] = {p1, p2, p3}, *uv[] = {uv1, uv2, uv3};
    return add_face(b, 3, p, uv);
}

void FreeRoofSDS(NqROOFSDS *b)
{
    if (b->points) NqFreeMem(b->points, 2 * b->palloccnt * sizeof(NqVECTOR));
    if (b->ind) NqFreeMem(b->ind, b->ialloccnt * sizeof(NqINT));
    if (b->faces) NqFreeMem(b->faces, b->falloccnt * sizeof(NqSUBDIVFACE));
    const NqFLOAT h1 = b->h1, h2 = b->h2, h3 = b->h3, uvdensity = b->uvdensity;
    memset(b, 0, sizeof *b);
    b->h1 = h1;
    b->h2 = h2;
    b->h3 = h3;
    b->uvdensity = uvdensity;
}

NqFLOAT roof_uv_density()
{
    NqFLOAT d = 1;
    if (NqClassFind(NqCLID_ROOF)) NqGetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultUVDensity, &d, NqTAG_END);
    return d;
}

void NqComputeUV(const NqVECTOR points[6], NqVECTOR uv[12], int t1, int t2, int vdir)
{
    compute_uv(points, uv, t1, t2, vdir, roof_uv_density());
}

void NqQuadUV(const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *p4, const NqVECTOR *start,
              NqVECTOR r[4], int vdir)
{
    quad_uv(*p1, *p2, *p3, *p4, *start, r, vdir, roof_uv_density());
}

int NqAddTopFaces(NqROOFSDS *top, const NqVECTOR q[6], NqVECTOR uv[12], int left, int right, int t1, int t2)
{
    compute_uv(q, uv, t1, t2, 1, top->uvdensity > 0 ? top->uvdensity : roof_uv_density());
    if (left && !add_quad(top, &q[0], &q[1], &q[5], &q[4], &uv[0], &uv[1], &uv[3], &uv[2])) return 0;
    if (right && !add_quad(top, &q[2], &q[3], &q[5], &q[4], &uv[4], &uv[5], &uv[7], &uv[6])) return 0;
    if (t1 && !add_triangle(top, &q[0], &q[4], &q[2], &uv[0], &uv[8], &uv[9])) return 0;
    if (t2 && !add_triangle(top, &q[1], &q[5], &q[3], &uv[1], &uv[10], &uv[11])) return 0;
    uv[0] = uv[1];
    uv[4] = uv[5];
    return 1;
}

int NqAddBaseFaces(const NqVECTOR *upunit, NqROOFSDS *b, int edgetype, int filltype, int topfill, const NqVECTOR q[6],
                   NqFLOAT *u_left, NqFLOAT *u_right, int left, int right, int t1, int t2, int end1, int end2,
                   NqFLOAT offset, NqVECTOR res[6])
{
    const NqVECTOR &up = *upunit;
    const NqFLOAT d = b->uvdensity > 0 ? b->uvdensity : roof_uv_density();

    // The layer starts just below the surface above it.
    NqVECTOR P[6];
    for (int i = 0; i < 6; i++) P[i] = sub(q[i], mul(up, ROOFBASEGAP));

    // A free gable end is set in by the offset along the segment.
    auto inset = [&](int from, int towards) { P[from] = add(P[from], mul(unit(sub(P[towards], P[from])), offset)); };
    if (end1 && !t1)
        for (int j : {0, 2, 4}) inset(j, j + 1);
    if (end2 && !t2)
        for (int j : {1, 3, 5}) inset(j, j - 1);

    // Where a side has no face, the ridge end moves down the other side's slope and the missing
    // side's corners come in by h1.
    auto close_side = [&](int have0, int have1, int miss0, int miss1) {
        P[4] = sub(P[4], slope_step(P[have0], P[4], b->h1, up));
        P[5] = sub(P[5], slope_step(P[have1], P[5], b->h1, up));
        P[miss0] = add(P[miss0], mul(unit(sub(P[have0], P[miss0])), b->h1));
        P[miss1] = add(P[miss1], mul(unit(sub(P[have1], P[miss1])), b->h1));
    };
    if (!right) close_side(0, 1, 2, 3);
    if (!left) close_side(2, 3, 0, 1);

    // Outer (top of the slab) and inner (underside) points.
    const NqVECTOR D = mul(up, b->h2);
    NqVECTOR O[6], I[6];
    O[4] = P[4];
    O[5] = P[5];
    I[4] = sub(P[4], D);
    I[5] = sub(P[5], D);
    const int ridge_of[4] = {4, 5, 4, 5};
    for (int j = 0; j < 4; j++) {
        const NqVECTOR &R = P[ridge_of[j]];
        O[j] = add(P[j], slope_step(P[j], R, b->h1, up));
        I[j] = sub(O[j], D);
        if (edgetype != NqROOFBASEEDGE_VERTICAL) I[j] = add(I[j], slope_step(P[j], R, b->h3, up));
    }

    // Texture coordinates: each side goes on with the u of the layer's previous segment.
    NqVECTOR UVO[12], UVI[12];
    memset(UVO, 0, sizeof UVO);
    memset(UVI, 0, sizeof UVI);
    UVO[0] = {*u_left, 0.5, 0};
    UVO[4] = {*u_right, 0.5, 0};
    compute_uv(O, UVO, t1, t2, 1, d);
    *u_left = UVO[1].r;
    *u_right = UVO[5].r;
    auto inner_start = [&](int c0, int c1, int o0, int o1, int k) {
        NqFLOAT l;
        const NqVECTOR e = first_direction(sub(q[c1], q[c0]), sub(q[o1], q[o0]), sub(q[5], q[4]), &l);
        const NqVECTOR w = sub(I[c0], O[c0]);
        UVI[k] = {UVO[k].r + d * along(w, e), UVO[k].s - d * across(w, e), 0};
    };
    inner_start(0, 1, 2, 3, 0);
    inner_start(2, 3, 0, 1, 4);
    compute_uv(I, UVI, t1, t2, -1, d);

    const bool edge = b->h2 > 1e-8;
    const bool horizontal = filltype == NqROOFBASEFILL_HORIZONTAL;
    NqVECTOR r[4];
    auto quad = [&](const NqVECTOR &a, const NqVECTOR &bb, const NqVECTOR &c, const NqVECTOR &dd, const NqVECTOR &ua,
                    const NqVECTOR &ub, const NqVECTOR &uc,
                    const NqVECTOR &ud) { return add_quad(b, &a, &bb, &c, &dd, &ua, &ub, &uc, &ud); };
    // A quad whose UVs start at `s` on its first corner.
    auto quad_from = [&](const NqVECTOR &a, const NqVECTOR &bb, const NqVECTOR &c, const NqVECTOR &dd,
                         const NqVECTOR &s) {
        quad_uv(a, bb, c, dd, s, r, -1, d);
        return quad(a, bb, c, dd, r[0], r[1], r[2], r[3]);
    };
    auto tri = [&](const NqVECTOR &a, const NqVECTOR &bb, const NqVECTOR &c, const NqVECTOR &ua, const NqVECTOR &ub,
                   const NqVECTOR &uc) { return add_triangle(b, &a, &bb, &c, &ua, &ub, &uc); };

    if (left) {
        if (topfill && !quad(O[0], O[1], O[5], O[4], UVO[0], UVO[1], UVO[3], UVO[2])) return 0;
        if (!horizontal && !quad(I[0], I[1], I[5], I[4], UVI[0], UVI[1], UVI[3], UVI[2])) return 0;
        if (edge) {
            if (!quad(O[0], O[1], I[1], I[0], UVO[0], UVO[1], UVI[1], UVI[0])) return 0;
            if (!right && !quad_from(I[5], I[4], O[4], O[5], UVI[3])) return 0;
            if (end1 && !t1 && !quad_from(I[0], I[4], O[4], O[0], UVI[0])) return 0;
            if (end2 && !t2 && !quad_from(I[1], I[5], O[5], O[1], UVI[1])) return 0;
        }
    }
    if (right) {
        if (topfill && !quad(O[2], O[3], O[5], O[4], UVO[4], UVO[5], UVO[7], UVO[6])) return 0;
        if (!horizontal && !quad(I[2], I[3], I[5], I[4], UVI[4], UVI[5], UVI[7], UVI[6])) return 0;
        if (edge) {
            if (!quad(O[2], O[3], I[3], I[2], UVO[4], UVO[5], UVI[5], UVI[4])) return 0;
            if (!left) {
                // The ridge closure's UVs run from I4 to O4; its corners start at O4.
                quad_uv(I[4], I[5], O[5], O[4], UVI[6], r, -1, d);
                if (!quad(O[4], O[5], I[5], I[4], r[0], r[1], r[2], r[3])) return 0;
            }
            if (end1 && !t1 && !quad_from(I[2], I[4], O[4], O[2], UVI[4])) return 0;
            if (end2 && !t2 && !quad_from(I[3], I[5], O[5], O[3], UVI[5])) return 0;
        }
    }
    if (t1) {
        if (topfill && !tri(O[0], O[4], O[2], UVO[0], UVO[8], UVO[9])) return 0;
        if (!horizontal && !tri(I[0], I[4], I[2], UVI[0], UVI[8], UVI[9])) return 0;
        if (edge) {
            if (!quad(O[0], O[2], I[2], I[0], UVO[0], UVO[9], UVI[9], UVI[0])) return 0;
            if (!left && !quad_from(I[0], I[4], O[4], O[0], UVI[0])) return 0;
            if (!right && !quad_from(I[2], I[4], O[4], O[2], UVI[4])) return 0;
        }
    }
    if (t2) {
        if (topfill && !tri(O[1], O[5], O[3], UVO[1], UVO[10], UVO[11])) return 0;
        if (!horizontal && !tri(I[1], I[5], I[3], UVI[1], UVI[10], UVI[11])) return 0;
        if (edge) {
            if (!quad_from(I[1], I[3], O[3], O[1], UVI[1])) return 0;
            if (!left && !quad_from(I[1], I[5], O[5], O[1], UVI[1])) return 0;
            if (!right && !quad_from(I[3], I[5], O[5], O[3], UVI[5])) return 0;
        }
    }
    if (horizontal) {
        // A flat bottom, closed at free gable ends by triangles.
        if (end1 && !t1) {
            quad_uv(I[0], I[2], I[4], I[4], UVI[0], r, 1, d);
            if (!tri(I[0], I[4], I[2], r[0], r[2], r[1])) return 0;
        }
        if (end2 && !t2) {
            quad_uv(I[1], I[3], I[5], I[5], UVI[1], r, 1, d);
            if (!tri(I[1], I[5], I[3], r[0], r[2], r[1])) return 0;
        }
        if (!right && !quad(I[2], I[3], I[5], I[4], UVI[4], UVI[5], UVI[7], UVI[6])) return 0;
        if (!left && !quad(I[0], I[1], I[5], I[4], UVI[0], UVI[1], UVI[3], UVI[2])) return 0;
        if (!quad_from(I[0], I[1], I[3], I[2], UVI[0])) return 0;
    }

    for (int i = 0; i < 6; i++) res[i] = I[i];
    return 1;
}

int AddMeasure(NqCLASS *cl, NqOBJ *obj, NqROOFCREATOR *rc, NqVECTOR *from, NqVECTOR *to)
{
    RoofData *d = (RoofData *)NqCL_IADDR(cl, obj);
    if (!d->Measures) return 1;
    NqFLOAT len;
    const NqVECTOR e = unit(sub(*to, *from), &len);
    if (len < 0.001) return 1;
    // The line stands off the edge: beside a horizontal edge, up the slope beside a sloped one,
    // on a vertical edge itself.
    const NqFLOAT c = dot(e, rc->upunit);
    NqVECTOR o = {0, 0, 0};
    if (fabs(c) < 0.01)
        o = cross(e, rc->upunit);
    else if (fabs(c) < 0.99)
        o = sub(rc->upunit, mul(e, c));
    NqVECTOR points[2] = {add(*from, mul(o, d->MeasureOffset)), add(*to, mul(o, d->MeasureOffset))};
    return nqwall::add_generated_measure(rc->measures, points, &d->MeasureArrowSize, &d->MeasureTextSize,
                                         NqRTC_AUTOGENERATED, rc->measurematrix)
               ? 1
               : 0;
}

int NqAddSegmentMeasures(NqCLASS *cl, NqOBJ *obj, NqROOFCREATOR *rc, NqROOFSEG *seg, NqVECTOR q[6], int t1, int t2,
                         int end1, int end2, NqROOFMEASURES *state)
{
    // An edge equal to the one measured before it (on this segment or the previous one) is not
    // measured again.
    auto measure = [&](NqVECTOR from, NqVECTOR to) { return AddMeasure(cl, obj, rc, &from, &to); };
    NqVECTOR c[6];
    const NqVECTOR *p = state->p;
    const int first = state->first;

    c[0] = sub(q[0], q[1]);
    if ((first || differs(c[0], p[0])) && !measure(q[1], q[0])) return 0;
    c[1] = sub(q[3], q[2]);
    if (differs(c[1], c[0]) && !measure(q[2], q[3])) return 0;

    // The span across the eaves.
    const NqVECTOR n = unit(cross(seg->dir, rc->upunit));
    NqVECTOR from, to;
    if (end1) {
        c[2] = sub(q[2], q[0]);
        from = q[0], to = q[2];
    } else if (end2) {
        c[2] = sub(q[3], q[1]);
        from = q[3], to = q[1];
    } else {
        c[2] = without(sub(q[2], q[0]), n);
        from = mul(add(q[0], q[1]), 0.5);
        to = add(from, c[2]);
    }
    if ((first || differs(c[2], p[2])) && !measure(from, to)) return 0;

    // The runs of the hips, seen across the segment.
    if (t1 && !measure(q[4], add(q[4], without(sub(q[0], q[4]), n)))) return 0;
    if (t2 && !measure(q[5], add(q[5], without(sub(q[1], q[5]), n)))) return 0;

    c[3] = sub(q[4], q[5]);
    if (differs(c[3], c[0]) && !measure(q[5], q[4])) return 0;

    // Both slopes from the middle of the ridge.
    const NqVECTOR m = mul(add(q[4], q[5]), 0.5);
    c[4] = without(sub(q[0], q[4]), seg->dir);
    if ((first || differs(c[4], p[4])) && !measure(m, add(m, c[4]))) return 0;
    c[5] = without(sub(q[2], q[4]), seg->dir);
    if ((first || differs(c[5], p[5])) && !measure(m, add(m, c[5]))) return 0;

    // The rise, once per roof.
    if (first) {
        if (!measure(m, sub(m, rc->up))) return 0;
        state->first = 0;
    }
    for (int i = 0; i < 6; i++) state->p[i] = c[i];
    return 1;
}

} // namespace nqwall
