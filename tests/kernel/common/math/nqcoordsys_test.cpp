// Coordinate systems: mapping in orthonormal, scaled and skewed frames, polar
// coordinates, normalisation, fitting, and the Z-up and fast angles.
#include <algorithm>

#include "math_testutil.h"

using namespace mathtest;

namespace {

// Checks the frame functions on hand-made frames whose results can be worked out, often by mapping
// there and back. Frame packs an origin and three axes that need be neither unit nor
// perpendicular, which the scaled, skewed and mirrored cases rely on. The tests go from point
// mapping over normalising and fitting to angles. Where pitch reaches the vertical, heading and
// bank are no longer unique, so the angle loops rebuild the axes and compare those.
NqCOORDSYS Frame(NqVECTOR o, NqVECTOR h, NqVECTOR v, NqVECTOR n)
{
    NqCOORDSYS cs;
    NqCsSet(&cs, &o, &h, &v, &n);
    return cs;
}

} // namespace

TEST(MathCoordsys, MappingInAndOutOfFrames)
{
    NqCOORDSYS cs;
    NqCSIdentity(&cs);
    NqCsRotate(&cs, 0.3, -0.4, 1.2);
    cs.origin = Vec(1, 2, 3);
    const NqVECTOR p = Vec(-0.5, 4, 2);
    NqVECTOR l, back;
    // NqCsMapV returns its output pointer, so the mapped vector feeds straight into the way back.
    // The pair undoes itself here because the axes are unit and perpendicular.
    NqCsUnmapV(&back, NqCsMapV(&l, &p, &cs), &cs);
    EXPECT_TRUE(Near(back, p, 1e-12));

    const NqCOORDSYS scaled = Frame(Vec(1, 0, 0), Vec(2, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1));
    const NqVECTOR q = Vec(3, 0, 0);
    // q lies (2, 0, 0) from the origin. NqCsMapV yields the dot product with hor, 2 * 2 = 4;
    // NqCsMapVExt divides by hor's squared length, 4 / 4 = 1, and so counts in axis lengths.
    EXPECT_TRUE(Near(*NqCsMapV(&l, &q, &scaled), Vec(4, 0, 0)));
    EXPECT_TRUE(Near(*NqCsMapVExt(&l, &q, &scaled), Vec(1, 0, 0)));

    const NqCOORDSYS skewed = Frame(Vec(1, -1, 2), Vec(2, 0.5, 0), Vec(0.7, 1, 0.2), Vec(0.1, -0.3, 1.5));
    NqCOORDSYS dual;
    // In a skewed frame dot products with the axes are not the coordinates. Mapping through the
    // dual gives the factors of skewed's own axes, which NqCsUnmapV then adds up to p again.
    NqCsPrepareLinComp(&dual, &skewed);
    NqCsMapV(&l, &p, &dual);
    EXPECT_TRUE(Near(*NqCsUnmapV(&back, &l, &skewed), p, 1e-12));

    // A frame mapped into another and back.
    NqCOORDSYS local, again;
    NqCsMapCs(&local, &skewed, &cs);
    NqCsUnmapCs(&again, &local, &cs);
    EXPECT_TRUE(Near(again.origin, skewed.origin, 1e-12));
    EXPECT_TRUE(Near(again.vert, skewed.vert, 1e-12));
}

