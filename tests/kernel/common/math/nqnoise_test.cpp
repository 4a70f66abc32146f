// Noise fields: lattice values, continuity across cells (negative whole
// numbers included), ranges, octave sums, refused parameters, defined results
// for NaN and huge coordinates, cellular spots, and repeatability on threads.
#include <limits>
#include <thread>
#include <vector>

#include "math_testutil.h"

using namespace mathtest;

namespace {

constexpr double kCell = 0.04; // lattice spacing
const double kNaN = std::numeric_limits<double>::quiet_NaN();

double Corner(int x, int y, int z)
{
    const uint32_t X = (uint32_t)x + 1000000u, Y = (uint32_t)y + 1000000u, Z = (uint32_t)z + 1000000u;
    auto T = [](uint32_t n) { return (uint32_t)rndtab[n & 0x7FFF]; };
    return T(X + T(Y) + T(T(Z)));
}

// Every noise of the library as a scalar function of a point (vector forms by component).
struct Field {
    const char *name;
    double (*f)(const NqVECTOR &);
    double maxJump; // largest change across 2e-10 units
};

const Field kFields[] = {
    {"value", [](const NqVECTOR &p) { return NqNoise3D(&p); }, 1e-2},
    {"value-vector",
     [](const NqVECTOR &p) {
         NqVECTOR d;
         return NqVecNoise3D(&d, &p)->t;
     },
     1e-2},
    {"smooth", [](const NqVECTOR &p) { return _NqSmoothNoise(&p); }, 1e-2},
    {"smooth-vector",
     [](const NqVECTOR &p) {
         NqVECTOR d;
         return _NqSmoothNoise3DTo3D(&d, &p)->s;
     },
     1e-2},
    {"value-4d", [](const NqVECTOR &p) { return NqNoise4D(&p, p.r - 0.3); }, 1e-2},
    {"value-4d-vector",
     [](const NqVECTOR &p) {
         NqVECTOR d;
         return NqVecNoise4D(&d, &p, p.s)->r;
     },
     1e-2},
    {"smooth-4d", [](const NqVECTOR &p) { return _NqSmoothNoise4D(&p, p.t + 0.01); }, 1e-2},
    {"smooth-4d-vector",
     [](const NqVECTOR &p) {
         NqVECTOR d;
         return _NqSmoothNoise4DTo3D(&d, &p, p.r)->t;
     },
     1e-2},
    {"octaves", [](const NqVECTOR &p) { return NqSmoothNoise(&p, 4, 2.0) * 32767; }, 1e-2},
};

// Every cellular noise at a point p (and fourth coordinate p.r) with falloff 1, maximum, the
// Euclidean metric, vrand 0.3 and rrand 0.2, as a function of its radius and jitter; vector forms
// give the sum of their components' magnitudes, so 0 means all three are 0.
struct CellularForm {
    const char *name;
    double (*f)(const NqVECTOR &p, double radius, double jitter);
};

double Magnitudes(const NqVECTOR &v) { return std::fabs(v.r) + std::fabs(v.s) + std::fabs(v.t); }

const CellularForm kCellularForms[] = {
    {"3d-1d",
     [](const NqVECTOR &p, double r, double j) { return NqPoint3Dto1DBase(&p, 1, 0, 0, nullptr, r, 0.3, 0.2, j); }},
    {"3d-3d",
     [](const NqVECTOR &p, double r, double j) {
         NqVECTOR d;
         return Magnitudes(*NqPoint3Dto3DBase(&d, &p, 1, 0, 0, nullptr, r, 0.3, 0.2, j));
     }},
    {"4d-1d", [](const NqVECTOR &p, double r,
                 double j) { return NqPoint4Dto1DBase(&p, 1, 0, 0, nullptr, p.r, r, 0.3, 0.2, j); }},
    {"4d-3d",
     [](const NqVECTOR &p, double r, double j) {
         NqVECTOR d;
         return Magnitudes(*NqPoint4Dto3DBase(&d, &p, 1, 0, 0, nullptr, p.r, r, 0.3, 0.2, j));
     }},
    {"octaves-3d-1d", [](const NqVECTOR &p, double r,
                         double j) { return NqPoint3DTo1DNoise(&p, 3, 1, 0, 0, nullptr, 2.0, r, 0.3, 0.2, j); }},
    {"octaves-3d-3d",
     [](const NqVECTOR &p, double r, double j) {
         NqVECTOR d;
         return Magnitudes(*NqPoint3DTo3DNoise(&d, &p, 3, 1, 0, 0, nullptr, 2.0, r, 0.3, 0.2, j));
     }},
    {"octaves-4d-1d", [](const NqVECTOR &p, double r,
                         double j) { return NqPoint4DTo1DNoise(&p, 3, 1, 0, 0, nullptr, p.r, 2.0, r, 0.3, 0.2, j); }},
    {"octaves-4d-3d",
     [](const NqVECTOR &p, double r, double j) {
         NqVECTOR d;
         return Magnitudes(*NqPoint4DTo3DNoise(&d, &p, 3, 1, 0, 0, nullptr, p.r, 2.0, r, 0.3, 0.2, j));
     }},
    {"continuous-3d-1d", [](const NqVECTOR &p, double r,
                            double j) { return CPoint3DTo1DNoise(&p, 1, 0, 0, nullptr, 2.0, 2.5, r, 0.3, 0.2, j); }},
    {"continuous-3d-3d",
     [](const NqVECTOR &p, double r, double j) {
         NqVECTOR d;
         return Magnitudes(*CPoint3DTo3DNoise(&d, &p, 1, 0, 0, nullptr, 2.0, 2.5, r, 0.3, 0.2, j));
     }},
    {"continuous-4d-1d",
     [](const NqVECTOR &p, double r, double j) {
         return CPoint4DTo1DNoise(&p, 1, 0, 0, nullptr, p.r, 2.0, 2.5, r, 0.3, 0.2, j);
     }},
    {"continuous-4d-3d",
     [](const NqVECTOR &p, double r, double j) {
         NqVECTOR d;
         return Magnitudes(*CPoint4DTo3DNoise(&d, &p, 1, 0, 0, nullptr, p.r, 2.0, 2.5, r, 0.3, 0.2, j));
     }},
};

} // namespace

