// The Link's wireframe.
#include "plugins/objects/movira/CHRlinkWire.h"

#include <cmath>

#include "chrono/chlinks.h"
#include "chrono/chnqconv.h"
#include "chrono/chobjects.h"
#include "core/nqcolor.h"
#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/movira/CHRlink.h"

namespace chrono {

namespace {

// These first three colours mark the state of the link and go to the glyph only; the line is drawn
// in link_dir_color whatever the state.
const NqFLOATCOLOR link_color = {1.0, 1.0, 0.0, 1.0};
const NqFLOATCOLOR link_disabled = {0.2, 1.0, 0.2, 1.0};
const NqFLOATCOLOR link_learn = {0.9, 0.6, 0.3, 1.0};
const NqFLOATCOLOR link_dir_color = {1.0, 0.1, 0.1, 1.0};
// The starting value of the class colour below, kept apart and constant so that freeing the class
// can put it back.
const NqWIRECOLOR own_color = {{1.0, 0.0, 1.0}, 1};
// Half the side of the box glyphs and the radius of most small rings, so the glyphs share one
// scale.
constexpr double a = 0.02;
// Two points for the straight lead-in, 24 for the coil and two for the lead-out. fill_line()
// writes these indices outright, so the number and its loop must change together.
constexpr int kSpringPoints = 28;

// The instance record.
struct WireData {
    NqOBJ *link;        // the Link drawn, read from NqWIREA_Object at each update
    int type;           // the link type the glyph was built for, -1 after creation
    int line_mode;      // 0 straight, 1 spring zig-zag
    // Owned by this record. While it is not NULL its size matches line_mode, and draw() relies on
    // that to know how many points to send.
    NqVECTOR *line;     // 2 or 28 points, NULL when no line is drawn
    NqVECTOR *glyph;    // the three polylines one after the other, NULL without
    int counts[3];      // the points of each polyline (0: not drawn)
    NqFLOATCOLOR color; // of the glyph
    int engine_mode;    // the engine mode the engine glyph was built for, -1 after creation
};

NqCLASSREG wire_reg;
NqWIRECOLOR color = own_color;
NqWIRECOLOR *color_of(NqCLASS *) { return &color; }
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of>("Link wire"); }

WireData *data_of(NqCLASS *cl, NqOBJ *obj) { return (WireData *)NqCL_IADDR(cl, obj); }

using V = ChVector<double>;

NqVECTOR nq(const V &v) { return NqVECTOR{v.x, v.y, v.z}; }
V ch(const NqVECTOR &v) { return V(v.r, v.s, v.t); }

void free_line(WireData *d)
{
    delete[] d->line;
    d->line = nullptr;
}

// The counts are cleared with the pointer, because poly() and draw() work from them and must not
// describe memory that is gone.
void free_glyph(WireData *d)
{
    delete[] d->glyph;
    d->glyph = nullptr;
    d->counts[0] = d->counts[1] = d->counts[2] = 0;
}

// Makes room for polylines of n1, n2, n3 points (zeroed).
void alloc_glyph(WireData *d, int n1, int n2, int n3)
{
    // The old glyph goes first, since free_glyph() also zeroes the counts that are set next.
    free_glyph(d);
    d->counts[0] = n1, d->counts[1] = n2, d->counts[2] = n3;
    if (n1 + n2 + n3 > 0) d->glyph = new NqVECTOR[(size_t)(n1 + n2 + n3)]();
}

NqVECTOR *poly(WireData *d, int k)
{
    // The offset is the sum of the earlier counts, so alloc_glyph() must have set them. With
    // counts 19, 19, 2 the third polyline starts at point 38; with 0, 0, 16 it starts at point 0.
    int start = 0;
    for (int i = 0; i < k; i++) start += d->counts[i];
    return d->glyph + start;
}

enum Plane { XY, YZ, XZ };

// n points of a circle of radius r in `plane` (XY at height z), the first and last the same.
void ring(NqVECTOR *p, double r, Plane plane, int n, double z = 0)
{
    for (int j = 0; j < n; j++) {
        // Dividing by n - 1 makes the last point fall on the first and close the ring, so n must
        // be at least 2. With n = 19 the step is 20 degrees.
        const double t = 2 * M_PI * j / (n - 1), c = r * std::cos(t), s = r * std::sin(t);
        switch (plane) {
        case XY: p[j] = NqVECTOR{c, s, z}; break;
        case YZ: p[j] = NqVECTOR{0, c, s}; break;
        case XZ: p[j] = NqVECTOR{c, 0, s}; break;
        }
    }
}

// Two 8-point polylines along the edges of the box -a..a, -a..a, zlo..zhi.
void box(NqVECTOR *p1, NqVECTOR *p2, double zlo, double zhi)
{
    // The two polylines have 14 segments for the 12 edges of the box. Two edges are drawn twice,
    // the top one at x = -a and the bottom one at x = a, because a continuous stroke has to pass
    // over them again.
    const NqVECTOR first[8] = {{-a, a, zlo}, {-a, -a, zlo}, {-a, -a, zhi}, {-a, a, zhi},
                               {-a, a, zlo}, {a, a, zlo},   {a, -a, zlo},  {-a, -a, zlo}};
    const NqVECTOR second[8] = {{a, a, zhi}, {a, -a, zhi}, {-a, -a, zhi}, {-a, a, zhi},
                                {a, a, zhi}, {a, a, zlo},  {a, -a, zlo},  {a, -a, zhi}};
    for (int i = 0; i < 8; i++) p1[i] = first[i], p2[i] = second[i];
}

// Nothing here knows the size of the target, so the polyline must have been allocated with at
// least as many points as the list holds.
void set_points(NqVECTOR *p, std::initializer_list<NqVECTOR> pts)
{
    for (const NqVECTOR &v : pts) *p++ = v;
}

// The axis frame: X along p1 (or X), Z = X x Y normalised, Y = Z x X.
struct Axis {
    V x, y, z;
    explicit Axis(const V &p1)
    {
        // When the markers coincide p1 has no direction and cannot be normalised, so X stands in
        // for it.
        x = p1.Length() < 1e-20 ? V(1, 0, 0) : p1.GetNormalized();
        // For p1 = (2, 0, 0) this gives x = (1, 0, 0), z = (0, 0, 1) and y = (0, 1, 0). For p1
        // along Y the cross product vanishes, z falls back to (1, 0, 0) and y becomes (0, 0, 1).
        z = x.Cross(V(0, 1, 0));
        z = z.Length() < 1e-20 ? V(1, 0, 0) : z.GetNormalized();
        y = z.Cross(x);
        if (y.Length() < 1e-20) y = V(1, 0, 0);
    }
    // Turns a point given along and across the axis into object coordinates. A(p1.Length(), 0, 0)
    // is p1 itself: for p1 = (0, 3, 4) the length is 5 and A(5, 0, 0) gives (0, 3, 4) back.
    NqVECTOR operator()(double px, double py, double pz) const { return nq(x * px + y * py + z * pz); }
};

// Marker 1's frame against marker 2's.
struct M1 {
    ChCoordsys<double> rel;
    NqVECTOR operator()(const NqVECTOR &p) const { return nq(rel.TrasformLocalToParent(ch(p))); }
};

// The static glyph of `type`.
void create_points(WireData *d, int type)
{
    // Shapes that depend only on the type are filled here. Those that depend on the state of the
    // link only get their room, and update_points() writes into it, so the counts here and the
    // indices there must agree. A type not listed gets no glyph.
    switch (type) {
    case LNK_LOCK:
        alloc_glyph(d, 8, 8, 0);
        box(poly(d, 0), poly(d, 1), -0.02, 0.02);
        break;
    case LNK_SPHERICAL:
        alloc_glyph(d, 19, 19, 0);
        ring(poly(d, 0), a, XY, 19);
        ring(poly(d, 1), a, YZ, 19);
        break;
    case LNK_POINTPLANE:
    case LNK_PLANEPLANE:
    case LNK_PARALLEL:
        alloc_glyph(d, 5, 0, 0);
        set_points(poly(d, 0),
                   {{0.08, 0.08, 0}, {-0.08, 0.08, 0}, {-0.08, -0.08, 0}, {0.08, -0.08, 0}, {0.08, 0.08, 0}});
        break;
    case LNK_POINTLINE:
        alloc_glyph(d, 2, 0, 0);
        set_points(poly(d, 0), {{0.08, 0, 0}, {-0.08, 0, 0}});
        break;
    case LNK_CYLINDRICAL:
        alloc_glyph(d, 19, 19, 2);
        ring(poly(d, 0), a, XY, 19, 0.08);
        ring(poly(d, 1), a, XY, 19, -0.08);
        set_points(poly(d, 2), {{a, 0, -0.08}, {a, 0, 0.08}});
        break;
    case LNK_PRISMATIC:
        alloc_glyph(d, 8, 8, 0);
        box(poly(d, 0), poly(d, 1), -0.08, 0.08);
        break;
    case LNK_OLDHAM:
    case LNK_UNIVERSAL:
        alloc_glyph(d, 19, 2, 2);
        ring(poly(d, 0), a, XY, 19);
        set_points(poly(d, 1), {{a, 0, 0}, {-a, 0, 0}});
        set_points(poly(d, 2), {{0, a, 0}, {0, -a, 0}});
        break;
    case LNK_REVOLUTE:
        alloc_glyph(d, 19, 19, 0);
        ring(poly(d, 0), a, XY, 19, 0.01);
        ring(poly(d, 1), a, XY, 19, -0.01);
        break;
    case LNK_HOOK: {
        alloc_glyph(d, 19, 0, 0);
        NqVECTOR *p = poly(d, 0);
        // The stroke starts at the tip of the shank and then enters the circle at 110 degrees (i =
        // 1), going round to 450 degrees, which is the top again (i = 18).
        p[0] = NqVECTOR{0, 0.06, 0};
        for (int i = 1; i <= 18; i++) {
            const double t = 2 * M_PI * i / 18 + M_PI / 2;
            p[i] = NqVECTOR{a * std::cos(t), a * std::sin(t), 0};
        }
        break;
    }
    // 36 zeroed points, the number the helix loop in update_points() fills.
    case LNK_SCREW: alloc_glyph(d, 36, 0, 0); break;
    case LNK_PERPEND:
        alloc_glyph(d, 5, 0, 0);
        set_points(poly(d, 0),
                   {{0.08, 0, 0.08}, {-0.08, 0, 0.08}, {-0.08, 0, -0.08}, {0.08, 0, -0.08}, {0.08, 0, 0.08}});
        break;
    case LNK_GEAR: alloc_glyph(d, 30, 30, 0); break;
    // Each rim takes 20 points of a closed circle and one more for its centre, which draws a
    // spoke.
    case LNK_WHEEL: alloc_glyph(d, 21, 21, 2); break;
    // A cage() polyline takes 18 points, two for each of its nine steps; the last two points are
    // the rod.
    case LNK_LINACTUATOR: alloc_glyph(d, 18, 18, 2); break;
    case LNK_CARDANO: {
        alloc_glyph(d, 10, 10, 0);
        ring(poly(d, 0), a, XY, 9);
        // The tenth point joins the end of the ring to the centre. The second polyline has the
        // same form but is written at each update, since it turns with marker 1.
        poly(d, 0)[9] = NqVECTOR{0, 0, 0};
        break;
    }
    // No room is made yet, because the point counts depend on the engine mode. Forgetting the mode
    // makes update_points() build the glyph even if the mode is the same as before the type
    // changed.
    case LNK_ENGINE: d->engine_mode = -1; break;
    case LNK_BRAKE: alloc_glyph(d, 0, 0, 16); break;
    // Two cages of 18 points, then nine points for the piston's ring and two for its rod.
    case LNK_PNEUMATIC: alloc_glyph(d, 18, 18, 11); break;
    case LNK_CLEARANCE: alloc_glyph(d, 50, 50, 0); break;
    default: break;
    }
}

// The cage of radius r between the planes x = 0 and x = len, turned by A, into polylines 1, 2.
void cage(WireData *d, const Axis &A, double r, double len)
{
    NqVECTOR *p1 = poly(d, 0), *p2 = poly(d, 1);
    double x = 0, y = len;
    for (int k = 0; k <= 8; k++) {
        const double t = 2 * M_PI * k / 8, c = r * std::cos(t), s = r * std::sin(t);
        // Swapping x and y after each step makes a polyline go out along one edge, follow the rim,
        // and come back along the next. The second one does the same from the other end, so
        // together they cover both rims. Step 8 repeats step 0 to close the cage.
        p1[2 * k] = A(x, c, s), p1[2 * k + 1] = A(y, c, s);
        p2[2 * k] = A(y, c, s), p2[2 * k + 1] = A(x, c, s);
        std::swap(x, y);
    }
}

// A point of the absolute space in marker 2's frame.
NqVECTOR in_m2(const ChCoordsys<double> &m2, const V &abs) { return nq(m2.TrasformParentToLocal(abs)); }

// The moving parts of `type`.
void update_points(WireData *d, ChLinkMarkers *link, int type, const V &p1, const ChCoordsys<double> &m1abs,
                   const ChCoordsys<double> &m2abs)
{
    const Axis A(p1);
    const M1 m1{link->GetRelM()};
    switch (type) {
    case LNK_SCREW: {
        const ChLinkScrew *s = dynamic_cast<ChLinkScrew *>(link);
        const double tau = s ? s->Get_tau() : 0;
        NqVECTOR *p = poly(d, 0);
        for (int i = 0; i < 36; i++) {
            // Three turns over 35 steps. The height is tau * t, so tau is the rise per radian:
            // with 0.01 the helix ends about 0.19 above its start. Without a screw link tau is 0
            // and the helix lies flat.
            const double t = 6 * M_PI * i / 35;
            p[i] = NqVECTOR{a * std::cos(t), a * std::sin(t), tau * t};
        }
        break;
    }
    case LNK_GEAR: {
        const ChLinkGear *g = dynamic_cast<ChLinkGear *>(link);
        ChBody *b1 = link->GetMarker1()->GetBody(), *b2 = link->GetMarker2()->GetBody();
        if (!g || !b1 || !b2) break;
        const V c1 = b1->Frame().TrasformLocalToParent(g->Get_local_shaft1().GetPos());
        const V c2 = b2->Frame().TrasformLocalToParent(g->Get_local_shaft2().GetPos());
        // The shaft's own Z axis, turned first by the shaft's frame in the body and then by the
        // body, which gives its direction in absolute space.
        const V dir[2] = {b1->GetRot().Rotate(g->Get_local_shaft1().GetRot().Rotate(V(0, 0, 1))),
                          b2->GetRot().Rotate(g->Get_local_shaft2().GetRot().Rotate(V(0, 0, 1)))};
        const V l = c2 - c1, centre[2] = {c1, c2};
        // The pitch radii: r1 + r2 (r2 - r1 with inner teeth) the centres' distance, r1 / r2 the ratio.
        const double tau = std::fabs(g->Get_tau()), len = l.Length();
        // With the centres 0.3 apart and tau 0.5, outer teeth give den 1.5 and radii 0.1 and 0.2,
        // whose sum is 0.3. Inner teeth give den 0.5 and radii 0.3 and 0.6, whose difference is
        // 0.3. An inner ratio of 1 would divide by zero, so both radii then take the full
        // distance.
        const double den = g->Get_epicyclic() ? std::fabs(1 - tau) : 1 + tau;
        const double r[2] = {den > 1e-20 ? len * tau / den : len, den > 1e-20 ? len / den : len};
        for (int k = 0; k < 2; k++) {
            // y is square to the shaft and to the line of centres, so x = y cross z lies in the
            // wheel's plane, along the part of that line square to the shaft. Each cross product
            // vanishes when its vectors are parallel, hence the fallbacks.
            V z = dir[k].GetNormalized(), y = z.Cross(l);
            y = y.Length() < 1e-20 ? V(1, 0, 0) : y.GetNormalized();
            V x = y.Cross(z);
            x = x.Length() < 1e-20 ? V(1, 0, 0) : x.GetNormalized();
            NqVECTOR *p = poly(d, k);
            for (int j = 0; j < 30; j++) {
                const double t = 2 * M_PI * j / 29;
                p[j] = in_m2(m2abs, centre[k] + x * (r[k] * std::cos(t)) + y * (r[k] * std::sin(t)));
            }
        }
        break;
    }
    case LNK_WHEEL: {
        // The wheel's centre and axis are marker 1's (its spin is in marker 1's rotation).
        const ChLinkWheel *w = dynamic_cast<ChLinkWheel *>(link);
        // A link that is not a ChLinkWheel gets a radius and thickness of 0, which shrinks both
        // rims to marker 1's position.
        const double r = w ? w->Get_radius() : 0, h = w ? w->Get_thickness() : 0;
        NqVECTOR *q1 = poly(d, 0), *q2 = poly(d, 1);
        for (int j = 0; j < 20; j++) {
            const double t = 2 * M_PI * j / 19;
            q1[j] = in_m2(m2abs, m1abs.TrasformLocalToParent(V(r * std::cos(t), r * std::sin(t), 0)));
            q2[j] = in_m2(m2abs, m1abs.TrasformLocalToParent(V(r * std::cos(t), r * std::sin(t), h)));
        }
        // The closing point runs from the rim to the centre. This spoke is what makes the spin
        // visible, as a plain circle looks the same at each angle.
        q1[20] = in_m2(m2abs, m1abs.pos);
        q2[20] = in_m2(m2abs, m1abs.TrasformLocalToParent(V(0, 0, h)));
        poly(d, 2)[0] = poly(d, 2)[1] = NqVECTOR{0, 0, 0};
        break;
    }
    case LNK_LINACTUATOR: {
        const ChLinkLinActuator *la = dynamic_cast<ChLinkLinActuator *>(link);
        // The cage shows the actuator's offset, starting at the origin; the rod below spans the
        // whole distance to marker 1.
        cage(d, A, a, la ? la->Get_lin_offset() : 0);
        set_points(poly(d, 2), {A(0, 0, 0), A(p1.Length(), 0, 0)});
        break;
    }
    case LNK_CARDANO: {
        NqVECTOR *p = poly(d, 1);
        // The ring is made afresh before it is moved by m1. Moving the points of the previous
        // update again would add up the transforms.
        ring(p, a, XY, 9);
        p[9] = NqVECTOR{0, 0, 0};
        for (int i = 0; i < 10; i++) p[i] = m1(p[i]);
        break;
    }
    case LNK_ENGINE: {
        const ChLinkEngine *e = dynamic_cast<ChLinkEngine *>(link);
        const int mode = e ? e->Get_eng_mode() : 0;
        // The engine glyph depends on nothing but the mode, so it is rebuilt only when that
        // changes. The point counts differ (57 in mode 4, 35 otherwise), which is why the rebuild
        // allocates anew.
        if (mode == d->engine_mode) break;
        d->engine_mode = mode;
        if (mode == 4) {
            alloc_glyph(d, 19, 19, 19);
            ring(poly(d, 0), a, XY, 19);
            ring(poly(d, 1), 0.024, YZ, 19);
            ring(poly(d, 2), a, XZ, 19);
        } else {
            alloc_glyph(d, 8, 8, 19);
            box(poly(d, 0), poly(d, 1), mode == 3 ? -0.04 : -0.08, 0);
            ring(poly(d, 2), a, XY, 19);
        }
        break;
    }
    case LNK_BRAKE: {
        const ChLinkBrake *b = dynamic_cast<ChLinkBrake *>(link);
        const int mode = b ? b->Get_brake_mode() : 0;
        NqVECTOR *p = poly(d, 2);
        if (mode == 0) {
            ring(p, 0.05, XY, 16);
            for (int i = 0; i < 16; i++) p[i] = m1(p[i]);
        } else if (mode == 1) {
            // The polyline keeps its 16 points in both modes. Here 15 of them coincide at one end
            // and the last is the other end, so a single straight stroke shows.
            for (int i = 0; i < 15; i++) p[i] = NqVECTOR{-0.08, 0, 0};
            p[15] = NqVECTOR{0.08, 0, 0};
        }
        break;
    }
    case LNK_PNEUMATIC: {
        const ChLinkPneumaticActuator *pa = dynamic_cast<ChLinkPneumaticActuator *>(link);
        if (!pa) break;
        // The radius follows from the piston's area, A = pi * r * r: an area of 0.01 gives about
        // 0.056.
        const double r = std::sqrt(pa->Get_pneu_A() / M_PI), len = pa->Get_pneu_L();
        const double xp = link->GetRelM().pos.x - pa->Get_lin_offset();
        cage(d, A, r, len);
        NqVECTOR *p = poly(d, 2);
        for (int j = 0; j <= 8; j++) {
            const double t = 2 * M_PI * j / 8;
            p[j] = NqVECTOR{xp, r * std::cos(t), r * std::sin(t)};
        }
        p[9] = A(xp, 0, 0), p[10] = A(p1.Length(), 0, 0);
        break;
    }
    case LNK_CLEARANCE: {
        const ChLinkClearance *c = dynamic_cast<ChLinkClearance *>(link);
        if (!c || c->Get_diameter() < 0) break;
        // The outer ring is the hole and stays in marker 2's frame, the inner one is the pin and
        // follows marker 1. A diameter of 0.1 with a clearance of 0.01 gives radii 0.06 and 0.05.
        ring(poly(d, 0), c->Get_diameter() / 2 + c->Get_clearance(), XY, 50);
        NqVECTOR *p = poly(d, 1);
        ring(p, c->Get_diameter() / 2, XY, 50);
        for (int i = 0; i < 50; i++) p[i] = m1(p[i]);
        break;
    }
    default: break;
    }
}

// Writes the line from the origin to p1. The caller must have allocated it for the current
// line_mode, as the number of points written depends on that alone.
void fill_line(WireData *d, const V &p1)
{
    if (d->line_mode == 0) {
        d->line[0] = NqVECTOR{0, 0, 0}, d->line[1] = nq(p1);
        return;
    }
    const Axis A(p1);
    const double L = p1.Length();
    d->line[0] = A(0, 0, 0);
    d->line[1] = A(0.2 * L, 0, 0);
    // For L = 1 the coil runs from 0.2 to about 0.71, and point 26 then leads back to the axis at
    // 0.8. The angle is i in radians, about 57 degrees a point. The coil's radius stays 0.02
    // whatever L is, so stretching the link only spreads the turns.
    for (int i = 2; i <= 25; i++)
        d->line[i] = A((0.6 * (i - 2) / 27 + 0.2) * L, 0.02 * std::sin(i), 0.02 * std::cos(i));
    d->line[26] = A(0.8 * L, 0, 0);
    d->line[27] = A(L, 0, 0);
}

void *do_update(NqCLASS *cl, NqOBJ *obj)
{
    WireData *d = data_of(cl, obj);
    NqDoSuperA3(cl, obj, NqWIREM_DOUPDATE, NULL, NULL, NULL); // the base's "made" flag
    NqOBJ *host = nullptr;
    NqGetAttrs(obj, NqWIREA_Object, &host, NqTAG_END);
    d->link = host;
    ChLink *l = nullptr;
    if (host) NqGetAttrs(host, ChLINKA_Link, &l, NqTAG_END);
    ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(l);
    if (!link || !link->IsValid() || !link->GetMarker1() || !link->GetMarker2()) {
        NqDoSuperA3(cl, obj, NqRM_UPDATE, NULL, NULL, NULL);
        d->counts[0] = d->counts[1] = d->counts[2] = 0;
        // A missing line also makes the next update with a valid link allocate one, whatever its
        // mode.
        free_line(d);
        return obj;
    }
    NqINT type = -1;
    NqGetAttrs(host, ChLINKA_LinkType, &type, NqTAG_END);
    const ChLinkMasked *masked = dynamic_cast<ChLinkMasked *>(link);
    // The spring form is for the spring type and for another masked link whose distance force is
    // present and active.
    const int mode =
        (masked && masked->GetForce_D() && masked->GetForce_D()->Get_active()) || type == LNK_SPRING ? 1 : 0;
    const ChCoordsys<double> m1abs = link->GetMarker1()->GetAbsCoord(), m2abs = link->GetMarker2()->GetAbsCoord();
    NqVECTOR np;
    VectToNqVect(m1abs.pos, &np);
    // np goes in as marker 1's absolute position and comes back in the Link's object space, where
    // the line starts at the origin.
    NqSendMsgA3(host, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &np);
    const V p1 = ch(np);

    d->color = link_color;
    if (link->IsDisabled()) d->color = link_disabled;
    const ChLinkLinActuator *la = dynamic_cast<ChLinkLinActuator *>(link);
    const ChLinkEngine *engine = dynamic_cast<ChLinkEngine *>(link);
    // Tested last, so that an actuator or engine that is learning shows link_learn even when it is
    // disabled.
    if ((type == LNK_LINACTUATOR && la && la->Get_learn()) || (type == LNK_ENGINE && engine && engine->Get_learn()))
        d->color = link_learn;

    // A disabled link loses its line, except a linear actuator. The four types named first have
    // none in any state.
    const bool no_line = type == LNK_POINTSPLINE || type == LNK_TRAJECTORY || type == LNK_WHEEL ||
                         type == LNK_PNEUMATIC || (link->IsDisabled() && type != LNK_LINACTUATOR);
    if (no_line) {
        free_line(d);
    } else {
        // The array is replaced only when its size would change or there is none, as after
        // free_line() or in a fresh copy; otherwise the points are overwritten in place.
        if (mode != d->line_mode || !d->line) {
            free_line(d);
            d->line_mode = mode;
            d->line = new NqVECTOR[mode ? kSpringPoints : 2]();
        }
        fill_line(d, p1);
    }
    // The glyph has to be rebuilt before update_points() runs, because that writes by the new
    // type's counts.
    if (type != d->type) {
        d->type = type;
        free_glyph(d);
        create_points(d, type);
    }
    update_points(d, link, type, p1, m1abs, m2abs);
    return obj;
}

void *draw(NqCLASS *cl, NqOBJ *obj, NqOBJ *dc)
{
    WireData *d = data_of(cl, obj);
    // Without a drawing context there is nothing to do, and the call still reports success.
    if (!dc) return NqIntToWord(1);
    NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, &d->color);
    if (d->glyph)
        for (int k = 0; k < 3; k++)
            if (d->counts[k] > 0) NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(d->counts[k]), NULL, poly(d, k));
    if (d->line) {
        // The colour set above still holds in the context, so the line needs its own.
        NqSendMsgA3(dc, NqWFDCM_SETCOLOR, NULL, NULL, (void *)&link_dir_color);
        NqSendMsgA3(dc, NqWFDCM_DRAWPOLY, NqIntToWord(d->line_mode ? kSpringPoints : 2), NULL, d->line);
    }
    return NqIntToWord(1);
}

