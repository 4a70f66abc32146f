// The host's particles: the 1D particles keep a copy of their points, as many as their count,
// follow a later count, box their points and give a copy an array of its own; the 2D and 3D
// particles keep 2 or 4 vectors per particle and set their axes from absolute space.
#include <cmath>
#include <vector>

#include "nqgad/nqeditmode.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "nqsystem/nqhostbounds.h"
#include "support/app_fixture.h"

namespace {

class ParticlesTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
    static NqINT count_of(NqOBJ *o)
    {
        NqINT n = -1;
        NqGetAttrs(o, NqPAA_Count, &n, NqTAG_END);
        return n;
    }
    static std::vector<NqVECTOR> points_of(NqOBJ *o)
    {
        NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqPA1DA_Points, &p, NqTAG_END);
        const NqINT n = count_of(o);
        return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>{};
    }
    static void expect_points(NqOBJ *o, const std::vector<NqVECTOR> &want)
    {
        std::vector<NqVECTOR> got = points_of(o);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(got[i].r, want[i].r) << i;
            EXPECT_EQ(got[i].s, want[i].s) << i;
            EXPECT_EQ(got[i].t, want[i].t) << i;
        }
    }
};

TEST_F(ParticlesTest, AreAPrimitiveThatCopiesItsPoints)
{
    std::vector<NqVECTOR> dots = {{0, 0, 0}, {2, -1, 3}, {1, 4, -2}};
    NqOBJ *p =
        (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(3), NqPA1DA_Points, dots.data(), NqTAG_END);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(p, NqCLID_PARTICLES) && NqObjectIsOfKind(p, NqCLID_PRIMITIVE));
    const std::vector<NqVECTOR> given = dots;
    dots.assign(3, NqVECTOR{7, 7, 7}); // the caller's array is reused
    EXPECT_EQ(count_of(p), 3);
    expect_points(p, given);
    NqBOUNDINGBOX box = {};
    ASSERT_NE(NqSendMsgA3(p, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box), nullptr);
    EXPECT_EQ(box.minx, 0);
    EXPECT_EQ(box.maxx, 2);
    EXPECT_EQ(box.miny, -1);
    EXPECT_EQ(box.maxy, 4);
    EXPECT_EQ(box.minz, -2);
    EXPECT_EQ(box.maxz, 3);
    NqObjectDelete(p);
}

// The count may come before the points, with them, or alone: the array always holds the count.
TEST_F(ParticlesTest, ThePointsFollowTheCount)
{
    const NqVECTOR two[] = {{1, 1, 1}, {2, 2, 2}};
    const NqVECTOR four[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqTAG_END);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(count_of(p), 0);
    EXPECT_TRUE(points_of(p).empty());
    NqBOUNDINGBOX box = {};
    EXPECT_EQ(NqSendMsgA3(p, NqPRIMM_BOUNDINGBOX, NULL, NULL, &box), nullptr) << "no points, no box";

    NqSetAttrs(p, NqPAA_Count, NqIntToWord(2), NqTAG_END);
    NqSetAttrs(p, NqPA1DA_Points, two, NqTAG_END);
    expect_points(p, {two[0], two[1]});
    NqSetAttrs(p, NqPA1DA_Points, four, NqPAA_Count, NqIntToWord(4), NqTAG_END); // the same list
    expect_points(p, {four[0], four[1], four[2], four[3]});
    NqSetAttrs(p, NqPAA_Count, NqIntToWord(1), NqTAG_END);
    expect_points(p, {four[0]});
    NqSetAttrs(p, NqPAA_Count, NqIntToWord(3), NqTAG_END);
    expect_points(p, {four[0], {0, 0, 0}, {0, 0, 0}});
    NqObjectDelete(p);
}

// A count outside its bound, or a point that is no number, refuses the whole array: the cloud
// keeps the points it had.
TEST_F(ParticlesTest, ARefusedCountOrPointLeavesThePoints)
{
    const NqVECTOR two[] = {{1, 2, 3}, {4, 5, 6}};
    const NqVECTOR bad[] = {{7, 7, 7}, {NAN, 0, 0}};
    const NqVECTOR many[] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    struct Case {
        const char *what;
        intptr_t count;
        const NqVECTOR *points;
    } cases[] = {
        {"a negative count", -1, many},
        {"a count beyond the bound", (intptr_t)NqHOST_MAX_PARTICLES + 1, many},
        {"a NaN among the points", 2, bad},
    };
    for (const Case &c : cases) {
        NqOBJ *p =
            (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(2), NqPA1DA_Points, two, NqTAG_END);
        ASSERT_NE(p, nullptr);
        NqSetAttrs(p, NqPAA_Count, NqIntToWord(c.count), NqPA1DA_Points, c.points, NqTAG_END);
        SCOPED_TRACE(c.what);
        expect_points(p, {two[0], two[1]});
        NqObjectDelete(p);
    }
}