TEST(MathNoise, LatticeValuesAndInterpolation)
{
    for (int x : {0, 3, 17})
        for (int y : {0, 2})
            for (int z : {0, 5}) {
                const NqVECTOR p = Vec(x * kCell, y * kCell, z * kCell);
                EXPECT_NEAR(NqNoise3D(&p), Corner(x, y, z), 1e-6);
                const NqVECTOR half = Vec((x + 0.5) * kCell, y * kCell, z * kCell);
                EXPECT_NEAR(NqNoise3D(&half), (Corner(x, y, z) + Corner(x + 1, y, z)) / 2, 1e-6);
                NqVECTOR v;
                NqVecNoise3D(&v, &p);
                EXPECT_NEAR(v.r, Corner(x, y, z), 1e-6); // the first component is the scalar field
            }
    // Negative whole numbers belong to the cell below with fraction 1.
    const NqVECTOR neg = Vec(-2 * kCell, 0, 0);
    EXPECT_NEAR(NqNoise3D(&neg), Corner(-2, 0, 0), 1e-6);

    // 4D: between w = 0 and w = 0.04 in every component.
    const NqVECTOR p = Vec(0.013, 0.051, 0.37);
    NqVECTOR a, b, m;
    NqVecNoise4D(&a, &p, 0);
    NqVecNoise4D(&b, &p, 0.04);
    NqVecNoise4D(&m, &p, 0.02);
    EXPECT_GE(m.r, std::min(a.r, b.r));
    EXPECT_LE(m.r, std::max(a.r, b.r));
    EXPECT_GE(m.t, std::min(a.t, b.t));
    EXPECT_LE(m.t, std::max(a.t, b.t));
    // and it does change along w within every cell, in every component.
    for (double w0 : {0.0, 0.04, -0.04}) {
        NqVecNoise4D(&a, &p, w0);
        NqVecNoise4D(&b, &p, w0 + 0.039);
        EXPECT_NE(a.r, b.r) << w0;
        EXPECT_NE(a.s, b.s) << w0;
        EXPECT_NE(a.t, b.t) << w0;
    }
}

