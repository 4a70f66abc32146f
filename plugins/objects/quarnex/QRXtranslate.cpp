// Host geometry into shapes, and shape objects back into host triangle sets.
#include "plugins/objects/quarnex/QRXtranslate.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <Precision.hxx>
#include <TopoDS_Shell.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/nqvector4.h"
#include "nqcode/nqprogress.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqtriset.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"

namespace {

// Turns host curves, spline meshes and other objects into shapes, and shape objects into triangle
// sets. ToShape_from_NqD picks the converter by class; the spline converters check the host's
// data, build geometry in the object's own space at 1000 times host size, and leave it to Place to
// put it in absolute space. Shape objects arrive already placed, and other objects are first cut
// into spline meshes that are converted and placed one at a time. ToQRX3SHAPE_from_NqD wraps a
// result in a new shape object. The progress counter is static, so all conversions share it.
const double SHAPE_UNITS = 1000.0;

NqCLID class_of(void *obj)
{
    // Stays 0 for a null object, which is not asked for its class.
    NqCLID clid = 0;
    if (obj) NqGetAttrs((NqOBJ *)obj, NqRA_ClassID, &clid, NqTAG_END);
    return clid;
}

// One progress step: true when the progress object asks to stop.
bool step_stops(void *progress)
{
    if (!progress) return false;
    // The progress object is sent the count from before this step; without a progress object the
    // counter does not move.
    const int before = QrxTranslate::current++;
    return NqSendMsgA3((NqOBJ *)progress, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(before)) != NULL;
}

// Distinct knots and their multiplicities, by exact comparison of neighbours; a closed direction
// gets one more entry, `closing`, with the first entry's multiplicity.
void compress(const NqFLOAT *knots, int n, bool closed, double closing, std::vector<double> &values,
              std::vector<int> &mults)
{
    values.clear();
    mults.clear();
    for (int i = 0; i < n; i++) {
        // Knots 0 0 0 1 2 2 2 give the values 0 1 2 with multiplicities 3 1 3. Knots that differ
        // in the last bit stay separate.
        if (i > 0 && knots[i] == knots[i - 1]) {
            mults.back()++;
        } else {
            values.push_back(knots[i]);
            mults.push_back(1);
        }
    }
    if (closed && !values.empty()) {
        values.push_back(closing);
        // A periodic spline needs equal multiplicities at both ends, and those before the last
        // must add up to the number of control points. Four points with knots 0 1 2 3 and closing
        // 4 give five single knots, of which the first four count.
        mults.push_back(mults.front());
    }
}

// The knots one direction reads, checked: finite and never falling, and for a closed direction
// an end of the period above its last knot (knot `count`, else first + 1).
bool direction_knots(const NqFLOAT *knots, int count, int order, bool closed, std::vector<double> &values,
                     std::vector<int> &mults)
{
    if (!knots) return false;
    // The caller's array must hold count + order knots when open and, since knots[count] is read
    // below, count + 1 when closed.
    const int n = closed ? count : count + order;
    for (int i = 0; i < n; i++)
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return false;
    double closing = 0;
    if (closed) {
        closing = knots[count];
        // With knots 0, 0.25, 0.5, 0.75 and a next knot of 0, the period ends at 0 + 1 = 1
        // instead. If even that is not above the last knot, the direction is refused.
        if (!std::isfinite(closing) || !(closing > knots[count - 1])) closing = knots[0] + 1.0;
        if (!(closing > knots[count - 1])) return false;
    }
    compress(knots, n, closed, closing, values, mults);
    if (closed)
        for (int m : mults)
            if (m > order - 1) {
                // Knots clamped at an end (kept from an open direction) cannot close: the period
                // is then uniform, one knot per control point.
                values.clear();
                // For four points of order 4 with knots 0 0 0 0 1, the first multiplicity of 4 is
                // over the limit of 3, so the knots become 0 1 2 3 4, each single.
                mults.assign((size_t)count + 1, 1);
                for (int i = 0; i <= count; i++) values.push_back(knots[0] + i);
                break;
            }
    // One distinct knot spans no parameter range, so there would be nothing to build.
    return values.size() >= 2;
}

bool finite_point(const NqVECTOR4 &p)
{
    // The weight must be above zero, because the library's spline constructors raise an error on
    // one that is not.
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w) && p.w > 0;
}

