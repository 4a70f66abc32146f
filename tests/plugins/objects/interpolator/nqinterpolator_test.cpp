// The interpolator on recorded renders: the copies a render makes (linear, closed, bilinear,
// distance limits, quality, scatter), nested and too deeply nested keys, keys of different
// sizes, the morphing contexts always ended, and the record of every version.
#include <math.h>

#include <algorithm>
#include <vector>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqmorphkeys.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqfrengine.h"
#include "plugins/objects/interpolator/nqinterpolator.h"
#include "support/constructor_fixture.h"
#include "nqraytr/nqraytrstandin.h"

namespace {

// Renders an interpolator into an engine that logs what it draws, and compares the centres of the
// drawn surfaces with positions worked out by hand. The fixture builds one interpolator and one
// engine for each test; a test adds keys under the interpolator, sets its attributes and then
// calls render() or copies(). render() empties the log first, so a result belongs to one render
// only, and copies() cuts off the leading surfaces that come from the keys themselves. A unit
// cube's centre lies half a unit from its position on each axis, hence the recurring 0.5 in
// expected values.
struct Center {
    NqFLOAT x, y, z;
};

class Interpolator : public ConstructorFixture {
  protected:
    NqOBJ *interp = nullptr;
    NqOBJ *engine = nullptr;
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("libnqinterpolator");
        interp = in_scene((NqOBJ *)NqObjectCreate(NqCLID_INTERPOLATOR, NqTAG_END));
        ASSERT_NE(interp, nullptr);
        engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override
    {
        // SetUp can stop at a failed assertion before the engine exists, and TearDown still runs
        // then, hence the test for null. The engine goes before the base fixture is torn down.
        if (engine) NqObjectDelete(engine);
        engine = nullptr;
        ConstructorFixture::TearDown();
    }
    // A unit cube whose object space lies at (x, y, 0): the origin the distances are taken from.
    NqOBJ *key_at(NqFLOAT x, NqFLOAT y = 0, NqOBJ *level = nullptr)
    {
        NqOBJ *c = cube();
        NqVECTOR at = {x, y, 0};
        NqSetAttrs(c, NqPRIMA_Position, &at, NqTAG_END);
        // Without a level the key becomes a direct child of the interpolator; the nested tests
        // pass their own level instead.
        add(level ? level : interp, c);
        return c;
    }
    // The centres of the surfaces a render drew, in order; with quality given it is in the tags.
    std::vector<Center> render(int method = NqPRIMM_BEGINRENDER, bool realtime = false)
    {
        // The log accumulates across renders, so without this a second call would also return the
        // surfaces of the first.
        NqHostRenderClear(engine);
        NqTAG tags[] = {
            {NqPRIMA_RenderEngine, engine},
            {realtime ? (NqINT)NqPRIMA_GlobalRenderQuality : (NqINT)NqTAG_IGNORE, NqIntToWord(NqGRQ_REALTIME)},
            {NqTAG_END, NULL}};
        // NqPRIMM_BEGINRENDER takes the tag list as its first argument, the other render methods
        // used here as their third.
        void *answer = method == NqPRIMM_BEGINRENDER ? NqSendMsgA3(interp, method, tags, NULL, NULL)
                                                     : NqSendMsgA3(interp, method, NULL, NULL, tags);
        EXPECT_NE(answer, nullptr);
        std::vector<Center> out;
        for (const NqRenderRecord &r : NqHostRenderLog(engine)) {
            // Records of other methods, and surfaces without triangles such as those of a point
            // cloud, would add entries that have no centre; the latter would also divide by zero
            // below.
            if (r.method != NqFRM_BEGINSURFACE || r.triangles.empty()) continue;
            Center c = {0, 0, 0};
            // A corner shared by several triangles is counted once for each of them. For a cube
            // this still gives the true centre, because the two triangles of a face weigh opposite
            // corners equally.
            for (const NqVECTOR &v : r.triangles) c.x += v.r, c.y += v.s, c.z += v.t;
            const NqFLOAT n = (NqFLOAT)r.triangles.size();
            out.push_back({c.x / n, c.y / n, c.z / n});
        }
        EXPECT_EQ(NqHostMorphContextsOpen(), 0u) << "every morphing context is ended";
        return out;
    }
    // The copies of a render: what follows the children's own surfaces.
    std::vector<Center> copies(size_t own, bool realtime = false)
    {
        std::vector<Center> all = render(NqPRIMM_BEGINRENDER, realtime);
        EXPECT_GE(all.size(), own);
        // EXPECT_GE does not stop the test, so the offset is clamped to keep the range valid when
        // fewer surfaces than expected were drawn.
        return std::vector<Center>(all.begin() + (ptrdiff_t)std::min(own, all.size()), all.end());
    }
    void set_int(NqINT tag, NqINT v) { NqSetAttrs(interp, tag, NqIntToWord(v), NqTAG_END); }
    // Floats are handed over by address, while integers travel in the tag word itself.
    void set_float(NqINT tag, NqFLOAT v) { NqSetAttrs(interp, tag, &v, NqTAG_END); }
};

std::vector<NqFLOAT> xs(const std::vector<Center> &c)
{
    std::vector<NqFLOAT> out;
    // Rounding to six decimals lets the results be compared with plain literals by ==, so
    // 1.4999999999 counts as 1.5.
    for (const Center &p : c) out.push_back(round(p.x * 1e6) / 1e6);
    return out;
}

TEST_F(Interpolator, DefaultsNamesAndTheNegativeCount)
{
    EXPECT_EQ(get_int(interp, NqINTERPA_Count), 10);
    EXPECT_EQ(get_float(interp, NqINTERPA_MaxDistance), 10.0);
    EXPECT_EQ(get_float(interp, NqINTERPA_MinDistance), 0.0);
    EXPECT_EQ(get_int(interp, NqINTERPA_Quads), 0);
    const char *name = nullptr;
    NqGetAttrs(interp, NqRA_Name, &name, NqTAG_END);
    ASSERT_NE(name, nullptr);
    // rfind with position 0 matches only at the start, so a suffix after "Interpolator" is
    // accepted.
    EXPECT_EQ(std::string(name).rfind("Interpolator", 0), 0u);
    // Out-of-range input is adjusted, not rejected: a count of -4 becomes 0, and any true value
    // for closed reads back as 1. A NaN scatter, in contrast, leaves the old value standing.
    set_int(NqINTERPA_Count, -4);
    EXPECT_EQ(get_int(interp, NqINTERPA_Count), 0);
    set_int(NqINTERPA_Closed, 7);
    EXPECT_EQ(get_int(interp, NqINTERPA_Closed), 1);
    NqFLOAT nan = NAN;
    NqSetAttrs(interp, NqINTERPA_Random, &nan, NqTAG_END);
    EXPECT_EQ(get_float(interp, NqINTERPA_Random), 0.0) << "no number is refused";
}

// Keys along x at the given positions, the settings, and the x of every copy's centre.
struct LinearCase {
    const char *what;
    std::vector<NqFLOAT> keys;
    NqINT count, quads, closed;
    NqFLOAT mindist, maxdist;
    std::vector<NqFLOAT> copies;
};

TEST_F(Interpolator, LinearCopiesOfConsecutiveKeys)
{
    // Count n splits the way between two keys into n + 1 equal steps. Keys at 0 and 4 with count 3
    // give copies at 1, 2 and 3, so centres at 1.5, 2.5 and 3.5. Closing {0, 2, 6} adds the pair 6
    // to 0, whose midpoint 3 gives the final 3.5. With {0, 2, 8} and a maximum of 3, the distance
    // 2 passes and 6 does not.
    const LinearCase cases[] = {
        {"one pair, three samples", {0, 4}, 3, 0, 0, 0, 10, {1.5, 2.5, 3.5}},
        {"one child: no copies", {0}, 3, 0, 0, 0, 10, {}},
        {"count 0: no copies", {0, 4}, 0, 0, 0, 0, 10, {}},
        {"two children stay linear with quads on", {0, 4}, 3, 1, 0, 0, 10, {1.5, 2.5, 3.5}},
        {"closed pair: there and back", {0, 4}, 1, 0, 1, 0, 10, {2.5, 2.5}},
        {"three children in a row", {0, 2, 6}, 1, 0, 0, 0, 10, {1.5, 4.5}},
        {"closed three: the last back to the first", {0, 2, 6}, 1, 0, 1, 0, 10, {1.5, 4.5, 3.5}},
        {"three children bilinear, open: no quadruple", {0, 2, 6}, 1, 1, 0, 0, 10, {}},
        {"farther apart than the maximum", {0, 4}, 3, 0, 0, 0, 3, {}},
        {"closer than the minimum", {0, 4}, 3, 0, 0, 5, 10, {}},
        {"only the near pair within range", {0, 2, 8}, 1, 0, 0, 0, 3, {1.5}},
    };
    for (const LinearCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one interpolator, so its first child is removed until none is left;
        // otherwise keys of the previous case would take part in this one.
        for (NqOBJ *k; (k = child(interp, 0));) NqSendMsgA3(interp, NqLEVM_REMOVE, NqIntToWord(1), NULL, k);
        std::vector<NqOBJ *> keys;
        for (NqFLOAT x : c.keys) keys.push_back(key_at(x));
        // The corner points are recorded before the render and compared afterwards with a
        // tolerance of 0: interpolating must leave the keys exactly as they were.
        const std::vector<std::vector<NqVECTOR>> before = [&] {
            std::vector<std::vector<NqVECTOR>> p;
            for (NqOBJ *k : keys) p.push_back(points_of(k));
            return p;
        }();
        set_int(NqINTERPA_Count, c.count);
        set_int(NqINTERPA_Quads, c.quads);
        set_int(NqINTERPA_Closed, c.closed);
        set_float(NqINTERPA_MinDistance, c.mindist);
        set_float(NqINTERPA_MaxDistance, c.maxdist);
        EXPECT_EQ(xs(copies(c.keys.size())), c.copies);
        for (size_t i = 0; i < keys.size(); i++) {
            const std::vector<NqVECTOR> after = points_of(keys[i]);
            ASSERT_EQ(after.size(), before[i].size());
            for (size_t m = 0; m < after.size(); m++) EXPECT_VEC_NEAR(after[m], before[i][m], 0);
        }
    }
}

TEST_F(Interpolator, RenderSurfacesAndQuality)
{
    key_at(0);
    key_at(4);
    set_int(NqINTERPA_Count, 1);
    // The order counts: first the two keys, then the copy at their midpoint. copies() relies on
    // the same order when it drops the leading surfaces.
    EXPECT_EQ(xs(render(NqPRIMM_RENDERSURFACES)), (std::vector<NqFLOAT>{0.5, 4.5, 2.5}));
    EXPECT_EQ(copies(2, true).size(), 0u) << "a realtime render shows the keys alone";
    EXPECT_EQ(render(NqPRIMM_RENDER).size(), 2u) << "a plain render of the level draws its children";
    // Once invisible, the interpolator draws neither copies nor its keys.
    NqSetAttrs(interp, NqPRIMA_RtInvisible, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(render(NqPRIMM_RENDERSURFACES).size(), 0u);
}

TEST_F(Interpolator, BilinearGridFromTheCount)
{
    key_at(0, 0);
    key_at(4, 0);
    key_at(0, 4);
    key_at(4, 4);
    set_int(NqINTERPA_Quads, 1);
    set_int(NqINTERPA_Count, 10);
    std::vector<Center> got = copies(4);
    // The ten copies come row by row with the column running fastest. Two columns split the width
    // of 4 into thirds and five rows split the height into sixths, so the first copy is centred at
    // about (1.83, 1.17).
    ASSERT_EQ(got.size(), 10u) << "2 columns by 5 rows";
    for (int row = 1, i = 0; row <= 5; row++)
        for (int col = 1; col <= 2; col++, i++) {
            EXPECT_NEAR(got[(size_t)i].x, 4.0 * col / 3 + 0.5, 1e-9);
            EXPECT_NEAR(got[(size_t)i].y, 4.0 * row / 6 + 0.5, 1e-9);
        }
    set_int(NqINTERPA_Count, 7);
    EXPECT_EQ(copies(4).size(), 7u) << "1 column by 7 rows";
    // The sides of the square measure 4 and pass the limit of 5, but the diagonal is about 5.66,
    // and that one distance drops the whole grid.
    set_float(NqINTERPA_MaxDistance, 5);
    EXPECT_EQ(copies(4).size(), 0u) << "the far corner alone skips the quadruple";
}

TEST_F(Interpolator, ScatterRepeatsAcrossRendersWithinItsAmplitude)
{
    key_at(0);
    key_at(4);
    set_int(NqINTERPA_Count, 3);
    const std::vector<Center> exact = copies(2);
    set_float(NqINTERPA_Random, 1e-8);
    const std::vector<Center> tiny = copies(2);
    ASSERT_EQ(tiny.size(), 3u);
    // Exact equality is intended: an amplitude this small must take the same path as none at all,
    // not merely move the copies a little.
    for (size_t i = 0; i < 3; i++) EXPECT_EQ(tiny[i].x, exact[i].x) << "at 1e-8 there is no scatter";
    set_float(NqINTERPA_Random, 0.1);
    const std::vector<Center> first = copies(2), second = copies(2);
    ASSERT_EQ(first.size(), 3u);
    bool moved = false;
    for (size_t i = 0; i < 3; i++) {
        // The scatter must be the same for unchanged settings, or copies would jump from one
        // render to the next.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        const NqFLOAT d =
            sqrt(pow(first[i].x - exact[i].x, 2) + pow(first[i].y - exact[i].y, 2) + pow(first[i].z - exact[i].z, 2));
        // Three offsets of at most 0.1 along unit axes add up to at most 0.3, whatever way the
        // frame is turned.
        EXPECT_LE(d, 3 * 0.1 + 1e-12) << "each frame axis offsets by at most the amplitude";
        moved = moved || d > 1e-6;
    }
    // Without this check a scatter that does nothing would pass the bounds above.
    EXPECT_TRUE(moved);
}

TEST_F(Interpolator, NestedKeysByPosition)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END), *b = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    add(interp, a);
    add(interp, b);
    key_at(0, 0, a);
    key_at(0, 10, a);
    key_at(4, 0, b);
    key_at(8, 10, b);
    set_int(NqINTERPA_Count, 1);
    // The far keys lie between 4 and about 13 apart, so the default maximum of 10 is lifted out of
    // the way.
    set_float(NqINTERPA_MaxDistance, 100);
    // Children are paired by their index within the levels: (0, 0) with (4, 0) gives a centre x of
    // 2.5, and (0, 10) with (8, 10) gives (4.5, 10.5). The four cubes' own surfaces come first.
    const std::vector<Center> got = copies(4);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].x, 2.5, 1e-9);
    EXPECT_NEAR(got[1].x, 4.5, 1e-9);
    EXPECT_NEAR(got[1].y, 10.5, 1e-9);
}