TEST(MathNoise, ContinuousAcrossCellsAndWithinRange)
{
    const double eps = 1e-10;
    for (const Field &field : kFields)
        for (int cell : {-3, -2, -1, 0, 1, 2}) { // boundaries at whole lattice numbers
            for (int axis = 0; axis < 3; axis++) {
                NqVECTOR lo = Vec(0.011, 0.023, 0.037), hi;
                double *c = axis == 0 ? &lo.r : (axis == 1 ? &lo.s : &lo.t);
                *c = cell * kCell - eps;
                hi = lo;
                double *ch = axis == 0 ? &hi.r : (axis == 1 ? &hi.s : &hi.t);
                *ch = cell * kCell + eps;
                const double a = field.f(lo), b = field.f(hi);
                EXPECT_NEAR(a, b, field.maxJump) << field.name << " cell " << cell << " axis " << axis;
                EXPECT_GE(a, 0) << field.name;
                EXPECT_LE(a, 32767) << field.name;
            }
        }
}

TEST(MathNoise, ScalarFieldsAreTheFirstComponentOfTheVectorFields)
{
    // The scalar corner value is the first component of the vector one and the
    // sums run in the same order, so the two agree to the bit. The sweep crosses
    // negative whole numbers and rows of corners where the table wraps around.
    NqVECTOR d;
    for (int i = 0; i < 4000; i++) {
        const NqVECTOR p = Vec(i * 0.0137 - 7, i * 0.0291 - 50, 3 - i * 0.0073);
        ASSERT_EQ(_NqSmoothNoise(&p), _NqSmoothNoise3DTo3D(&d, &p)->r) << i;
        ASSERT_EQ(NqNoise3D(&p), NqVecNoise3D(&d, &p)->r) << i;
    }
    for (const NqVECTOR &p : {Vec(-2 * kCell, -kCell, 0), Vec(kNaN, 0.5, -0.0), Vec(1e300, -3e9, 0.01)})
        EXPECT_EQ(_NqSmoothNoise(&p), _NqSmoothNoise3DTo3D(&d, &p)->r);
    const NqVECTOR p = Vec(0.123, -0.456, 0.789);
    EXPECT_EQ(NqSmoothNoise(&p, 6, 2.0), NqSmoothNoise3D(&d, &p, 6, 2.0)->r);
    EXPECT_EQ(CSmoothNoise(&p, 1.9, 3.5), CSmoothNoise3D(&d, &p, 1.9, 3.5)->r);
    // The octave sums too, for every octave count up to a few pairs, with lacunarities whose weights
    // alternate in sign, leave the range of doubles part way, or are refused.
    for (double lac : {2.0, 1.9, 0.5, -2.0, 1e-200, 1e200, 0.0, kNaN})
        for (int octaves = -1; octaves <= 7; octaves++)
            for (int i = 0; i < 50; i++) {
                const NqVECTOR q = Vec(i * 0.173 - 4, i * 0.0291 - 0.7, 3 - i * 0.131);
                ASSERT_EQ(NqSmoothNoise(&q, octaves, lac), NqSmoothNoise3D(&d, &q, octaves, lac)->r)
                    << lac << " " << octaves << " " << i;
            }
}

TEST(MathNoise, OctaveSums)
{
    const NqVECTOR p = Vec(0.123, -0.456, 0.789);
    NqVECTOR one, base;
    NqVectorNoise3D(&one, &p, 1, 2.0);
    NqVecNoise3D(&base, &p);
    VFDiv(&base, 32767);
    EXPECT_TRUE(Near(one, base, 1e-12));

    EXPECT_NEAR(CVectorNoise(&p, 2.0, 2.0), NqVectorNoise(&p, 2, 2.0), 1e-12);
    // 2.5 octaves: a third sample at frequency 4 with weight 0.5 / 4.
    const NqVECTOR p2 = Vec(p.r * 2, p.s * 2, p.t * 2), p4 = Vec(p.r * 4, p.s * 4, p.t * 4);
    const double expect = (NqNoise3D(&p) + NqNoise3D(&p2) / 2 + 0.125 * NqNoise3D(&p4)) / (32767 * (1 + 0.5 + 0.125));
    EXPECT_NEAR(CVectorNoise(&p, 2.0, 2.5), expect, 1e-12);

    for (int octaves : {1, 3, 8}) {
        const double s = NqSmoothNoise(&p, octaves, 1.9);
        EXPECT_GE(s, 0);
        EXPECT_LE(s, 1);
    }
    // 4D: the fourth coordinate scales with the frequency.
    const double w = 0.3;
    const double w4 = (NqNoise4D(&p, w) + NqNoise4D(&p2, 2 * w) / 2) / (32767 * 1.5);
    EXPECT_NEAR(NqNoise4DTo1D(&p, 2, w, 2.0), w4, 1e-12);
}

