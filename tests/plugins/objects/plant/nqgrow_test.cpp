// The growth of plants: a seed's rebuild with its generated levels, the branch steps of the
// worked example, sub-branching, the four kinds of geometry, leaves, the complexity limit and
// long paths of steps.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqsubdiv.h"
#include "plant_fixture.h"

namespace plant {
namespace {

// Grows plants from a seed and checks the generated objects. A test builds a seed, adds branch and
// leaf definitions as its children, calls regrow, and then reads the results through plant_of,
// branch_level and leaf_level, which search the seed's children afresh on each call. That matters
// because a regrow replaces unselected geometry, so a pointer to a grown object goes stale while
// its level may survive. Most expected counts come from one step of a default branch on a seed of
// height 10: length 8 in sections of 2, so four sections.
class GrowTest : public PlantTest {
  protected:
    // A seed of height `height` along +z at the origin, its RndSeed set.
    NqOBJ *seed(NqFLOAT height = 10, NqFLOAT thickness = 0.5, NqINT rnd = 7)
    {
        NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqSEEDA_RndSeed, nqw(rnd), NqTAG_END);
        // The first point is the origin and the second gives the height along z; the last two lie
        // across it at the distance of the thickness. With the defaults the plant has a reference
        // length of 10 and a starting radius of 0.5, the numbers the worked example builds on.
        NqVECTOR pts[4] = {{0, 0, 0}, {0, 0, height}, {thickness, 0, 0}, {0, thickness, 0}};
        NqSetAttrs(s, NqPRIMA_Points, pts, NqTAG_END);
        return s;
    }
    static NqOBJ *child(NqOBJ *level, int i)
    {
        // A null level gives null, so lookups can be nested: when the plant or one of its
        // sub-levels is absent, the whole chain ends in null instead of sending a message to
        // nothing.
        return level ? (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, nullptr, nullptr, nqw(i)) : nullptr;
    }
    // A missing level counts as -1, which keeps it apart from a level that exists but is empty, 0.
    // Tests that expect 0 therefore also prove that the level is there.
    static int count(NqOBJ *level) { return level ? get_int(level, NqLEVA_SubCount) : -1; }
    static void add(NqOBJ *level, NqOBJ *o) { NqSendMsgA3(level, NqLEVM_ADDTAIL, nullptr, nullptr, o); }
    static void *regrow(NqOBJ *s) { return NqSendMsgA3(s, NqTTM_EXECUTE, nullptr, nullptr, nullptr); }
    // The generated level "plant" (found by its id), and its sub-levels of branches and leaves.
    static NqOBJ *plant_of(NqOBJ *s)
    {
        // The search goes by id because the seed's definitions are children of the same seed. With
        // a branch added before the first regrow, the plant need not be child 0.
        for (int i = 0; NqOBJ *c = child(s, i); i++)
            if (get_int(c, NqPLANTA_TargetID) == NqSEEDCOMP_PLANT) return c;
        return nullptr;
    }
    // Child 0 of the plant holds the branch levels and child 1 the leaf levels; i picks one level
    // inside. A definition with its own hierarchy gets a level of its own there, while others
    // share one, as the two trunks of the base sphere test do.
    static NqOBJ *branch_level(NqOBJ *s, int i = 0) { return child(child(plant_of(s), 0), i); }
    static NqOBJ *leaf_level(NqOBJ *s, int i = 0) { return child(child(plant_of(s), 1), i); }
};

TEST_F(GrowTest, SeedWithoutDefinitionsMakesTheThreeLevels)
{
    NqOBJ *s = seed();
    ASSERT_TRUE(regrow(s));
    NqOBJ *plant = plant_of(s);
    ASSERT_EQ(plant, child(s, 0));
    EXPECT_EQ(name_of(plant), "plant");
    EXPECT_EQ(get_int(plant, NqPLANTA_TargetID), NqSEEDCOMP_PLANT);
    ASSERT_EQ(count(plant), 2);
    EXPECT_EQ(name_of(child(plant, 0)), "branches");
    EXPECT_EQ(name_of(child(plant, 1)), "leaves");
    EXPECT_EQ(count(child(plant, 0)), 0);
    EXPECT_EQ(count(child(plant, 1)), 0);
    ASSERT_TRUE(regrow(s));
    // The second regrow finds the plant level by then present and fills it again; a second one
    // beside it would make the count 2.
    EXPECT_EQ(count(s), 1);
    NqObjectDelete(s);
}

TEST_F(GrowTest, DefaultBranchGrowsParticleSectionsAndLeaves)
{
    NqOBJ *s = seed();
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqTAG_END);
    add(s, b);
    // The leaf goes under the branch and not under the seed, since a leaf grows on the branch that
    // holds it.
    add(b, (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END));
    ASSERT_TRUE(regrow(s));
    NqOBJ *bl = branch_level(s);
    ASSERT_NE(bl, nullptr);
    ASSERT_EQ(count(bl), 1);
    NqOBJ *sections = child(bl, 0);
    EXPECT_TRUE(NqObjectIsOfKind(sections, NqCLID_PARTICLE2D));
    // One step gives four sections, so more than four shows that the growth went on past the first
    // step.
    EXPECT_GT(get_int(sections, NqPAA_Count), 4);
    NqOBJ *ll = leaf_level(s);
    ASSERT_EQ(count(ll), 1);
    EXPECT_TRUE(NqObjectIsOfKind(child(ll, 0), NqCLID_PARTICLE3D));
    const NqINT n = get_int(sections, NqPAA_Count);
    // A second regrow must replace the geometry, not add to it: the same number of sections, and
    // still one object in the level.
    ASSERT_TRUE(regrow(s));
    EXPECT_EQ(get_int(child(branch_level(s), 0), NqPAA_Count), n);
    EXPECT_EQ(count(branch_level(s)), 1);
    NqObjectDelete(s);
}

// The particle sections of the first branch level: (p1, axis) pairs and the two radii.
struct Sections {
    // Two entries for each section: axes[2 * i] is where section i starts and axes[2 * i + 1] the
    // vector along it. In the worked example section 1 has t = 2 for its start and t = 2 for its
    // length.
    std::vector<NqVECTOR> axes;
    // One entry for each section, the radius at its start and at its end. Within a step r2[i]
    // equals r1[i + 1], so the sections meet without a jump.
    std::vector<NqFLOAT> r1, r2;
};

