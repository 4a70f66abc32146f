// The plug-in's own link classes in the running host: written with their Link object into a
// scene file and read back as themselves, lines owned by their links, gear shafts from the
// objects linked under the markers, and the engine's keyframed modes from a real Link object.
#include <cmath>
#include <functional>

#include "chrono/chnqconv.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHlinksNqD.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;
constexpr double PI = 3.141592653589793;

// Fixture for links held by real Link objects. The helpers wrap a chrono link in a host object,
// send that object through a scene file and place levels, so each test checks what the plug-in's
// classes do inside the host and not in isolation.
class MoviraCustomLinks : public MoviraTest {
  protected:
    // The pointer starts as nullptr, so an object that does not answer ChLINKA_Link gives nullptr
    // and not a random address. No reference is taken here, and the callers do not release the
    // result.
    ChLink *link_of(NqOBJ *obj)
    {
        ChLink *l = nullptr;
        NqGetAttrs(obj, ChLINKA_Link, &l, NqTAG_END);
        return l;
    }
    NqOBJ *open(const char *name, const char *mode)
    {
        const std::string path = home.path() + "/" + name;
        return (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, mode, NqTAG_END);
    }
    // The callers pass a link fresh from new and do not release it themselves afterwards. The
    // attribute is set only when the host object was made, and a null result is left for the test
    // to check.
    NqOBJ *link_object(ChLink *link)
    {
        NqOBJ *host = add((NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END));
        if (host) NqSetAttrs(host, ChLINKA_Link, link, NqTAG_END);
        return host;
    }
    // The Link object written to a file and loaded back.
    NqOBJ *saved_and_loaded(NqOBJ *host)
    {
        NqOBJ *file = open("links.bin", "wb");
        NqINT code = 0;
        if (!NqSendMsg(host, NqRM_WRITE, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END)) return nullptr;
        // The writing file object is deleted before the same name is opened for reading, so the
        // load starts from a finished file.
        NqObjectDelete(file);
        file = open("links.bin", "rb");
        NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END);
        NqObjectDelete(file);
        return back;
    }
    // A level placed at `m` by the plug-in's move.
    NqOBJ *placed_level(NqMATRIX m, NqOBJ *under = nullptr)
    {
        NqOBJ *l = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END), under);
        MoveObjToMatr(l, m);
        return l;
    }
};

TEST_F(MoviraCustomLinks, EachClassComesBackFromASceneFileAsItself)
{
    ChLinkPointSplineNqD *spline = new ChLinkPointSplineNqD();
    ChLinkTrajectoryNqD *traj = new ChLinkTrajectoryNqD();
    ChLinkGearNqD *gear = new ChLinkGearNqD();
    ChLinkEngineNqD *engine = new ChLinkEngineNqD();
    // These two settings are followed through the file: mode 3 and tau 2.5 must be found again on
    // the links that are read, which shows that the classes' data is stored along with their
    // names.
    ASSERT_TRUE(engine->Set_eng_mode(3));
    ASSERT_TRUE(gear->Set_tau(2.5));
    const char *names[] = {"ChLinkPointSplineNqD", "ChLinkTrajectoryNqD", "ChLinkGearNqD", "ChLinkEngineNqD"};
    ChLink *links[] = {spline, traj, gear, engine};
    for (int i = 0; i < 4; i++) {
        NqOBJ *host = link_object(links[i]);
        ASSERT_NE(host, nullptr);
        NqOBJ *back = saved_and_loaded(host);
        ASSERT_NE(back, nullptr) << names[i];
        ChLink *read = link_of(back);
        ASSERT_NE(read, nullptr);
        // The run-time name is compared as well as the casts below, because a dynamic_cast would
        // also accept a class derived from the one expected.
        EXPECT_STREQ(read->GetRTTI()->GetName(), names[i]);
        if (auto *s = dynamic_cast<ChLinkPointSplineNqD *>(read)) {
            ASSERT_NE(s->Line(), nullptr);
            // A pointer from the writing session means nothing after a load, so the line must be
            // tied to the link that was just read and not to the one written.
            EXPECT_EQ(s->Line()->link, s) << "the line names the read link";
            EXPECT_TRUE(s->Line()->use_linked_object);
        }
        if (auto *t = dynamic_cast<ChLinkTrajectoryNqD *>(read)) {
            ASSERT_NE(t->Line(), nullptr);
            EXPECT_EQ(t->Line()->link, t);
            EXPECT_FALSE(t->Line()->use_linked_object);
            EXPECT_EQ(t->Line()->marker_number, 2);
        }
        if (auto *g = dynamic_cast<ChLinkGearNqD *>(read)) {
            EXPECT_EQ(g->Get_tau(), 2.5);
        }
        if (auto *e = dynamic_cast<ChLinkEngineNqD *>(read)) {
            EXPECT_EQ(e->Get_eng_mode(), 3);
        }
        // The loaded object was never passed to add(), so the test deletes it itself. `read` was
        // obtained from it and is not used after this point.
        NqObjectDelete(back);
    }
}

