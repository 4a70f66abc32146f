// The optimizer tool: the variables read from a pre-script (rows that are not a name and
// numbers skipped, long names cut), variables added at the head of the list, a quadratic
// minimised by both stages, a second Apply refused while a run goes on, STOP ending a run
// within one update period, the tool deleted during a run, and a run with neither stage.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqconstool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqgad/nqbrowsegad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqidle.h"
#include "oops/nqmx.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRwoptimizerTool.h"
#include "movira_fixture.h"

namespace {

// Drives the tool as a user would: SetUp builds a window and the tool, the tool puts its gadgets
// into that window, and the helpers find them by their shown text, set them and send the tool its
// messages. Apply starts a run and returns; the work itself is done from the application's idle
// queue, so a test calls pump() before it looks at results. The test and the tool share one
// scripting engine, which is how js() sees what a run left in the script's variables. TearDown
// expects that no run is still going.
class MoviraOptimizer : public MoviraTest {
  protected:
    MoviraOptimizer() { load_plugins = false; }
    NqOBJ *window = nullptr, *tool = nullptr;
    std::vector<std::string> files;

    void SetUp() override
    {
        MoviraTest::SetUp();
        ASSERT_TRUE(ChrRegisterWoptimizerToolClass(app));
        NqSetAttrs(prims, NqOLAYA_ProgressIndicator, progress, NqTAG_END);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        tool = (NqOBJ *)NqObjectCreate(ChCLID_WOPTIMIZERTOOL, NqTBA_Layer, prims, NqTAG_END);
        ASSERT_TRUE(window && tool);
        // The tool fills the window with its gadgets here. widget() searches the window's
        // children, so it depends on this message having been answered.
        ASSERT_EQ(NqSendMsg(tool, NqTBM_CONTROLS, NqTBA_ParentWindow, window, NqTAG_END), (void *)tool);
        ASSERT_NE(engine(), nullptr);
    }
    void TearDown() override
    {
        // The tool goes before the window that holds its gadgets. A test that deletes the tool
        // itself must set the pointer to null, or it would be deleted twice.
        if (tool) NqObjectDelete(tool);
        if (window) NqObjectDelete(window);
        for (const std::string &f : files) unlink(f.c_str());
        EXPECT_EQ(ChOptimizerRunning(), 0);
        MoviraTest::TearDown();
    }
    static chrono::ChJavascriptEngine *engine()
    {
        return chrono::GLOBAL_Vars ? chrono::GLOBAL_Vars->scripting_engine : nullptr;
    }
    static double js(const char *text)
    {
        // Starts as NAN so that an evaluation that writes no number fails the caller's comparison
        // instead of passing as 0.
        double v = NAN;
        EXPECT_TRUE(engine()->chjs_Eval(text, &v)) << text;
        return v;
    }
    NqOBJ *widget(const char *text, int nth = 0) const
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        // The list ends in a node without a successor, so a node counts as a child while its next
        // is set.
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            const char *shown = nullptr;
            NqGetAttrs((NqOBJ *)c, NqGA_Text, &shown, NqTAG_END);
            // nth is lowered just on a text match, because the && stops earlier otherwise. With
            // nth = 1 the first match lowers it to 0 and the second one is returned.
            if (shown && std::string(shown) == text && nth-- == 0) return (NqOBJ *)c;
        }
        return nullptr;
    }
    std::string script(const std::string &text)
    {
        char path[] = "/tmp/nqoptimXXXXXX";
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
        close(fd);
        // The file has to outlive this call, since the tool opens it by name later; TearDown
        // unlinks it.
        files.push_back(path);
        return path;
    }
    void pre_script(const std::string &text)
    {
        // The file name must be in the gadget before the message, which makes the tool read the
        // script named there.
        NqSetAttrs(widget("Pre optim."), NqFLA_File, script(text).c_str(), NqTAG_END);
        NqSendMsgA(tool, ChOPTM_PRESCRIPT, NULL);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        NqLIST *list = nullptr;
        NqGetAttrs(widget("Vars"), NqGLVA_List, &list, NqTAG_END);
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) out.push_back(n->name);
        return out;
    }
    void set_int(const char *text, NqINT v) { NqSetAttrs(widget(text), NqGIA_Number, NqIntToWord(v), NqTAG_END); }
    void set_text(const char *text, const char *v) { NqSetAttrs(widget(text), NqGSA_String, v, NqTAG_END); }
    void set_check(const char *text, bool v)
    {
        NqSetAttrs(widget(text), NqGCBA_Checked, NqIntToWord(v ? 1 : 0), NqTAG_END);
    }
    void *apply() { return NqSendMsg(tool, NqTBM_APPLY, NqTBA_Layer, prims, NqTAG_END); }
    // The idle queue worked through while a run goes on (or `passes` passes at most); whether
    // the run ended.
    bool pump(long passes = -1, double seconds = 60)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The limit is tested before it is lowered: passes = 2 gives two rounds and stops at 0,
        // while -1 moves away from 0 and leaves the run's end or the deadline to stop the loop.
        while (ChOptimizerRunning() && passes-- != 0 && std::chrono::steady_clock::now() < end) {
            if (!NqAppDoIdle(app)) usleep(50);
        }
        // What the run's end queued.
        if (!ChOptimizerRunning())
            while (NqAppDoIdle(app)) {}
        return !ChOptimizerRunning();
    }
    std::string info() const
    {
        const char *s = nullptr;
        NqGetAttrs(progress, NqPROGREA_InfoString, &s, NqTAG_END);
        return s ? s : "";
    }
    // Two variables a in [-5, 5] and b in [-6, 6] and the objective with its minimum at (2, -3).
    void quadratic()
    {
        // At the start values a = 1, b = 0 the objective is 1 + 9 = 10, well away from its minimum
        // of 0.
        pre_script("var a=1, b=0; OPTIMIZER_TOOL_VARIABLES=[['a',-5,5,1],['b',-6,6,0]];"
                   "OPTIMIZER_TOOL_FUNCTION='(a-2)*(a-2)+(b+3)*(b+3)';");
        ASSERT_EQ(names(), (std::vector<std::string>{"a", "b"}));
    }
};

