// Numbered sequences: the split of a name, formats that hold one integer conversion only, the
// index chosen for a frame, the renaming key, and the detection of a sequence in real folders.
#include "nqfinst_fixture.h"

namespace {

using namespace finsttest;

TEST(FinstNames, SplitKeepsDirectoryDotsAndTheFirstCharacter)
{
    struct Case {
        const char *name, *prefix, *digits, *extension;
        int indexed;
    } cases[] = {
        {"a/walk0012.nqd", "a/walk", "0012", ".nqd", 1},
        {"dir.old/walk0001", "dir.old/walk", "0001", "", 1},
        {"a001.nqd", "a", "001", ".nqd", 1},
        {"walk.nqd", "walk", "", ".nqd", 0},
        {"c:\\x.y\\f7", "c:\\x.y\\f", "7", "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char p[NqFINST_NAMESIZE], d[NqFINST_NAMESIZE], e[NqFINST_NAMESIZE];
        EXPECT_EQ(NqFinstSplitName(c.name, p, d, e), c.indexed);
        EXPECT_STREQ(p, c.prefix);
        EXPECT_STREQ(d, c.digits);
        EXPECT_STREQ(e, c.extension);
    }
    const std::string long_name(300, 'a');
    char p[NqFINST_NAMESIZE], d[NqFINST_NAMESIZE], e[NqFINST_NAMESIZE];
    EXPECT_EQ(NqFinstSplitName((long_name + "1.nqd").c_str(), p, d, e), 0); // does not fit: no index
}

TEST(FinstNames, OnlyFormatsWithOneIntegerConversionAreUsed)
{
    for (const char *ok : {"%d", "%04d", "%x", "img%d_%%", "%-3i", "%.2u"}) EXPECT_TRUE(NqFinstFormatOk(ok)) << ok;
    for (const char *bad : {"", "abc", "%s", "%n", "%d%d", "%*d", "%ld", "%99999d", "%f", "%", "%%", "%6666666666666d",
                            "%.6666666666666d"})
        EXPECT_FALSE(NqFinstFormatOk(bad)) << bad;
    char out[NqFINST_NAMESIZE];
    // A '%' in the folder or the extension is text, never a directive.
    ASSERT_TRUE(NqFinstComposeName(out, sizeof out, "/t/100%s/w", "%04d", 7, ".%n"));
    EXPECT_STREQ(out, "/t/100%s/w0007.%n");
    EXPECT_FALSE(NqFinstComposeName(out, sizeof out, "w", "%s", 7, ".nqd"));
    const std::string prefix(250, 'p');
    EXPECT_FALSE(NqFinstComposeName(out, sizeof out, prefix.c_str(), "%08d", 7, ".nqd")); // refused, not cut
}

TEST(FinstNames, TheIndexForAFrame)
{
    struct Case {
        long frame, n, base;
        int repeat, pingpong, reverse;
        long index;
    } cases[] = {
        {30, 24, 1, 1, 0, 0, 7},  // a/walk0012: repeat
        {30, 24, 1, 1, 1, 0, 17}, // with ping-pong
        {-1, 24, 1, 1, 0, 0, 24}, // repeat backwards
        {99, 24, 1, 0, 0, 0, 24}, // no repeat: the last
        {-5, 24, 1, 0, 0, 0, 1},  // no repeat: the first
        {0, 10, 0, 0, 0, 1, 9},   // reverse
        {7, 1, 3, 1, 1, 0, 3},    // ping-pong over one file: the base
        {5, 0, 2, 0, 0, 0, 2},    // no count set: the base, never below it
        {5, 0, 2, 0, 0, 1, 2},    // reversed without a count
        {-7, 3, 0, 1, 1, 0, 1},   // ping-pong backwards: 0 1 2 1 0 1 2 1
    };
    for (const Case &c : cases)
        EXPECT_EQ(NqFinstSequenceIndex(c.frame, c.n, c.base, c.repeat, c.pingpong, c.reverse), c.index)
            << c.frame << " " << c.n << " " << c.repeat << c.pingpong << c.reverse;
}

TEST(FinstNames, KeysFollowThePositionClassOnly)
{
    EXPECT_EQ(NqFinstNameKey(""), 0);
    EXPECT_EQ(NqFinstNameKey("abcdef.nqd"), NqFinstNameKey("aecdbf.nqd")); // b and e share j mod 3
    EXPECT_NE(NqFinstNameKey("abcdef.nqd"), NqFinstNameKey("bacdef.nqd"));
    const std::string huge(100000, '\xff');
    NqFinstNameKey(huge.c_str()); // unsigned arithmetic: no overflow report under the sanitizer
}

class FinstSequence : public FinstTest {
  protected:
    NqOBJ *detect(const std::string &file)
    {
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqTAG_END);
        NqSetAttrs(f, NqFINSTA_FileName, file.c_str(), NqTAG_END);
        return in_scene(f);
    }
    void files(const char *pattern, int from, int to)
    {
        for (int i = from; i <= to; i++) {
            char name[64];
            snprintf(name, sizeof name, pattern, i);
            touch(path(name));
        }
    }
};

TEST_F(FinstSequence, RangesAreFoundInRealFolders)
{
    files("walk%04d.nqd", 1, 24);
    NqOBJ *f = detect(path("walk0012.nqd"));
    EXPECT_EQ(num(f, NqFINSTA_Frame), 12);
    EXPECT_EQ(text(f, NqFINSTA_Format), "%04d");
    EXPECT_EQ(num(f, NqFINSTA_FormatType), 0);
    EXPECT_EQ(num(f, NqFINSTA_FormatDigits), 4);
    EXPECT_EQ(num(f, NqFINSTA_BaseIndex), 1);
    EXPECT_EQ(num(f, NqFINSTA_NumFrames), 24);

    files("run%d.nqd", 1, 30);
    f = detect(path("run12.nqd"));
    EXPECT_EQ(text(f, NqFINSTA_Format), "%d");
    EXPECT_EQ(num(f, NqFINSTA_FormatType), 1);
    EXPECT_EQ(num(f, NqFINSTA_BaseIndex), 1);
    EXPECT_EQ(num(f, NqFINSTA_NumFrames), 30);

    files("one%d.nqd", 5, 5);
    f = detect(path("one5.nqd"));
    EXPECT_EQ(text(f, NqFINSTA_Format), "%01d");
    EXPECT_EQ(num(f, NqFINSTA_FormatType), 0);
    touch(path("one10.nqd"));
    f = detect(path("one5.nqd"));
    EXPECT_EQ(text(f, NqFINSTA_Format), "%d");
    EXPECT_EQ(num(f, NqFINSTA_FormatType), 1);

    f = detect(path("plain.nqd"));
    EXPECT_EQ(num(f, NqFINSTA_NumFrames), 0); // no index: nothing changed
    EXPECT_EQ(text(f, NqFINSTA_Format), "%03d");

    std::filesystem::create_directory(path("d.old"));
    files("d.old/s%03d", 0, 4);
    f = detect(path("d.old/s002"));
    EXPECT_EQ(num(f, NqFINSTA_BaseIndex), 0);
    EXPECT_EQ(num(f, NqFINSTA_NumFrames), 5);
    NqSetAttrs(f, NqFINSTA_AnimationType, nqw(NqFINSTANIM_KEYFRAME), NqFINSTA_Frame, nqw(4), NqTAG_END);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("d.old/s004")); // the name without extension agrees
}

