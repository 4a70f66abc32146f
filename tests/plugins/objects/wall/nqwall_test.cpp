// The wall class: its attributes as stored, how it prepares its animated values, its handles,
// its record and the material names.
#include <math.h>
#include <string.h>

#include <map>

#include "support/wall_fixture.h"

namespace {

// Checks the wall class from outside on a fresh wall made for each test: values are set by
// attribute or message and read back, handles are selected and moved, and records are saved,
// patched and loaded again. The height and the two axis points describe the same thing, so several
// tests set one and check the other. Two things outlive a single step and need care: the class
// defaults, which the test that changes them restores, and the global map of prepared values,
// which is cleared before each use.
class WallTest : public WallFixture {
  protected:
    NqOBJ *wall = nullptr;

    void SetUp() override
    {
        WallFixture::SetUp();
        wall = keep((NqOBJ *)NqObjectCreate(NqCLID_WALL, NqTAG_END));
        ASSERT_NE(wall, nullptr);
    }

    // Returns a copy of one axis point; i must be 0 for the base or 1 for the top, as it is not
    // checked. If the wall gives no points the answer is (-1, -1, -1), which no test here expects,
    // so the comparison fails instead of reading through null.
    NqVECTOR point(int i)
    {
        NqVECTOR *p = nullptr;
        NqGetAttrs(wall, NqPRIMA_Points, &p, NqTAG_END);
        return p ? p[i] : NqVECTOR{-1, -1, -1};
    }
};

TEST_F(WallTest, ANewWallStandsOnItsOriginWithTheDefaultHeight)
{
    EXPECT_VEC_NEAR(point(0), (NqVECTOR{0, 0, 0}), 0);
    EXPECT_VEC_NEAR(point(1), (NqVECTOR{0, 2.5, 0}), 0);
    EXPECT_EQ(get_float(wall, NqWALLA_Height), 2.5);
    EXPECT_EQ(get_int(wall, NqBBASA_Build), 1);
    EXPECT_EQ(get_int(wall, NqWALLA_AutoTexture), 1);
    EXPECT_EQ(get_int(wall, NqWALLA_Floor), 0);
    EXPECT_EQ(get_float(wall, NqWALLA_MeasureTextSize), 9.0);
    EXPECT_EQ(get_float(wall, NqWALLA_BaseOffset), 0.1);
    // rfind with position 0 can match only at the very start, so this asks whether the name begins
    // with "Building" and lets anything follow it.
    EXPECT_EQ(name_of(wall).rfind("Building", 0), 0u);
}

TEST_F(WallTest, FloatValuesAreStoredWithinTheirLimits)
{
    // A height of zero or less becomes 1e-8 and not 0, so the two axis points never fall together.
    // The sizes and the base height stop at 0, while the base offset may be negative.
    struct Case {
        NqINT tag;
        NqFLOAT given, stored;
    } cases[] = {
        {NqWALLA_Height, 0, 1e-8},        {NqWALLA_Height, -4, 1e-8},     {NqWALLA_Height, 3.25, 3.25},
        {NqWALLA_MeasureTextSize, -3, 0}, {NqWALLA_MeasureOffset, -1, 0}, {NqWALLA_BaseHeight, -1, 0},
        {NqWALLA_BaseOffset, -0.2, -0.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        NqSetAttrs(wall, c.tag, &c.given, NqTAG_END);
        // The tolerance is far below the smallest height of 1e-8, so a stored 0 would not pass for
        // it.
        EXPECT_NEAR(get_float(wall, c.tag), c.stored, 1e-15);
    }
    EXPECT_VEC_NEAR(point(0), (NqVECTOR{0, 0, 0}), 0); // the height moves the top point only
}

// NaN, infinite or huge sizes, heights and points are refused: the wall keeps its base and axis,
// so a finite value afterwards still works and nothing non-finite is saved.
TEST_F(WallTest, NonFiniteValuesAreRefused)
{
    const NqINT tags[] = {NqWALLA_Height,           NqWALLA_MeasureOffset, NqWALLA_MeasureTextSize,
                          NqWALLA_MeasureArrowSize, NqWALLA_BaseHeight,    NqWALLA_BaseOffset};
    std::map<NqINT, NqFLOAT> before;
    // The values are noted before the first bad one is tried, so a change made by an earlier round
    // would still be seen in a later one.
    for (NqINT tag : tags) before[tag] = get_float(wall, tag);
    for (NqFLOAT v : {(NqFLOAT)NAN, (NqFLOAT)INFINITY, (NqFLOAT)-INFINITY, (NqFLOAT)1e300}) {
        SCOPED_TRACE(v);
        for (NqINT tag : tags) {
            NqSetAttrs(wall, tag, &v, NqTAG_END);
            EXPECT_EQ(get_float(wall, tag), before[tag]) << tag;
        }
        // Only one coordinate is bad in each case, the y of the top point or the x of the single
        // point. The whole set must be refused for it, and SETPOINT answers null when it refuses.
        NqVECTOR axis[2] = {{0, 0, 0}, {0, v, 0}}, at = {v, 0, 0};
        NqSetAttrs(wall, NqPRIMA_Points, axis, NqTAG_END);
        EXPECT_EQ(NqSendMsgA3(wall, NqPRIMM_SETPOINT, nqw(1), nullptr, &at), nullptr);
        EXPECT_VEC_NEAR(point(1), (NqVECTOR{0, 2.5, 0}), 0);
    }
    const NqFLOAT h = 3;
    // Setting the height needs a usable axis to stretch. Had one of the refused values got in, the
    // top point would not land on (0, 3, 0).
    NqSetAttrs(wall, NqWALLA_Height, &h, NqTAG_END);
    EXPECT_VEC_NEAR(point(1), (NqVECTOR{0, 3, 0}), 1e-12);

    // A record whose top point and base height are NaN loads with the creation values instead.
    ASSERT_TRUE(save(wall, "wall.rec"));
    std::vector<unsigned char> bytes = read_bytes("wall.rec");
    // The wall's fields are the last 96 bytes of the record, so counting back from the end finds
    // them whatever the name and the header take up.
    const size_t fields = bytes.size() - 96;
    // NaN whichever byte order the file has.
    const unsigned char nan_bytes[8] = {0x7f, 0xf8, 0, 0, 0, 0, 0xf8, 0x7f};
    // The first point takes 24 bytes and the x of the second another 8, so fields + 32 is the y of
    // the top point; the base height sits at fields + 77. The pattern reads the same from both
    // ends, hence the same NaN in either byte order.
    for (size_t at : {fields + 24 + 8, fields + 77}) memcpy(&bytes[at], nan_bytes, 8);
    write_bytes("nan.rec", bytes);
    NqOBJ *back = keep(load("nan.rec"));
    ASSERT_NE(back, nullptr);
    NqVECTOR *p = nullptr;
    NqGetAttrs(back, NqPRIMA_Points, &p, NqTAG_END);
    ASSERT_NE(p, nullptr);
    // The wall was saved with height 3, so 2.5 here shows that the axis went back to the creation
    // values.
    EXPECT_VEC_NEAR(p[1], (NqVECTOR{0, 2.5, 0}), 0);
    EXPECT_EQ(get_float(back, NqWALLA_BaseHeight), 0.5);
}

TEST_F(WallTest, TheClassDefaultsShapeTheNextWall)
{
    struct Case {
        NqINT tag;
        NqFLOAT value;
    } cases[] = {
        {NqWALLCA_DefaultHeight, 2.5},     {NqWALLCA_DefaultThickness, 0.2},  {NqWALLCA_DefaultSubThickness, 0.1},
        {NqWALLCA_DefaultTextSize, 9.0},   {NqWALLCA_DefaultArrowSize, 9.0},  {NqWALLCA_DefaultMeasureOffset, 0.5},
        {NqWALLCA_DefaultBaseHeight, 0.5}, {NqWALLCA_DefaultBaseOffset, 0.1}, {NqWALLCA_DefaultUVDensity, 1.0}};
    for (const Case &c : cases) {
        // Starting from -1, which is none of the expected defaults, makes a tag that is not
        // answered show up as a mismatch.
        NqFLOAT v = -1;
        NqGetClassAttrs(NqCLID_WALL, c.tag, &v, NqTAG_END);
        EXPECT_EQ(v, c.value) << c.tag;
    }
    NqINT geomtype = -1;
    NqGetClassAttrs(NqCLID_WALL, NqWALLCA_DefaultGeomType, &geomtype, NqTAG_END);
    EXPECT_EQ(geomtype, NqWG_SDS);

    const NqFLOAT height = 3, text = 12;
    // The float defaults go by address, the geometry type by value in the pointer argument.
    NqSetClassAttrs(NqCLID_WALL, NqWALLCA_DefaultHeight, &height, NqWALLCA_DefaultTextSize, &text,
                    NqWALLCA_DefaultGeomType, nqw(NqWG_ANALYTIC), NqTAG_END);
    NqOBJ *next = keep((NqOBJ *)NqObjectCreate(NqCLID_WALL, NqTAG_END));
    EXPECT_EQ(get_float(next, NqWALLA_Height), 3.0);
    EXPECT_EQ(get_float(next, NqWALLA_MeasureTextSize), 12.0);
    EXPECT_EQ(get_int(next, NqWALLA_GeomType), NqWG_ANALYTIC);
    // The wall from SetUp was made before the change and keeps its height, so the defaults act on
    // creation only.
    EXPECT_EQ(get_float(wall, NqWALLA_Height), 2.5);
    const NqFLOAT old_height = 2.5, old_text = 9;
    // The defaults belong to the class and would otherwise shape walls created after this test.
    NqSetClassAttrs(NqCLID_WALL, NqWALLCA_DefaultHeight, &old_height, NqWALLCA_DefaultTextSize, &old_text,
                    NqWALLCA_DefaultGeomType, nqw(NqWG_SDS), NqTAG_END);
}

// A wall subclass that notes the animation type each prepared value announces.
std::map<NqINT, NqINT> prepared;

// Notes the type under the animated tag and then passes every message on, the noted one included,
// so the wall still does its usual work. A value announced without a type is noted as -1; the
// separate search is needed because NqTagVal would answer its default, NULL, which looks the same
// as a type of 0.
void *noting_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqTTM_PREPANIMTAG)
        prepared[(NqINT)(intptr_t)NqTagVal((NqTAG *)p3, NqTTA_AniTag, NULL)] =
            NqTagFind(NqTTA_AniTagType, (NqTAG *)p3) ? (NqINT)(intptr_t)NqTagVal((NqTAG *)p3, NqTTA_AniTagType, NULL)
                                                     : -1;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(WallTest, EachAnimatedValueIsPreparedWithItsType)
{
    const NqCLID noting = 999001;
    // Deriving from the wall class lets the test listen to the messages the wall sends to itself,
    // without touching the wall's own code.
    ASSERT_NE(NqClassCreate(NqCLID_WALL, noting, noting_dispatch, 0, NqRCA_Name, "NotingWall", NqTAG_END), nullptr);
    NqOBJ *w = keep((NqOBJ *)NqObjectCreate(noting, NqTAG_END));
    ASSERT_NE(w, nullptr);
    const NqFLOAT size = 4;
    struct Case {
        NqINT tag;
        void *value;
        NqINT type; // absent from the map: not prepared
    } cases[] = {
        {NqBBASA_Build, nqw(1), NqTID_BOOLEAN},
        {NqWALLA_Floor, nqw(1), NqTID_BOOLEAN},
        {NqWALLA_Ceiling, nqw(1), NqTID_BOOLEAN},
        {NqWALLA_Base, nqw(NqWBASE_RECTANGLE), NqTID_INTEGER},
        {NqWALLA_MeasureOffset, (void *)&size, NqTID_FLOAT},
        {NqWALLA_AutoTexture, nqw(0), -2},
        {NqWALLA_GeomType, nqw(NqWG_ANALYTIC), -2},
    };
    // A type of -2 in the table means that no preparation is expected, which is different from the
    // -1 noted for a missing type.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // Creating the wall or an earlier case may have left entries behind, and an old one would
        // hide a missing preparation.
        prepared.clear();
        NqSetAttrs(w, c.tag, c.value, NqTAG_END);
        // count is used here because looking up with brackets would insert an entry for a tag that
        // was not prepared.
        if (c.type == -2)
            EXPECT_EQ(prepared.count(c.tag), 0u);
        else
            EXPECT_EQ(prepared[c.tag], c.type);
    }
    // Preparing a value must not swallow it: the base set in the loop has also been stored.
    EXPECT_EQ(get_int(w, NqWALLA_Base), NqWBASE_RECTANGLE);
}

