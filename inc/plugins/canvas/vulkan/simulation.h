// The renderer's scene objects and the simulation that moves them: a swarm of instances per
// worker list, pulled towards the origin and thrown back when they stray too far.
#pragma once

#include <plugins/canvas/vulkan/meshes.h>
#include <plugins/canvas/vulkan/vkmath.h>

#include <random>
#include <vector>

class Obj {
  public:
    Obj(Meshes::Type type, vkm::vec3 position, vkm::vec3 velocity, float scale)
        : type(type), position(position), velocity(velocity), scale(scale)
    {
    }
    Obj(const Obj &) = default;
    Obj &operator=(const Obj &) = default;
    virtual ~Obj() = default;
    virtual void update(const vkm::vec3 &position, const vkm::vec3 &velocity, const vkm::vec3 &acceleration, float t)
    {
        (void)position, (void)velocity, (void)acceleration, (void)t;
    }

    Meshes::Type type;
    vkm::vec3 position;
    vkm::vec3 velocity; // scene units per tick
    float scale;
    float mass = 0.001f;
    uint32_t data_offset = 0;
    vkm::mat4 model = vkm::identity();
    float alpha = 1.0f;
};

// An object that may own a vertex buffer of `capacity` vertices of `stride` bytes.
class Geometry : public Obj {
  public:
    Geometry(Meshes::Type type, vkm::vec3 position, vkm::vec3 velocity, float scale, uint32_t stride,
             uint32_t capacity);
    Geometry(Geometry &&other) noexcept;
    Geometry &operator=(Geometry &&) = delete;
    Geometry(const Geometry &) = delete;
    ~Geometry() override;

    virtual void createAndBindVertexBuffer(VkDevice device, VkPhysicalDevice physical_device, VmaAllocator allocator);
    virtual void upload(VkDevice device) { (void)device; }
    virtual uint32_t find_memory_type(VkPhysicalDevice physical_device, uint32_t type_bits,
                                      VkMemoryPropertyFlags properties) const;
    virtual void cmd_draw(VkCommandBuffer cmd) const { (void)cmd; }

    VkDevice device = VK_NULL_HANDLE;
    VmaAllocator allocator = nullptr;
    VkBuffer vertex_buffer = VK_NULL_HANDLE;
    VmaAllocation vertex_alloc = nullptr;
    uint32_t capacity;
    uint32_t count = 0;
    uint32_t stride;
};

// One placed instance of a mesh type; no vertex buffer of its own.
class MeshInstance : public Geometry {
  public:
    MeshInstance(Meshes::Type type, vkm::vec3 position, vkm::vec3 velocity, float scale)
        : Geometry(type, position, velocity, scale, 0, 0)
    {
    }
    MeshInstance(MeshInstance &&other) noexcept = default;
};

class Simulation : public MeshInstance {
  public:
    Simulation(int thread_count, int object_count);

    using MeshInstance::update;
    // One tick of list `list`: every instance moves by its velocity, changed by the pull.
    void update(int list, float dt);
    void createAndBindVertexBuffer(VkDevice device, VkPhysicalDevice physical_device, VmaAllocator allocator) override;
    virtual void clear();
    virtual void add(MeshInstance &&instance) { (void)instance; }
    void set_frame_data_size(uint32_t size);

    const std::vector<std::vector<MeshInstance>> &lists() const { return lists_; }
    std::vector<MeshInstance> &list(int i) { return lists_.at(static_cast<size_t>(i)); }

    // lo + (hi - lo) x u / 2^32 with a fresh 32-bit u of `gen`.
    static float randf(std::mt19937 &gen, float lo, float hi);

  private:
    std::random_device rng;
    // One generator per list, seeded from the device: the workers draw at once without sharing.
    std::vector<std::mt19937> gens_;
    std::vector<std::vector<MeshInstance>> lists_;
};

// A container of three instance lists with a current one; the built-in renderer makes none.
class Scene : public Geometry {
  public:
    Scene();
    void createAndBindVertexBuffer(VkDevice device, VkPhysicalDevice physical_device, VmaAllocator allocator) override;
    virtual void set_frame_data_size(uint32_t size);
    virtual void clear();
    virtual void add(MeshInstance &&instance) { (void)instance; }
    virtual void swap() {}

    std::vector<MeshInstance> lists[3];
    std::vector<MeshInstance> *current = &lists[0];
};
