// The "Building" tool of the host's creation group: its button, the recorded message its release
// sends, and a whole recorded drawing replayed in a fresh scene.
#include <math.h>

#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "nqobj/nqnurbs.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"
#include "plugins/objects/wall/nqiawall.h"
#include "support/wall_ia_fixture.h"

namespace {

// What one recorded message of the recorder did: the target's name, the method and its
// positional parameters.
struct Recorded {
    std::string objname;
    intptr_t method = 0;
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
            if (tag.ident == NqMCT_ExecMth) e.method = NqWordToInt(tag.value);
            if (tag.ident == NqMCT_ExecParam) e.params.push_back(NqWordToInt(tag.value));
        }
        out.push_back(e);
    }
    return out;
}

NqVECTOR to_abs(NqOBJ *o, const NqVECTOR &local)
{
    NqMATRIX m;
    NqMxIdentity(m);
    NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    NqVECTOR out;
    NqMxTransform(&out, m, &local);
    return out;
}

// What a drawing made in a scene: per building its sub-walls' thickness and curve points.
struct Made {
    NqFLOAT thickness = -1;
    int closed = -1;
    std::vector<NqVECTOR> points;
};

std::vector<Made> made_in(NqOBJ *prims)
{
    std::vector<Made> out;
    for (int i = 0; i < NqObjectLayerCount(prims); i++) {
        NqOBJ *building = NqObjectLayerGet(prims, i);
        if (!NqObjectIsOfKind(building, NqCLID_WALL)) continue;
        NqOBJ *defs = child_with_target(building, NqWTC_WALLCURVES);
        for (NqOBJ *sub : defs ? children(defs) : std::vector<NqOBJ *>{}) {
            Made m;
            m.thickness = get_float(sub, NqSUWA_Thickness);
            for (NqOBJ *curve : children(sub)) {
                NqVECTOR *p = nullptr;
                NqINT n = 0;
                NqGetAttrs(curve, NqNUA_Points3, &p, NqNUA_Count, &n, NqTAG_END);
                for (int k = 0; p && k < n; k++) m.points.push_back(to_abs(curve, p[k]));
                m.closed = get_int(curve, NqNUA_Closed);
            }
            out.push_back(m);
        }
    }
    return out;
}

} // namespace

class WallToolTest : public WallIaTest {
  protected:
    NqOBJ *win = nullptr;
    std::vector<NqOBJ *> tools;

    void SetUp() override
    {
        WallIaTest::SetUp();
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(400), NqWGA_Height, nqw(300), NqTAG_END);
        ASSERT_NE(win, nullptr);
    }
    void TearDown() override
    {
        for (NqOBJ *t : tools) NqObjectDelete(t);
        NqObjectDelete(win);
        WallIaTest::TearDown();
    }

    // The wall tool of the creation group's tool box, working on `current`.
    NqOBJ *tool()
    {
        NqOBJ *made[16] = {};
        const int n = NqToolBoxCreate(NqCLID_CREATIONGROUP, win, current, made, 16);
        NqOBJ *found = nullptr;
        for (int i = 0; i < n; i++) {
            if (!found && NqObjectIsOfKind(made[i], NqCLID_WALLTOOL))
                found = made[i];
            else
                NqObjectDelete(made[i]);
        }
        if (found) tools.push_back(found);
        return found;
    }
};

// The creation group holds the "Building" toggle with its 24 by 24 icon; it starts wall
// interactors and describes itself with the catalogue's texts.
TEST_F(WallToolTest, TheCreationGroupShowsTheBuildingTool)
{
    bool listed = false;
    for (int i = 0; i < NqToolGroupToolCount(NqCLID_CREATIONGROUP); i++)
        listed |= NqToolGroupTool(NqCLID_CREATIONGROUP, i) == NqCLID_WALLTOOL;
    EXPECT_TRUE(listed);
    NqOBJ *t = tool();
    ASSERT_NE(t, nullptr);
    char *text = nullptr, *tip = nullptr;
    NqOBJ *icon = nullptr, *drag = nullptr;
    NqINT interactor = -1, toggle = -1;
    NqGetAttrs(t, NqGA_Text, &text, NqGA_ToolTip, &tip, NqGA_Icon, &icon, NqTOOLA_Interactor, &interactor, NqGA_Toggle,
               &toggle, NqWGA_DragSourceObj, &drag, NqTAG_END);
    EXPECT_STREQ(text, "Building");
    EXPECT_STREQ(tip, "Create a building");
    EXPECT_EQ(interactor, (NqINT)NqCLID_IAWALL);
    EXPECT_NE(toggle, 0);
    EXPECT_EQ(drag, t);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(get_int(icon, NqICONA_Width), 24);
    EXPECT_EQ(get_int(icon, NqICONA_Height), 24);
    EXPECT_EQ(get_int(icon, NqICONA_Depth), 8);
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_WALLTOOL, NqTOOLCM_GETLONGDESCRIPTION, NULL, NULL, NULL),
                 "Create a building");
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_WALLTOOL, NqTOOLCM_GETDESCRIPTION, NULL, NULL, NULL),
                 "Building");
}