TEST_F(MoviraCustomLinks, DuplicatesAndCopiesOwnTheirLines)
{
    // The original lives on the stack and its duplicate on the heap. If both held the same line,
    // the line's single `link` pointer could name only one of them, so the two pointers are
    // checked in both directions.
    ChLinkPointSplineNqD spline;
    ChLinkPointSplineNqD *dup = static_cast<ChLinkPointSplineNqD *>(spline.new_Duplicate());
    ASSERT_NE(dup->Line(), nullptr);
    EXPECT_NE(dup->Line(), spline.Line());
    EXPECT_EQ(dup->Line()->link, dup);
    EXPECT_EQ(spline.Line()->link, &spline);
    ChLinkTrajectoryNqD a, b;
    // Copy() is called on the receiver: b takes the settings of a. Its line must still be its own
    // and still name b, as a plain copy of the pointer would leave both links with one line.
    b.Copy(&a);
    EXPECT_EQ(b.Line()->link, &b);
    EXPECT_NE(b.Line(), a.Line());
    // new_Duplicate() hands its caller a reference, which is given back here; the stack objects
    // need no such call.
    dup->RemoveRef();
}

// A duplicate (what a copied Link gets) has every setting of the original: an engine's laws,
// learn mode, shaft and reducer, a gear's tooth angles and phase check.
TEST_F(MoviraCustomLinks, ADuplicatedEngineOrGearHasEverySettingOfTheOriginal)
{
    ChLinkEngineNqD engine;
    engine.Set_rot_funct(new ChFunction_Const(2));
    engine.Set_torque_w_funct(new ChFunction_Const(0.4));
    // The setters report whether they took the value, and && stops at the first refusal, so a
    // rejected setting ends the test here and does not surface later as a copy that differs.
    ASSERT_TRUE(engine.Set_shaft_mode(ChLinkEngine::ENG_SHAFT_OLDHAM) && engine.Set_mot_eta(0.7));
    ASSERT_TRUE(engine.Set_eng_mode(ChLinkEngine::ENG_MODE_SPEED) && engine.Set_mot_tau(3));
    engine.Set_impose_reducer(true);
    // The second argument is the new time: 0.4 is what Get_key_time() must return on the
    // duplicate.
    engine.UpdatedExternalTime(0, 0.4);
    ChLinkGearNqD gear;
    ASSERT_TRUE(gear.Set_alpha(0.3) && gear.Set_beta(-0.2) && gear.Set_tau(2));
    gear.Set_checkphase(true);
    const struct {
        ChLink *original;
        // The checks are functions of their own that return void, as ASSERT_NE needs. A failed
        // assertion leaves only the check, so the loop below still releases the duplicate.
        std::function<void(ChLink *)> check;
    } cases[] = {
        {&engine,
         [&](ChLink *l) {
             auto *e = dynamic_cast<ChLinkEngineNqD *>(l);
             ASSERT_NE(e, nullptr);
             // Different pointers with equal values show a deep copy: the law is a separate
             // object, yet still gives the constant 2.
             EXPECT_NE(e->Get_rot_funct(), engine.Get_rot_funct()) << "its own law";
             EXPECT_EQ(e->Get_rot_funct()->Get_y(0), 2);
             EXPECT_EQ(e->Get_tor_funct_w()->Get_y(0), 0.4);
             EXPECT_EQ(e->Get_shaft_mode(), ChLinkEngine::ENG_SHAFT_OLDHAM);
             EXPECT_EQ(e->GetMask(), engine.GetMask());
             EXPECT_EQ(e->Get_mot_eta(), 0.7);
             EXPECT_EQ(e->Get_mot_tau(), 3);
             EXPECT_EQ(e->Get_eng_mode(), ChLinkEngine::ENG_MODE_SPEED);
             EXPECT_TRUE(e->Get_impose_reducer());
             EXPECT_EQ(e->Get_key_time(), 0.4);
         }},
        {&gear,
         [](ChLink *l) {
             auto *g = dynamic_cast<ChLinkGearNqD *>(l);
             ASSERT_NE(g, nullptr);
             EXPECT_EQ(g->Get_alpha(), 0.3);
             EXPECT_EQ(g->Get_beta(), -0.2);
             EXPECT_EQ(g->Get_tau(), 2);
             EXPECT_TRUE(g->Get_checkphase());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.original->GetRTTI()->GetName());
        ChLink *dup = c.original->new_Duplicate();
        c.check(dup);
        dup->RemoveRef();
    }
}

TEST_F(MoviraCustomLinks, GearShaftsFollowTheLinkedObjects)
{
    // Only body 1 is moved away from the origin. This makes scene coordinates and body coordinates
    // differ by 1 in x, so a shaft left in scene coordinates would be noticed.
    ChBody body1, body2;
    body1.Frame().SetPos(ChVector<double>(1, 0, 0));
    ChMarker m1, m2;
    m1.SetBody(&body1), m2.SetBody(&body2);
    NqOBJ *mk1 = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    NqOBJ *mk2 = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    // These objects tie each marker to its level in the scene; the gear reaches the shaft through
    // them, by way of what lies under the level.
    ChExternalObjectNqD e1(mk1), e2(mk2);
    m1.SetExternalObject(&e1), m2.SetExternalObject(&e2);
    ChLinkGearNqD gear;
    gear.ReferenceMarkers(&m1, &m2);
    gear.UpdateTime(0);
    EXPECT_EQ(gear.Get_local_shaft1().GetCoord(), CSYSNORM) << "no shaft: the body's own Z axis";

    // The shaft: a level turned a quarter about X at (1, 2, 3), linked under marker 1.
    NqMATRIX m;
    // The translation is in column 3 and the axes are in columns 0 to 2. After the quarter turn
    // the Y axis is (0, 0, 1) and the Z axis is (0, -1, 0).
    NqMxIdentity(m);
    m[1][1] = 0, m[1][2] = -1, m[2][1] = 1, m[2][2] = 0;
    m[0][3] = 1, m[1][3] = 2, m[2][3] = 3;
    NqOBJ *shaft = placed_level(m);
    // The shaft itself stays outside marker 1's level; only an instance that refers to it is put
    // there, so the gear has to follow the reference to find the position.
    NqOBJ *link = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqINSTANCEA_SourceObject, shaft, NqTAG_END);
    ASSERT_NE(link, nullptr);
    add(link, mk1);
    gear.UpdateTime(0.1);
    const ChCoordsys<double> c = gear.Get_local_shaft1().GetCoord();
    // The shaft is at x = 1 and so is body 1, which leaves 1 - 1 = 0; y and z stay 2 and 3 because
    // the body is not turned.
    EXPECT_NEAR(c.pos.x, 0, 1e-9) << "in body 1's coordinates";
    EXPECT_NEAR(c.pos.y, 2, 1e-9);
    EXPECT_NEAR(c.pos.z, 3, 1e-9);
    // For a quarter turn about X, e0 and e1 are both about 0.7071, the cosine and sine of half the
    // angle.
    const ChQuaternion<double> q = Q_from_AngAxis(PI / 2, VECT_X);
    EXPECT_NEAR(c.rot.e0, q.e0, 1e-9);
    EXPECT_NEAR(c.rot.e1, q.e1, 1e-9);

    // Scaled by 2 along its axis: the same frame.
    NqMATRIX scaled;
    NqMxCopy(scaled, m);
    // Only column 2, the shaft's own Z axis, is doubled: (0, -1, 0) becomes (0, -2, 0) while the
    // position stays. The rotation must come from the axis directions alone, since their lengths
    // would otherwise spoil the quaternion.
    for (int r = 0; r < 3; r++) scaled[r][2] *= 2;
    MoveObjToMatr(shaft, scaled);
    gear.UpdateTime(0.2);
    const ChCoordsys<double> s = gear.Get_local_shaft1().GetCoord();
    EXPECT_NEAR(s.rot.e0, c.rot.e0, 1e-9);
    EXPECT_NEAR(s.rot.e1, c.rot.e1, 1e-9);
    EXPECT_NEAR(s.pos.z, c.pos.z, 1e-9);
    // Nothing was ever linked under marker 2, so its shaft keeps the neutral frame through all
    // three updates.
    EXPECT_EQ(gear.Get_local_shaft2().GetCoord(), CSYSNORM);
}

