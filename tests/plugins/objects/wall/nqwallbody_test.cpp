// The wall bodies a rebuild makes: how a segment is cut into blocks around its openings, what
// each block becomes in analytic and in subdivision mode, the wires and measures beside them,
// the walls' texture mapping, and what a second run leaves.
#include <algorithm>

#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsubdiv.h"
#include "nqraytr/nqraytrstandin.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "support/wall_fixture.h"

namespace {

// The closed 10 x 6 rectangle and a straight wall 4 long, in absolute space (up is Y).
const std::vector<NqVECTOR> rectangle = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}};
const std::vector<NqVECTOR> straight = {{0, 0, 0}, {4, 0, 0}};
const std::vector<NqVECTOR> triangle = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};

// What a generated level holds, by kind.
struct Content {
    int cubes = 0, rects = 0, polyhedra = 0, polygons = 0, surfaces = 0, faces = 0, points = 0, mappings = 0,
        measures = 0, others = 0;
};

Content content(NqOBJ *level)
{
    Content c;
    if (!level) return c;
    for (NqOBJ *o : children(level)) {
        if (NqObjectIsOfKind(o, NqCLID_CUBE)) {
            c.cubes++;
        } else if (NqObjectIsOfKind(o, NqCLID_RECT)) {
            c.rects++;
        } else if (NqObjectIsOfKind(o, NqCLID_POLYHEDRON)) {
            c.polyhedra++;
        } else if (NqObjectIsOfKind(o, NqCLID_POLYGON)) {
            c.polygons++;
        } else if (NqObjectIsOfKind(o, NqCLID_SUBDIVISION)) {
            c.surfaces++;
            c.faces += get_int(o, NqSUBDIVA_FaceCount);
            c.points += get_int(o, NqSUBDIVA_PointCount);
        } else if (NqObjectIsOfKind(o, NqCLID_MAPPING)) {
            c.mappings++;
        } else if (NqObjectIsOfKind(o, NqCLID_MEASURE)) {
            c.measures++;
        } else {
            c.others++;
        }
    }
    return c;
}

class WallBodyTest : public WallFixture {
  protected:
    // A wall of the given geometry type with one sub-wall along `outline`, and a hole
    // rectangle from x0 to x1 and y0 to y1 in the wall's middle plane when y1 > y0 (the
    // rectangle's space is centred on it, as the hole tool leaves it).
    NqOBJ *building(const std::vector<NqVECTOR> &outline, bool closed, int geomtype, NqFLOAT thickness, NqFLOAT y0 = 0,
                    NqFLOAT y1 = 0, NqFLOAT x0 = 1.5, NqFLOAT x1 = 2.5)
    {
        NqOBJ *wall = new_wall();
        if (!wall) return nullptr;
        NqSetAttrs(wall, NqWALLA_GeomType, nqw(geomtype), NqTAG_END);
        if (!add_subwall(wall, outline, closed, NqSUWA_Thickness, (intptr_t)&thickness)) return nullptr;
        if (y1 > y0) {
            const NqFLOAT w = (x1 - x0) / 2, h = (y1 - y0) / 2;
            const NqVECTOR p0 = {-w, -h, 0}, p1 = {w, -h, 0}, p2 = {-w, h, 0};
            NqMATRIX m;
            NqMxIdentity(m);
            m[0][3] = x0 + w;
            m[1][3] = y0 + h;
            m[2][3] = thickness / 2;
            NqOBJ *hole = (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqRECTA_P0, &p0, NqRECTA_P1, &p1, NqRECTA_P2, &p2,
                                                  NqPRIMA_Matrix, m, NqTAG_END);
            if (!hole) return nullptr;
            NqSetAttrs(hole, NqBBASA_TargetID, nqw(NqBBC_HOLE), NqTAG_END);
            NqSendMsgA3(wall, NqLEVM_ADDTAIL, NULL, NULL, hole);
        }
        return wall;
    }

    static NqOBJ *level(NqOBJ *wall, NqINT tid) { return child_with_target(wall, tid); }
    static Content walls(NqOBJ *wall) { return content(level(wall, NqWTC_WALLS)); }
};

struct BodyCase {
    const char *name;
    const std::vector<NqVECTOR> *outline;
    bool closed;
    int geomtype;
    NqFLOAT thickness, y0, y1;   // the hole, none when y1 <= y0
    int cubes, rects, polyhedra; // analytic pieces
    int faces;                   // quads of the one subdivision surface
};

