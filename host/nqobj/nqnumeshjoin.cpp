// The NURBS mesh's exact join of two meshes along a shared border, its Bezier sampling of other
// primitives and its control-point box (nqnurbsmesh.h), and the subdivision surface's render
// patches (nqsubdiv.h). They work through the objects' attributes only.
#include <math.h>

#include <algorithm>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector4.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqsubdiv.h"
#include "nqobjprivate.h"
#include "oops/nqtags.h"

namespace {

// One mesh's grid, u running fastest.
struct Grid {
    // Point counts and orders along u and v. A filled grid holds nu * nv points, nu + ou knots in
    // ku and nv + ov in kv.
    int nu = 0, nv = 0, ou = 0, ov = 0;
    std::vector<NqVECTOR4> p;
    std::vector<double> ku, kv;
    // Unchecked, so i must be below nu and j below nv. With nu = 4, at(1, 2) is p[9].
    const NqVECTOR4 &at(int i, int j) const { return p[(size_t)j * nu + i]; }
};

// True when the first `order` knots are equal and the last `order` are too, as in 0 0 0 1 1 1 for
// order 3. Such a surface starts and ends on its border control points, which is why join_u may
// compare borders by control points alone.
bool clamped(const std::vector<double> &k, int order)
{
    if ((int)k.size() < 2 * order) return false;
    for (int i = 1; i < order; i++)
        if (k[i] != k[0] || k[k.size() - 1 - i] != k.back()) return false;
    // An empty range is refused because same_knots divides by it.
    return k.back() > k.front();
}

// Copies the mesh's arrays, so the grid outlives any change to the mesh. On false the grid may be
// partly filled and must not be used.
bool read_grid(NqOBJ *mesh, Grid *g)
{
    NqINT cu = 0, cv = 0, ou = 0, ov = 0, closed_u = 0, closed_v = 0;
    NqVECTOR4 *points = NULL;
    NqFLOAT *ku = NULL, *kv = NULL;
    NqGetAttrs(mesh, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_OrderU, &ou, NqNUMA_OrderV, &ov, NqNUMA_ClosedU,
               &closed_u, NqNUMA_ClosedV, &closed_v, NqNUMA_Points, &points, NqNUMA_KnotsU, &ku, NqNUMA_KnotsV, &kv,
               NqTAG_END);
    // Orders and counts of at least 2 also guarantee the second column from each border that
    // join_u reads.
    if (closed_u || closed_v || !points || !ku || !kv || ou < 2 || ov < 2 || cu < ou || cv < ov) return false;
    g->nu = cu;
    g->nv = cv;
    g->ou = ou;
    g->ov = ov;
    g->p.assign(points, points + (size_t)cu * cv);
    g->ku.assign(ku, ku + cu + ou);
    g->kv.assign(kv, kv + cv + ov);
    return clamped(g->ku, ou) && clamped(g->kv, ov);
}

// Swaps u and v, so that join_u, which knows only u borders, can serve v borders as well. Applied
// twice it gives the first grid back.
Grid transposed(const Grid &g)
{
    Grid t;
    t.nu = g.nv;
    t.nv = g.nu;
    t.ou = g.ov;
    t.ov = g.ou;
    t.ku = g.kv;
    t.kv = g.ku;
    t.p.resize(g.p.size());
    for (int j = 0; j < g.nv; j++)
        for (int i = 0; i < g.nu; i++) t.p[(size_t)i * t.nu + j] = g.at(i, j);
    return t;
}

// The weight must agree as well as the position. A tolerance of 0 asks for equal values, and a
// value that is no number never matches.
bool near(const NqVECTOR4 &a, const NqVECTOR4 &b, double tol)
{
    return fabs(a.x - b.x) <= tol && fabs(a.y - b.y) <= tol && fabs(a.z - b.z) <= tol && fabs(a.w - b.w) <= tol;
}

// The knots along the border, both brought to [0, 1], agree within the tolerance.
bool same_knots(const std::vector<double> &a, const std::vector<double> &b, double tol)
{
    if (a.size() != b.size()) return false;
    // Both ranges are above zero since read_grid took only clamped knots. 0 0 2 4 4 and 0 0 1 2 2
    // both become 0 0 0.5 1 1 and agree.
    const double la = a.back() - a.front(), lb = b.back() - b.front();
    for (size_t i = 0; i < a.size(); i++)
        if (fabs((a[i] - a.front()) / la - (b[i] - b.front()) / lb) > tol) return false;
    return true;
}

// first's last column followed by second's first column: the grid of both, or false.
bool join_u(const Grid &first, const Grid &second, double tol, double threshold, Grid *out)
{
    if (first.nv != second.nv || first.ov != second.ov || first.ou != second.ou) return false;
    if (!same_knots(first.kv, second.kv, tol)) return false;
    // The smallest cosine found between the control legs on either side of the border; 1 means
    // that they run straight on.
    double least = 1.0;
    for (int j = 0; j < first.nv; j++) {
        const NqVECTOR4 &a = first.at(first.nu - 1, j), &b = second.at(0, j);
        if (!near(a, b, tol)) return false;
        const NqVECTOR4 &a0 = first.at(first.nu - 2, j), &b1 = second.at(1, j);
        const double dx = a.x - a0.x, dy = a.y - a0.y, dz = a.z - a0.z;
        const double ex = b1.x - b.x, ey = b1.y - b.y, ez = b1.z - b.z;
        const double l = sqrt(dx * dx + dy * dy + dz * dz) * sqrt(ex * ex + ey * ey + ez * ez);
        // A leg of zero length has no direction, so that row has no say in the angle.
        if (l > 0) least = std::min(least, (dx * ex + dy * ey + dz * ez) / l);
    }
    // A threshold of 0 still takes a right-angled corner and refuses a sharper one.
    if (least < threshold) return false;
    const int k = first.ou;
    // The shared column is kept once, from first: 4 and 4 columns give 7.
    out->nu = first.nu + second.nu - 1;
    out->nv = first.nv;
    out->ou = first.ou;
    out->ov = first.ov;
    out->kv = first.kv;
    out->p.clear();
    out->p.reserve((size_t)out->nu * out->nv);
    for (int j = 0; j < first.nv; j++) {
        for (int i = 0; i < first.nu; i++) out->p.push_back(first.at(i, j));
        for (int i = 1; i < second.nu; i++) out->p.push_back(second.at(i, j));
    }
    // The border knot must stay order - 1 times: first gives up its last knot and second all of
    // its leading ones. For order 3, 0 0 0 1 1 1 joined to itself gives 0 0 0 1 1 2 2 2, the 8
    // knots that 5 columns need.
    out->ku.assign(first.ku.begin(), first.ku.end() - 1);
    // Moves second's knots to start where first's end. Their spacing is kept, not rescaled.
    const double shift = first.ku.back() - second.ku[k - 1];
    for (size_t i = k; i < second.ku.size(); i++) out->ku.push_back(second.ku[i] + shift);
    return true;
}

NqOBJ *make_mesh(const Grid &g, const NqMATRIX matrix)
{
    // Multiplied as double, so that a large grid cannot overflow int before it is compared.
    if ((double)g.nu * g.nv > NqNUM_MAXPOINTS) return NULL;
    NqOBJ *mesh =
        (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(g.nu), NqNUMA_CountV, NqIntToWord(g.nv),
                                NqNUMA_OrderU, NqIntToWord(g.ou), NqNUMA_OrderV, NqIntToWord(g.ov), NqNUMA_Points,
                                g.p.data(), NqNUMA_KnotsU, g.ku.data(), NqNUMA_KnotsV, g.kv.data(), NqTAG_END);
    if (mesh && matrix) NqSetAttrs(mesh, NqPRIMA_Matrix, matrix, NqTAG_END);
    return mesh;
}

NqMATRIX *matrix_of(NqOBJ *obj)
{
    NqMATRIX *m = NULL;
    NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqTAG_END);
    return m;
}

