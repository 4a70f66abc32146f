// The script import/export plug-in in the running system: scenes saved through the filer as
// JavaScript programs and loaded back by running them, restricted, in a fresh scene.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <math.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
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
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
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

// The exporter's allow-list, from the loaded plug-in.
const NqJSGRANT *export_allow_list()
{
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqjsio.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    auto list = lib ? (const NqJSGRANT *(*)(void))dlsym(lib, "NqJSExportAllowList") : nullptr;
    if (lib) dlclose(lib);
    return list ? list() : nullptr;
}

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
    // The fixture's application (with its filer) goes first: the application of a host that has
    // none, NULL when it cannot be made.
    NqAPP *host_without_filer()
    {
        scene->release(app);
        delete scene;
        scene = nullptr;
        NqAppDelete(app);
        app = nullptr;
        return NqAppCreate(nullptr, nullptr, NqAA_Gui, NqIntToWord(0), NqTAG_END);
    }
    // A load of a file the exporter wrote: it runs restricted, and the allow-list refuses none of
    // what it does.
    bool load_clean(const std::string &file)
    {
        clearErrors();
        const bool ok = scene->load(file);
        for (const std::string &e : errors())
            EXPECT_EQ(e.find("This scene script"), std::string::npos) << file << ": " << e;
        return ok;
    }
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
        for (int j = 0; j < 4; j++) { // bit for bit: the script sets the matrix itself
            snprintf(buf, sizeof buf, " %a", (*m)[i][j]);
            out += buf;
        }
    auto vectors = [&](const NqVECTOR *p, NqINT n) {
        for (NqINT i = 0; p && i < n; i++) {
            snprintf(buf, sizeof buf, " (%.17g %.17g %.17g)", p[i].r, p[i].s, p[i].t);
            out += buf;
        }
    };
    if (clid == NqCLID_POLYGON || clid == NqCLID_POLYHEDRON || clid == NqCLID_POLYMID) {
        NqINT n = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(obj, NqPOLYGONA_Count, &n, NqPOLYGONA_Points, &p, NqTAG_END);
        vectors(p, n);
        NqVECTOR more = {-1, -1, -1};
        if (clid == NqCLID_POLYHEDRON) NqGetAttrs(obj, NqPOLYHEDRONA_Extrusion, &more, NqTAG_END);
        if (clid == NqCLID_POLYMID) NqGetAttrs(obj, NqPOLYMIDA_Apex, &more, NqTAG_END);
        if (clid != NqCLID_POLYGON) out += " +", vectors(&more, 1);
    }
    if (clid == NqCLID_PARTICLE2D || clid == NqCLID_PARTICLE3D) {
        NqINT n = 0;
        NqVECTOR *p = nullptr;
        const bool two = clid == NqCLID_PARTICLE2D;
        NqGetAttrs(obj, NqPAA_Count, &n, two ? NqPA2DA_Axes : NqPA3DA_Particles, &p, NqTAG_END);
        out += " particles";
        vectors(p, (two ? 2 : 4) * n);
    }
    if (clid == NqCLID_TRISET) {
        NqINT np = 0, nf = 0;
        NqVECTOR *p = nullptr;
        NqTRISETFACE *f = nullptr;
        NqGetAttrs(obj, NqTRISA_PointCount, &np, NqTRISA_Points, &p, NqTRISA_FaceCount, &nf, NqTRISA_Faces, &f,
                   NqTAG_END);
        vectors(p, np);
        for (NqINT i = 0; f && i < nf; i++) {
            snprintf(buf, sizeof buf, " f%d,%d,%d", f[i].vertexind[0], f[i].vertexind[1], f[i].vertexind[2]);
            out += buf;
            vectors(f[i].normal, 3);
        }
    }
    if (clid == NqCLID_SUBDIVISION) {
        NqINT np = 0, nf = 0;
        NqVECTOR *p = nullptr;
        NqSUBDIVFACE *f = nullptr;
        NqGetAttrs(obj, NqSUBDIVA_PointCount, &np, NqSUBDIVA_Points, &p, NqSUBDIVA_FaceCount, &nf, NqSUBDIVA_Faces, &f,
                   NqTAG_END);
        vectors(p, np);
        for (NqINT i = 0; f && i < nf; i++) {
            out += " f";
            for (NqINT k = 0; k < f[i].vcount; k++) out += std::to_string(f[i].vertexindices[k]) + ",";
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
    const std::string before = describe_scene(scene->level);
    fresh_scene();
    EXPECT_TRUE(load_clean(path("example.js")));
    EXPECT_EQ(describe_scene(scene->level), before);
}

// A scene of many classes, nested levels, two top-level objects, a mirrored object, a long point
// list and names no literal can hold as they are comes back from its script in a fresh scene with
// the same classes, names, hierarchy, matrices and points.
TEST_F(JsIoTest, ASceneComesBackFromItsScript)
{
    const std::string long_name = "say \"hi\"\\ back\nnext\r\xe2\x80\xa8line " + std::string(5000, 'x');
    NqOBJ *outer = scene->add(nullptr, make(NqCLID_LEVEL, long_name.c_str()));
    set_vector(outer, NqPRIMA_MatrixTranslate, 0.1, -2.5, 1e-7);
    NqOBJ *inner = scene->add(outer, make(NqCLID_LEVEL, "Inner"));
    NqOBJ *sphere = scene->add(inner, make(NqCLID_SPHERE, "Ball"));
    set_vector(sphere, NqSPHA_Center, 1.0 / 3, 2, 3);
    set_vector(sphere, NqPRIMA_MatrixTranslate, 4, 5, 6);
    scene->add(outer, make(NqCLID_LEVEL, "Empty"));
    NqOBJ *mirror = scene->add(nullptr, make(NqCLID_CUBE, "Mirror"));
    set_vector(mirror, NqPRIMA_MatrixScale, 1, -1, 1);
    NqOBJ *poly = make(NqCLID_POLYGON, "Long");
    std::vector<NqVECTOR> points;
    for (int i = 0; i < 700; i++) points.push_back({cos(i * 0.01) * 3.3, sin(i * 0.01) / 7, i * 1e-3});
    NqSetAttrs(poly, NqPOLYGONA_Count, NqIntToWord((NqINT)points.size()), NqPOLYGONA_Points, points.data(), NqTAG_END);
    scene->add(nullptr, poly);
    NqOBJ *curve = make(NqCLID_NURBS, "Curve");
    double cp[5 * 4];
    for (int i = 0; i < 20; i++) cp[i] = (i % 4 == 3) ? 1 : i * 0.7 - 3;
    NqSetAttrs(curve, NqNUA_Count, NqIntToWord(5), NqNUA_Order, NqIntToWord(3), NqNUA_Points, cp, NqTAG_END);
    scene->add(inner, curve);
    scene->add(nullptr, make(NqCLID_CYLINDER, "Cyl"));
    scene->add(nullptr, make(NqCLID_LIGHTPOINT, "Lamp"));
    const std::string before = describe_scene(scene->level);

    ASSERT_TRUE(scene->save(path("scene.js"))) << ::testing::PrintToString(errors());
    const std::string text = read_file(path("scene.js"));
    if (getenv("NQ_DUMP")) write_file("/tmp/f71_scene.js", text);
    const size_t mirrored = text.find("obj.SetName(\"Mirror\");");
    ASSERT_NE(mirrored, std::string::npos);
    EXPECT_EQ(text.compare(mirrored + 23, 24, "obj.SetMatrixScale([1, 1"), 0) << text.substr(mirrored, 80);
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 700);
    size_t inserts = 0;
    for (size_t at = 0; (at = text.find("primLayer.ADD(root);", at)) != std::string::npos; at++) inserts++;
    EXPECT_EQ(inserts, 5u); // the five top-level objects, each once

    fresh_scene();
    ASSERT_TRUE(load_clean(path("scene.js"))) << ::testing::PrintToString(errors());
    const std::string after = describe_scene(scene->level);
    if (getenv("NQ_DUMP")) write_file("/tmp/f71_before.txt", before), write_file("/tmp/f71_after.txt", after);
    EXPECT_EQ(after, before);
}

