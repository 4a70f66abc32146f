// The cost of one edit in the properties window: a check-box click on 100, 1,000 and 10,000
// selected objects writes every one of them through the layer's journal, and the window
// refreshes its gadget from the selection. The time per object must stay flat as the selection
// grows. The baseline is what a C++ programmer would write without the object system: the
// same value stored in a vector of plain structs, keeping each old value for undo.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"

#include "bench_ratio.h"

namespace {

// ---- a property gadget with one check box, built as the gadget libraries build them ----

constexpr NqCLID CLID_BENCHGADGET = 3295;
constexpr int BENCHGADGET_M_SIMULATION = CLID_BENCHGADGET * 1000;

struct GadgetData {
    NqOBJ *model, *checkbox;
};

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    GadgetData *d = (NqOBJ *)cl == obj ? nullptr : (GadgetData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        d = (GadgetData *)NqCL_IADDR(cl, o);
        NqOBJ *window = nullptr, *packer = nullptr;
        NqTagGetS((NqTAG *)p3, NqWGA_Parent, &window, sizeof window, NqWGA_Model, &d->model, sizeof d->model,
                  NqTAG_END);
        NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &packer, NqTAG_END);
        d->checkbox = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqTAG_END);
        NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, d->checkbox, NqTAG_END);
        NqSendMsg(d->checkbox, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
                  NqIntToWord(BENCHGADGET_M_SIMULATION), NqTAG_END);
        return o;
    }
    case NqRM_DELETE:
        NqSendMsg(d->checkbox, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                  NqIntToWord(BENCHGADGET_M_SIMULATION), NqTAG_END);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_NEEDSUPDATE:
        if (NqWordToInt(p3) == 0 || NqWordToInt(p3) == NqLEVA_Simulation) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        NqOWuSetIntGad((NqOBJ *)p3, d->checkbox, NqLEVA_Simulation, NqGCBA_Checked);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case BENCHGADGET_M_SIMULATION: NqOWuSetInt(d->model, NqLEVA_Simulation, NqWordToInt(p3)); return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqAPP *app()
{
    static NqAPP *the_app = [] {
        char home[] = "/tmp/nqbenchedit-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchedit", NqTAG_END);
        if (!a || !NqRegisterWinClasses(a) || !NqRegisterPackerClass(a) || !NqRegisterGadClasses(a) ||
            !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a))
            abort();
        if (!NqClassCreate(NqCLID_PROPERTIESGADGETS, CLID_BENCHGADGET, gadget_dispatch, (int)sizeof(GadgetData),
                           NqRCA_Name, "benchgadget", NqTAG_END))
            abort();
        NqSendClassMsgA3(NqCLID_PROPERTIESGADGETS, NqPRPGADM_INSTALLPRPGADCLASS, NqIntToWord(CLID_BENCHGADGET),
                         NqIntToWord(NqCLID_LEVEL), NqIntToWord(NqPRPGADT_SPECIFIC));
        return a;
    }();
    return the_app;
}

// N selected levels in a layer and a properties window on them: a click on its check box.
void BM_CheckboxClick(benchmark::State &state)
{
    app();
    const int n = (int)state.range(0);
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    for (int i = 0; i < n; i++) {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqSendMsgA(layer, NqOLAYM_INSERT, o);
        NqSendMsgA(layer, NqOLAYM_SELECTOBJ, o);
    }
    NqOBJ *win = NqHostPropWinOpen(layer, NULL, NULL);
    NqOBJ *gadget = NqHostPropWinGadget(win, 0);
    if (!gadget) {
        state.SkipWithError("no gadget for the selection");
        return;
    }
    NqOBJ *checkbox = ((GadgetData *)NqCL_IADDR(NqClassFind(CLID_BENCHGADGET), gadget))->checkbox;
    NqINT on = 0;
    for (auto _ : state) {
        on = !on;
        NqHostGadChooseInt(checkbox, on);
    }
    state.SetItemsProcessed(state.iterations() * n);
    NqObjectDelete(win);
    NqObjectDelete(layer);
}

// The same edit on plain structs: each object's old value kept, the new one stored.
struct Plain {
    int simulation;
};

void BM_PlainWrite(benchmark::State &state)
{
    const int n = (int)state.range(0);
    std::vector<Plain> objects(n, Plain{0});
    std::vector<std::vector<int>> undo;
    int on = 0;
    for (auto _ : state) {
        on = !on;
        std::vector<int> old;
        old.reserve(n);
        for (Plain &p : objects) {
            old.push_back(p.simulation);
            p.simulation = on;
        }
        undo.push_back(std::move(old));
        if (undo.size() > 100) undo.erase(undo.begin());
        benchmark::DoNotOptimize(objects.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_CheckboxClick)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWrite)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Per size, the click against the plain write; then each size's click against the click on a
    // tenth of its objects (10 when the time per object is flat).
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_CheckboxClick/100", "BM_PlainWrite/100"},
                               {"BM_CheckboxClick/1000", "BM_PlainWrite/1000"},
                               {"BM_CheckboxClick/10000", "BM_PlainWrite/10000"},
                               {"BM_CheckboxClick/1000", "BM_CheckboxClick/100"},
                               {"BM_CheckboxClick/10000", "BM_CheckboxClick/1000"}});
    return 0;
}
