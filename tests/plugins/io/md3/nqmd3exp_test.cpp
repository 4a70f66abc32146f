// The MD3 export in the running system: the header, frames, tags and surfaces of a part level
// as an independent byte reader and assimp read them, the limits and the values the format
// cannot hold.
#include <assimp/scene.h>
#include <dlfcn.h>
#include <math.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <string>
#include <vector>

#include "md3test_support.h"
#include "nqobj/nqsdsface.h"
#include "plugins/io/md5/nqmd5conv.h"

namespace md3exp {

using md3test::Bytes;
using md3test::Md3Test;
using md3test::SurfaceAt;

using ExportTest = Md3Test;

// The header's name is the model path and the file's name after its last '/', with ".md3" for a
// name without any '.'.
TEST_F(ExportTest, TheHeaderNamesTheModelPathAndTheFile)
{
    upper();
    ASSERT_EQ(dir.find('.'), std::string::npos) << "the test folder's name has a dot";
    const std::string expected = "models/players/modelname/soldier.md3";
    // A name without folder, as typed into the requester.
    const std::string cwd = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const bool bare = export_to("soldier");
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    ASSERT_TRUE(bare) << (errors().empty() ? "" : errors().back());
    EXPECT_EQ(Bytes{md3test::slurp(dir + "/soldier")}.name(8), expected);
    EXPECT_EQ(exported("soldier.md3").name(8), expected);
    // A model path of its own; a name longer than the field keeps its first 63 bytes.
    NqSetAttrs(model, MD3MA_Modelpath, "models/weapons/", NqTAG_END);
    EXPECT_EQ(exported("soldier.md3").name(8), "models/weapons/soldier.md3");
    const std::string long_path(100, 'p');
    NqSetAttrs(model, MD3MA_Modelpath, long_path.c_str(), NqTAG_END);
    const Bytes f = exported("soldier.md3");
    EXPECT_EQ(f.name(8), long_path.substr(0, 63));
    EXPECT_EQ(f.b[8 + 63], '\0');
}

// A level "upper" with one surface and one tag over 10 frames: the offsets of the header and
// the surface are what the record sizes give, and the file ends where the header says.
TEST_F(ExportTest, TheOffsetsFollowFromTheRecordSizes)
{
    scene->frames(10);
    upper();
    const Bytes f = exported();
    EXPECT_EQ(f.text(0, 4), "IDP3");
    EXPECT_EQ(f.i32(4), 15);
    const std::int32_t frames = f.i32(76), tags = f.i32(80), surfaces = f.i32(84);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(tags, 1);
    EXPECT_EQ(surfaces, 1);
    EXPECT_EQ(f.i32(88), 0);
    EXPECT_EQ(f.i32(92), 108);
    EXPECT_EQ(f.i32(96), 108 + 56 * frames);
    EXPECT_EQ(f.i32(100), 108 + 56 * frames + 112 * frames * tags);
    EXPECT_EQ(f.i32(96), 668);
    EXPECT_EQ(f.i32(100), 1788);
    const SurfaceAt s(f, (size_t)f.i32(100));
    EXPECT_EQ(f.text(s.at, 4), "IDP3");
    EXPECT_EQ(f.name(s.at + 4), "body");
    EXPECT_EQ(s.frames, 10);
    EXPECT_EQ(s.verts, 3);
    EXPECT_EQ(s.tris, 1);
    EXPECT_EQ(s.shaders, 0);
    EXPECT_EQ(s.ofs_shaders, 108);
    EXPECT_EQ(s.ofs_tris, 108);
    EXPECT_EQ(s.ofs_st, 108 + 12);
    EXPECT_EQ(s.ofs_xyz, 108 + 12 + 8 * 3);
    EXPECT_EQ(s.ofs_end, 108 + 12 + 8 * 3 + 8 * 3 * 10);
    EXPECT_EQ((size_t)f.i32(104), f.b.size());
    EXPECT_EQ((size_t)f.i32(104), s.at + (size_t)s.ofs_end);
    // The frame's bounds: the points divided by the default scale, remapped; its radius the
    // length of the larger bound.
    const float bounds[7] = {0, 0, 0, 100, 100, 0, (float)sqrt(2.0) * 100};
    for (int i = 0; i < 6; i++) EXPECT_FLOAT_EQ(f.f32(108 + 4 * (size_t)i), bounds[i]) << i;
    EXPECT_FLOAT_EQ(f.f32(108 + 36), bounds[6]);
    // Every frame is named and every tag record of every frame names its set.
    for (int i = 0; i < frames; i++) EXPECT_EQ(f.text(108 + 56 * (size_t)i + 40, 16), "(NQ3D to MD3exp)");
    for (int i = 0; i < frames; i++) EXPECT_EQ(f.name((size_t)f.i32(96) + 112 * (size_t)i), "tag_head");
    // The triangle's indices are written third, second, first.
    EXPECT_EQ(f.i32(s.at + 108), 2);
    EXPECT_EQ(f.i32(s.at + 112), 1);
    EXPECT_EQ(f.i32(s.at + 116), 0);
}

// A vertex at (1, 2, 3) is written as MD3's (z, x, y) in 1/64 units of the scale.
TEST_F(ExportTest, VerticesAreRemappedScaledShorts)
{
    struct Case {
        double scale;
        std::int16_t x, y, z;
    };
    for (const Case c : {Case{1.0, 192, 64, 128}, Case{NqMD3_DEFAULTSCALE, 19200, 6400, 12800}}) {
        SCOPED_TRACE(c.scale);
        NqOBJ *part = level("upper");
        triangle(part, {1, 2, 3}, {1, 2, 4}, {2, 2, 3});
        tag(part, "tag_head");
        scale(c.scale);
        const Bytes f = exported();
        const SurfaceAt s(f, (size_t)f.i32(100));
        EXPECT_EQ(f.i16(s.vertex(0, 0)), c.x);
        EXPECT_EQ(f.i16(s.vertex(0, 0) + 2), c.y);
        EXPECT_EQ(f.i16(s.vertex(0, 0) + 4), c.z);
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, part);
    }
}

