// The macro monitor's JavaScript writer: recorded actions as statements, through the monitor's
// shell, and the text replayed in a fresh scene.
#include <math.h>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacmon.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqiarect.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqshell.h"
#include "primgad/s3record.h"
#include "plugins/pl/js/js_fixture.h"

namespace jstest {

using DumpFn = void (*)(NqOBJ *, NqMACEVENT *);

// Finds the writer in a plug-in that must already be loaded: RTLD_NOLOAD makes dlopen give a
// handle just for a resident library, otherwise null. dlclose gives back the one reference taken
// here, so the returned pointer stays valid as long as something else keeps the library loaded.
DumpFn dump_fn()
{
    std::string path = std::string(nqtest::plugin_dir()) + "/libnqjs.so";
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return nullptr;
    DumpFn f = (DumpFn)dlsym(h, "js_dump_macevent");
    dlclose(h);
    return f;
}

// Gives the writer the untyped event parameter the monitor's handler is registered with. It looks
// the function up on each call and does not test for null, so SetUp asserts on dump_fn() before
// registering this.
void dump_through_monitor(NqOBJ *shell, void *event) { dump_fn()(shell, (NqMACEVENT *)event); }

class MacroWriterTest : public JsTest {
  protected:
    NqOBJ *shell = nullptr;

    void SetUp() override
    {
        JsTest::SetUp();
        ASSERT_TRUE(NqHostRegisterIdMappers(app)); // the names of method and tag numbers
        ASSERT_NE(dump_fn(), nullptr);
        // Other tests give the monitor writers of their own: the plug-in's one again.
        ASSERT_TRUE(NqSendClassMsgA3(NqCLID_MACROMONITOR, NqCMMM_REGISTERHANDLER, (void *)dump_through_monitor,
                                     NqIntToWord(NqCLID_JAVASCRIPT), (void *)"JavaScript"));
        shell = (NqOBJ *)NqObjectCreate(NqCLID_SHELL, NqTAG_END);
        ASSERT_NE(shell, nullptr);
    }
    // googletest runs TearDown even after a failed assertion in SetUp, so shell may still be null
    // here. It is deleted before the base fixture takes down what SetUp built first.
    void TearDown() override
    {
        if (shell) NqObjectDelete(shell);
        JsTest::TearDown();
    }

    // Returns a copy, so the text outlives the shell it came from; the replay test deletes the
    // monitor before it uses the text. A shell that leaves t null counts as empty.
    std::string text_of(NqOBJ *sh)
    {
        const char *t = nullptr;
        NqGetAttrs(sh, NqSHELLA_Text, &t, NqTAG_END);
        return t ? t : "";
    }

