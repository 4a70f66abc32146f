// The surface meshes of subdivision mode as the rebuild hands them to the host: faces that
// bring their own vertices in order, planar UVs at the wall class's texture density that run on
// round a base, buffers that grow past their first thousand entries, and the rectangle base of
// a single straight wall.
#include <math.h>

#include "support/wall_parts.h"

namespace {

// Every face brings its own vertices, numbered on in face order.
void expect_separate_runs(const MeshParts &m)
{
    NqINT next = 0;
    for (size_t f = 0; f < m.faces.size(); f++)
        for (NqINT index : m.faces[f]) ASSERT_EQ(index, next++) << "face " << f;
    EXPECT_EQ((size_t)next, m.points.size());
    EXPECT_EQ(m.uvs.size(), m.points.size());
}

std::vector<NqVECTOR> circle(int n, NqFLOAT radius)
{
    std::vector<NqVECTOR> p;
    for (int i = 0; i < n; i++) {
        const NqFLOAT a = 2 * M_PI * i / n;
        p.push_back({radius * cos(a), 0, radius * sin(a)});
    }
    return p;
}

class WallMeshTest : public WallPartsTest {
  protected:
    void TearDown() override
    {
        const NqFLOAT one = 1;
        NqSetClassAttrs(NqCLID_WALL, NqWALLCA_DefaultUVDensity, &one, NqTAG_END);
        WallPartsTest::TearDown();
    }

    // The single surface of a generated level.
    static MeshParts surface_in(NqOBJ *wall, NqINT tid)
    {
        const std::vector<NqOBJ *> made = parts_in(wall, tid);
        EXPECT_EQ(made.size(), 1u);
        if (made.size() != 1 || !NqObjectIsOfKind(made[0], NqCLID_SUBDIVISION)) return {};
        return mesh_of(made[0]);
    }
};

} // namespace

TEST_F(WallMeshTest, ABaseIsTopBottomAndOneQuadPerEdgeWithUVsThatRunRoundIt)
{
    for (NqFLOAT density : {1.0, 2.5}) {
        SCOPED_TRACE(density);
        NqSetClassAttrs(NqCLID_WALL, NqWALLCA_DefaultUVDensity, &density, NqTAG_END);
        NqOBJ *wall = building(ten_by_six, true, NqWG_SDS, 0.2, NqWALLSIDE_MIDDLE);
        ASSERT_NE(wall, nullptr);
        set_parts(wall, false, false, NqWBASE_FITWALL); // the default offset 0.1: the drawn lines
        execute(wall);
        const MeshParts m = surface_in(wall, NqWTC_BASE);
        ASSERT_EQ(m.faces.size(), 6u);
        ASSERT_EQ(m.points.size(), 24u); // edges shared in space are not shared in the mesh
        expect_separate_runs(m);

        // Top and bottom: UVs along the first edge and across it, the same on both.
        for (int i = 0; i < 4; i++) {
            const NqVECTOR &top = m.points[i], &uv = m.uvs[i];
            EXPECT_NEAR(top.s, -0.001, 1e-12);
            EXPECT_NEAR(m.points[4 + i].s, -0.5, 1e-12);
            EXPECT_NEAR(uv.r, density * top.r, 1e-9) << i;
            EXPECT_NEAR(uv.s, -density * top.t, 1e-9) << i;
            EXPECT_NEAR(uv.t, 0, 1e-9) << i;
            EXPECT_EQ(m.uvs[4 + i].r, uv.r);
        }
        // The sides: u runs on from one edge to the next, v runs down the base.
        const NqFLOAT run[5] = {0, 10, 16, 26, 32};
        for (int q = 0; q < 4; q++) {
            SCOPED_TRACE(q);
            const NqVECTOR *uv = &m.uvs[8 + 4 * q];
            EXPECT_NEAR(uv[0].r, density * run[q], 1e-9);
            EXPECT_NEAR(uv[1].r, density * run[q + 1], 1e-9);
            EXPECT_NEAR(uv[2].r, density * run[q + 1], 1e-9);
            EXPECT_NEAR(uv[0].s, 0, 1e-9);
            EXPECT_NEAR(uv[2].s, density * 0.499, 1e-9);
        }
    }
}