TEST(MathCoordsys, PolarNormalisationAndFit)
{
    NqVECTOR v = Vec(0, 0, 5);
    double az, el, len;
    // Straight along norm there is no azimuth, and 0 is expected. The vector is normalised in
    // place while its length 5 goes to len.
    EXPECT_DOUBLE_EQ(NqCsVToPolar(&az, &el, &len, &v, &_nqcs_abs), kPi / 2);
    EXPECT_EQ(len, 5);
    EXPECT_EQ(az, 0);
    EXPECT_TRUE(Near(v, Vec(0, 0, 1), 0));
    const NqVECTOR p = Vec(2, -3, 1);
    NqCsPToPolar(&az, &el, &len, &p, &_nqcs_abs);
    NqVECTOR back;
    EXPECT_TRUE(Near(*NqCsPFromPolar(&back, &_nqcs_abs, az, el, len), p, 1e-12));

    // hor x vert points to +z but norm to -z, so the frame is left-handed and -1 comes back. norm
    // keeps its side, and vert loses its share along hor: (0.5, 3, 0) becomes (0, 1, 0).
    NqCOORDSYS mirrored = Frame(Vec(0, 0, 0), Vec(2, 0, 0), Vec(0.5, 3, 0), Vec(0, 0, -4));
    EXPECT_EQ(NqCsNormalizeKeepSpin(&mirrored), -1);
    EXPECT_TRUE(Near(mirrored.norm, Vec(0, 0, -1), 1e-12));
    EXPECT_TRUE(Near(mirrored.vert, Vec(0, 1, 0), 1e-12));

    NqCOORDSYS cs = Frame(Vec(1, 1, 1), Vec(1, 1, 0), Vec(-2, 2, 0), Vec(0, 0, 3));
    NqCsRemoveRotation(&cs);
    EXPECT_TRUE(Near(cs.hor, Vec(std::sqrt(2.0), 0, 0), 1e-12));
    EXPECT_TRUE(Near(cs.vert, Vec(0, std::sqrt(8.0), 0), 1e-12));
    NqCOORDSYS skew = Frame(Vec(0, 0, 0), Vec(2, 0, 0), Vec(1, 1, 0), Vec(0, 0, -1));
    // vert starts 45 degrees off hor and must become perpendicular without losing its length
    // sqrt(2).
    NqCsRemoveSkew(&skew);
    EXPECT_NEAR(PMul(&skew.hor, &skew.vert), 0, 1e-12);
    EXPECT_NEAR(VLen(&skew.vert), std::sqrt(2.0), 1e-12);
    EXPECT_LT(skew.norm.t, 0); // still mirrored

    // Fitting: a frame that contains the box stays; one that does not grows.
    NqCOORDSYS box = Frame(Vec(1, 1, 1), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1));
    NqCOORDSYS big = Frame(Vec(0, 0, 0), Vec(3, 0, 0), Vec(0, 3, 0), Vec(0, 0, 3)), before = big;
    EXPECT_EQ(NqCsFit(&big, &box), 0);
    EXPECT_TRUE(NqCsEq(&big, &before));
    NqCOORDSYS small = Frame(Vec(1.5, 1.5, 1.5), Vec(0.1, 0, 0), Vec(0, 0.1, 0), Vec(0, 0, 0.1));
    // The third call finds nothing left to grow and returns 0; the limit of 5 ends the loop if
    // that never happens.
    int steps = 0;
    while (NqCsFit(&small, &box) && steps < 5) steps++;
    EXPECT_EQ(steps, 2);                                 // sticks out on both sides: two steps
    for (NqVECTOR corner : {box.origin, Vec(2, 2, 2)}) { // both corners inside, in axis lengths
        NqVECTOR l;
        NqCsMapVExt(&l, &corner, &small);
        // Whole coordinates mean that the box corners fall on corners of the grown frame: the fit
        // is tight, not merely large enough.
        EXPECT_TRUE(Near(l, Vec(std::round(l.r), std::round(l.s), std::round(l.t)), 1e-12));
        EXPECT_GE(std::min({l.r, l.s, l.t}), 0);
        EXPECT_LE(std::max({l.r, l.s, l.t}), 1);
    }
}

