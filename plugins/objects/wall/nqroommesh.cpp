// The room's outline and mesh helpers: the outline loop of its boundary curves, the planar
// texture coordinates of its plates and the release of its three mesh builders.
#include <string.h>

#include <initializer_list>

#include "nqroombuild.h"
#include "nqwallsds.h"
#include "oops/nqmem.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace nqwall {

namespace {

// Points closer than this (squared distance) count as one.
const NqFLOAT SAME_POINT_SQ = 1e-8;

NqFLOAT dist_sq(const NqVECTOR &a, const NqVECTOR &b)
{
    const NqVECTOR d = vsub(a, b);
    return vdot(d, d);
}

// The NURBS curves among the children of `level`, in order.
template <typename F>
void for_each_curve(NqOBJ *level, F f)
{
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (NqObjectIsOfKind(child, NqCLID_NURBS)) f(child);
}

} // namespace

NqVECTOR *NqGetWallLoop(NqOBJ *boundary, int *count, int *total, const NqVECTOR *point, const NqVECTOR *normal)
{
    *count = 0;
    int sum = 0;
    if (boundary)
        for_each_curve(boundary, [&](NqOBJ *curve) {
            NqINT n = 0;
            NqGetAttrs(curve, NqPRIMA_PointCount, &n, NqTAG_END);
            if (n > 0) sum += n;
        });
    if (sum < 3) {
        *total = 0;
        return NULL;
    }
    const size_t bytes = 2 * (size_t)sum * sizeof(NqVECTOR);
    NqVECTOR *loop = (NqVECTOR *)NqAllocMem(bytes, NqMEMF_CLEAR);
    if (!loop) return NULL;

    const NqVECTOR unit = vunit(*normal);
    int kept = 0;
    for_each_curve(boundary, [&](NqOBJ *curve) {
        NqINT n = 0;
        NqFLOAT *p = NULL;
        NqGetAttrs(curve, NqPRIMA_PointCount, &n, NqNUA_Points, &p, NqTAG_END);
        for (NqINT i = 0; p && i < n && kept < sum; i++) {
            NqVECTOR v = {p[4 * i], p[4 * i + 1], p[4 * i + 2]};
            NqSendMsgA3(curve, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
            v = vsub(v, vscale(unit, vdot(vsub(v, *point), unit)));
            if (kept == 0 || dist_sq(v, loop[kept - 1]) > SAME_POINT_SQ) loop[kept++] = v;
        }
    });
    if (kept > 2 && dist_sq(loop[kept - 1], loop[0]) < SAME_POINT_SQ) kept--;
    if (kept <= 2) {
        NqFreeMem(loop, bytes);
        *total = 0;
        return NULL;
    }
    *count = kept;
    *total = sum;
    return loop;
}

void room_project_uv(NqVECTOR *uv, const NqVECTOR *p, const NqCOORDSYS *cs, const NqVECTOR *offset)
{
    project_uv(uv, p, cs, offset, room_uv_density());
}

void FreeRoomSDS(NqROOMDATA *rd)
{
    for (NqWALLSDS *part : {&rd->ceilingpart, &rd->floorpart, &rd->wallpart}) {
        FreeWallSDS(part);
        memset(part, 0, sizeof *part);
    }
}

} // namespace nqwall
