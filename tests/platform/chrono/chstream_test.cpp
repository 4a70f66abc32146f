// The library's binary streams in memory, its class factory, shared objects and systems.
#include <gtest/gtest.h>
#include <math.h>

#include <memory>
#include <string>

#include "chrono/chfunction.h"
#include "chrono/chglobals.h"
#include "chrono/chobjects.h"

namespace {

using namespace chrono;

// Writes records, reads them back and checks what a refused read leaves behind. The usual path is
// a memory stream whose bytes go to a reader, which must extract the fields in the order and with
// the types they were written. Old and damaged records are built field by field, or cut from a
// current one, so a change to a record's layout has to be followed in those builders. The class
// register and the globals belong to the whole process, so the tests that change them undo it
// before they end.
TEST(ChStream, ValuesRoundTripInLittleEndianOrder)
{
    ChStreamOutBinaryMemory out;
    // The explicit length 9 (3 + 1 + 5) carries the zero byte inside the text; without it the
    // string would end at "two". The null pointer is written as an empty string, which the last
    // extraction below reads.
    out << 0x01020304 << 1.5 << false << (long)-2 << std::string("two\0words", 9) << (const char *)nullptr;
    const std::vector<char> &b = out.GetBytes();
    ASSERT_GE(b.size(), 4u);
    // The lowest byte of 0x01020304 is 04, so it comes first and 01 comes fourth.
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(b[3], 1);
    ChStreamInBinaryMemory in(b);
    int i = 0;
    double d = 0;
    bool flag = true;
    long l = 0;
    // Like the variables above, empty starts with a value other than the expected one, so an
    // extraction that left its target alone would be noticed.
    std::string s, empty = "x";
    in >> i >> d >> flag >> l >> s >> empty;
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(flag);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(s, std::string("two\0words", 9));
    EXPECT_EQ(empty, "");
    EXPECT_EQ(in.Remaining(), 0);
    // Everything has been consumed, so one more read must throw instead of giving a made-up value.
    EXPECT_THROW(in >> i, ChException);
}

TEST(ChStream, CountsAndLengthsThatDoNotFitAreRefused)
{
    // Only two chars follow the count: -1 is negative, 5 is more than is left, and 0x7fffffff is
    // the largest 32-bit integer. With items of 8 bytes that last one needs 17179869176 bytes, a
    // product that would wrap to -8 in 32 bits and slip past a careless comparison.
    for (int count : {-1, 5, 0x7fffffff}) {
        SCOPED_TRACE(count);
        ChStreamOutBinaryMemory out;
        out << count << 'a' << 'b';
        // Two readers over the same bytes, so that each attempt starts at the count whatever the
        // other has consumed.
        ChStreamInBinaryMemory strings(out.GetBytes()), counts(out.GetBytes());
        std::string s = "kept";
        EXPECT_THROW(strings >> s, ChException);
        EXPECT_EQ(s, "kept");
        EXPECT_THROW(counts.ReadCount(8), ChException);
    }
    ChStreamOutBinaryMemory out;
    out << 2 << 1.0 << 2.0;
    ChStreamInBinaryMemory in(out.GetBytes());
    // Two doubles take exactly the 16 bytes left after the count, so a count that just fits is
    // accepted.
    EXPECT_EQ(in.ReadCount(sizeof(double)), 2);
}

TEST(ChStream, ObjectsComeBackByClassNameOnlyWhenRegistered)
{
    ChMarker marker;
    marker.SetName("tip");
    marker.Frame().SetPos(ChVector<double>(1, 2, 3));
    ChStreamOutBinaryMemory out;
    // The class name is stored with the record, which lets the reader make the object through the
    // register without being told its class.
    out.AbstractWrite(&marker);
    ChStreamInBinaryMemory in(out.GetBytes());
    ChMarker *back = in.AbstractReadCreate<ChMarker>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "tip");
    EXPECT_EQ(back->Frame().GetPos(), ChVector<double>(1, 2, 3));
    // The caller owns the reference that came with the created object and gives it back here; the
    // object is counted, so it is not deleted directly.
    back->RemoveRef();
    ChStreamInBinaryMemory as_body(out.GetBytes());
    // The name in the record is registered, so the refusal comes from the type asked for: the
    // object made must be of that class or derived from it.
    EXPECT_THROW(as_body.AbstractReadCreate<ChBody>(), ChException) << "a marker is no body";
    EXPECT_TRUE(ChClassRegisterCommon::IsRegistered("ChBody"));
    EXPECT_FALSE(ChClassRegisterCommon::IsRegistered("ChSystem"));
    // Asking the register directly for an unknown name gives null, whereas reading such a name
    // from a stream throws.
    EXPECT_EQ(ChClassRegisterCommon::Create("ChSystem"), nullptr);
    EXPECT_STREQ(marker.GetRTTI()->GetParentName(), "ChObj");
    EXPECT_TRUE(marker.GetRTTI()->IsA(ChObj::GetClassRTTI()));
    EXPECT_FALSE(marker.GetRTTI()->IsA(ChBody::GetClassRTTI()));
}

