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

class ChFunction;

namespace geometry {

// The profile of a cam turning about `center` in the x-y plane, as the contact points of its
// follower over one turn (u in [0, 1] is the cam angle 2 pi u). The follower's output (the
// lift of a sliding follower, the angle of an oscillating rod) is the motion law of the cam
// angle. A roller's centre runs on the pitch curve at distance Rb from the centre when the law
// is 0; the profile is the pitch curve moved by the roller radius towards the centre (away
// from it for an internal cam, whose profile is a hole the roller runs in). A flat face lies
// at distance Rb when the law is 0. A negative cam has its follower on the other side (the
// sliding follower at -s, the oscillating rod at -b0), as the second cam of a desmodromic
// pair. The phase turns the drawn profile about the centre.
class ChLineCam : public ChLine {
    CH_RTTI(ChLineCam, ChLine)
  public:
    enum eChCamType {
        CAM_TYPE_SLIDEFOLLOWER = 0,     // roller on a slider through the centre (e = 0)
        CAM_TYPE_ROTATEFOLLOWER = 1,    // roller on a rod of length p pivoting at distance d
        CAM_TYPE_ECCENTRICFOLLOWER = 2, // roller on a slider at distance e from the centre
        CAM_TYPE_FLAT = 3,              // flat face on a slider through the centre
        CAM_TYPE_FLATOSCILLATE = 4,     // flat face on an arm pivoting at distance d, offset e
    };

    ChLineCam();
    ChLineCam(const ChLineCam &other);
    ChLineCam &operator=(const ChLineCam &other);
    ~ChLineCam() override;
    void Copy(ChGeometry *source) override;
    ChGeometry *Duplicate() override { return new ChLineCam(*this); }
    int GetClassType() override { return 9; }

    void Set_type(eChCamType t) { type = t; }
    eChCamType Get_type() const { return type; }
    // The law of the follower (the cam owns it from now on; the one it had is deleted). NULL
    // keeps the law at 0.
    void Set_motion_law(ChFunction *law);
    ChFunction *Get_motion_law() const { return law; }
    void Set_Phase(double f) { phase = f; }
    double Get_Phase() const { return phase; }
    void Set_Rb(double r) { Rb = r; }
    double Get_Rb() const { return Rb; }
    void Set_Rr(double r) { Rr = r; }
    double Get_Rr() const { return Rr; }
    void Set_center(const ChVector<double> &c) { center = c; }
    ChVector<double> Get_center() const { return center; }
    void Set_internal(int i) { internal = i != 0; }
    int Get_internal() const { return internal; }
    void Set_negative(int n) { negative = n != 0; }
    int Get_negative() const { return negative; }
    // The rotating follower: rod length p, centres distance d, initial angle b0; Rb becomes the
    // distance of the roller from the centre, sqrt(p^2 + d^2 - 2 p d cos b0).
    void Set_rotating_follower(double p, double d, double b0);
    // The oscillating flat face: arm offset e, centres distance d, initial angle b0; Rb becomes
    // d sin b0 + e.
    void Set_flat_oscillate(double e, double d, double b0);
    // The offset of the slider of the eccentric follower; s is then sqrt(Rb^2 - e^2), 0 when
    // |e| is not below Rb (the slider would miss the base circle).
    void Set_eccentric(double e);
    double Get_e() const { return e; }
    double Get_s() const;
    double Get_p() const { return p; }
    double Get_d() const { return d; }
    double Get_b0() const { return b0; }
    // The law at cam angle a (0 without a law).
    double Law(double a) const;

    // The profile point at u (absolute, the phase and the centre applied), the pressure angle g
    // (between the follower's motion and the contact normal, radians) and the curvature radius q
    // of the profile there (positive where the profile is convex).
    void EvaluateCamPoint(double u, ChVector<double> &point, double &g, double &q);
    void Evaluate(ChVector<double> &pos, double u, double v, double w) override;
    int Get_closed() override { return 1; }
    // Version 1, the line, then type, Rb, Rr, p, d, b0, e, phase, internal, negative, the
    // centre and the law (or none). An unknown type or a value that is not finite is refused.
    void StreamOUT(ChStreamOutBinary &out) override;
    void StreamIN(ChStreamInBinary &in) override;

  private:
    // The point of contact in the cam's own frame (no phase, centre at the origin) at cam
    // angle a.
    ChVector<double> contact(double a) const;
    // The pitch point (roller centre) of a roller follower, in the cam's own frame.
    ChVector<double> pitch(double a) const;

    eChCamType type = CAM_TYPE_SLIDEFOLLOWER;
    ChFunction *law = nullptr;
    double phase = 0;
    double Rb = 1, Rr = 0;
    double p = 1, d = 1, b0 = 0, e = 0;
    bool internal = false, negative = false;
    ChVector<double> center;
};

} // namespace geometry
} // namespace chrono
