// The geoid: its children, name, level and box; the conversions of surface parameters,
// geographic boxes and heights, with values from a scene that never end a loop; the Mercator
// functions against proj; what a camera sees of the globe; a saved and loaded geoid.
#include <dlfcn.h>
#include <stdio.h>

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "core/nqvector.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqshapemap.h"
#include "nqsystem/nqicon.h"
#include "plugins/objects/earth/earth_fixture.h"
#include "support/hostile_dependent.h"
#include "support/stored_records.h"

namespace {

class GeoidTest : public EarthTest {
  protected:
    NqOBJ *geoid = nullptr;

    void SetUp() override
    {
        EarthTest::SetUp();
        geoid = (NqOBJ *)NqObjectCreate(NqCLID_GEOID, NqTAG_END);
        ASSERT_NE(geoid, nullptr);
    }
    void TearDown() override
    {
        if (geoid) NqObjectDelete(geoid);
        for (NqOBJ *c : cameras) NqObjectDelete(c);
        EarthTest::TearDown();
    }

    NqVECTOR call(int method, NqVECTOR in, void **answer = nullptr)
    {
        NqVECTOR out = {-7, -7, -7};
        void *a = NqSendMsgA3(geoid, method, &in, NULL, &out);
        if (answer) *answer = a;
        return out;
    }
    NqVECTOR to_pos(NqFLOAT lon, NqFLOAT lat, NqFLOAT h) { return call(NqGEOIDM_GEODETICTOPOS, NqVECTOR{lon, lat, h}); }

    std::vector<NqOBJ *> cameras;
    NqOBJ *camera(NqVECTOR position, NqVECTOR aim, NqFLOAT angle = 0)
    {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqCAMA_Position, &position, NqCAMA_Direction, &aim,
                                           angle > 0 ? NqCAMA_Angle : NqTAG_IGNORE, &angle, NqTAG_END);
        cameras.push_back(c);
        return c;
    }
};

TEST_F(GeoidTest, NewGeoidHasItsEllipsoidLevelAndBox)
{
    EXPECT_EQ(name_of(geoid).rfind("geoid", 0), 0u);
    EXPECT_TRUE(isdigit((unsigned char)name_of(geoid)[5]));
    ASSERT_EQ(child_count(geoid), 1);
    NqOBJ *dir = child(geoid, 0);
    EXPECT_EQ(name_of(dir), "geoid-dir");
    NqINT wf = 0, rt = 0;
    NqGetAttrs(dir, NqPRIMA_WfInvisible, &wf, NqPRIMA_RtInvisible, &rt, NqTAG_END);
    EXPECT_EQ(wf, 1);
    EXPECT_EQ(rt, 1);
    ASSERT_EQ(child_count(dir), 2);
    NqOBJ *sphere = child(dir, 0), *map = child(dir, 1);
    EXPECT_EQ(name_of(sphere), "ellipsoid");
    EXPECT_TRUE(NqObjectIsOfKind(sphere, NqCLID_SPHERE));
    EXPECT_EQ(name_of(map), "map");
    EXPECT_TRUE(NqObjectIsOfKind(map, NqCLID_SPHEREMAPPING));
    EXPECT_NEAR3(vec(sphere, NqSPHA_A), (NqVECTOR{-6.378, 0, 0}), 0);
    EXPECT_NEAR3(vec(sphere, NqSPHA_C), (NqVECTOR{0, -6.356999999999999, 0}), 0);
    EXPECT_NEAR3(vec(map, NqSPHMAPA_B), (NqVECTOR{0, 0, 6.378}), 0);

    NqINT level = -1;
    NqFLOAT minlon = 0, maxlat = 0;
    NqGetAttrs(geoid, NqGEOIDA_Level, &level, NqGEOIDA_MinLon, &minlon, NqGEOIDA_MaxLat, &maxlat, NqTAG_END);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(minlon, -180);
    EXPECT_EQ(maxlat, 90);
    EXPECT_NEAR3(vec(geoid, NqGEOIDA_Min), (NqVECTOR{-180, -90, 0}), 0);
    EXPECT_NEAR3(vec(geoid, NqGEOIDA_Max), (NqVECTOR{180, 90, 0}), 0);

    // The bounds one by one, and the level.
    NqFLOAT v = 12.5;
    NqSetAttrs(geoid, NqGEOIDA_MaxLon, &v, NqGEOIDA_Level, nqw(3), NqTAG_END);
    NqGetAttrs(geoid, NqGEOIDA_Level, &level, NqTAG_END);
    EXPECT_EQ(level, 3);
    EXPECT_NEAR3(vec(geoid, NqGEOIDA_Max), (NqVECTOR{12.5, 90, 0}), 0);

    // A second geoid is named with the next number.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_GEOID, NqTAG_END);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(atoi(name_of(other).c_str() + 5), atoi(name_of(geoid).c_str() + 5) + 1);
    NqObjectDelete(other);
}