// Placements whose parts come back only within rounding (rotations, mirrors, skews, scales, under
// rotated levels nested three deep) and names no literal holds as they are come back bit for bit:
// the same scene exported twice gives the same file, and the scene loaded from it, exported again,
// gives that file once more.
TEST_F(JsIoTest, ExportLoadExportGivesTheSameFile)
{
    struct Placed {
        const char *name;
        NqCLID clid;
        int depth;
        NqVECTOR translate, scale, rotate, skew;
    } objects[] = {
        {"Outer \"level\"", NqCLID_LEVEL, 0, {0.1, -2.5, 1e-7}, {1, 1, 1}, {0.3, -1.1, 2.5}, {0, 0, 0}},
        {"back\\slash\nand\r\tbreaks", NqCLID_LEVEL, 1, {1.0 / 3, 0, 0}, {2, 0.5, 3}, {0.7, 0, 0}, {0, 0, 0}},
        {"line\xe2\x80\xa8separator\xe2\x80\xa9", NqCLID_LEVEL, 2, {0, 0, 0}, {1, -1, 1}, {0, 0.2, 0}, {0, 0, 0}},
        {"Deep", NqCLID_SPHERE, 3, {4, 5, 6}, {1, 1, 1}, {1.234567890123, 0.5, -0.25}, {0, 0, 0}},
        {"Mirrored", NqCLID_CUBE, 0, {0, 0, 0}, {-1, 1, 1}, {0, 0, 0.1}, {0, 0, 0}},
        {"Skewed", NqCLID_CUBE, 0, {0.1, 0.2, 0.3}, {0.1, 10, 1e3}, {3.0, -3.0, 1.5}, {0.25, -0.5, 0.125}},
    };
    NqOBJ *parents[4] = {nullptr, nullptr, nullptr, nullptr};
    for (const Placed &p : objects) {
        NqOBJ *o = scene->add(parents[p.depth], make(p.clid, p.name));
        NqSetAttrs(o, NqPRIMA_MatrixScale, &p.scale, NqPRIMA_MatrixRotate, &p.rotate, NqPRIMA_MatrixTranslate,
                   &p.translate, NqTAG_END);
        if (p.skew.r != 0 || p.skew.s != 0 || p.skew.t != 0) NqSetAttrs(o, NqPRIMA_MatrixSkew, &p.skew, NqTAG_END);
        if (p.depth < 3) parents[p.depth + 1] = o;
    }
    const std::string before = describe_scene(scene->level);
    ASSERT_TRUE(scene->save(path("first.js"))) << ::testing::PrintToString(errors());
    ASSERT_TRUE(scene->save(path("again.js")));
    const std::string first = read_file(path("first.js"));
    EXPECT_EQ(read_file(path("again.js")), first);
    EXPECT_NE(first.find("obj.SetMatrixRotate(["), std::string::npos);
    EXPECT_NE(first.find("obj.SetMatrix(["), std::string::npos);

    fresh_scene();
    ASSERT_TRUE(load_clean(path("first.js"))) << ::testing::PrintToString(errors());
    EXPECT_EQ(describe_scene(scene->level), before);
    ASSERT_TRUE(scene->save(path("second.js")));
    const std::string second = read_file(path("second.js"));
    EXPECT_EQ(second, first);
    if (getenv("NQ_DUMP") && second != first)
        write_file("/tmp/h86_first.js", first), write_file("/tmp/h86_second.js", second);
}

