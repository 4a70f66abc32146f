// The plane cell functions: the Voronoi cell of a centre among neighbours in any plane, with its
// two distances, and the convex outline in the XY plane with the corners first.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <algorithm>
#include <tuple>
#include <vector>

#include "nqobj/nqvoronoi.h"

namespace {

double len(const NqVECTOR &v) { return std::sqrt(v.r * v.r + v.s * v.s + v.t * v.t); }
double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }

// (x, y) in the plane of the unit normal n, spanned by the unit vectors a and b.
std::vector<NqVECTOR> in_plane(const std::vector<std::pair<double, double>> &xy, const NqVECTOR &a, const NqVECTOR &b)
{
    std::vector<NqVECTOR> out;
    for (auto &p : xy)
        out.push_back(
            NqVECTOR{p.first * a.r + p.second * b.r, p.first * a.s + p.second * b.s, p.first * a.t + p.second * b.t});
    return out;
}

TEST(VoronoiPolygonTest, CellsOfRegularNeighbourhoodsInAnyPlane)
{
    const double h = std::sqrt(3.0) / 2;
    const double s2 = 1 / std::sqrt(2.0), s3 = 1 / std::sqrt(3.0), s6 = 1 / std::sqrt(6.0);
    struct Plane {
        NqVECTOR normal, a, b;
    };
    const Plane planes[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{s3, s3, s3}, {s2, -s2, 0}, {s6, s6, -2 * s6}},
    };
    struct Case {
        const char *name;
        std::vector<std::pair<double, double>> neighbours;
        int corners;
        double pd, ed; // every corner lies at distance pd
    };
    const Case cases[] = {
        {"grid of 8", {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}, 4, std::sqrt(0.5), 0.5},
        {"hexagon", {{1, 0}, {0.5, h}, {-0.5, h}, {-1, 0}, {-0.5, -h}, {0.5, -h}}, 6, 1 / std::sqrt(3.0), 0.5},
        {"square of 4 at 2", {{2, 0}, {0, 2}, {-2, 0}, {0, -2}}, 4, std::sqrt(2.0), 1},
    };
    for (const Plane &pl : planes)
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " normal " << pl.normal.r);
            std::vector<NqVECTOR> q = in_plane(c.neighbours, pl.a, pl.b);
            std::vector<NqVECTOR> cell(q.size());
            NqFLOAT pd = -1, ed = -1;
            const int m = NqVoronoiPolygon((int)q.size(), q.data(), &pl.normal, cell.data(), NULL, &pd, &ed);
            ASSERT_EQ(m, c.corners);
            EXPECT_NEAR(pd, c.pd, 1e-9);
            EXPECT_NEAR(ed, c.ed, 1e-9);
            for (int k = 0; k < m; k++) {
                EXPECT_NEAR(len(cell[k]), c.pd, 1e-9) << k;
                EXPECT_NEAR(dot(cell[k], pl.normal), 0, 1e-9) << "corner " << k << " in the plane";
                // Counter-clockwise around the normal: each turn has a positive normal part.
                const NqVECTOR &a = cell[k], &b = cell[(k + 1) % m];
                const NqVECTOR x = {a.s * b.t - a.t * b.s, a.t * b.r - a.r * b.t, a.r * b.s - a.s * b.r};
                EXPECT_GT(dot(x, pl.normal), 0) << k;
            }
        }
}

TEST(VoronoiPolygonTest, RefusesOpenOrTooSmallNeighbourhoods)
{
    const NqVECTOR z = {0, 0, 1}, zero = {0, 0, 0};
    struct Case {
        const char *name;
        std::vector<NqVECTOR> q;
        const NqVECTOR *normal;
        bool open; // pd is HUGE_VAL
    };
    const Case cases[] = {
        {"all on one side", {{1, 0, 0}, {1, 1, 0}, {1, -1, 0}, {2, 0, 0}}, &z, true},
        {"two neighbours", {{1, 0, 0}, {-1, 0, 0}}, &z, false},
        {"no normal", {{1, 0, 0}, {0, 1, 0}, {-1, -1, 0}}, &zero, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NqVECTOR> cell(c.q.size() + 1);
        NqFLOAT pd = -1, ed = -1;
        EXPECT_EQ(NqVoronoiPolygon((int)c.q.size(), c.q.data(), c.normal, cell.data(), NULL, &pd, &ed), 0);
        if (c.open)
            EXPECT_EQ(pd, HUGE_VAL);
        else
            EXPECT_EQ(pd, 0);
    }
}

TEST(ConvexSpanTest, PutsTheOutlineCornersFirst)
{
    struct Case {
        const char *name;
        std::vector<NqVECTOR> points;
        std::vector<NqVECTOR> corners; // in the order answered
    };
    const Case cases[] = {
        {"square with inner and edge points",
         {{0.5, 0.5, 7}, {2, 0, 0}, {1, 0, 0}, {0, 2, 1}, {2, 2, 0}, {0, 0, 0}, {1, 1, 0}},
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 1}}},
        {"triangle", {{0, 3, 0}, {3, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}},
        {"on one line", {{1, 1, 0}, {0, 0, 0}, {3, 3, 0}, {2, 2, 0}}, {{0, 0, 0}, {3, 3, 0}}},
        {"one place", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {{1, 2, 3}}},
        {"none", {}, {}},
        // Points without a finite place take no part, and the array keeps every point.
        {"square with points nowhere",
         {{NAN, 0, 0}, {0, 0, 0}, {2, 0, 0}, {INFINITY, 1, 0}, {2, 2, 0}, {0, 2, 0}, {1, NAN, 0}, {-INFINITY, 5, 0}},
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
        {"nothing finite", {{NAN, NAN, 0}, {INFINITY, 0, 0}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<NqVECTOR> pts = c.points;
        const int m = NqConvexSpan(pts.empty() ? nullptr : pts.data(), (int)pts.size());
        ASSERT_EQ(m, (int)c.corners.size());
        for (int k = 0; k < m; k++) {
            EXPECT_EQ(pts[k].r, c.corners[k].r) << k;
            EXPECT_EQ(pts[k].s, c.corners[k].s) << k;
            EXPECT_EQ(pts[k].t, c.corners[k].t) << k;
        }
        // The points are only reordered: every one is still there.
        // (compared bit for bit, so that NaN points count too)
        auto key = [](const NqVECTOR &v) {
            uint64_t b[3];
            memcpy(b, &v, sizeof b);
            return std::make_tuple(b[0], b[1], b[2]);
        };
        std::vector<std::tuple<uint64_t, uint64_t, uint64_t>> before, after;
        for (auto &v : c.points) before.push_back(key(v));
        for (auto &v : pts) after.push_back(key(v));
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);
    }
}

} // namespace
