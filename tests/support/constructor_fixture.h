// Fixture of the constructor plug-ins' tests: an application with the host's libraries in
// nqhost's order, one plug-in of the build loaded, a scene level, the host's animator that
// evaluates the scene at a time, and helpers for boxes, targets and records.
#pragma once

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqttag.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "support/host_libraries.h"
#include "support/host_classes.h"

// Two vectors equal within eps in each component.
inline ::testing::AssertionResult vec_near(const NqVECTOR &a, const NqVECTOR &b, double eps)
{
    if (fabs(a.r - b.r) <= eps && fabs(a.s - b.s) <= eps && fabs(a.t - b.t) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.s << ", " << a.t << ") is not (" << b.r << ", "
                                         << b.s << ", " << b.t << ") within " << eps;
}
#define EXPECT_VEC_NEAR(a, b, eps) EXPECT_TRUE(vec_near((a), (b), (eps)))

class ConstructorFixture : public AppFixture {
  protected:
    NqOBJ *scene = nullptr;
    NqOBJ *animator = nullptr;

    // `plugin` the file name without ".so".
    void load(const char *plugin)
    {
        ASSERT_TRUE(nqtest::register_host_libraries(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        // The plug-in's file, as the host's loader opens it from the plug-in folder.
        const std::string file = std::string(nqtest::plugin_dir()) + "/" + plugin + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_NE(scene, nullptr);
        NqSendMsgA(scene, NqRM_REF, NULL);
        animator = (NqOBJ *)NqObjectCreate(NqCLID_ANIMATOR, NqTAG_END);
        ASSERT_NE(animator, nullptr);
    }
    void TearDown() override
    {
        if (animator) NqObjectDelete(animator);
        if (scene) NqObjectDelete(scene);
        animator = scene = nullptr;
        AppFixture::TearDown();
    }

    // The scene evaluated at time t.
    bool at(NqFLOAT t) { return NqSendMsgA3(animator, NqANIMM_EVALUATEAT, scene, NULL, &t) != NULL; }

    NqOBJ *in_scene(NqOBJ *o)
    {
        if (o) NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, o);
        return o;
    }
    static void add(NqOBJ *level, NqOBJ *child) { NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, child); }

    // A cube from `p0` with edges along the axes of the given lengths.
    static NqOBJ *cube(NqVECTOR p0 = {0, 0, 0}, NqVECTOR size = {1, 1, 1})
    {
        NqVECTOR p1 = {p0.r + size.r, p0.s, p0.t}, p2 = {p0.r, p0.s + size.s, p0.t}, p3 = {p0.r, p0.s, p0.t + size.t};
        return (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3,
                                       NqTAG_END);
    }
    // 1D particles at the given points: a target whose points are plain vectors.
    static NqOBJ *cloud(const std::vector<NqVECTOR> &points)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord((intptr_t)points.size()),
                                       NqPA1DA_Points, points.data(), NqTAG_END);
    }
    static std::vector<NqVECTOR> points_of(NqOBJ *o)
    {
        NqVECTOR *p = nullptr;
        NqINT n = 0;
        NqGetAttrs(o, NqPRIMA_Points, &p, NqPRIMA_PointCount, &n, NqTAG_END);
        return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>();
    }
    static bool bind(NqOBJ *constructor, NqOBJ *target)
    {
        return NqSendMsgA3(constructor, NqCONSTRUCTORM_BIND, NqIntToWord(1), NULL, target) != NULL;
    }
    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqFLOAT get_float(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqVECTOR get_vec(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {-1, -1, -1};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqOBJ *child(NqOBJ *level, int i)
    {
        return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
    }

    std::string path(const char *name) const { return home.path() + "/" + name; }

    // `obj` saved as a record file; false when the save failed.
    bool save(NqOBJ *obj, const std::string &file)
    {
        NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb", NqTAG_END);
        const bool saved = out && NqWordToInt(NqObjectSave(obj, NqRA_FileObject, out, NqTAG_END)) != 0;
        if (out) NqObjectDelete(out);
        return saved;
    }
    // The scene saved in a real scene file and loaded back in its place.
    bool scene_round_trip(const char *name)
    {
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END);
        if (!filer) return false;
        const std::string p = path(name);
        const bool ok =
            NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, p.c_str(), NqTAG_END) != nullptr &&
            NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, p.c_str(), NqFIRA_Replace, nqw(1), NqTAG_END) != nullptr;
        NqObjectDelete(filer);
        return ok;
    }
    NqOBJ *load_record(const std::string &file)
    {
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        if (!in) return NULL;
        NqOBJ *loaded = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
        NqObjectDelete(in);
        return loaded;
    }
};
