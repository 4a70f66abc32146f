// The RealFlow particle importer "nqrealflowpart" (2647): one particle ".bin" file, the cache
// of one fluid at one frame, read into a particle system of the fluid's name.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqcode/nqimpexp.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqparticles.h"
#include "nqrfpriv.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"

namespace nqrf {

namespace {

NqCLASSREG part_reg;

// The bytes of one particle record of a version.
int record_size(int version)
{
    if (version >= 9) return 110;
    if (version >= 5) return 98;
    if (version == 4) return 84;
    if (version == 3) return 80;
    return 68;
}

float float_at(const unsigned char *b)
{
    const uint32_t u = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}

NqVECTOR vector_at(const unsigned char *b) { return NqVECTOR{float_at(b), float_at(b + 4), float_at(b + 8)}; }

bool check(FILE *fp)
{
    int magic = 0;
    return nqrf_readint(&magic, 1, fp) && magic == NqRF_PARTICLE_MAGIC;
}

int read(BinData *d, const char *file) { return read_particles(d->fp, d->layer, file); }

const BinFormat format = {NqCLID_REALFLOWPARTICLE, "RealFlow .bin Particle", NqRF_PARTICLE, check, read, &part_reg};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return bin_dispatch(format, cl, obj, method, p1, p2, p3);
}

} // namespace

int read_particles(FILE *fp, NqOBJ *layer, const char *)
{
    char raw[250];
    short version = 0;
    if (!nqrf_readchar(raw, 250, fp) || !nqrf_readshort(&version, 1, fp)) return 0;
    const std::string fluid(raw, strnlen(raw, sizeof raw));
    const int v = (unsigned short)version;
    if (v > 9) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("RealFlow .bin particle file V.%d not supported", v);
        return 0;
    }
    // scale, fluid type, elapsed time, frame, frames per second: not used
    float unused[9];
    int ints[3], count = 0;
    float radius = 0;
    if (!nqrf_readfloat(unused, 1, fp) || !nqrf_readint(ints, 1, fp) || !nqrf_readfloat(unused, 1, fp) ||
        !nqrf_readint(ints, 2, fp) || !nqrf_readint(&count, 1, fp) || !nqrf_readfloat(&radius, 1, fp) ||
        !nqrf_readfloat(unused, 9, fp) || (v >= 7 && !nqrf_readfloat(unused, 9, fp)))
        return 0;
    if (count == 0) return 1;
    // The records that fit in the file are the most that can be read: a count beyond them (or
    // below 0) is reported before anything is allocated for it.
    const int size = record_size(v);
    const uint64_t room = bytes_left(fp) / (uint64_t)size;
    if (count < 0 || (uint64_t)count > room) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("Error in reading %s, %d particles read", fluid.c_str(), count < 0 ? 0 : (int)room);
        return 0;
    }
    std::vector<NqVECTOR> positions((size_t)count), velocities((size_t)count), uvw((size_t)count);
    // Records are read a block at a time; the fields not passed on are read and dropped.
    const size_t block = 4096;
    std::vector<unsigned char> buffer(block * (size_t)size);
    for (size_t first = 0; first < (size_t)count; first += block) {
        const size_t n = std::min(block, (size_t)count - first);
        if (!nqrf_readchar((char *)buffer.data(), (int)(n * (size_t)size), fp)) {
            NqErrPos(__FILE__, __LINE__);
            Nq_Error("Error in reading %s, %d particles read", fluid.c_str(), (int)first);
            return 0;
        }
        for (size_t i = 0; i < n; i++) {
            const unsigned char *r = buffer.data() + i * (size_t)size;
            positions[first + i] = vector_at(r);
            velocities[first + i] = vector_at(r + 12);
            if (v >= 5) {
                const size_t at = 36 + (v >= 9 ? 12 : 0) + 12 + 4;
                uvw[first + i] = vector_at(r + at);
            }
        }
    }
    const double size_d = radius;
    NqOBJ *system =
        (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqRA_Name, fluid.c_str(), NqPAA_Count, NqIntToWord(count),
                                NqPA1DA_Points, positions.data(), NqPA1DA_Size, &size_d, NqTAG_END);
    if (!system) return 0;
    if (!insert(layer, system)) {
        NqObjectDelete(system);
        return 0;
    }
    return 1;
}

} // namespace nqrf

int RegisterRealFlowParticleClass(NqAPP *app)
{
    using namespace nqrf;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_IMPORTEXPORT,
                                   NqCLID_REALFLOWPARTICLE,
                                   dispatch,
                                   (int)sizeof(BinData),
                                   "nqrealflowpart",
                                   "nqrealflow",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return bin_register(app, format, def);
}
