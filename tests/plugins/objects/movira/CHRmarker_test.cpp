// The physics Marker object, as the loaded plug-in registers it, on a real scene: absolute
// position and rotation by address on a turned body, the identifier, and the links on a moved
// marker.
#include <math.h>

#include "chrono/chfunction.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRutils.h"
#include "nqcode/nqanimator.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

// A link that counts its updates and keeps the time of the last.
class CountingLink : public ChLinkMarkers {
  public:
    void Update(double time) override
    {
        updates++;
        last = time;
    }
    int updates = 0;
    double last = -1;
};

class MoviraMarker : public MoviraTest {
  protected:
    template <class T>
    T *item(NqOBJ *obj, NqINT tag)
    {
        T *p = nullptr;
        NqGetAttrs(obj, tag, &p, NqTAG_END);
        return p;
    }
    std::vector<double> get(NqOBJ *obj, NqINT tag, int n)
    {
        std::vector<double> v((size_t)n, -99);
        NqGetAttrs(obj, tag, v.data(), NqTAG_END);
        return v;
    }
};

void expect_near(const std::vector<double> &got, const std::vector<double> &want, const char *what)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " [" << i << "]";
}

TEST_F(MoviraMarker, AMovedMarkerKeepsItsAbsoluteRotationAndUpdatesItsLinks)
{
    ASSERT_NE(NqClassFind(ChCLID_MARKER), nullptr) << "registered by the loaded plug-in";
    NqOBJ *body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    NqOBJ *host = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END));
    ASSERT_TRUE(body && host);
    // The body stands at (1, 0, 0), a quarter turn about z.
    double bpos[3] = {1, 0, 0}, brot[4] = {sqrt(0.5), 0, 0, sqrt(0.5)};
    NqSetAttrs(body, ChBODYA_Position, bpos, ChBODYA_Rotation, brot, NqTAG_END);
    ChMarker *marker = item<ChMarker>(host, ChMARKERA_Marker);
    ASSERT_NE(marker, nullptr);
    marker->SetBody(item<ChBody>(body, ChBODYA_Body));

    ChSystem system;
    marker->AddRef();
    ASSERT_TRUE(system.AddMarker(ChSharedPtr<ChMarker>(marker)));
    CountingLink *link = new CountingLink(), *other = new CountingLink();
    link->ReferenceMarkers(nullptr, marker);
    system.AddLink(ChSharedPtr<ChLink>(link));
    system.AddLink(ChSharedPtr<ChLink>(other));
    ChAnimatorSetTime(1.5);

    double rot[4] = {0, 0, 0, 1}, pos[3] = {5, 6, 7};
    NqSetAttrs(host, ChMARKERA_AbsRot, rot, NqTAG_END);
    NqSetAttrs(host, ChMARKERA_AbsPos, pos, NqTAG_END);
    expect_near(get(host, ChMARKERA_AbsRot, 4), {0, 0, 0, 1}, "the rotation is kept");
    expect_near(get(host, ChMARKERA_AbsPos, 3), {5, 6, 7}, "the position");
    // Seen from the turned body, (5, 6, 7) lies at (6, -4, 7).
    const ChVector<double> local = marker->Frame().GetPos();
    expect_near({local.x, local.y, local.z}, {6, -4, 7}, "the frame on the body");
    const ChCoordsys<double> group = ChExternalObjectNqD(host).GetPos();
    expect_near({group.pos.x, group.pos.y, group.pos.z}, {5, 6, 7}, "the group follows");
    EXPECT_EQ(link->updates, 2);
    EXPECT_EQ(link->last, 1.5) << "at the animator's time";
    EXPECT_EQ(other->updates, 0) << "not on the marker";

    double bad[4] = {1, NAN, 0, 0}, zero[4] = {0, 0, 0, 0};
    NqSetAttrs(host, ChMARKERA_AbsPos, bad, ChMARKERA_AbsRot, zero, NqTAG_END);
    expect_near(get(host, ChMARKERA_AbsPos, 3), {5, 6, 7}, "refused");
    expect_near(get(host, ChMARKERA_AbsRot, 4), {0, 0, 0, 1}, "refused");
    EXPECT_EQ(link->updates, 2);

    NqINT id = -1;
    NqGetAttrs(host, ChMARKERA_MarkerID, &id, NqTAG_END);
    EXPECT_EQ(id, 0) << "no identifier until one is set";
    EXPECT_EQ(system.SearchMarker(0), nullptr) << "0 finds no marker";
    NqSetAttrs(host, ChMARKERA_MarkerID, (void *)42, NqTAG_END);
    NqGetAttrs(host, ChMARKERA_MarkerID, &id, NqTAG_END);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(system.SearchMarker(42), marker);

    // A copy owns a marker of its own, on the same body, under the source's identifier (a paste
    // gives it a fresh one).
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(host, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    ChMarker *twin = item<ChMarker>(copy, ChMARKERA_Marker);
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin, marker);
    EXPECT_EQ(twin->GetIdentifier(), 42);
    EXPECT_EQ(twin->GetBody(), marker->GetBody());
    EXPECT_EQ(twin->GetSystem(), nullptr);
    NqObjectDelete(copy);
}

