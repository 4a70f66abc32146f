// The force tool's interactor through the interactor driver: two clicks make a Force from the
// first point towards the second (world X for one point twice), under the selected Body or
// where the layer puts new objects, with the interactor's settings; one undo takes it back;
// the control-bar gadget's type change is one recorded set and the next force has that mode.
#include <gtest/gtest.h>

#include "nqia/nqiagad.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRforceInt.h"
#include "ia_fixture.h"

namespace {

using MoviraForceIa = MoviraIaTest;

std::vector<double> get3(NqOBJ *o, NqINT tag)
{
    std::vector<double> v(3, -99);
    NqGetAttrs(o, tag, v.data(), NqTAG_END);
    return v;
}

TEST_F(MoviraForceIa, TwoClicksMakeAForceFromThePointTowardsTheSecond)
{
    NqOBJ *body = make(ChCLID_BODY);
    NqOBJ *shape = cube(scene, {5, 0, 5});
    struct Case {
        const char *what;
        NqOBJ *selected;
        double x2, z2;
        double dir[3];
        NqOBJ *parent;
    } cases[] = {
        {"a Body selected", body, 1, 4, {0, 0, 1}, body},
        {"one point twice", body, 1, 2, {1, 0, 0}, body},
        {"a shape selected", shape, 4, 2, {1, 0, 0}, nullptr},
        {"nothing selected", nullptr, 1, 0, {0, 0, -1}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        if (c.selected) select(c.selected);
        ASSERT_NE(start(ChCLID_FORCEINT), nullptr);
        const size_t forces = all_of(ChCLID_FORCE).size();
        ASSERT_TRUE(click(1, 2));
        EXPECT_EQ(all_of(ChCLID_FORCE).size(), forces) << "nothing after the first click";
        ASSERT_TRUE(click(c.x2, c.z2));
        std::vector<NqOBJ *> now = all_of(ChCLID_FORCE);
        ASSERT_EQ(now.size(), forces + 1);
        NqOBJ *made = nullptr;
        for (NqOBJ *f : now)
            if (c.parent ? parent_of(f) == c.parent : parent_of(f) != body) made = f;
        ASSERT_NE(made, nullptr);
        const std::vector<double> at = get3(made, ChFORCEA_Point), dir = get3(made, ChFORCEA_Dir);
        EXPECT_NEAR(at[0], 1, 1e-6);
        EXPECT_NEAR(at[2], 2, 1e-6);
        for (int k = 0; k < 3; k++) EXPECT_NEAR(dir[k], c.dir[k], 1e-6) << k;
        double modulus = 0;
        NqGetAttrs(made, ChFORCEA_Modulus, &modulus, NqTAG_END);
        EXPECT_DOUBLE_EQ(modulus, 0.1);
        EXPECT_TRUE(undo());
        EXPECT_EQ(all_of(ChCLID_FORCE).size(), forces) << "one undo takes the click back";
    }
}

// The gadget's "force type" recorded as one set of the running interactor at its release; the
// next force is a torque.
TEST_F(MoviraForceIa, TheGadgetsTypeIsOneRecordedSetAndTheNextForceHasIt)
{
    ASSERT_NE(start(ChCLID_FORCEINT), nullptr);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *gad = (NqOBJ *)NqObjectCreate(ChCLID_FORCETOOLGAD, NqWGA_Parent, window, NqIAGADA_Interactor, ia(),
                                         NqIAGADA_Prims, prims, NqTAG_END);
    ASSERT_NE(gad, nullptr);
    EXPECT_TRUE(NqSendMsgA3(gad, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(ChFORCEINTA_Modulus)));
    NqMacroRecorderClear(macros);
    NqSendMsgA3(gad, ChFORCETOOLGADM_MODE, NqIntToWord(NqOGM_GADGETDOWN), NULL, NqIntToWord(1));
    EXPECT_EQ(recorded(), 0) << "a press records nothing";
    NqSendMsgA3(gad, ChFORCETOOLGADM_MODE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    ASSERT_EQ(recorded(), 1);
    NqINT mode = 0;
    NqGetAttrs(ia(), ChFORCEINTA_Mode, &mode, NqTAG_END);
    EXPECT_EQ(mode, 1);
    ASSERT_TRUE(click(0, 0));
    ASSERT_TRUE(click(1, 0));
    ASSERT_EQ(all_of(ChCLID_FORCE).size(), 1u);
    NqINT made_mode = -1;
    NqGetAttrs(all_of(ChCLID_FORCE)[0], ChFORCEA_Mode, &made_mode, NqTAG_END);
    EXPECT_EQ(made_mode, 1);
    NqObjectDelete(gad);
    NqObjectDelete(window);
}

} // namespace
