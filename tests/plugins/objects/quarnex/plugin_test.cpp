// The solid-modelling plug-in as the host loads it: which classes each host gets, the menu
// entry and tool group, no file made by loading, and the multibody library's globals it shares
// with the physics plug-in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chrono/chglobals.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqselect.h"
#include "nqobj/nqlevel.h"
#include "oops/nqplugins.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRX3shapeWire.h"
#include "support/host_classes.h"
#include "support/host_libraries.h"

namespace {

using Reg = int (*)(NqAPP *);

struct Host {
    const char *name;
    std::vector<Reg> libraries;
    std::vector<NqCLID> present, absent;
    bool wire_for_object; // a shape object answers its wire
};

const std::vector<Reg> kBase = {NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses};

std::vector<Reg> plus(std::vector<Reg> base, std::initializer_list<Reg> more)
{
    base.insert(base.end(), more);
    return base;
}

class QrxEntry : public AppFixture {
  protected:
    static std::string plugin(const char *name)
    {
        return std::string(nqtest::plugin_dir()) + "/" + name + NqPLUGIN_SUFFIX;
    }
    void fresh_app(const std::vector<Reg> &libraries)
    {
        if (app) NqAppDelete(app);
        app = NqAppCreate(nullptr, nullptr, NqAA_Gui, nqw(0), NqTAG_END);
        ASSERT_NE(app, nullptr);
        for (Reg reg : libraries) ASSERT_TRUE(reg(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    }
    // The plug-in's exit, as the host calls it before it unloads the plug-in (which stays loaded
    // here until the application ends, its classes with it).
    void library_free(const char *name)
    {
        void *handle = dlopen(plugin(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        auto exit = (int (*)(NqAPP *))dlsym(handle, "NqLibraryFree");
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit(app), 0);
        dlclose(handle);
    }
    // The plug-in's DEFAULT_App as the loaded library holds it.
    static NqAPP *default_app()
    {
        void *handle = dlopen(plugin("quarnex").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) return nullptr;
        NqAPP **app = (NqAPP **)dlsym(handle, "DEFAULT_App");
        NqAPP *value = app ? *app : nullptr;
        dlclose(handle);
        return value;
    }
};

TEST_F(QrxEntry, EachHostGetsTheClassesItsLibrariesCarry)
{
    const std::vector<NqCLID> all = {2233, 2297, 2298, 2299};
    const Host table[] = {
        {"without the draw context", plus(kBase, {NqRegisterObjClasses, NqRegisterLayerClasses}), {}, all, false},
        {"without the primitive layer", plus(kBase, {NqRegisterWinClasses, NqRegisterObjClasses}), {}, all, false},
        {"without a wireframe engine",
         plus(kBase, {NqRegisterWinClasses, NqRegisterGadClasses, NqRegisterObjClasses, NqRegisterLayerClasses,
                      NqRegisterIaClasses}),
         {2233, 2297, 2298},
         {2299},
         false},
        {"without the property gadgets",
         plus(kBase, {NqRegisterWinClasses, NqRegisterObjClasses, NqRegisterLayerClasses, NqRegisterIaClasses,
                      NqRegisterWireClasses}),
         {2233, 2297, 2299},
         {2298},
         false},
        {"with every class",
         plus(kBase, {NqRegisterWinClasses, NqRegisterGadClasses, NqRegisterObjClasses, NqRegisterLayerClasses,
                      NqRegisterRaytrClasses, NqRegisterShadeClasses, NqRegisterIaClasses, NqRegisterWireClasses}),
         all,
         {},
         true},
    };
    for (const Host &host : table) {
        SCOPED_TRACE(host.name);
        fresh_app(host.libraries);
        EXPECT_NE(NqOpenHook(0, const_cast<char *>(plugin("quarnex").c_str()), app), 0);
        EXPECT_EQ(default_app(), app);
        for (NqCLID c : host.present) EXPECT_NE(NqClassFind(c), nullptr) << c;
        for (NqCLID c : host.absent) EXPECT_EQ(NqClassFind(c), nullptr) << c;
        if (!NqClassFind(QRX3CLID_SHAPE)) continue;
        NqOBJ *shape = (NqOBJ *)NqObjectCreate(QRX3CLID_SHAPE, NqTAG_END);
        ASSERT_NE(shape, nullptr);
        NqOBJ *wire = (NqOBJ *)NqSendMsgA3(shape, NqPRIMM_WIREFOROBJECT, NULL, NULL, NULL);
        EXPECT_EQ(wire != nullptr, host.wire_for_object);
        if (wire) {
            EXPECT_TRUE(NqObjectIsOfKind(wire, QRX3CLID_SHAPEWIRE));
            NqObjectDelete(wire);
        }
        NqObjectDelete(shape);
    }
    // The full host's menu entry and tool group.
    std::string entry;
    for (int i = 0; i < NqSelectObjTypeCount(); i++) {
        NqCLID clid = 0;
        const char *label = NqSelectObjType(i, &clid);
        if (clid == QRX3CLID_SHAPE) entry = label ? label : "";
    }
    EXPECT_EQ(entry, "Quarnex Shape");
    ASSERT_NE(NqToolGroupName(2300), nullptr);
    EXPECT_STREQ(NqToolGroupName(2300), "Quarnex Tools");
}

// The tools and their gadgets come with the host's bars and the classes that draw; a host
// without them gets none.
TEST_F(QrxEntry, TheToolsComeWithTheHostsBars)
{
    const std::vector<Reg> full =
        plus(kBase, {NqRegisterWinClasses, NqRegisterGadClasses, NqRegisterObjClasses, NqRegisterLayerClasses,
                     NqRegisterRaytrClasses, NqRegisterShadeClasses, NqRegisterIaClasses, NqRegisterWireClasses});
    // Without the draw context the plug-in registers no class that draws, no tool either.
    const std::vector<Reg> lean = plus(kBase, {NqRegisterObjClasses, NqRegisterLayerClasses});
    for (const std::vector<Reg> *libraries : {&lean, &full}) {
        fresh_app(*libraries);
        const bool bars = NqClassFind(887) != nullptr, controls = NqClassFind(1314) != nullptr;
        EXPECT_NE(NqOpenHook(0, const_cast<char *>(plugin("quarnex").c_str()), app), 0);
        for (NqCLID tool : {2357, 2369, 2452, 2455, 2462, 2464, 2458, 2363, 2366, 2492})
            EXPECT_EQ(NqClassFind(tool) != nullptr, libraries == &full) << tool;
        for (NqCLID gadget : {2361, 2370, 2453, 2456, 2459, 2461, 2465, 2364, 2367, 2493})
            EXPECT_EQ(NqClassFind(gadget) != nullptr, libraries == &full) << gadget;
        if (libraries == &full) {
            EXPECT_TRUE(bars && controls) << "the full host has both bars";
        }
        EXPECT_EQ(NqClassFind(2451) != nullptr, libraries == &full);
    }
}

// The STL save gadget cannot be registered (its class number taken): STEP and IGES are complete,
// the STL IO class is there, no tool is registered, and the plug-in stays loaded.
TEST_F(QrxEntry, AFailedSaveGadgetEndsTheEntryBeforeTheTools)
{
    // Every class nqhost has, the requesters among them.
    fresh_app({[](NqAPP *a) { return nqtest::register_host_libraries(a) ? 1 : 0; }});
    ASSERT_NE(NqClassFind(17), nullptr);
    ASSERT_NE(NqClassCreate(NqCLID_ROOT, 2968, NqRootDispatch, 0, NqRCA_Name, "taken", NqTAG_END), nullptr);
    EXPECT_NE(NqOpenHook(0, const_cast<char *>(plugin("quarnex").c_str()), app), 0);
    for (NqCLID c : {2301, 2302, 2303, 2359, 2304, 2305, 2356, 2360, 2965}) EXPECT_NE(NqClassFind(c), nullptr) << c;
    for (NqCLID c : {2357, 2452, 2492, 2453}) EXPECT_EQ(NqClassFind(c), nullptr) << c;
}

TEST_F(QrxEntry, LoadingMakesNoFile)
{
    const std::filesystem::path cwd = std::filesystem::current_path(), here = home.path() + "/empty";
    std::filesystem::create_directories(here);
    std::filesystem::current_path(here);
    ASSERT_NO_FATAL_FAILURE(
        fresh_app(plus(kBase, {NqRegisterWinClasses, NqRegisterGadClasses, NqRegisterObjClasses, NqRegisterLayerClasses,
                               NqRegisterIaClasses, NqRegisterWireClasses})));
    EXPECT_NE(NqOpenHook(0, const_cast<char *>(plugin("quarnex").c_str()), app), 0);
    NqAppDelete(app);
    app = nullptr;
    EXPECT_TRUE(std::filesystem::is_empty(here));
    std::filesystem::current_path(cwd);
}

// Either plug-in freed, the other's use of the multibody library's globals goes on.
TEST_F(QrxEntry, EitherPlugInFreedTheOthersLibraryGlobalsLiveOn)
{
    for (const char *first : {"quarnex", "movira"}) {
        SCOPED_TRACE(first);
        ASSERT_NO_FATAL_FAILURE(fresh_app({}));
        ASSERT_TRUE(nqtest::register_host_libraries(app));
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(plugin("quarnex").c_str()), app));
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(plugin("movira").c_str()), app));
        chrono::ChGlobals *shared = chrono::GLOBAL_Vars;
        ASSERT_NE(shared, nullptr);
        const bool quarnex_first = std::string(first) == "quarnex";
        library_free(quarnex_first ? "quarnex" : "movira");
        EXPECT_EQ(chrono::GLOBAL_Vars, shared) << "the other plug-in still uses them";
        if (quarnex_first) {
            EXPECT_NE(chrono::GLOBAL_Vars->scripting_engine, nullptr) << "the script engine too";
        }
        library_free(quarnex_first ? "movira" : "quarnex");
        EXPECT_EQ(chrono::GLOBAL_Vars, nullptr) << "gone with the last";
    }
}

} // namespace
