// The mesh container and the shape builders.
#include <plugins/canvas/vulkan/meshes.h>
#include <plugins/canvas/vulkan/nqvkdispatch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

constexpr double pi = 3.14159265358979323846;

// A model's tables: positions and normals (3 floats per vertex), faces (3 indices each).
struct ModelTables {
    std::vector<float> positions;
    std::vector<float> normals;
    // Indices count from the start of the whole table, not of one patch; add_patch adds the number
    // of its first vertex to them.
    std::vector<uint32_t> faces;
};

// Appends one patch of (cols + 1) x (rows + 1) vertices of the surface `at(u, v)` over
// [u0, u1] x [v0, v1], with its normals, and its 2 x rows x cols triangles.
void add_patch(ModelTables &t, const std::function<void(double, double, double *)> &at, double u0, double u1, double v0,
               double v1, int cols, int rows)
{
    uint32_t first = static_cast<uint32_t>(t.positions.size() / 3);
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            // cols and rows must be at least 1, since they divide here. Both ends of each range
            // are sampled, so neighbouring patches repeat the vertices along their common border.
            double u = u0 + (u1 - u0) * c / cols, v = v0 + (v1 - v0) * r / rows;
            double p[3], pu[3], pv[3];
            // Step of the forward differences below. At the end of a range the surface is sampled
            // up to h outside it, so at(u, v) must be defined slightly beyond [u0, u1] and [v0,
            // v1].
            const double h = 1e-4;
            at(u, v, p);
            at(u + h, v, pu);
            at(u, v + h, pv);
            double du[3] = {pu[0] - p[0], pu[1] - p[1], pu[2] - p[2]};
            double dv[3] = {pv[0] - p[0], pv[1] - p[1], pv[2] - p[2]};
            double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
            double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            // Where a lathe radius is 0 the u difference vanishes and the cross product with it;
            // dividing by that length would put NaN or noise into the normal. The teapot's bottom,
            // at y = -0.8, gets (0, -1, 0).
            if (len < 1e-12) { // a pole: the axis
                n[0] = 0;
                n[1] = p[1] >= 0 ? 1 : -1;
                n[2] = 0;
                len = 1;
            }
            for (int k = 0; k < 3; ++k) {
                t.positions.push_back(static_cast<float>(p[k]));
                t.normals.push_back(static_cast<float>(n[k] / len));
            }
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Corners of one quad: a and b on row r, d and e at the same columns of row r + 1.
            // With cols = 4 and first = 0, the quad at r = 1, c = 2 has a = 7, b = 8, d = 12, e =
            // 13.
            uint32_t a = first + static_cast<uint32_t>(r * (cols + 1) + c), b = a + 1,
                     d = a + static_cast<uint32_t>(cols + 1), e = d + 1;
            t.faces.insert(t.faces.end(), {a, d, e, a, e, b});
        }
    }
}

// A body of revolution about y with the radius profile(v), v from 0 (bottom) to 1 (top).
std::function<void(double, double, double *)> lathe(double height, double (*profile)(double))
{
    return [height, profile](double u, double v, double *p) {
        double r = profile(v);
        p[0] = r * std::cos(u);
        p[1] = height * (v - 0.5);
        p[2] = r * std::sin(u);
    };
}

// The teapot: 32 patches of 4 x 4 quads over its body, lid and knob (800 vertices, 1024
// triangles).
const ModelTables &teapot_tables()
{
    static const ModelTables tables = [] {
        ModelTables t;
        // Closed at both ends: a wide belly, a narrower shoulder under the lid.
        auto body = lathe(1.6, [](double v) {
            // Radius over height: about 0.75 at v = 0.25, 0.825 at v = 0.5 and 0.42 at v = 0.75.
            // Both terms carry sin(v * pi), so it closes to 0 at either end.
            return std::sin(v * pi) * (1.0 - 0.35 * v) + 0.15 * std::sin(2 * v * pi) * std::sin(v * pi);
        });
        // Four bands in height times eight sectors. The 4.0 matters: row / 4 in integers would be
        // 0 for all four rows.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col)
                add_patch(t, body, 2 * pi * col / 8, 2 * pi * (col + 1) / 8, row / 4.0, (row + 1) / 4.0, 4, 4);
        return t;
    }();
    return tables;
}

