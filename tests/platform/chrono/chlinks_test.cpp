// The library's kinds of links, collision records and optimisers: every link class streams back
// as itself with its settings, refuses values that are not finite, and the optimisers find
// known minima.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "chrono/chcollision.h"
#include "chrono/chlinks.h"
#include "chrono/choptimizer.h"

namespace {

using namespace chrono;

// Writes the link with its class name and builds a new link of that class from the bytes, so a
// caller sees what the record alone carries. The caller owns the returned link and lets it go with
// RemoveRef.
ChLink *round_trip(ChLink *link)
{
    ChStreamOutBinaryMemory out;
    out.AbstractWrite(link);
    ChStreamInBinaryMemory in(out.GetBytes());
    return in.AbstractReadCreate<ChLink>();
}

// One row of the table below: the class name and type code expected after reading, and a maker
// whose new link the loop must release.
struct LinkCase {
    const char *name;
    int type;
    std::function<ChLink *()> make;
};

TEST(ChLinks, EveryKindStreamsBackAsItselfWithItsType)
{
    const LinkCase cases[] = {
        {"ChLinkLock", 8,
         [] {
             // The plain lock link is given its type by a call, while the other rows rely on the
             // type that their constructor sets.
             auto *l = new ChLinkLock();
             l->ChangeLinkType(8);
             return l;
         }},
        {"ChLinkPointSpline", 20, [] { return new ChLinkPointSpline(); }},
        {"ChLinkTrajectory", 22, [] { return new ChLinkTrajectory(); }},
        {"ChLinkGear", 17, [] { return new ChLinkGear(); }},
        {"ChLinkEngine", 31, [] { return new ChLinkEngine(); }},
        {"ChLinkBrake", 32, [] { return new ChLinkBrake(); }},
        {"ChLinkClearance", 34, [] { return new ChLinkClearance(); }},
        {"ChLinkScrew", 12, [] { return new ChLinkScrew(); }},
        {"ChLinkLinActuator", 27, [] { return new ChLinkLinActuator(); }},
        {"ChLinkPneumaticActuator", 33, [] { return new ChLinkPneumaticActuator(); }},
        {"ChLinkWheel", 26, [] { return new ChLinkWheel(); }},
    };
    for (const LinkCase &c : cases) {
        // The cast is unchecked, so each class in the table must derive from ChLinkLock.
        // ChLinkSpring is handled after the loop instead of in the table, because its record is
        // built on ChLinkMarkers.
        ChLinkLock *link = static_cast<ChLinkLock *>(c.make());
        link->SetMarkID1(3), link->SetMarkID2(4);
        // The axis is stored at unit length: (0, 2, 0) becomes (0, 1, 0), and that is what the
        // copy must report. A length of 2 divides without rounding, so an exact comparison works.
        ASSERT_TRUE(link->SetMotion_axis(ChVector<double>(0, 2, 0)));
        ChLink *back = round_trip(link);
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_STREQ(back->GetRTTI()->GetName(), c.name);
        ChLinkLock *lock = dynamic_cast<ChLinkLock *>(back);
        ASSERT_NE(lock, nullptr) << c.name;
        EXPECT_EQ(lock->GetType(), c.type) << c.name;
        EXPECT_EQ(lock->GetMask(), link->GetMask()) << c.name;
        EXPECT_EQ(lock->GetMarkID2(), 4);
        EXPECT_EQ(lock->GetMotion_axis(), ChVector<double>(0, 1, 0)) << c.name;
        back->RemoveRef();
        link->RemoveRef();
    }
    ChLinkSpring *spring = new ChLinkSpring();
    ASSERT_TRUE(spring->Set_SpringK(5));
    ChLinkSpring *read = dynamic_cast<ChLinkSpring *>(round_trip(spring));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Get_SpringK(), 5);
    read->RemoveRef();
    spring->RemoveRef();
}

