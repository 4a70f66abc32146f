// The Vulkan shell: instance, device choice, logical device, back buffers and swapchain.
#include <plugins/canvas/vulkan/nqdcvulkanbase.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace {

// The depth image and its view are both made with this format, and it has no stencil part, so the
// view names the depth aspect alone.
constexpr VkFormat depth_format = VK_FORMAT_D32_SFLOAT;
// Only the pixel format is looked for; the colour space is whatever the surface pairs with it in
// the entry found.
constexpr VkFormat preferred_format = VK_FORMAT_B8G8R8A8_UNORM;

[[noreturn]] void fail(const std::string &text) { throw std::runtime_error(text); }

// Reads a Vulkan list in the two calls the API asks for, every result checked.
template <typename T, typename F>
std::vector<T> enumerate(F &&call)
{
    // A null pointer in the first call makes Vulkan report just the number of items. An empty list
    // skips the second call.
    uint32_t count = 0;
    vk::assert_success(call(&count, static_cast<T *>(nullptr)));
    std::vector<T> items(count);
    if (count) {
        VkResult r = call(&count, items.data());
        // VK_INCOMPLETE means the list grew between the two calls; the items that fitted are kept
        // instead of throwing.
        if (r != VK_INCOMPLETE) vk::assert_success(r);
        // The second call writes back how many items it filled in. If the first said 5 and the
        // second 3, the two blank entries at the end are cut off here.
        items.resize(count);
    }
    return items;
}

} // namespace

// Makes no Vulkan call; it only fills the lists that init_instance, choose_device and create_dev
// read later. With 20 ticks per second game_tick is 0.05, and game_time starts at the same value,
// so their ratio starts at 1.
nqdcvulkanbase::nqdcvulkanbase(Game &game)
    : game(game), settings_(game.settings()), instance_extensions{VK_KHR_SURFACE_EXTENSION_NAME},
      device_extensions{VK_KHR_SWAPCHAIN_EXTENSION_NAME}, game_tick(1.0f / settings_.ticks_per_second),
      game_time(game_tick)
{
    // The layer and the extension go in together, before init_instance checks both lists against
    // what the loader offers.
    if (settings_.validate) {
        instance_layers.push_back("VK_LAYER_KHRONOS_validation");
        instance_extensions.push_back(VK_EXT_DEBUG_REPORT_EXTENSION_NAME);
    }
}

// No Vulkan object is destroyed here, so destroy_context and then cleanup_vk have to run while the
// object is still alive.
nqdcvulkanbase::~nqdcvulkanbase() { vk::forget(table_); }

void nqdcvulkanbase::log(LogPriority priority, const char *msg)
{
    // This relies on the order of the LogPriority values: those below LOG_ERR go to standard
    // output, LOG_ERR and above to standard error.
    std::ostream &out = priority < LOG_ERR ? std::cout : std::cerr;
    out << msg << "\n";
    std::cout.flush();
}

// The order is fixed by what each step needs: the top table provides the calls that create the
// instance, the middle table is loaded from that instance, and the debug report comes before the
// device search so that messages from the search are reported. The device itself is left to
// create_context.
void nqdcvulkanbase::init_vk()
{
    vk::init_dispatch_table_top(table_, load_vk());
    init_instance();
    vk::init_dispatch_table_middle(table_, ctx_.instance, false);
    init_debug_report();
    init_physical_dev();
}

// Run destroy_context first: it needs the instance to destroy the surface, and Vulkan wants the
// device gone before its instance. A second call finds no instance and returns.
void nqdcvulkanbase::cleanup_vk()
{
    if (!ctx_.instance) return;
    make_current();
    // The callback is a child of the instance, so it has to go before the instance does.
    if (settings_.validate && ctx_.debug_report)
        vk::DestroyDebugReportCallbackEXT(ctx_.instance, ctx_.debug_report, nullptr);
    ctx_.debug_report = VK_NULL_HANDLE;
    vk::DestroyInstance(ctx_.instance, nullptr);
    ctx_.instance = VK_NULL_HANDLE;
    vk::forget(table_);
}