// The stored class name reaches the message escaped: a damaged file's bytes are shown, not
// sent to the log as they stand.
TEST(ChStream, AnUnregisteredClassIsNamedEscaped)
{
    ChStreamOutBinaryMemory out;
    out << std::string("M\xF8x\x7FLinkGearNqD");
    ChStreamInBinaryMemory in(out.GetBytes());
    // Caught by hand rather than with EXPECT_THROW because the wording of the message is what is
    // checked.
    try {
        in.AbstractReadCreate<ChMarker>();
        ADD_FAILURE() << "an unregistered class was read";
    } catch (const ChException &e) {
        EXPECT_STREQ(e.what(), "Cannot create object of unregistered class 'M\\xF8x\\x7FLinkGearNqD'");
    }
}

// A body's record of each version, written by hand: the fields it lacks keep a new body's; a
// value that is not finite, or an unknown version, refuses the record and the body keeps its
// mass, frame, inertia and density.
TEST(ChStream, BodiesOfEveryVersionAreReadAndBadOnesRefused)
{
    ChBody body;
    body.SetName("crank");
    body.SetIdentifier(7);
    body.SetBodyFixed(true);
    body.SetMass(2.5);
    body.Frame().SetPos(ChVector<double>(1, 2, 3));
    body.SetInertiaXX(ChVector<double>(0.5, 0.75, 1.25));
    body.SetInertiaXY(ChVector<double>(0.125, -0.25, 0.375));
    body.SetDensity(750);
    ASSERT_TRUE(body.SetCenterOfMass(ChVector<double>(0.25, 0, -1)));
    ChStreamOutBinaryMemory now;
    body.StreamOUT(now);
    ChBody back;
    ChStreamInBinaryMemory in(now.GetBytes());
    back.StreamIN(in);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(back.GetName(), "crank");
    EXPECT_EQ(back.GetIdentifier(), 7);
    EXPECT_TRUE(back.GetBodyFixed());
    EXPECT_EQ(back.GetMass(), 2.5);
    EXPECT_EQ(back.Frame().GetPos(), ChVector<double>(1, 2, 3));
    EXPECT_EQ(back.GetInertiaXX(), ChVector<double>(0.5, 0.75, 1.25));
    EXPECT_EQ(back.GetInertiaXY(), ChVector<double>(0.125, -0.25, 0.375));
    EXPECT_EQ(back.GetDensity(), 750);
    EXPECT_EQ(back.GetCenterOfMass(), ChVector<double>(0.25, 0, -1));

    // version, the object's record, fixed, mass, frame, then what each version adds
    auto record = [](int version, double mass, bool inertia, bool density, bool cog = false) {
        // Builds a record without going through StreamOUT, so versions that are no longer written,
        // and values a body would not take, can still be produced.
        ChStreamOutBinaryMemory out;
        out << version << 1 << std::string("old") << 9 << false << mass;
        // Position (4, 5, 6) followed by the unit quaternion (1, 0, 0, 0), which is no rotation.
        for (double v : {4.0, 5.0, 6.0, 1.0, 0.0, 0.0, 0.0}) out << v;
        if (inertia)
            for (double v : {2.0, 3.0, 4.0, 0.5, 0.5, 0.5}) out << v;
        if (density) out << 300.0;
        if (cog) out << 0.5 << -0.25 << 0.125;
        return out.GetBytes();
    };
    // The last three members are what the body must hold after reading. Where a version lacks the
    // field, they are a new body's values: inertia (1, 1, 1), density 1000 and a centre of mass at
    // the origin.
    struct Case {
        int version;
        bool inertia, density, cog;
        ChVector<double> xx;
        double density_read;
        ChVector<double> cog_read;
    } cases[] = {{1, false, false, false, {1, 1, 1}, 1000, {}},
                 {2, true, false, false, {2, 3, 4}, 1000, {}},
                 {3, true, true, false, {2, 3, 4}, 300, {}},
                 {4, true, true, true, {2, 3, 4}, 300, {0.5, -0.25, 0.125}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.version);
        ChBody old;
        ChStreamInBinaryMemory bytes(record(k.version, 8, k.inertia, k.density, k.cog));
        old.StreamIN(bytes);
        EXPECT_EQ(bytes.Remaining(), 0);
        EXPECT_EQ(old.GetName(), "old");
        EXPECT_EQ(old.GetMass(), 8);
        EXPECT_EQ(old.Frame().GetPos(), ChVector<double>(4, 5, 6));
        EXPECT_EQ(old.GetInertiaXX(), k.xx);
        EXPECT_EQ(old.GetDensity(), k.density_read);
        EXPECT_EQ(old.GetCenterOfMass(), k.cog_read);
    }
    // The records fail for a mass that is NaN, for version 5, one past the newest, and for version
    // 0, below the first. All are read into the body filled earlier, so its 2.5 and 750 show that
    // nothing from a refused record, such as mass 8 or density 300, was applied.
    for (const std::vector<char> &bad :
         {record(3, NAN, true, true), record(5, 8, true, true, true), record(0, 8, false, false)}) {
        ChStreamInBinaryMemory bytes(bad);
        EXPECT_THROW(back.StreamIN(bytes), ChException);
        EXPECT_EQ(back.GetMass(), 2.5);
        EXPECT_EQ(back.GetDensity(), 750);
    }
}