void init(WireData *d)
{
    *d = WireData{};
    // With -1 the first update sees a change of type and builds the glyph.
    d->type = -1, d->engine_mode = -1, d->line_mode = 0;
    d->color = link_color;
    // Two zeroed points fit line_mode 0, so the object can be drawn before its first update.
    d->line = new NqVECTOR[2]();
}

void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_COPY, p1, p2, p3);
    if (!c) return NULL;
    const WireData *s = data_of(cl, obj);
    WireData *d = data_of(cl, c);
    *d = *s;
    // The assignment above copied the source's pointers. Both must be replaced, or two objects
    // would delete the same arrays. The line can stay NULL, since the next update makes one.
    d->line = nullptr;
    const int n = s->counts[0] + s->counts[1] + s->counts[2];
    // The glyph needs a real copy: the type is copied too, so an update of the copy would see no
    // change of type and not build it.
    d->glyph = s->glyph && n > 0 ? new NqVECTOR[(size_t)n] : nullptr;
    for (int i = 0; d->glyph && i < n; i++) d->glyph[i] = s->glyph[i];
    return c;
}

void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // The record belongs to the new object o, not to obj, so it can be set up only after the
        // base class has made it.
        if (o) init(data_of(cl, o));
        return o;
    }
    // A message sent to the class itself: p3 is the object that wants a wire, and the new instance
    // receives it as NqWIREA_Object.
    if ((NqOBJ *)cl == obj && method == ChLINKWIREM_WIREFOROBJECT)
        return NqObjectCreate(ChCLID_LINKWIRE, NqWIREA_Object, p3, NqTAG_END);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        NqClassRegFree(&wire_reg);
        color = own_color;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if ((NqOBJ *)cl != obj) switch (method) {
        case NqRM_DELETE: {
            // The arrays are freed before the base class deletes the object, since the record that
            // points to them goes with it.
            WireData *d = data_of(cl, obj);
            free_line(d);
            free_glyph(d);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
        case NqRM_COPY: return copy(cl, obj, p1, p2, p3);
        case NqWIREM_RENDERGEOMETRY: return draw(cl, obj, (NqOBJ *)p2);
        case NqWIREM_DOUPDATE: return do_update(cl, obj);
        default: break;
        }
    void *answer;
    // What was not answered above is tried as an attribute of the class and then goes to the base
    // class.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

} // namespace chrono

