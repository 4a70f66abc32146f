/*
 * Lattice noise, smooth noise and cellular noise in three and four
 * dimensions, each as a scalar and as a vector field, with fractal octave
 * sums. All values come from rndtab, so the fields are the same on every run.
 *
 *  - Inputs are scaled by 25: the lattice spacing is 0.04 units.
 *  - Base noises give raw table units (0 .. 32767); octave sums give
 *    sum(weight * value) / (32767 * sum(weight)) in [0, 1], where octave n
 *    samples at p * f (and w * f in 4D), f = lacunarity^n, weight 1 / f.
 *  - The C... functions take a continuous octave count: floor(o) full
 *    octaves and one more sample weighted by the fraction of o.
 *  - An octave sum with a lacunarity that is not above 0 (or NaN), or with no
 *    octave (octaves below 1 for the continuous forms: below 1e-8), is
 *    refused and gives 0 (the zero vector). Octaves whose weight 1/f leaves
 *    [1e-300, 1e300] are dropped.
 *  - NaN and infinite coordinates are sampled as 0; huge ones wrap the
 *    lattice like all key arithmetic; cellular noise clamps the scaled
 *    coordinates to [-1000000, 1000000].
 *
 * Cellular parameters: falloff 0 .. 4, accumulate (sum instead of maximum),
 * metric 0 Euclidean, 1 largest absolute offset, 2 fourth-power norm;
 * aniso (NULL or a vector), radius, value randomness, radius randomness and
 * jitter, lengths in lattice units.
 *
 * The functions allocate nothing and may run on any thread.
 */
#ifndef NQ_CORE_NQNOISE_H
#define NQ_CORE_NQNOISE_H

#include "core/nqvector.h"

NQ_EXTERN_C_BEGIN

/* ---- 3D value noise ---- */
NqVECTOR *NqVecNoise3D(NqVECTOR *d, const NqVECTOR *p);
NqFLOAT NqNoise3D(const NqVECTOR *p);
NqVECTOR *NqVectorNoise3D(NqVECTOR *d, const NqVECTOR *p, int octaves, NqFLOAT lacunarity);
NqFLOAT NqVectorNoise(const NqVECTOR *p, int octaves, NqFLOAT lacunarity);

/* ---- 3D smooth (cubic B-spline) noise ---- */
NqVECTOR *NqBsc(NqVECTOR *d, const NqVECTOR *p0, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, NqFLOAT w0,
                NqFLOAT w1, NqFLOAT w2, NqFLOAT w3);
NqVECTOR *_NqSmoothNoise3DTo3D(NqVECTOR *d, const NqVECTOR *p);
NqFLOAT _NqSmoothNoise(const NqVECTOR *p);
NqVECTOR *NqSmoothNoise3D(NqVECTOR *d, const NqVECTOR *p, int octaves, NqFLOAT lacunarity);
NqFLOAT NqSmoothNoise(const NqVECTOR *p, int octaves, NqFLOAT lacunarity);

/* ---- 3D cellular noise ---- */
NqVECTOR *NqPoint3Dto3DBase(NqVECTOR *d, const NqVECTOR *p, int falloff, int accumulate, int metric,
                            const NqVECTOR *aniso, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand, NqFLOAT jitter);
NqFLOAT NqPoint3Dto1DBase(const NqVECTOR *p, int falloff, int accumulate, int metric, const NqVECTOR *aniso,
                          NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand, NqFLOAT jitter);
NqVECTOR *NqPoint3DTo3DNoise(NqVECTOR *d, const NqVECTOR *p, int octaves, int falloff, int accumulate, int metric,
                             const NqVECTOR *aniso, NqFLOAT lacunarity, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                             NqFLOAT jitter);
NqFLOAT NqPoint3DTo1DNoise(const NqVECTOR *p, int octaves, int falloff, int accumulate, int metric,
                           const NqVECTOR *aniso, NqFLOAT lacunarity, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                           NqFLOAT jitter);

