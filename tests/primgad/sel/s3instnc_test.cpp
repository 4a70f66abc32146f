// The instance tool bar, driven through the host's selection gadget and the macro recorder on
// instances and cubes of a primitive layer, and the paste handler it installs, driven by pastes
// from a clipboard into a layer that holds the originals.
#include "support/selgad_fixture.h"

#include <string>
#include <utility>
#include <vector>

#include "nqlayer/nqclipboard.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqlists.h"
#include "selgad/s3instnc.h"

using namespace stest;

namespace {

// The refused attach must leave this report, which the tests look up with has_error. If the tool's
// wording changes, this text has to change with it.
const char ATTACH_FAILED[] = "Attach failed! Select one source object";

// Each test starts with the bar's class registered and tied to instances. The helpers build a
// selection, obtain a bar either through the selection gadget or directly, and read attributes
// back. InstancePasteTest builds on the same set-up for the pastes.
class InstanceBarTest : public SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        // The class is registered before its id is handed to the selection gadget as the tool for
        // instances. A failed ASSERT returns from SetUp here, so no primitive gets tied to a class
        // that was not made.
        ASSERT_TRUE(NqRegisterInstanceToolGadgetClass(app));
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, W(NqCLID_INSTANCE),
                        W(NqCLID_INSTANCETOOLGADGET), NqTAG_END);
    }

    // The bar the selection gadget shows for the selection, or NULL.
    NqOBJ *show_bar()
    {
        // Only a count of exactly one is accepted. With no bar, or with several, the answer is
        // NULL, so callers assert on the result before they use the bar's data.
        if (NqSelGadShow(selgad) != 1) return nullptr;
        return NqSelGadBar(selgad, 0);
    }

    static NqINSTANCETOOLDATA *data(NqOBJ *bar)
    {
        // A NULL bar gives NULL data instead of an address computed from nothing. The class is
        // looked up by id because the instance data is located by object and class together.
        return bar ? (NqINSTANCETOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_INSTANCETOOLGADGET), bar) : nullptr;
    }

    // A bar on the primitive layer, not shown by the selection gadget.
    NqOBJ *loose_bar()
    {
        // This reaches the bar for selections where the selection gadget would show none. The
        // selection gadget does not own the result, so the test that asks for a bar deletes it.
        // The answer is NULL when the creation fails.
        return (NqOBJ *)NqObjectCreate(NqCLID_INSTANCETOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                       NqTAG_END);
    }

    // The selection made of `clids`, in order, each a new object.
    std::vector<NqOBJ *> select(const std::vector<NqCLID> &clids)
    {
        // Without this the objects added earlier would still count as selected, and a second cube
        // from a previous case would change the answer of the attach test.
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        std::vector<NqOBJ *> out;
        for (NqCLID clid : clids) out.push_back(add_prim(clid));
        return out;
    }

    static NqOBJ *source_of(NqOBJ *instance)
    {
        // The NULL start value makes a get that nobody answers read as "no source" instead of
        // leaving an unset pointer.
        NqOBJ *s = nullptr;
        NqGetAttrs(instance, NqINSTANCEA_SourceObject, &s, NqTAG_END);
        return s;
    }
    static NqINT int_of(NqOBJ *o, NqINT tag)
    {
        // An unanswered tag reads as 0, the same as "no key". Tests that go on to compare keys
        // therefore check first that the key they start from is not 0.
        NqINT v = 0;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

TEST_F(InstanceBarTest, TheBarIsShownAndItsButtonUsableExactlyForInstancesAndOneOtherObject)
{
    // The rule is at least one instance and exactly one object of another kind, in either order.
    // Two instances and a cube pass. A second cube makes the source ambiguous, two instances alone
    // have no source, and a cube alone has nothing to attach.
    const struct Case {
        std::vector<NqCLID> selected;
        bool shown;
    } cases[] = {
        {{NqCLID_INSTANCE, NqCLID_INSTANCE, NqCLID_CUBE}, true},
        {{NqCLID_CUBE, NqCLID_INSTANCE}, true},
        {{NqCLID_INSTANCE, NqCLID_CUBE, NqCLID_CUBE}, false},
        {{NqCLID_INSTANCE, NqCLID_INSTANCE}, false},
        {{NqCLID_CUBE}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected.size());
        select(c.selected);
        EXPECT_EQ(NqSelGadShow(selgad), c.shown ? 1 : 0);
        // A bar made for the selection anyway greys its button when the attach cannot be made.
        NqOBJ *bar = loose_bar();
        ASSERT_NE(bar, nullptr);
        // The selection gadget does not refresh a bar it did not make, so the update that sets the
        // button's state is sent by hand.
        NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL);
        EXPECT_EQ(layer_int_of(data(bar)->gad_attach, NqGA_Disabled), c.shown ? 0 : 1);
        NqObjectDelete(bar);
    }
}

