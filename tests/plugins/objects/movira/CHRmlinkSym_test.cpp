// The link tool's symbol in the interactive layer while the tool runs: the parts each step shows,
// the bar stretched from the last point to the cursor, the symbol taken away at the end, and the
// marker parts left in the markers of the Link made when asked for.
#include <math.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "mlink_fixture.h"
#include "support/nqtestdirs.h"

namespace {

// Looks into the symbol that the running tool keeps in the interactive layer. Parts are found by
// tag and value, where the value is the step's number plus one: step 0 shows part 1, step 2 part 3
// and step 3 part 4.
class MLinkSym : public MLinkTest {
  protected:
    NqOBJ *sys = nullptr, *b1 = nullptr, *b2 = nullptr;
    // Two selected bodies and the tool started on them (step 2, the first marker).
    NqOBJ *tool_on_two_bodies()
    {
        // The comma operator works from left to right, so sys is already set when it is handed to
        // body_at as the parent of both bodies.
        sys = make(ChCLID_SYSTEM), b1 = body_at(-2, sys), b2 = body_at(2, sys);
        select(b1);
        select(b2);
        return start(ChCLID_MLINKINT);
    }
    NqOBJ *running() { return in_preview(ChSYMA_Running, 1); }
    NqOBJ *part(NqINT tag, int value)
    {
        NqOBJ *r = running();
        // The symbol is looked up afresh on each call and may be absent, so the result is null
        // both without a symbol and without a matching part.
        return r ? ChFindByNqTag(r, (int)tag, value) : nullptr;
    }
    static void matrix_of(NqOBJ *o, NqMATRIX m)
    {
        NqMxIdentity(m);
        NqSendMsgA3(o, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    }
    static double column_length(const NqMATRIX m, int c)
    {
        // The columns of the matrix are the part's axes and column 3 is its origin. The length of
        // column 0, 1 or 2 is therefore the scale along X, Y or Z.
        return sqrt(m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c]);
    }
    int count_parts(NqOBJ *level, NqINT tag, int value)
    {
        int n = 0;
        for (NqOBJ *c : children(level)) {
            // Reset for each child, so one that lacks the attribute counts as 0 and not as the
            // value of the child before it. The value asked for must therefore not be 0.
            NqINT v = 0;
            NqGetAttrs(c, tag, &v, NqTAG_END);
            n += v == value;
        }
        return n;
    }
};

TEST_F(MLinkSym, TheFirstStepShowsItsOwnPartAlone)
{
    make(ChCLID_SYSTEM);
    NqOBJ *tool = start(ChCLID_MLINKINT);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 0);
    move(0, 0);
    ASSERT_NE(running(), nullptr);
    EXPECT_TRUE(shown(part(ChSYMA_OnFrame, 1)));
    for (int v = 2; v <= 4; v++) EXPECT_FALSE(shown(part(ChSYMA_OnFrame, v))) << v;
}

TEST_F(MLinkSym, TheMarkerStepShowsThePartsUpToItsOwn)
{
    NqOBJ *tool = tool_on_two_bodies();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 2);
    move(0, 0);
    ASSERT_NE(running(), nullptr) << "the symbol follows the cursor";
    EXPECT_TRUE(shown(part(ChSYMA_OnFrame, 3)));
    EXPECT_FALSE(shown(part(ChSYMA_OnFrame, 4)));
    EXPECT_FALSE(shown(part(ChSYMA_StretchFrom, 4)));
    NqMATRIX m;
    matrix_of(part(ChSYMA_OnFrame, 3), m);
    const NqVECTOR at = mapped(0, 0);
    EXPECT_NEAR(m[0][3], at.r, 1e-9);
    EXPECT_NEAR(m[2][3], at.t, 1e-9);
    for (int i = 0; i < 40; i++) move(1, 0);
    click(-1, 0);
    ASSERT_EQ(integer(tool, ChMLINKA_Step), 3);
    // After the click the second marker would sit on the first one's frame for a while. The 40
    // moves get past that, so part 4 and the bar are checked while they follow the cursor.
    for (int i = 0; i < 40; i++) move(1, 0);
    EXPECT_TRUE(shown(part(ChSYMA_OnFrame, 4)));
    EXPECT_TRUE(shown(part(ChSYMA_StretchFrom, 4)));
}

TEST_F(MLinkSym, TheBarStretchesFromTheFirstMarkerToTheCursor)
{
    NqOBJ *tool = tool_on_two_bodies();
    ASSERT_NE(tool, nullptr);
    for (int i = 0; i < 40; i++) move(-1, 0);
    click(-1, 0);
    for (int i = 0; i < 40; i++) move(2, 0);
    NqOBJ *bar = part(ChSYMA_StretchFrom, 4);
    ASSERT_NE(bar, nullptr);
    NqMATRIX m;
    matrix_of(bar, m);
    const NqVECTOR a = mapped(-1, 0), b = mapped(2, 0);
    EXPECT_NEAR(m[0][3], a.r, 1e-9) << "from the first marker";
    // The bar's Y column runs from the first marker to the cursor. Both points have the same
    // height, so the distance is just b.r - a.r, and it must appear in the column's length and in
    // its X component alike.
    EXPECT_NEAR(column_length(m, 1), b.r - a.r, 1e-9) << "as long as the way to the cursor";
    EXPECT_NEAR(m[0][1], b.r - a.r, 1e-9) << "its Y axis towards the cursor";
    // Puts the cursor back on the first marker, where the distance is zero. The bar keeps a length
    // of 0.0001, because a zero column would make its matrix singular.
    move(-1, 0);
    matrix_of(bar, m);
    EXPECT_NEAR(column_length(m, 1), 0.0001, 1e-12) << "the cursor on the first marker leaves a tiny bar";
}

