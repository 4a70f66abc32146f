// The pneumatic cylinder's model and its valves.
#include "chrono/chpneumatic.h"

#include <algorithm>
#include <cmath>

#include "chrono/chcore.h"

namespace chrono {
namespace pneumatics {

namespace {

// The bound itself is refused, so a length, an area or a time step of 0 fails here just as a NaN
// does.
bool finite_above(double v, double low) { return std::isfinite(v) && v > low; }
bool pressure(double v) { return std::isfinite(v) && v >= 0; }

double take(ChStreamInBinary &in)
{
    double v = 0;
    in >> v;
    if (!std::isfinite(v)) throw ChException("A stored pneumatic model holds a value that is not finite");
    return v;
}

} // namespace

bool AssePneumatico::Set_L(double l)
{
    if (!finite_above(l, 0)) return false;
    L = l;
    return true;
}

bool AssePneumatico::Set_A(double a)
{
    if (!finite_above(a, 0)) return false;
    A = a;
    return true;
}

bool AssePneumatico::Set_com(int chamber, double c)
{
    // The finite test is needed because a NaN would pass both range comparisons.
    if (!ok(chamber) || !std::isfinite(c) || c < kCommandMin || c > kCommandMax) return false;
    com[chamber] = c;
    return true;
}

bool AssePneumatico::Set_ps(int chamber, double v)
{
    if (!ok(chamber) || !pressure(v)) return false;
    ps[chamber] = v;
    return true;
}

bool AssePneumatico::Set_pe(double v)
{
    if (!pressure(v)) return false;
    pe = v;
    return true;
}

// Both values are checked before either is written, so a bad b leaves chamber A's pressure as it
// was.
bool AssePneumatico::Set_p(double a, double b)
{
    if (!pressure(a) || !pressure(b)) return false;
    p[CHAMBER_A] = a, p[CHAMBER_B] = b;
    return true;
}

void AssePneumatico::Update(double dt)
{
    if (!finite_above(dt, 0)) return;
    const double half = kCommandMax - kCommandClosed;
    for (int i : {CHAMBER_A, CHAMBER_B}) {
        // The opening is 0 at the closed command and 1 at kCommandMax; the clamp holds it at -1 if
        // the range below closed is the wider one.
        const double opening = std::max(-1.0, std::min(1.0, (com[i] - kCommandClosed) / half));
        if (opening == 0) continue;
        // A positive opening fills the chamber from its own supply, a negative one vents it to the
        // shared pe. With ps 6, p 2 and kFlowRate * opening * dt = 0.693, the step covers half the
        // gap and p becomes 4.
        const double target = opening > 0 ? ps[i] : pe;
        // The exact step of dp/dt = rate |opening| (target - p): never past the target.
        p[i] += (target - p[i]) * -std::expm1(-kFlowRate * std::fabs(opening) * dt);
    }
}

void AssePneumatico::StreamOUT(ChStreamOutBinary &out) const
{
    out.VersionWrite(1);
    // StreamIN picks these values out by position, so a change of order or count here must be
    // matched there.
    out << L << A << com[0] << com[1] << ps[0] << ps[1] << pe << p[0] << p[1];
}

void AssePneumatico::StreamIN(ChStreamInBinary &in)
{
    if (in.VersionRead() != 1) throw ChException("Unknown version of a stored pneumatic model");
    double v[9];
    // Everything is read into a local array first, so a throw here or below leaves the model
    // unchanged.
    for (double &x : v) x = take(in);
    // These are the setters' limits; take has already refused NaN and infinity.
    const bool fine = v[0] > 0 && v[1] > 0 && v[2] >= kCommandMin && v[2] <= kCommandMax && v[3] >= kCommandMin &&
                      v[3] <= kCommandMax && v[4] >= 0 && v[5] >= 0 && v[6] >= 0 && v[7] >= 0 && v[8] >= 0;
    if (!fine) throw ChException("A stored pneumatic model has a wrong setting");
    L = v[0], A = v[1], com[0] = v[2], com[1] = v[3], ps[0] = v[4], ps[1] = v[5], pe = v[6], p[0] = v[7], p[1] = v[8];
}

} // namespace pneumatics
} // namespace chrono
