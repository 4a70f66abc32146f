// Fixture of the geometry-manager plug-in's tests: an application with the host's system,
// scene object, layer and wire classes and the built libnqgmanag loaded from the build's
// plug-in folder, with helpers for unit cubes, managers, layout passes and scene records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqfile.h"
#include "oops/nqidle.h"
#include "oops/nqpersist.h"
#include "oops/nqplugins.h"
#include "plugins/objects/gmanag/nqgmbounds.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "plugins/objects/gmanag/nqwigm.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

#ifndef NqTTA_Enabled
#define NqTTA_Enabled 70541
#endif

#define EXPECT_VEC(a, b)                                                                                               \
    do {                                                                                                               \
        EXPECT_NEAR((a).r, (b).r, 1e-9);                                                                               \
        EXPECT_NEAR((a).s, (b).s, 1e-9);                                                                               \
        EXPECT_NEAR((a).t, (b).t, 1e-9);                                                                               \
    } while (0)

class GmFixture : public AppFixture {
  protected:
    NqOBJ *scene = nullptr; // the level the managers lie in, as in a scene

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterLayerClasses(app));
        ASSERT_TRUE(NqRegisterWireClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqgmanag")));
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_NE(scene, nullptr);
        NqSendMsgA(scene, NqRM_REF, NULL);
    }
    void TearDown() override
    {
        if (scene) NqObjectDelete(scene);
        scene = nullptr;
        AppFixture::TearDown();
    }

    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqFLOAT get_float(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqVECTOR get_vec(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqVECTOR cs_size(NqOBJ *gm)
    {
        NqVECTOR s = {-1, -1, -1};
        NqSendMsgA3(gm, NqGMM_GETCSSIZE, NULL, NULL, &s);
        return s;
    }
    static void set_cs_size(NqOBJ *gm, NqVECTOR s) { NqSendMsgA3(gm, NqGMM_SETCSSIZE, NULL, NULL, &s); }

    // A unit cube at the origin (its own corners from (0, 0, 0) to (1, 1, 1)) or of edges `size`.
    static NqOBJ *cube(NqVECTOR size = {1, 1, 1})
    {
        NqVECTOR p1 = {size.r, 0, 0}, p2 = {0, size.s, 0}, p3 = {0, 0, size.t};
        return (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3, NqTAG_END);
    }

    // An enabled manager of `clid` in the scene, with one more creation tag.
    NqOBJ *manager(NqCLID clid, NqINT tag = NqTAG_IGNORE, intptr_t value = 0)
    {
        NqOBJ *gm = (NqOBJ *)NqObjectCreate(clid, NqTTA_Enabled, NqIntToWord(1), tag, NqIntToWord(value), NqTAG_END);
        if (gm) NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, gm);
        return gm;
    }

    static void add(NqOBJ *gm, NqOBJ *child) { NqSendMsgA3(gm, NqLEVM_ADDTAIL, NULL, NULL, child); }

    // The deferred layouts run.
    void settle()
    {
        for (int i = 0; i < 50 && NqAppDoIdle(app); i++) {}
    }

    // Where the child's measured box lies in the manager's space: the images of its own box
    // corners (min, max) through its matrix.
    static void placed_box(NqOBJ *child, NqVECTOR *lo, NqVECTOR *hi)
    {
        NqBOUNDINGBOX b = {};
        NqSendMsgA3(child, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b);
        NqVECTOR a = {b.minx, b.miny, b.minz}, c = {b.maxx, b.maxy, b.maxz};
        NqSendMsgA3(child, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &a);
        NqSendMsgA3(child, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, &c);
        *lo = a;
        *hi = c;
    }

    static NqOBJ *child(NqOBJ *gm, int i)
    {
        return (NqOBJ *)NqSendMsgA3(gm, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
    }
    static int children(NqOBJ *gm) { return NqHostLevelChildCount(gm); }

    static void set_indexed(NqOBJ *gm, NqINT tag, int index, void *value)
    {
        NqSendMsgA3(gm, NqRM_SETINDEXED, NqIntToWord(tag), NqIntToWord(index), value);
    }
    static NqINT get_indexed(NqOBJ *gm, NqINT tag, int index)
    {
        NqINT v = -1;
        NqSendMsgA3(gm, NqRM_GETINDEXED, NqIntToWord(tag), NqIntToWord(index), &v);
        return v;
    }

    // `obj` written to a record file and read back (NULL when the read fails).
    NqOBJ *round_trip(NqOBJ *obj, const char *name)
    {
        const std::string path = home.path() + "/" + name;
        NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        const bool saved = NqWordToInt(NqObjectSave(obj, NqRA_FileObject, out, NqTAG_END)) != 0;
        NqObjectDelete(out);
        if (!saved) return NULL;
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *loaded = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
        NqObjectDelete(in);
        return loaded;
    }
};
