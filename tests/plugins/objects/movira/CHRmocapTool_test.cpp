// The motion-capture tool: a file of each format gives one polyline per captured marker through
// its samples and a Marker at each start; the undersampling, the marker check box, an empty
// capture, a rejected file, and one undo for all of it.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqconstool.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqwin/nqwindow.h"
#include "core/nqmatrix.h"
#include "oops/nqmx.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRmocapTool.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "movira_fixture.h"

namespace {

// Two markers over four frames: marker m at frame f lies at (f, m, 10 f + m).
double coord(int f, int m, int axis) { return axis == 0 ? f : axis == 1 ? m : 10.0 * f + m; }

// Writes a # line, a header with the marker count, the frame count and 100, then one row per frame
// with x y z of each marker in turn. For elite(2, 4) the header is "2 4 100" and the row of frame
// 1 holds 1 0 10 1 1 11, written with six decimals.
std::string elite(int markers, int frames)
{
    std::string s = "# two markers\n" + std::to_string(markers) + " " + std::to_string(frames) + " 100\n";
    for (int f = 0; f < frames; f++) {
        for (int m = 0; m < markers; m++)
            for (int a = 0; a < 3; a++) s += std::to_string(coord(f, m, a)) + " ";
        s += "\n";
    }
    return s;
}

// Writes one line per sample: frame, marker, x, y, z. There is no header, so the counts can only
// come from the lines themselves. Marker 1 at frame 2 becomes 2 1 followed by the coordinates 2, 1
// and 21.
std::string aoa(int markers, int frames)
{
    std::string s;
    for (int f = 0; f < frames; f++)
        for (int m = 0; m < markers; m++)
            s += std::to_string(f) + " " + std::to_string(m) + " " + std::to_string(coord(f, m, 0)) + " " +
                 std::to_string(coord(f, m, 1)) + " " + std::to_string(coord(f, m, 2)) + "\n";
    return s;
}

// Runs the tool through its own controls: SetUp opens them in a window and points them at a
// temporary file, a test fills the file with write, sets gadgets found by their label, and calls
// apply. Results are read from the layer with made and points_of, and errors from the fixture's
// reports.
class MoviraMocap : public MoviraTest {
  protected:
    // Set in the constructor because GoogleTest calls SetUp only afterwards, so the base SetUp
    // already finds the flag. The classes these tests need are then registered one by one in
    // SetUp.
    MoviraMocap() { load_plugins = false; }
    NqOBJ *window = nullptr, *tool = nullptr;
    std::string path;

