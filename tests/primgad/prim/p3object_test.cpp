// The object property gadgets (font, instance, input plane, tube, group) driven through the
// properties window: installs, panels, writes with and without an undo bracket, refresh with
// common values and conflicts, and the need-of-update tables.
#include <cmath>
#include <cstring>

#include "nqwin/nqwinstandin.h"
#include "nqobj/nqgeoprims.h"
#include "primgad/p3group.h"
#include "primgad/p3instnc.h"
#include "primgad/p3iplane.h"
#include "primgad/p3outlin.h"
#include "primgad/p3tube.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Drives the property panels of five object classes as a user would and checks what reaches the
// objects and the layer's undo stack. A test normally calls open, which replaces the selection
// with two fresh objects a and b and shows one gadget's panel; labelled then finds a widget by its
// text, and the test presses, drags or chooses on it. The results are read back from a and b, from
// the log of undo bracket messages, or from the widget after a refresh sent by hand with the
// current select list. Having two objects lets a test tell a common value from a conflict.
class ObjPropGadgetTest : public GadgetTest {
  protected:
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterOutlineClass(app));
        ASSERT_TRUE(NqRegisterInstanceClass(app));
        ASSERT_TRUE(NqRegisterInputPlaneClass(app));
        ASSERT_TRUE(NqRegisterTubeClass(app));
        ASSERT_TRUE(NqRegisterGroupClass(app));
        ASSERT_TRUE(NqRegisterFontPropGadgetClass(app));
        // The four gadget classes from here on look up the root and fail to register without it,
        // while the font gadget above registers the root itself. Keep the font gadget ahead of
        // them.
        ASSERT_TRUE(NqRegisterInstancePropGadgetClass(app));
        ASSERT_TRUE(NqRegisterInputPlanePropGadgetClass(app));
        ASSERT_TRUE(NqRegisterTubeGadgetClass(app));
        ASSERT_TRUE(NqRegisterGroupGadgetClass(app));
    }

    // Asks the layer each time it is called, so a refresh sent after open gets the list of the new
    // selection. The result is the last argument of NqPRPGADM_DOUPDATE.
    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    // The last `n` widgets of the window: the panel of the gadget shown last.
    std::vector<NqOBJ *> last(size_t n) const
    {
        std::vector<NqOBJ *> all = all_widgets();
        // Stepping back n places from the end of a shorter list would leave the vector. An empty
        // result stands for "too few widgets", so callers check the size before they index.
        if (all.size() < n) return {};
        return std::vector<NqOBJ *>(all.end() - n, all.end());
    }

    // Every labelled widget of the window (text and string fields included), in creation order.
    static void collect_all(NqOBJ *w, std::vector<NqOBJ *> &out)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The node without a successor ends the list and is not a widget, so the loop stops before
        // it is cast to an object.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            NqOBJ *child = (NqOBJ *)n;
            switch (NqCL_ID(child)) {
            case NqCLID_CHECKBOX:
            case NqCLID_CYCLE:
            case NqCLID_FLOATGADGET:
            case NqCLID_VECTORGADGET:
            case NqCLID_TEXT:
            case NqCLID_STRING: out.push_back(child); break;
            default: break;
            }
            collect_all(child, out);
        }
    }

    // Gives an empty list when the properties window reports no window widget, so a lookup then
    // fails on its label and not on a null pointer.
    std::vector<NqOBJ *> all_widgets() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) collect_all(window, out);
        return out;
    }

    // The first match in creation order wins, so a label that also occurs in an earlier panel
    // would return that panel's widget. A missing label is recorded as a failure without ending
    // the test, and the caller gets null.
    NqOBJ *labelled(const std::string &label) const
    {
        for (NqOBJ *w : all_widgets())
            if (text_of(w) == label) return w;
        ADD_FAILURE() << "no widget labelled " << label;
        return nullptr;
    }

    // Selects two new objects of `clid` and shows the panel of `gadget`.
    NqOBJ *a = nullptr, *b = nullptr;
    NqOBJ *open(NqCLID clid, NqCLID gadget)
    {
        // Tests call open in a loop. Without this the objects of the previous pass would stay
        // selected and take part in writes, common values and conflicts.
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        a = add_selected(clid);
        b = add_selected(clid);
        return show(gadget);
    }
};

