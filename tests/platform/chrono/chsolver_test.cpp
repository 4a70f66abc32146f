// The system's analyses against closed forms: free fall, resting contact, pendulums, springs,
// statics, redundancy, assembly and kinematics of a slider-crank, gears; and the identifiers,
// masks and probes the analyses rely on.
#include <gtest/gtest.h>
#include <math.h>

#include <string.h>

#include <limits>
#include <string>
#include <vector>

#include "chrono/chcollision.h"
#include "chrono/chglobals.h"
#include "chrono/chlinks.h"
#include "chrono/chobjects.h"
#include "oops/nqfile.h"
#include "oops/nqmem.h"

namespace {

using namespace chrono;
using V = ChVector<double>;

const double G = 9.81;

// A system with a fixed ground body, and helpers to add bodies and links between points.
struct Rig {
    Rig()
    {
        DLL_CreateGlobals();
        ground = body(0, V(), ChQuaternion<double>(1, 0, 0, 0));
        ground->SetBodyFixed(true);
    }
    ChBody *body(double mass, const V &pos, const ChQuaternion<double> &rot = {1, 0, 0, 0},
                 const V &inertia = V(1, 1, 1))
    {
        ChSharedPtr<ChBody> b(new ChBody());
        b->SetMass(mass > 0 ? mass : 1);
        b->SetInertiaXX(inertia);
        b->Frame().SetCoord(ChCoordsys<double>(pos, rot));
        sys.AddBody(b);
        return b.get();
    }
    ChMarker *marker(ChBody *b, const ChCoordsys<double> &abs)
    {
        ChSharedPtr<ChMarker> m(new ChMarker());
        m->SetBody(b);
        m->Impose_Abs_Coord(abs);
        sys.AddMarker(m);
        return m.get();
    }
    template <class L>
    L *link(L *l, ChBody *b1, ChBody *b2, const ChCoordsys<double> &abs)
    {
        ChSharedPtr<ChLink> keep(l);
        l->ReferenceMarkers(marker(b1, abs), marker(b2, abs));
        sys.AddLink(keep);
        return l;
    }
    ChLinkLock *joint(int type, ChBody *b1, ChBody *b2, const ChCoordsys<double> &abs)
    {
        ChLinkLock *l = link(new ChLinkLock(), b1, b2, abs);
        l->ChangeLinkType(type);
        return l;
    }
    ChSystem sys;
    ChBody *ground;
};

// Times of the downward zero crossings of a sampled signal, linearly interpolated.
struct Crossings {
    void add(double t, double x)
    {
        if (have && prev_x > 0 && x <= 0) times.push_back(prev_t + (t - prev_t) * prev_x / (prev_x - x));
        prev_t = t, prev_x = x, have = true;
    }
    double period() const { return (times.back() - times.front()) / (double)(times.size() - 1); }
    std::vector<double> times;
    double prev_t = 0, prev_x = 0;
    bool have = false;
};

TEST(ChSystemDynamics, FreeFallGainsSpeedGTimesT)
{
    Rig rig;
    ChBody *b = rig.body(2, V(0, 10, 0));
    rig.sys.SetStep(0.01);
    for (int k = 1; k <= 100; k++) {
        const double t = 0.01 * k;
        ASSERT_TRUE(rig.sys.DoFrameDynamics(t));
        EXPECT_NEAR(b->GetPos_dt().y, -G * t, 1e-9) << t;
    }
    EXPECT_NEAR(rig.sys.GetChTime(), 1.0, 1e-12);
}

TEST(ChSystemDynamics, ABoxRestsOnAFixedBoxWithContacts)
{
    Rig rig;
    rig.ground->SetCollide(true);
    rig.ground->GetCollisionModel()->AddBox(2, 0.5, 2);
    rig.ground->SetPos(V(0, -0.5, 0));
    ChBody *box = rig.body(3, V(0, 0.5, 0), {1, 0, 0, 0}, V(0.5, 0.5, 0.5));
    box->SetCollide(true);
    box->GetCollisionModel()->AddBox(0.5, 0.5, 0.5);
    rig.sys.SetStep(0.005);
    for (int k = 1; k <= 200; k++) rig.sys.DoFrameDynamics(0.005 * k);
    EXPECT_NEAR(box->GetPos().y, 0.5, 1e-3);
    EXPECT_NEAR(box->GetPos().x, 0, 1e-6);
    EXPECT_NEAR(box->GetPos_dt().Length(), 0, 1e-3);
    ASSERT_GE(rig.sys.GetNcontacts(), 4);
    double normal = 0;
    for (int i = 0; i < rig.sys.GetNcontacts(); i++) normal += rig.sys.GetContact(i)->react;
    EXPECT_NEAR(normal, 3 * G, 0.02 * 3 * G) << "the contacts carry the box's weight";
}

// A pendulum hinged at the origin about z, its centre of mass L below the hinge turned by
// theta0, sampled for its period.
struct Pendulum {
    Pendulum(double mass, const V &inertia, double L, double theta0, double dt)
    {
        // The body's x axis points from the hinge to the centre of mass.
        const ChQuaternion<double> rot = Q_from_AngAxis(theta0 - M_PI / 2, V(0, 0, 1));
        bob = rig.body(mass, V(L * sin(theta0), -L * cos(theta0), 0), rot, inertia);
        hinge = rig.joint(LNK_REVOLUTE, bob, rig.ground, ChCoordsys<double>());
        rig.sys.SetStep(dt);
        this->L = L;
    }
    double energy() const
    {
        const ChMatrix33<double> &A = bob->Frame().GetA();
        const V wl = A.MatrT_x_Vect(bob->GetWvel_par());
        const V I = bob->GetInertiaXX();
        return 0.5 * bob->GetMass() * bob->GetPos_dt().Length2() +
               0.5 * (I.x * wl.x * wl.x + I.y * wl.y * wl.y + I.z * wl.z * wl.z) + bob->GetMass() * G * bob->GetPos().y;
    }
    double period(double duration)
    {
        Crossings c;
        const double dt = rig.sys.GetStep();
        for (int k = 1; k * dt <= duration; k++) {
            rig.sys.DoFrameDynamics(k * dt);
            c.add(k * dt, bob->GetPos().x);
        }
        return c.period();
    }
    Rig rig;
    ChBody *bob;
    ChLinkLock *hinge;
    double L;
};

TEST(ChSystemDynamics, PendulumsSwingAtTheirPeriods)
{
    const double theta0 = 0.05, correction = 1 + theta0 * theta0 / 16; // the first amplitude term
    {
        // A small bob (a sphere of radius 0.15: I = 2/5 m r^2) on a massless arm: the
        // small-angle period of the point mass, lengthened by the bob's own inertia.
        SCOPED_TRACE("point mass");
        const double m = 1, L = 2, I = 0.4 * m * 0.15 * 0.15;
        Pendulum p(m, V(I, I, I), L, theta0, 0.001);
        EXPECT_NEAR(p.period(4), 2 * M_PI * sqrt(L / G) * sqrt(1 + I / (m * L * L)) * correction, 2e-3);
    }
    {
        // A rod of length 2 hinged at its end, with the inertia the chain tool gives a rod of
        // linear mass 1 (mass 2, (0.4, 8/3, 8/3) about its centre): T = 2 pi sqrt((I + m d^2) / (m g d)).
        SCOPED_TRACE("rod");
        const double m = 2, L = 2, d = 1, I = m * L * L / 3;
        Pendulum p(m, V(0.4, I, I), d, theta0, 0.001);
        EXPECT_NEAR(p.period(4.5), 2 * M_PI * sqrt((I + m * d * d) / (m * G * d)) * correction, 2e-3);
    }
}

TEST(ChSystemDynamics, APendulumsEnergyNeverRisesAndItsReactionAtRestIsItsWeight)
{
    Pendulum p(2, V(0.4, 8.0 / 3, 8.0 / 3), 1, 1.0, 0.001);
    const double e0 = p.energy();
    double highest = e0, first_second = -1e300, last_second = -1e300;
    for (int k = 1; k <= 5000; k++) {
        p.rig.sys.DoFrameDynamics(k * 0.001);
        const double e = p.energy();
        highest = std::max(highest, e);
        if (k <= 1000) first_second = std::max(first_second, e);
        if (k > 4000) last_second = std::max(last_second, e);
    }
    // The first-order step lets the energy swing within a step's error (1e-4 of it here,
    // 4e-5 measured), never grow: the last second's top is not above the first's.
    EXPECT_LE(highest, e0 + 1e-4 * fabs(e0));
    EXPECT_LE(last_second, first_second);

    Pendulum rest(3, V(0.1, 0.1, 0.1), 1.5, 0, 0.001);
    for (int k = 1; k <= 100; k++) rest.rig.sys.DoFrameDynamics(k * 0.001);
    const V r = rest.hinge->Get_react_force();
    EXPECT_NEAR(r.y, 3 * G, 1e-6 * 3 * G) << "the hinge holds the bob up";
    EXPECT_NEAR(r.x, 0, 1e-9);
    EXPECT_NEAR(r.z, 0, 1e-9);
}

// A body on a spring along x from a ground point, without gravity.
struct SpringRig {
    explicit SpringRig(double k, double mass, double rest, double start)
    {
        rig.sys.Set_G_acc(V());
        b = rig.body(mass, V(start, 0, 0));
        spring = new ChLinkSpring();
        ChSharedPtr<ChLink> keep(spring);
        spring->ReferenceMarkers(rig.marker(b, ChCoordsys<double>(V(start, 0, 0))), rig.marker(rig.ground, {}));
        spring->Set_SpringK(k);
        spring->Set_SpringRestLength(rest);
        rig.sys.AddLink(keep);
    }
    Rig rig;
    ChBody *b;
    ChLinkSpring *spring;
};

TEST(ChSystemDynamics, ASpringOscillatesAtItsPeriodAndRestsAtItsElongation)
{
    {
        SpringRig s(50, 2, 1.0, 1.2);
        s.rig.sys.SetStep(0.0005);
        Crossings c;
        for (int k = 1; k <= 10000; k++) {
            s.rig.sys.DoFrameDynamics(k * 0.0005);
            c.add(k * 0.0005, s.b->GetPos().x - 1.0);
        }
        EXPECT_NEAR(c.period(), 2 * M_PI * sqrt(2.0 / 50), 1e-3);
    }
    {
        // Hanging under the ground point: the spring's elongation is m g / k.
        SpringRig s(200, 4, 1.0, 1.0);
        s.rig.sys.Set_G_acc(V(G, 0, 0));
        ASSERT_TRUE(s.rig.sys.DoStaticRelaxing());
        EXPECT_NEAR(s.b->GetPos().x, 1.0 + 4 * G / 200, 1e-6);
    }
    {
        // A rest length equal to the markers' distance: no force, the body stays.
        SpringRig s(100, 1, 1.5, 1.5);
        s.rig.sys.DoFrameDynamics(0.5);
        EXPECT_EQ(s.b->GetPos().x, 1.5);
        EXPECT_EQ(s.b->GetPos_dt().Length(), 0);
    }
}

// The spring's laws modulate it: hanging under the ground point it rests where m g + f F(t)
// = k K(d) d; a law whose value is not finite counts as 1.
TEST(ChSystemDynamics, ASpringsLawsModulateItsForceAndStiffness)
{
    const double k = 200, m = 4;
    struct Case {
        const char *name;
        double f;
        ChFunction *force_law, *stiffness_law;
        double elongation;
    } cases[] = {
        {"stiffer", 0, new ChFunction_Const(1), new ChFunction_Const(4), m *G / (4 * k)},
        {"pushed", 5, new ChFunction_Const(2), new ChFunction_Const(1), (m * G + 10) / k},
        {"no finite value", 0, new ChFunction_Const(1), new ChFunction_Const(NAN), m *G / k},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpringRig s(k, m, 1.0, 1.0);
        s.rig.sys.Set_G_acc(V(G, 0, 0));
        ASSERT_TRUE(s.spring->Set_SpringF(c.f));
        s.spring->Set_mod_f_time(c.force_law);
        s.spring->Set_mod_k_d(c.stiffness_law);
        ASSERT_TRUE(s.rig.sys.DoStaticRelaxing());
        EXPECT_NEAR(s.b->GetPos().x, 1.0 + c.elongation, 1e-6);
    }
    ChLinkSpring spring;
    EXPECT_THROW(spring.Set_mod_r_d(nullptr), ChException);
    EXPECT_EQ(spring.Get_mod_r_d()->Get_y(3), 1) << "kept";
}

TEST(ChLinkMask, LinkKindsConstrainTheStandardCounts)
{
    const struct {
        int type, doc;
    } kinds[] = {{LNK_LOCK, 6},        {LNK_SPHERICAL, 3}, {LNK_POINTPLANE, 1}, {LNK_POINTLINE, 2},
                 {LNK_CYLINDRICAL, 4}, {LNK_PRISMATIC, 5}, {LNK_PLANEPLANE, 3}, {LNK_OLDHAM, 4},
                 {LNK_REVOLUTE, 5},    {LNK_FREE, 0},      {LNK_HOOK, 4},       {LNK_ALIGN, 3},
                 {LNK_PARALLEL, 2},    {LNK_PERPEND, 1},   {LNK_UNIVERSAL, 4},  {LNK_CARDANO, 1}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.type);
        ChLinkLock l;
        ASSERT_TRUE(l.ChangeLinkType(k.type));
        EXPECT_EQ(l.GetDOC(), k.doc);
        EXPECT_EQ(l.GetDOF(), 6 - k.doc);
        EXPECT_FALSE(l.GetLinkMask().Constr_N(3)->IsActive()) << "e0 is never constrained";
        // The mask bits and the seven constraints say the same.
        const int bits = ChLinkLock::MaskOfType(k.type);
        for (int b = 0; b < 6; b++)
            EXPECT_EQ(l.GetLinkMask().Constr_N(b < 3 ? b : b + 1)->IsActive(), ((bits >> b) & 1) != 0) << b;
    }
    EXPECT_EQ(ChLinkLock().GetLinkMask().Constr_N(7), nullptr);

