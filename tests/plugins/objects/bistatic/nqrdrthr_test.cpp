// The radar communication thread with its real tasks: the demonstration it builds and runs in a
// layer with a geoid, the time changes it posts, and its ending from every state, each wait
// bounded.
#include <math.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "nqobj/nqttag.h"
#include "oops/nqidle.h"
#include "plugins/objects/bistatic/nqmission.h"
#include "plugins/objects/bistatic/nqrdrthr.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "radar_fixture.h"

namespace {

// A thread class below the radar thread that counts the update messages it is sent and can keep
// the reader inside its step (under the layer's lock) until the test lets it go.
const NqCLID WATCHED_THREAD = 990350u;
std::atomic<int> updates_posted{0}, reader_steps{0};
std::atomic<bool> hold_reader_step{false}, reader_in_step{false};

void *watched_thread_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRDRTHRM_POSTUPDATE) {
        void *m = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (m) updates_posted++; // a message went to the sender
        return m;
    }
    if (method == NqRDRTHRM_MOVETARGET || method == NqRDRTHRM_BUILDDEMO) {
        reader_steps++;
        reader_in_step = true;
        for (int i = 0; i < 30 && hold_reader_step; i++) NqSleepMs(10); // at most 300 ms
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        reader_in_step = false;
        return r;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class RadarThreadTest : public RadarTest {
  protected:
    NqCLASSREG watched_reg{};

    void SetUp() override
    {
        RadarTest::SetUp();
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqearth" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
        ASSERT_NE(NqClassFind(NqCLID_RADARTHREAD), nullptr);
        static const NqCLASSDEF def = {NqCLID_RADARTHREAD,
                                       WATCHED_THREAD,
                                       watched_thread_dispatch,
                                       0,
                                       "nqrdrthrwatched",
                                       "nqbistatictest",
                                       NULL,
                                       0,
                                       NULL,
                                       NULL};
        if (!NqClassFind(WATCHED_THREAD)) {
            ASSERT_TRUE(NqClassRegister(app, &def, &watched_reg));
        }
        updates_posted = 0;
        reader_steps = 0;
        hold_reader_step = false;
    }

    static NqINT state(NqOBJ *t, NqINT tag) { return get_int(t, tag); }
    // Polls `done` every 10 ms for at most `ms`; true when it came true.
    static bool within(int ms, const std::function<bool()> &done)
    {
        for (int i = 0; i < ms / 10; i++) {
            if (done()) return true;
            NqSleepMs(10);
        }
        return done();
    }
    static long long ms_since(std::chrono::steady_clock::time_point t0)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    }
    NqOBJ *geoid()
    {
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_GEOID, NqRA_Name, "geoid", NqTAG_END);
        if (g) NqSendMsgA3(prims, NqPLAYM_INSERTTO, NULL, NULL, g);
        return g;
    }
    NqOBJ *demo()
    {
        for (NqOBJ *o : top(NqCLID_MISSION))
            if (name(o) == "demomission") return o;
        return nullptr;
    }
    static NqVECTOR scene_of_geodetic(NqOBJ *g, NqVECTOR geo)
    {
        NqVECTOR p = {0, 0, 0};
        NqSendMsgA3(g, NqGEOIDM_GEODETICTOPOS, &geo, NULL, &p);
        return p;
    }
    static NqVECTOR target_of(NqOBJ *b)
    {
        NqVECTOR v = {0, 0, 0};
        NqGetAttrs(b, NqBISTATICA_TargetPosition, &v, NqTAG_END);
        return v;
    }
};

TEST_F(RadarThreadTest, WithoutAGeoidTheReaderBuildsNothing)
{
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_RADARTHREAD, NqTAG_END);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(state(t, NqRDRTHRA_ReaderState), 1);
    EXPECT_EQ(state(t, NqRDRTHRA_SenderState), 1);
    NqSendMsgA3(t, NqRM_REF, NULL, NULL, prims);
    NqSleepMs(NqRDRTHR_STEPMS + 300); // the first search has come and gone
    NqSendMsgA(prims, NqOLAYM_LOCKSHARED, NULL);
    EXPECT_EQ(demo(), nullptr);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    NqSendMsgA3(t, NqRM_UNREF, NULL, NULL, prims); // the layer's was the one reference: the thread goes
}

