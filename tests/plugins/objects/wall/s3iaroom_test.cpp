// The room interactor driven as a user would through the headless driver over the top view:
// a click in the selected building makes a room, a child of the building, with its material
// templates in the scene's material layer; the attributes set through the macro object; the
// preview it shows while the pointer moves; the mapping onto the building's plane.
#include <math.h>

#include <memory>
#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqshade/nqmaterial.h"
#include "nqwin/nqgrid.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqwall.h"
#include "support/wall_ia_fixture.h"

namespace {

// The top view's pixel over the ground point (x, 0, z).
struct Pixel {
    int x, y;
};
Pixel over(NqFLOAT x, NqFLOAT z) { return {(int)lround(320 + 64 * x), (int)lround(240 + 64 * z)}; }

class RoomIaTest : public WallIaTest {
  protected:
    void TearDown() override
    {
        NqHostRunReconstructsUntilQuiet(10); // nothing stays queued for the next test
        WallIaTest::TearDown();
    }

    NqOBJ *start() { return NqIaDriverStart(top, NqCLID_IAROOM, 0); }

    void *click_at(NqFLOAT x, NqFLOAT z)
    {
        const Pixel p = over(x, z);
        return NqIaDriverClick(top, p.x, p.y);
    }

    NqOBJ *material_layer() const
    {
        NqOBJ *m = nullptr;
        NqGetAttrs(current, NqLAYA_Materials, &m, NqTAG_END);
        return m;
    }

    static std::vector<NqOBJ *> rooms_in(NqOBJ *building)
    {
        std::vector<NqOBJ *> rooms;
        for (NqOBJ *c : children(building))
            if (NqObjectIsOfKind(c, NqCLID_ROOM)) rooms.push_back(c);
        return rooms;
    }

    // The room's floor and top points in absolute space.
    static std::vector<NqVECTOR> points_of(NqOBJ *room)
    {
        NqVECTOR *p = nullptr;
        NqGetAttrs(room, NqPRIMA_Points, &p, NqTAG_END);
        if (!p) return {};
        std::vector<NqVECTOR> out(p, p + 2);
        for (NqVECTOR &v : out) NqSendMsgA3(room, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        return out;
    }

    static std::vector<std::string> names_in(NqOBJ *layer)
    {
        std::vector<std::string> names;
        for (int i = 0; layer && i < NqObjectLayerCount(layer); i++)
            names.push_back(name_of(NqObjectLayerGet(layer, i)));
        return names;
    }

    static std::string room_name(NqOBJ *ia)
    {
        const char *name = nullptr;
        NqGetAttrs(ia, NqIAROOMA_Name, &name, NqTAG_END);
        return name ? name : "(none)";
    }

    static NqOBJ *interactive_layer(NqOBJ *ia)
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &l, NqTAG_END);
        return l;
    }

    static bool selected(NqOBJ *o) { return NqSendMsgA3(o, NqPRIMM_FLAGISSET, NULL, NULL, nqw(NqPRIMF_SELECTED)); }

    // SET of one attribute of the running interactor, recorded by the macro object.
    void *recorded_set(NqOBJ *ia, NqINT tag, void *value, NqINT type)
    {
        return NqSendMsg(macros(), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia,
                         NqMCT_ExecMth, nqw(NqRM_SET), NqMCT_ExecTag, nqw(tag), NqMCT_ExecParam, value, NqMCT_ExecType,
                         nqw(type), NqTAG_END);
    }
};

void expect_near(const NqVECTOR &got, const NqVECTOR &want)
{
    EXPECT_NEAR(got.r, want.r, 1e-9);
    EXPECT_NEAR(got.s, want.s, 1e-9);
    EXPECT_NEAR(got.t, want.t, 1e-9);
}

