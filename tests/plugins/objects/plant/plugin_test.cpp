// The plant generator's entry and its plant class: which classes a host gets, registration
// once per application, the orientation step that places children, and the growth records.
#include <math.h>

#include "core/nqrandom.h"
#include "plant_fixture.h"

namespace {

using namespace plant;

const std::vector<NqCLID> plant_object_classes = {NqCLID_PLANT, NqCLID_SEED, NqCLID_BRANCH, NqCLID_TREEROOT,
                                                  NqCLID_LEAF};

int count_registered(const std::vector<NqCLID> &ids)
{
    int n = 0;
    for (NqCLID id : ids) n += NqClassFind(id) != nullptr;
    return n;
}

// A host with the system classes only gets none of the classes; one with scene objects (and no
// windows, gadgets or interactors) gets all five object classes; both loads answer 1.
class PlantEntry : public AppFixture {};

TEST_F(PlantEntry, AHostWithoutGuiClassesGetsTheObjectClasses)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqplant")));
    EXPECT_EQ(count_registered(plant_object_classes), 0);
    // A registration that failed (no level class to build on) fails again when retried.
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqplant.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    for (const char *fn : {"NqRegisterLeafClass", "NqRegisterTreeRootClass", "NqRegisterSeedClass"}) {
        auto reg = (int (*)(NqAPP *))dlsym(lib, fn);
        ASSERT_NE(reg, nullptr) << fn;
        EXPECT_EQ(reg(app), 0) << fn;
        EXPECT_EQ(reg(app), 0) << fn;
    }
    dlclose(lib);
    EXPECT_EQ(count_registered(plant_object_classes), 0);
    clearErrors();
    TearDown();
    SetUp();
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    ASSERT_TRUE(NqRegisterObjClasses(app));
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqplant")));
    EXPECT_EQ(count_registered(plant_object_classes), 5);
    NqCLASS *branch = NqClassFind(NqCLID_BRANCH);
    ASSERT_NE(branch, nullptr);
    EXPECT_STREQ(branch->object.name, "Branch"); // the later of its two names stands
    EXPECT_STREQ(NqClassFind(NqCLID_SEED)->object.name, "Seed");
    EXPECT_STREQ(NqClassFind(NqCLID_PLANT)->object.name, "Plant");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// ---- the orientation step ----

class SubOrientation : public PlantTest {
  protected:
    NqOBJ *plant = nullptr;
    NqTREEDATA td{};

    void SetUp() override
    {
        PlantTest::SetUp();
        plant = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
        ASSERT_NE(plant, nullptr);
        td.up = {0, 0, 1};
    }
    void TearDown() override
    {
        if (plant) NqObjectDelete(plant);
        PlantTest::TearDown();
    }

    struct Step {
        NqFLOAT gravity = 0, hrnd = 0, spread = 0, vangle = M_PI / 4, vrnd = 0, radius = 0;
        NqINT index = 0, count = 1, key = 0;
    };

    void *orient(const NqCOORDSYS &parent, NqCOORDSYS *child, Step &s, bool with_key = true)
    {
        NqCOORDSYS o1 = parent;
        return NqSendMsg2(plant, NqPLANTM_SUBORIENTATION, &td, NqPLANTA_Orientation1, &o1, NqPLANTA_Orientation2, child,
                          NqPLANTA_HorizontalIndex, nqw(s.index), NqPLANTA_HorizontalCount, nqw(s.count),
                          NqPLANTA_HorizontalAngleRnd, &s.hrnd, NqPLANTA_HorizontalSpread, &s.spread,
                          NqPLANTA_VerticalAngle, &s.vangle, NqPLANTA_VerticalAngleRnd, &s.vrnd, NqPLANTA_Radius,
                          &s.radius, NqPLANTA_Gravity, &s.gravity, with_key ? NqPLANTA_RandomKey : NqTAG_IGNORE, &s.key,
                          NqTAG_END);
    }
};

void expect_vec(const NqVECTOR &a, const NqVECTOR &b, double eps = 1e-9)
{
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.s, b.s, eps);
    EXPECT_NEAR(a.t, b.t, eps);
}

