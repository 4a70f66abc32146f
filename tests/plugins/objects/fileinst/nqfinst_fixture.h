// A host with the scene classes and the file instance registered from the plug-in's own
// objects, and a temporary folder of real scene files made through the host's filer.
#pragma once

#include <math.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "oops/nqfile.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqttag.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmapsource.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "support/host_libraries.h"
#include "support/app_fixture.h"

namespace finsttest {

using Bytes = std::vector<unsigned char>;
inline Bytes readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void writeBytes(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Box {
    NqVECTOR at, size;
};

inline bool finite3(const NqVECTOR &v) { return isfinite(v.r) && isfinite(v.s) && isfinite(v.t); }
inline double dist(const NqVECTOR &a, const NqVECTOR &b)
{
    return sqrt((a.r - b.r) * (a.r - b.r) + (a.s - b.s) * (a.s - b.s) + (a.t - b.t) * (a.t - b.t));
}

// The host's libraries in nqhost's order, no plug-in: the file instance comes from the objects
// linked into the test.
class FinstTest : public AppFixture {
  protected:
    std::string dir;
    NqOBJ *scene = nullptr, *prims = nullptr; // a scene the file instances may live in

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(nqtest::register_host_libraries(app));
        ASSERT_TRUE(NqRegisterFileInstanceClass(app));
        NqSetClassAttrs(NqCLID_FILEINSTANCE, NqFINSTCA_LoaderFunction, (void *)nqloadlayers, NqTAG_END);
        char templ[] = "/tmp/nqfinst-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_TRUE(NqHostSetSceneRoot(prims, scene));
    }
    void TearDown() override
    {
        if (prims) NqObjectDelete(prims);
        std::filesystem::remove_all(dir);
        AppFixture::TearDown();
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    static NqOBJ *cube(const Box &b)
    {
        NqVECTOR p1 = b.at, p2 = b.at, p3 = b.at;
        p1.r += b.size.r, p2.s += b.size.s, p3.t += b.size.t;
        return (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &b.at, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                       &p3, NqTAG_END);
    }

    // Saves a scene of the given top objects (taken over) into `file`.
    static bool save(const std::string &file, const std::vector<NqOBJ *> &objects)
    {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        for (NqOBJ *o : objects) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
        const bool ok = NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END) != NULL;
        NqObjectDelete(filer);
        NqObjectDelete(level);
        return ok;
    }
    bool save_cube(const std::string &name, const Box &b) { return save(path(name), {cube(b)}); }

    // The scene's objects after loading `file` into a fresh level (the level, or NULL).
    static NqOBJ *load(const std::string &file)
    {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqTAG_END);
        const bool ok = NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqTAG_END) != NULL;
        NqObjectDelete(filer);
        if (ok) return level;
        NqObjectDelete(level);
        return NULL;
    }

    // A file instance in the fixture's scene.
    NqOBJ *in_scene(NqOBJ *o)
    {
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    NqOBJ *finst(const std::string &file = "")
    {
        return in_scene((NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, file.c_str(), NqTAG_END));
    }

    static NqVECTOR vec(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {NAN, NAN, NAN};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqINT num(NqOBJ *o, NqINT tag)
    {
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static std::string text(NqOBJ *o, NqINT tag)
    {
        char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return s ? s : "(none)";
    }
    static NqINT children(NqOBJ *level)
    {
        NqINT n = -1;
        NqGetAttrs(level, NqLEVA_SubCount, &n, NqTAG_END);
        return n;
    }
    static void touch(const std::string &file) { std::ofstream(file) << "x"; }

    static NqOBJ *named(NqCLID clid, const char *name)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END);
    }
    // A level holding a cube and a mapping of the material "Wood".
    static NqOBJ *mapped_group()
    {
        NqOBJ *group = named(NqCLID_LEVEL, "Group");
        NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL, cube({{0, 0, 0}, {1, 1, 1}}));
        NqSendMsgA3(group, NqLEVM_ADDTAIL, NULL, NULL,
                    NqObjectCreate(NqCLID_DEFAULTMAPPING, NqMAPA_MaterialName, "Wood", NqTAG_END));
        return group;
    }
    // Saves the objects (taken over) with a material layer holding "Wood" and an effects layer
    // holding "Glow".
    static bool save_with_layers(const std::string &file, const std::vector<NqOBJ *> &objects)
    {
        NqOBJ *level = named(NqCLID_LEVEL, "Scene");
        for (NqOBJ *o : objects) NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, o);
        NqOBJ *mats = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        NqOBJ *effs = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        NqSendMsgA3(mats, NqOLAYM_INSERT, NULL, NULL, named(NqCLID_MATERIALBASE, "Wood"));
        NqSendMsgA3(effs, NqOLAYM_INSERT, NULL, NULL, named(NqCLID_POSTPARTICLEEFFECTMODEL, "Glow"));
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqFIRA_Materials, mats,
                                               NqFIRA_Effects, effs, NqTAG_END);
        const bool ok = NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END) != NULL;
        for (NqOBJ *o : {filer, level, mats, effs}) NqObjectDelete(o);
        return ok;
    }
    // The names of the top objects of an object layer, in order.
    static std::vector<std::string> names(NqOBJ *layer)
    {
        std::vector<std::string> out;
        for (int i = 0; layer && i < NqObjectLayerCount(layer); i++)
            out.push_back(text(NqObjectLayerGet(layer, i), NqRA_Name));
        return out;
    }
    static int find_mapping(NqOBJ *o, void *data)
    {
        if (NqObjectIsOfKind(o, NqCLID_MAPPING)) ((std::vector<NqOBJ *> *)data)->push_back(o);
        return 1;
    }
    // The material names of the mappings in a tree, in the order of the walk.
    static std::vector<std::string> mapped_materials(NqOBJ *tree)
    {
        std::vector<NqOBJ *> found;
        NqSendMsg(tree, NqPRIMM_ENUM, NqRA_Hook, (void *)find_mapping, NqRA_HookData, &found, NqTAG_END);
        std::vector<std::string> out;
        for (NqOBJ *m : found) out.push_back(text(m, NqMAPA_MaterialName));
        return out;
    }
};

} // namespace finsttest
