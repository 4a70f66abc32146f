// The renderer's scene without a device: the globe and the other builders, the simulation's
// lists and steps, the trails and particles, and the texture's decoding.
#include <plugins/canvas/vulkan/dynamicpath.h>
#include <plugins/canvas/vulkan/meshes.h>
#include <plugins/canvas/vulkan/simulation.h>
#include <plugins/canvas/vulkan/texture.h>

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Checks the globe mesh by counts first, then by shape, then by how its triangles join. Each pole
// is one vertex and the 19 rings between them hold 40 vertices each, which gives 19 x 40 + 2 =
// 762. The triangles are a fan of 40 at each pole and 18 bands of 80, so 80 + 1440 = 1520.
TEST(VulkanGlobe, CountsPolesNormalsAndClosedSeams)
{
    Mesh mesh;
    BuildGlobe(mesh, 20, 40);
    const int R = 20, S = 40;
    ASSERT_EQ(mesh.positions.size(), static_cast<size_t>((R - 1) * S + 2));
    EXPECT_EQ(mesh.positions.size(), 762u);
    EXPECT_EQ(mesh.faces.size(), 1520u);
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    EXPECT_EQ(mesh.positions.front().y, 1.0f);
    EXPECT_EQ(mesh.positions.back().y, -1.0f);
    // A pole is a single vertex shared by its whole fan, so it can carry just one u; the middle of
    // the texture is expected there.
    EXPECT_EQ(mesh.uvs.front().u, 0.5f);
    EXPECT_EQ(mesh.uvs.back().v, 1.0f);
    for (size_t k = 0; k < mesh.positions.size(); ++k) {
        const auto &p = mesh.positions[k];
        const auto &n = mesh.normals[k];
        // On a unit sphere around the origin the outward normal equals the position, which is why
        // the two are compared component by component below.
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0f, 1e-6f) << k;
        EXPECT_NEAR(p.x, n.x, 1e-6f);
        EXPECT_NEAR(p.y, n.y, 1e-6f);
        EXPECT_NEAR(p.z, n.z, 1e-6f);
    }
    // Every edge is shared by exactly two triangles: the mesh is closed, seams included.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    // Edges are keyed by their smaller index first, so the two triangles on either side count
    // towards the same entry whatever their winding. A seam made of duplicated vertices would
    // leave edges with a count of 1.
    for (const auto &f : mesh.faces) {
        const uint32_t v[3] = {f.v0, f.v1, f.v2};
        for (int e = 0; e < 3; ++e) {
            uint32_t a = v[e], b = v[(e + 1) % 3];
            ASSERT_LT(std::max(a, b), mesh.positions.size());
            edges[{std::min(a, b), std::max(a, b)}]++;
        }
    }
    for (const auto &[edge, uses] : edges) EXPECT_EQ(uses, 2) << edge.first << "-" << edge.second;
    // The last quad of the first band uses segment 0 of both rings.
    const auto &last_of_band = mesh.faces[S + 2 * (S - 1) + 1];
    // Face 119 is examined: 40 fan triangles come first, then two per quad, and quad 39 owns faces
    // 118 and 119. Ring one has vertices 1 to 40 and ring two starts at 41, so the triangle 40,
    // 41, 1 steps from the last segment back to segment 0 instead of running on into the next
    // ring.
    EXPECT_EQ(last_of_band.v0, static_cast<uint32_t>(1 + S - 1));
    EXPECT_EQ(last_of_band.v1, static_cast<uint32_t>(1 + S));
    EXPECT_EQ(last_of_band.v2, 1u);
}

