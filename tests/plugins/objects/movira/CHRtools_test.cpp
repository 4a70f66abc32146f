// The fifteen physics tools: the one recorded message a release of an interactive tool sends,
// the interactor each names, the class icon shared until the cache is freed, the push buttons
// acting at once, UPDATE answered by the tool, and nqhost listing every tool class.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqwindow.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRcontrols.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRtools.h"
#include "plugins/objects/movira/CHentryNqD.h"
#include "selgad/s3ctool.h"
#include "movira_fixture.h"
#include "support/nqhost_classes.h"

namespace {

// Checks a group of tool classes against kTools, one row per tool, in which an interactor of 0
// marks a push button. The fixture registers the classes, hands the application a macro recorder
// and builds tools inside one window. The tests then send tools press and release messages and
// read the outcome from the recorder, the layer's running interactor or the primitive layer. The
// last test works without the fixture and compares the same table with the classes nqhost lists.
struct Expected {
    NqCLID tool, interactor;
    const char *name, *label;
    NqINT toggle;
};

// The table of the tools, in the group's order.
const Expected kTools[CH_TOOL_COUNT] = {
    {2032, 2033, "Body", "Body", 1},
    {2030, 2031, "Marker", "Marker", 1},
    {2047, 2050, "Force", "Force", 1},
    {2043, 2045, "Link mks", "Link mks", 1},
    {2236, 2234, "Link", "Link", 1},
    {2071, 2066, "Motor", "Motor", 1},
    {2063, 2065, "Spring", "Spring", 1},
    {2105, 2104, "Actuator", "Actuator", 1},
    {2271, 2272, "Chain", "Chain", 1},
    {2087, 2088, "Probe", "Probe", 1},
    {2239, 0, "Controls", "Controls", 0},
    {2011, 2027, "Movira IK", "IK", 1},
    {2093, 2103, "Duplicator", "Duplicate", 1},
    {2090, 2092, "Cam", "Cam", 1},
    {2267, 0, "Assembly", "Assembly", 0},
};

// An interactor of a class the tools name, where the test program has none of its own.
void *standin_interactor(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Tools are built on the inherited layer, and the recorder is tied to that layer and its primitive
// layer, so a test can follow a release from the button to the recorded message and on to the
// scene.
class MoviraTools : public MoviraTest {
  protected:
    MoviraTools() { load_plugins = false; } // the loaded plug-in would register its own copies
    // Both start null because gtest runs TearDown even after a failed ASSERT in SetUp, when they
    // may not have been made yet.
    NqOBJ *window = nullptr, *macros = nullptr;

    void SetUp() override
    {
        MoviraTest::SetUp();
        ASSERT_TRUE(ChrRegisterSystemClass(app));
        ASSERT_TRUE(ChrRegisterBodyClass(app) && ChrRegisterMarkerClass(app) && ChrRegisterLinkClass(app));
        ASSERT_TRUE(ChrRegisterControlsClass(app));
        for (const Expected &t : kTools) {
            if (t.interactor && !NqClassFind(t.interactor)) {
                ASSERT_NE(NqClassCreate(NqCLID_INTACT, t.interactor, standin_interactor, 0, NqRCA_Name,
                                        "stand-in interactor", NqTAG_END),
                          nullptr);
            }
        }
        // The group is installed before its tools are registered. Registration then follows
        // ChToolRows, and the table test expects each tool at the same index in the group.
        NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord((NqINT)ChCLID_TOOLGROUP), NULL,
                         (void *)CH_TOOLGROUP_NAME);
        for (int i = 0; i < CH_TOOL_COUNT; i++) ASSERT_TRUE(ChRegisterTool(app, ChToolRows()[i].tool)) << i;
        macros = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(macros, nullptr);
        NqAppSetMacros(app, macros);
        // The release test expects the recorded message to carry this very layer beside the name
        // "NqCurrentLayer".
        NqMacroRecorderSetScene(macros, layer, prims);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
    }
    // Tears down in the reverse direction: the window used as the tools' parent goes first, then
    // an interactor still running on the layer is cancelled, and the recorder is taken from the
    // application before the base fixture ends.
    void TearDown() override
    {
        if (window) NqObjectDelete(window);
        if (NqOBJ *ia = NqHostLayerInteractor(layer)) NqSendMsgA3(ia, NqIAM_CANCEL, NULL, NULL, NULL);
        if (app) NqAppSetMacros(app, NULL);
        MoviraTest::TearDown();
    }
    // Passing nullptr for the layer gives a tool with nothing to act on, which the "loose" cases
    // use.
    NqOBJ *tool(NqCLID clid, NqOBJ *on)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqTOOLA_Layer, on, NqTAG_END);
    }
    static NqINT int_of(NqOBJ *o, NqINT tag)
    {
        // The start value -1 matches none of the class ids or icon sizes the tests compare with.
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // Keeps only the executed messages, in recorded order. The pointers come straight from the
    // recorder, so callers finish with them before clearing it again.
    std::vector<const NqMACRORECORD *> executed() const
    {
        std::vector<const NqMACRORECORD *> out;
        for (int i = 0; i < NqMacroRecorderCount(macros); i++)
            if (NqMacroRecorderAt(macros, i)->method == NqMCM_EXECSNDMSG) out.push_back(NqMacroRecorderAt(macros, i));
        return out;
    }
    // Sends the tool the gadget-up action directly, without going through window input.
    static void release(NqOBJ *t) { NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL); }
};

