// Repeatable random numbers: the constant table rndtab, the hashes of keys,
// points and lattice cells through it, and the multiply-with-carry generator.
#include "core/nqrandom.h"

#include <cstdint>

#include "nqmathint.h"

namespace {

// ---------------------------------------------------------------------------
// The table, computed by the compiler: entry i is the high 15 bits of the
// (i + 1)-th state of x <- x * 214013 + 2531011 (mod 2^32) from x = 1.

constexpr uint32_t kLcgMul = 214013u;
constexpr uint32_t kLcgAdd = 2531011u;

// The affine map x -> a x + c applied n times, by repeated squaring.
constexpr uint32_t lcg_state(uint32_t n)
{
    uint32_t a = 1, c = 0;               // accumulated map
    uint32_t pa = kLcgMul, pc = kLcgAdd; // the map applied 2^k times
    while (n) {
        if (n & 1) {
            c = pa * c + pc;
            a = pa * a;
        }
        pc = pa * pc + pc;
        pa = pa * pa;
        n >>= 1;
    }
    return a * 1u + c;
}

constexpr NqUWORD table_entry(uint32_t i) { return (NqUWORD)((lcg_state(i + 1) >> 16) & 0x7FFF); }

static_assert(table_entry(0) == 41 && table_entry(1) == 18467 && table_entry(2) == 6334 && table_entry(3) == 26500 &&
                  table_entry(4) == 19169,
              "rndtab must start 41, 18467, 6334, 26500, 19169");

} // namespace

#define NQ_RND4(b) table_entry(b), table_entry((b) + 1), table_entry((b) + 2), table_entry((b) + 3)
#define NQ_RND16(b) NQ_RND4(b), NQ_RND4((b) + 4), NQ_RND4((b) + 8), NQ_RND4((b) + 12)
#define NQ_RND64(b) NQ_RND16(b), NQ_RND16((b) + 16), NQ_RND16((b) + 32), NQ_RND16((b) + 48)
#define NQ_RND256(b) NQ_RND64(b), NQ_RND64((b) + 64), NQ_RND64((b) + 128), NQ_RND64((b) + 192)
#define NQ_RND1024(b) NQ_RND256(b), NQ_RND256((b) + 256), NQ_RND256((b) + 512), NQ_RND256((b) + 768)
#define NQ_RND4096(b) NQ_RND1024(b), NQ_RND1024((b) + 1024), NQ_RND1024((b) + 2048), NQ_RND1024((b) + 3072)
#define NQ_RND16384(b) NQ_RND4096(b), NQ_RND4096((b) + 4096), NQ_RND4096((b) + 8192), NQ_RND4096((b) + 12288)

extern "C" const NqUWORD rndtab[NqRNDTAB_SIZE] = {NQ_RND16384(0u), NQ_RND16384(16384u)};

#undef NQ_RND4
#undef NQ_RND16
#undef NQ_RND64
#undef NQ_RND256
#undef NQ_RND1024
#undef NQ_RND4096
#undef NQ_RND16384

namespace {

inline uint32_t tab(uint32_t n) { return rndtab[n & NqRNDTAB_MASK]; }

// The low 32 bits of a coordinate scaled to key resolution.
inline uint32_t key_word(double c) { return (uint32_t)(uint64_t)nqmath::trunc_to_int64(c * 268435455.0); }

} // namespace

// ---------------------------------------------------------------------------
// Keys

int NqRandInt(NqUINT k) { return (int)tab(k); }
NqFLOAT NqRand(NqUINT k) { return tab(k) / 32767.0; }
NqFLOAT NqLRand(NqUINT k) { return (tab(k) ^ tab((k >> 15) & NqRNDTAB_MASK) ^ tab(k >> 30)) / 32767.0; }
NqFLOAT NqRand2(NqUINT a, NqUINT b) { return tab(tab(a) + b) / 32767.0; }
int NqRand2Int(NqUINT a, NqUINT b) { return (int)(tab(tab(a) + b) >> 7); }

int NqInitRandKey(const NqVECTOR *p)
{
    // X and Z enter directly, Y through the table.
    const uint32_t X = key_word(p->r), Y = key_word(p->s), Z = key_word(p->t);
    const uint32_t D = X ^ Z;
    const uint32_t k = (D >> 30) ^ (D & 0x7FFF) ^ ((X >> 15) & 0x7FFF) ^ ((Z >> 15) & 0x7FFF) ^ tab(Y) ^ tab(Y >> 30) ^
                       tab((Y >> 15) & 0x7FFF);
    return (int)tab(k);
}

int NqInitRandKey2D(const NqFLOAT *p)
{
    const uint32_t X = key_word(p[0]), Y = key_word(p[1]);
    const uint32_t k = X ^ ((X >> 15) & 0x7FFF) ^ (X >> 30) ^ tab(Y) ^ tab((Y >> 15) & 0x7FFF) ^ tab(Y >> 30);
    return (int)tab(k);
}

NqVECTOR *NqVecRnd3D(NqVECTOR *d, NqUINT i, NqUINT j, NqUINT k)
{
    d->r = tab(i + tab(j) + tab(tab(k)));
    d->s = tab(j + tab(k) + tab(tab(i)));
    d->t = tab(k + tab(i) + tab(tab(j)));
    return d;
}

int NqRnd4D(const NqUINT *key) { return (int)tab(key[0] + tab(key[1]) + tab(tab(key[2])) + tab(tab(tab(key[3])))); }

NqVECTOR *NqVecRnd4D(NqVECTOR *d, const NqUINT *key)
{
    // Each component folds all eight 16-bit halves of the key, low half first.
    // A half indexes the table by its upper 15 bits; its lowest bit is added
    // to the running value, so that keys differing only there (neighbouring
    // lattice cells) do not share their values.
    double out[3];
    for (int c = 0; c < 3; c++) {
        uint32_t a = tab(key[c]);
        for (int w = 0; w < 4; w++) {
            const uint32_t halves[2] = {key[w] & 0xFFFF, key[w] >> 16};
            for (uint32_t h : halves) a = a + tab(h >> 1) + tab(a) + (h & 1);
        }
        out[c] = tab(key[c] + a);
    }
    d->r = out[0];
    d->s = out[1];
    d->t = out[2];
    return d;
}

// ---------------------------------------------------------------------------
// Multiply-with-carry generator

void NqSetRNGSeed(NqRNGSTATE *state, NqULONG seed_w, NqULONG seed_z)
{
    state->w = seed_w ? seed_w : 521288629u;
    state->z = seed_z ? seed_z : 362436069u;
}

NqULONG NqGetRNG(NqRNGSTATE *state)
{
    state->z = 36969u * (state->z & 0xFFFF) + (state->z >> 16);
    state->w = 18000u * (state->w & 0xFFFF) + (state->w >> 16);
    return (state->z << 16) + (state->w & 0xFFFF);
}

NqFLOAT NqGetRNGFloat(NqRNGSTATE *state) { return (NqGetRNG(state) + 1.0) * 2.328306435454494e-10; }
