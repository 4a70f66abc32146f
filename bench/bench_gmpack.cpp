// A packer's layout pass over 10 to 10,000 unit cubes, against a plain loop over an array that
// asks each cube for its box and sets it the same matrix: the packer's own cost per child (the
// binding of slaves, the measuring and the cells) on top of the messages the children get.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <map>
#include <vector>

#include "core/nqmatrix.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqidle.h"
#include "oops/nqplugins.h"
#include "plugins/objects/gmanag/nqgmpack.h"

#include "bench_ratio.h"

namespace {

const int SIZES[] = {10, 100, 1000, 10000};

NqAPP *app()
{
    static NqAPP *a = [] {
        char home[] = "/tmp/nqbenchgmpack-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *made = NqAppCreate(NULL, NULL, NqAA_AppName, "benchgmpack", NqTAG_END);
        if (!made || !NqRegisterSystemClasses(made) || !NqRegisterObjClasses(made) || !NqRegisterLayerClasses(made))
            abort();
        NqSetPluginDir(made, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(made, const_cast<char *>("nqgmanag"))) abort();
        return made;
    }();
    return a;
}

// An enabled packer (held) with n unit cubes.
NqOBJ *packer(int n)
{
    static std::map<int, NqOBJ *> made;
    NqOBJ *&gm = made[n];
    if (gm) return gm;
    app();
    gm = (NqOBJ *)NqObjectCreate(NqCLID_GMPACKER, 70541, NqIntToWord(1), NqTAG_END);
    if (!gm) abort();
    NqSendMsgA(gm, NqRM_REF, NULL);
    for (int i = 0; i < n; i++) NqSendMsgA3(gm, NqLEVM_ADDTAIL, NULL, NULL, NqObjectCreate(NqCLID_CUBE, NqTAG_END));
    while (NqAppDoIdle(app())) {}
    return gm;
}

void BM_PackerPass(benchmark::State &state)
{
    NqOBJ *gm = packer((int)state.range(0));
    for (auto _ : state) {
        NqSendMsgA(gm, NqGMM_FIT, NULL); // measure again every pass
        benchmark::DoNotOptimize(NqSendMsgA3(gm, NqGMM_DOREFRESH, NULL, NULL, NqIntToWord(1)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same children in a plain array: each asked for its box and given the matrix of its cell.
void BM_PlainArray(benchmark::State &state)
{
    NqOBJ *gm = packer((int)state.range(0));
    std::vector<NqOBJ *> kids;
    for (int i = 0; NqOBJ *c = (NqOBJ *)NqSendMsgA3(gm, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)); i++)
        kids.push_back(c);
    for (auto _ : state) {
        NqFLOAT u = 0;
        for (NqOBJ *c : kids) {
            NqBOUNDINGBOX b;
            NqSendMsgA3(c, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b);
            NqMATRIX m;
            NqMxTranslate(m, u, 0, 0);
            NqMxConcatTranslate(m, -b.minx, -b.miny, -b.minz);
            NqSetAttrs(c, NqPRIMA_Matrix, m, NqTAG_END);
            NqSendMsgA3(c, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
            u += b.maxx - b.minx;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (int n : SIZES) b->Arg(n);
}

BENCHMARK(BM_PackerPass)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainArray)->Apply(sizes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRatioReporter::Pairs pairs;
    for (int n : SIZES) pairs.push_back({"BM_PackerPass/" + std::to_string(n), "BM_PlainArray/" + std::to_string(n)});
    NqRunBenchmarksWithRatios(argc, argv, pairs);
    return 0;
}
