// The angle measure of libnqmeasure: defaults and names, the angle setter (parallel legs
// included), handles, the drawn legs, arc and text, and its file record.
#include <set>

#include "core/nqcoordsys.h"
#include "measure_checks.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqunitconv.h"
#include "plugins/objects/measure/nqmsrangle.h"

namespace {

using AngleMeasureTest = MeasureClassTest;

// The order is the class's own: vertex, end of the first leg, end of the second. The array lives
// only for this call, yet the tests read the points later, so they count on the measure holding
// its own copy.
NqOBJ *new_angle(NqVECTOR vertex, NqVECTOR first, NqVECTOR second)
{
    NqVECTOR pts[3] = {vertex, first, second};
    return (NqOBJ *)NqObjectCreate(NqCLID_ANGLEMEASURE, NqPRIMA_Points, pts, NqTAG_END);
}

// Byte counts of a saved record's tail. Base: 1 byte of switches + 8 for the text size + 8 for the
// radius = 17. Own: three points of 24 bytes = 72, + 8 for the threshold = 80. The record test
// cuts the header off by counting these back from the end.
constexpr size_t BASE_FIELDS = 17, OWN_FIELDS = 80;

} // namespace

TEST_F(AngleMeasureTest, DefaultsNamesAndClass)
{
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_ANGLEMEASURE, NqTAG_END);
    ASSERT_NE(m, nullptr);
    const char *name = nullptr;
    NqGetAttrs(m, NqRA_Name, &name, NqTAG_END);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(strncmp(name, "Angle Measure", 13), 0) << name;
    EXPECT_VEC(points_of(m)[0], (NqVECTOR{0, 0, 0}));
    EXPECT_VEC(points_of(m)[1], (NqVECTOR{1, 0, 0}));
    EXPECT_VEC(points_of(m)[2], (NqVECTOR{0, 1, 0}));
    EXPECT_NEAR(get_float(m, NqAMEA_Angle), M_PI / 2, 1e-12);
    EXPECT_EQ(get_float(m, NqAMEA_Threshold), 0.95);
    EXPECT_EQ(get_int(m, NqPRIMA_PointCount), 3);
    EXPECT_EQ(get_int(m, NqPRIMA_DegreeU), 2);
    // 9 = 8 + 1. Switch 1 draws balls and tubes; 8 by itself begins no surface, as
    // ParticleFormAndSwitches checks.
    EXPECT_EQ(get_int(m, NqMSRBASEA_Flags), 9);

    NqCLASS *cl = NqClassFind(NqCLID_ANGLEMEASURE);
    ASSERT_NE(cl, nullptr);
    EXPECT_STREQ(cl->object.name, "nqanglemeasure");
    EXPECT_STREQ(cl->libraryname, "nqmeasure");
    EXPECT_STREQ(cl->description, "Angle Measure");
    // The record test builds on this number: 0 is read as the older layout and 2 is refused as
    // newer. Raising it calls for a new look at those cases.
    EXPECT_EQ(cl->version, 1);
    char tagname[64] = "";
    EXPECT_EQ(NqSendMsgA3(m, NqRM_NAMEFORTAG, nqw(NqAMEA_Angle), nullptr, tagname), tagname);
    EXPECT_STREQ(tagname, "Angle");

    NqOBJ *icon = nullptr, *distance_icon = nullptr;
    NqOBJ *distance = (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqTAG_END);
    NqGetAttrs(m, NqRA_Icon, &icon, NqTAG_END);
    NqGetAttrs(distance, NqRA_Icon, &distance_icon, NqTAG_END);
    EXPECT_TRUE(icon && distance_icon && icon != distance_icon);

    struct Space {
        NqVECTOR second;
        NqVECTOR hor, vert; // expected axes; the normal is along the first leg
    };
    // In the first case the vertical axis is the second leg and the horizontal one is vert x norm:
    // (0,1,0) x (1,0,0) = (0,0,-1). In the second the legs span no plane, since their cross
    // product is zero, yet the same axes must come out and no NaN.
    const Space spaces[] = {
        {{0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
        {{3, 0, 0}, {0, 0, -1}, {0, 1, 0}}, // parallel legs: the perpendiculars of the normal
    };
    for (const Space &s : spaces) {
        // The vertex is away from the origin, so that an object space placed at zero would show.
        // The leg is relative to it: (3,0,0) makes the end (4,1,1).
        NqOBJ *a = new_angle({1, 1, 1}, {2, 1, 1}, {1 + s.second.r, 1 + s.second.s, 1 + s.second.t});
        NqCOORDSYS cs{};
        NqGetAttrs(a, NqPRIMA_DefaultObjectSpace, &cs, NqTAG_END);
        EXPECT_VEC(cs.origin, (NqVECTOR{1, 1, 1}));
        EXPECT_VEC(cs.norm, (NqVECTOR{1, 0, 0}));
        EXPECT_VEC(cs.hor, s.hor);
        EXPECT_VEC(cs.vert, s.vert);
        NqObjectDelete(a);
    }
    // The message part is evaluated only when the expectation fails, so index 0 is not taken from
    // an empty list.
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
    NqObjectDelete(m);
    NqObjectDelete(distance);
}

// Setting the angle keeps the vertex and the first leg and turns the second leg at its old length,
// in the plane of both where they span one.
TEST_F(AngleMeasureTest, AngleTurnsTheSecondLeg)
{
    const NqFLOAT h = sqrt(0.5);
    struct Case {
        const char *what;
        NqVECTOR first, second;
        NqFLOAT angle;
        NqVECTOR new_second;
    };
    // Half turn: (0,2,0) against (1,0,0) becomes (-2,0,0), the length 2 kept. Parallel legs along
    // y turn towards (1,0,0) x (0,1,0) = (0,0,1), times the length 3. For legs along x that
    // product is zero, so a perpendicular of the leg takes its place, (0,0,-1), times 5.
    const Case cases[] = {
        {"quarter to eighth", {1, 0, 0}, {0, 1, 0}, M_PI / 4, {h, h, 0}},
        {"half turn keeps the length", {1, 0, 0}, {0, 2, 0}, M_PI, {-2, 0, 0}},
        {"zero folds onto the first leg", {0, 0, 3}, {1, 0, 0}, 0, {0, 0, 1}},
        {"parallel legs turn towards X x a", {0, 1, 0}, {0, 3, 0}, M_PI / 2, {0, 0, 3}},
        {"parallel legs along X use a's perpendicular", {2, 0, 0}, {5, 0, 0}, M_PI / 2, {0, 0, -5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *m = new_angle({0, 0, 0}, c.first, c.second);
        // Float attributes are handed over by address, so the table's value is copied to a
        // variable; integers go by value through nqw.
        NqFLOAT angle = c.angle;
        NqSetAttrs(m, NqAMEA_Angle, &angle, NqTAG_END);
        EXPECT_VEC(points_of(m)[0], (NqVECTOR{0, 0, 0}));
        EXPECT_VEC(points_of(m)[1], c.first);
        EXPECT_VEC(points_of(m)[2], c.new_second);
        EXPECT_NEAR(get_float(m, NqAMEA_Angle), c.angle, 1e-7);
        NqObjectDelete(m);
    }
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
}

// A non-finite or huge angle, threshold or point is refused: the second end stays where it was.
TEST_F(AngleMeasureTest, NonFiniteValuesAreRefused)
{
    NqOBJ *m = new_angle({0, 0, 0}, {1, 0, 0}, {0, 2, 0});
    const NqFLOAT threshold0 = get_float(m, NqAMEA_Threshold);
    // 1e300 is finite, but its square overflows a double, so a length computed from it would be
    // infinite; it must be refused like the others.
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
        SCOPED_TRACE(v);
        NqSetAttrs(m, NqAMEA_Angle, &v, NqAMEA_Threshold, &v, NqTAG_END);
        NqVECTOR bad[3] = {{0, 0, 0}, {1, 0, 0}, {0, v, 0}};
        NqSetAttrs(m, NqPRIMA_Points, bad, NqTAG_END);
        EXPECT_VEC(points_of(m)[1], (NqVECTOR{1, 0, 0}));
        EXPECT_VEC(points_of(m)[2], (NqVECTOR{0, 2, 0}));
        EXPECT_EQ(get_float(m, NqAMEA_Threshold), threshold0);
    }
    NqFLOAT angle = M_PI; // a finite angle afterwards still turns the leg
    NqSetAttrs(m, NqAMEA_Angle, &angle, NqTAG_END);
    EXPECT_VEC(points_of(m)[2], (NqVECTOR{-2, 0, 0}));
    NqObjectDelete(m);
}

TEST_F(AngleMeasureTest, HandlesEvaluationAndBox)
{
    NqOBJ *m = new_angle({0, 0, 0}, {2, 0, 0}, {0, 4, 0});
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, nqw(2), nqw(3), nullptr), m);
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_HANDLESELECTED, nqw(2), nullptr, nullptr), nqw(3));
    // Valid indexes are 0 to 2, so these are the first past the end and the one before the start.
    // The point check after the loop shows that (7,7,7) did not reach the second end either.
    for (int bad : {3, -1}) {
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SELECTHANDLE, nqw(bad), nqw(3), nullptr), nullptr);
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_TOGGLEHANDLE, nqw(bad), nullptr, nullptr), nullptr);
        NqVECTOR p = {7, 7, 7};
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_SETPOINT, nqw(bad), nullptr, &p), nullptr);
    }
    EXPECT_VEC(points_of(m)[2], (NqVECTOR{0, 4, 0}));

    struct At {
        NqFLOAT u;
        NqVECTOR p;
    };
    // The parameter runs from the first end through the vertex to the second, half the range for
    // each leg whatever its length. The legs are 2 and 4 long: u = 0.25 is the middle of the
    // first, (1,0,0), and 0.75 that of the second, (0,2,0).
    const At path[] = {{0, {2, 0, 0}}, {0.25, {1, 0, 0}}, {0.5, {0, 0, 0}}, {0.75, {0, 2, 0}}, {1, {0, 4, 0}}};
    for (const At &a : path) {
        NqVECTOR param = {a.u, 0, 0}, at{};
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_EVALUATE, nqw(NqSPACE_OBJECT), &param, &at), nqw(1));
        EXPECT_VEC(at, a.p);
    }
    Walk all;
    NqTAG walk[] = {{NqRA_Hook, (void *)&collect}, {NqRA_HookData, &all}, {NqTAG_END, nullptr}};
    EXPECT_EQ(NqSendMsgA(m, NqPRIMM_ENUMHANDLES, walk), nqw(1));
    EXPECT_EQ(all.indexes, (std::vector<NqINT>{0, 1, 2}));
    NqBOUNDINGBOX box{};
    NqSendMsgA(m, NqPRIMM_COMPUTEBOUNDINGBOX, &box);
    EXPECT_EQ(box.maxx, 2);
    EXPECT_EQ(box.maxy, 4);
    EXPECT_NEAR(box.maxz - box.minz, 0.0001, 1e-15);
    EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_WIREFOROBJECT, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
    NqObjectDelete(m);
}

