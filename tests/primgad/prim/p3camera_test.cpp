// The camera page driven through the properties window: fields write to and show the selected
// cameras, aspect presets, projection rules, the current camera and its undo, drags on cameras
// with different values, the lens-flare list's layer, a creation that fails part-way.
#include <math.h>

#include <map>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqeffect.h"
#include "oops/nqidle.h"
#include "primgad/p3camera.h"
#include "support/camera_scene.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

// Drives the camera page by simulated host input on its real widgets, then reads back the cameras,
// the widgets and the undo count. In this fixture the page sits in a properties window over a
// layer with two selected cameras, a and b: edits run from widget to page to both cameras, and
// values written straight to the cameras reach the widgets through refresh(). The later
// SingleCameraTest fixture gives the page one camera and no layer; there, camera changes queue a
// refresh for the idle pass, and edits are announced to a listener. Both register the camera class
// and the page class before creating any object.
class CameraPageTest : public GadgetTest {
  protected:
    // Selected in this order. When their values differ, the drag test expects the field to show
    // a's value together with a conflict mark.
    NqOBJ *a = nullptr, *b = nullptr;

    // The base fixture goes first because app and the layer come from it, and add_selected() can
    // create cameras once their class is registered.
    void SetUp() override
    {
        GadgetTest::SetUp();
        ASSERT_TRUE(NqRegisterCameraClass(app));
        ASSERT_TRUE(NqRegisterCameraPropGadgetClass(app));
        a = add_selected(NqCLID_CAMERA);
        b = add_selected(NqCLID_CAMERA);
    }

    // Tests open the page with this before they look up a widget by its label. The result is NULL
    // when no page could be shown, so they assert on it first.
    NqOBJ *page() { return show(NqCLID_CAMERAPROPGADGET); }

    // Float attributes travel by address, integers packed into the argument word; swapping the two
    // helpers would hand over a number where a pointer is expected. The address is that of the
    // parameter, so it is valid only until the call returns.
    static void setf(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
    static void seti(NqOBJ *o, NqINT tag, NqINT v) { NqSetAttrs(o, tag, NqIntToWord(v), NqTAG_END); }
    static bool disabled(NqOBJ *w) { return geti(w, NqGA_Disabled) != 0; }

    // Makes the open window read the cameras again. Tests call it after writing attributes
    // directly and before they check a widget, and it needs win to be set.
    void refresh() { NqSendMsgA3(win, NqPRPWINM_REFRESH, NULL, NULL, NULL); }
};

// Pairs the label a widget is found by with the camera attribute that widget must write.
struct FloatField {
    const char *label;
    NqINT attribute;
};

// A new float field on the page needs a row here to get its round trip tested, and its label in
// the ordered list of the registration test.
const FloatField FLOATS[] = {
    {"Film sensitivity", NqCAMA_FilmSensitivity},
    {"Focus", NqCAMA_FocusingDistance},
    {"Focal length [mm]", NqCAMA_FocalLength},
    {"View angle", NqCAMA_Angle},
    {"Scale", NqCAMA_Scale},
    {"F-Stop", NqCAMA_Fstop},
    {"Aspect ratio", NqCAMA_AspectRatio},
    {"Film width", NqCAMA_FilmWidth},
    {"Film height", NqCAMA_FilmHeight},
    {"Safe width", NqCAMA_SafeWidth},
    {"Safe height", NqCAMA_SafeHeight},
};

TEST_F(CameraPageTest, RegistersOnceAndIsThePageOfCameras)
{
    // SetUp() has registered the class already, so this is a second registration: it must succeed
    // without installing the page twice, hence the count of 1 below.
    EXPECT_TRUE(NqRegisterCameraPropGadgetClass(app));
    EXPECT_EQ(installs(NqCLID_CAMERAPROPGADGET, NqCLID_CAMERA), 1);
    ASSERT_NE(page(), nullptr);
    // The level gadget's own two widgets are hidden.
    const std::vector<std::string> want = {
        "Current",     "Vertical Film",     "Film sensitivity", "Position",    "Aimpoint",
        "Focus",       "Focal length [mm]", "View angle",       "Scale",       "F-Stop",
        "Type",        "Aspect ratio",      "Film width",       "Film height", "Safe width",
        "Safe height", "Depth of field"};
    // The vector comparison fixes the order and the number of labels as well as their text.
    // Projection, Flashlight and Lens flare are not in this list; tests that need them use
    // any_widget().
    EXPECT_EQ(labels(), want);
}

TEST_F(CameraPageTest, NeedsUpdateAnswersForTheCamerasAttributesAndPoints)
{
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    // Tag 0 must be answered with yes, and so must method ids that move points, not just attribute
    // tags. The three bare numbers must be answered with no, so a page that claims every change
    // fails here.
    struct Case {
        NqINT tag;
        bool expected;
    } cases[] = {{0, true},
                 {NqCAMA_Position, true},
                 {NqCAMA_Up, true},
                 {NqCAMA_CoordSys, true},
                 {NqCAMA_Side, true},
                 {NqCAMA_NoVertPersp, true},
                 {NqCAMM_TRANSLATESELECTEDPOINTS, true},
                 {NqPRIMA_Points, true},
                 {NqPRIMM_TRANSFORM, true},
                 {NqPRIMM_SETPOINT, true},
                 {NqLEVA_Boolean, true}, // the level gadget's own
                 {332510, false},
                 {332518, false},
                 {332524, false}};
    // The answer comes back as a pointer-sized word: non-NULL means the page wants the update,
    // NULL that it can ignore the change.
    for (const Case &k : cases)
        EXPECT_EQ(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(k.tag)) != nullptr, k.expected)
            << k.tag;
    EXPECT_EQ(NqSendMsgA3(g, NqWGM_REALIZE, NULL, NULL, NULL), NqIntToWord(1));
}

// Every field writes to both selected cameras and shows what the cameras hold.
TEST_F(CameraPageTest, FloatFieldsRoundTripToTheCameras)
{
    ASSERT_NE(page(), nullptr);
    // The page stays open for the whole loop, so each field is also tested after the fields before
    // it were changed.
    for (const FloatField &f : FLOATS) {
        SCOPED_TRACE(f.label);
        // Angle and focal length are perspective fields, scale an orthographic one.
        seti(a, NqCAMA_Projection, f.attribute == NqCAMA_Scale ? NqCAMP_ORTHOGRAPHIC : NqCAMP_PERSPECTIVE);
        seti(b, NqCAMA_Projection, f.attribute == NqCAMA_Scale ? NqCAMP_ORTHOGRAPHIC : NqCAMP_PERSPECTIVE);
        NqOBJ *w = widget(f.label);
        ASSERT_NE(w, nullptr);
        // 0.125 is a power of two and has an exact binary form, so a mismatch can't come from
        // rounding.
        const NqFLOAT v = 0.125;
        ASSERT_TRUE(NqHostGadPress(w));
        // FALSE makes the number an absolute value, so both cameras end at 0.125 wherever they
        // started. With TRUE, as in the drag tests below, the number is added to each camera's own
        // value.
        ASSERT_TRUE(NqHostGadDragFloat(w, v, FALSE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), v);
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), v);
        // 0.2 differs from the 0.125 just dragged in, so a widget that kept its old value fails
        // the check after the refresh.
        setf(a, f.attribute, 0.2);
        setf(b, f.attribute, 0.2);
        refresh();
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.2);
        // Both cameras hold 0.2, so the mark for differing values must be off.
        EXPECT_EQ(conflict(w), 0);
    }
}

