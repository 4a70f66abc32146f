// Fixture of the geometry-manager interactor and tool tests: an application with the host's
// scene, layer, code, interaction, render and wire classes, the macro recorder, the built
// libnqgmanag loaded, a layer 63 with its primitive layer, and a driver at a top view.
#pragma once

#include <gtest/gtest.h>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqia/nqiarect.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "nqgad/nqgadstandin.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "plugins/objects/gmanag/nqiagmpack.h"
#include "primgad/p3priwir.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

namespace gmia {

// Each test gets an app with one layer, that layer's primitive layer and an interaction driver
// made on the two. SetUp registers classes first, then loads the plug-in, then creates the
// objects, as creation by class id needs the class to be registered. Tests place selected cubes in
// prims, drive them through driver and compare undo steps, parents and attributes. TearDown takes
// the objects apart before the app that holds their classes goes.
class IaGmTest : public AppFixture {
  protected:
    // Read while SetUp runs, so a derived fixture has to clear it before calling this SetUp, for
    // instance in its constructor.
    bool with_rays = true; // a host without the render library: no ray engine can be made
    NqOBJ *current = nullptr, *prims = nullptr;
    NqIADRIVER *driver = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterWinClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterLayerClasses(app));
        ASSERT_TRUE(NqRegisterGadClasses(app));
        ASSERT_TRUE(NqRegisterWireClasses(app));
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        ASSERT_TRUE(NqRegisterIaClasses(app));
        ASSERT_TRUE(NqRegisterShadeClasses(app));
        if (with_rays) {
            ASSERT_TRUE(NqRegisterRaytrClasses(app));
        }
        // The fixture keeps no pointer to this object; later code reaches it through
        // NqAppMacros(app).
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqgmanag")));
        current = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        ASSERT_TRUE(current && prims);
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        // The recorder gets the same layer pair as the driver below, so both work on one scene.
        NqMacroRecorderSetScene(NqAppMacros(app), current, prims);
        driver = NqIaDriverCreate(current, prims, NULL);
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        // The driver was made on both layers, so it goes before them.
        NqIaDriverDelete(driver);
        NqObjectDelete(current);
        NqObjectDelete(prims);
        // Must come before AppFixture::TearDown, while app can still be used.
        NqAppSetMacros(app, NULL);
        AppFixture::TearDown();
    }

    int steps() const
    {
        // Stays -1 when the attribute gets no answer, which keeps that case apart from zero undo
        // steps.
        NqINT n = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &n, NqTAG_END);
        return n;
    }
    // A selected cube in the scene: corner `at`, edges `size`.
    NqOBJ *cube(NqVECTOR at, NqVECTOR size = {1, 1, 1})
    {
        // The cube's points are absolute positions, not edge vectors, so the corner is added to
        // each: at (2, 0, 0) with unit size gives p1 (3, 0, 0), p2 (2, 1, 0) and p3 (2, 0, 1).
        NqVECTOR p1 = {at.r + size.r, at.s, at.t}, p2 = {at.r, at.s + size.s, at.t}, p3 = {at.r, at.s, at.t + size.t};
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &at, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, c);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, c);
        return c;
    }
    NqOBJ *top(int i) const { return NqObjectLayerGet(prims, i); }
    static NqOBJ *parent_of(NqOBJ *o)
    {
        // A null result means no parent was reported.
        NqOBJ *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
    static NqVECTOR vec(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {-99, -99, -99};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    void settle()
    {
        // Ends at the first idle pass that returns zero, and after 50 passes at the latest, so
        // work that keeps queueing more cannot hang a test.
        for (int i = 0; i < 50 && NqAppDoIdle(app); i++) {}
    }
};

} // namespace gmia
