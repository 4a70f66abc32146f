// The seed: its defaults and set rules, handles, transformation, evaluation and box, its record
// in real scene files, and its rendering with raised complexity.
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqttag.h"
#include "plant_fixture.h"
#include "support/record_bytes.h"

namespace {

using namespace plant;

constexpr NqCLID CLID_WATCHEDSEED = 3321;
constexpr NqCLID CLID_RENDERBRANCH = 3322;

const NqVECTOR *seed_points(NqOBJ *s)
{
    NqVECTOR *p = nullptr;
    NqGetAttrs(s, NqPRIMA_Points, &p, NqTAG_END);
    return p;
}

void expect_near(const NqVECTOR &a, const NqVECTOR &b, double eps = 1e-9)
{
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.s, b.s, eps);
    EXPECT_NEAR(a.t, b.t, eps);
}

class SeedTest : public PlantTest {};

TEST_F(SeedTest, ANewSeedHasTheDefaultsAndTheSetRules)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqTAG_END);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqTAG_END);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(name_of(a), "Plant0");
    EXPECT_EQ(name_of(b), "Plant1");
    EXPECT_NEAR(get_float(a, NqSEEDA_Height), 0.4, 1e-12);
    EXPECT_NEAR(get_float(a, NqSEEDA_Thickness), 0.04, 1e-12);
    EXPECT_EQ(get_int(a, NqSEEDA_SetColor), 1);
    EXPECT_EQ(get_int(a, NqSEEDA_InitUV), 0);
    EXPECT_EQ(get_int(a, NqSEEDA_RenderComplexity), 0);
    EXPECT_EQ(get_int(a, NqSEEDA_MaxCount), 100000);
    const NqINT rnd = get_int(a, NqSEEDA_RndSeed);
    EXPECT_TRUE(rnd >= 0 && rnd <= 4095) << rnd;
    expect_near(get_vector(a, NqSEEDA_NoiseSeed), {0, 0, 0});
    // MaxCount above 5,000,000 stores 5,000,000, below 10 stores 10; a height of 0 keeps the
    // axis' direction at 1e-8.
    NqSetAttrs(a, NqSEEDA_MaxCount, nqw(0x7fffffff), NqTAG_END);
    EXPECT_EQ(get_int(a, NqSEEDA_MaxCount), 5000000);
    NqFLOAT zero = 0, thick = 0.5;
    NqSetAttrs(a, NqSEEDA_MaxCount, nqw(3), NqSEEDA_Height, &zero, NqTAG_END);
    EXPECT_EQ(get_int(a, NqSEEDA_MaxCount), 10);
    EXPECT_NEAR(get_float(a, NqSEEDA_Height), 1e-8, 1e-15);
    expect_near(seed_points(a)[1], {0, 0, -0.2 + 1e-8}, 1e-12);
    // The thickness moves the first thickness handle only.
    const NqVECTOR q3 = seed_points(a)[3];
    NqSetAttrs(a, NqSEEDA_Thickness, &thick, NqTAG_END);
    expect_near(seed_points(a)[2], {0.5, 0, -0.2});
    expect_near(seed_points(a)[3], q3);
    // A NaN height is refused, the old one kept.
    NqFLOAT nan = NAN;
    NqSetAttrs(a, NqSEEDA_Height, &nan, NqTAG_END);
    EXPECT_NEAR(get_float(a, NqSEEDA_Height), 1e-8, 1e-15);
    // Reset: both thickness handles perpendicular to the axis at a tenth of the height.
    NqFLOAT h = 2;
    NqSetAttrs(b, NqSEEDA_Height, &h, NqSEEDA_SetColor, nqw(0), NqSEEDA_RenderComplexity, nqw(3), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(b, NqPLANTM_RESET, nullptr, nullptr, nullptr), nqw(1));
    const NqVECTOR *p = seed_points(b);
    for (int k : {2, 3}) {
        NqVECTOR v = {p[k].r - p[0].r, p[k].s - p[0].s, p[k].t - p[0].t};
        EXPECT_NEAR(VLen(&v), 0.2, 1e-12);
        EXPECT_NEAR(v.t, 0, 1e-12); // the axis runs along z
    }
    EXPECT_EQ(get_int(b, NqSEEDA_SetColor), 1);
    EXPECT_EQ(get_int(b, NqSEEDA_RenderComplexity), 0);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(SeedTest, EquallySeededHostsGiveNewSeedsOneRandomSeedAndClassDefaultsApply)
{
    NqINT drawn[2];
    for (NqINT &d : drawn) {
        NqRandomSeed(4711);
        NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqTAG_END);
        d = get_int(s, NqSEEDA_RndSeed);
        NqObjectDelete(s);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    // The class's MaxCount goes to new and reset seeds; below 10 it is 10, above 5,000,000 it is
    // 5,000,000.
    NqSetClassAttrs(NqCLID_SEED, NqSEEDCA_MaxCount, nqw(500), NqTAG_END);
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqSEEDA_RndSeed, nqw(12), NqTAG_END);
    EXPECT_EQ(get_int(s, NqSEEDA_MaxCount), 500);
    EXPECT_EQ(get_int(s, NqSEEDA_RndSeed), 12);
    NqSetClassAttrs(NqCLID_SEED, NqSEEDCA_MaxCount, nqw(2), NqTAG_END);
    NqINT cls = 0;
    NqGetClassAttrs(NqCLID_SEED, NqSEEDCA_MaxCount, &cls, NqTAG_END);
    EXPECT_EQ(cls, 10);
    NqSetClassAttrs(NqCLID_SEED, NqSEEDCA_MaxCount, nqw(0x7fffffff), NqTAG_END);
    NqGetClassAttrs(NqCLID_SEED, NqSEEDCA_MaxCount, &cls, NqTAG_END);
    EXPECT_EQ(cls, 5000000);
    NqObjectDelete(s);
}

