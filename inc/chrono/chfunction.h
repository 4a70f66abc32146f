// The multibody library's functions y(x): the base law (the constant 0), its derivatives by
// forward differences, the statistics over a sampled range, the streams, and the pairs file.
// The kinds of laws are subclasses; each overrides what it knows better.
#pragma once

#include <string>
#include <vector>

#include "chrono/chcore.h"
#include "chrono/chmatrix_fwd.h"
#include "chrono/chstream.h"

namespace chrono {

class ChFile_ps;
struct chjs_propdata;
template <class T>
class ChList;

// The type numbers Get_Type answers (6 is the host curve law of the physics plug-in).
enum ChFunctionType {
    FUNCT_CONST = 0,
    FUNCT_BASE = 0,
    FUNCT_RAMP = 1,
    FUNCT_SINE = 2,
    FUNCT_MOCAP = 3,
    FUNCT_POLY = 4,
    FUNCT_SIGMA = 5,
    FUNCT_SEQUENCE = 7,
    FUNCT_CONSTACC = 8,
    FUNCT_POLY345 = 9,
    FUNCT_FILLET3 = 10,
    FUNCT_RECORDER = 11,
    FUNCT_OPERATION = 12,
    FUNCT_MATLAB = 13,
    FUNCT_JSCRIPT = 14,
    FUNCT_NOISE = 15,
    FUNCT_DERIVE = 16,
    FUNCT_INTEGRATE = 17,
    FUNCT_MIRROR = 18,
    FUNCT_REPEAT = 19,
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
    // Statistics of the derivative `derivate` over `sampling` steps of [xmin, xmax]. The
    // sampling is a count of steps, not a step's length, kept within 1 .. MAX_SAMPLES: every
    // statistic ends, also over an empty or inverted range.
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
    // Draws the value (plotY), the first (plotDY) and the second derivative (plotDDY), each
    // asked for, over the x range the file shows, at PLOT_SAMPLES points, in the file's current
    // colour and width; 1 (0 without a file).
    static constexpr int PLOT_SAMPLES = 400;
    virtual int FilePostscriptPlot(ChFile_ps *file, int plotY, int plotDY, int plotDDY);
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

// One segment of a sequence: its function (owned by the sequence), duration, weight and
// continuity flags; its start and the shifts of its value, speed and acceleration are set by
// the sequence's Setup.
struct ChFseqNode {
    ChFunction *f;
    double duration, weight;
    bool c0, c1, c2;
    double t_start, Iy, Iydt, Iydtdt;
    // Refused (false) when negative or not finite.
    bool SetDuration(double d);
    double GetEnd() const { return t_start + duration; }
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

    // The segment `n` (0 the first), NULL for none; after changing a node's duration the
    // sequence needs a Setup.
    ChFseqNode *GetNthNode(int n);
    // The start of each segment and its continuity shifts.
    void Setup();

  private:
    using Segment = ChFseqNode;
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
    // Makes room for n samples (0 .. MAX_SAMPLES, else refused): the first samples are kept,
    // new ones are 0.
    bool Set_samples(int n);
    // The samples from a matrix of one row and Get_samples() columns; another shape, or a
    // value that is not finite, is refused with nothing changed.
    bool Set_array_y(const ChMatrix<double> &m);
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

// The streams of a kind: the ASCII listing, and the binary record read back and written.
#define CH_FUNCTION_STREAMS                                                                                            \
    void StreamOUT(ChStreamOutAscii &out) override;                                                                    \
    void StreamIN(ChStreamInBinary &in) override;                                                                      \
    void StreamOUT(ChStreamOutBinary &out) override;

// The value and both derivatives of a kind.
#define CH_FUNCTION_VALUES                                                                                             \
    double Get_y(double x) override;                                                                                   \
    double Get_y_dx(double x) override;                                                                                \
    double Get_y_dxdx(double x) override;

// y = coeff[0] + coeff[1] x + ... + coeff[order] x^order, the order 0 .. 5.
class ChFunction_Poly : public ChFunction {
    CH_RTTI(ChFunction_Poly, ChFunction)
  public:
    static constexpr int MAX_ORDER = 5;
    ChFunction_Poly() = default;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Poly(*this); }
    int Get_Type() override { return FUNCT_POLY; }
    int Get_order() const { return order; }
    // Kept within 0 .. MAX_ORDER.
    void Set_order(int o);
    double Get_coeff(int i) const { return i >= 0 && i <= MAX_ORDER ? coeff[i] : 0; }
    // Refused for an index outside 0 .. MAX_ORDER or a value that is not finite.
    bool Set_coeff(double c, int i);
    CH_FUNCTION_VALUES
    CH_FUNCTION_STREAMS