TEST_F(MoviraOptimizer, PreScriptFillsTheListAndTheObjective)
{
    reports().clear();
    // Eight rows: p, t and the long name are kept. The plain 7, the row with a number as its name,
    // the two with too few limits and the one with a string as a limit make the five skipped. Row
    // t shows that the fourth element, the value, may be left out.
    pre_script("OPTIMIZER_TOOL_VARIABLES=[['p',-1,1,0.5], 7, [3,1,2], ['q'], ['r',1], ['s',0,'1'], ['t',0,1], ['" +
               std::string(300, 'n') + "',0,1,0]]; OPTIMIZER_TOOL_FUNCTION='p*p+q';");
    const std::vector<std::string> got = names();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "p");
    EXPECT_EQ(got[1], "t");
    EXPECT_EQ(got[2], std::string(CH_OPT_NAMEMAX, 'n')); // cut to 100
    // The rows that are not a name and two numbers are reported and skipped.
    int skipped = 0;
    for (const Report &r : reports())
        if (r.text.find("skipped") != std::string::npos) skipped++;
    EXPECT_EQ(skipped, 5);
    char *objective = nullptr;
    NqGetAttrs(widget("Objective fx"), NqGSA_String, &objective, NqTAG_END);
    ASSERT_NE(objective, nullptr);
    EXPECT_STREQ(objective, "p*p+q");
    // The first entry shown: its limits, and its value read from the script.
    NqSetAttrs(widget("Vars"), NqMXGA_Active, NqIntToWord(0), NqTAG_END);
    // Setting the active entry alone is not relied on to fill the gadgets; this message makes the
    // tool show the entry's limits.
    NqSendMsgA(tool, ChOPTM_SELECTVAR, NULL);
    NqFLOAT up = 0, low = 0;
    NqGetAttrs(widget("Up"), NqFLGA_Float, &up, NqTAG_END);
    NqGetAttrs(widget("Low"), NqFLGA_Float, &low, NqTAG_END);
    EXPECT_DOUBLE_EQ(up, 1.0);
    EXPECT_DOUBLE_EQ(low, -1.0);
}

