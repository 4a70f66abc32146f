// The duplicator: copies of the selected bodies and levels beside their sources, with fresh
// marker identifiers, the links between selected markers copied (once) and bound to the copies,
// links reaching outside the selection left alone, all of it one undo step; its control-bar
// gadget's check box records the option.
#include "nqia/nqiagad.h"
#include "plugins/objects/movira/CHRduplicator.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "tool_fixture.h"

namespace {

using namespace chrono;

// Runs the duplicator interactor over small mechanisms and compares the tree of objects before and
// after. A test builds a system of bodies, markers and links, selects some of it, starts the
// interactor with its link option, accepts, and then looks at the order, identifiers, joins and
// reference counts of what was added. Accepting only queues part of the work, so idle() has to run
// before the result is read. The last test works the option through the gadget in the control bar
// and checks what the macro recorder caught.
class MoviraDuplicator : public MoviraToolTest {
  protected:
    // The 8 is the link type, sent as a number in a pointer argument; the first test reads it back
    // from the copied link as a revolute.
    void *join(NqOBJ *l, NqOBJ *m1, NqOBJ *m2) { return NqSendMsgA3(l, ChLINKM_JOIN, m1, m2, (void *)(intptr_t)8); }
    NqOBJ *body_with_marker(NqOBJ *parent, double x, NqOBJ **marker)
    {
        NqOBJ *b = make(ChCLID_BODY, parent);
        *marker = make(ChCLID_MARKER, b);
        double at[3] = {x, 0, 0};
        NqSetAttrs(*marker, ChMARKERA_AbsPos, at, NqTAG_END);
        return b;
    }
    // at(0) throws when the body has no marker, so a copy that lost its marker fails the test at
    // once and is not read past the end.
    NqOBJ *marker_of(NqOBJ *body) { return of_kind(body, ChCLID_MARKER).at(0); }
    NqOBJ *start(int internal_links)
    {
        // The option is set after the start because it belongs to the interactor that the start
        // creates. A failed start returns null, which the callers assert on.
        NqOBJ *ia = NqIaDriverStart(driver, ChCLID_DUPLICATORINT, 1);
        if (ia) NqSetAttrs(ia, ChDUPA_InternalLinks, internal_links, NqTAG_END);
        return ia;
    }
    // Accepts and lets the queued rebuild of the model run, as the host's idle loop does.
    void accept()
    {
        NqIaDriverAccept(driver, NULL);
        idle();
    }
    // The highest marker identifier anywhere under `level`.
    int top_identifier(NqOBJ *level)
    {
        // The search goes down through whatever counts as a level, so markers at different depths
        // are found. With no marker at all the result is 0.
        int top = 0;
        for (int i = 0; NqOBJ *c = child(level, i); i++) {
            if (NqObjectIsOfKind(c, ChCLID_MARKER)) top = std::max(top, (int)integer(c, ChMARKERA_MarkerID));
            if (NqObjectIsOfKind(c, NqCLID_LEVEL)) top = std::max(top, top_identifier(c));
        }
        return top;
    }
};

// System { b1 { m1 }, b2 { m2 }, revolute (m1, m2) }: both bodies selected.
TEST_F(MoviraDuplicator, TwoJoinedBodiesAreCopiedWithTheirLinkOnlyWhenAsked)
{
    for (int option : {1, 0}) {
        SCOPED_TRACE(option);
        NqOBJ *system = make(ChCLID_SYSTEM);
        NqOBJ *m1, *m2;
        NqOBJ *b1 = body_with_marker(system, 1, &m1), *b2 = body_with_marker(system, 2, &m2);
        NqOBJ *link = make(ChCLID_LINK, system);
        ASSERT_TRUE(join(link, m1, m2));
        const NqINT id1 = integer(m1, ChMARKERA_MarkerID), id2 = integer(m2, ChMARKERA_MarkerID);
        // Taken over the whole scene before the copy, so an identifier above it cannot clash with
        // one already in use, even outside this system.
        const int top = top_identifier(scene);
        select({b1, b2});
        ASSERT_NE(start(option), nullptr);
        accept();

        const std::vector<NqOBJ *> bodies = of_kind(system, ChCLID_BODY), links = of_kind(system, ChCLID_LINK);
        ASSERT_EQ(bodies.size(), 4u);
        // The bodies are copied either way; the option decides only about the link, giving two
        // links with it and one without.
        ASSERT_EQ(links.size(), option ? 2u : 1u);
        EXPECT_EQ(bodies[0], b1);
        EXPECT_EQ(bodies[1], b2);
        // Copies are added behind their sources and in the same order, so bodies[2] is the copy of
        // b1 and bodies[3] that of b2. The marker checks below rest on this order.
        NqOBJ *c1 = marker_of(bodies[2]), *c2 = marker_of(bodies[3]);
        EXPECT_GT(integer(c1, ChMARKERA_MarkerID), top) << "a fresh identifier";
        EXPECT_GT(integer(c2, ChMARKERA_MarkerID), top);
        EXPECT_NE(integer(c1, ChMARKERA_MarkerID), integer(c2, ChMARKERA_MarkerID));
        EXPECT_EQ(integer(m1, ChMARKERA_MarkerID), id1) << "the sources keep theirs";
        EXPECT_EQ(integer(m2, ChMARKERA_MarkerID), id2);
        EXPECT_EQ(item<NqOBJ>(link, ChLINKA_Marker1), m1) << "the first link still joins the first bodies";
        EXPECT_EQ(item<NqOBJ>(link, ChLINKA_Marker2), m2);
        if (option) {
            NqOBJ *copy = links[1];
            // The copied link must point at the new markers. Had it kept the old ones, the copy
            // would join the source bodies a second time.
            EXPECT_EQ(item<NqOBJ>(copy, ChLINKA_Marker1), c1);
            EXPECT_EQ(item<NqOBJ>(copy, ChLINKA_Marker2), c2);
            EXPECT_EQ(integer(copy, ChLINKA_Valid), 1);
            EXPECT_EQ(integer(copy, ChLINKA_LinkType), 8) << "a revolute still";
        }
        for (NqOBJ *o : {bodies[2], bodies[3]}) EXPECT_EQ(refs(o), 1u) << "held by its level alone";
        // The system's taking of a link changes it, which the open step journals (the record
        // of its state holds it): our own reference is gone all the same.
        if (option) {
            EXPECT_EQ(refs(links[1]), 2u) << "held by its level and by the step's record of its state";
        }
        // The system is removed and the idle work run, so the pass for the other option starts
        // without the bodies of this one.
        NqSendMsgA3(scene, NqLEVM_REMOVE, NqIntToWord(1), NULL, system);
        idle();
    }
}

TEST_F(MoviraDuplicator, ALinkReachingOutsideTheSelectionIsLeftAlone)
{
    NqOBJ *system = make(ChCLID_SYSTEM);
    NqOBJ *m1, *m2, *m3;
    NqOBJ *b1 = body_with_marker(system, 1, &m1), *b2 = body_with_marker(system, 2, &m2);
    body_with_marker(system, 3, &m3);
    // Both links use m2, so having one selected marker is not enough for a link to be copied: m3
    // belongs to the body that is not selected, and that rules out the second link.
    NqOBJ *inside = make(ChCLID_LINK, system), *outside = make(ChCLID_LINK, system);
    ASSERT_TRUE(join(inside, m1, m2));
    ASSERT_TRUE(join(outside, m2, m3));
    select({b1, b2});
    ASSERT_NE(start(1), nullptr);
    accept();
    const std::vector<NqOBJ *> links = of_kind(system, ChCLID_LINK);
    ASSERT_EQ(links.size(), 3u) << "only the link inside the selection is copied";
    // Three bodies were there and the two selected ones were copied.
    EXPECT_EQ(of_kind(system, ChCLID_BODY).size(), 5u);
    EXPECT_EQ(item<NqOBJ>(outside, ChLINKA_Marker1), m2);
    EXPECT_EQ(item<NqOBJ>(outside, ChLINKA_Marker2), m3);
}

// System { level { b1 { m1 }, b2 { m2 }, link (m1, m2) } }: the level selected.
TEST_F(MoviraDuplicator, ALevelIsCopiedWithItsLinkOnceAndTheCopyJoinsTheCopies)
{
    // The option makes no difference here. The link lies inside the level and is copied along with
    // it, so with the option on it must not be copied again on its own.
    for (int option : {1, 0}) {
        SCOPED_TRACE(option);
        NqOBJ *system = make(ChCLID_SYSTEM);
        NqOBJ *level = make(NqCLID_LEVEL, system);
        NqOBJ *m1, *m2;
        body_with_marker(level, 1, &m1);
        body_with_marker(level, 2, &m2);
        ASSERT_TRUE(join(make(ChCLID_LINK, level), m1, m2));
        select({level});
        ASSERT_NE(start(option), nullptr);
        accept();
        const std::vector<NqOBJ *> levels = of_kind(system, NqCLID_LEVEL);
        ASSERT_EQ(levels.size(), 2u);
        // The system holds the level and its copy. A third child would be a second link copy
        // placed beside them.
        EXPECT_EQ(children(system), 2) << "no second copy of the link beside the level";
        NqOBJ *copy = levels[1];
        const std::vector<NqOBJ *> links = of_kind(copy, ChCLID_LINK), bodies = of_kind(copy, ChCLID_BODY);
        ASSERT_EQ(links.size(), 1u);
        ASSERT_EQ(bodies.size(), 2u);
        // The link in the copied level has to join the markers of that same level, not those of
        // the source, so it is compared with the copied bodies in their order.
        EXPECT_EQ(item<NqOBJ>(links[0], ChLINKA_Marker1), marker_of(bodies[0]));
        EXPECT_EQ(item<NqOBJ>(links[0], ChLINKA_Marker2), marker_of(bodies[1]));
        EXPECT_EQ(refs(copy), 1u);
        NqSendMsgA3(scene, NqLEVM_REMOVE, NqIntToWord(1), NULL, system);
        idle();
    }
}

TEST_F(MoviraDuplicator, OneUndoTakesTheCopiesAway)
{
    NqOBJ *system = make(ChCLID_SYSTEM);
    NqOBJ *m1, *m2;
    NqOBJ *b1 = body_with_marker(system, 1, &m1), *b2 = body_with_marker(system, 2, &m2);
    ASSERT_TRUE(join(make(ChCLID_LINK, system), m1, m2));
    select({b1, b2});
    NqOBJ *ia = start(1);
    ASSERT_NE(ia, nullptr);
    // Counted after the interactor has started, so only what accepting adds is measured.
    const int before = undo_steps();
    // Sent as a replayed script sends it, outside any bracket of the host's.
    NqSendMsgA(ia, NqIAM_ACCEPT, NULL);
    idle();
    // Two bodies and one link were there, and each has been copied once: 3 + 3 = 6.
    ASSERT_EQ(children(system), 6);
    EXPECT_EQ(undo_steps(), before + 1) << "one step";
    EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    idle();
    EXPECT_EQ(children(system), 3);
    // Comparing the pointers shows that the undo removed the copies and left the source bodies
    // themselves in place, in their old order.
    EXPECT_EQ(of_kind(system, ChCLID_BODY), (std::vector<NqOBJ *>{b1, b2}));
}

TEST_F(MoviraDuplicator, AnEmptySelectionCopiesNothingAndTheStatusSaysWhatToDo)
{
    NqOBJ *system = make(ChCLID_SYSTEM);
    NqOBJ *m1;
    // A body exists but is not selected, so the unchanged count at the end shows that the
    // selection, not the content of the scene, decides what is copied.
    body_with_marker(system, 1, &m1);
    NqOBJ *ia = start(1);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(integer(ia, ChDUPA_InternalLinks), 1);
    EXPECT_STREQ(NqIaDriverStatus(driver),
                 "Create a duplicate of the selected part(s) of mechanism. Click 'Accept' or 'Cancel'");
    accept();
    EXPECT_EQ(children(system), 1);
}

TEST_F(MoviraDuplicator, TheGadgetsCheckBoxShowsTheOptionAndRecordsItsChange)
{
    NqOBJ *ia = start(0);
    ASSERT_NE(ia, nullptr);
    NqOBJ *gad = bar_gadget(ia, ChCLID_DUPLICATORTOOLGAD);
    ASSERT_NE(gad, nullptr) << "installed for the interactor";
    NqOBJ *box = packed_widget(gad, NqCLID_CHECKBOX);
    ASSERT_NE(box, nullptr);
    const char *text = nullptr;
    NqGetAttrs(box, NqGA_Text, &text, NqTAG_END);
    EXPECT_STREQ(text, "duplicate internal links");
    EXPECT_EQ(integer(box, NqGCBA_Checked), 0);
    // Set on the interactor and not on the box, to show that the box picks up a change made
    // elsewhere, such as by a script.
    NqSetAttrs(ia, ChDUPA_InternalLinks, 1, NqTAG_END);
    EXPECT_EQ(integer(box, NqGCBA_Checked), 1) << "the gadget follows the interactor";
    // Cleared here so that the option change just made from code cannot be mistaken for something
    // the box recorded.
    NqMacroRecorderClear(recorder());
    NqHostGadPress(box);
    NqHostGadLeave(box);
    EXPECT_TRUE(recorded_sets().empty()) << "a press records nothing";
    ASSERT_TRUE(NqHostGadChooseInt(box, 0));
    // The whole list is compared, so one choice must record exactly one change, with its tag and
    // its new value.
    EXPECT_EQ(recorded_sets(), (std::vector<std::pair<NqINT, void *>>{{ChDUPA_InternalLinks, NqIntToWord(0)}}));
    // The choice must also reach the running interactor, not just the recording.
    EXPECT_EQ(integer(ia, ChDUPA_InternalLinks), 0);
}

} // namespace
