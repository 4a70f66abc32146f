// Lattice (value) noise, smooth (cubic B-spline) noise and cellular noise in
// three and four dimensions, as scalar and vector fields, with their octave
// sums. Everything is table lookups and arithmetic on the stack.
#include "core/nqnoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/nqrandom.h"
#include "nqmathint.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using nqmath::trunc_to_int64;

constexpr double kLatticeScale = 25; // lattice spacing 0.04
constexpr uint32_t kValueOffset = 1000000u;
constexpr uint32_t kSmoothOffset = 100000000u;
constexpr double kInv216 = 0.004629629629629629;   // 1 / 6^3
constexpr double kInv1296 = 0.0007716049382716049; // 1 / 6^4
constexpr double kCellularClamp = 1000000;

inline uint32_t tab(uint32_t n) { return rndtab[n & NqRNDTAB_MASK]; }

inline NqVECTOR *store(NqVECTOR *d, const double v[3])
{
    d->r = v[0];
    d->s = v[1];
    d->t = v[2];
    return d;
}

// ---------------------------------------------------------------------------
// Lattice cells around a sample point

// The lattice indices of up to four axes, `width` consecutive cells each,
// with their table images used by the corner hashes.
struct Lattice {
    uint32_t idx[4][4];
    uint32_t t1[4][4]; // tab[idx]
    uint32_t t2[4][4]; // tab[tab[idx]]
    uint32_t t3[4][4]; // tab[tab[tab[idx]]]
    double frac[4];
};

void locate(Lattice &L, const double *coords, int dims, int width, uint32_t offset)
{
    for (int a = 0; a < dims; a++) {
        const nqmath::Cell c = nqmath::cell_of(coords[a] * kLatticeScale);
        L.frac[a] = c.frac;
        for (int i = 0; i < width; i++) {
            const uint32_t n = c.index + offset + (uint32_t)i;
            L.idx[a][i] = n;
            L.t1[a][i] = tab(n);
            L.t2[a][i] = tab(L.t1[a][i]);
            L.t3[a][i] = tab(L.t2[a][i]);
        }
    }
}

// Corner values: the scalar hash tab[X + tab[Y] + tab[tab[Z]]] (in 4D + tab[tab[tab[W]]]) and the
// vector hashes of NqVecRnd3D / NqVecRnd4D.
struct ScalarCorner3 {
    const Lattice &L;
    void operator()(int i, int j, int k, double *v) const { v[0] = tab(L.idx[0][i] + L.t1[1][j] + L.t2[2][k]); }
};

struct VectorCorner3 {
    const Lattice &L;
    void operator()(int i, int j, int k, double *v) const
    {
        v[0] = tab(L.idx[0][i] + L.t1[1][j] + L.t2[2][k]);
        v[1] = tab(L.idx[1][j] + L.t1[2][k] + L.t2[0][i]);
        v[2] = tab(L.idx[2][k] + L.t1[0][i] + L.t2[1][j]);
    }
};

struct ScalarCorner4 {
    const Lattice &L;
    void operator()(int i, int j, int k, int l, double *v) const
    {
        v[0] = tab(L.idx[0][i] + L.t1[1][j] + L.t2[2][k] + L.t3[3][l]);
    }
};

struct VectorCorner4 {
    const Lattice &L;
    void operator()(int i, int j, int k, int l, double *v) const
    {
        const NqUINT key[4] = {L.idx[0][i], L.idx[1][j], L.idx[2][k], L.idx[3][l]};
        NqVECTOR d;
        NqVecRnd4D(&d, key);
        v[0] = d.r;
        v[1] = d.s;
        v[2] = d.t;
    }
};

// Tensor-product interpolation: x is combined first, then y, then z.
template <int N, int M, class Corner>
void interpolate3(const double (&w)[3][M], Corner corner, double *out)
{
    double sz[N] = {};
    for (int k = 0; k < M; k++) {
        double sy[N] = {};
        for (int j = 0; j < M; j++) {
            double sx[N] = {};
            for (int i = 0; i < M; i++) {
                double v[N];
                corner(i, j, k, v);
                for (int c = 0; c < N; c++) sx[c] += w[0][i] * v[c];
            }
            for (int c = 0; c < N; c++) sy[c] += w[1][j] * sx[c];
        }
        for (int c = 0; c < N; c++) sz[c] += w[2][k] * sy[c];
    }
    for (int c = 0; c < N; c++) out[c] = sz[c];
}

// The same with a fourth axis combined last.
template <int N, int M, class Corner>
void interpolate4(const double (&w)[4][M], Corner corner, double *out)
{
    double w3[3][M];
    for (int a = 0; a < 3; a++)
        for (int i = 0; i < M; i++) w3[a][i] = w[a][i];
    double sw[N] = {};
    for (int l = 0; l < M; l++) {
        double part[N];
        interpolate3<N, M>(
            w3, [&](int i, int j, int k, double *v) { corner(i, j, k, l, v); }, part);
        for (int c = 0; c < N; c++) sw[c] += w[3][l] * part[c];
    }
    for (int c = 0; c < N; c++) out[c] = sw[c];
}

// Linear weights (1 - t, t).
template <int D>
void linear_weights(const Lattice &L, double (&w)[D][2])
{
    for (int a = 0; a < D; a++) {
        w[a][0] = 1 - L.frac[a];
        w[a][1] = L.frac[a];
    }
}

