// What the tests of the two creation-tool plug-ins share: the interaction host with the plug-in
// loaded from the build's plug-in folder, a tool box window, the messages the macro recorder
// received read back, and the check of one tool row (its texts, its start through the recorder,
// its macro options and name, its icon).
#pragma once

#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqianp.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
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
