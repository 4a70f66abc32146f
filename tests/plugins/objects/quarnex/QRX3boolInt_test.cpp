// The Boolean interactor on two boxes of 10 shape units, the second moved by 5 on each axis by
// its object's placement: what each operation makes, which selected objects take part, its
// messages, and that one Undo takes the whole operation back.
#include <BRepPrimAPI_MakeBox.hxx>
#include <gtest/gtest.h>

#include "nqobj/nqnurbs.h"
#include "solid_ia_fixture.h"
#include "support/hostile_dependent.h"

namespace {

class QrxBoolInt : public SolidIaFixture {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;
    // The two overlapping boxes, selected in that order; `place_b` moves the second.
    void two_boxes(bool select_a = true, bool select_b = true, double place_b = 0.005)
    {
        a = shape_object(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), 0, 0, 0, select_a);
        b = shape_object(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), place_b, place_b, place_b, select_b);
    }
    NqOBJ *run(NqINT mode, NqINT leave = 1)
    {
        NqOBJ *ia = start(QRX3CLID_BOOLINT);
        EXPECT_NE(ia, nullptr);
        if (!ia) return nullptr;
        NqSetAttrs(ia, QRX3BOOLIA_Mode, NqIntToWord(mode), QRX3BOOLIA_LeaveOperands, NqIntToWord(leave), NqTAG_END);
        accept();
        return ia;
    }
    // The new object: the last shape object at the layer's top.
    NqOBJ *result() { return shapes().empty() ? nullptr : shapes().back(); }
};

// Volumes by inclusion and exclusion (each box 1000, their overlap the cube of 5: 125) and the
// faces: a box with a notch keeps its six faces and gains the notch's three; the union keeps
// each box's three far faces whole and three near ones cut to an L; the overlap is a cube.
TEST_F(QrxBoolInt, EachOperationMakesItsSolid)
{
    const double A = 1000, B = 1000, AB = 125;
    struct Case {
        NqINT mode;
        double volume;
        int faces;
        double low; // the least corner of the result's box
    } cases[] = {
        {QRX3BOOL_CUT, A - AB, 9, 0},
        {QRX3BOOL_FUSE, A + B - AB, 12, 0},
        {QRX3BOOL_COMMON, AB, 6, 5},
    };
    for (const Case &c : cases) {
        two_boxes();
        const size_t before = shapes().size();
        run(c.mode);
        ASSERT_EQ(shapes().size(), before + 1) << c.mode;
        NqOBJ *r = result();
        const TopoDS_Shape s = placed(r);
        EXPECT_NEAR(volume(s), c.volume, 1e-6) << c.mode;
        EXPECT_EQ(count(s, TopAbs_FACE), c.faces) << c.mode;
        EXPECT_TRUE(valid(s)) << c.mode;
        double x0, y0, z0, x1, y1, z1;
        box_of(s).Get(x0, y0, z0, x1, y1, z1);
        EXPECT_NEAR(x0, c.low, 1e-6) << c.mode;
        EXPECT_NEAR(z0, c.low, 1e-6) << c.mode;
        EXPECT_TRUE(shape_of(r).Location().IsIdentity()) << c.mode;
        for (NqOBJ *operand : {a, b}) EXPECT_TRUE(shape_of(operand).Location().IsIdentity()) << c.mode;
        expect_layer_free();
        NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    }
}

// Section: the six segments of length 5 where the boxes' faces cross, no faces.
TEST_F(QrxBoolInt, SectionMakesTheCrossingEdges)
{
    two_boxes();
    run(QRX3BOOL_SECTION);
    ASSERT_EQ(shapes().size(), 3u);
    const TopoDS_Shape s = shape_of(result());
    EXPECT_EQ(count(s, TopAbs_FACE), 0);
    EXPECT_GE(count(s, TopAbs_EDGE), 6);
    EXPECT_NEAR(length(s), 6 * 5, 1e-6);
}

// The first selected minus the second: selected the other way the cut keeps the far corner.
TEST_F(QrxBoolInt, TheSelectionOrderDecidesTheDifference)
{
    two_boxes(false, false);
    select(b);
    select(a);
    run(QRX3BOOL_CUT);
    const TopoDS_Shape s = placed(result());
    EXPECT_NEAR(volume(s), 875, 1e-6);
    double x0, y0, z0, x1, y1, z1;
    box_of(s).Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x0, 5, 1e-6);
    EXPECT_NEAR(x1, 15, 1e-6);
}

// A third selected object takes no part and stays; two disjoint boxes have an empty common
// part, which still becomes a shape object.
TEST_F(QrxBoolInt, OnlyTheFirstTwoTakePartAndAnEmptyResultIsKept)
{
    two_boxes();
    NqOBJ *third = shape_object(BRepPrimAPI_MakeBox(10, 10, 10).Shape(), 1, 0, 0);
    run(QRX3BOOL_FUSE, 0);
    std::vector<NqOBJ *> now = shapes();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0], third);
    EXPECT_NEAR(volume(placed(now[1])), 1875, 1e-6);

    NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);
    two_boxes(true, true, 1); // b a whole host unit away
    run(QRX3BOOL_COMMON);
    ASSERT_EQ(shapes().size(), 3u);
    EXPECT_EQ(count(shape_of(result()), TopAbs_SOLID), 0);
    EXPECT_EQ(volume(shape_of(result())), 0);
}

