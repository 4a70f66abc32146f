// Random numbers: the table against its generating rule, the key hashes, and
// the multiply-with-carry stream against an independent formulation.
#include <cstdint>
#include <limits>
#include <set>

#include "math_testutil.h"

using namespace mathtest;

TEST(MathRandom, TableFollowsItsGeneratingRule)
{
    const int first[] = {41, 18467, 6334, 26500, 19169};
    for (int i = 0; i < 5; i++) EXPECT_EQ(rndtab[i], first[i]);
    // Regenerate every entry with 64-bit arithmetic reduced modulo 2^32.
    uint64_t x = 1;
    for (int i = 0; i < NqRNDTAB_SIZE; i++) {
        x = (x * 214013 + 2531011) % 4294967296ull;
        ASSERT_EQ(rndtab[i], (x >> 16) & 0x7FFF) << i;
    }
    const std::set<int> distinct(rndtab, rndtab + NqRNDTAB_SIZE);
    EXPECT_EQ(distinct.size(), 20716u);
    EXPECT_EQ(*distinct.rbegin(), 32765);

    EXPECT_EQ(NqRandInt(0), 41);
    EXPECT_DOUBLE_EQ(NqRand(0), 41 / 32767.0);
    EXPECT_EQ(NqRandInt(32768), NqRandInt(0));
    EXPECT_EQ(NqRand2Int(0, 0), rndtab[41] >> 7);
    EXPECT_DOUBLE_EQ(NqLRand(0), (41 ^ 41 ^ 41) / 32767.0);
}

TEST(MathRandom, KeysAreRepeatableAndDefinedForAnyPoint)
{
    NqVECTOR d;
    NqVecRnd3D(&d, 1, 2, 3);
    EXPECT_EQ(d.r, rndtab[(1 + rndtab[2] + rndtab[rndtab[3]]) & 0x7FFF]);
    EXPECT_EQ(d.s, rndtab[(2 + rndtab[3] + rndtab[rndtab[1]]) & 0x7FFF]);

    // Every word takes part, down to the lowest bit of each of its halves
    // (neighbouring lattice cells differ there), in every component.
    const NqUINT key[4] = {1000000, 1000002, 7, 8};
    NqVECTOR a, b;
    NqVecRnd4D(&a, key);
    for (int word = 0; word < 4; word++)
        for (int bit : {0, 16}) {
            NqUINT other[4] = {key[0], key[1], key[2], key[3]};
            other[word] ^= 1u << bit;
            NqVecRnd4D(&b, other);
            EXPECT_NE(a.r, b.r) << word << " " << bit;
            EXPECT_NE(a.s, b.s) << word << " " << bit;
            EXPECT_NE(a.t, b.t) << word << " " << bit;
        }
    const NqUINT fourth[4] = {5, 6, 7, 40};
    EXPECT_NE(NqRnd4D(key), NqRnd4D(fourth));

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const NqVECTOR points[] = {Vec(0.1, 0.2, 0.3), Vec(nan, 0, 0), Vec(inf, -inf, 1e300), Vec(-1e20, 1e19, 0)};
    for (const NqVECTOR &p : points) {
        const int k = NqInitRandKey(&p);
        EXPECT_GE(k, 0);
        EXPECT_LE(k, 32767);
        EXPECT_EQ(NqInitRandKey(&p), k);
        const double p2[2] = {p.r, p.s};
        EXPECT_GE(NqInitRandKey2D(p2), 0);
    }
    const NqVECTOR zero = Vec(0, 0, 0), nanPoint = Vec(nan, nan, nan);
    EXPECT_EQ(NqInitRandKey(&nanPoint), NqInitRandKey(&zero)); // NaN counts as 0
}

TEST(MathRandom, GeneratorStreamMatchesTheMultiplyWithCarryFormula)
{
    NqRNGSTATE s, d;
    NqSetRNGSeed(&s, 0, 0);
    NqSetRNGSeed(&d, 521288629u, 362436069u);
    EXPECT_EQ(s.w, d.w);
    EXPECT_EQ(s.z, d.z);

    // z and w as 64-bit values carrying (multiplier * low half + carry).
    uint64_t z = 1234567, w = 7654321;
    NqSetRNGSeed(&s, (NqULONG)w, (NqULONG)z);
    double lo = 1, hi = 0;
    for (int i = 0; i < 100000; i++) {
        z = (36969 * (z % 65536) + z / 65536) % 4294967296ull;
        w = (18000 * (w % 65536) + w / 65536) % 4294967296ull;
        const uint64_t expect = (z * 65536 + w % 65536) % 4294967296ull;
        NqRNGSTATE copy = s;
        ASSERT_EQ(NqGetRNG(&s), expect) << i;
        const double f = NqGetRNGFloat(&copy);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_GT(lo, 0);
    EXPECT_LT(hi, 1);
    EXPECT_LT((4294967295.0 + 1.0) * 2.328306435454494e-10, 1.0); // the largest output stays below 1
}