// Control points are compared in each mesh's own space, so a join makes sense only when both
// spaces are the same. A mesh without a matrix counts as having the identity.
bool same_matrix(NqOBJ *a, NqOBJ *b)
{
    NqMATRIX *ma = matrix_of(a), *mb = matrix_of(b);
    NqMATRIX id;
    NqMxIdentity(id);
    const NqFLOAT(*x)[4] = ma ? *ma : id;
    const NqFLOAT(*y)[4] = mb ? *mb : id;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            if (fabs(x[r][c] - y[r][c]) > 1e-12) return false;
    return true;
}

NqVECTOR lerp(const NqVECTOR &a, const NqVECTOR &b, double t)
{
    return {a.r + (b.r - a.r) * t, a.s + (b.s - a.s) * t, a.t + (b.t - a.t) * t};
}

// Bilinear over the quad a b c d (corners in order): the point at (u, v).
NqVECTOR bilinear(const NqVECTOR *q, double u, double v) { return lerp(lerp(q[0], q[1], u), lerp(q[3], q[2], u), v); }

// Carried through the subdivision so that every patch reaches the same hook and is counted once.
struct Delivery {
    NqSUBDIVPATCHHOOK hook;
    nqenumdata *data;
    long delivered = 0;
};

// The tags and the callers' points are on the stack: they hold only while the hook runs. The
// hook's result does not stop the delivery.
void deliver(Delivery &d, int clid, NqINT tag, NqVECTOR *points)
{
    NqTAG tags[] = {{tag, points}, {NqTAG_END, NULL}};
    d.hook(clid, d.data, tags);
    d.delivered++;
}