// Six times the uniform cubic B-spline basis at the fraction t.
inline void spline_basis(double t, double w[4])
{
    const double t2 = t * t, t3 = t2 * t, u = 1 - t;
    w[0] = u * u * u;
    w[1] = 3 * t3 - 6 * t2 + 4;
    w[2] = -3 * t3 + 3 * t2 + 3 * t + 1;
    w[3] = t3;
}

template <int D>
void spline_weights(const Lattice &L, double (&w)[D][4])
{
    for (int a = 0; a < D; a++) spline_basis(L.frac[a], w[a]);
}

// ---------------------------------------------------------------------------
// Base noises (raw table units)

template <int N, class Corner>
void value_noise3(const NqVECTOR &p, double *out)
{
    const double c[3] = {p.r, p.s, p.t};
    Lattice L;
    locate(L, c, 3, 2, kValueOffset);
    double w[3][2];
    linear_weights<3>(L, w);
    interpolate3<N, 2>(w, Corner{L}, out);
}

template <int N, class Corner>
void value_noise4(const NqVECTOR &p, double wc, double *out)
{
    const double c[4] = {p.r, p.s, p.t, wc};
    Lattice L;
    locate(L, c, 4, 2, kValueOffset);
    double w[4][2];
    linear_weights<4>(L, w);
    interpolate4<N, 2>(w, Corner{L}, out);
}

template <int N, class Corner>
void smooth_noise3(const NqVECTOR &p, double *out)
{
    const double c[3] = {p.r, p.s, p.t};
    Lattice L;
    locate(L, c, 3, 4, kSmoothOffset);
    double w[3][4];
    spline_weights<3>(L, w);
    interpolate3<N, 4>(w, Corner{L}, out);
    for (int k = 0; k < N; k++) out[k] *= kInv216;
}

template <int N, class Corner>
void smooth_noise4(const NqVECTOR &p, double wc, double *out)
{
    const double c[4] = {p.r, p.s, p.t, wc};
    Lattice L;
    locate(L, c, 4, 4, kSmoothOffset);
    double w[4][4];
    spline_weights<4>(L, w);
    interpolate4<N, 4>(w, Corner{L}, out);
    for (int k = 0; k < N; k++) out[k] *= kInv1296;
}

#if defined(__SSE2__)
// The scalar 3D smooth noise is the field procedural textures sample most, so
// it has its own path: the same sums in the same order (so the same bits) as
// smooth_noise3<1, ScalarCorner3>, two lanes at a time. The corner values of
// a lattice row, (X0 + i) + tab[Y] + tab[tab[Z]] for i = 0 .. 3, are four
// consecutive table entries, fetched with one load.

// The table with its first three entries repeated after the last, so that
// the four entries of a row are one load wherever the row starts. It is
// filled when the library is loaded (rndtab itself is constant data).
struct RowTable {
    NqUWORD v[NqRNDTAB_SIZE + 3];
    RowTable()
    {
        for (uint32_t i = 0; i < NqRNDTAB_SIZE + 3; i++) v[i] = tab(i);
    }
};
const RowTable row_table;

// tab[b], tab[b + 1], tab[b + 2], tab[b + 3] as 32-bit integers.
inline __m128i table_row(uint32_t b)
{
    const __m128i *row = reinterpret_cast<const __m128i *>(row_table.v + (b & NqRNDTAB_MASK));
    return _mm_unpacklo_epi16(_mm_loadl_epi64(row), _mm_setzero_si128());
}

// The lattice cell of a sample point: the lowest x index, the spline weights
// of the three axes and the table images tab[Y], tab[tab[Z]] of its rows.
struct SmoothCell {
    uint32_t x0;
    uint32_t ty[4], tz[4];
    double w[3][4];
};

inline void smooth_cell(const NqVECTOR &p, SmoothCell &c)
{
    const double coords[3] = {p.r, p.s, p.t};
    uint32_t first[3]; // the lowest lattice index of each axis
    for (int a = 0; a < 3; a++) {
        const nqmath::Cell cell = nqmath::cell_of(coords[a] * kLatticeScale);
        first[a] = cell.index + kSmoothOffset;
        spline_basis(cell.frac, c.w[a]);
    }
    c.x0 = first[0];
    for (int j = 0; j < 4; j++) c.ty[j] = tab(first[1] + j);
    for (int k = 0; k < 4; k++) c.tz[k] = tab(tab(first[2] + k));
}

inline double smooth_value(const SmoothCell &c)
{
    // x: the rows (j, k) and (j, k + 1) side by side. Every weight and corner
    // value is at least +0, so starting a sum with its first product instead
    // of 0 + product gives the same bits.
    __m128d wx[4];
    for (int i = 0; i < 4; i++) wx[i] = _mm_set1_pd(c.w[0][i]);
    // Each x sum is added into the y sums (k = 0, 1 and k = 2, 3 side by side)
    // as soon as it is done, in the order of j.
    __m128d sy[2];
    for (int j = 0; j < 4; j++) {
        const __m128d wy = _mm_set1_pd(c.w[1][j]);
        for (int h = 0; h < 2; h++) {
            const __m128i r0 = table_row(c.x0 + c.ty[j] + c.tz[2 * h]);
            const __m128i r1 = table_row(c.x0 + c.ty[j] + c.tz[2 * h + 1]);
            const __m128i c01 = _mm_unpacklo_epi32(r0, r1),
                          c23 = _mm_unpackhi_epi32(r0, r1); // corners i = 0, 1 and 2, 3
            __m128d s = _mm_mul_pd(wx[0], _mm_cvtepi32_pd(c01));
            s = _mm_add_pd(s, _mm_mul_pd(wx[1], _mm_cvtepi32_pd(_mm_unpackhi_epi64(c01, c01))));
            s = _mm_add_pd(s, _mm_mul_pd(wx[2], _mm_cvtepi32_pd(c23)));
            s = _mm_add_pd(s, _mm_mul_pd(wx[3], _mm_cvtepi32_pd(_mm_unpackhi_epi64(c23, c23))));
            sy[h] = j == 0 ? _mm_mul_pd(wy, s) : _mm_add_pd(sy[h], _mm_mul_pd(wy, s));
        }
    }
    // z.
    const double y[4] = {_mm_cvtsd_f64(sy[0]), _mm_cvtsd_f64(_mm_unpackhi_pd(sy[0], sy[0])), _mm_cvtsd_f64(sy[1]),
                         _mm_cvtsd_f64(_mm_unpackhi_pd(sy[1], sy[1]))};
    double sz = c.w[2][0] * y[0];
    for (int k = 1; k < 4; k++) sz += c.w[2][k] * y[k];
    return sz * kInv216;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NQ_NOISE_AVX2 1
// smooth_value with four lanes: the rows k = 0 .. 3 of a y index side by side, the same sums
// in the same order (no fused multiply-add: the target has none), so the same bits.
__attribute__((target("avx2"))) inline __m128i row_avx2(uint32_t b)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(row_table.v + (b & NqRNDTAB_MASK)));
}

