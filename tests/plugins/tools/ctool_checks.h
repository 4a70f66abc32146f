// What the tests of the two creation-tool plug-ins share: the interaction host with the plug-in
// loaded from the build's plug-in folder, a tool box window, the messages the macro recorder
// received read back, the check of one tool row (its texts, its start through the recorder,
// its macro options and name, its icon), and a user making an object with a tool at the top
// view (pixel (320, 240) the origin, 64 pixels a unit, up the screen -z, the plane's normal +y)
// with the points, curves and meshes of what it made read back.
#pragma once

#include <math.h>

#include <functional>
#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqianp.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqpolygon.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqplugins.h"
#include "oops/nqwidget.h"
#include "support/nqtestdirs.h"

namespace ctooltest {

struct Pair {
    NqINT tag, value;
    bool operator==(const Pair &o) const { return tag == o.tag && value == o.value; }
};
typedef std::vector<Pair> Pairs;

// One tool class and what it must do.
struct Row {
    NqCLID clid, interactor;
    std::vector<Pairs> starts;
    Pairs options;
    const char *label, *tip, *description, *macroname;
};

// One message the recorder received: EXECSNDMSG or ADDMACEVENT, its target's name, the method,
// the positional parameters and the (tag, value) triples.
struct Event {
    int kind;
    std::string objname;
    NqINT method = 0;
    std::vector<intptr_t> params;
    Pairs pairs;
    bool on = false; // it named an object to run on
};

inline std::vector<Event> events(NqOBJ *recorder)
{
    std::vector<Event> out;
    for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        if (r->method != NqMCM_EXECSNDMSG && r->method != NqMCM_ADDMACEVENT) continue;
        Event e;
        e.kind = r->method;
        NqINT pending_tag = 0;
        bool tagged = false;
        for (int t = 0; t < r->tagcount; t++) {
            const NqTAG &tag = r->tags[t];
            switch (tag.ident) {
            case NqMCT_ObjName: e.objname = (const char *)tag.value; break;
            case NqMCT_ExecMth: e.method = NqWordToInt(tag.value); break;
            case NqMCT_ExecOn: e.on = true; break;
            case NqMCT_ExecTag:
                pending_tag = NqWordToInt(tag.value);
                tagged = true;
                break;
            case NqMCT_ExecParam:
                if (tagged)
                    e.pairs.push_back({pending_tag, (NqINT)NqWordToInt(tag.value)});
                else
                    e.params.push_back(NqWordToInt(tag.value));
                tagged = false;
                break;
            default: break;
            }
        }
        out.push_back(e);
    }
    return out;
}

struct Pixel {
    int x, y;
};
typedef std::vector<NqVECTOR> Points;

// What a creation tool must make of its gesture: an object of class `made` whose geometry the
// check finds right.
struct MakeRow {
    NqCLID tool;
    std::vector<Pixel> gesture; // a press at the first, the release at the second, clicks at the others
    NqCLID made;
    std::function<void(NqOBJ *)> geometry;
};

// The gestures the creation tools are tried with: a box with base (0, 0, 0) to (1, 0, -1) and a
// height of 1; a centre at the origin, the rim at (1, 0, 0), a height of 1 and a top radius of
// 0.5; an outline of the unit square's corners and a height of 1.
const std::vector<Pixel> kBox = {{320, 240}, {384, 176}}, kSolid = {{320, 240}, {384, 176}, {384, 112}},
                         kRound = {{320, 240}, {384, 240}}, kRoundSolid = {{320, 240}, {384, 240}, {384, 176}},
                         kRoundCut = {{320, 240}, {384, 240}, {384, 176}, {352, 240}},
                         kOutline = {{320, 240}, {384, 240}, {384, 176}, {320, 176}},
                         kOutlineSolid = {{320, 240}, {384, 240}, {384, 176}, {320, 176}, {320, 112}};
