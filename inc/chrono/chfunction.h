// The multibody library's functions y(x): the base law (the constant 0), its derivatives by
// forward differences, the statistics over a sampled range, the streams, and the pairs file.
// The kinds of laws are subclasses; each overrides what it knows better.
#pragma once

#include <vector>

#include "chrono/chcore.h"
#include "chrono/chmatrix_fwd.h"
#include "chrono/chstream.h"

namespace chrono {

class ChFile_ps;
struct chjs_propdata;
template <class T>
class ChList;

// The type numbers Get_Type answers.
enum ChFunctionType {
    FUNCT_BASE = 0,
    FUNCT_CONST = 1,
    FUNCT_RAMP = 2,
    FUNCT_SINE = 3,
    FUNCT_RECORDER = 11,
    FUNCT_SEQUENCE = 12,
    FUNCT_MOCAP = 13,
};

class ChFunction {
    CH_RTTI_ROOT(ChFunction)
  public:
    // Samples a statistic may take at most, and a pairs file may hold.
    static constexpr int MAX_SAMPLES = 1000000;
    // The step of the derivatives by forward differences.
    static constexpr double DIFF_STEP = 0.001;

    ChFunction() = default;
    virtual ~ChFunction() = default;
    // Takes over the settings of `source`, which must be of this function's own class: another
    // class (or NULL) is refused with a ChException.
    virtual void Copy(ChFunction *source) { CheckSameClass(source); }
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

  protected:
    // Throws a ChException unless `source` is of exactly this object's class.
    void CheckSameClass(const ChFunction *source) const;
};

// One owned function: a copy of the holder owns a duplicate, the holder deletes what it holds.
class ChFunctionOwner {
  public:
    explicit ChFunctionOwner(ChFunction *f = nullptr) : f_(f) {}
    ChFunctionOwner(const ChFunctionOwner &o) : f_(o.f_ ? o.f_->new_Duplicate() : nullptr) {}
    ChFunctionOwner &operator=(const ChFunctionOwner &o)
    {
        if (this != &o) reset(o.f_ ? o.f_->new_Duplicate() : nullptr);
        return *this;
    }
    ~ChFunctionOwner() { delete f_; }
    ChFunction *get() const { return f_; }
    void reset(ChFunction *f)
    {
        if (f == f_) return;
        delete f_;
        f_ = f;
    }

  private:
    ChFunction *f_;
};

// A function written with its class name, and read back as a new object of the stored class
// (the caller owns it; a class that is no function is refused).
void StreamOutFunction(ChStreamOutBinary &out, ChFunction *f);
ChFunction *StreamInFunction(ChStreamInBinary &in);
// The same after a flag, so that NULL is written and read back too.
void StreamOutFunctionOrNull(ChStreamOutBinary &out, ChFunction *f);
ChFunction *StreamInFunctionOrNull(ChStreamInBinary &in);

// y = C.
class ChFunction_Const : public ChFunction {
    CH_RTTI(ChFunction_Const, ChFunction)
  public:
    explicit ChFunction_Const(double c = 0) : C(c) {}
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Const(*this); }
    int Get_Type() override { return FUNCT_CONST; }
    double Get_yconst() const { return C; }
    // Refused (false) when not finite.
    bool Set_yconst(double c);
    double Get_y(double x) override;
    double Get_y_dx(double x) override;
    double Get_y_dxdx(double x) override;
    double Compute_max(double xmin, double xmax, double sampling, int derivate) override;
    double Compute_min(double xmin, double xmax, double sampling, int derivate) override;
    void StreamOUT(ChStreamOutAscii &out) override;
    void StreamIN(ChStreamInBinary &in) override;
    void StreamOUT(ChStreamOutBinary &out) override;

  private:
    double C;
};

// y = y0 + ang x.
class ChFunction_Ramp : public ChFunction {
    CH_RTTI(ChFunction_Ramp, ChFunction)
  public:
    ChFunction_Ramp(double y0 = 0, double ang = 1) : y0_(y0), ang_(ang) {}
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Ramp(*this); }
    int Get_Type() override { return FUNCT_RAMP; }
    double Get_y0() const { return y0_; }
    double Get_ang() const { return ang_; }
    bool Set_y0(double y0);
    bool Set_ang(double ang);
    double Get_y(double x) override;
    double Get_y_dx(double x) override;
    double Get_y_dxdx(double x) override;
    double Compute_max(double xmin, double xmax, double sampling, int derivate) override;
    double Compute_min(double xmin, double xmax, double sampling, int derivate) override;
    void StreamOUT(ChStreamOutAscii &out) override;
    void StreamIN(ChStreamInBinary &in) override;
    void StreamOUT(ChStreamOutBinary &out) override;

  private:
    double y0_, ang_;
};

// y = amp sin(2 pi freq x + phase).
class ChFunction_Sine : public ChFunction {
    CH_RTTI(ChFunction_Sine, ChFunction)
  public:
    ChFunction_Sine(double phase = 0, double freq = 1, double amp = 1) : phase_(phase), freq_(freq), amp_(amp) {}
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Sine(*this); }
    int Get_Type() override { return FUNCT_SINE; }
    double Get_phase() const { return phase_; }
    double Get_freq() const { return freq_; }
    double Get_amp() const { return amp_; }
    // The angular frequency 2 pi freq.
    double Get_w() const;
    bool Set_phase(double phase);
    bool Set_freq(double freq);
    bool Set_amp(double amp);
    bool Set_w(double w);
    double Get_y(double x) override;
    double Get_y_dx(double x) override;
    double Get_y_dxdx(double x) override;
    // Exact: the peak of the derivative's sine where [xmin, xmax] reaches one, else an end.
    double Compute_max(double xmin, double xmax, double sampling, int derivate) override;
    double Compute_min(double xmin, double xmax, double sampling, int derivate) override;
    void StreamOUT(ChStreamOutAscii &out) override;
    void StreamIN(ChStreamInBinary &in) override;
    void StreamOUT(ChStreamOutBinary &out) override;

  private:
    double phase_, freq_, amp_;
};