// Runs both directions for the widgets that are not float fields: first the widget is operated and
// both cameras are read, then, for switches and points, the cameras are written and the widget is
// read after a refresh.
TEST_F(CameraPageTest, SwitchesPointsColourAndFlareRoundTrip)
{
    ASSERT_NE(page(), nullptr);
    struct Case {
        const char *label;
        NqINT attribute;
    } switches[] = {{"Vertical Film", NqCAMA_NoVertPersp}, {"Depth of field", NqCAMA_DepthOfField}};
    for (const Case &k : switches) {
        ASSERT_TRUE(NqHostGadChooseInt(widget(k.label), 1)) << k.label;
        EXPECT_EQ(geti(a, k.attribute), 1) << k.label;
        EXPECT_EQ(geti(b, k.attribute), 1) << k.label;
        // Written back to 0 behind the page's back, so the refresh has a real change to show: the
        // box must go from checked to unchecked.
        seti(a, k.attribute, 0);
        seti(b, k.attribute, 0);
        refresh();
        EXPECT_EQ(geti(widget(k.label), NqGCBA_Checked), 0) << k.label;
    }

    struct Point {
        const char *label;
        NqINT attribute;
    } points[] = {{"Position", NqCAMA_Position}, {"Aimpoint", NqCAMA_Direction}};
    for (const Point &p : points) {
        const NqVECTOR v = {1, 2, 3};
        NqOBJ *w = widget(p.label);
        // A drag with no press before it still counts as a complete edit.
        ASSERT_TRUE(NqHostGadDragVector(w, &v, FALSE)) << p.label;
        for (NqOBJ *cam : {a, b}) {
            NqVECTOR got = getv(cam, p.attribute);
            // Packs the three components into one number: 1 + 10 * 2 + 100 * 3 = 321. Components
            // in the wrong order show up, since (3, 2, 1) would give 123.
            EXPECT_EQ(got.r + 10 * got.s + 100 * got.t, 321) << p.label;
        }
        const NqVECTOR other = {4, 5, 6};
        NqSetAttrs(a, p.attribute, &other, NqTAG_END);
        NqSetAttrs(b, p.attribute, &other, NqTAG_END);
        refresh();
        // 6 is the third component of the vector written to the cameras; a widget that missed the
        // refresh would still show the 3 from the drag.
        EXPECT_DOUBLE_EQ(getv(w, NqVCGA_Vector).t, 6) << p.label;
    }

    NqOBJ *radio = any_widget("Projection");
    ASSERT_TRUE(NqHostGadChooseInt(radio, NqCAMP_ORTHOGRAPHIC));
    EXPECT_EQ(geti(a, NqCAMA_Projection), NqCAMP_ORTHOGRAPHIC);
    EXPECT_EQ(geti(b, NqCAMA_Projection), NqCAMP_ORTHOGRAPHIC);

    NqOBJ *flash = any_widget("Flashlight");
    const NqFLOATCOLOR3 red = {1, 0, 0};
    ASSERT_TRUE(NqHostGadPress(flash));
    ASSERT_TRUE(NqHostGadDragColor(flash, &red));
    ASSERT_TRUE(NqHostGadRelease(flash));
    // The colour is read back through getv(), so its red channel is the vector's r.
    EXPECT_DOUBLE_EQ(getv(a, NqCAMA_Flash).r, 1);
    EXPECT_DOUBLE_EQ(getv(b, NqCAMA_Flash).r, 1);
}

// The page lists the effects of the post-effects layer it is handed; choosing one names it on
// every selected camera.
TEST_F(CameraPageTest, LensFlareListsThePostEffectsAndWritesTheName)
{
    NqOBJ *effects = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(effects, nullptr);
    // This reference is balanced by the NqRM_UNREF at the end of the test, which comes after
    // close_window() so that the layer outlives the page listing it.
    NqSendMsgA(effects, NqRM_REF, NULL);
    for (const char *name : {"glow", "streak"}) {
        NqOBJ *e = (NqOBJ *)NqObjectCreate(NqCLID_EFFECT, NqRA_Name, name, NqTAG_END);
        // The insertion order decides the list's indices: None is entry 0, glow 1 and streak 2.
        NqSendMsgA3(effects, NqOLAYM_INSERT, NULL, NULL, e);
    }
    // Assigned to win before page() is called, because refresh() addresses win and the window must
    // be the one that was handed the effects layer.
    win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_PostEffects, effects,
                                  NqTAG_END);
    ASSERT_NE(win, nullptr);
    ASSERT_NE(page(), nullptr);
    NqOBJ *list = any_widget("Lens flare");
    ASSERT_TRUE(NqHostGadChooseInt(list, 2)); // None, glow, streak
    for (NqOBJ *cam : {a, b}) EXPECT_EQ(text_of(cam, NqCAMA_LensFlare), "streak");
    // The cameras now hold the name of the other effect, so the refresh must find the entry by its
    // text and move the list from streak to glow.
    NqSetAttrs(a, NqCAMA_LensFlare, "glow", NqTAG_END);
    NqSetAttrs(b, NqCAMA_LensFlare, "glow", NqTAG_END);
    refresh();
    EXPECT_EQ(text_of(list, NqLLCA_ActiveByLabel), "glow");
    EXPECT_EQ(conflict(list), 0);
    close_window();
    NqSendMsgA(effects, NqRM_UNREF, NULL);
}

