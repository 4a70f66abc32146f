// Layout of widget trees in nested packers: the request (GET of the minimum
// size) and one refresh, for 10, 100 and 1000 widgets. The time per widget
// should not grow with the tree; a plain C++ layout of the same tree is the
// baseline.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nqwin/nqwindow.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"

namespace {

// The benchmark sizes are powers of this number, so the tree comes out even: 1000 widgets need 1 +
// 10 + 100 = 111 packers above them.
constexpr int kFanout = 10;

// ---- the system's tree: packers of packers, ten slaves each, orientation alternating ----
NqOBJ *build(int widgets, int orientation)
{
    NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
    for (int i = 0; i < kFanout; i++) {
        // Above ten widgets a slave is itself a packer with a tenth of them, turned the other way;
        // at ten or fewer the slaves are leaves. Flipping with 1 - orientation relies on the two
        // orientation values being 0 and 1.
        NqOBJ *slave = widgets > kFanout ? build(widgets / kFanout, 1 - orientation)
                                         : (NqOBJ *)NqObjectCreate(NqCLID_WIDGET, NqWGA_MinWidth, NqIntToWord(20 + i),
                                                                   NqWGA_MinHeight, NqIntToWord(10), NqTAG_END);
        // The padding of 1 on each side is what the plain version counts as 2 per slave in width.
        NqSendMsg(p, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(NqPAPF_EXPAND | NqPAPF_FILLX),
                  NqPA_PadX, NqIntToWord(1), NqTAG_END);
    }
    return p;
}

void BM_Layout(benchmark::State &state)
{
    const int n = (int)state.range(0);
    NqOBJ *top = build(n, NqPAOF_VERTICAL);
    int w = 0, h = 0;
    for (auto _ : state) {
        // The minimum is asked for first because the size set next depends on it. The extra 100
        // each way gives the expanding slaves spare room to share.
        NqGetAttrs(top, NqWGA_MinWidth, &w, NqWGA_MinHeight, &h, NqTAG_END);
        NqSetAttrs(top, NqWGA_Left, NqIntToWord(0), NqWGA_Top, NqIntToWord(0), NqWGA_Width, NqIntToWord(w + 100),
                   NqWGA_Height, NqIntToWord(h + 100), NqTAG_END);
        NqSendMsgA3(top, NqWGM_REFRESH, NULL, NULL, NULL);
        benchmark::DoNotOptimize(w + h);
    }
    // The rate is widgets times iterations over time, and kInvert turns it into seconds per
    // widget: 1000 widgets at 50 microseconds an iteration give 5e-8, or 50 ns.
    state.counters["per_widget"] =
        benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    NqObjectDelete(top);
}

// ---- baseline: the same tree of plain C++ boxes, measured and arranged by virtual calls ----
struct Box {
    // The minimum comes up from measure(), or from build_plain() for a leaf; position and size
    // come down from arrange().
    int min_w = 0, min_h = 0, x = 0, y = 0, w = 0, h = 0;
    // Virtual because a Line is deleted through a unique_ptr to Box.
    virtual ~Box() = default;
    virtual void measure() {}
    virtual void arrange(int ax, int ay, int aw, int ah) { x = ax, y = ay, w = aw, h = ah; }
};

struct Line : Box {
    bool horizontal;
    std::vector<std::unique_ptr<Box>> slaves;
    explicit Line(bool hor) : horizontal(hor) {}
    void measure() override
    {
        // Cleared because the benchmark measures the same tree again and again; without it the
        // sums would keep growing.
        min_w = min_h = 0;
        for (auto &s : slaves) {
            s->measure();
            // Along the line the sizes add up, across it the largest counts. Ten leaves 20 to 29
            // wide need 245 + 20 = 265 by 10 in a row, but 31 by 100 in a column.
            if (horizontal) {
                min_w += s->min_w + 2;
                min_h = std::max(min_h, s->min_h);
            } else {
                min_h += s->min_h;
                min_w = std::max(min_w, s->min_w + 2);
            }
        }
    }
    void arrange(int ax, int ay, int aw, int ah) override
    {
        Box::arrange(ax, ay, aw, ah);
        // Needs a preceding measure() for the minimum and at least one slave, or it divides by
        // zero. The column of ten given 131 by 200 has (200 - 100) / 10 = 10 extra, so its slaves
        // become 129 by 20. A remainder is left unused at the end.
        const int extra = ((horizontal ? aw - min_w : ah - min_h) / (int)slaves.size());
        int cx = ax + 1, cy = ay;
        for (auto &s : slaves) {
            if (horizontal) {
                s->arrange(cx, cy, s->min_w + extra, ah);
                // The 2 is the right padding of this slave and the left padding of the next.
                cx += s->min_w + extra + 2;
            } else {
                s->arrange(ax + 1, cy, aw - 2, s->min_h + extra);
                cy += s->min_h + extra;
            }
        }
    }
};

std::unique_ptr<Box> build_plain(int widgets, bool horizontal)
{
    auto line = std::make_unique<Line>(horizontal);
    for (int i = 0; i < kFanout; i++) {
        if (widgets > kFanout) {
            line->slaves.push_back(build_plain(widgets / kFanout, !horizontal));
        } else {
            auto leaf = std::make_unique<Box>();
            // The same minimum sizes as the leaves in build(), which has to hold for the two
            // layouts to be comparable.
            leaf->min_w = 20 + i;
            leaf->min_h = 10;
            line->slaves.push_back(std::move(leaf));
        }
    }
    return line;
}

void BM_PlainLayout(benchmark::State &state)
{
    const int n = (int)state.range(0);
    // false means vertical, matching the top packer of BM_Layout.
    std::unique_ptr<Box> top = build_plain(n, false);
    for (auto _ : state) {
        // measure() has to come first: arrange() takes its spare room from the minimum sizes just
        // computed.
        top->measure();
        top->arrange(0, 0, top->min_w + 100, top->min_h + 100);
        benchmark::DoNotOptimize(top->w);
    }
    state.counters["per_widget"] =
        benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Layout)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_PlainLayout)->Arg(10)->Arg(100)->Arg(1000);

