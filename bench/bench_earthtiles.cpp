// Cached elevation tiles as the earth's tile workers use them: 256 terrarium tiles of 256 x 256
// pixels in the tile cache, each acquired from the Amazon service (found cached, nothing
// fetched) and decoded into heights by the elevation tile, on 1 and on 8 threads, against
// libpng's png_read_image of the same files alone on one thread. Goal: within 1.5 times
// libpng's time on one thread, below it on eight.
// And a whole pass of the earth over 256 cached map tiles (a world view at zoom 4, every tile
// built again from the cache by a reset), batches of 1 and of 8 tiles on the executor, against
// libpng reading the 256 map images on one thread. Goal: eight within 1.5 times libpng's time,
// and faster than one.
#include <benchmark/benchmark.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_ratio.h"
#include "support/async_pump.h"
#include "nqdtype/nqdtype.h"
#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqplugins.h"
#include "oops/nqtags.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystem.h"
#include "plugins/objects/earth/nqamazonelev.h"
#include "plugins/objects/earth/nqearth.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqsrvmap.h"
#include "support/host_libraries.h"
#include "support/png_bytes.h"
#include "support/tile_server.h"

namespace {

const int TILES = 256, SIDE = 256, ZOOM = 8;

struct Cache {
    NqAPP *app = nullptr;
    NqOBJ *service = nullptr;
    std::vector<NqTILEXY> tiles;
    std::vector<std::string> files;
};

Cache &cache()
{
    static Cache c = [] {
        Cache c;
        char home[] = "/tmp/nqbenchearth-XXXXXX";
        if (!mkdtemp(home)) abort();
        setenv("HOME", home, 1);
        NqAppFormUserFolder(nullptr);
        NqAPP *a = NqAppCreate(NULL, NULL, NqAA_AppName, "benchearth", NqTAG_END);
        if (!a || !nqtest::register_host_libraries(a)) abort();
        c.app = a;
        NqSetPluginDir(a, const_cast<char *>(NQ_BENCH_PLUGIN_DIR));
        for (const char *p : {"/libnqpng", "/libnqearth"}) {
            const std::string path = std::string(NQ_BENCH_PLUGIN_DIR) + p + NqPLUGIN_SUFFIX;
            if (!NqOpenHook(0, const_cast<char *>(path.c_str()), a)) abort();
        }
        c.service = (NqOBJ *)NqObjectCreate(NqCLID_SRVAMAZONAVS, NqTAG_END);
        if (!c.service) abort();
        for (int i = 0; i < TILES; i++) {
            // Terrain of its own in every tile: heights that vary over the pixels.
            std::vector<unsigned> s;
            for (int y = 0; y < SIDE; y++)
                for (int x = 0; x < SIDE; x++)
                    s.insert(s.end(), {128u + (unsigned)(i % 7), (unsigned)(x ^ y), (unsigned)(x + i) & 255});
            const NqTILEXY t = {i % 16, i / 16};
            char key[NqSRVMAP_NAMESIZE], file[NqSRVMAP_NAMESIZE];
            NqSendMsgA3(c.service, NqSRVMAPM_QUADKEY, key, (void *)&t, NqIntToWord(ZOOM));
            NqSendMsgA3(c.service, NqSRVMAPM_QUADKEYTODISPLACEMENTNAME, file, NULL, key);
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            nqtest::write_bytes(file, nqtest::png_bytes(SIDE, SIDE, 3, s));
            c.tiles.push_back(t);
            c.files.push_back(file);
        }
        // Found whole once, as the earth's first pass over them finds them: what is measured is
        // the passes after it.
        for (const NqTILEXY &t : c.tiles) {
            char file[NqSRVMAP_NAMESIZE];
            if (!NqSendMsgA3(c.service, NqSRVMAPM_ACQUIREELEVATION, file, (void *)&t, NqIntToWord(ZOOM))) abort();
        }
        return c;
    }();
    return c;
}

// Tile i acquired and read whole; the sum of its heights.
double acquire_and_decode(const Cache &c, int i)
{
    char file[NqSRVMAP_NAMESIZE];
    if (!NqSendMsgA3(c.service, NqSRVMAPM_ACQUIREELEVATION, file, (void *)&c.tiles[(size_t)i], NqIntToWord(ZOOM)))
        abort();
    NqOBJ *tile = (NqOBJ *)NqObjectCreate(NqCLID_AMAZONELEVATION, NqDTFA_FileName, file, NqTAG_END);
    if (!tile || !NqSendMsgA3(tile, NqDTYPEM_BEGIN, NULL, NULL, NULL)) abort();
    std::vector<double> row(SIDE);
    double sum = 0;
    for (int y = 0; y < SIDE; y++) {
        NqSendMsgA3(tile, NqDTYPEM_GETROWRAW, NqIntToWord(y), NULL, row.data());
        sum += row[(size_t)y];
    }
    NqSendMsgA3(tile, NqDTYPEM_END, NULL, NULL, NULL);
    NqObjectDelete(tile);
    return sum;
}

void BM_AcquireAndDecode(benchmark::State &state)
{
    const Cache &c = cache();
    const int threads = (int)state.range(0);
    for (auto _ : state) {
        std::vector<std::thread> workers;
        std::vector<double> sums((size_t)threads);
        for (int t = 0; t < threads; t++)
            workers.emplace_back([&, t] {
                for (int i = t; i < TILES; i += threads) sums[(size_t)t] += acquire_and_decode(c, i);
            });
        for (std::thread &w : workers) w.join();
        benchmark::DoNotOptimize(sums.data());
    }
    state.SetItemsProcessed(state.iterations() * TILES);
}

// libpng alone: each file read and decoded with png_read_image.
void read_images(benchmark::State &state, const std::vector<std::string> &files)
{
    std::vector<unsigned char> pixels((size_t)SIDE * SIDE * 3);
    std::vector<png_bytep> rows(SIDE);
    for (int y = 0; y < SIDE; y++) rows[(size_t)y] = pixels.data() + (size_t)y * SIDE * 3;
    for (auto _ : state) {
        for (const std::string &f : files) {
            FILE *in = fopen(f.c_str(), "rb");
            if (!in) abort();
            png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct(png);
            if (setjmp(png_jmpbuf(png))) abort();
            png_init_io(png, in);
            png_read_info(png, info);
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
            png_destroy_read_struct(&png, &info, nullptr);
            fclose(in);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * TILES);
}

void BM_LibpngReadImage(benchmark::State &state) { read_images(state, cache().files); }

// ---- the earth's pass ----

const int MAP_ZOOM = 4; // 16 x 16 tiles over the world

struct Globe {
    NqOBJ *scene = nullptr, *earth = nullptr;
    std::vector<std::string> images;
    size_t tiles = 0;
    int fetched = 0;
    nqtest::TileServer *server = nullptr;
};

size_t tile_count(NqOBJ *level)
{
    size_t n = 0;
    for (int i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) break;
        n += NqObjectIsOfKind(c, NqCLID_LEVEL) ? tile_count(c) : 1;
    }
    return n;
}

NqOBJ *child_named(NqOBJ *level, const char *name)
{
    for (int i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) return nullptr;
        char *n = nullptr;
        NqGetAttrs(c, NqRA_Name, &n, NqTAG_END);
        if (n && strcmp(n, name) == 0) return c;
    }
}