// Markers and forces stream their laws: read back, a record is the record written; a first
// version record (a marker's frame alone, a force without the laws of its point) still reads,
// the fields it lacks keeping a new item's; an unknown version or motion type is refused and the
// item keeps what it had.
TEST(ChStream, MarkersAndForcesOfEveryVersionAreReadAndBadOnesRefused)
{
    // Comparing whole records also covers fields that the test does not look at through a getter.
    auto bytes_of = [](const ChObj &o) {
        ChStreamOutBinaryMemory out;
        o.StreamOUT(out);
        return out.GetBytes();
    };
    ChMarker marker;
    marker.SetName("pin");
    marker.SetIdentifier(11);
    marker.Impose_Rel_Coord(ChCoordsys<double>(ChVector<double>(1, 2, 3), ChQuaternion<double>(0, 1, 0, 0)));
    marker.SetMotion_axis(ChVector<double>(0, 2, 0));
    marker.SetMotionType(2);
    marker.SetMotion_X(new ChFunction_Ramp(0.5, 2));
    marker.SetMotion_ang(new ChFunction_Const(0.25));
    // The ramp gives 0.5 + 2t, which is 0.5 at time 0, and is added to the imposed x of 1. Setting
    // a law therefore moves the marker at once.
    EXPECT_EQ(marker.Frame().GetPos(), ChVector<double>(1.5, 2, 3)) << "moved by its law at its time";
    ChMarker back;
    ChStreamInBinaryMemory in(bytes_of(marker));
    back.StreamIN(in);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(bytes_of(back), bytes_of(marker));
    ASSERT_NE(back.GetMotion_X(), nullptr);
    // The ramp came back with both its parameters: 0.5 + 2 * 2 = 4.5.
    EXPECT_EQ(back.GetMotion_X()->Get_y(2), 4.5);
    EXPECT_EQ(back.GetMotion_Y(), nullptr);
    // The axis was set as (0, 2, 0) and is kept at unit length.
    EXPECT_EQ(back.GetMotion_axis(), ChVector<double>(0, 1, 0));
    EXPECT_EQ(back.GetMotionType(), 2);

    auto marker_record = [](int version, int type) {
        ChStreamOutBinaryMemory out;
        out.VersionWrite(version);
        out.VersionWrite(1);
        out << std::string("old") << 5;
        out << 4.0 << 5.0 << 6.0 << 1.0 << 0.0 << 0.0 << 0.0;
        // Version 2 repeats the coordinates, then adds an axis, the motion type and four laws,
        // each written as absent. The type goes in unchecked, so that 3 and -1, just outside the
        // accepted range, can be put in a record.
        if (version == 2) {
            out << 4.0 << 5.0 << 6.0 << 1.0 << 0.0 << 0.0 << 0.0;
            out << 0.0 << 0.0 << 1.0 << type;
            for (int i = 0; i < 4; i++) StreamOutFunctionOrNull(out, nullptr);
        }
        return out.GetBytes();
    };
    ChMarker old;
    // Given a law beforehand, so that the null found after reading shows the old record clears it
    // instead of leaving it in place.
    old.SetMotion_X(new ChFunction_Const(1));
    ChStreamInBinaryMemory first(marker_record(1, 0));
    old.StreamIN(first);
    EXPECT_EQ(first.Remaining(), 0);
    EXPECT_EQ(old.GetName(), "old");
    EXPECT_EQ(old.Frame().GetPos(), ChVector<double>(4, 5, 6));
    EXPECT_EQ(old.GetMotion_X(), nullptr) << "a first version marker has no laws";
    for (const std::vector<char> &bad : {marker_record(3, 0), marker_record(2, 3), marker_record(2, -1)}) {
        ChStreamInBinaryMemory b(bad);
        EXPECT_THROW(back.StreamIN(b), ChException);
        EXPECT_EQ(back.GetMotionType(), 2);
        ASSERT_NE(back.GetMotion_X(), nullptr);
        EXPECT_EQ(back.Frame().GetPos(), marker.Frame().GetPos());
    }

    ChForce force;
    force.SetMove_y(new ChFunction_Ramp(0, 2));
    force.SetF_z(new ChFunction_Const(3));
    ChForce force_back;
    ChStreamInBinaryMemory fin(bytes_of(force));
    force_back.StreamIN(fin);
    EXPECT_EQ(fin.Remaining(), 0);
    EXPECT_EQ(bytes_of(force_back), bytes_of(force));
    ASSERT_NE(force_back.GetMove_y(), nullptr);
    EXPECT_EQ(force_back.GetMove_y()->Get_y(1.5), 3);
    // The first version: the same fields without the three laws of the point.
    ChForce plain;
    plain.SetF_z(new ChFunction_Const(3));
    ChStreamOutBinaryMemory no_laws;
    // Written apart only to learn how many bytes three absent laws take. They are the tail of a
    // current force record, so cutting that many bytes off leaves the first version's fields; a
    // field added after them would break this cut.
    for (int i = 0; i < 3; i++) StreamOutFunctionOrNull(no_laws, nullptr);
    std::vector<char> v1 = bytes_of(plain);
    ASSERT_GT(v1.size(), no_laws.GetBytes().size());
    v1.resize(v1.size() - no_laws.GetBytes().size());
    v1[0] = 1; // the version, a little-endian integer, comes first
    ChStreamInBinaryMemory first_force(v1);
    // This force still holds the Move_y law read above, so the read has to drop it and not merely
    // skip it.
    force_back.StreamIN(first_force);
    EXPECT_EQ(first_force.Remaining(), 0);
    EXPECT_EQ(force_back.GetMove_y(), nullptr) << "a first version force has no laws of the point";
    ASSERT_NE(force_back.GetF_z(), nullptr);
    EXPECT_EQ(bytes_of(force_back), bytes_of(plain));
}

