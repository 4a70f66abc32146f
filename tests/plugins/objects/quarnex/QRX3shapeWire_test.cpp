// The shape object's wire against the host's recording draw context and its view camera: the
// colours it draws in, the picks it answers, its highlights and its triangle set.
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gtest/gtest.h>

#include <math.h>

#include "core/nqcolor.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqcamera.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRX3shapeWire.h"
#include "support/host_classes.h"

namespace {

// The tests put a display into the shape object's record, either by building it from a modelling
// shape or by adding edges and triangles by hand, and then send the wire an update message. What
// the wire does is read back from the calls recorded by the draw context, from its answers to pick
// messages, or from the highlight flags in the record. Positions are given in pixels and turned
// into world points through the same camera that the picks use. Face and edge numbers in the
// messages count from 1, while the record's vectors count from 0.
class QrxShapeWire : public HostClassesFixture {
  protected:
    NqOBJ *object = nullptr, *wire = nullptr, *dc = nullptr, *camera = nullptr;
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(QrxRegisterShapeWireClass(app));
        object = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
        wire = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPEWIRE, NqWIREA_Object, object, NqWIREA_RenderShaded, nqw(1),
                                       NqTAG_END);
        camera = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_Width, nqw(640), NqVCA_Height, nqw(480), NqTAG_END);
        dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqWFDCA_VCam, camera, NqTAG_END);
        ASSERT_TRUE(object && wire && camera && dc);
        double one = 1;
        NqSetAttrs(camera, NqVCA_Scale, &one, NqTAG_END);
    }
    void TearDown() override
    {
        // Users go before what they use: the draw context before its camera, the wire before its
        // object.
        for (NqOBJ *o : {dc, camera, wire, object})
            if (o) NqObjectDelete(o);
        HostClassesFixture::TearDown();
    }
    // The pointer leads to the object's own record, so writing through it changes the object that
    // the wire draws.
    QrxShape *record() const
    {
        QrxShape *r = nullptr;
        NqGetAttrs(object, QRX3SHAPEA_Shape, &r, NqTAG_END);
        return r;
    }
    // The order matters: the shape is replaced, the record rebuilds its wireframes from it, and
    // only then is the wire told, so that it updates from the new display.
    void shape(const TopoDS_Shape &s)
    {
        *record()->shape = s;
        record()->UpdateAll();
        NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    }
    // The records of a hand-made display: an edge from a to b, a triangle of the three points.
    QrxEdgeWire *edge(const NqVECTOR &a, const NqVECTOR &b)
    {
        QrxEdgeWire *e = record()->wireframes->AddEdge();
        e->points = {a, b};
        NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
        return e;
    }
    QrxFaceMesh *triangle(const NqVECTOR &a, const NqVECTOR &b, const NqVECTOR &c)
    {
        QrxFaceMesh *m = record()->wireframes->AddFace();
        m->points = {a, b, c};
        NqTRISETFACE f = {};
        // Vertex indices count from 0 within this mesh's own points.
        f.vertexind[0] = 0, f.vertexind[1] = 1, f.vertexind[2] = 2;
        m->triangles = {f};
        NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
        return m;
    }
    // The point of the view's plane y = 0 (the camera looks down y) shown at pixel (x, y).
    NqVECTOR at_pixel(double x, double y)
    {
        // The images of the origin and of one unit along x and along z fix the whole map from the
        // plane to pixels, because an orthographic view is affine.
        NqVECTOR o = {0, 0, 0}, ux = {1, 0, 0}, uy = {0, 0, 1}, po, px, py;
        project(o, &po), project(ux, &px), project(uy, &py);
        // Orthographic: pixel = po + X (px - po) + Y (py - po); solve for X, Y.
        const double a = px.r - po.r, b = py.r - po.r, c = px.s - po.s, d = py.s - po.s, det = a * d - b * c;
        // Cramer's rule. If the origin showed at (320, 240), the x step at (321, 240) and the z
        // step at (320, 239), then a = 1, b = c = 0, d = -1 and det = -1; pixel (300, 200) gives X
        // = 20 / -1 = -20 and Y = -40 / -1 = 40.
        const double X = ((x - po.r) * d - b * (y - po.s)) / det, Y = (a * (y - po.s) - c * (x - po.r)) / det;
        return NqVECTOR{X, 0, Y};
    }
    void project(NqVECTOR p, NqVECTOR *out)
    {
        NqVCAMMSG m = {};
        m.p3d = &p;
        m.to3d = out;
        m.count = 1;
        NqSendMsgA3(camera, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &m);
    }
    int pick(int method, int index, NqVECTOR point)
    {
        // Filled with -1 so that a hit which fails to write the point is caught by the byte
        // comparison below; on a miss the content is not checked.
        NqVECTOR hit = {-1, -1, -1};
        QrxWireHitData h = {index, &point, camera, &hit};
        const int answer = (int)NqWordToInt(NqSendMsgA3(wire, method, NULL, NULL, &h));
        if (answer) {
            EXPECT_EQ(memcmp(&hit, &point, sizeof hit), 0) << "the point is handed back";
        }
        return answer;
    }
    std::vector<const NqWIREDRAWCALL *> calls(NqINT method)
    {
        std::vector<const NqWIREDRAWCALL *> out;
        for (int i = 0; i < NqWireDCCount(dc); i++)
            if (NqWireDCCall(dc, i)->method == method) out.push_back(NqWireDCCall(dc, i));
        return out;
    }
    // The recording is emptied first, so it holds this pass alone; lists from calls() must be
    // collected again after each render.
    void render(int shaded, int selected = 0)
    {
        NqWireDCClear(dc);
        NqTAG tags[] = {{NqWIREA_Selected, nqw(selected)}, {NqTAG_END, NULL}};
        EXPECT_EQ(NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, nqw(shaded), dc, tags), nqw(1));
    }
};

