// The roof's faces of one ridge segment: the skin of hipped and gable ends, the base-layer slab
// under it, the texture coordinates that run on from segment to segment and the face buffer's
// growth.
#include <math.h>

#include "nqroofbuild.h"
#include "nqroofface.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/wall/nqroof.h"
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

// Faces appended past the room reserved go on in grown arrays, each face still naming its own
// points and texture coordinates; a buffer that holds arrays keeps them when room is asked again.
TEST_F(RoofFaceTest, FacesGoOnPastTheRoomReserved)
{
    ASSERT_EQ(reserve_faces(&buffer, 1, 5, 5), 1);
    const int quads = 3000;
    for (int i = 0; i < quads; i++) {
        const NqFLOAT x = i;
        const NqVECTOR p[4] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 0, 1}, {x, 0, 1}};
        const NqVECTOR uv[4] = {{x, 0, 0}, {x, 1, 0}, {x, 2, 0}, {x, 3, 0}};
        ASSERT_EQ(add_quad(&buffer, &p[0], &p[1], &p[2], &p[3], &uv[0], &uv[1], &uv[2], &uv[3]), 1);
    }
    NqSUBDIVFACE *faces = buffer.faces;
    EXPECT_EQ(reserve_faces(&buffer, 10, 10, 10), 1);
    EXPECT_EQ(buffer.faces, faces);
    ASSERT_EQ(buffer.fcnt, quads);
    ASSERT_EQ(buffer.pcnt, 4 * quads);
    for (int i = 0; i < quads; i += 999) {
        SCOPED_TRACE(i);
        ASSERT_EQ(buffer.faces[i].vcount, 4);
        for (int k = 0; k < 4; k++) {
            const NqINT v = buffer.faces[i].vertexindices[k];
            EXPECT_EQ(v, 4 * i + k);
            EXPECT_EQ(buffer.points[v].r, (NqFLOAT)i + (k == 1 || k == 2));
            EXPECT_EQ(buffer.uvs[v].r, (NqFLOAT)i);
            EXPECT_EQ(buffer.uvs[v].s, (NqFLOAT)k);
        }
    }
}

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

// ---- the faces as the roof's rebuild makes them ----

// A roof over an outline of 10 x 6 on the base plane, with the default offset 0.5 (eaves 11 x 7)
// and rise 2.1 from its eaves (height 2, eave elevation -0.1), without ridge lines.
class RoofRebuildTest : public WallFixture {
  protected:
    NqOBJ *roof = nullptr;

    void SetUp() override
    {
        WallFixture::SetUp();
        roof = keep((NqOBJ *)NqObjectCreate(NqCLID_ROOF, NqROOFA_AutoTexture, nqw(0), NqROOFA_Base1, nqw(0),
                                            NqROOFA_Base2, nqw(0), NqTAG_END));
        ASSERT_NE(roof, nullptr);
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        const NqVECTOR outline[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}};
        NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw(4), NqNUA_Points3,
                                               outline, NqNUA_Closed, nqw(1), NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, curve);
        NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, level);
        NqSetAttrs(level, NqBBASA_TargetID, nqw(NqRTC_BOUNDARY), NqTAG_END);
    }

    // The roof rebuilt with these settings.
    void build(int endtype, NqTAG *more = nullptr)
    {
        NqSetAttrs(roof, NqROOFA_EndType, nqw(endtype), NqTAG_MORE, more, NqTAG_END);
        NqSendMsgA3(roof, NqTTM_EXECUTE, NULL, NULL, NULL);
    }

    // The generated children of the roof's generated level tid.
    std::vector<NqOBJ *> generated(NqINT tid) const
    {
        std::vector<NqOBJ *> found;
        if (NqOBJ *level = child_with_target(roof, tid))
            for (NqOBJ *c : children(level))
                if (get_int(c, NqBBASA_TargetID) == NqRTC_AUTOGENERATED) found.push_back(c);
        return found;
    }

    // The one generated surface of level tid as a face buffer to read (not owned).
    NqROOFSDS surface(NqINT tid) const
    {
        NqROOFSDS b = {};
        const std::vector<NqOBJ *> found = generated(tid);
        EXPECT_EQ(found.size(), 1u);
        if (found.size() != 1) return b;
        NqGetAttrs(found[0], NqSUBDIVA_PointCount, &b.pcnt, NqSUBDIVA_Points, &b.points, NqSUBDIVA_FaceCount, &b.fcnt,
                   NqSUBDIVA_Faces, &b.faces, NqSUBDIVA_PointwiseUVCoords, &b.uvs, NqTAG_END);
        return b;
    }
};

