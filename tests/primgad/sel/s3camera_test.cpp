// The camera and camera backdrop tool bars, shown by the host's selection gadget for selected
// cameras and backdrops and driven through their widgets, the macro recorder and the tool menu.
#include "selgad/s3camera.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "nqcode/nqunitconv.h"
#include "nqgad/nqeditmode.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiacamback.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqbackdrop.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqwinstandin.h"
#include "selgad/s3backdrop.h"
#include "support/camera_scene.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// Drives the camera and backdrop tool bars as a user would. The fixture registers both bar classes
// and ties them to their object classes, so that a test selects objects, lets the selection gadget
// show the matching bar and then clicks or drags the bar's widgets. Results are read back from the
// objects' attributes, the macro recorder and the primitive layer's undo counters, which all tests
// share through the base fixture. Bars from show_bar belong to the selection gadget, while those
// from loose_bar are deleted by the test. The recorder is cleared just before an action whose
// records are compared.
class CameraBarTest : public SelGadTest {
  protected:
    // The base fixture goes first, since the registrations need its `app`.
    void SetUp() override
    {
        SelGadTest::SetUp();
        // Both classes are registered twice for every test here, which is what lets the first test
        // count one extension method and one tool after two registrations. Both rounds must answer
        // 1.
        for (int i = 0; i < 2; i++) {
            ASSERT_EQ(NqRegisterCameraToolGadgetClass(app), 1);
            ASSERT_EQ(NqRegisterBackdropToolGadgetClass(app), 1);
        }
        // Ties each object class to its bar class in the selection gadget; show_bar relies on this
        // pairing to get a bar for a selected camera or backdrop.
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_CAMERA),
                        NqIntToWord(NqCLID_CAMERATOOLGADGET), NqTAG_END);
        NqSendClassMsg3(NqCLID_IASELECTGADGET, NqIASELGADM_REGISTERPRIMTOOL, NqIntToWord(NqCLID_CAMERABACKDROP),
                        NqIntToWord(NqCLID_BACKDROPTOOLGADGET), NqTAG_END);
    }

    // The bar the selection gadget shows for the selection, when it is of class `clid`.
    NqOBJ *show_bar(NqCLID clid)
    {
        // Exactly one bar must be shown. No bar, several bars or a bar of another class all come
        // back as null, so a test needs just one ASSERT_NE before it casts the bar's record.
        if (NqSelGadShow(selgad) != 1) return nullptr;
        NqOBJ *bar = NqSelGadBar(selgad, 0);
        return bar && NqCL_ID(bar) == clid ? bar : nullptr;
    }

    // A bar of `clid` on the window and the layers, not shown by the selection gadget.
    NqOBJ *loose_bar(NqCLID clid, NqOBJ *on_prims, NqOBJ *on_layer)
    {
        // Either layer may be null, which the tests use for bars that have nothing to work on. The
        // selection gadget does not know this bar, so the test that makes it also deletes it.
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqPTGA_PrimLayer, on_prims, NqPTGA_Layer, on_layer,
                                       NqTAG_END);
    }

    // Points into the bar itself, so the result ends with the bar; a test that needs the widgets
    // afterwards copies the record first. The bar must be of the camera bar's class, as nothing
    // here checks it.
    static NqCAMERATOOLDATA *camera_data(NqOBJ *bar)
    {
        return (NqCAMERATOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_CAMERATOOLGADGET), bar);
    }
    static NqBACKDROPTOOLDATA *backdrop_data(NqOBJ *bar)
    {
        return (NqBACKDROPTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_BACKDROPTOOLGADGET), bar);
    }

    static NqFLOATCOLOR3 colour_of(NqOBJ *o, NqINT tag)
    {
        // Starts at -1, which none of the colours in these tests contains, so an attribute that is
        // not answered cannot pass for a match.
        NqFLOATCOLOR3 c = {-1, -1, -1};
        NqGetAttrs(o, tag, &c, NqTAG_END);
        return c;
    }
    static void expect_colour(const NqFLOATCOLOR3 &got, const NqFLOATCOLOR3 &want)
    {
        EXPECT_FLOAT_EQ(got.red, want.red);
        EXPECT_FLOAT_EQ(got.green, want.green);
        EXPECT_FLOAT_EQ(got.blue, want.blue);
    }

    // Counts the undo steps; tests compare it before and after an action to see how many steps it
    // added.
    NqINT undo_steps() const { return layer_int_of(prims, NqOLAYA_UndoSteps); }
    // Is 1 while a drag holds its undo step open and 0 once the step is closed.
    NqINT undo_depth() const { return layer_int_of(prims, NqOLAYA_UndoDepth); }
    bool undo() { return NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL) != NULL; }

    // The scene's root level, named by the primitive layer, holding `count` cameras; none selected.
    std::vector<NqOBJ *> cameras_in_scene(int count)
    {
        // The cameras hang under this level, not directly in the layer, and the layer has to be
        // told that it is the root. Tests that call this set the root back to NULL before they
        // end.
        NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, root);
        NqSetAttrs(prims, NqPLAYA_Root, root, NqTAG_END);
        std::vector<NqOBJ *> out;
        for (int i = 0; i < count; i++) {
            NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqTAG_END);
            // Adding at the tail keeps the level's order the same as the returned vector's, so
            // cams[0] is the first camera in the scene.
            NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, cam);
            out.push_back(cam);
        }
        return out;
    }

    int tool_index(const std::string &label)
    {
        // The menu is asked for its count first and the labels are then read by position; the
        // position found is what NqSelGadRunTool takes. -1 means that no camera tool has this
        // label.
        for (int i = 0, n = NqSelGadToolMenu(selgad); i < n; i++) {
            NqCLID objclid = 0;
            const char *l = NqSelGadToolLabel(selgad, i, &objclid, nullptr);
            // The class is compared as well as the label, so a tool of the same name for another
            // object class does not match.
            if (objclid == NqCLID_CAMERA && label == l) return i;
        }
        return -1;
    }
};

// The tools the tool menu lists for cameras, by label.
std::vector<std::string> camera_tools(NqOBJ *selgad)
{
    std::vector<std::string> out;
    // Keeps the menu's order and any repeated label, so a comparison with the result also catches
    // a tool that was added twice.
    for (int i = 0, n = NqSelGadToolMenu(selgad); i < n; i++) {
        NqCLID objclid = 0;
        const char *label = NqSelGadToolLabel(selgad, i, &objclid, nullptr);
        if (objclid == NqCLID_CAMERA) out.push_back(label);
    }
    return out;
}