// The first step builds the demonstration with the target at the circle's centre; each later step
// puts the target on the circle at the angle before the one the thread holds now.
TEST_F(RadarThreadTest, WithAGeoidTheDemonstrationRunsAlongTheCircle)
{
    NqOBJ *g = geoid();
    ASSERT_NE(g, nullptr);
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_RADARTHREAD, NqTAG_END);
    NqSendMsgA3(t, NqRM_REF, NULL, NULL, prims);
    // The reader changes the angle under the layer's lock: it is read under it.
    ASSERT_TRUE(within(5000, [&] {
        NqSendMsgA(prims, NqOLAYM_LOCKSHARED, NULL);
        const bool moved = get_float(t, NqRDRTHRA_Angle) >= 2 * NqRDRTHR_STEP - 1e-12;
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
        return moved;
    }));
    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *mission = demo();
    ASSERT_NE(mission, nullptr);
    NqOBJ *geometry = named_child(mission, "radar geometry"), *solution = named_child(mission, "target");
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(solution, nullptr);
    EXPECT_EQ(of_class(geometry, NqCLID_TRANSMITTER).size(), 2u);
    EXPECT_EQ(of_class(geometry, NqCLID_RECEIVER).size(), 1u);
    EXPECT_EQ(name(of_class(geometry, NqCLID_RECEIVER).at(0)), "receiver tampere");
    const std::vector<NqOBJ *> made = of_class(solution, NqCLID_BISTATIC);
    ASSERT_EQ(made.size(), 2u);
    const NqFLOAT angle = get_float(t, NqRDRTHRA_Angle) - NqRDRTHR_STEP;
    const NqVECTOR centre = NqRDRTHR_VILPPULA;
    const NqVECTOR expected = scene_of_geodetic(g, NqVECTOR{centre.r + sin(angle), centre.s + cos(angle), centre.t});
    for (NqOBJ *b : made) EXPECT_VEC_EQ(target_of(b), expected);
    // The step at angle 0 put the target one degree north of the centre.
    const NqVECTOR first = scene_of_geodetic(g, NqVECTOR{24.50483, 63.02121, 0});
    EXPECT_GT(fabs(first.s - expected.s) + fabs(first.r - expected.r) + fabs(first.t - expected.t), 0.0);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    NqObjectDelete(t);
}

// The thread's own steps, sent on the main thread under the lock: the first is the centre, the
// second one degree north, the 158th (angle 1.57) about one degree east.
TEST_F(RadarThreadTest, TheTargetStepsAlongItsCircle)
{
    NqOBJ *g = geoid();
    NqOBJ *t = (NqOBJ *)NqObjectCreate(WATCHED_THREAD, NqTAG_END);
    ASSERT_NE(t, nullptr);
    hold_reader_step = true; // the reader's own steps wait while the test steps
    NqSendMsgA3(t, NqRM_REF, NULL, NULL, prims);
    ASSERT_TRUE(within(5000, [&] { return reader_in_step.load(); })) << "the reader found the geoid";
    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL); // waits for the reader's step to end
    hold_reader_step = false;
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    NqSendMsgA(t, NqRDRTHRM_STOPREADER, NULL); // the test steps on alone
    EXPECT_EQ(state(t, NqRDRTHRA_ReaderState), 2);
    NqOBJ *mission = demo();
    ASSERT_NE(mission, nullptr);
    NqOBJ *b = of_class(named_child(mission, "target"), NqCLID_BISTATIC).at(0);
    const NqFLOAT start = get_float(t, NqRDRTHRA_Angle);
    int n = (int)lround(start / NqRDRTHR_STEP);
    for (; n < 158; n++) {
        NqSendMsgA(t, NqRDRTHRM_MOVETARGET, NULL);
        if (n == 0) EXPECT_VEC_EQ(target_of(b), scene_of_geodetic(g, NqVECTOR{24.50483, 63.02121, 0}));
    }
    EXPECT_NEAR(get_float(t, NqRDRTHRA_Angle), 1.58, 1e-9);
    const NqVECTOR east = scene_of_geodetic(g, NqVECTOR{24.50483 + sin(1.57), 62.02121 + cos(1.57), 0});
    EXPECT_VEC_EQ(target_of(b), east);
    const NqVECTOR about = scene_of_geodetic(g, NqVECTOR{25.50483, 62.02201, 0});
    EXPECT_NEAR(target_of(b).r, about.r, 1e-4);
    NqObjectDelete(t);
}

