// The camera control (2776) and its drop-able form (2777): the buttons' events reach the view of
// the window list's selected view model, the Rotate button follows the locking, the drop tool
// drags with the cycle's freedom, drops with or without labels and saves and loads the labels.
#include <gtest/gtest.h>

#include <string>

#include "nqgad/nqvalgad.h"
#include "nqwin/nqdropmsg.h"
#include "nqwin/nqmainwin.h"
#include "nqwin/nqwinlist.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "plugins/tools/viewctrl/nqvccamctrl.h"
#include "vctool_fixture.h"
#include "widget/nqdroptool.h"

namespace {

using vctest::VcToolTest;

// Each test starts with a window list that holds the scene's view model and has it auto-selected.
// Tests store the control they make in `control`, so TearDown frees it even when an assertion ends
// the test early.
class CamCtrl : public VcToolTest {
  protected:
    NqOBJ *list = nullptr, *control = nullptr;

    void SetUp() override
    {
        VcToolTest::SetUp();
        // A failed ASSERT here leaves SetUp early with `list` and `control` still null; TearDown
        // runs all the same, hence its null checks.
        ASSERT_NE(NqClassFind(NqCLID_VCCAMCTRL), nullptr) << "the entry registered the camera control";
        list = (NqOBJ *)NqObjectCreate(NqCLID_WINLIST, NqTAG_END);
        ASSERT_NE(list, nullptr);
        // The view model is added before it is selected: a selection that is not an entry of the
        // list reaches no view, as a later test shows.
        NqSendMsgA3(list, NqWLIM_ADDENTRY, NULL, NULL, scene.vmod);
        NqSetAttrs(list, NqWLIA_AutoSelect, scene.vmod, NqTAG_END);
    }
    void TearDown() override
    {
        // The control was built on the list, so it goes first. A test that deletes either one
        // itself must null the pointer, or it would be deleted twice here.
        if (control) NqObjectDelete(control);
        if (list) NqObjectDelete(list);
        VcToolTest::TearDown();
    }
    // The model travels as the window's user data. The caller owns the result and normally puts it
    // in `control`.
    NqOBJ *make(NqOBJ *model)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_VCCAMCTRL, NqWGA_Parent, window, NqWGA_UserData, model, NqTAG_END);
    }
    // The control's button windows, in their order (Rotate, Zoom, Pan, Distance).
    static std::vector<NqOBJ *> buttons(NqOBJ *c)
    {
        std::vector<NqOBJ *> out;
        NqLIST *children = nullptr;
        NqGetAttrs(c, NqWGA_Children, &children, NqTAG_END);
        // The list ends in a sentinel node whose `next` is null, so the loop stops before casting
        // that node to an object. Children of other classes are skipped, which keeps the indexes 0
        // to 3 equal to the buttons' order.
        for (NqNODE *n = children ? children->head : nullptr; n && n->next; n = n->next)
            if (((NqOBJECT *)n)->clid == NqCLID_WINDOW) out.push_back((NqOBJ *)n);
        return out;
    }
    std::vector<NqVIEWMESSAGE> view_messages()
    {
        std::vector<NqVIEWMESSAGE> out;
        // The records are copied, so the vector stays usable after the view's messages are
        // cleared; pointers inside them, such as p3, still refer to the sender's data.
        for (int i = 0; i < NqHostViewMessageCount(scene.view); i++) out.push_back(*NqHostViewMessageAt(scene.view, i));
        return out;
    }
};

TEST_F(CamCtrl, ExpandFlagsFollowTheOrientationAsked)
{
    control = make(list);
    ASSERT_NE(control, nullptr);
    // Pairs by index: asking 0 gives 2, asking 1 gives 1, and 5, which is neither orientation,
    // gives 0.
    const NqINT asked[] = {0, 1, 5}, want[] = {2, 1, 0};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(control, NqWGM_GETEXPANDFLAGS, NULL, NULL, NqIntToWord(asked[i]))), want[i])
            << asked[i];
}