// An open wall's ends are square, so every block of it is a cube. Corners that are not square,
// and in subdivision mode all corners of a closed outline, are mitred: each segment is one
// block (a polyhedron, or its two faces, bottom and top). Around a window the wall has three
// columns, the middle one solid below and above the opening; its reveal (sides, sill,
// lintel) is made in subdivision mode only.
const BodyCase body_cases[] = {
    {"closed rectangle, subdivision", &rectangle, true, NqWG_SDS, 0.2, 0, 0, 0, 0, 0, 16},
    {"closed rectangle, analytic", &rectangle, true, NqWG_ANALYTIC, 0.2, 0, 0, 4, 0, 0, 0},
    {"closed triangle, analytic", &triangle, true, NqWG_ANALYTIC, 0.2, 0, 0, 0, 0, 3, 0},
    {"plain wall, subdivision", &straight, false, NqWG_SDS, 0.2, 0, 0, 0, 0, 0, 6},
    {"plain wall, analytic", &straight, false, NqWG_ANALYTIC, 0.2, 0, 0, 1, 0, 0, 0},
    {"window, subdivision", &straight, false, NqWG_SDS, 0.2, 1, 2, 0, 0, 0, 5 + 3 + 4 + 3 + 5},
    {"window, analytic", &straight, false, NqWG_ANALYTIC, 0.2, 1, 2, 4, 0, 0, 0},
    {"door, subdivision", &straight, false, NqWG_SDS, 0.2, 0, 2, 0, 0, 0, 5 + 3 + 3 + 5},
    {"door, analytic", &straight, false, NqWG_ANALYTIC, 0.2, 0, 2, 3, 0, 0, 0},
    {"thin wall with a window, subdivision", &straight, false, NqWG_SDS, 0, 1, 2, 0, 0, 0, 4},
    {"thin wall with a window, analytic", &straight, false, NqWG_ANALYTIC, 0, 1, 2, 0, 4, 0, 0},
};

TEST_F(WallBodyTest, EachBlockBecomesOnePieceAndASecondRunReplacesThem)
{
    for (const BodyCase &c : body_cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *wall = building(*c.outline, c.closed, c.geomtype, c.thickness, c.y0, c.y1);
        ASSERT_NE(wall, nullptr);
        for (int run = 1; run <= 2; run++) {
            SCOPED_TRACE(run);
            execute(wall);
            const Content got = walls(wall);
            EXPECT_EQ(got.cubes, c.cubes);
            EXPECT_EQ(got.rects, c.rects);
            EXPECT_EQ(got.polyhedra, c.polyhedra);
            EXPECT_EQ(got.polygons + got.others, 0);
            EXPECT_EQ(got.surfaces, c.geomtype == NqWG_SDS ? 1 : 0);
            EXPECT_EQ(got.faces, c.faces);
            EXPECT_EQ(got.points, 4 * c.faces); // faces share no vertices
            EXPECT_EQ(got.mappings, 1);
        }
    }
}

// The pieces lie where the blocks are: the window's columns end at the opening and the
// solid blocks of its middle column stop at the sill and start at the lintel.
TEST_F(WallBodyTest, TheCubesAroundAWindowFillTheWallExceptTheOpening)
{
    NqOBJ *wall = building(straight, false, NqWG_ANALYTIC, 0.2, 1, 2);
    ASSERT_NE(wall, nullptr);
    execute(wall);
    std::vector<std::vector<NqFLOAT>> boxes; // x from, x to, y from, y to, z from, z to
    for (NqOBJ *o : children(level(wall, NqWTC_WALLS))) {
        if (!NqObjectIsOfKind(o, NqCLID_CUBE)) continue;
        NqVECTOR p[4];
        NqGetAttrs(o, NqCUBEA_P0, &p[0], NqCUBEA_P1, &p[1], NqCUBEA_P2, &p[2], NqCUBEA_P3, &p[3], NqTAG_END);
        for (NqVECTOR &v : p) NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        std::vector<NqFLOAT> box = {p[0].r, p[0].r, p[0].s, p[0].s, p[0].t, p[0].t};
        for (const NqVECTOR &v : p) {
            const NqFLOAT xyz[3] = {v.r, v.s, v.t};
            for (int a = 0; a < 3; a++) {
                box[2 * a] = fmin(box[2 * a], xyz[a]);
                box[2 * a + 1] = fmax(box[2 * a + 1], xyz[a]);
            }
        }
        for (NqFLOAT &f : box) f = round(f * 1000) / 1000;
        boxes.push_back(box);
    }
    std::sort(boxes.begin(), boxes.end());
    const std::vector<std::vector<NqFLOAT>> expected = {
        {0, 1.5, 0, 2.5, 0, 0.2},
        {1.5, 2.5, 0, 1, 0, 0.2},
        {1.5, 2.5, 2, 2.5, 0, 0.2},
        {2.5, 4, 0, 2.5, 0, 0.2},
    };
    EXPECT_EQ(boxes, expected);
}

