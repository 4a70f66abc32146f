// The extract interactor on a box of one host unit placed at x = 1, z = 1, clicked in the
// driver's top view: what each mode copies, where the copy lies, the iso-line refused, the mode
// without a pick word, and a click on empty space.
#include <BRepPrimAPI_MakeBox.hxx>
#include <gtest/gtest.h>
#include <math.h>

#include "movira_select/chselect.h"
#include "solid_ia_fixture.h"
#include "support/hostile_dependent.h"

namespace {

class QrxExtractInt : public SolidIaFixture {
  protected:
    NqOBJ *box = nullptr;
    TopoDS_Shape original;
    void SetUp() override
    {
        SolidIaFixture::SetUp();
        original = BRepPrimAPI_MakeBox(1000, 1000, 1000).Shape();
        box = shape_object(original, 1, 0, 1, false);
    }
    NqOBJ *start_in(NqINT mode)
    {
        NqOBJ *ia = start(QRX3CLID_EXTRACTINT);
        EXPECT_NE(ia, nullptr);
        if (ia) NqSetAttrs(ia, QRX3EXTRACTIA_Mode, NqIntToWord(mode), NqTAG_END);
        return ia;
    }
    void expect_box_unchanged()
    {
        EXPECT_TRUE(shape_of(box).IsSame(original));
        EXPECT_TRUE(shape_of(box).Location().IsIdentity());
        EXPECT_EQ(count(shape_of(box), TopAbs_FACE), 6);
    }
};

// Each mode makes one new shape object per click, at the box's place, in one undo step.
TEST_F(QrxExtractInt, EachModeCopiesWhatItPicks)
{
    struct Case {
        NqINT mode;
        double x, z; // the click (host units)
        TopAbs_ShapeEnum kind;
        int faces, edges;
    } cases[] = {
        {QRX3EXTRACT_EDGE, 1, 1.5, TopAbs_EDGE, 0, 1},
        {QRX3EXTRACT_FACE, 1.5, 1.5, TopAbs_FACE, 1, 4},
        {QRX3EXTRACT_SHELL, 1.5, 1.5, TopAbs_SHELL, 6, 12},
    };
    for (const Case &c : cases) {
        NqOBJ *ia = start_in(c.mode);
        ASSERT_NE(ia, nullptr);
        const NqINT steps = layer_int(NqOLAYA_UndoSteps);
        EXPECT_TRUE(click(c.x, c.z)) << c.mode;
        ASSERT_EQ(shapes().size(), 2u) << c.mode;
        NqOBJ *made = shapes().back();
        EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1) << c.mode;
        const TopoDS_Shape s = placed(made);
        EXPECT_EQ(s.ShapeType(), c.kind) << c.mode;
        EXPECT_EQ(count(s, TopAbs_FACE), c.faces) << c.mode;
        EXPECT_EQ(count(s, TopAbs_EDGE), c.edges) << c.mode;
        EXPECT_FALSE(s.IsPartner(shape_of(box))) << "a copy";
        // At the box's place: [1000, 2000] on x and z in shape units.
        double x0, y0, z0, x1, y1, z1;
        box_of(s).Get(x0, y0, z0, x1, y1, z1);
        EXPECT_GE(x0, 1000 - 1e-3) << c.mode;
        EXPECT_LE(x1, 2000 + 1e-3) << c.mode;
        EXPECT_GE(z0, 1000 - 1e-3) << c.mode;
        if (c.mode == QRX3EXTRACT_EDGE) {
            EXPECT_NEAR(x1, 1000, 1e-3) << "the edge along x = 1";
        }
        expect_box_unchanged();
        expect_layer_free();
        EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING);
        ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
        EXPECT_EQ(shapes(), std::vector<NqOBJ *>{box});
        // The next click beside the box hits nothing: the last hit is not used again.
        EXPECT_TRUE(click(-3, -3));
        EXPECT_EQ(shapes(), std::vector<NqOBJ *>{box}) << c.mode;
    }
}

