// Geometry saved as VRML97 and read back by our VRML97 library and by Coin: the objects written
// from their points, subdivision surfaces through the face-set builder, the analytic primitives
// as native nodes or face sets, and primitives that come back as what they were.
#include <math.h>

#include <algorithm>
#include <functional>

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
#include "oops/nqvaltype.h"
#include "plugins/io/vrml/vrmlhost.h"
#include "support/vrml_coin.h"
#include "vrmltest_support.h"

namespace vrmlgeomexport {

using namespace vrml97;
using vrmltest::children;
using vrmltest::name_of;
using vrmltest::VrmlTest;

// Follows the library's own chain of nodes of one type, so the result is in traversal order and
// empty when the graph has no such node. The pointers refer to nodes of g and are used only while
// that graph is in scope.
std::vector<Node *> all_of(const SceneGraph &g, const char *type)
{
    std::vector<Node *> out;
    for (Node *n = g.findNodeByType(type); n; n = n->nextTraversalByType(type)) out.push_back(n);
    return out;
}
// A missing field counts as an empty list, so a comparison with an expected list fails normally
// instead of crashing on a null pointer.
std::vector<int> index_of(const MFInt32 *f) { return f ? f->values() : std::vector<int>(); }
// Returns an empty list both for a null face set and for one without a coordinate node, so a size
// check on the result covers both. The library hands out floats, which are widened here to the
// host's vectors.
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
// Counts the -1 that ends each face, so 0 1 2 -1 0 2 3 -1 gives 2. A last face without its closing
// -1 would not be counted; the index lists these tests expect all end with one.
int faces_in(IndexedFaceSetNode *ifs)
{
    int n = 0;
    for (int k : index_of(ifs->getCoordIndexField())) n += k == -1;
    return n;
}
// The vector expression is evaluated once into v_, so a call can be passed as v. The loop that
// runs once makes the three checks a single statement, usable after an if. An eps of 0 asks for
// exact equality.
#define EXPECT_VEC(v, x, y, z, eps)                                                                                    \
    do {                                                                                                               \
        const NqVECTOR v_ = (v);                                                                                       \
        EXPECT_NEAR(v_.r, x, eps);                                                                                     \
        EXPECT_NEAR(v_.s, y, eps);                                                                                     \
        EXPECT_NEAR(v_.t, z, eps);                                                                                     \
    } while (0)

// Fixture that puts objects into the scene, saves it and hands back what was written. Objects stay
// in the scene for the whole test, so a test that saves several times hides each object after its
// turn; otherwise the first face set found could belong to an earlier case.
struct GeometryExportTest : VrmlTest {
    // Hands the object back so that creating and adding can be one expression.
    NqOBJ *add(NqOBJ *o) { return scene->add(o); }
    // Left out of the next saves (only visible objects are written).
    static void hide(NqOBJ *o) { NqSendMsgA3(o, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE)); }
    // The first face set of the saved scene, read back (NULL when there is none).
    IndexedFaceSetNode *saved_ifs(SceneGraph &g)
    {
        // A failed export and a scene without a face set both give null. The caller supplies g
        // because the returned node belongs to that graph and is read after this call.
        if (!export_graph(g)) return nullptr;
        return static_cast<IndexedFaceSetNode *>(g.findNodeByType("IndexedFaceSet"));
    }
    // The objects a load made, depth first under its "VRML Import" level (levels left out).
    std::vector<NqOBJ *> imported()
    {
        // If several top levels carry the name, the last one in the scene's order wins. Objects
        // outside that level, such as the originals a test saved, are never returned.
        NqOBJ *top = nullptr;
        for (NqOBJ *o : scene->top())
            if (!strcmp(name_of(o), "VRML Import")) top = o;
        std::vector<NqOBJ *> out;
        // Held in a std::function because the lambda calls itself, which a plain auto lambda
        // cannot do by name. Objects are gathered in the order of the children, which lets the
        // tests pair the nth imported object with the nth one saved.
        std::function<void(NqOBJ *)> walk = [&](NqOBJ *level) {
            for (NqOBJ *o : children(level)) {
                NqCLID clid = 0;
                NqGetAttrs(o, NqRA_ClassID, &clid, NqTAG_END);
                if (clid == NqCLID_LEVEL)
                    walk(o);
                else
                    out.push_back(o);
            }
        };
        // Without an import level the list stays empty, and the callers' size checks report it.
        if (top) walk(top);
        return out;
    }
    // Builds a subdivision surface from points and faces given as lists of point indices. The type
    // defaults to polygonal; the smooth type is what makes the exporter take its other path, with
    // triangles and point normals.
    NqOBJ *sds(const std::vector<NqVECTOR> &points, const std::vector<std::vector<NqINT>> &faces,
               NqINT type = NqSUBDIVTYPE_POLYGONAL)
    {
        std::vector<NqSUBDIVFACE> records;
        // f must be a reference: each record stores a pointer to the face's index data, and a copy
        // would be gone at the end of the loop step, before the object is created. The const_cast
        // only fits the record's non-const member.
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
    // In the prism, point i of the square has its extruded partner at i + 4. Each side runs i, i +
    // 4, next + 4, next, so the last one wraps to 3, 7, 4, 0. The base 0 1 2 3 follows, then the
    // far end reversed as 7 6 5 4. In the pyramid the apex is point 3, after the triangle's own 0
    // to 2, and the base comes last.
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
        // Coin parses the file that saved_ifs has just written, so this must come after the save
        // and before the next case overwrites it.
        const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
        ASSERT_TRUE(coin.ok);
        EXPECT_EQ(coin.coordIndex, c.index);
        // Coin's points are a flat list of floats, three to a point: 8 prism points give 24
        // values.
        EXPECT_EQ(coin.points.size(), 3 * c.coords);
        // The next case looks for the first face set in the file, so this object must not be
        // written again.
        hide(c.object);
    }
}