TEST_F(SeedTest, AnimatedSetsAreAnnouncedInOrderAndCreationIsQuiet)
{
    watch(NqCLID_SEED, CLID_WATCHEDSEED);
    NqVECTOR noise = {1, 2, 3};
    NqOBJ *s = (NqOBJ *)NqObjectCreate(CLID_WATCHEDSEED, NqSEEDA_NoiseSeed, &noise, NqTAG_END);
    ASSERT_NE(s, nullptr);
    for (const Sent &m : sent()) EXPECT_NE(m.method, NqMM_CHANGED);
    sent().clear();
    NqSetAttrs(s, NqSEEDA_NoiseSeed, &noise, NqTAG_END);
    EXPECT_EQ(sent(), (std::vector<Sent>{{NqTTM_PREPANIMTAG, NqSEEDA_NoiseSeed},
                                         {NqTTM_CHANGEANIMATEDTAGVALUE, NqSEEDA_NoiseSeed},
                                         {NqTTM_RECONSTRUCT, 0},
                                         {NqMM_CHANGED, NqSEEDA_NoiseSeed}}));
    sent().clear();
    NqSetAttrs(s, NqSEEDA_RenderComplexity, nqw(2), NqTAG_END); // no rebuild
    EXPECT_EQ(sent(), (std::vector<Sent>{{NqMM_CHANGED, NqSEEDA_RenderComplexity}}));
    NqObjectDelete(s);
}

// A change of a definition below the seed, or of a template below a leaf, asks for a rebuild;
// a change of other geometry under the seed does not.
TEST_F(SeedTest, ChangedDefinitionsAndLeafTemplatesRebuildThePlant)
{
    watch(NqCLID_SEED, CLID_WATCHEDSEED);
    NqOBJ *seed = (NqOBJ *)NqObjectCreate(CLID_WATCHEDSEED, NqTAG_END);
    NqOBJ *branch = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    NqOBJ *leaf = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *templ = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(seed, NqLEVM_ADDTAIL, nullptr, nullptr, branch);
    NqSendMsgA3(branch, NqLEVM_ADDTAIL, nullptr, nullptr, leaf);
    NqSendMsgA3(leaf, NqLEVM_ADDTAIL, nullptr, nullptr, templ);
    NqSendMsgA3(seed, NqLEVM_ADDTAIL, nullptr, nullptr, level);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, nullptr, nullptr, other);
    auto rebuilds = [] {
        int n = 0;
        for (const Sent &s : sent()) n += s.method == NqTTM_RECONSTRUCT;
        return n;
    };
    struct Case {
        const char *what;
        NqOBJ *changed;
        NqINT tag;
        bool rebuild;
    };
    const Case cases[] = {{"a branch", branch, NqBRANCHA_SubCnt, true},
                          {"a leaf below it", leaf, NqLEAFA_Type, true},
                          {"a leaf's template", templ, NqLEVA_Boolean, true},
                          {"other geometry", other, NqLEVA_Boolean, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sent().clear();
        NqSetAttrs(c.changed, c.tag, nqw(1), NqTAG_END);
        EXPECT_EQ(rebuilds() > 0, c.rebuild);
    }
    NqObjectDelete(seed);
}

