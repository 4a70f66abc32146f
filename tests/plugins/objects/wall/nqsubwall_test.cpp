// The sub-wall: its defaults and public names, and its record read back at both layouts.
#include <math.h>
#include <string.h>

#include "support/wall_fixture.h"

namespace {

// Creates sub-walls and checks them from outside, through attributes, class attributes, messages
// and saved records. Class defaults are shared by all sub-walls made later, so the test that
// changes the default side puts it back. The record test saves one sub-wall, patches the version
// in its bytes and loads the result, which needs the exact layout that as_version relies on.
class SubWallTest : public WallFixture {};

TEST_F(SubWallTest, NewSubWallsHaveTheDefaultsAndTheClassDefaultSide)
{
    NqOBJ *a = keep((NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqTAG_END));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(get_float(a, NqSUWA_Thickness), 0.2);
    EXPECT_EQ(get_float(a, NqSUWA_FitDensity), 2.0);
    EXPECT_EQ(get_float(a, NqSUWA_RoofPenetration), 0.01);
    for (NqINT tag : {NqSUWA_Side, NqSUWA_SnapStart, NqSUWA_SnapEnd, NqSUWA_ExpandUp, NqSUWA_Virtual})
        EXPECT_EQ(get_int(a, tag), 0) << tag;

    // The class default is read when an object is created: b takes the new side, while a, made
    // earlier, keeps 0.
    NqSetClassAttrs(NqCLID_SUBWALL, NqSUWCA_DefaultSide, nqw(NqWALLSIDE_MIDDLE), NqTAG_END);
    NqOBJ *b = keep((NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqTAG_END));
    EXPECT_EQ(get_int(b, NqSUWA_Side), NqWALLSIDE_MIDDLE);
    EXPECT_EQ(get_int(a, NqSUWA_Side), 0);
    // Without this the changed default would carry over to sub-walls created afterwards.
    NqSetClassAttrs(NqCLID_SUBWALL, NqSUWCA_DefaultSide, nqw(0), NqTAG_END);

    const NqFLOAT negative = -1, penetration = -0.05;
    // A negative thickness is raised to 0, but a negative penetration is a valid value and is
    // stored as given.
    NqSetAttrs(a, NqSUWA_Thickness, &negative, NqSUWA_RoofPenetration, &penetration, NqTAG_END);
    EXPECT_EQ(get_float(a, NqSUWA_Thickness), 0.0);
    EXPECT_EQ(get_float(a, NqSUWA_RoofPenetration), -0.05);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(SubWallTest, NonFiniteSizesAreRefused)
{
    NqOBJ *a = keep((NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqTAG_END));
    // 1e300 is finite yet refused like the others, so the check is on size and not just on being a
    // number.
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300})
        for (NqINT tag : {NqSUWA_Thickness, NqSUWA_FitDensity, NqSUWA_RoofPenetration}) {
            // Comparing with the value read just before shows that a refused value is dropped and
            // not clamped: the thickness stays 0.2 and does not become 0.
            const NqFLOAT before = get_float(a, tag);
            NqSetAttrs(a, tag, &v, NqTAG_END);
            EXPECT_EQ(get_float(a, tag), before) << tag << " " << v;
        }
    // The class default the next sub-wall starts from refuses them too.
    const NqFLOAT nan_ = NAN;
    NqSetClassAttrs(NqCLID_SUBWALL, NqSUWCA_DefaultFitDensity, &nan_, NqTAG_END);
    NqOBJ *b = keep((NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqTAG_END));
    EXPECT_EQ(get_float(b, NqSUWA_FitDensity), 2.0);
}

TEST_F(SubWallTest, TheSideIsPublicAsWallSide)
{
    NqOBJ *a = keep((NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqTAG_END));
    char name[64] = "";
    // The method answers the buffer it was given once it has written the name there.
    EXPECT_EQ(NqSendMsgA3(a, NqRM_NAMEFORTAG, nqw(NqSUWA_Side), NULL, name), (void *)name);
    EXPECT_STREQ(name, "WallSide");
    NqTAGNAME d = {};
    EXPECT_EQ(NqSendMsgA3(a, NqRM_FINDTAGDESCRBYNAME, (void *)"WallSide", NULL, &d), (void *)1);
    EXPECT_EQ(d.tag, NqSUWA_Side);
    // The look-up by name fills in the tag but leaves the name pointer null, so a caller must not
    // read the name from the description.
    EXPECT_EQ(d.name, nullptr);
}

// The sub-wall's part is the last of its record: with Virtual set, a version-0 record is the
// same record one byte shorter with the class's version entry 0.
std::vector<unsigned char> as_version(std::vector<unsigned char> bytes, int version)
{
    // The class number is stored low byte first: 0x0a5f is 10 * 256 + 95 = 2655. The version
    // follows in two bytes, which makes the entry 6 bytes long.
    const unsigned char entry[] = {0x5f, 0x0a, 0, 0, 1, 0}; // class 2655, version 1
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(entry), std::end(entry));
    // A fatal assertion cannot be used in a function that returns a value, so the next line leaves
    // by hand before at is written through.
    EXPECT_NE(at, bytes.end());
    if (at == bytes.end()) return bytes;
    // Offset 4 is the low byte of the version, right after the four bytes of the class number.
    at[4] = (unsigned char)version;
    if (version == 0) bytes.pop_back();
    return bytes;
}

TEST_F(SubWallTest, RecordsOfEitherVersionReadBackAndNewerOnesAreRefused)
{
    NqOBJ *a = keep((NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqTAG_END));
    const NqFLOAT thickness = 0.35;
    // Virtual is set to 1 so that the version-0 record, which lacks it, must come back with 0.
    NqSetAttrs(a, NqSUWA_Side, nqw(2), NqSUWA_SnapEnd, nqw(1), NqSUWA_Virtual, nqw(1), NqSUWA_Thickness, &thickness,
               NqTAG_END);
    ASSERT_TRUE(save(a, "v1.rec"));
    const std::vector<unsigned char> v1 = read_bytes("v1.rec");
    // The level gets the same name as the sub-wall, so the names take equal room and the size
    // difference is the sub-wall's part alone.
    NqOBJ *level = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name_of(a).c_str(), NqTAG_END));
    ASSERT_TRUE(save(level, "level.rec"));
    const size_t chain_entry = 6; // the sub-wall's class in the record's header
    // That is 6 bytes of header entry and 29 bytes of fields, 35 in all; a version-0 record has 28
    // bytes of fields.
    EXPECT_EQ(v1.size() - read_bytes("level.rec").size(), chain_entry + 29);
    struct Case {
        int version;
        bool loads;
        NqINT is_virtual;
    } cases[] = {{1, true, 1}, {0, true, 0}, {2, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        write_bytes("v.rec", as_version(v1, c.version));
        NqOBJ *b = keep(load("v.rec"));
        // For version 2 the load must answer null, and there is then nothing to read back.
        ASSERT_EQ(b != nullptr, c.loads) << ::testing::PrintToString(errors());
        if (!b) continue;
        EXPECT_EQ(get_float(b, NqSUWA_Thickness), 0.35);
        EXPECT_EQ(get_int(b, NqSUWA_Side), 2);
        EXPECT_EQ(get_int(b, NqSUWA_SnapEnd), 1);
        EXPECT_EQ(get_int(b, NqSUWA_Virtual), c.is_virtual);
    }
}

} // namespace
