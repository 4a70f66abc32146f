// The deformers' interactor base through the host's interactor driver: with nothing dragged
// the accept fits a deformer to the oriented box of the first selected object, and with
// nothing selected it makes none; either way the construction plane is restored.
#include "host/nqia/nqiatest.h"
#include "nqia/nqiarect.h"
#include "nqobj/nqcube.h"
#include "oops/nqplugins.h"
#include "plugins/objects/warp/nqwarp.h"
#include "support/nqtestdirs.h"

namespace {

enum : NqCLID { CLID_TESTWARPIA = 3343 };

// The warp interactor's part: a warp on the box it is given.
void *testwarpia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqIARM_CREATECUBE) {
        NqTAG *t = (NqTAG *)p3;
        return NqObjectCreate(NqCLID_WARP, NqWARPBASEA_P0, NqTagVal(t, NqIARA_P0, NULL), NqWARPBASEA_P1,
                              NqTagVal(t, NqIARA_P1, NULL), NqWARPBASEA_P2, NqTagVal(t, NqIARA_P2, NULL),
                              NqWARPBASEA_P3, NqTagVal(t, NqIARA_P3, NULL), NqTAG_END);
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class WarpIa : public iatest::IaDriverTest {
  protected:
    void SetUp() override
    {
        IaDriverTest::SetUp();
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqwarp" NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
        ASSERT_TRUE(NqClassCreate(NqCLID_IAWARPBASE, CLID_TESTWARPIA, testwarpia_dispatch, 0, NqRCA_Name, "testwarpia",
                                  NqTAG_END));
    }
};

TEST_F(WarpIa, AnAcceptWithoutDragFitsTheBoxToTheSelection)
{
    NqOBJ *ia = NqIaDriverStart(driver, CLID_TESTWARPIA, 0);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(get_int(ia, NqIARA_Extruded), 1);
    EXPECT_EQ(get_int(ia, NqIARA_ObjectType), NqIAROT_PARALLELMAP);
    NqVECTOR none = {0, 0, 0};
    EXPECT_EQ(NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, &none), nullptr) << "nothing selected: nothing made";

    NqVECTOR p0 = {1, 2, 3}, p1 = {3, 2, 3}, p2 = {1, 5, 3}, p3 = {1, 2, 4};
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                          &p3, NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, cube);
    NqSendMsgA3(prims, NqPLAYM_CONSIDERSELECT, NULL, NULL, cube);
    ia = NqIaDriverStart(driver, CLID_TESTWARPIA, 0);
    ASSERT_NE(ia, nullptr);
    NqOBJ *warp = (NqOBJ *)NqSendMsgA3(ia, NqIAM_ACCEPT, NULL, NULL, &none);
    ASSERT_NE(warp, nullptr);
    NqVECTOR got = {-1, -1, -1};
    NqGetAttrs(warp, NqWARPBASEA_P2, &got, NqTAG_END);
    EXPECT_NEAR(got.s, 5, 1e-9);
    EXPECT_NEAR(got.r, 1, 1e-9);
    NqSendMsgA(warp, NqRM_UNREF, NULL); // the reference the accept handed over
}

} // namespace
