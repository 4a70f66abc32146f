// The host's triangle set: its editing methods on each selection resolution, its selections,
// and its safety on faces whose indices are out of range.
#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqtriset.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

typedef std::vector<std::vector<int32_t>> Faces;

class TrisetTest : public LayerTest {
  protected:
    // A set of `points` points on the x axis with `faces` (corner normals up), in edit mode at
    // `resolution` with the selection `sel` ("1" selected) of that resolution.
    static NqOBJ *make(int points, const Faces &faces, int resolution, const char *sel)
    {
        std::vector<NqVECTOR> p;
        for (int i = 0; i < points; i++) p.push_back({(NqFLOAT)i, (NqFLOAT)(i % 2), 0});
        std::vector<NqTRISETFACE> f;
        for (const auto &face : faces) f.push_back({{face[0], face[1], face[2]}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}});
        std::vector<unsigned char> bytes;
        for (const char *c = sel; c && *c; c++) bytes.push_back(*c == '1');
        const NqINT tag = resolution == NqTRISRES_POINT  ? NqTRISA_SelectedVertices
                          : resolution == NqTRISRES_EDGE ? NqTRISA_SelectedEdges
                                                         : NqTRISA_SelectedFaces;
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, W(points), NqTRISA_Points, p.data(),
                                           NqTRISA_FaceCount, W((intptr_t)f.size()), NqTRISA_Faces,
                                           f.empty() ? NULL : f.data(), NqTRISA_SelectResolution, W(resolution), tag,
                                           sel ? bytes.data() : NULL, NqTAG_END);
        NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, W(1));
        return o;
    }

    static std::vector<NqTRISETFACE> faces_of(NqOBJ *o)
    {
        const NqTRISETFACE *f = nullptr;
        NqGetAttrs(o, NqTRISA_Faces, &f, NqTAG_END);
        return f ? std::vector<NqTRISETFACE>(f, f + geti(o, NqTRISA_FaceCount)) : std::vector<NqTRISETFACE>();
    }

    // The faces as their vertex indices, "a b c;" each.
    static std::string indices_of(NqOBJ *o)
    {
        std::string out;
        for (const NqTRISETFACE &f : faces_of(o))
            out += std::to_string(f.vertexind[0]) + " " + std::to_string(f.vertexind[1]) + " " +
                   std::to_string(f.vertexind[2]) + ";";
        return out;
    }
};

} // namespace

