// The tool design: tools that are a row of constants, driven as the host's tool box
// drives them (a click, a drag, the class icon, the texts), one table over the rows.
#include <string>

#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqlayerstandin.h"
#include "selgad/s3ctool.h"
#include "support/selgad_fixture.h"

namespace {

// The first string is the XPM header: width, height, number of colours and characters per pixel.
// Its 32 and 16 agree with the width given in the tool row and with the size the icon test
// expects.
const char *const wide_xpm[] = {"32 16 2 1", ". c None", "# c #000000"};
const char *const narrow_xpm[] = {"16 16 2 1", ". c None", "# c #000000"};

// Takes the place of an interactor's registration function and reports failure, which must keep
// the tool from being registered.
int refuse(NqAPP *) { return 0; }

s3ctool::Tool wide_tool = {3990u,
                           "nqwidet",
                           "nqtesttool",
                           NqCLID_IA2P,
                           NqRegisterIa2PClass,
                           {"nqtest/wide", wide_xpm, 32},
                           "tools/construction/widetool",
                           {"Wide", "Wide", "Wide test object", "Wide tester", "WideMacro"}};
// The first two texts differ here, unlike in the wide tool. The button text and the class
// description must both read "Slim", so a mix-up with "Narrow" would be noticed.
s3ctool::Tool narrow_tool = {3991u,
                             "nqnarrowt",
                             "nqtesttool",
                             NqCLID_INTACT,
                             NqRegisterIntactClass,
                             {"nqtest/narrow", narrow_xpm, 16},
                             "tools/construction/narrowtool",
                             {"Narrow", "Slim", "Slim test object", "Slim tester", "SlimMacro"}};
// Kept out of `rows`, because SetUp demands that each row registers successfully.
s3ctool::Tool refused_tool = {3992u,
                              "nqrefusedt",
                              "nqtesttool",
                              NqCLID_INTACT,
                              refuse,
                              {"nqtest/refused", narrow_xpm, 16},
                              "tools/construction/refusedtool",
                              {"Refused", "Refused", "", "", "Refused"}};

// The expected texts and width are written out again and not read from the tool, so a value that
// lands in the wrong place can't agree with itself.
struct Row {
    s3ctool::Tool *tool;
    const char *label, *tip, *description, *macro;
    int width;
};
const Row rows[] = {
    {&wide_tool, "Wide", "Wide test object", "Wide tester", "WideMacro", 32},
    {&narrow_tool, "Slim", "Slim test object", "Slim tester", "SlimMacro", 16},
};

class CToolTest : public stest::SelGadTest {
  protected:
    void SetUp() override
    {
        SelGadTest::SetUp();
        // The general tool class has to exist before the rows are registered. Registering a row
        // that is already there also gives 1, so this setup can run before each test in the same
        // process.
        ASSERT_TRUE(NqRegisterToolClass(app));
        for (const Row &r : rows) ASSERT_EQ(s3ctool::register_tool(app, r.tool), 1);
    }
    // `on` may be null, which gives a tool without a layer; the tests use that for clicks and
    // drags that must do nothing. The caller deletes the tool.
    NqOBJ *tool(const Row &r, NqOBJ *on)
    {
        return (NqOBJ *)NqObjectCreate(r.tool->clid, NqWGA_Parent, win, NqTOOLA_Layer, on, NqTAG_END);
    }
    static std::string str(NqOBJ *o, NqINT tag)
    {
        char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        // A text that is not set reads as an empty string, since building a std::string from a
        // null pointer is undefined.
        return s ? s : "";
    }
    static NqINT num(NqOBJ *o, NqINT tag)
    {
        // Starting at -1 keeps an attribute that isn't answered apart from a real 0.
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // The positional parameters of recorded message `i`.
    std::vector<intptr_t> params_of(int i) const
    {
        std::vector<intptr_t> out;
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        // A null record gives an empty vector, so a missing message shows up as a failed
        // comparison and not as a crash. A message can carry several tags with the same ident, and
        // they are kept in order.
        for (int t = 0; r && t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ExecParam) out.push_back(NqWordToInt(r->tags[t].value));
        return out;
    }
    std::vector<intptr_t> types_of(int i) const
    {
        std::vector<intptr_t> out;
        const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
        for (int t = 0; r && t < r->tagcount; t++)
            if (r->tags[t].ident == NqMCT_ExecType) out.push_back(NqWordToInt(r->tags[t].value));
        return out;
    }
};

TEST_F(CToolTest, EachRowIsAToggleButtonWithItsTextsIconAndInteractor)
{
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(s3ctool::register_tool(app, r.tool), 1) << "a second call registers nothing";
        NqOBJ *t = tool(r, curlayer);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(str(t, NqGA_Text), r.label);
        EXPECT_EQ(str(t, NqGA_ToolTip), r.tip);
        EXPECT_EQ(num(t, NqGA_Toggle), 1);
        EXPECT_EQ(num(t, NqTOOLA_Interactor), (NqINT)r.tool->interactor);
        EXPECT_STREQ((const char *)NqSendClassMsgA3(r.tool->clid, NqTOOLCM_GETLONGDESCRIPTION, NULL, NULL, NULL),
                     r.tip);
        EXPECT_STREQ((const char *)NqSendClassMsgA3(r.tool->clid, NqTOOLCM_GETDESCRIPTION, NULL, NULL, NULL),
                     r.description);
        char *desc = nullptr;
        NqGetClassAttrs(r.tool->clid, NqRCA_Description, &desc, NqTAG_END);
        EXPECT_STREQ(desc, r.label);
        // The answer 1 is compared as a word because methods return pointers.
        EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_GETDEFAULTS, NULL, NULL, NULL), NqIntToWord(1));
        NqOBJ *icon = nullptr;
        NqGetAttrs(t, NqGA_Icon, &icon, NqTAG_END);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(num(icon, NqICONA_Width), r.width);
        EXPECT_EQ(num(icon, NqICONA_Height), 16);
        EXPECT_EQ(num(icon, NqICONA_Depth), 8);
        NqObjectDelete(t);
    }
}

