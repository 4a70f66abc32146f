// The cam interactor's control-bar gadget and its "Cam settings" window: one window at a time
// at its last place, the editors' changes recorded as SETs of the interactor, the sub-packers by
// follower kind, the refresh after a change, the picture and its absence.
#include <math.h>

#include "nqwin/nqbutton.h"
#include "nqwin/nqfloatwin.h"
#include "nqwin/nqimgdisp.h"
#include "oops/nqgmanag.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHRcam.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "support/nqtestdirs.h"
#include "tool_fixture.h"

namespace {

// Opens the settings window as a user would, by pressing the gadget's button, and then works its
// editors, which are found by class and label. An edit goes from the editor through a recorded SET
// to the interactor, and a change of the interactor comes back to the window by a refresh; the
// tests check both directions. Windows are looked up below main_window, so it has to be the app's
// window before one is opened.
class MoviraCamGadget : public MoviraToolTest {
  protected:
    NqOBJ *ia = nullptr, *gad = nullptr, *main_window = nullptr;
    void SetUp() override
    {
        MoviraToolTest::SetUp();
        NqAppSetHome(app, (char *)nqtest::binary_dir(), NULL); // where movira/icons is
        main_window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(main_window, nullptr);
        // The settings window is expected below this one, where windows() looks for it.
        app->window = main_window;
        ia = NqIaDriverStart(driver, ChCLID_CAMINT, 1);
        ASSERT_NE(ia, nullptr);
        gad = bar_gadget(ia, ChCLID_CAMTOOLGAD);
        ASSERT_NE(gad, nullptr) << "installed for the cam interactor";
    }
    void TearDown() override
    {
        // This runs even when an assertion in SetUp has failed, hence the null checks. The app's
        // pointer is cleared before the window is deleted so that it does not dangle, and idle()
        // lets pending work finish before the base fixture is taken down.
        if (bar) NqIaBarStop(bar);
        app->window = nullptr;
        if (main_window) NqObjectDelete(main_window);
        idle();
        MoviraToolTest::TearDown();
    }
    static std::vector<NqOBJ *> below(NqOBJ *w, NqCLID clid)
    {
        std::vector<NqOBJ *> out;
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        // The list ends in a marker node whose next is null and which is no widget, so the loop
        // stops on it without using it. The children are themselves the nodes, which is why a node
        // can be cast to an object.
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (NqObjectIsOfKind((NqOBJ *)n, clid)) out.push_back((NqOBJ *)n);
            // The walk goes down through all depths and puts a widget before the ones inside it.
            for (NqOBJ *inner : below((NqOBJ *)n, clid)) out.push_back(inner);
        }
        return out;
    }
    std::vector<NqOBJ *> windows() { return below(main_window, NqCLID_DROPTARGETWINDOW); }
    NqOBJ *settings_button() { return packed_widget(gad, NqCLID_BUTTON); }
    static void press(NqOBJ *button) { NqHostClickGadget(button, 0); }
    static std::string text_of(NqOBJ *w)
    {
        const char *t = nullptr;
        NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
        return t ? t : "";
    }
    // The window's widget of class `clid` labelled `text`.
    NqOBJ *editor(NqCLID clid, const char *text)
    {
        // The first widget whose whole label matches wins; without an open window the result is
        // nullptr.
        for (NqOBJ *w : windows())
            for (NqOBJ *e : below(w, clid))
                if (text_of(e) == text) return e;
        return nullptr;
    }
    static std::vector<NqOBJ *> slaves(NqOBJ *packer)
    {
        std::vector<NqOBJ *> out;
        NqLIST *list = nullptr;
        if (packer) NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
        // Unlike the children in below(), these nodes are records that point to the packed object.
        // That pointer may be null, so callers have to check it before looking into the object.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next)
            out.push_back(((NqPACKERSLAVE *)n)->obj);
        return out;
    }
    // Whether the sub-packer of the window's packer holding the editor is hidden.
    bool hidden(NqOBJ *editor)
    {
        // The search goes exactly two steps down, from the window's main packer to its sub-packers
        // and their slaves. An editor found in none of them also counts as not hidden, and at(0)
        // throws when no window is open.
        NqOBJ *main = nullptr;
        NqGetAttrs(windows().at(0), NqWA_Gmanager, &main, NqTAG_END);
        for (NqOBJ *sub : slaves(main)) {
            if (!sub || ((NqOBJECT *)sub)->clid != NqCLID_PACKER) continue;
            for (NqOBJ *w : slaves(sub))
                if (w == editor) return integer(sub, NqGMA_Stealth) == 1;
        }
        return false;
    }
    double number(NqOBJ *o, NqINT tag)
    {
        // NAN makes the comparison fail if the attribute is not answered.
        NqFLOAT v = NAN;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    int count(const char *text)
    {
        int n = 0;
        for (const Report &r : reports()) n += r.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(MoviraCamGadget, SettingsOpensOneWindowAndTheButtonWaitsForItsClose)
{
    NqOBJ *button = settings_button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text_of(button), "Settings..");
    press(button);
    // The second press comes while the first window is open and must not add another, as the
    // button is disabled until that window closes.
    press(button);
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(integer(button, NqGA_Disabled), 1);
    const char *title = nullptr;
    NqGetAttrs(windows()[0], NqWA_Title, &title, NqTAG_END);
    EXPECT_STREQ(title, "Cam settings");
    EXPECT_EQ(below(windows()[0], NqCLID_IMAGEDISPLAYWINDOW).size(), 1u) << "the picture is there";
    EXPECT_EQ(count("cannot find the bitmap picture"), 0);
    // Moved, closed and opened again: where it was.
    NqSetAttrs(windows()[0], NqWGA_Left, NqIntToWord(210), NqWGA_Top, NqIntToWord(75), NqTAG_END);
    NqSendMsgA3(windows()[0], NqWM_CLOSEWINDOW, NULL, NULL, NULL);
    // The close is completed in idle(), so the window and the button are looked at only after it.
    idle();
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(integer(button, NqGA_Disabled), 0);
    // The place has to outlive the window it belonged to: 210 and 75 were set on one that is gone
    // by now, and the new one must open there.
    press(button);
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(integer(windows()[0], NqWGA_Left), 210);
    EXPECT_EQ(integer(windows()[0], NqWGA_Top), 75);
}

TEST_F(MoviraCamGadget, EditsAreRecordedSetsOfTheInteractor)
{
    press(settings_button());
    NqOBJ *phase = editor(NqCLID_FLOATGADGET, "Phase");
    ASSERT_NE(phase, nullptr);
    // The recorder is emptied before each edit so that the exact comparison sees the SETs of that
    // edit alone.
    NqMacroRecorderClear(recorder());
    NqHostGadPress(phase);
    NqHostGadLeave(phase);
    EXPECT_TRUE(recorded_sets().empty()) << "a press and a focus loss record nothing";
    // Typing and releasing together must yield one SET, not one for each step. The editor shows
    // degrees while the attribute holds radians, so 90 arrives as about 1.5708.
    ASSERT_TRUE(NqHostGadType(phase, "90"));
    NqHostGadRelease(phase);
    ASSERT_EQ(recorded_sets().size(), 1u);
    EXPECT_EQ(recorded_sets()[0].first, ChCAMA_Phase);
    double radians = -1;
    NqGetAttrs(ia, ChCAMA_Phase, &radians, NqTAG_END);
    EXPECT_NEAR(radians, M_PI / 2, 1e-12) << "degrees sent as radians";

    NqOBJ *resolution = editor(NqCLID_INTEGER, "Resolution");
    ASSERT_NE(resolution, nullptr);
    NqMacroRecorderClear(recorder());
    ASSERT_TRUE(NqHostGadType(resolution, "250"));
    NqHostGadRelease(resolution);
    // An integer is recorded as the packed word itself, so the whole record can be compared; for
    // the phase only the tag is compared, and the value is read from the interactor.
    EXPECT_EQ(recorded_sets(), (std::vector<std::pair<NqINT, void *>>{{ChCAMA_Resolution, NqIntToWord(250)}}));
    EXPECT_EQ(integer(ia, ChCAMA_Resolution), 250);

    NqOBJ *negative = editor(NqCLID_CHECKBOX, "Negative");
    ASSERT_NE(negative, nullptr);
    NqMacroRecorderClear(recorder());
    // The checkbox sends its value as soon as it is chosen, with no release to follow.
    ASSERT_TRUE(NqHostGadChooseInt(negative, 1));
    EXPECT_EQ(recorded_sets(), (std::vector<std::pair<NqINT, void *>>{{ChCAMA_Negative, NqIntToWord(1)}}));

    // "Create cam!" accepts at once: the levels are in the scene.
    NqOBJ *create = editor(NqCLID_BUTTON, "Create cam!");
    ASSERT_NE(create, nullptr);
    press(create);
    // At least three are expected, for cam, follower and ground. They are counted in both the
    // scene and the layer, as either may hold them.
    int levels = 0;
    for (NqOBJ *o : of_kind(scene, NqCLID_LEVEL)) levels += o != nullptr;
    for (int i = 0; i < NqObjectLayerCount(prims); i++)
        levels += NqObjectIsOfKind(NqObjectLayerGet(prims, i), NqCLID_LEVEL);
    EXPECT_GE(levels, 3);
}

TEST_F(MoviraCamGadget, TheFollowerKindShowsItsPackersAndTheRefreshShowsRb)
{
    press(settings_button());
    // One editor stands for each sub-packer: the length for the oscillating kinds, the
    // eccentricity for kinds 2 and 4, and Internal for the rollers.
    NqOBJ *type = editor(NqCLID_CYCLE, "type");
    NqOBJ *length = editor(NqCLID_FLOATGADGET, "follower lenght");
    NqOBJ *eccentric = editor(NqCLID_FLOATGADGET, "Eccentric");
    NqOBJ *internal = editor(NqCLID_CHECKBOX, "Internal");
    NqOBJ *rbase = editor(NqCLID_FLOATGADGET, "R base");
    ASSERT_TRUE(type && length && eccentric && internal && rbase);
    // A new cam: roller, oscillating; its Rb computed from p, d and b0.
    EXPECT_FALSE(hidden(length));
    EXPECT_TRUE(hidden(eccentric));
    EXPECT_FALSE(hidden(internal));
    EXPECT_NEAR(number(rbase, NqFLGA_Float), sqrt(0.5 - 0.5 * cos(0.3)), 1e-12);
    // The flags tell which sub-packers must show. Kind 0 comes last on purpose for what follows:
    // it is a kind whose Rb is computed from the length, so the change of p below can reach R
    // base.
    const struct {
        NqINT type;
        bool follower, eccentric, roller;
    } cases[] = {{3, false, false, false}, {2, false, true, true}, {4, true, true, false}, {0, true, false, true}};
    for (const auto &c : cases) {
        ASSERT_TRUE(NqHostGadChooseInt(type, c.type));
        EXPECT_EQ(integer(ia, ChCAMA_Type), c.type);
        EXPECT_EQ(hidden(length), !c.follower) << c.type;
        EXPECT_EQ(hidden(eccentric), !c.eccentric) << c.type;
        EXPECT_EQ(hidden(internal), !c.roller) << c.type;
    }
    // A change of p reaches R base at the refresh that follows.
    NqFLOAT p = 0.8;
    // The set goes straight to the interactor and not through an editor, so only a refresh can
    // bring it to the window. With p = 0.8 the radius becomes sqrt(0.89 - 0.8 * cos(0.3)), about
    // 0.355.
    NqSetAttrs(ia, ChCAMA_Length, &p, NqTAG_END);
    EXPECT_NEAR(number(rbase, NqFLGA_Float), sqrt(0.64 + 0.25 - 2 * 0.8 * 0.5 * cos(0.3)), 1e-12);
    // The editor's upper end follows the radius at nine tenths of it, about 0.319 here, which
    // keeps the offset inside the base circle.
    EXPECT_NEAR(number(eccentric, NqFLGA_Max), 0.9 * number(rbase, NqFLGA_Float), 1e-12);
}

TEST_F(MoviraCamGadget, AMissingPictureIsReportedOnceAndTheWindowOpensWithoutIt)
{
    // The app is handed a pointer into this string, so it is static and outlives the test body,
    // whether or not the app keeps the pointer.
    static std::string empty;
    empty = home.path();
    NqAppSetHome(app, &empty[0], NULL); // a home without the plug-in's pictures
    reports().clear();
    press(settings_button());
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(count("cannot find the bitmap picture"), 1);
    EXPECT_TRUE(below(windows()[0], NqCLID_IMAGEDISPLAYWINDOW).empty());
    EXPECT_NE(editor(NqCLID_FLOATGADGET, "Phase"), nullptr);
    // The home goes back to the directory set in SetUp, so that nothing later works with the one
    // lacking the pictures.
    NqAppSetHome(app, (char *)nqtest::binary_dir(), NULL);
}

TEST_F(MoviraCamGadget, TheWindowGoesWithItsInteractor)
{
    press(settings_button());
    ASSERT_EQ(windows().size(), 1u);
    // The bar is stopped before the interactor is cancelled, and the window is expected to be gone
    // once idle() has run.
    NqIaBarStop(bar);
    NqIaDriverSend(driver, NqIAM_CANCEL);
    idle();
    EXPECT_TRUE(windows().empty());
}

} // namespace
