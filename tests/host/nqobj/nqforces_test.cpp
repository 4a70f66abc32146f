// The host's fan and distant gravity: their settings read back as set, a new object reads 0,
// and a write to the selection inside the layer's undo bracket is undone.
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqforces.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// Runs a table of force attributes through the layer, each row giving a class, a tag and whether
// the value is a float. For a row, two objects are added, written through the layer and read back
// from the objects themselves, first plainly and then after an undo. The rows share the fixture's
// layer, so the selection is cleared at the end of each, before the next row adds its own pair.
struct ForceAttr {
    NqCLID clid;
    NqINT tag;
    bool is_float;
} const FORCE_ATTRS[] = {
    {NqCLID_FAN, NqFANA_Radius, true},         {NqCLID_FAN, NqFANA_Turbulence, true},
    {NqCLID_FAN, NqFANA_RadiusFalloff, false}, {NqCLID_FAN, NqFANA_AxisFalloff, false},
    {NqCLID_FAN, NqPRIMA_FluidVelocity, true}, {NqCLID_DISTANTGRAVITY, NqDGRAVA_Strength, true},
};

class ForceTest : public LayerTest {
  protected:
    static double value_of(NqOBJ *o, const ForceAttr &a)
    {
        return a.is_float ? get_float(o, a.tag) : get_int(o, a.tag);
    }

    // Writes `v` to the attribute of every selected object.
    void write(const ForceAttr &a, double v)
    {
        // One double serves both kinds of attribute: the integer path truncates it, so the rows
        // can share expectations only while the values are whole numbers.
        NqFLOATGVAL f = {v, FALSE};
        if (a.is_float)
            NqOWuSetFloat(layer, a.tag, &f);
        else
            NqOWuSetInt(layer, a.tag, (NqINT)v);
    }

    void bracket(int method)
    {
        // The lock is taken and released around this single message, so writes made between the
        // begin and the end call run outside it.
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, method, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
};

TEST_F(ForceTest, TheClassesArePrimitivesUnderTheirNames)
{
    for (auto [clid, name] :
         {std::pair<NqCLID, const char *>{NqCLID_FAN, "nqfan"}, {NqCLID_DISTANTGRAVITY, "nqdistantgravity"}}) {
        NqCLASS *cl = NqClassFind(clid);
        ASSERT_NE(cl, nullptr) << name;
        EXPECT_STREQ(cl->object.name, name);
        EXPECT_EQ(cl->super, NqClassFind(NqCLID_PRIMITIVE));
        EXPECT_EQ(NqRegisterFanClass(app), 1) << "a second registration answers the class";
        EXPECT_EQ(NqRegisterDistantGravityClass(app), 1);
    }
    EXPECT_EQ(NqTT_TYPE(NqPRIMA_FluidVelocity), NqTT_F);
    EXPECT_EQ(NqPRIMA_FluidVelocity & 0xffffff, 140564);
}

TEST_F(ForceTest, EverySettingReadsBackAndIsUndoneWithItsStep)
{
    for (const ForceAttr &a : FORCE_ATTRS) {
        SCOPED_TRACE(a.tag);
        NqOBJ *one = add(a.clid), *two = add(a.clid);
        EXPECT_EQ(value_of(one, a), 0) << "never set";
        write(a, 2);
        EXPECT_EQ(value_of(one, a), 2);
        EXPECT_EQ(value_of(two, a), 2);

        bracket(NqOLAYM_BEGINATOMARYUNDO);
        write(a, 1);
        // Two writes in one bracket: a single undo must go back to 2, not stop at the 1 written in
        // between.
        write(a, 3);
        bracket(NqOLAYM_ENDATOMARYUNDO);
        EXPECT_EQ(value_of(two, a), 3);
        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
        EXPECT_EQ(value_of(one, a), 2);
        EXPECT_EQ(value_of(two, a), 2);
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    }
}

} // namespace
