// The host's photon search structure and photon-map model: nearest photons agree with a
// brute-force search before and after balancing, balancing keeps every photon, the queries leave
// the array in its creation order and agree across threads, filtering covers exactly its range,
// maps made in a memory pool go with it, directions survive their packing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqphotonmap.h"
#include "nqsystem/nqremember.h"
#include "nqsystem/nqsystemstandin.h"
#include "support/app_fixture.h"

namespace {

// The same seed gives the same list within a build, so a failure repeats. Positions lie in [-10,
// 10) on each axis and colours in [0, 1); the other fields stay zero, which lets same_photon
// compare dr too.
std::vector<NqPHOTON> random_photons(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-10, 10), col(0, 1);
    std::vector<NqPHOTON> photons(n);
    for (NqPHOTON &p : photons) {
        p = NqPHOTON{};
        for (float &c : p.pos) c = pos(rng);
        // The comma operator fixes the order of the three draws, so each colour takes the same
        // value from the generator on every run.
        p.r = col(rng), p.g = col(rng), p.b = col(rng);
    }
    return photons;
}

// Squared distance in float arithmetic. Both the expected and the answered distances pass through
// here, which is why the tests can compare whole lists for exact equality instead of within a
// tolerance.
float dist2(const NqPHOTON &p, const float *q)
{
    float dx = p.pos[0] - q[0], dy = p.pos[1] - q[1], dz = p.pos[2] - q[2];
    return dx * dx + dy * dy + dz * dz;
}

// The squared distances of the k nearest photons within `limit` (0: any), nearest first.
std::vector<float> brute_nearest(const std::vector<NqPHOTON> &photons, const float *q, size_t k, double limit)
{
    std::vector<float> d;
    // The limit is inclusive and is squared before the comparison: 2.5 admits distances up to
    // 6.25. Callers pass finite photons only, since a NaN distance would get in when there is no
    // limit and leave std::sort without a valid ordering.
    for (const NqPHOTON &p : photons)
        if (limit <= 0 || dist2(p, q) <= (float)(limit * limit)) d.push_back(dist2(p, q));
    std::sort(d.begin(), d.end());
    // Taking the smaller size keeps resize from padding with zeros: 5 photons and k 8 give 5
    // distances.
    d.resize(std::min(d.size(), k));
    return d;
}

// Positions are compared byte by byte, so a NaN coordinate equals its own copy while 0 and -0
// differ. The packed direction, theta and phi, is not compared.
bool same_photon(const NqPHOTON &a, const NqPHOTON &b)
{
    return std::memcmp(a.pos, b.pos, sizeof a.pos) == 0 && a.r == b.r && a.g == b.g && a.b == b.b && a.dr == b.dr;
}

// Helpers for building a map and reading it back. Searches are compared by their distances rather
// than by the photons found, so the order of the array and ties between equally distant photons do
// not matter.
class PhotonMapTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The tests create their objects by class ID, so both groups of classes are registered
        // first. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app));
    }
    // Returns an object the caller deletes, unless mem comes from a pool that is deleted instead.
    // An empty list is passed as count 0 with a null array.
    static NqOBJ *make_map(const std::vector<NqPHOTON> &photons, NqMEMPARAM *mem = nullptr)
    {
        return (NqOBJ *)NqAltObjectCreate(NqCLID_PHOTONMAP, mem, NqPHMA_Count, NqIntToWord((intptr_t)photons.size()),
                                          NqPHMA_Photons, photons.empty() ? nullptr : (void *)photons.data(),
                                          NqTAG_END);
    }
    static std::vector<NqPHOTON> photons_of(NqOBJ *map)
    {
        // Starting from null and 0 makes a map without an array read as an empty list. The result
        // is a snapshot, so it stays usable after the map is balanced or deleted.
        NqPHOTON *p = nullptr;
        NqUINT n = 0;
        NqGetAttrs(map, NqPHMA_Photons, &p, NqPHMA_Count, &n, NqTAG_END);
        return p ? std::vector<NqPHOTON>(p, p + n) : std::vector<NqPHOTON>{};
    }
    // The squared distances of what the map answers, nearest first; every answer must point
    // into the map's array.
    static std::vector<float> map_nearest(NqOBJ *map, const float *q, int k, double limit)
    {
        // One slot for each photon asked for; only the first n, the count the message returns, are
        // read afterwards.
        std::vector<NqPHOTON *> found((size_t)k, nullptr);
        NqVECTOR at = {q[0], q[1], q[2]};
        // The tag takes the limit by address, so it needs a variable of type NqFLOAT that lives
        // through the call.
        NqFLOAT radius = limit;
        intptr_t n = NqWordToInt(NqSendMsg2(map, NqPHMM_FINDNEARESTPHOTONS, &at, NqPHMA_Sampling, NqIntToWord(k),
                                            NqPHMA_MaxDist, &radius, NqPHMA_Photons, found.data(), NqTAG_END));
        NqPHOTON *base = nullptr;
        NqUINT count = 0;
        NqGetAttrs(map, NqPHMA_Photons, &base, NqPHMA_Count, &count, NqTAG_END);
        std::vector<float> d;
        for (intptr_t i = 0; i < n; i++) {
            // EXPECT is used because the fatal ASSERT forms only compile in functions returning
            // void. The answers are not sorted here, so the callers' comparisons also check that
            // they arrive nearest first.
            EXPECT_TRUE(found[i] >= base && found[i] < base + count);
            d.push_back(dist2(*found[i], q));
        }
        return d;
    }
};

