// Loading a model file as a free root level and saving an object as a "3DS" file, with real
// files in a temporary folder: scene files written by the host's filer, a missing, a damaged
// and a truncated file, names too long for the loaders' and the saver's buffers; the 3DS file
// read back with the counts of the scene; a host without a "3DS" saver writes nothing.
#include <filesystem>
#include <fstream>
#include <string>

#include "nqcode/nqfiler.h"
#include "nqlayer/nqlayerlist.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqtriset.h"
#include "plugins/objects/movira/CHsaveNqD.h"
#include "support/read_3ds.h"
#include "movira_fixture.h"

namespace {

class MoviraSave : public MoviraTest {
  protected:
    // Writes `level`'s children as the scene file `name` in the test's home; its full name.
    std::string write_scene(NqOBJ *level, const char *name)
    {
        const std::string file = home.path() + "/" + name;
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
        EXPECT_TRUE(filer && NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END));
        if (filer) NqObjectDelete(filer);
        return file;
    }
    // A model of two parts: a cube, and a level holding a second cube.
    std::string write_model(const char *name)
    {
        NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "handle", NqTAG_END);
        NqOBJ *arm = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "arm", NqTAG_END);
        NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "tip", NqTAG_END);
        EXPECT_TRUE(model && cube && arm && inner);
        NqSendMsgA3(model, NqLEVM_ADDTAIL, NULL, NULL, cube);
        NqSendMsgA3(model, NqLEVM_ADDTAIL, NULL, NULL, arm);
        NqSendMsgA3(arm, NqLEVM_ADDTAIL, NULL, NULL, inner);
        const std::string file = write_scene(model, name);
        NqObjectDelete(model);
        return file;
    }
    static std::string name_of(NqOBJ *obj)
    {
        const char *name = nullptr;
        NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
        return name ? name : "";
    }
    NqINT scene_children() const
    {
        NqINT n = -1;
        NqGetAttrs(scene, NqLEVA_SubCount, &n, NqTAG_END);
        return n;
    }
    NqINT layers() const
    {
        NqINT n = -1;
        NqGetAttrs(layerlist, NqLAYLA_LayerCount, &n, NqTAG_END);
        return n;
    }
};

using LoadFunction = NqOBJ *(*)(const char *, const char *);
struct Loader {
    const char *what;
    LoadFunction load;
    int read_line;
};
const Loader kLoaders[] = {{"private layer list", NqLoad3DObject, 1635},
                           {"application's layer list", NqLoad3DObjectSafe, 1725}};

TEST_F(MoviraSave, AModelFileLoadsAsAFreeRootLevel)
{
    write_model("model.nqd");
    const long layer_objects = NqClassFind(NqCLID_LAYER)->instances;
    for (const Loader &l : kLoaders) {
        SCOPED_TRACE(l.what);
        reports().clear();
        NqOBJ *root = l.load(home.path().c_str(), "model.nqd");
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(reports().empty()) << reports().front().text;
        NqOBJ *parent = reinterpret_cast<NqOBJ *>(1);
        NqGetAttrs(root, NqPRIMA_Parent, &parent, NqTAG_END);
        EXPECT_EQ(parent, nullptr);
        NqOBJ *first = (NqOBJ *)NqSendMsgA3(root, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)0);
        NqOBJ *second = (NqOBJ *)NqSendMsgA3(root, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)1);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(name_of(first), "handle");
        EXPECT_EQ(name_of(second), "arm");
        NqOBJ *tip = (NqOBJ *)NqSendMsgA3(second, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)0);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(name_of(tip), "tip");
        // The user's scene and layers are as they were; the private layer is gone.
        EXPECT_EQ(scene_children(), 0);
        EXPECT_EQ(layers(), 1);
        NqOBJ *current = nullptr;
        NqGetAttrs(layerlist, NqLAYLA_CurrentLayer, &current, NqTAG_END);
        EXPECT_EQ(current, layer);
        EXPECT_EQ(NqClassFind(NqCLID_LAYER)->instances, layer_objects);
        // The caller's reference is the only one: letting it go frees the model (LeakSanitizer).
        NqSendMsgA(root, NqRM_UNREF, NULL);
    }
}

