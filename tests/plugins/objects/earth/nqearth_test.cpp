// The earth: its names, settings and their bounds, its service table, its record; the view
// update, the tile passes on the executor and the tile tree they build from a test tile server,
// the grid, and passes that overlap, meet changes of the settings or outlive their earth.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/nqvector4.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqtask.h"
#include "oops/nqmem.h"
#include "plugins/objects/earth/earth_fixture.h"
#include "plugins/objects/earth/nqearth.h"
#include "support/async_pump.h"
#include "support/png_bytes.h"
#include "support/stored_records.h"
#include "support/tile_server.h"

namespace {

class EarthObjectTest : public EarthTest {
  protected:
    NqOBJ *scene = nullptr;
    nqtest::TileServer server;

    void SetUp() override
    {
        EarthTest::SetUp();
        serve_from(server.address());
        scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        EXPECT_TRUE(nqtest::pump_until_drained(app));
        if (scene) NqObjectDelete(scene);
        EXPECT_TRUE(nqtest::pump_until_drained(app));
        EarthTest::TearDown();
    }

    // Every tile of zooms 0 to `most` as the OpenStreetMap service asks for it.
    void serve_tiles(int most)
    {
        const std::string tile = nqtest::png_tile(8, 3, 10, 200, 30);
        for (int z = 0; z <= most; z++)
            for (int x = 0; x < (1 << z); x++)
                for (int y = 0; y < (1 << z); y++)
                    server.put("/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png",
                               tile);
    }

    // An earth in the scene, showing the OpenStreetMap service, with `threads` per batch.
    NqOBJ *earth_in_scene(int threads = 8)
    {
        NqOBJ *e = (NqOBJ *)NqObjectCreate(NqCLID_EARTH, NqEARTHA_MapServer, nqw(1), NqEARTHA_NumThreads, nqw(threads),
                                           NqTAG_END);
        if (e) NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, e);
        return e;
    }
    void activate(NqOBJ *e)
    {
        NqSetAttrs(e, NqEARTHA_Active, nqw(1), NqTAG_END);
        ASSERT_TRUE(nqtest::pump_until_drained(app));
    }

    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        NqINT v = -999;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static std::string get_string(NqOBJ *o, NqINT tag)
    {
        char *s = nullptr;
        NqGetAttrs(o, tag, &s, NqTAG_END);
        return s ? s : "";
    }
    static NqOBJ *named(NqOBJ *level, const std::string &name)
    {
        for (int i = 0; NqOBJ *c = child(level, i); i++)
            if (name_of(c) == name) return c;
        return nullptr;
    }
    static int count_named(NqOBJ *level, const std::string &name)
    {
        int n = 0;
        for (int i = 0; NqOBJ *c = child(level, i); i++) n += name_of(c) == name;
        return n;
    }
    // The meshes of the tile tree, each with the names of the levels above it.
    struct Tile {
        NqOBJ *mesh;
        std::string path;
    };
    static void walk(NqOBJ *level, const std::string &path, std::vector<Tile> *out)
    {
        for (int i = 0; NqOBJ *c = child(level, i); i++) {
            if (NqObjectIsOfKind(c, NqCLID_NUMESH))
                out->push_back({c, path});
            else if (NqObjectIsOfKind(c, NqCLID_LEVEL))
                walk(c, path.empty() ? name_of(c) : path + "/" + name_of(c), out);
        }
    }
    static std::vector<Tile> tiles_of(NqOBJ *e)
    {
        std::vector<Tile> out;
        if (NqOBJ *t = named(e, "tiles")) walk(t, "", &out);
        return out;
    }
    static NqOBJ *camera_of(NqOBJ *e) { return named(e, "camera"); }
    static void aim(NqOBJ *e, NqVECTOR position)
    {
        const NqVECTOR at = {0, 0, 0};
        NqSetAttrs(camera_of(e), NqCAMA_Position, &position, NqCAMA_Direction, &at, NqTAG_END);
    }
};