// A NURBS curve is one polyline: a closed polygonal curve of 4 points is written with 5, a
// curved one with the option's count, and a count of 1 still gives the curve's two ends.
TEST_F(GeometryExportTest, CurvesBecomeOnePolyline)
{
    // Four floats per point, the fourth being the weight 1: the corners of a unit square in the
    // plane z = 0.
    const NqFLOAT points[16] = {0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1};
    struct Case {
        NqINT order, closed, option;
        size_t written;
    };
    // Order 2 keeps its own points and ignores the option of 10: 4 points, or 5 when closed
    // because the first is repeated. Order 4 is sampled at the option's 10 points. The option 1 is
    // raised to 2, the fewest that make a line.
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
        // One run 0, 1, 2 and so on with a single -1 at the end, so a curve split into several
        // lines would fail even with the right number of points.
        std::vector<int> expected;
        for (size_t i = 0; i < c.written; i++) expected.push_back((int)i);
        expected.push_back(-1);
        EXPECT_EQ(index_of(lines->getCoordIndexField()), expected);
        float first[3], last[3];
        coord->getPoint(0, first);
        coord->getPoint((int)c.written - 1, last);
        // Checked for every case because an evaluation at a bad parameter would give NaN or
        // infinity while the point count still looked right. The case with a count of 1 is the
        // most exposed.
        for (int k = 0; k < 3; k++) EXPECT_TRUE(std::isfinite(first[k]) && std::isfinite(last[k]));
        // The closed polygon returns to its start by writing the first point again as the fifth,
        // not by repeating index 0.
        if (c.order == 2 && c.closed) {
            for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(first[k], last[k]);
        }
        hide(curve);
    }
}

// A triangle set keeps its points and triangles; particles become a point set.
TEST_F(GeometryExportTest, TriangleSetsAndParticlesKeepTheirPoints)
{
    // The fourth point belongs to no triangle. It is there to show that a triangle set is written
    // with its whole point list, unlike a subdivision surface, which drops unused vertices.
    const NqVECTOR p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    // The empty braces zero the record's other members, so only the three vertex indices carry
    // data.
    NqTRISETFACE f[1] = {};
    f[0].vertexind[0] = 0, f[0].vertexind[1] = 1, f[0].vertexind[2] = 2;
    add((NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(4), NqTRISA_Points, p, NqTRISA_FaceCount,
                                NqIntToWord(1), NqTRISA_Faces, f, NqTAG_END));
    // Shares the array above but takes only its first three points, so the counts 4 and 3 tell the
    // two nodes apart.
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
    // The faces meet the points in the order 3, 1, 2, 4, which become the new indices 0, 1, 2, 3.
    // The faces 3 1 2 and 2 4 3 are therefore written as 0 1 2 and 2 3 0. Point 0 at (9, 9, 9) is
    // in no face.
    NqOBJ *s = sds({{9, 9, 9}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 1, 0}}, {{3, 1, 2}, {2, 4, 3}});
    ASSERT_NE(s, nullptr);
    // One entry for each source point, the unused one included, so the builder has to carry the
    // renumbering over to the texture coordinates too.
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
    // Written point 0 is source point 3 with uv (0.25, 0.75); the flip makes v 1 - 0.75 = 0.25.
    t->getPoint(0, st);
    EXPECT_FLOAT_EQ(st[0], 0.25f);
    EXPECT_FLOAT_EQ(st[1], 0.25f);
    NormalNode *n = static_cast<NormalNode *>(ifs->getNormalNode());
    ASSERT_NE(n, nullptr);
    // Each face has normals of its own at its corners, 2 faces of 3 corners, so the vertices the
    // triangles share do not share normals. That is why the normals need their own index list
    // running 0 to 5.
    ASSERT_EQ(n->getNVector(), 6);
    float v[3];
    n->getVector(0, v);
    // The triangle (0, 0, 0), (1, 0, 0), (1, 1, 0) runs counterclockwise seen from +z, so its
    // normal is +z. The smooth path writes the opposite sign.
    EXPECT_FLOAT_EQ(v[2], 1.0f) << "a polygonal face's normal is written as it faces";
    EXPECT_EQ(index_of(ifs->getNormalIndexField()), (std::vector<int>{0, 1, 2, -1, 3, 4, 5, -1}));
    EXPECT_FALSE(ifs->getSolid());
    const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
    ASSERT_TRUE(coin.ok);
    EXPECT_EQ(coin.points.size(), 12u);
}

