// The building's floor, ceiling and base as a user gets them: the flat parts on the drawn
// outline, the boundary the wall answers, the base under the outer wall face (following it or
// its bounding rectangle), the dimensions of the base, and outlines too small to build on.
#include <math.h>

#include "nqobj/nqmapping.h"
#include "oops/nqmem.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "support/wall_parts.h"

namespace {

struct Mode {
    const char *name;
    int geomtype;
};
const Mode modes[] = {{"subdivision", NqWG_SDS}, {"analytic", NqWG_ANALYTIC}};

// The outline of a part: the single face of a surface or the points of a polygon.
std::vector<NqVECTOR> outline_of(NqOBJ *part)
{
    if (!NqObjectIsOfKind(part, NqCLID_SUBDIVISION)) return polygon_of(part);
    const MeshParts m = mesh_of(part);
    std::vector<NqVECTOR> out;
    if (m.faces.size() == 1)
        for (NqINT i : m.faces[0]) out.push_back(m.points.at(i));
    return out;
}

// The boundary the wall answers for `offset`, or an empty list.
std::vector<NqVECTOR> boundary_of(NqOBJ *wall, NqFLOAT offset, int *count)
{
    *count = -1;
    NqVECTOR *p = (NqVECTOR *)NqSendMsgA3(wall, NqWALLM_BOUNDARYCURVE, &offset, NULL, count);
    std::vector<NqVECTOR> out;
    if (p) {
        out.assign(p, p + *count);
        NqFreeMem(p, (size_t)*count * sizeof *p);
    }
    return out;
}

using FloorTest = WallPartsTest;

} // namespace

TEST_F(FloorTest, FloorAndCeilingAreOneFlatFaceOnTheDrawnOutline)
{
    struct Part {
        const char *name;
        NqINT level;
        NqFLOAT height;
        const char *material;
    };
    const Part parts[] = {{"floor", NqWTC_FLOOR, 0.02, "_floor"}, {"ceiling", NqWTC_CEILING, 2.49, "_ceiling"}};
    for (const Mode &mode : modes) {
        SCOPED_TRACE(mode.name);
        NqOBJ *wall = building(ten_by_six, true, mode.geomtype);
        ASSERT_NE(wall, nullptr);
        set_parts(wall, true, true, NqWBASE_NONE);
        execute(wall);
        for (const Part &part : parts) {
            SCOPED_TRACE(part.name);
            const std::vector<NqOBJ *> made = parts_in(wall, part.level);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_TRUE(NqObjectIsOfKind(made[0], mode.geomtype == NqWG_SDS ? NqCLID_SUBDIVISION : NqCLID_POLYGON));
            const std::vector<NqVECTOR> outline = outline_of(made[0]);
            ASSERT_EQ(outline.size(), 4u);
            EXPECT_NEAR(outline_area(outline, y_up), 60, 1e-9);
            for (const NqVECTOR &p : outline) EXPECT_NEAR(p.s, part.height, 1e-12);

            // The mapping fits the geometry type and maps the part's own material.
            const std::vector<NqOBJ *> maps = mappings_in(wall, part.level);
            ASSERT_EQ(maps.size(), 1u);
            EXPECT_TRUE(
                NqObjectIsOfKind(maps[0], mode.geomtype == NqWG_SDS ? NqCLID_DEFAULTMAPPING : NqCLID_PARALLELMAPPING));
            char *material = nullptr;
            NqGetAttrs(maps[0], NqMAPA_MaterialName, &material, NqTAG_END);
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(std::string(material), name_of(wall) + part.material);
        }
    }
}

