// The OBJ writer in the running system: scenes saved through the filer as OBJ and read back by
// tinyobjloader and assimp, names, index counters and numbers as a reader sees them.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tiny_obj_loader.h>

#include <assimp/Importer.hpp>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "nqia/nqiatrimake.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqsdsface.h"
#include "objtest_support.h"

namespace objwrite {

using objtest::keyed;
using objtest::lines_of;
using objtest::ObjTest;

struct Read {
    bool ok = false;
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
};

Read read_obj(const std::string &path)
{
    Read r;
    tinyobj::ObjReaderConfig config;
    config.triangulate = false;
    tinyobj::ObjReader reader;
    r.ok = reader.ParseFromFile(path, config);
    if (r.ok) {
        r.attrib = reader.GetAttrib();
        r.shapes = reader.GetShapes();
    }
    return r;
}

using WriterTest = ObjTest;

TEST_F(WriterTest, ACubeIsAHeaderAGroupEightPointsAndSixQuads)
{
    cube("Cube");
    const std::string text = export_text("cube.obj");
    EXPECT_EQ(text.rfind("# Wavefront .obj file exported from Nordquil3D\n", 0), 0u);
    EXPECT_EQ(keyed(text, "g"), std::vector<std::string>{"g Cube"});
    EXPECT_EQ(keyed(text, "v").size(), 8u);
    EXPECT_TRUE(keyed(text, "vt").empty());
    const Read r = read_obj(dir + "/cube.obj");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.attrib.vertices.size(), 24u);
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.shapes[0].name, "Cube");
    ASSERT_EQ(r.shapes[0].mesh.num_face_vertices.size(), 6u);
    for (unsigned n : r.shapes[0].mesh.num_face_vertices) EXPECT_EQ(n, 4u);
}

// The closed analytic primitives are closed surfaces facing one way: each edge is used twice,
// once in each direction.
TEST_F(WriterTest, EveryEdgeOfAClosedPrimitiveIsUsedTwiceInOppositeDirections)
{
    const NqVECTOR p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 0, 1}, apex{0.5, 1, 0.5};
    const NqVECTOR q3{0.25, 1, 0.25}, q4{0.75, 1, 0.25}, q5{0.25, 1, 0.75};
    const std::vector<NqVECTOR> base = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const NqVECTOR top{0, 2, 0};
    struct Case {
        const char *name;
        std::function<NqOBJ *()> make;
        size_t faces;
    };
    const Case cases[] = {
        {"cube", [] { return (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "cube", NqTAG_END); }, 6},
        {"pyramid",
         [&] {
             return (NqOBJ *)NqObjectCreate(NqCLID_PYRAMID, NqRA_Name, "pyramid", NqPYRAA_P0, &p0, NqPYRAA_P1, &p1,
                                            NqPYRAA_P2, &p2, NqPYRAA_P3, &apex, NqTAG_END);
         },
         5},
        {"cut pyramid",
         [&] {
             return (NqOBJ *)NqObjectCreate(NqCLID_CUTPYRAMID, NqRA_Name, "cut", NqCUTPA_P0, &p0, NqCUTPA_P1, &p1,
                                            NqCUTPA_P2, &p2, NqCUTPA_P3, &q3, NqCUTPA_P4, &q4, NqCUTPA_P5, &q5,
                                            NqTAG_END);
         },
         6},
        {"polymid",
         [&] {
             return (NqOBJ *)NqObjectCreate(NqCLID_POLYMID, NqRA_Name, "polymid", NqPOLYGONA_Count, NqIntToWord(4),
                                            NqPOLYGONA_Points, base.data(), NqPOLYMIDA_Apex, &apex, NqTAG_END);
         },
         5},
        {"polyhedron",
         [&] {
             return (NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqRA_Name, "polyhedron", NqPOLYGONA_Count,
                                            NqIntToWord(4), NqPOLYGONA_Points, base.data(), NqPOLYHEDRONA_Extrusion,
                                            &top, NqTAG_END);
         },
         6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *obj = c.make();
        ASSERT_NE(obj, nullptr);
        scene->add(obj);
        const std::string file = std::string("shape-") + c.name + ".obj";
        export_text(file);
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, obj);
        const Read r = read_obj(dir + "/" + file);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.shapes.size(), 1u) << objtest::slurp(dir + "/" + file);
        const tinyobj::mesh_t &m = r.shapes[0].mesh;
        EXPECT_EQ(m.num_face_vertices.size(), c.faces);
        std::map<std::pair<int, int>, int> edges;
        size_t at = 0;
        for (unsigned n : m.num_face_vertices) {
            for (unsigned k = 0; k < n; k++)
                edges[{m.indices[at + k].vertex_index, m.indices[at + (k + 1) % n].vertex_index}]++;
            at += n;
        }
        for (const auto &e : edges) {
            EXPECT_EQ(e.second, 1) << e.first.first << "-" << e.first.second << " more than once";
            EXPECT_EQ(edges.count({e.first.second, e.first.first}), 1u)
                << e.first.first << "-" << e.first.second << " has no opposite";
        }
    }
}

