// The host's NURBS-mesh interactors (point-curve base 1468, break 1469, sharpen 1470, set
// start 1702): headless, they keep the direction (and the sharpen's multiplicity) a tool bar
// sets and answer them on GET.
#include "nqia/nqiamesh.h"

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Keeps the settings of the mesh tools as plain attributes and leaves all other behaviour to the
// superclass. A common base class holds the direction; break, sharpen and set start derive from
// it, and sharpen adds a data block of its own for the multiplicity. Each class has a thin
// dispatcher that hands its registration record and attribute table to one shared function.
// Registering a subclass first registers the root class and the common base.
struct SpcData {
    NqINT direction;
};

struct SharpenData {
    NqINT multiplicity;
};

// One record per class, filled when the class is registered and released when that same class is
// freed; they must not be shared.
NqCLASSREG spc_reg, break_reg, sharpen_reg, setstart_reg;

// The empty entry ends the table, so new attributes go before it.
const NqTAGNAME spc_attrs[] = {
    NqField("Direction", NqIANUMESPCA_Direction, NqTID_ENUM, NqIN(SpcData, direction)),
    NqTAGNAME{},
};
const NqTAGNAME sharpen_attrs[] = {
    NqField("Multiplicity", NqIANUMESHSHARPENA_Multiplicity, NqTID_INTEGER, NqIN(SharpenData, multiplicity)),
    NqTAGNAME{},
};
const NqATTRCLASS spc_class = {spc_attrs, nullptr, "MeshCurveInteractor", nullptr, nullptr, nullptr};
const NqATTRCLASS sharpen_class = {sharpen_attrs, nullptr, "MeshSharpenInteractor", nullptr, nullptr, nullptr};

// The break and set-start interactors add no attribute of their own.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS plain_class = {no_attrs, nullptr, nullptr, nullptr, nullptr, nullptr};

// The attribute handler sees each method first, and what it answers goes no further. The rest goes
// to the superclass, which for the three tools is the common base, so a direction set on a sharpen
// interactor is kept there.
void *dispatch(NqCLASSREG &reg, const NqATTRCLASS *ac, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2,
               void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
    // Tested against the class object, since the record belongs to the class and not to one
    // interactor.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *spc_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(spc_reg, &spc_class, cl, obj, method, p1, p2, p3);
}
void *break_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(break_reg, &plain_class, cl, obj, method, p1, p2, p3);
}
void *sharpen_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(sharpen_reg, &sharpen_class, cl, obj, method, p1, p2, p3);
}
void *setstart_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(setstart_reg, &plain_class, cl, obj, method, p1, p2, p3);
}

// Runs once for each tool registered, each time with the same definition and record.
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
    // The base has to be registered first; if that fails, the subclass is not attempted and the
    // answer is 0.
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
