// The point-wise channel frame, driven through the triangle-set page: the attribute list (host
// bindings, then user channels, bounded, the choice following its attribute), the value shown
// for the selected points (agreement within 1e-5, conflicts, nothing selected), the value
// gadget matching the attribute's type, editing (recorded add before set, replayed in another
// scene, undone) and clearing.
#include <string>
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqwin/nqwinstandin.h"
#include "support/trisetgad_fixture.h"

using namespace ptest;

namespace {

// The "Value" gadget of class `clid` in the window.
NqOBJ *value_gadget(NqOBJ *w, NqCLID clid)
{
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
    for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
        NqOBJ *child = (NqOBJ *)n;
        char *text = nullptr;
        NqGetAttrs(child, NqGA_Text, &text, NqTAG_END);
        if (NqCL_ID(child) == clid && text && std::string(text) == "Value") return child;
        if (NqOBJ *inner = value_gadget(child, clid)) return inner;
    }
    return nullptr;
}

class PointwiseFrameTest : public TrisetPageTest {
  protected:
    NqOBJ *page = nullptr;

    NqOBJ *value(NqCLID clid)
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        NqOBJ *v = window ? value_gadget(window, clid) : nullptr;
        EXPECT_NE(v, nullptr);
        return v;
    }

    // The host's refresh of "Selected" does not know triangle sets: the field is given the
    // index it would show.
    void show_point(int index) { NqSetAttrs(widget("Selected"), NqGIA_Number, NqIntToWord(index), NqTAG_END); }
};

TEST_F(PointwiseFrameTest, ListsTheHostBindingsThenTheUserChannelsAndAtMost99)
{
    add_user_channel(NqCLID_USERCOLORCHANNEL, "Paint");
    add_user_channel(NqCLID_USERFLOATCHANNEL, "Wetness");
    ASSERT_NE(page = open(), nullptr);
    EXPECT_EQ(attribute_labels(),
              (std::vector<std::string>{"nqlscchannel", "nqcolorchannel", "nqfloatchannel", "Paint", "Wetness"}));
    EXPECT_EQ(geti(widget("Attribute"), NqGA_Disabled), 0);
    // With 120 bindings and user channels the cycle lists 99.
    for (int i = 0; i < 113; i++) nqobj::pointwise_add_binding(0x1000 + i, NqCLID_FLOATCHANNEL);
    refresh(page);
    EXPECT_EQ(attribute_labels().size(), 99u);
}

// A user channel renamed after the refresh: the cycle keeps its own copy of the old name until
// the next refresh lists the new one.
TEST_F(PointwiseFrameTest, AUserChannelRenamedOrDeletedLeavesTheCycleReadable)
{
    NqOBJ *c = add_user_channel(NqCLID_USERVECTORCHANNEL, "Flow");
    ASSERT_NE(page = open(), nullptr);
    NqSetAttrs(c, NqRA_Name, "Current", NqTAG_END);
    EXPECT_EQ(attribute_labels().back(), "Flow");
    NqSendMsgA3(channels, NqOLAYM_REMOVE, NULL, NULL, c);
    EXPECT_EQ(attribute_labels().back(), "Flow");
    refresh(page);
    EXPECT_EQ(attribute_labels().size(), 3u);
}

TEST_F(PointwiseFrameTest, TheChoiceFollowsItsAttributeWhenTheListChanges)
{
    add_user_channel(NqCLID_USERFLOATCHANNEL, "Wetness");
    ASSERT_NE(page = open(), nullptr);
    choose("Wetness");
    EXPECT_EQ(geti(widget("Attribute"), NqMXGA_Active), 3);
    nqobj::pointwise_add_binding(0x2000, NqCLID_FLOATCHANNEL); // one more binding before the user channels
    refresh(page);
    EXPECT_EQ(geti(widget("Attribute"), NqMXGA_Active), 4);
    // A position outside the list chooses nothing.
    NqSendMsgA3(page, NqTRISGDM_TAGS, NULL, NULL, NqIntToWord(40));
    EXPECT_EQ(geti(widget("Attribute"), NqMXGA_Active), 4);
}