TEST_F(TrisetTest, EditingMethodsWorkOnTheSelectionOfTheResolution)
{
    struct Case {
        const char *what;
        int method;
        int points;
        Faces faces;
        int resolution;
        const char *sel;
        bool done;
        int points_after;
        const char *faces_after;
    } cases[] = {
        {"add a face on three points", NqTRISM_ADDFACE, 4, {{0, 1, 2}}, 0, "0111", true, 4, "0 1 2;1 2 3;"},
        {"no face on two points", NqTRISM_ADDFACE, 4, {}, 0, "0110", false, 4, ""},
        {"delete a point and its faces",
         NqPRIMM_DELSELECTEDPOINTS,
         4,
         {{0, 1, 2}, {1, 2, 3}},
         0,
         "1000",
         true,
         3,
         "0 1 2;"},
        {"delete the faces of an edge",
         NqPRIMM_DELSELECTEDPOINTS,
         4,
         {{0, 1, 2}, {1, 2, 3}},
         1,
         "000100",
         true,
         4,
         "0 1 2;"},
        {"delete a face", NqPRIMM_DELSELECTEDPOINTS, 4, {{0, 1, 2}, {1, 2, 3}}, 2, "10", true, 4, "1 2 3;"},
        {"merge two points of two faces",
         NqTRISM_MERGE,
         6,
         {{0, 1, 2}, {3, 4, 5}},
         0,
         "001100",
         true,
         5,
         "0 1 2;2 3 4;"},
        {"no merge of two corners of a face", NqTRISM_MERGE, 3, {{0, 1, 2}}, 0, "110", false, 3, "0 1 2;"},
        {"flip a selected face", NqTRISM_FLIPNORMALS, 4, {{0, 1, 2}, {1, 2, 3}}, 2, "01", true, 4, "0 1 2;1 3 2;"},
        {"flip nothing selected", NqTRISM_FLIPNORMALS, 4, {{0, 1, 2}}, 0, "0000", false, 4, "0 1 2;"},
        {"smooth a point of one corner", NqTRISM_SMOOTH, 3, {{0, 1, 2}}, 0, "100", false, 3, "0 1 2;"},
        {"indices out of range are skipped",
         NqPRIMM_DELSELECTEDPOINTS,
         3,
         {{0, 9, -1}, {0, 1, 2}},
         0,
         "001",
         true,
         2,
         "0 9 -1;"},
        {"a merge next to bad faces", NqTRISM_MERGE, 4, {{0, 7, 8}, {1, 2, 3}}, 0, "1001", true, 3, "0 7 8;1 2 0;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *o = make(c.points, c.faces, c.resolution, c.sel);
        EXPECT_EQ(NqSendMsgA3(o, c.method, NULL, NULL, NULL) != nullptr, c.done);
        EXPECT_EQ(geti(o, NqTRISA_PointCount), c.points_after);
        EXPECT_EQ(indices_of(o), c.faces_after);
        NqObjectDelete(o);
    }
}

TEST_F(TrisetTest, NormalsAreSmoothedFlattenedAndFlipped)
{
    NqOBJ *o = make(4, {{0, 1, 2}, {0, 2, 3}}, 0, "1000");
    std::vector<NqTRISETFACE> f = faces_of(o);
    f[0].normal[0] = {1, 0, 0};
    NqSetAttrs(o, NqTRISA_Faces, f.data(), NqTAG_END);
    ASSERT_NE(NqSendMsgA3(o, NqTRISM_SMOOTH, NULL, NULL, NULL), nullptr);
    f = faces_of(o);
    const NqFLOAT h = sqrt(0.5);
    EXPECT_NEAR(f[0].normal[0].r, h, 1e-12);
    EXPECT_NEAR(f[1].normal[0].t, h, 1e-12);
    EXPECT_EQ(f[0].normal[1].t, 1); // a corner on no selected point keeps its normal
    ASSERT_NE(NqSendMsgA3(o, NqTRISM_FLATTEN, NULL, NULL, NULL), nullptr);
    f = faces_of(o);
    EXPECT_NEAR(f[0].normal[0].t, -1, 1e-12); // (0,0,0) (1,1,0) (2,0,0) faces down
    // Out of edit mode a flip turns every face over.
    NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, NULL);
    EXPECT_EQ(NqSendMsgA(o, NqPRIMM_EDITING, NULL), nullptr);
    ASSERT_NE(NqSendMsgA3(o, NqTRISM_FLIPNORMALS, NULL, NULL, NULL), nullptr);
    EXPECT_EQ(indices_of(o), "0 2 1;0 3 2;");
    EXPECT_NEAR(faces_of(o)[0].normal[0].t, 1, 1e-12);
    NqObjectDelete(o);
}

TEST_F(TrisetTest, SelectionsAreCopiedMadeByAHandleAndRemovedByNull)
{
    NqOBJ *o = make(3, {{0, 1, 2}}, 1, nullptr);
    const unsigned char *edges = (const unsigned char *)1;
    NqGetAttrs(o, NqTRISA_SelectedEdges, &edges, NqTAG_END);
    EXPECT_EQ(edges, nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(3), NULL, NULL), nullptr); // three edges: 0 to 2
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(2), NULL, NULL), o);
    NqGetAttrs(o, NqTRISA_SelectedEdges, &edges, NqTAG_END);
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(std::string(edges, edges + 3), std::string("\0\0\1", 3));
    EXPECT_EQ(NqSendMsgA(o, NqPRIMM_SELECTCOUNT, NULL), W(1));
    // A new face gets an unselected edge row; NULL removes the selection.
    NqSetAttrs(o, NqTRISA_FaceCount, W(2), NqTAG_END);
    NqGetAttrs(o, NqTRISA_SelectedEdges, &edges, NqTAG_END);
    EXPECT_EQ(std::string(edges, edges + 6), std::string("\0\0\1\0\0\0", 6));
    NqSetAttrs(o, NqTRISA_SelectedEdges, NULL, NqTAG_END);
    NqGetAttrs(o, NqTRISA_SelectedEdges, &edges, NqTAG_END);
    EXPECT_EQ(edges, nullptr);
    EXPECT_EQ(NqSendMsgA(o, NqPRIMM_SELECTCOUNT, NULL), W(0));
    NqObjectDelete(o);
}

