// The bistatic object: its ellipsoid against axes computed here, the width and confidence
// bounds, the shell's spheres, degenerate positions, refused values, handles, transformation,
// copies and records.
#include <string.h>
#include <unistd.h>

#include <random>

#include "core/nqmatrix.h"
#include "nqobj/nqcube.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqraytr/nqrender.h"

#include "support/stored_records.h"
#include "bistatic_fixture.h"

namespace {

class Bistatic : public BistaticTest {};

// The axes of the ellipsoid through t with foci r and x: centre, semi-major and semi-minor
// lengths, by the definition (a = half the range sum, b^2 = a^2 - (focal distance / 2)^2).
struct Axes {
    // The centre is the midpoint of the foci. The object reports twice `major` as its length, and
    // `minor` as its radius.
    Eigen::Vector3d centre;
    double major, minor;
};
// For the foci (0,0,0) and (2,0,0) with the target (1,1,0), both ranges are √2, so a = √2, c = 1
// and b = √(2 - 1) = 1. This is the shape that most tests below start from: a radius of one scene
// unit, reported as 10^6 m.
Axes axes(const Eigen::Vector3d &r, const Eigen::Vector3d &x, const Eigen::Vector3d &t)
{
    const double a = ((t - r).norm() + (t - x).norm()) / 2, c = (x - r).norm() / 2;
    // For a target between the foci a equals c, and rounding can push a² - c² slightly below zero.
    // The clamp turns that into 0, where the square root would otherwise give NaN.
    return {(r + x) / 2, a, std::sqrt(std::max(0.0, a * a - c * c))};
}

TEST_F(Bistatic, TheEllipsoidThroughTheTargetHasTheAxesOfItsRangeSum)
{
    struct Case {
        NqVECTOR r, x, t;
    };
    std::vector<Case> cases = {{{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}};
    // The fixed seed makes a failing case come back on the next run. The hand-made case stands
    // first, so the simplest shape is the first to fail.
    std::mt19937 rng(135);
    std::uniform_real_distribution<double> u(-5, 5);
    for (int i = 0; i < 20; i++)
        cases.push_back({{u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)}, {u(rng), u(rng), u(rng)}});
    // One scene unit is 10^6 m, so the width of 100 m is 100e-6 units. Divided by the confidence
    // of 0.8 it gives 1.25e-4 units: a lower confidence makes a thicker shell.
    const double offset = 100e-6 / 0.8; // the default width and confidence, scene units
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.t.r << " " << c.t.s << " " << c.t.t);
        NqOBJ *o = bistatic(c.r, c.x, c.t);
        ASSERT_NE(o, nullptr);
        const Eigen::Vector3d r = eig(c.r), x = eig(c.x), t = eig(c.t);
        const Axes want = axes(r, x, t);
        // The length is the whole major axis (2a), while the radius is the semi-minor axis (b).
        // For the first case that is 2√2 · 10^6 = 2828427.1 m and 10^6 m, so the tolerance is one
        // millimetre.
        EXPECT_NEAR(get_float(o, NqBISTATICA_BistaticLength), 2 * want.major * 1e6, 1e-3);
        EXPECT_NEAR(get_float(o, NqBISTATICA_BistaticRadius), want.minor * 1e6, 1e-3);
        // The same two values are also asked for by message, which writes through the last
        // argument. A nonzero result says that the object has a shape to report.
        NqFLOAT length = 0, radius = 0;
        EXPECT_TRUE(NqSendMsgA3(o, NqBISTATICM_GETLENGTH, NULL, NULL, &length));
        EXPECT_TRUE(NqSendMsgA3(o, NqBISTATICM_GETRADIUS, NULL, NULL, &radius));
        EXPECT_NEAR(length, 2 * want.major * 1e6, 1e-3);
        EXPECT_NEAR(radius, want.minor * 1e6, 1e-3);
        // The spheres: centred between the foci, the C axis along them, A and B the minor axes
        // of the range sums the tolerance above and below the target's.
        for (int i = 0; i < 2; i++) {
            SCOPED_TRACE(i);
            NqOBJ *s = child(o, i);
            // The offset applies to the range sum, which is twice the semi-major axis, so half of
            // it goes to `major`. Child 0 is the outer sphere and child 1 the inner one: in the
            // first case √2 + 6.25e-5 and √2 - 6.25e-5.
            const double major = want.major + (i == 0 ? 1 : -1) * offset / 2, half = (x - r).norm() / 2;
            // Both spheres share the target's foci, so `half` stays the same and the minor axis
            // follows from the changed major one. There is no clamp here: a target too close to
            // the focal line would give NaN and fail the comparisons below.
            const double minor = std::sqrt(major * major - half * half);
            EXPECT_NEAR((eig(vec(s, NqSPHA_Center)) - want.centre).norm(), 0, 1e-9);
            const Eigen::Vector3d sc = eig(vec(s, NqSPHA_C)), sa = eig(vec(s, NqSPHA_A)), sb = eig(vec(s, NqSPHA_B));
            EXPECT_NEAR(sc.norm(), major, 1e-7);
            // The cross product of two unit vectors vanishes for the same and for the opposite
            // direction, so the C axis may point to either focus.
            EXPECT_NEAR(sc.normalized().cross((x - r).normalized()).norm(), 0, 1e-9) << "along the foci";
            // Only the lengths of A and B are compared. The ellipsoid is round about its focal
            // axis, so their direction around it is left open here; that they are perpendicular is
            // checked in the next test.
            EXPECT_NEAR(sa.norm(), minor, 1e-6);
            EXPECT_NEAR(sb.norm(), minor, 1e-6);
        }
        NqObjectDelete(o);
    }
}

