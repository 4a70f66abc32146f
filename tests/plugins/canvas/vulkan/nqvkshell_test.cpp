// The Vulkan shell and renderer on an X window of the test's X server, on the CPU driver.
// The test framework before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>
#include <support/nqtestdirs.h>

#include <plugins/canvas/vulkan/dynamicpath.h>
#include <plugins/canvas/vulkan/hologram.h>
#include <plugins/canvas/vulkan/nqdcvulkanxlib.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stb_image_write.h>

#include <chrono>
#include <dlfcn.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace {

// The CPU driver stays mapped after the loader lets it go, so that what it keeps until the end
// is named by its library (the suppression file names it) instead of an unknown module.
const bool driver_kept = dlopen("libvulkan_lvp.so", RTLD_NOW | RTLD_NODELETE) != nullptr;

// Channels run from 0 to 255. They are signed so that -1 can stand for a pixel that could not be
// read, which matches neither the clear colour nor the globe.
struct Rgb {
    int r, g, b;
};

// The clear colour (0.2, 0.2, 0.5) on the 8-bit swapchain.
constexpr Rgb clear_rgb{51, 51, 128};

// Compares channel by channel. The tolerance absorbs rounding: 0.5 x 255 is 127.5, which may
// arrive as 127 or 128.
bool near(const Rgb &a, const Rgb &b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The renderer with a small swarm: the CPU driver draws the whole one (24576 globes of 1520
// triangles) in seconds a frame.
class SmallHologram : public Hologram {
  public:
    // Passes the thread count through, because the tests choose between inline and threaded
    // workers with it, and fixes the swarm at 256 instances.
    explicit SmallHologram(int threads) : Hologram({}, threads, 256) {}
};

// A test window of its own on the test's display, and the renderer's texture in the home.
class VulkanShell : public ::testing::Test {
  protected:
    // Prepares what a shell needs before it is constructed: the driver, a display connection and a
    // texture file whose path the renderer finds in texture_name.
    void SetUp() override
    {
        ASSERT_TRUE(driver_kept) << dlerror();
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X server (DISPLAY=" << (getenv("DISPLAY") ? getenv("DISPLAY") : "") << ")";
        const std::string home = getenv("HOME");
        // The folder may remain from an earlier test, so the result is not looked at.
        mkdir((home + "/textures").c_str(), 0755);
        const std::string texture = home + "/textures/bluemarble.jpg";
        std::ifstream in(std::string(nqtest::binary_dir()) + "/tests/vulkan/textures/bluemarble.jpg", std::ios::binary);
        ASSERT_TRUE(in) << "the build writes the test texture";
        std::ofstream(texture, std::ios::binary) << in.rdbuf();
        // texture_name is a global buffer of fixed size. A test that wants another picture
        // overwrites it before calling create().
        snprintf(texture_name, sizeof texture_name, "%s", texture.c_str());
    }
    // The windows go first, as destroying them needs the open connection. The texture name is
    // emptied so that the next test does not inherit it.
    void TearDown() override
    {
        for (Window w : windows) XDestroyWindow(display, w);
        if (display) XCloseDisplay(display);
        texture_name[0] = 0;
    }

    // Windows side by side, so that none hides another's pixels.
    Window make_window(unsigned width, unsigned height)
    {
        // Windows start 200 pixels apart, so two of them stay clear of each other as long as the
        // left one is no wider than that.
        const int x = static_cast<int>(windows.size()) * 200;
        Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, 0, width, height, 0, 0, 0);
        XMapWindow(display, w);
        // Waits until the server has handled the requests. The shell opens a display connection of
        // its own, which could otherwise look for the window before it exists.
        XSync(display, False);
        windows.push_back(w);
        return w;
    }

    // Reads a single pixel back from the X server, so the tests judge what arrived in the window
    // and not what the renderer believes it drew.
    Rgb pixel(Window w, int x, int y)
    {
        XSync(display, False);
        XImage *image = XGetImage(display, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return {-1, -1, -1};
        unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        // The pixel value holds red, green and blue from the high byte to the low: 0x333380
        // becomes 51, 51, 128.
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }

    // Draws frames until the window's pixel at (x, y) satisfies `ok` (a presented image reaches
    // the server a little later), at most a few seconds.
    template <typename F>
    Rgb frames_until(nqdcvulkanxlib &shell, Hologram &renderer, Window w, int x, int y, F ok)
    {
        Rgb seen{-1, -1, -1};
        // The pauses alone add up to 2 seconds over 100 rounds; the drawing time comes on top.
        for (int i = 0; i < 100; ++i) {
            renderer.on_tick();
            shell.clear();
            shell.swapbuffers();
            // Lets the device finish the frame before the pixel is read, so the remaining delay is
            // just the way to the server.
            vk::DeviceWaitIdle(shell.context().dev);
            seen = pixel(w, x, y);
            if (ok(seen)) return seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Hands back the last colour seen, so that a failed expectation can print it.
        return seen;
    }

    // Stays null until SetUp has opened it, which TearDown checks before closing.
    Display *display = nullptr;
    std::vector<Window> windows;
};

// Follows one shell through its whole life: create, build the swapchain, draw, resize, draw again,
// dispose.
TEST_F(VulkanShell, AFrameShowsTheClearColourAroundTheGlobesAndGoesOnAfterAResize)
{
    Window w = make_window(640, 480);
    SmallHologram renderer(2);
    nqdcvulkanxlib shell(renderer, w);
    shell.create();
    shell.resize_swapchain(640, 480);
    EXPECT_EQ(shell.context().extent.width, 640u);
    EXPECT_EQ(shell.context().back_buffers.size(), 2u);
    EXPECT_EQ(renderer.frames().size(), 2u);

    auto is_clear = [](const Rgb &c) { return near(c, clear_rgb); };
    // The four corners lie outside the globes, and together they show that the cleared area spans
    // the full 640 x 480.
    for (auto [x, y] : {std::pair<int, int>{0, 0}, {639, 0}, {0, 479}, {639, 479}}) {
        Rgb c = frames_until(shell, renderer, w, x, y, is_clear);
        EXPECT_TRUE(is_clear(c)) << x << "," << y << ": " << c.r << " " << c.g << " " << c.b;
    }
    // The centre globe shows its texture unlit: red and yellow, no blue.
    auto is_globe = [](const Rgb &c) { return c.r >= 200 && c.b <= 60; };
    // The camera looks at the origin, where the centre globe stands, so the globe covers the
    // middle of the window.
    Rgb centre = frames_until(shell, renderer, w, 320, 240, is_globe);
    EXPECT_TRUE(is_globe(centre)) << centre.r << " " << centre.g << " " << centre.b;

    // The view's camera holds until the swapchain is built again; then the built-in one looks
    // from the last eye at the origin.
    renderer.update_camera({3, 1, 2}, {0, 0, 1}, {0, 0, 1}, vkm::perspective(0.8f, 2.0f, 0.5f, 50.0f));
    XResizeWindow(display, w, 320, 200);
    XSync(display, False);
    shell.resize_swapchain(320, 200);
    // The factors apply from right to left: first the view, then the projection, then the change
    // to Vulkan's clip space. The aspect ratio is that of the new size, 320 / 200 = 1.6.
    const vkm::mat4 built_in = vkm::mul(vkm::mul(vkm::vulkan_clip(), vkm::perspective(0.4f, 1.6f, 0.1f, 100.0f)),
                                        vkm::look_at({3, 1, 2}, {0, 0, 0}, {0, 0, 1}));
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(renderer.view_projection()[static_cast<size_t>(k)], built_in[static_cast<size_t>(k)], 1e-5f) << k;
    EXPECT_EQ(shell.context().extent.width, 320u);
    EXPECT_EQ(shell.context().extent.height, 200u);
    EXPECT_EQ(renderer.extent().width, 320u);
    // The last pixel of the new size shows that drawing goes on with the rebuilt swapchain and
    // reaches its edge.
    Rgb corner = frames_until(shell, renderer, w, 319, 199, is_clear);
    EXPECT_TRUE(is_clear(corner)) << corner.r << " " << corner.g << " " << corner.b;
    shell.dispose();
    // The frames belong to the attached device, so none may remain once the shell is disposed.
    EXPECT_EQ(renderer.frames().size(), 0u);
}

TEST_F(VulkanShell, OneHardwareThreadRunsItsWorkerInlineAndAMissingTextureIsNoError)
{
    // Replaces the path from SetUp with a file that does not exist. It has to happen before
    // create(), which loads the texture.
    snprintf(texture_name, sizeof texture_name, "%s/textures/none.jpg", getenv("HOME"));
    Window w = make_window(160, 120);
    SmallHologram renderer(1);
    nqdcvulkanxlib shell(renderer, w);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    shell.create();
    // Flushes what is still buffered in std::cout, which would otherwise be missing from the
    // captured text.
    std::cout.flush();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // Two messages are expected: the one with the path on the error stream and a short one on
    // standard output. Neither stops create().
    EXPECT_NE(err.find("Failed to load texture: " + std::string(texture_name)), std::string::npos) << err;
    EXPECT_NE(out.find("Failed to load texture!"), std::string::npos) << out;

    ASSERT_EQ(renderer.workers().size(), 1u);
    EXPECT_FALSE(renderer.multithread());
    auto &worker = *renderer.workers()[0];
    // With one thread no worker thread is started and the tick does the step itself. That is why
    // the count below can be read without waiting, and why two ticks give exactly 2.
    EXPECT_FALSE(worker.running());
    EXPECT_EQ(worker.state(), Hologram::Worker::INIT);
    renderer.on_tick();
    renderer.on_tick();
    EXPECT_EQ(worker.steps(), 2u);
    shell.resize_swapchain(160, 120);
    Rgb c = frames_until(shell, renderer, w, 0, 0, [](const Rgb &c) { return near(c, clear_rgb); });
    EXPECT_TRUE(near(c, clear_rgb));
    EXPECT_EQ(worker.state(), Hologram::Worker::INIT);
    shell.dispose();
}

// Ticks are signals, not a queue: ticks that arrive while a worker is still busy or blocked merge
// into one step.
TEST_F(VulkanShell, TwoTicksBeforeAWorkerWakesGiveOneStep)
{
    Window w = make_window(64, 64);
    SmallHologram renderer(2);
    nqdcvulkanxlib shell(renderer, w);
    shell.create();
    ASSERT_EQ(renderer.workers().size(), 2u);
    ASSERT_TRUE(renderer.multithread());
    for (auto &worker : renderer.workers()) {
        // A started worker runs a first job without a tick. Waiting for it here gives a known
        // count of 1 to build on.
        worker->wait_idle();
        EXPECT_TRUE(worker->running());
        EXPECT_EQ(worker->steps(), 1u); // its first job
    }
    {
        // Holding the workers' locks keeps them from picking up work while both ticks are sent.
        // The mutexes are recursive, so a tick on this same thread can lock them again. The locks
        // are released at the end of the block.
        std::vector<std::unique_lock<std::recursive_mutex>> held;
        for (auto &worker : renderer.workers()) held.push_back(worker->hold());
        renderer.on_tick();
        renderer.on_tick();
    }
    for (auto &worker : renderer.workers()) {
        worker->wait_idle();
        // One step from the first job and one for both ticks make 2; a queue of ticks would have
        // given 3.
        EXPECT_EQ(worker->steps(), 2u);
    }
    shell.dispose();
    ASSERT_EQ(renderer.workers().size(), 2u);
    // Disposing stops the threads but keeps the worker objects, so their state can still be
    // examined.
    for (auto &worker : renderer.workers()) {
        EXPECT_FALSE(worker->running());
        EXPECT_EQ(worker->state(), Hologram::Worker::INIT);
    }
}

// The Vulkan functions are called through one current table for the process, while each shell has
// its own. Two shells alive together show whether the right table is in use after one of them
// ends.
TEST_F(VulkanShell, TheOlderOfTwoViewsKeepsDrawingWhenTheNewerGoes)
{
    Window older_window = make_window(96, 64), newer_window = make_window(96, 64);
    SmallHologram older_renderer(1), newer_renderer(1);
    nqdcvulkanxlib older(older_renderer, older_window);
    older.create();
    older.resize_swapchain(96, 64);
    {
        nqdcvulkanxlib newer(newer_renderer, newer_window);
        newer.create();
        newer.resize_swapchain(96, 64);
        EXPECT_EQ(vk::current(), &newer.table());
        newer.clear();
        newer.swapbuffers();
        newer.dispose();
    }
    // When the newer shell goes, its table is withdrawn and nothing takes its place; the older
    // shell's table does not return by itself.
    EXPECT_EQ(vk::current(), nullptr);
    // Drawing with the older shell has to make its own table current again, which the check after
    // the frames confirms. Without that, the calls would go through a null table.
    Rgb c = frames_until(older, older_renderer, older_window, 95, 63, [](const Rgb &c) { return near(c, clear_rgb); });
    EXPECT_TRUE(near(c, clear_rgb)) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(vk::current(), &older.table());
    older.dispose();
}

// The functions fill in as far as the loader, then the instance, then the device allow, so what is
// null shows which step has been reached.
TEST_F(VulkanShell, TheEntryPointsFillInThreeSteps)
{
    Window w = make_window(32, 32);
    SmallHologram renderer(1);
    nqdcvulkanxlib shell(renderer, w);
    // Held by reference, so the checks after create() see the entries that were filled in
    // meanwhile.
    const vk::Table &table = shell.table();
    EXPECT_NE(table.CreateInstance, nullptr);
    EXPECT_NE(table.CreateXlibSurfaceKHR, nullptr);
    EXPECT_EQ(table.CreateXcbSurfaceKHR, nullptr); // an extension the instance was not made with
    EXPECT_EQ(table.CmdDraw, nullptr);             // no device yet
    EXPECT_EQ(table.QueuePresentKHR, nullptr);
    shell.create();
    EXPECT_NE(table.CmdDraw, nullptr);
    EXPECT_NE(table.QueuePresentKHR, nullptr);
    // The free function pointers in the namespace must match the table of the shell that was set
    // up last.
    EXPECT_EQ(vk::CmdDraw, table.CmdDraw);
    shell.dispose();
}

// A renderer whose frames are drawn but never presented.
class UnpresentedHologram : public SmallHologram {
  public:
    // The setting is made in the constructor, so it is in place before a shell attaches to the
    // renderer.
    UnpresentedHologram() : SmallHologram(2) { settings_.no_present = true; }
};

// With nothing presented there is no reason to acquire another image. The test remembers the
// semaphore of the first acquisition and expects it again in each later frame.
TEST_F(VulkanShell, WithoutPresentingFramesReuseOneImageAndTheRingKeepsItsEntries)
{
    Window w = make_window(64, 48);
    UnpresentedHologram renderer;
    nqdcvulkanxlib shell(renderer, w);
    shell.create();
    shell.resize_swapchain(64, 48);
    shell.clear();
    const VkSemaphore first = shell.context().acquired_back_buffer.acquire_semaphore;
    // Four frames are twice the number of back buffers, so a ring that still turned would show
    // another semaphore within the loop. The unchanged size shows that no entry is lost or added.
    for (int i = 0; i < 4; ++i) {
        shell.clear();
        EXPECT_EQ(shell.context().acquired_back_buffer.acquire_semaphore, first);
        shell.swapbuffers();
        EXPECT_EQ(shell.context().back_buffers.size(), 2u);
    }
    // Frames may still be in flight on the device, so it has to come to rest before its objects
    // are released.
    vk::DeviceWaitIdle(shell.context().dev);
    shell.dispose();
}

TEST_F(VulkanShell, ATwoByTwoPictureIsUploadedAndReadyForSampling)
{
    const std::string path = std::string(getenv("HOME")) + "/textures/tiny.png";
    const unsigned char rgb[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 3, rgb, 2 * 3));
    // Set before create(), which reads the path and uploads the picture.
    snprintf(texture_name, sizeof texture_name, "%s", path.c_str());
    Window w = make_window(32, 32);
    SmallHologram renderer(1);
    nqdcvulkanxlib shell(renderer, w);
    shell.create();
    Texture *texture = renderer.texture();
    ASSERT_NE(texture, nullptr);
    // The staging buffer holds the picture with four channels: 2 x 2 x 4 = 16 bytes, though the
    // file has three.
    EXPECT_EQ(texture->staging_size, 16u);
    EXPECT_EQ(texture->image.width, 2);
    EXPECT_EQ(texture->image.height, 2);
    EXPECT_EQ(texture->layout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(texture->image.pixels[3], 255);
    // The frames point to the one texture of the renderer and hold no copies.
    for (const auto &frame : renderer.frames()) EXPECT_EQ(frame.texture, texture);
    try {
        // The command buffer is null on purpose: the pair of layouts must be rejected before
        // anything is recorded into it.
        texture->transitionImageLayout(VK_NULL_HANDLE, texture->image.image, VK_FORMAT_R8G8B8A8_SRGB,
                                       VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
        // Unlike FAIL, this does not leave the function, so the shell is still disposed after a
        // failure.
        ADD_FAILURE() << "an unlisted transition was recorded";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Unsupported layout transition!");
    }
    shell.dispose();
}

TEST_F(VulkanShell, TrailsAndParticlesGetTheirPipelinesAndBuffersOnTheDevice)
{
    Window w = make_window(32, 32);
    SmallHologram renderer(1);
    nqdcvulkanxlib shell(renderer, w);
    shell.create();
    // Kept as a copy, since the handle is needed once more after dispose(), to ask for that
    // device's shared pipelines.
    VkDevice dev = shell.context().dev;
    EXPECT_NE(DynamicPath::shared(dev).dynamic_path_pipeline_, VK_NULL_HANDLE);
    EXPECT_NE(ParticleSet::shared(dev).dynamic_path_pipeline_, VK_NULL_HANDLE);
    // The baseline for the leak check: the block below must add one allocation and give it back
    // when its objects are destroyed.
    const size_t allocations = vmaLiveAllocationCount(renderer.allocator());
    {
        DynamicPath path(3);
        path.createAndBindVertexBuffer(dev, shell.context().physical_dev, renderer.allocator());
        ASSERT_NE(path.vertex_buffer, VK_NULL_HANDLE);
        EXPECT_EQ(vmaLiveAllocationCount(renderer.allocator()), allocations + 1);
        // Four points in a path of three, so the buffer must start with the second one. This shows
        // that the upload writes the points in their order and not as they happened to be stored.
        for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) path.update({x, 0, 0}, {0, 0, 0}, {}, 0);
        path.upload(dev);
        void *data = nullptr;
        // Maps the allocation to read what the upload really wrote, instead of trusting the copy
        // on the CPU side.
        ASSERT_EQ(vmaMapMemory(renderer.allocator(), path.vertex_alloc, &data), VK_SUCCESS);
        const auto *points = static_cast<const DynamicPoint *>(data);
        EXPECT_EQ(points[0].position[0], 2.0f);
        EXPECT_EQ(points[2].position[0], 4.0f);
        vmaUnmapMemory(renderer.allocator(), path.vertex_alloc);
        // Moved, the instance takes the buffer with it.
        DynamicPath moved(std::move(path));
        // The moved-from path must give up its handle. Both objects are destroyed at the end of
        // the block, and two owners would free the buffer twice.
        EXPECT_EQ(path.vertex_buffer, VK_NULL_HANDLE);
        EXPECT_NE(moved.vertex_buffer, VK_NULL_HANDLE);
    }
    EXPECT_EQ(vmaLiveAllocationCount(renderer.allocator()), allocations);
    shell.dispose();
    // The detach releases both kinds' pipelines of the device.
    EXPECT_EQ(DynamicPath::shared(dev).dynamic_path_pipeline_, VK_NULL_HANDLE);
}

// A renderer whose device lacks the dedicated allocation extension.
class RendererWithoutDedicatedAllocation : public SmallHologram {
  public:
    using SmallHologram::SmallHologram;

  protected:
    // Serves as a probe as well as a change to the list: it is called while the extensions are
    // being checked, which is the moment to note whether the renderer already owns something.
    std::vector<std::string> device_extension_names() override
    {
        made_before_check = allocator() != nullptr || !workers().empty() || !frames().empty();
        auto names = Hologram::device_extension_names();
        names.erase(std::remove(names.begin(), names.end(), "VK_KHR_dedicated_allocation"), names.end());
        return names;
    }

  public:
    // Starts as true, so the test also fails if the list is never asked for.
    bool made_before_check = true;
};

TEST_F(VulkanShell, ADeviceWithoutDedicatedAllocationFailsTheAttachCleanly)
{
    Window w = make_window(64, 64);
    RendererWithoutDedicatedAllocation renderer(2);
    nqdcvulkanxlib shell(renderer, w);
    try {
        // The refusal must come out of create() as an exception. The shell itself was constructed
        // without trouble, because the renderer's extensions matter only when a device is made.
        shell.create();
        FAIL() << "the attach went through";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Required Vulkan extensions are not supported.");
    }
    // The extensions are checked before anything is made, and nothing is left.
    EXPECT_FALSE(renderer.made_before_check);
    EXPECT_EQ(renderer.allocator(), nullptr);
    EXPECT_TRUE(renderer.workers().empty());
    EXPECT_EQ(shell.context().dev, VK_NULL_HANDLE);
    // Disposing must also work after a failed create(), when there is no device to release.
    shell.dispose();
}

TEST_F(VulkanShell, WithoutTheSettingTheCpuDeviceIsRefused)
{
    Window w = make_window(32, 32);
    const char *old = getenv("NQ_VULKAN_ALLOW_CPU");
    // Copied before the variable is removed, since the pointer from getenv may no longer hold the
    // value afterwards. Later the pointer is only tested for null, to restore the variable just
    // when it was set.
    const std::string kept = old ? old : "";
    unsetenv("NQ_VULKAN_ALLOW_CPU");
    SmallHologram renderer(1);
    testing::internal::CaptureStdout();
    std::string what;
    try {
        // The physical device is chosen in the constructor, so the exception arrives here without
        // a call to create().
        nqdcvulkanxlib shell(renderer, w);
    } catch (const std::runtime_error &e) {
        what = e.what();
    }
    std::cout.flush();
    const std::string out = testing::internal::GetCapturedStdout();
    if (old) setenv("NQ_VULKAN_ALLOW_CPU", kept.c_str(), 1);
    EXPECT_EQ(what, "failed to find any capable Vulkan physical device");
    EXPECT_NE(out.find("Window is valid.\n"), std::string::npos) << out;
    // The printed line shows that the CPU device was found and passed over, and not that no driver
    // was there.
    EXPECT_NE(out.find("Skipping CPU device: "), std::string::npos) << out;
}

// Covers three things a shell can lack at construction: the Vulkan loader, an existing window and
// a display.
TEST_F(VulkanShell, AMissingLoaderOrWindowEndsTheConstruction)
{
    Window w = make_window(32, 32);
    SmallHologram renderer(1);
    try {
        // The third argument names the loader library. Its name has to appear in the message, so
        // that a user can tell which library is missing.
        nqdcvulkanxlib shell(renderer, w, "libvulkan-missing.so.1");
        FAIL() << "a shell without its loader";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()).rfind("failed to load ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("libvulkan-missing.so.1"), std::string::npos) << e.what();
    }

    testing::internal::CaptureStdout();
    std::string what;
    try {
        nqdcvulkanxlib shell(renderer, 0x7ffffff0ul);
    } catch (const std::runtime_error &e) {
        what = e.what();
    }
    std::cout.flush();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Window is not valid or does not exist.\n"), std::string::npos) << out;
    // An unknown window is reported on standard output but does not end the construction at once.
    // It fails later, when no device is found capable for it, and so with the same message as a
    // refused device.
    EXPECT_EQ(what, "failed to find any capable Vulkan physical device");

    // No display to open: the shell cannot be made.
    const std::string kept = getenv("DISPLAY");
    // Changing the variable affects new connections only. The fixture's display stays open, so its
    // window can still be destroyed in TearDown.
    setenv("DISPLAY", ":65000", 1);
    // Emptied so that the message of the previous case cannot pass for this one.
    what.clear();
    try {
        nqdcvulkanxlib shell(renderer, w);
    } catch (const std::runtime_error &e) {
        what = e.what();
    }
    // Restored before the check, because later tests in this process open the display by the same
    // variable.
    setenv("DISPLAY", kept.c_str(), 1);
    EXPECT_EQ(what, "failed to open the X display");
}

} // namespace