int collect_handle(void *data, NqOBJ *, NqVECTOR *p, NqINT, NqINT)
{
    ((std::vector<NqVECTOR> *)data)->push_back(*p);
    return 1;
}

TEST_F(SeedTest, HandlesPointsTransformEvaluateAndBox)
{
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqTAG_END);
    NqMATRIX m;
    NqMxTranslate(m, 10, 0, 0);
    NqSetAttrs(s, NqPRIMA_Matrix, m, NqTAG_END);
    // Selection: a value of 0 selects fully, a toggle clears and sets, out-of-range is ignored.
    struct Step {
        int method;
        long long index, value;
        NqUBYTE expect; // of handle 1 afterwards
    };
    const Step steps[] = {{NqPRIMM_SELECTHANDLE, 1, 0, 255}, {NqPRIMM_TOGGLEHANDLE, 1, 0, 0},
                          {NqPRIMM_TOGGLEHANDLE, 1, 0, 255}, {NqPRIMM_UNSELECTHANDLE, 1, 0, 0},
                          {NqPRIMM_SELECTHANDLE, 1, 7, 7},   {NqPRIMM_SELECTHANDLE, 4, 9, 7},
                          {NqPRIMM_TOGGLEHANDLE, -1, 0, 7}};
    for (const Step &st : steps) {
        EXPECT_EQ(NqSendMsgA3(s, st.method, nqw(st.index), nqw(st.value), nullptr), s);
        EXPECT_EQ(NqWordToInt(NqSendMsgA3(s, NqPRIMM_HANDLESELECTED, nqw(1), nullptr, nullptr)), st.expect);
    }
    EXPECT_EQ(NqSendMsgA3(s, NqPRIMM_HANDLESELECTED, nqw(9), nullptr, nullptr), nullptr);
    // Handles in absolute space carry the matrix.
    std::vector<NqVECTOR> seen;
    NqSendMsg(s, NqPRIMM_ENUMHANDLES, NqRA_Hook, (void *)collect_handle, NqRA_HookData, &seen, NqTAG_END);
    ASSERT_EQ(seen.size(), 4u);
    expect_near(seen[1], {10, 0, 0.2});
    // SETPOINT takes an absolute position; index 4 changes nothing.
    NqVECTOR at = {10, 0, 1};
    EXPECT_EQ(NqSendMsgA3(s, NqPRIMM_SETPOINT, nqw(1), nullptr, &at), nqw(1));
    expect_near(seed_points(s)[1], {0, 0, 1});
    EXPECT_EQ(NqSendMsgA3(s, NqPRIMM_SETPOINT, nqw(4), nullptr, &at), nullptr);
    // A transformation of the selected points moves handle 1 only; of the object all four.
    NqPRIMTRANSFORM rec{};
    NqMxTranslate(rec.tr, 0, 1, 0);
    rec.flags = NqPRTRF_POINTS;
    rec.space = NqSPACE_ABSOLUTE;
    EXPECT_EQ(NqSendMsgA3(s, NqRM_TRANSFORM, nullptr, nullptr, &rec), nqw(1));
    expect_near(seed_points(s)[1], {0, 1, 1});
    expect_near(seed_points(s)[0], {0, 0, -0.2});
    rec.flags = NqPRTRF_OBJECT;
    EXPECT_EQ(NqSendMsgA3(s, NqRM_TRANSFORM, nullptr, nullptr, &rec), nqw(1));
    expect_near(seed_points(s)[0], {0, 1, -0.2});
    expect_near(seed_points(s)[1], {0, 2, 1});
    // Evaluate along the axis in object, absolute and parent space.
    NqVECTOR u = {0.5, 0, 0};
    for (long long space : {NqSPACE_OBJECT, NqSPACE_ABSOLUTE, NqSPACE_PARENT}) {
        NqVECTOR r;
        EXPECT_EQ(NqSendMsgA3(s, NqPRIMM_EVALUATE, nqw(space), &u, &r), nqw(1));
        expect_near(r, {space == NqSPACE_OBJECT ? 0.0 : 10.0, 1.5, 0.4});
    }
    // The box holds the four points.
    NqBOUNDINGBOX box = {1e9, -1e9, 1e9, -1e9, 1e9, -1e9};
    EXPECT_EQ(NqSendMsgA3(s, NqPRIMM_COMPUTEBOUNDINGBOX, nullptr, nullptr, &box), nqw(1));
    EXPECT_NEAR(box.miny, 1, 1e-12);
    EXPECT_NEAR(box.maxy, 2, 1e-12);
    EXPECT_NEAR(box.maxz, 1, 1e-12);
    EXPECT_NEAR(box.maxx, 0.04, 1e-12);
    NqObjectDelete(s);
}

