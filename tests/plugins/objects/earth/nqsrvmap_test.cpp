// The tile services: keys, tile numbers and corners, each service's URLs, the cache files in the
// user folder and their folder names; the cache over the test tile server (one fetch a tile,
// failed downloads keep nothing, one valid file for many threads at once).
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "plugins/objects/earth/earth_fixture.h"
#include "support/png_bytes.h"
#include "support/tile_server.h"

namespace fs = std::filesystem;

namespace {

// The helpers turn the three-argument messages into plain calls: the tile goes as a pointer to a
// NqTILEXY, the zoom as a word made by nqw. The quad key and acquire messages take the buffer
// first and the zoom last, while the URL messages take the buffer last.
class SrvMapTest : public EarthTest {
  protected:
    std::vector<NqOBJ *> made;
    void TearDown() override
    {
        // The services go before the base fixture is torn down, so they are deleted while what it
        // set up still stands.
        for (NqOBJ *o : made) NqObjectDelete(o);
        EarthTest::TearDown();
    }
    // A null service is handed back untracked, so a test that needs the object asserts on it
    // first. What is returned belongs to the fixture and must not be deleted by the test.
    NqOBJ *make(NqCLID clid, const char *name = nullptr)
    {
        NqOBJ *s = service(clid, name);
        if (s) made.push_back(s);
        return s;
    }
    static std::string key(NqOBJ *s, NqINT x, NqINT y, int z)
    {
        // The buffer starts empty and the message's result is ignored, so a call that writes
        // nothing gives "" and fails the comparison instead of reading stray bytes.
        char out[NqSRVMAP_NAMESIZE] = "";
        NqTILEXY xy = {x, y};
        NqSendMsgA3(s, NqSRVMAPM_QUADKEY, out, &xy, nqw(z));
        return out;
    }
    // A zero result means there is no address for the tile. It becomes "(none)", which no real URL
    // equals, so tests can compare both outcomes as strings.
    static std::string url(NqOBJ *s, int method, NqINT x, NqINT y, int z)
    {
        char out[NqSRVMAP_URLSIZE] = "";
        NqTILEXY xy = {x, y};
        return NqSendMsgA3(s, method, &xy, nqw(z), out) ? out : "(none)";
    }
    // Success gives back the caller's own buffer and failure gives null, so tests compare the
    // result with out itself. The buffer must hold NqSRVMAP_NAMESIZE characters and outlive the
    // use of the result.
    static const char *acquire(NqOBJ *s, int method, char *out, NqINT x, NqINT y, int z)
    {
        NqTILEXY xy = {x, y};
        return (const char *)NqSendMsgA3(s, method, out, &xy, nqw(z));
    }
};

TEST_F(SrvMapTest, KeysWrapColumnsAndRows)
{
    NqOBJ *s = make(NqCLID_SRVOSM);
    ASSERT_NE(s, nullptr);
    // Keys read zoom/column/row. Zoom 2 has 4 columns and 4 rows, so column -1 wraps to 3 and row
    // 5 to 1. The wrap must stay non-negative, which a bare % on -1 would not.
    EXPECT_EQ(key(s, -1, 5, 2), "2/3/1");
    EXPECT_EQ(key(s, 2, 2, 1), "1/0/0");
    EXPECT_EQ(key(s, 7, -3, 0), "0/0/0");
    EXPECT_EQ(key(s, 5, 6, 3), "3/5/6");
}

TEST_F(SrvMapTest, TilesOfPositionsAndCornersOfTiles)
{
    NqOBJ *s = make(NqCLID_SRVGOOGLE);
    struct Case {
        NqFLOAT lon, lat;
        int z;
        NqTILEXY tile;
    };
    // Both axes are linear: column = (lon + 180) / 360 * 2^z and row = (lat + 90) / 180 * 2^z,
    // rounded down, with row 0 at the south. For -90, -45 at zoom 2 that is 90/360*4 = 1 and
    // 45/180*4 = 1. The upper edge is not pulled back, so 180, 90 at zoom 1 gives 2, 2. In the
    // last case 0.00001 degrees at zoom 30 is 29.8 columns and 59.7 rows, which single precision
    // would lose.
    const Case cases[] = {
        {180, 90, 1, {2, 2}},
        {-180, -90, 3, {0, 0}},
        {0, 0, 2, {2, 2}},
        {-90, -45, 2, {1, 1}},
        {180, 90, 30, {1 << 30, 1 << 30}}, // a world 2^38 pixels wide
        {-179.99999, -89.99999, 30, {29, 59}},
    };
    for (const Case &c : cases) {
        NqFLOAT pos[2] = {c.lon, c.lat};
        // Starting at -9 makes a message that leaves the tile unwritten fail, even where 0, 0 is
        // expected.
        NqTILEXY t = {-9, -9};
        ASSERT_EQ(NqSendMsgA3(s, NqSRVMAPM_LONLATTOTILE, &t, pos, nqw(c.z)), &t);
        EXPECT_EQ(t.x, c.tile.x) << c.lon << " " << c.lat << " zoom " << c.z;
        EXPECT_EQ(t.y, c.tile.y) << c.lon << " " << c.lat << " zoom " << c.z;
    }
    NqFLOAT below[2] = {10, -95};
    NqTILEXY t;
    NqSendMsgA3(s, NqSRVMAPM_LONLATTOTILE, &t, below, nqw(1));
    EXPECT_EQ(below[1], -90); // clamped in the caller's vector

    // At zoom 0 the world is one tile, so corners 0,0 and 1,1 are its south-west and north-east
    // ends. The tolerance of 0 asks for exact values, and the 7 in the third component shows that
    // it is overwritten with 0.
    for (auto c : {std::pair<NqTILEXY, NqVECTOR>{{0, 0}, {-180, -90, 0}}, {{1, 1}, {180, 90, 0}}}) {
        NqVECTOR g = {7, 7, 7};
        ASSERT_EQ(NqSendMsgA3(s, NqSRVMAPM_TILETOLONLAT, &g, &c.first, nqw(0)), &g);
        EXPECT_NEAR3(g, c.second, 0);
    }
    NqTILEXY tile = {3, 1};
    NqVECTOR g;
    NqSendMsgA3(s, NqSRVMAPM_TILETOLONLAT, &g, &tile, nqw(2));
    // Column 3 of 4 is 3/4*360 - 180 = 90 and row 1 of 4 is 1/4*180 - 90 = -45: the tile's lower
    // corner, not its centre.
    EXPECT_NEAR3(g, (NqVECTOR{90, -45, 0}), 1e-12);
}

TEST_F(SrvMapTest, EachServiceAsksItsServer)
{
    serve_from("http://tiles.example:8080/");
    NqOBJ *google = make(NqCLID_SRVGOOGLE), *osm = make(NqCLID_SRVOSM), *mml = make(NqCLID_SRVMML),
          *amazon = make(NqCLID_SRVAMAZONAVS);
    // The setting above ends in a slash and this prefix does not, so the expected URLs also show
    // that the join makes no double slash.
    const std::string a = "http://tiles.example:8080";
    EXPECT_EQ(url(osm, NqSRVMAPM_COLORURL, 3, 5, 4), a + "/4/3/5.png");
    EXPECT_EQ(url(osm, NqSRVMAPM_ELEVATIONURL, 3, 5, 4), a + "/4/3/5.png");
    EXPECT_EQ(url(google, NqSRVMAPM_COLORURL, 3, 5, 4),
              a + "/vt/lyrs=m@130&src=api&hl=en-US&apistyle=s.t:1%7Cp.h:%23ff2200%7Cp.s:50&x=3&y=5&z=4&s=Galile");
    EXPECT_EQ(url(google, NqSRVMAPM_ELEVATIONURL, 3, 5, 4), a + "/4/3/5.png");
    EXPECT_EQ(url(mml, NqSRVMAPM_COLORURL, 3, 5, 4),
              a + "/avoin/wmts?service=WMTS&request=GetTile&version=1.0.0&style=default&format=image/png&layer="
                  "maastokartta&TileMatrixSet=WGS84_Pseudo-Mercator&TileMatrix=4&TileRow=5&TileCol=3");
    const std::string wcs = url(mml, NqSRVMAPM_ELEVATIONURL, 3, 5, 4);
    // rfind with position 0 matches at the start or nowhere, so this is a prefix test. The
    // coverage name and the numbers of the subset are left open.
    EXPECT_EQ(wcs.rfind(a + "/wcs/service/ows?service=WCS&version=2.0.1&request=GetCoverage&CoverageID=", 0), 0u);
    EXPECT_NE(wcs.find("&SUBSET=X("), std::string::npos);
    EXPECT_NE(wcs.find("format=image/tiff"), std::string::npos);
    EXPECT_EQ(url(amazon, NqSRVMAPM_COLORURL, 3, 5, 4), a + "/elevation-tiles-prod/normal/4/3/5.png");
    EXPECT_EQ(url(amazon, NqSRVMAPM_ELEVATIONURL, 3, 5, 4), a + "/elevation-tiles-prod/terrarium/4/3/5.png");
    // A column beyond the world wraps in the URL as in the key; a row beyond it is no tile.
    EXPECT_EQ(url(osm, NqSRVMAPM_COLORURL, 2, 1, 1), a + "/1/0/1.png");
    // Zoom 1 has columns 0 and 1, so -1 becomes 1. The rows below are tested just outside 0 to 1,
    // on both sides.
    EXPECT_EQ(url(osm, NqSRVMAPM_COLORURL, -1, 1, 1), a + "/1/1/1.png");
    EXPECT_EQ(url(osm, NqSRVMAPM_COLORURL, 0, 2, 1), "(none)");
    EXPECT_EQ(url(osm, NqSRVMAPM_COLORURL, 0, -1, 1), "(none)");
}

TEST_F(SrvMapTest, ServerSettingsTakeWebAddressesOnly)
{
    NqOBJ *osm = make(NqCLID_SRVOSM);
    EXPECT_EQ(url(osm, NqSRVMAPM_COLORURL, 1, 1, 2), "https://tile.openstreetmap.org/2/1/1.png");
    // The list covers a wrong scheme, a query after the address, a blank in the host and an empty
    // host. Each must fall back to the service's built-in address.
    for (const char *bad : {"file:///etc", "ftp://x.example", "http://x.example/?q=1", "http://a b", "http://"}) {
        SCOPED_TRACE(bad);
        serve_from(bad);
        // Errors are cleared after the setting is made, so the report expected below has to come
        // from building the URL.
        clearErrors();
        EXPECT_EQ(url(osm, NqSRVMAPM_COLORURL, 1, 1, 2), "https://tile.openstreetmap.org/2/1/1.png");
        EXPECT_TRUE(reported("is no http or https address"));
    }
}

TEST_F(SrvMapTest, CacheFilesLieInTheServiceFolder)
{
    // The declarators run in order, so a is made before b; the number check below relies on that.
    NqOBJ *a = make(NqCLID_SRVGOOGLE), *b = make(NqCLID_SRVGOOGLE);
    const std::string na = name_of(a), nb = name_of(b);
    EXPECT_EQ(na.rfind("Google", 0), 0u);
    // The 6 skips the letters of "Google", leaving the number for atoi.
    EXPECT_EQ(atoi(nb.c_str() + 6), atoi(na.c_str() + 6) + 1); // the next number: a folder of its own
    EXPECT_EQ(name_of(make(NqCLID_SRVOSM)).rfind("Open Street Map", 0), 0u);
    EXPECT_EQ(name_of(make(NqCLID_SRVMML)).rfind("Maanmittauslaitos", 0), 0u);
    EXPECT_EQ(name_of(make(NqCLID_SRVAMAZONAVS)).rfind("Amazon", 0), 0u);
    char out[NqSRVMAP_NAMESIZE];
    // The key travels in the third argument and the second stays NULL. Map image and heights of
    // one key differ in their ending, so both can lie in the same folder.
    ASSERT_NE(NqSendMsgA3(a, NqSRVMAPM_QUADKEYTOTEXTURENAME, out, NULL, (void *)"4/3/5"), nullptr);
    EXPECT_EQ(std::string(out), cache_root() + "/" + na + "/4/3/5.png");
    ASSERT_NE(NqSendMsgA3(b, NqSRVMAPM_QUADKEYTODISPLACEMENTNAME, out, NULL, (void *)"4/3/5"), nullptr);
    EXPECT_EQ(std::string(out), cache_root() + "/" + nb + "/4/3/5_elev.avs");
    // Only keys of the form the service makes name a cache file.
    for (const char *key : {"../../x", "4/3", "4/3/5/6", "4/../5", "/4/3/5", "4/3/5/", "4/3/a", ""}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(NqSendMsgA3(a, NqSRVMAPM_QUADKEYTOTEXTURENAME, out, NULL, (void *)key), nullptr);
        EXPECT_EQ(NqSendMsgA3(a, NqSRVMAPM_QUADKEYTODISPLACEMENTNAME, out, NULL, (void *)key), nullptr);
    }
    ASSERT_NE(NqSendMsgA3(a, NqSRVMAPM_QUADKEYTODIRNAME, out, (void *)"dir", (void *)"name"), nullptr);
    EXPECT_EQ(std::string(out), cache_root() + "/dir/name");

    // A name that is no plain file name never leads the cache out of its folder.
    for (const char *hostile : {"../x", "a/b", "..", ".hidden", "c:\\d", "/etc"}) {
        SCOPED_TRACE(hostile);
        NqOBJ *s = make(NqCLID_SRVOSM, hostile);
        ASSERT_NE(s, nullptr);
        // The object keeps the name it was given; it is the folder that falls back to the class's
        // default name.
        EXPECT_EQ(name_of(s), hostile);
        NqSendMsgA3(s, NqSRVMAPM_QUADKEYTOTEXTURENAME, out, NULL, (void *)"1/0/0");
        EXPECT_EQ(std::string(out), cache_root() + "/Open Street Map/1/0/0.png");
    }
}

class TileCacheTest : public SrvMapTest {
  protected:
    // As a member, the server lives until the fixture is destroyed, which is after TearDown, so it
    // is still there while the services are deleted.
    nqtest::TileServer server;
    void SetUp() override
    {
        SrvMapTest::SetUp();
        serve_from(server.address());
    }
};

TEST_F(TileCacheTest, AFirstAcquireFetchesOnceASecondSendsNothing)
{
    const std::string tile = nqtest::png_tile(8, 3, 10, 20, 30);
    server.put("/3/5/2.png", tile);
    server.put("/elevation-tiles-prod/terrarium/3/5/2.png", nqtest::png_tile(8, 4, 128, 0, 0));
    NqOBJ *osm = make(NqCLID_SRVOSM), *amazon = make(NqCLID_SRVAMAZONAVS);
    char out[NqSRVMAP_NAMESIZE];
    // Round 0 downloads and round 1 must be met from the cache, so the counts after the loop stay
    // at 1.
    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(acquire(osm, NqSRVMAPM_ACQUIRECOLOR, out, 5, 2, 3), out);
        EXPECT_EQ(std::string(out), cache_root() + "/" + name_of(osm) + "/3/5/2.png");
        ASSERT_EQ(acquire(amazon, NqSRVMAPM_ACQUIREELEVATION, out, 5, 2, 3), out);
        EXPECT_EQ(std::string(out), cache_root() + "/" + name_of(amazon) + "/3/5/2_elev.avs");
    }
    EXPECT_EQ(server.count("/3/5/2.png"), 1);
    EXPECT_EQ(server.count("/elevation-tiles-prod/terrarium/3/5/2.png"), 1);
    // Here out still holds the path of the last acquire, the heights file. The first argument
    // picks the kind to check for, 0 for a map image and 1 for heights, so the same file gets
    // opposite answers.
    EXPECT_TRUE(NqSendMsgA3(osm, NqSRVMAPM_ISCACHED, NULL, NULL, out) == nqw(0)); // an .avs is no map image
    EXPECT_TRUE(NqSendMsgA3(amazon, NqSRVMAPM_ISCACHED, nqw(1), NULL, out) == nqw(1));
}

