// The interactor bases 126, 124 and 121: the points they collect from clicks and moves, the
// two-point interactor accepting by itself, an accepted input as one undo step of the target
// layer while a cancelled one leaves it as it was, and what the host's view does for an
// interactor: mapping the view ray, hit tests and snapping clicks to scene points.
#include "nqiatest.h"

#include "nqia/nqia2p.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqgrid.h"
#include "support/hostile_dependent.h"

namespace {

using namespace iatest;

// Sends interactor messages straight to objects and reads back their points, state and layers. The
// fixture registers small classes derived from the interactor bases and prepares a target layer
// with one selected level. When a derived interactor accepts, it writes to that layer, so object
// counts, undo steps and the level's flag show what the accept did. Later tests map view rays,
// cast them at a scene of cubes and snap clicks to scene points, and the last ones cover the
// lifetime of the preview and target layers.
enum : NqCLID { CLID_TEST2P = 3280, CLID_TESTNP = 3281, CLID_NOGRIDNP = 3282 };

// The interactors under test build into their target layer on accept, inside the bracket the
// base opened: they insert a level and make two journalled writes to the selected one.
void *building_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The writes are made before the superclass handles the accept. They set the flag to 1 and
    // then to 2, so an undo that took back just the last write would leave 1, while taking back
    // the whole step gives 0.
    if (method == NqIAM_ACCEPT) {
        NqOBJ *layer = nullptr;
        NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
        NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqLEVA_Boolean, NqIntToWord(1), NqTAG_END);
        NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqLEVA_Boolean, NqIntToWord(2), NqTAG_END);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// An n-point interactor that does its own grid snapping: it answers NqIAA_DoSnapGrid 0.
void *nogrid_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The superclass fills in its answers first and the 0 is written over them. The other way
    // round, the base's own answer of 1 would win.
    void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // For a GET, p3 is the tag list and each tag's value is the address the answer goes to, which
    // is why it is tested before the write.
    if (method == NqRM_GET)
        if (NqTAG *t = NqTagFind(NqIAA_DoSnapGrid, (NqTAG *)p3))
            if (t->value) *(NqINT *)t->value = 0;
    return answer;
}

// Gives each test a target layer with one selected level and the derived classes. The helpers hide
// the message calls; interactors from make() belong to the test, which deletes them itself.
class IntactTest : public IaTest {
  protected:
    NqOBJ *target = nullptr; // the selected level of the target layer

    void SetUp() override
    {
        // The base fixture goes first because the lines below already use prims. The level has to
        // be selected as well as inserted, or the writes to the selection on accept would have no
        // object to change.
        IaTest::SetUp();
        target = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, target);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, target);
        // A failed ASSERT leaves only this method, but googletest then skips the test body, so no
        // test runs with a class that is not registered.
        ASSERT_TRUE(NqClassCreate(NqCLID_IA2P, CLID_TEST2P, building_dispatch, 0, NqRCA_Name, "test2p", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_IANP, CLID_TESTNP, building_dispatch, 0, NqRCA_Name, "testnp", NqTAG_END));
        ASSERT_TRUE(NqClassCreate(NqCLID_IANP, CLID_NOGRIDNP, nogrid_dispatch, 0, NqRCA_Name, "nogridnp", NqTAG_END));
    }
    NqOBJ *make(NqCLID clid, NqINT onepoint = 0)
    {
        // The one-point tag is passed to whichever class is asked for, also to those that are not
        // two-point interactors; with the default of 0 a two-point interactor waits for both
        // points.
        return (NqOBJ *)NqObjectCreate(clid, NqIAA_Layer, prims, NqIA2PA_1P, NqIntToWord(onepoint), NqTAG_END);
    }
    static void click(NqOBJ *ia, NqFLOAT x, NqFLOAT z)
    {
        // Both messages carry the same point on the ground, y = 0, so the pointer already stands
        // on the point when it is entered.
        NqVECTOR p = {x, 0, z};
        NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &p);
        NqSendMsgA3(ia, NqIAM_ENTER, NULL, NULL, &p);
    }
    static NqINT count2p(NqOBJ *ia) { return get_int(ia, NqIA2PA_Count); }
    static NqVECTOR base_point(NqOBJ *ia)
    {
        // The start value is one no test enters, so an attribute that is not answered shows up as
        // a mismatch and not as a plausible origin.
        NqVECTOR p = {-99, -99, -99};
        NqGetAttrs(ia, NqIAA_BasePoint, &p, NqTAG_END);
        return p;
    }
    static const NqVECTOR *points(NqOBJ *ia, NqINT tag)
    {
        // The answer is a pointer to the first point, which the tests do not free and read only
        // while the interactor lives. It stays null if the tag is not answered.
        NqVECTOR *p = nullptr;
        NqGetAttrs(ia, tag, &p, NqTAG_END);
        return p;
    }
};

