// A library function whose values come from a host curve (49) it owns: the law a user draws in
// the curve editor. Saved and loaded with its curve inside the scene file, through the library
// streams on host files.
#pragma once

#include "chrono/chfunction.h"
#include "oops/nqoops.h"

namespace chrono {

class ChFunction_NqCurve : public ChFunction {
    CH_RTTI(ChFunction_NqCurve, ChFunction)
  public:
    // A curve of one sub-curve with the ranges 0 .. 1 and the point (1, 1).
    ChFunction_NqCurve();
    ~ChFunction_NqCurve() override;
    ChFunction_NqCurve(const ChFunction_NqCurve &) = delete;
    ChFunction_NqCurve &operator=(const ChFunction_NqCurve &) = delete;

    ChFunction *new_Duplicate() override;
    int Get_Type() override { return 6; }
    // The curve's value at x; 0 without a curve. The derivatives are the base's forward
    // differences of it.
    double Get_y(double x) override;
    void StreamOUT(ChStreamOutAscii &out) override;
    // The curve is read from and written to the host file of a library stream on a host file;
    // any other stream is refused (ChException).
    void StreamIN(ChStreamInBinary &in) override;
    void StreamOUT(ChStreamOutBinary &out) override;

    // Takes a copy of other's curve; nothing changes when other has none.
    void Copy(ChFunction_NqCurve *other);
    using ChFunction::Copy;
    // Takes `curve` (its ownership passes here), deleting the own one.
    void Set_xcurve(void *curve);
    // Keeps a copy of `curve` (NULL: none), deleting the own one.
    void SetCopy_xcurve(void *curve);
    void InsertPoint(double x, double y);
    void SetLimits(double maxx, double minx, double maxy, double miny);
    NqOBJ *Get_xcurve() const { return curve; }

  private:
    void drop_curve();
    NqOBJ *curve = nullptr;
};

} // namespace chrono
