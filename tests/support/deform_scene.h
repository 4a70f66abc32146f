// A mixed selection for the move, scale and rotate drags, seen from the top view (x right, up
// the screen -z, the plane's normal +y): an edited triangle set with soft point weights, an
// edited NURBS mesh with two points selected and a level moved as a whole, and where their
// points must go, worked out here on their own from the drag, the weights and the falloff.
#ifndef NQ_TESTS_SUPPORT_DEFORM_SCENE_H
#define NQ_TESTS_SUPPORT_DEFORM_SCENE_H

#include <math.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqtriset.h"
#include "support/record_bytes.h"

namespace dtest {

enum Kind { MOVE, SCALE, TURN };

struct Scene {
    NqOBJ *triset = nullptr, *mesh = nullptr, *level = nullptr;
    std::vector<NqVECTOR> tri = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, -1}};
    std::vector<int> tri_weight = {255, 128, 0, 64};
    std::vector<NqVECTOR> grid = {{3, 0, 0}, {4, 0, 0}, {3, 0, -1}, {4, 0, -1}};
    std::vector<int> grid_selected = {1, 0, 0, 1};
    NqVECTOR origin = {0.5, 0, 0.5};
    std::string records[3];

    // Puts the three into `prims`, selected, the set and the mesh in edit mode.
    void build(NqOBJ *prims)
    {
        triset = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(4), NqTRISA_Points, tri.data(),
                                         NqTAG_END);
        mesh = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(2), NqNUMA_CountV, NqIntToWord(2),
                                       NqNUMA_Points3, grid.data(), NqTAG_END);
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqPRIMA_Position, &origin, NqTAG_END);
        for (NqOBJ *o : {triset, mesh, level}) {
            NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o);
            NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        }
        for (NqOBJ *o : {triset, mesh}) NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
        for (int i = 0; i < 4; i++) {
            if (tri_weight[i])
                NqSendMsgA3(triset, NqPRIMM_SELECTHANDLE, NqIntToWord(i), NqIntToWord(tri_weight[i]),
                            NqIntToWord(NqH_POINT));
            if (grid_selected[i]) NqSendMsgA3(mesh, NqPRIMM_SELECTHANDLE, NqIntToWord(i), NULL, NULL);
        }
        save();
    }
    void save()
    {
        records[0] = rtest::record_of(triset);
        records[1] = rtest::record_of(mesh);
        records[2] = rtest::record_of(level);
    }
    bool as_saved() const
    {
        return records[0] == rtest::record_of(triset) && records[1] == rtest::record_of(mesh) &&
               records[2] == rtest::record_of(level);
    }

    std::vector<NqVECTOR> tri_now() const
    {
        NqVECTOR *p = nullptr;
        NqGetAttrs(triset, NqTRISA_Points, &p, NqTAG_END);
        return p ? std::vector<NqVECTOR>(p, p + 4) : std::vector<NqVECTOR>();
    }
    std::vector<NqVECTOR> grid_now() const
    {
        NqVECTOR4 *p = nullptr;
        NqGetAttrs(mesh, NqNUMA_Points, &p, NqTAG_END);
        std::vector<NqVECTOR> out;
        for (int i = 0; p && i < 4; i++) out.push_back({p[i].x, p[i].y, p[i].z});
        return out;
    }
    NqVECTOR origin_now() const
    {
        NqVECTOR o = {0, 0, 0};
        NqSendMsgA3(level, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &o);
        return o;
    }

    // The falloff of a deformation of class `deform` (0: none) with radius r at p for a press
    // at a: along x (184), from the vertical line through a (182) or from a (183).
    static double falloff(NqCLID deform, double r, const NqVECTOR &a, const NqVECTOR &p)
    {
        const double dx = p.r - a.r, dy = p.s - a.s, dz = p.t - a.t;
        double d = 0;
        switch (deform) {
        case 184: d = fabs(dx); break;
        case 182: d = sqrt(dx * dx + dz * dz); break;
        case 183: d = sqrt(dx * dx + dy * dy + dz * dz); break;
        default: return 1;
        }
        return d < r ? 0.5 * (1 + cos(M_PI * d / r)) : 0;
    }

    // Where p (weight w) goes for a drag from a to b: moved by the share t of the drag, scaled
    // about c by the share of the ratio of the distances from c in the ground plane, or turned
    // about the vertical through c by the share of the angle from a to b.
    static NqVECTOR moved(Kind kind, const NqVECTOR &c, const NqVECTOR &a, const NqVECTOR &b, double t,
                          const NqVECTOR &p)
    {
        if (kind == MOVE) return {p.r + t * (b.r - a.r), p.s + t * (b.s - a.s), p.t + t * (b.t - a.t)};
        const double ux = a.r - c.r, uz = a.t - c.t, wx = b.r - c.r, wz = b.t - c.t;
        if (kind == SCALE) {
            const double f = 1 + t * (hypot(wx, wz) / hypot(ux, uz) - 1);
            return {c.r + f * (p.r - c.r), c.s + f * (p.s - c.s), c.t + f * (p.t - c.t)};
        }
        const double angle = t * atan2(uz * wx - ux * wz, ux * wx + uz * wz); // right-handed about +y
        const double x = p.r - c.r, z = p.t - c.t;
        return {c.r + x * cos(angle) + z * sin(angle), p.s, c.t - x * sin(angle) + z * cos(angle)};
    }

    // The pivot: the mean of the selected points and the level's origin.
    NqVECTOR pivot() const
    {
        NqVECTOR sum = origin;
        int n = 1;
        for (int i = 0; i < 4; i++) {
            if (tri_weight[i]) sum = {sum.r + tri[i].r, sum.s + tri[i].s, sum.t + tri[i].t}, n++;
            if (grid_selected[i]) sum = {sum.r + grid[i].r, sum.s + grid[i].s, sum.t + grid[i].t}, n++;
        }
        return {sum.r / n, sum.s / n, sum.t / n};
    }

    // Checks every point and the level's origin after a drag from a to b.
    void expect_dragged(Kind kind, NqCLID deform, double r, const NqVECTOR &a, const NqVECTOR &b) const
    {
        const NqVECTOR c = pivot();
        const std::vector<NqVECTOR> t_now = tri_now(), g_now = grid_now();
        ASSERT_EQ(t_now.size(), 4u);
        ASSERT_EQ(g_now.size(), 4u);
        for (int i = 0; i < 4; i++) {
            expect_near(t_now[i], moved(kind, c, a, b, tri_weight[i] / 255.0 * falloff(deform, r, a, tri[i]), tri[i]),
                        "triangle set point", i);
            expect_near(g_now[i], moved(kind, c, a, b, grid_selected[i] * falloff(deform, r, a, grid[i]), grid[i]),
                        "mesh point", i);
        }
        expect_near(origin_now(), moved(kind, c, a, b, falloff(deform, r, a, origin), origin), "level origin", 0);
    }
    static void expect_near(const NqVECTOR &got, const NqVECTOR &want, const char *what, int i)
    {
        EXPECT_NEAR(got.r, want.r, 1e-9) << what << " " << i;
        EXPECT_NEAR(got.s, want.s, 1e-9) << what << " " << i;
        EXPECT_NEAR(got.t, want.t, 1e-9) << what << " " << i;
    }
};

} // namespace dtest

#endif