// Runs one set of checks over four builders from a table, so a new shape needs just a new row with
// its counts and its reach from the origin.
TEST(VulkanBuilders, TheFixedModelsAndTheSimpleShapes)
{
    struct Case {
        const char *name;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer. Each one constructs a temporary builder whose constructor fills the mesh.
        void (*build)(Mesh &);
        size_t vertices, faces;
        float half_extent; // 0: not checked
    } cases[] = {
        {"teapot", [](Mesh &m) { BuildTeapot{m}; }, 800, 1024, 0.3f},
        {"hornet", [](Mesh &m) { BuildHornet{m}; }, 1777, 2484, 3.0f},
        {"cube", [](Mesh &m) { Cube{m}; }, 8, 12, 0.5f},
        {"quad", [](Mesh &m) { Quad{m}; }, 4, 2, 0.5f},
    };
    for (const Case &c : cases) {
        Mesh mesh;
        c.build(mesh);
        EXPECT_EQ(mesh.positions.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh.normals.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh.uvs.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh.faces.size(), c.faces) << c.name;
        // Takes the largest absolute coordinate over the three axes, not the distance from the
        // origin: a cube with corners at 0.5 on each axis gives 0.5, not 0.87.
        float largest = 0;
        for (const auto &p : mesh.positions)
            largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        EXPECT_NEAR(largest, c.half_extent, 1e-4f) << c.name;
        for (const auto &f : mesh.faces) ASSERT_LT(std::max({f.v0, f.v1, f.v2}), mesh.positions.size()) << c.name;
        if (std::string(c.name) == "teapot") {
            // The body is closed: its lowest and highest points lie on the axis.
            auto lowest = std::min_element(mesh.positions.begin(), mesh.positions.end(),
                                           [](const auto &a, const auto &b) { return a.y < b.y; });
            EXPECT_NEAR(std::hypot(lowest->x, lowest->z), 0.0f, 1e-5f);
        }
        // Texture coordinates must stay within 0 and 1. A NaN fails as well, since it compares
        // false with both bounds.
        for (const auto &t : mesh.uvs) {
            EXPECT_GE(t.u, 0.0f);
            EXPECT_LE(t.u, 1.0f);
        }
    }
}

// The expected sizes are the quotient for the leading lists and the quotient plus the remainder
// for the last. For 7 workers 24576 / 7 is 3510 with 6 left over, so six lists hold 3510 and the
// last holds 3516.
TEST(VulkanSimulation, ListsSplitByIntegerDivisionWithTheRestOnTheLast)
{
    struct Case {
        int workers;
        size_t first, last;
    } cases[] = {{1, 24576, 24576}, {3, 8192, 8192}, {5, 4915, 4916}, {7, 3510, 3516}};
    for (const Case &c : cases) {
        Simulation sim(c.workers, 24576);
        ASSERT_EQ(sim.lists().size(), static_cast<size_t>(c.workers));
        size_t total = 0;
        for (size_t i = 0; i < sim.lists().size(); ++i) {
            const auto &list = sim.lists()[i];
            // With a single worker the first list is also the last, so it is compared with the
            // last size. The total further down then shows that the division loses no instance.
            EXPECT_EQ(list.size(), i + 1 < sim.lists().size() ? c.first : c.last) << c.workers << " list " << i;
            total += list.size();
            // The centre first, at the origin with the scale-0.01 matrix.
            EXPECT_EQ(vkm::length(list[0].position), 0.0f);
            // Elements 0 and 15 lie on the diagonal: the first carries the scale of the x axis,
            // the other is the homogeneous 1 that a scale must leave alone.
            EXPECT_EQ(list[0].model[0], 0.01f);
            EXPECT_EQ(list[0].model[15], 1.0f);
        }
        EXPECT_EQ(total, 24576u);
    }
}

// Places one instance in each situation that a step treats differently and runs a single step, so
// that each result can be traced to one rule.
TEST(VulkanSimulation, AStepAttractsRespawnsAndKeepsTheCentre)
{
    Simulation sim(1, 4);
    // This is a reference to the simulation's own list: the writes below prepare the step, and the
    // reads after it see the result.
    auto &list = sim.list(0);
    // Copied by value, because the step works on the list in place and the centre's matrix has to
    // be compared with what it was before.
    const vkm::mat4 centre_model = list[0].model;
    list[1].position = {25, 0, 0}; // beyond 20: thrown back
    list[2].position = {1, 0, 0};  // pulled towards the origin
    list[2].velocity = {0, 0, 0.0015f};
    list[3].position = {0.001f, 0, 0}; // too close to pull: keeps its velocity, no turn
    list[3].velocity = {0.0015f, 0, 0};
    const vkm::mat4 close_model = list[3].model;
    sim.update(0, 1.0f / 30);

    EXPECT_EQ(vkm::length(list[0].position), 0.0f);
    EXPECT_EQ(list[0].model, centre_model);
    EXPECT_LT(vkm::length(list[1].position), 1.5f);
    EXPECT_NEAR(vkm::length(list[1].velocity), 0.0015f, 1e-7f);
    EXPECT_LT(list[2].velocity.x, 0.0f);
    // The position moves by the whole velocity per step. Scaled by the step time of 1/30 it would
    // have reached just 0.00005. The pull adds nothing along z, because the instance sits on the x
    // axis.
    EXPECT_NEAR(list[2].position.z, 0.0015f, 1e-7f);

    // The unchanged velocity gives no frame: finite matrices, the old frame moved to the new place.
    EXPECT_FLOAT_EQ(list[3].position.x, 0.0025f);
    for (const auto &obj : list)
        for (float v : obj.model) EXPECT_TRUE(std::isfinite(v));
    // Elements 0 to 11 hold the three axis columns and 12 to 14 the translation. With no turn the
    // columns must stay exactly equal, while the translation follows the position: 0.001 + 0.0015
    // = 0.0025.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(list[3].model[k], close_model[k]) << k;
    EXPECT_FLOAT_EQ(list[3].model[12], 0.0025f);
}