TEST(MathNoise, RefusedParametersGiveZeroNotNaN)
{
    const NqVECTOR p = Vec(0.3, 0.2, 0.1);
    NqVECTOR d;
    for (double lac : {0.0, kNaN}) { // every frequency after the first would be 0 or NaN
        EXPECT_EQ(NqVectorNoise(&p, 4, lac), 0) << lac;
        EXPECT_EQ(NqSmoothNoise(&p, 3, lac), 0) << lac;
        EXPECT_EQ(CSmoothNoise(&p, lac, 2.5), 0) << lac;
        EXPECT_TRUE(Near(*NqSmoothNoise4DTo3D(&d, &p, 3, 0.5, lac), Vec(0, 0, 0), 0)) << lac;
        EXPECT_EQ(NqPoint3DTo1DNoise(&p, 3, 1, 0, 0, nullptr, lac, 1, 0, 0, 0.5), 0) << lac;
    }
    EXPECT_EQ(NqVectorNoise(&p, 0, 0.0), 0);
    EXPECT_EQ(NqVectorNoise(&p, 0, 2.0), 0);
    EXPECT_EQ(CVectorNoise(&p, 2.0, 0), 0);
    EXPECT_EQ(CVectorNoise(&p, 2.0, -1), 0);
    EXPECT_EQ(CVectorNoise(&p, 2.0, kNaN), 0);
    EXPECT_TRUE(Near(*NqVectorNoise3D(&d, &p, 2, 0.0), Vec(0, 0, 0), 0));
    EXPECT_EQ(CVectorNoise(&p, 0.0, 1.5), 0);
    EXPECT_EQ(NqVectorNoise(&p, 2, -1.0), 0); // the weights 1 and -1 sum to 0
    // Octaves whose weight 1/f leaves the range of doubles are dropped instead of giving NaN.
    EXPECT_NEAR(NqVectorNoise(&p, 5, 1e-310), NqNoise3D(&p) / 32767, 1e-12);
    for (double lac : {1e-300, 1e-308, 1e300, 1e308})
        for (int octaves : {2, 5, 40}) {
            const double v = NqVectorNoise(&p, octaves, lac);
            EXPECT_TRUE(v >= 0 && v <= 1) << lac << " " << octaves << " " << v;
        }
}

TEST(MathNoise, OctaveSumsWithUnusualLacunarity)
{
    const NqVECTOR p = Vec(0.3, 0.2, 0.1), p2 = Vec(-0.6, -0.4, -0.2);
    const double base = NqNoise3D(&p) / 32767;
    // The first octave never uses the lacunarity.
    for (double lac : {0.0, kNaN, -2.0}) {
        EXPECT_EQ(NqVectorNoise(&p, 1, lac), base) << lac;
        EXPECT_EQ(CVectorNoise(&p, lac, 1.0), base) << lac;
        EXPECT_EQ(CVectorNoise(&p, lac, 0.5), base) << lac;
    }
    // A negative lacunarity samples at -2p with the weight -1/2.
    const double expect = (NqNoise3D(&p) - 0.5 * NqNoise3D(&p2)) / (32767 * 0.5);
    EXPECT_NEAR(NqVectorNoise(&p, 2, -2.0), expect, 1e-12);
    EXPECT_NEAR(CVectorNoise(&p, -2.0, 2.0), expect, 1e-12);
    NqVECTOR d, v1, v2;
    NqVecNoise3D(&v1, &p);
    NqVecNoise3D(&v2, &p2);
    const NqVECTOR vexpect = Vec((v1.r - 0.5 * v2.r) / (32767 * 0.5), (v1.s - 0.5 * v2.s) / (32767 * 0.5),
                                 (v1.t - 0.5 * v2.t) / (32767 * 0.5));
    EXPECT_TRUE(Near(*NqVectorNoise3D(&d, &p, 2, -2.0), vexpect, 1e-12));
    const double s = NqSmoothNoise(&p, 3, -2.0);
    EXPECT_TRUE(std::isfinite(s) && s != 0) << s;
    EXPECT_NE(NqPoint3DTo1DNoise(&p, 3, 1, 1, 0, nullptr, -2.0, 0.8, 0.2, 0.1, 0.6), 0);
}