// Compares the wanted names with the available ones first, so that a failure names the missing
// layer or extension instead of giving a bare result code from instance creation.
void nqdcvulkanbase::init_instance()
{
    auto layers = enumerate<VkLayerProperties>(
        [](uint32_t *n, VkLayerProperties *p) { return vk::EnumerateInstanceLayerProperties(n, p); });
    for (const char *name : instance_layers) {
        bool found = std::any_of(layers.begin(), layers.end(),
                                 [&](const VkLayerProperties &l) { return std::strcmp(l.layerName, name) == 0; });
        if (!found) fail(std::string("instance layer ") + name + " is missing");
    }
    auto exts = enumerate<VkExtensionProperties>(
        [](uint32_t *n, VkExtensionProperties *p) { return vk::EnumerateInstanceExtensionProperties(nullptr, n, p); });
    for (const char *name : instance_extensions) {
        bool found = std::any_of(exts.begin(), exts.end(), [&](const VkExtensionProperties &e) {
            return std::strcmp(e.extensionName, name) == 0;
        });
        if (!found) fail(std::string("instance extension ") + name + " is missing");
    }

    auto app = vk::init<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    app.pApplicationName = settings_.name.c_str();
    app.applicationVersion = 0;
    app.pEngineName = nullptr;
    // Vulkan 1.3 is the version in which synchronization2, demanded of each device in
    // choose_device, became core.
    app.apiVersion = VK_API_VERSION_1_3;

    auto info = vk::init<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    // The info structures hold plain pointers to app, the settings' name and the two lists, all of
    // which must live until CreateInstance returns.
    info.pApplicationInfo = &app;
    info.enabledLayerCount = static_cast<uint32_t>(instance_layers.size());
    info.ppEnabledLayerNames = instance_layers.data();
    info.enabledExtensionCount = static_cast<uint32_t>(instance_extensions.size());
    info.ppEnabledExtensionNames = instance_extensions.data();
    vk::assert_success(vk::CreateInstance(&info, nullptr, &ctx_.instance));
}

// Vulkan calls this from inside other Vulkan calls. The flags are tested from the most severe
// down, so a message carrying both the error and the debug bit is logged as LOG_ERR; one with no
// known bit stays at LOG_WARN.
VkBool32 VKAPI_CALL nqdcvulkanbase::debug_report_callback(VkDebugReportFlagsEXT flags, VkDebugReportObjectTypeEXT,
                                                          uint64_t, size_t, int32_t, const char *layer_prefix,
                                                          const char *msg, void *user_data)
{
    LogPriority priority = LOG_WARN;
    if (flags & VK_DEBUG_REPORT_ERROR_BIT_EXT)
        priority = LOG_ERR;
    else if (flags & (VK_DEBUG_REPORT_WARNING_BIT_EXT | VK_DEBUG_REPORT_PERFORMANCE_WARNING_BIT_EXT))
        priority = LOG_WARN;
    else if (flags & VK_DEBUG_REPORT_INFORMATION_BIT_EXT)
        priority = LOG_INFO;
    else if (flags & VK_DEBUG_REPORT_DEBUG_BIT_EXT)
        priority = LOG_DEBUG;
    std::string text = std::string(layer_prefix ? layer_prefix : "") + ": " + (msg ? msg : "");
    // user_data is the pointer init_debug_report registered, which is how a static function
    // reaches the object's log.
    static_cast<nqdcvulkanbase *>(user_data)->log(priority, text.c_str());
    // VK_FALSE lets the Vulkan call that raised the message carry on; VK_TRUE would ask the layer
    // to abort it.
    return VK_FALSE;
}

void nqdcvulkanbase::init_debug_report()
{
    if (!settings_.validate) return;
    // The entry is a function pointer filled in by the middle table, so it must be tested before
    // the call.
    if (!vk::CreateDebugReportCallbackEXT) fail("instance extension " VK_EXT_DEBUG_REPORT_EXTENSION_NAME " is missing");
    auto info = vk::init<VkDebugReportCallbackCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_REPORT_CALLBACK_CREATE_INFO_EXT);
    info.flags = settings_.validate_verbose
                     ? (VK_DEBUG_REPORT_INFORMATION_BIT_EXT | VK_DEBUG_REPORT_DEBUG_BIT_EXT)
                     : (VK_DEBUG_REPORT_WARNING_BIT_EXT | VK_DEBUG_REPORT_PERFORMANCE_WARNING_BIT_EXT |
                        VK_DEBUG_REPORT_ERROR_BIT_EXT);
    info.pfnCallback = debug_report_callback;
    // The callback keeps this raw pointer, so the object may not move or die before cleanup_vk
    // destroys the callback.
    info.pUserData = this;
    vk::assert_success(vk::CreateDebugReportCallbackEXT(ctx_.instance, &info, nullptr, &ctx_.debug_report));
}

// Adds the size of heap 0 in MiB to the largest 2D image side, then the bonus for a discrete card,
// and multiplies last. A discrete card with 8 GiB and a limit of 16384 gets 8192 + 16384 + 1000 =
// 25576; with "Quadro" in its name, 255760.
int32_t nqdcvulkanbase::device_score(const VkPhysicalDeviceProperties &properties,
                                     const VkPhysicalDeviceMemoryProperties &memory)
{
    // The shift by 20 turns bytes into MiB. A device that reports no heaps counts as 0.
    int64_t heap_mib = memory.memoryHeapCount ? static_cast<int64_t>(memory.memoryHeaps[0].size >> 20) : 0;
    int64_t score = heap_mib + properties.limits.maxImageDimension2D;
    if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU) score += 1000;
    if (std::strstr(properties.deviceName, "Quadro")) score *= 10;
    // The sum is kept in 64 bits and capped, so a huge heap or the tenfold factor cannot wrap
    // round to a negative score.
    return static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
}