    void SetUp() override
    {
        MoviraTest::SetUp();
        ASSERT_TRUE(ChrRegisterSystemClass(app) && ChrRegisterBodyClass(app) && ChrRegisterMarkerClass(app));
        ASSERT_TRUE(ChrRegisterMocapToolClass(app));
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        tool = (NqOBJ *)NqObjectCreate(ChCLID_MOCAPTOOL, NqTBA_Layer, prims, NqTAG_END);
        ASSERT_TRUE(window && tool);
        // This has to come before the first widget call, which looks for the gadgets among the
        // window's children.
        ASSERT_EQ(NqSendMsg(tool, NqTBM_CONTROLS, NqTBA_ParentWindow, window, NqTAG_END), (void *)tool);
        // mkstemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/nqmocapXXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        // Only the name is needed from here on, as write opens the file again by its path.
        close(fd);
        path = name;
        NqSetAttrs(widget("File"), NqFLA_File, path.c_str(), NqTAG_END);
        // With a scale of 1 the imported points can be compared with coord directly.
        NqFLOAT one = 1;
        NqSetAttrs(widget("Scale factor"), NqFLGA_Float, &one, NqTAG_END);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so either pointer may
        // still be null here.
        if (tool) NqObjectDelete(tool);
        if (window) NqObjectDelete(window);
        remove(path.c_str());
        MoviraTest::TearDown();
    }
    // Finds a gadget by its exact label among the direct children of the window; the first match
    // wins, and a label that is not there gives null.
    NqOBJ *widget(const char *text) const
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        // The list ends in a tail node whose next is null, so testing c->next stops the walk
        // before that node is taken for a gadget.
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            const char *shown = nullptr;
            NqGetAttrs((NqOBJ *)c, NqGA_Text, &shown, NqTAG_END);
            if (shown && std::string(shown) == text) return (NqOBJ *)c;
        }
        return nullptr;
    }
    void write(const std::string &text) const
    {
        // Mode "w" empties the file first, so each call replaces the previous capture. A failed
        // open leaves only this function, and the calling test runs on.
        FILE *f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    // The answer is 1 even when the file is rejected, so a test must look at the layer and the
    // reports to tell what happened; 0 comes back when no layer is passed.
    void *apply() { return NqSendMsg(tool, NqTBM_APPLY, NqTBA_Layer, prims, NqTAG_END); }
    std::vector<NqOBJ *> made(NqCLID clid) const
    {
        // Returns a copy in the layer's order, so a caller can remove objects from the layer while
        // it loops over the result.
        std::vector<NqOBJ *> out;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (NqObjectIsOfKind(NqObjectLayerGet(prims, i), clid)) out.push_back(NqObjectLayerGet(prims, i));
        return out;
    }
    // The curve's points in absolute space.
    static std::vector<NqVECTOR> points_of(NqOBJ *curve)
    {
        NqINT count = 0;
        NqGetAttrs(curve, NqNUA_Count, &count, NqTAG_END);
        const NqFLOAT *local = nullptr;
        NqGetAttrs(curve, NqNUA_Points, &local, NqTAG_END);
        NqMATRIX m;
        // The points are stored in the curve's own space; taking them through this matrix keeps
        // the comparison independent of where the tool put the curve's axes.
        NqSendMsgA3(curve, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        std::vector<NqVECTOR> out;
        for (int i = 0; local && i < count; i++) {
            // Each point takes four floats, the last being its weight, so point 2 starts at
            // local[8]; the weight is skipped.
            NqVECTOR v = {local[4 * i], local[4 * i + 1], local[4 * i + 2]}, w;
            NqMxTransform(&w, m, &v);
            out.push_back(w);
        }
        return out;
    }
};

// Each format: two curves of order 2 through their marker's samples, a Marker at each start.
TEST_F(MoviraMocap, AFileOfEachFormatGivesItsCurvesAndMarkers)
{
    const struct {
        const char *name;
        int format;
        std::string text;
    } files[] = {{"Elite", 0, elite(2, 4)}, {"AOA", 1, aoa(2, 4)}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        // Clears what the previous format made, otherwise the second pass would count four curves
        // and four markers.
        for (NqOBJ *o : made(NqCLID_ROOT)) NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, o);
        write(f.text);
        ASSERT_TRUE(NqHostGadChooseInt(widget("format"), f.format));
        ASSERT_EQ(apply(), NqIntToWord(1));
        const std::vector<NqOBJ *> curves = made(NqCLID_NURBS), markers = made(ChCLID_MARKER);
        ASSERT_EQ(curves.size(), 2u);
        ASSERT_EQ(markers.size(), 2u);
        for (int m = 0; m < 2; m++) {
            NqINT order = 0;
            NqGetAttrs(curves[(size_t)(1 - m)], NqNUA_Order, &order, NqTAG_END);
            EXPECT_EQ(order, 2);
        }
        // Both curves together hold every sample of both markers once.
        std::vector<NqVECTOR> all;
        for (NqOBJ *c : curves) {
            const std::vector<NqVECTOR> p = points_of(c);
            ASSERT_EQ(p.size(), 4u);
            all.insert(all.end(), p.begin(), p.end());
        }
        // Samples are looked up by position in both curves together, so the order of the curves in
        // the layer does not matter. The eight samples all differ and there are just eight points,
        // so finding each one rules out duplicates.
        for (int m = 0; m < 2; m++)
            for (int fr = 0; fr < 4; fr++) {
                bool found = false;
                for (const NqVECTOR &v : all)
                    found |= fabs(v.r - coord(fr, m, 0)) < 1e-9 && fabs(v.s - coord(fr, m, 1)) < 1e-9 &&
                             fabs(v.t - coord(fr, m, 2)) < 1e-9;
                EXPECT_TRUE(found) << m << " " << fr;
            }
        for (NqOBJ *mk : markers) {
            // The nines make an unanswered position fail the check against 0.
            double at[3] = {9, 9, 9};
            NqGetAttrs(mk, ChMARKERA_AbsPos, at, NqTAG_END);
            EXPECT_NEAR(at[0], 0, 1e-9) << "at frame 0";
            // At frame 0 coord gives (0, m, m), so y and z agree whichever marker this is: (0, 0,
            // 0) or (0, 1, 1).
            EXPECT_NEAR(at[2], at[1], 1e-9);
        }
    }
}