// The corner values in the low four 16-bit words of v, as doubles.
__attribute__((target("avx2"))) inline __m256d corners_avx2(__m128i v)
{
    return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(v));
}

__attribute__((target("avx2"))) inline double smooth_value_avx2(const SmoothCell &c)
{
    __m256d wx[4];
    for (int i = 0; i < 4; i++) wx[i] = _mm256_set1_pd(c.w[0][i]);
    __m256d sy = _mm256_setzero_pd();
    for (int j = 0; j < 4; j++) {
        const uint32_t b = c.x0 + c.ty[j];
        // The corners i of the four rows: (r0[i], r1[i], r2[i], r3[i]).
        const __m128i r01 = _mm_unpacklo_epi16(row_avx2(b + c.tz[0]), row_avx2(b + c.tz[1]));
        const __m128i r23 = _mm_unpacklo_epi16(row_avx2(b + c.tz[2]), row_avx2(b + c.tz[3]));
        const __m128i i01 = _mm_unpacklo_epi32(r01, r23), i23 = _mm_unpackhi_epi32(r01, r23);
        __m256d s = _mm256_mul_pd(wx[0], corners_avx2(i01));
        s = _mm256_add_pd(s, _mm256_mul_pd(wx[1], corners_avx2(_mm_srli_si128(i01, 8))));
        s = _mm256_add_pd(s, _mm256_mul_pd(wx[2], corners_avx2(i23)));
        s = _mm256_add_pd(s, _mm256_mul_pd(wx[3], corners_avx2(_mm_srli_si128(i23, 8))));
        const __m256d wy = _mm256_set1_pd(c.w[1][j]);
        sy = j == 0 ? _mm256_mul_pd(wy, s) : _mm256_add_pd(sy, _mm256_mul_pd(wy, s));
    }
    alignas(32) double y[4];
    _mm256_store_pd(y, sy);
    double sz = c.w[2][0] * y[0];
    for (int k = 1; k < 4; k++) sz += c.w[2][k] * y[k];
    return sz * kInv216;
}

// Whether the processor runs the four-lane paths (set when the library is loaded).
const bool use_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// The value of a cell by the widest path the processor runs.
template <bool Wide>
inline double smooth_value_of(const SmoothCell &c)
{
#ifdef NQ_NOISE_AVX2
    if constexpr (Wide) return smooth_value_avx2(c);
#endif
    return smooth_value(c);
}

template <bool Wide>
inline double smooth_scalar3_with(const NqVECTOR &p)
{
    SmoothCell c;
    smooth_cell(p, c);
    return smooth_value_of<Wide>(c);
}

#ifdef NQ_NOISE_AVX2
// `flatten` inlines the shared template and its helpers, so that all of it is compiled for the
// four-lane target.
__attribute__((target("avx2"), flatten)) double smooth_scalar3_avx2(const NqVECTOR &p)
{
    return smooth_scalar3_with<true>(p);
}
#endif

inline double smooth_scalar3(const NqVECTOR &p)
{
#ifdef NQ_NOISE_AVX2
    if (use_avx2) return smooth_scalar3_avx2(p);
#endif
    return smooth_scalar3_with<false>(p);
}
#else
inline double smooth_scalar3(const NqVECTOR &p)
{
    double v;
    smooth_noise3<1, ScalarCorner3>(p, &v);
    return v;
}
#endif

// ---------------------------------------------------------------------------
// Cellular noise

struct CellParams {
    int falloff, accumulate, metric;
    const NqVECTOR *aniso;
    double radius, vrand, rrand, jitter;
};

// A scaled sample coordinate: NaN counts as 0, the rest is clamped.
inline double cellular_coord(double c)
{
    const double v = c * kLatticeScale;
    if (v != v) return 0;
    return std::clamp(v, -kCellularClamp, kCellularClamp);
}

// Loop bounds stay far from the 64-bit limits so that +-1 cannot overflow.
inline int64_t bound_trunc(double v) { return trunc_to_int64(std::clamp(v, -9007199254740992.0, 9007199254740992.0)); }
// First cell whose feature point can reach back to v.
inline int64_t first_cell(double v) { return v > 0 ? bound_trunc(v) + 1 : bound_trunc(v); }
// The cell index of v (one lower at negative whole numbers).
inline int64_t last_cell(double v) { return v < 0 ? bound_trunc(v) - 1 : bound_trunc(v); }

