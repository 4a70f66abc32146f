// The Force page of the loaded plug-in over two selected Forces: its choices, modulus and vectors
// write both, the total force only shows, the laws are the first Force's at its time, a tab shows
// its page alone; and the Force's wire, made by the page's class, draws the force's arrow or the
// torque's by the mode at its last update and is hit along its segments in eighths.
#include <vector>

#include "nqgad/nqtabbed.h"
#include "nqgad/nqvalgad.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqmx.h"
#include "page_fixture.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHGvect.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRforceGad.h"
#include "plugins/objects/movira/CHRpolyWire.h"

namespace {

class ForceGad : public PageTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;
    void two()
    {
        a = selected(make(ChCLID_FORCE));
        b = selected(make(ChCLID_FORCE));
        ASSERT_TRUE(a && b);
    }
    NqOBJ *open() { return open_page(ChCLID_FORCEGAD); }
};

TEST_F(ForceGad, ChoicesModulusAndVectorsWriteEverySelectedForce)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(NqHostGadChooseInt(widget("mode", NqCLID_CYCLE), 1));
    ASSERT_TRUE(NqHostGadChooseInt(widget("stick to", NqCLID_CYCLE), 1));
    NqOBJ *modulus = widget("force modulus", NqCLID_FLOATGADGET);
    ASSERT_TRUE(NqHostGadType(modulus, "12.5"));
    NqHostGadLeave(modulus);
    for (NqOBJ *o : {a, b}) {
        EXPECT_EQ(geti(o, ChFORCEA_Mode), 1);
        EXPECT_EQ(geti(o, ChFORCEA_Frame), 1);
        EXPECT_EQ(geti(o, ChFORCEA_Align), 0);
        EXPECT_DOUBLE_EQ(getf(o, ChFORCEA_Modulus), 12.5);
    }
    // Position, relative position, direction, relative direction, the two totals.
    std::vector<NqOBJ *> vectors = of_class(ChCLID_CHGVECT);
    ASSERT_EQ(vectors.size(), 6u);
    chrono::ChVector<double> dir(0, 1, 0);
    NqSendMsgA3(vectors[2], NqWGM_DOMAP, NqIntToWord(CHGVECTM_CHANGED), NULL, &dir);
    for (NqOBJ *o : {a, b}) {
        double v[3] = {};
        NqGetAttrs(o, ChFORCEA_Dir, v, NqTAG_END);
        EXPECT_NEAR(v[1], 1, 1e-9);
    }
    const NqINT steps = undo_steps();
    NqSendMsgA3(vectors[4], NqWGM_DOMAP, NqIntToWord(CHGVECTM_CHANGED), NULL, &dir);
    EXPECT_EQ(undo_steps(), steps) << "the total force is shown only";
}

TEST_F(ForceGad, TheLawsAreTheFirstForcesAtItsTimeAndATabShowsItsPageAlone)
{
    two();
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    std::vector<NqOBJ *> laws = of_class(ChCLID_CHGFUNCTIONS);
    ASSERT_EQ(laws.size(), 7u);
    NqOBJ *object = nullptr;
    NqINT tag = 0, xtag = 0;
    NqGetAttrs(laws[0], CHGFUNCTA_Object, &object, CHGFUNCTA_FunctionTag, &tag, CHGFUNCTA_CurrentXTag, &xtag,
               NqTAG_END);
    EXPECT_TRUE(object == a || object == b);
    EXPECT_EQ(tag, ChFORCEA_Modulation);
    EXPECT_EQ(xtag, ChFORCEA_Time);
    NqGetAttrs(laws[6], CHGFUNCTA_FunctionTag, &tag, NqTAG_END);
    EXPECT_EQ(tag, ChFORCEA_ForceZ);

    std::vector<NqOBJ *> tabs = of_class(NqCLID_TABBED);
    ASSERT_EQ(tabs.size(), 1u);
    NqOBJ *mode = widget("mode", NqCLID_CYCLE);
    EXPECT_TRUE(NqSendMsgA3(mode, NqWGM_ISVISIBLE, NULL, NULL, NULL));
    ASSERT_TRUE(NqHostClickGadget(tabs[0], 5));
    EXPECT_FALSE(NqSendMsgA3(mode, NqWGM_ISVISIBLE, NULL, NULL, NULL));
    std::vector<NqOBJ *> vectors = of_class(ChCLID_CHGVECT);
    ASSERT_EQ(vectors.size(), 6u);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(NqSendMsgA3(vectors[i], NqWGM_ISVISIBLE, NULL, NULL, NULL) != nullptr, i >= 4) << i;
}

