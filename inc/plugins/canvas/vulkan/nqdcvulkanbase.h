// The window-system independent half of the Vulkan shell: the instance, the choice of physical
// device and queue families, the logical device and queues, the ring of back buffers, the
// swapchain with its depth buffer, image views and framebuffers, acquiring and presenting. It
// tells its renderer (a Game) when the shell and the swapchain come and go. The window-system
// half (loader, surface, presentation support) is a subclass.
#pragma once

#include <plugins/canvas/vulkan/game.h>
#include <plugins/canvas/vulkan/nqvkdispatch.h>

#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

class nqdcvulkanbase {
  public:
    enum LogPriority { LOG_DEBUG = 0, LOG_INFO = 1, LOG_WARN = 2, LOG_ERR = 3 };

    struct BackBuffer {
        uint32_t image_index = 0;
        VkSemaphore acquire_semaphore = VK_NULL_HANDLE;
        VkSemaphore render_semaphore = VK_NULL_HANDLE;
        VkFence present_fence = VK_NULL_HANDLE;
    };

    struct Context {
        VkInstance instance = VK_NULL_HANDLE;
        VkDebugReportCallbackEXT debug_report = VK_NULL_HANDLE;
        VkPhysicalDevice physical_dev = VK_NULL_HANDLE;
        uint32_t game_queue_family = 0;
        uint32_t present_queue_family = 0;
        VkDevice dev = VK_NULL_HANDLE;
        VkQueue game_queue = VK_NULL_HANDLE;
        VkQueue present_queue = VK_NULL_HANDLE;
        VkSurfaceKHR surface = VK_NULL_HANDLE;
        VkSurfaceFormatKHR format{};
        VkSwapchainKHR swapchain = VK_NULL_HANDLE;
        VkExtent2D extent{};
        std::vector<VkImage> images;
        std::vector<VkImageView> image_views;
        std::vector<VkFramebuffer> swapchain_framebuffers;
        std::deque<BackBuffer> back_buffers;
        BackBuffer acquired_back_buffer;
        VkRenderPass render_pass = VK_NULL_HANDLE;
        VkImageView depth_view = VK_NULL_HANDLE;
        VkImage depth_image = VK_NULL_HANDLE;
        VkDeviceMemory depth_memory = VK_NULL_HANDLE;
    };

    // What the choice of a physical device knows of one device.
    struct DeviceFacts {
        VkPhysicalDeviceProperties properties{};
        VkPhysicalDeviceMemoryProperties memory{};
        std::vector<std::string> extensions;
        bool synchronization2 = false;
        std::vector<VkQueueFamilyProperties> families;
        std::vector<bool> can_present; // per family
    };
    struct DeviceChoice {
        int index = -1; // none
        uint32_t game_queue_family = 0;
        uint32_t present_queue_family = 0;
        std::string name;
        int32_t score = -1;
    };

    nqdcvulkanbase(const nqdcvulkanbase &) = delete;
    nqdcvulkanbase &operator=(const nqdcvulkanbase &) = delete;
    virtual ~nqdcvulkanbase();

    virtual void log(LogPriority priority, const char *msg);
    virtual void clear() = 0;
    virtual void swapbuffers() = 0;
    virtual void dispose() = 0;

    void resize_swapchain(uint32_t width, uint32_t height);
    void acquire_back_buffer();
    void present_back_buffer();
    uint32_t find_memory_type(uint32_t type_bits, VkMemoryPropertyFlags properties) const;

    const Context &context() const { return ctx_; }
    Context &context() { return ctx_; }
    const Game::Settings &settings() const { return settings_; }
    // Makes this shell's entry points the ones namespace vk names (before calling Vulkan).
    void make_current() const { vk::make_current(table_); }
    const vk::Table &table() const { return table_; }

    // The score of a device: heap 0 in MiB + maxImageDimension2D, + 1000 for a discrete GPU,
    // times 10 for a name with "Quadro".
    static int32_t device_score(const VkPhysicalDeviceProperties &properties,
                                const VkPhysicalDeviceMemoryProperties &memory);
    // The best capable device of `devices` (the earlier one on a tie); every line of the choice
    // goes to `out`. A CPU device is skipped unless `allow_cpu` (then it counts as integrated).
    static DeviceChoice choose_device(const std::vector<DeviceFacts> &devices,
                                      const std::vector<const char *> &required_extensions, bool allow_cpu,
                                      std::ostream &out);
    // Whether the environment lets a CPU device be taken (NQ_VULKAN_ALLOW_CPU=1).
    static bool cpu_devices_allowed();
    // The size and image count of a swapchain built on a surface with `caps`.
    static VkExtent2D swapchain_extent(const VkSurfaceCapabilitiesKHR &caps, uint32_t width, uint32_t height);
    static uint32_t swapchain_image_count(const VkSurfaceCapabilitiesKHR &caps, int32_t back_buffer_count);

  protected:
    explicit nqdcvulkanbase(Game &game);

    virtual PFN_vkGetInstanceProcAddr load_vk() = 0;
    virtual bool can_present(VkPhysicalDevice dev, uint32_t family) = 0;
    virtual VkSurfaceKHR create_surface(VkInstance instance) = 0;

    void init_vk();
    void cleanup_vk();
    void create_context();
    void destroy_context();

    Game &game;
    const Game::Settings &settings_;
    std::vector<const char *> instance_layers;
    std::vector<const char *> instance_extensions;
    std::vector<const char *> device_extensions;
    Context ctx_;
    float game_tick;
    float game_time;

  private:
    void init_instance();
    void init_debug_report();
    void init_physical_dev();
    void create_dev();
    void create_back_buffers();
    void destroy_back_buffers();
    void create_swapchain();
    void destroy_swapchain_objects();
    void create_depth_buffer();
    void create_image_views();
    void create_framebuffers();
    static VkBool32 VKAPI_CALL debug_report_callback(VkDebugReportFlagsEXT flags, VkDebugReportObjectTypeEXT obj_type,
                                                     uint64_t object, size_t location, int32_t msg_code,
                                                     const char *layer_prefix, const char *msg, void *user_data);

    vk::Table table_;
    bool attached_ = false;
};