// The falloff factor of a spot at the offset `off` (n components) from the
// sample, or false when the sample lies outside the spot of radius rc.
bool spot_factor(const CellParams &P, const double *off, int n, double rc, double *factor)
{
    double d = 0, circular = 1; // circular: the falloff-2 profile of the metric
    switch (P.metric) {
    case 0: {
        double d2 = 0;
        for (int i = 0; i < n; i++) d2 += off[i] * off[i];
        if (!(d2 < rc * rc)) return false;
        d = std::sqrt(d2);
        circular = std::sqrt(rc * rc - d2) / rc;
        break;
    }
    case 1:
        for (int i = 0; i < n; i++) d = std::max(d, std::fabs(off[i]));
        if (!(d < rc)) return false;
        circular = std::sqrt((rc - d) / rc);
        break;
    default: { // 2
        double d4 = 0;
        for (int i = 0; i < n; i++) d4 += off[i] * off[i] * off[i] * off[i];
        const double rc4 = rc * rc * rc * rc;
        if (!(d4 < rc4)) return false;
        d = std::sqrt(std::sqrt(d4));
        circular = (rc4 - d4) / rc4;
        break;
    }
    }
    const double q = d / rc;
    switch (P.falloff) {
    case 1: *factor = (rc - d) / rc; break;
    case 2: *factor = circular; break;
    case 3: *factor = (q + 1) * (q - 1) * (q - 1); break;
    case 4: *factor = (q + 1) * (q + 1) * (q - 1) * (q - 1); break;
    default: *factor = 1; break;
    }
    return true;
}

inline bool known_metric(int metric) { return metric >= 0 && metric <= 2; }

// The cells to visit follow from the radius and the jitter; when either is NaN or
// infinite there is no such range (the loops would start at cell 0 or never end),
// so the noise refuses them and stays 0.
inline bool defined_cells(const CellParams &P) { return std::isfinite(P.radius) && std::isfinite(P.jitter); }

template <int N>
inline void accumulate_into(const CellParams &P, const double *v, double *out)
{
    for (int k = 0; k < N; k++) out[k] = P.accumulate ? out[k] + v[k] : std::max(out[k], v[k]);
}

template <int N>
void cellular3(const NqVECTOR &p, const CellParams &P, double *out)
{
    constexpr bool kVector = N == 3;
    for (int k = 0; k < N; k++) out[k] = 0;
    if (!defined_cells(P)) return;
    const double pc[3] = {cellular_coord(p.r), cellular_coord(p.s), cellular_coord(p.t)};
    const double reach = P.radius + P.jitter, js = P.jitter / 32767;
    int64_t lo[3], hi[3];
    for (int a = 0; a < 3; a++) {
        lo[a] = first_cell(pc[a] - reach);
        hi[a] = last_cell(pc[a] + P.radius);
    }
    for (int64_t x = lo[0]; x <= hi[0]; x++)
        for (int64_t y = lo[1]; y <= hi[1]; y++)
            for (int64_t z = lo[2]; z <= hi[2]; z++) {
                const uint32_t ux = (uint32_t)x, uy = (uint32_t)y, uz = (uint32_t)z;
                NqVECTOR n, m;
                NqVecRnd3D(&n, uz + ux * uy, ux + uy * uz, ux + uy + uz);
                double off[3] = {(double)x + n.r * js - pc[0], (double)y + n.s * js - pc[1],
                                 (double)z + n.t * js - pc[2]};
                if (P.aniso) {
                    if (kVector)
                        NqVecRnd3D(&m, ux + uy + uz, uy + uz, uz);
                    else
                        NqVecRnd3D(&m, ux + uy, uy + uz, ux + uz);
                    off[0] /= 1 - P.aniso->r * m.r / 32767;
                    off[1] /= 1 - P.aniso->s * m.s / 32767;
                    off[2] /= 1 - P.aniso->t * m.t / 32767;
                }
                const uint32_t tr = kVector ? tab(ux * uy + tab(uz + 1111) + tab(tab(ux - uy)))
                                            : tab(tab(tab(ux)) + tab(uz) + tab((uy >> 15) & 0x7FFF) + uy);
                const double rc = P.radius * (1 - P.rrand * tr / 32767);

                double raw[3];
                if (kVector) {
                    NqVECTOR c;
                    NqVecRnd3D(&c, ux, uy, uz);
                    raw[0] = c.r, raw[1] = c.s, raw[2] = c.t;
                } else {
                    raw[0] = tab(tab(uy) + tab(tab(uz)) + tab((ux >> 15) & 0x7FFF) + ux);
                }
                if (!known_metric(P.metric)) { // every visited cell, unweighted
                    accumulate_into<N>(P, raw, out);
                    continue;
                }
                double factor;
                if (!spot_factor(P, off, 3, rc, &factor)) continue;
                double v[3];
                for (int k = 0; k < N; k++) v[k] = (32767 - P.vrand * raw[k]) * factor;
                accumulate_into<N>(P, v, out);
            }
}

