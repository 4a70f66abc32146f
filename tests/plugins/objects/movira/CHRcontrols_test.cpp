// The Controls object: its names, its file names (those a scene could use to steer a file
// refused), its copy, delete and record, the System handing its item to the working system, and
// the opening of its panel window, made from the template when the user says so.
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqfloatwin.h"
#include "nqwin/nqwindow.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "support/nqtestdirs.h"
#include "support/record_bytes.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// Drives Controls objects through attribute tags and class messages, then checks the result on the
// object, on the item it wraps, on disk and in what the host was asked or told. Objects come from
// the fixture's make(), and the two static helpers read back a file name or the wrapped item. The
// panel tests build on this class: they point the application's home at a temporary directory and
// queue the answer to a yes/no question before sending the open message. The template path depends
// on that home, so the home has to be set before the path is worked out.
class MoviraControls : public MoviraTest {
  protected:
    static std::string text(NqOBJ *o, NqINT tag)
    {
        // A null name comes back as "(null)", so a name that was never set can be told from an
        // empty one and std::string is not built from a null pointer.
        const char *t = nullptr;
        NqGetAttrs(o, tag, &t, NqTAG_END);
        return t ? t : "(null)";
    }
    static ChControls *item_of(NqOBJ *o)
    {
        ChControls *c = nullptr;
        NqGetAttrs(o, ChCONTROLSA_Controls, &c, NqTAG_END);
        return c;
    }
};

