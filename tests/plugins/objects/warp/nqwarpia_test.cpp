// The deformers' and the shrink wrap's interactors through the host's interactor driver, with
// libnqwarp loaded: what an accept binds, inserts, hides and selects, as one undo step, for a
// dragged box and for a box fitted to the selection; the shrink wrap's preview and status.
#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqia/nqiarect.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqshrink.h"
#include "oops/nqplugins.h"
#include "plugins/objects/warp/nqshrinkia.h"
#include "plugins/objects/warp/nqwarp.h"
#include "plugins/objects/warp/nqwarpia.h"
#include "plugins/objects/warp/nqwnoise.h"
#include "plugins/objects/warp/nqwnoiseia.h"
#include "primgad/p3priwir.h"
#include "support/nqtestdirs.h"

namespace {

// Drives the warp, noise and shrink interactors with clicks, moves and accepts, then reads the
// result back from the prims layer. The usual path is to insert and select cubes, start an
// interactor, drag or not, accept, and check targets, parent, visibility and undo steps. The
// selection made before the accept decides what is bound, so tests that run several rounds clear
// it between them. The helpers here wrap the attribute queries and start them from values that
// show a missing answer.
class DeformerIa : public iatest::IaDriverTest {
  protected:
    void SetUp() override
    {
        IaDriverTest::SetUp();
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqwarp" NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
        for (NqCLID c : {NqCLID_IAWARP, NqCLID_IAWNOISE, NqCLID_IASHRINK}) ASSERT_NE(NqClassFind(c), nullptr) << c;
    }
    // Makes a box 2 by 3 by 1 with its base corner at x. Selecting adds to the selection, so
    // several calls select several cubes, in the order in which they were made.
    NqOBJ *cube(double x, bool select = true)
    {
        NqVECTOR p0 = {x, 0, 0}, p1 = {x + 2, 0, 0}, p2 = {x, 3, 0}, p3 = {x, 0, 1};
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, c);
        if (select) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, c);
        return c;
    }
    static NqOBJ *parent_of(NqOBJ *o)
    {
        NqOBJ *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
    // Starts from -1 so that an unanswered query cannot pass for the 0.0 or 0.6 the tests expect.
    static double hidden_of(NqOBJ *o)
    {
        NqFLOAT v = -1;
        NqGetAttrs(o, NqPRIMA_HiddenVisibility, &v, NqTAG_END);
        return v;
    }
    static std::vector<NqOBJ *> targets_of(NqOBJ *constructor)
    {
        NqOBJ *found[16] = {};
        const int n = NqHostConstructorTargets(constructor, found, 16);
        // The count may be larger than the array, so the copy stops at 16 entries.
        return std::vector<NqOBJ *>(found, found + (n < 16 ? n : 16));
    }
    NqOBJ *selected_first() const { return (NqOBJ *)NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL); }
    // A box dragged out in the view: base corner, opposite corner, height.
    void drag_box()
    {
        // The first click sets the base corner, the second the opposite one, and the last move
        // gives the height. There is no third click: the caller ends the drag with an accept.
        NqIaDriverClick(driver, 100, 100);
        NqIaDriverMove(driver, 160, 140);
        NqIaDriverClick(driver, 160, 140);
        NqIaDriverMove(driver, 160, 120);
    }
};

struct DeformerCase {
    const char *name;
    NqCLID ia, deformer;
    // True if the last selected object becomes the deformer's child and is not bound. With three
    // cubes the warp binds the first two and takes the third as control, while noise binds all
    // three. With one cube the warp binds none.
    bool last_is_control;
};
const DeformerCase deformer_cases[] = {
    {"warp", NqCLID_IAWARP, NqCLID_WARP, true},
    {"noise", NqCLID_IAWNOISE, NqCLID_WNOISE, false},
};

