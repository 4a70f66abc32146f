// The host's analytic primitives, cube, rectangle, polyhedron and polymid: every attribute
// their pages edit is kept, typed and saved; the sector ends and edge lengths are computed;
// a write inside a bracket is undone for each object.
#include <math.h>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "nqobj/nqshapemap.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

// One row describes one class, its attribute tags sorted by how the helpers pass the value: points
// and numbers go in by address, switches as a word. A tag's position in its list selects the test
// value written to it, so writing and checking must use the same row. The undo test takes
// points[0] and numbers[0] without asking, so neither list may be empty; switches may be, as the
// sphere's is.
struct PrimAttrs {
    const char *name;
    NqCLID clid;
    std::vector<NqINT> points, numbers, switches;
};

// The attributes the pages edit, by class.
#define ROUND_POINTS(p) p##_Center, p##_A, p##_B, p##_C, p##_P1, p##_N1, p##_M1, p##_P2, p##_N2, p##_M2
// The attribute, save and undo tests all loop over this table, so a row added here is covered by
// the three of them. ROUND_POINTS pastes a prefix onto ten point names, so ROUND_POINTS(NqCYLA)
// starts with NqCYLA_Center and ends with NqCYLA_M2. The cube and the rectangle list P0 as their
// one point: a write to Width moves P1, so a value given to P1 would not survive the numbers
// written after it.
const PrimAttrs prim_attrs[] = {
    {"sphere",
     NqCLID_SPHERE,
     {NqSPHA_Center, NqSPHA_A, NqSPHA_B, NqSPHA_C},
     {NqSPHA_Radius, NqSPHA_LengthA, NqSPHA_LengthB, NqSPHA_LengthC},
     {}},
    {"ellipse",
     NqCLID_ELLIPSE,
     {NqELLIPSEA_Center, NqELLIPSEA_A, NqELLIPSEA_B},
     {NqELLIPSEA_AS, NqELLIPSEA_AE, NqELLIPSEA_ALen, NqELLIPSEA_BLen},
     {NqELLIPSEA_Infinite, NqELLIPSEA_Sector, NqELLIPSEA_Unfilled}},
    {"cylinder",
     NqCLID_CYLINDER,
     {ROUND_POINTS(NqCYLA)},
     {NqCYLA_AS, NqCYLA_AE, NqCYLA_Len, NqCYLA_ALen, NqCYLA_BLen, NqCYLA_Radius, NqCYLA_Angle},
     {NqCYLA_Infinite, NqCYLA_Uncovered1, NqCYLA_Uncovered2, NqCYLA_Sector, NqPRIMA_Hollow}},
    {"cone",
     NqCLID_CONE,
     {NqCONEA_Center, NqCONEA_A, NqCONEA_B, NqCONEA_C, NqCONEA_P, NqCONEA_N, NqCONEA_M},
     {NqCONEA_AS, NqCONEA_AE, NqCONEA_Radius, NqCONEA_Len, NqCONEA_Radius2},
     {NqCONEA_Infinite, NqCONEA_Sector, NqCONEA_Uncovered, NqPRIMA_Hollow}},
    {"cut cone",
     NqCLID_CUTCONE,
     {ROUND_POINTS(NqCUTCONEA)},
     {NqCUTCONEA_AS, NqCUTCONEA_AE, NqCUTCONEA_Len, NqCUTCONEA_Radius, NqCUTCONEA_Radius2, NqCUTCONEA_Radius3,
      NqCUTCONEA_Radius4},
     {NqCUTCONEA_Infinite, NqCUTCONEA_Sector, NqCUTCONEA_Uncovered1, NqCUTCONEA_Uncovered2, NqPRIMA_Hollow}},
    {"hyperboloid",
     NqCLID_HYPERBOLOID,
     {ROUND_POINTS(NqHYPA)},
     {NqHYPA_AS, NqHYPA_AE, NqHYPA_Radius, NqHYPA_Len, NqHYPA_Radius2, NqHYPA_Angle1, NqHYPA_Angle2},
     {NqHYPA_Infinite, NqHYPA_Sector, NqHYPA_Uncovered1, NqHYPA_Uncovered2, NqPRIMA_Hollow}},
    {"ellipsoid segment",
     NqCLID_ELLIPSOIDSEGMENT,
     {ROUND_POINTS(NqELLSEGA)},
     {NqELLSEGA_AS, NqELLSEGA_AE, NqELLSEGA_Len, NqELLSEGA_Radius, NqELLSEGA_LengthA, NqELLSEGA_LengthB,
      NqELLSEGA_LengthC},
     {NqELLSEGA_Sector, NqELLSEGA_Uncovered1, NqELLSEGA_Uncovered2, NqPRIMA_Hollow}},
    {"pyramid",
     NqCLID_PYRAMID,
     {NqPYRAA_P0, NqPYRAA_P1, NqPYRAA_P2, NqPYRAA_P3},
     {NqPYRAA_Width, NqPYRAA_Height, NqPYRAA_Depth},
     {NqPYRAA_NoFloor, NqPYRAA_Infinite, NqPRIMA_Hollow}},
    {"cut pyramid",
     NqCLID_CUTPYRAMID,
     {NqCUTPA_P0, NqCUTPA_P1, NqCUTPA_P2, NqCUTPA_P3, NqCUTPA_P4, NqCUTPA_P5},
     {NqCUTPA_Width1, NqCUTPA_Height1, NqCUTPA_Width2, NqCUTPA_Height2, NqCUTPA_Depth},
     {NqCUTPA_Uncovered1, NqCUTPA_Uncovered2, NqPRIMA_Hollow}},
    {"rectangle", NqCLID_RECT, {NqRECTA_P0}, {NqRECTA_Width, NqRECTA_Height}, {NqRECTA_Infinite}},
    {"cube",
     NqCLID_CUBE,
     {NqCUBEA_P0},
     {NqCUBEA_Width, NqCUBEA_Height, NqCUBEA_Depth, NqCUBEA_Rounding},
     {NqCUBEA_Infinite, NqCUBEA_Uncovered1, NqCUBEA_Uncovered2, NqPRIMA_Hollow}},
    {"polyhedron",
     NqCLID_POLYHEDRON,
     {NqPOLYHEDRONA_Extrusion},
     {NqPOLYHEDRONA_ExtrusionDepth},
     {NqPOLYHEDRONA_Infinite, NqPOLYHEDRONA_Uncovered1, NqPOLYHEDRONA_Uncovered2, NqPRIMA_Hollow}},
    {"polymid",
     NqCLID_POLYMID,
     {NqPOLYMIDA_Apex},
     {NqPOLYMIDA_Depth},
     {NqPOLYMIDA_Infinite, NqPOLYMIDA_NoFloor, NqPRIMA_Hollow}},
};
#undef ROUND_POINTS

