// The object utility tools, loaded as the host loads them: each acts on the release of its button
// only, as one recorded action and one undo step that undo takes back to the saved records; the
// toggles show the selection's common value and a conflict; the normalize menu resets one part; a
// dragged macro replays in a fresh scene; a tool without its primitive layer is inert and a deleted
// tool watches nothing; the entry needs the file-instance plug-in where tool bars exist.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiagad.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "oops/nqwidget.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "plugins/tools/primplus2/nqprimplus2.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"
#include "support/record_bytes.h"

namespace {

std::string plugin_file() { return std::string(nqtest::plugin_dir()) + "/nqprimplus2" + NqPLUGIN_SUFFIX; }

class Primplus2 : public AppFixture {
  protected:
    bool toolbar = true; // the host shows tool bars (the tool-bar class exists)
    bool filer = true;   // the host saves scene files (its code library has the filer)
    NqOBJ *current = nullptr, *prims = nullptr, *win = nullptr, *level = nullptr;

    // The host's code library as nqhost registers it, or without its filer.
    static int code_classes_without_filer(NqAPP *app)
    {
        for (auto reg : {NqRegisterInfoClass, NqRegisterMacroRecorderClass, NqRegisterMacroClass,
                         NqRegisterProgressClass, NqRegisterUnitConversionClass, NqRegisterAnimatorClass})
            if (!reg(app)) return 0;
        return 1;
    }
    void SetUp() override
    {
        AppFixture::SetUp();
        for (auto reg :
             {NqRegisterSystemClasses, NqRegisterWinClasses, NqRegisterObjClasses, NqRegisterLayerClasses,
              NqRegisterGadClasses, filer ? NqRegisterCodeClasses : code_classes_without_filer, NqRegisterIaClasses})
            ASSERT_TRUE(reg(app));
        ASSERT_EQ(NqClassFind(NqCLID_TOOLBAR) != nullptr, true) << "the host's tool bar";
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(plugin_file().c_str()), app));
        current = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_TRUE(current && prims && win);
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        NqMacroRecorderSetScene(NqAppMacros(app), current, prims);
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "room", NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, level);
    }
    void TearDown() override
    {
        NqObjectDelete(win);
        NqObjectDelete(current);
        if (prims) NqObjectDelete(prims);
        NqAppSetMacros(app, NULL);
        AppFixture::TearDown();
    }

    NqOBJ *recorder() const { return NqAppMacros(app); }
    void settle()
    {
        for (int i = 0; i < 100 && NqAppDoIdle(app); i++) {}
    }
    NqOBJ *tool(NqCLID clid)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqTOOLA_Layer, current, NqTAG_END);
    }
    // A selected cube under the level, turned, scaled and moved.
    NqOBJ *cube(NqFLOAT x)
    {
        const NqVECTOR p0 = {0, 0, 0}, p1 = {2, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 3};
        NqMATRIX intui, m;
        NqMxIntuiIdentity(intui);
        intui[0][0] = x, intui[0][1] = 1, intui[0][2] = -2;
        intui[1][0] = 2, intui[1][1] = 0.5, intui[1][2] = 1.5;
        intui[2][0] = 0.4, intui[2][1] = 0.2, intui[2][2] = -0.3;
        NqMxFromIntui(m, intui);
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqPRIMA_Matrix, m, NqTAG_END);
        NqSendMsgA3(prims, NqPLAYM_INSERTTO, level, NULL, c);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, c);
        return c;
    }
    int steps() const
    {
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static void press(NqOBJ *t, NqINT event = NqOGM_GADGETUP)
    {
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(event), NULL, NULL);
    }
    static std::vector<NqOBJ *> children(NqOBJ *lev)
    {
        std::vector<NqOBJ *> kids;
        for (int i = 0; NqOBJ *k = (NqOBJ *)NqSendMsgA3(lev, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)); i++)
            kids.push_back(k);
        return kids;
    }
    // The absolute corners of a cube.
    static std::vector<NqVECTOR> corners(NqOBJ *c)
    {
        std::vector<NqVECTOR> out;
        for (NqINT tag : {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3}) {
            NqVECTOR v = {};
            NqGetAttrs(c, tag, &v, NqTAG_END);
            NqSendMsgA3(c, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
            out.push_back(v);
        }
        return out;
    }
    static void expect_same_corners(const std::vector<NqVECTOR> &a, const std::vector<NqVECTOR> &b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); i++) {
            EXPECT_NEAR(a[i].r, b[i].r, 1e-9) << i;
            EXPECT_NEAR(a[i].s, b[i].s, 1e-9) << i;
            EXPECT_NEAR(a[i].t, b[i].t, 1e-9) << i;
        }
    }
    static std::vector<NqFLOAT> intuitive(NqOBJ *c)
    {
        NqFLOAT(*m)[4] = nullptr;
        NqGetAttrs(c, NqPRIMA_Matrix, &m, NqTAG_END);
        NqMATRIX form;
        NqMxToIntui(form, m, NULL);
        std::vector<NqFLOAT> out;
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 3; k++) out.push_back(form[r][k]);
        return out;
    }
};

