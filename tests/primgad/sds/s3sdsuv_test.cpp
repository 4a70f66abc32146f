// The subdivision bar's UV operations on the host's surfaces: From View through a front camera,
// Unwrap and Default UV, UV sets from the selected faces and the cubic UV sets.
#include "s3sdsuv.h"

#include <math.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nqcode/nqprogress.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqwin/nqosgadget.h"
#include "s3subdivdata.h"
#include "support/record_bytes.h"
#include "support/sdsuv_fixture.h"

using namespace sdstest;

namespace {

// The event that the bar's buttons act on; press() passes it as the first parameter, and the tests
// use 0 for an event that is not a release.
const intptr_t UP = NqOGM_GADGETUP;
// The two outcomes of From View as the info list holds them, with the "Info: " prefix. The
// progress indicator shows the same texts without those six characters.
const char *const SET_FROM_VIEW = "Info: UV coordinates set from view";
const char *const NOT_SET = "Info: NO UV coordinates set. Recheck object/point selection before using the tool!";

// Fixture with the bar shown over the base's scene, whose two cubes, cube_a and cube_b, are the
// selection most tests start from. Operations are started by a press on the bar, by a recorded
// command name or by a direct call, and checked through the recorder, the info messages and the
// spies.
class SdsUV : public SdsUVTest {
  protected:
    NqOBJ *bar = nullptr;

    void SetUp() override
    {
        SdsUVTest::SetUp();
        bar = show_bar();
        ASSERT_NE(bar, nullptr);
        // Clears what set-up may have recorded, so that the counts in the tests start at zero.
        NqMacroRecorderClear(recorder);
    }

    // Sends a button method to the bar and returns its answer. That answer is the bar itself or,
    // for the UV set button when it does nothing, the word 1.
    void *press(int method, intptr_t event) { return NqSendMsgA3(bar, method, NqIntToWord(event), NULL, NULL); }

