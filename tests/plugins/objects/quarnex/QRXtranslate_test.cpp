// Host geometry into shapes (curves, meshes, shape objects, anything else through merged NURBS
// meshes), each result inspected with Open CASCADE, and shape objects back into triangle sets.
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector4.h"
#include "nqcode/nqprogress.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"
#include "plugins/objects/quarnex/QRXtranslate.h"
#include "support/host_classes.h"

namespace {

int edge_count(const TopoDS_Shape &s)
{
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(s, TopAbs_EDGE, m);
    return m.Extent();
}

int face_count(const TopoDS_Shape &s)
{
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(s, TopAbs_FACE, m);
    return m.Extent();
}

Handle(Geom_BSplineCurve) curve_of(const TopoDS_Shape &s)
{
    TopExp_Explorer e(s, TopAbs_EDGE);
    if (!e.More()) return Handle(Geom_BSplineCurve)();
    double a, b;
    return Handle(Geom_BSplineCurve)::DownCast(BRep_Tool::Curve(TopoDS::Edge(e.Current()), a, b));
}

Handle(Geom_BSplineSurface) surface_of(const TopoDS_Shape &s)
{
    TopExp_Explorer e(s, TopAbs_FACE);
    if (!e.More()) return Handle(Geom_BSplineSurface)();
    return Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(TopoDS::Face(e.Current())));
}

gp_Pnt point_of(const TopoDS_Vertex &v) { return BRep_Tool::Pnt(v); }

class QrxTranslateTest : public HostClassesFixture {
  protected:
    NqOBJ *scene = nullptr;
    std::vector<NqOBJ *> made;

    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(QrxRegisterShapeClass(app));
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_NE(scene, nullptr);
        QrxTranslate::setDensity(1, 1);
        QrxTranslate::current = QrxTranslate::total = 0;
    }
    void TearDown() override
    {
        for (NqOBJ *o : made) NqObjectDelete(o);
        if (scene) NqObjectDelete(scene);
        HostClassesFixture::TearDown();
    }
    NqOBJ *keep(NqOBJ *o)
    {
        EXPECT_NE(o, nullptr);
        if (o) made.push_back(o);
        return o;
    }
    NqOBJ *curve(const std::vector<NqVECTOR4> &points, int order, bool closed, const std::vector<double> &knots = {})
    {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord((NqINT)points.size()), NqNUA_Order,
                                           NqIntToWord(order), NqNUA_Closed, NqIntToWord(closed), NqNUA_Points,
                                           points.data(), NqTAG_END);
        if (c && !knots.empty()) NqSetAttrs(c, NqNUA_Knots, knots.data(), NqTAG_END);
        return keep(c);
    }
    NqOBJ *mesh(int cu, int cv, int ou, int ov, const std::vector<NqVECTOR4> &points)
    {
        return keep((NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(cu), NqNUMA_CountV,
                                            NqIntToWord(cv), NqNUMA_OrderU, NqIntToWord(ou), NqNUMA_OrderV,
                                            NqIntToWord(ov), NqNUMA_Points, points.data(), NqTAG_END));
    }
    // The unit square in z = 0 as a 2 x 2 bilinear mesh, offset along x.
    NqOBJ *square(double x0 = 0, double side = 1)
    {
        return mesh(2, 2, 2, 2, {{x0, 0, 0, 1}, {x0 + side, 0, 0, 1}, {x0, side, 0, 1}, {x0 + side, side, 0, 1}});
    }
    NqOBJ *subdivision(int faces, int quality, double z = 0)
    {
        std::vector<NqVECTOR> points;
        for (int i = 0; i <= faces; i++) {
            points.push_back({(double)i, 0, z});
            points.push_back({(double)i, 1, z});
        }
        std::vector<std::vector<NqINT>> corners;
        std::vector<NqSUBDIVFACE> f;
        for (int i = 0; i < faces; i++) corners.push_back({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
        for (auto &c : corners) f.push_back({4, c.data(), nullptr, nullptr, nullptr, 0});
        return keep((NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((NqINT)points.size()),
                                            NqSUBDIVA_Points, points.data(), NqSUBDIVA_FaceCount, NqIntToWord(faces),
                                            NqSUBDIVA_Faces, f.data(), NqSUBDIVA_Quality, NqIntToWord(quality),
                                            NqTAG_END));
    }
    static void translate(NqOBJ *o, double x, double y, double z)
    {
        NqMATRIX M;
        NqMxTranslate(M, x, y, z);
        NqSetAttrs(o, NqPRIMA_Matrix, M, NqTAG_END);
    }
    static Bnd_Box box_of(const TopoDS_Shape &s)
    {
        Bnd_Box b;
        BRepBndLib::Add(s, b, false);
        return b;
    }
    // The mesh goes to the list with one reference, which whoever takes it from there releases.
    void give(NqLIST *list, NqOBJ *m)
    {
        made.erase(std::find(made.begin(), made.end(), m));
        NqSendMsgA(m, NqRM_REF, NULL);
        NqAddTail(list, (NqNODE *)m);
    }
    static std::vector<NqOBJ *> take(NqLIST *list)
    {
        std::vector<NqOBJ *> out;
        while (NqNODE *n = NqRemHead(list)) out.push_back((NqOBJ *)n);
        return out;
    }
    static void unref(const std::vector<NqOBJ *> &meshes)
    {
        for (NqOBJ *m : meshes) NqSendMsgA(m, NqRM_UNREF, NULL);
    }
    static NqINT count(NqOBJ *m, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(m, tag, &v, NqTAG_END);
        return v;
    }
};

// An order-2 curve is a compound of straight edges, closed back to its first point; a degenerate
// segment makes it one degree-1 B-spline edge instead.
TEST_F(QrxTranslateTest, OrderTwoCurvesBecomeEdgesBetweenTheirPoints)
{
    const std::vector<NqVECTOR4> square_points = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}};
    struct Case {
        bool closed;
        int edges;
    } cases[] = {{true, 4}, {false, 3}};
    for (const Case &c : cases) {
        TopoDS_Shape s;
        ASSERT_EQ(QrxTranslate::ToShape_from_NqD(curve(square_points, 2, c.closed), s, nullptr), 1);
        EXPECT_EQ(s.ShapeType(), TopAbs_COMPOUND);
        EXPECT_EQ(edge_count(s), c.edges) << "closed " << c.closed;
        if (c.closed) {
            // The last edge runs from point 3 back to point 0.
            TopoDS_Edge last;
            for (TopoDS_Iterator it(s); it.More(); it.Next()) last = TopoDS::Edge(it.Value());
            TopoDS_Vertex a, b;
            TopExp::Vertices(last, a, b);
            EXPECT_TRUE(point_of(a).IsEqual(gp_Pnt(0, 1000, 0), 1e-9));
            EXPECT_TRUE(point_of(b).IsEqual(gp_Pnt(0, 0, 0), 1e-9));
        }
    }
    TopoDS_Shape s;
    ASSERT_EQ(QrxTranslate::ToShape_from_NqD(curve({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}}, 2, false),
                                             s, nullptr),
              1);
    EXPECT_EQ(s.ShapeType(), TopAbs_EDGE);
    Handle(Geom_BSplineCurve) bs = curve_of(s);
    ASSERT_FALSE(bs.IsNull());
    EXPECT_EQ(bs->Degree(), 1);
}

