// VRML97 geometry loaded into the scene through the filer: the primitive nodes as the host's
// primitives, the elevation grid and the extrusion as polygonal surfaces, the face, line and
// point sets; and hostile nodes that must give the empty object and nothing else.
#include <math.h>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqshapemap.h"
#include "nqobj/nqsubdiv.h"
#include "vrmltest_support.h"

namespace vrmlgeomimport {

using vrmltest::children;
using vrmltest::name_of;
using vrmltest::VrmlTest;
using vrmltest::write_file;

NqCLID class_of(NqOBJ *o)
{
    NqCLID c = 0;
    NqGetAttrs(o, NqRA_ClassID, &c, NqTAG_END);
    return c;
}
NqVECTOR vec(NqOBJ *o, NqINT tag)
{
    NqVECTOR v = {-99, -99, -99};
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}
#define EXPECT_AT(v, x, y, z)                                                                                          \
    do {                                                                                                               \
        const NqVECTOR v_ = (v);                                                                                       \
        EXPECT_NEAR(v_.r, x, 1e-9);                                                                                    \
        EXPECT_NEAR(v_.s, y, 1e-9);                                                                                    \
        EXPECT_NEAR(v_.t, z, 1e-9);                                                                                    \
    } while (0)

// The faces of a subdivision surface as index lists.
std::vector<std::vector<int>> faces_of(NqOBJ *sds)
{
    NqINT n = 0;
    NqSUBDIVFACE *f = nullptr;
    NqGetAttrs(sds, NqSUBDIVA_FaceCount, &n, NqSUBDIVA_Faces, &f, NqTAG_END);
    std::vector<std::vector<int>> out;
    for (NqINT i = 0; f && i < n; i++) out.emplace_back(f[i].vertexindices, f[i].vertexindices + f[i].vcount);
    return out;
}
std::vector<NqVECTOR> points_of(NqOBJ *sds, NqINT tag = NqSUBDIVA_Points)
{
    NqINT n = 0;
    NqVECTOR *p = nullptr;
    NqGetAttrs(sds, NqSUBDIVA_PointCount, &n, tag, &p, NqTAG_END);
    return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>();
}

struct GeometryImportTest : VrmlTest {
    void SetUp() override
    {
        VrmlTest::SetUp();
        config().ImportCenter = 0;
        config().ImportHandles = 0;
        config().ImportSmooth = 0;
    }
    // The objects the file's top level became.
    std::vector<NqOBJ *> import(const std::string &body)
    {
        write_file(path("in.wrl"), "#VRML V2.0 utf8\n" + body);
        if (!scene->load(path("in.wrl"))) return {};
        // Each load adds its own level: the newest is the last.
        std::vector<NqOBJ *> found;
        for (NqOBJ *o : scene->top())
            if (!strcmp(name_of(o), "VRML Import")) found = children(o);
        return found;
    }
    NqOBJ *first(const std::string &geometry)
    {
        const std::vector<NqOBJ *> objects = import("Shape { geometry " + geometry + " }\n");
        return objects.empty() ? nullptr : objects[0];
    }
};

// Each primitive node becomes its host primitive centred on the origin, named by its type.
TEST_F(GeometryImportTest, PrimitiveNodesBecomeHostPrimitives)
{
    struct Case {
        const char *geometry;
        NqCLID clid;
        const char *name;
        std::vector<std::pair<NqINT, NqVECTOR>> vectors;
    };
    const Case cases[] = {
        {"Box {}",
         NqCLID_CUBE,
         "Box",
         {{NqCUBEA_P0, {-1, 1, -1}}, {NqCUBEA_P1, {1, 1, -1}}, {NqCUBEA_P2, {-1, -1, -1}}, {NqCUBEA_P3, {-1, 1, 1}}}},
        {"Box { size 4 2 1 }",
         NqCLID_CUBE,
         "Box",
         {{NqCUBEA_P0, {-2, 1, -0.5}}, {NqCUBEA_P1, {2, 1, -0.5}}, {NqCUBEA_P2, {-2, -1, -0.5}}}},
        {"Cone {}",
         NqCLID_CONE,
         "Cone",
         {{NqCONEA_Center, {0, 1, 0}},
          {NqCONEA_C, {0, -2, 0}},
          {NqCONEA_P, {0, -1, 0}},
          {NqCONEA_A, {0, 0, -1}},
          {NqCONEA_N, {0, 0, -1}},
          {NqCONEA_M, {-1, 0, 0}}}},
        {"Cylinder { radius 0.5 height 3 }",
         NqCLID_CYLINDER,
         "Cylinder",
         {{NqCYLA_Center, {0, 1.5, 0}},
          {NqCYLA_A, {0, 0, -0.5}},
          {NqCYLA_C, {0, -3, 0}},
          {NqCYLA_P2, {0, -1.5, 0}},
          {NqCYLA_M2, {-0.5, 0, 0}}}},
        {"Sphere { radius 0.5 }",
         NqCLID_SPHERE,
         "Sphere",
         {{NqSPHA_Center, {0, 0, 0}}, {NqSPHA_A, {0, 0, -0.5}}, {NqSPHA_B, {-0.5, 0, 0}}, {NqSPHA_C, {0, -0.5, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.geometry);
        NqOBJ *o = first(c.geometry);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(class_of(o), c.clid);
        EXPECT_STREQ(name_of(o), c.name);
        for (const auto &v : c.vectors) EXPECT_AT(vec(o, v.first), v.second.r, v.second.s, v.second.t);
    }
}

// With materials imported, a primitive whose Shape has an appearance is followed by the
// mapping of its shape, named by its material; one without an appearance gets none.
TEST_F(GeometryImportTest, PrimitivesGetTheMappingOfTheirShape)
{
    config().ImportMaterial = 1;
    struct Case {
        const char *geometry;
        NqCLID mapping;
    };
    for (const Case &c : {Case{"Box {}", NqCLID_CUBEMAPPING}, Case{"Cone {}", NqCLID_CYLINDERMAPPING},
                          Case{"Cylinder {}", NqCLID_CYLINDERMAPPING}, Case{"Sphere {}", NqCLID_SPHEREMAPPING}}) {
        SCOPED_TRACE(c.geometry);
        std::vector<NqOBJ *> objects = import(std::string("Shape { appearance DEF Red Appearance { material Material "
                                                          "{} } geometry ") +
                                              c.geometry + " }\nShape { geometry " + c.geometry + " }\n");
        ASSERT_EQ(objects.size(), 3u);
        EXPECT_EQ(class_of(objects[1]), c.mapping);
        const char *name = nullptr;
        NqGetAttrs(objects[1], NqMAPA_Name, &name, NqTAG_END);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(strncmp(name, "Red_", 4), 0) << name;
        EXPECT_NE(class_of(objects[2]), c.mapping);
    }
    std::vector<NqOBJ *> box = import("Shape { appearance DEF Red Appearance { material Material {} } geometry Box "
                                      "{ size 2 4 6 } }\n");
    ASSERT_EQ(box.size(), 2u);
    EXPECT_AT(vec(box[1], NqCUBMAPA_P3), -1, 2, 3);
    const char *top = nullptr;
    NqGetAttrs(box[1], NqCUBMAPA_MatTop, &top, NqTAG_END);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(strncmp(top, "Red_", 4), 0);
}

// A 2 by 2 grid: four points row by row, one face, the texture coordinates of its corners.
TEST_F(GeometryImportTest, AnElevationGridBecomesAPolygonalSurface)
{
    NqOBJ *o = first("ElevationGrid { xDimension 2 zDimension 2 height [ 0.5 1 1.5 2 ] }");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(class_of(o), NqCLID_SUBDIVISION);
    EXPECT_STREQ(name_of(o), "ElevationGrid");
    const std::vector<NqVECTOR> p = points_of(o);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_AT(p[0], 0, 0.5, 0);
    EXPECT_AT(p[1], 1, 1, 0);
    EXPECT_AT(p[2], 0, 1.5, 1);
    EXPECT_AT(p[3], 1, 2, 1);
    EXPECT_EQ(faces_of(o), (std::vector<std::vector<int>>{{0, 1, 3, 2}}));
    const std::vector<NqVECTOR> uv = points_of(o, NqSUBDIVA_UVCoords);
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_AT(uv[0], 0, 1, 0);
    EXPECT_AT(uv[1], 1, 1, 0);
    EXPECT_AT(uv[2], 0, 0, 0);
    EXPECT_AT(uv[3], 1, 0, 0);
}

// The frames of the spine: a straight two-point spine along +y puts the cross section's x on
// -z and its y on +x; both caps close the tube in the cross section's order.
TEST_F(GeometryImportTest, AnExtrusionSweepsItsCrossSectionAlongTheFrames)
{
    NqOBJ *o = first("Extrusion { spine [ 0 0 0, 0 2 0 ] crossSection [ 1 0, 0 1, -1 0 ] beginCap FALSE "
                     "endCap FALSE }");
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(name_of(o), "Extrusion");
    const std::vector<NqVECTOR> p = points_of(o);
    ASSERT_EQ(p.size(), 6u);
    // Z = (1, 0, 0), X = Y x Z = (0, 0, -1).
    EXPECT_AT(p[0], 0, 0, -1);
    EXPECT_AT(p[1], 1, 0, 0);
    EXPECT_AT(p[2], 0, 0, 1);
    EXPECT_AT(p[3], 0, 2, -1);
    EXPECT_AT(p[5], 0, 2, 1);
    EXPECT_EQ(faces_of(o), (std::vector<std::vector<int>>{{0, 1, 4, 3}, {1, 2, 5, 4}}));
    const std::vector<NqVECTOR> uv = points_of(o, NqSUBDIVA_UVCoords);
    ASSERT_EQ(uv.size(), 6u);
    EXPECT_AT(uv[1], 0.5, 1, 0);
    EXPECT_AT(uv[5], 1, 0, 0);

    // A four-point cross section on a three-point spine with both caps: 2 * 3 * 5 + 5 + 5 indices.
    NqOBJ *capped = first("Extrusion { spine [ 0 0 0, 0 1 0, 0 2 0 ] crossSection [ 1 1, 1 -1, -1 -1, -1 1 ] }");
    ASSERT_NE(capped, nullptr);
    const std::vector<std::vector<int>> faces = faces_of(capped);
    size_t indices = 0;
    for (const std::vector<int> &f : faces) indices += f.size() + 1;
    EXPECT_EQ(indices, 40u);
    ASSERT_EQ(faces.size(), 8u);
    EXPECT_EQ(faces[6], (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(faces[7], (std::vector<int>{8, 9, 10, 11}));
    // An open spine on one line: Z = (0, 0, 1) at every point, the frame of the axes.
    EXPECT_AT(points_of(capped)[4], 1, 1, 1);

    // A closed spine ends in the frame it starts with.
    NqOBJ *ring = first("Extrusion { spine [ 0 0 0, 2 0 0, 2 0 2, 0 0 2, 0 0 0 ] crossSection [ 0.5 0, -0.5 0 ] }");
    ASSERT_NE(ring, nullptr);
    const std::vector<NqVECTOR> r = points_of(ring);
    ASSERT_EQ(r.size(), 10u);
    for (int j = 0; j < 2; j++) EXPECT_AT(r[(size_t)(8 + j)], r[(size_t)j].r, r[(size_t)j].s, r[(size_t)j].t);
    EXPECT_GT(fabs(r[0].r - r[1].r) + fabs(r[0].s - r[1].s) + fabs(r[0].t - r[1].t), 0.5);
}

// coordIndex lists as the file gives them: a missing last -1 is added, an empty face counts.
TEST_F(GeometryImportTest, FaceSetIndexListsBecomeFaces)
{
    struct Case {
        const char *index;
        std::vector<std::vector<int>> faces;
    };
    const Case cases[] = {
        {"0 1 2", {{0, 1, 2}}},
        {"0 1 2 -1 -1 3 4 5 -1", {{0, 1, 2}, {}, {3, 4, 5}}},
        {"0 1 2 3 -1 5 4 3", {{0, 1, 2, 3}, {5, 4, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        NqOBJ *o = first(std::string("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 0 "
                                     "0, 2 1 0 ] } coordIndex [ ") +
                         c.index + " ] }");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(class_of(o), NqCLID_SUBDIVISION);
        EXPECT_STREQ(name_of(o), "IndexedFaceSet");
        EXPECT_EQ(points_of(o).size(), 6u);
        EXPECT_EQ(faces_of(o), c.faces);
    }
}

// Texture coordinates: a box 4 wide and 2 high is projected u along x and v along y, both by the
// largest extent; given coordinates are read with v flipped.
TEST_F(GeometryImportTest, FaceSetTextureCoordinatesAreProjectedOrRead)
{
    NqOBJ *o = first("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 4 0 0, 4 2 1, 0 2 1 ] } coordIndex [ 0 1 "
                     "2 3 ] }");
    ASSERT_NE(o, nullptr);
    std::vector<NqVECTOR> uv = points_of(o, NqSUBDIVA_UVCoords);
    ASSERT_EQ(uv.size(), 4u);
    EXPECT_AT(uv[0], 0, 1, 0);
    EXPECT_AT(uv[1], 1, 1, 0);
    EXPECT_AT(uv[2], 1, 0.5, 0);
    o = first("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 2 ] "
              "texCoord TextureCoordinate { point [ 0.25 0.75, 1 0, 0 1 ] } texCoordIndex [ 2 1 0 ] }");
    ASSERT_NE(o, nullptr);
    uv = points_of(o, NqSUBDIVA_UVCoords);
    ASSERT_EQ(uv.size(), 3u);
    EXPECT_AT(uv[0], 0, 0, 0);
    EXPECT_AT(uv[2], 0.25, 0.25, 0);
}

// A line set's polylines become straight curves of weight 1 in one level; a lone point is dropped.
TEST_F(GeometryImportTest, ALineSetBecomesALevelOfStraightCurves)
{
    NqOBJ *o = first("IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 0 0, 2 0 0, 0 1 0, 1 1 0, 2 2 0 ] } "
                     "coordIndex [ 0 1 -1 2 -1 3 4 5 ] }");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(class_of(o), NqCLID_LEVEL);
    const std::vector<NqOBJ *> curves = children(o);
    ASSERT_EQ(curves.size(), 2u);
    const NqINT counts[2] = {2, 3};
    for (int i = 0; i < 2; i++) {
        NqINT count = 0, order = 0;
        NqFLOAT *points = nullptr;
        NqGetAttrs(curves[i], NqNUA_Count, &count, NqNUA_Order, &order, NqNUA_Points, &points, NqTAG_END);
        EXPECT_EQ(class_of(curves[i]), NqCLID_NURBS);
        ASSERT_EQ(count, counts[i]);
        EXPECT_EQ(order, 2);
        ASSERT_NE(points, nullptr);
        for (NqINT k = 0; k < count; k++) EXPECT_EQ(points[4 * k + 3], 1.0) << i << " " << k;
        EXPECT_FALSE(NqSendMsgA3(curves[i], NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_RTINVISIBLE)));
    }
    NqFLOAT *last = nullptr;
    NqGetAttrs(curves[1], NqNUA_Points, &last, NqTAG_END);
    EXPECT_EQ(last[8], 2.0);
    EXPECT_EQ(last[9], 2.0);
}

// A point set becomes one-dimensional particles at its points.
TEST_F(GeometryImportTest, APointSetBecomesParticles)
{
    NqOBJ *o = first("PointSet { coord Coordinate { point [ 1 2 3, 4 5 6 ] } }");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(class_of(o), NqCLID_PARTICLE1D);
    EXPECT_STREQ(name_of(o), "PointSet");
    NqINT count = 0;
    NqVECTOR *points = nullptr;
    NqGetAttrs(o, NqPAA_Count, &count, NqPA1DA_Points, &points, NqTAG_END);
    ASSERT_EQ(count, 2);
    EXPECT_AT(points[1], 4, 5, 6);
}

// Hostile nodes are not converted: each becomes the empty object of its kind, nothing reads
// outside the file's arrays, and nothing is allocated for counts the file does not hold.
TEST_F(GeometryImportTest, HostileNodesGiveTheEmptyObject)
{
    std::string wrapped_heights = "ElevationGrid { xDimension 65536 zDimension 65537 height [";
    for (int i = 0; i < 65536; i++) wrapped_heights += " 0";
    wrapped_heights += " ] }";
    const char *ifs = "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } ";
    struct Case {
        std::string geometry;
        NqCLID clid;
        const char *name; // the empty line set keeps its level's own name
    };
    const Case cases[] = {
        {wrapped_heights, NqCLID_SUBDIVISION, "Node"},
        {"ElevationGrid { xDimension 2 zDimension 2 height [ 0 0 0 ] }", NqCLID_SUBDIVISION, "Node"},
        {"ElevationGrid { xDimension -2 zDimension -2 height [ 0 0 0 0 ] }", NqCLID_SUBDIVISION, "Node"},
        {std::string(ifs) + "coordIndex [ 0 1 2147483647 ] }", NqCLID_SUBDIVISION, "Node"},
        {std::string(ifs) + "coordIndex [ 0 1 -7 2 ] }", NqCLID_SUBDIVISION, "Node"},
        {std::string(ifs) + "coordIndex [ 0 1 2 ] color Color { color [ 1 0 0 ] } colorIndex [ 0 0 -7 ] }",
         NqCLID_SUBDIVISION, "Node"},
        {std::string(ifs) + "coordIndex [ 0 1 2 ] color Color { color [ 1 0 0 ] } colorPerVertex FALSE colorIndex "
                            "[ 1 ] }",
         NqCLID_SUBDIVISION, "Node"},
        {std::string(ifs) + "coordIndex [ 0 1 2 ] texCoord TextureCoordinate { point [ 0 0 ] } texCoordIndex [ 0 0 "
                            "5 ] }",
         NqCLID_SUBDIVISION, "Node"},
        {std::string(ifs) + "coordIndex [ 0 1 2 ] texCoordIndex [ 0 0 ] }", NqCLID_SUBDIVISION, "Node"},
        {"Extrusion { spine [ 0 0 0 ] }", NqCLID_SUBDIVISION, "Node"},
        {"Extrusion { spine [ 0 0 0, 0 1 0, 0 2 0 ] scale [ 1 1, 2 2 ] }", NqCLID_SUBDIVISION, "Node"},
        {"IndexedLineSet { coord Coordinate { point [ 0 0 0 ] } coordIndex [ 0 3 ] }", NqCLID_LEVEL, "IndexedLineSet"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.geometry.substr(0, 120));
        NqOBJ *o = first(c.geometry);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(class_of(o), c.clid);
        EXPECT_STREQ(name_of(o), c.name);
        if (c.clid == NqCLID_SUBDIVISION) {
            EXPECT_TRUE(points_of(o).empty());
            EXPECT_TRUE(faces_of(o).empty());
        } else {
            EXPECT_TRUE(children(o).empty());
        }
    }
}

// A flat set (all its points in one place) still gets finite texture coordinates.
TEST_F(GeometryImportTest, ASetWithoutExtentIsProjectedWithoutDividingByZero)
{
    NqOBJ *o = first("IndexedFaceSet { coord Coordinate { point [ 1 1 1, 1 1 1, 1 1 1 ] } coordIndex [ 0 1 2 ] }");
    ASSERT_NE(o, nullptr);
    for (const NqVECTOR &uv : points_of(o, NqSUBDIVA_UVCoords)) {
        EXPECT_TRUE(std::isfinite(uv.r) && std::isfinite(uv.s));
        EXPECT_AT(uv, 0, 1, 0);
    }
}

// With materials imported, each face of three corners or more carries the material with its
// corners' texture coordinates; an empty face carries none and the faces after it keep their
// own numbers.
TEST_F(GeometryImportTest, FacesCarryTheirMaterialCoordinates)
{
    config().ImportMaterial = 1;
    std::vector<NqOBJ *> objects =
        import("Shape { appearance DEF Oak Appearance { material Material {} } geometry IndexedFaceSet { coord "
               "Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 2 0 0, 2 1 0 ] } coordIndex [ 0 1 2 -1 -1 3 4 5 -1 "
               "] texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0.25 0.75 ] } texCoordIndex [ 0 1 2 -1 -1 3 0 "
               "1 -1 ] } }\n");
    ASSERT_EQ(objects.size(), 1u);
    NqOBJ *o = objects[0];
    ASSERT_EQ(faces_of(o).size(), 3u);
    struct Case {
        NqINT face;
        bool has;
        NqVECTOR first;
    };
    for (const Case &c : {Case{0, true, {0, 1, 0}}, Case{1, false, {}}, Case{2, true, {0.25, 0.25, 0}}}) {
        SCOPED_TRACE(c.face);
        NqLIST *list = (NqLIST *)NqSendMsgA3(o, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(c.face));
        const NqFACEMATERIAL *m = list && list->head->next ? (const NqFACEMATERIAL *)list->head : nullptr;
        ASSERT_EQ(m != nullptr, c.has);
        if (!m) continue;
        EXPECT_EQ(strncmp(m->n.name, "Oak_", 4), 0) << m->n.name;
        ASSERT_NE(m->uv, nullptr);
        EXPECT_AT(m->uv[0], c.first.r, c.first.s, c.first.t);
    }
}

// With smooth normals asked for, every point of an imported surface is smooth, and the load
// reports nothing.
TEST_F(GeometryImportTest, SmoothImportsMakeEveryPointSmooth)
{
    config().ImportSmooth = 1;
    for (const char *geometry : {"ElevationGrid { xDimension 2 zDimension 3 height [ 0 1 0 1 0 1 ] }",
                                 "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ "
                                 "0 1 2 ] }"}) {
        SCOPED_TRACE(geometry);
        clearErrors();
        NqOBJ *o = first(geometry);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(errors().empty()) << errors().front();
        const size_t n = points_of(o).size();
        ASSERT_GT(n, 0u);
        const unsigned char *smooth = nullptr;
        NqGetAttrs(o, NqSUBDIVA_SmoothVertices, &smooth, NqTAG_END);
        ASSERT_NE(smooth, nullptr);
        for (size_t i = 0; i < n; i++) EXPECT_NE(smooth[i], 0) << i;
    }
}

// Colours of a face set go onto the surface's "Color" channel: per face, a shared point ends
// with the colour of the last face that uses it; saved again, the surface writes them per vertex
// in the order its faces first use the points.
TEST_F(GeometryImportTest, FaceSetColoursComeBackPerVertex)
{
    struct Case {
        const char *colors;
        std::vector<float> written; // r g b of each written vertex
    };
    const Case cases[] = {
        {"color Color { color [ 1 0 0, 0 0 1 ] } colorPerVertex FALSE", {1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
        {"color Color { color [ 1 0 0, 0 0 1 ] } colorPerVertex FALSE colorIndex [ 1 1 ]",
         {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}},
        {"color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 1 ] }", {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}},
        {"color Color { color [ 1 0 0, 0 1 0 ] } colorIndex [ 1 1 0 -1 0 1 1 -1 ]",
         {0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0}},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colors);
        NqOBJ *o = first(std::string("IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 2 1 0 ] } "
                                     "coordIndex [ 0 1 2 -1 2 1 3 -1 ] ") +
                         c.colors + " }");
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(points_of(o).size(), 4u);
        const std::string file = path("colors" + std::to_string(run++) + ".wrl");
        ASSERT_TRUE(scene->save(file));
        vrml97::SceneGraph g;
        ASSERT_TRUE(g.load(file.c_str()));
        // The last face set written is the one just read.
        vrml97::IndexedFaceSetNode *ifs = nullptr;
        for (vrml97::Node *n = g.findNodeByType("IndexedFaceSet"); n; n = n->nextTraversalByType("IndexedFaceSet"))
            ifs = static_cast<vrml97::IndexedFaceSetNode *>(n);
        ASSERT_NE(ifs, nullptr);
        vrml97::Node *color = ifs->getColorNode();
        ASSERT_NE(color, nullptr);
        EXPECT_TRUE(ifs->getColorPerVertex());
        EXPECT_EQ(static_cast<vrml97::ColorNode *>(color)->getColorField()->values(), c.written);
    }
}

} // namespace vrmlgeomimport