    // A selected cube as add_cube makes it, its faces given `ids`.
    NqOBJ *cube_with_ids(const std::vector<NqINT> &ids)
    {
        NqOBJ *o = add_cube(6);
        NqINT n = 0;
        NqSUBDIVFACE *faces = NULL;
        NqGetAttrs(o, NqSUBDIVA_FaceCount, &n, NqSUBDIVA_Faces, &faces, NqTAG_END);
        // The records are copied, changed and set again as a whole, so the change goes through the
        // attribute. The copy is shallow: the pointers inside the records are still those the
        // attribute returned. There may be no more ids than faces.
        std::vector<NqSUBDIVFACE> copy(faces, faces + n);
        for (size_t i = 0; i < ids.size(); i++) copy[i].face_id = ids[i];
        NqSetAttrs(o, NqSUBDIVA_Faces, copy.data(), NqTAG_END);
        return o;
    }
};

TEST_F(SdsUV, FromViewGivesEachPointItsProjectionAndOneUndoTakesItBack)
{
    // The two cubes get different old coordinates, so an undo that mixed them up would show.
    give_uvs(cube_a, 0);
    give_uvs(cube_b, 0.5);
    const std::vector<NqVECTOR> old_a = vectors(cube_a, NqSUBDIVA_PointwiseUVCoords);
    const std::vector<NqVECTOR> old_b = vectors(cube_b, NqSUBDIVA_PointwiseUVCoords);
    EXPECT_EQ(press(NqSUBDIVTGM_UVFROMVIEW, UP), bar);
    ASSERT_EQ(NqMacroRecorderCount(recorder), 1); // one message on the current layer, no lock events
    for (NqOBJ *cube : {cube_a, cube_b}) {
        const std::vector<NqVECTOR> points = vectors(cube, NqSUBDIVA_Points);
        const std::vector<NqVECTOR> uvs = vectors(cube, NqSUBDIVA_PointwiseUVCoords);
        // Fatal, as the loop below reads eight entries.
        ASSERT_EQ(uvs.size(), 8u);
        for (size_t i = 0; i < 8; i++) EXPECT_TRUE(near(uvs[i], front_uv(points[i]))) << i;
    }
    EXPECT_EQ(texts_shown(), std::vector<std::string>{SET_FROM_VIEW});
    // One undo has to bring back the coordinates of both cubes.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    const std::vector<NqVECTOR> back_a = vectors(cube_a, NqSUBDIVA_PointwiseUVCoords);
    const std::vector<NqVECTOR> back_b = vectors(cube_b, NqSUBDIVA_PointwiseUVCoords);
    for (size_t i = 0; i < 8; i++) EXPECT_TRUE(near(back_a[i], old_a[i]) && near(back_b[i], old_b[i])) << i;
    EXPECT_EQ(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr); // it was one step
}

// In edit mode the projection applies to the selected vertices, and the rest keep the coordinates
// they had.
TEST_F(SdsUV, FromViewInEditModeChangesOnlyTheSelectedPoints)
{
    give_uvs(cube_a, 0);
    const std::vector<NqVECTOR> old = vectors(cube_a, NqSUBDIVA_PointwiseUVCoords);
    // Leaves cube_a as the one surface the command works on.
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, cube_b);
    NqSendMsgA3(cube_a, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    // Vertices 1 and 6 are selected; the loop at the end expects projected coordinates for these
    // two and the old ones for the other six.
    NqUBYTE selected[8] = {0, 1, 0, 0, 0, 0, 1, 0};
    NqSetAttrs(cube_a, NqSUBDIVA_SelectedVertices, selected, NqTAG_END);
    run_on_layer("NqSDSUVFromView");
    const std::vector<NqVECTOR> points = vectors(cube_a, NqSUBDIVA_Points);
    const std::vector<NqVECTOR> uvs = vectors(cube_a, NqSUBDIVA_PointwiseUVCoords);
    for (size_t i = 0; i < 8; i++) EXPECT_TRUE(near(uvs[i], selected[i] ? front_uv(points[i]) : old[i])) << i;
}

// Each case lacks one thing the projection needs. The result has to be the warning, no change
// message from the layer and the same coordinates as before.
TEST_F(SdsUV, FromViewWithNothingToProjectWarnsAndChangesNothing)
{
    struct Case {
        // The cases share one scene and their order matters: the first needs cubes without UVs,
        // and coordinates given in a later case are not taken away again.
        const char *what;
        bool give_uvs, camera, view;
    } cases[] = {{"no object with UVs", false, true, true},
                 {"no camera", true, false, true},
                 {"no active view", true, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.give_uvs) give_uvs(cube_a, 0);
        // Camera and view are set in each case, which also restores what the case before took
        // away.
        NqSetAttrs(view, NqVMODA_VCam, c.camera ? camera : NULL, NqTAG_END);
        NqSetAttrs(views, NqVMODLAYERA_Active3DViewModel, c.view ? view : NULL, NqTAG_END);
        // Read after the case is set up, so the comparison covers the command alone.
        const std::vector<NqVECTOR> old = vectors(cube_a, NqSUBDIVA_PointwiseUVCoords);
        NqMacroRecorderClear(recorder);
        // Created after the set-up steps and its log cleared, so that changes made by those steps
        // are not counted.
        MessageSpy spy({prims}, {NqMM_CHANGED});
        MessageSpy::log().clear();
        const int shown = NqInfoMessageCount(info);
        run_on_layer("NqSDSUVFromView");
        EXPECT_TRUE(MessageSpy::log().empty());
        ASSERT_EQ(NqInfoMessageCount(info), shown + 1);
        EXPECT_STREQ(NqInfoMessageText(info, shown, NULL), NOT_SET);
        const std::vector<NqVECTOR> now = vectors(cube_a, NqSUBDIVA_PointwiseUVCoords);
        // Fatal, because the loop indexes both lists by the size of one.
        ASSERT_EQ(now.size(), old.size());
        for (size_t i = 0; i < now.size(); i++) EXPECT_TRUE(near(now[i], old[i]));
    }
}

TEST_F(SdsUV, FromViewTellsTheProgressIndicatorWhetherItSetAnything)
{
    NqOBJ *progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    ASSERT_NE(progress, nullptr);
    // With an indicator attached to the layer, the outcome goes to it as a message and a text.
    NqSetAttrs(prims, NqOLAYA_ProgressIndicator, progress, NqTAG_END);
    struct Case {
        bool uvs;
        // First parameter of the show-text message: 1 when coordinates were set, 0 when not.
        intptr_t flag;
        // Adding 6 to the pointer skips "Info: ". The case without UVs comes first, since the
        // coordinates given in the second one stay.
        const char *text;
    } cases[] = {{false, 0, NOT_SET + 6}, {true, 1, SET_FROM_VIEW + 6}}; // without "Info: "
    for (const Case &c : cases) {
        if (c.uvs) give_uvs(cube_a, 0);
        MessageSpy spy({progress}, {NqPROGREM_SHOWTEXT});
        MessageSpy::log().clear();
        run_on_layer("NqSDSUVFromView");
        ASSERT_EQ(MessageSpy::log().size(), 1u);
        EXPECT_EQ(MessageSpy::log()[0].p1, c.flag);
        const char *shown = NULL;
        NqGetAttrs(progress, NqPROGREA_InfoString, &shown, NqTAG_END);
        EXPECT_STREQ(shown, c.text);
    }
    // Detached first, so that the layer is not left with a pointer to a deleted indicator.
    NqSetAttrs(prims, NqOLAYA_ProgressIndicator, NULL, NqTAG_END);
    NqObjectDelete(progress);
}

TEST_F(SdsUV, UnwrapAndDefaultUVAskEverySelectedSurfaceAndSaySo)
{
    // Ties together the bar's method, the command name it records, the method each surface
    // receives and the message shown.
    struct Case {
        int bar_method;
        const char *name;
        int sds_method;
        const char *text;
    } cases[] = {{NqSUBDIVTGM_UNWRAPUV, "NqSubdivUnwrapUV", NqSUBDIVM_UNWRAPUV, "Info: UV coordinates unwrapped"},
                 {NqSUBDIVTGM_DEFAULTUV, "NqSubdivDefaultUV", NqSUBDIVM_DEFAULTUV, "Info: Default UV coordinates set"}};
    for (const Case &c : cases) {
        NqMacroRecorderClear(recorder);
        // Listens to both cubes for this one method. The log is cleared before the ignored press
        // too, so the comparison below also shows that the ignored press sent nothing.
        MessageSpy spy({cube_a, cube_b}, {c.sds_method});
        MessageSpy::log().clear();
        const int shown = NqInfoMessageCount(info);
        EXPECT_EQ(press(c.bar_method, 0), bar); // not a release: nothing
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        EXPECT_EQ(press(c.bar_method, UP), bar);
        EXPECT_EQ(recorded(), three(c.name));
        // Each cube is asked once, cube_a first, with all three parameters zero.
        EXPECT_EQ(MessageSpy::log(),
                  (std::vector<Sent>{{cube_a, c.sds_method, 0, 0, 0}, {cube_b, c.sds_method, 0, 0, 0}}));
        ASSERT_EQ(NqInfoMessageCount(info), shown + 1);
        EXPECT_STREQ(NqInfoMessageText(info, shown, NULL), c.text);
    }
}

TEST_F(SdsUV, TheUVSetButtonRunsTheChosenMenuItemOnRelease)
{
    struct Case {
        int action;
        intptr_t event;
        // An empty list means that the press must do nothing: either the event is not a release,
        // or the action is 2, which has no command.
        std::vector<std::pair<int, std::string>> recorded;
    } cases[] = {{0, UP, three("NqSubdivCreateUVSet")}, {1, UP, three("NqSubdivCubicUVSets")}, {0, 0, {}}, {2, UP, {}}};
    NqSUBDIVTOOLDATA *d = s3subdiv::data_of(NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET), bar);
    for (const Case &c : cases) {
        NqMacroRecorderClear(recorder);
        // Written straight into the bar's data in place of a choice from the menu: 0 creates a set
        // from the selected faces, 1 makes the cubic sets.
        d->uvset_action = c.action;
        void *answer = press(NqSUBDIVTGM_UVSET, c.event);
        EXPECT_EQ(recorded(), c.recorded) << c.action << " " << c.event;
        // This button answers 1 when it does nothing, whereas Unwrap and Default UV answer the bar
        // even then.
        EXPECT_EQ(answer, c.recorded.empty() ? NqIntToWord(1) : (void *)bar);
    }
}