// Undersampling 2 keeps frames 0, 2 and 4 of five; unchecked "create marker" makes curves only.
TEST_F(MoviraMocap, UndersamplingAndTheMarkerCheckBox)
{
    write(elite(2, 5));
    NqSetAttrs(widget("undersample"), NqGSLA_Level, NqIntToWord(2), NqTAG_END);
    NqSetAttrs(widget("create marker"), NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
    ASSERT_EQ(apply(), NqIntToWord(1));
    const std::vector<NqOBJ *> curves = made(NqCLID_NURBS);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_TRUE(made(ChCLID_MARKER).empty());
    const std::vector<NqVECTOR> p = points_of(curves[0]);
    ASSERT_EQ(p.size(), 3u);
    // The first coordinate of a sample is its frame number, so the values 0, 2 and 4 show directly
    // which frames were kept.
    for (int i = 0; i < 3; i++) EXPECT_NEAR(p[(size_t)i].r, 2.0 * i, 1e-9);
}

// An empty capture or a rejected file: its code reported, nothing made.
TEST_F(MoviraMocap, AnEmptyOrRejectedFileMakesNothing)
{
    write("# nothing captured\n");
    ASSERT_TRUE(NqHostGadChooseInt(widget("format"), 1));
    const int before = NqObjectLayerCount(prims);
    // The step count is taken once before both failing imports and compared after them, so a step
    // left by either one is caught.
    NqINT steps = 0;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
    reports().clear();
    ASSERT_EQ(apply(), NqIntToWord(1));
    EXPECT_EQ(NqObjectLayerCount(prims), before);
    // The reader refuses a capture without markers (its header is incomplete).
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].text, "cannot import this mocap file, error code: 2");
    ASSERT_TRUE(NqHostGadChooseInt(widget("format"), 0));
    // The header announces 2 markers over 4 frames, 24 numbers, but only two numbers and a word
    // follow.
    write("2 4 100\n1 2 three\n");
    reports().clear();
    ASSERT_EQ(apply(), NqIntToWord(1));
    EXPECT_EQ(NqObjectLayerCount(prims), before);
    bool coded = false;
    // A find result of 0 means the report starts with this text. The code number is left open
    // here, and other reports may stand beside it.
    for (const Report &r : reports()) coded |= r.text.find("cannot import this mocap file, error code: ") == 0;
    EXPECT_TRUE(coded);
    NqINT after = 0;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &after, NqTAG_END);
    EXPECT_EQ(after, steps) << "no step for what made nothing";
    EXPECT_EQ(NqSendMsg(tool, NqTBM_APPLY, NqTAG_END), NqIntToWord(0)) << "no layer";
    // A name longer than the reader takes is refused, not cut into another file's name.
    const std::string longer = path + "/" + std::string(CH_MOCAP_FILEMAX, 'x');
    // The part after the slash alone has CH_MOCAP_FILEMAX characters, so the name is too long
    // whatever the temporary path is.
    NqSetAttrs(widget("File"), NqFLA_File, longer.c_str(), NqTAG_END);
    reports().clear();
    ASSERT_EQ(apply(), NqIntToWord(1));
    EXPECT_EQ(NqObjectLayerCount(prims), before);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].text, "cannot import this mocap file: its name is longer than 119 characters");
}

TEST_F(MoviraMocap, OneUndoRemovesEveryCurveAndMarker)
{
    write(elite(3, 4));
    const int before = NqObjectLayerCount(prims);
    ASSERT_EQ(apply(), NqIntToWord(1));
    // Three captured markers give three curves and three Markers, six new objects that the single
    // undo below has to remove.
    ASSERT_EQ(NqObjectLayerCount(prims), before + 6);
    EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(NqObjectLayerCount(prims), before);
}

} // namespace