// The triangle a b c cut `level` times into four.
void triangles(Delivery &d, const NqVECTOR &a, const NqVECTOR &b, const NqVECTOR &c, int level)
{
    if (level <= 0) {
        NqVECTOR t[3] = {a, b, c};
        deliver(d, NqCLID_STRIANGLE, NqSTRIA_Points, t);
        return;
    }
    const NqVECTOR ab = lerp(a, b, 0.5), bc = lerp(b, c, 0.5), ca = lerp(c, a, 0.5);
    // Three corner triangles and the middle one, each in the same turning direction as a b c.
    // Level n delivers 4 to the power n triangles.
    triangles(d, a, ab, ca, level - 1);
    triangles(d, ab, b, bc, level - 1);
    triangles(d, ca, bc, c, level - 1);
    triangles(d, ab, bc, ca, level - 1);
}

void quad(Delivery &d, const NqVECTOR *q, int level)
{
    const int n = 1 << level;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            // Each parameter is computed from its index, so neighbouring cells get the same values
            // on their common edge and no cracks open.
            const double u0 = (double)i / n, u1 = (double)(i + 1) / n, v0 = (double)j / n, v1 = (double)(j + 1) / n;
            // The patch takes its corners row by row, while q goes round the quad: the last two
            // are not in q's order.
            NqVECTOR p[4] = {bilinear(q, u0, v0), bilinear(q, u1, v0), bilinear(q, u0, v1), bilinear(q, u1, v1)};
            deliver(d, NqCLID_SBILINEAR, NqSBILA_Points, p);
        }
}

} // namespace

