// The bistatic object's rebuild: 10,000 bistatic objects whose targets moved, each sent
// NqBISTATICM_UPDATEELLIPSOID (both spheres reshaped through their messages), against a plain
// loop computing the same two ellipsoids' centres and axes with Eigen.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <eigen3/Eigen/Dense>
#include <string>
#include <vector>

#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/bistatic/nqbistatic.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

const int OBJECTS = 10000;

struct Scene {
    std::vector<NqOBJ *> objects;
    std::vector<Eigen::Vector3d> targets;
};

Eigen::Vector3d target_of(int i) { return Eigen::Vector3d(1 + (i % 7) * 0.01, 1 + (i % 13) * 0.01, (i % 5) * 0.01); }

Scene &scene()
{
    static Scene s = [] {
        Scene s;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchbistatic", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/libnqbistatic" + NqPLUGIN_SUFFIX;
        if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        const NqVECTOR r = {0, 0, 0}, x = {2, 0, 0}, t = {1, 1, 0};
        for (int i = 0; i < OBJECTS; i++) {
            NqOBJ *o =
                (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqBISTATICA_ReceiverPosition, &r,
                                        NqBISTATICA_TransmitterPosition, &x, NqBISTATICA_TargetPosition, &t, NqTAG_END);
            if (!o) abort();
            // The target moves (kept in object space, the rebuild below is what is measured).
            NqVECTOR *points = nullptr;
            NqGetAttrs(o, NqPRIMA_Points, &points, NqTAG_END);
            const Eigen::Vector3d m = target_of(i);
            points[2] = NqVECTOR{m.x(), m.y(), m.z()};
            s.objects.push_back(o);
            s.targets.push_back(m);
        }
        return s;
    }();
    return s;
}

void BM_UpdateEllipsoid(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state)
        for (NqOBJ *o : s.objects) benchmark::DoNotOptimize(NqSendMsgA(o, NqBISTATICM_UPDATEELLIPSOID, NULL));
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}

// The baseline: the outer and inner offset points and the centre and three axes of both
// ellipsoids (width 100 m, confidence 0.8) in a plain loop.
void BM_EigenAxesLoop(benchmark::State &state)
{
    Scene &s = scene();
    const Eigen::Vector3d r(0, 0, 0), x(2, 0, 0);
    const double step = 100e-6 / 0.8;
    for (auto _ : state) {
        for (const Eigen::Vector3d &p : s.targets) {
            const Eigen::Vector3d e1 = (p - r).normalized(), e2 = (p - x).normalized(), h = (e1 + e2).normalized();
            const double g = h.dot(e1) + h.dot(e2), t = step / g;
            for (double sign : {1.0, -1.0}) {
                const Eigen::Vector3d q = p + sign * t * h, u = (x - r).normalized();
                const Eigen::Vector3d n = (q - r).cross(q - x).normalized();
                const double a = ((q - r).norm() + (q - x).norm()) / 2, c = (x - r).norm() / 2;
                const Eigen::Vector3d centre = (r + x) / 2, major = a * u;
                const Eigen::Vector3d minor = n.cross(u).normalized() * std::sqrt(std::max(0.0, a * a - c * c));
                const Eigen::Vector3d third = major.cross(minor).normalized() * minor.norm();
                benchmark::DoNotOptimize(centre);
                benchmark::DoNotOptimize(third);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * OBJECTS);
}

BENCHMARK(BM_UpdateEllipsoid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenAxesLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_UpdateEllipsoid", "BM_EigenAxesLoop"}});
    return 0;
}