// An iso-line on the box's top: its record has no edge, so the click says so and makes nothing.
TEST_F(QrxExtractInt, AnIsoLineCannotBeExtracted)
{
    QrxShape *r = QrxSpaces::ShapeOf(box);
    r->convert.UIsoCount = 3;
    r->convert.VIsoCount = 3;
    r->convert.IsoOnPlanes = true;
    r->UpdateAll();
    // The middle of an iso-line that runs across the top face (y = 1000), away from its edges.
    const QrxEdgeWire *iso = nullptr;
    for (const auto &e : r->wireframes->edges) {
        if (!e->edge.IsNull() || e->points.size() < 2) continue;
        const NqVECTOR &p = e->points.front(), &q = e->points.back();
        if (fabs(p.s - 1000) < 1e-6 && fabs(q.s - 1000) < 1e-6 && fabs(p.r - q.r) > 500) iso = e.get();
    }
    ASSERT_NE(iso, nullptr) << "no iso-line across the top";
    const NqVECTOR &p = iso->points.front(), &q = iso->points.back();
    const double x = 1 + (p.r + q.r) / 2000, z = 1 + (p.t + q.t) / 2000;
    ASSERT_GT(fabs(z - 1), 0.1);
    ASSERT_GT(fabs(z - 2), 0.1);
    start_in(QRX3EXTRACT_EDGE);
    EXPECT_TRUE(click(x, z));
    EXPECT_EQ(infos(), std::vector<std::string>{"This edge cannot be extracted."});
    EXPECT_EQ(shapes(), std::vector<NqOBJ *>{box});
    expect_layer_free();
}

// Mode 3 is stored and keeps the picking of the mode before; a click on empty space opens and
// closes an empty step.
TEST_F(QrxExtractInt, AModeWithoutPickingAndAClickOnNothing)
{
    NqOBJ *ia = start_in(QRX3EXTRACT_FACE);
    ASSERT_NE(ia, nullptr);
    chrono::ChSelector *selector = nullptr;
    NqGetAttrs(ia, ChSELA_Selector, &selector, NqTAG_END);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->pick[1], chrono::ChPICK_FACES);
    EXPECT_EQ(selector->class_filter, std::vector<int32_t>{(int32_t)QRX3CLID_SHAPE});
    NqSetAttrs(ia, QRX3EXTRACTIA_Mode, NqIntToWord(3), NqTAG_END);
    NqINT mode = -1;
    NqGetAttrs(ia, QRX3EXTRACTIA_Mode, &mode, NqTAG_END);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(selector->pick[1], chrono::ChPICK_FACES);

    const NqINT steps = layer_int(NqOLAYA_UndoSteps);
    NqOBJ *watcher = hostile::watch(ia, hostile::Act::Nothing);
    ASSERT_NE(watcher, nullptr);
    EXPECT_TRUE(click(-3, -3));
    EXPECT_EQ(shapes(), std::vector<NqOBJ *>{box});
    EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps);
    EXPECT_TRUE(infos().empty());
    EXPECT_EQ(hostile::data(watcher)->tag, NqIAM_ENTER) << "the dependents are told of the click";
    EXPECT_EQ(hostile::updates(watcher), 1);
    expect_layer_free();
    NqSendMsgA3(ia, NqMM_REMOVEDEPENDENT, NULL, NULL, watcher);
    hostile::release(watcher);
}

// Defaults and the name; the tolerance kept and a value that is not finite refused; the status.
TEST_F(QrxExtractInt, KeepsItsSettings)
{
    NqOBJ *ia = start(QRX3CLID_EXTRACTINT);
    ASSERT_NE(ia, nullptr);
    NqINT mode = -1;
    NqFLOAT tolerance = -1;
    const char *name = nullptr;
    NqGetAttrs(ia, QRX3EXTRACTIA_Mode, &mode, QRX3EXTRACTIA_Tolerance, &tolerance, NqRA_Name, &name, NqTAG_END);
    EXPECT_EQ(mode, QRX3EXTRACT_EDGE);
    EXPECT_EQ(tolerance, 0.00001);
    EXPECT_STREQ(name, "extract");
    EXPECT_STREQ(NqIaStatusText(ia, -1),
                 "Select faces or edges in Quarnex shapes. When clicking 'Accept', they will be extracted from shape.");
    const NqFLOAT half = 0.5, bad = NAN;
    NqSetAttrs(ia, QRX3EXTRACTIA_Tolerance, &half, NqTAG_END);
    clearErrors();
    NqSetAttrs(ia, QRX3EXTRACTIA_Tolerance, &bad, NqTAG_END);
    NqGetAttrs(ia, QRX3EXTRACTIA_Tolerance, &tolerance, NqTAG_END);
    EXPECT_EQ(tolerance, 0.5);
    EXPECT_FALSE(errors().empty());
    EXPECT_TRUE(NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, NULL));
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
}

} // namespace