// A class whose code two modules carry (a program and a plug-in it loads) is registered by a
// registration object in each: the one made last is in force, and taking one back (the plug-in
// unloaded) leaves the other's in force.
struct TwiceRegistered {
    CH_RTTI_ROOT(TwiceRegistered)
    virtual ~TwiceRegistered() = default;
    int made_by = 0;
};

TEST(ChStream, ARegistrationTakenBackLeavesTheOtherOfItsNameInForce)
{
    // Static, so the lambda below can set it without a capture. Its address also serves as the
    // owner key under which the first registration is made and later taken back.
    static int last_maker = 0;
    // This maker leaves a 1 in last_maker and returns null, so a call to it can be told from one
    // to the second maker, which returns an object.
    ChClassRegisterCommon::Register(
        TwiceRegistered::GetClassRTTI(), [] { return (void *)(last_maker = 1, nullptr); }, &last_maker);
    {
        // Registers the same name for as long as the block lasts; its destructor takes that
        // registration back.
        ChClassRegister<TwiceRegistered> second;
        EXPECT_TRUE(ChClassRegisterCommon::IsRegistered("TwiceRegistered"));
        TwiceRegistered *made = static_cast<TwiceRegistered *>(ChClassRegisterCommon::Create("TwiceRegistered"));
        ASSERT_NE(made, nullptr) << "the last registration is in force";
        delete made;
    }
    ASSERT_TRUE(ChClassRegisterCommon::IsRegistered("TwiceRegistered")) << "the first registration stays";
    EXPECT_EQ(ChClassRegisterCommon::Create("TwiceRegistered"), nullptr);
    // Null alone could also mean an unknown name; the 1 proves that the first maker ran again.
    EXPECT_EQ(last_maker, 1);
    ChClassRegisterCommon::Unregister("TwiceRegistered", &last_maker);
    EXPECT_FALSE(ChClassRegisterCommon::IsRegistered("TwiceRegistered"));
}

