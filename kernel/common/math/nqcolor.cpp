// The colour class (646, "nqcolor"): one RGBA colour in an object, set and
// read through NqCOLA_Color and kept in object records. Also the colour
// record transfers and the conversion between RGB and hue triples.
#include "core/nqcolor.h"

#include <cmath>

#include "nqmathio.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kThird = kTwoPi / 3; // NqCOLOR_ANGLE_MAXPER3

NqCLASSREG color_reg;

} // namespace

// ---------------------------------------------------------------------------
// Records

int NqColorWrite(const NqFLOATCOLOR *c, NqOBJ *file)
{
    return nqmath::write_floats(file, {&c->red, &c->green, &c->blue, &c->alpha});
}

int NqColorRead(NqFLOATCOLOR *c, NqOBJ *file)
{
    return nqmath::read_floats(file, {&c->red, &c->green, &c->blue, &c->alpha});
}

int NqColor3Write(const NqFLOATCOLOR3 *c, NqOBJ *file)
{
    return nqmath::write_floats(file, {&c->red, &c->green, &c->blue});
}

int NqColor3Read(NqFLOATCOLOR3 *c, NqOBJ *file) { return nqmath::read_floats(file, {&c->red, &c->green, &c->blue}); }

// ---------------------------------------------------------------------------
// Hue conversion

int NqRgbToHsl(NqVECTOR *hsl, const NqFLOAT *rgb)
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double m = std::fmax(r, std::fmax(g, b));
    hsl->t = m;
    if (m <= NqCOLOR_MINLEVEL) { // black
        hsl->r = 0;
        hsl->s = 1;
        return 0;
    }
    const double rn = r / m, gn = g / m, bn = b / m;
    const double n = std::fmin(rn, std::fmin(gn, bn));
    hsl->s = 1 - n;
    if (n >= NqCOLOR_MAXLEVEL) { // grey
        hsl->r = 0;
        return 0;
    }
    // Stretched so that the smallest channel is 0 and the largest 1.
    const double R = (rn - n) / (1 - n), G = (gn - n) / (1 - n), B = (bn - n) / (1 - n);
    const double half = 0.5 * kThird;
    double H;
    if (R <= G && R <= B)
        H = B <= G ? kPi - (1 - B) * half : kPi + (1 - G) * half;
    else if (R <= G && R > B && R < G)
        H = kPi / 3 + (1 - R) * half;
    else if (R > G && G <= B)
        H = R <= B ? 5 * kPi / 3 - (1 - R) * half : 5 * kPi / 3 + (1 - B) * half;
    else
        H = kPi / 3 - (1 - G) * half;
    hsl->r = H / kTwoPi;
    return 1;
}

void NqHslToRgb(NqFLOAT *rgb, const NqVECTOR *hsl)
{
    // The hue is a fraction of a turn: outside 0 .. 1 it is wrapped, since the
    // sector formulas below give negative channels there (NaN counts as red).
    double hue = hsl->r;
    if (hue != hue) hue = 0;
    if (hue < 0 || hue > 1) hue -= std::floor(hue);
    const double a = hue * kTwoPi, K = kThird;
    double r, g, b;
    if (a < K) {
        g = std::fmin(2 * a / K, 1);
        b = 0;
        r = std::fmin(2 * (K - a) / K, 1);
    } else if (a < 2 * K) {
        r = 0;
        g = std::fmin(2 * (2 * K - a) / K, 1);
        b = 2 * (a - K) / K;
    } else {
        g = 0;
        b = 2 * (kTwoPi - a) / K;
        r = std::fmin(2 * (a - 2 * K) / K, 1);
    }
    b = std::fmin(b, 1);
    const double s = hsl->s, l = hsl->t;
    rgb[0] = (r * s + (1 - s)) * l;
    rgb[1] = (g * s + (1 - s)) * l;
    rgb[2] = (b * s + (1 - s)) * l;
}

// ---------------------------------------------------------------------------
// The colour class

namespace {

NqFLOATCOLOR *color_data(NqCLASS *cl, NqOBJ *obj) { return (NqFLOATCOLOR *)NqCL_IADDR(cl, obj); }

bool set_own(NqFLOATCOLOR *c, NqTAG *t)
{
    if (t->ident != NqCOLA_Color) return false;
    if (t->value) *c = *(const NqFLOATCOLOR *)t->value;
    return true;
}

bool get_own(NqFLOATCOLOR *c, NqTAG *t)
{
    if (t->ident != NqCOLA_Color) return false;
    if (t->value) *(NqFLOATCOLOR *)t->value = *c;
    return true;
}

// SET and GET: the colour here, each other tag to the superclass alone. The
// answer is the caller's entry of the last tag the superclass did not take.
template <typename Own>
void *attributes(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, Own own)
{
    NqFLOATCOLOR *c = color_data(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != nullptr) {
        if (t->ident == NqTAG_LINE || t->ident == NqTAG_FILE) continue;
        if (own(c, t)) continue;
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, nullptr}};
        if (NqDoSuperA(cl, obj, method, one)) result = t;
    }
    return result;
}

// READ and WRITE: the superclass's record first, then the four components.
void *record(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return nullptr;
    NqOBJ *file = NqTagVal((NqTAG *)p3, NqRA_FileObject, nullptr);
    NqFLOATCOLOR *c = color_data(cl, obj);
    const int ok = method == NqRM_READ ? NqColorRead(c, file) : NqColorWrite(c, file);
    return (void *)(intptr_t)ok;
}

void *color_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *created = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!created) return nullptr;
        // The superclass has seen the creation tags; only the colour is applied here.
        NqFLOATCOLOR *c = color_data(cl, created);
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != nullptr) set_own(c, t);
        return created;
    }
    case NqRM_SET: return attributes(cl, obj, method, (NqTAG *)p3, set_own);
    case NqRM_GET: return attributes(cl, obj, method, (NqTAG *)p3, get_own);
    case NqRM_READ:
    case NqRM_WRITE: return record(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&color_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterColorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_COLOR, color_dispatch, (int)sizeof(NqFLOATCOLOR),
                                   "nqcolor",   "nqcommon",   nullptr,        0,
                                   nullptr,     nullptr};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &color_reg);
}
