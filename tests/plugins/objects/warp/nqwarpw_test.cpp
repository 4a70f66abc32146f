// The warp wireframe: stripes over the box face, open and closed, the densities from the wire
// quality, the class colour, and a stripe of no points.
#include "nqwire/nqwire.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwarpw.h"
#include "primgad/p3priwir.h"
#include "support/constructor_fixture.h"
#include "support/wire_colour.h"

namespace {

class WarpWire : public ConstructorFixture {
  protected:
    NqOBJ *warp = nullptr, *wire = nullptr;
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("libnqwarp");
        NqVECTOR p0 = {0, 0, 0}, p1 = {4, 0, 0}, p2 = {0, 2, 0};
        warp = in_scene((NqOBJ *)NqObjectCreate(NqCLID_WARP, NqWARPBASEA_P0, &p0, NqWARPBASEA_P1, &p1, NqWARPBASEA_P2,
                                                &p2, NqPRIMA_WireQuality2, nqw(2), NqTAG_END));
        wire = (NqOBJ *)NqSendMsgA(warp, NqPRIMM_WIREFOROBJECT, NULL);
    }
    void TearDown() override
    {
        if (wire) NqObjectDelete(wire);
        ConstructorFixture::TearDown();
    }
};

TEST_F(WarpWire, StripesRunFromTheFirstParameterToTheSecond)
{
    ASSERT_NE(wire, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(wire, NqCLID_WARPWIRE));
    NqVECTOR a = {0, 0.5, 0}, b = {1, 0.5, 0};
    struct Case {
        int closed, points;
    } cases[] = {{0, 5}, {1, 4}};
    for (const Case &c : cases) {
        std::vector<NqVECTOR> out(6, NqVECTOR{-9, -9, -9});
        NqTAG tags[] = {{NqWIREA_StripeParam0, &a},
                        {NqWIREA_StripeParam1, &b},
                        {NqWIREA_StripePointCount, nqw(4)},
                        {NqWIREA_ClosedU, nqw(c.closed)},
                        {NqTAG_END, NULL}};
        EXPECT_EQ(NqSendMsgA3(wire, NqWIREM_CALCSTRIPE, out.data(), warp, tags), nqw(1));
        for (int i = 0; i < c.points; i++) EXPECT_VEC_NEAR(out[i], (NqVECTOR{4.0 * i / 4, 1, 0}), 1e-12) << i;
        EXPECT_EQ(out[c.points].r, -9) << "no point beyond the stripe";
    }
    NqTAG none[] = {{NqWIREA_StripePointCount, nqw(0)}, {NqTAG_END, NULL}};
    NqVECTOR out[1];
    EXPECT_EQ(NqSendMsgA3(wire, NqWIREM_CALCSTRIPE, out, warp, none), nullptr);
}

TEST_F(WarpWire, DensitiesFollowTheWireQuality)
{
    ASSERT_NE(wire, nullptr);
    NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(get_int(wire, NqWIREA_DensityU), 8);
    EXPECT_EQ(get_int(wire, NqWIREA_DensityV), 3);
}

// The class colour is the wire base's until the class defines one; reading it is understood
// either way: the answer refuses nothing.
TEST_F(WarpWire, TheClassColourIsTheWireBasesUntilDefined) { wirecolour::expect_answered_by_base(NqCLID_WARPWIRE); }

} // namespace