TEST_F(QrxShapeWire, SelectedAndHighlightedFacesOfABlueObjectTakeTheirBytes)
{
    NqVECTOR blue = {0, 0, 1};
    NqSetAttrs(object, NqPRIMA_Color, &blue, NqTAG_END);
    shape(BRepPrimAPI_MakeBox(100, 100, 100).Shape());
    NqSendMsgA3(object, QRX3SHAPEM_TOGGLEFACE, NULL, NULL, nqw(1));
    render(1);
    std::vector<const NqWIREDRAWCALL *> faces = calls(NqWFDCM_RENDERTRISETSSHADED);
    ASSERT_EQ(faces.size(), 6u);
    // Mesh 0 is face 1, the one toggled above; mesh 1 is unselected and shows the object's plain
    // blue.
    const struct {
        int mesh;
        NqUBYTE rgb[3];
    } want[] = {{0, {200, 50, 255}}, {1, {0, 0, 255}}};
    for (const auto &w : want) {
        const NqWIREDRAWCALL *c = faces[(size_t)w.mesh];
        ASSERT_GT(c->count, 0);
        // Colours are stored per point, three bytes each, so point p has bytes 3p to 3p + 2.
        for (int p = 0; p < c->count; p++)
            for (int k = 0; k < 3; k++) EXPECT_EQ(c->bytecolors[3 * p + k], w.rgb[k]) << w.mesh << " " << p;
        EXPECT_EQ(c->trianglecount, record()->wireframes->faces[(size_t)w.mesh]->TriangleCount());
        EXPECT_EQ(c->factor1, 1.0);
        EXPECT_EQ(c->factor2, 1.0);
        EXPECT_EQ(c->zeroed, 1);
    }
    // Face 1 is still selected here, so this checks both states together: red falls from 200 to 0
    // while green 50 and blue 255 stay.
    EXPECT_EQ(NqSendMsgA3(wire, QRX3SHAPEWIREM_HILITFACE, NULL, NULL, nqw(1)), nullptr);
    render(1);
    faces = calls(NqWFDCM_RENDERTRISETSSHADED);
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_EQ(faces[0]->bytecolors[0], 0);
    EXPECT_EQ(faces[0]->bytecolors[1], 50);
    EXPECT_EQ(faces[0]->bytecolors[2], 255);
}

