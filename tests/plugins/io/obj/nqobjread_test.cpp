// OBJ files loaded through the filer as a user loads them: what the reader takes from each
// statement (checked against tinyobjloader on the same file), how faces are split into objects
// and point groups, texture coordinates, materials, levels and undo, hostile files, and a file
// the exporter wrote read back and written again.
#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqttag.h"
#include "nqshade/nqmaterial.h"
#include "objtest_support.h"

namespace objread {

using objtest::ObjTest;
using objtest::slurp;

// What one imported surface holds: its name, its points and, per face, the points' indices.
struct Surface {
    std::string name;
    std::vector<NqVECTOR> points, uvs;
    std::vector<std::vector<NqINT>> faces;
    NqVECTOR at(size_t face, size_t corner) const { return points[(size_t)faces[face][corner]]; }
};

class ReadTest : public ObjTest {
  protected:
    NqOBJ *materials = nullptr, *filer = nullptr;

    void SetUp() override
    {
        ObjTest::SetUp();
        materials = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        ASSERT_NE(materials, nullptr);
        filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims,
                                        NqFIRA_Materials, materials, NqTAG_END);
        ASSERT_NE(filer, nullptr);
        // Each case starts from the defaults but for the level: the objects come into the scene.
        option(NQOBJFMTCLA_Level, 0);
        option(NQOBJFMTCLA_GroupMethod, OBJ_GROUP_GROUP);
        option(NQOBJFMTCLA_UVMethod, OBJ_UV_POINTWISE);
        option(NQOBJFMTCLA_ImportUVCoords, 0);
        option(NQOBJFMTCLA_CreateGroups, 0);
    }
    void TearDown() override
    {
        if (filer) NqObjectDelete(filer);
        if (materials) NqObjectDelete(materials);
        ObjTest::TearDown();
    }

    std::string write(const std::string &name, const std::string &text)
    {
        const std::string file = dir + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    bool load(const std::string &file, bool replace = false)
    {
        return NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, file.c_str(), NqFIRA_Replace,
                         NqIntToWord(replace ? 1 : 0), NqTAG_END) != NULL;
    }
    bool load_text(const std::string &text, const std::string &name = "model.obj")
    {
        clearErrors();
        return load(write(name, text));
    }

    static std::vector<NqOBJ *> children(NqOBJ *level)
    {
        std::vector<NqOBJ *> out;
        for (int i = 0; NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)); i++)
            out.push_back(c);
        return out;
    }
    std::vector<NqOBJ *> of_kind(NqCLID clid, NqOBJ *level = nullptr)
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *o : children(level ? level : scene->level))
            if (NqObjectIsOfKind(o, clid) == 1) out.push_back(o);
        return out;
    }
    static std::string name_of(NqOBJ *o)
    {
        const char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
    std::vector<std::string> names(NqCLID clid, NqOBJ *level = nullptr)
    {
        std::vector<std::string> out;
        for (NqOBJ *o : of_kind(clid, level)) out.push_back(name_of(o));
        return out;
    }
    static Surface surface(NqOBJ *o)
    {
        Surface s;
        s.name = name_of(o);
        NqINT np = 0, nf = 0;
        NqVECTOR *points = nullptr, *uvs = nullptr;
        NqSUBDIVFACE *faces = nullptr;
        NqGetAttrs(o, NqSUBDIVA_PointCount, &np, NqSUBDIVA_Points, &points, NqSUBDIVA_FaceCount, &nf, NqSUBDIVA_Faces,
                   &faces, NqSUBDIVA_PointwiseUVCoords, &uvs, NqTAG_END);
        s.points.assign(points, points + np);
        if (uvs) s.uvs.assign(uvs, uvs + np);
        for (NqINT f = 0; f < nf; f++)
            s.faces.emplace_back(faces[f].vertexindices, faces[f].vertexindices + faces[f].vcount);
        return s;
    }
    std::vector<Surface> surfaces(NqOBJ *level = nullptr)
    {
        std::vector<Surface> out;
        for (NqOBJ *o : of_kind(NqCLID_SUBDIVISION, level)) out.push_back(surface(o));
        return out;
    }
    std::vector<std::string> material_names()
    {
        std::vector<std::string> out;
        for (int i = 0; NqOBJ *m = (NqOBJ *)NqSendMsgA3(materials, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(i));
             i++)
            out.push_back(name_of(m));
        return out;
    }
    static std::string first_error()
    {
        const std::vector<std::string> e = errors();
        return e.empty() ? "(nothing reported)" : e.front();
    }
    static bool same(const NqVECTOR &a, const NqVECTOR &b) { return a.r == b.r && a.s == b.s && a.t == b.t; }
};