TEST_F(CamCtrl, APressDragAndReleaseOnZoomReachTheSelectedView)
{
    control = make(list);
    ASSERT_NE(control, nullptr);
    const std::vector<NqOBJ *> b = buttons(control);
    ASSERT_EQ(b.size(), 4u);
    // Clears whatever creating the control may have sent, so that the count below covers the three
    // button messages alone.
    NqHostViewMessagesClear(scene.view);
    NqWINDOWEVENT ev{};
    NqSendMsgA3(b[1], NqWM_LMBDOWN, NULL, NULL, &ev);
    NqSendMsgA3(b[1], NqWM_MOUSEMOVE, NULL, NULL, &ev);
    NqSendMsgA3(b[1], NqWM_LMBUP, NULL, NULL, &ev);
    const std::vector<NqVIEWMESSAGE> m = view_messages();
    ASSERT_EQ(m.size(), 5u);
    // Three window messages become five view messages: the press is preceded by a button-down
    // notice and the release followed by a button-up notice, while the move passes through alone.
    // The notices carry the button's index in p3, the raw press the event's address.
    const NqINT kinds[] = {NqVM_LEFTBUTTONDOWN, NqWM_LMBDOWN, NqWM_MOUSEMOVE, NqWM_LMBUP, NqVM_LEFTBUTTONUP};
    for (size_t i = 0; i < m.size(); i++) {
        EXPECT_EQ(m[i].method, NqVM_MOUSEEVENT) << i;
        EXPECT_EQ(NqWordToInt(m[i].p1), kinds[i]) << i;
        EXPECT_EQ(m[i].p2, control) << i;
    }
    EXPECT_EQ(NqWordToInt(m[0].p3), 1) << "the Zoom button's index";
    EXPECT_EQ(m[1].p3, &ev) << "the raw event record";
    EXPECT_EQ(NqWordToInt(m[4].p3), 1);
}

TEST_F(CamCtrl, TheRotateButtonHidesWhileTheViewModelIsLocked)
{
    control = make(list);
    ASSERT_NE(control, nullptr);
    NqOBJ *rotate = buttons(control).at(0);
    EXPECT_EQ(value(rotate, NqWGA_Visible), 1);
    NqSetAttrs(scene.vmod, NqVMODA_Locking, NqIntToWord(NqVMLOCK_DIRECTION), NqTAG_END);
    // The button is checked after idle(), so the test does not demand that the change of locking
    // shows at once.
    idle();
    EXPECT_EQ(value(rotate, NqWGA_Visible), 0);
    NqSetAttrs(scene.vmod, NqVMODA_Locking, NqIntToWord(NqVMLOCK_NONE), NqTAG_END);
    idle();
    EXPECT_EQ(value(rotate, NqWGA_Visible), 1);
}

TEST_F(CamCtrl, AnAutoSelectionOutsideTheListReachesNoView)
{
    NqOBJ *stranger = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
    ASSERT_NE(stranger, nullptr);
    // The stranger shares the scene's view. If the control followed the selection without regard
    // to the list's entries, the clicks would land in scene.view and the count would not be 0.
    NqSetAttrs(stranger, NqVMODA_View, scene.view, NqTAG_END);
    control = make(list);
    ASSERT_NE(control, nullptr);
    NqSetAttrs(list, NqWLIA_AutoSelect, stranger, NqTAG_END);
    idle();
    NqHostViewMessagesClear(scene.view);
    NqWINDOWEVENT ev{};
    NqOBJ *zoom = buttons(control).at(1);
    NqSendMsgA3(zoom, NqWM_LMBDOWN, NULL, NULL, &ev);
    NqSendMsgA3(zoom, NqWM_LMBUP, NULL, NULL, &ev);
    EXPECT_EQ(NqHostViewMessageCount(scene.view), 0);
    // The control is deleted while the stranger still exists, and nulled so that TearDown leaves
    // it alone.
    NqObjectDelete(control);
    control = nullptr;
    NqObjectDelete(stranger);
}

TEST_F(CamCtrl, TheListGoingFirstLeavesTheControlWithoutAView)
{
    control = make(list);
    ASSERT_NE(control, nullptr);
    NqObjectDelete(list);
    list = nullptr;
    idle();
    // A non-null start value makes the check meaningful: if the get left the variable untouched,
    // it would still be 1 and the comparison with null would fail.
    NqOBJ *model = (NqOBJ *)1;
    NqGetAttrs(control, NqWGA_UserData, &model, NqTAG_END);
    EXPECT_EQ(model, nullptr);
    NqHostViewMessagesClear(scene.view);
    NqWINDOWEVENT ev{};
    NqSendMsgA3(buttons(control).at(2), NqWM_LMBDOWN, NULL, NULL, &ev);
    EXPECT_EQ(NqHostViewMessageCount(scene.view), 0);
}