// Distinct values per attribute, so that a value kept under the wrong tag shows.
NqVECTOR point_value(size_t i, double k = 1) { return {k * (double)(i + 1), k * (double)(2 * i + 3), -k}; }
// With k = 1 this gives 0.25, 1.25, 2.25 and so on; with k = 3 the first is 0.75. The results stay
// above 0 for the factors used here, which the edge sizes need, since a negative size is ignored.
NqFLOAT number_value(size_t i, double k = 1) { return k * (0.25 + (double)i); }

// Each component is compared by itself and the difference must be strictly below eps. A component
// that is not a number makes its comparison false, so such a vector counts as different.
bool same(const NqVECTOR &a, const NqVECTOR &b, double eps = 1e-9)
{
    return fabs(a.r - b.r) < eps && fabs(a.s - b.s) < eps && fabs(a.t - b.t) < eps;
}

// The fixture adds a matching pair of helpers: expect_all recomputes from the row and k what
// set_all wrote, so nothing has to be remembered between them. Both must get the same k; two
// objects given different factors hold different points and numbers and can be told apart.
class AnalyticTest : public LayerTest {
  protected:
    // Every edited attribute of `o` set to its value for the factor k.
    static void set_all(NqOBJ *o, const PrimAttrs &c, double k)
    {
        for (size_t i = 0; i < c.points.size(); i++) {
            NqVECTOR v = point_value(i, k);
            NqSetAttrs(o, c.points[i], &v, NqTAG_END);
        }
        // Numbers follow the points because a size can depend on a point: the cube's Width is
        // measured from P0, so moving P0 afterwards could change a width already written.
        for (size_t i = 0; i < c.numbers.size(); i++) {
            NqFLOAT f = number_value(i, k);
            NqSetAttrs(o, c.numbers[i], &f, NqTAG_END);
        }
        // Switches alternate by position, 1, 0, 1, 0, so neighbours swapped by mistake show up.
        // The factor k plays no part here, so objects set with different factors still have equal
        // switches.
        for (size_t i = 0; i < c.switches.size(); i++)
            NqSetAttrs(o, c.switches[i], NqIntToWord((i + 1) % 2), NqTAG_END);
    }
    // The checks are EXPECTs, not ASSERTs, so a run goes on after a wrong attribute and reports
    // the others as well; `what` and the tag number tell which one failed.
    static void expect_all(NqOBJ *o, const PrimAttrs &c, double k, const std::string &what)
    {
        for (size_t i = 0; i < c.points.size(); i++)
            EXPECT_TRUE(same(get_vector(o, c.points[i]), point_value(i, k))) << what << " point " << c.points[i];
        for (size_t i = 0; i < c.numbers.size(); i++)
            EXPECT_NEAR(get_float(o, c.numbers[i]), number_value(i, k), 1e-9) << what << " number " << c.numbers[i];
        for (size_t i = 0; i < c.switches.size(); i++)
            EXPECT_EQ(get_int(o, c.switches[i]), (NqINT)((i + 1) % 2)) << what << " switch " << c.switches[i];
    }
};