// The value of the selected points: equal within 1e-5 in every component, else a conflict; a
// selected set without the attribute is a conflict too.
TEST_F(PointwiseFrameTest, ShowsTheSelectedPointsValueAndMarksADifference)
{
    struct Case {
        const char *name;
        double va, vb;
        bool b_has;
        bool conflict;
        double shown;
    } cases[] = {
        {"equal within 1e-5", 0.3, 0.300004, true, false, 0.300004},
        {"apart by 2e-5", 0.3, 0.30002, true, true, 0.3},
        {"one set without it", 0.7, 0, false, true, 0.7},
    };
    ASSERT_NE(page = open(), nullptr);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (NqOBJ *o : {a, b})
            NqSendMsgA3(o, NqTRISM_REMOVEPOINTWISEATTRIBUTE, NqIntToWord(NqPRIMA_PointwiseWeight), NULL, NULL);
        add_attribute(a, NqPRIMA_PointwiseWeight, NqCLID_FLOATCHANNEL, NqTID_FLOAT, "Weight");
        set_value(a, NqPRIMA_PointwiseWeight, 1, {k.va});
        if (k.b_has) {
            add_attribute(b, NqPRIMA_PointwiseWeight, NqCLID_FLOATCHANNEL, NqTID_FLOAT, "Weight");
            set_value(b, NqPRIMA_PointwiseWeight, 1, {k.vb});
        }
        choose("nqfloatchannel");
        NqOBJ *v = value(NqCLID_FLOATGADGET);
        EXPECT_EQ(conflict(v), k.conflict ? 1 : 0);
        EXPECT_NEAR(getf(v, NqFLGA_Float), k.shown, 1e-9);
        EXPECT_EQ(geti(any_widget("Clear"), NqGA_Disabled), 0) << "a selected set has it";
    }
}

TEST_F(PointwiseFrameTest, WithNothingSelectedTheFrameIsDisabledAndShowsOneHalf)
{
    ASSERT_NE(page = open(), nullptr);
    choose("nqfloatchannel");
    // The select list of a scene where nothing is selected.
    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqSendMsgA(empty, NqRM_REF, NULL);
    NqOBJ *none = nullptr;
    NqGetAttrs(empty, NqOLAYA_SelectList, &none, NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, none);
    EXPECT_EQ(geti(widget("Attribute"), NqGA_Disabled), 1);
    EXPECT_EQ(geti(any_widget("Clear"), NqGA_Disabled), 1);
    NqOBJ *v = value(NqCLID_FLOATGADGET);
    EXPECT_EQ(conflict(v), 0);
    EXPECT_DOUBLE_EQ(getf(v, NqFLGA_Float), 0.5);
    NqObjectDelete(empty);
}

// Only the value gadget of the chosen attribute's type is enabled; without a choice none is.
TEST_F(PointwiseFrameTest, TheValueGadgetFollowsTheAttributesType)
{
    ASSERT_NE(page = open(), nullptr);
    for (NqCLID clid : {NqCLID_FLOATGADGET, NqCLID_COLORGADGET, NqCLID_VECTORGADGET})
        EXPECT_EQ(geti(value(clid), NqGA_Disabled), 1) << "nothing chosen";
    struct Case {
        const char *attribute;
        NqCLID enabled;
    } cases[] = {{"nqfloatchannel", NqCLID_FLOATGADGET},
                 {"nqcolorchannel", NqCLID_COLORGADGET},
                 {"nqlscchannel", NqCLID_VECTORGADGET}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.attribute);
        choose(k.attribute);
        for (NqCLID clid : {NqCLID_FLOATGADGET, NqCLID_COLORGADGET, NqCLID_VECTORGADGET})
            EXPECT_EQ(geti(value(clid), NqGA_Disabled), clid == k.enabled ? 0 : 1) << clid;
    }
}