// Knots compress into distinct values with multiplicities; a closed direction is periodic;
// poles are host points times 1000 with their weights.
TEST_F(QrxTranslateTest, CurvesKeepTheirKnotsPolesAndWeights)
{
    TopoDS_Shape s;
    const std::vector<NqVECTOR4> four = {{0, 0, 0, 1}, {1, 2, 3, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}};
    ASSERT_EQ(QrxTranslate::ToShape_from_NqDnurbs(curve(four, 3, false, {0, 0, 0, 1, 2, 2, 2}), s), 1);
    Handle(Geom_BSplineCurve) c = curve_of(s);
    ASSERT_FALSE(c.IsNull());
    ASSERT_EQ(c->NbKnots(), 3);
    const double knots[] = {0, 1, 2};
    const int mults[] = {3, 1, 3};
    for (int i = 1; i <= 3; i++) {
        EXPECT_EQ(c->Knot(i), knots[i - 1]);
        EXPECT_EQ(c->Multiplicity(i), mults[i - 1]);
    }
    EXPECT_TRUE(c->Pole(2).IsEqual(gp_Pnt(1000, 2000, 3000), 1e-9));
    EXPECT_FALSE(c->IsRational()); // equal weights

    // A closed curve: its first four knots, closed with the fifth.
    ASSERT_EQ(QrxTranslate::ToShape_from_NqDnurbs(curve(four, 3, true, {0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5}), s), 1);
    c = curve_of(s);
    ASSERT_FALSE(c.IsNull());
    EXPECT_TRUE(c->IsPeriodic());
    ASSERT_EQ(c->NbKnots(), 5);
    for (int i = 1; i <= 5; i++) {
        EXPECT_DOUBLE_EQ(c->Knot(i), 0.25 * (i - 1));
        EXPECT_EQ(c->Multiplicity(i), 1);
    }
    // The tree's own knots of a closed curve.
    ASSERT_EQ(QrxTranslate::ToShape_from_NqDnurbs(curve(four, 3, true), s), 1);
    c = curve_of(s);
    ASSERT_FALSE(c.IsNull());
    EXPECT_TRUE(c->IsPeriodic());

    std::vector<NqVECTOR4> weighted = four;
    weighted[1].w = 2.5;
    ASSERT_EQ(QrxTranslate::ToShape_from_NqDnurbs(curve(weighted, 3, false), s), 1);
    c = curve_of(s);
    ASSERT_FALSE(c.IsNull());
    EXPECT_TRUE(c->IsRational());
    EXPECT_TRUE(c->Pole(2).IsEqual(gp_Pnt(1000, 2000, 3000), 1e-9));
    EXPECT_DOUBLE_EQ(c->Weight(2), 2.5);
}

