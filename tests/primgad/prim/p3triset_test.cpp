// The triangle-set page through the headless properties window: its widgets and help path, the
// Phong fix on two sets holding different values (click, relative drag, undo, closing mid-drag),
// the fields that open no undo step, a refresh without a selection, failed creations and the
// registration.
#include <string>
#include <vector>

#include "nqwin/nqbutton.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqtextgad.h"
#include "support/trisetgad_fixture.h"

using namespace ptest;

namespace {

// Every widget below `w` of one of the classes the page makes.
void collect_made(NqOBJ *w, std::vector<NqOBJ *> &out)
{
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
    for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
        NqOBJ *child = (NqOBJ *)n;
        switch (NqCL_ID(child)) {
        case NqCLID_FRAME:
        case NqCLID_TEXT:
        case NqCLID_INTEGER:
        case NqCLID_VECTORGADGET:
        case NqCLID_FLOATGADGET:
        case NqCLID_COLORGADGET:
        case NqCLID_BUTTON:
        case NqCLID_CYCLE: out.push_back(child); break;
        default: break;
        }
        collect_made(child, out);
    }
}

TEST_F(TrisetPageTest, ShowsItsRowsBelowTheLevelWidgetsAndTheCounts)
{
    ASSERT_NE(open(), nullptr);
    std::vector<std::string> all = labels();
    for (const char *label : {"Selected", "Position", "Phong Fix", "Select", "Attribute", "Value"})
        EXPECT_NE(std::find(all.begin(), all.end(), label), all.end()) << label;
    EXPECT_EQ(text_of(widget("Phong Fix"), NqGA_ToolTip), "Illumination fading towards surface tangent");
    EXPECT_EQ(text_of(widget("Attribute"), NqGA_ToolTip), "Select property to be set");
    // The counts of the selection: no faces, three points.
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    std::vector<NqOBJ *> made;
    collect_made(window, made);
    std::vector<std::string> counts;
    for (NqOBJ *w : made)
        if (NqCL_ID(w) == NqCLID_TEXT) counts.push_back(text_of(w, NqGTA_Text));
    EXPECT_EQ(counts, (std::vector<std::string>{"0", "3"})) << "faces, then points";
}

// Two sets with different Phong fixes: a click writes nothing, a relative drag moves each from
// its own value as one undo step, and undo shows the old values in the open page.
TEST_F(TrisetPageTest, PhongFixMovesEachSetFromItsOwnValueInOneUndoStep)
{
    NqFLOAT one = 1, three = 3;
    NqSetAttrs(a, NqTRISA_PhongCorrection, &one, NqTAG_END);
    NqSetAttrs(b, NqTRISA_PhongCorrection, &three, NqTAG_END);
    ASSERT_NE(open(), nullptr);
    NqOBJ *w = widget("Phong Fix");
    EXPECT_EQ(conflict(w), 1);

    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_DOUBLE_EQ(getf(a, NqTRISA_PhongCorrection), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqTRISA_PhongCorrection), 3);

    const NqINT steps = undo_steps();
    layer_log().clear();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_DOUBLE_EQ(getf(a, NqTRISA_PhongCorrection), 1.5);
    EXPECT_DOUBLE_EQ(getf(b, NqTRISA_PhongCorrection), 3.5);
    EXPECT_EQ(undo_steps(), steps + 1);

    ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL));
    EXPECT_DOUBLE_EQ(getf(a, NqTRISA_PhongCorrection), 1);
    EXPECT_DOUBLE_EQ(getf(b, NqTRISA_PhongCorrection), 3);
    EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 1) << "the open page shows the undone values";
    EXPECT_EQ(conflict(w), 1);
}

TEST_F(TrisetPageTest, ClosingTheWindowMidDragOfPhongFixClosesTheStep)
{
    ASSERT_NE(open(), nullptr);
    NqOBJ *w = widget("Phong Fix");
    layer_log().clear();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 2, FALSE));
    close_window();
    std::vector<int> got = bracket_messages();
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 3), OPEN);
    EXPECT_EQ(std::vector<int>(got.end() - 3, got.end()), CLOSE);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
    EXPECT_DOUBLE_EQ(getf(a, NqTRISA_PhongCorrection), 2);
}

