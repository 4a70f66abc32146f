// A USGS DEM of 1201 x 1201 elevations (a one-degree cell at 3 arc seconds, written by GDAL's
// USGSDEM driver) imported by the DEM format into a terrain surface of the host's scene, against
// GDAL reading the same file (RasterIO of its band) and a plain quad triangulation into arrays,
// in the same run.
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "core/nqvector.h"
#include "nqcode/nqcodestandin.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "plugins/io/dem/nqdemfmt.h"

namespace {

// 1200 steps of 3 arc seconds make 3600, one degree, and the samples on both edges count, hence
// 1201. The coordinates, the hill's centre at 600 and the item counts below all rest on this size.
constexpr int kSize = 1201;

struct Scene {
    NqOBJ *prims = nullptr, *root = nullptr;
};

// Built at the first call and kept for the run, so the benchmarks share one application and one
// scene. Both callers ask for it before their timed loop, which keeps the setup out of the
// figures.
const Scene &scene()
{
    static const Scene s = [] {
        NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "benchdem", NqTAG_END);
        // The chain stops at the first registration that fails. The classes have to be registered
        // before the two objects below can be created from their IDs.
        if (!app || !NqRegisterCodeClasses(app) || !NqRegisterObjClasses(app) || !NqRegisterLayerClasses(app) ||
            !RegisterNqdemfmtClass(app))
            abort();
        Scene made;
        made.prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        made.root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        if (!made.prims || !made.root || !NqHostSetSceneRoot(made.prims, made.root)) abort();
        return made;
    }();
    return s;
}

// The file, written once by GDAL from a grid in memory: a hill of 0 to 2000 m.
const std::string &file()
{
    static const std::string path = [] {
        GDALAllRegister();
        const std::string p = "/tmp/bench_dem_" + std::to_string(getpid()) + ".dem";
        GDALDriverH mem = GDALGetDriverByName("MEM"), dem = GDALGetDriverByName("USGSDEM");
        if (!mem || !dem) abort();
        GDALDatasetH grid = GDALCreate(mem, "", kSize, kSize, 1, GDT_Int16, NULL);
        if (!grid) abort();
        const double step = 1.0 / (kSize - 1);
        // GDAL's origin is the outer corner of the top left pixel, not its centre, hence the half
        // step on both axes. The centre of column 0 then lies at -120 and that of column 1200 at
        // -119; row 0 lies at 46 and row 1200 at 45, since the row step is negative.
        double transform[6] = {-120.0 - step / 2, step, 0, 46.0 + step / 2, 0, -step};
        GDALSetGeoTransform(grid, transform);
        OGRSpatialReferenceH srs = OSRNewSpatialReference(NULL);
        OSRImportFromEPSG(srs, 4326);
        char *wkt = NULL;
        // The export allocates the string, so it has to go back through CPLFree once the grid has
        // taken the projection.
        OSRExportToWkt(srs, &wkt);
        GDALSetProjection(grid, wkt);
        CPLFree(wkt);
        OSRDestroySpatialReference(srs);
        std::vector<short> heights((size_t)kSize * kSize);
        for (int r = 0; r < kSize; r++)
            for (int c = 0; c < kSize; c++) {
                // Both offsets run from -1 to 1 over the grid. At r = c = 600 the height is 2000;
                // in the middle of an edge it is 2000 / 5 = 400, and in a corner 2000 / 9, cut to
                // 222. All of them fit a short.
                const double dx = (c - 600) / 600.0, dy = (r - 600) / 600.0;
                heights[(size_t)r * kSize + c] = (short)(2000.0 / (1.0 + 4.0 * (dx * dx + dy * dy)));
            }
        if (GDALRasterIO(GDALGetRasterBand(grid, 1), GF_Write, 0, 0, kSize, kSize, heights.data(), kSize, kSize,
                         GDT_Int16, 0, 0) != CE_None)
            abort();
        GDALDatasetH out = GDALCreateCopy(dem, p.c_str(), grid, FALSE, NULL, NULL, NULL);
        if (!out) abort();
        // Closing the copy is what makes GDAL flush and finish the file, so it has to happen
        // before the path is handed to a reader.
        GDALClose(out);
        GDALClose(grid);
        atexit([] { unlink(file().c_str()); });
        return p;
    }();
    return path;
}

