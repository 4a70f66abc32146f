// The host's force objects (nqobj/nqforces.h): the fan and the distant gravity, each a table
// class over the primitive whose attributes live in the primitive's attribute store.
#include "nqobj/nqforces.h"

#include "nqderived.h"

using namespace nqobj;

namespace {

// FluidVelocity carries the primitive's own tag rather than a fan tag, so its value is kept in the
// store under that tag. Only the radius is given a unit.
const NqTAGNAME fan_attrs[] = {
    number<NqFANA_Radius>("Radius").unit("m"),      number<NqFANA_Turbulence>("Turbulence"),
    integer<NqFANA_RadiusFalloff>("RadiusFalloff"), integer<NqFANA_AxisFalloff>("AxisFalloff"),
    number<NqPRIMA_FluidVelocity>("FluidVelocity"), NqTAGNAME{},
};

const NqTAGNAME gravity_attrs[] = {
    number<NqDGRAVA_Strength>("Strength"),
    NqTAGNAME{},
};

// The trailing {} is the registration, empty until register_table_class fills it; tags keeps its
// null default.
TableClass fan_class = {
    NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_FAN, "nqfan", table_of(fan_attrs, "Fan"), {}};
TableClass gravity_class = {NqRegisterPrimitiveClass,
                            NqCLID_PRIMITIVE,
                            NqCLID_DISTANTGRAVITY,
                            "nqdistantgravity",
                            table_of(gravity_attrs, "DistantGravity"),
                            {}};

// A dispatcher's signature has no room for a TableClass, so its address is a template argument and
// each class gets a function of its own.
template <TableClass *C>
void *force_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // False also follows the freeing of the class, so that message still reaches the superclass.
    if (table_class_method(*C, cl, obj, method, p1, p2, p3, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterFanClass(NqAPP *app) { return register_table_class(app, fan_class, force_dispatch<&fan_class>); }

int NqRegisterDistantGravityClass(NqAPP *app)
{
    return register_table_class(app, gravity_class, force_dispatch<&gravity_class>);
}