// Gives the objects of the classes with bulk setters their geometry: triangle faces with their
// corner normals, subdivision faces (one of them longer than a line of the script), particles as
// axes and coordinate systems, and the point after a polyhedron's or polymid's row.
void give_geometry(NqOBJ *o, NqCLID clid)
{
    std::vector<NqVECTOR> pts;
    for (int i = 0; i < 300; i++) pts.push_back({i * 0.25 + 1.0 / 3, -i / 7.0, i % 5 * 1e-9});
    switch (clid) {
    case NqCLID_TRISET: {
        std::vector<NqTRISETFACE> faces;
        for (int32_t i = 0; i < 4; i++)
            faces.push_back({{i, i + 1, 5 - i}, {{0, 0, 1}, {0.6, 0.8, 0}, {1.0 / 3, -2.0 / 3, 2.0 / 3 + i}}});
        NqSetAttrs(o, NqTRISA_PointCount, NqIntToWord(6), NqTRISA_Points, pts.data(), NqTRISA_FaceCount, NqIntToWord(4),
                   NqTRISA_Faces, faces.data(), NqTAG_END);
        break;
    }
    case NqCLID_SUBDIVISION: {
        std::vector<NqINT> quad = {0, 1, 2, 3}, tri = {3, 2, 4}, ring;
        for (NqINT i = 0; i < 260; i++) ring.push_back(i + 5);
        NqSUBDIVFACE faces[3] = {{4, quad.data(), NULL, NULL, NULL, 0},
                                 {3, tri.data(), NULL, NULL, NULL, 0},
                                 {(NqINT)ring.size(), ring.data(), NULL, NULL, NULL, 0}};
        NqSetAttrs(o, NqSUBDIVA_PointCount, NqIntToWord(265), NqSUBDIVA_Points, pts.data(), NqSUBDIVA_FaceCount,
                   NqIntToWord(3), NqSUBDIVA_Faces, faces, NqTAG_END);
        break;
    }
    case NqCLID_PARTICLE2D: NqSetAttrs(o, NqPAA_Count, NqIntToWord(3), NqPA2DA_Axes, pts.data(), NqTAG_END); break;
    case NqCLID_PARTICLE3D: NqSetAttrs(o, NqPAA_Count, NqIntToWord(3), NqPA3DA_Particles, pts.data(), NqTAG_END); break;
    case NqCLID_POLYHEDRON:
    case NqCLID_POLYMID: {
        NqVECTOR more = {0.5, 1.0 / 9, 4};
        NqSetAttrs(o, NqPOLYGONA_Count, NqIntToWord(5), NqPOLYGONA_Points, pts.data(),
                   clid == NqCLID_POLYMID ? NqPOLYMIDA_Apex : NqPOLYHEDRONA_Extrusion, &more, NqTAG_END);
        break;
    }
    default: break;
    }
}

