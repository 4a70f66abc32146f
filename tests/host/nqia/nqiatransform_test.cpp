// The transform interactors dragged through the driver at the top view: the move, scale and
// rotate interactors alone and as deformations move a mixed selection where the drag, the
// weights and the falloff say, one undo step per drag; a press moves nothing, a cancel takes the
// drag back, a layer deleted during a drag ends it.
#include "nqiatest.h"

#include "nqia/nqiatransform.h"
#include "support/deform_scene.h"

namespace {

using namespace iatest;

// The press at (1, 0, -1), the release at (2, 0, -2).
constexpr int kFrom[2] = {384, 176}, kTo[2] = {448, 112};
const NqVECTOR kA = {1, 0, -1}, kB = {2, 0, -2};

class TransformTest : public IaDriverTest {
  protected:
    dtest::Scene scene;
    void SetUp() override
    {
        IaDriverTest::SetUp();
        scene.build(prims);
    }
    NqOBJ *start(NqCLID interactor, NqCLID deform, NqFLOAT radius)
    {
        NqOBJ *ia = NqIaDriverStart(driver, interactor, 0);
        if (!ia || !deform) return ia;
        NqOBJ *d = (NqOBJ *)NqSendMsgA3(ia, NqIATRANM_CREATEDEFORMINTERACTOR, NULL, NULL, NqIntToWord(deform));
        if (d) NqSetAttrs(d, (NqINT)(deform * 1000 + 500), &radius, NqTAG_END);
        return ia;
    }
    void drag()
    {
        NqIaDriverPress(driver, kFrom[0], kFrom[1]);
        NqIaDriverMove(driver, 400, 200);
        NqIaDriverMove(driver, kTo[0], kTo[1]);
        NqIaDriverRelease(driver, kTo[0], kTo[1]);
    }
};

TEST_F(TransformTest, ADragMovesScalesOrTurnsTheSelectionAsOneStep)
{
    const struct {
        NqCLID interactor;
        dtest::Kind kind;
    } kinds[] = {{NqCLID_IAMOVE, dtest::MOVE}, {NqCLID_IASCALE, dtest::SCALE}, {NqCLID_IAROTATE, dtest::TURN}};
    for (const auto &k : kinds)
        for (NqCLID deform : {0u, NqCLID_IAPROJTOAXIS, NqCLID_IADISTTOAXIS, NqCLID_IADISTTOPOINT}) {
            SCOPED_TRACE(testing::Message() << k.interactor << " " << deform);
            ASSERT_NE(start(k.interactor, deform, 2.5), nullptr);
            const int before = steps(prims);
            drag();
            scene.expect_dragged(k.kind, deform, 2.5, kA, kB);
            EXPECT_EQ(steps(prims), before + 1);
            EXPECT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
            EXPECT_TRUE(scene.as_saved());
        }
    EXPECT_EQ(wtest::errors(), std::vector<std::string>());
}

// A press and a release where it was change nothing; a cancelled drag is taken back; a
// deformation's radius of no length is refused.
TEST_F(TransformTest, APressMovesNothingAndACancelTakesTheDragBack)
{
    NqOBJ *ia = start(NqCLID_IAMOVE, NqCLID_IADISTTOPOINT, 2.5);
    const int before = steps(prims);
    NqIaDriverPress(driver, kFrom[0], kFrom[1]);
    NqIaDriverRelease(driver, kFrom[0], kFrom[1]);
    EXPECT_EQ(steps(prims), before);
    EXPECT_TRUE(scene.as_saved());
    NqIaDriverPress(driver, kFrom[0], kFrom[1]);
    NqIaDriverMove(driver, kTo[0], kTo[1]);
    EXPECT_FALSE(scene.as_saved());
    NqIaDriverSend(driver, NqIAM_CANCEL);
    EXPECT_TRUE(scene.as_saved());
    EXPECT_EQ(steps(prims), before);

    NqOBJ *deform = nullptr;
    NqGetAttrs(ia, NqIATRANA_DeformInteractor, &deform, NqTAG_END);
    ASSERT_NE(deform, nullptr);
    NqFLOAT zero = 0, nan = NAN, r = -1;
    NqSetAttrs(deform, NqIADISTTOPOINTA_Radius, &zero, NqIADISTTOPOINTA_Radius, &nan, NqTAG_END);
    NqGetAttrs(deform, NqIADISTTOPOINTA_Radius, &r, NqTAG_END);
    EXPECT_EQ(r, 2.5);
}

// The axis of a deformation reads as its plane's until one is given (the falloff takes the
// plane's then); an axis is kept as its direction, one of no length is refused.
TEST_F(TransformTest, ADeformationAxisIsThePlanesUntilOneIsGiven)
{
    NqOBJ *ia = start(NqCLID_IAMOVE, NqCLID_IADISTTOAXIS, 1);
    NqOBJ *deform = nullptr;
    NqGetAttrs(ia, NqIATRANA_DeformInteractor, &deform, NqTAG_END);
    ASSERT_NE(deform, nullptr);
    NqVECTOR axis = {}, none = {0, 0, 0}, given = {0, 0, 3};
    NqGetAttrs(deform, NqIADISTTOAXISA_Axis, &axis, NqTAG_END);
    EXPECT_TRUE(axis.r == 0 && axis.s == 1 && axis.t == 0) << "the ground plane's normal";
    NqSetAttrs(deform, NqIADISTTOAXISA_Axis, &none, NqTAG_END);
    NqGetAttrs(deform, NqIADISTTOAXISA_Axis, &axis, NqTAG_END);
    EXPECT_TRUE(axis.r == 0 && axis.s == 1 && axis.t == 0) << "refused";
    NqSetAttrs(deform, NqIADISTTOAXISA_Axis, &given, NqTAG_END);
    NqGetAttrs(deform, NqIADISTTOAXISA_Axis, &axis, NqTAG_END);
    EXPECT_TRUE(axis.r == 0 && axis.s == 0 && axis.t == 1);
}

// The target layer deleted while the button is held: the drag ends there, nothing is sent to
// the layer gone.
TEST_F(TransformTest, ALayerDeletedDuringADragEndsIt)
{
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(other, NqOLAYM_INSERT, NULL, NULL, level);
    NqSendMsgA3(other, NqOLAYM_SELECTOBJ, NULL, NULL, level);
    NqOBJ *ia = start(NqCLID_IAMOVE, 0, 1);
    NqSetAttrs(ia, NqIAA_Layer, other, NqTAG_END);
    NqIaDriverPress(driver, kFrom[0], kFrom[1]);
    NqIaDriverMove(driver, 400, 200);
    NqObjectDelete(other);
    NqIaDriverMove(driver, kTo[0], kTo[1]);
    NqIaDriverRelease(driver, kTo[0], kTo[1]);
    EXPECT_TRUE(scene.as_saved());
}

} // namespace
