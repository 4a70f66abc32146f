// The trail and particle kinds with their shared pipelines.
#include <plugins/canvas/vulkan/dynamicpath.h>
#include <plugins/canvas/vulkan/nqvkdispatch.h>

#include "shaders/particle_frag.h"
#include "shaders/particle_vert.h"
#include "shaders/path_frag.h"
#include "shaders/path_vert.h"

#include <cstring>
#include <iostream>

// One state for all particle sets. It must not be zero, because the xorshift steps turn zero into
// zero again.
std::atomic<uint32_t> ParticleSet::xor_state{123456789u};

namespace {

// The sets of both kinds, by device.
struct KindSets {
    // Guards the map and also the contents of its entries.
    std::mutex lock;
    std::map<VkDevice, PointKindPipeline> by_device;
};
KindSets path_sets, particle_sets;

// Returns a copy, so the caller can use the handles without the lock. The pointers in its vertex
// input state still lead to the map's entry and hold only until destroy_kind. An unknown device
// gives an empty set, which draw_points skips.
PointKindPipeline get_set(KindSets &sets, VkDevice device)
{
    std::lock_guard<std::mutex> hold(sets.lock);
    auto it = sets.by_device.find(device);
    return it == sets.by_device.end() ? PointKindPipeline{} : it->second;
}

// Runs `change` on the device's set, under the lock.
template <typename F>
void change_set(KindSets &sets, VkDevice device, F &&change)
{
    // The lock is held while `change` runs, so `change` must not call get_set or change_set on the
    // same sets; the mutex is not recursive.
    std::lock_guard<std::mutex> hold(sets.lock);
    // The first use for a device adds an empty set, so modules and pipeline can be filled in by
    // separate calls.
    PointKindPipeline &kind = sets.by_device[device];
    change(kind);
    // The vertex states point into the set itself, which the map keeps in place.
}

VkShaderModule make_module(VkDevice device, const uint32_t *code, size_t bytes)
{
    auto info = vk::init<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    // Vulkan wants the size in bytes although the code is passed as 32-bit words.
    info.codeSize = bytes;
    info.pCode = code;
    VkShaderModule module = VK_NULL_HANDLE;
    vk::assert_success(vk::CreateShaderModule(device, &info, nullptr, &module));
    return module;
}

void make_modules(PointKindPipeline &kind, VkDevice device, const uint32_t *vs, size_t vs_bytes, const uint32_t *fs,
                  size_t fs_bytes)
{
    // Only a missing module is made, so calling this again for the same device keeps the existing
    // handles and does not leak them.
    if (!kind.vs_) kind.vs_ = make_module(device, vs, vs_bytes);
    if (!kind.fs_) kind.fs_ = make_module(device, fs, fs_bytes);
}

// The topology is what sets the two kinds' fixed state apart: trails are line strips, particles
// single points.
void make_input_assembly(PointKindPipeline &kind, VkPrimitiveTopology topology)
{
    kind.input_assembly_state_ = vk::init<std::remove_reference_t<decltype(kind.input_assembly_state_)>>(
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    kind.input_assembly_state_.topology = topology;
    kind.input_assembly_state_.primitiveRestartEnable = VK_FALSE;
}

void make_vertex_input(PointKindPipeline &kind)
{
    // 24 bytes are two vectors of three 4-byte floats: position at offset 0 and velocity at 12.
    // DynamicPoint and Particle must both keep this layout, since their arrays are copied to the
    // buffer byte for byte.
    kind.binding_description_ = {0, 24, VK_VERTEX_INPUT_RATE_VERTEX};
    kind.attribute_description_[0] = {0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0};
    kind.attribute_description_[1] = {1, 0, VK_FORMAT_R32G32B32_SFLOAT, 12};
    kind.vertex_input_state_ = vk::init<std::remove_reference_t<decltype(kind.vertex_input_state_)>>(
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    kind.vertex_input_state_.vertexBindingDescriptionCount = 1;
    // This and the attribute pointer below lead into `kind` itself, so `kind` must be the entry in
    // the map and not a temporary copy.
    kind.vertex_input_state_.pVertexBindingDescriptions = &kind.binding_description_;
    kind.vertex_input_state_.vertexAttributeDescriptionCount = 2;
    kind.vertex_input_state_.pVertexAttributeDescriptions = kind.attribute_description_;
}

// The kind's pipeline; a failure is written to standard error and leaves none.
void make_pipeline(PointKindPipeline &kind, VkDevice device, VkPipelineLayout layout, VkRenderPass render_pass,
                   const char *failure)
{
    // The modules must exist by now, so create_shader_modules has to run before create_pipeline.
    if (DynamicPath::create_blended_pipeline(device, kind.vs_, kind.fs_, kind.vertex_input_state_,
                                             kind.input_assembly_state_, layout, render_pass,
                                             &kind.dynamic_path_pipeline_) != VK_SUCCESS) {
        // With a null handle draw_points draws nothing, so a failure here costs the picture of
        // this kind but does not stop the program.
        kind.dynamic_path_pipeline_ = VK_NULL_HANDLE;
        std::cerr << failure << std::endl;
    }
}

// The device must have finished all work that uses this pipeline. An unknown device is ignored, so
// a second call does no harm.
void destroy_kind(KindSets &sets, VkDevice device)
{
    std::lock_guard<std::mutex> hold(sets.lock);
    auto it = sets.by_device.find(device);
    if (it == sets.by_device.end()) return;
    PointKindPipeline &kind = it->second;
    if (kind.dynamic_path_pipeline_) vk::DestroyPipeline(device, kind.dynamic_path_pipeline_, nullptr);
    if (kind.vs_) vk::DestroyShaderModule(device, kind.vs_, nullptr);
    if (kind.fs_) vk::DestroyShaderModule(device, kind.fs_, nullptr);
    // Erasing the entry means that a later create call starts with an empty set and not with
    // destroyed handles.
    sets.by_device.erase(it);
}

// Appends `point`, dropping the oldest one when the window is full.
template <typename P>
void push_point(std::vector<P> &points, uint32_t capacity, uint32_t &count, const P &point)
{
    // With capacity 3, adding d to a, b, c leaves b, c, d. The order stays oldest first, which the
    // line strip relies on to join the points in sequence. Dropping the first point moves all the
    // others, so the cost grows with the capacity.
    if (points.size() < capacity) {
        points.push_back(point);
    } else {
        // Needs at least one point in the list, which holds because the constructors raise a
        // capacity of 0 to 1.
        points.erase(points.begin());
        points.push_back(point);
    }
    // The draw call takes its vertex count from here, not from the vector.
    count = static_cast<uint32_t>(points.size());
}

// Copies the whole window each time, since dropping a point shifts every other one. The allocation
// must be mappable by the host and large enough for `capacity` points.
template <typename P>
void copy_points(VmaAllocator allocator, VmaAllocation alloc, const std::vector<P> &points)
{
    // Nothing is copied before the buffer has been allocated or the first point added.
    if (!alloc || points.empty()) return;
    void *data = nullptr;
    vk::assert_success(vmaMapMemory(allocator, alloc, &data));
    std::memcpy(data, points.data(), points.size() * sizeof(P));
    vmaUnmapMemory(allocator, alloc);
}

// The command buffer must already have its viewport and scissor set, because the pipeline leaves
// both to draw time and they are not set here.
void draw_points(const PointKindPipeline &kind, VkCommandBuffer cmd, VkBuffer buffer, uint32_t count)
{
    if (!kind.dynamic_path_pipeline_ || !buffer || !count) return;
    vk::CmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, kind.dynamic_path_pipeline_);
    const VkDeviceSize offset = 0;
    vk::CmdBindVertexBuffers(cmd, 0, 1, &buffer, &offset);
    vk::CmdDraw(cmd, count, 1, 0, 0);
}

} // namespace

DynamicPath::DynamicPath(uint32_t capacity)
    : Geometry(5, vkm::vec3{}, vkm::vec3{}, 1.0f, sizeof(DynamicPoint), capacity < 1 ? 1 : capacity)
{
    // `this->` picks the member, not the parameter of the same name, which may still be 0.
    // Reserving the full window up front means that push_point never reallocates.
    points_.reserve(this->capacity);
}

// Adds one point in memory only; the last two arguments are not used. The vertex buffer follows
// with upload.
void DynamicPath::update(const vkm::vec3 &position, const vkm::vec3 &velocity, const vkm::vec3 &, float)
{
    push_point(points_, capacity, count,
               DynamicPoint{{position.x, position.y, position.z}, {velocity.x, velocity.y, velocity.z}});
}

// Belongs between update and the draw: update already raises the count, so drawing without an
// upload would read vertices that were not yet written.
void DynamicPath::upload(VkDevice) { copy_points(allocator, vertex_alloc, points_); }

void DynamicPath::record_draw(VkCommandBuffer cmd) const
{
    // The set is looked up at each draw, so a path made before the shared pipeline starts to show
    // once that exists.
    draw_points(get_set(path_sets, device), cmd, vertex_buffer, count);
}

PointKindPipeline DynamicPath::shared(VkDevice device) { return get_set(path_sets, device); }

void DynamicPath::create_shader_modules(VkDevice device)
{
    change_set(path_sets, device, [&](PointKindPipeline &kind) {
        // sizeof gives the byte size only because the shader code is included as real arrays; with
        // pointers it would be wrong.
        make_modules(kind, device, path_vert, sizeof(path_vert), path_frag, sizeof(path_frag));
    });
}

void DynamicPath::create_shader_stage_info(VkPipelineShaderStageCreateInfo &info, VkShaderModule module,
                                           VkShaderStageFlagBits stage, const char *entry)
{
    info = vk::init<std::remove_reference_t<decltype(info)>>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    info.stage = stage;
    info.module = module;
    // Only the pointer is stored, so the name must live until the pipeline has been created.
    info.pName = entry;
}

// A pipeline of two stages drawing filled, uncut, depth-tested triangles blended by their alpha,
// with the viewport and scissor set at draw time: the paths' and the hologram's.
VkResult DynamicPath::create_blended_pipeline(VkDevice device, VkShaderModule vs, VkShaderModule fs,
                                              const VkPipelineVertexInputStateCreateInfo &vertex_input,
                                              const VkPipelineInputAssemblyStateCreateInfo &input_assembly,
                                              VkPipelineLayout layout, VkRenderPass render_pass, VkPipeline *pipeline)
{
    VkPipelineShaderStageCreateInfo stages[2];
    DynamicPath::create_shader_stage_info(stages[0], vs, VK_SHADER_STAGE_VERTEX_BIT, "main");
    DynamicPath::create_shader_stage_info(stages[1], fs, VK_SHADER_STAGE_FRAGMENT_BIT, "main");

    auto viewport = vk::init<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    // Only the counts are given. The viewport and scissor themselves are dynamic states, so the
    // pipeline need not be rebuilt when the window changes size.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    auto raster =
        vk::init<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    // Both sides are drawn, so the winding order set below hides nothing.
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1.0f;
    auto multisample =
        vk::init<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    // Must match the sample count of the render pass attachments the pipeline is used with.
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    auto depth =
        vk::init<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    depth.depthTestEnable = VK_TRUE;
    // Blended fragments write depth as well, so anything drawn later behind them is rejected, and
    // the drawing order affects the result.
    depth.depthWriteEnable = VK_TRUE;
    depth.depthCompareOp = VK_COMPARE_OP_LESS;
    VkPipelineColorBlendAttachmentState blend{};
    blend.blendEnable = VK_TRUE;
    // With alpha 0.25 the new colour counts for a quarter and the colour already there for three
    // quarters.
    blend.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    blend.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.colorBlendOp = VK_BLEND_OP_ADD;
    // Alpha itself is not mixed: the target takes over the alpha of the new fragment.
    blend.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ZERO;
    blend.alphaBlendOp = VK_BLEND_OP_ADD;
    blend.colorWriteMask =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    auto blending =
        vk::init<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    blending.attachmentCount = 1;
    blending.pAttachments = &blend;
    const VkDynamicState dynamic_states[2] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    auto dynamic = vk::init<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamic.dynamicStateCount = 2;
    dynamic.pDynamicStates = dynamic_states;

    auto info = vk::init<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &vertex_input;
    // The topology comes from the caller, which lets lines and points share this function.
    info.pInputAssemblyState = &input_assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &blending;
    info.pDynamicState = &dynamic;
    info.layout = layout;
    info.renderPass = render_pass;
    info.subpass = 0;
    // The state structures are locals; Vulkan reads them during this call and does not keep them,
    // so they may go out of scope afterwards.
    return vk::CreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &info, nullptr, pipeline);
}