TEST_F(RoofRebuildTest, EverySkinFaceHasThePitchTheRiseGives)
{
    for (int endtype : {NqROOFEND_BEVEL, NqROOFEND_STRAIGHT}) {
        SCOPED_TRACE(endtype);
        build(endtype);
        const NqROOFSDS skin = surface(NqRTC_ROOF);
        ASSERT_EQ(skin.fcnt, endtype == NqROOFEND_BEVEL ? 4 : 2);
        for (int f = 0; f < skin.fcnt; f++) EXPECT_NEAR(pitch_of(skin, f), 2.1 / 3.5, 1e-9) << "face " << f;
    }
}

TEST_F(RoofRebuildTest, BaseLayerFacesFollowTheEndsAndTheThickness)
{
    struct Case {
        int endtype;
        NqFLOAT thickness;
        int faces;
    } cases[] = {
        {NqROOFEND_STRAIGHT, 0.05, 8}, {NqROOFEND_BEVEL, 0.05, 8}, {NqROOFEND_STRAIGHT, 0, 2}, {NqROOFEND_BEVEL, 0, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endtype * 10 + (c.thickness > 0));
        NqTAG layer[] = {{NqROOFA_Base1, nqw(1)}, {NqROOFA_Base1Thickness, (void *)&c.thickness}, {NqTAG_END, NULL}};
        build(c.endtype, layer);
        EXPECT_EQ(surface(NqRTC_BASE1).fcnt, c.faces);
    }
}

TEST_F(RoofRebuildTest, TextureDensityScalesEveryCoordinate)
{
    build(NqROOFEND_BEVEL);
    const NqROOFSDS one = surface(NqRTC_ROOF);
    const std::vector<NqVECTOR> at_one(one.uvs, one.uvs + one.pcnt);
    NqFLOAT density = 2;
    NqSetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultUVDensity, &density, NqTAG_END);
    build(NqROOFEND_BEVEL);
    density = 1;
    NqSetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultUVDensity, &density, NqTAG_END);
    const NqROOFSDS two = surface(NqRTC_ROOF);
    ASSERT_EQ(two.pcnt, (int)at_one.size());
    for (int i = 0; i < two.pcnt; i++) {
        EXPECT_NEAR(two.uvs[i].r, 2 * at_one[i].r, 1e-9) << i;
        EXPECT_NEAR(two.uvs[i].s, 2 * at_one[i].s, 1e-9) << i;
    }
    EXPECT_NEAR(at_one[1].r, 11, 1e-9); // the first face's eave, 11 long at density 1
}