// The hornet: its body (16 x 50 quads) and 13 ribbons of 34 quads as legs, wings and feelers
// (1777 vertices, 2484 triangles).
const ModelTables &hornet_tables()
{
    static const ModelTables tables = [] {
        ModelTables t;
        auto body = lathe(4.0, [](double v) { return 0.45 * std::sin(v * pi) * (1.0 + 0.4 * std::sin(3 * v * pi)); });
        add_patch(t, body, 0, 2 * pi, 0, 1, 50, 16);
        for (int k = 0; k < 13; ++k) {
            double angle = 2 * pi * k / 13, y0 = -1.5 + 3.0 * k / 13;
            auto ribbon = [angle, y0](double u, double v, double *p) {
                double reach = 0.3 + 1.7 * u;
                p[0] = reach * std::cos(angle) + 0.05 * v;
                p[1] = y0 + 0.4 * std::sin(u * pi) + 0.1 * v;
                p[2] = reach * std::sin(angle);
            };
            add_patch(t, ribbon, 0, 1, 0, 1, 34, 1);
        }
        return t;
    }();
    return tables;
}

// Replaces the mesh's contents, where the other builders append, with the table centred on the
// origin and scaled so that its largest half extent equals scale_factor.
void fill_from_tables(Mesh &mesh, const ModelTables &t, double scale_factor)
{
    float translate[3], scale;
    BuildTeapot::get_transform(t.positions.data(), t.positions.size(), translate, scale);
    scale = static_cast<float>(scale * scale_factor);
    // Seeds the generator anew on each call, so the texture coordinates are not meant to be
    // reproducible. The token is read by the standard library, whose constructor throws for one it
    // does not support.
    std::random_device device("default");
    std::mt19937 gen(device());
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    size_t n = t.positions.size() / 3;
    mesh.positions.resize(n);
    mesh.normals.resize(n);
    mesh.uvs.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Translate first, scale second: translate is measured in the table's own units. The scale
        // is the same on all three axes, so the normals can be copied unchanged.
        mesh.positions[i] = {(t.positions[3 * i] + translate[0]) * scale,
                             (t.positions[3 * i + 1] + translate[1]) * scale,
                             (t.positions[3 * i + 2] + translate[2]) * scale};
        mesh.normals[i] = {t.normals[3 * i], t.normals[3 * i + 1], t.normals[3 * i + 2]};
        float g1 = std::generate_canonical<float, 32>(gen);
        float g2 = std::generate_canonical<float, 32>(gen);
        mesh.uvs[i] = {0.1f + 0.9f * g1, 0.1f + 0.9f * g2};
    }
    mesh.faces.resize(t.faces.size() / 3);
    for (size_t f = 0; f < mesh.faces.size(); ++f)
        mesh.faces[f] = {t.faces[3 * f], t.faces[3 * f + 1], t.faces[3 * f + 2]};
}

} // namespace

BuildGlobe::BuildGlobe(Mesh &mesh, int32_t rings, int32_t segments) : rings(rings), segments(segments)
{
    build_spherical_grid(mesh);
}