namespace nqobj {

// Leaves both meshes as they are and returns a new one, or NULL when no pair of borders fits.
void *nqnumesh_concat_exact(NqOBJ *a, NqOBJ *b, const double *tolerance, const double *threshold)
{
    if (!a || !b || a == b || !NqObjectIsOfKind(b, NqCLID_NUMESH) || !same_matrix(a, b)) return NULL;
    // A tolerance that is missing, negative or not finite becomes 0, and an unusable threshold
    // becomes 1, the strictest useful values.
    const double tol = tolerance && isfinite(*tolerance) && *tolerance >= 0 ? *tolerance : 0.0;
    const double thr = threshold && isfinite(*threshold) ? *threshold : 1.0;
    Grid ga, gb, joined;
    if (!read_grid(a, &ga) || !read_grid(b, &gb)) return NULL;
    // Tries a before b, then b before a. No grid is reversed, so two meshes that meet at both
    // their last columns are not joined here.
    bool done = join_u(ga, gb, tol, thr, &joined) || join_u(gb, ga, tol, thr, &joined);
    if (!done) {
        // No u border fits: the v borders are tried as u borders, and the result is turned back.
        const Grid ta = transposed(ga), tb = transposed(gb);
        Grid t;
        done = join_u(ta, tb, tol, thr, &t) || join_u(tb, ta, tol, thr, &t);
        if (done) joined = transposed(t);
    }
    if (!done) return NULL;
    // The matrix of a serves the points of both, since same_matrix held.
    NqMATRIX *m = matrix_of(a);
    return make_mesh(joined, m ? *m : NULL);
}

// Samples the primitive at (du + 1) * (dv + 1) points and makes them the control points of a mesh
// of order 2, which passes through each sample and is bilinear between them.
void *nqnumesh_create_bezier(int du, int dv, NqOBJ *prim)
{
    if (!prim) return NULL;
    // At least one step keeps the divisions below valid; the upper limit bounds the number of
    // evaluations.
    du = std::min(std::max(du, 1), 1024);
    dv = std::min(std::max(dv, 1), 1024);
    Grid g;
    g.nu = du + 1;
    g.nv = dv + 1;
    g.ou = g.ov = 2;
    for (int j = 0; j <= dv; j++)
        for (int i = 0; i <= du; i++) {
            NqVECTOR uvw = {(double)i / du, (double)j / dv, 0}, p = {0, 0, 0};
            // One failed or non-finite sample gives up the whole mesh, as a grid cannot have
            // holes.
            if (!NqSendMsgA3(prim, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), &uvw, &p)) return NULL;
            if (!isfinite(p.r) || !isfinite(p.s) || !isfinite(p.t)) return NULL;
            g.p.push_back({p.r, p.s, p.t, 1.0});
        }
    // The first pass fills ku, the second kv, with n + 2 knots each: 3 points give 0 0 1 2 2.
    for (int pass = 0; pass < 2; pass++) {
        std::vector<double> &k = pass ? g.kv : g.ku;
        const int n = pass ? g.nv : g.nu;
        k.push_back(0);
        for (int i = 0; i < n; i++) k.push_back(i);
        k.push_back(n - 1);
    }
    // The samples are in object space, so the new mesh takes the primitive's placement as its
    // matrix.
    NqMATRIX M;
    NqMxIdentity(M);
    NqSendMsgA3(prim, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    return make_mesh(g, M);
}

// The box is in the mesh's own space and ignores the weights. On NULL the caller's box is
// untouched.
void *nqnumesh_box(NqOBJ *mesh, NqBOUNDINGBOX *box)
{
    NqINT cu = 0, cv = 0;
    NqVECTOR4 *points = NULL;
    NqGetAttrs(mesh, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_Points, &points, NqTAG_END);
    if (!box || !points || cu < 1 || cv < 1) return NULL;
    // Starting from the first point rather than from zero keeps the origin out of the box.
    NqBOUNDINGBOX b = {points[0].x, points[0].x, points[0].y, points[0].y, points[0].z, points[0].z};
    for (NqINT i = 1; i < cu * cv; i++) {
        const NqVECTOR4 &p = points[i];
        b.minx = std::min(b.minx, p.x);
        b.maxx = std::max(b.maxx, p.x);
        b.miny = std::min(b.miny, p.y);
        b.maxy = std::max(b.maxy, p.y);
        b.minz = std::min(b.minz, p.z);
        b.maxz = std::max(b.maxz, p.z);
    }
    *box = b;
    return NqIntToWord(1);
}

void *nqsubdiv_render_patches(NqOBJ *sds, void *hook, void *data)
{
    if (!hook) return NULL;
    NqINT point_count = 0, face_count = 0, quality = 1;
    NqVECTOR *points = NULL;
    NqSUBDIVFACE *faces = NULL;
    NqGetAttrs(sds, NqSUBDIVA_PointCount, &point_count, NqSUBDIVA_Points, &points, NqSUBDIVA_FaceCount, &face_count,
               NqSUBDIVA_Faces, &faces, NqSUBDIVA_Quality, &quality, NqTAG_END);
    if (!points || !faces) return NULL;
    // Each level multiplies the patches by four: level 6 already makes 4096 of one quad.
    const int level = std::min(std::max((int)quality, 0), 6);
    NqMATRIX M;
    NqMxIdentity(M);
    NqSendMsgA3(sds, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    Delivery d{(NqSUBDIVPATCHHOOK)hook, (nqenumdata *)data};
    std::vector<NqVECTOR> corners;
    for (NqINT f = 0; f < face_count; f++) {
        const NqSUBDIVFACE &face = faces[f];
        if (face.vcount < 3 || !face.vertexindices) continue;
        corners.clear();
        for (NqINT k = 0; k < face.vcount; k++) {
            const NqINT i = face.vertexindices[k];
            // Leaves the corners short, so that the count check below drops the whole face instead
            // of drawing it with a corner missing.
            if (i < 0 || i >= point_count) break;
            NqVECTOR p = points[i];
            NqMxFTransform(&p, M);
            corners.push_back(p);
        }
        if ((NqINT)corners.size() != face.vcount) continue;
        if (corners.size() == 4) {
            quad(d, corners.data(), level);
        } else if (corners.size() == 3) {
            triangles(d, corners[0], corners[1], corners[2], level);
        } else {
            // Other faces become a fan around the average of their corners: a pentagon at level 1
            // gives 5 * 4 = 20 triangles.
            NqVECTOR centre = {0, 0, 0};
            for (const NqVECTOR &c : corners) centre = {centre.r + c.r, centre.s + c.s, centre.t + c.t};
            const double n = (double)corners.size();
            centre = {centre.r / n, centre.s / n, centre.t / n};
            for (size_t k = 0; k < corners.size(); k++)
                triangles(d, centre, corners[k], corners[(k + 1) % corners.size()], level);
        }
    }
    return NqIntToWord((NqINT)std::min<long>(d.delivered, INT32_MAX));
}

} // namespace nqobj