TEST_F(WallBodyTest, ASelectedPieceStaysBesideItsReplacement)
{
    NqOBJ *wall = building(straight, false, NqWG_ANALYTIC, 0.2, 1, 2);
    ASSERT_NE(wall, nullptr);
    execute(wall);
    NqOBJ *kept = nullptr;
    for (NqOBJ *o : children(level(wall, NqWTC_WALLS)))
        if (NqObjectIsOfKind(o, NqCLID_CUBE)) kept = o;
    ASSERT_NE(kept, nullptr);
    NqSendMsgA3(kept, NqPRIMM_SETFLAG, NULL, NULL, nqw(NqPRIMF_SELECTED));
    execute(wall);
    const std::vector<NqOBJ *> now = children(level(wall, NqWTC_WALLS));
    EXPECT_NE(std::find(now.begin(), now.end(), kept), now.end());
    EXPECT_EQ(walls(wall).cubes, 4 + 1);
    execute(wall); // still selected: it stays once more, the others are made anew
    EXPECT_EQ(walls(wall).cubes, 4 + 1);
}

struct WireCase {
    const char *name;
    int geomtype;
    NqFLOAT thickness;
    int cubes, rects, polyhedra; // in the wireframes level
};

// The outline of an open wall is a box (analytic, square ends), else a polyhedron or, for a
// thin wall, a rectangle; the window's wire is its reveal box, a rectangle in a thin wall.
const WireCase wire_cases[] = {
    {"analytic", NqWG_ANALYTIC, 0.2, 1, 0, 1},
    {"subdivision", NqWG_SDS, 0.2, 0, 0, 2},
    {"thin", NqWG_ANALYTIC, 0, 0, 2, 0},
};

TEST_F(WallBodyTest, AWallAndItsWindowEachGetOneWire)
{
    for (const WireCase &c : wire_cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *wall = building(straight, false, c.geomtype, c.thickness, 1, 2);
        ASSERT_NE(wall, nullptr);
        execute(wall);
        execute(wall);
        const Content got = content(level(wall, NqWTC_WIREFRAMES));
        EXPECT_EQ(got.cubes, c.cubes);
        EXPECT_EQ(got.rects, c.rects);
        EXPECT_EQ(got.polyhedra, c.polyhedra);
        EXPECT_EQ(got.polygons + got.surfaces + got.others, 0);
    }
}

struct MeasureCase {
    const char *name;
    int side;
    int per_segment; // dimension lines of each segment
};

const MeasureCase measure_cases[] = {
    {"none", NqMEASURESIDE_NONE, 0},
    {"right", NqMEASURESIDE_RIGHT, 1},
    {"left", NqMEASURESIDE_LEFT, 1},
    {"both", NqMEASURESIDE_BOTH, 2},
};

// The height is measured once, on the first segment: the walls' mapping is made right after it.
TEST_F(WallBodyTest, MeasuresDimensionTheFacesAskedForAndTheHeightOnce)
{
    for (const MeasureCase &c : measure_cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *wall = building(rectangle, true, NqWG_ANALYTIC, 0.2);
        ASSERT_NE(wall, nullptr);
        NqSetAttrs(wall, NqWALLA_Measures, nqw(c.side), NqTAG_END);
        execute(wall);
        execute(wall);
        const int expected = c.per_segment ? 4 * c.per_segment + 1 : 0;
        EXPECT_EQ(content(level(wall, NqBBC_MEASURES)).measures, expected);
    }
}