// The class must exist, because the result of NqClassFind is used unchecked.
int extension_methods(NqCLID clid, const std::string &name)
{
    int n = 0;
    // The list ends in a node whose `next` is null and which is no entry. The loop stops on it
    // without reading a name, so an empty list gives 0.
    for (NqNODE *node = NqClassFind(clid)->extensionmethods.head; node->next; node = node->next)
        if (name == ((NqEXTENSIONMETHOD *)node)->name) n++;
    return n;
}

// ---- registration ----

TEST_F(CameraBarTest, RegisteringTwiceAddsEachExtensionMethodAndToolOnce)
{
    EXPECT_EQ(NqClassFind(NqCLID_CAMERATOOLGADGET)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
    EXPECT_EQ(NqClassFind(NqCLID_BACKDROPTOOLGADGET)->super, NqClassFind(NqCLID_PRIMTOOLGADGET));
    EXPECT_NE(NqClassFind(NqCLID_IACAMBACK), nullptr);
    // The fixture has registered the classes twice by now, so a registration that added its method
    // each time would give 2 here.
    EXPECT_EQ(extension_methods(NqCLID_LAYER, "NqCameraCreateBackdrop"), 1);
    EXPECT_EQ(extension_methods(NqCLID_PRIMLAYER, "NqCamSetCurrent"), 1);
    EXPECT_EQ(camera_tools(selgad), (std::vector<std::string>{"Backdrop", "Current"}));
}

// A class that holds the camera bar's id refuses the registration, every time: nothing is
// added for it.
TEST_F(SelGadTest, ACameraBarRegistrationRefusedAddsNoExtensionMethodOrTool)
{
    // Takes the camera bar's id before any registration. The test runs on the plain SelGadTest for
    // that reason: CameraBarTest would have registered the real class already.
    NqCLASS *squatter =
        NqClassCreate(NqCLID_ROOT, NqCLID_CAMERATOOLGADGET, nullptr, 0, NqRCA_Name, "squatter", NqTAG_END);
    ASSERT_NE(squatter, nullptr);
    // The second attempt shows that the first refusal left nothing behind that would make a later
    // call succeed or add a part of the registration.
    for (int attempt = 0; attempt < 2; attempt++) {
        SCOPED_TRACE(attempt);
        // Cleared in each round, so that the check below sees this attempt's report and not the
        // one before.
        errors().clear();
        EXPECT_EQ(NqRegisterCameraToolGadgetClass(app), 0);
        EXPECT_FALSE(errors().empty()) << "the refusal is reported";
        EXPECT_EQ(NqClassFind(NqCLID_CAMERATOOLGADGET), squatter);
        EXPECT_EQ(extension_methods(NqCLID_LAYER, "NqCameraCreateBackdrop"), 0);
        EXPECT_EQ(extension_methods(NqCLID_PRIMLAYER, "NqCamSetCurrent"), 0);
        EXPECT_TRUE(camera_tools(selgad).empty());
    }
}

TEST_F(CameraBarTest, TheCurrentQueryAnswersForItsIdOnAnyList)
{
    // add_prim also selects the camera, so the layer's selection list below is not empty.
    NqOBJ *cam = add_prim(NqCLID_CAMERA);
    ASSERT_NE(cam, nullptr);
    NqOBJ *list = nullptr;
    // Two steps lead to the plain list: the layer gives its selection list object, and that object
    // gives the NqLIST inside it.
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    NqLIST *selected = nullptr, empty;
    NqGetAttrs(list, NqSLIA_List, &selected, NqTAG_END);
    // An NqLIST has to be initialised before use, even as an empty one.
    NqNewList(&empty);
    const struct Case {
        const char *what;
        NqLIST *list;
        NqINT id;
        intptr_t answer;
    } cases[] = {
        {"a camera selected", selected, NqCAMTGA_QuerySetCurrentId, 1},
        {"an empty list", &empty, NqCAMTGA_QuerySetCurrentId, 1},
        {"another id", selected, NqCAMTGA_QuerySetCurrentId + 1, 0},
        {"no list", nullptr, NqCAMTGA_QuerySetCurrentId, 0},
    };
    // The query goes to the class itself and not to a bar, so it can be answered while no bar
    // exists. In the table the answer depends on the id and on there being a list, not on what the
    // list holds.
    NqOBJ *cls = (NqOBJ *)NqClassFind(NqCLID_CAMERATOOLGADGET);
    for (const Case &c : cases)
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(cls, NqCAMTGM_QUERYENABLED, NqIntToWord(0), NqIntToWord(c.id), c.list)),
                  c.answer)
            << c.what;
    // Starts at -1, so a menu that leaves it untouched is not taken for one that says enabled.
    int enabled = -1;
    NqSelGadToolLabel(selgad, tool_index("Current"), nullptr, &enabled);
    EXPECT_EQ(enabled, 1);
}

// ---- the buttons ----

// Three cameras, the second current: Current on the first leaves it alone current, in one undo
// step that brings the second back; Current off on a current camera clears it alone.
TEST_F(CameraBarTest, CurrentMakesTheSelectedCameraTheOnlyCurrentOneAndUndoRestoresTheFormer)
{
    std::vector<NqOBJ *> cams = cameras_in_scene(3);
    // Set straight on the camera, before the undo steps are counted, so it does not mix with the
    // step that the click makes.
    NqSetAttrs(cams[1], NqCAMA_IsCurrent, NqIntToWord(1), NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, cams[0]);
    // Reads the flag of each camera anew at every call, in scene order.
    auto current = [&cams] {
        std::vector<NqINT> out;
        for (NqOBJ *c : cams) out.push_back(layer_int_of(c, NqCAMA_IsCurrent));
        return out;
    };

    NqOBJ *bar = show_bar(NqCLID_CAMERATOOLGADGET);
    ASSERT_NE(bar, nullptr);
    NqOBJ *toggle = camera_data(bar)->gad_current;
    EXPECT_EQ(layer_int_of(toggle, NqGA_Selected), 0);
    // Cleared after the bar is shown, so that only the click's own records are compared.
    NqMacroRecorderClear(recorder);
    const NqINT steps = undo_steps();
    NqHostClickGadget(toggle, 0);
    EXPECT_EQ(recorded(), three("NqCamSetCurrent"));
    EXPECT_EQ(current(), (std::vector<NqINT>{1, 0, 0}));
    EXPECT_EQ(undo_steps(), steps + 1);
    EXPECT_EQ(undo_depth(), 0);
    // The toggle is checked after a refresh that names the changed attribute, which is how the
    // host passes a change on to the open bar.
    NqSelGadRefresh(selgad, NqCAMA_IsCurrent);
    EXPECT_EQ(layer_int_of(toggle, NqGA_Selected), 1);

    // One undo must both clear the first camera and set the second again, which shows that the
    // click put the two changes in the same step.
    ASSERT_TRUE(undo());
    EXPECT_EQ(current(), (std::vector<NqINT>{0, 1, 0}));

    // Off: the selected camera alone is cleared.
    NqSetAttrs(cams[0], NqCAMA_IsCurrent, NqIntToWord(1), NqTAG_END);
    // The undo left the second camera current, so with these two lines all three are. Switching
    // off for the selected first one must then give {0, 1, 1}; clearing all of them would give {0,
    // 0, 0}.
    NqSetAttrs(cams[2], NqCAMA_IsCurrent, NqIntToWord(1), NqTAG_END);
    // The toggle must show the camera's state before the click, because the click reverses it:
    // from 1 it asks for off.
    NqSelGadRefresh(selgad, NqCAMA_IsCurrent);
    EXPECT_EQ(layer_int_of(toggle, NqGA_Selected), 1);
    NqHostClickGadget(toggle, 0);
    EXPECT_EQ(current(), (std::vector<NqINT>{0, 1, 1}));
    NqSetAttrs(prims, NqPLAYA_Root, NULL, NqTAG_END);
}

