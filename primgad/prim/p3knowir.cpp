// The knot wire gadget "p3knowir": whether the knots of NURBS curves are drawn.
#include "primgad/p3knowir.h"

#include "p3wirefamily.h"

namespace {

NqLOCALE locale[2] = {
    {(char *)"ShowKnots", (char *)"Draw Knots", 0},
    {(char *)"ShowKnotsTip", (char *)"If set, curve knots are rendered", 0},
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

p3wire::WireDef def = {
    NqCLID_KNOTWIREGADGET,
    "p3knowir",
    locale,
    2,
    {NqCLID_NURBS},
    {{NqCLID_CHECKBOX, 0, 1, NqKNOTWIREPROPGM_KNOT, NqNUA_DrawKnots, NqGCBA_Checked, p3wire::Write::SET_INT}},
    {NqNUA_DrawKnots},
    nullptr,
    false,
    nullptr,
    nullptr,
    {},
    dispatch};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3wire::dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterKnotWireGadgetClass(NqAPP *app) { return p3wire::register_class(def, app); }