TEST(MathNoise, CellularNoiseRefusesUndefinedRadiusOrJitter)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double radius, jitter;
    } kCases[] = {{kNaN, 0.5}, {inf, 0.5}, {-inf, 0.5}, {1, kNaN}, {1, inf}, {1, -inf}, {kNaN, kNaN}, {inf, inf}};
    const NqVECTOR p = Vec(0.1, 0.2, 0.3);
    for (const CellularForm &form : kCellularForms) {
        EXPECT_GT(form.f(p, 1, 0.5), 0) << form.name; // the point lies in a spot
        for (const auto &c : kCases)
            EXPECT_EQ(form.f(p, c.radius, c.jitter), 0) << form.name << " " << c.radius << " " << c.jitter;
    }
}

TEST(MathNoise, NaNAndHugeCoordinatesAreDefined)
{
    const double inf = std::numeric_limits<double>::infinity();
    const NqVECTOR zero = Vec(0, 0, 0), nanPoint = Vec(kNaN, kNaN, kNaN);
    EXPECT_EQ(NqNoise3D(&nanPoint), NqNoise3D(&zero));
    EXPECT_EQ(_NqSmoothNoise(&nanPoint), _NqSmoothNoise(&zero));
    EXPECT_EQ(NqNoise4D(&nanPoint, kNaN), NqNoise4D(&zero, 0));
    for (const NqVECTOR &p : {Vec(1e300, -1e300, 3e9), Vec(inf, -inf, 0), Vec(-8.6e7, 8.6e7, 1.7e8)}) {
        NqVECTOR d;
        for (double v : {NqNoise3D(&p), _NqSmoothNoise(&p), NqSmoothNoise(&p, 6, 2.1), NqVecNoise3D(&d, &p)->s,
                         NqPoint3Dto1DBase(&p, 1, 0, 0, nullptr, 1, 0, 0, 0.5),
                         NqPoint4Dto1DBase(&p, 1, 0, 0, nullptr, p.r, 1, 0, 0, 0.5)}) {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 32767);
        }
    }
    // Huge coordinates, also multiplied by the octave frequencies, keep the cell loops short.
    for (const CellularForm &form : kCellularForms)
        for (const NqVECTOR &p : {Vec(1e300, -1e300, 1e300), Vec(-1e300, 1e299, 0.5)}) {
            const double v = form.f(p, 1.5, 0.8);
            EXPECT_TRUE(std::isfinite(v) && v >= 0) << form.name << " " << v;
        }
    // Past the clamp every cellular sample is the one at the clamp.
    const NqVECTOR far = Vec(1e7, 0.05, 0.05), edge = Vec(40000, 0.05, 0.05);
    EXPECT_EQ(NqPoint3Dto1DBase(&far, 1, 0, 0, nullptr, 1.5, 0.3, 0.2, 0.8),
              NqPoint3Dto1DBase(&edge, 1, 0, 0, nullptr, 1.5, 0.3, 0.2, 0.8));
    NqVECTOR a, b;
    NqPoint3Dto3DBase(&a, &far, 2, 1, 1, nullptr, 1.5, 0.3, 0.2, 0.8);
    NqPoint3Dto3DBase(&b, &edge, 2, 1, 1, nullptr, 1.5, 0.3, 0.2, 0.8);
    EXPECT_TRUE(Near(a, b, 0));
}

