// What the DEM plug-in's tests share: DEM text files written field by field in the record
// layout (a 1024-character header record and one record per profile), a scene as nqhost makes
// it, the import as the filer drives it, and the mesh the import made.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsubdiv.h"
#include "plugins/io/dem/nqdemfmt.h"
#include "support/host_classes.h"
#include "support/nqtestdirs.h"

namespace demtest {

// A real in the file's 24-character form, with the exponent letter given.
inline std::string real24(double v, char exponent = 'D')
{
    char text[64];
    snprintf(text, sizeof text, "%24.15E", v);
    for (char *c = text; *c; c++)
        if (*c == 'E') *c = exponent;
    return text;
}
inline std::string int6(long v)
{
    char text[32];
    snprintf(text, sizeof text, "%6ld", v);
    return text;
}
inline std::string pad(std::string s, size_t n)
{
    s.resize(n, ' ');
    return s;
}

// One profile: its first point's planimetric position, local datum and elevations.
struct Profile {
    double x, y, datum = 0;
    std::vector<long> elevations;
};

constexpr long kAsProfiles = -999999; // the column count of a Dem: as many as it has profiles

// A DEM of the profiles given, with the file's elevation bounds and spatial resolution.
struct Dem {
    std::string label = "Test terrain";
    double min = 0, max = 100;
    double res[3] = {30, 30, 1};
    long columns = kAsProfiles;
    char exponent = 'D';
    bool packed = false; // profiles not padded to whole blocks
    std::vector<Profile> profiles;

    std::string header() const
    {
        std::string h = pad(label, 32) + std::string(112, ' ');
        h += int6(1) + int6(1) + int6(1) + int6(32);
        for (int i = 0; i < 15; i++) h += real24(0, exponent);
        h += int6(2) + int6(2) + int6(4);
        for (int i = 0; i < 8; i++) h += real24(1000.0 * i, exponent);
        h += real24(min, exponent) + real24(max, exponent) + real24(0, exponent);
        char r[64];
        h += "     0";
        for (double v : res) {
            snprintf(r, sizeof r, "%12.6E", v);
            h += r;
        }
        h += int6(1) + int6(columns != kAsProfiles ? columns : (long)profiles.size());
        return pad(h, 1024);
    }
    std::string text() const
    {
        std::string t = header();
        long col = 1;
        for (const Profile &p : profiles) {
            std::string b = int6(1) + int6(col++) + int6((long)p.elevations.size()) + int6(1);
            b += real24(p.x, exponent) + real24(p.y, exponent) + real24(p.datum, exponent) + real24(min, exponent) +
                 real24(max, exponent);
            for (long e : p.elevations) b += int6(e);
            t += packed ? b : pad(b, (b.size() + 1023) / 1024 * 1024);
        }
        return t;
    }
    bool save(const std::string &path) const
    {
        std::ofstream out(path, std::ios::binary);
        const std::string t = text();
        out.write(t.data(), (std::streamsize)t.size());
        return (bool)out;
    }
    // A grid of `cols` profiles of `rows` elevations, `res` apart, elevation 10 * (col + row).
    static Dem grid(int cols, int rows)
    {
        Dem d;
        for (int c = 0; c < cols; c++) {
            Profile p{500000.0 + 30.0 * c, 5000000.0, 0, {}};
            for (int r = 0; r < rows; r++) p.elevations.push_back(10 * (c + r));
            d.profiles.push_back(p);
        }
        return d;
    }
};

// The mesh of a subdivision surface.
struct Mesh {
    std::vector<NqVECTOR> points;
    std::vector<std::vector<NqINT>> faces;
    std::string name;
    NqINT hide = -1;
};

inline Mesh mesh_of(NqOBJ *sds)
{
    Mesh m;
    NqINT pc = 0, fc = 0;
    NqVECTOR *points = nullptr;
    NqSUBDIVFACE *faces = nullptr;
    char *name = nullptr;
    NqGetAttrs(sds, NqSUBDIVA_PointCount, &pc, NqSUBDIVA_Points, &points, NqSUBDIVA_FaceCount, &fc, NqSUBDIVA_Faces,
               &faces, NqRA_Name, &name, NqTAG_END);
    if (points) m.points.assign(points, points + pc);
    for (NqINT i = 0; faces && i < fc; i++)
        m.faces.emplace_back(faces[i].vertexindices, faces[i].vertexindices + faces[i].vcount);
    m.name = name ? name : "";
    return m;
}

inline int collect(NqOBJ *obj, void *data)
{
    ((std::vector<NqOBJ *> *)data)->push_back(obj);
    return 1;
}

class DemTest : public HostClassesFixture {
  protected:
    NqOBJ *prims = nullptr, *level = nullptr;
    std::string dir;