// The export options decide which per-vertex data a polygonal surface writes.
TEST_F(GeometryExportTest, OptionsChooseTheSurfaceData)
{
    NqOBJ *s = sds({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}});
    ASSERT_NE(s, nullptr);
    NqVECTOR uv[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    ASSERT_TRUE(NqSetAttrs(s, NqSUBDIVA_PointwiseUVCoords, uv, NqTAG_END));
    // Adds a vector attribute to the points without giving it any values, so the colours written
    // are the channel's initial ones. The list must end with the end tag, which is how the host
    // knows where to stop.
    NqTAG tags[] = {{NqSUBDIVA_PointwiseID, NqIntToWord(2169600)},
                    {NqSUBDIVA_PointwiseChannel, NqIntToWord(431)},
                    {NqSUBDIVA_PointwiseType, NqIntToWord(NqTID_VECTOR)},
                    {NqSUBDIVA_PointwiseName, (void *)"Color"},
                    {NqTAG_END, nullptr}};
    ASSERT_NE(NqSendMsgA3(s, NqSUBDIVM_ADDPOINTWISEATTRIBUTE, NULL, NULL, tags), nullptr);
    struct Case {
        NqINT normals, uvs, colors;
    };
    // Everything on, then each option off by itself, then everything off. Switching them one at a
    // time shows that an option removes its own node and leaves the other two alone. The same
    // surface is saved each time, so nothing is hidden between cases.
    for (const Case &c : {Case{1, 1, 1}, Case{0, 1, 1}, Case{1, 0, 1}, Case{1, 1, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.normals << c.uvs << c.colors);
        config().ExportNormals = c.normals;
        config().ExportUVs = c.uvs;
        config().ExportColors = c.colors;
        SceneGraph g;
        IndexedFaceSetNode *ifs = saved_ifs(g);
        // The face set itself must be written even when all three options are off.
        ASSERT_NE(ifs, nullptr);
        EXPECT_EQ(ifs->getNormalNode() != nullptr, c.normals != 0);
        EXPECT_EQ(ifs->getTexCoordNode() != nullptr, c.uvs != 0);
        EXPECT_EQ(ifs->getColorNode() != nullptr, c.colors != 0);
        if (c.colors) {
            // A flat list of three components for each of the 3 vertices, hence 9 values.
            const std::vector<float> rgb = static_cast<ColorNode *>(ifs->getColorNode())->getColorField()->values();
            ASSERT_EQ(rgb.size(), 9u);
            EXPECT_FLOAT_EQ(rgb[0], 0.5f) << "a channel's value before it is set";
        }
    }
}

// A smooth surface is written as its triangles with its point normals negated, one per point,
// and its texture coordinates flipped in v.
TEST_F(GeometryExportTest, SmoothSurfacesWriteTheirTrianglesWithNormalsNegated)
{
    // The quad must come back split into the triangles 0 1 2 and 0 2 3. The polygonal type would
    // keep a face as given.
    NqOBJ *s = sds({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, NqSUBDIVTYPE_SMOOTH);
    ASSERT_NE(s, nullptr);
    NqVECTOR uv[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.25, 0.75, 0}};
    ASSERT_TRUE(NqSetAttrs(s, NqSUBDIVA_PointwiseUVCoords, uv, NqTAG_END));
    SceneGraph g;
    IndexedFaceSetNode *ifs = saved_ifs(g);
    ASSERT_NE(ifs, nullptr);
    EXPECT_EQ(coords_of(ifs).size(), 4u);
    EXPECT_EQ(index_of(ifs->getCoordIndexField()), (std::vector<int>{0, 1, 2, -1, 0, 2, 3, -1}));
    NormalNode *n = static_cast<NormalNode *>(ifs->getNormalNode());
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->getNVector(), 4);
    // The quad runs counterclockwise seen from +z, so its own normal is +z and the negated one has
    // z = -1.
    for (int i = 0; i < 4; i++) {
        float v[3];
        n->getVector(i, v);
        EXPECT_FLOAT_EQ(v[2], -1.0f) << i;
    }
    EXPECT_TRUE(ifs->getNormalPerVertex());
    // With one normal per point no separate list is needed: in VRML97, per-vertex normals without
    // a normalIndex are looked up through coordIndex.
    EXPECT_TRUE(index_of(ifs->getNormalIndexField()).empty());
    TextureCoordinateNode *t = static_cast<TextureCoordinateNode *>(ifs->getTexCoordNode());
    ASSERT_NE(t, nullptr);
    float st[2];
    // Point 3 is the one whose u and v differ, uv (0.25, 0.75). It is written as (0.25, 1 - 0.75),
    // so a missing flip or swapped components would show.
    t->getPoint(3, st);
    EXPECT_FLOAT_EQ(st[0], 0.25f);
    EXPECT_FLOAT_EQ(st[1], 0.25f);
    EXPECT_FALSE(ifs->getSolid());
    const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
    ASSERT_TRUE(coin.ok);
    EXPECT_EQ(coin.nodeCounts.count("Normal"), 1u);
}

// Faces with the materials red and blue, exported with per-face texture coordinates in separate
// face sets: the unnamed faces, then red, then blue, one Shape each.
TEST_F(GeometryExportTest, FaceMaterialsGiveOneShapeEach)
{
    NqOBJ *s = sds({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                   {{0, 1, 2}, {1, 4, 5}, {2, 3, 0}, {5, 2, 1}});
    ASSERT_NE(s, nullptr);
    // Gives the listed faces one material through the selection. The ASSERT inside leaves only
    // this lambda, so after a failure the test still runs on to its later checks.
    auto attach = [&](std::vector<NqINT> faces, const char *name) {
        // The resolution has to be set to faces before the selection, since the handles picked
        // next are face numbers and the material goes to the selected faces.
        NqSetAttrs(s, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);
        for (NqINT f : faces) NqSendMsgA3(s, NqPRIMM_SELECTHANDLE, NqIntToWord(f), NULL, NqIntToWord(NqSUBDIVRES_FACE));
        ASSERT_NE(NqSendMsgA3(s, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), (void *)name, NULL), nullptr);
        // Clears the selection for the next call; faces 1 and 3 would otherwise still be selected
        // when blue is attached to face 2.
        NqSendMsgA3(s, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    };
    attach({1, 3}, "red");
    attach({2}, "blue");
    config().ExportFaceUVs = 1;
    config().ExportSeparate = 1;
    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    // Face 0 has no material, faces 1 and 3 are red and face 2 is blue, so the shapes hold 1, 2
    // and 1 faces. The order matters here as well as the counts.
    std::vector<int> faces;
    for (Node *shape : all_of(g, "Shape"))
        faces.push_back(faces_in(static_cast<IndexedFaceSetNode *>(shape->getGeometryNode())));
    EXPECT_EQ(faces, (std::vector<int>{1, 2, 1}));

    // The same scene with separate sets off goes to a second file and a fresh graph, and all four
    // faces now share one Shape.
    config().ExportSeparate = 0;
    SceneGraph one;
    ASSERT_TRUE(export_graph(one, "one.wrl"));
    ASSERT_EQ(all_of(one, "Shape").size(), 1u);
    IndexedFaceSetNode *ifs = static_cast<IndexedFaceSetNode *>(one.findNodeByType("IndexedFaceSet"));
    // Per-face coordinates are not shared between faces: 4 triangles of 3 corners use 12 different
    // entries, though the surface has only 6 points.
    EXPECT_EQ(index_of(ifs->getTexCoordIndexField()),
              (std::vector<int>{0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1}));
}

// A, B and C are half axes, so their lengths decide the shape: three of length 2 give a sphere of
// radius 2, and one of length 3 among them gives an ellipsoid.
NqOBJ *make_sphere(NqVECTOR center, NqVECTOR a, NqVECTOR b, NqVECTOR c)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &center, NqSPHA_A, &a, NqSPHA_B, &b, NqSPHA_C, &c,
                                   NqTAG_END);
}
// P0 is a corner and P1, P2 and P3 are its three neighbours, so the edges are P1 - P0, P2 - P0 and
// P3 - P0. The box's centre is P0 plus half of each edge.
NqOBJ *make_cube(NqVECTOR p0, NqVECTOR p1, NqVECTOR p2, NqVECTOR p3)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3,
                                   NqTAG_END);
}
// A cylinder whose caps are framed by its base axes.
NqOBJ *make_cylinder(NqVECTOR center, NqVECTOR a, NqVECTOR b, NqVECTOR c)
{
    // The first cap lies at the centre and the second at the far end of C: centre (0, 1.5, 0) with
    // C = (0, -3, 0) puts it at (0, -1.5, 0).
    const NqVECTOR p2 = {center.r + c.r, center.s + c.s, center.t + c.t};
    return (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqCYLA_Center, &center, NqCYLA_A, &a, NqCYLA_B, &b, NqCYLA_C, &c,
                                   NqCYLA_P1, &center, NqCYLA_N1, &a, NqCYLA_M1, &b, NqCYLA_P2, &p2, NqCYLA_N2, &a,
                                   NqCYLA_M2, &b, NqTAG_END);
}
// Center is the apex, and the base lies at the far end of C. Unlike the cylinder's, the frame N, M
// of the base is left to the caller, so that the tests can turn it against A and B.
NqOBJ *make_cone(NqVECTOR center, NqVECTOR a, NqVECTOR b, NqVECTOR c, NqVECTOR n, NqVECTOR m)
{
    const NqVECTOR p = {center.r + c.r, center.s + c.s, center.t + c.t};
    return (NqOBJ *)NqObjectCreate(NqCLID_CONE, NqCONEA_Center, &center, NqCONEA_A, &a, NqCONEA_B, &b, NqCONEA_C, &c,
                                   NqCONEA_P, &p, NqCONEA_N, &n, NqCONEA_M, &m, NqTAG_END);
}
// A bilinear mesh of nu by nv points on a wavy sheet.
NqOBJ *make_mesh(int nu, int nv, bool closed_u)
{
    // Points go row by row with u running fastest, the layout that matches CountU and CountV
    // below. Heights alternate between 0 and 0.25 like a chessboard, so the sheet is not flat.
    std::vector<NqVECTOR> p;
    for (int j = 0; j < nv; j++)
        for (int i = 0; i < nu; i++) p.push_back({(double)i, (double)j, 0.25 * ((i + j) % 2)});
    return (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(nu), NqNUMA_CountV, NqIntToWord(nv),
                                   NqNUMA_OrderU, NqIntToWord(2), NqNUMA_OrderV, NqIntToWord(2), NqNUMA_Points3,
                                   p.data(), NqNUMA_ClosedU, NqIntToWord(closed_u ? 1 : 0), NqTAG_END);
}

