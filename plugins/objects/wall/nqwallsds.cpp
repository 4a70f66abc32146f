// The surface-mesh buffers (nqwallsds.h): their growth, the face appenders, the planar
// UV projection and the conversion into the host's subdivision surface.
#include "nqwallsds.h"

#include <string.h>

#include <initializer_list>
#include <mutex>

#include "nqwallbuild.h"
#include "oops/nqmem.h"
#include "plugins/objects/wall/nqwall.h"

namespace nqwall {

// Allocates the larger array before it touches the old one, so a failed allocation leaves the
// buffer usable. The copied faces keep valid vertexindices, because those point into ind, which
// does not move here.
int morefaces(NqWALLSDS *sds)
{
    const size_t grown = (size_t)NqGrownCount(sds->falloccnt);
    // Cleared because write_face sets just two fields; the others reach the host as zero.
    NqSUBDIVFACE *faces = (NqSUBDIVFACE *)NqAllocMem(grown * sizeof *faces, NqMEMF_CLEAR);
    if (!faces) return 0;
    if (sds->falloccnt) {
        memcpy(faces, sds->faces, (size_t)sds->falloccnt * sizeof *faces);
        NqFreeMem(sds->faces, (size_t)sds->falloccnt * sizeof *faces);
    }
    sds->faces = faces;
    sds->falloccnt = (NqINT)grown;
    return 1;
}

// Positions and UVs share one allocation, so the UV half shifts whenever the block grows: going
// from 1000 to 2000 entries, the UVs move from entry 1000 to entry 2000. Pointers into either half
// are stale afterwards.
int morepoints(NqWALLSDS *sds)
{
    const size_t old = (size_t)sds->palloccnt, grown = (size_t)NqGrownCount(sds->palloccnt);
    NqVECTOR *block = (NqVECTOR *)NqAllocMem(2 * grown * sizeof *block, 0);
    if (!block) return 0;
    if (old) {
        memcpy(block, sds->points, old * sizeof *block);
        memcpy(block + grown, sds->uvs, old * sizeof *block);
        // The size covers both halves; uvs is never freed by itself.
        NqFreeMem(sds->points, 2 * old * sizeof *block);
    }
    sds->palloccnt = (int)grown;
    sds->points = block;
    sds->uvs = block + grown;
    return 1;
}

int moreind(NqWALLSDS *sds)
{
    const size_t old = (size_t)sds->ialloccnt, grown = (size_t)NqGrownCount(sds->ialloccnt);
    NqINT *ind = (NqINT *)NqAllocMem(grown * sizeof *ind, 0);
    if (!ind) return 0;
    if (old) {
        memcpy(ind, sds->ind, old * sizeof *ind);
        NqFreeMem(sds->ind, old * sizeof *ind);
    }
    sds->ind = ind;
    sds->ialloccnt = (NqINT)grown;
    // The faces' index runs moved with the array.
    NqINT *run = ind;
    // Rebuilds each pointer from the vertex counts, which works only while runs lie in face order
    // without gaps: faces of 4, 4 and 3 vertices start at 0, 4 and 8.
    for (NqINT f = 0; f < sds->fcnt; f++) {
        sds->faces[f].vertexindices = run;
        run += sds->faces[f].vcount;
    }
    return 1;
}

namespace {

// Writes face fcnt of n positions and UVs, once the arrays have room for them.
void write_face(NqWALLSDS *sds, const NqVECTOR *points, const NqVECTOR *uvs, int n)
{
    NqSUBDIVFACE &face = sds->faces[sds->fcnt];
    face.vcount = n;
    // Points into ind itself, so room must be made before this and a later move of ind must go
    // through moreind.
    face.vertexindices = sds->ind + sds->icnt;
    for (int i = 0; i < n; i++) {
        sds->ind[sds->icnt + i] = sds->pcnt + i;
        sds->points[sds->pcnt + i] = points[i];
        sds->uvs[sds->pcnt + i] = uvs[i];
    }
    // The counters advance last, since the writes above use their old values as the start of the
    // new face.
    sds->fcnt++;
    sds->icnt += n;
    sds->pcnt += n;
}

} // namespace

int add_quad(NqWALLSDS *sds, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *p4,
             const NqVECTOR *uv1, const NqVECTOR *uv2, const NqVECTOR *uv3, const NqVECTOR *uv4)
{
    if (sds->fcnt == sds->falloccnt && !morefaces(sds)) return 0;
    // Grows when fewer than four entries are free: with 1000 allocated, pcnt 996 still fits (996
    // to 999), while 997 grows.
    if (sds->pcnt + 3 >= sds->palloccnt && !morepoints(sds)) return 0;
    if (sds->icnt + 3 >= sds->ialloccnt && !moreind(sds)) return 0;
    const NqVECTOR points[4] = {*p1, *p2, *p3, *p4}, uvs[4] = {*uv1, *uv2, *uv3, *uv4};
    write_face(sds, points, uvs, 4);
    return 1;
}

// The counters stay put until write_face, so a failed growth may leave extra room but no partial
// face.
int add_np(NqWALLSDS *sds, const NqVECTOR *points, const NqVECTOR *uvs, int cnt)
{
    if (cnt < 0) return 0;
    if (sds->fcnt == sds->falloccnt && !morefaces(sds)) return 0;
    // One growth may not be enough for a large face: 2500 points in an empty buffer take it
    // through 1000 and 2000 to 4000.
    while (sds->palloccnt < sds->pcnt + cnt)
        if (!morepoints(sds)) return 0;
    while (sds->ialloccnt < sds->icnt + cnt)
        if (!moreind(sds)) return 0;
    write_face(sds, points, uvs, cnt);
    return 1;
}

NqFLOAT uv_density()
{
    // Preset, so 1.0 stands if the query writes nothing.
    NqFLOAT density = 1.0;
    NqGetClassAttrs(NqCLID_WALL, NqWALLCA_DefaultUVDensity, &density, NqTAG_END);
    return density;
}

void project_uvs(NqVECTOR *uv, const NqVECTOR *p, int n, const NqCOORDSYS *cs, const NqVECTOR *offset, NqFLOAT density)
{
    for (int i = 0; i < n; i++) {
        const NqVECTOR d = vsub(p[i], cs->origin);
        // The axes are used at their own length, so a longer axis stretches the UVs. With density
        // 2, offset 0.5 and a point 3 along a unit hor, u is 6.5.
        uv[i].r = offset->r + density * vdot(d, cs->hor);
        uv[i].s = offset->s + density * vdot(d, cs->vert);
        uv[i].t = offset->t + density * vdot(d, cs->norm);
    }
}

void project_uvs(NqVECTOR *uv, const NqVECTOR *p, int n, const NqCOORDSYS *cs, const NqVECTOR *offset)
{
    // With no points the class is not queried; otherwise one query serves all n points.
    if (n <= 0) return;
    project_uvs(uv, p, n, cs, offset, uv_density());
}

NqOBJ *NqRealizeSDS(NqWALLSDS *sds)
{
    // Passes the used counts, not the allocated ones, so spare room stays out. One UV per point is
    // enough because faces share no points.
    return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL),
                                   NqSUBDIVA_MaterialRendering, NqIntToWord(NqSDSMATREN_SINGLE), NqSUBDIVA_PointCount,
                                   NqIntToWord(sds->pcnt), NqSUBDIVA_Points, sds->points, NqSUBDIVA_FaceCount,
                                   NqIntToWord(sds->fcnt), NqSUBDIVA_Faces, sds->faces, NqSUBDIVA_PointwiseUVCoords,
                                   sds->uvs, NqSUBDIVA_WrapU, NqIntToWord(0), NqSUBDIVA_WrapV, NqIntToWord(0),
                                   NqSUBDIVA_PhongShade, NqIntToWord(1), NqTAG_END);
}

