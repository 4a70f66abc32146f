// The roof object as its users see it: its defaults and attributes, its two axis handles, its
// record in every version, and which changes of its children rebuild it.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <array>

#include "nqobj/nqsubdiv.h"
#include "nqraytr/nqraytrstandin.h"
#include "plugins/objects/wall/nqroof.h"
#include "support/wall_fixture.h"

namespace {

class RoofTest : public WallFixture {
  protected:
    NqOBJ *new_roof() { return keep((NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqTAG_END)); }

    // A level child of the roof with the target id, holding one open NURBS line.
    static NqOBJ *add_curve_level(NqOBJ *roof, NqINT tid)
    {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        const NqVECTOR points[] = {{0, 0, 0}, {4, 0, 0}};
        NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw(2), NqNUA_Points3,
                                               points, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, curve);
        NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, level);
        if (tid) NqSetAttrs(level, NqBBASA_TargetID, nqw(tid), NqTAG_END);
        return curve;
    }
};

TEST_F(RoofTest, NewRoofsAreNumberedAndHaveTheClassDefaults)
{
    NqOBJ *a = new_roof(), *b = new_roof();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(name_of(a), "Roof0");
    EXPECT_EQ(name_of(b), "Roof1");
    NqVECTOR *points = nullptr;
    NqGetAttrs(a, NqPRIMA_Points, &points, NqTAG_END);
    ASSERT_NE(points, nullptr);
    EXPECT_VEC_NEAR(points[1], (NqVECTOR{0, 2, 0}), 1e-12);
    const struct {
        NqINT tag;
        NqINT value;
    } bytes[] = {{NqBBASA_Build, 1},
                 {NqROOFA_Base1, 1},
                 {NqROOFA_Base2, 1},
                 {NqROOFA_EndType, NqROOFEND_BEVEL},
                 {NqROOFA_Base1EdgeType, NqROOFBASEEDGE_PERPENDICULAR},
                 {NqROOFA_Base2EdgeType, NqROOFBASEEDGE_PERPENDICULAR},
                 {NqROOFA_Measures, 0},
                 {NqROOFA_IgnoreChildChanges, 0}};
    for (const auto &c : bytes) EXPECT_EQ(get_int(a, c.tag), c.value) << c.tag;
    EXPECT_EQ(get_float(a, NqROOFA_EaveElevation), -0.1);
    EXPECT_EQ(get_float(a, NqROOFA_Offset), 0.5);
    EXPECT_NEAR(get_float(a, NqROOFA_Height), 2.0, 1e-12);
}

// Public descriptors are found by their exact name; the hidden ignore flag is not public.
TEST_F(RoofTest, PublicAttributesAreFoundByName)
{
    NqOBJ *roof = new_roof();
    const struct {
        const char *name;
        NqINT tag;
    } cases[] = {{"EaveElevation", NqROOFA_EaveElevation},
                 {"Base2TopFill", NqROOFA_Base2TopFill},
                 {"Points", NqPRIMA_Points},
                 {"IgnoreChildChanges", 0},
                 {"eaveelevation", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqTAGNAME d = {};
        d.name = (char *)"unset";
        NqSendMsgA3(roof, NqRM_FINDTAGDESCRBYNAME, (void *)c.name, NULL, &d);
        EXPECT_EQ(d.tag, c.tag);
        if (c.tag) {
            EXPECT_EQ(d.name, nullptr);
        }
    }
}

// A copy keeps every field; a new roof takes the class defaults as they are then.
TEST_F(RoofTest, CopiesKeepTheRecordAndNewRoofsTakeChangedDefaults)
{
    NqOBJ *roof = new_roof();
    const NqFLOAT offset = 0.8, height = 3;
    NqSetAttrs(roof, NqROOFA_Offset, &offset, NqROOFA_Height, &height, NqROOFA_EndType, nqw(1), NqTAG_END);
    NqOBJ *copy = keep((NqOBJ *)NqSendMsgA3(roof, NqRM_COPY, NULL, NULL, NULL));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(get_float(copy, NqROOFA_Offset), 0.8);
    EXPECT_NEAR(get_float(copy, NqROOFA_Height), 3, 1e-12);
    EXPECT_EQ(get_int(copy, NqROOFA_EndType), 1);

    const NqFLOAT eave = 0.2;
    NqSetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultEaveElevation, &eave, NqROOFCA_DefaultBase2EdgeType, nqw(0),
                    NqTAG_END);
    NqFLOAT read_back = 0;
    NqINT edge = -1;
    NqGetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultEaveElevation, &read_back, NqROOFCA_DefaultBase2EdgeType, &edge,
                    NqTAG_END);
    EXPECT_EQ(read_back, 0.2);
    EXPECT_EQ(edge, 0);
    NqOBJ *fresh = new_roof();
    EXPECT_EQ(get_float(fresh, NqROOFA_EaveElevation), 0.2);
    EXPECT_EQ(get_int(fresh, NqROOFA_Base2EdgeType), 0);
}

