// The refresh of the physics System's property page over 1,000 selected Systems, against a plain
// loop that reads the same attributes of each System with NqGetAttrs: the page's own cost (one
// walk of the selection per field, the physics vector gadget, the widgets' conflict marks) on top
// of reading the values.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqgad/nqprpgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqgad/nqgadstandin.h"
#include "nqwin/nqwindow.h"
#include "oops/nqwidget.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRsysGad.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "support/host_libraries.h"

#include "bench_ratio.h"
#include "bench_util.h"

namespace {

constexpr int SYSTEMS = 1000;

// The attributes the page shows (numbers, switches, the gravity vector, the scripts, the counts
// and timers).
const NqINT shown[] = {ChSYSA_Integration,
                       ChSYSA_Tolerance,
                       ChSYSA_ErrorNorm,
                       ChSYSA_MaxIterations,
                       ChSYSA_Step,
                       ChSYSA_StepAdaption,
                       ChSYSA_StepMax,
                       ChSYSA_StepMin,
                       ChSYSA_Baumgarte,
                       ChSYSA_Gravity,
                       ChSYSA_Bodies,
                       ChSYSA_Links,
                       ChSYSA_Coords,
                       ChSYSA_Doc,
                       ChSYSA_Dof,
                       ChSYSA_NRClosure,
                       ChSYSA_ImpactTolFactor,
                       ChSYSA_IntegTolFactor,
                       ChSYSA_ConstrTolFactor,
                       ChSYSA_Violation,
                       ChSYSA_IntegError,
                       ChSYSA_StiffPredictor,
                       ChSYSA_PredictorOrder,
                       ChSYSA_PredictTolFactor,
                       ChSYSA_Mode,
                       ChSYSA_Stored,
                       ChSYSA_LcpOmega,
                       ChSYSA_DynamicsTime,
                       ChSYSA_GeometryTime,
                       ChSYSA_Time,
                       ChSYSA_PosClosureCycle,
                       ChSYSA_SpeedClosureCycle,
                       ChSYSA_Redundancy,
                       ChSYSA_KeepAssembled,
                       ChSYSA_JsStart,
                       ChSYSA_JsUpdate,
                       ChSYSA_JsStep,
                       ChSYSA_Js3DStep,
                       ChSYSA_CollisionPrediction,
                       ChSYSA_MinBounceSpeed,
                       ChSYSA_LcpSolver,
                       ChSYSA_LcpIterations,
                       ChSYSA_LcpStabilizing,
                       ChSYSA_TimerStep,
                       ChSYSA_TimerUpdate,
                       ChSYSA_TimerLcp,
                       ChSYSA_TimerCollision};

struct Scene {
    NqOBJ *layer = nullptr, *page = nullptr, *list = nullptr;
    std::vector<NqOBJ *> systems;
};

Scene &scene()
{
    static Scene *s = [] {
        nqbench::use_temp_home("benchchrsysgad");
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchchrsysgad", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/movira" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a) || !NqClassFind(ChCLID_SYSGAD)) abort();
        Scene *sc = new Scene;
        sc->layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        if (!sc->layer) abort();
        for (int i = 0; i < SYSTEMS; i++) {
            // Every tenth System steps otherwise: the selection disagrees, as a real one may.
            const double step = i % 10 ? 0.01 : 0.02;
            NqOBJ *o = (NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, ChSYSA_Step, &step, NqTAG_END);
            if (!o) abort();
            NqSendMsgA3(sc->layer, NqOLAYM_INSERT, NULL, NULL, o);
            NqSendMsgA3(sc->layer, NqOLAYM_SELECTOBJ, NULL, NULL, o);
            sc->systems.push_back(o);
        }
        NqGetAttrs(sc->layer, NqOLAYA_SelectList, &sc->list, NqTAG_END);
        // The page as the properties window shows it (a page refreshes only while shown).
        NqOBJ *window = NqHostPropWinOpen(sc->layer, NULL, NULL);
        for (int i = 0; window && i < NqHostPropWinGadgetCount(window); i++)
            if (NqObjectIsOfKind(NqHostPropWinGadget(window, i), ChCLID_SYSGAD))
                sc->page = NqHostPropWinGadget(window, i);
        if (sc->page && !NqSendMsgA3(sc->page, NqWGM_ISVISIBLE, NULL, NULL, NULL)) abort();
        if (!sc->list || !sc->page) abort();
        return sc;
    }();
    return *s;
}

void BM_SystemPageRefresh(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.page, NqPRPGADM_DOUPDATE, NULL, NULL, s.list));
}

void BM_PlainGetAttrs(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        unsigned long sum = 0;
        for (NqOBJ *o : s.systems)
            for (NqINT tag : shown) {
                alignas(8) unsigned char value[32] = {}; // a number, a vector or a string's address
                NqGetAttrs(o, tag, value, NqTAG_END);
                sum += value[0];
            }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_SystemPageRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGetAttrs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_SystemPageRefresh", "BM_PlainGetAttrs"}});
    return 0;
}