// The settings the kinds gained after their first record version: each streams back, and a
// record of the first version (the lock link, then that version's fields, written by hand) is
// still read, with those settings at a new link's; a version the kind never wrote is refused.
TEST(ChLinks, NewerSettingsStreamBackAndFirstVersionRecordsAreStillRead)
{
    // Each case is used twice: once for a round trip of the present version, and once for a
    // hand-written record read into a link that already holds the newer settings.
    struct Case {
        const char *name;
        std::function<ChLinkLock *()> make;                    // with the newer settings
        std::function<void(ChLinkLock *)> newer;               // checks them after a round trip
        std::function<void(ChStreamOutBinary &)> first_fields; // the version-1 fields
        std::function<void(ChLinkLock *)> first;               // checks the read link
    };
    // A missing law yields NaN, which equals nothing, so a check on it fails cleanly and no NULL
    // pointer is followed.
    auto law = [](ChFunction *f, double x) { return f ? f->Get_y(x) : NAN; };
    const Case cases[] = {
        {"engine",
         [] {
             auto *e = new ChLinkEngine();
             // The sine takes phase 0, frequency 2 and amplitude 0.5, hence 0.5 sin(2 pi 2 x) in
             // the check. The ramp starts at 1 with slope 2 and so gives 1 + 2 * 3 = 7 at 3.
             e->Set_rot_funct(new ChFunction_Sine(0, 2, 0.5));
             e->Set_spe_funct(new ChFunction_Ramp(1, 2));
             e->Set_tor_funct(new ChFunction_Const(3));
             e->UpdatedExternalTime(0, 0.7);
             return e;
         },
         [&](ChLinkLock *l) {
             auto *e = dynamic_cast<ChLinkEngine *>(l);
             ASSERT_NE(e, nullptr);
             EXPECT_DOUBLE_EQ(law(e->Get_rot_funct(), 0.1), 0.5 * sin(2 * M_PI * 2 * 0.1));
             EXPECT_DOUBLE_EQ(law(e->Get_spe_funct(), 3), 7);
             EXPECT_DOUBLE_EQ(law(e->Get_tor_funct(), 5), 3);
             EXPECT_DOUBLE_EQ(e->Get_key_time(), 0.7);
         },
         [](ChStreamOutBinary &out) {
             // The order must be that of the version-1 reader: the mode, then seven doubles, of
             // which the first is the time constant (2) and the fifth the previous frame's time
             // (0.5), then twelve doubles for the rotations.
             out << (int)ChLinkEngine::ENG_MODE_KEY_ROTATION;
             for (double v : {2.0, 0.1, 0.2, 0.3, 0.5, 0.6, 0.7}) out << v;
             for (double v : {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0}) out << v;
         },
         [&](ChLinkLock *l) {
             auto *e = static_cast<ChLinkEngine *>(l);
             EXPECT_EQ(e->Get_eng_mode(), ChLinkEngine::ENG_MODE_KEY_ROTATION);
             EXPECT_EQ(e->Get_mot_tau(), 2);
             EXPECT_EQ(e->Get_last_r3time(), 0.5);
             // The time of 0.7 that the receiving link held must not survive, since the old record
             // has no field for it. It is derived from the 0.5 that the record does hold.
             EXPECT_EQ(e->Get_key_time(), 0.5) << "no frame end: the previous frame's time";
             EXPECT_EQ(law(e->Get_rot_funct(), 1), 0);
         }},
        {"brake",
         [] {
             auto *b = new ChLinkBrake();
             b->Set_brake_mode(ChLinkBrake::BRAKE_TRANSLATEX);
             return b;
         },
         [](ChLinkLock *l) {
             auto *b = dynamic_cast<ChLinkBrake *>(l);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->Get_brake_mode(), ChLinkBrake::BRAKE_TRANSLATEX);
             // A brake acting along X has to leave X free to move, so the mask holds the other
             // five coordinates.
             EXPECT_EQ(b->GetMask(), MASK_Y | MASK_Z | MASK_RX | MASK_RY | MASK_RZ);
         },
         [](ChStreamOutBinary &out) { out << 4.0 << 1.5; },
         [](ChLinkLock *l) {
             auto *b = static_cast<ChLinkBrake *>(l);
             EXPECT_EQ(b->Get_brake_torque(), 4);
             EXPECT_EQ(b->Get_stick_ratio(), 1.5);
             EXPECT_EQ(b->Get_brake_mode(), ChLinkBrake::BRAKE_ROTATION);
         }},
        {"linear actuator",
         [] {
             auto *a = new ChLinkLinActuator();
             a->Set_dist_funct(new ChFunction_Ramp(0.1, 0.2));
             // Learning replaces the ramp with a recorder, and the unchecked cast on the next line
             // depends on that. Setting the law after this call would leave the cast pointing at
             // another class.
             a->Set_learn(true);
             static_cast<ChFunction_Recorder *>(a->Get_dist_funct())->AddPoint(1, 0.25);
             return a;
         },
         [&](ChLinkLock *l) {
             auto *a = dynamic_cast<ChLinkLinActuator *>(l);
             ASSERT_NE(a, nullptr);
             EXPECT_TRUE(a->Get_learn());
             ASSERT_NE(dynamic_cast<ChFunction_Recorder *>(a->Get_dist_funct()), nullptr);
             EXPECT_EQ(law(a->Get_dist_funct(), 1), 0.25);
         },
         [](ChStreamOutBinary &out) { out << 0.4 << 0.2 << 3.0; },
         [](ChLinkLock *l) {
             auto *a = static_cast<ChLinkLinActuator *>(l);
             EXPECT_EQ(a->Get_lin_offset(), 0.4);
             EXPECT_EQ(a->Get_mot_tau(), 3);
             EXPECT_FALSE(a->Get_learn());
             EXPECT_EQ(a->Get_dist_funct(), nullptr);
             // With no distance law the imposed distance is the offset plus the stroke, 0.4 + 0.2
             // = 0.6, and the time of 9 has no part in it.
             EXPECT_DOUBLE_EQ(a->GetImposedDistance(9), 0.6) << "offset and stroke";
         }},
        {"wheel",
         [] {
             auto *w = new ChLinkWheel();
             w->Set_unilateral(true);
             return w;
         },
         [](ChLinkLock *l) {
             auto *w = dynamic_cast<ChLinkWheel *>(l);
             ASSERT_NE(w, nullptr);
             EXPECT_TRUE(w->Get_unilateral());
         },
         [](ChStreamOutBinary &out) { out << 0.3 << 0.05 << 0.9 << false; },
         [](ChLinkLock *l) {
             auto *w = static_cast<ChLinkWheel *>(l);
             EXPECT_EQ(w->Get_radius(), 0.3);
             EXPECT_FALSE(w->Get_wheel_rotation());
             EXPECT_FALSE(w->Get_unilateral());
         }},
        {"trajectory",
         [] {
             auto *t = new ChLinkTrajectory();
             t->Set_space_fx(new ChFunction_Ramp(0, 0.25));
             return t;
         },
         [&](ChLinkLock *l) {
             auto *t = dynamic_cast<ChLinkTrajectory *>(l);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(law(t->Get_space_fx(), 2), 0.5);
             // The space law decides the position on the line: 0.25 * 2 = 0.5. Without a law, as
             // in the old record below, it is the time over the duration, 2 / 8 = 0.25.
             EXPECT_EQ(t->GetLineParameter(2), 0.5);
         },
         [](ChStreamOutBinary &out) { out << 8.0 << false; },
         [](ChLinkLock *l) {
             auto *t = static_cast<ChLinkTrajectory *>(l);
             EXPECT_EQ(t->Get_duration(), 8);
             EXPECT_EQ(t->Get_space_fx(), nullptr);
             EXPECT_EQ(t->GetLineParameter(2), 0.25);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChLinkLock *link = c.make();
        ChLink *back = round_trip(link);
        ASSERT_NE(back, nullptr);
        // A failed ASSERT inside one of these lambdas leaves the lambda only, so the loop still
        // goes on to release the link.
        c.newer(dynamic_cast<ChLinkLock *>(back));
        back->RemoveRef();

        // Read into a link that has the newer settings: the old record gives them a new link's.
        for (int version : {1, 9}) {
            ChStreamOutBinaryMemory out;
            out.VersionWrite(version);
            // The qualified name bypasses the virtual call and writes the lock link's part only.
            // It has to stand between the kind's own version and its fields, because the reader
            // expects them in that order.
            link->ChLinkLock::StreamOUT(out);
            c.first_fields(out);
            // The duplicate carries the newer settings over from the link, so a reader that merely
            // left them untouched would fail the checks.
            ChLinkLock *read = static_cast<ChLinkLock *>(link->new_Duplicate());
            ChStreamInBinaryMemory in(out.GetBytes());
            if (version == 9) {
                EXPECT_THROW(read->StreamIN(in), ChException);
            } else {
                read->StreamIN(in);
                // Nothing left over shows that the reader took exactly the first version's fields.
                // Reading a newer field would run past the end, and skipping an old one would
                // leave bytes behind.
                EXPECT_EQ(in.Remaining(), 0);
                c.first(read);
            }
            read->RemoveRef();
        }
        link->RemoveRef();
    }
}

// The record `link` writes, as the version `older` wrote it: without its last `dropped` bytes.
std::vector<char> older_record(const ChLink &link, int older, size_t dropped)
{
    // This works only where the newer version appended its fields at the end and changed nothing
    // before them. With 17 bytes dropped from a version number followed by 100 bytes, the result
    // is the older number followed by the first 83. The dropped count must not exceed the record's
    // size, as the unsigned subtraction would wrap.
    ChStreamOutBinaryMemory now;
    link.StreamOUT(now);
    std::vector<char> bytes = now.GetBytes();
    bytes.resize(bytes.size() - dropped);
    ChStreamInBinaryMemory skip(bytes);
    // Reading the version moves the stream past it, so Remaining gives the length of what follows,
    // and the size of the version field need not be known here.
    skip.VersionRead();
    ChStreamOutBinaryMemory out;
    out.VersionWrite(older);
    std::vector<char> record = out.GetBytes();
    // The tail is copied without its old version number, since the record already begins with the
    // older one.
    record.insert(record.end(), bytes.end() - (std::ptrdiff_t)skip.Remaining(), bytes.end());
    return record;
}

// A gear's tooth angles and phase check stream back; a version-1 record gives them a new gear's,
// and angles outside their ranges are refused.
TEST(ChLinks, AGearsToothAnglesStreamBack)
{
    ChLinkGear *g = new ChLinkGear();
    ASSERT_TRUE(g->Set_alpha(0.3));
    ASSERT_TRUE(g->Set_beta(-0.2));
    g->Set_checkphase(true);
    // The first angle may run from 0 up to but not including pi / 2. The second may be negative
    // and lies strictly between -pi / 2 and pi / 2, so both of its ends are refused. A refused
    // value leaves 0.3 and -0.2 in place, as the round trip then shows.
    for (double refused : {-0.1, M_PI / 2, (double)NAN}) EXPECT_FALSE(g->Set_alpha(refused)) << refused;
    for (double refused : {M_PI / 2, -M_PI / 2, (double)INFINITY}) EXPECT_FALSE(g->Set_beta(refused)) << refused;
    ChLinkGear *back = dynamic_cast<ChLinkGear *>(round_trip(g));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Get_alpha(), 0.3);
    EXPECT_EQ(back->Get_beta(), -0.2);
    EXPECT_TRUE(back->Get_checkphase());
    back->RemoveRef();

    // The dropped tail is the two angles and the one-byte phase flag, 2 * 8 + 1 = 17 bytes.
    const std::vector<char> first = older_record(*g, 1, 2 * sizeof(double) + 1);
    // The copy starts with angles of 0.3 and -0.2 and the phase check on, so the defaults checked
    // below can only come from reading the old record.
    ChLinkGear *read = new ChLinkGear(*g);
    ChStreamInBinaryMemory in(first);
    read->StreamIN(in);
    EXPECT_EQ(in.Remaining(), 0);
    const ChLinkGear fresh;
    EXPECT_EQ(read->Get_alpha(), fresh.Get_alpha());
    EXPECT_EQ(read->Get_beta(), 0);
    EXPECT_FALSE(read->Get_checkphase());
    read->RemoveRef();
    g->RemoveRef();
}

