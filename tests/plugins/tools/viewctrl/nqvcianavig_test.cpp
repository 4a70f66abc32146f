// The walk-through navigator of the view-control plug-in, loaded from the build's plug-in
// folder and driven as a user at a view: the button, the keys and the wheel through the
// headless interactor driver, the ticks on the timers' virtual clock, the camera read back from
// the view model, the floor and walls through the view's 3D painter.
#include <math.h>

#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqtriset.h"
#include "nqobj/nqttag.h"
#include "nqraytr/nq3dpaint.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqsystem/nqtimer.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "plugins/tools/viewctrl/nqvcianavig.h"
#include "support/nqtestdirs.h"

namespace {

constexpr NqFLOAT kPi = 3.141592653589793;
// The walk's defaults: 2 units a second, a tick every 40 ms, an observer 1.5 high.
constexpr NqFLOAT kSpeed = 2.0, kTick = 40, kHeight = 1.5;
constexpr NqFLOAT kStep = kSpeed * kTick / 1000; // the step of one tick
// The stabilizer's weights, oldest to newest.
const NqFLOAT kWeights[6] = {0.188255, 0.611260, 0.950484, 0.950484, 0.611260, 0.188255};

class NavigTest : public iatest::IaDriverTest {
  protected:
    NqOBJ *vmod = nullptr, *painter = nullptr, *ia = nullptr;
    std::vector<NqOBJ *> made;

    void SetUp() override
    {
        IaDriverTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterTimerClass(app) && NqRegisterViewModelClass(app) && NqRegisterRaytrClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqviewctrl")));
        NqHostVirtualClock(1);
        vmod = (NqOBJ *)NqObjectCreate(NqCLID_VMODEL, NqTAG_END);
        ASSERT_NE(vmod, nullptr);
        NqVECTOR eye = {0, kHeight, 0};
        NqSetAttrs(vmod, NqVMODA_Position, &eye, NqTAG_END);
        NqIaDriverSetViewModel(driver, vmod);
    }
    void TearDown() override
    {
        // The view's painter and view model go before the interactor.
        NqIaDriverSetPainter(driver, NULL);
        NqIaDriverSetViewModel(driver, NULL);
        while (NqAppDoIdle(app)) {}
        NqHostVirtualClock(0);
        if (painter) NqObjectDelete(painter);
        if (vmod) NqObjectDelete(vmod);
        IaDriverTest::TearDown();
    }

    // A navigator with the options given (every option set, since the last values used are
    // the class's defaults), the stabilizer off unless asked.
    NqOBJ *start(bool collision = false, bool gravity = false, bool stabilizer = false)
    {
        ia = NqIaDriverStart(driver, NqCLID_IANAVIG, 0);
        EXPECT_NE(ia, nullptr);
        NqFLOAT speed = kSpeed, rotation = kPi, height = kHeight;
        NqSetAttrs(ia, NqIANAVIGA_TranslationSpeed, &speed, NqIANAVIGA_RotationSpeed, &rotation,
                   NqIANAVIGA_ObserverHeight, &height, NqIANAVIGA_Collision, NqIntToWord(collision), NqIANAVIGA_Gravity,
                   NqIntToWord(gravity), NqIANAVIGA_Stabilizer, NqIntToWord(stabilizer), NqIANAVIGA_AutoFocus,
                   NqIntToWord(0), NqIANAVIGA_ManageIP, NqIntToWord(0), NqIANAVIGA_Animations, NqIntToWord(0),
                   NqTAG_END);
        return ia;
    }

    // Triangles (three corners each) as a triangle set in the scene (in `parent` when given),
    // seen by the view's painter.
    void scene(const std::vector<NqVECTOR> &corners, NqOBJ *parent = nullptr)
    {
        std::vector<NqTRISETFACE> faces;
        for (int i = 0; i + 2 < (int)corners.size(); i += 3) faces.push_back(NqTRISETFACE{{i, i + 1, i + 2}, {}});
        NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord((intptr_t)corners.size()),
                                           NqTRISA_Points, corners.data(), NqTRISA_FaceCount,
                                           NqIntToWord((intptr_t)faces.size()), NqTRISA_Faces, faces.data(), NqTAG_END);
        ASSERT_NE(t, nullptr);
        if (parent)
            ASSERT_EQ(NqSendMsgA3(prims, NqPLAYM_INSERTTO, parent, NULL, t), t);
        else
            NqSendMsgA(prims, NqOLAYM_INSERT, t);
        painter = (NqOBJ *)NqObjectCreate(NqCLID_3DPAINTING, Nq3DPAINTA_Layer, prims, NqTAG_END);
        ASSERT_NE(painter, nullptr);
        NqIaDriverSetPainter(driver, painter);
    }
    // The painter's answer that its geometry is ready, from the idle queue.
    void idle()
    {
        while (NqAppDoIdle(app)) {}
    }
    // A quad of corners a, b, c, d as two triangles.
    static void quad(std::vector<NqVECTOR> *v, NqVECTOR a, NqVECTOR b, NqVECTOR c, NqVECTOR d)
    {
        v->insert(v->end(), {a, b, c, a, c, d});
    }
    static std::vector<NqVECTOR> floor_at(NqFLOAT y, NqFLOAT z0, NqFLOAT z1)
    {
        std::vector<NqVECTOR> v;
        quad(&v, {-50, y, z0}, {50, y, z0}, {50, y, z1}, {-50, y, z1});
        return v;
    }

