// The spatial look-ups of the segment graphs against comparing everything with everything:
// the point grid answers the first point within reach, also on bin borders and far out, and
// the box grid answers every box that overlaps.
#include <gtest/gtest.h>
#include <math.h>

#include <random>
#include <vector>

#include "nqspatial.h"

using namespace nqwall;

namespace {

TEST(SpatialTest, PointGridAnswersTheFirstPointWithinReach)
{
    const NqFLOAT reach = 1e-4;
    struct Case {
        const char *name;
        NqFLOAT scale, offset;
    };
    const Case cases[] = {{"near the origin", 1e-3, 0}, {"around bin borders", 1e-3, 2e-4 * 7}, {"far out", 1e-3, 3e9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        std::uniform_real_distribution<NqFLOAT> u(-c.scale, c.scale);
        NqPointGrid grid(reach);
        std::vector<NqVECTOR> points;
        for (int i = 0; i < 400; i++) {
            const NqVECTOR p = {c.offset + u(random), c.offset - u(random), u(random)};
            auto same = [&](int k) {
                const NqVECTOR d = {points[k].r - p.r, points[k].s - p.s, points[k].t - p.t};
                return d.r * d.r + d.s * d.s + d.t * d.t < reach * reach;
            };
            int want = -1;
            for (int k = 0; k < (int)points.size() && want < 0; k++)
                if (same(k)) want = k;
            ASSERT_EQ(grid.first(p, same), want) << "point " << i;
            if (want < 0) {
                grid.add((int)points.size(), p);
                points.push_back(p);
            }
        }
        // A moved point is found at its new place only.
        const NqVECTOR old = points[0], moved = {old.r + 1, old.s, old.t};
        grid.remove(0, old);
        points[0] = moved;
        grid.add(0, moved);
        auto at = [&](const NqVECTOR &p) {
            return grid.first(p, [&](int k) { return points[k].r == p.r && points[k].s == p.s && points[k].t == p.t; });
        };
        EXPECT_EQ(at(moved), 0);
        EXPECT_EQ(at(old), -1);
    }
    // A point that has no bin is still found.
    NqPointGrid grid(reach);
    const NqVECTOR odd = {NAN, 0, 0}, huge = {1e300, 0, 0};
    grid.add(0, odd);
    grid.add(1, huge);
    EXPECT_EQ(grid.first(huge, [](int k) { return k == 1; }), 1);
    EXPECT_EQ(grid.first({0, 0, 0}, [](int k) { return k == 0; }), 0);
}

TEST(SpatialTest, BoxGridAnswersEveryOverlappingBoxInOrder)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<NqFLOAT> where(-50, 50), size(0, 3), angle(0, 2 * M_PI);
    struct Case {
        const char *name;
        NqFLOAT stretch; // how far the boxes spread along z against x
    };
    for (const Case &c : {Case{"square", 1}, Case{"a long row", 0.001}, Case{"flat", 0}}) {
        SCOPED_TRACE(c.name);
        std::vector<NqBOX> boxes(300);
        for (NqBOX &b : boxes) {
            const NqFLOAT a = angle(random);
            const NqVECTOR p = {where(random), 1, where(random) * c.stretch}, d = {cos(a), 0, sin(a) * c.stretch};
            ASSERT_TRUE(NqBoxOfRun(&b, p, d, 0, size(random), 0.01));
        }
        boxes[5].used = false;
        NqBoxGrid grid(boxes);
        std::vector<int> ids;
        for (size_t i = 0; i < boxes.size(); i++) {
            grid.query(boxes[i], &ids);
            ASSERT_TRUE(std::is_sorted(ids.begin(), ids.end()));
            for (size_t k = 0; k < boxes.size(); k++) {
                bool overlap = boxes[i].used && boxes[k].used;
                for (int a = 0; a < 3 && overlap; a++)
                    overlap = boxes[i].lo[a] <= boxes[k].hi[a] && boxes[k].lo[a] <= boxes[i].hi[a];
                if (overlap) {
                    ASSERT_TRUE(std::binary_search(ids.begin(), ids.end(), (int)k)) << i << " and " << k;
                }
            }
        }
        // A box entered again where it moved is found there too.
        NqBOX far;
        ASSERT_TRUE(NqBoxOfRun(&far, {200, 1, 200}, {1, 0, 0}, 0, 1, 0.01));
        grid.add(3, far);
        grid.query(far, &ids);
        EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), 3));
    }
}

} // namespace