TEST_F(TileCacheTest, FailedDownloadsCacheNothing)
{
    const std::string tile = nqtest::png_tile(64, 3, 1, 2, 3);
    server.put("/2/0/0.png", tile, nqtest::TileServer::CUT);
    server.put("/2/1/0.png", tile, nqtest::TileServer::STALL);
    server.put("/2/2/0.png", "this is no image");
    server.put("/elevation-tiles-prod/terrarium/2/0/1.png", "this is no image");
    server.put("/elevation-tiles-prod/terrarium/2/1/1.png", tile, nqtest::TileServer::CUT);
    NqOBJ *osm = make(NqCLID_SRVOSM), *amazon = make(NqCLID_SRVAMAZONAVS);
    struct Case {
        NqOBJ *s;
        int method;
        NqINT x, y;
    };
    // The loop asks for all of these at zoom 2, where rows run from 0 to 3. Tiles 3,0 and 3,3 were
    // never put on the server, which makes them the 404 cases.
    const Case cases[] = {
        {osm, NqSRVMAPM_ACQUIRECOLOR, 3, 0},        // 404
        {osm, NqSRVMAPM_ACQUIRECOLOR, 0, 0},        // the body cut short
        {osm, NqSRVMAPM_ACQUIRECOLOR, 1, 0},        // a stall
        {osm, NqSRVMAPM_ACQUIRECOLOR, 2, 0},        // bytes that are no image
        {amazon, NqSRVMAPM_ACQUIREELEVATION, 0, 1}, // no image as heights
        {amazon, NqSRVMAPM_ACQUIREELEVATION, 1, 1}, // heights cut short
        {amazon, NqSRVMAPM_ACQUIREELEVATION, 3, 3}, // 404
        {osm, NqSRVMAPM_ACQUIREELEVATION, 0, 0},    // map images are no heights: nothing asked
        {osm, NqSRVMAPM_ACQUIRECOLOR, 0, 4},        // a row beyond the world
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        char out[NqSRVMAP_NAMESIZE];
        EXPECT_EQ(acquire(c.s, c.method, out, c.x, c.y, 2), nullptr);
    }
    // Tile 0,0 is asked of the map service twice, as an image and as heights, and both kinds share
    // one URL there. A count of 1 shows that the heights request never went out.
    EXPECT_EQ(server.count("/2/0/0.png"), 1);
    EXPECT_EQ(server.count("/2/0/4.png"), 0);
    // The sum of the expected addresses equals the server's total, so a request to any other
    // address would break the equality.
    EXPECT_EQ(server.count("/2/0/0.png") + server.count("/2/1/0.png") + server.count("/2/2/0.png") +
                  server.count("/2/3/0.png") + server.count("/elevation-tiles-prod/terrarium/2/0/1.png") +
                  server.count("/elevation-tiles-prod/terrarium/2/1/1.png") +
                  server.count("/elevation-tiles-prod/terrarium/2/3/3.png"),
              server.total()); // the map service asked nothing for heights
    // Nothing but what a bad answer left: no file that a later acquire takes for a tile.
    for (NqOBJ *s : {osm, amazon}) {
        const fs::path folder = cache_root() + "/" + name_of(s);
        // The folder may never have been made if nothing was written, and the iterator throws on a
        // missing path.
        if (!fs::exists(folder)) continue;
        for (auto &e : fs::recursive_directory_iterator(folder)) {
            if (!e.is_regular_file()) continue;
            const std::string n = e.path().string();
            // The file name tells which kind to ask about: "_elev" in it means heights.
            EXPECT_FALSE(NqSendMsgA3(s, NqSRVMAPM_ISCACHED, nqw(n.find("_elev") != std::string::npos), NULL,
                                     (void *)n.c_str()) == nqw(1))
                << n;
            EXPECT_EQ(n.find(".part"), std::string::npos) << n;
        }
    }
    // A later acquire fetches again, and takes a good answer.
    server.put("/2/0/0.png", tile);
    char out[NqSRVMAP_NAMESIZE];
    EXPECT_EQ(acquire(osm, NqSRVMAPM_ACQUIRECOLOR, out, 0, 0, 2), out);
    EXPECT_EQ(server.count("/2/0/0.png"), 2);
}