TEST_F(ObjPropGadgetTest, EachGadgetIsInstalledOnceForItsObjectClass)
{
    // SetUp has registered both classes already. The repeat must succeed and yet add no second
    // install, which the count of 1 below checks.
    EXPECT_TRUE(NqRegisterFontPropGadgetClass(app));
    EXPECT_TRUE(NqRegisterTubeGadgetClass(app));
    struct Case {
        NqCLID gadget, object;
    } cases[] = {
        {NqCLID_FONTPROPGADGET, NqCLID_OUTLINE},
        {NqCLID_INSTANCEPROPGADGET, NqCLID_INSTANCE},
        {NqCLID_IPLANEPROPGADGET, NqCLID_INPUTPLANEOBJECT},
        {NqCLID_TUBEGADGET, NqCLID_TUBE},
        {NqCLID_GROUPGADGET, NqCLID_GROUP},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(installs(k.gadget, k.object), 1) << k.gadget;
        NqCLASS *c = NqClassFind(k.gadget);
        ASSERT_NE(c, nullptr);
        // Without this check a null superclass would equal a failed lookup on the next line, and
        // the comparison would pass with nothing registered.
        ASSERT_NE(c->super, nullptr);
        EXPECT_EQ(c->super, NqClassFind(NqCLID_PROPERTIESGADGETS)) << k.gadget;
    }
}

TEST_F(ObjPropGadgetTest, PanelsPackTheirWidgetsInOrderWithTips)
{
    struct Case {
        NqCLID object, gadget;
        std::vector<std::string> labels;
        const char *first_tip; // of the first widget, NULL for none
    } cases[] = {
        // The class field keeps its label beside the class name it shows.
        {NqCLID_OUTLINE, NqCLID_FONTPROPGADGET, {"Class", "Render", "Thickness", "Text"}, nullptr},
        {NqCLID_INSTANCE,
         NqCLID_INSTANCEPROPGADGET,
         {"Ignore matrix", "Render as instance"},
         "If set, instance does not take source object's matrix stack into account"},
        {NqCLID_INPUTPLANEOBJECT,
         NqCLID_IPLANEPROPGADGET,
         {"Current", "Origin", "Heading", "Pitching", "Banking"},
         "Make the input plane object the current input plane"},
        {NqCLID_TUBE, NqCLID_TUBEGADGET, {"Type", "Joint"}, "Type of the tube to be created"},
        // The point count field keeps its label beside the count it shows.
        {NqCLID_GROUP, NqCLID_GROUPGADGET, {"Point Count"}, nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.gadget);
        ASSERT_NE(open(k.object, k.gadget), nullptr);
        std::vector<NqOBJ *> all = all_widgets();
        // Other gadgets of the selection's superclasses may come first; this panel ends the list.
        ASSERT_GE(all.size(), k.labels.size());
        // Cuts this gadget's widgets off the end by the number of expected labels: the tube has
        // two, so own holds the last two widgets, "Type" and "Joint".
        std::vector<NqOBJ *> own(all.end() - k.labels.size(), all.end());
        for (size_t i = 0; i < own.size(); i++) {
            EXPECT_EQ(text_of(own[i]), k.labels[i]);
        }
        // A case without a tip expects empty text, because text_of gives a string and a null
        // pointer cannot be compared with it.
        EXPECT_EQ(text_of(own[0], NqGA_ToolTip), k.first_tip ? k.first_tip : "");
    }
}

TEST_F(ObjPropGadgetTest, TubeCyclesOfferTheirLabels)
{
    ASSERT_NE(open(NqCLID_TUBE, NqCLID_TUBEGADGET), nullptr);
    struct Case {
        const char *cycle;
        std::vector<std::string> items;
    } cases[] = {{"Type", {"Open tube", "Closed tube", "Star"}}, {"Joint", {"Sharp", "Rounded"}}};
    for (const Case &k : cases) {
        char **items = nullptr;
        NqGetAttrs(labelled(k.cycle), NqMXILTGA_Labels, &items, NqTAG_END);
        ASSERT_NE(items, nullptr);
        size_t i = 0;
        // Counts up to the null that ends the label array and stops at the first surplus entry.
        // "Joint" expects 2 labels, so a third one fails here at i = 2, while too few are caught
        // by the equality below.
        for (; items[i]; i++) ASSERT_LT(i, k.items.size()) << k.cycle;
        ASSERT_EQ(i, k.items.size());
        for (i = 0; i < k.items.size(); i++) EXPECT_EQ(items[i], k.items[i]);
    }
}

