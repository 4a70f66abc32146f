// The replicator: units counted at the tolerance, growing and shrinking, the pattern of two
// templates, MinCount, a unit too thin to count and the record.
#include <string.h>

#include <fstream>
#include <iterator>

#include "support/gmanag_fixture.h"

namespace {

// Each test builds one replicator with make(), resizes its box with widen() and then counts or
// measures the children of gm.
class Replicator : public GmFixture {
  protected:
    NqOBJ *gm = nullptr;

    // Returns void because gtest's fatal assertions need that; a failed one leaves this helper,
    // not the test that called it.
    void make(int min_count, std::vector<NqOBJ *> pattern)
    {
        gm = manager(NqCLID_GMREPLICATOR, NqGMREPLICATORA_MinCount, min_count);
        ASSERT_NE(gm, nullptr);
        for (NqOBJ *p : pattern) add(gm, p);
        settle();
    }
    // The box made `width` long and the units counted again.
    void widen(NqFLOAT width)
    {
        NqSendMsgA(gm, NqGMM_REFRESH, NULL); // the minimum back to one unit
        settle();
        // Read after the first refresh has settled, so that the height and depth written back with
        // the new width are the current ones.
        NqVECTOR s = cs_size(gm);
        s.r = width;
        set_cs_size(gm, s);
        NqSendMsgA(gm, NqGMM_REFRESH, NULL);
        settle();
    }
    static NqFLOAT height_of(NqOBJ *o)
    {
        NqBOUNDINGBOX b = {};
        NqSendMsgA3(o, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b);
        return b.maxy - b.miny;
    }
};

TEST_F(Replicator, HoldsAsManyUnitsAsFitWithinTheTolerance)
{
    make(1, {cube()});
    widen(3.5);
    EXPECT_EQ(children(gm), 3);
    // The box is 1e-8 short of four unit cubes: plain truncation would count 3, the tolerance
    // makes it 4.
    widen(4 - 1e-8);
    EXPECT_EQ(children(gm), 4);
    widen(2.2); // shrinking takes copies from the end
    EXPECT_EQ(children(gm), 2);
    widen(0.1);
    EXPECT_EQ(children(gm), 1); // one unit always stays
    for (int i = 0; i < children(gm); i++) {
        NqVECTOR lo, hi;
        placed_box(child(gm, i), &lo, &hi);
        EXPECT_NEAR(lo.r, i, 1e-9);
    }
}

TEST_F(Replicator, TwoTemplatesRepeatInPatternOrderWithTheirOwnValues)
{
    // Both templates are 1 wide, so a pattern is 2 long and a box of 6 holds three patterns, or
    // six children. Their heights of 1 and 2 tell the copies apart.
    NqOBJ *a = cube(), *b = cube({1, 2, 1});
    make(2, {a, b});
    NqFLOAT pad = 0.25;
    set_indexed(gm, NqGMPACKERA_PadZ, 1, &pad);
    set_indexed(gm, NqGMPACKERA_Anchor, 0, NqIntToWord(NqGMPAF_N));
    widen(6);
    ASSERT_EQ(children(gm), 6);
    for (int i = 0; i < 6; i++) {
        EXPECT_NEAR(height_of(child(gm, i)), i % 2 ? 2 : 1, 1e-9) << i;
        // Starts at -1 so that a query that writes nothing can't pass for the 0 expected at even
        // indices.
        NqFLOAT got = -1;
        NqSendMsgA3(gm, NqRM_GETINDEXED, NqIntToWord(NqGMPACKERA_PadZ), NqIntToWord(i), &got);
        EXPECT_EQ(got, i % 2 ? 0.25 : 0) << i;
    }
    // Child 2 copies template 0, whose anchor was set to N. Unlike the padding, the anchor does
    // not go with the copy.
    EXPECT_EQ(get_indexed(gm, NqGMPACKERA_Anchor, 2), NqGMPAF_CENTER); // not the template's anchor
}

TEST_F(Replicator, MinCountIsTheFewestUnits)
{
    make(1, {cube()});
    widen(3);
    ASSERT_EQ(children(gm), 3);
    NqSetAttrs(gm, NqGMREPLICATORA_MinCount, NqIntToWord(3), NqTAG_END);
    // By length alone a box of 1 would hold one cube.
    widen(1);
    EXPECT_EQ(children(gm), 3);                                          // not fewer than MinCount
    NqSetAttrs(gm, NqGMREPLICATORA_MinCount, NqIntToWord(3), NqTAG_END); // the same: nothing
    settle();
    EXPECT_EQ(children(gm), 3);
    clearErrors();
    NqSetAttrs(gm, NqGMREPLICATORA_MinCount, NqIntToWord(-1), NqTAG_END);
    EXPECT_EQ(get_int(gm, NqGMREPLICATORA_MinCount), 3);
    EXPECT_FALSE(errors().empty());
}

TEST_F(Replicator, AUnitTooThinToCountIsRefused)
{
    // A box 1 long would need about 1 / 1e-9, a thousand million, of these.
    make(1, {cube({1e-9, 1, 1})});
    const int before = children(gm);
    clearErrors();
    set_cs_size(gm, {1, 1, 1});
    NqSendMsgA(gm, NqGMM_REFRESH, NULL);
    EXPECT_EQ(children(gm), before); // the units it had
    EXPECT_TRUE(reported("nqgmrepl: too many units"));
}

TEST_F(Replicator, APatternOfNoLengthRepeatsTheFirstChild)
{
    make(0, {cube()});
    widen(2);
    EXPECT_EQ(children(gm), 2);
}

TEST_F(Replicator, RecordsOfBothVersions)
{
    make(2, {cube(), cube()});
    NqOBJ *back = round_trip(gm, "repl.rec");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_int(back, NqGMREPLICATORA_MinCount), 2);
    EXPECT_EQ(children(back), 2);
    NqObjectDelete(back);
    const std::string path = home.path() + "/repl.rec";
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The tail goes together with the version set below: the load must manage without these four
    // bytes and give a MinCount of 0.
    bytes.resize(bytes.size() - 4);
    // Steps through entries of a 4-byte class id and a 2-byte version, the first at offset 4, the
    // next at 10. The bound keeps both copies inside the buffer, and memcpy is used because such
    // offsets need not be aligned.
    for (size_t at = 4; at + 6 <= bytes.size(); at += 6) {
        NqUINT id;
        memcpy(&id, &bytes[at], 4);
        if (id == NqCLID_GMREPLICATOR) {
            const uint16_t v = 1;
            memcpy(&bytes[at + 4], &v, 2);
            break;
        }
    }
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for loading.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *old = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END);
    NqObjectDelete(file);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(get_int(old, NqGMREPLICATORA_MinCount), 0);
    NqObjectDelete(old);
}

} // namespace