// A page sends its handle index to every selected object: an index the wall does not have
// changes nothing.
TEST_F(WallTest, HandleIndicesOutsideTheAxisChangeNothing)
{
    // Handle 1 is selected with the value 7, which is easy to tell from the 0 of an unselected
    // handle and the 255 that toggling gives.
    ASSERT_EQ(NqSendMsgA3(wall, NqPRIMM_SELECTHANDLE, nqw(1), nqw(7), NULL), (void *)wall);
    NqUBYTE *selected = nullptr;
    // The pointer is fetched once and read again after each message, so it has to show the wall's
    // current selection. The check for 255 at the end depends on that.
    NqGetAttrs(wall, NqPRIMA_PointsSelection, &selected, NqTAG_END);
    ASSERT_NE(selected, nullptr);
    const NqVECTOR top = point(1);
    // A wall has handles 0 and 1, so 2 is the first index past the end, -1 lies before the start
    // and 1000 is far out.
    for (long long index : {2LL, -1LL, 1000LL}) {
        SCOPED_TRACE(index);
        // Each method answers null for such an index, where a valid one answers the wall.
        for (int method : {NqPRIMM_SELECTHANDLE, NqPRIMM_UNSELECTHANDLE, NqPRIMM_TOGGLEHANDLE})
            EXPECT_EQ(NqSendMsgA3(wall, method, nqw(index), nqw(0), NULL), nullptr) << method;
        EXPECT_EQ(NqSendMsgA3(wall, NqPRIMM_HANDLESELECTED, nqw(index), NULL, NULL), nullptr);
        NqVECTOR far = {9, 9, 9};
        EXPECT_EQ(NqSendMsgA3(wall, NqPRIMM_SETPOINT, nqw(index), NULL, &far), nullptr);
        EXPECT_EQ(selected[0], 0);
        EXPECT_EQ(selected[1], 7);
        EXPECT_VEC_NEAR(point(1), top, 0);
    }
    // The answer is the stored selection value and not just a yes or no.
    EXPECT_EQ(NqSendMsgA3(wall, NqPRIMM_HANDLESELECTED, nqw(1), NULL, NULL), nqw(7));
    EXPECT_EQ(NqSendMsgA3(wall, NqPRIMM_TOGGLEHANDLE, nqw(0), NULL, NULL), (void *)wall);
    EXPECT_EQ(selected[0], 255);
}