TEST_F(CameraPageTest, AspectRatioSelectsItsPreset)
{
    ASSERT_NE(page(), nullptr);
    NqOBJ *type = widget("Type");
    // Recognition allows a small error. 0.750000005 is 5e-9 away from 0.75 and still selects the
    // preset, while 0.7500001 is 1e-7 away and counts as Custom. The tolerance must stay between
    // those two distances for both rows to hold.
    struct Case {
        NqFLOAT aspect;
        NqINT preset;
    } cases[] = {{1.0, NqCAMTYPE_IDENTITY},
                 {0.750000005, NqCAMTYPE_PAL},
                 {0.7500001, NqCAMTYPE_CUSTOM},
                 {0.5625, NqCAMTYPE_PAL2},
                 {1.618033988749895, NqCAMTYPE_GOLDEN},
                 {1.4142135623730951, NqCAMTYPE_ISO_PORTRAIT},
                 {0.7071067811865476, NqCAMTYPE_ISO_LANDSCAPE},
                 {2.0, NqCAMTYPE_CUSTOM}};
    for (const Case &k : cases) {
        setf(a, NqCAMA_AspectRatio, k.aspect);
        setf(b, NqCAMA_AspectRatio, k.aspect);
        refresh();
        EXPECT_EQ(geti(type, NqMXGA_Active), k.preset) << k.aspect;
        EXPECT_EQ(conflict(type), 0) << k.aspect;
    }
    // Cameras that disagree show Custom, marked.
    setf(b, NqCAMA_AspectRatio, 0.75);
    // Camera a still has 2.0 from the last row of the table while b now has 0.75.
    refresh();
    // Custom is also what 2.0 alone would show, so it takes the conflict mark on the next line to
    // tell disagreement from an ordinary custom ratio.
    EXPECT_EQ(geti(type, NqMXGA_Active), NqCAMTYPE_CUSTOM);
    EXPECT_EQ(conflict(type), 1);

    // A preset writes its exact ratio to every camera; Custom writes nothing and clears the mark.
    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadChooseInt(type, NqCAMTYPE_CUSTOM));
    // The undo count must not move: an empty step would cost the user an undo that changes
    // nothing.
    EXPECT_EQ(undo_steps(), steps);
    EXPECT_EQ(getf(a, NqCAMA_AspectRatio), 2.0);
    EXPECT_EQ(getf(b, NqCAMA_AspectRatio), 0.75);
    EXPECT_EQ(conflict(type), 0);
    for (NqINT preset : {NqCAMTYPE_GOLDEN, NqCAMTYPE_ISO_LANDSCAPE}) {
        ASSERT_TRUE(NqHostGadChooseInt(type, preset));
        // Compared without tolerance, so the page must write exactly these constants. The last
        // digit of the second differs from the 0.7071067811865476 in the table above, which only
        // had to be close enough to be recognised.
        const NqFLOAT want = preset == NqCAMTYPE_GOLDEN ? 1.618033988749895 : 0.7071067811865475;
        EXPECT_EQ(getf(a, NqCAMA_AspectRatio), want) << preset;
        EXPECT_EQ(getf(b, NqCAMA_AspectRatio), want) << preset;
    }
}

TEST_F(CameraPageTest, ProjectionEnablesItsFields)
{
    ASSERT_NE(page(), nullptr);
    // The third row is the mixed case: with one perspective and one orthographic camera, none of
    // the three fields applies to both, so all three are disabled.
    struct Case {
        NqINT proj_a, proj_b;
        bool angle, focal, scale; // disabled
    } cases[] = {{NqCAMP_PERSPECTIVE, NqCAMP_PERSPECTIVE, false, false, true},
                 {NqCAMP_ORTHOGRAPHIC, NqCAMP_ORTHOGRAPHIC, true, true, false},
                 {NqCAMP_PERSPECTIVE, NqCAMP_ORTHOGRAPHIC, true, true, true}};
    for (const Case &k : cases) {
        seti(a, NqCAMA_Projection, k.proj_a);
        seti(b, NqCAMA_Projection, k.proj_b);
        refresh();
        EXPECT_EQ(disabled(widget("View angle")), k.angle) << k.proj_a << k.proj_b;
        EXPECT_EQ(disabled(widget("Focal length [mm]")), k.focal) << k.proj_a << k.proj_b;
        EXPECT_EQ(disabled(widget("Scale")), k.scale) << k.proj_a << k.proj_b;
        // With a layer behind the page this switch stays enabled in every row. In single-camera
        // mode an orthographic projection disables it, as SingleCameraTest checks.
        EXPECT_FALSE(disabled(widget("Vertical Film")));
    }
    // Choosing Orthographic disables the angle at once.
    seti(a, NqCAMA_Projection, NqCAMP_PERSPECTIVE);
    seti(b, NqCAMA_Projection, NqCAMP_PERSPECTIVE);
    refresh();
    // Sends the page the method directly, with the event first and the chosen value last. There is
    // no refresh() before the check, so the method itself has to disable the field.
    NqSendMsgA3(gadget_of(NqCLID_CAMERAPROPGADGET), NqCAMGM_PROJECTION, NqIntToWord(NqOGM_GADGETUP), NULL,
                NqIntToWord(NqCAMP_ORTHOGRAPHIC));
    EXPECT_TRUE(disabled(widget("View angle")));
}

// Without a select list, a model or the hidden widgets, the page does nothing it cannot.
TEST_F(CameraPageTest, NullListNullModelAndHiddenWidgetsAreSafe)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    ASSERT_NE(window, nullptr);
    // The page is created with a parent but no model, and with the aspect and current widgets left
    // out, so its methods meet both a missing layer and missing widgets.
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_CAMERAPROPGADGET, NqWGA_Parent, window, NqCAMGA_HideAspect,
                                       NqIntToWord(TRUE), NqCAMGA_HideCurrentGadget, NqIntToWord(TRUE), NqTAG_END);
    ASSERT_NE(g, nullptr);
    // A NULL select list must leave the update with nothing to read, and not be followed.
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    NqOBJ *list = nullptr;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    ASSERT_NE(list, nullptr);
    NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, list); // the hidden widgets are skipped
    NqFLOATGVAL v = {0.5, FALSE};
    // Walks the method ids as a plain integer range, so it covers the page's methods as long as
    // their ids lie between these two constants.
    for (int method = NqCAMGM_POSITION; method <= NqCAMGM_NOVERTPERSP; method++)
        for (NqINT event : {NqOGM_GADGETDOWN, 0, NqOGM_GADGETUP})
            NqSendMsgA3(g, method, NqIntToWord(event), NULL, method == NqCAMGM_TYPE ? NqIntToWord(1) : (void *)&v);
    // Camera a is selected in the fixture's layer, but this page was never given that layer as its
    // model, so the 0.5 sent above must not reach the camera.
    EXPECT_EQ(getf(a, NqCAMA_Angle), 0.0);
    // Reads the window's child list out of the widget class's own instance data, which shows what
    // was really created and not just what is visible. The walk stops at the node without a
    // successor, the end marker of the list, which is not a widget.
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
    for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
        const std::string text = text_of((NqOBJ *)n);
        for (const char *hidden : {"Current", "Image aspect", "Type", "Aspect ratio"}) EXPECT_NE(text, hidden);
    }
    // The page goes before the window that holds its widgets.
    NqObjectDelete(g);
    NqObjectDelete(window);
}

// A new window takes the widgets that lie in the window and the two frames; the widgets inside
// the frames stay in their frames.
TEST_F(CameraPageTest, NewParentTakesTheWindowsWidgetsAndFrames)
{
    NqOBJ *g = page();
    ASSERT_NE(g, nullptr);
    auto parent_of = [](NqOBJ *w) {
        NqOBJ *p = nullptr;
        NqGetAttrs(w, NqWGA_Parent, &p, NqTAG_END);
        return p;
    };
    // The window and the frame are found through widgets known to lie in them: Vertical Film
    // directly in the window, Depth of field inside a frame.
    NqOBJ *window = parent_of(any_widget("Vertical Film"));
    NqOBJ *frame = parent_of(any_widget("Depth of field"));
    // If both were the same object, the checks below could not tell a moved frame from a frame
    // whose contents were pulled out.
    ASSERT_NE(frame, window);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqTAG_END);
    ASSERT_NE(other, nullptr);
    // The frame itself is in this list, but the Depth of field widget is not: it moves along
    // inside its frame and must keep that frame as its parent.
    std::vector<NqOBJ *> moved = {any_widget("Projection"), any_widget("Current"), any_widget("Flashlight"),
                                  any_widget("Position"),   any_widget("F-Stop"),  frame};
    NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
    for (NqOBJ *w : moved) EXPECT_EQ(parent_of(w), other);
    NqSetAttrs(g, NqWGA_Parent, window, NqTAG_END);
    for (NqOBJ *w : moved) EXPECT_EQ(parent_of(w), window);
    EXPECT_EQ(parent_of(any_widget("Depth of field")), frame);
    // Deleted only after the widgets have gone back to the window, so that it has none of the
    // page's widgets left as children.
    NqObjectDelete(other);
}