TEST_F(MoviraSave, AFileThatCannotBeReadGivesNoRoot)
{
    const std::string whole = write_model("whole.nqd");
    {
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(home.path() + "/truncated.nqd", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
        std::ofstream(home.path() + "/garbage.nqd", std::ios::binary) << "this is no scene file at all";
    }
    const std::string long_dir = home.path() + "/" + std::string(240, 'd');
    std::filesystem::create_directories(long_dir);
    std::filesystem::copy_file(whole, long_dir + "/whole.nqd");
    struct Case {
        std::string dir;
        const char *name;
        const char *message;
    } cases[] = {{home.path(), "missing.nqd", "Could not read object"},
                 {home.path(), "garbage.nqd", "Could not read object"},
                 {home.path(), "truncated.nqd", "Could not read object"},
                 {long_dir, "whole.nqd", "longer than 255"},
                 {home.path(), "", "no file name"}};
    const long layer_objects = NqClassFind(NqCLID_LAYER)->instances;
    for (const Loader &l : kLoaders)
        for (const Case &k : cases) {
            SCOPED_TRACE(::testing::Message() << l.what << ": " << k.name);
            reports().clear();
            EXPECT_EQ(l.load(k.dir.c_str(), k.name), nullptr);
            ASSERT_FALSE(reports().empty());
            const Report &r = reports().back();
            EXPECT_NE(r.text.find(k.message), std::string::npos) << r.text;
            if (std::string(k.message) == "Could not read object") {
                EXPECT_EQ(r.file, "CHRutils");
                EXPECT_EQ(r.line, l.read_line);
                EXPECT_NE(r.text.find(home.path() + "/" + k.name), std::string::npos) << "the full name";
            }
            EXPECT_EQ(layers(), 1);
            EXPECT_EQ(NqClassFind(NqCLID_LAYER)->instances, layer_objects);
            NqOBJ *current = nullptr;
            NqGetAttrs(layerlist, NqLAYLA_CurrentLayer, &current, NqTAG_END);
            EXPECT_EQ(current, layer);
        }
}

// The scene root saved through the host's "3DS" saver: one mesh per object with triangles, as
// many corners and faces as the scene has; the scene is not touched.
TEST_F(MoviraSave, AnObjectSavedAs3DSReadsBackWithTheCountsOfTheScene)
{
    NqOBJ *cube = add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "crate", NqTAG_END));
    NqVECTOR points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    NqTRISETFACE faces[2] = {{{0, 1, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
                             {{1, 3, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}}};
    NqOBJ *group = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "group", NqTAG_END));
    NqOBJ *sheet = add((NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqRA_Name, "sheet", NqTRISA_PointCount, NqIntToWord(4),
                                               NqTRISA_Points, points, NqTRISA_FaceCount, NqIntToWord(2), NqTRISA_Faces,
                                               faces, NqTAG_END),
                       group);
    ASSERT_TRUE(cube && group && sheet);
    const std::string file = home.path() + "/scene.3ds";
    reports().clear();
    ASSERT_EQ(ChSaveAs3DS(scene, file.c_str()), 1) << (reports().empty() ? "" : reports().back().text);
    const read3ds::File f = read3ds::read_file(file);
    ASSERT_TRUE(f.ok) << f.error;
    ASSERT_EQ(f.objects.size(), 2u);
    EXPECT_EQ(f.objects[0].name, "crate");
    EXPECT_EQ(f.objects[1].name, "sheet");
    EXPECT_EQ(f.vertex_count(), 8u + 4u);
    EXPECT_EQ(f.face_count(), 12u + 2u);
    EXPECT_EQ(scene_children(), 2) << "the scene keeps what it had";

    // A name longer than the saver takes is refused before anything is written.
    const std::string long_name = home.path() + "/" + std::string(130, 'x') + "/" + std::string(130, 'y') + ".3ds";
    reports().clear();
    EXPECT_EQ(ChSaveAs3DS(cube, long_name.c_str()), 0);
    ASSERT_FALSE(reports().empty());
    EXPECT_NE(reports().back().text.find("too long"), std::string::npos) << reports().back().text;
}

// A host without the "3DS" saver: the filer's own scene format is not written under the name.
class MoviraSaveWithout3ds : public MoviraSave {
  protected:
    MoviraSaveWithout3ds() { load_plugins = false; }
};

TEST_F(MoviraSaveWithout3ds, WithoutA3DSSaverOrWithATooLongNameNothingIsWritten)
{
    NqOBJ *cube = add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END));
    ASSERT_NE(cube, nullptr);
    const std::string path = home.path() + "/cube.3ds";
    const std::string long_path = home.path() + "/" + std::string(130, 'x') + "/" + std::string(130, 'y') + ".3ds";
    struct Case {
        const std::string &file;
        const char *message;
    } cases[] = {{path, "no \"3DS\" saver"}, {long_path, "too long"}};
    for (const Case &k : cases) {
        reports().clear();
        EXPECT_EQ(ChSaveAs3DS(cube, k.file.c_str()), 0);
        ASSERT_FALSE(reports().empty());
        EXPECT_NE(reports().back().text.find(k.message), std::string::npos) << reports().back().text;
        EXPECT_FALSE(std::filesystem::exists(k.file));
    }
    EXPECT_EQ(ChSaveAs3DS(nullptr, path.c_str()), 0);
}

} // namespace