Sections sections_of(NqOBJ *o)
{
    // The arrays are copied out of the object, so a result can still be compared after a regrow or
    // a load has replaced the object it came from.
    Sections s;
    const NqINT n = get_int(o, NqPAA_Count);
    NqVECTOR *axes = nullptr;
    NqFLOAT *d1 = nullptr, *d2 = nullptr;
    NqGetAttrs(o, NqPA2DA_Axes, &axes, NqPA2DA_PointwiseDiameter1, &d1, NqPA2DA_PointwiseDiameter2, &d2, NqTAG_END);
    // With no sections or a missing array the result stays empty. Callers assert on the size
    // before they index, so this case fails the test instead of reading through null.
    if (n <= 0 || !axes || !d1 || !d2) return s;
    s.axes.assign(axes, axes + 2 * n);
    s.r1.assign(d1, d1 + n);
    s.r2.assign(d2, d2 + n);
    return s;
}

TEST_F(GrowTest, WorkedExampleStepByStep)
{
    // Reference length 10, radius 0.5: Length 8, density 2.
    NqOBJ *s = seed(10, 0.5);
    add(s, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqTAG_END));
    ASSERT_TRUE(regrow(s));
    Sections sec = sections_of(child(branch_level(s), 0));
    // Index 4 of the radii and index 9 of the axes are read below, so the sizes are checked first.
    ASSERT_GT(sec.r1.size(), 5u);
    // The tapering of 0.3 takes 0.5 down to 0.5 x 0.7 = 0.35 over the step. Spread over four
    // sections that is 0.15 / 4 = 0.0375 each: 0.5, 0.4625, 0.425, 0.3875, 0.35.
    const NqFLOAT radius[] = {0.5, 0.4625, 0.425, 0.3875, 0.35};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sec.axes[2 * i].t, 2.0 * i, 1e-9);
        EXPECT_NEAR(sec.axes[2 * i + 1].t, 2.0, 1e-9);
        EXPECT_NEAR(sec.r1[i], radius[i], 1e-9);
        EXPECT_NEAR(sec.r2[i], radius[i + 1], 1e-9);
    }
    // The first copy of itself starts at the end of the first step with 0.35 (1 - 0.2 x 0.75),
    // at the angle (1 - 0.5 x 0.25) pi / 3 from the axis.
    EXPECT_NEAR(sec.axes[8].t, 8, 1e-9);
    // 0.35 x 0.85 = 0.2975. That this is section 4 also fixes the order of growth: the sections of
    // a copy come before those of the trunk's second step.
    EXPECT_NEAR(sec.r1[4], 0.2975, 1e-9);
    const NqVECTOR &d = sec.axes[9];
    // The trunk runs along z, so the t part of the unit direction is the cosine of the angle to
    // it. The angle is 0.875 x 60 = 52.5 degrees.
    EXPECT_NEAR(d.t / sqrt(d.r * d.r + d.s * d.s + d.t * d.t), cos(0.875 * M_PI / 3), 1e-9);
    NqObjectDelete(s);
}

// The number of particle sections a definition with `tags` grows.
struct Case {
    // Names the case in a failure message, as the loop runs them all in one test.
    const char *what;
    std::vector<NqTAG> tags;
    // Sections over the whole plant, copies included. Age 4.5 without copies gives 4 x 4 for the
    // full steps and 2 for the half one, 18; age 2 with three copies gives 4 + 3 x 4 + 4 = 20.
    int sections;
};

TEST_F(GrowTest, BranchEdgeCases)
{
    // A float tag carries the address of its value, an integer tag the word itself through nqw.
    // The case table stores these addresses, so the values must live as long as the table is used.
    static NqFLOAT age45 = 4.5, zero = 0, half = 0.5, age1 = 1, age2 = 2, one = 1;
    const Case cases[] = {
        {"one step, no branching", {{NqBRANCHA_Age, &age1}}, 4},
        {"fractional age: the last step half as long", {{NqBRANCHA_Age, &age45}, {NqBRANCHA_SubCnt, nqw(0)}}, 18},
        {"Branchless 0: the first step only branches",
         {{NqBRANCHA_Age, &age1}, {NqBRANCHA_Branchless, &zero}, {NqBRANCHA_SubCnt, nqw(0)}},
         4},
        {"Branchless 0.5: a half first step, then half a step",
         {{NqBRANCHA_Age, &age1}, {NqBRANCHA_Branchless, &half}, {NqBRANCHA_SubCnt, nqw(0)}},
         4},
        {"Cut 2 ends after two steps",
         {{NqBRANCHA_Age, &age45}, {NqBRANCHA_SubCnt, nqw(0)}, {NqBRANCHA_Cut, nqw(2)}},
         8},
        {"CutRnd 1 without a sub-branch goes on",
         {{NqBRANCHA_Age, &age2}, {NqBRANCHA_SubCnt, nqw(0)}, {NqBRANCHA_CutRnd, &one}},
         8},
        {"ActiveRnd 1 never starts a copy", {{NqBRANCHA_Age, &age2}, {NqBRANCHA_ActiveRnd, &one}}, 8},
        {"self-repeating: three copies of age 1", {{NqBRANCHA_Age, &age2}}, 4 + 3 * 4 + 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *s = seed(10, 0.5);
        // A copy of the case's tags is completed here: the particle geometry in front, so that
        // sections can be counted, and the end tag last, without which the reader of the list
        // would run past it.
        std::vector<NqTAG> tags = c.tags;
        tags.insert(tags.begin(), NqTAG{NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE)});
        tags.push_back({NqTAG_END, nullptr});
        add(s, (NqOBJ *)NqObjectCreateA(NqCLID_BRANCH, tags.data()));
        ASSERT_TRUE(regrow(s));
        NqOBJ *o = child(branch_level(s), 0);
        // A branch that grows nothing may leave no object or even no level, which counts as 0
        // sections here.
        EXPECT_EQ(o ? get_int(o, NqPAA_Count) : 0, c.sections);
        NqObjectDelete(s);
    }
}