TEST_F(ObjPropGadgetTest, ChoicesWriteEverySelectedObjectWithoutBracket)
{
    struct Case {
        NqCLID object, gadget;
        const char *label;
        // For a cycle the value is the zero-based position of the label, so 2 picks "Star", the
        // third tube type. For a check box, 1 means checked.
        NqINT value, attribute;
    } cases[] = {
        {NqCLID_OUTLINE, NqCLID_FONTPROPGADGET, "Render", 1, NqOUTLA_Render},
        {NqCLID_INSTANCE, NqCLID_INSTANCEPROPGADGET, "Ignore matrix", 1, NqINSTANCEA_NoTargetMatrix},
        {NqCLID_INSTANCE, NqCLID_INSTANCEPROPGADGET, "Render as instance", 1, NqINSTANCEA_RenderInstance},
        {NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANEPROPGADGET, "Current", 1, NqIPLANEA_Current},
        {NqCLID_TUBE, NqCLID_TUBEGADGET, "Type", 2, NqTUBEA_Type},       // "Star"
        {NqCLID_TUBE, NqCLID_TUBEGADGET, "Joint", 1, NqTUBEA_JointType}, // "Rounded"
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        ASSERT_NE(open(k.object, k.gadget), nullptr);
        ASSERT_TRUE(NqHostGadChooseInt(labelled(k.label), k.value));
        EXPECT_EQ(geti(a, k.attribute), k.value);
        // Reading b as well as a shows that the write went through the whole selection and did not
        // stop at the first object.
        EXPECT_EQ(geti(b, k.attribute), k.value);
        EXPECT_TRUE(bracket_messages().empty());
    }
}

// The text is one write; a drag of Thickness, however many moves, is one undo step.
TEST_F(ObjPropGadgetTest, FontTextAndThicknessReachEveryOutlineAndADragIsOneStep)
{
    ASSERT_NE(open(NqCLID_OUTLINE, NqCLID_FONTPROPGADGET), nullptr);
    ASSERT_TRUE(NqHostGadChooseString(labelled("Text"), "Hello"));
    for (NqOBJ *o : {a, b}) {
        char *t = nullptr;
        NqGetAttrs(o, NqOUTLA_Text, &t, NqTAG_END);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t, "Hello");
    }
    NqOBJ *thickness = labelled("Thickness");
    // Counted after the text was written, so the difference at the end belongs to the drag alone.
    // The log is cleared below for the same reason.
    const NqINT steps = undo_steps();
    const NqFLOAT before_a = getf(a, NqOUTLA_Thickness), before_b = getf(b, NqOUTLA_Thickness);
    layer_log().clear();
    ASSERT_TRUE(NqHostGadPress(thickness));
    ASSERT_TRUE(NqHostGadDragFloat(thickness, 0.5, FALSE));
    // FALSE makes the drag value absolute: 0.5 followed by 0.75 ends at 0.75. As relative moves
    // the two would add 1.25 to the starting value.
    ASSERT_TRUE(NqHostGadDragFloat(thickness, 0.75, FALSE));
    ASSERT_TRUE(NqHostGadRelease(thickness));
    EXPECT_DOUBLE_EQ(getf(a, NqOUTLA_Thickness), 0.75);
    EXPECT_DOUBLE_EQ(getf(b, NqOUTLA_Thickness), 0.75);
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(undo_steps(), steps + 1);
    // A single undo has to restore both objects to the values saved before the press. If each move
    // were its own step, it would only go back to 0.5.
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_DOUBLE_EQ(getf(a, NqOUTLA_Thickness), before_a) << "one undo takes back the whole drag";
    EXPECT_DOUBLE_EQ(getf(b, NqOUTLA_Thickness), before_b);
}