TEST_F(InstanceBarTest, TheAttachTestCountsANodeWithoutObjectAsTheOtherOne)
{
    // These two objects are put on no layer. The query works from the count and the list in the
    // message, so the test can build nodes that a real selection might not hold.
    NqOBJ *inst = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqTAG_END);
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    // A node without an object counts as one "other". Instance plus empty node is one and one, so
    // the answer is 1. Instance, cube and empty node make two others, so 0. An empty node alone
    // has no instance beside it, so 0 again.
    const struct Case {
        std::vector<NqOBJ *> nodes;
        intptr_t answer;
    } cases[] = {
        {{inst, nullptr}, 1}, {{inst, cube}, 1}, {{inst, cube, nullptr}, 0}, {{nullptr}, 0}, {{}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nodes.size());
        NqLIST list;
        NqNewList(&list);
        // The vector gets its full size at once and does not grow afterwards. The list links point
        // into its elements, and a reallocation would leave them dangling.
        std::vector<NqSELECTED> nodes(c.nodes.size());
        for (size_t i = 0; i < c.nodes.size(); i++) {
            nodes[i].object = c.nodes[i];
            NqAddTail(&list, &nodes[i].node);
        }
        // The message goes to the class, not to a bar. The count travels beside the list, so it
        // has to equal the number of nodes linked above.
        EXPECT_EQ(NqSendClassMsgA3(NqCLID_INSTANCETOOLGADGET, NqINSTANCETOOLGADCM_QUERYATTACH,
                                   W((intptr_t)c.nodes.size()), NULL, &list),
                  W(c.answer));
    }
    NqObjectDelete(inst);
    NqObjectDelete(cube);
}

TEST_F(InstanceBarTest, OneClickOfAttachAttachesEverySelectedInstanceToTheCubeInOneUndoStep)
{
    // The first instance gets this source before the click, so the attach has a link to replace
    // and undo has one to bring back. The cube stays out of the later selection, where it would be
    // a second possible source.
    NqOBJ *old_source = add_prim(NqCLID_CUBE);
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    std::vector<NqOBJ *> sel = select({NqCLID_INSTANCE, NqCLID_CUBE, NqCLID_INSTANCE});
    NqOBJ *first = sel[0], *cube = sel[1], *second = sel[2];
    NqSendMsgA3(first, NqINSTANCEM_ATTACH, NULL, NULL, old_source);
    const NqINT old_key = int_of(first, NqINSTANCEA_SourceId);
    // A key other than 0 is needed for the undo check at the end, which tells the first instance's
    // old key from the 0 of the second, which had no source.
    ASSERT_NE(old_key, 0);
    // The count is read after the preparing attach, so the comparison below covers the click
    // alone.
    const NqINT steps = layer_int_of(prims, NqOLAYA_UndoSteps);

    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    // Clearing after the bar is up and right before the click leaves only the click's own events
    // in the recording.
    NqMacroRecorderClear(recorder);
    NqHostClickGadget(data(bar)->gad_attach, 0);
    EXPECT_EQ(recorded(), three("NqInstanceAttach"));
    // An instance knows its source both as an object and by the source's key. After the attach the
    // cube must have a key, and both instances must carry that same number.
    const NqINT key = int_of(cube, NqTTA_SourceKey);
    EXPECT_NE(key, 0);
    for (NqOBJ *inst : {first, second}) {
        EXPECT_EQ(source_of(inst), cube);
        EXPECT_EQ(int_of(inst, NqINSTANCEA_SourceId), key);
    }
    // Both depths must be back at 0, which shows that the lock and the undo step opened for the
    // click were closed again. Two instances changed, yet the step count grows by one.
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);

    // One undo has to take back both attaches: the first instance returns to its old source and
    // key, the second to no source and key 0.
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(source_of(first), old_source);
    EXPECT_EQ(int_of(first, NqINSTANCEA_SourceId), old_key);
    EXPECT_EQ(source_of(second), nullptr);
    EXPECT_EQ(int_of(second, NqINSTANCEA_SourceId), 0);
}