// Just the exact text "1" allows CPU devices; an unset variable, "true" or "01" does not.
bool nqdcvulkanbase::cpu_devices_allowed()
{
    const char *value = std::getenv("NQ_VULKAN_ALLOW_CPU");
    return value && std::strcmp(value, "1") == 0;
}

// Works on facts already gathered and makes no Vulkan call. Each device must pass every test
// before it is scored; if none does, the default DeviceChoice is returned, and the caller takes a
// negative index to mean no device.
nqdcvulkanbase::DeviceChoice nqdcvulkanbase::choose_device(const std::vector<DeviceFacts> &devices,
                                                           const std::vector<const char *> &required_extensions,
                                                           bool allow_cpu, std::ostream &out)
{
    DeviceChoice best;
    for (size_t d = 0; d < devices.size(); ++d) {
        const DeviceFacts &dev = devices[d];
        out << "Required device extensions:\n";
        // The loop goes on after a missing name so that the whole list of required extensions is
        // still printed.
        bool has_all = true;
        for (const char *name : required_extensions) {
            out << "  " << name << "\n";
            if (std::find(dev.extensions.begin(), dev.extensions.end(), name) == dev.extensions.end()) has_all = false;
        }
        if (!has_all) continue;
        const char *name = dev.properties.deviceName;
        if (dev.properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU && !allow_cpu) {
            out << "Skipping CPU device: " << name << "\n";
            continue;
        }
        // create_dev turns this feature on without asking again, so a device lacking it has to be
        // dropped here.
        if (!dev.synchronization2) {
            out << "Device does not support synchronization2: " << name << "\n";
            continue;
        }
        // The first family able to draw and the first able to present are found separately and may
        // differ. If family 0 only draws and family 1 only presents, the result is 0 and 1, which
        // later gives two queue entries and a shared swapchain.
        int game_family = -1, present_family = -1;
        for (size_t f = 0; f < dev.families.size(); ++f) {
            if (game_family < 0 && (dev.families[f].queueFlags & VK_QUEUE_GRAPHICS_BIT))
                game_family = static_cast<int>(f);
            // A family without an entry in can_present counts as unable to present.
            if (present_family < 0 && f < dev.can_present.size() && dev.can_present[f])
                present_family = static_cast<int>(f);
        }
        if (game_family < 0 || present_family < 0) continue;
        int32_t score = device_score(dev.properties, dev.memory);
        out << "GPU " << name << " has score " << score << "\n";
        // The strict comparison leaves a tie with the device listed first.
        if (score > best.score) {
            best.index = static_cast<int>(d);
            best.game_queue_family = static_cast<uint32_t>(game_family);
            best.present_queue_family = static_cast<uint32_t>(present_family);
            best.name = name;
            best.score = score;
        }
    }
    return best;
}

void nqdcvulkanbase::init_physical_dev()
{
    VkInstance instance = ctx_.instance;
    auto physical = enumerate<VkPhysicalDevice>(
        [&](uint32_t *n, VkPhysicalDevice *p) { return vk::EnumeratePhysicalDevices(instance, n, p); });
    // facts runs parallel to physical, so the index chosen from one selects the handle in the
    // other.
    std::vector<DeviceFacts> facts(physical.size());
    for (size_t d = 0; d < physical.size(); ++d) {
        VkPhysicalDevice dev = physical[d];
        DeviceFacts &f = facts[d];
        for (const auto &e : enumerate<VkExtensionProperties>([&](uint32_t *n, VkExtensionProperties *p) {
                 return vk::EnumerateDeviceExtensionProperties(dev, nullptr, n, p);
             }))
            f.extensions.emplace_back(e.extensionName);
        vkGetPhysicalDeviceProperties(dev, &f.properties);
        vkGetPhysicalDeviceMemoryProperties(dev, &f.memory);
        auto sync2 = vk::init<VkPhysicalDeviceSynchronization2Features>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SYNCHRONIZATION_2_FEATURES);
        auto features = vk::init<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
        // Chaining sync2 here makes the features query fill it in as well.
        features.pNext = &sync2;
        // vkGetPhysicalDeviceFeatures2 is core from Vulkan 1.1. For an older device the query is
        // skipped and sync2 keeps what vk::init gave it.
        if (f.properties.apiVersion >= VK_API_VERSION_1_1) vkGetPhysicalDeviceFeatures2(dev, &features);
        f.synchronization2 = sync2.synchronization2 == VK_TRUE;
        uint32_t count = 0;
        vk::GetPhysicalDeviceQueueFamilyProperties(dev, &count, nullptr);
        f.families.resize(count);
        vk::GetPhysicalDeviceQueueFamilyProperties(dev, &count, f.families.data());
        f.families.resize(count);
        // No surface exists yet at this point, so create_swapchain asks again about the chosen
        // family once there is one.
        for (uint32_t q = 0; q < count; ++q) f.can_present.push_back(can_present(dev, q));
    }
    DeviceChoice best = choose_device(facts, device_extensions, cpu_devices_allowed(), std::cout);
    if (best.index < 0) fail("failed to find any capable Vulkan physical device");
    std::cout << "Best GPU " << best.name << " with score " << best.score << std::endl;
    ctx_.physical_dev = physical[static_cast<size_t>(best.index)];
    ctx_.game_queue_family = best.game_queue_family;
    ctx_.present_queue_family = best.present_queue_family;
}