    // A masked link of the first version (six bits) is read into the seven constraints.
    ChStreamOutBinaryMemory out;
    out << std::string("ChLinkMasked");
    out.VersionWrite(1);
    ChLinkMarkers().StreamOUT(out);
    out << (int)(MASK_X | MASK_RZ);
    ChStreamInBinaryMemory in(out.GetBytes());
    ChSharedPtr<ChLink> back(in.AbstractReadCreate<ChLink>());
    ChLinkMasked *m = dynamic_cast<ChLinkMasked *>(back.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetDOC(), 2);
    EXPECT_TRUE(m->GetLinkMask().Constr_N(0)->IsActive());
    EXPECT_TRUE(m->GetLinkMask().Constr_N(6)->IsActive());
}

// A planar four-bar: cranks from (0, 0) to (0, 1) and from (3, 0) to (3, 2), the coupler between.
TEST(ChSystemRedundancy, AFourBarHasThreeRedundantConstraintsUntilTheyAreRemoved)
{
    Rig rig;
    ChBody *crank = rig.body(1, V(0, 0.5, 0)), *coupler = rig.body(1, V(1.5, 1.5, 0)),
           *rocker = rig.body(1, V(3, 1, 0));
    rig.joint(LNK_REVOLUTE, crank, rig.ground, ChCoordsys<double>(V(0, 0, 0)));
    rig.joint(LNK_REVOLUTE, coupler, crank, ChCoordsys<double>(V(0, 1, 0)));
    rig.joint(LNK_REVOLUTE, rocker, coupler, ChCoordsys<double>(V(3, 2, 0)));
    rig.joint(LNK_REVOLUTE, rocker, rig.ground, ChCoordsys<double>(V(3, 0, 0)));
    rig.sys.Setup();
    // 3 bodies, 18 coordinates; 4 hinges of 5 constraints; a planar loop repeats 3 of them.
    EXPECT_EQ(rig.sys.GetNdoc(), 20);
    EXPECT_EQ(rig.sys.OnRedundantCostraints(), 3);
    EXPECT_EQ(rig.sys.DoRemoveRedundancy(), 3);
    EXPECT_EQ(rig.sys.OnRedundantCostraints(), 0);
    EXPECT_EQ(rig.sys.GetNdoc(), 17);
    EXPECT_EQ(rig.sys.GetNdof(), 1);
}

// A crank of radius r turned by an engine, a rod of length l, a slider along x.
struct SliderCrank {
    SliderCrank(double omega)
    {
        const double x0 = r + l; // the slider at angle 0
        crank = rig.body(1, V(r / 2, 0, 0));
        rod = rig.body(1, V(r + l / 2, 0, 0));
        slider = rig.body(1, V(x0, 0, 0));
        engine = rig.link(new ChLinkEngine(), crank, rig.ground, ChCoordsys<double>());
        engine->Set_rot_funct(new ChFunction_Ramp(0, omega));
        rig.joint(LNK_REVOLUTE, rod, crank, ChCoordsys<double>(V(r, 0, 0)));
        rig.joint(LNK_REVOLUTE, slider, rod, ChCoordsys<double>(V(x0, 0, 0)));
        // A prismatic joint slides along its markers' z: turned onto x.
        rig.joint(LNK_PRISMATIC, slider, rig.ground,
                  ChCoordsys<double>(V(x0, 0, 0), Q_from_AngAxis(M_PI / 2, V(0, 1, 0))));
        rig.sys.Set_G_acc(V());
    }
    double slider_x(double theta) const { return r * cos(theta) + sqrt(l * l - r * r * sin(theta) * sin(theta)); }
    double slider_v(double theta, double omega) const
    {
        const double s = sin(theta), c = cos(theta);
        return -r * omega * s - r * r * omega * s * c / sqrt(l * l - r * r * s * s);
    }
    const double r = 1, l = 3;
    Rig rig;
    ChBody *crank, *rod, *slider;
    ChLinkEngine *engine;
};