TEST_F(MoviraCustomLinks, EngineKeyframedModesReadTheLinkObject)
{
    ChLinkEngineNqD *engine = new ChLinkEngineNqD();
    NqOBJ *host = link_object(engine);
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(link_of(host), engine);
    ASSERT_TRUE(engine->Set_eng_mode(3));
    ASSERT_TRUE(engine->Set_mot_tau(2));
    // The key angle is in degrees and the engine works in radians, so 180 must arrive as PI. With
    // tau at 2 the value before the reducer is PI / 2.
    double key = 180;
    NqSetAttrs(host, ChLINKA_KeyAngle, &key, NqTAG_END);
    struct {
        double time, w;
    } steps[] = {{1.05, (PI - PI / 2) / 0.05}, {1.2, 0}, {1.0, 0}, {1.1, 0}};
    // Each row is a step from a recorded frame at time 1.0 with angle PI / 2 and speed 0. The step
    // of 0.05 gives a speed of 1.5708 / 0.05, about 31.4, and an acceleration of 31.4 / 0.05,
    // about 628. Steps of 0.2, 0 and 0.1 give no rates, though the angle itself is still taken
    // from the key.
    for (auto st : steps) {
        // The recorded frame is set again for each row, so no row depends on the one before it.
        engine->Set_last_r3(1.0, PI / 2, 0, QUNIT, QNULL);
        engine->UpdateTime(st.time);
        EXPECT_NEAR(engine->Get_mot_rot(), PI, 1e-12);
        EXPECT_NEAR(engine->Get_mot_rot_dt(), st.w, 1e-9) << st.time;
        EXPECT_NEAR(engine->Get_mot_rot_dtdt(), st.w / 0.05, 1e-6) << st.time;
        EXPECT_NEAR(engine->Get_mot_rerot(), PI / 2, 1e-12) << "before the reducer";
        EXPECT_NEAR(engine->GetDeltaC().rot.e3, 1, 1e-12) << "half a turn about Z";
    }
    // The previous frame's values recorded by the time change are what the next step uses.
    engine->UpdatedExternalTime(1.0, 1.05);
    EXPECT_EQ(engine->Get_last_r3time(), 1.1);
    EXPECT_NEAR(engine->Get_last_r3mot_rot(), PI, 1e-12);

    ASSERT_TRUE(engine->Set_eng_mode(4));
    // The length of 2 must be divided out: (0, 2, 0, 0) becomes the unit quaternion (0, 1, 0, 0),
    // a half turn about X.
    double polar[4] = {0, 2, 0, 0};
    NqSetAttrs(host, ChLINKA_KeyPolarRot, polar, NqTAG_END);
    EXPECT_EQ(engine->GetKeyedPolarRotation(), ChQuaternion<double>(0, 1, 0, 0)) << "handed to the engine";
    // From the unit rotation (1, 0, 0, 0) at time 2.0 to (0, 1, 0, 0) at 2.05, e1 rises by 1 and
    // e0 falls by 1, giving rates of 20 and -20.
    engine->Set_last_r3(2.0, 0, 0, QUNIT, QNULL);
    engine->UpdateTime(2.05);
    EXPECT_EQ(engine->GetDeltaC().rot, ChQuaternion<double>(0, 1, 0, 0)) << "normalised";
    EXPECT_NEAR(engine->GetDeltaC_dt().rot.e1, 1 / 0.05, 1e-9);
    EXPECT_NEAR(engine->GetDeltaC_dt().rot.e0, -1 / 0.05, 1e-9);
    engine->UpdateTime(2.5);
    EXPECT_EQ(engine->GetDeltaC_dt().rot, QNULL) << "outside the step window";
}

} // namespace