    NqVECTOR eye() const
    {
        NqVECTOR p = {NAN, NAN, NAN};
        NqGetAttrs(vmod, NqVMODA_Position, &p, NqTAG_END);
        return p;
    }
    NqFLOAT vfloat(NqINT tag) const
    {
        NqFLOAT v = NAN;
        NqGetAttrs(vmod, tag, &v, NqTAG_END);
        return v;
    }
    NqINT iint(NqINT tag) const
    {
        NqINT v = -1;
        NqGetAttrs(ia, tag, &v, NqTAG_END);
        return v;
    }
    static void tick(int n = 1) { NqHostClockAdvance((int)kTick * n); }
    void press() { NqIaDriverPress(driver, 320, 240); }
    void key(int code, int down = 1) { NqIaDriverKey(driver, code, down); }
};

// ---- walking ----

// The keys held and the walk of one tick from the second tick on: its length and direction
// (+z ahead, +x to the left at the start).
struct WalkRow {
    const char *name;
    std::vector<int> keys;
    NqFLOAT length;
    NqVECTOR dir;
};

TEST_F(NavigTest, KeysWalkThePerTickStep)
{
    const NqFLOAT h = sqrt(0.5);
    const std::vector<WalkRow> rows = {
        {"w", {'w'}, kStep, {0, 0, 1}},
        {"W slow", {'W'}, kStep / 2, {0, 0, 1}},
        {"s", {'s'}, kStep, {0, 0, -1}},
        {"a left", {'a'}, kStep, {1, 0, 0}},
        {"d right", {'d'}, kStep, {-1, 0, 0}},
        {"w then Shift", {'w', 15}, kStep / 2, {0, 0, 1}},
        {"Shift then w: the letter clears it", {15, 'w'}, kStep, {0, 0, 1}},
        {"w+a diagonal", {'w', 'a'}, kStep, {h, 0, h}},
    };
    for (const WalkRow &row : rows) {
        SCOPED_TRACE(row.name);
        NqVECTOR at = {0, kHeight, 0};
        NqSetAttrs(vmod, NqVMODA_Position, &at, NqTAG_END);
        start();
        press();
        for (int k : row.keys) key(k);
        tick(); // effective speed starts at 0
        const NqVECTOR a = eye();
        tick();
        const NqVECTOR b = eye();
        tick();
        const NqVECTOR c = eye();
        for (const NqVECTOR *p : {&a, &b, &c}) EXPECT_NEAR(p->s, kHeight, 1e-12);
        EXPECT_NEAR(b.r - a.r, row.length * row.dir.r, 1e-12);
        EXPECT_NEAR(b.t - a.t, row.length * row.dir.t, 1e-12);
        EXPECT_NEAR(c.r - b.r, row.length * row.dir.r, 1e-12);
        EXPECT_NEAR(c.t - b.t, row.length * row.dir.t, 1e-12);
        NqIaDriverRelease(driver, 320, 240);
        for (int k : row.keys) key(k, 0);
    }
}

TEST_F(NavigTest, KeysBeyondWAreNotConsumed)
{
    start();
    for (int code : std::vector<int>{'x', 'y', 'z', 0x7f, 0x100, 'b', '1'}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(NqIaDriverKey(driver, code, 1), nullptr);
        EXPECT_EQ(NqIaDriverKey(driver, code, 0), nullptr);
    }
    for (int code : std::vector<int>{'w', 'a', 's', 'd', 'W', 'A', 'S', 'D', 15, ' '}) {
        SCOPED_TRACE(code);
        EXPECT_NE(NqIaDriverKey(driver, code, 1), nullptr);
        EXPECT_NE(NqIaDriverKey(driver, code, 0), nullptr);
    }
}

