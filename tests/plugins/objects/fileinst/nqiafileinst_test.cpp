// The file-instance interactor on real files: a dragged box keeps the contents' proportions and
// is normalised, an accept without points places the contents at their own size (or leaves
// nothing without a target), a drop puts the file instance under the drop point.
#include "nqfinst_fixture.h"
#include "nqia/nqianp.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqwin/nqview.h"

namespace {

using namespace finsttest;

class FinstInteractor : public FinstTest {
  protected:
    NqOBJ *ia = nullptr;
    void SetUp() override
    {
        FinstTest::SetUp();
        ASSERT_TRUE(NqRegisterIaFileInstanceClass(app));
        ASSERT_TRUE(save_cube("c.nqd", {{1, 1, 1}, {2, 1, 4}}));
        ia = (NqOBJ *)NqObjectCreate(NqCLID_IAFILEINSTANCE, NqIAFINSTA_FileName, path("c.nqd").c_str(), NqTAG_END);
        ASSERT_NE(ia, nullptr);
    }
    void TearDown() override
    {
        if (ia) NqObjectDelete(ia);
        FinstTest::TearDown();
    }
    NqOBJ *on_box(NqVECTOR p0, NqVECTOR p1, NqVECTOR p2, NqVECTOR p3)
    {
        NqOBJ *f = (NqOBJ *)NqSendMsg(ia, NqIARM_CREATECUBE, NqIARA_P0, &p0, NqIARA_P1, &p1, NqIARA_P2, &p2, NqIARA_P3,
                                      &p3, NqTAG_END);
        return f ? in_scene(f) : nullptr;
    }
};

TEST_F(FinstInteractor, ADraggedBoxKeepsTheProportionsAndIsNormalised)
{
    NqOBJ *f = on_box({0, 0, 0}, {3, 0, 0}, {0, 1, 0}, {0, 0, 1});
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(text(f, NqRA_Name), "c.nqd");
    EXPECT_LT(dist(vec(f, NqFINSTA_P1), {3, 0, 0}), 1e-9);
    EXPECT_LT(dist(vec(f, NqFINSTA_P2), {0, 1.5, 0}), 1e-9);
    EXPECT_LT(dist(vec(f, NqFINSTA_P3), {0, 0, 6}), 1e-9);
    // Dragged from right to left: P0 is the left corner, its first edge along +hor.
    f = on_box({3, 0, 0}, {0, 0, 0}, {3, 1, 0}, {3, 0, 1});
    ASSERT_NE(f, nullptr);
    EXPECT_LT(dist(vec(f, NqFINSTA_P0), {0, 0, 0}), 1e-9);
    EXPECT_LT(dist(vec(f, NqFINSTA_P1), {3, 0, 0}), 1e-9);
    NqSetAttrs(ia, NqIAFINSTA_FullGeometry, nqw(5), NqTAG_END);
    EXPECT_EQ(num(ia, NqIAFINSTA_FullGeometry), 1);
}

TEST_F(FinstInteractor, AFileThatCannotBeLoadedLeavesTheBoxAsDrawn)
{
    NqSetAttrs(ia, NqIAFINSTA_FileName, path("missing.nqd").c_str(), NqTAG_END);
    NqOBJ *f = on_box({0, 0, 0}, {3, 0, 0}, {0, 1, 0}, {0, 0, 1});
    ASSERT_NE(f, nullptr);
    EXPECT_LT(dist(vec(f, NqFINSTA_P2), {0, 1, 0}), 1e-9);
    NqSetAttrs(ia, NqIAFINSTA_FileName, "", NqTAG_END);
    f = on_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(text(f, NqRA_Name), "file instance");
}

TEST_F(FinstInteractor, AnAcceptWithoutPointsPlacesTheContentsAtTheirSize)
{
    NqSetAttrs(ia, NqIAA_Layer, prims, NqTAG_END);
    const int before = NqObjectLayerCount(prims);
    NqSendMsgA(ia, NqIAM_ACCEPT, NULL);
    ASSERT_EQ(NqObjectLayerCount(prims), before + 1);
    NqOBJ *f = NqObjectLayerGet(prims, before);
    ASSERT_TRUE(f && NqObjectIsOfKind(f, NqCLID_FILEINSTANCE));
    NqVECTOR p0 = vec(f, NqFINSTA_P0), p1 = vec(f, NqFINSTA_P1), p3 = vec(f, NqFINSTA_P3);
    NqSendMsgA3(f, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p0);
    NqSendMsgA3(f, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p1);
    NqSendMsgA3(f, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p3);
    EXPECT_LT(dist(p0, {1, 1, 1}), 1e-9);
    EXPECT_NEAR(dist(p0, p1), 2, 1e-9);
    EXPECT_NEAR(dist(p0, p3), 4, 1e-9);
    EXPECT_EQ(num(ia, NqIARA_IgnoreAccept), 0);
}

TEST_F(FinstInteractor, ADropPutsTheFileUnderThePoint)
{
    NqCOORDSYS cs = {{10, 20, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int before = NqObjectLayerCount(prims);
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_IAFILEINSTANCE, NqIAFINSTCM_FILEDROPHANDLER, &cs, NULL, (void *)"x"), nullptr);
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_IAFILEINSTANCE, NqIAFINSTCM_FILEDROPHANDLER, &cs, prims, (void *)""), nullptr);
    NqOBJ *f = (NqOBJ *)NqSendClassMsgA3(NqCLID_IAFILEINSTANCE, NqIAFINSTCM_FILEDROPHANDLER, &cs, prims,
                                         (void *)path("c.nqd").c_str());
    ASSERT_NE(f, nullptr);
    NqVECTOR origin = {0, 0, 0};
    NqSendMsgA3(f, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
    EXPECT_NEAR(origin.r, 10, 1e-9);
    EXPECT_NEAR(origin.s, 20, 1e-9);
    EXPECT_NEAR(origin.t, 3, 1e-9); // the height along the plane's normal is kept (the contents' middle)
    EXPECT_EQ(children(f), 1);      // the contents were loaded at once
    EXPECT_EQ(NqObjectLayerCount(prims), before + 1);
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL)); // one step
    EXPECT_EQ(NqObjectLayerCount(prims), before);
}

