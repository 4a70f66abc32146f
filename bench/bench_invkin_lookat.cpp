// The inverse-kinematics handle and the look-at on their hot paths: a handle's binding pass
// over a skeleton of 10^4 joints (none inside its sphere, so only the distance test runs)
// against a plain loop mapping and measuring the joints, and one look-at evaluation (BEGIN and
// the rotation's TRANSFORMATTR) of each of 1,000 bound objects against a plain loop computing
// the same three rotations with NqMxWarp2VUnit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqttag.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqapp.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "plugins/objects/invkin/nqinvkin.h"
#include "plugins/objects/lookat/nqlookat.h"

#include "bench_ratio.h"
#include "support/host_libraries.h"

namespace {

// The joint and target counts also serve as items per iteration, which makes the reported rates
// per joint and per target.
const int JOINTS = 10000, TARGETS = 1000;

struct Scene {
    // Plain pointers, copied into the static Scene and kept until the process ends.
    NqOBJ *skeleton = nullptr, *handle = nullptr, *level = nullptr, *lookat = nullptr;
    std::vector<NqOBJ *> targets;
};

Scene &scene()
{
    // The inner s hides the static one while the scene is being built; it becomes the static's
    // value on return. Both pairs of benchmarks share this one scene.
    static Scene s = [] {
        Scene s;
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchinvkinlookat", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        for (const char *file : {"nqinvkin", "nqlookat"}) {
            // NqOpenHook gets a pointer into path, so the string has to live until the call
            // returns.
            const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + "/" + file + NqPLUGIN_SUFFIX;
            if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        }
        s.skeleton = (NqOBJ *)NqObjectCreate(NqCLID_SKELETON, NqTAG_END);
        std::vector<NqJOINT> joints(JOINTS);
        for (int i = 0; i < JOINTS; i++) {
            // Joints lie on a flat grid, 100 to a row, by remainder and integer division: joint
            // 1234 is at (34, 12, 0).
            joints[(size_t)i].position = {(double)(i % 100), (double)(i / 100), 0};
            // Makes one long chain: joint 0 has parent -1, the root, and any other joint hangs
            // from the one before it.
            joints[(size_t)i].parent = i - 1;
        }
        NqSetAttrs(s.skeleton, NqSKA_JointCount, NqIntToWord(JOINTS), NqSKA_Joints, joints.data(), NqTAG_END);
        // The nearest joint, at (0, 0, 0), is about 86.6 from this centre, and the direction point
        // is 1 away from it. BM_DistanceLoop repeats both the centre and the radius 1.0, so a
        // change here has to be made there as well.
        NqVECTOR c = {-50, -50, -50}, d = {-50, -49, -50};
        s.handle = (NqOBJ *)NqObjectCreate(NqCLID_INVKIN, NqINVKINA_Position, &c, NqINVKINA_Direction, &d, NqTAG_END);
        s.level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqVECTOR p = {5, 0, 0}, q = {5, 0, 1};
        s.lookat = (NqOBJ *)NqObjectCreate(NqCLID_LOOKAT, NqLOOKATA_Position, &p, NqLOOKATA_Direction, &q, NqTAG_END);
        if (!s.skeleton || !s.handle || !s.level || !s.lookat) abort();
        NqSendMsgA3(s.level, NqLEVM_ADDTAIL, NULL, NULL, s.lookat);
        for (int i = 0; i < TARGETS; i++) {
            NqOBJ *t = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
            NqSendMsgA3(s.level, NqLEVM_ADDTAIL, NULL, NULL, t);
            // Targets fill a 10 x 10 x 10 grid: i=257 gives (7, 5, 2).
            NqVECTOR at = {(double)(i % 10), (double)(i / 10 % 10), (double)(i / 100)};
            NqSetAttrs(t, NqPRIMA_Position, &at, NqTAG_END);
            // A target joins the level and gets its position before it is bound to the look-at.
            NqSendMsgA3(s.lookat, NqCONSTRUCTORM_BIND, NULL, NULL, t);
            s.targets.push_back(t);
        }
        // The configuration is recorded, then the position moves.
        NqFLOAT w = 1;
        // One BEGIN, for the first target only, comes before the move. If the position were
        // changed first, the old and new viewpoints would be the same and there would be no turn
        // to compute.
        NqSendMsgA3(s.lookat, NqCONSTRUCTORM_BEGIN, s.targets[0], &w, NULL);
        // BM_Warp2VLoop holds this point as pos and the starting point {5, 0, 0} as origpos; the
        // three places have to stay equal for the comparison to mean anything.
        NqVECTOR moved = {0, 5, 2};
        NqSetAttrs(s.lookat, NqLOOKATA_Position, &moved, NqTAG_END);
        return s;
    }();
    return s;
}

void BM_InvKinBind(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(NqSendMsgA3(s.handle, NqCONSTRUCTORM_NEWCHOR, NULL, NULL, s.skeleton));
    state.SetItemsProcessed(state.iterations() * JOINTS);
}