TEST_F(NavigTest, AKeyWithTheButtonUpIsOnlyRecorded)
{
    start();
    key('w');
    tick(10);
    EXPECT_NEAR(eye().t, 0, 1e-12); // no tick ran
    press();
    tick(3);
    EXPECT_NEAR(eye().t, 2 * kStep, 1e-12); // the second and third tick walked
}

TEST_F(NavigTest, DraggingTurnsAtTheRotationSpeed)
{
    start();
    press();
    NqIaDriverMove(driver, 320 + 64, 240 - 32); // a tenth of the view's width right, a twentieth up
    tick();
    EXPECT_NEAR(vfloat(NqVMODA_RelHeading), kPi - 0.1 * kPi, 1e-12);
    EXPECT_NEAR(vfloat(NqVMODA_RelPitching), 0.05 * kPi / 2, 1e-12);
    NqCOORDSYS cs = {};
    NqGetAttrs(vmod, NqVMODA_CoordSys, &cs, NqTAG_END);
    EXPECT_LT(cs.norm.r, 0); // turned to the right (-x)
    EXPECT_GT(cs.norm.s, 0); // and up
}

// The wheel: from a target scale, notches, the scale after the tick.
struct WheelRow {
    NqFLOAT from;
    int tics;
    NqFLOAT to;
};

TEST_F(NavigTest, AWheelNotchChangesTheScaleWithinItsBounds)
{
    const std::vector<WheelRow> rows = {
        {1.0, 1, 1.0 + kPi / 10},
        {1.0, -1, 1.0 - kPi / 10},
        {1.0, 3, 1.0 + 3 * kPi / 10},
        {3.0, 1, 3.0 + kPi / 10},
        {kPi, 1, kPi},
        {kPi + 0.1, 1, kPi + 0.1},
        {kPi / 5, -1, kPi / 5},
        {0.7, -1, 0.7 - kPi / 10},
        {0.5, -1, 0.5},
    };
    for (const WheelRow &row : rows) {
        SCOPED_TRACE(row.from);
        NqFLOAT scale = row.from;
        NqSetAttrs(vmod, NqVMODA_Scale, &scale, NqTAG_END);
        start();
        press();
        NqIaDriverRelease(driver, 320, 240);
        tick();
        EXPECT_NE(NqIaDriverWheel(driver, row.tics), nullptr);
        tick();
        EXPECT_NEAR(vfloat(NqVMODA_Scale), row.to, 1e-12);
    }
}

// ---- ground, walls, autofocus ----

TEST_F(NavigTest, GravityWithoutCollisionKeepsTheEyeAboveTheNativePlane)
{
    NqVECTOR at = {0, 7, 0};
    NqSetAttrs(vmod, NqVMODA_Position, &at, NqTAG_END);
    start(false, true);
    press();
    key('w');
    for (int i = 0; i < 6; i++) {
        tick();
        EXPECT_NEAR(eye().s, kHeight, 1e-12) << "tick " << i;
    }
    EXPECT_NEAR(eye().t, 5 * kStep, 1e-12);
}

TEST_F(NavigTest, WalkingOffALedgeLowersTheEyeBySpeedPerTick)
{
    // An upper floor at 0 up to z = 0.5, a lower one at -1 beyond it.
    std::vector<NqVECTOR> v = floor_at(0, -10, 0.5), lower = floor_at(-1, 0.5, 40);
    v.insert(v.end(), lower.begin(), lower.end());
    scene(v);
    start(true, true);
    idle();
    ASSERT_EQ(iint(NqIANAVIGA_CollisionEnabled), 1);
    press();
    key('w');
    std::vector<NqFLOAT> ys;
    for (int i = 0; i < 40; i++) {
        tick();
        ys.push_back(eye().s);
    }
    // On the upper floor the eye stands at 1.5; past the ledge it sinks a step per tick until
    // it stands 1.5 above the lower floor.
    size_t i = 0;
    while (i < ys.size() && fabs(ys[i] - kHeight) < 1e-9) i++;
    ASSERT_LT(i, ys.size());
    for (; i < ys.size() && ys[i] > -1 + kHeight + 1e-9; i++) EXPECT_NEAR(ys[i - 1] - ys[i], kStep, 1e-9) << i;
    ASSERT_LT(i, ys.size());
    for (; i < ys.size(); i++) EXPECT_NEAR(ys[i], -1 + kHeight, 1e-9);
}