// Without its ellipsoid (renamed by a scene) the geoid converts nothing and leaves the answers as they were.
TEST_F(GeoidTest, WithoutItsEllipsoidNothingIsConverted)
{
    NqOBJ *sphere = child(child(geoid, 0), 0);
    NqSetAttrs(sphere, NqRA_Name, (void *)"globe", NqTAG_END);
    ASSERT_EQ(name_of(sphere), "globe");
    NqSendMsgA3(geoid, NqPRIMM_CHILDCHANGED, NULL, NULL, NULL);
    for (int method : {NqGEOIDM_EVALUATELONLAT, NqGEOIDM_GEODETICTOPOS}) {
        void *answer = (void *)1;
        NqVECTOR out = call(method, NqVECTOR{10, 20, 0}, &answer);
        EXPECT_EQ(answer, nullptr);
        EXPECT_NEAR3(out, (NqVECTOR{-7, -7, -7}), 0);
    }
    // Named again, it answers again.
    NqSetAttrs(sphere, NqRA_Name, (void *)"ellipsoid", NqTAG_END);
    NqSendMsgA3(geoid, NqPRIMM_CHILDCHANGED, NULL, NULL, NULL);
    EXPECT_NEAR3(to_pos(0, 0, 0), (NqVECTOR{6.378, 0, 0}), 1e-12);
}

// The class icon: made on the first request, the same object while the class holds it, 16 x 16.
TEST_F(GeoidTest, ClassIconIsHeldUntilTheCacheIsFreed)
{
    NqOBJ *cls = (NqOBJ *)NqClassFind(NqCLID_GEOID), *icon = nullptr, *again = nullptr;
    NqGetAttrs(cls, NqRA_Icon, &icon, NqTAG_END);
    ASSERT_NE(icon, nullptr);
    NqGetAttrs(geoid, NqRA_Icon, &again, NqTAG_END);
    EXPECT_EQ(again, icon);
    NqINT width = 0, height = 0, depth = 0;
    NqGetAttrs(icon, NqICONA_Width, &width, NqICONA_Height, &height, NqICONA_Depth, &depth, NqTAG_END);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(depth, 8);
    const void *const *data = nullptr;
    NqGetAttrs(icon, NqICONA_Data, &data, NqTAG_END);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ((const char *)data[0], "nqearth2/clgeoid");
    EXPECT_STREQ(((const char *const *)data[1])[0], "16 16 7 1");
    // The class lets it go when its cache is freed and makes it again on the next request.
    EXPECT_EQ(NqSendMsgA3(cls, NqRCM_FREECACHE, NULL, NULL, NULL), (void *)1);
    again = nullptr;
    NqGetAttrs(cls, NqRA_Icon, &again, NqTAG_END);
    EXPECT_NE(again, nullptr);
}

