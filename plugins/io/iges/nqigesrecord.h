// The reads of one parameter record, shared by the entity classes: once a read fails every later
// one fails too, so that a record is checked once at its end.
#pragma once

#include <math.h>
#include <string.h>

#include "nqigesconvert.h"
#include "nqigesentity.h"

namespace nqiges {

struct Reader {
    char *text;
    int pos;
    bool failed = false;
    int Integer()
    {
        int v = 0;
        if (failed || pos < 0 || !text) return failed = true, 0;
        pos = CConvertIGES::ParseInteger(v, text, pos, CEntity::C_ParamDelimiter, CEntity::C_RecordDelimiter);
        if (pos < 0) failed = true;
        return v;
    }
    double Real()
    {
        double v = 0;
        if (failed || pos < 0 || !text) return failed = true, 0.0;
        pos = CConvertIGES::ParseReal(v, text, pos, CEntity::C_ParamDelimiter, CEntity::C_RecordDelimiter);
        if (pos < 0 || !isfinite(v)) failed = true;
        return v;
    }
    NqVECTOR Vector()
    {
        const double x = Real(), y = Real(), z = Real();
        return NqVECTOR{x, y, z};
    }
    // Whether `n` more parameters can stand in what is left of the text (each takes one
    // character at least).
    bool Holds(long long n) const
    {
        if (failed || pos < 0 || n < 0 || !text) return false;
        return n <= (long long)strlen(text + pos) + 1;
    }
};

// A record's reader after its entity type (read and ignored).
inline Reader ReadRecord(CMyString &parameters)
{
    Reader r{parameters.GetBuffer(), 0};
    r.Integer();
    return r;
}

inline NqCLID ClassOf(NqOBJ *obj)
{
    NqCLID clid = 0;
    if (obj) NqGetAttrs(obj, NqRA_ClassID, &clid, NqTAG_END);
    return clid;
}

} // namespace nqiges