// Editing a value adds the attribute (the recorded extension method with its four tagged
// parameters, the name as a text) and then sets it at the point shown in "Selected" in every
// selected set; replayed, the same steps do it in another scene; undo takes the edit back.
TEST_F(PointwiseFrameTest, EditingRecordsTheAddBeforeTheSetAndReplaysAndUndoes)
{
    ASSERT_NE(page = open(), nullptr);
    choose("nqfloatchannel");
    show_point(1);
    NqMacroRecorderClear(recorder);
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
    const NqINT steps = undo_steps();
    NqOBJ *v = value(NqCLID_FLOATGADGET);
    ASSERT_TRUE(NqHostGadPress(v));
    show_point(1); // every write refreshes the page
    ASSERT_TRUE(NqHostGadDragFloat(v, 0.8, FALSE));
    show_point(1);
    ASSERT_TRUE(NqHostGadRelease(v));
    NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "weights", NqTAG_END);
    const std::string LOCK = std::to_string(NqOLAYM_LOCKEXCLUSIVE), RELEASE = std::to_string(NqOLAYM_RELEASE),
                      PERFORM = std::to_string(NqOLAYM_PERFORMONSELECTED);
    std::vector<std::string> got = recorded();
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 6),
              (std::vector<std::string>{LOCK, "NqTrisetAddPointwiseChannel", RELEASE, LOCK, PERFORM, RELEASE}));
    // The add's parameters.
    const NqMACRORECORD *add = nullptr;
    for (int i = 0; i < NqMacroRecorderCount(recorder) && !add; i++)
        if (NqTagFind(NqMCT_ExecEMth, NqMacroRecorderAt(recorder, i)->tags)) add = NqMacroRecorderAt(recorder, i);
    ASSERT_NE(add, nullptr);
    std::vector<NqINT> tags;
    for (int i = 0; i < add->tagcount; i++)
        if (add->tags[i].ident == NqMCT_ExecTag) tags.push_back(NqWordToInt(add->tags[i].value));
    EXPECT_EQ(tags, (std::vector<NqINT>{NqTRISA_PointwiseID, NqTRISA_PointwiseChannel, NqTRISA_PointwiseType,
                                        NqTRISA_PointwiseName}));
    double value[4];
    for (NqOBJ *o : {a, b}) {
        ASSERT_TRUE(value_at(o, NqPRIMA_PointwiseWeight, 1, value));
        EXPECT_DOUBLE_EQ(value[0], 0.8) << "at the selected point";
        ASSERT_TRUE(value_at(o, NqPRIMA_PointwiseWeight, 0, value));
        EXPECT_DOUBLE_EQ(value[0], 0.5) << "the other points keep the default";
    }
    EXPECT_EQ(undo_steps(), steps + 1) << "the drag is one step";
    EXPECT_DOUBLE_EQ(getf(v, NqFLGA_Float), 0.8);

    // The same steps in a fresh scene.
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqSendMsgA(scene, NqRM_REF, NULL);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(3), NqTAG_END);
    NqSendMsgA3(scene, NqOLAYM_INSERT, NULL, NULL, other);
    NqSendMsgA3(scene, NqOLAYM_SELECTOBJ, NULL, NULL, other);
    NqMacroRecorderSetScene(recorder, NULL, scene);
    EXPECT_GE(NqMacroRecorderPlay(recorder, "weights"), 6);
    ASSERT_TRUE(value_at(other, NqPRIMA_PointwiseWeight, 1, value));
    EXPECT_DOUBLE_EQ(value[0], 0.8);
    NqMacroRecorderSetScene(recorder, NULL, layer);
    NqObjectDelete(scene);

    // Undo takes the attribute back and the open page shows it.
    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_FALSE(value_at(a, NqPRIMA_PointwiseWeight, 1, value));
    EXPECT_FALSE(value_at(b, NqPRIMA_PointwiseWeight, 1, value));
    EXPECT_EQ(conflict(v), 1) << "the undone sets no longer have it";
    EXPECT_EQ(geti(any_widget("Clear"), NqGA_Disabled), 1);
}