TEST_F(ParticlesTest, ACopyHasPointsOfItsOwn)
{
    const NqVECTOR dots[] = {{1, 2, 3}, {4, 5, 6}};
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(2), NqPA1DA_Points, dots, NqTAG_END);
    ASSERT_NE(p, nullptr);
    NqOBJ *c = (NqOBJ *)NqSendMsgA3(p, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(c, nullptr);
    NqObjectDelete(p);
    expect_points(c, {dots[0], dots[1]});
    NqObjectDelete(c);
}

// A rolled point replaces the oldest, mapped into the cloud's object space, roll after roll;
// the count, a later count, a copy and a refused point keep what the model row says.
TEST_F(ParticlesTest, ARolledPointDropsTheOldest)
{
    const NqVECTOR dots[] = {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(3), NqPA1DA_Points, dots, NqTAG_END);
    ASSERT_NE(p, nullptr);
    NqVECTOR at = {10, 0, 0};
    NqSetAttrs(p, NqPRIMA_Position, &at, NqTAG_END);
    std::vector<NqVECTOR> model(dots, dots + 3);
    for (int i = 0; i < 20; i++) {
        NqVECTOR abs = {10.0 + i, (NqFLOAT)i, -1};
        ASSERT_NE(NqSendMsgA3(p, NqPA1DM_ROLLPOINT, NULL, NULL, &abs), nullptr) << i;
        model.erase(model.begin());
        model.push_back({(NqFLOAT)i, (NqFLOAT)i, -1});
        EXPECT_EQ(count_of(p), 3) << i;
        SCOPED_TRACE(i);
        expect_points(p, model);
    }
    NqVECTOR bad = {NAN, 0, 0};
    EXPECT_EQ(NqSendMsgA3(p, NqPA1DM_ROLLPOINT, NULL, NULL, &bad), nullptr);
    EXPECT_EQ(NqSendMsgA3(p, NqPA1DM_ROLLPOINT, NULL, NULL, NULL), nullptr);
    expect_points(p, model);
    NqOBJ *c = (NqOBJ *)NqSendMsgA3(p, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(c, nullptr);
    expect_points(c, model);
    NqObjectDelete(c);
    NqSetAttrs(p, NqPAA_Count, NqIntToWord(4), NqTAG_END);
    model.push_back({0, 0, 0});
    expect_points(p, model);
    NqObjectDelete(p);

    NqOBJ *empty = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqTAG_END);
    ASSERT_NE(empty, nullptr);
    NqVECTOR some = {1, 2, 3};
    EXPECT_EQ(NqSendMsgA3(empty, NqPA1DM_ROLLPOINT, NULL, NULL, &some), nullptr) << "nothing to drop";
    EXPECT_EQ(count_of(empty), 0);
    NqObjectDelete(empty);
}

// ---- 2D and 3D particles ----

class OrientedParticlesTest : public ParticlesTest {
  protected:
    void SetUp() override
    {
        ParticlesTest::SetUp();
        ASSERT_TRUE(NqRegisterParticle2DClass(app));
        ASSERT_TRUE(NqRegisterParticle3DClass(app));
    }
    static std::vector<NqVECTOR> vectors_of(NqOBJ *o, size_t stride)
    {
        NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Points, &p, NqTAG_END);
        const size_t n = (size_t)count_of(o) * stride;
        return p ? std::vector<NqVECTOR>(p, p + n) : std::vector<NqVECTOR>{};
    }
    static void expect_vector(const NqVECTOR &got, const NqVECTOR &want, const char *what)
    {
        EXPECT_NEAR(got.r, want.r, 1e-12) << what;
        EXPECT_NEAR(got.s, want.s, 1e-12) << what;
        EXPECT_NEAR(got.t, want.t, 1e-12) << what;
    }
};