TEST_F(GrowTest, AChildGrowsOnlyAtTheBranchingsItIsActiveAt)
{
    // A trunk of three steps of four sections branches after its steps 0 and 1; the child, one
    // step of four sections, takes the branchings its activity allows.
    struct Active {
        // Both ends are inclusive and the trunk's two branchings count as 1 and 2. So from 2 takes
        // one of them (12 + 4 = 16) and from 3 none (12), while to 1 takes one and to 0 none.
        NqINT from, to;
        int sections;
    };
    static NqFLOAT three = 3, one = 1;
    for (const Active &a :
         {Active{0, 100, 20}, Active{2, 100, 16}, Active{3, 100, 12}, Active{0, 1, 16}, Active{0, 0, 12}}) {
        SCOPED_TRACE(a.from * 1000 + a.to);
        NqOBJ *s = seed(10, 0.5);
        NqOBJ *trunk = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age,
                                               &three, NqBRANCHA_SubCnt, nqw(1), NqTAG_END);
        add(s, trunk);
        add(trunk, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age, &one,
                                           NqBRANCHA_SubCnt, nqw(0), NqBRANCHA_ActiveFrom, nqw(a.from),
                                           NqBRANCHA_ActiveTo, nqw(a.to), NqTAG_END));
        ASSERT_TRUE(regrow(s));
        NqOBJ *o = child(branch_level(s), 0);
        EXPECT_EQ(o ? get_int(o, NqPAA_Count) : 0, a.sections);
        NqObjectDelete(s);
    }
}

TEST_F(GrowTest, TheLimitStopsTheGrowthAndKeepsWhatGrew)
{
    // The test counts the messages afterwards, so whatever was reported before must be gone.
    clearErrors();
    NqOBJ *s = seed();
    NqSetAttrs(s, NqSEEDA_MaxCount, nqw(10), NqTAG_END);
    static NqFLOAT age = 8;
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age, &age,
                                       NqTAG_END);
    add(s, b);
    // Reaching the limit is not a failure of the regrow: it still returns non-null, with the
    // sections grown so far in place and the limit told through the error report.
    ASSERT_TRUE(regrow(s));
    NqOBJ *o = child(branch_level(s), 0);
    ASSERT_NE(o, nullptr);
    // Exactly the limit: the tenth section is still kept and no eleventh is started, although age
    // 8 would give far more.
    EXPECT_EQ(get_int(o, NqPAA_Count), 10);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(
        errors()[0].find("Maximum level of complexity reached. You can use property window to increase the limit."),
        std::string::npos);
    NqObjectDelete(s);
}

TEST_F(GrowTest, LongestPathsGrowWithoutDeepening)
{
    // A density of 10 asks for sections of 100 on steps no longer than 8, so each step is a single
    // section. The thousand steps of age 1000 then give the 1000 sections expected below.
    static NqFLOAT age = 1000, density = 10;
    NqOBJ *s = seed();
    // Set far above the 1000 sections, so that the age ends the growth and not the limit. Cut is
    // raised for the same reason: its default of 100 would end the branch after a hundred steps.
    NqSetAttrs(s, NqSEEDA_MaxCount, nqw(10000000), NqTAG_END);
    add(s, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age, &age,
                                   NqBRANCHA_SubCnt, nqw(0), NqBRANCHA_Cut, nqw(32767), NqBRANCHA_Density, &density,
                                   NqBRANCHA_LeafDensityV, nqw(1), NqTAG_END));
    ASSERT_TRUE(regrow(s));
    NqOBJ *o = child(branch_level(s), 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(get_int(o, NqPAA_Count), 1000);
    NqObjectDelete(s);
}

TEST_F(GrowTest, ADeepChainOfSubBranchesStopsAtTheLimitAndFreesItsRecords)
{
    // The first copy of a copy of ... goes a thousand generations deep before its siblings.
    static NqFLOAT age = 1000, density = 10;
    NqOBJ *s = seed();
    // With one section to a step, 5000 sections are far fewer than this branch and its copies
    // would grow, so the limit has to end it while many sub-branches are still pending.
    NqSetAttrs(s, NqSEEDA_MaxCount, nqw(5000), NqTAG_END);
    add(s, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age, &age,
                                   NqBRANCHA_Density, &density, NqTAG_END));
    clearErrors();
    ASSERT_TRUE(regrow(s));
    NqOBJ *o = child(branch_level(s), 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(get_int(o, NqPAA_Count), 5000);
    // One message for the whole regrow, however many unfinished branches the limit cuts off on the
    // way back.
    EXPECT_EQ(errors().size(), 1u);
    NqObjectDelete(s);
}

TEST_F(GrowTest, TheLimitBoundsTheWorkOfHostileButAcceptedParameters)
{
    // Steps that taper and shorten to nothing within some 160 steps, each branching on; a branch
    // repeating itself a thousand steps deep; and a branch whose every step only branches. Each
    // regrow ends at the limit, reports it once, and keeps the sections grown up to it.
    static NqFLOAT taper = 0.99, shorten = 0.01, age400 = 400, age165 = 165, age1000 = 1000, zero = 0;
    struct Hostile {
        const char *what;
        std::vector<NqTAG> tags;
        // The seed's MaxCount for the case. It bounds the sections and, as the last case shows,
        // the starts of sub-branches too, so growth that yields no section also ends.
        NqINT limit;
        int sections;
    };
    // Tapering 0.99 leaves a hundredth of the radius after each step: 0.5, 0.005, 0.00005 and so
    // on. The steps shrink away but still count towards the limit.
    const std::vector<NqTAG> vanishing = {{NqBRANCHA_Tapering, &taper}, {NqBRANCHA_GrowthByAge, &shorten}};
    // Takes its argument by value and puts the two shrinking tags before it, so the shared list
    // stays unchanged for the next case.
    auto with = [&](std::vector<NqTAG> more) {
        more.insert(more.begin(), vanishing.begin(), vanishing.end());
        return more;
    };
    const Hostile cases[] = {
        {"vanishing steps, three copies, age 400", with({{NqBRANCHA_SubCnt, nqw(3)}, {NqBRANCHA_Age, &age400}}), 300,
         300},
        {"vanishing steps, three copies, age 400, limit 1000",
         with({{NqBRANCHA_SubCnt, nqw(3)}, {NqBRANCHA_Age, &age400}}), 1000, 1000},
        {"vanishing steps, two copies, age 165", with({{NqBRANCHA_SubCnt, nqw(2)}, {NqBRANCHA_Age, &age165}}), 1000,
         1000},
        {"self-repeating, age 1000", {{NqBRANCHA_Age, &age1000}}, 1000, 1000},
        // Its first step only branches, and so does every copy's: the limit of sub-branch starts
        // ends it, a thousand copies deep, before any section.
        {"only branching, a thousand copies, age 1000",
         {{NqBRANCHA_Branchless, &zero}, {NqBRANCHA_SubCnt, nqw(1000)}, {NqBRANCHA_Age, &age1000}},
         1000,
         0},
    };
    for (const Hostile &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *s = seed();
        NqSetAttrs(s, NqSEEDA_MaxCount, nqw(c.limit), NqTAG_END);
        std::vector<NqTAG> tags = c.tags;
        tags.insert(tags.begin(), NqTAG{NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE)});
        tags.push_back({NqTAG_END, nullptr});
        add(s, (NqOBJ *)NqObjectCreateA(NqCLID_BRANCH, tags.data()));
        clearErrors();
        ASSERT_TRUE(regrow(s));
        EXPECT_EQ(errors().size(), 1u);
        NqOBJ *o = child(branch_level(s), 0);
        // The last case grows no section at all, so a missing object is its expected result and
        // reads as 0.
        EXPECT_EQ(o ? get_int(o, NqPAA_Count) : 0, c.sections);
        NqObjectDelete(s);
    }
}

