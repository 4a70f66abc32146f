// A scene of the building classes saved by the tree before their attributes became tables
// (tests/data/scenes/building.nqd): a building with a sub-wall in its definitions and a room,
// a roof and a lone sub-wall, each with values other than its defaults. It loads with every
// value it was saved with, and saved again it has the same bytes.
#include "nqcode/nqcodestandin.h"
#include "plugins/objects/wall/nqroof.h"
#include "support/stored_scene.h"
#include "support/wall_fixture.h"

namespace {

using storedscene::Attr;

// The test builds a small scene through the public object calls, giving its building, sub-walls,
// room and roof values by attribute, and then hands it to check_stored_scene with the name of the
// saved file, the table of attributes to compare, a directory and a filter. Parents come first:
// each object is added to its level as soon as it exists and gets its values after that. The two
// setter helpers hide that floats travel by address and integers by value. The fixture registers
// the code classes before the scene is made, on top of what the wall fixture sets up.
class StoredBuildingScene : public WallFixture {
  protected:
    // The base SetUp runs first because the registration needs the app it prepares. A failed
    // assertion here keeps the test body from running, so no scene is built without the code
    // classes.
    void SetUp() override
    {
        WallFixture::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
    }
};

// One entry for each class in the scene, giving the kind of value behind each tag, since a tag
// alone does not tell whether its value is a float, an integer or an array. The number after a
// POINTS tag is the length of that array, here the two ends of an axis. An attribute added to one
// of these classes is compared only once it has a line here. The heights are listed although the
// test never sets them by their own tags.
const std::vector<storedscene::ClassAttrs> compared = {
    {NqCLID_WALL,
     {{Attr::POINTS, NqPRIMA_Points, 2},
      {Attr::INT, NqBBASA_Build},
      {Attr::INT, NqWALLA_AutoTexture},
      {Attr::INT, NqWALLA_Floor},
      {Attr::INT, NqWALLA_Ceiling},
      {Attr::INT, NqWALLA_Measures},
      {Attr::FLOAT, NqWALLA_MeasureOffset},
      {Attr::FLOAT, NqWALLA_MeasureTextSize},
      {Attr::FLOAT, NqWALLA_MeasureArrowSize},
      {Attr::FLOAT, NqWALLA_BaseHeight},
      {Attr::FLOAT, NqWALLA_BaseOffset},
      {Attr::INT, NqWALLA_Base},
      {Attr::INT, NqWALLA_GeomType},
      {Attr::INT, NqWALLA_UniformDivision},
      {Attr::FLOAT, NqWALLA_Height}}},
    {NqCLID_SUBWALL,
     {{Attr::FLOAT, NqSUWA_Thickness},
      {Attr::FLOAT, NqSUWA_RoofPenetration},
      {Attr::FLOAT, NqSUWA_FitDensity},
      {Attr::INT, NqSUWA_Side},
      {Attr::INT, NqSUWA_ExpandUp},
      {Attr::INT, NqSUWA_SnapStart},
      {Attr::INT, NqSUWA_SnapEnd},
      {Attr::INT, NqSUWA_Virtual}}},
    {NqCLID_ROOF,
     {{Attr::POINTS, NqPRIMA_Points, 2},
      {Attr::FLOAT, NqROOFA_Base2Thickness},
      {Attr::FLOAT, NqROOFA_Base2Offset},
      {Attr::INT, NqROOFA_Base2},
      {Attr::INT, NqROOFA_Base2EdgeType},
      {Attr::INT, NqBBASA_Build},
      {Attr::INT, NqROOFA_AutoTexture},
      {Attr::INT, NqROOFA_EndType},
      {Attr::FLOAT, NqROOFA_Base1Thickness},
      {Attr::FLOAT, NqROOFA_Base1Offset},
      {Attr::INT, NqROOFA_Base1},
      {Attr::INT, NqROOFA_Base1EdgeType},
      {Attr::FLOAT, NqROOFA_Offset},
      {Attr::INT, NqROOFA_Measures},
      {Attr::FLOAT, NqROOFA_MeasureOffset},
      {Attr::FLOAT, NqROOFA_MeasureTextSize},
      {Attr::FLOAT, NqROOFA_MeasureArrowSize},
      {Attr::INT, NqROOFA_Base1FillType},
      {Attr::INT, NqROOFA_Base2FillType},
      {Attr::INT, NqROOFA_Base1TopFill},
      {Attr::INT, NqROOFA_Base2TopFill},
      {Attr::FLOAT, NqROOFA_EaveElevation},
      {Attr::FLOAT, NqROOFA_Height}}},
    {NqCLID_ROOM,
     {{Attr::POINTS, NqPRIMA_Points, 2},
      {Attr::INT, NqBBASA_Build},
      {Attr::INT, NqROOMA_Wall},
      {Attr::INT, NqROOMA_Ceiling},
      {Attr::INT, NqROOMA_Floor},
      {Attr::INT, NqROOMA_Measures},
      {Attr::INT, NqROOMA_WallRange},
      {Attr::INT, NqROOMA_RangeFrom},
      {Attr::INT, NqROOMA_RangeTo},
      {Attr::FLOAT, NqROOMA_MeasureOffset},
      {Attr::FLOAT, NqROOMA_MeasureTextSize},
      {Attr::FLOAT, NqROOMA_MeasureArrowSize},
      {Attr::FLOAT, NqROOMA_Start},
      {Attr::FLOAT, NqROOMA_End},
      {Attr::FLOAT, NqROOMA_FitDensity},
      {Attr::FLOAT, NqROOMA_RoofPenetration},
      {Attr::INT, NqROOMA_ExpandUp},
      {Attr::FLOAT, NqROOMA_CeilingOffset},
      {Attr::FLOAT, NqROOMA_WallOffset},
      {Attr::FLOAT, NqROOMA_FloorOffset},
      {Attr::FLOAT, NqROOMA_Height}}},
};

// Each pair goes in a call of its own. A float attribute is handed over by address, and the pairs
// live until the loop is done, so the address stays valid for the whole call.
void set_floats(NqOBJ *o, std::initializer_list<std::pair<NqINT, NqFLOAT>> values)
{
    for (const auto &v : values) NqSetAttrs(o, v.first, &v.second, NqTAG_END);
}

// Integer attributes travel in the pointer argument itself, so the values are held at pointer
// width and wrapped by nqw. Passing a float tag through this helper would hand over a number where
// an address is expected.
void set_ints(NqOBJ *o, std::initializer_list<std::pair<NqINT, intptr_t>> values)
{
    for (const auto &v : values) NqSetAttrs(o, v.first, nqw(v.second), NqTAG_END);
}

// The child goes to the end of the level, so the order of the add calls is the order of the
// children. Changing it would change the scene that is compared with the stored file.
void add(NqOBJ *level, NqOBJ *child) { NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child); }

} // namespace

