// The host's channel classes answering their value type, the user channels (base class, unique
// id, point-wise tag), the list layer handing its objects to a target, and the primitive class
// announcing its point-wise bindings.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqlayer/nqlistlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpointwise.h"
#include "nqshade/nqshadestandin.h"
#include "oops/nqvaltype.h"
#include "support/layer_fixture.h"

namespace {

// A listener class made for these tests records what is sent to it, and the list layer and the
// primitive class are each told to report to it by object and method number. The records are
// function statics, so they outlive a test and SetUp empties them. The remaining tests need no
// listener: they ask channel classes and user channel objects for their attributes and compare the
// answers.
constexpr NqCLID CLID_LISTENER = 3310;
constexpr int HEAR = 3310000;

// What the listener heard: p1, p2 and the sender of p3's tags.
std::vector<std::pair<NqINT, NqINT>> &heard_pairs()
{
    static std::vector<std::pair<NqINT, NqINT>> v;
    return v;
}
std::vector<NqOBJ *> &heard_senders()
{
    static std::vector<NqOBJ *> v;
    return v;
}
NqOBJ *&remove_from() // a list the listener takes each object out of while it hears of it
{
    static NqOBJ *l = nullptr;
    return l;
}

// Handles HEAR alone; every other method, creation and deletion included, goes to the root class.
// A HEAR adds one entry to both logs, with a null sender when p3 carries no tags, so the two stay
// in step.
void *listener_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != HEAR) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    heard_pairs().push_back({(NqINT)NqWordToInt(p1), (NqINT)NqWordToInt(p2)});
    NqOBJ *sender = p3 ? (NqOBJ *)NqTagVal((NqTAG *)p3, NqRA_SenderObject, NULL) : NULL;
    heard_senders().push_back(sender);
    // The sender is logged before it is taken out, and afterwards its pointer is only compared, so
    // the log holds even if the removal frees the object.
    if (sender && remove_from()) NqSendMsgA3(remove_from(), NqOLAYM_REMOVE, NULL, NULL, sender);
    return (void *)1;
}

class ChannelTest : public ltest::LayerTest {
  protected:
    NqOBJ *listener = nullptr;
    void SetUp() override
    {
        LayerTest::SetUp();
        heard_pairs().clear();
        heard_senders().clear();
        remove_from() = nullptr;
        ASSERT_TRUE(NqRegisterColorChannelClass(app));
        ASSERT_TRUE(NqRegisterFloatChannelClass(app) && NqRegisterLscChannelClass(app));
        ASSERT_TRUE(NqRegisterUserChannelClasses(app));
        ASSERT_TRUE(NqRegisterListLayerClass(app));
        // The listener's class must exist before the object below can be made from it.
        ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, CLID_LISTENER, listener_dispatch, 0, NqRCA_Name, "listener", NqTAG_END));
        listener = (NqOBJ *)NqObjectCreate(CLID_LISTENER, NqTAG_END);
        ASSERT_NE(listener, nullptr);
    }
    void TearDown() override
    {
        if (listener) NqObjectDelete(listener);
        // Bindings a test added are kept outside the fixture, so they are dropped here; otherwise
        // a later test would hear them too.
        nqobj::pointwise_reset_bindings();
        LayerTest::TearDown();
    }
};