// Faces 2 and 5 of a cube at face resolution, face 5 with id 7: the UV set keeps 7 and gives
// face 2 an id above every id the cube holds; its points are the UVs of the six corners of the
// two faces, whether or not the cube also has a vertex selection.
TEST_F(SdsUV, ASetFromTheSelectedFacesKeepsTheirIdsAndTakesTheirCorners)
{
    // Each pass makes its own cube and removes it at the end.
    for (bool keep_vertex_selection : {true, false}) {
        SCOPED_TRACE(keep_vertex_selection);
        // Five faces share the id 0, so face 2 can't be told apart by its id until it gets a new
        // one.
        NqOBJ *cube = cube_with_ids({0, 0, 0, 0, 0, 7});
        // Leaves the new cube as the only selected surface, so exactly one set is expected.
        for (NqOBJ *o : {cube_a, cube_b}) NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, o);
        give_uvs(cube, 0);
        NqSetAttrs(cube, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);
        for (int f : {2, 5})
            NqSendMsgA3(cube, NqPRIMM_SELECTHANDLE, NqIntToWord(f), NULL, NqIntToWord(NqSUBDIVRES_FACE));
        // In the second pass the vertex selection is dropped altogether; the corners have to come
        // from the faces alone.
        if (!keep_vertex_selection) NqSetAttrs(cube, NqSUBDIVA_SelectedVertices, NULL, NqTAG_END);
        const int before = NqObjectLayerCount(prims);
        run_on_prims_locked("NqSubdivCreateUVSet");
        // The objects added since the count was taken.
        const std::vector<NqOBJ *> made = top_objects(before);
        ASSERT_EQ(made.size(), 1u);
        NqOBJ *set = made[0];
        EXPECT_TRUE(NqObjectIsOfKind(set, NqCLID_SDSUVSET));
        EXPECT_EQ(NqSendMsgA3(set, NqSDSUVSETM_GETPARENT, NULL, NULL, NULL), cube);
        const std::vector<NqINT> ids = face_ids(set);
        ASSERT_EQ(ids.size(), 2u);
        // Face 2 had the id 0 and gets 7 + 1 = 8, while face 5 keeps its 7.
        EXPECT_EQ(ids[0], 8); // above 7, the largest id
        EXPECT_EQ(ids[1], 7);
        EXPECT_EQ(face_ids(cube)[2], 8); // the cube's face holds it too
        // Faces 2 {0, 1, 5, 4} and 5 {1, 3, 7, 5}: corners 0, 1, 3, 4, 5, 7 in vertex order.
        const std::vector<NqVECTOR> uv = vectors(set, NqSUBDIVA_Points);
        // The two faces have eight corners between them, but share vertices 1 and 5, which leaves
        // six points.
        const int corners[] = {0, 1, 3, 4, 5, 7};
        ASSERT_EQ(uv.size(), 6u);
        // Vertex n was given the coordinates n/10 and n/100, so the third point, from vertex 3, is
        // expected at (0.3, 0.03).
        for (size_t j = 0; j < 6; j++)
            EXPECT_TRUE(near(uv[j], NqVECTOR{corners[j] / 10.0, corners[j] / 100.0, 0})) << j;
        NqINT *parent_faces = NULL;
        NqGetAttrs(set, NqSDSUVSETA_ParentFaceIndices, &parent_faces, NqTAG_END);
        ASSERT_NE(parent_faces, nullptr);
        // Same order as the ids above: entry 0 leads back to face 2 of the cube, entry 1 to face
        // 5.
        EXPECT_EQ(parent_faces[0], 2);
        EXPECT_EQ(parent_faces[1], 5);
        // Set and cube both leave the layer, so the next pass starts with the fixture's cubes
        // alone.
        NqSendMsgA(prims, NqOLAYM_REMOVE, set);
        NqSendMsgA(prims, NqOLAYM_REMOVE, cube);
    }
}

