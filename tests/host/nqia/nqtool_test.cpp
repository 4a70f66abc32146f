// The tool 187: its class messages fill the tool groups the tool box shows, and a tool keeps
// the layer it acts on.
#include "nqiatest.h"

#include <string.h>

namespace {

using namespace iatest;

enum : NqCLID { CLID_TESTTOOL = 3290, CLID_INSTALLINGTOOL = 3291, CLID_FAILINGTOOL = 3292, CLID_NOTATOOL = 3293 };
constexpr NqCLID GROUP = 3299, OTHER_GROUP = 3298;

// A tool whose creation installs the test tool into GROUP (the tool box is creating that
// group's tools at the time).
void *installing_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE)
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(GROUP), NULL, NqIntToWord(CLID_TESTTOOL));
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *failing_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return NULL;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class ToolTest : public IaTest {
  protected:
    NqOBJ *win = nullptr;
    void SetUp() override
    {
        IaTest::SetUp();
        win = window();
        ASSERT_TRUE(NqClassCreate(NqCLID_TOOL, CLID_TESTTOOL, NULL, 0, NqRCA_Name, "testtool", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_TOOL, CLID_INSTALLINGTOOL, installing_dispatch, 0, NqRCA_Name,
                                  "installingtool", NqTAG_END));
        ASSERT_TRUE(
            NqClassCreate(NqCLID_TOOL, CLID_FAILINGTOOL, failing_dispatch, 0, NqRCA_Name, "failingtool", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, CLID_NOTATOOL, NULL, 0, NqRCA_Name, "notatool", NqTAG_END));
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        IaTest::TearDown();
    }
    static void *class_msg(int method, NqCLID p1, void *p3)
    {
        return NqSendClassMsgA3(NqCLID_TOOL, method, NqIntToWord(p1), NULL, p3);
    }
    static int install_tool(NqCLID group, NqCLID tool)
    {
        return NqWordToInt(class_msg(NqTOOLCM_INSTALLTOOLCLASS, group, NqIntToWord(tool)));
    }
};

TEST_F(ToolTest, AGroupKeepsACopyOfItsFirstNameAndItsToolsWhenInstalledAgain)
{
    const int host_groups = NqToolGroupCount(); // the groups the host names at start
    EXPECT_STREQ(NqToolGroupName(NqCLID_CONSTRUCTIONGROUP), "Construction");
    char name[16];
    strcpy(name, "Measure");
    EXPECT_EQ(NqWordToInt(class_msg(NqTOOLCM_INSTALLTOOLGROUP, GROUP, name)), 1);
    strcpy(name, "scribbled");
    EXPECT_STREQ(NqToolGroupName(GROUP), "Measure");
    EXPECT_EQ(install_tool(GROUP, CLID_TESTTOOL), 1);
    EXPECT_EQ(NqWordToInt(class_msg(NqTOOLCM_INSTALLTOOLGROUP, GROUP, (void *)"Measures")), 1);
    EXPECT_STREQ(NqToolGroupName(GROUP), "Measure");
    EXPECT_EQ(NqToolGroupToolCount(GROUP), 1);
    EXPECT_EQ(NqWordToInt(class_msg(NqTOOLCM_INSTALLTOOLGROUP, 0, (void *)"none")), 0);
    EXPECT_EQ(NqToolGroupCount(), host_groups + 1);
    EXPECT_EQ(NqToolGroupName(OTHER_GROUP), nullptr);
}

