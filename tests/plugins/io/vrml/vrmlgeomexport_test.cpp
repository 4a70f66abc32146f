// Geometry saved as VRML97 and read back by our VRML97 library and by Coin: the objects written
// from their points, subdivision surfaces through the face-set builder, the analytic primitives
// as native nodes or face sets, and primitives that come back as what they were.
#include <math.h>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "plugins/io/vrml/vrmlhost.h"
#include "support/vrml_coin.h"
#include "vrmltest_support.h"

namespace vrmlgeomexport {

using namespace vrml97;
using vrmltest::children;
using vrmltest::name_of;
using vrmltest::VrmlTest;

std::vector<Node *> all_of(const SceneGraph &g, const char *type)
{
    std::vector<Node *> out;
    for (Node *n = g.findNodeByType(type); n; n = n->nextTraversalByType(type)) out.push_back(n);
    return out;
}
std::vector<int> index_of(const MFInt32 *f) { return f ? f->values() : std::vector<int>(); }
std::vector<NqVECTOR> coords_of(IndexedFaceSetNode *ifs)
{
    std::vector<NqVECTOR> out;
    Node *c = ifs ? ifs->getCoordNode() : nullptr;
    if (!c) return out;
    CoordinateNode *coord = static_cast<CoordinateNode *>(c);
    for (int i = 0; i < coord->getNPoint(); i++) {
        float p[3];
        coord->getPoint(i, p);
        out.push_back({p[0], p[1], p[2]});
    }
    return out;
}
int faces_in(IndexedFaceSetNode *ifs)
{
    int n = 0;
    for (int k : index_of(ifs->getCoordIndexField())) n += k == -1;
    return n;
}
#define EXPECT_VEC(v, x, y, z, eps)                                                                                    \
    do {                                                                                                               \
        const NqVECTOR v_ = (v);                                                                                       \
        EXPECT_NEAR(v_.r, x, eps);                                                                                     \
        EXPECT_NEAR(v_.s, y, eps);                                                                                     \
        EXPECT_NEAR(v_.t, z, eps);                                                                                     \
    } while (0)

struct GeometryExportTest : VrmlTest {
    NqOBJ *add(NqOBJ *o) { return scene->add(o); }
    // Left out of the next saves (only visible objects are written).
    static void hide(NqOBJ *o) { NqSendMsgA3(o, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE)); }
    // The first face set of the saved scene, read back (NULL when there is none).
    IndexedFaceSetNode *saved_ifs(SceneGraph &g)
    {
        if (!export_graph(g)) return nullptr;
        return static_cast<IndexedFaceSetNode *>(g.findNodeByType("IndexedFaceSet"));
    }
    NqOBJ *sds(const std::vector<NqVECTOR> &points, const std::vector<std::vector<NqINT>> &faces,
               NqINT type = NqSUBDIVTYPE_POLYGONAL)
    {
        std::vector<NqSUBDIVFACE> records;
        for (const std::vector<NqINT> &f : faces)
            records.push_back(NqSUBDIVFACE{(NqINT)f.size(), const_cast<NqINT *>(f.data()), NULL, NULL, NULL, 0});
        return add((NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqRA_Name, "Surface", NqSUBDIVA_PointCount,
                                           NqIntToWord((NqINT)points.size()), NqSUBDIVA_Points, points.data(),
                                           NqSUBDIVA_FaceCount, NqIntToWord((NqINT)records.size()), NqSUBDIVA_Faces,
                                           records.data(), NqSUBDIVA_Type, NqIntToWord(type), NqTAG_END));
    }
};