    void SetUp() override
    {
        HostClassesFixture::SetUp();
        ASSERT_NE(NqClassFind(NqCLID_NQDEMFMT), nullptr) << "nqdemfmt was not loaded";
        dir = home.path() + "/dem";
        std::filesystem::create_directories(dir);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_TRUE(prims && level);
        NqHostSetSceneRoot(prims, level);
        defaults();
        clearErrors();
    }
    void TearDown() override
    {
        defaults();
        if (prims) NqObjectDelete(prims);
        HostClassesFixture::TearDown();
    }
    // The options as a new process has them.
    static void defaults()
    {
        double h = 1.0, v = 0.1;
        NqSetClassAttrs(NqCLID_NQDEMFMT, NQDEMFMTCLA_HorScale, &h, NQDEMFMTCLA_VertScale, &v, NQDEMFMTCLA_StartRow,
                        NqIntToWord(0), NQDEMFMTCLA_EndRow, NqIntToWord(NqDEMFMT_LAST), NQDEMFMTCLA_StartCol,
                        NqIntToWord(0), NQDEMFMTCLA_EndCol, NqIntToWord(NqDEMFMT_LAST), NQDEMFMTCLA_ColInt,
                        NqIntToWord(1), NQDEMFMTCLA_RowInt, NqIntToWord(1), NQDEMFMTCLA_Phong, NqIntToWord(1),
                        NQDEMFMTCLA_HideGeometry, NqIntToWord(0), NqTAG_END);
    }
    std::string path(const std::string &name) const { return dir + "/" + name; }
    static std::string fixture(const std::string &name) { return std::string(nqtest::data_dir()) + "/dem/" + name; }

    NqOBJ *open(const std::string &file, NqOBJ *model = nullptr)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT, NqIEA_FileName, file.c_str(), NqIEA_Mode, NqIntToWord(1),
                                       NqIEA_PrimLayer, prims, model ? NqIEA_Model : NqTAG_IGNORE, model, NqTAG_END);
    }
    // The read as the filer drives it: the READOBJECTS answer, -1 when the file was refused.
    int import(const std::string &file, NqOBJ *model = nullptr, bool replace = false)
    {
        NqOBJ *io = open(file, model);
        if (!io) return -1;
        NqTAG begin[] = {{NqIEA_ProgressIndicator, NULL}, {NqTAG_END, NULL}};
        NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, begin);
        const int rc = NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NqIntToWord(replace ? 1 : 0)) != NULL;
        NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL);
        NqObjectDelete(io);
        return rc;
    }
    int import(const Dem &dem, const std::string &name = "terrain.dem")
    {
        EXPECT_TRUE(dem.save(path(name)));
        return import(path(name));
    }
    // The subdivision surfaces in the scene, in order.
    std::vector<NqOBJ *> surfaces() const
    {
        std::vector<NqOBJ *> all, out;
        NqTAG hook[] = {{NqRA_Hook, (void *)collect}, {NqRA_HookData, &all}, {NqTAG_END, NULL}};
        NqSendMsgA3(level, NqPRIMM_ENUM, NULL, NULL, hook);
        for (NqOBJ *o : all)
            if (NqObjectIsOfKind(o, NqCLID_SUBDIVISION) > 0) out.push_back(o);
        return out;
    }
    Mesh last_mesh() const
    {
        const std::vector<NqOBJ *> s = surfaces();
        return s.empty() ? Mesh() : mesh_of(s.back());
    }
};

} // namespace demtest
