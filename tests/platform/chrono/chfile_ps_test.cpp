// The EPS writer: its header and bounding box, the escapes of its texts, its failures, the
// plot of a function (a sample that is no number breaks the line) and ghostscript's reading of
// what it writes (the drawing stays inside the bounding box).
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "chrono/chfile_ps.h"
#include "chrono/chfunction.h"

namespace {

using namespace chrono;

// Binary mode keeps the bytes as they stand, so escapes and line ends are compared exactly. A file
// that cannot be opened gives an empty text, on which box_in then fails.
std::string slurp(const std::string &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The "%%BoundingBox:" of a text (the file's header, or what ghostscript's bbox device prints).
bool box_in(const std::string &text, Box &b)
{
    // The first match counts. Ghostscript's "%%HiResBoundingBox:" line cannot match, since there
    // the percent signs are not directly followed by "BoundingBox:".
    const size_t at = text.find("%%BoundingBox:");
    if (at == std::string::npos) return false;
    // In a scanf format "%%" stands for one percent sign, hence four for the two in the text. All
    // four numbers must be read; on false, b may be partly filled.
    return sscanf(text.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &b.x0, &b.y0, &b.x1, &b.y1) == 4;
}

// Ghostscript's bbox device on the file: its exit status and what it printed.
int ghostscript_box(const std::string &path, std::string &printed)
{
    // popen reads standard output alone, while the bbox device reports on standard error, hence
    // 2>&1. Without -dBATCH and -dNOPAUSE ghostscript would wait for input.
    const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + path + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    printed.clear();
    while (fgets(buf, sizeof buf, p)) printed += buf;
    // This is a wait status and not a plain exit code: 0 means a normal exit with code 0. A shell
    // that finds no gs gives a nonzero status as well.
    return pclose(p);
}

// Checks that ghostscript reads the file and finds its drawing inside the header's box.
void expect_ghostscript_accepts(const std::string &path)
{
    Box header, drawn;
    // A failed ASSERT leaves this helper but not the test that called it, so a caller in a loop
    // goes on with its next row.
    ASSERT_TRUE(box_in(slurp(path), header)) << path;
    std::string printed;
    ASSERT_EQ(ghostscript_box(path, printed), 0) << printed;
    ASSERT_TRUE(box_in(printed, drawn)) << printed;
    EXPECT_GE(drawn.x0, header.x0) << printed;
    EXPECT_GE(drawn.y0, header.y0) << printed;
    EXPECT_LE(drawn.x1, header.x1) << printed;
    EXPECT_LE(drawn.y1, header.y1) << printed;
    // Lying inside the header's box does not prove that there is a drawing, so it must also have
    // some width.
    EXPECT_GT(drawn.x1, drawn.x0) << "nothing drawn";
}

// Googletest builds a new fixture for each test, so each one works in a folder of its own.
class ChFilePsTest : public ::testing::Test {
  protected:
    std::string dir, prolog;
    void SetUp() override
    {
        // mkdtemp writes the folder's name over the six X, so this must be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/nqchfilepsXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        prolog = dir + "/prolog.ps";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the prolog before a writer reads it.
        std::ofstream(prolog) << "%%BeginProlog\n/testprolog 1 dict def\n%%EndProlog\n";
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed; dir is then still empty and there is nothing to
        // remove.
        if (!dir.empty()) system(("rm -rf '" + dir + "'").c_str());
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }
};

// A law that gives no number left of 0.5 and a huge value right of it.
class Wild : public ChFunction {
  public:
    // 1e300 is finite, so a test for "no number" does not stop it: it has to be kept off the page
    // in some other way.
    double Get_y(double x) override { return x < 0.5 ? std::numeric_limits<double>::quiet_NaN() : 1e300; }
};

// A law that gives no number only at one place.
class Gap : public ChFunction {
  public:
    // The hole reaches from 0.49 to 0.51. Over a range of 0 to 1 the samples must lie closer than
    // 0.02, or they could step over it.
    double Get_y(double x) override { return fabs(x - 0.5) < 0.01 ? std::numeric_limits<double>::quiet_NaN() : x; }
};

TEST(ChFilePsText, SpecialCharactersAreEscaped)
{
    // Parentheses delimit a PostScript string and the backslash is its escape sign. Other special
    // bytes become three octal digits: 0xB0 is 176, octal 260, and a tab is 9, octal 011.
    const struct {
        const char *text, *escaped;
    } rows[] = {
        {"plain", "plain"}, {"a(b)c", "a\\(b\\)c"}, {"back\\slash", "back\\\\slash"},
        {")(", "\\)\\("},   {"90\xB0", "90\\260"},  {"tab\there", "tab\\011here"},
        {"", ""},
    };
    for (const auto &r : rows) EXPECT_EQ(ChFile_ps::Escape(r.text), r.escaped) << r.text;
}

TEST(ChFilePsText, SettingsTakeTextsOfAtMost99Characters)
{
    ChFile_ps_graph_setting s;
    EXPECT_TRUE(s.SetTitle(std::string(99, 't').c_str()));
    EXPECT_EQ(std::string(s.title), std::string(99, 't'));
    // A text that is too long is refused whole, not cut: the title keeps its 99 t, and the label
    // below keeps its default "x".
    EXPECT_FALSE(s.SetTitle(std::string(100, 'u').c_str()));
    EXPECT_EQ(std::string(s.title), std::string(99, 't'));
    EXPECT_FALSE(s.SetXlabel(std::string(100, 'x').c_str()));
    EXPECT_STREQ(s.Xlabel, "x");
    // Null is accepted and means an empty text.
    EXPECT_TRUE(s.SetYlabel(nullptr));
    EXPECT_STREQ(s.Ylabel, "");
}

TEST_F(ChFilePsTest, HeaderHoldsThePageAreaInPointsAndTheProlog)
{
    const std::string p = path("head.eps");
    {
        // The inner block destroys the writer before the file is read, so that its last lines are
        // on disk.
        ChFile_ps ps(p.c_str(), 3.0, 21.0, 16.0, 8.0, prolog.c_str());
    }
    const std::string text = slurp(p);
    // rfind with position 0 can match at the very start only, which makes this a "starts with"
    // test.
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    Box b;
    ASSERT_TRUE(box_in(text, b));
    // Sizes are given in centimetres, and an inch is 72 points or 2.54 cm. The box is rounded
    // outwards so that it cuts nothing off: without the margin, 3 cm are 85.04 points and give 85,
    // and 19 cm are 538.58 and give 539.
    const double pt = 72.0 / 2.54, m = ChFile_ps::MARGIN;
    EXPECT_EQ(b.x0, floor((3.0 - m) * pt));
    EXPECT_EQ(b.y0, floor((21.0 - m) * pt));
    EXPECT_EQ(b.x1, ceil((3.0 + 16.0 + m) * pt));
    EXPECT_EQ(b.y1, ceil((21.0 + 8.0 + m) * pt));
    EXPECT_NE(text.find("/testprolog 1 dict def"), std::string::npos);
    EXPECT_NE(text.find("%%EOF"), std::string::npos);
}

TEST_F(ChFilePsTest, FilesThatCannotBeOpenedRaiseAndLeaveNothing)
{
    const std::string missing_dir = path("no/such/folder/x.eps");
    EXPECT_THROW(ChFile_ps(missing_dir.c_str(), 3, 21, 16, 8, prolog.c_str()), ChException);
    const std::string p = path("noprolog.eps");
    EXPECT_THROW(ChFile_ps(p.c_str(), 3, 21, 16, 8, path("missing.ps").c_str()), ChException);
    EXPECT_NE(access(p.c_str(), F_OK), 0);
    // On Linux a folder can be opened for reading and fails only at the first read, so checking
    // the opening alone would miss it.
    EXPECT_THROW(ChFile_ps(p.c_str(), 3, 21, 16, 8, dir.c_str()), ChException); // a folder as prolog
    EXPECT_THROW(ChFile_ps(p.c_str(), 3, 21, -1, 8, prolog.c_str()), ChException);
    // Every ordered comparison with NaN is false, so a test such as "width <= 0" would let it
    // pass.
    EXPECT_THROW(ChFile_ps(p.c_str(), 3, 21, NAN, 8, prolog.c_str()), ChException);
    EXPECT_NE(access(p.c_str(), F_OK), 0);
}

// Each shown derivative is one polyline of PLOT_SAMPLES points over the shown x range; a
// sample that is no number ends the line and the next starts a new one.
TEST_F(ChFilePsTest, PlotSamplesTheShownRangeAndBreaksAtNoNumber)
{
    // The table holds bare pointers that the loop deletes. A points value of -1 skips the count,
    // as the number of samples lost in the gap depends on their spacing.
    const struct {
        const char *name;
        ChFunction *f;
        int y, dy, ddy;
        int lines, points;
    } rows[] = {
        {"ramp y", new ChFunction_Ramp(0, 1), 1, 0, 0, 1, ChFunction::PLOT_SAMPLES},
        {"ramp y and y''", new ChFunction_Ramp(0, 1), 1, 0, 1, 2, 2 * ChFunction::PLOT_SAMPLES},
        {"gap", new Gap, 1, 0, 0, 2, -1},
        {"nothing asked", new ChFunction_Ramp(0, 1), 0, 0, 0, 0, 0},
    };
    for (const auto &r : rows) {
        const std::string p = path("plot.eps");
        {
            ChFile_ps ps(p.c_str(), 3, 21, 16, 8, prolog.c_str());
            ps.Set_ZoomPan_by_fit(0, 1, 0, 1);
            EXPECT_EQ(r.f->FilePostscriptPlot(&ps, r.y, r.dy, r.ddy), 1);
        }
        delete r.f;
        int moveto = 0, points = 0;
        for (const std::string &l : lines_of(slurp(p))) {
            // A polyline starts with a line ending in " moveto"; those that also place text or
            // open a frame are left out. The start is a point too, so an unbroken curve has one
            // moveto and PLOT_SAMPLES - 1 lineto. The size test keeps size() - 7 from wrapping
            // below zero.
            if (l.size() > 7 && l.compare(l.size() - 7, 7, " moveto") == 0 && l.find("show") == std::string::npos &&
                l.find("newpath") == std::string::npos)
                moveto++, points++;
            if (l.size() > 7 && l.compare(l.size() - 7, 7, " lineto") == 0 && l.find("newpath") == std::string::npos)
                points++;
        }
        EXPECT_EQ(moveto, r.lines) << r.name;
        if (r.points >= 0) {
            EXPECT_EQ(points, r.points) << r.name;
        }
        // A row without lines would fail the helper's "nothing drawn" check.
        if (r.lines > 0) expect_ghostscript_accepts(p);
    }
    ChFile_ps *none = nullptr;
    ChFunction_Ramp ramp(0, 1);
    EXPECT_EQ(ramp.FilePostscriptPlot(none, 1, 0, 0), 0);
}

TEST_F(ChFilePsTest, GhostscriptFindsAGraphInsideItsBox)
{
    // The inverted row also has ymin equal to ymax, a span of 0 that must not become a divisor.
    // The huge span of 2e300 still fits a double.
    const struct {
        const char *name;
        double xmin, xmax, ymin, ymax;
        const char *label;
    } rows[] = {
        {"usual", -0.1, 1.0, -0.2, 1.0, "y"},
        {"parentheses and backslash", 0, 10, -5, 5, "f(x) \\ g)"},
        {"inverted range", 1, 0, 1, 1, "(("},
        {"huge range", -1e300, 1e300, -1e300, 1e300, "\xB0"},
    };
    for (const auto &r : rows) {
        const std::string p = path("graph.eps");
        {
            ChFile_ps ps(p.c_str(), 3, 21, 16, 8, prolog.c_str());
            ps.Set_ZoomPan_by_fit(r.xmin, r.xmax, r.ymin, r.ymax);
            ChFile_ps_graph_setting s;
            s.Xmin = r.xmin, s.Xmax = r.xmax, s.Ymin = r.ymin, s.Ymax = r.ymax;
            ASSERT_TRUE(s.SetTitle(r.label));
            ASSERT_TRUE(s.SetXlabel(r.label));
            ps.DrawGraphAxes(s);
            ps.SetRGB(1, 0, 0);
            ps.SetWidth(0.04);
            Wild wild;
            ChFunction_Sine sine;
            // This curve has no number on its left part and runs far above the page on the right,
            // unless the range is huge too; neither may widen the drawing beyond the box.
            wild.FilePostscriptPlot(&ps, 1, 0, 0);
            sine.FilePostscriptPlot(&ps, 1, 1, 1);
            ps.DrawGraphLabel(16 - 2.2, 8 - 0.5, 0.26, r.label, 1, true, 2.0, ChFile_ps_color{1, 1, 1});
        }
        // All rows write the same file name, so the path in a failure message does not tell which
        // row failed.
        SCOPED_TRACE(r.name);
        expect_ghostscript_accepts(p);
    }
}

} // namespace