// A set needs face resolution and a selected face. Each cube meets one of the two conditions and
// lacks the other, so neither yields a set.
TEST_F(SdsUV, NoSetFromFacesAtPointResolutionOrWithoutSelectedFaces)
{
    NqSendMsgA3(cube_a, NqPRIMM_SELECTHANDLE, NqIntToWord(1), NULL, NqIntToWord(NqSUBDIVRES_FACE)); // point resolution
    NqSetAttrs(cube_b, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);       // no face selected
    const int before = NqObjectLayerCount(prims);
    run_on_prims_locked("NqSubdivCreateUVSet");
    EXPECT_EQ(NqObjectLayerCount(prims), before);
}

TEST_F(SdsUV, ASetTheLayerRefusesIsFreed)
{
    // cube_a meets both conditions, face resolution and a selected face, so a set is really
    // created before the layer turns it down.
    NqSetAttrs(cube_a, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);
    NqSendMsgA3(cube_a, NqPRIMM_SELECTHANDLE, NqIntToWord(0), NULL, NqIntToWord(NqSUBDIVRES_FACE));
    // Makes the layer answer null to an insert. No layer then owns the new set, and the function
    // that created it has to free it.
    FixedAnswer refuse(prims, NqOLAYM_INSERT, NULL);
    const int before = NqObjectLayerCount(prims);
    NqSubDivCreateUVSet(prims, NULL, NULL, NULL); // LeakSanitizer catches a set left behind
    EXPECT_EQ(NqObjectLayerCount(prims), before);
}

