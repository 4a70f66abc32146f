// The renderer of the Vulkan view's built-in scene: a swarm of textured globes orbiting the
// origin. The instances are split into one list per worker; each worker steps its list on a
// thread of its own and records one secondary command buffer drawing the whole list with one
// instanced draw; the frame runs every worker's buffer inside one render pass. Two frames are in
// flight.
#pragma once

#include <plugins/canvas/vulkan/game.h>
#include <plugins/canvas/vulkan/meshes.h>
#include <plugins/canvas/vulkan/simulation.h>
#include <plugins/canvas/vulkan/texture.h>
#include <plugins/canvas/vulkan/vkmath.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Hologram : public Game {
  public:
    static constexpr int object_count = 24576;
    static constexpr int frame_count = 2;
    // One per-object record: model matrix, alpha, texture weight, two pad floats.
    static constexpr uint32_t object_data_size = 80;
    // The global uniform block: light position and colour, view-projection matrix.
    static constexpr uint32_t param_block_size = 96;

    struct FrameData {
        VkFence fence = VK_NULL_HANDLE;
        VkCommandBuffer primary = VK_NULL_HANDLE;
        Texture *texture = nullptr;
        std::vector<VkCommandBuffer> secondaries;
        // Per worker (null for a worker whose list is empty).
        std::vector<VkBuffer> obj_buffers;
        std::vector<uint8_t *> obj_mapped;
        std::vector<VmaAllocation> obj_allocs;
        VkBuffer ubo = VK_NULL_HANDLE;
        VmaAllocation ubo_alloc = nullptr;
        VmaAllocationInfo ubo_alloc_info{};
        uint8_t *ubo_mapped = nullptr;
        VkDescriptorSet ubo_set = VK_NULL_HANDLE;
        std::vector<VkDescriptorSet> obj_sets;
        VkDescriptorSet texture_set = VK_NULL_HANDLE;
    };

    class Worker {
      public:
        enum State { INIT = 0, IDLE = 1, STEP = 2, DRAW = 3 };

        Worker(Hologram &hologram, int index, float tick) : hologram(hologram), index(index), tick(tick) {}
        ~Worker();
        Worker(const Worker &) = delete;
        Worker &operator=(const Worker &) = delete;

        void start();
        void stop();
        void update_simulation();
        void draw_objects(VkFramebuffer framebuffer);
        // Waits until the thread is idle; a job that failed on it raises its error here.
        void wait_idle();

        int state() const;
        bool running() const { return thread.joinable(); }
        uint64_t steps() const { return steps_.load(); }
        // Holds the worker between two requests: while held, its thread takes up none of them.
        std::unique_lock<std::recursive_mutex> hold() { return std::unique_lock<std::recursive_mutex>(mutex); }

        Hologram &hologram;
        const int index;
        const float tick;
        VkFramebuffer framebuffer = VK_NULL_HANDLE;

      private:
        void update_loop();
        void run_job(int job);

        std::thread thread;
        mutable std::recursive_mutex mutex;
        std::condition_variable_any cond;
        int state_ = INIT;
        std::atomic<uint64_t> steps_{0};
        // A job's failure on the thread, raised again to the next caller that waits.
        std::exception_ptr failure_;
    };

    Hologram(const std::vector<std::string> &names, int thread_count);
    ~Hologram() override;

    void attach_shell(nqdcvulkanbase &shell) override;
    void detach_shell() override;
    void attach_swapchain() override;
    void detach_swapchain() override;
    void on_tick() override;
    void on_frame(float frame_pred) override;

    // The view's camera: eye, centre, up and its projection (column order).
    void update_camera(const vkm::vec3 &eye, const vkm::vec3 &center, const vkm::vec3 &up, const vkm::mat4 &projection);
    // The built-in camera: from `eye` at the origin, z up, 0.4 radians, near 0.1, far 100.
    void update_camera();

    // Whether a device offering `extensions` can run the renderer (both memory extensions).
    static bool check_extensions(const std::vector<std::string> &extensions);
    // 80 rounded up to a multiple of `alignment`.
    static uint64_t aligned_size(uint64_t size, uint64_t alignment);

    int thread_count() const { return thread_count_; }
    bool multithread() const { return multithread_; }
    const std::vector<std::unique_ptr<Worker>> &workers() const { return workers_; }
    Simulation &simulation() { return sim_; }
    const vkm::mat4 &view_projection() const { return view_projection_; }
    const vkm::vec3 &eye() const { return eye_; }
    VkExtent2D extent() const { return extent_; }
    const std::vector<FrameData> &frames() const { return frames_; }
    const std::array<VkClearValue, 2> &clear_values() const { return clear_values_; }
    VmaAllocator allocator() const { return allocator_; }
    const Texture *texture() const { return texture_.get(); }
    Texture *texture() { return texture_.get(); }

  protected:
    // A renderer with a swarm of `objects` instances in all (a smaller scene for tests).
    Hologram(const std::vector<std::string> &names, int thread_count, int objects);

    // The device's extension names (a test may offer others).
    virtual std::vector<std::string> device_extension_names();

    void update_simulation(const Worker &worker);
    void draw_objects(Worker &worker);

  private:
    void create_vmallocator();
    void init_workers();
    void create_render_pass();
    void create_shader_modules();
    void create_descriptor_set_layout();
    void create_pipeline_layout();
    void create_pipeline();
    void create_frame_data(int count);
    void create_fences();
    void create_command_buffers();
    void create_images();
    void create_upload_command_pool();
    void create_textures();
    void create_buffers();
    void create_descriptor_sets();
    void destroy_frame_data();
    void prepare_viewport(const VkExtent2D &extent);
    void release();

    static VkCommandBuffer begin_one_time_commands(VkDevice device, VkCommandPool pool);
    static void end_one_time_commands(VkDevice device, VkCommandPool pool, VkQueue queue, VkCommandBuffer cmd);

    int thread_count_;
    bool multithread_ = true;
    Simulation sim_;
    vkm::vec3 eye_{2.5f, 2.5f, 2.5f};
    vkm::mat4 view_projection_ = vkm::identity();

    VkInstance instance_ = VK_NULL_HANDLE;
    VkPhysicalDevice physical_dev_ = VK_NULL_HANDLE;
    VkDevice dev_ = VK_NULL_HANDLE;
    VkQueue queue_ = VK_NULL_HANDLE;
    uint32_t queue_family_ = 0;
    VkFormat format_ = VK_FORMAT_UNDEFINED;
    VkPhysicalDeviceProperties physical_dev_props_{};

    VmaAllocator allocator_ = nullptr;
    VkCommandPool upload_pool_ = VK_NULL_HANDLE;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Texture> texture_;
    std::unique_ptr<Meshes> meshes_;
    VkRenderPass render_pass_ = VK_NULL_HANDLE;
    VkShaderModule vs_ = VK_NULL_HANDLE;
    VkShaderModule fs_ = VK_NULL_HANDLE;
    std::array<VkDescriptorSetLayout, 3> set_layouts_{};
    VkPipelineLayout pipeline_layout_ = VK_NULL_HANDLE;
    VkPipeline pipeline_ = VK_NULL_HANDLE;
    VkCommandPool primary_pool_ = VK_NULL_HANDLE;
    std::vector<VkCommandPool> worker_pools_;
    VkDescriptorPool desc_pool_ = VK_NULL_HANDLE;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<FrameData> frames_;
    int frame_index_ = 0;
    uint64_t aligned_object_data_size_ = 0;
    std::array<VkClearValue, 2> clear_values_{};
    VkExtent2D extent_{};
    VkViewport viewport_{};
    VkRect2D scissor_{};

    VkRenderPassBeginInfo render_pass_begin_info_{};
    VkCommandBufferBeginInfo primary_cmd_begin_info_{};
    VkPipelineStageFlags primary_cmd_submit_wait_stages_ = 0;
    VkSubmitInfo primary_cmd_submit_info_{};
};
