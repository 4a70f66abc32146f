// The link tool's steps seen through the selector's snaps: bodies clicked where their shapes
// are, the first body kept out of the second body's pick, the marker steps' snap mode, and the
// symbol's size following the view's zoom unless the symbols stay in the scene.
#include <math.h>

#include "nqobj/nqcube.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHentryNqD.h"
#include "mlink_fixture.h"

namespace {

// Gives the bodies real shapes for the selector to hit, and reaches into the running tool for its
// ChSelector and for the size at which its symbol is drawn. The filters and the snap mode can then
// be read after each click, as the steps change them.
class MLinkSnap : public MLinkTest {
  protected:
    // A body at (x, 0, 0) holding a cube one unit wide around its origin.
    NqOBJ *solid_body_at(double x, NqOBJ *parent)
    {
        NqOBJ *b = body_at(x, parent);
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        // One corner of the cube and its neighbours along X, Y and Z. The loop below reaches the
        // four attributes as NqCUBEA_P0 + i, so it depends on their tags being consecutive and on
        // this order.
        NqVECTOR c[4] = {{-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, 0.5, -0.5}, {-0.5, -0.5, 0.5}};
        for (int i = 0; i < 4; i++) NqSetAttrs(cube, NqCUBEA_P0 + i, &c[i], NqTAG_END);
        NqSendMsgA3(b, NqLEVM_ADDTAIL, NULL, NULL, cube);
        return b;
    }
    chrono::ChSelector *selector(NqOBJ *tool)
    {
        // Stays null if the tool doesn't fill in the attribute, so a caller must check the result
        // before using it.
        chrono::ChSelector *s = nullptr;
        NqGetAttrs(tool, ChSELA_Selector, &s, NqTAG_END);
        return s;
    }
    // The scale of the running symbol's first-marker part (the length of its X axis).
    double marker_part_scale()
    {
        NqOBJ *part = in_preview(ChSYMA_OnFrame, 3);
        // -1 can't be a length, so a missing symbol or part fails the comparison in the test
        // instead of passing for a small scale.
        if (!part) return -1;
        NqMATRIX m;
        NqMxIdentity(m);
        NqSendMsgA3(part, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        return sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0]);
    }
};

TEST_F(MLinkSnap, BodiesClickedOnTheirShapesAreTheStepsBodiesAndTheFirstIsKeptOut)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = solid_body_at(-2, sys), *b2 = solid_body_at(2, sys);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    ASSERT_NE(tool, nullptr);
    chrono::ChSelector *sel = selector(tool);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->snapmode, 2);
    EXPECT_EQ(sel->class_filter, (std::vector<int32_t>{2226, (int32_t)ChCLID_BODY}));
    EXPECT_TRUE(sel->object_filter.empty());
    EXPECT_EQ(sel->hilight, &myCallbackHilight_BodyMode);
    // The cube of b1 reaches from -2.5 to -1.5 in x, so this click lies on it and picks the body
    // through its shape, without a selection made beforehand.
    click(-2, 0);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 1) << "the body under the cursor";
    EXPECT_EQ(sel->object_filter, std::vector<NqOBJ *>{b1}) << "the first body is not the second";
    EXPECT_EQ(sel->snapmode, 2);
    click(2, 0);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 2);
    EXPECT_EQ(sel->snapmode, 1278) << "markers and points";
    EXPECT_TRUE(sel->class_filter.empty() && sel->object_filter.empty());
    EXPECT_EQ(sel->hilight, nullptr);
    // The marker clicks go to a height of 3, clear of the cubes, which reach 0.5 from their
    // centres. The markers must still land in b1 and b2, because their parents were settled in the
    // first two steps.
    for (int i = 0; i < 40; i++) move(-1.5, 3);
    click(-1.5, 3);
    for (int i = 0; i < 40; i++) move(1.5, 3);
    click(1.5, 3);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(object(object(link, ChLINKA_Marker1), NqPRIMA_Parent), b1);
    EXPECT_EQ(object(object(link, ChLINKA_Marker2), NqPRIMA_Parent), b2);
}

TEST_F(MLinkSnap, TheFirstBodyClickedAgainIsTheGroundForTheSecond)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = solid_body_at(-2, sys);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    click(-2, 0);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 1);
    // The first body is in the object filter during step 1, so the same click now finds nothing,
    // and nothing in step 1 means the ground.
    click(-2, 0);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 2);
    click(-2, 3);
    click(-2, 3);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(object(object(link, ChLINKA_Marker1), NqPRIMA_Parent), b1);
    NqOBJ *ground = object(object(link, ChLINKA_Marker2), NqPRIMA_Parent);
    EXPECT_NE(ground, b1);
    EXPECT_EQ(name_of(ground), "ground BODY");
}

TEST_F(MLinkSnap, TheSymbolKeepsItsSizeOnScreenUnlessItStaysInTheScene)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *b1 = body_at(-2, sys), *b2 = body_at(2, sys);
    select(b1);
    select(b2);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    ASSERT_NE(tool, nullptr);
    move(0, 5);
    // Starts at 1.0 so that a message left unanswered is caught by the check that follows.
    double factor = 1.0;
    NqSendMsgA3(tool, ChSELM_SIZEFACTOR, NULL, NULL, &factor);
    ASSERT_NE(factor, 1.0) << "the driver's view gives a factor";
    EXPECT_NEAR(marker_part_scale(), 700 * factor, 1e-9);
    NqOBJ *camera = NqIaDriverCamera(driver);
    ASSERT_NE(camera, nullptr);
    // Doubling the camera's scale must double the symbol's length in the scene, which keeps it the
    // same size on screen. The old factor is kept for the comparison, hence the extra 2 in the
    // expected value.
    NqFLOAT wide = 2 * NqVCAM_DEFAULTSCALE;
    NqSetAttrs(camera, NqVCA_Scale, &wide, NqTAG_END);
    move(0, 5);
    EXPECT_NEAR(marker_part_scale(), 2 * 700 * factor, 1e-9) << "zoomed out, drawn larger in the scene";
    double fixed = 0.25;
    NqSetAttrs(tool, ChMLINKA_LeaveSymbols, NqIntToWord(1), ChMLINKA_SymbolScale, &fixed, NqTAG_END);
    move(0, 5);
    EXPECT_NEAR(marker_part_scale(), 0.25, 1e-9);
    // From twice the default scale to half of it is a fourfold change of zoom, and the part must
    // stay at 0.25 through it.
    NqFLOAT narrow = NqVCAM_DEFAULTSCALE / 2;
    NqSetAttrs(camera, NqVCA_Scale, &narrow, NqTAG_END);
    move(0, 5);
    EXPECT_NEAR(marker_part_scale(), 0.25, 1e-9) << "the fixed scale whatever the zoom";
    fixed = 1.0;
    // The symbol scale is shared by the whole class, so it is put back to 1.0 for the tests that
    // run after this one.
    NqSetAttrs(tool, ChMLINKA_SymbolScale, &fixed, NqTAG_END);
}

} // namespace
