// Plots and lines as host geometry.
#include "plugins/objects/movira/CHRplot.h"

#include <cmath>
#include <vector>

#include "core/nqvector4.h"
#include "nqdtype/nqrawimage.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqprimroute.h"
#include "oops/nqattrcheck.h"
#include "plugins/objects/movira/CHRutils.h"

using chrono::ChMatrix;

namespace {

// Into the current primitive layer, raw, then the object's space normalised.
void scene_insert(NqOBJ *obj)
{
    // Without a primitive layer the insertion is skipped, yet the object still gets its space
    // normalised.
    if (NqOBJ *prims = ChCurrentPrimLayer()) NqSendMsgA3(prims, NqPLAYM_RAWINSERT, NULL, NULL, obj);
    NqSendMsgA3(obj, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
}

// The scene insertion under the current layer's exclusive lock (without a layer, unlocked).
void locked_insert(NqOBJ *obj)
{
    // The layer is fetched once and held, so the release goes to the very layer that was locked,
    // even if the current layer changes during the insertion.
    NqOBJ *layer = ChCurrentLayer();
    if (layer) NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    scene_insert(obj);
    if (layer) NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Values for the curve or mesh the plot makes, checked by the row of that class's table.
bool taken_by(NqCLID clid, NqINT tag, std::vector<NqFLOAT> values)
{
    // An empty set is refused before the table is asked. Otherwise the class is looked up by its
    // id and the row for the tag judges all the values together.
    return !values.empty() && !NqAttrRefuses(NqAttrClassOf(NqClassFind(clid)), tag, values.data(), (int)values.size());
}

bool finite_points(NqCLID clid, NqINT tag, const std::vector<NqVECTOR4> &points)
{
    // The points are read as one flat run of numbers, four to a point, so two points give eight
    // values. This relies on NqVECTOR4 being exactly four adjacent NqFLOATs starting at x. The
    // empty test must come first, since points[0] is addressed after it.
    return !points.empty() && taken_by(clid, tag, std::vector<NqFLOAT>(&points[0].x, &points[0].x + 4 * points.size()));
}

// A curve of order 2 through the points; NULL when it could not be made.
NqOBJ *polyline(const std::vector<NqVECTOR4> &points)
{
    if (!finite_points(NqCLID_NURBS, NqNUA_Points, points)) return NULL;
    // The list is variadic: integers have to be widened by NqIntToWord to the size of a tag value,
    // and NqTAG_END has to close it.
    NqOBJ *curve =
        (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count,
                                NqIntToWord((intptr_t)points.size()), NqNUA_Points, points.data(), NqTAG_END);
    if (curve) NqSetAttrs(curve, NqNUA_Parametrization, NqIntToWord(0), NqTAG_END);
    return curve;
}

// The limit is on the total number of points, not on each side; a curve asks with its point count
// and 1.
bool sizes_fit(long rows, long cols) { return rows > 0 && cols > 0 && rows * cols <= CHPLOT_MAX_POINTS; }

} // namespace

// Makes a straight curve between two points and returns it, or NULL when a point is missing or the
// curve is refused. With a level the end points are converted into that level's space and the
// curve is added at its tail; without one it goes into the current primitive layer under the lock.
// The conversion works on local copies, so the caller's arrays stay as they were.
NqOBJ *ChMakeLine(const double p1[3], const double p2[3], NqOBJ *level)
{
    if (!p1 || !p2) return NULL;
    NqVECTOR a = {p1[0], p1[1], p1[2]}, b = {p2[0], p2[1], p2[2]};
    if (level) {
        NqSendMsgA3(level, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &a);
        NqSendMsgA3(level, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &b);
    }
    // The fourth component is the weight of a control point; 1.0 for both makes the curve
    // non-rational.
    NqOBJ *curve = polyline({{a.r, a.s, a.t, 1.0}, {b.r, b.s, b.t, 1.0}});
    if (!curve) return NULL;
    if (level)
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, curve);
    else
        locked_insert(curve);
    return curve;
}

// Only column 0 of each matrix is plotted, one point a row; further columns are ignored.
NqOBJ *ChPlotXYZ(ChMatrix<double> &X, ChMatrix<double> &Y, ChMatrix<double> &Z)
{
    const int n = X.GetRows();
    // Both tests must pass before the vector is sized by n and before Y and Z are read with X's
    // row index.
    if (Y.GetRows() != n || Z.GetRows() != n || !sizes_fit(n, 1)) return NULL;
    if (X.GetColumns() < 1 || Y.GetColumns() < 1 || Z.GetColumns() < 1) return NULL;
    std::vector<NqVECTOR4> points((size_t)n);
    for (int i = 0; i < n; i++) points[(size_t)i] = {X(i, 0), Y(i, 0), Z(i, 0), 1.0};
    NqOBJ *curve = polyline(points);
    if (curve) scene_insert(curve);
    return curve;
}

NqOBJ *ChPlotXY(ChMatrix<double> &X, ChMatrix<double> &Y)
{
    // Z takes its row count from X, so it cannot fail the row test in ChPlotXYZ; a Y of another
    // length still gives NULL there.
    ChMatrix<double> Z(X.GetRows(), 1);
    return ChPlotXYZ(X, Y, Z);
}

// Column 0 of R holds the radii and column 0 of T the angles in radians. A radius of 2 at an angle
// of pi/2 lands at about x = 0, y = 2.
NqOBJ *ChPlotPolar(ChMatrix<double> &R, ChMatrix<double> &T)
{
    const int n = R.GetRows();
    if (T.GetRows() != n || R.GetColumns() < 1 || T.GetColumns() < 1) return NULL;
    ChMatrix<double> X(n, 1), Y(n, 1);
    for (int i = 0; i < n; i++) {
        X(i, 0) = R(i, 0) * std::cos(T(i, 0));
        Y(i, 0) = R(i, 0) * std::sin(T(i, 0));
    }
    return ChPlotXY(X, Y);
}

// Builds a surface mesh from grids of equal size. Y and Z must match X exactly, while A may be
// larger, in which case only its first rows and columns are used. An A that is NULL leaves out the
// alpha attribute.
NqOBJ *ChPlotMeshXYZA(ChMatrix<double> &X, ChMatrix<double> &Y, ChMatrix<double> &Z, ChMatrix<double> *A, int order)
{
    const int rows = X.GetRows(), cols = X.GetColumns();
    if (!sizes_fit(rows, cols)) return NULL;
    if (Y.GetRows() != rows || Y.GetColumns() != cols || Z.GetRows() != rows || Z.GetColumns() != cols) return NULL;
    if (A && (A->GetRows() < rows || A->GetColumns() < cols)) return NULL;
    std::vector<NqVECTOR4> points((size_t)rows * cols);
    std::vector<double> alpha(A ? points.size() : 0);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            // The grid is stored row by row with the column running fastest, which is why CountU
            // below is the number of columns. In a grid of 2 rows and 3 columns, element (1, 2)
            // goes to index 1 * 3 + 2 = 5. The alpha values use the same index, so each belongs to
            // its point.
            points[(size_t)r * cols + c] = {X(r, c), Y(r, c), Z(r, c), 1.0};
            if (A) alpha[(size_t)r * cols + c] = (*A)(r, c);
        }
    if (!finite_points(NqCLID_NUMESH, NqNUMA_Points, points)) return NULL;
    // Points and alpha are both checked before the mesh is created, so a refusal leaves no
    // half-made object to dispose of.
    if (A && !taken_by(NqCLID_NUMESH, NqNUMA_PointwiseFade, alpha)) return NULL;
    // An order below 2 is raised to 2 and serves both directions: 1 gives 2, 4 stays 4.
    const intptr_t o = order > 2 ? order : 2;
    NqOBJ *mesh = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_OrderU, NqIntToWord(o), NqNUMA_OrderV, NqIntToWord(o),
                                          NqNUMA_CountU, NqIntToWord(cols), NqNUMA_CountV, NqIntToWord(rows),
                                          NqNUMA_Points, points.data(), NqTAG_END);
    if (!mesh) return NULL;
    NqSetAttrs(mesh, NqNUMA_ParametrizationU, NqIntToWord(0), NqTAG_END);
    NqSetAttrs(mesh, NqNUMA_ParametrizationV, NqIntToWord(0), NqTAG_END);
    if (A) {
        NqTAG add[] = {{NqNUMA_PointwiseType, NqIntToWord(2)},
                       {NqNUMA_PointwiseChannel, NqIntToWord(NqCLID_ALPHACHANNEL)},
                       {NqNUMA_PointwiseID, NqIntToWord(NqPRIMA_Alpha)},
                       {NqNUMA_PointwiseName, (void *)"Alpha"},
                       {NqNUMA_PointwiseData, alpha.data()},
                       {NqTAG_END, NULL}};
        NqSendMsgA3(mesh, NqNUMM_ADDPOINTWISEATTRIBUTE, NULL, NULL, add);
        NqSetAttrs(mesh, NqNUMA_PointwiseFade, alpha.data(), NqTAG_END);
    }
    // Insertion comes last, so the layer receives the mesh with its parametrization and alpha
    // already set.
    locked_insert(mesh);
    return mesh;
}

