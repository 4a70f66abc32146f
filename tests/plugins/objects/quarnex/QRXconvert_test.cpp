// A shape's display records, checked against Open CASCADE's own view of the shape.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Line.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "plugins/objects/quarnex/QRXconvert.h"
#include "plugins/objects/quarnex/QRXshapetool.h"
#include "plugins/objects/quarnex/QRXwireframes.h"

namespace {

// Adds the meshes first and then the wires of one shape to wf, and returns wf. Both steps append,
// so a fresh QrxWireframes is needed where records are counted.
QrxWireframes &display(QrxWireframes &wf, QrxConvert &c, const TopoDS_Shape &shape)
{
    c.AddMesh(wf, shape);
    c.AddWire(wf, shape);
    return wf;
}

// Tells whether at least one face still carries a triangulation. The location is asked for just
// because the call needs it; a shape without faces gives false.
bool triangulated(const TopoDS_Shape &shape)
{
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        TopLoc_Location loc;
        if (!BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc).IsNull()) return true;
    }
    return false;
}

double length(const NqVECTOR &v) { return std::sqrt(v.r * v.r + v.s * v.s + v.t * v.t); }

// A box has twelve edges, each between two faces. Visiting them face by face would meet 24, so the
// count of 12 shows that a shared edge is drawn once.
TEST(QrxConvert, ABoxDrawsTwelveSharedEdgesAndSixNumberedMeshes)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    QrxConvert c;
    QrxWireframes wf;
    display(wf, c, box);
    ASSERT_EQ(wf.edges.size(), 12u);
    std::set<int> numbers;
    for (const auto &e : wf.edges) {
        EXPECT_EQ(e->Count(), 2) << "a straight edge is its two ends";
        EXPECT_FALSE(e->edge.IsNull());
        numbers.insert(e->edge_number);
    }
    // Twelve records giving twelve different numbers means that no number is used twice.
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    ASSERT_EQ(wf.faces.size(), 6u);
    for (size_t i = 0; i < 6; i++) {
        const QrxFaceMesh &m = *wf.faces[i];
        // Face numbers start at 1 and follow the order of the records: faces[0] is face 1.
        EXPECT_EQ(m.face_number, (int)i + 1);
        EXPECT_GE(m.TriangleCount(), 2);
        for (const NqTRISETFACE &t : m.triangles)
            for (int k = 0; k < 3; k++) {
                // Corner indices count from 0, so the largest allowed one is PointCount() - 1.
                EXPECT_LT(t.vertexind[k], m.PointCount());
                EXPECT_NEAR(length(t.normal[k]), 1.0, 1e-9);
            }
    }
    // Meshing must not change the caller's shape, which may be in use elsewhere.
    EXPECT_FALSE(triangulated(box)) << "the display mesh is not left on the shape";
    // The edge deflection is a fraction of the shape's diagonal. For this box that is 17.32 *
    // 0.001, or about 0.0173 units.
    EXPECT_NEAR(QrxConvert::ShapeDiagonal(box) * c.DeflectionEdge, 10 * std::sqrt(3.0) * 0.001, 1e-9);

    // The passes: only free edges wanted, a closed box has none.
    QrxConvert free_only;
    // With the shared edges off, the box has nothing left to draw, as each of its edges lies
    // between two faces.
    free_only.DrawSharedEdges = false;
    QrxWireframes none;
    free_only.AddWire(none, box);
    EXPECT_TRUE(none.edges.empty());
}

