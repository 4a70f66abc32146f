// The X11 half of the Vulkan shell: its own connection to the X server, the Vulkan loader opened
// by name at run time, presentation support for one X window and the Xlib surface on it.
#pragma once

#include <plugins/canvas/vulkan/nqdcvulkanbase.h>

struct _XDisplay;

class nqdcvulkanxlib : public nqdcvulkanbase {
  public:
    // Opens its own connection to the default display and chooses instance and device for
    // `window`; a failure leaves nothing behind and passes the error on.
    nqdcvulkanxlib(Game &game, unsigned long window);
    // The same with the loader library named `loader` (the system's is "libvulkan.so.1").
    nqdcvulkanxlib(Game &game, unsigned long window, const char *loader);
    ~nqdcvulkanxlib() override;

    // Device, queues, back buffers, surface and the renderer attached.
    void create();
    void clear() override;
    void swapbuffers() override;
    void dispose() override;

    _XDisplay *x_display() const { return display; }

  protected:
    PFN_vkGetInstanceProcAddr load_vk() override;
    bool can_present(VkPhysicalDevice dev, uint32_t family) override;
    VkSurfaceKHR create_surface(VkInstance instance) override;

  private:
    void release();

    _XDisplay *display = nullptr;
    unsigned long window = 0;
    void *lib = nullptr;
    const char *loader_;
};
