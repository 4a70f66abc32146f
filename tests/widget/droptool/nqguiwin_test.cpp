// The GUI editing window following the host's GUI model: the panels shown for an element class
// with two gadget classes and for one with none, the class text, when renaming happens, the
// registration limit, and the drop tool's edit request reaching the model through the recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqguimodel.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinprivate.h"
#include "oops/nqidle.h"
#include "support/host_classes.h"
#include "widget/nqdroptool.h"
#include "widget/nqguiwin.h"

namespace guiwin_test {

// Both classes are made in SetUp with no dispatcher and no data of their own, so they act just
// like their superclass under another id.
const NqCLID SECOND_GADGET = 4931, PLAIN_ELEMENT = 4932;

class GuiEditTest : public HostClassesFixture {
  protected:
    // TearDown deletes the model unless the pointer is null. A test that gives up the last
    // reference must therefore clear it.
    NqOBJ *model = nullptr;
    NqOBJ *shell = nullptr; // the window the edited elements live in

    void SetUp() override
    {
        // The base class comes first, since the registrations below need the app.
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqRegisterGuiEditWindowClass(app));
        ASSERT_TRUE(NqRegisterDropToolClass(app));
        ASSERT_TRUE(NqClassCreate(NqCLID_WIDGETGUIGADGET, SECOND_GADGET, NULL, 0, NqRCA_Name, "testwidgad", NqTAG_END));
        // A class of element without a description: the window shows its name.
        ASSERT_TRUE(NqClassCreate(NqCLID_FRAME, PLAIN_ELEMENT, NULL, 0, NqRCA_Name, "testplain", NqTAG_END));
        model = (NqOBJ *)NqObjectCreate(NqCLID_GUIMODEL, NqTAG_END);
        ASSERT_NE(model, nullptr);
        shell = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(shell, nullptr);
    }
    void TearDown() override
    {
        if (model) NqObjectDelete(model);
        if (shell) NqObjectDelete(shell); // with the elements in it
        HostClassesFixture::TearDown();
    }

    void idle()
    {
        // The window follows the model in idle time. After a change to the model a test has to run
        // this before it looks at the window; it goes on until no idle work is left.
        while (NqAppDoIdle(app)) {}
    }
    static void *reg_gadget(NqCLID element, NqCLID gadget)
    {
        // Registers a gadget class as a panel for an element class. The result is null when the
        // registration is refused.
        return NqSendClassMsgA3(NqCLID_GUIEDITWINDOW, NqGUIEDITWCM_REGISTERGADGETCLASS, NqIntToWord(element), NULL,
                                NqIntToWord(gadget));
    }
    // The option gadgets of a window (of the widget GUI gadget kind) and the elements they edit.
    static void gadgets(NqOBJ *w, std::vector<NqOBJ *> *out)
    {
        for (NqNODE *n = nqwin::widget_of(w)->children.head; n && n->next; n = n->next) {
            // SECOND_GADGET is a subclass of this kind, so its panels are counted too. The
            // recursion finds panels at whatever depth they are nested.
            if (NqObjectIsOfKind(n, NqCLID_WIDGETGUIGADGET)) out->push_back((NqOBJ *)n);
            gadgets((NqOBJ *)n, out);
        }
    }
    static std::vector<NqOBJ *> edited(NqOBJ *win)
    {
        // Gives one entry per panel, null for a panel that edits nothing. Two nulls thus mean two
        // panels without an element, not a window without panels.
        std::vector<NqOBJ *> g, models;
        gadgets(win, &g);
        for (NqOBJ *o : g) {
            NqOBJ *m = NULL;
            NqGetAttrs(o, NqWIDGADA_Model, &m, NqTAG_END);
            models.push_back(m);
        }
        return models;
    }
    static std::string class_text(NqOBJ *win)
    {
        // Takes the first text gadget directly in the window. An empty text gives "", while "?"
        // says that no text gadget was found, so a test can tell the two apart.
        for (NqNODE *n = nqwin::widget_of(win)->children.head; n && n->next; n = n->next)
            if (NqObjectIsOfKind(n, NqCLID_TEXT)) {
                char *t = NULL;
                NqGetAttrs(n, NqGTA_Text, &t, NqTAG_END);
                return t ? t : "";
            }
        return "?";
    }
    static NqOBJ *name_field(NqOBJ *win)
    {
        // The name field is the first string gadget directly in the window; the string gadgets
        // inside nested frames are not looked at.
        for (NqNODE *n = nqwin::widget_of(win)->children.head; n && n->next; n = n->next)
            if (NqObjectIsOfKind(n, NqCLID_STRING)) return (NqOBJ *)n;
        return NULL;
    }
};

