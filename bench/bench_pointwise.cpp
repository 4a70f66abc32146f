// The point-wise value refresh of the property gadgets' attribute frame over 10^3, 10^4 and 10^5
// selected points (one triangle set, every point selected, one float attribute), against a plain
// loop over the same selection bytes and values doing the same comparison: the cost of asking
// each point's value through the object's method. The ratio should not grow with the points.
#include <benchmark/benchmark.h>
#include <math.h>
#include <stdlib.h>

#include <map>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "p3pointwise.h"

#include "bench_ratio.h"

namespace {

// Measures how long pointwise_refresh_values takes over a fully selected triangle set with one
// float attribute, next to a loop that makes the comparison on plain arrays. scene() keeps one
// Scene per point count, so both benchmarks of a given size work on matching data: the set
// receives the selection and values, and the Scene's vectors mirror them. SCHEME gives the refresh
// the triangle set's messages and tags, and the frame, filled by hand, names the attribute to
// read.
const p3::PointwiseScheme SCHEME = {0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    NqTRISM_SETPOINTWISEVALUE,
                                    NqTRISM_GETPOINTWISEVALUE,
                                    NqTRISM_ADDPOINTWISEATTRIBUTE,
                                    NqTRISM_REMOVEPOINTWISEATTRIBUTE,
                                    NqTRISA_PointwiseID,
                                    NqTRISA_PointwiseChannel,
                                    NqTRISA_PointwiseType,
                                    NqTRISA_PointwiseName,
                                    "NqTrisetAddPointwiseChannel",
                                    {NqPRIMA_PointCount, 0, 0}};
// The same ID must be used to add the attribute, to write its values and in the frame's entry, or
// the refresh would ask for a different attribute.
constexpr NqINT WEIGHT = 0x5000;

struct Scene {
    NqOBJ *layer = nullptr, *list = nullptr, *set = nullptr;
    std::vector<unsigned char> flags; // the baseline's copy of the selection
    std::vector<double> values;       // and of the values, four per point
    p3::PointwiseTable<4> frame{};
};

NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchpointwise", NqTAG_END);
        if (!a || !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a)) abort();
        return a;
    }();
    return app;
}

// The order matters: classes are registered before any object is made, the attribute is added
// before its values are written, and the set is selected before the list is fetched.
Scene *make_scene(int points)
{
    application();
    auto *s = new Scene;
    s->layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    s->set = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(points), NqTAG_END);
    if (!s->layer || !s->set) abort();
    NqSendMsgA(s->layer, NqRM_REF, NULL);
    NqSendMsgA3(s->layer, NqOLAYM_INSERT, NULL, NULL, s->set);
    NqSendMsgA3(s->layer, NqOLAYM_SELECTOBJ, NULL, NULL, s->set);
    NqTAG add[] = {{NqTRISA_PointwiseID, NqIntToWord(WEIGHT)},
                   {NqTRISA_PointwiseChannel, NqIntToWord(NqCLID_FLOATCHANNEL)},
                   {NqTRISA_PointwiseType, NqIntToWord(NqTID_FLOAT)},
                   {NqTRISA_PointwiseName, (void *)"Weight"},
                   {NqTAG_END, nullptr}};
    NqSendMsgA3(s->set, NqTRISM_ADDPOINTWISEATTRIBUTE, NULL, NULL, add);
    s->flags.assign((size_t)points, 1);
    NqSetAttrs(s->set, NqTRISA_SelectedVertices, s->flags.data(), NqTAG_END);
    // Every point holds 0.25, here and in the set, so the baseline never finds a conflict and
    // never stops early: 100,000 points mean 100,000 steps.
    s->values.assign((size_t)points * 4, 0.25);
    for (int i = 0; i < points; i++) {
        double v = 0.25;
        NqSendMsgA3(s->set, NqTRISM_SETPOINTWISEVALUE, NqIntToWord(i), NqIntToWord(WEIGHT), &v);
    }
    NqGetAttrs(s->layer, NqOLAYA_SelectList, &s->list, NqTAG_END);
    if (!s->list) abort();
    // Describes a single attribute: label, channel, type and ID repeat the tag list above, and
    // index 0 is its only entry.
    s->frame.bind();
    s->frame.tag_labels[0] = (char *)"Weight";
    s->frame.tag_channels[0] = NqCLID_FLOATCHANNEL;
    s->frame.tag_types[0] = NqTID_FLOAT;
    s->frame.tag_attribs[0] = WEIGHT;
    s->frame.tag_count = 1;
    s->frame.tag_index = 0;
    s->frame.prev_type = NqTID_FLOAT;
    return s;
}

Scene &scene(int points)
{
    static std::map<int, Scene *> scenes;
    // operator[] inserts a null pointer for a new count, and s refers to that slot, so the
    // assignment below stores the scene in the map. Later calls with the same count, from either
    // benchmark, build nothing.
    Scene *&s = scenes[points];
    if (!s) s = make_scene(points);
    return *s;
}

void BM_PointwiseRefresh(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    const p3::PointwiseHost host = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (auto _ : state) benchmark::DoNotOptimize(p3::pointwise_refresh_values(SCHEME, s.frame, host, s.list));
}

// The same walk over plain arrays: every selected point's value compared with the first.
void BM_PlainLoop(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    for (auto _ : state) {
        double first = 0;
        int conflict = 0;
        for (size_t i = 0; i < s.flags.size() && !conflict; i++) {
            if (!s.flags[i]) continue;
            double v = s.values[i * 4];
            // Point 0 supplies the reference value, which relies on it being selected, as every
            // point is here. A later value conflicts when it is more than 1e-5 away: 0.25002
            // would, 0.250005 would not.
            if (i == 0)
                first = v;
            else if (fabs(v - first) > 1e-5)
                conflict = 1;
        }
        benchmark::DoNotOptimize(conflict);
        benchmark::DoNotOptimize(first);
    }
}

BENCHMARK(BM_PointwiseRefresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Arg() appends the point count to the benchmark's name, so each pair carries that suffix, and
    // a size added above needs its own pair here.
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_PointwiseRefresh/1000", "BM_PlainLoop/1000"},
                               {"BM_PointwiseRefresh/10000", "BM_PlainLoop/10000"},
                               {"BM_PointwiseRefresh/100000", "BM_PlainLoop/100000"}});
    return 0;
}