// Normals along the host's +y (MD3's +z) and +z (MD3's +x) axes.
TEST_F(ExportTest, NormalsAreEncodedAsTwoAngles)
{
    struct Case {
        const char *axis;
        NqVECTOR a, b, c;
        NqVECTOR normal;
        int high, low;
    };
    const Case cases[] = {
        {"+y", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 0},
        {"+z", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 63},
    };
    scale(1.0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.axis);
        NqOBJ *part = level("upper");
        NqOBJ *sds = triangle(part, c.a, c.b, c.c);
        tag(part, "tag_head");
        // The winding gives the host's normal along the axis.
        std::vector<NqVECTOR> n(3);
        ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_CALCULATEVERTEXNORMALS, NULL, NULL, n.data()));
        ASSERT_NEAR(n[0].r, c.normal.r, 1e-9);
        ASSERT_NEAR(n[0].s, c.normal.s, 1e-9);
        ASSERT_NEAR(n[0].t, c.normal.t, 1e-9);
        const Bytes f = exported();
        const SurfaceAt s(f, (size_t)f.i32(100));
        const std::uint16_t code = (std::uint16_t)f.i16(s.vertex(0, 0) + 6);
        EXPECT_EQ(code >> 8, c.high);
        EXPECT_EQ(code & 0xff, c.low);
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, part);
    }
}

