// The Analytic Hyperboloid/Ellipsoid segment tool 1858 ("nqanalytichyperboloidtool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/analytictools/nqanalytichyperboloidtool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Configures the circle interactor for a hyperboloid or ellipsoid segment and describes the tool's
// texts and icon. As the tool adds no drawing or input code, its behaviour comes from the base
// class, the interactor and the pairs in the descriptor. NqCToolRegister and, through NqDispatch,
// NqCToolDispatch work with this one descriptor and one state object.
NqLOCALE locale[4] = {
    {(char *)"AnalyticHyperboloid", (char *)"Hyperboloid", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Hyperboloid/Ellipsoid segment", 0},
    {(char *)"Description", (char *)"Analytic Hyperboloid/Ellipsoid segment", 0},
    {(char *)"MacroNameAnalyticHyperboloid", (char *)"Analytic Hyperboloid/Ellipsoid segment", 0},
};

const char *const analytichyperboloid_bits_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "...                  ...",
    ".... ooooOOOOOOOXXX ....",
    "..... oooOOOOOOOXX .....",
    "...... ooOOOOOOOX ......",
    "...... ooOOOOOOO .......",
    "....... oOOOOOOO .......",
    "........ OOOOOO ........",
    "......... OOOO .........",
    ".......... OO ..........",
    ".......... OO ..........",
    "......... OOOO .........",
    "........ OOOOOO ........",
    "....... oOOOOOOO .......",
    "...... ooOOOOOOO .......",
    "...... ooOOOOOOOX ......",
    "..... oooOOOOOOOXX .....",
    ".... ooooOOOOOOOXXX ....",
    "...                  ...",
    "........................",
    "........................",
    "........................",
};
const void *const analytichyperboloid_bits[] = {"nqanalytictools/analytichyperboloid", analytichyperboloid_bits_xpm};

// The value 2 for 144508 separates this tool from the cone, cut cone and cylinder tools, which
// have 1. 144513 is 3 as in the cut cone tool, so changing 144508 to 1 would give that tool's
// settings, apart from the identifier.
const NqCTOOLPAIR start1[] = {{144508, 2}, {144513, 3}};
const NqCTOOLPAIR start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1858}};
// The identifier 1858 and the four settings also stand in the start lists; the copies are
// independent literals, and the compiler doesn't check that they agree.
const NqCTOOLPAIR options[] = {{144507, 0}, {144508, 2}, {144513, 3}, {144537, 1}, {NqIAA_Identifier, 1858}};

const NqCTOOLDEF def = {NqCLID_ANALYTICHYPERBOLOIDTOOL,
                        "nqanalytichyperboloidtool",
                        "nqanalytictools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        analytichyperboloid_bits,
                        "tools/analytic/AnalyticHyperboloidTool",
                        {{start1, 2}, {start2, 3}},
                        2,
                        {options, 5},
                        NqCLID_ANALYTICGROUP};
// Has static storage, so it is zeroed before any other initialisation and exists before the
// registration function can be called.
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnalyticHyperboloidToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