// A mesh is a shell of one face on its B-spline surface, placed by its absolute matrix: a rigid
// placement is the location, a scaled or mirrored one is baked in and still lands in its box.
TEST_F(QrxTranslateTest, MeshesArePlacedByTheirAbsoluteMatrix)
{
    NqOBJ *m = square();
    translate(m, 1, 0, 0);
    TopoDS_Shape s;
    ASSERT_EQ(QrxTranslate::ToShape_from_NqD(m, s, nullptr), 1);
    EXPECT_EQ(s.ShapeType(), TopAbs_SHELL);
    EXPECT_EQ(face_count(s), 1);
    const gp_XYZ t = s.Location().Transformation().TranslationPart();
    EXPECT_NEAR(t.X(), 1000, 1e-9);
    EXPECT_NEAR(t.Y(), 0, 1e-9);
    EXPECT_NEAR(t.Z(), 0, 1e-9);

    struct Case {
        const char *what;
        double sx, sy;
        double xmin, xmax, ymin, ymax;
    } cases[] = {{"scaled", 2, 3, 1000, 3000, 0, 3000}, {"mirrored", -1, 1, 0, 1000, 0, 1000}};
    for (const Case &c : cases) {
        NqOBJ *o = square();
        NqMATRIX M;
        NqMxIdentity(M);
        M[0][0] = c.sx;
        M[1][1] = c.sy;
        M[0][3] = 1;
        NqSetAttrs(o, NqPRIMA_Matrix, M, NqTAG_END);
        TopoDS_Shape placed;
        ASSERT_EQ(QrxTranslate::ToShape_from_NqD(o, placed, nullptr), 1) << c.what;
        double x0, y0, z0, x1, y1, z1;
        box_of(placed).Get(x0, y0, z0, x1, y1, z1);
        EXPECT_NEAR(x0, c.xmin, 1e-6) << c.what;
        EXPECT_NEAR(x1, c.xmax, 1e-6) << c.what;
        EXPECT_NEAR(y0, c.ymin, 1e-6) << c.what;
        EXPECT_NEAR(y1, c.ymax, 1e-6) << c.what;
    }
    // A closed direction with the tree's own knots is periodic.
    NqOBJ *ring = mesh(4, 2, 3, 2,
                       {{1, 0, 0, 1},
                        {0, 1, 0, 1},
                        {-1, 0, 0, 1},
                        {0, -1, 0, 1},
                        {1, 0, 1, 1},
                        {0, 1, 1, 1},
                        {-1, 0, 1, 1},
                        {0, -1, 1, 1}});
    NqSetAttrs(ring, NqNUMA_ClosedU, NqIntToWord(1), NqTAG_END);
    ASSERT_EQ(QrxTranslate::ToShape_from_NqDnumesh(ring, s), 1);
    Handle(Geom_BSplineSurface) surface = surface_of(s);
    ASSERT_FALSE(surface.IsNull());
    EXPECT_TRUE(surface->IsUPeriodic());
    EXPECT_FALSE(surface->IsVPeriodic());
}