TEST_F(InstanceBarTest, AttachWithoutExactlyOneSourceReportsAndChangesNothing)
{
    const std::vector<NqCLID> selections[] = {
        {NqCLID_INSTANCE, NqCLID_CUBE, NqCLID_CUBE},
        {NqCLID_INSTANCE, NqCLID_INSTANCE},
    };
    // The bar is made directly because the selection gadget shows none for these selections. The
    // same bar serves both cases, so it has to look at the selection at the time of the attach,
    // not at its creation.
    NqOBJ *bar = loose_bar();
    ASSERT_NE(bar, nullptr);
    for (const std::vector<NqCLID> &selection : selections) {
        SCOPED_TRACE(selection.size());
        std::vector<NqOBJ *> sel = select(selection);
        // This cube is inserted by hand so that it stays unselected. Were it selected, the case of
        // two instances would have exactly one other object, and the attach would go through.
        NqOBJ *kept = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, kept);
        NqSendMsgA3(sel[0], NqINSTANCEM_ATTACH, NULL, NULL, kept);
        const NqINT key = int_of(sel[0], NqINSTANCEA_SourceId);
        // The log is cleared after the preparing attach, which would otherwise be found as an
        // operation on the first object in the checks below.
        NqHostClearObjOps();
        // The message is sent straight to the bar, since a click on the button could be stopped by
        // its greyed state before the handler is reached.
        NqSendMsgA3(bar, NqINSTANCETOOLGADM_ATTACH, W(NqOGM_GADGETUP), NULL, NULL);
        EXPECT_TRUE(has_error(ATTACH_FAILED));
        EXPECT_EQ(source_of(sel[0]), kept);
        EXPECT_EQ(int_of(sel[0], NqINSTANCEA_SourceId), key);
        // Counting the operations catches more than comparing the end state: a detach followed by
        // an attach to the old source would leave the same link but show up here.
        NqOBJ *targets[4];
        for (NqOBJ *o : sel) {
            EXPECT_EQ(NqHostObjOpTargets(o, NqINSTANCEM_ATTACH, targets, 4), 0);
            EXPECT_EQ(NqHostObjOpTargets(o, NqINSTANCEM_DETACH, targets, 4), 0);
        }
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_LockDepth), 0);
        EXPECT_EQ(layer_int_of(prims, NqOLAYA_UndoDepth), 0);
    }
    NqObjectDelete(bar);
}

TEST_F(InstanceBarTest, APressAloneOrABarWithoutLayerRecordsNothing)
{
    // An attach would succeed on this selection, so the silence below is due to the gadget code or
    // the missing layer and not to the objects selected.
    std::vector<NqOBJ *> sel = select({NqCLID_INSTANCE, NqCLID_CUBE});
    NqOBJ *bar = show_bar();
    ASSERT_NE(bar, nullptr);
    NqOBJ *without = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCETOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(without, nullptr);
    NqMacroRecorderClear(recorder);
    for (int code : {0, NqOGM_GADGETDOWN})
        EXPECT_EQ(NqSendMsgA3(bar, NqINSTANCETOOLGADM_ATTACH, W(code), NULL, NULL), bar);
    // Here the code is the one that acts, so only the absence of a primitive layer can hold the
    // attach back. The message is still answered with the bar itself.
    EXPECT_EQ(NqSendMsgA3(without, NqINSTANCETOOLGADM_ATTACH, W(NqOGM_GADGETUP), NULL, NULL), without);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(source_of(sel[0]), nullptr);
    NqObjectDelete(without);
}