// What the generated objects of a branch level hold.
struct Kept {
    // Counts all objects of the level, the spheres among them. For a level of spheres and joins
    // the difference is the number of joins.
    int objects = 0, spheres = 0;
    NqINT particles = 0, curve_points = 0, curve_sections = 0, points = 0, faces = 0;
    int open_edges = 0; // tube edges that only one face has
};

Kept kept_in(NqOBJ *level)
{
    // Starts at zero for all sums. A null level leaves them so, since the loop then ends at its
    // first test.
    Kept k;
    for (int i = 0;
         NqOBJ *o = level ? (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, nullptr, nullptr, nqw(i)) : nullptr;
         i++) {
        k.objects++;
        if (NqObjectIsOfKind(o, NqCLID_SPHERE)) k.spheres++;
        if (NqObjectIsOfKind(o, NqCLID_PARTICLE2D)) k.particles += get_int(o, NqPAA_Count);
        if (NqObjectIsOfKind(o, NqCLID_NURBS)) {
            k.curve_points += get_int(o, NqNUA_Count);
            // A curve through n points has n - 1 sections. Summed over the curves this can be
            // compared with the limit, which counts sections.
            k.curve_sections += get_int(o, NqNUA_Count) - 1;
        }
        if (!NqObjectIsOfKind(o, NqCLID_SUBDIVISION)) continue;
        const NqINT faces = get_int(o, NqSUBDIVA_FaceCount);
        k.points += get_int(o, NqSUBDIVA_PointCount);
        k.faces += faces;
        NqSUBDIVFACE *f = nullptr;
        NqGetAttrs(o, NqSUBDIVA_Faces, &f, NqTAG_END);
        // Maps each edge to the number of faces that use it. The smaller index comes first in the
        // key, so two faces that run along the edge in opposite directions meet in one entry.
        std::map<std::pair<NqINT, NqINT>, int> edges;
        for (NqINT j = 0; f && j < faces; j++)
            for (int c = 0; c < f[j].vcount; c++) {
                // The modulo joins the last corner to the first: the face 0, 1, 5, 4 gives the
                // edges 0-1, 1-5, 4-5 and 0-4.
                const NqINT a = f[j].vertexindices[c], b = f[j].vertexindices[(c + 1) % f[j].vcount];
                edges[{std::min(a, b), std::max(a, b)}]++;
            }
        // Adds 1 for an edge with a single face. A tube that is closed except for its four-sided
        // base ring gives 4.
        for (const auto &e : edges) k.open_edges += e.second == 1;
    }
    return k;
}

TEST_F(GrowTest, AnInterruptedGrowthKeepsWhatEveryKindGrew)
{
    // The limit reached deep in a chain of sub-branches: every branch of the chain is finished
    // as its last step would finish it, so the sections grown up to the limit are kept in every
    // kind. The tube is closed (its branching boxes joined, every branch capped) but for the
    // trunk's base ring; curves: the trunk's (4 sections), its first copy's (4) and that one's
    // first copy's (2); spheres: the base sphere, one per section, and the joins between them.
    struct KindCase {
        const char *what;
        NqINT geometry, limit, subcnt;
        NqFLOAT age;
        // For the tube with limit 10, three branches hold 60 points: 60 - 4 sides, plus 3 caps,
        // minus the 2 sides that sub-branches grew out of, is 57 faces. Each further sub-branch
        // adds a cap and takes a side, so at limit 1000 it is again points - 3: 11900 and 11897.
        Kept kept;
    };
    // Fills a Kept by position. The order follows the table's columns: objects, spheres,
    // particles, curve sections, points, faces, open edges.
    auto kept = [](int objects, int spheres, NqINT particles, NqINT curve_sections, NqINT points, NqINT faces,
                   int open_edges) {
        Kept k;
        k.objects = objects, k.spheres = spheres, k.particles = particles, k.curve_sections = curve_sections;
        k.points = points, k.faces = faces, k.open_edges = open_edges;
        return k;
    };
    // In the rows of spheres the base sphere comes on top of the limit: 10 + 1 = 11 spheres and 10
    // joins make 21 objects. At limit 1000 there are 1001 spheres but 1045 - 1001 = 44 joins, as
    // no join is made where one sphere holds the next.
    const KindCase cases[] = {
        {"particles, limit 10", BRANCH_PARTICLE, 10, 3, 8, kept(1, 0, 10, 0, 0, 0, 0)},
        {"tube, limit 10", BRANCH_SDS, 10, 3, 8, kept(1, 0, 0, 0, 60, 57, 4)},
        {"curves, limit 10", BRANCH_NURBS, 10, 3, 8, kept(3, 0, 0, 10, 0, 0, 0)},
        {"spheres, limit 10", BRANCH_ANALYTICS, 10, 3, 8, kept(21, 11, 0, 0, 0, 0, 0)},
        {"particles, limit 1000", BRANCH_PARTICLE, 1000, 1000, 1000, kept(1, 0, 1000, 0, 0, 0, 0)},
        {"tube, limit 1000", BRANCH_SDS, 1000, 1000, 1000, kept(1, 0, 0, 0, 11900, 11897, 4)},
        {"curves, limit 1000", BRANCH_NURBS, 1000, 1000, 1000, kept(987, 0, 0, 1000, 0, 0, 0)},
        {"spheres, limit 1000", BRANCH_ANALYTICS, 1000, 1000, 1000, kept(1045, 1001, 0, 0, 0, 0, 0)},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.what);
        NqOBJ *s = seed();
        NqSetAttrs(s, NqSEEDA_MaxCount, nqw(c.limit), NqTAG_END);
        // The age differs from case to case, so it is copied to a local whose address the tag can
        // carry while the branch is created.
        NqFLOAT age = c.age;
        add(s, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(c.geometry), NqBRANCHA_Age, &age,
                                       NqBRANCHA_SubCnt, nqw(c.subcnt), NqTAG_END));
        clearErrors();
        ASSERT_TRUE(regrow(s));
        EXPECT_EQ(errors().size(), 1u);
        const Kept k = kept_in(branch_level(s));
        EXPECT_EQ(k.objects, c.kept.objects);
        EXPECT_EQ(k.spheres, c.kept.spheres);
        EXPECT_EQ(k.particles, c.kept.particles);
        EXPECT_EQ(k.curve_sections, c.kept.curve_sections);
        EXPECT_EQ(k.points, c.kept.points);
        EXPECT_EQ(k.faces, c.kept.faces);
        EXPECT_EQ(k.open_edges, c.kept.open_edges);
        NqObjectDelete(s);
    }
}