TEST_F(RoomIaTest, OneClickInTheBuildingMakesARoomItsOutlineAndItsMaterials)
{
    NqOBJ *building = square_building();
    ASSERT_NE(building, nullptr);
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    NqSendMsgA3(ia, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    EXPECT_EQ(status(top), "Click in a room");
    const int material_steps = material_layer() ? steps(material_layer()) : 0;

    click_at(2, 3);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED); // one click completes the interaction
    EXPECT_EQ(status(top), "Room defined");
    const std::vector<NqOBJ *> rooms = rooms_in(building);
    ASSERT_EQ(rooms.size(), 1u);
    NqOBJ *room = rooms[0];
    // 0.03 above the base plane under the click, up to 0.02 below the building's height of 2.5.
    const std::vector<NqVECTOR> pts = points_of(room);
    ASSERT_EQ(pts.size(), 2u);
    expect_near(pts[0], {2, 0.03, 3});
    expect_near(pts[1], {2, 2.48, 3});
    EXPECT_EQ(get_int(room, NqROOMA_Wall), 1);
    EXPECT_EQ(get_int(room, NqROOMA_Floor), 1);
    EXPECT_EQ(get_int(room, NqROOMA_Ceiling), 1);
    EXPECT_EQ(name_of(room), room_name(ia));
    EXPECT_TRUE(selected(room));

    // The building's deferred rebuild writes the room's outline.
    NqHostRunReconstructsUntilQuiet(10);
    NqOBJ *outline = child_with_target(room, NqROC_WALLLINES);
    ASSERT_NE(outline, nullptr);
    EXPECT_FALSE(children(outline).empty());

    // Three templates named after the room's materials, one undo step of the material layer.
    NqOBJ *materials = material_layer();
    ASSERT_NE(materials, nullptr);
    std::vector<std::string> want;
    for (int method : {NqROOMM_WALLMATERIALNAME, NqROOMM_CEILINGMATERIALNAME, NqROOMM_FLOORMATERIALNAME}) {
        char name[256] = "";
        NqSendMsgA3(room, method, NULL, NULL, name);
        want.push_back(name);
    }
    EXPECT_EQ(names_in(materials), want);
    EXPECT_EQ(steps(materials), material_steps + 1);
    for (int i = 0; i < NqObjectLayerCount(materials); i++)
        EXPECT_EQ(get_int(NqObjectLayerGet(materials, i), NqVSLA_PropCount), 1);
}

TEST_F(RoomIaTest, TheSwitchesGoIntoTheRoomAndTheTemplatesFollowTheirSwitch)
{
    const struct {
        NqINT walls, floor, ceiling, materials;
    } cases[] = {{1, 1, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 1}, {0, 0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.walls << c.floor << c.ceiling << c.materials);
        NqOBJ *building = square_building();
        NqOBJ *ia = start();
        ASSERT_TRUE(building && ia);
        NqSetAttrs(ia, NqIAROOMA_Walls, nqw(c.walls), NqIAROOMA_Floor, nqw(c.floor), NqIAROOMA_Ceiling, nqw(c.ceiling),
                   NqIAROOMA_Materials, nqw(c.materials), NqTAG_END);
        const int before = material_layer() ? NqObjectLayerCount(material_layer()) : 0;
        click_at(5, 5);
        const std::vector<NqOBJ *> rooms = rooms_in(building);
        ASSERT_EQ(rooms.size(), 1u);
        EXPECT_EQ(get_int(rooms[0], NqROOMA_Wall), c.walls);
        EXPECT_EQ(get_int(rooms[0], NqROOMA_Floor), c.floor);
        EXPECT_EQ(get_int(rooms[0], NqROOMA_Ceiling), c.ceiling);
        ASSERT_NE(material_layer(), nullptr);
        EXPECT_EQ(NqObjectLayerCount(material_layer()) - before, c.materials ? 3 : 0);
        NqSendMsgA3(prims, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
    }
}

TEST_F(RoomIaTest, WithoutASelectedBuildingTheClickMakesNothing)
{
    NqOBJ *building = square_building();
    NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, building);
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    NqIaDriverMove(top, over(2, 3).x, over(2, 3).y);
    EXPECT_EQ(NqObjectLayerCount(interactive_layer(ia)), 1); // the mark still shows
    click_at(2, 3);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    EXPECT_EQ(status(top), "Room defined");
    EXPECT_TRUE(rooms_in(building).empty());
    EXPECT_EQ(top_level(NqCLID_ROOM).size(), 0u);
    if (material_layer()) {
        EXPECT_EQ(NqObjectLayerCount(material_layer()), 0);
    }
}

TEST_F(RoomIaTest, OneUndoOfTheSceneTakesBackTheRoom)
{
    NqOBJ *building = square_building();
    ASSERT_TRUE(building && start());
    const int before = steps(prims);
    click_at(2, 3);
    ASSERT_EQ(rooms_in(building).size(), 1u);
    EXPECT_EQ(steps(prims), before + 1);
    ASSERT_NE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    EXPECT_TRUE(rooms_in(building).empty());
    EXPECT_EQ(top_level(NqCLID_WALL).size(), 1u); // the building itself stays
}

