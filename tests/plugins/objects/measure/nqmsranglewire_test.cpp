// The angle measure wire: its binding, the arc between the legs (reaching a tenth of a half
// turn past each), the angle text, and the view that sees the angle edge-on drawing nothing.
#include <math.h>

#include "nqmsrwire_test.h"
#include "plugins/objects/measure/nqmsrangle.h"
#include "plugins/objects/measure/nqmsranglewire.h"

namespace {

class AngleWireTest : public MeasureWireFixture {
  protected:
    NqOBJ *measure(NqVECTOR p0, NqVECTOR p1, NqVECTOR p2)
    {
        NqVECTOR pts[3] = {p0, p1, p2};
        return (NqOBJ *)NqObjectCreate(NqCLID_ANGLEMEASURE, NqPRIMA_Points, pts, NqTAG_END);
    }
};

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
NqFLOAT len(const NqVECTOR &v) { return sqrt(v.r * v.r + v.s * v.s + v.t * v.t); }
NqFLOAT angle_between(const NqVECTOR &a, const NqVECTOR &b)
{
    const NqFLOAT c = (a.r * b.r + a.s * b.s + a.t * b.t) / (len(a) * len(b));
    return acos(c > 1 ? 1 : c < -1 ? -1 : c);
}

} // namespace

TEST_F(AngleWireTest, TheMeasureMakesItsWireWithThreePointsAlongU)
{
    NqINT clid = 0, mth = 0;
    NqGetClassAttrs(NqCLID_ANGLEMEASURE, NqPRIMCA_WireForObjClass, &clid, NqPRIMCA_WireForObjMth, &mth, NqTAG_END);
    EXPECT_EQ(clid, (NqINT)NqCLID_WIANGLEMEASURE);
    EXPECT_EQ(mth, NqWIAMEM_WIREFOROBJECT);
    NqOBJ *m = measure({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    NqOBJ *w = wire_for(m);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(w, NqCLID_WIANGLEMEASURE));
    EXPECT_EQ(wire_int(w, NqWIREA_DensityU), 3);
    EXPECT_EQ(wire_int(w, NqWIREA_DontDrawV), 1);
    EXPECT_EQ(wire_int(w, NqWIREA_DontDrawU), 1); // the legs are the wire's own
    NqObjectDelete(w);
    NqObjectDelete(m);
}

TEST_F(AngleWireTest, DrawsAnArcPastBothLegsAndTheAngle)
{
    // Legs along x (length 2) and z (length 4): the arc has radius 0.5 and runs from 18 degrees
    // before the first leg to 18 degrees past the second.
    struct Case {
        const char *what;
        NqFLOAT scale; // of the measure's matrix
    } cases[] = {{"in place", 1}, {"in a scaled object", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const NqVECTOR p0 = {1, 0, 1};
        NqOBJ *m = measure(p0, {3, 0, 1}, {1, 0, 5});
        NqMATRIX scale;
        NqMxIdentity(scale);
        scale[0][0] = scale[1][1] = scale[2][2] = c.scale;
        NqSetAttrs(m, NqPRIMA_Matrix, scale, NqTAG_END);
        NqFLOAT text = 25;
        NqSetAttrs(m, NqMSRBASEA_TextSize, &text, NqTAG_END);
        NqOBJ *w = wire_for(m);
        ASSERT_EQ(draw(w), 1);

        auto polys = calls(NqWFDCM_DRAWPOLY);
        ASSERT_EQ(polys.size(), 2u); // the legs, then the arc
        // The legs run from the first end over the vertex to the second; the ends are not joined.
        ASSERT_EQ(polys[0]->count, 3);
        EXPECT_VEC_NEAR(polys[0]->points[0], (NqVECTOR{3, 0, 1}), 1e-12);
        EXPECT_VEC_NEAR(polys[0]->points[1], p0, 1e-12);
        EXPECT_VEC_NEAR(polys[0]->points[2], (NqVECTOR{1, 0, 5}), 1e-12);
        const NqWIREDRAWCALL *arc = polys[1];
        ASSERT_EQ(arc->count, 32);
        for (int i = 0; i < 32; i++) {
            EXPECT_NEAR(len(sub(arc->points[i], p0)), 0.5, 1e-9) << i;
            EXPECT_NEAR(arc->points[i].s, 0, 1e-12) << i;
        }
        const NqVECTOR x = {1, 0, 0}, z = {0, 0, 1};
        EXPECT_NEAR(angle_between(sub(arc->points[0], p0), x), M_PI / 10, 1e-9);
        EXPECT_LT(arc->points[0].t, p0.t); // before the first leg, away from the second
        EXPECT_NEAR(angle_between(sub(arc->points[31], p0), z), M_PI / 10, 1e-9);
        EXPECT_LT(arc->points[31].r, p0.r);

        auto s = calls(NqWFDCM_DRAWNUMSTRING);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_STREQ(s[0]->text, "1.5708");
        EXPECT_VEC_NEAR(s[0]->start, p0, 1e-12);
        EXPECT_VEC_NEAR(s[0]->end, (NqVECTOR{3, 0, 1}), 1e-12);
        EXPECT_EQ(s[0]->size, 25);
        EXPECT_EQ(s[0]->offsety, 25);
        EXPECT_EQ(s[0]->center, 1);
        NqObjectDelete(w);
        NqObjectDelete(m);
    }
}

TEST_F(AngleWireTest, AnAngleOfZeroDrawsAShortArcAroundTheFirstLeg)
{
    NqOBJ *m = measure({0, 0, 0}, {2, 0, 0}, {4, 0, 0});
    NqOBJ *w = wire_for(m);
    ASSERT_EQ(draw(w), 1);
    auto polys = calls(NqWFDCM_DRAWPOLY);
    ASSERT_EQ(polys.size(), 2u);
    const NqWIREDRAWCALL *arc = polys[1];
    ASSERT_EQ(arc->count, 32);
    EXPECT_NEAR(len(arc->points[0]), 0.5, 1e-9);
    EXPECT_NEAR(angle_between(arc->points[0], arc->points[31]), 2 * M_PI / 10, 1e-9);
    EXPECT_NEAR(angle_between(arc->points[0], {1, 0, 0}), M_PI / 10, 1e-9);
    NqObjectDelete(w);
    NqObjectDelete(m);
}

TEST_F(AngleWireTest, AViewThatSeesTheAngleEdgeOnDrawsNothing)
{
    // The top view looks along y.
    struct Case {
        const char *what;
        NqVECTOR p1, p2;
        bool drawn;
    } cases[] = {
        {"the plane faces the view", {1, 0, 0}, {0, 0, 1}, true},
        {"the plane contains the view direction", {1, 0, 0}, {0, 1, 0}, false},
        {"parallel legs across the view", {1, 0, 0}, {2, 0, 0}, true},
        {"parallel legs along the view", {0, 1, 0}, {0, 2, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *m = measure({0, 0, 0}, c.p1, c.p2);
        NqOBJ *w = wire_for(m);
        EXPECT_EQ(draw(w), 1);
        EXPECT_EQ(NqWireDCCount(dc) > 0, c.drawn);
        NqObjectDelete(w);
        NqObjectDelete(m);
    }
}