// Each primitive becomes its native node when its frame stands where the node's placement
// puts it, and a face set otherwise: the crease angle and the faces show the tessellation the
// host was asked for (u by v faces; a closed direction shares its seam).
TEST_F(GeometryExportTest, PrimitivesBecomeNativeNodesOrFaceSets)
{
    // The crease angles expected of face sets: a quarter of pi for cylinders and cones, pi for
    // spheres.
    const double quarter = 0.7853981633974483, pi = 3.141592653589793;
    // A case builds its object through a function, so each is created only when its turn comes.
    // The negative face counts are markers that choose which checks are run.
    struct Case {
        const char *what;
        std::function<NqOBJ *()> make;
        NqINT convert_all, u;
        const char *native; // the node written, NULL for a face set
        double crease;
        int faces; // -1: not counted (the cube's own set), -2: nothing written
        bool sector = false;
    };
    // Face counts are divisions in u times divisions in v. With u at 10, a sphere has 10 by 10 =
    // 100, a cylinder or cut cone 10 by 3 = 30 and a cone 10 by 2 = 20. An open mesh of 5 by 4
    // points has 4 by 3 = 12 faces, and closing it in u adds a column for 5 by 3 = 15.
    const Case cases[] = {
        {"round sphere",
         [] {
             return make_sphere({0, 0, 0}, {0, 0, -2}, {-2, 0, 0}, {0, -2, 0});
         },
         0, 10, "Sphere", 0, 0},
        {"stretched sphere",
         [] {
             // A is 3 long and the others 2, so no single radius describes the shape and a Sphere
             // node cannot hold it.
             return make_sphere({0, 0, 0}, {0, 0, -3}, {-2, 0, 0}, {0, -2, 0});
         },
         0, 10, nullptr, pi, 100},
        {"sphere, all converted",
         [] {
             return make_sphere({0, 0, 0}, {0, 0, -2}, {-2, 0, 0}, {0, -2, 0});
         },
         1, 10, nullptr, pi, 100},
        {"sphere, u of 2",
         [] {
             // A u of 2 could not enclose a volume; 30 faces are 3 by 10, so the count has been
             // raised to 3. The stretched axes make it a face set without the convert option.
             return make_sphere({0, 0, 0}, {0, 0, -3}, {-2, 0, 0}, {0, -2, 0});
         },
         0, 2, nullptr, pi, 30},
        {"centred box",
         [] {
             // The edges are (2, 0, 0), (0, -2, 0) and (0, 0, 2), which puts the centre at (-1, 1,
             // -1) + (1, -1, 1) = the origin, where a Box node has its own.
             return make_cube({-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {-1, 1, 1});
         },
         0, 10, "Box", 0, 0},
        {"box, all converted",
         [] {
             return make_cube({-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {-1, 1, 1});
         },
         1, 10, nullptr, 0, -1},
        {"box on its corner",
         [] {
             // Its edges follow the axes, but its centre is (0.5, 0.5, 0.5) and not the origin, so
             // it is written as a face set.
             return make_cube({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
         },
         0, 10, nullptr, 0, -1},
        {"turned box",
         [] {
             // This one is centred on the origin, but its edges (1, 1, 0) and (1, -1, 0) stand at
             // 45 degrees to the axes. Position alone is thus not enough for a Box node.
             return make_cube({-1, 0, -0.5}, {0, 1, -0.5}, {0, -1, -0.5}, {-1, 0, 0.5});
         },
         0, 10, nullptr, 0, -1},
        {"cylinder along -z",
         [] {
             return make_cylinder({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -3});
         },
         0, 10, "Cylinder", 0, 0},
        {"cylinder as read",
         [] {
             // Runs along y from 1.5 to -1.5, which is how VRML97 itself places a cylinder of
             // height 3.
             return make_cylinder({0, 1.5, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -3, 0});
         },
         0, 10, "Cylinder", 0, 0},
        {"cylinder along x",
         [] {
             // Same shape as a native one but lying along x, a direction that gets no Cylinder
             // node. The result is 10 by 3 faces.
             return make_cylinder({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 0, 0});
         },
         0, 10, nullptr, quarter, 30},
        {"cylinder, all converted",
         [] {
             return make_cylinder({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -3});
         },
         1, 10, nullptr, quarter, 30},
        {"cone, N along B",
         [] {
             // This case and the next differ only in the base's frame, N and M swapped between A
             // and B. Both must stay native.
             return make_cone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 1, 0}, {1, 0, 0});
         },
         0, 10, "Cone", 0, 0},
        {"cone, N along A",
         [] {
             return make_cone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0});
         },
         0, 10, "Cone", 0, 0},
        {"cone as read",
         [] {
             return make_cone({0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -2, 0}, {0, 0, -1}, {-1, 0, 0});
         },
         0, 10, "Cone", 0, 0},
        {"cylinder cut to a sector",
         [] {
             // The frame is that of the native cylinder along -z; only the sector flag, set in the
             // loop, turns it into a face set.
             return make_cylinder({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -3});
         },
         0, 10, nullptr, quarter, 30, true},
        {"cone cut to a sector",
         [] {
             return make_cone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 1, 0}, {1, 0, 0});
         },
         0, 10, nullptr, quarter, 20, true},
        {"cut cone",
         [] {
             // The apex is at the origin, the base at z = 2 and the cut halfway up at z = 1.
             const NqVECTOR apex = {0, 0, 0}, a = {1, 0, 0}, b = {0, 1, 0}, c = {0, 0, 2}, p2 = {0, 0, 1};
             return (NqOBJ *)NqObjectCreate(NqCLID_CUTCONE, NqCUTCONEA_Center, &apex, NqCUTCONEA_A, &a, NqCUTCONEA_B,
                                            &b, NqCUTCONEA_C, &c, NqCUTCONEA_P1, &c, NqCUTCONEA_P2, &p2, NqTAG_END);
         },
         0, 10, nullptr, quarter, 30},
        // What the host cannot evaluate is left out.
        {"mesh without points", [] { return (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqTAG_END); }, 0, 10, nullptr, 0,
         -2},
        {"open bilinear mesh", [] { return make_mesh(5, 4, false); }, 0, 10, nullptr, 0, 12},
        {"bilinear mesh closed in u", [] { return make_mesh(5, 4, true); }, 0, 10, nullptr, 0, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        config().ExportConvertAll = c.convert_all;
        config().ExportU = c.u;
        NqOBJ *o = c.make();
        ASSERT_NE(o, nullptr);
        // Has to happen before the save, as the flag decides between a native node and a face set.
        if (c.sector) NqSendMsgA3(o, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_SECTOR));
        add(o);
        SceneGraph g;
        ASSERT_TRUE(export_graph(g));
        IndexedFaceSetNode *ifs = static_cast<IndexedFaceSetNode *>(g.findNodeByType("IndexedFaceSet"));
        // Tested first, because these cases also have a null native name and would otherwise fall
        // into the branch that demands a face set.
        if (c.faces == -2) {
            EXPECT_EQ(ifs, nullptr);
            for (const char *n : {"Sphere", "Box", "Cylinder", "Cone"}) EXPECT_EQ(g.findNodeByType(n), nullptr) << n;
        } else if (c.native) {
            EXPECT_NE(g.findNodeByType(c.native), nullptr);
            EXPECT_EQ(ifs, nullptr);
        } else {
            ASSERT_NE(ifs, nullptr);
            // A face set must replace the native node, not accompany it.
            for (const char *n : {"Sphere", "Box", "Cylinder", "Cone"}) EXPECT_EQ(g.findNodeByType(n), nullptr) << n;
            // A tessellated object is judged by its crease angle and face count. A box has a fixed
            // set instead: 8 shared corners and 6 quads, marked as clockwise.
            if (c.faces >= 0) {
                EXPECT_FLOAT_EQ(ifs->getCreaseAngle(), (float)c.crease);
                EXPECT_EQ(faces_in(ifs), c.faces);
            } else {
                EXPECT_EQ(coords_of(ifs).size(), 8u);
                EXPECT_FALSE(ifs->getCcw());
                EXPECT_EQ(index_of(ifs->getCoordIndexField()),
                          (std::vector<int>{0, 3, 2, 1, -1, 1, 2, 5, 6, -1, 6, 5, 4, 7, -1,
                                            7, 4, 3, 0, -1, 3, 4, 5, 2, -1, 7, 0, 1, 6, -1}));
            }
        }
        // The next case expects only its own node, so this object is kept out of later files.
        hide(o);
    }
}