TEST_F(GrowTest, TubesCloseWhereNoOtherTubeJoins)
{
    struct TubeCase {
        bool root, trunk;
        // The faces that close an end. A trunk alone is closed at its tip and open at its base;
        // roots alone are closed at both ends; roots and trunk together are closed at their two
        // tips.
        int caps;
    };
    for (const TubeCase &c : {TubeCase{false, true, 1}, TubeCase{true, false, 2}, TubeCase{true, true, 2}}) {
        SCOPED_TRACE(c.root * 2 + c.trunk);
        NqOBJ *s = seed(10, 0.5);
        if (c.root)
            add(s, (NqOBJ *)NqObjectCreate(NqCLID_TREEROOT, NqBRANCHA_Geometry, nqw(BRANCH_SDS), NqBRANCHA_SubCnt,
                                           nqw(0), NqTAG_END));
        if (c.trunk)
            add(s, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_SDS), NqBRANCHA_SubCnt, nqw(0),
                                           NqTAG_END));
        ASSERT_TRUE(regrow(s));
        NqOBJ *bl = branch_level(s);
        // Roots and trunk end up in one object, which lets a single count of points and faces
        // cover both.
        ASSERT_EQ(count(bl), 1);
        NqOBJ *tube = child(bl, 0);
        ASSERT_TRUE(NqObjectIsOfKind(tube, NqCLID_SUBDIVISION));
        const NqINT points = get_int(tube, NqSUBDIVA_PointCount), faces = get_int(tube, NqSUBDIVA_FaceCount);
        // Each ring of four points after the first brings four side faces, so the sides number
        // points - 4. Subtracting 4 once also holds for roots with a trunk, which shows that they
        // are joined at the seed: two separate tubes would lose 8.
        EXPECT_EQ(faces, points - 4 + c.caps);
        NqObjectDelete(s);
    }
}

TEST_F(GrowTest, SubBranchesGrowOutOfTheirParentsTube)
{
    static NqFLOAT age = 2;
    NqOBJ *s = seed(10, 0.5);
    add(s, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_SDS), NqBRANCHA_Age, &age, NqTAG_END));
    ASSERT_TRUE(regrow(s));
    ASSERT_EQ(count(branch_level(s)), 1);
    NqOBJ *tube = child(branch_level(s), 0);
    const NqINT points = get_int(tube, NqSUBDIVA_PointCount), faces = get_int(tube, NqSUBDIVA_FaceCount);
    NqSUBDIVFACE *f = nullptr;
    NqGetAttrs(tube, NqSUBDIVA_Faces, &f, NqTAG_END);
    ASSERT_TRUE(f && faces > 0);
    for (NqINT i = 0; i < faces; i++) {
        // Checked before the corners are read, because the loop below takes four indices from each
        // face.
        ASSERT_EQ(f[i].vcount, 4);
        for (int k = 0; k < 4; k++) {
            EXPECT_GE(f[i].vertexindices[k], 0);
            EXPECT_LT(f[i].vertexindices[k], points);
            // No corner may repeat within a face. A repeated one would mean a side collapsed where
            // a sub-branch meets its parent.
            for (int j = 0; j < k; j++) EXPECT_NE(f[i].vertexindices[j], f[i].vertexindices[k]);
        }
    }
    // Every ring adds four points: the trunk's first, its sections, the branching box ahead,
    // and each copy's attached ring and sections. Each tube is capped once at its end, and the
    // sides the three copies took are not closed by the box: faces = points - 4 + 4 caps - 3.
    EXPECT_EQ(faces, points - 4 + 4 - 3);
    NqObjectDelete(s);
}

TEST_F(GrowTest, RootsAloneRunTheirTextureFromTheTopDown)
{
    NqOBJ *s = seed(10, 0.5);
    // Set before the regrow, as that is what builds the tube whose coordinates are read below.
    NqSetAttrs(s, NqSEEDA_InitUV, nqw(1), NqTAG_END);
    add(s, (NqOBJ *)NqObjectCreate(NqCLID_TREEROOT, NqBRANCHA_Geometry, nqw(BRANCH_SDS), NqBRANCHA_SubCnt, nqw(0),
                                   NqTAG_END));
    ASSERT_TRUE(regrow(s));
    NqOBJ *tube = child(branch_level(s), 0);
    ASSERT_NE(tube, nullptr);
    const NqINT n = get_int(tube, NqSUBDIVA_PointCount);
    NqVECTOR *uv = nullptr, *p = nullptr;
    NqGetAttrs(tube, NqSUBDIVA_UVCoords, &uv, NqSUBDIVA_Points, &p, NqTAG_END);
    // More than 8 points means at least three rings of four, so the first and the last point are
    // well apart.
    ASSERT_TRUE(uv && p && n > 8);
    EXPECT_NEAR(uv[0].s, 1, 1e-12);     // the roots' start, at the seed
    EXPECT_NEAR(uv[n - 1].s, 0, 1e-12); // their tip
    EXPECT_LT(p[n - 1].t, p[0].t);      // grown downwards
    NqObjectDelete(s);
}

