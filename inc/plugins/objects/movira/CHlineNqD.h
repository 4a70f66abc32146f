// Library lines evaluated on a host curve primitive of the scene, which they never own: the
// plain line on a given curve, and the trajectory line of a marker link, which finds its curve
// among the children of one of the link's markers on every update.
#pragma once

#include "chrono/chgeometry.h"
#include "chrono/chobjects.h"
#include "oops/nqoops.h"

namespace chrono {
namespace geometry {

class ChLineNqD : public ChLine {
    CH_RTTI(ChLineNqD, ChLine)
  public:
    ChLineNqD() = default;
    explicit ChLineNqD(NqOBJ *curve) : curve(curve) {}
    // The same curve, shared.
    ChGeometry *Duplicate() override { return new ChLineNqD(*this); }
    int GetClassType() override { return 7; }
    // The curve's point (tangent) at u in absolute space; without a curve `pos` is left alone.
    void Evaluate(ChVector<double> &pos, double u, double v, double w) override;
    void Derive(ChVector<double> &dir, double u, double v, double w) override;
    // The curve is not stored; a line read back has none.
    void StreamOUT(ChStreamOutBinary &out) override;
    void StreamIN(ChStreamInBinary &in) override;
    // The curve's closed flag and number of points (the complexity); 0 without a curve.
    int Get_closed() override;
    void Set_closed(int c) override;
    int Get_complexity() override { return Get_numpoints(); }
    // The length at the line's own sampling, whatever `sampling` is.
    double Lenght(int sampling) override;

    int Get_numpoints();
    // The curve's order - 1; 0 without a curve.
    int Get_degree();
    // Control point i in the curve's space; the zero vector outside the curve's points.
    ChVector<double> Get_point(int i);
    // Moves control point i (weight 1) through the curve, which announces the change; 1, or 0
    // outside the curve's points.
    int Set_point(int i, ChVector<double> p);

    NqOBJ *Get_curve() const { return curve; }
    void Set_curve(NqOBJ *c) { curve = c; }

  protected:
    NqOBJ *curve = nullptr;
};

// The trajectory line of a link: its curve is the child `child_index` of the link's marker 1
// or 2 (with `use_linked_object`, the object that child refers to), found again by Update.
class ChLineNqDforLink : public ChLineNqD {
    CH_RTTI(ChLineNqDforLink, ChLineNqD)
  public:
    ChLineNqDforLink() = default;
    ChGeometry *Duplicate() override { return new ChLineNqDforLink(*this); }
    int GetClassType() override { return 8; }
    // Finds the curve: only a NURBS curve is taken, anything else leaves the line without one.
    void Update() override;
    // After the plain line's record, the flag, the child index and the marker number; a line
    // read back has no link.
    void StreamOUT(ChStreamOutBinary &out) override;
    void StreamIN(ChStreamInBinary &in) override;

    ChLinkMarkers *link = nullptr;
    bool use_linked_object = false;
    int child_index = 0;
    int marker_number = 0;
};

} // namespace geometry
} // namespace chrono