// One object of every class the format writes, as the class makes it, comes back from the script
// with its class, name and placement: every wrapper and setter the program calls exists; the
// faces, particle axes and coordinate systems and the extra polygon point come back exactly.
TEST_F(JsIoTest, EveryWrittenClassComesBack)
{
    const NqCLID table[] = {128, 130, 131, 132, 133, 143, 151,  152,  155,  156,  159, 172,
                            173, 175, 177, 179, 215, 309, 310,  311,  332,  501,  505, 509,
                            512, 515, 520, 524, 530, 532, 1235, 1557, 1648, 1654, 1658};
    int made = 0;
    for (NqCLID clid : table) {
        if (!NqClassFind(clid)) continue;
        NqOBJ *o = make(clid, ("Object " + std::to_string(clid)).c_str());
        if (!o) continue;
        set_vector(o, NqPRIMA_MatrixTranslate, clid * 0.5, 1, -2);
        set_vector(o, NqPRIMA_MatrixRotate, clid * 1e-3, -0.3, 1.0 / 7);
        give_geometry(o, clid);
        scene->add(nullptr, o);
        made++;
    }
    EXPECT_GE(made, 30);
    const std::string before = describe_scene(scene->level);
    for (const char *made_with :
         {" f0,1,5 (0 0 1)", " f3,2,4, f5,6,", " particles (0.33333333333333331 ", " + (0.5 0.1111111111111111 4)"})
        EXPECT_NE(before.find(made_with), std::string::npos) << made_with << "\n" << before;
    ASSERT_TRUE(scene->save(path("all.js"))) << ::testing::PrintToString(errors());
    fresh_scene();
    ASSERT_TRUE(load_clean(path("all.js"))) << ::testing::PrintToString(errors());
    const std::string after = describe_scene(scene->level);
    if (getenv("NQ_DUMP")) write_file("/tmp/f71b_before.txt", before), write_file("/tmp/f71b_after.txt", after);
    EXPECT_EQ(after, before);
    ASSERT_TRUE(scene->save(path("all again.js")));
    EXPECT_EQ(read_file(path("all again.js")), read_file(path("all.js")));
}

// Saved names end in ".js"; loading takes ".js" files only and refuses empty ones.
TEST_F(JsIoTest, FileNamesFollowTheExtensionRule)
{
    scene->add(nullptr, make(NqCLID_CUBE, "Box"));
    struct Case {
        const char *given, *written;
    } cases[] = {{"a.nqd", "a.js"}, {"b", "b.js"}, {"c.js", "c.js"}, {"d.JS", "d.js"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(scene->save(path(c.given))) << c.given;
        EXPECT_TRUE(std::filesystem::exists(path(c.written))) << c.given;
    }
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_JSIO, NqIECM_GETFILEEXTENSION, NULL, NULL, NULL) != nullptr, true);
    EXPECT_STREQ((const char *)NqSendClassMsgA3(NqCLID_JSIO, NqIECM_GETFILEEXTENSION, NULL, NULL, NULL), ".js");
    // Another case, or no first line: no object, so no load.
    write_file(path("upper.JS"), read_file(path("b.js")));
    write_file(path("empty.js"), "");
    for (const char *bad : {"upper.JS", "empty.js"}) {
        NqOBJ *io = (NqOBJ *)NqObjectCreate(NqCLID_JSIO, NqIEA_Mode, NqIntToWord(1), NqIEA_FileName, path(bad).c_str(),
                                            NqTAG_END);
        EXPECT_EQ(io, nullptr) << bad;
        if (io) NqObjectDelete(io);
    }
    // Through the filer: the empty script fails and the scene stays as it was.
    const std::string before = describe_scene(scene->level);
    EXPECT_FALSE(scene->load(path("empty.js")));
    EXPECT_EQ(describe_scene(scene->level), before);
    // A name with a bracket that pairs with nothing loads: its load command's literal does not count.
    ASSERT_TRUE(scene->save(path("take (2.js")));
    fresh_scene();
    EXPECT_TRUE(load_clean(path("take (2.js")));
    EXPECT_EQ(describe_scene(scene->level), before);
}

// A failed export keeps the old file and leaves no temporary file behind.
TEST_F(JsIoTest, AFailedExportKeepsTheOldFile)
{
    write_file(path("keep.js"), "// the old file\n");
    scene->add(nullptr, make(NqCLID_CUBE, "Box"));
    scene->add(nullptr, make(NqCLID_FILE, "no scene object")); // a class the format cannot write
    EXPECT_FALSE(scene->save(path("keep.js")));
    EXPECT_EQ(read_file(path("keep.js")), "// the old file\n");
    for (const auto &e : std::filesystem::directory_iterator(dir)) // the write path's files are hidden
        EXPECT_FALSE(e.is_regular_file() && e.path().filename().string().rfind(".", 0) == 0) << e.path();
}

// Two loads through one object reuse its language object.
TEST_F(JsIoTest, TwoLoadsShareOneInterpreter)
{
    scene->add(nullptr, make(NqCLID_CUBE, "Box"));
    ASSERT_TRUE(scene->save(path("twice.js")));
    fresh_scene();
    NqOBJ *io = (NqOBJ *)NqObjectCreate(NqCLID_JSIO, NqIEA_Mode, NqIntToWord(1), NqIEA_FileName,
                                        path("twice.js").c_str(), NqTAG_END);
    ASSERT_NE(io, nullptr);
    const NqINT before = NqClassFind(NqCLID_JAVASCRIPT)->total_instances;
    EXPECT_TRUE(NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL));
    EXPECT_TRUE(NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL));
    EXPECT_EQ(NqClassFind(NqCLID_JAVASCRIPT)->total_instances, before + 1);
    NqObjectDelete(io);
    const std::string made = describe_scene(scene->level);
    EXPECT_NE(made.find("152 Box"), made.rfind("152 Box")); // each load made its cube
}

