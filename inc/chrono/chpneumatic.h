// The model of a pneumatic double-acting cylinder: its stroke and piston area, the pressures of
// its two chambers (A behind the piston, B in front of it) and the 3/2 valve of each chamber,
// which joins the chamber to its supply or to the exhaust, or closes it. A valve's command runs
// from 0 to 10: 5 closes it, above 5 it opens towards the supply and below towards the exhaust,
// fully at 10 and 0. While a valve is open its chamber's pressure approaches the pressure it is
// joined to at a rate that grows with the opening.
#pragma once

#include "chrono/chstream.h"

namespace chrono {
namespace pneumatics {

class AssePneumatico {
  public:
    static constexpr double kCommandMin = 0, kCommandClosed = 5, kCommandMax = 10;
    // The rate (per second) at which a fully open valve closes the gap between its chamber's
    // pressure and the pressure it is joined to.
    static constexpr double kFlowRate = 50;
    enum { CHAMBER_A = 0, CHAMBER_B = 1 };

    double Get_L() const { return L; }
    bool Set_L(double l); // above 0
    double Get_A() const { return A; }
    bool Set_A(double a); // above 0
    // The valves' commands (0 to 10), the supply pressure at each valve and the exhaust
    // pressure (not negative); the chambers' pressures. A chamber outside 0-1 is refused.
    double Get_com(int chamber) const { return ok(chamber) ? com[chamber] : 0; }
    bool Set_com(int chamber, double c);
    double Get_ps(int chamber) const { return ok(chamber) ? ps[chamber] : 0; }
    bool Set_ps(int chamber, double p);
    double Get_pe() const { return pe; }
    bool Set_pe(double p);
    double Get_p(int chamber) const { return ok(chamber) ? p[chamber] : 0; }
    bool Set_p(double a, double b);
    // The force of the two pressures on the piston (from B towards A is negative).
    double Get_F() const { return (p[CHAMBER_A] - p[CHAMBER_B]) * A; }
    // The valves act for `dt` seconds; a step that is not above 0 or not finite does nothing.
    void Update(double dt);
    // Version 1: L, A, the two commands, the two supplies, the exhaust and the two pressures.
    void StreamOUT(ChStreamOutBinary &out) const;
    void StreamIN(ChStreamInBinary &in);

  private:
    static bool ok(int chamber) { return chamber == CHAMBER_A || chamber == CHAMBER_B; }
    double L = 1, A = 0.01, pe = 1e5;
    double com[2] = {kCommandClosed, kCommandClosed}, ps[2] = {1e6, 1e6}, p[2] = {1e5, 1e5};
};

} // namespace pneumatics
} // namespace chrono