// A spring's laws stream back; a version-1 record (rest length, k, r, f) gives it a new
// spring's laws.
TEST(ChLinks, ASpringsLawsStreamBack)
{
    ChLinkSpring *s = new ChLinkSpring();
    s->Set_mod_k_d(new ChFunction_Ramp(1, 0.5));
    s->Set_mod_r_speed(new ChFunction_Const(3));
    ChLinkSpring *back = dynamic_cast<ChLinkSpring *>(round_trip(s));
    ASSERT_NE(back, nullptr);
    // The ramp gives 1 + 0.5 * 2 = 2. The time law was never set, and its 1 is the neutral factor
    // of a new spring.
    EXPECT_EQ(back->Get_mod_k_d()->Get_y(2), 2);
    EXPECT_EQ(back->Get_mod_r_speed()->Get_y(0), 3);
    EXPECT_EQ(back->Get_mod_f_time()->Get_y(7), 1);
    back->RemoveRef();

    ChStreamOutBinaryMemory out;
    out.VersionWrite(1);
    // A spring is built on ChLinkMarkers and not on ChLinkLock, so this is the base part that its
    // record needs.
    s->ChLinkMarkers::StreamOUT(out);
    out << 0.5 << 10.0 << 1.0 << 2.0;
    ChLinkSpring *read = new ChLinkSpring(*s);
    ChStreamInBinaryMemory in(out.GetBytes());
    read->StreamIN(in);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(read->Get_SpringK(), 10);
    // At 2 the copied ramp would give 2 and the copied constant 3, so a 1 from each of the four
    // laws shows that the spring's own laws were replaced.
    for (ChFunction *law : {read->Get_mod_f_time(), read->Get_mod_k_d(), read->Get_mod_r_d(), read->Get_mod_r_speed()})
        EXPECT_EQ(law->Get_y(2), 1);
    read->RemoveRef();
    s->RemoveRef();
}

// An engine's learn flag and its recording stream back; a record of the version before the
// flag reads as not learning.
TEST(ChLinks, AnEnginesLearnModeStreamsBack)
{
    ChLinkEngine *e = new ChLinkEngine();
    // Learning puts a recorder in place of the rotation law, so it must be switched on before the
    // cast below and before any point is added.
    e->Set_learn(true);
    ASSERT_TRUE(static_cast<ChFunction_Recorder *>(e->Get_rot_funct())->AddPoint(1, 0.25));
    ChLinkEngine *back = dynamic_cast<ChLinkEngine *>(round_trip(e));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Get_learn());
    ASSERT_NE(dynamic_cast<ChFunction_Recorder *>(back->Get_rot_funct()), nullptr);
    EXPECT_EQ(back->Get_rot_funct()->Get_y(1), 0.25);
    back->RemoveRef();

    // Version 2: the same fields without the flag and what later versions added after it.
    ChStreamOutBinaryMemory later;
    // Only the length of these bytes is used. They must list what the engine writes after the
    // learn flag, so a field added at the end of the engine's record has to be added here too, or
    // the cut falls in the wrong place.
    later << e->Get_shaft_mode() << e->Get_impose_reducer() << e->Get_mot_eta() << e->Get_mot_inertia();
    StreamOutFunction(later, e->Get_tor_funct_w());
    // The extra 1 is the learn flag itself, which sits just before the later fields.
    const std::vector<char> old = older_record(*e, 2, 1 + later.GetBytes().size());
    ChLinkEngine *read = new ChLinkEngine();
    // The reader starts out learning, so the false checked below has to come from reading the
    // record.
    read->Set_learn(true);
    ChStreamInBinaryMemory in(old);
    read->StreamIN(in);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_FALSE(read->Get_learn());
    // Turning the flag off does not replace the law: the recorder stored in the record keeps its
    // point.
    EXPECT_EQ(read->Get_rot_funct()->Get_y(1), 0.25) << "the law as written";
    read->RemoveRef();
    e->RemoveRef();
}