// Reads the axes back out of the model matrix after one step and compares them with the instance's
// motion.
TEST(VulkanSimulation, AMovingInstanceGetsAScaledRightHandedFrame)
{
    Simulation sim(1, 2);
    // Index 1 is used because index 0 of a list is the centre, which a step leaves where it is.
    auto &obj = sim.list(0)[1];
    obj.position = {1, 0, 0};
    obj.velocity = {0, 0, 0.0015f};
    sim.update(0, 1.0f / 30);
    const vkm::mat4 &m = obj.model;
    // The matrix is stored column by column, so elements 0 to 2, 4 to 6 and 8 to 10 are the axes;
    // every fourth element is skipped.
    vkm::vec3 s{m[0], m[1], m[2]}, u{m[4], m[5], m[6]}, back{m[8], m[9], m[10]};
    EXPECT_NEAR(vkm::length(s), 0.0015f, 1e-8f);
    // The tolerance has to be this small because the columns are short: two parallel ones of
    // length 0.0015 would still give a product of just 0.00000225.
    EXPECT_NEAR(vkm::dot(s, u), 0.0f, 1e-12f);
    // Both vectors are normalised first, as the column carries the scale. A product of -1 means
    // that the third axis points against the motion, so the model flies along its negative z axis.
    EXPECT_NEAR(vkm::dot(vkm::normalize(back), vkm::normalize(obj.velocity)), -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m[12], obj.position.x);
    EXPECT_FLOAT_EQ(m[14], obj.position.z);
}

// Clearing empties the lists but keeps one per worker, so a tick that comes late still finds its
// index valid and has nothing to move. Setting the data size at the end must also cope with empty
// lists.
TEST(VulkanSimulation, AfterClearATickDoesNothing)
{
    Simulation sim(2, 100);
    sim.clear();
    sim.update(0, 0.1f);
    sim.update(1, 0.1f);
    EXPECT_TRUE(sim.lists()[0].empty());
    EXPECT_TRUE(sim.lists()[1].empty());
    sim.set_frame_data_size(80);
}

// Six instances on two workers make lists of three. The offset is the running index over both
// lists times the size, so list 1 starts at index 3, which is 3 x 128 = 384, and does not reuse
// the offsets of list 0.
TEST(VulkanSimulation, FrameDataOffsetsRunOverAllLists)
{
    Simulation sim(2, 6);
    sim.set_frame_data_size(128);
    EXPECT_EQ(sim.lists()[0][2].data_offset, 256u);
    EXPECT_EQ(sim.lists()[1][0].data_offset, 384u);
}

// Four updates go into a path with room for three, so the oldest point drops out and the rest stay
// sorted from oldest to newest.
TEST(VulkanTrails, APathKeepsItsLastPointsInOrder)
{
    DynamicPath path(3);
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) path.update({x, 0, 0}, {x * 10, 0, 0}, {}, 0);
    ASSERT_EQ(path.count, 3u);
    ASSERT_EQ(path.points().size(), 3u);
    EXPECT_EQ(path.points()[0].position[0], 2.0f);
    EXPECT_EQ(path.points()[1].position[0], 3.0f);
    EXPECT_EQ(path.points()[2].position[0], 4.0f);
    // The attribute has to move together with its position when points shift: the point at 4 was
    // given 40.
    EXPECT_EQ(path.points()[2].attribute[0], 40.0f);

    // With room for one point an update has nothing to shift and simply replaces it. A requested
    // capacity of 0 is raised to 1, so a path can hold at least one point.
    DynamicPath single(1);
    single.update({1, 0, 0}, {}, {}, 0);
    single.update({7, 0, 0}, {}, {}, 0);
    EXPECT_EQ(single.count, 1u);
    EXPECT_EQ(single.points()[0].position[0], 7.0f);
    EXPECT_EQ(DynamicPath(0).capacity, 1u);
    EXPECT_EQ(single.stride, 24u);
}