TEST(ChSystemKinematics, AssemblyClosesAnOpenedSliderCrankAndKinematicsFollowsItsClosedForm)
{
    const double omega = 2;
    SliderCrank sc(omega);
    // Opened: the slider pulled away and the rod turned off its line.
    sc.slider->SetPos(V(4.4, 0.2, 0));
    sc.rod->SetRot(Q_from_AngAxis(0.3, V(0, 0, 1)));
    sc.rig.sys.SetChTime(0.3);
    ASSERT_TRUE(sc.rig.sys.DoAssembly(ChSystem::ASS_POSITION | ChSystem::ASS_SPEED));
    EXPECT_LT(sc.rig.sys.GetMaxConstraintViolation(), 1e-6);
    EXPECT_NEAR(sc.slider->GetPos().x, sc.slider_x(0.6), 1e-5);
    EXPECT_NEAR(sc.slider->GetPos().y, 0, 1e-6);

    sc.rig.sys.SetStep(0.01);
    for (double t : {0.35, 0.5, 1.0, 1.7, 2.4}) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(sc.rig.sys.DoFrameKinematics(t));
        EXPECT_NEAR(sc.slider->GetPos().x, sc.slider_x(omega * t), 1e-5);
        EXPECT_NEAR(sc.slider->GetPos_dt().x, sc.slider_v(omega * t, omega), 1e-4);
        EXPECT_NEAR(sc.crank->GetWvel_par().z, omega, 1e-6);
    }
}

TEST(ChSystemKinematics, AGearTurnsTheSecondShaftAtMinusTauTimesTheFirst)
{
    Rig rig;
    rig.sys.Set_G_acc(V());
    ChBody *a = rig.body(1, V(0, 0, 0)), *b = rig.body(1, V(3, 0, 0));
    rig.joint(LNK_REVOLUTE, a, rig.ground, ChCoordsys<double>(V(0, 0, 0)));
    rig.joint(LNK_REVOLUTE, b, rig.ground, ChCoordsys<double>(V(3, 0, 0)));
    ChLinkGear *gear = rig.link(new ChLinkGear(), a, b, ChCoordsys<double>(V(1, 0, 0)));
    gear->Set_tau(2.5);
    a->SetWvel_par(V(0, 0, 1.2));
    ASSERT_TRUE(rig.sys.DoAssembly(ChSystem::ASS_SPEED));
    EXPECT_NEAR(b->GetWvel_par().z, -2.5 * a->GetWvel_par().z, 1e-9);
    EXPECT_NE(a->GetWvel_par().z, 0);
    // The dynamics keeps the ratio.
    rig.sys.SetIterLCPmaxItersSpeed(200);
    rig.sys.DoFrameDynamics(0.1);
    EXPECT_NEAR(b->GetWvel_par().z, -2.5 * a->GetWvel_par().z, 1e-6);
}

TEST(ChObj, AnIdentifierReadOrSetIsNeverHandedOutAgain)
{
    DLL_CreateGlobals();
    const int n = GLOBAL_Vars->int_identifier + 5000;
    ChMarker stored;
    stored.SetIdentifier(n);
    GLOBAL_Vars->int_identifier = n - 4000; // as a fresh session that loads a scene
    ChStreamOutBinaryMemory out;
    stored.StreamOUT(out);
    ChMarker read;
    ChStreamInBinaryMemory in(out.GetBytes());
    read.StreamIN(in);
    EXPECT_EQ(read.GetIdentifier(), n);
    EXPECT_GT(ChMarker().GetIdentifier(), n);
    ChBody b;
    b.SetIdentifier(n + 7);
    EXPECT_GT(ChLinkLock().GetIdentifier(), n + 7);
    // The largest identifiers a file or a script can give: the counter neither overflows nor
    // hands them out.
    for (int big : {std::numeric_limits<int>::max(), ChGlobals::kIdentifierCeiling}) {
        ChMarker m;
        m.SetIdentifier(big);
        const int next = ChMarker().GetIdentifier();
        EXPECT_GT(next, n + 7);
        EXPECT_LT(next, ChGlobals::kIdentifierCeiling);
    }
}

// A probe whose recording clears the system that holds it.
struct ClearingProbe : ChExternalObject {
    explicit ClearingProbe(ChSystem *s, int *calls) : sys(s), calls(calls) {}
    ChExternalObject *new_Duplicate() override { return new ClearingProbe(*this); }
    void onChronoProbeRecord(double) override
    {
        ++*calls;
        sys->Clear();
    }
    ChSystem *sys;
    int *calls;
};

TEST(ChSystem, AProbeMayClearTheSystemWhileItRecords)
{
    DLL_CreateGlobals();
    ChSystem sys;
    int calls = 0;
    for (int i = 0; i < 3; i++) {
        ChSharedPtr<ChProbe> p(new ChProbe());
        ClearingProbe ext(&sys, &calls);
        p->SetExternalObject(&ext);
        sys.AddProbe(p);
    }
    sys.RecordAllProbes();
    // Every probe of the list as it was records, though the first emptied the system.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(sys.GetNprobes(), 0);
}

TEST(ChLinkParts, WrongClassesAndNullAreRefused)
{
    struct OtherForce : ChLinkForce {
        CH_RTTI(OtherForce, ChLinkForce)
    };
    struct OtherLimit : ChLinkLimit {
        CH_RTTI(OtherLimit, ChLinkLimit)
    };
    ChLinkLock l;
    EXPECT_THROW(l.SetForce_X(nullptr), ChException);
    OtherForce f;
    EXPECT_THROW(l.SetForce_X(&f), ChException);
    EXPECT_THROW(l.SetLimit_X(nullptr), ChException);
    OtherLimit lim;
    EXPECT_THROW(l.SetLimit_Rz(&lim), ChException);
    EXPECT_THROW(l.GetForce_X()->Set_modul_K(nullptr), ChException);
    EXPECT_THROW(l.GetLimit_X()->Copy(&lim), ChException);

    // A link force and a limit survive the link's stream and its duplicate.
    ChLinkForce *k = new ChLinkForce();
    k->Set_active(true), k->Set_K(30), k->Set_modul_K(new ChFunction_Ramp(1, 2));
    l.SetForce_Y(k);
    l.GetLimit_Z()->Set_active(true), l.GetLimit_Z()->Set_max(0.5);
    l.SetMotion_X(new ChFunction_Sine(0, 1, 0.1));
    ChStreamOutBinaryMemory out;
    out.AbstractWrite(&l);
    ChStreamInBinaryMemory in(out.GetBytes());
    ChSharedPtr<ChLink> back(in.AbstractReadCreate<ChLink>());
    ChSharedPtr<ChLink> copy(l.new_Duplicate());
    for (ChLink *x : {back.get(), copy.get()}) {
        ChLinkLock *b = dynamic_cast<ChLinkLock *>(x);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b->GetForce_Y(), k);
        EXPECT_DOUBLE_EQ(b->GetForce_Y()->Get_Force(2, 0, 0), -30 * 5 * 2);
        EXPECT_TRUE(b->GetLimit_Z()->Get_active());
        EXPECT_EQ(b->GetLimit_Z()->Get_max(), 0.5);
        ASSERT_NE(b->GetMotion_X(), nullptr);
        EXPECT_NEAR(b->GetMotion_X()->Get_y(0.25), 0.1, 1e-12);
    }
}