// What SET stores: negative sizes become 0, offsets keep their sign, the height never reaches
// 0, and a shape number outside the three shapes becomes the class default.
TEST_F(RoofTest, SetStoresValuesTheRebuildCanUse)
{
    NqOBJ *roof = new_roof();
    struct FloatCase {
        NqINT tag;
        NqFLOAT given, stored;
    } floats[] = {{NqROOFA_Base1Thickness, -1, 0}, {NqROOFA_MeasureTextSize, -3, 0},
                  {NqROOFA_MeasureOffset, -1, -1}, {NqROOFA_EaveElevation, 0.3, 0.3},
                  {NqROOFA_Height, 0, 1e-8},       {NqROOFA_Height, -2, 1e-8},
                  {NqROOFA_Height, 4, 4}};
    for (const FloatCase &c : floats) {
        NqSetAttrs(roof, c.tag, &c.given, NqTAG_END);
        EXPECT_NEAR(get_float(roof, c.tag), c.stored, 1e-15) << c.tag << " " << c.given;
    }
    NqVECTOR *points = nullptr;
    NqGetAttrs(roof, NqPRIMA_Points, &points, NqTAG_END);
    EXPECT_VEC_NEAR(points[0], (NqVECTOR{0, 0, 0}), 0); // the base point stays

    NqSetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultEndType, nqw(NqROOFEND_STRAIGHT), NqTAG_END);
    struct ShapeCase {
        NqINT tag, given, stored;
    } shapes[] = {{NqROOFA_EndType, 1, 1},       {NqROOFA_EndType, 7, NqROOFEND_STRAIGHT},
                  {NqROOFA_Base1EdgeType, 0, 0}, {NqROOFA_Base1EdgeType, 3, NqROOFBASEEDGE_PERPENDICULAR},
                  {NqROOFA_Base2EdgeType, 1, 1}, {NqROOFA_Base2EdgeType, 200, NqROOFBASEEDGE_PERPENDICULAR}};
    for (const ShapeCase &c : shapes) {
        NqSetAttrs(roof, c.tag, nqw(c.given), NqTAG_END);
        EXPECT_EQ(get_int(roof, c.tag), c.stored) << c.tag << " " << c.given;
    }
}

// NaN, infinite or huge heights, sizes and points are refused: the axis stays whole, so a finite
// height afterwards still sets it.
TEST_F(RoofTest, NonFiniteValuesAreRefused)
{
    NqOBJ *roof = new_roof();
    const NqINT tags[] = {NqROOFA_Height,          NqROOFA_Offset,         NqROOFA_Base1Offset,
                          NqROOFA_Base2Offset,     NqROOFA_MeasureOffset,  NqROOFA_EaveElevation,
                          NqROOFA_Base1Thickness,  NqROOFA_Base2Thickness, NqROOFA_MeasureTextSize,
                          NqROOFA_MeasureArrowSize};
    std::vector<NqFLOAT> before;
    for (NqINT tag : tags) before.push_back(get_float(roof, tag));
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
        for (size_t i = 0; i < sizeof tags / sizeof *tags; i++) {
            NqSetAttrs(roof, tags[i], &v, NqTAG_END);
            EXPECT_EQ(get_float(roof, tags[i]), before[i]) << tags[i] << " " << v;
        }
        NqVECTOR axis[2] = {{0, 0, 0}, {0, v, 0}};
        NqSetAttrs(roof, NqPRIMA_Points, axis, NqTAG_END);
        const NqFLOAT h = 3;
        NqSetAttrs(roof, NqROOFA_Height, &h, NqTAG_END);
        EXPECT_NEAR(get_float(roof, NqROOFA_Height), 3, 1e-12) << v;
        NqSetAttrs(roof, NqROOFA_Height, &before[0], NqTAG_END);
    }
}

