// The little-endian values of RealFlow files, moved one array at a time between a stdio stream
// and memory.
#include <stdint.h>
#include <string.h>

#include <type_traits>

#include "plugins/io/realflow/nqrealflow.h"

namespace {

// Moves numbers between RealFlow's little-endian bytes and memory, building each value by shifts
// so that the result does not depend on the machine's byte order. The integer, float and double
// functions wrap two templates, and the vector and matrix functions are built on the float ones.
// They return 1 on success and 0 when a transfer falls short. The caller must provide room for
// count elements.
template <typename T>
T from_le(const unsigned char *b)
{
    using U = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    U u = 0;
    // The first byte is the lowest: 0x34, 0x12 give 0x34 | 0x12 << 8 = 0x1234. The cast comes
    // before the shift because an 8-byte value needs shifts up to 56.
    for (size_t i = 0; i < sizeof(T); i++) u |= (U)b[i] << (8 * i);
    T v;
    memcpy(&v, &u, sizeof v);
    return v;
}

template <typename T>
void to_le(T v, unsigned char *b)
{
    using U = std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
    U u;
    // The bit pattern is copied, not converted, so that floats can be shifted like integers.
    memcpy(&u, &v, sizeof u);
    for (size_t i = 0; i < sizeof(T); i++) b[i] = (unsigned char)(u >> (8 * i));
}

template <typename T>
int read_values(T *dest, int count, FILE *fp)
{
    if (!dest || !fp || count < 0) return 0;
    unsigned char b[sizeof(T)];
    for (int i = 0; i < count; i++) {
        // Elements before the failing one are already in dest, so after a 0 its contents are only
        // partly new.
        if (fread(b, sizeof b, 1, fp) != 1) return 0;
        dest[i] = from_le<T>(b);
    }
    return 1;
}

template <typename T>
int write_values(const T *src, int count, FILE *fp)
{
    if (!src || !fp || count < 0) return 0;
    unsigned char b[sizeof(T)];
    for (int i = 0; i < count; i++) {
        to_le<T>(src[i], b);
        if (fwrite(b, sizeof b, 1, fp) != 1) return 0;
    }
    return 1;
}

} // namespace

int nqrf_readint(int *dest, int count, FILE *fp) { return read_values<int32_t>((int32_t *)dest, count, fp); }
int nqrf_readshort(short *dest, int count, FILE *fp) { return read_values<int16_t>((int16_t *)dest, count, fp); }
int nqrf_readfloat(float *dest, int count, FILE *fp) { return read_values<float>(dest, count, fp); }
int nqrf_readdouble(double *dest, int count, FILE *fp) { return read_values<double>(dest, count, fp); }

int nqrf_readchar(char *dest, int count, FILE *fp)
{
    if (!dest || !fp || count < 0) return 0;
    // A count of 0 succeeds without touching the stream. No terminating zero is added to dest.
    return count == 0 || fread(dest, 1, (size_t)count, fp) == (size_t)count;
}

// A vector is three floats in the file, 12 bytes, which is the record size the mesh reader gives
// to fits.
int nqrf_readvector(NqVECTOR *dest, int count, FILE *fp)
{
    if (!dest || count < 0) return 0;
    for (int i = 0; i < count; i++) {
        float f[3];
        if (!nqrf_readfloat(f, 3, fp)) return 0;
        dest[i] = NqVECTOR{f[0], f[1], f[2]};
    }
    return 1;
}

int nqrf_readmatrix(NqMATRIX m, FILE *fp)
{
    float f[12];
    if (!m || !nqrf_readfloat(f, 12, fp)) return 0;
    // The file holds four groups of three, and each group becomes a column of m: f[9], f[10] and
    // f[11] land in m[0][3], m[1][3] and m[2][3]. The bottom row is not in the file and is filled
    // in below.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++) m[j][i] = f[i * 3 + j];
    m[3][0] = m[3][1] = m[3][2] = 0;
    m[3][3] = 1;
    return 1;
}

int nqrf_readmatrix4x4(NqMATRIX m, FILE *fp)
{
    float f[16];
    if (!m || !nqrf_readfloat(f, 16, fp)) return 0;
    // Transposes as above, but with the bottom row stored: f[7], from i = 1 and j = 3, goes to
    // m[3][1].
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m[j][i] = f[i * 4 + j];
    return 1;
}

int nqrf_writeint(const int *src, int count, FILE *fp)
{
    return write_values<int32_t>((const int32_t *)src, count, fp);
}

// Takes doubles but writes 4-byte floats, so precision beyond a float is lost; nqrf_writedouble
// keeps it.
int nqrf_writefloat(const double *src, int count, FILE *fp)
{
    if (!src || count < 0) return 0;
    for (int i = 0; i < count; i++) {
        const float f = (float)src[i];
        if (!nqrf_writefloatfloat(&f, 1, fp)) return 0;
    }
    return 1;
}

int nqrf_writefloatfloat(const float *src, int count, FILE *fp) { return write_values<float>(src, count, fp); }
int nqrf_writedouble(const double *src, int count, FILE *fp) { return write_values<double>(src, count, fp); }

int nqrf_writechar(const char *src, int count, FILE *fp)
{
    if (!src || !fp || count < 0) return 0;
    return count == 0 || fwrite(src, 1, (size_t)count, fp) == (size_t)count;
}

int nqrf_writevector(const NqVECTOR *src, int count, FILE *fp)
{
    if (!src || count < 0) return 0;
    for (int i = 0; i < count; i++) {
        const double v[3] = {src[i].r, src[i].s, src[i].t};
        if (!nqrf_writefloat(v, 3, fp)) return 0;
    }
    return 1;
}

int nqrf_writematrix(const NqMATRIX m, FILE *fp)
{
    if (!m) return 0;
    float f[12];
    // Mirrors nqrf_readmatrix. The bottom row is left out, so only a matrix whose bottom row is 0
    // 0 0 1 comes back the same.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++) f[i * 3 + j] = (float)m[j][i];
    return nqrf_writefloatfloat(f, 12, fp);
}

int nqrf_writematrix4x4(const NqMATRIX m, FILE *fp)
{
    if (!m) return 0;
    float f[16];
    // Uses the index order of nqrf_readmatrix4x4, so the two must be changed together.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) f[i * 4 + j] = (float)m[j][i];
    return nqrf_writefloatfloat(f, 16, fp);
}