// Setting the level it has sends no notification; a bound is announced every time.
TEST_F(GeoidTest, DependentsAreToldOfChanges)
{
    NqOBJ *watcher = hostile::watch(geoid, hostile::Act::Nothing);
    ASSERT_NE(watcher, nullptr);
    NqSetAttrs(geoid, NqGEOIDA_Level, nqw(0), NqTAG_END);
    EXPECT_EQ(hostile::updates(watcher), 0);
    NqSetAttrs(geoid, NqGEOIDA_Level, nqw(2), NqTAG_END);
    EXPECT_EQ(hostile::updates(watcher), 1);
    EXPECT_EQ(hostile::data(watcher)->tag, NqGEOIDA_Level);
    NqSetAttrs(geoid, NqGEOIDA_Level, nqw(2), NqTAG_END);
    EXPECT_EQ(hostile::updates(watcher), 1);
    NqSendMsgA3(geoid, NqMM_REMOVEDEPENDENT, NULL, NULL, watcher);
    hostile::release(watcher);

    NqOBJ *bounds = hostile::watch(geoid, hostile::Act::Nothing);
    NqFLOAT lon = -180;
    NqSetAttrs(geoid, NqGEOIDA_MinLon, &lon, NqTAG_END);
    NqSetAttrs(geoid, NqGEOIDA_MinLon, &lon, NqTAG_END);
    EXPECT_EQ(hostile::data(bounds)->tag, NqGEOIDA_MinLon);
    EXPECT_EQ(hostile::updates(bounds), 2);
    NqSendMsgA3(geoid, NqMM_REMOVEDEPENDENT, NULL, NULL, bounds);
    hostile::release(bounds);
}

