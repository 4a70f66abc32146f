// One redraw of the function editor's plot at a width of 1200 pixels with y, y' and y'' of a
// sequence of 20 segments, against evaluating the same samples (every third pixel) with Get_y,
// Get_y_dx and Get_y_dxdx.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>

#include "bench_ratio.h"
#include "bench_util.h"
#include "chrono/chfunction.h"
#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace {

using namespace chrono;

// Compares redrawing a plot of three curves with the bare cost of computing their samples. setup()
// builds a sequence of sines, gives it to a small model class defined here, opens the editor on
// that model and switches on both derivative curves through the plot's menu. The redraw benchmark
// then sends refresh messages to the plot, while the other evaluates the sequence directly over
// the x range read from the editor, so both cover the same samples.
constexpr int kWidth = 1200, kSegments = 20;
constexpr NqCLID kHolder = 3397;
constexpr NqINT kFunctionTag = 3397500;

// A model that holds its own copy of the function it is given.
void *holder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Instance data is touched only when obj is a real object; a message whose obj is the class
    // itself goes to the superclass.
    if ((NqOBJ *)cl != obj && (method == NqRM_SET || method == NqRM_GET)) {
        ChFunction **kept = (ChFunction **)NqCL_IADDR(cl, obj);
        NqTAG *state = (NqTAG *)p3, *t;
        while (state && (t = NqTagNext(&state)) != NULL) {
            if (t->ident != kFunctionTag) continue;
            // A get hands out the model's own pointer, not a copy: the caller must not delete it,
            // and the next set makes it stale.
            if (method == NqRM_GET) {
                *(ChFunction **)t->value = *kept;
            } else if (t->value) {
                // The model owns its duplicate, so the old one goes before the new one is stored.
                // A null value in the tag leaves the kept function as it is.
                delete *kept;
                *kept = ((ChFunction *)t->value)->new_Duplicate();
            }
        }
        return (void *)1;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Picks the item of that text of the plot's pop-up menu.
void pick(NqOBJ *plot, const char *text)
{
    NqOBJ *menu = nullptr;
    const NqNewMenu *items = nullptr;
    NqGetAttrs(plot, NqWA_PopupMenu, &menu, NqTAG_END);
    NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
    // Counts items and sub-items, bars included, but not titles. For a title, "A", a bar and "B",
    // picking "B" sends index 2.
    int index = 0;
    for (const NqNewMenu *i = items; i && i->type != NqNM_END; i++) {
        if (i->type != NqNM_ITEM && i->type != NqNM_SUB) continue;
        // NqNM_BAR is a marker compared as a pointer; this test must come first, so that strcmp
        // never reads it as text.
        if (i->text != NqNM_BAR && strcmp(i->text, text) == 0) {
            NqSendMsgA3(menu, NqMENUM_PICK, NULL, NULL, NqIntToWord(index));
            return;
        }
        index++;
    }
    abort();
}

struct Setup {
    NqOBJ *editor = nullptr, *plot = nullptr, *dc = nullptr;
    double xmin = 0, xmax = 1;
    ChFunction_Sequence sequence;
};

Setup &setup()
{
    // Allocated once and never deleted, so the sequence keeps its address and no destructor runs
    // for it at exit.
    static Setup *s = [] {
        Setup *s = new Setup;
        NqAPP *a = nqbench::host_app("benchchrfunedit");
        if (!chrono::plugin_CreateGlobals(a) || !ChrRegisterFuncteditClass(a)) abort();
        if (!NqClassCreate(NqCLID_MODEL, kHolder, holder_dispatch, (int)sizeof(ChFunction *), NqRCA_Name, "holder",
                           NqTAG_END))
            abort();
        // Twenty segments of 0.5 each give a sequence of length 10; the sines differ in their
        // second argument, 1 to 20.
        for (int k = 0; k < kSegments; k++) s->sequence.InsertFunct(new ChFunction_Sine(0, 1 + k, 1), 0.5);
        // Works out the segments' start times, so it must follow the last insertion.
        s->sequence.Setup();
        NqOBJ *holder = (NqOBJ *)NqObjectCreate(kHolder, NqTAG_END);
        if (!holder) abort();
        NqSetAttrs(holder, kFunctionTag, &s->sequence, NqTAG_END);
        s->editor = (NqOBJ *)NqObjectCreate(CHRCLID_FUNCEDIT, NqWGA_Model, holder, CHRFUNEDITA_FunctionTag,
                                            NqIntToWord(kFunctionTag), NqTAG_END);
        if (!s->editor) abort();
        s->plot = chfunedit::PlotArea(s->editor);
        // The text must equal the menu's exactly, or pick() aborts.
        pick(s->plot, "Y' -1st deriv.(Speed)");
        pick(s->plot, "Y''-2nd deriv.(Accel.)");
        ChFile_ps_graph_setting g;
        NqGetAttrs(s->editor, CHRFUNEDITA_GraphSettings, &g, NqTAG_END);
        s->xmin = g.Xmin, s->xmax = g.Xmax;
        NqSetAttrs(s->plot, NqWGA_Width, NqIntToWord(kWidth), NqWGA_Height, NqIntToWord(500), NqTAG_END);
        NqGetAttrs(s->plot, NqWA_DrawContext, &s->dc, NqTAG_END);
        if (!s->dc) abort();
        return s;
    }();
    return *s;
}

void BM_PlotRedraw(benchmark::State &state)
{
    Setup &s = setup();
    NqWINDOWEVENT ev{};
    ev.type = NqWM_REFRESHWINDOW;
    ev.object = s.plot;
    for (auto _ : state) {
        // Empties the record before each redraw, so the count checked after the loop covers the
        // last redraw alone.
        NqRecDCClear(s.dc);
        NqSendMsgA3(s.plot, NqWM_REFRESHWINDOW, NULL, NULL, &ev);
    }
    // 399 samples joined by 398 lines per curve: 3 x (400 - 2) = 1194.
    if (NqRecDCCount(s.dc) < 3 * (kWidth / 3 - 2)) abort(); // the three curves were drawn
}

void BM_EvaluateSamples(benchmark::State &state)
{
    Setup &s = setup();
    const double xmin = s.xmin, xmax = s.xmax;
    for (auto _ : state) {
        double sum = 0;
        // i runs from 0 to 1194 in steps of 3, which makes 399 samples. With a range of 0 to 10, i
        // = 600 gives x = 5.
        for (int i = 0; i < kWidth - 3; i += 3) {
            const double x = xmin + i * (xmax - xmin) / kWidth;
            sum += s.sequence.Get_y(x) + s.sequence.Get_y_dx(x) + s.sequence.Get_y_dxdx(x);
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_PlotRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateSamples)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_PlotRedraw", "BM_EvaluateSamples"}});
    return 0;
}