TEST_F(QrxShapeWire, EdgesTakeTheHighlightOverTheSelection)
{
    shape(BRepPrimAPI_MakeBox(100, 100, 100).Shape());
    const int edges = (int)record()->wireframes->edges.size();
    ASSERT_GE(edges, 3);
    // Edge 1 is selected only, edge 2 is both selected and highlighted, and edge 3 is neither,
    // which gives the three colours checked below.
    NqSendMsgA3(object, QRX3SHAPEM_TOGGLEEDGE, NULL, NULL, nqw(1));
    NqSendMsgA3(object, QRX3SHAPEM_TOGGLEEDGE, NULL, NULL, nqw(2));
    NqSendMsgA3(wire, QRX3SHAPEWIREM_HILITEDGE, NULL, NULL, nqw(2));
    render(0);
    const std::vector<const NqWIREDRAWCALL *> polys = calls(NqWFDCM_DRAWPOLY);
    ASSERT_EQ((int)polys.size(), edges);
    auto is = [](const NqFLOATCOLOR &c, double r, double g, double b) {
        return fabs(c.red - r) < 1e-9 && fabs(c.green - g) < 1e-9 && fabs(c.blue - b) < 1e-9;
    };
    EXPECT_TRUE(is(polys[0]->color, 0.9, 0.3, 0.3)) << "selected";
    EXPECT_TRUE(is(polys[1]->color, 0.5, 1.0, 1.0)) << "highlighted and selected";
    EXPECT_TRUE(is(polys[2]->color, 0.3, 0.3, 0.3)) << "the class colour again";
    // With the whole object selected, the edge without a mark of its own turns from grey to white.
    render(0, 1);
    EXPECT_TRUE(is(calls(NqWFDCM_DRAWPOLY)[2]->color, 1, 1, 1)) << "a selected object's edges";
}