TEST(ChSystem, WritesItsListingAndItsSettingsIntoFiles)
{
    Rig rig;
    rig.ground->SetName("base");
    rig.sys.SetStep(0.02);
    const std::string dir = testing::TempDir();
    {
        ChStreamOutAsciiFile chr((dir + "/listing.chr").c_str());
        rig.sys.FileWriteCHR(chr);
        chr.Close();
        ChStreamOutBinaryFile bin((dir + "/system.bin").c_str());
        rig.sys.StreamOUT(bin);
        bin.Close();
        EXPECT_THROW(bin << 1, ChException) << "closed";
    }
    size_t size = 0;
    char *text = (char *)NqReadFileWhole((dir + "/listing.chr").c_str(), 1 << 20, &size);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(strstr(text, "BODY"), nullptr);
    EXPECT_NE(strstr(text, "\"base\""), nullptr);
    NqFreeMem(text, size + 1);
    char *bytes = (char *)NqReadFileWhole((dir + "/system.bin").c_str(), 1 << 20, &size);
    ASSERT_NE(bytes, nullptr);
    ChSystem back;
    ChStreamInBinaryMemory in(bytes, size);
    back.StreamIN(in);
    NqFreeMem(bytes, size + 1);
    EXPECT_EQ(back.GetStep(), 0.02);
    EXPECT_EQ(back.Get_G_acc(), rig.sys.Get_G_acc());
    ChStreamOutBinaryFile nowhere("/nonexistent-folder/x.bin");
    EXPECT_THROW(nowhere.Close(), ChException);
}

TEST(ChEvents, KeepsTheNewestFirstAndNamesTheCodes)
{
    ChEvents ev(3);
    EXPECT_EQ(ev.GetN(0), 0);
    for (int c : {1, 2, 3, 7}) ev.Record(c);
    EXPECT_EQ(ev.GetN(0), 7);
    EXPECT_EQ(ev.GetN(2), 2);
    EXPECT_EQ(ev.GetN(3), 0) << "beyond the ring";
    EXPECT_STREQ(ChEvents::GetEventName(7), "NQ3D interface step");
    EXPECT_STREQ(ChEvents::GetEventName(0), "[No event..]");
    EXPECT_STREQ(ChEvents::GetEventName(13), "[No event..]");
}

TEST(ChMatrix33, AngleSetsGoBothWays)
{
    const V angles(0.3, 0.7, -0.4);
    ChMatrix33<double> A;
    A.Set_A_Eulero(angles);
    V back = A.Get_A_Eulero();
    EXPECT_NEAR((back - angles).Length(), 0, 1e-12);
    // Eulero z x z: the third column is (sin phi sin theta, -cos phi sin theta, cos theta).
    EXPECT_NEAR(A(0, 2), sin(0.3) * sin(0.7), 1e-12);
    EXPECT_NEAR(A(2, 2), cos(0.7), 1e-12);
    A.Set_A_Cardano(angles);
    back = A.Get_A_Cardano();
    EXPECT_NEAR((back - angles).Length(), 0, 1e-12);
    // The Rodriguez parameters of a turn of a about z are (0, 0, tan(a / 2)).
    A.Set_A_quaternion(Q_from_AngAxis(0.8, V(0, 0, 1)));
    back = A.Get_A_Rodriguez();
    EXPECT_NEAR(back.z, tan(0.4), 1e-12);
    ChMatrix33<double> B;
    B.Set_A_Rodriguez(back);
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) EXPECT_NEAR(A(r, c), B(r, c), 1e-12);
}

// The angle a body turned about an absolute axis from the identity.
double turned(const ChBody *b, const V &axis)
{
    const ChQuaternion<double> &q = b->GetRot();
    return 2 * atan2(q.GetVector().Dot(axis), q.e0);
}

// Marker 2's Z axis pointing up (+y), for links that act along or about Z.
const ChQuaternion<double> Z_UP = Q_from_AngAxis(-M_PI / 2, V(1, 0, 0));

// A body hanging on a vertical screw: z = tau theta, so the fall is uniformly accelerated by
// g m / (m + I / tau^2), and every step keeps dz = pitch dtheta / 2 pi.
TEST(ChLinkKinds, AScrewAdvancesItsPitchPerTurnAndFallsAsItsEffectiveMassGives)
{
    const struct {
        double pitch;
    } cases[] = {{0.2}, {0.05}, {-0.1}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.pitch);
        Rig rig;
        const double m = 1, I = 0.01;
        ChBody *b = rig.body(m, V(), {1, 0, 0, 0}, V(I, I, I));
        ChLinkScrew *screw = rig.link(new ChLinkScrew(), b, rig.ground, ChCoordsys<double>(V(), Z_UP));
        ASSERT_TRUE(screw->Set_thread(k.pitch));
        EXPECT_NEAR(screw->Get_tau(), k.pitch / (2 * M_PI), 1e-15);
        rig.sys.SetStep(0.001);
        rig.sys.SetIterLCPmaxItersSpeed(50);
        const double tau = k.pitch / (2 * M_PI), a = G * m / (m + I / (tau * tau));
        for (int f = 1; f <= 50; f++) {
            const double t = 0.01 * f;
            ASSERT_TRUE(rig.sys.DoFrameDynamics(t));
            const double y = b->GetPos().y, theta = turned(b, V(0, 1, 0));
            ASSERT_NEAR(y, k.pitch * theta / (2 * M_PI), 1e-6) << t;
        }
        EXPECT_NEAR(b->GetPos().y, -0.5 * a * 0.25, 0.01 * 0.5 * a * 0.25);
        EXPECT_NEAR(b->GetPos().x, 0, 1e-9);
    }
}

// A spinning (or sliding) body braked by T: w(t) = w0 - T t / I until I w0 / T, then held.
TEST(ChLinkKinds, ABrakeStopsTheMotionInInertiaTimesSpeedOverTorque)
{
    const struct {
        int mode;
        double inertia, speed0, torque;
    } cases[] = {{ChLinkBrake::BRAKE_ROTATION, 0.5, 4, 2}, {ChLinkBrake::BRAKE_TRANSLATEX, 2, 3, 6}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.mode);
        Rig rig;
        rig.sys.Set_G_acc(V());
        const bool linear = k.mode == ChLinkBrake::BRAKE_TRANSLATEX;
        ChBody *b = rig.body(linear ? k.inertia : 1, V(), {1, 0, 0, 0}, V(1, 1, k.inertia));
        ChLinkBrake *brake = rig.link(new ChLinkBrake(), b, rig.ground, ChCoordsys<double>());
        ASSERT_TRUE(brake->Set_brake_mode(k.mode));
        ASSERT_TRUE(brake->Set_brake_torque(k.torque));
        EXPECT_EQ(brake->GetDOC(), 5);
        if (linear)
            b->SetPos_dt(V(k.speed0, 0, 0));
        else
            b->SetWvel_par(V(0, 0, k.speed0));
        rig.sys.SetStep(0.002);
        const double stop = k.inertia * k.speed0 / k.torque;
        for (double t : {0.25 * stop, 0.5 * stop, 0.9 * stop, 1.1 * stop, 2 * stop}) {
            ASSERT_TRUE(rig.sys.DoFrameDynamics(t));
            const double speed = linear ? b->GetPos_dt().x : b->GetWvel_par().z;
            const double expected = t < stop ? k.speed0 - k.torque * t / k.inertia : 0;
            EXPECT_NEAR(speed, expected, 1e-6 + 1e-3 * k.speed0) << t;
        }
        EXPECT_NEAR(b->GetPos_dt().y, 0, 1e-9);
    }
    ChLinkBrake b;
    EXPECT_FALSE(b.Set_brake_mode(2));
    EXPECT_EQ(b.Get_brake_mode(), ChLinkBrake::BRAKE_ROTATION);
}

// A body hanging on a vertical actuator follows offset + d(t); the actuator carries m (g + d'').
TEST(ChLinkKinds, ALinearActuatorImposesItsDistanceAndCarriesTheLoad)
{
    Rig rig;
    const double m = 2, A = 0.2, w = 2 * M_PI * 0.5;
    ChBody *b = rig.body(m, V(0, 1, 0));
    ChLinkLinActuator *act = rig.link(new ChLinkLinActuator(), b, rig.ground, ChCoordsys<double>(V(0, 1, 0)));
    act->GetMarker2()->Impose_Abs_Coord(ChCoordsys<double>(V()));
    ASSERT_TRUE(act->Set_lin_offset(1));
    act->Set_dist_funct(new ChFunction_Sine(0, 0.5, A));
    rig.sys.SetStep(0.001);
    for (int f = 1; f <= 20; f++) {
        const double t = 0.1 * f;
        ASSERT_TRUE(rig.sys.DoFrameDynamics(t));
        EXPECT_NEAR(b->GetPos().y, 1 + A * sin(w * t), 1e-6) << t;
        EXPECT_NEAR(b->GetPos().x, 0, 1e-9);
        const double load = m * (G - A * w * w * sin(w * t));
        EXPECT_NEAR(act->Get_react_force().y, load, 0.02 * m * G) << t;
    }
    // Learning: the distance is free and recorded as the extension.
    act->Set_learn(true);
    auto *rec = dynamic_cast<ChFunction_Recorder *>(act->Get_dist_funct());
    ASSERT_NE(rec, nullptr);
    const double y0 = b->GetPos().y;
    ASSERT_TRUE(rig.sys.DoFrameDynamics(2.2));
    EXPECT_LT(b->GetPos().y, y0 - 0.05) << "it falls";
    ASSERT_GT(rec->GetPointsCount(), 0);
    EXPECT_NEAR(rec->Get_y(2.2), b->GetPos().y - 1, 1e-9);
}