Globe &globe()
{
    static Globe g = [] {
        Globe g;
        const Cache &c = cache();
        // The first pass fetches every image from a server of the bench's own, into the map
        // service's cache; the passes measured find them all there.
        static nqtest::TileServer server;
        void *key = NqAppCreateRegistry(c.app, NqREG_USER, NqSRVMAP_REGKEY);
        if (!key || !NqAppWriteRegistryString(c.app, key, NqSRVMAP_OSMSERVER, server.address().c_str())) abort();
        NqAppCloseRegistry(c.app, key);
        for (int x = 0; x < (1 << MAP_ZOOM); x++)
            for (int y = 0; y < (1 << MAP_ZOOM); y++) {
                std::vector<unsigned> s;
                for (int v = 0; v < SIDE; v++)
                    for (int u = 0; u < SIDE; u++)
                        s.insert(s.end(), {(unsigned)(u + x) & 255, (unsigned)(v ^ y) & 255, (unsigned)(u * v) & 255});
                const std::string bytes = nqtest::png_bytes(SIDE, SIDE, 3, s);
                server.put("/" + std::to_string(MAP_ZOOM) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png",
                           bytes);
                const std::string file = std::string(c.files[0]) + ".map" + std::to_string(x * 16 + y) + ".png";
                nqtest::write_bytes(file, bytes); // libpng's copy
                g.images.push_back(file);
            }
        g.scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        g.earth = (NqOBJ *)NqObjectCreate(NqCLID_EARTH, NqEARTHA_MapServer, NqIntToWord(1), NqEARTHA_Elevation,
                                          NqIntToWord(0), NqEARTHA_Grid, NqIntToWord(0), NqTAG_END);
        if (!g.scene || !g.earth) abort();
        NqSendMsgA3(g.scene, NqLEVM_ADDTAIL, NULL, NULL, g.earth);
        // The whole globe in view, at the zoom of the cached tiles.
        NqSetAttrs(child_named(g.earth, "geoid"), NqGEOIDA_Level, NqIntToWord(MAP_ZOOM), NqTAG_END);
        const NqVECTOR far_away = {0, 0, 40}, centre = {0, 0, 0};
        NqSetAttrs(child_named(g.earth, "camera"), NqCAMA_Position, &far_away, NqCAMA_Direction, &centre, NqTAG_END);
        NqSetAttrs(g.earth, NqEARTHA_Active, NqIntToWord(1), NqTAG_END);
        if (!nqtest::pump_until_drained(c.app, 120000)) abort();
        NqOBJ *tiles = child_named(g.earth, "tiles");
        g.tiles = tiles ? tile_count(tiles) : 0;
        g.fetched = server.total();
        g.server = &server;
        return g;
    }();
    return g;
}

