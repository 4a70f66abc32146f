// The room's wall step, driven directly with a level that holds the groups it fills:
// the covering faces along the outline and their texture offsets, openings cutting the
// columns, the wall range, roof fitting with many roof lines, moulding elements from cube
// samples (also standing in for geometry managers) with their mitre cutters, and outlines that
// give nothing to build.
#include <math.h>

#include <array>
#include <deque>
#include <vector>

#include "nqmoulding.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqcube.h"
#include "oops/nqidle.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqroombuild.h"
#include "nqroomwalls.h"
#include "support/wall_fixture.h"

using namespace nqwall;

namespace {

const NqCLID GM_CLASS = 2586, REPLICATOR_CLASS = 2627;
const NqINT GM_WIDTH = 2586500;

// A stand-in geometry manager: a cube that keeps the width it is given.
void *manager_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqTAG *width =
        (method == NqRM_SET || method == NqRM_GET) && (NqOBJ *)cl != obj ? NqTagFind(GM_WIDTH, (NqTAG *)p3) : nullptr;
    if (!width) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqFLOAT *kept = (NqFLOAT *)NqCL_IADDR(cl, obj);
    if (method == NqRM_SET)
        *kept = *(NqFLOAT *)width->value;
    else
        *(NqFLOAT *)width->value = *kept;
    return (void *)1;
}