// Run after create_shader_modules for the same device, as the pipeline is built from the modules
// stored in the set.
void DynamicPath::create_pipeline(VkDevice device, VkPipelineLayout layout, VkRenderPass render_pass)
{
    change_set(path_sets, device, [&](PointKindPipeline &kind) {
        make_input_assembly(kind, VK_PRIMITIVE_TOPOLOGY_LINE_STRIP);
        make_vertex_input(kind);
        make_pipeline(kind, device, layout, render_pass, "Failed to create graphics pipeline for DynamicPath!");
    });
}

void DynamicPath::destroy_shared(VkDevice device) { destroy_kind(path_sets, device); }

ParticleSet::ParticleSet(uint32_t capacity)
    : Geometry(5, vkm::vec3{}, vkm::vec3{}, 1.0f, sizeof(Particle), capacity < 1 ? 1 : capacity)
{
    points_.reserve(this->capacity);
}

// Takes one step of the shared generator without a lock. From state 1 the shifts give 8193, 8193
// and 270369, which is both the new state and the result.
uint32_t ParticleSet::xorshift32()
{
    uint32_t x = xor_state.load(std::memory_order_relaxed), next;
    do {
        next = x;
        next ^= next << 13;
        next ^= next >> 17;
        next ^= next << 5;
    } while (!xor_state.compare_exchange_weak(x, next, std::memory_order_relaxed));
    return next;
}

