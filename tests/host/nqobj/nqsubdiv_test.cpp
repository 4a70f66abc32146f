// The host's subdivision surface: it keeps copies of the arrays it is given.
#include <string.h>

#include <vector>

#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqtags.h"
#include "support/app_fixture.h"

namespace {

// Faces as a mesh buffer holds them: one block of points followed by their UVs, one index run.
struct Buffer {
    std::vector<NqVECTOR> block; // points, then as many UVs
    std::vector<NqINT> ind;
    std::vector<NqSUBDIVFACE> faces;
    int pcnt = 0;

    explicit Buffer(const std::vector<std::vector<NqVECTOR>> &polys)
    {
        for (const auto &p : polys) pcnt += (int)p.size();
        block.resize((size_t)pcnt * 2);
        ind.reserve((size_t)pcnt);
        int k = 0;
        for (const auto &p : polys) {
            NqSUBDIVFACE f = {};
            f.vcount = (NqINT)p.size();
            f.vertexindices = ind.data() + ind.size();
            for (const NqVECTOR &v : p) {
                block[(size_t)k] = v;
                block[(size_t)(pcnt + k)] = NqVECTOR{v.r / 10, v.s / 10, 0};
                ind.push_back(k++);
            }
            faces.push_back(f);
        }
    }
    NqOBJ *realize() const
    {
        return (NqOBJ *)NqObjectCreate(
            NqCLID_SUBDIVISION, NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqSUBDIVA_MaterialRendering,
            NqIntToWord(NqSDSMATREN_SINGLE), NqSUBDIVA_PointCount, NqIntToWord(pcnt), NqSUBDIVA_Points,
            pcnt ? block.data() : nullptr, NqSUBDIVA_FaceCount, NqIntToWord((intptr_t)faces.size()), NqSUBDIVA_Faces,
            faces.empty() ? nullptr : faces.data(), NqSUBDIVA_PointwiseUVCoords, pcnt ? block.data() + pcnt : nullptr,
            NqSUBDIVA_WrapU, NqIntToWord(0), NqSUBDIVA_WrapV, NqIntToWord(0), NqSUBDIVA_PhongShade, NqIntToWord(1),
            NqTAG_END);
    }
};

class Subdiv : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
};

struct Got {
    NqINT pcnt = -1, fcnt = -1, type = -1, phong = -1;
    NqVECTOR *points = nullptr, *uvs = nullptr;
    NqSUBDIVFACE *faces = nullptr;
};

Got get(NqOBJ *o)
{
    Got g;
    NqGetAttrs(o, NqSUBDIVA_PointCount, &g.pcnt, NqSUBDIVA_FaceCount, &g.fcnt, NqSUBDIVA_Points, &g.points,
               NqSUBDIVA_PointwiseUVCoords, &g.uvs, NqSUBDIVA_Faces, &g.faces, NqSUBDIVA_Type, &g.type,
               NqSUBDIVA_PhongShade, &g.phong, NqTAG_END);
    return g;
}

} // namespace

// Two quads sharing an edge in space: 8 points, 2 faces; the buffer is wiped and freed at once.
TEST_F(Subdiv, CreationCopiesPointsFacesAndCoordinates)
{
    struct Case {
        const char *what;
        std::vector<std::vector<NqVECTOR>> polys;
        int points, faces;
    } cases[] = {
        {"two quads",
         {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}},
         8,
         2},
        {"a triangle and a pentagon",
         {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 1, 1}}},
         8,
         2},
        {"nothing", {}, 0, 0},
    };
    for (const Case &c : cases) {
        Buffer *b = new Buffer(c.polys);
        NqOBJ *o = b->realize();
        ASSERT_NE(o, nullptr) << c.what;
        const std::vector<NqVECTOR> kept = b->block; // what the object must still hold
        std::fill(b->block.begin(), b->block.end(), NqVECTOR{-9, -9, -9});
        std::fill(b->ind.begin(), b->ind.end(), -1);
        delete b;
        const Got g = get(o);
        EXPECT_EQ(g.pcnt, c.points) << c.what;
        EXPECT_EQ(g.fcnt, c.faces) << c.what;
        EXPECT_EQ(g.type, NqSUBDIVTYPE_POLYGONAL) << c.what;
        EXPECT_EQ(g.phong, 1) << c.what;
        if (!c.points) {
            EXPECT_EQ(g.points, nullptr);
            EXPECT_EQ(g.faces, nullptr);
        }
        for (int i = 0; i < c.points; i++) {
            EXPECT_EQ(memcmp(&g.points[i], &kept[(size_t)i], sizeof(NqVECTOR)), 0) << c.what << " point " << i;
            EXPECT_EQ(memcmp(&g.uvs[i], &kept[(size_t)(c.points + i)], sizeof(NqVECTOR)), 0) << c.what;
        }
        int next = 0;
        for (int f = 0; f < c.faces; f++) {
            ASSERT_EQ(g.faces[f].vcount, (NqINT)c.polys[(size_t)f].size()) << c.what;
            for (int v = 0; v < g.faces[f].vcount; v++) EXPECT_EQ(g.faces[f].vertexindices[v], next++) << c.what;
        }
        // A copy has arrays of its own.
        NqOBJ *copy = (NqOBJ *)NqSendMsgA3(o, NqRM_COPY, NULL, NULL, NULL);
        ASSERT_NE(copy, nullptr);
        NqObjectDelete(o);
        const Got gc = get(copy);
        EXPECT_EQ(gc.pcnt, c.points);
        if (c.points) {
            EXPECT_EQ(gc.points[c.points - 1].r, kept[(size_t)c.points - 1].r) << c.what;
        }
        if (c.faces) {
            EXPECT_NE(gc.faces, g.faces);
            EXPECT_EQ(gc.faces[c.faces - 1].vertexindices[0], c.points - (int)c.polys.back().size()) << c.what;
        }
        NqObjectDelete(copy);
    }
}

// A face that names a point the surface does not have is refused, and nothing changes.
TEST_F(Subdiv, FacesOutsideThePointsAreRefused)
{
    Buffer b({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}});
    b.ind[2] = 3;
    clearErrors();
    EXPECT_EQ(b.realize(), nullptr);
    EXPECT_FALSE(errors().empty());

    b.ind[2] = 2;
    NqOBJ *o = b.realize();
    ASSERT_NE(o, nullptr);
    struct Case {
        const char *what;
        NqINT index, points;
    } cases[] = {
        {"an index beyond the points", 7, 3},
        {"a negative index", -1, 3},
        {"fewer points than the faces use", 2, 2},
    };
    for (const Case &c : cases) {
        clearErrors();
        NqINT idx[3] = {0, 1, c.index};
        NqSUBDIVFACE f = {3, idx, nullptr, nullptr, nullptr, 0};
        if (c.points == 3)
            NqSetAttrs(o, NqSUBDIVA_FaceCount, NqIntToWord(1), NqSUBDIVA_Faces, &f, NqTAG_END);
        else
            NqSetAttrs(o, NqSUBDIVA_PointCount, NqIntToWord(c.points), NqTAG_END);
        EXPECT_FALSE(errors().empty()) << c.what;
        const Got g = get(o);
        EXPECT_EQ(g.pcnt, 3) << c.what;
        ASSERT_EQ(g.fcnt, 1) << c.what;
        EXPECT_EQ(g.faces[0].vertexindices[2], 2) << c.what;
    }
    NqObjectDelete(o);
}