// One object serves the save or the load it was made for: its mode holds, and a copy has none of
// its files: a copy of a writer writes nothing and the original still saves, a copy of a reader
// loads the original's file after the original is gone.
TEST_F(JsIoTest, AnIoObjectServesTheOperationItWasMadeFor)
{
    NqOBJ *box = scene->add(nullptr, make(NqCLID_CUBE, "Box"));
    const std::string file = path("once.js");
    NqOBJ *writer = (NqOBJ *)NqObjectCreate(NqCLID_JSIO, NqIEA_Mode, NqIntToWord(0), NqIEA_FileName, file.c_str(),
                                            NqIEA_PrimLayer, scene->prims, NqTAG_END);
    ASSERT_NE(writer, nullptr);
    NqSetAttrs(writer, NqIEA_Mode, NqIntToWord(1), NqTAG_END);
    NqINT mode = -1;
    NqGetAttrs(writer, NqIEA_Mode, &mode, NqTAG_END);
    EXPECT_EQ(mode, 0) << "the mode is given at creation";
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(writer, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NqSendMsgA3(copy, NqIEM_WRITEOBJECTS, NULL, NULL, box), nullptr) << "a copy writes nothing";
    EXPECT_EQ(NqSendMsgA3(copy, NqIEM_ENDWRITE, NULL, NULL, NULL), nullptr);
    NqObjectDelete(copy);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(NqSendMsgA3(writer, NqIEM_WRITEOBJECTS, NULL, NULL, box));
    EXPECT_TRUE(NqSendMsgA3(writer, NqIEM_ENDWRITE, NULL, NULL, NULL));
    NqObjectDelete(writer);
    EXPECT_NE(read_file(file).find("// Nordquil 3D JavaScript file"), std::string::npos);

    ASSERT_TRUE(scene->save(file));
    const std::string saved = describe_scene(scene->level);
    fresh_scene();
    NqOBJ *reader =
        (NqOBJ *)NqObjectCreate(NqCLID_JSIO, NqIEA_Mode, NqIntToWord(1), NqIEA_FileName, file.c_str(), NqTAG_END);
    ASSERT_NE(reader, nullptr);
    copy = (NqOBJ *)NqSendMsgA(reader, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(reader);
    EXPECT_TRUE(NqSendMsgA3(copy, NqIEM_ENDREAD, NULL, NULL, NULL));
    NqObjectDelete(copy);
    EXPECT_EQ(describe_scene(scene->level), saved);
}

// The time a scene script may run is above 0 and at most the standard limit.
TEST_F(JsIoTest, TheTimeLimitKeepsItsBound)
{
    struct Case {
        double given, kept;
    } cases[] = {{30, 30}, {0, 30}, {-1, 30}, {NqJSIO_TIMELIMIT + 1, 30}, {NAN, 30}, {INFINITY, 30}, {0.25, 0.25}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        NqSetClassAttrs(NqCLID_JSIO, NqJSIOCA_TimeLimit, &c.given, NqTAG_END);
        double now = -1;
        NqGetClassAttrs(NqCLID_JSIO, NqJSIOCA_TimeLimit, &now, NqTAG_END);
        EXPECT_EQ(now, c.kept);
    }
    const double standard = NqJSIO_TIMELIMIT;
    NqSetClassAttrs(NqCLID_JSIO, NqJSIOCA_TimeLimit, &standard, NqTAG_END);
}

// A scene script of unknown origin runs restricted: what would write files, reach outside its
// folder, create other classes, pass raw addresses or end the application is refused, the load
// fails, and the application goes on with its scene as it was.
TEST_F(JsIoTest, ScenesRunRestricted)
{
    app->stay = 1; // running, as nqhost's application is
    NqOBJ *box = scene->add(nullptr, make(NqCLID_CUBE, "Box"));
    const std::string filer = std::to_string((unsigned long long)(uintptr_t)scene->filer);
    const std::string cube = std::to_string((unsigned long long)(uintptr_t)box);
    const std::string stolen = path("stolen.nqd");
    std::filesystem::create_directories(home.path() + "/outside");
    write_file(home.path() + "/outside/other.js", "var ran = 1;\n");
    const char *no_limit = "";
    struct Case {
        std::string body;
        const char *why;
    } cases[] = {
        {"NqDo(" + filer + ", " + std::to_string(NqFIRM_SAVEAS) + ", [" + std::to_string(NqFIRA_FileName) + ", \"" +
             stolen + "\"]);",
         "a save sent to the filer"},
        {"NqNew(5, [5501, \"" + stolen + "\", 5502, \"wb\"]);", "a file object"},
        {"new nqGod(98);", "a filer through a wrapper"},
        {"NqDoA(" + std::to_string((unsigned long long)(uintptr_t)&no_limit) + ", 1, 0);", "a raw buffer address"},
        {"NqSet(" + std::to_string((unsigned long long)(uintptr_t)&no_limit) + ", 513, \"x\", 12, 0);",
         "a write through a raw address"},
        {"NqExit();", "the end of the application"},
        {"NqClassFind(98);", "a class handle"},
        {"NqDispose(" + cube + ");", "a deletion"},
        {"load(\"../../outside/other.js\");", "a file outside the folder"},
        {"load(\"" + home.path() + "/outside/other.js\");", "an absolute file outside the folder"},
    };
    const std::string before = describe_scene(scene->level);
    for (const Case &c : cases) {
        const std::string file = path("restricted.js");
        write_file(file, "// a scene\n" + c.body + "\n");
        clearErrors();
        EXPECT_FALSE(scene->load(file)) << c.why;
        EXPECT_FALSE(std::filesystem::exists(stolen)) << c.why;
        EXPECT_EQ(describe_scene(scene->level), before) << c.why;
        EXPECT_TRUE(app->stay) << c.why;
    }
    // What an exported scene does still runs: wrapper classes of the table, files of the
    // include path, a script beside the scene.
    write_file(path("helper.js"), "var helped = 1;\n");
    write_file(path("allowed.js"), "// a scene\ninclude(\"objects/nqsphere.js\");\nload(\"" + path("helper.js") +
                                       "\");\nvar s = new nqSphere(0); s.SetName(\"Made\"); "
                                       "LayerList.GetCurrentLayer().GetPrims().ADD(s);\n");
    EXPECT_TRUE(scene->load(path("allowed.js"))) << ::testing::PrintToString(errors());
    EXPECT_NE(describe_scene(scene->level).find("131 Made"), std::string::npos);
}

// The regular files below a folder, the user folder's logs left out: what a scene may not add to.
std::vector<std::string> files_below(const std::string &dir, const std::string &logs)
{
    std::vector<std::string> out;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_regular_file() && it->path().string().rfind(logs, 0) != 0) out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The process's resident memory in bytes.
size_t resident()
{
    std::ifstream statm("/proc/self/statm");
    size_t size = 0, pages = 0;
    statm >> size >> pages;
    return pages * (size_t)sysconf(_SC_PAGESIZE);
}

// The live objects of every class the allow-list does not let a scene create.
std::vector<std::pair<NqCLID, NqINT>> refused_instances(NqAPP *app, const NqJSGRANT *allow)
{
    std::vector<std::pair<NqCLID, NqINT>> out;
    for (NqCLASS *cl : hostclasses::classes(app)) {
        bool granted = false;
        for (const NqJSGRANT *g = allow; g && g->kind != NqJSG_END; g++)
            granted = granted || (g->kind == NqJSG_CREATE && g->clid == cl->object.clid);
        if (!granted) out.push_back({cl->object.clid, cl->instances});
    }
    return out;
}

// Scene files of unknown origin, each an attack on a loaded scene or a way around its limits: what
// a scene may do is what its export could have written, so each ends with an error naming what it
// tried (or what it lacks), and each leaves no file, no object of a class it may not make, and
// its scene as it was.
struct Hostile {
    const char *why;
    std::string body;
    const char *message;
};

std::vector<Hostile> hostile_scenes(const std::string &outside)
{
    const std::string stolen = outside + "/stolen.nqd";
    const std::string prims = "var prims = LayerList.GetCurrentLayer().GetPrims();\n";
    const std::string cube = "include(\"objects/nqcube.js\");\n";
    return {
        {"a file written through the file-instance interactor",
         "var currLayer = LayerList.GetCurrentLayer();\nvar ia = NqDoE(currLayer, \"NqToFileInstance\");\n"
         "NqSet(ia, 2614500, \"" +
             stolen + "\", 12, 0);\nNqDoA(ia, 126005, 0);\n",
         "NqDoE is not defined"},
        {"the interactor of the layer",
         "var ia = NqGet(LayerList.GetCurrentLayer(), 63510, 22, 0);\nNqDoA(ia, 126005);\n",
         "may not read attribute 63510 of class 63"},
        {"an interpreter through a new layer's interactor",
         "var l = NqDoA(LayerList, 75006, 0);\nvar js = NqDoA2(l, 63000, 0, 1902);\n",
         "may not call method 75006 of class 65"},
        {"an interpreter through the current layer's interactor",
         "var js = NqDoA2(LayerList.GetCurrentLayer(), 63000, 0, 1902);\n", "may not call method 63000 of class 63"},
        {"a filer by its class id", "NqNew(98);\n", "NqNew is not defined"},
        {"a filer through a wrapper", "new nqGod(98);\n", "may not create objects of class 98"},
        {"a pointer word set into the layer",
         "var l = LayerList.GetCurrentLayer();\nNqSet(l, 63500, 305419896, 3, 0);\nNqDoA2(l, 63000, 0, 1902);\n",
         "may not set attribute 63500 of class 63"},
        {"a name read as an array", cube + "var c = new nqCube(0);\nvar p = NqGet(c, 513, 12, 64);\n",
         "may not read attribute 513 of class 152"},
        {"a typed array of 1 GiB", "var a = new Uint8Array(1 << 30);\na.fill(1);\n", "Uint8Array is not defined"},
        {"a buffer of 1 GiB", "var b = new ArrayBuffer(1 << 30);\n", "ArrayBuffer is not defined"},
        {"the selection deleted", prims + "NqDoA(prims, 75009);\n", "may not call method 75009 of class 73"},
        {"a layer removed", "NqDoA2(LayerList, 65001, LayerList.GetCurrentLayer());\n",
         "may not call method 65001 of class 65"},
        {"the scene root renamed through a message's result",
         prims + "var root = NqGet(prims, 73500, 22, 0);\nNqSet(root, 513, \"mine\", 12, 0);\n",
         "may set attribute 513 of class 143 (nqlevel) only of objects it made"},
        {"the scene root deleted", prims + "NqDispose(NqGet(prims, 73500, 22, 0));\n",
         "may not call method 1 of class 143"},
        {"objects added around a refusal it tries to catch",
         prims + cube +
             "var c = new nqCube(0);\nc.SetName(\"Partial\");\nprims.ADD(c);\n"
             "try { NqDoA(prims, 75009); } catch (e) {}\n"
             "var d = new nqCube(0);\nd.SetName(\"After\");\nprims.ADD(d);\n",
         "may not call method 75009 of class 73"},
        {"deep recursion", "function f(n) { return f(n + 1) + 1; }\nf(0);\n", "too much recursion"},
    };
}

// Each hostile scene loaded through the filer in the running application, as a user opens one.
TEST_F(JsIoTest, HostileScenesDoNothingTheirExportCouldNotHaveWritten)
{
    app->stay = 1; // running, as nqhost's application is
    const double quick = 0.5;
    NqSetClassAttrs(NqCLID_JSIO, NqJSIOCA_TimeLimit, &quick, NqTAG_END);
    scene->add(nullptr, make(NqCLID_CUBE, "Box"));
    const std::string outside = home.path() + "/outside";
    std::filesystem::create_directories(outside);
    std::vector<Hostile> cases = hostile_scenes(outside);
    cases.push_back({"an endless loop", "while (1) {}\n", "Script timeout"});
    const std::string logs = home.logFolder();
    const std::string before = describe_scene(scene->level);
    const std::string file = path("hostile.js");
    for (const Hostile &c : cases) {
        SCOPED_TRACE(c.why);
        write_file(file, "// a scene\n" + c.body);
        const std::vector<std::string> files = files_below(home.path(), logs);
        const auto instances = refused_instances(app, export_allow_list());
        const size_t memory = resident();
        clearErrors();
        EXPECT_FALSE(scene->load(file));
        EXPECT_TRUE(reported(c.message)) << ::testing::PrintToString(errors());
        EXPECT_EQ(files_below(home.path(), logs), files);
        EXPECT_EQ(refused_instances(app, export_allow_list()), instances);
        EXPECT_EQ(describe_scene(scene->level), before);
        EXPECT_LT(resident(), memory + NqJS_RESTRICTEDMEMORY);
        EXPECT_TRUE(app->stay);
    }
    const double standard = NqJSIO_TIMELIMIT;
    NqSetClassAttrs(NqCLID_JSIO, NqJSIOCA_TimeLimit, &standard, NqTAG_END);
}

// The same scenes opened by the built nqhost as its user would (nqhost -home H -load scene.js):
// each ends the program with a failed load and its message, no sanitizer's report, no file
// outside the scene's folder, and no more memory than a scene's bound, which a scene that only
// piles up memory meets.
TEST_F(JsIoTest, HostileScenesOpenedByNqhost)
{
    const std::string user_home = home.path() + "/user", outside = home.path() + "/outside";
    std::filesystem::create_directories(user_home);
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(std::string(nqtest::binary_dir()) + "/scripts", user_home + "/scripts");
    struct Run {
        int status = -1;
        long max_kib = 0;
        std::string output;
    };
    auto open_scene = [&](const std::string &body) {
        Run run;
        const std::string file = path("opened.js");
        write_file(file, "// a scene\n" + body);
        const std::string program = std::string(nqtest::binary_dir()) + "/bin/nqhost";
        const char *argv[] = {program.c_str(), "-home", user_home.c_str(), "-load", file.c_str(), nullptr};
        int pipefd[2];
        if (pipe(pipefd) != 0) return run;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(pipefd[1], 1);
            dup2(pipefd[1], 2);
            close(pipefd[0]);
            execv(program.c_str(), (char *const *)argv);
            _exit(127);
        }
        close(pipefd[1]);
        char buf[4096];
        ssize_t n;
        while ((n = read(pipefd[0], buf, sizeof buf)) > 0) run.output.append(buf, (size_t)n);
        close(pipefd[0]);
        int status = 0;
        struct rusage usage = {};
        if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.max_kib = usage.ru_maxrss;
        }
        return run;
    };
    const Run plain = open_scene("var currLayer = LayerList.GetCurrentLayer();\n");
    ASSERT_EQ(plain.status, 0) << plain.output;
    std::vector<Hostile> cases = hostile_scenes(outside);
    cases.push_back({"memory piled up", "var keep = [];\nfor (;;) keep.push(new Array(1 << 17).fill(keep.length));\n",
                     "memory bound of 512 MiB"});
    const std::string logs = home.userFolder();
    for (const Hostile &c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::string> files = files_below(home.path(), logs);
        const Run run = open_scene(c.body);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        for (const char *report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;
        EXPECT_EQ(files_below(home.path(), logs), files);
        EXPECT_LT(run.max_kib - plain.max_kib, (long)((NqJS_RESTRICTEDMEMORY + (128u << 20)) >> 10));
    }
}