TEST_F(RoofRebuildTest, MeasuresAreMadeOncePerEdgeAndStandOffTheirEdges)
{
    // A hipped segment measures both eaves, the span, both hip runs, the ridge, both slopes and the
    // rise; a gable's ridge is as long as its eave and is not measured again.
    struct Case {
        int endtype;
        size_t measures;
    } cases[] = {{NqROOFEND_BEVEL, 9}, {NqROOFEND_STRAIGHT, 6}};
    const NqFLOAT offset = 0.25;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endtype);
        NqTAG on[] = {{NqROOFA_Measures, nqw(1)}, {NqROOFA_MeasureOffset, (void *)&offset}, {NqTAG_END, NULL}};
        build(c.endtype, on);
        const std::vector<NqOBJ *> measures = generated(NqBBC_MEASURES);
        ASSERT_EQ(measures.size(), c.measures);
        for (NqOBJ *m : measures) EXPECT_EQ(get_int(m, NqPRIMA_RtInvisible), 1);
        auto ends = [&](size_t i) {
            NqVECTOR *p = nullptr;
            NqGetAttrs(measures[i], NqPRIMA_Points, &p, NqTAG_END);
            return std::vector<NqVECTOR>(p, p + 2);
        };
        // The first eave (side -1, at z -0.5) is measured beside it, outside the roof;
        // the rise, last, stands on the ridge's middle down to the eave plane.
        const std::vector<NqVECTOR> eave = ends(0), rise = ends(c.measures - 1);
        EXPECT_NEAR(eave[0].t, -0.5 - offset, 1e-9);
        EXPECT_NEAR(eave[1].t, -0.5 - offset, 1e-9);
        EXPECT_NEAR(eave[0].s, -0.1, 1e-9);
        EXPECT_NEAR(fabs(eave[1].r - eave[0].r), 11, 1e-9);
        EXPECT_NEAR(rise[0].s, 2, 1e-9);
        EXPECT_NEAR(rise[1].s, -0.1, 1e-9);
        EXPECT_NEAR(rise[0].r, 5, 1e-9);
        EXPECT_NEAR(rise[1].r, 5, 1e-9);
    }
    NqTAG off[] = {{NqROOFA_Measures, nqw(0)}, {NqTAG_END, NULL}};
    build(NqROOFEND_BEVEL, off);
    EXPECT_TRUE(generated(NqBBC_MEASURES).empty());
}

TEST_F(RoofRebuildTest, ConsecutiveSegmentsDoNotMeasureAnEqualEdgeAgain)
{
    // Two gable segments of one ridge, 0 .. 5 and 5 .. 10 along x: the second measures only its
    // side +1 eave; its side -1 eave, span, ridge and slopes equal the first one's, and the rise
    // is measured once.
    const NqFLOAT offset = 0.25;
    NqSetAttrs(roof, NqROOFA_Measures, nqw(1), NqROOFA_MeasureOffset, &offset, NqTAG_END);
    NqROOFCREATOR rc = {};
    rc.upunit = {0, 1, 0};
    rc.up = {0, 2.1, 0};
    NqMxIdentity(rc.measurematrix);
    rc.measures = keep((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqROOFSEG seg = {};
    seg.dir = {1, 0, 0};
    NqROOFMEASURES state = {};
    state.first = 1;
    const struct {
        NqFLOAT x0;
        int end1, end2;
        size_t measures;
    } steps[] = {{0, 1, 0, 6}, {5, 0, 1, 7}};
    for (const auto &step : steps) {
        NqVECTOR q[6];
        segment(q, false, false);
        for (NqVECTOR &p : q) p.r = step.x0 + p.r * 5 / 11;
        ASSERT_TRUE(
            NqAddSegmentMeasures(NqClassFind(NqCLID_ROOF), roof, &rc, &seg, q, 0, 0, step.end1, step.end2, &state));
        EXPECT_EQ(children(rc.measures).size(), step.measures);
    }
}

TEST_F(RoofRebuildTest, RidgeLinesRunningPastTheOutlineBuildCleanly)
{
    // Crossing ridge lines reaching far past the outline: the piece no outline point reaches is
    // dropped while the crossing ridge still had it as its neighbour.
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    const NqVECTOR along[] = {{-20, 2, 3}, {30, 2, 3}}, across[] = {{5, 2, -20}, {5, 2, 26}};
    for (const NqVECTOR *line : {along, across})
        NqSendMsgA3(
            level, NqLEVM_ADDTAIL, NULL, NULL,
            NqObjectCreate(NqCLID_NURBS, NqNUA_Order, nqw(2), NqNUA_Count, nqw(2), NqNUA_Points3, line, NqTAG_END));
    NqSendMsgA3(roof, NqLEVM_ADDTAIL, NULL, NULL, level);
    NqSetAttrs(level, NqBBASA_TargetID, nqw(NqRTC_ROOFLINES), NqTAG_END);
    NqTAG layers[] = {{NqROOFA_Base1, nqw(1)}, {NqROOFA_Measures, nqw(1)}, {NqTAG_END, NULL}};
    build(NqROOFEND_BEVEL, layers);
    EXPECT_GT(surface(NqRTC_ROOF).fcnt, 0);
    EXPECT_EQ(surface(NqRTC_BASE1).fcnt > 0, true);
}

} // namespace