// A polygon page sends its point index to every selected object: on a roof an index past its
// two handles changes nothing.
TEST_F(RoofTest, HandleMethodsTakeOnlyTheTwoAxisHandles)
{
    NqOBJ *roof = new_roof();
    NqUBYTE *selected = nullptr;
    NqGetAttrs(roof, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(NqSendMsgA3(roof, NqPRIMM_SELECTHANDLE, nqw(1), nqw(0), NULL), roof);
    EXPECT_EQ(selected[1], 255);
    EXPECT_EQ(NqSendMsgA3(roof, NqPRIMM_TOGGLEHANDLE, nqw(0), NULL, NULL), roof);
    EXPECT_EQ(selected[0], 255);
    for (intptr_t index : {2, 5, -1, 1000}) {
        SCOPED_TRACE(index);
        for (int method : {NqPRIMM_SELECTHANDLE, NqPRIMM_UNSELECTHANDLE, NqPRIMM_TOGGLEHANDLE})
            EXPECT_EQ(NqSendMsgA3(roof, method, nqw(index), nqw(7), NULL), nullptr);
        EXPECT_EQ(NqSendMsgA3(roof, NqPRIMM_HANDLESELECTED, nqw(index), NULL, NULL), nullptr);
        NqVECTOR where = {1, 1, 1};
        EXPECT_EQ(NqSendMsgA3(roof, NqPRIMM_SETPOINT, nqw(index), NULL, &where), nullptr);
    }
    EXPECT_EQ(selected[0], 255);
    EXPECT_EQ(selected[1], 255);
    EXPECT_EQ(NqSendMsgA3(roof, NqPRIMM_HANDLESELECTED, nqw(1), NULL, NULL), nqw(255));
}

TEST_F(RoofTest, MaterialNamesFollowTheParentsName)
{
    NqOBJ *wall = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Building0", NqTAG_END));
    NqOBJ *roof = (NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqTAG_END);
    NqOBJ *alone = new_roof();
    NqSendMsgA3(wall, NqLEVM_ADDTAIL, NULL, NULL, roof);
    const struct {
        int method;
        const char *inside, *alone;
    } cases[] = {{NqROOFM_ROOFMATERIALNAME, "Building0_roof", "_roof"},
                 {NqROOFM_BASE1MATERIALNAME, "Building0_roofbase1", "_roofbase1"},
                 {NqROOFM_BASE2MATERIALNAME, "Building0_roofbase2", "_roofbase2"}};
    for (const auto &c : cases) {
        char buffer[256];
        EXPECT_EQ(NqSendMsgA3(roof, c.method, NULL, NULL, buffer), buffer);
        EXPECT_STREQ(buffer, c.inside);
        NqSendMsgA3(alone, c.method, NULL, NULL, buffer);
        EXPECT_STREQ(buffer, c.alone);
    }
}

// Only an edited or removed outline or ridge curve asks for a rebuild, and not while the wall
// rewrites the outline.
TEST_F(RoofTest, EditedOutlineAndRidgeCurvesRebuildTheRoof)
{
    const struct {
        const char *name;
        NqINT level_tid;
        NqINT ignoring;
        bool rebuilds;
        bool removed = false; // the curve is taken out of its level instead of edited
    } cases[] = {{"outline", NqRTC_BOUNDARY, 0, true},
                 {"ridge line", NqRTC_ROOFLINES, 0, true},
                 {"outline while ignored", NqRTC_BOUNDARY, 1, false},
                 {"other level", 0, 0, false},
                 {"generated level", NqRTC_ROOF, 0, false},
                 {"ridge line removed", NqRTC_ROOFLINES, 0, true, true},
                 {"outline removed", NqRTC_BOUNDARY, 0, true, true},
                 {"outline removed while ignored", NqRTC_BOUNDARY, 1, false, true},
                 {"curve of another level removed", 0, 0, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *roof = new_roof();
        NqSetAttrs(roof, NqROOFA_AutoTexture, nqw(0), NqTAG_END);
        NqOBJ *curve = add_curve_level(roof, c.level_tid);
        NqSetAttrs(roof, NqROOFA_IgnoreChildChanges, nqw(c.ignoring), NqTAG_END);
        NqHostRunReconstructsUntilQuiet(10);
        ASSERT_EQ(NqHostReconstructsWaiting(), 0);
        if (c.removed) {
            NqOBJ *level = nullptr;
            NqGetAttrs(curve, NqPRIMA_Parent, &level, NqTAG_END);
            ASSERT_TRUE(NqSendMsgA3(level, NqLEVM_REMOVE, nqw(1), NULL, curve));
        } else {
            NqSetAttrs(curve, NqNUA_Closed, nqw(1), NqTAG_END);
        }
        EXPECT_EQ(NqHostReconstructsWaiting() > 0, c.rebuilds);
        NqHostRunReconstructsUntilQuiet(10);
    }
}

// ---- the rebuild ----

// A roof over a user outline of 10 x 6 (absolute x 0..10, z 0..6, on the base plane) with the
// default offset 0.5, without ridge lines: one ridge along the longer side.
class RoofBuildTest : public RoofTest {
  protected:
    NqOBJ *roof = nullptr;

    void SetUp() override
    {
        RoofTest::SetUp();
        roof = new_roof();
        NqSetAttrs(roof, NqROOFA_AutoTexture, nqw(0), NqROOFA_Base1, nqw(0), NqROOFA_Base2, nqw(0), NqTAG_END);
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "outline", NqTAG_END);
        const NqVECTOR outline[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}};
        NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw(4), NqNUA_Points3,
                                               outline, NqNUA_Closed, nqw(1), NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, curve);
        NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, level);
        NqSetAttrs(level, NqBBASA_TargetID, nqw(NqRTC_BOUNDARY), NqTAG_END);
    }

    void run() { NqHostRunReconstructsUntilQuiet(10); }

    // The surfaces the rebuild put into the generated level tid.
    std::vector<NqOBJ *> surfaces(NqINT tid) const
    {
        std::vector<NqOBJ *> found;
        if (NqOBJ *level = child_with_target(roof, tid))
            for (NqOBJ *c : children(level))
                if (get_int(c, NqBBASA_TargetID) == NqRTC_AUTOGENERATED) found.push_back(c);
        return found;
    }

    static std::vector<NqVECTOR> points_of(NqOBJ *surface)
    {
        NqINT count = 0;
        NqVECTOR *p = nullptr;
        NqGetAttrs(surface, NqSUBDIVA_PointCount, &count, NqSUBDIVA_Points, &p, NqTAG_END);
        return p ? std::vector<NqVECTOR>(p, p + count) : std::vector<NqVECTOR>{};
    }
};

