// The projection stub (3056, a nameless root class): one parameter, and a projection that
// leaves positions as they are.
#include "plugins/objects/earth/nqproj.h"

#include "core/nqvector.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"

namespace {

// Keeps one integer per object behind the attribute table and answers both projection methods by
// copying the input vector to the output; the integer takes no part in that. The dispatcher
// settles assignment between objects first, then offers the message to the table, and what neither
// the table nor the projection cases take goes to the superclass.
struct ProjData {
    NqINT parameter;
};

ProjData *idata(NqCLASS *cl, NqOBJ *obj) { return (ProjData *)NqCL_IADDR(cl, obj); }

const NqTAGNAME proj_attrs[] = {
    NqField("Parameter", NqPROJA_Parameter, NqTID_INTEGER, NqIN(ProjData, parameter)).hidden(),
    NqTAGNAME{},
};
const ProjData proj_defaults = {35};
const NqATTRCLASS proj_class = {proj_attrs, &proj_defaults, "Proj", nullptr, nullptr, nullptr};

void *same_position(void *in, void *out)
{
    if (!in || !out) return nullptr;
    *(NqVECTOR *)out = *(const NqVECTOR *)in;
    return out;
}

void *proj_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The superclass assigns first. The integer is copied only from a source of this class,
    // because idata on another kind of object would not find a ProjData there.
    if (method == NqRM_ASSIGN && (NqOBJ *)cl != obj) {
        answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqOBJ *from = (NqOBJ *)p3;
        if (from && NqObjectIsOfKind(from, NqCLID_PROJ)) idata(cl, obj)->parameter = idata(cl, from)->parameter;
        return answer;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &proj_class, &answer)) return answer;
    switch (method) {
    case NqPROJM_PROJECT:
    case NqPROJM_UNPROJECT: return same_position(p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterProjClass(NqAPP *)
{
    return NqClassCreate(NqCLID_ROOT, NqCLID_PROJ, proj_dispatch, (int)sizeof(ProjData), NqTAG_END) ? 1 : 0;
}