TEST_F(GrowTest, CurveOrderFollowsThePointCount)
{
    // A step of 8 in sections of 0.4 x 10 = 4 gives two sections and 3 points; with 0.2 it is four
    // sections and 5 points. A NURBS curve needs at least as many points as its order, so the
    // first gets order 3 and the second order 4.
    static NqFLOAT age = 1, wide = 0.4, narrow = 0.2;
    for (auto [density, order] : {std::pair<NqFLOAT *, NqINT>{&wide, 3}, {&narrow, 4}}) {
        NqOBJ *s = seed(10, 0.5);
        add(s, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_NURBS), NqBRANCHA_Age, &age,
                                       NqBRANCHA_Density, density, NqTAG_END));
        ASSERT_TRUE(regrow(s));
        NqOBJ *curve = child(branch_level(s), 0);
        ASSERT_TRUE(curve && NqObjectIsOfKind(curve, NqCLID_NURBS));
        EXPECT_EQ(get_int(curve, NqNUA_Order), order);
        NqObjectDelete(s);
    }
}

TEST_F(GrowTest, DefaultLeavesAreParticlesOfTheLeafSize)
{
    for (NqINT colour : {0, 1}) {
        SCOPED_TRACE(colour);
        NqOBJ *s = seed(10, 0.5);
        NqSetAttrs(s, NqSEEDA_SetColor, nqw(colour), NqTAG_END);
        static NqFLOAT age = 1;
        NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age, &age,
                                           NqTAG_END);
        add(s, b);
        add(b, (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END));
        ASSERT_TRUE(regrow(s));
        NqOBJ *leaves = child(leaf_level(s), 0);
        ASSERT_NE(leaves, nullptr);
        const NqINT n = get_int(leaves, NqPAA_Count);
        ASSERT_GT(n, 0);
        NqVECTOR *p = nullptr;
        NqFLOATCOLOR3 *c = nullptr;
        NqGetAttrs(leaves, NqPA3DA_Particles, &p, NqPRIMA_PointwiseColor, &c, NqTAG_END);
        ASSERT_NE(p, nullptr);
        // Four vectors to a particle; entries 1 and 2 of them are checked by length. The leaf size
        // scales with the reference length: 10 gives 1.0 and 0.1 here, where the chunk test below,
        // with a length of 1, gets 0.1 and 0.01.
        for (NqINT i = 0; i < n; i++) {
            EXPECT_NEAR(sqrt(p[4 * i + 1].r * p[4 * i + 1].r + p[4 * i + 1].s * p[4 * i + 1].s +
                             p[4 * i + 1].t * p[4 * i + 1].t),
                        1.0, 1e-9);
            EXPECT_NEAR(sqrt(p[4 * i + 2].r * p[4 * i + 2].r + p[4 * i + 2].s * p[4 * i + 2].s +
                             p[4 * i + 2].t * p[4 * i + 2].t),
                        0.1, 1e-9);
        }
        if (colour) {
            ASSERT_NE(c, nullptr);
            EXPECT_NEAR(c[n - 1].green, 0.8, 1e-9);
        } else {
            // Without SetColor the particles must carry no colour array at all, not one filled
            // with a default.
            EXPECT_EQ(c, nullptr);
        }
        NqObjectDelete(s);
    }
}

TEST_F(GrowTest, SpheresJoinUnlessOneHoldsTheOther)
{
    // RTLD_NOLOAD gives a handle only if the plugin is already in the process, so the function
    // tested belongs to the copy the application uses. Closing the handle again drops just this
    // extra reference, and the plugin's own one keeps the function's address valid.
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqplant.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto join = (NqOBJ * (*)(const NqCOORDSYS *, NqFLOAT, const NqVECTOR *, NqFLOAT)) dlsym(lib, "NqPlantJoinSpheres");
    dlclose(lib);
    ASSERT_NE(join, nullptr);
    struct JoinCase {
        NqFLOAT r1, d, r2;
        NqCLID kind; // 0: no join
    };
    // An upright system at the origin: the second sphere's centre lies at the distance d along its
    // z axis.
    const NqCOORDSYS cs = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // A join is made when d is greater than the difference of the radii. For 1, 3, 2 that is 3 >
    // 1, a cone; equal radii give a cylinder. For 1, 1, 2 the distance equals the difference, the
    // smaller sphere touches the larger from inside, and there is no join.
    for (const JoinCase &c : {JoinCase{1, 3, 1, NqCLID_CYLINDER}, JoinCase{1, 3, 2, NqCLID_CUTCONE},
                              JoinCase{1, 1, 3, 0}, JoinCase{1, 1, 2, 0}, JoinCase{2, 1, 1, 0}, JoinCase{1, 0, 2, 0}}) {
        SCOPED_TRACE(c.r1 * 100 + c.d * 10 + c.r2);
        const NqVECTOR o2 = {0, 0, c.d};
        NqOBJ *o = join(&cs, c.r1, &o2, c.r2);
        if (!c.kind) {
            EXPECT_EQ(o, nullptr);
            continue;
        }
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(o, c.kind));
        NqObjectDelete(o);
    }
}

TEST_F(GrowTest, LargeSeedsAndSavedPlantsRegrowTheSame)
{
    // The keys are unsigned: a seed at the top of the range grows without overflow.
    NqOBJ *s = seed(10, 0.5, 2147483647);
    static NqFLOAT age = 2;
    add(s, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age, &age,
                                   NqTAG_END));
    ASSERT_TRUE(regrow(s));
    // A copy of the values, taken before the load, which brings in another seed object.
    const Sections before = sections_of(child(branch_level(s), 0));
    ASSERT_FALSE(before.r1.empty());
    Scene scene(app);
    ASSERT_NE(scene.level, nullptr);
    // From here on the scene holds the seed, so unlike the other tests this one does not delete
    // it.
    scene.add(s);
    ASSERT_TRUE(scene.save(path("plant.nqs")));
    ASSERT_TRUE(scene.load(path("plant.nqs")));
    NqOBJ *loaded = scene.child(0);
    ASSERT_TRUE(loaded && NqObjectIsOfKind(loaded, NqCLID_SEED));
    // The file holds the empty generated levels and no geometry.
    ASSERT_NE(branch_level(loaded), nullptr);
    EXPECT_EQ(count(branch_level(loaded)), 0);
    // The file brought back the seed and its definitions; the sections have to be grown anew and
    // must match those from before the save.
    ASSERT_TRUE(regrow(loaded));
    const Sections after = sections_of(child(branch_level(loaded), 0));
    ASSERT_EQ(after.axes.size(), before.axes.size());
    for (size_t i = 0; i < after.axes.size(); i++) EXPECT_NEAR(after.axes[i].t, before.axes[i].t, 1e-12);
}

