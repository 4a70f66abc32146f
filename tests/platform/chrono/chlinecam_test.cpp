// The cam profile: base circles of every follower, the contact with a moving follower, the
// pressure angle and curvature radius, the eccentric limit, copies and streams.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <memory>

#include "chrono/chfunction.h"
#include "chrono/chgeometry.h"

namespace {

using namespace chrono;
using namespace chrono::geometry;

// A law of the cam angle: amp sin(a), one period per turn.
ChFunction *sine_law(double amp) { return new ChFunction_Sine(0, 1 / (2 * M_PI), amp); }

double planar_distance(const ChVector<double> &a, const ChVector<double> &b) { return hypot(a.x - b.x, a.y - b.y); }

TEST(ChLineCam, AZeroLawGivesTheBaseCircleOfEveryFollower)
{
    struct Case {
        const char *name;
        ChLineCam::eChCamType type;
        int internal;
        double Rr;
        double radius; // expected distance of each profile point from the centre
    };
    // Rb 0.4: a roller's centre runs on the circle of radius Rb, a face lies at Rb.
    const Case cases[] = {
        {"sliding roller", ChLineCam::CAM_TYPE_SLIDEFOLLOWER, 0, 0.05, 0.35},
        {"sliding roller without radius", ChLineCam::CAM_TYPE_SLIDEFOLLOWER, 0, 0, 0.4},
        {"internal roller", ChLineCam::CAM_TYPE_SLIDEFOLLOWER, 1, 0.05, 0.45},
        {"eccentric roller", ChLineCam::CAM_TYPE_ECCENTRICFOLLOWER, 0, 0.05, 0.35},
        {"flat face", ChLineCam::CAM_TYPE_FLAT, 0, 0.05, 0.4},
    };
    const ChVector<double> centre(1, -2, 0.5);
    for (const Case &c : cases) {
        ChLineCam cam;
        cam.Set_type(c.type);
        cam.Set_Rb(0.4);
        cam.Set_Rr(c.Rr);
        cam.Set_internal(c.internal);
        cam.Set_eccentric(0.1);
        cam.Set_center(centre);
        cam.Set_Phase(0.7);
        cam.Set_motion_law(new ChFunction());
        for (int i = 0; i < 100; i++) {
            ChVector<double> pt;
            double g = 9, q = 9;
            cam.EvaluateCamPoint(i / 100.0, pt, g, q);
            ASSERT_NEAR(planar_distance(pt, centre), c.radius, 1e-9) << c.name << " u " << i / 100.0;
            EXPECT_EQ(pt.z, centre.z) << c.name;
            EXPECT_NEAR(q, c.radius, 1e-5) << c.name << ": curvature radius";
            if (c.type != ChLineCam::CAM_TYPE_ECCENTRICFOLLOWER) {
                EXPECT_NEAR(g, 0, 1e-6) << c.name;
            }
        }
    }
    // The oscillating followers give their own Rb.
    ChLineCam rot;
    rot.Set_type(ChLineCam::CAM_TYPE_ROTATEFOLLOWER);
    rot.Set_Rr(0.05);
    rot.Set_rotating_follower(0.5, 0.5, 0.3);
    EXPECT_NEAR(rot.Get_Rb(), sqrt(0.5 - 0.5 * cos(0.3)), 1e-15);
    ChLineCam flat;
    flat.Set_type(ChLineCam::CAM_TYPE_FLATOSCILLATE);
    flat.Set_flat_oscillate(0, 0.5, 0.6);
    EXPECT_NEAR(flat.Get_Rb(), 0.5 * sin(0.6), 1e-15);
    for (int i = 0; i < 50; i++) {
        ChVector<double> a, b;
        rot.Evaluate(a, i / 50.0, 0, 0);
        flat.Evaluate(b, i / 50.0, 0, 0);
        ASSERT_NEAR(planar_distance(a, ChVector<double>()), rot.Get_Rb() - 0.05, 1e-9);
        ASSERT_NEAR(planar_distance(b, ChVector<double>()), flat.Get_Rb(), 1e-9);
    }
}

// The profile turned by -phi touches the follower that the law puts at phi: a roller's centre
// lies Rr from the nearest profile point and no profile point comes nearer; a flat face is the
// profile's outermost line.
TEST(ChLineCam, TheTurnedProfileTouchesTheFollowerTheLawPlaces)
{
    const double Rb = 0.3, Rr = 0.05, amp = 0.04, e = 0.1;
    for (int negative : {0, 1})
        for (double phi : {0.0, 0.8, 2.5, 4.0}) {
            const double L = amp * sin(phi), sgn = negative ? -1 : 1;
            ChLineCam slide, ecc, rot, flat;
            slide.Set_type(ChLineCam::CAM_TYPE_SLIDEFOLLOWER);
            ecc.Set_type(ChLineCam::CAM_TYPE_ECCENTRICFOLLOWER);
            ecc.Set_eccentric(e);
            rot.Set_type(ChLineCam::CAM_TYPE_ROTATEFOLLOWER);
            rot.Set_rotating_follower(0.5, 0.6, 0.4);
            flat.Set_type(ChLineCam::CAM_TYPE_FLAT);
            for (ChLineCam *c : {&slide, &ecc, &rot, &flat}) {
                if (c != &rot) c->Set_Rb(Rb);
                c->Set_Rr(Rr);
                c->Set_negative(negative);
                c->Set_Phase(-phi);
                c->Set_motion_law(c == &rot ? sine_law(0.2) : sine_law(amp));
            }
            const double b = sgn * 0.4, Lr = 0.2 * sin(phi);
            struct Roller {
                ChLineCam *cam;
                ChVector<double> centre;
            } rollers[] = {
                {&slide, ChVector<double>(sgn * Rb + L, 0, 0)},
                {&ecc, ChVector<double>(sgn * sqrt(Rb * Rb - e * e) + L, e, 0)},
                {&rot, ChVector<double>(0.6 - 0.5 * cos(Lr + b), 0.5 * sin(Lr + b), 0)},
            };
            for (const Roller &r : rollers) {
                double nearest = 1e9;
                for (int i = 0; i < 4000; i++) {
                    ChVector<double> pt;
                    r.cam->Evaluate(pt, i / 4000.0, 0, 0);
                    nearest = std::min(nearest, planar_distance(pt, r.centre));
                }
                EXPECT_NEAR(nearest, Rr, 2e-4) << "negative " << negative << " phi " << phi;
            }
            double outer = -1e9;
            for (int i = 0; i < 4000; i++) {
                ChVector<double> pt;
                flat.Evaluate(pt, i / 4000.0, 0, 0);
                outer = std::max(outer, sgn * pt.x);
            }
            EXPECT_NEAR(outer, Rb + sgn * L, 2e-5) << "flat, negative " << negative << " phi " << phi;
        }
}

TEST(ChLineCam, PressureAngleOfALiftingRoller)
{
    // Rr 0: the profile is the pitch curve r(a) = Rb + L(a); the pressure angle of a radial
    // slider is atan(r' / r).
    ChLineCam cam;
    cam.Set_Rb(0.3);
    cam.Set_motion_law(sine_law(0.05));
    for (double u : {0.05, 0.2, 0.4, 0.7}) {
        const double a = 2 * M_PI * u, r = 0.3 + 0.05 * sin(a), dr = 0.05 * cos(a);
        ChVector<double> pt;
        double g = 0, q = 0;
        cam.EvaluateCamPoint(u, pt, g, q);
        EXPECT_NEAR(fabs(g), atan(fabs(dr) / r), 2e-3) << u;
        // The curvature radius of the polar curve r(a).
        const double ddr = -0.05 * sin(a);
        const double expected = pow(r * r + dr * dr, 1.5) / (r * r + 2 * dr * dr - r * ddr);
        EXPECT_NEAR(q, expected, 1e-3 * expected) << u;
    }
}

TEST(ChLineCam, AnEccentricityBeyondTheBaseRadiusGivesNoNaN)
{
    ChLineCam cam;
    cam.Set_type(ChLineCam::CAM_TYPE_ECCENTRICFOLLOWER);
    cam.Set_Rb(0.1);
    cam.Set_Rr(0.02);
    cam.Set_eccentric(0.3);
    EXPECT_EQ(cam.Get_s(), 0);
    for (int i = 0; i < 20; i++) {
        ChVector<double> pt;
        double g = 0, q = 0;
        cam.EvaluateCamPoint(i / 20.0, pt, g, q);
        EXPECT_TRUE(std::isfinite(pt.x) && std::isfinite(pt.y) && std::isfinite(g) && std::isfinite(q)) << i;
    }
}

TEST(ChLineCam, CopiesAndStreamsKeepEverySettingAndOwnTheirLaw)
{
    ChLineCam cam;
    cam.Set_type(ChLineCam::CAM_TYPE_ROTATEFOLLOWER);
    cam.Set_rotating_follower(0.7, 0.4, 0.25);
    cam.Set_Rr(0.03);
    cam.Set_center(ChVector<double>(1, 2, 3));
    cam.Set_Phase(0.5);
    cam.Set_internal(1);
    cam.Set_negative(1);
    cam.Set_motion_law(sine_law(0.1));

    std::unique_ptr<ChGeometry> dup(cam.Duplicate());
    ChLineCam *copy = dynamic_cast<ChLineCam *>(dup.get());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->Get_motion_law(), cam.Get_motion_law()) << "a copy has its own law";

