// The library's geometries.
#include "chrono/chgeometry.h"

#include <math.h>

#include <algorithm>
#include <initializer_list>

#include "chrono/chfunction.h"

namespace chrono {
namespace geometry {

namespace {

// A point seen in the frame of `rot` (its transpose applied), or unchanged without one.
ChVector<double> in_frame(const ChVector<double> &p, const ChMatrix33<double> *rot)
{
    if (!rot) return p;
    double r[3];
    // Component c is the dot product of column c of rot with p, which for a rotation undoes the
    // turn. With a quarter turn about z, (0, 1, 0) becomes (1, 0, 0).
    for (int c = 0; c < 3; c++)
        r[c] = rot->GetElement(0, c) * p.x + rot->GetElement(1, c) * p.y + rot->GetElement(2, c) * p.z;
    return ChVector<double>(r[0], r[1], r[2]);
}

// The points of a line at u = i / SAMPLES, i = 0 .. SAMPLES, each given to `f`.
template <class F>
void sample(ChLine &line, F f)
{
    // Both ends count, so f runs SAMPLES + 1 times; the averages below divide by that number.
    for (int i = 0; i <= ChLine::SAMPLES; i++) {
        ChVector<double> p;
        line.Evaluate(p, (double)i / ChLine::SAMPLES, 0, 0);
        f(p);
    }
}

} // namespace

void ChGeometry::GetBoundingBox(double &xmin, double &xmax, double &ymin, double &ymax, double &zmin, double &zmax,
                                ChMatrix33<double> *rot)
{
    (void)rot;
    xmin = xmax = ymin = ymax = zmin = zmax = 0;
}

// Merges this geometry's box into the caller's, so all six arguments must hold values on entry: an
// x range of -1 .. 2 merged with 0 .. 5 becomes -1 .. 5.
void ChGeometry::InflateBoundingBox(double &xmin, double &xmax, double &ymin, double &ymax, double &zmin, double &zmax,
                                    ChMatrix33<double> *rot)
{
    double b[6];
    GetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5], rot);
    xmin = std::min(xmin, b[0]), xmax = std::max(xmax, b[1]);
    ymin = std::min(ymin, b[2]), ymax = std::max(ymax, b[3]);
    zmin = std::min(zmin, b[4]), zmax = std::max(zmax, b[5]);
}

double ChGeometry::Size()
{
    double b[6];
    GetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]);
    return sqrt((b[1] - b[0]) * (b[1] - b[0]) + (b[3] - b[2]) * (b[3] - b[2]) + (b[5] - b[4]) * (b[5] - b[4]));
}

ChVector<double> ChGeometry::Baricenter()
{
    double b[6];
    GetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]);
    return ChVector<double>((b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2);
}

void ChGeometry::CovarianceMatrix(ChMatrix33<double> &C)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) C.SetElement(r, c, 0);
}

void ChGeometry::StreamIN(ChStreamInBinary &in)
{
    if (in.VersionRead() != 1) throw ChException("Unknown version of a stored geometry");
}

void ChLine::Copy(ChGeometry *source)
{
    if (ChLine *line = dynamic_cast<ChLine *>(source)) closed = line->closed, complexity = line->complexity;
}

void ChLine::GetBoundingBox(double &xmin, double &xmax, double &ymin, double &ymax, double &zmin, double &zmax,
                            ChMatrix33<double> *rot)
{
    bool first = true;
    sample(*this, [&](const ChVector<double> &at) {
        const ChVector<double> p = in_frame(at, rot);
        // The first point overwrites whatever the caller's variables held, which gives the min and
        // max below their start. The return leaves the lambda only; sampling goes on.
        if (first) {
            xmin = xmax = p.x, ymin = ymax = p.y, zmin = zmax = p.z;
            first = false;
            return;
        }
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        zmin = std::min(zmin, p.z), zmax = std::max(zmax, p.z);
    });
}

// The samples are evenly spaced in u, not along the length, so a stretch that Evaluate passes
// slowly weighs more.
ChVector<double> ChLine::Baricenter()
{
    ChVector<double> sum;
    sample(*this, [&](const ChVector<double> &p) { sum = sum + p; });
    return sum * (1.0 / (SAMPLES + 1));
}