// A tag's origin is its position and its axes come from its three points.
TEST_F(ExportTest, ATagIsItsPositionAndThreeAxes)
{
    scale(1.0);
    NqOBJ *part = level("upper");
    triangle(part, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    NqOBJ *t = tag(part, "tag_weapon");
    NqVECTOR at = {1, 2, 3};
    NqSetAttrs(t, NqPRIMA_Position, &at, NqTAG_END);
    const Bytes f = exported();
    const size_t rec = (size_t)f.i32(96);
    EXPECT_EQ(f.name(rec), "tag_weapon");
    // Origin (1, 2, 3) remapped; points (0,0,0), (1,0,0), (0,1,0) give a = x, b = -y, c = -z,
    // each remapped.
    const float expected[12] = {3, 1, 2, 0, 1, 0, 0, 0, -1, -1, 0, 0};
    for (int i = 0; i < 12; i++) EXPECT_FLOAT_EQ(f.f32(rec + 64 + 4 * (size_t)i), expected[i]) << i;
}

// Only triangles are MD3 faces; a tag set is three points; the format's limits.
TEST_F(ExportTest, TheLimitsOfTheFormatAreReported)
{
    {
        NqOBJ *part = level("upper");
        surface(part, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 2, 3}});
        tag(part, "tag_head");
        EXPECT_FALSE(export_to(dir + "/quad.md3"));
        EXPECT_TRUE(reported("Not all faces are triangles (use method quads to triangles from pulldown menu)!"));
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, part);
    }
    clearErrors();
    {
        // tag_head counts, tag_weapon with four points stops the tag pass.
        NqOBJ *part = upper();
        tag(part, "tag_weapon", 4);
        EXPECT_FALSE(export_to(dir + "/tags.md3"));
        EXPECT_TRUE(reported("No tag object (more or less than 3 points in triset, can't get axis)!"));
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, part);
    }
    // The largest frame count is written, one more is refused.
    struct Case {
        NqINT frames;
        bool written;
    };
    for (const Case c : {Case{NqMD3_MAXFRAMES, true}, Case{NqMD3_MAXFRAMES + 1, false}}) {
        SCOPED_TRACE(c.frames);
        clearErrors();
        scene->frames(c.frames);
        NqOBJ *part = upper();
        const std::string file = dir + "/frames.md3";
        std::filesystem::remove(file);
        EXPECT_EQ(export_to(file), c.written);
        EXPECT_EQ(reported("More than 1024 MD3 frames!"), !c.written);
        if (c.written) {
            EXPECT_EQ(Bytes{md3test::slurp(file)}.i32(76), c.frames);
        }
        EXPECT_EQ(std::filesystem::exists(file), c.written) << "a refused export leaves no file";
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, part);
    }
}

// Values the file cannot hold, and a scene without what a header needs: the export answers 0
// with a report naming the object, and nothing is written.
TEST_F(ExportTest, WhatTheFormatCannotHoldIsRefusedNotWrapped)
{
    scale(1.0);
    struct Case {
        const char *what;
        double x;
        bool written;
    };
    // 511.984375 x 64 is 32767, the largest short; 512 x 64 wraps to -32768.
    for (const Case c :
         {Case{"inside", 511.984375, true}, Case{"outside", 512.0, false}, Case{"below", -512.02, false}}) {
        SCOPED_TRACE(c.what);
        clearErrors();
        NqOBJ *part = level("upper");
        triangle(part, {0, 0, c.x}, {0, 0, 0}, {1, 0, 0}, "far");
        tag(part, "tag_head");
        const std::string file = dir + "/range.md3";
        std::filesystem::remove(file);
        EXPECT_EQ(export_to(file), c.written);
        EXPECT_EQ(std::filesystem::exists(file), c.written);
        if (c.written) {
            const Bytes f{md3test::slurp(file)};
            EXPECT_EQ(f.i16(SurfaceAt(f, (size_t)f.i32(100)).vertex(0, 0)), 32767);
        } else {
            EXPECT_TRUE(reported("MD3 surface 'far': vertex 0"));
        }
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, part);
    }
    // A part without a three-point tag set, a surface outside any part.
    struct Scene {
        const char *what;
        const char *level_name;
        int tag_points;
        const char *report;
    };
    for (const Scene c :
         {Scene{"no tag", "upper", 0, "has no tag object"}, Scene{"four points", "upper", 4, "has no tag object"},
          Scene{"no part", "Torso", 3, "comes before the header"}}) {
        SCOPED_TRACE(c.what);
        clearErrors();
        NqOBJ *part = level(c.level_name);
        triangle(part, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        triangle(part, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, "second");
        if (c.tag_points) tag(part, "tag_head", c.tag_points);
        const std::string file = dir + "/none.md3";
        EXPECT_FALSE(export_to(file));
        EXPECT_TRUE(reported(c.report)) << (errors().empty() ? "" : errors().back());
        EXPECT_FALSE(std::filesystem::exists(file));
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, part);
    }
}

