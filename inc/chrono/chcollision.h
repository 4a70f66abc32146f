// The multibody library's triangles and triangle meshes, and the collision model of a body: the
// shapes it is given (spheres, ellipsoids, boxes, cylinders and triangle meshes, each at a
// position and rotation in the body's frame) are kept in the order they came, as a record of
// the body's collision geometry. The contact detection comes with the solvers.
#pragma once

#include <vector>

#include "chrono/chgeometry.h"
#include "chrono/chmath.h"

namespace chrono {
namespace geometry {

// A triangle of three points.
class ChTriangle : public ChGeometry {
    CH_RTTI(ChTriangle, ChGeometry)
  public:
    ChTriangle() = default;
    ChTriangle(const ChVector<double> &a, const ChVector<double> &b, const ChVector<double> &c) : p1(a), p2(b), p3(c) {}
    ChGeometry *Duplicate() override { return new ChTriangle(*this); }
    int GetClassType() override { return 11; }
    int GetManifoldDimension() override { return 2; }
    // The point at barycentric (u, v): p1 + u (p2 - p1) + v (p3 - p1).
    void Evaluate(ChVector<double> &pos, double u, double v, double w) override;
    // The unit normal of p1, p2, p3 (counter-clockwise); false (and Z) for a degenerate one.
    bool Normal(ChVector<double> &n) const;
    void StreamOUT(ChStreamOutBinary &out) override;
    void StreamIN(ChStreamInBinary &in) override;

    ChVector<double> p1, p2, p3;
};

// A mesh of triangles, each kept by value.
class ChTriangleMesh : public ChGeometry {
    CH_RTTI(ChTriangleMesh, ChGeometry)
  public:
    // The most triangles a stored mesh may give.
    static constexpr int MAX_TRIANGLES = 1 << 24;
    ChTriangleMesh() = default;
    ChGeometry *Duplicate() override { return new ChTriangleMesh(*this); }
    int GetClassType() override { return 12; }
    int GetManifoldDimension() override { return 2; }
    void addTriangle(const ChVector<double> &a, const ChVector<double> &b, const ChVector<double> &c)
    {
        m_triangles.emplace_back(a, b, c);
    }
    void addTriangle(const ChTriangle &t) { m_triangles.push_back(t); }
    int getNumTriangles() const { return (int)m_triangles.size(); }
    // Triangle i; a triangle of three zero points outside the mesh.
    ChTriangle getTriangle(int i) const;
    void Clear() { m_triangles.clear(); }
    // Over every corner of every triangle; all 0 for an empty mesh.
    void GetBoundingBox(double &xmin, double &xmax, double &ymin, double &ymax, double &zmin, double &zmax,
                        ChMatrix33<double> *rot = nullptr) override;
    // Version 1, the number of triangles (refused beyond MAX_TRIANGLES or the stream), the corners.
    void StreamOUT(ChStreamOutBinary &out) override;
    void StreamIN(ChStreamInBinary &in) override;

    std::vector<ChTriangle> m_triangles;
};

} // namespace geometry

namespace collision {

// The collision geometry of one body.
class ChCollisionModel {
  public:
    enum class ShapeKind { SPHERE, ELLIPSOID, BOX, CYLINDER, TRIANGLEMESH };
    struct Shape {
        ShapeKind kind;
        // Sphere: radius in size.x. Ellipsoid: the three radii. Box: the three half sizes.
        // Cylinder: the radius along local X, the half height along local Y, the radius along
        // local Z.
        ChVector<double> size;
        ChVector<double> pos;          // the origin when none was given
        ChMatrix33<double> rot;        // the identity when none was given
        geometry::ChTriangleMesh mesh; // the triangle mesh's own copy
        bool is_static = false, is_convex = false;
    };
    // The most shapes one model keeps; further shapes are refused.
    static constexpr int MAX_SHAPES = 1 << 20;

    ChCollisionModel() = default;
    virtual ~ChCollisionModel() = default;
    // Each add answers false (nothing kept) for a size that is negative or not finite, a
    // position or rotation that is not finite, or a full model.
    virtual bool AddSphere(double radius, ChVector<double> *pos = nullptr);
    virtual bool AddEllipsoid(double rx, double ry, double rz, ChVector<double> *pos = nullptr,
                              ChMatrix33<double> *rot = nullptr);
    virtual bool AddBox(double hx, double hy, double hz, ChVector<double> *pos = nullptr,
                        ChMatrix33<double> *rot = nullptr);
    // rx along local X, rz along local Z, hy the half height along local Y.
    virtual bool AddCylinder(double rx, double rz, double hy, ChVector<double> *pos = nullptr,
                             ChMatrix33<double> *rot = nullptr);
    // The mesh is copied; triangles with a corner that is not finite are refused with it.
    virtual bool AddTriangleMesh(const geometry::ChTriangleMesh &mesh, bool is_static, bool is_convex,
                                 ChVector<double> *pos = nullptr, ChMatrix33<double> *rot = nullptr);
    virtual void ClearModel() { shapes.clear(); }
    int GetNshapes() const { return (int)shapes.size(); }
    const std::vector<Shape> &GetShapes() const { return shapes; }

  private:
    bool add(ShapeKind kind, const ChVector<double> &size, ChVector<double> *pos, ChMatrix33<double> *rot,
             const geometry::ChTriangleMesh *mesh = nullptr, bool is_static = false, bool is_convex = false);
    std::vector<Shape> shapes;
};

} // namespace collision
} // namespace chrono