TEST_F(FloorTest, AnAnalyticMappingSpansTheFirstEdgeAndIsPlacedAgainOnTheNextRun)
{
    NqOBJ *wall = building(ten_by_six, true, NqWG_ANALYTIC);
    ASSERT_NE(wall, nullptr);
    set_parts(wall, true, false, NqWBASE_NONE);
    execute(wall);
    std::vector<NqOBJ *> maps = mappings_in(wall, NqWTC_FLOOR);
    ASSERT_EQ(maps.size(), 1u);
    NqOBJ *map = maps[0];
    // Unit texture density along the first edge and across it, the wall thickness deep.
    const NqVECTOR p0 = {0, 0.02, 0};
    const NqVECTOR corners[4] = {p0, {1, 0.02, 0}, {0, 0.02, 1}, {0, -0.98, 0}};
    const NqINT tags[4] = {NqPARMAPA_P0, NqPARMAPA_P1, NqPARMAPA_P2, NqPARMAPA_P3};
    for (int i = 0; i < 3; i++) EXPECT_LT(distance(to_abs(map, vec_attr(map, tags[i])), corners[i]), 1e-9) << i;
    EXPECT_NEAR(get_float(map, NqPARMAPA_Depth), 0.2, 1e-9);

    // A user-sized mapping keeps its size when the floor moves.
    const NqFLOAT width = 3;
    NqSetAttrs(map, NqPARMAPA_Width, &width, NqTAG_END);
    NqOBJ *curve = curve_of(children(definitions(wall)).at(0));
    const NqVECTOR shifted[] = {{1, 0, 0}, {11, 0, 0}, {11, 0, 6}, {1, 0, 6}};
    NqSetAttrs(curve, NqNUA_Points3, shifted, NqTAG_END);
    execute(wall);
    maps = mappings_in(wall, NqWTC_FLOOR);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0], map);
    EXPECT_LT(distance(to_abs(map, vec_attr(map, NqPARMAPA_P0)), {1, 0.02, 0}), 1e-9);
    EXPECT_NEAR(get_float(map, NqPARMAPA_Width), 3, 1e-9);
}

TEST_F(FloorTest, TheBoundaryIsTheOuterWallFaceMovedInwardsByTheOffset)
{
    // The rectangle runs so that the right side of its lines is inside the building.
    struct Case {
        const char *name;
        int side;
        NqFLOAT offset;
        NqFLOAT grown; // how far the boundary lies outside the drawn lines
    };
    const Case cases[] = {
        {"middle, no offset", NqWALLSIDE_MIDDLE, 0, 0.1}, {"middle, offset", NqWALLSIDE_MIDDLE, 0.1, 0},
        {"inside, no offset", NqWALLSIDE_RIGHT, 0, 0},    {"inside, offset", NqWALLSIDE_RIGHT, 0.1, -0.1},
        {"outside, no offset", NqWALLSIDE_LEFT, 0, 0.2},  {"outside, offset", NqWALLSIDE_LEFT, 0.1, 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *wall = building(ten_by_six, true, NqWG_SDS, 0.2, c.side);
        ASSERT_NE(wall, nullptr);
        int count;
        const std::vector<NqVECTOR> outline = boundary_of(wall, c.offset, &count);
        ASSERT_EQ(count, 4);
        EXPECT_NEAR(outline_area(outline, y_up), (10 + 2 * c.grown) * (6 + 2 * c.grown), 1e-9);
        EXPECT_LT(distance(outline[0], {-c.grown, 0, -c.grown}), 1e-9);
    }
}

TEST_F(FloorTest, TheBoundaryDropsTheStartOfAnEdgeOfNoLength)
{
    const std::vector<NqVECTOR> repeated = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}};
    NqOBJ *wall = building(repeated, true, NqWG_SDS, 0.2, NqWALLSIDE_MIDDLE);
    ASSERT_NE(wall, nullptr);
    int count;
    const std::vector<NqVECTOR> outline = boundary_of(wall, 0.1, &count);
    ASSERT_EQ(count, 4);
    const NqVECTOR expected[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}};
    for (int i = 0; i < 4; i++) EXPECT_LT(distance(outline[i], expected[i]), 1e-9) << i;
}

TEST_F(FloorTest, AFittedBaseIsThePrismUnderTheBoundary)
{
    for (NqFLOAT offset : {0.0, 0.1}) {
        SCOPED_TRACE(offset);
        NqOBJ *wall = building(ten_by_six, true, NqWG_ANALYTIC, 0.2, NqWALLSIDE_MIDDLE);
        ASSERT_NE(wall, nullptr);
        set_parts(wall, false, false, NqWBASE_FITWALL);
        NqSetAttrs(wall, NqWALLA_BaseOffset, &offset, NqTAG_END);
        execute(wall);
        const std::vector<NqOBJ *> made = parts_in(wall, NqWTC_BASE);
        ASSERT_EQ(made.size(), 1u);
        ASSERT_TRUE(NqObjectIsOfKind(made[0], NqCLID_POLYHEDRON));
        const std::vector<NqVECTOR> ring = polygon_of(made[0]);
        ASSERT_EQ(ring.size(), 4u);
        const NqFLOAT grown = 0.1 - offset;
        EXPECT_NEAR(outline_area(ring, y_up), (10 + 2 * grown) * (6 + 2 * grown), 1e-9);
        for (const NqVECTOR &p : ring) EXPECT_NEAR(p.s, -0.001, 1e-12);
        // Swept down to the base height (0.5) below the wall base.
        const NqVECTOR top = vec_attr(made[0], NqPOLYHEDRONA_Extrusion);
        EXPECT_LT(distance(to_abs(made[0], top), {ring[0].r, -0.5, ring[0].t}), 1e-9);
    }
}

