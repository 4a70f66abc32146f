// The measuring tools in the host's tool box: their buttons, the recordable message a click
// sends, and "NqMeasure3D", which the volume-measure tool runs on the current layer.
#include <string>

#include "nqmsria_test.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrvol.h"

namespace {

// What one recorded message of the recorder did: the target's name, the method (or the
// extension method's name) and its positional parameters.
struct Recorded {
    std::string objname, method;
    std::vector<intptr_t> params;
};

std::vector<Recorded> executed(NqOBJ *recorder)
{
    std::vector<Recorded> out;
    for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        if (r->method != NqMCM_EXECSNDMSG) continue;
        Recorded e;
        for (int t = 0; t < r->tagcount; t++) {
            const NqTAG &tag = r->tags[t];
            if (tag.ident == NqMCT_ObjName) e.objname = (const char *)tag.value;
            if (tag.ident == NqMCT_ExecEMth) e.method = (const char *)tag.value;
            if (tag.ident == NqMCT_ExecMth) e.method = "#" + std::to_string(NqWordToInt(tag.value));
            if (tag.ident == NqMCT_ExecParam) e.params.push_back(NqWordToInt(tag.value));
        }
        out.push_back(e);
    }
    return out;
}

struct ToolCase {
    NqCLID clid;
    const char *label, *tip;
    NqCLID interactor;
    int toggle;
};

const ToolCase tool_cases[] = {
    {NqCLID_MEASURETOOL, "Measure", "Create measuring line", NqCLID_IAMEASURE, 1},
    {NqCLID_ANGLEMEASURETOOL, "Angle Measure", "Angle measuring object", NqCLID_IAANGLEMEASURE, 1},
    {NqCLID_POSITIONMARKTOOL, "Position Mark", "Create position mark", NqCLID_IAPOSITIONMARK, 1},
    {NqCLID_VOLUMEMEASURETOOL, "3D Measure", "Measure volume or area", 0, 0},
};

// The tool box shows the four tools in the measure group, each a button with its icon, label
// and tool tip, and its interactor class.
TEST_F(MeasureToolTest, TheToolBoxShowsTheFourTools)
{
    EXPECT_STREQ(NqToolGroupName(NqCLID_MEASUREGROUP), "Measure");
    ASSERT_EQ(NqToolGroupToolCount(NqCLID_MEASUREGROUP), 4);
    for (int i = 0; i < 4; i++) {
        const ToolCase &c = tool_cases[i];
        SCOPED_TRACE(c.label);
        EXPECT_EQ(NqToolGroupTool(NqCLID_MEASUREGROUP, i), c.clid);
        NqOBJ *t = tool(c.clid);
        ASSERT_NE(t, nullptr);
        char *text = nullptr, *tip = nullptr;
        NqOBJ *icon = nullptr, *drag = nullptr;
        NqINT interactor = -1, toggle = -1, width = 0, height = 0;
        NqGetAttrs(t, NqGA_Text, &text, NqGA_ToolTip, &tip, NqGA_Icon, &icon, NqTOOLA_Interactor, &interactor,
                   NqGA_Toggle, &toggle, NqWGA_DragSourceObj, &drag, NqTAG_END);
        EXPECT_STREQ(text, c.label);
        EXPECT_STREQ(tip, c.tip);
        EXPECT_EQ(interactor, (NqINT)c.interactor);
        EXPECT_EQ(toggle != 0, c.toggle != 0);
        EXPECT_EQ(drag, t);
        ASSERT_NE(icon, nullptr);
        NqGetAttrs(icon, NqICONA_Width, &width, NqICONA_Height, &height, NqTAG_END);
        EXPECT_EQ(width, 32);
        EXPECT_EQ(height, 16);
        EXPECT_STREQ((const char *)NqSendClassMsgA3(c.clid, NqTOOLCM_GETLONGDESCRIPTION, NULL, NULL, NULL), c.tip);
        EXPECT_STREQ((const char *)NqSendClassMsgA3(c.clid, NqTOOLCM_GETDESCRIPTION, NULL, NULL, NULL), c.label);
    }
}

