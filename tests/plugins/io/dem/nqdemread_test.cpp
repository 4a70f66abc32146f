// The DEM import: files written by GDAL from known grids and files written field by field,
// read into the terrain mesh; the column and row window, the intervals, the closing of columns
// of different length, and hostile files.
#include <math.h>

#include <map>
#include <set>
#include <utility>

#include "demtest_support.h"

namespace {

using demtest::Dem;
using demtest::DemTest;
using demtest::Mesh;
using demtest::Profile;
using DemRead = DemTest;

// Each comparison adds 1 for a face of four corners and 0 for a triangle.
size_t quads(const Mesh &m)
{
    size_t n = 0;
    for (const auto &f : m.faces) n += f.size() == 4;
    return n;
}

// The known grids GDAL wrote (tests/data/dem/README): their size, their elevation bounds, the
// elevations of the first profile from south to north and the spacing of rows against columns.
struct Known {
    const char *file;
    int columns, rows;
    double min, max;
    // Holds one elevation per row, so that its index is also the index of the mesh point: points
    // are stored column by column, each from south to north.
    std::vector<double> first;
    double aspect; // row spacing / column spacing
};

// Drives the import object directly instead of through import(), because the grid size and the
// mesh must come from the same object.
TEST_F(DemRead, GdalGridsGiveTheirSizeHeightsAndAspect)
{
    const Known known[] = {
        {"grid3x3.dem", 3, 3, 10, 90, {70, 40, 10}, 1.0},
        {"utm4x5.dem", 4, 5, 1, 20, {17, 13, 9, 5, 1}, 2.0},
    };
    for (const Known &k : known) {
        SCOPED_TRACE(k.file);
        NqOBJ *io = open(fixture(k.file));
        ASSERT_NE(io, nullptr);
        NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT_MODEL, NqTAG_END);
        ASSERT_NE(model, nullptr);
        NqSendMsgA3(io, NqIEM_READOPTIONS, NULL, NULL, model);
        NqINT cols = 0, rows = 0;
        NqGetAttrs(model, NQDEMFMTMA_ColCount, &cols, NQDEMFMTMA_RowCount, &rows, NqTAG_END);
        EXPECT_EQ(cols, k.columns);
        EXPECT_EQ(rows, k.rows);
        NqObjectDelete(model);
        // The last argument is the replace flag, and NULL means 0, so the layer's contents are
        // kept.
        ASSERT_EQ(NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NULL), NqIntToWord(1));
        NqObjectDelete(io);
        const Mesh m = last_mesh();
        // Points are counted per grid crossing and faces per cell: 4 columns of 5 rows give 20
        // points and 12 faces, all of them quads because the columns are equally long.
        ASSERT_EQ(m.points.size(), (size_t)(k.columns * k.rows));
        EXPECT_EQ(m.faces.size(), (size_t)((k.columns - 1) * (k.rows - 1)));
        EXPECT_EQ(quads(m), m.faces.size());
        // Heights are the elevation's share of the file's bounds times the default vertical scale
        // 0.1. In grid3x3.dem the first point is (70 - 10) / 80 * 0.1 = 0.075.
        for (size_t r = 0; r < k.first.size(); r++)
            EXPECT_DOUBLE_EQ(m.points[r].s, (k.first[r] - k.min) / (k.max - k.min) * 0.1) << r;
        // Columns one horizontal scale wide in all, centred on the origin, rows as the grid has them.
        const double dx = 1.0 / (k.columns - 1);
        // Point k.rows is the first one of the second column. With 4 columns dx is 1/3, so the
        // columns run from -0.5 to 0.5.
        EXPECT_DOUBLE_EQ(m.points[0].r, -0.5);
        EXPECT_DOUBLE_EQ(m.points[(size_t)k.rows].r, -0.5 + dx);
        EXPECT_DOUBLE_EQ(m.points[0].t, -0.5);
        // Rows keep their true proportion to the columns: in utm4x5.dem they are twice as far
        // apart, 2/3 against 1/3.
        EXPECT_NEAR(m.points[1].t - m.points[0].t, dx * k.aspect, 1e-12);
        NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    }
}

