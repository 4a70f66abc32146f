// Our VRML97 files as Coin reads them, and Coin's files as we read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/vrml97/vrml97_scene.h"
#include "support/vrml_coin.h"

namespace {

using namespace vrml97;
using namespace vrml97test;

// Groups a flat x, y, z list into triples and sorts them lexicographically, so two lists compare
// equal whatever order their points were visited in. Repeated points stay, so their number counts
// too; one or two floats left over at the end are dropped.
std::vector<std::array<float, 3>> sortedPoints(const std::vector<float> &flat)
{
    std::vector<std::array<float, 3>> p;
    for (size_t i = 0; i + 2 < flat.size(); i += 3) p.push_back({flat[i], flat[i + 1], flat[i + 2]});
    std::sort(p.begin(), p.end());
    return p;
}

// What Coin's helper answers, from our graph: distinct nodes, points, coordinate indices.
nqtest::CoinVrml expected(const Parser &g)
{
    nqtest::CoinVrml e;
    e.ok = true;
    e.nodeCounts = countNodes(g);
    e.topLevelNodes = g.getNNodes();
    // The walk covers the whole graph, not just the top level, and passes over instance nodes, so
    // that coordinates shared by several shapes add their points once.
    for (const Node *n = g.getNodes(); n; n = n->nextTraversal()) {
        if (n->isInstanceNode()) continue;
        if (n->isNode("Coordinate")) {
            const auto &v = static_cast<const CoordinateNode *>(n)->getPointField()->values();
            e.points.insert(e.points.end(), v.begin(), v.end());
        }
        // Only these two node types are asked for the field; the pointer stays null for all
        // others, and the cast below relies on that.
        const Field *ci =
            n->isNode("IndexedFaceSet") || n->isNode("IndexedLineSet") ? n->getField("coordIndex") : nullptr;
        if (ci) {
            const auto &v = static_cast<const MFInt32 *>(ci)->values();
            e.coordIndex.insert(e.coordIndex.end(), v.begin(), v.end());
        }
    }
    return e;
}

void expectCoinSees(const std::string &file, const Parser &g)
{
    const nqtest::CoinVrml got = nqtest::coinReadVrml(file), want = expected(g);
    // A failed assertion leaves only this helper: the calling test runs on.
    ASSERT_TRUE(got.ok) << file;
    EXPECT_EQ(got.nodeCounts, want.nodeCounts);
    EXPECT_EQ(got.topLevelNodes, want.topLevelNodes);
    EXPECT_EQ(sortedPoints(got.points), sortedPoints(want.points));
    // Indices are compared as a sorted collection, the -1 separators included: a lost or changed
    // index shows, but the order within a face does not.
    std::vector<int32_t> a = got.coordIndex, b = want.coordIndex;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

TEST(Vrml97Coin, CoinReadsWhatWeWriteAndWeReadWhatCoinWrites)
{
    TempDir dir;
    SceneGraph g;
    buildEveryNode(g);
    ASSERT_TRUE(g.save(dir.file("ours.wrl").c_str()));
    expectCoinSees(dir.file("ours.wrl"), g);

    ASSERT_TRUE(nqtest::coinRewriteVrml(dir.file("ours.wrl"), dir.file("coin.wrl")));
    SceneGraph back;
    ASSERT_TRUE(back.load(dir.file("coin.wrl").c_str()))
        << back.getParserErrorLineNumber() << ": " << back.getParserErrorToken().getValue() << " "
        << back.getParserErrorMessage().getValue();
    expectSameGraph(g, back, true);
    // And what we make of Coin's file, Coin reads as before.
    ASSERT_TRUE(back.save(dir.file("again.wrl").c_str()));
    const nqtest::CoinVrml again = nqtest::coinReadVrml(dir.file("again.wrl"));
    // Coin reads a file of one top-level group into that group: its own group again.
    const nqtest::CoinVrml want = expected(g);
    EXPECT_EQ(again.nodeCounts, want.nodeCounts);
    EXPECT_EQ(sortedPoints(again.points), sortedPoints(want.points));
}

TEST(Vrml97Coin, AMeshAndItsSharedCoordinatesSurviveBothWays)
{
    TempDir dir;
    SceneGraph g;
    IndexedFaceSetNode *ifs = new IndexedFaceSetNode;
    CoordinateNode *c = new CoordinateNode;
    c->setName("Grid");
    // Row by row, so point (x, y) has index y * 10 + x. The steps are binary fractions, exact in a
    // float, which suits the exact comparison of points.
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++) c->addPoint((float)x * 0.5f, (float)y * 0.25f, (float)(x * y) * 0.125f);
    // One triangle per grid cell: cell (0, 0) gives 0, 1, 11, -1. Stopping at 8 keeps the largest
    // index, 88 + 11, at 99, the last point.
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 9; x++)
            for (int i : {y * 10 + x, y * 10 + x + 1, y * 10 + x + 11, -1}) ifs->addCoordIndex(i);
    ASSERT_TRUE(ifs->addChildNode(c));
    g.addNode(shapeWith(ifs));
    IndexedLineSetNode *ils = new IndexedLineSetNode;
    ASSERT_TRUE(ils->addChildNode(c->createInstanceNode()));
    // The grid's four corners, back to the first to close the outline; -1 ends the line.
    for (int i : {0, 9, 99, 90, 0, -1}) ils->addCoordIndex(i);
    g.addNode(shapeWith(ils));
    ASSERT_TRUE(g.save(dir.file("mesh.wrl").c_str()));
    expectCoinSees(dir.file("mesh.wrl"), g);
    ASSERT_TRUE(nqtest::coinRewriteVrml(dir.file("mesh.wrl"), dir.file("coin.wrl")));
    SceneGraph back;
    ASSERT_TRUE(back.load(dir.file("coin.wrl").c_str())) << back.getParserErrorToken().getValue();
    expectSameGraph(g, back, true);
}

} // namespace
