// The host's cube: its corners, the triangles it renders, the volume and area it answers, its
// corner array, box and record.
#include <math.h>

#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "support/app_fixture.h"

namespace {

// Tests render in two ways: into rt, whose calls are recorded and can be read back as a log, and
// into an FRENGINE object they create themselves, which is asked for real ray hits.
class CubeTest : public AppFixture {
  protected:
    NqOBJ *rt = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
        ASSERT_TRUE(NqRegisterRaytrClasses(app));
        rt = (NqOBJ *)NqObjectCreate(NqCLID_FRBASE, NqTAG_END);
        ASSERT_NE(rt, nullptr);
    }
    void TearDown() override
    {
        // rt goes before the base fixture takes down the app that its class was registered with.
        NqObjectDelete(rt);
        AppFixture::TearDown();
    }
};

double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }

} // namespace

TEST_F(CubeTest, DefaultsToTheUnitCube)
{
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    ASSERT_NE(c, nullptr);
    const NqINT tags[4] = {NqCUBEA_P0, NqCUBEA_P1, NqCUBEA_P2, NqCUBEA_P3};
    // P0 is one corner and P1 to P3 are the far ends of the three edges that leave it. They are
    // positions, not edge vectors.
    const NqVECTOR expected[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; i++) {
        // A value no corner has, so a get that writes nothing fails the comparison instead of
        // passing on a lucky 0.
        NqVECTOR p = {-9, -9, -9};
        NqGetAttrs(c, tags[i], &p, NqTAG_END);
        EXPECT_EQ(p.r, expected[i].r);
        EXPECT_EQ(p.s, expected[i].s);
        EXPECT_EQ(p.t, expected[i].t);
    }
    NqObjectDelete(c);
}

TEST_F(CubeTest, RendersTwelveOutwardTrianglesAndMeasuresItself)
{
    struct Case {
        NqVECTOR p0, p1, p2, p3;
        double area, volume;
    };
    // The second box has edges 2, 3 and 1, so its faces measure 6, 2 and 3, its area 22 and its
    // volume 6. In the third the edge (0.5, 1, 0) is sqrt(1.25) long, which gives the face it
    // spans with the depth edge that area; the other two faces and the volume stay 1, because
    // leaning changes neither base nor height.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 6, 1},
        {{1, 2, 3}, {3, 2, 3}, {1, 5, 3}, {1, 2, 4}, 2 * (6 + 2 + 3), 6},
        {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0, 0, 1}, 2 * (1 + 1 + sqrt(1.25)), 1}, // slanted sides
    };
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    ASSERT_NE(engine, nullptr);
    for (const Case &k : cases) {
        NqVECTOR p0 = k.p0, p1 = k.p1, p2 = k.p2, p3 = k.p3;
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3,
                                           &p3, NqTAG_END);
        ASSERT_NE(c, nullptr);
        // P0 plus half of each of the three edges, which comes down to (p1 + p2 + p3 - p0) / 2.
        // For the second case r is (3 + 1 + 1 - 1) / 2 = 2, midway between 1 and 3.
        const NqVECTOR centre = {(p1.r + p2.r + p3.r - p0.r) / 2, (p1.s + p2.s + p3.s - p0.s) / 2,
                                 (p1.t + p2.t + p3.t - p0.t) / 2};
        // One surface of twelve triangles.
        NqHostRenderClear(rt);
        EXPECT_TRUE(NqSendMsg(c, NqPRIMM_RENDER, NqPRIMA_RenderEngine, rt, NqTAG_END));
        const std::vector<NqRenderRecord> &log = NqHostRenderLog(rt);
        // The whole box is one record that opens the triangles, twelve for two on each of six
        // faces, and one that ends the surface. The count is asserted because the lines below
        // index the log.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].clid, NqCLID_STRIANGLE);
        EXPECT_EQ(log[0].words.at(NqSTRIA_Count), 12);
        EXPECT_EQ(log[1].method, NqFRM_ENDSURFACE);
        // Every ray from the centre leaves through a face whose normal points along the ray.
        NqSendMsgA3(engine, NqFRM_BEGINWORLD, nullptr, nullptr, nullptr);
        NqSendMsg(c, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
        NqSendMsgA3(engine, NqFRM_ENDWORLD, nullptr, nullptr, nullptr);
        // Six directions, one leaning on each axis both ways, so that in all three cases each ray
        // leaves through a different face. The small side parts keep the hits away from the middle
        // of a face, where its two triangles meet.
        for (NqVECTOR d : {NqVECTOR{1, 0.1, 0.2}, NqVECTOR{-1, 0.2, 0.1}, NqVECTOR{0.1, 1, -0.2},
                           NqVECTOR{0.2, -1, 0.1}, NqVECTOR{0.1, 0.2, 1}, NqVECTOR{-0.2, 0.1, -1}}) {
            NqVECTOR o = centre, hp, n;
            ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp));
            // No ray is passed: the normal is that of the hit FINDHIT has just found, so the two
            // calls must stay in this order.
            NqSendMsgA3(engine, NqFRM_EVALHITGEOMETRY, nullptr, nullptr, &n);
            EXPECT_GT(dot(n, d), 0);
        }
        NqFLOAT area = 0, volume = 0;
        EXPECT_TRUE(NqSendMsgA3(c, NqPRIMM_COMPUTEAREA, nqw(50), nullptr, &area));
        EXPECT_TRUE(NqSendMsgA3(c, NqPRIMM_COMPUTEVOLUME, nqw(100), nullptr, &volume));
        EXPECT_NEAR(area, k.area, 1e-9);
        // The area has to agree to 1e-9, while the volume may be off by 2 percent, 0.12 for the
        // box of volume 6.
        EXPECT_NEAR(volume, k.volume, 0.02 * k.volume);
        NqObjectDelete(c);
    }
    NqObjectDelete(engine);
}

