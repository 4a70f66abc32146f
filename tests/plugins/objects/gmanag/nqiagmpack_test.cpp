// The packer and replicator interactors, driven as a user drives them at a top view: an accept
// without a drag packs the selection into a manager on its oriented box (one undo step), a
// dragged box becomes the manager with the selection as slaves, and without either nothing is
// made; flat and point boxes keep a frame; the replicator's pattern is as long as the selection.
#include "support/gmanag_ia_fixture.h"
#include "core/nqmatrix.h"
#include "nqia/nqiarect.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "plugins/objects/gmanag/nqiagmpack.h"
#include "primgad/p3priwir.h"
#include "support/hostile_dependent.h"

namespace iagm_test {

using gmia::IaGmTest;

// Both interactors run on the same two cubes: each round ends with an undo and a new selection,
// which put back the state the next round starts from.
TEST_F(IaGmTest, AcceptWithoutADragPacksTheSelectionAsOneUndoStep)
{
    // the right one selected first, each placed by its pivot
    NqOBJ *b = cube({0, 0, 0}), *a = cube({0, 0, 0});
    // Moves b to x = 3..4 while a stays at 0..1, so the box around both is 4 wide and the order
    // along x is the reverse of the order of selection.
    NqMATRIX right;
    NqMxTranslate(right, 3, 0, 0);
    NqSendMsgA3(b, NqPRIMM_PRECONCATMATRIX, NULL, NULL, right);
    for (NqCLID clid : {NqCLID_IAGMPACK, NqCLID_IAGMREPL}) {
        SCOPED_TRACE(clid);
        NqOBJ *ia = NqIaDriverStart(driver, clid, 1);
        ASSERT_NE(ia, nullptr);
        // Counted after the start of the interactor, so the one step found later belongs to the
        // accept alone.
        const int before = steps();
        NqIaDriverAccept(driver, NULL);
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        ASSERT_EQ(NqObjectLayerCount(prims), 1);
        NqOBJ *gm = top(0);
        EXPECT_TRUE(NqObjectIsOfKind(gm, clid == NqCLID_IAGMPACK ? NqCLID_GMPACKER : NqCLID_GMREPLICATOR));
        EXPECT_EQ(parent_of(a), gm);
        EXPECT_EQ(parent_of(b), gm);
        EXPECT_EQ(NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL), gm);
        // A manager made by dragging ends with 0 here, as the next test shows, so this value tells
        // the two ways of making one apart.
        NqFLOAT hidden = -1;
        NqGetAttrs(gm, NqPRIMA_HiddenVisibility, &hidden, NqTAG_END);
        EXPECT_NEAR(hidden, clid == NqCLID_IAGMPACK ? 0.6 : 0.5, 1e-12) << "made from the selection, never a preview";
        if (clid == NqCLID_IAGMPACK) {
            // the box spans both cubes along x
            NqFLOAT width = 0;
            NqGetAttrs(gm, NqGMA_Width, &width, NqTAG_END);
            EXPECT_NEAR(width, 4, 1e-6);
            EXPECT_EQ(get_int(gm, NqGMPACKERA_Orientation), NqGMPO_HORIZONTAL) << "detected from the slaves";
            EXPECT_EQ(NqSendMsgA3(gm, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)), a) << "ordered along x";
        } else {
            // One for each selected cube.
            EXPECT_EQ(get_int(gm, NqGMREPLICATORA_MinCount), 2);
        }
        EXPECT_EQ(steps(), before + 1);
        ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
        ASSERT_EQ(NqObjectLayerCount(prims), 2) << "the cubes are back at the top";
        EXPECT_EQ(parent_of(a), nullptr);
        // Selects b before a again, so that the replicator's round meets the same order as the
        // packer's.
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, b);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, a);
    }
}

TEST_F(IaGmTest, ADraggedBoxBecomesTheManagerOfTheSelection)
{
    NqOBJ *a = cube({0.2, 0, -0.8}, {0.5, 0.5, 0.5});
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAGMPACK, 1);
    ASSERT_NE(ia, nullptr);
    // Set before the first click, because the preview is already expected to carry the fill while
    // the box is being dragged.
    NqSetAttrs(ia, NqIAGMPACKA_Orientation, NqIntToWord(NqIAPO_VERTICAL), NqIAGMPACKA_FillX, NqIntToWord(1), NqTAG_END);
    NqOBJ *ilayer = nullptr;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
    // The first click fixes a corner and the move spans the base. The second click fixes that
    // base, the next move gives the height and the third click ends the box.
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverMove(driver, 448, 112); // 2 x 2 in the ground plane
    // The preview lives in the interactive layer, apart from the scene, until the box is accepted.
    ASSERT_EQ(NqObjectLayerCount(ilayer), 1);
    NqOBJ *preview = NqObjectLayerGet(ilayer, 0);
    EXPECT_TRUE(NqObjectIsOfKind(preview, NqCLID_GMPACKER));
    EXPECT_EQ(get_int(preview, NqGMPACKERA_DefaultFillX), 1);
    NqIaDriverClick(driver, 448, 112);
    NqIaDriverMove(driver, 448, 48);
    // Taken just before the last click, so the drag itself can't hide in the count.
    const int before = steps();
    NqIaDriverClick(driver, 448, 48); // completes and accepts
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    ASSERT_EQ(NqObjectLayerCount(prims), 1);
    // The same object, not a copy: the preview leaves the interactive layer for the scene, and the
    // cube moves from the top level to under it.
    EXPECT_EQ(top(0), preview);
    EXPECT_EQ(parent_of(a), preview);
    EXPECT_EQ(NqObjectLayerCount(ilayer), 0);
    NqFLOAT hidden = -1;
    NqGetAttrs(preview, NqPRIMA_HiddenVisibility, &hidden, NqTAG_END);
    EXPECT_EQ(hidden, 0.0);
    EXPECT_EQ(get_int(preview, NqGMPACKERA_Orientation), NqGMPO_VERTICAL);
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(IaGmTest, NothingDraggedAndNothingSelectedMakesNothing)
{
    for (NqCLID clid : {NqCLID_IAGMPACK, NqCLID_IAGMREPL}) {
        NqOBJ *ia = NqIaDriverStart(driver, clid, 1);
        ASSERT_NE(ia, nullptr);
        const int before = steps();
        NqIaDriverClick(driver, 320, 240);
        // The same point as the first click, so the box has no extent, and with no selection there
        // is nothing to fall back on.
        NqIaDriverClick(driver, 320, 240); // a press without a drag
        NqIaDriverAccept(driver, NULL);
        EXPECT_EQ(NqObjectLayerCount(prims), 0);
        EXPECT_EQ(steps(), before);
    }
}