TEST_F(Bistatic, TheSpheresSpanTheRangeSumsOfTheToleranceAroundTheTarget)
{
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    ASSERT_EQ(child_count(o), 2);
    EXPECT_NEAR(get_float(o, NqBISTATICA_BistaticWidth), 100, 1e-9);
    EXPECT_NEAR(get_float(o, NqBISTATICA_Propability), 0.8, 1e-12);
    const Eigen::Vector3d r(0, 0, 0), x(2, 0, 0);
    // Here the target's range sum is 2√2 ≈ 2.828427. The outer sphere therefore has to lie at
    // 2.828552 and the inner one at 2.828302.
    const double target = range_sum(Eigen::Vector3d(1, 1, 0), r, x);
    struct Case {
        int child;
        double offset; // scene units: 100 m / 0.8
    } cases[] = {{0, 125e-6}, {1, -125e-6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.child);
        NqOBJ *s = child(o, c.child);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(((NqOBJECT *)s)->clid, NqCLID_SPHERE);
        // The inner sphere alone is inverted. The order of the children thus carries meaning: 0 is
        // the outer surface, 1 the inner one.
        EXPECT_EQ(flag(s, NqPRIMF_INVERTED), c.child == 1);
        EXPECT_FALSE(flag(s, NqPRIMF_WFINVISIBLE) || flag(s, NqPRIMF_RTINVISIBLE));
        EXPECT_TRUE(flag(s, NqPRIMF_NONSELECTABLE));
        // An end of C lies `major` from the centre on the focal line, so its ranges add up to 2 ·
        // major. An end of A or B is √(minor² + half²) = major away from both foci, which gives
        // the same sum. All six points can therefore be held against one number.
        NqVECTOR centre = vec(s, NqSPHA_Center), sa = vec(s, NqSPHA_A), sb = vec(s, NqSPHA_B), sc = vec(s, NqSPHA_C);
        // Every end of the three axes lies on the ellipsoid of the offset range sum (the offset
        // point moves the range sum by the offset to first order: 1e-8 of the second).
        for (const NqVECTOR &axis : {sa, sb, sc})
            for (double sign : {1.0, -1.0})
                EXPECT_NEAR(range_sum(eig(centre) + sign * eig(axis), r, x), target + c.offset, 1e-7);
        // The range sums alone would also accept A and B lying on one another, since any direction
        // across the focal axis gives the same sum. The dot products make sure that the three axes
        // span a body.
        EXPECT_NEAR(eig(sa).dot(eig(sb)), 0, 1e-12);
        EXPECT_NEAR(eig(sa).dot(eig(sc)), 0, 1e-12);
        EXPECT_NEAR(eig(sb).dot(eig(sc)), 0, 1e-12);
    }
    NqObjectDelete(o);
}

