// Tagged values of the host's objects: every primitive is of the animated-tag base, which
// deletes a value and moves or removes a dependency key.
#include "support/layer_fixture.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqttag.h"
#include "oops/nqidle.h"

using namespace ltest;

namespace {

class TaggedValueTest : public LayerTest {
  protected:
    // Runs `method` on `obj` inside one undo step of the layer.
    void *in_step(NqOBJ *obj, int method, NqINT p1, NqINT p3)
    {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        void *answer = NqSendMsgA3(obj, method, W(p1), NULL, W(p3));
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
        return answer;
    }
};

TEST_F(TaggedValueTest, EveryPrimitiveIsATaggedValueObject)
{
    for (NqCLID clid : {NqCLID_PRIMITIVE, NqCLID_LEVEL, NqCLID_CONSTRUCTOR, NqCLID_INSTANCE})
        EXPECT_TRUE(NqClassIdIsOfKind(clid, NqCLID_TTAG)) << clid;
}

TEST_F(TaggedValueTest, TheMethodsChangeTheValueAndAnUndoBringsItBack)
{
    const NqINT plain = NqCONSTRUCTORA_Enabled; // an attribute without a type letter
    struct Case {
        const char *what;
        int method;
        NqINT p1, p3;
        NqINT tag;    // the value looked at, 42 before the method
        bool answers; // nonzero answer and the value changed
        NqINT after;
    } cases[] = {
        {"delete a kept key", NqTTM_DELETETAG, 0, NqTTA_SourceKey, NqTTA_SourceKey, true, 0},
        {"delete an attribute without a type letter", NqTTM_DELETETAG, 0, plain, plain, false, 42},
        {"remove the dependency key", NqTTM_REMOVEDEPENDENTTAGGED, NqTTA_DependencyKey, 0, NqTTA_DependencyKey, true,
         0},
        {"move the dependency key", NqTTM_CHANGEDEPENDENTTAGGED, NqTTA_DependencyKey, 77, NqTTA_DependencyKey, true,
         77},
        {"move a key that is no int tag", NqTTM_CHANGEDEPENDENTTAGGED, plain, 77, plain, false, 42},
    };
    for (const Case &c : cases) {
        NqOBJ *o = add(NqCLID_CONSTRUCTOR);
        NqSetAttrs(o, c.tag, W(42), NqTAG_END);
        EXPECT_EQ(in_step(o, c.method, c.p1, c.p3) != nullptr, c.answers) << c.what;
        EXPECT_EQ(get_int(o, c.tag), c.after) << c.what;
        if (!c.answers) continue;
        ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr) << c.what;
        EXPECT_EQ(get_int(o, c.tag), 42) << c.what;
    }
}

TEST_F(TaggedValueTest, AValueNeverKeptIsNotDeletedAndADeletedOneIsGoneOnce)
{
    NqOBJ *o = add(NqCLID_PRIMITIVE);
    EXPECT_EQ(NqSendMsgA(o, NqTTM_DELETETAG, W(NqTTA_SourceKey)), nullptr);
    NqSetAttrs(o, NqTTA_SourceKey, W(5), NqTAG_END);
    EXPECT_NE(NqSendMsgA(o, NqTTM_DELETETAG, W(NqTTA_SourceKey)), nullptr);
    EXPECT_EQ(NqSendMsgA(o, NqTTM_DELETETAG, W(NqTTA_SourceKey)), nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqTTM_REMOVEDEPENDENTTAGGED, W(NqTTA_DependencyKey), NULL, NULL), nullptr);
}

// A choreography goes with its input: deleting the object that drives it (given at the start or
// later as the key frames' input) leaves the driven object without it, and deleting an object
// that drives nothing takes no choreography of another.
TEST_F(TaggedValueTest, AChoreographyGoesWithItsInput)
{
    auto chors = [](NqOBJ *o) { return NqWordToInt(NqSendMsgA(o, NqTTM_GETCHORCOUNT, NULL)); };
    NqOBJ *driven = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqOBJ *first = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqOBJ *later = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqOBJ *bystander = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqTAG manage[] = {{NqTTA_AniTag, W(NqPRIMA_Position)}, {NqTTA_KiObj, first}, {NqTAG_END, NULL}};
    ASSERT_TRUE(NqSendMsgA3(driven, NqTTM_MANAGETAG, NULL, NULL, manage));
    ASSERT_EQ(chors(driven), 1);
    NqObjectDelete(bystander);
    EXPECT_EQ(chors(driven), 1);
    NqObjectDelete(first);
    EXPECT_EQ(chors(driven), 0);

    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    manage[1].value = other;
    ASSERT_TRUE(NqSendMsgA3(driven, NqTTM_MANAGETAG, NULL, NULL, manage));
    NqTAG input[] = {{NqTTA_KiChoreographyIndex, W(0)}, {NqTTA_KiObj, later}, {NqTAG_END, NULL}};
    ASSERT_TRUE(NqSendMsgA3(driven, NqTTM_SETKEYFRAMEINPUTOBJECT, NULL, NULL, input));
    ASSERT_EQ(chors(driven), 1);
    NqObjectDelete(later);
    EXPECT_EQ(chors(driven), 0);
    NqObjectDelete(other);
    NqObjectDelete(driven);
}

} // namespace