// The chambers push the piston with (pa - pb) A until the stroke's end holds it.
TEST(ChLinkKinds, APneumaticActuatorPushesWithItsPressuresWithinItsStroke)
{
    Rig rig;
    rig.sys.Set_G_acc(V());
    const double m = 2, F = (2e5 - 1e5) * 1e-4;
    ChBody *b = rig.body(m, V(0.5, 0, 0));
    ChLinkPneumaticActuator *p =
        rig.link(new ChLinkPneumaticActuator(), b, rig.ground, ChCoordsys<double>(V(0.5, 0, 0)));
    p->GetMarker2()->Impose_Abs_Coord(ChCoordsys<double>(V()));
    ASSERT_TRUE(p->Set_lin_offset(0.3));
    ASSERT_TRUE(p->Set_pneu_L(0.5));
    ASSERT_TRUE(p->Set_pneu_A(1e-4));
    ASSERT_TRUE(p->Set_pneu_pressures(2e5, 1e5));
    rig.sys.SetStep(0.001);
    for (double t : {0.1, 0.2, 0.3}) {
        ASSERT_TRUE(rig.sys.DoFrameDynamics(t));
        EXPECT_NEAR(b->GetPos().x, 0.5 + 0.5 * F / m * t * t, 1e-3) << t;
    }
    ASSERT_TRUE(rig.sys.DoFrameDynamics(1));
    EXPECT_NEAR(b->GetPos().x, 0.8, 1e-4) << "the stroke's end";
    EXPECT_NEAR(b->GetPos_dt().x, 0, 1e-3);
    // Reversed, it goes back to the offset.
    ASSERT_TRUE(p->Set_pneu_pressures(1e5, 2e5));
    ASSERT_TRUE(rig.sys.DoFrameDynamics(3));
    EXPECT_NEAR(b->GetPos().x, 0.3, 1e-4);
}

// A shaft centred in its hole falls freely through the clearance, then the hole holds it.
TEST(ChLinkKinds, AClearanceLetsTheShaftFallByTheClearanceOnly)
{
    Rig rig;
    const double c = 0.05;
    ChBody *b = rig.body(1, V());
    ChLinkClearance *cl = rig.link(new ChLinkClearance(), b, rig.ground, ChCoordsys<double>());
    ASSERT_TRUE(cl->Set_clearance(c));
    rig.sys.SetStep(0.001);
    ASSERT_TRUE(rig.sys.DoFrameDynamics(0.05));
    // Each step moves by its new speed: after n steps of dt, -g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(b->GetPos().y, -0.5 * G * 0.05 * (0.05 + 0.001), 1e-9) << "free within the clearance";
    ASSERT_TRUE(rig.sys.DoFrameDynamics(1));
    EXPECT_NEAR(b->GetPos().y, -c, 1e-4);
    EXPECT_NEAR(b->GetPos_dt().Length(), 0, 1e-3);
}

// A disc spun on the ground: friction mu m g slips it until it rolls (v = w r); the angular
// momentum about the contact point gives w = w0 I / (I + m r^2) from then on.
TEST(ChLinkKinds, AWheelSlipsUntilItRollsWithoutSlipping)
{
    Rig rig;
    const double m = 2, r = 0.5, I = 0.5 * m * r * r, w0 = 6, mu = 0.7;
    ChBody *disc = rig.body(m, V(0, r, 0), {1, 0, 0, 0}, V(I / 2, I / 2, I));
    ChLinkWheel *wheel = rig.link(new ChLinkWheel(), disc, rig.ground, ChCoordsys<double>(V(0, r, 0)));
    wheel->GetMarker2()->Impose_Abs_Coord(ChCoordsys<double>(V(), Z_UP));
    ASSERT_TRUE(wheel->Set_radius(r));
    ASSERT_TRUE(wheel->Set_friction(mu));
    wheel->Set_unilateral(true);
    disc->SetWvel_par(V(0, 0, w0));
    rig.sys.SetStep(0.001);
    rig.sys.SetIterLCPmaxItersSpeed(50);
    const double rolls = w0 * r / (mu * G * (1 + m * r * r / I));
    ASSERT_TRUE(rig.sys.DoFrameDynamics(0.5 * rolls));
    EXPECT_NEAR(disc->GetPos_dt().x, -mu * G * 0.5 * rolls, 0.01) << "slipping";
    EXPECT_NEAR(disc->GetWvel_par().z, w0 - mu * m * G * r * 0.5 * rolls / I, 0.02);
    ASSERT_TRUE(rig.sys.DoFrameDynamics(1));
    const double w = disc->GetWvel_par().z;
    EXPECT_NEAR(w, w0 * I / (I + m * r * r), 0.01 * w0);
    EXPECT_NEAR(disc->GetPos_dt().x, -w * r, 1e-3) << "rolling without slipping";
    EXPECT_NEAR(disc->GetPos().y, r, 1e-4);
    EXPECT_NEAR(disc->GetPos().x, -0.5 * mu * G * rolls * rolls - w * r * (1 - rolls), 2e-3);
    // The contact carries the weight.
    EXPECT_NEAR(wheel->GetLinkMask().Constr_N(2)->Get_l_i(), m * G, 0.02 * m * G);
}