TEST_F(IntactTest, TheTwoPointInteractorAcceptsByItselfAsOneUndoStep)
{
    // In the third case, click 1 is entered and undone, so clicks 2 and 3 make the pair: it
    // accepts after 3 clicks with points 2 and 3. In the fourth, clicks 3 and 4 come after the
    // accept and the points stay 1 and 2.
    struct Case {
        const char *name;
        NqINT onepoint;
        int clicks, undos_after_first; // an undo after the first click takes it back
        int accepted_after;            // clicks until it accepted
    } cases[] = {
        {"two points", 0, 2, 0, 2},
        {"one point", 1, 1, 0, 1},
        {"first point taken back", 0, 3, 1, 3},
        {"clicks after accepting enter nothing", 0, 4, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, since all cases work on the same prims layer and may find what
        // earlier ones left there.
        const int before_steps = steps(prims), before_objs = NqObjectLayerCount(prims);
        NqOBJ *ia = make(CLID_TEST2P, c.onepoint);
        ASSERT_NE(ia, nullptr);
        for (int i = 0; i < c.clicks; ++i) {
            // The state is read before the click, so with accepted_after 2 it must be running at i
            // = 0 and 1 and accepted from i = 2 on.
            EXPECT_EQ(NqIaState(ia), i < c.accepted_after ? NqIASTATE_RUNNING : NqIASTATE_ACCEPTED) << i;
            // The r coordinate is the number of the click, so a stored point tells which click
            // made it.
            click(ia, i + 1, -(i + 1));
            for (int u = 0; i == 0 && u < c.undos_after_first; ++u) {
                EXPECT_EQ(NqWordToInt(NqSendMsgA3(ia, NqIAM_UNDO, NULL, NULL, NULL)), 1);
            }
        }
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        EXPECT_EQ(count2p(ia), c.onepoint ? 1 : 2);
        const NqVECTOR *p = points(ia, NqIA2PA_Points);
        // With one point, the accepting click is in slot 0; with two, it is in slot 1 and the
        // click before it in slot 0.
        const int last = c.accepted_after; // the clicks that made the points: the last ones up to accepting
        EXPECT_EQ(p[c.onepoint ? 0 : 1].r, last);
        if (!c.onepoint) {
            EXPECT_EQ(p[0].r, last - 1);
        }
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(ia, NqIAM_UNDO, NULL, NULL, NULL)), 0); // nothing after accepting
        // One object more is the level inserted on accept; the two flag writes change the existing
        // target and add nothing.
        EXPECT_EQ(NqObjectLayerCount(prims), before_objs + 1);
        EXPECT_EQ(steps(prims), before_steps + 1);
        EXPECT_EQ(get_int(target, NqLEVA_Boolean), 2);
        // The undo also returns the flag to 0, which the next case needs as its starting value.
        EXPECT_TRUE(NqWordToInt(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL)));
        EXPECT_EQ(get_int(target, NqLEVA_Boolean), 0); // both writes were one step
        NqObjectDelete(ia);
    }
}

TEST_F(IntactTest, ACancelledInteractionLeavesTheLayerAndReInitStartsAgain)
{
    NqOBJ *ia = make(CLID_TEST2P);
    // One click leaves the two-point interactor still running, so there is something to cancel.
    click(ia, 1, 1);
    NqSendMsgA3(ia, NqIAM_CANCEL, NULL, NULL, NULL);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_CANCELLED);
    EXPECT_EQ(NqObjectLayerCount(prims), 1); // the target level alone
    EXPECT_EQ(steps(prims), 0);
    NqSendMsgA3(ia, NqIAM_REINIT, NULL, NULL, NULL);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING);
    // The point from before the cancel must be gone. Were it kept, the click at 2 would already
    // complete a pair, and the click at 3 would come too late to count.
    EXPECT_EQ(count2p(ia), 0);
    click(ia, 2, 2);
    click(ia, 3, 3);
    // The target level and the one inserted by the accept that the second click brings about.
    EXPECT_EQ(NqObjectLayerCount(prims), 2);
    NqObjectDelete(ia);
}