TEST_F(TaggedValueTest, DeferredMessagesWaitHeldUntilFlushedOrIdle)
{
    NqOBJ *o = add(NqCLID_LEVEL, false);
    NqVECTOR at = {1, 2, 3};
    NqTAG later[] = {{NqPRIMA_Position, &at}, {NqTAG_END, NULL}};
    ASSERT_TRUE(NqSendMsgA3(o, NqTTM_DOMSGAWHENIDLE, o, W(NqRM_SET), later));
    EXPECT_EQ(get_vector(o, NqPRIMA_Position).r, 0); // not yet
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqTTM_FLUSHIDLES, NULL, NULL, o)), 1);
    EXPECT_EQ(get_vector(o, NqPRIMA_Position).s, 2);
    EXPECT_EQ(NqSendMsgA(o, NqTTM_GETCHORCOUNT, NULL), nullptr); // no animation plays here

    // The queue holds the object: removed from the layer meanwhile, it still gets the message.
    NqOBJ *gone = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA(gone, NqRM_REF, NULL);
    NqSendMsgA3(gone, NqTTM_DOMSGAWHENIDLE, gone, W(NqRM_SET), later);
    NqSendMsgA(gone, NqRM_UNREF, NULL);
    while (NqAppDoIdle(app)) {}
}

// The scene's time: a level passes it (and the constraints' time) to its whole tree, each
// primitive keeps what it heard, and an object is time-based while a choreography animates it.
TEST_F(TaggedValueTest, TheTimeReachesTheTreeThroughItsLevels)
{
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *group = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *leaf = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
    NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, leaf);
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, group);
    auto heard = [](NqOBJ *o) {
        NqFLOAT t = -1;
        NqGetAttrs(o, NqTTA_Time, &t, NqTAG_END);
        return t;
    };
    EXPECT_EQ(heard(leaf), 0); // nothing heard yet
    NqFLOAT t = 2.5;
    NqSendMsgA3(root, NqTTM_TIME, NULL, W(62), &t);
    EXPECT_EQ(t, 2.5); // the caller's time is left as it was
    for (NqOBJ *o : {root, group, leaf}) EXPECT_EQ(heard(o), 2.5);
    NqFLOAT bad = NAN;
    NqSendMsgA3(root, NqTTM_TIME, NULL, NULL, &bad); // no time: nothing kept
    EXPECT_EQ(heard(leaf), 2.5);
    EXPECT_TRUE(NqSendMsgA3(root, NqPRIMM_CONSTRAINTS, W(1), NULL, &t));

    EXPECT_FALSE(NqSendMsgA(leaf, NqTTM_ISTIMEBASED, NULL));
    NqHostSetChoreographyCount(leaf, 1);
    EXPECT_TRUE(NqSendMsgA(leaf, NqTTM_ISTIMEBASED, NULL));
    NqHostSetChoreographyCount(leaf, 0);
    EXPECT_FALSE(NqSendMsgA(leaf, NqTTM_ISTIMEBASED, NULL));
    NqObjectDelete(root);
}

// While recording, a change announced in a chained tag list keys its recorded tags as a flat
// list does; an announcement of other tags keys nothing.
TEST_F(TaggedValueTest, ARecordedTagAnnouncedInAChainedListIsKeyed)
{
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    ASSERT_NE(cube, nullptr);
    NqSendMsgA3(cube, NqTTM_RECORD, NULL, NULL, W(1));
    const NqFLOAT t = 1;
    NqSendMsgA3(cube, NqTTM_TIME, NULL, NULL, (void *)&t);
    auto keyed = [cube](NqINT tag) {
        return NqSendMsgA3(cube, NqTTM_GETANIMATIONCURVE, W(tag), NULL, W(-1)) != nullptr;
    };
    NqTAG other[] = {{NqPRIMA_Color, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(cube, NqMM_CHANGED, NULL, NULL, other);
    EXPECT_FALSE(NqSendMsgA3(cube, NqTTM_ISANIMATED, NULL, NULL, NULL));
    NqTAG moved[] = {{NqPRIMA_MatrixTranslate, NULL}, {NqTAG_END, NULL}};
    NqTAG chained[] = {{NqPRIMM_TRANSFORM, NULL}, {NqTAG_MORE, moved}, {NqTAG_END, NULL}};
    NqSendMsgA3(cube, NqMM_CHANGED, NULL, NULL, chained);
    EXPECT_TRUE(keyed(NqPRIMA_MatrixTranslate));
    EXPECT_FALSE(keyed(NqPRIMA_MatrixRotate));
    NqSendMsgA3(cube, NqTTM_RECORD, NULL, NULL, W(0));
    NqObjectDelete(cube);
}