// Degenerate host geometry fails with a report and leaves the output as it was; nothing escapes.
TEST_F(QrxTranslateTest, DegenerateGeometryFailsWithAReport)
{
    const double nan = std::nan("");
    struct Case {
        const char *what;
        std::vector<NqVECTOR4> points;
        std::vector<double> knots_u; // empty: the mesh's own
    } cases[] = {
        {"a point that is no number", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, nan, 0, 1}, {1, 1, 0, 1}}, {}},
        {"an infinite point", {{0, 0, 0, 1}, {INFINITY, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}}, {}},
        {"a zero-area face", {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, {}},
        {"a face on a line", {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}}, {}},
        {"a weight of 0", {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 1}, {1, 1, 0, 1}}, {}},
        {"falling knots", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}}, {1, 0, 1, 0}},
        {"knots that are no number", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}}, {0, nan, 1, 1}},
    };
    const TopoDS_Shape before = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
    for (const Case &c : cases) {
        // The host refuses such values through SET: they are written into the mesh's own arrays.
        NqOBJ *m = square();
        ASSERT_NE(m, nullptr);
        NqVECTOR4 *kept = nullptr;
        NqGetAttrs(m, NqNUMA_Points, &kept, NqTAG_END);
        ASSERT_NE(kept, nullptr);
        for (size_t i = 0; i < c.points.size(); i++) kept[i] = c.points[i];
        if (!c.knots_u.empty()) {
            NqFLOAT *k = nullptr;
            NqGetAttrs(m, NqNUMA_KnotsU, &k, NqTAG_END);
            ASSERT_NE(k, nullptr);
            for (size_t i = 0; i < c.knots_u.size(); i++) k[i] = c.knots_u[i];
        }
        clearErrors();
        TopoDS_Shape s = before;
        EXPECT_EQ(QrxTranslate::ToShape_from_NqD(m, s, nullptr), 0) << c.what;
        EXPECT_TRUE(s.IsSame(before)) << c.what;
        ASSERT_EQ(errors().size(), 1u) << c.what;
        EXPECT_EQ(errors()[0], "Could not convert spline surface") << c.what;
    }
    // A curve of one repeated point, and a placement that is no transform.
    clearErrors();
    TopoDS_Shape s = before;
    EXPECT_EQ(QrxTranslate::ToShape_from_NqD(curve({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, 3, false), s, nullptr),
              0);
    EXPECT_TRUE(s.IsSame(before));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "Could not convert spline");
    NqOBJ *flat = square();
    NqMATRIX M;
    NqMxIdentity(M);
    M[2][2] = 0; // every point onto a plane: no inverse
    NqSetAttrs(flat, NqPRIMA_Matrix, M, NqTAG_END);
    EXPECT_EQ(QrxTranslate::ToShape_from_NqD(flat, s, nullptr), 0);
    EXPECT_EQ(QrxTranslate::ToShape_from_NqD(nullptr, s, nullptr), 0);
    EXPECT_EQ(QrxTranslate::ToShape_from_NqDnumesh(curve({{0, 0, 0, 1}, {1, 0, 0, 1}}, 2, false), s), 0);
}

// A shape object converts into a copy that keeps its absolute placement as location, the same
// copy each time; the object's own shape stays at the identity and apart from the copy.
TEST_F(QrxTranslateTest, AShapeObjectConvertsIntoAnIndependentCopy)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
    ASSERT_NE(o, nullptr);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, o);
    QrxShape *record = QrxSpaces::ShapeOf(o);
    ASSERT_NE(record, nullptr);
    *record->shape = BRepPrimAPI_MakeBox(1000, 1000, 1000).Shape();
    record->UpdateAll();
    NqMATRIX M;
    NqMxIdentity(M);
    for (int i = 0; i < 3; i++) M[i][i] = 0.001;
    M[0][3] = 2;
    NqSetAttrs(o, NqPRIMA_Matrix, M, NqTAG_END);
    TopoDS_Shape first, second;
    ASSERT_EQ(QrxTranslate::ToShape_from_NqD(o, first, nullptr), 1);
    EXPECT_TRUE(record->shape->Location().IsIdentity());
    ASSERT_EQ(QrxTranslate::ToShape_from_NqD(o, second, nullptr), 1);
    EXPECT_TRUE(record->shape->Location().IsIdentity());
    for (const TopoDS_Shape *s : {&first, &second}) {
        double x0, y0, z0, x1, y1, z1;
        box_of(*s).Get(x0, y0, z0, x1, y1, z1);
        EXPECT_NEAR(x0, 2000, 1e-6);
        EXPECT_NEAR(x1, 3000, 1e-6);
        EXPECT_NEAR(z1, 1000, 1e-6);
        EXPECT_FALSE(s->IsPartner(*record->shape));
    }
    // Changing the copy leaves the object's shape as it was.
    first.Nullify();
    EXPECT_FALSE(record->shape->IsNull());
    EXPECT_EQ(face_count(*record->shape), 6);

    // A new shape object holds the copy, located where the source is.
    NqOBJ *copy = (NqOBJ *)QrxTranslate::ToQRX3SHAPE_from_NqD(o, nullptr);
    ASSERT_NE(copy, nullptr);
    keep(copy);
    QrxShape *copied = QrxSpaces::ShapeOf(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(face_count(*copied->shape), 6);
    EXPECT_NEAR(copied->shape->Location().Transformation().TranslationPart().X(), 2000, 1e-9);

    // An empty shape object converts to nothing.
    NqOBJ *empty = keep((NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END));
    TopoDS_Shape none;
    EXPECT_EQ(QrxTranslate::ToShape_from_NqD(empty, none, nullptr), 0);
}