// The upper bound of a range lies one tile beyond the world: its column wraps to 0 in the key
// and in the URL alike, its row is no tile.
TEST_F(TileCacheTest, TheUpperCornerTileIsNotFetched)
{
    // The tile that column 2 wraps to does exist here, so a null for the corner comes from its row
    // and not from a missing image.
    server.put("/1/0/0.png", nqtest::png_tile(4, 3, 1, 1, 1));
    NqOBJ *osm = make(NqCLID_SRVOSM);
    NqFLOAT corner[2] = {180, 90};
    NqTILEXY t;
    // At zoom 1 the corner 180, 90 gives tile 2, 2.
    NqSendMsgA3(osm, NqSRVMAPM_LONLATTOTILE, &t, corner, nqw(1));
    char out[NqSRVMAP_NAMESIZE];
    EXPECT_EQ(acquire(osm, NqSRVMAPM_ACQUIRECOLOR, out, t.x, t.y, 1), nullptr);
    EXPECT_EQ(acquire(osm, NqSRVMAPM_ACQUIRECOLOR, out, t.x, 0, 1), out); // column 2 is column 0
    EXPECT_EQ(server.count("/1/2/2.png") + server.count("/1/2/0.png"), 0);
    EXPECT_EQ(server.count("/1/0/0.png"), 1);
    // One request in all: the refused corner did not reach the server.
    EXPECT_EQ(server.total(), 1);
}

