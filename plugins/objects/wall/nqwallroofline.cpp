// The roof lines a wall reads from its roof for the walls that grow up to it: one entry per
// straight piece of every roof line, projected onto the plane across the building's up
// direction.
#include <string.h>

#include "nqroofseg.h"
#include "nqwallbuild.h"
#include "oops/nqmem.h"

namespace nqwall {

int morerooflines(NqWALLDATA *td)
{
    const int n = td->rooflalloccnt + 50;
    NqVECTOR(*block)[3] = (NqVECTOR(*)[3])NqAllocMem(n * sizeof *block, 0);
    if (!block) return 0;
    if (td->rooflalloccnt) {
        memcpy(block, td->rooflines, td->rooflalloccnt * sizeof *block);
        NqFreeMem(td->rooflines, td->rooflalloccnt * sizeof *block);
    }
    td->rooflines = block;
    td->rooflalloccnt = n;
    return 1;
}

void freerooflines(NqWALLDATA *td)
{
    if (td->rooflines) NqFreeMem(td->rooflines, td->rooflalloccnt * sizeof *td->rooflines);
    td->rooflines = NULL;
    td->rooflinecnt = td->rooflalloccnt = 0;
}

int CollectRoofLines(NqWALLDATA *td, NqOBJ *lines)
{
    const NqVECTOR origin = {0, 0, 0};
    for (NqOBJ *curve : curves_of(lines)) {
        const CurvePoints cp(curve);
        const int pieces = cp.closed ? cp.count : cp.count - 1;
        for (int i = 0; i < pieces; i++) {
            if (td->rooflinecnt == td->rooflalloccnt && !morerooflines(td)) return 0;
            NqVECTOR *entry = td->rooflines[td->rooflinecnt];
            const NqVECTOR a = cp.absolute(curve, i), b = cp.absolute(curve, (i + 1) % cp.count);
            VPtoPlane(&entry[0], &a, &origin, &td->upunit);
            VPtoPlane(&entry[1], &b, &origin, &td->upunit);
            VSub(&entry[2], &entry[0], &entry[1]); // end - start
            VNorm(&entry[2]);
            td->rooflinecnt++;
        }
    }
    return 1;
}

} // namespace nqwall