// Any other object: nothing without meshes, an empty compound when every mesh fails, one face
// per merged mesh otherwise.
TEST_F(QrxTranslateTest, OtherObjectsBecomeCompoundsOfMergedMeshes)
{
    NqOBJ *cube = keep((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END));
    TopoDS_Shape s;
    EXPECT_EQ(QrxTranslate::ToShape_from_NqD(cube, s, nullptr), 0);

    // A flat strip of 10 faces at quality 2: 160 patches merged into far fewer faces.
    NqOBJ *strip = subdivision(10, 2);
    ASSERT_EQ(QrxTranslate::ToShape_from_NqD(strip, s, nullptr), 1);
    EXPECT_EQ(s.ShapeType(), TopAbs_COMPOUND);
    const int faces = face_count(s);
    EXPECT_GE(faces, 1);
    EXPECT_EQ(faces, 1); // one flat strip: every patch joins
    double x0, y0, z0, x1, y1, z1;
    box_of(s).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x0, 0, 1e-6);
    EXPECT_NEAR(x1, 10000, 1e-6);
    EXPECT_NEAR(y1, 1000, 1e-6);

    // Every face collapsed to a point: no mesh converts.
    NqVECTOR same[4] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    NqINT corners[4] = {0, 1, 2, 3};
    NqSUBDIVFACE face = {4, corners, nullptr, nullptr, nullptr, 0};
    NqOBJ *point = keep((NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(4),
                                                NqSUBDIVA_Points, same, NqSUBDIVA_FaceCount, NqIntToWord(1),
                                                NqSUBDIVA_Faces, &face, NqSUBDIVA_Quality, NqIntToWord(1), NqTAG_END));
    ASSERT_EQ(QrxTranslate::ToShape_from_NqD(point, s, nullptr), 1);
    EXPECT_EQ(s.ShapeType(), TopAbs_COMPOUND);
    EXPECT_EQ(face_count(s), 0);
}

