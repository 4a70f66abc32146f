/*
 * Script text of native values, shared by the writers that produce JavaScript (the macro
 * monitor's writer in libnqjs, the scene exporter in libnqjsio): numbers that read back as the
 * same double and string literals that no text can end early.
 */
#ifndef NQ_PLUGINS_PL_JS_NQJSTEXT_H
#define NQ_PLUGINS_PL_JS_NQJSTEXT_H

#ifdef __cplusplus
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace nqjstext {

// A double as the shortest of "%.15g", "%.16g", "%.17g" that reads back as the same double;
// NaN and the infinities as the script's names for them.
inline void append_number(std::string &out, double v)
{
    if (isnan(v)) {
        out += "NaN";
        return;
    }
    if (isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char buf[40];
    for (int digits = 15; digits <= 17; digits++) {
        snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (strtod(buf, nullptr) == v) break;
    }
    out += buf;
}

inline std::string number(double v)
{
    std::string s;
    append_number(s, v);
    return s;
}

// Text between double quotes with quotes, backslashes, control characters and the two
// Unicode line separators (U+2028, U+2029, which end a line in a script) escaped.
inline void append_literal(std::string &out, const char *s)
{
    out += '"';
    for (const unsigned char *p = (const unsigned char *)s; p && *p; p++) {
        const unsigned char c = *p;
        if (c == 0xe2 && p[1] == 0x80 && (p[2] == 0xa8 || p[2] == 0xa9)) {
            out += p[2] == 0xa8 ? "\\u2028" : "\\u2029";
            p += 2;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char hex[8];
                snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += (char)c;
            }
        }
    }
    out += '"';
}

inline std::string literal(const char *s)
{
    std::string out;
    append_literal(out, s);
    return out;
}

} // namespace nqjstext
#endif

#endif