// The native nodes' sizes and placements: the sphere's radius, the box's edges, the cylinder
// stood on z and the cone's apex at the object's origin with its base along +z.
TEST_F(GeometryExportTest, NativeNodesKeepTheirSizeAndPlacement)
{
    add(make_sphere({0, 0, 0}, {0, 0, -2}, {-2, 0, 0}, {0, -2, 0}));
    // The edges from P0 are (4, 0, 0), (0, -2, 0) and (0, 0, 1), so the written size is 4, 2, 1:
    // lengths, with the direction of the second edge dropped.
    add(make_cube({-2, 1, -0.5}, {2, 1, -0.5}, {-2, -1, -0.5}, {-2, 1, 0.5}));
    add(make_cylinder({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -3}));
    add(make_cone({0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 2}, {0, 0.5, 0}, {0.5, 0, 0}));
    SceneGraph g;
    ASSERT_TRUE(export_graph(g));
    SphereNode *s = static_cast<SphereNode *>(g.findNodeByType("Sphere"));
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getRadius(), 2.0f);
    BoxNode *b = static_cast<BoxNode *>(g.findNodeByType("Box"));
    ASSERT_NE(b, nullptr);
    float size[3];
    b->getSize(size);
    EXPECT_EQ(std::vector<float>(size, size + 3), (std::vector<float>{4, 2, 1}));
    struct Placed {
        const char *type;
        float rotation[4], translation[3];
    };
    // A VRML97 cylinder is centred on y. A quarter turn about x lays it on z, and -1.5 is the
    // middle between 0 and -3. A VRML97 cone has its apex at +y; the opposite turn points it to
    // -z, and moving by half the height, 1, brings the apex to the origin and the base to z = 2.
    for (const Placed &p : {Placed{"Cylinder", {1, 0, 0, (float)1.5707963267948966}, {0, 0, -1.5f}},
                            Placed{"Cone", {1, 0, 0, (float)-1.5707963267948966}, {0, 0, 1}}}) {
        SCOPED_TRACE(p.type);
        Node *node = g.findNodeByType(p.type);
        ASSERT_NE(node, nullptr);
        // The first parent is the Shape and the second the Transform that places it. The type is
        // checked before the casts below rely on it.
        Node *t = node->getParentNode()->getParentNode();
        ASSERT_TRUE(t->isNode("Transform"));
        float r[4], tr[3];
        static_cast<TransformNode *>(t)->getRotation(r);
        static_cast<TransformNode *>(t)->getTranslation(tr);
        for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(r[k], p.rotation[k]) << k;
        for (int k = 0; k < 3; k++) EXPECT_FLOAT_EQ(tr[k], p.translation[k]) << k;
    }
    EXPECT_FLOAT_EQ(static_cast<CylinderNode *>(g.findNodeByType("Cylinder"))->getHeight(), 3.0f);
    EXPECT_FLOAT_EQ(static_cast<ConeNode *>(g.findNodeByType("Cone"))->getBottomRadius(), 0.5f);
    const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("scene.wrl"));
    ASSERT_TRUE(coin.ok);
    for (const char *n : {"Sphere", "Box", "Cylinder", "Cone"}) EXPECT_EQ(coin.nodeCounts.count(n), 1u) << n;
}

