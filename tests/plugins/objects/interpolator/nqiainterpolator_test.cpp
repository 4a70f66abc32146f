// The interpolator's tool and interactor through the host's layers: a press of the tool makes,
// at the next idle pass, one interpolator under the selection's parent holding the selected
// objects, selected alone, in one undo step; the extension method alone; the status texts; an
// accept without a layer.
#include "host/nqia/nqiatest.h"
#include "nqia/nqintact.h"
#include "nqobj/nqcube.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqwindow.h"
#include "oops/nqwidget.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "plugins/objects/interpolator/nqinterpolator.h"
#include "support/nqtestdirs.h"

namespace {

class InterpolatorTool : public iatest::IaDriverTest {
  protected:
    NqOBJ *a = nullptr, *b = nullptr;
    void SetUp() override
    {
        IaDriverTest::SetUp();
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqinterpolator" NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
        a = make_cube(0);
        b = make_cube(4);
    }
    NqOBJ *make_cube(NqFLOAT x)
    {
        NqVECTOR p0 = {x, 0, 0}, p1 = {x + 1, 0, 0}, p2 = {x, 1, 0}, p3 = {x, 0, 1};
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, c);
        return c;
    }
    NqOBJ *selected() { return (NqOBJ *)NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL); }
    static NqOBJ *parent_of(NqOBJ *o)
    {
        NqOBJ *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
    void run_idle()
    {
        for (int i = 0; i < 10 && NqAppDoIdle(app); i++) {}
    }
};

// The tool's class icon is a 24 x 24 picture, as the other tools of the creation group have.
TEST_F(InterpolatorTool, ItsIconIsOfTheCreationToolsSize)
{
    NqOBJ *icon = nullptr;
    NqGetAttrs((NqOBJ *)NqClassFind(NqCLID_INTERPOLATORTOOL), NqRA_Icon, &icon, NqTAG_END);
    ASSERT_NE(icon, nullptr);
    NqINT width = 0, height = 0;
    NqGetAttrs(icon, NqICONA_Width, &width, NqICONA_Height, &height, NqTAG_END);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 24);
}

TEST_F(InterpolatorTool, APressMakesOneInterpolatorAtTheNextIdlePass)
{
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, a);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, b);
    // The tool as the creation group's tool box makes it.
    NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, NqIntToWord(400), NqWGA_Height, NqIntToWord(300),
                                         NqTAG_END);
    ASSERT_NE(win, nullptr);
    NqOBJ *tools[32] = {};
    const int n = NqToolBoxCreate(NqCLID_CREATIONGROUP, win, current, tools, 32);
    NqOBJ *tool = nullptr;
    for (int i = 0; i < n; i++)
        if (NqObjectIsOfKind(tools[i], NqCLID_INTERPOLATORTOOL)) tool = tools[i];
    ASSERT_NE(tool, nullptr) << "the tool stands in the creation group";
    const int before = steps(prims);
    NqSendMsgA3(tool, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    NqOBJ *ia = NqIaDriverAttach(driver);
    ASSERT_TRUE(ia && NqObjectIsOfKind(ia, NqCLID_IAINTERPOLATOR));
    EXPECT_EQ(parent_of(a), nullptr) << "nothing before the idle pass";
    run_idle();
    NqOBJ *made = selected();
    ASSERT_TRUE(made && NqObjectIsOfKind(made, NqCLID_INTERPOLATOR));
    EXPECT_EQ(parent_of(a), made);
    EXPECT_EQ(parent_of(b), made);
    EXPECT_EQ(steps(prims), before + 1);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(parent_of(a), nullptr);
    EXPECT_EQ(parent_of(b), nullptr);
    for (int i = 0; i < n; i++) NqObjectDelete(tools[i]);
    NqObjectDelete(win);
}

TEST_F(InterpolatorTool, StatusTextsAndTheExtensionMethodAlone)
{
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAINTERPOLATOR, 0);
    ASSERT_NE(ia, nullptr);
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Select one or more objects");
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, a);
    NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Click Accept to create interpolator object for the selected objects");
    NqAppStripIdleMsgs(app, ia);
    // With nothing selected the method still makes an interpolator, without children.
    NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    NqSendEMsgA3(prims, (char *)"NqCreateInterpolator", NULL, NULL, NULL);
    NqOBJ *made = selected();
    ASSERT_TRUE(made && NqObjectIsOfKind(made, NqCLID_INTERPOLATOR));
    NqINT children = -1;
    NqGetAttrs(made, NqLEVA_SubCount, &children, NqTAG_END);
    EXPECT_EQ(children, 0);
}

TEST_F(InterpolatorTool, AnAcceptWithoutALayerSaysItMadeNothing)
{
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, a);
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAINTERPOLATOR, 0);
    ASSERT_NE(ia, nullptr);
    NqSetAttrs(ia, NqIAA_Layer, NULL, NqTAG_END);
    NqAppStripIdleMsgs(app, ia); // accepted here instead of at the idle pass
    NqVECTOR at = {0, 0, 0};
    NqIaDriverAccept(driver, &at);
    EXPECT_STREQ(NqIaDriverStatus(driver), "No layer to create the interpolator in");
    EXPECT_EQ(parent_of(a), nullptr);
}

} // namespace
