// The UV-set page's value refresh over a UV set of about 10^3, 10^4 and 10^5 selected points
// (weights set), against a plain loop asking the set for the same per-point values (weight and
// vertex sharpness) with no page around it: the ratio per size shows that the page costs the
// same per point at every size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <map>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqchannel.h"
#include "nqgad/nqgadstandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsubdiv.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "sdsgad/p3sdsuvset.h"

#include "bench_ratio.h"

namespace {

// The layer takes the set in and supplies the list, so free_scenes deletes neither of them by
// itself; list and set are only kept here for the timed loops.
struct Scene {
    NqOBJ *layer = nullptr, *page = nullptr, *list = nullptr, *set = nullptr, *window = nullptr;
    int points = 0;
};

// Keyed by side, not by point count. Both benchmarks of one side get the same entry, so the page
// and the plain loop work on the same set.
std::map<int, Scene *> &scenes()
{
    static std::map<int, Scene *> made;
    return made;
}

// The scenes go before the program ends: the page, its window, then the layer with the set.
void free_scenes()
{
    for (auto &entry : scenes()) {
        Scene *s = entry.second;
        // The page was created with the window as its parent and the layer as its model, so it
        // goes before both. The null check covers members that were never filled in.
        for (NqOBJ *o : {s->page, s->window, s->layer})
            if (o) NqObjectDelete(o);
        delete s;
    }
    // The entries point to deleted scenes by now; emptying the map makes a later call of scene
    // build a new one.
    scenes().clear();
}

NqAPP *application()
{
    // The lambda runs at the first call only, so the classes are registered once for all sizes.
    // HOME is changed before the application is created; if the folder can't be made, HOME stays
    // as it was and the run goes on.
    static NqAPP *a = [] {
        char home[] = "/tmp/nqbenchuvsetpage-XXXXXX";
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchuvsetpage", NqTAG_END);
        if (!app || !NqRegisterSystemClasses(app) || !NqRegisterCodeClasses(app) || !NqRegisterWinClasses(app) ||
            !NqRegisterPackerClass(app) || !NqRegisterGadClasses(app) || !NqRegisterObjClasses(app) ||
            !NqRegisterLayerClasses(app) || !NqRegisterFloatChannelClass(app) || !NqRegisterSubdivisionClass(app) ||
            !NqRegisterSDSUVSetClass(app) || !NqRegisterSDSUVSetPropertyGadgetClass(app))
            abort();
        return app;
    }();
    return a;
}

// A UV set of side x side points in quads, every point selected and weighted, shown by a page.
Scene &scene(int side)
{
    // A reference to the map's slot: a new side gets a null pointer there, and the assignment
    // below stores the scene in the map itself.
    Scene *&s = scenes()[side];
    if (s) return *s;
    application();
    s = new Scene;
    std::vector<NqVECTOR> points;
    // Row by row, so point (x, y) has index y * side + x. Coordinates start at 0 and stay below 1:
    // with side 32 the last one is 31 / 32 = 0.96875.
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) points.push_back(NqVECTOR{(double)x / side, (double)y / side, 0});
    std::vector<NqINT> corners;
    std::vector<NqSUBDIVFACE> faces;
    for (int y = 0; y + 1 < side; y++)
        for (int x = 0; x + 1 < side; x++) {
            // The corners run around the quad. With side 32, the cell x = 0, y = 1 has p = 32 and
            // gives 32, 33, 65, 64. The loops stop one short of side because each cell reaches to
            // the next row and column.
            const NqINT p = y * side + x;
            corners.insert(corners.end(), {p, p + 1, p + side + 1, p + side});
        }
    // The faces keep pointers into corners, so they are made only after it has stopped growing; a
    // later insert could move its storage. Side 32 gives 31 x 31 = 961 faces from 3844 corners.
    for (size_t f = 0; f < corners.size() / 4; f++) {
        NqSUBDIVFACE face = {};
        face.vcount = 4;
        face.vertexindices = &corners[f * 4];
        faces.push_back(face);
    }
    s->points = side * side;
    s->set = (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSET, NqSUBDIVA_PointCount, NqIntToWord(s->points), NqSUBDIVA_Points,
                                     points.data(), NqSUBDIVA_FaceCount, NqIntToWord((NqINT)faces.size()),
                                     NqSUBDIVA_Faces, faces.data(), NqTAG_END);
    if (!s->set) abort();
    // The attribute gets the ID 0, the same number that BM_PlainPointLoop passes when it asks for
    // a point's value.
    NqTAG weight[] = {{NqSUBDIVA_PointwiseID, NqIntToWord(0)},
                      {NqSUBDIVA_PointwiseChannel, NqIntToWord(NqCLID_FLOATCHANNEL)},
                      {NqSUBDIVA_PointwiseType, NqIntToWord(NqTID_FLOAT)},
                      {NqSUBDIVA_PointwiseName, (void *)"Weight"},
                      {NqTAG_END, nullptr}};
    NqSendMsgA3(s->set, NqSUBDIVM_ADDPOINTWISEATTRIBUTE, NULL, NULL, weight);
    // One byte per point, nonzero for selected; the plain loop reads the selection back in the
    // same form.
    std::vector<NqUBYTE> all((size_t)s->points, 1);
    NqSetAttrs(s->set, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_POINT), NqSUBDIVA_SelectedVertices,
               all.data(), NqTAG_END);
    s->layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    NqSendMsgA3(s->layer, NqOLAYM_INSERT, NULL, NULL, s->set);
    NqSendMsgA3(s->layer, NqOLAYM_SELECTOBJ, NULL, NULL, s->set);
    NqGetAttrs(s->layer, NqOLAYA_SelectList, &s->list, NqTAG_END);
    s->window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
    s->page = (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSETPROPERTYGADGET, NqWGA_Parent, s->window, NqWGA_Model, s->layer,
                                      NqTAG_END);
    // The refresh sends this list with its message, so the run stops here when the layer gives
    // none.
    if (!s->list || !s->page) abort();
    return *s;
}

