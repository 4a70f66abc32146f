// The radar pair's geometry update: 30 receivers and 30 transmitters (900 base lines, each with
// its base plane); after one transmitter moves, the update changes the 900 lines in place,
// against removing the 900 lines and making them anew in the same update.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbibaseline.h"
#include "plugins/objects/bistatic/nqbistaticradar.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

const int SITES = 30;

struct Pair {
    NqOBJ *radar = nullptr, *moved = nullptr, *geom = nullptr;
};

Pair &pair()
{
    static Pair p = [] {
        Pair p;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchradarpair", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqbistatic" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        p.radar = (NqOBJ *)NqObjectCreate(NqCLID_BISTATICRADAR, NqTAG_END);
        if (!p.radar) abort();
        for (int i = 0; i < 2 * SITES; i++) {
            const bool receiver = i < SITES;
            NqOBJ *site = (NqOBJ *)NqSendMsgA(
                p.radar, receiver ? NqBISTATICRADARM_NEWRECEIVER : NqBISTATICRADARM_NEWTRANSMITTER, NULL);
            if (!site) abort();
            const NqVECTOR at = {6.4, receiver ? 0.01 * i : 0.0, receiver ? 0.0 : 0.01 * (i - SITES)};
            NqSetAttrs(site, NqPRIMA_Position, &at, NqTAG_END);
            p.moved = site;
        }
        NqSendMsgA(p.radar, NqBISTATICRADARM_UPDATEGEOMETRY, NULL);
        p.geom = (NqOBJ *)NqSendMsgA(p.radar, NqBISTATICRADARM_GETGEOMETRY, NULL);
        if (!p.geom) abort();
        return p;
    }();
    return p;
}

// A move of the last transmitter: the child change updates the 900 lines in place.
void BM_UpdateInPlace(benchmark::State &state)
{
    Pair &p = pair();
    int n = 0;
    for (auto _ : state) {
        const NqVECTOR at = {6.4 + 0.001 * (++n % 2), 0, 0.3};
        NqSetAttrs(p.moved, NqPRIMA_Position, &at, NqTAG_END);
    }
    state.SetItemsProcessed(state.iterations() * SITES * SITES);
}

// The baseline: the 900 lines removed, then made anew by the update.
void BM_RemoveAndRecreate(benchmark::State &state)
{
    Pair &p = pair();
    for (auto _ : state) {
        NqSendMsgA3(p.geom, NqBIBASEM_PRUNE, NqIntToWord(0), NqIntToWord(NqCLID_BIBASELINE), NULL);
        NqSendMsgA(p.radar, NqBISTATICRADARM_UPDATEGEOMETRY, NULL);
    }
    state.SetItemsProcessed(state.iterations() * SITES * SITES);
}

BENCHMARK(BM_UpdateInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveAndRecreate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_UpdateInPlace", "BM_RemoveAndRecreate"}});
    return 0;
}