/* ---- 4D (w is the fourth coordinate) ---- */
NqVECTOR *NqVecNoise4D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT w);
NqFLOAT NqNoise4D(const NqVECTOR *p, NqFLOAT w);
NqVECTOR *NqNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, int octaves, NqFLOAT w, NqFLOAT lacunarity);
NqFLOAT NqNoise4DTo1D(const NqVECTOR *p, int octaves, NqFLOAT w, NqFLOAT lacunarity);
NqVECTOR *_NqSmoothNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT w);
NqFLOAT _NqSmoothNoise4D(const NqVECTOR *p, NqFLOAT w);
NqVECTOR *NqSmoothNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, int octaves, NqFLOAT w, NqFLOAT lacunarity);
NqFLOAT NqSmoothNoise4DTo1D(const NqVECTOR *p, int octaves, NqFLOAT w, NqFLOAT lacunarity);
NqVECTOR *NqPoint4Dto3DBase(NqVECTOR *d, const NqVECTOR *p, int falloff, int accumulate, int metric,
                            const NqVECTOR *aniso, NqFLOAT w, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                            NqFLOAT jitter);
NqFLOAT NqPoint4Dto1DBase(const NqVECTOR *p, int falloff, int accumulate, int metric, const NqVECTOR *aniso, NqFLOAT w,
                          NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand, NqFLOAT jitter);
NqVECTOR *NqPoint4DTo3DNoise(NqVECTOR *d, const NqVECTOR *p, int octaves, int falloff, int accumulate, int metric,
                             const NqVECTOR *aniso, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT radius, NqFLOAT vrand,
                             NqFLOAT rrand, NqFLOAT jitter);
NqFLOAT NqPoint4DTo1DNoise(const NqVECTOR *p, int octaves, int falloff, int accumulate, int metric,
                           const NqVECTOR *aniso, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT radius, NqFLOAT vrand,
                           NqFLOAT rrand, NqFLOAT jitter);

/* ---- continuous octave counts (the count comes after the lacunarity) ---- */
NqVECTOR *CVectorNoise3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT lacunarity, NqFLOAT octaves);
NqFLOAT CVectorNoise(const NqVECTOR *p, NqFLOAT lacunarity, NqFLOAT octaves);
NqVECTOR *CSmoothNoise3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT lacunarity, NqFLOAT octaves);
NqFLOAT CSmoothNoise(const NqVECTOR *p, NqFLOAT lacunarity, NqFLOAT octaves);
NqVECTOR *CPoint3DTo3DNoise(NqVECTOR *d, const NqVECTOR *p, int falloff, int accumulate, int metric,
                            const NqVECTOR *aniso, NqFLOAT lacunarity, NqFLOAT octaves, NqFLOAT radius, NqFLOAT vrand,
                            NqFLOAT rrand, NqFLOAT jitter);
NqFLOAT CPoint3DTo1DNoise(const NqVECTOR *p, int falloff, int accumulate, int metric, const NqVECTOR *aniso,
                          NqFLOAT lacunarity, NqFLOAT octaves, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                          NqFLOAT jitter);
NqVECTOR *CNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves);
NqFLOAT CNoise4DTo1D(const NqVECTOR *p, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves);
NqVECTOR *CSmoothNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves);
NqFLOAT CSmoothNoise4DTo1D(const NqVECTOR *p, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves);
NqVECTOR *CPoint4DTo3DNoise(NqVECTOR *d, const NqVECTOR *p, int falloff, int accumulate, int metric,
                            const NqVECTOR *aniso, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves, NqFLOAT radius,
                            NqFLOAT vrand, NqFLOAT rrand, NqFLOAT jitter);
NqFLOAT CPoint4DTo1DNoise(const NqVECTOR *p, int falloff, int accumulate, int metric, const NqVECTOR *aniso, NqFLOAT w,
                          NqFLOAT lacunarity, NqFLOAT octaves, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                          NqFLOAT jitter);

NQ_EXTERN_C_END

#endif