// The height measure stands on the start of the dimension line, which lies off the wall by the
// measure offset; its length is the wall height.
TEST_F(WallBodyTest, TheHeightMeasureRisesFromTheFirstDimensionLine)
{
    NqOBJ *wall = building(straight, false, NqWG_ANALYTIC, 0.2);
    ASSERT_NE(wall, nullptr);
    NqSetAttrs(wall, NqWALLA_Measures, nqw(NqMEASURESIDE_RIGHT), NqTAG_END);
    execute(wall);
    const std::vector<NqOBJ *> measures = children(level(wall, NqBBC_MEASURES));
    ASSERT_EQ(measures.size(), 2u);
    NqVECTOR *line = nullptr, *height = nullptr;
    NqGetAttrs(measures[0], NqPRIMA_Points, &line, NqTAG_END);
    NqGetAttrs(measures[1], NqPRIMA_Points, &height, NqTAG_END);
    ASSERT_TRUE(line && height);
    NqVECTOR a[2] = {line[0], line[1]}, b[2] = {height[0], height[1]};
    for (NqVECTOR &v : a) NqSendMsgA3(measures[0], NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
    for (NqVECTOR &v : b) NqSendMsgA3(measures[1], NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
    EXPECT_NEAR(VDist(&a[0], &a[1]), 4, 1e-9);
    EXPECT_VEC_NEAR(b[0], a[0], 1e-9);
    EXPECT_NEAR(b[1].s - b[0].s, 2.5, 1e-9);
}

struct MappingCase {
    const char *name;
    int geomtype;
    NqCLID kind;
};

const MappingCase mapping_cases[] = {
    {"analytic", NqWG_ANALYTIC, NqCLID_PARALLELMAPPING},
    {"subdivision", NqWG_SDS, NqCLID_DEFAULTMAPPING},
};

TEST_F(WallBodyTest, TheWallsGetOneMappingOfTheirKindThatLaterRunsKeep)
{
    for (const MappingCase &c : mapping_cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *wall = building(rectangle, true, c.geomtype, 0.2);
        ASSERT_NE(wall, nullptr);
        execute(wall);
        NqOBJ *map = child_with_target(level(wall, NqWTC_WALLS), NqBBC_MAPPING);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(map, c.kind));
        execute(wall);
        EXPECT_EQ(child_with_target(level(wall, NqWTC_WALLS), NqBBC_MAPPING), map);
        EXPECT_EQ(walls(wall).mappings, 1);
    }
}

// The walls' parallel mapping starts at the first block's corner at the wall's top, one texture
// unit along the wall and down, the thickness across; a later run fits the mapping it keeps to
// the same place.
TEST_F(WallBodyTest, TheKeptParallelMappingStaysOnTheFirstBlock)
{
    NqOBJ *wall = building(rectangle, true, NqWG_ANALYTIC, 0.2);
    ASSERT_NE(wall, nullptr);
    for (int run = 1; run <= 2; run++) {
        SCOPED_TRACE(run);
        execute(wall);
        NqOBJ *map = child_with_target(level(wall, NqWTC_WALLS), NqBBC_MAPPING);
        ASSERT_NE(map, nullptr);
        const NqINT corners[4] = {NqPARMAPA_P0, NqPARMAPA_P1, NqPARMAPA_P2, NqPARMAPA_P3};
        const NqVECTOR expected[4] = {{0, 2.5, 0}, {1, 2.5, 0}, {0, 1.5, 0}, {0, 2.5, 0.2}};
        for (int i = 0; i < 4; i++) {
            NqVECTOR p = {};
            NqGetAttrs(map, corners[i], &p, NqTAG_END);
            NqSendMsgA3(map, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
            EXPECT_VEC_NEAR(p, expected[i], 1e-9);
        }
    }
}

TEST_F(WallBodyTest, WithoutAutoTextureTheWallsGetNoMapping)
{
    NqOBJ *wall = building(rectangle, true, NqWG_ANALYTIC, 0.2);
    ASSERT_NE(wall, nullptr);
    NqSetAttrs(wall, NqWALLA_AutoTexture, nqw(0), NqTAG_END);
    execute(wall);
    EXPECT_EQ(walls(wall).mappings, 0);
    EXPECT_EQ(walls(wall).cubes, 4);
}

} // namespace

// ---- walls that reach up to a sloped roof ----

struct RoofCase {
    const char *name;
    int geomtype;
    NqFLOAT thickness;
    bool uniform;
    int cubes, levels, polygons, faces; // walls level: levels of polygons (sloped blocks)
    int wires;                          // polygons in the wireframes level
};

// The roof's underside runs from 1.635 above the wall's start to 2.135 above its end (its
// penetration of 0.01 included), below the storey height: the wall is one sloped block that
// follows it; a uniformly divided wall keeps the row below the slope a block of its own. Its
// wire is the outline of both faces up to the roof, closed at the ends.
const RoofCase roof_cases[] = {
    {"analytic", NqWG_ANALYTIC, 0.2, false, 0, 1, 0, 0, 4},
    {"analytic, uniform", NqWG_ANALYTIC, 0.2, true, 1, 1, 0, 0, 4},
    {"subdivision", NqWG_SDS, 0.2, false, 0, 0, 0, 6, 4},
    {"thin, analytic", NqWG_ANALYTIC, 0, false, 0, 0, 1, 0, 1},
    {"thin, subdivision", NqWG_SDS, 0, false, 0, 0, 0, 1, 1},
};

class WallRoofBodyTest : public WallBodyTest {
  protected:
    void SetUp() override
    {
        WallBodyTest::SetUp();
        ASSERT_TRUE(NqRegisterRaytrClasses(app)); // the roof is found with rays
    }

    // A roof child of the wall at the wall's top (2.5): a slab whose underside rises by an
    // eighth along x, 0.875 below the top at x = 0.
    static void add_roof(NqOBJ *wall)
    {
        NqMATRIX m;
        NqMxIdentity(m);
        m[1][3] = 2.5;
        NqOBJ *roof = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "roof", NqPRIMA_Matrix, m, NqTAG_END);
        const NqVECTOR p0 = {-1, -1, -1}, p1 = {5, -0.25, -1}, p2 = {-1, -1, 2}, p3 = {-1, 0, -1};
        NqOBJ *slab = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                              NqCUBEA_P3, &p3, NqTAG_END);
        ASSERT_TRUE(roof && slab);
        NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, slab);
        NqSetAttrs(roof, NqBBASA_TargetID, nqw(NqWTC_ROOF), NqTAG_END);
        NqSendMsgA3(wall, NqLEVM_ADDTAIL, NULL, NULL, roof);
    }
};