// A wheel rests on its ground: marker 2's XY plane, or, detecting everything, the collision
// shape of another body under it (a box's top face, a sphere's top), carrying the weight there;
// with no shape to touch it falls.
TEST(ChLinkKinds, AWheelThatDetectsEverythingRollsOnTheShapesUnderIt)
{
    using K = collision::ChCollisionModel::ShapeKind;
    const double m = 2, r = 0.5, start = 1.6;
    const struct Case {
        const char *what;
        int method;
        bool shape;
        K kind;
        double rests; // the height of the wheel's centre at rest, or below 0 for a fall
    } cases[] = {
        {"the plane of marker 2 (the shape ignored)", ChLinkWheel::WCOLLISION_YPLANE, true, K::BOX, r},
        {"on a box's top at 1", ChLinkWheel::WCOLLISION_GLOBAL, true, K::BOX, 1 + r},
        {"on a sphere of radius 1", ChLinkWheel::WCOLLISION_GLOBAL, true, K::SPHERE, 1 + r},
        {"nothing to touch", ChLinkWheel::WCOLLISION_GLOBAL, false, K::BOX, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Rig rig;
        ChBody *table = rig.body(1, V(0, 0, 0));
        table->SetBodyFixed(true);
        if (k.shape) {
            ChVector<double> centre(0, 0.5, 0);
            ASSERT_TRUE(k.kind == K::BOX ? table->GetCollisionModel()->AddBox(2, 0.5, 2, &centre)
                                         : table->GetCollisionModel()->AddSphere(1));
            table->SetCollide(true);
        }
        ChBody *disc = rig.body(m, V(0, start, 0), {1, 0, 0, 0}, V(0.0625, 0.0625, 0.125));
        ChLinkWheel *wheel = rig.link(new ChLinkWheel(), disc, rig.ground, ChCoordsys<double>(V(0, start, 0)));
        wheel->GetMarker2()->Impose_Abs_Coord(ChCoordsys<double>(V(), Z_UP));
        ASSERT_TRUE(wheel->Set_radius(r) && wheel->Set_wcollision(k.method));
        wheel->Set_unilateral(true);
        rig.sys.SetStep(0.001);
        ASSERT_TRUE(rig.sys.DoFrameDynamics(0.4));
        if (k.rests < 0) {
            EXPECT_NEAR(disc->GetPos().y, start - 0.5 * G * 0.4 * (0.4 + 0.001), 1e-6) << "a free fall";
            EXPECT_FALSE(wheel->HasGround());
            EXPECT_EQ(wheel->Get_slipping(), 0);
            continue;
        }
        ASSERT_TRUE(rig.sys.DoFrameDynamics(1.5));
        EXPECT_NEAR(disc->GetPos().y, k.rests, 1e-3);
        EXPECT_NEAR(disc->GetPos_dt().Length(), 0, 1e-3);
        EXPECT_NEAR(wheel->GetLinkMask().Constr_N(2)->Get_l_i(), m * G, 0.02 * m * G) << "the contact carries it";
        rig.sys.Update();
        EXPECT_NEAR(wheel->Get_penetration(), 0, 1e-3) << "measured on the ground it rests on";
        EXPECT_NEAR(wheel->Get_slipping(), 0, 1e-3);
    }
}

// Lines of the tests: a circle of radius R about the origin in the XY plane (u = 0.5 at its
// bottom) and a segment from a to b.
struct CircleLine : geometry::ChLine {
    explicit CircleLine(double r) : R(r) {}
    void Evaluate(V &p, double u, double, double) override { p = V(R * sin(2 * M_PI * u), R * cos(2 * M_PI * u), 0); }
    double R;
};
struct LineAB : geometry::ChLine {
    LineAB(const V &from, const V &to) : a(from), b(to) {}
    void Evaluate(V &p, double u, double, double) override { p = a + (b - a) * u; }
    V a, b;
};

// A bead on a vertical circle of radius R swings at the pendulum's period 2 pi sqrt(R / g).
TEST(ChLinkKinds, ABeadOnACircleSwingsAtThePendulumsPeriod)
{
    Rig rig;
    const double R = 1, theta0 = 0.1;
    ChBody *bead = rig.body(0.5, V(R * sin(theta0), -R * cos(theta0), 0));
    ChLinkPointSpline *ps = rig.link(new ChLinkPointSpline(), bead, rig.ground, ChCoordsys<double>(bead->GetPos()));
    ps->GetMarker2()->Impose_Abs_Coord(ChCoordsys<double>(V()));
    ps->Set_trajectory_line(new CircleLine(R));
    rig.sys.SetStep(0.001);
    Crossings c;
    double worst = 0;
    for (int k = 1; k <= 5000; k++) {
        ASSERT_TRUE(rig.sys.DoFrameDynamics(0.001 * k));
        c.add(0.001 * k, bead->GetPos().x);
        worst = std::max(worst, fabs(bead->GetPos().Length() - R));
    }
    ASSERT_GE(c.times.size(), 2u);
    EXPECT_NEAR(c.period(), 2 * M_PI * sqrt(R / G) * (1 + theta0 * theta0 / 16), 0.005);
    EXPECT_LT(worst, 1e-4) << "on the circle";
    EXPECT_NEAR(bead->GetPos().z, 0, 1e-9);
}

// A body led along a segment by u(t) = t / 2: at A + (B - A) u with the speed (B - A) / 2,
// against gravity, and at B once u reaches 1.
TEST(ChLinkKinds, ATrajectoryLeadsItsPointAlongTheLine)
{
    Rig rig;
    const V a(0, 0, 0), b(2, 1, 0);
    ChBody *body = rig.body(1, a);
    ChLinkTrajectory *tr = rig.link(new ChLinkTrajectory(), body, rig.ground, ChCoordsys<double>(a));
    tr->Set_trajectory_line(new LineAB(a, b));
    tr->Set_space_fx(new ChFunction_Ramp(0, 0.5));
    rig.sys.SetStep(0.001);
    for (double t : {0.4, 1.0, 1.6}) {
        ASSERT_TRUE(rig.sys.DoFrameDynamics(t));
        EXPECT_NEAR((body->GetPos() - (a + (b - a) * (0.5 * t))).Length(), 0, 1e-6) << t;
        EXPECT_NEAR((body->GetPos_dt() - (b - a) * 0.5).Length(), 0, 1e-3) << t;
    }
    ASSERT_TRUE(rig.sys.DoFrameDynamics(3));
    EXPECT_NEAR((body->GetPos() - b).Length(), 0, 1e-6);
    EXPECT_NEAR(body->GetPos_dt().Length(), 0, 1e-3);
    // Without a law the parameter is time over duration.
    tr->Set_space_fx(nullptr);
    ASSERT_TRUE(tr->Set_duration(4));
    EXPECT_DOUBLE_EQ(tr->GetLineParameter(1), 0.25);
}

// A body on an engine to the ground in one of its modes, without gravity.
struct EngineRig {
    EngineRig(int mode, const V &inertia)
    {
        rig.sys.Set_G_acc(V());
        b = rig.body(1, V(), {1, 0, 0, 0}, inertia);
        eng = rig.link(new ChLinkEngine(), b, rig.ground, ChCoordsys<double>());
        EXPECT_TRUE(eng->Set_eng_mode(mode));
        rig.sys.SetStep(0.01);
    }
    Rig rig;
    ChBody *b;
    ChLinkEngine *eng;
};

// An engine driven by keys (as an application sets them at each of its frames): the motor
// reaches each key at the frame's end at the constant speed (key - previous) / frame.
TEST(ChLinkKinds, AKeyframedEngineReachesEachKeyAtTheFramesEnd)
{
    EngineRig e(ChLinkEngine::ENG_MODE_KEY_ROTATION, V(0.1, 0.1, 0.1));
    Rig &rig = e.rig;
    ChBody *b = e.b;
    ChLinkEngine *eng = e.eng;
    const double frame = 0.1;
    double prev = 0, t = 0;
    for (double key : {0.2, 0.5, 0.3, -0.4}) {
        SCOPED_TRACE(key);
        eng->Set_rot_funct(new ChFunction_Const(key));
        eng->UpdatedExternalTime(t, t + frame);
        EXPECT_DOUBLE_EQ(eng->Get_key_time(), t + frame);
        ASSERT_TRUE(rig.sys.DoFrameDynamics(t + frame / 2));
        EXPECT_NEAR(turned(b, V(0, 0, 1)), (prev + key) / 2, 1e-6) << "half way";
        EXPECT_NEAR(b->GetWvel_par().z, (key - prev) / frame, 1e-6);
        t += frame;
        ASSERT_TRUE(rig.sys.DoFrameDynamics(t));
        EXPECT_NEAR(turned(b, V(0, 0, 1)), key, 1e-6);
        EXPECT_NEAR(eng->Get_mot_rot(), key, 1e-12);
        prev = key;
    }
}

// A learning engine imposes no rotation: a body spun about the shaft keeps its speed, and the
// rotation law records the angle it turned; out of learn mode the engine plays the recording.
TEST(ChLinkKinds, ALearningEngineRecordsTheRotationInsteadOfImposingIt)
{
    const double w = 1.5;
    EngineRig e(ChLinkEngine::ENG_MODE_ROTATION, V(0.1, 0.1, 0.1));
    e.eng->Set_learn(true);
    auto *rec = dynamic_cast<ChFunction_Recorder *>(e.eng->Get_rot_funct());
    ASSERT_NE(rec, nullptr);
    e.b->SetWvel_par(V(0, 0, w));
    for (double t : {0.2, 0.4}) {
        ASSERT_TRUE(e.rig.sys.DoFrameDynamics(t));
        EXPECT_NEAR(turned(e.b, V(0, 0, 1)), w * t, 1e-6) << t;
        EXPECT_NEAR(rec->Get_y(t), w * t, 1e-6) << t;
    }
    e.eng->Set_learn(false);
    EXPECT_EQ(e.eng->Get_rot_funct(), rec) << "the recording stays the law";
    e.b->SetWvel_par(V());
    ASSERT_TRUE(e.rig.sys.DoFrameDynamics(0.6));
    EXPECT_NEAR(turned(e.b, V(0, 0, 1)), rec->Get_y(0.6), 1e-6) << "imposed again";

    EngineRig held(ChLinkEngine::ENG_MODE_ROTATION, V(0.1, 0.1, 0.1));
    held.b->SetWvel_par(V(0, 0, w));
    ASSERT_TRUE(held.rig.sys.DoFrameDynamics(0.2));
    EXPECT_NEAR(turned(held.b, V(0, 0, 1)), 0, 1e-6) << "not learning: the law's 0 holds it";
}

// A polar key: the whole relative rotation goes from the previous frame's to the key about one
// axis at a constant speed.
TEST(ChLinkKinds, AKeyframedPolarEngineTurnsTheWholeRotationToTheKey)
{
    EngineRig er(ChLinkEngine::ENG_MODE_KEY_POLAR, V(0.1, 0.2, 0.3));
    Rig &rig = er.rig;
    ChBody *b = er.b;
    ChLinkEngine *eng = er.eng;
    const V axis = V(1, 1, 0).GetNormalized();
    const ChQuaternion<double> key = Q_from_AngAxis(0.6, axis);
    ASSERT_TRUE(eng->SetKeyedPolarRotation(key));
    rig.sys.Update();
    eng->UpdatedExternalTime(0, 0.2);
    ASSERT_TRUE(rig.sys.DoFrameDynamics(0.1));
    const ChQuaternion<double> half = Q_from_AngAxis(0.3, axis);
    const ChQuaternion<double> q = b->GetRot();
    EXPECT_NEAR(fabs(q.e0 * half.e0 + q.e1 * half.e1 + q.e2 * half.e2 + q.e3 * half.e3), 1, 1e-9);
    EXPECT_NEAR((b->GetWvel_par() - axis * (0.6 / 0.2)).Length(), 0, 1e-5);
    ASSERT_TRUE(rig.sys.DoFrameDynamics(0.3));
    const ChQuaternion<double> e = b->GetRot();
    EXPECT_NEAR(fabs(e.e0 * key.e0 + e.e1 * key.e1 + e.e2 * key.e2 + e.e3 * key.e3), 1, 1e-9);
    EXPECT_NEAR(b->GetWvel_par().Length(), 0, 1e-6) << "held at the key after the frame";
}

// The accelerations of a swinging pendulum: about the hinge alpha = -m g L sin(theta) / (I +
// m L^2), and the centre's a = alpha z x r - w^2 r (tangential and centripetal).
TEST(ChSystemKinematics, AssemblyOfTheAccelerationsGivesThePendulumsTangentialAndCentripetalParts)
{
    const struct {
        double theta, w;
    } cases[] = {{0.5, 0}, {0.5, 2}, {-1.2, -3}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.theta);
        const double m = 2, L = 0.8, I = 0.05;
        Pendulum p(m, V(I, I, I), L, k.theta, 0.01);
        const V r = p.bob->GetPos();
        p.bob->SetWvel_par(V(0, 0, k.w));
        p.bob->SetPos_dt(V(0, 0, k.w).Cross(r));
        ASSERT_TRUE(p.rig.sys.DoAssembly(ChSystem::ASS_ACCEL));
        const double alpha = -m * G * L * sin(k.theta) / (I + m * L * L);
        const V a = V(0, 0, alpha).Cross(r) - r * (k.w * k.w);
        EXPECT_NEAR((p.bob->GetPos_dtdt() - a).Length(), 0, 1e-4 * (1 + a.Length()));
        EXPECT_NEAR(p.bob->GetWacc_par().z, alpha, 1e-4 * (1 + fabs(alpha)));
        EXPECT_EQ(p.bob->GetPos(), r) << "the positions stay";
        EXPECT_NEAR(p.rig.sys.GetChTime(), 0, 0);
        EXPECT_NEAR(p.bob->GetWvel_par().z, k.w, 1e-12) << "the speeds stay";
    }
}