TEST_F(DemRead, RealsTakeDOrEExponentsMissingIsZeroAFlatFileIsFlat)
{
    for (char exponent : {'D', 'E'}) {
        SCOPED_TRACE(exponent);
        Dem dem = Dem::grid(2, 2);
        dem.exponent = exponent;
        // With the upper bound at 1537 the second elevation lands exactly on the vertical scale,
        // 0.1. The lower bound 0 puts the missing one at height 0.
        dem.min = 0, dem.max = 1537;
        dem.profiles[0].elevations = {-32767, 1537};
        ASSERT_EQ(import(dem), 1);
        const Mesh m = last_mesh();
        ASSERT_EQ(m.points.size(), 4u);
        EXPECT_DOUBLE_EQ(m.points[0].s, 0.0) << "a missing elevation is elevation 0";
        EXPECT_DOUBLE_EQ(m.points[1].s, 0.1);
        EXPECT_EQ(m.name, "Test terrain");
    }
    Dem flat = Dem::grid(3, 3);
    // The elevations still run from 0 to 40; the equal bounds alone make the terrain flat. They
    // leave a range of zero, which must not end up as a divisor.
    flat.min = flat.max = 50;
    ASSERT_EQ(import(flat), 1);
    for (const NqVECTOR &p : last_mesh().points) EXPECT_EQ(p.s, 0.0);
}

TEST_F(DemRead, HeightsFollowTheVerticalScaleOfTheModel)
{
    NqOBJ *model = (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT_MODEL, NqTAG_END);
    double v = 2.0;
    // The model is set before the import object exists; what it stores goes to the class options,
    // as the options tests show.
    NqSetAttrs(model, NQDEMFMTMA_VertScale, &v, NqTAG_END);
    Dem dem = Dem::grid(2, 2); // elevations 0, 10 / 10, 20 in 0 .. 100
    ASSERT_TRUE(dem.save(path("t.dem")));
    // The import object keeps the model referenced and lets it go with itself.
    ASSERT_EQ(import(path("t.dem"), model), 1);
    const Mesh m = last_mesh();
    ASSERT_EQ(m.points.size(), 4u);
    // Point 3 is the second row of the second column, elevation 20 of 100, hence 0.2 times the
    // scale of 2.
    EXPECT_DOUBLE_EQ(m.points[3].s, 0.2 * 2.0);
}

// The window and the intervals: which (column, row) of the grid became points, and the faces.
struct Window {
    const char *what;
    // First and last indices are both included. cols and rows give the size of the file's grid,
    // points and faces what must remain of it.
    NqINT startCol, endCol, startRow, endRow, colInt, rowInt;
    int cols, rows;
    size_t points, faces;
};

TEST_F(DemRead, ColumnsWindowAndIntervalsKeepTheirPartOfTheGrid)
{
    // Kept indices start at the first one and step by the interval. Row interval 2 on 5 rows keeps
    // 0, 2 and 4, so 3 columns give 9 points and 4 faces. First column 1 with interval 2 would go
    // on at column 3, which does not exist; the single column still imports, with 5 points and no
    // face.
    const Window cases[] = {
        {"whole", 0, NqDEMFMT_LAST, 0, NqDEMFMT_LAST, 1, 1, 3, 5, 15, 8},
        {"last column 1 of 3 reads two", 0, 1, 0, NqDEMFMT_LAST, 1, 1, 3, 5, 10, 4},
        {"first column 1 makes faces from column 2", 1, NqDEMFMT_LAST, 0, NqDEMFMT_LAST, 1, 1, 3, 5, 10, 4},
        {"row interval 2 keeps rows 0, 2, 4", 0, NqDEMFMT_LAST, 0, NqDEMFMT_LAST, 1, 2, 3, 5, 9, 4},
        {"column interval 2", 0, NqDEMFMT_LAST, 0, NqDEMFMT_LAST, 2, 1, 3, 5, 10, 4},
        {"rows 1 to 3", 0, NqDEMFMT_LAST, 1, 3, 1, 1, 3, 5, 9, 4},
        {"first column 1 with interval 2: one column", 1, NqDEMFMT_LAST, 0, NqDEMFMT_LAST, 2, 1, 3, 5, 5, 0},
    };
    for (const Window &w : cases) {
        SCOPED_TRACE(w.what);
        // All six options are set for each case, because they belong to the class and would
        // otherwise carry over from the case before.
        NqSetClassAttrs(NqCLID_NQDEMFMT, NQDEMFMTCLA_StartCol, NqIntToWord(w.startCol), NQDEMFMTCLA_EndCol,
                        NqIntToWord(w.endCol), NQDEMFMTCLA_StartRow, NqIntToWord(w.startRow), NQDEMFMTCLA_EndRow,
                        NqIntToWord(w.endRow), NQDEMFMTCLA_ColInt, NqIntToWord(w.colInt), NQDEMFMTCLA_RowInt,
                        NqIntToWord(w.rowInt), NqTAG_END);
        ASSERT_EQ(import(Dem::grid(w.cols, w.rows)), 1);
        const Mesh m = last_mesh();
        EXPECT_EQ(m.points.size(), w.points);
        EXPECT_EQ(m.faces.size(), w.faces);
        for (const auto &f : m.faces)
            for (NqINT i : f) EXPECT_LT((size_t)i, m.points.size());
        NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    }
    // The last case left a first column of 1 and a column interval of 2, so the options are reset
    // before the row interval is set alone.
    defaults();
    NqSetClassAttrs(NqCLID_NQDEMFMT, NQDEMFMTCLA_RowInt, NqIntToWord(2), NqTAG_END);
    // Rows 0, 2 and 4 of two columns make 6 points. The two columns are 1.0 apart and the grid is
    // square, so neighbouring kept rows are 2.0 apart.
    ASSERT_EQ(import(Dem::grid(2, 5)), 1);
    const Mesh m = last_mesh();
    ASSERT_EQ(m.points.size(), 6u);
    // Kept rows lie where the grid has them: two rows' spacing apart.
    EXPECT_NEAR(m.points[1].t - m.points[0].t, 2.0, 1e-12);
}