// The eaves lie 0.1 below the base point around the outline moved out by 0.5 (11 x 7); the
// ridge reaches the top point. A hipped roof closes both ridge ends with triangles, a gable
// roof leaves them open.
TEST_F(RoofBuildTest, AnOutlineWithoutRidgeLinesGivesAHippedOrAGableRoof)
{
    const struct {
        const char *name;
        int endtype;
        NqINT faces, points;
    } cases[] = {{"hipped", NqROOFEND_BEVEL, 4, 14}, {"gable", NqROOFEND_STRAIGHT, 2, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqSetAttrs(roof, NqROOFA_EndType, nqw(c.endtype), NqTAG_END);
        run();
        const std::vector<NqOBJ *> skins = surfaces(NqRTC_ROOF);
        ASSERT_EQ(skins.size(), 1u);
        EXPECT_EQ(get_int(skins[0], NqSUBDIVA_FaceCount), c.faces);
        const std::vector<NqVECTOR> p = points_of(skins[0]);
        ASSERT_EQ((NqINT)p.size(), c.points);
        NqVECTOR lo = p[0], hi = p[0];
        for (const NqVECTOR &v : p) {
            lo = {fmin(lo.r, v.r), fmin(lo.s, v.s), fmin(lo.t, v.t)};
            hi = {fmax(hi.r, v.r), fmax(hi.s, v.s), fmax(hi.t, v.t)};
        }
        EXPECT_VEC_NEAR(lo, (NqVECTOR{-0.5, -0.1, -0.5}), 1e-9);
        EXPECT_VEC_NEAR(hi, (NqVECTOR{10.5, 2.0, 6.5}), 1e-9);
        EXPECT_TRUE(surfaces(NqRTC_BASE1).empty());
    }
}

// A base layer thickness NaN is refused, so the layer is built with finite points only.
TEST_F(RoofBuildTest, ANonFiniteLayerThicknessLeavesTheLayerFinite)
{
    const NqFLOAT nan_ = NAN;
    NqSetAttrs(roof, NqROOFA_Base1, nqw(1), NqROOFA_Base1Thickness, &nan_, NqTAG_END);
    run();
    const std::vector<NqOBJ *> layer = surfaces(NqRTC_BASE1);
    ASSERT_FALSE(layer.empty());
    for (NqOBJ *s : layer)
        for (const NqVECTOR &p : points_of(s)) EXPECT_TRUE(isfinite(p.r) && isfinite(p.s) && isfinite(p.t));
}

// Wherever the roof stands, its skin lies where the upright roof's would in the roof's own
// space: the frame and the levels' matrices carry it along.
TEST_F(RoofBuildTest, AMovedRoofBuildsTheSameSkinInItsOwnSpace)
{
    const struct {
        const char *name;
        NqFLOAT turn, lift; // rotation about the up axis (degrees), then a lift
    } frames[] = {{"lifted", 0, 3}, {"turned and lifted", 30, 3}, {"turned", -75, 0}};
    for (const auto &f : frames) {
        SCOPED_TRACE(f.name);
        const NqFLOAT a = f.turn * M_PI / 180;
        NqMATRIX m;
        NqMxIdentity(m);
        m[0][0] = cos(a);
        m[0][2] = sin(a);
        m[2][0] = -sin(a);
        m[2][2] = cos(a);
        m[1][3] = f.lift;
        NqSetAttrs(roof, NqPRIMA_Matrix, m, NqTAG_END);
        run();
        const std::vector<NqOBJ *> skins = surfaces(NqRTC_ROOF);
        ASSERT_EQ(skins.size(), 1u);
        std::vector<NqVECTOR> p = points_of(skins[0]);
        ASSERT_EQ(p.size(), 14u);
        NqVECTOR lo = {1e9, 1e9, 1e9}, hi = {-1e9, -1e9, -1e9};
        for (NqVECTOR &v : p) {
            NqSendMsgA3(skins[0], NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
            NqSendMsgA3(roof, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v);
            lo = {fmin(lo.r, v.r), fmin(lo.s, v.s), fmin(lo.t, v.t)};
            hi = {fmax(hi.r, v.r), fmax(hi.s, v.s), fmax(hi.t, v.t)};
        }
        EXPECT_VEC_NEAR(lo, (NqVECTOR{-0.5, -0.1, -0.5}), 1e-9);
        EXPECT_VEC_NEAR(hi, (NqVECTOR{10.5, 2.0, 6.5}), 1e-9);
    }
}

// A ridge line drawn at the top height: how its free ends meet the outline (11 x 7 after the
// offset, x -0.5 .. 10.5) depends on the end type; a ridge along the outline's edge gives a
// lean-to with its one face on side +1.
TEST_F(RoofBuildTest, RidgeLineEndsFollowTheEndType)
{
    const struct {
        const char *name;
        int endtype;
        NqVECTOR from, to;
        NqINT faces;
        NqFLOAT ridge_from, ridge_to;
    } cases[] = {
        {"hips from the line's ends", NqROOFEND_MATCHROOFLINE, {2, 2, 3}, {8, 2, 3}, 4, 2, 8},
        {"hips set back by half the span", NqROOFEND_BEVEL, {2, 2, 3}, {8, 2, 3}, 4, 3, 7},
        {"gables at the outline", NqROOFEND_STRAIGHT, {2, 2, 3}, {8, 2, 3}, 2, -0.5, 10.5},
        {"lean-to", NqROOFEND_STRAIGHT, {-0.5, 2, -0.5}, {10.5, 2, -0.5}, 1, -0.5, 10.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (NqOBJ *old = child_with_target(roof, NqRTC_ROOFLINES)) NqSendMsgA3(roof, NqLEVM_REMOVE, nqw(1), NULL, old);
        NqOBJ *lines = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "ridge", NqTAG_END);
        const NqVECTOR ridge[] = {c.from, c.to};
        NqSendMsgA3(
            lines, NqLEVM_ADDTAIL, NULL, NULL,
            NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw(2), NqNUA_Points3, ridge, NqTAG_END));
        NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, lines);
        NqSetAttrs(lines, NqBBASA_TargetID, nqw(NqRTC_ROOFLINES), NqTAG_END);
        NqSetAttrs(roof, NqROOFA_EndType, nqw(c.endtype), NqTAG_END);
        run();
        const std::vector<NqOBJ *> skins = surfaces(NqRTC_ROOF);
        ASSERT_EQ(skins.size(), 1u);
        EXPECT_EQ(get_int(skins[0], NqSUBDIVA_FaceCount), c.faces);
        NqFLOAT lo = 1e9, hi = -1e9;
        for (const NqVECTOR &v : points_of(skins[0]))
            if (v.s > 2 - 1e-9) {
                lo = fmin(lo, v.r);
                hi = fmax(hi, v.r);
            }
        EXPECT_NEAR(lo, c.ridge_from, 1e-9);
        EXPECT_NEAR(hi, c.ridge_to, 1e-9);
    }
}

