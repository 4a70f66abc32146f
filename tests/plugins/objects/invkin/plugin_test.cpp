// The inverse-kinematics plug-in's entry: in a host without GUI classes only the handle (and
// its wire where the wire library is) is registered and nothing fails; in the whole host every
// class is, the selection tool bar shows the bind bar and the weight gadget for handles, and
// the intensity interactor and its selection helper know the handle's radius and hit test.
#include <gtest/gtest.h>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiaregistry.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "selgad/s3cobind.h"
#include "support/host_libraries.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

namespace {

class InvKinEntry : public AppFixture {
  protected:
    void load()
    {
        const std::string file = std::string(nqtest::plugin_dir()) + "/nqinvkin" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
    }
};

const NqCLID gui_classes[] = {NqCLID_IAINVKIN, NqCLID_INVKINTOOL, NqCLID_INVKINGADGET, NqCLID_INVKINCONTROLGADGET};

TEST_F(InvKinEntry, AHostWithoutGuiClassesGetsTheHandleAlone)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    ASSERT_TRUE(NqRegisterObjClasses(app));
    ASSERT_TRUE(NqRegisterLayerClasses(app));
    load();
    EXPECT_NE(NqClassFind(NqCLID_INVKIN), nullptr);
    for (NqCLID id : gui_classes) EXPECT_EQ(NqClassFind(id), nullptr) << id;
    EXPECT_EQ(NqClassFind(NqCLID_WIINVKIN), nullptr);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(InvKinEntry, TheWholeHostGetsEveryClassAndItsRegistrations)
{
    ASSERT_TRUE(nqtest::register_host_libraries(app));
    load();
    for (NqCLID id : gui_classes) EXPECT_NE(NqClassFind(id), nullptr) << id;
    EXPECT_NE(NqClassFind(NqCLID_WIINVKIN), nullptr);
    NqINT centre = 0, radius = 0, hit = 0;
    ASSERT_TRUE(NqHostHandleRegistered(NqCLID_IAINTENSITY, NqCLID_INVKIN, &centre, &radius));
    EXPECT_EQ(centre, NqINVKINA_Position);
    EXPECT_EQ(radius, NqINVKINA_Radius);
    ASSERT_TRUE(NqHostHandleRegistered(NqCLID_SELHELPINTENSITY, NqCLID_INVKIN, &hit, NULL));
    EXPECT_EQ(hit, NqWIINVKINM_HITRADIUSHANDLE);
    std::vector<NqCLID> bars;
    for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
        NqCLID objclid = 0;
        const NqCLID bar = NqSelGadRegisteredBar(i, &objclid);
        if (objclid == NqCLID_INVKIN) bars.push_back(bar);
    }
    EXPECT_EQ(bars, (std::vector<NqCLID>{NqCLID_COBINDTOOLGADGET, NqCLID_INVKINCONTROLGADGET}));
    EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(NqINVKINA_Radius));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

} // namespace