TEST_F(GrowTest, RegrowKeepsLevelsAndWhatIsSelected)
{
    NqOBJ *s = seed(10, 0.5);
    static NqFLOAT age = 1, none = 0;
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age, &age,
                                       NqTAG_END);
    add(s, b);
    ASSERT_TRUE(regrow(s));
    // Kept as a pointer on purpose: the checks below compare it to see that the level itself
    // survives and is not replaced by an equal one.
    NqOBJ *level = branch_level(s);
    const Sections first = sections_of(child(level, 0));
    ASSERT_FALSE(first.axes.empty());
    // The same levels again, the unselected geometry replaced by the same.
    ASSERT_TRUE(regrow(s));
    EXPECT_EQ(branch_level(s), level);
    ASSERT_EQ(count(level), 1);
    const Sections again = sections_of(child(level, 0));
    ASSERT_EQ(again.axes.size(), first.axes.size());
    // Compared exactly, since the same seed value repeats the same draws and the same arithmetic.
    for (size_t i = 0; i < first.axes.size(); i++) EXPECT_EQ(again.axes[i].t, first.axes[i].t);
    // Selected geometry stays beside the new.
    NqOBJ *grown = child(level, 0);
    NqSendMsgA3(grown, NqPRIMM_SETFLAG, nullptr, nullptr, nqw(NqPRIMF_SELECTED));
    ASSERT_TRUE(regrow(s));
    // The selected object is left alone and the regrow adds its own beside it, after the kept one
    // in the level's order.
    EXPECT_EQ(count(level), 2);
    EXPECT_EQ(child(level, 0), grown);
    // Without this the object would count as selected in the next regrow too, and the level could
    // not become empty.
    NqSendMsgA3(grown, NqPRIMM_CLEARFLAG, nullptr, nullptr, nqw(NqPRIMF_SELECTED));
    // A level left empty goes, unless it is selected.
    NqSetAttrs(b, NqBRANCHA_Age, &none, NqTAG_END);
    NqSendMsgA3(level, NqPRIMM_SETFLAG, nullptr, nullptr, nqw(NqPRIMF_SELECTED));
    ASSERT_TRUE(regrow(s));
    EXPECT_EQ(branch_level(s), level);
    EXPECT_EQ(count(level), 0);
    NqSendMsgA3(level, NqPRIMM_CLEARFLAG, nullptr, nullptr, nqw(NqPRIMF_SELECTED));
    ASSERT_TRUE(regrow(s));
    // The level is now both empty and unselected, so the regrow removed it, and the local pointer
    // to it must not be used any more.
    EXPECT_EQ(branch_level(s), nullptr);
    NqObjectDelete(s);
}

TEST_F(GrowTest, OnlyTheFirstAnalyticTrunkGetsTheBaseSphere)
{
    NqOBJ *s = seed(10, 0.5);
    static NqFLOAT age = 1;
    for (int i = 0; i < 2; i++)
        add(s, (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_ANALYTICS), NqBRANCHA_Age, &age,
                                       NqBRANCHA_SubCnt, nqw(0), NqTAG_END));
    ASSERT_TRUE(regrow(s));
    int spheres = 0, cones = 0, other = 0;
    for (int i = 0; NqOBJ *o = child(branch_level(s), i); i++) {
        if (NqObjectIsOfKind(o, NqCLID_SPHERE))
            spheres++;
        else if (NqObjectIsOfKind(o, NqCLID_CUTCONE))
            cones++;
        else
            other++;
    }
    // One sphere at the base and one at the end of each section. A base sphere for the second
    // trunk too would make it 10.
    EXPECT_EQ(spheres, 1 + 4 + 4); // four sections each
    EXPECT_EQ(cones, 8);           // every section tapers
    EXPECT_EQ(other, 0);
    NqObjectDelete(s);
}

// Leaves on one branch draw from one stream: what a leaf before another draws decides the other's.
class LeafStreamTest : public GrowTest {
  protected:
    // The seed holds the branch, which holds both leaves, so deleting the seed in TearDown is
    // enough. The order in which the leaves are added counts: first draws before second at each
    // place.
    NqOBJ *s = nullptr, *first = nullptr, *second = nullptr;
    void SetUp() override
    {
        GrowTest::SetUp();
        s = seed(10, 0.5);
        static NqFLOAT age = 1, rnd = 0.5;
        static NqVECTOR sizernd = {0.5, 0.5, 0.5};
        NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age, &age,
                                           NqBRANCHA_SubCnt, nqw(0), NqTAG_END);
        add(s, b);
        first = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqLEAFA_PosRnd, &rnd, NqLEAFA_SizeRnd, &sizernd, NqTAG_END);
        // With its own hierarchy the second leaf puts its particles into a level of its own, where
        // they can be read apart from those of the first.
        second = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqLEAFA_OwnHierarchy, nqw(1), NqLEAFA_PosRnd, &rnd,
                                         NqLEAFA_SizeRnd, &sizernd, NqTAG_END);
        add(b, first);
        add(b, second);
    }
    void TearDown() override
    {
        // The objects go before the base class takes down the fixture they were created under.
        NqObjectDelete(s);
        GrowTest::TearDown();
    }
    // The particles the second leaf grew, in its own level.
    std::vector<NqVECTOR> second_leaves()
    {
        // An EXPECT and not an ASSERT, as a fatal assertion can stand only in a function that
        // returns void.
        EXPECT_TRUE(regrow(s));
        NqOBJ *level = nullptr;
        // The leaf's level carries the same target id as its definition, which is how the two are
        // matched. If none matches, level stays null and the result is an empty vector.
        const NqINT id = get_int(second, NqPLANTA_TargetID);
        for (int i = 0; NqOBJ *l = leaf_level(s, i); i++)
            if (get_int(l, NqPLANTA_TargetID) == id) level = l;
        NqOBJ *o = child(level, 0);
        NqVECTOR *p = nullptr;
        const NqINT n = o ? get_int(o, NqPAA_Count) : 0;
        if (o) NqGetAttrs(o, NqPA3DA_Particles, &p, NqTAG_END);
        return p ? std::vector<NqVECTOR>(p, p + 4 * n) : std::vector<NqVECTOR>{};
    }
    static bool same(const std::vector<NqVECTOR> &a, const std::vector<NqVECTOR> &b)
    {
        // The sizes come first, so the loop cannot index past the shorter vector. The values are
        // compared without a tolerance: any shift in the stream of draws has to show.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); i++)
            if (a[i].r != b[i].r || a[i].s != b[i].s || a[i].t != b[i].t) return false;
        return true;
    }
};

