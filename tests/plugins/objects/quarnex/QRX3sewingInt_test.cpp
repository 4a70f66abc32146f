// The sewing interactor on the faces of a cube of one host unit, each face in a shape object of
// its own placed at x = 1, z = 1: a closed set becomes a solid, neighbours an open shell, faces
// apart stay apart; the sources keep the identity location; a failure of the modelling library
// leaves the layer as it was.
#include <BRepPrimAPI_MakeBox.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <gtest/gtest.h>
#include <math.h>

#include "nqobj/nqnurbs.h"
#include "solid_ia_fixture.h"

namespace {

class QrxSewingInt : public SolidIaFixture {
  protected:
    std::vector<TopoDS_Shape> faces;
    void SetUp() override
    {
        SolidIaFixture::SetUp();
        for (TopExp_Explorer e(BRepPrimAPI_MakeBox(1000, 1000, 1000).Shape(), TopAbs_FACE); e.More(); e.Next())
            faces.push_back(e.Current());
        ASSERT_EQ(faces.size(), 6u);
    }
    void TearDown() override
    {
        QrxSetSewingHook(nullptr);
        SolidIaFixture::TearDown();
    }
    // The faces of the given numbers as shape objects at (x, 0, 1), selected.
    std::vector<NqOBJ *> face_objects(std::vector<int> which, double x = 1)
    {
        std::vector<NqOBJ *> out;
        for (int i : which) out.push_back(shape_object(faces[(size_t)i], x, 0, 1));
        return out;
    }
    NqOBJ *sew()
    {
        NqOBJ *ia = start(QRX3CLID_SEWINGINT);
        EXPECT_NE(ia, nullptr);
        if (!ia) return nullptr;
        const size_t before = shapes().size();
        infos().clear();
        accept();
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        expect_layer_free();
        return shapes().size() > before ? shapes().back() : nullptr;
    }
};

// Six faces: one new valid solid of the cube's volume where the faces lie; no information; the
// sources stay, each at the identity location, and one Undo takes the solid out.
TEST_F(QrxSewingInt, TheFacesOfACubeBecomeOneSolid)
{
    const std::vector<NqOBJ *> sources = face_objects({0, 1, 2, 3, 4, 5});
    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    NqOBJ *made = sew();
    ASSERT_NE(made, nullptr);
    const TopoDS_Shape s = placed(made);
    EXPECT_EQ(s.ShapeType(), TopAbs_SOLID);
    EXPECT_TRUE(valid(s));
    EXPECT_NEAR(fabs(volume(s)), 1e9, 1);
    double x0, y0, z0, x1, y1, z1;
    box_of(s).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x0, 1000, 1e-3);
    EXPECT_NEAR(z1, 2000, 1e-3);
    EXPECT_TRUE(infos().empty());
    EXPECT_EQ(shapes().size(), 7u);
    for (NqOBJ *o : sources) {
        EXPECT_TRUE(shape_of(o).Location().IsIdentity());
        // Placed twice its placement would leave [1000, 2000] on x.
        double a0, b0, c0, a1, b1, c1;
        box_of(placed(o)).Get(a0, b0, c0, a1, b1, c1);
        EXPECT_LE(a1, 2000 + 1e-3);
    }
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(shapes(), sources);
}

// Two neighbouring faces: an open shell with its six free edges reported; faces farther apart
// than the tolerance: not one shell, still one new object; nothing selected: the error text.
TEST_F(QrxSewingInt, WhatIsNotClosedIsReported)
{
    face_objects({0, 2});
    NqOBJ *open = sew();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(shape_of(open).ShapeType(), TopAbs_SHELL);
    EXPECT_EQ(infos(),
              std::vector<std::string>{"An open (not solid) shell has been obtained: 6 free edges are not closed"});
    NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);

    face_objects({0});
    face_objects({1}, 5);
    NqOBJ *apart = sew();
    ASSERT_NE(apart, nullptr);
    EXPECT_EQ(count(shape_of(apart), TopAbs_FACE), 2);
    EXPECT_EQ(infos(), std::vector<std::string>{"Warning, you did not obtained a single shell"});
    NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);

    EXPECT_EQ(sew(), nullptr);
    EXPECT_EQ(infos(), std::vector<std::string>{
                           "Error: you must select at least one shape object for sewing contiguous edges "});
}