TEST_F(NavigTest, NearAWallTheStepFollowsTheCap)
{
    // A wall across the way at z = 5.
    std::vector<NqVECTOR> v;
    quad(&v, {-50, -50, 5}, {50, -50, 5}, {50, 50, 5}, {-50, 50, 5});
    scene(v);
    NqVECTOR at = {0, kHeight, 3.8};
    NqSetAttrs(vmod, NqVMODA_Position, &at, NqTAG_END);
    start(true);
    idle();
    press();
    key('w');
    // The model: each tick walks the effective speed of the tick before; the distance to the
    // wall then caps it at a tenth, or lets it grow by a tenth of the cap.
    NqFLOAT z = 3.8, effective = 0;
    for (int i = 0; i < 12; i++) {
        z += effective;
        const NqFLOAT dist = 5 - z, cap = std::min(kStep, 0.1 * dist);
        effective = effective > cap ? cap : effective + 0.1 * cap;
        tick();
        ASSERT_GT(5 - z, 0.3 * kHeight); // the model holds while no wall ray pushes
        EXPECT_NEAR(eye().t, z, 1e-9) << "tick " << i;
    }
}

TEST_F(NavigTest, ACeilingHitInTheWallTestPushesNothing)
{
    // A floor at 0 and a ceiling just above the head, walked towards looking up: the wall
    // test's rays meet the ceiling, whose normal has no part across the way.
    std::vector<NqVECTOR> v = floor_at(0, -50, 50), ceiling = floor_at(kHeight + 0.1, -50, 50);
    v.insert(v.end(), ceiling.begin(), ceiling.end());
    scene(v);
    NqFLOAT pitch = 1.2;
    NqSetAttrs(vmod, NqVMODA_RelPitching, &pitch, NqTAG_END);
    start(true);
    idle();
    press();
    key('w');
    for (int i = 0; i < 8; i++) {
        tick();
        const NqVECTOR p = eye();
        ASSERT_TRUE(isfinite(p.r) && isfinite(p.s) && isfinite(p.t)) << "tick " << i;
        EXPECT_NEAR(p.r, 0, 1e-12) << "tick " << i; // walking straight ahead, never pushed sideways
    }
    EXPECT_GT(eye().t, 0);
}

TEST_F(NavigTest, AutofocusKeepsItsFloor)
{
    // A wall 0.01 ahead and one 3 ahead: the focal distance follows it, never below 0.028.
    for (NqFLOAT dist : {0.01, 3.0}) {
        SCOPED_TRACE(dist);
        std::vector<NqVECTOR> v;
        quad(&v, {-50, -50, dist}, {50, -50, dist}, {50, 50, dist}, {-50, 50, dist});
        NqIaDriverSetPainter(driver, NULL);
        if (painter) NqObjectDelete(painter);
        const int count = NqObjectLayerCount(prims);
        for (int i = count - 1; i >= 0; i--) NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, NqObjectLayerGet(prims, i));
        scene(v);
        start();
        NqSetAttrs(ia, NqIANAVIGA_AutoFocus, NqIntToWord(1), NqTAG_END);
        idle();
        press();
        tick(2);
        EXPECT_NEAR(vfloat(NqVMODA_FocalDistance), std::max(dist, 0.028), 1e-9);
        NqIaDriverRelease(driver, 320, 240);
    }
}

TEST_F(NavigTest, TheStabilizerSmoothsATurnWithItsSixWeights)
{
    start(false, false, true);
    press();
    tick(); // the rings fill with the view as it is
    NqIaDriverMove(driver, 320 - 64, 240);
    const NqFLOAT turn = 0.1 * kPi; // a tenth of the width left
    const NqFLOAT sum = 3.5;
    NqFLOAT newest = 0;
    for (int k = 1; k <= 6; k++) {
        tick();
        newest += kWeights[6 - k];
        EXPECT_NEAR(vfloat(NqVMODA_RelHeading), kPi + turn * newest / sum, 1e-6) << "tick " << k;
    }
    EXPECT_NEAR(vfloat(NqVMODA_RelHeading), kPi + turn, 1e-12);
}

// ---- the painter ----

TEST_F(NavigTest, ANewPainterTurnsRayTestsOffUntilItsGeometryIsReady)
{
    scene(floor_at(0, -5, 5));
    start(true);
    EXPECT_EQ(iint(NqIANAVIGA_CollisionEnabled), 0);
    EXPECT_EQ(iint(NqIANAVIGA_Collision), 0);
    idle();
    EXPECT_EQ(iint(NqIANAVIGA_CollisionEnabled), 1);
    EXPECT_EQ(iint(NqIANAVIGA_Collision), 1);
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_3DPAINTING, Nq3DPAINTA_Layer, prims, NqTAG_END);
    NqSetAttrs(ia, NqIAA_Painter3D, other, NqTAG_END);
    EXPECT_EQ(iint(NqIANAVIGA_CollisionEnabled), 0);
    idle();
    EXPECT_EQ(iint(NqIANAVIGA_CollisionEnabled), 1);
    NqSetAttrs(ia, NqIAA_Painter3D, painter, NqTAG_END);
    NqObjectDelete(other);
}

