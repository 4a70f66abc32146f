// The multibody library's geometries: the base (an empty shape) and lines, curves evaluated at a
// parameter u over [0, 1]. A line's bounding box, size, centre and covariance come from points
// sampled along it; subclasses give the evaluation.
#pragma once

#include "chrono/chcore.h"
#include "chrono/chmath.h"
#include "chrono/chstream.h"

namespace chrono {

class ChFile_ps;

namespace geometry {

class ChGeometry {
    CH_RTTI_ROOT(ChGeometry)
  public:
    ChGeometry() = default;
    virtual ~ChGeometry() = default;
    virtual void Copy(ChGeometry *source) { (void)source; }
    // A copy; the caller owns it.
    virtual ChGeometry *Duplicate() { return new ChGeometry(*this); }
    virtual int GetClassType() { return 0; }
    // The box around the shape, in the frame of `rot` (the shape's points p seen as rot^T p)
    // when given, else in the shape's own frame. The base has no extent: all six are 0.
    virtual void GetBoundingBox(double &xmin, double &xmax, double &ymin, double &ymax, double &zmin, double &zmax,
                                ChMatrix33<double> *rot = nullptr);
    // Grows the given box so that it holds the shape's box too.
    virtual void InflateBoundingBox(double &xmin, double &xmax, double &ymin, double &ymax, double &zmin, double &zmax,
                                    ChMatrix33<double> *rot = nullptr);
    // The diagonal of the bounding box.
    virtual double Size();
    virtual void Evaluate(ChVector<double> &pos, double u, double v, double w) { (void)pos, (void)u, (void)v, (void)w; }
    virtual void Derive(ChVector<double> &dir, double u, double v, double w) { (void)dir, (void)u, (void)v, (void)w; }
    // The centre of the bounding box.
    virtual ChVector<double> Baricenter();
    // The base has no spread: the zero matrix.
    virtual void CovarianceMatrix(ChMatrix33<double> &C);
    virtual int GetManifoldDimension() { return 0; }
    virtual void Update() {}
    virtual void StreamOUT(ChStreamOutBinary &out) { out.VersionWrite(1); }
    virtual void StreamIN(ChStreamInBinary &in);
};

// A line over u in [0, 1]: a closed flag and a complexity (how finely it is sampled).
class ChLine : public ChGeometry {
    CH_RTTI(ChLine, ChGeometry)
  public:
    // The greatest complexity a stored line may give.
    static constexpr int MAX_COMPLEXITY = 1000000;
    // Samples of the bounding box, centre and covariance.
    static constexpr int SAMPLES = 100;

    ChLine() = default;
    void Copy(ChGeometry *source) override;
    ChGeometry *Duplicate() override { return new ChLine(*this); }
    int GetClassType() override { return 5; }
    // Over SAMPLES + 1 points of the line.
    void GetBoundingBox(double &xmin, double &xmax, double &ymin, double &ymax, double &zmin, double &zmax,
                        ChMatrix33<double> *rot = nullptr) override;
    // The mean of the sampled points, and their covariance about it.
    ChVector<double> Baricenter() override;
    void CovarianceMatrix(ChMatrix33<double> &C) override;
    int GetManifoldDimension() override { return 1; }
    // Version 1, then the closed flag and the complexity (refused when negative or above
    // MAX_COMPLEXITY).
    void StreamOUT(ChStreamOutBinary &out) override;
    void StreamIN(ChStreamInBinary &in) override;
    virtual int Get_closed() { return closed; }
    virtual void Set_closed(int c) { closed = c; }
    virtual int Get_complexity() { return complexity; }
    virtual void Set_complexity(int c) { complexity = c; }
    // The length of the polygon through complexity x sampling + 1 points (at least two).
    virtual double Lenght(int sampling);
    // PostScript drawing comes with the plot support: nothing drawn, 0.
    virtual int DrawPostscript(ChFile_ps *file, int closed_curve, int points)
    {
        (void)file, (void)closed_curve, (void)points;
        return 0;
    }

  protected:
    int closed = 0;
    int complexity = 2;
};

} // namespace geometry
} // namespace chrono