// Every edge used by one face only lies on the outline of the grid: along the first or the
// last column, or from one column's end to the next column's.
void expect_closed(const Mesh &m, const std::vector<int> &lengths)
{
    // Give the column and the row of each mesh point. This relies on the import having kept all
    // rows and columns, so the window must be at its defaults.
    std::vector<int> column, place;
    for (int c = 0; c < (int)lengths.size(); c++)
        for (int r = 0; r < lengths[(size_t)c]; r++) column.push_back(c), place.push_back(r);
    // The size is asserted first because the lookups below use the faces' indices without checking
    // them.
    ASSERT_EQ(m.points.size(), column.size());
    std::map<std::pair<int, int>, int> uses;
    for (const auto &f : m.faces)
        for (size_t i = 0; i < f.size(); i++) {
            // The modulus adds the edge from the last corner back to the first. Ordering the two
            // indices lets neighbouring faces, which run along a shared edge in opposite
            // directions, count under one key.
            int a = f[i], b = f[(i + 1) % f.size()];
            uses[{std::min(a, b), std::max(a, b)}]++;
        }
    const int last = (int)lengths.size() - 1;
    // True for the first and the last point of a column; in a column of length 1 the only point is
    // both.
    auto at_end = [&](int p) {
        return place[(size_t)p] == 0 || place[(size_t)p] == lengths[(size_t)column[(size_t)p]] - 1;
    };
    for (const auto &[edge, n] : uses) {
        // An inner edge joins two faces; a third face on it would mean that faces overlap.
        EXPECT_LE(n, 2);
        if (n != 1) continue;
        const int a = edge.first, b = edge.second;
        // An edge inside a middle column must have a face on either side. If it has one only, the
        // closing left a gap there.
        const bool side =
            column[(size_t)a] == column[(size_t)b] && (column[(size_t)a] == 0 || column[(size_t)a] == last);
        EXPECT_TRUE(side || (at_end(a) && at_end(b))) << "open edge " << a << "-" << b;
    }
}

TEST_F(DemRead, ProfilesOfDifferentLengthAreClosedWithOneTrianglePerStep)
{
    // Covers columns growing, shrinking and doing both, and a column of a single point, which can
    // be joined by triangles only.
    const std::vector<std::vector<int>> shapes = {{3, 4}, {4, 3}, {2, 6}, {6, 2, 5}, {3, 3, 7, 1}};
    for (const auto &lengths : shapes) {
        SCOPED_TRACE(::testing::PrintToString(lengths));
        Dem dem;
        for (size_t c = 0; c < lengths.size(); c++) {
            Profile p{30.0 * (double)c, 0, 0, {}};
            for (int r = 0; r < lengths[c]; r++) p.elevations.push_back(r);
            dem.profiles.push_back(p);
        }
        ASSERT_EQ(import(dem), 1);
        const Mesh m = last_mesh();
        size_t faces = 0;
        // Two columns of lengths a and b take min - 1 quads and one triangle for each extra point,
        // together max - 1 faces. For {6, 2, 5} that is 5 + 4 = 9.
        for (size_t c = 1; c < lengths.size(); c++) faces += (size_t)std::max(lengths[c], lengths[c - 1]) - 1;
        EXPECT_EQ(m.faces.size(), faces);
        expect_closed(m, lengths);
        NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    }
}

TEST_F(DemRead, TwoImportsShareTheOptionsTheSecondSeesAChange)
{
    const Dem dem = Dem::grid(2, 2);
    ASSERT_EQ(import(dem), 1);
    double v = 1.0;
    NqSetClassAttrs(NqCLID_NQDEMFMT, NQDEMFMTCLA_VertScale, &v, NqTAG_END);
    ASSERT_EQ(import(dem), 1);
    const std::vector<NqOBJ *> s = surfaces();
    ASSERT_EQ(s.size(), 2u);
    // Elevation 20 of 100 gives 0.2, times 0.1 in the first mesh and 1.0 in the second. The change
    // of option leaves the mesh already made as it was.
    EXPECT_DOUBLE_EQ(demtest::mesh_of(s[0]).points[3].s, 0.02);
    EXPECT_DOUBLE_EQ(demtest::mesh_of(s[1]).points[3].s, 0.2);
}