// The model refuses a scale that is no finite number above 0, so the export never divides by it.
TEST_F(ExportTest, AScaleThatIsNoNumberAboveZeroIsRefused)
{
    for (double bad : {0.0, -1.0, (double)NAN, (double)INFINITY}) {
        SCOPED_TRACE(bad);
        clearErrors();
        scale(bad);
        double kept = 0;
        NqGetAttrs(model, MD3MA_Scale, &kept, NqTAG_END);
        EXPECT_EQ(kept, NqMD3_DEFAULTSCALE);
        EXPECT_FALSE(errors().empty());
    }
}

// The frame count: the animator's, 1 with the one-frame option whatever the order of the tags,
// and the one frame written without an animator.
TEST_F(ExportTest, TheFrameCountIsAnnouncedAsWritten)
{
    scene->frames(7);
    upper();
    EXPECT_EQ(exported().i32(76), 7);
    NqSetAttrs(model, MD3MA_Oneframe, NqIntToWord(1), NqTAG_END);
    const std::string file = dir + "/order.md3";
    for (bool model_first : {true, false}) {
        SCOPED_TRACE(model_first);
        NqOBJ *io = (NqOBJ *)NqObjectCreate(
            NqCLID_MD3, NqIEA_FileName, file.c_str(), NqIEA_PrimLayer, scene->prims,
            model_first ? NqIEA_Model : NqIEA_CurrentLayer, model_first ? model : scene->layer,
            model_first ? NqIEA_CurrentLayer : NqIEA_Model, model_first ? scene->layer : model, NqTAG_END);
        ASSERT_NE(io, nullptr);
        ASSERT_TRUE(NqSendMsgA3(io, NqIEM_BEGINWRITE, NULL, NULL, NULL) && walk(io, scene->level) &&
                    NqSendMsgA3(io, NqIEM_ENDWRITE, NULL, NULL, NULL));
        NqObjectDelete(io);
        EXPECT_EQ(Bytes{md3test::slurp(file)}.i32(76), 1);
    }
    NqSetAttrs(model, MD3MA_Oneframe, NqIntToWord(0), NqTAG_END);
    // Without the current layer there is no animator: one frame, announced.
    ASSERT_TRUE(export_to(file, false));
    const Bytes f{md3test::slurp(file)};
    EXPECT_EQ(f.i32(76), 1);
    EXPECT_EQ((size_t)f.i32(104), f.b.size());
}

// Surfaces and shaders named longer than the field keep 63 bytes; the shaders are the materials
// of the face with the most of them, after the shader path.
TEST_F(ExportTest, SurfaceAndShaderNamesFillTheirFields)
{
    const std::string long_name(70, 's');
    NqOBJ *part = level("upper");
    NqOBJ *sds = triangle(part, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, long_name.c_str());
    tag(part, "tag_head");
    NqUBYTE selected[1] = {1};
    NqSetAttrs(sds, NqSUBDIVA_SelectedFaces, selected, NqTAG_END);
    NqSendMsgA3(sds, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), (void *)"skin", NULL);
    NqLIST *list = (NqLIST *)NqSendMsgA3(sds, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(0));
    ASSERT_TRUE(list && list->head && list->head->next) << "the face has its material";
    const Bytes f = exported();
    const SurfaceAt s(f, (size_t)f.i32(100));
    EXPECT_EQ(f.name(s.at + 4), long_name.substr(0, 63));
    ASSERT_EQ(s.shaders, 1);
    EXPECT_EQ(f.name(s.at + 108), std::string(NqMD3_DEFAULTPATH) + "skin");
    EXPECT_EQ(f.i32(s.at + 108 + 64), 0);
    EXPECT_EQ(s.ofs_tris, 108 + 68 * s.shaders);
}