// A shape object's face meshes become one triangle set in host units, the indices of each mesh
// raised by the nodes before it, the normals as they were.
TEST_F(QrxTranslateTest, FaceMeshesBecomeOneTriangleSet)
{
    NqOBJ *o = keep((NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END));
    QrxShape *record = QrxSpaces::ShapeOf(o);
    ASSERT_NE(record, nullptr);
    QrxFaceMesh *a = record->wireframes->AddFace();
    a->points = {{1500, 0, -250}, {0, 0, 0}, {1000, 0, 0}, {0, 1000, 0}};
    NqTRISETFACE t0 = {{0, 1, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
    NqTRISETFACE t1 = {{1, 2, 3}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}};
    a->triangles = {t0, t1};
    QrxFaceMesh *b = record->wireframes->AddFace();
    b->points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    NqTRISETFACE t2 = {{2, 1, 0}, {{0.6, 0.8, 0}, {1, 0, 0}, {0, 0, -1}}};
    b->triangles = {t2};
    NqOBJ *set = (NqOBJ *)QrxTranslate::FromQRX3SHAPE_to_Triset(o);
    ASSERT_NE(set, nullptr);
    keep(set);
    NqINT points = -1, faces = -1;
    NqVECTOR *p = nullptr;
    NqTRISETFACE *f = nullptr;
    NqGetAttrs(set, NqTRISA_PointCount, &points, NqTRISA_FaceCount, &faces, NqTRISA_Points, &p, NqTRISA_Faces, &f,
               NqTAG_END);
    ASSERT_EQ(points, 7);
    ASSERT_EQ(faces, 3);
    ASSERT_TRUE(p && f);
    EXPECT_DOUBLE_EQ(p[0].r, 1.5);
    EXPECT_DOUBLE_EQ(p[0].s, 0);
    EXPECT_DOUBLE_EQ(p[0].t, -0.25);
    EXPECT_DOUBLE_EQ(p[5].r, 0.001);
    EXPECT_EQ(f[2].vertexind[0], 6);
    EXPECT_EQ(f[2].vertexind[1], 5);
    EXPECT_EQ(f[2].vertexind[2], 4);
    EXPECT_EQ(f[1].vertexind[2], 3);
    EXPECT_DOUBLE_EQ(f[2].normal[0].r, 0.6);
    EXPECT_DOUBLE_EQ(f[2].normal[0].s, 0.8);
    EXPECT_DOUBLE_EQ(f[2].normal[2].t, -1);

    // A shape of edges only has no face mesh: an empty set. Another class gives none.
    NqOBJ *wire = keep((NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END));
    TopoDS_Shape edge;
    ASSERT_EQ(QrxTranslate::ToShape_from_NqDnurbs(curve({{0, 0, 0, 1}, {1, 0, 0, 1}}, 2, false), edge), 1);
    *QrxSpaces::ShapeOf(wire)->shape = edge;
    QrxSpaces::ShapeOf(wire)->UpdateAll();
    NqOBJ *empty = (NqOBJ *)QrxTranslate::FromQRX3SHAPE_to_Triset(wire);
    ASSERT_NE(empty, nullptr);
    keep(empty);
    EXPECT_EQ(count(empty, NqTRISA_PointCount), 0);
    EXPECT_EQ(count(empty, NqTRISA_FaceCount), 0);
    EXPECT_EQ(QrxTranslate::FromQRX3SHAPE_to_Triset(square()), nullptr);
}

// Merging: boxes that touch within the margin are offered to the host, a hair further they are
// not; a mesh no other touches passes as it is; meshes without a count in common stay apart.
TEST_F(QrxTranslateTest, MergingOffersOnlyTouchingMeshesWithACountInCommon)
{
    struct Case {
        const char *what;
        double gap;
        size_t meshes;
    } cases[] = {{"1e-8 apart", 1e-8, 1}, {"1e-6 apart", 1e-6, 2}};
    for (const Case &c : cases) {
        NqLIST patches, out;
        NqNewList(&patches);
        NqNewList(&out);
        for (NqOBJ *m : {square(0), square(1 + c.gap)}) give(&patches, m);
        ASSERT_EQ(QrxTranslate::mergeMeshes(&out, &patches, nullptr), 1);
        const std::vector<NqOBJ *> merged = take(&out);
        EXPECT_EQ(merged.size(), c.meshes) << c.what;
        if (c.meshes == 1) {
            EXPECT_EQ(count(merged[0], NqNUMA_CountU), 3) << c.what;
            EXPECT_EQ(count(merged[0], NqNUMA_CountV), 2) << c.what;
        }
        unref(merged);
    }
    // A lone mesh, and two touching meshes without a count in common, pass as they are.
    NqOBJ *lone = square(5);
    NqOBJ *wide = mesh(3, 3, 2, 2,
                       {{0, 0, 9, 1},
                        {0.5, 0, 9, 1},
                        {1, 0, 9, 1},
                        {0, 0.5, 9, 1},
                        {0.5, 0.5, 9, 1},
                        {1, 0.5, 9, 1},
                        {0, 1, 9, 1},
                        {0.5, 1, 9, 1},
                        {1, 1, 9, 1}});
    NqOBJ *next = mesh(4, 4, 2, 2,
                       {{1, 0, 9, 1},
                        {2, 0, 9, 1},
                        {3, 0, 9, 1},
                        {4, 0, 9, 1},
                        {1, 1, 9, 1},
                        {2, 1, 9, 1},
                        {3, 1, 9, 1},
                        {4, 1, 9, 1},
                        {1, 2, 9, 1},
                        {2, 2, 9, 1},
                        {3, 2, 9, 1},
                        {4, 2, 9, 1},
                        {1, 3, 9, 1},
                        {2, 3, 9, 1},
                        {3, 3, 9, 1},
                        {4, 3, 9, 1}});
    NqLIST patches, out;
    NqNewList(&patches);
    NqNewList(&out);
    for (NqOBJ *m : {lone, wide, next}) give(&patches, m);
    ASSERT_EQ(QrxTranslate::mergeMeshes(&out, &patches, nullptr), 1);
    const std::vector<NqOBJ *> kept = take(&out);
    EXPECT_EQ(kept, (std::vector<NqOBJ *>{lone, wide, next}));
    unref(kept);
}

// The patch callback: a triangle is a 2 x 2 order-2 mesh with its first vertex twice, a bicubic
// patch a 4 x 4 order-4 mesh; another class gives nothing.
TEST_F(QrxTranslateTest, RenderPatchesBecomeBezierMeshes)
{
    nqenumdata data{};
    NqNewList(&data.patches);
    NqVECTOR tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    NqTAG tri_tags[] = {{NqSTRIA_Points, tri}, {NqTAG_END, NULL}};
    NqOBJ *m = NqPatchCallback(NqCLID_STRIANGLE, &data, tri_tags);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(count(m, NqNUMA_CountU), 2);
    EXPECT_EQ(count(m, NqNUMA_CountV), 2);
    EXPECT_EQ(count(m, NqNUMA_OrderU), 2);
    NqVECTOR4 *p = nullptr;
    NqGetAttrs(m, NqNUMA_Points, &p, NqTAG_END);
    ASSERT_NE(p, nullptr);
    const NqVECTOR expected[4] = {tri[0], tri[0], tri[1], tri[2]};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(p[i].x, expected[i].r) << i;
        EXPECT_EQ(p[i].y, expected[i].s) << i;
    }
    NqVECTOR cubic[16];
    for (int i = 0; i < 16; i++) cubic[i] = {(double)(i % 4), (double)(i / 4), 0};
    NqTAG cubic_tags[] = {{NqSCUBBA_Points, cubic}, {NqTAG_END, NULL}};
    NqOBJ *c = NqPatchCallback(NqCLID_SCUBICBSPLINE, &data, cubic_tags);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(count(c, NqNUMA_CountU), 4);
    EXPECT_EQ(count(c, NqNUMA_OrderV), 4);
    EXPECT_EQ(NqPatchCallback(NqCLID_CUBE, &data, cubic_tags), nullptr);
    const std::vector<NqOBJ *> meshes = take(&data.patches);
    EXPECT_EQ(meshes, (std::vector<NqOBJ *>{m, c}));
    unref(meshes);
}

