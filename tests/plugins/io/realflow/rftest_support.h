// What the RealFlow plug-in's tests share: a byte writer for the files (little-endian, laid out
// field by field as the formats give them), a scene as nqhost makes it (current layer with an
// animator and a user-channel layer, a filer on the scene level), and the import and export
// through the format objects as the requesters drive them.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nqcode/nqanimator.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqtriset.h"
#include "nqobj/nqttag.h"
#include "plugins/io/realflow/nqrealflow.h"
#include "support/filer_scene.h"
#include "support/host_classes.h"
#include "support/nqtestdirs.h"

namespace rftest {

// Little-endian bytes, one field at a time.
struct Bytes {
    std::string b;
    Bytes &i32(int32_t v)
    {
        for (int i = 0; i < 4; i++) b.push_back((char)((uint32_t)v >> (8 * i)));
        return *this;
    }
    Bytes &u32(uint32_t v) { return i32((int32_t)v); }
    Bytes &i16(int16_t v)
    {
        b.push_back((char)(v & 0xff));
        b.push_back((char)(((uint16_t)v >> 8) & 0xff));
        return *this;
    }
    Bytes &f32(float v)
    {
        uint32_t u;
        memcpy(&u, &v, 4);
        return u32(u);
    }
    Bytes &f64(double v)
    {
        uint64_t u;
        memcpy(&u, &v, 8);
        for (int i = 0; i < 8; i++) b.push_back((char)(u >> (8 * i)));
        return *this;
    }
    Bytes &vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    Bytes &c8(char c)
    {
        b.push_back(c);
        return *this;
    }
    Bytes &chars(const std::string &s, size_t field = 0)
    {
        b += s;
        if (field > s.size()) b.append(field - s.size(), '\0');
        return *this;
    }
    Bytes &zeros(size_t n) { return chars("", n); }
    Bytes &str(const std::string &s) { return i32((int32_t)s.size()).chars(s); }
    size_t size() const { return b.size(); }
    bool save(const std::string &path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(b.data(), (std::streamsize)b.size());
        return (bool)out;
    }
};

using nqtest::slurp;

inline int32_t int_at(const std::string &b, size_t at)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; i++) u |= (uint32_t)(unsigned char)b.at(at + i) << (8 * i);
    return (int32_t)u;
}
inline float float_at(const std::string &b, size_t at)
{
    const uint32_t u = (uint32_t)int_at(b, at);
    float f;
    memcpy(&f, &u, 4);
    return f;
}

// A particle file: header of `version` with the fluid name and radius, `count` announced,
// `records` records of the version's size whose positions are (i, 2i, 3i).
inline Bytes particle_file(int version, const std::string &fluid, int count, int records, float radius = 0.25f)
{
    Bytes f;
    f.u32(NqRF_PARTICLE_MAGIC).chars(fluid, 250).i16((int16_t)version);
    f.f32(1).i32(0).f32(0).i32(0).i32(25).i32(count).f32(radius);
    f.zeros(36);                   // pressure, speed, temperature
    if (version >= 7) f.zeros(36); // emitter position, rotation, scale
    for (int i = 0; i < records; i++) {
        f.vec((float)i, 2.0f * i, 3.0f * i).vec(0.5f, 0, 0).zeros(12);
        if (version >= 9) f.zeros(12);
        if (version >= 3) f.zeros(12);
        if (version >= 4) f.i32(0);
        if (version >= 5) f.vec(0.1f, 0.2f, 0.3f).i16(0);
        f.zeros(28).i32(0);
    }
    return f;
}

constexpr uint32_t kGeometry = 0xCCCCCCCCu, kTexture = 0xCCCCCC00u, kVelocity = 0xCCCCCC11u, kEnd = 0xDEDEDEDEu;

// A mesh geometry chunk of a unit triangle pair (4 points, 2 faces) or the faces given.
inline Bytes &geometry(Bytes &f, int points = 4, std::vector<std::vector<int>> faces = {{0, 1, 3}, {0, 3, 2}})
{
    f.u32(kGeometry).i32(points);
    for (int i = 0; i < points; i++) f.vec((float)(i & 1), (float)(i >> 1), 0);
    f.i32((int32_t)faces.size());
    for (const auto &t : faces) f.i32(t[0]).i32(t[1]).i32(t[2]);
    return f;
}

// A scene as nqhost makes it.
struct Scene : nqtest::FilerScene {
    explicit Scene(NqAPP *app) : FilerScene(app, {true, false, true, false}) {}
};

inline int collect(NqOBJ *obj, void *data)
{
    ((std::vector<NqOBJ *> *)data)->push_back(obj);
    return 1;
}

class RealFlowTest : public HostClassesFixture {
  protected:
    Scene *scene = nullptr;
    std::string dir;

    void SetUp() override
    {
        HostClassesFixture::SetUp();
        ASSERT_NE(NqClassFind(NqCLID_REALFLOWSD), nullptr) << "nqrealflow was not loaded";
        dir = home.path() + "/realflow";
        std::filesystem::create_directories(dir);
        scene = new Scene(app);
        ASSERT_TRUE(scene->filer && scene->root && scene->layer);
        clearErrors();
    }
    void TearDown() override
    {
        if (scene) scene->release(app);
        delete scene;
        HostClassesFixture::TearDown();
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }

    // The objects directly under the scene level, in order.
    std::vector<NqOBJ *> objects() const
    {
        std::vector<NqOBJ *> all, out;
        NqTAG hook[] = {{NqRA_Hook, (void *)collect}, {NqRA_HookData, &all}, {NqTAG_END, NULL}};
        NqSendMsgA3(scene->level, NqPRIMM_ENUM, NULL, NULL, hook);
        for (NqOBJ *o : all) {
            NqOBJ *parent = NULL;
            NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
            if (o != scene->level && parent == scene->level) out.push_back(o);
        }
        return out;
    }
    std::vector<NqOBJ *> of_kind(NqCLID clid) const
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *o : objects())
            if (NqObjectIsOfKind(o, clid) > 0) out.push_back(o);
        return out;
    }
    static std::string name_of(NqOBJ *obj)
    {
        char *name = NULL;
        NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
        return name ? name : "";
    }

    // A format object for reading `file` as the load requester makes it, or NULL.
    NqOBJ *open(NqCLID clid, const std::string &file, NqOBJ *model = nullptr, int mode = 1)
    {
        return (NqOBJ *)NqObjectCreate(clid, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(mode),
                                       NqIEA_PrimLayer, scene->prims, NqIEA_CurrentLayer, scene->layer,
                                       model ? NqIEA_Model : NqTAG_IGNORE, model, NqTAG_END);
    }
    // The read as the filer drives it: the READOBJECTS answer (-1 when no object was made).
    int import(NqCLID clid, const std::string &file, NqOBJ *model = nullptr, bool replace = false)
    {
        NqOBJ *io = open(clid, file, model);
        if (!io) return -1;
        NqTAG begin[] = {{NqIEA_ProgressIndicator, NULL}, {NqTAG_END, NULL}};
        NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, begin);
        const int rc = NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NqIntToWord(replace ? 1 : 0)) != NULL;
        NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL);
        NqObjectDelete(io);
        return rc;
    }
    // A model of the options with animation and camera as given.
    static NqOBJ *model(int anim, int camera)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_REALFLOWMODEL, NqRFMA_Anim, NqIntToWord(anim), NqRFMA_Camera,
                                       NqIntToWord(camera), NqTAG_END);
    }
    // The scene written as an ".sd" file the way the save walk gives the objects: 1 when written.
    int export_sd(const std::string &file, NqOBJ *options, const std::vector<NqOBJ *> &given)
    {
        NqOBJ *io = (NqOBJ *)NqObjectCreate(NqCLID_REALFLOWSD, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(0),
                                            NqIEA_PrimLayer, scene->prims, NqIEA_CurrentLayer, scene->layer,
                                            NqIEA_Model, options, NqTAG_END);
        if (!io) return -1;
        bool ok = NqSendMsgA3(io, NqIEM_BEGINWRITE, NULL, NULL, NULL) != NULL;
        ok = ok && NqSendMsgA3(io, NqIEM_WRITEOBJECTS, NULL, NULL, scene->level) != NULL;
        for (NqOBJ *o : given) ok = ok && NqSendMsgA3(io, NqIEM_WRITEOBJECTS, NULL, NULL, o) != NULL;
        ok = ok && NqSendMsgA3(io, NqIEM_ENDWRITE, NULL, NULL, NULL) != NULL;
        NqObjectDelete(io);
        return ok ? 1 : 0;
    }
    void frames(int first, int last, bool range = true)
    {
        NqSetAttrs(scene->animator, NqARA_PlayRange, NqIntToWord(range ? 1 : 0), NqARA_RangeFirstFrame,
                   NqIntToWord(first), NqARA_RangeLastFrame, NqIntToWord(last), NqTAG_END);
    }
    NqOBJ *triset(const char *name, const std::vector<NqVECTOR> &points, const std::vector<std::vector<int>> &faces,
                  const NqTRISETFACEUV *uvs = nullptr)
    {
        std::vector<NqTRISETFACE> f;
        for (const auto &t : faces) {
            NqTRISETFACE r{};
            for (int k = 0; k < 3; k++) r.vertexind[k] = t[(size_t)k];
            f.push_back(r);
        }
        return scene->add((NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqRA_Name, name, NqTRISA_PointCount,
                                                  NqIntToWord((NqINT)points.size()), NqTRISA_Points, points.data(),
                                                  NqTRISA_FaceCount, NqIntToWord((NqINT)f.size()), NqTRISA_Faces,
                                                  f.data(), uvs ? NqTRISA_FaceUVs : NqTAG_IGNORE, uvs, NqTAG_END));
    }
    // The number of reports holding `needle`.
    static int count_reports(const std::string &needle)
    {
        int n = 0;
        for (const std::string &e : errors())
            if (e.find(needle) != std::string::npos) n++;
        return n;
    }
};

} // namespace rftest