// The replicator adds nothing to the manager.
void *pass_on(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// One covering face: its extent along x and y, its height range and the texture u of its first point.
struct Face {
    NqFLOAT x0, x1, y0, y1, z0, z1, u;
};

NqVECTOR apply(const NqFLOAT *m, NqVECTOR p)
{
    NqVECTOR out;
    NqMxTransform(&out, (const NqFLOAT(*)[4])m, &p);
    return out;
}

class RoomWallsTest : public WallFixture {
  protected:
    RoomWallSettings s{};
    RoomWallContext c{};
    NqOBJ *room = nullptr; // holds the outline and the target groups
    NqLIST holes;
    std::deque<NqHOLE> hole_records;

    void SetUp() override
    {
        WallFixture::SetUp();
        room = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
        ASSERT_NE(room, nullptr);
        c.boundary = group();
        c.walls = group();
        c.flooredges = group();
        c.ceilingedges = group();
        c.measures = group();
        c.up = {0, 0, 1};
        c.base = {0, 0, 0};
        c.height = c.toplimit = 2.5;
        for (NqFLOAT *m : {&c.wallmatrix[0][0], &c.floormatrix[0][0], &c.ceilingmatrix[0][0], &c.measurematrix[0][0]})
            NqMxIdentity((NqFLOAT(*)[4])m);
        c.wallmatname = "wall";
        s.Wall = 1;
        s.End = 1;
        s.CutDist = 0.1;
        s.MeasureArrowSize = s.MeasureTextSize = 100;
        NqNewList(&holes);
    }

    void TearDown() override
    {
        FreeWallSDS(&c.wallpart);
        WallFixture::TearDown();
    }

    NqOBJ *group()
    {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA3(room, NqLEVM_ADDTAIL, NULL, NULL, level);
        return level;
    }

    void add_curve(const std::vector<NqVECTOR> &points, bool closed, bool is_virtual = false)
    {
        NqOBJ *curve =
            (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw((long long)points.size()),
                                    NqNUA_Points3, points.data(), NqNUA_Closed, nqw(closed), NqTAG_END);
        ASSERT_NE(curve, nullptr);
        if (is_virtual) NqSetAttrs(curve, NqROOMA_Virtual, nqw(1), NqTAG_END);
        NqSendMsgA3(c.boundary, NqLEVM_ADDTAIL, NULL, NULL, curve);
    }

    // An opening with unit axes and its box in its own space.
    void add_hole(NqVECTOR origin, NqVECTOR hor, NqVECTOR vert, NqBOUNDINGBOX box)
    {
        NqHOLE h{};
        h.bbox = box;
        NqVECTOR norm;
        NormCross(&norm, &hor, &vert);
        NqCsSet(&h.cs, &origin, &hor, &vert, &norm);
        hole_records.push_back(h);
        NqAddTail(&holes, &hole_records.back().n);
    }

    // A cube sample of the given size at the origin, of class clid, in the floor or ceiling sample.
    void set_sample(MouldingSample *sample, NqVECTOR size, NqCLID clid = NqCLID_CUBE)
    {
        const NqVECTOR o = {0, 0, 0}, x = {size.r, 0, 0}, y = {0, size.s, 0}, z = {0, 0, size.t};
        sample->sample = keep(
            (NqOBJ *)NqObjectCreate(clid, NqCUBEA_P0, &o, NqCUBEA_P1, &x, NqCUBEA_P2, &y, NqCUBEA_P3, &z, NqTAG_END));
        ASSERT_NE(sample->sample, nullptr);
        const NqVECTOR X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};
        NqCsSet(&sample->space, &o, &X, &Y, &Z);
        sample->size = size;
    }

    void register_managers()
    {
        if (NqClassFind(GM_CLASS)) return;
        ASSERT_NE(
            NqClassCreate(NqCLID_CUBE, GM_CLASS, manager_dispatch, (int)sizeof(NqFLOAT), NqRCA_Name, "gm", NqTAG_END),
            nullptr);
        ASSERT_NE(NqClassCreate(GM_CLASS, REPLICATOR_CLASS, pass_on, 0, NqRCA_Name, "replicator", NqTAG_END), nullptr);
    }

    int build() { return CreateWalls(&s, &c, &holes); }

    std::vector<Face> faces() const
    {
        std::vector<Face> out;
        const NqWALLSDS &w = c.wallpart;
        int at = 0;
        for (int f = 0; f < w.fcnt; f++) {
            Face face = {1e9, -1e9, 1e9, -1e9, 1e9, -1e9, w.uvs[w.ind[at]].r};
            for (int k = 0; k < w.faces[f].vcount; k++) {
                const NqVECTOR &p = w.points[w.ind[at + k]];
                face.x0 = std::min(face.x0, p.r), face.x1 = std::max(face.x1, p.r);
                face.y0 = std::min(face.y0, p.s), face.y1 = std::max(face.y1, p.s);
                face.z0 = std::min(face.z0, p.t), face.z1 = std::max(face.z1, p.t);
            }
            at += w.faces[f].vcount;
            out.push_back(face);
        }
        return out;
    }

    // The faces of the column of a wall along x from x0 to x1, bottom to top.
    std::vector<std::array<NqFLOAT, 2>> column(NqFLOAT x0, NqFLOAT x1) const
    {
        std::vector<std::array<NqFLOAT, 2>> out;
        for (const Face &f : faces())
            if (fabs(f.x0 - x0) < 1e-9 && fabs(f.x1 - x1) < 1e-9) out.push_back({f.z0, f.z1});
        std::sort(out.begin(), out.end());
        return out;
    }
};

const std::vector<NqVECTOR> SQUARE = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};

// A closed square of side 4 gives one full-height quad per wall, its texture running on along
// the outline, and one measuring line per wall; the mesh and its mapping go to the walls group.
TEST_F(RoomWallsTest, ClosedSquareGivesOneQuadPerWallWithRunningTexture)
{
    add_curve(SQUARE, true);
    s.Measures = 1;
    ASSERT_EQ(build(), 1);
    const std::vector<Face> f = faces();
    ASSERT_EQ(f.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(c.wallpart.faces[i].vcount, 4);
        EXPECT_NEAR(f[i].z0, 0, 1e-9);
        EXPECT_NEAR(f[i].z1, 2.5, 1e-9);
        EXPECT_NEAR(f[i].u, 4.0 * i * uv_density(), 1e-9) << "wall " << i;
    }
    EXPECT_EQ(children(c.measures).size(), 4u);
    const std::vector<NqOBJ *> made = children(c.walls);
    ASSERT_EQ(made.size(), 2u); // the mesh and a new mapping
    EXPECT_EQ(get_int(made[0], NqBBASA_TargetID), NqROC_AUTOGENERATED);
    EXPECT_EQ(get_int(made[1], NqBBASA_TargetID), NqBBC_MAPPING);
}

