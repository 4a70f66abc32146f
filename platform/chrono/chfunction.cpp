// The base of the library's functions.
#include "chrono/chfunction.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "chrono/chmath.h"

namespace chrono {

namespace {

// Evaluates, differentiates, summarises and stores functions of one variable. The base class finds
// ranges, extremes, means and integrals by sampling its own virtual value and derivatives, and
// kinds with an exact answer override that. Composite kinds hold other functions and forward to
// them, some with a shifted or folded argument. The binary readers check the kind's version, then
// the base's record, then take the fields in the order the matching writer put them. Nested
// functions go through the class factory under a depth limit, and the objects at the end register
// the kinds with it.
int steps(double sampling)
{
    // The negated test sends NaN to one step, along with anything below 1. The upper limit is
    // applied before the cast, because converting a double beyond the range of int is undefined.
    if (!(sampling >= 1)) return 1;
    return sampling > ChFunction::MAX_SAMPLES ? ChFunction::MAX_SAMPLES : (int)sampling;
}

// The samples x0 .. xn of [xmin, xmax] in n steps, each given to `f`.
template <class F>
void sample(double xmin, double xmax, double sampling, F f)
{
    const int n = steps(sampling);
    // n steps give n + 1 calls with both ends included: [0, 1] in 4 steps calls f at 0, 0.25, 0.5,
    // 0.75 and 1.
    for (int i = 0; i <= n; i++) f(xmin + (xmax - xmin) * i / n);
}

} // namespace

double ChFunction::Get_y_dN(double x, int derivate)
{
    switch (derivate) {
    case 0: return Get_y(x);
    case 1: return Get_y_dx(x);
    case 2: return Get_y_dxdx(x);
    // Orders other than 0, 1 and 2 give 0 and are not treated as an error.
    default: return 0;
    }
}

void ChFunction::Extimate_y_range(double xmin, double xmax, double &ymin, double &ymax, int derivate)
{
    ymin = ymax = Get_y_dN(xmin, derivate);
    sample(xmin, xmax, 400, [&](double x) {
        double y = Get_y_dN(x, derivate);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    });
    // A flat law would give a range of no height, so it is widened by half a unit each way: a
    // constant 3 gives 2.5 to 3.5.
    if (!(ymax - ymin > 1e-12)) {
        ymin -= 0.5;
        ymax += 0.5;
    }
}

double ChFunction::Compute_max(double xmin, double xmax, double sampling, int derivate)
{
    // Only sampled points count, so a narrow peak between two samples is missed and more sampling
    // narrows the gap. A NaN at xmin stays as the result, while a later NaN is ignored, because
    // comparisons with NaN are false.
    double best = Get_y_dN(xmin, derivate);
    sample(xmin, xmax, sampling, [&](double x) { best = std::max(best, Get_y_dN(x, derivate)); });
    return best;
}

double ChFunction::Compute_min(double xmin, double xmax, double sampling, int derivate)
{
    double best = Get_y_dN(xmin, derivate);
    sample(xmin, xmax, sampling, [&](double x) { best = std::min(best, Get_y_dN(x, derivate)); });
    return best;
}

double ChFunction::Compute_mean(double xmin, double xmax, double sampling, int derivate)
{
    double sum = 0;
    int count = 0;
    sample(xmin, xmax, sampling, [&](double x) {
        sum += Get_y_dN(x, derivate);
        count++;
    });
    // There is at least one step and so at least two samples, which keeps the count above zero.
    // Both ends weigh as much as the inner samples.
    return sum / count;
}

double ChFunction::Compute_sqrmean(double xmin, double xmax, double sampling, int derivate)
{
    double sum = 0;
    int count = 0;
    sample(xmin, xmax, sampling, [&](double x) {
        double y = Get_y_dN(x, derivate);
        sum += y * y;
        count++;
    });
    // The root of the mean square: samples 3 and 4 give sqrt(12.5), about 3.54.
    return sqrt(sum / count);
}

// The trapezoid rule over the samples.
double ChFunction::Compute_int(double xmin, double xmax, double sampling, int derivate)
{
    const int n = steps(sampling);
    // h is negative when xmax lies below xmin, so swapping the limits changes the sign of the
    // integral.
    const double h = (xmax - xmin) / n;
    double sum = 0, previous = Get_y_dN(xmin, derivate);
    for (int i = 1; i <= n; i++) {
        double y = Get_y_dN(xmin + h * i, derivate);
        // Each value serves as the right edge of one strip and the left edge of the next, so it is
        // computed once. For y = x over [0, 2] in two steps the strips are 0.5 and 1.5, together
        // 2.
        sum += (previous + y) * h / 2;
        previous = y;
    }
    return sum;
}

namespace {

// The law's x range and the rise of its value over it.
void rise(ChFunction &f, double &xmin, double &xmax, double &dy)
{
    f.Extimate_x_range(xmin, xmax);
    dy = f.Get_y(xmax) - f.Get_y(xmin);
}

} // namespace

// Scales the peak acceleration by the range squared over the rise, which removes the units and
// leaves only the shape of the law. A constant-acceleration law that switches at half time gives
// 4, whether it rises 1 in 1 or 3 in 2.
double ChFunction::Get_Ca_pos()
{
    double xmin, xmax, dy;
    rise(*this, xmin, xmax, dy);
    // A law that ends at its starting value has no rise to divide by, and gets 0.
    if (dy == 0) return 0;
    return Compute_max(xmin, xmax, 100, 2) * (xmax - xmin) * (xmax - xmin) / dy;
}

double ChFunction::Get_Ca_neg()
{
    double xmin, xmax, dy;
    rise(*this, xmin, xmax, dy);
    if (dy == 0) return 0;
    // The lowest second derivative is negated, so a deceleration in a rising law comes out as a
    // positive coefficient.
    return -Compute_min(xmin, xmax, 100, 2) * (xmax - xmin) * (xmax - xmin) / dy;
}

double ChFunction::Get_Cv()
{
    double xmin, xmax, dy;
    rise(*this, xmin, xmax, dy);
    if (dy == 0) return 0;
    // Velocity carries one unit of x less than acceleration, so the range enters once. The
    // constant-acceleration law that switches at half time gives 2.
    return Compute_max(xmin, xmax, 100, 1) * (xmax - xmin) / dy;
}

void ChFunction::StreamOUT(ChStreamOutAscii &out) { out << "FUNCT_BASE  \n"; }

// The base has no fields, only a version of its own. Derived readers call this straight after
// checking their own version, because their writers put the two in that order.
void ChFunction::StreamIN(ChStreamInBinary &in)
{
    if (in.VersionRead() != 1) throw ChException("Unknown version of a stored function");
}

void ChFunction::StreamOUT(ChStreamOutBinary &out) { out.VersionWrite(1); }

int ChFunction::FileAsciiPairsSave(ChStreamOutAscii &out, double xmin, double xmax, int samples)
{
    // At least two samples are made, since the step below divides by samples - 1.
    samples = std::max(2, std::min(samples, MAX_SAMPLES));
    for (int i = 0; i < samples; i++) {
        double x = xmin + (xmax - xmin) * i / (samples - 1);
        out.Format("%g %g\n", x, Get_y(x));
    }
    return 1;
}

// Copy methods call this before their static_cast, which is valid only when both objects have the
// same run-time class. A null source throws before anything is read from it.
void ChFunction::CheckSameClass(const ChFunction *source) const
{
    if (!source) throw ChException(std::string("No function to copy into a ") + GetRTTI()->GetName());
    if (source->GetRTTI() != GetRTTI())
        throw ChException(std::string("A ") + source->GetRTTI()->GetName() + " cannot be copied into a " +
                          GetRTTI()->GetName());
}

// Writes through the class factory's abstract form, which StreamInFunction reads back. A null
// function throws here, so use StreamOutFunctionOrNull where one is allowed.
void StreamOutFunction(ChStreamOutBinary &out, ChFunction *f)
{
    if (!f) throw ChException("No function to write");
    out.AbstractWrite(f);
}

ChFunction *StreamInFunction(ChStreamInBinary &in)
{
    // Functions hold functions: a record nested deeper than any law is built is refused before
    // its reading runs out of stack.
    static thread_local int depth = 0;
    // Composite readers come back here for each operand, so the counter follows the nesting on
    // this thread. A record inside 64 others is refused.
    constexpr int MAX_DEPTH = 64;
    if (depth >= MAX_DEPTH) throw ChException("A stored function is nested too deeply");
    depth++;
    try {
        ChFunction *f = in.AbstractReadCreate<ChFunction>();
        depth--;
        return f;
    } catch (...) {
        // The count has to go down on failure too; otherwise each failed read would permanently
        // use up part of the depth allowed to later reads on this thread.
        depth--;
        throw;
    }
}

void StreamOutFunctionOrNull(ChStreamOutBinary &out, ChFunction *f)
{
    // The flag tells the reader whether a function record follows, so the two OrNull functions
    // have to be used as a pair.
    out << (f != nullptr);
    if (f) StreamOutFunction(out, f);
}

ChFunction *StreamInFunctionOrNull(ChStreamInBinary &in)
{
    bool has = false;
    in >> has;
    return has ? StreamInFunction(in) : nullptr;
}

namespace {

bool finite(double v) { return std::isfinite(v); }

// Stores `v` in `field` when it is finite.
bool keep(double &field, double v)
{
    // A refused value leaves the field untouched, and the setters hand this result straight to
    // their callers.
    if (!finite(v)) return false;
    field = v;
    return true;
}

// Throws where the setters would return false, so that a reader stops before it assigns a bad
// number.
double take(ChStreamInBinary &in)
{
    double v = 0;
    in >> v;
    if (!finite(v)) throw ChException("A stored function holds a value that is not finite");
    return v;
}

void version(ChStreamInBinary &in, const char *what)
{
    if (in.VersionRead() != 1) throw ChException(std::string("Unknown version of a stored ") + what);
}

// The extremes of a law that is constant or linear over [xmin, xmax]: the ends.
double end_max(ChFunction &f, double xmin, double xmax, int derivate)
{
    return std::max(f.Get_y_dN(xmin, derivate), f.Get_y_dN(xmax, derivate));
}
double end_min(ChFunction &f, double xmin, double xmax, int derivate)
{
    return std::min(f.Get_y_dN(xmin, derivate), f.Get_y_dN(xmax, derivate));
}

} // namespace

// ---- constant ----

void ChFunction_Const::Copy(ChFunction *source)
{
    CheckSameClass(source);
    C = static_cast<ChFunction_Const *>(source)->C;
}

bool ChFunction_Const::Set_yconst(double c) { return keep(C, c); }
double ChFunction_Const::Get_y(double) { return C; }
double ChFunction_Const::Get_y_dx(double) { return 0; }
double ChFunction_Const::Get_y_dxdx(double) { return 0; }
// Exact without sampling: the value is C everywhere and the derivatives are 0, so the range and
// sampling arguments are not used.
double ChFunction_Const::Compute_max(double, double, double, int derivate) { return derivate == 0 ? C : 0; }
double ChFunction_Const::Compute_min(double, double, double, int derivate) { return derivate == 0 ? C : 0; }
void ChFunction_Const::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_CONST  \n";
    out.Format("C = %g\n", C);
}