TEST(ChStream, SystemsHoldTheirBodiesByReference)
{
    ChGlobals *g = DLL_CreateGlobals();
    EXPECT_EQ(DLL_CreateGlobals(), g);
    ChSystem *system = new ChSystem(2, 10.0);
    ChBody *body = new ChBody();
    EXPECT_GT(body->GetIdentifier(), 100000);
    {
        ChSharedPtr<ChBody> held(body);
        // The shared pointer takes over the reference the body was born with, and the system adds
        // its own, which makes 2. The refused second add must not count, and leaving the block
        // drops the pointer's share, back to 1.
        EXPECT_TRUE(system->AddBody(held));
        EXPECT_FALSE(system->AddBody(held)) << "once";
        EXPECT_EQ(body->ReferenceCount(), 2);
    }
    EXPECT_EQ(body->ReferenceCount(), 1);
    EXPECT_TRUE(system->AddBody(ChSharedPtr<ChBody>(new ChBody())));
    // The system was made for two bodies. The refused one is held only by the temporary pointer
    // and goes with it.
    EXPECT_FALSE(system->AddBody(ChSharedPtr<ChBody>(new ChBody()))) << "full";
    // Brings the count to 2, so that the body outlives the system and can still be examined.
    body->AddRef();
    system->RemoveRef(); // its bodies go with it, but for the reference held here
    EXPECT_EQ(body->ReferenceCount(), 1);
    body->RemoveRef();
    DLL_DeleteGlobals();
    EXPECT_EQ(GLOBAL_Vars, nullptr);
}

