// Self-drawing trails: DynamicPath, a line strip through the last points handed to it, and
// ParticleSet, the last points emitted as drifting particles. Each keeps a window of fixed
// capacity (the oldest point drops out when it is full) and records its own draw with a pipeline
// shared by all objects of its kind.
#pragma once

#include <plugins/canvas/vulkan/simulation.h>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

struct DynamicPoint {
    float position[3];
    float attribute[3];
};
struct Particle {
    float position[3];
    float velocity[3];
};
static_assert(sizeof(DynamicPoint) == 24 && sizeof(Particle) == 24, "both vertices are 24 bytes");

// What the objects of one kind share on one device: modules, pipeline and vertex states. Each
// device (each attached renderer) has its own set, so that two views never share a pipeline.
struct PointKindPipeline {
    VkShaderModule vs_ = VK_NULL_HANDLE;
    VkShaderModule fs_ = VK_NULL_HANDLE;
    VkPipeline dynamic_path_pipeline_ = VK_NULL_HANDLE;
    VkPipelineInputAssemblyStateCreateInfo input_assembly_state_{};
    VkPipelineVertexInputStateCreateInfo vertex_input_state_{};
    VkVertexInputBindingDescription binding_description_{};
    VkVertexInputAttributeDescription attribute_description_[2]{};
};

class DynamicPath : public Geometry {
  public:
    explicit DynamicPath(uint32_t capacity);

    void update(const vkm::vec3 &position, const vkm::vec3 &velocity, const vkm::vec3 &acceleration, float t) override;
    void upload(VkDevice device) override;
    void record_draw(VkCommandBuffer cmd) const;
    const std::vector<DynamicPoint> &points() const { return points_; }

    static void create_shader_modules(VkDevice device);
    static void create_shader_stage_info(VkPipelineShaderStageCreateInfo &info, VkShaderModule module,
                                         VkShaderStageFlagBits stage, const char *entry);
    static VkResult create_blended_pipeline(VkDevice device, VkShaderModule vs, VkShaderModule fs,
                                            const VkPipelineVertexInputStateCreateInfo &vertex_input,
                                            const VkPipelineInputAssemblyStateCreateInfo &input_assembly,
                                            VkPipelineLayout layout, VkRenderPass render_pass, VkPipeline *pipeline);
    static void create_pipeline(VkDevice device, VkPipelineLayout pipeline_layout, VkRenderPass render_pass);
    // Releases the shared modules and pipeline (the renderer's detach).
    static void destroy_shared(VkDevice device);
    // The kind's set on `device` (empty when none was made).
    static PointKindPipeline shared(VkDevice device);

  private:
    std::vector<DynamicPoint> points_;
};

class ParticleSet : public Geometry {
  public:
    explicit ParticleSet(uint32_t capacity);

    void update(const vkm::vec3 &position, const vkm::vec3 &velocity, const vkm::vec3 &acceleration, float t) override;
    void upload(VkDevice device) override;
    void record_draw(VkCommandBuffer cmd) const;
    const std::vector<Particle> &points() const { return points_; }

    static void create_shader_modules(VkDevice device);
    static void create_pipeline(VkDevice device, VkPipelineLayout pipeline_layout, VkRenderPass render_pass);
    static void destroy_shared(VkDevice device);
    static PointKindPipeline shared(VkDevice device);

    // The particles' random source: one 32-bit xorshift state (13, 17, 5) for the process,
    // advanced atomically.
    static uint32_t xorshift32();
    static float randFloat();
    static std::atomic<uint32_t> xor_state;

  private:
    std::vector<Particle> points_;
};