TEST_F(Bistatic, WidthIsKeptWithinItsShareOfTheRadiusAndConfidenceWithinItsRange)
{
    // With this radius a width that is set ends up between 1e4 and 5e5, a hundredth and a half of
    // the radius. The default of 100 m lies below that and still stands in a new object, as the
    // test above reads it: the bound acts when a width is given.
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0}); // radius 10^6 m
    struct Case {
        NqINT tag;
        NqFLOAT given, kept;
    } cases[] = {
        {NqBISTATICA_BistaticWidth, 10, 1e4},  {NqBISTATICA_BistaticWidth, 1e7, 5e5},
        {NqBISTATICA_BistaticWidth, 2e4, 2e4}, {NqBISTATICA_Propability, 0.05, 0.1},
        {NqBISTATICA_Propability, 2, 1},       {NqBISTATICA_Propability, 0.5, 0.5},
    };
    // The cases run in order on one object, and the last of each attribute lies within its bounds.
    // The object therefore leaves the loop with the width 2e4 and the confidence 0.5, which the
    // checks after the refused values rely on.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        NqSetAttrs(o, c.tag, &c.given, NqTAG_END);
        EXPECT_NEAR(get_float(o, c.tag), c.kept, 1e-6);
    }
    // Non-finite values are refused and change nothing.
    ltest::errors().clear();
    // NaN needs its own place in the list: it compares false with both ends of a range, so a clamp
    // written with comparisons can let it through.
    const NqFLOAT bad[] = {NAN, INFINITY, -INFINITY};
    for (NqFLOAT v : bad) {
        NqSetAttrs(o, NqBISTATICA_BistaticWidth, &v, NqBISTATICA_Propability, &v, NqTAG_END);
        // One bad component is enough to refuse a whole position. It stands in the first component
        // here and in the second for the point message below, so the check cannot rest on one
        // component alone.
        NqVECTOR p = {v, 0, 0};
        NqSetAttrs(o, NqBISTATICA_TargetPosition, &p, NqTAG_END);
        NqVECTOR at = {1, v, 0};
        // Point 2 is the target, so this is a second way to the same position, and it has to
        // refuse the value as the attribute does. The message says so with a null result.
        EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SETPOINT, nqw(2), NULL, &at), nullptr);
    }
    EXPECT_FALSE(ltest::errors().empty());
    EXPECT_NEAR(get_float(o, NqBISTATICA_BistaticWidth), 2e4, 1e-6);
    EXPECT_NEAR(get_float(o, NqBISTATICA_Propability), 0.5, 1e-12);
    // Had the finite components of a refused position been stored, the target would read (0,0,0)
    // or lose its second component here.
    EXPECT_VEC_EQ(vec(o, NqBISTATICA_TargetPosition), (NqVECTOR{1, 1, 0}));
    NqObjectDelete(o);
}

TEST_F(Bistatic, PositionsWithoutAnEllipsoidHideTheShell)
{
    // A new object keeps its creation spheres until a position is given.
    NqOBJ *fresh = (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqTAG_END);
    ASSERT_NE(fresh, nullptr);
    // The creation spheres are not hidden but merely tiny, which is why the visibility flag is
    // expected to be clear. The tolerance is far below the radius, so a plain zero would fail.
    EXPECT_NEAR(get_float(child(fresh, 0), NqSPHA_Radius), 1e-14, 1e-20);
    EXPECT_FALSE(flag(child(fresh, 0), NqPRIMF_WFINVISIBLE));
    NqVECTOR origin = {0, 0, 0};
    // Giving a position makes the object work out its shape, even when that position is the
    // origin. No ellipsoid comes out, so both spheres go from tiny to hidden.
    NqSetAttrs(fresh, NqBISTATICA_TargetPosition, &origin, NqTAG_END);
    for (int i = 0; i < 2; i++) EXPECT_TRUE(flag(child(fresh, i), NqPRIMF_WFINVISIBLE | NqPRIMF_RTINVISIBLE)) << i;
    // A radius cannot be negative, so -1 shows whether the message wrote anything. Without a shape
    // it has to return null and leave the caller's variable as it was.
    NqFLOAT r = -1;
    EXPECT_EQ(NqSendMsgA3(fresh, NqBISTATICM_GETRADIUS, NULL, NULL, &r), nullptr);
    EXPECT_EQ(r, -1) << "untouched";
    NqObjectDelete(fresh);
    struct Case {
        NqVECTOR target;
        bool shown;
    } cases[] = {
        {{1, 0, 0}, false},   // on the line between the foci
        {{5, 0, 0}, false},   // on the line beyond them
        {{1, 1e-9, 0}, true}, // just beside it: a finite, flat ellipsoid
        {{1e-9, 1e-9, 0}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.r);
        // The target (5,0,0) has the range sum 5 + 3 = 8, so a = 4, c = 1 and b = √15 by the
        // definition above. It is expected to be hidden all the same: a zero minor axis is not the
        // sole reason for hiding.
        NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, c.target);
        for (int i = 0; i < 2; i++) {
            NqOBJ *s = child(o, i);
            EXPECT_EQ(flag(s, NqPRIMF_WFINVISIBLE), !c.shown);
            // The axes must stay finite in the hidden cases too. Beside the line at (1,1e-9,0), a²
            // exceeds c² by just 1e-18, which a double near 1 cannot hold, and the default
            // tolerance puts the inner sphere's major axis below c. A bare square root would give
            // NaN there.
            for (NqINT tag : {NqSPHA_Center, NqSPHA_A, NqSPHA_B, NqSPHA_C}) {
                const NqVECTOR v = vec(s, tag);
                EXPECT_TRUE(std::isfinite(v.r) && std::isfinite(v.s) && std::isfinite(v.t)) << tag;
            }
        }
        EXPECT_TRUE(std::isfinite(get_float(o, NqBISTATICA_BistaticRadius)));
        NqObjectDelete(o);
    }
}