    // Calls the writer directly, without the monitor. The shell's text is emptied first because it
    // would otherwise still hold the previous case's statements. The event is copied, but its
    // params still point into the caller's vector.
    std::string written(NqMACEVENT ev)
    {
        NqSetAttrs(shell, NqSHELLA_Text, "", NqTAG_END);
        dump_fn()(shell, &ev);
        return text_of(shell);
    }
};

// The type must match the value member that is set. In the cases below tag 0 stands for a
// positional argument and another tag for a tagged value: 7 under tag 0 and 4 under 99999901 come
// out as "7,\n\t99999901, 4".
NqMACEVENTPARAM p_int(int tag, int v)
{
    NqMACEVENTPARAM p{};
    p.tag = tag;
    p.type = NqMCTP_INT;
    p.value.i = v;
    return p;
}
NqMACEVENTPARAM p_float(int tag, double v)
{
    NqMACEVENTPARAM p{};
    p.tag = tag;
    p.type = NqMCTP_FLOAT;
    p.value.f = v;
    return p;
}
// Keeps the pointer and not a copy, so the buffer must live until the event is written. A null
// pointer is allowed and is expected as NULL.
NqMACEVENTPARAM p_string(int tag, char *s)
{
    NqMACEVENTPARAM p{};
    p.tag = tag;
    p.type = NqMCTP_STRING;
    p.value.s = s;
    return p;
}
NqMACEVENTPARAM p_vector(int tag, double x, double y, double z)
{
    NqMACEVENTPARAM p{};
    p.tag = tag;
    p.type = NqMCTP_VECTOR;
    p.value.v = {x, y, z};
    return p;
}

// A macro and not a constant, so that the compiler can join it to the string literals beside it.
#define T "NqMacro.FINDTARGET(\"NqCurrentPrims\")"

// Each form of statement, as a table of events and the text they give.
TEST_F(MacroWriterTest, EventsAreWrittenInTheirForms)
{
    // Holds what must be escaped in a script string: quotes, a backslash, a newline and the three
    // UTF-8 bytes of U+2028, which older JavaScript treats as a line end inside a literal.
    char quoted[] = "a \"b\"\\\nc\xe2\x80\xa8";
    char roof[] = "NqRoof", empty[] = "";
    std::vector<NqMACEVENTPARAM> none,
        one_int = {p_int(0, 0)}, half = {p_float(0, 0.5), p_int(0, 3)},
        named_ints = {p_int(NqIARA_Type, 0), p_int(NqIARA_Extruded, 1)},
        with_float = {p_int(NqIARA_Type, 0), p_int(NqIARA_Extruded, 1), p_float(NqIARA_Extruded, 2.5)},
        unnamed = {p_int(99999901, 4)}, strings = {p_string(0, nullptr), p_string(0, quoted)},
        two_then_vector = {p_int(0, 1), p_int(0, 2), p_vector(NqIARA_Type, 1, -2, 0.1)},
        four = {p_int(0, 1), p_int(0, 2), p_int(0, 3), p_int(0, 4)}, fixed_and_tags = {p_int(0, 7), p_int(99999901, 4)};
    char target[] = "NqCurrentPrims";
    // The event points into ps, so the vectors have to be locals of the test that outlive the
    // loop, and must not grow once a case has been built from them.
    auto msg = [&](int mth, std::vector<NqMACEVENTPARAM> &ps) {
        NqMACEVENT ev{};
        ev.type = NqSEND_MSG;
        ev.target = target;
        ev.m.mth = mth;
        ev.num_params = (int)ps.size();
        ev.params = ps.empty() ? nullptr : ps.data();
        return ev;
    };
    auto emsg = [&](char *name, std::vector<NqMACEVENTPARAM> &ps) {
        NqMACEVENT ev = msg(0, ps);
        ev.type = NqSEND_EMSG;
        ev.m.emth = name;
        return ev;
    };
    // A float or vector is declared first, in a variable numbered by its position among the
    // parameters: in with_float the third one becomes p2 although it is the sole variable. SET and
    // GET give one statement per tag, named after the tag, and a tag without a name gives none.
    // Other methods without a name are written by number.
    struct Case {
        NqMACEVENT ev;
        const char *text;
    } cases[] = {
        {msg(NqOLAYM_RELEASE, none), T ".RELEASE();\n"},
        {msg(99999902, none), "NqDoA(" T ", 99999902);\n"},
        {emsg(roof, one_int), "NqDoEA(" T ", \"NqRoof\", 0);\n"},
        {msg(NqOLAYM_LOCKEXCLUSIVE, one_int), T ".LOCKEXCLUSIVE(0);\n"},
        {msg(NqRM_SET, named_ints), T ".SetType(0);\n" T ".SetExtruded(1);\n"},
        {msg(NqRM_SET, with_float),
         "var p2 = 2.5;\n" T ".SetType(0);\n" T ".SetExtruded(1);\n" T ".SetExtruded(p2);\n"},
        {msg(NqRM_SET, unnamed), ""},
        {msg(NqRM_GET, named_ints), T ".GetType(0);\n" T ".GetExtruded(1);\n"},
        {msg(99999902, half), "var p0 = 0.5;\nNqDoA2(" T ", 99999902, p0, 3);\n"},
        {msg(NqOLAYM_RELEASE, strings), T ".RELEASE(NULL, \"a \\\"b\\\"\\\\\\nc\\u2028\");\n"},
        {msg(NqOLAYM_RELEASE, two_then_vector),
         "var p2 = new nqVect(1, -2, 0.1);\n" T ".RELEASE(1, 2,\n\tNqIARA_Type, p2);\n"},
        {emsg(roof, four), "ERROR1, 2, 3, 4);\n"},
        {emsg(empty, one_int), "ERROR0);\n"},
        {msg(99999902, fixed_and_tags), "NqDo2(" T ", 99999902, 7,\n\t99999901, 4);\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(written(c.ev), c.text) << c.text;
}

// A float declared with a value that reads back as the same double; a coordinate system as a
// working nqCoordsys construction of its twelve numbers.
TEST_F(MacroWriterTest, NumbersReadBackExactly)
{
    // In doubles 0.1 + 0.2 differs from 0.3 and needs 17 significant digits, so a writer that
    // rounds to fewer would be caught.
    std::vector<NqMACEVENTPARAM> ps = {p_float(0, 0.1 + 0.2)};
    NqMACEVENTPARAM cs{};
    cs.type = NqMCTP_COORDSYS;
    cs.value.cs = {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1.0 / 3}};
    // Has to come before ps.data() is taken below, since growing the vector may move its elements.
    ps.push_back(cs);
    char target[] = "NqCurrentPrims";
    NqMACEVENT ev{};
    ev.type = NqSEND_MSG;
    ev.target = target;
    ev.m.mth = 99999902;
    ev.num_params = 2;
    ev.params = ps.data();
    const std::string text = written(ev);
    EXPECT_NE(text.find("var p0 = 0.30000000000000004;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("var p1 = new nqCoordsys(1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 0.3333333333333333);\n"),
              std::string::npos)
        << text;
    // Closes the circle: the interpreter parses the written digits and compares with ==, without a
    // tolerance.
    ASSERT_TRUE(interp("var p0 = 0.30000000000000004;"));
    EXPECT_EQ(eval("p0 == 0.1 + 0.2 ? 1 : 0"), 1);
}

// A scene as nqhost makes it: a primitive layer under its layer, a scene level, a layer list.
struct Scene {
    NqOBJ *prims = nullptr, *layer = nullptr, *root = nullptr, *list = nullptr, *cube = nullptr;
    // The order follows the references: prims exists before the layer that takes it, and the layer
    // before the list. The cube is selected last because SETONSELECTEDA names no object and finds
    // its target through the selection.
    Scene()
    {
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        NqHostSetSceneRoot(prims, root);
        list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, cube);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, cube);
    }
    // Deletes in the reverse order of creation, so each holder goes before what it refers to. root
    // and cube are not deleted here, as both were handed to prims.
    ~Scene()
    {
        NqObjectDelete(list);
        NqObjectDelete(layer);
        NqObjectDelete(prims);
    }
};

// An edit recorded as a property page records it (lock, SETONSELECTEDA, release on the prim
// layer) reaches the shell as method statements, and the shell's text run in a fresh scene makes
// the same change there.
TEST_F(MacroWriterTest, ARecordedEditReplaysInAFreshScene)
{
    NqOBJ *macros = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
    ASSERT_NE(macros, nullptr);
    NqAppSetMacros(app, macros); // the application's, as nqhost has it
    Scene first;
    ASSERT_TRUE(first.cube);
    NqOBJ *monitor = (NqOBJ *)NqObjectCreate(NqCLID_MACROMONITOR, NqTAG_END);
    ASSERT_NE(monitor, nullptr);
    NqMacroRecorderSetScene(macros, first.layer, first.prims);
    NqMacroRecorderSetMonitor(macros, monitor);
    // 0.1 and -1/3 have no exact binary form, so the replay matches only if the written digits
    // lead back to the same doubles.
    NqVECTOR p1 = {0.1, 2.5, -1.0 / 3};
    // The edit runs between the bracket's lock and release, which appear in the text as
    // LOCKEXCLUSIVE(0) and RELEASE(0). Each ExecParam is followed by its ExecType: first the tag
    // as an integer, then the vector by its address.
    s3record::bracket_on_prims(app, first.prims, [&](NqOBJ *m) {
        NqSendMsg(m, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, first.prims, NqMCT_ExecMth,
                  NqIntToWord(NqOLAYM_SETONSELECTEDA), NqMCT_ExecParam, NqIntToWord(NqCUBEA_P1), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqMCT_ExecParam, &p1, NqMCT_ExecType, NqIntToWord(NqMCTP_VECTOR), NqTAG_END);
    });
    // An extension method recorded as a tool button records it: the call form by its name.
    char once[] = "NqNoSuchToolMethod";
    s3record::exec(macros, "NqCurrentPrims", first.prims, NqMCT_ExecEMth, once, NqIntToWord(2));
    // Monitor and scene are detached before the recorder's last reference is dropped, after which
    // macros must not be used.
    NqMacroRecorderSetMonitor(macros, NULL);
    NqMacroRecorderSetScene(macros, NULL, NULL);
    NqAppSetMacros(app, NULL); // its last reference
    NqOBJ *monitor_shell = nullptr;
    NqGetAttrs(monitor, NqMMA_Shell, &monitor_shell, NqTAG_END);
    std::string text = text_of(monitor_shell);
    NqObjectDelete(monitor);
    const std::string tool = "NqDoEA(" T ", \"NqNoSuchToolMethod\", 2);\n";
    // The sizes are unsigned, so a text shorter than the tool statement would wrap the subtraction
    // below.
    ASSERT_GE(text.size(), tool.size());
    EXPECT_EQ(text.substr(text.size() - tool.size()), tool);
    // Cuts off the tool's statement, which leaves just the edit to be compared and replayed.
    text.resize(text.size() - tool.size());
    // The tag was recorded as an integer, so it is written as a number; the vector is the second
    // parameter and therefore p1.
    EXPECT_EQ(text, T ".LOCKEXCLUSIVE(0);\n"
                      "var p1 = new nqVect(0.1, 2.5, -0.3333333333333333);\n" T ".SETONSELECTEDA(" +
                        std::to_string(NqCUBEA_P1) + ", p1);\n" T ".RELEASE(0);\n");
    // Shows that recording also carried out the edit in the first scene.
    NqVECTOR done = {};
    NqGetAttrs(first.cube, NqCUBEA_P1, &done, NqTAG_END);
    EXPECT_EQ(done.r, p1.r);

    Scene fresh;
    // A separate interpreter whose model is the fresh scene's list, so that FINDTARGET leads to
    // the fresh primitives while the first scene is still alive.
    NqOBJ *js = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqPLA_Model, fresh.list, NqTAG_END);
    ASSERT_NE(js, nullptr);
    EXPECT_TRUE(interp(text.c_str(), js)) << ::testing::PrintToString(reports());
    NqObjectDelete(js);
    NqVECTOR replayed = {};
    NqGetAttrs(fresh.cube, NqCUBEA_P1, &replayed, NqTAG_END);
    EXPECT_EQ(replayed.r, p1.r);
    EXPECT_EQ(replayed.s, p1.s);
    EXPECT_EQ(replayed.t, p1.t);
}

} // namespace jstest
