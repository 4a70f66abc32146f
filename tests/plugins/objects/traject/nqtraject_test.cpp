// The trajectory tracker through the host's animator: object and point modes, the step, the
// point limit, the three line types, the time rules (time 0, rewinds, time running back),
// growing and shrinking targets, the clamps, and the record in a scene file.
#include <fstream>
#include <iterator>

#include "nqobj/nqparticles.h"
#include "plugins/objects/traject/nqtraject.h"
#include "support/constructor_fixture.h"

namespace {

class Traject : public ConstructorFixture {
  protected:
    NqOBJ *tracker = nullptr;
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("nqtraject");
        tracker = in_scene((NqOBJ *)NqObjectCreate(NqCLID_TRAJECT, NqTAG_END));
        ASSERT_NE(tracker, nullptr);
    }
    // A target whose origin lies at x (object mode follows it).
    NqOBJ *target_at(NqFLOAT x)
    {
        NqOBJ *t = in_scene(cube());
        move(t, x);
        return t;
    }
    static void move(NqOBJ *t, NqFLOAT x)
    {
        NqVECTOR p = {x, 0, 0};
        NqSetAttrs(t, NqPRIMA_Position, &p, NqTAG_END);
    }
    // The curve `i` of the tracker's first level, and its points in absolute space.
    NqOBJ *curve(int i = 0)
    {
        NqOBJ *level = child(tracker, 0);
        return level ? child(level, i) : nullptr;
    }
    static std::vector<NqVECTOR> track(NqOBJ *c)
    {
        std::vector<NqVECTOR> out;
        NqVECTOR p;
        for (int i = 0; c && NqSendMsgA3(c, NqPRIMM_GETPOINT, &p, NULL, nqw(i)); i++) out.push_back(p);
        return out;
    }
    static std::vector<NqFLOAT> xs(NqOBJ *c)
    {
        std::vector<NqFLOAT> out;
        for (const NqVECTOR &p : track(c)) out.push_back(p.r);
        return out;
    }
    // Frames at the times given, the target moved to x = the time before each.
    void play(NqOBJ *t, std::initializer_list<NqFLOAT> times)
    {
        for (NqFLOAT time : times) {
            move(t, time);
            ASSERT_TRUE(at(time));
        }
    }
};

TEST_F(Traject, ObjectModeFollowsTheOriginFromTheFirstFrame)
{
    NqOBJ *t = target_at(0);
    NqSetAttrs(t, NqRA_Name, "Runner", NqTAG_END);
    ASSERT_TRUE(bind(tracker, t));
    play(t, {0, 1, 2});
    EXPECT_EQ(NqHostLevelChildCount(tracker), 1);
    NqOBJ *c = curve();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(c, NqCLID_NURBS));
    EXPECT_EQ(xs(c), (std::vector<NqFLOAT>{0, 1, 2})) << "the sample at time 0 stays";
    EXPECT_EQ(get_int(c, NqNUA_Order), 3); // order 4 asked, three points so far
    const char *name = nullptr, *target_name = nullptr;
    NqGetAttrs(child(tracker, 0), NqRA_Name, &name, NqTAG_END);
    NqGetAttrs(t, NqRA_Name, &target_name, NqTAG_END);
    EXPECT_STREQ(name, target_name);
    EXPECT_NE(get_int(t, NqTRAJECTA_TargetId), 0);
    // Unbinding takes the target's id; its level and curves stay until the next clearing.
    EXPECT_NE(NqSendMsgA3(tracker, NqCONSTRUCTORM_UNBIND, NULL, NULL, t), nullptr);
    EXPECT_EQ(NqSendMsgA3(t, NqTTM_FINDTAG, NULL, NULL, nqw(NqTRAJECTA_TargetId)), nullptr);
    EXPECT_EQ(NqHostLevelChildCount(tracker), 1);
    EXPECT_EQ(NqHostChorCount(t), 0);
}

TEST_F(Traject, TheStepAndTheLimitThinAndCutTheCurve)
{
    struct Case {
        NqFLOAT step;
        int maxcount;
        std::vector<NqFLOAT> kept;
    } cases[] = {
        {0.5, 0, {0, 0.6, 1.2}},         // every second frame of 0.3
        {0, 3, {0.6, 0.9, 1.2}},         // the newest three
        {0, 0, {0, 0.3, 0.6, 0.9, 1.2}}, // every frame
    };
    for (const Case &c : cases) {
        NqSendMsgA(tracker, NqTRAJECTM_DELCURVES, NULL);
        NqSetAttrs(tracker, NqTRAJECTA_Step, &c.step, NqTRAJECTA_MaxCount, nqw(c.maxcount), NqTAG_END);
        NqOBJ *t = target_at(0);
        bind(tracker, t);
        play(t, {0, 0.3, 0.6, 0.9, 1.2});
        std::vector<NqFLOAT> got = xs(curve());
        ASSERT_EQ(got.size(), c.kept.size()) << c.step << " " << c.maxcount;
        for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], c.kept[i], 1e-9) << i;
        NqSendMsgA3(tracker, NqCONSTRUCTORM_UNBIND, NULL, NULL, t);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, t);
        at(0); // a rewind
    }
}