TEST_F(ObjPropGadgetTest, InputPlaneDragIsOneBracketAndOneUndoStep)
{
    struct Case {
        const char *label;
        NqINT attribute;
        // Selects the vector drag and the vector read for "Origin"; the angles use the float
        // versions.
        bool vector;
    } cases[] = {
        {"Origin", NqPRIMA_TotalTranslate, true},
        {"Heading", NqIPLANEA_Heading, false},
        {"Pitching", NqIPLANEA_Pitching, false},
        {"Banking", NqIPLANEA_Banking, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        ASSERT_NE(open(NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANEPROPGADGET), nullptr);
        NqOBJ *w = labelled(k.label);
        NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        // The log must hold just this press, so nothing from an earlier pass may be left in it
        // once open has returned.
        EXPECT_EQ(bracket_messages(), OPEN);
        // The undo bracket stays open for the whole drag, but the layer must not stay locked
        // between events.
        EXPECT_EQ(geti(layer, NqOLAYA_LockDepth), 0);
        for (double v : {0.5, 1.0, 1.25}) {
            if (k.vector) {
                NqVECTOR vec = {v, 2 * v, 3 * v};
                ASSERT_TRUE(NqHostGadDragVector(w, &vec, FALSE));
            } else {
                ASSERT_TRUE(NqHostGadDragFloat(w, v, FALSE));
            }
            // Checks the second object after each move, not just at release. For a vector only r
            // is compared: v = 1.25 sends (1.25, 2.5, 3.75) and r must be 1.25.
            double got = k.vector ? getv(b, k.attribute).r : getf(b, k.attribute);
            EXPECT_DOUBLE_EQ(got, v) << "every drag event writes";
        }
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    }
}

TEST_F(ObjPropGadgetTest, AngleFieldsOfferHalfATurnEachWay)
{
    ASSERT_NE(open(NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANEPROPGADGET), nullptr);
    for (const char *angle : {"Heading", "Pitching", "Banking"}) {
        NqOBJ *w = labelled(angle);
        // The limits are in radians, so the field spans one full turn centred on zero.
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Min), -M_PI) << angle;
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Max), M_PI) << angle;
    }
}

TEST_F(ObjPropGadgetTest, DeletingDuringADragClosesTheUndoGroup)
{
    ASSERT_NE(open(NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANEPROPGADGET), nullptr);
    NqOBJ *w = labelled("Banking");
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.5, FALSE));
    // No release is sent, so the closing message can only come from the deletion. An open bracket
    // would leave the undo depth above zero.
    NqObjectDelete(win);
    // The helpers read win to find the window, so the pointer must not outlive the object.
    win = nullptr;
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
}

// One shown value: the attribute, the widget and how the widget shows it.
enum class Kind { INT, FLOAT, STRING };
struct Shown {
    NqCLID object, gadget;
    const char *label;
    NqINT attribute;
    Kind kind;
    // The tag read from the widget, as opposed to attribute, which is set on the object. Its type
    // has to agree with kind.
    NqINT widget_tag;
};

const Shown SHOWN[] = {
    {NqCLID_OUTLINE, NqCLID_FONTPROPGADGET, "Render", NqOUTLA_Render, Kind::INT, NqGCBA_Checked},
    {NqCLID_OUTLINE, NqCLID_FONTPROPGADGET, "Thickness", NqOUTLA_Thickness, Kind::FLOAT, NqFLGA_Float},
    {NqCLID_OUTLINE, NqCLID_FONTPROPGADGET, "Text", NqOUTLA_Text, Kind::STRING, NqGSA_String},
    {NqCLID_INSTANCE, NqCLID_INSTANCEPROPGADGET, "Ignore matrix", NqINSTANCEA_NoTargetMatrix, Kind::INT,
     NqGCBA_Checked},
    {NqCLID_INSTANCE, NqCLID_INSTANCEPROPGADGET, "Render as instance", NqINSTANCEA_RenderInstance, Kind::INT,
     NqGCBA_Checked},
    {NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANEPROPGADGET, "Current", NqIPLANEA_Current, Kind::INT, NqGCBA_Checked},
    {NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANEPROPGADGET, "Pitching", NqIPLANEA_Pitching, Kind::FLOAT, NqFLGA_Float},
    {NqCLID_TUBE, NqCLID_TUBEGADGET, "Type", NqTUBEA_Type, Kind::INT, NqMXGA_Active},
    {NqCLID_TUBE, NqCLID_TUBEGADGET, "Joint", NqTUBEA_JointType, Kind::INT, NqMXGA_Active},
};

