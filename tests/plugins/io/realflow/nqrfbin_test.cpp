// RealFlow particle and mesh ".bin" files imported the way the load requester drives the
// formats: the objects made, the refusals, and counts that do not fit the file.
#include "rftest_support.h"

namespace {

using rftest::Bytes;
using rftest::RealFlowTest;

using BinTest = RealFlowTest;

// The header and record sizes of the particle versions: a file of two particles is exactly
// header + 2 x record, and gives two points named after the fluid.
TEST_F(BinTest, ParticleVersionsGiveTwoPointsNamedAfterTheFluid)
{
    // The sizes are bytes, spelled out here rather than asked of the fixture, so that the fixture
    // itself is held to them: version 9 with two particles has to be 356 + 2 * 110 = 576 bytes,
    // version 0 has to be 320 + 2 * 68 = 456.
    struct Case {
        int version;
        size_t header, record;
    };
    for (const Case &c : {Case{9, 356, 110}, Case{7, 356, 98}, Case{5, 320, 98}, Case{4, 320, 84}, Case{3, 320, 80},
                          Case{2, 320, 68}, Case{0, 320, 68}}) {
        SCOPED_TRACE(c.version);
        const Bytes f = rftest::particle_file(c.version, "drops", 2, 2);
        ASSERT_EQ(f.size(), c.header + 2 * c.record) << "the fixture follows the file's layout";
        const std::string file = path("v" + std::to_string(c.version) + ".bin");
        ASSERT_TRUE(f.save(file));
        NqOBJ *m = model(0, 0);
        // The model starts with another type on purpose: finding NqRFT_PARTICLE in it afterwards
        // shows that the import wrote the type, not that it was there already.
        NqSetAttrs(m, NqRFMA_Type, NqIntToWord(NqRFT_SD), NqTAG_END);
        ASSERT_EQ(import(NqCLID_REALFLOWPARTICLE, file, m), 1) << (errors().empty() ? "" : errors().back());
        NqINT type = -1;
        NqGetAttrs(m, NqRFMA_Type, &type, NqTAG_END);
        EXPECT_EQ(type, NqRFT_PARTICLE);
        NqObjectDelete(m);
        const std::vector<NqOBJ *> systems = of_kind(NqCLID_PARTICLE1D);
        ASSERT_EQ(systems.size(), 1u);
        EXPECT_EQ(name_of(systems[0]), "drops");
        NqINT count = 0;
        NqVECTOR *points = nullptr;
        double size = 0;
        NqGetAttrs(systems[0], NqPAA_Count, &count, NqPA1DA_Points, &points, NqPA1DA_Size, &size, NqTAG_END);
        ASSERT_EQ(count, 2);
        ASSERT_NE(points, nullptr);
        // The second point is checked because it is right only if the record size is. Its numbers
        // and 0.25 are exact in float as well as double, so plain equality will do.
        EXPECT_EQ(points[1].r, 1.0);
        EXPECT_EQ(points[1].s, 2.0);
        EXPECT_EQ(points[1].t, 3.0);
        EXPECT_EQ(size, 0.25);
        EXPECT_TRUE(errors().empty()) << errors().front();
        // The layer is emptied for the next version, whose count of one system would otherwise
        // include this one.
        NqSendMsgA3(scene->prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    }
}

TEST_F(BinTest, AFluidNameFillingAllItsBytesIsTakenWhole)
{
    const std::string name(250, 'w');
    ASSERT_TRUE(rftest::particle_file(9, name, 1, 1).save(path("long.bin")));
    ASSERT_EQ(import(NqCLID_REALFLOWPARTICLE, path("long.bin")), 1);
    ASSERT_EQ(of_kind(NqCLID_PARTICLE1D).size(), 1u);
    // Comparing the whole name catches a lost last character as well as bytes taken in from the
    // fields that follow it.
    EXPECT_EQ(name_of(of_kind(NqCLID_PARTICLE1D)[0]), name);
}

// A file cut inside its last record: nothing inserted, the records read before it reported; the
// read's answer tells the filer the import failed.
TEST_F(BinTest, AParticleFileCutShortInsertsNothingAndSaysHowFarItGot)
{
    Bytes f = rftest::particle_file(9, "drops", 2, 2);
    // A version 9 record has 110 bytes, so cutting 10 leaves the first particle whole and 100
    // bytes of the second. That is why the report below speaks of 1 particle, and why even that
    // one must not reach the scene.
    f.b.resize(f.size() - 10);
    ASSERT_TRUE(f.save(path("cut.bin")));
    EXPECT_EQ(import(NqCLID_REALFLOWPARTICLE, path("cut.bin")), 0);
    EXPECT_TRUE(objects().empty());
    EXPECT_TRUE(reported("Error in reading drops, 1 particles read"));
}

TEST_F(BinTest, ParticleVersionTenIsRefused)
{
    ASSERT_TRUE(rftest::particle_file(10, "drops", 2, 2).save(path("v10.bin")));
    EXPECT_EQ(import(NqCLID_REALFLOWPARTICLE, path("v10.bin")), 0);
    EXPECT_TRUE(reported("RealFlow .bin particle file V.10 not supported"));
    EXPECT_TRUE(objects().empty());
}

TEST_F(BinTest, AParticleCountOfZeroImportsNothingQuietly)
{
    ASSERT_TRUE(rftest::particle_file(9, "drops", 0, 0).save(path("none.bin")));
    // Zero particles count as a successful import, answer 1 and no report, whereas a negative
    // count fails with a read error in the next test.
    EXPECT_EQ(import(NqCLID_REALFLOWPARTICLE, path("none.bin")), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_TRUE(errors().empty());
}

// Counts and lengths the file cannot hold are refused before anything is made for them.
TEST_F(BinTest, CountsBeyondTheFileGiveTheReadError)
{
    struct Case {
        const char *what;
        Bytes file;
        NqCLID clid;
        const char *report;
    };
    Bytes big_vertices, negative_vertices, big_faces, negative_faces, big_fluids;
    // One vertex of 12 bytes follows a count of 0x7fffffff. In 32-bit arithmetic the size would
    // wrap to -12 and look small, so the count must be held against the file without such a
    // product.
    big_vertices.u32(NqRF_MESH_MAGIC).i32(2).u32(rftest::kGeometry).i32(0x7fffffff).vec(0, 0, 0);
    negative_vertices.u32(NqRF_MESH_MAGIC).i32(2).u32(rftest::kGeometry).i32(-3).vec(0, 0, 0);
    big_faces.u32(NqRF_MESH_MAGIC).i32(2).u32(rftest::kGeometry).i32(1).vec(0, 0, 0).i32(100000000).i32(0);
    negative_faces.u32(NqRF_MESH_MAGIC).i32(2).u32(rftest::kGeometry).i32(1).vec(0, 0, 0).i32(-1).i32(0);
    // The wrap is the point here too: 0x40000000 weights of 4 bytes are 2^32, which is 0 in 32
    // bits. That would leave 12 bytes a vertex, 48 for the four vertices, and the 64 zeros behind
    // the count would seem to be enough.
    rftest::geometry(big_fluids.u32(NqRF_MESH_MAGIC).i32(3)).u32(rftest::kTexture).i32(0x40000000).zeros(64);
    // The last two arguments of particle_file are the count the header claims and the records
    // really written. With 1000000 claimed and 2 present, both are read before the failure; with
    // -5 none is, although 2 are there.
    const std::vector<Case> cases = {
        {"particle count beyond the file", rftest::particle_file(9, "drops", 1000000, 2), NqCLID_REALFLOWPARTICLE,
         "Error in reading drops, 2 particles read"},
        {"negative particle count", rftest::particle_file(9, "drops", -5, 2), NqCLID_REALFLOWPARTICLE,
         "Error in reading drops, 0 particles read"},
        {"vertex count beyond the file", big_vertices, NqCLID_REALFLOWMESH, "Cannot read RealFlow mesh file"},
        {"negative vertex count", negative_vertices, NqCLID_REALFLOWMESH, "Cannot read RealFlow mesh file"},
        {"face count beyond the file", big_faces, NqCLID_REALFLOWMESH, "Cannot read RealFlow mesh file"},
        {"negative face count", negative_faces, NqCLID_REALFLOWMESH, "Cannot read RealFlow mesh file"},
        {"fluid weights beyond the file", big_fluids, NqCLID_REALFLOWMESH, "Cannot read RealFlow mesh file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases expect the same text, so a report left from the case before would let this
        // one pass wrongly.
        clearErrors();
        ASSERT_TRUE(c.file.save(path("counts.bin")));
        EXPECT_EQ(import(c.clid, path("counts.bin")), 0);
        EXPECT_TRUE(objects().empty());
        EXPECT_TRUE(reported(c.report)) << (errors().empty() ? "no report" : errors().back());
    }
}

TEST_F(BinTest, NamesTakeTheExtensionAndOnlyBinFilesOpen)
{
    // The same bytes are saved under each name, so whether a file opens depends on its name alone.
    const Bytes f = rftest::particle_file(2, "drops", 1, 1);
    ASSERT_TRUE(f.save(path("drops.bin")) && f.save(path("DROPS.BIN")) && f.save(path("drops.bin.gz")) &&
                f.save(path("drops")));
    std::filesystem::create_directories(path("dir.two"));
    ASSERT_TRUE(f.save(path("dir.two/drops")));
    struct Case {
        std::string name;
        bool opens;
    };
    // A home holding a '.' leaves every name of this test as it stands.
    const bool dotless = dir.find('.') == std::string::npos;
    // A '.' anywhere in the path counts as an extension, even one in a directory: "dir.two/drops"
    // is left as it is and refused, though the file exists. "drops" without any dot in its path
    // becomes "drops.bin", which was saved above, and opens.
    for (const Case &c : {Case{"drops.bin", true}, Case{"DROPS.BIN", true}, Case{"drops.bin.gz", false},
                          Case{"dir.two/drops", false}, Case{"drops", dotless}}) {
        SCOPED_TRACE(c.name);
        NqOBJ *io = open(NqCLID_REALFLOWPARTICLE, path(c.name));
        EXPECT_EQ(io != nullptr, c.opens);
        if (io) NqObjectDelete(io);
    }
    // A name without the right extension is turned down silently, so that no error is shown for a
    // file which is simply not this format's.
    EXPECT_TRUE(errors().empty());
}

// A name longer than any fixed buffer is extended whole and handed to the base, which refuses
// what it cannot open; nothing writes past a buffer on the way.
TEST_F(BinTest, ALongNameWithoutExtensionIsHandedOnWhole)
{
    if (dir.find('.') != std::string::npos) GTEST_SKIP() << "the home's path holds a '.'";
    const std::string name = dir + "/" + std::string(300, 'd');
    EXPECT_EQ(open(NqCLID_REALFLOWPARTICLE, name), nullptr);
    EXPECT_TRUE(reported("longer than 255"));
    // The 4 is the length of ".bin": with a directory path of 20 characters the name has 20 + 1 +
    // 300 = 321, and the report must say 325.
    EXPECT_TRUE(reported(std::to_string(name.size() + 4) + " characters")) << "the name came with its extension";
}

TEST_F(BinTest, ImportersRefuseExportAndOtherFormats)
{
    NqOBJ *io = open(NqCLID_REALFLOWPARTICLE, path("out.bin"), nullptr, 0);
    EXPECT_EQ(io, nullptr);
    EXPECT_TRUE(reported("RealFlow doesn't support export"));
    // Each importer knows its own magic only.
    ASSERT_TRUE(rftest::particle_file(2, "drops", 1, 1).save(path("p.bin")));
    // Both files are well formed for their own importer, so the two refusals below come from the
    // file's kind and not from damage.
    Bytes mesh;
    rftest::geometry(mesh.u32(NqRF_MESH_MAGIC).i32(2)).u32(rftest::kEnd);
    ASSERT_TRUE(mesh.save(path("m.bin")));
    EXPECT_EQ(open(NqCLID_REALFLOWMESH, path("p.bin")), nullptr);
    EXPECT_EQ(open(NqCLID_REALFLOWPARTICLE, path("m.bin")), nullptr);
}

// The point-wise attribute of a set by name: its id, channel and values, from the set's packed
// attributes.
struct Pointwise {
    int32_t id = 0, channel = 0, type = 0, components = 0;
    std::vector<double> values;
};
// Walks the packed block from its start: an entry count, then for each entry four 4-byte fields,
// the name's length, the name without a closing zero, an 8-byte count of values and the values as
// doubles. Entries have no fixed size, so each one has to be read to find the next. The answer is
// false when there is no data, when an entry runs past the end or when no name matches; out is
// written on a match only.
bool pointwise(NqOBJ *set, const std::string &name, Pointwise *out)
{
    NqINT size = 0;
    NqINT *data = nullptr;
    NqGetAttrs(set, NqTRISA_PointwiseDataSize, &size, NqTRISA_PointwiseData, &data, NqTAG_END);
    if (!data || size <= 0) return false;
    // The size attribute counts 4-byte words, hence the factor for the end in bytes.
    const unsigned char *at = (const unsigned char *)data, *end = at + 4 * (size_t)size;
    // Copies n bytes and moves on, or leaves the position alone when fewer remain. memcpy is
    // needed because a name of, say, 5 bytes leaves the numbers after it unaligned.
    auto get = [&](void *v, size_t n) {
        if ((size_t)(end - at) < n) return false;
        memcpy(v, at, n);
        at += n;
        return true;
    };
    uint32_t count = 0;
    if (!get(&count, 4)) return false;
    for (uint32_t i = 0; i < count; i++) {
        Pointwise p;
        uint32_t name_size = 0;
        uint64_t values = 0;
        // The order matters: the name's length has to be read before it can be compared with the
        // bytes that are left.
        if (!get(&p.id, 4) || !get(&p.channel, 4) || !get(&p.type, 4) || !get(&p.components, 4) ||
            !get(&name_size, 4) || (size_t)(end - at) < name_size)
            return false;
        const std::string n((const char *)at, name_size);
        at += name_size;
        if (!get(&values, 8) || (size_t)(end - at) < values * 8) return false;
        p.values.assign((const double *)at, (const double *)at + values);
        at += values * 8;
        if (n == name) {
            *out = p;
            return true;
        }
    }
    return false;
}

// Version 2: geometry, texture (no fluid count, no weights) and velocity chunks, with other
// words between chunks skipped one at a time.
TEST_F(BinTest, AMeshBecomesASmoothedSetWithRealFlowVectorsAndVelocities)
{
    Bytes f;
    rftest::geometry(f.u32(NqRF_MESH_MAGIC).i32(2)).u32(0x12345678).u32(rftest::kTexture);
    // The chunk carries no count of its own; its length follows from the four vertices of the
    // geometry chunk before it. The velocities below work the same way.
    for (int i = 0; i < 4; i++) f.vec(0.1f * i, 0.5f, 1.0f);
    f.u32(0).u32(rftest::kVelocity);
    for (int i = 0; i < 4; i++) f.vec((float)i, 0, -1);
    f.u32(rftest::kEnd);
    ASSERT_TRUE(f.save(path("mesh.bin")));
    NqOBJ *m = model(0, 0);
    NqSetAttrs(m, NqRFMA_Type, NqIntToWord(NqRFT_SD), NqTAG_END);
    ASSERT_EQ(import(NqCLID_REALFLOWMESH, path("mesh.bin"), m), 1) << (errors().empty() ? "" : errors().back());
    NqINT type = -1;
    NqGetAttrs(m, NqRFMA_Type, &type, NqTAG_END);
    EXPECT_EQ(type, NqRFT_MESH);
    NqObjectDelete(m);
    const std::vector<NqOBJ *> sets = of_kind(NqCLID_TRISET);
    ASSERT_EQ(sets.size(), 1u);
    NqINT points = 0, faces = 0;
    NqTRISETFACE *records = nullptr;
    NqVECTOR *velocity = nullptr;
    NqGetAttrs(sets[0], NqTRISA_PointCount, &points, NqTRISA_FaceCount, &faces, NqTRISA_Faces, &records,
               NqPRIMA_PointwiseVelocity, &velocity, NqTAG_END);
    EXPECT_EQ(points, 4);
    ASSERT_EQ(faces, 2);
    // Smoothed: every corner of the flat pair has the unit normal of the plane.
    for (int fi = 0; fi < 2; fi++)
        for (int k = 0; k < 3; k++) EXPECT_NEAR(fabs(records[fi].normal[k].t), 1.0, 1e-12);
    ASSERT_NE(velocity, nullptr);
    EXPECT_EQ(velocity[3].r, 3.0);
    EXPECT_EQ(velocity[3].t, -1.0);
    Pointwise uvw;
    ASSERT_TRUE(pointwise(sets[0], "RealFlow", &uvw));
    EXPECT_EQ(uvw.channel, 430);
    ASSERT_EQ(uvw.values.size() % 4, 0u);
    // The number of values per point is derived, not assumed, and only has to cover u, v and w.
    // Point 2 starts at 2 * stride; its u is 0.1f * 2, which is not exact in float and needs the
    // tolerance, while 0.5 and 1 are exact.
    const size_t stride = uvw.values.size() / 4; // the values of one point
    ASSERT_GE(stride, 3u);
    EXPECT_NEAR(uvw.values[2 * stride], 0.2, 1e-6);
    EXPECT_EQ(uvw.values[2 * stride + 1], 0.5);
    EXPECT_EQ(uvw.values[2 * stride + 2], 1.0);
    // The user channel of that name is made once in the scene.
    NqINT channels = 0;
    NqGetAttrs(scene->channels, NqOLAYA_NumObjects, &channels, NqTAG_END);
    EXPECT_EQ(channels, 1);
    EXPECT_NE(NqSendMsgA3(scene->channels, NqOLAYM_FINDBYNAME, NULL, NULL, (void *)"RealFlow"), nullptr);
    // This import adds to the layer without replacing, so two sets are there afterwards, but both
    // share the channel found by its name.
    ASSERT_EQ(import(NqCLID_REALFLOWMESH, path("mesh.bin")), 1);
    NqGetAttrs(scene->channels, NqOLAYA_NumObjects, &channels, NqTAG_END);
    EXPECT_EQ(channels, 1) << "a second import makes no second channel";
    EXPECT_EQ(of_kind(NqCLID_TRISET).size(), 2u);
}

// Version 3: a fluid count, then per vertex that many weights before (u, v, w): 20 bytes a
// vertex with two fluids.
TEST_F(BinTest, FluidWeightsAreSkippedBeforeEachTextureEntry)
{
    Bytes f;
    rftest::geometry(f.u32(NqRF_MESH_MAGIC).i32(3)).u32(rftest::kTexture).i32(2);
    const size_t before = f.size();
    // The weights are 9, a value no coordinate here has, so a reader that took them for u or v
    // would show at once. A vertex has 2 * 4 bytes of weights and 3 * 4 of coordinates; for vertex
    // 3 both u and v are 0.75.
    for (int i = 0; i < 4; i++) f.f32(9).f32(9).vec(0.25f * i, 0.75f, 0);
    ASSERT_EQ(f.size() - before, 4u * 20u);
    f.u32(rftest::kEnd);
    ASSERT_TRUE(f.save(path("fluids.bin")));
    ASSERT_EQ(import(NqCLID_REALFLOWMESH, path("fluids.bin")), 1);
    ASSERT_EQ(of_kind(NqCLID_TRISET).size(), 1u);
    Pointwise uvw;
    ASSERT_TRUE(pointwise(of_kind(NqCLID_TRISET)[0], "RealFlow", &uvw));
    ASSERT_EQ(uvw.values.size() % 4, 0u);
    const size_t stride = uvw.values.size() / 4;
    EXPECT_EQ(uvw.values[3 * stride], 0.75);
    EXPECT_EQ(uvw.values[3 * stride + 1], 0.75);
}

TEST_F(BinTest, MeshFilesThatMakeNoSet)
{
    struct Case {
        const char *what;
        Bytes file;
        int answer;
        const char *report; // nullptr: none
    };
    Bytes no_faces, no_end, past, texture_first, velocity_first, newer;
    // No faces means nothing to make, which is still a success, as with zero particles.
    no_faces.u32(NqRF_MESH_MAGIC).i32(2).u32(rftest::kGeometry).i32(1).vec(0, 0, 0).i32(0).u32(rftest::kEnd);
    // The geometry is complete here, but without the end chunk the file counts as cut off and its
    // set is not inserted.
    rftest::geometry(no_end.u32(NqRF_MESH_MAGIC).i32(2));
    // Four vertices allow the indices 0 to 3, so 4 is the first one out of range.
    rftest::geometry(past.u32(NqRF_MESH_MAGIC).i32(2), 4, {{0, 1, 4}}).u32(rftest::kEnd);
    // Without geometry there is no vertex count, so the length of a texture or velocity chunk
    // cannot be known and the read has to fail.
    texture_first.u32(NqRF_MESH_MAGIC).i32(2).u32(rftest::kTexture).vec(0, 0, 0).u32(rftest::kEnd);
    velocity_first.u32(NqRF_MESH_MAGIC).i32(2).u32(rftest::kVelocity).vec(0, 0, 0).u32(rftest::kEnd);
    rftest::geometry(newer.u32(NqRF_MESH_MAGIC).i32(5)).u32(rftest::kEnd);
    const std::vector<Case> cases = {
        {"a face count of 0", no_faces, 1, nullptr},
        {"no end chunk", no_end, 0, nullptr},
        {"a face index equal to the vertex count", past, 0, "names point 4 of 4 points"},
        {"a texture chunk before any geometry", texture_first, 0, "Cannot read RealFlow mesh file"},
        {"a velocity chunk before any geometry", velocity_first, 0, "Cannot read RealFlow mesh file"},
        {"version 5 (an information, not an error)", newer, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearErrors();
        ASSERT_TRUE(c.file.save(path("none.bin")));
        EXPECT_EQ(import(NqCLID_REALFLOWMESH, path("none.bin")), c.answer);
        EXPECT_TRUE(of_kind(NqCLID_TRISET).empty());
        if (c.report) {
            EXPECT_TRUE(reported(c.report)) << (errors().empty() ? "no report" : errors().back());
            // The report on a bad index must also name the file it came from, which the general
            // read error is not asked to do.
            if (c.answer == 0 && strstr(c.report, "names point")) {
                EXPECT_TRUE(reported(path("none.bin")));
            }
        }
    }
}

// Of two geometry chunks the last one's set is inserted; the earlier one is not left behind.
TEST_F(BinTest, TheLastGeometryChunkIsTheOneInserted)
{
    Bytes f;
    // The two chunks differ in their points, 3 and then 4, so the count at the end tells which set
    // was inserted. Finding a single set shows that the first was dropped.
    rftest::geometry(f.u32(NqRF_MESH_MAGIC).i32(2), 3, {{0, 1, 2}});
    rftest::geometry(f, 4).u32(rftest::kEnd);
    ASSERT_TRUE(f.save(path("two.bin")));
    ASSERT_EQ(import(NqCLID_REALFLOWMESH, path("two.bin")), 1);
    ASSERT_EQ(of_kind(NqCLID_TRISET).size(), 1u);
    NqINT points = 0;
    NqGetAttrs(of_kind(NqCLID_TRISET)[0], NqTRISA_PointCount, &points, NqTAG_END);
    EXPECT_EQ(points, 4);
}

// With the replace flag the layer is emptied inside the import's one undo step.
TEST_F(BinTest, ReplacingEmptiesTheLayerInTheSameUndoStep)
{
    scene->add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "old", NqTAG_END));
    ASSERT_TRUE(rftest::particle_file(2, "drops", 1, 1).save(path("r.bin")));
    // The counter is compared before and after because adding "old" may have moved it already. If
    // emptying the layer and inserting the particles were closed as separate steps, it would rise
    // by 2, and one undo would not bring "old" back.
    NqULONG steps_before = 0, steps_after = 0;
    NqGetAttrs(scene->prims, NqOLAYA_UndoClosed, &steps_before, NqTAG_END);
    ASSERT_EQ(import(NqCLID_REALFLOWPARTICLE, path("r.bin"), nullptr, true), 1);
    NqGetAttrs(scene->prims, NqOLAYA_UndoClosed, &steps_after, NqTAG_END);
    ASSERT_EQ(objects().size(), 1u);
    EXPECT_EQ(name_of(objects()[0]), "drops");
    EXPECT_EQ(steps_after, steps_before + 1);
}

} // namespace