void BM_DemImport(benchmark::State &state)
{
    const Scene &s = scene();
    const std::string &name = file();
    for (auto _ : state) {
        // The importer is made, run and deleted inside the timing. Its result goes to the layer
        // passed here and outlives it, which is why the layer is emptied separately below.
        NqOBJ *io = (NqOBJ *)NqObjectCreate(NqCLID_NQDEMFMT, NqIEA_FileName, name.c_str(), NqIEA_Mode, NqIntToWord(1),
                                            NqIEA_PrimLayer, s.prims, NqTAG_END);
        if (!io || !NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NULL)) abort();
        NqObjectDelete(io);
        // Emptying the layer is left out of the time, and it keeps surfaces from piling up from
        // one iteration to the next.
        state.PauseTiming();
        NqSendMsgA3(s.prims, NqOLAYM_DELETEALL, NULL, NULL, NULL);
        state.ResumeTiming();
    }
    // 1201 * 1201 = 1,442,401 samples an iteration, the same count in all three benchmarks, so
    // their rates compare directly.
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// The baseline: GDAL reads the band, and the grid becomes points and quads.
void BM_GdalRasterIOQuads(benchmark::State &state)
{
    const std::string &name = file();
    // The arrays live outside the loop and keep their capacity, so after the first iteration the
    // baseline no longer pays for allocating them.
    std::vector<float> heights;
    std::vector<NqVECTOR> points;
    std::vector<int> quads;
    for (auto _ : state) {
        GDALDatasetH ds = GDALOpen(name.c_str(), GA_ReadOnly);
        if (!ds) abort();
        const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
        heights.resize((size_t)w * h);
        // GDAL converts to float while reading, whatever type the band has; the zero spacings mean
        // tightly packed rows, which the index r * w + c relies on.
        if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, heights.data(), w, h, GDT_Float32, 0, 0) !=
            CE_None)
            abort();
        GDALClose(ds);
        points.resize((size_t)w * h);
        for (int r = 0; r < h; r++)
            for (int c = 0; c < w; c++)
                points[(size_t)r * w + c] = NqVECTOR{(double)c, heights[(size_t)r * w + c] * 0.1, (double)r};
        quads.clear();
        quads.reserve((size_t)4 * (w - 1) * (h - 1));
        for (int r = 0; r + 1 < h; r++)
            for (int c = 0; c + 1 < w; c++) {
                // The corners go around the cell, not row by row: with w = 1201 the first quad is
                // 0, 1, 1202, 1201. Both loops stop one short of the edge, so a + w + 1 stays
                // inside the grid.
                const int a = r * w + c;
                quads.insert(quads.end(), {a, a + 1, a + w + 1, a + w});
            }
        benchmark::DoNotOptimize(points.data());
        benchmark::DoNotOptimize(quads.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// What the import's surface costs by itself: a polygonal subdivision surface of the same grid of
// points and quads made from arrays, without the file.
void BM_SubdivFromGrid(benchmark::State &state)
{
    std::vector<NqVECTOR> points((size_t)kSize * kSize);
    for (int r = 0; r < kSize; r++)
        for (int c = 0; c < kSize; c++) points[(size_t)r * kSize + c] = NqVECTOR{(double)c, 0.0, (double)r};
    std::vector<NqINT> indexes;
    // Four indexes for each of 1200 * 1200 cells, 5,760,000 in all, reserved at once so that
    // filling never reallocates.
    indexes.reserve((size_t)4 * (kSize - 1) * (kSize - 1));
    for (int r = 0; r + 1 < kSize; r++)
        for (int c = 0; c + 1 < kSize; c++) {
            const NqINT a = r * kSize + c;
            indexes.insert(indexes.end(), {a, a + 1, a + kSize + 1, a + kSize});
        }
    std::vector<NqSUBDIVFACE> faces(indexes.size() / 4);
    // Each face points into the index array instead of owning its corners. That array must
    // therefore be complete before this loop and stay unchanged as long as the faces are in use.
    for (size_t i = 0; i < faces.size(); i++) faces[i].vcount = 4, faces[i].vertexindices = &indexes[4 * i];
    // Called for its side effect: it registers the classes, without which the subdivision object
    // could not be created.
    scene();
    for (auto _ : state) {
        // Only creating and deleting the surface is timed; points, indexes and faces are made once
        // above and reused.
        NqOBJ *sds = (NqOBJ *)NqObjectCreate(
            NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((NqINT)points.size()), NqSUBDIVA_Points,
            points.data(), NqSUBDIVA_FaceCount, NqIntToWord((NqINT)faces.size()), NqSUBDIVA_Faces, faces.data(),
            NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END);
        if (!sds) abort();
        NqObjectDelete(sds);
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

BENCHMARK(BM_DemImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalRasterIOQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubdivFromGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The pairs name benchmarks by their registered names, so renaming a function above means
    // changing its string here.
    NqRunBenchmarksWithRatios(
        argc, argv, {{"BM_DemImport", "BM_GdalRasterIOQuads"}, {"BM_SubdivFromGrid", "BM_GdalRasterIOQuads"}});
    return 0;
}