// A base layer is one more surface in its own level; a generated surface the user selected
// stays beside the new one; with Build off nothing is touched.
TEST_F(RoofBuildTest, RebuildsReplaceOnlyUnselectedGeneratedSurfaces)
{
    NqSetAttrs(roof, NqROOFA_Base1, nqw(1), NqTAG_END);
    run();
    ASSERT_EQ(surfaces(NqRTC_ROOF).size(), 1u);
    EXPECT_EQ(surfaces(NqRTC_BASE1).size(), 1u);
    EXPECT_EQ(surfaces(NqRTC_BASE2).size(), 0u);
    NqOBJ *kept = surfaces(NqRTC_ROOF)[0];
    NqSendMsgA3(kept, NqPRIMM_SETFLAG, NULL, NULL, nqw(NqPRIMF_SELECTED));
    const NqFLOAT offset = 1.0;
    NqSetAttrs(roof, NqROOFA_Offset, &offset, NqTAG_END);
    run();
    const std::vector<NqOBJ *> skins = surfaces(NqRTC_ROOF);
    ASSERT_EQ(skins.size(), 2u);
    EXPECT_EQ(skins[0], kept);
    EXPECT_EQ(surfaces(NqRTC_BASE1).size(), 1u);

    NqSetAttrs(roof, NqBBASA_Build, nqw(0), NqTAG_END);
    NqOBJ *skin = skins[1];
    EXPECT_EQ(NqSendMsgA3(roof, NqTTM_EXECUTE, NULL, NULL, NULL), roof); // the answer of a frozen roof
    EXPECT_EQ(surfaces(NqRTC_ROOF).size(), 2u);
    EXPECT_EQ(surfaces(NqRTC_ROOF)[1], skin);
}

// ---- a roof inside a wall ----

class WallRoofTest : public RoofTest {
  protected:
    NqOBJ *wall = nullptr, *roof = nullptr;

    void build_house(bool expanding)
    {
        wall = new_wall();
        ASSERT_NE(add_subwall(wall, {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}}, true, NqSUWA_ExpandUp, expanding),
                  nullptr);
        // The roof starts on the wall top (2.5), away from the wall's axis.
        NqVECTOR aside = {3, 2.5, 2};
        roof = (NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqROOFA_AutoTexture, nqw(0), NqTAG_END);
        ASSERT_NE(roof, nullptr);
        NqSetAttrs(roof, NqBBASA_TargetID, nqw(NqWTC_ROOF), NqPRIMA_Position, &aside, NqTAG_END);
        NqSendMsgA3(wall, NqLEVM_ADDTAIL, NULL, NULL, roof);
        NqHostRunReconstructsUntilQuiet(10);
        ASSERT_EQ(NqHostReconstructsWaiting(), 0);
    }

    NqVECTOR roof_position() const
    {
        NqVECTOR p = {0, 0, 0};
        NqGetAttrs(roof, NqPRIMA_Position, &p, NqTAG_END);
        return p;
    }
};

// A wall made higher takes its roof along to its new top and gives it the edge level that the
// outline is drawn into.
TEST_F(WallRoofTest, TheWallPutsItsRoofOnItsTopWithAnEdgeLevel)
{
    build_house(false);
    const NqFLOAT height = 3.0;
    NqSetAttrs(wall, NqWALLA_Height, &height, NqTAG_END);
    NqHostRunReconstructsUntilQuiet(10);
    EXPECT_EQ(NqHostReconstructsWaiting(), 0);
    EXPECT_VEC_NEAR(roof_position(), (NqVECTOR{3, 3, 2}), 1e-9); // only the height changes
    EXPECT_NEAR(get_float(wall, NqWALLA_Height), 3.0, 1e-9);
    NqOBJ *edge = child_with_target(roof, NqRTC_BOUNDARY);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(name_of(edge), "roofedge");
    EXPECT_EQ(get_int(roof, NqROOFA_IgnoreChildChanges), 0); // given back after the wall's run
}

// A roof the user lifts takes the wall's top with it, in one step that settles: the wall does
// not move the roof back, and later runs change nothing.
TEST_F(WallRoofTest, LiftingTheRoofChangesTheWallHeightOnce)
{
    for (bool expanding : {false, true}) {
        SCOPED_TRACE(expanding);
        build_house(expanding);
        NqVECTOR lifted = roof_position();
        lifted.s = 3.2;
        NqSetAttrs(roof, NqPRIMA_Position, &lifted, NqTAG_END);
        EXPECT_NEAR(get_float(wall, NqWALLA_Height), 3.2, 1e-9);
        NqHostRunReconstructsUntilQuiet(10);
        EXPECT_EQ(NqHostReconstructsWaiting(), 0);
        for (int run = 0; run < 3; run++) {
            SCOPED_TRACE(run);
            EXPECT_NEAR(get_float(wall, NqWALLA_Height), 3.2, 1e-9);
            EXPECT_VEC_NEAR(roof_position(), lifted, 1e-9);
            execute(wall);
            NqHostRunReconstructsUntilQuiet(10);
        }
    }
}