TEST_F(NavigTest, AReceiverDeletedBeforeTheNotificationIsNotReached)
{
    scene(floor_at(0, -5, 5));
    // A navigator asks the new painter for its geometry and is deleted before the answer.
    NqOBJ *gone = (NqOBJ *)NqObjectCreate(NqCLID_IANAVIG, NqIAA_Painter3D, painter, NqTAG_END);
    ASSERT_NE(gone, nullptr);
    NqObjectDelete(gone);
    idle();
    // A receiver deleted while still registered.
    NqOBJ *kept = (NqOBJ *)NqObjectCreate(NqCLID_MODEL, NqTAG_END);
    ASSERT_NE(kept, nullptr);
    NqSendMsgA3(painter, Nq3DPAINTM_ADDNOTIFICATION, kept, NULL, NqIntToWord(NqIANAVIGM_ENABLECOLLDET));
    NqSendMsgA3(painter, Nq3DPAINTM_PREPAREHIT, NULL, NULL, NULL);
    NqObjectDelete(kept);
    idle();
    NqSendMsgA3(painter, Nq3DPAINTM_PREPAREHIT, NULL, NULL, NULL);
    idle();
    SUCCEED(); // the sanitizer watches the deliveries
}

// Möller-Trumbore against every triangle: the nearest hit ahead of the origin.
bool brute_hit(const std::vector<NqVECTOR> &c, const NqVECTOR &o, const NqVECTOR &d, NqVECTOR *hit)
{
    NqFLOAT best = INFINITY;
    for (size_t i = 0; i + 2 < c.size(); i += 3) {
        NqVECTOR e1, e2, p, s, q;
        VSub(&e1, &c[i], &c[i + 1]);
        VSub(&e2, &c[i], &c[i + 2]);
        VCross(&p, &d, &e2);
        const NqFLOAT det = PMul(&e1, &p);
        if (fabs(det) < 1e-300) continue;
        VSub(&s, &c[i], &o);
        const NqFLOAT u = PMul(&s, &p) / det;
        if (u < 0 || u > 1) continue;
        VCross(&q, &s, &e1);
        const NqFLOAT v = PMul(&d, &q) / det, t = PMul(&e2, &q) / det;
        if (v < 0 || u + v > 1 || t < 0) continue;
        if (t < best) best = t;
    }
    if (!isfinite(best)) return false;
    *hit = NqVECTOR{o.r + best * d.r, o.s + best * d.s, o.t + best * d.t};
    return true;
}

TEST_F(NavigTest, PainterHitsEqualABruteForceLoop)
{
    std::vector<NqVECTOR> v = floor_at(0, -5, 5);
    quad(&v, {-2, 0, 3}, {2, 0, 3}, {2, 3, 3}, {-2, 3, 3});
    v.insert(v.end(), {{1, 1, -1}, {1, 2, 1}, {1, 0.5, 2}});
    scene(v);
    ASSERT_TRUE(NqSendMsgA3(painter, Nq3DPAINTM_PREPAREHIT, NULL, NULL, NULL));
    unsigned seed = 7;
    auto rnd = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 8) & 0xffff) / 65535.0 * 2 - 1;
    };
    int hits = 0;
    for (int i = 0; i < 400; i++) {
        NqVECTOR o = {rnd() * 3, 1 + rnd(), rnd() * 3}, d = {rnd(), rnd(), rnd()};
        VNorm(&d);
        NqVECTOR want, got;
        const bool expect = brute_hit(v, o, d, &want);
        NqTAG tags[] = {{Nq3DPAINTA_RayOrigin, &o}, {NqTAG_END, NULL}};
        const bool met = NqSendMsgA3(painter, Nq3DPAINTM_GENERALHIT, &d, &got, tags) != NULL;
        ASSERT_EQ(met, expect) << i;
        if (!met) continue;
        hits++;
        EXPECT_NEAR(VDist(&got, &want), 0, 1e-9) << i;
        NqINT id = 0;
        NqGetAttrs(painter, Nq3DPAINTA_HitId, &id, NqTAG_END);
        EXPECT_EQ(id, (NqINT)(NqUINT)(uintptr_t)NqObjectLayerGet(prims, 0));
    }
    EXPECT_GT(hits, 100);
    NqVECTOR o = {0, 1, 0}, d = {0, -1, 0}, hit, n = {0, 0, 0};
    NqTAG tags[] = {{Nq3DPAINTA_RayOrigin, &o}, {NqTAG_END, NULL}};
    ASSERT_TRUE(NqSendMsgA3(painter, Nq3DPAINTM_GENERALHIT, &d, &hit, tags));
    NqSendMsgA3(painter, Nq3DPAINTM_EVALHITGEOMETRY, NULL, NULL, &n);
    EXPECT_NEAR(fabs(n.s), 1, 1e-12);
}