// Each selection reads as NULL while absent and as its bytes once given, whatever the current
// resolution, also through the primitive's point selection; a resolution outside the three
// leaves the set on one of them, its selection methods still answering.
TEST_F(TrisetTest, EverySelectionIsReadAtEveryResolution)
{
    struct Row {
        NqINT tag;
        std::string bytes; // what a SET gives (the points, the edges, the faces of two faces)
    } rows[] = {{NqTRISA_SelectedVertices, std::string("\1\0\1\1", 4)},
                {NqTRISA_SelectedEdges, std::string("\0\1\0\0\0\1", 6)},
                {NqTRISA_SelectedFaces, std::string("\0\1", 2)}};
    for (int resolution : {NqTRISRES_POINT, NqTRISRES_EDGE, NqTRISRES_FACE}) {
        SCOPED_TRACE(resolution);
        NqOBJ *o = make(4, {{0, 1, 2}, {1, 3, 2}}, resolution, nullptr);
        for (NqINT tag :
             {NqTRISA_SelectedVertices, NqTRISA_SelectedEdges, NqTRISA_SelectedFaces, (NqINT)NqPRIMA_PointsSelection}) {
            const unsigned char *got = (const unsigned char *)1;
            NqGetAttrs(o, tag, &got, NqTAG_END);
            EXPECT_EQ(got, nullptr) << tag;
        }
        for (const Row &r : rows) NqSetAttrs(o, r.tag, r.bytes.data(), NqTAG_END);
        for (const Row &r : rows) {
            const unsigned char *got = nullptr;
            NqGetAttrs(o, r.tag, &got, NqTAG_END);
            ASSERT_NE(got, nullptr) << r.tag;
            EXPECT_EQ(std::string(got, got + r.bytes.size()), r.bytes) << r.tag;
        }
        const unsigned char *points = nullptr;
        NqGetAttrs(o, NqPRIMA_PointsSelection, &points, NqTAG_END);
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(std::string(points, points + 4), rows[0].bytes);
        EXPECT_EQ(NqSendMsgA(o, NqPRIMM_SELECTCOUNT, NULL),
                  W(std::count(rows[resolution].bytes.begin(), rows[resolution].bytes.end(), '\1')));
        NqObjectDelete(o);
    }
    NqOBJ *o = make(3, {{0, 1, 2}}, NqTRISRES_POINT, "010");
    NqSetAttrs(o, NqTRISA_SelectResolution, W(NqTRISRES_OBJECT), NqTAG_END);
    const NqINT now = geti(o, NqTRISA_SelectResolution);
    EXPECT_GE(now, NqTRISRES_POINT);
    EXPECT_LE(now, NqTRISRES_FACE);
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(0), NULL, NULL), o);
    NqSendMsgA3(o, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    EXPECT_EQ(NqSendMsgA(o, NqPRIMM_SELECTCOUNT, NULL), W(0));
    NqObjectDelete(o);
}