TEST_F(CamCtrl, LabelsAreShownAsAsked)
{
    control = make(list);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(value(control, NqVCCAMCTRLA_ShowLabels), 0);
    // Labels start off; the attribute turns them on and the method turns them off, so both routes
    // are seen to change the same state.
    NqSetAttrs(control, NqVCCAMCTRLA_ShowLabels, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(value(control, NqVCCAMCTRLA_ShowLabels), 1);
    NqSendMsgA3(control, NqVCCAMCTRLM_SHOWLABELS, NULL, NULL, NqIntToWord(0));
    EXPECT_EQ(value(control, NqVCCAMCTRLA_ShowLabels), 0);
}

// ---- the drop-able camera control ----

// A drop tool whose option controls go into a packer of its own, as a palette gives one.
NqCLASSREG palette_reg;
// Shared with the dispatcher below, a plain function that has no access to the fixture. SetUp
// fills it before the tool is created and TearDown clears it.
NqOBJ *palette_packer;
void *palette_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // `cl` equal to `obj` marks a message to the class itself, so this branch serves instances. It
    // answers when the controls attribute is the sole one asked for; a longer tag list goes to the
    // superclass whole.
    if (method == NqRM_GET && (NqOBJ *)cl != obj) {
        NqTAG *t = (NqTAG *)p3;
        if (t && t[0].ident == NqDROPTOOLA_Controls && t[1].ident == NqTAG_END) {
            *(NqOBJ **)t[0].value = palette_packer;
            return NqIntToWord(1);
        }
    }
    // The registration is released when the class is freed, and the message still goes on to the
    // superclass.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&palette_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}
constexpr NqCLID PALETTE_TOOL = 29771;

// Adds a main window that knows the window list, and a drop tool of the subclass above with its
// option controls already created in the test window.
class DrCamCtrl : public CamCtrl {
  protected:
    NqOBJ *root = nullptr, *tool = nullptr;
    void SetUp() override
    {
        CamCtrl::SetUp();
        ASSERT_NE(NqClassFind(NqCLID_VCDRCAMCTRL), nullptr) << "the entry registered the drop-able control";
        // The main window class is registered just when it is not found, since an earlier test may
        // have left it registered.
        ASSERT_TRUE(NqClassFind(NqCLID_MAINWINDOW) || NqRegisterMainWindowClass(app));
        root = (NqOBJ *)NqObjectCreate(NqCLID_MAINWINDOW, NqMWIA_WindowList, list, NqTAG_END);
        ASSERT_NE(root, nullptr);
        // Static, so the definition's address stays valid after SetUp returns. The subclass sits
        // directly on the drop-able control's class and inherits all but the controls query.
        static const NqCLASSDEF def = {
            NqCLID_VCDRCAMCTRL, PALETTE_TOOL, palette_dispatch, 0, "palettetool", "test", NULL, 0, NULL, NULL};
        ASSERT_TRUE(NqClassRegister(app, &def, &palette_reg));
        // Must exist before the tool is asked to create its controls, because the dispatcher hands
        // out this pointer.
        palette_packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
        tool =
            (NqOBJ *)NqObjectCreate(PALETTE_TOOL, NqDROPTOOLA_Window, window, NqDROPTOOLA_RootWindow, root, NqTAG_END);
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(NqSendMsg(tool, NqDROPTOOLM_CREATECONTROLS, NqDROPTOOLA_CtrlWindow, window, NqTAG_END), nullptr);
    }
    void TearDown() override
    {
        // Teardown runs from the dependents down: the tool, its packer, the root window, and then
        // the control and the list in the base fixture.
        if (tool) NqObjectDelete(tool);
        if (palette_packer) NqObjectDelete(palette_packer);
        palette_packer = nullptr;
        if (root) NqObjectDelete(root);
        CamCtrl::TearDown();
    }
    // The window's last child of class `clid`.
    NqOBJ *child(NqCLID clid)
    {
        NqOBJ *found = nullptr;
        NqLIST *children = nullptr;
        NqGetAttrs(window, NqWGA_Children, &children, NqTAG_END);
        // The walk does not stop at a match, so a later child replaces an earlier one. The class
        // must match exactly, and the result is null when there is none.
        for (NqNODE *n = children ? children->head : nullptr; n && n->next; n = n->next)
            if (((NqOBJECT *)n)->clid == clid) found = (NqOBJ *)n;
        return found;
    }
    // Returns the freedom of the message object the tool makes for a drag, or -1 when it makes
    // none. The message belongs to the caller and is deleted here.
    NqINT drag_freedom()
    {
        NqOBJ *message = (NqOBJ *)NqSendMsgA(tool, NqDROPTOOLM_DRAG, NULL);
        if (!message) return -1;
        NqINT f = -1, clid = 0;
        NqGetAttrs(message, NqDRPMSGA_Freedom, &f, NqDRPMSGA_DropClid, &clid, NqTAG_END);
        EXPECT_EQ(clid, (NqINT)NqCLID_VCCAMCTRL);
        NqObjectDelete(message);
        return f;
    }
    // Gives the new control, which the caller must delete, or null when the tool refuses, as for
    // type 2 or without a window list.
    NqOBJ *drop(NqINT type)
    {
        return (NqOBJ *)NqSendMsg3(tool, NqDROPTOOLM_CREATEDROPOBJECT, NqIntToWord(NqCLID_VCCAMCTRL), window,
                                   NqDRPTGTWA_DropType, NqIntToWord(type), NqTAG_END);
    }
};

TEST_F(DrCamCtrl, RegisteringTwiceGivesOneAtOnce)
{
    NqCLASS *before = NqClassFind(NqCLID_VCDRCAMCTRL);
    auto again = vctest::plugin_function("NqRegisterVcDrCamCtrlClass");
    ASSERT_NE(again, nullptr);
    // A repeated registration reports success, and the class pointer compared below shows that the
    // existing class was kept, not replaced.
    EXPECT_EQ(again(app), 1);
    EXPECT_EQ(NqClassFind(NqCLID_VCDRCAMCTRL), before);
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_FINDIOHANDLER, NULL, NULL,
                                           NqIntToWord(NqCLID_VCCAMCTRL))),
              (NqINT)NqCLID_VCDRCAMCTRL)
        << "the handler of camera controls";
}

