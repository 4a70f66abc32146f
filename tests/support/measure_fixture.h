// Fixture of the measuring plug-in's tests: an application with the host's system, scene
// object and render classes, the built libnqmeasure loaded from the build's plug-in folder,
// a recording render engine, and helpers for real files.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqplugins.h"
#include "plugins/objects/measure/nqmsrbase.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

// Attribute getters of the measures' tests: -1 when the object does not answer.
inline NqINT get_int(NqOBJ *o, NqINT tag)
{
    NqINT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline NqFLOAT get_float(NqOBJ *o, NqINT tag)
{
    NqFLOAT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

inline NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
inline NqVECTOR minus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR plus(const NqVECTOR &a, const NqVECTOR &b, NqFLOAT k = 1)
{
    return {a.r + k * b.r, a.s + k * b.s, a.t + k * b.t};
}

#define EXPECT_VEC(a, b)                                                                                               \
    do {                                                                                                               \
        EXPECT_NEAR((a).r, (b).r, 1e-9);                                                                               \
        EXPECT_NEAR((a).s, (b).s, 1e-9);                                                                               \
        EXPECT_NEAR((a).t, (b).t, 1e-9);                                                                               \
    } while (0)

class MeasureFixture : public AppFixture {
  protected:
    NqOBJ *rt = nullptr; // the recording render engine
    // The plug-in's drawing functions, found in the loaded library.
    decltype(&NqRenderCylinder) render_cylinder = nullptr;
    decltype(&NqRenderSphere) render_sphere = nullptr;
    decltype(&NqRenderTextCurve) render_text_curve = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqmeasure")));
        void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqmeasure.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr);
        render_cylinder = (decltype(render_cylinder))dlsym(lib, "NqRenderCylinder");
        render_sphere = (decltype(render_sphere))dlsym(lib, "NqRenderSphere");
        render_text_curve = (decltype(render_text_curve))dlsym(lib, "NqRenderTextCurve");
        dlclose(lib); // the loader's handle keeps it open
        ASSERT_TRUE(render_cylinder && render_sphere && render_text_curve);
        rt = (NqOBJ *)NqObjectCreate(NqCLID_FRBASE, NqTAG_END);
        ASSERT_NE(rt, nullptr);
    }

    void TearDown() override
    {
        if (rt) NqObjectDelete(rt);
        AppFixture::TearDown();
    }

    const std::vector<NqRenderRecord> &log() const { return NqHostRenderLog(rt); }

    // The accepted messages of `method` in the log.
    std::vector<NqRenderRecord> accepted(int method) const
    {
        std::vector<NqRenderRecord> found;
        for (const NqRenderRecord &r : log())
            if (r.method == method && r.accepted) found.push_back(r);
        return found;
    }

    // Every accepted BEGIN is followed by its END (sent, even when the engine refused it), and
    // no surface begins inside another.
    ::testing::AssertionResult balanced() const
    {
        int surfaces = 0, volumes = 0;
        for (size_t i = 0; i < log().size(); i++) {
            const NqRenderRecord &r = log()[i];
            if (!r.accepted && (r.method == NqFRM_BEGINSURFACE || r.method == NqFRM_BEGINVOLUME)) continue;
            switch (r.method) {
            case NqFRM_BEGINSURFACE:
                if (surfaces) return ::testing::AssertionFailure() << "surface begun inside another at " << i;
                surfaces++;
                break;
            case NqFRM_ENDSURFACE: surfaces--; break;
            case NqFRM_BEGINVOLUME: volumes++; break;
            case NqFRM_ENDVOLUME: volumes--; break;
            }
        }
        if (surfaces) return ::testing::AssertionFailure() << surfaces << " surfaces left open";
        return ::testing::AssertionSuccess();
    }

    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    NqOBJ *open_file(const std::string &name, const char *mode)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path(name).c_str(), NqFIA_Mode, mode, NqTAG_END);
    }

    std::vector<unsigned char> read_bytes(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void write_bytes(const std::string &name, const std::vector<unsigned char> &bytes) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
    }

    // The object the record file `name` holds; nullptr when it does not load.
    NqOBJ *load(const std::string &name)
    {
        NqOBJ *file = open_file(name, "rb");
        NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, file, NqTAG_END);
        NqObjectDelete(file);
        return o;
    }

    // Every shorter copy of the record `bytes`, from `from` bytes on, fails to load without a
    // crash.
    void expect_every_cut_refused(const std::vector<unsigned char> &bytes, size_t from = 0)
    {
        for (size_t cut = from; cut < bytes.size(); cut++) {
            SCOPED_TRACE(cut);
            write_bytes("cut.rec", std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
            EXPECT_EQ(load("cut.rec"), nullptr);
        }
    }
};