// The absolute points of the surfaces (subdivision or polygon) under `level`, and, when
// `faces` is given, their faces as triangles of absolute points.
void surface_points(NqOBJ *level, std::vector<NqVECTOR> *points, std::vector<std::array<NqVECTOR, 3>> *faces)
{
    for (NqOBJ *o : children(level)) {
        if (NqObjectIsOfKind(o, NqCLID_LEVEL)) {
            surface_points(o, points, faces);
            continue;
        }
        if (!NqObjectIsOfKind(o, NqCLID_SUBDIVISION)) continue;
        NqVECTOR *p = nullptr;
        NqSUBDIVFACE *f = nullptr;
        NqGetAttrs(o, NqSUBDIVA_Points, &p, NqSUBDIVA_Faces, &f, NqTAG_END);
        const int count = get_int(o, NqSUBDIVA_PointCount), nfaces = get_int(o, NqSUBDIVA_FaceCount);
        std::vector<NqVECTOR> abs(p, p + count);
        for (NqVECTOR &v : abs) NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        points->insert(points->end(), abs.begin(), abs.end());
        for (int i = 0; faces && f && i < nfaces; i++)
            for (int k = 1; k + 1 < f[i].vcount; k++)
                faces->push_back(
                    {abs[f[i].vertexindices[0]], abs[f[i].vertexindices[k]], abs[f[i].vertexindices[k + 1]]});
    }
}

// The height of the face over (x, z), when the face lies over it.
bool height_over(const std::array<NqVECTOR, 3> &t, NqFLOAT x, NqFLOAT z, NqFLOAT *y)
{
    const NqFLOAT d = (t[1].r - t[0].r) * (t[2].t - t[0].t) - (t[2].r - t[0].r) * (t[1].t - t[0].t);
    if (fabs(d) < 1e-12) return false; // a face standing upright
    const NqFLOAT a = ((x - t[0].r) * (t[2].t - t[0].t) - (t[2].r - t[0].r) * (z - t[0].t)) / d;
    const NqFLOAT b = ((t[1].r - t[0].r) * (z - t[0].t) - (x - t[0].r) * (t[1].t - t[0].t)) / d;
    if (a < -1e-9 || b < -1e-9 || a + b > 1 + 1e-9) return false;
    *y = t[0].s + a * (t[1].s - t[0].s) + b * (t[2].s - t[0].s);
    return true;
}

// Walls that grow up to a gable roof end on its skin: the walls under the gables rise to the
// ridge, and every vertex of the bodies above the storey height lies on the skin within what the
// wall's thickness spans of the slope (a wall top is level across its thickness; the roof has no
// base layers here and the walls reach no further into it).
TEST_F(WallRoofTest, ExpandingWallsEndOnTheRoofSkin)
{
    ASSERT_TRUE(NqRegisterRaytrClasses(app)); // the walls find the roof with rays
    wall = new_wall();
    NqOBJ *sub = add_subwall(wall, {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}}, true, NqSUWA_ExpandUp, 1);
    ASSERT_NE(sub, nullptr);
    const NqFLOAT none = 0;
    NqSetAttrs(sub, NqSUWA_RoofPenetration, &none, NqTAG_END);
    NqSetAttrs(wall, NqWALLA_GeomType, nqw(NqWG_SDS), NqTAG_END);
    NqVECTOR aside = {5, 2.5, 3};
    roof = (NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqROOFA_AutoTexture, nqw(0), NqROOFA_Base1, nqw(0), NqROOFA_Base2,
                                   nqw(0), NqROOFA_EndType, nqw(NqROOFEND_STRAIGHT), NqTAG_END);
    ASSERT_NE(roof, nullptr);
    NqSetAttrs(roof, NqBBASA_TargetID, nqw(NqWTC_ROOF), NqPRIMA_Position, &aside, NqTAG_END);
    NqSendMsgA3(wall, NqLEVM_ADDTAIL, NULL, NULL, roof);
    NqHostRunReconstructsUntilQuiet(10);
    execute(wall);
    NqHostRunReconstructsUntilQuiet(10);

    std::vector<NqVECTOR> skin_points;
    std::vector<std::array<NqVECTOR, 3>> skin;
    surface_points(child_with_target(roof, NqRTC_ROOF), &skin_points, &skin);
    ASSERT_FALSE(skin.empty());
    NqFLOAT slope = 0; // the steepest rise of the skin per unit across
    for (const auto &t : skin) {
        NqVECTOR e1, e2, n;
        VSub(&e1, &t[1], &t[0]);
        VSub(&e2, &t[2], &t[0]);
        VCross(&n, &e1, &e2);
        if (fabs(n.s) > 1e-9) slope = fmax(slope, sqrt(n.r * n.r + n.t * n.t) / fabs(n.s));
    }
    const NqFLOAT across = 0.2 * slope + 1e-6; // what the thickness spans of the slope
    std::vector<NqVECTOR> body;
    surface_points(child_with_target(wall, NqWTC_WALLS), &body, nullptr);
    int tops = 0;
    NqFLOAT highest = 0;
    for (const NqVECTOR &v : body) {
        if (v.s <= 2.5 + 1e-6) continue; // a vertex at or below the storey height
        tops++;
        highest = fmax(highest, v.s);
        NqFLOAT nearest = HUGE_VAL;
        for (const auto &t : skin) {
            NqFLOAT y;
            if (height_over(t, v.r, v.t, &y)) nearest = fmin(nearest, fabs(y - v.s));
        }
        EXPECT_LE(nearest, across) << v.r << " " << v.s << " " << v.t;
    }
    EXPECT_GT(tops, 8);
    EXPECT_GT(highest, 4.0); // the gable walls reach up under the ridge (4.5)
}

