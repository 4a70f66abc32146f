// A shape's display: edge and iso-line polylines, and a triangle mesh per face.
#include "plugins/objects/quarnex/QRXconvert.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <CSLib.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_Surface.hxx>
#include <Hatch_Hatcher.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <Adaptor3d_IsoCurve.hxx>

#include <cfloat>
#include <cmath>

#include "plugins/objects/quarnex/QRXfile.h"
#include "plugins/objects/quarnex/QRXshapetool.h"
#include "plugins/objects/quarnex/QRXwireframes.h"

namespace {

// Turns a shape into polylines and per-face triangles for display, steered by settings that can be
// stored in a file record. The permitted deviation is either an absolute setting or a fraction of
// a bounding box diagonal. For a wireframe, iso-lines come first, found by hatching each face's
// (u, v) area and trimming at its boundary, then the edges; both end in draw_curve. A mesh reuses
// or computes the shape's triangulation and adds normals from the surface or, failing that, from
// the triangles. A modelling library failure while drawing is swallowed, and what was added before
// it stays.
const double INFINITE_PARAMETER = 1e100;
const double OPEN_BOX_DIAGONAL = 1e6;
// The floor keeps a relative deflection above zero even for a shape shrunk to a point.
const double SMALLEST_DIAGONAL = 1e-7;

// The diagonal a relative deflection scales: 1e6 for an open box, at least 1e-7.
double box_diagonal(const Bnd_Box &box)
{
    // An open box reaches to infinity in some direction, so its corners give no usable diagonal. A
    // box of 3 by 4 by 12 gives 13.
    if (box.IsOpen()) return OPEN_BOX_DIAGONAL;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const double d = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
    return d > SMALLEST_DIAGONAL ? d : SMALLEST_DIAGONAL;
}

// An iso-line count as a number of lines: truncated toward zero; none for what is not a
// positive number, at most QRX_MAX_ISO_COUNT.
int iso_lines(double count)
{
    // Written as a negation so that NaN gives 0 too. The upper limit is tested before the cast,
    // since converting a double too large for int is undefined. 0.9 gives 0 and 3.7 gives 3.
    if (!(count >= 1)) return 0;
    return count >= QRX_MAX_ISO_COUNT ? QRX_MAX_ISO_COUNT : (int)count;
}

// Finite parameters for a curve whose own are infinite: a step, doubled before every try,
// until the points at the two ends are at least `limit` apart. A curve that stays put (a
// degenerate curve) would never get there: the tries end where the step reaches the infinite
// bound.
void find_limits(Adaptor3d_Curve &curve, double limit, double &first, double &last)
{
    first = curve.FirstParameter();
    last = curve.LastParameter();
    const bool first_inf = first <= -INFINITE_PARAMETER, last_inf = last >= INFINITE_PARAMETER;
    if (!first_inf && !last_inf) return;
    // A finite end stays where it is, and the step is measured from it.
    const double f0 = first, l0 = last;
    // For a straight line of unit speed, infinite both ways, and a limit of 10, the steps 2, 4 and
    // 8 give distances 4, 8 and 16, so the range becomes -8 to 8. If the limit is not met, the
    // last range tried is what the caller gets.
    for (double step = 2; step < INFINITE_PARAMETER; step *= 2) {
        if (first_inf && last_inf) {
            first = -step;
            last = step;
        } else if (first_inf) {
            first = l0 - step;
        } else {
            last = f0 + step;
        }
        if (curve.Value(first).Distance(curve.Value(last)) >= limit) return;
    }
}

// A sampled curve gets its wire only after the sampling has succeeded, so a failed one leaves no
// empty polyline behind.
void draw_curve(Adaptor3d_Curve &curve, double deflection, double u1, double u2, QrxWireframes &wf,
                const TopoDS_Edge &edge, int number)
{
    QrxEdgeWire *wire = nullptr;
    // Two ends describe a line exactly, whatever the deflection.
    if (curve.GetType() == GeomAbs_Line) {
        wire = wf.AddEdge();
        wire->points.resize(2);
        const gp_Pnt a = curve.Value(u1), b = curve.Value(u2);
        wire->points[0] = {a.X(), a.Y(), a.Z()};
        wire->points[1] = {b.X(), b.Y(), b.Z()};
    } else {
        GCPnts_QuasiUniformDeflection points(curve, deflection, u1, u2, GeomAbs_C1);
        if (!points.IsDone() || points.NbPoints() < 1) return;
        wire = wf.AddEdge();
        wire->points.resize((size_t)points.NbPoints());
        // The library counts points from 1, the vector from 0.
        for (int i = 1; i <= points.NbPoints(); i++) {
            const gp_Pnt p = points.Value(i);
            wire->points[(size_t)i - 1] = {p.X(), p.Y(), p.Z()};
        }
    }
    wire->edge = edge;
    wire->edge_number = number;
}

// For polylines that belong to no edge: they carry a null edge and number 0, while the edges drawn
// from a shape are numbered from 1.
void draw_curve(Adaptor3d_Curve &curve, double deflection, double u1, double u2, QrxWireframes &wf)
{
    draw_curve(curve, deflection, u1, u2, wf, TopoDS_Edge(), 0);
}

// The boundary of a face cut into (u, v) segments for the hatcher, from first to second point
// for a forward curve and from second to first for a reversed one.
void trim_by_boundary(Hatch_Hatcher &hatcher, const TopoDS_Face &face, double deflection)
{
    // On a forward copy the edges keep the directions they have on the surface itself; on a
    // reversed face the explorer would hand them out flipped, and the hatcher would take the
    // outside for the inside.
    TopoDS_Face forward = face;
    forward.Orientation(TopAbs_FORWARD);
    for (TopExp_Explorer ex(forward, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge &edge = TopoDS::Edge(ex.Current());
        const TopAbs_Orientation o = edge.Orientation();
        // Internal and external edges do not bound the face's area, so they must not trim the
        // lines.
        if (o != TopAbs_FORWARD && o != TopAbs_REVERSED) continue;
        double first = 0, last = 0;
        const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, forward, first, last);
        if (pcurve.IsNull()) continue;
        Geom2dAdaptor_Curve c2d(pcurve, first, last);
        auto trim = [&](const gp_Pnt2d &a, const gp_Pnt2d &b) {
            if (o == TopAbs_FORWARD)
                hatcher.Trim(a, b, 0);
            else
                hatcher.Trim(b, a, 0);
        };
        if (c2d.GetType() == GeomAbs_Line) {
            trim(c2d.Value(first), c2d.Value(last));
            continue;
        }
        // The deflection is applied in the (u, v) plane here, so it is measured in parameter
        // units.
        GCPnts_QuasiUniformDeflection points(c2d, deflection, first, last, GeomAbs_C1);
        if (!points.IsDone() || points.NbPoints() < 2) continue;
        // The points are evaluated again from their parameters to get them as 2D points. A curve
        // sampled at n points gives n - 1 segments, each starting where the last one ended.
        gp_Pnt2d previous = c2d.Value(points.Parameter(1));
        for (int i = 2; i <= points.NbPoints(); i++) {
            const gp_Pnt2d next = c2d.Value(points.Parameter(i));
            trim(previous, next);
            previous = next;
        }
    }
}

} // namespace

