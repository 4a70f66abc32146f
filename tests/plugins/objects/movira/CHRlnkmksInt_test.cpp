// The link-by-markers interactor through the interactor driver: one click links the two selected
// Markers with a Link named by its type, in the scene's System (made when there is none); one
// Marker links to the ground (a fixed Body beside its Body, or a new "ground BODY"); a loose
// Marker gets a Body made around it; the errors show their dialog and leave the scene and the
// undo journal as they were; one undo takes a click back.
#include <gtest/gtest.h>

#include <string>

#include "nqia/nqiagad.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmx.h"
#include "plugins/objects/movira/CHRlnkmksInt.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"
#include "ia_fixture.h"

namespace {

using MoviraLnkmksIa = MoviraIaTest;

std::string name_of(NqOBJ *o)
{
    const char *n = nullptr;
    NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
    return n ? n : "";
}

int undo_steps(NqOBJ *prims)
{
    NqINT n = 0;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
    return (int)n;
}

TEST_F(MoviraLnkmksIa, TwoMarkersInTwoBodiesGetOneLinkNamedByItsType)
{
    Joint j = joint_of_two_bodies();
    select(j.m1);
    select(j.m2);
    ASSERT_NE(start(ChCLID_LNKMKSINT), nullptr);
    EXPECT_STREQ(NqIaStatusText(ia(), -1), "Just click once to accept the link between the two selected markers.");
    const size_t links = all_of(ChCLID_LINK).size();
    ASSERT_TRUE(click(0, 0));
    std::vector<NqOBJ *> now = all_of(ChCLID_LINK);
    ASSERT_EQ(now.size(), links + 1);
    NqOBJ *made = now.back();
    EXPECT_EQ(parent_of(made), j.system);
    EXPECT_EQ(name_of(made), chrono::LinkNqD_FromTypeToLabel(1));
    NqOBJ *m1 = nullptr, *m2 = nullptr;
    NqGetAttrs(made, ChLINKA_Marker1, &m1, ChLINKA_Marker2, &m2, NqTAG_END);
    EXPECT_EQ(m1, j.m1);
    EXPECT_EQ(m2, j.m2);
    EXPECT_EQ(selected_count(), 0);
    EXPECT_TRUE(undo());
    EXPECT_EQ(all_of(ChCLID_LINK).size(), links);
}

// One Marker: the link goes to a fixed Body beside the Marker's Body, else to a new "ground
// BODY", through a new Marker in it where the selected one is.
TEST_F(MoviraLnkmksIa, OneMarkerIsLinkedToTheGround)
{
    for (bool fixed_there : {false, true}) {
        SCOPED_TRACE(fixed_there ? "a fixed Body beside" : "no fixed Body");
        NqSendMsgA3(prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
        NqOBJ *system = make(ChCLID_SYSTEM);
        NqOBJ *body = make(ChCLID_BODY, system);
        NqOBJ *marker = make(ChCLID_MARKER, body);
        double at[3] = {1, 2, 3};
        NqSetAttrs(marker, ChMARKERA_AbsPos, at, NqTAG_END);
        NqOBJ *fixed = nullptr;
        if (fixed_there) {
            fixed = make(ChCLID_BODY, system);
            NqSetAttrs(fixed, ChBODYA_Fixed, NqIntToWord(1), NqTAG_END);
        }
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        select(marker);
        ASSERT_NE(start(ChCLID_LNKMKSINT), nullptr);
        EXPECT_STREQ(NqIaStatusText(ia(), -1),
                     "Just click once to accept the link between the selected marker and ground reference.");
        const size_t bodies = all_of(ChCLID_BODY).size();
        ASSERT_TRUE(click(0, 0));
        ASSERT_EQ(all_of(ChCLID_LINK).size(), 1u);
        NqOBJ *link = all_of(ChCLID_LINK)[0], *m2 = nullptr;
        NqGetAttrs(link, ChLINKA_Marker2, &m2, NqTAG_END);
        ASSERT_NE(m2, nullptr);
        NqOBJ *ground = parent_of(m2);
        if (fixed_there) {
            EXPECT_EQ(ground, fixed);
            EXPECT_EQ(all_of(ChCLID_BODY).size(), bodies);
        } else {
            EXPECT_EQ(name_of(ground), "ground BODY");
            EXPECT_EQ(parent_of(ground), system) << "beside the marker's body";
            NqINT is_fixed = 0;
            NqGetAttrs(ground, ChBODYA_Fixed, &is_fixed, NqTAG_END);
            EXPECT_EQ(is_fixed, 1);
        }
        double there[3] = {0, 0, 0};
        NqGetAttrs(m2, ChMARKERA_AbsPos, there, NqTAG_END);
        for (int k = 0; k < 3; k++) EXPECT_NEAR(there[k], at[k], 1e-9) << k;
    }
}

// A loose Marker gets a Body made around it; without a System one is made in the first
// Marker's level.
TEST_F(MoviraLnkmksIa, ALooseMarkerGetsABodyAndAMissingSystemIsMade)
{
    NqOBJ *group = make(NqCLID_LEVEL);
    NqOBJ *loose = make(ChCLID_MARKER, group);
    NqOBJ *body = make(ChCLID_BODY, group);
    NqOBJ *inner = make(ChCLID_MARKER, body);
    select(loose);
    select(inner);
    ASSERT_TRUE(all_of(ChCLID_SYSTEM).empty());
    ASSERT_NE(start(ChCLID_LNKMKSINT), nullptr);
    ASSERT_TRUE(click(0, 0));
    ASSERT_EQ(all_of(ChCLID_LINK).size(), 1u);
    NqOBJ *wrapper = parent_of(loose);
    EXPECT_TRUE(NqObjectIsOfKind(wrapper, ChCLID_BODY));
    EXPECT_EQ(parent_of(wrapper), group);
    ASSERT_EQ(all_of(ChCLID_SYSTEM).size(), 1u);
    EXPECT_EQ(parent_of(all_of(ChCLID_SYSTEM)[0]), group);
    EXPECT_EQ(parent_of(all_of(ChCLID_LINK)[0]), all_of(ChCLID_SYSTEM)[0]);
    EXPECT_TRUE(undo());
    EXPECT_EQ(parent_of(loose), group);
    EXPECT_TRUE(all_of(ChCLID_SYSTEM).empty());
    EXPECT_TRUE(all_of(ChCLID_LINK).empty());
}

// Each error shows its dialog and makes nothing: the scene and the undo journal stay as they
// were, and the selection too.
TEST_F(MoviraLnkmksIa, AnErrorShowsItsDialogAndLeavesTheSceneAsItWas)
{
    NqOBJ *body = make(ChCLID_BODY);
    NqOBJ *a = make(ChCLID_MARKER, body), *b = make(ChCLID_MARKER, body);
    NqOBJ *other = make(ChCLID_BODY);
    NqOBJ *c = make(ChCLID_MARKER, other), *d = make(ChCLID_MARKER, other);
    NqOBJ *shape = cube(scene);
    NqOBJ *loose = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END);
    ASSERT_NE(loose, nullptr);
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, loose));
    struct Case {
        const char *what;
        std::vector<NqOBJ *> selection;
        const char *text;
    } cases[] = {
        {"two markers of one body",
         {a, b},
         "Attention: the two markers belong to the same body. They should belong to two different bodies."},
        {"no marker",
         {shape},
         "Before accepting, you should at least select one or two marker objects, from two distinct bodies"},
        {"nothing selected",
         {},
         "Before accepting, you should at least select one or two marker objects, from two distinct bodies"},
        {"more than two markers",
         {a, c, d},
         "Before accepting, you should at least select one or two marker objects, from two distinct bodies"},
        {"a marker with neither Body nor level", {loose}, "First selected marker has no parent body"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        for (NqOBJ *o : k.selection) select(o);
        ASSERT_NE(start(ChCLID_LNKMKSINT), nullptr);
        // No Marker, or more than two: the status offers no link the click would refuse.
        size_t markers = 0;
        for (NqOBJ *o : k.selection) markers += NqObjectIsOfKind(o, ChCLID_MARKER) ? 1 : 0;
        if (markers == 0 || markers > 2) {
            EXPECT_STREQ(NqIaStatusText(ia(), -1), "Please select two marker objects!");
        }
        const size_t objects = all_of(NqCLID_PRIMITIVE).size();
        const int steps = undo_steps(prims);
        NqHostNoticesClear();
        ASSERT_TRUE(click(0, 0));
        ASSERT_EQ(NqHostNoticeCount(), 1);
        EXPECT_STREQ(NqHostNoticeMessage(0), k.text);
        EXPECT_STREQ(NqHostNoticeButton(0), "ok");
        EXPECT_EQ(all_of(NqCLID_PRIMITIVE).size(), objects);
        EXPECT_EQ(undo_steps(prims), steps) << "nothing journalled";
        EXPECT_EQ(selected_count(), (int)k.selection.size());
    }
}

