// The file-instance page's refresh (DOUPDATE, its own fields and the cube page's) over 1,000 and
// 10,000 selected file instances, against one plain pass reading the same 25 attributes of every
// file instance with one NqGetAttrs each: the page's cost of showing the selection's common
// values, conflict marks and enabled states on top of reading them. Another refresh over the
// same scene (a tool bar's, say) is measured by adding its benchmark next to these.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <map>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqprpgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "plugins/objects/fileinst/p3fileinst.h"
#include "primgad/p3cube.h"

#include "bench_ratio.h"

namespace {

struct Scene {
    NqOBJ *layer = nullptr;
    NqOBJ *window = nullptr;
    NqOBJ *page = nullptr;
    NqOBJ *list = nullptr;
    std::vector<NqOBJ *> finsts;
};

NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchfileinstpage", NqTAG_END);
        if (!a || !NqRegisterSystemClasses(a) || !NqRegisterCodeClasses(a) || !NqRegisterWinClasses(a) ||
            !NqRegisterGadClasses(a) || !NqRegisterObjClasses(a) || !NqRegisterLayerClasses(a) ||
            !NqRegisterFileInstanceClass(a) || !NqRegisterCubepropgadgetClass(a) ||
            !NqRegisterFileInstancePropGadgetClass(a))
            abort();
        return a;
    }();
    return app;
}

// A layer of `count` selected file instances with differing values (the fields show conflicts),
// and the properties window showing them.
Scene &scene(int count)
{
    static std::map<int, Scene *> scenes;
    Scene *&s = scenes[count];
    if (s) return *s;
    application();
    s = new Scene;
    s->layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
    if (!s->layer) abort();
    NqSendMsgA(s->layer, NqRM_REF, NULL);
    for (int i = 0; i < count; i++) {
        NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqFINSTA_FileName, i % 2 ? "a.nqd" : "b.nqd",
                                           NqFINSTA_AnimationType, NqIntToWord(i % 3), NqFINSTA_NumFrames,
                                           NqIntToWord(1 + i % 5), NqTAG_END);
        if (!f) abort();
        NqSendMsgA3(s->layer, NqOLAYM_INSERT, NULL, NULL, f);
        NqSendMsgA3(s->layer, NqOLAYM_SELECTOBJ, NULL, NULL, f);
        s->finsts.push_back(f);
    }
    s->window = NqHostPropWinOpen(s->layer, NULL, NULL);
    if (!s->window) abort();
    for (int i = 0; i < NqHostPropWinGadgetCount(s->window); i++)
        if (NqCL_ID(NqHostPropWinGadget(s->window, i)) == NqCLID_FILEINSTANCEPROPGADGET)
            s->page = NqHostPropWinGadget(s->window, i);
    NqGetAttrs(s->layer, NqOLAYA_SelectList, &s->list, NqTAG_END);
    if (!s->page || !s->list) abort();
    return *s;
}

void BM_FinstPageRefresh(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(NqSendMsgA3(s.page, NqPRPGADM_DOUPDATE, NULL, NULL, s.list));
}

void BM_PlainGetAttrs(benchmark::State &state)
{
    Scene &s = scene((int)state.range(0));
    NqVECTOR p0, p1, p2, p3;
    NqFLOAT width, height, depth, rounding;
    NqINT ints[14];
    char *name = nullptr, *format = nullptr, *current = nullptr;
    for (auto _ : state)
        for (NqOBJ *f : s.finsts)
            benchmark::DoNotOptimize(NqGetAttrs(
                f, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3, NqCUBEA_Width, &width,
                NqCUBEA_Height, &height, NqCUBEA_Depth, &depth, NqCUBEA_Rounding, &rounding, NqFINSTA_FileName, &name,
                NqFINSTA_Geometrics, &ints[0], NqFINSTA_Materials, &ints[1], NqFINSTA_Effects, &ints[2],
                NqFINSTA_FullGeometry, &ints[3], NqFINSTA_RenderInstance, &ints[4], NqFINSTA_NumFrames, &ints[5],
                NqFINSTA_FormatDigits, &ints[6], NqFINSTA_BaseIndex, &ints[7], NqFINSTA_Frame, &ints[8],
                NqFINSTA_FormatType, &ints[9], NqFINSTA_AnimationType, &ints[10], NqFINSTA_Format, &format,
                NqFINSTA_CurrentName, &current, NqFINSTA_TileAnimation, &ints[11], NqFINSTA_FlipAnimation, &ints[12],
                NqFINSTA_ReverseAnimation, &ints[13], NqTAG_END));
}

BENCHMARK(BM_FinstPageRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGetAttrs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_FinstPageRefresh/1000", "BM_PlainGetAttrs/1000"},
                               {"BM_FinstPageRefresh/10000", "BM_PlainGetAttrs/10000"},
                               {"BM_FinstPageRefresh/10000", "BM_FinstPageRefresh/1000"}});
    return 0;
}
