// The base of the library's functions.
#include "chrono/chfunction.h"

#include <math.h>

#include <algorithm>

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

} // namespace chrono