TEST_F(MoviraOptimizer, AddedVariablesGoAtTheHeadAndLongNamesAreCut)
{
    NqSendMsgA(tool, ChOPTM_ADDVAR, NULL);
    EXPECT_EQ(names(), (std::vector<std::string>{"x1"}));
    pre_script("OPTIMIZER_TOOL_VARIABLES=[['u',0,1],['v',0,1],['w',0,1]];");
    NqSendMsgA(tool, ChOPTM_ADDVAR, NULL);
    // The new name carries the new length of the list: x1 in an empty list, x4 beside three
    // entries. The earlier x1 is gone because a pre-script replaces the list.
    EXPECT_EQ(names(), (std::vector<std::string>{"x4", "u", "v", "w"}));
    // An edited name of 300 characters is cut to 100.
    NqSetAttrs(widget("Vars"), NqMXGA_Active, NqIntToWord(0), NqTAG_END);
    set_text("Var 1", std::string(300, 'k').c_str());
    NqSendMsgA(tool, ChOPTM_EDITVAR, NULL);
    EXPECT_EQ(names()[0], std::string(CH_OPT_NAMEMAX, 'k'));
    // Entry 1 is u, behind the renamed head, so three of the four entries remain.
    NqSetAttrs(widget("Vars"), NqMXGA_Active, NqIntToWord(1), NqTAG_END);
    NqSendMsgA(tool, ChOPTM_DELETEVAR, NULL);
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(MoviraOptimizer, BothStagesFindTheMinimumOfAQuadratic)
{
    quadratic();
    set_int("Population", 20);
    set_int("Generations", 30);
    set_int("Update period", 5);
    ASSERT_EQ(apply(), (void *)1);
    EXPECT_EQ(ChOptimizerRunning(), 1);
    ASSERT_TRUE(pump());
    // The best point stays in the script's variables.
    EXPECT_NEAR(js("a"), 2.0, 1e-3);
    EXPECT_NEAR(js("b"), -3.0, 1e-3);
    // Starts at 1 so that a gadget that gives no value fails the check. Errors of 1e-3 in both
    // variables would add up to 2e-6 in the objective, inside the 1e-5 allowed.
    NqFLOAT fx = 1;
    NqGetAttrs(widget("Value of fx"), NqFLGA_Float, &fx, NqTAG_END);
    EXPECT_NEAR(fx, 0.0, 1e-5);
    EXPECT_EQ(info(), "Optimization done");
    int disabled = 0;
    NqGetAttrs(widget("   STOP!   "), NqGA_Disabled, &disabled, NqTAG_END);
    EXPECT_EQ(disabled, 1);
}

TEST_F(MoviraOptimizer, ASecondApplyIsRefusedWhileOneRuns)
{
    quadratic();
    set_int("Population", 10);
    set_int("Generations", 5);
    reports().clear();
    ASSERT_EQ(apply(), (void *)1);
    // The refused call returns 1 as well, so the report is what tells the two apart.
    ASSERT_EQ(apply(), (void *)1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].text, "An optimizer is already running... no simultaneous optimizations are allowed!");
    ASSERT_TRUE(pump());
    // Once it ended, Apply runs again.
    ASSERT_EQ(apply(), (void *)1);
    EXPECT_TRUE(pump());
}

TEST_F(MoviraOptimizer, StopEndsTheRunWithinOnePeriod)
{
    quadratic();
    // The comma expression counts each evaluation and still yields the quadratic. count has to
    // exist before Apply, as the expression reads it.
    set_text("Objective fx", "(count=count+1,(a-2)*(a-2)+(b+3)*(b+3))");
    js("count=0");
    set_int("Population", 20);
    // Far more generations than 2000 idle passes get through, so the run is still going when STOP
    // is pressed.
    set_int("Generations", 100000);
    set_int("Update period", 7);
    ASSERT_EQ(apply(), (void *)1);
    ASSERT_FALSE(pump(2000));
    const double at_stop = js("count");
    EXPECT_GT(at_stop, 0);
    int disabled = 1;
    NqGetAttrs(widget("   STOP!   "), NqGA_Disabled, &disabled, NqTAG_END);
    EXPECT_EQ(disabled, 0);
    NqSendMsgA(widget("   STOP!   "), NqOGM_GADGETUP, NULL);
    ASSERT_TRUE(pump(-1, 20));
    // One update period is 7 evaluations, the most that may follow the press.
    EXPECT_LE(js("count") - at_stop, 7.0);
    EXPECT_EQ(info(), "Optimization stopped by the user");
}

TEST_F(MoviraOptimizer, DeletingTheToolDuringARunWaitsForItsEnd)
{
    quadratic();
    set_int("Generations", 100000);
    ASSERT_EQ(apply(), (void *)1);
    ASSERT_FALSE(pump(500));
    const auto start = std::chrono::steady_clock::now();
    NqObjectDelete(tool);
    tool = nullptr;
    // Checked without pumping: the deletion itself must have ended the run before it returned.
    EXPECT_EQ(ChOptimizerRunning(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Works through whatever is still queued, now that the tool is gone.
    while (NqAppDoIdle(app)) {}
}

TEST_F(MoviraOptimizer, NeitherStageEvaluatesNothing)
{
    quadratic();
    set_check("Phase A (genetic)", false);
    set_check("Phase B (local)", false);
    // Known values just before Apply, so that any write by the run would show in the last two
    // checks.
    js("a=1; b=0");
    ASSERT_EQ(apply(), (void *)1);
    ASSERT_TRUE(pump());
    EXPECT_NE(info().find("nothing was evaluated"), std::string::npos) << info();
    EXPECT_DOUBLE_EQ(js("a"), 1.0);
    EXPECT_DOUBLE_EQ(js("b"), 0.0);
}

TEST_F(MoviraOptimizer, NamesThatAreNotIdentifiersAreNotEvaluated)
{
    // Pasted into a script as it stands, this name would set hit to 1. It is still listed, but
    // neither showing the entry nor editing its value may run it.
    pre_script("var hit=0; OPTIMIZER_TOOL_VARIABLES=[['hit=1;x',0,1,0]];");
    ASSERT_EQ(names().size(), 1u);
    NqSetAttrs(widget("Vars"), NqMXGA_Active, NqIntToWord(0), NqTAG_END);
    NqSendMsgA(tool, ChOPTM_SELECTVAR, NULL);
    NqSendMsgA(tool, ChOPTM_EDITVALUE, NULL);
    EXPECT_DOUBLE_EQ(js("hit"), 0.0);
}

} // namespace