// A body whose centre of mass lies L from its frame's origin: hinged at the origin it swings at
// the compound period 2 pi sqrt((I + m L^2) / (m g L)); spun freely it turns about its centre
// of mass, which stays put while the origin circles it.
TEST(ChSystemDynamics, ABodyTurnsAboutItsCentreOfMassOffItsFrame)
{
    const double m = 2, L = 0.6, I = 0.03, theta0 = 0.05;
    {
        Rig rig;
        ChBody *b = rig.body(m, V(), {1, 0, 0, 0}, V(I, I, I));
        ASSERT_TRUE(b->SetCenterOfMass(V(0, -L, 0)));
        b->SetRot(Q_from_AngAxis(theta0, V(0, 0, 1)));
        rig.joint(LNK_REVOLUTE, b, rig.ground, ChCoordsys<double>());
        rig.sys.SetStep(0.001);
        Crossings c;
        for (int k = 1; k <= 4000; k++) {
            ASSERT_TRUE(rig.sys.DoFrameDynamics(0.001 * k));
            c.add(0.001 * k, b->GetCenterOfMassAbs().x);
        }
        ASSERT_GE(c.times.size(), 2u);
        EXPECT_NEAR(c.period(), 2 * M_PI * sqrt((I + m * L * L) / (m * G * L)), 0.005);
        EXPECT_NEAR(b->GetPos().Length(), 0, 1e-6) << "the origin stays on the hinge";
    }
    {
        Rig rig;
        rig.sys.Set_G_acc(V());
        ChBody *b = rig.body(m, V(1, 2, 0), {1, 0, 0, 0}, V(I, I, I));
        ASSERT_TRUE(b->SetCenterOfMass(V(L, 0, 0)));
        EXPECT_FALSE(b->SetCenterOfMass(V(NAN, 0, 0)));
        const double w = 2;
        b->SetWvel_par(V(0, 0, w));
        rig.sys.SetStep(0.001);
        const double quarter = M_PI / 2 / w;
        ASSERT_TRUE(rig.sys.DoFrameDynamics(quarter));
        EXPECT_NEAR((b->GetCenterOfMassAbs() - V(1 + L, 2, 0)).Length(), 0, 1e-9);
        // Turned a quarter, the origin lies L below the centre.
        EXPECT_NEAR((b->GetPos() - V(1 + L, 2 - L, 0)).Length(), 0, 1e-3);
    }
}

} // namespace

namespace {

// The valves of a pneumatic actuator between the markers, without gravity: the chambers start
// at 1e5 Pa (B at `pb0`), the supplies at 2e5 and 3e5, the exhaust at 1e5. A valve open by s
// (its command's share of the way from 5 to 10 or 0) brings its chamber to its supply (or the
// exhaust) as p(t) = target - (target - p0) exp(-50 s t); the piston moves to the side of the
// lower pressure.
TEST(ChLinkKinds, TheValvesFillAndEmptyTheChambersAndThePistonFollows)
{
    const double rate = pneumatics::AssePneumatico::kFlowRate, t = 0.05;
    const struct {
        double com_a, com_b, pb0;
        double pa, pb; // expected at t
        int moves;     // the sign of the piston's move
    } cases[] = {
        {10, 5, 1e5, 2e5 - 1e5 * exp(-rate * t), 1e5, 1},
        {5, 10, 1e5, 1e5, 3e5 - 2e5 * exp(-rate * t), -1},
        {7.5, 0, 3e5, 2e5 - 1e5 * exp(-rate * 0.5 * t), 1e5 + 2e5 * exp(-rate * t), 0},
        {5, 5, 1e5, 1e5, 1e5, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.com_a << " " << k.com_b);
        Rig rig;
        rig.sys.Set_G_acc(V());
        ChBody *b = rig.body(2, V(0.5, 0, 0));
        ChLinkPneumaticActuator *p =
            rig.link(new ChLinkPneumaticActuator(), b, rig.ground, ChCoordsys<double>(V(0.5, 0, 0)));
        p->GetMarker2()->Impose_Abs_Coord(ChCoordsys<double>(V()));
        ASSERT_TRUE(p->Set_lin_offset(0.3) && p->Set_pneu_L(0.5) && p->Set_pneu_A(1e-4));
        ASSERT_TRUE(p->Set_pneu_ps(2e5) && p->Set_pneu_psb(3e5) && p->Set_pneu_pe(1e5));
        ASSERT_TRUE(p->Set_pneu_pressures(1e5, k.pb0));
        ASSERT_TRUE(p->Set_pneu_comA(k.com_a) && p->Set_pneu_comB(k.com_b));
        rig.sys.SetStep(0.001);
        rig.sys.Update();
        ASSERT_TRUE(rig.sys.DoFrameDynamics(t));
        EXPECT_NEAR(p->Get_pneu_pa(), k.pa, 1e-6 * k.pa);
        EXPECT_NEAR(p->Get_pneu_pb(), k.pb, 1e-6 * k.pb);
        EXPECT_NEAR(p->Get_pneu_force(), (k.pa - k.pb) * 1e-4, 1e-5);
        const double moved = b->GetPos().x - 0.5;
        if (k.moves == 0 && k.pb0 == 1e5) {
            EXPECT_NEAR(moved, 0, 1e-12);
        } else if (k.moves != 0) {
            EXPECT_GT(moved * k.moves, 1e-6);
        }
    }
    pneumatics::AssePneumatico m;
    for (double refused : {-0.1, 10.5, (double)NAN}) EXPECT_FALSE(m.Set_com(0, refused)) << refused;
    EXPECT_FALSE(m.Set_com(2, 7));
    EXPECT_EQ(m.Get_com(0), 5);
    ASSERT_TRUE(m.Set_com(0, 10));
    for (double dt : {0.0, -1.0, (double)INFINITY, (double)NAN}) {
        m.Update(dt);
        EXPECT_EQ(m.Get_p(0), 1e5) << dt;
    }
}

// An engine in torque mode whose torque falls with the speed, M(t) M(w) with M(w) = 1 - w / w0:
// the shaft reaches w0 as w0 (1 - exp(-M t / (I w0))). Before the reducer the law is the
// motor's: the shaft gets M eta / tau, and the motor's speed w / tau is the law's variable, so
// the shaft tends to tau w0. The shaft's torque reads what acts, the motor's that through the
// reducer.
TEST(ChLinkKinds, AnEnginesTorqueFollowsItsSpeedLawThroughTheReducer)
{
    const double M = 0.5, w0 = 4, I = 0.1;
    const struct {
        bool before;
        double tau, eta;
    } cases[] = {{false, 1, 1}, {false, 0.5, 0.8}, {true, 0.5, 0.8}};
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.before << " " << k.tau << " " << k.eta);
        EngineRig e(ChLinkEngine::ENG_MODE_TORQUE, V(I, I, I));
        e.rig.sys.SetStep(0.001);
        e.eng->Set_tor_funct(new ChFunction_Const(M));
        e.eng->Set_torque_w_funct(new ChFunction_Ramp(1, -1 / w0));
        e.eng->Set_impose_reducer(k.before);
        ASSERT_TRUE(e.eng->Set_mot_tau(k.tau) && e.eng->Set_mot_eta(k.eta));
        const double gain = k.before ? k.eta / k.tau : 1, top = k.before ? k.tau * w0 : w0;
        for (double t : {0.2, 0.5, 1.0}) {
            ASSERT_TRUE(e.rig.sys.DoFrameDynamics(t));
            const double w = e.b->GetWvel_par().z;
            EXPECT_NEAR(w, top * (1 - exp(-M * gain * t / (I * top))), 0.01 * top) << t;
            const double torque = M * gain * (1 - (k.before ? w / k.tau : w) / w0);
            EXPECT_NEAR(e.eng->Get_mot_retorque(), torque, 0.01 * M) << t;
            EXPECT_NEAR(e.eng->Get_mot_torque(), e.eng->Get_mot_retorque() * k.tau / k.eta, 1e-12);
        }
    }
}