// A script that never ends is stopped at its interpreter's time limit.
TEST_F(JsIoTest, ARestrictedScriptEndsAtItsTimeLimit)
{
    const double limit = 0.3;
    NqOBJ *js = (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqJSA_SandboxFolder, dir.c_str(), NqJSA_AllowList,
                                        export_allow_list(), NqJSA_TimeLimit, &limit, NqTAG_END);
    ASSERT_NE(js, nullptr);
    NqBOOL checked = 0;
    double kept = 0, longer = 100;
    NqSetAttrs(js, NqJSA_CheckedWords, NqIntToWord(0), NqJSA_TimeLimit, &longer, NqTAG_END); // not lifted
    NqGetAttrs(js, NqJSA_CheckedWords, &checked, NqJSA_TimeLimit, &kept, NqTAG_END);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(kept, limit);
    EXPECT_FALSE(NqSendMsgA3(js, NqPLM_INTERP, NULL, NULL, (void *)"while (1) {}"));
    EXPECT_TRUE(NqSendMsgA3(js, NqPLM_INTERP, NULL, NULL, (void *)"var after = 1;")); // it goes on
    NqObjectDelete(js);
}

// With the filer the plug-in announces the format only; without one, the load requester gets
// the format's options model and gadget.
TEST_F(JsIoTest, TheEntryRegistersByTheHost)
{
    EXPECT_EQ(NqClassFind(NqCLID_JSIOMODEL), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_JSIOGADGET), nullptr);
    EXPECT_GT(scene->script_format(), 0);
    nqtest::in_fresh_process([this] {
        NqAPP *bare = host_without_filer();
        ASSERT_NE(bare, nullptr);
        ASSERT_TRUE(NqRegisterFileloadClass(bare));
        NqSetPluginDir(bare, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(bare, (char *)"libnqjsio"));
        EXPECT_EQ(NqClassFind(NqCLID_JSIO), nullptr);
        EXPECT_NE(NqClassFind(NqCLID_JSIOMODEL), nullptr);
        EXPECT_NE(NqClassFind(NqCLID_JSIOGADGET), nullptr);
        EXPECT_EQ(
            NqWordToInt(NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_FINDOPTIONS, NqIntToWord(NqCLID_JSIO), NULL, NULL)),
            (NqINT)NqCLID_JSIOMODEL);
        NqAppDelete(bare);
    });
}