// Needs the physical device and families chosen by init_vk. The queues can be fetched only after
// the bottom table is loaded for the new device, and the game is attached last, when device,
// queues, surface and format are all in place. There is still no swapchain afterwards:
// resize_swapchain must run before the first acquire_back_buffer.
void nqdcvulkanbase::create_context()
{
    make_current();
    try {
        create_dev();
        vk::init_dispatch_table_bottom(table_, ctx_.instance, ctx_.dev);
        vk::GetDeviceQueue(ctx_.dev, ctx_.game_queue_family, 0, &ctx_.game_queue);
        vk::GetDeviceQueue(ctx_.dev, ctx_.present_queue_family, 0, &ctx_.present_queue);
        create_back_buffers();
        ctx_.surface = create_surface(ctx_.instance);
        create_swapchain();
        game.attach_shell(*this);
        // Set only once attach_shell has returned, so if it throws, destroy_context does not call
        // detach_shell.
        attached_ = true;
    } catch (...) {
        // Releases whatever was made before the failure, and the caller still gets the original
        // exception.
        destroy_context();
        throw;
    }
}

void nqdcvulkanbase::create_dev()
{
    // One priority for each queue, and at least one queue: a queue_count of 0 or below still gives
    // a single queue.
    std::vector<float> priorities(static_cast<size_t>(std::max(1, settings_.queue_count)), 0.0f);
    VkDeviceQueueCreateInfo queues[2] = {vk::init<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO),
                                         vk::init<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO)};
    queues[0].queueFamilyIndex = ctx_.game_queue_family;
    queues[0].queueCount = static_cast<uint32_t>(priorities.size());
    queues[0].pQueuePriorities = priorities.data();
    uint32_t queue_count = 1;
    // Vulkan wants each queue family listed once, so a second entry is added only when presenting
    // uses another family.
    if (ctx_.present_queue_family != ctx_.game_queue_family) {
        queues[1].queueFamilyIndex = ctx_.present_queue_family;
        queues[1].queueCount = 1;
        // With a count of 1, only the first of the priorities is read.
        queues[1].pQueuePriorities = priorities.data();
        queue_count = 2;
    }
    auto sync2 = vk::init<VkPhysicalDeviceSynchronization2Features>(
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SYNCHRONIZATION_2_FEATURES);
    sync2.synchronization2 = VK_TRUE;
    VkPhysicalDeviceFeatures no_features{};
    auto info = vk::init<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    // The feature is switched on through this chain; pEnabledFeatures covers just the Vulkan 1.0
    // features, all of them left off.
    info.pNext = &sync2;
    info.queueCreateInfoCount = queue_count;
    info.pQueueCreateInfos = queues;
    info.enabledExtensionCount = static_cast<uint32_t>(device_extensions.size());
    info.ppEnabledExtensionNames = device_extensions.data();
    info.pEnabledFeatures = &no_features;
    vk::assert_success(vk::CreateDevice(ctx_.physical_dev, &info, nullptr, &ctx_.dev));
}

void nqdcvulkanbase::create_back_buffers()
{
    auto sem_info = vk::init<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
    auto fence_info = vk::init<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    // The fences start signalled so that the first wait in acquire_back_buffer returns at once; no
    // earlier frame exists to signal them.
    fence_info.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    // One entry more than the setting: with a back_buffer_count of 2 there are 3, so 2 are still
    // in the ring while one is acquired.
    for (int32_t i = 0; i < settings_.back_buffer_count + 1; ++i) {
        // Appended first, so that what a failure leaves made is destroyed with the ring.
        ctx_.back_buffers.emplace_back();
        BackBuffer &buf = ctx_.back_buffers.back();
        vk::assert_success(vk::CreateSemaphore(ctx_.dev, &sem_info, nullptr, &buf.acquire_semaphore));
        vk::assert_success(vk::CreateSemaphore(ctx_.dev, &sem_info, nullptr, &buf.render_semaphore));
        vk::assert_success(vk::CreateFence(ctx_.dev, &fence_info, nullptr, &buf.present_fence));
    }
}