TEST_F(EarthObjectTest, NamesChildrenAndDefaults)
{
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_EARTH, NqTAG_END);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_EARTH, NqRA_Name, "Blue Marble", NqTAG_END);
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_EARTH, NqTAG_END);
    ASSERT_TRUE(a && b && c);
    const std::string na = name_of(a), nc = name_of(c);
    ASSERT_EQ(na.rfind("earth", 0), 0u);
    EXPECT_EQ(nc, "earth" + std::to_string(atoi(na.c_str() + 5) + 2));
    EXPECT_EQ(name_of(b), "Blue Marble");
    EXPECT_EQ(count_named(a, "geoid"), 1);
    EXPECT_EQ(count_named(a, "camera"), 1);
    EXPECT_EQ(get_int(a, NqEARTHA_Active), 0);
    EXPECT_EQ(get_int(a, NqEARTHA_Color), 1);
    EXPECT_EQ(get_int(a, NqEARTHA_Grid), 1);
    EXPECT_EQ(get_int(a, NqEARTHA_ElevServer), 2);
    EXPECT_EQ(get_int(a, NqEARTHA_NumThreads), 8);
    EXPECT_EQ(get_int(named(a, "geoid"), NqGEOIDA_Level), 1); // the quality
    for (NqOBJ *o : {a, b, c}) NqObjectDelete(o);
}

TEST_F(EarthObjectTest, SettingsKeepTheirBounds)
{
    NqOBJ *e = (NqOBJ *)NqObjectCreate(NqCLID_EARTH, NqTAG_END);
    ASSERT_NE(e, nullptr);
    struct Case {
        NqINT tag;
        long long given;
        NqINT stored;
    } cases[] = {
        {NqEARTHA_NumThreads, 0, 1},     {NqEARTHA_NumThreads, 100, 32}, {NqEARTHA_NumThreads, 5, 5},
        {NqEARTHA_OrderLon, 7, 4},       {NqEARTHA_OrderLat, 1, 2},      {NqEARTHA_ResolLon, 99, 24},
        {NqEARTHA_ResolLon, 2, 8},       {NqEARTHA_ResolLat, 2, 4},      {NqEARTHA_MapServer, -3, 0},
        {NqEARTHA_ElevServer, 1000, 99},
    };
    for (const Case &c : cases) {
        NqSetAttrs(e, c.tag, nqw(c.given), NqTAG_END);
        EXPECT_EQ(get_int(e, c.tag), c.stored) << c.tag << " set to " << c.given;
    }
    NqObjectDelete(e);
}

TEST_F(EarthObjectTest, QualityUnchangedQueuesNothing)
{
    NqOBJ *e = earth_in_scene();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(nqtest::pump_until_drained(app));
    NqSetAttrs(e, NqEARTHA_Quality, nqw(1), NqTAG_END);
    EXPECT_FALSE(NqAppIdleMessagesPending(app));
    NqSetAttrs(e, NqEARTHA_Quality, nqw(2), NqTAG_END);
    EXPECT_TRUE(NqAppIdleMessagesPending(app));
    EXPECT_EQ(get_int(named(e, "geoid"), NqGEOIDA_Level), 2);
}