bool finite_matrix(const NqMATRIX M)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            if (!std::isfinite(M[r][c])) return false;
    return true;
}

double det3(const NqMATRIX M)
{
    return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
           M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
}

// M's 3 x 3 is a rotation: what a location can carry.
bool rotation(const NqMATRIX M)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            double dot = 0;
            for (int k = 0; k < 3; k++) dot += M[k][i] * M[k][j];
            // The tolerance takes up rounding in the host's matrices; a scale of 1.001 gives a
            // product of about 1.002 and is not a rotation.
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-9) return false;
        }
    return det3(M) > 0;
}

// The points' largest distance from the first, and the largest distance of any point from the
// line through the first and the farthest: a net that spans no area (or no length) is refused.
void extents(const NqVECTOR4 *points, NqINT n, double *length, double *width)
{
    // Needs at least one point. The callers check the count and the pointer first.
    const NqVECTOR4 &o = points[0];
    NqINT far = 0;
    double best = 0;
    for (NqINT i = 1; i < n; i++) {
        const double dx = points[i].x - o.x, dy = points[i].y - o.y, dz = points[i].z - o.z;
        const double d = dx * dx + dy * dy + dz * dz;
        if (d > best) {
            best = d;
            far = i;
        }
    }
    *length = std::sqrt(best);
    *width = 0;
    // All points coincide: there is no axis, and the division by the length below would be by
    // zero.
    if (best <= 0) return;
    const double ax = (points[far].x - o.x) / *length, ay = (points[far].y - o.y) / *length,
                 az = (points[far].z - o.z) / *length;
    for (NqINT i = 1; i < n; i++) {
        const double dx = points[i].x - o.x, dy = points[i].y - o.y, dz = points[i].z - o.z;
        // The cross product with a unit axis is as long as the distance from that axis. For
        // (0,0,0), (4,0,0) and (0,3,0) the axis is x, the length 4 and the width 3.
        const double cx = dy * az - dz * ay, cy = dz * ax - dx * az, cz = dx * ay - dy * ax;
        *width = std::fmax(*width, std::sqrt(cx * cx + cy * cy + cz * cz));
    }
}

void report(const char *text)
{
    NqErrPos(__FILE__, __LINE__);
    Nq_Error("%s", text);
}

bool absolute_matrix(void *obj, NqMATRIX M)
{
    // M starts as the identity, so an object that does not fill it in counts as unmoved.
    NqMxIdentity(M);
    NqSendMsgA3((NqOBJ *)obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    return finite_matrix(M);
}

bool place_by_object(TopoDS_Shape &shape, void *obj)
{
    NqMATRIX M;
    return absolute_matrix(obj, M) && QrxTranslate::Place(shape, M);
}

} // namespace

int QrxTranslate::total = 0;
int QrxTranslate::current = 0;
int QrxTranslate::density_u = 1;
int QrxTranslate::density_v = 1;

bool QrxTranslate::Place(TopoDS_Shape &shape, const NqMATRIX M)
{
    // A flattening matrix has determinant 0 and would leave a shape without volume or area, so it
    // is refused. The bound is tiny, so that strong but real shrinking passes: a scale of 0.001
    // has determinant 1e-9.
    if (!finite_matrix(M) || std::fabs(det3(M)) < 1e-300) return false;
    try {
        // Only the translation is multiplied by 1000, since the converters have already enlarged
        // the points: a move of 2 host units becomes 2000. Either branch replaces a location the
        // shape already had instead of adding to it.
        if (rotation(M)) {
            gp_Trsf trsf;
            trsf.SetValues(M[0][0], M[0][1], M[0][2], SHAPE_UNITS * M[0][3], M[1][0], M[1][1], M[1][2],
                           SHAPE_UNITS * M[1][3], M[2][0], M[2][1], M[2][2], SHAPE_UNITS * M[2][3]);
            shape.Location(TopLoc_Location(trsf));
            return true;
        }
        // Scale, shear or mirroring go into the geometry; the translation stays a location.
        gp_GTrsf g;
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) g.SetValue(r + 1, c + 1, M[r][c]);
            // The translation is left out of the baked geometry because it is set as a location
            // below; in both places it would count twice.
            g.SetValue(r + 1, 4, 0.0);
        }
        g.SetForm();
        BRepBuilderAPI_GTransform baked(shape.Located(TopLoc_Location()), g, true);
        if (!baked.IsDone()) return false;
        gp_Trsf move;
        move.SetTranslation(gp_Vec(SHAPE_UNITS * M[0][3], SHAPE_UNITS * M[1][3], SHAPE_UNITS * M[2][3]));
        TopoDS_Shape placed = baked.Shape();
        placed.Location(TopLoc_Location(move));
        // The caller's shape is replaced only after every step has worked.
        shape = placed;
        return true;
    } catch (const Standard_Failure &) {
        return false;
    }
}