const NqCOORDSYS vertical_parent = {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST_F(SubOrientation, ChildrenSpreadEvenlyRoundTheAxisAndSitRadiusAway)
{
    // Horizontal axis parent (norm along x), so the spread and gravity rules have room to act.
    const NqCOORDSYS parent = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    const int n = 5;
    for (int k = 0; k < n; k++) {
        SCOPED_TRACE(k);
        Step s;
        s.index = k;
        s.count = n;
        s.vangle = M_PI / 2;
        s.radius = 2;
        NqCOORDSYS c;
        ASSERT_EQ(orient(parent, &c, s), nqw(1));
        const double a = 2 * M_PI * k / n;
        const NqVECTOR d = {0, cos(a), sin(a)};
        expect_vec(c.origin, {0, 2 * d.s, 2 * d.t});
        expect_vec(c.norm, d); // at right angles to the parent's axis
        EXPECT_EQ(s.key, 2);   // two draws
    }
    // Count 1, index 0, no randomness: the parent's own frame moved by Radius along hor; a count
    // below 1 counts as 1.
    for (NqINT count : {1, 0, -4}) {
        Step s;
        s.count = count;
        s.vangle = 0;
        s.radius = 0.5;
        NqCOORDSYS c;
        ASSERT_EQ(orient(vertical_parent, &c, s), nqw(1));
        expect_vec(c.origin, {1.5, 2, 3});
        expect_vec(c.hor, vertical_parent.hor);
        expect_vec(c.vert, vertical_parent.vert);
        expect_vec(c.norm, vertical_parent.norm);
    }
}

TEST_F(SubOrientation, SpreadAndGravitySwitchesAndAParentAlongUp)
{
    const NqCOORDSYS parent = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}; // axis horizontal
    struct Case {
        const char *what;
        NqFLOAT spread, gravity;
        NqINT index, count;
        NqVECTOR norm; // the child's axis
    };
    const double h = M_SQRT1_2;
    const Case cases[] = {
        {"plain: up along vert", 0, 0, 1, 4, {h, 0, h}},
        {"full spread pulls the direction to the horizon", 1, 0, 1, 8, {h, h, 0}},
        {"gravity bends the axis down",
         0,
         1,
         1,
         4,
         {h / sqrt(h * h + (h - 1) * (h - 1)), 0, (h - 1) / sqrt(h * h + (h - 1) * (h - 1))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Step s;
        s.spread = c.spread;
        s.gravity = c.gravity;
        s.index = c.index;
        s.count = c.count;
        NqCOORDSYS out;
        ASSERT_EQ(orient(parent, &out, s), nqw(1));
        expect_vec(out.norm, c.norm, 1e-9);
        EXPECT_NEAR(VLen(&out.hor), 1, 1e-12);
        EXPECT_NEAR(PMul(&out.hor, &out.norm), 0, 1e-12);
        EXPECT_EQ(s.key, 2);
    }
    // A parent axis along up leaves nothing to spread; with gravity 1 and a right angle the child
    // points 45 degrees below the horizon.
    Step s;
    s.spread = 1;
    s.gravity = 1;
    s.vangle = M_PI / 2;
    NqCOORDSYS out;
    ASSERT_EQ(orient(vertical_parent, &out, s), nqw(1));
    expect_vec(out.norm, {h, 0, -h});
}

TEST_F(SubOrientation, EqualKeysGiveEqualSystemsAndMissingSystemsAnswerZero)
{
    Step a, b;
    a.hrnd = b.hrnd = 0.5;
    a.vrnd = b.vrnd = 0.5;
    a.key = b.key = 77;
    NqCOORDSYS ca, cb;
    orient(vertical_parent, &ca, a);
    orient(vertical_parent, &cb, b);
    EXPECT_EQ(memcmp(&ca, &cb, sizeof ca), 0);
    EXPECT_EQ(a.key, 79);
    Step next = a; // the advanced key draws anew
    NqCOORDSYS cn;
    orient(vertical_parent, &cn, next);
    EXPECT_NE(memcmp(&ca, &cn, sizeof ca), 0);
    // Without a key a local one is used: repeatable too.
    Step k1, k2;
    k1.hrnd = k2.hrnd = 0.5;
    orient(vertical_parent, &ca, k1, false);
    orient(vertical_parent, &cb, k2, false);
    EXPECT_EQ(memcmp(&ca, &cb, sizeof ca), 0);
    // A script that leaves out a system gets 0 and nothing is written.
    NqCOORDSYS untouched = vertical_parent;
    EXPECT_EQ(NqSendMsg2(plant, NqPLANTM_SUBORIENTATION, &td, NqPLANTA_Orientation2, &untouched, NqTAG_END), nullptr);
    EXPECT_EQ(memcmp(&untouched, &vertical_parent, sizeof untouched), 0);
    NqCOORDSYS o1 = vertical_parent;
    EXPECT_EQ(NqSendMsg2(plant, NqPLANTM_SUBORIENTATION, &td, NqPLANTA_Orientation1, &o1, NqTAG_END), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// ---- the growth records ----

TEST_F(PlantTest, LevelRecordsGrowFromAChunkByDoublingAndKeepWhatTheyHeld)
{
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqplant.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto new_td = (decltype(&NqNewTreeData))dlsym(lib, "NqNewTreeData");
    auto free_td = (decltype(&NqFreeTreeData))dlsym(lib, "NqFreeTreeData");
    auto new_bl = (decltype(&NqNewBranchLevel))dlsym(lib, "NqNewBranchLevel");
    auto new_ll = (decltype(&NqNewLeafLevel))dlsym(lib, "NqNewLeafLevel");
    auto more_points = (decltype(&NqBranchLevelMorePoints))dlsym(lib, "NqBranchLevelMorePoints");
    auto more_sections = (decltype(&NqBranchLevelMoreSections))dlsym(lib, "NqBranchLevelMoreSections");
    auto more_quads = (decltype(&NqLeafLevelMoreQuadParticles))dlsym(lib, "NqLeafLevelMoreQuadParticles");
    auto rand = (decltype(&plantrand))dlsym(lib, "plantrand");
    dlclose(lib);
    ASSERT_TRUE(new_td && free_td && new_bl && new_ll && more_points && more_sections && more_quads && rand);
    NqTREEDATA *td = new_td();
    ASSERT_NE(td, nullptr);
    NqBRANCHLEVEL *bl = new_bl(td, nullptr, 7);
    ASSERT_NE(bl, nullptr);
    EXPECT_EQ(bl->levelid, 7);
    ASSERT_TRUE(more_points(bl));
    EXPECT_EQ(bl->pointalloccount, SECTCHUNKSIZE);
    EXPECT_EQ(bl->uvs, bl->points + SECTCHUNKSIZE);
    bl->points[9999] = {1, 2, 3};
    bl->uvs[9999] = {4, 5, 6};
    bl->pcount = SECTCHUNKSIZE;
    ASSERT_TRUE(more_points(bl));
    EXPECT_EQ(bl->pointalloccount, 2 * SECTCHUNKSIZE);
    EXPECT_EQ(bl->points[9999].s, 2);
    EXPECT_EQ(bl->uvs[9999].t, 6); // carried into the UV half of the larger block
    // Then the capacity doubles, the UVs still in the second half of the points' block.
    bl->pcount = 2 * SECTCHUNKSIZE;
    ASSERT_TRUE(more_points(bl));
    EXPECT_EQ(bl->pointalloccount, 4 * SECTCHUNKSIZE);
    EXPECT_EQ(bl->uvs, bl->points + 4 * SECTCHUNKSIZE);
    EXPECT_EQ(bl->points[9999].s, 2);
    EXPECT_EQ(bl->uvs[9999].t, 6);
    ASSERT_TRUE(more_sections(bl));
    EXPECT_EQ(bl->trunkpartalloccount, SECTCHUNKSIZE);
    NqLEAFLEVEL *ll = new_ll(td, nullptr, 0);
    ASSERT_TRUE(more_quads(ll));
    ll->quadcol[3] = {0.1, 0.2, 0.3};
    ll->quadcount = 4;
    ASSERT_TRUE(more_quads(ll));
    EXPECT_EQ(ll->quadalloccount, 2 * SECTCHUNKSIZE);
    EXPECT_EQ(ll->quadcol[3].green, 0.2);
    ASSERT_TRUE(more_quads(ll));
    EXPECT_EQ(ll->quadalloccount, 4 * SECTCHUNKSIZE);
    EXPECT_EQ(ll->quadcol[3].green, 0.2);
    free_td(td); // AddressSanitizer checks the sizes freed
    // plantrand: the kernel's table value of the key, then the key one further.
    NqINT key = 5;
    EXPECT_EQ(rand(&key), NqRand(5));
    EXPECT_EQ(key, 6);
}

} // namespace
