// What the host's creation interactors make of their points: the analytic primitives, polygons,
// NURBS curves, meshes and trim curves of nqia/nqiacreate.h, and their insertion into the
// target layer as one undo step.
#include "nqiashapes.h"

#include <math.h>

#include <algorithm>

#include "core/nqmatrix.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "nqobj/nqtrimnurbs.h"
#include "oops/nqhold.h"

namespace nqiashape {

namespace {

constexpr int kRim = 8;         // points of a rim (a quarter turn in two steps)
constexpr int kRows = 5;        // rows of a NURBS sphere, pole to pole
constexpr NqINT kMaxGrid = 256; // points of a rectangle's grid along one direction

// Takes its argument by value, so normalising leaves the caller's vector alone.
NqVECTOR unit(NqVECTOR v)
{
    VNorm(&v);
    return v;
}

// a + f b
NqVECTOR along(const NqVECTOR &a, const NqVECTOR &b, NqFLOAT f)
{
    NqVECTOR step, out = a;
    return *VFAdd(&out, VMul(&step, &b, f));
}

NqVECTOR plus(const NqVECTOR &a, const NqVECTOR &b)
{
    NqVECTOR out;
    return *VAdd(&out, &a, &b);
}

// The component of b - a along the axis.
NqFLOAT component(const NqVECTOR &a, const NqVECTOR &b, const NqVECTOR &axis)
{
    NqVECTOR d;
    VSub(&d, &a, &b);
    return PMul(&d, &axis);
}

// The distance of b from a in the plane.
NqFLOAT planar(const Plane &pl, const NqVECTOR &a, const NqVECTOR &b)
{
    // The part along the normal is ignored: an offset of 3 along h, 4 along v and 7 along the
    // normal gives 5.
    return hypot(component(a, b, pl.h), component(a, b, pl.v));
}

// An order may not exceed the number of points and is at least 2: order 4 with 3 points becomes 3,
// and order 1 becomes 2.
NqINT clamp_order(NqINT order, NqINT count) { return std::max<NqINT>(2, std::min(order, count)); }

// The rim of radius r about c in the plane, moved by `lift`.
std::vector<NqVECTOR> rim(const Plane &pl, const NqVECTOR &c, NqFLOAT r, const NqVECTOR &lift)
{
    std::vector<NqVECTOR> out;
    for (int i = 0; i < kRim; i++) {
        // Steps of 45 degrees from h towards v, so point 0 lies on h and point 2 on v. The start
        // point is not repeated at the end; callers mark the rim as closed instead.
        const NqFLOAT a = M_PI * i / 4;
        NqVECTOR p = along(along(c, pl.h, r * cos(a)), pl.v, r * sin(a));
        out.push_back(plus(p, lift));
    }
    return out;
}

// The grid holds cu * cv points row by row, with u running fastest. Each order is clamped against
// the count of its own direction, so a grid of two rows gets order 2 across them whatever was
// asked.
void mesh(Shape *out, NqINT cu, NqINT cv, NqINT order_u, NqINT order_v, bool closed_u,
          const std::vector<NqVECTOR> &grid)
{
    out->clid = NqCLID_NUMESH;
    out->integer(NqNUMA_CountU, cu);
    out->integer(NqNUMA_CountV, cv);
    out->integer(NqNUMA_OrderU, clamp_order(order_u, cu));
    out->integer(NqNUMA_OrderV, clamp_order(order_v, cv));
    out->integer(NqNUMA_ClosedU, closed_u ? 1 : 0);
    out->points(NqNUMA_Points3, grid);
}

void curve(Shape *out, NqCLID clid, const std::vector<NqVECTOR> &p, NqINT order, bool closed)
{
    out->clid = clid;
    out->integer(NqNUA_Count, (NqINT)p.size());
    out->integer(NqNUA_Order, clamp_order(order, (NqINT)p.size()));
    out->integer(NqNUA_Closed, closed ? 1 : 0);
    out->points(NqNUA_Points3, p);
}

// A trim curve's points in the parameter plane of the mesh selected in the target layer.
std::vector<NqVECTOR> to_parameters(NqOBJ *ia, const Plane &pl, const std::vector<NqVECTOR> &p)
{
    // Without a layer, or without a selected mesh in it, the points keep their plain plane
    // coordinates measured from the plane's origin.
    NqOBJ *layer = nullptr;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    NqOBJ *surface =
        layer ? (NqOBJ *)NqSendMsgA3(layer, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_NUMESH)) : nullptr;
    // The mapping that changes nothing. It stays in force unless the mesh below turns out to have
    // an extent in both directions.
    NqFLOAT lo[2] = {0, 0}, range[2] = {1, 1};
    if (surface) {
        NqVECTOR4 *points = nullptr;
        NqINT count = 0;
        NqMATRIX toabs;
        NqMxIdentity(toabs);
        NqGetAttrs(surface, NqNUMA_Points, &points, NqPRIMA_PointCount, &count, NqTAG_END);
        NqSendMsgA3(surface, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs);
        // The bounds start inverted so that the first point sets both ends. With no points the
        // differences stay negative, the test below fails, and the unchanged mapping is kept.
        NqFLOAT hi[2] = {-HUGE_VAL, -HUGE_VAL}, low[2] = {HUGE_VAL, HUGE_VAL};
        for (NqINT i = 0; points && i < count; i++) {
            NqVECTOR q = {points[i].x, points[i].y, points[i].z};
            NqMxFTransform(&q, toabs);
            const NqFLOAT c[2] = {component(pl.o, q, pl.h), component(pl.o, q, pl.v)};
            for (int k = 0; k < 2; k++) low[k] = std::min(low[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        }
        // Both extents are divisors further down, so neither may be close to zero. For a mesh
        // reaching from 2 to 6 along h, lo is 2 and range is 4, and a point at 3 gets the
        // parameter (3 - 2) / 4 = 0.25. Points outside the mesh's bounds fall outside 0 to 1; they
        // are not clamped.
        if (hi[0] - low[0] > kNoExtent && hi[1] - low[1] > kNoExtent)
            for (int k = 0; k < 2; k++) lo[k] = low[k], range[k] = hi[k] - low[k];
    }
    std::vector<NqVECTOR> out;
    for (const NqVECTOR &q : p)
        out.push_back(
            {(component(pl.o, q, pl.h) - lo[0]) / range[0], (component(pl.o, q, pl.v) - lo[1]) / range[1], 0});
    return out;
}

// Returns false in every case, so a caller can set the reason and fail in one return statement.
// The text is stored as a pointer, not copied, so it has to be a literal or live as long.
bool refuse(const char **why, const char *text)
{
    if (why) *why = text;
    return false;
}

// The points with each one on the spot of the one before it left out.
std::vector<NqVECTOR> distinct(const std::vector<NqVECTOR> &p)
{
    // Each point is compared with the last one kept, not with all of them. A later return to an
    // earlier spot therefore stays, including a last point that lies on the first.
    std::vector<NqVECTOR> out;
    for (const NqVECTOR &q : p)
        if (out.empty() || VDist(&out.back(), &q) > kNoExtent) out.push_back(q);
    return out;
}

// Whether the closed outline spans an area (its points do not lie on one line).
bool has_area(const std::vector<NqVECTOR> &p)
{
    if (p.size() < 3) return false;
    // The cross products of successive corners, taken round the closed outline, add up to twice
    // its area along the normal. The unit square gives a length of 2, while points on one line
    // cancel to zero wherever the line lies.
    NqVECTOR sum = {0, 0, 0}, c;
    for (size_t i = 0; i < p.size(); i++) VFAdd(&sum, VCross(&c, &p[i], &p[(i + 1) % p.size()]));
    return VLen(&sum) > kNoExtent;
}

} // namespace

// Starts from the identity system, which stays if the interactor does not fill in the attribute.
// The axes are made unit length because callers multiply them by radii and heights and use them to
// measure components.
Plane plane_of(NqOBJ *ia)
{
    NqCOORDSYS cs;
    NqCSIdentity(&cs);
    NqGetAttrs(ia, NqIAA_CoordSys, &cs, NqTAG_END);
    return Plane{cs.origin, unit(cs.hor), unit(cs.vert), unit(cs.norm)};
}

// The tag holds the address of the copy kept in vecs_, so callers may reuse their variable at
// once. Stored copies must keep their addresses as more are added, and the Shape must outlive any
// use of its tags.
void Shape::vec(NqINT tag, const NqVECTOR &v)
{
    vecs_.push_back(v);
    list_.push_back({tag, &vecs_.back()});
}

// Floats are passed by address like vectors, so the number is stored in the Shape first. Integers
// travel in the tag itself.
void Shape::num(NqINT tag, NqFLOAT f)
{
    nums_.push_back(f);
    list_.push_back({tag, &nums_.back()});
}

void Shape::integer(NqINT tag, NqINT i) { list_.push_back({tag, NqIntToWord(i)}); }

// The array is copied into the Shape, so a temporary may be passed. The tag carries no length; the
// callers set the matching count tags themselves.
void Shape::points(NqINT tag, const std::vector<NqVECTOR> &p)
{
    arrays_.push_back(p);
    list_.push_back({tag, arrays_.back().data()});
}

void Shape::points4(NqINT tag, const std::vector<NqVECTOR4> &p)
{
    arrays4_.push_back(p);
    list_.push_back({tag, arrays4_.back().data()});
}

// Adds the end tag once, so repeated calls are harmless. Values must all be set before the first
// call, because whatever follows the end tag is not reached by a reader of the list. The returned
// pointer goes stale if the list grows.
NqTAG *Shape::tags()
{
    if (list_.empty() || list_.back().ident != NqTAG_END) list_.push_back({NqTAG_END, NULL});
    return list_.data();
}

// Gives null while no class has been chosen, as after a shape function that refused its points.
NqOBJ *Shape::make() { return clid ? (NqOBJ *)NqObjectCreateA(clid, tags()) : nullptr; }

// The fallback is returned when the interactor leaves the value unwritten.
NqINT setting(NqOBJ *ia, NqINT tag, NqINT fallback)
{
    NqINT value = fallback;
    NqGetAttrs(ia, tag, &value, NqTAG_END);
    return value;
}

// Here box[0] is a corner and box[1] to box[3] are its neighbours along the two base edges and the
// height. A trim curve takes precedence over the NURBS type, and that over the analytic classes. A
// preview skips the extent checks, so a box still being dragged out from nothing has a shape too.
bool box_shape(NqOBJ *ia, const NqVECTOR box[4], bool preview, Shape *out, const char **why)
{
    const Plane pl = plane_of(ia);
    const NqVECTOR &c0 = box[0];
    NqVECTOR e1, e2, e3;
    // VSub subtracts its second argument from its third, so e1 runs from c0 to box[1].
    VSub(&e1, &c0, &box[1]);
    VSub(&e2, &c0, &box[2]);
    VSub(&e3, &c0, &box[3]);
    const bool extruded = setting(ia, NqIARA_Extruded, 0) != 0;
    const bool trim = setting(ia, NqIARA_ObjectType, 0) == NqIAROT_TRIMCURVE;
    if (!preview && (VLen(&e1) <= kNoExtent || VLen(&e2) <= kNoExtent))
        return refuse(why, "Nothing made: the rectangle has no extent");
    // A trim curve is flat even when the interactor is set to extrude, so it needs no height.
    if (!preview && extruded && !trim && VLen(&e3) <= kNoExtent)
        return refuse(why, "Nothing made: the solid has no height");
    const NqVECTOR c1 = plus(c0, e1), c2 = plus(c0, e2), c12 = plus(c1, e2);
    if (trim) {
        // The corners go round the rectangle; c12 lies opposite c0 and has to come between c1 and
        // c2, or the edges would cross. Order 2 keeps the edges straight.
        curve(out, NqCLID_TRIMNURBS, to_parameters(ia, pl, {c0, c1, c12, c2}), 2, true);
        return true;
    }
    const NqINT phase = setting(ia, NqIARA_AcceptPhase, 1);
    NqVECTOR middle;
    // The middle of the diagonal from c1 to c2 is the centre of the base.
    VMid(&middle, &c1, &c2);
    const NqVECTOR apex = plus(middle, e3);
    // The cut pyramid's top: the base halved about its middle, moved by e3.
    std::vector<NqVECTOR> top = {c0, c1, c12, c2};
    // Base corners at 0 and 4 along an edge have their middle at 2, so the top's corners come to 1
    // and 3 before they are moved.
    for (NqVECTOR &p : top) {
        VMid(&p, &p, &middle);
        VFAdd(&p, &e3);
    }
    if (setting(ia, NqIARA_Type, NqIARTY_Solid) == NqIARTY_Nurbs) {
        const NqINT order = setting(ia, NqIARA_Order, 2);
        if (!extruded) {
            // At least two points each way keep the divisors cu - 1 and cv - 1 above zero, and the
            // upper limit bounds the size of the grid.
            const NqINT cu = std::min(kMaxGrid, std::max<NqINT>(2, setting(ia, NqIARA_CountU, 2)));
            const NqINT cv = std::min(kMaxGrid, std::max<NqINT>(2, setting(ia, NqIARA_CountV, 2)));
            std::vector<NqVECTOR> grid;
            for (NqINT j = 0; j < cv; j++)
                for (NqINT i = 0; i < cu; i++)
                    grid.push_back(along(along(c0, e1, (NqFLOAT)i / (cu - 1)), e2, (NqFLOAT)j / (cv - 1)));
            mesh(out, cu, cv, order, order, false, grid);
            return true;
        }
        // The solid is one mesh of four rows of four points: the base's middle repeated, the base
        // ring, the upper ring, and the upper middle repeated. The repeated rows close bottom and
        // top. Phase 2 pulls the upper ring together into the apex, phase 3 uses the halved top,
        // and other phases use the base moved by e3.
        std::vector<NqVECTOR> ring = {c0, c1, c12, c2}, upper = ring;
        if (phase == 2)
            upper.assign(4, apex);
        else if (phase == 3)
            upper = top;
        else
            for (NqVECTOR &p : upper) VFAdd(&p, &e3);
        NqVECTOR upper_middle;
        VAverage(&upper_middle, 4, upper.data());
        std::vector<NqVECTOR> grid(4, middle);
        grid.insert(grid.end(), ring.begin(), ring.end());
        grid.insert(grid.end(), upper.begin(), upper.end());
        grid.insert(grid.end(), 4, upper_middle);
        // Order 2 both ways keeps faces flat and edges sharp, so the interactor's order setting
        // applies only to the flat grid above.
        mesh(out, 4, 4, 2, 2, true, grid);
        return true;
    }
    if (!extruded) {
        out->clid = NqCLID_RECT;
        out->vec(NqRECTA_P0, c0);
        out->vec(NqRECTA_P1, c1);
        out->vec(NqRECTA_P2, c2);
    } else if (phase == 2) {
        out->clid = NqCLID_PYRAMID;
        out->vec(NqPYRAA_P0, c0);
        out->vec(NqPYRAA_P1, c1);
        out->vec(NqPYRAA_P2, c2);
        out->vec(NqPYRAA_P3, apex);
    } else if (phase == 3) {
        out->clid = NqCLID_CUTPYRAMID;
        const NqINT tags[6] = {NqCUTPA_P0, NqCUTPA_P1, NqCUTPA_P2, NqCUTPA_P3, NqCUTPA_P4, NqCUTPA_P5};
        // Each face is given by three corners in the order c0, c1, c2. Since top follows the ring
        // order, the corner above c2 is top[3]; top[2] is the one above c12.
        const NqVECTOR corners[6] = {c0, c1, c2, top[0], top[1], top[3]};
        for (int i = 0; i < 6; i++) out->vec(tags[i], corners[i]);
    } else {
        NqCOORDSYS cs;
        NqCSIdentity(&cs);
        // The plane's normal has to be in the system before the call, which works out the four
        // corners that the cube is given in place of the entered ones.
        cs.norm = pl.n;
        NqVECTOR c[4];
        const NqVECTOR c3 = plus(c0, e3);
        NqCubeRightHanded(&cs, &c0, &c1, &c2, &c3, &c[0], &c[1], &c[2], &c[3]);
        out->clid = NqCLID_CUBE;
        const NqINT tags[4] = {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3};
        for (int i = 0; i < 4; i++) out->vec(tags[i], c[i]);
    }
    return true;
}

// The centre and a point on the surface.
int sphere_points(NqOBJ *) { return 2; }

bool sphere_shape(NqOBJ *ia, const std::vector<NqVECTOR> &p, Shape *out, const char **why)
{
    if (p.size() < 2 || VDist(&p[0], &p[1]) <= kNoExtent) return refuse(why, "Nothing made: the sphere has no radius");
    const Plane pl = plane_of(ia);
    const NqFLOAT r = VDist(&p[0], &p[1]);
    if (setting(ia, NqIASPHA_Nurbs, 0)) {
        std::vector<NqVECTOR> grid;
        // The rows go from the pole at -n to the pole at +n in steps of 45 degrees. Row 0 has
        // radius 0 and offset -r, row 2 is the equator with radius r and offset 0. A pole is still
        // a full rim of points on one spot, because every row of the grid needs kRim points.
        for (int j = 0; j < kRows; j++) {
            const NqFLOAT phi = M_PI * j / (kRows - 1);
            const std::vector<NqVECTOR> ring = rim(pl, p[0], r * sin(phi), NqVECTOR{0, 0, 0});
            for (NqVECTOR q : ring) grid.push_back(along(q, pl.n, -r * cos(phi)));
        }
        const NqINT order = setting(ia, NqIASPHA_Order, 3);
        mesh(out, kRim, kRows, order, order, true, grid);
        return true;
    }
    out->clid = NqCLID_SPHERE;
    out->vec(NqSPHA_Center, p[0]);
    out->num(NqSPHA_Radius, r);
    // Reused for all three axes, which works because vec() copies the value before the next VMul
    // overwrites it.
    NqVECTOR a;
    out->vec(NqSPHA_A, *VMul(&a, &pl.h, r));
    out->vec(NqSPHA_B, *VMul(&a, &pl.v, r));
    out->vec(NqSPHA_C, *VMul(&a, &pl.n, r));
    return true;
}

// Flat circles and trim curves need the centre and a rim point. A solid adds a point for the
// height, and a cut cone or hyperboloid (extruded 2) a fourth for the top radius. circle_shape
// relies on this count before it reads p[2] and p[3].
int circle_points(NqOBJ *ia)
{
    if (setting(ia, NqIACIRA_TrimCurve, 0)) return 2;
    const NqINT extruded = setting(ia, NqIACIRA_Extruded, 0);
    if (!extruded) return 2;
    return extruded == 2 || setting(ia, NqIACIRA_Kind, NqIACIRK_CYLINDER) == NqIACIRK_CUTCONE ? 4 : 3;
}

bool circle_shape(NqOBJ *ia, const std::vector<NqVECTOR> &p, Shape *out, const char **why)
{
    const Plane pl = plane_of(ia);
    const size_t needed = (size_t)circle_points(ia);
    if (p.size() < 2 || planar(pl, p[0], p[1]) <= kNoExtent)
        return refuse(why, "Nothing made: the circle has no radius");
    const NqFLOAT r = planar(pl, p[0], p[1]);
    const NqVECTOR &c = p[0];
    const NqVECTOR zero = {0, 0, 0};
    const bool nurbs = setting(ia, NqIACIRA_Nurbs, 0) != 0;
    const NqINT order = setting(ia, NqIACIRA_Order, 3);
    if (setting(ia, NqIACIRA_TrimCurve, 0)) {
        curve(out, NqCLID_TRIMNURBS, to_parameters(ia, pl, rim(pl, c, r, zero)), order, true);
        return true;
    }
    const NqINT extruded = setting(ia, NqIACIRA_Extruded, 0);
    const bool filled = setting(ia, NqIACIRA_Filled, 0) != 0;
    NqVECTOR a, b;
    VMul(&a, &pl.h, r);
    VMul(&b, &pl.v, r);
    if (!extruded) {
        if (!nurbs) {
            out->clid = NqCLID_ELLIPSE;
            out->vec(NqELLIPSEA_Center, c);
            out->vec(NqELLIPSEA_A, a);
            out->vec(NqELLIPSEA_B, b);
            // The class stores the opposite of the interactor's flag.
            out->integer(NqELLIPSEA_Unfilled, filled ? 0 : 1);
        } else if (filled) {
            // The disc is a mesh of two rows, the centre repeated for each rim point and then the
            // rim, joined by straight lines through order 2.
            std::vector<NqVECTOR> grid(kRim, c);
            const std::vector<NqVECTOR> edge = rim(pl, c, r, zero);
            grid.insert(grid.end(), edge.begin(), edge.end());
            mesh(out, kRim, 2, order, 2, true, grid);
        } else {
            curve(out, NqCLID_NURBS, rim(pl, c, r, zero), order, true);
        }
        return true;
    }
    if (p.size() < needed) return refuse(why, "Nothing made: the solid has no height");
    // The height is the movement along the plane's vertical axis from the rim point to the third
    // point, and it is then applied along the normal. A movement of -3 builds the solid 3 against
    // the normal.
    const NqFLOAT d = component(p[1], p[2], pl.v);
    if (fabs(d) <= kNoExtent) return refuse(why, "Nothing made: the solid has no height");
    const NqINT kind = extruded == 2 ? NqIACIRK_CUTCONE : setting(ia, NqIACIRA_Kind, NqIACIRK_CYLINDER);
    // The radius of the top: equal to the base for a cylinder, 0 for a cone, and taken from the
    // fourth point below for a cut cone or hyperboloid.
    NqFLOAT r2 = kind == NqIACIRK_CYLINDER ? r : 0;
    if (kind == NqIACIRK_CUTCONE) {
        r2 = planar(pl, p[0], p[3]);
        if (r2 <= kNoExtent) return refuse(why, "Nothing made: the top has no radius");
    }
    NqVECTOR cv;
    VMul(&cv, &pl.n, d);
    const NqVECTOR top = plus(c, cv);
    if (nurbs) {
        std::vector<NqVECTOR> grid = rim(pl, c, r, zero);
        const std::vector<NqVECTOR> upper =
            kind == NqIACIRK_CONE ? std::vector<NqVECTOR>(kRim, top) : rim(pl, c, r2, cv);
        grid.insert(grid.end(), upper.begin(), upper.end());
        mesh(out, kRim, 2, order, 2, true, grid);
        return true;
    }
    // The analytic solids as the host's surfaces read them: a cylinder from its base at Center
    // along C; a cone from its apex at Center along C to its base; a cut cone and a hyperboloid as
    // the zone between two faces centred on the axis, the cut cone's Center its cone's apex, the
    // hyperboloid's its waist (the smaller ring). Faces are framed by vectors (N along A, M along
    // B). Two rings of one size make a cylinder, the limit of either zone.
    const NqFLOAT k = r2 / r; // the top ring against the base ring
    const bool zone = kind == NqIACIRK_CUTCONE || extruded == 2;
    // Rings of equal size have to be caught here, since k = 1 would make both 1 / z and 1 / (1 -
    // k) below divide by zero.
    if ((zone && fabs(k - 1) <= kNoExtent) || (!zone && kind != NqIACIRK_CONE)) {
        out->clid = NqCLID_CYLINDER;
        out->vec(NqCYLA_Center, c);
        out->vec(NqCYLA_A, a);
        out->vec(NqCYLA_B, b);
        out->vec(NqCYLA_C, cv);
        out->vec(NqCYLA_P1, c);
        out->vec(NqCYLA_N1, a);
        out->vec(NqCYLA_M1, b);
        out->vec(NqCYLA_P2, top);
        out->vec(NqCYLA_N2, a);
        out->vec(NqCYLA_M2, b);
        return true;
    }
    NqVECTOR scaled_a, scaled_b;
    VMul(&scaled_a, &a, k);
    VMul(&scaled_b, &b, k);
    if (extruded == 2) {
        // The waist ring at Center; the other ring lies at the height z where sqrt(1 + z^2) is
        // the ratio of the rings, C taking the axis to that height.
        const bool waist_at_base = k > 1;
        // Always above 1 here, so the root is real and not zero. Rings of 3 and 5 with the waist
        // at the base give 5/3 and z = sqrt(25/9 - 1) = 4/3, so the axis is 3/4 of the height
        // vector. With the waist on top the axis keeps its direction, and the base lies at -z.
        const NqFLOAT ratio = waist_at_base ? k : 1 / k;
        const NqFLOAT z = sqrt(ratio * ratio - 1);
        NqVECTOR axis;
        VMul(&axis, &cv, 1 / z);
        out->clid = NqCLID_HYPERBOLOID;
        out->vec(NqHYPA_Center, waist_at_base ? c : top);
        out->vec(NqHYPA_A, waist_at_base ? a : scaled_a);
        out->vec(NqHYPA_B, waist_at_base ? b : scaled_b);
        out->vec(NqHYPA_C, axis);
        out->vec(NqHYPA_P1, c);
        out->vec(NqHYPA_N1, a);
        out->vec(NqHYPA_M1, b);
        out->vec(NqHYPA_P2, top);
        out->vec(NqHYPA_N2, scaled_a);
        out->vec(NqHYPA_M2, scaled_b);
        return true;
    }
    if (kind == NqIACIRK_CUTCONE) {
        // The apex where the radius reaches zero, r / (r - r2) heights from the base; C runs from
        // it to the base, whose ring A and B span.
        const NqVECTOR apex = along(c, cv, 1 / (1 - k));
        NqVECTOR to_base;
        VSub(&to_base, &apex, &c);
        out->clid = NqCLID_CUTCONE;
        out->vec(NqCUTCONEA_Center, apex);
        out->vec(NqCUTCONEA_A, a);
        out->vec(NqCUTCONEA_B, b);
        out->vec(NqCUTCONEA_C, to_base);
        out->vec(NqCUTCONEA_P1, c);
        out->vec(NqCUTCONEA_N1, a);
        out->vec(NqCUTCONEA_M1, b);
        out->vec(NqCUTCONEA_P2, top);
        out->vec(NqCUTCONEA_N2, scaled_a);
        out->vec(NqCUTCONEA_M2, scaled_b);
        return true;
    }
    NqVECTOR down; // the cone, from its apex at the top
    VMul(&down, &cv, -1);
    out->clid = NqCLID_CONE;
    out->vec(NqCONEA_Center, top);
    out->vec(NqCONEA_A, a);
    out->vec(NqCONEA_B, b);
    out->vec(NqCONEA_C, down);
    out->vec(NqCONEA_P, c);
    out->vec(NqCONEA_N, a);
    out->vec(NqCONEA_M, b);
    return true;
}

// Repeated points are dropped first, so every count below is of distinct successive points. For a
// solid the last point is not a corner but sets the height.
bool outline_shape(NqOBJ *ia, const std::vector<NqVECTOR> &entered, Shape *out, const char **why)
{
    const Plane pl = plane_of(ia);
    std::vector<NqVECTOR> p = distinct(entered);
    if (setting(ia, NqIANUA_Nurbs, 0)) {
        if (p.size() < 2) return refuse(why, "Nothing made: the curve needs two points");
        const NqINT order = setting(ia, NqIANUA_Order, 3);
        // A trim curve is closed whatever the interactor's closed setting says; that setting
        // counts only for the plain curve.
        if (setting(ia, NqIANUA_TrimCurve, 0))
            curve(out, NqCLID_TRIMNURBS, to_parameters(ia, pl, p), order, true);
        else
            curve(out, NqCLID_NURBS, p, order, setting(ia, NqIANUA_Closed, 0) != 0);
        return true;
    }
    const bool extruded = setting(ia, NqIANUA_Extruded, 0) != 0;
    NqFLOAT d = 0;
    if (extruded) {
        // Three corners and the point for the height.
        if (p.size() < 4) return refuse(why, "Nothing made: give the outline and then the height");
        // Measured from the last corner to the height point, so it has to be read before that
        // point is removed. The area test further down then sees the outline alone.
        d = component(p[p.size() - 2], p.back(), pl.v);
        p.pop_back();
        if (fabs(d) <= kNoExtent) return refuse(why, "Nothing made: the solid has no height");
    }
    if (!has_area(p)) return refuse(why, "Nothing made: the outline has no area");
    // All three classes below take these two tags, so they are set before the class is chosen.
    out->integer(NqPOLYGONA_Count, (NqINT)p.size());
    out->points(NqPOLYGONA_Points, p);
    if (!extruded) {
        out->clid = NqCLID_POLYGON;
    } else if (setting(ia, NqIANUA_Prism, 0)) {
        out->clid = NqCLID_POLYHEDRON;
        // The extrusion is given as a point, the first corner moved by the height, not as a
        // direction.
        out->vec(NqPOLYHEDRONA_Extrusion, along(p[0], pl.n, d));
    } else {
        out->clid = NqCLID_POLYMID;
        NqVECTOR mean;
        VAverage(&mean, (int)p.size(), p.data());
        out->vec(NqPOLYMIDA_Apex, along(mean, pl.n, d));
    }
    return true;
}

// Takes over the made object: afterwards it is either in the layer or deleted, so the caller must
// not delete it, nor use it after a false return.
bool insert_made(NqOBJ *ia, NqOBJ *made)
{
    NqOBJ *layer = nullptr;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    if (!layer || !made) {
        if (made) NqObjectDelete(made);
        return false;
    }
    NqHeld held(layer);
    // The lock encloses the undo bracket, which encloses insertion and selection, so that one undo
    // takes back both. A failed insertion does not return early, because the bracket must still be
    // closed and the lock released, in that order.
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    const bool placed = NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, made) != NULL;
    if (placed)
        NqSendMsgA3(layer, NqPLAYM_CONSIDERSELECT, NULL, NULL, made);
    else
        NqObjectDelete(made);
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return placed;
}

} // namespace nqiashape