void ChFunction_Const::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    // The base's record sits between the kind's version and its fields. The reader follows the
    // same sequence, so a change on one side needs the same change on the other.
    ChFunction::StreamOUT(out);
    out << C;
}

void ChFunction_Const::StreamIN(ChStreamInBinary &in)
{
    version(in, "constant function");
    ChFunction::StreamIN(in);
    C = take(in);
}

// ---- ramp ----

void ChFunction_Ramp::Copy(ChFunction *source)
{
    CheckSameClass(source);
    auto *r = static_cast<ChFunction_Ramp *>(source);
    y0_ = r->y0_, ang_ = r->ang_;
}

bool ChFunction_Ramp::Set_y0(double y0) { return keep(y0_, y0); }
bool ChFunction_Ramp::Set_ang(double ang) { return keep(ang_, ang); }
double ChFunction_Ramp::Get_y(double x) { return y0_ + ang_ * x; }
double ChFunction_Ramp::Get_y_dx(double) { return ang_; }
double ChFunction_Ramp::Get_y_dxdx(double) { return 0; }
double ChFunction_Ramp::Compute_max(double xmin, double xmax, double, int derivate)
{
    return end_max(*this, xmin, xmax, derivate);
}
double ChFunction_Ramp::Compute_min(double xmin, double xmax, double, int derivate)
{
    return end_min(*this, xmin, xmax, derivate);
}
void ChFunction_Ramp::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_RAMP  \n";
    out.Format("y0 = %g\nang = %g\n", y0_, ang_);
}

void ChFunction_Ramp::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << y0_ << ang_;
}

void ChFunction_Ramp::StreamIN(ChStreamInBinary &in)
{
    version(in, "ramp function");
    ChFunction::StreamIN(in);
    // Both numbers are read before either is stored, so a bad second one does not leave a
    // half-changed ramp.
    const double y0 = take(in), ang = take(in);
    y0_ = y0, ang_ = ang;
}

// ---- sine ----

void ChFunction_Sine::Copy(ChFunction *source)
{
    CheckSameClass(source);
    auto *f = static_cast<ChFunction_Sine *>(source);
    phase_ = f->phase_, freq_ = f->freq_, amp_ = f->amp_;
}

double ChFunction_Sine::Get_w() const { return 2 * M_PI * freq_; }
bool ChFunction_Sine::Set_phase(double phase) { return keep(phase_, phase); }
bool ChFunction_Sine::Set_freq(double freq) { return keep(freq_, freq); }
bool ChFunction_Sine::Set_amp(double amp) { return keep(amp_, amp); }
// Only the frequency is stored, and Get_w derives the angular speed from it: a w of 2 pi is kept
// as a frequency of 1.
bool ChFunction_Sine::Set_w(double w) { return finite(w) && keep(freq_, w / (2 * M_PI)); }
double ChFunction_Sine::Get_y(double x) { return amp_ * sin(Get_w() * x + phase_); }
double ChFunction_Sine::Get_y_dx(double x) { return amp_ * Get_w() * cos(Get_w() * x + phase_); }
double ChFunction_Sine::Get_y_dxdx(double x) { return -amp_ * Get_w() * Get_w() * sin(Get_w() * x + phase_); }

namespace {

// The derivative `derivate` of a sin(w x + phase) is a w^d sin(w x + phase + d pi / 2): its
// highest value over [xmin, xmax] is |a w^d| where the argument passes a crest of the sign
// wanted, else the higher end.
double sine_peak(ChFunction &f, double amp, double w, double phase, double xmin, double xmax, int derivate,
                 bool highest)
{
    if (derivate < 0 || derivate > 2) return 0;
    if (xmin > xmax) std::swap(xmin, xmax);
    // The amplitude of the chosen derivative: amp 2 and w 3 give 18 for the second. Its sign
    // matters below, because a negative k turns the troughs of the sine into the tops.
    const double k = amp * std::pow(w, derivate);
    const double ends = highest ? end_max(f, xmin, xmax, derivate) : end_min(f, xmin, xmax, derivate);
    // With no amplitude there is no crest to look for.
    if (k == 0) return ends;
    double a = w * xmin + phase + derivate * M_PI / 2, b = w * xmax + phase + derivate * M_PI / 2;
    // A negative w makes the argument run backwards over the range, and the search below needs a
    // <= b.
    if (a > b) std::swap(a, b);
    // sin reaches +1 at pi/2 + 2 pi n and -1 at -pi/2 + 2 pi n; which one is the top depends on k.
    const double crest = ((k > 0) == highest) ? M_PI / 2 : -M_PI / 2;
    // n picks the first crest at or after a. For sin x over [0, pi] that is pi/2, inside the
    // range, so the maximum is 1. Over [2, 3] the next crest is at 7.85, past the end, so the
    // higher end, sin 2 = 0.909, is the answer.
    const double n = std::ceil((a - crest) / (2 * M_PI));
    if (crest + 2 * M_PI * n <= b) return highest ? std::fabs(k) : -std::fabs(k);
    return ends;
}

} // namespace

double ChFunction_Sine::Compute_max(double xmin, double xmax, double, int derivate)
{
    return sine_peak(*this, amp_, Get_w(), phase_, xmin, xmax, derivate, true);
}

double ChFunction_Sine::Compute_min(double xmin, double xmax, double, int derivate)
{
    return sine_peak(*this, amp_, Get_w(), phase_, xmin, xmax, derivate, false);
}

void ChFunction_Sine::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_SINE  \n";
    out.Format("amp = %g\nphase = %g\nfreq = %g\n", amp_, phase_, freq_);
}

void ChFunction_Sine::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << phase_ << freq_ << amp_;
}

void ChFunction_Sine::StreamIN(ChStreamInBinary &in)
{
    version(in, "sine function");
    ChFunction::StreamIN(in);
    const double phase = take(in), freq = take(in), amp = take(in);
    phase_ = phase, freq_ = freq, amp_ = amp;
}

// ---- recorder ----

void ChFunction_Recorder::Copy(ChFunction *source)
{
    CheckSameClass(source);
    points = static_cast<ChFunction_Recorder *>(source)->points;
}

bool ChFunction_Recorder::AddPoint(double x, double y, double w)
{
    if (!finite(x) || !finite(y) || !finite(w)) return false;
    // A recording adds its points in time order: a point after the last one goes at the end.
    if (points.empty() || points.back().x < x) {
        // The limit is checked only where a point would be added, so replacing an existing one
        // still works when the recorder is full.
        if ((int)points.size() >= MAX_POINTS) return false;
        points.push_back({x, y, w});
        return true;
    }
    // Finds the first point at or after x. One with exactly this x is overwritten; otherwise the
    // new point goes in before it, which keeps the order.
    auto it = std::lower_bound(points.begin(), points.end(), x, [](const Point &p, double v) { return p.x < v; });
    if (it != points.end() && it->x == x) {
        *it = {x, y, w};
        return true;
    }
    if ((int)points.size() >= MAX_POINTS) return false;
    points.insert(it, {x, y, w});
    return true;
}