TEST_F(AngleMeasureTest, LegsAndArcAroundTheVertex)
{
    struct Case {
        const char *what;
        NqVECTOR first, second;
        NqFLOAT angle;  // between the legs
        NqFLOAT radius; // of the arc
        size_t x_tubes; // tubes from the vertex along x: the legs there that have a length
    };
    // The arc's radius is a quarter of the shorter leg: 1 and 2 give 0.25, 4 and 2 give 0.5, 1e-9
    // and 1 give 0.25e-9. Folded legs both run along x and count twice. A first leg of 1e-9 is too
    // short for a tube and the second runs along y, so the count is 0.
    const Case cases[] = {
        {"right angle", {1, 0, 0}, {0, 2, 0}, M_PI / 2, 0.25, 1},
        {"folded legs: 36 degrees around the first", {4, 0, 0}, {2, 0, 0}, 0, 0.5, 2},
        {"degenerate first leg", {1e-9, 0, 0}, {0, 1, 0}, M_PI / 2, 0.25e-9, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqHostRenderClear(rt);
        NqOBJ *m = new_angle({0, 0, 0}, c.first, c.second);
        NqSetAttrs(m, NqMSRBASEA_Pseudo3D, nqw(0), NqTAG_END);
        ASSERT_EQ(render(m, rt), nqw(1));
        ASSERT_TRUE(balanced());
        // The arc's balls are the last 32; they lie on the circle around the vertex, from 18
        // degrees before the first leg to 18 degrees past the second.
        std::vector<NqVECTOR> balls;
        size_t first_leg_tubes = 0;
        for (const NqRenderRecord &rec : accepted(NqFRM_BEGINSURFACE)) {
            if (rec.clid == NqCLID_SBALL) balls.push_back(rec.vectors.at(NqSBALLA_Center));
            // A leg's tube is centred at the vertex with a unit axis. Even the smallest arc, of
            // radius 2.5e-10, stays outside the 1e-12 allowed around the vertex, so its tubes are
            // not taken for legs.
            if (rec.clid == NqCLID_SCYLINDER && dist(rec.vectors.at(NqSCYLA_Center), {0, 0, 0}) < 1e-12 &&
                fabs(rec.vectors.at(NqSCYLA_A).r - 1) < 1e-12)
                first_leg_tubes++;
        }
        EXPECT_EQ(first_leg_tubes, c.x_tubes);
        ASSERT_GE(balls.size(), 32u);
        // The text's balls come earlier in the log, so counting from the end leaves them out.
        const std::vector<NqVECTOR> arc(balls.end() - 32, balls.end());
        for (int i = 0; i < 32; i++) {
            // 32 balls make 31 equal steps over the angle plus 36 degrees. For the right angle
            // that is 126 degrees, from -18 at i = 0 to 108 at i = 31; folded legs still get an
            // arc, from -18 to 18.
            const NqFLOAT t = -M_PI / 10 + i * (c.angle + M_PI / 5) / 31;
            EXPECT_NEAR(arc[i].r, c.radius * cos(t), 1e-9) << i;
            EXPECT_NEAR(arc[i].s, c.radius * sin(t), 1e-9) << i;
            EXPECT_NEAR(arc[i].t, 0, 1e-9);
        }
        NqObjectDelete(m);
    }
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
}

TEST_F(AngleMeasureTest, TextBesideTheFirstLeg)
{
    ASSERT_TRUE(NqRegisterUnitConversionClass(app));
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    NqTAG with_converter[] = {{NqPRIMA_UnitConverter, converter}, {NqTAG_END, nullptr}};
    // "1.5708" (radians) or the converter's "90.000 deg": centred on the middle of the first
    // leg, one to two text heights above it.
    for (const char *text : {"1.5708", "90.000 deg"}) {
        SCOPED_TRACE(text);
        NqHostRenderClear(rt);
        NqOBJ *m = new_angle({0, 0, 0}, {2, 0, 0}, {0, 1, 0});
        NqSetAttrs(m, NqMSRBASEA_Pseudo3D, nqw(0), NqTAG_END);
        // render chains the extra list behind the engine's tag, so the converter arrives as a
        // render tag. Without it the angle is printed with five digits here: 1.570796 becomes
        // 1.5708.
        ASSERT_EQ(render(m, rt, text[0] == '9' ? with_converter : nullptr), nqw(1));
        // The default text size of 15 counts in thousandths, and a character's cell is as wide as
        // the text is high. Six characters take 0.09, so 0.045 to each side of the middle; ten
        // take 0.15.
        const NqFLOAT ts = 0.015, n = (NqFLOAT)strlen(text);
        NqFLOAT lo = 1e9, hi = -1e9;
        for (const NqRenderRecord &rec : accepted(NqFRM_BEGINSURFACE)) {
            if (rec.clid != NqCLID_SBALL) continue;
            const NqVECTOR &p = rec.vectors.at(NqSBALLA_Center);
            // The text stands in the plane x = 1, across the middle of the first leg. The arc's
            // radius is 0.25 around the origin, so its balls do not get there.
            if (fabs(p.r - 1) > 1e-9) continue; // not in the text plane
            EXPECT_GE(p.s, ts - 1e-9);
            EXPECT_LE(p.s, 2 * ts + 1e-9);
            lo = fmin(lo, p.t);
            hi = fmax(hi, p.t);
        }
        EXPECT_GE(lo, -n * ts / 2 - 1e-9);
        EXPECT_LE(hi, n * ts / 2 + 1e-9);
        // Also catches a text that was not drawn: with no ball found, hi - lo stays at -2e9.
        EXPECT_GT(hi - lo, (n - 1) * ts);
        NqObjectDelete(m);
    }
    NqObjectDelete(converter);
}

TEST_F(AngleMeasureTest, PseudoThreeDKeepsTheLineRadiusInViewSpace)
{
    // A view that triples the scene: every tube of the legs, the arc and the text is a third
    // as thick in the scene.
    NqMATRIX V;
    NqMxScale(V, 3, 3, 3);
    NqTAG view[] = {{NqPRIMA_Matrix, V}, {NqTAG_END, nullptr}};
    NqOBJ *m = new_angle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Pseudo-3D is left on as by default: the radius is to measure 0.001 in the view, so it must
    // be 0.001 / 3 in the scene.
    ASSERT_EQ(render(m, rt, view), nqw(1));
    size_t tubes = 0;
    for (const NqRenderRecord &rec : accepted(NqFRM_BEGINSURFACE)) {
        const NqFLOAT radius = rec.clid == NqCLID_SBALL ? rec.floats.at(NqSBALLA_R) : rec.floats.at(NqSCYLA_R);
        EXPECT_NEAR(radius, 0.001 / 3, 1e-12);
        tubes += rec.clid == NqCLID_SCYLINDER;
    }
    // Legs and arc pieces make 2 + 31 = 33, so at least one more tube has to come from the text.
    EXPECT_GT(tubes, 33u); // two legs and 31 arc pieces at least
    NqObjectDelete(m);
}

TEST_F(AngleMeasureTest, ParticleFormAndSwitches)
{
    struct Case {
        NqINT flags;
        std::set<NqCLID> kinds;
    };
    // Switch 1 gives balls and tubes, 4 gives particle curves, and 3 = 1 + 2 gives both forms in
    // one rendering. 8 begins no surface, and the rendering still answers 1: drawing nothing is
    // not a failure.
    const Case cases[] = {
        {1, {NqCLID_SBALL, NqCLID_SCYLINDER}},
        {4, {NqCLID_FRPARTICLECURVE}},
        {3, {NqCLID_SBALL, NqCLID_SCYLINDER, NqCLID_FRPARTICLECURVE}},
        {8, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        NqHostRenderClear(rt);
        NqOBJ *m = new_angle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        NqSetAttrs(m, NqMSRBASEA_Flags, nqw(c.flags), NqTAG_END);
        ASSERT_EQ(render(m, rt), nqw(1));
        std::set<NqCLID> kinds;
        std::vector<NqRenderRecord> curves;
        for (const NqRenderRecord &rec : accepted(NqFRM_BEGINSURFACE)) {
            kinds.insert(rec.clid);
            if (rec.clid == NqCLID_FRPARTICLECURVE) curves.push_back(rec);
        }
        EXPECT_EQ(kinds, c.kinds);
        NqObjectDelete(m);
        if (!(c.flags & 6)) continue;
        // The legs as one curve through P1, P0, P2, then the arc of 32 points.
        ASSERT_GE(curves.size(), 2u);
        const NqRenderRecord &legs = curves[curves.size() - 2], &arc = curves.back();
        ASSERT_EQ(legs.points.size(), 3u);
        EXPECT_VEC((NqVECTOR{legs.points[0].x, legs.points[0].y, legs.points[0].z}), (NqVECTOR{1, 0, 0}));
        EXPECT_VEC((NqVECTOR{legs.points[1].x, legs.points[1].y, legs.points[1].z}), (NqVECTOR{0, 0, 0}));
        EXPECT_VEC((NqVECTOR{legs.points[2].x, legs.points[2].y, legs.points[2].z}), (NqVECTOR{0, 1, 0}));
        // Three points take 3 + 2 = 5 knots, i / 5, so the last is 0.8 and not 1; the arc follows
        // the same rule with 34 knots. The comparison is exact: knots summed up in steps of 0.2
        // would give 0.6000000000000001 and fail.
        EXPECT_EQ(legs.knots, (std::vector<NqFLOAT>{0, 0.2, 0.4, 0.6, 0.8}));
        ASSERT_EQ(arc.points.size(), 32u);
        ASSERT_EQ(arc.knots.size(), 34u);
        EXPECT_EQ(arc.knots[33], 33.0 / 34);
        EXPECT_EQ(arc.floats.at(NqFPCUA_Diameter2), 0.001);
    }
}

TEST_F(AngleMeasureTest, RefusingEngineMakesRenderingAnswerZero)
{
    NqOBJ *m = new_angle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    NqSetAttrs(m, NqMSRBASEA_Flags, nqw(3), NqTAG_END);
    ASSERT_EQ(render(m, rt), nqw(1));
    const int messages = (int)log().size();
    // The log of the complete rendering bounds the loop, so each n falls within the next one.
    // Steps of 7 take samples: 1, 8, 15 and so on.
    for (int n = 1; n <= messages; n += 7) {
        SCOPED_TRACE(n);
        NqHostRenderClear(rt);
        NqHostRenderRefuse(rt, n);
        EXPECT_EQ(render(m, rt), nullptr);
        EXPECT_TRUE(balanced());
    }
    NqObjectDelete(m);
}

TEST_F(AngleMeasureTest, RecordSavesLoadsAndReadsOlderOnes)
{
    NqOBJ *m = new_angle({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    NqFLOAT threshold = 0.25;
    NqSetAttrs(m, NqAMEA_Threshold, &threshold, NqMSRBASEA_Flags, nqw(5), NqTAG_END);
    NqOBJ *w = open_file("a.rec", "wb");
    ASSERT_EQ(NqObjectSave(m, NqRA_FileObject, w, NqTAG_END), nqw(1));
    NqObjectDelete(w);
    NqObjectDelete(m);
    const std::vector<unsigned char> bytes = read_bytes("a.rec");
    std::vector<unsigned char> own;
    for (NqVECTOR p : {NqVECTOR{1, 2, 3}, NqVECTOR{4, 5, 6}, NqVECTOR{7, 8, 9}}) put_vector(own, p);
    put_float(own, 0.25);
    ASSERT_GE(bytes.size(), BASE_FIELDS + OWN_FIELDS);
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - OWN_FIELDS, bytes.end()), own);

    NqOBJ *back = load("a.rec");
    ASSERT_NE(back, nullptr);
    EXPECT_VEC(points_of(back)[2], (NqVECTOR{7, 8, 9}));
    EXPECT_EQ(get_float(back, NqAMEA_Threshold), 0.25);
    EXPECT_EQ(get_int(back, NqMSRBASEA_Flags), 5);
    NqObjectDelete(back);
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
    expect_every_cut_refused(bytes);

    // Version 0: no base record, the text size among the fields; a newer version is refused.
    const std::vector<unsigned char> header(bytes.begin(), bytes.end() - BASE_FIELDS - OWN_FIELDS);
    for (int version : {0, 2}) {
        SCOPED_TRACE(version);
        clearErrors();
        std::vector<unsigned char> b = header;
        set_header_version(b, NqCLID_ANGLEMEASURE, version);
        for (NqVECTOR p : {NqVECTOR{0, 0, 0}, NqVECTOR{0, 0, 2}, NqVECTOR{0, 3, 0}}) put_vector(b, p);
        b.push_back(1);    // ignored
        put_float(b, 44);  // text size
        put_float(b, 0.6); // threshold
        write_bytes("old.rec", b);
        NqOBJ *old = load("old.rec");
        if (version == 2) {
            EXPECT_EQ(old, nullptr);
            EXPECT_FALSE(real_errors().empty());
            continue;
        }
        ASSERT_NE(old, nullptr);
        EXPECT_VEC(points_of(old)[1], (NqVECTOR{0, 0, 2}));
        EXPECT_EQ(get_float(old, NqAMEA_Threshold), 0.6);
        EXPECT_EQ(get_float(old, NqMSRBASEA_TextSize), 44);
        EXPECT_EQ(get_float(old, NqMSRBASEA_Radius), 1);
        NqObjectDelete(old);
        expect_every_cut_refused(b, header.size());
    }

    // Without a version table nothing is read.
    clearErrors();
    NqOBJ *target = new_angle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    write_bytes("fields.rec", own);
    NqOBJ *f = open_file("fields.rec", "rb");
    NqTAG tags[] = {{NqRA_FileObject, f}, {NqTAG_END, nullptr}};
    EXPECT_EQ(NqSendMsgA(target, NqRM_READ, tags), nullptr);
    EXPECT_VEC(points_of(target)[2], (NqVECTOR{0, 1, 0}));
    EXPECT_FALSE(real_errors().empty());
    NqObjectDelete(f);
    NqObjectDelete(target);
}

namespace {

// A version-0 record after its header: the primitive's fields, then (no base record) the
// three points, an ignored byte, the text size and the threshold.
int write_angle_v0(NqOBJ *, NqOBJ *file, void *)
{
    // The primitive's part is left to this hook and has to come first; the && below keeps the rest
    // from being written once that has failed.
    std::vector<unsigned char> b;
    for (NqVECTOR p : {NqVECTOR{0, 0, 0}, NqVECTOR{0, 0, 2}, NqVECTOR{0, 3, 0}}) put_vector(b, p);
    b.push_back(1);
    put_float(b, 44);
    put_float(b, 0.6);
    return rtest::write_bare_primitive(file) && write_bytes_to(file, b);
}

} // namespace

TEST_F(AngleMeasureTest, SceneFileKeepsTheMeasure)
{
    SceneFile s(app);
    ASSERT_TRUE(s.scene && s.filer);
    NqOBJ *m = new_angle({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    NqFLOAT threshold = 0.25;
    NqSetAttrs(m, NqAMEA_Threshold, &threshold, NqTAG_END);
    s.add(m);
    ASSERT_TRUE(s.save(path("scene.nq")));
    ASSERT_TRUE(s.load(path("scene.nq")));
    ASSERT_EQ(s.count(), 1);
    // Fetched anew from the scene: the load is told to replace the contents, so m no longer stands
    // for what is in it and the count stays 1.
    NqOBJ *back = s.child(0);
    EXPECT_VEC(points_of(back)[0], (NqVECTOR{1, 2, 3}));
    EXPECT_VEC(points_of(back)[2], (NqVECTOR{7, 8, 9}));
    EXPECT_EQ(get_float(back, NqAMEA_Threshold), 0.25);
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];

    // Makes the filer write angle measures as version 0 until it is told -1. The result of the
    // save is kept and asserted only after the hook is removed, because a failing ASSERT leaves
    // the test at once and would leave the hook in force.
    NqHostFilerWriteOlder(NqCLID_ANGLEMEASURE, 0, write_angle_v0, nullptr);
    const bool saved_old = s.save(path("old.nq"));
    NqHostFilerWriteOlder(NqCLID_ANGLEMEASURE, -1, nullptr, nullptr);
    ASSERT_TRUE(saved_old);
    ASSERT_TRUE(s.load(path("old.nq")));
    NqOBJ *old = s.child(0);
    ASSERT_NE(old, nullptr);
    EXPECT_VEC(points_of(old)[1], (NqVECTOR{0, 0, 2}));
    EXPECT_EQ(get_float(old, NqAMEA_Threshold), 0.6);
    EXPECT_EQ(get_float(old, NqMSRBASEA_TextSize), 44);
    // The angle is not among the stored fields; it follows from the loaded legs, (0,0,2) and
    // (0,3,0), which are perpendicular.
    EXPECT_NEAR(get_float(old, NqAMEA_Angle), M_PI / 2, 1e-12);
    EXPECT_TRUE(real_errors().empty()) << real_errors()[0];
}