// Only the release of the button acts, for every tool: the volume tool also ignores the other
// events, so that one click makes one volume measure. A tool without a layer sends nothing.
TEST_F(MeasureToolTest, OnlyTheReleaseSendsTheToolsMessage)
{
    const NqINT events[] = {NqOGM_GADGETDOWN, NqOGM_ACTIVE, NqOGM_INACTIVE, NqOGM_ACCEPT, NqOGM_GADGETUP};
    for (const ToolCase &c : tool_cases) {
        SCOPED_TRACE(c.label);
        NqOBJ *t = tool(c.clid);
        ASSERT_NE(t, nullptr);
        NqMacroRecorderClear(macros());
        for (NqINT event : events) NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(event), NULL, NULL);
        const std::vector<Recorded> sent = executed(macros());
        ASSERT_EQ(sent.size(), 1u);
        if (c.interactor) {
            EXPECT_EQ(sent[0].objname, "NqCurrentLayer");
            EXPECT_EQ(sent[0].method, "#" + std::to_string(NqLAYM_NEWINTERACTOR));
            EXPECT_EQ(sent[0].params, (std::vector<intptr_t>{1, (intptr_t)c.interactor}));
        } else {
            EXPECT_EQ(sent[0].objname, "NqCurrentlayer");
            EXPECT_EQ(sent[0].method, "NqMeasure3D");
            EXPECT_EQ(sent[0].params, std::vector<intptr_t>{0});
        }
        NqSetAttrs(t, NqTOOLA_Layer, NULL, NqTAG_END);
        NqMacroRecorderClear(macros());
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        EXPECT_EQ(executed(macros()).size(), 0u);
    }
}

// A click of the volume tool's button, reported as press and release, makes one measure.
TEST_F(MeasureToolTest, OneClickOfTheVolumeToolMakesOneMeasure)
{
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURETOOL, NqWGA_Parent, win, NqTOOLA_Layer, current,
                                       NqGA_ReportGadgetDown, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(t, nullptr);
    tools.push_back(t);
    NqHostClickGadget(t, 0);
    EXPECT_EQ(top(NqCLID_VOLUMEMEASURE).size(), 1u);
    EXPECT_EQ(steps(prims), 1);
}

// A distance tool whose button refuses to map its changes (as a toolkit out of memory does).
constexpr NqCLID CLID_UNMAPPABLETOOL = 3271;
void *unmappable_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqWGM_MAPCHANGES) return NULL;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A button that could not be mapped to the tool's action would never act: its creation fails
// and deletes it (the window keeps no dead button; LeakSanitizer checks the rest).
TEST_F(MeasureToolTest, AToolWhoseButtonCannotActIsNotMade)
{
    ASSERT_TRUE(NqClassCreate(NqCLID_MEASURETOOL, CLID_UNMAPPABLETOOL, unmappable_dispatch, 0, NqRCA_Name,
                              "unmappabletool", NqTAG_END));
    EXPECT_EQ(NqObjectCreate(CLID_UNMAPPABLETOOL, NqWGA_Parent, win, NqTOOLA_Layer, current, NqTAG_END), nullptr);
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_MEASURETOOL, NqWGA_Parent, win, NqTOOLA_Layer, current, NqTAG_END);
    ASSERT_NE(t, nullptr);
    tools.push_back(t);
}

class Measure3DTest : public MeasureToolTest {
  protected:
    NqOBJ *level = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;

    // A level at the top holding a, c and b; a and b selected.
    void SetUp() override
    {
        MeasureToolTest::SetUp();
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        a = (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqTAG_END);
        c = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
        b = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqTAG_END);
        NqSendMsgA(prims, NqOLAYM_INSERT, level);
        for (NqOBJ *o : {a, c, b}) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, a);
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, b);
    }

    static std::vector<NqOBJ *> children(NqOBJ *lev)
    {
        std::vector<NqOBJ *> kids;
        for (int i = 0; NqOBJ *k = (NqOBJ *)NqSendMsgA3(lev, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)); i++)
            kids.push_back(k);
        return kids;
    }
    std::vector<NqOBJ *> selection() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        std::vector<NqOBJ *> sel;
        for (int i = 0; i < NqSelectListCount(list); i++) sel.push_back(NqSelectListGet(list, i));
        return sel;
    }
    // Presses the volume tool; the new volume measure (nullptr when none was made).
    NqOBJ *wrap()
    {
        NqHostClickGadget(tool(NqCLID_VOLUMEMEASURETOOL), 0);
        const std::vector<NqOBJ *> sel = selection();
        return sel.size() == 1 && NqObjectIsOfKind(sel[0], NqCLID_VOLUMEMEASURE) ? sel[0] : nullptr;
    }
};