TEST_F(FloorTest, ARectangleBaseCoversTheOutlineInTheWallsOwnAxes)
{
    // An L-shaped building on a wall turned by 30 degrees about its up axis.
    const NqFLOAT a = 30 * M_PI / 180;
    NqMATRIX m;
    NqMxIdentity(m);
    m[0][0] = cos(a);
    m[0][2] = sin(a);
    m[2][0] = -sin(a);
    m[2][2] = cos(a);
    const std::vector<NqVECTOR> local = {{0, 0, 0}, {8, 0, 0}, {8, 0, 3}, {3, 0, 3}, {3, 0, 5}, {0, 0, 5}};
    std::vector<NqVECTOR> placed;
    for (NqVECTOR p : local) {
        NqVECTOR q;
        NqMxTransform(&q, m, &p);
        placed.push_back(q);
    }
    NqOBJ *wall = building(placed, true, NqWG_ANALYTIC, 0.2, NqWALLSIDE_MIDDLE, m);
    ASSERT_NE(wall, nullptr);
    set_parts(wall, false, false, NqWBASE_RECTANGLE);
    execute(wall);
    const std::vector<NqOBJ *> made = parts_in(wall, NqWTC_BASE);
    ASSERT_EQ(made.size(), 1u);
    NqOBJ *cube = made[0];
    ASSERT_TRUE(NqObjectIsOfKind(cube, NqCLID_CUBE));
    const NqVECTOR p0 = to_abs(cube, vec_attr(cube, NqCUBEA_P0)), p1 = to_abs(cube, vec_attr(cube, NqCUBEA_P1)),
                   p2 = to_abs(cube, vec_attr(cube, NqCUBEA_P2)), p3 = to_abs(cube, vec_attr(cube, NqCUBEA_P3));
    // The default base offset (0.1) brings the middle walls' outer face back to the lines.
    const NqVECTOR x_axis = {cos(a), 0, -sin(a)};
    const NqVECTOR along = {p1.r - p0.r, p1.s - p0.s, p1.t - p0.t};
    EXPECT_NEAR(along.r * x_axis.r + along.s * x_axis.s + along.t * x_axis.t, 8, 1e-9);
    EXPECT_NEAR(distance(p1, p0), 8, 1e-9);
    EXPECT_NEAR(distance(p2, p0), 5, 1e-9);
    EXPECT_NEAR(p0.s, -0.001, 1e-12);
    EXPECT_NEAR(p3.s - p0.s, -0.499, 1e-12);
    EXPECT_NEAR(distance(p3, {p0.r, p3.s, p0.t}), 0, 1e-12);
}

TEST_F(FloorTest, TheBaseIsDimensionedAlongItsFirstEdgeAndItsHeight)
{
    NqOBJ *wall = building(ten_by_six, true, NqWG_ANALYTIC, 0.2, NqWALLSIDE_MIDDLE);
    ASSERT_NE(wall, nullptr);
    set_parts(wall, false, false, NqWBASE_FITWALL);
    NqSetAttrs(wall, NqWALLA_Measures, nqw(NqMEASURESIDE_RIGHT), NqTAG_END);
    execute(wall);
    // The base is built first: its two measures come before the walls' four and their height.
    const std::vector<NqOBJ *> measures = marked_in(wall, NqBBC_MEASURES, NqBBC_AUTOGENERATED);
    ASSERT_EQ(measures.size(), 2u + 4u + 1u);
    EXPECT_NEAR(get_float(measures[0], NqMEASUREA_Length), 10, 1e-9);
    EXPECT_NEAR(get_float(measures[1], NqMEASUREA_Length), 0.499, 1e-9);
}