// A wheel's friction: slipping, the disc of the wheel test slows at f g where f is the friction
// times its speed law's factor (here 0.5), and the contact's tangential force reads f m g. The
// fast model "speed handled" turns the wheel at its rotation law's speed, so that it rolls at
// w r.
TEST(ChLinkKinds, AWheelsFrictionFollowsItsLawAndItsFastModelTurnsIt)
{
    const double m = 2, r = 0.5, I = 0.5 * m * r * r, w0 = 6, mu = 0.7;
    struct Setup {
        Rig rig;
        ChBody *disc;
        ChLinkWheel *wheel;
        Setup(double mu_, double r_, double m_, double I_)
        {
            disc = rig.body(m_, V(0, r_, 0), {1, 0, 0, 0}, V(I_ / 2, I_ / 2, I_));
            wheel = rig.link(new ChLinkWheel(), disc, rig.ground, ChCoordsys<double>(V(0, r_, 0)));
            wheel->GetMarker2()->Impose_Abs_Coord(ChCoordsys<double>(V(), Z_UP));
            EXPECT_TRUE(wheel->Set_radius(r_) && wheel->Set_friction(mu_));
            wheel->Set_unilateral(true);
            rig.sys.SetStep(0.001);
            rig.sys.SetIterLCPmaxItersSpeed(50);
        }
    };
    Setup slip(mu, r, m, I);
    slip.wheel->Set_fri_spe(new ChFunction_Const(0.5));
    slip.disc->SetWvel_par(V(0, 0, w0));
    const double f = 0.5 * mu, t = 0.1;
    ASSERT_TRUE(slip.rig.sys.DoFrameDynamics(t));
    EXPECT_NEAR(slip.disc->GetPos_dt().x, -f * G * t, 0.01);
    EXPECT_NEAR(slip.wheel->Get_tforce(), f * m * G, 0.02 * m * G);
    EXPECT_NEAR(std::fabs(slip.wheel->Get_f_tforce()), f * m * G, 0.02 * m * G);
    EXPECT_NEAR(slip.wheel->Get_l_tforce(), 0, 1e-6);
    EXPECT_NEAR(slip.wheel->Get_curr_friction(), f, 1e-12);
    EXPECT_GT(slip.wheel->Get_slipping(), 1);
    EXPECT_NEAR(slip.wheel->Get_l_slip(), 0, 1e-9);

    Setup driven(mu, r, m, I);
    driven.wheel->Set_wheel_rotation(new ChFunction_Const(2));
    ASSERT_TRUE(driven.wheel->Set_speed_handled(ChLinkWheel::WFAST_SPEED));
    ASSERT_TRUE(driven.rig.sys.DoFrameDynamics(1));
    EXPECT_NEAR(driven.disc->GetWvel_par().z, 2, 1e-3);
    EXPECT_NEAR(driven.disc->GetPos_dt().x, -2 * r, 1e-2) << "rolling";
    EXPECT_NEAR(driven.wheel->Get_slipping(), 0, 1e-2);
}

// An actuator's motor recorders: the rotation (d - d0) / tau and the torque the load along the
// line needs through the transmission, F tau / eta.
TEST(ChLinkKinds, AnActuatorRecordsItsMotorsRotationAndTorque)
{
    Rig rig;
    const double m = 2, A = 0.2, w = 2 * M_PI * 0.5, tau = 0.01, eta = 0.8;
    ChBody *b = rig.body(m, V(0, 1, 0));
    ChLinkLinActuator *act = rig.link(new ChLinkLinActuator(), b, rig.ground, ChCoordsys<double>(V(0, 1, 0)));
    act->GetMarker2()->Impose_Abs_Coord(ChCoordsys<double>(V()));
    ASSERT_TRUE(act->Set_lin_offset(1) && act->Set_mot_tau(tau) && act->Set_mot_eta(eta));
    act->Set_dist_funct(new ChFunction_Sine(0, 0.5, A));
    rig.sys.SetStep(0.001);
    ChFunction *rot = act->Get_motrot_funct(), *torque = act->Get_mottorque_funct();
    for (double t : {0.3, 0.7, 1.2}) {
        ASSERT_TRUE(rig.sys.DoFrameDynamics(t));
        EXPECT_NEAR(rot->Get_y(t), A * sin(w * t) / tau, 1e-6 / tau) << t;
        const double load = m * (G - A * w * w * sin(w * t));
        EXPECT_NEAR(torque->Get_y(t), load * tau / eta, 0.02 * m * G * tau / eta) << t;
    }
    EXPECT_EQ(act->Get_motrot_funct(), rot) << "the recorders stay the link's";
}

} // namespace

namespace {

// A yielding tyre: a disc resting on it sinks until k k(d) d carries its weight, so by
// m g / (k k(d)); a stiffness of 0 keeps the contact rigid. Spun, the disc slips at f g on the
// yielding tyre as on a rigid one.
TEST(ChLinkKinds, AYieldingTyreSinksUntilItCarriesTheWeight)
{
    const double m = 2, r = 0.5, I = 0.5 * m * r * r, mu = 0.7;
    const struct {
        double k, factor, spin;
    } cases[] = {{0, 1, 0}, {2e4, 1, 0}, {2e4, 2, 0}, {5e4, 1, 0}, {2e4, 1, 6}, {0, 1, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << " " << c.factor << " " << c.spin);
        Rig rig;
        ChBody *disc = rig.body(m, V(0, r, 0), {1, 0, 0, 0}, V(I / 2, I / 2, I));
        ChLinkWheel *wheel = rig.link(new ChLinkWheel(), disc, rig.ground, ChCoordsys<double>(V(0, r, 0)));
        wheel->GetMarker2()->Impose_Abs_Coord(ChCoordsys<double>(V(), Z_UP));
        ASSERT_TRUE(wheel->Set_radius(r) && wheel->Set_friction(mu));
        wheel->Set_unilateral(true);
        ASSERT_TRUE(wheel->Set_rad_k(c.k) && wheel->Set_rad_r(2 * sqrt(c.k * m)));
        wheel->Set_rad_k_def(new ChFunction_Const(c.factor));
        rig.sys.SetStep(0.001);
        rig.sys.SetIterLCPmaxItersSpeed(50);
        const double sink = c.k > 0 ? m * G / (c.k * c.factor) : 0;
        if (c.spin > 0) {
            // Settled first, then spun.
            ASSERT_TRUE(rig.sys.DoFrameDynamics(1));
            disc->SetWvel_par(V(0, 0, c.spin));
            ASSERT_TRUE(rig.sys.DoFrameDynamics(1.1));
            EXPECT_NEAR(disc->GetPos_dt().x, -mu * G * 0.1, 0.02);
            continue;
        }
        ASSERT_TRUE(rig.sys.DoFrameDynamics(2));
        EXPECT_NEAR(disc->GetPos().y, r - sink, 2e-5);
        EXPECT_NEAR(disc->GetPos_dt().y, 0, 1e-4);
        EXPECT_NEAR(wheel->Get_radial_force(), c.k > 0 ? m * G : 0, 0.01 * m * G);
    }
}

} // namespace
