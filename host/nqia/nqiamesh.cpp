// The host's NURBS-mesh interactors (point-curve base 1468, break 1469, sharpen 1470, set
// start 1702): headless, they keep the direction (and the sharpen's multiplicity) a tool bar
// sets and answer them on GET.
#include "nqia/nqiamesh.h"

#include "oops/nqoops.h"
#include "oops/nqtags.h"

#include <vector>

namespace {

struct SpcData {
    NqINT direction;
};

struct SharpenData {
    NqINT multiplicity;
};

NqCLASSREG spc_reg, break_reg, sharpen_reg, setstart_reg;

const NqTAGNAME spc_attrs[] = {
    NqTagDescr("Direction", NqIANUMESPCA_Direction, NqTID_INTEGER, 0, NqTN_INSTANCE(SpcData, direction)),
    NqTAGNAME{},
};
const NqTAGNAME sharpen_attrs[] = {
    NqTagDescr("Multiplicity", NqIANUMESHSHARPENA_Multiplicity, NqTID_INTEGER, 0,
               NqTN_INSTANCE(SharpenData, multiplicity)),
    NqTAGNAME{},
};

// SET and GET of the integer fields `table` describes in the instance data; other tags go up.
void *int_fields(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, const NqTAGNAME *table)
{
    char *data = (char *)NqCL_IADDR(cl, obj);
    std::vector<NqTAG> rest;
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const NqTAGNAME *d = table;
        while (d->name && d->tag != t->ident) d++;
        if (!d->name) {
            rest.push_back(*t);
            continue;
        }
        NqINT *field = (NqINT *)(data + d->instance - 1);
        if (method == NqRM_GET) {
            if (!t->value) continue;
            *(NqINT *)t->value = *field;
        } else {
            *field = NqWordToInt(t->value);
        }
        result = t;
    }
    if (!rest.empty()) {
        rest.push_back({NqTAG_END, NULL});
        if (void *up = NqDoSuperA3(cl, obj, method, NULL, NULL, rest.data())) result = up;
    }
    return result;
}

void *dispatch(NqCLASSREG &reg, const NqTAGNAME *table, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2,
               void *p3)
{
    void *answer;
    if (table && NqPubAttrHandle(cl, obj, method, p1, p2, p3, table, &answer)) return answer;
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o && table) int_fields(cl, o, NqRM_SET, (NqTAG *)p3, table);
        return o;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_SET:
    case NqRM_GET:
        if (table) return int_fields(cl, obj, method, (NqTAG *)p3, table);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void *spc_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(spc_reg, spc_attrs, cl, obj, method, p1, p2, p3);
}
void *break_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(break_reg, nullptr, cl, obj, method, p1, p2, p3);
}
void *sharpen_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(sharpen_reg, sharpen_attrs, cl, obj, method, p1, p2, p3);
}
void *setstart_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(setstart_reg, nullptr, cl, obj, method, p1, p2, p3);
}

int register_spc(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_IANUMESPC, spc_dispatch, (int)sizeof(SpcData), "nqianumespc", "nqia", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &spc_reg);
}

} // namespace

int NqRegisterIaNuMeshBreakClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IANUMESPC, NqCLID_IANUMESHBREAK, break_dispatch, 0, "nqianumeshbreak", "nqia", NULL, 0, NULL, NULL};
    return register_spc(app) && NqClassRegister(app, &def, &break_reg);
}

int NqRegisterIaNuMeshSharpenClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IANUMESPC,
                                   NqCLID_IANUMESHSHARPEN,
                                   sharpen_dispatch,
                                   (int)sizeof(SharpenData),
                                   "nqianumeshsharpen",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_spc(app) && NqClassRegister(app, &def, &sharpen_reg);
}

int NqRegisterIaNuMeshSetStartClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IANUMESPC, NqCLID_IANUMESETSTART, setstart_dispatch, 0, "nqianumesetstart", "nqia", NULL, 0, NULL, NULL};
    return register_spc(app) && NqClassRegister(app, &def, &setstart_reg);
}