TEST_F(RoomIaTest, DefaultNamesCountTheInteractorsNotTheRooms)
{
    NqOBJ *first = start();
    ASSERT_NE(first, nullptr);
    const std::string name = room_name(first);
    ASSERT_EQ(name.compare(0, 4, "Room"), 0) << name;
    const int number = std::stoi(name.substr(4));
    NqIaDriverSend(top, NqIAM_CANCEL); // made no room
    for (int i = 1; i <= 2; i++) {
        NqOBJ *next = start();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(room_name(next), "Room" + std::to_string(number + i));
    }
}

TEST_F(RoomIaTest, TheNameIsSetThroughTheMacroObjectAndANullNameIsRefused)
{
    NqOBJ *building = square_building();
    NqOBJ *ia = start();
    ASSERT_TRUE(building && ia);
    const std::string long_name(300, 'k');
    const struct {
        const char *name; // NULL: refused, the name stays
        std::string kept;
    } cases[] = {{"Kitchen", "Kitchen"}, {nullptr, "Kitchen"}, {long_name.c_str(), long_name.substr(0, 255)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kept.substr(0, 10));
        NqMacroRecorderClear(macros());
        void *answer = recorded_set(ia, NqIAROOMA_Name, (void *)c.name, NqMCTP_STRING);
        EXPECT_EQ(answer != nullptr, c.name != nullptr);
        EXPECT_EQ(room_name(ia), c.kept);
        ASSERT_EQ(NqMacroRecorderCount(macros()), 1);
        EXPECT_EQ(NqMacroRecorderAt(macros(), 0)->method, NqMCM_EXECSNDMSG);
    }
    click_at(2, 3);
    ASSERT_EQ(rooms_in(building).size(), 1u);
    EXPECT_EQ(name_of(rooms_in(building)[0]), long_name.substr(0, 255));
}

// The mark follows the pointer in the interactive layer; after an accept, a cancel or a restart
// the next move shows a single new mark, and no mark outlives the test (LeakSanitizer).
TEST_F(RoomIaTest, PreviewsAreReleasedAfterAcceptCancelAndRestart)
{
    const int endings[] = {NqIAM_ACCEPT, NqIAM_CANCEL, NqIAM_REINIT};
    for (int ending : endings) {
        SCOPED_TRACE(ending);
        NqOBJ *ia = start();
        ASSERT_NE(ia, nullptr);
        NqOBJ *ilayer = interactive_layer(ia);
        ASSERT_NE(ilayer, nullptr);
        NqIaDriverMove(top, over(1, 1).x, over(1, 1).y);
        ASSERT_EQ(NqObjectLayerCount(ilayer), 1);
        NqOBJ *mark = NqObjectLayerGet(ilayer, 0);
        EXPECT_TRUE(NqObjectIsOfKind(mark, NqCLID_POSITIONMARK));
        NqSendMsgA3(mark, NqRM_REF, NULL, NULL, NULL); // the test's own, to look after the end
        NqVECTOR at = {};
        NqGetAttrs(mark, NqPOSMA_Position, &at, NqTAG_END);
        expect_near(at, {1, 0, 1});
        NqVECTOR white = {};
        NqGetAttrs(mark, NqPRIMA_Color, &white, NqTAG_END);
        expect_near(white, {1, 1, 1});

        if (ending == NqIAM_ACCEPT)
            NqIaDriverAccept(top, NULL);
        else
            NqIaDriverSend(top, ending);
        EXPECT_EQ(NqObjectLayerCount(ilayer), 0);     // the preview left the view
        EXPECT_EQ(((NqOBJECT *)mark)->ref_count, 1u); // and nothing else holds it
        NqSendMsgA3(mark, NqRM_UNREF, NULL, NULL, NULL);
        NqSendMsgA3(ia, NqIAM_REINIT, NULL, NULL, NULL);
        NqIaDriverMove(top, over(2, 2).x, over(2, 2).y);
        EXPECT_EQ(NqObjectLayerCount(ilayer), 1);
        EXPECT_NE(NqObjectLayerGet(ilayer, 0), nullptr);
    }
}