// Fewer than two selected objects: the text for each and no change; an operand that is not a
// shape object: no change and no text; a mode outside 0 to 3: error 100.
TEST_F(QrxBoolInt, RefusesWhatItCannotCombine)
{
    struct Case {
        const char *what;
        int selected;
        const char *text;
    } cases[] = {
        {"nothing", 0, "Error: you must select TWO objects to intersect (You selected nothing)"},
        {"one", 1, "Error: you must select TWO objects to intersect (You selected only a single object)"},
    };
    for (const Case &c : cases) {
        two_boxes(c.selected > 0, false);
        infos().clear();
        NqOBJ *ia = run(QRX3BOOL_FUSE, 0);
        EXPECT_EQ(infos(), std::vector<std::string>{c.text}) << c.what;
        EXPECT_EQ(shapes().size(), 2u) << c.what;
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED) << c.what;
        NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);
    }

    const NqVECTOR4 p[2] = {{0, 0, 0, 1}, {1, 0, 0, 1}};
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(2), NqNUA_Order, NqIntToWord(2),
                                           NqNUA_Points, p, NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, curve);
    select(curve);
    NqOBJ *box = shape_object(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    infos().clear();
    clearErrors();
    run(QRX3BOOL_FUSE, 0);
    EXPECT_EQ(shapes(), std::vector<NqOBJ *>{box});
    EXPECT_EQ(NqObjectLayerCount(prims), 3); // the scene root, the curve, the box
    EXPECT_TRUE(infos().empty());
    EXPECT_TRUE(errors().empty());
    expect_layer_free();

    // An operand whose placement is no transform has no shape in absolute space: the operation
    // fails, makes nothing and leaves the operands as they were.
    NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);
    two_boxes();
    NqMATRIX flat;
    NqMxIdentity(flat);
    flat[0][0] = flat[1][1] = flat[2][2] = 0;
    NqSetAttrs(b, NqPRIMA_Matrix, flat, NqTAG_END);
    clearErrors();
    run(QRX3BOOL_FUSE, 0);
    EXPECT_TRUE(reported("Boolean operation unsuccesful"));
    EXPECT_EQ(shapes(), (std::vector<NqOBJ *>{a, b}));
    for (NqOBJ *operand : {a, b}) EXPECT_TRUE(shape_of(operand).Location().IsIdentity());
    expect_layer_free();

    NqSendMsgA(prims, NqOLAYM_DELETEALL, NULL);
    two_boxes();
    clearErrors();
    run(100);
    EXPECT_TRUE(reported("Boolean operation unsuccesful, error 100"));
    EXPECT_EQ(shapes().size(), 2u);
    expect_layer_free();
}

// A Fuse that takes its operands leaves one object; one Undo takes it out and brings both
// operands back, at the identity location, and a Fuse that leaves them makes three.
TEST_F(QrxBoolInt, OneUndoTakesBackTheWholeOperation)
{
    two_boxes();
    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    run(QRX3BOOL_FUSE, 0);
    std::vector<NqOBJ *> now = shapes();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], a);
    EXPECT_NE(now[0], b);
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(shapes(), (std::vector<NqOBJ *>{a, b}));
    for (NqOBJ *operand : {a, b}) EXPECT_TRUE(shape_of(operand).Location().IsIdentity());
    EXPECT_NEAR(volume(placed(a)), 1000, 1e-6);

    select(a);
    select(b);
    run(QRX3BOOL_FUSE, 1);
    EXPECT_EQ(shapes().size(), 3u);
}

// Defaults, the name, the status line for each selection and the settings announced.
TEST_F(QrxBoolInt, KeepsItsSettingsAndSaysWhatItNeeds)
{
    NqOBJ *ia = start(QRX3CLID_BOOLINT);
    ASSERT_NE(ia, nullptr);
    NqINT mode = -1, leave = -1;
    const char *name = nullptr;
    NqGetAttrs(ia, QRX3BOOLIA_Mode, &mode, QRX3BOOLIA_LeaveOperands, &leave, NqRA_Name, &name, NqTAG_END);
    EXPECT_EQ(mode, QRX3BOOL_FUSE);
    EXPECT_EQ(leave, 0);
    EXPECT_STREQ(name, "boolean");
    EXPECT_STREQ(NqIaStatusText(ia, -1), "Select the two objects that you want to intersecate");
    // A setting is announced to the dependents (the tool's gadget follows them).
    NqOBJ *watcher = hostile::watch(ia, hostile::Act::Nothing);
    ASSERT_NE(watcher, nullptr);
    NqSetAttrs(ia, QRX3BOOLIA_Mode, NqIntToWord(QRX3BOOL_CUT), NqTAG_END);
    EXPECT_EQ(hostile::data(watcher)->tag, QRX3BOOLIA_Mode);
    EXPECT_EQ(hostile::updates(watcher), 1);
    NqSendMsgA3(ia, NqMM_REMOVEDEPENDENT, NULL, NULL, watcher);
    hostile::release(watcher);
    shape_object(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    EXPECT_STREQ(NqIaStatusText(ia, -1), "Now select the 2nd object to perform intersection");
    shape_object(BRepPrimAPI_MakeBox(10, 10, 10).Shape());
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    EXPECT_STREQ(NqIaStatusText(ia, -1), "Use 'Accept' to comfirm that you want to intersecate the selected objects");

    NqOBJ *made = (NqOBJ *)NqObjectCreate(QRX3CLID_BOOLINT, QRX3BOOLIA_Mode, NqIntToWord(QRX3BOOL_SECTION), NqTAG_END);
    ASSERT_NE(made, nullptr);
    NqGetAttrs(made, QRX3BOOLIA_Mode, &mode, NqTAG_END);
    EXPECT_EQ(mode, QRX3BOOL_SECTION);
    EXPECT_EQ(NqSendMsgA3(made, NqIAM_ACCEPT, NULL, NULL, NULL), nullptr) << "no layer";
    NqObjectDelete(made);
}

} // namespace