TEST_F(GeoidTest, ConversionsOfParametersAndBoxes)
{
    struct Case {
        int method;
        NqVECTOR in, out;
    };
    const Case cases[] = {
        {NqGEOIDM_WRAPUV, {0.2, -0.1, 0}, {0.7, 0.1, 0}}, {NqGEOIDM_WRAPUV, {0.9, 1.2, 0}, {0.4, 0.8, 0}},
        {NqGEOIDM_WRAPUV, {1.0, 1.0, 0}, {1.0, 1.0, 0}},  {NqGEOIDM_WRAPUV, {-0.25, 0.5, 3}, {0.75, 0.5, 3}},
        {NqGEOIDM_WRAPUV, {3.0, 0.5, 0}, {1.0, 0.5, 0}},  {NqGEOIDM_WRAPUV, {-2.0, 0.5, 0}, {0.0, 0.5, 0}},
        {NqGEOIDM_LONLATTOUV, {0, 0, 5}, {0.5, 0.5, 0}},  {NqGEOIDM_LONLATTOUV, {0, 95, 0}, {0.5, 1, 0}},
        {NqGEOIDM_LONLATTOUV, {0, -95, 0}, {0.5, 0, 0}},  {NqGEOIDM_LONLATTOUV, {190, 0, 0}, {370.0 / 360, 0.5, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_NEAR3(call(c.method, c.in), c.out, 1e-12);
    }
    // UVTOLONLAT takes the parameters in p3 and answers in p1.
    for (auto c : {std::pair<NqVECTOR, NqVECTOR>{{0.5, 1.2, 0}, {0, 90, 0}},
                   {{0.5, -0.1, 0}, {0, -108, 0}},
                   {{0.75, 0.25, 0}, {90, -45, 0}}}) {
        NqVECTOR g = {-7, -7, -7};
        EXPECT_EQ(NqSendMsgA3(geoid, NqGEOIDM_UVTOLONLAT, &g, NULL, &c.first), &g);
        EXPECT_NEAR3(g, c.second, 1e-12);
    }

    struct Box {
        NqVECTOR lo, hi, want_lo, want_hi;
    };
    const Box boxes[] = {
        {{190, 0, 7}, {200, 10, 8}, {-170, 0, 7}, {-160, 10, 8}},
        {{170, 0, 0}, {-170, 10, 0}, {170, 0, 0}, {190, 10, 0}}, // across the date line
        {{350, 0, 0}, {-350, 10, 0}, {-10, 0, 0}, {10, 10, 0}},
        {{0, -95, 0}, {10, 20, 0}, {0, 85, 0}, {10, 200, 0}},
        {{-180, -90, 0}, {180, 90, 0}, {-180, -90, 0}, {180, 90, 0}},
        {{0, 0, 0}, {1000, 10, 0}, {0, 0, 0}, {280, 10, 0}},
    };
    for (const Box &b : boxes) {
        NqVECTOR lo = b.lo, hi = b.hi;
        EXPECT_EQ(NqSendMsgA3(geoid, NqGEOIDM_NORMALIZEBOX, &lo, NULL, &hi), nullptr);
        EXPECT_NEAR3(lo, b.want_lo, 1e-9);
        EXPECT_NEAR3(hi, b.want_hi, 1e-9);
    }
}

// A scene may hold any number: infinite ones are refused at once, huge ones wrap at once
// (counting whole turns one by one would never end).
TEST_F(GeoidTest, NonFiniteAndHugeValuesEndAtOnce)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const auto start = std::chrono::steady_clock::now();
    for (NqVECTOR bad : {NqVECTOR{inf, 0.5, 0}, NqVECTOR{0.5, -inf, 0}, NqVECTOR{nan, 0.5, 0}}) {
        void *answer = (void *)1;
        NqVECTOR out = call(NqGEOIDM_WRAPUV, bad, &answer);
        EXPECT_EQ(answer, nullptr);
        EXPECT_NEAR3(out, (NqVECTOR{-7, -7, -7}), 0); // untouched
        NqVECTOR lo = bad, hi = {10, 10, 0};
        NqSendMsgA3(geoid, NqGEOIDM_NORMALIZEBOX, &lo, NULL, &hi);
        EXPECT_NEAR3(hi, (NqVECTOR{10, 10, 0}), 0);
        // A point of the ellipsoid is not made of them either.
        EXPECT_EQ(NqSendMsgA3(geoid, NqPRIMM_EVALUATE, NULL, &bad, &out), nullptr);
    }
    for (double huge : {1e300, -1e300, 1e18, 123456789.25}) {
        SCOPED_TRACE(huge);
        NqVECTOR out = call(NqGEOIDM_WRAPUV, NqVECTOR{huge, huge, 0});
        EXPECT_GE(out.r, 0);
        EXPECT_LE(out.r, 1);
        EXPECT_GE(out.s, 0);
        EXPECT_LE(out.s, 1);
        NqVECTOR lo = {huge, huge, 0}, hi = {-huge, huge, 0};
        NqSendMsgA3(geoid, NqGEOIDM_NORMALIZEBOX, &lo, NULL, &hi);
        EXPECT_GE(lo.r, -180);
        EXPECT_LE(lo.r, 180);
        EXPECT_GE(lo.s, -90);
        EXPECT_LE(lo.s, 90);
        NqVECTOR p;
        EXPECT_NE(NqSendMsgA3(geoid, NqGEOIDM_EVALUATELONLAT, NULL, &lo, &p), nullptr);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Finite values wrap as whole turns counted one by one do.
    EXPECT_NEAR3(call(NqGEOIDM_WRAPUV, NqVECTOR{123456789.25, 0.5, 0}), (NqVECTOR{0.25, 0.5, 0}), 1e-6);
}

// u = (longitude + 180) / 360 and v = (latitude + 90) / 180 on the host's sphere: longitude 0 on
// +X, 90 east on -Z, the north pole on -Y; the evaluation wraps the longitude.
TEST_F(GeoidTest, GeographicPointsOnTheEllipsoidFromManyThreads)
{
    struct Case {
        NqVECTOR g, p;
    };
    const Case cases[] = {
        {{0, 0, 0}, {6.378, 0, 0}},    {{90, 0, 0}, {0, 0, -6.378}}, {{-90, 0, 0}, {0, 0, 6.378}},
        {{180, 0, 0}, {-6.378, 0, 0}}, {{0, 90, 0}, {0, -6.357, 0}}, {{0, -90, 0}, {0, 6.357, 0}},
    };
    for (const Case &c : cases) {
        NqVECTOR p;
        ASSERT_NE(NqSendMsgA3(geoid, NqGEOIDM_EVALUATELONLAT, NULL, (void *)&c.g, &p), nullptr);
        EXPECT_NEAR3(p, c.p, 1e-9);
    }
    NqVECTOR a, b;
    NqVECTOR far = {190, 10, 0}, near = {-170, 10, 0};
    NqSendMsgA3(geoid, NqGEOIDM_EVALUATELONLAT, NULL, &far, &a);
    NqSendMsgA3(geoid, NqGEOIDM_EVALUATELONLAT, NULL, &near, &b);
    EXPECT_NEAR3(a, b, 1e-9);

    // The earth's tile workers evaluate from 32 threads at once.
    auto point = [](int i) { return NqVECTOR{-180 + (i * 7.3), -90 + (i * 3.1), 0}; };
    std::vector<NqVECTOR> want(50);
    for (int i = 0; i < 50; i++) {
        NqVECTOR g = point(i);
        NqSendMsgA3(geoid, NqGEOIDM_EVALUATELONLAT, NULL, &g, &want[(size_t)i]);
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 32; t++)
        threads.emplace_back([&] {
            for (int round = 0; round < 20; round++)
                for (int i = 0; i < 50; i++) {
                    NqVECTOR g = point(i), p = {0, 0, 0};
                    if (!NqSendMsgA3(geoid, NqGEOIDM_EVALUATELONLAT, NULL, &g, &p) || !near3(p, want[(size_t)i], 0))
                        wrong++;
                }
        });
    for (std::thread &t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A height lifts a point by height x 10^-6 units along its radial direction, as the radar places
// its sites (a site at altitude h lies (6378000 + h) x 10^-6 units from the centre).
TEST_F(GeoidTest, HeightsLiftPointsAsTheRadarPlacesItsSites)
{
    EXPECT_NEAR3(to_pos(0, 0, 0), (NqVECTOR{6.378, 0, 0}), 1e-12);
    for (NqFLOAT lon : {0.0, 33.0, -120.0})
        for (NqFLOAT h : {1000.0, 25000.0, -400.0}) {
            NqVECTOR surface = to_pos(lon, 0, 0), up = surface, lifted = to_pos(lon, 0, h);
            VNorm(&up);
            NqVECTOR radar;
            VMul(&radar, &up, (6378000.0 + h) / 1000000.0);
            EXPECT_NEAR3(lifted, radar, 1e-12);
        }
    // Off the equator too: the lift is h x 10^-6 units along the radial direction.
    NqVECTOR surface = to_pos(20, 60, 0), lifted = to_pos(20, 60, 1000), d, dir;
    VSub(&d, &surface, &lifted);
    EXPECT_NEAR(VLen(&d), 0.001, 1e-12);
    NqSendMsgA3(geoid, NqGEOIDM_RADIALDIRECTION, &surface, NULL, &dir);
    VNorm(&d);
    EXPECT_NEAR3(d, dir, 1e-9);
}

// The metre forms of the web-Mercator functions against proj's spherical Mercator.
TEST_F(GeoidTest, MercatorAgreesWithProj)
{
    void *plugin = dlopen((std::string(nqtest::plugin_dir()) + "/libnqearth.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(plugin, nullptr);
    auto fn = [&](const char *name) { return (double (*)(double))dlsym(plugin, name); };
    double (*lon2x)(double) = fn("lon2x_m"), (*lat2y)(double) = fn("lat2y_m"), (*x2lon)(double) = fn("x2lon_m"),
           (*y2lat)(double) = fn("y2lat_m"), (*lat2yd)(double) = fn("lat2y_d");
    ASSERT_TRUE(lon2x && lat2y && x2lon && y2lat && lat2yd);
    const double points[][2] = {{0, 0}, {24.94, 60.17}, {-122.42, 37.77}, {151.2, -33.87}, {179.9, 85}, {-45, -80}};
    char in[] = "/tmp/nqmercXXXXXX";
    const int fd = mkstemp(in);
    ASSERT_GE(fd, 0);
    FILE *f = fdopen(fd, "w");
    for (auto &p : points) fprintf(f, "%.10f %.10f\n", p[0], p[1]);
    fclose(f);
    const std::string command = std::string("proj -f %.6f +proj=merc +R=6378137 < ") + in;
    FILE *out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    for (auto &p : points) {
        double x = 0, y = 0;
        ASSERT_EQ(fscanf(out, "%lf %lf", &x, &y), 2) << "proj gave no answer";
        EXPECT_NEAR(lon2x(p[0]), x, 1e-3);
        EXPECT_NEAR(lat2y(p[1]), y, 1e-3);
        EXPECT_NEAR(x2lon(x), p[0], 1e-8);
        EXPECT_NEAR(y2lat(y), p[1], 1e-8);
        EXPECT_NEAR(lat2yd(p[1]), y / 6378137 * 57.29577951308232, 1e-8);
    }
    pclose(out);
    remove(in);
    // The geoid's Mercator conversion takes the degree form.
    NqVECTOR g = call(NqGEOIDM_MERCATORTOLONLAT, NqVECTOR{24.94, lat2yd(60.17), 5});
    EXPECT_NEAR3(g, (NqVECTOR{24.94, 60.17, 5}), 1e-9);
}

TEST_F(GeoidTest, ViewCentreIsWhereTheLineOfSightMeetsTheGlobe)
{
    struct Case {
        NqFLOAT lon, lat;
    };
    for (const Case c : {Case{0, 0}, Case{30, 40}, Case{-100, -20}, Case{150, 70}}) {
        SCOPED_TRACE(c.lon);
        NqVECTOR at = to_pos(c.lon, c.lat, 20000000), g = {0, 0, 0};
        NqOBJ *cam = camera(at, NqVECTOR{0, 0, 0});
        ASSERT_EQ(NqSendMsgA3(geoid, NqGEOIDM_VIEWCENTER, cam, NULL, &g), &g);
        EXPECT_NEAR(g.r, c.lon, 1.0);
        EXPECT_NEAR(g.s, c.lat, 1.0);
    }
    NqVECTOR g = {-7, -7, -7};
    NqOBJ *away = camera(NqVECTOR{20, 0, 0}, NqVECTOR{30, 1, 0});
    EXPECT_EQ(NqSendMsgA3(geoid, NqGEOIDM_VIEWCENTER, away, NULL, &g), nullptr);
    // The engine is built once and kept for every query.
    NqOBJ *engine = (NqOBJ *)NqSendMsgA3(geoid, NqGEOIDM_GETENGINE, NULL, NULL, NULL);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(NqSendMsgA3(geoid, NqGEOIDM_GETENGINE, NULL, NULL, NULL), engine);
    NqINT rt = 0;
    NqGetAttrs(child(geoid, 0), NqPRIMA_RtInvisible, &rt, NqTAG_END);
    EXPECT_EQ(rt, 1); // hidden from rendering again
}

TEST_F(GeoidTest, ViewAcrossTheGlobeDrawsOneIntersectionCurve)
{
    // Looking past the globe: the right edge of the view (towards -X) and the corners next to
    // it meet the globe, the rest of the outline misses it.
    NqOBJ *cam = camera(NqVECTOR{8, 0, 0}, NqVECTOR{8, 0, 10}, M_PI / 2);
    NqVECTOR lo, hi;
    EXPECT_EQ(NqSendMsgA3(geoid, NqGEOIDM_SOLVEVIEWINTERSECTION, cam, &lo, &hi), (void *)1);
    NqOBJ *curves = (NqOBJ *)NqSendMsgA3(geoid, NqGEOIDM_CHILDLEVEL, NULL, NULL, (void *)"crossections");
    ASSERT_NE(curves, nullptr);
    ASSERT_EQ(child_count(curves), 1);
    NqOBJ *curve = child(curves, 0);
    EXPECT_EQ(name_of(curve), "intersection");
    EXPECT_TRUE(NqObjectIsOfKind(curve, NqCLID_NURBS));
    NqINT points = 0;
    NqGetAttrs(curve, NqNUA_Count, &points, NqTAG_END);
    EXPECT_GT(points, 10);
    // The box seen lies east of the camera's meridian ... the view looks along +Z, which is
    // longitude -90, and the globe is met to its -X side: both hemispheres, near the equator.
    EXPECT_LT(lo.r, hi.r);
    EXPECT_LT(lo.s, 0);
    EXPECT_GT(hi.s, 0);
    EXPECT_LE(hi.r - lo.r, 360);

    // A view that misses the globe leaves no curve and gives the whole world.
    NqOBJ *away = camera(NqVECTOR{20, 0, 0}, NqVECTOR{30, 0, 0}, M_PI / 4);
    EXPECT_EQ(NqSendMsgA3(geoid, NqGEOIDM_SOLVEVIEWINTERSECTION, away, &lo, &hi), nullptr);
    EXPECT_EQ(child_count(curves), 0);
    EXPECT_NEAR3(lo, (NqVECTOR{-180, -90, 0}), 0);
    EXPECT_NEAR3(hi, (NqVECTOR{180, 90, 0}), 0);
}

// The box of a view towards the northern hemisphere lies in the north: the parameters of the
// hits grow with the latitude.
TEST_F(GeoidTest, ViewIntersectionBoxKeepsTheHemisphere)
{
    NqVECTOR at = to_pos(40, 50, 3000000);
    NqOBJ *cam = camera(at, NqVECTOR{0, 0, 0}, M_PI / 2);
    NqVECTOR lo, hi;
    ASSERT_EQ(NqSendMsgA3(geoid, NqGEOIDM_SOLVEVIEWINTERSECTION, cam, &lo, &hi), (void *)1);
    EXPECT_LT(lo.s, 50);
    EXPECT_GT(hi.s, 50);
    EXPECT_GT(lo.s, 0);
    EXPECT_LT(lo.r, 40);
    EXPECT_GT(hi.r, 40);
}

TEST_F(GeoidTest, SavedAndLoadedWithItsBoxAndLevel)
{
    NqVECTOR lo = {-20, -30, 0}, hi = {40, 50, 0};
    NqSetAttrs(geoid, NqGEOIDA_Level, nqw(4), NqGEOIDA_Min, &lo, NqGEOIDA_Max, &hi, NqTAG_END);
    ASSERT_NE(NqSendMsgA3(geoid, NqGEOIDM_GETENGINE, NULL, NULL, NULL), nullptr);
    char path[] = "/tmp/nqgeoidXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(storedrec::write(geoid, path));
    NqOBJ *back = storedrec::read(path);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(back, NqCLID_GEOID));
    NqINT level = 0;
    NqGetAttrs(back, NqGEOIDA_Level, &level, NqTAG_END);
    EXPECT_EQ(level, 4);
    EXPECT_NEAR3(vec(back, NqGEOIDA_Min), lo, 0);
    EXPECT_NEAR3(vec(back, NqGEOIDA_Max), hi, 0);
    // Its ellipsoid came with it and answers.
    NqVECTOR p, g = {0, 0, 0};
    ASSERT_NE(NqSendMsgA3(back, NqGEOIDM_EVALUATELONLAT, NULL, &g, &p), nullptr);
    EXPECT_NEAR3(p, (NqVECTOR{6.378, 0, 0}), 1e-9);
    EXPECT_EQ(storedrec::written(back), storedrec::bytes_of(path));
    // So does a copy.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(back, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(NqSendMsgA3(copy, NqGEOIDM_GEODETICTOPOS, &g, NULL, &p), nullptr);
    EXPECT_NEAR3(p, (NqVECTOR{6.378, 0, 0}), 1e-9);
    NqObjectDelete(copy);
    NqObjectDelete(back);
    remove(path);
}

} // namespace