// The three switches: a mixed selection shows a conflict; the release (not the press) sets the
// negation of the state last shown on every selected object, recorded as lock, SET, release; one
// undo step gives the records back; a dragged macro replays the same SET in a fresh scene.
TEST_F(Primplus2, TogglesSetTheNegationOfTheCommonValueAsOneRecordedStep)
{
    const struct {
        NqCLID clid;
        NqINT attr;
        const char *label;
    } cases[] = {{NqCLID_WFINVTOOL, NqPRIMA_WfInvisible, "WF-Inv"},
                 {NqCLID_RTINVTOOL, NqPRIMA_RtInvisible, "RT-Inv"},
                 {NqCLID_BOOLEANINVERTTOOL, NqPRIMA_BoolInvert, "Invert"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        NqOBJ *a = cube(0), *b = cube(1), *d = cube(2);
        NqSetAttrs(b, c.attr, NqIntToWord(1), NqTAG_END);
        NqOBJ *t = tool(c.clid);
        ASSERT_NE(t, nullptr);
        const char *label = nullptr;
        NqGetAttrs(t, NqGA_Text, &label, NqTAG_END);
        EXPECT_STREQ(label, c.label);
        NqSendMsgA3(t, NqRM_UPDATE, NULL, NULL, NqIntToWord(0));
        settle();
        EXPECT_EQ(get_int(t, NqGA_Conflict), 1);
        EXPECT_EQ(get_int(t, NqGA_Disabled), 0);
        const NqINT shown = get_int(t, NqGA_Selected);
        const std::string ra = rtest::record_of(a), rb = rtest::record_of(b), rd = rtest::record_of(d);
        const int before = steps();
        NqMacroRecorderClear(recorder());
        press(t, NqOGM_GADGETDOWN);
        EXPECT_EQ(NqMacroRecorderCount(recorder()), 0) << "a press writes nothing";
        press(t);
        ASSERT_EQ(NqMacroRecorderCount(recorder()), 3) << "lock, SETONSELECTED, release";
        for (NqOBJ *o : {a, b, d}) EXPECT_EQ(get_int(o, c.attr), shown ? 0 : 1);
        EXPECT_EQ(steps(), before + 1);
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(rtest::record_of(a), ra);
        EXPECT_EQ(rtest::record_of(b), rb);
        EXPECT_EQ(rtest::record_of(d), rd);

        // The drag names the macro by the label and the button's state, and records it once.
        NqSetAttrs(t, NqGA_Selected, NqIntToWord(1), NqTAG_END);
        NqOBJ *m = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
        ASSERT_NE(m, nullptr);
        const char *name = nullptr;
        NqGetAttrs(m, NqRA_Name, &name, NqTAG_END);
        EXPECT_EQ(std::string(name ? name : ""), std::string(c.label) + " 1");
        const int recorded = NqMacroRecorderCount(recorder());
        NqObjectDelete(m);
        m = (NqOBJ *)NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(recorder()), recorded + 1) << "only the lookup";
        // Replayed in a fresh scene: the state the macro was dragged with goes to its selection.
        NqOBJ *layer2 = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END),
              *prims2 = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqSetAttrs(layer2, NqLAYA_Prims, prims2, NqTAG_END);
        NqOBJ *e = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        NqSendMsgA3(prims2, NqOLAYM_INSERT, NULL, NULL, e);
        NqSendMsgA3(prims2, NqOLAYM_SELECTOBJ, NULL, NULL, e);
        NqMacroRecorderSetScene(recorder(), layer2, prims2);
        EXPECT_EQ(NqMacroPlay(m), 3);
        EXPECT_EQ(get_int(e, c.attr), 1);
        NqMacroRecorderSetScene(recorder(), current, prims);
        NqObjectDelete(m);
        NqObjectDelete(layer2);
        NqObjectDelete(prims2);
        NqObjectDelete(t);
    }
}

// The space tools: each release is one undo step that undo takes back to the saved record;
// normalizing resets every part of the space and the menu's Rotate the rotation alone, the
// pivot goes to the middle, and the absolute geometry stays where it was.
TEST_F(Primplus2, SpaceToolsResetTheSpaceKeepingTheGeometryInOneStep)
{
    NqOBJ *c = cube(3);
    const std::vector<NqFLOAT> form = intuitive(c);
    const std::vector<NqVECTOR> where = corners(c);
    const std::string record = rtest::record_of(c);
    struct Case {
        NqCLID clid;
        int menu_item; // -1: the button itself
        std::vector<int> reset_rows;
    } cases[] = {
        {NqCLID_NSPACETOOL, -1, {0, 1, 2, 3}},
        {NqCLID_NSPACETOOL, 2, {2}}, // "Rotate"
        {NqCLID_RSPACETOOL, -1, {1, 2, 3}},
        {NqCLID_PIVOTTOCOGTOOL, -1, {}},
    };
    NqMATRIX identity;
    NqMxIntuiIdentity(identity);
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.clid << " item " << k.menu_item);
        NqOBJ *t = tool(k.clid);
        ASSERT_NE(t, nullptr);
        const int before = steps();
        if (k.menu_item < 0) {
            press(t, NqOGM_GADGETDOWN);
            EXPECT_EQ(steps(), before) << "a press changes nothing";
            press(t);
        } else {
            NqOBJ *menu = nullptr;
            NqGetAttrs(t, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
            ASSERT_NE(menu, nullptr);
            NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, NqIntToWord(k.menu_item));
        }
        EXPECT_EQ(steps(), before + 1);
        expect_same_corners(corners(c), where);
        const std::vector<NqFLOAT> now = intuitive(c);
        for (int r : k.reset_rows)
            for (int i = 0; i < 3; i++) EXPECT_NEAR(now[(size_t)(r * 3 + i)], identity[r][i], 1e-9) << r;
        if (k.clid == NqCLID_NSPACETOOL && k.menu_item == 2) {
            for (int r : {0, 1, 3})
                for (int i = 0; i < 3; i++) EXPECT_NEAR(now[(size_t)(r * 3 + i)], form[(size_t)(r * 3 + i)], 1e-9);
        }
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(rtest::record_of(c), record);
        NqObjectDelete(t);
    }
    // The pivot lands in the middle of the cube's box.
    NqOBJ *t = tool(NqCLID_PIVOTTOCOGTOOL);
    NqVECTOR middle = {1, 0.5, 1.5};
    NqSendMsgA3(c, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &middle);
    press(t);
    NqVECTOR origin = {0, 0, 0};
    NqSendMsgA3(c, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
    EXPECT_NEAR(origin.r, middle.r, 1e-9);
    EXPECT_NEAR(origin.s, middle.s, 1e-9);
    EXPECT_NEAR(origin.t, middle.t, 1e-9);
    NqObjectDelete(t);
}

