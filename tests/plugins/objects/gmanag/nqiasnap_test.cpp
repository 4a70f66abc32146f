// Snapping on real triangles: the fans of rays each direction casts (counts and order), the
// range, the contacts, the rotation onto the surface normal, the filter that keeps an object
// out of its own world, "NqSnap" without tags, the sampling kept within its bounds, and the
// interactor's accept over the selection.
#include "support/gmanag_ia_fixture.h"

#include <string>

#include "core/nqmatrix.h"
#include "nqcode/nqfiler.h"
#include "nqwin/nqwinstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqiasnap.h"

namespace iasnap_test {

// Puts an unselected floor under every test, so that snaps of the selection move the test's own
// boxes and rays cast downwards have a surface to meet. The tests place objects with box(), snap
// them with snap() or a message of their own, and read the result through space().
class SnapTest : public gmia::IaGmTest {
  protected:
    NqOBJ *floor_ = nullptr;
    void SetUp() override
    {
        IaGmTest::SetUp();
        floor_ = box({-10, -1, -10}, {20, 1, 20}, {0, 0, 0}); // its top at y = 0
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
    }
    void TearDown() override
    {
        // Done for every test, whether it started the log or not, so that no logging carries over
        // into the next.
        NqHostRayLogStop();
        IaGmTest::TearDown();
    }
    // A cube of edges `size` whose corner lies at `corner` from its pivot, the pivot at `pivot`.
    NqOBJ *box(NqVECTOR corner, NqVECTOR size, NqVECTOR pivot, bool select = false)
    {
        // The corner is given relative to the pivot, which is still at the origin here; the
        // translation then carries the whole cube to its place. With corner (-0.5,-0.5,-0.5) and
        // size 1 the pivot is the centre, with corner (0,0,0) it is the lowest corner.
        NqOBJ *c = cube(corner, size);
        NqMATRIX m;
        NqMxTranslate(m, pivot.r, pivot.s, pivot.t);
        NqSendMsgA3(c, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m);
        // A new cube is selected, so one that is meant as scenery has to be taken out again.
        if (!select) NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, c);
        return c;
    }
    // The origin of the result is where the pivot lies in the scene, which is what most checks
    // compare.
    static NqCOORDSYS space(NqOBJ *o)
    {
        NqCOORDSYS cs = {};
        NqGetAttrs(o, NqPRIMA_ObjectSpace, &cs, NqTAG_END);
        return cs;
    }
    // Sends "NqSnap" for one target with the layer locked exclusively around it. Only the primary
    // direction is given, so one pass runs. The range travels by address, which is good for the
    // length of the call. A non-null answer does not mean that the object moved: an object out of
    // range and a direction of NONE give one too.
    void *snap(NqOBJ *target, int dir, int sampling, NqFLOAT range, int contact, int rotaxis = NqSNAPROTAX_ANY)
    {
        NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        void *answer =
            NqSendEMsg(prims, (char *)"NqSnap", NqIASNAPA_Target, target, NqIASNAPA_PrimarySnapDir, NqIntToWord(dir),
                       NqIASNAPA_Sampling, NqIntToWord(sampling), NqIASNAPA_SnapRange, &range, NqIASNAPA_SnapContact,
                       NqIntToWord(contact), NqIASNAPA_RotateAxis, NqIntToWord(rotaxis), NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
        return answer;
    }
};

// A macro rather than a function, so that a failure is reported at the line of the check. The
// first argument is evaluated several times and must have no side effects. Each component may be
// off by less than 1e-9.
#define EXPECT_AT(v, x, y, z)                                                                                          \
    EXPECT_TRUE(fabs((v).r - (x)) < 1e-9 && fabs((v).s - (y)) < 1e-9 && fabs((v).t - (z)) < 1e-9)                      \
        << (v).r << ", " << (v).s << ", " << (v).t

TEST_F(SnapTest, TheFansOfEachDirection)
{
    // At y = 50 with a range of 1 the floor is far out of reach, so one object serves all the
    // cases from the same position.
    NqOBJ *obj = box({0, 0, 0}, {1, 1, 1}, {0, 50, 0}); // nothing within reach: it stays
    // The rows show how the counts grow. A single axis casts 2 rays, even at sampling 3. A plane
    // casts 4 for each step of sampling: 4, 8 and 12 at 1, 2 and 3.
    struct Case {
        int dir, sampling;
        size_t rays;
    } cases[] = {
        {NqSNAPDIR_ALL, 1, 6},     {NqSNAPDIR_ALL, 2, 26}, {NqSNAPDIR_ALL, 3, 54},
        {NqSNAPDIR_ALL, 10, 546},  {NqSNAPDIR_X, 1, 2},    {NqSNAPDIR_Y, 3, 2},
        {NqSNAPDIR_Z, 1, 2},       {NqSNAPDIR_XY, 1, 4},   {NqSNAPDIR_YZ, 2, 8},
        {NqSNAPDIR_XZ, 3, 12},     {NqSNAPDIR_NONE, 1, 0}, {NqSNAPDIR_ALL, 0, 6}, // a sampling of 0 is taken as 1
        {NqSNAPDIR_ALL, 1000, 546}};                                              // and a huge one as 10
    for (const Case &c : cases) {
        // Started anew for each case, so that the size checked below counts that case's rays
        // alone.
        NqHostRayLogStart();
        EXPECT_TRUE(snap(obj, c.dir, c.sampling, 1, NqSNAP_PIVOT));
        EXPECT_EQ(NqHostRayLog().size(), c.rays) << c.dir << " " << c.sampling;
    }
    // the order of the first pass at sampling 1: +norm, +hor, -norm, -hor, +vert, -vert
    NqHostRayLogStart();
    snap(obj, NqSNAPDIR_ALL, 1, 1, NqSNAP_PIVOT);
    // The object is not turned, so its norm, hor and vert axes are the scene's z, x and y.
    const NqVECTOR order[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // Fatal, because the loop below indexes six entries of the log.
    ASSERT_EQ(NqHostRayLog().size(), 6u);
    for (int i = 0; i < 6; i++) EXPECT_AT(NqHostRayLog()[i].dir, order[i].r, order[i].s, order[i].t);
    // The rays start from the pivot, which here is a corner of the cube and not its centre.
    EXPECT_AT(NqHostRayLog()[0].origin, 0, 50, 0);
    EXPECT_AT(space(obj).origin, 0, 50, 0);
}

TEST_F(SnapTest, ContactsRangeAndTheObjectLeftOutOfItsOwnWorld)
{
    // The cubes have their centre as pivot, half an edge above their lowest face. Contact by the
    // pivot sinks the cube to y = 0, while the other two contacts leave the pivot at 0.5. From 150
    // up, the floor is beyond the range of 100 and nothing moves.
    struct Case {
        const char *name;
        NqFLOAT height, range;
        int contact;
        NqFLOAT pivot_y; // where the pivot ends
    } cases[] = {
        {"pivot on the hit point", 3, 100, NqSNAP_PIVOT, 0},
        {"bounding box on the floor", 3, 100, NqSNAP_BBOX, 0.5},
        {"surface on the floor", 3, 100, NqSNAP_SURFACE, 0.5},
        {"out of range", 150, 100, NqSNAP_BBOX, 150},
    };
    for (const Case &c : cases) {
        // centred on its pivot: unfiltered, every ray would meet its own faces first
        NqOBJ *obj = box({-0.5, -0.5, -0.5}, {1, 1, 1}, {0, c.height, 0});
        EXPECT_TRUE(snap(obj, NqSNAPDIR_ALL, 1, c.range, c.contact)) << c.name;
        const NqCOORDSYS cs = space(obj);
        EXPECT_NEAR(cs.origin.s, c.pivot_y, 1e-6) << c.name;
        EXPECT_NEAR(cs.origin.r, 0, 1e-6) << c.name;
        EXPECT_NEAR(cs.vert.s, 1, 1e-9) << c.name << ": the up axis stays up";
        // Removed before the next round, or the next cube would meet this one instead of the
        // floor: after the pivot case its top is at y = 0.5.
        NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_DELETEOBJECT, NULL, NULL, obj);
        NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
}

TEST_F(SnapTest, TheAxisNearestTheNormalTurnsOntoIt)
{
    // tilted by 30 degrees about z: its vert axis is the nearest to the floor's normal
    NqOBJ *obj = box({-0.5, -0.5, -0.5}, {1, 1, 1}, {0, 0, 0});
    NqMATRIX turn, move;
    const NqVECTOR centre = {0, 0, 0}, zaxis = {0, 0, 1};
    // Turned while the pivot is at the origin, the point the rotation goes round, and lifted to y
    // = 3 afterwards.
    NqMxRotate(turn, &centre, &zaxis, M_PI / 6);
    NqSendMsgA3(obj, NqPRIMM_PRECONCATMATRIX, NULL, NULL, turn);
    NqMxTranslate(move, 0, 3, 0);
    NqSendMsgA3(obj, NqPRIMM_PRECONCATMATRIX, NULL, NULL, move);
    EXPECT_TRUE(snap(obj, NqSNAPDIR_Y, 1, 100, NqSNAP_PIVOT));
    NqCOORDSYS cs = space(obj);
    // Normalised because only the direction of the axis matters here, not its length.
    VNorm(&cs.vert);
    EXPECT_AT(cs.vert, 0, 1, 0);
    EXPECT_NEAR(cs.origin.s, 0, 1e-9);
    // rotate axis Z with rotation NONE only moves it
    NqOBJ *other = box({-0.5, -0.5, -0.5}, {1, 1, 1}, {5, 2, 0});
    NqSendMsgA3(other, NqPRIMM_PRECONCATMATRIX, NULL, NULL, turn);
    NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // Sent directly because snap() has no argument for the kind of rotation.
    NqSendEMsg(prims, (char *)"NqSnap", NqIASNAPA_Target, other, NqIASNAPA_PrimarySnapDir, NqIntToWord(NqSNAPDIR_Y),
               NqIASNAPA_RotateType, NqIntToWord(NqSNAPROT_NONE), NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    cs = space(other);
    // The tilt of 30 degrees gave the hor axis a y part of 0.5. Aligned with the floor it would be
    // 0. The sign depends on the sense of the turn, so it is left out.
    EXPECT_NEAR(fabs(cs.hor.s), sin(M_PI / 6), 1e-9) << "not turned";
}

// The second pass starts where the first left the object; of two walls as far away the one the
// earlier ray of the fan meets wins (+x before -x).
TEST_F(SnapTest, ThePassesRunInTurnAndTiesGoToTheEarlierRay)
{
    // Spans x = 5..6, y = -1..10 and z = -0.5..0.5, so a ray along x at z = 0 meets the middle of
    // its face at any height the object takes. The other wall mirrors it.
    box({0, -1, 0}, {1, 11, 1}, {5, 0, -0.5});   // a wall whose face is at x = 5
    box({-1, -1, 0}, {1, 11, 1}, {-5, 0, -0.5}); // and one at x = -5
    NqOBJ *obj = box({-0.5, -0.5, -0.5}, {1, 1, 1}, {0, 3, 0});
    NqFLOAT range = 100;
    NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    EXPECT_TRUE(NqSendEMsg(prims, (char *)"NqSnap", NqIASNAPA_Target, obj, NqIASNAPA_PrimarySnapDir,
                           NqIntToWord(NqSNAPDIR_Y), NqIASNAPA_SecondSnapDir, NqIntToWord(NqSNAPDIR_X),
                           NqIASNAPA_SnapContact, NqIntToWord(NqSNAP_BBOX), NqIASNAPA_RotateAxis,
                           NqIntToWord(NqSNAPROTAX_ANY), NqIASNAPA_SnapRange, &range, NqTAG_END));
    NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    // The Y pass puts the lowest face on the floor, with the pivot at 0.5. From there both walls
    // are 5 away; the +x ray wins and the box stops half an edge short, at 5 - 0.5 = 4.5. A tie
    // decided the other way would give -4.5.
    EXPECT_AT(space(obj).origin, 4.5, 0.5, 0);
}

TEST_F(SnapTest, NqSnapWithoutTagsSnapsTheSelectionByItsPivot)
{
    // Both are selected, with their lowest corner as pivot, so a pivot on the floor means y = 0
    // for each.
    NqOBJ *a = box({0, 0, 0}, {1, 1, 1}, {0, 7, 0}, true), *b = box({0, 0, 0}, {1, 1, 1}, {3, 2, 3}, true);
    const int before = steps();
    NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    EXPECT_TRUE(NqSendEMsg(prims, (char *)"NqSnap", NqTAG_END));
    NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    EXPECT_NEAR(space(a).origin.s, 0, 1e-9);
    EXPECT_NEAR(space(b).origin.s, 0, 1e-9);
    EXPECT_EQ(steps(), before + 1) << "one undo step";
    // A single undo has to bring back both heights, 7 and 2.
    ASSERT_TRUE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_NEAR(space(a).origin.s, 7, 1e-9);
    EXPECT_NEAR(space(b).origin.s, 2, 1e-9);
}

TEST_F(SnapTest, TheInteractorSnapsTheSelectionOnAccept)
{
    NqOBJ *obj = box({0, 0, 0}, {1, 1, 1}, {0, 3, 0}, true);
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IASNAP, 1);
    ASSERT_NE(ia, nullptr);
    NqSetAttrs(ia, NqIASNAPA_Sampling, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqIASNAPA_Sampling), 1) << "kept within its bounds";
    NqSetAttrs(ia, NqIASNAPA_Sampling, NqIntToWord(99), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqIASNAPA_Sampling), 10);
    // Back to a sampling of 1 after the two values that were clamped, so the accept casts the
    // smallest fan.
    NqSetAttrs(ia, NqIASNAPA_Sampling, NqIntToWord(1), NqTAG_END);
    NqFLOAT range = -1;
    NqGetAttrs(ia, NqIASNAPA_SnapRange, &range, NqTAG_END);
    EXPECT_EQ(range, 100.0);
    NqIaDriverClick(driver, 300, 200); // clicks pick nothing
    NqIaDriverAccept(driver, NULL);
    // The pivot is the lowest corner, so contact by the pivot and contact by the box would both
    // end at 0.
    EXPECT_NEAR(space(obj).origin.s, 0, 1e-9) << "its lowest corner on the floor";
    EXPECT_STREQ(NqIaDriverStatus(driver), "Objects snapped");
}