// The statements of small files, each read as tinyobjloader reads the same file: every face
// corner of the one surface lies where tinyobjloader puts that corner's vertex (times the
// scale), and the corner's texture vertex is the point's coordinate.
TEST_F(ReadTest, StatementsAreReadAsTinyobjloaderReadsThem)
{
    struct Case {
        const char *what, *text;
        double scale;
        bool uvs;
        size_t corners;
        const char *reference = nullptr; // what tinyobjloader reads, when it reads no comments
    };
    const Case cases[] = {
        {"scale", "v 1 2 3\nv 4 5 6\nv 7 8 9.5\nf 1 2 3\n", 2.0, false, 3},
        {"a texture vertex of one value", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5\nvt 0.25 0.75\nvt 1 1 0\nf 1/1 2/2 3/3\n",
         1.0, true, 3},
        {"the four corner forms", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2//1 3/1 4\n", 1.0,
         false, 4},
        {"relative corners", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", 1.0, false, 3},
        {"a capital V is no vertex", "v 0 0 0\nV 9 9 9\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 1.0, false, 3},
        {"CR line ends", "v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 3\r", 1.0, false, 3},
        {"CR LF line ends", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", 1.0, false, 3},
        {"a comment after a statement", "v 0 0 0\nv 1 0 0 # here\nv 0 1 0\nf 1 2 3 # a face\n# end\n", 1.0, false, 3,
         "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"signs, exponents and a w", "v +1.5e1 -2E-1 .5 1\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 1.0, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scene->release(app);
        delete scene;
        scene = new objtest::Scene(app);
        NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
        option_f(NQOBJFMTCLA_ImportScale, c.scale);
        option(NQOBJFMTCLA_ImportUVCoords, c.uvs ? 1 : 0);
        option(NQOBJFMTCLA_FoldOutOfRangeUV, 0);
        ASSERT_TRUE(load_text(c.text)) << first_error();
        const std::vector<Surface> s = surfaces();
        ASSERT_EQ(s.size(), 1u);
        ASSERT_EQ(s[0].faces.size(), 1u);
        ASSERT_EQ(s[0].faces[0].size(), c.corners);

        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> mats;
        std::string warn, err;
        std::istringstream in(c.reference ? c.reference : c.text);
        ASSERT_TRUE(tinyobj::LoadObj(&attrib, &shapes, &mats, &warn, &err, &in, nullptr, false));
        ASSERT_EQ(shapes.size(), 1u);
        const std::vector<tinyobj::index_t> &corners = shapes[0].mesh.indices;
        ASSERT_EQ(corners.size(), c.corners);
        for (size_t k = 0; k < c.corners; k++) {
            const int v = corners[k].vertex_index;
            const NqVECTOR expected = {attrib.vertices[3 * v] * c.scale, attrib.vertices[3 * v + 1] * c.scale,
                                       attrib.vertices[3 * v + 2] * c.scale};
            // tinyobjloader's own reading of numbers is not rounded correctly: its values may lie
            // a few units in the last place from the nearest double.
            EXPECT_DOUBLE_EQ(s[0].at(0, k).r, expected.r) << "corner " << k;
            EXPECT_DOUBLE_EQ(s[0].at(0, k).s, expected.s) << "corner " << k;
            EXPECT_DOUBLE_EQ(s[0].at(0, k).t, expected.t) << "corner " << k;
            if (!c.uvs) continue;
            const int t = corners[k].texcoord_index;
            ASSERT_EQ(s[0].uvs.size(), s[0].points.size());
            const NqVECTOR uv = s[0].uvs[(size_t)s[0].faces[0][k]];
            EXPECT_DOUBLE_EQ(uv.r, attrib.texcoords[2 * t]);
            EXPECT_DOUBLE_EQ(uv.s, attrib.texcoords[2 * t + 1]);
        }
    }
    option_f(NQOBJFMTCLA_ImportScale, 1.0);
}

// Files the reader refuses: a message that says why, a failed load, and the scene as it was.
TEST_F(ReadTest, MalformedFilesAreRefusedWithTheirReason)
{
    cube("Before");
    struct Case {
        const char *what, *text, *message;
    };
    const Case cases[] = {
        {"a normal of two values", "v 0 0 0\nvn 1 2\nf 1 1 1\n",
         "Can't parse file; Error parsing coordinate, expected: float number"},
        {"corners written as decimals", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1.0 2.0 3.0\n",
         "Can't parse file; Error parsing face, expected: integer number"},
        {"a line without points", "v 0 0 0\nl x\n", "Can't parse file; Error parsing line, expected: integer number"},
        {"a corner that is a word", "v 0 0 0\nf 1/x 2\n",
         "Can't parse file; Error parsing vertex number, expected: integer number"},
        {"a malformed fourth item", "v 0 0 0\nv 1 0 0 1-2\nv 0 1 0\nf 1 2 3\n",
         "Can't parse file; Error parsing coordinate, expected: float number, found \"1-2\" in line 2"},
        {"-nan as a fourth item", "v 0 0 0\nv 1 0 0\nv 0 1 0 -nan\nf 1 2 3\n",
         "Can't parse file; Error parsing coordinate, expected: float number, found \"-\" in line 3"},
        {"two signs", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n+-1\n",
         "Can't parse file; Error parsing coordinate, expected: float number, found \"+-1\" in line 5"},
        {"a truncated exponent", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n1e\n",
         "Can't parse file; Error parsing coordinate, expected: float number, found \"1e\" in line 5"},
        {"a coordinate beyond a double", "v 1e999 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
         "Can't parse file; Error parsing coordinate, expected: float number"},
        {"an over-long line", nullptr, "is longer than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.text ? c.text : "g " + std::string((1 << 20) + 10, 'a') + "\nv 0 0 0\n";
        EXPECT_FALSE(load_text(text));
        EXPECT_TRUE(reported(c.message)) << first_error();
        EXPECT_EQ(names(NqCLID_SUBDIVISION), std::vector<std::string>());
        EXPECT_EQ(children(scene->level).size(), 1u);
    }
}

// Indices that name nothing stop the building with a message naming their kind, and the load
// fails; an index past what 32 bits hold is no small one.
TEST_F(ReadTest, IndicesOutsideTheirListsAbortTheImport)
{
    struct Case {
        const char *what, *text, *message;
        bool uvs;
    };
    const char *three = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n";
    const Case cases[] = {
        {"vertex 0", "f 0 1 2\n", "Error:\nincorrect vertex index in face.\nImport aborted", false},
        {"a relative vertex before the first", "f -4 1 2\n", "Error:\nincorrect vertex index in face.\nImport aborted",
         false},
        {"a vertex past the list", "f 1 2 4\n", "Error:\nincorrect vertex index in face.\nImport aborted", false},
        {"a vertex beyond 2^32", "f 1 2 4294967298\n", "Error:\nincorrect vertex index in face.\nImport aborted",
         false},
        {"a texture vertex past the list", "f 1/1 2/2 3/1\n",
         "Error:\nincorrect texture index in face.\nImport aborted", true},
        {"a line point past the list", "l 1 9\n", "Error:\nincorrect vertex index in line.\nImport aborted", false},
        {"a line of one point", "l 1\n", "Error:\nline with fewer than two points.\nImport aborted", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        option(NQOBJFMTCLA_ImportUVCoords, c.uvs ? 1 : 0);
        EXPECT_FALSE(load_text(std::string(three) + c.text));
        EXPECT_TRUE(reported(c.message)) << first_error();
    }
}

// How faces become objects: by the file's numbering or compacted, in name order, named by
// the statements' words.
TEST_F(ReadTest, FacesAreSplitIntoObjectsByTheChosenStatements)
{
    std::string ten;
    for (int i = 1; i <= 10; i++) ten += "v " + std::to_string(i) + " 0 0\n";
    struct Case {
        const char *what;
        int method;
        std::string text, file;
        std::vector<std::string> objects;
        std::vector<size_t> points, faces;
    };
    const Case cases[] = {
        {"the file's numbering", OBJ_GROUP_NONE, ten + "f 3 4 5\n", "model.obj", {"model"}, {5}, {1}},
        {"compacted", OBJ_GROUP_GROUP, ten + "f 3 4 5\n", "model.obj", {"model"}, {3}, {1}},
        {"name order", OBJ_GROUP_GROUP, ten + "g b\nf 1 2 3\ng a\nf 4 5 6\n", "model.obj", {"a", "b"}, {3, 3}, {1, 1}},
        {"words joined", OBJ_GROUP_GROUP, ten + "g a b\nf 1 2 3\n", "model.obj", {"a:b"}, {3}, {1}},
        {"a bare g", OBJ_GROUP_GROUP, ten + "g\nf 1 2 3\n", "model.obj", {"group"}, {3}, {1}},
        {"a bare usemap", OBJ_GROUP_USEMAP, ten + "usemap\nf 1 2 3\n", "model.obj", {"material"}, {3}, {1}},
        {"a group selected again",
         OBJ_GROUP_GROUP,
         ten + "g a\nf 1 2 3\ng b\nf 4 5 6\ng a\nf 7 8 9\n",
         "model.obj",
         {"a", "b"},
         {6, 3},
         {2, 1}},
        {"the file's own group", OBJ_GROUP_GROUP, ten + "f 1 2 3\ng car\nf 4 5 6\n", "car.obj", {"car"}, {6}, {2}},
        {"by objects", OBJ_GROUP_OBJECT, ten + "o x\ng a\nf 1 2 3\ng b\nf 4 5 6\n", "model.obj", {"x"}, {6}, {2}},
        {"by materials", OBJ_GROUP_USEMTL, ten + "usemtl 01_Default\nf 1 2 3\n", "model.obj", {":_Default"}, {3}, {1}},
        {"names of any bytes",
         OBJ_GROUP_GROUP,
         ten + "g K\xc3\xa4se \xff\n\nf 1 2 3\n",
         "model.obj",
         {"K\xc3\xa4se:\xff"},
         {3},
         {1}},
        {"fo faces", OBJ_GROUP_GROUP, ten + "fo 1 2 3\n", "model.obj", {"model"}, {3}, {1}},
        {"smoothing groups are not read",
         OBJ_GROUP_SMOOTHING,
         ten + "s 1\nf 1 2 3\ns 2\nf 4 5 6\n",
         "model.obj",
         {"model"},
         {6},
         {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scene->release(app);
        delete scene;
        scene = new objtest::Scene(app);
        NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
        option(NQOBJFMTCLA_GroupMethod, c.method);
        ASSERT_TRUE(load_text(c.text, c.file)) << first_error();
        const std::vector<Surface> s = surfaces();
        ASSERT_EQ(s.size(), c.objects.size());
        for (size_t i = 0; i < s.size(); i++) {
            EXPECT_EQ(s[i].name, c.objects[i]);
            EXPECT_EQ(s[i].points.size(), c.points[i]) << s[i].name;
            EXPECT_EQ(s[i].faces.size(), c.faces[i]) << s[i].name;
        }
    }
    // Under the file's numbering the points no face uses stay at the origin.
    const std::vector<Surface> s = surfaces();
    ASSERT_EQ(s.size(), 1u);
    option(NQOBJFMTCLA_GroupMethod, OBJ_GROUP_NONE);
    scene->release(app);
    delete scene;
    scene = new objtest::Scene(app);
    NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
    ASSERT_TRUE(load_text(ten + "f 3 4 5\n"));
    const Surface none = surfaces().at(0);
    EXPECT_TRUE(same(none.points[0], NqVECTOR{0, 0, 0}));
    EXPECT_TRUE(same(none.points[1], NqVECTOR{0, 0, 0}));
    EXPECT_TRUE(same(none.points[2], NqVECTOR{3, 0, 0}));
    EXPECT_EQ(none.faces[0], (std::vector<NqINT>{2, 3, 4}));
}

// A file of vertices and groups, or of a library statement only, gives nothing to build.
TEST_F(ReadTest, AFileWithoutFacesBuildsNothing)
{
    EXPECT_TRUE(load_text("v 0 0 0\ng a\n"));
    EXPECT_TRUE(reported("Warning:\nNothing to import."));
    EXPECT_TRUE(of_kind(NqCLID_SUBDIVISION).empty());
    option(NQOBJFMTCLA_Level, 1);
    EXPECT_TRUE(load_text("mtllib lib.mtl\n", "libonly.obj"));
    EXPECT_TRUE(errors().empty()) << first_error();
    EXPECT_EQ(names(NqCLID_LEVEL), std::vector<std::string>{"libonly"});
}

// Point groups: a name list's entry that covers part of an object becomes a group of those
// points under the list's prefix; one that covers all of it makes none.
TEST_F(ReadTest, PartialNamesBecomePointGroups)
{
    option(NQOBJFMTCLA_CreateGroups, 1);
    const std::string six = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 0 0\nv 3 0 0\nv 2 1 0\n";
    struct Case {
        const char *what;
        int method;
        std::string text;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {"one material over everything", OBJ_GROUP_GROUP, six + "usemtl red\nf 1 2 3\nf 4 5 6\n", {}},
        {"two materials",
         OBJ_GROUP_GROUP,
         six + "usemtl red\nf 1 2 3\nusemtl blue\nf 4 5 6\n",
         {"material:blue", "material:red"}},
        {"groups of a material's object",
         OBJ_GROUP_USEMTL,
         six + "g a\nf 1 2 3\ng b\nf 4 5 6\n",
         {"group:a", "group:b"}},
        {"faces before the first o",
         OBJ_GROUP_GROUP,
         six + "f 1 2 3\no other\nf 4 5 6\n",
         {"object:model", "object:other"}},
        {"an o over everything", OBJ_GROUP_GROUP, six + "o whole\nf 1 2 3\nf 4 5 6\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scene->release(app);
        delete scene;
        scene = new objtest::Scene(app);
        NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
        option(NQOBJFMTCLA_GroupMethod, c.method);
        ASSERT_TRUE(load_text(c.text)) << first_error();
        std::vector<std::string> got = names(NqCLID_GROUP);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.groups);
    }
    // The group of "red" (two materials, last case but three) references the points of its
    // face by their index in the surface, with the surface's unique id.
    scene->release(app);
    delete scene;
    scene = new objtest::Scene(app);
    NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
    option(NQOBJFMTCLA_GroupMethod, OBJ_GROUP_GROUP);
    ASSERT_TRUE(load_text(six + "usemtl red\nf 1 2 3\nusemtl blue\nf 4 5 6\n"));
    NqOBJ *sds = of_kind(NqCLID_SUBDIVISION).at(0);
    NqINT id = 0;
    NqGetAttrs(sds, NqTTA_UniqueId, &id, NqTAG_END);
    EXPECT_NE(id, 0);
    for (NqOBJ *g : of_kind(NqCLID_GROUP)) {
        if (name_of(g) != "material:blue") continue;
        NqINT count = 0;
        NqGROUPPOINT *points = nullptr;
        NqGetAttrs(g, NqGROUPA_PointCount, &count, NqGROUPA_Points, &points, NqTAG_END);
        ASSERT_EQ(count, 3);
        for (NqINT i = 0; i < count; i++) {
            EXPECT_EQ(points[i].index, 3 + i);
            EXPECT_EQ(points[i].target.ident, (int32_t)NqTTA_UniqueId);
            EXPECT_EQ(points[i].target.value, id);
        }
    }
}

// An object without a unique id is given one when asked for it, and keeps it.
TEST_F(ReadTest, AnObjectIsGivenItsUniqueIdOnce)
{
    NqOBJ *box = cube("Box");
    NqINT before = 0;
    NqGetAttrs(box, NqTTA_UniqueId, &before, NqTAG_END);
    EXPECT_EQ(before, 0);
    const NqINT id = (NqINT)NqWordToInt(NqSendMsgA3(box, NqTTM_ALLOCANDGETUNIQUEID, NULL, NULL, NULL));
    EXPECT_NE(id, 0);
    EXPECT_EQ((NqINT)NqWordToInt(NqSendMsgA3(box, NqTTM_ALLOCANDGETUNIQUEID, NULL, NULL, NULL)), id);
    NqINT after = 0;
    NqGetAttrs(box, NqTTA_UniqueId, &after, NqTAG_END);
    EXPECT_EQ(after, id);
    EXPECT_NE(NqSendMsgA3(box, NqTTM_ADDDEPENDENTTAGGED, NqIntToWord(NqTTA_UniqueId), NULL, NqIntToWord(7)), nullptr);
    EXPECT_EQ(NqSendMsgA3(box, NqTTM_ADDDEPENDENTTAGGED, NqIntToWord(70704), NULL, NqIntToWord(7)), nullptr);
}

// Texture coordinates, point-wise and per face, folded and inverted once per value.
TEST_F(ReadTest, TextureCoordinatesFollowTheMethod)
{
    option(NQOBJFMTCLA_ImportUVCoords, 1);
    const std::string quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    // Without "vt" statements point-wise coordinates fail, per-face ones build without.
    option(NQOBJFMTCLA_UVMethod, OBJ_UV_POINTWISE);
    EXPECT_FALSE(load_text(quad + "f 1 2 3 4\n"));
    EXPECT_TRUE(reported("Error:\nNumber of uv coordinates does not match number of face vertices.\nImport aborted"));
    option(NQOBJFMTCLA_UVMethod, OBJ_UV_PERFACE);
    scene->release(app);
    delete scene;
    scene = new objtest::Scene(app);
    NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
    EXPECT_TRUE(load_text(quad + "f 1 2 3 4\n")) << first_error();
    ASSERT_EQ(of_kind(NqCLID_SUBDIVISION).size(), 1u);
    NqLIST *none = (NqLIST *)NqSendMsgA3(of_kind(NqCLID_SUBDIVISION)[0], NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL,
                                         NqIntToWord(0));
    EXPECT_TRUE(!none || !none->head->next);

    // Two faces share points 2 and 3; fold then invert is applied once to each point.
    option(NQOBJFMTCLA_UVMethod, OBJ_UV_POINTWISE);
    option(NQOBJFMTCLA_FoldOutOfRangeUV, 1);
    option(NQOBJFMTCLA_InvertV, 1);
    scene->release(app);
    delete scene;
    scene = new objtest::Scene(app);
    NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
    const std::string shared = quad + "v 2 0 0\nvt 0.1 -0.25\nvt 0.5 0.5\nvt 0.75 2\nf 1/1 2/2 3/3\nf 2/2 5/1 3/3\n";
    ASSERT_TRUE(load_text(shared)) << first_error();
    Surface s = surfaces().at(0);
    ASSERT_EQ(s.uvs.size(), 4u);
    EXPECT_TRUE(same(s.uvs[0], NqVECTOR{0.1, 1.0 - 0.75, 0})); // -0.25 folded to 0.75, then inverted
    EXPECT_TRUE(same(s.uvs[1], NqVECTOR{0.5, 0.5, 0}));
    EXPECT_TRUE(same(s.uvs[2], NqVECTOR{0.75, 1.0 - 2.0, 0})); // above 1 stays
    EXPECT_TRUE(same(s.uvs[3], NqVECTOR{0.1, 0.25, 0}));
    EXPECT_TRUE(errors().empty());

    // One warning per import for points given two coordinates.
    option(NQOBJFMTCLA_InvertV, 0);
    scene->release(app);
    delete scene;
    scene = new objtest::Scene(app);
    NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
    EXPECT_TRUE(load_text(quad + "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3\nf 1/4 2/3 3/2 4/1\n"));
    const std::vector<std::string> said = errors();
    EXPECT_EQ(std::count(said.begin(), said.end(),
                         std::string("Warning:\nMultiple UV coordinates for vertex found,\nonly first one used.")),
              1);
    s = surfaces().at(0);
    EXPECT_TRUE(same(s.uvs[0], NqVECTOR{0, 0, 0}));
    EXPECT_TRUE(same(s.uvs[1], NqVECTOR{1, 0, 0}));

    // Per face: each face's material (its "usemtl" name, the file's before any) gets the corners'
    // coordinates.
    option(NQOBJFMTCLA_UVMethod, OBJ_UV_PERFACE);
    scene->release(app);
    delete scene;
    scene = new objtest::Scene(app);
    NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
    ASSERT_TRUE(load_text(quad + "vt 0 0\nvt 1 0\nvt 1 1\nf 1/1 2/2 3/3\nusemtl red\nf 1/3 3/2 4/1\n"))
        << first_error();
    NqOBJ *sds = of_kind(NqCLID_SUBDIVISION).at(0);
    const char *expected[] = {"model", "red"};
    for (int f = 0; f < 2; f++) {
        NqLIST *list = (NqLIST *)NqSendMsgA3(sds, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(f));
        ASSERT_TRUE(list && list->head->next);
        EXPECT_STREQ(list->head->name, expected[f]);
        NqFACEMATERIAL *fm = (NqFACEMATERIAL *)list->head;
        ASSERT_NE(fm->uv, nullptr);
        EXPECT_TRUE(same(fm->uv[0], f == 0 ? NqVECTOR{0, 0, 0} : NqVECTOR{1, 1, 0}));
    }
}

// Materials by name: one per "usemtl" name with faces, one named after the file for faces
// without (and for every face when the file has no "usemap"), none where one exists.
TEST_F(ReadTest, MaterialsAreMadeByName)
{
    const std::string text = "mtllib missing.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
    ASSERT_TRUE(load_text(text, "cube.obj")) << first_error();
    std::vector<std::string> got = material_names();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"cube", "red"}));
    for (NqOBJ *m : {(NqOBJ *)NqSendMsgA3(materials, NqOLAYM_FINDBYNAME, NULL, NULL, (void *)"red")}) {
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(m, NqCLID_VOV));
        EXPECT_NE(NqSendMsgA3(m, NqVSLM_GETPHASELEVEL, NULL, NULL, NqIntToWord(NqCLID_PHASESURFACE)), nullptr);
    }

    // Loaded again (with a library that exists): the materials there stay, one of each name.
    NqOBJ *red = (NqOBJ *)NqSendMsgA3(materials, NqOLAYM_FINDBYNAME, NULL, NULL, (void *)"red");
    write("present.mtl", "newmtl red\nKd 1 0 0\n");
    ASSERT_TRUE(load_text("mtllib present.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n", "cube.obj"));
    got = material_names();
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(NqSendMsgA3(materials, NqOLAYM_FINDBYNAME, NULL, NULL, (void *)"red"), red);

    // Materials off: none.
    NqSendMsgA3(materials, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    option(NQOBJFMTCLA_ImportMaterials, 0);
    ASSERT_TRUE(load_text(text, "cube.obj"));
    EXPECT_TRUE(material_names().empty());
    option(NQOBJFMTCLA_ImportMaterials, 1);

    // A line of one point stops the materials.
    EXPECT_FALSE(load_text(text + "l 1\n", "cube.obj"));
    EXPECT_TRUE(material_names().empty());
}

// With a level, the objects go into a level named after the file, and the layer's current
// level is the one before; with replace the scene and the materials are emptied first, and
// one undo of each layer brings back what was there.
TEST_F(ReadTest, LevelsAndUndo)
{
    option(NQOBJFMTCLA_Level, 1);
    NqOBJ *current = scene->level;
    NqSetAttrs(scene->prims, NqPLAYA_CurrentLevel, current, NqTAG_END);
    ASSERT_TRUE(load_text("v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\nl 1 2\n", "wheel.obj"));
    ASSERT_EQ(names(NqCLID_LEVEL), std::vector<std::string>{"wheel"});
    NqOBJ *level = of_kind(NqCLID_LEVEL)[0];
    EXPECT_EQ(names(NqCLID_SUBDIVISION, level), std::vector<std::string>{"a"});
    EXPECT_EQ(of_kind(NqCLID_NURBS, level).size(), 1u);
    NqOBJ *after = nullptr;
    NqGetAttrs(scene->prims, NqPLAYA_CurrentLevel, &after, NqTAG_END);
    EXPECT_EQ(after, current);

    // A replacing load of a second file.
    NqOBJ *mat = (NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, "old", NqTAG_END);
    ASSERT_NE(NqSendMsgA3(materials, NqOLAYM_INSERT, NULL, NULL, mat), nullptr);
    option(NQOBJFMTCLA_Level, 0);
    clearErrors();
    ASSERT_TRUE(load(write("tyre.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng b\nf 1 2 3\n"), true)) << first_error();
    EXPECT_EQ(names(NqCLID_LEVEL), std::vector<std::string>());
    EXPECT_EQ(names(NqCLID_SUBDIVISION), std::vector<std::string>{"b"});
    EXPECT_EQ(material_names(), std::vector<std::string>{"tyre"});
    EXPECT_EQ(NqSendMsgA3(materials, NqOLAYM_FINDBYNAME, NULL, NULL, (void *)"old"), nullptr);

    EXPECT_NE(NqSendMsgA3(scene->prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    EXPECT_NE(NqSendMsgA3(materials, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(names(NqCLID_LEVEL), std::vector<std::string>{"wheel"});
    EXPECT_EQ(names(NqCLID_SUBDIVISION), std::vector<std::string>());
    EXPECT_EQ(material_names(), (std::vector<std::string>{"wheel", "old"}));
}

// A replacing load of a file that cannot be read leaves the scene and its materials; one whose
// building is aborted keeps what it built before, inside its undo step.
TEST_F(ReadTest, AFailedLoadLeavesTheSceneAsItWas)
{
    cube("Kept");
    NqOBJ *mat = (NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, "kept", NqTAG_END);
    ASSERT_NE(NqSendMsgA3(materials, NqOLAYM_INSERT, NULL, NULL, mat), nullptr);
    clearErrors();
    EXPECT_FALSE(load(write("bad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\nv 1 2 3 1-2\n"), true));
    EXPECT_TRUE(reported("found \"1-2\" in line 6")) << first_error();
    EXPECT_EQ(names(NqCLID_CUBE), std::vector<std::string>{"Kept"});
    EXPECT_EQ(names(NqCLID_SUBDIVISION), std::vector<std::string>());
    EXPECT_EQ(material_names(), std::vector<std::string>{"kept"});

    clearErrors();
    EXPECT_FALSE(load(write("half.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\nf 1 2 3\ng b\nf 1 2 7\n")));
    EXPECT_TRUE(reported("Error:\nincorrect vertex index in face.\nImport aborted"));
    EXPECT_EQ(names(NqCLID_SUBDIVISION), std::vector<std::string>{"a"});
    EXPECT_NE(NqSendMsgA3(scene->prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(names(NqCLID_SUBDIVISION), std::vector<std::string>());
    EXPECT_EQ(names(NqCLID_CUBE), std::vector<std::string>{"Kept"});
}

// A scene the exporter wrote, read back: the same points bit for bit, the same faces and
// names, and written again the same bytes.
TEST_F(ReadTest, AnExportedSceneReadsBackAsWritten)
{
    // In name order, as a read builds them.
    std::vector<NqVECTOR> pts = {{0.1, 0.2, 0.3}, {1.0 / 3.0, 2e-7, -5.5}, {1e10, -0.0, 7.25}, {3, 3, 3}};
    std::vector<std::vector<NqINT>> corners = {{0, 1, 2}, {1, 3, 2}};
    std::vector<NqSUBDIVFACE> records;
    for (auto &c : corners) records.push_back(NqSUBDIVFACE{3, c.data(), nullptr, nullptr, nullptr, 0});
    scene->add((NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqRA_Name, "Odd", NqSUBDIVA_PointCount, NqIntToWord(4),
                                       NqSUBDIVA_Points, pts.data(), NqSUBDIVA_FaceCount, NqIntToWord(2),
                                       NqSUBDIVA_Faces, records.data(), NqSUBDIVA_Type,
                                       NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END));
    grid_sds(4, false, NqSUBDIVTYPE_POLYGONAL, "Plate");
    const std::string first = export_text("first.obj");
    const std::vector<Surface> before = [&] {
        std::vector<Surface> out;
        for (NqOBJ *o : of_kind(NqCLID_SUBDIVISION)) out.push_back(surface(o));
        return out;
    }();

    scene->release(app);
    delete scene;
    scene = new objtest::Scene(app);
    NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
    option(NQOBJFMTCLA_ImportMaterials, 0);
    ASSERT_TRUE(load(dir + "/first.obj")) << first_error();
    // The points are numbered in the order the faces use them: each corner lies where it lay.
    const std::vector<Surface> read = surfaces();
    ASSERT_EQ(read.size(), before.size());
    for (size_t k = 0; k < read.size(); k++) {
        SCOPED_TRACE(before[k].name);
        EXPECT_EQ(read[k].name, before[k].name);
        EXPECT_EQ(read[k].points.size(), before[k].points.size());
        ASSERT_EQ(read[k].faces.size(), before[k].faces.size());
        for (size_t f = 0; f < read[k].faces.size(); f++) {
            ASSERT_EQ(read[k].faces[f].size(), before[k].faces[f].size());
            for (size_t c = 0; c < read[k].faces[f].size(); c++)
                EXPECT_TRUE(same(read[k].at(f, c), before[k].at(f, c))) << "face " << f << " corner " << c;
        }
    }
    EXPECT_EQ(read[0].faces, before[0].faces) << "numbered in the order of use already";

    // Written again, read again and written a third time: the same bytes.
    const std::string second = export_text("second.obj");
    scene->release(app);
    delete scene;
    scene = new objtest::Scene(app);
    NqSetAttrs(filer, NqFIRA_Scene, scene->level, NqFIRA_Prims, scene->prims, NqTAG_END);
    ASSERT_TRUE(load(dir + "/second.obj"));
    EXPECT_EQ(export_text("third.obj"), second);
    option(NQOBJFMTCLA_ImportMaterials, 1);
}

} // namespace objread
