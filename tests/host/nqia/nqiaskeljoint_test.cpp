// The skeleton-specific interactor: a click adds a joint at the point to the first selected
// skeleton, hanging from its selected joint, as one undo step; without a skeleton it adds none.
#include "nqiatest.h"

#include "nqia/nqiaskeljoint.h"
#include "nqobj/nqskeleton.h"
#include "nqwin/nqcamera.h"

namespace {

using namespace iatest;

class SkelSpecTest : public IaDriverTest {
  protected:
    static std::vector<NqJOINT> joints_of(NqOBJ *skel)
    {
        NqINT n = 0;
        const NqJOINT *j = nullptr;
        NqGetAttrs(skel, NqSKA_JointCount, &n, NqSKA_Joints, &j, NqTAG_END);
        return j ? std::vector<NqJOINT>(j, j + n) : std::vector<NqJOINT>();
    }
};

} // namespace

TEST_F(SkelSpecTest, AClickAddsAJointToTheSelectedSkeletonAsOneUndoStep)
{
    const struct Case {
        std::vector<unsigned char> selected;
        NqINT parent;
    } cases[] = {{{0, 0}, 1}, {{1, 0}, 0}};
    for (const Case &c : cases) {
        const NqJOINT two[] = {{"a", {0, 0, 0}, -1, 0}, {"b", {1, 0, 0}, 0, 0}};
        NqOBJ *skel =
            (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqSKA_JointCount, NqIntToWord(2), NqSKA_Joints, two, NqTAG_END);
        NqVECTOR at = {5, 0, 0};
        NqSetAttrs(skel, NqPRIMA_Position, &at, NqTAG_END); // the joints lie in its own space
        NqSetAttrs(skel, NqPRIMA_PointsSelection, c.selected.data(), NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, skel);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, skel);
        ASSERT_NE(NqIaDriverStart(driver, NqCLID_IASKELSPEC, 1), nullptr);
        NqVECTOR point = {};
        ASSERT_TRUE(NqIaDriverMapPoint(driver, 400, 200, &point));
        const int before = steps(prims);
        NqIaDriverClick(driver, 400, 200);
        std::vector<NqJOINT> now = joints_of(skel);
        ASSERT_EQ(now.size(), 3u);
        EXPECT_EQ(now[2].parent, c.parent);
        EXPECT_FLOAT_EQ(now[2].position.r, point.r - 5);
        EXPECT_FLOAT_EQ(now[2].position.s, point.s);
        EXPECT_EQ(steps(prims), before + 1);
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(joints_of(skel).size(), 2u);
        NqSendMsgA(prims, NqOLAYM_REMOVE, skel);
    }
    // Nothing selected: nothing is added, and the click still ends the input.
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IASKELSPEC, 0);
    const int before = steps(prims);
    NqIaDriverClick(driver, 300, 300);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    EXPECT_EQ(steps(prims), before);
}