// Their points.
const NqVECTOR O = {0, 0, 0}, X = {1, 0, 0}, Z = {0, 0, -1}, XZ = {1, 0, -1}, Y = {0, 1, 0};

inline NqVECTOR vec(NqOBJ *o, NqINT tag)
{
    NqVECTOR v = {-99, -99, -99};
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline void expect_points(const Points &got, const Points &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_NEAR(got[i].r, want[i].r, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].s, want[i].s, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].t, want[i].t, 1e-9) << "point " << i;
    }
}

// Vectors of the object's attributes, in the order of the tags.
inline Points vecs(NqOBJ *o, std::initializer_list<NqINT> tags)
{
    Points out;
    for (NqINT tag : tags) out.push_back(vec(o, tag));
    return out;
}

// A curve's points, order and closed flag; a mesh's points with its counts, orders and closed U.
struct Shape {
    Points points;
    NqINT count_u = 0, count_v = 0, order_u = 0, order_v = 0, closed = 0;
};
inline Shape curve_of(NqOBJ *o)
{
    Shape c;
    NqVECTOR *p = nullptr;
    NqGetAttrs(o, NqNUA_Count, &c.count_u, NqNUA_Order, &c.order_u, NqPRIMA_ClosedU, &c.closed, NqNUA_Points3, &p,
               NqTAG_END);
    if (p) c.points.assign(p, p + c.count_u);
    return c;
}
inline Shape mesh_of(NqOBJ *o)
{
    Shape m;
    NqVECTOR4 *p = nullptr;
    NqGetAttrs(o, NqNUMA_CountU, &m.count_u, NqNUMA_CountV, &m.count_v, NqNUMA_OrderU, &m.order_u, NqNUMA_OrderV,
               &m.order_v, NqNUMA_ClosedU, &m.closed, NqNUMA_Points, &p, NqTAG_END);
    for (NqINT i = 0; p && i < m.count_u * m.count_v; i++) m.points.push_back({p[i].x, p[i].y, p[i].z});
    return m;
}
inline Points polygon_of(NqOBJ *o)
{
    NqVECTOR *p = nullptr;
    NqINT n = 0;
    NqGetAttrs(o, NqPOLYGONA_Points, &p, NqPOLYGONA_Count, &n, NqTAG_END);
    return p ? Points(p, p + n) : Points();
}