// Scales by 1/2^32, so 2147483648 gives 0.5. The result is above 0, as the state is never zero,
// and can reach 1.0 because the largest values round up when cast to float.
float ParticleSet::randFloat() { return static_cast<float>(xorshift32() * (1.0 / 4294967296.0)); }

void ParticleSet::update(const vkm::vec3 &position, const vkm::vec3 &velocity, const vkm::vec3 &, float t)
{
    // The existing particles move before the new one is added, so the new one starts exactly at
    // `position`.
    for (Particle &p : points_) {
        float g1 = randFloat(), g2 = randFloat(), g3 = randFloat();
        // Particles move by the velocity passed in, not by the one stored with them. With velocity
        // 2, a random part of 0.5 and t = 0.1 the step is 0.25. The random part is positive, so
        // the cloud spreads toward the positive axes.
        p.position[0] += (velocity.x + g3) * t;
        p.position[1] += (velocity.y + g2) * t;
        p.position[2] += (velocity.z + g1) * t;
    }
    push_point(points_, capacity, count,
               Particle{{position.x, position.y, position.z}, {velocity.x, velocity.y, velocity.z}});
}

// Needed after each update even when the window is not full, because update moves all the older
// particles too.
void ParticleSet::upload(VkDevice) { copy_points(allocator, vertex_alloc, points_); }

