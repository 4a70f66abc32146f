// Fixture of the interaction library's tests: an application with the window, gadget, object,
// layer, code and interaction classes, and a scene of a layer 63 with its primitive layer.
#ifndef NQ_TESTS_HOST_NQIA_NQIATEST_H
#define NQ_TESTS_HOST_NQIA_NQIATEST_H

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqiastandin.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqshade/nqmaterial.h"
#include "nqwin/nqcamera.h"
#include "support/layer_fixture.h"

namespace iatest {

class IaTest : public ltest::LayerTest {
  protected:
    NqOBJ *current = nullptr; // the layer 63 tools and interactors work in
    NqOBJ *prims = nullptr;   // its primitive layer: the scene the interactors build

    void SetUp() override
    {
        LayerTest::SetUp();
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        ASSERT_TRUE(NqRegisterIaClasses(app));
        ASSERT_TRUE(NqRegisterShadeClasses(app));
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        ASSERT_NE(macros(), nullptr);
        current = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_TRUE(current && prims);
        NqMacroRecorderSetScene(macros(), current, prims);
    }
    void TearDown() override
    {
        NqObjectDelete(current);
        NqObjectDelete(prims);
        NqAppSetMacros(app, NULL); // the application's reference was the recorder's last
        LayerTest::TearDown();
    }

    NqOBJ *macros() const { return (NqOBJ *)NqAppMacros(app); }
    int steps(NqOBJ *layer) const
    {
        NqINT n = -1;
        NqGetAttrs(layer, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
};

// The same with a driver: a user at a top view of the scene.
class IaDriverTest : public IaTest {
  protected:
    NqIADRIVER *driver = nullptr;
    void SetUp() override
    {
        IaTest::SetUp();
        ASSERT_TRUE(NqRegisterVCamClass(app));
        driver = NqIaDriverCreate(current, prims, NULL);
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        NqIaDriverDelete(driver);
        IaTest::TearDown();
    }
};

} // namespace iatest

#endif
