// The wrapper table and the wrapper scripts: every row of the table's data file is bound after
// the plug-in's entry, the script object of a native object comes from its class's wrapper
// script, and the demo's scene script builds its objects in a scene laid out as nqhost lays it.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqprimlayer.h"
#include "nqcode/nqfiler.h"
#include "nqobj/nqlevel.h"
#include "plugins/pl/js/js_fixture.h"

namespace jstest {

namespace {

std::string tree_file(const std::string &relative) { return std::string(nqtest::data_dir()) + "/../../" + relative; }

TEST_F(JsTest, EveryRowOfTheWrapperTableIsBound)
{
    std::ifstream in(tree_file("plugins/pl/js/wrappers/classes.tab"));
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0, functions = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("function\t", 0) == 0) {
            functions++;
            continue;
        }
        std::istringstream fields(line);
        unsigned id;
        std::string name, path;
        ASSERT_TRUE(static_cast<bool>(std::getline(fields >> id >> std::ws, name, '\t') >> path)) << line;
        const NqJSWRAPPER *row = fn.wrapper_of((NqCLID)id);
        ASSERT_NE(row, nullptr) << line;
        EXPECT_EQ(name, row->script_class) << line;
        EXPECT_EQ(path, row->wrapper_path) << line;
        rows++;
    }
    EXPECT_EQ(rows, 1732);
    EXPECT_EQ(functions, 96);
    const NqJSWRAPPER *layer = fn.wrapper_of(63), *js = fn.wrapper_of(NqCLID_JAVASCRIPT);
    ASSERT_TRUE(layer && js);
    EXPECT_STREQ(layer->wrapper_path, "nqlayer/nqlayer.js");
    EXPECT_STREQ(js->script_class, "nqJavascript");
    EXPECT_EQ(fn.wrapper_of(3067), nullptr);
}

// nqtojs: each call a new variable and a new hold; a class without a wrapper row is reported.
TEST_F(JsTest, ScriptObjectsComeFromTheWrapperScripts)
{
    const std::string h = std::to_string((uint64_t)(uintptr_t)cube);
    const NqULONG before = ((NqOBJECT *)cube)->ref_count;
    const char *made = "Object.keys(globalThis).filter(function (k) { return /^_jso[0-9]+$/.test(k); }).length";
    const double variables = eval(made);
    ASSERT_TRUE(interp(("var a = NqToJS(" + h + "), b = NqToJS(" + h + ");").c_str()));
    EXPECT_EQ(eval("a !== b && a instanceof nqCube && a instanceof nqGod ? 1 : 0"), 1);
    EXPECT_EQ(eval(made), variables + 2);
    EXPECT_EQ(((NqOBJECT *)cube)->ref_count, before + 2);
    EXPECT_EQ(eval("a.GetClassID()"), (double)NqCLID_CUBE);
    ASSERT_TRUE(interp("a.SetName('named by script')"));
    char *name = nullptr;
    NqGetAttrs(cube, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "named by script");
    // GetJS: an attribute path of the model (the fixture's object layer), an object as its
    // wrapper; a path that leads nowhere leaves the result as it was.
    ASSERT_TRUE(interp("var m = GetJS(''); var none = 7; none = GetJS('NoSuchAttribute');"));
    EXPECT_EQ(eval("m instanceof nqObjectlayer ? 1 : 0"), 1);
    EXPECT_EQ(eval("none === undefined ? 1 : 0"), 1);
    // Letting go never deletes what its owner keeps.
    ASSERT_TRUE(interp("a.nqDetach(); b.nqDetach();"));
    EXPECT_EQ(((NqOBJECT *)cube)->ref_count, before);
    EXPECT_TRUE(NqObjectIsLive(cube));
}

// The demo's scene script in an interpreter whose model is a layer list, as nqhost runs it.
TEST_F(JsTest, TheSceneScriptBuildsItsObjects)
{
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, scene, NqTAG_END);
    ASSERT_TRUE(prims && scene && list);
    NqOBJ *js = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqPLA_Model, list, NqTAG_END);
    ASSERT_NE(js, nullptr);
    const std::string path = tree_file("examples/scene.js");
    EXPECT_NE(NqSendMsgA3(js, NqPLM_LOAD, NULL, NULL, (void *)path.c_str()), nullptr);
    NqObjectDelete(js); // the scene keeps what the script inserted
    ASSERT_EQ(NqObjectLayerCount(prims), 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; i++) {
        char *n = nullptr;
        NqGetAttrs(NqObjectLayerGet(prims, i), NqRA_Name, &n, NqTAG_END);
        names.push_back(n ? n : "");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Box", "Crate"}));
    NqObjectDelete(list);
    NqObjectDelete(scene);
    NqObjectDelete(prims);
}

// A scene a script builds (objects made, renamed and put into the scene level) is saved and
// comes back from its file with every object and name.
TEST_F(JsTest, AScriptBuiltSceneIsSavedAndLoadedBack)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "scene", NqTAG_END);
    ASSERT_NE(level, nullptr);
    const std::string text = "var lev = new nqGod(); lev.nqAttach(" +
                             std::to_string((unsigned long long)(uintptr_t)level) +
                             ");\n"
                             "for (var i = 0; i < 3; i++) {\n"
                             "  var c = NqNew(" +
                             std::to_string(NqCLID_CUBE) + ", [" + std::to_string(NqRA_Name) +
                             ", 'made']);\n"
                             "  NqSet(c, " +
                             std::to_string(NqRA_Name) +
                             ", 'Box' + i, 12, 0);\n"
                             "  var w = new nqGod(); w.nqAttach(c);\n"
                             "  NqDoA(lev, " +
                             std::to_string(NqLEVM_ADDTAIL) + ", w);\n}";
    ASSERT_TRUE(interp(text.c_str())) << ::testing::PrintToString(reports());
    NqObjectDelete(lang); // the scene keeps what the script put into it
    lang = nullptr;
    auto scene_of = [](NqOBJ *lev) {
        std::string s;
        for (int i = 0; NqOBJ *o = (NqOBJ *)NqSendMsgA3(lev, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)); i++) {
            char *n = nullptr;
            NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
            s += std::string(n ? n : "?") + (NqObjectIsOfKind(o, NqCLID_CUBE) ? " cube; " : " ?; ");
        }
        return s;
    };
    const std::string built = scene_of(level);
    EXPECT_EQ(built, "Box0 cube; Box1 cube; Box2 cube; ");
    const std::string file = home.path() + "/scene.nqd";
    NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
    ASSERT_NE(filer, nullptr);
    ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END));
    NqOBJ *again = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSetAttrs(filer, NqFIRA_Scene, again, NqTAG_END);
    ASSERT_TRUE(NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqTAG_END));
    EXPECT_EQ(scene_of(again), built);
    NqObjectDelete(filer);
    NqObjectDelete(again);
    NqObjectDelete(level);
}

} // namespace

} // namespace jstest