// A scene opened from its file, two cameras, the first current: the filer made the loaded level
// the scene root, so Current on the second leaves it the only current camera.
TEST_F(CameraBarTest, CurrentInALoadedSceneLeavesOneCurrentCamera)
{
    // Unlike cameras_in_scene, nothing here names the root level; the test depends on the loading
    // having done it.
    LoadedCameraScene scene;
    ASSERT_TRUE(scene.load(app, prims, 2));
    // Guards the start state: if the first camera were not current, the result below would not
    // show that it had been cleared.
    ASSERT_EQ(scene.current(), (std::vector<NqINT>{1, 0}));
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, scene.cameras[1]);
    NqOBJ *bar = show_bar(NqCLID_CAMERATOOLGADGET);
    ASSERT_NE(bar, nullptr);
    NqHostClickGadget(camera_data(bar)->gad_current, 0);
    EXPECT_EQ(scene.current(), (std::vector<NqINT>{0, 1}));
}

TEST_F(CameraBarTest, BackdropStartsTheBackdropInteractorOnTheCurrentLayer)
{
    add_prim(NqCLID_CAMERA);
    NqOBJ *bar = show_bar(NqCLID_CAMERATOOLGADGET);
    ASSERT_NE(bar, nullptr);
    NqOBJ *button = camera_data(bar)->gad_backdrop;
    NqMacroRecorderClear(recorder);
    // Sends the press by hand, without the release of a full click. The bar answers with itself as
    // for a handled message, yet nothing may be recorded.
    ASSERT_EQ(NqSendMsgA3(bar, NqCAMTGM_BACKDROP, NqIntToWord(NqOGM_GADGETDOWN), button, NULL), bar);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0) << "a press is no click";
    NqHostClickGadget(button, 0);
    const std::vector<std::pair<int, std::string>> started = {{NqMCM_EXECSNDMSG, "#63000"}};
    EXPECT_EQ(recorded(), started);
    const NqMACRORECORD *r = NqMacroRecorderAt(recorder, 0);
    ASSERT_NE(r, nullptr);
    // The record has to work on replay, so it carries the name of the current layer next to the
    // layer it ran on, with the interactor's class id as the parameter.
    EXPECT_STREQ((const char *)NqTagVal(r->tags, NqMCT_ObjName, NULL), "NqCurrentLayer");
    EXPECT_EQ(NqTagVal(r->tags, NqMCT_ExecOn, NULL), curlayer);
    EXPECT_EQ(NqWordToInt(NqTagVal(r->tags, NqMCT_ExecParam, NULL)), (intptr_t)NqCLID_IACAMBACK);
    // The record alone would not prove that the command ran; the interactor now active on the
    // layer does.
    NqOBJ *ia = NqHostLayerInteractor(curlayer);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(NqCL_ID(ia), NqCLID_IACAMBACK);

    // Without a scene layer the button does nothing.
    NqOBJ *without = loose_bar(NqCLID_CAMERATOOLGADGET, prims, nullptr);
    ASSERT_NE(without, nullptr);
    // The click before left a record, so the recorder is cleared again for the count of 0 to mean
    // something.
    NqMacroRecorderClear(recorder);
    NqHostClickGadget(camera_data(without)->gad_backdrop, 0);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    NqObjectDelete(without);
}

TEST_F(CameraBarTest, TheCameraToolsRunOnTheirLayers)
{
    std::vector<NqOBJ *> cams = cameras_in_scene(2);
    NqSetAttrs(cams[1], NqCAMA_IsCurrent, NqIntToWord(1), NqTAG_END);
    NqSendMsgA(prims, NqOLAYM_SELECTOBJ, cams[0]);
    // Both cameras are made current, so that the Current tool further down has a flag to clear on
    // the selected one and another that it must leave alone.
    NqSetAttrs(cams[0], NqCAMA_IsCurrent, NqIntToWord(1), NqTAG_END);

    NqMacroRecorderClear(recorder);
    // The tool runs the layer's named extension method, whereas the button's click is recorded as
    // a message to the layer. Both end with the same interactor.
    NqSelGadRunTool(selgad, tool_index("Backdrop"));
    const std::vector<std::pair<int, std::string>> on_layer = {{NqMCM_EXECSNDMSG, "NqCameraCreateBackdrop"}};
    EXPECT_EQ(recorded(), on_layer);
    ASSERT_NE(NqHostLayerInteractor(curlayer), nullptr);
    EXPECT_EQ(NqCL_ID(NqHostLayerInteractor(curlayer)), NqCLID_IACAMBACK);

    // The Current tool passes no state: it clears the selected camera.
    NqMacroRecorderClear(recorder);
    NqSelGadRunTool(selgad, tool_index("Current"));
    EXPECT_EQ(recorded(), three("NqCamSetCurrent"));
    EXPECT_EQ(layer_int_of(cams[0], NqCAMA_IsCurrent), 0);
    EXPECT_EQ(layer_int_of(cams[1], NqCAMA_IsCurrent), 1);
    NqSetAttrs(prims, NqPLAYA_Root, NULL, NqTAG_END);
}

