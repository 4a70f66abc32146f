// The host's grid: points snap to the nearest node of the plane they are snapped in, the part
// along the plane's normal stays, and a cell of no size is refused.
#include <gtest/gtest.h>

#include <cmath>

#include "nqwin/nqgrid.h"
#include "support/app_fixture.h"

namespace {

class GridTest : public AppFixture {
  protected:
    NqOBJ *grid = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterGridClass(app));
        grid = (NqOBJ *)NqObjectCreate(NqCLID_GRID, NqTAG_END);
        ASSERT_NE(grid, nullptr);
    }
    void TearDown() override
    {
        if (grid) NqObjectDelete(grid);
        AppFixture::TearDown();
    }
    NqFLOAT spacing() const
    {
        NqFLOAT s = -1;
        NqGetAttrs(grid, NqGRIDA_NormalSpacing, &s, NqTAG_END);
        return s;
    }
};

TEST_F(GridTest, PointsSnapToTheNodesOfThePlane)
{
    const NqCOORDSYS ground = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    const NqCOORDSYS shifted = {{0.25, 5, 0.25}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    const NqCOORDSYS front = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // A plane turned by 45 degrees about y, its axes two units long: nodes lie along the axes'
    // directions, a spacing apart.
    const NqFLOAT h = std::sqrt(2.0);
    const NqCOORDSYS turned = {{0, 0, 0}, {h, 0, h}, {0, 2, 0}, {-h, 0, h}};
    struct Case {
        const char *what;
        NqFLOAT spacing;
        const NqCOORDSYS *plane;
        NqVECTOR p, snapped;
    } cases[] = {
        {"ground, unit cells", 1, &ground, {1.4, 0, -2.6}, {1, 0, -3}},
        {"the height above the plane stays", 1, &ground, {1.6, 0.3, 0.4}, {2, 0.3, 0}},
        {"half cells", 0.5, &ground, {0.74, 0, 0.26}, {0.5, 0, 0.5}},
        {"negative side", 0.5, &ground, {-0.74, 0, -0.26}, {-0.5, 0, -0.5}},
        {"nodes through the plane's origin", 1, &shifted, {1.0, 5, 1.0}, {1.25, 5, 1.25}},
        {"a front view's plane", 2, &front, {2.9, -1.1, 7}, {2, -2, 7}},
        {"a turned plane", 1, &turned, {0.8 / h, 0.6, 0.8 / h}, {1 / h, 1, 1 / h}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSetAttrs(grid, NqGRIDA_NormalSpacing, &c.spacing, NqTAG_END);
        NqVECTOR p = c.p;
        EXPECT_TRUE(NqSendMsgA3(grid, NqGRIDM_SNAPPOINT, (void *)c.plane, NULL, &p));
        EXPECT_NEAR(p.r, c.snapped.r, 1e-9);
        EXPECT_NEAR(p.s, c.snapped.s, 1e-9);
        EXPECT_NEAR(p.t, c.snapped.t, 1e-9);
    }
    EXPECT_FALSE(NqSendMsgA3(grid, NqGRIDM_SNAPPOINT, NULL, NULL, NULL)); // nothing to snap
}

TEST_F(GridTest, TheSpacingIsOneUnlessSetAndNeverZeroOrLess)
{
    EXPECT_EQ(spacing(), 1);
    const NqFLOAT refused_sizes[] = {0.0, -2.0, NAN};
    for (NqFLOAT refused : refused_sizes) {
        NqSetAttrs(grid, NqGRIDA_NormalSpacing, &refused, NqTAG_END);
        EXPECT_EQ(spacing(), 1) << refused;
    }
    const NqFLOAT quarter = 0.25;
    NqOBJ *fine = (NqOBJ *)NqObjectCreate(NqCLID_GRID, NqGRIDA_NormalSpacing, &quarter, NqTAG_END);
    ASSERT_NE(fine, nullptr);
    NqFLOAT s = 0;
    NqGetAttrs(fine, NqGRIDA_NormalSpacing, &s, NqTAG_END);
    EXPECT_EQ(s, 0.25);
    NqObjectDelete(fine);
}

} // namespace
