// The subdivision-surface page through the headless properties window: its frames and their
// open states kept for the class, the changes it answers NEEDSUPDATE for, a refresh without a
// select list, failed creations, the icon objects given back on FREECACHE and the registration.
#include <string>
#include <vector>

#include "nqgad/nqmxsuper.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqtextgad.h"
#include "support/sdsgad_fixture.h"

using namespace ptest;

namespace {

NqINT class_attr(NqINT tag)
{
    NqBOOL v = -1;
    NqGetClassAttrs(NqCLID_SUBDIVISIONPROPGADGET, tag, &v, NqTAG_END);
    return v;
}

struct FrameCase {
    const char *title;
    int method;
    NqINT attribute;
    NqINT open_at_first;
};

const FrameCase FRAMES[] = {
    {"Selected Points", NqSUBDIVGDM_SELECTEDPOINTSFRAMECHANGED, NqSUBDIVGDCA_SelectedPointsFrameOpen, 1},
    {"Selected Edges", NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED, NqSUBDIVGDCA_SelectedEdgesFrameOpen, 1},
    {"Rendering", NqSUBDIVGDM_RENDERINGFRAMECHANGED, NqSUBDIVGDCA_RenderingFrameOpen, 1},
    {"Multi UV", NqSUBDIVGDM_MULTIUVFRAMECHANGED, NqSUBDIVGDCA_MultiUVFrameOpen, 0},
    {"Faces", NqSUBDIVGDM_FACESFRAMECHANGED, NqSUBDIVGDCA_FacesFrameOpen, 0},
};

TEST_F(SdsGadTest, ShowsItsFieldsInTheirFrames)
{
    ASSERT_NE(open(), nullptr);
    std::vector<std::string> all = labels();
    for (const char *label :
         {"Selected", "Position", "Weight", "Rational", "Attribute", "Vertex Sharpness", "Edge Sharpness",
          "Edge Rounding", "Quality", "Phong Shaded", "Interpolate Boundary", "Minimal Outlines", "Max. Displacement"})
        EXPECT_NE(std::find(all.begin(), all.end(), label), all.end()) << label;
    EXPECT_EQ(text_of(widget("Edge Rounding"), NqGA_ToolTip), "Rounding of the selected edges");
    EXPECT_NE(any_widget("Select"), nullptr);
    NqOBJ *edges = frame("Selected Edges");
    NqOBJ *parent = nullptr;
    NqGetAttrs(widget("Edge Sharpness"), NqWGA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, edges) << "a field's window is its frame";
}

// Closing or opening a frame in one page is what the next page shows; the class attributes read
// the same states and setting them is what the next page opens with.
// The frames' open state is the page class's: the test leaves it as it found it.
struct FramesAsAtFirst {
    ~FramesAsAtFirst()
    {
        for (const FrameCase &c : FRAMES)
            NqSetClassAttrs(NqCLID_SUBDIVISIONPROPGADGET, c.attribute, NqIntToWord(c.open_at_first), NqTAG_END);
    }
};

TEST_F(SdsGadTest, ASecondPageOpensItsFramesAsTheFirstLeftThem)
{
    FramesAsAtFirst restore;
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    for (const FrameCase &c : FRAMES) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(geti(frame(c.title), NqFRA_Checked), c.open_at_first);
        EXPECT_EQ(class_attr(c.attribute), c.open_at_first);
        click_frame(page, c.title, c.method, !c.open_at_first);
        EXPECT_EQ(class_attr(c.attribute), !c.open_at_first);
    }
    close_window();
    ASSERT_NE(open(), nullptr);
    for (const FrameCase &c : FRAMES) EXPECT_EQ(geti(frame(c.title), NqFRA_Checked), !c.open_at_first) << c.title;
    close_window();

    NqSetClassAttrs(NqCLID_SUBDIVISIONPROPGADGET, NqSUBDIVGDCA_SelectedEdgesFrameOpen, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(geti(frame("Selected Edges"), NqFRA_Checked), 1);
}

// A closed frame hides its packer; opening shows it again.
TEST_F(SdsGadTest, ClosingAFrameHidesItsFields)
{
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    NqOBJ *manager = nullptr;
    NqGetAttrs(widget("Edge Rounding"), NqWGA_Manager, &manager, NqTAG_END);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(geti(manager, NqGMA_Stealth), 0);
    click_frame(page, "Selected Edges", NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED, false);
    EXPECT_EQ(geti(manager, NqGMA_Stealth), 1);
    click_frame(page, "Selected Edges", NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED, true);
    EXPECT_EQ(geti(manager, NqGMA_Stealth), 0);
}

TEST_F(SdsGadTest, NeedsAnUpdateForTheSurfacesChangesOnly)
{
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    for (NqINT id :
         {0, (int)NqSUBDIVA_Type, (int)NqSUBDIVA_InterpolateBoundary, (int)NqSUBDIVA_MaxDisplacement,
          (int)NqSUBDIVM_SETSELECTEDEDGEROUNDING, (int)NqSUBDIVM_SETSELECTEDEDGESHARPNESS,
          (int)NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE, (int)NqPRIMM_SETSELECTEDPOINTS, (int)NqOLAYM_INSERT, (int)NqRA_Name})
        EXPECT_TRUE(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(id))) << id;
    EXPECT_FALSE(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqSUBDIVM_WELD)));
}

