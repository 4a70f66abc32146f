// The Analytic Rectangle tool 1835 ("nqanalyticrectangletool"): the descriptor of a creation tool that starts
// the rectangle interactor 1400.
#include "plugins/tools/analytictools/nqanalyticrectangletool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Supplies the rectangle tool's constant description and the two small functions that connect it
// to the shared creation-tool code. The register function gives NqCToolRegister the descriptor,
// the state and the dispatcher, and the dispatcher sends its calls to NqCToolDispatch with that
// same descriptor and state. The casts in the text table drop const from string literals, so the
// texts must not be written through these pointers.
NqLOCALE locale[4] = {
    {(char *)"AnalyticRectangle", (char *)"Rectangle", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Rectangle", 0},
    {(char *)"Description", (char *)"Analytic Rectangle", 0},
    {(char *)"MacroNameAnalyticRectangle", (char *)"Analytic Rectangle", 0},
};

// Only 3 colours are declared, so exactly 3 colour lines precede the 24 pixel rows; adding a shade
// means raising that number too.
const char *const analyticrectangle_bits_xpm[] = {
    "24 24 3 1",
    "  c black",
    ". c none",
    "X c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........              ..",
    "....... XXXXXXXXXXXX ...",
    "...... XXXXXXXXXXXX ....",
    "...... XXXXXXXXXXXX ....",
    "..... XXXXXXXXXXXX .....",
    "..... XXXXXXXXXXXX .....",
    ".... XXXXXXXXXXXX ......",
    "... XXXXXXXXXXXX .......",
    "... XXXXXXXXXXXX .......",
    "..              ........",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const void *const analyticrectangle_bits[] = {"nqanalytictools/analyticrectangle", analyticrectangle_bits_xpm};

// The flat shape comes from Filled 1 here together with Extruded 0 in the second list; no
// AcceptPhase is given.
const NqCTOOLPAIR start1[] = {{NqIARA_Type, 0}, {NqIARA_Filled, 1}};
const NqCTOOLPAIR start2[] = {{NqIARA_Extruded, 0}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1835}};
// Joins the two start lists in order, 2 + 3 = 5 pairs, which is the count def gives for it.
const NqCTOOLPAIR options[] = {
    {NqIARA_Type, 0}, {NqIARA_Filled, 1}, {NqIARA_Extruded, 0}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1835}};

// Lengths are literals, not computed from the arrays: a pair added to start2 is left out until its
// 3 is raised to 4.
const NqCTOOLDEF def = {NqCLID_ANALYTICRECTANGLETOOL,
                        "nqanalyticrectangletool",
                        "nqanalytictools",
                        NqCLID_RECTANGLETOOL2,
                        NqRegisterRectangleTool2Class,
                        NqCLID_IARECT2,
                        NqRegisterIaRect2Class,
                        locale,
                        4,
                        analyticrectangle_bits,
                        "tools/analytic/AnalyticRectangleTool",
                        {{start1, 2}, {start2, 3}},
                        2,
                        {options, 5},
                        NqCLID_ANALYTICGROUP};
// Registration and dispatch must be given this same object, as it is the one mutable part of the
// tool's data in this file.
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnalyticRectangleToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