// Writes the n-th sample value straight to the object, past the gadget, so the widget changes only
// through a refresh. For n = 1 that is 1, 0.25 or "one". Keep n from 0 to 2, as texts has three
// entries.
void put(NqOBJ *o, const Shown &s, int n)
{
    NqFLOAT f = 0.25 * n;
    const char *texts[] = {"zero", "one", "two"};
    switch (s.kind) {
    case Kind::INT: NqSetAttrs(o, s.attribute, NqIntToWord(n), NqTAG_END); break;
    // Floats are passed by address, while integers are packed into the argument itself and strings
    // go as their pointer.
    case Kind::FLOAT: NqSetAttrs(o, s.attribute, &f, NqTAG_END); break;
    case Kind::STRING: NqSetAttrs(o, s.attribute, texts[n], NqTAG_END); break;
    }
}

TEST_F(ObjPropGadgetTest, RefreshShowsCommonValueOrConflictAndSkipsNullList)
{
    for (const Shown &s : SHOWN) {
        SCOPED_TRACE(s.label);
        NqOBJ *g = open(s.object, s.gadget);
        ASSERT_NE(g, nullptr);
        NqOBJ *w = labelled(s.label);
        put(a, s, 1);
        put(b, s, 1);
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        switch (s.kind) {
        case Kind::INT: EXPECT_EQ(geti(w, s.widget_tag), 1); break;
        case Kind::FLOAT: EXPECT_DOUBLE_EQ(getf(w, s.widget_tag), 0.25); break;
        case Kind::STRING: EXPECT_EQ(text_of(w, s.widget_tag), "one"); break;
        }
        EXPECT_FALSE(conflict(w));
        // Only b changes, so the selection now holds sample values 1 and 0 and the widget has to
        // report a conflict.
        put(b, s, 0);
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
        EXPECT_TRUE(conflict(w));
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no select list: nothing to show, no crash
    }
}

TEST_F(ObjPropGadgetTest, GroupAndFontShowTextOfTheSelection)
{
    NqOBJ *g = open(NqCLID_GROUP, NqCLID_GROUPGADGET);
    ASSERT_NE(g, nullptr);
    NqSetAttrs(a, NqPRIMA_PointCount, NqIntToWord(42), NqTAG_END);
    // Both groups get the same count, so there is one common value to show and no conflict.
    NqSetAttrs(b, NqPRIMA_PointCount, NqIntToWord(42), NqTAG_END);
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
    ASSERT_EQ(last(1).size(), 1u);
    EXPECT_EQ(NqCL_ID(last(1)[0]), NqCLID_TEXT);
    EXPECT_EQ(text_of(last(1)[0], NqGTA_Text), "42");
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);

    NqOBJ *f = open(NqCLID_OUTLINE, NqCLID_FONTPROPGADGET);
    ASSERT_NE(f, nullptr);
    NqSendMsgA3(f, NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
    // The font panel has four widgets, with the class field first, so own[0] is the one that shows
    // the class name.
    std::vector<NqOBJ *> own = last(4);
    ASSERT_EQ(own.size(), 4u);
    EXPECT_EQ(NqCL_ID(own[0]), NqCLID_TEXT);
    EXPECT_EQ(text_of(own[0], NqGTA_Text), "nqoutline");
}