TEST_F(WallTest, MaterialNamesFollowTheWallsName)
{
    // The name is set first because the material names are built from it: the wall's own material
    // is the bare name, the others add a suffix.
    NqSetAttrs(wall, NqRA_Name, "House", NqTAG_END);
    struct Case {
        int method;
        const char *name;
    } cases[] = {
        {NqWALLM_WALLMATERIALNAME, "House"},
        {NqWALLM_FLOORMATERIALNAME, "House_floor"},
        {NqWALLM_CEILINGMATERIALNAME, "House_ceiling"},
        {NqWALLM_BASEMATERIALNAME, "House_base"},
        {NqWALLM_ROOFMATERIALNAME, "House_roof"},
        {NqWALLM_ROOFBASE1MATERIALNAME, "House_roofbase1"},
        {NqWALLM_ROOFBASE2MATERIALNAME, "House_roofbase2"},
    };
    for (const Case &c : cases) {
        char buffer[256] = "";
        EXPECT_EQ(NqSendMsgA3(wall, c.method, NULL, NULL, buffer), (void *)buffer);
        EXPECT_STREQ(buffer, c.name);
    }
    // The name alone is longer than the 256-byte buffer. The result stops at 254 characters, which
    // with the terminator takes 255 bytes and stays inside it.
    std::string longname(300, 'n');
    NqSetAttrs(wall, NqRA_Name, longname.c_str(), NqTAG_END);
    char buffer[256];
    memset(buffer, 'x', sizeof buffer);
    NqSendMsgA3(wall, NqWALLM_FLOORMATERIALNAME, NULL, NULL, buffer);
    EXPECT_EQ(strlen(buffer), 254u);
}

