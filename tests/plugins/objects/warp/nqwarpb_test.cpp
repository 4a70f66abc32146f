// The deformer base through the warp: the matrix into the box's unit space, the box's sizes,
// the move by X, Y, Z, what it answers of its box, and its record in a scene file.
#include <math.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/nqmatrix.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqprimroute.h"
#include "plugins/objects/warp/nqwarp.h"
#include "support/constructor_fixture.h"

namespace {

// Builds deformers from four corner points and checks by messages what their box answers: its
// unit-space matrix, its sizes, its shift by X, Y and Z, its undo steps and its saved record. The
// tests share the fixture's scene, into which deformer() puts each object, so the undo layer and
// the scene file have it to work on. The plugin is loaded after the base SetUp and before a test
// makes a warp.
class WarpBase : public ConstructorFixture {
  protected:
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("libnqwarp");
    }
    // The arguments are points, not edge vectors: each edge runs from p0 to one of the others.
    // With p0 {1, 1, 1} and p1 {1, 3, 1} the first edge is {0, 2, 0}, of length 2.
    NqOBJ *deformer(NqVECTOR p0, NqVECTOR p1, NqVECTOR p2, NqVECTOR p3)
    {
        return in_scene((NqOBJ *)NqObjectCreate(NqCLID_WARP, NqWARPBASEA_P0, &p0, NqWARPBASEA_P1, &p1, NqWARPBASEA_P2,
                                                &p2, NqWARPBASEA_P3, &p3, NqTAG_END));
    }
    static bool finite(const NqVECTOR &v) { return isfinite(v.r) && isfinite(v.s) && isfinite(v.t); }
};