// A branch whose copies note their densities and age when rendered.
struct Rendered {
    NqINT u, v;
    NqFLOAT age;
};
std::vector<Rendered> &rendered()
{
    static std::vector<Rendered> log;
    return log;
}
void *render_branch_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqPRIMM_RENDER)
        rendered().push_back({get_int(obj, NqBRANCHA_LeafDensityU), get_int(obj, NqBRANCHA_LeafDensityV),
                              get_float(obj, NqBRANCHA_Age)});
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

TEST_F(SeedTest, RenderingWithRaisedComplexityRendersARaisedCopyAndLeavesTheSeedAsItWas)
{
    ASSERT_NE(NqClassCreate(NqCLID_BRANCH, CLID_RENDERBRANCH, render_branch_dispatch, 0, NqRCA_Name, "renderbranch",
                            NqTAG_END),
              nullptr);
    rendered().clear();
    NqOBJ *seed = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqSEEDA_RenderComplexity, nqw(2), NqTAG_END);
    // Without sub-branches the raised copy stays one branch instead of a tree whose every joint the
    // host renders; the raise of the branch's own definitions is the same.
    NqOBJ *branch = (NqOBJ *)NqObjectCreate(CLID_RENDERBRANCH, NqBRANCHA_SubCnt, nqw(0), NqTAG_END);
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_TREEROOT, NqTAG_END);
    NqSendMsgA3(seed, NqLEVM_ADDTAIL, nullptr, nullptr, branch);
    NqSendMsgA3(seed, NqLEVM_ADDTAIL, nullptr, nullptr, root);
    NqSetAttrs(seed, NqTTA_Enabled, nqw(0), NqTAG_END);
    NqHostRunReconstructsUntilQuiet(8);
    ASSERT_EQ(NqHostReconstructsWaiting(), 0);
    NqOBJ *engine = (NqOBJ *)NqObjectCreate(NqCLID_FRBASE, NqTAG_END);
    struct Case {
        NqINT quality;
        Rendered expect;
        bool level; // rendered inside a level of the engine
    };
    // Complexity 2 and quality 1 make c = 3: densities times 4, the age 3 more; quality -2
    // renders the plant as it is.
    const Case cases[] = {{1, {12, 40, 7}, true}, {-2, {3, 10, 4}, false}, {-9, {3, 10, 4}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quality);
        rendered().clear();
        NqHostRenderClear(engine);
        NqTAG tags[] = {
            {NqPRIMA_RenderEngine, engine}, {NqPRIMA_GlobalRenderQuality, nqw(c.quality)}, {NqTAG_END, nullptr}};
        EXPECT_TRUE(NqSendMsgA3(seed, NqPRIMM_RENDER, nullptr, nullptr, tags));
        ASSERT_EQ(rendered().size(), 1u);
        EXPECT_EQ(rendered()[0].u, c.expect.u);
        EXPECT_EQ(rendered()[0].v, c.expect.v);
        EXPECT_NEAR(rendered()[0].age, c.expect.age, 1e-12);
        const std::vector<NqRenderRecord> &log = NqHostRenderLog(engine);
        if (c.level) {
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log.front().method, NqFRM_BEGINLEVEL);
            EXPECT_EQ(log.front().clid, NqCLID_FRLEVEL);
            EXPECT_EQ(log.front().words.at(NqFRHA_Identifier), get_int(seed, NqPRIMA_RenderId));
            EXPECT_EQ(log.back().method, NqFRM_ENDLEVEL);
        } else {
            EXPECT_TRUE(log.empty());
        }
        // The seed itself is untouched: still switched off, no rebuild asked, defaults kept.
        EXPECT_EQ(get_int(seed, NqTTA_Enabled), 0);
        EXPECT_EQ(NqHostReconstructsWaiting(), 0);
        EXPECT_EQ(get_int(branch, NqBRANCHA_LeafDensityU), 3);
    }
    // An enabled seed comes out enabled, again without a rebuild.
    NqSetAttrs(seed, NqTTA_Enabled, nqw(1), NqTAG_END);
    NqHostRunReconstructsUntilQuiet(8);
    NqTAG tags[] = {{NqPRIMA_RenderEngine, engine}, {NqTAG_END, nullptr}};
    EXPECT_TRUE(NqSendMsgA3(seed, NqPRIMM_RENDERSURFACES, nullptr, nullptr, tags));
    EXPECT_EQ(get_int(seed, NqTTA_Enabled), 1);
    EXPECT_EQ(NqHostReconstructsWaiting(), 0);
    NqObjectDelete(engine);
    NqObjectDelete(seed);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// The seed's record at both versions through real scene files, with the plant tag kept.