template <int N>
void cellular4(const NqVECTOR &p, double w, const CellParams &P, double *out)
{
    constexpr bool kVector = N == 3;
    for (int k = 0; k < N; k++) out[k] = 0;
    if (!defined_cells(P)) return;
    const double pc[4] = {cellular_coord(p.r), cellular_coord(p.s), cellular_coord(p.t), cellular_coord(w)};
    const double reach = P.radius + P.jitter, js = P.jitter / 32767;
    int64_t lo[4], hi[4];
    for (int a = 0; a < 4; a++) {
        lo[a] = first_cell(pc[a] - reach);
        hi[a] = last_cell(pc[a] + P.radius);
    }
    for (int64_t W = lo[3]; W <= hi[3]; W++)
        for (int64_t x = lo[0]; x <= hi[0]; x++)
            for (int64_t y = lo[1]; y <= hi[1]; y++)
                for (int64_t z = lo[2]; z <= hi[2]; z++) {
                    const uint32_t ux = (uint32_t)x, uy = (uint32_t)y, uz = (uint32_t)z, uw = (uint32_t)W;
                    // Jitter of x, y, z; the fourth key word is W.
                    const NqUINT k1[4] = {(ux ^ uy) + (uz ^ uw), (ux + uy * uz) ^ uw, ux + uy + uz + uw, uw};
                    // Jitter of w, radius randomness, value randomness (scalar form).
                    const NqUINT k2[4] = {(ux ^ uw) + (uy ^ uz), tab(tab(ux) + tab(uy) + tab(uz) + tab(uw)),
                                          tab(ux + uy) + tab(uz + uw), tab(uz ^ uw) + (tab(ux) ^ tab(uy))};
                    NqVECTOR n, d2;
                    NqVecRnd4D(&n, k1);
                    NqVecRnd4D(&d2, k2);
                    double off[4] = {(double)x + n.r * js - pc[0], (double)y + n.s * js - pc[1],
                                     (double)z + n.t * js - pc[2], (double)W + d2.r * js - pc[3]};
                    if (P.aniso) {
                        const NqUINT k3[4] = {ux ^ uy ^ uz ^ uw, (ux ^ uw) + (uy ^ uz),
                                              tab(ux) + tab(uy) + tab(uz) + tab(uw),
                                              kVector ? k2[3] : tab(ux + uy + uz + uw)};
                        NqVECTOR m;
                        NqVecRnd4D(&m, k3);
                        const double div = kVector ? 32768 : 32767;
                        off[0] /= 1 - P.aniso->r * m.r / div;
                        off[1] /= 1 - P.aniso->s * m.s / div;
                        off[2] /= 1 - P.aniso->t * m.t / div;
                    }
                    const double rc = P.radius * (1 - P.rrand * d2.s / 32767);

                    double raw[3];
                    if (kVector) {
                        const NqUINT k4[4] = {ux, uy, uz, uw};
                        NqVECTOR c;
                        NqVecRnd4D(&c, k4);
                        raw[0] = c.r, raw[1] = c.s, raw[2] = c.t;
                    } else {
                        raw[0] = d2.t;
                    }
                    if (!known_metric(P.metric)) { // as in 3D: every visited cell, unweighted
                        accumulate_into<N>(P, raw, out);
                        continue;
                    }
                    double factor;
                    if (!spot_factor(P, off, 4, rc, &factor)) continue;
                    double v[3];
                    for (int k = 0; k < N; k++) v[k] = (32767 - P.vrand * raw[k]) * factor;
                    accumulate_into<N>(P, v, out);
                }
}

// ---------------------------------------------------------------------------
// Octave sums

// sum(weight * sample(f)) / (32767 * sum(weight)) over `full` octaves with
// f = 1, L, L^2, ... and weight 1/f, plus one sample at the next frequency
// weighted fraction/f. A negative lacunarity alternates the signs of f and
// of the weights. Refused (0): a lacunarity of 0 or NaN once a second
// frequency is sampled (its weight would be 1/0 or NaN) and a sum whose
// weights add up to 0; octaves whose weight magnitude leaves [1e-300, 1e300]
// are dropped (they would turn the sum into NaN or add nothing).
template <int N, class Sample>
void octave_sum(int64_t full, double fraction, double lacunarity, Sample sample, double *out)
{
    for (int k = 0; k < N; k++) out[k] = 0;
    const bool partial = fraction > 1e-8;
    const bool undefined_lacunarity = lacunarity == 0 || lacunarity != lacunarity;
    if (undefined_lacunarity && full + (partial ? 1 : 0) > 1) return;
    double sum[N] = {}, wsum = 0, f = 1;
    auto add = [&](double weight) {
        double v[N];
        sample(f, v);
        for (int k = 0; k < N; k++) sum[k] += weight * v[k];
        wsum += weight;
    };
    // Weights beyond these bounds would overflow the sums or add nothing.
    auto usable = [](double weight) { return std::fabs(weight) >= 1e-300 && std::fabs(weight) <= 1e300; };
    bool inRange = true;
    for (int64_t n = 0; n < full; n++) {
        const double weight = 1 / f;
        if (!usable(weight)) {
            inRange = false;
            break;
        }
        add(weight);
        f *= lacunarity;
    }
    if (inRange && partial && usable(fraction / f)) add(fraction / f);
    if (wsum != 0)
        for (int k = 0; k < N; k++) out[k] = sum[k] / (32767 * wsum);
}

// Full octaves and fraction of a continuous octave count (NaN or negative: none).
inline void split_octaves(double octaves, int64_t *full, double *fraction)
{
    if (!(octaves >= 0)) {
        *full = 0;
        *fraction = 0;
        return;
    }
    const double fl = std::floor(octaves);
    *full = std::min<int64_t>(trunc_to_int64(fl), INT32_MAX);
    *fraction = octaves - fl;
}

inline NqVECTOR scaled_point(const NqVECTOR &p, double f) { return NqVECTOR{p.r * f, p.s * f, p.t * f}; }