std::vector<double> host_at(NqOBJ *obj)
{
    NqMATRIX m;
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    return {m[0][3], m[1][3], m[2][3]};
}

// A Marker moved by the host takes its library marker along, on a Body and on the ground alike;
// one placed on its body moves the host.
TEST_F(MoviraMarker, HostAndLibraryFramesFollowEachOther)
{
    NqOBJ *body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
    NqOBJ *on_body = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END), body);
    NqOBJ *on_ground = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END));
    NqVECTOR body_at = {0, 1, 0};
    NqSetAttrs(body, NqPRIMA_MatrixTranslate, &body_at, NqTAG_END); // rebuilds
    for (NqOBJ *m : {on_body, on_ground}) {
        SCOPED_TRACE(m == on_body ? "on a body" : "on the ground");
        NqVECTOR to = {2, 0, 0};
        NqSetAttrs(m, NqPRIMA_MatrixTranslate, &to, NqTAG_END);
        expect_near(get(m, ChMARKERA_AbsPos, 3), host_at(m), "the library marker is where the host shows it");
    }
    double rel[3] = {0, 0, 4};
    NqSetAttrs(on_body, ChMARKERA_RelPos, rel, NqTAG_END);
    expect_near(get(on_body, ChMARKERA_AbsPos, 3), {0, 1, 4}, "on its body");
    expect_near(host_at(on_body), {0, 1, 4}, "the host follows");
}

// Each animation run starts from where the Marker is when it begins.
TEST_F(MoviraMarker, TheTimeMovedBackRestoresTheStartOfTheRun)
{
    NqOBJ *m = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END));
    auto at = [&](double t) {
        NqFLOAT time = t;
        NqSetAttrs(animator, NqANIMA_Time, &time, NqTAG_END);
    };
    auto move_to = [&](NqFLOAT x) {
        NqVECTOR to = {x, 0, 0};
        NqSetAttrs(m, NqPRIMA_MatrixTranslate, &to, NqTAG_END);
    };
    for (NqFLOAT start : {1.0, 3.0}) {
        SCOPED_TRACE(start);
        move_to(start);
        NqSendMsgA3(animator, NqARM_PLAY, NULL, NULL, NULL);
        at(0.5);
        move_to(9);
        at(0.25);
        expect_near(host_at(m), {start, 0, 0}, "back at the start of this run");
        NqSendMsgA3(animator, NqARM_STOP, NULL, NULL, NULL);
        at(0);
    }
}

} // namespace

