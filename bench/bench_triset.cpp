// The triangle-set tool bar's smooth query on one edited triangle set of 10,000 and 100,000
// faces with every point selected: it asks the set for its faces and selection and looks for a
// selected point on two face corners. The baseline is one counting pass a C++ programmer would
// write over the same points and faces held in plain vectors. The query must stay linear in the
// faces: its time per face flat, and a small multiple of the counting pass.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "selgad/s3triset.h"

#include "bench_ratio.h"

namespace {

// The tool-bar library as the host opens it: from the lib folder beside this program's.
bool register_tool_bar(NqAPP *app)
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return false;
    exe[n] = '\0';
    std::string dir(exe);
    dir = dir.substr(0, dir.rfind('/'));
    void *library = dlopen((dir + "/../lib/libnqselgad.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!library) return false;
    auto register_class = (int (*)(NqAPP *))dlsym(library, "NqRegisterTrisetToolGadgetClass");
    return register_class && register_class(app);
}

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchtriset-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchtriset", NqTAG_END);
        if (!a || !NqRegisterWinClasses(a) || !NqRegisterPackerClass(a) || !NqRegisterGadClasses(a) ||
            !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a) || !NqRegisterIaClasses(a))
            abort();
        return a;
    }();
    return the_app;
}

// A grid of points cut into `faces` triangles, every point selected.
struct Grid {
    std::vector<NqVECTOR> points;
    std::vector<NqTRISETFACE> faces;
    std::vector<unsigned char> selected;
};

Grid make_grid(int faces)
{
    Grid g;
    int side = 2;
    while (2 * (side - 1) * (side - 1) < faces) side++;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) g.points.push_back({(NqFLOAT)x, (NqFLOAT)y, 0});
    for (int y = 0; y + 1 < side && (int)g.faces.size() < faces; y++)
        for (int x = 0; x + 1 < side && (int)g.faces.size() < faces; x++) {
            const int32_t a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            g.faces.push_back({{a, b, d}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}});
            if ((int)g.faces.size() < faces) g.faces.push_back({{a, d, c}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}});
        }
    g.selected.assign(g.points.size(), 1);
    return g;
}

void BM_SmoothQuery(benchmark::State &state)
{
    NqAPP *a = app();
    static bool registered = register_tool_bar(a);
    if (!registered) {
        state.SkipWithError("libnqselgad.so not found beside the program");
        return;
    }
    Grid g = make_grid((int)state.range(0));
    NqOBJ *set = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord((intptr_t)g.points.size()),
                                         NqTRISA_Points, g.points.data(), NqTRISA_FaceCount,
                                         NqIntToWord((intptr_t)g.faces.size()), NqTRISA_Faces, g.faces.data(),
                                         NqTRISA_SelectedVertices, g.selected.data(), NqTAG_END);
    NqSendMsgA3(set, NqPRIMM_SETEDIT, NULL, NULL, NqIntToWord(1));
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_INSERT, set);
    NqSendMsgA(layer, NqOLAYM_SELECTOBJ, set);
    NqOBJ *list = NULL;
    NqLIST *nodes = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    NqOBJ *query_class = (NqOBJ *)NqClassFind(NqCLID_TRISETTOOLGADGET);
    for (auto _ : state) {
        void *yes = NqSendMsgA3(query_class, NqTRISTGCM_QUERYSMOOTH, NqIntToWord(1), NULL, nodes);
        benchmark::DoNotOptimize(yes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    NqObjectDelete(layer);
}

// One pass over the points and one over the faces of plain vectors: the selected points and
// the corners on each point counted.
void BM_CountingPass(benchmark::State &state)
{
    Grid g = make_grid((int)state.range(0));
    std::vector<unsigned> uses(g.points.size());
    for (auto _ : state) {
        size_t selected = 0;
        for (unsigned char s : g.selected) selected += s != 0;
        std::fill(uses.begin(), uses.end(), 0);
        for (const NqTRISETFACE &f : g.faces)
            for (int32_t v : f.vertexind) uses[v]++;
        benchmark::DoNotOptimize(selected);
        benchmark::DoNotOptimize(uses.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SmoothQuery)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountingPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The query against the counting pass, and the query on 10x the faces against itself (10
    // when it is linear).
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_SmoothQuery/100000", "BM_CountingPass/100000"},
                               {"BM_SmoothQuery/10000", "BM_CountingPass/10000"},
                               {"BM_SmoothQuery/100000", "BM_SmoothQuery/10000"}});
    return 0;
}