// The wall's fields are 96 bytes after the level's record and read back as written.
TEST_F(WallTest, TheRecordHoldsTheFieldsAfterTheLevels)
{
    const NqFLOAT offset = 0.75, base_height = 0.3;
    // The axis starts at height 2 and ends at 6, which gives the height of 4 expected after
    // loading.
    NqVECTOR axis[2] = {{1, 2, 3}, {1, 6, 3}};
    NqSetAttrs(wall, NqRA_Name, "W", NqWALLA_Floor, nqw(1), NqWALLA_Base, nqw(2), NqWALLA_GeomType, nqw(1),
               NqWALLA_Measures, nqw(3), NqWALLA_MeasureOffset, &offset, NqWALLA_BaseHeight, &base_height,
               NqPRIMA_Points, axis, NqTAG_END);
    // A plain level with the same name has the same record up to the wall's part, so subtracting
    // the sizes leaves the header entry of 6 bytes and the 96 bytes of fields, 102 in all.
    NqOBJ *level = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "W", NqTAG_END));
    ASSERT_TRUE(save(wall, "wall.rec"));
    ASSERT_TRUE(save(level, "level.rec"));
    const size_t chain_entry = 6; // the wall's class in the record's header
    EXPECT_EQ(read_bytes("wall.rec").size() - read_bytes("level.rec").size(), chain_entry + 96);

    NqOBJ *back = keep(load("wall.rec"));
    ASSERT_NE(back, nullptr);
    // Comparing with the original and not with constants also covers the attributes left at their
    // defaults, such as Ceiling and AutoTexture.
    for (NqINT tag : {NqWALLA_Floor, NqWALLA_Base, NqWALLA_GeomType, NqWALLA_Measures, NqBBASA_Build,
                      NqWALLA_AutoTexture, NqWALLA_Ceiling, NqWALLA_UniformDivision})
        EXPECT_EQ(get_int(back, tag), get_int(wall, tag)) << tag;
    EXPECT_EQ(get_float(back, NqWALLA_MeasureOffset), 0.75);
    EXPECT_EQ(get_float(back, NqWALLA_BaseHeight), 0.3);
    EXPECT_EQ(get_float(back, NqWALLA_Height), 4.0);
    std::vector<unsigned char> cut = read_bytes("wall.rec");
    // One byte short is enough: the load must answer null and not a wall with part of its fields.
    cut.pop_back();
    write_bytes("cut.rec", cut);
    EXPECT_EQ(load("cut.rec"), nullptr);
}

} // namespace
