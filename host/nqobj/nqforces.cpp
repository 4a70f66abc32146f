// The host's force objects (nqobj/nqforces.h): the fan and the distant gravity, each a table
// class over the primitive whose attributes live in the primitive's attribute store.
#include "nqobj/nqforces.h"

#include "nqderived.h"

using namespace nqobj;

namespace {

const NqTAGNAME fan_attrs[] = {
    attr_descr("Radius", NqFANA_Radius, NqTID_FLOAT),
    attr_descr("Turbulence", NqFANA_Turbulence, NqTID_FLOAT),
    attr_descr("RadiusFalloff", NqFANA_RadiusFalloff, NqTID_INTEGER),
    attr_descr("AxisFalloff", NqFANA_AxisFalloff, NqTID_INTEGER),
    attr_descr("FluidVelocity", NqPRIMA_FluidVelocity, NqTID_FLOAT),
    NqTAGNAME{},
};

const NqTAGNAME gravity_attrs[] = {
    attr_descr("Strength", NqDGRAVA_Strength, NqTID_FLOAT),
    NqTAGNAME{},
};

TableClass fan_class = {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_FAN, "nqfan", fan_attrs, {}, {}};
TableClass gravity_class = {
    NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_DISTANTGRAVITY, "nqdistantgravity", gravity_attrs, {}, {}};

template <TableClass *C>
void *force_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (table_class_method(*C, cl, obj, method, p1, p2, p3, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterFanClass(NqAPP *app) { return register_table_class(app, fan_class, force_dispatch<&fan_class>); }

int NqRegisterDistantGravityClass(NqAPP *app)
{
    return register_table_class(app, gravity_class, force_dispatch<&gravity_class>);
}
