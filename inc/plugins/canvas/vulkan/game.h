// The renderer interface the Vulkan shell drives: its settings, read when the shell is made, and
// the operations the shell calls when it is attached and detached, when the swapchain is made and
// released, every tick and every frame.
#pragma once

#include <cstdint>
#include <string>

class nqdcvulkanbase;

class Game {
  public:
    struct Settings {
        std::string name;
        int32_t queue_count = 1;
        int32_t back_buffer_count = 1;
        int32_t ticks_per_second = 30;
        bool validate = false;
        bool validate_verbose = false;
        bool no_render = false;
        bool no_present = false;
    };

    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;
    virtual ~Game() = default;

    const Settings &settings() const { return settings_; }

    virtual void attach_shell(nqdcvulkanbase &shell) { shell_ = &shell; }
    virtual void detach_shell() { shell_ = nullptr; }
    virtual void attach_swapchain() {}
    virtual void detach_swapchain() {}
    virtual void on_tick() {}
    virtual void on_frame(float frame_pred) { (void)frame_pred; }

  protected:
    Game() = default;

    Settings settings_;
    nqdcvulkanbase *shell_ = nullptr;
};