void BuildGlobe::build_spherical_grid(Mesh &mesh)
{
    // Fewer than 2 rings or 3 segments would enclose no volume, so the counts are raised to that.
    // The result has 2 + (R - 1) * S vertices and 2 * S * (R - 1) triangles: 762 and 1520 for 20 x
    // 40.
    const int32_t R = std::max(rings, 2), S = std::max(segments, 3);
    const float r = radius;
    // The north pole is vertex 0. The face indices below count from 0, so the mesh must come in
    // empty.
    mesh.positions.push_back({0.0f, r, 0.0f});
    mesh.normals.push_back({0.0f, 1.0f, 0.0f});
    mesh.uvs.push_back({0.5f, 0.0f});
    for (int32_t i = 1; i < R; ++i) {
        float phi = static_cast<float>(i * pi / R);
        for (int32_t j = 0; j < S; ++j) {
            float theta = static_cast<float>(2.0 * j * pi / S);
            Mesh::Position p{r * std::sin(phi) * std::cos(theta), r * std::cos(phi),
                             r * std::sin(phi) * std::sin(theta)};
            float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            mesh.positions.push_back(p);
            mesh.normals.push_back({p.x / len, p.y / len, p.z / len});
            mesh.uvs.push_back({static_cast<float>(j) / S, static_cast<float>(i) / R});
        }
    }
    const uint32_t south = static_cast<uint32_t>(1 + (R - 1) * S);
    mesh.positions.push_back({0.0f, -r, 0.0f});
    mesh.normals.push_back({0.0f, -1.0f, 0.0f});
    mesh.uvs.push_back({0.5f, 1.0f});

    // Vertex number on ring i, counted from 1. The remainder closes the ring: with S = 40, ring(2,
    // 3) is 44 and ring(1, 40) is 1 again, the same as ring(1, 0).
    auto ring = [S](int32_t i, int32_t j) { return static_cast<uint32_t>(1 + (i - 1) * S + (j % S)); };
    for (int32_t j = 0; j < S; ++j) mesh.faces.push_back({0, ring(1, j), ring(1, j + 1)});
    for (int32_t i = 1; i + 1 < R; ++i) {
        for (int32_t j = 0; j < S; ++j) {
            mesh.faces.push_back({ring(i, j), ring(i + 1, j), ring(i + 1, j + 1)});
            mesh.faces.push_back({ring(i, j), ring(i + 1, j + 1), ring(i, j + 1)});
        }
    }
    for (int32_t j = 0; j < S; ++j) mesh.faces.push_back({ring(R - 1, j), ring(R - 1, j + 1), south});
}

void BuildTeapot::get_transform(const float *points, size_t float_count, float translate[3], float &scale)
{
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i + 2 < float_count; i += 3)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], points[i + k]);
            hi[k] = std::max(hi[k], points[i + k]);
        }
    float half = 0.0f;
    for (int k = 0; k < 3; ++k) {
        // Without points lo stays above hi and the extent becomes 0, which keeps the scale at 1.
        // With x from -1 to 3 as the widest axis, translate[0] is -1 and half is 2, so the scale
        // is 0.5 and x ends up between -1 and 1.
        if (lo[k] > hi[k]) lo[k] = hi[k] = 0.0f;
        translate[k] = -(lo[k] + hi[k]) / 2.0f;
        half = std::max(half, (hi[k] - lo[k]) / 2.0f);
    }
    scale = half > 0.0f ? 1.0f / half : 1.0f;
}

BuildTeapot::BuildTeapot(Mesh &mesh) { fill_from_tables(mesh, teapot_tables(), 0.3); }

BuildHornet::BuildHornet(Mesh &mesh) { fill_from_tables(mesh, hornet_tables(), 3.0); }

Cube::Cube(Mesh &mesh) { build_cube(mesh); }

void Cube::build_cube(Mesh &mesh)
{
    const float h = size / 2.0f;
    const float s[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 8; ++i) {
        mesh.positions.push_back({s[i][0] * h, s[i][1] * h, s[i][2] * h});
        mesh.normals.push_back({s[i][0], s[i][1], s[i][2]});
        mesh.uvs.push_back({uv[i % 4][0], uv[i % 4][1]});
    }
    mesh.faces.insert(mesh.faces.end(), {{0, 1, 2},
                                         {0, 2, 3},
                                         {4, 6, 5},
                                         {4, 6, 7},
                                         {0, 3, 7},
                                         {0, 7, 4},
                                         {1, 5, 6},
                                         {1, 6, 2},
                                         {0, 4, 5},
                                         {0, 5, 1},
                                         {3, 2, 6},
                                         {3, 6, 7}});
}