// The current camera: checking Current on one camera of three clears the others in the same
// step, so one undo brings the former current camera back.
TEST_F(CameraPageTest, CurrentMakesOneCameraCurrentAndUndoRestoresTheFormer)
{
    // A scene of its own, since clearing the other current cameras takes a root level under which
    // they can be found. The level is inserted into the layer first and then named as its root.
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_NE(scene, nullptr);
    NqSendMsgA(scene, NqRM_REF, NULL);
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(scene, NqOLAYM_INSERT, NULL, NULL, root);
    NqSetAttrs(scene, NqPLAYA_Root, root, NqTAG_END);
    NqOBJ *cams[3];
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    for (NqOBJ *&c : cams) {
        c = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqTAG_END);
        ASSERT_NE(NqSendMsgA3(scene, NqPLAYM_INSERTTO, root, NULL, c), nullptr);
    }
    // The former current camera is deliberately not the selected one: the page has to reach a
    // camera outside the selection to clear it.
    seti(cams[0], NqCAMA_IsCurrent, 1);
    NqSendMsgA3(scene, NqOLAYM_SELECTOBJ, NULL, NULL, cams[1]);
    NqOBJ *w = NqHostPropWinOpen(scene, NULL, NULL);
    ASSERT_NE(w, nullptr);
    NqOBJ *current = nullptr;
    NqOBJ *window = nullptr;
    NqGetAttrs(w, NqPRPWINA_Window, &window, NqTAG_END);
    ASSERT_NE(window, nullptr);
    current = find_labelled(window, "Current");
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(disabled(current)) << "one camera selected";

    ASSERT_TRUE(NqHostGadChooseInt(current, 1));
    // All three flags are compared at once, so a camera that was wrongly switched on is caught as
    // well as one that was not cleared.
    EXPECT_EQ((std::vector<NqINT>{geti(cams[0], NqCAMA_IsCurrent), geti(cams[1], NqCAMA_IsCurrent),
                                  geti(cams[2], NqCAMA_IsCurrent)}),
              (std::vector<NqINT>{0, 1, 0}));
    // A single undo must bring back {1, 0, 0}. If clearing cams[0] and setting cams[1] were two
    // steps, one undo would leave a state between the two.
    ASSERT_NE(NqSendMsgA3(scene, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    EXPECT_EQ((std::vector<NqINT>{geti(cams[0], NqCAMA_IsCurrent), geti(cams[1], NqCAMA_IsCurrent),
                                  geti(cams[2], NqCAMA_IsCurrent)}),
              (std::vector<NqINT>{1, 0, 0}));

    // Unchecking touches only the selection.
    seti(cams[2], NqCAMA_IsCurrent, 1);
    // Written directly, the attribute does not clear the other cameras, so two are current here.
    // Unchecking then has to clear cams[1] and leave cams[2] alone.
    seti(cams[1], NqCAMA_IsCurrent, 1);
    ASSERT_TRUE(NqHostGadChooseInt(current, 0));
    EXPECT_EQ(geti(cams[1], NqCAMA_IsCurrent), 0);
    EXPECT_EQ(geti(cams[2], NqCAMA_IsCurrent), 1);

    // Two cameras selected: Current is disabled.
    NqSendMsgA3(scene, NqOLAYM_SELECTOBJ, NULL, NULL, cams[2]);
    // cams[1] is still selected, so this makes two. The window and the widget are looked up again
    // because the selection has changed since they were first fetched.
    NqGetAttrs(w, NqPRPWINA_Window, &window, NqTAG_END);
    EXPECT_TRUE(disabled(find_labelled(window, "Current")));
    // The properties window goes before the layer it shows.
    NqObjectDelete(w);
    NqObjectDelete(scene);
}

// A scene opened from its file, two cameras, the first current: the filer made the loaded level
// the scene root, so checking Current on the second leaves it the only current camera.
TEST_F(CameraPageTest, CurrentInALoadedSceneLeavesOneCurrentCamera)
{
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_NE(prims, nullptr);
    NqSendMsgA(prims, NqRM_REF, NULL);
    LoadedCameraScene scene;
    ASSERT_TRUE(scene.load(app, prims, 2));
    // Checks the starting point: had the loader left no camera current, the final check would not
    // show that the first one was cleared.
    ASSERT_EQ(scene.current(), (std::vector<NqINT>{1, 0}));
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, scene.cameras[1]);
    NqOBJ *w = NqHostPropWinOpen(prims, NULL, NULL);
    ASSERT_NE(w, nullptr);
    NqOBJ *window = nullptr;
    NqGetAttrs(w, NqPRPWINA_Window, &window, NqTAG_END);
    // With no window the lookup is skipped, and the assertion below reports either failure.
    NqOBJ *current = window ? find_labelled(window, "Current") : nullptr;
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(NqHostGadChooseInt(current, 1));
    EXPECT_EQ(scene.current(), (std::vector<NqINT>{0, 1}));
    NqObjectDelete(w);
    NqObjectDelete(prims);
}