// The rebuild's record and context drive the same step: the square's walls go to the context's
// builder, its measures to the context's group, from the room's own settings.
TEST_F(RoomWallsTest, TheRoomRebuildContextDrivesTheStep)
{
    add_curve(SQUARE, true);
    RoomData d{};
    d.Wall = d.Measures = 1;
    d.End = 0.8;
    d.CutDist = 0.1;
    NqROOMDATA rd{};
    rd.boundary = c.boundary;
    rd.walls = c.walls;
    rd.measures = c.measures;
    rd.up = c.up;
    rd.height = rd.toplimit = 2.5;
    for (NqFLOAT *m : {&rd.wallmatrix[0][0], &rd.measurematrix[0][0]}) NqMxIdentity((NqFLOAT(*)[4])m);
    ASSERT_EQ(CreateRoomWalls(&d, &rd, &holes, "wall", NULL, NULL, NULL), 1);
    std::swap(c.wallpart, rd.wallpart); // read and freed by the fixture
    ASSERT_EQ(faces().size(), 4u);
    for (const Face &f : faces()) EXPECT_NEAR(f.z1, 2.0, 1e-9);
    EXPECT_EQ(children(c.measures).size(), 4u);
}

// Openings on a wall along x from 0 to 4: the column under an opening keeps what lies below
// and above it; an opening turned across the wall or standing away from it cuts nothing; one
// reaching below the covering's start is cut from the start.
TEST_F(RoomWallsTest, AHoleSplitsItsColumn)
{
    const NqVECTOR X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};
    struct Case {
        const char *name;
        NqVECTOR origin, hor, vert;
        NqFLOAT start;                              // Start
        std::vector<std::array<NqFLOAT, 2>> column; // of x 1 .. 2, when cut
    } cases[] = {
        {"window 0.9 to 2.1", {0, 0, 0}, X, Z, 0, {{0, 0.9}, {2.1, 2.5}}},
        {"turned across the wall", {0, 0, 0}, Y, Z, 0, {}},
        {"away from the wall", {0, 0.2 + 0.002, 0}, X, Z, 0, {}},
        {"below the start", {0, 0, -0.5}, X, Z, 0.4, {{2.1 - 0.5, 2.5}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FreeWallSDS(&c.wallpart);
        c.wallpart = NqWALLSDS{};
        NqNewList(&holes);
        hole_records.clear();
        for (NqOBJ *o : children(c.boundary)) {
            NqSendMsgA3(c.boundary, NqLEVM_REMOVE, nqw(1), NULL, o);
        }
        for (NqOBJ *o : children(c.walls)) NqSendMsgA3(c.walls, NqLEVM_REMOVE, nqw(1), NULL, o);
        add_curve({{0, 0, 0}, {4, 0, 0}}, false);
        s.Start = k.start;
        add_hole(k.origin, k.hor, k.vert, {1, 2, 0.9, 2.1, -0.1, 0.1});
        ASSERT_EQ(build(), 1);
        if (k.column.empty()) {
            ASSERT_EQ(faces().size(), 1u);
            EXPECT_NEAR(faces()[0].z0, k.start * 2.5, 1e-9);
            continue;
        }
        const auto got = column(1, 2);
        ASSERT_EQ(got.size(), k.column.size());
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_NEAR(got[i][0], std::max(k.column[i][0], k.start * 2.5), 1e-9);
            EXPECT_NEAR(got[i][1], k.column[i][1], 1e-9);
        }
        EXPECT_EQ(column(0, 1).size(), 1u);
        EXPECT_EQ(column(2, 4).size(), 1u);
    }
}

// With the range 1 .. 2 only the second and third walls are covered, counted over the curves
// that are not virtual, and the texture still runs on over the walls left out.
TEST_F(RoomWallsTest, TheWallRangeCoversOnlyItsSegmentsAndTheTextureRunsOn)
{
    add_curve({{0, -8, 0}, {4, -8, 0}, {4, -4, 0}}, false, true);
    add_curve(SQUARE, true);
    s.WallRange = 1;
    s.RangeFrom = 1;
    s.RangeTo = 2;
    s.Measures = 1;
    ASSERT_EQ(build(), 1);
    const std::vector<Face> f = faces();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_NEAR(f[0].x0, 4, 1e-9); // the wall from (4, 0) to (4, 4)
    EXPECT_NEAR(f[0].u, 4 * uv_density(), 1e-9);
    EXPECT_NEAR(f[1].y0, 4, 1e-9); // the wall from (4, 4) to (0, 4)
    EXPECT_NEAR(f[1].u, 8 * uv_density(), 1e-9);
    EXPECT_EQ(children(c.measures).size(), 4u); // none for the virtual curve
}