TEST_F(DeformerIa, AnAcceptFittedToTheSelectionBindsInOrderAsOneUndoStep)
{
    for (const DeformerCase &c : deformer_cases)
        for (int count : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(count));
            std::vector<NqOBJ *> cubes;
            for (int i = 0; i < count; i++) cubes.push_back(cube(10.0 * i));
            // Counted after the cubes are inserted, so that only the accept's own step makes the
            // difference.
            const int before = steps(prims);
            ASSERT_NE(NqIaDriverStart(driver, c.ia, 0), nullptr);
            NqVECTOR none = {0, 0, 0};
            NqOBJ *made = (NqOBJ *)NqIaDriverAccept(driver, &none);
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(NqObjectIsOfKind(made, c.deformer));
            EXPECT_DOUBLE_EQ(hidden_of(made), 0.6) << "a fitted box keeps its hidden visibility";
            EXPECT_EQ(selected_first(), made) << "selected alone";
            std::vector<NqOBJ *> bound(cubes.begin(), cubes.end() - (c.last_is_control ? 1 : 0));
            EXPECT_EQ(targets_of(made), bound) << "bound in list order";
            if (c.last_is_control) {
                EXPECT_EQ(parent_of(cubes.back()), made) << "the last becomes the control object";
                EXPECT_EQ(get_int(cubes.back(), NqPRIMA_WfInvisible), 1);
                EXPECT_EQ(get_int(cubes.back(), NqPRIMA_RtInvisible), 1);
            }
            EXPECT_EQ(steps(prims), before + 1) << "one undo step";
            // One undo must take back the whole accept: the control object loses its parent and is
            // visible again.
            ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
            EXPECT_EQ(parent_of(cubes.back()), nullptr);
            EXPECT_EQ(get_int(cubes.back(), NqPRIMA_WfInvisible), 0);
            NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL); // the cubes stay, unselected
        }
}

TEST_F(DeformerIa, ADraggedBoxIsShownAndNothingSelectedMakesNothing)
{
    for (const DeformerCase &c : deformer_cases) {
        SCOPED_TRACE(c.name);
        NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL);
        ASSERT_NE(NqIaDriverStart(driver, c.ia, 0), nullptr);
        NqVECTOR none = {0, 0, 0};
        EXPECT_EQ(NqIaDriverAccept(driver, &none), nullptr) << "no box, no selection";
        // Started again because the accept above ended the first try without an object.
        ASSERT_NE(NqIaDriverStart(driver, c.ia, 0), nullptr);
        drag_box();
        NqOBJ *made = (NqOBJ *)NqIaDriverAccept(driver, &none);
        ASSERT_NE(made, nullptr);
        EXPECT_DOUBLE_EQ(hidden_of(made), 0.0) << "the dragged box was shown already";
        EXPECT_TRUE(targets_of(made).empty());
        EXPECT_EQ(get_int(made, NqPRIMA_HideRotateHandle), 0);
    }
}

TEST_F(DeformerIa, TheShrinkPreviewFollowsThePointsAndLeavesWithCancel)
{
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IASHRINK, 0);
    ASSERT_NE(ia, nullptr);
    NqOBJ *interactive = nullptr;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &interactive, NqTAG_END);
    ASSERT_NE(interactive, nullptr);
    // Asks the layer afresh at each call, so it shows the preview of the moment, or null if the
    // layer has none selected.
    auto preview = [&] { return (NqOBJ *)NqSendMsgA3(interactive, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL); };
    NqIaDriverMove(driver, 100, 100);
    EXPECT_EQ(preview(), nullptr) << "no point, no preview";
    NqIaDriverClick(driver, 100, 100);
    NqIaDriverMove(driver, 150, 100);
    NqOBJ *p = preview();
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(hidden_of(p), 0.6);
    NqVECTOR p1 = {0, 0, 0}, moved = {0, 0, 0};
    NqGetAttrs(p, NqSHRINKA_P1, &p1, NqTAG_END);
    NqIaDriverMapPoint(driver, 150, 100, &moved);
    EXPECT_NEAR(p1.r, moved.r, 1e-9);
    // Takes back the only point. The move after it brings the preview up to date, and p stays
    // valid: the preview is hidden here, not deleted, so it can still be queried.
    NqIaDriverSend(driver, NqIAM_UNDO);
    NqIaDriverMove(driver, 120, 100);
    EXPECT_EQ(get_int(p, NqPRIMA_WfInvisible), 1) << "back to no points: hidden";
    NqIaDriverClick(driver, 100, 100);
    NqIaDriverMove(driver, 130, 100);
    NqIaDriverSend(driver, NqIAM_CANCEL);
    EXPECT_EQ(preview(), nullptr) << "cancel takes the preview out of the interactive layer";
    // The preview is itself a shrink object, so a count of 0 shows that cancel deleted it as well
    // as taking it out of the layer. p must not be used from here on.
    EXPECT_EQ(instances(NqCLID_SHRINK), 0);
}