// Values the cameras cannot project with, given on the page: each camera keeps its own value.
// A relative drag over two cameras keeps each view angle inside 0..pi.
TEST_F(CameraPageTest, FieldsLeaveEveryCameraValid)
{
    // Each row gives its field one value it must refuse: zero, negative, NaN or infinite. The
    // projection is set to the one in which that field is enabled.
    struct Row {
        const char *label;
        NqINT attribute;
        NqFLOAT given;
        NqINT projection;
    } rows[] = {
        {"Focal length [mm]", NqCAMA_FocalLength, 0.0, NqCAMP_PERSPECTIVE},
        {"Aspect ratio", NqCAMA_AspectRatio, -1.0, NqCAMP_PERSPECTIVE},
        {"Scale", NqCAMA_Scale, 0.0, NqCAMP_ORTHOGRAPHIC},
        {"F-Stop", NqCAMA_Fstop, NAN, NqCAMP_PERSPECTIVE},
        {"View angle", NqCAMA_Angle, INFINITY, NqCAMP_PERSPECTIVE},
    };
    ASSERT_NE(page(), nullptr);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        seti(a, NqCAMA_Projection, r.projection);
        seti(b, NqCAMA_Projection, r.projection);
        // The two cameras start from different values, so a page that replaced a refused value
        // with one common default would fail for at least one of them.
        setf(a, r.attribute, 0.5);
        setf(b, r.attribute, 0.75);
        refresh();
        NqOBJ *w = widget(r.label);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(NqHostGadPress(w));
        // The host call still succeeds; the refusal shows only in the cameras, which keep 0.5 and
        // 0.75.
        ASSERT_TRUE(NqHostGadDragFloat(w, r.given, FALSE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, r.attribute), 0.5);
        EXPECT_DOUBLE_EQ(getf(b, r.attribute), 0.75);
    }

    // The flash colour field: a NaN channel leaves both colours.
    const NqVECTOR red = {1, 0, 0};
    NqSetAttrs(a, NqCAMA_Flash, &red, NqTAG_END);
    NqSetAttrs(b, NqCAMA_Flash, &red, NqTAG_END);
    refresh();
    // Only the first channel is NaN. The red of both cameras staying at 1 shows that the NaN was
    // not stored.
    const NqFLOATCOLOR3 bad = {NAN, 0.5, 0.5};
    NqOBJ *flash = any_widget("Flashlight");
    ASSERT_NE(flash, nullptr);
    ASSERT_TRUE(NqHostGadDragColor(flash, &bad));
    EXPECT_EQ(getv(a, NqCAMA_Flash).r, 1.0);
    EXPECT_EQ(getv(b, NqCAMA_Flash).r, 1.0);

    // A relative drag moves each camera from its own angle and stops each at the range's ends.
    seti(a, NqCAMA_Projection, NqCAMP_PERSPECTIVE);
    seti(b, NqCAMA_Projection, NqCAMP_PERSPECTIVE);
    setf(a, NqCAMA_Angle, 0.5);
    setf(b, NqCAMA_Angle, 1.0);
    refresh();
    NqOBJ *angle = widget("View angle");
    ASSERT_TRUE(NqHostGadPress(angle));
    // a goes from 0.5 to 3.0, still below pi, while b would go from 1.0 to 3.5 and stops at pi.
    // Each camera is limited on its own, so b reaching its end does not hold a back.
    ASSERT_TRUE(NqHostGadDragFloat(angle, 2.5, TRUE));
    EXPECT_DOUBLE_EQ(getf(a, NqCAMA_Angle), 3.0);
    EXPECT_DOUBLE_EQ(getf(b, NqCAMA_Angle), M_PI);
    // Still the same press. Taking 4 away brings both below zero, so both stop at 0, the lower
    // end.
    ASSERT_TRUE(NqHostGadDragFloat(angle, -4.0, TRUE));
    ASSERT_TRUE(NqHostGadRelease(angle));
    EXPECT_DOUBLE_EQ(getf(a, NqCAMA_Angle), 0.0);
    EXPECT_DOUBLE_EQ(getf(b, NqCAMA_Angle), 0.0);
}

// Two cameras with different values: a click changes nothing, a relative drag moves each from
// its own value as one undo step, and undo shows the values again on the open page.
TEST_F(CameraPageTest, DragsOnCamerasWithDifferentValues)
{
    // Set before the page opens, so the conflict mark checked below comes from the first display
    // and not from a refresh.
    setf(a, NqCAMA_Angle, 0.5);
    setf(b, NqCAMA_Angle, 1.0);
    ASSERT_NE(page(), nullptr);
    NqOBJ *w = widget("View angle");
    EXPECT_EQ(conflict(w), 1);

    // A click on a field of any kind leaves each camera with its own value.
    const NqVECTOR pa = {1, 1, 1}, pb = {2, 2, 2};
    NqSetAttrs(a, NqCAMA_Position, &pa, NqCAMA_Flash, &pa, NqTAG_END);
    NqSetAttrs(b, NqCAMA_Position, &pb, NqCAMA_Flash, &pb, NqTAG_END);
    refresh();
    for (const char *label : {"View angle", "Position", "Flashlight"}) {
        NqOBJ *clicked = any_widget(label);
        ASSERT_TRUE(NqHostGadPress(clicked)) << label;
        ASSERT_TRUE(NqHostGadRelease(clicked)) << label;
        // The angles, positions and colours are checked after each click, whichever field was
        // clicked, so a press that writes the shown value to both cameras is caught on any of
        // them.
        EXPECT_DOUBLE_EQ(getf(a, NqCAMA_Angle), 0.5) << label;
        EXPECT_DOUBLE_EQ(getf(b, NqCAMA_Angle), 1.0) << label;
        for (NqINT tag : {NqCAMA_Position, NqCAMA_Flash}) {
            EXPECT_DOUBLE_EQ(getv(a, tag).s, 1) << label;
            EXPECT_DOUBLE_EQ(getv(b, tag).s, 2) << label;
        }
    }

    NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(w));
    // Two moves in one press add up: a goes 0.5, 0.6, 0.7 and b 1.0, 1.1, 1.2. Both moves and both
    // cameras share one undo step.
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.1, TRUE));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.1, TRUE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_DOUBLE_EQ(getf(a, NqCAMA_Angle), 0.7);
    EXPECT_DOUBLE_EQ(getf(b, NqCAMA_Angle), 1.2);
    EXPECT_EQ(undo_steps(), steps + 1);

    ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    EXPECT_DOUBLE_EQ(getf(a, NqCAMA_Angle), 0.5);
    EXPECT_DOUBLE_EQ(getf(b, NqCAMA_Angle), 1.0);
    // The widget is looked up again after the undo and must show a's 0.5 with the conflict mark,
    // without the test calling refresh().
    w = widget("View angle");
    EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 0.5);
    EXPECT_EQ(conflict(w), 1);

    // Closing the window mid-drag closes the step: the drag is one step, and the next write
    // is a step of its own.
    steps = undo_steps();
    // Emptied so that bracket_messages() holds just what this drag sends.
    layer_log().clear();
    ASSERT_TRUE(NqHostGadPress(w));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
    // No release was sent, so closing the window has to send the closing message. Without it the
    // step would stay open on the layer.
    close_window();
    // Exactly one opening and one closing message: closing the window must neither leave out the
    // second nor send it twice.
    EXPECT_EQ(bracket_messages(), concat(OPEN, CLOSE));
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_DOUBLE_EQ(getf(a, NqCAMA_Angle), 0.75);
    EXPECT_DOUBLE_EQ(getf(b, NqCAMA_Angle), 1.25);
}

// A drag of the flash colour is one undo step, undone whole on every camera.
TEST_F(CameraPageTest, FlashColourDragIsOneUndoStep)
{
    // Different starting colours, so the undo must restore each camera's own value and not one
    // colour for both.
    const NqFLOATCOLOR3 ca = {0.1f, 0.1f, 0.1f}, cb = {0.2f, 0.2f, 0.2f};
    NqSetAttrs(a, NqCAMA_Flash, &ca, NqTAG_END);
    NqSetAttrs(b, NqCAMA_Flash, &cb, NqTAG_END);
    ASSERT_NE(page(), nullptr);
    NqOBJ *flash = any_widget("Flashlight");
    const NqINT steps = undo_steps();
    const NqFLOATCOLOR3 moves[] = {{0.5f, 0, 0}, {0.75f, 0, 0}, {1, 0, 0}};
    ASSERT_TRUE(NqHostGadPress(flash));
    // Three moves within one press; only the last, full red, may remain on the cameras, and all
    // three must fit in one undo step.
    for (const NqFLOATCOLOR3 &c : moves) ASSERT_TRUE(NqHostGadDragColor(flash, &c));
    ASSERT_TRUE(NqHostGadRelease(flash));
    EXPECT_DOUBLE_EQ(getv(a, NqCAMA_Flash).r, 1);
    EXPECT_DOUBLE_EQ(getv(b, NqCAMA_Flash).r, 1);
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_NE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    // 0.1f is not exactly 0.1, hence the tolerance in place of an exact comparison.
    EXPECT_NEAR(getv(a, NqCAMA_Flash).r, 0.1, 1e-6);
    EXPECT_NEAR(getv(b, NqCAMA_Flash).r, 0.2, 1e-6);
}