// The device must be idle, since semaphores and fences may not be destroyed while in use. Entries
// left half made by a failed create_back_buffers are handled by the null tests.
void nqdcvulkanbase::destroy_back_buffers()
{
    // An image acquired and never presented: its entry is out of the ring.
    const BackBuffer &acquired = ctx_.acquired_back_buffer;
    // With no_present set, the acquired entry can also be in the ring; comparing fences keeps its
    // handles from being destroyed twice.
    if (acquired.present_fence &&
        std::none_of(ctx_.back_buffers.begin(), ctx_.back_buffers.end(),
                     [&](const BackBuffer &b) { return b.present_fence == acquired.present_fence; }))
        ctx_.back_buffers.push_back(acquired);
    for (BackBuffer &buf : ctx_.back_buffers) {
        if (buf.acquire_semaphore) vk::DestroySemaphore(ctx_.dev, buf.acquire_semaphore, nullptr);
        if (buf.render_semaphore) vk::DestroySemaphore(ctx_.dev, buf.render_semaphore, nullptr);
        if (buf.present_fence) vk::DestroyFence(ctx_.dev, buf.present_fence, nullptr);
    }
    ctx_.back_buffers.clear();
    ctx_.acquired_back_buffer = BackBuffer{};
}

// Despite its name it only checks the surface and picks the format; the swapchain itself is made
// by resize_swapchain.
void nqdcvulkanbase::create_swapchain()
{
    // can_present answered before there was a surface; this is the answer for the real one.
    VkBool32 supported = VK_FALSE;
    vk::assert_success(
        vk::GetPhysicalDeviceSurfaceSupportKHR(ctx_.physical_dev, ctx_.present_queue_family, ctx_.surface, &supported));
    if (!supported) fail("The present queue family does not support the surface!");
    VkPhysicalDevice dev = ctx_.physical_dev;
    VkSurfaceKHR surface = ctx_.surface;
    auto formats = enumerate<VkSurfaceFormatKHR>(
        [&](uint32_t *n, VkSurfaceFormatKHR *p) { return vk::GetPhysicalDeviceSurfaceFormatsKHR(dev, surface, n, p); });
    if (formats.empty()) fail("No surface formats supported by the physical device!");
    auto it = std::find_if(formats.begin(), formats.end(),
                           [](const VkSurfaceFormatKHR &f) { return f.format == preferred_format; });
    if (it != formats.end()) {
        ctx_.format = *it;
    } else {
        // Any format the surface lists can be used for its swapchain, so the first will do.
        ctx_.format = formats.front();
        std::cout << "Preferred format not found, falling back to first available format." << std::endl;
    }
    ctx_.swapchain = VK_NULL_HANDLE;
    // A placeholder until resize_swapchain stores the real size.
    ctx_.extent = {0xFFFFFFFFu, 0xFFFFFFFFu};
}

// A surface that has a size of its own overrides the arguments: with a current extent of 1280x720,
// a call with 0, 0 gives 1280x720. The result is then brought within the surface's limits.
VkExtent2D nqdcvulkanbase::swapchain_extent(const VkSurfaceCapabilitiesKHR &caps, uint32_t width, uint32_t height)
{
    // Vulkan reports this width when the surface takes its size from the swapchain; only then do
    // the arguments count.
    if (caps.currentExtent.width != 0xFFFFFFFFu) {
        width = caps.currentExtent.width;
        height = caps.currentExtent.height;
    }
    // std::clamp is undefined if the upper bound is below the lower one, so the upper bound is
    // raised to at least the minimum.
    width =
        std::clamp(width, caps.minImageExtent.width, std::max(caps.minImageExtent.width, caps.maxImageExtent.width));
    height = std::clamp(height, caps.minImageExtent.height,
                        std::max(caps.minImageExtent.height, caps.maxImageExtent.height));
    return {width, height};
}

// For a minimum of 2 and a maximum of 3, a setting of 1 gives 2 and a setting of 5 gives 3. A
// negative setting counts as 0 and so ends at the minimum.
uint32_t nqdcvulkanbase::swapchain_image_count(const VkSurfaceCapabilitiesKHR &caps, int32_t back_buffer_count)
{
    uint32_t wanted = back_buffer_count > 0 ? static_cast<uint32_t>(back_buffer_count) : 0;
    if (wanted < caps.minImageCount) return caps.minImageCount;
    // A maxImageCount of 0 means the surface sets no upper limit.
    if (caps.maxImageCount != 0 && wanted > caps.maxImageCount) return caps.maxImageCount;
    return wanted;
}

// Leaves the image views and the depth buffer to its two callers, which must have waited for the
// device to be idle.
void nqdcvulkanbase::destroy_swapchain_objects()
{
    for (VkFramebuffer fb : ctx_.swapchain_framebuffers) vkDestroyFramebuffer(ctx_.dev, fb, nullptr);
    ctx_.swapchain_framebuffers.clear();
    if (ctx_.swapchain) {
        // The game is told while the swapchain still exists, and not at all if there is none.
        game.detach_swapchain();
        vkDestroySwapchainKHR(ctx_.dev, ctx_.swapchain, nullptr);
        ctx_.swapchain = VK_NULL_HANDLE;
    }
}

