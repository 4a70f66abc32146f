// A subdivision surface of a row of quads built face by face, as a user builds one (four
// handles selected, then ADDFACE, then the four let go), against one SET of the same faces,
// over 10^3, 10^4 and 10^5 faces. The ratio should stay within a small factor and not grow with
// the faces.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "nqobj/nqobjstandin.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqapp.h"
#include "oops/nqtags.h"

#include "bench_ratio.h"

namespace {

NqAPP *application()
{
    static NqAPP *app = [] {
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchsdsaddface", NqTAG_END);
        if (!a || !NqRegisterObjClasses(a)) abort();
        return a;
    }();
    return app;
}

// A row of `faces` quads: points 2 x (faces + 1), face i on points 2i, 2i + 2, 2i + 3, 2i + 1.
struct Grid {
    std::vector<NqVECTOR> points;
    std::vector<NqINT> indices;
    std::vector<NqSUBDIVFACE> faces;
    explicit Grid(int count)
    {
        for (int i = 0; i <= count; i++) {
            points.push_back(NqVECTOR{(double)i, 0, 0});
            points.push_back(NqVECTOR{(double)i, 1, 0});
        }
        for (int i = 0; i < count; i++)
            for (int k : {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1}) indices.push_back(k);
        for (int i = 0; i < count; i++) faces.push_back({4, &indices[(size_t)i * 4], nullptr, nullptr, nullptr, 0});
    }
    NqOBJ *points_only() const
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((intptr_t)points.size()),
                                       NqSUBDIVA_Points, points.data(), NqTAG_END);
    }
};

void BM_AddFacePerFace(benchmark::State &state)
{
    application();
    const Grid grid((int)state.range(0));
    for (auto _ : state) {
        NqOBJ *sds = grid.points_only();
        for (size_t f = 0; f < grid.faces.size(); f++) {
            for (int c = 0; c < 4; c++)
                NqSendMsgA3(sds, NqPRIMM_SELECTHANDLE, NqIntToWord(grid.indices[f * 4 + (size_t)c]), NULL,
                            NqIntToWord(NqSUBDIVRES_POINT));
            NqSendMsgA3(sds, NqSUBDIVM_ADDFACE, NULL, NULL, NULL);
            for (int c = 0; c < 4; c++)
                NqSendMsgA3(sds, NqPRIMM_UNSELECTHANDLE, NqIntToWord(grid.indices[f * 4 + (size_t)c]), NULL,
                            NqIntToWord(NqSUBDIVRES_POINT));
        }
        NqObjectDelete(sds);
    }
}

void BM_FacesSetAtOnce(benchmark::State &state)
{
    application();
    const Grid grid((int)state.range(0));
    for (auto _ : state) {
        NqOBJ *sds = grid.points_only();
        NqSetAttrs(sds, NqSUBDIVA_FaceCount, NqIntToWord((intptr_t)grid.faces.size()), NqSUBDIVA_Faces,
                   grid.faces.data(), NqTAG_END);
        NqObjectDelete(sds);
    }
}

BENCHMARK(BM_AddFacePerFace)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacesSetAtOnce)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_AddFacePerFace/1000", "BM_FacesSetAtOnce/1000"},
                               {"BM_AddFacePerFace/10000", "BM_FacesSetAtOnce/10000"},
                               {"BM_AddFacePerFace/100000", "BM_FacesSetAtOnce/100000"}});
    return 0;
}