TEST(ChLinks, LockCodesSetTheirMaskAndOtherCodesAreRefused)
{
    ChLinkLock link;
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16, 28}) {
        EXPECT_TRUE(link.ChangeLinkType(code)) << code;
        EXPECT_EQ(link.GetType(), code);
        EXPECT_EQ(link.GetMask(), ChLinkLock::MaskOfType(code));
    }
    // A new lock link constrains all six degrees of freedom, while the free type constrains none.
    EXPECT_EQ(ChLinkLock().GetDOC(), 6);
    link.ChangeLinkType(LNK_FREE);
    EXPECT_EQ(link.GetDOC(), 0);
    // Some of these codes are real types of other classes, such as 12 for the screw, 17 for the
    // gear and 31 for the engine, yet a plain lock link cannot be turned into them. A refused code
    // leaves the former type in force.
    for (int code : {-1, 9, 12, 17, 29, 31, 1000}) {
        EXPECT_FALSE(link.ChangeLinkType(code)) << code;
        EXPECT_EQ(link.GetType(), LNK_FREE);
    }
}

TEST(ChLinks, SettersRefuseValuesThatAreNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    ChLinkEngine e;
    EXPECT_FALSE(e.Set_mot_tau(nan));
    EXPECT_FALSE(e.Set_mot_tau(0));
    EXPECT_FALSE(e.Set_eng_mode(5));
    // A zero quaternion has no direction to bring to unit length and is refused. The next one has
    // length 2 and is stored as (0, 0, 1, 0).
    EXPECT_FALSE(e.SetKeyedPolarRotation(ChQuaternion<double>(0, 0, 0, 0)));
    EXPECT_TRUE(e.SetKeyedPolarRotation(ChQuaternion<double>(0, 0, 2, 0)));
    EXPECT_EQ(e.GetKeyedPolarRotation(), ChQuaternion<double>(0, 0, 1, 0));
    // The refused NaN and 0 have left the time constant at a new engine's 1.
    EXPECT_EQ(e.Get_mot_tau(), 1);
    ChLinkLock l;
    EXPECT_FALSE(l.SetMotion_axis(ChVector<double>(0, 0, 0)));
    EXPECT_FALSE(l.SetDeltaC(ChCoordsys<double>(ChVector<double>(inf, 0, 0))));
    ChLinkWheel w;
    EXPECT_FALSE(w.Set_radius(-1));
    EXPECT_FALSE(w.Set_radius(nan));
    EXPECT_EQ(w.Get_radius(), 0.1);
}

TEST(ChLinks, AStoredNaNOrAnUnknownLineClassIsRefused)
{
    ChLinkGear gear;
    ChStreamOutBinaryMemory out;
    out.AbstractWrite(&gear);
    std::vector<char> bytes = out.GetBytes();
    // The last double of the stream (shaft 2's e3) made a NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    memcpy(bytes.data() + bytes.size() - 8, &nan, 8);
    ChStreamInBinaryMemory in(bytes);
    EXPECT_THROW(in.AbstractReadCreate<ChLink>(), ChException);

    // The class has run-time type information, which is enough to write its name, but it is not
    // registered, so the reader cannot make an object from that name. The write therefore stays
    // outside the expected exception.
    class ChLineUnknownTest : public geometry::ChLine {
        CH_RTTI(ChLineUnknownTest, geometry::ChLine)
    };
    ChLinkPointSpline spline;
    spline.Set_trajectory_line(new ChLineUnknownTest());
    ChStreamOutBinaryMemory out2;
    out2.AbstractWrite(&spline);
    ChStreamInBinaryMemory in2(out2.GetBytes());
    EXPECT_THROW(in2.AbstractReadCreate<ChLink>(), ChException) << "only registered classes are read back";
}

TEST(ChLinks, ADuplicatedSplineOwnsItsOwnLine)
{
    ChLinkTrajectory t;
    ChLink *copy = t.new_Duplicate();
    ChLinkTrajectory *c = dynamic_cast<ChLinkTrajectory *>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->Get_trajectory_line(), nullptr);
    // Different addresses show that the line itself was duplicated. A copied pointer would tie
    // both links to one object, and releasing either would affect the other.
    EXPECT_NE(c->Get_trajectory_line(), t.Get_trajectory_line());
    copy->RemoveRef();
}

TEST(ChLinks, EngineRecordsThePreviousFrameAndMarkersGiveTheRelativeAngle)
{
    ChBody body;
    // Locals are destroyed in reverse order, so the engine declared further down goes before the
    // markers it points to, and the markers go before their body.
    ChMarker m1, m2;
    m1.SetBody(&body), m2.SetBody(&body);
    // Both markers sit on the same body and the second is not turned, so the relative angle is
    // just this 0.5 about Z.
    m1.Frame().SetRot(Q_from_AngAxis(0.5, VECT_Z));
    ChLinkEngine e;
    e.ReferenceMarkers(&m1, &m2);
    e.Set_mot_tau(2);
    e.Set_mot_values(1.0, 2.0, 3.0);
    // The speed after the reducer is the motor speed times or over the ratio as set: 2.0 with a
    // time constant of 2 gives 1.0.
    EXPECT_DOUBLE_EQ(e.Get_mot_rerot_dt(), 1.0);
    e.UpdateTime(4.0);
    EXPECT_NEAR(e.GetRelAngle(), 0.5, 1e-12);
    // The second argument is the time that is kept, 4.0 and not 3.9, and the current motor
    // rotation and speed are recorded with it as the previous frame's.
    e.UpdatedExternalTime(3.9, 4.0);
    EXPECT_EQ(e.Get_last_r3time(), 4.0);
    EXPECT_EQ(e.Get_last_r3mot_rot(), 1.0);
    EXPECT_EQ(e.Get_last_r3mot_rot_dt(), 2.0);
    // A quaternion holds the sine of half the angle, so a turn of 0.5 about Z shows as sin(0.25)
    // in e3.
    EXPECT_NEAR(e.Get_last_r3relm_rot().e3, std::sin(0.25), 1e-12);
}

