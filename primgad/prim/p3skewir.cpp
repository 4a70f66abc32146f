// The skeleton wire gadget "p3skewir": whether bone constraint and angle handles are drawn.
#include "primgad/p3skewir.h"

#include "p3wirefamily.h"

namespace {

// Label and tooltip entries share their key.
NqLOCALE locale[4] = {
    {(char *)"DrawConstraints", (char *)"Draw Constraints", 0},
    {(char *)"DrawConstraints", (char *)"Show bone constraint handles", 0},
    {(char *)"DrawAngles", (char *)"Draw Bone Angles", 0},
    {(char *)"DrawAngles", (char *)"Show bone angle handles", 0},
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

p3wire::WireDef def = {
    NqCLID_SKELWIREGADGET,
    "p3skewir",
    locale,
    4,
    {NqCLID_SKELETON},
    {{NqCLID_CHECKBOX, 0, 1, NqSKELWIREPROPGM_CONSTRAINTS, NqSKA_DrawConstraints, NqGCBA_Checked,
      p3wire::Write::SET_INT},
     {NqCLID_CHECKBOX, 2, 3, NqSKELWIREPROPGM_ANGLES, NqSKA_DrawAngles, NqGCBA_Checked, p3wire::Write::SET_INT}},
    {NqSKA_DrawConstraints, NqSKA_DrawAngles},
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

int NqRegisterSkelWireGadgetClass(NqAPP *app) { return p3wire::register_class(def, app); }
