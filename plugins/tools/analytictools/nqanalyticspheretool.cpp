// The Analytic Sphere tool 1836 ("nqanalyticspheretool"): the descriptor of a creation tool that starts
// the sphere interactor 1370.
#include "plugins/tools/analytictools/nqanalyticspheretool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Describes the sphere tool in tables and connects them to the shared creation-tool code.
// NqCToolRegister receives the descriptor, the state and the local dispatcher; calls that arrive
// at the dispatcher go on to NqCToolDispatch with the same descriptor and state, and its result is
// returned unchanged. The sphere needs a single start list.
NqLOCALE locale[4] = {
    {(char *)"AnalyticSphere", (char *)"Sphere", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Sphere", 0},
    {(char *)"Description", (char *)"Analytic Sphere", 0},
    {(char *)"MacroNameAnalyticSphere", (char *)"Analytic Sphere", 0},
};

// Five colour lines follow the header, then 24 rows. Each character is one pixel, so a row that is
// not 24 characters long would break the format.
const char *const analyticsphere_bits_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    ".........      .........",
    ".......  OOOOOO  .......",
    ".....  ooOOOOOOOX  .....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    ".. ooooooOOOOOOOXXXXX ..",
    ".. ooooooOOOOOOOXXXXX ..",
    ".. ooooooOOOOOOOXXXXX ..",
    ".. ooooooOOOOOOOXXXXX ..",
    ".. ooooooOOOOOOOXXXXX ..",
    ".. ooooooOOOOOOOXXXXX ..",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".....  ooOOOOOOOX  .....",
    ".......  OOOOOO  .......",
    ".........      .........",
    "........................",
    "........................",
};
const void *const analyticsphere_bits[] = {"nqanalytictools/analyticsphere", analyticsphere_bits_xpm};

// The whole setup fits in one list, and options holds the same three pairs; a value changed in one
// must be changed in the other.
const NqCTOOLPAIR start1[] = {{123503, 0}, {123517, 1}, {NqIAA_Identifier, 1836}};
const NqCTOOLPAIR options[] = {{123503, 0}, {123517, 1}, {NqIAA_Identifier, 1836}};

// The 1 after the start lists says that one list is filled. The descriptor has room for more, and
// slots left out of the braces are zero-initialised. Both 3s are the hand-written lengths of
// start1 and options.
const NqCTOOLDEF def = {NqCLID_ANALYTICSPHERETOOL,
                        "nqanalyticspheretool",
                        "nqanalytictools",
                        NqCLID_SPHERETOOL2,
                        NqRegisterSphereTool2Class,
                        NqCLID_IASPHERE2,
                        NqRegisterIaSphere2Class,
                        locale,
                        4,
                        analyticsphere_bits,
                        "tools/analytic/AnalyticSphereTool",
                        {{start1, 3}},
                        1,
                        {options, 3},
                        NqCLID_ANALYTICGROUP};
// Kept at file scope because the dispatcher runs after the register function has returned and
// still needs the same object.
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnalyticSphereToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