// An interactor replaced while its mark shows lets go of the mark: only the test's own
// reference is left once the interactor and its interactive layer are gone.
TEST_F(RoomIaTest, ADeletedInteractorReleasesItsMark)
{
    NqOBJ *ia = start();
    ASSERT_NE(ia, nullptr);
    NqIaDriverMove(top, over(1, 1).x, over(1, 1).y);
    NqOBJ *ilayer = interactive_layer(ia);
    ASSERT_EQ(NqObjectLayerCount(ilayer), 1);
    NqOBJ *mark = NqObjectLayerGet(ilayer, 0);
    NqSendMsgA3(mark, NqRM_REF, NULL, NULL, NULL);
    ASSERT_NE(start(), nullptr); // the new interactor replaces the old one
    EXPECT_EQ(((NqOBJECT *)mark)->ref_count, 1u);
    NqSendMsgA3(mark, NqRM_UNREF, NULL, NULL, NULL);
}

TEST_F(RoomIaTest, ARestartMakesAnotherRoomWithTheSameNameAndSwitches)
{
    NqOBJ *building = square_building();
    NqOBJ *ia = start();
    ASSERT_TRUE(building && ia);
    NqSetAttrs(ia, NqIAROOMA_Floor, nqw(0), NqTAG_END);
    click_at(2, 3);
    NqIaDriverSend(top, NqIAM_REINIT);
    EXPECT_EQ(status(top), "Room defined"); // until the status is asked again
    NqSendMsgA3(ia, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
    EXPECT_EQ(status(top), "Click in a room");
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, building);
    click_at(6, 6);
    const std::vector<NqOBJ *> rooms = rooms_in(building);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(name_of(rooms[0]), name_of(rooms[1]));
    EXPECT_EQ(get_int(rooms[1], NqROOMA_Floor), 0);
}

// Only the part of the accepted point within the base plane counts.
TEST_F(RoomIaTest, TheRoomStandsOverTheAcceptedPointInTheBasePlane)
{
    const struct {
        const char *name;
        NqVECTOR at, floor;
    } cases[] = {{"in the plane", {2, 0, 3}, {2, 0.03, 3}},
                 {"above the plane", {2, 1.7, 3}, {2, 0.03, 3}},
                 {"below the plane", {7, -4, 1}, {7, 0.03, 1}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *building = square_building();
        ASSERT_TRUE(building && start());
        NqIaDriverMove(top, over(1, 1).x, over(1, 1).y);
        NqIaDriverAccept(top, &c.at);
        const std::vector<NqOBJ *> rooms = rooms_in(building);
        ASSERT_EQ(rooms.size(), 1u);
        const std::vector<NqVECTOR> pts = points_of(rooms[0]);
        expect_near(pts[0], c.floor);
        expect_near(pts[1], {c.floor.r, 2.48, c.floor.t});
        NqSendMsgA3(prims, NqPLAYM_DELETEROOT, NULL, NULL, NULL);
    }
}

// Once the plane comes from the building, the cursor snaps to the grid in the building's frame
// (its base point is a node), the base does no snapping of its own, and the uniform modifier
// turns the snapping off.
TEST_F(RoomIaTest, TheCursorSnapsToTheGridInTheBuildingsFrameUnlessUniform)
{
    ASSERT_TRUE(NqRegisterGridClass(app));
    NqOBJ *building = square_building();
    ASSERT_NE(building, nullptr);
    NqVECTOR offset = {0.5, 0, 0.25};
    NqSetAttrs(building, NqPRIMA_Position, &offset, NqTAG_END);
    NqOBJ *ia = start();
    std::unique_ptr<NqOBJ, void (*)(NqOBJ *)> grid((NqOBJ *)NqObjectCreate(NqCLID_GRID, NqTAG_END),
                                                   [](NqOBJ *g) { NqObjectDelete(g); });
    ASSERT_TRUE(ia && grid);
    NqIaDriverMove(top, over(1, 1).x, over(1, 1).y); // the plane is the building's from now on
    EXPECT_EQ(get_int(ia, NqIAA_DoSnapGrid), 0);
    EXPECT_EQ(get_int(ia, NqIAA_DoSnapDirection), 0);
    const struct {
        NqINT uniform;
        NqVECTOR want;
    } cases[] = {{0, {2.5, 0, 3.25}}, {1, {2.3, 0, 3.4}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uniform);
        NqSetAttrs(ia, NqIAA_UniformFlag, nqw(c.uniform), NqTAG_END);
        NqVECTOR out = {};
        NqVCAMMSG m = {};
        m.p3d = &out;
        m.ray_point = {2.3, 10, 3.4};
        m.ray_dir = {0, -1, 0};
        ASSERT_NE(NqSendMsgA3(ia, NqIAM_MAP2DTO3D, grid.get(), NULL, &m), nullptr);
        expect_near(out, c.want);
    }
}

} // namespace