void ChLine::CovarianceMatrix(ChMatrix33<double> &C)
{
    const ChVector<double> m = Baricenter();
    double acc[3][3] = {};
    sample(*this, [&](const ChVector<double> &p) {
        const double d[3] = {p.x - m.x, p.y - m.y, p.z - m.z};
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) acc[r][c] += d[r] * d[c];
    });
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) C.SetElement(r, c, acc[r][c] / (SAMPLES + 1));
}

void ChLine::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChGeometry::StreamOUT(out);
    out << closed << complexity;
}

void ChLine::StreamIN(ChStreamInBinary &in)
{
    if (in.VersionRead() != 1) throw ChException("Unknown version of a stored line");
    ChGeometry::StreamIN(in);
    int c = 0, n = 0;
    in >> c >> n;
    // Checked before the assignment, so a refused value leaves closed and complexity alone.
    if (n < 0 || n > MAX_COMPLEXITY) throw ChException("A stored line has an impossible complexity");
    closed = c, complexity = n;
}

double ChLine::Lenght(int sampling)
{
    // Multiplied as long long, because two large int values would overflow: 100000 * 100000 is
    // 10000000000. Factors below 1 count as 1.
    const long long wanted = (long long)std::max(1, sampling) * std::max(1, Get_complexity());
    const int steps = (int)std::min<long long>(wanted, MAX_COMPLEXITY);
    double length = 0;
    ChVector<double> prev;
    Evaluate(prev, 0, 0, 0);
    for (int i = 1; i <= steps; i++) {
        ChVector<double> p;
        Evaluate(p, (double)i / steps, 0, 0);
        length += (p - prev).Length();
        prev = p;
    }
    return length;
}