TEST_F(DemRead, ReplaceEmptiesTheLayerInTheImportsUndoStep)
{
    ASSERT_EQ(import(Dem::grid(2, 2)), 1);
    // Reads the file that the first import saved under its default name. Without the replace flag
    // there would be two surfaces, as in the test above.
    ASSERT_EQ(import(path("terrain.dem"), nullptr, true), 1);
    EXPECT_EQ(surfaces().size(), 1u);
}

TEST_F(DemRead, FileNamesAreCheckedBeforeTheHeader)
{
    // The case of the extension does not matter, and letters after "dem" are accepted, but a
    // shorter or missing extension is not.
    const std::pair<const char *, int> names[] = {{"terrain.DEM", 1}, {"terrain.dem", 1}, {"terrain.demx", 1},
                                                  {"terrain.txt", 0}, {"terrain", 0},     {"terrain.de", 0}};
    const Dem dem = Dem::grid(2, 2);
    for (const auto &[name, ok] : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(dem.save(path(name)));
        NqOBJ *io = open(path(name));
        // Each file has the same valid contents, so the name alone decides whether the object is
        // created.
        EXPECT_EQ(io != nullptr, ok == 1);
        if (io) NqObjectDelete(io);
    }
    // Creation with no file name at all has to fail as well.
    NqOBJ *none = (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT, NqIEA_Mode, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(none, nullptr);
}

// Hostile files: each is refused at creation or import with a log line, nothing is inserted
// and nothing is allocated for what the file only claims.
TEST_F(DemRead, HostileFilesAreRefused)
{
    struct Case {
        const char *what;
        std::string text;
    };
    std::vector<Case> cases;
    {
        Dem d = Dem::grid(2, 2);
        d.columns = 99999;
        cases.push_back({"more columns than the file holds", d.text()});
        d.columns = -5;
        cases.push_back({"a negative column count", d.text()});
    }
    // Cut at 700 characters, before the elevation bounds, which start at 738.
    cases.push_back({"a short header", Dem::grid(2, 2).text().substr(0, 700)});
    {
        std::string t = Dem::grid(2, 2).text();
        // The first profile record starts at 1024, and its third six-character field, at offset
        // 12, is the number of elevations. Only the claim changes; the data stay as they were.
        t.replace(1024 + 12, 6, demtest::int6(999999));
        cases.push_back({"a profile longer than the file", t});
        t.replace(1024 + 12, 6, demtest::int6(-3));
        cases.push_back({"a negative profile length", t});
    }
    {
        std::string t = Dem::grid(2, 3).text();
        // Keeps the header, the first profile's block and 150 characters of the second profile.
        // Its fields before the elevations take 24 + 5 * 24 = 144, so one elevation of three is
        // left.
        cases.push_back({"a file cut inside its elevations", t.substr(0, 1024 + 1024 + 150)});
    }
    {
        Dem d = Dem::grid(2, 2);
        d.max = 1e300;
        std::string t = d.text();
        // The sum of the fields before it: 144 for label and filler, 4 * 6, 15 * 24, 3 * 6, 8 *
        // 24, and 24 for the minimum. The replacement is 24 characters long too, so the fields
        // after it do not move.
        const size_t at = 762; // the maximum elevation's field
        t.replace(at, 24, "  9.9D+999999           ");
        cases.push_back({"an elevation bound beyond doubles", t});
    }
    {
        // Many empty profiles beside one long one: more faces than an int holds.
        Dem d;
        // Unpadded, an empty profile takes 144 characters instead of a block of 1024, which keeps
        // the file with its 10800 empty profiles small.
        d.packed = true;
        d.profiles.push_back(Profile{0, 0, 0, std::vector<long>(99999, 1)});
        for (int i = 0; i < 10800; i++) d.profiles.push_back(Profile{30.0 * (i + 1), 0, 0, {}});
        cases.push_back({"a face count beyond int range", d.text()});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("hostile.dem");
        {
            std::ofstream out(file, std::ios::binary);
            out.write(c.text.data(), (std::streamsize)c.text.size());
        }
        clearErrors();
        // Both outcomes count as refusal: -1 when the object is not created, 0 when reading the
        // objects fails.
        EXPECT_NE(import(file), 1);
        EXPECT_TRUE(surfaces().empty());
        // Should a case insert something after all, it is removed here so that the next case is
        // judged on its own.
        NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    }
}

} // namespace
