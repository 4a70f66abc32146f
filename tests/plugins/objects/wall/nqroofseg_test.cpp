// The roof's outline curves and ridge segments, built from real NURBS curves in levels: the
// overhang, the automatic ridge, splits at crossings, neighbours and extents, and the removal of
// segments the outline does not reach.
#include <math.h>

#include <algorithm>
#include <vector>

#include "nqroofseg.h"
#include "oops/nqmem.h"
#include "support/wall_fixture.h"

using namespace nqwall;

namespace {

const NqFLOAT H = 2.1; // rise of the ridge above the eave plane

class RoofSegTest : public AppFixture {
  protected:
    NqROOFCREATOR rc;
    NqLIST segs;
    std::vector<NqOBJ *> levels;
    int *counts = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        start();
    }

    void TearDown() override
    {
        finish();
        for (NqOBJ *l : levels) NqObjectDelete(l);
        AppFixture::TearDown();
    }

    // An empty build record and segment list in the frame: eave plane y = 0, up along y, hor
    // along x, vert = unit(up x hor) = -z.
    void start()
    {
        memset(&rc, 0, sizeof rc);
        NqNewList(&rc.curves);
        NqNewList(&segs);
        rc.up = {0, H, 0};
        rc.upunit = {0, 1, 0};
        rc.orig = {0, 0, 0};
        rc.hor = {1, 0, 0};
        rc.vert = {0, 0, -1};
        counts = nullptr;
    }

    // Frees what the build made, as the rebuild does.
    void finish()
    {
        if (counts) NqFreeMem(counts, sizeof(int) * rc.scnt);
        while (NqBOUNDARYCURVE *c = (NqBOUNDARYCURVE *)NqRemHead(&rc.curves)) {
            NqFreeMem(c->p, sizeof(NqVECTOR) * c->cnt);
            NqFreeMem(c, sizeof *c);
        }
        while (NqNODE *n = NqRemHead(&segs)) NqFreeMem(n, sizeof(NqROOFSEG));
        if (rc.segpoints) NqFreeMem(rc.segpoints, sizeof(NqVECTOR) * rc.salloccnt);
        if (rc.projected) NqFreeMem(rc.projected, sizeof(NqVECTOR) * rc.scnt);
        counts = nullptr;
    }

    // A level of order-2 curves (polylines); each curve a list of points and a closed flag.
    NqOBJ *level_of(const std::vector<std::pair<std::vector<NqVECTOR>, bool>> &curves)
    {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        levels.push_back(level);
        for (const auto &c : curves) {
            NqOBJ *curve =
                (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw((long long)c.first.size()),
                                        NqNUA_Points3, c.first.data(), NqNUA_Closed, nqw(c.second), NqTAG_END);
            EXPECT_TRUE(NqSendMsgA3(level, NqLEVM_ADDTAIL, level, NULL, curve));
        }
        return level;
    }

