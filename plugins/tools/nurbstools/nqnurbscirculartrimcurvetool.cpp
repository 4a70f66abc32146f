// The Circular Trim Curve tool 1862 ("nqnurbscirculartrimcurvetool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/nurbstools/nqnurbscirculartrimcurvetool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// The visible label is shortened to "Circ.Trim", while the key before it keeps the full name. Keys
// and texts are separate, so a new wording belongs in the second column only. The table's length,
// 4, is stated again in def.
NqLOCALE locale[4] = {
    {(char *)"CircularTrimCurve", (char *)"Circ.Trim", 0},
    {(char *)"LongDescription", (char *)"Create Circular Trim Curve", 0},
    {(char *)"Description", (char *)"Circular Trim Curve", 0},
    {(char *)"MacroNameCircularTrimCurve", (char *)"Circular Trim Curve", 0},
};

// With 3 colours the array has 1 + 3 + 24 = 28 strings. The third colour, white, fills the disc,
// where the circle tool's icon leaves the inside transparent. Every row must stay 24 characters
// long, as in 3 + 1 + 16 + 1 + 3 for the widest ones.
const char *const nurbscirculartrimcurve_bits_xpm[] = {
    "24 24 3 1",
    "  c black",
    ". c none",
    "X c white",
    "........................",
    "........................",
    "........................",
    ".........      .........",
    ".......  XXXXXX  .......",
    "...... XXXXXXXXXX ......",
    "..... XXXXXXXXXXXX .....",
    ".... XXXXXXXXXXXXXX ....",
    ".... XXXXXXXXXXXXXX ....",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    ".... XXXXXXXXXXXXXX ....",
    ".... XXXXXXXXXXXXXX ....",
    "..... XXXXXXXXXXXX .....",
    "...... XXXXXXXXXX ......",
    ".......  XXXXXX  .......",
    ".........      .........",
    "........................",
    "........................",
    "........................",
};
// The name comes first and the image second. The part before the slash equals the module name in
// def.
const void *const nurbscirculartrimcurve_bits[] = {"nqnurbstools/nurbscirculartrimcurve",
                                                   nurbscirculartrimcurve_bits_xpm};

// Compared with the circle tool's first batch, this one has the extra pair {144510, 1} in front;
// the other two pairs are the same.
const NqCTOOLPAIR start1[] = {{144510, 1}, {144532, 4}, {144509, 0}};
// The identifier 1862 is written here and again in options, and both must name this tool, since
// the circle tool starts the same interactor class.
const NqCTOOLPAIR start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1862}};
// The union of both start batches, 3 + 3 = 6 pairs, with equal values but in a different order.
const NqCTOOLPAIR options[] = {{144507, 1}, {144509, 0}, {144532, 4},
                               {144510, 1}, {144537, 1}, {NqIAA_Identifier, 1862}};

// Base tool and interactor are those of the circle tool, so the difference in behaviour has to
// come from the pairs. Each class id is followed directly by the function that registers it.
const NqCTOOLDEF def = {NqCLID_NURBSCIRCULARTRIMCURVETOOL,
                        "nqnurbscirculartrimcurvetool",
                        "nqnurbstools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        nurbscirculartrimcurve_bits,
                        "tools/nurbs/numeshCircularTrimCurveTool",
                        {{start1, 3}, {start2, 3}},
                        2,
                        {options, 6},
                        NqCLID_NURBSGROUP};
// One object for this tool, at namespace scope so that it outlives each call that is given its
// address.
NqCTOOLSTATE state;

// Being in an unnamed namespace, this function can share its name with the dispatchers of the
// other tools without a clash at link time.
void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSCircularTrimCurveToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