// A normalize code out of range is reported and still closes its (empty) undo step.
TEST_F(Primplus2, AnInvalidNormalizeCodeIsReported)
{
    NqOBJ *c = cube(0);
    const std::string record = rtest::record_of(c);
    clearErrors();
    NqSendMsg(recorder(), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, prims, NqMCT_ExecEMth,
              "nqprimm_normalizespace", NqMCT_ExecParam, NqIntToWord(7), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors().back().find("Invalid action"), std::string::npos) << errors().back();
    EXPECT_EQ(rtest::record_of(c), record);
    EXPECT_EQ(get_int(prims, NqOLAYA_UndoDepth), 0);
}

// The instance tool makes one instance per selected object beside it, undone in one step.
TEST_F(Primplus2, TheInstanceToolInstancesTheSelection)
{
    NqOBJ *a = cube(0), *b = cube(1);
    NqOBJ *t = tool(NqCLID_INSTANCETOOL);
    press(t);
    const std::vector<NqOBJ *> kids = children(level);
    ASSERT_EQ(kids.size(), 4u);
    for (size_t i = 0; i < 2; i++) {
        NqOBJ *source = nullptr;
        NqGetAttrs(kids[2 + i], NqINSTANCEA_SourceObject, &source, NqTAG_END);
        EXPECT_EQ(source, i == 0 ? a : b);
    }
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(children(level), (std::vector<NqOBJ *>{a, b}));
    NqObjectDelete(t);
}

// Refreshes: with nothing selected every button is disabled; a burst of selection changes
// ends in the right state; without a layer the ray-tracing switch is off and disabled while
// the wireframe switch keeps its state.
TEST_F(Primplus2, ButtonsFollowTheSelection)
{
    std::vector<NqOBJ *> tools;
    for (NqCLID clid :
         {NqCLID_WFINVTOOL, NqCLID_RTINVTOOL, NqCLID_NSPACETOOL, NqCLID_RSPACETOOL, NqCLID_PIVOTTOCOGTOOL,
          NqCLID_INSTANCETOOL, NqCLID_TOFILEINSTANCE, NqCLID_INSTANCEREPLACETOOL, NqCLID_BOOLEANINVERTTOOL}) {
        tools.push_back(tool(clid));
        ASSERT_NE(tools.back(), nullptr) << clid;
    }
    for (NqOBJ *t : tools) NqSendMsgA3(t, NqRM_UPDATE, NULL, NULL, NqIntToWord(0));
    settle();
    for (NqOBJ *t : tools) EXPECT_EQ(get_int(t, NqGA_Disabled), 1);
    NqOBJ *c = cube(0);
    NqSetAttrs(c, NqPRIMA_WfInvisible, NqIntToWord(1), NqTAG_END);
    for (int i = 0; i < 10; i++) {
        NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, c);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, c);
    }
    settle();
    for (NqOBJ *t : tools) EXPECT_EQ(get_int(t, NqGA_Disabled), 0);
    EXPECT_EQ(get_int(tools[0], NqGA_Selected), 1);
    EXPECT_EQ(get_int(tools[0], NqGA_Conflict), 0);

    NqSetAttrs(tools[0], NqTOOLA_Layer, NULL, NqTAG_END);
    NqSetAttrs(tools[1], NqTOOLA_Layer, NULL, NqTAG_END);
    NqSendMsgA3(tools[0], NqTOOLM_DOUPDATE, NULL, NULL, NULL);
    NqSendMsgA3(tools[1], NqTOOLM_DOUPDATE, NULL, NULL, NULL);
    EXPECT_EQ(get_int(tools[0], NqGA_Selected), 1) << "the wireframe switch keeps its state";
    EXPECT_EQ(get_int(tools[1], NqGA_Disabled), 1);
    EXPECT_EQ(get_int(tools[1], NqGA_Selected), 0);
    for (NqOBJ *t : tools) NqObjectDelete(t);
}