TEST_F(ObjPropGadgetTest, NeedsUpdateTablePerGadget)
{
    struct Case {
        NqCLID object, gadget;
        // Holds method ids such as NqPRIMM_TRANSFORM beside attributes, since both arrive in the
        // same argument of the message. Tag 0 is in each row, so each gadget must answer yes to
        // it.
        std::vector<NqINT> shown;
        NqINT foreign; // another class's attribute: left to the superclass, which does not show it
    } cases[] = {
        {NqCLID_OUTLINE,
         NqCLID_FONTPROPGADGET,
         {0, NqOUTLA_Text, NqOUTLA_FontName, NqOUTLA_FontFileName, NqOUTLA_Render, NqOUTLA_Thickness,
          NqPRIMM_TRANSFORM},
         NqTUBEA_Type},
        {NqCLID_INSTANCE,
         NqCLID_INSTANCEPROPGADGET,
         {0, NqINSTANCEA_NoTargetMatrix, NqINSTANCEA_RenderInstance},
         NqOUTLA_Text},
        {NqCLID_INPUTPLANEOBJECT,
         NqCLID_IPLANEPROPGADGET,
         {0, NqRECTA_P0, NqRECTA_P1, NqRECTA_P2, NqRECTA_Width, NqRECTA_Height, NqPRIMM_TRANSFORM,
          NqPRIMA_TotalTranslate, NqIPLANEA_Heading, NqIPLANEA_Pitching, NqIPLANEA_Banking, NqIPLANEA_Current},
         NqTUBEA_Type},
        {NqCLID_TUBE, NqCLID_TUBEGADGET, {0, NqTUBEA_Type, NqTUBEA_JointType}, NqIPLANEA_Current},
        {NqCLID_GROUP,
         NqCLID_GROUPGADGET,
         {0, NqPRIMA_PointCount, NqGROUPA_PointCount, NqPRIMA_CountU, NqOLAYM_INSERT, NqGROUPM_INVERTREFERENCES},
         NqTUBEA_Type},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.gadget);
        NqOBJ *g = open(k.object, k.gadget);
        ASSERT_NE(g, nullptr);
        for (NqINT tag : k.shown)
            EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
        EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.foreign)));
    }
}

TEST_F(ObjPropGadgetTest, UnitConverterReachesTheMeasuredFieldsOnly)
{
    int converter = 0; // any object pointer will do: the fields only keep it
    NqOBJ *f = open(NqCLID_OUTLINE, NqCLID_FONTPROPGADGET);
    ASSERT_NE(f, nullptr);
    NqSetAttrs(f, NqPRPGADA_UnitConverter, &converter, NqTAG_END);
    void *got = nullptr;
    NqGetAttrs(labelled("Thickness"), NqFLGA_UnitConverter, &got, NqTAG_END);
    EXPECT_EQ(got, &converter);

    NqOBJ *p = open(NqCLID_INPUTPLANEOBJECT, NqCLID_IPLANEPROPGADGET);
    ASSERT_NE(p, nullptr);
    NqSetAttrs(p, NqPRPGADA_UnitConverter, &converter, NqTAG_END);
    // Cleared before each read, because a get that stored nothing would otherwise pass with the
    // pointer left from the previous widget.
    got = nullptr;
    NqGetAttrs(labelled("Origin"), NqVCGA_UnitConverter, &got, NqTAG_END);
    EXPECT_EQ(got, &converter);
    for (const char *angle : {"Heading", "Pitching", "Banking"}) {
        got = nullptr;
        NqGetAttrs(labelled(angle), NqFLGA_UnitConverter, &got, NqTAG_END);
        EXPECT_EQ(got, &converter) << angle;
    }
}

// Uses no fixture, because the fixture's SetUp registers these classes and the failure could not
// be seen. The window classes alone must not be enough for the four gadgets.
TEST(ObjPropGadgetRegistration, GadgetsThatLookUpTheRootFailWithoutIt)
{
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    EXPECT_FALSE(NqRegisterInstancePropGadgetClass(app));
    EXPECT_FALSE(NqRegisterInputPlanePropGadgetClass(app));
    EXPECT_FALSE(NqRegisterTubeGadgetClass(app));
    EXPECT_FALSE(NqRegisterGroupGadgetClass(app));
    // A refused registration must not leave a class behind that could be found later.
    EXPECT_EQ(NqClassFind(NqCLID_TUBEGADGET), nullptr);
    // The font gadget registers the root itself.
    EXPECT_TRUE(NqRegisterFontPropGadgetClass(app));
    EXPECT_NE(NqClassFind(NqCLID_FONTPROPGADGET), nullptr);
    NqAppDelete(app);
}

} // namespace
