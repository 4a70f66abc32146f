// The multibody library's EPS writer and the PostScript plot of a function.
#include "chrono/chfile_ps.h"

#include <math.h>
#include <stdarg.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "chrono/chfunction.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"

namespace chrono {

namespace {

// Writes one graph page as an EPS file. The constructor checks the page, copies a prolog file into
// the output and sets a centimetre scale with a clip; the drawing calls then append PostScript
// lines, and the destructor closes the page and ends the file. Data values become page centimetres
// through the range given to Set_ZoomPan_by_fit, so that range has to be set before axes or curves
// are drawn. Write errors collect in one flag, which decides at the end how the file is closed.
// The function plot samples a law over that same range and draws it as polylines.
constexpr double POINTS_PER_CM = 72.0 / 2.54;

bool finite_all(std::initializer_list<double> values)
{
    for (double v : values)
        if (!isfinite(v)) return false;
    return true;
}

// NaN is passed on so that callers can still detect it; without the test, std::min would turn it
// into the upper limit. Infinities do become plus or minus the limit.
double held(double v, double limit) { return isnan(v) ? v : std::max(-limit, std::min(limit, v)); }

} // namespace

const char *const ChFile_ps_graph_setting::font_names[FONT_COUNT] = {
    "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic",
    "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique"};

bool ChFile_ps_graph_setting::set_text(char *member, const char *text)
{
    const char *t = text ? text : "";
    // Counting stops at one character past the limit, enough to tell that a text is too long. Such
    // a text leaves the member as it was, and the member needs room for MAX_TEXT characters and
    // the closing zero.
    const size_t n = strnlen(t, MAX_TEXT + 1);
    if (n > (size_t)MAX_TEXT) return false;
    memcpy(member, t, n);
    member[n] = 0;
    return true;
}

ChFile_ps::ChFile_ps(const char *name, double x, double y, double w_cm, double h_cm, const char *prolog)
{
    if (!finite_all({x, y, w_cm, h_cm}) || w_cm <= 0 || h_cm <= 0 || fabs(x) > LIMIT || fabs(y) > LIMIT ||
        w_cm > LIMIT || h_cm > LIMIT)
        throw ChException("the page area is not a finite positive size");
    // The prolog is read before the output is begun, so an unreadable prolog starts no file.
    size_t prolog_size = 0;
    void *text = prolog ? NqReadFileWhole(prolog, MAX_PROLOG, &prolog_size) : nullptr;
    if (!text) throw ChException(std::string("cannot read the PostScript prolog ") + (prolog ? prolog : "(none)"));
    const std::string prolog_text((const char *)text, prolog_size);
    NqFreeMem(text, prolog_size + 1);
    if (!name || !*name || !(this->w = NqWriteFileBegin(name, NqWRITE_TARGETMODE)))
        throw ChException("cannot create the file");
    if (!(out = NqWriteFileStream(this->w))) {
        // The destructor does not run for an object whose constructor throws, so the begun file
        // has to be ended here, with 0 for failure.
        NqWriteFileEnd(this->w, 0);
        throw ChException("cannot write the file");
    }
    gp_x = x, gp_y = y, gs_x = w_cm, gs_y = h_cm;
    const double x0 = x - MARGIN, y0 = y - MARGIN, x1 = x + w_cm + MARGIN, y1 = y + h_cm + MARGIN;
    line("%%!PS-Adobe-3.0 EPSF-3.0");
    // The box is rounded outwards to whole points so that it cuts nothing off: a left edge at 1 cm
    // is 28.35 points and becomes 28, a right edge at 10 cm is 283.46 and becomes 284.
    line("%%%%BoundingBox: %d %d %d %d", (int)floor(x0 * POINTS_PER_CM), (int)floor(y0 * POINTS_PER_CM),
         (int)ceil(x1 * POINTS_PER_CM), (int)ceil(y1 * POINTS_PER_CM));
    line("%%%%Creator: Nordquil movira");
    line("%%%%EndComments");
    // Written as raw bytes, because percent signs in the prolog would be taken for conversions if
    // it were a format.
    if (fwrite(prolog_text.data(), 1, prolog_text.size(), out) != prolog_text.size()) failed = true;
    // Ends the prolog with a newline, so the next operator starts on a line of its own even if the
    // prolog lacks one.
    line("%s", "");
    // PostScript counts in points, 72 to the inch. From here to the final grestore, coordinates
    // and line widths are centimetres.
    line("gsave %.17g %.17g scale", POINTS_PER_CM, POINTS_PER_CM);
    line("newpath %.17g %.17g moveto %.17g %.17g lineto %.17g %.17g lineto %.17g %.17g lineto closepath clip newpath",
         x0, y0, x1, y0, x1, y1, x0, y1);
    line("1 setlinejoin 1 setlinecap 0 0 0 setrgbcolor 0.02 setlinewidth");
}

ChFile_ps::~ChFile_ps()
{
    line("grestore");
    line("showpage");
    line("%%%%EOF");
    // The second argument is 0 once any write has failed, even if later lines succeeded.
    NqWriteFileEnd(w, !failed);
}

void ChFile_ps::line(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    if (vfprintf(out, fmt, args) < 0 || fputc('\n', out) == EOF) failed = true;
    va_end(args);
}

void ChFile_ps::Set_ZoomPan_by_fit(double xmin, double xmax, double ymin, double ymax)
{
    // The span itself is tested too, since two finite ends near the largest double can differ by
    // infinity. A refused range becomes 0 to 1, which keeps the divisors in To_page_x and
    // To_page_y above zero.
    const bool x_ok = finite_all({xmin, xmax}) && xmax > xmin && isfinite(xmax - xmin);
    const bool y_ok = finite_all({ymin, ymax}) && ymax > ymin && isfinite(ymax - ymin);
    zx0 = x_ok ? xmin : 0, zx1 = x_ok ? xmax : 1;
    zy0 = y_ok ? ymin : 0, zy1 = y_ok ? ymax : 1;
}

// With the graph at 2 cm, 10 cm wide and showing 0 to 4, x = 1 lands at 2 + 10 * 1 / 4 = 4.5 cm.
double ChFile_ps::To_page_x(double x) const { return held(gp_x + gs_x * (x - zx0) / (zx1 - zx0), LIMIT); }
double ChFile_ps::To_page_y(double y) const { return held(gp_y + gs_y * (y - zy0) / (zy1 - zy0), LIMIT); }

// Parentheses and backslashes would end or alter a PostScript string, so they get a backslash.
// Bytes outside printable ASCII become three octal digits: 233 is written as \351. Reading through
// unsigned char keeps such bytes from turning negative.
std::string ChFile_ps::Escape(const char *text)
{
    std::string s;
    for (const unsigned char *c = (const unsigned char *)(text ? text : ""); *c; c++) {
        if (*c == '(' || *c == ')' || *c == '\\') {
            s += '\\';
            s += (char)*c;
        } else if (*c < 32 || *c > 126) {
            char oct[8];
            snprintf(oct, sizeof oct, "\\%03o", *c);
            s += oct;
        } else {
            s += (char)*c;
        }
    }
    return s;
}

void ChFile_ps::text_at(double x, double y, double size, int font, const char *text)
{
    // An unknown font falls back to the first name, which also keeps the array index in range.
    const int f = font >= 0 && font < ChFile_ps_graph_setting::FONT_COUNT ? font : 0;
    const double s = isfinite(size) && size > 0 ? std::min(size, 10.0) : 0.3;
    line("/%s findfont %.17g scalefont setfont %.17g %.17g moveto (%s) show", ChFile_ps_graph_setting::font_names[f], s,
         held(x, LIMIT), held(y, LIMIT), Escape(text).c_str());
}

void ChFile_ps::SetRGB(double r, double g, double b)
{
    auto unit = [](double v) { return isfinite(v) ? std::max(0.0, std::min(1.0, v)) : 0.0; };
    line("%.17g %.17g %.17g setrgbcolor", unit(r), unit(g), unit(b));
}

void ChFile_ps::SetWidth(double width)
{
    line("%.17g setlinewidth", isfinite(width) && width >= 0 ? std::min(width, 10.0) : 0.02);
}

void ChFile_ps::DrawGraphAxes(const ChFile_ps_graph_setting &s)
{
    const double x0 = gp_x, y0 = gp_y, x1 = gp_x + gs_x, y1 = gp_y + gs_y;
    line("%% axes");
    line("gsave");
    SetRGB(s.grid_color.r, s.grid_color.g, s.grid_color.b);
    SetWidth(s.grid_width);
    // Grid lines at whole multiples of the tick steps inside the shown range.
    auto grid = [&](double lo, double hi, double step, bool vertical) {
        // A step so small that it would give more than MAX_GRID lines drops the whole grid for
        // that axis.
        if (!(isfinite(step) && step > 0) || (hi - lo) / step > MAX_GRID) return;
        // Positions come from a whole multiplier, so rounding does not build up. For 0.3 to 1.1 in
        // steps of 0.25, k starts at 2 and gives 0.5, 0.75 and 1.
        for (double k = ceil(lo / step); k * step <= hi; k++) {
            const double v = k * step;
            const double p = vertical ? To_page_x(v) : To_page_y(v);
            if (vertical)
                line("newpath %.17g %.17g moveto %.17g %.17g lineto stroke", p, y0, p, y1);
            else
                line("newpath %.17g %.17g moveto %.17g %.17g lineto stroke", x0, p, x1, p);
        }
    };
    grid(zx0, zx1, s.Xtick, true);
    grid(zy0, zy1, s.Ytick, false);
    SetRGB(0, 0, 0);
    SetWidth(0.02);
    line("newpath %.17g %.17g moveto %.17g %.17g lineto %.17g %.17g lineto %.17g %.17g lineto closepath stroke", x0, y0,
         x1, y0, x1, y1, x0, y1);
    // Tick values below and left of the frame.
    const double ts = std::min(s.tick_size, 0.5);
    // Text starts at its left end, so values beside the frame move left by half a text size per
    // character to finish close to it.
    auto values = [&](double lo, double hi, double step, bool below) {
        if (!(isfinite(step) && step > 0) || (hi - lo) / step > MAX_GRID) return;
        for (double k = ceil(lo / step); k * step <= hi; k++) {
            char v[32];
            // ceil can give a negative zero, as for a range from -0.5 in steps of 1, and %g would
            // print it as -0.
            snprintf(v, sizeof v, "%g", fabs(k * step) < 1e-12 * step ? 0.0 : k * step);
            if (below)
                text_at(To_page_x(k * step) - 0.1, y0 - ts - 0.15, ts, 4, v);
            else
                text_at(x0 - 0.25 - ts * 0.5 * (double)strlen(v), To_page_y(k * step) - ts * 0.3, ts, 4, v);
        }
    };
    values(zx0, zx1, s.Xtick, true);
    values(zy0, zy1, s.Ytick, false);
    // The title starts 0.3 cm above the frame, so capping its size at the margin less 0.4 keeps it
    // on the page.
    text_at(x0, y1 + 0.3, std::min(s.title_size, MARGIN - 0.4), s.title_font, s.title);
    text_at(x1 - 1.5, y0 - ts - std::min(s.Xlabel_size, 1.0) - 0.35, std::min(s.Xlabel_size, 1.0), s.Xlabel_font,
            s.Xlabel);
    text_at(x0 - MARGIN + 0.1, y1 + 0.3, std::min(s.Ylabel_size, 1.0), s.Ylabel_font, s.Ylabel);
    line("grestore");
}

void ChFile_ps::DrawGraphPolyline(const double *x, const double *y, int count)
{
    line("%% curve");
    // The clip to the frame hides the parts of a curve outside the shown range, including points
    // held at the limit.
    line("gsave newpath %.17g %.17g moveto %.17g %.17g lineto %.17g %.17g lineto %.17g %.17g lineto closepath clip "
         "newpath",
         gp_x, gp_y, gp_x + gs_x, gp_y, gp_x + gs_x, gp_y + gs_y, gp_x, gp_y + gs_y);
    bool open = false;
    for (int i = 0; i < count; i++) {
        const double px = To_page_x(x[i]), py = To_page_y(y[i]);
        // A NaN sample ends the current stroke and the next good point starts a new one: 1, 2,
        // NaN, 4, 5 draws two separate lines.
        if (!finite_all({px, py})) {
            if (open) line("stroke newpath");
            open = false;
            continue;
        }
        line("%.17g %.17g %s", px, py, open ? "lineto" : "moveto");
        open = true;
    }
    if (open) line("stroke");
    line("grestore");
}

void ChFile_ps::DrawGraphLabel(double x, double y, double size, const char *text, int sample, bool boxed,
                               double box_width, ChFile_ps_color box_color)
{
    // The label position is in centimetres from the graph's corner, not in data units.
    const double px = held(gp_x + x, LIMIT), py = held(gp_y + y, LIMIT);
    const double s = isfinite(size) && size > 0 ? std::min(size, 2.0) : 0.26;
    line("%% label");
    if (boxed && isfinite(box_width) && box_width > 0) {
        line("gsave");
        SetRGB(box_color.r, box_color.g, box_color.b);
        line("newpath %.17g %.17g moveto %.17g 0 rlineto 0 %.17g rlineto %.17g 0 rlineto closepath fill grestore",
             px - 0.1, py - 0.3 * s, std::min(box_width, LIMIT), 1.3 * s, -std::min(box_width, LIMIT));
    }
    double tx = px;
    if (sample) {
        // The sample line uses the colour and width in force, which the gsave around the box has
        // preserved. The text then starts 0.1 cm past its end.
        line("newpath %.17g %.17g moveto %.17g %.17g lineto stroke", px, py + 0.35 * s, px + 0.5, py + 0.35 * s);
        tx += 0.6;
    }
    line("gsave 0 0 0 setrgbcolor");
    text_at(tx, py, s, 4, text);
    line("grestore");
}

int ChFunction::FilePostscriptPlot(ChFile_ps *file, int plotY, int plotDY, int plotDDY)
{
    if (!file) return 0;
    const double x0 = file->Get_Xmin(), x1 = file->Get_Xmax();
    std::vector<double> xs(PLOT_SAMPLES), ys(PLOT_SAMPLES);
    // Dividing by one less than the count puts samples on both ends of the shown range.
    for (int i = 0; i < PLOT_SAMPLES; i++) xs[i] = x0 + (x1 - x0) * i / (PLOT_SAMPLES - 1);
    const int orders[3][2] = {{plotY, 0}, {plotDY, 1}, {plotDDY, 2}};
    for (const auto &o : orders) {
        if (!o[0]) continue;
        for (int i = 0; i < PLOT_SAMPLES; i++) ys[i] = Get_y_dN(xs[i], o[1]);
        file->DrawGraphPolyline(xs.data(), ys.data(), PLOT_SAMPLES);
    }
    return 1;
}

} // namespace chrono
