// The surface-mesh buffers (nqwallsds.h): their growth, the face appenders, the planar
// UV projection and the conversion into the host's subdivision surface.
#include "nqwallsds.h"

#include <string.h>

#include <initializer_list>

#include "nqwallbuild.h"
#include "oops/nqmem.h"
#include "plugins/objects/wall/nqwall.h"

namespace nqwall {

int morefaces(NqWALLSDS *sds)
{
    const size_t grown = (size_t)NqGrownCount(sds->falloccnt);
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

int morepoints(NqWALLSDS *sds)
{
    const size_t old = (size_t)sds->palloccnt, grown = (size_t)NqGrownCount(sds->palloccnt);
    NqVECTOR *block = (NqVECTOR *)NqAllocMem(2 * grown * sizeof *block, 0);
    if (!block) return 0;
    if (old) {
        memcpy(block, sds->points, old * sizeof *block);
        memcpy(block + grown, sds->uvs, old * sizeof *block);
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
    face.vertexindices = sds->ind + sds->icnt;
    for (int i = 0; i < n; i++) {
        sds->ind[sds->icnt + i] = sds->pcnt + i;
        sds->points[sds->pcnt + i] = points[i];
        sds->uvs[sds->pcnt + i] = uvs[i];
    }
    sds->fcnt++;
    sds->icnt += n;
    sds->pcnt += n;
}

} // namespace

int add_quad(NqWALLSDS *sds, const NqVECTOR *p1, const NqVECTOR *p2, const NqVECTOR *p3, const NqVECTOR *p4,
             const NqVECTOR *uv1, const NqVECTOR *uv2, const NqVECTOR *uv3, const NqVECTOR *uv4)
{
    if (sds->fcnt == sds->falloccnt && !morefaces(sds)) return 0;
    if (sds->pcnt + 3 >= sds->palloccnt && !morepoints(sds)) return 0;
    if (sds->icnt + 3 >= sds->ialloccnt && !moreind(sds)) return 0;
    const NqVECTOR points[4] = {*p1, *p2, *p3, *p4}, uvs[4] = {*uv1, *uv2, *uv3, *uv4};
    write_face(sds, points, uvs, 4);
    return 1;
}

int add_np(NqWALLSDS *sds, const NqVECTOR *points, const NqVECTOR *uvs, int cnt)
{
    if (cnt < 0) return 0;
    if (sds->fcnt == sds->falloccnt && !morefaces(sds)) return 0;
    while (sds->palloccnt < sds->pcnt + cnt)
        if (!morepoints(sds)) return 0;
    while (sds->ialloccnt < sds->icnt + cnt)
        if (!moreind(sds)) return 0;
    write_face(sds, points, uvs, cnt);
    return 1;
}

NqFLOAT uv_density()
{
    NqFLOAT density = 1.0;
    NqGetClassAttrs(NqCLID_WALL, NqWALLCA_DefaultUVDensity, &density, NqTAG_END);
    return density;
}

void project_uv(NqVECTOR *uv, const NqVECTOR *p, const NqCOORDSYS *cs, const NqVECTOR *offset, NqFLOAT density)
{
    const NqVECTOR d = vsub(*p, cs->origin);
    uv->r = offset->r + density * vdot(d, cs->hor);
    uv->s = offset->s + density * vdot(d, cs->vert);
    uv->t = offset->t + density * vdot(d, cs->norm);
}

void project_uv(NqVECTOR *uv, const NqVECTOR *p, const NqCOORDSYS *cs, const NqVECTOR *offset)
{
    project_uv(uv, p, cs, offset, uv_density());
}

NqOBJ *NqRealizeSDS(NqWALLSDS *sds)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL),
                                   NqSUBDIVA_MaterialRendering, NqIntToWord(NqSDSMATREN_SINGLE), NqSUBDIVA_PointCount,
                                   NqIntToWord(sds->pcnt), NqSUBDIVA_Points, sds->points, NqSUBDIVA_FaceCount,
                                   NqIntToWord(sds->fcnt), NqSUBDIVA_Faces, sds->faces, NqSUBDIVA_PointwiseUVCoords,
                                   sds->uvs, NqSUBDIVA_WrapU, NqIntToWord(0), NqSUBDIVA_WrapV, NqIntToWord(0),
                                   NqSUBDIVA_PhongShade, NqIntToWord(1), NqTAG_END);
}

void FreeWallSDS(NqWALLSDS *sds)
{
    if (sds->points) NqFreeMem(sds->points, 2 * (size_t)sds->palloccnt * sizeof *sds->points);
    if (sds->ind) NqFreeMem(sds->ind, (size_t)sds->ialloccnt * sizeof *sds->ind);
    if (sds->faces) NqFreeMem(sds->faces, (size_t)sds->falloccnt * sizeof *sds->faces);
}

void free_mesh_buffers(NqWALLDATA *td)
{
    for (NqWALLSDS *sds : {&td->wallsds, &td->floorsds, &td->ceilingsds, &td->basesds}) FreeWallSDS(sds);
}

} // namespace nqwall