TEST_F(FloorTest, OutlinesOfFewerThanTwoDistinctPointsBuildNothing)
{
    struct Case {
        const char *name;
        std::vector<NqVECTOR> points;
        bool closed;
    };
    const Case cases[] = {
        {"one point", {{1, 0, 1}}, false},
        {"one point, closed", {{1, 0, 1}}, true},
        {"no length", {{1, 0, 1}, {1, 0, 1}}, false},
        {"no length, closed", {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}, true},
    };
    for (const Mode &mode : modes)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(mode.name) + ", " + c.name);
            NqOBJ *wall = building(c.points, c.closed, mode.geomtype);
            ASSERT_NE(wall, nullptr);
            int count;
            EXPECT_TRUE(boundary_of(wall, 0, &count).empty());
            EXPECT_EQ(count, 0);
            set_parts(wall, true, true, NqWBASE_FITWALL);
            execute(wall);
            for (NqINT level : {NqWTC_FLOOR, NqWTC_CEILING, NqWTC_BASE}) EXPECT_TRUE(parts_in(wall, level).empty());
        }
}

// An outline with a NaN, infinite or huge point is left out of the building: no floor, ceiling,
// base or wall of it holds a non-finite point. A sub-wall thickness NaN is refused at SET.
TEST_F(FloorTest, AnOutlineWithANonFinitePointBuildsNothing)
{
    for (const Mode &mode : modes)
        for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
            SCOPED_TRACE(std::string(mode.name) + " " + std::to_string(v));
            std::vector<NqVECTOR> points = ten_by_six;
            points[2].r = v;
            NqOBJ *wall = building(points, true, mode.geomtype);
            ASSERT_NE(wall, nullptr);
            int count;
            EXPECT_TRUE(boundary_of(wall, 0, &count).empty());
            set_parts(wall, true, true, NqWBASE_FITWALL);
            execute(wall);
            for (NqINT level : {NqWTC_FLOOR, NqWTC_CEILING, NqWTC_BASE})
                EXPECT_TRUE(parts_in(wall, level).empty()) << level;
            for (NqOBJ *part : parts_in(wall, NqWTC_WALLS)) // the walls' surface holds no point of it
                if (NqObjectIsOfKind(part, NqCLID_SUBDIVISION)) {
                    EXPECT_TRUE(mesh_of(part).points.empty());
                }
        }
    // The same outline with finite points and a thickness NaN typed for its sub-wall builds as usual.
    NqOBJ *wall = building(ten_by_six, true, NqWG_SDS, NAN);
    ASSERT_NE(wall, nullptr);
    set_parts(wall, true, true, NqWBASE_FITWALL);
    execute(wall);
    for (NqINT level : {NqWTC_FLOOR, NqWTC_BASE}) {
        const std::vector<NqOBJ *> made = parts_in(wall, level);
        ASSERT_EQ(made.size(), 1u) << level;
        for (const NqVECTOR &p : mesh_of(made[0]).points) EXPECT_TRUE(isfinite(p.r + p.s + p.t)) << level;
    }
}

TEST_F(FloorTest, ExecutingAgainReplacesThePartsWithTheSameCounts)
{
    for (const Mode &mode : modes)
        for (int base : {NqWBASE_FITWALL, NqWBASE_RECTANGLE}) {
            SCOPED_TRACE(std::string(mode.name) + (base == NqWBASE_FITWALL ? ", fitted" : ", rectangle"));
            NqOBJ *wall = building(ten_by_six, true, mode.geomtype);
            ASSERT_NE(wall, nullptr);
            set_parts(wall, true, true, base);
            NqSetAttrs(wall, NqWALLA_Measures, nqw(NqMEASURESIDE_LEFT), NqTAG_END);
            const NqINT levels[] = {NqWTC_FLOOR, NqWTC_CEILING, NqWTC_BASE, NqBBC_MEASURES};
            std::vector<size_t> first, second;
            execute(wall);
            for (NqINT level : levels) first.push_back(children(child_with_target(wall, level)).size());
            execute(wall);
            for (NqINT level : levels) second.push_back(children(child_with_target(wall, level)).size());
            // The measures: the base's two, the walls' four and their height.
            EXPECT_EQ(first, (std::vector<size_t>{2, 2, 2, 2 + 4 + 1}));
            EXPECT_EQ(second, first);
        }
}