TEST_F(PhotonMapTest, NearestPhotonsAgreeWithABruteForceSearch)
{
    // Covers a single photon, fewer photons than asked for (5 against 8) and a limit that cuts in
    // before k: 2000 photons in a cube of side 20 are 0.25 per unit volume, so a sphere of radius
    // 2.5 holds about 16, well under 50.
    struct Case {
        size_t photons;
        int k;
        double limit;
    } cases[] = {{1, 1, 0},    {5, 8, 0},     {7, 3, 0},      {60, 8, 0},
                 {2000, 1, 0}, {2000, 12, 0}, {2000, 100, 0}, {2000, 50, 2.5}};
    for (const Case &c : cases) {
        // Adding k to the seed gives the cases with 2000 photons different sets: seeds 2001, 2012,
        // 2100 and 2050.
        std::vector<NqPHOTON> photons = random_photons(c.photons, (unsigned)c.photons + c.k);
        NqOBJ *map = make_map(photons);
        ASSERT_NE(map, nullptr);
        std::mt19937 rng(7);
        // Slightly wider than the photons' own range, so some queries start outside the cube that
        // holds them.
        std::uniform_real_distribution<float> pos(-11, 11);
        // The same map serves both passes, and the generator runs on, so the balanced pass asks
        // about new points.
        for (int balanced = 0; balanced < 2; balanced++) {
            if (balanced) {
                ASSERT_TRUE(NqSendMsg(map, NqPHMM_BALANCE, NqTAG_END));
            }
            for (int query = 0; query < 40; query++) {
                float q[3] = {pos(rng), pos(rng), pos(rng)};
                EXPECT_EQ(map_nearest(map, q, c.k, c.limit), brute_nearest(photons, q, (size_t)c.k, c.limit))
                    << c.photons << " photons, k " << c.k << (balanced ? ", balanced" : "");
            }
        }
        NqObjectDelete(map);
    }
}

// Photons without a finite position are never answered, and the finite ones are found as a
// search over them alone finds them, before and after BALANCE (which keeps every photon). A
// query point that is not finite finds nothing, and a count far over the photons asks no more
// room than the photons.
TEST_F(PhotonMapTest, PhotonsWithoutAFinitePlaceAreNeverFound)
{
    std::vector<NqPHOTON> photons = random_photons(500, 3);
    std::vector<NqPHOTON> finite;
    for (size_t i = 0; i < photons.size(); i++) {
        // The two rules hit different axes, so a photon matching both, such as 77, gets a NaN on
        // axis 2 and an infinity on axis 0. Of the 500 photons, 72 match the first rule, 46 the
        // second and 7 both, which leaves 389 finite ones.
        if (i % 7 == 0) photons[i].pos[i % 3] = NAN;
        if (i % 11 == 0) photons[i].pos[(i + 1) % 3] = i % 2 ? INFINITY : -INFINITY;
        if (std::isfinite(photons[i].pos[0]) && std::isfinite(photons[i].pos[1]) && std::isfinite(photons[i].pos[2]))
            finite.push_back(photons[i]);
    }
    ASSERT_LT(finite.size(), photons.size());
    NqOBJ *map = make_map(photons);
    ASSERT_NE(map, nullptr);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-11, 11);
    for (int balanced = 0; balanced < 2; balanced++) {
        if (balanced) {
            ASSERT_TRUE(NqSendMsg(map, NqPHMM_BALANCE, NqTAG_END));
        }
        for (int query = 0; query < 30; query++) {
            const float q[3] = {pos(rng), pos(rng), pos(rng)};
            EXPECT_EQ(map_nearest(map, q, 10, 0), brute_nearest(finite, q, 10, 0)) << query;
        }
        // Every distance from a point with a NaN coordinate is NaN, so no photon can count as
        // near.
        const float nowhere[3] = {NAN, 0, 0};
        EXPECT_TRUE(map_nearest(map, nowhere, 10, 0).empty());
        const float q[3] = {0, 0, 0};
        // The answer stops at the 389 finite photons, however many are asked for.
        EXPECT_EQ(map_nearest(map, q, 1000000, 0).size(), finite.size());
    }
    // The photons that are never found still belong to the array and have to survive the balance.
    EXPECT_EQ(photons_of(map).size(), photons.size());
    NqObjectDelete(map);
}

