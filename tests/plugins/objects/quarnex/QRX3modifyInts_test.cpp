// The fillet, chamfer and thicken interactors on a box of 10 shape units (one host unit, placed
// at x = 1, z = 1), started as their tools start them and clicked in the driver's top view: the
// shapes they make against the closed forms, the undo of the replaced B-rep, the failures, and
// the picking phases.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gtest/gtest.h>
#include <math.h>

#include "movira_select/chselect.h"
#include "plugins/objects/quarnex/QRX3modifyInts.h"
#include "solid_ia_fixture.h"

namespace {

class QrxModifyInts : public SolidIaFixture {
  protected:
    NqOBJ *box = nullptr;
    TopoDS_Shape original;
    NqMATRIX placement;

    void SetUp() override
    {
        SolidIaFixture::SetUp();
        ASSERT_TRUE(RegisterQrxFilletInteractorClass(app));
        ASSERT_TRUE(RegisterQrxChamferInteractorClass(app));
        ASSERT_TRUE(RegisterQrxThickenInteractorClass(app));
        original = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
        box = tenth_scale(original, 1, 1, true);
    }
    // A shape object of `shape`, 10 shape units to the host unit, at host (x, 0, z).
    NqOBJ *tenth_scale(const TopoDS_Shape &shape, double x, double z, bool selected)
    {
        NqOBJ *o = shape_object(shape, 0, 0, 0, false);
        NqMxIdentity(placement);
        for (int i = 0; i < 3; i++) placement[i][i] = 0.1;
        placement[0][3] = x, placement[2][3] = z;
        NqSetAttrs(o, NqPRIMA_Matrix, placement, NqTAG_END);
        if (selected) select(o);
        return o;
    }
    static NqINT mark_of(NqOBJ *o, NqINT mark)
    {
        NqINT v = -1;
        NqGetAttrs(o, mark, &v, NqTAG_END);
        return v;
    }
    static int picked_edges(NqOBJ *o)
    {
        int n = 0;
        for (const auto &e : QrxSpaces::ShapeOf(o)->wireframes->edges) n += e->selected ? 1 : 0;
        return n;
    }
    static int picked_faces(NqOBJ *o)
    {
        int n = 0;
        for (const auto &f : QrxSpaces::ShapeOf(o)->wireframes->faces) n += f->selected ? 1 : 0;
        return n;
    }
    NqOBJ *start_with(NqCLID clid, NqINT value_tag, NqFLOAT value)
    {
        NqOBJ *ia = start(clid);
        EXPECT_NE(ia, nullptr);
        if (ia) NqSetAttrs(ia, value_tag, &value, NqTAG_END);
        return ia;
    }
    // The record's box is the box of its shape.
    static void expect_box_follows(NqOBJ *o)
    {
        QrxShape *r = QrxSpaces::ShapeOf(o);
        double a[6], b[6];
        r->box.Get(a[0], a[1], a[2], a[3], a[4], a[5]);
        Bnd_Box exact;
        BRepBndLib::Add(*r->shape, exact);
        exact.SetGap(0);
        exact.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
        for (int i = 0; i < 6; i++) EXPECT_NEAR(a[i], b[i], 1e-3) << i;
    }
    void expect_same_object()
    {
        EXPECT_EQ(shapes(), std::vector<NqOBJ *>{box});
        NqFLOAT(*M)[4] = nullptr;
        NqGetAttrs(box, NqPRIMA_Matrix, &M, NqTAG_END);
        ASSERT_NE(M, nullptr);
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) EXPECT_EQ(M[i][j], placement[i][j]) << i << j;
    }
};

const double kPi = 3.14159265358979323846;