// A dot curve at its limit keeps the newest points frame after frame, and keeps them in a scene.
TEST_F(Traject, ADotCurveAtItsLimitKeepsTheNewestPoints)
{
    NqSetAttrs(tracker, NqTRAJECTA_LineType, nqw(NqTRAJECTTYPE_POINT), NqTRAJECTA_MaxCount, nqw(3), NqTAG_END);
    NqOBJ *t = target_at(0);
    bind(tracker, t);
    play(t, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_TRUE(curve() && NqObjectIsOfKind(curve(), NqCLID_PARTICLE1D));
    EXPECT_EQ(get_int(curve(), NqPAA_Count), 3);
    EXPECT_EQ(xs(curve()), (std::vector<NqFLOAT>{8, 9, 10}));
    NqSendMsgA3(tracker, NqCONSTRUCTORM_UNBIND, NULL, NULL, t);
    ASSERT_TRUE(scene_round_trip("dots.nq"));
    NqOBJ *back = nullptr;
    for (int i = 0; NqOBJ *o = child(scene, i); i++)
        if (NqObjectIsOfKind(o, NqCLID_TRAJECT)) back = o;
    ASSERT_NE(back, nullptr);
    NqOBJ *level = child(back, 0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(xs(child(level, 0)), (std::vector<NqFLOAT>{8, 9, 10}));
}

TEST_F(Traject, DotsAndDashesAreParticles)
{
    NqSetAttrs(tracker, NqTRAJECTA_LineType, nqw(NqTRAJECTTYPE_POINT), NqTAG_END);
    NqOBJ *t = target_at(0);
    bind(tracker, t);
    play(t, {0, 1});
    ASSERT_TRUE(NqObjectIsOfKind(curve(), NqCLID_PARTICLE1D));
    EXPECT_EQ(xs(curve()), (std::vector<NqFLOAT>{0, 1}));
    NqSetAttrs(tracker, NqTRAJECTA_LineType, nqw(NqTRAJECTTYPE_DASH), NqTRAJECTA_MaxCount, nqw(2), NqTAG_END);
    EXPECT_EQ(NqHostLevelChildCount(tracker), 0) << "a new line type clears";
    play(t, {2, 3, 4});
    NqOBJ *c = curve();
    ASSERT_TRUE(c && NqObjectIsOfKind(c, NqCLID_PARTICLE2D));
    NqVECTOR *axes = nullptr;
    NqGetAttrs(c, NqPA2DA_Axes, &axes, NqTAG_END);
    ASSERT_EQ(get_int(c, NqPAA_Count), 2);
    EXPECT_VEC_NEAR(axes[0], (NqVECTOR{3, 0, 0}), 1e-9);
    EXPECT_VEC_NEAR(axes[1], (NqVECTOR{0.5, 0, 0}), 1e-9); // halfway to the next
    EXPECT_VEC_NEAR(axes[2], (NqVECTOR{4, 0, 0}), 1e-9);
    EXPECT_VEC_NEAR(axes[3], (NqVECTOR{0.5, 0, 0}), 1e-9); // the newest points on
}

TEST_F(Traject, RewindsClearAndTimeRunningBackRecordsNothing)
{
    NqOBJ *t = target_at(0);
    bind(tracker, t);
    play(t, {0, 1, 2});
    play(t, {1.5}); // back: nothing, but the next frames after 1.5 append
    EXPECT_EQ(xs(curve()), (std::vector<NqFLOAT>{0, 1, 2}));
    play(t, {1.7});
    EXPECT_EQ(xs(curve()).size(), 4u);
    play(t, {0}); // a rewind to 0 starts anew
    EXPECT_EQ(xs(curve()), (std::vector<NqFLOAT>{0}));
    play(t, {0.5});
    EXPECT_EQ(xs(curve()), (std::vector<NqFLOAT>{0, 0.5}));
}

TEST_F(Traject, PointModeGivesEachPointItsCurveAsTheTargetGrowsAndShrinks)
{
    NqSetAttrs(tracker, NqTRAJECTA_Mode, nqw(NqTRAJECTOM_POINT), NqTAG_END);
    NqOBJ *t = in_scene(cloud({{0, 0, 0}, {0, 1, 0}}));
    bind(tracker, t);
    at(0);
    std::vector<NqVECTOR> grown = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}};
    NqSetAttrs(t, NqPAA_Count, nqw(3), NqPA1DA_Points, grown.data(), NqTAG_END);
    at(1);
    ASSERT_EQ(NqHostLevelChildCount(child(tracker, 0)), 3);
    EXPECT_EQ(xs(curve(0)), (std::vector<NqFLOAT>{0, 1}));
    EXPECT_EQ(xs(curve(2)), (std::vector<NqFLOAT>{1}));
    std::vector<NqVECTOR> shrunk = {{2, 0, 0}};
    NqSetAttrs(t, NqPAA_Count, nqw(1), NqPA1DA_Points, shrunk.data(), NqTAG_END);
    at(2);
    EXPECT_EQ(xs(curve(0)).size(), 3u);
    EXPECT_EQ(xs(curve(1)).size(), 2u) << "surplus curves stay as they were";
}

