// Fixture of the constructor plug-ins' interactor, tool and wire tests: the interaction host
// (a layer 63 whose primitive layer is the scene, the macro recorder, the tool groups and
// interactor bases, the wire library) with one plug-in of the build loaded, and a headless
// driver at a top view, where view pixel (320, 240) is the origin and 64 pixels are one unit
// (right: +x, up: -z).
#pragma once

#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

#define EXPECT_VEC_EQ(a, b)                                                                                            \
    do {                                                                                                               \
        EXPECT_NEAR((a).r, (b).r, 1e-9);                                                                               \
        EXPECT_NEAR((a).s, (b).s, 1e-9);                                                                               \
        EXPECT_NEAR((a).t, (b).t, 1e-9);                                                                               \
    } while (0)

class ConstructorIaTest : public iatest::IaTest {
  protected:
    NqIADRIVER *driver = nullptr;

    void load(const char *plugin)
    {
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterVCamClass(app));
        ASSERT_TRUE(NqRegisterWireClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        // The plug-in's file, as the host's loader opens it from the plug-in folder.
        const std::string file = std::string(nqtest::plugin_dir()) + "/" + plugin + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        driver = NqIaDriverCreate(current, prims, NULL);
        ASSERT_NE(driver, nullptr);
    }
    void TearDown() override
    {
        if (driver) NqIaDriverDelete(driver);
        IaTest::TearDown();
    }

    // The objects of class `clid` at the top of the scene.
    std::vector<NqOBJ *> top(NqCLID clid) const
    {
        std::vector<NqOBJ *> found;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (NqObjectIsOfKind(NqObjectLayerGet(prims, i), clid)) found.push_back(NqObjectLayerGet(prims, i));
        return found;
    }
    // `o` put into the scene and selected (alone with `alone`).
    NqOBJ *selected(NqOBJ *o, bool alone = false)
    {
        NqSendMsgA3(prims, NqPLAYM_INSERTTO, NULL, NULL, o);
        NqSendMsgA3(prims, alone ? NqOLAYM_SELECTOBJMUTEX : NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }
    // The preview the interactor shows in its interactive layer, or nullptr.
    static NqOBJ *preview(NqOBJ *ia)
    {
        NqOBJ *ilayer = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
        return ilayer ? (NqOBJ *)NqSendMsgA3(ilayer, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL) : nullptr;
    }
    // A copy of the running two-click interactor `ia` after its first click (at pixel 320, 240) is
    // deleted: the original's preview stays and its `second` point follows the pointer.
    void expect_copy_leaves_preview(NqOBJ *ia, NqINT second)
    {
        NqIaDriverClick(driver, 320, 240);
        NqOBJ *shown = preview(ia);
        ASSERT_NE(shown, nullptr);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA(ia, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqObjectDelete(copy);
        EXPECT_EQ(preview(ia), shown) << "the original's preview stays";
        NqIaDriverMove(driver, 384, 240);
        EXPECT_VEC_EQ(vec(shown, second), pixel(384, 240));
        NqIaDriverSend(driver, NqIAM_CANCEL);
        EXPECT_EQ(preview(ia), nullptr);
    }
    NqVECTOR pixel(int x, int y)
    {
        NqVECTOR p = {0, 0, 0};
        NqIaDriverMapPoint(driver, x, y, &p);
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
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};