TEST_F(WallMeshTest, LargeOutlinesGrowTheBuffersAndEveryFaceKeepsItsIndices)
{
    struct Case {
        const char *name;
        int points;
        bool floor; // else a fitted base
        size_t faces, vertices;
    };
    const Case cases[] = {
        {"floor of 2500 points", 2500, true, 1, 2500},
        {"base of 600 points", 600, false, 602, 3600},
        {"base of 1200 points", 1200, false, 1202, 7200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<NqVECTOR> outline = circle(c.points, 20);
        NqOBJ *wall = building(outline, true, NqWG_SDS, 0.2, NqWALLSIDE_MIDDLE);
        ASSERT_NE(wall, nullptr);
        set_parts(wall, c.floor, false, c.floor ? NqWBASE_NONE : NqWBASE_FITWALL);
        execute(wall);
        const MeshParts m = surface_in(wall, c.floor ? NqWTC_FLOOR : NqWTC_BASE);
        ASSERT_EQ(m.faces.size(), c.faces);
        ASSERT_EQ(m.points.size(), c.vertices);
        expect_separate_runs(m);
        // The first face is the outline itself, lifted (floor) or lowered (base) off the ground.
        const NqFLOAT height = c.floor ? 0.02 : -0.001;
        for (int i = 0; i < c.points; i++)
            ASSERT_LT(distance(m.points[i], {outline[i].r, height, outline[i].t}), 1e-9) << i;
        // Side quad q runs from outline point q to the next one, then back along the bottom.
        for (size_t q = 0; q + 2 < c.faces; q++) {
            const std::vector<NqINT> &face = m.faces[2 + q];
            const NqVECTOR &next = m.points[(q + 1) % c.points];
            ASSERT_LT(distance(m.points[face[0]], m.points[q]), 1e-12) << q;
            ASSERT_LT(distance(m.points[face[1]], next), 1e-12) << q;
            ASSERT_NEAR(m.points[face[2]].s, -0.5, 1e-12) << q;
        }
    }
}

TEST_F(WallMeshTest, AStraightWallGetsTheFourCornersOfARectangleBase)
{
    const std::vector<NqVECTOR> line = {{0, 0, 0}, {4, 0, 0}};
    NqOBJ *wall = building(line, false, NqWG_SDS, 0.2, NqWALLSIDE_RIGHT);
    ASSERT_NE(wall, nullptr);
    set_parts(wall, false, false, NqWBASE_RECTANGLE);
    const NqFLOAT offset = 0;
    NqSetAttrs(wall, NqWALLA_BaseOffset, &offset, NqTAG_END);
    execute(wall);
    const MeshParts m = surface_in(wall, NqWTC_BASE);
    ASSERT_EQ(m.faces.size(), 6u);
    ASSERT_EQ(m.points.size(), 24u);
    expect_separate_runs(m);
    // The outline of a single wall is its outer face, one thickness beside the line: the ring
    // is corner, along x, opposite, along the depth, and has no depth.
    const NqVECTOR ring[4] = {{0, -0.001, 0.2}, {4, -0.001, 0.2}, {4, -0.001, 0.2}, {0, -0.001, 0.2}};
    for (int i = 0; i < 4; i++) EXPECT_LT(distance(m.points[i], ring[i]), 1e-9) << i;
    for (const NqVECTOR &uv : m.uvs) {
        EXPECT_TRUE(std::isfinite(uv.r) && std::isfinite(uv.s) && std::isfinite(uv.t));
    }
}

TEST_F(WallMeshTest, ARebuildAfterALargerOneMakesTheSurfaceAFirstRebuildMakes)
{
    // The face buffers keep their memory from one rebuild to the next: what a larger rebuild
    // left in them never reaches a smaller surface, of another building or of the same one.
    const std::vector<NqVECTOR> small = circle(40, 5), large = circle(1500, 20);
    NqOBJ *a = building(small, true, NqWG_SDS, 0.2, NqWALLSIDE_MIDDLE);
    NqOBJ *b = building(large, true, NqWG_SDS, 0.2, NqWALLSIDE_MIDDLE);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (NqOBJ *wall : {a, b}) set_parts(wall, true, true, NqWBASE_FITWALL);
    execute(a);
    const MeshParts first[] = {surface_in(a, NqWTC_WALLS), surface_in(a, NqWTC_BASE), surface_in(a, NqWTC_FLOOR),
                               surface_in(a, NqWTC_CEILING)};
    execute(b);
    execute(a);
    const MeshParts again[] = {surface_in(a, NqWTC_WALLS), surface_in(a, NqWTC_BASE), surface_in(a, NqWTC_FLOOR),
                               surface_in(a, NqWTC_CEILING)};
    for (int part = 0; part < 4; part++) {
        SCOPED_TRACE(part);
        ASSERT_FALSE(first[part].faces.empty());
        expect_separate_runs(again[part]);
        EXPECT_EQ(again[part].faces, first[part].faces);
        ASSERT_EQ(again[part].points.size(), first[part].points.size());
        for (size_t i = 0; i < first[part].points.size(); i++) {
            ASSERT_EQ(distance(again[part].points[i], first[part].points[i]), 0) << i;
            ASSERT_EQ(distance(again[part].uvs[i], first[part].uvs[i]), 0) << i;
        }
    }
}
