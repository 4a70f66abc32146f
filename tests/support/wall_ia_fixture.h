// Fixture of the building interactors' tests: the interaction host (a layer 63 whose primitive
// layer is the scene, the macro recorder, interactor bases, bars and tools) with libnqwall loaded,
// and two headless drivers of the same scene:
//  - `top`: a top view; view pixel (320, 240) is the origin and 64 pixels are one unit
//    (right: +x, up: -z), the construction plane is the ground (normal +y);
//  - `front`: a front (elevation) view looking along -z; pixel (320, 240) is the origin, 64 pixels
//    a unit (right: +x, up: +y), the construction plane is x-y (normal +z).
// A building helper makes the square building the hole and room tests click into.
#pragma once

#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqia/nqia2p.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqplugins.h"
#include "support/wall_fixture.h"
#include "support/nqtestdirs.h"

class WallIaTest : public iatest::IaTest {
  protected:
    NqIADRIVER *top = nullptr, *front = nullptr;
    NqOBJ *front_cam = nullptr;

    // Host classes a test wants besides the interaction host's, registered before the load.
    virtual void register_more() {}

    void SetUp() override
    {
        IaTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterVCamClass(app));
        register_more();
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        NqCOORDSYS view = {};
        view.hor = NqVECTOR{1, 0, 0};
        view.vert = NqVECTOR{0, 1, 0};
        view.norm = NqVECTOR{0, 0, 1};
        front_cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqVCA_CoordSys, &view, NqTAG_END);
        top = NqIaDriverCreate(current, prims, NULL);
        front = NqIaDriverCreate(current, prims, front_cam);
        ASSERT_TRUE(top && front && front_cam);
    }
    void TearDown() override
    {
        NqIaDriverDelete(top);
        NqIaDriverDelete(front);
        NqObjectDelete(front_cam);
        IaTest::TearDown();
    }

    // The objects of class `clid` at the top of the scene.
    std::vector<NqOBJ *> top_level(NqCLID clid) const
    {
        std::vector<NqOBJ *> found;
        for (int i = 0; i < NqObjectLayerCount(prims); i++)
            if (NqObjectIsOfKind(NqObjectLayerGet(prims, i), clid)) found.push_back(NqObjectLayerGet(prims, i));
        return found;
    }

    // A building at the origin (top point 2.5 above) inserted into the scene and selected, with
    // one sub-wall whose closed centre line runs through `outline` (absolute space).
    NqOBJ *square_building(const std::vector<NqVECTOR> &outline = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}})
    {
        NqOBJ *wall = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqTAG_END);
        if (!wall) return nullptr;
        NqSendMsgA3(wall, NqTTM_EXECUTE, NULL, NULL, NULL); // gives it its wall definitions
        NqOBJ *defs = child_with_target(wall, NqWTC_WALLCURVES);
        NqOBJ *sub = (NqOBJ *)NqObjectCreate(NqCLID_SUBWALL, NqTAG_END);
        NqOBJ *curve =
            (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw((long long)outline.size()),
                                    NqNUA_Points3, outline.data(), NqNUA_Closed, nqw(1), NqTAG_END);
        if (!defs || !sub || !curve) {
            for (NqOBJ *o : {curve, sub, wall})
                if (o) NqObjectDelete(o);
            return nullptr;
        }
        NqSendMsgA3(sub, NqLEVM_ADDTAIL, NULL, NULL, curve);
        NqSendMsgA3(defs, NqLEVM_ADDTAIL, NULL, NULL, sub);
        if (!NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, wall)) {
            NqObjectDelete(wall);
            return nullptr;
        }
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, wall);
        return wall;
    }

    // The status text the interactor showed last ("" before any).
    static std::string status(NqIADRIVER *d)
    {
        const char *s = NqIaDriverStatus(d);
        return s ? s : "";
    }
};
