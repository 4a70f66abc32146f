// The Analytic Pyramid tool 1837 ("nqanalyticpyramidtool"): the descriptor of a creation tool that starts
// the rectangle interactor 1400.
#include "plugins/tools/analytictools/nqanalyticpyramidtool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Defines the pyramid tool as a set of tables that the shared creation-tool code interprets.
// Registration passes the descriptor, the mutable state and the local dispatcher to
// NqCToolRegister; the dispatcher then adds the same descriptor and state to the calls it receives
// and returns what NqCToolDispatch returns. No pyramid-specific logic exists here, so a change of
// behaviour is a change of table values.
NqLOCALE locale[4] = {
    {(char *)"AnalyticPyramid", (char *)"Pyramid", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Pyramid", 0},
    {(char *)"Description", (char *)"Analytic Pyramid", 0},
    {(char *)"MacroNameAnalyticPyramid", (char *)"Analytic Pyramid", 0},
};

// The first string fixes the layout of the rest: 5 colour lines, then 24 rows of 24 one-character
// pixels. A blank is a real colour here, black, so spaces inside a row must be kept.
const char *const analyticpyramid_bits_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "...........  ...........",
    "...........  ...........",
    ".......... OO ..........",
    ".......... OO ..........",
    "......... OOOO .........",
    "......... OOOO .........",
    "........ OOOOOO ........",
    "........ OOOOOO ........",
    "....... oOOOOOOO .......",
    "...... ooOOOOOOOX ......",
    "...... ooOOOOOOOX ......",
    "..... oooOOOOOOOXX .....",
    "..... oooOOOOOOOXX .....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "..                    ..",
    "........................",
    "........................",
    "........................",
};
const void *const analyticpyramid_bits[] = {"nqanalytictools/analyticpyramid", analyticpyramid_bits_xpm};

// The pairs are split over two start lists of 3 and 2; the options list repeats the same 5 in the
// same order, so edit both places together.
const NqCTOOLPAIR start1[] = {{NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 2}};
const NqCTOOLPAIR start2[] = {{NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1837}};
const NqCTOOLPAIR options[] = {
    {NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 2}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1837}};

// The base tool and the interactor are each given as a class id followed by the function that
// registers that class, so the two must be exchanged as a pair.
const NqCTOOLDEF def = {NqCLID_ANALYTICPYRAMIDTOOL,
                        "nqanalyticpyramidtool",
                        "nqanalytictools",
                        NqCLID_RECTANGLETOOL2,
                        NqRegisterRectangleTool2Class,
                        NqCLID_IARECT2,
                        NqRegisterIaRect2Class,
                        locale,
                        4,
                        analyticpyramid_bits,
                        "tools/analytic/AnalyticPyramidTool",
                        {{start1, 3}, {start2, 2}},
                        2,
                        {options, 5},
                        NqCLID_ANALYTICGROUP};
// One object serves both registration and dispatch; it is not const, unlike def, and has static
// storage, so it outlives the register call.
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnalyticPyramidToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
