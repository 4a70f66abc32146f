// The daemon model's load read: READSRVLOAD from the model to the daemon it started (open,
// handshake, request 10, reply, the load record, the comparison with the model's counters)
// against the same request sent by a communication-daemon client of its own to the same daemon,
// in the same run. Goal: within 1.5 times the client's time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include "distr/nqrendd.h"
#include "distr/nqrenddm.h"
#include "distr/nqrenddrec.h"
#include "nqfrio/nqcommd.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

#include "bench_ratio.h"

namespace {

struct Started {
    NqAPP *app = nullptr;
    NqOBJ *model = nullptr, *client = nullptr;
    Started()
    {
        char home[] = "/tmp/nqbenchrenddm-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        app = NqAppCreate(NULL, NULL, NqAA_Gui, 0, NqTAG_END);
        NqRegisterSystemClasses(app);
        NqRegisterRendDModelClass(app);
        model = (NqOBJ *)NqObjectCreate(NqCLID_RENDDMODEL, NqRENDDMODA_Port, (void *)0, NqCOMMDA_Secret, "bench",
                                        NqTAG_END);
        if (!model || !NqSendMsgA(model, NqRENDDMODM_START, NULL)) return;
        NqINT port = 0;
        NqGetAttrs(model, NqRENDDMODA_Port, &port, NqTAG_END);
        client = (NqOBJ *)NqObjectCreate(NqCLID_COMMD, NqCOMMDA_Host, "127.0.0.1", NqCOMMDA_Port,
                                         (void *)(intptr_t)port, NqCOMMDA_Secret, "bench", NqTAG_END);
    }
};

Started &started()
{
    static Started *s = new Started;
    return *s;
}

void BM_ModelReadsTheLoad(benchmark::State &state)
{
    Started &s = started();
    if (!s.client) return state.SkipWithError("no daemon");
    for (auto _ : state)
        if (!NqSendMsgA(s.model, NqRENDDMODM_READSRVLOAD, NULL)) return state.SkipWithError("no answer");
}
BENCHMARK(BM_ModelReadsTheLoad)->UseRealTime();

void BM_ClientReadsTheLoad(benchmark::State &state)
{
    Started &s = started();
    if (!s.client) return state.SkipWithError("no daemon");
    for (auto _ : state) {
        NqOBJ *conn = (NqOBJ *)NqSendMsgA(s.client, NqCOMMDM_OPEN, (void *)(intptr_t)NqRENDDREQ_GETLOAD);
        NqINT code = -1;
        NqRENDDLOAD l;
        if (!conn || !NqSendMsgA3(s.client, NqCOMMDM_READREPLY, conn, NULL, &code) || code != 0 ||
            !NqSendMsgA3(s.client, NqCOMMDM_READLOAD, conn, NULL, &l))
            return state.SkipWithError("no answer");
        NqSendMsgA(s.client, NqCOMMDM_END, conn);
        benchmark::DoNotOptimize(l);
    }
}
BENCHMARK(BM_ClientReadsTheLoad)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_ModelReadsTheLoad/real_time", "BM_ClientReadsTheLoad/real_time"}});
    return 0;
}