// Records a point and drops those later than x - dx, so a recording that jumps back in time
// overwrites its old tail. With points at 0, 1, 2 and 3, adding x = 2.5 with dx = 1 removes 2 and
// 3 and leaves 0, 1 and 2.5.
bool ChFunction_Recorder::AddPointClean(double x, double y, double dx)
{
    if (!finite(x) || !finite(y) || !finite(dx)) return false;
    const double from = x - dx;
    if (points.empty() || points.back().x <= from) return AddPoint(x, y, 1.0); // nothing to remove
    // The search returns the first point strictly after the cut, so one lying exactly on it is
    // kept.
    auto it = std::upper_bound(points.begin(), points.end(), from, [](double v, const Point &p) { return v < p.x; });
    points.erase(it, points.end());
    return AddPoint(x, y, 1.0);
}

// Index of the last point at or before x, or -1 when x lies before the first point or there are
// none. With points at 0, 1 and 2, x = 1 gives 1, so a knot belongs to the piece on its right.
int ChFunction_Recorder::segment(double x) const
{
    auto it = std::upper_bound(points.begin(), points.end(), x, [](double v, const Point &p) { return v < p.x; });
    return (int)(it - points.begin()) - 1;
}

double ChFunction_Recorder::Get_y(double x)
{
    if (points.empty()) return 0;
    const int i = segment(x);
    if (i < 0) return points.front().y;
    // The end values are held outside the recording. This test also ensures that point i + 1
    // exists for the interpolation.
    if (i + 1 >= (int)points.size()) return points.back().y;
    const Point &a = points[i], &b = points[i + 1];
    // Linear between the two neighbours: (0, 0) and (2, 10) give 2.5 at x = 0.5. The divisor is
    // above zero because no two points share an x.
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

double ChFunction_Recorder::Get_y_dx(double x)
{
    const int i = segment(x);
    // The slope is 0 wherever Get_y holds an end value, and at the last point as well. An empty
    // recorder gets -1 from segment and ends here too.
    if (i < 0 || i + 1 >= (int)points.size()) return 0;
    const Point &a = points[i], &b = points[i + 1];
    return (b.y - a.y) / (b.x - a.x);
}

// Straight pieces: no acceleration inside a piece.
double ChFunction_Recorder::Get_y_dxdx(double) { return 0; }

void ChFunction_Recorder::Extimate_x_range(double &xmin, double &xmax)
{
    if (points.size() < 2 || !(points.back().x > points.front().x)) {
        ChFunction::Extimate_x_range(xmin, xmax);
        // A single point gives no width, so the range is one unit long and starts at that point.
        if (!points.empty()) xmin = points.front().x, xmax = points.front().x + 1;
        return;
    }
    xmin = points.front().x;
    xmax = points.back().x;
}

namespace {

// The recorder's largest (or smallest) value over [xmin, xmax]: its ends and the points between.
double recorder_extreme(ChFunction_Recorder &f, double xmin, double xmax, bool highest)
{
    if (xmin > xmax) std::swap(xmin, xmax);
    double best = highest ? end_max(f, xmin, xmax, 0) : end_min(f, xmin, xmax, 0);
    // The law is made of straight pieces, so its extremes lie at a recorded point or at an end of
    // the range. The result is exact and needs no sampling.
    for (const ChFunction_Recorder::Point &p : f.GetPoints())
        if (p.x >= xmin && p.x <= xmax) best = highest ? std::max(best, p.y) : std::min(best, p.y);
    return best;
}

} // namespace

double ChFunction_Recorder::Compute_max(double xmin, double xmax, double sampling, int derivate)
{
    // Derivatives have no such shortcut here and go through the sampling of the base class.
    if (derivate != 0) return ChFunction::Compute_max(xmin, xmax, sampling, derivate);
    return recorder_extreme(*this, xmin, xmax, true);
}

double ChFunction_Recorder::Compute_min(double xmin, double xmax, double sampling, int derivate)
{
    if (derivate != 0) return ChFunction::Compute_min(xmin, xmax, sampling, derivate);
    return recorder_extreme(*this, xmin, xmax, false);
}

void ChFunction_Recorder::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_RECORDER  \n";
    for (const Point &p : points) out.Format("%g %g %g\n", p.x, p.y, p.w);
}

void ChFunction_Recorder::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << (int)points.size();
    for (const Point &p : points) out << p.x << p.y << p.w;
}

void ChFunction_Recorder::StreamIN(ChStreamInBinary &in)
{
    version(in, "recorder function");
    ChFunction::StreamIN(in);
    const int n = in.ReadCount(3 * sizeof(double));
    if (n > MAX_POINTS) throw ChException("A stored recorder holds too many points");
    std::vector<Point> read;
    read.reserve((size_t)n);
    for (int i = 0; i < n; i++) {
        Point p;
        p.x = take(in), p.y = take(in), p.w = take(in);
        // Reading bypasses AddPoint, so the strictly rising order has to be checked here.
        if (!read.empty() && !(p.x > read.back().x)) throw ChException("A stored recorder's points are not in order");
        read.push_back(p);
    }
    points.swap(read);
}

// ---- sequence ----

ChFunction_Sequence::ChFunction_Sequence(const ChFunction_Sequence &other) : ChFunction(other), start(other.start)
{
    // Reserving first means that adding the segments does not move them again.
    segments.reserve(other.segments.size());
    for (const Segment &s : other.segments) {
        Segment copy = s;
        // The copied segment still points at the other sequence's function. It gets a duplicate of
        // its own, because each sequence deletes its functions and sharing one would delete it
        // twice.
        copy.f = s.f->new_Duplicate();
        segments.push_back(copy);
    }
}

ChFunction_Sequence::~ChFunction_Sequence() { clear(); }

void ChFunction_Sequence::clear()
{
    // The sequence owns its functions through plain pointers, so they are deleted here before the
    // list forgets them.
    for (Segment &s : segments) delete s.f;
    segments.clear();
}

void ChFunction_Sequence::Copy(ChFunction *source)
{
    CheckSameClass(source);
    if (source == this) return;
    // The duplicates are made before the old segments go, so an exception while copying leaves
    // this sequence intact. After the swap the temporary holds an empty list and its destructor
    // deletes nothing.
    ChFunction_Sequence copy(*static_cast<ChFunction_Sequence *>(source));
    clear();
    start = copy.start;
    segments.swap(copy.segments);
}

bool ChFunction_Sequence::Set_start(double s)
{
    if (!keep(start, s)) return false;
    // The start time of each segment derives from this value, so all of them are worked out again.
    Setup();
    return true;
}

// On true the sequence owns the function and will delete it. On false it has not been taken and
// remains the caller's. A negative duration or weight, or a full list, gives false, while a null
// function throws.
bool ChFunction_Sequence::InsertFunct(ChFunction *function, double duration, double weight, bool c0, bool c1, bool c2,
                                      int position)
{
    if (!function) throw ChException("No function to insert into a sequence");
    if (!finite(duration) || duration < 0 || !finite(weight) || weight < 0) return false;
    if ((int)segments.size() >= MAX_SEGMENTS) return false;
    Segment s{function, duration, weight, c0, c1, c2, 0, 0, 0, 0};
    // A position below zero or past the end means append.
    if (position < 0 || position > (int)segments.size()) position = (int)segments.size();
    segments.insert(segments.begin() + position, s);
    Setup();
    return true;
}

bool ChFunction_Sequence::KillFunct(int position)
{
    if (position < 0 || position >= (int)segments.size()) return false;
    // The function goes with its segment, so a pointer obtained earlier from GetNthFunction is no
    // longer valid. Later segments move down one position.
    delete segments[position].f;
    segments.erase(segments.begin() + position);
    Setup();
    return true;
}

ChFunction *ChFunction_Sequence::GetNthFunction(int n) const
{
    return n >= 0 && n < (int)segments.size() ? segments[n].f : nullptr;
}

double ChFunction_Sequence::GetNthDuration(int n) const
{
    return n >= 0 && n < (int)segments.size() ? segments[n].duration : 0;
}

// Stores the duration only. The start times of later segments are computed in Setup, so the
// sequence needs a Setup call before they follow the change.
bool ChFseqNode::SetDuration(double d)
{
    if (!std::isfinite(d) || d < 0) return false;
    duration = d;
    return true;
}

// The pointer leads into the segment vector, so inserting or removing a segment can leave it
// dangling.
ChFseqNode *ChFunction_Sequence::GetNthNode(int n)
{
    return n >= 0 && n < (int)segments.size() ? &segments[n] : nullptr;
}

// Rebuilds what is derived in each segment: its start time and its three offsets. The walk goes
// front to back because each segment builds on the finished values of the one before, and it has
// to run after any change to the start, the list or a duration.
void ChFunction_Sequence::Setup()
{
    double t = start;
    for (size_t i = 0; i < segments.size(); i++) {
        Segment &s = segments[i];
        s.t_start = t;
        s.Iy = s.Iydt = s.Iydtdt = 0;
        // The first segment has nothing to join on to, so its offsets stay zero.
        if (i > 0) {
            const Segment &p = segments[i - 1];
            const double d = p.duration;
            if (s.c0) s.Iy = p.f->Get_y(d) + p.Iy - s.f->Get_y(0);
            if (s.c1) s.Iydt = p.f->Get_y_dx(d) + p.Iydt - s.f->Get_y_dx(0);
            if (s.c2) s.Iydtdt = p.f->Get_y_dxdx(d) + p.Iydtdt - s.f->Get_y_dxdx(0);
        }
        t += s.duration;
    }
}