// A failure raised while sewing: reported, nothing made, the layer unlocked, no step left open
// or made, the sources at the identity location, and the Accept passed on.
TEST_F(QrxSewingInt, AFailureOfTheModellerLeavesTheLayerAsItWas)
{
    const std::vector<NqOBJ *> sources = face_objects({0, 1, 2, 3, 4, 5});
    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    QrxSetSewingHook([] { throw Standard_Failure("raised by the test"); });
    EXPECT_EQ(sew(), nullptr);
    ASSERT_EQ(infos().size(), 1u);
    EXPECT_NE(infos()[0].find("raised by the test"), std::string::npos) << infos()[0];
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps);
    for (NqOBJ *o : sources) EXPECT_TRUE(shape_of(o).Location().IsIdentity());
    QrxSetSewingHook(nullptr);
    EXPECT_NE(sew(), nullptr) << "the next sewing works";
}

// The new shape's display takes the deflections of the last selected shape.
TEST_F(QrxSewingInt, TheLastSelectedShapeGivesTheDisplay)
{
    const std::vector<NqOBJ *> sources = face_objects({0, 1, 2, 3, 4, 5});
    for (size_t i = 0; i < sources.size(); i++) {
        QrxSpaces::ShapeOf(sources[i])->convert.DeflectionEdge = 0.001 * (double)(i + 1);
        QrxSpaces::ShapeOf(sources[i])->convert.DeflectionFace = 0.002 * (double)(i + 1);
    }
    NqOBJ *made = sew();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(QrxSpaces::ShapeOf(made)->convert.DeflectionEdge, 0.006);
    EXPECT_EQ(QrxSpaces::ShapeOf(made)->convert.DeflectionFace, 0.012);
}

// A click on a shape object selects it, again keeps it; one on a curve or on nothing changes
// nothing. The status line follows; the tolerance is 0.05 and refuses a value that is not
// finite.
TEST_F(QrxSewingInt, ClicksSelectShapeObjects)
{
    NqOBJ *cube = shape_object(BRepPrimAPI_MakeBox(1000, 1000, 1000).Shape(), 1, 0, 1, false);
    const NqVECTOR4 p[2] = {{-2, 0, -2, 1}, {-1, 0, -1, 1}};
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(2), NqNUA_Order, NqIntToWord(2),
                                           NqNUA_Points, p, NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, curve);
    NqOBJ *ia = start(QRX3CLID_SEWINGINT);
    ASSERT_NE(ia, nullptr);
    EXPECT_STREQ(NqIaStatusText(ia, -1),
                 "Select at least one Quarnex shape for sewing operation (common edges will be merged)");
    NqINT selected = -1;
    for (double at : {-1.5, 5.0}) {
        EXPECT_TRUE(click(at, at));
        NqGetAttrs(ia, NqIAA_SelectCount, &selected, NqTAG_END);
        EXPECT_EQ(selected, 0) << at;
    }
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(click(1.5, 1.5));
        NqGetAttrs(ia, NqIAA_SelectCount, &selected, NqTAG_END);
        EXPECT_EQ(selected, 1) << i;
    }
    EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL), cube);
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    EXPECT_STREQ(NqIaStatusText(ia, -1),
                 "Use 'Accept' if you want to perform sewing on the selected objects, or select other shapes");
    expect_layer_free();

    NqFLOAT tolerance = -1;
    const char *name = nullptr;
    NqGetAttrs(ia, QRX3SEWINGIA_Tolerance, &tolerance, NqRA_Name, &name, NqTAG_END);
    EXPECT_EQ(tolerance, 0.05);
    EXPECT_STREQ(name, "sewing");
    const NqFLOAT bad = INFINITY;
    clearErrors();
    NqSetAttrs(ia, QRX3SEWINGIA_Tolerance, &bad, NqTAG_END);
    NqGetAttrs(ia, QRX3SEWINGIA_Tolerance, &tolerance, NqTAG_END);
    EXPECT_EQ(tolerance, 0.05);
    EXPECT_FALSE(errors().empty());
}

} // namespace