// The ring of eight points of radius r about (0, y, 0) in the ground plane, from +x towards -z.
inline Points ring(double r, double y)
{
    Points out;
    for (int i = 0; i < 8; i++) out.push_back({r * cos(M_PI * i / 4), y, -r * sin(M_PI * i / 4)});
    return out;
}
inline Points joined(Points a, const Points &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CToolTest : public iatest::IaDriverTest {
  protected:
    NqOBJ *win = nullptr;
    std::vector<NqOBJ *> tools;

    virtual const char *plugin() const = 0;
    virtual NqCLID group() const = 0;
    // Host classes a test wants changed before the load.
    virtual void before_load() {}

    void SetUp() override
    {
        IaDriverTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        before_load();
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>(plugin())));
        win = window();
        ASSERT_NE(win, nullptr);
        NqHostNoticesClear();
    }
    void TearDown() override
    {
        for (NqOBJ *t : tools) NqObjectDelete(t);
        NqObjectDelete(win);
        NqHostNoticesClear();
        IaDriverTest::TearDown();
    }

    // A tool of class `clid` as the tool box makes it, working on `layer` (default `current`).
    NqOBJ *tool(NqCLID clid, NqOBJ *on = nullptr)
    {
        NqOBJ *t = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqTOOLA_Layer, on ? on : current, NqTAG_END);
        if (t) tools.push_back(t);
        return t;
    }

    NqOBJ *running() const { return NqHostLayerInteractor(current); }

    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    // Everything one row's tool must do.
    void check_row(const Row &row)
    {
        SCOPED_TRACE(row.label);
        NqOBJ *t = tool(row.clid);
        ASSERT_NE(t, nullptr);
        check_button(row, t);
        check_start(row, t);
        check_macro_options(row, t);
        check_macro_name(row, t);
        check_icon(row, t);
    }

    void check_button(const Row &row, NqOBJ *t)
    {
        char *text = nullptr, *tip = nullptr;
        NqINT toggle = 0;
        NqGetAttrs(t, NqGA_Text, &text, NqGA_ToolTip, &tip, NqGA_Toggle, &toggle, NqTAG_END);
        EXPECT_STREQ(text, row.label);
        EXPECT_STREQ(tip, row.tip);
        EXPECT_NE(toggle, 0);
        EXPECT_EQ(get_int(t, NqTOOLA_Interactor), (NqINT)row.interactor);
        EXPECT_EQ(get_int(t, NqTOOLA_Identifier), (NqINT)row.clid);
        EXPECT_STREQ((const char *)NqSendClassMsgA3(row.clid, NqTOOLCM_GETLONGDESCRIPTION, NULL, NULL, NULL), row.tip);
        EXPECT_STREQ((const char *)NqSendClassMsgA3(row.clid, NqTOOLCM_GETDESCRIPTION, NULL, NULL, NULL),
                     row.description);
    }

    // A press sends nothing; a click sends the layer event and the start events in order, and
    // the interactor started has the attributes; no layer or a refused start sends no more.
    void check_start(const Row &row, NqOBJ *t)
    {
        NqMacroRecorderClear(macros());
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL);
        EXPECT_TRUE(events(macros()).empty());
        NqHostClickGadget(t, 0);
        const std::vector<Event> sent = events(macros());
        ASSERT_EQ(sent.size(), 1 + row.starts.size());
        EXPECT_EQ(sent[0].objname, "NqCurrentLayer");
        EXPECT_EQ(sent[0].method, NqLAYM_NEWINTERACTOR);
        EXPECT_EQ(sent[0].params, (std::vector<intptr_t>{1, (intptr_t)row.interactor}));
        for (size_t i = 0; i < row.starts.size(); i++) {
            EXPECT_EQ(sent[i + 1].objname, "NqCurrentInteractor");
            EXPECT_EQ(sent[i + 1].method, NqRM_SET);
            EXPECT_TRUE(sent[i + 1].pairs == row.starts[i]) << "start event " << i;
        }
        NqOBJ *ia = running();
        ASSERT_NE(ia, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(ia, row.interactor));
        for (const Pairs &event : row.starts)
            for (const Pair &p : event) EXPECT_EQ(get_int(ia, p.tag), p.value) << "attribute " << p.tag;

        // A layer that starts nothing (an object layer answers no NqLAYM_NEWINTERACTOR): only the
        // layer event goes out. Without a layer: nothing.
        NqOBJ *refusing = tool(row.clid);
        NqMacroRecorderClear(macros());
        EXPECT_EQ(NqSendMsgA3(refusing, NqTOOLCM_CREATEINTERACTOR, NULL, NULL, prims), refusing);
        EXPECT_EQ(events(macros()).size(), 1u);
        NqSetAttrs(refusing, NqTOOLA_Layer, NULL, NqTAG_END);
        NqMacroRecorderClear(macros());
        EXPECT_EQ(NqSendMsgA3(refusing, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL), refusing);
        EXPECT_EQ(NqSendMsgA3(refusing, NqTOOLCM_CREATEINTERACTOR, NULL, NULL, NULL), refusing);
        EXPECT_TRUE(events(macros()).empty());
    }

    // The events RECORDMACROOPTIONS adds after the host tool's own start event.
    std::vector<Event> options_recorded(NqOBJ *t)
    {
        NqMacroRecorderClear(macros());
        EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_RECORDMACROOPTIONS, NULL, NULL, NULL), t);
        std::vector<Event> sent = events(macros());
        EXPECT_FALSE(sent.empty());
        if (sent.empty()) return sent;
        EXPECT_EQ(sent[0].kind, NqMCM_ADDMACEVENT);
        EXPECT_EQ(sent[0].method, NqLAYM_NEWINTERACTOR); // the host tool's part
        sent.erase(sent.begin());
        return sent;
    }

    void check_macro_options(const Row &row, NqOBJ *t)
    {
        NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(row.interactor));
        std::vector<Event> own = options_recorded(t);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0].kind, NqMCM_ADDMACEVENT);
        EXPECT_FALSE(own[0].on);
        EXPECT_TRUE(own[0].pairs == (Pairs{{NqIAA_Identifier, (NqINT)row.clid}}));

        NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(NqCLID_IANP));
        std::vector<Event> foreign = options_recorded(t);
        ASSERT_EQ(foreign.size(), 1u);
        EXPECT_EQ(foreign[0].objname, "NqCurrentInteractor");
        EXPECT_TRUE(foreign[0].pairs == row.options);

        NqOBJ *alone = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        NqSetAttrs(t, NqTOOLA_Layer, alone, NqTAG_END);
        EXPECT_TRUE(options_recorded(t).empty());
        NqSetAttrs(t, NqTOOLA_Layer, current, NqTAG_END);
        NqObjectDelete(alone);
    }

    // With a foreign interactor the tool names the macro itself, cut to the buffer and skipping a
    // NULL buffer; with its own interactor the host tool names it (after its button).
    void check_macro_name(const Row &row, NqOBJ *t)
    {
        char name[NqTOOL_MACRONAMESIZE], full[NqTOOL_MACRONAMESIZE];
        NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(NqCLID_IANP));
        EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_MAKEMACRONAME, NULL, NULL, full), t);
        EXPECT_STREQ(full, row.macroname);
        NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, NqIntToWord(1), NULL, NqIntToWord(row.interactor));
        NqSendMsgA3(t, NqTOOLM_MAKEMACRONAME, name, NULL, full);
        EXPECT_STREQ(name, row.label);
        EXPECT_STREQ(full, row.label);
    }

    // One icon per class, 24 x 24 x 8, until the class's cache is freed.
    void check_icon(const Row &row, NqOBJ *t)
    {
        NqOBJ *first = nullptr, *again = nullptr, *of_tool = nullptr, *fresh = nullptr;
        NqCLASS *cl = NqClassFind(row.clid);
        NqGetAttrs((NqOBJ *)cl, NqRA_Icon, &first, NqTAG_END);
        NqGetAttrs((NqOBJ *)cl, NqRA_Icon, &again, NqTAG_END);
        NqGetAttrs(t, NqGA_Icon, &of_tool, NqTAG_END);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, again);
        EXPECT_EQ(first, of_tool);
        EXPECT_EQ(get_int(first, NqICONA_Width), 24);
        EXPECT_EQ(get_int(first, NqICONA_Height), 24);
        EXPECT_EQ(get_int(first, NqICONA_Depth), 8);
        NqSendClassMsgA3(row.clid, NqRCM_FREECACHE, NULL, NULL, NULL);
        NqGetAttrs((NqOBJ *)cl, NqRA_Icon, &fresh, NqTAG_END);
        EXPECT_NE(fresh, nullptr);
        NqOBJ *fresh_again = nullptr;
        NqGetAttrs((NqOBJ *)cl, NqRA_Icon, &fresh_again, NqTAG_END);
        EXPECT_EQ(fresh, fresh_again);
    }

    // A click of the tool's button, then the gesture and the accept: what the target layer
    // gained, when it gained one object (else NULL).
    NqOBJ *make_with(NqCLID clid, const std::vector<Pixel> &gesture, bool press_only = false)
    {
        NqOBJ *t = tool(clid);
        if (!t) return nullptr;
        NqHostClickGadget(t, 0);
        if (!NqIaDriverAttach(driver)) return nullptr;
        const int before = NqObjectLayerCount(prims);
        const Pixel &a = gesture[0], &b = press_only ? gesture[0] : gesture[1];
        NqIaDriverPress(driver, a.x, a.y);
        NqIaDriverMove(driver, (a.x + b.x) / 2, (a.y + b.y) / 2);
        NqIaDriverMove(driver, b.x, b.y);
        NqIaDriverRelease(driver, b.x, b.y);
        for (size_t i = 2; !press_only && i < gesture.size(); i++) NqIaDriverClick(driver, gesture[i].x, gesture[i].y);
        NqIaDriverAccept(driver, NULL);
        return NqObjectLayerCount(prims) == before + 1 ? NqObjectLayerGet(prims, before) : nullptr;
    }
    // The number of objects a press alone or a double click at the gesture's start makes.
    int made_by_slip(NqCLID clid, const Pixel &at, bool double_click)
    {
        NqOBJ *t = tool(clid);
        NqHostClickGadget(t, 0);
        NqIaDriverAttach(driver);
        const int before = NqObjectLayerCount(prims);
        if (double_click) {
            NqIaDriverClick(driver, at.x, at.y);
            NqIaDriverClick(driver, at.x, at.y);
        } else {
            NqIaDriverPress(driver, at.x, at.y);
            NqIaDriverRelease(driver, at.x, at.y);
        }
        NqIaDriverAccept(driver, NULL);
        return NqObjectLayerCount(prims) - before;
    }
    // One tool makes the object of its gesture as one undo step (undo takes it away again); a
    // press alone and a double click make nothing. `prepare` sets the scene up before each try.
    void check_make(
        const MakeRow &row, const std::function<void()> &prepare = [] {})
    {
        SCOPED_TRACE(testing::Message() << "tool " << row.tool);
        prepare();
        const int before = steps(prims), count = NqObjectLayerCount(prims);
        NqOBJ *made = make_with(row.tool, row.gesture);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(made, row.made)) << "made a " << NqCL_ID(made);
        row.geometry(made);
        EXPECT_EQ(steps(prims), before + 1);
        NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
        EXPECT_EQ(NqObjectLayerCount(prims), count);
        for (bool double_click : {false, true}) {
            prepare();
            EXPECT_EQ(made_by_slip(row.tool, row.gesture[0], double_click), 0)
                << (double_click ? "a double click" : "a press alone");
        }
        EXPECT_EQ(steps(prims), before);
        EXPECT_EQ(wtest::errors(), std::vector<std::string>());
    }

    // Records a click of the tool as a macro, then replays it in a fresh scene: the same
    // interactor with the same attributes starts there.
    void check_replay(const Row &row)
    {
        SCOPED_TRACE(row.label);
        NqOBJ *t = tool(row.clid);
        ASSERT_NE(t, nullptr);
        NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        NqHostClickGadget(t, 0);
        NqSetAttrs(macros(), NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "start", NqTAG_END);
        NqOBJ *layer2 = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        NqOBJ *prims2 = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqSetAttrs(layer2, NqLAYA_Prims, prims2, NqTAG_END);
        NqMacroRecorderSetScene(macros(), layer2, prims2);
        EXPECT_EQ(NqMacroRecorderPlay(macros(), "start"), (int)(1 + row.starts.size()));
        NqOBJ *ia = NqHostLayerInteractor(layer2);
        ASSERT_NE(ia, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(ia, row.interactor));
        for (const Pairs &event : row.starts)
            for (const Pair &p : event) EXPECT_EQ(get_int(ia, p.tag), p.value) << "attribute " << p.tag;
        NqMacroRecorderSetScene(macros(), current, prims);
        NqObjectDelete(layer2);
        NqObjectDelete(prims2);
    }
};

} // namespace ctooltest
