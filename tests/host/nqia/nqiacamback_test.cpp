// The camera-backdrop interactor: started on the layer, directly or as a recorded action, one
// click puts a camera backdrop at the clicked point into the scene as one undo step; a cancel or
// an accept without a point places nothing.
#include "nqiatest.h"

#include "nqia/nqia2p.h"
#include "nqia/nqiacamback.h"
#include "nqobj/nqbackdrop.h"
#include "nqwin/nqcamera.h"

namespace {

using namespace iatest;

class CamBackTest : public IaDriverTest {
  protected:
    std::vector<NqOBJ *> backdrops() const
    {
        std::vector<NqOBJ *> found;
        NqINT n = 0;
        NqGetAttrs(prims, NqOLAYA_NumObjects, &n, NqTAG_END);
        for (int i = 0; i < n; i++)
            if (NqOBJ *o = NqObjectLayerGet(prims, i))
                if (NqObjectIsOfKind(o, NqCLID_CAMERABACKDROP)) found.push_back(o);
        return found;
    }
};

} // namespace

TEST_F(CamBackTest, RegistersOnceAsAOnePointInteractor)
{
    EXPECT_TRUE(NqRegisterIaCameraBackdropClass(app)); // again: the class is there
    NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_IACAMBACK, NqTAG_END);
    ASSERT_NE(ia, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_IA2P));
    EXPECT_EQ(get_int(ia, NqIA2PA_1P), 1);
    NqObjectDelete(ia);
}

TEST_F(CamBackTest, OneClickPlacesABackdropAsOneUndoStep)
{
    for (int through_macros : {0, 1}) {
        SCOPED_TRACE(through_macros);
        NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IACAMBACK, through_macros);
        ASSERT_NE(ia, nullptr);
        NqVECTOR at = {-99, -99, -99};
        ASSERT_TRUE(NqIaDriverMapPoint(driver, 400, 200, &at));
        const int before = steps(prims);
        NqIaDriverClick(driver, 400, 200);
        EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
        std::vector<NqOBJ *> made = backdrops();
        ASSERT_EQ(made.size(), 1u);
        NqFLOAT(*m)[4] = nullptr;
        NqGetAttrs(made[0], NqPRIMA_Matrix, &m, NqTAG_END);
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(m[0][3], at.r);
        EXPECT_FLOAT_EQ(m[1][3], at.s);
        EXPECT_FLOAT_EQ(m[2][3], at.t);
        EXPECT_EQ(steps(prims), before + 1);

        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_TRUE(backdrops().empty()); // the undone backdrop is freed (LeakSanitizer)
    }
}

TEST_F(CamBackTest, ACancelOrAnAcceptWithoutAPointPlacesNothing)
{
    for (int method : {NqIAM_CANCEL, NqIAM_ACCEPT}) {
        SCOPED_TRACE(method);
        ASSERT_NE(NqIaDriverStart(driver, NqCLID_IACAMBACK, 0), nullptr);
        if (method == NqIAM_ACCEPT)
            NqIaDriverAccept(driver, nullptr);
        else
            NqIaDriverSend(driver, method);
        EXPECT_TRUE(backdrops().empty());
        NqIaDriverClick(driver, 300, 300); // the finished input takes no more clicks
        EXPECT_TRUE(backdrops().empty());
    }
}