// The progress of an export: a subdivision surface weighs FaceCount x 4^Quality, clamped to the
// largest int; everything else the enumeration visits weighs 1.
TEST_F(QrxTranslateTest, ExportsCountTheirSteps)
{
    NqOBJ *strip = subdivision(10, 2);
    EXPECT_EQ(QrxTranslate::Weight(strip), 160);
    EXPECT_EQ(QrxTranslate::Weight(square()), 1);
    EXPECT_EQ(QrxTranslate::WeightOf(1 << 30, 3), INT_MAX);
    EXPECT_EQ(QrxTranslate::WeightOf(10.5, 1), 42);

    NqOBJ *root = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqOBJ *child = subdivision(10, 2);
    made.erase(std::find(made.begin(), made.end(), child));
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, child);
    NqOBJ *progress = keep((NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END));
    QrxTranslate::beginExport(root, progress);
    EXPECT_EQ(QrxTranslate::total, 161); // the root and the surface
    EXPECT_EQ(QrxTranslate::current, 0);
    EXPECT_EQ(count(progress, NqPROGREA_Range), 161);
    TopoDS_Shape s;
    ASSERT_EQ(QrxTranslate::ToShape_from_NqD(child, s, progress), 1);
    EXPECT_EQ(QrxTranslate::current, 160); // one step per patch
    QrxTranslate::endExport(root, progress);
    EXPECT_EQ(count(progress, NqPROGREA_Active), 0);
}