// A system's record carries its step settings and script files; a first version record (the
// settings alone) still reads, the rest keeping the system's own; step settings out of their
// ranges are refused and the system keeps what it had.
TEST(ChStream, SystemsOfEveryVersionAreReadAndBadOnesRefused)
{
    ChSystem system;
    ChSystem::StepSettings k;
    k.norm_type = 1, k.step_adaption = 1, k.nr_closure = 1, k.pos_closure_cycle = 2, k.speed_closure_cycle = 7;
    k.impact_tol_factor = 0.5, k.integration_tol_factor = 2, k.constraint_tol_factor = 3, k.stiff_predictor = 1;
    k.predictor_order = 4, k.prediction_tol_factor = 0.25, k.collision_prediction = 12, k.min_bounce_speed = 0.125;
    // -1 needs a sign and 40000 does not fit a signed 16-bit integer, so a narrower field in the
    // record would show.
    k.application[0] = -1, k.application[1] = 9, k.application[2] = 40000, k.keep_assembled = 1;
    ASSERT_TRUE(system.SetStepSettings(k));
    ASSERT_TRUE(system.SetJsForStartFile("start.js") && system.SetJsFor3DStepFile("frame.js"));
    system.SetLcpOmega(1.5);
    ChStreamOutBinaryMemory now;
    system.StreamOUT(now);
    ChSystem back;
    ChStreamInBinaryMemory in(now.GetBytes());
    back.StreamIN(in);
    EXPECT_EQ(in.Remaining(), 0);
    const ChSystem::StepSettings &r = back.GetStepSettings();
    EXPECT_EQ(r.norm_type, 1);
    EXPECT_EQ(r.step_adaption, 1);
    EXPECT_EQ(r.nr_closure, 1);
    EXPECT_EQ(r.pos_closure_cycle, 2);
    EXPECT_EQ(r.speed_closure_cycle, 7);
    EXPECT_EQ(r.impact_tol_factor, 0.5);
    EXPECT_EQ(r.integration_tol_factor, 2);
    EXPECT_EQ(r.constraint_tol_factor, 3);
    EXPECT_EQ(r.stiff_predictor, 1);
    EXPECT_EQ(r.predictor_order, 4);
    EXPECT_EQ(r.prediction_tol_factor, 0.25);
    EXPECT_EQ(r.collision_prediction, 12);
    EXPECT_EQ(r.min_bounce_speed, 0.125);
    EXPECT_EQ(r.application[0], -1);
    EXPECT_EQ(r.application[1], 9);
    EXPECT_EQ(r.application[2], 40000);
    EXPECT_EQ(r.keep_assembled, 1);
    EXPECT_EQ(back.GetVersionRead(), 2);
    EXPECT_STREQ(back.GetJsForStartFile(), "start.js");
    EXPECT_STREQ(back.GetJsForUpdateFile(), "");
    EXPECT_STREQ(back.GetJsFor3DStepFile(), "frame.js");
    EXPECT_EQ(back.GetLcpOmega(), 1.5);

    // version, the object's record, the settings of the first version, then what version 2 adds
    auto record = [](int version, bool steps, int norm, double bounce, const std::string &script = "") {
        ChStreamOutBinaryMemory out;
        out << version << 1 << std::string("old") << 9;
        // The second value is the step and the fifth to seventh are gravity (0, 0, -3), as checked
        // below.
        for (double v : {2.0, 0.01, 1e-5, 0.05, 0.0, 0.0, -3.0, 1e-4}) out << v;
        out << 20 << 40 << 5 << 1.25 << 6 << 1 << 0.5;
        if (steps) {
            out << norm << 0 << 0 << 1 << 3 << 1.0 << 1.0 << 1.0 << 0 << 1 << 1.0 << 5 << bounce << 4 << 5 << 6 << 1;
            out << script << std::string() << std::string() << std::string();
        }
        return out.GetBytes();
    };
    {
        ChSystem old;
        ChStreamInBinaryMemory bytes(record(1, false, 0, 0));
        old.StreamIN(bytes);
        EXPECT_EQ(bytes.Remaining(), 0);
        EXPECT_EQ(old.GetStep(), 0.01);
        EXPECT_EQ(old.Get_G_acc(), ChVector<double>(0, 0, -3));
        EXPECT_EQ(old.GetIntegrationType(), ChSystem::INT_TASORA);
        EXPECT_EQ(old.GetStepSettings().collision_prediction, ChSystem::StepSettings().collision_prediction);
        EXPECT_EQ(old.GetStepSettings().min_bounce_speed, ChSystem::StepSettings().min_bounce_speed);
        EXPECT_EQ(old.GetVersionRead(), 1);
    }
    // One fault each: a norm type of 2, a negative and a NaN bounce speed, a script name one
    // character too long, a version 2 record that stops after the first version's settings, and an
    // unknown version 3.
    for (const std::vector<char> &bad : {record(2, true, 2, 0.1), record(2, true, 0, -1), record(2, true, 0, NAN),
                                         record(2, true, 0, 0.1, std::string(ChControls::MAX_NAME + 1, 'a')),
                                         record(2, false, 0, 0), record(3, true, 0, 0.1)}) {
        ChStreamInBinaryMemory bytes(bad);
        EXPECT_THROW(back.StreamIN(bytes), ChException);
        EXPECT_EQ(back.GetStepSettings().norm_type, 1) << "kept";
        EXPECT_EQ(back.GetStepSettings().min_bounce_speed, 0.125);
        EXPECT_STREQ(back.GetJsForStartFile(), "start.js");
        // The bad records carry a step of 0.01 ahead of the faulty field, so 0.001 shows that
        // values are not applied until the whole record has been accepted.
        EXPECT_EQ(back.GetStep(), 0.001);
    }
    ChSystem::StepSettings wrong = k;
    // Ranges differ by field: 0.5 was accepted for impact_tol_factor above but is too small here,
    // and one bad field refuses the whole set.
    wrong.constraint_tol_factor = 0.5;
    EXPECT_FALSE(system.SetStepSettings(wrong));
    EXPECT_EQ(system.GetStepSettings().constraint_tol_factor, 3);
}

