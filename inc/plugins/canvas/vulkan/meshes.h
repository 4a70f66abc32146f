// The geometry the renderer instances: the vertices and indices of its mesh types in one vertex
// and one index buffer, the pipeline's vertex-input state for them and one draw per type; and
// the builders that fill a Mesh (globe, teapot, hornet, cube, quad).
#pragma once

#include <vma/nqvma.h>

#include <array>
#include <cstdint>
#include <vector>

struct Mesh {
    struct Position {
        float x, y, z;
    };
    struct Normal {
        float x, y, z;
    };
    struct UV {
        float u, v;
    };
    struct Face {
        uint32_t v0, v1, v2;
    };
    std::vector<Position> positions;
    std::vector<Normal> normals;
    std::vector<UV> uvs;
    std::vector<Face> faces;
};

// The vertex the GPU reads: position, normal, texture coordinates (32 bytes).
struct MeshVertex {
    float pos[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(MeshVertex) == 32, "the vertex layout is 32 bytes");

class BuildGlobe {
  public:
    BuildGlobe(Mesh &mesh, int32_t rings, int32_t segments);

  private:
    void build_spherical_grid(Mesh &mesh);
    float radius = 1.0f;
    int32_t rings;
    int32_t segments;
};

class BuildTeapot {
  public:
    explicit BuildTeapot(Mesh &mesh);
    // Centre and scale of a table of `float_count` floats (x, y, z per point): translate brings
    // its box's centre to the origin, scale makes its largest half-extent 1.
    static void get_transform(const float *points, size_t float_count, float translate[3], float &scale);
};

class BuildHornet {
  public:
    explicit BuildHornet(Mesh &mesh);
};

class Cube {
  public:
    explicit Cube(Mesh &mesh);

  private:
    void build_cube(Mesh &mesh);
    float size = 1.0f;
};

class Quad {
  public:
    explicit Quad(Mesh &mesh);

  private:
    static void build_rectangle(Mesh &mesh, float width, float height);
};

class Meshes {
  public:
    using Type = uint32_t;
    enum : Type { MESH_GLOBE = 0, MESH_COUNT = 1 };

    // `device` is the allocator's: the buffers are made and destroyed through it.
    Meshes(VkDevice device, VmaAllocator allocator);
    ~Meshes();
    Meshes(const Meshes &) = delete;
    Meshes &operator=(const Meshes &) = delete;

    const VkPipelineVertexInputStateCreateInfo &vertex_input_state() const { return vertex_input_state_; }
    const VkPipelineInputAssemblyStateCreateInfo &input_assembly_state() const { return input_assembly_state_; }
    VkIndexType index_type() const { return index_type_; }
    const VkDrawIndexedIndirectCommand &draw_command(Type type) const { return draw_commands_.at(type); }

    void cmd_bind_buffers(VkCommandBuffer cmd) const;
    void cmd_draw_indexed(VkCommandBuffer cmd, Type type, uint32_t instance_count) const;
    void cmd_draw(VkCommandBuffer cmd, Type type) const;

    static void build_meshes(std::array<Mesh, MESH_COUNT> &meshes);

  private:
    void allocate_resources(VkDeviceSize vertex_bytes, VkDeviceSize index_bytes);
    void release();

    VmaAllocator allocator;
    VkBuffer vertex_buffer = VK_NULL_HANDLE;
    VmaAllocation vertex_alloc = nullptr;
    VkBuffer index_buffer = VK_NULL_HANDLE;
    VmaAllocation index_alloc = nullptr;
    std::vector<VkDrawIndexedIndirectCommand> draw_commands_;
    VkVertexInputBindingDescription vertex_input_binding_{};
    std::array<VkVertexInputAttributeDescription, 3> vertex_input_attrs_{};
    VkPipelineVertexInputStateCreateInfo vertex_input_state_{};
    VkPipelineInputAssemblyStateCreateInfo input_assembly_state_{};
    VkIndexType index_type_ = VK_INDEX_TYPE_UINT32;
};