// A cancel on the progress object stops the gathering: no patch is made, nothing is left over
// (the leak check runs with the tests), and the conversion fails.
TEST_F(QrxTranslateTest, ACancelLeavesNothingHalfMade)
{
    NqOBJ *strip = subdivision(4, 2);
    NqOBJ *progress = keep((NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END));
    NqSendMsgA3(progress, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(100));
    NqSetAttrs(progress, NqPROGREA_Cancel, NqIntToWord(1), NqTAG_END);
    NqLIST out;
    NqNewList(&out);
    EXPECT_EQ(QrxTranslate::createMesh(&out, strip, progress), 1);
    EXPECT_TRUE(NqListIsEmpty(&out));
    TopoDS_Shape s;
    NqSetAttrs(progress, NqPROGREA_Cancel, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(QrxTranslate::ToShape_from_NqD(strip, s, progress), 0);
    EXPECT_TRUE(s.IsNull());
    // A mesh stops after its conversion, the shape written and unplaced.
    NqSetAttrs(progress, NqPROGREA_Cancel, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(QrxTranslate::ToShape_from_NqD(square(), s, progress), 0);
}

// A cancel while the patches merge (the user pressing cancel once the "Optimizing" run began)
// releases every mesh, the one just made too, and hands nothing on.
TEST_F(QrxTranslateTest, ACancelWhileMergingReleasesEveryMesh)
{
    NqOBJ *strip = subdivision(30, 3);
    NqOBJ *progress = keep((NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END));
    std::atomic<bool> done{false};
    std::thread user([&] {
        for (;;) {
            NqINT begins = 0;
            NqGetAttrs(progress, NqPROGREA_Begins, &begins, NqTAG_END);
            if (begins >= 1 || done) break;
        }
        NqSetAttrs(progress, NqPROGREA_Cancel, NqIntToWord(1), NqTAG_END);
    });
    NqLIST out;
    NqNewList(&out);
    const int result = QrxTranslate::createMesh(&out, strip, progress);
    done = true;
    user.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(NqListIsEmpty(&out));
    EXPECT_EQ(QrxTranslate::current, 1920); // every patch was gathered
}

// The host samples a primitive that evaluates into a Bezier mesh at the given densities: (3, 3)
// gives 4 x 4 points on the surface, carrying the primitive's placement.
TEST_F(QrxTranslateTest, ThePrimitivesBezierMeshFollowsTheDensities)
{
    NqOBJ *source = mesh(2, 2, 2, 2, {{0, 0, 0, 1}, {3, 0, 0, 1}, {0, 3, 3, 1}, {3, 3, 3, 1}});
    translate(source, 0, 0, 5);
    NqOBJ *bezier =
        (NqOBJ *)NqSendClassMsgA3(NqCLID_NUMESH, NqNUMCM_CREATEBEZIERMESH, NqIntToWord(3), NqIntToWord(3), source);
    ASSERT_NE(bezier, nullptr);
    keep(bezier);
    EXPECT_EQ(count(bezier, NqNUMA_CountU), 4);
    EXPECT_EQ(count(bezier, NqNUMA_CountV), 4);
    NqVECTOR4 *p = nullptr;
    NqMATRIX *M = nullptr;
    NqGetAttrs(bezier, NqNUMA_Points, &p, NqPRIMA_Matrix, &M, NqTAG_END);
    ASSERT_TRUE(p && M);
    EXPECT_NEAR(p[5].x, 1, 1e-9); // (1/3, 1/3) of the square
    EXPECT_NEAR(p[5].y, 1, 1e-9);
    EXPECT_NEAR(p[5].z, 1, 1e-9);
    EXPECT_NEAR((*M)[2][3], 5, 1e-12);
    TopoDS_Shape s;
    ASSERT_EQ(QrxTranslate::ToShape_from_NqD(bezier, s, nullptr), 1);
    EXPECT_EQ(face_count(s), 1);
}

// The host's exact join: two bicubic Bezier patches along a shared border make one mesh that is
// both surfaces unchanged, each over its own knot span; patches apart or bent past the threshold
// are not joined.
TEST_F(QrxTranslateTest, TheExactJoinKeepsBothSurfaces)
{
    auto z = [](double x, double y) { return 0.1 * x * x - 0.05 * y * x + 0.2 * y; };
    std::vector<NqVECTOR4> a, b;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) {
            a.push_back({(double)i, (double)j, z(i, j), 1});
            b.push_back({3.0 + i, (double)j, z(3 + i, j), 1});
        }
    NqOBJ *ma = mesh(4, 4, 4, 4, a), *mb = mesh(4, 4, 4, 4, b);
    const double tolerance = 1e-5, any = -1.0, flat = 0.999;
    NqOBJ *joined = (NqOBJ *)NqSendMsgA3(ma, NqNUMM_CONCATEXACT, mb, (void *)&tolerance, (void *)&any);
    ASSERT_NE(joined, nullptr);
    keep(joined);
    EXPECT_EQ(count(joined, NqNUMA_CountU), 7);
    EXPECT_EQ(count(joined, NqNUMA_CountV), 4);
    TopoDS_Shape sa, sb, sj;
    ASSERT_EQ(QrxTranslate::ToShape_from_NqDnumesh(ma, sa), 1);
    ASSERT_EQ(QrxTranslate::ToShape_from_NqDnumesh(mb, sb), 1);
    ASSERT_EQ(QrxTranslate::ToShape_from_NqDnumesh(joined, sj), 1);
    Handle(Geom_BSplineSurface) fa = surface_of(sa), fb = surface_of(sb), fj = surface_of(sj);
    ASSERT_FALSE(fa.IsNull() || fb.IsNull() || fj.IsNull());
    double u0, u1, v0, v1;
    fa->Bounds(u0, u1, v0, v1);
    const double span = u1 - u0;
    for (double u : {0.0, 0.3, 0.7, 1.0})
        for (double v : {0.0, 0.5, 1.0}) {
            const double pv = v0 + v * (v1 - v0);
            EXPECT_TRUE(fj->Value(u0 + u * span, pv).IsEqual(fa->Value(u0 + u * span, pv), 1e-9)) << u << " " << v;
            EXPECT_TRUE(fj->Value(u1 + u * span, pv).IsEqual(fb->Value(u0 + u * span, pv), 1e-9)) << u << " " << v;
        }
    // The join bends (the tangents across the border differ): refused at a high threshold.
    EXPECT_EQ(NqSendMsgA3(ma, NqNUMM_CONCATEXACT, mb, (void *)&tolerance, (void *)&flat), nullptr);
    // A border 1e-3 apart is no shared border.
    for (NqVECTOR4 &p : b) p.x += 1e-3;
    NqOBJ *apart = mesh(4, 4, 4, 4, b);
    EXPECT_EQ(NqSendMsgA3(ma, NqNUMM_CONCATEXACT, apart, (void *)&tolerance, (void *)&any), nullptr);
}

} // namespace