TEST(QrxConvert, ACylinderGetsItsIsoLinesOnTheCurvedFaceOnly)
{
    const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(5, 20).Shape();
    QrxConvert c;
    QrxWireframes plain;
    display(plain, c, cyl);
    // The seam borders the curved face on both sides, yet it is one edge and must give one record.
    EXPECT_EQ(plain.edges.size(), 3u) << "two circles and the seam";
    EXPECT_EQ(plain.faces.size(), 3u);

    struct Case {
        // The count is a double whose fraction is dropped: 2.9 gives 2 lines. A negative count
        // gives none.
        double count;
        size_t lines;
    } cases[] = {{3, 3}, {2.9, 2}, {-1, 0}};
    for (const Case &k : cases) {
        QrxConvert iso;
        iso.UIsoCount = k.count;
        QrxWireframes wf;
        iso.AddWire(wf, cyl);
        // The iso lines are added to the three real edges; the loops below rely on their coming
        // first.
        ASSERT_EQ(wf.edges.size(), 3u + k.lines) << k.count;
        std::set<long> angles;
        for (size_t i = 0; i < k.lines; i++) {
            const QrxEdgeWire &line = *wf.edges[i];
            // An iso line is not an edge of the shape, so it has number 0 and no edge to refer to.
            EXPECT_EQ(line.edge_number, 0);
            EXPECT_TRUE(line.edge.IsNull());
            ASSERT_GE(line.Count(), 2);
            const NqVECTOR &p = line.points.front();
            // Turns the angle about the axis into steps of 45 degrees. Three lines stand at 90,
            // 180 and 270 degrees, which atan2 gives as 2, 4 and -2. The middle one may come out
            // as -4, since a tiny negative s flips the sign of a half turn.
            angles.insert(std::lround(std::atan2(p.s, p.r) / M_PI * 4));
            // Trimmed to the face: from one cap to the other.
            EXPECT_NEAR(std::fabs(line.points.back().t - p.t), 20, 1e-6);
        }
        if (k.lines == 3) {
            // A quarter, a half and three quarters of the turn, in eighths of a half turn.
            EXPECT_TRUE(angles.count(2) && angles.count(-2) && (angles.count(4) || angles.count(-4)));
        }
        // The records after the iso lines are the shape's own edges, which carry real numbers.
        for (size_t i = k.lines; i < wf.edges.size(); i++) EXPECT_NE(wf.edges[i]->edge_number, 0);
    }
}

TEST(QrxConvert, ASpheresPolylinesKeepTheRelativeDeflection)
{
    const double r = 30;
    const TopoDS_Shape sphere = BRepPrimAPI_MakeSphere(r).Shape();
    Bnd_Box box;
    // The expected deflection is worked out here from Open CASCADE's own box, not from the
    // converter's diagonal, so that an error there is not repeated. A box 60 wide has a diagonal
    // of about 103.9, giving a deflection of about 0.104.
    BRepBndLib::AddClose(sphere, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    QrxConvert c;
    const double deflection =
        std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0)) * c.DeflectionEdge;
    QrxWireframes wf;
    c.AddWire(wf, sphere);
    ASSERT_FALSE(wf.edges.empty());
    for (const auto &e : wf.edges) {
        // A curved edge needs at least one point between its ends. Two points would be a straight
        // chord.
        ASSERT_GE(e->Count(), 3);
        for (size_t i = 1; i < e->points.size(); i++) {
            const NqVECTOR &a = e->points[i - 1], &b = e->points[i];
            const NqVECTOR mid = {(a.r + b.r) / 2, (a.s + b.s) / 2, (a.t + b.t) / 2};
            // The sphere is centred on the origin, so r minus the distance of a chord's middle
            // from the origin is how far the chord cuts below the arc. One percent is left for
            // rounding.
            EXPECT_LE(r - length(mid), deflection * 1.01);
        }
    }
}

TEST(QrxConvert, AReversedFaceStoresItsCornersTurnedAndItsNormalsNegated)
{
    // A 4 by 3 rectangle in the plane t = 0, facing along positive t.
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 4, 0, 3).Face();
    QrxConvert c;
    QrxWireframes fwd, rev;
    c.AddMesh(fwd, face);
    // Reversing changes the orientation but keeps the same geometry, so the two meshes can be
    // compared triangle by triangle.
    c.AddMesh(rev, TopoDS::Face(face.Reversed()));
    ASSERT_EQ(fwd.faces.size(), 1u);
    ASSERT_EQ(rev.faces.size(), 1u);
    const QrxFaceMesh &a = *fwd.faces[0], &b = *rev.faces[0];
    ASSERT_EQ(a.TriangleCount(), b.TriangleCount());
    for (int t = 0; t < a.TriangleCount(); t++) {
        const NqTRISETFACE &x = a.triangles[(size_t)t], &y = b.triangles[(size_t)t];
        // The first corner stays and the other two change places: (0, 1, 2) becomes (0, 2, 1).
        // That turns the winding round to agree with the negated normals.
        EXPECT_EQ(y.vertexind[0], x.vertexind[0]);
        EXPECT_EQ(y.vertexind[1], x.vertexind[2]);
        EXPECT_EQ(y.vertexind[2], x.vertexind[1]);
        EXPECT_NEAR(x.normal[0].t, 1, 1e-12);
        EXPECT_NEAR(y.normal[0].t, -1, 1e-12);
    }
}