// Each object is written in full before anything is read back, so an attribute that overwrites
// another one's storage is caught, which a read straight after each write would miss.
TEST_F(AnalyticTest, EveryClassKeepsTheAttributesItsPageEditsWithTheirTypes)
{
    for (const PrimAttrs &c : prim_attrs) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(c.clid, NqTAG_END);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_TRUE(NqObjectIsOfKind(o, NqCLID_PRIMITIVE)) << c.name;
        set_all(o, c, 1);
        expect_all(o, c, 1, c.name);
        // The error list is not cleared between rows, so a message raised by one class also fails
        // the rows that come after it.
        EXPECT_TRUE(errors().empty()) << c.name << ": " << (errors().empty() ? "" : errors()[0]);
        NqObjectDelete(o);
    }
    // The polygon's solids are polygons: they keep a row of points.
    for (NqCLID clid : {NqCLID_POLYHEDRON, NqCLID_POLYMID}) {
        NqVECTOR row[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // The array carries no length of its own, so Count goes along with Points to say that the
        // row has 3 entries.
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqPOLYGONA_Points, row, NqPOLYGONA_Count, NqIntToWord(3), NqTAG_END);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(o, NqCLID_POLYGON));
        EXPECT_EQ(get_int(o, NqPOLYGONA_Count), 3);
        NqObjectDelete(o);
    }
}