TEST_F(DrCamCtrl, TheToolAnswersItsGroupAndButton)
{
    EXPECT_EQ(value(tool, NqDROPTOOLA_Group), 869);
    NqOBJ *button = nullptr;
    NqGetAttrs(tool, NqDROPTOOLA_Button, &button, NqTAG_END);
    ASSERT_NE(button, nullptr);
    const char *label = nullptr;
    NqGetAttrs(button, NqGA_Text, &label, NqTAG_END);
    EXPECT_STREQ(label, "Camera Controls");
}

TEST_F(DrCamCtrl, TheDragFreedomFollowsTheOrientationCycle)
{
    NqOBJ *cycle = child(NqCLID_CYCLE);
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(value(cycle, NqMXGA_Active), 0);
    EXPECT_EQ(drag_freedom(), NqDRPMSGFREEDOM_HEIGHT);
    // Cycle entry 0 gave freedom in height; entry 1 must give width, so the tool reads the cycle
    // anew at each drag.
    NqSetAttrs(cycle, NqMXGA_Active, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(drag_freedom(), NqDRPMSGFREEDOM_WIDTH);
}

TEST_F(DrCamCtrl, DropTypeZeroTakesTheLabelsBoxAndTypeOneLeavesThemOff)
{
    NqOBJ *check = child(NqCLID_CHECKBOX);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(value(check, NqGCBA_Checked), 1) << "the box starts checked";
    // Both drops happen with the box checked, so type 1 yields 0 because of its type and not
    // because of the box.
    NqOBJ *with = drop(0), *without = drop(1);
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(value(with, NqVCCAMCTRLA_ShowLabels), 1);
    EXPECT_EQ(value(without, NqVCCAMCTRLA_ShowLabels), 0);
    NqOBJ *model = nullptr;
    NqGetAttrs(with, NqWGA_UserData, &model, NqTAG_END);
    EXPECT_EQ(model, list) << "the root window's window list";
    const char *name = nullptr;
    NqGetAttrs(with, NqRA_Name, &name, NqTAG_END);
    ASSERT_NE(name, nullptr);
    // With a start position of 0, rfind can match at the very beginning alone, so this tests for
    // the prefix and leaves the rest of the name open.
    EXPECT_EQ(std::string(name).rfind("nqvccamctrl_", 0), 0u) << name;
    EXPECT_EQ(drop(2), nullptr) << "an unknown drop type";
    // Neither control is kept in the fixture, so the test frees them itself, before the window
    // list they use.
    NqObjectDelete(with);
    NqObjectDelete(without);
}

TEST_F(DrCamCtrl, NoWindowListNoControl)
{
    NqSetAttrs(root, NqMWIA_WindowList, NULL, NqTAG_END);
    EXPECT_EQ(drop(0), nullptr);
}

TEST_F(DrCamCtrl, TheLabelsAndTheWindowListComeBackFromASavedLayout)
{
    ASSERT_TRUE(NqRegisterIFFClass(app));
    control = make(list);
    ASSERT_NE(control, nullptr);
    // The labels are off by default, so the 1 read after loading must have come from the file.
    NqSetAttrs(control, NqVCCAMCTRLA_ShowLabels, NqIntToWord(1), NqTAG_END);
    const std::string file = testing::TempDir() + "/vccamctrl_layout.iff";
    NqINT outer = NqIFF_FORM, type = MakeID('N', 'q', 'G', 'L');
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID,
                                         &outer, NqIFFA_SubID, &type, NqTAG_END);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SAVE, control, NULL, out), nullptr);
    // The writing object is closed before the same file is opened for reading.
    NqObjectDelete(out);
    NqObjectDelete(control);
    control = nullptr;
    // Both variables are passed by address again, so they are zeroed to keep the written values
    // out of the read.
    outer = type = 0;
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID,
                                        &outer, NqIFFA_SubID, &type, NqTAG_END);
    ASSERT_NE(in, nullptr);
    control = (NqOBJ *)NqSendClassMsg3(NqCLID_VCDRCAMCTRL, NqDROPTOOLCM_LOAD, NqIntToWord(NqCLID_VCCAMCTRL), in,
                                       NqDROPTOOLA_Parent, window, NqDROPTOOLA_RootWindow, root, NqTAG_END);
    // Deleted ahead of the assertion, so the file is released even when loading gave no control.
    NqObjectDelete(in);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(value(control, NqVCCAMCTRLA_ShowLabels), 1);
    NqOBJ *model = nullptr;
    NqGetAttrs(control, NqWGA_UserData, &model, NqTAG_END);
    EXPECT_EQ(model, list);
}