TEST_F(Interpolator, AHierarchyDeeperThanTheBoundRendersClean)
{
    NqOBJ *tops[2];
    for (int k = 0; k < 2; k++) {
        NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        add(interp, level);
        tops[k] = level;
        for (int depth = 0; depth < NqINTERP_MAXDEPTH + 8; depth++) {
            NqOBJ *inner = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
            add(level, inner);
            level = inner;
        }
        // The cubes stand 4 apart, within the default distance limits, so the missing copies can
        // only be due to the depth.
        key_at(4.0 * k, 0, level);
    }
    set_int(NqINTERPA_Count, 1);
    const std::vector<Center> got = copies(2);
    EXPECT_EQ(got.size(), 0u) << "keys below the bound are not interpolated, so nothing is drawn";
    EXPECT_TRUE(reported("deeper than"));
    (void)tops;
}

TEST_F(Interpolator, AKeyWithFewerPointsGivesOnlyThoseIt)
{
    key_at(0);
    // Three points for the cube's four corners: the last corner stays where the copy has it.
    add(interp, cloud({{4, 0, 0}, {5, 0, 0}, {4, 3, 0}}));
    set_int(NqINTERPA_Count, 1);
    // Only the cube draws a surface of its own, hence 1. Three corners move halfway, to (2, 0, 0),
    // (3, 0, 0) and (2, 2, 0), while the fourth stays at (0, 0, 1); the skewed box they span is
    // centred at (1.5, 1, 0.5).
    const std::vector<Center> got = copies(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].x, 1.5, 1e-9);
    EXPECT_NEAR(got[0].y, 1.0, 1e-9);
    EXPECT_NEAR(got[0].z, 0.5, 1e-9);
}