TEST_F(GuiEditTest, PanelsFollowTheSelectedElementsClass)
{
    // The gadget classes are registered before the window is created, and the window then has both
    // panels even though nothing is selected.
    ASSERT_TRUE(reg_gadget(NqCLID_BUTTON, NqCLID_WIDGETGUIGADGET));
    ASSERT_TRUE(reg_gadget(NqCLID_BUTTON, SECOND_GADGET));
    NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_GUIEDITWINDOW, NqGUIEDITWA_GuiModel, model, NqTAG_END);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(edited(win), (std::vector<NqOBJ *>{nullptr, nullptr}));
    EXPECT_EQ(class_text(win), "");

    NqOBJ *button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, shell, NqRA_Name, "ok", NqTAG_END);
    NqOBJ *plain = (NqOBJ *)NqObjectCreate(PLAIN_ELEMENT, NqWGA_Parent, shell, NqTAG_END);
    ASSERT_TRUE(button && plain);
    NqSetAttrs(model, NqGUIMODELA_CurrentObject, button, NqTAG_END);
    idle();
    // Both gadget classes were registered for the button class, so both panels edit the same
    // button.
    EXPECT_EQ(edited(win), (std::vector<NqOBJ *>{button, button})); // both panels
    char *shown = NULL;
    NqGetAttrs(name_field(win), NqGSA_String, &shown, NqTAG_END);
    EXPECT_STREQ(shown, "ok");

    // Nothing is registered for the plain element's class. The panels remain in the window but
    // have to let go of the button.
    NqSetAttrs(model, NqGUIMODELA_CurrentObject, plain, NqTAG_END);
    idle();
    EXPECT_EQ(edited(win), (std::vector<NqOBJ *>{nullptr, nullptr})); // none fits
    EXPECT_EQ(class_text(win), "testplain");
    NqObjectDelete(win);
}

TEST_F(GuiEditTest, RenamingHappensWhenEditingEnds)
{
    NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_GUIEDITWINDOW, NqGUIEDITWA_GuiModel, model, NqTAG_END);
    NqOBJ *button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, shell, NqRA_Name, "old", NqTAG_END);
    ASSERT_NE(button, nullptr);
    NqSetAttrs(model, NqGUIMODELA_CurrentObject, button, NqTAG_END);
    idle();
    NqSetAttrs(name_field(win), NqGSA_String, "new", NqTAG_END);
    // SETNAME comes with the kind of gadget event in p1. Anything but NqOGM_GADGETUP, here 0, must
    // leave the element's name alone, so half-typed names never reach it.
    NqSendMsgA3(win, NqGUIEDITWM_SETNAME, NqIntToWord(0), NULL, NULL); // a keystroke
    char *name = NULL;
    NqGetAttrs(button, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "old");
    NqSendMsgA3(win, NqGUIEDITWM_SETNAME, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    NqGetAttrs(button, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "new");
    NqObjectDelete(win);
}

TEST_F(GuiEditTest, The100thRegistrationIsRefused)
{
    // Fills entries 0 to 98 of the table; the last id is 5000 + 98 = 5098, which is checked below.
    for (int i = 0; i < 99; i++) ASSERT_TRUE(reg_gadget(5000 + i, NqCLID_WIDGETGUIGADGET));
    EXPECT_EQ(reg_gadget(6000, NqCLID_WIDGETGUIGADGET), nullptr);
    EXPECT_TRUE(reported("Too many gadgets registered"));
    EXPECT_EQ(object_clids[98], 5098u);
    // The refused registration wrote nothing: entry 99 is still zero.
    EXPECT_EQ(object_clids[99], 0u);
    // Gadgets for managers are still accepted after the refusal, so a full element table does not
    // block them.
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_GUIEDITWINDOW, NqGUIEDITWCM_REGISTERMANAGERGADGETCLASS, NqIntToWord(22), NULL,
                               NqIntToWord(NqCLID_MANAGERGUIGADGET)),
              NqIntToWord(1));
    NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_GUIEDITWINDOW, NqTAG_END);
    ASSERT_NE(win, nullptr);
    std::vector<NqOBJ *> g;
    gadgets(win, &g);
    // The same gadget class was registered for 99 element classes, and each registration gets a
    // panel of its own.
    EXPECT_EQ(g.size(), 99u);
    NqObjectDelete(win);
}

TEST_F(GuiEditTest, TheDropToolsEditRequestSelectsTheElementInTheModel)
{
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, shell, NqRA_Name, "root", NqTAG_END);
    NqOBJ *button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, root, NqRA_Name, "press", NqTAG_END);
    ASSERT_TRUE(root && button);
    // The model is given the root frame first, as the edited button lies inside it.
    NqSetAttrs(model, NqGUIMODELA_RootObject, root, NqTAG_END);
    NqSetClassAttrs(NqCLID_DROPTOOL, NqDROPTOOLCA_Gui, model, NqTAG_END);
    NqOBJ *recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
    // The request travels as a macro through the recorder, so the app needs one before the request
    // is sent.
    NqAppSetMacros(app, recorder);
    // The drop tool class knows just the button; it reaches the model through the NqDROPTOOLCA_Gui
    // attribute set above.
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_CREATEMANAGERWINDOW, NULL, NULL, button), NqIntToWord(1));
    NqOBJ *current = NULL;
    NqINT edit = 0;
    NqGetAttrs(model, NqGUIMODELA_CurrentObject, &current, NqGUIMODELA_Edit, &edit, NqTAG_END);
    EXPECT_EQ(current, button);
    EXPECT_EQ(edit, 1);
    NqAppSetMacros(app, NULL); // its reference was the last
    // Clears the attribute so that the class does not carry this model into later tests. This also
    // gives up its reference.
    NqSetClassAttrs(NqCLID_DROPTOOL, NqDROPTOOLCA_Gui, NULL, NqTAG_END);
    model = nullptr; // the class's release was the last reference
}

} // namespace guiwin_test
