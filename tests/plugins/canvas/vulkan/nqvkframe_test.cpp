// Frames of a Vulkan view on the CPU driver, driven as the host's view drives them: the view's
// camera and size as draw-context tags, then NqDCM_CLEAR and NqDCM_SWAPBUFFERS; what reaches the
// X window is read back.
#include <math.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include "plugins/canvas/vulkan/texture.h"
#include "vkview_fixture.h"

// Xlib after the test framework, whose names its macros (None, Bool) would take.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using vkview::VulkanView;

struct Rgb {
    int r, g, b;
};
// The renderer's clear colour (0.2, 0.2, 0.5) on an 8-bit swapchain.
constexpr Rgb clear_rgb{51, 51, 128};
bool near(const Rgb &a, const Rgb &b) { return abs(a.r - b.r) <= 2 && abs(a.g - b.g) <= 2 && abs(a.b - b.b) <= 2; }

class VulkanFrames : public VulkanView {
  protected:
    NqOBJ *win = nullptr;
    Window xwin = 0;
    void SetUp() override
    {
        VulkanView::SetUp();
        if (!vkview::lavapipe()) return;
        // The renderer's texture where the application's home keeps it.
        const std::string home = getenv("HOME");
        mkdir((home + "/textures").c_str(), 0755);
        std::ifstream in(std::string(nqtest::binary_dir()) + "/tests/vulkan/textures/bluemarble.jpg", std::ios::binary);
        ASSERT_TRUE(in) << "the build writes the test texture";
        std::ofstream(home + "/textures/bluemarble.jpg", std::ios::binary) << in.rdbuf();
        snprintf(texture_name, sizeof texture_name, "%s/textures/bluemarble.jpg", home.c_str());
        win = window(320, 240);
        ASSERT_NE(win, nullptr);
        void *x = nullptr;
        NqGetAttrs(win, NqRA_SysObject, &x, NqTAG_END);
        xwin = (Window)(uintptr_t)x;
        // The camera of the view looks at the swarm round the origin from (2.5, 2.5, 2.5).
        NqVECTOR eye = {2.5, 2.5, 2.5};
        NqFLOAT heading = M_PI / 4, pitch = -asin(1 / sqrt(3.0)), angle = 0.4;
        NqSetAttrs(vmod, NqVMODA_Position, &eye, NqVMODA_RelHeading, &heading, NqVMODA_RelPitching, &pitch,
                   NqVMODA_Scale, &angle, NqTAG_END);
    }
    void TearDown() override
    {
        if (win) NqObjectDelete(win);
        VulkanView::TearDown();
    }

    Rgb pixel(int x, int y)
    {
        Display *dpy = (Display *)NqHostCanvasDisplay();
        XSync(dpy, False);
        XImage *image = XGetImage(dpy, xwin, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return {-1, -1, -1};
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {(int)((p >> 16) & 0xff), (int)((p >> 8) & 0xff), (int)(p & 0xff)};
    }
    // Frames until the pixel at each point satisfies its test; a presented image shows when the
    // next one is presented, and the CPU driver takes seconds a frame for the whole swarm: a
    // few frames at most.
    struct Check {
        int x, y;
        bool globe; // else the clear colour
    };
    bool frames_until(NqOBJ *dc, int width, int height, std::vector<Check> checks)
    {
        for (int frame = 0; frame < 4; frame++) {
            EXPECT_EQ(NqHostViewFrame(dc, vmod, width, height), 1);
            bool all = true;
            for (int i = 0; i < 10 && !(all = seen(checks)); i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (all) return true;
        }
        for (const std::string &e : errors()) ADD_FAILURE() << e;
        for (const Check &c : checks) {
            const Rgb p = pixel(c.x, c.y);
            ADD_FAILURE() << c.x << "," << c.y << (c.globe ? " globe: " : " clear: ") << p.r << " " << p.g << " "
                          << p.b;
        }
        return false;
    }
    bool seen(const std::vector<Check> &checks)
    {
        for (const std::string &e : errors()) ADD_FAILURE() << e;
        for (const Check &c : checks) {
            const Rgb p = pixel(c.x, c.y);
            if (p.r < 0 || near(p, clear_rgb) == c.globe) return false;
        }
        return true;
    }
};

TEST_F(VulkanFrames, AViewFrameShowsTheSwarmOnTheClearColourAndFollowsAResize)
{
    NQ_NEEDS_LAVAPIPE();
    NqOBJ *dc = (NqOBJ *)NqSendMsgA3(win, NqCVM_NEWDRAWCONTEXT, NULL, NULL, NULL);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(frames_until(dc, 320, 240,
                             {{1, 1, false}, {318, 1, false}, {1, 238, false}, {318, 238, false}, {160, 120, true}}));

    // The window grows; the frames are of the new size up to its corner.
    NqHostResizeCanvasWidget(widgets.back(), 400, 300);
    NqSetAttrs(win, NqWGA_Width, NqIntToWord(400), NqWGA_Height, NqIntToWord(300), NqTAG_END);
    EXPECT_TRUE(frames_until(dc, 400, 300, {{398, 298, false}, {200, 150, true}}));
    NqDCVULKANSTATE s;
    ASSERT_TRUE(NqDcVulkanState(dc, &s));
    EXPECT_EQ(s.width, 400);
    EXPECT_EQ(s.dirty & 0x60, 0) << "the swapchain took the size";

    // A copy of the context draws as well, once the original is gone.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(win, NqCVM_COPYDRAWCONTEXT, NULL, NULL, dc);
    ASSERT_NE(copy, nullptr);
    NqSendMsgA3(win, NqCVM_RELEASEDRAWCONTEXT, NULL, NULL, dc);
    NqVECTOR eye = {-2.5, 2.5, -2.5}; // from the other side: the corners must be drawn anew
    NqFLOAT heading = -3 * M_PI / 4;
    NqSetAttrs(vmod, NqVMODA_Position, &eye, NqVMODA_RelHeading, &heading, NqTAG_END);
    EXPECT_TRUE(frames_until(copy, 400, 300, {{1, 1, false}, {398, 298, false}, {200, 150, true}}));
}

} // namespace
