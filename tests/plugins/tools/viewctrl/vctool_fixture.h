// Fixture of the view-control tools' tests: the host's interaction classes, the view-control
// plug-in loaded from the build's plug-in folder, and a scene whose layer has a view-model
// layer with one view model (its active 3D one) shown by a view; tools are made in a window
// with that layer, as the host's tool box makes them.
#pragma once

#include <dlfcn.h>

#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqcode/nqcodestandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqview.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqgadget.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "plugins/tools/viewctrl/nqvctool.h"
#include "support/nqtestdirs.h"

namespace vctest {

// A registration function of the loaded plug-in, by its name (the host keeps the plug-in open).
inline int (*plugin_function(const char *name))(NqAPP *)
{
    const std::string path = std::string(nqtest::plugin_dir()) + "/libnqviewctrl.so";
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return nullptr;
    auto f = (int (*)(NqAPP *))dlsym(h, name);
    dlclose(h);
    return f;
}

// One view: its view model in a view-model layer of its own, on a layer of its own.
struct Scene {
    NqOBJ *layer = nullptr, *views = nullptr, *vmod = nullptr, *view = nullptr;
    void make(NqOBJ *on_layer)
    {
        layer = on_layer;
        vmod = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
        view = (NqOBJ *)NqObjectCreate(NqCLID_VIEW, NqTAG_END);
        views = (NqOBJ *)NqObjectCreate(NqCLID_VMODLAYER, NqVMODLAYERA_Active3DViewModel, vmod, NqTAG_END);
        NqSetAttrs(vmod, NqVMODA_View, view, NqTAG_END);
        NqSetAttrs(layer, NqLAYA_ViewModels, views, NqTAG_END);
    }
    void release()
    {
        if (layer) NqSetAttrs(layer, NqLAYA_ViewModels, NULL, NqTAG_END);
        for (NqOBJ *o : {vmod, views, view})
            if (o) NqObjectDelete(o);
        vmod = views = view = nullptr;
    }
};

class VcToolTest : public iatest::IaTest {
  protected:
    Scene scene;
    NqOBJ *window = nullptr;
    std::vector<NqOBJ *> tools;

    void SetUp() override
    {
        IaTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqviewctrl")));
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
        scene.make(current);
    }
    void TearDown() override
    {
        for (NqOBJ *t : tools) NqObjectDelete(t);
        tools.clear();
        NqObjectDelete(window);
        idle();
        scene.release();
        NqHostSetKeyDown("Shift", 0);
        IaTest::TearDown();
    }

    void idle()
    {
        for (int i = 0; i < 100 && NqAppDoIdle(app); i++) {}
    }
    // A tool of class `clid` on `layer` (the scene's when NULL), its state shown.
    NqOBJ *tool(NqCLID clid, NqOBJ *layer = nullptr)
    {
        NqOBJ *t =
            (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, window, NqTOOLA_Layer, layer ? layer : current, NqTAG_END);
        EXPECT_NE(t, nullptr) << clid;
        if (t) tools.push_back(t);
        idle();
        return t;
    }
    static void *press(NqOBJ *tool)
    {
        return NqSendMsgA3(tool, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    }
    static NqINT value(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    // The recorded actions (NqMCM_EXECSNDMSG) since the last clear.
    std::vector<const NqMACRORECORD *> actions() const
    {
        std::vector<const NqMACRORECORD *> out;
        for (int i = 0; i < NqMacroRecorderCount(macros()); i++)
            if (NqMacroRecorderAt(macros(), i)->method == NqMCM_EXECSNDMSG)
                out.push_back(NqMacroRecorderAt(macros(), i));
        return out;
    }
};

} // namespace vctest