// ---- recording, playback, accept ----

TEST_F(NavigTest, RecordingMakesAKeyPerMovingTick)
{
    start();
    NqSetAttrs(ia, NqIANAVIGA_Record, NqIntToWord(1), NqTAG_END);
    press();
    key('w');
    NqHostClockAdvance(2500);
    const NqINT n = iint(NqIANAVIGA_NumKeys);
    EXPECT_EQ(n, 2500 / 40);
    NqVCCAMKEY *keys = nullptr;
    NqGetAttrs(ia, NqIANAVIGA_Keys, &keys, NqTAG_END);
    ASSERT_NE(keys, nullptr);
    for (NqINT i = 0; i < n; i++) EXPECT_DOUBLE_EQ(keys[i].t, i * 40 / 1000.0) << i;
    NqFLOAT seconds = -1;
    NqGetAttrs(ia, NqIANAVIGA_Seconds, &seconds, NqTAG_END);
    EXPECT_DOUBLE_EQ(seconds, (n - 1) * 40 / 1000.0);
}

TEST_F(NavigTest, TheKeyArrayGrowsPastAThousandKeys)
{
    start();
    NqSetAttrs(ia, NqIANAVIGA_Record, NqIntToWord(1), NqTAG_END);
    press();
    key('w');
    tick(1001);
    ASSERT_EQ(iint(NqIANAVIGA_NumKeys), 1001);
    NqVCCAMKEY *keys = nullptr;
    NqGetAttrs(ia, NqIANAVIGA_Keys, &keys, NqTAG_END);
    EXPECT_DOUBLE_EQ(keys[1000].t, 40.0);
    EXPECT_NEAR(keys[1000].pos.t - keys[999].pos.t, kStep, 1e-9);
}

TEST_F(NavigTest, SecondsWithNoKeyOrOneKeyIsZero)
{
    start();
    NqFLOAT seconds = -1;
    NqGetAttrs(ia, NqIANAVIGA_Seconds, &seconds, NqTAG_END);
    EXPECT_EQ(seconds, 0.0);
    NqSetAttrs(ia, NqIANAVIGA_Record, NqIntToWord(1), NqTAG_END);
    press();
    tick();
    NqSetAttrs(ia, NqIANAVIGA_Record, NqIntToWord(0), NqTAG_END);
    ASSERT_EQ(iint(NqIANAVIGA_NumKeys), 1);
    NqGetAttrs(ia, NqIANAVIGA_Seconds, &seconds, NqTAG_END);
    EXPECT_EQ(seconds, 0.0);
}

TEST_F(NavigTest, PlaybackOfThreeKeysShowsKeysZeroAndOne)
{
    start();
    NqSetAttrs(ia, NqIANAVIGA_Record, NqIntToWord(1), NqTAG_END);
    press();
    key('w');
    tick(3);
    NqSetAttrs(ia, NqIANAVIGA_Record, NqIntToWord(0), NqTAG_END);
    key('w', 0);
    NqIaDriverRelease(driver, 320, 240);
    ASSERT_EQ(iint(NqIANAVIGA_NumKeys), 3);
    NqVCCAMKEY *keys = nullptr;
    NqGetAttrs(ia, NqIANAVIGA_Keys, &keys, NqTAG_END);
    NqVECTOR away = {5, kHeight, 9};
    NqSetAttrs(vmod, NqVMODA_Position, &away, NqTAG_END);
    NqSetAttrs(ia, NqIANAVIGA_Play, NqIntToWord(1), NqTAG_END);
    tick();
    EXPECT_NEAR(eye().t, keys[0].pos.t, 1e-12);
    tick();
    EXPECT_NEAR(eye().t, keys[1].pos.t, 1e-12);
    EXPECT_EQ(iint(NqIANAVIGA_Play), 0);
    tick(5);
    EXPECT_NEAR(eye().t, keys[1].pos.t, 1e-12); // the last key is not shown
}