// ---- the record ----

// The roof's fields in record order, with the version that added each, the value a test roof
// gets and the value a new roof has.
struct RecordCase {
    NqINT tag;
    int size, since;
    bool is_float;
    NqFLOAT value, fresh;
};
const RecordCase record_fields[] = {
    {NqPRIMA_Points, 48, 0, false, 0, 0},
    {NqROOFA_Base2Thickness, 8, 0, true, 0.25, 0.2},
    {NqROOFA_Base2Offset, 8, 3, true, 0.11, 0.05},
    {NqROOFA_Base2, 1, 3, false, 0, 1},
    {NqROOFA_Base2EdgeType, 1, 3, false, 1, 2},
    {NqBBASA_Build, 1, 0, false, 1, 1},
    {NqROOFA_AutoTexture, 1, 0, false, 0, 1},
    {NqROOFA_EndType, 1, 0, false, 0, 2},
    {NqROOFA_Base1Thickness, 8, 0, true, 0.04, 0.03},
    {NqROOFA_Base1Offset, 8, 0, true, 0.06, 0.03},
    {NqROOFA_Base1, 1, 0, false, 0, 1},
    {NqROOFA_Base1EdgeType, 1, 3, false, 0, 2},
    {NqROOFA_Offset, 8, 1, true, 0.7, 0.5},
    {NqROOFA_Measures, 1, 2, false, 1, 0},
    {NqROOFA_MeasureOffset, 8, 2, true, 2.5, 1.0},
    {NqROOFA_MeasureTextSize, 8, 2, true, 12, 9},
    {NqROOFA_MeasureArrowSize, 8, 2, true, 11, 9},
    {NqROOFA_Base1FillType, 1, 4, false, 1, 0},
    {NqROOFA_Base2FillType, 1, 4, false, 1, 0},
    {NqROOFA_Base1TopFill, 1, 4, false, 1, 0},
    {NqROOFA_Base2TopFill, 1, 4, false, 1, 0},
    {NqROOFA_EaveElevation, 8, 5, true, 0.25, -0.1},
};
const int RECORD_SIZE = 132;

// A saved version-6 record rewritten as an older version: the fields that version lacks are
// cut from the roof's part (the end of the file) and the class's version entry is changed.
std::vector<unsigned char> as_version(std::vector<unsigned char> bytes, int version)
{
    const unsigned char entry[] = {0x24, 0x0a, 0, 0, 6, 0}; // class 2596, version 6
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(entry), std::end(entry));
    EXPECT_NE(at, bytes.end());
    if (at == bytes.end()) return bytes;
    at[4] = (unsigned char)version;
    std::vector<unsigned char> fields(bytes.end() - RECORD_SIZE, bytes.end()), kept;
    bytes.resize(bytes.size() - RECORD_SIZE);
    size_t offset = 0;
    for (const RecordCase &f : record_fields) {
        if (f.since <= version) kept.insert(kept.end(), fields.begin() + offset, fields.begin() + offset + f.size);
        offset += f.size;
    }
    bytes.insert(bytes.end(), kept.begin(), kept.end());
    return bytes;
}

TEST_F(RoofTest, RecordsOfEveryVersionReadBack)
{
    NqOBJ *roof = new_roof();
    NqVECTOR axis[2] = {{0, 0.5, 0}, {0, 3.5, 0}};
    NqSetAttrs(roof, NqPRIMA_Points, axis, NqTAG_END);
    for (const RecordCase &f : record_fields) {
        if (f.tag == NqPRIMA_Points) continue;
        if (f.is_float)
            NqSetAttrs(roof, f.tag, &f.value, NqTAG_END);
        else
            NqSetAttrs(roof, f.tag, nqw((intptr_t)f.value), NqTAG_END);
    }
    ASSERT_TRUE(save(roof, "v6.rec"));
    const std::vector<unsigned char> v6 = read_bytes("v6.rec");
    NqOBJ *level = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name_of(roof).c_str(), NqTAG_END));
    ASSERT_TRUE(save(level, "level.rec"));
    const size_t chain_entry = 6; // the roof's class in the record's header
    EXPECT_EQ(v6.size() - read_bytes("level.rec").size(), chain_entry + RECORD_SIZE);

    for (int version = 0; version <= 6; version++) {
        SCOPED_TRACE(version);
        write_bytes("v.rec", as_version(v6, version));
        NqOBJ *back = keep(load("v.rec"));
        ASSERT_NE(back, nullptr) << ::testing::PrintToString(errors());
        EXPECT_NEAR(get_float(back, NqROOFA_Height), 3.0, 1e-12);
        for (const RecordCase &f : record_fields) {
            if (f.tag == NqPRIMA_Points) continue;
            NqFLOAT expected = f.since <= version ? f.value : f.fresh;
            if (f.tag == NqROOFA_EaveElevation && version == 5) expected = -expected; // stored the other way up
            const NqFLOAT got = f.is_float ? get_float(back, f.tag) : (NqFLOAT)get_int(back, f.tag);
            EXPECT_EQ(got, expected) << f.tag;
        }
    }
}