TEST_F(InstanceBarTest, DraggingAttachRecordsItsMacroOnceUnderTheLabelWrittenTwice)
{
    NqOBJ *bar = loose_bar();
    ASSERT_NE(bar, nullptr);
    // The recorder is emptied before each drag. Both drags yield a macro object, but only the
    // first adds events, so the second comparison is with an empty list.
    for (int drag = 0; drag < 2; drag++) {
        SCOPED_TRACE(drag);
        NqMacroRecorderClear(recorder);
        NqOBJ *macro = (NqOBJ *)NqHostDragWidget(data(bar)->gad_attach);
        ASSERT_NE(macro, nullptr);
        const char *name = nullptr, *label = nullptr;
        NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
        EXPECT_STREQ(name, "Attach Attach");
        EXPECT_STREQ(label, "Attach");
        // Only the events added to a macro are kept. Their kind is rewritten to that of a sent
        // message, so the list can be compared with the same expectation as the recording of a
        // click.
        std::vector<std::pair<int, std::string>> events;
        for (const auto &e : recorded())
            if (e.first == NqMCM_ADDMACEVENT) events.push_back({NqMCM_EXECSNDMSG, e.second});
        const std::vector<std::pair<int, std::string>> none;
        EXPECT_EQ(events, drag == 0 ? three("NqInstanceAttach") : none);
        NqObjectDelete(macro);
    }
    EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, W(NqPTGM_DELETESELECTED)), nullptr);
    NqObjectDelete(bar);
}

TEST_F(InstanceBarTest, TheAttachInstanceToolOfPrimitivesAppliesWhereTheButtonDoesAndAttaches)
{
    const struct Case {
        std::vector<NqCLID> selected;
        int enabled;
    } cases[] = {
        {{NqCLID_INSTANCE, NqCLID_CUBE, NqCLID_INSTANCE}, 1},
        {{NqCLID_INSTANCE, NqCLID_CUBE, NqCLID_CUBE}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.enabled);
        std::vector<NqOBJ *> sel = select(c.selected);
        // The menu is built anew for each selection, and the entry is found by its label because
        // its position is not fixed here. The search stops at the first match, and -1 means there
        // was none.
        int tool = -1;
        for (int i = 0, n = NqSelGadToolMenu(selgad); i < n && tool < 0; i++)
            if (std::string(NqSelGadToolLabel(selgad, i, nullptr, nullptr)) == "Attach Instance") tool = i;
        ASSERT_GE(tool, 0);
        NqCLID objclid = 0;
        int enabled = -1;
        NqSelGadToolLabel(selgad, tool, &objclid, &enabled);
        // The tool is listed under the primitive class, not under instances. It is present for the
        // refused selection too, where only its enabled flag turns 0.
        EXPECT_EQ(objclid, NqCLID_PRIMITIVE);
        EXPECT_EQ(enabled, c.enabled);
        if (!c.enabled) continue;
        NqMacroRecorderClear(recorder);
        NqSelGadRunTool(selgad, tool);
        EXPECT_EQ(recorded(), three("NqInstanceAttach"));
        EXPECT_EQ(source_of(sel[0]), sel[1]);
        EXPECT_EQ(source_of(sel[2]), sel[1]);
    }
}

TEST_F(InstanceBarTest, ABarWhoseButtonCannotBeMadeLeavesNothing)
{
    // The base's toggles are made, the Attach button is not.
    const std::vector<int> before = made_counts();
    {
        // The refusal lasts as long as this object, so the inner block ends it before the counts
        // are compared and before the next creation is tried.
        RefusedIcon refusal("nqselgad/instattach");
        EXPECT_EQ(loose_bar(), nullptr);
    }
    EXPECT_EQ(made_counts(), before);
    EXPECT_EQ(instances(NqCLID_INSTANCETOOLGADGET), 0);
    expect_refused_creation_leaves_nothing(NqCLID_INSTANCETOOLGADGET, NqCLID_BUTTON);
}