TEST_F(ToolTest, InstallingAToolClass)
{
    struct Case {
        NqCLID group, tool;
        int answer;
    } cases[] = {
        {GROUP, CLID_TESTTOOL, 1}, {GROUP, CLID_FAILINGTOOL, 1},
        {GROUP, CLID_TESTTOOL, 1}, // not twice
        {GROUP, CLID_NOTATOOL, 0}, {GROUP, 3297, 0},
        {0, CLID_TESTTOOL, 0},     {OTHER_GROUP, CLID_TESTTOOL, 1}, // a group made by its first tool, without a name
    };
    for (const Case &c : cases) EXPECT_EQ(install_tool(c.group, c.tool), c.answer) << c.group << " " << c.tool;
    ASSERT_EQ(NqToolGroupToolCount(GROUP), 2);
    EXPECT_EQ(NqToolGroupTool(GROUP, 0), CLID_TESTTOOL);
    EXPECT_EQ(NqToolGroupTool(GROUP, 1), CLID_FAILINGTOOL);
    EXPECT_EQ(NqToolGroupTool(GROUP, 2), 0u);
    EXPECT_STREQ(NqToolGroupName(OTHER_GROUP), "");
    // A group made by its first tool takes the name it is then installed with, once.
    EXPECT_EQ(NqWordToInt(class_msg(NqTOOLCM_INSTALLTOOLGROUP, OTHER_GROUP, (void *)"Other")), 1);
    EXPECT_EQ(NqWordToInt(class_msg(NqTOOLCM_INSTALLTOOLGROUP, OTHER_GROUP, (void *)"Renamed")), 1);
    EXPECT_STREQ(NqToolGroupName(OTHER_GROUP), "Other");
    EXPECT_EQ(NqToolGroupToolCount(OTHER_GROUP), 1);
}

TEST_F(ToolTest, TheToolBoxSurvivesAToolInstallingAnotherAndOneFailing)
{
    install_tool(GROUP, CLID_INSTALLINGTOOL);
    install_tool(GROUP, CLID_FAILINGTOOL);
    NqOBJ *tools[4] = {};
    ASSERT_EQ(NqToolBoxCreate(GROUP, win, current, tools, 4), 1); // the failing one left out
    EXPECT_TRUE(NqObjectIsOfKind(tools[0], CLID_INSTALLINGTOOL));
    EXPECT_EQ(NqToolGroupToolCount(GROUP), 3); // the tool installed while the box was made
    NqOBJ *layer = nullptr;
    NqGetAttrs(tools[0], NqTOOLA_Layer, &layer, NqTAG_END);
    EXPECT_EQ(layer, current);
    NqObjectDelete(tools[0]);
    EXPECT_EQ(NqToolBoxCreate(GROUP, win, current, tools, 1), 1); // no more than asked
    NqObjectDelete(tools[0]);
}

TEST_F(ToolTest, AToolIsAButtonThatKeepsItsLayer)
{
    NqOBJ *tool = (NqOBJ *)NqObjectCreate(NqCLID_TOOL, NqWGA_Parent, win, NqGA_Text, "Measure", NqTOOLA_Layer, current,
                                          NqTAG_END);
    ASSERT_NE(tool, nullptr);
    NqOBJ *layer = nullptr;
    NqINT ia = -1;
    char *text = nullptr;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTOOLA_Interactor, &ia, NqGA_Text, &text, NqTAG_END);
    EXPECT_EQ(layer, current);
    EXPECT_EQ(ia, 0);
    EXPECT_STREQ(text, "Measure");
    NqSetAttrs(tool, NqTOOLA_Layer, NULL, NqTAG_END);
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(tool, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL)), 1);
    EXPECT_EQ(NqSendMsgA3(tool, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL), (void *)tool);
    // the base has no settings to hand to a macro, and is dragged only while it has a layer
    NqTOOLDEFAULTS defaults = {7, 7, "kept"};
    EXPECT_EQ(NqSendMsgA3(tool, NqTOOLM_GETDEFAULTS, NULL, NULL, &defaults), nullptr);
    EXPECT_STREQ(defaults.mapname, "kept");
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(tool, NqTOOLM_RECORDMACROSETTINGS, NULL, NULL, NULL)), 1);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(tool, NqTOOLM_CANDRAG, NULL, NULL, NULL)), 0);
    NqSetAttrs(tool, NqTOOLA_Layer, current, NqTAG_END);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(tool, NqTOOLM_CANDRAG, NULL, NULL, NULL)), 1);
    NqObjectDelete(tool);
}

} // namespace
