// A hanging chain of N hinged rods (N = 1, 10, 50, 100), released from the horizontal: one
// frame of our multibody library's dynamics (DoFrameDynamics over one step) against one
// dWorldQuickStep of ODE on the same boxes, masses, step and solver iterations; then both chains
// are stepped alike and compared.
#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "chrono/chglobals.h"
#include "chrono/chlinks.h"
#include "chrono/chobjects.h"

namespace {

using namespace chrono;

const double ROD = 1.0, THICK = 0.1, MASS = 1.0, DT = 0.01;
const int ITERATIONS = 20;

// Rod i along x from (i, 0, 0) to (i + 1, 0, 0), hinged about z to the one before (the first
// to the fixed ground at the origin).
struct Chrono {
    explicit Chrono(int n)
    {
        DLL_CreateGlobals();
        sys.SetStep(DT);
        sys.SetIterLCPmaxItersSpeed(ITERATIONS);
        ChSharedPtr<ChBody> ground(new ChBody());
        ground->SetBodyFixed(true);
        sys.AddBody(ground);
        ChBody *prev = ground.get();
        const double I_long = MASS * (2 * THICK * THICK) / 12, I_cross = MASS * (ROD * ROD + THICK * THICK) / 12;
        for (int i = 0; i < n; i++) {
            ChSharedPtr<ChBody> rod(new ChBody());
            rod->SetMass(MASS);
            rod->SetInertiaXX(ChVector<double>(I_long, I_cross, I_cross));
            rod->SetPos(ChVector<double>(i * ROD + ROD / 2, 0, 0));
            sys.AddBody(rod);
            hinge(rod.get(), prev, ChVector<double>(i * ROD, 0, 0));
            prev = rod.get();
        }
    }
    void hinge(ChBody *a, ChBody *b, const ChVector<double> &at)
    {
        ChSharedPtr<ChMarker> m1(new ChMarker()), m2(new ChMarker());
        m1->SetBody(a), m2->SetBody(b);
        m1->Impose_Abs_Coord(ChCoordsys<double>(at)), m2->Impose_Abs_Coord(ChCoordsys<double>(at));
        sys.AddMarker(m1), sys.AddMarker(m2);
        ChSharedPtr<ChLinkLock> l(new ChLinkLock());
        l->ChangeLinkType(LNK_REVOLUTE);
        l->ReferenceMarkers(m1.get(), m2.get());
        sys.AddLink(ChSharedPtr<ChLink>(l));
    }
    ChSystem sys;
};

struct Ode {
    explicit Ode(int n)
    {
        dInitODE();
        world = dWorldCreate();
        dWorldSetGravity(world, 0, -9.81, 0);
        dWorldSetQuickStepNumIterations(world, ITERATIONS);
        dBodyID prev = nullptr;
        for (int i = 0; i < n; i++) {
            dBodyID b = dBodyCreate(world);
            bodies.push_back(b);
            dMass m;
            dMassSetBoxTotal(&m, MASS, ROD, THICK, THICK);
            dBodySetMass(b, &m);
            dBodySetPosition(b, i * ROD + ROD / 2, 0, 0);
            dJointID j = dJointCreateHinge(world, nullptr);
            dJointAttach(j, b, prev);
            dJointSetHingeAnchor(j, i * ROD, 0, 0);
            dJointSetHingeAxis(j, 0, 0, 1);
            prev = b;
        }
    }
    ~Ode()
    {
        dWorldDestroy(world);
        dCloseODE();
    }
    dWorldID world;
    std::vector<dBodyID> bodies;
};

void BM_ChronoChain(benchmark::State &state)
{
    Chrono c((int)state.range(0));
    double t = 0;
    for (auto _ : state) {
        t += DT;
        c.sys.DoFrameDynamics(t);
    }
    benchmark::DoNotOptimize(c.sys.GetChTime());
}

void BM_OdeChain(benchmark::State &state)
{
    Ode o((int)state.range(0));
    for (auto _ : state) dWorldQuickStep(o.world, DT);
    benchmark::DoNotOptimize(o.world);
}

// Both chains after the same steps from the release: the largest distance between
// corresponding rod centres, and our largest constraint violation; the timings compare like
// with like only while both stay within a hundredth of a rod (the program fails otherwise).
bool SameResult(int n, int steps)
{
    Chrono c(n);
    Ode o(n);
    for (int k = 1; k <= steps; k++) {
        c.sys.DoFrameDynamics(k * DT);
        dWorldQuickStep(o.world, DT);
    }
    double apart = 0;
    for (int i = 0; i < n; i++) {
        const ChVector<double> p = c.sys.GetBody(i + 1)->GetPos();
        const dReal *q = dBodyGetPosition(o.bodies[(size_t)i]);
        apart = std::max(apart, (p - ChVector<double>(q[0], q[1], q[2])).Length());
    }
    const double violation = c.sys.GetMaxConstraintViolation();
    printf("check N=%d after %d steps: rod centres at most %.3g apart (tolerated %.3g), our violation %.3g\n", n, steps,
           apart, 0.01 * ROD, violation);
    return apart <= 0.01 * ROD && violation <= 0.01 * ROD;
}

BENCHMARK(BM_ChronoChain)->Arg(1)->Arg(10)->Arg(50)->Arg(100);
BENCHMARK(BM_OdeChain)->Arg(1)->Arg(10)->Arg(50)->Arg(100);

} // namespace

int main(int argc, char **argv)
{
    NqRatioReporter::Pairs pairs;
    for (int n : {1, 10, 50, 100})
        pairs.push_back({"BM_ChronoChain/" + std::to_string(n), "BM_OdeChain/" + std::to_string(n)});
    NqRunBenchmarksWithRatios(argc, argv, pairs);
    bool same = true;
    for (int n : {1, 10, 50, 100}) same = SameResult(n, 20) && same;
    DLL_DeleteGlobals();
    return same ? 0 : 1;
}