// The expected ends follow centre + cos(angle) * A + sin(angle) * B, with angles in radians. The
// axes have the different lengths 2 and 3, so a class that swaps A and B gives a wrong point.
TEST_F(AnalyticTest, SectorEndsAreComputedFromCentreAxesAndAnglesAndCannotBeSet)
{
    // The tags as and ae are the start and end angles, which can be written; as3d and ae3d are the
    // points computed from them.
    struct Case {
        NqCLID clid;
        NqINT center, a, b, as, ae, as3d, ae3d;
    } cases[] = {
        {NqCLID_ELLIPSE, NqELLIPSEA_Center, NqELLIPSEA_A, NqELLIPSEA_B, NqELLIPSEA_AS, NqELLIPSEA_AE, NqELLIPSEA_AS3D,
         NqELLIPSEA_AE3D},
        {NqCLID_CYLINDER, NqCYLA_Center, NqCYLA_A, NqCYLA_B, NqCYLA_AS, NqCYLA_AE, NqCYLA_AS3D, NqCYLA_AE3D},
        {NqCLID_CONE, NqCONEA_Center, NqCONEA_A, NqCONEA_B, NqCONEA_AS, NqCONEA_AE, NqCONEA_AS3D, NqCONEA_AE3D},
        {NqCLID_CUTCONE, NqCUTCONEA_Center, NqCUTCONEA_A, NqCUTCONEA_B, NqCUTCONEA_AS, NqCUTCONEA_AE, NqCUTCONEA_AS3D,
         NqCUTCONEA_AE3D},
        {NqCLID_HYPERBOLOID, NqHYPA_Center, NqHYPA_A, NqHYPA_B, NqHYPA_AS, NqHYPA_AE, NqHYPA_AS3D, NqHYPA_AE3D},
        {NqCLID_ELLIPSOIDSEGMENT, NqELLSEGA_Center, NqELLSEGA_A, NqELLSEGA_B, NqELLSEGA_AS, NqELLSEGA_AE,
         NqELLSEGA_AS3D, NqELLSEGA_AE3D},
    };
    for (const Case &c : cases) {
        NqVECTOR centre = {1, 2, 3}, a = {2, 0, 0}, b = {0, 3, 0};
        NqFLOAT start = 0, end = M_PI / 2;
        NqOBJ *o =
            (NqOBJ *)NqObjectCreate(c.clid, c.center, &centre, c.a, &a, c.b, &b, c.as, &start, c.ae, &end, NqTAG_END);
        ASSERT_NE(o, nullptr) << c.clid;
        // At angle 0 the end is (1,2,3) + (2,0,0) = (3,2,3); at a quarter turn it is (1,2,3) +
        // (0,3,0) = (1,5,3).
        EXPECT_TRUE(same(get_vector(o, c.as3d), {3, 2, 3})) << c.clid;
        EXPECT_TRUE(same(get_vector(o, c.ae3d), {1, 5, 3})) << c.clid;
        // They follow the angle; a SET of them changes nothing.
        NqFLOAT half = M_PI;
        NqVECTOR elsewhere = {9, 9, 9};
        // The refused point and a valid angle share one call, so this also shows that the ignored
        // tag does not stop the other from taking effect. Half a turn puts the start at (1,2,3) -
        // (2,0,0) = (-1,2,3), while the end keeps its old place.
        NqSetAttrs(o, c.as, &half, c.ae3d, &elsewhere, NqTAG_END);
        EXPECT_TRUE(same(get_vector(o, c.as3d), {-1, 2, 3})) << c.clid;
        EXPECT_TRUE(same(get_vector(o, c.ae3d), {1, 5, 3})) << c.clid;
        NqObjectDelete(o);
    }
}

