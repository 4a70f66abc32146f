/*
 * Repeatable random numbers and lattice hashing.
 *
 * rndtab is a fixed table of 32768 pseudo-random 15-bit values: entry i is
 * (x >> 16) & 0x7FFF after the (i + 1)-th step of x <- x * 214013 + 2531011
 * (mod 2^32) from x = 1. The same key, point or lattice cell always gives
 * the same value, on every run and in every process. All key arithmetic is
 * unsigned 32-bit and wraps; T[n] means rndtab[n & 0x7FFF].
 *
 * A multiply-with-carry generator with caller-owned state serves where a
 * stream of numbers is wanted; two threads must not share one state
 * without a lock of their own. Everything else is free of hidden state.
 */
#ifndef NQ_CORE_NQRANDOM_H
#define NQ_CORE_NQRANDOM_H

#include "core/nqvector.h"

NQ_EXTERN_C_BEGIN

#define NqRNDTAB_SIZE 32768
#define NqRNDTAB_MASK 0x7FFF

extern NQ_EXPORT const NqUWORD rndtab[NqRNDTAB_SIZE];

/* State of the multiply-with-carry generator: z first, w second. */
typedef struct nqrngstate {
    NqULONG z;
    NqULONG w;
} NqRNGSTATE;

int NqRandInt(NqUINT k);             /* T[k], 0 .. 32767 */
NqFLOAT NqRand(NqUINT k);            /* T[k] / 32767, in [0, 1] */
NqFLOAT NqLRand(NqUINT k);           /* uses all 32 bits of k */
NqFLOAT NqRand2(NqUINT a, NqUINT b); /* T[T[a] + b] / 32767 */
int NqRand2Int(NqUINT a, NqUINT b);  /* T[T[a] + b] >> 7, 0 .. 255 */
/* 15-bit keys of a point; NaN and huge coordinates give defined keys. */
int NqInitRandKey(const NqVECTOR *p);
int NqInitRandKey2D(const NqFLOAT *p);
/* Three table values (0 .. 32767) for the lattice cell (i, j, k); r is the scalar lattice value. */
NqVECTOR *NqVecRnd3D(NqVECTOR *d, NqUINT i, NqUINT j, NqUINT k);
/* Table values for a key of four words; every word takes part. */
NqVECTOR *NqVecRnd4D(NqVECTOR *d, const NqUINT *key);
int NqRnd4D(const NqUINT *key);

/* A zero seed takes the default (w 521288629, z 362436069). */
void NqSetRNGSeed(NqRNGSTATE *state, NqULONG seed_w, NqULONG seed_z);
NqULONG NqGetRNG(NqRNGSTATE *state);
NqFLOAT NqGetRNGFloat(NqRNGSTATE *state); /* in (0, 1) */

NQ_EXTERN_C_END

#endif