// Every class the writer writes, with the default options, is a file assimp takes with its
// structure checked: every index in range and the faces as many as the objects have.
TEST_F(WriterTest, ADefaultExportOfEveryWrittenClassIsValidForAssimp)
{
    grid_sds(4, false, NqSUBDIVTYPE_SMOOTH, "Plain");    // 9 quads
    grid_sds(3, true, NqSUBDIVTYPE_POLYGONAL, "Mapped"); // 4 quads
    triset({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, {{0, 1, 2}, {1, 3, 2}});
    option_f(NQOBJFMTCLA_Density, 10.7);
    NqOBJ *sphere = scene->add((NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqRA_Name, "Ball", NqTAG_END));
    curve(4, false, "Open");
    curve(4, true, "Closed");
    cube("Box");
    const std::vector<NqVECTOR> outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.5, 1.5, 0}, {0, 1, 0}};
    scene->add((NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqRA_Name, "Outline", NqPOLYGONA_Count, NqIntToWord(5),
                                       NqPOLYGONA_Points, outline.data(), NqTAG_END));
    // The sphere as the conversion makes it at 10 by 10 (a Resolution of 10.7 taken as 10).
    NqOBJ *as_triangles =
        (NqOBJ *)NqSendClassMsgA3(NqCLID_IATRISET, NqIATRISETCM_TOTRISET, NqIntToWord(10), NqIntToWord(10), sphere);
    ASSERT_NE(as_triangles, nullptr);
    NqINT sphere_faces = 0;
    NqGetAttrs(as_triangles, NqTRISA_FaceCount, &sphere_faces, NqTAG_END);
    NqObjectDelete(as_triangles);
    ASSERT_GT(sphere_faces, 0);

    const std::string text = export_text("all.obj");
    Assimp::Importer importer;
    const aiScene *s = importer.ReadFile(dir + "/all.obj", aiProcess_ValidateDataStructure);
    ASSERT_NE(s, nullptr) << importer.GetErrorString();
    unsigned polygons = 0, lines = 0;
    for (unsigned i = 0; i < s->mNumMeshes; i++) {
        const aiMesh *m = s->mMeshes[i];
        for (unsigned f = 0; f < m->mNumFaces; f++) {
            for (unsigned k = 0; k < m->mFaces[f].mNumIndices; k++)
                ASSERT_LT(m->mFaces[f].mIndices[k], m->mNumVertices);
            if (m->mFaces[f].mNumIndices >= 3)
                polygons++;
            else
                lines++;
        }
    }
    EXPECT_EQ(polygons, 9u + 4u + 2u + (unsigned)sphere_faces + 6u + 1u);
    EXPECT_GT(lines, 0u);
    // Texture and normal indices only where their lines were written.
    EXPECT_EQ(keyed(text, "vt").size(), 9u) << "the mapped surface's nine points";
    EXPECT_EQ(keyed(text, "vn").size(), 16u + 9u) << "the two surfaces' points";
}