// Names from scenes and scripts: the cache stays in the user folder.
TEST_F(TileCacheTest, HostileNamesStayInsideTheCache)
{
    server.put("/1/1/1.png", nqtest::png_tile(4, 3, 5, 5, 5));
    for (const char *hostile : {"../x", "a/b", "../../escape"}) {
        SCOPED_TRACE(hostile);
        NqOBJ *s = make(NqCLID_SRVOSM, hostile);
        char out[NqSRVMAP_NAMESIZE];
        ASSERT_EQ(acquire(s, NqSRVMAPM_ACQUIRECOLOR, out, 1, 1, 1), out);
        EXPECT_EQ(std::string(out), cache_root() + "/Open Street Map/1/1/1.png");
    }
    // These are the places where "../x" and "a/b" would land if they were simply joined to the
    // cache root.
    EXPECT_FALSE(fs::exists(fs::path(cache_root()).parent_path() / "x"));
    EXPECT_FALSE(fs::exists(cache_root() + "/a"));
    EXPECT_FALSE(fs::exists(fs::path(home.path()) / "escape"));
}

TEST_F(TileCacheTest, EightThreadsAcquiringOneTileLeaveOneValidFile)
{
    server.put("/4/7/9.png", nqtest::png_tile(256, 3, 90, 80, 70));
    NqOBJ *osm = make(NqCLID_SRVOSM);
    // The threads only count their successes; the check runs on the main thread after the joins,
    // which also keep the captured locals alive long enough.
    std::atomic<int> got{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; i++)
        threads.emplace_back([&] {
            // Each thread has its own buffer, while the service object is shared, which is what
            // the test is about.
            char out[NqSRVMAP_NAMESIZE];
            if (acquire(osm, NqSRVMAPM_ACQUIRECOLOR, out, 7, 9, 4) == out) got++;
        });
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(got.load(), 8);
    EXPECT_EQ(server.count("/4/7/9.png"), 1);
    const fs::path folder = cache_root() + "/" + name_of(osm) + "/4/7";
    // Counting all regular files, not just 9.png, would also show a temporary file left behind by
    // a thread.
    int files = 0;
    for (auto &e : fs::directory_iterator(folder))
        if (e.is_regular_file()) files++;
    EXPECT_EQ(files, 1);
    const std::string file = (folder / "9.png").string();
    EXPECT_TRUE(NqSendMsgA3(osm, NqSRVMAPM_ISCACHED, NULL, NULL, (void *)file.c_str()) == nqw(1));
}

// A file changed in the cache is examined again: a tile cut short is fetched anew.
TEST_F(TileCacheTest, ACachedFileThatBreaksIsFetchedAgain)
{
    const std::string tile = nqtest::png_tile(16, 3, 9, 9, 9);
    server.put("/2/1/2.png", tile);
    NqOBJ *osm = make(NqCLID_SRVOSM);
    char out[NqSRVMAP_NAMESIZE];
    ASSERT_EQ(acquire(osm, NqSRVMAPM_ACQUIRECOLOR, out, 1, 2, 2), out);
    // Half the bytes keep the start of the image and lose its end, so the file still exists under
    // the right name and its presence alone must not count as a hit.
    fs::resize_file(out, tile.size() / 2);
    ASSERT_EQ(acquire(osm, NqSRVMAPM_ACQUIRECOLOR, out, 1, 2, 2), out);
    EXPECT_EQ(server.count("/2/1/2.png"), 2);
    // The full size shows that the new download replaced the shortened file at the same path.
    EXPECT_EQ(fs::file_size(out), tile.size());
}

} // namespace