// The post-effects layer is followed while the page lives: a layer deleted first is forgotten
// (its list is cleared), and a page deleted first is no longer told of the layer.
TEST_F(CameraPageTest, PostEffectsLayerAndPageMayGoInEitherOrder)
{
    for (bool layer_first : {true, false}) {
        SCOPED_TRACE(layer_first);
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
        NqOBJ *effects = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        ASSERT_NE(effects, nullptr);
        // The page is made without a properties window, so the test can delete the page and the
        // layer in either order itself.
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_CAMERAPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                           NqPRPGADA_PostEffects, effects, NqTAG_END);
        ASSERT_NE(g, nullptr);
        NqOBJ *list = find_labelled(window, "Lens flare");
        ASSERT_NE(list, nullptr);
        NqOBJ *listed = nullptr;
        // The list keeps the layer it shows in its user data; reading it tells whether the page
        // still points at the layer.
        NqGetAttrs(list, NqWGA_UserData, &listed, NqTAG_END);
        EXPECT_EQ(listed, effects);
        if (layer_first) {
            NqObjectDelete(effects);
            NqGetAttrs(list, NqWGA_UserData, &listed, NqTAG_END);
            EXPECT_EQ(listed, nullptr);
            NqObjectDelete(g);
        } else {
            NqObjectDelete(g);
            // Changing the layer after the page is gone, then running the idle work, gives any
            // notice still meant for the deleted page the chance to arrive.
            NqSendMsgA3(effects, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(NqCLID_EFFECT, NqTAG_END));
            while (NqAppDoIdle(app)) {}
            NqObjectDelete(effects);
        }
        // Drains what the deletions queued while the window still exists.
        while (NqAppDoIdle(app)) {}
        NqObjectDelete(window);
    }
}

// Whatever part cannot be made, the page answers NULL and leaves nothing behind (the test build
// checks for leaks) and nothing following it.
TEST_F(CameraPageTest, AFailedCreationAnswersNullAndLeavesNothing)
{
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *effects = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(effects, nullptr);
    {
        // Lives for this block only. It counts the parts made of the listed classes and can make
        // the one with a chosen number fail.
        FailingParts parts({NqCLID_PACKER, NqCLID_FRAME, NqCLID_VECTORGADGET, NqCLID_FLOATGADGET, NqCLID_CHECKBOX,
                            NqCLID_RADIO, NqCLID_CYCLE, NqCLID_COLORGADGET, NqCLID_LISTLAYERCYCLE});
        FailingParts::made() = 0;
        // Zero means that no part fails. This complete creation is there to learn how many parts a
        // page has.
        FailingParts::fail_at() = 0;
        NqOBJ *whole = (NqOBJ *)NqObjectCreate(NqCLID_CAMERAPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                               NqPRPGADA_PostEffects, effects, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        // Keeps the loop below meaningful: if the parts were not counted, it would run no round
        // and the test would pass without testing anything.
        EXPECT_GT(parts_made, 20);
        // Numbers start at 1. Every possible failing part gets its own round, and the counter is
        // reset each time so that the number refers to the current creation.
        for (int fail = 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(NqCLID_CAMERAPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer,
                                     NqPRPGADA_PostEffects, effects, NqTAG_END),
                      nullptr)
                << fail;
        }
        // Failing is switched off again before the block ends, so the effect created below is not
        // affected.
        FailingParts::fail_at() = 0;
    }
    // No failed page is still a dependent of the layer: its changes reach nobody deleted.
    NqSendMsgA3(effects, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(NqCLID_EFFECT, NqTAG_END));
    // The insertion may be reported from the idle queue, so the queue is emptied before the layer
    // is deleted.
    while (NqAppDoIdle(app)) {}
    NqObjectDelete(effects);
    NqObjectDelete(window);
}

} // namespace

// ---- single-camera mode ----

namespace {

constexpr NqCLID CLID_COUNTEDPAGE = 3390; // the camera page, counting the refreshes it receives
constexpr NqCLID CLID_LISTENER = 3391;    // records the announcements it is sent
// Two different method numbers let the listener tell by which route an announcement came.
constexpr int NOTIFY = 4711, MAPPED = 4712;

// One announcement as the listener received it. The value is kept as the raw word: for a float
// edit it points to an NqFLOATGVAL, for a choice it is the number itself.
struct Announcement {
    int method;
    NqINT id, event;
    void *value;
};

// Dispatch functions are plain functions called by the object system, so what they record has to
// live outside the fixture. It outlasts a test, which is why SetUp() empties it.
std::vector<Announcement> &announcements()
{
    static std::vector<Announcement> v;
    return v;
}

int &refreshes()
{
    static int n = 0;
    return n;
}

// Counts the refresh before passing it on, so a refresh that the page itself chooses to ignore is
// counted too.
void *counted_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqPRPGADM_DOUPDATE) refreshes()++;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The notify method carries (id, event, value); a mapping carries (id, gadget, value).
void *listener_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NOTIFY || method == MAPPED) {
        // A mapping carries the gadget in the place where the notify method has its event, so -1
        // is stored to mark that there is none.
        announcements().push_back({method, NqWordToInt(p1), method == NOTIFY ? NqWordToInt(p2) : -1, p3});
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Holds the page in single-camera mode: no layer is its model, one camera is edited directly, and
// a listener hears of edits both as notify object and through a mapping. A test that deletes one
// of these objects must set its pointer to nullptr, because TearDown() deletes whatever is left.
class SingleCameraTest : public GadgetTest {
  protected:
    NqOBJ *window = nullptr, *camera = nullptr, *other = nullptr, *listener = nullptr, *gadget = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        announcements().clear();
        refreshes() = 0;
        ASSERT_TRUE(NqRegisterCameraClass(app));
        ASSERT_TRUE(NqRegisterCameraPropGadgetClass(app));
        // A subclass of the page that differs only in its dispatcher, so the tests exercise the
        // page's real behaviour while counting its refreshes.
        ASSERT_TRUE(NqClassCreate(NqCLID_CAMERAPROPGADGET, CLID_COUNTEDPAGE, counted_dispatch, 0, NqRCA_Name,
                                  "countedcamerapage", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, CLID_LISTENER, listener_dispatch, 0, NqRCA_Name, "listener", NqTAG_END));
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        camera = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqTAG_END);
        other = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqTAG_END);
        listener = (NqOBJ *)NqObjectCreate(CLID_LISTENER, NqTAG_END);
        ASSERT_TRUE(window && camera && other && listener);
        gadget = (NqOBJ *)NqObjectCreate(CLID_COUNTEDPAGE, NqWGA_Parent, window, NqCAMGA_SingleModel, camera,
                                         NqCAMGA_NotifyObject, listener, NqCAMGA_NotifyMethod, NqIntToWord(NOTIFY),
                                         NqTAG_END);
        ASSERT_NE(gadget, nullptr);
        // The mapping is a second route beside the notify object. Having both lets the tests check
        // that one keeps working when the other is removed.
        NqSendMsg(gadget, NqWGM_MAPCHANGES, NqWGA_MapToObj, listener, NqWGA_MapToMethod, NqIntToWord(MAPPED),
                  NqTAG_END);
    }

    void TearDown() override
    {
        // The page goes first, while the camera, the listener and the window it uses still exist.
        // The null tests cover a SetUp() that stopped early and tests that deleted an object
        // themselves.
        if (gadget) NqObjectDelete(gadget);
        for (NqOBJ *o : {camera, other, listener, window})
            if (o) NqObjectDelete(o);
        GadgetTest::TearDown();
    }

    // Runs the queued work until none is left; queued refreshes take effect here.
    void idle()
    {
        while (NqAppDoIdle(app)) {}
    }

    NqOBJ *field(const char *label) const
    {
        NqOBJ *w = find_labelled(window, label);
        // Records the failure with the label but still returns NULL, so a caller that goes on to
        // use the widget must check it.
        if (!w) ADD_FAILURE() << "no widget labelled " << label;
        return w;
    }

    static void setf(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
};