void ParticleSet::record_draw(VkCommandBuffer cmd) const
{
    draw_points(get_set(particle_sets, device), cmd, vertex_buffer, count);
}

PointKindPipeline ParticleSet::shared(VkDevice device) { return get_set(particle_sets, device); }

void ParticleSet::create_shader_modules(VkDevice device)
{
    change_set(particle_sets, device, [&](PointKindPipeline &kind) {
        make_modules(kind, device, particle_vert, sizeof(particle_vert), particle_frag, sizeof(particle_frag));
    });
}

void ParticleSet::create_pipeline(VkDevice device, VkPipelineLayout layout, VkRenderPass render_pass)
{
    // Uses the particle sets' own lock and map, so this does not touch the trail's pipeline for
    // the same device.
    change_set(particle_sets, device, [&](PointKindPipeline &kind) {
        make_input_assembly(kind, VK_PRIMITIVE_TOPOLOGY_POINT_LIST);
        make_vertex_input(kind);
        make_pipeline(kind, device, layout, render_pass, "Failed to create graphics pipeline for ParticleSet!");
    });
}

// Takes down the pipeline and modules for all particle sets on the device at once; the vertex
// buffers are not touched here.
void ParticleSet::destroy_shared(VkDevice device) { destroy_kind(particle_sets, device); }