TEST(ChCollision, ShapesAreRecordedInOrderAndBadSizesRefused)
{
    collision::ChCollisionModel model;
    ChVector<double> p(1, 2, 3);
    EXPECT_TRUE(model.AddSphere(2, &p));
    EXPECT_TRUE(model.AddBox(1, 2, 3, nullptr, nullptr));
    // A refused shape leaves no entry, so of the five attempts three shapes remain, and the mesh
    // has index 2.
    EXPECT_FALSE(model.AddCylinder(-1, 1, 1));
    EXPECT_FALSE(model.AddEllipsoid(std::nan(""), 1, 1));
    geometry::ChTriangleMesh mesh;
    mesh.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(model.AddTriangleMesh(mesh, true, false));
    ASSERT_EQ(model.GetNshapes(), 3);
    EXPECT_EQ(model.GetShapes()[0].pos, p);
    EXPECT_EQ(model.GetShapes()[1].rot(1, 1), 1) << "no rotation: the identity";
    EXPECT_TRUE(model.GetShapes()[2].is_static);
    EXPECT_EQ(model.GetShapes()[2].mesh.getNumTriangles(), 1);

    ChStreamOutBinaryMemory out;
    // This stands for a mesh record with a version of 1 and a million entries, but no data behind
    // them. The count has to be checked against the bytes left, before memory is set aside for it.
    out << 1 << 1000000;
    ChStreamInBinaryMemory in(out.GetBytes());
    geometry::ChTriangleMesh back;
    EXPECT_THROW(back.StreamIN(in), ChException) << "a count beyond the stream";
}

// The minimum is 0 at (0.3, 0.7), and there is no other valley, so a local search alone can reach
// it.
double bowl(double *x, void *) { return (x[0] - 0.3) * (x[0] - 0.3) + (x[1] - 0.7) * (x[1] - 0.7); }

// Two valleys: the deeper one far from the start.
double valleys(double *x, void *)
{
    // The first valley has its floor of 0.5 at (0.1, 0.1), the second its floor of 0 at (0.9,
    // 0.8). At the hybrid test's start the values are 0.5 and 0.64 + 0.49 = 1.13, so a purely
    // local descent would stay in the first.
    const double a = (x[0] - 0.1) * (x[0] - 0.1) + (x[1] - 0.1) * (x[1] - 0.1);
    const double b = (x[0] - 0.9) * (x[0] - 0.9) + (x[1] - 0.8) * (x[1] - 0.8);
    return std::min(a + 0.5, b);
}

TEST(ChOptimizers, LocalAndHybridFindTheMinimum)
{
    double x[2] = {0, 0};
    ChOptimizerLocal local;
    local.maxiters = local.maxevaluations = 400;
    local.SetObjective(bowl, nullptr);
    // The array serves as both start and result: the optimiser writes the best point back into x.
    local.SetVariables(2, x);
    ASSERT_TRUE(local.Optimize());
    EXPECT_NEAR(x[0], 0.3, 1e-3);
    EXPECT_NEAR(x[1], 0.7, 1e-3);
    EXPECT_LE(local.fx_evaluations, 400);

    double y[2] = {0.1, 0.1}, lo[2] = {0, 0}, hi[2] = {1, 1};
    // A fixed seed makes the genetic stage draw the same numbers on each run, so the result does
    // not depend on chance.
    CHsetRandomSeed(10);
    ChOptimizerHybrid hybrid;
    hybrid.popsize = 20, hybrid.max_generations = 20;
    // The hybrid owns a local optimiser with limits of its own, which are set apart from those of
    // the genetic stage.
    hybrid.local.maxiters = hybrid.local.maxevaluations = 200;
    hybrid.SetObjective(valleys, nullptr);
    hybrid.SetVariables(2, y);
    hybrid.SetBounds(lo, hi);
    ASSERT_TRUE(hybrid.Optimize());
    EXPECT_NEAR(y[0], 0.9, 1e-2) << "the genetic stage leaves the start's valley";
    EXPECT_NEAR(y[1], 0.8, 1e-2);
    EXPECT_GT(hybrid.genetic_evaluations, 0);

    ChOptimizerLocal none;
    EXPECT_FALSE(none.Optimize()) << "no objective";
    EXPECT_FALSE(none.SetVariables(ChOptimizer::MAX_VARIABLES + 1, x));
}

TEST(ChOptimizers, TheSeedRepeatsTheDraws)
{
    CHsetRandomSeed(10);
    // The two declarators are evaluated from left to right, so a is the first draw after the seed
    // and b the second, the order in which they are compared below.
    const double a = ChRandom(), b = ChRandom();
    CHsetRandomSeed(10);
    EXPECT_EQ(ChRandom(), a);
    EXPECT_EQ(ChRandom(), b);
}

// The bytes `write` adds to a record.
template <class F>
size_t bytes_of(F write)
{
    // The length is measured by writing into a scratch stream, because a stored law's size depends
    // on its class and contents and cannot be given as a constant.
    ChStreamOutBinaryMemory out;
    write(out);
    return out.GetBytes().size();
}