// A tool whose primitive layer is deleted forgets it and ignores presses and drags; a deleted
// tool is no dependent any more, so the layer's later changes reach nothing freed.
TEST_F(Primplus2, ToolsOutliveTheirPrimitiveLayerAndLeaveNoDependentBehind)
{
    NqOBJ *c = cube(0);
    NqOBJ *gone = tool(NqCLID_WFINVTOOL);
    NqObjectDelete(gone);
    NqSetAttrs(c, NqPRIMA_WfInvisible, NqIntToWord(1), NqTAG_END);
    NqSendMsg(prims, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
    settle(); // AddressSanitizer: no update reaches the deleted tool

    NqOBJ *t = tool(NqCLID_WFINVTOOL);
    NqObjectDelete(prims);
    prims = nullptr;
    NqSetAttrs(current, NqLAYA_Prims, NULL, NqTAG_END);
    NqMacroRecorderClear(recorder());
    press(t);
    EXPECT_EQ(NqMacroRecorderCount(recorder()), 0);
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL), nullptr);
    NqObjectDelete(t);
}

// A copy is a tool of its own: it follows the selection after its original is deleted, a menu
// tool's copy has a menu of its own that still acts, and a deleted copy hears nothing.
TEST_F(Primplus2, ACopyFollowsTheSelectionOnItsOwn)
{
    for (NqCLID clid : {NqCLID_WFINVTOOL, NqCLID_NSPACETOOL, NqCLID_RSPACETOOL}) {
        SCOPED_TRACE(clid);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        NqOBJ *t = tool(clid);
        ASSERT_NE(t, nullptr);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(t, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqOBJ *menu = nullptr, *own = nullptr;
        NqGetAttrs(t, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
        NqGetAttrs(copy, NqOGA_LeftPopupMenu, &own, NqTAG_END);
        EXPECT_EQ(own != nullptr, clid == NqCLID_NSPACETOOL);
        if (own) {
            EXPECT_NE(own, menu);
        }
        NqObjectDelete(t);
        NqSendMsgA3(copy, NqRM_UPDATE, NULL, NULL, NqIntToWord(0));
        settle();
        EXPECT_EQ(get_int(copy, NqGA_Disabled), 1);
        NqOBJ *c = cube(0);
        settle();
        EXPECT_EQ(get_int(copy, NqGA_Disabled), 0);
        const int before = steps();
        if (own)
            NqSendMsgA3(own, NqMENUM_PICK, NULL, NULL, NqIntToWord(0));
        else
            press(copy);
        EXPECT_EQ(steps(), before + 1);
        NqObjectDelete(copy);
        NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, c);
        settle(); // AddressSanitizer: no update reaches the deleted copy
    }
}

TEST_F(Primplus2, TheToolsJoinTheirGroups)
{
    auto in_group = [](NqCLID group, NqCLID clid) {
        for (int i = 0; i < NqToolGroupToolCount(group); i++)
            if (NqToolGroupTool(group, i) == clid) return true;
        return false;
    };
    for (NqCLID clid : {NqCLID_WFINVTOOL, NqCLID_RTINVTOOL, NqCLID_NSPACETOOL, NqCLID_RSPACETOOL, NqCLID_PIVOTTOCOGTOOL,
                        NqCLID_INSTANCETOOL, NqCLID_TOFILEINSTANCE, NqCLID_INSTANCEREPLACETOOL})
        EXPECT_TRUE(in_group(NqCLID_MEASURINGGROUP, clid)) << clid;
    EXPECT_TRUE(in_group(NqCLID_BOOLEANGROUP, NqCLID_BOOLEANINVERTTOOL));
}

// The conversion of a selection into a file instance, run from the tool as a user runs it, in a
// folder of its own: the file is saved and the file instance takes the objects' place under
// their level in one undo step; the name follows the extension rule; a default name from a
// hostile object name stays in the folder and never replaces a file; a failed save deletes
// nothing; the gadget's edits are recorded SETs of the interactor.
class ToFileInstance : public Primplus2 {
  protected:
    std::string folder, before;
    void SetUp() override
    {
        Primplus2::SetUp();
        char dir[] = "/tmp/nqtofileinstXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        before = cwd;
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        if (!before.empty()) {
            EXPECT_EQ(chdir(before.c_str()), 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        Primplus2::TearDown();
    }
    // The interactor the tool's press starts.
    NqOBJ *start()
    {
        NqOBJ *t = tool(NqCLID_TOFILEINSTANCE);
        if (!t) return nullptr;
        press(t);
        NqObjectDelete(t);
        NqOBJ *ia = NqHostLayerInteractor(current);
        return ia && NqObjectIsOfKind(ia, NqCLID_IATOFILEINSTANCE) ? ia : nullptr;
    }
    static std::string text_of(NqOBJ *o, NqINT tag)
    {
        const char *t = nullptr;
        NqGetAttrs(o, tag, &t, NqTAG_END);
        return t ? t : "";
    }
};

TEST_F(ToFileInstance, TheSelectionBecomesAFileInstanceInOneUndoStep)
{
    NqOBJ *lamp = cube(0);
    NqSetAttrs(lamp, NqRA_Name, "lamp", NqTAG_END);
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(text_of(ia, NqIATOFIA_FileName), "lamp");
    NqSetAttrs(ia, NqIATOFIA_FullGeometry, NqIntToWord(5), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqIATOFIA_FullGeometry), 1);
    const int steps_before = steps();
    NqSendMsgA(ia, NqIAM_ACCEPT, NULL);
    EXPECT_TRUE(std::filesystem::exists(folder + "/lamp.nqd"));
    const std::vector<NqOBJ *> kids = children(level);
    ASSERT_EQ(kids.size(), 1u);
    ASSERT_TRUE(NqObjectIsOfKind(kids[0], NqCLID_FILEINSTANCE));
    EXPECT_EQ(text_of(kids[0], NqRA_Name), "lamp");
    EXPECT_EQ(text_of(kids[0], NqFINSTA_FileName), "lamp.nqd");
    EXPECT_EQ(get_int(kids[0], NqFINSTA_FullGeometry), 1);
    EXPECT_EQ(steps(), steps_before + 1);
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(children(level), std::vector<NqOBJ *>{lamp});
    EXPECT_TRUE(std::filesystem::exists(folder + "/lamp.nqd")) << "the saved file stays";
}

TEST_F(ToFileInstance, NamesFollowTheExtensionRuleAndStayInTheFolder)
{
    struct Case {
        const char *object_name, *typed; // typed NULL: the default name
        const char *file, *instance_name;
    } cases[] = {
        {"chair", "models/chair.obj", "models/chair.obj", "chair.obj"},
        {"chair", "models/chair.js", "models/chair.js.nqd", "chair.js"},
        {"ab", "ab", "ab.nqd", "ab"},
        {"../../etc/x", nullptr, "etcx.nqd", "etcx"},
        {"../../etc/x", nullptr, "etcx_1.nqd", "etcx_1"}, // the first is there: numbered, never replaced
    };
    std::filesystem::create_directories(folder + "/models");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        NqOBJ *o = cube(0);
        NqSetAttrs(o, NqRA_Name, c.object_name, NqTAG_END);
        NqOBJ *ia = start();
        ASSERT_NE(ia, nullptr);
        if (c.typed) NqSetAttrs(ia, NqIATOFIA_FileName, c.typed, NqTAG_END);
        NqSendMsgA(ia, NqIAM_ACCEPT, NULL);
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + c.file));
        NqOBJ *fi = children(level).back();
        ASSERT_TRUE(NqObjectIsOfKind(fi, NqCLID_FILEINSTANCE));
        EXPECT_EQ(text_of(fi, NqRA_Name), c.instance_name);
        EXPECT_EQ(text_of(fi, NqFINSTA_FileName), c.file);
    }
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        EXPECT_EQ(entry.path().string().rfind(folder, 0), 0u) << entry.path();
}