bool IsPlanarFace(const TopoDS_Face &face)
{
    if (face.IsNull()) return false;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (surface.IsNull()) return false;
    Handle(Geom_RectangularTrimmedSurface) trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface);
    // A trimmed patch of a plane is a plane too, so the type test looks at the surface beneath the
    // trim.
    if (!trimmed.IsNull()) surface = trimmed->BasisSurface();
    return surface->DynamicType() == STANDARD_TYPE(Geom_Plane);
}

// ---- settings in the shape record ----

int QrxConvert::FileBinWrite(QrxFile *f)
{
    // FileBinRead takes the values in this very order and with these types, flags as int, so a
    // change here needs the same change there. The chain stops at the first write that fails.
    const int ok = f->BinWrite(DeflectionType) && f->BinWrite(AbsoluteDeflection) && f->BinWrite(DeflectionEdge) &&
                   f->BinWrite(DeflectionFace) && f->BinWrite(MeshAngle) && f->BinWrite((int)SpareFlag) &&
                   f->BinWrite((int)DrawFreeEdges) && f->BinWrite((int)DrawSharedEdges) &&
                   f->BinWrite((int)IsoOnPlanes) && f->BinWrite(ParameterLimit) && f->BinWrite(SpareCount) &&
                   f->BinWrite(UIsoCount) && f->BinWrite(VIsoCount) && f->BinWrite((int)DrawLooseEdges);
    if (!ok) return 0;
    // The closing marker lets the reader notice that it has lost its place in the record.
    return f->BinWrite(199);
}