// Both kinds copy the array they are given, follow a later count with default particles, and
// answer NqPRIMA_Points with their own array of stride vectors per particle.
TEST_F(OrientedParticlesTest, CopyTheirVectorsAndFollowTheCount)
{
    struct Case {
        NqCLID clid;
        NqINT array_tag;
        size_t stride;
        std::vector<NqVECTOR> fresh; // the vectors of a particle the count added
    };
    const Case cases[] = {
        {NqCLID_PARTICLE2D, NqPA2DA_Axes, 2, {{0, 0, 0}, {1, 0, 0}}},
        {NqCLID_PARTICLE3D, NqPA3DA_Particles, 4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clid);
        std::vector<NqVECTOR> given;
        for (size_t i = 0; i < 2 * c.stride; i++) given.push_back(NqVECTOR{(double)i, -(double)i, 2.0 * i});
        std::vector<NqVECTOR> caller = given;
        NqOBJ *p = (NqOBJ *)NqObjectCreate(c.clid, NqPAA_Count, NqIntToWord(2), c.array_tag, caller.data(), NqTAG_END);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(p, NqCLID_PARTICLES));
        caller.assign(caller.size(), NqVECTOR{9, 9, 9}); // the caller's array is reused
        std::vector<NqVECTOR> got = vectors_of(p, c.stride);
        ASSERT_EQ(got.size(), given.size());
        for (size_t i = 0; i < given.size(); i++) expect_vector(got[i], given[i], "given");

        NqSetAttrs(p, NqPAA_Count, NqIntToWord(3), NqTAG_END);
        got = vectors_of(p, c.stride);
        ASSERT_EQ(got.size(), 3 * c.stride);
        for (size_t i = 0; i < given.size(); i++) expect_vector(got[i], given[i], "kept");
        for (size_t k = 0; k < c.stride; k++) expect_vector(got[2 * c.stride + k], c.fresh[k], "added");

        NqOBJ *copy = (NqOBJ *)NqSendMsgA(p, NqRM_COPY, NULL);
        ASSERT_NE(copy, nullptr);
        NqObjectDelete(p);
        EXPECT_EQ(vectors_of(copy, c.stride).size(), 3 * c.stride) << "the copy has arrays of its own";
        NqObjectDelete(copy);
    }
}

// SETAXIS takes a direction in absolute space: the object's translation does not reach it.
TEST_F(OrientedParticlesTest, SetAxisTakesAnAbsoluteDirection)
{
    const NqVECTOR start[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    NqOBJ *p =
        (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE3D, NqPAA_Count, NqIntToWord(1), NqPA3DA_Particles, start, NqTAG_END);
    ASSERT_NE(p, nullptr);
    NqVECTOR at = {10, 20, 30};
    NqSetAttrs(p, NqPRIMA_Position, &at, NqTAG_END);
    struct Case {
        intptr_t index, axis;
        bool taken;
    };
    const Case cases[] = {{0, 1, true}, {0, 3, true}, {1, 1, false}, {-1, 1, false}, {0, 0, false}, {0, 4, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << "/" << c.axis);
        NqVECTOR axis = {2, 3, 4};
        void *answer = NqSendMsgA3(p, NqPA3DM_SETAXIS, NqIntToWord(c.index), NqIntToWord(c.axis), &axis);
        EXPECT_EQ(answer != nullptr, c.taken);
        if (c.taken) expect_vector(vectors_of(p, 4)[(size_t)c.axis], axis, "stored");
    }
    expect_vector(vectors_of(p, 4)[2], start[2], "untouched axis");
    expect_vector(vectors_of(p, 4)[0], start[0], "position in object space");
    NqObjectDelete(p);
}

// SETLEN keeps each axis' direction; with p1 nonzero only the selected particles change.
TEST_F(OrientedParticlesTest, SetLengthScalesTheChosenAxes)
{
    const NqVECTOR start[] = {{0, 0, 0}, {3, 4, 0}, {1, 1, 1}, {0, 0, 0}};
    const unsigned char selected[] = {0, 1};
    struct Case {
        intptr_t editing;
        NqVECTOR first, second;
        NqFLOAT object_length;
    };
    const Case cases[] = {
        {0, {6, 8, 0}, {10, 0, 0}, 10},
        {1, {3, 4, 0}, {10, 0, 0}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.editing);
        NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE2D, NqPAA_Count, NqIntToWord(2), NqPA2DA_Axes, start,
                                           NqPRIMA_PointsSelection, selected, NqTAG_END);
        ASSERT_NE(p, nullptr);
        NqFLOAT len = 10;
        EXPECT_NE(NqSendMsgA3(p, NqPA2DM_SETLEN, NqIntToWord(c.editing), NULL, &len), nullptr);
        std::vector<NqVECTOR> got = vectors_of(p, 2);
        expect_vector(got[1], c.first, "first axis");
        expect_vector(got[3], c.second, "second axis (of no length)");
        expect_vector(got[2], start[2], "position");
        NqFLOAT stored = 0;
        NqGetAttrs(p, NqPA2DA_Length, &stored, NqTAG_END);
        EXPECT_EQ(stored, c.object_length);
        NqObjectDelete(p);
    }
}