// The release of an interactive tool: one message on "NqCurrentLayer", its tags in order, the
// second parameter the tool's interactor; a press, or a tool without a layer, sends nothing.
TEST_F(MoviraTools, AReleaseSendsOneMessageStartingTheToolsInteractor)
{
    for (const Expected &t : kTools) {
        // Leaves 13 of the 15 rows; Controls and Assembly start no interactor and have a test of
        // their own.
        if (!t.interactor) continue;
        SCOPED_TRACE(t.name);
        NqOBJ *button = tool(t.tool, layer);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(int_of(button, NqTOOLA_Interactor), (NqINT)t.interactor);
        // Cleared after the tool is made, so the count below covers the press alone.
        NqMacroRecorderClear(macros);
        NqSendMsgA3(button, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(macros), 0) << "a press";
        release(button);
        const std::vector<const NqMACRORECORD *> sent = executed();
        ASSERT_EQ(sent.size(), 1u);
        const NqMACRORECORD *r = sent[0];
        // After the name and the target come the method with its type, then the parameter with its
        // type. For Body the values are NqLAYM_NEWINTERACTOR as an integer, then 2033 as an
        // integer.
        const std::vector<NqINT> order = {NqMCT_ObjName,  NqMCT_ExecOn,    NqMCT_ExecMth, NqMCT_ExecParam,
                                          NqMCT_ExecType, NqMCT_ExecParam, NqMCT_ExecType};
        std::vector<NqINT> tags;
        for (int i = 0; i < r->tagcount; i++) tags.push_back(r->tags[i].ident);
        EXPECT_EQ(tags, order);
        // Has to stop the test on a mismatch, because the checks below read tags by fixed index up
        // to 6; the comparison of the order above only reports.
        ASSERT_EQ(r->tagcount, 7);
        EXPECT_STREQ((const char *)r->tags[0].value, "NqCurrentLayer");
        EXPECT_EQ(r->tags[1].value, layer);
        EXPECT_EQ(NqWordToInt(r->tags[2].value), NqLAYM_NEWINTERACTOR);
        EXPECT_EQ(NqWordToInt(r->tags[4].value), NqMCTP_INT);
        EXPECT_EQ(NqWordToInt(r->tags[5].value), (NqINT)t.interactor);
        EXPECT_EQ(NqWordToInt(r->tags[6].value), NqMCTP_INT);
        // The message is carried out as well as recorded: the layer must now hold an interactor of
        // the class named in the row.
        NqOBJ *ia = NqHostLayerInteractor(layer);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(((NqOBJECT *)ia)->clid, t.interactor);
        // Ends this interactor, so the next row cannot mistake it for its own.
        NqSendMsgA3(ia, NqIAM_CANCEL, NULL, NULL, NULL);
        NqObjectDelete(button);

        NqOBJ *loose = tool(t.tool, nullptr);
        ASSERT_NE(loose, nullptr);
        NqMacroRecorderClear(macros);
        release(loose);
        // Counts records of every kind, not just executed messages, so without a layer nothing at
        // all may be recorded.
        EXPECT_EQ(NqMacroRecorderCount(macros), 0) << "no layer";
        NqObjectDelete(loose);
    }
}