int QrxConvert::FileBinRead(QrxFile *f)
{
    bool valid = true;
    // A value is taken when it is what the setting can hold; the record is read on either way.
    auto number = [&](double &setting, bool positive) {
        double v = 0;
        if (!f->BinRead(&v)) return false;
        // A rejected value leaves the setting as it was and returns true all the same, because the
        // rest of the record must still be read in step. False is kept for a failed read.
        if (std::isfinite(v) && (!positive || v > 0))
            setting = v;
        else
            valid = false;
        return true;
    };
    auto flag = [&](bool &setting) {
        int v = 0;
        if (!f->BinRead(&v)) return false;
        setting = v != 0;
        return true;
    };
    auto count = [&](double &setting) {
        double v = 0;
        if (!f->BinRead(&v)) return false;
        // Zero, negative and fractional counts are accepted here; iso_lines turns them into a
        // number of lines when drawing.
        if (std::isfinite(v))
            setting = v;
        else
            valid = false;
        return true;
    };
    // Settings are stored as they are read, so after a failure the ones before it have already
    // changed.
    const bool read = f->BinRead(&DeflectionType) && number(AbsoluteDeflection, true) && number(DeflectionEdge, true) &&
                      number(DeflectionFace, true) && number(MeshAngle, true) && flag(SpareFlag) &&
                      flag(DrawFreeEdges) && flag(DrawSharedEdges) && flag(IsoOnPlanes) &&
                      number(ParameterLimit, true) && f->BinRead(&SpareCount) && count(UIsoCount) && count(VIsoCount) &&
                      flag(DrawLooseEdges);
    if (!read) return 0;
    int marker = 0;
    if (!f->BinRead(&marker)) return 0;
    // The answer is 1 only if each checked value was usable and the marker is one of the two
    // accepted. A 0 here does not restore the old settings.
    return valid && (marker == 188 || marker == 199) ? 1 : 0;
}

// ---- deflections ----

double QrxConvert::GetDeflection(Adaptor3d_Curve &curve, double u1, double u2)
{
    // Type 0 is relative to the box; other values use the absolute setting as it is.
    if (DeflectionType != 0) return AbsoluteDeflection;
    Bnd_Box box;
    BndLib_Add3dCurve::Add(curve, u1, u2, 1e-7, box);
    const double diagonal = box.IsVoid() ? SMALLEST_DIAGONAL : box_diagonal(box);
    // A diagonal of 100 with a factor of 0.001 allows a deviation of 0.1.
    return diagonal * DeflectionEdge;
}

// Returns -1 for a null shape or one without extent data, which callers must test before scaling;
// the drawing methods here then add nothing.
double QrxConvert::ShapeDiagonal(const TopoDS_Shape &shape)
{
    Bnd_Box box;
    if (!shape.IsNull()) BRepBndLib::AddClose(shape, box);
    if (box.IsVoid()) return -1;
    return box_diagonal(box);
}

// ---- curves ----

void QrxConvert::AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve)
{
    try {
        double u1, u2;
        // The limits must be finite before the deflection is worked out, since that measures the
        // box of the curve between them.
        find_limits(curve, ParameterLimit, u1, u2);
        draw_curve(curve, GetDeflection(curve, u1, u2), u1, u2, wf);
    } catch (const Standard_Failure &) {
    }
}

void QrxConvert::AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double u1, double u2, int)
{
    try {
        // Infinite ends are cut straight to the parameter limit here, without the doubling search
        // the other overloads use.
        if (u1 <= -INFINITE_PARAMETER) u1 = -ParameterLimit;
        if (u2 >= INFINITE_PARAMETER) u2 = ParameterLimit;
        draw_curve(curve, GetDeflection(curve, u1, u2), u1, u2, wf);
    } catch (const Standard_Failure &) {
    }
}

// Here limit is the distance the two end points must reach when the curve is infinite, not a
// parameter value.
void QrxConvert::AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double deflection, double limit)
{
    try {
        double u1, u2;
        find_limits(curve, limit, u1, u2);
        draw_curve(curve, deflection, u1, u2, wf);
    } catch (const Standard_Failure &) {
    }
}

void QrxConvert::AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double deflection)
{
    AddWire(wf, curve, deflection, ParameterLimit);
}