int ChrRegisterLinkWireClass(NqAPP *app)
{
    // The Link class and the base wire class have to be registered first: one is bound to this
    // wire below, the other is its superclass.
    if (!ChrRegisterLinkClass(app) || !NqRegisterWireClass(app)) return 0;
    static const NqCLASSDEF def = {
        NqCLID_WIRE, ChCLID_LINKWIRE, chrono::wire_dispatch, sizeof(chrono::WireData), "CHRlinkWire", "movira", NULL, 0,
        NULL,        "Nordquil"};
    if (!NqClassRegister(app, &def, &chrono::wire_reg)) return 0;
    ChrBindWireUnlessBound(ChCLID_LINK, ChCLID_LINKWIRE, ChLINKWIREM_WIREFOROBJECT);
    return 1;
}

// The first wire class bound to an object class stays. If one is set already, a later call changes
// neither the class nor the method, so the order of registration decides.
void ChrBindWireUnlessBound(NqCLID object_class, NqCLID wire_class, NqINT method)
{
    NqINT bound = 0;
    NqGetClassAttrs(object_class, NqPRIMCA_WireForObjClass, &bound, NqTAG_END);
    if (!bound)
        NqSetClassAttrs(object_class, NqPRIMCA_WireForObjClass, NqIntToWord(wire_class), NqPRIMCA_WireForObjMth,
                        NqIntToWord(method), NqTAG_END);
}
