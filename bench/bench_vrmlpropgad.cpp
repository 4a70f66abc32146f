// An edit of the LOD page's ratio with 1,000 selected levels of detail in the properties window
// (one typed value: the write to every selected LOD in one undo step, and the window's refresh
// of the page) against 1,000 SETs of the same value straight into as many LODs that no window
// shows, in the same run.
// The counter "refreshes" is the page's refreshes per edit (one is the goal).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "bench_ratio.h"
#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqwidget.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "plugins/io/vrml/vrmlpropgad.h"

namespace {

NqAPP *application()
{
    static NqAPP *app = [] {
        char home[] = "/tmp/nqbenchvrmlpropgad-XXXXXX";
        if (!mkdtemp(home)) abort();
        setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchvrmlpropgad", NqTAG_END);
        int (*const libraries[])(NqAPP *) = {
            NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterWinClasses,
            NqRegisterGadClasses,    NqRegisterObjClasses,  NqRegisterLayerClasses, NqRegisterRaytrClasses,
            NqRegisterShadeClasses,  NqRegisterIaClasses,   NqRegisterWireClasses,  NqRegisterRequesterClasses,
        };
        for (auto reg : libraries)
            if (!a || !reg(a)) abort();
        if (NqLibraryInit(a) != 1 || !NqClassFind(NqCLID_PROPERTIESLOD)) abort();
        return a;
    }();
    return app;
}

// The page's refreshes, counted by a dispatcher put in front of its class's.
NqDISPATCHER page_dispatch = nullptr;
long refreshes = 0;
void *counting(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqPRPGADM_DOUPDATE) refreshes++;
    return page_dispatch(cl, obj, method, p1, p2, p3);
}

struct Scene {
    NqOBJ *layer = nullptr, *window = nullptr, *ratio = nullptr;
    std::vector<NqOBJ *> lods;
    std::vector<NqOBJ *> plain; // as many LODs that no layer or window shows
};

// 1,000 selected levels of detail in an object layer, the properties window showing them.
Scene &scene()
{
    static Scene *s = [] {
        application();
        NqCLASS *page = NqClassFind(NqCLID_PROPERTIESLOD);
        page_dispatch = page->object.proc;
        page->object.proc = counting;
        Scene *sc = new Scene;
        sc->layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        if (!sc->layer) abort();
        NqSendMsgA(sc->layer, NqRM_REF, NULL);
        for (int i = 0; i < 1000; i++) {
            NqOBJ *lod = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLOD, NqTAG_END);
            if (!lod) abort();
            NqSendMsgA3(sc->layer, NqOLAYM_INSERT, NULL, NULL, lod);
            NqSendMsgA3(sc->layer, NqOLAYM_SELECTOBJ, NULL, NULL, lod);
            sc->lods.push_back(lod);
            sc->plain.push_back((NqOBJ *)NqObjectCreate(NqCLID_PRIMLOD, NqTAG_END));
            if (!sc->plain.back()) abort();
        }
        sc->window = NqHostPropWinOpen(sc->layer, NULL, NULL);
        NqOBJ *window = nullptr;
        if (sc->window) NqGetAttrs(sc->window, NqPRPWINA_Window, &window, NqTAG_END);
        // The ratio field: the float widget labelled "Ratio:".
        std::vector<NqOBJ *> todo = {window};
        while (!todo.empty() && !sc->ratio) {
            NqOBJ *w = todo.back();
            todo.pop_back();
            if (!w) continue;
            NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
            for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
                const char *label = nullptr;
                if (NqObjectIsOfKind((NqOBJ *)n, NqCLID_FLOATGADGET))
                    NqGetAttrs((NqOBJ *)n, NqGA_Text, &label, NqTAG_END);
                if (label && !strcmp(label, "Ratio:")) sc->ratio = (NqOBJ *)n;
                todo.push_back((NqOBJ *)n);
            }
        }
        if (!sc->ratio) abort();
        return sc;
    }();
    return *s;
}

void BM_GadgetRatioEdit(benchmark::State &state)
{
    Scene &s = scene();
    long edits = 0;
    const long before = refreshes;
    for (auto _ : state) {
        if (!NqHostGadType(s.ratio, edits % 2 ? "0.25" : "0.75")) abort();
        NqHostGadRelease(s.ratio);
        edits++;
    }
    state.counters["refreshes"] = edits ? (double)(refreshes - before) / edits : 0;
}

void BM_DirectRatioSets(benchmark::State &state)
{
    Scene &s = scene();
    long edits = 0;
    for (auto _ : state) {
        const NqFLOAT v = edits++ % 2 ? 0.25 : 0.75;
        for (NqOBJ *lod : s.plain) benchmark::DoNotOptimize(NqSetAttrs(lod, NqLODA_Ratio, &v, NqTAG_END));
    }
}

BENCHMARK(BM_GadgetRatioEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectRatioSets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_GadgetRatioEdit", "BM_DirectRatioSets"}});
    return 0;
}