TEST_F(CameraBarTest, ADraggedButtonIsRecordedOnceAsItsNamedMacro)
{
    // The selection gadget is not involved and nothing is selected: dragging a button yields a
    // macro without any camera.
    NqOBJ *bar = loose_bar(NqCLID_CAMERATOOLGADGET, prims, curlayer);
    ASSERT_NE(bar, nullptr);
    const std::vector<std::pair<int, std::string>> backdrop = {{NqMCM_ADDMACEVENT, "NqCameraCreateBackdrop"}};
    std::vector<std::pair<int, std::string>> current;
    // Takes the names a click would record and changes the kind, since a drag adds the calls to a
    // macro as events where a click executes them.
    for (const auto &e : three("NqCamSetCurrent")) current.push_back({NqMCM_ADDMACEVENT, e.second});
    const struct Case {
        NqOBJ *button;
        const char *name, *label;
        std::vector<std::pair<int, std::string>> events;
    } cases[] = {
        {camera_data(bar)->gad_backdrop, "Camera Backdrop", "Backdrop", backdrop},
        {camera_data(bar)->gad_current, "Camera Current", "Current", current},
    };
    for (const Case &c : cases) {
        // The second drag must still give a macro with the same name and label, but add no events
        // to it; adding them again would make the macro carry its command twice.
        for (int drag = 0; drag < 2; drag++) {
            SCOPED_TRACE(std::string(c.name) + (drag ? " again" : ""));
            NqMacroRecorderClear(recorder);
            // The macro comes back to the caller, which deletes it at the end of each round.
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(c.button);
            ASSERT_NE(macro, nullptr);
            EXPECT_EQ(NqCL_ID(macro), NqCLID_MACRO);
            const char *name = nullptr, *label = nullptr;
            NqGetAttrs(macro, NqRA_Name, &name, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(label, c.label);
            std::vector<std::pair<int, std::string>> events;
            // Other kinds of record may appear during a drag and are left out of the comparison.
            for (const auto &e : recorded())
                if (e.first == NqMCM_ADDMACEVENT) events.push_back(e);
            const std::vector<std::pair<int, std::string>> none;
            EXPECT_EQ(events, drag == 0 ? c.events : none);
            NqObjectDelete(macro);
        }
    }
    // Method ids that have no button with a macro: none at all, a value field's handler and a
    // button of the base bar.
    for (int other : {0, NqCAMTGM_FLASHLIGHT, NqPTGM_DELETESELECTED})
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, NqIntToWord(other)), nullptr) << other;
    NqObjectDelete(bar);
}

// ---- the bars' widgets and attributes ----

TEST_F(CameraBarTest, TheCameraBarShowsItsWidgetsInOrderBehindTheBaseToggles)
{
    add_prim(NqCLID_CAMERA);
    NqOBJ *bar = show_bar(NqCLID_CAMERATOOLGADGET);
    ASSERT_NE(bar, nullptr);
    NqPRIMTOOLDATA *base = bar_data(bar);
    // This toggle of the base is absent from the camera bar, while the two visibility toggles are
    // present.
    EXPECT_EQ(base->gad_resethandles, nullptr);
    EXPECT_NE(base->gad_rtinvisible, nullptr);
    EXPECT_NE(base->gad_wfinvisible, nullptr);
    NqCAMERATOOLDATA *d = camera_data(bar);
    // The order of the rows is the order in which the widgets must be packed. An empty label is
    // not compared, and flags of -1 leave the packing unchecked.
    const struct {
        NqOBJ *widget;
        NqCLID clid;
        const char *label;
        NqINT pack_flags; // -1: the button's own
    } widgets[] = {
        {d->gad_emode, NqCLID_EDITMODEGADGET, "", 0},
        {d->gad_backdrop, NqCLID_BUTTON, "Backdrop", -1},
        {d->gad_current, NqCLID_BUTTON, "Current", -1},
        {d->gad_flashlight, NqCLID_COLORGADGET, "Flashlight", NqPAPF_FILLX},
        {d->gad_focallength, NqCLID_FLOATGADGET, "Focal Length (mm)", NqPAPF_FILLX | NqPAPF_FILLY},
        {d->gad_focusingdistance, NqCLID_FLOATGADGET, "Focusing Distance", NqPAPF_FILLX | NqPAPF_FILLY},
        {d->gad_aspectratio, NqCLID_FLOATGADGET, "Image Aspect h/w", NqPAPF_FILLX | NqPAPF_FILLY},
    };
    // The packer lists the base's widgets first, so the bar's own are looked for at the end and
    // the test does not depend on how many the base packs.
    const std::vector<NqOBJ *> all = packer_slaves(d->packer);
    const size_t count = sizeof widgets / sizeof widgets[0];
    // Needs one more slave than the table has rows, for the separator. With seven rows and ten
    // slaves `first` is 3 and the separator sits at 2; without this check `first - 1` could wrap
    // below zero.
    ASSERT_GE(all.size(), count + 1);
    const size_t first = all.size() - count;
    EXPECT_EQ(NqCL_ID(all[first - 1]), NqCLID_SEPARATORGADGET);
    for (size_t i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[first + i], widgets[i].widget);
        EXPECT_EQ(NqCL_ID(widgets[i].widget), widgets[i].clid);
        if (*widgets[i].label) {
            EXPECT_EQ(text_of(widgets[i].widget), widgets[i].label);
        }
        if (widgets[i].pack_flags >= 0) {
            // The flags are read for the horizontal orientation, which the bar uses here.
            EXPECT_EQ(packer_slave(d->packer, widgets[i].widget)->attrs[NqPAOF_HORIZONTAL].flags,
                      widgets[i].pack_flags);
        }
    }
    EXPECT_EQ(layer_int_of(d->gad_current, NqGA_Toggle), 1);
    EXPECT_EQ(layer_int_of(d->gad_backdrop, NqGA_Toggle), 0);
    EXPECT_EQ(layer_int_of(d->gad_flashlight, NqCOLGDA_AlphaEnabled), 0);
    EXPECT_EQ(text_of(d->gad_backdrop, NqGA_ToolTip), "Create backdrop image with constant color, material, or image");
    EXPECT_EQ(text_of(d->gad_current, NqGA_ToolTip), "Make the selected camera the current camera");
}

