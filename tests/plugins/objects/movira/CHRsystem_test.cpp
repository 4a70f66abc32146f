// The physics System class, as the loaded plug-in registers it, on a real scene: the search for
// System objects and the rebuild of the scene system from the bodies, markers and links of the
// scene, reached also through the plug-in's globals.
#include "nqobj/nqcube.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

class MoviraSystem : public MoviraTest {
  protected:
    NqOBJ *make(NqCLID clid, NqOBJ *parent = nullptr) { return add((NqOBJ *)NqObjectCreate(clid, NqTAG_END), parent); }
    template <class T>
    T *item(NqOBJ *obj, NqINT tag)
    {
        T *p = nullptr;
        NqGetAttrs(obj, tag, &p, NqTAG_END);
        return p;
    }
};

TEST_F(MoviraSystem, TheSearchFindsTheFirstSystemDepthFirst)
{
    ASSERT_NE(NqClassFind(ChCLID_SYSTEM), nullptr) << "registered by the loaded plug-in";
    NqOBJ *a = make(NqCLID_LEVEL), *inner = make(ChCLID_SYSTEM, a), *outer = make(ChCLID_SYSTEM);
    NqOBJ *cube = make(NqCLID_CUBE);
    struct Case {
        NqOBJ *start, *expected;
    } cases[] = {{nullptr, inner}, {scene, inner}, {outer, outer}, {cube, nullptr}};
    for (const Case &k : cases) {
        NqOBJ *found = cube; // overwritten
        EXPECT_TRUE(NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_GETSYSTEMLEVEL, &found, k.start, NULL));
        EXPECT_EQ(found, k.expected);
    }
    EXPECT_EQ(GLOBAL_VarsNqD->HI_GetSystemLevel(nullptr), inner);
    // Without a scene root nothing is searched.
    NqAppSetRoot(app, NULL);
    NqOBJ *found = cube;
    EXPECT_FALSE(NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_GETSYSTEMLEVEL, &found, NULL, NULL));
    EXPECT_EQ(found, cube);
    NqAppSetRoot(app, root);
}

// scene { System { Body { marker a }, marker g, link (a, g), link (a, lost) } }
TEST_F(MoviraSystem, ARebuildTwiceGivesTheSameLinksWithTheirMarkers)
{
    NqOBJ *sys = make(ChCLID_SYSTEM), *body = make(ChCLID_BODY, sys);
    NqOBJ *ma = make(ChCLID_MARKER, body), *mg = make(ChCLID_MARKER, sys);
    NqOBJ *l1 = make(ChCLID_LINK, sys), *l2 = make(ChCLID_LINK, sys);
    ChMarker *a = item<ChMarker>(ma, ChMARKERA_Marker), *g = item<ChMarker>(mg, ChMARKERA_Marker);
    ChLinkMarkers *link = dynamic_cast<ChLinkMarkers *>(item<ChLink>(l1, ChLINKA_Link));
    ChLinkMarkers *lost = dynamic_cast<ChLinkMarkers *>(item<ChLink>(l2, ChLINKA_Link));
    ASSERT_TRUE(a && g && link && lost);
    // Markers have no identifier until the link builders give them one.
    NqSetAttrs(ma, ChMARKERA_MarkerID, (void *)11, NqTAG_END);
    NqSetAttrs(mg, ChMARKERA_MarkerID, (void *)12, NqTAG_END);
    link->ReferenceMarkers(a, g);
    lost->ReferenceMarkers(a, nullptr);
    lost->SetMarkID2(-7);
    ChSystem *first = nullptr;
    for (int round = 0; round < 2; round++) {
        link->ReferenceMarkers(nullptr, nullptr); // only the identifiers are kept
        link->SetMarkID1(a->GetIdentifier());
        link->SetMarkID2(g->GetIdentifier());
        EXPECT_EQ(GLOBAL_VarsNqD->HI_Rebuild(), 1);
        ChSystem *system = link->GetSystem();
        ASSERT_NE(system, nullptr) << round;
        if (!first) first = system;
        EXPECT_EQ(system, first) << "the same scene system";
        EXPECT_EQ(link->GetMarker1(), a) << round;
        EXPECT_EQ(link->GetMarker2(), g) << round;
        EXPECT_EQ(lost->GetSystem(), nullptr) << "a link on a marker that is not there goes";
        EXPECT_EQ(system->GetNlinks(), 1);
        EXPECT_EQ(system->GetNbodies(), 1);
        EXPECT_EQ(system->GetNmarkers(), 2);
        EXPECT_EQ(a->GetBody(), item<ChBody>(body, ChBODYA_Body));
        ASSERT_NE(g->GetBody(), nullptr);
        EXPECT_TRUE(g->GetBody()->GetBodyFixed()) << "a marker outside a body is on the ground";
    }
}

} // namespace
