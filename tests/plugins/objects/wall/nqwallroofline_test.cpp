// The roof-line table a wall reads from its roof: one entry per straight piece of every roof
// line, projected across the building's up direction, growing in steps of 50.
#include <math.h>

#include "nqwallbuild.h"
#include "support/wall_fixture.h"

using namespace nqwall;

namespace {

// Each test fills the level in lines with curves and has CollectRoofLines build the table in td;
// TearDown releases both, so a test that replaces lines must leave a live level there.
class RoofLineTest : public AppFixture {
  protected:
    NqWALLDATA td;
    NqOBJ *lines = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        memset(&td, 0, sizeof td);
        // With Y as up, projecting a point only clears its s: (4, 6, 4) becomes (4, 0, 4).
        td.upunit = {0, 1, 0};
        lines = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    }

    void TearDown() override
    {
        freerooflines(&td);
        NqObjectDelete(lines);
        AppFixture::TearDown();
    }

    // Order 2 makes the pieces straight, so n points give n - 1 pieces when open and n when
    // closed.
    void add_curve(const std::vector<NqVECTOR> &points, bool closed)
    {
        NqOBJ *curve =
            (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw((long long)points.size()),
                                    NqNUA_Points3, points.data(), NqNUA_Closed, nqw(closed), NqTAG_END);
        ASSERT_TRUE(NqSendMsgA3(lines, NqLEVM_ADDTAIL, lines, NULL, curve));
    }
};

TEST_F(RoofLineTest, EveryPieceOfEveryCurveIsOneEntry)
{
    struct Case {
        const char *name;
        bool closed;
        int entries;
    } cases[] = {{"open", false, 3}, {"closed", true, 4}};
    // The heights differ, so the second piece climbs from 5 to 6 and its direction must be taken
    // after flattening.
    const std::vector<NqVECTOR> square = {{0, 5, 0}, {4, 5, 0}, {4, 6, 4}, {0, 6, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the table and the level keeps the open case's three entries out of the closed
        // case's count.
        freerooflines(&td);
        NqObjectDelete(lines);
        lines = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        add_curve(square, c.closed);
        ASSERT_TRUE(CollectRoofLines(&td, lines));
        ASSERT_EQ(td.rooflinecnt, c.entries);
        EXPECT_EQ(td.rooflalloccnt, 50);
        // In the closed case i = 3 wraps to point 0, the closing piece; the open case ends at i =
        // 2.
        for (int i = 0; i < td.rooflinecnt; i++) {
            // Start and end lie on the plane y = 0; the direction is the unit vector between them.
            NqVECTOR start = square[i], end = square[(i + 1) % 4], dir;
            start.s = end.s = 0;
            VSub(&dir, &start, &end);
            VNorm(&dir);
            EXPECT_TRUE(VAEq(&td.rooflines[i][0], &start, 1e-12)) << i;
            EXPECT_TRUE(VAEq(&td.rooflines[i][1], &end, 1e-12)) << i;
            EXPECT_TRUE(VAEq(&td.rooflines[i][2], &dir, 1e-12)) << i;
        }
    }
}

TEST_F(RoofLineTest, TableGrowsBy50AndKeepsItsEntries)
{
    std::vector<NqVECTOR> points;
    // 52 points make 51 pieces, one more than the first 50 entries hold, so the table must grow to
    // 100. Since r equals the point's index, a lost or shifted entry shows up below.
    for (int i = 0; i <= 51; i++) points.push_back({(NqFLOAT)i, 0, (NqFLOAT)(i % 2)});
    add_curve(points, false);
    NqSendMsgA3(lines, NqLEVM_ADDTAIL, lines, NULL, NqObjectCreate(NqCLID_LEVEL, NqTAG_END)); // not a curve
    ASSERT_TRUE(CollectRoofLines(&td, lines));
    EXPECT_EQ(td.rooflinecnt, 51);
    EXPECT_EQ(td.rooflalloccnt, 100);
    for (int i = 0; i < 51; i++) EXPECT_EQ(td.rooflines[i][0].r, i);
}

} // namespace
