// The property-gadget root's page bindings: a page class may be installed before it exists,
// and a page class that then fails (its class never comes, or its creation fails) leaves the
// properties window showing and refreshing the other pages.
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqobj/nqlevel.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

enum : NqCLID { CLID_GOODPAGE = 3330, CLID_FAILINGPAGE = 3331, CLID_MISSINGPAGE = 3332 };

int &good_updates()
{
    static int n = 0;
    return n;
}

// A page that shows the level's boolean: it asks for every refresh and counts them.
void *good_page_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && method == NqPRPGADM_NEEDSUPDATE) return W(1);
    if ((NqOBJ *)cl != obj && method == NqPRPGADM_DOUPDATE) good_updates()++;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A page whose widget cannot be made: its creation deletes what the root made and fails.
void *failing_page_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (o) NqObjectDelete(o);
    return NULL;
}

class PageInstall : public LayerTest {
  protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        good_updates() = 0;
        ASSERT_TRUE(NqRegisterPropertiesWindowClass(app));
    }
    static void *install(NqCLID page)
    {
        return NqSendClassMsgA3(NqCLID_PROPERTIESGADGETS, NqPRPGADM_INSTALLPRPGADCLASS, W(page), W(NqCLID_LEVEL),
                                W(NqPRPGADT_SPECIFIC));
    }
};

TEST_F(PageInstall, APageThatFailsLeavesTheWindowShowingTheOthers)
{
    // Installed before their classes exist; the missing page's class never comes.
    for (NqCLID page : {CLID_MISSINGPAGE, CLID_FAILINGPAGE, CLID_GOODPAGE}) EXPECT_TRUE(install(page)) << page;
    ASSERT_TRUE(NqClassCreate(NqCLID_PROPERTIESGADGETS, CLID_FAILINGPAGE, failing_page_dispatch, 0, NqRCA_Name,
                              "failingpage", NqTAG_END));
    ASSERT_TRUE(NqClassCreate(NqCLID_PROPERTIESGADGETS, CLID_GOODPAGE, good_page_dispatch, 0, NqRCA_Name, "goodpage",
                              NqTAG_END));
    NqOBJ *level = add(NqCLID_LEVEL);
    const int packers = instances(NqCLID_PACKER);
    NqOBJ *pw = NqHostPropWinOpen(layer, NULL, NULL);
    ASSERT_NE(pw, nullptr);
    ASSERT_EQ(NqHostPropWinGadgetCount(pw), 1);
    EXPECT_EQ(NqCL_ID(NqHostPropWinGadget(pw, 0)), CLID_GOODPAGE);
    EXPECT_EQ(instances(CLID_FAILINGPAGE), 0);
    EXPECT_EQ(instances(NqCLID_PACKER), packers + 1); // the good page's own
    EXPECT_EQ(good_updates(), 1);

    // The window goes on working: a change of the level refreshes the page, a new selection
    // rebuilds it.
    NqSetAttrs(level, NqLEVA_Boolean, W(1), NqTAG_END);
    EXPECT_EQ(good_updates(), 2);
    EXPECT_EQ(I(NqSendMsgA(pw, NqPRPWINM_SHOWSELECTION, NULL)), 1);
    NqObjectDelete(pw);
    EXPECT_EQ(instances(CLID_GOODPAGE), 0);
    EXPECT_EQ(instances(NqCLID_PACKER), packers);
}

TEST_F(PageInstall, AClassInstalledTwiceIsKeptOnceAndAnUnknownKindIsRefused)
{
    const int before = NqPrpGadBindingCount();
    EXPECT_TRUE(install(CLID_MISSINGPAGE));
    EXPECT_TRUE(install(CLID_MISSINGPAGE));
    EXPECT_EQ(NqPrpGadBindingCount(), before + 1);
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_PROPERTIESGADGETS, NqPRPGADM_INSTALLPRPGADCLASS, W(CLID_GOODPAGE),
                                  W(NqCLID_LEVEL), W(9)));
    EXPECT_FALSE(install(0));
    EXPECT_EQ(NqPrpGadBindingCount(), before + 1);
}

} // namespace