// Tests x against the end of each segment, so a boundary belongs to the later one. With start 0
// and durations 2 and 3, x = 2 falls in the second. An x before the start gives the first segment
// whose end lies after it, and one past the end gives the last.
const ChFunction_Sequence::Segment *ChFunction_Sequence::at(double x) const
{
    if (segments.empty()) return nullptr;
    for (const Segment &s : segments)
        if (x < s.t_start + s.duration) return &s;
    return &segments.back();
}

// A shifted segment: y + Iy + Iydt u + Iydtdt u^2 / 2 over its own u = x - start.
double ChFunction_Sequence::value(double x, int derivate) const
{
    const Segment *s = at(x);
    if (!s) return 0;
    // Each function sees time counted from its own segment's start. Outside the sequence u becomes
    // negative or exceeds the duration, so the first or last function is simply continued.
    const double u = x - s->t_start;
    switch (derivate) {
    case 0: return s->f->Get_y(u) + s->Iy + s->Iydt * u + s->Iydtdt * u * u / 2;
    case 1: return s->f->Get_y_dx(u) + s->Iydt + s->Iydtdt * u;
    default: return s->f->Get_y_dxdx(u) + s->Iydtdt;
    }
}

double ChFunction_Sequence::Get_y(double x) { return value(x, 0); }
double ChFunction_Sequence::Get_y_dx(double x) { return value(x, 1); }
double ChFunction_Sequence::Get_y_dxdx(double x) { return value(x, 2); }
double ChFunction_Sequence::Get_weight(double x)
{
    const Segment *s = at(x);
    // An empty sequence has the neutral weight 1.
    return s ? s->weight : 1.0;
}

void ChFunction_Sequence::Extimate_x_range(double &xmin, double &xmax)
{
    double total = 0;
    for (const Segment &s : segments) total += s.duration;
    xmin = start;
    // An empty sequence, or one whose durations are all zero, reports a range one unit long, so
    // callers get one with some width.
    xmax = start + (total > 0 ? total : 1.0);
}

void ChFunction_Sequence::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_SEQUENCE  \n";
    for (Segment &s : segments) {
        out.Format("duration = %g weight = %g\n", s.duration, s.weight);
        s.f->StreamOUT(out);
    }
}

void ChFunction_Sequence::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    // Start times and offsets are not written, as the reader gets them back by running Setup.
    out << start << (int)segments.size();
    for (const Segment &s : segments) {
        out << s.duration << s.weight << s.c0 << s.c1 << s.c2;
        StreamOutFunction(out, s.f);
    }
}

void ChFunction_Sequence::StreamIN(ChStreamInBinary &in)
{
    version(in, "sequence function");
    ChFunction::StreamIN(in);
    const double st = take(in);
    // A segment takes at least its two numbers, its flags and a class name.
    const int n = in.ReadCount(2 * sizeof(double) + 3 + 4);
    if (n > MAX_SEGMENTS) throw ChException("A stored sequence holds too many segments");
    // The temporary owns the functions read so far, so if a later segment throws its destructor
    // frees them and this sequence is unchanged.
    ChFunction_Sequence read;
    read.start = st;
    for (int i = 0; i < n; i++) {
        const double duration = take(in), weight = take(in);
        bool c0 = false, c1 = false, c2 = false;
        in >> c0 >> c1 >> c2;
        // Checked before the function is read, so at this throw no function is held outside the
        // temporary.
        if (duration < 0 || weight < 0) throw ChException("A stored sequence has a negative duration or weight");
        ChFunction *f = StreamInFunction(in);
        read.segments.push_back({f, duration, weight, c0, c1, c2, 0, 0, 0, 0});
    }
    clear();
    start = read.start;
    segments.swap(read.segments);
    // The segments were read with zero start times and offsets, and they are usable only after
    // this.
    Setup();
}

// ---- motion capture samples ----

ChFunction_Mocap::ChFunction_Mocap(const std::vector<double> &samples, double rate)
{
    // Both values go through the setters, so a refused rate or sample list leaves that member at
    // its initial value and the constructor reports nothing.
    Set_samp_freq(rate);
    Set_array(samples);
}

void ChFunction_Mocap::Copy(ChFunction *source)
{
    CheckSameClass(source);
    auto *m = static_cast<ChFunction_Mocap *>(source);
    samp_freq = m->samp_freq;
    array_y = m->array_y;
}

bool ChFunction_Mocap::Set_samp_freq(double f)
{
    if (!finite(f) || !(f > 0)) return false;
    samp_freq = f;
    return true;
}

bool ChFunction_Mocap::Set_array(const std::vector<double> &samples)
{
    if (samples.size() > (size_t)MAX_SAMPLES) return false;
    // All samples are checked before the copy, so one bad value leaves the old list in place.
    for (double v : samples)
        if (!finite(v)) return false;
    array_y = samples;
    return true;
}

bool ChFunction_Mocap::Set_samples(int n)
{
    if (n < 0 || n > MAX_SAMPLES) return false;
    // Existing samples are kept up to the new count and added ones are 0.
    array_y.resize((size_t)n, 0.0);
    return true;
}

bool ChFunction_Mocap::Set_array_y(const ChMatrix<double> &m)
{
    // The matrix has to be a single row with exactly as many columns as there are samples now, so
    // call Set_samples first to change the count.
    if (m.GetRows() != 1 || m.GetColumns() != Get_samples()) return false;
    std::vector<double> read((size_t)m.GetColumns());
    for (int i = 0; i < m.GetColumns(); i++)
        if (!finite(read[(size_t)i] = m.GetElement(0, i))) return false;
    array_y.swap(read);
    return true;
}

double ChFunction_Mocap::Get_y(double x)
{
    if (array_y.empty()) return 0;
    // u is the position counted in samples: at a rate of 100, x = 0.025 gives 2.5, halfway between
    // samples 2 and 3.
    const double u = x * samp_freq;
    // The negated test sends NaN to the first sample, together with every x at or before 0. The
    // cast to an index below therefore sees only positive values.
    if (!(u > 0)) return array_y.front();
    const double last = (double)(array_y.size() - 1);
    // Past this test i + 1 is a valid index, which the interpolation needs.
    if (u >= last) return array_y.back();
    const size_t i = (size_t)u;
    const double f = u - (double)i;
    return array_y[i] + (array_y[i + 1] - array_y[i]) * f;
}

double ChFunction_Mocap::Get_y_dx(double x)
{
    if (array_y.size() < 2) return 0;
    const double u = x * samp_freq;
    if (!(u >= 0) || u >= (double)(array_y.size() - 1)) return 0;
    const size_t i = (size_t)u;
    // The difference is per sample, and multiplying by the rate makes it per unit of x.
    return (array_y[i + 1] - array_y[i]) * samp_freq;
}

double ChFunction_Mocap::Get_y_dxdx(double) { return 0; }

void ChFunction_Mocap::Extimate_x_range(double &xmin, double &xmax)
{
    xmin = 0;
    // n samples span n - 1 intervals: 101 samples at a rate of 100 cover 1. With fewer than two
    // samples the range is 0 to 1.
    xmax = array_y.size() > 1 ? (double)(array_y.size() - 1) / samp_freq : 1.0;
}

void ChFunction_Mocap::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_MOCAP  \n";
    out.Format("rate = %g samples = %d\n", samp_freq, Get_samples());
}

void ChFunction_Mocap::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << samp_freq << (int)array_y.size();
    for (double v : array_y) out << v;
}

void ChFunction_Mocap::StreamIN(ChStreamInBinary &in)
{
    version(in, "motion capture function");
    ChFunction::StreamIN(in);
    const double rate = take(in);
    // The setter's rule is applied here as well, because the rate is assigned directly and
    // Extimate_x_range divides by it.
    if (!(rate > 0)) throw ChException("A stored motion capture function has no rate");
    const int n = in.ReadCount(sizeof(double));
    if (n > MAX_SAMPLES) throw ChException("A stored motion capture function holds too many samples");
    std::vector<double> read((size_t)n);
    for (double &v : read) v = take(in);
    samp_freq = rate;
    array_y.swap(read);
}

namespace {

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A stored operand: a function of the factory's classes.
void take_function(ChStreamInBinary &in, ChFunctionOwner &into) { into.reset(StreamInFunction(in)); }

std::string take_text(ChStreamInBinary &in, size_t most)
{
    std::string t;
    in >> t;
    // The limit matches the one the command setters cut to, so a command stored through them can
    // be read back.
    if (t.size() > most) throw ChException("A stored function's text is too long");
    return t;
}

} // namespace

// ---- polynomial ----

void ChFunction_Poly::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Poly *>(source);
}

// An order out of range is clamped, not refused. Lowering it keeps the higher coefficients, which
// count again if the order is raised.
void ChFunction_Poly::Set_order(int o) { order = std::max(0, std::min(o, MAX_ORDER)); }

// Any index up to MAX_ORDER is accepted, even above the current order, where the coefficient has
// no effect on the value.
bool ChFunction_Poly::Set_coeff(double c, int i)
{
    if (i < 0 || i > MAX_ORDER) return false;
    return keep(coeff[i], c);
}

