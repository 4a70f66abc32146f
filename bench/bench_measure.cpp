// Rendering 1,000 distance measures into the recording render engine, against a plain loop
// that sends the engine the same surfaces, prepared once: the measure's own cost (its
// geometry, text layout and glyph outlines) on top of the surfaces it emits.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <deque>
#include <vector>

#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/measure/nqmsrdist.h"

#include "bench_ratio.h"

namespace {

// Compares rendering the measures with replaying what they emit. scene() sets up the application,
// the engine and the measures once, and prepare() renders them all, then turns the engine's log
// into messages with tag lists of their own. BM_RenderMeasures renders the measures again, while
// BM_PlainSurfaces sends the prepared messages straight to the engine. Both clear the log at the
// start of each iteration, so that cost falls on both sides.
constexpr int MEASURES = 1000;

// One message as the engine received it, with the values its tags point to.
struct Message {
    int method;
    NqCLID clid;
    // Closed by NqTAG_END. The pointers lead into the containers of the Scene, so a message is
    // usable only as long as its Scene.
    std::vector<NqTAG> tags;
};

struct Scene {
    NqOBJ *engine = nullptr;
    std::vector<NqOBJ *> measures;
    std::vector<Message> messages;
    // Stable storage of what the prepared tags point to.
    std::deque<NqVECTOR> vectors;
    // A deque's push_back leaves the existing elements where they are, so addresses taken earlier
    // stay valid; a vector would move them when it grows.
    std::deque<NqFLOAT> floats;
    std::deque<std::vector<NqVECTOR>> masks;
    std::deque<std::vector<NqVECTOR4>> points;
    std::deque<std::vector<NqFLOAT>> knots;
    std::deque<std::vector<NqCLID>> classes;
};

// Returns the measure's answer to the message; prepare() takes null as a failure. The tag list
// lives on the stack, for the length of the call.
void *render(NqOBJ *m, NqOBJ *engine)
{
    NqTAG render_tags[] = {{NqPRIMA_RenderEngine, engine}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, render_tags, nullptr, nullptr);
}

// The messages the measures sent, prepared to be sent again as they were.
void prepare(Scene &s)
{
    // Cleared first, so that the log holds just the messages of this one pass.
    NqHostRenderClear(s.engine);
    for (NqOBJ *m : s.measures)
        if (!render(m, s.engine)) abort();
    for (const NqRenderRecord &r : NqHostRenderLog(s.engine)) {
        Message msg{r.method, r.clid, {}};
        for (const auto &v : r.vectors) {
            s.vectors.push_back(v.second);
            msg.tags.push_back({v.first, &s.vectors.back()});
        }
        for (const auto &f : r.floats) {
            s.floats.push_back(f.second);
            msg.tags.push_back({f.first, &s.floats.back()});
        }
        if (!r.mask.empty()) {
            s.masks.push_back(r.mask);
            msg.tags.push_back({NqSURFA_Mask, s.masks.back().data()});
        }
        if (!r.points.empty()) {
            s.points.push_back(r.points);
            msg.tags.push_back({NqFPCUA_Points, s.points.back().data()});
            // Knots are stored only together with points, as the two describe one curve or
            // surface.
            s.knots.push_back(r.knots);
            msg.tags.push_back({NqFPCUA_Knots, s.knots.back().data()});
        }
        if (!r.render_classes.empty()) {
            s.classes.push_back(r.render_classes);
            // The 0 ends the list, since the tag carries a pointer and no count. It is appended
            // before data() is taken because the push may move the elements.
            s.classes.back().push_back(0);
            msg.tags.push_back({NqFRPAA_RenderClasses, s.classes.back().data()});
        }
        for (const auto &w : r.words) {
            const NqINT tag = w.first;
            // These tags were handled above from their own containers. Adding them here too would
            // list a tag twice, the second time with an integer where a pointer belongs. The four
            // named tags are skipped even if their container was empty.
            if (r.vectors.count(tag) || r.floats.count(tag) || tag == NqSURFA_Mask || tag == NqFPCUA_Points ||
                tag == NqFPCUA_Knots || tag == NqFRPAA_RenderClasses)
                continue;
            msg.tags.push_back({tag, NqIntToWord(w.second)});
        }
        msg.tags.push_back({NqTAG_END, nullptr});
        s.messages.push_back(std::move(msg));
    }
}

Scene &scene()
{
    // The Scene is allocated and never deleted, so the prepared pointers hold until the process
    // ends.
    static Scene *s = [] {
        char home[] = "/tmp/nqbenchmeasure-XXXXXX";
        // mkdtemp writes the final name into the array. HOME is changed before the application is
        // created, so that it starts with an empty home directory.
        if (mkdtemp(home)) setenv("HOME", home, 1);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchmeasure", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterRaytrClasses(a)) abort();
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        if (!NqLoadPluginLibrary(a, const_cast<char *>("nqmeasure"))) abort();
        Scene *sc = new Scene;
        sc->engine = (NqOBJ *)NqObjectCreate(NqCLID_FRBASE, NqTAG_END);
        if (!sc->engine) abort();
        for (int i = 0; i < MEASURES; i++) {
            // Lengths from 0.01 to about 100, in every direction, with the ray-trace and scanline forms.
            const NqFLOAT len = 0.01 + i * 0.1, t = i * 0.37;
            // The third component stretches the distance to about 1.044 * len: measure 999 has len
            // 99.91 and its points lie about 104.3 apart.
            NqVECTOR pts[2] = {{(NqFLOAT)i, 0, 0}, {i + len * cos(t), len * sin(t), len * 0.3}};
            // Every fourth measure gets flags 3 and the others 1, so 250 of the 1,000 take the
            // first form.
            NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqPRIMA_Points, pts, NqMSRBASEA_Flags,
                                               NqIntToWord(i % 4 ? 1 : 3), NqTAG_END);
            if (!m) abort();
            sc->measures.push_back(m);
        }
        prepare(*sc);
        return sc;
    }();
    return *s;
}

void BM_RenderMeasures(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        NqHostRenderClear(s.engine);
        for (NqOBJ *m : s.measures) benchmark::DoNotOptimize(render(m, s.engine));
    }
    // The number of messages from one pass over the measures, whatever the number of iterations.
    state.counters["surfaces"] = (double)s.messages.size();
}

void BM_PlainSurfaces(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        NqHostRenderClear(s.engine);
        for (Message &m : s.messages)
            benchmark::DoNotOptimize(NqSendMsgA2(s.engine, m.method, NqIntToWord(m.clid), m.tags.data()));
    }
}

BENCHMARK(BM_RenderMeasures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSurfaces)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_RenderMeasures", "BM_PlainSurfaces"}});
    return 0;
}