// The component with the largest absolute value picks the axis and its sign picks the side. On a
// tie the earlier component wins: (0.6, 0.6, 0.2) goes right and (0, 0.5, 0.5) goes top. A zero
// normal goes right as well.
TEST_F(SdsUV, FaceDirectionsFollowTheLargestNormalComponent)
{
    struct Case {
        NqVECTOR normal;
        int dir;
    } cases[] = {{{0.6, 0.6, 0.2}, NqUVDIR_RIGHT}, {{0, 0.5, 0.5}, NqUVDIR_TOP},    {{0, -0.5, -0.5}, NqUVDIR_BOTTOM},
                 {{0, 0, 0}, NqUVDIR_RIGHT},       {{-1, 0.2, 0}, NqUVDIR_LEFT},    {{0, 0, 1}, NqUVDIR_FRONT},
                 {{0.1, 0.2, -0.9}, NqUVDIR_BACK}, {{0.2, -0.9, 0}, NqUVDIR_BOTTOM}};
    for (const Case &c : cases)
        EXPECT_EQ(nq_face_direction(&c.normal), c.dir) << c.normal.r << " " << c.normal.s << " " << c.normal.t;
}

TEST_F(SdsUV, AFlatSideMapsToTheBoxCoordinateItself)
{
    // The box runs from 0 to 2 in x and from 0 to 4 in y, and has no depth at z = 3. Scaling by
    // the depth would divide by zero, so the coordinate of the box is the result.
    const NqBOUNDINGBOX flat_in_z = {0, 2, 0, 4, 3, 3};
    const NqVECTOR p = {1, 1, 3};
    EXPECT_DOUBLE_EQ(nq_cubic_uv(NqUVDIR_RIGHT, &flat_in_z, &p).r, 3); // maxz
    EXPECT_DOUBLE_EQ(nq_cubic_uv(NqUVDIR_LEFT, &flat_in_z, &p).r, 3);  // minz
    // The y extent is not flat and is scaled as usual, measured from the top: (4 - 1) / 4 = 0.75.
    EXPECT_DOUBLE_EQ(nq_cubic_uv(NqUVDIR_RIGHT, &flat_in_z, &p).s, 0.75);
    // Front takes its first coordinate from x: (1 - 0) / 2 = 0.5.
    EXPECT_DOUBLE_EQ(nq_cubic_uv(NqUVDIR_FRONT, &flat_in_z, &p).r, 0.5);
}

TEST_F(SdsUV, CubicSetsOfACubeAreSixNamedSquaresAndLeaveTheLastSideSelected)
{
    // With one cube selected, six new objects mean one set for each side.
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, cube_b);
    const int before = NqObjectLayerCount(prims);
    // The menu item's method, unlike the buttons, acts without a release event.
    EXPECT_EQ(NqSendMsgA3(bar, NqSUBDIVTGM_CUBICUVSETS, NULL, NULL, NULL), bar);
    EXPECT_EQ(recorded(), three("NqSubdivCubicUVSets"));
    const std::vector<NqOBJ *> made = top_objects(before);
    ASSERT_EQ(made.size(), 6u);
    // In the order in which the sets are inserted, which is also that of the NqUVDIR values: the
    // index d serves for both.
    const char *names[] = {"Right", "Top", "Front", "Left", "Bottom", "Back"};
    // Compared without tolerance, since the corners of a side have to land on exactly 0 and 1.
    const std::set<std::pair<double, double>> unit_square = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    NqINT back_face = -1;
    for (size_t d = 0; d < 6; d++) {
        const char *name = NULL;
        NqGetAttrs(made[d], NqRA_Name, &name, NqTAG_END);
        EXPECT_STREQ(name, names[d]);
        EXPECT_EQ(NqSendMsgA3(made[d], NqSDSUVSETM_GETPARENT, NULL, NULL, NULL), cube_a);
        ASSERT_EQ(face_ids(made[d]).size(), 1u) << names[d];
        std::set<std::pair<double, double>> corners;
        for (const NqVECTOR &p : vectors(made[d], NqSUBDIVA_Points)) corners.insert({p.r, p.s});
        EXPECT_EQ(corners, unit_square) << names[d];
        NqINT *parent_faces = NULL;
        NqGetAttrs(made[d], NqSDSUVSETA_ParentFaceIndices, &parent_faces, NqTAG_END);
        ASSERT_NE(parent_faces, nullptr);
        // Remembers which face of the cube the Back set came from, for the check of the selection
        // below.
        if (d == NqUVDIR_BACK) back_face = parent_faces[0];
    }
    EXPECT_EQ(back_face, 0); // {0, 2, 3, 1} lies in z = 0 and faces -z
    NqUBYTE *selected = NULL;
    NqGetAttrs(cube_a, NqSUBDIVA_SelectedFaces, &selected, NqTAG_END);
    ASSERT_NE(selected, nullptr);
    // Back is the last side, so its face is the one still selected on the cube afterwards.
    for (int f = 0; f < 6; f++) EXPECT_EQ(selected[f] != 0, f == back_face) << f;
    // The six inserts are one undo step.
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(NqObjectLayerCount(prims), before);
}