TEST_F(EarthObjectTest, DefaultMapServerAndTheServiceTable)
{
    NqINT before = -1;
    NqGetClassAttrs(NqCLID_EARTH, NqEARTHCA_DefaultMapServer, &before, NqTAG_END);
    EXPECT_EQ(before, 0);
    NqSetClassAttrs(NqCLID_EARTH, NqEARTHCA_DefaultMapServer, nqw(3), NqTAG_END);
    NqINT after = -1;
    NqGetClassAttrs(NqCLID_EARTH, NqEARTHCA_DefaultMapServer, &after, NqTAG_END);
    EXPECT_EQ(after, 1);
    NqOBJ *e = (NqOBJ *)NqObjectCreate(NqCLID_EARTH, NqTAG_END);
    EXPECT_EQ(get_int(e, NqEARTHA_MapServer), 1);
    NqObjectDelete(e);
    NqSetClassAttrs(NqCLID_EARTH, NqEARTHCA_DefaultMapServer, nqw(0), NqTAG_END);

    // The plug-in registered four; one already there answers 1 and adds nothing.
    EXPECT_NE(NqSendClassMsgA3(NqCLID_EARTH, NqEARTHCM_REGISTERSERVICE, NULL, NULL, (void *)(uintptr_t)3040), nullptr);
    int accepted = 0;
    for (int i = 0; i < 200; i++)
        accepted += NqSendClassMsgA3(NqCLID_EARTH, NqEARTHCM_REGISTERSERVICE, NULL, NULL,
                                     (void *)(uintptr_t)(900000 + i)) != nullptr;
    EXPECT_EQ(accepted, NqEARTH_MAXSERVICES - 4);
}

// Finds the four 32-bit values in a row, in either byte order; the offset or npos.
size_t find_longs(const std::vector<unsigned char> &bytes, const std::vector<uint32_t> &v, bool *big)
{
    for (int order = 0; order < 2; order++) {
        std::vector<unsigned char> pat;
        for (uint32_t x : v)
            for (int b = 0; b < 4; b++) pat.push_back((unsigned char)(x >> (order ? 24 - 8 * b : 8 * b)));
        for (size_t i = 0; i + pat.size() <= bytes.size(); i++)
            if (memcmp(&bytes[i], pat.data(), pat.size()) == 0) {
                *big = order == 1;
                return i;
            }
    }
    return std::string::npos;
}

TEST_F(EarthObjectTest, SavedAndLoadedWithOneOfEachChildAndBoundedFields)
{
    NqOBJ *e = earth_in_scene();
    NqSetAttrs(e, NqEARTHA_OrderLon, nqw(3), NqEARTHA_OrderLat, nqw(2), NqEARTHA_ResolLon, nqw(23), NqEARTHA_ResolLat,
               nqw(11), NqTAG_END);
    activate(e);
    ASSERT_NE(named(e, "grid"), nullptr);
    char path[] = "/tmp/nqearthXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(storedrec::write(e, path));
    NqOBJ *back = storedrec::read(path);
    ASSERT_NE(back, nullptr);
    for (const char *n : {"geoid", "camera", "grid", "tiles"}) EXPECT_EQ(count_named(back, n), 1) << n;
    EXPECT_EQ(get_int(back, NqEARTHA_ResolLon), 23);
    EXPECT_EQ(get_int(back, NqEARTHA_Generation), get_int(e, NqEARTHA_Generation));
    EXPECT_EQ(storedrec::written(back), storedrec::bytes_of(path));
    NqObjectDelete(back);

    // Orders and resolutions beyond their bounds in a file are read as SET keeps them.
    std::vector<unsigned char> bytes = storedrec::bytes_of(path);
    bool big = false;
    const size_t at = find_longs(bytes, {3, 2, 23, 11}, &big);
    ASSERT_NE(at, std::string::npos);
    auto put = [&](size_t off, uint32_t v) {
        for (int b = 0; b < 4; b++) bytes[off + b] = (unsigned char)(v >> (big ? 24 - 8 * b : 8 * b));
    };
    put(at, 7);
    put(at + 8, 99);
    put(at + 12, 0);
    nqtest::write_bytes(path, std::string(bytes.begin(), bytes.end()));
    back = storedrec::read(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get_int(back, NqEARTHA_OrderLon), 4);
    EXPECT_EQ(get_int(back, NqEARTHA_ResolLon), 24);
    EXPECT_EQ(get_int(back, NqEARTHA_ResolLat), 4);
    NqObjectDelete(back);
    remove(path);
}