namespace {

// v turned by the angle a about z.
ChVector<double> turned(const ChVector<double> &v, double a)
{
    const double c = cos(a), s = sin(a);
    return ChVector<double>(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
}

// The signed angle from v to n (in the plane), folded into [-pi/2, pi/2]: the line of a contact
// force has no sense.
double line_angle(const ChVector<double> &v, const ChVector<double> &n)
{
    double g = atan2(v.x * n.y - v.y * n.x, v.x * n.x + v.y * n.y);
    // Half a turn reverses the direction but keeps the line: 3 pi/4 becomes -pi/4, and -2 pi/3
    // becomes pi/3.
    if (g > M_PI / 2) g -= M_PI;
    if (g < -M_PI / 2) g += M_PI;
    return g;
}

bool finite_all(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// The largest curvature radius answered; a straight stretch of profile answers this.
constexpr double kMaxRadius = 1e9;
// The step of the numeric derivatives along the cam angle.
constexpr double kAngleStep = 1e-4;

} // namespace

ChLineCam::ChLineCam() { closed = 1; }

// Copy ends in Set_motion_law, which deletes the law held so far, so law must already be null when
// it runs here.
ChLineCam::ChLineCam(const ChLineCam &other) : ChLine(other) { Copy(const_cast<ChLineCam *>(&other)); }

ChLineCam &ChLineCam::operator=(const ChLineCam &other)
{
    if (this != &other) {
        ChLine::Copy(const_cast<ChLineCam *>(&other));
        Copy(const_cast<ChLineCam *>(&other));
    }
    return *this;
}

ChLineCam::~ChLineCam() { delete law; }

void ChLineCam::Copy(ChGeometry *source)
{
    ChLine::Copy(source);
    ChLineCam *cam = dynamic_cast<ChLineCam *>(source);
    if (!cam || cam == this) return;
    type = cam->type, phase = cam->phase, Rb = cam->Rb, Rr = cam->Rr;
    p = cam->p, d = cam->d, b0 = cam->b0, e = cam->e;
    internal = cam->internal, negative = cam->negative, center = cam->center;
    // Each cam owns its law, so the source's is duplicated; a shared pointer would be deleted
    // twice.
    Set_motion_law(cam->law ? cam->law->new_Duplicate() : nullptr);
}

// Takes over f, which must come from new and must not be deleted by the caller; null removes the
// law. Setting the present law again does nothing, since deleting it would leave law pointing at
// freed memory.
void ChLineCam::Set_motion_law(ChFunction *f)
{
    if (f == law) return;
    delete law;
    law = f;
}

void ChLineCam::Set_rotating_follower(double mp, double md, double mb0)
{
    p = mp, d = md, b0 = mb0;
    // Law of cosines for the triangle of cam centre, arm pivot and arm tip, so Rb is the tip's
    // distance from the centre at zero lift: p = 3, d = 5, b0 = 0 gives 2. The max keeps a
    // rounding error below zero out of sqrt.
    Rb = sqrt(std::max(0.0, p * p + d * d - 2 * p * d * cos(b0)));
}

void ChLineCam::Set_flat_oscillate(double me, double md, double mb0)
{
    e = me, d = md, b0 = mb0;
    Rb = d * sin(b0) + e;
}

void ChLineCam::Set_eccentric(double me) { e = me; }

double ChLineCam::Get_s() const
{
    // The resting follower lies on the circle of radius Rb, offset sideways by e: Rb = 5 and e = 3
    // give 4. Other types ignore e, and an e beyond Rb gives 0.
    const double ecc = type == CAM_TYPE_ECCENTRICFOLLOWER ? e : 0.0;
    return sqrt(std::max(0.0, Rb * Rb - ecc * ecc));
}

double ChLineCam::Law(double a) const { return law ? law->Get_y(a) : 0.0; }

ChVector<double> ChLineCam::pitch(double a) const
{
    // The follower's point is placed in the fixed frame first; the turn by a at the end carries it
    // into the frame of the cam, in which contact works.
    const double sgn = negative ? -1.0 : 1.0, L = Law(a);
    ChVector<double> P;
    if (type == CAM_TYPE_ROTATEFOLLOWER) {
        const double b = sgn * b0;
        P = ChVector<double>(d - p * cos(L + b), p * sin(L + b), 0);
    } else {
        const double ecc = type == CAM_TYPE_ECCENTRICFOLLOWER ? e : 0.0;
        P = ChVector<double>(sgn * Get_s() + L, ecc, 0);
    }
    return turned(P, a);
}

ChVector<double> ChLineCam::contact(double a) const
{
    const double sgn = negative ? -1.0 : 1.0;
    const double L = Law(a), dL = law ? law->Get_y_dx(a) : 0.0;
    switch (type) {
    case CAM_TYPE_FLAT: {
        // The face x . n = h turns with the cam: its envelope is h n + h' n'.
        const ChVector<double> n = turned(ChVector<double>(sgn, 0, 0), a);
        // dn is the derivative of n by a. With Rb = 2, L = 0.5, dL = 0.1, a = 0 and negative off,
        // the point is (2.5, 0.1, 0).
        const ChVector<double> dn = turned(ChVector<double>(0, sgn, 0), a);
        return n * (Rb + sgn * L) + dn * (sgn * dL);
    }
    case CAM_TYPE_FLATOSCILLATE: {
        // The face of the arm at angle t = L + b: normal (sin t, cos t) at distance d sin t - e.
        const double t = L + sgn * b0;
        const double psi = a + M_PI / 2 - t, dpsi = 1 - dL;
        const double h = d * sin(t) - e;
        const ChVector<double> n(cos(psi), sin(psi), 0), dn(-sin(psi), cos(psi), 0);
        // The envelope divides by dpsi, the rate at which the normal turns; when the normal stands
        // still, only the part along n is answered.
        if (fabs(dpsi) < 1e-12) return n * h;
        return n * h + dn * (d * cos(t) * dL / dpsi);
    }
    default: {
        const ChVector<double> Q = pitch(a);
        if (Rr == 0) return Q;
        // Only the direction of the tangent matters, so the difference is not divided by the step.
        ChVector<double> T = pitch(a + kAngleStep) - pitch(a - kAngleStep);
        ChVector<double> N(T.y, -T.x, 0);
        if (!N.Normalize()) return Q;
        // N is made to point away from the cam centre. For Q = (5, 0, 0), N = (1, 0, 0) and Rr = 1
        // the profile lies at x = 4, or at x = 6 for an internal cam.
        if (N.Dot(Q) < 0) N = -N;
        return internal ? Q + N * Rr : Q - N * Rr;
    }
    }
}

void ChLineCam::EvaluateCamPoint(double u, ChVector<double> &point, double &g, double &q)
{
    const double a = 2 * M_PI * u, h = kAngleStep;
    const ChVector<double> c = contact(a);
    point = center + turned(c, phase);
    // Curvature radius of the profile, |c'|^3 / (c' x c''), by central differences.
    const ChVector<double> c1 = contact(a + h), c0 = contact(a - h);
    const ChVector<double> d1 = (c1 - c0) * (1 / (2 * h)), d2 = (c1 - c * 2 + c0) * (1 / (h * h));
    const double cross = d1.x * d2.y - d1.y * d2.x, speed = d1.Length();
    // Positive where the profile bends counterclockwise. On a circle of radius 3, speed is 3 and
    // cross is 9, so q = 27 / 9 = 3.
    q = speed * speed * speed / cross;
    // A zero cross gives infinity or NaN; both become the limit, NaN with the positive sign
    // because NaN < 0 is false.
    if (!std::isfinite(q) || fabs(q) > kMaxRadius) q = q < 0 ? -kMaxRadius : kMaxRadius;
    // Pressure angle: between the motion of the follower's point of contact and the normal of
    // the profile there, both in the fixed frame.
    const double sgn = negative ? -1.0 : 1.0, L = Law(a);
    // The tangent turned by -90 degrees, then by -a from the cam's frame to the fixed one. Its
    // sense does not matter, since line_angle folds it away.
    ChVector<double> normal = turned(ChVector<double>(d1.y, -d1.x, 0), -a);
    ChVector<double> motion(1, 0, 0);
    switch (type) {
    case CAM_TYPE_FLAT: g = 0; return;
    // The derivative by L of the arm tip in pitch, without the factor p.
    case CAM_TYPE_ROTATEFOLLOWER: motion = ChVector<double>(sin(L + sgn * b0), cos(L + sgn * b0), 0); break;
    case CAM_TYPE_FLATOSCILLATE: {
        // The arm runs from the pivot at (d, 0) to the contact point, which moves at right angles
        // to it.
        const ChVector<double> arm = turned(c, -a) - ChVector<double>(d, 0, 0);
        motion = ChVector<double>(-arm.y, arm.x, 0);
        break;
    }
    default: break;
    }
    g = (normal.Length2() > 0 && motion.Length2() > 0) ? line_angle(motion, normal) : 0.0;
}

void ChLineCam::Evaluate(ChVector<double> &pos, double u, double v, double w)
{
    (void)v, (void)w;
    pos = center + turned(contact(2 * M_PI * u), phase);
}

void ChLineCam::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChLine::StreamOUT(out);
    out << (int)type << Rb << Rr << p << d << b0 << e << phase << (int)internal << (int)negative;
    out << center.x << center.y << center.z;
    StreamOutFunctionOrNull(out, law);
}

void ChLineCam::StreamIN(ChStreamInBinary &in)
{
    if (in.VersionRead() != 1) throw ChException("Unknown version of a stored cam");
    ChLine::StreamIN(in);
    int t = 0, in_flag = 0, neg = 0;
    double v[7], c[3];
    in >> t;
    // The order is Rb, Rr, p, d, b0, e, phase, as StreamOUT writes them; the checks below go by
    // these indexes.
    for (double &x : v) in >> x;
    in >> in_flag >> neg >> c[0] >> c[1] >> c[2];
    if (t < CAM_TYPE_SLIDEFOLLOWER || t > CAM_TYPE_FLATOSCILLATE) throw ChException("A stored cam has an unknown type");
    // Comes before the sign checks because a NaN makes a test such as v[0] < 0 false and would get
    // by them.
    if (!finite_all({v[0], v[1], v[2], v[3], v[4], v[5], v[6], c[0], c[1], c[2]}))
        throw ChException("A stored cam has a value that is not finite");
    // Radii and lengths are not negative; an eccentric slider lies on its base circle.
    if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0) throw ChException("A stored cam has a negative radius or length");
    if (t == CAM_TYPE_ECCENTRICFOLLOWER && fabs(v[5]) > v[0])
        throw ChException("A stored cam has its eccentric slider beyond the base radius");
    // Read after the checks, so none of them can throw while f is held here and not yet owned by
    // the cam.
    ChFunction *f = StreamInFunctionOrNull(in);
    type = (eChCamType)t;
    Rb = v[0], Rr = v[1], p = v[2], d = v[3], b0 = v[4], e = v[5], phase = v[6];
    internal = in_flag != 0, negative = neg != 0;
    center = ChVector<double>(c[0], c[1], c[2]);
    Set_motion_law(f);
}

static ChClassRegister<ChGeometry> register_geometry;
static ChClassRegister<ChLine> register_line;
static ChClassRegister<ChLineCam> register_linecam;

} // namespace geometry
} // namespace chrono