    static std::vector<NqVECTOR> rectangle(NqFLOAT x0, NqFLOAT z0, NqFLOAT x1, NqFLOAT z1, NqFLOAT y = 0)
    {
        return {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    }

    // Ridge lines drawn at the ridge height from (x, z) pairs.
    NqOBJ *ridges(const std::vector<std::vector<std::pair<NqFLOAT, NqFLOAT>>> &lines)
    {
        std::vector<std::pair<std::vector<NqVECTOR>, bool>> curves;
        for (const auto &line : lines) {
            std::vector<NqVECTOR> points;
            for (auto xz : line) points.push_back({xz.first, H, xz.second});
            curves.push_back({points, false});
        }
        return level_of(curves);
    }

    // The whole preparation the rebuild runs on the outline and the ridge lines.
    void prepare(NqOBJ *outline, NqFLOAT offset, NqOBJ *ridge_lines)
    {
        ASSERT_TRUE(PrepareOutlineCurves(outline, &rc, offset));
        if (ridge_lines) {
            ASSERT_TRUE(CollectRoofSegments(ridge_lines, &segs, &rc));
        }
        if (NqListIsEmpty(&segs)) {
            NqROOFSEG *s = (NqROOFSEG *)NqAllocMem(sizeof(NqROOFSEG), NqMEMF_CLEAR);
            NqAddTail(&segs, &s->n);
            ASSERT_TRUE(InitAutoSegment(&rc, s));
        }
        ASSERT_TRUE(RoofPointsToBasePlane(&rc));
        InitRoofSegments(&segs, &rc);
        SetSegmentNeighgbors(&segs);
        SegBoundaries(&rc, &segs);
        counts = CountSegmentsPerPoint(&rc, &segs);
        ASSERT_TRUE(counts);
    }

    std::vector<NqROOFSEG *> segments()
    {
        std::vector<NqROOFSEG *> v;
        for (NqNODE *n = segs.head; n->next; n = n->next) v.push_back((NqROOFSEG *)n);
        return v;
    }

    const NqBOUNDARYCURVE *first_curve() { return (const NqBOUNDARYCURVE *)rc.curves.head; }

    int count_at(NqFLOAT x, NqFLOAT z)
    {
        for (int i = 0; i < rc.scnt; i++)
            if (fabs(rc.segpoints[i].r - x) < 1e-9 && fabs(rc.segpoints[i].t - z) < 1e-9) return counts[i];
        return -1;
    }
};

TEST_F(RoofSegTest, OutlineMovesByTheOverhangAndGetsOneRidgeAlongItsLongerSide)
{
    struct Case {
        const char *name;
        NqFLOAT w, d, offset;
        NqVECTOR ridge_dir;
        NqFLOAT ridge_len;
    } cases[] = {
        {"10 x 6 outward", 10, 6, 0.5, {1, 0, 0}, 11},
        {"10 x 6 inward", 10, 6, -0.5, {1, 0, 0}, 9},
        {"6 x 10 outward", 6, 10, 0.5, {0, 0, -1}, 11},
        {"square", 4, 4, 0.5, {1, 0, 0}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        finish();
        start();
        prepare(level_of({{rectangle(0, 0, c.w, c.d), true}}), c.offset, nullptr);

        ASSERT_EQ(rc.curvecnt, 1);
        const NqBOUNDARYCURVE *curve = first_curve();
        ASSERT_EQ(curve->cnt, 5); // closed: the first point repeated
        EXPECT_TRUE(VAEq(&curve->p[0], &curve->p[4], 1e-12));
        NqFLOAT xmin = 1e9, xmax = -1e9, zmin = 1e9, zmax = -1e9;
        for (int i = 0; i < curve->cnt; i++) {
            xmin = std::min(xmin, curve->p[i].r), xmax = std::max(xmax, curve->p[i].r);
            zmin = std::min(zmin, curve->p[i].t), zmax = std::max(zmax, curve->p[i].t);
        }
        EXPECT_NEAR(xmin, -c.offset, 1e-9);
        EXPECT_NEAR(xmax, c.w + c.offset, 1e-9);
        EXPECT_NEAR(zmin, -c.offset, 1e-9);
        EXPECT_NEAR(zmax, c.d + c.offset, 1e-9);

        const std::vector<NqROOFSEG *> s = segments();
        ASSERT_EQ(s.size(), 1u);
        const NqVECTOR from = rc.segpoints[s[0]->ind[0]], to = rc.segpoints[s[0]->ind[1]];
        EXPECT_NEAR(from.s, H, 1e-12);
        EXPECT_NEAR((from.r + to.r) / 2, c.w / 2, 1e-9);
        EXPECT_NEAR((from.t + to.t) / 2, c.d / 2, 1e-9);
        EXPECT_NEAR(s[0]->len, c.ridge_len, 1e-9);
        EXPECT_TRUE(VAEq(&s[0]->dir, &c.ridge_dir, 1e-12));
        // The ridge spans the outline along and reaches both eaves across.
        const NqFLOAT across = (c.ridge_dir.r ? c.d : c.w) / 2 + c.offset;
        EXPECT_NEAR(s[0]->x[0], 0, 1e-9);
        EXPECT_NEAR(s[0]->x[1], c.ridge_len, 1e-9);
        EXPECT_NEAR(s[0]->y[0], -across, 1e-9);
        EXPECT_NEAR(s[0]->y[1], across, 1e-9);
        EXPECT_EQ(counts[s[0]->ind[0]], 1);
        EXPECT_EQ(counts[s[0]->ind[1]], 1);
    }
}

TEST_F(RoofSegTest, CoincidentOutlinePointsAreKeptOnce)
{
    std::vector<NqVECTOR> points = rectangle(0, 0, 10, 6);
    points.insert(points.begin() + 2, points[1]);
    points.push_back(points[0]); // a closed curve that repeats its first point
    ASSERT_TRUE(PrepareOutlineCurves(level_of({{points, true}, {{{1, 0, 1}, {1, 0, 1}}, false}}), &rc, 0));
    ASSERT_EQ(rc.curvecnt, 1); // the curve of one distinct point is skipped
    EXPECT_EQ(first_curve()->cnt, 5);
}

TEST_F(RoofSegTest, CrossingRidgeLinesShareRidgePoints)
{
    struct Case {
        const char *name;
        std::vector<std::vector<std::pair<NqFLOAT, NqFLOAT>>> lines;
        int segments, points;
        NqFLOAT x, z;
        int meeting; // segments that start or end at (x, z)
    } cases[] = {
        {"X", {{{1, 3}, {9, 3}}, {{5, 1}, {5, 5}}}, 4, 5, 5, 3, 4},
        {"T", {{{1, 3}, {9, 3}}, {{5, 3}, {5, 5}}}, 3, 4, 5, 3, 3},
        {"ends 1e-5 apart", {{{1, 3}, {5, 3}}, {{5.00001, 3}, {5, 5}}}, 2, 3, 5, 3, 2},
        {"two crossings", {{{1, 3}, {9, 3}}, {{3, 1}, {3, 5}}, {{7, 1}, {7, 5}}}, 7, 8, 7, 3, 4},
        {"parallel", {{{1, 3}, {9, 3}}, {{1, 4}, {9, 4}}}, 2, 4, 1, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        finish();
        start();
        ASSERT_TRUE(CollectRoofSegments(ridges(c.lines), &segs, &rc));
        EXPECT_EQ((int)segments().size(), c.segments);
        EXPECT_EQ(rc.scnt, c.points);
        int meeting = 0;
        for (NqROOFSEG *seg : segments())
            for (int i : seg->ind)
                if (fabs(rc.segpoints[i].r - c.x) < 1e-9 && fabs(rc.segpoints[i].t - c.z) < 1e-9) meeting++;
        EXPECT_EQ(meeting, c.meeting);
    }
}

TEST_F(RoofSegTest, NeighboursTurnTowardsTheCornerSideAndValleysAreConcave)
{
    // An L of two ridges: the first along x, the second turning at (5, 3) to +z, the first's
    // side +1. The inner corner is on side +1 of both (side +1 of the second is -x).
    ASSERT_TRUE(CollectRoofSegments(ridges({{{1, 3}, {5, 3}, {5, 8}}}), &segs, &rc));
    ASSERT_TRUE(RoofPointsToBasePlane(&rc));
    InitRoofSegments(&segs, &rc);
    SetSegmentNeighgbors(&segs);
    const std::vector<NqROOFSEG *> s = segments();
    ASSERT_EQ(s.size(), 2u);
    const NqVECTOR side_plus = {0, 0, 1};
    EXPECT_TRUE(VAEq(&s[0]->norm, &side_plus, 1e-12));
    struct Corner {
        int seg, k;
        NqROOFSEG *neighbour;
        int concave;
    } corners[] = {
        {0, 0, nullptr, 0}, {0, 1, s[1], 0},    {0, 2, nullptr, 0}, {0, 3, s[1], 1},
        {1, 0, s[0], 0},    {1, 1, nullptr, 0}, {1, 2, s[0], 1},    {1, 3, nullptr, 0},
    };
    for (const Corner &c : corners) {
        EXPECT_EQ(s[c.seg]->neighbor[c.k], c.neighbour) << "segment " << c.seg << " corner " << c.k;
        EXPECT_EQ(s[c.seg]->concave[c.k], c.concave) << "segment " << c.seg << " corner " << c.k;
    }
}

TEST_F(RoofSegTest, OutlineOnOneSideGivesALeanTo)
{
    prepare(level_of({{rectangle(0, 1, 10, 6), true}}), 0, ridges({{{0, 0}, {10, 0}}}));
    const std::vector<NqROOFSEG *> s = segments();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(s[0]->y[0], 1, 1e-9);
    EXPECT_NEAR(s[0]->y[1], 6, 1e-9);
}

TEST_F(RoofSegTest, RidgeLinesRunningPastTheOutlineLeaveNoPointerToARemovedSegment)
{
    // Two ridge lines crossing inside the outline and running far past it: the piece that no
    // outline point reaches is removed, though the crossing ridge keeps it as a neighbour.
    prepare(level_of({{rectangle(0, 0, 10, 6), true}}), 0, ridges({{{-20, 3}, {30, 3}}, {{5, -20}, {5, 26}}}));
    const std::vector<NqROOFSEG *> s = segments();
    EXPECT_EQ(s.size(), 3u);
    for (NqROOFSEG *seg : s)
        for (int k = 0; k < 4; k++)
            if (seg->neighbor[k]) {
                EXPECT_NE(std::find(s.begin(), s.end(), seg->neighbor[k]), s.end()) << "corner " << k;
            }
    EXPECT_EQ(count_at(5, 3), 3);
}

TEST_F(RoofSegTest, RidgePointsAreFoundAgainAndGrowPastTheirCapacity)
{
    for (int i = 0; i < 2500; i++) {
        const NqVECTOR p = {(NqFLOAT)i, 0, 0};
        ASSERT_EQ(addsegpoint(&rc, &p), i);
    }
    EXPECT_GE(rc.salloccnt, 2500);
    const NqVECTOR near = {1234.00005, 0, 0}, apart = {1234.0002, 0, 0};
    EXPECT_EQ(addsegpoint(&rc, &near), 1234);
    EXPECT_EQ(addsegpoint(&rc, &apart), 2500);
    EXPECT_EQ(rc.segpoints[2499].r, 2499);
}

} // namespace