TEST_F(SnapTest, ADroppedManagerSnapsWithItsOwnSettings)
{
    // With NONE the handler answers null and the manager stays at y = 4; with Y it answers
    // non-null and the manager drops to 0. The settings come from the manager itself, as the
    // message carries only the plane, the layer and the object.
    for (int dir : {NqSNAPDIR_NONE, NqSNAPDIR_Y}) {
        NqOBJ *gm = (NqOBJ *)NqObjectCreate(NqCLID_GMPACKER, NqGMA_PrimarySnapDir, NqIntToWord(dir), NqGMA_SnapContact,
                                            NqIntToWord(NqSNAP_PIVOT), NqGMA_Sampling, NqIntToWord(0), NqTAG_END);
        ASSERT_NE(gm, nullptr);
        NqMATRIX m;
        NqMxTranslate(m, 0, 4, 0);
        NqSendMsgA3(gm, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, gm);
        // The plane of the floor's top: axes x and -z, and y as their cross product.
        NqCOORDSYS plane = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
        void *answer = NqSendClassMsgA3(NqCLID_IASNAP, NqIASNAPCM_FILEDROPHANDLER, &plane, prims, gm);
        EXPECT_EQ(answer != NULL, dir != NqSNAPDIR_NONE);
        EXPECT_NEAR(space(gm).origin.s, dir == NqSNAPDIR_NONE ? 4 : 0, 1e-9);
    }
}