TEST_F(NavigTest, AcceptWithoutKeysMakesTheViewLevelAsOneUndoStep)
{
    ASSERT_TRUE(NqRegisterCameraClass(app));
    start();
    NqSetAttrs(ia, NqIANAVIGA_Action, NqIntToWord(NqIANAVIGACT_CAMERA), NqTAG_END);
    ASSERT_EQ(NqObjectLayerCount(prims), 0);
    NqIaDriverAccept(driver, NULL);
    ASSERT_EQ(NqObjectLayerCount(prims), 1);
    NqOBJ *level = NqObjectLayerGet(prims, 0);
    char *name = nullptr;
    NqGetAttrs(level, NqRA_Name, &name, NqTAG_END);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "view");
    NqOBJ *camera = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(camera, NqCLID_CAMERA));
    NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL);
    EXPECT_EQ(NqObjectLayerCount(prims), 0);
}

TEST_F(NavigTest, WithoutAnEndTimeTheCameraKeysAreTimedAtTheirSeconds)
{
    ASSERT_TRUE(NqRegisterCameraClass(app));
    start();
    NqSetAttrs(ia, NqIANAVIGA_Action, NqIntToWord(NqIANAVIGACT_CAMERA), NqIANAVIGA_Record, NqIntToWord(1), NqTAG_END);
    press();
    key('w');
    tick(3);
    NqSetAttrs(ia, NqIANAVIGA_Record, NqIntToWord(0), NqTAG_END);
    ASSERT_EQ(iint(NqIANAVIGA_NumKeys), 3);
    NqVCCAMKEY *keys = nullptr;
    NqGetAttrs(ia, NqIANAVIGA_Keys, &keys, NqTAG_END);
    std::vector<NqVCCAMKEY> want(keys, keys + 3);
    NqIaDriverAccept(driver, NULL); // the layer has no animation: its end time is 0
    ASSERT_EQ(NqObjectLayerCount(prims), 1);
    NqOBJ *camera = (NqOBJ *)NqSendMsgA3(NqObjectLayerGet(prims, 0), NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
    ASSERT_NE(camera, nullptr);
    int translations = 0;
    for (int i = 0; i < NqHostTimeKeyCount(camera); i++) {
        NqFLOAT t = NAN;
        NqINT tag = 0;
        NqVECTOR value;
        ASSERT_TRUE(NqHostTimeKey(camera, i, &t, &tag, &value));
        ASSERT_TRUE(isfinite(t)) << i;
        if (tag != NqPRIMA_MatrixTranslate) continue;
        ASSERT_LT(translations, 3);
        EXPECT_DOUBLE_EQ(t, want[translations].t);
        EXPECT_NEAR(VDist(&value, &want[translations].pos), 0, 1e-12);
        translations++;
    }
    EXPECT_EQ(translations, 3);
}

// ---- scene animations ----

TEST_F(NavigTest, TheSpaceKeyWithNothingAnimatedAheadStartsNothing)
{
    std::vector<NqVECTOR> v;
    quad(&v, {-5, -5, 3}, {5, -5, 3}, {5, 5, 3}, {-5, 5, 3});
    scene(v);
    start();
    idle();
    press();
    EXPECT_EQ(NqSendMsgA3(ia, NqIANAVIGM_DETECTANIMATED, NULL, NULL, NULL), nullptr);
    EXPECT_NE(NqIaDriverKey(driver, ' ', 1), nullptr);
    EXPECT_EQ(iint(NqIAA_SelectCount), 0);
}

TEST_F(NavigTest, AnAnimationStartedAgainReverses)
{
    scene(floor_at(0, -5, 5));
    start();
    NqOBJ *o = NqObjectLayerGet(prims, 0);
    NqFLOAT at = 2.0;
    NqTIMENODE *n = (NqTIMENODE *)NqSendMsgA3(ia, NqIANAVIGM_ADDANIMATED, o, NULL, &at);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->obj, o);
    EXPECT_EQ(n->flags & 1, 0); // its time is 0: forward
    EXPECT_EQ(n->startt, 2.0);
    EXPECT_EQ(NqSendMsgA3(ia, NqIANAVIGM_ADDANIMATED, o, NULL, &at), n);
    EXPECT_EQ(n->flags & 1, 1);
}