TEST(VulkanTrails, XorshiftFollowsTheStandardSequenceAndParticlesDrift)
{
    // The 32-bit xorshift (13, 17, 5), written out here.
    uint32_t x = 123456789u, expected[3];
    // Each round continues from the previous x, so the array holds three consecutive draws. The
    // two literal values checked below tie this copy to known results, so that it cannot merely
    // agree with an equally wrong generator.
    for (uint32_t &e : expected) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        e = x;
    }
    EXPECT_EQ(expected[0], 2714967881u);
    EXPECT_EQ(expected[2], 1250077441u);
    // The generator's state is static and shared by the whole process. It is seeded before use and
    // put back at the end, so the outcome does not depend on the order of the tests.
    ParticleSet::xor_state = 123456789u;
    for (uint32_t e : expected) EXPECT_EQ(ParticleSet::xorshift32(), e);

    ParticleSet::xor_state = 123456789u;
    ParticleSet set(2);
    set.update({0, 0, 0}, {1, 0, 0}, {}, 0.5f);
    set.update({5, 5, 5}, {1, 0, 0}, {}, 0.5f); // the first particle drifts by (1 + g3, g2, g1) x 0.5
    // Dividing by 2^32 turns a draw into a fraction of one. The draws are used from z to x: the
    // first, about 0.632, moves z by 0.316 in half a second, and the third, about 0.291, moves x
    // by (1 + 0.291) x 0.5 = 0.646. That the first three draws land here also shows that adding
    // the first particle used none.
    const float g1 = static_cast<float>(expected[0] / 4294967296.0),
                g2 = static_cast<float>(expected[1] / 4294967296.0),
                g3 = static_cast<float>(expected[2] / 4294967296.0);
    ASSERT_EQ(set.count, 2u);
    EXPECT_FLOAT_EQ(set.points()[0].position[0], (1 + g3) * 0.5f);
    EXPECT_FLOAT_EQ(set.points()[0].position[1], g2 * 0.5f);
    EXPECT_FLOAT_EQ(set.points()[0].position[2], g1 * 0.5f);
    // The newest particle stays exactly where it was put; drifting starts with the update after
    // its own.
    EXPECT_EQ(set.points()[1].position[0], 5.0f);
    ParticleSet::xor_state = 123456789u;
}

// Pictures written into a temporary folder of the test.
class VulkanTextureFile : public ::testing::Test {
  protected:
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    void SetUp() override
    {
        char pattern[] = "/tmp/nqvktex-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }
    // A folder with a unique name for each test, so tests running at the same time do not
    // overwrite each other's pictures.
    std::string dir;
};

// Writes a picture with three channels and expects four back. PNG is lossless, so the colours can
// be compared exactly.
TEST_F(VulkanTextureFile, PicturesDecodeToFourChannels)
{
    const unsigned char rgb[2 * 2 * 3] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const std::string png = dir + "/rgb.png";
    ASSERT_TRUE(stbi_write_png(png.c_str(), 2, 2, 3, rgb, 2 * 3));
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::string why;
    ASSERT_TRUE(Image::decode(png.c_str(), w, h, pixels, why)) << why;
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    ASSERT_EQ(pixels.size(), 16u);
    // Source pixels are 3 bytes apart and decoded ones 4: pixel 2 starts at byte 6 of the input
    // and at byte 8 of the output. The added fourth byte must be 255, fully opaque.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pixels[4 * i], rgb[3 * i]);
        EXPECT_EQ(pixels[4 * i + 2], rgb[3 * i + 2]);
        EXPECT_EQ(pixels[4 * i + 3], 255);
    }
}

TEST_F(VulkanTextureFile, UnreadablePicturesAreRefusedWithTheirReason)
{
    const std::string garbage = dir + "/garbage.jpg", empty = dir + "/empty.jpg";
    ASSERT_EQ(std::system(("printf 'not a picture' > '" + garbage + "' && : > '" + empty + "'").c_str()), 0);
    struct Case {
        std::string path;
        const char *why;
    } cases[] = {{dir + "/missing.jpg", "No such file"}, {dir, "not a regular file"}, {garbage, ""}, {empty, "empty"}};
    for (const Case &c : cases) {
        int32_t w = 0, h = 0;
        std::vector<uint8_t> pixels;
        std::string why;
        EXPECT_FALSE(Image::decode(c.path.c_str(), w, h, pixels, why)) << c.path;
        // The reason just has to contain the expected text, which leaves room for a path or other
        // words around it.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
        EXPECT_TRUE(pixels.empty());
    }
}