NqOBJ *ChPlotMeshXYZ(ChMatrix<double> &X, ChMatrix<double> &Y, ChMatrix<double> &Z, int order)
{
    return ChPlotMeshXYZA(X, Y, Z, NULL, order);
}

// Lays a height map over a surface: each height moves its surface point along the unit normal, and
// the resulting grid goes to ChPlotMeshXYZA, which also checks the size of A.
NqOBJ *ChPlotMeshOnSurfA(ChMatrix<double> &H, ChMatrix<double> *A, NqOBJ *surface, int order)
{
    const int rows = H.GetRows(), cols = H.GetColumns();
    // A single row or column has no parameter step; such maps are refused.
    if (!surface || rows < 2 || cols < 2 || !sizes_fit(rows, cols)) return NULL;
    ChMatrix<double> X(rows, cols), Y(rows, cols), Z(rows, cols);
    for (int c = 0; c < cols; c++)
        for (int r = 0; r < rows; r++) {
            // The grid spans the whole parameter range from 0 to 1, columns along u and rows along
            // v. With 3 columns and 5 rows, c = 1 and r = 1 give u = 0.5 and v = 0.25. The casts
            // keep the division from being done in integers.
            NqVECTOR uvw = {(double)c / (cols - 1), (double)r / (rows - 1), 0}, p = {0, 0, 0}, n = {0, 0, 0};
            NqSendMsgA3(surface, NqPRIMM_EVALUATE, NULL, &uvw, &p);
            NqSendMsgA3(surface, NqPRIMM_NORMAL, NULL, &uvw, &n);
            const double l = std::sqrt(n.r * n.r + n.s * n.s + n.t * n.t);
            // Written as a negated comparison so that a NaN length also takes the fallback; an
            // infinite one is caught by the second test. A normal that cannot be normalised is
            // replaced by the X direction.
            if (!(l >= 1e-20) || !std::isfinite(l))
                n = {1, 0, 0};
            else
                n = {n.r / l, n.s / l, n.t / l};
            const double h = H(r, c);
            // A point (1, 2, 3) with normal (0, 0, 1) and height 0.5 becomes (1, 2, 3.5); a
            // negative height goes to the other side of the surface.
            X(r, c) = p.r + h * n.r, Y(r, c) = p.s + h * n.s, Z(r, c) = p.t + h * n.t;
        }
    return ChPlotMeshXYZA(X, Y, Z, A, order);
}

NqOBJ *ChPlotMeshOnSurf(ChMatrix<double> &H, NqOBJ *surface, int order)
{
    return ChPlotMeshOnSurfA(H, NULL, surface, order);
}
