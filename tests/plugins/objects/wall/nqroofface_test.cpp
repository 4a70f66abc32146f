// The roof's faces of one ridge segment: the skin of hipped and gable ends, the base-layer slab
// under it, the texture coordinates that run on from segment to segment and the face buffer's
// growth.
#include <math.h>

#include "nqroofface.h"
#include "support/wall_fixture.h"

using namespace nqwall;

namespace {

const NqVECTOR up = {0, 1, 0};
const NqFLOAT rise = 2.1;

// The eaves of an 11 x 7 roof along x (side -1 at z 3.5, side +1 at z -3.5) and its ridge, set
// back by half the span at hipped ends.
void segment(NqVECTOR q[6], bool hip_start, bool hip_end)
{
    q[0] = {0, 0, 3.5};
    q[1] = {11, 0, 3.5};
    q[2] = {0, 0, -3.5};
    q[3] = {11, 0, -3.5};
    q[4] = {hip_start ? 3.5 : 0.0, rise, 0};
    q[5] = {hip_end ? 7.5 : 11.0, rise, 0};
}

NqVECTOR point_of(const NqROOFSDS &b, int face, int corner) { return b.points[b.faces[face].vertexindices[corner]]; }
NqVECTOR uv_of(const NqROOFSDS &b, int face, int corner) { return b.uvs[b.faces[face].vertexindices[corner]]; }

// The pitch of a face (its angle to the horizontal), in the tangent of that angle.
NqFLOAT pitch_of(const NqROOFSDS &b, int face)
{
    NqVECTOR p0 = point_of(b, face, 0), p1 = point_of(b, face, 1), p2 = point_of(b, face, 2), n;
    VFSub(&p1, &p0);
    VFSub(&p2, &p0);
    NormCross(&n, &p1, &p2);
    const NqFLOAT c = fabs(PMul(&n, &up));
    return sqrt(1 - c * c) / c;
}

class RoofFaceTest : public AppFixture {
  protected:
    NqROOFSDS buffer = {};
    void TearDown() override
    {
        FreeRoofSDS(&buffer);
        AppFixture::TearDown();
    }
};

TEST_F(RoofFaceTest, SkinOfHippedAndGableSegmentsHasThePitchTheRiseGives)
{
    struct Case {
        const char *name;
        bool hip;
        int faces, points;
    } cases[] = {{"hipped", true, 4, 14}, {"gable", false, 2, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqROOFSDS top = {};
        NqVECTOR q[6], uv[12] = {};
        segment(q, c.hip, c.hip);
        ASSERT_TRUE(NqAddTopFaces(&top, q, uv, 1, 1, c.hip, c.hip));
        EXPECT_EQ(top.fcnt, c.faces);
        EXPECT_EQ(top.pcnt, c.points);
        for (int f = 0; f < top.fcnt; f++) EXPECT_NEAR(pitch_of(top, f), rise / 3.5, 1e-9) << "face " << f;
        // Every corner of the skin lies on an eave or on the ridge.
        for (int i = 0; i < top.pcnt; i++) EXPECT_TRUE(top.points[i].s == 0 || top.points[i].s == rise);
        FreeRoofSDS(&top);
    }
}

TEST_F(RoofFaceTest, SkinUVsRunAlongTheEaveAndUpTheSlopeAndGoOnOverSegments)
{
    NqVECTOR q[6], uv[12] = {};
    segment(q, false, false);
    for (NqVECTOR &p : q) p.r *= 8.0 / 11; // an eave 8 long
    ASSERT_TRUE(NqAddTopFaces(&buffer, q, uv, 1, 1, 0, 0));
    for (NqVECTOR &p : q) p.r += 8;
    ASSERT_TRUE(NqAddTopFaces(&buffer, q, uv, 1, 1, 0, 0));

    ASSERT_EQ(buffer.fcnt, 4);
    const NqFLOAT slope = sqrt(3.5 * 3.5 + rise * rise);
    struct Corner {
        int face, corner;
        NqFLOAT u, v;
    } corners[] = {
        {0, 0, 0, 0}, {0, 1, 8, 0},  {0, 2, 8, slope},  {0, 3, 0, slope}, {1, 1, 8, 0},
        {2, 0, 8, 0}, {2, 1, 16, 0}, {2, 2, 16, slope}, {3, 0, 8, 0},     {3, 3, 8, slope},
    };
    for (const Corner &c : corners) {
        const NqVECTOR t = uv_of(buffer, c.face, c.corner);
        EXPECT_NEAR(t.r, c.u, 1e-9) << "face " << c.face << " corner " << c.corner;
        EXPECT_NEAR(t.s, c.v, 1e-9) << "face " << c.face << " corner " << c.corner;
        EXPECT_EQ(t.t, 0);
    }
}

TEST_F(RoofFaceTest, BaseLayerRowsFollowEndsFillAndThickness)
{
    struct Case {
        const char *name;
        bool hip;
        int fill, topfill;
        NqFLOAT thickness;
        int faces;
    } cases[] = {
        {"gable", false, NqROOFBASEFILL_PARALLEL, 0, 0.03, 8},
        {"hip", true, NqROOFBASEFILL_PARALLEL, 0, 0.03, 8},
        {"gable with top", false, NqROOFBASEFILL_PARALLEL, 1, 0.03, 10},
        {"hip with top", true, NqROOFBASEFILL_PARALLEL, 1, 0.03, 12},
        {"gable, no thickness", false, NqROOFBASEFILL_PARALLEL, 0, 0, 2},
        {"hip, no thickness", true, NqROOFBASEFILL_PARALLEL, 0, 0, 4},
        {"gable, flat bottom", false, NqROOFBASEFILL_HORIZONTAL, 0, 0.03, 9},
        {"gable, flat bottom, no thickness", false, NqROOFBASEFILL_HORIZONTAL, 0, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqROOFSDS layer = {};
        layer.h2 = c.thickness;
        NqVECTOR q[6], res[6];
        segment(q, c.hip, c.hip);
        NqFLOAT u_left = 0, u_right = 0;
        ASSERT_TRUE(NqAddBaseFaces(&up, &layer, NqROOFBASEEDGE_VERTICAL, c.fill, c.topfill, q, &u_left, &u_right, 1, 1,
                                   c.hip, c.hip, 1, 1, 0, res));
        EXPECT_EQ(layer.fcnt, c.faces);
        // The underside lies the gap and the thickness below the skin.
        EXPECT_NEAR(res[4].s, rise - ROOFBASEGAP - c.thickness, 1e-12);
        EXPECT_NEAR(res[0].s, -ROOFBASEGAP - c.thickness, 1e-12);
        EXPECT_NEAR(u_left, 11, 1e-9);
        FreeRoofSDS(&layer);
    }
}

TEST_F(RoofFaceTest, BaseLayerEdgeTypesCutTheEave)
{
    // With an inset h1 the outer edge moves up the slope by h1; the inner eave point lies h2
    // below it and, by edge type, rises again by h3.
    struct Case {
        int edge;
        NqFLOAT h3, inner_y;
    } cases[] = {{NqROOFBASEEDGE_VERTICAL, 0.3, 0.1 - 0.3},
                 {NqROOFBASEEDGE_HORIZONTAL, 0.3, 0.1},
                 {NqROOFBASEEDGE_PERPENDICULAR, 0.2, 0.1 - 0.1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edge);
        NqROOFSDS layer = {};
        layer.h1 = 0.1;
        layer.h2 = 0.3;
        layer.h3 = c.h3;
        NqVECTOR q[6], res[6];
        segment(q, false, false);
        NqFLOAT u_left = 0, u_right = 0;
        ASSERT_TRUE(NqAddBaseFaces(&up, &layer, c.edge, NqROOFBASEFILL_PARALLEL, 1, q, &u_left, &u_right, 1, 1, 0, 0, 0,
                                   0, 0, res));
        EXPECT_NEAR(point_of(layer, 0, 0).s, 0.1 - ROOFBASEGAP, 1e-12); // top surface, outer eave corner
        EXPECT_NEAR(res[0].s, c.inner_y - ROOFBASEGAP, 1e-12);
        FreeRoofSDS(&layer);
    }
}

TEST_F(RoofFaceTest, GableOffsetSetsTheLayerInAtFreeEnds)
{
    NqROOFSDS layer = {};
    layer.h2 = 0.05;
    NqVECTOR q[6], res[6];
    segment(q, false, false);
    NqFLOAT u_left = 0, u_right = 0;
    ASSERT_TRUE(NqAddBaseFaces(&up, &layer, NqROOFBASEEDGE_VERTICAL, NqROOFBASEFILL_PARALLEL, 0, q, &u_left, &u_right,
                               1, 1, 0, 0, 1, 0, 0.25, res));
    EXPECT_NEAR(res[0].r, 0.25, 1e-12);
    EXPECT_NEAR(res[4].r, 0.25, 1e-12);
    EXPECT_NEAR(res[1].r, 11, 1e-12); // the end is a junction: not set in
    FreeRoofSDS(&layer);
}

TEST_F(RoofFaceTest, BufferKeepsFacesAndIndicesAcrossGrowth)
{
    // 700 quads and 700 triangles grow every array more than once.
    const NqVECTOR uv = {0, 0, 0};
    for (int i = 0; i < 1400; i++) {
        const NqVECTOR a = {(NqFLOAT)i, 0, 0}, b = {(NqFLOAT)i, 1, 0}, c = {(NqFLOAT)i, 1, 1}, d = {(NqFLOAT)i, 0, 1};
        ASSERT_TRUE(i % 2 ? add_triangle(&buffer, &a, &b, &c, &uv, &uv, &uv)
                          : add_quad(&buffer, &a, &b, &c, &d, &uv, &uv, &uv, &uv));
    }
    EXPECT_EQ(buffer.fcnt, 1400);
    EXPECT_EQ(buffer.pcnt, 700 * 7);
    EXPECT_EQ(buffer.uvs, buffer.points + buffer.palloccnt);
    NqINT next = 0;
    for (int f = 0; f < buffer.fcnt; f++) {
        ASSERT_EQ(buffer.faces[f].vcount, f % 2 ? 3 : 4);
        for (int k = 0; k < buffer.faces[f].vcount; k++, next++) {
            ASSERT_EQ(buffer.faces[f].vertexindices[k], next);
            ASSERT_EQ(buffer.points[next].r, f);
        }
    }
}

} // namespace