TEST_F(CToolTest, OnlyTheReleaseStartsTheInteractorThroughTheRecorder)
{
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        NqOBJ *t = tool(r, curlayer);
        ASSERT_NE(t, nullptr);
        NqMacroRecorderClear(recorder);
        // Press, scroll, inactive and 0 are all answered with the tool itself, as the release is.
        // Only the recorder and the layer's interactor show that nothing was started.
        for (NqINT event : {(NqINT)NqOGM_GADGETDOWN, (NqINT)NqOGM_GADGETSCROLL, (NqINT)NqOGM_INACTIVE, (NqINT)0})
            EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(event), NULL, NULL), t);
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        EXPECT_EQ(NqHostLayerInteractor(curlayer), nullptr);
        EXPECT_EQ(NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL), t);
        ASSERT_EQ(NqMacroRecorderCount(recorder), 1);
        EXPECT_EQ(recorded()[0], std::make_pair((int)NqMCM_EXECSNDMSG, std::string("#63000")));
        // The recorded message has two integer parameters, 1 and the class id of the interactor;
        // for the wide tool that is {1, NqCLID_IA2P}. The types are checked too, because a replay
        // has to know how to read them.
        EXPECT_EQ(params_of(0), (std::vector<intptr_t>{1, (intptr_t)r.tool->interactor}));
        EXPECT_EQ(types_of(0), (std::vector<intptr_t>{NqMCTP_INT, NqMCTP_INT}));
        NqOBJ *ia = NqHostLayerInteractor(curlayer);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(((NqOBJECT *)ia)->clid, r.tool->interactor);
        NqObjectDelete(t);

        // without a layer a click does nothing
        NqOBJ *loose = tool(r, nullptr);
        NqMacroRecorderClear(recorder);
        NqSendMsgA3(loose, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        NqObjectDelete(loose);
        // The click left an interactor on the layer. Without a new scene the next row would fail
        // its check that there is none before the release.
        new_scene();
    }
}