// The volume tool wraps the selection in a new volume measure, placed in the level that held
// it and made the only selected object, as one undo step; undo restores tree and selection.
TEST_F(Measure3DTest, WrapsTheSelectionAndUndoRestoresIt)
{
    NqOBJ *vm = wrap();
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(children(level), (std::vector<NqOBJ *>{c, vm}));
    EXPECT_EQ(children(vm), (std::vector<NqOBJ *>{a, b}));
    EXPECT_EQ(get_int(vm, NqPRIMA_RtInvisible), 1);
    EXPECT_EQ(steps(prims), 1);
    NqINT locked = -1;
    NqGetAttrs(prims, NqOLAYA_LockDepth, &locked, NqTAG_END);
    EXPECT_EQ(locked, 0);

    ASSERT_TRUE(NqWordToInt(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL)));
    EXPECT_EQ(children(level), (std::vector<NqOBJ *>{a, c, b}));
    EXPECT_EQ(selection(), (std::vector<NqOBJ *>{a, b}));
}

// The new measure takes the space of the first selected object (here moved and turned inside a
// moved level), and what it wraps keeps its absolute placement.
TEST_F(Measure3DTest, TheNewMeasureTakesTheSpaceOfTheFirstSelectedObject)
{
    const NqVECTOR origin = {0, 0, 0}, axis = {0, 0, 1};
    NqMATRIX m;
    NqMxRotate(m, &origin, &axis, 0.5);
    m[0][3] = 1;
    m[1][3] = 2;
    NqSetAttrs(a, NqPRIMA_Matrix, m, NqTAG_END);
    NqMxIdentity(m);
    m[2][3] = 3;
    NqSetAttrs(level, NqPRIMA_Matrix, m, NqTAG_END);
    auto absolute = [](NqOBJ *o, NqMATRIX out) { NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, out); };
    NqMATRIX a_before, b_before;
    absolute(a, a_before);
    absolute(b, b_before);
    NqCOORDSYS want;
    NqGetAttrs(a, NqPRIMA_ObjectSpace, &want, NqTAG_END);

    NqOBJ *vm = wrap();
    ASSERT_NE(vm, nullptr);
    NqCOORDSYS got;
    NqGetAttrs(vm, NqPRIMA_ObjectSpace, &got, NqTAG_END);
    const NqVECTOR *w[] = {&want.origin, &want.hor, &want.vert, &want.norm};
    const NqVECTOR *g[] = {&got.origin, &got.hor, &got.vert, &got.norm};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(g[i]->r, w[i]->r, 1e-12) << i;
        EXPECT_NEAR(g[i]->s, w[i]->s, 1e-12) << i;
        EXPECT_NEAR(g[i]->t, w[i]->t, 1e-12) << i;
    }
    EXPECT_NEAR(want.origin.t, 3, 1e-12); // the level's move is in it
    NqMATRIX a_after, b_after;
    absolute(a, a_after);
    absolute(b, b_after);
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 4; col++) {
            EXPECT_NEAR(a_after[r][col], a_before[r][col], 1e-12);
            EXPECT_NEAR(b_after[r][col], b_before[r][col], 1e-12);
        }
}

// With nothing selected the method still makes an empty volume measure at the top and selects it.
TEST_F(Measure3DTest, AnEmptySelectionGivesAnEmptyMeasureAtTheTop)
{
    NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
    NqOBJ *vm = wrap();
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(top(NqCLID_VOLUMEMEASURE), std::vector<NqOBJ *>{vm});
    EXPECT_EQ(children(vm), std::vector<NqOBJ *>{});
    EXPECT_EQ(children(level), (std::vector<NqOBJ *>{a, c, b}));
}

// Without a primitive layer the method answers 1 and changes nothing.
TEST_F(Measure3DTest, ALayerWithoutPrimitivesIsLeftAlone)
{
    NqSetAttrs(current, NqLAYA_Prims, NULL, NqTAG_END);
    EXPECT_EQ(NqWordToInt(NqSendEMsgA3(current, (char *)"NqMeasure3D", NULL, NULL, NULL)), 1);
    EXPECT_EQ(top(NqCLID_VOLUMEMEASURE).size(), 0u);
    EXPECT_EQ(steps(prims), 0);
}

} // namespace
