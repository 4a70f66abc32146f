// The host's glyph outlines: a small stroke font of our own. Each character sits in a cell one
// unit wide and one unit high (baseline at y 0) and is a few polylines; a closed polyline
// repeats its first point at its end.
#include "nqraytr/nqcurvefont.h"

#include <initializer_list>
#include <vector>

namespace {

using Outline = std::vector<NqFLOAT>; // x, y pairs
using Glyph = std::vector<Outline>;

const Outline box = {0.2, 0, 0.8, 0, 0.8, 1, 0.2, 1, 0.2, 0};
const Outline middle = {0.2, 0.5, 0.8, 0.5};

const Glyph &glyph_of(char c)
{
    static const Glyph digits[10] = {
        {box},
        {{0.35, 0.85, 0.5, 1, 0.5, 0}},
        {{0.2, 1, 0.8, 1, 0.8, 0.5, 0.2, 0.5, 0.2, 0, 0.8, 0}},
        {{0.2, 1, 0.8, 1, 0.8, 0, 0.2, 0}, middle},
        {{0.2, 1, 0.2, 0.5, 0.8, 0.5}, {0.8, 1, 0.8, 0}},
        {{0.8, 1, 0.2, 1, 0.2, 0.5, 0.8, 0.5, 0.8, 0, 0.2, 0}},
        {{0.8, 1, 0.2, 1, 0.2, 0, 0.8, 0, 0.8, 0.5, 0.2, 0.5}},
        {{0.2, 1, 0.8, 1, 0.4, 0}},
        {box, middle},
        {{0.2, 0, 0.8, 0, 0.8, 1, 0.2, 1, 0.2, 0.5, 0.8, 0.5}},
    };
    static const Glyph point = {{0.45, 0, 0.55, 0, 0.55, 0.1, 0.45, 0.1, 0.45, 0}};
    static const Glyph comma = {{0.55, 0.1, 0.45, -0.15}};
    static const Glyph minus = {{0.25, 0.5, 0.75, 0.5}};
    static const Glyph plus = {{0.25, 0.5, 0.75, 0.5}, {0.5, 0.25, 0.5, 0.75}};
    static const Glyph e = {{0.2, 0.3, 0.8, 0.3, 0.8, 0.6, 0.2, 0.6, 0.2, 0, 0.8, 0}};
    static const Glyph m = {{0.2, 0, 0.2, 0.6, 0.8, 0.6, 0.8, 0}, {0.5, 0.6, 0.5, 0}};
    static const Glyph blank = {};
    static const Glyph unknown = {box, {0.2, 0, 0.8, 1}};
    if (c >= '0' && c <= '9') return digits[c - '0'];
    switch (c) {
    case '.': return point;
    case ',': return comma;
    case '-': return minus;
    case '+': return plus;
    case 'e': return e;
    case 'm': return m;
    case ' ': return blank;
    default: return unknown;
    }
}

} // namespace

int NqEnumStringCurves(const char *text, NqSTRINGCURVEFUNC func, void *data)
{
    if (!text || !func) return 0;
    for (int i = 0; text[i]; i++) {
        for (const Outline &o : glyph_of(text[i])) {
            Outline xy = o; // the callback receives a buffer of its own
            if (!func(xy.data(), (NqINT)(xy.size() / 2), (NqFLOAT)i, data)) return 0;
        }
    }
    return 1;
}