// A SET takes a count within its bound, with the points of the same SET whatever their order,
// and takes the points whole or not at all.
TEST_F(TrisetTest, CountsAreBoundedAndPointsTakenWhole)
{
    const NqFLOAT nan = NAN;
    NqVECTOR three[] = {{5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    NqVECTOR bad[] = {{5, 0, 0}, {nan, 0, 0}};
    struct Case {
        const char *what;
        std::vector<NqTAG> tags;
        int count;     // the points after
        NqFLOAT first; // the first point's x after
    } cases[] = {
        {"count then points", {{NqTRISA_PointCount, W(3)}, {NqTRISA_Points, three}}, 3, 5},
        {"points then count", {{NqTRISA_Points, three}, {NqTRISA_PointCount, W(3)}}, 3, 5},
        {"a smaller count", {{NqTRISA_PointCount, W(1)}}, 1, 0},
        {"a count below 0", {{NqTRISA_PointCount, W(-1)}}, 2, 0},
        {"a count beyond the bound", {{NqTRISA_PointCount, W((1 << 24) + 1)}}, 2, 0},
        {"points at a count refused", {{NqTRISA_PointCount, W(-1)}, {NqTRISA_Points, three}}, 2, 0},
        {"a point that is no number", {{NqTRISA_Points, bad}}, 2, 0},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *o = make(2, {}, 0, nullptr);
        c.tags.push_back({NqTAG_END, NULL});
        NqSetAttrsA(o, c.tags.data());
        EXPECT_EQ(geti(o, NqTRISA_PointCount), c.count);
        const NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqTRISA_Points, &p, NqTAG_END);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p[0].r, c.first);
        NqObjectDelete(o);
    }
}

namespace {

// The position field moves the points of the selected area, only the components its mask names.
TEST_F(TrisetTest, SelectedPointsTakeTheComponentsTheMaskNames)
{
    struct Case {
        const char *what;
        int resolution;
        const char *sel;
        intptr_t mask;
        NqVECTGVAL value;
        std::vector<NqVECTOR> expected;
    } cases[] = {
        {"y of point 1",
         NqTRISRES_POINT,
         "0100",
         2,
         {{7, 5, 7}, 0, {0, 0, 0}},
         {{0, 0, 0}, {1, 5, 0}, {2, 0, 0}, {3, 1, 0}}},
        {"all of a face",
         NqTRISRES_FACE,
         "10",
         0,
         {{0, 0, 1}, 0, {1, 1, 1}},
         {{0, 0, 1}, {1, 1, 1}, {2, 0, 1}, {3, 1, 0}}},
        // edge 3 is the first of face 1, from point 1 to point 3
        {"relative x of an edge",
         NqTRISRES_EDGE,
         "000100",
         1,
         {{2, 0, 0}, 0, {1, 0, 0}},
         {{0, 0, 0}, {3, 1, 0}, {2, 0, 0}, {5, 1, 0}}},
        {"nothing selected",
         NqTRISRES_POINT,
         "0000",
         7,
         {{9, 9, 9}, 0, {0, 0, 0}},
         {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}},
    };
    for (const Case &c : cases) {
        NqOBJ *o = make(4, {{0, 1, 2}, {1, 3, 2}}, c.resolution, c.sel);
        NqSendMsgA3(o, NqPRIMM_SETSELECTEDPOINTS, W(c.mask), (void *)&c.value, NULL);
        const NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqTRISA_Points, &p, NqTAG_END);
        ASSERT_NE(p, nullptr) << c.what;
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(p[i].r, c.expected[i].r) << c.what << " point " << i;
            EXPECT_EQ(p[i].s, c.expected[i].s) << c.what << " point " << i;
            EXPECT_EQ(p[i].t, c.expected[i].t) << c.what << " point " << i;
        }
        NqObjectDelete(o);
    }
}

} // namespace