TEST(MathNoise, CellularSpots)
{
    const NqVECTOR aniso = Vec(0.3, -0.2, 0.5);
    for (int metric : {0, 1, 2}) {
        int inside = 0;
        for (int i = 0; i < 200; i++) {
            const NqVECTOR p = Vec(i * 0.0137, i * 0.0071, -i * 0.0053);
            // Radius 0: no spot anywhere.
            EXPECT_EQ(NqPoint3Dto1DBase(&p, 1, 0, metric, nullptr, 0, 0.5, 0, 0.7), 0);
            EXPECT_EQ(NqPoint4Dto1DBase(&p, 1, 0, metric, nullptr, 0.2, 0, 0.5, 0, 0.7), 0);
            // No value randomness, no falloff, maximum: 32767 inside a spot, else 0.
            const double v = NqPoint3Dto1DBase(&p, 0, 0, metric, nullptr, 0.6, 0, 0.3, 0.9);
            EXPECT_TRUE(v == 0 || v == 32767) << v;
            inside += v == 32767;
            NqVECTOR c;
            NqPoint3Dto3DBase(&c, &p, 0, 0, metric, &aniso, 0.6, 0, 0.3, 0.9);
            EXPECT_TRUE(c.r == 0 || c.r == 32767) << c.r;
            const double w4 = NqPoint4Dto1DBase(&p, 0, 0, metric, &aniso, p.s, 0.6, 0, 0.3, 0.9);
            EXPECT_TRUE(w4 == 0 || w4 == 32767) << w4;
            // Falloffs stay between 0 and the spot's value; accumulation only adds.
            for (int falloff : {1, 2, 3, 4}) {
                const double f = NqPoint3Dto1DBase(&p, falloff, 0, metric, nullptr, 0.6, 0.4, 0.3, 0.9);
                EXPECT_GE(f, 0);
                EXPECT_LE(f, 32767);
                EXPECT_GE(NqPoint3Dto1DBase(&p, falloff, 1, metric, nullptr, 0.6, 0.4, 0.3, 0.9), f);
            }
        }
        EXPECT_GT(inside, 20) << metric;
        EXPECT_LT(inside, 200) << metric;
    }
    const NqVECTOR p = Vec(0.1, 0.2, 0.3);
    EXPECT_GT(NqPoint3Dto1DBase(&p, 1, 1, 7, nullptr, 0.5, 0.5, 0, 0.5), 0); // unknown metric: every cell counts
    EXPECT_NEAR(CPoint3DTo1DNoise(&p, 1, 0, 0, nullptr, 2.0, 3.0, 0.8, 0.2, 0.1, 0.6),
                NqPoint3DTo1DNoise(&p, 3, 1, 0, 0, nullptr, 2.0, 0.8, 0.2, 0.1, 0.6), 1e-12);
}

TEST(MathNoise, RepeatableAcrossThreads)
{
    auto sample = [](std::vector<double> *out) {
        for (int i = 0; i < 300; i++) {
            const NqVECTOR p = Vec(i * 0.011 - 1.3, i * 0.007, 0.5 - i * 0.003);
            NqVECTOR v;
            out->push_back(NqSmoothNoise(&p, 5, 2.0));
            out->push_back(NqVectorNoise3D(&v, &p, 3, 1.7)->t);
            out->push_back(NqPoint4Dto1DBase(&p, 2, 1, 0, nullptr, 0.1 * i, 0.8, 0.5, 0.2, 0.7));
        }
    };
    std::vector<double> reference;
    sample(&reference);
    std::vector<std::vector<double>> results(4);
    std::vector<std::thread> threads;
    for (auto &r : results) threads.emplace_back(sample, &r);
    for (auto &t : threads) t.join();
    for (const auto &r : results) EXPECT_EQ(r, reference);
}

