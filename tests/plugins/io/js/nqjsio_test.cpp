// The script import/export plug-in in the running system: scenes saved through the filer as
// JavaScript programs and loaded back by running them, restricted, in a fresh scene.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <math.h>
#include <sys/stat.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "plugins/io/js/nqjsio.h"
#include "plugins/pl/js/nqjs.h"
#include "support/fresh_process.h"
#include "support/host_classes.h"

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// A scene as nqhost makes it (the application's root object leading to its layer list) with a
// filer on its scene level.
struct Scene {
    NqOBJ *prims = nullptr, *layer = nullptr, *level = nullptr, *list = nullptr, *root = nullptr, *filer = nullptr;
    explicit Scene(NqAPP *app)
    {
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        NqHostSetSceneRoot(prims, level);
        list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_CurrentLayer, layer, NqTAG_END);
        root = (NqOBJ *)NqObjectCreate(NqCLID_NORD, NqNORDA_LayerList, list, NqTAG_END);
        NqAppSetRoot(app, root);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqFIRA_Prims, prims, NqTAG_END);
    }
    void release(NqAPP *app)
    {
        if (NqAppGetRoot(app) == root) NqAppSetRoot(app, NULL);
        NqObjectDelete(filer);
        NqObjectDelete(root);
        NqObjectDelete(list);
        NqObjectDelete(layer);
        NqObjectDelete(prims);
    }
    NqOBJ *add(NqOBJ *parent, NqOBJ *obj)
    {
        NqSendMsgA3(parent ? parent : level, NqLEVM_ADDTAIL, NULL, NULL, obj);
        return obj;
    }
    // The position of the script format in the filer's list of savers, as a caller finds it.
    NqINT script_format() const
    {
        NqLIST *names = nullptr;
        NqGetAttrs(filer, NqFIRA_SaverNames, &names, NqTAG_END);
        int at = 0;
        for (NqNODE *n = names ? names->head : nullptr; n && n->next; n = n->next, at++)
            if (n->name && !strcmp(n->name, NqJSIO_FORMATNAME)) return at;
        return -1;
    }
    // Saved as a script (by the format's position) or, without one, by the file's extension.
    bool save(const std::string &file, bool as_script = true)
    {
        if (!as_script) return NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END) != NULL;
        return NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqFIRA_Format,
                         NqIntToWord(script_format()), NqTAG_END) != NULL;
    }
    bool load(const std::string &file)
    {
        return NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqTAG_END) != NULL;
    }
};

class JsIoTest : public HostClassesFixture {
  protected:
    Scene *scene = nullptr;
    std::string dir;

    void SetUp() override
    {
        HostClassesFixture::SetUp();
        ASSERT_NE(NqClassFind(NqCLID_JSIO), nullptr) << "libnqjsio was not loaded";
        NqAppSetHome(app, const_cast<char *>(nqtest::binary_dir()), NULL); // where scripts/js is
        NqAppSetDefaultExtension(app, (char *)".nqd");
        dir = home.path() + "/scenes";
        std::filesystem::create_directories(dir);
        scene = new Scene(app);
        ASSERT_TRUE(scene->filer && scene->root);
        clearErrors();
    }
    void TearDown() override
    {
        if (scene) scene->release(app);
        delete scene;
        HostClassesFixture::TearDown();
    }
    void fresh_scene()
    {
        scene->release(app);
        delete scene;
        scene = new Scene(app);
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }
};

// One object's state as the round trip must keep it: class, name, matrix and points; children
// in order, indented.
void describe(NqOBJ *obj, int depth, std::string &out)
{
    NqCLID clid = 0;
    char *name = nullptr;
    NqGetAttrs(obj, NqRA_ClassID, &clid, NqRA_Name, &name, NqTAG_END);
    char buf[128];
    out += std::string((size_t)depth * 2, ' ') + std::to_string(clid) + " " + (name ? name : "(none)");
    NqMATRIX *m = nullptr;
    NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqTAG_END);
    for (int i = 0; m && i < 4; i++)
        for (int j = 0; j < 4; j++) {
            snprintf(buf, sizeof buf, " %.17g", (*m)[i][j]);
            out += buf;
        }
    if (clid == NqCLID_POLYGON) {
        NqINT n = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(obj, NqPOLYGONA_Count, &n, NqPOLYGONA_Points, &p, NqTAG_END);
        for (NqINT i = 0; p && i < n; i++) {
            snprintf(buf, sizeof buf, " (%.17g %.17g %.17g)", p[i].r, p[i].s, p[i].t);
            out += buf;
        }
    }
    if (clid == NqCLID_NURBS) {
        NqINT n = 0, order = 0;
        double *p = nullptr, *k = nullptr;
        NqGetAttrs(obj, NqNUA_Count, &n, NqNUA_Order, &order, NqNUA_Points, &p, NqNUA_Knots, &k, NqTAG_END);
        for (NqINT i = 0; p && i < 4 * n; i++) {
            snprintf(buf, sizeof buf, " %.17g", p[i]);
            out += buf;
        }
        for (NqINT i = 0; k && i < n + order; i++) {
            snprintf(buf, sizeof buf, " k%.17g", k[i]);
            out += buf;
        }
    }
    if (clid == NqCLID_SPHERE) {
        NqVECTOR c = {};
        NqGetAttrs(obj, NqSPHA_Center, &c, NqTAG_END);
        snprintf(buf, sizeof buf, " c(%.17g %.17g %.17g)", c.r, c.s, c.t);
        out += buf;
    }
    out += "\n";
    for (int i = 0;; i++) {
        NqOBJ *c = NqObjectIsOfKind(obj, NqCLID_LEVEL)
                       ? (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))
                       : nullptr;
        if (!c) break;
        describe(c, depth + 1, out);
    }
}

std::string describe_scene(NqOBJ *level)
{
    std::string out;
    for (int i = 0; NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)); i++)
        describe(c, 0, out);
    return out;
}

NqOBJ *make(NqCLID clid, const char *name) { return (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END); }

void set_vector(NqOBJ *o, NqINT tag, double x, double y, double z)
{
    NqVECTOR v = {x, y, z};
    NqSetAttrs(o, tag, &v, NqTAG_END);
}

// The example scene of a level holding a moved sphere, written line by line as checked by hand.
TEST_F(JsIoTest, TheExampleSceneIsWrittenAsItsProgram)
{
    NqOBJ *level = scene->add(nullptr, make(NqCLID_LEVEL, "Root"));
    NqOBJ *sphere = scene->add(level, make(NqCLID_SPHERE, "Sphere"));
    set_vector(sphere, NqPRIMA_MatrixTranslate, 1, 2, 3);
    ASSERT_TRUE(scene->save(path("example.nqd"))) << ::testing::PrintToString(errors());
    const std::string text = read_file(path("example.js"));
    if (getenv("NQ_WRITE_GOLDEN")) write_file(std::string(nqtest::data_dir()) + "/jsio/example_scene.js", text);
    const std::string golden = read_file(std::string(nqtest::data_dir()) + "/jsio/example_scene.js");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(text, golden);
}

} // namespace