// Gives 1 with the shape in absolute space, or 0 on failure or when the progress object asks to
// stop. After a 0 the shape may already hold an unplaced or unwanted result, so callers must look
// at the return value first.
int QrxTranslate::ToShape_from_NqD(void *obj, TopoDS_Shape &shape, void *progress)
{
    if (!obj) return 0;
    switch (class_of(obj)) {
    case NqCLID_NURBS: {
        const int done = ToShape_from_NqDnurbs(obj, shape);
        if (step_stops(progress) || !done) return 0;
        return place_by_object(shape, obj) ? 1 : 0;
    }
    case QRX3CLID_SHAPE: {
        const int done = ToShape_from_NqDqrxshape(obj, shape);
        // No placing here: the converter has already applied the object's matrix, and Place would
        // drop the location it set.
        if (step_stops(progress)) return 0;
        return done;
    }
    case NqCLID_NUMESH: {
        const int done = ToShape_from_NqDnumesh(obj, shape);
        if (step_stops(progress) || !done) return 0;
        return place_by_object(shape, obj) ? 1 : 0;
    }
    default: return ToShape_from_NqDGeneric(obj, shape, progress);
    }
}

int QrxTranslate::ToShape_from_NqDnumesh(void *obj, TopoDS_Shape &shape)
{
    if (class_of(obj) != NqCLID_NUMESH) return 0;
    NqINT cu = 0, cv = 0, ou = 0, ov = 0, closed_u = 0, closed_v = 0;
    NqVECTOR4 *points = nullptr;
    NqFLOAT *ku = nullptr, *kv = nullptr;
    NqGetAttrs((NqOBJ *)obj, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_OrderU, &ou, NqNUMA_OrderV, &ov,
               NqNUMA_ClosedU, &closed_u, NqNUMA_ClosedV, &closed_v, NqNUMA_Points, &points, NqNUMA_KnotsU, &ku,
               NqNUMA_KnotsV, &kv, NqTAG_END);
    std::vector<double> values_u, values_v;
    std::vector<int> mults_u, mults_v;
    // The counts and orders are tested before the knots, because direction_knots uses them to
    // index the arrays. An order of 2 is the lowest, giving degree 1.
    if (ou < 2 || ov < 2 || cu < ou || cv < ov || !points ||
        !direction_knots(ku, cu, ou, closed_u != 0, values_u, mults_u) ||
        !direction_knots(kv, cv, ov, closed_v != 0, values_v, mults_v)) {
        report("Could not convert spline surface");
        return 0;
    }
    bool sound = true;
    for (NqINT i = 0; sound && i < cu * cv; i++) sound = finite_point(points[i]);
    double length = 0, width = 0;
    if (sound) extents(points, cu * cv, &length, &width);
    // The width is measured against the length, so the test does not depend on the size of the
    // net: a length of 1000 needs a width above 1e-9. A net of coincident points has 0 for both
    // and fails too.
    if (!sound || !(width > 1e-12 * length)) {
        report("Could not convert spline surface");
        return 0;
    }
    try {
        TColgp_Array2OfPnt poles(1, cu, 1, cv);
        TColStd_Array2OfReal weights(1, cu, 1, cv);
        for (int j = 1; j <= cv; j++)
            for (int i = 1; i <= cu; i++) {
                // Points are stored with u running fastest. With cu = 4, the pole i = 2, j = 3 is
                // points[2 * 4 + 1], which is points[9].
                const NqVECTOR4 &p = points[(j - 1) * cu + (i - 1)];
                // x, y and z are used as plain coordinates, not as products with the weight; the
                // weight goes into its own array.
                poles(i, j) = gp_Pnt(SHAPE_UNITS * p.x, SHAPE_UNITS * p.y, SHAPE_UNITS * p.z);
                weights(i, j) = p.w;
            }
        TColStd_Array1OfReal knots_u(1, (int)values_u.size()), knots_v(1, (int)values_v.size());
        TColStd_Array1OfInteger m_u(1, (int)mults_u.size()), m_v(1, (int)mults_v.size());
        for (size_t i = 0; i < values_u.size(); i++) {
            knots_u((int)i + 1) = values_u[i];
            m_u((int)i + 1) = mults_u[i];
        }
        for (size_t i = 0; i < values_v.size(); i++) {
            knots_v((int)i + 1) = values_v[i];
            m_v((int)i + 1) = mults_v[i];
        }
        // The library takes degrees, one less than the host's orders: order 4 is a cubic. It
        // raises an error on knots or multiplicities that do not fit the poles, and the catch
        // below turns that into a 0.
        Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, weights, knots_u, knots_v, m_u, m_v,
                                                                      ou - 1, ov - 1, closed_u != 0, closed_v != 0);
        // One face over the whole parameter range, in a shell of its own (the shell maker would
        // cut a surface of low continuity into one face per knot span).
        BRepBuilderAPI_MakeFace face(surface, Precision::Confusion());
        if (!face.IsDone()) {
            report("Could not convert spline surface");
            return 0;
        }
        TopoDS_Shell shell;
        BRep_Builder builder;
        builder.MakeShell(shell);
        builder.Add(shell, face.Face());
        // The caller's shape is untouched until here, so a failed conversion leaves it as it was.
        shape.Nullify();
        shape = shell;
        return 1;
    } catch (const Standard_Failure &) {
        report("Could not convert spline surface");
        return 0;
    }
}