TEST_F(PhotonMapTest, CreationCopiesAndQueriesKeepTheOrderBalanceKeepsEveryPhoton)
{
    std::vector<NqPHOTON> photons = random_photons(500, 3);
    std::vector<NqPHOTON> given = photons;
    NqOBJ *map = make_map(given);
    ASSERT_NE(map, nullptr);
    given[0].pos[0] = 99; // the map holds a copy
    float q[3] = {0, 0, 0};
    // The query comes before the order is read, so a search that rearranged the array while
    // preparing itself would show up below.
    map_nearest(map, q, 10, 0);
    std::vector<NqPHOTON> before = photons_of(map);
    ASSERT_EQ(before.size(), photons.size());
    for (size_t i = 0; i < photons.size(); i++) EXPECT_TRUE(same_photon(before[i], photons[i])) << i;

    ASSERT_TRUE(NqSendMsg(map, NqPHMM_BALANCE, NqTAG_END));
    std::vector<NqPHOTON> after = photons_of(map);
    ASSERT_EQ(after.size(), photons.size());
    // Balancing may reorder the array, so both lists are sorted by position and then compared
    // pairwise. That pairs the right photons as long as no two share a position.
    auto key = [](const NqPHOTON &a, const NqPHOTON &b) {
        return std::lexicographical_compare(a.pos, a.pos + 3, b.pos, b.pos + 3);
    };
    std::sort(after.begin(), after.end(), key);
    std::sort(photons.begin(), photons.end(), key);
    for (size_t i = 0; i < photons.size(); i++) EXPECT_TRUE(same_photon(after[i], photons[i])) << i;
    NqObjectDelete(map);
}