double ChFunction_Poly::Get_y(double x)
{
    double y = 0;
    // Horner's scheme, from the highest power down. Coefficients 1, 2, 3 at x = 2 run 3, then 3 *
    // 2 + 2 = 8, then 8 * 2 + 1 = 17, which is 1 + 2x + 3x^2.
    for (int i = order; i >= 0; i--) y = y * x + coeff[i];
    return y;
}

double ChFunction_Poly::Get_y_dx(double x)
{
    double y = 0;
    // The same scheme on the differentiated terms: for those coefficients at x = 2 it runs 6, then
    // 6 * 2 + 2 = 14.
    for (int i = order; i >= 1; i--) y = y * x + i * coeff[i];
    return y;
}

double ChFunction_Poly::Get_y_dxdx(double x)
{
    double y = 0;
    // For an order below 2 the loop does not run and the result is 0.
    for (int i = order; i >= 2; i--) y = y * x + i * (i - 1) * coeff[i];
    return y;
}

void ChFunction_Poly::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_POLY  \n";
    out.Format("order = %d\n", order);
    for (int i = 0; i <= MAX_ORDER; i++) out.Format("C%d = %g\n", i, coeff[i]);
}

void ChFunction_Poly::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << order;
    // The whole coefficient array is written whatever the order is, and the reader takes the same
    // fixed number.
    for (double c : coeff) out << c;
}

void ChFunction_Poly::StreamIN(ChStreamInBinary &in)
{
    version(in, "polynomial function");
    ChFunction::StreamIN(in);
    int o = 0;
    in >> o;
    if (o < 0 || o > MAX_ORDER) throw ChException("A stored polynomial has an order beyond 5");
    double read[MAX_ORDER + 1];
    for (double &c : read) c = take(in);
    order = o;
    std::copy(read, read + MAX_ORDER + 1, coeff);
}

// ---- sigma ramp ----

void ChFunction_Sigma::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Sigma *>(source);
}

bool ChFunction_Sigma::Set_amp(double v) { return keep(amp, v); }
bool ChFunction_Sigma::Set_start(double v) { return keep(start, v); }
bool ChFunction_Sigma::Set_end(double v) { return keep(end, v); }

double ChFunction_Sigma::Get_y(double x)
{
    // With no width left the ramp becomes a step at start, which avoids dividing by zero below.
    if (!(end > start)) return x < start ? 0 : amp;
    const double t = (x - start) / (end - start);
    if (t <= 0) return 0;
    if (t >= 1) return amp;
    // The cubic leaves 0 and reaches amp with zero slope at both ends. From 0 to 2 with amp 10, x
    // = 0.5 gives t = 0.25 and 10 * 0.15625 = 1.5625.
    return amp * (3 * t * t - 2 * t * t * t);
}

double ChFunction_Sigma::Get_y_dx(double x)
{
    if (!(end > start)) return 0;
    const double l = end - start, t = (x - start) / l;
    if (t <= 0 || t >= 1) return 0;
    // The division by l comes from the chain rule, since t is x scaled by the ramp's length. The
    // second derivative takes it twice.
    return amp * (6 * t - 6 * t * t) / l;
}

double ChFunction_Sigma::Get_y_dxdx(double x)
{
    if (!(end > start)) return 0;
    const double l = end - start, t = (x - start) / l;
    if (t <= 0 || t >= 1) return 0;
    // Changes sign at the middle of the ramp. It does not fade out at the ends: at the start it
    // jumps from 0 to 6 * amp / l^2.
    return amp * (6 - 12 * t) / (l * l);
}

void ChFunction_Sigma::Extimate_x_range(double &xmin, double &xmax)
{
    // A ramp without width has no range of its own, so the base supplies one.
    if (!(end > start)) return ChFunction::Extimate_x_range(xmin, xmax);
    xmin = start;
    xmax = end;
}

void ChFunction_Sigma::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_SIGMA  \n";
    out.Format("start = %g\nend = %g\namp = %g\n", start, end, amp);
}

void ChFunction_Sigma::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << start << end << amp;
}

void ChFunction_Sigma::StreamIN(ChStreamInBinary &in)
{
    version(in, "sigma function");
    ChFunction::StreamIN(in);
    const double s0 = take(in), e = take(in), a = take(in);
    start = s0, end = e, amp = a;
}

// ---- constant acceleration ----

ChFunction_ConstAcc::ChFunction_ConstAcc(double h, double av, double aw, double end)
    : h(std::isfinite(h) ? h : 0), av(0), aw(1), end(1)
{
    // Inside the constructor these names mean the parameters, which hide the members, so the
    // setters are what carry the values across.
    Set_end(end);
    // The order of the last two calls decides conflicts, as each setter is bounded by the other
    // member. Asking for av 0.8 and aw 0.6 gives 0.6 for both; the other order would give 0.8.
    Set_aw(aw);
    Set_av(av);
}

void ChFunction_ConstAcc::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_ConstAcc *>(source);
}

bool ChFunction_ConstAcc::Set_h(double v) { return keep(h, v); }
bool ChFunction_ConstAcc::Set_end(double v) { return finite(v) && keep(end, std::max(v, 0.0)); }
// Together with Set_aw this keeps 0 <= av <= aw <= 1, so the acceleration phase cannot end after
// the constant-speed phase.
bool ChFunction_ConstAcc::Set_av(double v) { return finite(v) && keep(av, std::min(clamp01(v), aw)); }
bool ChFunction_ConstAcc::Set_aw(double v) { return finite(v) && keep(aw, std::max(clamp01(v), av)); }

namespace {

// The phases of a constant-acceleration rise: the ends of acceleration and constant speed, and
// the top speed that makes the rise h.
struct AccPhases {
    double ev, ew, v;
};

AccPhases acc_phases(double h, double av, double aw, double end)
{
    const double ev = av * end, ew = aw * end;
    // The speed curve is a trapezoid of area h, with parallel sides end and ew - ev, which gives
    // v. For h = 6, end = 4, av = 0.25 and aw = 0.75 the phases end at 1 and 3, and v = 12 / 6 =
    // 2.
    return {ev, ew, 2 * h / (end - ev + ew)};
}

} // namespace

double ChFunction_ConstAcc::Get_y(double x)
{
    if (x <= 0) return 0;
    if (x >= end) return h;
    const AccPhases p = acc_phases(h, av, aw, end);
    // Reached only for x between 0 and ev, so ev is above zero here; with av = 0 the branch is
    // skipped. In the example with h = 6 the rise reaches 1 at x = 1, 5 at x = 3 and 6 at the end.
    if (x < p.ev) return p.v * x * x / (2 * p.ev);
    if (x <= p.ew) return p.v * (x - p.ev / 2);
    // The rise at constant speed less what braking takes away. Here x lies between ew and end, so
    // the divisor is above zero.
    return p.v * (x - p.ev / 2) - p.v * (x - p.ew) * (x - p.ew) / (2 * (end - p.ew));
}

double ChFunction_ConstAcc::Get_y_dx(double x)
{
    if (x <= 0 || x >= end) return 0;
    const AccPhases p = acc_phases(h, av, aw, end);
    if (x < p.ev) return p.v * x / p.ev;
    if (x <= p.ew) return p.v;
    return p.v - p.v * (x - p.ew) / (end - p.ew);
}

double ChFunction_ConstAcc::Get_y_dxdx(double x)
{
    if (x <= 0 || x >= end) return 0;
    const AccPhases p = acc_phases(h, av, aw, end);
    // The same branch order as in Get_y guards these divisions when a phase has no length.
    if (x < p.ev) return p.v / p.ev;
    if (x <= p.ew) return 0;
    return -p.v / (end - p.ew);
}

void ChFunction_ConstAcc::Extimate_x_range(double &xmin, double &xmax)
{
    xmin = 0;
    // A zero end would give an empty range, so 1 stands in for it.
    xmax = end > 0 ? end : 1;
}

void ChFunction_ConstAcc::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_CONSTACC  \n";
    out.Format("h = %g\nend = %g\naw = %g\nav = %g\n", h, end, aw, av);
}

void ChFunction_ConstAcc::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << h << aw << av << end;
}

void ChFunction_ConstAcc::StreamIN(ChStreamInBinary &in)
{
    version(in, "constant acceleration function");
    ChFunction::StreamIN(in);
    const double h1 = take(in), aw1 = take(in), av1 = take(in), end1 = take(in);
    // The fields are assigned directly, so the order the setters keep is demanded here. A record
    // that breaks it is refused, not clamped.
    if (end1 < 0 || av1 < 0 || av1 > aw1 || aw1 > 1)
        throw ChException("A stored constant acceleration function has phases out of order");
    h = h1, aw = aw1, av = av1, end = end1;
}

// ---- polynomial 3-4-5 ----

void ChFunction_Poly345::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Poly345 *>(source);
}

bool ChFunction_Poly345::Set_h(double v) { return keep(h, v); }
// A negative end is stored as 0. The law is then a step, 0 up to x = 0 and h after it, and the
// division by end is not reached.
bool ChFunction_Poly345::Set_end(double v) { return finite(v) && keep(end, std::max(v, 0.0)); }