// Octave sums of a 3D base noise fn(point, out).
template <int N, class Base>
void octaves3(const NqVECTOR &p, int64_t full, double fraction, double lacunarity, Base base, double *out)
{
    octave_sum<N>(
        full, fraction, lacunarity, [&](double f, double *v) { base(scaled_point(p, f), v); }, out);
}

// Octave sums of a 4D base noise fn(point, w, out); w scales with the frequency.
template <int N, class Base>
void octaves4(const NqVECTOR &p, double w, int64_t full, double fraction, double lacunarity, Base base, double *out)
{
    octave_sum<N>(
        full, fraction, lacunarity, [&](double f, double *v) { base(scaled_point(p, f), w * f, v); }, out);
}

// The base noises as callables.
const auto kValue3S = [](const NqVECTOR &p, double *v) { value_noise3<1, ScalarCorner3>(p, v); };
const auto kValue3V = [](const NqVECTOR &p, double *v) { value_noise3<3, VectorCorner3>(p, v); };
const auto kSmooth3S = [](const NqVECTOR &p, double *v) { *v = smooth_scalar3(p); };
const auto kSmooth3V = [](const NqVECTOR &p, double *v) { smooth_noise3<3, VectorCorner3>(p, v); };
const auto kValue4S = [](const NqVECTOR &p, double w, double *v) { value_noise4<1, ScalarCorner4>(p, w, v); };
const auto kValue4V = [](const NqVECTOR &p, double w, double *v) { value_noise4<3, VectorCorner4>(p, w, v); };
const auto kSmooth4S = [](const NqVECTOR &p, double w, double *v) { smooth_noise4<1, ScalarCorner4>(p, w, v); };
const auto kSmooth4V = [](const NqVECTOR &p, double w, double *v) { smooth_noise4<3, VectorCorner4>(p, w, v); };

inline int64_t full_octaves(int octaves) { return octaves > 0 ? octaves : 0; }

#if defined(__SSE2__)
// The scalar 3D smooth octave sum, the one textures call most: octave_sum<1>
// with smooth_scalar3, the same operations in the same order, but with the
// octaves' cells set up two at a time so that their table lookups overlap.
template <bool Wide>
inline double smooth_octaves3_with(const NqVECTOR &p, int64_t full, double lacunarity)
{
    const bool undefined_lacunarity = lacunarity == 0 || lacunarity != lacunarity;
    if (undefined_lacunarity && full > 1) return 0;
    double sum = 0, wsum = 0, f = 1;
    constexpr int kBatch = 2; // more octaves side by side were not faster
    for (int64_t n = 0; n < full;) {
        // The frequencies and weights of the next (up to) kBatch octaves.
        double freq[kBatch], weight[kBatch];
        int count = 0;
        bool in_range = true;
        for (; count < kBatch && n < full; count++, n++) {
            weight[count] = 1 / f;
            if (!(std::fabs(weight[count]) >= 1e-300 && std::fabs(weight[count]) <= 1e300)) {
                in_range = false;
                break;
            }
            freq[count] = f;
            f *= lacunarity;
        }
        SmoothCell cell[kBatch];
        for (int i = 0; i < count; i++) smooth_cell(scaled_point(p, freq[i]), cell[i]);
        for (int i = 0; i < count; i++) {
            sum += weight[i] * smooth_value_of<Wide>(cell[i]);
            wsum += weight[i];
        }
        if (!in_range) break;
    }
    return wsum != 0 ? sum / (32767 * wsum) : 0;
}

#ifdef NQ_NOISE_AVX2
__attribute__((target("avx2"), flatten)) double smooth_octaves3_avx2(const NqVECTOR &p, int64_t full, double lacunarity)
{
    return smooth_octaves3_with<true>(p, full, lacunarity);
}
#endif
#endif

double smooth_octaves3(const NqVECTOR &p, int64_t full, double lacunarity)
{
#if defined(__SSE2__)
#ifdef NQ_NOISE_AVX2
    if (use_avx2) return smooth_octaves3_avx2(p, full, lacunarity);
#endif
    return smooth_octaves3_with<false>(p, full, lacunarity);
#else
    double v;
    octaves3<1>(p, full, 0, lacunarity, kSmooth3S, &v);
    return v;
#endif
}

} // namespace

// ---------------------------------------------------------------------------
// 3D value noise

NqVECTOR *NqVecNoise3D(NqVECTOR *d, const NqVECTOR *p)
{
    double v[3];
    kValue3V(*p, v);
    return store(d, v);
}

NqFLOAT NqNoise3D(const NqVECTOR *p)
{
    double v;
    kValue3S(*p, &v);
    return v;
}

NqVECTOR *NqVectorNoise3D(NqVECTOR *d, const NqVECTOR *p, int octaves, NqFLOAT lacunarity)
{
    double v[3];
    octaves3<3>(*p, full_octaves(octaves), 0, lacunarity, kValue3V, v);
    return store(d, v);
}

NqFLOAT NqVectorNoise(const NqVECTOR *p, int octaves, NqFLOAT lacunarity)
{
    double v;
    octaves3<1>(*p, full_octaves(octaves), 0, lacunarity, kValue3S, &v);
    return v;
}

// ---------------------------------------------------------------------------
// 3D smooth noise

NqVECTOR *NqBsc(NqVECTOR *d, const NqVECTOR *p0, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, NqFLOAT w0,
                NqFLOAT w1, NqFLOAT w2, NqFLOAT w3)
{
    const NqVECTOR r = {w0 * p0->r + w1 * p1->r + w2 * p2->r + w3 * p3->r,
                        w0 * p0->s + w1 * p1->s + w2 * p2->s + w3 * p3->s,
                        w0 * p0->t + w1 * p1->t + w2 * p2->t + w3 * p3->t};
    *d = r;
    return d;
}