// assimp takes the file with the vertices and triangles written.
TEST_F(ExportTest, AssimpImportsTheExportedPart)
{
    scale(1.0);
    NqOBJ *part = level("upper");
    surface(part, {{0, 0, 0}, {1, 0, 0}, {1, 0, 3}, {0, 0, 3}, {0, 2, 0}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}});
    tag(part, "tag_head");
    const std::string file = dir + "/model.md3";
    ASSERT_TRUE(export_to(file)) << (errors().empty() ? "" : errors().back());
    Assimp::Importer importer;
    const aiScene *read = importer.ReadFile(file, 0);
    ASSERT_NE(read, nullptr) << importer.GetErrorString();
    ASSERT_EQ(read->mNumMeshes, 1u);
    const aiMesh *mesh = read->mMeshes[0];
    EXPECT_EQ(mesh->mNumFaces, 3u);
    // assimp splits the vertices per face corner.
    EXPECT_EQ(mesh->mNumVertices, 9u);
    // The points' extent, remapped: MD3's x is the host's z, y its x, z its y.
    aiVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (unsigned i = 0; i < mesh->mNumVertices; i++) {
        const aiVector3D &v = mesh->mVertices[i];
        lo = aiVector3D(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = aiVector3D(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    EXPECT_FLOAT_EQ(lo.x, 0);
    EXPECT_FLOAT_EQ(lo.y, 0);
    EXPECT_FLOAT_EQ(lo.z, 0);
    EXPECT_FLOAT_EQ(hi.x, 3);
    EXPECT_FLOAT_EQ(hi.y, 1);
    EXPECT_FLOAT_EQ(hi.z, 2);
}

// The exporter writes only; in nqhost the filer offers it as "Quake3 MD3" and its save runs
// without the requester's options (one frame, the default scale).
TEST_F(ExportTest, TheFilerSavesThroughTheFormat)
{
    const std::string file = dir + "/saved.md3";
    EXPECT_EQ(NqObjectCreate(NqCLID_MD3, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1), NqTAG_END), nullptr);
    EXPECT_TRUE(errors().empty());
    const NqINT format = scene->format(NqMD3_SAVERNAME);
    ASSERT_GT(format, 0);
    NqOBJ *part = level("upper");
    triangle(part, {1, 2, 3}, {1, 0, 0}, {0, 0, 1});
    tag(part, "tag_head");
    ASSERT_TRUE(NqSendMsg(scene->filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqFIRA_Format,
                          NqIntToWord(format), NqTAG_END))
        << (errors().empty() ? "" : errors().back());
    const Bytes f{md3test::slurp(file)};
    EXPECT_EQ(f.i32(76), 1);
    const SurfaceAt s(f, (size_t)f.i32(100));
    EXPECT_EQ(f.i16(s.vertex(0, 0)), 19200);
    // nqhost offers the MD5 plug-in's format beside it.
    EXPECT_GT(scene->format(NqMD5_FORMATNAME), 0);
}

} // namespace md3exp

namespace md3entry {

// A host without the plug-ins loaded, whose plug-in entry the test calls itself.
struct BareHost : HostClassesFixture {
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
    }
};

// A host whose import/export class is older than version 1 does not get the format.
TEST_F(BareHost, AnOlderImportExportClassKeepsTheFormatOut)
{
    const std::string file = std::string(nqtest::plugin_dir()) + "/libnqmd3exp.so";
    void *library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); // kept open: its classes live in the host
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = (int (*)(NqAPP *))dlsym(library, "NqLibraryInit");
    ASSERT_NE(init, nullptr);
    ASSERT_EQ(NqSetClassAttrs(NqCLID_IMPORTEXPORT, NqRCA_Version, NqIntToWord(0), NqTAG_END), 0);
    EXPECT_EQ(init(app), 0);
    EXPECT_TRUE(reported("MD3 plug-in requires newer version of Nordquil 3D\nPlug-in not installed"));
    EXPECT_EQ(NqClassFind(NqCLID_MD3), nullptr);
    ASSERT_EQ(NqSetClassAttrs(NqCLID_IMPORTEXPORT, NqRCA_Version, NqIntToWord(1), NqTAG_END), 0);
    EXPECT_EQ(init(app), 1);
    EXPECT_NE(NqClassFind(NqCLID_MD3), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_MD3GADGET), nullptr);
}

} // namespace md3entry
