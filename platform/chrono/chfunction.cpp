// The base of the library's functions.
#include "chrono/chfunction.h"

#include <math.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace chrono {

namespace {

int steps(double sampling)
{
    if (!(sampling >= 1)) return 1;
    return sampling > ChFunction::MAX_SAMPLES ? ChFunction::MAX_SAMPLES : (int)sampling;
}

// The samples x0 .. xn of [xmin, xmax] in n steps, each given to `f`.
template <class F>
void sample(double xmin, double xmax, double sampling, F f)
{
    const int n = steps(sampling);
    for (int i = 0; i <= n; i++) f(xmin + (xmax - xmin) * i / n);
}

} // namespace

double ChFunction::Get_y_dN(double x, int derivate)
{
    switch (derivate) {
    case 0: return Get_y(x);
    case 1: return Get_y_dx(x);
    case 2: return Get_y_dxdx(x);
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
    if (!(ymax - ymin > 1e-12)) {
        ymin -= 0.5;
        ymax += 0.5;
    }
}

double ChFunction::Compute_max(double xmin, double xmax, double sampling, int derivate)
{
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
    return sqrt(sum / count);
}

// The trapezoid rule over the samples.
double ChFunction::Compute_int(double xmin, double xmax, double sampling, int derivate)
{
    const int n = steps(sampling);
    const double h = (xmax - xmin) / n;
    double sum = 0, previous = Get_y_dN(xmin, derivate);
    for (int i = 1; i <= n; i++) {
        double y = Get_y_dN(xmin + h * i, derivate);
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

double ChFunction::Get_Ca_pos()
{
    double xmin, xmax, dy;
    rise(*this, xmin, xmax, dy);
    if (dy == 0) return 0;
    return Compute_max(xmin, xmax, 100, 2) * (xmax - xmin) * (xmax - xmin) / dy;
}

double ChFunction::Get_Ca_neg()
{
    double xmin, xmax, dy;
    rise(*this, xmin, xmax, dy);
    if (dy == 0) return 0;
    return -Compute_min(xmin, xmax, 100, 2) * (xmax - xmin) * (xmax - xmin) / dy;
}

double ChFunction::Get_Cv()
{
    double xmin, xmax, dy;
    rise(*this, xmin, xmax, dy);
    if (dy == 0) return 0;
    return Compute_max(xmin, xmax, 100, 1) * (xmax - xmin) / dy;
}

void ChFunction::StreamOUT(ChStreamOutAscii &out) { out << "FUNCT_BASE  \n"; }

void ChFunction::StreamIN(ChStreamInBinary &in)
{
    if (in.VersionRead() != 1) throw ChException("Unknown version of a stored function");
}

void ChFunction::StreamOUT(ChStreamOutBinary &out) { out.VersionWrite(1); }

int ChFunction::FileAsciiPairsSave(ChStreamOutAscii &out, double xmin, double xmax, int samples)
{
    samples = std::max(2, std::min(samples, MAX_SAMPLES));
    for (int i = 0; i < samples; i++) {
        double x = xmin + (xmax - xmin) * i / (samples - 1);
        out.Format("%g %g\n", x, Get_y(x));
    }
    return 1;
}

void ChFunction::CheckSameClass(const ChFunction *source) const
{
    if (!source) throw ChException(std::string("No function to copy into a ") + GetRTTI()->GetName());
    if (source->GetRTTI() != GetRTTI())
        throw ChException(std::string("A ") + source->GetRTTI()->GetName() + " cannot be copied into a " +
                          GetRTTI()->GetName());
}

void StreamOutFunction(ChStreamOutBinary &out, ChFunction *f)
{
    if (!f) throw ChException("No function to write");
    out.AbstractWrite(f);
}

ChFunction *StreamInFunction(ChStreamInBinary &in) { return in.AbstractReadCreate<ChFunction>(); }

void StreamOutFunctionOrNull(ChStreamOutBinary &out, ChFunction *f)
{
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
    if (!finite(v)) return false;
    field = v;
    return true;
}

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
    const double k = amp * std::pow(w, derivate);
    const double ends = highest ? end_max(f, xmin, xmax, derivate) : end_min(f, xmin, xmax, derivate);
    if (k == 0) return ends;
    double a = w * xmin + phase + derivate * M_PI / 2, b = w * xmax + phase + derivate * M_PI / 2;
    if (a > b) std::swap(a, b);
    // sin reaches +1 at pi/2 + 2 pi n and -1 at -pi/2 + 2 pi n; which one is the top depends on k.
    const double crest = ((k > 0) == highest) ? M_PI / 2 : -M_PI / 2;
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
    auto it = std::lower_bound(points.begin(), points.end(), x, [](const Point &p, double v) { return p.x < v; });
    if (it != points.end() && it->x == x) {
        *it = {x, y, w};
        return true;
    }
    if ((int)points.size() >= MAX_POINTS) return false;
    points.insert(it, {x, y, w});
    return true;
}

bool ChFunction_Recorder::AddPointClean(double x, double y, double dx)
{
    if (!finite(x) || !finite(y) || !finite(dx)) return false;
    const double from = x - dx;
    auto it = std::upper_bound(points.begin(), points.end(), from, [](double v, const Point &p) { return v < p.x; });
    points.erase(it, points.end());
    return AddPoint(x, y, 1.0);
}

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
    if (i + 1 >= (int)points.size()) return points.back().y;
    const Point &a = points[i], &b = points[i + 1];
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

double ChFunction_Recorder::Get_y_dx(double x)
{
    const int i = segment(x);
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
    for (const ChFunction_Recorder::Point &p : f.GetPoints())
        if (p.x >= xmin && p.x <= xmax) best = highest ? std::max(best, p.y) : std::min(best, p.y);
    return best;
}

} // namespace

double ChFunction_Recorder::Compute_max(double xmin, double xmax, double sampling, int derivate)
{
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
        if (!read.empty() && !(p.x > read.back().x)) throw ChException("A stored recorder's points are not in order");
        read.push_back(p);
    }
    points.swap(read);
}