TEST_F(RadarThreadTest, ManyTimeChangesBeforeOneIdlePassPostOneUpdate)
{
    NqOBJ *t = (NqOBJ *)NqObjectCreate(WATCHED_THREAD, NqTAG_END);
    NqSendMsgA3(t, NqRM_UPDATE, NULL, NULL, nqw(NqTTM_TIME));
    NqAppFlushIdle(app);
    EXPECT_EQ(updates_posted.load(), 0) << "no layer: nothing is queued";
    NqSendMsgA3(t, NqRM_REF, NULL, NULL, prims);
    for (int i = 0; i < 20; i++) EXPECT_EQ(NqSendMsgA3(t, NqRM_UPDATE, NULL, NULL, nqw(NqTTM_TIME)), t);
    NqSendMsgA3(t, NqRM_UPDATE, NULL, NULL, nqw(NqPRIMA_Position)); // not a time change
    NqAppFlushIdle(app);
    EXPECT_EQ(updates_posted.load(), 1);
    NqSendMsgA3(t, NqRM_UPDATE, NULL, NULL, nqw(NqTTM_TIME));
    NqAppFlushIdle(app);
    EXPECT_EQ(updates_posted.load(), 2) << "the next idle pass posts the next";
    // An update posted after the sender ended is dropped at once.
    NqSendMsgA(t, NqRDRTHRM_STOPSENDER, NULL);
    EXPECT_EQ(state(t, NqRDRTHRA_SenderState), 2);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(NqSendMsgA(t, NqRDRTHRM_POSTUPDATE, NULL), nullptr);
    EXPECT_LT(ms_since(t0), 1000);
    // Queued before the layer dropped the thread (and with it the thread): never delivered.
    NqSendMsgA3(t, NqRM_UPDATE, NULL, NULL, nqw(NqTTM_TIME));
    NqSendMsgA3(t, NqRM_UNREF, NULL, NULL, prims);
    NqAppFlushIdle(app);
    EXPECT_EQ(updates_posted.load(), 2);
}

TEST_F(RadarThreadTest, AnUnrefFromAnotherObjectChangesNothing)
{
    NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_RADARTHREAD, NqTAG_END);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqSendMsgA3(t, NqRM_REF, NULL, NULL, prims);
    NqSendMsgA3(t, NqRM_REF, NULL, NULL, other);
    NqSendMsgA3(t, NqRM_UNREF, NULL, NULL, other);
    EXPECT_EQ(state(t, NqRDRTHRA_ReaderState), 1);
    EXPECT_EQ(state(t, NqRDRTHRA_SenderState), 1);
    NqSendMsgA3(t, NqRM_UPDATE, NULL, NULL, nqw(NqTTM_TIME));
    NqAppFlushIdle(app);
    NqSendMsgA3(t, NqRM_UNREF, NULL, NULL, prims); // the last reference: the thread goes
    NqObjectDelete(other);
}

// Every way of ending returns within 2 s and ends both tasks; ASan sees what is left or freed twice.
TEST_F(RadarThreadTest, EndsCleanlyFromEveryState)
{
    ASSERT_NE(geoid(), nullptr);
    enum How { BEFORE_ANY_LAYER, WHILE_THE_READER_HOLDS_THE_LOCK, UNREF_UNDER_THE_LAYER_LOCK, AFTER_THE_SENDER_ENDED };
    const struct Case {
        const char *what;
        How how;
    } cases[] = {{"delete before any layer", BEFORE_ANY_LAYER},
                 {"delete while the reader holds the lock", WHILE_THE_READER_HOLDS_THE_LOCK},
                 {"UNREF under the layer lock", UNREF_UNDER_THE_LAYER_LOCK},
                 {"delete after the sender ended", AFTER_THE_SENDER_ENDED}};
    for (int round = 0; round < 50; round++) {
        for (const Case &c : cases) {
            // A reader inside its step takes a second to get there: five rounds of that one.
            if (c.how == WHILE_THE_READER_HOLDS_THE_LOCK && round >= 5) continue;
            SCOPED_TRACE(c.what);
            hold_reader_step = c.how == WHILE_THE_READER_HOLDS_THE_LOCK;
            reader_in_step = false;
            NqOBJ *t = (NqOBJ *)NqObjectCreate(WATCHED_THREAD, NqTAG_END);
            ASSERT_NE(t, nullptr);
            const auto t0 = std::chrono::steady_clock::now();
            switch (c.how) {
            case BEFORE_ANY_LAYER: break;
            case WHILE_THE_READER_HOLDS_THE_LOCK:
                NqSendMsgA3(t, NqRM_REF, NULL, NULL, prims);
                ASSERT_TRUE(within(5000, [&] { return reader_in_step.load(); }));
                break;
            case UNREF_UNDER_THE_LAYER_LOCK: {
                NqSendMsgA3(t, NqRM_REF, NULL, NULL, prims);
                NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
                const auto u0 = std::chrono::steady_clock::now();
                NqSendMsgA3(t, NqRM_UNREF, NULL, NULL, prims); // the last reference: the thread goes
                EXPECT_LT(ms_since(u0), 2000);
                NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
                t = nullptr;
                break;
            }
            case AFTER_THE_SENDER_ENDED:
                NqSendMsgA3(t, NqRM_REF, NULL, NULL, prims);
                NqSendMsgA(t, NqRDRTHRM_STOPSENDER, NULL);
                EXPECT_EQ(state(t, NqRDRTHRA_SenderState), 2);
                break;
            }
            const auto d0 = std::chrono::steady_clock::now();
            if (t) NqObjectDelete(t);
            EXPECT_LT(ms_since(d0), 2000);
            EXPECT_LT(ms_since(t0), 8000);
            hold_reader_step = false;
            if (HasFailure()) return;
        }
    }
}

} // namespace