// Points (x, y, weight) in rising x, joined by straight lines; before the first point and after
// the last the end values hold, and an empty recorder is 0.
class ChFunction_Recorder : public ChFunction {
    CH_RTTI(ChFunction_Recorder, ChFunction)
  public:
    // Points a recorder holds at most (a further point is refused).
    static constexpr int MAX_POINTS = 10000000;
    struct Point {
        double x, y, w;
    };
    ChFunction_Recorder() = default;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Recorder(*this); }
    int Get_Type() override { return FUNCT_RECORDER; }
    // Inserts the point in its place; a point at the same x is replaced. False (nothing kept)
    // for a value that is not finite or a full recorder.
    bool AddPoint(double x, double y, double w = 1.0);
    // Removes every point later than x - dx, then adds (x, y): a recording that went back in
    // time forgets what it had recorded after.
    bool AddPointClean(double x, double y, double dx);
    void Reset() { points.clear(); }
    int GetPointsCount() const { return (int)points.size(); }
    const std::vector<Point> &GetPoints() const { return points; }
    double Get_y(double x) override;
    double Get_y_dx(double x) override;
    double Get_y_dxdx(double x) override;
    void Extimate_x_range(double &xmin, double &xmax) override;
    // Exact for the values: the points inside the range and the two ends.
    double Compute_max(double xmin, double xmax, double sampling, int derivate) override;
    double Compute_min(double xmin, double xmax, double sampling, int derivate) override;
    void StreamOUT(ChStreamOutAscii &out) override;
    void StreamIN(ChStreamInBinary &in) override;
    void StreamOUT(ChStreamOutBinary &out) override;

  private:
    // The index of the last point at or before x (-1 before the first).
    int segment(double x) const;
    std::vector<Point> points;
};

// A sequence of functions, each over its own duration after the ones before it. A segment sees
// x from 0 at its start; with its continuity flags its value, speed or acceleration (c0, c1,
// c2) is shifted to meet the end of the segment before. Before the start the first segment
// holds, after the end the last; an empty sequence is 0. The sequence owns its functions.
class ChFunction_Sequence : public ChFunction {
    CH_RTTI(ChFunction_Sequence, ChFunction)
  public:
    static constexpr int MAX_SEGMENTS = 100000;
    ChFunction_Sequence() = default;
    ChFunction_Sequence(const ChFunction_Sequence &other);
    ChFunction_Sequence &operator=(const ChFunction_Sequence &) = delete;
    ~ChFunction_Sequence() override;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Sequence(*this); }
    int Get_Type() override { return FUNCT_SEQUENCE; }
    double Get_start() const { return start; }
    bool Set_start(double s);
    // Inserts `function` (the sequence owns it from now on) before segment `position` (0 the
    // first; beyond the last, or -1, appends). A NULL function is refused with a ChException;
    // a negative or non-finite duration or weight answers false and deletes nothing.
    bool InsertFunct(ChFunction *function, double duration, double weight = 1, bool c0 = false, bool c1 = false,
                     bool c2 = false, int position = -1);
    // Deletes segment `position`; false when there is none.
    bool KillFunct(int position);
    int GetCount() const { return (int)segments.size(); }
    ChFunction *GetNthFunction(int n) const;
    double GetNthDuration(int n) const;
    double Get_y(double x) override;
    double Get_y_dx(double x) override;
    double Get_y_dxdx(double x) override;
    double Get_weight(double x) override;
    void Extimate_x_range(double &xmin, double &xmax) override;
    void StreamOUT(ChStreamOutAscii &out) override;
    void StreamIN(ChStreamInBinary &in) override;
    void StreamOUT(ChStreamOutBinary &out) override;

  private:
    struct Segment {
        ChFunction *f;
        double duration, weight;
        bool c0, c1, c2;
        // Set by Setup: the start and the shift of each derivative.
        double t_start, Iy, Iydt, Iydtdt;
    };
    // The start of each segment and its continuity shifts.
    void Setup();
    // The segment that holds x, NULL for none.
    const Segment *at(double x) const;
    double value(double x, int derivate) const;
    void clear();
    double start = 0;
    std::vector<Segment> segments;
};

// Samples at a rate (samples per unit of x) joined by straight lines, as a motion capture
// records one coordinate.
class ChFunction_Mocap : public ChFunction {
    CH_RTTI(ChFunction_Mocap, ChFunction)
  public:
    static constexpr int MAX_SAMPLES = 10000000;
    ChFunction_Mocap() = default;
    ChFunction_Mocap(const std::vector<double> &samples, double rate);
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Mocap(*this); }
    int Get_Type() override { return FUNCT_MOCAP; }
    double Get_samp_freq() const { return samp_freq; }
    // Refused unless above 0 and finite.
    bool Set_samp_freq(double f);
    int Get_samples() const { return (int)array_y.size(); }
    // Refused when it holds a value that is not finite or more than MAX_SAMPLES values.
    bool Set_array(const std::vector<double> &samples);
    const std::vector<double> &Get_array() const { return array_y; }
    double Get_y(double x) override;
    double Get_y_dx(double x) override;
    double Get_y_dxdx(double x) override;
    void Extimate_x_range(double &xmin, double &xmax) override;
    void StreamOUT(ChStreamOutAscii &out) override;
    void StreamIN(ChStreamInBinary &in) override;
    void StreamOUT(ChStreamOutBinary &out) override;

  private:
    double samp_freq = 1;
    std::vector<double> array_y;
};

} // namespace chrono