// Makes the swapchain the first time and remakes it after that, with everything that depends on
// its size. acquire_back_buffer and present_back_buffer call it with 0, 0 when the old one is out
// of date, relying on the surface to supply the size.
void nqdcvulkanbase::resize_swapchain(uint32_t width, uint32_t height)
{
    make_current();
    // Work still running may use the framebuffers, views and depth image about to be destroyed.
    vk::assert_success(vkDeviceWaitIdle(ctx_.dev));
    VkSurfaceCapabilitiesKHR caps{};
    vk::assert_success(vk::GetPhysicalDeviceSurfaceCapabilitiesKHR(ctx_.physical_dev, ctx_.surface, &caps));
    // The old swapchain goes first because a surface can serve only one live swapchain at a time.
    destroy_swapchain_objects();

    VkExtent2D extent = swapchain_extent(caps, width, height);
    uint32_t families[2] = {ctx_.game_queue_family, ctx_.present_queue_family};
    auto info = vk::init<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = ctx_.surface;
    info.minImageCount = swapchain_image_count(caps, settings_.back_buffer_count);
    info.imageFormat = ctx_.format.format;
    info.imageColorSpace = ctx_.format.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (families[0] == families[1]) {
        info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    } else {
        // Images drawn by one family and presented by another are shared, which spares an
        // ownership transfer between the queues each frame.
        info.imageSharingMode = VK_SHARING_MODE_CONCURRENT;
        info.queueFamilyIndexCount = 2;
        info.pQueueFamilyIndices = families;
    }
    info.preTransform = caps.currentTransform;
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    // FIFO is the one present mode that every Vulkan implementation with surfaces must support.
    info.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    info.clipped = VK_TRUE;
    vk::assert_success(vk::CreateSwapchainKHR(ctx_.dev, &info, nullptr, &ctx_.swapchain));
    // Stored before the steps below, as the depth buffer and the framebuffers take their size from
    // it.
    ctx_.extent = extent;

    VkDevice dev = ctx_.dev;
    VkSwapchainKHR swapchain = ctx_.swapchain;
    // The driver may create more images than minImageCount asked for, so later steps go by the
    // size of this list.
    ctx_.images =
        enumerate<VkImage>([&](uint32_t *n, VkImage *p) { return vkGetSwapchainImagesKHR(dev, swapchain, n, p); });
    if (ctx_.images.empty()) {
        std::cerr << "No swapchain images returned!" << std::endl;
        return;
    }
    std::cout << "Successfully retrieved " << ctx_.images.size() << " swapchain images!" << std::endl;

    for (VkImageView view : ctx_.image_views) vk::DestroyImageView(ctx_.dev, view, nullptr);
    ctx_.image_views.clear();
    if (ctx_.depth_view) vk::DestroyImageView(ctx_.dev, ctx_.depth_view, nullptr);
    if (ctx_.depth_image) vk::DestroyImage(ctx_.dev, ctx_.depth_image, nullptr);
    if (ctx_.depth_memory) vk::FreeMemory(ctx_.dev, ctx_.depth_memory, nullptr);
    // Cleared before anything new is made, so that if create_depth_buffer throws, destroy_context
    // does not free the old handles again.
    ctx_.depth_view = VK_NULL_HANDLE;
    ctx_.depth_image = VK_NULL_HANDLE;
    ctx_.depth_memory = VK_NULL_HANDLE;

    // The framebuffers join the colour views to the depth view, so both must exist first; the game
    // is attached once all are ready.
    create_depth_buffer();
    create_image_views();
    create_framebuffers();
    game.attach_swapchain();
}