TEST_F(WarpBase, TheMatrixTakesTheCornersOfAMovedRotatedBoxToTheUnitPoints)
{
    // A box turned a quarter about z, its edges 2, 3 and 0.5 long, in a deformer that is moved.
    NqOBJ *w = deformer({1, 1, 1}, {1, 3, 1}, {-2, 1, 1}, {1, 1, 1.5});
    ASSERT_NE(w, nullptr);
    NqVECTOR move = {5, -2, 0};
    NqSetAttrs(w, NqPRIMA_Position, &move, NqTAG_END);
    NqMATRIX M;
    ASSERT_NE(NqSendMsgA3(w, NqWARPBASEM_GETTR, NULL, NULL, M), nullptr);
    const NqINT corners[4] = {NqWARPBASEA_P0, NqWARPBASEA_P1, NqWARPBASEA_P2, NqWARPBASEA_P3};
    const NqVECTOR unit[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; i++) {
        NqVECTOR p = get_vec(w, corners[i]), u;
        // The corner attributes are in the deformer's own space, while the matrix takes absolute
        // points. Without this step p would lack the move set above and miss its unit point.
        NqSendMsgA3(w, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        NqMxTransform(&u, M, &p);
        EXPECT_VEC_NEAR(u, unit[i], 1e-9);
    }
}

TEST_F(WarpBase, ABoxWithAnEdgeOfNoLengthHasNoUnitSpace)
{
    // 1e-12 is refused like 0, so the limit is a smallest size and not an exact test for zero.
    const NqFLOAT tiny[] = {0, 1e-12};
    for (NqFLOAT e : tiny) {
        NqOBJ *w = deformer({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, e});
        NqMATRIX M;
        EXPECT_EQ(NqSendMsgA3(w, NqWARPBASEM_GETTR, NULL, NULL, M), nullptr) << e;
    }
    // Each edge here has a length, but P1 and P2 both lie along the first axis, so the determinant
    // is 0 and no inverse exists. Checking lengths alone would let this box through.
    NqOBJ *flat = deformer({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}); // edges in one plane
    NqMATRIX M;
    EXPECT_EQ(NqSendMsgA3(flat, NqWARPBASEM_GETTR, NULL, NULL, M), nullptr);
}

TEST_F(WarpBase, AFlatBoxIsMeasuredAndScaledWithoutDividingByZero)
{
    NqOBJ *w = deformer({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0});
    NqVECTOR size;
    ASSERT_NE(NqSendMsgA3(w, NqWARPBASEM_GETBBSIZE, NULL, NULL, &size), nullptr);
    // The missing third size comes back as 1e-10 and not 0, so a quotient of wanted by present
    // size stays finite: 1 / 1e-10 is 1e10. The tolerance is tight enough to tell 1e-10 from 0.
    EXPECT_VEC_NEAR(size, (NqVECTOR{2, 3, 1e-10}), 1e-15);
    NqVECTOR want = {4, 3, 1};
    NqSendMsgA3(w, NqWARPBASEM_SETBBSIZE, NULL, NULL, &want);
    for (NqINT tag : {NqWARPBASEA_P0, NqWARPBASEA_P1, NqWARPBASEA_P2, NqWARPBASEA_P3})
        EXPECT_TRUE(finite(get_vec(w, tag))) << tag;
    EXPECT_VEC_NEAR(get_vec(w, NqWARPBASEA_P1), (NqVECTOR{4, 0, 0}), 1e-9);
}

TEST_F(WarpBase, EdgeLengthsAreSetAlongTheEdges)
{
    NqOBJ *w = deformer({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 0});
    NqVECTOR s;
    NqSendMsgA3(w, NqWARPBASEM_GETCSSIZE, NULL, NULL, &s);
    NqSendMsgA3(w, NqWARPBASEM_SETCSSIZE, NULL, NULL, &s); // the same lengths change nothing
    EXPECT_VEC_NEAR(get_vec(w, NqWARPBASEA_P2), (NqVECTOR{0, 3, 0}), 1e-12);
    // One case for each edge: 0 is raised to the smallest length, 3 grows to 5 along its
    // direction, and 7 meets an edge with no direction to follow.
    NqVECTOR want = {0, 5, 7};
    NqSendMsgA3(w, NqWARPBASEM_SETCSSIZE, NULL, NULL, &want);
    EXPECT_VEC_NEAR(get_vec(w, NqWARPBASEA_P1), (NqVECTOR{1e-10, 0, 0}), 1e-15); // at least the smallest edge
    EXPECT_VEC_NEAR(get_vec(w, NqWARPBASEA_P2), (NqVECTOR{0, 5, 0}), 1e-12);
    EXPECT_VEC_NEAR(get_vec(w, NqWARPBASEA_P3), (NqVECTOR{0, 0, 0}), 0); // no direction: stays
}

TEST_F(WarpBase, XYZMoveTheWholeBoxOnce)
{
    NqOBJ *w = deformer({1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {1, 1, 2});
    NqFLOAT same = 1;
    NqSetAttrs(w, NqWARPBASEA_X, &same, NqTAG_END);
    EXPECT_VEC_NEAR(get_vec(w, NqWARPBASEA_P1), (NqVECTOR{2, 1, 1}), 0);
    // The shift is the new place less P0: {3 - 1, 0 - 1, 5 - 1} = {2, -1, 4}, which takes P3 from
    // {1, 1, 2} to {3, 0, 6}. The three tags go in one call, so a shift applied twice would show.
    NqFLOAT x = 3, y = 0, z = 5;
    NqSetAttrs(w, NqWARPBASEA_X, &x, NqWARPBASEA_Y, &y, NqWARPBASEA_Z, &z, NqTAG_END);
    EXPECT_VEC_NEAR(get_vec(w, NqWARPBASEA_P0), (NqVECTOR{3, 0, 5}), 1e-12);
    EXPECT_VEC_NEAR(get_vec(w, NqWARPBASEA_P3), (NqVECTOR{3, 0, 6}), 1e-12);
    EXPECT_NEAR(get_float(w, NqWARPBASEA_Z), 5, 1e-12);
}

// The box methods change the deformer as an edit of the scene: each, inside an undo step of the
// layer, is one step that undo takes back to the corners before and redo brings again.
TEST_F(WarpBase, TheBoxMethodsAreOneUndoStepEach)
{
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    ASSERT_NE(layer, nullptr);
    NqSendMsgA(layer, NqOLAYM_INSERT, scene);
    NqOBJ *w = deformer({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1});
    const NqCOORDSYS cs = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const NqVECTOR sizes = {4, 5, 6}, lengths = {7, 8, 9};
    const struct {
        const char *what;
        int method;
        const void *value;
    } methods[] = {
        {"client space", NqWARPBASEM_SETCLIENTCS, &cs},
        {"bounding box size", NqWARPBASEM_SETBBSIZE, &sizes},
        {"edge lengths", NqWARPBASEM_SETCSSIZE, &lengths},
    };
    const NqINT corners[4] = {NqWARPBASEA_P0, NqWARPBASEA_P1, NqWARPBASEA_P2, NqWARPBASEA_P3};
    auto corners_of = [&]() {
        std::vector<NqVECTOR> v;
        for (NqINT tag : corners) v.push_back(get_vec(w, tag));
        return v;
    };
    // The tolerance is 0 because undo and redo must bring back the very same numbers. b must be at
    // least as long as a; here both hold four corners.
    auto same = [](const std::vector<NqVECTOR> &a, const std::vector<NqVECTOR> &b) {
        for (size_t i = 0; i < a.size(); i++)
            if (!vec_near(a[i], b[i], 0)) return false;
        return true;
    };
    for (const auto &m : methods) {
        SCOPED_TRACE(m.what);
        // Taken anew each round: the redo at the end leaves the box changed, and the next method
        // starts from there.
        const std::vector<NqVECTOR> before = corners_of();
        NqINT steps0 = get_int(layer, NqOLAYA_UndoSteps);
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        EXPECT_NE(NqSendMsgA3(w, m.method, NULL, NULL, (void *)m.value), nullptr);
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
        const std::vector<NqVECTOR> after = corners_of();
        // Without a real change the undo and redo comparisons below would prove nothing.
        ASSERT_FALSE(same(before, after));
        EXPECT_EQ(get_int(layer, NqOLAYA_UndoSteps), steps0 + 1);
        ASSERT_NE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_TRUE(same(corners_of(), before));
        ASSERT_TRUE(NqHostLayerRedo(layer));
        EXPECT_TRUE(same(corners_of(), after));
    }
    NqObjectDelete(layer);
}

// Stores the object a handle is reported with. A later handle overwrites an earlier one, so the
// caller sees the last.
int name_of_handle(void *data, NqOBJ *obj, NqVECTOR *, NqINT, NqINT)
{
    *(NqOBJ **)data = obj;
    return 1;
}

TEST_F(WarpBase, TheBoxAnswersForTheDeformerAndIsNamedByIt)
{
    NqOBJ *w = deformer({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(get_int(w, NqPRIMA_ClosedU), 1);
    EXPECT_EQ(get_int(w, NqPRIMA_ClosedV), 0);
    NqOBJ *box = nullptr;
    NqGetAttrs(w, NqWARPBASEA_Geometry, &box, NqTAG_END);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(box, NqCLID_CUBE));
    NqOBJ *named = nullptr;
    NqTAG hook[] = {{NqRA_Hook, (void *)&name_of_handle}, {NqRA_HookData, &named}, {NqTAG_END, NULL}};
    NqSendMsgA3(w, NqPRIMM_ENUMHANDLES, NULL, NULL, hook);
    EXPECT_EQ(named, w);
}

TEST_F(WarpBase, TheBoxIsSavedInAScene)
{
    NqOBJ *w = deformer({1, 2, 3}, {3, 2, 3}, {1, 5, 3}, {1, 2, 7});
    NqFLOAT weight = 0.25;
    // 0.25 is exact in binary, so EXPECT_EQ can compare it. Volume is set as 1 but read back as
    // its flag value, and 2D, not set here, is expected to be on.
    NqSetAttrs(w, NqWARPA_Weight, &weight, NqWARPA_Volume, nqw(1), NqTAG_END);
    ASSERT_TRUE(scene_round_trip("warp.nq"));
    NqOBJ *back = child(scene, 0);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(NqObjectIsOfKind(back, NqCLID_WARP));
    EXPECT_VEC_NEAR(get_vec(back, NqWARPBASEA_P2), (NqVECTOR{1, 5, 3}), 0);
    EXPECT_VEC_NEAR(get_vec(back, NqWARPBASEA_P3), (NqVECTOR{1, 2, 7}), 0);
    EXPECT_EQ(get_float(back, NqWARPA_Weight), 0.25);
    EXPECT_EQ(get_int(back, NqWARPA_Volume), NqWARPF_VOLUME);
    EXPECT_EQ(get_int(back, NqWARPA_2D), NqWARPF_2D);
}

TEST_F(WarpBase, ATruncatedRecordIsRefused)
{
    NqOBJ *w = deformer({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const std::string file = path("warp.rec");
    ASSERT_TRUE(save(w, file));
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Keeps the unsigned subtractions below from wrapping and the cuts above zero: 41 bytes would
    // give 37, 21 and 20.
    ASSERT_GT(bytes.size(), 40u);
    // Cut within the warp's own fields, and within the box.
    for (size_t cut : {bytes.size() - 4, bytes.size() - 20, bytes.size() / 2}) {
        {
            // Each cut is written from the full bytes in memory, so the cuts do not add up. The
            // end of the block flushes and closes the file before it is loaded.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), (std::streamsize)cut);
        }
        NqOBJ *back = load_record(file);
        EXPECT_EQ(back, nullptr) << cut;
        if (back) NqObjectDelete(back);
    }
}

} // namespace