TEST(MathCoordsys, ZUpAnglesAndFastAngles)
{
    // Z up: R = Rz(h).Ry(-p).Rx(b).
    NqVECTOR x, y, z;
    NqC_HPBToXYZ(&x, &y, &z, 0.4, 0.2, 0.3);
    EXPECT_TRUE(Near(AxesMatrix(x, y, z), Rz(0.4) * Ry(-0.2) * Rx(0.3), 1e-12));
    for (double h : {-2.5, 0.0, 0.4, 3.0})
        for (double p : {-kPi / 2, -0.7, 0.2, 1.3, kPi / 2})
            for (double b : {-1.0, 0.0, 0.3, 2.9}) {
                double h2, p2, b2;
                NqC_HPBToXYZ(&x, &y, &z, h, p, b);
                NqC_HPBFromXYZ(&x, &y, &z, &h2, &p2, &b2);
                NqVECTOR x2, y2, z2;
                NqC_HPBToXYZ(&x2, &y2, &z2, h2, p2, b2);
                EXPECT_TRUE(Near(AxesMatrix(x2, y2, z2), AxesMatrix(x, y, z), 1e-7)) << h << " " << p << " " << b;
                NqC_HPTToXYZ(&x, &y, &z, h, p, b);
                NqC_HPTFromXYZ(&x, &y, &z, &h2, &p2, &b2);
                NqC_HPTToXYZ(&x2, &y2, &z2, h2, p2, b2);
                EXPECT_TRUE(Near(AxesMatrix(x2, y2, z2), AxesMatrix(x, y, z), 1e-7)) << h << " " << p << " " << b;
                // Fast values: the same axes, and back.
                double fh, fp, fb, gh, gp, gb;
                NqCsHPBToFastAngle(&fh, &fp, &fb, h, p, b);
                NqC_HPBToXYZ(&x, &y, &z, h, p, b);
                NqC_FastToXYZ(&x2, &y2, &z2, fh, fp, fb);
                EXPECT_TRUE(Near(AxesMatrix(x2, y2, z2), AxesMatrix(x, y, z), 1e-7));
                // Near the vertical, heading and bank trade off, so the fast values need not
                // return as they were.
                if (std::fabs(p) < 1.5) {
                    NqC_FastFromXYZ(&x, &y, &z, &gh, &gp, &gb);
                    EXPECT_TRUE(Near(Vec(gh, gp, gb), Vec(fh, fp, fb), 1e-9));
                }
            }
    double h, p, t;
    NqC_HPTToXYZ(&x, &y, &z, 0.4, 0.2, 0.3);
    NqC_HPTFromXYZ(&x, &y, &z, &h, &p, &t);
    EXPECT_TRUE(Near(Vec(h, p, t), Vec(0.4, 0.2, 0.3), 1e-12));
    double fh, fp, fb;
    NqCsHPBToFastAngle(&fh, &fp, &fb, -0.5, 0.3, -0.7);
    NqCsHPBFromFastAngle(&h, &p, &t, fh, fp, fb);
    EXPECT_TRUE(Near(Vec(h, p, t), Vec(-0.5, 0.3, -0.7), 1e-12));
    // Inputs beyond their range land on its ends: 3 gives pi, -1.5 gives -pi/2 and -7 gives -pi.
    NqCsHPBFromFastAngle(&h, &p, &t, 3, -1.5, -7); // out of range: clamped, never NaN
    EXPECT_TRUE(Near(Vec(h, p, t), Vec(kPi, -kPi / 2, -kPi), 1e-12));

    // Angles of a frame measured in a base frame, and set back.
    NqCOORDSYS base, out;
    NqCSIdentity(&base);
    // With a turned base the result would be off if just one of setter and getter took the base
    // into account.
    NqCsRotate(&base, 0.5, 0.1, -0.3);
    NqCsSetAngles(&base, &out, 0.7, -0.2, 0.4);
    NqCsGetAngles(&h, &p, &t, &base, &out);
    EXPECT_TRUE(Near(Vec(h, p, t), Vec(0.7, -0.2, 0.4), 1e-12));
    NqCsSetFastAngles(&base, &out, 0.3, 0.4, -0.2);
    NqCsGetFastAngles(&h, &p, &t, &base, &out);
    EXPECT_TRUE(Near(Vec(h, p, t), Vec(0.3, 0.4, -0.2), 1e-12));
}