// The polygon family is written from its points: a square prism, a triangular pyramid over a
// polygon and the polygon itself, each with the index list of its faces; Coin reads the same.
TEST_F(GeometryExportTest, PolygonSolidsAreWrittenFromTheirPoints)
{
    const NqVECTOR square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const NqVECTOR triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const NqVECTOR up = {0, 0, 2}, apex = {0.25, 0.25, 1};
    struct Case {
        const char *what;
        NqOBJ *object;
        size_t coords;
        std::vector<int> index;
    };
    const Case cases[] = {
        {"polyhedron",
         (NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points, square,
                                 NqPOLYHEDRONA_Extrusion, &up, NqTAG_END),
         8,
         {0, 4, 5, 1, -1, 1, 5, 6, 2, -1, 2, 6, 7, 3, -1, 3, 7, 4, 0, -1, 0, 1, 2, 3, -1, 7, 6, 5, 4, -1}},
        {"polymid",
         (NqOBJ *)NqObjectCreate(NqCLID_POLYMID, NqPOLYGONA_Count, NqIntToWord(3), NqPOLYGONA_Points, triangle,
                                 NqPOLYMIDA_Apex, &apex, NqTAG_END),
         4,
         {0, 3, 1, -1, 1, 3, 2, -1, 2, 3, 0, -1, 0, 1, 2, -1}},
        {"polygon",
         (NqOBJ *)NqObjectCreate(NqCLID_POLYGON, NqPOLYGONA_Count, NqIntToWord(4), NqPOLYGONA_Points, square,
                                 NqTAG_END),
         4,
         {0, 1, 2, 3, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.object, nullptr);
        add(c.object);
        SceneGraph g;
        IndexedFaceSetNode *ifs = saved_ifs(g);
        ASSERT_NE(ifs, nullptr);
        EXPECT_FALSE(ifs->getSolid());
        EXPECT_EQ(coords_of(ifs).size(), c.coords);
        EXPECT_EQ(index_of(ifs->getCoordIndexField()), c.index);
        const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
        ASSERT_TRUE(coin.ok);
        EXPECT_EQ(coin.coordIndex, c.index);
        EXPECT_EQ(coin.points.size(), 3 * c.coords);
        hide(c.object);
    }
}

// A NURBS curve is one polyline: a closed polygonal curve of 4 points is written with 5, a
// curved one with the option's count, and a count of 1 still gives the curve's two ends.
TEST_F(GeometryExportTest, CurvesBecomeOnePolyline)
{
    const NqFLOAT points[16] = {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1};
    struct Case {
        NqINT order, closed, option;
        size_t written;
    };
    for (const Case &c : {Case{2, 1, 10, 5}, Case{2, 0, 10, 4}, Case{4, 0, 10, 10}, Case{3, 0, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " closed " << c.closed << " u " << c.option);
        config().ExportU = c.option;
        NqOBJ *curve =
            add((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Count, NqIntToWord(4), NqNUA_Order, NqIntToWord(c.order),
                                        NqNUA_Points, points, NqNUA_Closed, NqIntToWord(c.closed), NqTAG_END));
        ASSERT_NE(curve, nullptr);
        SceneGraph g;
        ASSERT_TRUE(export_graph(g));
        IndexedLineSetNode *lines = static_cast<IndexedLineSetNode *>(g.findNodeByType("IndexedLineSet"));
        ASSERT_NE(lines, nullptr);
        CoordinateNode *coord = static_cast<CoordinateNode *>(lines->getCoordNode());
        ASSERT_NE(coord, nullptr);
        ASSERT_EQ((size_t)coord->getNPoint(), c.written);
        std::vector<int> expected;
        for (size_t i = 0; i < c.written; i++) expected.push_back((int)i);
        expected.push_back(-1);
        EXPECT_EQ(index_of(lines->getCoordIndexField()), expected);
        float first[3], last[3];
        coord->getPoint(0, first);
        coord->getPoint((int)c.written - 1, last);
        for (int k = 0; k < 3; k++) EXPECT_TRUE(std::isfinite(first[k]) && std::isfinite(last[k]));
        if (c.order == 2 && c.closed) {
            for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(first[k], last[k]);
        }
        hide(curve);
    }
}

// A triangle set keeps its points and triangles; particles become a point set.
TEST_F(GeometryExportTest, TriangleSetsAndParticlesKeepTheirPoints)
{
    const NqVECTOR p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    NqTRISETFACE f[1] = {};
    f[0].vertexind[0] = 0, f[0].vertexind[1] = 1, f[0].vertexind[2] = 2;
    add((NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(4), NqTRISA_Points, p, NqTRISA_FaceCount,
                                NqIntToWord(1), NqTRISA_Faces, f, NqTAG_END));
    add((NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(3), NqPA1DA_Points, p, NqTAG_END));
    SceneGraph g;
    IndexedFaceSetNode *ifs = saved_ifs(g);
    ASSERT_NE(ifs, nullptr);
    EXPECT_EQ(coords_of(ifs).size(), 4u);
    EXPECT_EQ(index_of(ifs->getCoordIndexField()), (std::vector<int>{0, 1, 2, -1}));
    PointSetNode *points = static_cast<PointSetNode *>(g.findNodeByType("PointSet"));
    ASSERT_NE(points, nullptr);
    ASSERT_NE(points->getCoordNode(), nullptr);
    EXPECT_EQ(static_cast<CoordinateNode *>(points->getCoordNode())->getNPoint(), 3);
}

// The face-set builder writes the vertices the faces use, once each, in the order of first
// use, with the texture coordinates flipped in v and the polygonal face normals as they are.
TEST_F(GeometryExportTest, PolygonalSurfacesWriteTheVerticesTheirFacesUse)
{
    NqOBJ *s = sds({{9, 9, 9}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 1, 0}}, {{3, 1, 2}, {2, 4, 3}});
    ASSERT_NE(s, nullptr);
    NqVECTOR uv[5] = {{0, 0, 0}, {0.5, 0.5, 0}, {1, 1, 0}, {0.25, 0.75, 0}, {0, 1, 0}};
    ASSERT_TRUE(NqSetAttrs(s, NqSUBDIVA_PointwiseUVCoords, uv, NqTAG_END));
    SceneGraph g;
    IndexedFaceSetNode *ifs = saved_ifs(g);
    ASSERT_NE(ifs, nullptr);
    const std::vector<NqVECTOR> c = coords_of(ifs);
    ASSERT_EQ(c.size(), 4u) << "the vertex no face uses is left out";
    EXPECT_VEC(c[0], 0, 0, 0, 0);
    EXPECT_VEC(c[1], 1, 0, 0, 0);
    EXPECT_VEC(c[3], 0, 1, 0, 0);
    EXPECT_EQ(index_of(ifs->getCoordIndexField()), (std::vector<int>{0, 1, 2, -1, 2, 3, 0, -1}));
    TextureCoordinateNode *t = static_cast<TextureCoordinateNode *>(ifs->getTexCoordNode());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->getNPoint(), 4);
    float st[2];
    t->getPoint(0, st);
    EXPECT_FLOAT_EQ(st[0], 0.25f);
    EXPECT_FLOAT_EQ(st[1], 0.25f);
    NormalNode *n = static_cast<NormalNode *>(ifs->getNormalNode());
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->getNVector(), 6);
    float v[3];
    n->getVector(0, v);
    EXPECT_FLOAT_EQ(v[2], 1.0f) << "a polygonal face's normal is written as it faces";
    EXPECT_EQ(index_of(ifs->getNormalIndexField()), (std::vector<int>{0, 1, 2, -1, 3, 4, 5, -1}));
    EXPECT_FALSE(ifs->getSolid());
    const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
    ASSERT_TRUE(coin.ok);
    EXPECT_EQ(coin.points.size(), 12u);
}

