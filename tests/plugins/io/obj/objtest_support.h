// What the OBJ plug-in's tests share: a scene as nqhost makes it with a filer on its scene level,
// the scene's objects, and the written file read back.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqpyramid.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "plugins/io/obj/nqobjfmt.h"
#include "support/filer_scene.h"
#include "support/host_classes.h"

namespace objtest {

using nqtest::slurp;

// Splits at each newline and drops it: "a\nb\n" gives a and b, with no empty entry for the end,
// and an empty text gives an empty list.
inline std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string line;
    while (std::getline(s, line)) out.push_back(line);
    return out;
}

// The lines that start with `key` and a blank.
inline std::vector<std::string> keyed(const std::string &text, const std::string &key)
{
    std::vector<std::string> out;
    // Comparing one character more than the key keeps the keys apart: "v" asks for "v " and so
    // passes over "vt 0 0" and "vn 0 0 1". A line shorter than that compares unequal, so no length
    // check is needed. Matches come back whole and in file order, which the tests on indices rely
    // on.
    for (const std::string &l : lines_of(text))
        if (l.compare(0, key.size() + 1, key + " ") == 0) out.push_back(l);
    return out;
}

// A scene as nqhost makes it: the application's root leading to the layer list, a primitive
// layer showing the scene level, a filer on it.
struct Scene : nqtest::FilerScene {
    using FilerScene::FilerScene;
    // The position of the OBJ format in the filer's savers.
    NqINT obj_format() const { return saver("OBJ"); }
    bool save(const std::string &file) { return save_as(file, "OBJ"); }
};

// Each test works on a new scene, while the options are attributes of the format's class: one that
// a test sets stays in force for the exports that follow in it.
class ObjTest : public HostClassesFixture {
  protected:
    // A fatal check in SetUp skips the test's body but not TearDown, which may therefore still
    // find this null.
    Scene *scene = nullptr;
    std::string dir;

    void SetUp() override
    {
        HostClassesFixture::SetUp();
        ASSERT_NE(NqClassFind(NqCLID_NQOBJFMT), nullptr) << "nqobjfmt was not loaded";
        dir = home.path() + "/objects";
        std::filesystem::create_directories(dir);
        scene = new Scene(app);
        ASSERT_TRUE(scene->filer && scene->root);
        ASSERT_GT(scene->obj_format(), 0);
        clearErrors();
    }
    void TearDown() override
    {
        if (scene) scene->release(app);
        delete scene;
        HostClassesFixture::TearDown();
    }
    static void option(NqINT tag, NqINT value)
    {
        ASSERT_EQ(NqSetClassAttrs(NqCLID_NQOBJFMT, tag, NqIntToWord(value), NqTAG_END), 0);
    }
    static void option_f(NqINT tag, double value)
    {
        // A double goes by address, unlike the integer above, which is packed into the tag's word.
        ASSERT_EQ(NqSetClassAttrs(NqCLID_NQOBJFMT, tag, &value, NqTAG_END), 0);
    }
    // Saved as OBJ: the text of the file written.
    std::string export_text(const std::string &name = "scene.obj")
    {
        const std::string file = dir + "/" + name;
        // A failed save does not stop here, since ASSERT cannot be used in a function that returns
        // a value; the test goes on with whatever slurp gives.
        EXPECT_TRUE(scene->save(file)) << (errors().empty() ? "" : errors().back());
        return slurp(file);
    }

    NqOBJ *cube(const char *name, NqOBJ *parent = nullptr)
    {
        return scene->add((NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, name, NqTAG_END), parent);
    }
    NqOBJ *level(const char *name, NqOBJ *parent = nullptr)
    {
        return scene->add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqTAG_END), parent);
    }
    NqOBJ *triset(const std::vector<NqVECTOR> &points, const std::vector<std::vector<int>> &faces,
                  const char *name = "Triset")
    {
        std::vector<NqTRISETFACE> f;
        for (const auto &t : faces) {
            // Zeroing the record leaves the fields besides the three indices defined. Each list
            // must hold at least three indices, counted from 0; further ones are ignored.
            NqTRISETFACE r{};
            for (int k = 0; k < 3; k++) r.vertexind[k] = t[(size_t)k];
            f.push_back(r);
        }
        return scene->add((NqOBJ *)NqObjectCreate(
            NqCLID_TRISET, NqRA_Name, name, NqTRISA_PointCount, NqIntToWord((NqINT)points.size()), NqTRISA_Points,
            points.data(), NqTRISA_FaceCount, NqIntToWord((NqINT)f.size()), NqTRISA_Faces, f.data(), NqTAG_END));
    }
    // A subdivision surface of quads over a grid of n x n points (with point-wise UVs when asked).
    NqOBJ *grid_sds(int n, bool uvs, NqINT type = NqSUBDIVTYPE_SMOOTH, const char *name = "Sds")
    {
        // n must be at least 2, as the UVs divide by n - 1. Points run row by row, so point (i, j)
        // has index j * n + i: for n = 3, index 5 is (2, 1, 0) with the UV (1, 0.5).
        std::vector<NqVECTOR> points, uv;
        for (int j = 0; j < n; j++)
            for (int i = 0; i < n; i++) {
                points.push_back({(double)i, (double)j, 0.0});
                uv.push_back({i / (n - 1.0), j / (n - 1.0), 0.0});
            }
        std::vector<std::vector<NqINT>> corners;
        std::vector<NqSUBDIVFACE> faces;
        // The corners go round the quad: for n = 3 the first is 0, 1, 4, 3, which the written
        // file, counting from 1, shows as "f 1 2 5 4".
        for (int j = 0; j + 1 < n; j++)
            for (int i = 0; i + 1 < n; i++)
                corners.push_back({j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i});
        // The face records point into corners, which therefore has to live until the object is
        // made.
        for (auto &c : corners) faces.push_back(NqSUBDIVFACE{4, c.data(), nullptr, nullptr, nullptr, 0});
        // Without UVs the tag becomes NqTAG_IGNORE while its value stays, so the list remains one
        // of tag and value pairs.
        return scene->add((NqOBJ *)NqObjectCreate(
            NqCLID_SUBDIVISION, NqRA_Name, name, NqSUBDIVA_PointCount, NqIntToWord((NqINT)points.size()),
            NqSUBDIVA_Points, points.data(), NqSUBDIVA_FaceCount, NqIntToWord((NqINT)faces.size()), NqSUBDIVA_Faces,
            faces.data(), NqSUBDIVA_Type, NqIntToWord(type), uvs ? NqSUBDIVA_PointwiseUVCoords : NqTAG_IGNORE,
            uv.data(), NqTAG_END));
    }
    NqOBJ *curve(int order, bool closed, const char *name = "Curve")
    {
        const std::vector<NqVECTOR> p = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}};
        const double lo = 0, hi = 1;
        return scene->add((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqRA_Name, name, NqNUA_Count,
                                                  NqIntToWord((NqINT)p.size()), NqNUA_Order, NqIntToWord(order),
                                                  NqNUA_Points3, p.data(), NqNUA_Closed, NqIntToWord(closed ? 1 : 0),
                                                  NqNUA_Min, &lo, NqNUA_Max, &hi, NqTAG_END));
    }
};

} // namespace objtest