// Registered with the view as the plug-in registers it, a file dropped on a view becomes one file
// instance at the drop point; the scene file is not loaded into the layer as well.
TEST_F(FinstInteractor, AFileDroppedOnAViewBecomesAFileInstanceAtThePoint)
{
    ASSERT_TRUE(NqSendClassMsgA3(NqCLID_VIEW, NqVCM_REGISTERFILEDROPHANDLER_ALT, nqw(NqCLID_IAFILEINSTANCE), NULL,
                                 nqw(NqIAFINSTCM_FILEDROPHANDLER)));
    EXPECT_EQ(NqSendClassMsgA3(NqCLID_VIEW, NqVCM_REGISTERFILEDROPHANDLER_ALT, nqw(0), NULL, nqw(1)), nullptr);
    const NqCOORDSYS cs = {{-4, 6, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int before = NqObjectLayerCount(prims);
    EXPECT_EQ(NqHostViewDropFile(prims, path("c.nqd").c_str(), &cs), 1);
    ASSERT_EQ(NqObjectLayerCount(prims), before + 1);
    NqOBJ *f = nullptr;
    for (int i = 0; i < NqObjectLayerCount(prims); i++)
        if (NqObjectIsOfKind(NqObjectLayerGet(prims, i), NqCLID_FILEINSTANCE)) f = NqObjectLayerGet(prims, i);
    ASSERT_NE(f, nullptr);
    NqVECTOR origin = {0, 0, 0};
    NqSendMsgA3(f, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
    EXPECT_NEAR(origin.r, -4, 1e-9);
    EXPECT_NEAR(origin.s, 6, 1e-9);
    // A plane without a normal places the object at the point itself, never at NaN.
    const NqCOORDSYS flat = {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    NqOBJ *g = (NqOBJ *)NqSendClassMsgA3(NqCLID_IAFILEINSTANCE, NqIAFINSTCM_FILEDROPHANDLER, (void *)&flat, prims,
                                         (void *)path("c.nqd").c_str());
    ASSERT_NE(g, nullptr);
    NqVECTOR at = {0, 0, 0};
    NqSendMsgA3(g, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &at);
    EXPECT_NEAR(at.r, 1, 1e-9);
    EXPECT_NEAR(at.s, 2, 1e-9);
    EXPECT_NEAR(at.t, 3, 1e-9);
    // A drop without a layer is refused before any handler sees it.
    EXPECT_EQ(NqHostViewDropFile(NULL, path("c.nqd").c_str(), &cs), -1);
}

} // namespace