// Faces with the materials red and blue, exported with per-face texture coordinates in separate
// face sets: the unnamed faces, then red, then blue, one Shape each.
TEST_F(GeometryExportTest, FaceMaterialsGiveOneShapeEach)
{
    NqOBJ *s = sds({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                   {{0, 1, 2}, {1, 4, 5}, {2, 3, 0}, {5, 2, 1}});
    ASSERT_NE(s, nullptr);
    auto attach = [&](std::vector<NqINT> faces, const char *name) {
        NqSetAttrs(s, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);
        for (NqINT f : faces) NqSendMsgA3(s, NqPRIMM_SELECTHANDLE, NqIntToWord(f), NULL, NqIntToWord(NqSUBDIVRES_FACE));
        ASSERT_NE(NqSendMsgA3(s, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), (void *)name, NULL), nullptr);
        NqSendMsgA3(s, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    };
    attach({1, 3}, "red");
    attach({2}, "blue");
    config().ExportFaceUVs = 1;
    config().ExportSeparate = 1;
    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    std::vector<int> faces;
    for (Node *shape : all_of(g, "Shape"))
        faces.push_back(faces_in(static_cast<IndexedFaceSetNode *>(shape->getGeometryNode())));
    EXPECT_EQ(faces, (std::vector<int>{1, 2, 1}));

    config().ExportSeparate = 0;
    SceneGraph one;
    ASSERT_TRUE(export_graph(one, "one.wrl"));
    ASSERT_EQ(all_of(one, "Shape").size(), 1u);
    IndexedFaceSetNode *ifs = static_cast<IndexedFaceSetNode *>(one.findNodeByType("IndexedFaceSet"));
    EXPECT_EQ(index_of(ifs->getTexCoordIndexField()),
              (std::vector<int>{0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1}));
}

} // namespace vrmlgeomexport
