// The Analytic Cone tool 1831 ("nqanalyticconetool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/analytictools/nqanalyticconetool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Builds the cone tool from the same circle base class and interactor as the circle tool, with
// different option pairs. The tables feed one descriptor; NqCToolRegister receives it together
// with the state and NqDispatch, and NqDispatch supplies the same two objects on each call it
// forwards. No cone geometry is computed here, so the shape is chosen through the pairs.
NqLOCALE locale[4] = {
    {(char *)"AnalyticCone", (char *)"Cone", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Cone", 0},
    {(char *)"Description", (char *)"Analytic Cone", 0},
    {(char *)"MacroNameAnalyticCone", (char *)"Analytic Cone", 0},
};

const char *const analyticcone_bits_xpm[] = {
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
    "........ OOOOOO ........",
    "....... oOOOOOOO .......",
    "....... oOOOOOOO .......",
    "...... ooOOOOOOOX ......",
    "...... ooOOOOOOOX ......",
    "..... oooOOOOOOOXX .....",
    "..... oooOOOOOOOXX .....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".....   oOOOOOOO   .....",
    "........        ........",
    "........................",
    "........................",
};
const void *const analyticcone_bits[] = {"nqanalytictools/analyticcone", analyticcone_bits_xpm};

// The value 2 for 144513 is what sets this tool's pairs apart from the cylinder's, which has 1,
// and the cut cone's, which has 3. Apart from the identifier, the other pairs of the three tools
// are equal.
const NqCTOOLPAIR start1[] = {{144508, 1}, {144513, 2}};
const NqCTOOLPAIR start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1831}};
const NqCTOOLPAIR options[] = {{144507, 0}, {144508, 1}, {144513, 2}, {144537, 1}, {NqIAA_Identifier, 1831}};

// The fields are filled by position. The numbers beside the arrays are their lengths, typed by
// hand: 4 locale entries, 2 and 3 start pairs, 2 start lists, 5 options. A pair added to an array
// is not seen until its count grows too.
const NqCTOOLDEF def = {NqCLID_ANALYTICCONETOOL,
                        "nqanalyticconetool",
                        "nqanalytictools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        analyticcone_bits,
                        "tools/analytic/AnalyticConeTool",
                        {{start1, 2}, {start2, 3}},
                        2,
                        {options, 5},
                        NqCLID_ANALYTICGROUP};
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnalyticConeToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