// Class names, labels, toggles and the interactor each answers; the two push buttons start none.
TEST_F(MoviraTools, EachToolIsTheRowOfItsTable)
{
    // Compares ChToolRows with kTools index by index, so a swapped pair of rows fails even if both
    // tools are registered.
    for (int i = 0; i < CH_TOOL_COUNT; i++) {
        const Expected &t = kTools[i];
        SCOPED_TRACE(t.name);
        EXPECT_EQ(ChToolRows()[i].tool, t.tool) << "the registration order";
        EXPECT_EQ(ChToolRows()[i].interactor, t.interactor);
        const char *name = nullptr;
        // The name is read from the class, while the label, toggle and interactor below are read
        // from an instance.
        NqGetClassAttrs(t.tool, NqRCA_Name, &name, NqTAG_END);
        EXPECT_STREQ(name, t.name);
        NqOBJ *button = tool(t.tool, layer);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(int_of(button, NqTOOLA_Interactor), (NqINT)t.interactor);
        EXPECT_EQ(int_of(button, NqGA_Toggle) != 0 ? 1 : 0, t.toggle);
        const char *label = nullptr;
        NqGetAttrs(button, NqGA_Text, &label, NqTAG_END);
        EXPECT_STREQ(label, t.label);
        EXPECT_EQ(NqSendMsgA3(button, NqRM_UPDATE, NULL, NULL, NULL), (void *)button);
        NqObjectDelete(button);
        bool in_group = false;
        // The id must be found at the row's own index: Force, for example, counts only at k = 2. A
        // tool present elsewhere in the group leaves in_group false.
        for (int k = 0; k < NqToolGroupToolCount(ChCLID_TOOLGROUP); k++)
            in_group |= NqToolGroupTool(ChCLID_TOOLGROUP, k) == t.tool && k == i;
        EXPECT_TRUE(in_group) << "installed in the group at its place";
    }
    const char *tip = nullptr;
    NqOBJ *cam = tool(2090, layer);
    ASSERT_NE(cam, nullptr);
    NqGetAttrs(cam, NqGA_ToolTip, &tip, NqTAG_END);
    EXPECT_STREQ(tip,
                 "Creates a cam, from a given motion law. If wanted, \n it creates also a Movira simulation of the "
                 "cam mechanism");
    NqObjectDelete(cam);
    // An id without a row in the tool table is refused with 0, whereas registering Motor again,
    // which SetUp has already done, is answered with 1.
    EXPECT_EQ(ChRegisterTool(app, 2003), 0) << "not a tool";
    EXPECT_EQ(ChrRegisterMotorToolClass(app), 1) << "a second registration";
}

// Two buttons of one class share one 24 x 24 icon; after FREECACHE the next button makes another.
TEST_F(MoviraTools, TheClassIconIsMadeOnceUntilTheCacheIsFreed)
{
    NqOBJ *a = tool(2071, layer), *b = tool(2071, layer);
    ASSERT_TRUE(a && b);
    NqOBJ *ia = nullptr, *ib = nullptr;
    NqGetAttrs(a, NqGA_Icon, &ia, NqTAG_END);
    NqGetAttrs(b, NqGA_Icon, &ib, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    // The same pointer from both buttons shows that the icon belongs to the class and not to the
    // instance.
    EXPECT_EQ(ia, ib);
    EXPECT_EQ(int_of(ia, NqICONA_Width), 24);
    EXPECT_EQ(int_of(ia, NqICONA_Height), 24);
    const s3ctool::Icon *data = nullptr;
    NqGetAttrs(ia, NqICONA_Data, &data, NqTAG_END);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->name, "movira1/ch_motor");
    // In an XPM header these are width, height, colours and characters per pixel. Five colour
    // lines follow the header, so the pixel rows start at index 1 + 5 = 6 and run to 29, each 24
    // characters long.
    EXPECT_STREQ(data->xpm[0], "24 24 5 1");
    for (int row = 0; row < 24; row++) EXPECT_EQ(strlen(data->xpm[6 + row]), 24u) << row;
    // Both buttons go before the cache is freed, so neither still refers to the shared icon.
    NqObjectDelete(a);
    NqObjectDelete(b);
    NqSendClassMsgA3(2071, NqRCM_FREECACHE, NULL, NULL, NULL);
    NqOBJ *c = tool(2071, layer);
    ASSERT_NE(c, nullptr);
    NqOBJ *ic = nullptr;
    NqGetAttrs(c, NqGA_Icon, &ic, NqTAG_END);
    // Only checks that an icon exists; comparing it with the earlier pointer would prove nothing,
    // as a new object may get the old address.
    EXPECT_NE(ic, nullptr);
    NqObjectDelete(c);
}