    ChStreamOutBinaryMemory out;
    out.AbstractWrite(&cam);
    ChStreamInBinaryMemory in(out.GetBytes());
    std::unique_ptr<ChLineCam> back(in.AbstractReadCreate<ChLineCam>());
    ASSERT_TRUE(back);
    for (ChLineCam *c : {copy, back.get()}) {
        EXPECT_EQ(c->Get_type(), ChLineCam::CAM_TYPE_ROTATEFOLLOWER);
        EXPECT_EQ(c->Get_Rb(), cam.Get_Rb());
        EXPECT_EQ(c->Get_internal(), 1);
        EXPECT_EQ(c->Get_negative(), 1);
        for (double u : {0.0, 0.3, 0.9}) {
            ChVector<double> a, b;
            cam.Evaluate(a, u, 0, 0);
            c->Evaluate(b, u, 0, 0);
            EXPECT_EQ(a, b) << u;
        }
    }
    copy->Set_motion_law(nullptr);
    ChVector<double> p;
    cam.Evaluate(p, 0.25, 0, 0); // the original's law is still there
    EXPECT_TRUE(std::isfinite(p.x));

    // A stored state the cam cannot have is refused: an unknown type, a value that is not
    // finite, a negative radius or length, an eccentric slider beyond the base radius.
    struct Stored {
        const char *what;
        int type;
        double Rb, Rr, p, d, e;
    };
    const Stored refused[] = {
        {"unknown type", 5, 0.3, 0.1, 0.5, 0.5, 0.0},     {"Rr not finite", 1, 0.3, NAN, 0.5, 0.5, 0.0},
        {"negative Rb", 1, -0.3, 0.1, 0.5, 0.5, 0.0},     {"negative Rr", 1, 0.3, -0.1, 0.5, 0.5, 0.0},
        {"negative length", 1, 0.3, 0.1, -0.5, 0.5, 0.0}, {"negative distance", 1, 0.3, 0.1, 0.5, -0.5, 0.0},
        {"e beyond Rb", 2, 0.3, 0.1, 0.5, 0.5, 0.31},
    };
    for (const Stored &b : refused) {
        ChStreamOutBinaryMemory o;
        o.VersionWrite(1);
        o.VersionWrite(1);
        o.VersionWrite(1);
        o << 1 << 2;
        o << b.type << b.Rb << b.Rr << b.p << b.d << 0.3 << b.e << 0.0 << 0 << 0;
        o << 0.0 << 0.0 << 0.0 << false;
        ChStreamInBinaryMemory i(o.GetBytes());
        ChLineCam l;
        EXPECT_THROW(l.StreamIN(i), ChException) << b.what;
        EXPECT_EQ(l.Get_Rb(), 1) << "unchanged";
    }
}

} // namespace