// The motion axis is kept of unit length; an axis of no length, or not finite, changes nothing.
TEST_F(MoviraMarker, TheMotionAxisIsADirection)
{
    NqOBJ *marker = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END));
    ASSERT_NE(marker, nullptr);
    struct Case {
        const char *what;
        std::vector<double> set, want;
    } cases[] = {
        {"made of unit length", {0, 0, 2}, {0, 0, 1}},
        {"another direction", {3, 4, 0}, {0.6, 0.8, 0}},
        {"no length", {0, 0, 0}, {0.6, 0.8, 0}},
        {"not finite", {NAN, 1, 0}, {0.6, 0.8, 0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        NqSetAttrs(marker, ChMARKERA_MotionAxis, k.set.data(), NqTAG_END);
        const std::vector<double> got = get(marker, ChMARKERA_MotionAxis, 3);
        for (int c = 0; c < 3; c++) EXPECT_NEAR(got[(size_t)c], k.want[(size_t)c], 1e-15);
    }
    EXPECT_NEAR(item<ChMarker>(marker, ChMARKERA_Marker)->GetMotion_axis().y, 0.8, 1e-15);
}

namespace {

// y = c0 + c1 x + c2 x^2.
ChFunction_Poly *quadratic(double c0, double c1, double c2)
{
    ChFunction_Poly *f = new ChFunction_Poly();
    f->Set_order(2);
    f->Set_coeff(c0, 0);
    f->Set_coeff(c1, 1);
    f->Set_coeff(c2, 2);
    return f;
}

} // namespace

// A Marker on a Body that moves and turns, itself moved by its laws along the body's X and
// about the motion axis Z: its speeds and accelerations on the body and in the world, the body's
// motion (turning, Coriolis and centripetal parts included) added.
TEST_F(MoviraMarker, SpeedsAndAccelerationsComeFromTheLawsAndTheBodysMotion)
{
    NqOBJ *system = add((NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END));
    NqOBJ *body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END), system);
    NqOBJ *host = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END), body);
    ASSERT_TRUE(system && body && host);
    NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSCM_REBUILD, NULL, NULL, NULL);
    ChMarker *marker = item<ChMarker>(host, ChMARKERA_Marker);
    ChBody *lib = item<ChBody>(body, ChBODYA_Body);
    ASSERT_EQ(marker->GetBody(), lib);
    // The body at (1, 0, 0), a quarter turn about z, moving up at 1 and turning at 2 about z,
    // speeding up by 0.5 and turning faster by 1.
    double bpos[3] = {1, 0, 0}, brot[4] = {sqrt(0.5), 0, 0, sqrt(0.5)}, v[3] = {0, 0, 1}, w[3] = {0, 0, 2};
    NqSetAttrs(body, ChBODYA_Position, bpos, ChBODYA_Rotation, brot, ChBODYA_Speed, v, ChBODYA_AngularSpeed, w,
               NqTAG_END);
    lib->SetAccelerations(ChVector<double>(0, 0, 0.5), ChVector<double>(0, 0, 1));
    double rel[3] = {1, 0, 0};
    NqSetAttrs(host, ChMARKERA_RelPos, rel, NqTAG_END);
    marker->SetMotion_X(quadratic(0, 3, 2));
    marker->SetMotion_ang(quadratic(0, 0.5, 1));
    marker->UpdatedExternalTime(0, 0);
    struct Case {
        const char *what;
        NqINT tag;
        std::vector<double> want;
    } cases[] = {
        {"speed on the body", ChMARKERA_RelSpeed, {3, 0, 0}},
        {"angular speed on the body", ChMARKERA_RelAngularSpeed, {0, 0, 0.5}},
        {"acceleration on the body", ChMARKERA_RelAcceleration, {4, 0, 0}},
        {"angular acceleration on the body", ChMARKERA_RelAngularAcceleration, {0, 0, 2}},
        // the body's speed, its turn at the marker (2 z x y = -2 x) and the law's speed turned
        {"absolute speed", ChMARKERA_AbsSpeed, {-2, 3, 1}},
        {"absolute angular speed", ChMARKERA_AbsAngularSpeed, {0, 0, 2.5}},
        // 0.5 z, the turn's acceleration -1 x, centripetal -4 y, Coriolis -12 x, the law's 4 y
        {"absolute acceleration", ChMARKERA_AbsAcceleration, {-13, 0, 0.5}},
        {"absolute angular acceleration", ChMARKERA_AbsAngularAcceleration, {0, 0, 3}},
        {"the time", ChMARKERA_Time, {0}},
    };
    for (const Case &k : cases) expect_near(get(host, k.tag, (int)k.want.size()), k.want, k.what);
    // Read only: a set changes nothing.
    double other[3] = {7, 7, 7};
    NqSetAttrs(host, ChMARKERA_AbsSpeed, other, ChMARKERA_RelSpeed, other, NqTAG_END);
    expect_near(get(host, ChMARKERA_AbsSpeed, 3), {-2, 3, 1}, "absolute speed after a set");
    marker->UpdatedExternalTime(0, 0.25);
    expect_near(get(host, ChMARKERA_Time, 1), {0.25}, "the time of the laws");
    expect_near(get(host, ChMARKERA_RelSpeed, 3), {3 + 4 * 0.25, 0, 0}, "speed on the body later");
}

// The motion type is an integer by value within 0 .. 2, the identifier an integer by value.
TEST_F(MoviraMarker, TheMotionTypeIsOneOfThreeAndTheIdentifierAnyInteger)
{
    NqOBJ *host = add((NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END));
    ASSERT_NE(host, nullptr);
    struct Case {
        NqINT tag, set, want;
    } cases[] = {
        {ChMARKERA_MotionType, 1, 1},  {ChMARKERA_MotionType, 2, 2}, {ChMARKERA_MotionType, 3, 2},
        {ChMARKERA_MotionType, -1, 2}, {ChMARKERA_MotionType, 0, 0}, {ChMARKERA_MarkerID, 41, 41},
    };
    for (const Case &k : cases) {
        NqSetAttrs(host, k.tag, NqIntToWord(k.set), NqTAG_END);
        NqINT got = -99;
        NqGetAttrs(host, k.tag, &got, NqTAG_END);
        EXPECT_EQ(got, k.want) << k.tag << " set to " << k.set;
    }
}