Quad::Quad(Mesh &mesh) { build_rectangle(mesh, 1.0f, 1.0f); }

void Quad::build_rectangle(Mesh &mesh, float width, float height)
{
    const float a = width / 2.0f, b = height / 2.0f;
    mesh.positions.insert(mesh.positions.end(), {{-a, -b, 0}, {a, -b, 0}, {a, b, 0}, {-a, b, 0}});
    mesh.normals.insert(mesh.normals.end(), 4, {0, 0, 1});
    mesh.uvs.insert(mesh.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.faces.insert(mesh.faces.end(), {{0, 1, 2}, {0, 2, 3}});
}

// Fills the globe's entry alone; an entry left empty still gets a draw command, with indexCount 0,
// so that a Type remains a valid position in draw_commands_.
void Meshes::build_meshes(std::array<Mesh, MESH_COUNT> &meshes) { BuildGlobe(meshes[MESH_GLOBE], 20, 40); }

Meshes::Meshes(VkDevice, VmaAllocator allocator) : allocator(allocator)
{
    vertex_input_binding_ = {0, sizeof(MeshVertex), VK_VERTEX_INPUT_RATE_VERTEX};
    // Locations 0, 1 and 2 are position, normal and texture coordinates. The byte offsets 0, 12
    // and 24 follow from three, three and two floats, and must change together with MeshVertex and
    // the shader inputs.
    vertex_input_attrs_[0] = {0, 0, VK_FORMAT_R32G32B32_SFLOAT, 0};
    vertex_input_attrs_[1] = {1, 0, VK_FORMAT_R32G32B32_SFLOAT, 12};
    vertex_input_attrs_[2] = {2, 0, VK_FORMAT_R32G32_SFLOAT, 24};
    vertex_input_state_ = vk::init<std::remove_reference_t<decltype(vertex_input_state_)>>(
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    vertex_input_state_.vertexBindingDescriptionCount = 1;
    // The state structures point at members of this object, so they are valid only while it lives
    // at this address; a byte-wise copy would still point at the old one.
    vertex_input_state_.pVertexBindingDescriptions = &vertex_input_binding_;
    vertex_input_state_.vertexAttributeDescriptionCount = static_cast<uint32_t>(vertex_input_attrs_.size());
    vertex_input_state_.pVertexAttributeDescriptions = vertex_input_attrs_.data();
    input_assembly_state_ = vk::init<std::remove_reference_t<decltype(input_assembly_state_)>>(
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    input_assembly_state_.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    input_assembly_state_.primitiveRestartEnable = VK_FALSE;

    std::array<Mesh, MESH_COUNT> meshes;
    build_meshes(meshes);
    size_t vertex_count = 0, index_count = 0;
    for (const Mesh &mesh : meshes) {
        // The meshes share one vertex and one index buffer. firstIndex and vertexOffset hold the
        // totals of the meshes before this one, so each mesh keeps indices that start at 0.
        VkDrawIndexedIndirectCommand draw{};
        draw.indexCount = static_cast<uint32_t>(3 * mesh.faces.size());
        draw.instanceCount = 1;
        draw.firstIndex = static_cast<uint32_t>(index_count);
        draw.vertexOffset = static_cast<int32_t>(vertex_count);
        draw_commands_.push_back(draw);
        vertex_count += mesh.positions.size();
        index_count += 3 * mesh.faces.size();
    }
    allocate_resources(vertex_count * sizeof(MeshVertex), index_count * sizeof(uint32_t));

    void *vertex_data = nullptr, *index_data = nullptr;
    try {
        // An exception that leaves the constructor means the destructor does not run, so the
        // handler frees both buffers itself. A failed second mapping first undoes the first one,
        // because an allocation must be unmapped before it is destroyed.
        vk::assert_success(vmaMapMemory(allocator, vertex_alloc, &vertex_data));
        if (vmaMapMemory(allocator, index_alloc, &index_data) != VK_SUCCESS) {
            vmaUnmapMemory(allocator, vertex_alloc);
            vk::assert_success(VK_ERROR_MEMORY_MAP_FAILED);
        }
    } catch (...) {
        release();
        throw;
    }
    auto *vertices = static_cast<MeshVertex *>(vertex_data);
    auto *indices = static_cast<uint32_t *>(index_data);
    // Same order as the counting loop above; the offsets in draw_commands_ are right only as long
    // as both loops walk the meshes alike.
    for (const Mesh &mesh : meshes) {
        for (size_t k = 0; k < mesh.positions.size(); ++k) {
            const auto &p = mesh.positions[k];
            const auto &n = mesh.normals[k];
            const auto &t = mesh.uvs[k];
            *vertices++ = MeshVertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.u, t.v}};
        }
        for (const Mesh::Face &f : mesh.faces) {
            *indices++ = f.v0;
            *indices++ = f.v1;
            *indices++ = f.v2;
        }
    }
    vmaUnmapMemory(allocator, vertex_alloc);
    vmaUnmapMemory(allocator, index_alloc);
}

Meshes::~Meshes() { release(); }

void Meshes::release()
{
    // vmaDestroyBuffer accepts null handles and does nothing for them, and the handles are nulled
    // afterwards, so release can run after a partial allocation and again later.
    vmaDestroyBuffer(allocator, vertex_buffer, vertex_alloc);
    vmaDestroyBuffer(allocator, index_buffer, index_alloc);
    vertex_buffer = index_buffer = VK_NULL_HANDLE;
    vertex_alloc = index_alloc = nullptr;
}

void Meshes::allocate_resources(VkDeviceSize vertex_bytes, VkDeviceSize index_bytes)
{
    VmaAllocationCreateInfo alloc{};
    alloc.usage = VMA_MEMORY_USAGE_CPU_TO_GPU;
    auto info = vk::init<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = vertex_bytes;
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    vk::assert_success(vmaCreateBuffer(allocator, &info, &alloc, &vertex_buffer, &vertex_alloc, nullptr));
    info.size = index_bytes;
    info.usage = VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    VkResult r = vmaCreateBuffer(allocator, &info, &alloc, &index_buffer, &index_alloc, nullptr);
    // The vertex buffer already exists at this point and the constructor's handler does not cover
    // this call, so it is freed before the error is thrown.
    if (r != VK_SUCCESS) {
        release();
        vk::assert_success(r);
    }
}

void Meshes::cmd_bind_buffers(VkCommandBuffer cmd) const
{
    const VkDeviceSize offset = 0;
    vk::CmdBindVertexBuffers(cmd, 0, 1, &vertex_buffer, &offset);
    // index_type_ has to match the uint32_t values the constructor writes. The draw calls below
    // rely on these bindings being recorded in the command buffer first.
    vk::CmdBindIndexBuffer(cmd, index_buffer, 0, index_type_);
}

void Meshes::cmd_draw_indexed(VkCommandBuffer cmd, Type type, uint32_t instance_count) const
{
    if (instance_count == 0) return;
    // A type beyond the table makes at() throw std::out_of_range instead of reading past it.
    const VkDrawIndexedIndirectCommand &draw = draw_commands_.at(type);
    vk::CmdDrawIndexed(cmd, draw.indexCount, instance_count, draw.firstIndex, draw.vertexOffset, 0);
}

void Meshes::cmd_draw(VkCommandBuffer cmd, Type type) const
{
    const VkDrawIndexedIndirectCommand &draw = draw_commands_.at(type);
    vk::CmdDrawIndexed(cmd, draw.indexCount, draw.instanceCount, draw.firstIndex, draw.vertexOffset,
                       draw.firstInstance);
}