namespace {

using namespace chrono;

// A link class the library's factory does not know.
class ChLinkUnlistedTest : public ChLinkEngine {
    CH_RTTI(ChLinkUnlistedTest, ChLinkEngine)
  public:
    // The duplicate is made with this class's own copy constructor, so a copied link remains of
    // the unlisted class and does not turn into an engine that the factory knows.
    ChLink *new_Duplicate() override { return new ChLinkUnlistedTest(*this); }
};

class MoviraLinkStreams : public MoviraTest {};

TEST_F(MoviraLinkStreams, AStoredLinkOfAnUnregisteredClassIsNotRead)
{
    NqOBJ *host = add((NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END));
    NqSetAttrs(host, ChLINKA_Link, new ChLinkUnlistedTest(), NqTAG_END);
    const std::string path = home.path() + "/unlisted.bin";
    NqOBJ *file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    NqINT code = 0;
    // Writing must succeed, so that the null result further down can only come from the reading
    // side.
    ASSERT_TRUE(NqSendMsg(host, NqRM_WRITE, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END));
    NqObjectDelete(file);
    file = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, file, NqRA_Error, &code, NqTAG_END);
    NqObjectDelete(file);
    EXPECT_EQ(back, nullptr) << "only registered classes come back";
    if (back) NqObjectDelete(back);
}

} // namespace