// A cube floor sample along a closed square gives one element per wall: a subtracting group of
// the stretched copy and two hidden inverted cutters, the copy reaching round the outer corners.
// A door splits its wall's element in two that are cut at the corners only.
TEST_F(RoomWallsTest, ACubeMouldingSampleGivesElementsAndCutters)
{
    add_curve(SQUARE, true);
    set_sample(&c.floorsample, {1, 0.1, 0.05});
    struct Case {
        const char *name;
        bool door;
        std::vector<size_t> parts; // children of each element
    } cases[] = {{"plain", false, {3, 3, 3, 3}}, {"door in the first wall", true, {2, 2, 3, 3, 3}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (NqOBJ *o : children(c.flooredges)) NqSendMsgA3(c.flooredges, NqLEVM_REMOVE, nqw(1), NULL, o);
        if (k.door) add_hole({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, -0.1, 2, -0.1, 0.1});
        ASSERT_EQ(build(), 1);
        const std::vector<NqOBJ *> elements = children(c.flooredges);
        ASSERT_EQ(elements.size(), k.parts.size());
        for (size_t i = 0; i < elements.size(); i++) {
            EXPECT_EQ(get_int(elements[i], NqBBASA_TargetID), NqROC_AUTOGENERATED);
            EXPECT_EQ(get_int(elements[i], NqLEVA_Boolean), NqBOOL_AND);
            const std::vector<NqOBJ *> parts = children(elements[i]);
            ASSERT_EQ(parts.size(), k.parts[i]) << "element " << i;
            EXPECT_EQ(NqSendMsgA3(parts[0], NqPRIMM_FLAGISSET, NULL, NULL, nqw(NqPRIMF_INVERTED)), nullptr);
            for (size_t j = 1; j < parts.size(); j++)
                EXPECT_NE(
                    NqSendMsgA3(parts[j], NqPRIMM_FLAGISSET, NULL, NULL, nqw(NqPRIMF_INVERTED | NqPRIMF_WFINVISIBLE)),
                    nullptr);
        }
        // The first element's copy: the sample's unit along x becomes the run with the corners.
        NqFLOAT *m = nullptr;
        NqGetAttrs(children(elements[0])[0], NqPRIMA_Matrix, &m, NqTAG_END);
        ASSERT_NE(m, nullptr);
        const NqVECTOR a = apply(m, {0, 0, 0}), b = apply(m, {1, 0, 0});
        EXPECT_NEAR(a.r, -0.05, 1e-9);
        EXPECT_NEAR(b.r, k.door ? 1 : 4.05, 1e-9);
    }
}

// Ceiling mouldings hang at the top of the covering: at the room's height under a flat
// ceiling, and tilted along the roof under a roof sloping from 2 to 3 over a wall of length 4,
// where the element runs along the slope and the covering follows it.
TEST_F(RoomWallsTest, CeilingMouldingsFollowTheTopOfTheCovering)
{
    ASSERT_TRUE(NqRegisterRaytrClasses(app));
    set_sample(&c.ceilingsample, {1, 0.1, 0.05});
    struct Case {
        const char *name;
        bool roof;
        NqVECTOR start, run; // where the first copy starts and what the sample's x becomes
    } cases[] = {
        {"flat ceiling", false, {0, 0, 2.5}, {4, 0, 0}},
        {"under a sloped roof", true, {0, 0, 2}, {4, 0, 1}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (NqOBJ *level : {c.boundary, c.ceilingedges})
            for (NqOBJ *o : children(level)) NqSendMsgA3(level, NqLEVM_REMOVE, nqw(1), NULL, o);
        FreeWallSDS(&c.wallpart);
        c.wallpart = NqWALLSDS{};
        add_curve({{0, 0, 0}, {4, 0, 0}}, false);
        if (k.roof) {
            NqOBJ *wall = new_wall();
            ASSERT_NE(wall, nullptr);
            WallData *wd = (WallData *)NqCL_IADDR(NqClassFind(NqCLID_WALL), wall);
            NqOBJ *roof = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
            const NqVECTOR p0 = {-1, -1, 1.75}, p1 = {5, -1, 3.25}, p2 = {-1, 1, 1.75}, p3 = {-1, -1, 1.85};
            NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL,
                        NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3,
                                       NqTAG_END));
            ASSERT_NE(c.engine = prepare_freng(wd, roof), nullptr);
            c.hasroof = 1;
            c.toplimit = 3.6;
        }
        ASSERT_EQ(build(), 1);
        const std::vector<NqOBJ *> elements = children(c.ceilingedges);
        ASSERT_EQ(elements.size(), 1u); // an open straight wall: no cutters, the copy alone
        NqFLOAT *m = nullptr;
        NqGetAttrs(elements[0], NqPRIMA_Matrix, &m, NqTAG_END);
        ASSERT_NE(m, nullptr);
        const NqVECTOR a = apply(m, {0, 0, 0}), b = apply(m, {1, 0, 0});
        EXPECT_VEC_NEAR(a, k.start, 1e-6);
        EXPECT_VEC_NEAR(vsub(b, a), k.run, 1e-6);
        const std::vector<Face> f = faces();
        ASSERT_EQ(f.size(), 1u);
        EXPECT_NEAR(f[0].z1, k.start.t + k.run.t, 1e-6);
    }
}

