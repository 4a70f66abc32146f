// The Vulkan shell on an X window, over a connection of its own.
#include <plugins/canvas/vulkan/nqdcvulkanxlib.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <vulkan/vulkan_xlib.h>

#include <iostream>
#include <mutex>
#include <stdexcept>

namespace {

// The attributes of `window`, or false when it does not exist: the X error is caught instead of
// ending the process (the shell's connection is its own, so no other caller's errors meet it).
std::mutex x_error_lock;
// Set by note_x_error() and read by window_attributes(), which holds x_error_lock from the reset
// to the final read.
bool x_error_seen = false;

// Xlib's default handler ends the process on a protocol error; this one only sets the flag. Xlib
// ignores the return value.
int note_x_error(Display *, XErrorEvent *)
{
    x_error_seen = true;
    return 0;
}

// XSetErrorHandler is process-wide, so the lock keeps two calls from restoring each other's
// handler. The first XSync delivers errors of earlier requests to the previous handler; the second
// brings in errors of this query before that handler returns. A zero window is answered without
// asking the server.
bool window_attributes(Display *display, Window window, XWindowAttributes *attributes)
{
    if (!window) return false;
    std::lock_guard<std::mutex> hold(x_error_lock);
    XSync(display, False);
    x_error_seen = false;
    auto previous = XSetErrorHandler(note_x_error);
    Status ok = XGetWindowAttributes(display, window, attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    return ok && !x_error_seen;
}

} // namespace

nqdcvulkanxlib::nqdcvulkanxlib(Game &game, unsigned long window) : nqdcvulkanxlib(game, window, "libvulkan.so.1") {}

nqdcvulkanxlib::nqdcvulkanxlib(Game &game, unsigned long window, const char *loader)
    : nqdcvulkanbase(game), window(window), loader_(loader)
{
    instance_extensions.push_back(VK_KHR_XLIB_SURFACE_EXTENSION_NAME);
    try {
        // Nothing here is undone by the destructor if construction fails, because C++ does not run
        // it for an unfinished object; the catch block calls release() instead. An unknown window
        // is only reported here, and can_present() later answers false for it.
        display = XOpenDisplay(nullptr);
        if (!display) throw std::runtime_error("failed to open the X display");
        XWindowAttributes attributes{};
        if (window_attributes(display, window, &attributes))
            std::cout << "Window is valid." << std::endl;
        else
            std::cout << "Window is not valid or does not exist." << std::endl;
        init_vk();
    } catch (...) {
        release();
        throw;
    }
}

nqdcvulkanxlib::~nqdcvulkanxlib()
{
    // A shell deleted without dispose() still releases its device first.
    destroy_context();
    release();
}

// The Vulkan objects go first, while the library and the display connection are still open. Each
// handle is nulled after closing, so a second call skips it.
void nqdcvulkanxlib::release()
{
    cleanup_vk();
    if (lib) {
        dlclose(lib);
        lib = nullptr;
    }
    if (display) {
        XCloseDisplay(display);
        display = nullptr;
    }
}

void nqdcvulkanxlib::create() { create_context(); }

void nqdcvulkanxlib::clear() { acquire_back_buffer(); }

void nqdcvulkanxlib::swapbuffers() { present_back_buffer(); }

void nqdcvulkanxlib::dispose() { destroy_context(); }

PFN_vkGetInstanceProcAddr nqdcvulkanxlib::load_vk()
{
    lib = dlopen(loader_, RTLD_LAZY);
    void *symbol = lib ? dlsym(lib, "vkGetInstanceProcAddr") : nullptr;
    if (!symbol) {
        // dlerror() describes the latest failure, so its text is copied into the string before
        // dlclose() can replace it.
        const char *why = dlerror();
        std::string text = std::string("failed to load ") + (why ? why : loader_);
        if (lib) {
            dlclose(lib);
            lib = nullptr;
        }
        throw std::runtime_error(text);
    }
    return reinterpret_cast<PFN_vkGetInstanceProcAddr>(symbol);
}

bool nqdcvulkanxlib::can_present(VkPhysicalDevice dev, uint32_t family)
{
    auto supported = reinterpret_cast<PFN_vkGetPhysicalDeviceXlibPresentationSupportKHR>(
        vk::GetPhysicalDeviceXlibPresentationSupportKHR);
    XWindowAttributes attributes{};
    // Without the entry point, the window or its visual the answer is false, so the family counts
    // as unable to present.
    if (!supported || !window_attributes(display, window, &attributes) || !attributes.visual) return false;
    return supported(dev, family, display, XVisualIDFromVisual(attributes.visual)) == VK_TRUE;
}

VkSurfaceKHR nqdcvulkanxlib::create_surface(VkInstance instance)
{
    auto create = reinterpret_cast<PFN_vkCreateXlibSurfaceKHR>(vk::CreateXlibSurfaceKHR);
    if (!create) throw std::runtime_error("instance extension " VK_KHR_XLIB_SURFACE_EXTENSION_NAME " is missing");
    auto info = vk::init<VkXlibSurfaceCreateInfoKHR>(VK_STRUCTURE_TYPE_XLIB_SURFACE_CREATE_INFO_KHR);
    info.dpy = display;
    info.window = window;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    // Any result but VK_SUCCESS throws, so the return below is reached only with a created
    // surface.
    vk::assert_success(create(instance, &info, nullptr, &surface));
    return surface;
}