TEST_F(Bistatic, ThePublicAttributesAreFoundByName)
{
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    struct Case {
        const char *name;
        NqINT tag; // 0: not public
    } cases[] = {
        {"ReceiverPosition", NqBISTATICA_ReceiverPosition},
        {"TransmitterPosition", NqBISTATICA_TransmitterPosition},
        {"TargetPosition", NqBISTATICA_TargetPosition},
        {"BistaticLength", NqBISTATICA_BistaticLength},
        {"BistaticWidth", NqBISTATICA_BistaticWidth},
        {"Propability", NqBISTATICA_Propability},
        {"BistaticRadius", NqBISTATICA_BistaticRadius},
        {"Points", NqPRIMA_Points},
        {"Id", NqBIBASEA_Id}, // the radar base's: the serial number is not public
        {"Altitude", NqBIBASEA_Altitude},
        {"TargetId", 0},
        {"Spare", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The descriptor is filled in by the message, so its tag is compared only when the name
        // was found. For the names with tag 0 the null result is the whole answer.
        NqTAGNAME d;
        memset(&d, 0, sizeof d);
        const bool found = NqSendMsgA3(o, NqRM_FINDTAGDESCRBYNAME, (void *)c.name, NULL, &d) != nullptr;
        EXPECT_EQ(found, c.tag != 0);
        if (found) {
            EXPECT_EQ(d.tag, c.tag);
        }
    }
    NqObjectDelete(o);
}

TEST_F(Bistatic, AHiddenShellIsLeftOutOfRenderings)
{
    struct Case {
        NqVECTOR target;
        bool shown;
    } cases[] = {{{1, 1, 0}, true}, {{1, 0, 0}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // Visibility is asked of the children, since they are the bodies that get drawn; the
        // bistatic object is their parent.
        NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, c.target);
        for (int i = 0; i < 2; i++)
            EXPECT_EQ(NqSendMsgA(child(o, i), NqPRIMM_ISRENDERVISIBLE, NULL) != nullptr, c.shown);
        NqObjectDelete(o);
    }
    // A level renders no child that has the flag (a cube renders into the recording engine).
    if (!NqClassFind(NqCLID_FRBASE)) {
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
    }
    NqOBJ *rt = (NqOBJ *)NqObjectCreate(NqCLID_FRBASE, NqTAG_END),
          *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    ASSERT_TRUE(rt && level && cube);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
    // The visible pass comes first and proves that the cube does reach the engine. Without it, the
    // empty log of the hidden pass could also come from a cube that never renders.
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        NqSendMsgA3(cube, hidden ? NqPRIMM_SETFLAG : NqPRIMM_CLEARFLAG, NULL, NULL, nqw(NqPRIMF_RTINVISIBLE));
        // The engine is shared by both passes, so what the first one logged has to go before the
        // second is judged.
        NqHostRenderClear(rt);
        // Leaving out a hidden child is no failure: the level's render message is expected to
        // succeed in both passes.
        EXPECT_TRUE(NqSendMsg(level, NqPRIMM_RENDER, NqPRIMA_RenderEngine, rt, NqTAG_END));
        EXPECT_EQ(NqHostRenderLog(rt).empty(), hidden);
    }
    // The cube was added to the level, so it gets no delete of its own.
    NqObjectDelete(level);
    NqObjectDelete(rt);
}