void BM_EarthPass(benchmark::State &state)
{
    Globe &g = globe();
    NqSetAttrs(g.earth, NqEARTHA_NumThreads, NqIntToWord((NqINT)state.range(0)), NqTAG_END);
    if (!nqtest::pump_until_drained(cache().app, 120000)) abort();
    for (auto _ : state) {
        NqSendMsgA3(g.earth, NqEARTHM_RESETTILES, NULL, NULL, NULL);
        if (!nqtest::pump_until_drained(cache().app, 120000)) abort();
    }
    NqOBJ *tiles = child_named(g.earth, "tiles");
    state.counters["tiles"] = (double)(tiles ? tile_count(tiles) : 0);
    state.counters["fetched"] = (double)(g.server->total() - g.fetched); // 0: every image from the cache
    state.SetItemsProcessed(state.iterations() * (int64_t)g.tiles);
}

void BM_LibpngReadMapImages(benchmark::State &state) { read_images(state, globe().images); }

BENCHMARK(BM_AcquireAndDecode)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibpngReadImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EarthPass)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibpngReadMapImages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    NqRunBenchmarksWithRatios(argc, argv,
                              {{"BM_AcquireAndDecode/1/real_time", "BM_LibpngReadImage/real_time"},
                               {"BM_AcquireAndDecode/8/real_time", "BM_LibpngReadImage/real_time"},
                               {"BM_EarthPass/1/real_time", "BM_LibpngReadMapImages/real_time"},
                               {"BM_EarthPass/8/real_time", "BM_LibpngReadMapImages/real_time"}});
    return 0;
}