// The motor of an actuator, the wheel's contact settings and laws, the engine's shaft and
// reducer and the pneumatic valves stream back; a record of the version before them (written
// as that version wrote it) reads them as a new link's, and a wrong stored value is refused.
TEST(ChLinks, MotorWheelShaftAndValveSettingsStreamBack)
{
    // Gives the length of one law as it appears inside a link's record. The dropped counts in the
    // table are built from it.
    auto fn = [](ChFunction *f) { return bytes_of([f](ChStreamOutBinary &o) { StreamOutFunction(o, f); }); };
    auto *act = new ChLinkLinActuator();
    ASSERT_TRUE(act->Set_mot_eta(0.6) && act->Set_mot_inertia(0.002));
    // The cast relies on a new actuator's torque law being a recorder. The added point later tells
    // this law apart from a fresh, empty one.
    static_cast<ChFunction_Recorder *>(act->Get_mottorque_funct())->AddPoint(1, 3);
    act->Set_motrot_funct(new ChFunction_Const(7));
    auto *wheel = new ChLinkWheel();
    ASSERT_TRUE(wheel->Set_wcollision(1) && wheel->Set_speed_handled(2) && wheel->Set_slip_treshold(0.004));
    ASSERT_TRUE(wheel->Set_static_friction(1.2) && wheel->Set_rad_k(500) && wheel->Set_rad_r(3));
    wheel->Set_allow_sticking(true);
    wheel->Set_wheel_rotation(new ChFunction_Const(2));
    wheel->Set_fri_spe(new ChFunction_Const(0.5));
    wheel->Set_fri_norm(new ChFunction_Const(0.25));
    wheel->Set_rad_k_def(new ChFunction_Const(4));
    auto *engine = new ChLinkEngine();
    ASSERT_TRUE(engine->Set_shaft_mode(ChLinkEngine::ENG_SHAFT_PRISM) && engine->Set_mot_eta(0.9));
    ASSERT_TRUE(engine->Set_mot_inertia(0.01));
    engine->Set_impose_reducer(true);
    engine->Set_torque_w_funct(new ChFunction_Const(0.3));
    auto *pneu = new ChLinkPneumaticActuator();
    ASSERT_TRUE(pneu->Set_pneu_comA(8) && pneu->Set_pneu_comB(1) && pneu->Set_pneu_psb(4e5));
    ASSERT_TRUE(pneu->Set_pneu_pe(0.9e5) && pneu->Set_pneu_ps(5e5) && pneu->Set_pneu_pressures(2e5, 3e5));

    // A row without a reading for the older record is only taken through the round trip, and its
    // version and dropped count are then unused.
    struct Case {
        ChLinkLock *link;
        std::function<void(ChLinkLock *)> newer; // the new settings, after a round trip
        int older;
        size_t dropped;                          // the bytes the newer version added at the record's end
        std::function<void(ChLinkLock *)> first; // the older record's reading
    };
    // Some defaults are compared with those of an untouched wheel, so the test need not repeat
    // their numbers.
    const ChLinkWheel fresh_wheel;
    const Case cases[] = {
        {act,
         [](ChLinkLock *l) {
             auto *a = static_cast<ChLinkLinActuator *>(l);
             EXPECT_EQ(a->Get_mot_eta(), 0.6);
             EXPECT_EQ(a->Get_mot_inertia(), 0.002);
             EXPECT_EQ(a->Get_mottorque_funct()->Get_y(1), 3);
             EXPECT_EQ(a->Get_motrot_funct()->Get_y(0), 7);
         },
         2, 2 * sizeof(double) + fn(act->Get_mottorque_funct()) + fn(act->Get_motrot_funct()),
         [](ChLinkLock *l) {
             auto *a = static_cast<ChLinkLinActuator *>(l);
             EXPECT_EQ(a->Get_mot_eta(), 1);
             EXPECT_EQ(a->Get_mot_inertia(), 0);
             auto *rec = dynamic_cast<ChFunction_Recorder *>(a->Get_mottorque_funct());
             ASSERT_NE(rec, nullptr);
             // The duplicate came with one recorded point, so an empty recorder shows that the law
             // was made anew and not merely kept.
             EXPECT_EQ(rec->GetPointsCount(), 0);
             EXPECT_NE(dynamic_cast<ChFunction_Recorder *>(a->Get_motrot_funct()), nullptr);
         }},
        {wheel,
         [](ChLinkLock *l) {
             auto *w = static_cast<ChLinkWheel *>(l);
             EXPECT_EQ(w->Get_wcollision(), 1);
             EXPECT_EQ(w->Get_speed_handled(), 2);
             EXPECT_TRUE(w->Get_allow_sticking());
             EXPECT_EQ(w->Get_slip_treshold(), 0.004);
             EXPECT_EQ(w->Get_static_friction(), 1.2);
             EXPECT_EQ(w->Get_rad_k(), 500);
             EXPECT_EQ(w->Get_rad_r(), 3);
             EXPECT_EQ(w->Get_wheel_rotation_funct()->Get_y(0), 2);
             EXPECT_EQ(w->Get_fri_spe()->Get_y(0), 0.5);
             EXPECT_EQ(w->Get_fri_norm()->Get_y(0), 0.25);
             EXPECT_EQ(w->Get_rad_k_def()->Get_y(0), 4);
         },
         2,
         2 * sizeof(int) + 1 + 4 * sizeof(double) + fn(wheel->Get_wheel_rotation_funct()) + fn(wheel->Get_fri_spe()) +
             fn(wheel->Get_fri_norm()) + fn(wheel->Get_rad_k_def()),
         [&fresh_wheel](ChLinkLock *l) {
             auto *w = static_cast<ChLinkWheel *>(l);
             EXPECT_EQ(w->Get_wcollision(), fresh_wheel.Get_wcollision());
             EXPECT_EQ(w->Get_speed_handled(), ChLinkWheel::WFAST_NONE);
             EXPECT_FALSE(w->Get_allow_sticking());
             EXPECT_EQ(w->Get_static_friction(), fresh_wheel.Get_static_friction());
             EXPECT_EQ(w->Get_rad_k(), 0);
             // The friction factor of a new wheel is 1 and so changes nothing, while its rotation
             // law is 0 throughout.
             EXPECT_EQ(w->Get_fri_spe()->Get_y(3), 1);
             EXPECT_EQ(w->Get_wheel_rotation_funct()->Get_y(3), 0);
         }},
        {engine,
         [](ChLinkLock *l) {
             auto *e = static_cast<ChLinkEngine *>(l);
             EXPECT_EQ(e->Get_shaft_mode(), ChLinkEngine::ENG_SHAFT_PRISM);
             // The prismatic shaft frees Z as well as the rotation, so four of the six coordinates
             // stay constrained. The count shows that the mask was rebuilt from the stored mode.
             EXPECT_EQ(e->GetDOC(), 4);
             EXPECT_TRUE(e->Get_impose_reducer());
             EXPECT_EQ(e->Get_mot_eta(), 0.9);
             EXPECT_EQ(e->Get_mot_inertia(), 0.01);
             EXPECT_EQ(e->Get_tor_funct_w()->Get_y(1), 0.3);
         },
         3, sizeof(int) + 1 + 2 * sizeof(double) + fn(engine->Get_tor_funct_w()),
         [](ChLinkLock *l) {
             auto *e = static_cast<ChLinkEngine *>(l);
             EXPECT_EQ(e->Get_shaft_mode(), ChLinkEngine::ENG_SHAFT_LOCK);
             EXPECT_FALSE(e->Get_impose_reducer());
             EXPECT_EQ(e->Get_mot_eta(), 1);
             EXPECT_EQ(e->Get_mot_inertia(), 0);
             EXPECT_EQ(e->Get_tor_funct_w()->Get_y(1), 1);
         }},
        {pneu,
         [](ChLinkLock *l) {
             auto *p = static_cast<ChLinkPneumaticActuator *>(l);
             EXPECT_EQ(p->Get_pneu_comA(), 8);
             EXPECT_EQ(p->Get_pneu_comB(), 1);
             EXPECT_EQ(p->Get_pneu_ps(), 5e5);
             EXPECT_EQ(p->Get_pneu_psb(), 4e5);
             EXPECT_EQ(p->Get_pneu_pe(), 0.9e5);
             EXPECT_EQ(p->Get_pneu_pa(), 2e5);
             EXPECT_EQ(p->Get_pneu_pb(), 3e5);
         },
         0, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link->GetRTTI()->GetName());
        ChLinkLock *back = dynamic_cast<ChLinkLock *>(round_trip(c.link));
        ASSERT_NE(back, nullptr);
        c.newer(back);
        back->RemoveRef();
        if (!c.first) continue;
        const std::vector<char> old = older_record(*c.link, c.older, c.dropped);
        // The older record is read over a link that has every new setting changed, so a field the
        // reader forgot to reset would show.
        ChLinkLock *read = static_cast<ChLinkLock *>(c.link->new_Duplicate());
        ChStreamInBinaryMemory in(old);
        read->StreamIN(in);
        EXPECT_EQ(in.Remaining(), 0);
        c.first(read);
        read->RemoveRef();
    }

    // A pneumatic record of the first version: the stroke, area, supply and the two pressures;
    // both valves closed, the supply at both, the exhaust at 1e5.
    ChStreamOutBinaryMemory out;
    out.VersionWrite(1);
    pneu->ChLinkLock::StreamOUT(out);
    out << 0.2 << 0.6 << 0.002 << 7e5 << 1.5e5 << 1.2e5;
    ChLinkPneumaticActuator *first = static_cast<ChLinkPneumaticActuator *>(pneu->new_Duplicate());
    ChStreamInBinaryMemory in(out.GetBytes());
    first->StreamIN(in);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(first->Get_lin_offset(), 0.2);
    EXPECT_EQ(first->Get_pneu_L(), 0.6);
    EXPECT_EQ(first->Get_pneu_A(), 0.002);
    EXPECT_EQ(first->Get_pneu_ps(), 7e5);
    // The second supply pressure was 4e5 in the duplicate. The old record has a single supply,
    // 7e5, and the reader gives it to both valves.
    EXPECT_EQ(first->Get_pneu_psb(), 7e5);
    EXPECT_EQ(first->Get_pneu_pe(), 1e5);
    EXPECT_EQ(first->Get_pneu_pa(), 1.5e5);
    // A command of 5 is the middle of the range from 0 to 10 and means a closed valve. It replaces
    // the 8 and 1 that the duplicate held.
    EXPECT_EQ(first->Get_pneu_comA(), 5);
    EXPECT_EQ(first->Get_pneu_comB(), 5);
    first->RemoveRef();

    // A stored command beyond 10 or an efficiency of 0 is refused.
    ChStreamOutBinaryMemory bad;
    bad.VersionWrite(2);
    pneu->ChLinkLock::StreamOUT(bad);
    bad << 0.1;
    // From version 2 on, the pneumatic part carries a version of its own after the leading double,
    // which the first version did not have.
    bad.VersionWrite(1);
    // The third value, 11.0, is the command above the limit of 10.
    for (double v : {1.0, 0.01, 11.0, 5.0, 1e6, 1e6, 1e5, 1e5, 1e5}) bad << v;
    ChLinkPneumaticActuator *refused = new ChLinkPneumaticActuator();
    ChStreamInBinaryMemory bad_in(bad.GetBytes());
    EXPECT_THROW(refused->StreamIN(bad_in), ChException);
    // The command still has a new link's 5, so the reader checks what it has read before storing
    // it in the link.
    EXPECT_EQ(refused->Get_pneu_comA(), 5);
    refused->RemoveRef();
    // The casts bring the four classes to one pointer type, which the braced list needs. These are
    // the original links; the copies were released as each was checked.
    for (ChLink *l : {(ChLink *)act, (ChLink *)wheel, (ChLink *)engine, (ChLink *)pneu}) l->RemoveRef();
}