TEST_F(VulkanTextureFile, AMissingTextureIsReportedAndRaisesNothing)
{
    // Null handles are enough here, since the file fails to load before there is anything to
    // create on a device.
    Image image(VK_NULL_HANDLE, VK_NULL_HANDLE);
    const std::string missing = dir + "/textures/bluemarble.jpg";
    testing::internal::CaptureStderr();
    // Starts as true, so the false expected below can only come from the call.
    bool loaded = true;
    EXPECT_NO_THROW(loaded = image.loadFromFile(missing.c_str()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix
    // and lets the reason follow the path.
    EXPECT_EQ(err.rfind("Failed to load texture: " + missing, 0), 0u) << err;
    EXPECT_EQ(image.image, VK_NULL_HANDLE);
}

TEST_F(VulkanTextureFile, AnOversizedPictureIsRefusedBeforeDecoding)
{
    // A PNG header claiming 9000 x 9000 pixels (81 million), with no data behind it.
    const unsigned char header[] = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                    0,    0x23, 0x28, 0,   0,    0x23, 0x28, 8,    6, 0, 0, 0,  0,   0,   0,   0};
    const std::string path = dir + "/huge.png";
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The 33 bytes are the 8-byte signature and one header chunk of 25: length, type, 13 bytes of
    // data and checksum. The sizes are big-endian, 0x2328 being 9000.
    std::fwrite(header, 1, sizeof header, f);
    std::fclose(f);
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::string why;
    EXPECT_FALSE(Image::decode(path.c_str(), w, h, pixels, why));
    // The exact reason matters: an attempt to decode would also fail, for want of data, but with
    // another message and perhaps after reserving 324 MB for four channels.
    EXPECT_EQ(why, "picture too large");
}

} // namespace

namespace {

TEST(VulkanConcurrency, ParticleDrawsFromManyThreadsLoseNoStep)
{
    // With the state advanced atomically every draw is a fresh step of the one sequence: no two
    // threads see the same value.
    ParticleSet::xor_state = 123456789u;
    // 32-bit xorshift runs through all nonzero values before it repeats, so 80000 draws from one
    // sequence must all differ. Two threads that read the same state would both return the same
    // successor and make the set smaller.
    constexpr int threads = 4, draws = 20000;
    std::vector<std::vector<uint32_t>> seen(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            // Each thread appends to its own vector, and the outer vector has its full size before
            // the first thread starts, so the generator is the one thing they share.
            for (int i = 0; i < draws; ++i) seen[static_cast<size_t>(t)].push_back(ParticleSet::xorshift32());
        });
    for (auto &thread : running) thread.join();
    std::set<uint32_t> all;
    for (const auto &values : seen) all.insert(values.begin(), values.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(threads * draws));
    ParticleSet::xor_state = 123456789u;
}

TEST(VulkanConcurrency, ListsStepOnTheirOwnThreadsWithTheirOwnRandomSource)
{
    // Every instance beyond 20 units respawns on each tick: each list draws three values per
    // instance from its own source while the others do the same.
    Simulation sim(4, 4000);
    // Moves the instances out to 30 but leaves those at the origin alone, because the centre of a
    // list must not respawn.
    for (int l = 0; l < 4; ++l)
        for (auto &obj : sim.list(l))
            if (obj.type == 0 && vkm::length(obj.position) > 0) obj.position = {30, 0, 0};
    std::vector<std::thread> running;
    // The list number is captured by value, since the loop changes it while the threads are
    // already running.
    for (int l = 0; l < 4; ++l) running.emplace_back([&sim, l] { sim.update(l, 1.0f / 30); });
    for (auto &thread : running) thread.join();
    // Index 0 is skipped as the list's centre. The others must have come back from 30 to within
    // 1.5 of the origin.
    for (int l = 0; l < 4; ++l)
        for (size_t i = 1; i < sim.lists()[static_cast<size_t>(l)].size(); ++i) {
            const auto &obj = sim.lists()[static_cast<size_t>(l)][i];
            ASSERT_LT(vkm::length(obj.position), 1.5f) << l << " " << i;
            for (float v : obj.model) ASSERT_TRUE(std::isfinite(v));
        }
    // The lists' sources differ: their first respawned places are not the same.
    EXPECT_NE(sim.lists()[0][1].position.x, sim.lists()[1][1].position.x);
}

} // namespace