// The baseline: each joint through the skeleton-to-handle matrix and measured from the centre.
void BM_DistanceLoop(benchmark::State &state)
{
    Scene &s = scene();
    // Receives a pointer from the skeleton's attribute; the loop only reads through it and doesn't
    // free it.
    NqJOINT *joints = nullptr;
    NqGetAttrs(s.skeleton, NqSKA_Joints, &joints, NqTAG_END);
    NqMATRIX H;
    // The identity leaves the positions unchanged, but the loop still pays for one matrix
    // transform per joint.
    NqMxIdentity(H);
    const NqVECTOR centre = {-50, -50, -50};
    for (auto _ : state) {
        int inside = 0;
        for (int i = 0; i < JOINTS; i++) {
            NqVECTOR p;
            NqMxTransform(&p, H, &joints[i].position);
            // The comparison adds 0 or 1. With the centre at least 86.6 from any joint, inside
            // stays 0, and DoNotOptimize keeps the compiler from dropping the loop.
            inside += VDist(&p, &centre) <= 1.0;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * JOINTS);
}

void BM_LookAtPass(benchmark::State &state)
{
    Scene &s = scene();
    // Built once, since the same attribute, NqPRIMA_MatrixRotate, is evaluated for each target.
    NqACPOINTCONTEXT ctx = {1, (NqINT)sizeof(NqVECTOR), NqTID_VECTOR, 1.0, NqPRIMA_MatrixRotate, 0, 0, NULL, NULL};
    for (auto _ : state) {
        for (NqOBJ *t : s.targets) {
            NqFLOAT w = 1;
            // Reset for each target, because TRANSFORMATTR receives its address and a value left
            // by the previous target would otherwise go in as input.
            NqVECTOR hpb = {0, 0, 0};
            // BEGIN names the target that the following TRANSFORMATTR evaluates, so the two stay
            // together and in this order.
            NqSendMsgA3(s.lookat, NqCONSTRUCTORM_BEGIN, t, &w, NULL);
            NqSendMsgA3(s.lookat, NqCONSTRUCTORM_TRANSFORMATTR, t, &ctx, &hpb);
            benchmark::DoNotOptimize(hpb);
        }
    }
    state.SetItemsProcessed(state.iterations() * TARGETS);
}

// The baseline: the heading, pitching and banking turns of each target about its origin, their
// product applied to its matrix and taken to intuitive form.
void BM_Warp2VLoop(benchmark::State &state)
{
    Scene &s = scene();
    std::vector<NqVECTOR> origins;
    // Origins are taken to absolute space before the timed loop, so the baseline measures the
    // rotations and not these messages.
    for (NqOBJ *t : s.targets) {
        NqVECTOR o = {0, 0, 0};
        NqSendMsgA3(t, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &o);
        origins.push_back(o);
    }
    const NqVECTOR up = {0, 0, 1}, pos = {0, 5, 2}, origpos = {5, 0, 0};
    for (auto _ : state) {
        for (const NqVECTOR &o : origins) {
            NqVECTOR from, to, e1, e2, axis;
            // from lies along the line between the old position and the target, to along the line
            // between the new position and the target; the turns below carry the first onto the
            // second.
            VSub(&from, &o, &origpos);
            VNorm(&from);
            VSub(&to, &o, &pos);
            VNorm(&to);
            const NqVECTOR zero = {0, 0, 0};
            // Heading is a turn about up, so both directions are flattened onto the plane across
            // it: (0.6, 0, 0.8) becomes (0.6, 0, 0). That shortens them, hence the second
            // normalising before NqMxWarp2VUnit, which takes unit vectors.
            VPtoPlane(&e1, &from, &zero, &up);
            VPtoPlane(&e2, &to, &zero, &up);
            VNorm(&e1);
            VNorm(&e2);
            NqMATRIX M, m, A, N, I;
            NqMxWarp2VUnit(M, &o, &e1, &e2, &up);
            // The heading turn is applied to from first; what still separates it from to is the
            // pitch, about the axis perpendicular to both.
            NqVECTOR turned = from;
            NqMxFTransformL(&turned, M);
            VCross(&axis, &turned, &to);
            VNorm(&axis);
            NqMxWarp2VUnit(m, &o, &turned, &to, &axis);
            NqMxFConcatLeft(M, m);
            // Up is turned onto itself, a zero angle, so this changes nothing in the result but
            // keeps the cost of the third rotation in the baseline.
            NqMxWarp2VUnit(m, &o, &up, &up, &from);
            NqMxFConcatLeft(M, m);
            // The target's own matrix is taken as a pure translation to its origin, then joined
            // with the accumulated turns in M.
            NqMxTranslate(A, o.r, o.s, o.t);
            NqMxConcat(N, M, A);
            NqMxToIntui(I, N, NULL);
            benchmark::DoNotOptimize(I[2][0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * TARGETS);
}

// No fixed iteration count here, so the names carry no suffix and main can list them bare.
BENCHMARK(BM_InvKinBind)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DistanceLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAtPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Warp2VLoop)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv, {{"BM_InvKinBind", "BM_DistanceLoop"}, {"BM_LookAtPass", "BM_Warp2VLoop"}});
    return 0;
}
