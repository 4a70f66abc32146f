// The host's subdivision-type gadget (1857, "nqsdstypegad", a cycle 32): its entries are the
// subdivision types in the order of their numbers, so the cycle's active entry is the type.
#include "nqgad/nqsdstypegad.h"

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqgadstandin.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG sdstype_reg;

const char *const type_labels[] = {"Smooth", "Smooth Bilinear", "Smooth Triangle", "Polygonal", NULL};
constexpr NqINT TYPE_COUNT = 4;

// The tags with NqSDSTYPEGA_Type as the cycle's active entry (a type outside the list shows the
// first); other tags as given.
std::vector<NqTAG> as_cycle_tags(NqTAG *tags, bool get)
{
    std::vector<NqTAG> out;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqTAG copy = *t;
        if (t->ident == NqSDSTYPEGA_Type) {
            copy.ident = NqMXGA_Active;
            if (!get) {
                const intptr_t type = NqWordToInt(t->value);
                copy.value = NqIntToWord(type >= 0 && type < TYPE_COUNT ? type : NqSUBDIVTYPE_SMOOTH);
            }
        }
        out.push_back(copy);
    }
    out.push_back({NqTAG_END, NULL});
    return out;
}

void *sdstype_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&sdstype_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        std::vector<NqTAG> tags = as_cycle_tags((NqTAG *)p3, false);
        tags.insert(tags.begin(), NqTAG{NqMXILTGA_Labels, (void *)type_labels});
        return NqDoSuperA3(cl, obj, method, p1, p2, tags.data());
    }
    case NqRM_SET:
    case NqRM_GET: {
        std::vector<NqTAG> tags = as_cycle_tags((NqTAG *)p3, method == NqRM_GET);
        return NqDoSuperA3(cl, obj, method, p1, p2, tags.data());
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSDSTypeGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_CYCLE, NqCLID_SDSTYPEGADGET, sdstype_dispatch, 0, "nqsdstypegad", "nqgad", NULL, 0, NULL, NULL};
    return NqRegisterCycleClass(app) && NqClassRegister(app, &def, &sdstype_reg);
}
