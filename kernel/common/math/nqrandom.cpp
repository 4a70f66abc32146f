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
constexpr uint32_t LcgState(uint32_t n)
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

constexpr NqUWORD Entry(uint32_t i) { return (NqUWORD)((LcgState(i + 1) >> 16) & 0x7FFF); }

static_assert(Entry(0) == 41 && Entry(1) == 18467 && Entry(2) == 6334 && Entry(3) == 26500 && Entry(4) == 19169,
              "rndtab must start 41, 18467, 6334, 26500, 19169");

} // namespace

#define NQ_RND4(b) Entry(b), Entry((b) + 1), Entry((b) + 2), Entry((b) + 3)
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

inline uint32_t T(uint32_t n) { return rndtab[n & NqRNDTAB_MASK]; }

// The low 32 bits of a coordinate scaled to key resolution.
inline uint32_t KeyWord(double c) { return (uint32_t)(uint64_t)nqmath::trunc_to_int64(c * 268435455.0); }

} // namespace

// ---------------------------------------------------------------------------
// Keys

int NqRandInt(NqUINT k) { return (int)T(k); }
NqFLOAT NqRand(NqUINT k) { return T(k) / 32767.0; }
NqFLOAT NqLRand(NqUINT k) { return (T(k) ^ T((k >> 15) & NqRNDTAB_MASK) ^ T(k >> 30)) / 32767.0; }
NqFLOAT NqRand2(NqUINT a, NqUINT b) { return T(T(a) + b) / 32767.0; }
int NqRand2Int(NqUINT a, NqUINT b) { return (int)(T(T(a) + b) >> 7); }

int NqInitRandKey(const NqVECTOR *p)
{
    // X and Z enter directly, Y through the table.
    const uint32_t X = KeyWord(p->r), Y = KeyWord(p->s), Z = KeyWord(p->t);
    const uint32_t D = X ^ Z;
    const uint32_t k = (D >> 30) ^ (D & 0x7FFF) ^ ((X >> 15) & 0x7FFF) ^ ((Z >> 15) & 0x7FFF) ^ T(Y) ^ T(Y >> 30) ^
                       T((Y >> 15) & 0x7FFF);
    return (int)T(k);
}

int NqInitRandKey2D(const NqFLOAT *p)
{
    const uint32_t X = KeyWord(p[0]), Y = KeyWord(p[1]);
    const uint32_t k = X ^ ((X >> 15) & 0x7FFF) ^ (X >> 30) ^ T(Y) ^ T((Y >> 15) & 0x7FFF) ^ T(Y >> 30);
    return (int)T(k);
}

NqVECTOR *NqVecRnd3D(NqVECTOR *d, NqUINT i, NqUINT j, NqUINT k)
{
    d->r = T(i + T(j) + T(T(k)));
    d->s = T(j + T(k) + T(T(i)));
    d->t = T(k + T(i) + T(T(j)));
    return d;
}

int NqRnd4D(const NqUINT *key) { return (int)T(key[0] + T(key[1]) + T(T(key[2])) + T(T(T(key[3])))); }

NqVECTOR *NqVecRnd4D(NqVECTOR *d, const NqUINT *key)
{
    // Each component folds all eight 16-bit halves of the key, low half first.
    // A half indexes the table by its upper 15 bits; its lowest bit is added
    // to the running value, so that keys differing only there (neighbouring
    // lattice cells) do not share their values.
    double out[3];
    for (int c = 0; c < 3; c++) {
        uint32_t a = T(key[c]);
        for (int w = 0; w < 4; w++) {
            const uint32_t halves[2] = {key[w] & 0xFFFF, key[w] >> 16};
            for (uint32_t h : halves) a = a + T(h >> 1) + T(a) + (h & 1);
        }
        out[c] = T(key[c] + a);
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