// The focal length is shown in millimetres whatever the scene's unit converter; its slider
// spans 0.02 to 0.2; the aspect has no slider and no unit. The converter reaches every field
// and goes back with the bar.
TEST_F(CameraBarTest, TheFocalLengthShowsMillimetresAndTheAspectHasNoSlider)
{
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    // The converter is put on the layer before the bar exists, and the bar is then given that
    // layer explicitly; from there it has to reach the fields.
    NqSetAttrs(curlayer, NqLAYA_UnitConverter, converter, NqTAG_END);
    add_prim(NqCLID_CAMERA);
    NqOBJ *bar = show_bar(NqCLID_CAMERATOOLGADGET);
    ASSERT_NE(bar, nullptr);
    NqCAMERATOOLDATA *d = camera_data(bar);
    NqSetAttrs(bar, NqPTGA_Layer, curlayer, NqTAG_END);

    NqOBJ *focal = d->gad_focallength;
    EXPECT_EQ(layer_int_of(focal, NqFLGA_UnitType), NqUNIU_DISTANCE);
    EXPECT_EQ(layer_int_of(focal, NqFLGA_UseFixedUnit), 1);
    EXPECT_EQ(layer_int_of(focal, NqFLGA_FixedUnit), 1) << "millimetres";
    EXPECT_FLOAT_EQ(getf(focal, NqFLGA_Min), 0.02f);
    EXPECT_FLOAT_EQ(getf(focal, NqFLGA_Max), 0.2f);
    EXPECT_EQ(layer_int_of(focal, NqFLGA_NoSlider), 0);
    EXPECT_EQ(layer_int_of(d->gad_aspectratio, NqFLGA_NoSlider), 1);
    EXPECT_EQ(layer_int_of(d->gad_aspectratio, NqFLGA_UnitType), NqUNIU_ABSOLUTE);
    EXPECT_EQ(layer_int_of(d->gad_focusingdistance, NqFLGA_UseFixedUnit), 0);
    for (NqOBJ *f : {d->gad_focallength, d->gad_focusingdistance, d->gad_aspectratio})
        EXPECT_EQ(layer_int_of(f, NqFLGA_UseScaleCanvas), 1);

    // The colour gadget takes its converter under a tag of its own, so each widget is paired with
    // the tag to ask for.
    struct Converted {
        NqOBJ *widget;
        NqINT tag;
    };
    const std::vector<Converted> converted = {{d->gad_focallength, NqFLGA_UnitConverter},
                                              {d->gad_focusingdistance, NqFLGA_UnitConverter},
                                              {d->gad_aspectratio, NqFLGA_UnitConverter},
                                              {d->gad_flashlight, NqCOLGDA_UnitConverter}};
    for (const Converted &c : converted) {
        NqOBJ *had = nullptr;
        NqGetAttrs(c.widget, c.tag, &had, NqTAG_END);
        EXPECT_EQ(had, converter);
    }
    // Asked again now that the converter has arrived, since a converter that changed the unit
    // would show the length in the scene's unit.
    EXPECT_EQ(layer_int_of(focal, NqFLGA_FixedUnit), 1) << "the converter leaves the unit fixed";

    // Emptying the selection makes the selection gadget drop the bar. This comes before the
    // converter is deleted, because the fields refer to it.
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    EXPECT_EQ(NqSelGadShow(selgad), 0);
    // The widget pointers in `converted` are copies made earlier. `d` cannot be used any more, as
    // it points into the bar that has gone.
    for (const Converted &c : converted) EXPECT_FALSE(window_lists(c.widget)) << "the bar's field stayed in the window";
    NqObjectDelete(converter);
}