TEST_F(MoviraControls, ControlsAreNamedInTurnAndKeepTheirFileNames)
{
    NqOBJ *a = make(ChCLID_CONTROLS), *b = make(ChCLID_CONTROLS), *c = make(ChCLID_CONTROLS);
    ASSERT_TRUE(a && b && c);
    const std::string na = ((NqOBJECT *)a)->name;
    ASSERT_EQ(na.compare(0, 8, "controls"), 0);
    // The number is taken from the first name and the others are checked against it. If a is
    // "controls7", b must be "controls8" and c "controls9", so the test does not depend on how
    // many objects were named before it.
    const int first = std::stoi(na.substr(8));
    EXPECT_GE(first, 1) << "the first is controls1";
    EXPECT_EQ(std::string(((NqOBJECT *)b)->name), "controls" + std::to_string(first + 1));
    EXPECT_EQ(std::string(((NqOBJECT *)c)->name), "controls" + std::to_string(first + 2));

    std::vector<NqINT> told;
    ASSERT_NE(listen_to(a, &told), nullptr);
    NqSetAttrs(a, ChCONTROLSA_JsStep, "scripts/step.js", NqTAG_END);
    EXPECT_STREQ(item_of(a)->GetJsForStepFile(), "scripts/step.js");
    EXPECT_NE(std::find(told.begin(), told.end(), (NqINT)ChCONTROLSA_JsStep), told.end());
    // The refused names hold a ".." path component or a line break. An absolute path passes, and
    // so does "a..b/view.js", where the two dots are only part of a directory name.
    const struct {
        NqINT tag;
        const char *name;
        bool kept;
    } cases[] = {
        {ChCONTROLSA_JsStart, "start.js", true},        {ChCONTROLSA_JsUpdate, "/home/u/update.js", true},
        {ChCONTROLSA_Js3DStep, "a..b/view.js", true},   {ChCONTROLSA_Panel, "../../.bashrc", false},
        {ChCONTROLSA_Panel, "panels/../../x", false},   {ChCONTROLSA_JsStart, "evil\nname.js", false},
        {ChCONTROLSA_Panel, "panels/main.panel", true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // A refused name must leave the old value standing, not clear it, so the value from before
        // the set is what the check expects when kept is false.
        const std::string before = text(a, k.tag);
        NqSetAttrs(a, k.tag, k.name, NqTAG_END);
        EXPECT_EQ(text(a, k.tag), k.kept ? std::string(k.name) : before);
    }
    // The listener was given the address of this local vector, so a is deleted while the vector
    // still exists.
    told.clear();
    NqObjectDelete(a);
}

TEST_F(MoviraControls, ACopyOwnsItsItemASecondDeleteIsRefusedAndTheRecordComesBack)
{
    NqOBJ *a = make(ChCLID_CONTROLS);
    NqSetAttrs(a, ChCONTROLSA_JsStart, "start.js", ChCONTROLSA_Panel, "panel.win", NqTAG_END);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(a, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(item_of(copy), item_of(a));
    EXPECT_EQ(text(copy, ChCONTROLSA_Panel), "panel.win");
    NqSetAttrs(copy, ChCONTROLSA_Panel, "other.win", NqTAG_END);
    EXPECT_EQ(text(a, ChCONTROLSA_Panel), "panel.win");
    // The extra reference keeps the copy alive past its first delete. Without it the second
    // NqRM_DELETE would be sent to an object already gone; the NqRM_UNREF at the end gives the
    // reference back.
    NqSendMsgA3(copy, NqRM_REF, NULL, NULL, NULL);
    EXPECT_NE(NqSendMsgA3(copy, NqRM_DELETE, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(NqSendMsgA3(copy, NqRM_DELETE, NULL, NULL, NULL), nullptr) << "once";
    NqSendMsgA3(copy, NqRM_UNREF, NULL, NULL, NULL);

    NqOBJ *back = reread(a);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(text(back, ChCONTROLSA_JsStart), "start.js");
    EXPECT_EQ(text(back, ChCONTROLSA_Panel), "panel.win");
    // Comparing whole records also catches a field that the two name checks above do not look at.
    EXPECT_EQ(rtest::record_of(back), rtest::record_of(a));
    NqObjectDelete(back);
}

TEST_F(MoviraControls, TheSystemHandsItsControlsToTheWorkingSystem)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    NqOBJ *c = make(ChCLID_CONTROLS, sys);
    ChSystem *working = nullptr;
    // The update comes before the working system is asked for, because the check below relies on
    // the controls having been handed over by then.
    NqSendMsgA3(sys, ChSYSM_UPDATE, NULL, NULL, NULL);
    NqGetAttrs(sys, ChSYSA_System, &working, NqTAG_END);
    ASSERT_NE(working, nullptr);
    ChControls *mine = item_of(c);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(working->ExecuteControlsJsForStart()) << "nothing named: nothing runs";
    // The temporary shared pointer gives up one reference when it goes, so AddRef first supplies
    // one for it to give up; otherwise the count held for the object's own item would drop. The
    // inner parentheses make the comma an operator, so the constructor gets one argument.
    EXPECT_FALSE(working->AddControls(ChSharedPtr<ChControls>((mine->AddRef(), mine)))) << "held already";
}

// The panel window: loaded from its file into the main window, or made from the template.
class MoviraPanel : public MoviraControls {
  protected:
    // The order matters: the base set-up comes first, old host answers are cleared, and the home
    // is moved before the template path is asked for, so the path lies under the temporary home
    // and not the user's own. The panel file is named but not created, which leaves each test to
    // decide whether it exists.
    void SetUp() override
    {
        MoviraControls::SetUp();
        NqHostChoicesClear();
        char tmpl[] = "/tmp/nqpanelXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        home = dir + "/home";
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        NqAppSetHome(app, &home[0], &home[0]);
        char path[NqAPP_FILENAME_SIZE] = "";
        NqAppConfigFileName(app, path, (char *)ChCONTROLS_TEMPLATE_DIR, (char *)ChCONTROLS_TEMPLATE_NAME);
        template_path = path;
        main = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(main, nullptr);
        NqAppSetMainWindow(app, main);
        controls = make(ChCLID_CONTROLS);
        panel = dir + "/my.panel";
        NqSetAttrs(controls, ChCONTROLSA_Panel, panel.c_str(), NqTAG_END);
    }
    void TearDown() override
    {
        NqHostChoicesClear();
        NqAppSetMainWindow(app, NULL);
        // SetUp can stop at a failed assertion before the main window is made, so the pointer may
        // still be null here.
        if (main) NqObjectDelete(main);
        MoviraControls::TearDown();
        std::string rm = "rm -rf '" + dir + "'";
        // The empty test uses up the result of system(), since a failed clean-up should not fail
        // the test.
        if (system(rm.c_str())) {}
    }
    // The template: a saved empty panel window.
    void make_template()
    {
        // The template's directory does not exist in the fresh home, so it is cut from the path at
        // the last slash and made with all its parents.
        std::string d = template_path.substr(0, template_path.rfind('/'));
        std::string mk = "mkdir -p '" + d + "'";
        ASSERT_EQ(system(mk.c_str()), 0);
        NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_DROPTARGETWINDOW, NqTAG_END);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(NqSendClassMsgA3(NqCLID_FLOATWINTOOL, NqFLOATWINCM_SAVEWINDOW, w, NULL, &template_path[0]));
        NqObjectDelete(w);
    }
    std::vector<NqOBJ *> panels()
    {
        std::vector<NqOBJ *> out;
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), main);
        // The list ends in a node whose next is null and which is no child, so the walk stops on
        // reaching it. The extra test of k covers a null head.
        for (NqNODE *k = rec->children.head; k && k->next; k = k->next)
            if (NqObjectIsOfKind((NqOBJ *)k, NqCLID_DROPTARGETWINDOW)) out.push_back((NqOBJ *)k);
        return out;
    }
    static bool exists(const std::string &p)
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0;
    }
    bool reported(const std::string &part)
    {
        for (const Report &r : reports())
            if (r.text.find(part) != std::string::npos) return true;
        return false;
    }
    std::string dir, home, template_path, panel;
    NqOBJ *main = nullptr, *controls = nullptr;
};