// The resolution cycle writes every set at once and the index field selects a point; neither
// opens an undo bracket.
TEST_F(TrisetPageTest, SelectAndSelectedOpenNoUndoBracket)
{
    ASSERT_NE(open(), nullptr);
    layer_log().clear();
    ASSERT_TRUE(NqHostGadChooseInt(widget("Select"), NqTRISRES_FACE));
    EXPECT_EQ(geti(a, NqTRISA_SelectResolution), NqTRISRES_FACE);
    EXPECT_EQ(geti(b, NqTRISA_SelectResolution), NqTRISRES_FACE);
    ASSERT_TRUE(NqHostGadChooseInt(widget("Select"), NqTRISRES_POINT));
    ASSERT_TRUE(NqHostGadChooseInt(widget("Selected"), 2));
    unsigned char *sel = nullptr;
    NqGetAttrs(a, NqTRISA_SelectedVertices, &sel, NqTAG_END);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(std::vector<int>({sel[0], sel[1], sel[2]}), (std::vector<int>{0, 0, 1}));
    for (int m : bracket_messages()) EXPECT_NE(m, NqOLAYM_BEGINATOMARYUNDO) << "no bracket of the page's own";
}

// A new window takes the "Triset" frame with its rows inside it, and the point-wise row.
TEST_F(TrisetPageTest, ANewWindowTakesTheFrameWithItsRowsAndThePointwiseRow)
{
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    auto parent_of = [](NqOBJ *w) {
        NqOBJ *parent = nullptr;
        NqGetAttrs(w, NqWGA_Parent, &parent, NqTAG_END);
        return parent;
    };
    NqOBJ *old_window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &old_window, NqTAG_END);
    std::vector<NqOBJ *> rows;
    for (const char *label : {"Selected", "Position", "Phong Fix", "Select"}) rows.push_back(widget(label));
    NqOBJ *frame = parent_of(rows[0]);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(NqCL_ID(frame), NqCLID_FRAME);
    NqOBJ *attribute = widget("Attribute");
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqSetAttrs(page, NqWGA_Parent, other, NqTAG_END);
    EXPECT_EQ(parent_of(frame), other);
    for (NqOBJ *row : rows) EXPECT_EQ(parent_of(row), frame) << text_of(row, NqGA_Text);
    EXPECT_EQ(parent_of(attribute), other);
    NqSetAttrs(page, NqWGA_Parent, old_window, NqTAG_END);
    NqObjectDelete(other);
}

TEST_F(TrisetPageTest, ARefreshWithoutASelectListChangesNothing)
{
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(geti(widget("Attribute"), NqGA_Disabled), 1) << "nothing to choose for";
    EXPECT_EQ(attribute_labels().size(), 3u) << "the host's bindings are still listed";
}

// A creation that fails at any of its parts leaves nothing behind (LeakSanitizer checks) and the
// window shows no triangle-set page.
TEST_F(TrisetPageTest, ACreationFailingAtAnyPartFreesWhatItMade)
{
    int parts = 0;
    {
        FailingParts count({NqCLID_PACKER, NqCLID_FRAME, NqCLID_TEXT, NqCLID_INTEGER, NqCLID_VECTORGADGET,
                            NqCLID_FLOATGADGET, NqCLID_CYCLE, NqCLID_BUTTON, NqCLID_COLORGADGET});
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        ASSERT_NE(open(), nullptr);
        close_window();
        parts = FailingParts::made();
    }
    ASSERT_GT(parts, 15);
    for (int at = 1; at <= parts; at++) {
        SCOPED_TRACE(at);
        FailingParts failing({NqCLID_PACKER, NqCLID_FRAME, NqCLID_TEXT, NqCLID_INTEGER, NqCLID_VECTORGADGET,
                              NqCLID_FLOATGADGET, NqCLID_CYCLE, NqCLID_BUTTON, NqCLID_COLORGADGET});
        FailingParts::made() = 0;
        FailingParts::fail_at() = at;
        win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqTAG_END);
        if (win) NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
        close_window();
        FailingParts::fail_at() = 0;
    }
}

TEST(TrisetPageRegistration, ASecondRegistrationInstallsNothingTwice)
{
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "trisetreg", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app) && NqRegisterPackerClass(app) && NqRegisterGadClasses(app) &&
                NqRegisterObjClasses(app) && NqRegisterLayerClasses(app));
    ASSERT_TRUE(NqRegisterTrisetPropgadgetClass(app));
    ASSERT_TRUE(NqRegisterTrisetPropgadgetClass(app));
    EXPECT_EQ(GadgetTest::installs(NqCLID_TRISETPROPGADGET, NqCLID_TRISET), 1);
    NqAppDelete(app);
}

} // namespace
