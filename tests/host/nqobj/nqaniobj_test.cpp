// The host's drag, animated object and choreographer: where they sit in the class tree, their
// settings read back as set (0 when never set), and a write to the selection inside the
// layer's undo bracket is undone with it.
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqaniobj.h"
#include "nqobj/nqdrag.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// Each row pairs a class with one of its tags and says whether the value travels as a float or an
// integer. The undo test below runs the same steps for every row, so covering another setting
// takes only a new row. A wrong flag would send the value through the wrong setter and getter.
struct Setting {
    NqCLID clid;
    NqINT tag;
    bool is_float;
} const SETTINGS[] = {
    {NqCLID_DRAG, NqDRAGA_Friction, true},
    {NqCLID_DRAG, NqDRAGA_Rebound, true},
    {NqCLID_ANIOBJ, NqAOA_TimeBeginAbsolute, true},
    {NqCLID_ANIOBJ, NqAOA_TimeEndAbsolute, true},
    {NqCLID_ANIOBJ, NqAOA_Frequency, true},
    {NqCLID_ANIOBJ, NqAOA_Phase, true},
    {NqCLID_ANIOBJ, NqAOA_Weight, true},
    {NqCLID_ANIOBJ, NqAOA_Periodic, false},
    {NqCLID_ANIOBJ, NqAOA_EnableCurve, false},
    {NqCLID_CHOREOGRAPHER, NqAOA_Frequency, true},
    {NqCLID_CHOREOGRAPHER, NqAOA_Periodic, false},
};

class TimedObjectTest : public LayerTest {
  protected:
    // Both branches end as a double, so integer and float settings can be compared with the same
    // literals.
    static double value_of(NqOBJ *o, const Setting &s) { return s.is_float ? get_float(o, s.tag) : get_int(o, s.tag); }

    // The write goes to the layer, which applies it to the selected objects, so no object is
    // passed in. FALSE makes v the new value and not an amount to add: 2 and then 3 written over 1
    // read back as 3, not 6.
    void write(const Setting &s, double v)
    {
        NqFLOATGVAL f = {v, FALSE};
        if (s.is_float)
            NqOWuSetFloat(layer, s.tag, &f);
        else
            NqOWuSetInt(layer, s.tag, (NqINT)v);
    }

    // The exclusive lock is held only while the one undo message is sent. The writes between a
    // begin and an end call therefore run with this lock already released.
    void bracket(int method)
    {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, method, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
};

TEST_F(TimedObjectTest, TheClassesSitBelowTheirSuperclassesUnderTheirNames)
{
    struct Case {
        NqCLID clid, super;
        const char *name;
    } cases[] = {
        {NqCLID_DRAG, NqCLID_CONSTRUCTOR, "nqdrag"},
        {NqCLID_ANIOBJ, NqCLID_LEVEL, "nqaniobj"},
        {NqCLID_CHOREOGRAPHER, NqCLID_ANIOBJ, "nqchoreographer"},
    };
    for (const Case &k : cases) {
        NqCLASS *cl = NqClassFind(k.clid);
        ASSERT_NE(cl, nullptr) << k.name;
        EXPECT_STREQ(cl->object.name, k.name);
        EXPECT_EQ(cl->super, NqClassFind(k.super)) << k.name;
    }
    EXPECT_EQ(NqRegisterDragClass(app), 1) << "a second registration answers the class";
    EXPECT_EQ(NqRegisterChoreographerClass(app), 1);
}

TEST_F(TimedObjectTest, EverySettingReadsBackAndIsUndoneWithItsStep)
{
    for (const Setting &s : SETTINGS) {
        SCOPED_TRACE(s.tag);
        NqOBJ *one = add(s.clid), *two = add(s.clid);
        EXPECT_EQ(value_of(one, s), 0) << "never set";
        // This write stays outside the bracket, so the later undo has a value of 1 to return to,
        // distinct from the 0 of a setting never set.
        write(s, 1);
        EXPECT_EQ(value_of(two, s), 1);

        // Two writes share one bracket, so a single undo must go from 3 straight back to 1 without
        // stopping at 2.
        bracket(NqOLAYM_BEGINATOMARYUNDO);
        write(s, 2);
        write(s, 3);
        bracket(NqOLAYM_ENDATOMARYUNDO);
        EXPECT_EQ(value_of(one, s), 3);
        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
        EXPECT_EQ(value_of(one, s), 1);
        EXPECT_EQ(value_of(two, s), 1);
        // The objects of this row are not removed, so they must leave the selection or the next
        // row's writes would reach them too.
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    }
}

TEST_F(TimedObjectTest, TheTimeCurveIsTheObjectGiven)
{
    NqOBJ *o = add(NqCLID_ANIOBJ);
    NqOBJ *curve = add(NqCLID_PRIMITIVE, false); // any object stands for a curve
    // Starting from a non-null pointer shows that the get really stores null for a curve never
    // set.
    NqOBJ *got = curve;
    NqGetAttrs(o, NqAOA_TimeCurve, &got, NqTAG_END);
    EXPECT_EQ(got, nullptr);
    NqSetAttrs(o, NqAOA_TimeCurve, curve, NqTAG_END);
    NqGetAttrs(o, NqAOA_TimeCurve, &got, NqTAG_END);
    EXPECT_EQ(got, curve);
}

} // namespace