// Pastes into the primitive layer, which holds a source (a cube) and two instances of it, each
// instance with a dependency key.
class InstancePasteTest : public InstanceBarTest {
  protected:
    // The clipboard is the one object here that the fixture deletes itself. Tests replace it
    // between cases, so this pointer must name the current one when TearDown runs.
    NqOBJ *clip = nullptr, *source = nullptr, *inst1 = nullptr, *inst2 = nullptr;
    NqINT key = 0;

    void SetUp() override
    {
        InstanceBarTest::SetUp();
        clip = (NqOBJ *)NqObjectCreate(NqCLID_CLIPBOARD, NqTAG_END);
        ASSERT_NE(clip, nullptr);
        source = add_prim(NqCLID_CUBE);
        inst1 = add_prim(NqCLID_INSTANCE);
        inst2 = add_prim(NqCLID_INSTANCE);
        // Each instance draws its own number for the dependency key, so a pasted instance that
        // kept its original's key, or shared one with the other, can be recognised.
        for (NqOBJ *i : {inst1, inst2}) {
            NqSendMsgA3(i, NqINSTANCEM_ATTACH, NULL, NULL, source);
            NqSetAttrs(i, NqTTA_DependencyKey, W((NqINT)NqUniqueId()), NqTAG_END);
        }
        // The key is read after the instances are attached. With a key of 0 the later comparisons
        // would not tell a kept key from a missing one.
        key = int_of(source, NqTTA_SourceKey);
        ASSERT_NE(key, 0);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    }
    void TearDown() override
    {
        // The pointer is still NULL if SetUp stopped before the clipboard was made.
        if (clip) NqObjectDelete(clip);
        InstanceBarTest::TearDown();
    }

    // Copies of `objects` on the clipboard, in order.
    std::vector<NqOBJ *> copy(const std::vector<NqOBJ *> &objects)
    {
        // The copies are returned as well, because one test rewrites keys on them after the copy
        // and before the paste.
        std::vector<NqOBJ *> out;
        for (NqOBJ *o : objects) {
            NqOBJ *c = (NqOBJ *)NqSendMsgA(o, NqRM_COPY, NULL);
            NqSendMsgA3(clip, NqCLPBM_INSERT, NULL, NULL, c);
            out.push_back(c);
        }
        return out;
    }

    // The pasted objects: the top objects of the layer after the `before` it had.
    std::vector<NqOBJ *> pasted(int before) const
    {
        std::vector<NqOBJ *> out;
        for (int i = before; i < NqObjectLayerCount(prims); i++) out.push_back(NqObjectLayerGet(prims, i));
        return out;
    }

    void expect_originals_kept()
    {
        // A paste may renew keys on the pasted objects only. The originals must keep both the link
        // and the number, or their instances would lose their source.
        EXPECT_EQ(int_of(source, NqTTA_SourceKey), key);
        for (NqOBJ *i : {inst1, inst2}) {
            EXPECT_EQ(source_of(i), source);
            EXPECT_EQ(int_of(i, NqINSTANCEA_SourceId), key);
        }
    }
};

