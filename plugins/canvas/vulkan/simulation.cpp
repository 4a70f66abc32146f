// The scene objects and the simulation of the renderer's swarm.
#include <plugins/canvas/vulkan/nqvkdispatch.h>
#include <plugins/canvas/vulkan/simulation.h>

#include <stdexcept>

using vkm::vec3;

// Moves a swarm of small bodies around the origin and gives scene objects their Vulkan vertex
// buffers. The Simulation constructor splits the bodies over lists, each with its own random
// generator, and update() advances one list by one step. Before drawing,
// createAndBindVertexBuffer() hands device and allocator to the objects, and set_frame_data_size()
// gives each a byte offset into the frame data. Scene does the same for its first list. A Geometry
// owns its buffer, so the allocator must outlive it.
Geometry::Geometry(Meshes::Type type, vec3 position, vec3 velocity, float scale, uint32_t stride, uint32_t capacity)
    : Obj(type, position, velocity, scale), capacity(capacity), stride(stride)
{
}

Geometry::Geometry(Geometry &&other) noexcept
    : Obj(other), device(other.device), allocator(other.allocator), vertex_buffer(other.vertex_buffer),
      vertex_alloc(other.vertex_alloc), capacity(other.capacity), count(other.count), stride(other.stride)
{
    // The buffer now belongs to this object; without the reset both destructors would destroy it.
    other.vertex_buffer = VK_NULL_HANDLE;
    other.vertex_alloc = nullptr;
}

Geometry::~Geometry()
{
    if (vertex_buffer || vertex_alloc) vmaDestroyBuffer(allocator, vertex_buffer, vertex_alloc);
}

void Geometry::createAndBindVertexBuffer(VkDevice dev, VkPhysicalDevice, VmaAllocator alloc)
{
    device = dev;
    allocator = alloc;
    // With no capacity or stride there is no buffer, and a repeated call keeps the one already
    // made. The allocator passed again must be the one that made it, because the destructor uses
    // the stored one.
    if (!capacity || !stride || vertex_buffer) return;
    auto info = vk::init<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    // Widened before multiplying: 100,000,000 vertices of 48 bytes are 4.8e9 bytes, more than 32
    // bits hold.
    info.size = static_cast<VkDeviceSize>(capacity) * stride;
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VmaAllocationCreateInfo alloc_info{};
    alloc_info.usage = VMA_MEMORY_USAGE_CPU_TO_GPU;
    alloc_info.requiredFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    if (vmaCreateBuffer(allocator, &info, &alloc_info, &vertex_buffer, &vertex_alloc, nullptr) != VK_SUCCESS)
        throw std::runtime_error("Failed to create vertex buffer via VMA in Geometry");
}

uint32_t Geometry::find_memory_type(VkPhysicalDevice physical_device, uint32_t type_bits,
                                    VkMemoryPropertyFlags properties) const
{
    VkPhysicalDeviceMemoryProperties memory{};
    vkGetPhysicalDeviceMemoryProperties(physical_device, &memory);
    for (uint32_t i = 0; i < memory.memoryTypeCount && i < 32; ++i)
        if ((type_bits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & properties) == properties) return i;
    throw std::runtime_error("Failed to find suitable memory type for Geometry");
}

float Simulation::randf(std::mt19937 &gen, float lo, float hi)
{
    // Scales a 32-bit draw to 0..1: 2147483648 gives 0.5, so -0.3..0.3 yields 0. The bounds may
    // come in falling order. Rounding to float can make the result equal hi.
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(gen()) * (1.0 / 4294967296.0));
}

Simulation::Simulation(int thread_count, int object_count) : MeshInstance(0, vec3{}, vec3{}, 0.05f), rng("default")
{
    if (thread_count < 1) thread_count = 1;
    if (object_count < 0) object_count = 0;
    const int per_list = object_count / thread_count;
    lists_.resize(static_cast<size_t>(thread_count));
    for (int l = 0; l < thread_count; ++l) {
        gens_.emplace_back(rng());
        std::mt19937 &gen = gens_.back();
        // The last list takes the remainder: 10 objects on 4 threads give 2, 2, 2 and 4. An empty
        // list still got its generator above, so that both vectors share one index.
        const int count = l + 1 < thread_count ? per_list : object_count - (thread_count - 1) * per_list;
        std::vector<MeshInstance> &list = lists_[static_cast<size_t>(l)];
        list.reserve(static_cast<size_t>(count));
        if (count <= 0) continue;
        MeshInstance centre(0, vec3{}, vec3{}, 0.01f);
        // update() skips a resting body at the origin, so its matrix has to be complete here.
        centre.model = vkm::identity();
        centre.model[0] = centre.model[5] = centre.model[10] = 0.01f;
        list.push_back(std::move(centre));
        for (int i = 1; i < count; ++i) {
            float a = randf(gen, 0.5f, 1.0f);
            float b = randf(gen, -0.3f, 0.3f);
            float c = randf(gen, 0.5f, 1.0f);
            // d follows -c and f follows a, which puts the velocity roughly at right angles to the
            // position in the x-z plane: with f = 0.6a and d = -0.6c, c*f + a*d is 0.
            float d = randf(gen, -0.5f * c, -0.7f * c);
            float e = randf(gen, -0.02f, 0.05f);
            float f = randf(gen, 0.5f * a, 0.9f * a);
            list.emplace_back(0, vec3{c, b, a}, vec3{0.0015f * f, 0.0015f * e, 0.0015f * d}, 0.0015f);
        }
    }
}