TEST_F(IntactTest, TheNPointInteractorEndsItsPointsWithTheOneUnderThePointer)
{
    NqOBJ *ia = make(CLID_TESTNP);
    click(ia, 1, 0);
    click(ia, 2, 0);
    NqVECTOR pointer = {5, 0, 5};
    NqSendMsgA3(ia, NqIAM_MOVE, NULL, NULL, &pointer);
    // The count covers entered points only, while the array holds one more: with 2 points entered,
    // slot 2 is the pointer's. An ASSERT is used because the reads below rely on this layout.
    ASSERT_EQ(get_int(ia, NqIANPA_PointCount), 2);
    const NqVECTOR *p = points(ia, NqIANPA_Points);
    EXPECT_EQ(p[0].r, 1);
    EXPECT_EQ(p[1].r, 2);
    EXPECT_EQ(p[2].r, 5);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_RUNNING); // it never accepts by itself
    EXPECT_EQ(NqWordToInt(NqSendMsgA3(ia, NqIAM_UNDO, NULL, NULL, NULL)), 1);
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 1);
    // With one point left, the pointer's point has moved down from slot 2 to slot 1.
    EXPECT_EQ(points(ia, NqIANPA_Points)[1].r, 5); // the pointer's point stays the current one
    // The accept goes through NqIaAcceptStep, and the insertion and both flag writes made during
    // it count as a single undo step.
    NqIaAcceptStep(ia, NULL);
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    EXPECT_EQ(steps(prims), 1);
    click(ia, 7, 0); // after accepting
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 1);
    // Starting again works from the accepted state too, not only after a cancel, and drops the
    // entered point.
    NqSendMsgA3(ia, NqIAM_REINIT, NULL, NULL, NULL);
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 0);
    NqObjectDelete(ia);
}

TEST_F(IntactTest, AnInteractorHasAnInteractiveLayerOfItsOwnUnlessGivenOne)
{
    NqOBJ *a = make(CLID_TEST2P), *b = make(CLID_TESTNP);
    NqOBJ *la = nullptr, *lb = nullptr;
    NqGetAttrs(a, NqIAA_InteractiveLayer, &la, NqTAG_END);
    NqGetAttrs(b, NqIAA_InteractiveLayer, &lb, NqTAG_END);
    // Both pointers must be set before they are compared, since one null and one valid layer would
    // also be unequal.
    ASSERT_TRUE(la && lb);
    EXPECT_NE(la, lb);
    EXPECT_TRUE(NqObjectIsOfKind(la, NqCLID_PRIMLAYER));
    NqSendMsgA3(la, NqPLAYM_RAWINSERT, NULL, NULL, NqObjectCreate(NqCLID_LEVEL, NqTAG_END)); // a preview
    NqObjectDelete(a); // its layer and preview go with it (the leak check sees them)
    NqOBJ *given = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *c = (NqOBJ *)NqObjectCreate(CLID_TEST2P, NqIAA_InteractiveLayer, given, NqTAG_END);
    NqSetAttrs(b, NqIAA_InteractiveLayer, given, NqTAG_END); // b's own layer goes now
    // la still holds the address of the layer deleted with a, and is overwritten here before it is
    // used again.
    NqGetAttrs(c, NqIAA_InteractiveLayer, &la, NqTAG_END);
    EXPECT_EQ(la, given);
    // Both interactors now use the given layer, and deleting them one after the other must not
    // delete it. A layer handed in stays the caller's, so the test deletes it at the end.
    NqObjectDelete(c);
    NqObjectDelete(b);
    EXPECT_EQ(NqObjectLayerCount(given), 0); // still there
    NqObjectDelete(given);
}