TEST_F(CubeTest, RendersWhereItsLevelPlacesIt)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, nullptr, nullptr, c);
    NqVECTOR at = {1, 2, 3};
    NqSetAttrs(level, NqPRIMA_Position, &at, NqTAG_END); // the cube moves with its level
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    NqSendMsgA3(engine, NqFRM_BEGINWORLD, nullptr, nullptr, nullptr);
    NqSendMsg(level, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
    NqSendMsg(c, NqPRIMM_RENDER, NqPRIMA_RenderEngine, engine, NqTAG_END);
    NqSendMsgA3(engine, NqFRM_ENDWORLD, nullptr, nullptr, nullptr);
    // The moved cube fills 1 to 2, 2 to 3 and 3 to 4, so a ray going up t at (1.5, 2.5) enters it
    // at t = 3. Unmoved, the cube would not be on this ray at all.
    NqVECTOR o = {1.5, 2.5, -5}, d = {0, 0, 1}, hp = {0, 0, 0};
    ASSERT_TRUE(NqSendMsgA3(engine, NqFRM_FINDHIT, &o, &d, &hp));
    EXPECT_NEAR(hp.t, 3, 1e-12);
    NqVECTOR beside = {0.5, 0.5, -5};
    EXPECT_EQ(NqSendMsgA3(engine, NqFRM_FINDHIT, &beside, &d, &hp), nullptr); // where it was before
    NqFLOAT volume = 0;
    NqSendMsgA3(c, NqPRIMM_COMPUTEVOLUME, nqw(50), nullptr, &volume);
    // Moving the cube must not change its volume, which is still that of the unit cube.
    EXPECT_NEAR(volume, 1, 0.02);
    NqObjectDelete(engine);
    // The cube was added to the level and has no delete of its own here.
    NqObjectDelete(level);
}

// A size set to 0 keeps its edge's direction, so that the size set again grows the edge the way
// it ran (here a slanted one, not along its default axis); a size below 0 or no number is
// refused and leaves the edge as it was.
TEST_F(CubeTest, ASizeOfNoLengthKeepsItsDirectionAndANegativeOneIsRefused)
{
    const NqVECTOR p0 = {1, 1, 1}, p2 = {1, 4, 5}; // height 5 along (0, 0.6, 0.8)
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P2, &p2, NqTAG_END);
    ASSERT_NE(c, nullptr);
    auto get = [&](NqINT tag) {
        NqVECTOR v = {-9, -9, -9};
        NqGetAttrs(c, tag, &v, NqTAG_END);
        return v;
    };
    auto height = [&] {
        NqFLOAT h = -1;
        NqGetAttrs(c, NqCUBEA_Height, &h, NqTAG_END);
        return h;
    };
    NqFLOAT zero = 0, two = 2;
    // At height 0, P2 falls on P0 and the corners no longer show which way the edge ran, so the
    // cube has to remember the direction apart from them.
    NqSetAttrs(c, NqCUBEA_Height, &zero, NqTAG_END);
    EXPECT_EQ(height(), 0);
    NqSetAttrs(c, NqCUBEA_Height, &two, NqTAG_END);
    // Height 2 along (0, 0.6, 0.8) from (1, 1, 1) ends at (1, 2.2, 2.6). Had the direction been
    // lost, growth along the default axis would end at (1, 3, 1).
    const NqVECTOR grown = get(NqCUBEA_P2);
    EXPECT_NEAR(grown.r, 1, 1e-12);
    EXPECT_NEAR(grown.s, 1 + 1.2, 1e-12);
    EXPECT_NEAR(grown.t, 1 + 1.6, 1e-12);

    // A copy keeps the direction too.
    NqSetAttrs(c, NqCUBEA_Height, &zero, NqTAG_END);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(c, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqSetAttrs(copy, NqCUBEA_Height, &two, NqTAG_END);
    NqVECTOR copied = {-9, -9, -9};
    NqGetAttrs(copy, NqCUBEA_P2, &copied, NqTAG_END);
    // t alone settles it: along the default axis it would have stayed 1.
    EXPECT_NEAR(copied.t, 1 + 1.6, 1e-12);
    NqObjectDelete(copy);

    // Back to a height that isn't 0, so that a refused value has something to leave unchanged.
    NqSetAttrs(c, NqCUBEA_Height, &two, NqTAG_END);
    clearErrors();
    // NAN compares false with everything, so a test for sizes below 0 does not catch it by itself;
    // it needs a refusal of its own.
    for (NqFLOAT bad : {-3.0, (double)NAN}) {
        NqSetAttrs(c, NqCUBEA_Height, &bad, NqTAG_END);
        EXPECT_EQ(height(), 2) << bad;
        EXPECT_NEAR(get(NqCUBEA_P2).t, 1 + 1.6, 1e-12) << bad;
    }
    EXPECT_FALSE(errors().empty()); // a refused value is reported (once per kind in a row)
    NqObjectDelete(c);
}