TEST_F(ToFileInstance, AFailedSaveDeletesNothing)
{
    NqOBJ *o = cube(0);
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    const std::string record = rtest::record_of(o);
    NqSetAttrs(ia, NqIATOFIA_FileName, "no/such/folder/x", NqTAG_END);
    clearErrors();
    NqSendMsgA(ia, NqIAM_ACCEPT, NULL);
    EXPECT_FALSE(errors().empty());
    EXPECT_EQ(children(level), std::vector<NqOBJ *>{o});
    EXPECT_EQ(rtest::record_of(o), record);
    // A name longer than a file instance holds is refused, not cut.
    NqSetAttrs(ia, NqIATOFIA_FileName, std::string(300, 'n').c_str(), NqTAG_END);
    NqSendMsgA(ia, NqIAM_ACCEPT, NULL);
    EXPECT_EQ(children(level), std::vector<NqOBJ *>{o});
}

TEST_F(ToFileInstance, TheGadgetRecordsItsEditsAsSetsOfTheInteractor)
{
    cube(0);
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    NqOBJ *gad = (NqOBJ *)NqObjectCreate(NqCLID_IATOFILEINSTANCEGADGET, NqWGA_Parent, win, NqIAGADA_Interactor, ia,
                                         NqIAGADA_Prims, prims, NqTAG_END);
    ASSERT_NE(gad, nullptr);
    NqMacroRecorderClear(recorder());
    // A press or a loss of focus reports what the widget shows: not an edit.
    for (NqINT event : {0, NqOGM_GADGETDOWN, NqOGM_INACTIVE}) {
        NqSendMsgA3(gad, NqIATOFIGADM_SETIMAGENAME, NqIntToWord(event), NULL, (void *)"models/desk");
        NqSendMsgA3(gad, NqIATOFIGADM_SETFULL, NqIntToWord(event), NULL, NqIntToWord(1));
    }
    EXPECT_EQ(NqMacroRecorderCount(recorder()), 0);
    NqSendMsgA3(gad, NqIATOFIGADM_SETIMAGENAME, NqIntToWord(NqOGM_GADGETUP), NULL, (void *)"models/desk");
    NqSendMsgA3(gad, NqIATOFIGADM_SETFULL, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    // Confirming the name the interactor already has changes nothing.
    NqSendMsgA3(gad, NqIATOFIGADM_SETIMAGENAME, NqIntToWord(NqOGM_GADGETUP), NULL, (void *)"models/desk");
    ASSERT_EQ(NqMacroRecorderCount(recorder()), 2);
    EXPECT_EQ(text_of(ia, NqIATOFIA_FileName), "models/desk");
    EXPECT_EQ(get_int(ia, NqIATOFIA_FullGeometry), 1);
    const NqMACRORECORD *r = NqMacroRecorderAt(recorder(), 0);
    EXPECT_EQ(NqWordToInt(NqTagVal(r->tags, NqMCT_ExecType, NqIntToWord(-1))), NqMCTP_STRING);
    EXPECT_EQ(NqWordToInt(NqTagVal(r->tags, NqMCT_ExecTag, NULL)), NqIATOFIA_FileName);
    EXPECT_EQ(NqSendMsgA3(gad, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqIATOFIA_FullGeometry)), NqIntToWord(1));
    NqObjectDelete(gad);
}