// A record whose float fields or points are NaN loads with the values a new roof has for them.
TEST_F(RoofTest, NonFiniteFieldsOfARecordKeepTheNewRoofsValues)
{
    NqOBJ *roof = new_roof();
    ASSERT_TRUE(save(roof, "roof.rec"));
    std::vector<unsigned char> bytes = read_bytes("roof.rec");
    const unsigned char nan_bytes[8] = {0x7f, 0xf8, 0, 0, 0, 0, 0xf8, 0x7f}; // NaN in either byte order
    size_t offset = bytes.size() - RECORD_SIZE;
    for (const RecordCase &f : record_fields) {
        if (f.is_float) memcpy(&bytes[offset], nan_bytes, 8);
        if (f.tag == NqPRIMA_Points) memcpy(&bytes[offset + 24 + 8], nan_bytes, 8); // the top point's y
        offset += f.size;
    }
    write_bytes("nan.rec", bytes);
    NqOBJ *back = keep(load("nan.rec"));
    ASSERT_NE(back, nullptr);
    for (const RecordCase &f : record_fields)
        if (f.is_float) {
            EXPECT_NEAR(get_float(back, f.tag), f.fresh, 1e-12) << f.tag;
        }
    EXPECT_NEAR(get_float(back, NqROOFA_Height), get_float(roof, NqROOFA_Height), 1e-12);
}

TEST_F(RoofTest, RecordsWithoutVersionsOrOfANewerVersionAreRefused)
{
    NqOBJ *roof = new_roof();
    ASSERT_TRUE(save(roof, "v6.rec"));
    std::vector<unsigned char> newer = read_bytes("v6.rec");
    const unsigned char entry[] = {0x24, 0x0a, 0, 0, 6, 0};
    auto at = std::search(newer.begin(), newer.end(), std::begin(entry), std::end(entry));
    ASSERT_NE(at, newer.end());
    at[4] = 7;
    write_bytes("v7.rec", newer);
    EXPECT_EQ(load("v7.rec"), nullptr);

    // A READ sent without the loader's version table cannot know the record's length: given a
    // version-6 stream it would take it for a shorter record and misread the fields.
    const std::vector<unsigned char> bytes = read_bytes("v6.rec");
    write_bytes("fields.rec", std::vector<unsigned char>(bytes.end() - RECORD_SIZE, bytes.end()));
    NqOBJ *file = open_file("fields.rec", "rb");
    ASSERT_NE(file, nullptr);
    NqOBJ *target = new_roof();
    EXPECT_EQ(NqSendMsg(target, NqRM_READ, NqRA_FileObject, file, NqTAG_END), nullptr);
    NqObjectDelete(file);
    EXPECT_EQ(get_float(target, NqROOFA_Base1Thickness), 0.03);
    EXPECT_EQ(get_int(target, NqBBASA_Build), 1);
}

// Shape numbers that no rebuild knows, read from a file, become the class defaults.
TEST_F(RoofTest, UnknownShapesInAFileBecomeTheDefaults)
{
    NqOBJ *roof = new_roof();
    NqSetAttrs(roof, NqROOFA_EndType, nqw(1), NqROOFA_Base1EdgeType, nqw(1), NqROOFA_Base2EdgeType, nqw(1), NqTAG_END);
    ASSERT_TRUE(save(roof, "r.rec"));
    std::vector<unsigned char> bytes = read_bytes("r.rec");
    const size_t start = bytes.size() - RECORD_SIZE;
    bytes[start + 68] = 9; // EndType
    bytes[start + 86] = 5; // Base1EdgeType
    bytes[start + 65] = 3; // Base2EdgeType
    write_bytes("bad.rec", bytes);
    NqOBJ *back = keep(load("bad.rec"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_int(back, NqROOFA_EndType), NqROOFEND_BEVEL);
    EXPECT_EQ(get_int(back, NqROOFA_Base1EdgeType), NqROOFBASEEDGE_PERPENDICULAR);
    EXPECT_EQ(get_int(back, NqROOFA_Base2EdgeType), NqROOFBASEEDGE_PERPENDICULAR);
}

// What the rebuild generated is made again after loading; with Build off it is the user's.
TEST_F(RoofTest, GeneratedContentIsSavedOnlyWithBuildOff)
{
    for (int build : {1, 0}) {
        SCOPED_TRACE(build);
        NqOBJ *roof = new_roof();
        NqSetAttrs(roof, NqBBASA_Build, nqw(build), NqTAG_END);
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "roof", NqTAG_END);
        NqOBJ *surface = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "skin", NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, surface);
        NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, level);
        NqSetAttrs(surface, NqBBASA_TargetID, nqw(NqRTC_AUTOGENERATED), NqTAG_END);
        ASSERT_TRUE(save(roof, "with.rec"));
        EXPECT_EQ(get_int(surface, NqPRIMA_NotSaved), 0); // the mark lasts only while saving
        NqSendMsgA3(level, NqLEVM_REMOVE, nqw(1), NULL, surface);
        ASSERT_TRUE(save(roof, "without.rec"));
        EXPECT_EQ(read_bytes("with.rec").size() == read_bytes("without.rec").size(), build == 1);
    }
}

} // namespace