// The settings' bounds: efficiencies above 0 and at most 1, inertias, thresholds, stiffnesses
// and pressures not negative, modes within their enumerations, laws not NULL; the shaft modes
// free the shaft along Z (prismatic) or in X and Y (Oldham).
TEST(ChLinks, MotorWheelShaftAndValveSettingsKeepTheirBounds)
{
    ChLinkLinActuator act;
    ChLinkEngine eng;
    ChLinkWheel wheel;
    ChLinkPneumaticActuator pneu;
    // Each row pairs a setter with its getter, one value that is accepted and several that are
    // not. Many accepted values lie right on a bound, such as 1 for an efficiency, 0 for an
    // inertia, and 0 and 10 for the valves.
    const struct {
        const char *what;
        std::function<bool(double)> set;
        std::function<double()> get;
        double good;
        std::vector<double> refused;
    } cases[] = {
        {"actuator eta",
         [&](double v) { return act.Set_mot_eta(v); },
         [&] { return act.Get_mot_eta(); },
         1,
         {0, -0.5, 1.01, NAN}},
        {"actuator J",
         [&](double v) { return act.Set_mot_inertia(v); },
         [&] { return act.Get_mot_inertia(); },
         0,
         {-1e-9, INFINITY}},
        {"engine eta",
         [&](double v) { return eng.Set_mot_eta(v); },
         [&] { return eng.Get_mot_eta(); },
         0.5,
         {0, 2, NAN}},
        {"engine J",
         [&](double v) { return eng.Set_mot_inertia(v); },
         [&] { return eng.Get_mot_inertia(); },
         0.1,
         {-1}},
        {"slip threshold",
         [&](double v) { return wheel.Set_slip_treshold(v); },
         [&] { return wheel.Get_slip_treshold(); },
         0,
         {-0.001, NAN}},
        {"static friction",
         [&](double v) { return wheel.Set_static_friction(v); },
         [&] { return wheel.Get_static_friction(); },
         1.5,
         {-1}},
        {"radial k", [&](double v) { return wheel.Set_rad_k(v); }, [&] { return wheel.Get_rad_k(); }, 10, {-1}},
        {"radial r", [&](double v) { return wheel.Set_rad_r(v); }, [&] { return wheel.Get_rad_r(); }, 10, {-1}},
        {"valve A",
         [&](double v) { return pneu.Set_pneu_comA(v); },
         [&] { return pneu.Get_pneu_comA(); },
         0,
         {-0.001, 10.001, INFINITY}},
        {"valve B",
         [&](double v) { return pneu.Set_pneu_comB(v); },
         [&] { return pneu.Get_pneu_comB(); },
         10,
         {-1, 11}},
        {"supply B", [&](double v) { return pneu.Set_pneu_psb(v); }, [&] { return pneu.Get_pneu_psb(); }, 0, {-1}},
        {"exhaust", [&](double v) { return pneu.Set_pneu_pe(v); }, [&] { return pneu.Get_pneu_pe(); }, 8e5, {-1, NAN}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The accepted value goes in first, so that after every refusal the getter can show that
        // it is still there.
        ASSERT_TRUE(c.set(c.good));
        for (double v : c.refused) {
            EXPECT_FALSE(c.set(v)) << v;
            EXPECT_EQ(c.get(), c.good) << v;
        }
    }
    EXPECT_FALSE(wheel.Set_wcollision(2));
    EXPECT_FALSE(wheel.Set_speed_handled(3));
    EXPECT_FALSE(wheel.Set_speed_handled(-1));
    EXPECT_FALSE(eng.Set_shaft_mode(3));
    EXPECT_EQ(eng.Get_shaft_mode(), ChLinkEngine::ENG_SHAFT_LOCK);
    // The rotation about Z is missing from all three masks, since that is the one the engine
    // drives. The fixed shaft holds five coordinates, the prismatic one four and the Oldham one
    // three.
    const struct {
        int mode, mask;
    } shafts[] = {{ChLinkEngine::ENG_SHAFT_LOCK, MASK_X | MASK_Y | MASK_Z | MASK_RX | MASK_RY},
                  {ChLinkEngine::ENG_SHAFT_PRISM, MASK_X | MASK_Y | MASK_RX | MASK_RY},
                  {ChLinkEngine::ENG_SHAFT_OLDHAM, MASK_Z | MASK_RX | MASK_RY}};
    for (const auto &s : shafts) {
        ASSERT_TRUE(eng.Set_shaft_mode(s.mode));
        EXPECT_EQ(eng.GetMask(), s.mask) << s.mode;
    }
    // A law that is NULL raises an exception, whereas the number setters above answer with false.
    EXPECT_THROW(act.Set_mottorque_funct(nullptr), ChException);
    EXPECT_THROW(act.Set_motrot_funct(nullptr), ChException);
    EXPECT_THROW(eng.Set_torque_w_funct(nullptr), ChException);
    EXPECT_THROW(wheel.Set_wheel_rotation((ChFunction *)nullptr), ChException);
    EXPECT_THROW(wheel.Set_fri_spe(nullptr), ChException);
    EXPECT_THROW(wheel.Set_fri_norm(nullptr), ChException);
    EXPECT_THROW(wheel.Set_rad_k_def(nullptr), ChException);
}

// A wheel's friction coefficient: the friction times its factors by the slipping speed and by
// the normal force; below the slip threshold, where sticking is allowed, the static friction.
TEST(ChLinks, AWheelsFrictionIsModulatedOrSticks)
{
    ChLinkWheel w;
    // The threshold of 0.01 separates the rows below: slips of 0.001 lie under it and those of
    // 0.02 and more above.
    ASSERT_TRUE(w.Set_friction(0.8) && w.Set_static_friction(1.1) && w.Set_slip_treshold(0.01));
    w.Set_fri_spe(new ChFunction_Ramp(1, -0.1));   // 1 - 0.1 slip
    w.Set_fri_norm(new ChFunction_Ramp(2, -0.01)); // 2 - 0.01 normal
    const struct {
        bool sticking;
        double slip, normal, expected;
    } cases[] = {
        {false, 2, 50, 0.8 * 0.8 * 1.5},
        {false, 0.001, 0, 0.8 * (1 - 0.0001) * 2},
        {true, 0.001, 50, 1.1},
        {true, 0.02, 50, 0.8 * (1 - 0.002) * 1.5},
        {false, 20, 0, 0}, // a factor below 0 gives no friction
    };
    for (const auto &c : cases) {
        // The same wheel serves all rows, so the flag has to be set anew for each.
        w.Set_allow_sticking(c.sticking);
        EXPECT_NEAR(w.FrictionFor(c.slip, c.normal), c.expected, 1e-12) << c.slip << " " << c.normal;
    }
}

} // namespace

