// What the VRML plug-in's tests share: the plug-in registered on the host's classes as nqhost
// registers it, a scene with a filer, its layers and animator, and written files read back.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nqcode/nqanimator.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystem.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "support/filer_scene.h"
#include "support/host_classes.h"
#include "vrml97/vrml97.h"

namespace vrmltest {

using nqtest::slurp;

inline void write_file(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

// A scene as nqhost makes it: the layer list's current layer with its primitive layer showing the
// scene level, a material layer and an animator, and a filer on them.
struct Scene : nqtest::FilerScene {
    explicit Scene(NqAPP *app) : FilerScene(app, {true, false, false, true}) {}
    NqINT format() const { return saver(NqVRML_FORMATNAME); }
    bool save(const std::string &file) { return save_as(file, NqVRML_FORMATNAME); }
    // The scene level's children.
    std::vector<NqOBJ *> top() const
    {
        std::vector<NqOBJ *> out;
        NqOBJ *o;
        for (intptr_t i = 0; (o = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i)); i++)
            out.push_back(o);
        return out;
    }
};

inline const char *name_of(NqOBJ *o)
{
    const char *n = nullptr;
    NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
    return n ? n : "";
}

inline std::vector<NqOBJ *> children(NqOBJ *level)
{
    std::vector<NqOBJ *> out;
    NqOBJ *o;
    for (intptr_t i = 0; (o = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i)); i++)
        out.push_back(o);
    return out;
}

// The plug-in registered as nqhost loads it, in a fresh home and registry.
class VrmlTest : public HostClassesFixture {
  protected:
    Scene *scene = nullptr;
    std::string dir;

    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_EQ(NqLibraryInit(app), 1);
        ASSERT_NE(NqClassFind(NqCLID_VRML), nullptr);
        dir = home.path() + "/vrml";
        std::filesystem::create_directories(dir);
        scene = new Scene(app);
        ASSERT_TRUE(scene->filer && scene->root);
        ASSERT_GT(scene->format(), 0);
        NqHostNoticesClear();
        clearErrors();
    }
    void TearDown() override
    {
        if (scene) scene->release(app);
        delete scene;
        scene = nullptr;
        HostClassesFixture::TearDown();
    }
    static CVRMLConfiguration &config()
    {
        CVRMLConfiguration *c = nullptr;
        NqGetClassAttrs(NqCLID_VRML, NqVRMLCA_Config, &c, NqTAG_END);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }
    // Saved as VRML97 and read back by our library: the graph (empty when the file did not load).
    bool export_graph(vrml97::SceneGraph &graph, const std::string &name = "scene.wrl")
    {
        if (!scene->save(path(name))) return false;
        return graph.load(path(name).c_str());
    }
    NqOBJ *cube(const char *name, NqOBJ *parent = nullptr)
    {
        return scene->add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, name, NqTAG_END), parent);
    }
    NqOBJ *level(const char *name, NqOBJ *parent = nullptr)
    {
        return scene->add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqTAG_END), parent);
    }
};

} // namespace vrmltest
