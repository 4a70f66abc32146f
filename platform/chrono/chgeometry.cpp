// The library's geometries.
#include "chrono/chgeometry.h"

#include <math.h>

#include <algorithm>

namespace chrono {
namespace geometry {

namespace {

// A point seen in the frame of `rot` (its transpose applied), or unchanged without one.
ChVector<double> in_frame(const ChVector<double> &p, const ChMatrix33<double> *rot)
{
    if (!rot) return p;
    double r[3];
    for (int c = 0; c < 3; c++)
        r[c] = rot->GetElement(0, c) * p.x + rot->GetElement(1, c) * p.y + rot->GetElement(2, c) * p.z;
    return ChVector<double>(r[0], r[1], r[2]);
}

// The points of a line at u = i / SAMPLES, i = 0 .. SAMPLES, each given to `f`.
template <class F>
void sample(ChLine &line, F f)
{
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
    if (n < 0 || n > MAX_COMPLEXITY) throw ChException("A stored line has an impossible complexity");
    closed = c, complexity = n;
}

double ChLine::Lenght(int sampling)
{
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

static ChClassRegister<ChGeometry> register_geometry;
static ChClassRegister<ChLine> register_line;

} // namespace geometry
} // namespace chrono