TEST_F(SdsGadTest, ARefreshWithoutASelectListShowsNothingToEdit)
{
    NqOBJ *page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL));
    EXPECT_EQ(geti(widget("Rational"), NqGA_Disabled), 1);
    EXPECT_EQ(geti(widget("Rational"), NqGCBA_Checked), 0);
    EXPECT_EQ(geti(widget("Weight"), NqGA_Disabled), 1);
    EXPECT_EQ(geti(widget("Edge Rounding"), NqGA_Disabled), 1);
}

// Every part a creation makes failing in turn: no page, nothing left behind (LeakSanitizer), and
// the next page is whole.
TEST_F(SdsGadTest, AFailedCreationLeavesNothingBehind)
{
    const std::initializer_list<NqCLID> parts = {
        NqCLID_PACKER,      NqCLID_FRAME,         NqCLID_TEXT,         NqCLID_INTEGER,     NqCLID_VECTORGADGET,
        NqCLID_FLOATGADGET, NqCLID_CYCLE,         NqCLID_BUTTON,       NqCLID_COLORGADGET, NqCLID_CHECKBOX,
        NqCLID_SLIDER,      NqCLID_MXSUPERGADGET, NqCLID_SDSTYPEGADGET};
    int made = 0;
    {
        FailingParts count(parts);
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        ASSERT_NE(open(), nullptr);
        close_window();
        made = FailingParts::made();
    }
    ASSERT_GT(made, 30);
    for (int at = 1; at <= made; at++) {
        SCOPED_TRACE(at);
        FailingParts failing(parts);
        FailingParts::made() = 0;
        FailingParts::fail_at() = at;
        win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqTAG_END);
        if (win) NqSendMsgA3(win, NqPRPWINM_SHOWSELECTION, NULL, NULL, NULL);
        if (win) {
            EXPECT_EQ(gadget_of(NqCLID_SUBDIVISIONPROPGADGET), nullptr);
        }
        close_window();
        FailingParts::fail_at() = 0;
    }
    ASSERT_NE(open(), nullptr);
    EXPECT_NE(widget("Max. Displacement"), nullptr);
}

// FREECACHE gives each icon object's reference back once: a second one finds none to give
// (AddressSanitizer catches a second release), and pages made afterwards still open.
TEST_F(SdsGadTest, FreeCacheTwiceReleasesTheIconsOnce)
{
    NqCLASS *cl = NqClassFind(NqCLID_SUBDIVISIONPROPGADGET);
    ASSERT_NE(cl, nullptr);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(NqCL_DISPATCHER(cl)(cl, (NqOBJ *)cl, NqRCM_FREECACHE, NULL, NULL, NULL), nullptr);
    }
    ASSERT_NE(open(), nullptr);
    EXPECT_NE(widget("Weight"), nullptr);
}

// Deleting the last page gives back both drop cursors; the next page makes them again.
TEST_F(SdsGadTest, PagesShareTheDropCursors)
{
    ASSERT_NE(open(), nullptr);
    close_window();
    ASSERT_NE(open(), nullptr);
    close_window();
    ASSERT_NE(open(), nullptr);
}

// A drag of a field inside "Multi UV" opens the page's one bracket: the page closes it when it is
// deleted mid-drag or given another layer, so the drag stays one undo step either way.
TEST_F(SdsGadTest, AFramesDragCutShortIsClosedByThePage)
{
    struct End {
        const char *what;
        void (*run)(SdsGadTest *t, NqOBJ *page);
    } ends[] = {
        {"the window closes", [](SdsGadTest *t, NqOBJ *) { t->close_window(); }},
        {"a new layer", [](SdsGadTest *, NqOBJ *page) { NqSetAttrs(page, NqWGA_Model, NULL, NqTAG_END); }},
    };
    FramesAsAtFirst restore;
    NqSetClassAttrs(NqCLID_SUBDIVISIONPROPGADGET, NqSUBDIVGDCA_MultiUVFrameOpen, NqIntToWord(1), NqTAG_END);
    for (const End &e : ends) {
        SCOPED_TRACE(e.what);
        NqOBJ *page = open();
        ASSERT_NE(page, nullptr);
        NqOBJ *start = widget("Start");
        ASSERT_NE(start, nullptr);
        layer_log().clear();
        ASSERT_TRUE(NqHostGadPress(start));
        ASSERT_TRUE(NqHostGadDragFloat(start, 0.25, FALSE));
        e.run(this, page);
        const std::vector<int> got = bracket_messages();
        ASSERT_GE(got.size(), 6u);
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + 3), OPEN);
        EXPECT_EQ(std::vector<int>(got.end() - 3, got.end()), CLOSE);
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        close_window();
    }
}

TEST(SdsGadRegistration, ASecondRegistrationInstallsNothingTwice)
{
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "sdsgadreg", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app) && NqRegisterPackerClass(app) && NqRegisterGadClasses(app) &&
                NqRegisterObjClasses(app) && NqRegisterLayerClasses(app));
    ASSERT_TRUE(NqRegisterSubDivisionPropgadgetClass(app));
    ASSERT_TRUE(NqRegisterSubDivisionPropgadgetClass(app));
    EXPECT_EQ(GadgetTest::installs(NqCLID_SUBDIVISIONPROPGADGET, NqCLID_SUBDIVISION), 1);
    char *description = nullptr;
    NqGetClassAttrs(NqCLID_SUBDIVISIONPROPGADGET, NqRCA_Description, &description, NqTAG_END);
    EXPECT_STREQ(description, "SDS Property Gadget");
    NqAppDelete(app);
}

} // namespace