TEST_F(CameraBarTest, DisabledReachesTheBackdropButtonAloneAndShowEditDiffers)
{
    NqOBJ *cam = loose_bar(NqCLID_CAMERATOOLGADGET, prims, curlayer);
    NqOBJ *back = loose_bar(NqCLID_BACKDROPTOOLGADGET, prims, curlayer);
    ASSERT_TRUE(cam && back);
    NqSetAttrs(cam, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    NqCAMERATOOLDATA *d = camera_data(cam);
    EXPECT_EQ(layer_int_of(d->gad_backdrop, NqGA_Disabled), 1);
    // The base bar handles the same attribute for its own toggles, so it must still receive it
    // after the camera bar has dealt with its button.
    EXPECT_EQ(layer_int_of(bar_data(cam)->gad_rtinvisible, NqGA_Disabled), 1);
    for (NqOBJ *w : {d->gad_current, d->gad_flashlight, d->gad_focallength, d->gad_focusingdistance, d->gad_aspectratio,
                     d->gad_emode})
        EXPECT_EQ(layer_int_of(w, NqGA_Disabled), 0);
    NqSetAttrs(back, NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    // The backdrop bar does not pass the state on to its own field.
    EXPECT_EQ(layer_int_of(backdrop_data(back)->gad_dist, NqGA_Disabled), 0);

    const struct {
        NqOBJ *bar;
        NqINT show_edit;
    } cases[] = {{cam, 0}, {back, 1}};
    for (const auto &c : cases) {
        // Starts at -1, so that the expected 0 of the camera bar has to come from an answer.
        NqINT show_edit = -1;
        NqOBJ *got = nullptr;
        NqGetAttrs(c.bar, NqPTGA_ShowEdit, &show_edit, NqPTGA_PrimLayer, &got, NqTAG_END);
        EXPECT_EQ(show_edit, c.show_edit);
        EXPECT_EQ(got, prims);
    }
    NqObjectDelete(cam);
    NqObjectDelete(back);
}

TEST_F(CameraBarTest, NeedsUpdateAnswersForEachBarsChanges)
{
    NqOBJ *cam = loose_bar(NqCLID_CAMERATOOLGADGET, prims, curlayer);
    NqOBJ *back = loose_bar(NqCLID_BACKDROPTOOLGADGET, prims, curlayer);
    ASSERT_TRUE(cam && back);
    // One row holds one change and the answer of both bars to it. Attribute tags and method ids
    // travel in the same parameter, so both kinds appear. Tag 0 names no particular change and
    // both bars must update; the last row is an attribute of the camera that neither bar shows.
    const struct Case {
        NqINT tag;
        bool camera, backdrop;
    } cases[] = {
        {0, true, true},
        {NqCAMA_IsCurrent, true, false},
        {NqCAMA_FocusingDistance, true, false},
        {NqCAMA_FocalLength, true, false},
        {NqCAMA_Angle, true, false},
        {NqCAMA_Scale, true, false},
        {NqCAMA_Up, true, false},
        {NqCAMA_Side, true, false},
        {NqCAMA_Projection, true, false},
        {NqCAMA_AspectRatio, true, false},
        {NqCAMA_Flash, true, false},
        {NqPRIMA_PointSelection, true, false},
        {NqPRIMA_FaceSelection, true, false},
        {NqPRIMM_SETEDIT, true, false},
        {NqTTM_ENDANIM, true, true},
        {NqCBACKDROPA_Distance, false, true},
        {(NqINT)NqPRIMA_Illumination, false, true},
        {NqPRIMA_Points, false, true},
        {NqPRIMA_Matrix, false, true},
        {NqRM_TRANSFORM, false, true},
        {NqPRIMA_RtInvisible, true, true},
        {NqCAMA_FilmWidth, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NqSendMsgA3(cam, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != NULL, c.camera) << c.tag;
        EXPECT_EQ(NqSendMsgA3(back, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != NULL, c.backdrop) << c.tag;
    }
    NqObjectDelete(cam);
    NqObjectDelete(back);
}

// ---- the value fields over two objects with different values ----

struct FieldCase {
    // Ties a widget of a bar to the attribute it edits, so that one test body can serve both kinds
    // of bar.
    const char *what;
    NqCLID object, bar;
    NqOBJ *(*widget)(NqOBJ *bar);
    NqINT attribute;
};

// Turns a bar and a pointer to a member into the widget. The member's type picks this overload or
// the next, which keeps a camera field from being read out of a backdrop bar's record at compile
// time; that `bar` itself is of the right class is up to the caller.
NqOBJ *bar_widget(NqOBJ *bar, NqOBJ *NqCAMERATOOLDATA::*m)
{
    return ((NqCAMERATOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_CAMERATOOLGADGET), bar))->*m;
}
NqOBJ *bar_widget(NqOBJ *bar, NqOBJ *NqBACKDROPTOOLDATA::*m)
{
    return ((NqBACKDROPTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_BACKDROPTOOLGADGET), bar))->*m;
}

// Fields that take a relative drag on a float. A new value field added here is covered by the drag
// test and by the one that closes the bar mid-drag.
const FieldCase float_fields[] = {
    {"focal length", NqCLID_CAMERA, NqCLID_CAMERATOOLGADGET,
     [](NqOBJ *b) { return bar_widget(b, &NqCAMERATOOLDATA::gad_focallength); }, NqCAMA_FocalLength},
    {"focusing distance", NqCLID_CAMERA, NqCLID_CAMERATOOLGADGET,
     [](NqOBJ *b) { return bar_widget(b, &NqCAMERATOOLDATA::gad_focusingdistance); }, NqCAMA_FocusingDistance},
    {"aspect", NqCLID_CAMERA, NqCLID_CAMERATOOLGADGET,
     [](NqOBJ *b) { return bar_widget(b, &NqCAMERATOOLDATA::gad_aspectratio); }, NqCAMA_AspectRatio},
    {"backdrop distance", NqCLID_CAMERABACKDROP, NqCLID_BACKDROPTOOLGADGET,
     [](NqOBJ *b) { return bar_widget(b, &NqBACKDROPTOOLDATA::gad_dist); }, NqCBACKDROPA_Distance},
};

// Kept apart from the floats because a colour drag gives every object the picked colour instead of
// moving each from its own.
const FieldCase colour_fields[] = {
    {"flash", NqCLID_CAMERA, NqCLID_CAMERATOOLGADGET,
     [](NqOBJ *b) { return bar_widget(b, &NqCAMERATOOLDATA::gad_flashlight); }, NqCAMA_Flash},
    {"illumination", NqCLID_CAMERABACKDROP, NqCLID_BACKDROPTOOLGADGET,
     [](NqOBJ *b) { return bar_widget(b, &NqBACKDROPTOOLDATA::gad_illum); }, (NqINT)NqPRIMA_Illumination},
};

// A click changes nothing, a relative drag moves each from its own value in one undo step, and
// undo restores each and the refreshed bar shows them.
TEST_F(CameraBarTest, AValueFieldMovesEachSelectedObjectFromItsOwnValueInOneUndoStep)
{
    for (const FieldCase &f : float_fields) {
        SCOPED_TRACE(f.what);
        // Each field starts on a new scene, so that objects selected for the previous one do not
        // join the drag.
        new_scene();
        NqOBJ *a = add_prim(f.object), *b = add_prim(f.object);
        putf(a, f.attribute, 1);
        putf(b, f.attribute, 2);
        NqOBJ *bar = show_bar(f.bar);
        ASSERT_NE(bar, nullptr);
        NqOBJ *w = f.widget(bar);
        // The two values differ, so the field must mark a conflict; this is the state in which
        // writing the shown value to both objects would lose one of them.
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1);

        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), 1) << "a click changed the value";
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), 2);

        // Counted after the click, so that only the drag's own step is measured.
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        // The steps add up within one press: 1 goes to 1.25 and 1.5, and 2 goes to 2.25 and 2.5.
        // These numbers are exact in binary, so the comparison needs no tolerance.
        ASSERT_TRUE(NqHostGadDragFloat(w, 0.25, TRUE));
        ASSERT_TRUE(NqHostGadRelease(w));
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), 1.5);
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), 2.5);
        EXPECT_EQ(undo_depth(), 0);
        EXPECT_EQ(undo_steps(), steps + 1) << "one drag, one undo step";

        ASSERT_TRUE(undo());
        EXPECT_DOUBLE_EQ(getf(a, f.attribute), 1);
        EXPECT_DOUBLE_EQ(getf(b, f.attribute), 2);
        // After the undo the values are 1 and 2 again. Setting the second to 1 makes them equal,
        // so the refresh has to take the conflict mark away as well as show the value.
        putf(b, f.attribute, 1);
        NqSelGadRefresh(selgad, f.attribute);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 0) << "the refresh shows the common value";
        EXPECT_DOUBLE_EQ(getf(w, NqFLGA_Float), 1);
    }
}