TEST_F(Bistatic, TheThreePositionsAreTheHandles)
{
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    std::vector<NqVECTOR> seen;
    // The lambda captures nothing, so that it converts to a plain function pointer; the list comes
    // in through the hook data instead.
    NqHANDLEHOOK hook = [](void *data, NqOBJ *, NqVECTOR *p, NqINT index, NqINT) -> int {
        auto *v = (std::vector<NqVECTOR> *)data;
        // A point is stored only when its index is the next one due. With the indices 0 and 2, the
        // second would be dropped and the list would end at size 1, which the count below catches.
        if (index != (NqINT)v->size()) return 0;
        v->push_back(*p);
        return 1;
    };
    EXPECT_TRUE(NqSendMsg(o, NqPRIMM_ENUMHANDLES, NqRA_Hook, hook, NqRA_HookData, &seen, NqPRIMA_PointSpace,
                          nqw(NqSPACE_ABSOLUTE), NqTAG_END));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_VEC_EQ(seen[2], (NqVECTOR{1, 1, 0}));
    EXPECT_EQ(get_int(o, NqPRIMA_PointCount), 3);
    // A fourth point does not exist.
    NqVECTOR far = {9, 9, 9};
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_SETPOINT, nqw(3), NULL, &far), nullptr);
    EXPECT_VEC_EQ(vec(o, NqBISTATICA_TargetPosition), (NqVECTOR{1, 1, 0}));
    // The target (1,2,0) is √5 from both foci, so a = √5, c = 1 and b = √(5 - 1) = 2: the radius
    // doubles to 2 · 10^6 m. Moving a handle thus reshapes the shell just as setting the attribute
    // does.
    NqVECTOR moved = {1, 2, 0};
    EXPECT_TRUE(NqSendMsgA3(o, NqPRIMM_SETPOINT, nqw(2), NULL, &moved));
    EXPECT_VEC_EQ(vec(o, NqBISTATICA_TargetPosition), moved);
    EXPECT_NEAR(get_float(o, NqBISTATICA_BistaticRadius), 2e6, 1e-3);
    // Selection bytes: weight, toggle, clear; an index beyond reads 0.
    NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, nqw(1), nqw(0x40), NULL);
    // A weight reads back exactly as given, while a toggled handle is only required to read as
    // nonzero.
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, nqw(1), NULL, NULL)), 0x40);
    NqSendMsgA3(o, NqPRIMM_TOGGLEHANDLE, nqw(0), NULL, NULL);
    EXPECT_NE(NqWordToInt(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, nqw(0), NULL, NULL)), 0);
    // The result word carries the selection byte itself, so null stands for 0: not selected, or no
    // such handle.
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, nqw(3), NULL, NULL), nullptr);
    NqSendMsgA3(o, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    EXPECT_EQ(NqSendMsgA3(o, NqPRIMM_HANDLESELECTED, nqw(1), NULL, NULL), nullptr);
    NqObjectDelete(o);
}

TEST_F(Bistatic, ATransformationMovesThePointsAndTheShellFollows)
{
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    NqPRIMTRANSFORM t;
    memset(&t, 0, sizeof t);
    NqMxIdentity(t.tr);
    // The translation stands in the last column of the matrix, and row 2 is z.
    t.tr[2][3] = 3; // along z
    t.flags = NqPRTRF_OBJECT;
    t.space = NqSPACE_ABSOLUTE;
    ASSERT_TRUE(NqSendMsgA3(o, NqRM_TRANSFORM, NULL, NULL, &t));
    EXPECT_VEC_EQ(vec(o, NqBISTATICA_ReceiverPosition), (NqVECTOR{0, 0, 3}));
    EXPECT_VEC_EQ(vec(o, NqBISTATICA_TargetPosition), (NqVECTOR{1, 1, 3}));
    // The sphere itself was not transformed; its shape is rebuilt around the moved foci.
    NqVECTOR c = vec(child(o, 0), NqSPHA_Center);
    // The centre is converted in place from the sphere's own space to absolute space. If the
    // sphere had been transformed along with the points, the shift would count twice and z would
    // come out as 6 instead of 3.
    NqSendMsgA3(child(o, 0), NqPRIMM_POINTTOABSSPACE, NULL, NULL, &c);
    EXPECT_VEC_EQ(c, (NqVECTOR{1, 0, 3}));
    NqObjectDelete(o);
}