// Face sets of evaluated objects lie on the host's surface: a cylinder along x and a turned box.
TEST_F(GeometryExportTest, FaceSetsLieOnTheHostSurface)
{
    NqOBJ *cyl = add(make_cylinder({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 0, 0}));
    SceneGraph g;
    IndexedFaceSetNode *ifs = saved_ifs(g);
    ASSERT_NE(ifs, nullptr);
    const std::vector<NqVECTOR> points = coords_of(ifs);
    // 10 points around by 4 rows, as 3 divisions in v have 4 edges and the seam is stored once.
    ASSERT_EQ(points.size(), 40u);
    // The same grid evaluated by the host. Stopping i at 9 leaves out u = 1, which would repeat u
    // = 0, while j runs to 3 to include both ends. Points are matched by nearness, so the order in
    // the file does not matter here.
    std::vector<NqVECTOR> surface;
    for (int j = 0; j <= 3; j++)
        for (int i = 0; i < 10; i++) {
            NqVECTOR uv = {i / 10.0, j / 3.0, 0}, p;
            ASSERT_TRUE(NqSendMsgA3(cyl, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), &uv, &p));
            surface.push_back(p);
        }
    for (const NqVECTOR &p : points) {
        double nearest = 1e9;
        // The sum of the coordinate differences is never less than the straight distance, so this
        // limit is slightly the stricter one.
        for (const NqVECTOR &q : surface)
            nearest = std::min(nearest, fabs(p.r - q.r) + fabs(p.s - q.s) + fabs(p.t - q.t));
        EXPECT_LT(nearest, 1e-6) << p.r << " " << p.s << " " << p.t;
    }
    // saved_ifs returns the first face set in the file, which would still be the cylinder's.
    hide(cyl);
    NqOBJ *box = add(make_cube({-1, 0, -0.5}, {0, 1, -0.5}, {0, -1, -0.5}, {-1, 0, 0.5}));
    SceneGraph b;
    ifs = saved_ifs(b);
    ASSERT_NE(ifs, nullptr);
    const std::vector<NqVECTOR> corners = coords_of(ifs);
    ASSERT_EQ(corners.size(), 8u);
    // The u, v, w parameters of the corners in the order the box writes them: round the face w =
    // 0, then round w = 1 starting above corner 3. Unlike the cylinder, corner k is compared with
    // entry k, so the order is tested as well.
    const NqVECTOR at[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}};
    for (int k = 0; k < 8; k++) {
        NqVECTOR expected;
        ASSERT_TRUE(NqSendMsgA3(box, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_OBJECT), (void *)&at[k], &expected));
        EXPECT_VEC(corners[(size_t)k], expected.r, expected.s, expected.t, 1e-6);
    }
}

// The primitives exported and imported again are the same kind of primitive and stand where
// they stood, in absolute space; a cone stays a cone.
TEST_F(GeometryExportTest, PrimitivesComeBackAsThemselves)
{
    // Centring is switched off because the originals and the imported objects are compared by
    // absolute position.
    config().ImportCenter = 0;
    const NqVECTOR at = {1, 2, 3}, turn = {0.3, 0.2, 0.1};
    // Cylinder and cone appear twice, once centred on y as VRML97 draws them and once starting at
    // the origin along z, so both native placements make the round trip.
    std::vector<NqOBJ *> made = {make_sphere({0, 0, 0}, {0, 0, -0.5}, {-0.5, 0, 0}, {0, -0.5, 0}),
                                 make_cube({-1, 0.5, -2}, {1, 0.5, -2}, {-1, -0.5, -2}, {-1, 0.5, 2}),
                                 make_cylinder({0, 1.5, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -3, 0}),
                                 make_cylinder({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, -1}),
                                 make_cone({0, 1, 0}, {0, 0, -1}, {-1, 0, 0}, {0, -2, 0}, {0, 0, -1}, {-1, 0, 0}),
                                 make_cone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 1, 0}, {1, 0, 0})};
    for (NqOBJ *o : made) {
        ASSERT_NE(o, nullptr);
        // All six get the same move and turn, so each node's own placement has to combine
        // correctly with the object's matrix.
        NqSetAttrs(o, NqPRIMA_MatrixTranslate, &at, NqPRIMA_MatrixRotate, &turn, NqTAG_END);
        add(o);
    }
    ASSERT_TRUE(scene->save(path("round.wrl")));
    const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("round.wrl"));
    ASSERT_TRUE(coin.ok);
    // Any face set here would mean that a primitive had lost its type before the import even
    // began.
    EXPECT_EQ(coin.nodeCounts.count("IndexedFaceSet"), 0u);
    ASSERT_TRUE(scene->load(path("round.wrl")));
    const std::vector<NqOBJ *> back = imported();
    // made[i] and back[i] are paired by position below, so the counts must agree first.
    ASSERT_EQ(back.size(), made.size());
    // p is passed by value: the message rewrites the point in place, and the caller's copy stays
    // as it was.
    auto abs = [](NqOBJ *o, NqVECTOR p) {
        NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        return p;
    };
    auto plus = [](NqVECTOR a, NqVECTOR b) { return NqVECTOR{a.r + b.r, a.s + b.s, a.t + b.t}; };
    auto vec = [](NqOBJ *o, NqINT tag) {
        NqVECTOR v = {0, 0, 0};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    };
    auto dist = [](NqVECTOR a, NqVECTOR b) { return sqrt(pow(a.r - b.r, 2) + pow(a.s - b.s, 2) + pow(a.t - b.t, 2)); };
    for (size_t i = 0; i < made.size(); i++) {
        SCOPED_TRACE(i);
        NqCLID was = 0, is = 0;
        NqGetAttrs(made[i], NqRA_ClassID, &was, NqTAG_END);
        NqGetAttrs(back[i], NqRA_ClassID, &is, NqTAG_END);
        // Must stop here on a mismatch, since the attribute tags chosen below from the original's
        // class are used to read the imported object too.
        ASSERT_EQ(is, was);
        // The points that fix each shape: its ends (or corners) in absolute space and its radius.
        std::vector<NqVECTOR> before, after;
        auto points = [&](NqOBJ *o, std::vector<NqVECTOR> &out) {
            if (was == NqCLID_CUBE) {
                for (NqINT t : {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3}) out.push_back(abs(o, vec(o, t)));
                return;
            }
            // Each class has its own tags for centre, C and A, so the tags are picked once and the
            // rest is the same for all three.
            const NqINT center = was == NqCLID_SPHERE ? NqSPHA_Center
                                 : was == NqCLID_CONE ? NqCONEA_Center
                                                      : NqCYLA_Center;
            const NqINT c = was == NqCLID_SPHERE ? NqSPHA_C : was == NqCLID_CONE ? NqCONEA_C : NqCYLA_C;
            const NqINT a = was == NqCLID_SPHERE ? NqSPHA_A : was == NqCLID_CONE ? NqCONEA_A : NqCYLA_A;
            const NqVECTOR m = vec(o, center);
            out.push_back(abs(o, m));
            out.push_back(abs(o, plus(m, vec(o, c))));
            // The radius is measured between two points already in absolute space, so scaling by
            // the object's matrix counts. As only the length is kept, the imported object may be
            // turned about its axis. It is stored as a vector with two zeros to pass through the
            // same comparison.
            out.push_back({dist(abs(o, m), abs(o, plus(m, vec(o, a)))), 0, 0});
        };
        points(made[i], before);
        points(back[i], after);
        ASSERT_EQ(before.size(), after.size());
        for (size_t k = 0; k < before.size(); k++) {
            if (was == NqCLID_SPHERE && k == 1) continue; // a sphere's pole may turn anywhere
            SCOPED_TRACE(k);
            EXPECT_VEC(after[k], before[k].r, before[k].s, before[k].t, 1e-5);
        }
    }
}