// `data` is the MaxCount written.
int write_seed_v0(NqOBJ *, NqOBJ *file, void *data)
{
    if (!rtest::write_bare_primitive(file)) return 0;
    if (!NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, nqw(0))) return 0; // no children
    const NqVECTOR pts[4] = {{0, 0, 0}, {0, 0, 3}, {0.3, 0, 0}, {0, 0.3, 0}};
    for (const NqVECTOR &p : pts)
        if (!NqVectorWrite(&p, file)) return 0;
    return NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, data) &&         // MaxCount
           NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, nqw(99)) &&      // RndSeed
           NqSendMsgA3(file, NqFM_WRITEBYTE, nullptr, nullptr, nqw(1)) &&       // InitUV
           NqSendMsgA3(file, NqFM_WRITEBYTE, nullptr, nullptr, nqw(2)) &&       // RenderComplexity
           NqSendMsgA3(file, NqFM_WRITEBYTE, nullptr, nullptr, nqw(0)) != NULL; // SetColor
}

TEST_F(SeedTest, TheRecordLoadsAtEachVersionAndATruncatedOneFails)
{
    Scene scene(app);
    NqVECTOR noise = {4, 5, 6};
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqSEEDA_RndSeed, nqw(321), NqSEEDA_NoiseSeed, &noise,
                                       NqSEEDA_InitUV, nqw(1), NqTAG_END);
    NqSetAttrs(s, NqPLANTA_TargetID, nqw(77), NqTAG_END);
    NqSendMsgA3(s, NqLEVM_ADDTAIL, nullptr, nullptr, NqObjectCreate(NqCLID_BRANCH, NqTAG_END));
    scene.add(s);
    ASSERT_TRUE(scene.save(path("seed.nq")));
    ASSERT_TRUE(scene.load(path("seed.nq")));
    NqOBJ *back = scene.child(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_int(back, NqSEEDA_RndSeed), 321);
    EXPECT_EQ(get_int(back, NqSEEDA_InitUV), 1);
    expect_near(get_vector(back, NqSEEDA_NoiseSeed), noise);
    EXPECT_EQ(get_int(back, NqPLANTA_TargetID), 77); // the tagged value came back with its object
    EXPECT_EQ(get_int(back, NqLEVA_SubCount), 1);
    // Version 0 has no noise seed: it stays as created; MaxCount below 10 reads as 10, above
    // 5,000,000 as 5,000,000.
    for (auto [written, read] : {std::pair<NqINT, NqINT>{3, 10}, {0x7fffffff, 5000000}}) {
        NqHostFilerWriteOlder(NqCLID_SEED, 0, write_seed_v0, nqw(written));
        const bool saved = scene.save(path("seed0.nq"));
        NqHostFilerWriteOlder(NqCLID_SEED, -1, nullptr, nullptr);
        ASSERT_TRUE(saved);
        ASSERT_TRUE(scene.load(path("seed0.nq")));
        EXPECT_EQ(get_int(scene.child(0), NqSEEDA_MaxCount), read);
    }
    NqOBJ *old = scene.child(0);
    EXPECT_NEAR(get_float(old, NqSEEDA_Height), 3, 1e-12);
    EXPECT_EQ(get_int(old, NqSEEDA_RndSeed), 99);
    EXPECT_EQ(get_int(old, NqSEEDA_RenderComplexity), 2);
    EXPECT_EQ(get_int(old, NqSEEDA_SetColor), 0);
    expect_near(get_vector(old, NqSEEDA_NoiseSeed), {0, 0, 0});
    // A record cut short loads nothing.
    NqOBJ *alone = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqTAG_END);
    NqOBJ *copy = record_round_trip(alone, "seed.rec");
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(copy);
    NqObjectDelete(alone);
    const size_t size = read_bytes("seed.rec").size();
    clearErrors();
    expect_cuts_refused("seed.rec", size - 140, 9);
}

} // namespace
