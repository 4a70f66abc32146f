// The NURBS wire gadget "p3nrbwir": when the control polygon of NURBS objects is drawn.
#include "primgad/p3nrbwir.h"

#include "p3wirefamily.h"

namespace {

NqLOCALE locale[5] = {
    {(char *)"ShowControlPoly", (char *)"Show Control Polygon", 0},
    {(char *)"ShowControlPolyTip", (char *)"Define when the control polygon should be shown", 0},
    {(char *)"WhenEditing", (char *)"When editing", 0},
    {(char *)"Always", (char *)"Always", 0},
    {(char *)"Never", (char *)"Never", 0},
};

// Position = NqPRIMA_RenderControlPoly: 0 when editing, 1 always, 2 never.
p3::Labels<3> ctrlpoly_labels = {{2, 3, 4}, {}};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

p3wire::WireDef def = {NqCLID_NURBSWIREGADGET,
                       "p3nrbwir",
                       locale,
                       5,
                       {NqCLID_NURBS, NqCLID_NUMESH, NqCLID_SUBDIVISION},
                       {{NqCLID_CYCLE, 0, 1, NqNURBSWIREPROPGM_CTRLPOLY, NqPRIMA_RenderControlPoly, NqMXGA_Active,
                         p3wire::Write::SET_INT}},
                       {NqPRIMA_RenderControlPoly},
                       nullptr,
                       false,
                       ctrlpoly_labels.slots,
                       nullptr,
                       {},
                       dispatch};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) ctrlpoly_labels.clear();
    return p3wire::dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNurbsWireGadgetClass(NqAPP *app)
{
    return p3wire::register_class(def, app, [](const NqCLASSREG &reg) { ctrlpoly_labels.fill(reg); });
}