TEST_F(Traject, SettingsAreKeptToTheirRanges)
{
    NqFLOAT width = 20, step = -1;
    NqSetAttrs(tracker, NqTRAJECTA_LineWidth, &width, NqTRAJECTA_Step, &step, NqTRAJECTA_MaxCount, nqw(-5),
               NqTRAJECTA_Mode, nqw(5), NqTRAJECTA_LineType, nqw(-1), NqTAG_END);
    EXPECT_EQ(get_float(tracker, NqTRAJECTA_LineWidth), 10);
    EXPECT_EQ(get_float(tracker, NqTRAJECTA_Step), 0);
    EXPECT_EQ(get_int(tracker, NqTRAJECTA_MaxCount), 0);
    EXPECT_EQ(get_int(tracker, NqTRAJECTA_Mode), 1);
    EXPECT_EQ(get_int(tracker, NqTRAJECTA_LineType), 0);
    const char *name = nullptr;
    NqGetAttrs(tracker, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Traject0");
    NqVECTOR p = {0, 0, 0};
    EXPECT_EQ(NqSendMsgA3(tracker, NqTRAJECTM_ADDPOINT, NULL, NULL, &p), nullptr); // no curve
}

TEST_F(Traject, TheRecordIsSavedInASceneAndATruncatedOneRefused)
{
    NqFLOAT width = 0.5, step = 0.25;
    NqSetAttrs(tracker, NqTRAJECTA_Mode, nqw(1), NqTRAJECTA_LineType, nqw(2), NqTRAJECTA_MaxCount, nqw(7),
               NqTRAJECTA_LineWidth, &width, NqTRAJECTA_Step, &step, NqTAG_END);
    const std::string file = path("traject.rec");
    ASSERT_TRUE(save(tracker, file));
    ASSERT_TRUE(scene_round_trip("traject.nq"));
    NqOBJ *back = child(scene, 0);
    ASSERT_TRUE(back && NqObjectIsOfKind(back, NqCLID_TRAJECT));
    EXPECT_EQ(get_int(back, NqTRAJECTA_Mode), 1);
    EXPECT_EQ(get_int(back, NqTRAJECTA_LineType), 2);
    EXPECT_EQ(get_int(back, NqTRAJECTA_MaxCount), 7);
    EXPECT_EQ(get_float(back, NqTRAJECTA_LineWidth), 0.5);
    EXPECT_EQ(get_float(back, NqTRAJECTA_Step), 0.25);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (size_t cut : {bytes.size() - 4, bytes.size() - 12, bytes.size() - 30}) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), (std::streamsize)cut);
        }
        NqOBJ *cut_back = load_record(file);
        EXPECT_EQ(cut_back, nullptr) << cut;
        if (cut_back) NqObjectDelete(cut_back);
    }
}

// The recording bit, set only while one sample is taken, is cleared when a record that holds it
// is loaded: the loaded tracker hears its children's changes, and saves the bit cleared.
TEST_F(Traject, TheRecordingBitIsClearedOnLoad)
{
    const std::string file = path("recording.rec");
    NqSetAttrs(tracker, NqTRAJECTA_MaxCount, nqw(0x0A0B0C0D), NqTAG_END);
    ASSERT_TRUE(save(tracker, file));
    auto read_bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string bytes = read_bytes();
    // The flags long follows the point limit.
    size_t limit_at = bytes.rfind(std::string("\x0A\x0B\x0C\x0D", 4)), low = 3; // big-endian
    if (limit_at == std::string::npos) limit_at = bytes.rfind(std::string("\x0D\x0C\x0B\x0A", 4)), low = 0;
    ASSERT_NE(limit_at, std::string::npos);
    const size_t flags_low = limit_at + 4 + low;
    ASSERT_EQ(bytes[flags_low], 0);
    bytes[flags_low] = 3; // the recording bit and one without meaning
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), (std::streamsize)bytes.size());
    }
    NqOBJ *back = load_record(file);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(save(back, file));
    EXPECT_EQ(read_bytes()[flags_low], 2);
    NqObjectDelete(back);
}

} // namespace
