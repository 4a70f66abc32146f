// Conversions from doubles to the integers of random keys and lattice cells.
// A plain cast of NaN or of a value outside the integer's range is undefined
// behaviour; these helpers give every input a defined result instead.
#ifndef NQ_KERNEL_COMMON_NQMATHINT_H
#define NQ_KERNEL_COMMON_NQMATHINT_H

#include <cmath>
#include <cstdint>

namespace nqmath {

// Truncation toward zero; NaN gives 0, values beyond the 64-bit range saturate.
inline int64_t trunc_to_int64(double v)
{
    if (v != v) return 0;
    if (v >= 9223372036854775808.0) return INT64_MAX;
    if (v < -9223372036854775808.0) return INT64_MIN;
    return (int64_t)v;
}

// The lattice cell of a coordinate: trunc(c), one lower for negative c, so
// that the fraction c - index lies in [0, 1] (1 at negative whole numbers).
// The index wraps modulo 2^32 like all key arithmetic; a coordinate that is
// not finite lies in cell 0 with fraction 0, as the coordinate 0 does.
struct Cell {
    uint32_t index;
    double frac;
};

inline Cell cell_of(double c)
{
    if (std::fabs(c) < 2147483648.0) { // the common case (false for NaN)
        // No branch on the sign, which is random for sample points; c - index is
        // the one rounding of the exact fraction, as (c - trunc(c)) + 1 would be.
        const int64_t index = (int64_t)c - (c < 0);
        return Cell{(uint32_t)index, c - (double)index};
    }
    if (!std::isfinite(c)) return Cell{0, 0};
    const double t = std::trunc(c);
    double frac = c - t;                                 // exact
    int64_t index = (int64_t)std::fmod(t, 4294967296.0); // exact, |index| < 2^32
    if (c < 0) {
        index -= 1;
        frac += 1;
    }
    return Cell{(uint32_t)index, frac};
}

} // namespace nqmath

#endif