// A click on a colour field leaves each object its colour; a drag gives both the colour picked
// in one undo step, which undo takes back.
TEST_F(CameraBarTest, AColourFieldWritesEverySelectedObjectInOneUndoStep)
{
    // Grey and green differ from both starting colours, so a kept colour, a passing one and the
    // final one can be told apart.
    const NqFLOATCOLOR3 red = {1, 0, 0}, blue = {0, 0, 1}, grey = {0.5f, 0.5f, 0.5f}, green = {0, 1, 0};
    for (const FieldCase &f : colour_fields) {
        SCOPED_TRACE(f.what);
        new_scene();
        NqOBJ *a = add_prim(f.object), *b = add_prim(f.object);
        NqSetAttrs(a, f.attribute, &red, NqTAG_END);
        NqSetAttrs(b, f.attribute, &blue, NqTAG_END);
        NqOBJ *bar = show_bar(f.bar);
        ASSERT_NE(bar, nullptr);
        NqOBJ *w = f.widget(bar);
        EXPECT_EQ(layer_int_of(w, NqGA_Conflict), 1);

        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadRelease(w));
        expect_colour(colour_of(a, f.attribute), red);
        expect_colour(colour_of(b, f.attribute), blue);

        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        ASSERT_TRUE(NqHostGadDragColor(w, &grey));
        // The second colour replaces the first within the same press. Both objects end green, and
        // the single undo must lead to red and blue and not back to grey.
        ASSERT_TRUE(NqHostGadDragColor(w, &green));
        ASSERT_TRUE(NqHostGadRelease(w));
        expect_colour(colour_of(a, f.attribute), green);
        expect_colour(colour_of(b, f.attribute), green);
        EXPECT_EQ(undo_depth(), 0);
        EXPECT_EQ(undo_steps(), steps + 1);
        ASSERT_TRUE(undo());
        expect_colour(colour_of(a, f.attribute), red);
        expect_colour(colour_of(b, f.attribute), blue);
    }
}

// The bar goes while a field is held, with the window closed or the selection removed: the
// drag's undo step is closed and undo restores the values from before the drag.
TEST_F(CameraBarTest, ABarGoingMidDragClosesTheUndoStep)
{
    // The selection window goes, or the selection does; the bar goes with either.
    auto bar_goes = [this](bool close_window) {
        if (close_window) {
            // The pointer is cleared with the object, so that nothing later uses or deletes it
            // again. The window is then replaced, because the next case needs one for its bar.
            NqObjectDelete(selgad);
            selgad = nullptr;
            NqObjectDelete(win);
            win = window(240, 40);
        } else {
            NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
            // An answer of 0 means that no bar is shown any more, so the bar under the drag has
            // gone.
            EXPECT_EQ(NqSelGadShow(selgad), 0);
        }
        // A step left open would keep the depth at 1, and the undo that follows would not find a
        // finished step to take back.
        EXPECT_EQ(undo_depth(), 0);
    };
    const NqFLOATCOLOR3 red = {1, 0, 0}, blue = {0, 0, 1}, green = {0, 1, 0};
    for (bool close_window : {true, false}) {
        const std::string how = close_window ? ", window closed" : ", selection removed";
        for (const FieldCase &f : float_fields) {
            SCOPED_TRACE(f.what + how);
            new_scene();
            NqOBJ *a = add_prim(f.object), *b = add_prim(f.object);
            putf(a, f.attribute, 1);
            putf(b, f.attribute, 2);
            NqOBJ *bar = show_bar(f.bar);
            ASSERT_NE(bar, nullptr);
            NqOBJ *w = f.widget(bar);
            // Pressed and never released: the bar itself has to close what the press and drag
            // opened.
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadDragFloat(w, 0.75, TRUE));
            // Confirms that the step really is open before the bar goes; otherwise the check for 0
            // afterwards would prove nothing.
            EXPECT_EQ(undo_depth(), 1);
            bar_goes(close_window);
            // The drag moved the values to 1.75 and 2.75, so getting 1 and 2 back shows that both
            // changes were in the closed step.
            ASSERT_TRUE(undo());
            EXPECT_DOUBLE_EQ(getf(a, f.attribute), 1);
            EXPECT_DOUBLE_EQ(getf(b, f.attribute), 2);
        }
        for (const FieldCase &f : colour_fields) {
            SCOPED_TRACE(f.what + how);
            new_scene();
            NqOBJ *a = add_prim(f.object), *b = add_prim(f.object);
            NqSetAttrs(a, f.attribute, &red, NqTAG_END);
            NqSetAttrs(b, f.attribute, &blue, NqTAG_END);
            NqOBJ *bar = show_bar(f.bar);
            ASSERT_NE(bar, nullptr);
            NqOBJ *w = f.widget(bar);
            ASSERT_TRUE(NqHostGadPress(w));
            // As with the floats, both objects are green at this point, and the undo has to give
            // each its own colour again.
            ASSERT_TRUE(NqHostGadDragColor(w, &green));
            EXPECT_EQ(undo_depth(), 1);
            bar_goes(close_window);
            ASSERT_TRUE(undo());
            expect_colour(colour_of(a, f.attribute), red);
            expect_colour(colour_of(b, f.attribute), blue);
        }
    }
}

TEST_F(CameraBarTest, TheEditModeReachesEverySelectedCamera)
{
    NqOBJ *a = add_prim(NqCLID_CAMERA), *b = add_prim(NqCLID_CAMERA);
    NqOBJ *bar = show_bar(NqCLID_CAMERATOOLGADGET);
    ASSERT_NE(bar, nullptr);
    // Works as a choice by the user, which runs the bar's handler and so reaches both cameras.
    ASSERT_TRUE(NqHostGadChooseInt(camera_data(bar)->gad_emode, NqEDITMODE_POINTS));
    EXPECT_EQ(layer_int_of(a, NqPRIMA_EditResolution), NqEDITMODE_POINTS);
    EXPECT_EQ(layer_int_of(b, NqPRIMA_EditResolution), NqEDITMODE_POINTS);
    // Puts the widget alone out of step with the cameras. The refresh must read the mode back from
    // them, so the widget returns to points and the cameras are not changed to object.
    NqSetAttrs(camera_data(bar)->gad_emode, NqEMGA_Mode, NqIntToWord(NqEDITMODE_OBJECT), NqTAG_END);
    NqSelGadRefresh(selgad, NqPRIMM_SETEDIT);
    EXPECT_EQ(layer_int_of(camera_data(bar)->gad_emode, NqEMGA_Mode), NqEDITMODE_POINTS);
}