double ChFunction_Poly345::Get_y(double x)
{
    if (x <= 0) return 0;
    if (x >= end) return h;
    const double t = x / end;
    // Speed and acceleration are both zero at the two ends, so the law joins a standstill without
    // a jump in either. At t = 0.5 the factor is 0.125 * 4 = 0.5, half the rise.
    return h * t * t * t * (10 - 15 * t + 6 * t * t);
}

double ChFunction_Poly345::Get_y_dx(double x)
{
    if (x <= 0 || x >= end) return 0;
    const double t = x / end;
    // The bracket equals (1 - t)^2, so the slope is symmetric about the middle, where it peaks at
    // 1.875 * h / end.
    return h * 30 * t * t * (1 - 2 * t + t * t) / end;
}

double ChFunction_Poly345::Get_y_dxdx(double x)
{
    if (x <= 0 || x >= end) return 0;
    const double t = x / end;
    // The bracket equals (1 - t)(1 - 2t), so the acceleration is zero at both ends and in the
    // middle, where it changes sign.
    return h * 60 * t * (1 - 3 * t + 2 * t * t) / (end * end);
}

void ChFunction_Poly345::Extimate_x_range(double &xmin, double &xmax)
{
    xmin = 0;
    xmax = end > 0 ? end : 1;
}

void ChFunction_Poly345::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_POLY345  \n";
    out.Format("h = %g\nend = %g\n", h, end);
}

void ChFunction_Poly345::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << h << end;
}

void ChFunction_Poly345::StreamIN(ChStreamInBinary &in)
{
    version(in, "polynomial 3-4-5 function");
    ChFunction::StreamIN(in);
    const double h1 = take(in), end1 = take(in);
    if (end1 < 0) throw ChException("A stored polynomial 3-4-5 function has a negative end");
    h = h1, end = end1;
}

// ---- cubic fillet ----

void ChFunction_Fillet3::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Fillet3 *>(source);
}

namespace {

bool keep_and(ChFunction_Fillet3 &f, double &field, double v)
{
    if (!keep(field, v)) return false;
    // The cubic's coefficients derive from all five parameters, so any accepted change recomputes
    // them.
    f.SetupCoefficients();
    return true;
}

} // namespace

// The comparison is false for NaN and for negative ends, and infinity is refused by keep.
bool ChFunction_Fillet3::Set_end(double v) { return v >= 0 && keep_and(*this, end, v); }
bool ChFunction_Fillet3::Set_y1(double v) { return keep_and(*this, y1, v); }
bool ChFunction_Fillet3::Set_y2(double v) { return keep_and(*this, y2, v); }
bool ChFunction_Fillet3::Set_dy1(double v) { return keep_and(*this, dy1, v); }
bool ChFunction_Fillet3::Set_dy2(double v) { return keep_and(*this, dy2, v); }

void ChFunction_Fillet3::SetupCoefficients()
{
    c4 = y1;
    c3 = dy1;
    c1 = c2 = 0;
    // Without a length there is no cubic to fit. The two leading coefficients stay 0, and Get_y
    // then only steps from y1 to y2.
    if (!(end > 0)) return;
    // a is the rise left over after following the first slope, and b is the change of slope.
    // Matching value and slope at end gives two equations for c1 and c2. With y from 0 to 1, flat
    // ends and end = 1, a = 1 and b = 0 give c1 = -2 and c2 = 3, that is 3x^2 - 2x^3.
    const double a = y2 - y1 - dy1 * end, b = dy2 - dy1;
    c1 = (b * end - 2 * a) / (end * end * end);
    c2 = (3 * a - b * end) / (end * end);
}

double ChFunction_Fillet3::Get_y(double x)
{
    if (x <= 0) return y1;
    if (x >= end) return y2;
    return ((c1 * x + c2) * x + c3) * x + c4;
}

double ChFunction_Fillet3::Get_y_dx(double x)
{
    // Outside the fillet the value is held, so the slope is 0 there and at the two end points. dy1
    // and dy2 shape only the inside.
    if (x <= 0 || x >= end) return 0;
    return (3 * c1 * x + 2 * c2) * x + c3;
}

double ChFunction_Fillet3::Get_y_dxdx(double x)
{
    if (x <= 0 || x >= end) return 0;
    return 6 * c1 * x + 2 * c2;
}

void ChFunction_Fillet3::Extimate_x_range(double &xmin, double &xmax)
{
    xmin = 0;
    xmax = end > 0 ? end : 1;
}

void ChFunction_Fillet3::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_FILLET3  \n";
    out.Format("end = %g\ny1 = %g\ny2 = %g\ndy1 = %g\ndy2 = %g\n", end, y1, y2, dy1, dy2);
}

void ChFunction_Fillet3::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << end << y1 << y2 << dy1 << dy2;
}

void ChFunction_Fillet3::StreamIN(ChStreamInBinary &in)
{
    version(in, "fillet function");
    ChFunction::StreamIN(in);
    const double e = take(in), a = take(in), b = take(in), da = take(in), db = take(in);
    if (e < 0) throw ChException("A stored fillet function has a negative end");
    end = e, y1 = a, y2 = b, dy1 = da, dy2 = db;
    // The coefficients are not in the record and have to be rebuilt from the values just read.
    SetupCoefficients();
}

// ---- operation ----

ChFunction_Operation::ChFunction_Operation() : fa(new ChFunction_Const(0)), fb(new ChFunction_Const(0)) {}

void ChFunction_Operation::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Operation *>(source);
}

bool ChFunction_Operation::Set_optype(int op)
{
    if (op < ChOP_ADD || op > ChOP_FUNCT) return false;
    op_type = op;
    return true;
}

bool ChFunction_Operation::Set_fa(ChFunction *f)
{
    // Null is refused because evaluation dereferences both operands without a check. The
    // constructor gives each a constant 0 for the same reason.
    if (!f) return false;
    fa.reset(f);
    return true;
}

bool ChFunction_Operation::Set_fb(ChFunction *f)
{
    if (!f) return false;
    fb.reset(f);
    return true;
}

double ChFunction_Operation::value(double x)
{
    ChFunction &a = *fa.get(), &b = *fb.get();
    switch (op_type) {
    case ChOP_ADD: return a.Get_y(x) + b.Get_y(x);
    case ChOP_SUB: return a.Get_y(x) - b.Get_y(x);
    case ChOP_MUL: return a.Get_y(x) * b.Get_y(x);
    case ChOP_DIV: return a.Get_y(x) / b.Get_y(x);
    case ChOP_POW: return pow(a.Get_y(x), b.Get_y(x));
    case ChOP_MAX: return std::max(a.Get_y(x), b.Get_y(x));
    case ChOP_MIN: return std::min(a.Get_y(x), b.Get_y(x));
    case ChOP_MODULO: return fmod(a.Get_y(x), b.Get_y(x));
    // Only the first operand counts here, but the second still exists and is stored.
    case ChOP_FABS: return fabs(a.Get_y(x));
    // The composition: the second operand is evaluated first and its value becomes the argument of
    // the first.
    case ChOP_FUNCT: return a.Get_y(b.Get_y(x));
    default: return 0;
    }
}

double ChFunction_Operation::Get_y(double x) { return value(x); }

// By formula for sums, differences, products and the composition; else by differences.
double ChFunction_Operation::Get_y_dx(double x)
{
    ChFunction &a = *fa.get(), &b = *fb.get();
    switch (op_type) {
    case ChOP_ADD: return a.Get_y_dx(x) + b.Get_y_dx(x);
    case ChOP_SUB: return a.Get_y_dx(x) - b.Get_y_dx(x);
    case ChOP_MUL: return a.Get_y_dx(x) * b.Get_y(x) + a.Get_y(x) * b.Get_y_dx(x);
    case ChOP_FUNCT: return a.Get_y_dx(b.Get_y(x)) * b.Get_y_dx(x);
    default: return ChFunction::Get_y_dx(x);
    }
}

double ChFunction_Operation::Get_y_dxdx(double x)
{
    ChFunction &a = *fa.get(), &b = *fb.get();
    switch (op_type) {
    case ChOP_ADD: return a.Get_y_dxdx(x) + b.Get_y_dxdx(x);
    case ChOP_SUB: return a.Get_y_dxdx(x) - b.Get_y_dxdx(x);
    case ChOP_MUL:
        return a.Get_y_dxdx(x) * b.Get_y(x) + 2 * a.Get_y_dx(x) * b.Get_y_dx(x) + a.Get_y(x) * b.Get_y_dxdx(x);
    case ChOP_FUNCT: {
        const double u = b.Get_y(x), du = b.Get_y_dx(x);
        // The chain rule applied twice. With a = x^2 and b = 3x at x = 1, u and du are both 3, and
        // 2 * 9 + 6 * 0 = 18, the second derivative of 9x^2.
        return a.Get_y_dxdx(u) * du * du + a.Get_y_dx(u) * b.Get_y_dxdx(x);
    }
    default: return ChFunction::Get_y_dxdx(x);
    }
}

// Only the first operand decides the range, whatever the operator is.
void ChFunction_Operation::Extimate_x_range(double &xmin, double &xmax) { fa.get()->Extimate_x_range(xmin, xmax); }

