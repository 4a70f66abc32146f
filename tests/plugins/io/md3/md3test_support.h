// What the MD3 plug-in's tests share: a scene as nqhost makes it (a layer with its animator and
// progress indicator, a filer on the scene level), the export as the save requester drives it,
// and the written file read back field by field.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/nqvector.h"
#include "nqcode/nqanimator.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "plugins/io/md3/nqmd3exp.h"
#include "support/filer_scene.h"
#include "support/host_classes.h"

namespace md3test {

using nqtest::slurp;

// The bytes of a written file, read as MD3's little-endian fields.
struct Bytes {
    std::string b;
    std::int32_t i32(size_t at) const
    {
        if (at + 4 > b.size()) return INT32_MIN;
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; k--) v = (v << 8) | (unsigned char)b[at + (size_t)k];
        return (std::int32_t)v;
    }
    std::int16_t i16(size_t at) const
    {
        if (at + 2 > b.size()) return INT16_MIN;
        return (std::int16_t)((unsigned char)b[at] | ((unsigned char)b[at + 1] << 8));
    }
    float f32(size_t at) const
    {
        const std::int32_t v = i32(at);
        float f;
        memcpy(&f, &v, 4);
        return f;
    }
    std::string text(size_t at, size_t n) const { return at + n <= b.size() ? b.substr(at, n) : std::string(); }
    std::string name(size_t at) const { return text(at, NqMD3_NAMESIZE).c_str(); }
};

// A scene as nqhost makes it: the current layer with its primitive layer, animator and progress
// indicator, the application's root leading to it, a filer on the scene level.
struct Scene : nqtest::FilerScene {
    explicit Scene(NqAPP *app) : FilerScene(app, {true, true, false, false}) {}
    NqINT format(const char *name) const { return saver(name); }
    void frames(NqINT n) { NqSetAttrs(animator, NqARA_Frames, NqIntToWord(n), NqTAG_END); }
};

class Md3Test : public HostClassesFixture {
  protected:
    Scene *scene = nullptr;
    NqOBJ *model = nullptr;
    std::string dir;

    void SetUp() override
    {
        HostClassesFixture::SetUp();
        ASSERT_NE(NqClassFind(NqCLID_MD3), nullptr) << "libnqmd3exp was not loaded";
        dir = home.path() + "/md3";
        std::filesystem::create_directories(dir);
        scene = new Scene(app);
        ASSERT_TRUE(scene->filer && scene->root && scene->animator);
        model = (NqOBJ *)NqObjectCreate(NqCLID_MD3MODEL, NqTAG_END);
        ASSERT_NE(model, nullptr);
        clearErrors();
    }
    void TearDown() override
    {
        if (model) NqObjectDelete(model);
        if (scene) scene->release(app);
        delete scene;
        HostClassesFixture::TearDown();
    }
    void scale(double s) { NqSetAttrs(model, MD3MA_Scale, &s, NqTAG_END); }

    // The export as the save requester makes it: the format object with the file, the layers
    // and the options model, then the filer's walk of the scene.
    bool export_to(const std::string &file, bool with_layer = true)
    {
        NqOBJ *io = (NqOBJ *)NqObjectCreate(
            NqCLID_MD3, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(0), NqIEA_PrimLayer, scene->prims,
            with_layer ? NqIEA_CurrentLayer : NqTAG_IGNORE, scene->layer, NqIEA_Model, model, NqTAG_END);
        if (!io) return false;
        bool ok = NqSendMsgA3(io, NqIEM_BEGINWRITE, NULL, NULL, NULL) && walk(io, scene->level) &&
                  NqSendMsgA3(io, NqIEM_ENDWRITE, NULL, NULL, NULL);
        NqObjectDelete(io);
        return ok;
    }
    static bool walk(NqOBJ *io, NqOBJ *obj)
    {
        if (!NqSendMsgA3(io, NqIEM_WRITEOBJECTS, NULL, NULL, obj)) return false;
        if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return true;
        NqINT n = 0;
        NqGetAttrs(obj, NqLEVA_SubCount, &n, NqTAG_END);
        for (NqINT i = 0; i < n; i++)
            if (!walk(io, (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)))) return false;
        return true;
    }
    Bytes exported(const std::string &name = "part.md3")
    {
        const std::string file = dir + "/" + name;
        EXPECT_TRUE(export_to(file)) << (errors().empty() ? "" : errors().back());
        return Bytes{slurp(file)};
    }

    NqOBJ *level(const char *name, NqOBJ *parent = nullptr)
    {
        return scene->add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqTAG_END), parent);
    }
    NqOBJ *tag(NqOBJ *parent, const char *name, int points = 3)
    {
        std::vector<NqVECTOR> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        p.resize((size_t)points);
        NqTRISETFACE f{};
        f.vertexind[0] = 0, f.vertexind[1] = 1, f.vertexind[2] = 2;
        return scene->add((NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqRA_Name, name, NqTRISA_PointCount,
                                                  NqIntToWord(points), NqTRISA_Points, p.data(), NqTRISA_FaceCount,
                                                  NqIntToWord(1), NqTRISA_Faces, &f, NqTAG_END),
                          parent);
    }
    NqOBJ *surface(NqOBJ *parent, const std::vector<NqVECTOR> &points, std::vector<std::vector<NqINT>> faces,
                   const char *name = "body")
    {
        std::vector<NqSUBDIVFACE> f;
        for (auto &c : faces) f.push_back(NqSUBDIVFACE{(NqINT)c.size(), c.data(), nullptr, nullptr, nullptr, 0});
        return scene->add((NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqRA_Name, name, NqSUBDIVA_PointCount,
                                                  NqIntToWord((NqINT)points.size()), NqSUBDIVA_Points, points.data(),
                                                  NqSUBDIVA_FaceCount, NqIntToWord((NqINT)f.size()), NqSUBDIVA_Faces,
                                                  f.data(), NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL),
                                                  NqTAG_END),
                          parent);
    }
    NqOBJ *triangle(NqOBJ *parent, NqVECTOR a, NqVECTOR b, NqVECTOR c, const char *name = "body")
    {
        return surface(parent, {a, b, c}, {{0, 1, 2}}, name);
    }
    // A part level "upper" with one triangle surface and one tag set.
    NqOBJ *upper()
    {
        NqOBJ *part = level("upper");
        triangle(part, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        tag(part, "tag_head");
        return part;
    }
};

// The offsets of the file's first surface, from the header and the surface's own counts.
struct SurfaceAt {
    size_t at;
    std::int32_t frames, shaders, verts, tris, ofs_tris, ofs_shaders, ofs_st, ofs_xyz, ofs_end;
    explicit SurfaceAt(const Bytes &f, size_t at_) : at(at_)
    {
        frames = f.i32(at + 72), shaders = f.i32(at + 76), verts = f.i32(at + 80), tris = f.i32(at + 84);
        ofs_tris = f.i32(at + 88), ofs_shaders = f.i32(at + 92), ofs_st = f.i32(at + 96), ofs_xyz = f.i32(at + 100);
        ofs_end = f.i32(at + 104);
    }
    // Frame `frame`, vertex `v`: its x, y, z shorts and its normal.
    size_t vertex(int frame, int v) const { return at + (size_t)ofs_xyz + 8 * ((size_t)frame * verts + (size_t)v); }
};

} // namespace md3test