// Geometry managers are not stretched but given the run as their width; a replicator of
// samples 1 long on a run of 3.4 grows to 4 whole samples and gets a cutter for the last 0.6.
TEST_F(RoomWallsTest, ManagerSamplesGetTheRunAsTheirWidth)
{
    register_managers();
    add_curve({{0, 0, 0}, {3.4, 0, 0}}, false);
    struct Case {
        NqCLID clid;
        NqFLOAT width;
        size_t parts; // 0: the copy is the element
    } cases[] = {{GM_CLASS, 3.4, 0}, {REPLICATOR_CLASS, 4.0, 2}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.clid);
        for (NqOBJ *o : children(c.flooredges)) NqSendMsgA3(c.flooredges, NqLEVM_REMOVE, nqw(1), NULL, o);
        set_sample(&c.floorsample, {1, 0.1, 0.05}, k.clid);
        ASSERT_EQ(build(), 1);
        const std::vector<NqOBJ *> elements = children(c.flooredges);
        ASSERT_EQ(elements.size(), 1u);
        const std::vector<NqOBJ *> parts = k.parts ? children(elements[0]) : std::vector<NqOBJ *>{};
        ASSERT_EQ(parts.size(), k.parts);
        NqOBJ *copy = k.parts ? parts[0] : elements[0];
        EXPECT_NEAR(get_float(copy, GM_WIDTH), k.width, 1e-9);
        NqFLOAT *m = nullptr;
        NqGetAttrs(copy, NqPRIMA_Matrix, &m, NqTAG_END);
        const NqVECTOR a = apply(m, {0, 0, 0}), b = apply(m, {1, 0, 0});
        EXPECT_NEAR(b.r - a.r, 1, 1e-9);
        if (!k.parts) continue;
        NqVECTOR p0{}, p1{};
        NqGetAttrs(parts[1], NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqTAG_END);
        EXPECT_NEAR(p0.r, 3.4, 1e-9);
        EXPECT_NEAR(p1.r - p0.r, 0.601, 1e-9);
        EXPECT_NE(NqSendMsgA3(parts[1], NqPRIMM_FLAGISSET, NULL, NULL, nqw(NqPRIMF_INVERTED)), nullptr);
    }
}