// The status and the click read the selection alike: its first two Markers, in order, whatever
// else is selected before or between them.
TEST_F(MoviraLnkmksIa, TheStatusAndTheClickTakeTheFirstTwoMarkersOfTheSelection)
{
    Joint j = joint_of_two_bodies();
    NqOBJ *shape = cube(scene);
    select(shape);
    select(j.m1);
    ASSERT_NE(start(ChCLID_LNKMKSINT), nullptr);
    EXPECT_STREQ(NqIaStatusText(ia(), -1),
                 "Just click once to accept the link between the selected marker and ground reference.");
    select(cube(scene, {2, 0, 2}));
    select(j.m2);
    NqSendMsgA(ia(), NqIAM_UPDATESTATUS, NULL);
    EXPECT_STREQ(NqIaStatusText(ia(), -1), "Just click once to accept the link between the two selected markers.");
    const size_t links = all_of(ChCLID_LINK).size();
    ASSERT_TRUE(click(0, 0));
    std::vector<NqOBJ *> now = all_of(ChCLID_LINK);
    ASSERT_EQ(now.size(), links + 1);
    NqOBJ *m1 = nullptr, *m2 = nullptr;
    NqGetAttrs(now.back(), ChLINKA_Marker1, &m1, ChLINKA_Marker2, &m2, NqTAG_END);
    EXPECT_EQ(m1, j.m1);
    EXPECT_EQ(m2, j.m2);
}

