// Values given for an attribute other than through SET, checked by the attribute's row
// (oops/nqattrcheck.h).
#include "oops/nqattrcheck.h"

#include "oops/nqerror.h"
#include "oops/nqvalcheck.h"

namespace {

const char *what_of(const NqATTRCLASS *ac, NqCLASS *cl)
{
    if (ac && ac->what) return ac->what;
    return cl && cl->object.name ? cl->object.name : "";
}

int refuses(const char *what, const NqTAGNAME *d, NqINT tag, NqFLOAT *v, int n)
{
    if (!d) {
        NqError("%s: no attribute %ld to check a value by", what, (long)tag);
        return 1;
    }
    if (n <= 0) return 0;
    if (!v) {
        NqError("%s: %s refuses a missing value", what, d->name);
        return 1;
    }
    if (NqRefuseValues(what, d->name, v, n)) return 1;
    for (int i = 0; i < n; i++)
        if (!NqAttrBoundValue(what, d, &v[i])) return 1;
    return 0;
}

// The row for tag of the first class from obj's own up whose table has one, with that table and class.
const NqTAGNAME *row_of(NqOBJ *obj, NqINT tag, const NqATTRCLASS **found, NqCLASS **owner)
{
    for (NqCLASS *cl = obj ? ((NqOBJECT *)obj)->nqclass : nullptr; cl; cl = cl->super) {
        const NqATTRCLASS *ac = NqAttrClassOf(cl);
        if (const NqTAGNAME *d = NqAttrRow(ac, tag)) {
            if (found) *found = ac;
            if (owner) *owner = cl;
            return d;
        }
    }
    return nullptr;
}

} // namespace

extern "C" {

int NqAttrRefuses(const NqATTRCLASS *ac, NqINT tag, NqFLOAT *v, int n)
{
    return refuses(what_of(ac, nullptr), NqAttrRow(ac, tag), tag, v, n);
}

const NqTAGNAME *NqObjAttrRow(NqOBJ *obj, NqINT tag, const NqATTRCLASS **found)
{
    return row_of(obj, tag, found, nullptr);
}

int NqObjAttrRefuses(NqOBJ *obj, NqINT tag, NqFLOAT *v, int n)
{
    const NqATTRCLASS *ac = nullptr;
    NqCLASS *cl = nullptr;
    const NqTAGNAME *d = row_of(obj, tag, &ac, &cl);
    return refuses(what_of(ac, cl ? cl : obj ? ((NqOBJECT *)obj)->nqclass : nullptr), d, tag, v, n);
}

} // extern "C"