// The same on the geometry-manager plug-in's own managers: the packer's element fills the run,
// the replicator's holds four whole samples after its layout.
TEST_F(RoomWallsTest, RealManagerSamplesFillTheRun)
{
    ASSERT_TRUE(NqRegisterLayerClasses(app));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqgmanag")));
    add_curve({{0, 0, 0}, {3.4, 0, 0}}, false);
    for (NqCLID clid : {NqCLID_GMPACKER, NqCLID_GMREPLICATOR}) {
        SCOPED_TRACE(clid);
        for (NqOBJ *o : children(c.flooredges)) NqSendMsgA3(c.flooredges, NqLEVM_REMOVE, nqw(1), NULL, o);
        const NqVECTOR size = {1, 0.1, 0.05};
        // Held as a scene holds its objects: its deferred layouts hold it for their time only.
        NqOBJ *gm = (NqOBJ *)NqObjectCreate(clid, NqTTA_Enabled, nqw(1), NqGMPACKERA_DefaultFillX, nqw(1),
                                            NqGMREPLICATORA_MinCount, nqw(1), NqTAG_END);
        ASSERT_NE(gm, nullptr);
        NqSendMsgA(gm, NqRM_REF, NULL);
        const NqVECTOR x = {size.r, 0, 0}, y = {0, size.s, 0}, z = {0, 0, size.t};
        NqSetAttrs(gm, NqGMA_P1, &x, NqGMA_P2, &y, NqGMA_P3, &z, NqTAG_END);
        NqOBJ *unit = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P1, &x, NqCUBEA_P2, &y, NqCUBEA_P3, &z, NqTAG_END);
        NqSendMsgA3(gm, NqLEVM_ADDTAIL, NULL, NULL, unit);
        while (NqAppDoIdle(app)) {}
        c.floorsample.sample = gm;
        const NqVECTOR o = {0, 0, 0}, X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};
        NqCsSet(&c.floorsample.space, &o, &X, &Y, &Z);
        c.floorsample.size = size;
        ASSERT_EQ(build(), 1);
        while (NqAppDoIdle(app)) {}
        const std::vector<NqOBJ *> elements = children(c.flooredges);
        ASSERT_EQ(elements.size(), 1u);
        NqOBJ *copy = clid == NqCLID_GMPACKER ? elements[0] : children(elements[0])[0];
        NqFLOAT width = 0;
        NqGetAttrs(copy, NqGMA_Width, &width, NqTAG_END);
        EXPECT_NEAR(width, clid == NqCLID_GMPACKER ? 3.4 : 4.0, 1e-9);
        const std::vector<NqOBJ *> units = children(copy);
        ASSERT_EQ(units.size(), clid == NqCLID_GMPACKER ? 1u : 4u);
        NqBOUNDINGBOX b = {};
        NqSendMsgA3(units.back(), NqPRIMM_BOUNDINGBOX, NULL, NULL, &b);
        NqVECTOR hi = {b.maxx, b.maxy, b.maxz};
        NqSendMsgA3(units.back(), NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &hi);
        EXPECT_NEAR(hi.r, clid == NqCLID_GMPACKER ? 3.4 : 4.0, 1e-9); // the units reach the end of the box
        c.floorsample.sample = NULL;
        NqObjectDelete(gm);
        NqSendMsgA(gm, NqRM_UNREF, NULL);
    }
}

// Outlines with nothing to cover give no faces and no measures and the step still succeeds: a
// single point, points that are one, and a wall too short for a measuring line.
TEST_F(RoomWallsTest, DegenerateOutlinesGiveNothingAndSucceed)
{
    struct Case {
        const char *name;
        std::vector<NqVECTOR> points;
        bool closed;
        size_t faces, measures;
    } cases[] = {
        {"one point", {{1, 1, 0}}, false, 0, 0},
        {"points that are one", {{1, 1, 0}, {1, 1, 1e-5}, {1, 1, 0}}, true, 0, 0},
        {"wall of 0.15", {{0, 0, 0}, {0.15, 0, 0}}, false, 1, 0},
        {"wall of 0.25", {{0, 0, 0}, {0.25, 0, 0}}, false, 1, 1},
    };
    s.Measures = 1;
    set_sample(&c.floorsample, {1, 0.1, 0.05});
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FreeWallSDS(&c.wallpart);
        c.wallpart = NqWALLSDS{};
        for (NqOBJ *level : {c.boundary, c.walls, c.measures, c.flooredges})
            for (NqOBJ *o : children(level)) NqSendMsgA3(level, NqLEVM_REMOVE, nqw(1), NULL, o);
        add_curve(k.points, k.closed);
        ASSERT_EQ(build(), 1);
        EXPECT_EQ(faces().size(), k.faces);
        EXPECT_EQ(children(c.measures).size(), k.measures);
        EXPECT_EQ(children(c.flooredges).size(), k.faces);
    }
}