// The type of the fifth argument picks the overload: a double is a deflection and lands here, an
// int goes to the one that works out its own. The bounds are used as given, so they must be
// finite.
void QrxConvert::AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double u1, double u2, double deflection)
{
    try {
        draw_curve(curve, deflection, u1, u2, wf);
    } catch (const Standard_Failure &) {
    }
}

void QrxConvert::AddWire(QrxWireframes &wf, Adaptor3d_Curve &curve, double deflection, const TopoDS_Edge &edge,
                         int number)
{
    try {
        double u1, u2;
        find_limits(curve, ParameterLimit, u1, u2);
        draw_curve(curve, deflection, u1, u2, wf, edge, number);
    } catch (const Standard_Failure &) {
    }
}

// ---- iso-lines of one face ----

void QrxConvert::AddWire(QrxWireframes &wf, const Handle(BRepAdaptor_Surface) & face, bool drawU, bool drawV,
                         double deflection, int uCount, int vCount)
{
    if (face.IsNull()) return;
    try {
        const double UF = face->FirstUParameter(), UL = face->LastUParameter();
        const double VF = face->FirstVParameter(), VL = face->LastVParameter();
        // Our boundary walk treats every face as oriented.
        Hatch_Hatcher hatcher(1e-5, true);
        double UMin = UF, UMax = UL, VMin = VF, VMax = VL;
        // On a face that does not close, the range is drawn in by about a thousandth at both ends
        // to keep lines off the border: 0 to 1000 becomes 1 to 999.001. A closed direction has no
        // such border and keeps its full range.
        if (!face->IsUClosed()) {
            UMin = UF + (UL - UF) / 1000;
            UMax = UL - (UL - UMin) / 1000;
        }
        if (!face->IsVClosed()) {
            VMin = VF + (VL - VF) / 1000;
            VMax = VL - (VL - VMin) / 1000;
        }
        const bool lines_u = drawU && uCount > 0, lines_v = drawV && vCount > 0;
        // The count + 1 in the divisor spaces the lines evenly and leaves both ends free: 3 lines
        // over 0 to 4 lie at 1, 2 and 3.
        if (lines_u)
            for (int i = 1; i <= uCount; i++) hatcher.AddXLine(UMin + i * (UMax - UMin) / (uCount + 1));
        if (lines_v)
            for (int i = 1; i <= vCount; i++) hatcher.AddYLine(VMin + i * (VMax - VMin) / (vCount + 1));
        // Trimming acts on the lines already in the hatcher, so they must be added before this.
        trim_by_boundary(hatcher, face->Face(), deflection);

        Adaptor3d_IsoCurve iso(face);
        auto draw = [&](bool xlines) {
            for (int i = 1; i <= hatcher.NbLines(); i++) {
                if (hatcher.IsXLine(i) != xlines) continue;
                const double at = hatcher.Coordinate(i);
                // A hole or notch splits a line into several intervals, and each becomes a
                // polyline of its own.
                for (int j = 1; j <= hatcher.NbIntervals(i); j++) {
                    double b = hatcher.Start(i, j), e = hatcher.End(i, j);
                    // An end that no boundary segment has trimmed is reported as the largest
                    // double, which cannot be evaluated on the surface.
                    if (b == -DBL_MAX) b = -ParameterLimit;
                    if (e == DBL_MAX) e = ParameterLimit;
                    iso.Load(xlines ? GeomAbs_IsoU : GeomAbs_IsoV, at, b, e);
                    // This overload catches failures itself, so a piece that cannot be drawn does
                    // not stop the remaining ones.
                    AddWire(wf, iso, deflection);
                }
            }
        };
        if (lines_u) draw(true);
        if (lines_v) draw(false);
    } catch (const Standard_Failure &) {
    }
}

// ---- the whole wireframe ----