NqVECTOR *_NqSmoothNoise3DTo3D(NqVECTOR *d, const NqVECTOR *p)
{
    double v[3];
    kSmooth3V(*p, v);
    return store(d, v);
}

NqFLOAT _NqSmoothNoise(const NqVECTOR *p)
{
    double v;
    kSmooth3S(*p, &v);
    return v;
}

NqVECTOR *NqSmoothNoise3D(NqVECTOR *d, const NqVECTOR *p, int octaves, NqFLOAT lacunarity)
{
    double v[3];
    octaves3<3>(*p, full_octaves(octaves), 0, lacunarity, kSmooth3V, v);
    return store(d, v);
}

NqFLOAT NqSmoothNoise(const NqVECTOR *p, int octaves, NqFLOAT lacunarity)
{
    return smooth_octaves3(*p, full_octaves(octaves), lacunarity);
}

// ---------------------------------------------------------------------------
// 3D cellular noise

NqVECTOR *NqPoint3Dto3DBase(NqVECTOR *d, const NqVECTOR *p, int falloff, int accumulate, int metric,
                            const NqVECTOR *aniso, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand, NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    double v[3];
    cellular3<3>(*p, P, v);
    return store(d, v);
}

NqFLOAT NqPoint3Dto1DBase(const NqVECTOR *p, int falloff, int accumulate, int metric, const NqVECTOR *aniso,
                          NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand, NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    double v;
    cellular3<1>(*p, P, &v);
    return v;
}

namespace {

template <int N>
void cellular_octaves3(const NqVECTOR &p, int64_t full, double fraction, double lacunarity, const CellParams &P,
                       double *out)
{
    octaves3<N>(
        p, full, fraction, lacunarity, [&](const NqVECTOR &q, double *v) { cellular3<N>(q, P, v); }, out);
}

template <int N>
void cellular_octaves4(const NqVECTOR &p, double w, int64_t full, double fraction, double lacunarity,
                       const CellParams &P, double *out)
{
    octaves4<N>(
        p, w, full, fraction, lacunarity, [&](const NqVECTOR &q, double qw, double *v) { cellular4<N>(q, qw, P, v); },
        out);
}

} // namespace

NqVECTOR *NqPoint3DTo3DNoise(NqVECTOR *d, const NqVECTOR *p, int octaves, int falloff, int accumulate, int metric,
                             const NqVECTOR *aniso, NqFLOAT lacunarity, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                             NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    double v[3];
    cellular_octaves3<3>(*p, full_octaves(octaves), 0, lacunarity, P, v);
    return store(d, v);
}

NqFLOAT NqPoint3DTo1DNoise(const NqVECTOR *p, int octaves, int falloff, int accumulate, int metric,
                           const NqVECTOR *aniso, NqFLOAT lacunarity, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                           NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    double v;
    cellular_octaves3<1>(*p, full_octaves(octaves), 0, lacunarity, P, &v);
    return v;
}

// ---------------------------------------------------------------------------
// 4D value, smooth and cellular noise

NqVECTOR *NqVecNoise4D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT w)
{
    double v[3];
    kValue4V(*p, w, v);
    return store(d, v);
}

NqFLOAT NqNoise4D(const NqVECTOR *p, NqFLOAT w)
{
    double v;
    kValue4S(*p, w, &v);
    return v;
}

NqVECTOR *NqNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, int octaves, NqFLOAT w, NqFLOAT lacunarity)
{
    double v[3];
    octaves4<3>(*p, w, full_octaves(octaves), 0, lacunarity, kValue4V, v);
    return store(d, v);
}

NqFLOAT NqNoise4DTo1D(const NqVECTOR *p, int octaves, NqFLOAT w, NqFLOAT lacunarity)
{
    double v;
    octaves4<1>(*p, w, full_octaves(octaves), 0, lacunarity, kValue4S, &v);
    return v;
}

NqVECTOR *_NqSmoothNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT w)
{
    double v[3];
    kSmooth4V(*p, w, v);
    return store(d, v);
}

NqFLOAT _NqSmoothNoise4D(const NqVECTOR *p, NqFLOAT w)
{
    double v;
    kSmooth4S(*p, w, &v);
    return v;
}

NqVECTOR *NqSmoothNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, int octaves, NqFLOAT w, NqFLOAT lacunarity)
{
    double v[3];
    octaves4<3>(*p, w, full_octaves(octaves), 0, lacunarity, kSmooth4V, v);
    return store(d, v);
}

NqFLOAT NqSmoothNoise4DTo1D(const NqVECTOR *p, int octaves, NqFLOAT w, NqFLOAT lacunarity)
{
    double v;
    octaves4<1>(*p, w, full_octaves(octaves), 0, lacunarity, kSmooth4S, &v);
    return v;
}

NqVECTOR *NqPoint4Dto3DBase(NqVECTOR *d, const NqVECTOR *p, int falloff, int accumulate, int metric,
                            const NqVECTOR *aniso, NqFLOAT w, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                            NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    double v[3];
    cellular4<3>(*p, w, P, v);
    return store(d, v);
}

NqFLOAT NqPoint4Dto1DBase(const NqVECTOR *p, int falloff, int accumulate, int metric, const NqVECTOR *aniso, NqFLOAT w,
                          NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand, NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    double v;
    cellular4<1>(*p, w, P, &v);
    return v;
}