// Only the button's release acts: it asks "NqCurrentLayer", through the macro recorder, for a
// new interactor with the replace option first and the wall interactor's class second, and the
// layer runs one. A tool without a layer sends nothing.
TEST_F(WallToolTest, OnlyTheReleaseStartsTheInteractor)
{
    NqOBJ *t = tool();
    ASSERT_NE(t, nullptr);
    NqMacroRecorderClear(macros());
    for (NqINT event : {NqOGM_GADGETDOWN, NqOGM_ACTIVE, NqOGM_INACTIVE, NqOGM_ACCEPT}) {
        NqSendMsgA3(t, NqTOOLM_ACTION, nqw(event), NULL, NULL);
        EXPECT_TRUE(executed(macros()).empty()) << event;
    }
    EXPECT_EQ(NqIaDriverInteractor(top), nullptr);
    NqHostClickGadget(t, 0);
    const std::vector<Recorded> sent = executed(macros());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].objname, "NqCurrentLayer");
    EXPECT_EQ(sent[0].method, NqLAYM_NEWINTERACTOR);
    EXPECT_EQ(sent[0].params, (std::vector<intptr_t>{1, (intptr_t)NqCLID_IAWALL}));
    NqOBJ *ia = NqIaDriverAttach(top);
    ASSERT_NE(ia, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_IAWALL));

    NqSetAttrs(t, NqTOOLA_Layer, NULL, NqTAG_END);
    NqMacroRecorderClear(macros());
    NqSendMsgA3(t, NqTOOLM_ACTION, nqw(NqOGM_GADGETUP), NULL, NULL);
    EXPECT_TRUE(executed(macros()).empty());
}

// A drawing recorded from the tool's press with the options set on the way (the clicks are
// the user's, not recorded) rebuilds the same building in a fresh scene when the recording is
// played and the same clicks follow.
TEST_F(WallToolTest, ARecordedDrawingReplaysInAFreshScene)
{
    NqOBJ *t = tool();
    ASSERT_NE(t, nullptr);
    NqSetAttrs(macros(), NqMCT_RecordMode, nqw(1), NqTAG_END);
    NqHostClickGadget(t, 0);
    NqOBJ *ia = NqIaDriverAttach(top);
    ASSERT_NE(ia, nullptr);
    NqFLOAT thickness = 0.375;
    const struct {
        NqINT tag;
        void *param;
        NqINT type;
    } options[] = {
        {NqIAWALLA_Type, nqw(NqIAWALLTYPE_POLYLINE), NqMCTP_INT},
        {NqIAWALLA_Closed, nqw(NqIAWALL_CLOSED), NqMCTP_INT},
        {NqIAWALLA_Thickness, &thickness, NqMCTP_FLOAT},
    };
    for (const auto &o : options)
        NqSendMsg(macros(), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
                  nqw(NqRM_SET), NqMCT_ExecTag, nqw(o.tag), NqMCT_ExecParam, o.param, NqMCT_ExecType, nqw(o.type),
                  NqTAG_END);
    NqSetAttrs(macros(), NqMCT_RecordMode, nqw(0), NqMCT_MacroName, "building", NqTAG_END);
    const int clicks[][2] = {{320, 240}, {576, 240}, {576, 432}};
    auto draw = [&clicks](NqIADRIVER *d) {
        for (const auto &c : clicks) NqIaDriverClick(d, c[0], c[1]);
        NqIaDriverAccept(d, NULL);
    };
    draw(top);
    const std::vector<Made> made = made_in(prims);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].thickness, thickness);
    EXPECT_EQ(made[0].closed, 1);
    ASSERT_EQ(made[0].points.size(), 3u);

    NqOBJ *fresh_layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
    NqOBJ *fresh_prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqSetAttrs(fresh_layer, NqLAYA_Prims, fresh_prims, NqTAG_END);
    NqIADRIVER *fresh = NqIaDriverCreate(fresh_layer, fresh_prims, NULL);
    NqMacroRecorderSetScene(macros(), fresh_layer, fresh_prims);
    EXPECT_EQ(NqMacroRecorderPlay(macros(), "building"), 1 + (int)(sizeof options / sizeof *options));
    ASSERT_NE(NqIaDriverAttach(fresh), nullptr);
    draw(fresh);
    const std::vector<Made> again = made_in(fresh_prims);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].thickness, made[0].thickness);
    EXPECT_EQ(again[0].closed, made[0].closed);
    ASSERT_EQ(again[0].points.size(), made[0].points.size());
    for (size_t i = 0; i < made[0].points.size(); i++) EXPECT_VEC_NEAR(again[0].points[i], made[0].points[i], 1e-9);
    NqIaDriverDelete(fresh);
    NqObjectDelete(fresh_layer);
    NqObjectDelete(fresh_prims);
    NqMacroRecorderSetScene(macros(), current, prims);
}