void ChFunction_Operation::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_OPERATION  \n";
    out.Format("operation = %d\n", op_type);
    fa.get()->StreamOUT(out);
    fb.get()->StreamOUT(out);
}

void ChFunction_Operation::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << op_type;
    StreamOutFunction(out, fa.get());
    StreamOutFunction(out, fb.get());
}

void ChFunction_Operation::StreamIN(ChStreamInBinary &in)
{
    version(in, "operation function");
    ChFunction::StreamIN(in);
    int op = 0;
    in >> op;
    if (op < ChOP_ADD || op > ChOP_FUNCT) throw ChException("A stored operation has an unknown operator");
    // Both operands are read into locals before any member changes, so a bad second operand leaves
    // this function as it was.
    ChFunctionOwner a, b;
    take_function(in, a);
    take_function(in, b);
    op_type = op;
    fa = a;
    fb = b;
}

// ---- noise ----

void ChFunction_Noise::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Noise *>(source);
}

bool ChFunction_Noise::Set_amp(double v) { return keep(amp, v); }
bool ChFunction_Noise::Set_freq(double v) { return keep(freq, v); }
bool ChFunction_Noise::Set_amp_ratio(double v) { return keep(amp_ratio, v); }
// Clamped to at least one octave, while the reader refuses a count outside the same limits.
void ChFunction_Noise::Set_octaves(int n) { octaves = std::max(1, std::min(n, MAX_OCTAVES)); }

namespace {

// A value in [-0.5, 0.5] for each knot of each octave.
double knot(int64_t n, int octave)
{
    // The value depends only on the knot number and the octave, with no stored state, so the same
    // x gives the same noise on each call. The octave is mixed in so that octaves do not repeat
    // one another's knots.
    uint64_t z = (uint64_t)n + 0x9E3779B97F4A7C15ull * (uint64_t)(octave + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift leaves 53 bits, which a double holds exactly. Dividing by 2^53 gives a value from
    // 0 to just under 1, and taking off 0.5 centres it on zero.
    return (double)(z >> 11) / 9007199254740992.0 - 0.5;
}

// The knots of one octave joined smoothly.
double smooth_noise(double u, int octave)
{
    // Keeps the floor of u and the knot after it well inside the range of int64_t, because
    // converting a larger double is undefined.
    if (!std::isfinite(u) || fabs(u) > 4e18) return 0;
    // s runs from 0 to 1 with zero slope at both knots, so neighbouring pieces meet without a
    // corner. At t = 0.25 it is 0.15625.
    const double n = std::floor(u), t = u - n, s = t * t * (3 - 2 * t);
    const double a = knot((int64_t)n, octave), b = knot((int64_t)n + 1, octave);
    return a + (b - a) * s;
}

} // namespace

double ChFunction_Noise::Get_y(double x)
{
    double y = 0, a = amp, f = freq;
    for (int i = 0; i < octaves; i++) {
        // Each octave doubles the frequency and scales the amplitude by the ratio. With amp 1,
        // ratio 0.5 and three octaves the amplitudes are 1, 0.5 and 0.25, so the sum stays within
        // 0.5 * 1.75 = 0.875 either way.
        y += a * smooth_noise(x * f, i);
        a *= amp_ratio;
        f *= 2;
    }
    return y;
}

void ChFunction_Noise::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_NOISE  \n";
    out.Format("amp = %g\nfreq = %g\namp_ratio = %g\noctaves = %d\n", amp, freq, amp_ratio, octaves);
}

void ChFunction_Noise::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << amp << freq << amp_ratio << octaves;
}

void ChFunction_Noise::StreamIN(ChStreamInBinary &in)
{
    version(in, "noise function");
    ChFunction::StreamIN(in);
    const double a = take(in), f = take(in), r = take(in);
    int n = 0;
    in >> n;
    if (n < 1 || n > MAX_OCTAVES) throw ChException("A stored noise function has a wrong count of octaves");
    amp = a, freq = f, amp_ratio = r, octaves = n;
}

// ---- script expression ----

void ChFunction_Jscript::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Jscript *>(source);
}

void ChFunction_Jscript::Set_Command(const char *command)
{
    js_command.assign(command ? command : "");
    // Longer commands are cut to the length the reader accepts, so what is stored here can be read
    // back.
    if (js_command.size() > (size_t)MAX_COMMAND) js_command.resize(MAX_COMMAND);
    double y = 0;
    // The command is tried once at x = 0, so it has to give a finite value there. An empty command
    // or an absent engine also sets the error.
    js_error = eval(0, y) ? 0 : 1;
}

bool ChFunction_Jscript::eval(double x, double &y) const
{
    ChJavascriptEngine *engine = GLOBAL_Vars ? GLOBAL_Vars->scripting_engine : nullptr;
    if (!engine || js_command.empty() || !std::isfinite(x)) return false;
    char head[64];
    // The command sees its argument as the script variable x, declared on a line in front of it.
    // Seventeen digits carry a double over without loss.
    snprintf(head, sizeof head, "var x = %.17g;\n", x);
    double v = 0;
    // A result that is not finite counts as a failure, and y is left alone then.
    if (!engine->chjs_Eval((head + js_command).c_str(), &v) || !std::isfinite(v)) return false;
    y = v;
    return true;
}

double ChFunction_Jscript::Get_y(double x)
{
    // An error sticks: after the first failure the function gives 0 without running the script
    // again, until a command is set or read.
    if (js_error) return 0;
    double y = 0;
    if (eval(x, y)) return y;
    js_error = 1;
    return 0;
}

void ChFunction_Jscript::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_JSCRIPT  \n";
    out << "Command = " << js_command << "\n";
}

void ChFunction_Jscript::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << js_command;
}

// The command is not run while it is read: a stored file evaluates nothing until its values are
// asked for.
void ChFunction_Jscript::StreamIN(ChStreamInBinary &in)
{
    version(in, "script function");
    ChFunction::StreamIN(in);
    js_command = take_text(in, MAX_COMMAND);
    // Clears the error without a trial run, so the first Get_y decides whether the command works.
    js_error = 0;
}

// ---- numeric engine command ----

void ChFunction_Matlab::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Matlab *>(source);
}

void ChFunction_Matlab::Set_Command(const char *command)
{
    mat_command.assign(command ? command : "");
    if (mat_command.size() > (size_t)MAX_COMMAND) mat_command.resize(MAX_COMMAND);
}

// The command is kept and stored but not evaluated: value and derivatives are 0 whatever it says.
double ChFunction_Matlab::Get_y(double) { return 0; }
double ChFunction_Matlab::Get_y_dx(double) { return 0; }
double ChFunction_Matlab::Get_y_dxdx(double) { return 0; }

void ChFunction_Matlab::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_MATLAB  \n";
    out << "Command = " << mat_command << "\n";
}

void ChFunction_Matlab::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << mat_command;
}

void ChFunction_Matlab::StreamIN(ChStreamInBinary &in)
{
    version(in, "numeric engine function");
    ChFunction::StreamIN(in);
    mat_command = take_text(in, MAX_COMMAND);
}

// ---- kinds on one operand ----

ChFunction_OneOperand::ChFunction_OneOperand() : fa(new ChFunction_Const(0)) {}

// Refuses null, because the kinds built on the operand dereference it without a check.
bool ChFunction_OneOperand::Set_fa(ChFunction *f)
{
    if (!f) return false;
    fa.reset(f);
    return true;
}

void ChFunction_OneOperand::Extimate_x_range(double &xmin, double &xmax) { fa.get()->Extimate_x_range(xmin, xmax); }

void ChFunction_Derive::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Derive *>(source);
}

double ChFunction_Derive::Get_y(double x) { return fa.get()->Get_y_dx(x); }
// This function's value is already the operand's slope, so its own slope is the operand's second
// derivative.
double ChFunction_Derive::Get_y_dx(double x) { return fa.get()->Get_y_dxdx(x); }
// The operand's third derivative: differences of its second.
double ChFunction_Derive::Get_y_dxdx(double x) { return ChFunction::Get_y_dxdx(x); }

void ChFunction_Derive::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_DERIVE  \n";
    out.Format("order = %d\n", order);
    fa.get()->StreamOUT(out);
}

void ChFunction_Derive::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << order;
    StreamOutFunction(out, fa.get());
}

void ChFunction_Derive::StreamIN(ChStreamInBinary &in)
{
    version(in, "derivative function");
    ChFunction::StreamIN(in);
    int o = 0;
    in >> o;
    // First order is the only one accepted, as Get_y takes one derivative whatever the field says.
    if (o != 1) throw ChException("A stored derivative function has an unknown order");
    // The operand is read last and replaced only once it has been read completely, so a bad record
    // leaves the old one in place.
    take_function(in, fa);
}

ChFunction_Integrate::ChFunction_Integrate() { ComputeIntegral(); }

void ChFunction_Integrate::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Integrate *>(source);
}

// An accepted value empties the table, and the empty table is the sign for Get_y to compute it
// again. The comma expression then yields true. A refused value leaves the table alone.
bool ChFunction_Integrate::Set_C_start(double v) { return keep(C_start, v) && (array_x.clear(), true); }
bool ChFunction_Integrate::Set_x_start(double v) { return keep(x_start, v) && (array_x.clear(), true); }
bool ChFunction_Integrate::Set_x_end(double v) { return keep(x_end, v) && (array_x.clear(), true); }