// Sizes come from the allocated counts, which must still match the arrays. The pointers dangle
// afterwards, so a record that lives on has to be zeroed by the caller.
void FreeWallSDS(NqWALLSDS *sds)
{
    if (sds->points) NqFreeMem(sds->points, 2 * (size_t)sds->palloccnt * sizeof *sds->points);
    if (sds->ind) NqFreeMem(sds->ind, (size_t)sds->ialloccnt * sizeof *sds->ind);
    if (sds->faces) NqFreeMem(sds->faces, (size_t)sds->falloccnt * sizeof *sds->faces);
}

namespace {

// The four face buffers of the last rebuild, emptied, with their memory: the next rebuild
// writes into memory it has touched before instead of mapping megabytes afresh. A rebuild
// inside another (nothing is kept while one runs) starts from empty buffers.
std::mutex kept_lock;
// Owns memory only while kept_full is set and is all zero otherwise; both are accessed under
// kept_lock.
NqWALLSDS kept[4];
bool kept_full = false;

// The fixed order returns each kept buffer to the role it had, so its size suits the same kind of
// faces.
NqWALLSDS *const *roles(NqWALLDATA *td, NqWALLSDS *out[4])
{
    out[0] = &td->wallsds, out[1] = &td->floorsds, out[2] = &td->ceilingsds, out[3] = &td->basesds;
    return out;
}

// A buffer with its memory and no faces: what an all-zero buffer is, but for the room it has.
void empty(NqWALLSDS *sds)
{
    // Must run before fcnt is reset. Clearing the used entries is enough, as those beyond fcnt are
    // still zero from morefaces.
    if (sds->faces) memset(sds->faces, 0, (size_t)sds->fcnt * sizeof *sds->faces);
    sds->pcnt = 0;
    sds->icnt = 0;
    sds->fcnt = 0;
}

} // namespace

// Overwrites the four records without freeing them, so it must be called before td's buffers hold
// any memory.
void take_mesh_buffers(NqWALLDATA *td)
{
    NqWALLSDS *role[4];
    roles(td, role);
    std::lock_guard<std::mutex> hold(kept_lock);
    if (!kept_full) return;
    for (int i = 0; i < 4; i++) *role[i] = kept[i];
    // Ownership has passed to td; zeroing prevents a second owner of the same arrays.
    memset(kept, 0, sizeof kept);
    kept_full = false;
}

// Parks td's buffers when the slots are vacant and frees them otherwise. Either way td is left
// with zeroed records, so a repeated call cannot free an array twice.
void free_mesh_buffers(NqWALLDATA *td)
{
    NqWALLSDS *role[4];
    roles(td, role);
    {
        std::lock_guard<std::mutex> hold(kept_lock);
        if (!kept_full) {
            for (int i = 0; i < 4; i++) {
                empty(role[i]);
                kept[i] = *role[i];
                memset(role[i], 0, sizeof *role[i]);
            }
            kept_full = true;
            return;
        }
    }
    // Runs after the lock is released, since these arrays belong to td alone.
    for (NqWALLSDS *sds : role) {
        FreeWallSDS(sds);
        memset(sds, 0, sizeof *sds);
    }
}

// Also works when nothing is kept, as FreeWallSDS skips null arrays. A later rebuild then starts
// from empty buffers.
void release_kept_mesh_buffers()
{
    std::lock_guard<std::mutex> hold(kept_lock);
    for (NqWALLSDS &sds : kept) FreeWallSDS(&sds);
    memset(kept, 0, sizeof kept);
    kept_full = false;
}

} // namespace nqwall