// ---- sequence ----

ChFunction_Sequence::ChFunction_Sequence(const ChFunction_Sequence &other) : ChFunction(other), start(other.start)
{
    segments.reserve(other.segments.size());
    for (const Segment &s : other.segments) {
        Segment copy = s;
        copy.f = s.f->new_Duplicate();
        segments.push_back(copy);
    }
}

ChFunction_Sequence::~ChFunction_Sequence() { clear(); }

void ChFunction_Sequence::clear()
{
    for (Segment &s : segments) delete s.f;
    segments.clear();
}

void ChFunction_Sequence::Copy(ChFunction *source)
{
    CheckSameClass(source);
    if (source == this) return;
    ChFunction_Sequence copy(*static_cast<ChFunction_Sequence *>(source));
    clear();
    start = copy.start;
    segments.swap(copy.segments);
}

bool ChFunction_Sequence::Set_start(double s)
{
    if (!keep(start, s)) return false;
    Setup();
    return true;
}

bool ChFunction_Sequence::InsertFunct(ChFunction *function, double duration, double weight, bool c0, bool c1, bool c2,
                                      int position)
{
    if (!function) throw ChException("No function to insert into a sequence");
    if (!finite(duration) || duration < 0 || !finite(weight) || weight < 0) return false;
    if ((int)segments.size() >= MAX_SEGMENTS) return false;
    Segment s{function, duration, weight, c0, c1, c2, 0, 0, 0, 0};
    if (position < 0 || position > (int)segments.size()) position = (int)segments.size();
    segments.insert(segments.begin() + position, s);
    Setup();
    return true;
}

bool ChFunction_Sequence::KillFunct(int position)
{
    if (position < 0 || position >= (int)segments.size()) return false;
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

void ChFunction_Sequence::Setup()
{
    double t = start;
    for (size_t i = 0; i < segments.size(); i++) {
        Segment &s = segments[i];
        s.t_start = t;
        s.Iy = s.Iydt = s.Iydtdt = 0;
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
    return s ? s->weight : 1.0;
}

void ChFunction_Sequence::Extimate_x_range(double &xmin, double &xmax)
{
    double total = 0;
    for (const Segment &s : segments) total += s.duration;
    xmin = start;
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
    ChFunction_Sequence read;
    read.start = st;
    for (int i = 0; i < n; i++) {
        const double duration = take(in), weight = take(in);
        bool c0 = false, c1 = false, c2 = false;
        in >> c0 >> c1 >> c2;
        if (duration < 0 || weight < 0) throw ChException("A stored sequence has a negative duration or weight");
        ChFunction *f = StreamInFunction(in);
        read.segments.push_back({f, duration, weight, c0, c1, c2, 0, 0, 0, 0});
    }
    clear();
    start = read.start;
    segments.swap(read.segments);
    Setup();
}

// ---- motion capture samples ----

ChFunction_Mocap::ChFunction_Mocap(const std::vector<double> &samples, double rate)
{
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
    for (double v : samples)
        if (!finite(v)) return false;
    array_y = samples;
    return true;
}

double ChFunction_Mocap::Get_y(double x)
{
    if (array_y.empty()) return 0;
    const double u = x * samp_freq;
    if (!(u > 0)) return array_y.front();
    const double last = (double)(array_y.size() - 1);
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
    return (array_y[i + 1] - array_y[i]) * samp_freq;
}

double ChFunction_Mocap::Get_y_dxdx(double) { return 0; }

void ChFunction_Mocap::Extimate_x_range(double &xmin, double &xmax)
{
    xmin = 0;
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
    if (!(rate > 0)) throw ChException("A stored motion capture function has no rate");
    const int n = in.ReadCount(sizeof(double));
    if (n > MAX_SAMPLES) throw ChException("A stored motion capture function holds too many samples");
    std::vector<double> read((size_t)n);
    for (double &v : read) v = take(in);
    samp_freq = rate;
    array_y.swap(read);
}

static ChClassRegister<ChFunction> register_function;
static ChClassRegister<ChFunction_Const> register_const;
static ChClassRegister<ChFunction_Ramp> register_ramp;
static ChClassRegister<ChFunction_Sine> register_sine;
static ChClassRegister<ChFunction_Recorder> register_recorder;
static ChClassRegister<ChFunction_Sequence> register_sequence;
static ChClassRegister<ChFunction_Mocap> register_mocap;

} // namespace chrono
