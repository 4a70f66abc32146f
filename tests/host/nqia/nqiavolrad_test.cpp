// The volume-radius interactor: two clicks give every selected skeleton, and no other object,
// their distance as its mapping-volume radius, as one undo step.
#include "nqiatest.h"

#include <cmath>

#include "nqia/nqiavolrad.h"
#include "nqobj/nqskeleton.h"
#include "nqwin/nqcamera.h"

namespace {

using namespace iatest;

// Runs the volume-radius interactor through the driver with pixel clicks. The test maps the same
// two pixels itself beforehand, so the distance it expects comes from the driver's own mapping and
// not from fixed numbers.
class VolRadTest : public IaDriverTest {};

} // namespace

TEST_F(VolRadTest, TwoClicksSetTheRadiusOfTheSelectedSkeletonsAsOneUndoStep)
{
    // The level is inserted and selected like the skeletons, so its radius reading 0 afterwards
    // shows that selection alone does not make an object a target.
    NqOBJ *skels[2], *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    const NqFLOAT start[2] = {0.5, 2};
    for (int i = 0; i < 2; i++) {
        skels[i] = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqSKA_MapRadius, &start[i], NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, skels[i]);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, skels[i]);
    }
    NqSendMsgA(prims, NqOLAYM_INSERT, level);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, level);
    ASSERT_NE(NqIaDriverStart(driver, NqCLID_IAVOLUMERADIUS, 1), nullptr);
    NqVECTOR a = {}, b = {};
    ASSERT_TRUE(NqIaDriverMapPoint(driver, 100, 100, &a) && NqIaDriverMapPoint(driver, 400, 500, &b));
    const double distance =
        std::sqrt((b.r - a.r) * (b.r - a.r) + (b.s - a.s) * (b.s - a.s) + (b.t - a.t) * (b.t - a.t));
    // Counted after the objects are inserted, so steps from the preparation do not enter the
    // comparison.
    const int before = steps(prims);
    NqIaDriverClick(driver, 100, 100);
    EXPECT_FLOAT_EQ(get_float(skels[0], NqSKA_MapRadius), 0.5); // one point gives no radius yet
    NqIaDriverClick(driver, 400, 500);
    for (NqOBJ *s : skels) EXPECT_NEAR(get_float(s, NqSKA_MapRadius), distance, 1e-9);
    EXPECT_FLOAT_EQ(get_float(level, NqSKA_MapRadius), 0);
    EXPECT_EQ(steps(prims), before + 1);
    // One undo has to bring back two different radii, 0.5 and 2.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    for (int i = 0; i < 2; i++) EXPECT_FLOAT_EQ(get_float(skels[i], NqSKA_MapRadius), start[i]);
}