TEST_F(CToolTest, ADragRecordsItsMacroOnceAndTheMacroReplaysInAFreshScene)
{
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        new_scene();
        NqOBJ *t = tool(r, curlayer);
        ASSERT_NE(t, nullptr);
        NqMacroRecorderClear(recorder);
        NqOBJ *first = (NqOBJ *)NqHostDragWidget(t);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(str(first, NqRA_Name), r.macro);
        EXPECT_EQ(str(first, NqMACROA_Label), r.macro);
        EXPECT_EQ(str(first, NqMACROA_Description), r.tip);
        // The count after the first drag is the base for the second: if the first leaves n
        // messages, the second may add just one, for looking up the macro that already exists.
        const int once = NqMacroRecorderCount(recorder);
        NqOBJ *second = (NqOBJ *)NqHostDragWidget(t);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first) << "a new macro object each time";
        EXPECT_EQ(NqMacroRecorderCount(recorder), once + 1) << "the second drag only looks the macro up";
        EXPECT_EQ(NqHostLayerInteractor(curlayer), nullptr) << "a drag starts nothing";

        // The interactor can only come from the replay, as the scene is new and the drags started
        // none. The object from the second drag is played, which shows that a macro that was
        // merely looked up is complete.
        new_scene();
        EXPECT_EQ(NqMacroPlay(second), 1);
        NqOBJ *ia = NqHostLayerInteractor(curlayer);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(((NqOBJECT *)ia)->clid, r.tool->interactor);
        NqObjectDelete(first);
        NqObjectDelete(second);
        NqObjectDelete(t);

        NqOBJ *loose = tool(r, nullptr);
        EXPECT_EQ(NqSendMsgA3(loose, NqTOOLM_DRAG, NULL, NULL, NULL), nullptr) << "no layer, no macro";
        NqObjectDelete(loose);
    }
}

TEST_F(CToolTest, TheIconIsMadeOncePerClassAndFreedWithTheClassCache)
{
    const int before = instances(NqCLID_ICON);
    NqOBJ *a = tool(rows[0], curlayer), *b = tool(rows[0], curlayer), *c = tool(rows[1], curlayer);
    ASSERT_TRUE(a && b && c);
    // Three tools but two icons: a and b are of one class and share theirs, c brings its own.
    EXPECT_EQ(instances(NqCLID_ICON), before + 2) << "one icon per class";
    NqObjectDelete(a);
    NqObjectDelete(b);
    NqObjectDelete(c);
    // Sent after the tools are deleted, so no button still uses the icon. Deleting the tools
    // doesn't free the icons by itself; this call goes to the wide class alone, and the narrow
    // tool's icon remains as the one above `before`.
    NqSendClassMsgA3(rows[0].tool->clid, NqRCM_FREECACHE, NULL, NULL, NULL);
    EXPECT_EQ(instances(NqCLID_ICON), before + 1);
    NqOBJ *again = tool(rows[0], curlayer);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(instances(NqCLID_ICON), before + 2) << "made again on the next use";
    NqObjectDelete(again);
}

TEST_F(CToolTest, AToolWhoseInteractorIsNotRegisteredIsNotMade)
{
    // The failure of the registration function is passed on as 0 and no class is left behind.
    // Installing such a tool gives 0 as well, while the last line shows that the same call
    // succeeds for a registered one.
    EXPECT_EQ(s3ctool::register_tool(app, &refused_tool), 0);
    EXPECT_EQ(NqClassFind(refused_tool.clid), nullptr);
    EXPECT_EQ(s3ctool::install_tool(&refused_tool, NqCLID_CONSTRUCTIONGROUP), 0);
    EXPECT_EQ(s3ctool::install_tool(rows[0].tool, NqCLID_CONSTRUCTIONGROUP), 1);
}

} // namespace
