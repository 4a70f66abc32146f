// The Analytic Cut Cone tool 1848 ("nqanalyticcutconetool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/analytictools/nqanalyticcutconetool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Defines the cut cone tool through option pairs on the circle base class and interactor that the
// cone and cylinder tools use as well. The descriptor collects texts, icon and pairs; registration
// passes it with the state and NqDispatch to the shared code, and the dispatcher later hands the
// same pair of objects to NqCToolDispatch.
NqLOCALE locale[4] = {
    {(char *)"AnalyticCutCone", (char *)"Cut Cone", 0},
    {(char *)"LongDescription", (char *)"Create Cut Analytic Cone", 0},
    {(char *)"Description", (char *)"Analytic Cut Cone", 0},
    {(char *)"MacroNameAnalyticCutCone", (char *)"Analytic Cut Cone", 0},
};

const char *const analyticcutcone_bits_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    ".........      .........",
    "........ OOOOOO ........",
    "........ OOOOOO ........",
    "........ OOOOOO ........",
    "....... oOOOOOOO .......",
    "....... oOOOOOOO .......",
    "....... oOOOOOOO .......",
    "...... ooOOOOOOOX ......",
    "...... ooOOOOOOOX ......",
    "...... ooOOOOOOOX ......",
    "...... ooOOOOOOOX ......",
    "..... oooOOOOOOOXX .....",
    "..... oooOOOOOOOXX .....",
    "..... oooOOOOOOOXX .....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".....   oOOOOOOO   .....",
    "........        ........",
    "........................",
    "........................",
};
const void *const analyticcutcone_bits[] = {"nqanalytictools/analyticcutcone", analyticcutcone_bits_xpm};

// With 144508 at 1 as in the cone tool, 144513 is 3 instead of 2, and this value selects the cut
// variant. The hyperboloid tool also has 3 there but sets 144508 to 2, so the two values have to
// be read together.
const NqCTOOLPAIR start1[] = {{144508, 1}, {144513, 3}};
const NqCTOOLPAIR start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1848}};
const NqCTOOLPAIR options[] = {{144507, 0}, {144508, 1}, {144513, 3}, {144537, 1}, {NqIAA_Identifier, 1848}};

// Class ids and registration functions come in pairs: the circle tool base class with its
// function, then the circle interactor with its function. To move the tool to another base or
// interactor, change both halves of the pair, and the option ids with them, since 1445xx ids are
// used here with the circle interactor.
const NqCTOOLDEF def = {NqCLID_ANALYTICCUTCONETOOL,
                        "nqanalyticcutconetool",
                        "nqanalytictools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        analyticcutcone_bits,
                        "tools/analytic/AnalyticCutConeTool",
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

int NqRegisterAnalyticCutConeToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