TEST_F(DrCamCtrl, ReadingAnotherClassThroughTheHandlerFails)
{
    NqLIST nodes;
    NqNewList(&nodes);
    EXPECT_EQ(NqSendClassMsg3(NqCLID_VCDRCAMCTRL, NqDROPTOOLCM_READCREATEONLYATTRIBUTES, NqIntToWord(NqCLID_WINDOW),
                              NULL, NqDROPTOOLA_CreateAttributeList, &nodes, NqDROPTOOLA_RootWindow, root, NqTAG_END),
              nullptr);
    // In an empty list the head points at the sentinel, whose `next` is null; a non-null value
    // means that a node was added.
    EXPECT_EQ(nodes.head->next, nullptr) << "no node appended";
    // A camera control's node holds the window list, and goes again.
    ASSERT_NE(NqSendClassMsg3(NqCLID_VCDRCAMCTRL, NqDROPTOOLCM_READCREATEONLYATTRIBUTES, NqIntToWord(NqCLID_VCCAMCTRL),
                              NULL, NqDROPTOOLA_CreateAttributeList, &nodes, NqDROPTOOLA_RootWindow, root, NqTAG_END),
              nullptr);
    ASSERT_NE(nodes.head->next, nullptr);
    // The list node is cast to the larger record around it. Its tags are a ready list for creating
    // the control: the window list as user data, then the end tag.
    NqDROPTOOLCREATENODE *node = (NqDROPTOOLCREATENODE *)nodes.head;
    EXPECT_EQ(node->tags[0].ident, NqWGA_UserData);
    EXPECT_EQ(node->tags[0].value, list);
    EXPECT_EQ(node->tags[1].ident, NqTAG_END);
    // A non-null answer means a node was freed, so `node` must not be used from here on. The
    // second call finds the list empty and answers null.
    EXPECT_NE(NqSendClassMsg3(NqCLID_VCDRCAMCTRL, NqDROPTOOLCM_FREECREATEONLYATTRIBUTES, NqIntToWord(NqCLID_VCCAMCTRL),
                              NULL, NqDROPTOOLA_CreateAttributeList, &nodes, NqTAG_END),
              nullptr);
    EXPECT_EQ(nodes.head->next, nullptr);
    EXPECT_EQ(NqSendClassMsg3(NqCLID_VCDRCAMCTRL, NqDROPTOOLCM_FREECREATEONLYATTRIBUTES, NqIntToWord(NqCLID_VCCAMCTRL),
                              NULL, NqDROPTOOLA_CreateAttributeList, &nodes, NqTAG_END),
              nullptr)
        << "nothing left to free";
}

} // namespace
