// The host's subdivision-type gadget (1857, "nqsdstypegad", a cycle 32): its entries are the
// subdivision types in the order of their numbers, so the cycle's active entry is the type.
#include "nqgad/nqsdstypegad.h"

#include "nqgad/nqvalgad.h"
#include "nqgadstandin.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqattrtable.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG sdstype_reg;

const char *const type_labels[] = {"Smooth", "Smooth Bilinear", "Smooth Triangle", "Polygonal", NULL};
constexpr NqINT TYPE_COUNT = 4;

// The type is the cycle's active entry (a type outside the list shows the first).
int type_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqTAG active[] = {{NqMXGA_Active, v}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, active);
    return 1;
}

int type_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT type = *(NqINT *)v;
    NqTAG active[] = {{NqMXGA_Active, NqIntToWord(type >= 0 && type < TYPE_COUNT ? type : NqSUBDIVTYPE_SMOOTH)},
                      {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_SET, active);
    return 1;
}

const NqTAGNAME sdstype_attrs[] = {
    NqAccess("Type", NqSDSTYPEGA_Type, NqTID_INTEGER, type_get, type_set),
    NqTAGNAME{},
};
const NqATTRCLASS sdstype_class = {sdstype_attrs, nullptr, "SDSTypeGadget", nullptr, nullptr, nullptr};

void *sdstype_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG tags[] = {{NqMXILTGA_Labels, (void *)type_labels}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &sdstype_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &sdstype_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&sdstype_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterSDSTypeGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CYCLE, NqCLID_SDSTYPEGADGET, sdstype_dispatch, 0, "nqsdstypegad", "nqgad", NULL, 0, NULL, NULL};
    return NqRegisterCycleClass(app) && NqClassRegister(app, &def, &sdstype_reg);
}