TEST_F(MLinkSym, OnlyOneSymbolRunsAndItGoesWithTheTool)
{
    NqOBJ *tool = tool_on_two_bodies();
    ASSERT_NE(tool, nullptr);
    for (int i = 0; i < 5; i++) move(0.1 * i, 0);
    int symbols = 0;
    NqOBJ *ilayer = object(tool, NqIAA_InteractiveLayer);
    // Has no upper bound of its own: it ends at the first NULL, when the layer has no object with
    // that number. The five moves before it would show up here as extra symbols if a move left the
    // old one behind.
    for (intptr_t k = 0;; k++) {
        NqOBJ *top = (NqOBJ *)NqSendMsgA3(ilayer, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(k));
        if (!top) break;
        NqINT v = 0;
        NqGetAttrs(top, ChSYMA_Running, &v, NqTAG_END);
        symbols += v == 1;
    }
    EXPECT_EQ(symbols, 1);
    NqSendMsgA3(tool, NqIAM_CANCEL, NULL, NULL, NULL);
    EXPECT_EQ(running(), nullptr);
}

TEST_F(MLinkSym, LeftSymbolsGiveEachMarkerItsPartAtTheFixedScale)
{
    NqOBJ *tool = tool_on_two_bodies();
    ASSERT_NE(tool, nullptr);
    double scale = 2.0;
    // The flag is passed by value in a word, the scale by address as a double.
    NqSetAttrs(tool, ChMLINKA_LeaveSymbols, NqIntToWord(1), ChMLINKA_SymbolScale, &scale, NqTAG_END);
    for (int i = 0; i < 40; i++) move(-1, 0);
    click(-1, 0);
    for (int i = 0; i < 40; i++) move(1, 0);
    click(1, 0);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    NqOBJ *m1 = object(link, ChLINKA_Marker1), *m2 = object(link, ChLINKA_Marker2);
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(count_parts(m1, ChSYMA_OnFrame, 3), 1);
    EXPECT_EQ(count_parts(m2, ChSYMA_OnFrame, 4), 1);
    // Together with the two counts above this shows that the parts aren't swapped: part 3 belongs
    // to the first marker and part 4 to the second.
    EXPECT_EQ(count_parts(m1, ChSYMA_OnFrame, 4) + count_parts(m2, ChSYMA_OnFrame, 3), 0);
    for (NqOBJ *c : children(m1)) {
        NqINT v = 0;
        NqGetAttrs(c, ChSYMA_OnFrame, &v, NqTAG_END);
        if (v != 3) continue;
        NqMATRIX m;
        matrix_of(c, m);
        EXPECT_NEAR(column_length(m, 0), 2.0, 1e-9) << "the class-wide scale";
        EXPECT_NEAR(m[0][3], mapped(-1, 0).r, 1e-9);
    }
    // Other tools of the class would see the scale of 2.0 as well, so it goes back to 1.0.
    scale = 1.0;
    NqSetAttrs(tool, ChMLINKA_SymbolScale, &scale, NqTAG_END);
}

TEST_F(MLinkSym, WithoutLeftSymbolsTheMarkersHoldNoPart)
{
    NqOBJ *tool = tool_on_two_bodies();
    ASSERT_NE(tool, nullptr);
    click(-1, 0);
    for (int i = 0; i < 40; i++) move(1, 0);
    click(1, 0);
    NqOBJ *link = object(tool, ChMLINKA_CreatedLink);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(children(object(link, ChLINKA_Marker1)).size(), 0u);
    EXPECT_EQ(children(object(link, ChLINKA_Marker2)).size(), 0u);
}

// Without the symbol files the tool says so and still makes its Links.
TEST_F(MLinkSym, MissingSymbolsAreReportedAndTheLinkIsStillMade)
{
    // mkdtemp writes the new name over the six X characters, so this must be an array that can be
    // changed and not a pointer to a literal.
    char tmpl[] = "/tmp/mlinksymXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    NqAppSetHome(app, tmpl, tmpl);
    // Symbols read by earlier tests in the same process could otherwise still be at hand, and the
    // empty home directory set above would go unnoticed.
    NqSendClassMsgA3(ChCLID_MLINKINT, NqRCM_FREECACHE, NULL, NULL, NULL);
    reports().clear();
    NqOBJ *tool = tool_on_two_bodies();
    ASSERT_NE(tool, nullptr);
    move(0, 0);
    EXPECT_EQ(running(), nullptr) << "nothing to show";
    bool said = false;
    // Searches all reports for the fixed part of the message, so others may come before or after
    // it and the rest of the text is free to differ.
    for (const auto &r : reports()) said = said || r.text.find("Could not read symbolic object") != std::string::npos;
    EXPECT_TRUE(said);
    click(-1, 0);
    for (int i = 0; i < 40; i++) move(1, 0);
    click(1, 0);
    EXPECT_NE(object(tool, ChMLINKA_CreatedLink), nullptr);
    rmdir(tmpl);
}

} // namespace
