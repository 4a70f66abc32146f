// Frames of the Vulkan view's built-in scene (acquire, the renderer's frame, present) at
// 640 x 480 with one worker per hardware thread, against vkcube drawing 300 frames at the same
// size on the same driver, in the same run; both are timed per frame. Goal: at most 2 (at least
// half vkcube's frame rate). And the host's view frame through the Vulkan draw context (camera
// tags, begin, clear, swap) against those frames of the shell alone. Goal: at most 1.2. Runs
// under the X server DISPLAY names when it answers, else under one of its own (Xvfb, which does
// not reset when its last client leaves; a connection is held throughout), and, without a GPU,
// on the CPU driver.
#include <plugins/canvas/vulkan/hologram.h>
#include <plugins/canvas/vulkan/nqdcvulkanxlib.h>
#include <plugins/canvas/vulkan/nqvulkan.h>

#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqvmodel.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "../bench_ratio.h"

namespace {

constexpr unsigned kWidth = 640, kHeight = 480;
constexpr int kCubeFrames = 300;

pid_t xserver = -1;
// A connection held for the whole run: the server never finds itself without clients between
// two benchmarks (each closes its own), when a server that resets would refuse the next one.
Display *keeper = nullptr;

// A connection to the server DISPLAY names, tried until it answers (at most `seconds`).
Display *connect_within(double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (Display *d = XOpenDisplay(nullptr)) return d;
        if (std::chrono::steady_clock::now() >= until) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Starts Xvfb on a display it picks (it writes the number once it takes connections), without
// resets when its last client leaves, points DISPLAY at it and holds a connection to it.
bool start_xserver()
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t parent = getpid();
    xserver = fork();
    if (xserver == 0) {
        // The server goes with the benchmark, also when a signal ends it before it stops it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        // Above the low numbers first, so that moving the write end to 3 closes nothing of it.
        int write_end = fcntl(fds[1], F_DUPFD, 10);
        close(fds[0]);
        close(fds[1]);
        dup2(write_end, 3);
        close(write_end);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
               (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (xserver < 0) {
        close(fds[0]);
        return false;
    }
    // The number and a newline, within 20 seconds; a signal may cut a wait short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char number[32] = {0};
    size_t got = 0;
    while (got < sizeof number - 1 && (got == 0 || number[got - 1] != '\n')) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p = {fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        ssize_t n = read(fds[0], number + got, sizeof number - 1 - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    if (got == 0 || number[got - 1] != '\n') return false;
    setenv("DISPLAY", (std::string(":") + std::to_string(std::atoi(number))).c_str(), 1);
    keeper = connect_within(20);
    return keeper != nullptr;
}

void stop_xserver()
{
    if (keeper) XCloseDisplay(keeper);
    keeper = nullptr;
    if (xserver > 0) {
        kill(xserver, SIGTERM);
        waitpid(xserver, nullptr, 0);
    }
    xserver = -1;
}

void BM_HologramFrame(benchmark::State &state)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X server");
        return;
    }
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, w);
    XSync(display, False);
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    {
        Hologram renderer({}, threads);
        nqdcvulkanxlib shell(renderer, w);
        shell.create();
        shell.resize_swapchain(kWidth, kHeight);
        for (int i = 0; i < 3; ++i) { // the first frames build the driver's shaders
            renderer.on_tick();
            shell.clear();
            shell.swapbuffers();
        }
        for (auto _ : state) {
            renderer.on_tick();
            shell.clear();
            shell.swapbuffers();
        }
        vk::DeviceWaitIdle(shell.context().dev);
        state.counters["workers"] = static_cast<double>(renderer.workers().size());
        shell.dispose();
    }
    XDestroyWindow(display, w);
    XCloseDisplay(display);
}
BENCHMARK(BM_HologramFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

// The same frames as the host's view asks them of the draw context on a window of that size.
void BM_ViewFrame(benchmark::State &state)
{
    NqAPP *app = NqAppCreate(nullptr, nullptr, NqAA_Gui, NqIntToWord(0), NqAA_AppName, "bench_vulkan", NqTAG_END);
    if (!app || !NqRegisterSystemClasses(app) || !NqRegisterWinClasses(app) || !NqRegisterDcVulkanClass(app)) {
        state.SkipWithError("the classes could not be registered");
        if (app) NqAppDelete(app);
        return;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X server");
        NqAppDelete(app);
        return;
    }
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, w);
    XSync(display, False);
    void *surface[NqVK_SURFACESLOTS] = {};
    surface[NqVK_SURFACE_DRAWABLE] = (void *)(uintptr_t)w;
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_DCVULKAN, NqRA_SysObject, surface, NqTAG_END);
    NqOBJ *vmodel = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
    if (!dc || !vmodel) {
        state.SkipWithError("no draw context on the window");
    } else {
        for (int i = 0; i < 3; ++i) NqHostViewFrame(dc, vmodel, kWidth, kHeight);
        for (auto _ : state)
            if (!NqHostViewFrame(dc, vmodel, kWidth, kHeight)) {
                state.SkipWithError("a frame failed");
                break;
            }
    }
    if (vmodel) NqObjectDelete(vmodel);
    if (dc) NqObjectDelete(dc);
    XDestroyWindow(display, w);
    XCloseDisplay(display);
    NqAppDelete(app);
}
BENCHMARK(BM_ViewFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

void BM_VkcubeFrame(benchmark::State &state)
{
    const std::string command = "vkcube --c " + std::to_string(kCubeFrames) + " --width " + std::to_string(kWidth) +
                                " --height " + std::to_string(kHeight) + " >/dev/null 2>&1";
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int status = std::system(command.c_str());
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0) {
            state.SkipWithError("vkcube failed");
            return;
        }
        state.SetIterationTime(seconds / kCubeFrames);
    }
}
BENCHMARK(BM_VkcubeFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    // No GPU here: the CPU driver, taken as the view takes it with the setting.
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
    setenv("NQ_VULKAN_ALLOW_CPU", "1", 0);
    setenv("NODEVICE_SELECT", "1", 0);
    // The server DISPLAY names when it answers, else one of our own.
    if (getenv("DISPLAY")) keeper = XOpenDisplay(nullptr);
    if (!keeper && !start_xserver()) {
        std::fprintf(stderr, "bench_vulkan: no X server could be started\n");
        stop_xserver();
        return 1;
    }
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_HologramFrame/min_time:5.000/real_time", "BM_VkcubeFrame/iterations:3/manual_time"},
                               {"BM_ViewFrame/min_time:5.000/real_time", "BM_HologramFrame/min_time:5.000/real_time"}});
    stop_xserver();
    return 0;
}
