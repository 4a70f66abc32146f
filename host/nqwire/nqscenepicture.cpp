// The picture of a scene: its wireframe drawing rasterised into a small RGB image seen from a
// fixed three-quarter view, as the filer stores it for the scene's thumbnail.
#include "nqwire/nqscenepicture.h"

#include <math.h>

#include <cmath>

#include <algorithm>
#include <new>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqrawimage.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqerror.h"
#include "oops/nqvaltype.h"

namespace {

using nqwire::RgbPicture;
using nqwire::WireStroke;

// Pixels kept free at each side of the picture.
constexpr double MARGIN = 6;

// Screen axes of the three-quarter view, in absolute space: right and up (y is up in the
// scene; the view looks from +x, +y, +z towards the origin).
struct View {
    NqVECTOR right, up;
};

View three_quarter_view()
{
    // 30 and 18 degrees: turned off the diagonal, so that a hip roof's hips do not fall on the
    // walls' corner edges, and tilted low enough that its ridge shows above the back walls.
    const double turn = M_PI / 6, tilt = M_PI / 10;
    const NqVECTOR towards_viewer = {cos(tilt) * sin(turn), sin(tilt), cos(tilt) * cos(turn)};
    const NqVECTOR right = {cos(turn), 0, -sin(turn)};
    // up = towards_viewer x right
    const NqVECTOR up = {towards_viewer.s * right.t - towards_viewer.t * right.s,
                         towards_viewer.t * right.r - towards_viewer.r * right.t,
                         towards_viewer.r * right.s - towards_viewer.s * right.r};
    return {right, up};
}

double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
bool is_finite(const NqVECTOR &p) { return std::isfinite(p.r) && std::isfinite(p.s) && std::isfinite(p.t); }

// Where the strokes' box lands: the scale and offset that take view coordinates (right, up) to
// pixels (x to the right, y downwards), the box centred in the picture.
struct Fit {
    double scale = 1, x0 = 0, y0 = 0; // pixel x = x0 + scale * right, pixel y = y0 - scale * up
};

Fit fit_box(const std::vector<WireStroke> &strokes, const View &view, int width, int height)
{
    NqVECTOR lo = strokes.front().points.front(), hi = lo;
    for (const WireStroke &s : strokes)
        for (const NqVECTOR &p : s.points) {
            lo = {std::min(lo.r, p.r), std::min(lo.s, p.s), std::min(lo.t, p.t)};
            hi = {std::max(hi.r, p.r), std::max(hi.s, p.s), std::max(hi.t, p.t)};
        }
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (int c = 0; c < 8; c++) {
        const NqVECTOR corner = {(c & 1) ? hi.r : lo.r, (c & 2) ? hi.s : lo.s, (c & 4) ? hi.t : lo.t};
        const double x = dot(corner, view.right), y = dot(corner, view.up);
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
    const double room_x = std::max(1.0, width - 2 * MARGIN), room_y = std::max(1.0, height - 2 * MARGIN);
    const double span_x = right - left, span_y = top - bottom;
    Fit fit;
    if (span_x > 0 || span_y > 0)
        fit.scale = std::min(span_x > 0 ? room_x / span_x : INFINITY, span_y > 0 ? room_y / span_y : INFINITY);
    fit.x0 = width / 2.0 - fit.scale * (left + right) / 2;
    fit.y0 = height / 2.0 + fit.scale * (bottom + top) / 2;
    return fit;
}

unsigned char shade(NqFLOAT channel)
{
    const double c = std::min(1.0, std::max(0.0, (double)channel));
    return (unsigned char)lround(255 * nqwire::LINE_SHADE * c);
}

void plot(RgbPicture &pic, double x, double y, const unsigned char rgb[3])
{
    const long px = lround(floor(x)), py = lround(floor(y));
    if (px < 0 || py < 0 || px >= pic.width || py >= pic.height) return;
    unsigned char *pixel = &pic.rgb[((size_t)py * pic.width + px) * 3];
    std::copy(rgb, rgb + 3, pixel);
}

// A line from pixel (x0, y0) to (x1, y1), one pixel per step along its longer extent.
void draw_line(RgbPicture &pic, double x0, double y0, double x1, double y1, const unsigned char rgb[3])
{
    const double steps = std::max(1.0, ceil(std::max(fabs(x1 - x0), fabs(y1 - y0))));
    for (double i = 0; i <= steps; i++) plot(pic, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, rgb);
}

} // namespace

RgbPicture nqwire::rasterise(const std::vector<WireStroke> &strokes, int width, int height)
{
    RgbPicture pic;
    pic.width = std::max(width, 0);
    pic.height = std::max(height, 0);
    pic.rgb.resize((size_t)pic.width * pic.height * 3);
    for (size_t i = 0; i < pic.rgb.size(); i += 3) std::copy(PICTURE_GROUND, PICTURE_GROUND + 3, &pic.rgb[i]);
    // A stroke with a point that is not finite has no place in the picture.
    std::vector<WireStroke> drawn;
    for (const WireStroke &s : strokes)
        if (s.points.size() >= 2 && std::all_of(s.points.begin(), s.points.end(), is_finite)) drawn.push_back(s);
    if (drawn.empty() || pic.rgb.empty()) return pic;

    const View view = three_quarter_view();
    const Fit fit = fit_box(drawn, view, pic.width, pic.height);
    for (const WireStroke &s : drawn) {
        const unsigned char rgb[3] = {shade(s.color.red), shade(s.color.green), shade(s.color.blue)};
        for (size_t k = 0; k + 1 < s.points.size(); k++) {
            const NqVECTOR &a = s.points[k], &b = s.points[k + 1];
            draw_line(pic, fit.x0 + fit.scale * dot(a, view.right), fit.y0 - fit.scale * dot(a, view.up),
                      fit.x0 + fit.scale * dot(b, view.right), fit.y0 - fit.scale * dot(b, view.up), rgb);
        }
    }
    return pic;
}

namespace {

// A raw image holding the picture in one colour channel; NULL when it cannot be made.
NqOBJ *image_of(const RgbPicture &pic)
{
    NqOBJ *image = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, NqIntToWord(pic.width), NqDTYPEA_Height,
                                           NqIntToWord(pic.height), NqTAG_END);
    if (!image) return NULL;
    NqTAG channel[] = {{NqRAWA_Name, (void *)NqRAW_COLORNAME},
                       {NqDTYPEA_SubCount, NqIntToWord(3)},
                       {NqDTYPEA_ChannelType, NqIntToWord(NqTID_BYTE)},
                       {NqDTYPEA_NormValue, NqIntToWord(255)},
                       {NqTAG_END, NULL}};
    bool ok = NqSendMsgA3(image, NqRAWM_ADDCHANNEL, NqIntToWord(0), NqIntToWord(NqCLID_COLORCHANNEL), channel) &&
              NqSendMsgA3(image, NqDTYPEM_BEGIN, NULL, NULL, NULL);
    for (int y = 0; ok && y < pic.height; y++)
        ok = NqSendMsgA3(image, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3),
                         (void *)&pic.rgb[(size_t)y * pic.width * 3]) != NULL;
    ok = ok && NqSendMsgA3(image, NqDTYPEM_END, NULL, NULL, NULL);
    if (!ok) {
        NqObjectDelete(image);
        return NULL;
    }
    return image;
}

} // namespace

NqOBJ *NqHostScenePicture(NqOBJ *scene)
{
    NqOBJ *dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqTAG_END);
    if (!dc) NqFAIL(NULL, "The scene's picture cannot be drawn: no wireframe draw context");
    NqOBJ *image = NULL;
    try {
        std::vector<WireStroke> strokes;
        nqwire::draw_scene(scene, dc, &strokes);
        image = image_of(nqwire::rasterise(strokes, NqHOST_THUMBNAIL_SIZE, NqHOST_THUMBNAIL_SIZE));
    } catch (const std::bad_alloc &) {
        image = NULL;
    }
    NqObjectDelete(dc);
    if (!image) NqError("The scene's picture cannot be made");
    return image;
}