void QrxConvert::AddWire(QrxWireframes &wf, const TopoDS_Shape &shape)
{
    if (shape.IsNull()) return;
    try {
        const QrxShapeTool tool(shape);
        double deflection = AbsoluteDeflection;
        if (DeflectionType == 0) {
            // One diagonal for the whole shape gives small and large faces and edges the same
            // tolerance.
            const double diagonal = ShapeDiagonal(shape);
            if (diagonal < 0) return;
            deflection = diagonal * DeflectionEdge;
        }
        // A count such as 0.5 passes this test but becomes zero lines in iso_lines, so the face is
        // visited and nothing is drawn.
        if (UIsoCount != 0 || VIsoCount != 0) {
            for (int i = 1; i <= tool.FaceCount(); i++) {
                const TopoDS_Face face = tool.Face(i);
                if (BRep_Tool::Surface(face).IsNull()) continue;
                bool wantU = UIsoCount != 0, wantV = VIsoCount != 0;
                if (QrxShapeTool::IsPlanar(face)) {
                    wantU = wantU && IsoOnPlanes;
                    wantV = wantV && IsoOnPlanes;
                }
                if (!wantU && !wantV) continue;
                // With true the adaptor is restricted to the face, so the parameter range is the
                // face's own and not that of the underlying surface.
                Handle(BRepAdaptor_Surface) surface = new BRepAdaptor_Surface(face, true);
                AddWire(wf, surface, wantU, wantV, deflection, iso_lines(UIsoCount), iso_lines(VIsoCount));
            }
        }
        // Loose edges (of no face), then free ones (of one face), then shared ones.
        auto pass = [&](bool wanted, int lo, int hi) {
            if (!wanted) return;
            for (int i = 1; i <= tool.EdgeCount(); i++) {
                // The ranges of the three passes do not overlap, so an edge is drawn at most once.
                const int n = tool.Neighbours(i);
                if (n < lo || n > hi) continue;
                const TopoDS_Edge edge = tool.Edge(i);
                TopLoc_Location loc;
                double f, l;
                // Degenerate edges, such as the pole of a sphere, have no 3D curve to draw.
                if (BRep_Tool::Curve(edge, loc, f, l).IsNull()) continue;
                BRepAdaptor_Curve curve(edge);
                AddWire(wf, curve, deflection, edge, i);
            }
        };
        pass(DrawLooseEdges, 0, 0);
        pass(DrawFreeEdges, 1, 1);
        pass(DrawSharedEdges, 2, INT32_MAX);
    } catch (const Standard_Failure &) {
    }
}

// ---- meshes ----

void QrxConvert::AddMesh(QrxWireframes &wf, const TopoDS_Shape &shape, bool keep)
{
    if (shape.IsNull()) return;
    try {
        double deflection = AbsoluteDeflection;
        if (DeflectionType == 0) {
            const double diagonal = ShapeDiagonal(shape);
            if (diagonal < 0) return;
            deflection = diagonal * DeflectionFace;
        }
        // A stored triangulation that is already fine enough is used again. Otherwise the
        // constructor does the meshing; the deflection is passed as absolute, since it has been
        // scaled above.
        if (!BRepTools::Triangulation(shape, deflection))
            BRepMesh_IncrementalMesh(shape, deflection, false, MeshAngle, false);
        int number = 0;
        for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
            // Counted before the skips below, so a face's number is its position in the explorer's
            // order even if earlier faces have no mesh.
            number++;
            const TopoDS_Face &face = TopoDS::Face(ex.Current());
            TopLoc_Location loc;
            const Handle(Poly_Triangulation) &tri = BRep_Tool::Triangulation(face, loc);
            if (tri.IsNull()) continue;
            const int nodes = tri->NbNodes(), triangles = tri->NbTriangles();
            // A stored triangulation may name nodes it does not have: it is not drawn.
            bool sound = nodes > 0;
            for (int t = 1; sound && t <= triangles; t++) {
                int a, b, c;
                tri->Triangle(t).Get(a, b, c);
                sound = a >= 1 && b >= 1 && c >= 1 && a <= nodes && b <= nodes && c <= nodes;
            }
            if (!sound) continue;
            Poly_Connect connect(tri);
            QrxFaceMesh *mesh = wf.AddFace();
            mesh->face_number = number;
            mesh->face = face;
            mesh->points.resize((size_t)nodes);
            mesh->triangles.resize((size_t)triangles);
            // Indexed from 1 like the nodes. The starting direction is what remains where no
            // normal can be found.
            NCollection_Array1<gp_Dir> normals(1, nodes);
            normals.Init(gp_Dir(1, 0, 0));
            ComputeNormal(face, connect, normals);
            const gp_Trsf &trsf = loc.Transformation();
            for (int i = 1; i <= nodes; i++) {
                // Nodes are stored in the triangulation's own frame; the location moves them to
                // where the face stands.
                const gp_Pnt p = tri->Node(i).Transformed(trsf);
                mesh->points[(size_t)i - 1] = {p.X(), p.Y(), p.Z()};
            }
            const bool reversed = face.Orientation() == TopAbs_REVERSED;
            for (int t = 1; t <= triangles; t++) {
                int v[3];
                tri->Triangle(t).Get(v[0], v[1], v[2]);
                // A reversed face swaps two corners, so (1, 2, 3) becomes (1, 3, 2) and the
                // winding agrees with the normals that ComputeNormal flips.
                if (reversed) std::swap(v[1], v[2]);
                NqTRISETFACE &out = mesh->triangles[(size_t)t - 1];
                for (int k = 0; k < 3; k++) {
                    out.vertexind[k] = v[k] - 1;
                    // The normals still use the library's index from 1, while the stored vertex
                    // index starts at 0.
                    const gp_Dir &d = normals(v[k]);
                    out.normal[k] = {d.X(), d.Y(), d.Z()};
                }
            }
        }
    } catch (const Standard_Failure &) {
    }
    // Placed after the try block so that it also runs after a failure. It drops triangulation
    // stored in the shape itself, not just one computed here, so pass keep when other users of the
    // shape rely on it.
    if (!keep) BRepTools::Clean(shape);
}

