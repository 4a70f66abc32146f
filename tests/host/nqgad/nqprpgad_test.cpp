// The property-gadget root's page bindings: a page class may be installed before it exists,
// and a page class that then fails (its class never comes, or its creation fails) leaves the
// properties window showing and refreshing the other pages.
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqlayer/nqprimlayer.h"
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

// The materials and post-effects layers the last good page was created with.
NqOBJ *&created_materials()
{
    static NqOBJ *o = nullptr;
    return o;
}
NqOBJ *&created_posteffects()
{
    static NqOBJ *o = nullptr;
    return o;
}

// A page that shows the level's boolean: it asks for every refresh and counts them.
void *good_page_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj && method == NqPRPGADM_NEEDSUPDATE) return W(1);
    if ((NqOBJ *)cl != obj && method == NqPRPGADM_DOUPDATE) good_updates()++;
    if (method == NqRM_CREATE) {
        NqTAG *m = NqTagFind(NqPRPGADA_Materials, (NqTAG *)p3), *e = NqTagFind(NqPRPGADA_PostEffects, (NqTAG *)p3);
        created_materials() = m ? (NqOBJ *)m->value : nullptr;
        created_posteffects() = e ? (NqOBJ *)e->value : nullptr;
    }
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
        created_materials() = created_posteffects() = nullptr;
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

TEST_F(PageInstall, EveryPageGetsTheMaterialsAndPostEffectsLayersWhichLiveWhileTheWindowIsOpen)
{
    ASSERT_TRUE(install(CLID_GOODPAGE));
    if (!NqClassFind(CLID_GOODPAGE)) {
        ASSERT_TRUE(NqClassCreate(NqCLID_PROPERTIESGADGETS, CLID_GOODPAGE, good_page_dispatch, 0, NqRCA_Name,
                                  "goodpage", NqTAG_END));
    }
    add(NqCLID_LEVEL);
    // The scene holds its layers with a reference of its own.
    NqOBJ *materials = (NqOBJ *)NqSendMsgA(NqObjectCreate(NqCLID_LAYER, NqTAG_END), NqRM_REF, NULL);
    NqOBJ *effects = (NqOBJ *)NqSendMsgA(NqObjectCreate(NqCLID_LAYER, NqTAG_END), NqRM_REF, NULL);
    const int layers = instances(NqCLID_LAYER);
    NqOBJ *pw = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Materials, materials,
                                        NqPRPWINA_PostEffects, effects, NqTAG_END);
    ASSERT_NE(pw, nullptr);
    NqSendMsgA(pw, NqPRPWINM_SHOWSELECTION, NULL);
    EXPECT_EQ(created_materials(), materials);
    EXPECT_EQ(created_posteffects(), effects);

    // The scene lets go of both layers: the open window still hands them to a rebuilt page.
    NqSendMsgA(materials, NqRM_UNREF, NULL);
    NqSendMsgA(effects, NqRM_UNREF, NULL);
    EXPECT_EQ(instances(NqCLID_LAYER), layers);
    NqSendMsgA(pw, NqPRPWINM_SHOWSELECTION, NULL);
    EXPECT_EQ(created_posteffects(), effects);
    NqObjectDelete(pw);
    EXPECT_EQ(instances(NqCLID_LAYER), layers - 2);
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