// A copy holds photons of its own: deleting it leaves the original's array, which queries and
// a balance of the original still use.
TEST_F(PhotonMapTest, ACopyHasPhotonsOfItsOwn)
{
    std::vector<NqPHOTON> photons = random_photons(50, 7);
    NqOBJ *map = make_map(photons);
    ASSERT_NE(map, nullptr);
    float q[3] = {0, 0, 0};
    map_nearest(map, q, 5, 0); // the original's tree is built before the copy is made
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(map, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqPHOTON *mine = nullptr, *theirs = nullptr;
    NqGetAttrs(map, NqPHMA_Photons, &mine, NqTAG_END);
    NqGetAttrs(copy, NqPHMA_Photons, &theirs, NqTAG_END);
    EXPECT_NE(mine, theirs);
    const std::vector<NqPHOTON> copied = photons_of(copy);
    ASSERT_EQ(copied.size(), photons.size());
    for (size_t i = 0; i < photons.size(); i++) EXPECT_TRUE(same_photon(copied[i], photons[i])) << i;
    EXPECT_EQ(map_nearest(copy, q, 5, 0), brute_nearest(photons, q, 5, 0));
    // Deleting the copy first means that an array or tree shared by the two would already be
    // released when the original is used below.
    NqObjectDelete(copy);
    EXPECT_EQ(map_nearest(map, q, 5, 0), brute_nearest(photons, q, 5, 0));
    EXPECT_TRUE(NqSendMsg(map, NqPHMM_BALANCE, NqTAG_END));
    EXPECT_EQ(photons_of(map).size(), photons.size());
    NqObjectDelete(map);
}

TEST_F(PhotonMapTest, PrefilterCoversItsRangeAndRefusesWhatItCannotFilter)
{
    std::vector<NqPHOTON> photons = random_photons(300, 11);
    NqOBJ *map = make_map(photons);
    NqOBJ *empty = make_map({});
    ASSERT_NE(map, nullptr);
    ASSERT_NE(empty, nullptr);
    // Colours are never negative, so no filtered result can be -1 and an entry that still holds it
    // was not written.
    std::vector<float> rgb(3 * photons.size(), -1.0f);
    // Filters photons first to last, both included. The buffer needs three floats for every photon
    // of the map, because the result for photon i lands at 3 * i whatever the range starts with.
    auto prefilter = [&](NqOBJ *m, intptr_t first, intptr_t last, float *buffer) {
        return NqWordToInt(NqSendMsg3(m, NqPHMM_PREFILTER, NqIntToWord(first), NqIntToWord(last), NqPHMA_LocalSampling,
                                      NqIntToWord(8), NqPHMA_ResultBuffer, buffer, NqTAG_END));
    };
    // A range with first one past last is empty and accepted, as 300..299 shows, while 5..2 is
    // refused; on a map without photons even 0..-1 is refused. Refused calls must not write
    // either: all cases share one buffer, and only 100..199 may have changed at the end.
    struct Case {
        NqOBJ *map;
        intptr_t first, last;
        float *buffer;
        intptr_t answer;
    } cases[] = {
        {empty, 0, -1, rgb.data(), 0},  // no photons
        {empty, 0, 0, rgb.data(), 0},   //
        {map, 0, 300, rgb.data(), 0},   // beyond the last photon
        {map, 5, 2, rgb.data(), 0},     // a range that runs backwards
        {map, 0, 10, nullptr, 0},       // no buffer
        {map, 300, 299, rgb.data(), 1}, // empty range at the end
        {map, 100, 199, rgb.data(), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(prefilter(c.map, c.first, c.last, c.buffer), c.answer) << c.first << ".." << c.last;
    for (size_t i = 0; i < photons.size(); i++) {
        bool inside = i >= 100 && i < 200;
        EXPECT_EQ(rgb[3 * i] != -1.0f, inside) << i;
        if (!inside) continue;
        // The power of its eight nearest photons over the disc they cover.
        std::vector<std::pair<float, size_t>> near;
        // Photon i itself is in the list at distance 0 and counts as one of the eight. The map is
        // not balanced in this test, so index i names the same photon in the map and in the local
        // list.
        for (size_t j = 0; j < photons.size(); j++) near.push_back({dist2(photons[j], photons[i].pos), j});
        std::sort(near.begin(), near.end());
        double red = 0;
        for (size_t h = 0; h < 8; h++) red += photons[near[h].second].r;
        // near[7].first is already a squared radius, so pi times it is the disc's area. The
        // tolerance is relative to the result, as densities vary with the spacing.
        EXPECT_NEAR(rgb[3 * i], red / (M_PI * near[7].first), 1e-4 * rgb[3 * i]) << i;
    }
    NqObjectDelete(map);
    NqObjectDelete(empty);
}

TEST_F(PhotonMapTest, QueriesFromSeveralThreadsAgree)
{
    std::vector<NqPHOTON> photons = random_photons(20000, 5);
    NqOBJ *map = make_map(photons); // not balanced: the first queries race to build the tree
    ASSERT_NE(map, nullptr);
    const int workers = 8;
    // All rows are allocated before a thread starts, and each thread writes only its own, so the
    // map is the only thing they have in common.
    std::vector<std::vector<float>> results(workers, std::vector<float>(3 * photons.size(), 0));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; w++)
        threads.emplace_back([&, w] {
            // w is captured by value because the loop changes it while threads are running; the
            // rest is captured by reference and outlives the joins.
            NqSendMsg3(map, NqPHMM_PREFILTER, NqIntToWord(0), NqIntToWord((intptr_t)photons.size() - 1),
                       NqPHMA_LocalSampling, NqIntToWord(12), NqPHMA_ResultBuffer, results[w].data(), NqTAG_END);
        });
    for (std::thread &t : threads) t.join();
    // Exact equality is intended: each thread must find the same photons and add them in the same
    // order, whichever of them built the tree.
    for (int w = 1; w < workers; w++) EXPECT_EQ(results[w], results[0]) << w;
    NqObjectDelete(map);
}

TEST_F(PhotonMapTest, FilterAndAverageRadiusOfALattice)
{
    std::vector<NqPHOTON> photons;
    for (int x = 0; x < 10; x++)
        for (int y = 0; y < 10; y++)
            for (int z = 0; z < 10; z++) {
                NqPHOTON p{};
                p.pos[0] = (float)x, p.pos[1] = (float)y, p.pos[2] = (float)z;
                photons.push_back(p);
            }
    NqOBJ *map = make_map(photons);
    ASSERT_NE(map, nullptr);
    NqFLOAT radius = -1;
    // With one neighbour the radius is the lattice spacing, 1. A photon that counted itself would
    // find distance 0 instead.
    ASSERT_TRUE(NqSendMsgA3(map, NqPHMM_GETFILTERRADIUS, NqIntToWord(1), NULL, &radius));
    EXPECT_NEAR(radius, 1.0, 1e-6);
    NqFLOAT limit = 5;
    // Three is the most that keeps every radius at 1: the corner (0,0,0) has only (1,0,0), (0,1,0)
    // and (0,0,1) at that distance, and its fourth neighbour is at the square root of 2.
    ASSERT_TRUE(
        NqSendMsg3(map, NqPHMM_SETAVERAGERADIUS, NqIntToWord(1), NqIntToWord(3), NqPHMA_MaxDist, &limit, NqTAG_END));
    // Three nearest others: a corner finds its three at 1, every other photon too.
    for (const NqPHOTON &p : photons_of(map)) EXPECT_NEAR(p.dr, 1.0f, 1e-6f);
    // A lone photon has no neighbour to measure. The call still succeeds and must replace the -1
    // with exactly 0.
    NqOBJ *one = make_map({photons[0]});
    radius = -1;
    ASSERT_TRUE(NqSendMsgA3(one, NqPHMM_GETFILTERRADIUS, NqIntToWord(8), NULL, &radius));
    EXPECT_EQ(radius, 0.0);
    NqObjectDelete(one);
    NqObjectDelete(map);
}

TEST_F(PhotonMapTest, AMapMadeInAMemoryPoolGoesWithThePool)
{
    // LeakSanitizer fails the test if anything of the map outlives its pool.
    NqOBJ *pool = (NqOBJ *)NqObjectCreate(NqCLID_REMEMBER, NqREMA_Size, NqIntToWord(5000), NqREMA_Limit,
                                          NqIntToWord(1000), NqTAG_END);
    ASSERT_NE(pool, nullptr);
    NqMEMPARAM mem{};
    NqGetAttrs(pool, NqREMA_MemParam, &mem, NqTAG_END);
    ASSERT_NE(mem.alloc, nullptr);
    std::vector<NqPHOTON> photons = random_photons(3000, 9);
    NqOBJ *map = make_map(photons, &mem);
    ASSERT_NE(map, nullptr);
    float q[3] = {1, 2, 3};
    EXPECT_EQ(map_nearest(map, q, 5, 0), brute_nearest(photons, q, 5, 0));
    ASSERT_TRUE(NqSendMsg(map, NqPHMM_BALANCE, NqTAG_END));
    EXPECT_EQ(map_nearest(map, q, 5, 0), brute_nearest(photons, q, 5, 0));
    // The map is not deleted on its own: its memory goes with the pool, and the map pointer must
    // not be used after this.
    NqObjectDelete(pool);
}

TEST_F(PhotonMapTest, DirectionsSurviveTheirPacking)
{
    const NqVECTOR dirs[] = {{0, 0, 1},  {0, 0, -1},    {1, 0, 0},          {-1, 0, 0},           {0, 1, 0},
                             {0, -1, 0}, {0.6, 0.8, 0}, {0.48, -0.6, 0.64}, {-0.36, -0.48, -0.8}, {0.01, 0.0, -0.9999}};
    for (const NqVECTOR &d : dirs) {
        // The last direction is slightly shorter than 1, about 0.99995, so the cosine is divided
        // by the length. The unpacked direction needs no such step, as its length is checked to be
        // 1.
        double len = std::sqrt(d.r * d.r + d.s * d.s + d.t * d.t);
        NqPHOTON p{};
        packDir(&d, &p.theta, &p.phi);
        NqVECTOR back;
        photonDir(&back, &p);
        double cosine = (back.r * d.r + back.s * d.s + back.t * d.t) / len;
        EXPECT_NEAR(std::sqrt(back.r * back.r + back.s * back.s + back.t * back.t), 1.0, 1e-9);
        // Rounding can lift the cosine just above 1, where acos gives NaN and the comparison would
        // fail. The packing loses precision, so up to 1.5 degrees of deviation is accepted.
        EXPECT_LT(std::acos(std::min(1.0, cosine)), 1.5 * M_PI / 180) << d.r << " " << d.s << " " << d.t;
    }
    NqPHOTON p{};
    // These numbers are exact in float as well as double, so the round trip can be compared
    // without a tolerance. The 2 in the colour also shows that values above 1 are not clamped.
    p.pos[0] = 1.5f, p.pos[1] = -2, p.pos[2] = 3;
    NqVECTOR color = {0.25, 0.5, 2}, at;
    setphotonCol(&color, &p);
    photonPos(&at, &p);
    EXPECT_EQ((std::vector<float>{p.r, p.g, p.b}), (std::vector<float>{0.25f, 0.5f, 2.0f}));
    EXPECT_EQ((std::vector<double>{at.r, at.s, at.t}), (std::vector<double>{1.5, -2, 3}));
}

TEST_F(PhotonMapTest, TheModelKeepsACopyOfItsPhotonsAndCountsItsEdits)
{
    std::vector<NqPHOTON> photons = random_photons(4, 1);
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_PHOTONMAPMODEL, NqPRIMA_PointCount, NqIntToWord(4), NqPHOA_Photons,
                                       photons.data(), NqPHOA_Sampling, NqIntToWord(50), NqTAG_END);
    ASSERT_NE(m, nullptr);
    // Reads the array, the edit counter and the count in one call. The array is fetched anew after
    // each change, since an edit may move it.
    auto state = [m](NqPHOTON **array, NqUINT *edits) {
        NqINT count = -1;
        NqGetAttrs(m, NqPHOA_Photons, array, NqPHOA_PhotonEdits, edits, NqPRIMA_PointCount, &count, NqTAG_END);
        return count;
    };
    NqPHOTON *kept = nullptr;
    // Starting at 99 proves that the 0 expected below was really written by the model.
    NqUINT edits = 99;
    ASSERT_EQ(state(&kept, &edits), 4);
    EXPECT_EQ(edits, 0u);
    ASSERT_NE(kept, photons.data());
    for (int i = 0; i < 4; i++) EXPECT_TRUE(same_photon(kept[i], photons[i])) << i;

    std::vector<NqPHOTON> more = random_photons(6, 2);
    // Count and array set in one call make one edit, not two.
    NqSetAttrs(m, NqPRIMA_PointCount, NqIntToWord(6), NqPHOA_Photons, more.data(), NqTAG_END);
    ASSERT_EQ(state(&kept, &edits), 6);
    EXPECT_EQ(edits, 1u);
    for (int i = 0; i < 6; i++) EXPECT_TRUE(same_photon(kept[i], more[i])) << i;
    // Without a new array, the first two photons are kept and the change of count alone is one
    // more edit.
    NqSetAttrs(m, NqPRIMA_PointCount, NqIntToWord(2), NqTAG_END); // the array follows the count
    ASSERT_EQ(state(&kept, &edits), 2);
    EXPECT_EQ(edits, 2u);
    EXPECT_TRUE(same_photon(kept[1], more[1]));
    NqSetAttrs(m, NqPHOA_Sampling, NqIntToWord(8), NqTAG_END); // settings leave the photons alone
    EXPECT_EQ(state(&kept, &edits), 2);
    EXPECT_EQ(edits, 2u);

    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(m, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqPHOTON *copied = nullptr;
    NqGetAttrs(copy, NqPHOA_Photons, &copied, NqTAG_END);
    // The copy must own a separate array with the same content, including the two-photon length
    // set above.
    ASSERT_NE(copied, kept);
    EXPECT_TRUE(same_photon(copied[1], more[1]));
    NqObjectDelete(copy);
    NqObjectDelete(m);
}

} // namespace