TEST_F(ForceGad, TheWireDrawsTheArrowOfTheModeAtItsLastUpdate)
{
    NqOBJ *force = make(ChCLID_FORCE);
    NqINT bound = 0, method = 0;
    NqGetClassAttrs(ChCLID_FORCE, NqPRIMCA_WireForObjClass, &bound, NqPRIMCA_WireForObjMth, &method, NqTAG_END);
    EXPECT_EQ(bound, (NqINT)ChCLID_FORCEGAD);
    EXPECT_EQ(method, CHRFORCEGADM_WIRE);
    NqOBJ *wire = (NqOBJ *)NqSendMsgA3(force, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
    ASSERT_NE(wire, nullptr);
    ASSERT_TRUE(NqObjectIsOfKind(wire, ChCLID_FORCEWIRE));
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
    ASSERT_NE(dc, nullptr);
    auto drawn = [&]() {
        NqWireDCClear(dc);
        EXPECT_NE(NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL), nullptr);
        std::vector<NqVECTOR> points;
        for (int i = 0; i < NqWireDCCount(dc); i++) {
            const NqWIREDRAWCALL *c = NqWireDCCall(dc, i);
            if (c->method != NqWFDCM_DRAWPOLY) continue;
            EXPECT_FLOAT_EQ(c->color.green, 0.8f);
            points.assign(c->points, c->points + c->count);
        }
        return points;
    };
    std::vector<NqVECTOR> p = drawn();
    ASSERT_EQ(p.size(), 8u);
    EXPECT_DOUBLE_EQ(p[1].r, 0.1);
    EXPECT_DOUBLE_EQ(p[2].s, 0.01);
    // A torque after the next update; another mode keeps the points.
    NqSetAttrs(force, ChFORCEA_Mode, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    p = drawn();
    ASSERT_EQ(p.size(), 8u);
    EXPECT_DOUBLE_EQ(p[1].s, 0.1);
    EXPECT_DOUBLE_EQ(p[7].t, -0.087);
    NqSetAttrs(force, ChFORCEA_Mode, NqIntToWord(5), NqTAG_END);
    NqSendMsgA3(wire, NqRM_UPDATE, NULL, NULL, NULL);
    EXPECT_DOUBLE_EQ(drawn()[1].s, 0.1);
    // A hit in the middle of the force arrow's last segment, (0.08, 0, -0.01) to (0.1, 0, 0), seen
    // down Y: 12 pixels from the shaft at least.
    NqSetAttrs(force, ChFORCEA_Mode, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(wire, NqWIREM_DOUPDATE, NULL, NULL, NULL);
    NqFLOAT param[2] = {-1, -1};
    ASSERT_EQ(hit(wire, {0.09, 0, -0.005}, param, 0.25), 0);
    EXPECT_EQ(param[0], 0);
    EXPECT_NEAR(param[1], (6 + 0.5) * 0.125, 1e-6) << "the last segment's middle: between 0.75 and 0.875";
    EXPECT_EQ(hit(wire, {5, 5, 5}, param, 0.25), -1);
    // The class's colour is the one drawn.
    const NqFLOATCOLOR3 blue = {0, 0, 1};
    NqSetClassAttrs(ChCLID_FORCEWIRE, NqWIRECA_Color, &blue, NqTAG_END);
    NqWireDCClear(dc);
    NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, NULL);
    ASSERT_GE(NqWireDCCount(dc), 1);
    EXPECT_FLOAT_EQ(NqWireDCCall(dc, NqWireDCCount(dc) - 1)->color.blue, 1.0f);
    const NqFLOATCOLOR3 start = {1.0, 0.8, 0.0};
    NqSetClassAttrs(ChCLID_FORCEWIRE, NqWIRECA_Color, &start, NqTAG_END);
    NqObjectDelete(dc);
    NqObjectDelete(wire);
}

} // namespace