// One pick and Accept of each interactor against the closed form; one Undo gives the box back.
TEST_F(QrxModifyInts, EachOperationReplacesTheShapeInOneUndoStep)
{
    struct Case {
        NqCLID clid;
        NqINT value_tag, mark;
        NqFLOAT value;
        double x, z; // the click: an edge along z, or the top face
        double volume;
        int faces;
    } cases[] = {
        // A quarter-round of radius 3 along one 10 edge: the square r^2 less the quarter disc.
        {QRX3CLID_FILLETINT, QRX3FILLETIA_Radius, QRX3FILLETIA_TargetMark, 3, 1, 1.5, 1000 - (9 - kPi * 9 / 4) * 10, 7},
        // A bevel of 3 by 3: a triangle of 4.5 along 10.
        {QRX3CLID_CHAMFERINT, QRX3CHAMFERIA_Size, QRX3CHAMFERIA_TargetMark, 3, 1, 1.5, 1000 - 4.5 * 10, 7},
        // The top open, walls 1 inward: an 8 x 8 x 9 hollow; five outer, five inner faces and the rim.
        {QRX3CLID_THICKENINT, QRX3THICKENIA_Offset, QRX3THICKENIA_TargetMark, -1, 1.5, 1.5, 1000 - 8 * 8 * 9, 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clid);
        NqOBJ *ia = start_with(c.clid, c.value_tag, c.value);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(mark_of(box, c.mark), 1) << "the selected shape is the target";
        EXPECT_TRUE(click(c.x, c.z));
        EXPECT_EQ(picked_edges(box) + picked_faces(box), 1);
        const NqINT steps = layer_int(NqOLAYA_UndoSteps);
        const char *name_before = nullptr;
        NqGetAttrs(box, NqRA_Name, &name_before, NqTAG_END);
        const std::string name = name_before ? name_before : "";
        EXPECT_TRUE(accept());
        const TopoDS_Shape &s = shape_of(box);
        EXPECT_TRUE(valid(s));
        EXPECT_NEAR(volume(s), c.volume, 1e-3 * c.volume);
        EXPECT_EQ(count(s, TopAbs_FACE), c.faces);
        expect_box_follows(box);
        expect_same_object();
        const char *name_after = nullptr;
        NqGetAttrs(box, NqRA_Name, &name_after, NqTAG_END);
        EXPECT_EQ(name, name_after ? name_after : "");
        EXPECT_EQ(mark_of(box, c.mark), 0);
        EXPECT_EQ(picked_edges(box) + picked_faces(box), 0);
        EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1);
        EXPECT_EQ((int)QrxSpaces::ShapeOf(box)->wireframes->faces.size(), c.faces) << "the display follows";
        expect_layer_free();

        ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
        EXPECT_EQ(shapes(), std::vector<NqOBJ *>{box});
        EXPECT_NEAR(volume(shape_of(box)), 1000, 1e-6);
        EXPECT_EQ(count(shape_of(box), TopAbs_FACE), 6);
        EXPECT_EQ(QrxSpaces::ShapeOf(box)->wireframes->faces.size(), 6u) << "the display is the box's again";
        expect_box_follows(box);
        expect_layer_free();
        select(box);
    }
}

// Thickening outward with no face picked: with an empty list of closing faces the library makes
// the offset skin alone, the box grown by 1 with rounded edges and corners (its orientation
// turned, so its volume counts negative); the object's box grows with it.
TEST_F(QrxModifyInts, ThickenWithoutFacesAndTheBoxThatGrows)
{
    start_with(QRX3CLID_THICKENINT, QRX3THICKENIA_Offset, 1);
    EXPECT_TRUE(accept());
    const TopoDS_Shape &s = shape_of(box);
    const double grown = 1000 + 6 * 100 + 3 * kPi * 10 + 4 * kPi / 3;
    EXPECT_NEAR(fabs(volume(s)), grown, 1e-3 * grown);
    double x0, y0, z0, x1, y1, z1;
    QrxSpaces::ShapeOf(box)->box.Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(x0, -1, 1e-2);
    EXPECT_NEAR(x1, 11, 1e-2);
    expect_box_follows(box);
}

// A loose edge has no face to measure a chamfer on: it is reported and skipped, the box edge
// picked with it is still chamfered.
TEST_F(QrxModifyInts, ChamferSkipsALooseEdge)
{
    TopoDS_Compound both;
    BRep_Builder b;
    b.MakeCompound(both);
    b.Add(both, original);
    b.Add(both, BRepBuilderAPI_MakeEdge(gp_Pnt(20, 5, 0), gp_Pnt(20, 5, 10)).Edge());
    NqOBJ *loose = tenth_scale(both, 1, 1, false);
    NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, box);
    select(loose);
    start_with(QRX3CLID_CHAMFERINT, QRX3CHAMFERIA_Size, 3);
    EXPECT_EQ(mark_of(loose, QRX3CHAMFERIA_TargetMark), 1);
    EXPECT_TRUE(click(3, 1.5));
    EXPECT_TRUE(click(1, 1.5));
    EXPECT_EQ(picked_edges(loose), 2);
    infos().clear();
    EXPECT_TRUE(accept());
    EXPECT_TRUE(has_info("Chamfer cannot be created. (This edge has no connected faces)"));
    EXPECT_NEAR(volume(shape_of(loose)), 1000 - 4.5 * 10, 1e-2);
    EXPECT_EQ(count(shape_of(loose), TopAbs_FACE), 7);
}

// A fillet larger than the box cannot be built: its text, the B-rep kept, picks and mark gone.
TEST_F(QrxModifyInts, AFailedFilletKeepsTheShape)
{
    start_with(QRX3CLID_FILLETINT, QRX3FILLETIA_Radius, 20);
    EXPECT_TRUE(click(1, 1.5));
    ASSERT_EQ(picked_edges(box), 1);
    infos().clear();
    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    EXPECT_TRUE(accept());
    ASSERT_EQ(infos().size(), 1u);
    EXPECT_EQ(infos()[0].rfind("Fillet cannot be created. (", 0), 0u) << infos()[0];
    EXPECT_TRUE(shape_of(box).IsSame(original));
    EXPECT_EQ(picked_edges(box), 0);
    EXPECT_EQ(mark_of(box, QRX3FILLETIA_TargetMark), 0);
    EXPECT_LE(layer_int(NqOLAYA_UndoSteps), steps + 1);
    expect_layer_free();
}