// A neighbour that runs back along the element leaves no mitre plane: no cutter and no
// extension, also when rounding tips the direction a hair above or below the element.
TEST_F(RoomWallsTest, ABevelCubeForAnOutlineThatTurnsBackIsNotMade)
{
    NqMATRIX identity;
    NqMxIdentity(identity);
    const NqVECTOR o = {0, 0, 0}, x = {1, 0, 0}, z = {0, 0, 1}, minus_y = {0, -1, 0};
    NqCOORDSYS frame;
    NqCsSet(&frame, &o, &x, &z, &minus_y);
    const NqVECTOR size = {1, 0.1, 0.05};
    for (NqFLOAT tip : {0.0, 1e-12, -1e-12})
        for (int side : {1, -1}) {
            const NqVECTOR back = {-1, 0, tip};
            NqFLOAT ext = -1;
            NqOBJ *cube = CreateBevelCube(identity, frame, z, o, size, back, &ext, side);
            EXPECT_EQ(cube, nullptr) << tip << " side " << side;
            if (cube) NqObjectDelete(cube);
            EXPECT_EQ(ext, 0) << tip << " side " << side;
        }
    // A right angle still gets its cutter, with the depth as the extension at the outer corner.
    NqFLOAT ext = -1;
    NqOBJ *cube = CreateBevelCube(identity, frame, z, o, size, minus_y, &ext, 1);
    ASSERT_NE(cube, nullptr);
    EXPECT_NEAR(ext, 0.05, 1e-9);
    NqObjectDelete(cube);
}

// Under a stepped roof of 200 slabs with 300 roof lines crossing a wall of length 4, the roof
// samples and break positions far exceed the one-off sizes of a few holes: the covering follows
// every step.
TEST_F(RoomWallsTest, RoofFittingGrowsWithTheRoofLineCrossings)
{
    ASSERT_TRUE(NqRegisterRaytrClasses(app));
    NqOBJ *wall = new_wall();
    ASSERT_NE(wall, nullptr);
    WallData *wd = (WallData *)NqCL_IADDR(NqClassFind(NqCLID_WALL), wall);
    NqOBJ *roof = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    for (int i = 0; i < 200; i++) {
        const NqFLOAT x0 = i * 0.02, z0 = i % 2 ? 2.3 : 2.4;
        const NqVECTOR p0 = {x0, -1, z0}, p1 = {x0 + 0.02, -1, z0}, p2 = {x0, 1, z0}, p3 = {x0, -1, z0 + 0.05};
        NqSendMsgA3(
            roof, NqLEVM_ADDTAIL, NULL, NULL,
            NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3, NqTAG_END));
    }
    ASSERT_NE(prepare_freng(wd, roof), nullptr);
    std::vector<std::array<NqVECTOR, 3>> lines;
    for (int i = 1; i <= 300; i++) {
        const NqFLOAT x = i * 4.0 / 301;
        lines.push_back({NqVECTOR{x, -1, 0}, NqVECTOR{x, 1, 0}, NqVECTOR{0, 1, 0}});
    }
    c.engine = wd->freng;
    c.hasroof = 1;
    c.rooflines = (const NqVECTOR(*)[3])lines.data();
    c.rooflinecnt = (int)lines.size();
    s.FitDensity = 0.01;
    add_curve({{0, 0, 0}, {4, 0, 0}}, false);
    ASSERT_EQ(build(), 1);
    const std::vector<Face> f = faces();
    EXPECT_GT(f.size(), 204u);
    for (const Face &face : f) EXPECT_LE(face.z1, 2.4 + 1e-9);
}

} // namespace