TEST_F(StoredBuildingScene, LoadsWithItsValuesAndSavesTheSameBytes)
{
    // Only the scene itself is handed to keep; the building, the roof and the lone sub-wall hang
    // below it, and the room below the building.
    NqOBJ *scene = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "scene", NqTAG_END));
    NqOBJ *house = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqRA_Name, "House", NqTAG_END);
    ASSERT_NE(house, nullptr);
    add(scene, house);
    // This has to come before add_subwall, which puts its sub-wall into the definitions made here.
    execute(house); // its generated levels, the wall definitions among them
    // Both points share x and z, so the axis is upright, and its length of 3.25 is the height of
    // the building. That is why no height is set below.
    NqVECTOR axis[2] = {{0.5, 0, -0.25}, {0.5, 3.25, -0.25}};
    NqSetAttrs(house, NqPRIMA_Points, axis, NqTAG_END);
    // These differ from what a new wall has: AutoTexture, for example, starts at 1 and is turned
    // off, while Floor starts at 0 and is turned on. A value lost on loading therefore cannot hide
    // behind its default.
    set_ints(house, {{NqWALLA_AutoTexture, 0},
                     {NqWALLA_Floor, 1},
                     {NqWALLA_Ceiling, 1},
                     {NqWALLA_Measures, 3},
                     {NqWALLA_Base, 2},
                     {NqWALLA_GeomType, 1},
                     {NqWALLA_UniformDivision, 1}});
    set_floats(house, {{NqWALLA_MeasureOffset, 0.75},
                       {NqWALLA_MeasureTextSize, 11},
                       {NqWALLA_MeasureArrowSize, 7.5},
                       {NqWALLA_BaseHeight, 0.3},
                       {NqWALLA_BaseOffset, -0.2}});
    // Three points give two runs at a right angle, 4 along x and then 3 along z.
    NqOBJ *sub = add_subwall(house, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}}, false);
    ASSERT_NE(sub, nullptr);
    NqSetAttrs(sub, NqRA_Name, "Front", NqTAG_END);
    set_floats(sub, {{NqSUWA_Thickness, 0.3}, {NqSUWA_RoofPenetration, -0.05}, {NqSUWA_FitDensity, 1.5}});
    // SnapStart and SnapEnd get opposite values, so a mix-up of the two would show.
    set_ints(sub,
             {{NqSUWA_Side, 2}, {NqSUWA_ExpandUp, 1}, {NqSUWA_SnapStart, 1}, {NqSUWA_SnapEnd, 0}, {NqSUWA_Virtual, 1}});
    NqOBJ *room = (NqOBJ *)NqObjectCreate(NqCLID_ROOM, NqRA_Name, "Kitchen", NqTAG_END);
    ASSERT_NE(room, nullptr);
    add(house, room);
    // The room stands at x 1 and z 1 and its axis runs from 0 to 2.25, apart from the building's
    // own axis, so neither could pass for the other.
    NqVECTOR room_points[2] = {{1, 0, 1}, {1, 2.25, 1}};
    NqSetAttrs(room, NqPRIMA_Points, room_points, NqTAG_END);
    // RangeFrom and RangeTo differ for the same reason as the snap flags above. The floor flag is
    // not set here but is still compared.
    set_ints(room, {{NqROOMA_Wall, 0},
                    {NqROOMA_Ceiling, 0},
                    {NqROOMA_Measures, 1},
                    {NqROOMA_WallRange, 1},
                    {NqROOMA_RangeFrom, 2},
                    {NqROOMA_RangeTo, 5},
                    {NqROOMA_ExpandUp, 1}});
    set_floats(room, {{NqROOMA_MeasureOffset, 0.8},
                      {NqROOMA_MeasureTextSize, 10},
                      {NqROOMA_MeasureArrowSize, 5},
                      {NqROOMA_Start, 0.125},
                      {NqROOMA_End, 0.875},
                      {NqROOMA_FitDensity, 1.25},
                      {NqROOMA_RoofPenetration, 0.04},
                      {NqROOMA_CeilingOffset, 0.02},
                      {NqROOMA_WallOffset, 0.03},
                      {NqROOMA_FloorOffset, 0.045}});

    NqOBJ *roof = (NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqRA_Name, "Roof", NqTAG_END);
    ASSERT_NE(roof, nullptr);
    add(scene, roof);
    // This axis starts at 0.5 and not at zero, so the lower point carries a value of its own as
    // well.
    NqVECTOR roof_axis[2] = {{0, 0.5, 0}, {0, 3.5, 0}};
    NqSetAttrs(roof, NqPRIMA_Points, roof_axis, NqTAG_END);
    // The two edge types differ, vertical for Base2 and horizontal for Base1, which tells the two
    // bases apart.
    set_ints(roof, {{NqROOFA_Base2, 0},
                    {NqROOFA_Base2EdgeType, NqROOFBASEEDGE_VERTICAL},
                    {NqROOFA_AutoTexture, 0},
                    {NqROOFA_EndType, NqROOFEND_MATCHROOFLINE},
                    {NqROOFA_Base1, 0},
                    {NqROOFA_Base1EdgeType, NqROOFBASEEDGE_HORIZONTAL},
                    {NqROOFA_Measures, 1},
                    {NqROOFA_Base1FillType, NqROOFBASEFILL_HORIZONTAL},
                    {NqROOFA_Base2FillType, NqROOFBASEFILL_HORIZONTAL},
                    {NqROOFA_Base1TopFill, 1},
                    {NqROOFA_Base2TopFill, 1}});
    // Thickness and offset differ between the bases too, 0.25 and 0.07 against 0.04 and 0.02. The
    // negative eave elevation checks that the sign survives.
    set_floats(roof, {{NqROOFA_Base2Thickness, 0.25},
                      {NqROOFA_Base2Offset, 0.07},
                      {NqROOFA_Base1Thickness, 0.04},
                      {NqROOFA_Base1Offset, 0.02},
                      {NqROOFA_Offset, 0.6},
                      {NqROOFA_MeasureOffset, 1.5},
                      {NqROOFA_MeasureTextSize, 8},
                      {NqROOFA_MeasureArrowSize, 6},
                      {NqROOFA_EaveElevation, -0.2}});

    NqOBJ *lone = (NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqRA_Name, "Lone", NqTAG_END);
    ASSERT_NE(lone, nullptr);
    add(scene, lone);
    // Just four attributes are given to this sub-wall. The rest keep their creation values, such
    // as a roof penetration of 0.01, so unset attributes go through the comparison as well.
    set_floats(lone, {{NqSUWA_Thickness, 0.15}, {NqSUWA_FitDensity, 3}});
    set_ints(lone, {{NqSUWA_Side, 1}, {NqSUWA_SnapEnd, 1}});

    // What the first rebuild generated is not saved; the levels it made are.
    storedscene::check_stored_scene("building.nqd", scene, compared, home.path(),
                                    [](NqOBJ *o) { return get_int(o, NqBBASA_TargetID) != NqBBC_AUTOGENERATED; });
    // An error reported along the way fails the test even when all values match, and the messages
    // are printed to show which it was.
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}
