// The Vulkan window in a toolkit widget on the test's X server: its registration, its X window,
// its backdrop buffer, the options it passes to its draw contexts, its background colour and the
// shading-mode buttons of the view-settings bar.

#include <string.h>

#include "vkview_fixture.h"

// Xlib after the test framework, whose names its macros (None, Bool) would take.
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

namespace {

using vkview::VulkanView;
using VulkanWindow = VulkanView;

TEST_F(VulkanWindow, ASecondRegistrationSaysSoAndRegistersNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(NqRegisterVulkanClass(app), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Vulkan DC\n");
}

// Tiles of 256 pixels: a size needing other tile counts takes a new buffer, one of the same
// counts keeps the buffer and only the size, 0 frees it.
TEST_F(VulkanWindow, TheBackdropFollowsItsTileCounts)
{
    struct Step {
        NqINT width, height, columns, rows;
        bool same_buffer, buffer;
    };
    const Step steps[] = {
        {300, 200, 2, 1, false, true}, {500, 250, 2, 1, true, true}, {513, 257, 3, 2, false, true},
        {0, 0, 0, 0, false, false},    {1, 1, 1, 1, false, true},
    };
    NqBACKDROP b = {};
    b.tile = 256;
    NqUBYTE *before = nullptr;
    for (const Step &s : steps) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        EXPECT_EQ(NqResizeBackDropBuffer(&b, s.width, s.height), 1);
        EXPECT_EQ(b.width, s.width);
        EXPECT_EQ(b.height, s.height);
        EXPECT_EQ(b.pixels != nullptr, s.buffer);
        if (!s.buffer) continue;
        EXPECT_EQ(b.columns, s.columns);
        EXPECT_EQ(b.rows, s.rows);
        if (s.same_buffer) {
            EXPECT_EQ(b.pixels, before);
        }
        // The whole buffer is there (the sanitizer checks the last byte).
        b.pixels[NqBackDropBytes(b.columns, b.rows, b.tile) - 1] = 1;
        before = b.pixels;
    }
    EXPECT_EQ(NqBackDropBytes(2, 1, 256), 512u * 1024u);
    NqFreeBackDropBuffer(&b);
    EXPECT_EQ(b.pixels, nullptr);
}

// A wide view's buffer is counted in 64 bits: 65535 x 8192 pixels is 2 GiB, beyond what an int
// holds; a buffer that cannot be had is reported and left empty.
TEST_F(VulkanWindow, AWideBackdropIsCountedInSixtyFourBitsAndRefusedWhenTooLarge)
{
    EXPECT_EQ(NqBackDropBytes(256, 32, 256), 2147483648ull);
    EXPECT_EQ(NqBackDropBytes(256, 256, 256), 17179869184ull);
    NqBACKDROP b = {};
    b.tile = 256;
    clearErrors();
    EXPECT_EQ(NqAllocateBackDropBuffer(&b, 65535, 65535), 0);
    EXPECT_EQ(b.pixels, nullptr);
    EXPECT_TRUE(reported("Can not allocate backdrop buffer"));
    // A buffer there before goes as well when the new one cannot be had.
    ASSERT_EQ(NqAllocateBackDropBuffer(&b, 10, 10), 1);
    clearErrors();
    EXPECT_EQ(NqAllocateBackDropBuffer(&b, 65535, 65535), 0);
    EXPECT_EQ(b.pixels, nullptr);
    EXPECT_TRUE(reported("Can not allocate backdrop buffer"));
}

// The window lives inside the widget's window; the geometry sizes it (never below 1 x 1).
TEST_F(VulkanWindow, ItsXWindowIsAChildOfTheWidgetAndFollowsTheGeometry)
{
    NqOBJ *w = window(120, 80, NqCVA_Backdrop, 1);
    ASSERT_NE(w, nullptr);
    Display *dpy = (Display *)NqHostCanvasDisplay();
    void *xwin = nullptr;
    NqINT available = 0;
    NqGetAttrs(w, NqRA_SysObject, &xwin, NqCVA_Available, &available, NqTAG_END);
    EXPECT_EQ(available, 1);
    ASSERT_NE(xwin, nullptr);
    EXPECT_NE(xwin, widgets.back()) << "the X window, not the widget";
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    ASSERT_TRUE(XQueryTree(dpy, (Window)(uintptr_t)xwin, &root, &parent, &children, &n));
    if (children) XFree(children);
    EXPECT_EQ(parent, XtWindow((Widget)widgets.back()));
    struct Size {
        NqINT w, h;
        unsigned xw, xh;
    };
    for (const Size &s : {Size{300, 200, 300, 200}, Size{0, 0, 1, 1}}) {
        NqSetAttrs(w, NqWGA_Width, NqIntToWord(s.w), NqWGA_Height, NqIntToWord(s.h), NqTAG_END);
        XWindowAttributes a;
        XSync(dpy, False);
        ASSERT_TRUE(XGetWindowAttributes(dpy, (Window)(uintptr_t)xwin, &a));
        EXPECT_EQ((unsigned)a.width, s.xw);
        EXPECT_EQ((unsigned)a.height, s.xh);
    }
    NqObjectDelete(w);
}

// The view watches its canvas's window: an exposure reaches the canvas through the host's
// handler, and one still queued for the window when the canvas goes reaches nothing, also when
// the widget went before the canvas.
TEST_F(VulkanWindow, AnEventQueuedForTheWindowWhenItGoesReachesNothing)
{
    enum Ending { KEPT, DELETED, WIDGET_FIRST };
    for (Ending ending : {KEPT, DELETED, WIDGET_FIRST}) {
        SCOPED_TRACE(ending);
        NqOBJ *w = window(64, 48);
        ASSERT_NE(w, nullptr);
        Display *dpy = (Display *)NqHostCanvasDisplay();
        void *xwin = nullptr;
        NqGetAttrs(w, NqRA_SysObject, &xwin, NqTAG_END);
        ASSERT_NE(xwin, nullptr);
        NqHostProcessCanvasEvents(); // what mapping it brought
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xexpose.type = Expose;
        e.xexpose.display = dpy;
        e.xexpose.window = (Window)(uintptr_t)xwin;
        e.xexpose.width = 64;
        e.xexpose.height = 48;
        ASSERT_NE(XSendEvent(dpy, (Window)(uintptr_t)xwin, False, ExposureMask, &e), 0);
        XSync(dpy, False); // queued on the toolkit's connection
        if (ending == WIDGET_FIRST) NqSetAttrs(w, NqRA_SysObject, NULL, NqTAG_END);
        if (ending != KEPT) NqObjectDelete(w);
        const int taken = NqHostProcessCanvasEvents();
        if (ending == KEPT) {
            EXPECT_GE(taken, 1);
            NqObjectDelete(w);
        } else {
            EXPECT_EQ(taken, 0);
        }
    }
}

// A TrueColor display and no draw context yet: the index a Vulkan draw context would give, 0.
TEST_F(VulkanWindow, TheBackgroundWithoutADrawContextIsIndexZero)
{
    NqOBJ *w = window(64, 64);
    ASSERT_NE(w, nullptr);
    NqINT background = -1;
    NqOBJ *palette = (NqOBJ *)1;
    NqGetAttrs(w, NqCVA_BackgroundColor, &background, NqCVA_Palette, &palette, NqTAG_END);
    EXPECT_EQ(background, 0);
    EXPECT_EQ(palette, nullptr) << "no palette on a TrueColor visual";
    NqObjectDelete(w);
}

TEST_F(VulkanWindow, UnsupportedOptionsAreReportedAndTheListGoesOn)
{
    NqOBJ *w = window(64, 64);
    ASSERT_NE(w, nullptr);
    clearErrors();
    NqSetAttrs(w, NqCVA_Unsupported, NqIntToWord(1), NqCVA_ClipLeft, NqIntToWord(7), NqTAG_END);
    EXPECT_TRUE(reported("Not implemented yet"));
    EXPECT_EQ(int_of(w, NqCVA_ClipLeft), 7);
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_VULKANCANVAS, NqVKCM_GETFEATURES, NULL, NULL, NULL)), 0);
    NqObjectDelete(w);
}