// Each row goes through four states of one edge: measured, lengthened, given a negative size, and
// collapsed to no length before it grows again. The steps build on each other, so their order
// matters.
TEST_F(AnalyticTest, EdgeSizesMeasureTheEdgeAndASizeMovesItsEnd)
{
    struct Case {
        NqCLID clid;
        NqINT from, to, size;
        NqVECTOR axis; // where an edge of no length grows
    } cases[] = {
        {NqCLID_CUBE, NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_Width, {1, 0, 0}},
        {NqCLID_CUBE, NqCUBEA_P0, NqCUBEA_P2, NqCUBEA_Height, {0, 1, 0}},
        {NqCLID_CUBE, NqCUBEA_P0, NqCUBEA_P3, NqCUBEA_Depth, {0, 0, 1}},
        {NqCLID_RECT, NqRECTA_P0, NqRECTA_P1, NqRECTA_Width, {1, 0, 0}},
        {NqCLID_RECT, NqRECTA_P0, NqRECTA_P2, NqRECTA_Height, {0, 1, 0}},
        {NqCLID_PARALLELMAPPING, NqPARMAPA_P0, NqPARMAPA_P3, NqPARMAPA_Depth, {0, 0, 1}},
        {NqCLID_CUBEMAPPING, NqCUBMAPA_P0, NqCUBMAPA_P1, NqCUBMAPA_Width, {1, 0, 0}},
        {NqCLID_PYRAMIDMAPPING, NqPYRMAPA_P0, NqPYRMAPA_P2, NqPYRMAPA_Height, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        // The edge runs along (3,4,0), whose length is 5. Neither component is zero, so a size
        // that looked at one axis alone would give 3 or 4.
        NqVECTOR from = {1, 2, 3}, to = {4, 6, 3};
        NqOBJ *o = (NqOBJ *)NqObjectCreate(c.clid, c.from, &from, c.to, &to, NqTAG_END);
        ASSERT_NE(o, nullptr);
        EXPECT_NEAR(get_float(o, c.size), 5, 1e-9) << c.size;
        NqFLOAT size = 10;
        NqSetAttrs(o, c.size, &size, NqTAG_END);
        // Going from 5 to 10 doubles the edge vector to (6,8,0), and (1,2,3) + (6,8,0) = (7,10,3):
        // the direction is kept and the start point stays put.
        EXPECT_TRUE(same(get_vector(o, c.to), {7, 10, 3})) << c.size;
        EXPECT_TRUE(same(get_vector(o, c.from), from)) << c.size;
        // A length is a distance: one below 0 leaves the edge as it is rather than turning it.
        size = -1;
        NqSetAttrs(o, c.size, &size, NqTAG_END);
        EXPECT_TRUE(same(get_vector(o, c.to), {7, 10, 3})) << c.size;
        // Putting the end onto the start leaves no direction to scale, so the next size has to
        // fall back on the row's axis. For the cube's Width a size of 2 then puts P1 at (3,2,3).
        NqSetAttrs(o, c.to, &from, NqTAG_END);
        size = 2;
        NqSetAttrs(o, c.size, &size, NqTAG_END);
        const NqVECTOR grown = {1 + 2 * c.axis.r, 2 + 2 * c.axis.s, 3 + 2 * c.axis.t};
        EXPECT_TRUE(same(get_vector(o, c.to), grown)) << c.size;
        NqObjectDelete(o);
    }
    // A size given at creation is measured on the cube's default corners.
    NqFLOAT width = 3;
    // P1 lands at (3,0,0) because the default P0 is the origin and the default edge points along
    // the first axis. Height still reads 1, so setting one size leaves that other edge alone.
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_Width, &width, NqTAG_END);
    EXPECT_TRUE(same(get_vector(cube, NqCUBEA_P1), {3, 0, 0}));
    EXPECT_NEAR(get_float(cube, NqCUBEA_Height), 1, 1e-9);
    NqObjectDelete(cube);
}