  private:
    double coeff[MAX_ORDER + 1] = {0, 0, 0, 0, 0, 0};
    int order = 0;
};

// The smooth step: 0 until start, amp after end, amp (3 t^2 - 2 t^3) between with
// t = (x - start) / (end - start); with end at or before start a plain step at start.
class ChFunction_Sigma : public ChFunction {
    CH_RTTI(ChFunction_Sigma, ChFunction)
  public:
    ChFunction_Sigma(double amp = 1, double start = 0, double end = 1) : amp(amp), start(start), end(end) {}
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Sigma(*this); }
    int Get_Type() override { return FUNCT_SIGMA; }
    double Get_amp() const { return amp; }
    double Get_start() const { return start; }
    double Get_end() const { return end; }
    bool Set_amp(double v);
    bool Set_start(double v);
    bool Set_end(double v);
    CH_FUNCTION_VALUES
    void Extimate_x_range(double &xmin, double &xmax) override;
    CH_FUNCTION_STREAMS

  private:
    double amp, start, end;
};

// A rise of height h over [0, end] with constant acceleration until av end, constant speed
// until aw end and constant deceleration until end (0 <= av <= aw <= 1); 0 before, h after.
class ChFunction_ConstAcc : public ChFunction {
    CH_RTTI(ChFunction_ConstAcc, ChFunction)
  public:
    ChFunction_ConstAcc(double h = 1, double av = 0.5, double aw = 0.5, double end = 1);
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_ConstAcc(*this); }
    int Get_Type() override { return FUNCT_CONSTACC; }
    double Get_h() const { return h; }
    double Get_av() const { return av; }
    double Get_aw() const { return aw; }
    double Get_end() const { return end; }
    bool Set_h(double v);
    // End at least 0; av kept within 0 .. aw, aw within av .. 1 (both within 0 .. 1).
    bool Set_end(double v);
    bool Set_av(double v);
    bool Set_aw(double v);
    CH_FUNCTION_VALUES
    void Extimate_x_range(double &xmin, double &xmax) override;
    CH_FUNCTION_STREAMS

  private:
    double h, av, aw, end;
};

// A rise of height h over [0, end] by h (10 t^3 - 15 t^4 + 6 t^5), t = x / end; 0 before, h after.
class ChFunction_Poly345 : public ChFunction {
    CH_RTTI(ChFunction_Poly345, ChFunction)
  public:
    ChFunction_Poly345(double h = 1, double end = 1) : h(h), end(end > 0 ? end : 0) {}
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Poly345(*this); }
    int Get_Type() override { return FUNCT_POLY345; }
    double Get_h() const { return h; }
    double Get_end() const { return end; }
    bool Set_h(double v);
    // At least 0.
    bool Set_end(double v);
    CH_FUNCTION_VALUES
    void Extimate_x_range(double &xmin, double &xmax) override;
    CH_FUNCTION_STREAMS

  private:
    double h, end;
};

// The cubic from (0, y1) with slope dy1 to (end, y2) with slope dy2: c1 x^3 + c2 x^2 + c3 x + c4,
// the coefficients made by SetupCoefficients; y1 before 0, y2 after end.
class ChFunction_Fillet3 : public ChFunction {
    CH_RTTI(ChFunction_Fillet3, ChFunction)
  public:
    ChFunction_Fillet3() = default;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Fillet3(*this); }
    int Get_Type() override { return FUNCT_FILLET3; }
    double Get_end() const { return end; }
    double Get_y1() const { return y1; }
    double Get_y2() const { return y2; }
    double Get_dy1() const { return dy1; }
    double Get_dy2() const { return dy2; }
    // Each refused when not finite (the end when below 0); each makes the coefficients anew.
    bool Set_end(double v);
    bool Set_y1(double v);
    bool Set_y2(double v);
    bool Set_dy1(double v);
    bool Set_dy2(double v);
    void SetupCoefficients();
    CH_FUNCTION_VALUES
    void Extimate_x_range(double &xmin, double &xmax) override;
    CH_FUNCTION_STREAMS

  private:
    double end = 1, y1 = 0, y2 = 0, dy1 = 0, dy2 = 0;
    double c1 = 0, c2 = 0, c3 = 0, c4 = 0;
};