// A colour is written as three components; a second edit keeps the attribute and its other
// points (the add does not reset them).
TEST_F(PointwiseFrameTest, ASecondEditKeepsTheValuesOfTheOtherPoints)
{
    const NqFLOATCOLOR3 red = {1, 0, 0}, green = {0, 1, 0};
    for (auto [point, colour] : {std::make_pair(1, &red), std::make_pair(2, &green)}) {
        ASSERT_NE(open(), nullptr);
        choose("nqcolorchannel");
        show_point(point);
        ASSERT_TRUE(NqHostGadDragColor(value(NqCLID_COLORGADGET), colour));
    }
    double value[4];
    for (NqOBJ *o : {a, b}) {
        ASSERT_TRUE(value_at(o, NqPRIMA_PointwiseColor, 1, value));
        EXPECT_EQ(std::vector<double>(value, value + 3), (std::vector<double>{1, 0, 0}));
        ASSERT_TRUE(value_at(o, NqPRIMA_PointwiseColor, 2, value));
        EXPECT_EQ(std::vector<double>(value, value + 3), (std::vector<double>{0, 1, 0}));
    }
}

TEST_F(PointwiseFrameTest, ClosingTheWindowMidDragOfAValueClosesTheStep)
{
    ASSERT_NE(open(), nullptr);
    choose("nqlscchannel");
    show_point(1);
    layer_log().clear();
    NqOBJ *v = value(NqCLID_VECTORGADGET);
    ASSERT_TRUE(NqHostGadPress(v));
    const NqVECTOR to = {1, 2, 3};
    show_point(1);
    ASSERT_TRUE(NqHostGadDragVector(v, &to, FALSE));
    close_window();
    std::vector<int> got = bracket_messages();
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 3), OPEN);
    EXPECT_EQ(std::vector<int>(got.end() - 3, got.end()), CLOSE);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    double value[4];
    ASSERT_TRUE(value_at(b, NqPRIMA_PointwiseUVCoords, 1, value));
    EXPECT_EQ(std::vector<double>(value, value + 3), (std::vector<double>{1, 2, 3}));
}

// The page moved to another layer mid-drag of a value: the drag's undo step ends on the layer it
// began on, as a drag of the page's own fields does; the release writes nothing more.
TEST_F(PointwiseFrameTest, ANewModelMidDragOfAValueClosesTheStepOnTheOldLayer)
{
    ASSERT_NE(page = open(), nullptr);
    choose("nqfloatchannel");
    show_point(1);
    const NqINT steps = undo_steps();
    NqOBJ *v = value(NqCLID_FLOATGADGET);
    ASSERT_TRUE(NqHostGadPress(v));
    show_point(1);
    ASSERT_TRUE(NqHostGadDragFloat(v, 0.8, FALSE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 1);
    NqSetAttrs(page, NqWGA_Model, NULL, NqTAG_END);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_TRUE(NqHostGadRelease(v));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_EQ(undo_steps(), steps + 1);
    double value[4];
    ASSERT_TRUE(value_at(a, NqPRIMA_PointwiseWeight, 1, value));
    EXPECT_DOUBLE_EQ(value[0], 0.8);
    NqSetAttrs(page, NqWGA_Model, layer, NqTAG_END);
}

TEST_F(PointwiseFrameTest, ClearRemovesTheAttributeFromEverySelectedSet)
{
    add_attribute(a, NqPRIMA_PointwiseWeight, NqCLID_FLOATCHANNEL, NqTID_FLOAT, "Weight");
    ASSERT_NE(page = open(), nullptr);
    choose("nqcolorchannel");
    EXPECT_EQ(geti(any_widget("Clear"), NqGA_Disabled), 1) << "no selected set has a colour";
    choose("nqfloatchannel");
    EXPECT_EQ(geti(any_widget("Clear"), NqGA_Disabled), 0);
    NqMacroRecorderClear(recorder);
    ASSERT_TRUE(NqHostClickGadget(any_widget("Clear"), 0));
    double value[4];
    EXPECT_FALSE(value_at(a, NqPRIMA_PointwiseWeight, 0, value));
    EXPECT_EQ(recorded(),
              (std::vector<std::string>{std::to_string(NqOLAYM_LOCKEXCLUSIVE),
                                        std::to_string(NqOLAYM_PERFORMONSELECTED), std::to_string(NqOLAYM_RELEASE)}));
    EXPECT_EQ(geti(any_widget("Clear"), NqGA_Disabled), 1) << "the window refreshed the page after the change";
}

} // namespace