// The selection bytes are copied and answered; the object is edited while its mode is not the
// object mode.
TEST_F(OrientedParticlesTest, KeepSelectionAndEditMode)
{
    unsigned char bytes[] = {1, 0, 1};
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE3D, NqPAA_Count, NqIntToWord(3), NqPRIMA_PointsSelection, bytes,
                                       NqTAG_END);
    ASSERT_NE(p, nullptr);
    bytes[0] = 0;
    unsigned char *got = nullptr;
    NqGetAttrs(p, NqPRIMA_PointsSelection, &got, NqTAG_END);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(got, got + 3), (std::vector<unsigned char>{1, 0, 1}));
    EXPECT_EQ(NqSendMsgA(p, NqPRIMM_EDITING, NULL), nullptr);
    NqSetAttrs(p, NqPRIMA_EditResolution, NqIntToWord(NqEDITMODE_POINTS), NqTAG_END);
    EXPECT_NE(NqSendMsgA(p, NqPRIMM_EDITING, NULL), nullptr);
    NqObjectDelete(p);
}

// An axis edit inside a layer's atomic-undo bracket is taken back by the layer's undo, the
// whole array with it.
TEST_F(OrientedParticlesTest, AxisEditsAreUndoneWithTheirStep)
{
    ASSERT_TRUE(NqRegisterLayerClasses(app));
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(layer, nullptr);
    const NqVECTOR v3[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    const NqVECTOR v2[] = {{0, 0, 0}, {3, 4, 0}, {1, 1, 1}, {0, 2, 0}};
    struct Case {
        NqCLID clid;
        NqINT array_tag;
        const NqVECTOR *start;
        size_t stride;
        int method;
        intptr_t p1, p2;
        NqVECTOR value; // p3: the axis, or the length in .r
    };
    const Case cases[] = {
        {NqCLID_PARTICLE3D, NqPA3DA_Particles, v3, 4, NqPA3DM_SETAXIS, 1, 2, {7, 8, 9}},
        {NqCLID_PARTICLE2D, NqPA2DA_Axes, v2, 2, NqPA2DM_SETLEN, 0, 0, {10, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clid);
        NqOBJ *p = (NqOBJ *)NqObjectCreate(c.clid, NqPAA_Count, NqIntToWord(2), c.array_tag, c.start, NqTAG_END);
        ASSERT_NE(p, nullptr);
        NqSendMsgA(p, NqRM_REF, NULL); // the test's hold: the undo step holds it only while kept
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqVECTOR value = c.value;
        void *p3 = c.method == NqPA2DM_SETLEN ? (void *)&value.r : (void *)&value;
        ASSERT_NE(NqSendMsgA3(p, c.method, NqIntToWord(c.p1), NqIntToWord(c.p2), p3), nullptr);
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        EXPECT_NE(vectors_of(p, c.stride)[c.stride == 4 ? 6 : 1].r, c.start[c.stride == 4 ? 6 : 1].r) << "edited";
        ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
        std::vector<NqVECTOR> got = vectors_of(p, c.stride);
        ASSERT_EQ(got.size(), 2 * c.stride);
        for (size_t i = 0; i < got.size(); i++) expect_vector(got[i], c.start[i], "restored");
        NqSendMsgA(p, NqRM_UNREF, NULL);
    }
    NqObjectDelete(layer);
}

} // namespace

// A count outside 0 up to the named bound is refused before any array follows it, for every
// kind of particles, in a SET and at creation; the particles stay as they were.
TEST_F(OrientedParticlesTest, CountsOutsideTheirBoundAreRefused)
{
    for (NqCLID clid : {NqCLID_PARTICLE1D, NqCLID_PARTICLE2D, NqCLID_PARTICLE3D}) {
        SCOPED_TRACE(clid);
        NqOBJ *p = (NqOBJ *)NqObjectCreate(clid, NqPAA_Count, NqIntToWord(3), NqTAG_END);
        ASSERT_NE(p, nullptr);
        for (NqINT bad : {(NqINT)2000000000, (NqINT)-5, (NqINT)NqHOST_MAX_PARTICLES + 1}) {
            SCOPED_TRACE(bad);
            clearErrors();
            NqSetAttrs(p, NqPAA_Count, NqIntToWord(bad), NqTAG_END);
            EXPECT_EQ(count_of(p), 3);
            EXPECT_TRUE(reported("Particles: Count")) << (errors().empty() ? "" : errors().back());
        }
        // A creation rate may be negative (particles then die for good), down to the bound's negative.
        for (NqINT tag : {NqPAA_MaxCount, NqPAA_CreationRate}) {
            NqSetAttrs(p, tag, NqIntToWord(7), NqTAG_END);
            NqSetAttrs(p, tag, NqIntToWord(tag == NqPAA_CreationRate ? -(NqINT)NqHOST_MAX_PARTICLES - 1 : -5),
                       NqTAG_END);
            NqINT v = 0;
            NqGetAttrs(p, tag, &v, NqTAG_END);
            EXPECT_EQ(v, 7) << tag;
        }
        NqObjectDelete(p);
        p = (NqOBJ *)NqObjectCreate(clid, NqPAA_Count, NqIntToWord(2000000000), NqTAG_END);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(count_of(p), 0);
        NqObjectDelete(p);
    }
}

// A particle added by the method is checked by the row of the array it joins, each of its
// vectors: one that is no number adds nothing and the report names that row.
TEST_F(OrientedParticlesTest, AnAddedParticleFollowsTheRowOfItsArray)
{
    const double inf = INFINITY;
    const struct {
        NqCLID clid;
        size_t stride;
        const char *report;
    } kinds[] = {
        {NqCLID_PARTICLE1D, 1, "Particles: Points refuses"},
        {NqCLID_PARTICLE2D, 2, "Particles: Axes refuses"},
        {NqCLID_PARTICLE3D, 4, "Particles: Particles refuses"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.report);
        NqOBJ *p = (NqOBJ *)NqObjectCreate(k.clid, NqTAG_END);
        ASSERT_NE(p, nullptr);
        std::vector<NqVECTOR> v(k.stride, NqVECTOR{1, 0, 0});
        EXPECT_NE(NqSendMsgA3(p, NqPRIMM_ADDPOINT, NULL, NULL, v.data()), nullptr);
        EXPECT_EQ(count_of(p), 1);
        for (double bad : {(double)NAN, inf, -1e300}) {
            SCOPED_TRACE(bad);
            clearErrors();
            v.back().t = bad; // the last vector: every one is checked
            EXPECT_EQ(NqSendMsgA3(p, NqPRIMM_ADDPOINT, NULL, NULL, v.data()), nullptr);
            EXPECT_EQ(count_of(p), 1);
            EXPECT_TRUE(reported(k.report)) << (errors().empty() ? "" : errors().back());
        }
        NqObjectDelete(p);
    }
}

namespace {

// Lowering the count of selected particles through the layer drops particles; one undo brings
// them back with their values (not as zeros), one redo drops them again.
TEST_F(OrientedParticlesTest, LoweringTheCountIsUndoneWithTheParticles)
{
    ASSERT_TRUE(NqRegisterLayerClasses(app));
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(layer, nullptr);
    const NqVECTOR v3[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    NqOBJ *p =
        (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE3D, NqPAA_Count, NqIntToWord(2), NqPA3DA_Particles, v3, NqTAG_END);
    ASSERT_NE(p, nullptr);
    NqSendMsgA(layer, NqOLAYM_INSERT, p);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, p);
    EXPECT_EQ(NqOWuSetInt(layer, NqPAA_Count, 1), 1);
    ASSERT_EQ(vectors_of(p, 4).size(), 4u);
    ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
    std::vector<NqVECTOR> got = vectors_of(p, 4);
    ASSERT_EQ(got.size(), 8u);
    for (size_t i = 0; i < got.size(); i++) expect_vector(got[i], v3[i], "restored");
    ASSERT_EQ(NqHostLayerRedo(layer), 1);
    EXPECT_EQ(vectors_of(p, 4).size(), 4u);
    NqObjectDelete(layer);
}

} // namespace