// Weighted handles: a weight per point, edge and face kept apart from the current resolution;
// the connectivity data answers the same neighbours as the slow way, and data of another set
// (or freed) is neither read nor freed.
namespace {
int neighbours_hook(void *data, NqOBJ *, void *, NqINT index, NqINT type)
{
    if (type == NqH_POINT) ((std::vector<int> *)data)->push_back(index);
    return 1;
}

std::vector<int> neighbours(NqOBJ *o, int point, void *data)
{
    std::vector<int> out;
    NqSendMsg(o, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)&neighbours_hook, NqRA_HookData, &out, NqPRIMA_PointSpace,
              W(NqSPACE_OBJECT), NqPRIMA_Connected, W(point), NqPRIMA_ConnectData, data, NqTAG_END);
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST_F(TrisetTest, WeightedHandlesAndConnectivity)
{
    NqOBJ *o = make(5, {{0, 1, 2}, {1, 3, 2}, {3, 4, 2}}, NqTRISRES_EDGE, nullptr);
    NqOBJ *other = make(5, {{0, 1, 2}}, NqTRISRES_POINT, nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(2), W(300), W(NqH_POINT)), o);
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(4), W(80), W(NqH_EDGE)), o);
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(9), W(80), W(NqH_EDGE)), nullptr) << "three faces: 9 edges";
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, W(2), NULL, W(NqH_POINT))), 255) << "capped";
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, W(4), NULL, W(NqH_EDGE))), 80);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, W(4), NULL, W(NqH_FACE))), 0);
    // A point is unselected as a point, whatever the resolution (here edges): edge 4 keeps its weight.
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, W(4), W(90), W(NqH_POINT)), o);
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_UNSELECTHANDLE, W(4), NULL, W(NqH_POINT)), o);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, W(4), NULL, W(NqH_POINT))), 0);
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, W(4), NULL, W(NqH_EDGE))), 80);
    void *data = NqSendMsgA3(o, NqPRIMM_BEGINFINDCONNECTED, NULL, NULL, NULL);
    ASSERT_NE(data, nullptr);
    for (int p = 0; p < 5; p++) EXPECT_EQ(neighbours(o, p, data), neighbours(o, p, nullptr)) << p;
    EXPECT_EQ(neighbours(o, 2, data), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(NqSendMsgA3(other, NqPRIMM_ENDFINDCONNECTED, NULL, NULL, data), nullptr) << "not its data";
    EXPECT_EQ(neighbours(other, 2, data), (std::vector<int>{0, 1})) << "another set's data is not read";
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_ENDFINDCONNECTED, NULL, NULL, data), (void *)1);
    NqObjectDelete(other);
    NqObjectDelete(o);
}

// The points joined to a point come once each, in ascending order, with or without the
// connectivity data, however many there are (here the centre of a fan of 24 faces); a hook that
// stops ends the enumeration, which answers nothing then.
namespace {
struct Collected {
    std::vector<int> points;
    size_t stop_after = 0; // 0: never
};
int collect_hook(void *data, NqOBJ *, void *, NqINT index, NqINT)
{
    Collected *c = (Collected *)data;
    c->points.push_back(index);
    return c->stop_after == 0 || c->points.size() < c->stop_after;
}
} // namespace

TEST_F(TrisetTest, JoinedPointsComeOnceInOrderHoweverManyThereAre)
{
    constexpr int kRim = 24;
    Faces fan;
    for (int i = 1; i <= kRim; i++) fan.push_back({0, i, i % kRim + 1});
    fan.push_back({0, 2, 1}); // the same edges again, turned the other way
    NqOBJ *o = make(kRim + 1, fan, NqTRISRES_POINT, nullptr);
    void *data = NqSendMsgA3(o, NqPRIMM_BEGINFINDCONNECTED, NULL, NULL, NULL);
    ASSERT_NE(data, nullptr);
    std::vector<int> rim;
    for (int i = 1; i <= kRim; i++) rim.push_back(i);
    for (void *d : {data, (void *)nullptr}) {
        SCOPED_TRACE(d ? "with the data" : "the slow way");
        for (int p = 0; p <= kRim; p++) {
            Collected c;
            NqSendMsg(o, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)&collect_hook, NqRA_HookData, &c, NqPRIMA_PointSpace,
                      W(NqSPACE_OBJECT), NqPRIMA_Connected, W(p), NqPRIMA_ConnectData, d, NqTAG_END);
            std::vector<int> want = p == 0 ? rim : std::vector<int>{0, (p + kRim - 2) % kRim + 1, p % kRim + 1};
            std::sort(want.begin(), want.end());
            EXPECT_EQ(c.points, want) << "point " << p;
        }
        Collected stopped;
        stopped.stop_after = 5;
        EXPECT_EQ(NqSendMsg(o, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)&collect_hook, NqRA_HookData, &stopped,
                            NqPRIMA_PointSpace, W(NqSPACE_OBJECT), NqPRIMA_Connected, W(0), NqPRIMA_ConnectData, d,
                            NqTAG_END),
                  nullptr);
        EXPECT_EQ(stopped.points, std::vector<int>(rim.begin(), rim.begin() + 5));
    }
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_ENDFINDCONNECTED, NULL, NULL, data), (void *)1);
    NqObjectDelete(o);
}