NqOBJ *make_ellipse(NqVECTOR center, NqVECTOR a, NqVECTOR b)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_ELLIPSE, NqELLIPSEA_Center, &center, NqELLIPSEA_A, &a, NqELLIPSEA_B, &b,
                                   NqTAG_END);
}
// An ellipsoid segment or hyperboloid around the origin of its space with the caps P1 and P2 on its
// axis C (their frames are not part of the surface).
NqOBJ *make_zone(NqCLID clid, NqVECTOR a, NqVECTOR b, NqVECTOR c, NqVECTOR p1, NqVECTOR p2)
{
    // Each class names its attributes with its own tags. Any class but the hyperboloid takes the
    // ellipsoid segment's tags, so those are the two to pass.
    const NqVECTOR center = {0, 0, 0};
    if (clid == NqCLID_HYPERBOLOID)
        return (NqOBJ *)NqObjectCreate(clid, NqHYPA_Center, &center, NqHYPA_A, &a, NqHYPA_B, &b, NqHYPA_C, &c,
                                       NqHYPA_P1, &p1, NqHYPA_P2, &p2, NqTAG_END);
    return (NqOBJ *)NqObjectCreate(clid, NqELLSEGA_Center, &center, NqELLSEGA_A, &a, NqELLSEGA_B, &b, NqELLSEGA_C, &c,
                                   NqELLSEGA_P1, &p1, NqELLSEGA_P2, &p2, NqTAG_END);
}

// A cut cone with its apex at the origin of its space, its base ring at the end of C and its top
// face at the height top along C.
NqOBJ *make_cut_cone(NqVECTOR a, NqVECTOR b, NqVECTOR c, double top)
{
    // top is a fraction of C: C = (0, 3, 0) with top 0.4 puts the upper face at (0, 1.2, 0).
    const NqVECTOR apex = {0, 0, 0}, p2 = {top * c.r, top * c.s, top * c.t};
    return (NqOBJ *)NqObjectCreate(NqCLID_CUTCONE, NqCUTCONEA_Center, &apex, NqCUTCONEA_A, &a, NqCUTCONEA_B, &b,
                                   NqCUTCONEA_C, &c, NqCUTCONEA_P1, &c, NqCUTCONEA_P2, &p2, NqTAG_END);
}

// The distance from p to the nearest of the points.
double nearest(const NqVECTOR &p, const std::vector<NqVECTOR> &points)
{
    // With no points to compare, the distance stays HUGE_VAL and fails any tolerance.
    double best = HUGE_VAL;
    for (const NqVECTOR &q : points)
        best = std::min(best, sqrt(pow(p.r - q.r, 2) + pow(p.s - q.s, 2) + pow(p.t - q.t, 2)));
    return best;
}

