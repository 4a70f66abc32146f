// The library's triangles, meshes and collision-model records.
#include "chrono/chcollision.h"

#include <algorithm>
#include <cmath>

namespace chrono {
namespace geometry {

namespace {

// Holds triangles and triangle meshes, writes and reads them as binary records, and gathers
// collision shapes into a model. Corners pass through one pair of helpers, so reading follows the
// order of writing and stops at a coordinate that is not finite. Readers fill local objects first
// and change the live ones only after the last corner has arrived. The shape calls of the model
// differ only in how they pack their sizes, and one common routine checks the values before it
// appends a shape.
bool finite(const ChVector<double> &v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void put(ChStreamOutBinary &out, const ChVector<double> &v) { out << v.x << v.y << v.z; }

void take(ChStreamInBinary &in, ChVector<double> &v)
{
    in >> v.x >> v.y >> v.z;
    if (!finite(v)) throw ChException("A stored triangle has a corner that is not finite");
}

} // namespace

void ChTriangle::Evaluate(ChVector<double> &pos, double u, double v, double)
{
    // u and v are weights along the two edges from p1: (0, 0) gives p1, (1, 0) gives p2 and (0, 1)
    // gives p3. Nothing is clamped, so values outside the triangle extend its plane.
    pos = p1 + (p2 - p1) * u + (p3 - p1) * v;
}

bool ChTriangle::Normal(ChVector<double> &n) const
{
    n = (p2 - p1).Cross(p3 - p1);
    // The length of the cross product is twice the area. The test is negated so that NaN also
    // counts as degenerate, and n then holds the z axis, still a unit vector.
    if (!(n.Length() > 1e-20)) {
        n = ChVector<double>(0, 0, 1);
        return false;
    }
    n.Normalize();
    return true;
}

void ChTriangle::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    put(out, p1), put(out, p2), put(out, p3);
}

void ChTriangle::StreamIN(ChStreamInBinary &in)
{
    in.VersionRead();
    // Locals take the corners first, so an exception at the third one leaves the triangle as it
    // was.
    ChVector<double> a, b, c;
    take(in, a), take(in, b), take(in, c);
    p1 = a, p2 = b, p3 = c;
}

ChTriangle ChTriangleMesh::getTriangle(int i) const
{
    // An index out of range gives a default triangle, not an error.
    return i >= 0 && i < getNumTriangles() ? m_triangles[(size_t)i] : ChTriangle();
}

void ChTriangleMesh::GetBoundingBox(double &xmin, double &xmax, double &ymin, double &ymax, double &zmin, double &zmax,
                                    ChMatrix33<double> *rot)
{
    xmin = xmax = ymin = ymax = zmin = zmax = 0;
    bool first = true;
    for (const ChTriangle &t : m_triangles)
        for (const ChVector<double> *p : {&t.p1, &t.p2, &t.p3}) {
            // Multiplying by the transpose of a rotation undoes it, so the box is measured along
            // the rotated axes.
            const ChVector<double> q = rot ? rot->MatrT_x_Vect(*p) : *p;
            // The first corner seeds the limits. Starting from the zeros would pull the origin
            // into the box: a mesh from x = 5 to 7 would get xmin 0. An empty mesh keeps six
            // zeros.
            if (first) {
                xmin = xmax = q.x, ymin = ymax = q.y, zmin = zmax = q.z;
                first = false;
                continue;
            }
            xmin = std::min(xmin, q.x), xmax = std::max(xmax, q.x);
            ymin = std::min(ymin, q.y), ymax = std::max(ymax, q.y);
            zmin = std::min(zmin, q.z), zmax = std::max(zmax, q.z);
        }
}

void ChTriangleMesh::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    out << getNumTriangles();
    for (const ChTriangle &t : m_triangles) put(out, t.p1), put(out, t.p2), put(out, t.p3);
}

void ChTriangleMesh::StreamIN(ChStreamInBinary &in)
{
    in.VersionRead();
    const int n = in.ReadCount(9 * sizeof(double));
    if (n > MAX_TRIANGLES) throw ChException("A stored mesh has too many triangles");
    std::vector<ChTriangle> read;
    for (int i = 0; i < n; i++) {
        ChTriangle t;
        take(in, t.p1), take(in, t.p2), take(in, t.p3);
        read.push_back(t);
    }
    m_triangles.swap(read);
}

static ChClassRegister<ChTriangle> register_triangle;
static ChClassRegister<ChTriangleMesh> register_mesh;

} // namespace geometry

namespace collision {

namespace {

bool finite(double v) { return std::isfinite(v); }
bool finite(const ChVector<double> &v) { return finite(v.x) && finite(v.y) && finite(v.z); }

bool finite(const ChMatrix33<double> &m)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            if (!finite(m(r, c))) return false;
    return true;
}

// Zero sizes pass, while negative and non-finite ones do not.
bool size_ok(const ChVector<double> &s) { return finite(s) && s.x >= 0 && s.y >= 0 && s.z >= 0; }

} // namespace

bool ChCollisionModel::add(ShapeKind kind, const ChVector<double> &size, ChVector<double> *pos, ChMatrix33<double> *rot,
                           const geometry::ChTriangleMesh *mesh, bool is_static, bool is_convex)
{
    // The checks come before the shape is built, so a refusal leaves the model unchanged.
    if (GetNshapes() >= MAX_SHAPES || !size_ok(size)) return false;
    if ((pos && !finite(*pos)) || (rot && !finite(*rot))) return false;
    if (mesh)
        for (const geometry::ChTriangle &t : mesh->m_triangles)
            if (!finite(t.p1) || !finite(t.p2) || !finite(t.p3)) return false;
    Shape s;
    s.kind = kind;
    s.size = size;
    if (pos) s.pos = *pos;
    if (rot)
        s.rot = *rot;
    else
        s.rot.FillDiag(1);
    if (mesh) s.mesh = *mesh;
    s.is_static = is_static, s.is_convex = is_convex;
    shapes.push_back(std::move(s));
    return true;
}

bool ChCollisionModel::AddSphere(double radius, ChVector<double> *pos)
{
    return add(ShapeKind::SPHERE, ChVector<double>(radius, radius, radius), pos, nullptr);
}

bool ChCollisionModel::AddEllipsoid(double rx, double ry, double rz, ChVector<double> *pos, ChMatrix33<double> *rot)
{
    return add(ShapeKind::ELLIPSOID, ChVector<double>(rx, ry, rz), pos, rot);
}

bool ChCollisionModel::AddBox(double hx, double hy, double hz, ChVector<double> *pos, ChMatrix33<double> *rot)
{
    return add(ShapeKind::BOX, ChVector<double>(hx, hy, hz), pos, rot);
}

bool ChCollisionModel::AddCylinder(double rx, double rz, double hy, ChVector<double> *pos, ChMatrix33<double> *rot)
{
    // The arguments come as rx, rz, hy but are stored in x, y, z order: (1, 2, 5) becomes the size
    // (1, 5, 2).
    return add(ShapeKind::CYLINDER, ChVector<double>(rx, hy, rz), pos, rot);
}

bool ChCollisionModel::AddTriangleMesh(const geometry::ChTriangleMesh &mesh, bool is_static, bool is_convex,
                                       ChVector<double> *pos, ChMatrix33<double> *rot)
{
    return add(ShapeKind::TRIANGLEMESH, ChVector<double>(), pos, rot, &mesh, is_static, is_convex);
}

} // namespace collision
} // namespace chrono