// A bar without a primitive layer, or on a layer without a selection: the handlers write
// nothing and answer the bar; a refresh leaves the widgets as they are.
TEST_F(CameraBarTest, WithoutAPrimitiveLayerOrSelectionTheHandlersDoNothing)
{
    NqFLOATGVAL v = {1.5, FALSE};
    const NqFLOATCOLOR3 c = {1, 1, 1};
    // Each handler gets a value of the kind it reads: a float value, a colour, or a plain integer
    // in the pointer.
    const struct {
        NqCLID bar;
        int method;
        void *value;
    } methods[] = {
        {NqCLID_CAMERATOOLGADGET, NqCAMTGM_FOCALLENGTH, &v},
        {NqCLID_CAMERATOOLGADGET, NqCAMTGM_FOCUSINGDISTANCE, &v},
        {NqCLID_CAMERATOOLGADGET, NqCAMTGM_ASPECTRATIO, &v},
        {NqCLID_CAMERATOOLGADGET, NqCAMTGM_FLASHLIGHT, (void *)&c},
        {NqCLID_CAMERATOOLGADGET, NqCAMTGM_CURRENT, NqIntToWord(1)},
        {NqCLID_CAMERATOOLGADGET, NqCAMTGM_BACKDROP, NqIntToWord(0)},
        {NqCLID_BACKDROPTOOLGADGET, NqBDTGM_DISTANCE, &v},
        {NqCLID_BACKDROPTOOLGADGET, NqBDTGM_ILLUMINATION, (void *)&c},
    };
    // The first round has no primitive layer, the second has one with nothing selected. The cast
    // gives both list entries the same type, which the loop needs.
    for (NqOBJ *layer : {(NqOBJ *)nullptr, prims}) {
        for (const auto &m : methods) {
            NqMacroRecorderClear(recorder);
            NqOBJ *bar = loose_bar(m.bar, layer, nullptr);
            ASSERT_NE(bar, nullptr);
            // Covers a press, a code that is neither press nor release, and a release, since the
            // handlers treat these phases differently.
            for (int code : {NqOGM_GADGETDOWN, 0, NqOGM_GADGETUP})
                EXPECT_EQ(NqSendMsgA3(bar, m.method, NqIntToWord(code), NULL, m.value), bar) << m.method;
            EXPECT_EQ(NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL), bar);
            if (m.bar == NqCLID_CAMERATOOLGADGET) {
                // The edit mode handler is the exception: with no camera to write to it answers
                // null and not the bar.
                EXPECT_EQ(NqSendMsgA3(bar, NqCAMTGM_EDITMODE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1)),
                          nullptr);
            }
            // On a layer without a selection a handler may still record its call, so the count is
            // required to be 0 just for the missing layer.
            if (!layer) {
                EXPECT_EQ(NqMacroRecorderCount(recorder), 0) << "nothing recorded without a layer";
            }
            NqObjectDelete(bar);
        }
    }
}

// The model is deleted while the bar lives, and the bar while its widgets live: a deleted bar
// hears nothing of its widgets.
TEST_F(CameraBarTest, ADeletedBarHearsNothingOfItsWidgets)
{
    NqOBJ *a = add_prim(NqCLID_CAMERA);
    putf(a, NqCAMA_FocalLength, 0.05);
    NqOBJ *bar = loose_bar(NqCLID_CAMERATOOLGADGET, prims, curlayer);
    ASSERT_NE(bar, nullptr);
    // A copy of the whole record, made while the bar exists. The widgets outlive the bar, but the
    // record that names them does not, so a pointer to it would be of no use after the next line.
    NqCAMERATOOLDATA d = *camera_data(bar);
    NqObjectDelete(bar);
    NqMacroRecorderClear(recorder);
    // The widget still takes part in the press and the drag, so the test reaches the point where
    // it would report to its bar.
    ASSERT_TRUE(NqHostGadPress(d.gad_focallength));
    ASSERT_TRUE(NqHostGadDragFloat(d.gad_focallength, 0.01, TRUE));
    ASSERT_TRUE(NqHostGadRelease(d.gad_focallength));
    NqHostClickGadget(d.gad_current, 0);
    NqHostClickGadget(d.gad_backdrop, 0);
    // A drag that still reached the bar would have moved the length from 0.05 to 0.06, and a click
    // on Current would have set the flag.
    EXPECT_DOUBLE_EQ(getf(a, NqCAMA_FocalLength), 0.05);
    EXPECT_EQ(layer_int_of(a, NqCAMA_IsCurrent), 0);
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);

    NqOBJ *back = loose_bar(NqCLID_BACKDROPTOOLGADGET, prims, curlayer);
    ASSERT_NE(back, nullptr);
    // The same copy is needed for the backdrop bar. The steps after it have no values to compare:
    // they show that the field can be used to the end without its bar.
    NqBACKDROPTOOLDATA bd = *backdrop_data(back);
    NqObjectDelete(back);
    ASSERT_TRUE(NqHostGadPress(bd.gad_dist));
    ASSERT_TRUE(NqHostGadDragFloat(bd.gad_dist, 0.01, TRUE));
    ASSERT_TRUE(NqHostGadRelease(bd.gad_dist));
}

TEST_F(CameraBarTest, ACreationThatFailsDeletesWhatItMade)
{
    // Counts the live objects of the four widget classes a camera bar is built from, to set beside
    // made_counts.
    auto widgets = [] {
        return live_counts({NqCLID_FLOATGADGET, NqCLID_COLORGADGET, NqCLID_EDITMODEGADGET, NqCLID_BUTTON});
    };
    // Refusing a different class each time stops the creation at a different widget, so the
    // cleanup is tried with more or less already made.
    const struct Case {
        NqCLID bar, refused;
    } cases[] = {
        {NqCLID_CAMERATOOLGADGET, NqCLID_EDITMODEGADGET}, {NqCLID_CAMERATOOLGADGET, NqCLID_COLORGADGET},
        {NqCLID_CAMERATOOLGADGET, NqCLID_FLOATGADGET},    {NqCLID_BACKDROPTOOLGADGET, NqCLID_FLOATGADGET},
        {NqCLID_BACKDROPTOOLGADGET, NqCLID_COLORGADGET},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused);
        const std::vector<int> made = made_counts(), before = widgets();
        {
            // The refusal lasts until the end of this block, so the counts after it and the next
            // case run with the class working again.
            RefusedClass refusal(c.refused);
            EXPECT_EQ(loose_bar(c.bar, prims, curlayer), nullptr);
        }
        EXPECT_EQ(made_counts(), made);
        EXPECT_EQ(widgets(), before);
        EXPECT_EQ(instances(c.bar), 0);
    }
    // The Current toggle's icon cannot be made: the Backdrop button made before it goes too.
    const std::vector<int> made = made_counts(), before = widgets();
    {
        // Refusing the button class would already stop the first button. Refusing one icon lets
        // Backdrop be made and then fails at Current, so there is a finished button to clean up.
        RefusedIcon refusal("nqselgad/camcurrent");
        EXPECT_EQ(loose_bar(NqCLID_CAMERATOOLGADGET, prims, curlayer), nullptr);
    }
    EXPECT_EQ(made_counts(), made);
    EXPECT_EQ(widgets(), before);
    EXPECT_EQ(instances(NqCLID_CAMERATOOLGADGET), 0);
}

} // namespace