TEST_F(MoviraPanel, NoOpensNothingAndYesMakesThePanelFromTheTemplate)
{
    make_template();
    // The answer is queued before the message is sent, because the question is asked and answered
    // while the message runs.
    NqHostChoiceAnswer(0); // "No"
    // The message returns 1 for "No" as well, so the return value does not tell whether a panel
    // opened; the file and the window list do.
    EXPECT_EQ(NqSendMsgA3(controls, ChCONTROLSM_OPENPANEL, NULL, NULL, NULL), NqIntToWord(1));
    ASSERT_EQ(NqHostChoiceCount(), 1);
    EXPECT_NE(std::string(NqHostChoiceQuestion(0)).find("my.panel"), std::string::npos);
    EXPECT_FALSE(exists(panel));
    EXPECT_TRUE(panels().empty());

    NqHostChoiceAnswer(1); // "Yes"
    EXPECT_EQ(NqSendMsgA3(controls, ChCONTROLSM_OPENPANEL, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_TRUE(exists(panel)) << "copied from the template";
    EXPECT_EQ(panels().size(), 1u);
    // Now it loads at once: no question.
    EXPECT_EQ(NqSendMsgA3(controls, ChCONTROLSM_OPENPANEL, NULL, NULL, NULL), NqIntToWord(1));
    // The count runs over the whole test: one question for "No", one for "Yes", and none for this
    // third opening.
    EXPECT_EQ(NqHostChoiceCount(), 2);
    EXPECT_EQ(panels().size(), 2u);
}

TEST_F(MoviraPanel, AFailedCopyNamesTheTemplateAndAFileThatIsNoPanelStays)
{
    reports().clear();
    // "Yes" is given with no template on disk, so the copy itself fails; no panel file may be left
    // behind by the attempt.
    NqHostChoiceAnswer(1);
    NqSendMsgA3(controls, ChCONTROLSM_OPENPANEL, NULL, NULL, NULL);
    EXPECT_TRUE(reported("Error copying movira/symbols/panel_template.")) << "no template";
    EXPECT_FALSE(exists(panel));
    make_template();
    {
        std::ofstream other(panel);
        other << "my notes";
    }
    reports().clear();
    // The file exists but does not load as a panel, so the question is asked again. "Yes" must
    // then fail at the copy and not replace the user's text.
    NqHostChoiceAnswer(1);
    NqSendMsgA3(controls, ChCONTROLSM_OPENPANEL, NULL, NULL, NULL);
    EXPECT_TRUE(reported("Error copying movira/symbols/panel_template."));
    std::ifstream in(panel);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "my notes") << "not overwritten";
    EXPECT_TRUE(panels().empty());
}

// The build writes the template into the home nqhost runs with.
TEST_F(MoviraPanel, TheBuildsTemplateMakesAPanel)
{
    // This replaces the temporary home from SetUp, so the template comes from the build's
    // directory while the new panel file still goes into the temporary one.
    NqAppSetHome(app, (char *)nqtest::binary_dir(), (char *)nqtest::binary_dir());
    NqHostChoiceAnswer(1); // "Yes"
    reports().clear();
    EXPECT_EQ(NqSendMsgA3(controls, ChCONTROLSM_OPENPANEL, NULL, NULL, NULL), NqIntToWord(1));
    EXPECT_FALSE(reported("Error copying")) << "the template is there";
    EXPECT_TRUE(exists(panel));
    EXPECT_EQ(panels().size(), 1u);
}

} // namespace
