// The level-of-detail reducer: how many vertices stay, the failures in and out of level mode, the
// removal order of the shortest edges, the progress it reports, and the undoable extension
// method of the primitive layer.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqsubdiv.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "plugins/io/vrml/vrmlreduce.h"
#include "vrmltest_support.h"

namespace vrmlreduce {

using ReduceTest = vrmltest::VrmlTest;

struct Surface {
    std::vector<NqVECTOR> points;
    std::vector<std::vector<NqINT>> faces;
};

// w x h points one unit apart (whole numbers, so that a weld's mean of equal points is exact), in
// quads.
Surface grid(int w, int h)
{
    Surface s;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) s.points.push_back(NqVECTOR{(double)x, (double)y, (double)((x * y) % 3)});
    for (int y = 0; y + 1 < h; y++)
        for (int x = 0; x + 1 < w; x++) {
            const NqINT i = y * w + x;
            s.faces.push_back({i, i + 1, i + 1 + w, i + w});
        }
    return s;
}

NqOBJ *make(const Surface &s)
{
    std::vector<std::vector<NqINT>> faces = s.faces;
    std::vector<NqSUBDIVFACE> records;
    for (auto &f : faces) records.push_back(NqSUBDIVFACE{(NqINT)f.size(), f.data(), NULL, NULL, NULL, 0});
    return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqRA_Name, "Surface", NqSUBDIVA_PointCount,
                                   NqIntToWord((NqINT)s.points.size()), NqSUBDIVA_Points, s.points.data(),
                                   NqSUBDIVA_FaceCount, NqIntToWord((NqINT)records.size()), NqSUBDIVA_Faces,
                                   records.data(), NqTAG_END);
}

std::vector<NqVECTOR> points_of(NqOBJ *sds)
{
    NqINT n = 0;
    NqVECTOR *p = nullptr;
    NqGetAttrs(sds, NqSUBDIVA_PointCount, &n, NqSUBDIVA_Points, &p, NqTAG_END);
    return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>();
}

using Key = std::tuple<double, double, double>;
Key key(const NqVECTOR &v) { return Key{v.r, v.s, v.t}; }

bool reduce(NqOBJ *sds, double ratio, int algorithm, int level_mode)
{
    NqTAG tags[] = {{NqLODA_Ratio, &ratio}, {NqLODA_Algorithm, NqIntToWord(algorithm)}, {NqTAG_END, NULL}};
    return ReduceSubdiv(sds, tags, nullptr, level_mode);
}

// Half of 1000 vertices stay: exactly with the shortest edges (one point a removal), at most with
// the tree (a removal merges a whole cell); every point left is one of the original points.
TEST_F(ReduceTest, HalfTheVerticesStayAndEachIsAnOriginalPoint)
{
    const Surface s = grid(40, 25);
    std::set<Key> original;
    for (const NqVECTOR &p : s.points) original.insert(key(p));
    const struct {
        int algorithm;
        bool exact;
    } cases[] = {{0, false}, {1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.algorithm);
        NqOBJ *sds = make(s);
        ASSERT_TRUE(reduce(sds, 0.5, c.algorithm, 0));
        const std::vector<NqVECTOR> now = points_of(sds);
        if (c.exact) {
            EXPECT_EQ(now.size(), 500u);
        } else {
            EXPECT_LE(now.size(), 500u);
        }
        EXPECT_GT(now.size(), 300u);
        std::set<Key> distinct;
        for (const NqVECTOR &p : now) {
            EXPECT_TRUE(original.count(key(p))) << p.r << " " << p.s << " " << p.t;
            distinct.insert(key(p));
        }
        EXPECT_EQ(distinct.size(), now.size()) << "coincident points are welded";
        NqObjectDelete(sds);
    }
}

// A ratio above 1 keeps every vertex and still welds coincident ones; too few vertices keep the
// surface outside level mode and take it out of its level in level mode; a ratio of 0 fails.
TEST_F(ReduceTest, SmallSurfacesAndRatiosOutsideTheRange)
{
    // Two triangles side by side, the shared corners given twice.
    Surface twice;
    twice.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    twice.faces = {{0, 1, 2}, {3, 4, 5}};
    NqOBJ *sds = make(twice);
    EXPECT_TRUE(reduce(sds, 2.0, 1, 0));
    EXPECT_EQ(points_of(sds).size(), 4u);
    NqObjectDelete(sds);

    Surface three;
    three.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    three.faces = {{0, 1, 2}};
    const struct {
        double ratio;
        int level_mode;
        bool reduced, stays;
    } cases[] = {{0.5, 0, true, true}, {0.5, 1, false, false}, {0.0, 0, false, true}, {-1, 1, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ratio);
        SCOPED_TRACE(c.level_mode);
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqOBJ *tri = scene->add(make(three), level);
        NqSendMsgA3(tri, NqRM_REF, NULL, NULL, NULL);
        EXPECT_EQ(reduce(tri, c.ratio, 1, c.level_mode), c.reduced);
        EXPECT_EQ(vrmltest::children(level).size(), c.stays ? 1u : 0u);
        EXPECT_EQ(points_of(tri).size(), 3u) << "nothing is removed";
        NqSendMsgA3(tri, NqRM_UNREF, NULL, NULL, NULL);
        NqObjectDelete(level);
    }
}