TEST_F(SingleCameraTest, TenCameraChangesGiveOneIdleRefresh)
{
    EXPECT_EQ(refreshes(), 0) << "the first refresh waits for the idle pass";
    idle();
    EXPECT_EQ(refreshes(), 1);
    // The last write is 0.1 * 10, so the field must show 1.0 after the one refresh that covers all
    // ten changes.
    for (int i = 1; i <= 10; i++) setf(camera, NqCAMA_Angle, 0.1 * i);
    EXPECT_EQ(refreshes(), 1);
    EXPECT_NE(getf(field("View angle"), NqFLGA_Float), 1.0);
    idle();
    EXPECT_EQ(refreshes(), 2);
    EXPECT_DOUBLE_EQ(getf(field("View angle"), NqFLGA_Float), 1.0);

    // A refresh the gadget did not queue itself changes nothing.
    NqFLOAT shown = 9;
    // 9 is put into the widget while the camera still holds 1.0. Had the direct message below been
    // obeyed, the field would go back to 1.0.
    NqSetAttrs(field("View angle"), NqFLGA_Float, &shown, NqTAG_END);
    NqSendMsgA3(gadget, NqPRPGADM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_DOUBLE_EQ(getf(field("View angle"), NqFLGA_Float), 9.0);
}

TEST_F(SingleCameraTest, RefreshShowsTheCamera)
{
    // Everything is written before the idle pass, so the first refresh alone has to show all of
    // it.
    setf(camera, NqCAMA_FocalLength, 0.05);
    setf(camera, NqCAMA_AspectRatio, 0.5625);
    NqSetAttrs(camera, NqCAMA_Projection, NqIntToWord(NqCAMP_ORTHOGRAPHIC), NqCAMA_IsCurrent, NqIntToWord(1),
               NqCAMA_DepthOfField, NqIntToWord(1), NqTAG_END);
    const NqVECTOR at = {1, 2, 3};
    NqSetAttrs(camera, NqCAMA_Direction, &at, NqTAG_END);
    idle();
    EXPECT_DOUBLE_EQ(getf(field("Focal length [mm]"), NqFLGA_Float), 0.05);
    EXPECT_DOUBLE_EQ(getv(field("Aimpoint"), NqVCGA_Vector).t, 3);
    EXPECT_EQ(geti(field("Type"), NqMXGA_Active), NqCAMTYPE_PAL2);
    EXPECT_EQ(geti(field("Current"), NqGCBA_Checked), 1);
    EXPECT_EQ(geti(field("Depth of field"), NqGCBA_Checked), 1);
    EXPECT_EQ(geti(field("Projection"), NqMXGA_Active), NqCAMP_ORTHOGRAPHIC);
    // Unlike the page over a layer, the single-camera page also disables Vertical Film for an
    // orthographic camera.
    for (const char *off : {"View angle", "Focal length [mm]", "Vertical Film"})
        EXPECT_EQ(geti(field(off), NqGA_Disabled), 1) << off;
    EXPECT_EQ(geti(field("Scale"), NqGA_Disabled), 0);
}

// Each edit goes to the camera and is announced, to the notify object and through the
// gadget's mappings, under the id the owner knows it by.
TEST_F(SingleCameraTest, EditsWriteTheCameraAndAreAnnounced)
{
    // Gets the first queued refresh out of the way, so that it cannot run among the edits.
    idle();
    struct Case {
        const char *label;
        bool is_float; // else a choice of `value`
        NqFLOAT value;
        NqINT attribute;
        // The announced id need not match the label: View angle reports as NqCAMGM_SCALE and Focus
        // as NqCAMGM_AIMPOINT. Owners tell edits apart by these ids, so changing one breaks them.
        NqINT announced; // 0: nothing announced
    } cases[] = {
        {"View angle", true, 0.5, NqCAMA_Angle, NqCAMGM_SCALE},
        {"Focus", true, 3, NqCAMA_FocusingDistance, NqCAMGM_AIMPOINT},
        {"F-Stop", true, 8, NqCAMA_Fstop, NqCAMGM_FSTOP},
        {"Type", false, NqCAMTYPE_PAL, NqCAMA_AspectRatio, NqCAMGM_ASPECTRATIO},
        {"Type", false, NqCAMTYPE_CUSTOM, NqCAMA_AspectRatio, 0},
        {"Depth of field", false, 1, NqCAMA_DepthOfField, NqCAMGM_DOFONOFF},
        {"Lens flare", false, 0, NqCAMA_LensFlare, NqCAMGM_FLARENAME}, // None: no name
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        announcements().clear();
        NqOBJ *w = field(k.label);
        ASSERT_NE(w, nullptr);
        if (k.is_float) {
            // There is no press or release, so each edit gives one event, which the checks below
            // expect to be NqVALGAD_DRAG.
            ASSERT_TRUE(NqHostGadDragFloat(w, k.value, FALSE));
            EXPECT_DOUBLE_EQ(getf(camera, k.attribute), k.value);
        } else {
            ASSERT_TRUE(NqHostGadChooseInt(w, (NqINT)k.value));
        }
        if (!k.announced) {
            // Choosing Custom sets no ratio, so neither route may report anything.
            EXPECT_TRUE(announcements().empty());
            continue;
        }
        // One announcement for each route, the notify object first and the mapping second.
        ASSERT_EQ(announcements().size(), 2u);
        EXPECT_EQ(announcements()[0].method, NOTIFY);
        EXPECT_EQ(announcements()[1].method, MAPPED);
        for (const Announcement &a : announcements()) EXPECT_EQ(a.id, k.announced);
        if (k.is_float) {
            EXPECT_EQ(announcements()[0].event, NqVALGAD_DRAG);
            EXPECT_DOUBLE_EQ(((NqFLOATGVAL *)announcements()[0].value)->f, k.value);
        } else {
            EXPECT_EQ(announcements()[0].event, NqOGM_GADGETUP);
            // A choice is announced as the entry chosen. For Type that is the preset number, not
            // the ratio written to the camera, although the id is the aspect ratio's.
            EXPECT_EQ(NqWordToInt(announcements()[0].value), (NqINT)k.value);
        }
    }
    // 0.75 was written by the preset row; the Custom row after it must have left it alone.
    EXPECT_DOUBLE_EQ(getf(camera, NqCAMA_AspectRatio), 0.75);
    EXPECT_EQ(geti(camera, NqCAMA_DepthOfField), 1);
    EXPECT_EQ(text_of(camera, NqCAMA_LensFlare), "");
}

// A drag starts from the camera's own value: the press changes nothing, each step moves it.
TEST_F(SingleCameraTest, RelativeDragMovesTheCameraFromItsValue)
{
    setf(camera, NqCAMA_Angle, 0.5);
    idle();
    NqOBJ *w = field("View angle");
    ASSERT_TRUE(NqHostGadPress(w));
    // The press alone must leave the camera at 0.5; the two moves then take it to 0.7.
    EXPECT_DOUBLE_EQ(getf(camera, NqCAMA_Angle), 0.5);
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.1, TRUE));
    ASSERT_TRUE(NqHostGadDragFloat(w, 0.1, TRUE));
    ASSERT_TRUE(NqHostGadRelease(w));
    EXPECT_DOUBLE_EQ(getf(camera, NqCAMA_Angle), 0.7);
    EXPECT_EQ(undo_steps(), 0) << "no layer is written";
}

