// The multibody library's PostScript output: Encapsulated PostScript files of graphs (a framed
// area with a grid, tick values, a title and axis labels, curves and labelled line samples) and
// the settings of such a graph. Lengths on the page are centimetres; the file's drawing units
// are centimetres too (the prolog's scale), its bounding box is in points.
#pragma once

#include <stdio.h>

#include <string>

#include "chrono/chcore.h"

struct nqwritefile;

namespace chrono {

struct ChFile_ps_color {
    double r = 0, g = 0, b = 0;
};

// The settings of one graph. Texts hold at most MAX_TEXT characters; the setters refuse a longer
// one (answer false, the text kept).
class ChFile_ps_graph_setting {
  public:
    static constexpr int MAX_TEXT = 99;
    // The PostScript fonts a font index names (0 .. FONT_COUNT - 1).
    static constexpr int FONT_COUNT = 8;
    static const char *const font_names[FONT_COUNT];

    // Displayed extent and tick steps.
    double Xmin = 0, Xmax = 1, Ymin = 0, Ymax = 1;
    double Xtick = 0.1, Ytick = 0.1;
    // Title and axis labels, their sizes (cm) and font indexes.
    char title[MAX_TEXT + 1] = "";
    char Xlabel[MAX_TEXT + 1] = "x";
    char Ylabel[MAX_TEXT + 1] = "y";
    double title_size = 0.4, Xlabel_size = 0.3, Ylabel_size = 0.3;
    int title_font = 6, Xlabel_font = 4, Ylabel_font = 4;
    // Grid lines: thickness (cm) and colour; the size of the tick values (cm).
    double grid_width = 0.01;
    ChFile_ps_color grid_color{0.75, 0.75, 0.75};
    double tick_size = 0.25;
    // The graph's curve: thickness (cm) and colour.
    double line_width = 0.04;
    ChFile_ps_color line_color{0.8, 0.0, 0.0};
    // The graph's size on the page (cm).
    double picture_sizeX = 16.0, picture_sizeY = 8.0;

    bool SetTitle(const char *text) { return set_text(title, text); }
    bool SetXlabel(const char *text) { return set_text(Xlabel, text); }
    bool SetYlabel(const char *text) { return set_text(Ylabel, text); }

  private:
    static bool set_text(char *member, const char *text);
};

// An EPS file open for writing. The constructor writes the header with the bounding box of the
// page area (x, y) .. (x + w, y + h) (cm) widened by MARGIN for the labels around a graph, then
// the prolog file's text; the destructor writes the end and puts the file in place through the
// kernel's write path (nothing is left behind when a write failed). The drawing is clipped to
// the bounding box. A file that cannot be made, a prolog that cannot be read (or is larger than
// MAX_PROLOG bytes) raises a ChException.
class ChFile_ps {
  public:
    static constexpr double MARGIN = 2.0;
    static constexpr size_t MAX_PROLOG = 1 << 20;
    // Page coordinates are held within +-LIMIT cm, so that a huge value stays a number PostScript
    // reads.
    static constexpr double LIMIT = 1000.0;

    ChFile_ps(const char *name, double x, double y, double w, double h, const char *prolog);
    ~ChFile_ps();
    ChFile_ps(const ChFile_ps &) = delete;
    ChFile_ps &operator=(const ChFile_ps &) = delete;

    // The graph's position (bottom left) and size on the page, cm.
    void Set_G_p(double x, double y) { gp_x = x, gp_y = y; }
    void Set_G_s(double w, double h) { gs_x = w, gs_y = h; }
    double Get_G_p_x() const { return gp_x; }
    double Get_G_p_y() const { return gp_y; }
    double Get_G_s_x() const { return gs_x; }
    double Get_G_s_y() const { return gs_y; }
    // The world range shown on the graph (an empty or inverted range, or one that is no number,
    // is taken as 0 .. 1).
    void Set_ZoomPan_by_fit(double xmin, double xmax, double ymin, double ymax);
    double Get_Xmin() const { return zx0; }
    double Get_Xmax() const { return zx1; }
    double Get_Ymin() const { return zy0; }
    double Get_Ymax() const { return zy1; }
    // World to page (cm), held within +-LIMIT; NaN stays NaN.
    double To_page_x(double x) const;
    double To_page_y(double y) const;

    // The frame, grid (at the settings' tick steps, at most MAX_GRID lines a direction), the
    // tick values, the title above and the axis labels.
    static constexpr int MAX_GRID = 200;
    void DrawGraphAxes(const ChFile_ps_graph_setting &settings);
    void SetRGB(double r, double g, double b);
    void SetWidth(double w);
    // A polyline through world points; a point that is no number ends the line there and the
    // next finite point starts a new one. Clipped to the graph.
    void DrawGraphPolyline(const double *x, const double *y, int count);
    // A label at (x, y) cm from the graph's position: on a box of `box_width` cm in `box_color`
    // when `boxed`, after a sample of the current line when `sample` is nonzero, in black
    // Helvetica of `size` cm.
    void DrawGraphLabel(double x, double y, double size, const char *text, int sample, bool boxed, double box_width,
                        ChFile_ps_color box_color);
    // `text` as a PostScript string: "(", ")" and "\" escaped, bytes outside printable ASCII
    // written as octal escapes.
    static std::string Escape(const char *text);

  private:
    void line(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
    void text_at(double x, double y, double size, int font, const char *text);

    nqwritefile *w = nullptr;
    FILE *out = nullptr;
    bool failed = false;
    double gp_x = 0, gp_y = 0, gs_x = 1, gs_y = 1;
    double zx0 = 0, zx1 = 1, zy0 = 0, zy1 = 1;
};

} // namespace chrono