// Infinite lines of unit speed are bounded by doubling steps until the ends are ParameterLimit
// apart; the (u1, u2, int) form clamps them instead.
TEST(QrxConvert, InfiniteLinesAreBoundedByTheParameterLimit)
{
    // The line runs along the first axis at unit speed from the origin, so a point's r equals its
    // parameter and the bounds can be read from the end points.
    Handle(Geom_Line) line = new Geom_Line(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0));
    const double inf = Precision::Infinite();
    struct Case {
        const char *what;
        double first, last;
        bool clamp;
        double from, to;
    } cases[] = {
        {"both ends infinite", -inf, inf, false, -256, 256},
        {"ending at 7", -inf, 7, false, 7 - 512, 7},
        {"starting at -3", -3, inf, false, -3, -3 + 512},
        {"clamped", -inf, inf, true, -500, 500},
    };
    // The clamped row shows a limit of 500. With both ends free, steps of 128 leave the ends 256
    // apart and steps of 256 leave them 512 apart, so the search stops at -256 and 256. With one
    // end fixed, 256 is too short and 512 is enough: from 7 back to -505.
    for (const Case &k : cases) {
        GeomAdaptor_Curve curve(line, k.first, k.last);
        QrxConvert c;
        QrxWireframes wf;
        // The final 0 selects the form that clamps to the limit instead of searching for bounds.
        if (k.clamp)
            c.AddWire(wf, curve, k.first, k.last, 0);
        else
            c.AddWire(wf, curve);
        ASSERT_EQ(wf.edges.size(), 1u) << k.what;
        const QrxEdgeWire &e = *wf.edges[0];
        // A straight line needs no points between its ends, however long it is.
        ASSERT_EQ(e.Count(), 2) << k.what;
        EXPECT_DOUBLE_EQ(e.points[0].r, k.from) << k.what;
        EXPECT_DOUBLE_EQ(e.points[1].r, k.to) << k.what;
        EXPECT_EQ(e.edge_number, 0);
    }
}

// A curve that never moves has no parameters far enough apart: the bounding must still end.
class StandingCurve : public Adaptor3d_Curve {
  public:
    // Both ends are infinite, so the search for bounds has to run.
    Standard_Real FirstParameter() const override { return -Precision::Infinite(); }
    Standard_Real LastParameter() const override { return Precision::Infinite(); }
    // Reported as no known kind of curve, so it cannot be handled as a line.
    GeomAbs_CurveType GetType() const override { return GeomAbs_OtherCurve; }
    // D0 and Value give the same point, whichever of the two is used to evaluate the curve.
    void D0(const Standard_Real, gp_Pnt &p) const override { p = gp_Pnt(1, 2, 3); }
    gp_Pnt Value(const Standard_Real) const override { return gp_Pnt(1, 2, 3); }
};

// The ends stay 0 apart however far the parameters go, so a search that waits for distance alone
// would never finish. A failure shows as a test that hangs.
TEST(QrxConvert, ACurveThatStandsStillEndsItsBounding)
{
    StandingCurve curve;
    QrxConvert c;
    QrxWireframes wf;
    c.AddWire(wf, curve, 0.1);
    // What is drawn for such a curve is left open; returning is the whole check.
    SUCCEED() << "it returned";
}