// One undo of Cubic UV Sets takes the sets away and gives the surface its face ids, its face
// selection and its saved record back; redo makes them again.
TEST_F(SdsUV, OneUndoOfCubicSetsRestoresTheFaceIdsAndTheSelection)
{
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, cube_b);
    // Puts the face ids and then the selection flags of a surface into one list, so that a single
    // comparison covers both. Without a selection array no flags are added, which makes that state
    // differ from an array of clear flags.
    const auto faces = [](NqOBJ *o) {
        NqINT n = 0;
        NqSUBDIVFACE *f = NULL;
        NqUBYTE *sel = NULL;
        NqGetAttrs(o, NqSUBDIVA_FaceCount, &n, NqSUBDIVA_Faces, &f, NqSUBDIVA_SelectedFaces, &sel, NqTAG_END);
        std::vector<NqINT> out;
        for (NqINT i = 0; f && i < n; i++) out.push_back(f[i].face_id);
        for (NqINT i = 0; sel && i < n; i++) out.push_back(sel[i] ? 1 : 0);
        return out;
    };
    const std::vector<NqINT> before = faces(cube_a);
    // The saved form of the surface is compared too, as it can show a difference that ids and
    // selection don't.
    const std::string record = rtest::record_of(cube_a);
    const int objects = NqObjectLayerCount(prims), steps = layer_int_of(prims, NqOLAYA_UndoSteps);
    EXPECT_EQ(press(NqSUBDIVTGM_CUBICUVSETS, UP), bar);
    ASSERT_EQ(top_objects(objects).size(), 6u);
    // Six inserts and the changes to the cube itself count as a single step.
    ASSERT_EQ(layer_int_of(prims, NqOLAYA_UndoSteps), steps + 1);
    const std::vector<NqINT> after = faces(cube_a);
    // Had the command left ids and selection as they were, the check after the undo would prove
    // nothing.
    ASSERT_NE(after, before);
    ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    EXPECT_EQ(NqObjectLayerCount(prims), objects);
    EXPECT_EQ(faces(cube_a), before);
    EXPECT_EQ(rtest::record_of(cube_a), record);
    ASSERT_EQ(NqHostLayerRedo(prims), 1);
    EXPECT_EQ(NqObjectLayerCount(prims), objects + 6);
    // Redo has to give the same ids and selection as the first run, not merely six new sets.
    EXPECT_EQ(faces(cube_a), after);
}

TEST_F(SdsUV, CubicSetsInEditModeGroupOnlyTheSelectedFaces)
{
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, cube_b);
    NqSendMsgA3(cube_a, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    NqSetAttrs(cube_a, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);
    // Faces 0 and 1 lie on opposite sides of the cube, back and front, so two groups are expected.
    for (int f : {0, 1}) NqSendMsgA3(cube_a, NqPRIMM_SELECTHANDLE, NqIntToWord(f), NULL, NqIntToWord(NqSUBDIVRES_FACE));
    // Not initialised here, yet each entry is read below, so the call has to store null for the
    // sides without a face.
    NqOBJ *sets[NqUVDIR_COUNT];
    // Called directly, the function hands the sets to the caller and no layer owns them; the loop
    // below deletes them.
    ASSERT_EQ(nq_cubicuvsets(cube_a, sets), 1);
    int made = 0;
    for (NqOBJ *s : sets)
        if (s) made++, NqObjectDelete(s);
    EXPECT_EQ(made, 2);
    // The sets are deleted by now. The pointers are only compared with null, not followed.
    EXPECT_NE(sets[NqUVDIR_FRONT], nullptr);
    EXPECT_NE(sets[NqUVDIR_BACK], nullptr);
}

} // namespace
