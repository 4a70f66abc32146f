// The point-light creation interactor through the headless driver: the first click places the
// light, the second the point it shines toward and inserts it as one undo step; a subclass
// makes its own object or none. Its gadget is a control gadget showing nothing of its own.
#include <math.h>

#include "nqiatest.h"

#include "nqia/nqiagad.h"
#include "nqia/nqialsp.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqlight.h"

namespace lsp_test {

using namespace iatest;

// Clicks at two pixels through the driver and compares the light found in the primitive layer with
// the points those pixels map to. The fixture finds lights by kind, so other objects in the layer
// do not count. The subclass replaces only the method that makes the light, which leaves the click
// handling of the base class to be tested with nothing to insert.
enum : NqCLID { CLID_NOLIGHT = 3342 };

// A point-light interactor whose class makes nothing.
void *nolight_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Only the making of the object is answered here; the rest goes to the superclass, so the
    // clicks are handled as in the base class.
    if (method == NqIALSPM_NEWLIGHT) return NULL;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class LspTest : public IaDriverTest {
  protected:
    std::vector<NqOBJ *> lights() const
    {
        std::vector<NqOBJ *> found;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (NqObjectIsOfKind(NqObjectLayerGet(prims, i), NqCLID_LIGHTPOINT))
                found.push_back(NqObjectLayerGet(prims, i));
        return found;
    }
    NqVECTOR pixel(int x, int y)
    {
        NqVECTOR v = {0, 0, 0};
        EXPECT_TRUE(NqIaDriverMapPoint(driver, x, y, &v));
        return v;
    }
    static NqVECTOR vec(NqOBJ *o, NqINT tag)
    {
        // Starts at -1 so that an attribute the object does not fill in is not taken for the
        // origin.
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

bool same(const NqVECTOR &a, const NqVECTOR &b)
{
    return fabs(a.r - b.r) < 1e-9 && fabs(a.s - b.s) < 1e-9 && fabs(a.t - b.t) < 1e-9;
}

TEST_F(LspTest, TwoClicksInsertALightAtTheFirstShiningTowardTheSecondAsOneStep)
{
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IALSPOINT, 1);
    ASSERT_NE(ia, nullptr);
    // Counted after the start, so that only what the two clicks add is compared.
    const int before = steps(prims);
    NqIaDriverClick(driver, 320, 240);
    EXPECT_TRUE(lights().empty()) << "one click places nothing yet";
    NqIaDriverClick(driver, 384, 240);
    const std::vector<NqOBJ *> made = lights();
    ASSERT_EQ(made.size(), 1u);
    const NqVECTOR centre = pixel(320, 240), toward = pixel(384, 240);
    NqVECTOR ray;
    VSub(&ray, &toward, &centre);
    EXPECT_TRUE(same(vec(made[0], NqLSPA_Center), centre));
    EXPECT_TRUE(same(vec(made[0], NqLSPA_Ray), ray));
    EXPECT_EQ(steps(prims), before + 1);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_TRUE(lights().empty()) << "one undo takes it out";
}

TEST_F(LspTest, ASubclassWithoutAnObjectInsertsNothingAndStillAccepts)
{
    // The class has to exist before the driver can start an interactor of it by its id.
    ASSERT_TRUE(NqClassCreate(NqCLID_IALSPOINT, CLID_NOLIGHT, nolight_dispatch, 0, NqRCA_Name, "nolight", NqTAG_END));
    NqOBJ *ia = NqIaDriverStart(driver, CLID_NOLIGHT, 0);
    ASSERT_NE(ia, nullptr);
    NqIaDriverClick(driver, 320, 240);
    NqIaDriverClick(driver, 352, 208);
    EXPECT_TRUE(lights().empty());
    // The second click ends the input even though there was no object to insert.
    EXPECT_EQ(NqIaState(ia), NqIASTATE_ACCEPTED);
}

TEST_F(LspTest, TheGadgetIsAControlGadgetOfItsOwn)
{
    NqCLASS *cl = NqClassFind(NqCLID_IALSPGADGET);
    ASSERT_NE(cl, nullptr);
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_IALSPGADGET, NqTAG_END);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(g, NqCLID_IACONTROLGADGET));
    // The gadget itself shows nothing, but it must already own the manager that widgets of a
    // subclass are packed into.
    EXPECT_NE(NqIaGadObject(g, NqIAGADA_Gmanager), nullptr) << "its subclasses' widgets have a packer";
    NqObjectDelete(g);
}

} // namespace lsp_test