TEST_F(Interpolator, RecordsOfEveryVersion)
{
    set_int(NqINTERPA_Count, 12);
    set_int(NqINTERPA_Quads, 1);
    set_int(NqINTERPA_Closed, 1);
    set_float(NqINTERPA_MinDistance, 3);
    set_float(NqINTERPA_MaxDistance, 7);
    set_float(NqINTERPA_Random, 0);
    struct Version {
        int version;
        NqFLOAT mindist, maxdist, random;
        NqINT count, quads, closed;
    };
    // An older reader takes the fields in its own order from the newest layout.
    const Version versions[] = {{2, 3, 7, 0, 12, 1, 1}, {1, 3, 7, 0, 12, 0, 0}, {0, 0, 3, 7, 0, 0, 0}};
    for (const Version &v : versions) {
        SCOPED_TRACE(v.version);
        NqSetClassAttrs(NqCLID_INTERPOLATOR, NqRCA_Version, NqIntToWord(v.version), NqTAG_END);
        ASSERT_TRUE(save(interp, path("interp.rec")));
        // The version belongs to the class, not the object, so it is set back to 2 before loading.
        // This also leaves the class at 2 for whatever runs next.
        NqSetClassAttrs(NqCLID_INTERPOLATOR, NqRCA_Version, NqIntToWord(2), NqTAG_END);
        NqOBJ *back = load_record(path("interp.rec"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(get_float(back, NqINTERPA_MinDistance), v.mindist);
        EXPECT_EQ(get_float(back, NqINTERPA_MaxDistance), v.maxdist);
        EXPECT_EQ(get_float(back, NqINTERPA_Random), v.random);
        EXPECT_EQ(get_int(back, NqINTERPA_Count), v.count);
        EXPECT_EQ(get_int(back, NqINTERPA_Quads), v.quads);
        EXPECT_EQ(get_int(back, NqINTERPA_Closed), v.closed);
        NqObjectDelete(back);
    }
}

} // namespace
