// Attaching the host's instances to a source object and detaching them.
#include "support/layer_fixture.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqttag.h"

using namespace ltest;

namespace {

// Sends attach and detach messages to instances and reads the link back in both its forms, the
// source's pointer and its integer key. One test tries accepted and refused sources on a single
// instance; the other swaps the source of two instances inside an undo bracket and expects one
// undo to restore both.
class InstanceTest : public LayerTest {
  protected:
    static NqOBJ *source_of(NqOBJ *inst)
    {
        NqOBJ *s = nullptr;
        NqGetAttrs(inst, NqINSTANCEA_SourceObject, &s, NqTAG_END);
        return s;
    }
};

TEST_F(InstanceTest, AttachingNamesTheSourceByObjectAndByItsKey)
{
    NqOBJ *inst = add(NqCLID_INSTANCE), *keyed = add(NqCLID_PRIMITIVE), *bare = add(NqCLID_PRIMITIVE);
    NqSetAttrs(keyed, NqTTA_SourceKey, W(4711), NqTAG_END);
    struct Case {
        NqOBJ *source;
        bool attaches;
    } cases[] = {{keyed, true}, {bare, true}, {nullptr, false}, {inst, false}};
    for (const Case &c : cases) {
        // Clears the previous row's link, so a refused attach must leave no source at all.
        NqSendMsgA(inst, NqINSTANCEM_DETACH, NULL);
        EXPECT_EQ(NqSendMsgA(inst, NqINSTANCEM_ATTACH, c.source) != nullptr, c.attaches);
        if (!c.attaches) {
            EXPECT_EQ(source_of(inst), nullptr);
            continue;
        }
        EXPECT_EQ(source_of(inst), c.source);
        // Read after attaching, because the attach may be what gave the source its key.
        const NqINT key = get_int(c.source, NqTTA_SourceKey);
        EXPECT_NE(key, 0); // a source without a key is given one
        EXPECT_EQ(get_int(inst, NqINSTANCEA_SourceId), key);
    }
    EXPECT_EQ(get_int(keyed, NqTTA_SourceKey), 4711); // a kept key stays
}

TEST_F(InstanceTest, DetachAndAttachOfASelectionAreOneUndoStep)
{
    NqOBJ *old_source = add(NqCLID_PRIMITIVE), *new_source = add(NqCLID_PRIMITIVE);
    NqOBJ *a = add(NqCLID_INSTANCE), *b = add(NqCLID_INSTANCE);
    // Done before the bracket opens, so that the undo has an earlier source to return to.
    for (NqOBJ *i : {a, b}) NqSendMsgA(i, NqINSTANCEM_ATTACH, old_source);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    for (NqOBJ *i : {a, b}) {
        // Detaching clears pointer and key together, and both must come back with the undo.
        NqSendMsgA(i, NqINSTANCEM_DETACH, NULL);
        EXPECT_EQ(source_of(i), nullptr);
        EXPECT_EQ(get_int(i, NqINSTANCEA_SourceId), 0);
        NqSendMsgA(i, NqINSTANCEM_ATTACH, new_source);
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    for (NqOBJ *i : {a, b}) EXPECT_EQ(source_of(i), new_source);
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    for (NqOBJ *i : {a, b}) {
        EXPECT_EQ(source_of(i), old_source);
        EXPECT_EQ(get_int(i, NqINSTANCEA_SourceId), get_int(old_source, NqTTA_SourceKey));
    }
}

} // namespace