void ChFunction_Integrate::Set_num_samples(int n)
{
    num_samples = std::max(1, std::min(n, MAX_SAMPLES));
    array_x.clear();
}

void ChFunction_Integrate::ComputeIntegral()
{
    // One entry more than the steps, all starting at the constant. If x_end does not lie after
    // x_start they stay that way and the integral is C_start everywhere.
    std::vector<double> table((size_t)num_samples + 1, C_start);
    if (x_end > x_start) {
        const double h = (x_end - x_start) / num_samples;
        double previous = fa.get()->Get_y(x_start);
        for (int i = 1; i <= num_samples; i++) {
            const double y = fa.get()->Get_y(x_start + h * i);
            // A running trapezoid sum. A constant 2 over [0, 1] in 4 steps with C_start 1 gives 1,
            // 1.5, 2, 2.5 and 3.
            table[i] = table[i - 1] + (previous + y) * h / 2;
            previous = y;
        }
    }
    // Swapped in only when complete, so an exception from the operand leaves no half-filled table.
    array_x.swap(table);
}

// The table is made at the first value asked after a change.
double ChFunction_Integrate::Get_y(double x)
{
    if (array_x.empty()) ComputeIntegral();
    // Before the start the integral holds its first entry, which is C_start. The negated test also
    // sends NaN here, so no NaN reaches the index cast.
    if (!(x_end > x_start) || !(x > x_start)) return array_x.front();
    const double u = (x - x_start) / (x_end - x_start) * num_samples;
    // Past the end the last entry is held. Below it, i + 1 stays within the num_samples + 1
    // entries.
    if (u >= num_samples) return array_x.back();
    const size_t i = (size_t)u;
    // In the example with four steps, x = 0.3 gives u = 1.2 and 1.5 + 0.5 * 0.2 = 1.6.
    return array_x[i] + (array_x[i + 1] - array_x[i]) * (u - (double)i);
}

// The slope of an integral is the operand itself, taken directly and not from the table. Outside
// the interval the integral is held, so the slope is 0.
double ChFunction_Integrate::Get_y_dx(double x) { return x >= x_start && x <= x_end ? fa.get()->Get_y(x) : 0; }
double ChFunction_Integrate::Get_y_dxdx(double x) { return x >= x_start && x <= x_end ? fa.get()->Get_y_dx(x) : 0; }

void ChFunction_Integrate::Extimate_x_range(double &xmin, double &xmax)
{
    if (!(x_end > x_start)) return ChFunction::Extimate_x_range(xmin, xmax);
    xmin = x_start;
    xmax = x_end;
}

void ChFunction_Integrate::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_INTEGRATE  \n";
    out.Format("order = %d\nC_start = %g\nx_start = %g\nx_end = %g\nnum_samples = %d\n", order, C_start, x_start, x_end,
               num_samples);
    fa.get()->StreamOUT(out);
}

void ChFunction_Integrate::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << order << C_start << x_start << x_end << num_samples;
    StreamOutFunction(out, fa.get());
}

void ChFunction_Integrate::StreamIN(ChStreamInBinary &in)
{
    version(in, "integral function");
    ChFunction::StreamIN(in);
    int o = 0, n = 0;
    in >> o;
    const double c = take(in), a = take(in), b = take(in);
    in >> n;
    if (o != 1) throw ChException("A stored integral function has an unknown order");
    if (n < 1 || n > MAX_SAMPLES) throw ChException("A stored integral function has a wrong count of samples");
    // The count and order are checked before the operand is replaced, and nothing after this line
    // can refuse the record.
    take_function(in, fa);
    C_start = c, x_start = a, x_end = b, num_samples = n;
    // The table belongs to the old operand and limits, so it is dropped and made again when a
    // value is asked for.
    array_x.clear();
}

void ChFunction_Mirror::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Mirror *>(source);
}

bool ChFunction_Mirror::Set_mirror_axis(double v) { return keep(mirror_axis, v); }

// Points past the axis are folded back: with the axis at 3, x = 5 reads the operand at 1.
double ChFunction_Mirror::Get_y(double x) { return fa.get()->Get_y(x <= mirror_axis ? x : 2 * mirror_axis - x); }

double ChFunction_Mirror::Get_y_dx(double x)
{
    // The folded argument runs backwards, so the slope changes sign past the axis.
    return x <= mirror_axis ? fa.get()->Get_y_dx(x) : -fa.get()->Get_y_dx(2 * mirror_axis - x);
}

double ChFunction_Mirror::Get_y_dxdx(double x)
{
    // Folding changes the sign twice for the second derivative, so it needs no minus.
    return fa.get()->Get_y_dxdx(x <= mirror_axis ? x : 2 * mirror_axis - x);
}

void ChFunction_Mirror::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_MIRROR  \n";
    out.Format("mirror_axis = %g\n", mirror_axis);
    fa.get()->StreamOUT(out);
}

void ChFunction_Mirror::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << mirror_axis;
    StreamOutFunction(out, fa.get());
}

void ChFunction_Mirror::StreamIN(ChStreamInBinary &in)
{
    version(in, "mirror function");
    ChFunction::StreamIN(in);
    const double axis = take(in);
    take_function(in, fa);
    mirror_axis = axis;
}

void ChFunction_Repeat::Copy(ChFunction *source)
{
    CheckSameClass(source);
    *this = *static_cast<ChFunction_Repeat *>(source);
}

bool ChFunction_Repeat::Set_window_start(double v) { return keep(window_start, v); }
// The comparison refuses NaN as well as negative lengths, while 0 is allowed and holds the value
// at window_start.
bool ChFunction_Repeat::Set_window_length(double v) { return v >= 0 && keep(window_length, v); }

double ChFunction_Repeat::at(double x) const
{
    if (!(window_length > 0) || !std::isfinite(x)) return window_start;
    // Phase is counted from x = 0, which maps to window_start. With start 1 and length 2, x = 5
    // leaves 1 and reads the operand at 2. fmod keeps the sign of x, so -0.5 leaves -0.5, becomes
    // 1.5 and reads at 2.5.
    double u = fmod(x, window_length);
    if (u < 0) u += window_length;
    // Adding the length to a tiny negative remainder can round up to the length itself, which
    // would fall just outside the window.
    if (u >= window_length) u = 0;
    return window_start + u;
}

double ChFunction_Repeat::Get_y(double x) { return fa.get()->Get_y(at(x)); }
// Within a window the mapping only shifts x, so derivatives pass through without a factor.
double ChFunction_Repeat::Get_y_dx(double x) { return fa.get()->Get_y_dx(at(x)); }
double ChFunction_Repeat::Get_y_dxdx(double x) { return fa.get()->Get_y_dxdx(at(x)); }

void ChFunction_Repeat::StreamOUT(ChStreamOutAscii &out)
{
    out << "FUNCT_REPEAT  \n";
    out.Format("window_start = %g\nwindow_length = %g\n", window_start, window_length);
    fa.get()->StreamOUT(out);
}

void ChFunction_Repeat::StreamOUT(ChStreamOutBinary &out)
{
    out.VersionWrite(1);
    ChFunction::StreamOUT(out);
    out << window_start << window_length;
    StreamOutFunction(out, fa.get());
}

void ChFunction_Repeat::StreamIN(ChStreamInBinary &in)
{
    version(in, "repeat function");
    ChFunction::StreamIN(in);
    const double start1 = take(in), length1 = take(in);
    if (length1 < 0) throw ChException("A stored repeat function has a negative window");
    // Read after the window check and before the members are assigned, so a failed operand leaves
    // the old window in place.
    take_function(in, fa);
    window_start = start1, window_length = length1;
}

// One registration object for each kind enters it in the class factory. A new kind needs its own
// here, because nested functions are rebuilt from their stored class names.
static ChClassRegister<ChFunction> register_function;
static ChClassRegister<ChFunction_Const> register_const;
static ChClassRegister<ChFunction_Ramp> register_ramp;
static ChClassRegister<ChFunction_Sine> register_sine;
static ChClassRegister<ChFunction_Recorder> register_recorder;
static ChClassRegister<ChFunction_Sequence> register_sequence;
static ChClassRegister<ChFunction_Mocap> register_mocap;
static ChClassRegister<ChFunction_Poly> register_poly;
static ChClassRegister<ChFunction_Sigma> register_sigma;
static ChClassRegister<ChFunction_ConstAcc> register_constacc;
static ChClassRegister<ChFunction_Poly345> register_poly345;
static ChClassRegister<ChFunction_Fillet3> register_fillet3;
static ChClassRegister<ChFunction_Operation> register_operation;
static ChClassRegister<ChFunction_Noise> register_noise;
static ChClassRegister<ChFunction_Jscript> register_jscript;
static ChClassRegister<ChFunction_Matlab> register_matlab;
static ChClassRegister<ChFunction_Derive> register_derive;
static ChClassRegister<ChFunction_Integrate> register_integrate;
static ChClassRegister<ChFunction_Mirror> register_mirror;
static ChClassRegister<ChFunction_Repeat> register_repeat;

} // namespace chrono
