// The gap wire gadget "p3gapwir": whether the wires of the covers closing gaps are drawn.
#include "primgad/p3gapwir.h"

#include "p3wirefamily.h"

namespace {

NqLOCALE locale[2] = {
    {(char *)"ShowCover", (char *)"Draw Cover Wire", 0},
    {(char *)"ShowCoverTip", (char *)"If set, wire frame of closing gaps is rendered", 0},
};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

p3wire::WireDef def = {
    NqCLID_GAPWIREGADGET,
    "p3gapwir",
    locale,
    2,
    {NqCLID_CUBE, NqCLID_PYRAMID, NqCLID_CUTPYRAMID, NqCLID_CYLINDER, NqCLID_CONE, NqCLID_CUTCONE,
     NqCLID_ELLIPSOIDSEGMENT, NqCLID_HYPERBOLOID},
    {{NqCLID_CHECKBOX, 0, 1, NqGAPWIREPROPGM_GAP, NqPRIMA_RenderCovers, NqGCBA_Checked, p3wire::Write::SET_INT}},
    {NqPRIMA_RenderCovers},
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

int NqRegisterGapWireGadgetClass(NqAPP *app) { return p3wire::register_class(def, app); }