// A type the link-type table does not know (from a macro or a script) is refused; the
// interactor keeps its type.
TEST_F(MoviraLnkmksIa, ATypeTheTableDoesNotKnowIsRefused)
{
    ASSERT_NE(start(ChCLID_LNKMKSINT), nullptr);
    NqSetAttrs(ia(), ChLNKMKSINTA_Type, NqIntToWord(8), NqTAG_END);
    for (NqINT bad : {-1, 9999, 0x7fffffff}) {
        NqSetAttrs(ia(), ChLNKMKSINTA_Type, NqIntToWord(bad), NqTAG_END);
        NqINT type = 0;
        NqGetAttrs(ia(), ChLNKMKSINTA_Type, &type, NqTAG_END);
        EXPECT_EQ(type, 8) << bad;
    }
}

// The chooser's release records one set of the running interactor's type; a press records none.
TEST_F(MoviraLnkmksIa, TheGadgetRecordsTheTypeAtTheRelease)
{
    ASSERT_NE(start(ChCLID_LNKMKSINT), nullptr);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    NqOBJ *gad = (NqOBJ *)NqObjectCreate(ChCLID_LNKMKSTOOLGAD, NqWGA_Parent, window, NqIAGADA_Interactor, ia(),
                                         NqIAGADA_Prims, prims, NqTAG_END);
    ASSERT_NE(gad, nullptr);
    EXPECT_TRUE(NqSendMsgA3(gad, NqIAGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(ChLNKMKSINTA_Type)));
    NqMacroRecorderClear(macros);
    // Entry 4 of the chooser is the revolute joint (type 8).
    NqSendMsgA3(gad, ChLNKMKSTOOLGADM_TYPE, NqIntToWord(NqOGM_GADGETDOWN), NULL, NqIntToWord(4));
    EXPECT_EQ(recorded(), 0);
    NqSendMsgA3(gad, ChLNKMKSTOOLGADM_TYPE, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(4));
    EXPECT_EQ(recorded(), 1);
    NqINT type = 0;
    NqGetAttrs(ia(), ChLNKMKSINTA_Type, &type, NqTAG_END);
    EXPECT_EQ(type, 8);
    NqObjectDelete(gad);
    NqObjectDelete(window);
}

} // namespace