// The conversion in a scene of its own (the root level that nqhost gives every scene): what a
// conversion takes, where its file instance goes, and what undo and redo give back.
class Conversion : public ToFileInstance {
  protected:
    NqOBJ *scene = nullptr;
    void SetUp() override
    {
        ToFileInstance::SetUp();
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_TRUE(NqHostSetSceneRoot(prims, scene));
        NqHostChoicesClear();
    }
    void TearDown() override
    {
        NqHostChoicesClear();
        ToFileInstance::TearDown();
    }
    static NqOBJ *add(NqOBJ *to, NqOBJ *o)
    {
        NqSendMsgA3(to, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    // An object of `clid` named `name`, turned and moved by `x`.
    static NqOBJ *solid(NqCLID clid, const char *name, NqFLOAT x)
    {
        NqMATRIX intui, m;
        NqMxIntuiIdentity(intui);
        intui[0][0] = x, intui[0][1] = 1, intui[0][2] = -2;
        intui[2][0] = 0.4 * x, intui[2][1] = 0.2, intui[2][2] = -0.3;
        NqMxFromIntui(m, intui);
        return (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqPRIMA_Matrix, m, NqTAG_END);
    }
    std::vector<NqOBJ *> selection() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        std::vector<NqOBJ *> out;
        for (int i = 0; i < NqSelectListCount(list); i++) out.push_back(NqSelectListGet(list, i));
        return out;
    }
    void select(const std::vector<NqOBJ *> &objects)
    {
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        for (NqOBJ *o : objects) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
    }
    // Saves `objects` (taken over) as a scene file of their own.
    static bool save_file(const std::string &file, const std::vector<NqOBJ *> &objects)
    {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        for (NqOBJ *o : objects) add(level, o);
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
        const bool ok = NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END) != NULL;
        NqObjectDelete(filer);
        NqObjectDelete(level);
        return ok;
    }
    static std::string bytes_of(const std::string &file)
    {
        std::string out;
        if (FILE *f = fopen(file.c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
            fclose(f);
        }
        return out;
    }
    // The conversion of the selection under the typed `name`, as the user runs it.
    bool convert(const char *name)
    {
        NqOBJ *ia = start();
        if (!ia) return false;
        NqSetAttrs(ia, NqIATOFIA_FileName, name, NqTAG_END);
        NqSendMsgA(ia, NqIAM_ACCEPT, NULL);
        return true;
    }
    static int index_in(NqOBJ *level, NqOBJ *o)
    {
        const std::vector<NqOBJ *> kids = children(level);
        for (size_t i = 0; i < kids.size(); i++)
            if (kids[i] == o) return (int)i;
        return -1;
    }
    static NqOBJ *parent_of(NqOBJ *o)
    {
        NqOBJ *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
};

// A table of selections, each converted as the user does it: only the top-most objects go (a
// selected child goes with its selected level), the file instance takes the place of the first
// of them in their level, one undo gives back the scene's saved records and the selection in its
// order, and redo converts again. Replacing the file instance brings back the objects where they
// were, under a rotated level too.
TEST_F(Conversion, SelectionsConvertUndoAndRedoWithoutLoss)
{
    ASSERT_TRUE(save_file(folder + "/shown.nqd", {solid(NqCLID_CUBE, "held", 1)}));
    struct Case {
        const char *what;
        NqOBJ *level;                // where the file instance goes
        NqOBJ *first;                // whose place it takes
        std::vector<NqOBJ *> select; // in this order
        std::vector<NqOBJ *> moved;  // cubes whose places the round trip keeps
    };
    std::vector<Case> cases;
    {
        add(scene, solid(NqCLID_CUBE, "lamp", 0));
        NqOBJ *room = add(scene, solid(NqCLID_LEVEL, "room", 1));
        NqOBJ *chair = add(room, solid(NqCLID_CUBE, "chair", 2));
        add(room, solid(NqCLID_CUBE, "desk", 3));
        add(scene, solid(NqCLID_CUBE, "door", 4));
        cases.push_back({"a level with its child, the child first", scene, room, {chair, room}, {}});
    }
    {
        NqOBJ *turned = add(scene, solid(NqCLID_LEVEL, "turned", 2.5));
        NqOBJ *a = add(turned, solid(NqCLID_CUBE, "a", 1));
        add(turned, solid(NqCLID_CUBE, "between", 2));
        NqOBJ *b = add(turned, solid(NqCLID_CUBE, "b", 3));
        cases.push_back({"two siblings under a rotated level", turned, b, {b, a}, {a, b}});
    }
    {
        NqOBJ *f = add(scene, (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, "shown.nqd",
                                                      NqFINSTA_FullGeometry, NqIntToWord(1), NqTAG_END));
        ASSERT_EQ(NqSendMsgA(f, NqTTM_EXECUTE, NULL), (void *)1);
        const std::vector<NqOBJ *> kept = children(f);
        ASSERT_EQ(kept.size(), 1u) << "the geometry it shows";
        cases.push_back({"a file instance with the object it shows", scene, f, {kept[0], f}, {}});
    }
    {
        NqOBJ *group = add(scene, solid(NqCLID_LEVEL, "group", 0.5));
        NqOBJ *c = add(group, solid(NqCLID_CUBE, "c", 1));
        NqOBJ *sp = add(group, solid(NqCLID_SPHERE, "sphere", 2));
        NqOBJ *lv = add(group, solid(NqCLID_LEVEL, "inner", 3));
        add(lv, solid(NqCLID_CUBE, "inside", 4));
        cases.push_back({"objects of three classes", group, sp, {sp, lv, c}, {c}});
    }
    int n = 0;
    auto run = [&](const Case &c) {
        const std::string name = "case" + std::to_string(n++);
        select(c.select);
        std::vector<std::vector<NqVECTOR>> places;
        for (NqOBJ *o : c.moved) places.push_back(corners(o));
        // The first one's place among what stays in its level.
        int at = 0;
        for (NqOBJ *k : children(c.level)) {
            if (k == c.first) break;
            if (std::find(c.select.begin(), c.select.end(), k) == c.select.end()) at++;
        }
        const std::string before = rtest::record_of(scene);
        const int steps_before = steps();

        ASSERT_TRUE(convert(name.c_str()));
        ASSERT_TRUE(std::filesystem::exists(folder + "/" + name + ".nqd"));
        const std::vector<NqOBJ *> kids = children(c.level);
        ASSERT_LT((size_t)at, kids.size());
        NqOBJ *fi = kids[(size_t)at];
        ASSERT_TRUE(NqObjectIsOfKind(fi, NqCLID_FILEINSTANCE)) << "in the place of the first";
        EXPECT_EQ(text_of(fi, NqFINSTA_FileName), name + ".nqd");
        for (NqOBJ *o : c.select) EXPECT_EQ(parent_of(o) ? index_in(c.level, o) : -1, -1) << "taken out";
        EXPECT_EQ(steps(), steps_before + 1);
        const std::string after = rtest::record_of(scene);

        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_TRUE(rtest::record_of(scene) == before) << "the saved records of the scene";
        EXPECT_EQ(selection(), c.select);
        ASSERT_TRUE(NqHostLayerRedo(prims));
        EXPECT_TRUE(rtest::record_of(scene) == after);
        EXPECT_EQ(index_in(c.level, fi), at);

        // The file holds the objects as they lay in their level.
        if (c.moved.empty()) return;
        select({fi});
        EXPECT_EQ(NqSendEMsgA(current, (char *)"NqReplaceInstances", NULL), (void *)1);
        EXPECT_EQ(index_in(c.level, fi), -1);
        for (size_t i = 0; i < c.moved.size(); i++) {
            const char *wanted = nullptr;
            NqGetAttrs(c.moved[i], NqRA_Name, &wanted, NqTAG_END);
            NqOBJ *back = nullptr;
            for (NqOBJ *k : children(c.level))
                if (text_of(k, NqRA_Name) == (wanted ? wanted : "")) back = k;
            ASSERT_NE(back, nullptr) << wanted;
            expect_same_corners(corners(back), places[i]);
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        run(c);
    }
}

// A typed name whose file exists asks: "no" leaves the file byte for byte and the scene as it
// was, "yes" replaces the file and converts.
TEST_F(Conversion, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    ASSERT_TRUE(save_file(folder + "/desk.nqd", {solid(NqCLID_SPHERE, "old", 1)}));
    NqOBJ *c = add(scene, solid(NqCLID_CUBE, "c", 1));
    const std::string before = rtest::record_of(scene);
    const std::string desk = bytes_of(folder + "/desk.nqd");
    select({c});
    NqHostChoiceAnswer(0);
    ASSERT_TRUE(convert("desk"));
    EXPECT_EQ(NqHostChoiceCount(), 1);
    const char *question = NqHostChoiceQuestion(0);
    EXPECT_NE(std::string(question ? question : "").find("desk.nqd"), std::string::npos);
    EXPECT_TRUE(bytes_of(folder + "/desk.nqd") == desk) << "answered no";
    EXPECT_TRUE(rtest::record_of(scene) == before);
    EXPECT_EQ(selection(), std::vector<NqOBJ *>{c});

    NqHostChoiceAnswer(1);
    ASSERT_TRUE(convert("desk"));
    EXPECT_FALSE(bytes_of(folder + "/desk.nqd") == desk) << "answered yes";
    const std::vector<NqOBJ *> kids = children(scene);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_TRUE(NqObjectIsOfKind(kids[0], NqCLID_FILEINSTANCE));
}

// Refused with a message, without asking, writing nothing and changing nothing: the file that a
// file instance of the scene shows (selected or not, however the name is spelled), a folder, and
// a selection from two levels (one file cannot hold both places).
TEST_F(Conversion, ShownFilesFoldersAndMixedLevelsAreRefused)
{
    ASSERT_TRUE(save_file(folder + "/shown.nqd", {solid(NqCLID_CUBE, "held", 1)}));
    const std::string shown = bytes_of(folder + "/shown.nqd");
    NqOBJ *c = add(scene, solid(NqCLID_CUBE, "c", 1));
    NqOBJ *f = add(scene, (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, "shown.nqd", NqTAG_END));
    NqOBJ *elsewhere = add(scene, solid(NqCLID_LEVEL, "elsewhere", 0));
    NqOBJ *other = add(elsewhere, solid(NqCLID_CUBE, "other", 2));
    std::filesystem::create_directory(folder + "/models.nqd");
    const std::string elsewise = "../" + std::filesystem::path(folder).filename().string() + "/shown";
    struct Refusal {
        const char *what, *typed;
        std::vector<NqOBJ *> select;
    } refusals[] = {
        {"the file a selected file instance shows", "shown", {c, f}},
        {"the file a file instance elsewhere shows", "shown", {c}},
        {"the same file spelled otherwise", elsewise.c_str(), {c}},
        {"a folder", "models.nqd", {c}},
        {"objects of two levels", "two", {c, other}},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.what);
        select(r.select);
        const std::string before = rtest::record_of(scene);
        const int steps_before = steps();
        NqHostChoicesClear();
        clearErrors();
        ASSERT_TRUE(convert(r.typed));
        EXPECT_EQ(NqHostChoiceCount(), 0) << "refused without asking";
        EXPECT_FALSE(errors().empty()) << "the user is told";
        EXPECT_TRUE(rtest::record_of(scene) == before);
        EXPECT_EQ(steps(), steps_before);
        EXPECT_EQ(selection(), r.select);
        EXPECT_TRUE(bytes_of(folder + "/shown.nqd") == shown);
        EXPECT_TRUE(std::filesystem::is_directory(folder + "/models.nqd"));
        EXPECT_FALSE(std::filesystem::exists(folder + "/two.nqd"));
        if (!(rtest::record_of(scene) == before)) {
            ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        }
    }
}

// An object the scene does not save cannot be in the file: it stays where it is, and the file
// instance takes the place of the objects the file holds.
TEST_F(Conversion, WhatTheFileCannotHoldStaysInTheScene)
{
    NqOBJ *unsaved = add(scene, solid(NqCLID_CUBE, "unsaved", 1));
    NqSetAttrs(unsaved, NqPRIMA_NotSaved, NqIntToWord(1), NqTAG_END);
    NqOBJ *c = add(scene, solid(NqCLID_CUBE, "c", 2));
    select({unsaved, c});
    ASSERT_TRUE(convert("part"));
    const std::vector<NqOBJ *> kids = children(scene);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0], unsaved);
    EXPECT_TRUE(NqObjectIsOfKind(kids[1], NqCLID_FILEINSTANCE));
}