TEST_F(FinstSequence, TheCurrentNameFollowsTheFrame)
{
    std::filesystem::create_directory(path("100%s"));
    files("100%%s/w%02d.nqd", 0, 9);
    NqOBJ *f = detect(path("100%s/w03.nqd"));
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("100%s/w03.nqd"));
    NqSetAttrs(f, NqFINSTA_AnimationType, nqw(NqFINSTANIM_AUTOMATIC), NqTAG_END);
    NqSendMsgA3(f, NqTTM_TIME, NULL, nqw(12), NULL);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("100%s/w09.nqd")); // past the end: the last
    NqSetAttrs(f, NqFINSTA_TileAnimation, nqw(1), NqTAG_END);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("100%s/w02.nqd"));
    NqSetAttrs(f, NqFINSTA_FlipAnimation, nqw(1), NqTAG_END);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("100%s/w06.nqd")); // 12 mod 18 = 12 -> 18 - 12
    NqSetAttrs(f, NqFINSTA_ReverseAnimation, nqw(1), NqTAG_END);
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("100%s/w03.nqd"));
    // A hostile format is refused at SET; the name stays as it was.
    clearErrors();
    NqSetAttrs(f, NqFINSTA_Format, "%s%s%n", NqTAG_END);
    EXPECT_EQ(text(f, NqFINSTA_Format), "%02d");
    EXPECT_TRUE(reported("one integer conversion"));
    EXPECT_EQ(text(f, NqFINSTA_CurrentName), path("100%s/w03.nqd"));
    NqSetAttrs(f, NqFINSTA_FormatDigits, nqw(1000000), NqTAG_END);
    EXPECT_EQ(num(f, NqFINSTA_FormatDigits), NqFINST_MAX_FORMATDIGITS);
}

} // namespace