// The options gadget in a host without a filer: its label stands in its window, its place is its
// packer's, the label's text is its own, a new window takes the label along, and a copy has a
// packer and a label of its own in the original's place (deleting it leaves the original's).
TEST_F(JsIoTest, TheOptionsGadgetKeepsItsLabelAndPlace)
{
    nqtest::in_fresh_process([this] {
        NqAPP *bare = host_without_filer();
        ASSERT_NE(bare, nullptr);
        ASSERT_TRUE(NqRegisterFileloadClass(bare) && NqRegisterWindowClass(bare) && NqRegisterTextGadgetClass(bare));
        NqSetPluginDir(bare, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(bare, (char *)"libnqjsio"));
        ASSERT_NE(NqClassFind(NqCLID_JSIOGADGET), nullptr);
        NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_TRUE(window && other);
        auto labels = [](NqOBJ *w) {
            std::vector<std::string> out;
            NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
            for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
                const char *text = nullptr;
                if (NqObjectIsOfKind((NqOBJ *)c, NqCLID_TEXT)) NqGetAttrs((NqOBJ *)c, NqGA_Text, &text, NqTAG_END);
                if (text) out.push_back(text);
            }
            return out;
        };
        const std::vector<std::string> one = {"Java Script file"};
        NqOBJ *g =
            (NqOBJ *)NqObjectCreate(NqCLID_JSIOGADGET, NqWGA_Parent, window, NqWGA_Left, NqIntToWord(5), NqTAG_END);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(labels(window), one);
        NqSetAttrs(g, NqWGA_Top, NqIntToWord(7), NqWGA_Width, NqIntToWord(120), NqWGA_Height, NqIntToWord(30),
                   NqGA_Text, "another text", NqTAG_END);
        auto place = [](NqOBJ *o) {
            std::vector<NqINT> p(4, -1);
            NqGetAttrs(o, NqWGA_Left, &p[0], NqWGA_Top, &p[1], NqWGA_Width, &p[2], NqWGA_Height, &p[3], NqTAG_END);
            return p;
        };
        EXPECT_EQ(place(g), (std::vector<NqINT>{5, 7, 120, 30}));
        EXPECT_EQ(labels(window), one) << "the label's text is the gadget's own";
        NqSetAttrs(g, NqWGA_Parent, other, NqTAG_END);
        EXPECT_TRUE(labels(window).empty());
        EXPECT_EQ(labels(other), one);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(g, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(labels(other), (std::vector<std::string>{"Java Script file", "Java Script file"}));
        EXPECT_EQ(place(copy), place(g));
        NqObjectDelete(copy);
        EXPECT_EQ(place(g), (std::vector<NqINT>{5, 7, 120, 30})) << "the original's packer stays";
        NqObjectDelete(g);
        NqObjectDelete(window);
        NqObjectDelete(other);
        NqAppDelete(bare);
    });
}

} // namespace