NqVECTOR *NqPoint4DTo3DNoise(NqVECTOR *d, const NqVECTOR *p, int octaves, int falloff, int accumulate, int metric,
                             const NqVECTOR *aniso, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT radius, NqFLOAT vrand,
                             NqFLOAT rrand, NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    double v[3];
    cellular_octaves4<3>(*p, w, full_octaves(octaves), 0, lacunarity, P, v);
    return store(d, v);
}

NqFLOAT NqPoint4DTo1DNoise(const NqVECTOR *p, int octaves, int falloff, int accumulate, int metric,
                           const NqVECTOR *aniso, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT radius, NqFLOAT vrand,
                           NqFLOAT rrand, NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    double v;
    cellular_octaves4<1>(*p, w, full_octaves(octaves), 0, lacunarity, P, &v);
    return v;
}

// ---------------------------------------------------------------------------
// Continuous octave counts

NqVECTOR *CVectorNoise3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT lacunarity, NqFLOAT octaves)
{
    int64_t full;
    double fraction, v[3];
    split_octaves(octaves, &full, &fraction);
    octaves3<3>(*p, full, fraction, lacunarity, kValue3V, v);
    return store(d, v);
}

NqFLOAT CVectorNoise(const NqVECTOR *p, NqFLOAT lacunarity, NqFLOAT octaves)
{
    int64_t full;
    double fraction, v;
    split_octaves(octaves, &full, &fraction);
    octaves3<1>(*p, full, fraction, lacunarity, kValue3S, &v);
    return v;
}

NqVECTOR *CSmoothNoise3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT lacunarity, NqFLOAT octaves)
{
    int64_t full;
    double fraction, v[3];
    split_octaves(octaves, &full, &fraction);
    octaves3<3>(*p, full, fraction, lacunarity, kSmooth3V, v);
    return store(d, v);
}

NqFLOAT CSmoothNoise(const NqVECTOR *p, NqFLOAT lacunarity, NqFLOAT octaves)
{
    int64_t full;
    double fraction, v;
    split_octaves(octaves, &full, &fraction);
    octaves3<1>(*p, full, fraction, lacunarity, kSmooth3S, &v);
    return v;
}

NqVECTOR *CPoint3DTo3DNoise(NqVECTOR *d, const NqVECTOR *p, int falloff, int accumulate, int metric,
                            const NqVECTOR *aniso, NqFLOAT lacunarity, NqFLOAT octaves, NqFLOAT radius, NqFLOAT vrand,
                            NqFLOAT rrand, NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    int64_t full;
    double fraction, v[3];
    split_octaves(octaves, &full, &fraction);
    cellular_octaves3<3>(*p, full, fraction, lacunarity, P, v);
    return store(d, v);
}

NqFLOAT CPoint3DTo1DNoise(const NqVECTOR *p, int falloff, int accumulate, int metric, const NqVECTOR *aniso,
                          NqFLOAT lacunarity, NqFLOAT octaves, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                          NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    int64_t full;
    double fraction, v;
    split_octaves(octaves, &full, &fraction);
    cellular_octaves3<1>(*p, full, fraction, lacunarity, P, &v);
    return v;
}

NqVECTOR *CNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves)
{
    int64_t full;
    double fraction, v[3];
    split_octaves(octaves, &full, &fraction);
    octaves4<3>(*p, w, full, fraction, lacunarity, kValue4V, v);
    return store(d, v);
}

NqFLOAT CNoise4DTo1D(const NqVECTOR *p, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves)
{
    int64_t full;
    double fraction, v;
    split_octaves(octaves, &full, &fraction);
    octaves4<1>(*p, w, full, fraction, lacunarity, kValue4S, &v);
    return v;
}

NqVECTOR *CSmoothNoise4DTo3D(NqVECTOR *d, const NqVECTOR *p, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves)
{
    int64_t full;
    double fraction, v[3];
    split_octaves(octaves, &full, &fraction);
    octaves4<3>(*p, w, full, fraction, lacunarity, kSmooth4V, v);
    return store(d, v);
}

NqFLOAT CSmoothNoise4DTo1D(const NqVECTOR *p, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves)
{
    int64_t full;
    double fraction, v;
    split_octaves(octaves, &full, &fraction);
    octaves4<1>(*p, w, full, fraction, lacunarity, kSmooth4S, &v);
    return v;
}

NqVECTOR *CPoint4DTo3DNoise(NqVECTOR *d, const NqVECTOR *p, int falloff, int accumulate, int metric,
                            const NqVECTOR *aniso, NqFLOAT w, NqFLOAT lacunarity, NqFLOAT octaves, NqFLOAT radius,
                            NqFLOAT vrand, NqFLOAT rrand, NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    int64_t full;
    double fraction, v[3];
    split_octaves(octaves, &full, &fraction);
    cellular_octaves4<3>(*p, w, full, fraction, lacunarity, P, v);
    return store(d, v);
}

NqFLOAT CPoint4DTo1DNoise(const NqVECTOR *p, int falloff, int accumulate, int metric, const NqVECTOR *aniso, NqFLOAT w,
                          NqFLOAT lacunarity, NqFLOAT octaves, NqFLOAT radius, NqFLOAT vrand, NqFLOAT rrand,
                          NqFLOAT jitter)
{
    const CellParams P = {falloff, accumulate, metric, aniso, radius, vrand, rrand, jitter};
    int64_t full;
    double fraction, v;
    split_octaves(octaves, &full, &fraction);
    cellular_octaves4<1>(*p, w, full, fraction, lacunarity, P, &v);
    return v;
}