// A door inside the open root level, keyed from 2 to 3 seconds: the painter's hit names the door
// itself, so the space key while recording starts the door's animation, and accepting places
// its timeline at the moment it was started.
TEST_F(NavigTest, AnAnimationStartedWhileRecordingIsPlacedWhereItStarted)
{
    ASSERT_TRUE(NqRegisterCameraClass(app));
    NqOBJ *room = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqLEVA_Open, NqIntToWord(1), NqTAG_END);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(NqHostSetSceneRoot(prims, room));
    std::vector<NqVECTOR> v;
    quad(&v, {-5, -5, 3}, {5, -5, 3}, {5, 5, 3}, {-5, 5, 3});
    scene(v, room);
    NqOBJ *door = (NqOBJ *)NqSendMsgA3(room, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
    ASSERT_NE(door, nullptr);
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(1));
    for (NqFLOAT t : {2.0, 3.0}) {
        NqSendMsgA3(door, NqTTM_TIME, NULL, NULL, &t);
        const NqVECTOR at = {t, 0, 0};
        NqSetAttrs(door, NqPRIMA_MatrixTranslate, &at, NqTAG_END);
    }
    NqSendMsgA3(door, NqTTM_RECORD, NULL, NULL, NqIntToWord(0));
    ASSERT_TRUE(NqSendMsgA3(door, NqTTM_ISANIMATED, NULL, NULL, NULL));

    start();
    NqSetAttrs(ia, NqIANAVIGA_Action, NqIntToWord(NqIANAVIGACT_CAMERA), NqIANAVIGA_Record, NqIntToWord(1), NqTAG_END);
    idle();
    press();
    tick(2);
    key(' ');
    NqSetAttrs(ia, NqIANAVIGA_Record, NqIntToWord(0), NqTAG_END);
    NqIaDriverAccept(driver, NULL);
    NqFLOAT begin = NAN, end = NAN;
    NqTAG tl[] = {{NqTTA_TimeBegin, &begin}, {NqTTA_TimeEnd, &end}, {NqTAG_END, NULL}};
    ASSERT_TRUE(NqSendMsgA3(door, NqTTM_GETTIMELINE, NqIntToWord(0), NULL, tl));
    EXPECT_DOUBLE_EQ(begin, 2 * kTick / 1000);
    EXPECT_DOUBLE_EQ(end, 2 * kTick / 1000 + 1);
}

// ---- the input plane ----

TEST_F(NavigTest, AHorizontalSurfaceGivesTheGroundPlane)
{
    start();
    NqVECTOR p = {1, 0, 2}, n = {0, 1, 0};
    EXPECT_NE(NqSendMsgA3(ia, NqIANAVIGM_UPDATEINPUTPLANE, &p, NULL, &n), nullptr);
    NqCOORDSYS ip = {};
    NqGetAttrs(vmod, NqVMODA_IPCoordSys, &ip, NqTAG_END);
    EXPECT_NEAR(VDist(&ip.origin, &p), 0, 1e-12);
    const NqVECTOR hor = {1, 0, 0}, vert = {0, 0, -1};
    EXPECT_NEAR(VDist(&ip.hor, &hor), 0, 1e-12);
    EXPECT_NEAR(VDist(&ip.vert, &vert), 0, 1e-12);
    EXPECT_NEAR(VDist(&ip.norm, &n), 0, 1e-12);
}

int count_of(NqOBJ *layer, NqCLID clid)
{
    int n = 0;
    for (int i = 0; i < NqObjectLayerCount(layer); i++)
        if (NqObjectIsOfKind(NqObjectLayerGet(layer, i), clid)) n++;
    return n;
}

TEST_F(NavigTest, TheInputPlaneFacesTheViewerAndHidesItsMarkerUnderTheGrid)
{
    // A wall ahead at z = 4 whose normal points away (+z).
    std::vector<NqVECTOR> v = {{-5, -5, 4}, {5, -5, 4}, {-5, 5, 4}, {5, -5, 4}, {5, 5, 4}, {-5, 5, 4}};
    scene(v);
    for (NqINT grid : {0, 1}) {
        SCOPED_TRACE(grid);
        NqSetAttrs(vmod, NqVMODA_GridDraw, NqIntToWord(grid), NqTAG_END);
        start();
        NqSetAttrs(ia, NqIANAVIGA_ManageIP, NqIntToWord(1), NqTAG_END);
        idle();
        press();
        tick(2);
        NqCOORDSYS ip = {};
        NqGetAttrs(vmod, NqVMODA_IPCoordSys, &ip, NqTAG_END);
        EXPECT_NEAR(ip.origin.t, 4, 1e-9);
        EXPECT_NEAR(ip.norm.t, -1, 1e-12);
        NqOBJ *ilayer = nullptr;
        NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
        ASSERT_NE(ilayer, nullptr);
        EXPECT_EQ(count_of(ilayer, NqCLID_INPUTPLANEOBJECT), grid ? 0 : 1);
        EXPECT_EQ(count_of(ilayer, NqCLID_RECT), 1); // the aim point
        NqIaDriverRelease(driver, 320, 240);
    }
}

} // namespace