// The scalar smooth noise and its octave sum give, bit for bit, the values an earlier build of
// the library gave (stored as exact doubles): points of both signs, whole lattice numbers,
// far-away points, octave counts that fill and that leave half a batch, and a negative
// lacunarity.
TEST(MathNoise, SmoothNoiseKeepsItsStoredValues)
{
    struct Octaves {
        int octaves;
        double lacunarity;
    };
    const Octaves kOctaves[] = {{1, 2.0}, {2, 2.0}, {5, 1.9}, {6, 2.0}, {7, 2.17}, {6, -2.0}};
    struct Case {
        double p[3];
        double base;
        double sums[6];
    };
    const Case kCases[] = {
        {{0x1.f7ced916872bp-4, -0x1.d2f1a9fbe76c9p-2, 0x1.93f7ced916873p-1},
         0x1.ed6e990f2eeebp+13,
         {0x1.ed7273f416d6ep-2, 0x1.f298d3b8007cp-2, 0x1.124a4ff544486p-1, 0x1.e8a9244dc289ap-2, 0x1.fcfc12c018043p-2,
          0x1.b8f00dda48812p-2}},
        {{-0x1.fc28f5c28f5c3p+1, 0x1.4p+1, 0x1.47ae147ae147bp-5},
         0x1.018fa19097b42p+14,
         {0x1.0191a4b3e11bep-1, 0x1.f07d4375c94a5p-2, 0x1.06aa8c83845f6p-1, 0x1.de72ec3d4933fp-2, 0x1.d45d1193e0b65p-2,
          0x1.d222759138cafp-2}},
        {{0x0p+0, 0x0p+0, 0x0p+0},
         0x1.516a84bda12f6p+14,
         {0x1.516d2797f05f4p-1, 0x1.516d2797f05f4p-1, 0x1.516d2797f05f5p-1, 0x1.516d2797f05f4p-1, 0x1.516d2797f05f5p-1,
          0x1.516d2797f05f5p-1}},
        {{-0x1.47ae147ae147bp-4, -0x1.3333333333333p+0, -0x1.ffdf3b645a1cbp+1},
         0x1.32ffb0ee230a6p+14,
         {0x1.330216f250efp-1, 0x1.0dd3d2913161dp-1, 0x1.14c52b36451cp-1, 0x1.fd652716e269bp-2, 0x1.2a3a3ee37c53dp-1,
          0x1.51c7e094d8049p-1}},
        {{0x1.f4p+9, -0x1.388p+14, 0x1.ap+1},
         0x1.692e82d097b42p+13,
         {0x1.69315533421aap-2, 0x1.57451bdf8d147p-2, 0x1.b54d3c30374f8p-2, 0x1.87dc494980f74p-2, 0x1.8dbc750ad95e9p-2,
          0x1.28473b8fd1ep-2}},
        {{0x1.921cac083126fp+1, 0x1.5be76c8b43958p+1, -0x1.69fbe76c8b439p+0},
         0x1.9278213c02beap+13,
         {0x1.927b46328f23cp-2, 0x1.d288c75a3810fp-2, 0x1.8e264313a77c1p-2, 0x1.bcc530cb71cdfp-2, 0x1.8daa8e796a07p-2,
          0x1.cab1ef423c224p-3}},
        {{-0x1p+2, 0x1p+2, -0x1p-1},
         0x1.e2de897b425edp+13,
         {0x1.e2e24f3fe0de9p-2, 0x1.ac1c060bcce1ep-2, 0x1.a095322d6297cp-2, 0x1.b6d613d2fbda5p-2, 0x1.018b3105fabd3p-1,
          0x1.520ad54c4c3bap-2}},
        {{0x1.e240c9fbe76c9p+16, -0x1.81cd6e9e1b08ap+16, 0x1p-1},
         0x1.277965de164ccp+14,
         {0x1.277bb4d57ff7cp-1, 0x1.1392bd5e954e1p-1, 0x1.12c9d0662b154p-1, 0x1.0aefae02ee378p-1, 0x1.19bae1da9cfbap-1,
          0x1.13e0d235fbefp-1}},
    };
    for (const Case &c : kCases) {
        const NqVECTOR p = Vec(c.p[0], c.p[1], c.p[2]);
        EXPECT_EQ(_NqSmoothNoise(&p), c.base) << c.p[0];
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(NqSmoothNoise(&p, kOctaves[i].octaves, kOctaves[i].lacunarity), c.sums[i])
                << c.p[0] << " " << kOctaves[i].octaves;
    }
}