// A sphere made without attributes is the unit sphere, as a new cube is the unit cube (a
// script's "new nqSphere()" makes a ball, not a point); what its creation names replaces that.
TEST_F(AnalyticTest, ANewSphereIsTheUnitSphereUnlessItsCreationSaysOtherwise)
{
    NqOBJ *ball = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqTAG_END);
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(same(get_vector(ball, NqSPHA_Center), {0, 0, 0}));
    EXPECT_TRUE(same(get_vector(ball, NqSPHA_A), {1, 0, 0}));
    EXPECT_TRUE(same(get_vector(ball, NqSPHA_B), {0, 1, 0}));
    EXPECT_TRUE(same(get_vector(ball, NqSPHA_C), {0, 0, 1}));
    for (NqINT tag : {NqSPHA_Radius, NqSPHA_LengthA, NqSPHA_LengthB, NqSPHA_LengthC})
        EXPECT_NEAR(get_float(ball, tag), 1, 1e-12) << tag;
    // The box starts zeroed, so a method that answers without filling it in fails the checks for
    // -1 and 1 below.
    NqBOUNDINGBOX box = {};
    ASSERT_NE(NqSendMsgA3(ball, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box), nullptr);
    EXPECT_NEAR(box.minx, -1, 1e-12);
    EXPECT_NEAR(box.maxz, 1, 1e-12);
    NqObjectDelete(ball);
    const NqVECTOR center = {5, 0, 0}, a = {2, 0, 0};
    // Defaults are replaced attribute by attribute: Center and A are named here and change, while
    // B, which is not named, keeps its unit value.
    ball = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &center, NqSPHA_A, &a, NqTAG_END);
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(same(get_vector(ball, NqSPHA_Center), center));
    EXPECT_TRUE(same(get_vector(ball, NqSPHA_A), a));
    EXPECT_TRUE(same(get_vector(ball, NqSPHA_B), {0, 1, 0}));
    NqObjectDelete(ball);
    EXPECT_TRUE(errors().empty());
}

// The rectangle's box in its own space holds its four corners, P1 + P2 - P0 among them.
TEST_F(AnalyticTest, TheRectangleAnswersTheBoxOfItsFourCorners)
{
    // The skewed row is the one that needs the fourth corner: (2,0,1) + (1,3,0) - (0,0,0) =
    // (3,3,1). The three given points reach no further than 2 in the first direction, so a box
    // built from them alone would miss the expected maximum of 3.
    struct Case {
        const char *name;
        NqVECTOR p0, p1, p2;
        NqBOUNDINGBOX box;
    } cases[] = {
        {"upright", {-0.5, -1, 0}, {0.5, -1, 0}, {-0.5, 1, 0}, {-0.5, 0.5, -1, 1, 0, 0}},
        {"skewed", {0, 0, 0}, {2, 0, 1}, {1, 3, 0}, {0, 3, 0, 3, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *rect =
            (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqRECTA_P0, &c.p0, NqRECTA_P1, &c.p1, NqRECTA_P2, &c.p2, NqTAG_END);
        ASSERT_NE(rect, nullptr);
        NqBOUNDINGBOX box = {};
        EXPECT_NE(NqSendMsgA3(rect, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box), nullptr);
        // Both boxes are unpacked in the same order, so the index printed on failure names the
        // bound: 0 is minx, 1 is maxx, and so on up to 5 for maxz.
        const NqFLOAT got[6] = {box.minx, box.maxx, box.miny, box.maxy, box.minz, box.maxz};
        const NqFLOAT want[6] = {c.box.minx, c.box.maxx, c.box.miny, c.box.maxy, c.box.minz, c.box.maxz};
        for (int i = 0; i < 6; i++) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
        NqObjectDelete(rect);
    }
}

// The original is deleted before the file is loaded, so the values checked must have come through
// the file. Each class reuses the same path, and mode "wb" replaces what the class before it
// wrote.
TEST_F(AnalyticTest, EveryClassIsSavedAndLoadedWithItsAttributes)
{
    const std::string path = home_.path() + "/prim.rec";
    for (const PrimAttrs &c : prim_attrs) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(c.clid, NqTAG_END);
        ASSERT_NE(o, nullptr) << c.name;
        set_all(o, c, 2);
        NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        ASSERT_TRUE(NqWordToInt(NqObjectSave(o, NqRA_FileObject, out, NqTAG_END))) << c.name;
        // The writing file object has to go before the same path is opened for reading, as it
        // could otherwise still hold data that has not reached the file.
        NqObjectDelete(out);
        NqObjectDelete(o);
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *back = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, in, NqTAG_END);
        NqObjectDelete(in);
        ASSERT_NE(back, nullptr) << c.name;
        // The load is not told which class to expect, so the class id has to come from the file; a
        // match shows that it was saved along with the attributes.
        EXPECT_EQ(((NqOBJECT *)back)->clid, c.clid) << c.name;
        expect_all(back, c, 2, c.name);
        NqObjectDelete(back);
    }
}