TEST_F(SingleCameraTest, CurrentAndProjectionTouchOnlyThisCamera)
{
    idle();
    // The other camera is current beforehand. With no scene to search, checking Current here must
    // leave it current, unlike the page over a layer, which clears the others.
    NqSetAttrs(other, NqCAMA_IsCurrent, NqIntToWord(1), NqTAG_END);
    ASSERT_TRUE(NqHostGadChooseInt(field("Current"), 1));
    EXPECT_EQ(geti(camera, NqCAMA_IsCurrent), 1);
    EXPECT_EQ(geti(other, NqCAMA_IsCurrent), 1);

    ASSERT_TRUE(NqHostGadChooseInt(field("Projection"), NqCAMP_ORTHOGRAPHIC));
    EXPECT_EQ(geti(camera, NqCAMA_Projection), NqCAMP_ORTHOGRAPHIC);
    EXPECT_EQ(geti(field("Vertical Film"), NqGA_Disabled), 1);
    EXPECT_EQ(geti(field("View angle"), NqGA_Disabled), 1);
    // The choice itself only disables fields that no longer apply. Enabling Scale is left to the
    // refresh that the camera's change has queued, hence the idle pass before the last two checks.
    EXPECT_EQ(geti(field("Scale"), NqGA_Disabled), 1) << "until the refresh";
    idle();
    EXPECT_EQ(geti(field("Focal length [mm]"), NqGA_Disabled), 1);
    EXPECT_EQ(geti(field("Scale"), NqGA_Disabled), 0);
}

// Without a camera nothing is written, and the edits are still announced.
TEST_F(SingleCameraTest, WithoutACameraEditsAreOnlyAnnounced)
{
    idle();
    // The camera and the notify object are both removed, but the mapping stays, so the edit below
    // must give exactly one announcement.
    NqSetAttrs(gadget, NqCAMGA_SingleModel, NULL, NqCAMGA_NotifyObject, NULL, NqTAG_END);
    ASSERT_TRUE(NqHostGadDragFloat(field("F-Stop"), 4, FALSE));
    EXPECT_DOUBLE_EQ(getf(camera, NqCAMA_Fstop), 0.0);
    ASSERT_EQ(announcements().size(), 1u);
    EXPECT_EQ(announcements()[0].method, MAPPED);
    EXPECT_EQ(announcements()[0].id, NqCAMGM_FSTOP);
    setf(camera, NqCAMA_Fstop, 2);
    idle();
    // The 1 is the refresh from the first idle pass: neither removing the camera nor changing it
    // afterwards may add another.
    EXPECT_EQ(refreshes(), 1) << "the former camera is no longer followed";
}

// The gadget follows only its present camera: given another one, a model, or deleted, it stops
// following the old one; a camera deleted first is forgotten. Nothing reaches a deleted object.
TEST_F(SingleCameraTest, FollowsOnlyItsPresentCamera)
{
    enum Step { OTHER_CAMERA, LAYER_MODEL, GADGET_DELETED, CAMERA_DELETED };
    // The steps share one loop and depend on what the step before left behind, so the objects a
    // step deleted are created again at the top.
    for (Step step : {OTHER_CAMERA, LAYER_MODEL, GADGET_DELETED, CAMERA_DELETED}) {
        SCOPED_TRACE(step);
        if (!gadget)
            gadget =
                (NqOBJ *)NqObjectCreate(CLID_COUNTEDPAGE, NqWGA_Parent, window, NqCAMGA_SingleModel, camera, NqTAG_END);
        if (!camera) camera = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqTAG_END);
        ASSERT_TRUE(gadget && camera);
        NqSetAttrs(gadget, NqCAMGA_SingleModel, camera, NqTAG_END);
        // Work queued by attaching the camera is run before the counter is reset, so that what is
        // counted afterwards belongs to the step alone.
        idle();
        refreshes() = 0;
        switch (step) {
        case OTHER_CAMERA: NqSetAttrs(gadget, NqCAMGA_SingleModel, other, NqTAG_END); break;
        case LAYER_MODEL: NqSetAttrs(gadget, NqWGA_Model, layer, NqTAG_END); break;
        case GADGET_DELETED:
            NqObjectDelete(gadget);
            // Cleared so that the next round creates a new page and TearDown() does not delete
            // this one twice.
            gadget = nullptr;
            break;
        case CAMERA_DELETED:
            NqObjectDelete(camera);
            camera = nullptr;
            // The page must take an edit after its camera is gone: it has to have dropped the
            // pointer by now.
            ASSERT_TRUE(NqHostGadDragFloat(field("F-Stop"), 4, FALSE));
            break;
        }
        // Changes the camera that should no longer be followed. The zero below then shows that the
        // old link is cut.
        if (camera) setf(camera, NqCAMA_Fstop, 5);
        idle();
        EXPECT_EQ(refreshes(), 0);
        if (step == OTHER_CAMERA) {
            // The counterpart of the zero above: a change to the new camera must give one refresh
            // and show its 6, so the page has really moved over and not just stopped following.
            setf(other, NqCAMA_Fstop, 6);
            idle();
            EXPECT_EQ(refreshes(), 1);
            EXPECT_DOUBLE_EQ(getf(field("F-Stop"), NqFLGA_Float), 6.0);
        }
        if (step == LAYER_MODEL) {
            // This page now has a layer as its model, so it is dropped and the next step starts
            // with a fresh one in single-camera mode.
            NqObjectDelete(gadget);
            gadget = nullptr;
        }
    }
}

} // namespace
