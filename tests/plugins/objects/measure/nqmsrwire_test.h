// Fixture of the measure wires' tests: an application with the host's system, window, scene
// object, render and wire classes, the built libnqmeasure loaded from the build's plug-in
// folder, a view camera (top view) and the recording wireframe draw context drawing through it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/nqcolor.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqplugins.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

class MeasureWireFixture : public AppFixture {
  protected:
    NqOBJ *cam = nullptr, *dc = nullptr;
    bool host_has_wires = true; // false: a host without the wire library

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterWinClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        if (host_has_wires) {
            ASSERT_TRUE(NqRegisterWireClasses(app));
        }
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
        if (!host_has_wires) return;
        cam = (NqOBJ *)NqObjectCreate(NqCLID_VCAM, NqTAG_END);
        dc = (NqOBJ *)NqObjectCreate(NqCLID_WIREFRAMEDRAWCONTEXT, NqWFDCA_VCam, cam, NqTAG_END);
        ASSERT_TRUE(cam && dc);
    }

    void TearDown() override
    {
        for (NqOBJ *o : {dc, cam})
            if (o) NqObjectDelete(o);
        AppFixture::TearDown();
    }

    // The wire the object's class binds it to (NULL without one).
    static NqOBJ *wire_for(NqOBJ *object)
    {
        return (NqOBJ *)NqSendMsgA3(object, 140094 /* NqPRIMM_WIREFOROBJECT */, NULL, NULL, NULL);
    }

    // Draws the wire into the draw context afresh; answers the wire's answer.
    int draw(NqOBJ *wire, NqTAG *tags = nullptr)
    {
        NqWireDCClear(dc);
        return NqWordToInt(NqSendMsgA3(wire, NqWIREM_RENDERGEOMETRY, NULL, dc, tags));
    }

    std::vector<const NqWIREDRAWCALL *> calls(int method) const
    {
        std::vector<const NqWIREDRAWCALL *> found;
        for (int i = 0; i < NqWireDCCount(dc); i++)
            if (NqWireDCCall(dc, i)->method == method) found.push_back(NqWireDCCall(dc, i));
        return found;
    }

    // The texts drawn with DRAWNUMSTRING, in order.
    std::vector<std::string> strings() const
    {
        std::vector<std::string> found;
        for (const NqWIREDRAWCALL *c : calls(NqWFDCM_DRAWNUMSTRING)) found.push_back(c->text);
        return found;
    }

    // The colour the wire drew its last call in.
    NqFLOATCOLOR last_color() const
    {
        const int n = NqWireDCCount(dc);
        return n ? NqWireDCCall(dc, n - 1)->color : NqFLOATCOLOR{-1, -1, -1, -1};
    }
};

inline NqINT wire_int(NqOBJ *wire, NqINT tag)
{
    NqINT v = -1;
    NqGetAttrs(wire, tag, &v, NqTAG_END);
    return v;
}

#define EXPECT_VEC_NEAR(a, b, eps)                                                                                     \
    do {                                                                                                               \
        EXPECT_NEAR((a).r, (b).r, eps);                                                                                \
        EXPECT_NEAR((a).s, (b).s, eps);                                                                                \
        EXPECT_NEAR((a).t, (b).t, eps);                                                                                \
    } while (0)

// A host without the wire library: the plug-in binds no wire to its measures.
class MeasureWithoutWiresFixture : public MeasureWireFixture {
  protected:
    MeasureWithoutWiresFixture() { host_has_wires = false; }
};