// The operators of ChFunction_Operation.
enum ChOperation {
    ChOP_ADD = 0,
    ChOP_SUB = 1,
    ChOP_MUL = 2,
    ChOP_DIV = 3,
    ChOP_POW = 4,
    ChOP_MAX = 5,
    ChOP_MIN = 6,
    ChOP_MODULO = 7,
    ChOP_FABS = 8,
    ChOP_FUNCT = 9, // fa(fb(x))
};

// Two owned operands joined by an operator; an operator code outside 0 .. 9 answers 0.
class ChFunction_Operation : public ChFunction {
    CH_RTTI(ChFunction_Operation, ChFunction)
  public:
    ChFunction_Operation();
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Operation(*this); }
    int Get_Type() override { return FUNCT_OPERATION; }
    int Get_optype() const { return op_type; }
    // Refused outside 0 .. 9.
    bool Set_optype(int op);
    ChFunction *Get_fa() const { return fa.get(); }
    ChFunction *Get_fb() const { return fb.get(); }
    // The operation owns the function from now on (the one before is deleted); NULL is refused.
    bool Set_fa(ChFunction *f);
    bool Set_fb(ChFunction *f);
    CH_FUNCTION_VALUES
    void Extimate_x_range(double &xmin, double &xmax) override;
    CH_FUNCTION_STREAMS

  private:
    double value(double x);
    ChFunctionOwner fa, fb;
    int op_type = ChOP_ADD;
};

// Smooth noise: `octaves` harmonics, the first of frequency freq and peak-to-peak amplitude amp,
// each next of twice the frequency and amp_ratio times the amplitude. The same x always gives
// the same value.
class ChFunction_Noise : public ChFunction {
    CH_RTTI(ChFunction_Noise, ChFunction)
  public:
    static constexpr int MAX_OCTAVES = 16;
    ChFunction_Noise() = default;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Noise(*this); }
    int Get_Type() override { return FUNCT_NOISE; }
    double Get_amp() const { return amp; }
    double Get_freq() const { return freq; }
    double Get_amp_ratio() const { return amp_ratio; }
    int Get_octaves() const { return octaves; }
    bool Set_amp(double v);
    bool Set_freq(double v);
    bool Set_amp_ratio(double v);
    // Kept within 1 .. MAX_OCTAVES.
    void Set_octaves(int n);
    double Get_y(double x) override;
    CH_FUNCTION_STREAMS

  private:
    double amp = 1, freq = 1, amp_ratio = 0.5;
    int octaves = 2;
};

// y given by a script expression of the variable x, evaluated by the library's script engine.
// A command that does not evaluate to a number at x = 0 (or no engine) sets the error flag;
// while it is set, and wherever an evaluation fails, the value is 0.
class ChFunction_Jscript : public ChFunction {
    CH_RTTI(ChFunction_Jscript, ChFunction)
  public:
    static constexpr int MAX_COMMAND = 10000; // characters a command may hold
    ChFunction_Jscript() = default;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Jscript(*this); }
    int Get_Type() override { return FUNCT_JSCRIPT; }
    // Stores the command (cut to MAX_COMMAND characters) and checks it.
    void Set_Command(const char *command);
    const char *Get_Command() const { return js_command.c_str(); }
    int Get_js_error() const { return js_error; }
    double Get_y(double x) override;
    CH_FUNCTION_STREAMS

  private:
    bool eval(double x, double &y) const;
    std::string js_command;
    int js_error = 0;
};