namespace {

using namespace chrono;

class MoviraTrajectoryUpdate : public MoviraTest {};

// At each update the trajectory's line finds the curve under marker 2's host object, and the
// imposed position of marker 1 is the curve's point at the link's time; the point-spline's line
// looks through what that child refers to.
TEST_F(MoviraTrajectoryUpdate, TheLineFindsItsCurveUnderMarkerTwo)
{
    NqOBJ *mk2 = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    // Two points of weight 1 and order 2 make a straight segment from x = 0 to x = 4, on which a
    // position is easy to work out by hand.
    NqFLOAT pts[8] = {0, 0, 0, 1, 4, 0, 0, 1};
    NqOBJ *curve = add((NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(2),
                                               NqNUA_Points, pts, NqTAG_END),
                       mk2);
    ASSERT_NE(curve, nullptr);
    ChMarker m1, m2;
    ChExternalObjectNqD e2(mk2);
    m2.SetExternalObject(&e2);
    ChLinkTrajectoryNqD traj;
    traj.ReferenceMarkers(&m1, &m2);
    ASSERT_TRUE(traj.Set_duration(2));
    // The time is divided by the duration: 0.5 / 2 = 0.25 of the curve, and 0.25 * 4 gives x = 1.
    traj.UpdateTime(0.5);
    EXPECT_EQ(traj.Line()->Get_curve(), curve);
    EXPECT_NEAR(traj.GetDeltaC().pos.x, 1, 1e-9) << "a quarter along the curve";

    ChLinkPointSplineNqD spline;
    // The same marker is used on purpose. Its child is the curve itself, which the trajectory's
    // line accepts, while this line wants a child that refers to a curve.
    spline.ReferenceMarkers(&m1, &m2);
    spline.UpdateTime(0);
    EXPECT_EQ(spline.Line()->Get_curve(), nullptr) << "the child is no link to a curve";
    NqOBJ *mk3 = add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END));
    // Here the child is an instance of the curve, so following its reference leads to the same
    // curve object as before.
    add((NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqINSTANCEA_SourceObject, curve, NqTAG_END), mk3);
    ChMarker m3;
    ChExternalObjectNqD e3(mk3);
    m3.SetExternalObject(&e3);
    spline.ReferenceMarkers(&m1, &m3);
    spline.UpdateTime(0.1);
    EXPECT_EQ(spline.Line()->Get_curve(), curve);
}

} // namespace
