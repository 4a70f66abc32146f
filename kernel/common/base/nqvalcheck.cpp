// The one check of float values and counts that objects are given, and its report.
#include "oops/nqvalcheck.h"

#include <ctype.h>
#include <math.h>
#include <mutex>
#include <stdio.h>
#include <string.h>

#include "oops/nqerror.h"

namespace {

enum class Fault { None, NaN, PosInf, NegInf, TooLarge };

Fault fault_of(NqFLOAT v)
{
    if (std::isnan(v)) return Fault::NaN;
    if (std::isinf(v)) return v > 0 ? Fault::PosInf : Fault::NegInf;
    if (fabs(v) > NqMAX_VALUE) return Fault::TooLarge;
    return Fault::None;
}

// The last report, so that one refused drag over many objects reports once.
struct LastReport {
    std::mutex lock;
    char what[64] = "";
    char attribute[64] = "";
    Fault fault = Fault::None;
};

LastReport &last_report()
{
    static LastReport last;
    return last;
}

void report(const char *what, const char *attribute, NqFLOAT v, Fault fault)
{
    what = what ? what : "";
    attribute = attribute ? attribute : "";
    {
        LastReport &last = last_report();
        std::lock_guard<std::mutex> hold(last.lock);
        if (last.fault == fault && !strncmp(last.what, what, sizeof last.what - 1) &&
            !strncmp(last.attribute, attribute, sizeof last.attribute - 1))
            return;
        snprintf(last.what, sizeof last.what, "%s", what);
        snprintf(last.attribute, sizeof last.attribute, "%s", attribute);
        last.fault = fault;
    }
    NqError("%s: %s refuses %g", what, attribute, v);
}

// Float channels of the types whose values are made of NqFLOATs only.
int float_channels(NqTYPEID type)
{
    switch (type) {
    case NqTID_FLOAT: return 1;
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: return 3;
    case NqTID_COLOR_RGBA:
    case NqTID_VECTOR4: return 4;
    default: return 0;
    }
}

} // namespace

extern "C" {

// Every SET of a described float passes here: one comparison per value (false for NaN too).
static inline bool value_ok(NqFLOAT v) { return fabs(v) <= NqMAX_VALUE; }

int NqValueOk(NqFLOAT v) { return value_ok(v); }

int NqValuesOk(const NqFLOAT *v, int n)
{
    int i = 0;
    // Four at a time without a branch between them, so that long arrays are checked at speed.
    for (; i + 4 <= n; i += 4)
        if (!((int)value_ok(v[i]) & (int)value_ok(v[i + 1]) & (int)value_ok(v[i + 2]) & (int)value_ok(v[i + 3])))
            return 0;
    for (; i < n; i++)
        if (!value_ok(v[i])) return 0;
    return 1;
}

int NqTypeFloatChannels(NqTYPEID type)
{
    int n = float_channels(type);
    if (n) return n;
    // Records of floats only: axis, coordinate system, matrix, bounding box.
    switch (type) {
    case NqTID_AXIS:
    case NqTID_COORDSYS:
    case NqTID_MATRIX:
    case NqTID_BOUNDINGBOX: return NqSizeofType(type) / (int)sizeof(NqFLOAT);
    default: return 0;
    }
}

int NqTypedValueOk(NqTYPEID type, const void *value)
{
    int n = NqTypeFloatChannels(type);
    if (n == 0) return 1;
    if (!value) return 0;
    return NqValuesOk((const NqFLOAT *)value, n);
}

void NqValueReportsRestart(void)
{
    LastReport &last = last_report();
    std::lock_guard<std::mutex> hold(last.lock);
    last.what[0] = last.attribute[0] = 0;
    last.fault = Fault::None;
}

int NqRefuseValue(const char *what, const char *attribute, NqFLOAT v)
{
    if (value_ok(v)) return 0;
    report(what, attribute, v, fault_of(v));
    return 1;
}

// One comparison per value; the first refused one is reported.
int NqRefuseValues(const char *what, const char *attribute, const NqFLOAT *v, int n)
{
    for (int i = 0; i < n; i++)
        if (!value_ok(v[i])) return NqRefuseValue(what, attribute, v[i]);
    return 0;
}

int NqRefuseNotPositive(const char *what, const char *attribute, NqFLOAT v)
{
    if (NqRefuseValue(what, attribute, v)) return 1;
    if (v > 0) return 0;
    NqError("%s: %s refuses %g, not above 0", what ? what : "", attribute ? attribute : "", v);
    return 1;
}

NqINT NqClampCount(NqINT value, NqINT low, NqINT high)
{
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

int NqCountOk(const char *what, const char *attribute, NqINT value, NqINT low, NqINT high)
{
    if (value >= low && value <= high) return 1;
    NqError("%s: %s %ld outside %ld..%ld", what ? what : "", attribute ? attribute : "", (long)value, (long)low,
            (long)high);
    return 0;
}

} // extern "C"

int NqFormatOneConversion(const char *format, const char *conversions, int maxdigits)
{
    if (!format || !conversions) return 0;
    // A run of digits is read only up to the bound: a longer one is refused before it can
    // overflow.
    auto digits = [maxdigits](const char *&p) {
        int value = 0;
        while (isdigit((unsigned char)*p)) {
            value = value * 10 + (*p++ - '0');
            if (value > maxdigits) return false;
        }
        return true;
    };
    int count = 0;
    for (const char *p = format; *p; p++) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            p++;
            continue;
        }
        p++;
        while (*p && strchr("-+ #0", *p)) p++;
        if (!digits(p)) return 0;
        if (*p == '.') {
            p++;
            if (!digits(p)) return 0;
        }
        if (!*p || !strchr(conversions, *p)) return 0;
        count++;
    }
    return count == 1;
}