// The phases: the first of two selected shapes is the target; a second click unpicks an edge;
// a changed selection and an Undo start the picking over; a removed target is left alone.
TEST_F(QrxModifyInts, PickingPhases)
{
    NqOBJ *other = tenth_scale(original, 4, 1, true);
    NqOBJ *ia = start(QRX3CLID_FILLETINT);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(mark_of(box, QRX3FILLETIA_TargetMark), 1);
    EXPECT_EQ(mark_of(other, QRX3FILLETIA_TargetMark), 0);
    EXPECT_STREQ(NqIaStatusText(ia, -1),
                 "Select edges in Quarnex shape. When clicking 'Accept', a rounding (fillet) will be done.");
    chrono::ChSelector *selector = nullptr;
    NqGetAttrs(ia, ChSELA_Selector, &selector, NqTAG_END);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->pick[0], 1);
    EXPECT_EQ(selector->pick[1], chrono::ChPICK_EDGES);
    EXPECT_EQ(selector->object_filter, std::vector<NqOBJ *>{box});

    EXPECT_TRUE(click(1, 1.5));
    EXPECT_EQ(picked_edges(box), 1);
    EXPECT_TRUE(click(1, 1.5));
    EXPECT_EQ(picked_edges(box), 0) << "the same edge again unpicks it";
    EXPECT_TRUE(click(4, 1.5));
    EXPECT_EQ(picked_edges(other), 0) << "only the target's edges are picked";

    EXPECT_TRUE(click(1, 1.5));
    ASSERT_EQ(picked_edges(box), 1);
    NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, box);
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    EXPECT_EQ(picked_edges(box), 0);
    EXPECT_EQ(mark_of(box, QRX3FILLETIA_TargetMark), 0);
    EXPECT_EQ(mark_of(other, QRX3FILLETIA_TargetMark), 1) << "the new first selected shape";

    EXPECT_TRUE(click(4, 1.5));
    ASSERT_EQ(picked_edges(other), 1);
    EXPECT_TRUE(NqSendMsgA(ia, NqIAM_UNDO, NULL));
    EXPECT_EQ(picked_edges(other), 0);
    EXPECT_EQ(mark_of(other, QRX3FILLETIA_TargetMark), 0);

    // Nothing selected: whole shapes are picked, and a click selects and marks one.
    NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, other);
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    EXPECT_STREQ(NqIaStatusText(ia, -1), "First of all, you must select a Quarnex shape.");
    EXPECT_EQ(selector->pick[0], 0);
    EXPECT_EQ(selector->pick[1], chrono::ChPICK_OBJECTS);
    EXPECT_TRUE(selector->object_filter.empty());
    EXPECT_TRUE(click(1.5, 1.5));
    EXPECT_EQ(mark_of(box, QRX3FILLETIA_TargetMark), 1);

    // The marked shape taken out of the scene: Accept finds no target and changes nothing.
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    EXPECT_TRUE(click(1, 1.5));
    NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, box);
    EXPECT_TRUE(accept());
    EXPECT_EQ(shapes(), std::vector<NqOBJ *>{other});
    EXPECT_NEAR(volume(shape_of(other)), 1000, 1e-6);
    expect_layer_free();
}

// Defaults, the name, the value refused when not finite, and the status without a shape.
TEST_F(QrxModifyInts, KeepsItsSettings)
{
    NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, box);
    struct Case {
        NqCLID clid;
        NqINT value_tag, mode_tag;
        const char *name;
    } cases[] = {
        {QRX3CLID_FILLETINT, QRX3FILLETIA_Radius, QRX3FILLETIA_Mode, "fillet"},
        {QRX3CLID_CHAMFERINT, QRX3CHAMFERIA_Size, QRX3CHAMFERIA_Mode, "chamfer"},
        {QRX3CLID_THICKENINT, QRX3THICKENIA_Offset, QRX3THICKENIA_Mode, "thicken"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *ia = start(c.clid);
        ASSERT_NE(ia, nullptr);
        NqFLOAT value = -1;
        NqINT mode = -1;
        const char *name = nullptr;
        NqGetAttrs(ia, c.value_tag, &value, c.mode_tag, &mode, NqRA_Name, &name, NqTAG_END);
        EXPECT_EQ(value, 3.0);
        EXPECT_EQ(mode, 0);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(NqIaStatusText(ia, -1), "First of all, you must select a Quarnex shape.");
        const NqFLOAT half = 2.5, bad = NAN;
        NqSetAttrs(ia, c.value_tag, &half, c.mode_tag, NqIntToWord(2), NqTAG_END);
        clearErrors();
        NqSetAttrs(ia, c.value_tag, &bad, NqTAG_END);
        NqGetAttrs(ia, c.value_tag, &value, c.mode_tag, &mode, NqTAG_END);
        EXPECT_EQ(value, 2.5);
        EXPECT_EQ(mode, 2);
        EXPECT_FALSE(errors().empty());
        EXPECT_TRUE(accept());
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    }
}

} // namespace