int side_of(const benchmark::State &state) { return (int)state.range(0); }

void BM_UVSetPageRefresh(benchmark::State &state)
{
    // Fetched before the loop, so that building the scene isn't timed.
    Scene &s = scene(side_of(state));
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.page, NqPRPGADM_DOUPDATE, NULL, NULL, s.list));
    state.counters["points"] = s.points;
}

// The baseline sends two messages for each selected point and reads the selection anew in every
// iteration. With side 32 and all points selected, that is 2 x 1024 = 2048 messages.
void BM_PlainPointLoop(benchmark::State &state)
{
    Scene &s = scene(side_of(state));
    for (auto _ : state) {
        NqUBYTE *selected = nullptr;
        NqINT count = 0;
        NqGetAttrs(s.set, NqSUBDIVA_SelectedVertices, &selected, NqSUBDIVA_PointCount, &count, NqTAG_END);
        double sum = 0;
        // Without a selection array the loop does nothing and the sum stays 0.
        for (NqINT i = 0; selected && i < count; i++) {
            if (!selected[i]) continue;
            double v[4] = {0, 0, 0, 0};
            NqINT sharp = 0;
            NqSendMsgA3(s.set, NqSUBDIVM_GETPOINTWISEVALUE, NqIntToWord(i), NqIntToWord(0), v);
            NqSendMsgA3(s.set, NqSUBDIVM_GETVERTEXSHARPNESS, NqIntToWord(i), NULL, &sharp);
            sum += v[0] + sharp;
        }
        // The sum is used for nothing else; this keeps the compiler from dropping it.
        benchmark::DoNotOptimize(sum);
    }
}

// The argument is the side: 32 gives 1024 points, 100 gives 10,000 and 317 gives 100,489.
BENCHMARK(BM_UVSetPageRefresh)->Arg(32)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPointLoop)->Arg(32)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Each name is the benchmark's name with its argument after a slash, so a change to the sizes
    // above has to be made here too.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_UVSetPageRefresh/32", "BM_PlainPointLoop/32"},
                               {"BM_UVSetPageRefresh/100", "BM_PlainPointLoop/100"},
                               {"BM_UVSetPageRefresh/317", "BM_PlainPointLoop/317"}},
                              true);
    // Only after the last run, since the benchmarks share the cached scenes.
    free_scenes();
    return 0;
}