// An order of 2 is a polyline, made here as one straight edge per segment with no use of knots or
// weights. A 0 is no error and is not reported: ToShape_from_NqDnurbs then tries the curve as a
// spline.
int ToShape_from_NqDnurbs_segment(void *obj, TopoDS_Shape &shape)
{
    NqINT count = 0, order = 0, closed = 0;
    NqVECTOR4 *points = nullptr;
    NqGetAttrs((NqOBJ *)obj, NqNUA_Count, &count, NqNUA_Order, &order, NqNUA_Closed, &closed, NqNUA_Points, &points,
               NqTAG_END);
    if (order != 2 || count < 2 || !points) return 0;
    for (NqINT i = 0; i < count; i++)
        if (!finite_point(points[i])) return 0;
    try {
        TopoDS_Compound compound;
        TopoDS_Builder builder;
        builder.MakeCompound(compound);
        // A closed curve has one more edge, from the last point to the first. Four points give
        // 0-1, 1-2, 2-3 and 3-0, the last through the modulo below.
        const NqINT edges = closed ? count : count - 1;
        for (NqINT i = 0; i < edges; i++) {
            const NqVECTOR4 &a = points[i], &b = points[(i + 1) % count];
            BRepBuilderAPI_MakeEdge edge(gp_Pnt(SHAPE_UNITS * a.x, SHAPE_UNITS * a.y, SHAPE_UNITS * a.z),
                                         gp_Pnt(SHAPE_UNITS * b.x, SHAPE_UNITS * b.y, SHAPE_UNITS * b.z));
            // Two neighbouring points that coincide give no edge. The whole polyline is then given
            // up, not just that segment.
            if (!edge.IsDone()) return 0;
            builder.Add(compound, edge.Edge());
        }
        shape = compound;
        return 1;
    } catch (const Standard_Failure &) {
        return 0;
    }
}