TEST_F(WallRoofBodyTest, AWallReachingUpToASlopedRoofEndsInASlopedBlock)
{
    for (const RoofCase &c : roof_cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *wall = building(straight, false, c.geomtype, c.thickness);
        ASSERT_NE(wall, nullptr);
        NqSetAttrs(wall, NqWALLA_UniformDivision, nqw(c.uniform), NqTAG_END);
        NqSetAttrs(children(definitions(wall)).at(0), NqSUWA_ExpandUp, nqw(1), NqTAG_END);
        add_roof(wall);
        execute(wall);
        const Content got = walls(wall);
        EXPECT_EQ(got.cubes, c.cubes);
        EXPECT_EQ(got.others, c.levels);
        EXPECT_EQ(got.polygons, c.polygons);
        EXPECT_EQ(got.faces, c.faces);
        EXPECT_EQ(content(level(wall, NqWTC_WIREFRAMES)).polygons, c.wires);

        // The highest point of the body is the roof's underside above the wall's end.
        NqFLOAT top = 0;
        std::vector<NqOBJ *> pieces = children(level(wall, NqWTC_WALLS));
        for (size_t i = 0; i < pieces.size(); i++) {
            NqOBJ *o = pieces[i];
            if (NqObjectIsOfKind(o, NqCLID_LEVEL)) {
                for (NqOBJ *face : children(o)) pieces.push_back(face);
                continue;
            }
            NqVECTOR *p = nullptr;
            NqINT count = 0;
            if (NqObjectIsOfKind(o, NqCLID_POLYGON)) {
                NqGetAttrs(o, NqPOLYGONA_Points, &p, NqPOLYGONA_Count, &count, NqTAG_END);
            } else if (NqObjectIsOfKind(o, NqCLID_SUBDIVISION)) {
                NqGetAttrs(o, NqSUBDIVA_Points, &p, NqTAG_END);
                count = get_int(o, NqSUBDIVA_PointCount);
            }
            for (int k = 0; p && k < count; k++) {
                NqVECTOR v = p[k];
                NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
                top = fmax(top, v.s);
            }
        }
        EXPECT_NEAR(top, 2.135, 1e-6);
    }
}