TEST_F(ChannelTest, ChannelClassesAnswerTheirValueType)
{
    struct Case {
        NqCLID clid;
        NqINT type;
        const char *name;
    } cases[] = {{NqCLID_COLORCHANNEL, NqTID_COLOR_RGB, "nqcolorchannel"},
                 {NqCLID_FLOATCHANNEL, NqTID_FLOAT, "nqfloatchannel"},
                 {NqCLID_LSCCHANNEL, NqTID_VECTOR, "nqlscchannel"}};
    for (const Case &c : cases) {
        // Both start at values no row expects, so an attribute left unanswered fails the
        // comparison.
        NqINT type = -1;
        char *name = nullptr;
        NqGetClassAttrs(c.clid, NqRCA_Name, &name, NqCHCA_Type, &type, NqTAG_END);
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(ChannelTest, FloatAndUVChannelClassesAnswerTheirComponentCount)
{
    // A chooser that offers only three-component channels reads this.
    const std::pair<NqCLID, NqINT> cases[] = {{NqCLID_FLOATCHANNEL, 1}, {NqCLID_LSCCHANNEL, 3}};
    for (const auto &c : cases) {
        NqINT components = -1, type = -1;
        NqGetClassAttrs(c.first, NqCHCA_SubCount, &components, NqCHCA_Type, &type, NqTAG_END);
        EXPECT_EQ(components, c.second) << c.first;
        EXPECT_NE(type, -1) << c.first; // asked together, both are answered
    }
}

TEST_F(ChannelTest, UserChannelsKeepTheirBaseAndIdAndNameTheirPointwiseTag)
{
    struct Case {
        NqCLID kind;
        NqINT base;
    } cases[] = {{NqCLID_USERVECTORCHANNEL, NqCLID_LSCCHANNEL},
                 {NqCLID_USERCOLORCHANNEL, NqCLID_COLORCHANNEL},
                 {NqCLID_USERFLOATCHANNEL, NqCLID_FLOATCHANNEL}};
    std::vector<NqINT> ids;
    // The point-wise tag is asked of the common user channel class, not of the three kinds made
    // below.
    NqCLASS *users = NqClassFind(NqCLID_USERCHANNEL);
    ASSERT_NE(users, nullptr);
    for (const Case &c : cases) {
        NqOBJ *ch = (NqOBJ *)NqObjectCreate(c.kind, NqRA_Name, "Mine", NqTAG_END);
        ASSERT_NE(ch, nullptr);
        NqINT base = 0, id = 0;
        char *name = nullptr;
        NqGetAttrs(ch, NqRA_Name, &name, NqUSERCHNA_BaseChannelClid, &base, NqUSERCHNA_UniqueId, &id, NqTAG_END);
        EXPECT_EQ(base, c.base);
        EXPECT_STREQ(name, "Mine");
        // Earlier channels are already deleted by now, so this also demands that an id is not
        // given out again once its owner is gone.
        for (NqINT other : ids) EXPECT_NE(id, other) << "ids are unique";
        ids.push_back(id);
        // A class message: the dispatcher is called directly with the class as its own object and
        // the id in p3. The answer is the base plus the id, so distinct ids give distinct tags.
        void *tag = NqCL_DISPATCHER(users)(users, (NqOBJ *)users, NqUSERCHNCM_TOPOINTWISE, NULL, NULL, NqIntToWord(id));
        EXPECT_EQ(NqWordToInt(tag), NqUSERCHN_POINTWISEBASE + id);
        NqObjectDelete(ch);
    }
}

// Every object once, in order, even when the target takes each out of the list as it hears of it.
TEST_F(ChannelTest, TheListLayerHandsEachObjectToTheTargetOnce)
{
    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LISTLAYER, NqTAG_END);
    ASSERT_NE(list, nullptr);
    NqSendMsgA(list, NqRM_REF, NULL);
    std::vector<NqOBJ *> made;
    for (const char *name : {"A", "B", "C"}) {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_USERFLOATCHANNEL, NqRA_Name, name, NqTAG_END);
        NqSendMsgA3(list, NqOLAYM_INSERT, NULL, NULL, c);
        made.push_back(c);
    }
    // The reading pass has to come first, since the removing pass takes the objects out of the
    // list.
    for (bool removing : {false, true}) {
        heard_senders().clear();
        remove_from() = removing ? list : nullptr;
        // The shared lock is held over the whole enumeration, so in the second pass the listener
        // sends its removals while it is held.
        NqSendMsgA(list, NqOLAYM_LOCKSHARED, NULL);
        // The target and its method travel as tags; the answer is the number of objects handed
        // over, 3 in both passes even though the list shrinks during the second.
        void *count = NqSendMsg(list, NqLLAYM_OOENUM, NqRA_TargetObject, listener, NqRA_TargetMethod, NqIntToWord(HEAR),
                                NqTAG_END);
        NqSendMsgA(list, NqOLAYM_RELEASE, NULL);
        EXPECT_EQ(NqWordToInt(count), 3);
        EXPECT_EQ(heard_senders(), made) << (removing ? "removing" : "reading");
    }
    // The static must not keep pointing at the list once that is deleted.
    remove_from() = nullptr;
    NqObjectDelete(list);
}

// Two bindings are added but only one is new. The color tag is bound to the color channel already,
// so adding it with the float channel neither replaces that pair nor appears as a second one.
TEST_F(ChannelTest, ThePrimitiveClassAnnouncesItsBindingsThenTheAddedOnes)
{
    nqobj::pointwise_add_binding(0x4000, NqCLID_FLOATCHANNEL);
    nqobj::pointwise_add_binding(NqPRIMA_PointwiseColor, NqCLID_FLOATCHANNEL); // bound already
    NqCLASS *prim = NqClassFind(NqCLID_PRIMITIVE);
    ASSERT_NE(prim, nullptr);
    // Sent to the class itself, with the listener in p1 and the method to call on it in p2. Each
    // binding comes back as one HEAR, the tag in p1 and the channel class in p2.
    NqCL_DISPATCHER(prim)(prim, (NqOBJ *)prim, NqPRIMCM_ENUMPOINTWISETAGBINDINGS, listener, NqIntToWord(HEAR), NULL);
    // The order counts: the three built-in pairs first, then 0x4000.
    EXPECT_EQ(heard_pairs(), (std::vector<std::pair<NqINT, NqINT>>{{NqPRIMA_PointwiseUVCoords, NqCLID_LSCCHANNEL},
                                                                   {NqPRIMA_PointwiseColor, NqCLID_COLORCHANNEL},
                                                                   {NqPRIMA_PointwiseWeight, NqCLID_FLOATCHANNEL},
                                                                   {0x4000, NqCLID_FLOATCHANNEL}}));
}

} // namespace
