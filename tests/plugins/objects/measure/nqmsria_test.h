// Fixture of the measuring tools' and interactors' tests: the interaction host (a layer 63
// whose primitive layer is the scene, the macro recorder, tools and interactor bases) with
// libnqmeasure loaded, a window for the tool box and a headless driver at a top view, where
// view pixel (320, 240) is the origin and 64 pixels are one unit (right: +x, up: -z).
#pragma once

#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqia/nqia2p.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/measure/nqmsria.h"
#include "plugins/objects/measure/nqmsrprim.h"
#include "plugins/objects/measure/nqmsrtool.h"
#include "support/nqtestdirs.h"

class MeasureToolTest : public iatest::IaTest {
  protected:
    NqIADRIVER *driver = nullptr;
    NqOBJ *win = nullptr; // the tool box's window
    std::vector<NqOBJ *> tools;

    // Host classes a test wants besides the interaction host's, registered before the load.
    virtual void register_more() {}

    void SetUp() override
    {
        IaTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterVCamClass(app));
        register_more();
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        driver = NqIaDriverCreate(current, prims, NULL);
        win = window();
        ASSERT_TRUE(driver && win);
    }
    void TearDown() override
    {
        for (NqOBJ *t : tools) NqObjectDelete(t);
        NqIaDriverDelete(driver);
        NqObjectDelete(win);
        IaTest::TearDown();
    }

    // The tool of class `clid` from the measure group of the tool box, working on `current`.
    NqOBJ *tool(NqCLID clid)
    {
        NqOBJ *made[4] = {};
        const int n = NqToolBoxCreate(NqCLID_MEASUREGROUP, win, current, made, 4);
        NqOBJ *found = nullptr;
        for (int i = 0; i < n; i++) {
            if (!found && NqObjectIsOfKind(made[i], clid))
                found = made[i];
            else
                NqObjectDelete(made[i]);
        }
        if (found) tools.push_back(found);
        return found;
    }

    // Presses the tool as a user does and takes the interactor it started (nullptr for none).
    NqOBJ *press(NqCLID toolclid)
    {
        NqOBJ *t = tool(toolclid);
        if (!t) return nullptr;
        NqHostClickGadget(t, 0);
        return NqIaDriverAttach(driver);
    }

    // The objects of class `clid` at the top of the scene.
    std::vector<NqOBJ *> top(NqCLID clid) const
    {
        std::vector<NqOBJ *> found;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (NqObjectIsOfKind(NqObjectLayerGet(prims, i), clid)) found.push_back(NqObjectLayerGet(prims, i));
        return found;
    }

    // The absolute points of a measure.
    static std::vector<NqVECTOR> abs_points(NqOBJ *measure, int count)
    {
        NqVECTOR *p = nullptr;
        NqGetAttrs(measure, NqPRIMA_Points, &p, NqTAG_END);
        NqMATRIX m;
        NqMxIdentity(m);
        NqSendMsgA3(measure, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        std::vector<NqVECTOR> out;
        for (int i = 0; p && i < count; i++) {
            NqVECTOR a;
            NqMxTransform(&a, m, &p[i]);
            out.push_back(a);
        }
        return out;
    }

    // Sends the interactor the layer runs an action through the macro recorder, as the numeric
    // gadgets do: a SET of `tag` (a float) or, with tag 0, NqIAM_ACCEPT at `point`.
    void *record_on_interactor(NqINT tag, NqFLOAT value, const NqVECTOR *point = nullptr)
    {
        NqOBJ *ia = NqIaDriverInteractor(driver);
        if (tag)
            return NqSendMsg(macros(), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia,
                             NqMCT_ExecMth, NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(tag), NqMCT_ExecParam,
                             &value, NqMCT_ExecType, NqIntToWord(NqMCTP_FLOAT), NqTAG_END);
        return NqSendMsg(macros(), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia,
                         NqMCT_ExecMth, NqIntToWord(NqIAM_ACCEPT), NqMCT_ExecParam, point, NqMCT_ExecType,
                         NqIntToWord(NqMCTP_VECTOR), NqTAG_END);
    }
};

#define EXPECT_NEAR_VEC(a, b)                                                                                          \
    do {                                                                                                               \
        EXPECT_NEAR((a).r, (b).r, 1e-9);                                                                               \
        EXPECT_NEAR((a).s, (b).s, 1e-9);                                                                               \
        EXPECT_NEAR((a).t, (b).t, 1e-9);                                                                               \
    } while (0)