// Started without the tool, the interactor has no saver: it says so and converts nothing.
TEST_F(Conversion, WithNothingToSaveWithTheInteractorSaysSo)
{
    NqOBJ *c = add(scene, solid(NqCLID_CUBE, "c", 1));
    select({c});
    NqOBJ *ia = (NqOBJ *)NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(NqCLID_IATOFILEINSTANCE));
    ASSERT_NE(ia, nullptr);
    NqSetAttrs(ia, NqIATOFIA_FileName, "unsaved", NqTAG_END);
    const std::string before = rtest::record_of(scene);
    clearErrors();
    NqSendMsgA(ia, NqIAM_ACCEPT, NULL);
    EXPECT_FALSE(errors().empty());
    EXPECT_NE(NqIaStatusCount(ia), 0);
    EXPECT_TRUE(rtest::record_of(scene) == before);
    EXPECT_FALSE(std::filesystem::exists(folder + "/unsaved.nqd"));
}

// A host without a filer has nothing to save a selection with: the conversion's button stays
// disabled while objects are selected, and neither a press nor a drag records anything.
class Primplus2WithoutFiler : public Primplus2 {
  protected:
    Primplus2WithoutFiler() { filer = false; }
};

TEST_F(Primplus2WithoutFiler, TheConversionToolIsDisabled)
{
    ASSERT_EQ(NqClassFind(NqCLID_FILER), nullptr);
    cube(0);
    NqOBJ *t = tool(NqCLID_TOFILEINSTANCE), *other = tool(NqCLID_INSTANCETOOL);
    ASSERT_TRUE(t && other);
    for (NqOBJ *o : {t, other}) NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NqIntToWord(0));
    settle();
    EXPECT_EQ(get_int(t, NqGA_Disabled), 1);
    EXPECT_EQ(get_int(other, NqGA_Disabled), 0) << "a tool that needs no filer";
    NqMacroRecorderClear(recorder());
    press(t);
    EXPECT_EQ(NqMacroRecorderCount(recorder()), 0);
    EXPECT_EQ(NqHostLayerInteractor(current), nullptr);
    EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_DRAG, NULL, NULL, NULL), nullptr);
    NqObjectDelete(t);
    NqObjectDelete(other);
}

// The entry: without the file-instance plug-in a host with tool bars does not load the tools.
class Primplus2Entry : public AppFixture {};

TEST_F(Primplus2Entry, WithoutTheFileInstancePluginTheLoadFails)
{
    for (auto reg : {NqRegisterSystemClasses, NqRegisterWinClasses, NqRegisterObjClasses, NqRegisterLayerClasses,
                     NqRegisterGadClasses, NqRegisterCodeClasses, NqRegisterIaClasses})
        ASSERT_TRUE(reg(app));
    char dir[] = "/tmp/nqprimplus2XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    NqSetPluginDir(app, dir);
    EXPECT_FALSE(NqOpenHook(0, const_cast<char *>(plugin_file().c_str()), app));
    EXPECT_EQ(NqClassFind(NqCLID_WFINVTOOL), nullptr);
    rmdir(dir);
}

} // namespace