// A SET tells the interactor's dependents (its bars) of each attribute it took, once; a copy is
// an interactor of its own: its preview layer, its texts and its dependents are its own, its
// target layer the same.
TEST_F(IntactTest, ASetIsToldToTheDependentsAndACopyIsAnInteractorOfItsOwn)
{
    NqOBJ *ia = make(CLID_TESTNP);
    // The watcher does nothing but record what it is told: the last tag and the number of updates.
    NqOBJ *bar = hostile::watch(ia, hostile::Act::Nothing);
    ASSERT_NE(bar, nullptr);
    NqSetAttrs(ia, NqIAA_CtrlFlag, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(hostile::data(bar)->tag, NqIAA_CtrlFlag);
    EXPECT_EQ(hostile::updates(bar), 1);
    // This SET names two attributes, and the count is expected to go from 1 to 2.
    NqSetAttrs(ia, NqIANPA_NoDraw, NqIntToWord(1), NqIAA_CtrlFlag, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(hostile::updates(bar), 2);

    // Sent before the copy is made, so the copy starts with this text. One more text then gives
    // the copy 2 while the original stays at 1.
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)"Define P0");
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(ia, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqOBJ *layer = nullptr, *preview = nullptr, *copy_preview = nullptr;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &preview, NqTAG_END);
    NqGetAttrs(copy, NqIAA_Layer, &layer, NqIAA_InteractiveLayer, &copy_preview, NqTAG_END);
    EXPECT_EQ(layer, prims);
    ASSERT_TRUE(copy_preview && preview);
    EXPECT_NE(copy_preview, preview);
    EXPECT_EQ(get_int(copy, NqIANPA_NoDraw), 1);
    NqSendMsgA3(copy, NqIAM_STATUSMSG, NULL, NULL, (void *)"Copied");
    EXPECT_EQ(NqIaStatusCount(copy), 2);
    EXPECT_EQ(NqIaStatusCount(ia), 1);
    // The watcher's count staying at 2 shows that a change to the copy is not reported to whoever
    // watches the original.
    NqSetAttrs(copy, NqIAA_CtrlFlag, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(hostile::updates(bar), 2) << "the copy has no dependents";
    // The copy goes first and the original is used afterwards, which would fail if the two shared
    // a preview layer or points.
    NqObjectDelete(copy);
    click(ia, 1, 1); // the original goes on with its own points and layer
    EXPECT_EQ(get_int(ia, NqIANPA_PointCount), 1);
    NqObjectDelete(ia);
    hostile::release(bar);
}

TEST_F(IntactTest, StatusTextsAreCopiedAndTypedInputEndsWithItsAccept)
{
    NqOBJ *ia = make(CLID_TEST2P);
    // A writable buffer, because it is changed right after the message. Had the interactor kept
    // the pointer, the first text would read "Xefine P0".
    char text[16] = "Define P0";
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, text);
    text[0] = 'X';
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)"Ready");
    ASSERT_EQ(NqIaStatusCount(ia), 2);
    EXPECT_STREQ(NqIaStatusText(ia, 0), "Define P0");
    // Index -1 answers the latest text, here the one at index 1, and an index past the end answers
    // null.
    EXPECT_STREQ(NqIaStatusText(ia, -1), "Ready");
    EXPECT_EQ(NqIaStatusText(ia, 2), nullptr);
    NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqIAA_UserInput), 1);
    // Ends the typed input by clearing the flag set just above; the interactor itself is not asked
    // to accept.
    NqSendMsgA3(ia, NqIAM_ACCEPTUSERINPUT, NULL, NULL, NULL);
    EXPECT_EQ(get_int(ia, NqIAA_UserInput), 0);
    NqCOORDSYS cs = {};
    NqGetAttrs(ia, NqIAA_CoordSys, &cs, NqTAG_END);
    EXPECT_EQ(cs.norm.s, 1); // the ground plane
    EXPECT_EQ(cs.vert.t, -1);
    NqObjectDelete(ia);
}

// Compares each coordinate with an absolute tolerance of 1e-9, as mapped points come from
// floating-point arithmetic. A NaN coordinate makes the answer false.
bool same(const NqVECTOR &a, const NqVECTOR &b)
{
    return fabs(a.r - b.r) < 1e-9 && fabs(a.s - b.s) < 1e-9 && fabs(a.t - b.t) < 1e-9;
}

// Writes a point out for failure messages, since the test framework has no readable form for the
// struct.
std::string text(const NqVECTOR &v)
{
    return "(" + std::to_string(v.r) + ", " + std::to_string(v.s) + ", " + std::to_string(v.t) + ")";
}

TEST_F(IntactTest, TheModifierAndLockFlagsAreKeptAndTheBaseAsksForItsOwnSnapping)
{
    // The second interactor overrides just the grid answer, so its direction snapping must still
    // come from the base as 1.
    NqOBJ *ia = make(CLID_TESTNP), *nogrid = make(CLID_NOGRIDNP);
    EXPECT_EQ(get_int(ia, NqIAA_TextOnView), 1);
    EXPECT_EQ(get_int(ia, NqIAA_DoSnapGrid), 1);
    EXPECT_EQ(get_int(ia, NqIAA_DoSnapDirection), 1);
    EXPECT_EQ(get_int(nogrid, NqIAA_DoSnapGrid), 0);
    EXPECT_EQ(get_int(nogrid, NqIAA_DoSnapDirection), 1);
    for (NqINT tag : {NqIAA_CtrlFlag, NqIAA_UniformFlag, NqIAA_DoLockDir, NqIAA_ViewModelProjection}) {
        EXPECT_EQ(get_int(ia, tag), 0) << tag;
        // Written as 5 and not 1, so that a flag cut down to yes or no would be noticed.
        NqSetAttrs(ia, tag, NqIntToWord(5), NqTAG_END);
        EXPECT_EQ(get_int(ia, tag), 5) << tag;
    }
    NqSetAttrs(ia, NqIAA_TextOnView, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqIAA_TextOnView), 0);
    NqVECTOR axis = {0, 0, 1}, read = {};
    // The constraint is passed by address and the layer as the object itself. Any layer serves as
    // material layer here, since only the pointer is read back.
    NqSetAttrs(ia, NqIAA_ViewModelConstraint, &axis, NqIAA_MaterialLayer, prims, NqTAG_END);
    axis.t = 7; // the interactor keeps a copy
    NqOBJ *materials = nullptr;
    NqGetAttrs(ia, NqIAA_ViewModelConstraint, &read, NqIAA_MaterialLayer, &materials, NqTAG_END);
    EXPECT_TRUE(same(read, {0, 0, 1})) << text(read);
    EXPECT_EQ(materials, prims);
    NqObjectDelete(ia);
    NqObjectDelete(nogrid);
}

