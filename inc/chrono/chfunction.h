// The multibody library's functions y(x): the base law (the constant 0), its derivatives by
// forward differences, the statistics over a sampled range, the streams, and the pairs file.
// The kinds of laws are subclasses; each overrides what it knows better.
#pragma once

#include "chrono/chcore.h"
#include "chrono/chmatrix_fwd.h"
#include "chrono/chstream.h"

namespace chrono {

class ChFile_ps;
struct chjs_propdata;
template <class T>
class ChList;

class ChFunction {
    CH_RTTI_ROOT(ChFunction)
  public:
    // Samples a statistic may take at most, and a pairs file may hold.
    static constexpr int MAX_SAMPLES = 1000000;
    // The step of the derivatives by forward differences.
    static constexpr double DIFF_STEP = 0.001;

    ChFunction() = default;
    virtual ~ChFunction() = default;
    virtual void Copy(ChFunction *source) { (void)source; }
    // A deep copy; the caller owns it.
    virtual ChFunction *new_Duplicate() { return new ChFunction(*this); }
    virtual int Get_Type() { return 0; }
    virtual double Get_y(double x)
    {
        (void)x;
        return 0;
    }
    virtual double Get_y_dx(double x) { return (Get_y(x + DIFF_STEP) - Get_y(x)) / DIFF_STEP; }
    virtual double Get_y_dxdx(double x) { return (Get_y_dx(x + DIFF_STEP) - Get_y_dx(x)) / DIFF_STEP; }
    virtual double Get_weight(double x)
    {
        (void)x;
        return 1.0;
    }
    virtual void Extimate_x_range(double &xmin, double &xmax)
    {
        xmin = 0.0;
        xmax = 1.0;
    }
    // The range of the derivative `derivate` (0: the value) over [xmin, xmax], never empty.
    virtual void Extimate_y_range(double xmin, double xmax, double &ymin, double &ymax, int derivate);
    // The value (0) or its first or second derivative; 0 for any other order.
    virtual double Get_y_dN(double x, int derivate);
    // Statistics of the derivative `derivate` over `sampling` steps of [xmin, xmax] (the
    // sampling is kept within 1 .. MAX_SAMPLES).
    virtual double Compute_max(double xmin, double xmax, double sampling, int derivate);
    virtual double Compute_min(double xmin, double xmax, double sampling, int derivate);
    virtual double Compute_mean(double xmin, double xmax, double sampling, int derivate);
    virtual double Compute_sqrmean(double xmin, double xmax, double sampling, int derivate);
    virtual double Compute_int(double xmin, double xmax, double sampling, int derivate);
    // The motion-law coefficients over the function's x range: peak positive and negative
    // acceleration and peak speed, each relative to the range; 0 when the law does not move.
    virtual double Get_Ca_pos();
    virtual double Get_Ca_neg();
    virtual double Get_Cv();
    // Variables an optimiser may change: the base has none.
    virtual int MakeOptVariableTree(ChList<chjs_propdata> *tree)
    {
        (void)tree;
        return 0;
    }
    virtual int OptVariableCount() { return 0; }
    virtual int OptVariablesToVector(ChMatrix<double> *vector, int offset)
    {
        (void)vector, (void)offset;
        return 0;
    }
    virtual int VectorToOptVariables(ChMatrix<double> *vector, int offset)
    {
        (void)vector, (void)offset;
        return 0;
    }
    virtual ChList<chjs_propdata> *GetOptVariables() { return nullptr; }
    // Draggable handles of the law's plot: the base has none.
    virtual int HandleNumber() { return 0; }
    virtual int HandleAccess(int handle_id, double mx, double my, bool set_mode)
    {
        (void)handle_id, (void)mx, (void)my, (void)set_mode;
        return 0;
    }
    virtual void StreamOUT(ChStreamOutAscii &out);
    virtual void StreamIN(ChStreamInBinary &in);
    virtual void StreamOUT(ChStreamOutBinary &out);
    // PostScript plots come with the plot support; the base draws nothing and answers 0.
    virtual int FilePostscriptPlot(ChFile_ps *file, int plotY, int plotDY)
    {
        (void)file, (void)plotY, (void)plotDY;
        return 0;
    }
    // "x y" lines ("%g %g") of `samples` points (2 .. MAX_SAMPLES) over [xmin, xmax]; 1.
    virtual int FileAsciiPairsSave(ChStreamOutAscii &out, double xmin, double xmax, int samples);
};

} // namespace chrono