// The cone that is no native node, the cut cone, the ellipse, the ellipsoid segment and the
// hyperboloid are written as face sets of their evaluated surfaces (u by v faces, closed around
// the axis): Coin reads their points on the host's surfaces in each object's own space, and the
// face sets come back as surfaces whose points stand on the originals' in absolute space.
TEST_F(GeometryExportTest, EvaluatedPrimitivesComeBackOnTheirSurfaces)
{
    config().ImportCenter = 0;
    // The grid lambda and the expected face counts below use a fixed 10 around, so ExportU has to
    // agree with them. ExportV sets the 10 divisions of the last two cases.
    config().ExportU = 10;
    config().ExportV = 10;
    const NqVECTOR at = {1, -2, 0.5}, turn = {0.3, -0.2, 0.7};
    struct Case {
        const char *what;
        NqOBJ *object;
        int v; // the divisions along the axis
    };
    // The first cone lies along x and so gets no Cone node. The segment runs from z = -2, the very
    // end of its axis C, to z = 1, so one end closes to a point. The hyperboloid's caps lie at C
    // and -2 C, on either side of its centre.
    const Case cases[] = {
        {"cone along x", make_cone({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}), 2},
        {"cut cone", make_cut_cone({0, 0, 1}, {1, 0, 0}, {0, 3, 0}, 0.4), 3},
        {"ellipse", make_ellipse({0.5, 0, 0}, {0, 0, 2}, {1, 0, 0}), 2},
        {"ellipsoid segment",
         make_zone(NqCLID_ELLIPSOIDSEGMENT, {1.5, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 0, -2}, {0, 0, 1}), 10},
        {"hyperboloid", make_zone(NqCLID_HYPERBOLOID, {0, 1, 0}, {1, 0, 0}, {0, 0, 1.5}, {0, 0, 1.5}, {0, 0, -3}), 10},
    };
    // Each surface's grid of u by v + 1 evaluated points (the turn's seam once) in a space.
    auto grid = [](NqOBJ *o, int v, intptr_t space) {
        std::vector<NqVECTOR> out;
        for (int j = 0; j <= v; j++)
            for (int i = 0; i < 10; i++) {
                NqVECTOR uv = {i / 10.0, (double)j / v, 0}, p = {0, 0, 0};
                // An EXPECT and not an ASSERT, because a failing ASSERT returns nothing and this
                // lambda returns a list. p starts at zero, so a failed evaluation still adds a
                // defined point and the size stays 10 * (v + 1).
                EXPECT_TRUE(NqSendMsgA3(o, NqPRIMM_EVALUATE, NqIntToWord(space), &uv, &p));
                out.push_back(p);
            }
        return out;
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.object, nullptr) << c.what;
        NqSetAttrs(c.object, NqPRIMA_MatrixTranslate, &at, NqPRIMA_MatrixRotate, &turn, NqTAG_END);
        add(c.object);
    }
    ASSERT_TRUE(scene->save(path("evaluated.wrl")));
    const nqtest::CoinVrml coin = nqtest::coinReadVrml(path("evaluated.wrl"));
    ASSERT_TRUE(coin.ok);
    EXPECT_EQ(coin.nodeCounts.count("Cone"), 0u);
    size_t next = 0; // Coin's points, object after object
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<NqVECTOR> own = grid(c.object, c.v, NqSPACE_OBJECT);
        // Checked before reading, so a file with too few points fails here instead of being read
        // past its end.
        ASSERT_LE(next + own.size() * 3, coin.points.size());
        // next keeps running from object to object, which relies on the file holding them in the
        // order they were added. Points are compared in object space because Coin's list holds
        // them as written, before any Transform is applied.
        for (size_t k = 0; k < own.size(); k++, next += 3) {
            const NqVECTOR p = {coin.points[next], coin.points[next + 1], coin.points[next + 2]};
            EXPECT_LT(nearest(p, own), 1e-5) << k;
        }
    }
    // No point may be left over: the grids have 30, 40, 30, 110 and 110 points, 320 together, so
    // 960 floats.
    EXPECT_EQ(next, coin.points.size());

    ASSERT_TRUE(scene->load(path("evaluated.wrl")));
    const std::vector<NqOBJ *> back = imported();
    ASSERT_EQ(back.size(), std::size(cases));
    for (size_t i = 0; i < back.size(); i++) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.what);
        NqCLID clid = 0;
        NqINT points = 0, faces = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(back[i], NqRA_ClassID, &clid, NqSUBDIVA_PointCount, &points, NqSUBDIVA_FaceCount, &faces,
                   NqSUBDIVA_Points, &p, NqTAG_END);
        // A face set carries no trace of the primitive it came from, so the import makes a
        // subdivision surface of it.
        ASSERT_EQ(clid, NqCLID_SUBDIVISION);
        EXPECT_EQ(faces, 10 * c.v);
        // The reference is now the original evaluated in absolute space, because the imported
        // object may share its placement differently between its points and its matrix. Equal
        // counts also show that the seam was not doubled.
        const std::vector<NqVECTOR> absolute = grid(c.object, c.v, NqSPACE_ABSOLUTE);
        ASSERT_EQ(points, (NqINT)absolute.size());
        ASSERT_NE(p, nullptr);
        for (NqINT k = 0; k < points; k++) {
            // Works on a copy, as the conversion overwrites its argument and p points at the list
            // the host handed out.
            NqVECTOR q = p[k];
            NqSendMsgA3(back[i], NqPRIMM_POINTTOABSSPACE, NULL, NULL, &q);
            EXPECT_LT(nearest(q, absolute), 1e-5) << k;
        }
    }
}

// The host's cone is the one VRML97 draws for a Cone node: read in, its evaluation runs from the
// apex at half the height above the origin to the base circle half the height below it.
TEST_F(GeometryExportTest, AnImportedConeEvaluatesAsTheNodeDrawsIt)
{
    config().ImportCenter = 0;
    // Only the geometry is given, without a Transform, so the cone keeps the node's own position
    // centred on the origin.
    vrmltest::write_file(path("cone.wrl"), "#VRML V2.0 utf8\nShape { geometry Cone { bottomRadius 0.5 height 3 } }\n");
    ASSERT_TRUE(scene->load(path("cone.wrl")));
    const std::vector<NqOBJ *> back = imported();
    ASSERT_EQ(back.size(), 1u);
    NqCLID clid = 0;
    NqGetAttrs(back[0], NqRA_ClassID, &clid, NqTAG_END);
    ASSERT_EQ(clid, NqCLID_CONE);
    struct Ring {
        double v, y, radius;
    };
    // Along v the height falls as 1.5 - 3 v and the radius grows as 0.5 v: v = 0.5 gives y = 0 and
    // radius 0.25. The middle ring would expose an evaluation that is right only at its ends.
    for (const Ring &r : {Ring{0, 1.5, 0}, Ring{0.5, 0, 0.25}, Ring{1, -1.5, 0.5}})
        for (int i = 0; i < 8; i++) {
            SCOPED_TRACE(testing::Message() << "u " << i / 8.0 << ", v " << r.v);
            // Starting from NAN makes the checks below fail if the evaluation reports success but
            // leaves p untouched.
            NqVECTOR uv = {i / 8.0, r.v, 0}, p = {NAN, NAN, NAN};
            ASSERT_TRUE(NqSendMsgA3(back[0], NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &uv, &p));
            EXPECT_NEAR(p.s, r.y, 1e-6);
            // The axis is y, so the radius is the distance in x and z. Only that distance is
            // tested, not where u = 0 begins.
            EXPECT_NEAR(sqrt(p.r * p.r + p.t * p.t), r.radius, 1e-6);
        }
}

} // namespace vrmlgeomexport
