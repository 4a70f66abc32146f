// The host's vector gadget (69): three values; reports an NqVECTGVAL *. NqVCGA_ConflictX/Y/Z mark the components that differ.
#include "nqgadprivate.h"

using namespace nqgad;

namespace {

// Registers a gadget class that adds a unit converter, conflict flags, a unit type and a read-only
// flag to the shared value-widget code. Each message goes through the dispatcher to value_dispatch
// together with value_class, which joins the class id, the value kind, the value's tag and the
// attribute table; the table maps the other tags onto the fields of VectorData. value_reg is
// handed over at registration and released when the class itself is freed.
struct VectorData {
    ValueData value;       // the value widgets' own, first
    NqOBJ *unit_converter; // not referenced
    NqUBYTE conflict_x, conflict_y, conflict_z;
    NqINT unit_type;
    NqUBYTE read_only;
};

const NqTAGNAME attrs[] = {
    value_row("Vector", NqVCGA_Vector, NqTID_VECTOR),
    NqField("UnitConverter", NqVCGA_UnitConverter, NqTID_OBJECT, NqIN(VectorData, unit_converter)),
    NqField("ConflictX", NqVCGA_ConflictX, NqTID_BOOLEAN, NqIN(VectorData, conflict_x)),
    NqField("ConflictY", NqVCGA_ConflictY, NqTID_BOOLEAN, NqIN(VectorData, conflict_y)),
    NqField("ConflictZ", NqVCGA_ConflictZ, NqTID_BOOLEAN, NqIN(VectorData, conflict_z)),
    NqField("UnitType", NqVCGA_UnitType, NqTID_INTEGER, NqIN(VectorData, unit_type)),
    NqField("ReadOnly", NqVCGA_ReadOnly, NqTID_BOOLEAN, NqIN(VectorData, read_only)),
    NqTAGNAME{},
};
const VectorData defaults = {};
const NqATTRCLASS attr_class = {attrs, &defaults, "VectorGadget", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_VECTORGADGET, VK_VECTOR, NqVCGA_Vector, true, &attr_class, 0, 0};
NqCLASSREG value_reg;

} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class arrives with cl and obj the same pointer. The test keeps an instance
    // from releasing the registration, and the message still goes on to value_dispatch.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterVectorGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_VECTORGADGET,
                                   dispatch,
                                   (int)sizeof(VectorData),
                                   "nqvectorgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}