// A command for a numeric engine that this library does not have: it keeps its command text and
// answers 0 for every x.
class ChFunction_Matlab : public ChFunction {
    CH_RTTI(ChFunction_Matlab, ChFunction)
  public:
    static constexpr int MAX_COMMAND = 10000;
    ChFunction_Matlab() = default;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Matlab(*this); }
    int Get_Type() override { return FUNCT_MATLAB; }
    void Set_Command(const char *command);
    const char *Get_Command() const { return mat_command.c_str(); }
    double Get_y(double x) override;
    double Get_y_dx(double x) override;
    double Get_y_dxdx(double x) override;
    CH_FUNCTION_STREAMS

  private:
    std::string mat_command;
};

// The base of the kinds made on one owned operand fa (a new one holds the constant 0).
class ChFunction_OneOperand : public ChFunction {
    CH_RTTI(ChFunction_OneOperand, ChFunction)
  public:
    ChFunction_OneOperand();
    ChFunction *Get_fa() const { return fa.get(); }
    // Owns the function from now on (the one before is deleted); NULL is refused.
    bool Set_fa(ChFunction *f);
    void Extimate_x_range(double &xmin, double &xmax) override;

  protected:
    ChFunctionOwner fa;
};

// The first derivative of fa.
class ChFunction_Derive : public ChFunction_OneOperand {
    CH_RTTI(ChFunction_Derive, ChFunction_OneOperand)
  public:
    ChFunction_Derive() = default;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Derive(*this); }
    int Get_Type() override { return FUNCT_DERIVE; }
    int Get_order() const { return order; }
    CH_FUNCTION_VALUES
    CH_FUNCTION_STREAMS

  private:
    int order = 1;
};

// C_start plus the integral of fa from x_start, over a table of num_samples steps of
// [x_start, x_end] made by ComputeIntegral (the trapezoid rule) and joined by straight lines;
// C_start before x_start, the last value after x_end. A setter does not make the table anew.
class ChFunction_Integrate : public ChFunction_OneOperand {
    CH_RTTI(ChFunction_Integrate, ChFunction_OneOperand)
  public:
    ChFunction_Integrate();
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Integrate(*this); }
    int Get_Type() override { return FUNCT_INTEGRATE; }
    void ComputeIntegral();
    int Get_order() const { return order; }
    double Get_C_start() const { return C_start; }
    double Get_x_start() const { return x_start; }
    double Get_x_end() const { return x_end; }
    int Get_num_samples() const { return num_samples; }
    bool Set_C_start(double v);
    bool Set_x_start(double v);
    bool Set_x_end(double v);
    // Kept within 1 .. MAX_SAMPLES.
    void Set_num_samples(int n);
    CH_FUNCTION_VALUES
    void Extimate_x_range(double &xmin, double &xmax) override;
    CH_FUNCTION_STREAMS

  private:
    int order = 1;
    double C_start = 0, x_start = 0, x_end = 1;
    int num_samples = 2000;
    std::vector<double> array_x;
};

// fa up to the mirror axis, its mirror image after: fa(2 axis - x).
class ChFunction_Mirror : public ChFunction_OneOperand {
    CH_RTTI(ChFunction_Mirror, ChFunction_OneOperand)
  public:
    ChFunction_Mirror() = default;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Mirror(*this); }
    int Get_Type() override { return FUNCT_MIRROR; }
    double Get_mirror_axis() const { return mirror_axis; }
    bool Set_mirror_axis(double v);
    CH_FUNCTION_VALUES
    CH_FUNCTION_STREAMS

  private:
    double mirror_axis = 0;
};

// The window [window_start, window_start + window_length) of fa repeated: fa(window_start + u)
// with u = x modulo window_length in [0, window_length); a length of 0 holds fa(window_start).
class ChFunction_Repeat : public ChFunction_OneOperand {
    CH_RTTI(ChFunction_Repeat, ChFunction_OneOperand)
  public:
    ChFunction_Repeat() = default;
    void Copy(ChFunction *source) override;
    ChFunction *new_Duplicate() override { return new ChFunction_Repeat(*this); }
    int Get_Type() override { return FUNCT_REPEAT; }
    double Get_window_start() const { return window_start; }
    double Get_window_length() const { return window_length; }
    bool Set_window_start(double v);
    // At least 0.
    bool Set_window_length(double v);
    CH_FUNCTION_VALUES
    CH_FUNCTION_STREAMS

  private:
    double at(double x) const;
    double window_start = 0, window_length = 1;
};

} // namespace chrono
