// The look-at plug-in's entry: in a host without GUI classes only the look-at is registered
// and nothing fails; in the whole host every class is, the selection tool bars of a look-at
// are the bind bar and the constructor bar, and its point handles are registered with the
// selected-edge helper for the move interactor.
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
#include "plugins/objects/lookat/nqlookat.h"
#include "selgad/s3cobind.h"
#include "selgad/s3constructor.h"
#include "support/host_libraries.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

namespace {

class LookAtEntry : public AppFixture {
  protected:
    void load()
    {
        const std::string file = std::string(nqtest::plugin_dir()) + "/nqlookat" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
    }
};

const NqCLID gui_classes[] = {NqCLID_IALOOKAT, NqCLID_LOOKATTOOL, NqCLID_LOOKATGADGET, NqCLID_WILOOKAT};

TEST_F(LookAtEntry, AHostWithoutGuiClassesGetsTheLookAtAlone)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    ASSERT_TRUE(NqRegisterObjClasses(app));
    ASSERT_TRUE(NqRegisterLayerClasses(app));
    load();
    EXPECT_NE(NqClassFind(NqCLID_LOOKAT), nullptr);
    for (NqCLID id : gui_classes) EXPECT_EQ(NqClassFind(id), nullptr) << id;
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(LookAtEntry, TheWholeHostGetsEveryClassAndItsRegistrations)
{
    ASSERT_TRUE(nqtest::register_host_libraries(app));
    load();
    for (NqCLID id : gui_classes) EXPECT_NE(NqClassFind(id), nullptr) << id;
    NqINT type = -1, interactor = 0;
    ASSERT_TRUE(NqHostHandleRegistered(NqCLID_SELHELPSELECTEDGE, NqCLID_LOOKAT, &type, &interactor));
    EXPECT_EQ(type, NqLOOKATH_EDGE);
    EXPECT_EQ(interactor, (NqINT)NqCLID_IAMOVE);
    std::vector<NqCLID> bars;
    for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
        NqCLID objclid = 0;
        const NqCLID bar = NqSelGadRegisteredBar(i, &objclid);
        if (objclid == NqCLID_LOOKAT) bars.push_back(bar);
    }
    EXPECT_EQ(bars, (std::vector<NqCLID>{NqCLID_COBINDTOOLGADGET, NqCLID_CONSTRUCTORTOOLGADGET}));
    EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(NqLOOKATA_Pitching));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

} // namespace