// Makes one depth image, which all framebuffers share. The old handles must already be released,
// since they are overwritten here.
void nqdcvulkanbase::create_depth_buffer()
{
    auto info = vk::init<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = depth_format;
    info.extent = {ctx_.extent.width, ctx_.extent.height, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(ctx_.dev, &info, nullptr, &ctx_.depth_image) != VK_SUCCESS) {
        // After a failure the handle is put back to null, so that destroy_context skips it.
        ctx_.depth_image = VK_NULL_HANDLE;
        fail("Failed to create depth image");
    }
    VkMemoryRequirements req{};
    vkGetImageMemoryRequirements(ctx_.dev, ctx_.depth_image, &req);
    auto alloc = vk::init<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = find_memory_type(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (vkAllocateMemory(ctx_.dev, &alloc, nullptr, &ctx_.depth_memory) != VK_SUCCESS) {
        ctx_.depth_memory = VK_NULL_HANDLE;
        fail("Failed to allocate depth image memory");
    }
    // Memory has to be bound to the image before a view of it can be made.
    vk::assert_success(vkBindImageMemory(ctx_.dev, ctx_.depth_image, ctx_.depth_memory, 0));
    auto view = vk::init<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    view.image = ctx_.depth_image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = depth_format;
    view.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    if (vkCreateImageView(ctx_.dev, &view, nullptr, &ctx_.depth_view) != VK_SUCCESS) {
        ctx_.depth_view = VK_NULL_HANDLE;
        fail("Failed to create depth image view");
    }
}

// Appends one view per image in the same order, so image_index selects matching entries. The list
// must be empty on entry.
void nqdcvulkanbase::create_image_views()
{
    for (VkImage image : ctx_.images) {
        auto info = vk::init<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
        info.image = image;
        info.viewType = VK_IMAGE_VIEW_TYPE_2D;
        info.format = ctx_.format.format;
        info.components = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                           VK_COMPONENT_SWIZZLE_IDENTITY};
        info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        VkImageView view = VK_NULL_HANDLE;
        vk::assert_success(vkCreateImageView(ctx_.dev, &info, nullptr, &view));
        ctx_.image_views.push_back(view);
    }
}

// Needs ctx_.render_pass set beforehand, with colour as attachment 0 and depth as attachment 1.
void nqdcvulkanbase::create_framebuffers()
{
    // Appending to an old list would break the match between framebuffer and image index.
    if (!ctx_.swapchain_framebuffers.empty()) fail("Failed to create framebuffer!");
    for (VkImageView view : ctx_.image_views) {
        VkImageView attachments[2] = {view, ctx_.depth_view};
        auto info = vk::init<VkFramebufferCreateInfo>(VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO);
        info.renderPass = ctx_.render_pass;
        info.attachmentCount = 2;
        info.pAttachments = attachments;
        info.width = ctx_.extent.width;
        info.height = ctx_.extent.height;
        info.layers = 1;
        VkFramebuffer fb = VK_NULL_HANDLE;
        if (vkCreateFramebuffer(ctx_.dev, &info, nullptr, &fb) != VK_SUCCESS) fail("Failed to create framebuffer!");
        ctx_.swapchain_framebuffers.push_back(fb);
    }
}

// Takes the oldest entry of the ring, waits until its last use is over and gets an image for it.
// The entry then sits in acquired_back_buffer until present_back_buffer puts it back.
void nqdcvulkanbase::acquire_back_buffer()
{
    make_current();
    // When nothing is presented, the image acquired first is kept and drawn again each frame.
    if (settings_.no_present && ctx_.acquired_back_buffer.acquire_semaphore) return;
    if (ctx_.back_buffers.empty() || !ctx_.swapchain) fail("No swapchain to acquire an image from!");
    // A copy: the entry stays in the ring until the acquisition has succeeded, so an exception
    // before that loses nothing.
    BackBuffer buf = ctx_.back_buffers.front();
    vk::assert_success(vk::WaitForFences(ctx_.dev, 1, &buf.present_fence, VK_TRUE, UINT64_MAX));
    for (;;) {
        VkResult r = vk::AcquireNextImageKHR(ctx_.dev, ctx_.swapchain, UINT64_MAX, buf.acquire_semaphore,
                                             VK_NULL_HANDLE, &buf.image_index);
        if (r == VK_ERROR_OUT_OF_DATE_KHR) {
            // The failed call left the semaphore unsignalled, so the next turn can use it again
            // with the new swapchain.
            resize_swapchain(0, 0);
            continue;
        }
        // A suboptimal image is still acquired and drawn; the next resize mends the swapchain.
        if (r != VK_SUBOPTIMAL_KHR) vk::assert_success(r);
        break;
    }
    // Reset only once the image is ours: a failed acquisition leaves the fence signalled, so
    // that the next frame does not wait for ever.
    vk::assert_success(vk::ResetFences(ctx_.dev, 1, &buf.present_fence));
    ctx_.acquired_back_buffer = buf;
    ctx_.back_buffers.pop_front();
}