TEST_F(LeafStreamTest, ADroppedLeafDrawsAsAGrownOne)
{
    const std::vector<NqVECTOR> before = second_leaves();
    ASSERT_FALSE(before.empty());
    NqOBJ *prob = get_obj(first, NqLEAFA_ProbCurve);
    ASSERT_NE(prob, nullptr);
    // Selects both points of the probability curve, so that the new height of 0 applies to each.
    // The curve is then 0 throughout and every leaf of the first definition is dropped.
    for (int i = 0; i < 2; i++) NqSendMsgA3(prob, NqCURVM_SELECTBYINDEX, nqw(0), nullptr, nqw(i));
    NqFLOAT ys[3] = {0, 0, 0};
    NqSendMsgA3(prob, NqCURVM_SETSELECTEDY, nullptr, nullptr, ys);
    NqSendMsgA3(prob, NqCURVM_UNSELECTALL, nullptr, nullptr, nullptr);
    // The dropped leaves still take their draws from the stream, so the second leaf sees the same
    // numbers as before. If they skipped them, its particles would move.
    EXPECT_TRUE(same(second_leaves(), before));
    // Three size draws instead of one move every later draw.
    NqSetAttrs(first, NqLEAFA_SeparateSizeRnd, nqw(1), NqTAG_END);
    EXPECT_FALSE(same(second_leaves(), before));
}

TEST_F(GrowTest, CopyModePlacesCopiesOfTheTemplates)
{
    NqOBJ *s = seed(10, 0.5);
    static NqFLOAT age = 1;
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, nqw(BRANCH_PARTICLE), NqBRANCHA_Age, &age,
                                       NqBRANCHA_SubCnt, nqw(0), NqTAG_END);
    add(s, b);
    NqOBJ *leaf = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqLEAFA_Type, nqw(NqLEAFTYPE_COPY), NqTAG_END);
    add(b, leaf);
    for (int i = 0; i < 3; i++) add(leaf, (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END));
    ASSERT_TRUE(regrow(s));
    NqOBJ *level = leaf_level(s);
    ASSERT_GT(count(level), 0);
    // The copies carry the seed's own target id and not that of the leaf definition that placed
    // them.
    const NqINT tid = get_int(s, NqPLANTA_TargetID);
    for (int i = 0; NqOBJ *o = child(level, i); i++) {
        EXPECT_TRUE(NqObjectIsOfKind(o, NqCLID_CUBE));
        EXPECT_EQ(get_int(o, NqPLANTA_TargetID), tid);
        // The seed colours its leaves: the default colours at both ends.
        const NqVECTOR colour = get_vector(o, NqPRIMA_Color);
        EXPECT_NEAR(colour.s, 0.8, 1e-9);
    }
    // The templates stay where they were.
    EXPECT_EQ(count(leaf), 3);
    NqObjectDelete(s);
}

TEST_F(GrowTest, LeafArraysGrowByTheChunkWithOneEntryFree)
{
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqplant.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto new_td = (decltype(&NqNewTreeData))dlsym(lib, "NqNewTreeData");
    // decltype only takes the types from the declarations and does not use the functions, so the
    // test needs no link to the plugin: the addresses come from dlsym.
    auto free_td = (decltype(&NqFreeTreeData))dlsym(lib, "NqFreeTreeData");
    auto new_ll = (decltype(&NqNewLeafLevel))dlsym(lib, "NqNewLeafLevel");
    dlclose(lib);
    ASSERT_TRUE(new_td && free_td && new_ll);
    NqTREEDATA *td = new_td();
    // With a reference length of 1 the leaf sizes below are the leaf's own factors, unscaled.
    td->root_len = 1;
    td->up = {0, 0, 1};
    NqLEAFLEVEL *ll = new_ll(td, nullptr, 0);
    NqOBJ *leaf = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
    // The leaf must be told of the growth before it is asked to grow. The answer is the leaf level
    // it will fill, here the one just made for this tree data, whose counts are read below.
    ASSERT_EQ(NqSendMsgA3(leaf, NqPLANTM_BEGINGROW, nullptr, nullptr, td), ll);
    NqCOORDSYS o1 = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, o2 = o1;
    // The second system lies one unit above the first, so the leaf has a piece of branch of length
    // 1 to sit on.
    o2.origin.t = 1;
    // Handed over by address and moved on by each leaf, so its value after the loop is the number
    // of draws made.
    NqINT key = 0;
    NqFLOAT r = 0.1, zero = 0, one = 1, half = 0.5;
    auto grow = [&] {
        return NqSendMsg2(leaf, NqLEAFM_GROW, td, NqPLANTA_Orientation1, &o1, NqPLANTA_Orientation2, &o2,
                          NqPLANTA_RandomKey, &key, NqLEAFA_R1, &r, NqLEAFA_R2, &r, NqLEAFA_VerticalCoverage, &half,
                          NqLEAFA_VerticalParam, &half, NqLEAFA_Age1, &zero, NqLEAFA_Age2, &one, NqTAG_END);
    };
    for (int i = 0; i < 9999; i++) ASSERT_TRUE(grow());
    EXPECT_EQ(ll->part3dcount, 9999);
    EXPECT_EQ(ll->part3dalloccount, SECTCHUNKSIZE);
    // Each leaf draws its position, probability, two orientation draws and one size (no colours).
    EXPECT_EQ(key, 9999 * 5);
    // This leaf takes the last free entry, and the array is extended at once by a second chunk, so
    // a free entry remains after each leaf.
    ASSERT_TRUE(grow());
    EXPECT_EQ(ll->part3dalloccount, 2 * SECTCHUNKSIZE);
    // The particle: length 0.1 along the leaf direction, its origin moved by it from the surface.
    const NqCOORDSYS &p = ll->leafparticles[0];
    EXPECT_NEAR(sqrt(p.hor.r * p.hor.r + p.hor.s * p.hor.s + p.hor.t * p.hor.t), 0.1, 1e-12);
    EXPECT_NEAR(sqrt(p.vert.r * p.vert.r + p.vert.s * p.vert.s + p.vert.t * p.vert.t), 0.01, 1e-12);
    NqObjectDelete(leaf);
    free_td(td);
}

} // namespace
} // namespace plant