int QrxTranslate::ToShape_from_NqDnurbs(void *obj, TopoDS_Shape &shape)
{
    if (class_of(obj) != NqCLID_NURBS) return 0;
    // Tried first for each curve, so what follows sees curves of higher order and the polylines
    // that could not be made from edges.
    if (ToShape_from_NqDnurbs_segment(obj, shape)) return 1;
    NqINT count = 0, order = 0, closed = 0;
    NqVECTOR4 *points = nullptr;
    NqFLOAT *knots = nullptr;
    NqGetAttrs((NqOBJ *)obj, NqNUA_Count, &count, NqNUA_Order, &order, NqNUA_Closed, &closed, NqNUA_Points, &points,
               NqNUA_Knots, &knots, NqTAG_END);
    std::vector<double> values;
    std::vector<int> mults;
    bool sound =
        order >= 2 && count >= order && points && direction_knots(knots, count, order, closed != 0, values, mults);
    for (NqINT i = 0; sound && i < count; i++) sound = finite_point(points[i]);
    double length = 0, width = 0;
    if (sound) extents(points, count, &length, &width);
    // A curve needs length but no width, so a straight row of points is accepted here, unlike for
    // a surface.
    if (!sound || !(length > 0)) {
        report("Could not convert spline");
        return 0;
    }
    try {
        TColgp_Array1OfPnt poles(1, count);
        TColStd_Array1OfReal weights(1, count);
        for (int i = 1; i <= count; i++) {
            const NqVECTOR4 &p = points[i - 1];
            poles(i) = gp_Pnt(SHAPE_UNITS * p.x, SHAPE_UNITS * p.y, SHAPE_UNITS * p.z);
            weights(i) = p.w;
        }
        TColStd_Array1OfReal k(1, (int)values.size());
        TColStd_Array1OfInteger m(1, (int)mults.size());
        for (size_t i = 0; i < values.size(); i++) {
            k((int)i + 1) = values[i];
            m((int)i + 1) = mults[i];
        }
        // The final true lets the library treat a curve whose weights are all equal as
        // non-rational.
        Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, weights, k, m, order - 1, closed != 0, true);
        BRepBuilderAPI_MakeEdge edge(curve);
        if (!edge.IsDone()) {
            report("Could not convert spline");
            return 0;
        }
        TopoDS_Shape made = edge.Shape();
        shape.Nullify();
        shape = made;
        return 1;
    } catch (const Standard_Failure &) {
        report("Could not convert spline");
        return 0;
    }
}

int QrxTranslate::ToShape_from_NqDqrxshape(void *obj, TopoDS_Shape &shape)
{
    if (!obj || class_of(obj) != QRX3CLID_SHAPE) return 0;
    QrxShape *record = QrxSpaces::ShapeOf((NqOBJ *)obj);
    if (!record || record->shape->IsNull()) return 0;
    // The shape in absolute space: the object's own shape located, or a baked copy.
    const TopoDS_Shape absolute = QrxSpaces::Sync_NqDobj_2_TopoDS((NqOBJ *)obj);
    int done = 0;
    if (!absolute.IsNull()) {
        try {
            BRepBuilderAPI_Copy copy;
            // The geometry is copied too, the display mesh is not. Without the copy the result
            // could share its geometry with the source object, and a change to one would reach the
            // other.
            copy.Perform(absolute, Standard_True, Standard_False);
            if (copy.IsDone()) {
                shape = copy.Shape();
                done = 1;
            }
        } catch (const Standard_Failure &) {
            done = 0;
        }
    }
    // The object's placement stays in its matrix only: its shape is located at the identity
    // again, so that its next update or save does not apply the placement twice.
    QrxSpaces::Normalize_TopoDS((NqOBJ *)obj);
    return done;
}

