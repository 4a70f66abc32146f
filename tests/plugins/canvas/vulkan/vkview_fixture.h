// Fixture of the Vulkan view's tests: the host's libraries and the plug-in's entry (its objects
// are linked into the program), the macro recorder, a view model with its view-model layer on a
// layer of its own, and toolkit widgets on the test's X server.
#pragma once

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqviewbar.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqfile.h"
#include "oops/nqidle.h"
#include "oops/nqpersist.h"
#include "plugins/canvas/vulkan/nqvulkan.h"
#include "support/host_classes.h"

// The thread layer's X lock, linked into the program (xtthr.h brings the toolkit's macros).
extern "C" void XMutexInit(void);

namespace vkview {

// Whether the CPU driver can be opened (mesa-vulkan-drivers); frames need it.
inline bool lavapipe()
{
    static void *const driver = dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE);
    return driver != nullptr && getenv("NQ_VULKAN_ALLOW_CPU") != nullptr;
}
#define NQ_NEEDS_LAVAPIPE()                                                                                            \
    if (!vkview::lavapipe())                                                                                           \
    GTEST_SKIP() << "the CPU Vulkan driver (lavapipe, Debian mesa-vulkan-drivers) with NQ_VULKAN_ALLOW_CPU=1 is "      \
                    "needed"

// The program's home comes back after a test that had one of its own (the renderer's tests of
// the same program keep their texture there).
struct HomeKept {
    std::string saved = getenv("HOME") ? getenv("HOME") : "";
    HomeKept() = default;
    HomeKept(const HomeKept &) = delete;
    HomeKept &operator=(const HomeKept &) = delete;
    ~HomeKept() { setenv("HOME", saved.c_str(), 1); }
};

class VulkanView : private HomeKept, public HostClassesFixture {
  protected:
    NqOBJ *recorder = nullptr, *layer = nullptr, *prims = nullptr, *views = nullptr, *vmod = nullptr;
    std::vector<void *> widgets;

    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        static bool lock_made = false;
        if (!lock_made) XMutexInit(), lock_made = true;
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        ASSERT_EQ(NqLibraryInit(app), 1);
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        vmod = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqVMODA_CanvasClass, NqIntToWord(NqCLID_VULKANCANVAS), NqTAG_END);
        views = (NqOBJ *)NqObjectCreate(NqCLID_VMODLAYER, NqVMODLAYERA_Active3DViewModel, vmod, NqTAG_END);
        ASSERT_TRUE(layer && prims && vmod && views);
        NqSetAttrs(layer, NqLAYA_ViewModels, views, NqTAG_END);
        NqMacroRecorderSetScene(recorder, layer, prims);
    }
    void TearDown() override
    {
        idle();
        if (layer) NqSetAttrs(layer, NqLAYA_ViewModels, NULL, NqTAG_END);
        for (NqOBJ *o : {views, vmod, layer, prims})
            if (o) NqObjectDelete(o);
        idle();
        for (void *w : widgets) NqHostDestroyCanvasWidget(w);
        NqAppSetMacros(app, NULL); // the application's reference was the recorder's last
        NqLibraryFree(app);
        HostClassesFixture::TearDown();
    }

    void idle()
    {
        for (int i = 0; i < 100 && NqAppDoIdle(app); i++) {}
    }
    void *widget(int width, int height)
    {
        void *w = NqHostCanvasWidget(width, height);
        if (w) widgets.push_back(w);
        return w;
    }
    // A Vulkan window in a new widget of that size, watched as the host's view watches its canvas.
    NqOBJ *window(int width, int height, NqINT flag = NqTAG_IGNORE, NqINT value = 0)
    {
        void *w = widget(width, height);
        EXPECT_NE(w, nullptr) << "no X server";
        NqOBJ *canvas = (NqOBJ *)NqObjectCreate(NqCLID_VULKANCANVAS, NqRA_SysObject, w, NqWGA_Width, NqIntToWord(width),
                                                NqWGA_Height, NqIntToWord(height), flag, NqIntToWord(value), NqTAG_END);
        if (canvas) {
            EXPECT_EQ(NqHostWatchCanvas(canvas), 1);
        }
        return canvas;
    }
    // The recorded actions since the last clear.
    std::vector<const NqMACRORECORD *> actions() const
    {
        std::vector<const NqMACRORECORD *> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++)
            if (NqMacroRecorderAt(recorder, i)->method == NqMCM_EXECSNDMSG)
                out.push_back(NqMacroRecorderAt(recorder, i));
        return out;
    }
    static void *tag_of(const NqMACRORECORD *rec, NqINT tag)
    {
        const NqTAG *t = NqTagFind(tag, rec->tags);
        return t ? t->value : (void *)-1;
    }
    static NqINT int_of(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqFLOAT float_of(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

} // namespace vkview