TEST_F(Bistatic, ACopyHasTheValuesAndSpheresOfItsOwn)
{
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    // Both values lie inside their bounds for this radius (1e4 to 5e5, and 0.1 to 1), so they are
    // kept as given and can be compared directly.
    const NqFLOAT width = 3e4, confidence = 0.4;
    NqSetAttrs(o, NqBISTATICA_BistaticWidth, &width, NqBISTATICA_Propability, &confidence, NqBISTATICA_TargetId, nqw(5),
               NqBISTATICA_ReceiverId, nqw(6), NqBISTATICA_TransmitterId, nqw(7), NqTAG_END);
    NqOBJ *c = (NqOBJ *)NqSendMsgA(o, NqRM_COPY, NULL);
    ASSERT_NE(c, nullptr);
    EXPECT_VEC_EQ(vec(c, NqBISTATICA_TargetPosition), (NqVECTOR{1, 1, 0}));
    EXPECT_NEAR(get_float(c, NqBISTATICA_BistaticWidth), width, 1e-6);
    EXPECT_NEAR(get_float(c, NqBISTATICA_Propability), confidence, 1e-12);
    EXPECT_EQ(get_int(c, NqBISTATICA_Id), get_int(o, NqBISTATICA_Id));
    // The message takes the ids as target, transmitter, receiver. The three differ, so the swapped
    // call below fails if the copy mixed up two roles.
    EXPECT_TRUE(NqSendMsgA3(c, NqBISTATICM_MATCHIDS, nqw(5), nqw(7), nqw(6)));
    EXPECT_FALSE(NqSendMsgA3(c, NqBISTATICM_MATCHIDS, nqw(5), nqw(6), nqw(7)));
    ASSERT_EQ(child_count(c), 2);
    EXPECT_NE(child(c, 0), child(o, 0));
    EXPECT_NE(child(c, 1), child(o, 1));
    // Moving the copy's target reshapes its own spheres only.
    const NqVECTOR before = vec(child(o, 0), NqSPHA_A);
    NqVECTOR t = {1, 3, 0};
    NqSetAttrs(c, NqBISTATICA_TargetPosition, &t, NqTAG_END);
    EXPECT_VEC_EQ(vec(child(o, 0), NqSPHA_A), before);
    const NqVECTOR after = vec(child(c, 0), NqSPHA_A);
    // The new target (1,3,0) has the radius √(10 - 1) = 3 against 1 before, so the minor axis
    // grows by about 2 and clears the margin of 1.
    EXPECT_GT(VLen(&after), VLen(&before) + 1);
    NqObjectDelete(c);
    NqObjectDelete(o);
}

// A record written to a file and read back; nullptr when either failed.
NqOBJ *round_trip(NqOBJ *o)
{
    // The name has to be a writable array, because mkstemp replaces the six X in place. It also
    // creates the file, so the name is taken before the descriptor is closed and the record is
    // written by path.
    char path[] = "/tmp/nqbistaticXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return nullptr;
    close(fd);
    NqOBJ *back = storedrec::write(o, path) ? storedrec::read(path) : nullptr;
    ::remove(path);
    // The file is gone by now whether or not the record could be read. The object belongs to the
    // caller, who deletes it.
    return back;
}