// A limit's cushion widths and polar maximum stream back, save after load writes the same bytes,
// and a record of the version before them reads with no cushions and the constant polar maximum.
TEST(ChLinks, ALimitsCushionsAndPolarMaximumStreamBack)
{
    ChLinkLimit l;
    l.Set_active(true);
    l.Set_max(2);
    l.Set_minCushion(0.1);
    l.Set_maxCushion(0.3);
    l.SetPolar_Max(new ChFunction_Ramp(0.5, 2));
    ChStreamOutBinaryMemory out;
    l.StreamOUT(out);
    ChLinkLimit back;
    ChStreamInBinaryMemory in(out.GetBytes());
    back.StreamIN(in);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_TRUE(back == l);
    // The law is also checked by value: 0.5 + 2 * 1 = 2.5.
    EXPECT_EQ(back.GetPolar_Max()->Get_y(1), 2.5);
    ChStreamOutBinaryMemory again;
    back.StreamOUT(again);
    EXPECT_EQ(again.GetBytes(), out.GetBytes());

    ChStreamOutBinaryMemory v1;
    v1.VersionWrite(1);
    // The old record ends after two flags and eight doubles, the first two of which are the lower
    // and upper limits. The cushions and the polar law would follow in the newer version.
    v1 << true << false << -0.5 << 0.5 << 0.0 << 0.0 << 1000.0 << 1000.0 << 100.0 << 100.0;
    ChLinkLimit old;
    ChStreamInBinaryMemory in1(v1.GetBytes());
    old.StreamIN(in1);
    EXPECT_EQ(in1.Remaining(), 0);
    EXPECT_EQ(old.Get_min(), -0.5);
    EXPECT_EQ(old.Get_maxCushion(), 0.0);
    // The ramp of the other limit plays no part here: a record without the law gives 1 at every
    // angle.
    EXPECT_EQ(old.GetPolar_Max()->Get_y(3), 1.0);
    // A negative cushion is refused and the limit keeps what it had.
    ChStreamOutBinaryMemory bad;
    bad.VersionWrite(2);
    bad << true << false << -0.5 << 0.5 << 0.0 << 0.0 << 1000.0 << 1000.0 << 100.0 << 100.0 << -1.0 << 0.0;
    ChFunction_Const one(1);
    // The law completes the record, so the exception is due to the cushion of -1.0 and not to a
    // stream that ends too early.
    StreamOutFunction(bad, &one);
    ChStreamInBinaryMemory inbad(bad.GetBytes());
    EXPECT_THROW(old.StreamIN(inbad), ChException);
    // The limit still holds the values of the version-1 record read before, where the cushion was
    // 0.
    EXPECT_EQ(old.Get_minCushion(), 0.0);
}