TEST(ChStream, TextTokensSkipCommentsAndRefuseWhatIsNoNumber)
{
    // A # hides the rest of its line, so 1, 2 and 3 are not read as values; tabs, carriage returns
    // and blank lines only separate tokens.
    ChStreamInAscii in("# a comment 1 2\n 0.5\t-2 # rest 3\n\r\n7 x12 4");
    double a = 0, b = 0;
    int c = 0;
    in >> a >> b >> c;
    EXPECT_EQ(a, 0.5);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 7);
    EXPECT_THROW(in >> a, ChException) << "x12";
    EXPECT_EQ(a, 0.5) << "kept";
    EXPECT_FALSE(in.End_of_stream());
    in >> c;
    EXPECT_EQ(c, 4);
    EXPECT_TRUE(in.End_of_stream());
    EXPECT_THROW(in >> a, ChException) << "past the end";
    // One token for each read below: 1.5 is no whole number, nan and inf are not finite, and 1e999
    // is beyond the largest double, about 1.8e308.
    ChStreamInAscii odd("1.5 nan inf 1e999");
    EXPECT_THROW(odd >> c, ChException) << "no whole number";
    EXPECT_THROW(odd >> a, ChException);
    EXPECT_THROW(odd >> a, ChException);
    EXPECT_THROW(odd >> a, ChException);
}

TEST(ChStream, FilesAreReadWholeOnlyWhenRegular)
{
    const std::string dir = testing::TempDir();
    const std::string text = dir + "/pairs.txt", bin = dir + "/law.chf";
    {
        ChStreamOutAsciiFile out(text.c_str());
        out << "# x y\n" << 0.0 << " " << 1.5 << "\n";
        // Closed before the readers open the files, so that buffered output has reached them.
        out.Close();
        ChFunction_Sigma law(2, 0, 3);
        ChStreamOutBinaryFile b(bin.c_str());
        StreamOutFunction(b, &law);
        b.Close();
    }
    ChStreamInAsciiFile in(text.c_str());
    double x = -1, y = -1;
    in >> x >> y;
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1.5);
    EXPECT_TRUE(in.End_of_stream());
    ChStreamInBinaryFile b(bin.c_str());
    // The caller owns the law that is returned; its class comes from the record, not from the
    // call.
    std::unique_ptr<ChFunction> law(StreamInFunction(b));
    EXPECT_EQ(law->Get_Type(), FUNCT_SIGMA);
    // Halfway through the rise from 0 to 3 the curve has reached half its height of 2.
    EXPECT_DOUBLE_EQ(law->Get_y(1.5), 1);
    // On Linux a folder can be opened for reading and fails only when read, so the refusal needs a
    // check of its own.
    EXPECT_THROW(ChStreamInAsciiFile(dir.c_str()), ChException) << "a folder";
    EXPECT_THROW(ChStreamInBinaryFile("/nonexistent/law.chf"), ChException);
    EXPECT_THROW(ChStreamInBinaryFile(nullptr), ChException);
}

TEST(ChFileutils, ExtensionsOfTheLastNameOnly)
{
    // A dot counts only in the last name and not as its first character: the one in /a.b/ and the
    // one opening .hidden give no extension, while .hidden.txt has txt from its second dot.
    const struct {
        const char *name, *ext;
    } cases[] = {{"/data/lift.v2.m", "m"},
                 {"law.chf", "chf"},
                 {"/a.b/noext", ""},
                 {".hidden", ""},
                 {"dir/.hidden.txt", "txt"},
                 {"trailing.", ""},
                 {"", ""}};
    for (const auto &c : cases) EXPECT_EQ(ChFileutils::Get_file_ext(c.name), c.ext) << c.name;
    EXPECT_EQ(ChFileutils::Get_file_ext(nullptr), "");
}

} // namespace