// The array must cover the node numbers, from 1 to the node count, because its indexes are used as
// node indexes. With surface and (u, v) nodes present the normals are exact; otherwise they are
// averaged from the triangles.
void QrxConvert::ComputeNormal(const TopoDS_Face &face, Poly_Connect &connect, NCollection_Array1<gp_Dir> &normals)
{
    const Handle(Poly_Triangulation) &tri = connect.Triangulation();
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    if (!BRep_Tool::Surface(face).IsNull() && tri->HasUVNodes()) {
        // The adaptor includes the face's location, so these normals need no transformation
        // afterwards.
        BRepAdaptor_Surface surface(face, true);
        for (int i = normals.Lower(); i <= normals.Upper(); i++) {
            const gp_Pnt2d uv = tri->UVNode(i);
            gp_Pnt p;
            gp_Vec d1u, d1v;
            surface.D1(uv.X(), uv.Y(), p, d1u, d1v);
            CSLib_DerivativeStatus status;
            gp_Dir normal;
            CSLib::Normal(d1u, d1v, 1e-12, status, normal);
            // Where the first derivatives vanish or run parallel, as at a cone's tip, their cross
            // product gives no direction, and the second derivatives are brought in.
            if (status != CSLib_Done) {
                gp_Vec d2u, d2v, d2uv;
                surface.D2(uv.X(), uv.Y(), p, d1u, d1v, d2u, d2v, d2uv);
                Standard_Boolean done = false;
                CSLib_NormalStatus second;
                CSLib::Normal(d1u, d1v, d2u, d2v, d2uv, 1e-12, done, second, normal);
            }
            normals(i) = reversed ? normal.Reversed() : normal;
        }
        return;
    }
    // Flat normals: around each node, the unit normals of its triangles added up. Nodes are
    // taken as stored; the result is turned by the triangulation's location like the nodes are,
    // so that normals and positions agree. A node whose triangles have no area keeps what the
    // array held.
    TopLoc_Location loc;
    BRep_Tool::Triangulation(face, loc);
    const gp_Trsf &trsf = loc.Transformation();
    for (int i = normals.Lower(); i <= normals.Upper(); i++) {
        gp_XYZ sum(0, 0, 0);
        for (connect.Initialize(i); connect.More(); connect.Next()) {
            int a, b, c;
            tri->Triangle(connect.Value()).Get(a, b, c);
            // Corners (0,0,0), (1,0,0), (0,1,0) give the edges (1,0,0) and (-1,1,0) and the normal
            // (0,0,1), so counterclockwise corners face the viewer.
            const gp_XYZ e1 = tri->Node(b).XYZ() - tri->Node(a).XYZ();
            const gp_XYZ e2 = tri->Node(c).XYZ() - tri->Node(b).XYZ();
            const gp_XYZ n = e1.Crossed(e2);
            const double m = n.Modulus();
            // Dividing by the length gives large and small triangles equal weight. The test keeps
            // triangles without area from dividing by zero.
            if (m > gp::Resolution()) sum += n / m;
        }
        // Opposite normals can cancel out as well, and a direction cannot be built from a zero
        // vector.
        if (sum.Modulus() <= gp::Resolution()) continue;
        gp_Dir normal(sum);
        // A direction takes the turning part of the location and ignores its shift.
        normal.Transform(trsf);
        normals(i) = reversed ? normal.Reversed() : normal;
    }
}