void Simulation::update(int l, float dt)
{
    // at() throws on a bad index, which also covers the unchecked gens_ access below.
    std::vector<MeshInstance> &list = lists_.at(static_cast<size_t>(l));
    std::mt19937 &gen = gens_[static_cast<size_t>(l)];
    for (MeshInstance &obj : list) {
        vec3 p = obj.position;
        const vec3 v_before = obj.velocity;
        const float dist = vkm::length(p);
        vec3 v;
        // A body that strayed too far restarts near the centre, moving at 0.0015 across its
        // radius: k1 = 0.6, k3 = 0.8 give v = (0.0009, 0, -0.0012).
        if (dist > 20.0f) {
            float k1 = randf(gen, 0.0f, 1.0f);
            float k2 = randf(gen, -0.2f, 0.2f);
            float k3 = randf(gen, 0.0f, 1.0f);
            p = vec3{k3, k2, k1};
            float len = std::sqrt(k1 * k1 + k3 * k3);
            v = len > 0.0f ? vec3{k1, 0.0f, -k3} * (0.0015f / len) : vec3{0.0015f, 0.0f, 0.0f};
        } else if (dist > 0.002f) {
            float g = static_cast<float>(6.67 * obj.mass / (static_cast<double>(dist) * dist));
            v = v_before - (p / dist) * (g * obj.mass);
        } else if (obj.type == 0 && dist < 1e-14f) {
            continue;
        } else {
            v = v_before;
        }
        // The step is the velocity itself, not scaled by dt, so movement depends on the number of
        // calls.
        p = p + v;
        obj.position = p;
        obj.velocity = v;
        const vec3 dv = v - v_before;

        // The frame from the direction of motion and the change of velocity; where either is
        // zero or they are parallel the frame is undefined and the previous one stays.
        const float speed = vkm::length(v), change = vkm::length(dv);
        bool oriented = false;
        if (speed > 0.0f && change > 0.0f && std::isfinite(speed) && std::isfinite(change)) {
            const vec3 f = v / speed, a = dv / change;
            const vec3 fa = vkm::cross(f, a);
            const float side = vkm::length(fa);
            if (side > 0.0f && std::isfinite(side)) {
                const vec3 s = fa / side, u = vkm::cross(s, f);
                const float k = obj.scale;
                // Column-major: side, up, backward, then position. u is the part of the velocity
                // change at right angles to the motion, so the body's up side faces into its turn.
                obj.model = {s.x * k,  s.y * k,  s.z * k,  0, u.x * k, u.y * k, u.z * k, 0,
                             -f.x * k, -f.y * k, -f.z * k, 0, p.x,     p.y,     p.z,     1};
                oriented = true;
            }
        }
        if (!oriented) {
            obj.model[12] = p.x;
            obj.model[13] = p.y;
            obj.model[14] = p.z;
        }
        obj.update(p, v, dv, 5.0f * dt);
    }
}

void Simulation::createAndBindVertexBuffer(VkDevice dev, VkPhysicalDevice physical_device, VmaAllocator alloc)
{
    MeshInstance::createAndBindVertexBuffer(dev, physical_device, alloc);
    for (auto &list : lists_)
        for (MeshInstance &obj : list) obj.createAndBindVertexBuffer(dev, physical_device, alloc);
}

void Simulation::clear()
{
    // The lists themselves stay, so update() on an old index remains valid and does nothing.
    for (auto &list : lists_) list.clear();
}

void Simulation::set_frame_data_size(uint32_t size)
{
    uint32_t offset = 0;
    for (auto &list : lists_)
        for (MeshInstance &obj : list) {
            // Offsets run on across the lists: size 256 gives 0, 256, 512 and so on, with no two
            // objects sharing a slot.
            obj.data_offset = offset;
            offset += size;
        }
}

Scene::Scene() : Geometry(1, vec3{}, vec3{}, 0.05f, 0, 0) {}

void Scene::createAndBindVertexBuffer(VkDevice dev, VkPhysicalDevice physical_device, VmaAllocator alloc)
{
    for (MeshInstance &obj : lists[0]) obj.createAndBindVertexBuffer(dev, physical_device, alloc);
}

void Scene::set_frame_data_size(uint32_t size)
{
    uint32_t offset = 0;
    for (MeshInstance &obj : lists[0]) {
        obj.data_offset = offset;
        offset += size;
    }
}

void Scene::clear() { current->clear(); }