// Two objects of one class get different factors, so an undo that put a single old value into both
// would fail: for numbers[0] the first must return to 0.25 and the second to 0.75.
TEST_F(AnalyticTest, UndoOfWritesInsideABracketRestoresEachObjectsOwnValue)
{
    for (const PrimAttrs &c : prim_attrs) {
        NqOBJ *first = add(c.clid), *second = add(c.clid);
        set_all(first, c, 1);
        set_all(second, c, 3);
        // The step count is read after the objects are added and filled, so whatever steps that
        // work left behind do not enter the comparison below.
        const NqINT steps = layer_int(NqOLAYA_UndoSteps);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        const NqVECTGVAL step = {{1, 1, 1}, 0, {1, 1, 1}};
        const NqFLOATGVAL grow = {0.5, TRUE};
        // The write adds to the value an object already has instead of replacing it: the second
        // object's 0.75 becomes 1.25. It is checked before the point moves, because a cube's width
        // is measured from P0, the point stepped next.
        NqOWuSetFloat(layer, c.numbers[0], &grow);
        EXPECT_NEAR(get_float(second, c.numbers[0]), number_value(0, 3) + 0.5, 1e-9) << c.name;
        NqOWuSetVector(layer, c.points[0], &step);
        // The second object's first point is (3,9,-3) for k = 3, so adding 1 to each component
        // gives (4,10,-2).
        EXPECT_TRUE(same(get_vector(second, c.points[0]), {3 + 1, 9 + 1, -3 + 1})) << c.name;
        // set_all left this switch at 1, so writing 0 is a real change for the undo to reverse.
        // The sphere has no switches, and its bracket holds two writes instead of three.
        if (!c.switches.empty()) NqOWuSetInt(layer, c.switches[0], 0);
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        // However many writes the bracket held, it must count as one step; the single undo that
        // follows then has to bring back the number, the point and the switch together.
        EXPECT_EQ(layer_int(NqOLAYA_UndoSteps), steps + 1) << c.name;
        ASSERT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL)) << c.name;
        expect_all(first, c, 1, std::string(c.name) + " first");
        expect_all(second, c, 3, std::string(c.name) + " second");
        // These objects must leave the selection before the next row, or that row's writes through
        // the layer would be aimed at them too.
        NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
    }
}

// The rows cover no bit set, the asked bit alone, the asked bit beside another, and a different
// bit alone. The last one catches a method that merely tests whether the flags are non-zero.
TEST_F(AnalyticTest, FlagIsSetAnswersWhetherTheBitAskedIsSet)
{
    struct Case {
        NqINT flags, asked;
        bool set;
    } cases[] = {
        {0, NqPRIMF_UNCOVERED1, false},
        {NqPRIMF_UNCOVERED1, NqPRIMF_UNCOVERED1, true},
        {NqPRIMF_UNCOVERED1 | NqPRIMF_SELECTED, NqPRIMF_SELECTED, true},
        {NqPRIMF_SELECTED, NqPRIMF_UNCOVERED1, false},
    };
    for (const Case &c : cases) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqPRIMA_Flags, NqIntToWord(c.flags), NqTAG_END);
        // The answer is compared with NULL instead of a fixed value, so a method may return 1 or
        // the masked bit itself and still pass.
        EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(c.asked)) != NULL, c.set) << c.flags;
        NqObjectDelete(o);
    }
}

} // namespace