TEST_F(Bistatic, ARecordKeepsPositionsIdsWidthAndConfidence)
{
    NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
    const NqFLOAT width = 3e4, confidence = 0.4;
    NqSetAttrs(o, NqBISTATICA_BistaticWidth, &width, NqBISTATICA_Propability, &confidence, NqBISTATICA_TargetId, nqw(5),
               NqBISTATICA_ReceiverId, nqw(6), NqBISTATICA_TransmitterId, nqw(7), NqBIBASEA_Id, nqw(9), NqTAG_END);
    NqSendMsgA3(o, NqPRIMM_SELECTHANDLE, nqw(1), nqw(0x20), NULL);
    EXPECT_TRUE(storedrec::rewrites_the_same(o));
    NqOBJ *back = round_trip(o);
    ASSERT_NE(back, nullptr);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(ltest::errors().empty()) << ltest::errors().front();
    for (NqINT tag : {NqBISTATICA_ReceiverPosition, NqBISTATICA_TransmitterPosition, NqBISTATICA_TargetPosition})
        EXPECT_VEC_EQ(vec(back, tag), vec(o, tag));
    EXPECT_NEAR(get_float(back, NqBISTATICA_BistaticWidth), width, 1e-6);
    // A tolerance of 0 asks for the very same double. A record that went through a 32-bit float
    // would be off by about 6e-9 and fail.
    EXPECT_NEAR(get_float(back, NqBISTATICA_Propability), confidence, 0);
    EXPECT_EQ(get_int(back, NqBIBASEA_Id), 9);
    EXPECT_EQ(get_int(back, NqBISTATICA_Id), get_int(o, NqBISTATICA_Id));
    EXPECT_TRUE(NqSendMsgA3(back, NqBISTATICM_MATCHIDS, nqw(5), nqw(7), nqw(6)));
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(back, NqPRIMM_HANDLESELECTED, nqw(1), NULL, NULL)), 0x20);
    // A new object makes two spheres itself, so adding the saved ones to them would give four.
    ASSERT_EQ(child_count(back), 2) << "the saved spheres replace the new object's own";
    EXPECT_VEC_EQ(vec(child(back, 0), NqSPHA_A), vec(child(o, 0), NqSPHA_A));
    EXPECT_TRUE(flag(child(back, 1), NqPRIMF_INVERTED));
    NqObjectDelete(back);
    NqObjectDelete(o);
}

TEST_F(Bistatic, ARecordWhoseSpheresWereReplacedLoadsWithNewOnes)
{
    struct Case {
        const char *what;
        bool cube; // child 0 replaced by a cube, else both spheres removed
    } cases[] = {{"a cube first", true}, {"no children", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *o = bistatic({0, 0, 0}, {2, 0, 0}, {1, 1, 0});
        const NqVECTOR shape = vec(child(o, 0), NqSPHA_A);
        // With the cube the children become cube, inner sphere. Without it, child 0 is removed
        // twice: after the first removal the inner sphere has moved up to index 0, so the second
        // call empties the list.
        NqSendMsgA3(o, NqLEVM_REMOVE, nqw(1), NULL, child(o, 0));
        if (c.cube)
            NqSendMsgA3(o, NqLEVM_ADDHEAD, NULL, NULL, NqObjectCreate(NqCLID_CUBE, NqTAG_END));
        else
            NqSendMsgA3(o, NqLEVM_REMOVE, nqw(1), NULL, child(o, 0));
        // Errors from taking the children apart do not count; from here on just those of writing
        // and reading do.
        ltest::errors().clear();
        NqOBJ *back = round_trip(o);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(ltest::errors().empty()) << ltest::errors().front();
        ASSERT_EQ(child_count(back), c.cube ? 4 : 2) << "what the record held stays";
        // The new pair goes in front of what the record held. In the cube case the four children
        // are the two new spheres, the cube and the old inner sphere.
        EXPECT_EQ(((NqOBJECT *)child(back, 0))->clid, NqCLID_SPHERE);
        EXPECT_EQ(((NqOBJECT *)child(back, 1))->clid, NqCLID_SPHERE);
        EXPECT_TRUE(flag(child(back, 1), NqPRIMF_INVERTED));
        EXPECT_VEC_EQ(vec(child(back, 0), NqSPHA_A), shape); // rebuilt
        // Moving the target reshapes the new spheres, and nothing else.
        NqVECTOR t = {1, 2, 0};
        NqSetAttrs(back, NqBISTATICA_TargetPosition, &t, NqTAG_END);
        const NqVECTOR minor = vec(child(back, 0), NqSPHA_A);
        // The target (1,2,0) gives the radius 2. The default tolerance adds only about 7e-5 to the
        // outer sphere's minor axis, well within 1e-3.
        EXPECT_NEAR(VLen(&minor), 2, 1e-3);
        EXPECT_TRUE(storedrec::rewrites_the_same(back));
        NqObjectDelete(back);
        NqObjectDelete(o);
    }
}

} // namespace