TEST_F(InstancePasteTest, PastedCopiesOfASourceAndItsInstancesShareANewKeyInEitherOrder)
{
    const struct Case {
        const char *name;
        bool source_first;
        bool key_is_next_unique_id; // the key the handler replaces is the next NqUniqueId() value
    } cases[] = {
        {"source first", true, false},
        {"instances first", false, false},
        {"instances first, key next", false, true},
        {"source first, key next", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<NqOBJ *> order =
            c.source_first ? std::vector<NqOBJ *>{source, inst1, inst2} : std::vector<NqOBJ *>{inst1, inst2, source};
        const std::vector<NqOBJ *> copies = copy(order);
        if (c.key_is_next_unique_id) {
            // The call uses up one number, so the key becomes the one the next call will give. If
            // it returns 41, the key is 42, and a handler that draws 42 as the replacement would
            // have renewed nothing.
            key = (NqINT)NqUniqueId() + 1;
            // Originals and copies get the same number. The copies then still belong together, and
            // they still collide with the originals, which is what makes the handler replace the
            // key.
            for (size_t i = 0; i < order.size(); i++)
                for (NqOBJ *o : {order[i], copies[i]})
                    NqSetAttrs(o, order[i] == source ? NqTTA_SourceKey : NqINSTANCEA_SourceId, W(key), NqTAG_END);
        }
        const NqINT deps_before[] = {int_of(inst1, NqTTA_DependencyKey), int_of(inst2, NqTTA_DependencyKey)};
        const int before = NqObjectLayerCount(prims);
        ASSERT_EQ(NqHostPaste(prims, clip), 3);
        const std::vector<NqOBJ *> got = pasted(before);
        ASSERT_EQ(got.size(), 3u);
        // The pasted objects come in the order in which they were copied, so the source is either
        // the first or the last of the three.
        NqOBJ *src = c.source_first ? got[0] : got[2];
        const NqINT renewed = int_of(src, NqTTA_SourceKey);
        EXPECT_NE(renewed, 0);
        EXPECT_NE(renewed, key);
        // Each pasted instance shows the pasted source by key and has a dependency key of its own.
        const std::vector<NqOBJ *> instances =
            c.source_first ? std::vector<NqOBJ *>{got[1], got[2]} : std::vector<NqOBJ *>{got[0], got[1]};
        for (NqOBJ *i : instances) {
            EXPECT_EQ(source_of(i), nullptr);
            EXPECT_EQ(int_of(i, NqINSTANCEA_SourceId), renewed);
            EXPECT_NE(int_of(i, NqTTA_DependencyKey), 0);
            EXPECT_NE(int_of(i, NqTTA_DependencyKey), deps_before[0]);
            EXPECT_NE(int_of(i, NqTTA_DependencyKey), deps_before[1]);
        }
        EXPECT_NE(int_of(instances[0], NqTTA_DependencyKey), int_of(instances[1], NqTTA_DependencyKey));
        expect_originals_kept();
        // The layer goes back to the originals and the clipboard is replaced, so the next case
        // pastes just its own three objects.
        for (NqOBJ *o : got) NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, o);
        NqObjectDelete(clip);
        clip = (NqOBJ *)NqObjectCreate(NqCLID_CLIPBOARD, NqTAG_END);
    }
}

TEST_F(InstancePasteTest, APastedSourceKeepsAnUnusedKeyLosesAUsedOneWithoutItsInstancesAndLeavesItsLinks)
{
    // The order of the cases matters. The second gives the layer's source another key for good,
    // while the fixture's key keeps the number that the first case relies on.
    const struct Case {
        const char *name;
        bool key_used;
        bool keeps_key;
    } cases[] = {{"key used in the layer", true, false}, {"key unused", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The source is itself made dependent, so the test can see that the pasted copy drops this
        // key while the original keeps it.
        NqSetAttrs(source, NqTTA_DependencyKey, W((NqINT)NqUniqueId()), NqTAG_END);
        copy({source});
        // The copy was taken before this change and still holds the old key, which the source in
        // the layer no longer has.
        if (!c.key_used) NqSetAttrs(source, NqTTA_SourceKey, W((NqINT)NqUniqueId()), NqTAG_END);
        const int before = NqObjectLayerCount(prims);
        ASSERT_EQ(NqHostPaste(prims, clip), 1);
        NqOBJ *got = NqObjectLayerGet(prims, before);
        // A key in use is cleared to 0 and not replaced by a new one, since no instance came along
        // in the paste that would need it.
        EXPECT_EQ(int_of(got, NqTTA_SourceKey), c.keeps_key ? key : 0);
        EXPECT_EQ(int_of(got, NqTTA_DependencyKey), 0);
        EXPECT_NE(int_of(source, NqTTA_DependencyKey), 0);
        NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, got);
        NqObjectDelete(clip);
        clip = (NqOBJ *)NqObjectCreate(NqCLID_CLIPBOARD, NqTAG_END);
    }
}

} // namespace