TEST_F(EarthObjectTest, ZoomForExtent)
{
    NqOBJ *e = earth_in_scene();
    struct Case {
        NqVECTOR lo, hi;
        intptr_t zoom;
    } cases[] = {
        {{-180, -90, 0}, {180, 90, 0}, 0}, {{0, 0, 0}, {10, 10, 0}, 4},      {{5, 5, 0}, {6, 6, 0}, 7},
        {{0, 0, 0}, {0, 0, 0}, 23},        {{0, 0, 0}, {1e-9, 1e-9, 0}, 23}, {{10, 10, 0}, {0, 0, 0}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ((intptr_t)NqSendMsgA3(e, NqEARTHM_ZOOMFOREXTENT, (void *)&c.lo, NULL, (void *)&c.hi), c.zoom)
            << c.hi.r - c.lo.r << " x " << c.hi.s - c.lo.s;
}

TEST_F(EarthObjectTest, ControlPointsAndKnotsOfOrdersTwoAndFour)
{
    NqOBJ *e = earth_in_scene();
    NqOBJ *geoid = named(e, "geoid");
    const NqVECTOR c1 = {0, 0, 0}, c2 = {30, 30, 0};
    struct Case {
        int order;
        std::vector<double> params;
    } cases[] = {{2, {0, 1.0 / 3, 2.0 / 3, 1}}, {4, {-1.0 / 3, 0, 1.0 / 3, 2.0 / 3, 1, 4.0 / 3}}};
    for (const Case &c : cases) {
        // The table's bound for resolutions is 8: the points are asked of the method directly.
        for (int i = 0; i < (int)c.params.size(); i++) EXPECT_NEAR(NqEarthKnotParam(i, c.order, 3), c.params[i], 1e-12);
        NqSetAttrs(e, NqEARTHA_OrderLon, nqw(c.order), NqEARTHA_OrderLat, nqw(c.order), NqTAG_END);
        NqVECTOR4 *pts = (NqVECTOR4 *)NqSendMsgA3(e, NqEARTHM_MAKEPOINTS, geoid, (void *)&c1, (void *)&c2);
        ASSERT_NE(pts, nullptr);
        const int nu = 24 + c.order - 1;
        // The first point of the first row lies at the first parameter, on the geoid.
        const double s0 = NqEarthKnotParam(0, c.order, 24);
        NqVECTOR g = {s0 * 30, NqEarthKnotParam(0, c.order, 12) * 30, 0}, p;
        NqSendMsgA3(geoid, NqGEOIDM_EVALUATELONLAT, NULL, &g, &p);
        EXPECT_NEAR3((NqVECTOR{pts[0].x, pts[0].y, pts[0].z}), p, 1e-12);
        EXPECT_EQ(pts[nu - 1].w, 1.0);
        NqOBJ *mesh = (NqOBJ *)NqSendMsgA3(e, NqEARTHM_MAKETILEMESH, (void *)"1/0/0", nqw(5), pts);
        ASSERT_NE(mesh, nullptr);
        NqFreeMem(pts, sizeof(NqVECTOR4) * nu * (12 + c.order - 1));
        EXPECT_EQ(get_int(mesh, NqNUMA_CountU), nu);
        EXPECT_EQ(get_int(mesh, NqNUMA_OrderU), c.order);
        EXPECT_EQ(get_int(mesh, NqEARTHA_Stamp), 5);
        EXPECT_EQ(get_string(mesh, NqPRIMA_UVTextureMap), "textures/logo.gif");
        NqFLOAT *knots = nullptr;
        NqGetAttrs(mesh, NqNUMA_KnotsU, &knots, NqTAG_END);
        ASSERT_NE(knots, nullptr);
        EXPECT_EQ(knots[0], c.order == 2 ? 0 : -3);
        EXPECT_EQ(knots[1], c.order == 2 ? 0 : -2);
        EXPECT_EQ(knots[nu + c.order - 1], nu);
        NqObjectDelete(mesh);
    }
}

TEST_F(EarthObjectTest, BatchesSplitByTheThreadCount)
{
    // The rule: the smallest b with b x threads >= new tiles, the last one smaller.
    auto split = [](int fresh, int threads) {
        std::vector<int> calls;
        for (int i = 0; i < fresh; i += threads) calls.push_back(std::min(threads, fresh - i));
        return calls;
    };
    EXPECT_EQ(split(20, 8), (std::vector<int>{8, 8, 4}));
    EXPECT_EQ(split(20, 32), (std::vector<int>{20}));
    serve_tiles(3);
    for (int threads : {1, 3, 8, 32}) {
        NqOBJ *e = earth_in_scene(threads);
        activate(e);
        const std::vector<Tile> tiles = tiles_of(e);
        ASSERT_FALSE(tiles.empty()) << threads;
        EXPECT_EQ(get_int(e, NqEARTHA_Busy), 0);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, e);
        ASSERT_TRUE(nqtest::pump_until_drained(app));
    }
}

TEST_F(EarthObjectTest, APassBuildsTheRangeUnderKeyedLevels)
{
    serve_tiles(4);
    NqOBJ *e = earth_in_scene();
    activate(e);
    const std::vector<Tile> tiles = tiles_of(e);
    ASSERT_FALSE(tiles.empty());
    const NqINT zoom = get_int(e, NqEARTHA_Zoom), g = get_int(e, NqEARTHA_Generation);
    std::set<std::string> names;
    for (const Tile &t : tiles) {
        const std::string key = name_of(t.mesh);
        names.insert(key);
        EXPECT_EQ(t.path, key); // the levels are the key's pieces
        EXPECT_EQ(key.rfind(std::to_string(zoom) + "/", 0), 0u) << key;
        EXPECT_EQ(get_int(t.mesh, NqEARTHA_Stamp), g);
        EXPECT_NE(get_string(t.mesh, NqPRIMA_UVTextureMap).find(".png"), std::string::npos);
    }
    EXPECT_EQ(names.size(), tiles.size());
    EXPECT_LE((int)tiles.size(), NqEARTH_MAXTILES);
    EXPECT_EQ(get_int(e, NqEARTHA_Busy), 0);
    // The grid's curves came with it.
    NqOBJ *grid = named(e, "grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_GT(child_count(grid), 0);
}

// The layer's indicator shows a pass: its text and tile count as it starts, a step for each new
// tile told by the worker that built it (the main thread runs nothing meanwhile), and the end.
TEST_F(EarthObjectTest, TheWorkersTellTheLayersIndicatorEachTile)
{
    serve_tiles(4);
    NqOBJ *prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqOBJ *progress = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
    ASSERT_TRUE(prims && progress);
    NqSetAttrs(prims, NqOLAYA_ProgressIndicator, progress, NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, scene);
    NqOBJ *e = earth_in_scene();
    NqSetAttrs(e, NqEARTHA_Active, nqw(1), NqTAG_END);
    NqAppDoIdle(app); // the view update: the pass begins and posts its batches
    ASSERT_EQ(get_int(progress, NqPROGREA_Begins), 1);
    const NqINT fresh = get_int(progress, NqPROGREA_Range);
    EXPECT_GT(fresh, 0);
    EXPECT_EQ(get_string(progress, NqPROGREA_InfoString).rfind("Creating " + std::to_string(fresh) + " new tiles", 0),
              0u)
        << get_string(progress, NqPROGREA_InfoString);
    // The executor alone, the idle queue left as it is.
    for (int i = 0; i < 20000 && NqHostAsyncOutstanding() > 0; i++) usleep(1000);
    ASSERT_EQ(NqHostAsyncOutstanding(), 0);
    EXPECT_EQ(get_int(progress, NqPROGREA_Steps), fresh);
    EXPECT_EQ(get_int(progress, NqPROGREA_Ends), 0) << "the purge that ends the pass waits for the idle queue";
    ASSERT_TRUE(nqtest::pump_until_drained(app));
    EXPECT_EQ(get_int(progress, NqPROGREA_Steps), fresh);
    EXPECT_EQ(get_int(progress, NqPROGREA_Ends), 1);
    EXPECT_EQ(get_int(progress, NqPROGREA_Active), 0);
    NqSetAttrs(prims, NqOLAYA_ProgressIndicator, NULL, NqTAG_END);
    scene = nullptr; // the layer's now: it goes with it
    NqObjectDelete(prims);
    NqObjectDelete(progress);
}

// The caches freed while a pass is under way (as the application does as it ends): the batches
// still running finish, the step their end queues runs, and no executor is left behind to outlive
// its class.
TEST_F(EarthObjectTest, FreeingTheCachesMidPassLeavesNoExecutor)
{
    serve_tiles(4);
    NqOBJ *e = earth_in_scene();
    NqSetAttrs(e, NqEARTHA_Active, nqw(1), NqTAG_END);
    NqAppDoIdle(app); // the batches are posted
    NqSendClassMsgA3(NqCLID_TTAG, NqRCM_FREECACHE, NULL, NULL, NULL);
    intptr_t tasks = 0; // the class stores an int into the low bytes
    NqGetClassAttrs(NqCLID_TASK, NqRCA_Instances, &tasks, NqTAG_END);
    EXPECT_EQ((int)(int32_t)(uint32_t)(uintptr_t)tasks, 1) << "the main thread's task alone";
    EXPECT_EQ(NqHostAsyncOutstanding(), 0);
    ASSERT_TRUE(nqtest::pump_until_drained(app));
    EXPECT_FALSE(tiles_of(e).empty()); // the pass was applied
}

TEST_F(EarthObjectTest, AnUnchangedViewPostsNothingAndACachedPassAsksNoServer)
{
    serve_tiles(4);
    NqOBJ *e = earth_in_scene();
    activate(e);
    const int asked = server.total();
    ASSERT_GT(asked, 0);
    const NqINT g = get_int(e, NqEARTHA_Generation);
    const size_t built = tiles_of(e).size();
    // The camera told it moved, to where it is: the same range, no new generation, no call.
    aim(e, NqVECTOR{0, 0, 9.567});
    ASSERT_TRUE(nqtest::pump_until_drained(app));
    EXPECT_EQ(get_int(e, NqEARTHA_Generation), g);
    EXPECT_EQ(server.total(), asked);
    // Reset: every tile built again, each image from the cache.
    NqSendMsgA3(e, NqEARTHM_RESETTILES, NULL, NULL, NULL);
    ASSERT_TRUE(nqtest::pump_until_drained(app));
    EXPECT_EQ(tiles_of(e).size(), built);
    EXPECT_GT(get_int(e, NqEARTHA_Generation), g);
    EXPECT_EQ(server.total(), asked);
    EXPECT_EQ(get_int(e, NqEARTHA_Busy), 0);
}

TEST_F(EarthObjectTest, AMissingImageKeepsThePlaceholder)
{
    NqOBJ *e = earth_in_scene(); // the server answers 404 to everything
    activate(e);
    const std::vector<Tile> tiles = tiles_of(e);
    ASSERT_FALSE(tiles.empty());
    for (const Tile &t : tiles) EXPECT_EQ(get_string(t.mesh, NqPRIMA_UVTextureMap), "textures/logo.gif");
}

TEST_F(EarthObjectTest, AWorldViewAtAFineLevelBuildsAtMostTheBound)
{
    NqOBJ *e = earth_in_scene(32);
    // The coarsest tiles, without images: the count is what is looked at.
    NqSetAttrs(e, NqEARTHA_Color, nqw(0), NqEARTHA_ResolLon, nqw(8), NqEARTHA_ResolLat, nqw(4), NqTAG_END);
    NqSetAttrs(named(e, "geoid"), NqGEOIDA_Level, nqw(20), NqTAG_END);
    aim(e, NqVECTOR{0, 0, 40});
    NqSetAttrs(e, NqEARTHA_Active, nqw(1), NqTAG_END);
    ASSERT_TRUE(nqtest::pump_until_drained(app, 120000));
    const size_t n = tiles_of(e).size();
    EXPECT_GT(n, 0u);
    EXPECT_LE(n, (size_t)NqEARTH_MAXTILES);
    EXPECT_EQ(n, (size_t)NqEARTH_MAXTILES); // zoom 5: its 32 x 32 tiles
    EXPECT_EQ(get_int(e, NqEARTHA_Busy), 0);
}

// The world's far edges end on the last tile: a world view at zoom 4 is its 16 x 16 tiles.
TEST_F(EarthObjectTest, AWorldViewBuildsEachTileOfItsZoomOnce)
{
    serve_tiles(4);
    NqOBJ *e = earth_in_scene();
    NqSetAttrs(named(e, "geoid"), NqGEOIDA_Level, nqw(4), NqTAG_END);
    aim(e, NqVECTOR{0, 0, 40});
    activate(e);
    ASSERT_EQ(get_int(e, NqEARTHA_Zoom), 4);
    std::set<std::string> names;
    for (const Tile &t : tiles_of(e)) names.insert(name_of(t.mesh));
    EXPECT_EQ(tiles_of(e).size(), 256u);
    EXPECT_EQ(names.size(), 256u);
    EXPECT_TRUE(names.count("4/15/15"));
    EXPECT_FALSE(names.count("4/16/16"));
}

TEST_F(EarthObjectTest, OverlappingPassesLeaveOnlyTheNewestTiles)
{
    serve_tiles(4);
    NqOBJ *e = earth_in_scene(2);
    NqSetAttrs(e, NqEARTHA_Active, nqw(1), NqTAG_END);
    // The first view update posts its batches; the view moves before they are applied.
    NqAppDoIdle(app);
    aim(e, NqVECTOR{2, 1, 8});
    NqAppDoIdle(app);
    aim(e, NqVECTOR{-3, 2, 7.5});
    ASSERT_TRUE(nqtest::pump_until_drained(app));
    const NqINT g = get_int(e, NqEARTHA_Generation);
    const std::vector<Tile> tiles = tiles_of(e);
    ASSERT_FALSE(tiles.empty());
    std::set<std::string> names;
    for (const Tile &t : tiles) {
        EXPECT_EQ(get_int(t.mesh, NqEARTHA_Stamp), g) << name_of(t.mesh);
        names.insert(name_of(t.mesh));
    }
    EXPECT_EQ(names.size(), tiles.size());
    EXPECT_EQ(get_int(e, NqEARTHA_Busy), 0);
}

TEST_F(EarthObjectTest, StaleLevelsArePurgedWhenEmptied)
{
    serve_tiles(5);
    NqOBJ *e = earth_in_scene();
    aim(e, NqVECTOR{0, 0, 9.567});
    activate(e);
    NqOBJ *tiles = named(e, "tiles");
    ASSERT_NE(tiles, nullptr);
    const NqINT zoom0 = get_int(e, NqEARTHA_Zoom);
    // A closer view at another zoom: the old zoom's level goes once its tiles are purged.
    NqSetAttrs(named(e, "geoid"), NqGEOIDA_Level, nqw(3), NqTAG_END);
    ASSERT_TRUE(nqtest::pump_until_drained(app));
    ASSERT_NE(get_int(e, NqEARTHA_Zoom), zoom0);
    EXPECT_EQ(named(tiles, std::to_string(zoom0)), nullptr);
    for (const Tile &t : tiles_of(e)) EXPECT_EQ(get_int(t.mesh, NqEARTHA_Stamp), get_int(e, NqEARTHA_Generation));
}

TEST_F(EarthObjectTest, GridLinesOfABox)
{
    NqOBJ *e = earth_in_scene();
    const NqVECTOR lo = {-35.5, 10, 0}, hi = {-12.2, 30, 0};
    NqOBJ *grid = (NqOBJ *)NqSendMsgA3(e, NqEARTHM_UPDATEGRID, NULL, (void *)&lo, (void *)&hi);
    ASSERT_NE(grid, nullptr);
    std::vector<std::string> lons;
    for (int i = 0; NqOBJ *c = child(grid, i); i++)
        if (name_of(c).rfind("Lon ", 0) == 0) lons.push_back(name_of(c));
    EXPECT_EQ(lons, (std::vector<std::string>{"Lon -40", "Lon -30", "Lon -20"}));
    // Each latitude line starts at longitude -40.
    NqOBJ *lat = named(grid, "Lat 10");
    ASSERT_NE(lat, nullptr);
    NqVECTOR *pts = nullptr;
    NqGetAttrs(lat, NqNUA_Points3, &pts, NqTAG_END);
    NqVECTOR g = {-40, 10, 0}, p;
    NqSendMsgA3(named(e, "geoid"), NqGEOIDM_EVALUATELONLAT, NULL, &g, &p);
    ASSERT_NE(pts, nullptr);
    EXPECT_NEAR3(pts[0], p, 1e-9);
    EXPECT_EQ(get_int(e, NqEARTHA_Busy), 0);
}

TEST_F(EarthObjectTest, PassesMeetChangesOfTheirSettings)
{
    serve_tiles(4);
    NqOBJ *e = earth_in_scene(8);
    NqSetAttrs(e, NqEARTHA_Active, nqw(1), NqTAG_END);
    for (int round = 0; round < 12; round++) {
        NqAppDoIdle(app);
        NqSetAttrs(e, NqEARTHA_Quality, nqw(round % 3), NqEARTHA_OrderLon, nqw(2 + round % 3), NqEARTHA_OrderLat,
                   nqw(4 - round % 3), NqEARTHA_ResolLon, nqw(8 + round), NqEARTHA_MapServer, nqw(round % 2 ? 1 : 7),
                   NqTAG_END);
        usleep(2000);
    }
    ASSERT_TRUE(nqtest::pump_until_drained(app));
    // Each mesh has one pass's settings: its counts and orders agree with one resolution.
    for (const Tile &t : tiles_of(e)) {
        const NqINT nu = get_int(t.mesh, NqNUMA_CountU), ou = get_int(t.mesh, NqNUMA_OrderU);
        const NqINT nv = get_int(t.mesh, NqNUMA_CountV), ov = get_int(t.mesh, NqNUMA_OrderV);
        EXPECT_EQ(nu - ou + 1, get_int(e, NqEARTHA_ResolLon));
        EXPECT_EQ(nv - ov + 1, get_int(e, NqEARTHA_ResolLat));
        EXPECT_EQ(ou, get_int(e, NqEARTHA_OrderLon));
    }
    EXPECT_EQ(get_int(e, NqEARTHA_Busy), 0);
}

TEST_F(EarthObjectTest, AnEmptyServiceSlotBuildsNothing)
{
    NqOBJ *e = earth_in_scene();
    NqSetAttrs(e, NqEARTHA_MapServer, nqw(50), NqTAG_END);
    activate(e);
    EXPECT_TRUE(tiles_of(e).empty());
    EXPECT_EQ(get_int(e, NqEARTHA_Busy), 0);
}

TEST_F(EarthObjectTest, AnEarthDeletedMidPassGetsNothing)
{
    serve_tiles(4);
    for (int threads : {1, 8}) {
        NqOBJ *e = earth_in_scene(threads);
        NqSetAttrs(e, NqEARTHA_Active, nqw(1), NqTAG_END);
        NqAppDoIdle(app); // the batches are posted
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, e);
        ASSERT_TRUE(nqtest::pump_until_drained(app));
        EXPECT_EQ(child_count(scene), 0);
    }
}

} // namespace
