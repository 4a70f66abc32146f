// The mission's update of every solution: 10 radar pairs of 4 receivers and 8 transmitters and
// 20 targets, 6,400 bistatic objects updated in place by UPDATEALL, against creating the 6,400
// bistatic objects directly with their three positions.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "nqobj/nqlevel.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "plugins/objects/bistatic/nqbistaticradar.h"
#include "plugins/objects/bistatic/nqmission.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

// Sets the cost of refreshing existing objects against that of making as many new ones. mission()
// builds the application, the plug-in and one mission on its first call, and runs a first update
// before returning it, so BM_UpdateAll times repeated updates only. BM_CreateDirectly calls
// mission() just for the setup, since the plug-in has to be loaded before its objects can be
// created.
const int RADARS = 10, RECEIVERS = 4, TRANSMITTERS = 8, TARGETS = 20;
// One object for each receiver, transmitter and target within a radar: 10 * 4 * 8 * 20 = 6,400.
// Receivers are not combined with the transmitters of other radars.
const int OBJECTS = RADARS * RECEIVERS * TRANSMITTERS * TARGETS;

NqOBJ *mission()
{
    static NqOBJ *m = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchmission", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqbistatic" + NqPLUGIN_SUFFIX;
        // The path string must outlive this call, as only its character pointer is passed.
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MISSION, NqTAG_END);
        if (!m) abort();
        for (int r = 0; r < RADARS; r++) {
            NqOBJ *radar = (NqOBJ *)NqSendMsgA(m, NqMISSIONM_NEWBISTATICRADAR, NULL);
            if (!radar) abort();
            // Indices 0 to 3 make the receivers and 4 to 11 the transmitters.
            for (int i = 0; i < RECEIVERS + TRANSMITTERS; i++) {
                NqOBJ *site = (NqOBJ *)NqSendMsgA(
                    radar, i < RECEIVERS ? NqBISTATICRADARM_NEWRECEIVER : NqBISTATICRADARM_NEWTRANSMITTER, NULL);
                if (!site) abort();
                // The site index moves the second coordinate and the radar index the third, so no
                // two sites coincide: site 5 of radar 2 stands at (6.4, 0.05, 0.02).
                const NqVECTOR at = {6.4, 0.01 * i, 0.01 * r};
                NqSetAttrs(site, NqPRIMA_Position, &at, NqTAG_END);
            }
        }
        for (int t = 0; t < TARGETS; t++) {
            NqOBJ *target = (NqOBJ *)NqSendMsgA(m, NqMISSIONM_NEWTARGET, NULL);
            if (!target) abort();
            const NqVECTOR at = {6.45, 0.005 * t, 0.02};
            NqSetAttrs(target, NqPRIMA_Position, &at, NqTAG_END);
        }
        NqSendMsgA(m, NqMISSIONM_UPDATEALL, NULL); // the solutions exist from now on
        return m;
    }();
    return m;
}

void BM_UpdateAll(benchmark::State &state)
{
    NqOBJ *m = mission();
    for (auto _ : state) NqSendMsgA(m, NqMISSIONM_UPDATEALL, NULL);
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}

// The baseline: the same number of bistatic objects made directly (their deletion not timed).
void BM_CreateDirectly(benchmark::State &state)
{
    mission();
    // Allocated once, outside the timed loop, which then only overwrites the pointers.
    std::vector<NqOBJ *> made(OBJECTS);
    const NqVECTOR r = {6.4, 0, 0}, x = {6.4, 0.05, 0.01}, t = {6.45, 0.02, 0.02};
    for (auto _ : state) {
        for (NqOBJ *&o : made)
            o = (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqBISTATICA_ReceiverPosition, &r,
                                        NqBISTATICA_TransmitterPosition, &x, NqBISTATICA_TargetPosition, &t, NqTAG_END);
        // Deleting inside the loop keeps at most 6,400 of these objects alive at a time, however
        // many iterations run.
        state.PauseTiming();
        for (NqOBJ *o : made) NqObjectDelete(o);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}

BENCHMARK(BM_UpdateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateDirectly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_UpdateAll", "BM_CreateDirectly"}});
    return 0;
}
