// The host's grid (44, "nqgrid"): the snapping grid of a view, square cells of a spacing in
// the plane it is asked about.
#include "nqwin/nqgrid.h"

#include <math.h>

#include <initializer_list>

#include "core/nqvector.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"

namespace {

struct GridData {
    NqFLOAT spacing;
};

NqCLASSREG grid_reg;

GridData *gdata(NqCLASS *cl, NqOBJ *obj) { return (GridData *)NqCL_IADDR(cl, obj); }

// A cell of no size (or a NaN) would snap everything onto one point.
const NqTAGNAME grid_attrs[] = {
    NqField("NormalSpacing", NqGRIDA_NormalSpacing, NqTID_FLOAT, NqIN(GridData, spacing)).above(0),
    NqTAGNAME{},
};
const GridData grid_defaults = {1};
const NqATTRCLASS grid_class = {grid_attrs, &grid_defaults, "Grid", nullptr, nullptr, nullptr};

// Moves p to the nearest node along the plane's hor and vert axes through its origin; the
// part along the normal stays. An axis need not be a unit vector: its direction counts.
void *snap_point(const GridData *d, const NqCOORDSYS *plane, NqVECTOR *p)
{
    if (!plane || !p) return NULL;
    NqVECTOR rel;
    VSub(&rel, &plane->origin, p); // p - origin
    NqVECTOR snapped = *p;
    for (const NqVECTOR *axis : {&plane->hor, &plane->vert}) {
        const NqFLOAT len = sqrt(PMul(axis, axis));
        if (!(len > 0)) continue;
        const NqFLOAT cells = PMul(&rel, axis) / len / d->spacing;
        const NqFLOAT shift = (floor(cells + 0.5) - cells) * d->spacing; // a distance along the axis
        NqVECTOR step;
        VFAdd(&snapped, VMul(&step, axis, shift / len));
    }
    *p = snapped;
    return NqIntToWord(1);
}

} // namespace

static void *grid_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &grid_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&grid_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqGRIDM_SNAPPOINT: return snap_point(gdata(cl, obj), (const NqCOORDSYS *)p1, (NqVECTOR *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterGridClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_GRID, grid_dispatch, (int)sizeof(GridData), "nqgrid", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &grid_reg);
}