TEST_F(CubeTest, CornersAreOneStableArrayThatTheBoxAndTheRecordFollow)
{
    NqVECTOR p1 = {2, 0, 0};
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P1, &p1, NqTAG_END);
    ASSERT_NE(c, nullptr);
    NqVECTOR *points = nullptr, *again = nullptr;
    NqINT count = 0;
    NqGetAttrs(c, NqPRIMA_Points, &points, NqPRIMA_PointCount, &count, NqTAG_END);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(points[1].r, 2);
    points[3] = {0, 0, 5}; // written in place by a caller that keeps the array
    NqFLOAT depth = 0;
    // The depth follows a write the cube was not told of, so it must be worked out from the
    // corners when asked and not kept beside them.
    NqGetAttrs(c, NqCUBEA_Depth, &depth, NqPRIMA_Points, &again, NqTAG_END);
    EXPECT_EQ(depth, 5);
    EXPECT_EQ(again, points);

    NqBOUNDINGBOX box = {};
    ASSERT_TRUE(NqSendMsgA3(c, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box));
    // The far ends are P1's r of 2, P2's default s of 1 and the t of 5 just written through the
    // pointer.
    EXPECT_EQ(box.minx, 0);
    EXPECT_EQ(box.maxx, 2);
    EXPECT_EQ(box.maxy, 1);
    EXPECT_EQ(box.maxz, 5);

    // A SET of the array copies four corners; one with a bad number is refused whole.
    NqVECTOR given[4] = {{1, 1, 1}, {2, 1, 1}, {1, 3, 1}, {1, 1, 2}};
    NqSetAttrs(c, NqPRIMA_Points, given, NqTAG_END);
    // Read through the pointer fetched before the SET: the corners are copied into the array
    // callers already hold, and that array is not replaced.
    EXPECT_EQ(points[2].s, 3);
    given[2].s = NAN;
    NqSetAttrs(c, NqPRIMA_Points, given, NqTAG_END);
    EXPECT_EQ(points[2].s, 3);

    // Saved and loaded, the corners come back; a copy has an array of its own.
    const std::string path = home.path() + "/cube.rec";
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_TRUE(NqWordToInt(NqObjectSave(c, NqRA_FileObject, out, NqTAG_END)));
    // The writing object is deleted before the path is opened again, so that the record is
    // complete when it is read.
    NqObjectDelete(out);
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *loaded = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
    NqObjectDelete(in);
    ASSERT_NE(loaded, nullptr);
    NqVECTOR lp2 = {};
    NqGetAttrs(loaded, NqCUBEA_P2, &lp2, NqTAG_END);
    EXPECT_EQ(lp2.s, 3);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(c, NqRM_COPY, NULL);
    NqVECTOR *copied = nullptr;
    NqGetAttrs(copy, NqPRIMA_Points, &copied, NqTAG_END);
    // With one array between them, an edit through either pointer would move the corners of both
    // cubes.
    EXPECT_NE(copied, points);
    EXPECT_EQ(copied[2].s, 3);
    NqObjectDelete(copy);
    NqObjectDelete(loaded);
    NqObjectDelete(c);
}