// Prints the time per widget of each size and its ratios: to the smallest tree
// (growth) and to the plain C++ layout of the same tree (baseline).
class PerWidgetReporter : public benchmark::ConsoleReporter {
  public:
    // Passes the runs on to the console reporter, then keeps the per-widget counter under the
    // run's name, such as "BM_Layout/100". A second run with that name replaces the first.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            auto it = r.counters.find("per_widget");
            if (it != r.counters.end()) per_widget_[r.benchmark_name()] = it->second.value;
        }
    }
    // The comparison waits until here because it needs results from both benchmarks and from the
    // smallest size.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printf("\n");
        for (int n : {10, 100, 1000}) {
            const std::string sys = "BM_Layout/" + std::to_string(n), plain = "BM_PlainLayout/" + std::to_string(n);
            // A size left out by a command-line filter is skipped. Testing with count() also
            // matters because operator[] would add a zero entry to the map.
            if (!per_widget_.count(sys) || !per_widget_.count(plain)) continue;
            const double t = per_widget_[sys], base = per_widget_[plain];
            // Without a result for 10 widgets the size is compared with itself, and growth prints
            // as 1.00.
            const double first = per_widget_.count("BM_Layout/10") ? per_widget_["BM_Layout/10"] : t;
            printf("%4d widgets: %8.1f ns per widget (plain C++ %6.1f ns, ratio %5.1f); growth against 10: %5.2f\n", n,
                   t * 1e9, base * 1e9, base > 0 ? t / base : 0.0, first > 0 ? t / first : 0.0);
        }
    }

  private:
    std::map<std::string, double> per_widget_;
};

} // namespace

int main(int argc, char **argv)
{
    // The application keeps its registry and log in the user's home: give it a temporary one.
    char home[] = "/tmp/nqbenchlayout-XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("HOME", home, 1);
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchlayout", NqTAG_END);
    if (!app || !NqRegisterPackerClass(app)) {
        fprintf(stderr, "cannot create the application\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    PerWidgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The application goes before its home folder, since it keeps files there. The error_code
    // overload doesn't throw, so a failed clean-up leaves the exit status alone.
    NqAppDelete(app);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