// Names: cleaned, with the level path on g lines when asked, and unique in the file.
TEST_F(WriterTest, NamesAreCleanedAndMadeUnique)
{
    struct Case {
        const char *what;
        std::vector<const char *> names;
        std::vector<std::string> lines;
    };
    std::vector<std::string> many = {"g Cube"};
    for (char c = 'B'; c <= 'Z'; c++) many.push_back(std::string("g Cube") + c);
    many.push_back("g CubeBA");
    const Case cases[] = {
        {"27 of one name", std::vector<const char *>(27, "Cube"), many},
        {"one named as a suffixed name", {"Cube", "Cube", "CubeB"}, {"g Cube", "g CubeB", "g CubeBB"}},
        {"the suffixed name first", {"CubeB", "Cube", "Cube"}, {"g CubeB", "g Cube", "g CubeC"}},
        {"blanks and dots", {"  a.b  ", "Red Metal.2", "a_b"}, {"g a_b", "g Red_Metal_2", "g a_bB"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NqOBJ *> made;
        for (const char *name : c.names) made.push_back(cube(name));
        const std::string text = export_text("names" + std::to_string(n++) + ".obj");
        const std::vector<std::string> got = keyed(text, "g");
        EXPECT_EQ(got, c.lines);
        for (NqOBJ *o : made) NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, o);
    }
}

TEST_F(WriterTest, TheLevelPathIsOnGroupLinesOnly)
{
    NqOBJ *top = level("Top");
    NqOBJ *sub = level("Sub", top);
    cube("Box", sub);
    option(NQOBJFMTCLA_ExportHierarchy, 1);
    EXPECT_EQ(keyed(export_text("g.obj"), "g"), std::vector<std::string>{"g Top Sub Box"});
    option(NQOBJFMTCLA_ObjectsMethod, OBJ_OBJ_O);
    const std::string text = export_text("o.obj");
    EXPECT_EQ(keyed(text, "o"), std::vector<std::string>{"o Box"});
    EXPECT_TRUE(keyed(text, "g").empty());
}

// The indices of an object continue those of the objects before it.
TEST_F(WriterTest, IndicesContinueAcrossObjects)
{
    cube("Cube");
    grid_sds(2, true, NqSUBDIVTYPE_POLYGONAL, "Mapped");
    triset({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    option(NQOBJFMTCLA_UVMethod, OBJ_UV_POINTWISE);
    option(NQOBJFMTCLA_ExportNormals, 0);
    std::vector<std::string> faces = keyed(export_text("counters.obj"), "f");
    ASSERT_EQ(faces.size(), 6u + 1u + 1u);
    EXPECT_EQ(faces[6], "f 9/1 10/2 12/4 11/3") << "points from 9, texture coordinates from 1";
    EXPECT_EQ(faces[7], "f 13 14 15");
    option(NQOBJFMTCLA_ExportNormals, 1);
    faces = keyed(export_text("normals.obj"), "f");
    ASSERT_EQ(faces.size(), 8u);
    EXPECT_EQ(faces[6], "f 9/1/1 10/2/2 12/4/4 11/3/3");
}

// ExportScale multiplies the points only.
TEST_F(WriterTest, TheExportScaleScalesPointsOnly)
{
    grid_sds(2, true, NqSUBDIVTYPE_POLYGONAL, "Mapped");
    option(NQOBJFMTCLA_UVMethod, OBJ_UV_POINTWISE);
    const std::string one = export_text("one.obj");
    option_f(NQOBJFMTCLA_ExportScale, 2.0);
    const std::string two = export_text("two.obj");
    EXPECT_EQ(keyed(one, "vt"), keyed(two, "vt"));
    EXPECT_EQ(keyed(one, "vn"), keyed(two, "vn"));
    EXPECT_EQ(keyed(two, "v"), (std::vector<std::string>{"v 0 0 0", "v 2 0 0", "v 0 2 0", "v 2 2 0"}));
    ASSERT_FALSE(keyed(one, "vn").empty());
}

// A turned surface writes its normals turned with it: the sheet in the x-y plane stood up about
// the x axis faces -y.
TEST_F(WriterTest, NormalsTurnWithTheSurface)
{
    NqOBJ *sds = grid_sds(3, false, NqSUBDIVTYPE_POLYGONAL, "Turned");
    NqMATRIX turn = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    ASSERT_TRUE(NqSendMsgA3(sds, NqPRIMM_POSTCONCATMATRIX, NULL, NULL, turn));
    const std::vector<std::string> normals = keyed(export_text("turned.obj"), "vn");
    ASSERT_EQ(normals.size(), 9u);
    for (const std::string &line : normals) {
        double x = 9, y = 9, z = 9;
        ASSERT_EQ(sscanf(line.c_str(), "vn %lf %lf %lf", &x, &y, &z), 3) << line;
        EXPECT_NEAR(x, 0, 1e-12) << line;
        EXPECT_NEAR(y, -1, 1e-12) << line;
        EXPECT_NEAR(z, 0, 1e-12) << line;
    }
}

// A curve of order 4 over 0 .. 1 at resolution 10 is eleven points (the last at ten additions
// of 0.1) and one line; a closed one goes back to its first point; one of order 2 is its
// control points.
TEST_F(WriterTest, CurvesAreOneLineOfTheirPoints)
{
    struct Case {
        int order;
        bool closed;
        size_t points;
        std::string line;
    };
    const Case cases[] = {
        {4, false, 11, "l 1 2 3 4 5 6 7 8 9 10 11"},
        {4, true, 11, "l 1 2 3 4 5 6 7 8 9 10 11 1"},
        {2, false, 5, "l 1 2 3 4 5"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        NqOBJ *made = curve(c.order, c.closed);
        const std::string text = export_text("curve" + std::to_string(n++) + ".obj");
        EXPECT_EQ(keyed(text, "v").size(), c.points);
        EXPECT_EQ(keyed(text, "l"), std::vector<std::string>{c.line});
        NqSendMsgA3(scene->level, NqLEVM_REMOVE, NqIntToWord(1), NULL, made);
    }
}

// A resolution a script sets beyond what a curve can use, or a Min so large that a step no
// longer moves it, ends the sampling instead of running on.
TEST_F(WriterTest, CurveSamplingEndsWhereTheParameterStopsGrowing)
{
    NqOBJ *c = curve(4, false);
    const double lo = 1e14, hi = 1e14 + 1;
    NqSetAttrs(c, NqNUA_Min, &lo, NqNUA_Max, &hi, NqTAG_END);
    option_f(NQOBJFMTCLA_Density, 1000); // a step of 0.001 no longer moves 1e14
    const std::string text = export_text("stuck.obj");
    EXPECT_EQ(keyed(text, "v").size(), 1u);
    EXPECT_EQ(keyed(text, "l"), std::vector<std::string>{"l 1"});
}

// Numbers are written as the shortest text that reads back as the same double.
TEST_F(WriterTest, NumbersReadBackBitForBit)
{
    const std::vector<NqVECTOR> points = {
        {0.1, 1.0 / 3.0, 2.0 / 3.0},
        {123456.7, 1234567.8, 0.30000000000000004},
        {1e-300, 4.9406564584124654e-324, 2.2250738585072014e-308},
        {999999999999999.9, -1.5e-5, -123.456789012345678},
        {12345678901.234567, 1.0000000000000002, 7.0e-7},
    };
    triset(points, {{0, 1, 2}, {2, 3, 4}});
    const std::vector<std::string> v = keyed(export_text("numbers.obj"), "v");
    ASSERT_EQ(v.size(), points.size());
    for (size_t i = 0; i < v.size(); i++) {
        std::istringstream in(v[i].substr(2));
        const double want[3] = {points[i].r, points[i].s, points[i].t};
        for (double w : want) {
            std::string word;
            in >> word;
            const double got = strtod(word.c_str(), nullptr);
            EXPECT_EQ(memcmp(&got, &w, sizeof got), 0) << word << " for " << w;
            EXPECT_LE(word.size(), 24u);
        }
    }
}

// Under per-face UVs the faces' materials give the texture coordinates and usemtl lines; a face
// without material is "default", written once before a run of such faces.
TEST_F(WriterTest, PerFaceCoordinatesComeFromTheFacesMaterials)
{
    NqOBJ *sds = grid_sds(3, false, NqSUBDIVTYPE_POLYGONAL, "Faces");
    NqSUBDIVFACE *faces = nullptr;
    NqINT count = 0;
    NqGetAttrs(sds, NqSUBDIVA_Faces, &faces, NqSUBDIVA_FaceCount, &count, NqTAG_END);
    ASSERT_EQ(count, 4);
    // The second face gets the material "Red Metal" with its own corner UVs.
    std::vector<NqUBYTE> selected = {0, 1, 0, 0};
    NqSetAttrs(sds, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqSUBDIVA_SelectedFaces, selected.data(),
               NqTAG_END);
    ASSERT_TRUE(NqSendMsgA3(sds, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), (void *)"Red Metal", NULL));
    option(NQOBJFMTCLA_UVMethod, OBJ_UV_PERFACE);
    option(NQOBJFMTCLA_ExportNormals, 0);
    const std::string text = export_text("perface.obj");
    EXPECT_EQ(keyed(text, "usemtl"),
              (std::vector<std::string>{"usemtl default", "usemtl Red_Metal", "usemtl default"}));
    EXPECT_EQ(keyed(text, "vt").size(), 4u);
    const std::vector<std::string> f = keyed(text, "f");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0], "f 1 2 5 4");
    EXPECT_EQ(f[1], "f 2/1 3/2 6/3 5/4");
    Assimp::Importer importer;
    EXPECT_NE(importer.ReadFile(dir + "/perface.obj", aiProcess_ValidateDataStructure), nullptr)
        << importer.GetErrorString();
}

} // namespace objwrite