// Must follow acquire_back_buffer. The game draws first, and its work is expected to signal
// render_semaphore, which the presentation or the empty submission then waits for.
void nqdcvulkanbase::present_back_buffer()
{
    make_current();
    const BackBuffer &buf = ctx_.acquired_back_buffer;
    if (!buf.present_fence) fail("No back buffer was acquired!");
    if (!settings_.no_render) game.on_frame(game_time / game_tick);

    if (settings_.no_present) {
        // With no image acquired anew, this empty submission stands in for the acquisition: it
        // uses up render_semaphore and signals acquire_semaphore, so the next frame finds both as
        // it would after a real acquire.
        if (!settings_.no_render) {
            VkPipelineStageFlags stage = VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
            auto submit = vk::init<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
            submit.waitSemaphoreCount = 1;
            submit.pWaitSemaphores = &buf.render_semaphore;
            submit.pWaitDstStageMask = &stage;
            submit.signalSemaphoreCount = 1;
            submit.pSignalSemaphores = &buf.acquire_semaphore;
            vk::assert_success(vk::QueueSubmit(ctx_.game_queue, 1, &submit, VK_NULL_HANDLE));
        }
        // acquired_back_buffer stays set in this mode, so this runs every frame; the test adds the
        // entry to the ring only the first time.
        if (ctx_.back_buffers.empty() || ctx_.back_buffers.back().acquire_semaphore != buf.acquire_semaphore)
            ctx_.back_buffers.push_back(buf);
        return;
    }

    auto present = vk::init<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    present.waitSemaphoreCount = 1;
    // Without rendering nothing signals render_semaphore, so the presentation waits for the
    // acquisition itself.
    present.pWaitSemaphores = settings_.no_render ? &buf.acquire_semaphore : &buf.render_semaphore;
    present.swapchainCount = 1;
    present.pSwapchains = &ctx_.swapchain;
    present.pImageIndices = &buf.image_index;
    VkResult presented = vk::QueuePresentKHR(ctx_.present_queue, &present);
    if (presented == VK_ERROR_OUT_OF_DATE_KHR) resize_swapchain(0, 0);

    // The fence and the ring are kept whatever the presentation gave, so that a failure loses
    // no back buffer.
    auto submit = vk::init<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    // An empty submission whose only purpose is to signal the fence that acquire_back_buffer reset
    // and will wait for when this entry comes round again.
    vk::assert_success(vk::QueueSubmit(ctx_.present_queue, 1, &submit, buf.present_fence));
    // buf refers to acquired_back_buffer, so it must be copied before the next line clears it.
    BackBuffer done = buf;
    ctx_.acquired_back_buffer = BackBuffer{};
    ctx_.back_buffers.push_back(done);
    // Checked last, when the entry is back in the ring. Out of date was dealt with above, and
    // suboptimal still presented the image.
    if (presented != VK_ERROR_OUT_OF_DATE_KHR && presented != VK_SUBOPTIMAL_KHR) vk::assert_success(presented);
}

// Returns the lowest type that the mask allows and that has all the wanted properties. With a mask
// of binary 110 and only type 2 device local, type 1 fails the second test and 2 is returned.
uint32_t nqdcvulkanbase::find_memory_type(uint32_t type_bits, VkMemoryPropertyFlags properties) const
{
    VkPhysicalDeviceMemoryProperties memory{};
    vkGetPhysicalDeviceMemoryProperties(ctx_.physical_dev, &memory);
    // The mask has 32 bits, so the shift must stay below 32.
    for (uint32_t i = 0; i < memory.memoryTypeCount && i < 32; ++i)
        if ((type_bits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & properties) == properties) return i;
    throw std::runtime_error("Failed to find suitable memory type!");
}

// Also cleans up after a create_context that failed halfway, so each handle is tested before use.
// Without a device it returns at once, which makes a second call harmless.
void nqdcvulkanbase::destroy_context()
{
    if (!ctx_.dev) return;
    make_current();
    // The result is ignored on purpose of carrying on: a lost device must still be torn down.
    vkDeviceWaitIdle(ctx_.dev);
    destroy_swapchain_objects();
    // Vulkan requires the swapchain to be gone before its surface.
    if (ctx_.surface) {
        vkDestroySurfaceKHR(ctx_.instance, ctx_.surface, nullptr);
        ctx_.surface = VK_NULL_HANDLE;
    }
    if (attached_) {
        // Cleared before the call, so detach_shell is not called a second time even if it throws.
        attached_ = false;
        game.detach_shell();
    }
    destroy_back_buffers();
    for (VkImageView view : ctx_.image_views) vk::DestroyImageView(ctx_.dev, view, nullptr);
    ctx_.image_views.clear();
    ctx_.images.clear();
    if (ctx_.depth_view) vk::DestroyImageView(ctx_.dev, ctx_.depth_view, nullptr);
    if (ctx_.depth_image) vk::DestroyImage(ctx_.dev, ctx_.depth_image, nullptr);
    if (ctx_.depth_memory) vk::FreeMemory(ctx_.dev, ctx_.depth_memory, nullptr);
    ctx_.depth_view = VK_NULL_HANDLE;
    ctx_.depth_image = VK_NULL_HANDLE;
    ctx_.depth_memory = VK_NULL_HANDLE;
    // Queues belong to the device and are never destroyed on their own; only the handles are
    // dropped.
    ctx_.game_queue = VK_NULL_HANDLE;
    ctx_.present_queue = VK_NULL_HANDLE;
    vkDeviceWaitIdle(ctx_.dev);
    // Everything made from the device has to be destroyed before this call.
    vk::DestroyDevice(ctx_.dev, nullptr);
    ctx_.dev = VK_NULL_HANDLE;
}