TEST_F(DeformerIa, TheShrinkAcceptSaysWhetherSomethingWasMade)
{
    NqVECTOR none = {0, 0, 0};
    ASSERT_NE(NqIaDriverStart(driver, NqCLID_IASHRINK, 0), nullptr);
    NqIaDriverAccept(driver, &none);
    EXPECT_STREQ(NqIaDriverStatus(driver), "No shrink wrap object was created");
    EXPECT_EQ(instances(NqCLID_SHRINK), 0);

    // with a vector: the first cube bound, the second the hidden child
    NqOBJ *a = cube(0), *b = cube(10);
    ASSERT_NE(NqIaDriverStart(driver, NqCLID_IASHRINK, 0), nullptr);
    const int before = steps(prims);
    NqIaDriverClick(driver, 100, 100);
    NqIaDriverMove(driver, 150, 100);
    NqIaDriverClick(driver, 150, 100); // the second point accepts
    EXPECT_STREQ(NqIaDriverStatus(driver), "Shrink wrap object created");
    // The click that accepts hands back no object, so the new wrap is found as the parent of the
    // second cube.
    NqOBJ *s = parent_of(b);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(s, NqCLID_SHRINK));
    EXPECT_EQ(targets_of(s), std::vector<NqOBJ *>{a});
    EXPECT_DOUBLE_EQ(hidden_of(s), 0.0);
    EXPECT_EQ(steps(prims), before + 1);
    EXPECT_EQ(instances(NqCLID_SHRINK), 1) << "no second preview after the accept";

    // without a vector: fitted to the first selected object's box
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, a);
    ASSERT_NE(NqIaDriverStart(driver, NqCLID_IASHRINK, 0), nullptr);
    NqIaDriverAccept(driver, &none);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Shrink wrap object created");
    EXPECT_EQ(instances(NqCLID_SHRINK), 2);
}

} // namespace

// A copy of the shrink interactor mid-drag makes its own preview: deleting the copy leaves the
// original's preview in place, following the pointer.
TEST_F(DeformerIa, ACopyOfTheShrinkInteractorLeavesTheOriginalsPreview)
{
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IASHRINK, 0);
    ASSERT_NE(ia, nullptr);
    NqOBJ *interactive = nullptr;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &interactive, NqTAG_END);
    ASSERT_NE(interactive, nullptr);
    auto preview = [&] { return (NqOBJ *)NqSendMsgA3(interactive, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL); };
    NqIaDriverClick(driver, 100, 100);
    NqIaDriverMove(driver, 150, 100);
    NqOBJ *shown = preview();
    ASSERT_NE(shown, nullptr);
    // The copy is made while a preview is shown. If it shared that pointer, deleting the copy
    // would also delete the original's preview, and shown would dangle.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(ia, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(copy);
    EXPECT_EQ(preview(), shown) << "the original's preview stays";
    // A further move shows that the original still drives the same preview: its P1 must follow
    // from 150 to 170, not just remain in the layer.
    NqIaDriverMove(driver, 170, 100);
    NqVECTOR p1 = {0, 0, 0}, moved = {0, 0, 0};
    NqGetAttrs(shown, NqSHRINKA_P1, &p1, NqTAG_END);
    NqIaDriverMapPoint(driver, 170, 100, &moved);
    EXPECT_NEAR(p1.r, moved.r, 1e-9) << "and follows the pointer";
    NqIaDriverSend(driver, NqIAM_CANCEL);
    EXPECT_EQ(preview(), nullptr);
}