TEST_F(IntactTest, TheBasePointIsTheLastPointEnteredOrTheCursorBeforeAny)
{
    struct Step {
        int method; // NqIAM_MOVE, NqIAM_ENTER or NqIAM_UNDO
        NqVECTOR p;
        NqVECTOR base; // the base point after the step
    };
    // Before any point is entered, the base point follows the moves to 1 and 2. Entering 3 fixes
    // it, so the move to 4 leaves it at 3, and entering 5 carries it on.
    const std::vector<Step> two_clicks = {
        {NqIAM_MOVE, {1, 0, 1}, {1, 0, 1}}, {NqIAM_MOVE, {2, 0, 1}, {2, 0, 1}},  {NqIAM_ENTER, {3, 0, 1}, {3, 0, 1}},
        {NqIAM_MOVE, {4, 0, 1}, {3, 0, 1}}, {NqIAM_ENTER, {5, 0, 1}, {5, 0, 1}},
    };
    // In the last case, points 1 and 2 are entered and the pointer moves to 3. The first undo
    // makes point 1 the base again; the second leaves no point, so the base falls back to the
    // cursor at 3.
    struct Case {
        const char *what;
        NqCLID clid;
        std::vector<Step> steps;
    } cases[] = {
        {"the n-point interactor", CLID_TESTNP, two_clicks},
        {"the two-point interactor", CLID_TEST2P, two_clicks},
        {"the base", NqCLID_INTACT, two_clicks},
        {"a click taken back",
         CLID_TESTNP,
         {{NqIAM_ENTER, {1, 0, 0}, {1, 0, 0}},
          {NqIAM_ENTER, {2, 0, 0}, {2, 0, 0}},
          {NqIAM_MOVE, {3, 0, 0}, {2, 0, 0}},
          {NqIAM_UNDO, {}, {1, 0, 0}},
          {NqIAM_UNDO, {}, {3, 0, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *ia = make(c.clid);
        ASSERT_NE(ia, nullptr);
        for (size_t i = 0; i < c.steps.size(); i++) {
            NqVECTOR p = c.steps[i].p;
            // An undo carries no point, so the empty one in its step is not sent.
            NqSendMsgA3(ia, c.steps[i].method, NULL, NULL, c.steps[i].method == NqIAM_UNDO ? NULL : &p);
            EXPECT_TRUE(same(base_point(ia), c.steps[i].base)) << "step " << i << ": " << text(base_point(ia));
        }
        NqObjectDelete(ia);
    }
}

TEST_F(IntactTest, TheViewRayIsMappedOntoWhatTheProjectionNames)
{
    NqOBJ *top = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
    // The parts are the origin, the horizontal and vertical directions and the normal. This camera
    // looks along -z, while the default one looks straight down.
    const NqCOORDSYS front_view = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NqOBJ *front = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_CoordSys, &front_view, NqTAG_END);
    NqOBJ *grid = (NqOBJ *)NqObjectCreate(NqCLID_GRID, NqTAG_END);
    ASSERT_TRUE(top && front && grid);
    // The construction plane: the ground lifted to y = 1.
    const NqCOORDSYS plane = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    // The ray down meets the lifted plane at (2.3, 1, -1.6). The ray ahead runs at height 0.6
    // parallel to that plane and never meets it, but it does pass the plane's normal at (0, 0.6,
    // 0).
    const NqVECTOR down_at = {2.3, 10, -1.6}, down = {0, -1, 0};  // a top view's ray
    const NqVECTOR ahead_at = {2.3, 0.6, 10}, ahead = {0, 0, -1}; // a front view's ray
    // Used as start value and as expectation: where nothing can be mapped, the caller's point must
    // stay untouched.
    const NqVECTOR none = {-99, -99, -99};
    // A GIVEN camera travels with the message, an OWN one is only the interactor's attribute. In
    // all cases but FRONT_OWN the interactor's own camera is the top one, so FRONT_GIVEN shows
    // that the camera in the message takes precedence.
    enum Camera { NONE, TOP_GIVEN, FRONT_GIVEN, FRONT_OWN };
    // The custom plane through the origin with normal (1, 1, 0) holds the points with r + s = 0,
    // so the ray at r = 2.3 meets it at s = -2.3. On the grid, 2.3 goes to 2 and -1.6 to -2, while
    // the height of 1 stays.
    struct Case {
        const char *what;
        NqCLID clid;
        NqINT projection;
        NqVECTOR ray_point, ray_dir, base, normal;
        Camera camera;
        bool with_grid;
        NqINT ctrl;
        bool maps;
        NqVECTOR at;
    } cases[] = {
        {"construction plane", CLID_TESTNP, NqVC_TOIPLANE, down_at, down, {}, {}, NONE, false, 0, true, {2.3, 1, -1.6}},
        {"3D is the construction plane",
         CLID_TESTNP,
         NqVC_TO3D,
         down_at,
         down,
         {},
         {},
         NONE,
         false,
         0,
         true,
         {2.3, 1, -1.6}},
        {"a ray along the construction plane",
         CLID_TESTNP,
         NqVC_TOIPLANE,
         ahead_at,
         ahead,
         {},
         {},
         NONE,
         false,
         0,
         false,
         none},
        {"its x axis", CLID_TESTNP, NqVC_TOIPLANEX, down_at, down, {}, {}, NONE, false, 0, true, {2.3, 1, 0}},
        {"its y axis", CLID_TESTNP, NqVC_TOIPLANEY, down_at, down, {}, {}, NONE, false, 0, true, {0, 1, -1.6}},
        {"its normal, seen along it", CLID_TESTNP, NqVC_TOIPLANEZ, down_at, down, {}, {}, NONE, false, 0, false, none},
        {"its normal, seen from the front",
         CLID_TESTNP,
         NqVC_TOIPLANEZ,
         ahead_at,
         ahead,
         {},
         {},
         NONE,
         false,
         0,
         true,
         {0, 0.6, 0}},
        {"the camera's plane, camera given",
         CLID_TESTNP,
         NqVC_TOCAMERAPLANE,
         ahead_at,
         ahead,
         {},
         {},
         FRONT_GIVEN,
         false,
         0,
         true,
         {2.3, 0.6, 0}},
        {"the camera's plane, the interactor's camera",
         CLID_TESTNP,
         NqVC_TOCAMERAPLANE,
         ahead_at,
         ahead,
         {},
         {},
         FRONT_OWN,
         false,
         0,
         true,
         {2.3, 0.6, 0}},
        {"a custom plane",
         CLID_TESTNP,
         NqVC_TOCUSTOMPLANE,
         down_at,
         down,
         {0, 0, 0},
         {1, 1, 0},
         NONE,
         false,
         0,
         true,
         {2.3, -2.3, -1.6}},
        {"a custom plane the ray runs along",
         CLID_TESTNP,
         NqVC_TOCUSTOMPLANE,
         down_at,
         down,
         {0, 0, 0},
         {1, 0, 0},
         NONE,
         false,
         0,
         false,
         none},
        {"an axis", CLID_TESTNP, NqVC_TOAXIS, down_at, down, {0, 0, 5}, {1, 0, 0}, NONE, false, 0, true, {2.3, 0, 5}},
        {"an axis along the ray",
         CLID_TESTNP,
         NqVC_TOAXIS,
         down_at,
         down,
         {0, 0, 5},
         {0, 2, 0},
         NONE,
         false,
         0,
         false,
         none},
        {"an unknown projection", CLID_TESTNP, 9, down_at, down, {}, {}, NONE, false, 0, false, none},
        {"snapped to the grid",
         CLID_TESTNP,
         NqVC_TOIPLANE,
         down_at,
         down,
         {},
         {},
         TOP_GIVEN,
         true,
         0,
         true,
         {2, 1, -2}},
        {"Ctrl held: not snapped",
         CLID_TESTNP,
         NqVC_TOIPLANE,
         down_at,
         down,
         {},
         {},
         TOP_GIVEN,
         true,
         1,
         true,
         {2.3, 1, -1.6}},
        {"an interactor that snaps by itself",
         CLID_NOGRIDNP,
         NqVC_TOIPLANE,
         down_at,
         down,
         {},
         {},
         TOP_GIVEN,
         true,
         0,
         true,
         {2.3, 1, -1.6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each interactor gets the lifted plane, so a result at y = 1 proves that its own
        // coordinate system was used and not the default ground at y = 0.
        NqOBJ *ia = (NqOBJ *)NqObjectCreate(c.clid, NqIAA_CoordSys, &plane, NqIAA_CtrlFlag, NqIntToWord(c.ctrl),
                                            NqIAA_VCam, c.camera == FRONT_OWN ? front : top, NqTAG_END);
        ASSERT_NE(ia, nullptr);
        NqVECTOR p = none;
        NqVCAMMSG m = {};
        m.p3d = &p;
        m.viewmodelprojection = c.projection;
        m.base = c.base;
        m.normal = c.normal;
        m.ray_point = c.ray_point;
        m.ray_dir = c.ray_dir;
        NqOBJ *camera = c.camera == TOP_GIVEN ? top : c.camera == FRONT_GIVEN ? front : nullptr;
        // The grid and camera are optional and null when a case has none. The result comes back in
        // two ways: a non-null answer says the ray was mapped, and the point is written through
        // m.p3d.
        void *answer = NqSendMsgA3(ia, NqIAM_MAP2DTO3D, c.with_grid ? grid : nullptr, camera, &m);
        EXPECT_EQ(answer != nullptr, c.maps);
        EXPECT_TRUE(same(p, c.at)) << text(p);
        NqObjectDelete(ia);
    }
    NqObjectDelete(grid);
    NqObjectDelete(front);
    NqObjectDelete(top);
}

// A scene for hit tests: a level holding a unit cube on the ground and one two units above it.
class HitTest : public IntactTest {
  protected:
    // The test owns the scene until it gives it to a layer; the cubes are added to the scene and
    // are not deleted on their own.
    NqOBJ *scene = nullptr, *lower = nullptr, *upper = nullptr;

    void SetUp() override
    {
        IntactTest::SetUp();
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        // The lower cube fills heights 0 to 1 and the upper one 2 to 3, which leaves a gap from 1
        // to 2 for a ray to pass through.
        lower = cube(0);
        upper = cube(2);
        ASSERT_TRUE(scene && lower && upper);
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, lower);
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, upper);
    }
    void TearDown() override
    {
        // The scene is null if a test handed it to a layer, or if SetUp failed before creating it,
        // as TearDown runs then too. It is deleted before the base fixture is taken down.
        if (scene) NqObjectDelete(scene);
        IntactTest::TearDown();
    }
    static NqOBJ *cube(NqFLOAT y)
    {
        // p0 is a corner, and the other three points lie one unit from it along each axis, which
        // makes a unit cube standing at height y.
        const NqVECTOR p0 = {0, y, 0}, p1 = {1, y, 0}, p2 = {0, y + 1, 0}, p3 = {0, y, 1};
        return (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3,
                                       NqTAG_END);
    }
};

TEST_F(HitTest, TheViewRayMeetsTheNearestSurfaceOfTheObjectOrItsDescendants)
{
    NqOBJ *top = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
    const NqCOORDSYS front_view = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NqOBJ *front = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_CoordSys, &front_view, NqTAG_END);
    NqOBJ *persp = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_Projection, NqIntToWord(NqVCP_PERSPECTIVE), NqTAG_END);
    ASSERT_TRUE(top && front && persp);
    const NqVECTOR none = {-99, -99, -99};
    // From the front, the position at z = -3 lies behind the cubes, yet the hit is their front
    // face at z = 1: the position picks the ray, not its start. In the perspective case, the line
    // from (0.5, 0, 0.5) through (0.35, 3, 0.35) loses 0.15 per 3 units of height and so reaches
    // the axis at an eye 10 units up.
    struct Case {
        const char *what;
        NqOBJ *camera, *object;
        NqVECTOR pos;
        bool hits;
        NqVECTOR at;
    } cases[] = {
        {"from above: the upper cube's top", top, scene, {0.5, 0, 0.5}, true, {0.5, 3, 0.5}},
        {"the lower cube alone", top, lower, {0.5, 0, 0.5}, true, {0.5, 1, 0.5}},
        {"beside both", top, scene, {5, 0, 5}, false, none},
        {"no camera: straight down", nullptr, scene, {0.25, -4, 0.75}, true, {0.25, 3, 0.75}},
        {"from the front: a cube before the position", front, scene, {0.5, 2.5, -3}, true, {0.5, 2.5, 1}},
        {"from the front: between the cubes", front, scene, {0.5, 1.5, 0}, false, none},
        {"from an eye above", persp, scene, {0.5, 0, 0.5}, true, {0.35, 3, 0.35}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *ia = (NqOBJ *)NqObjectCreate(CLID_TESTNP, NqIAA_VCam, c.camera, NqTAG_END);
        ASSERT_NE(ia, nullptr);
        NqVECTOR pos = c.pos, hit = none;
        // A miss answers null and must leave the hit point at its start value, which the next
        // check compares.
        EXPECT_EQ(NqSendMsgA3(ia, NqIAM_HITOBJECT, c.object, &pos, &hit) != nullptr, c.hits);
        EXPECT_TRUE(same(hit, c.at)) << text(hit);
        NqObjectDelete(ia);
    }
    NqObjectDelete(persp);
    NqObjectDelete(front);
    NqObjectDelete(top);
}

TEST_F(HitTest, ASnappingClickEntersTheNearestScenePointWithinAQuarterUnit)
{
    // The target layer holds the level at the origin (the fixture's), the cube scene placed at
    // (3, 0, 4) and a cube at (-2, 0, 1) inside the scene.
    NqOBJ *inner = cube(0);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, inner);
    const NqVECTOR at = {3, 0, 4}, inner_at = {-2, 0, 1};
    // The scene is placed before the cube inside it. The point expected for that cube is (-2, 0,
    // 1) as set here, without the scene's (3, 0, 4) added.
    NqSetAttrs(scene, NqPRIMA_Position, &at, NqTAG_END);
    NqSetAttrs(inner, NqPRIMA_Position, &inner_at, NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, scene);
    scene = nullptr; // the layer holds it now
    // The first three lie about 0.18, 0.21 and 0.14 from their points, within 0.25. The fourth is
    // 0.3 away and is entered as it is, like the last, which is 2.5 from both the origin and the
    // scene.
    struct Case {
        const char *what;
        NqVECTOR raw, entered;
    } cases[] = {
        {"near a placed level", {3.1, 0, 4.15}, {3, 0, 4}}, {"near an object inside it", {-2.2, 0.05, 1}, {-2, 0, 1}},
        {"near the origin", {0.1, 0, -0.1}, {0, 0, 0}},     {"too far from any", {3.3, 0, 4}, {3.3, 0, 4}},
        {"between two", {1.5, 0, 2}, {1.5, 0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *ia = make(CLID_TESTNP);
        NqVECTOR raw = c.raw;
        EXPECT_TRUE(NqSendMsgA3(ia, NqIAM_SNAPENTER, NULL, NULL, &raw));
        ASSERT_EQ(get_int(ia, NqIANPA_PointCount), 1); // entered through the interactor's own ENTER
        EXPECT_TRUE(same(points(ia, NqIANPA_Points)[0], c.entered)) << text(points(ia, NqIANPA_Points)[0]);
        EXPECT_TRUE(same(raw, c.raw)); // the caller's point stays
        NqObjectDelete(ia);
    }
}

} // namespace

// The preview layer an interactor makes keeps no undo, and it is emptied when the interaction
// ends or starts again, so a preview neither stays on the view nor lives on in an undo step.
TEST_F(IntactTest, ThePreviewLeavesTheViewWhenTheInteractionEndsOrStartsAgain)
{
    // A new interactor is made for each ending, so an earlier one cannot have emptied the layer
    // already.
    for (int ending : {NqIAM_ACCEPT, NqIAM_CANCEL, NqIAM_REINIT}) {
        SCOPED_TRACE(ending);
        NqOBJ *ia = make(CLID_TESTNP);
        ASSERT_NE(ia, nullptr);
        NqOBJ *ilayer = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
        ASSERT_NE(ilayer, nullptr);
        NqOBJ *preview = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        // Even a journalled write inside an explicit undo bracket must leave this layer without a
        // step, since a step could keep the preview alive.
        NqSendMsgA3(ilayer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(ilayer, NqPLAYM_RAWINSERT, NULL, NULL, preview);
        NqSendMsgA3(ilayer, NqOLAYM_SELECTOBJ, NULL, NULL, preview);
        NqSendMsg(ilayer, NqOLAYM_SETONSELECTED, NqLEVA_Boolean, NqIntToWord(1), NqTAG_END);
        NqSendMsgA3(ilayer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        EXPECT_EQ(steps(ilayer), 0);
        // Without this reference the preview could be freed when the layer is emptied, and reading
        // its count below would touch a deleted object.
        NqSendMsgA3(preview, NqRM_REF, NULL, NULL, NULL); // the test's own, to look afterwards
        if (ending == NqIAM_ACCEPT)
            NqIaAcceptStep(ia, NULL);
        else
            NqSendMsgA3(ia, ending, NULL, NULL, NULL);
        EXPECT_EQ(NqObjectLayerCount(ilayer), 0);
        NqINT refs = -1;
        NqGetAttrs(preview, NqRA_RefCount, &refs, NqTAG_END);
        EXPECT_EQ(refs, 1); // nothing but the test holds it
        NqSendMsgA3(preview, NqRM_UNREF, NULL, NULL, NULL);
        NqObjectDelete(ia);
    }
}

// The interactor holds its target layer: deleted under it, the layer is no longer answered and
// an accept sends it nothing.
TEST_F(IntactTest, ATargetLayerDeletedUnderTheInteractorIsGone)
{
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    // The plain two-point class is used because building_dispatch would insert into the layer on
    // accept, and by then there is none.
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_IA2P, NqIAA_Layer, other, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    NqObjectDelete(other);
    // Starts as a valid layer, so reading null afterwards proves that the attribute was answered
    // and not skipped.
    NqOBJ *layer = prims;
    NqGetAttrs(ia, NqIAA_Layer, &layer, NqTAG_END);
    EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(get_int(ia, NqIAA_SelectCount), 0);
    click(ia, 1, -1);
    click(ia, 2, -2); // the second point accepts
    // The interaction still runs to its normal end without a target layer.
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
    NqObjectDelete(ia);
}
