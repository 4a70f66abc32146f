// The library's lines: sampled boxes, centres, covariance, length and streams.
#include <gtest/gtest.h>

#include "chrono/chgeometry.h"

namespace {

using namespace chrono;
using namespace chrono::geometry;

// The segment from (0, 0, 0) to (4, 2, 0).
class Segment : public ChLine {
  public:
    // Only u moves the point. The tests below get box, size, length, centre and covariance from
    // the base class, which can learn the shape only through this method.
    void Evaluate(ChVector<double> &pos, double u, double, double) override { pos = ChVector<double>(4 * u, 2 * u, 0); }
};

TEST(ChLine, SampledMeasuresOfASegment)
{
    Segment s;
    // The nines lie outside the segment's box, so a bound that was merely widened, or not written
    // at all, would show.
    double b[6] = {9, 9, 9, 9, 9, 9};
    s.GetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ((std::vector<double>(b, b + 6)), (std::vector<double>{0, 4, 0, 2, 0, 0}));
    EXPECT_NEAR(s.Size(), sqrt(20.0), 1e-12);
    EXPECT_NEAR(s.Lenght(1), sqrt(20.0), 1e-12);
    // On a straight line more pieces add nothing: one chord already measures sqrt(16 + 4).
    EXPECT_NEAR(s.Lenght(50), s.Lenght(1), 1e-12);
    const ChVector<double> c = s.Baricenter();
    EXPECT_NEAR(c.x, 2, 1e-12);
    EXPECT_NEAR(c.y, 1, 1e-12);
    ChMatrix33<double> cov;
    s.CovarianceMatrix(cov);
    // Every point has x = 2y, so the xy term is twice the y variance.
    EXPECT_NEAR(cov.GetElement(0, 1), 2 * cov.GetElement(1, 1), 1e-12) << "spread along the segment only";
    EXPECT_GT(cov.GetElement(0, 0), 0);
    EXPECT_EQ(cov.GetElement(2, 2), 0);
    // Turned a quarter about z, the box lies along -y.
    ChMatrix33<double> rot(ChQuaternion<double>(sqrt(0.5), 0, 0, sqrt(0.5)));
    // The bounds are taken along the axes of the turned frame, where the end (4, 2, 0) reads (2,
    // -4, 0).
    s.GetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5], &rot);
    EXPECT_NEAR(b[0], 0, 1e-12);
    EXPECT_NEAR(b[1], 2, 1e-12);
    EXPECT_NEAR(b[2], -4, 1e-12);
    EXPECT_NEAR(b[3], 0, 1e-12);
    // x and y start as the single value 1 and must grow to hold the segment, while z already spans
    // it and must not shrink.
    double grow[6] = {1, 1, 1, 1, -1, 3};
    s.InflateBoundingBox(grow[0], grow[1], grow[2], grow[3], grow[4], grow[5]);
    EXPECT_EQ((std::vector<double>(grow, grow + 6)), (std::vector<double>{0, 4, 0, 2, -1, 3}));
    EXPECT_EQ(s.GetManifoldDimension(), 1);
}

TEST(ChLine, StreamsKeepTheFlagsAndRefuseAnImpossibleComplexity)
{
    ChLine line;
    EXPECT_EQ(line.Get_closed(), 0);
    EXPECT_EQ(line.Get_complexity(), 2);
    line.Set_closed(1);
    line.Set_complexity(7);
    ChStreamOutBinaryMemory out;
    out.AbstractWrite(&line);
    ChStreamInBinaryMemory in(out.GetBytes());
    ChLine *back = in.AbstractReadCreate<ChLine>();
    EXPECT_EQ(back->Get_closed(), 1);
    EXPECT_EQ(back->Get_complexity(), 7);
    delete back;
    for (int bad : {-1, ChLine::MAX_COMPLEXITY + 1}) {
        ChStreamOutBinaryMemory o;
        // The record is written by hand, since only its last number, the complexity, may be at
        // fault.
        o.VersionWrite(1);
        o.VersionWrite(1);
        o << 0 << bad;
        ChStreamInBinaryMemory i(o.GetBytes());
        ChLine l;
        EXPECT_THROW(l.StreamIN(i), ChException) << bad;
        EXPECT_EQ(l.Get_complexity(), 2) << "unchanged";
    }
}

} // namespace