// "Controls" inserts one Controls object into the layer's primitive layer and records nothing;
// "Assembly" assembles without a layer; neither starts an interactor.
TEST_F(MoviraTools, ThePushButtonsActAtOnce)
{
    NqOBJ *controls = tool(2239, layer);
    ASSERT_NE(controls, nullptr);
    NqMacroRecorderClear(macros);
    // The old count is also the index at which the new object is expected, which is why the count
    // is asserted before the object is fetched.
    const int before = NqObjectLayerCount(prims);
    NqINT steps = 0, after = 0;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
    release(controls);
    ASSERT_EQ(NqObjectLayerCount(prims), before + 1);
    EXPECT_TRUE(NqObjectIsOfKind(NqObjectLayerGet(prims, before), ChCLID_CONTROLS));
    EXPECT_EQ(NqMacroRecorderCount(macros), 0);
    EXPECT_EQ(NqHostLayerInteractor(layer), nullptr);
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &after, NqTAG_END);
    EXPECT_EQ(after, steps + 1) << "one undo step";
    // A single undo must take the insertion back completely, returning the count to its earlier
    // value.
    EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(NqObjectLayerCount(prims), before) << "undone";
    NqObjectDelete(controls);

    NqOBJ *loose = tool(2239, nullptr);
    ASSERT_NE(loose, nullptr);
    release(loose);
    EXPECT_EQ(NqObjectLayerCount(prims), before) << "no layer: nothing";
    NqObjectDelete(loose);

    // A lock left open: the assembly closes it.
    NqOBJ *sys = make(ChCLID_SYSTEM), *ground = make(ChCLID_BODY, sys), *bob = make(ChCLID_BODY, sys);
    NqOBJ *hook = make(ChCLID_MARKER, ground), *eye = make(ChCLID_MARKER, bob), *link = make(ChCLID_LINK, sys);
    double pos[3] = {0, -1, 0}, hook_at[3] = {0, 0.02, 0}, eye_at[3] = {0, 0, 0};
    // The ground cannot move, so closing the link has to move bob. The markers start 0.02 apart in
    // y, well above the 1e-3 that counts as open and far from the 1e-6 allowed after assembly.
    NqSetAttrs(ground, ChBODYA_Fixed, 1, NqTAG_END);
    NqSetAttrs(bob, ChBODYA_Position, pos, NqTAG_END);
    NqSetAttrs(hook, ChMARKERA_AbsPos, hook_at, NqTAG_END);
    NqSetAttrs(eye, ChMARKERA_AbsPos, eye_at, NqTAG_END);
    ASSERT_NE(NqSendMsgA3(link, ChLINKM_JOIN, eye, hook, NqIntToWord(0)), nullptr);
    double rel[3] = {0, 0, 0};
    NqGetAttrs(link, ChLINKA_RelPos, rel, NqTAG_END);
    ASSERT_GT(fabs(rel[1]), 1e-3) << "open before";
    NqOBJ *assembly = tool(2267, nullptr);
    ASSERT_NE(assembly, nullptr);
    NqMacroRecorderClear(macros);
    // Read again because the insertion, the undo and the objects made since may have changed the
    // number of steps.
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
    release(assembly);
    NqGetAttrs(link, ChLINKA_RelPos, rel, NqTAG_END);
    for (double r : rel) EXPECT_NEAR(r, 0, 1e-6) << "the lock closed";
    EXPECT_EQ(NqMacroRecorderCount(macros), 0);
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &after, NqTAG_END);
    EXPECT_EQ(after, steps + 1) << "the bodies moved in one undo step";
    NqObjectDelete(assembly);
}

// nqhost with the build's plug-ins lists a tool class exactly when it lists the tool's
// interactor (the interactors are registered by the entry before the tools); the two push
// buttons always.
TEST(MoviraToolsInNqhost, TheHostListsTheToolClasses)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/nqtoolsXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string home = std::string(dir) + "/home";
    const std::string listed = nqtest::nqhost_listed_classes(home);
    // Stops here if the plug-in's System class is not listed; otherwise the loop below could
    // compare false with false for each tool and pass without proving anything.
    ASSERT_NE(listed.find("2003\tSystem\tmovira\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("2239\tControls\tmovira\n"), std::string::npos);
    EXPECT_NE(listed.find("2267\tAssembly\tmovira\n"), std::string::npos);
    for (const Expected &t : kTools) {
        if (!t.interactor) continue;
        // The leading newline ties the id to the start of a line, so 2033 is not found inside a
        // longer number. Name and plug-in are left open for interactors, while the tool's line
        // must match in full.
        const bool interactor = listed.find("\n" + std::to_string(t.interactor) + "\t") != std::string::npos;
        const bool tool = listed.find(std::to_string(t.tool) + "\t" + t.name + "\tmovira\n") != std::string::npos;
        // Equality works both ways: a tool listed without its interactor fails, and so does an
        // interactor listed without its tool.
        EXPECT_EQ(tool, interactor) << t.name;
    }
    std::string cleanup = "rm -rf " + nqtest::shell_quoted(dir);
    EXPECT_EQ(system(cleanup.c_str()), 0);
}

} // namespace
