// The links between markers that a system holds, forgets with their markers and references
// again by marker identifier.
#include <gtest/gtest.h>

#include "chrono/chglobals.h"
#include "chrono/chobjects.h"

namespace {

using namespace chrono;

TEST(ChLinkMarkers, SystemsReferenceLinksAgainByMarkerIdentifier)
{
    DLL_CreateGlobals();
    {
        // The inner block ends before DLL_DeleteGlobals runs, so the system, links and markers are
        // destroyed while the globals still exist.
        ChSystem system;
        ChSharedPtr<ChMarker> m1(new ChMarker()), m2(new ChMarker()), m3(new ChMarker());
        for (auto *m : {&m1, &m2, &m3}) EXPECT_TRUE(system.AddMarker(*m));
        // Adding a marker the system already holds returns false and takes no further reference,
        // which the count of 1 at the end of the test depends on.
        EXPECT_FALSE(system.AddMarker(m1)) << "once";
        ChSharedPtr<ChLinkMarkers> link(new ChLinkMarkers());
        link->ReferenceMarkers(m1.get(), m2.get());
        EXPECT_TRUE(system.AddLink(ChSharedPtr<ChLink>(link)));
        EXPECT_EQ(link->GetSystem(), &system);

        // Written and read back, the link knows the markers only by their identifiers.
        ChStreamOutBinaryMemory out;
        out.AbstractWrite(link.get());
        ChStreamInBinaryMemory in(out.GetBytes());
        ChSharedPtr<ChLink> back(in.AbstractReadCreate<ChLink>());
        ChLinkMarkers *lm = dynamic_cast<ChLinkMarkers *>(back.get());
        ASSERT_NE(lm, nullptr);
        EXPECT_STREQ(back->GetRTTI()->GetName(), "ChLinkMarkers");
        EXPECT_EQ(lm->GetMarker1(), nullptr);
        EXPECT_EQ(lm->GetMarkID2(), m2->GetIdentifier());
        // The first link leaves before its copy enters, so the link count checked below covers the
        // copy and the stray alone.
        system.RemoveLink(link.get());
        EXPECT_EQ(link->GetSystem(), nullptr);
        EXPECT_TRUE(system.AddLink(back));

        // A link on a marker the system does not hold goes.
        ChSharedPtr<ChLinkMarkers> stray(new ChLinkMarkers());
        stray->SetMarkID1(m1->GetIdentifier());
        stray->SetMarkID2(-5);
        system.AddLink(ChSharedPtr<ChLink>(stray));
        // Of the two links held, the copy finds both its markers and stays, while the stray finds
        // m1 but nothing for -5 and is dropped, which also clears its system pointer.
        EXPECT_EQ(system.Reference_LM_byID(), 1);
        ASSERT_EQ(system.GetNlinks(), 1);
        EXPECT_EQ(lm->GetMarker1(), m1.get());
        EXPECT_EQ(lm->GetMarker2(), m2.get());
        EXPECT_EQ(stray->GetSystem(), nullptr);

        // A marker removed is forgotten by its links, which keep its identifier.
        EXPECT_TRUE(system.RemoveMarker(m2.get()));
        EXPECT_EQ(lm->GetMarker2(), nullptr);
        EXPECT_EQ(lm->GetMarkID2(), m2->GetIdentifier());
        EXPECT_EQ(system.SearchMarker(m2->GetIdentifier()), nullptr);
        EXPECT_EQ(system.SearchMarker(m3->GetIdentifier()), m3.get());
        system.Clear();
        EXPECT_EQ(back->GetSystem(), nullptr);
        // The one reference left is m1's own: the system has let go, and a link given a plain
        // pointer adds none.
        EXPECT_EQ(m1->ReferenceCount(), 1);
    }
    DLL_DeleteGlobals();
}

TEST(ChLinkMarkers, ABodyRemovedLeavesItsMarkersOnNoBody)
{
    // The bound of 3 is met by this body and two more; the two links added in between use up none
    // of it.
    ChSystem system(3);
    ChSharedPtr<ChBody> body(new ChBody());
    ChSharedPtr<ChMarker> m(new ChMarker());
    m->SetBody(body.get());
    system.AddBody(body);
    system.AddMarker(m);
    EXPECT_TRUE(system.AddLink(ChSharedPtr<ChLink>(new ChLinkMarkers())));
    EXPECT_TRUE(system.AddLink(ChSharedPtr<ChLink>(new ChLinkMarkers()))) << "the bound is of bodies alone";
    EXPECT_TRUE(system.AddBody(ChSharedPtr<ChBody>(new ChBody())));
    EXPECT_TRUE(system.AddBody(ChSharedPtr<ChBody>(new ChBody())));
    EXPECT_FALSE(system.AddBody(ChSharedPtr<ChBody>(new ChBody()))) << "full with three bodies";
    system.RemoveBody(body.get());
    // The shared pointer still keeps the body alive here, so the NULL comes from the removal and
    // not from the body's destruction.
    EXPECT_EQ(m->GetBody(), nullptr);
}

} // namespace