TEST_F(IaGmTest, FlatAndPointBoxesKeepAFrame)
{
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAGMPACK, 0);
    ASSERT_NE(ia, nullptr);
    // The four points go to the interactor as P0 to P3; the last vector is the edge P3 - P0
    // expected back. In the flat case P3 equals P0, and the edges (2,0,0) and (0,3,0) have a cross
    // product along +z, so the edge becomes 1e-10 long in z. In the point case all edges are
    // missing and the tiny one points along y.
    struct Case {
        const char *name;
        NqVECTOR p[4];
        NqVECTOR p3; // the box's third edge end
    } cases[] = {
        {"flat: the missing edge is the cross of the others",
         {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0}},
         {0, 0, 1e-10}},
        {"point: the interactor's plane", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 1e-10, 0}},
    };
    for (const Case &c : cases) {
        NqOBJ *gm = (NqOBJ *)NqSendMsg(ia, NqIARM_CREATECUBE, NqIARA_P0, &c.p[0], NqIARA_P1, &c.p[1], NqIARA_P2,
                                       &c.p[2], NqIARA_P3, &c.p[3], NqTAG_END);
        ASSERT_NE(gm, nullptr) << c.name;
        // Compared as a difference from P0, since the point case lies at (1,1,1) and not at the
        // origin.
        const NqVECTOR p0 = vec(gm, NqGMA_P0), p3 = vec(gm, NqGMA_P3);
        // The tolerance is far below 1e-10, so an edge left at zero length would fail.
        EXPECT_NEAR(p3.r - p0.r, c.p3.r, 1e-15) << c.name;
        EXPECT_NEAR(p3.s - p0.s, c.p3.s, 1e-15) << c.name;
        EXPECT_NEAR(p3.t - p0.t, c.p3.t, 1e-15) << c.name;
        NqObjectDelete(gm);
    }
}

TEST_F(IaGmTest, TheReplicatorPreviewCountsTheSelection)
{
    // A new cube comes out selected, so these three calls also make the selection of three that
    // the preview counts.
    cube({0, 0, 0});
    cube({2, 0, 0});
    cube({4, 0, 0});
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAGMREPL, 1);
    ASSERT_NE(ia, nullptr);
    NqOBJ *ilayer = nullptr;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverMove(driver, 448, 112);
    ASSERT_EQ(NqObjectLayerCount(ilayer), 1);
    EXPECT_EQ(get_int(NqObjectLayerGet(ilayer, 0), NqGMREPLICATORA_MinCount), 3);
    NqIaDriverSend(driver, NqIAM_CANCEL);
    // After the cancel the scene holds just the three cubes, still at its top level: neither the
    // preview nor a manager was left in it.
    EXPECT_EQ(NqObjectLayerCount(prims), 3);
}

// A set of the orientation to the value it has is no change; the slaves' defaults are announced
// on every set.
TEST_F(IaGmTest, WhichSettingsAreAnnounced)
{
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAGMPACK, 1);
    ASSERT_NE(ia, nullptr);
    NqOBJ *anchor = hostile::watch(ia, hostile::Act::Nothing), *orientation = nullptr;
    ASSERT_NE(anchor, nullptr);
    // Two sets of an unchanged value must give two updates, which a check for changes would reduce
    // to none.
    NqSetAttrs(ia, NqIAGMPACKA_Anchor, NqIntToWord(0), NqTAG_END); // its value already
    NqSetAttrs(ia, NqIAGMPACKA_Anchor, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(hostile::data(anchor)->tag, NqIAGMPACKA_Anchor);
    EXPECT_EQ(hostile::data(anchor)->updates, 2);
    // Attached after the anchor was set, so its count starts at zero and takes in the orientation
    // alone.
    orientation = hostile::watch(ia, hostile::Act::Nothing);
    NqSetAttrs(ia, NqIAGMPACKA_Orientation, NqIntToWord(NqIAPO_AUTODETECT), NqTAG_END); // unchanged
    EXPECT_EQ(hostile::data(orientation)->updates, 0);
    NqSetAttrs(ia, NqIAGMPACKA_Orientation, NqIntToWord(NqIAPO_NORMAL), NqTAG_END);
    EXPECT_EQ(hostile::data(orientation)->tag, NqIAGMPACKA_Orientation);
    EXPECT_EQ(hostile::data(orientation)->updates, 1);
    // Each watcher is taken off the interactor before it is deleted, so that the interactor keeps
    // no pointer to a deleted dependent.
    for (NqOBJ *dep : {anchor, orientation}) {
        NqSendMsgA3(ia, NqMM_REMOVEDEPENDENT, NULL, NULL, dep);
        NqObjectDelete(dep);
    }
}

} // namespace iagm_test