TEST_F(SnapTest, ManagersDroppedInASceneFileSnapOntoTheFloor)
{
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    const int dirs[] = {NqSNAPDIR_Y, NqSNAPDIR_NONE};
    // The first manager lies at x = 0 and snaps along Y, the second at x = 3 and has no direction.
    // Both start at y = 4.
    for (int i = 0; i < 2; i++) {
        NqOBJ *gm =
            (NqOBJ *)NqObjectCreate(NqCLID_GMPACKER, NqRA_Name, i ? "stays" : "snaps", NqGMA_PrimarySnapDir,
                                    NqIntToWord(dirs[i]), NqGMA_SnapContact, NqIntToWord(NqSNAP_PIVOT), NqTAG_END);
        NqMATRIX m;
        NqMxTranslate(m, 3 * i, 4, 0);
        NqSendMsgA3(gm, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m);
        NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, gm);
    }
    const std::string path = home.path() + "/dropped.scn";
    NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
    ASSERT_TRUE(NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END));
    NqObjectDelete(filer);
    // Deleted before the drop, so the managers found in the layer afterwards can only come from
    // the file.
    NqObjectDelete(scene);
    NqCOORDSYS plane = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    // The answer counts both managers, although only one of them moves.
    EXPECT_EQ(NqHostViewDropFile(prims, path.c_str(), &plane), 2);
    ASSERT_EQ(NqObjectLayerCount(prims), 3); // the floor and the two managers
    for (int i = 1; i < 3; i++) {
        NqOBJ *gm = NqObjectLayerGet(prims, i);
        // The name tells which of the two this is, so the check does not depend on the order they
        // were loaded in.
        char *name = nullptr;
        NqGetAttrs(gm, NqRA_Name, &name, NqTAG_END);
        EXPECT_NEAR(space(gm).origin.s, std::string(name) == "snaps" ? 0 : 4, 1e-9) << name;
    }
    // A file that can't be opened gives -1, distinct from a count of objects.
    EXPECT_EQ(NqHostViewDropFile(prims, (home.path() + "/missing.scn").c_str(), &plane), -1);
}

// A host without ray engines: the accept reports that nothing was snapped instead of its
// "Objects snapped".
class SnapWithoutRaysTest : public gmia::IaGmTest {
  protected:
    void SetUp() override
    {
        // Cleared before the base SetUp runs, so that the host is set up without ray engines from
        // the start.
        with_rays = false;
        IaGmTest::SetUp();
    }
};

TEST_F(SnapWithoutRaysTest, TheAcceptReportsTheFailure)
{
    // Selected as it is made, so the accept does have an object to snap and fails for want of rays
    // alone.
    cube({0, 3, 0});
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IASNAP, 1);
    ASSERT_NE(ia, nullptr);
    // Leaves the accept as the only source of the one error expected below.
    clearErrors();
    NqIaDriverAccept(driver, NULL);
    EXPECT_EQ(errors().size(), 1u);
    const char *status = NqIaDriverStatus(driver);
    // The status may be null, which also passes; it is streamed only on failure, when it can't be
    // null.
    EXPECT_TRUE(!status || std::string(status) != "Objects snapped") << status;
}

} // namespace iasnap_test