TEST_F(QrxShapeWire, EdgePicksHitWithinThreeUnitsOfASegment)
{
    // A segment along the view's x from pixel (300, 200) to (340, 200).
    const NqVECTOR a = at_pixel(300, 200), b = at_pixel(340, 200);
    edge(a, b);
    // Across the segment 3 units still hit and 3.01 miss. Along it there is no margin: (341, 200)
    // lies only one unit beyond the end and misses.
    const struct {
        double x, y;
        int hit;
    } cases[] = {{320, 203.0, 1}, {320, 196.99, 0}, {320, 203.01, 0}, {300, 200, 1},
                 {340, 202, 1},   {341, 200, 0},    {299, 200, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(pick(QRX3SHAPEWIREM_HITEDGE, 1, at_pixel(c.x, c.y)), c.hit);
    }
    EXPECT_EQ(pick(QRX3SHAPEWIREM_HITEDGE, 2, at_pixel(320, 200)), 0) << "no second edge";
    EXPECT_EQ(pick(QRX3SHAPEWIREM_HITEDGE, 0, at_pixel(320, 200)), 0);
}

TEST_F(QrxShapeWire, FacePicksCountTheTrianglesEdges)
{
    // The right angle is at (300, 300) and the long side follows y = x - 100. So (350, 250) lies
    // exactly on it and hits, while (360, 240) is outside, since the side is at y = 260 there.
    // Unlike edges, faces get no tolerance: one pixel below the base misses.
    triangle(at_pixel(300, 300), at_pixel(400, 300), at_pixel(300, 200));
    const struct {
        double x, y;
        int hit;
    } cases[] = {{320, 280, 1}, {350, 300, 1}, {350, 250, 1}, {360, 240, 0}, {350, 301, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(pick(QRX3SHAPEWIREM_HITFACE, 1, at_pixel(c.x, c.y)), c.hit);
    }
}

TEST_F(QrxShapeWire, TheHostsCurveHitFindsTheEdgeAndWhereAlongIt)
{
    EXPECT_EQ(NqSendMsgA3(wire, NqWIREM_HITCURVEU, NULL, camera, NULL), nqw(-1)) << "no edges";
    QrxEdgeWire *e = edge(at_pixel(100, 100), at_pixel(200, 100));
    // Two segments of 100 each; (200, 150) is halfway along the second, 150 of 200, hence the
    // parameter 0.75.
    e->points.push_back(at_pixel(200, 200));
    NqVECTOR at = at_pixel(200, 150);
    NqFLOAT param[2] = {-1, -1};
    NqTAG tags[] = {{NqWIREA_HitParam, param}, {NqTAG_END, NULL}};
    EXPECT_EQ(NqSendMsgA3(wire, NqWIREM_HITCURVEU, &at, camera, tags), nqw(0));
    EXPECT_EQ(param[0], 0);
    EXPECT_NEAR(param[1], 0.75, 1e-9);
    // This point is 50 units from both segments. A miss has to be -1 because 0 is already the
    // answer for a hit on the first edge.
    NqVECTOR away = at_pixel(150, 150);
    EXPECT_EQ(NqSendMsgA3(wire, NqWIREM_HITCURVEU, &away, camera, tags), nqw(-1));
}

TEST_F(QrxShapeWire, TheTriangleSetIsAllMeshesInHostUnits)
{
    triangle({1000, 0, 0}, {2000, 0, 0}, {0, 3000, 0});
    QrxFaceMesh *second = triangle({0, 0, 1000}, {4000, 0, 0}, {0, 5000, 0});
    // A fourth point gives the meshes different sizes, 3 and 4, for 7 in all. The second
    // triangle's first index becomes 3, which is 6 in the joined set and so leads to this point,
    // 6000 scaled down to 6.
    second->points.push_back({6000, 6000, 6000});
    second->triangles[0].vertexind[0] = 3;
    NqINT faces = -1, edges = -1;
    NqGetAttrs(wire, QRX3SHAPEWIREA_FaceCount, &faces, QRX3SHAPEWIREA_EdgeCount, &edges, NqTAG_END);
    EXPECT_EQ(faces, 2);
    EXPECT_EQ(edges, 0);
    QrxWireTriSet t;
    ASSERT_EQ(NqSendMsgA3(wire, QRX3SHAPEWIREM_GETTRISET, NULL, NULL, &t), nqw(1));
    ASSERT_EQ(t.point_count, 7);
    ASSERT_EQ(t.triangle_count, 2);
    EXPECT_EQ(t.triangles[3], 3 + 3) << "the second mesh's indices follow the first's points";
    EXPECT_EQ(t.triangles[4], 1 + 3);
    EXPECT_EQ(t.triangles[0], 0);
    EXPECT_EQ(t.points[1].r, 2);
    EXPECT_EQ(t.points[6].t, 6);
    EXPECT_EQ(NqSendMsgA3(wire, QRX3SHAPEWIREM_FREETRISET, NULL, NULL, &t), nqw(1));
    EXPECT_EQ(t.points, nullptr);
    EXPECT_EQ(t.point_count, 0);
    NqOBJ *bare = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPEWIRE, NqTAG_END);
    // The freed struct can be passed again, as freeing left its pointer null and its count zero.
    EXPECT_EQ(NqSendMsgA3(bare, QRX3SHAPEWIREM_GETTRISET, NULL, NULL, &t), nullptr) << "no object";
    NqObjectDelete(bare);
}

TEST_F(QrxShapeWire, AShellHighlightMarksTheShellOfTheFaceAlone)
{
    TopoDS_Compound two;
    BRep_Builder b;
    b.MakeCompound(two);
    b.Add(two, BRepPrimAPI_MakeBox(100, 100, 100).Shape());
    b.Add(two, BRepPrimAPI_MakeBox(gp_Pnt(500, 0, 0), 100, 100, 100).Shape());
    shape(two);
    QrxWireframes *wf = record()->wireframes;
    ASSERT_EQ(wf->faces.size(), 12u);
    // The boxes give faces 1 to 6 and 7 to 12, so face 8 belongs to the second shell and all six
    // of that shell's faces get marked.
    EXPECT_EQ(NqSendMsgA3(wire, QRX3SHAPEWIREM_HILITSHELL, NULL, NULL, nqw(8)), nullptr);
    int first = 0, second = 0;
    for (size_t i = 0; i < 12; i++) (i < 6 ? first : second) += wf->faces[i]->hilite;
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 6);
    // Cleared so that the next check starts without marks; number 13 is one past the twelve faces
    // and must add none.
    NqSendMsgA3(wire, QRX3SHAPEWIREM_RESETHILIT, NULL, NULL, NULL);
    for (const auto &f : wf->faces) EXPECT_EQ(f->hilite, 0);
    NqSendMsgA3(wire, QRX3SHAPEWIREM_HILITSHELL, NULL, NULL, nqw(13));
    for (const auto &f : wf->faces) EXPECT_EQ(f->hilite, 0) << "past the end";
}

} // namespace