int QrxTranslate::ToShape_from_NqDGeneric(void *obj, TopoDS_Shape &shape, void *progress)
{
    if (!obj) return 0;
    NqLIST meshes;
    NqNewList(&meshes);
    const int gathered = createMesh(&meshes, obj, progress);
    // Stopping or failing part way can leave meshes in the list. They are released here, since
    // nothing else will take them off it.
    if (!gathered || NqListIsEmpty(&meshes)) {
        while (NqNODE *n = NqRemHead(&meshes)) NqSendMsgA((NqOBJ *)n, NqRM_UNREF, NULL);
        return 0;
    }
    TopoDS_Compound compound;
    TopoDS_Builder builder;
    builder.MakeCompound(compound);
    while (NqNODE *n = NqRemHead(&meshes)) {
        NqOBJ *mesh = (NqOBJ *)n;
        TopoDS_Shape face;
        // A mesh that cannot be converted or placed is left out and the rest go on: of three
        // meshes with one flat, the compound holds two.
        if (ToShape_from_NqDnumesh(mesh, face) && place_by_object(face, mesh)) builder.Add(compound, face);
        // Only now, because placing asks the mesh for its matrix. Each mesh gives up one
        // reference, converted or not.
        NqSendMsgA(mesh, NqRM_UNREF, NULL);
    }
    shape = compound;
    return 1;
}

void *QrxTranslate::ToQRX3SHAPE_from_NqD(void *obj, void *progress)
{
    TopoDS_Shape converted;
    // The conversion comes before the object is created, so a failure here leaves nothing to
    // delete.
    if (!ToShape_from_NqD(obj, converted, progress)) return NULL;
    NqOBJ *made = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    if (!made) return NULL;
    QrxShape *record = QrxSpaces::ShapeOf(made);
    if (!record) {
        NqObjectDelete(made);
        return NULL;
    }
    record->shape->Nullify();
    *record->shape = converted;
    // The wireframes and the box are derived from the shape and would still describe the empty one
    // without this. The new object belongs to the caller.
    record->UpdateAll();
    return made;
}

// Works from the stored display meshes, not from the shape itself, so the wireframes must be up to
// date. All faces are joined into one triangle set, in the space of those meshes; no matrix is
// set.
void *QrxTranslate::FromQRX3SHAPE_to_Triset(void *obj)
{
    if (!obj || class_of(obj) != QRX3CLID_SHAPE) return NULL;
    QrxWireframes *wires = nullptr;
    NqGetAttrs((NqOBJ *)obj, QRX3SHAPEA_Wireframes, &wires, NqTAG_END);
    if (!wires) return NULL;
    size_t points = 0, faces = 0;
    for (const auto &mesh : wires->faces) {
        points += mesh->points.size();
        faces += mesh->triangles.size();
    }
    // Checked before the arrays are made: the counts and the point indices are 32-bit, and this
    // bound keeps the offset added to each index within range.
    if (points > (size_t)INT32_MAX || faces > (size_t)INT32_MAX) return NULL;
    NqOBJ *triset = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTAG_END);
    if (!triset) return NULL;
    std::vector<NqVECTOR> nodes(points);
    std::vector<NqTRISETFACE> triangles(faces);
    size_t b = 0, t = 0;
    for (const auto &mesh : wires->faces) {
        for (size_t k = 0; k < mesh->points.size(); k++) {
            const NqVECTOR &p = mesh->points[k];
            // Back to host units: 2500 becomes 2.5.
            nodes[b + k] = {p.r / SHAPE_UNITS, p.s / SHAPE_UNITS, p.t / SHAPE_UNITS};
        }
        for (size_t k = 0; k < mesh->triangles.size(); k++) {
            NqTRISETFACE f = mesh->triangles[k];
            // Each mesh numbers its points from 0, so its indices move up by the points already
            // stored. After a first mesh of 4 points, index 2 of the second becomes 6.
            for (int c = 0; c < 3; c++) f.vertexind[c] += (int32_t)b;
            triangles[t + k] = f;
        }
        // Moved on only after the triangles, which need the offset of their own mesh's first
        // point.
        b += mesh->points.size();
        t += mesh->triangles.size();
    }
    // The triangle set copies the arrays it is given.
    NqSetAttrs(triset, NqTRISA_PointCount, NqIntToWord((NqINT)points), NqTRISA_Points, nodes.data(), NqTRISA_FaceCount,
               NqIntToWord((NqINT)faces), NqTRISA_Faces, triangles.data(), NqTAG_END);
    return triset;
}