TEST_F(VulkanWindow, TheShadingButtonsAskTheViewAndRecordAPressOnIt)
{
    ASSERT_EQ(NqViewBarModeCount(), 2);
    const NqVIEWBARMODEENTRY *shaded = NqViewBarModeAt(0), *wire = NqViewBarModeAt(1);
    EXPECT_STREQ(shaded->text, "Shaded");
    EXPECT_STREQ(wire->tooltip, "Wireframe Vulkan rendering");
    EXPECT_EQ(shaded->canvas, (NqINT)NqCLID_VULKANCANVAS);
    ASSERT_NE(shaded->icon, nullptr);
    EXPECT_NE(shaded->icon(), nullptr);
    for (NqINT on : {1, 0}) {
        NqSetAttrs(vmod, NqVMODA_Shaded, NqIntToWord(on), NqTAG_END);
        EXPECT_EQ(shaded->callback(0, vmod, 1), on);
        EXPECT_EQ(wire->callback(0, vmod, 1), !on);
    }
    EXPECT_EQ(shaded->callback(0, nullptr, 0), 0);
    NqMacroRecorderClear(recorder);
    EXPECT_EQ(NqViewBarPress(0, vmod), 1);
    const auto recorded = actions();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_STREQ((const char *)tag_of(recorded[0], NqMCT_ObjName), "NqCurrentView");
    EXPECT_EQ(tag_of(recorded[0], NqMCT_ExecOn), vmod);
    EXPECT_EQ(NqWordToInt(tag_of(recorded[0], NqMCT_ExecTag)), NqVMODA_Shaded);
    EXPECT_EQ(NqWordToInt(tag_of(recorded[0], NqMCT_ExecParam)), 1);
    EXPECT_EQ(int_of(vmod, NqVMODA_Shaded), 1) << "the host applied it";
}

// With the CPU driver: contexts made through the window get its options at once.
TEST_F(VulkanWindow, Flag02ReachesEveryDrawContext)
{
    NQ_NEEDS_LAVAPIPE();
    NqOBJ *w = window(64, 48);
    ASSERT_NE(w, nullptr);
    std::vector<NqOBJ *> dcs;
    for (int i = 0; i < 3; i++) {
        NqOBJ *dc = (NqOBJ *)NqSendMsgA3(w, NqCVM_NEWDRAWCONTEXT, NULL, NULL, NULL);
        ASSERT_NE(dc, nullptr) << errors().size();
        dcs.push_back(dc);
    }
    NqSetAttrs(w, NqCVA_Flag02, NqIntToWord(1), NqTAG_END);
    for (NqOBJ *dc : dcs) {
        NqDCVULKANSTATE s;
        ASSERT_TRUE(NqDcVulkanState(dc, &s));
        EXPECT_TRUE(s.flags & 2);
        EXPECT_EQ(s.width, 64);
        EXPECT_EQ(s.height, 48);
        EXPECT_EQ(s.has_shell, 1);
    }
    NqSendMsgA3(w, NqCVM_RELEASEDRAWCONTEXT, NULL, NULL, dcs[1]);
    NqObjectDelete(w); // the other two go with it
}

} // namespace