TEST(QrxConvert, EmptyOpenAndEdgeOnlyShapesDrawWhatTheyHave)
{
    QrxConvert c;
    BRep_Builder b;
    TopoDS_Compound empty;
    // MakeCompound gives the compound a body, so the converter gets an empty shape and not a null
    // one.
    b.MakeCompound(empty);
    QrxWireframes none;
    display(none, c, empty);
    EXPECT_TRUE(none.edges.empty());
    EXPECT_TRUE(none.faces.empty());

    // One face: its four edges bound one face each (the free-edge pass).
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 4, 0, 3).Face();
    QrxWireframes open;
    display(open, c, face);
    EXPECT_EQ(open.edges.size(), 4u);
    EXPECT_EQ(open.faces.size(), 1u);
    QrxConvert no_free;
    // The edges of a single face are neither shared nor loose, so no other pass may pick them up.
    no_free.DrawFreeEdges = false;
    QrxWireframes open2;
    no_free.AddWire(open2, face);
    EXPECT_TRUE(open2.edges.empty());

    // Edges only: the loose-edge pass, no meshes.
    TopoDS_Compound edges;
    b.MakeCompound(edges);
    // The two edges meet at the origin but belong to no face, which is what makes them loose.
    b.Add(edges, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge());
    b.Add(edges, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 1, 0)).Edge());
    QrxWireframes loose;
    display(loose, c, edges);
    EXPECT_EQ(loose.edges.size(), 2u);
    EXPECT_TRUE(loose.faces.empty());
    QrxConvert no_loose;
    // The other passes stay on, so this also shows that they leave loose edges alone.
    no_loose.DrawLooseEdges = false;
    QrxWireframes loose2;
    no_loose.AddWire(loose2, edges);
    EXPECT_TRUE(loose2.edges.empty());
}

TEST(QrxConvert, APlaneIsPlanarAndACylinderIsNot)
{
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 4, 0, 3).Face();
    EXPECT_TRUE(IsPlanarFace(face));
    EXPECT_TRUE(QrxShapeTool::IsPlanar(face));
    // The explorer must meet the curved side first for this check to hold, as the two caps are
    // planar. It keeps its own handle to the shape, so the temporary may go.
    TopExp_Explorer ex(BRepPrimAPI_MakeCylinder(5, 20).Shape(), TopAbs_FACE);
    EXPECT_FALSE(IsPlanarFace(TopoDS::Face(ex.Current())));
}

// A copy binds its records to the copied shape's sub-shapes by number; numbers the shape does
// not have become 0.
TEST(QrxWireframes, ACopyBindsByNumberAndDropsWhatTheShapeLacks)
{
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    QrxConvert c;
    QrxWireframes wf;
    display(wf, c, box);
    // Marks are set on the source so that the copy can be seen to carry them over.
    wf.faces[2]->selected = 1;
    wf.edges[0]->hilite = 1;
    QrxWireframes same;
    same.Copy(wf, box);
    ASSERT_EQ(same.faces.size(), 6u);
    // IsSame compares the underlying face and its location, not the orientation.
    EXPECT_TRUE(same.faces[2]->face.IsSame(wf.faces[2]->face));
    EXPECT_EQ(same.faces[2]->selected, 1);
    EXPECT_EQ(same.edges[0]->hilite, 1);
    EXPECT_TRUE(same.edges[5]->edge.IsSame(wf.edges[5]->edge));

    const TopoDS_Face one = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 4, 0, 3).Face();
    QrxWireframes smaller;
    // The box's records are bound to a shape with one face and four edges. Face number 1 exists
    // there; number 2 does not, so that record stays in the list with number 0 and a null face.
    smaller.Copy(wf, one);
    EXPECT_EQ(smaller.faces[0]->face_number, 1);
    EXPECT_EQ(smaller.faces[1]->face_number, 0);
    EXPECT_TRUE(smaller.faces[1]->face.IsNull());
    EXPECT_EQ(smaller.edges[5]->edge_number, 0);

    QrxWireframes empty, copy;
    copy.Copy(empty);
    EXPECT_TRUE(copy.edges.empty() && copy.faces.empty());
    // Has no records to work on here, and must simply return.
    copy.NullifyWires();
    // Highlighting and selection are separate marks with a reset of their own: the selected face
    // is cleared by ResetSelected, the highlighted edge by ResetHilit.
    wf.Hilit();
    EXPECT_EQ(wf.faces[5]->hilite, 1);
    wf.ResetHilit();
    wf.ResetSelected();
    EXPECT_EQ(wf.faces[2]->selected, 0);
    EXPECT_EQ(wf.edges[0]->hilite, 0);
}

} // namespace