// Among edges of one length the one given first goes first; of its two ends the one farther
// from the middle of the box stays, at equal distances the one of the higher index.
TEST_F(ReduceTest, ShortestEdgeTiesKeepTheHigherIndex)
{
    CMinDist m;
    ASSERT_TRUE(m.Initialize(3, 4, 1, 4));
    const double corners[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    for (const auto &c : corners) ASSERT_TRUE(m.InsertPoint(c));
    const int face[] = {0, 1, 2, 3};
    ASSERT_TRUE(m.InsertFace(4, face));
    ASSERT_TRUE(m.Create());
    const std::vector<CMinDist::Edge> edges = m.Edges();
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(std::make_pair(edges.back().a, edges.back().b), std::make_pair(1, 2)) << "the first of the short ones";
    m.RemovePoint(2);
    EXPECT_EQ(m.GetSize(), 3);
    m.UpdateIndices();
    EXPECT_EQ(m.GetDataIndex(1), m.GetDataIndex(2));
    const double *at = m.GetData(1);
    ASSERT_TRUE(at);
    EXPECT_EQ(std::vector<double>(at, at + 3), (std::vector<double>{2, 1, 0}));
    // The edges that named point 1 now name 2: 0-2 (the diagonal) moved in front of the short
    // one left.
    std::vector<std::pair<int, int>> pairs;
    for (const CMinDist::Edge &e : m.Edges()) pairs.push_back({e.a, e.b});
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 2}, {2, 3}, {0, 3}}));
}

// A face naming a point that was not given, or more faces than announced, are refused.
TEST_F(ReduceTest, FacesOutsideThePointsAreRefused)
{
    for (int algorithm = 0; algorithm < 2; algorithm++) {
        SCOPED_TRACE(algorithm);
        std::unique_ptr<CAlgorithm> a(algorithm ? (CAlgorithm *)new CMinDist : new CNTree);
        ASSERT_TRUE(a->Initialize(3, 3, 1, 3));
        const double p[3] = {0, 0, 0};
        for (int i = 0; i < 3; i++) ASSERT_TRUE(a->InsertPoint(p));
        EXPECT_FALSE(a->InsertPoint(p)) << "more points than announced";
        const int outside[] = {0, 1, 3}, negative[] = {0, -1, 2}, good[] = {0, 1, 2};
        EXPECT_FALSE(a->InsertFace(3, outside));
        EXPECT_FALSE(a->InsertFace(3, negative));
        EXPECT_FALSE(a->InsertFace(4, good)) << "more corners than announced";
        EXPECT_TRUE(a->InsertFace(3, good));
        EXPECT_FALSE(a->InsertFace(3, good)) << "more faces than announced";
    }
}

// Steps cover their share of the range; sub-steps share the current step.
TEST_F(ReduceTest, NestedRangesReportTheirFractions)
{
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    ASSERT_NE(p, nullptr);
    CProgressBar bar(p, false);
    bar.Begin();
    bar.SetRange(0, 0.9, 10);
    std::vector<NqINT> seen;
    for (int i = 0; i < 3; i++) {
        bar.Advance();
        NqINT at = -1;
        NqGetAttrs(p, NqPROGREA_Position, &at, NqTAG_END);
        seen.push_back(at);
    }
    EXPECT_EQ(seen, (std::vector<NqINT>{9, 18, 27}));
    bar.SetSubRange(3);
    bar.SubAdvance();
    NqINT at = -1;
    NqGetAttrs(p, NqPROGREA_Position, &at, NqTAG_END);
    EXPECT_EQ(at, 30);
    // The steps used up, neither step nor sub-step reports any more.
    for (int i = 3; i < 10; i++) bar.Advance();
    NqGetAttrs(p, NqPROGREA_Position, &at, NqTAG_END);
    EXPECT_EQ(at, 90);
    bar.Advance();    // would be 99
    bar.SubAdvance(); // would be past 90
    NqGetAttrs(p, NqPROGREA_Position, &at, NqTAG_END);
    EXPECT_EQ(at, 90);
    bar.End();
    NqObjectDelete(p);
}

// The layer's method reduces the selected surfaces in one undo step: undo gives the points back
// exactly.
TEST_F(ReduceTest, UndoAfterTheLayerMethodRestoresThePoints)
{
    const Surface s = grid(12, 10);
    NqOBJ *sds = make(s);
    NqSendMsgA3(scene->prims, NqOLAYM_INSERT, NULL, NULL, sds);
    NqSendMsgA3(scene->prims, NqOLAYM_SELECTOBJ, NULL, NULL, sds);
    double ratio = 0.5;
    ASSERT_TRUE(NqSendEMsgA3(scene->prims, (char *)"VRMLReduceSDS", &ratio, NqIntToWord(1), NULL));
    ASSERT_EQ(points_of(sds).size(), 60u);
    ASSERT_TRUE(NqSendMsgA3(scene->prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    const std::vector<NqVECTOR> back = points_of(sds);
    ASSERT_EQ(back.size(), s.points.size());
    for (size_t i = 0; i < back.size(); i++) EXPECT_EQ(key(back[i]), key(s.points[i])) << i;
}

} // namespace vrmlreduce
