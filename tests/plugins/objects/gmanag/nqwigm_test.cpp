// The managers' wire: made through the manager, its stripes across the box, its densities and
// its class colour.
#include "core/nqcolor.h"
#include "primgad/p3priwir.h"
#include "support/gmanag_fixture.h"
#include "support/wire_colour.h"

namespace {

using ManagerWire = GmFixture;

#ifndef NqWIREM_DOUPDATE
#define NqWIREM_DOUPDATE 139014
#endif

TEST_F(ManagerWire, StripesRunAcrossTheBoxOpenOrClosed)
{
    NqOBJ *gm = manager(NqCLID_GMPACKER);
    set_cs_size(gm, {4, 2, 1});
    NqOBJ *wire = (NqOBJ *)NqSendMsgA(gm, NqPRIMM_WIREFOROBJECT, NULL);
    ASSERT_NE(wire, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(wire, NqCLID_WIGM));
    NqVECTOR a = {0, 0, 0}, b = {1, 0, 0}, out[8];
    for (NqVECTOR &v : out) v = {-7, -7, -7};
    ASSERT_TRUE(NqSendMsg3(wire, NqWIREM_CALCSTRIPE, out, gm, NqWIREA_StripeParam0, &a, NqWIREA_StripeParam1, &b,
                           NqWIREA_StripePointCount, NqIntToWord(4), NqTAG_END));
    for (int i = 0; i < 5; i++) EXPECT_VEC(out[i], (NqVECTOR{(double)i, 0, 0}));
    EXPECT_EQ(out[5].r, -7); // five points, no more
    for (NqVECTOR &v : out) v = {-7, -7, -7};
    NqVECTOR top = {1, 1, 0};
    ASSERT_TRUE(NqSendMsg3(wire, NqWIREM_CALCSTRIPE, out, gm, NqWIREA_StripeParam0, &a, NqWIREA_StripeParam1, &top,
                           NqWIREA_StripePointCount, NqIntToWord(4), NqWIREA_ClosedU, NqIntToWord(1), NqTAG_END));
    EXPECT_VEC(out[2], (NqVECTOR{2, 1, 0}));
    EXPECT_EQ(out[4].r, -7); // closed: four
    EXPECT_EQ(NqSendMsg3(wire, NqWIREM_CALCSTRIPE, out, gm, NqWIREA_StripePointCount, NqIntToWord(0), NqTAG_END),
              nullptr); // a stripe of no steps has no points

    NqSetAttrs(gm, NqPRIMA_WireQuality2, NqIntToWord(2), NqTAG_END);
    NqSendMsgA(wire, NqWIREM_DOUPDATE, NULL);
    EXPECT_EQ(get_int(wire, NqWIREA_DensityU), 8);
    EXPECT_EQ(get_int(wire, NqWIREA_DensityV), 3);
    NqObjectDelete(wire);
}

TEST_F(ManagerWire, TheClassColourIsTheWireBasesUntilDefined)
{
    NqFLOATCOLOR3 host = {-1, -1, -1}, own = {-1, -1, -1}, red = {1, 0, 0};
    NqGetClassAttrs(NqCLID_WIRE, NqWIRECA_Color, &host, NqTAG_END);
    NqGetClassAttrs(NqCLID_WIGM, NqWIRECA_Color, &own, NqTAG_END);
    EXPECT_EQ(own.red, host.red);
    EXPECT_EQ(own.green, host.green);
    NqSetClassAttrs(NqCLID_WIGM, NqWIRECA_Color, &red, NqWIRECA_DefineColor, NqIntToWord(1), NqTAG_END);
    NqGetClassAttrs(NqCLID_WIGM, NqWIRECA_Color, &own, NqTAG_END);
    EXPECT_EQ(own.red, 1);
    EXPECT_EQ(own.green, 0);
    NqSetClassAttrs(NqCLID_WIGM, NqWIRECA_DefineColor, NqIntToWord(0), NqTAG_END);
}

// Reading the colour is understood whether the class defines one or the wire base answers it:
// the answer refuses nothing.
TEST_F(ManagerWire, ReadingTheClassColourRefusesNothing) { wirecolour::expect_answered_by_base(NqCLID_WIGM); }

TEST_F(ManagerWire, TheDefineSwitchKeepsItsNumber) { wirecolour::expect_define_kept(NqCLID_WIGM); }

} // namespace
