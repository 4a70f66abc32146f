// The Analytic Cube tool 1833 ("nqanalyticcubetool"): the descriptor of a creation tool that starts
// the rectangle interactor 1400.
#include "plugins/tools/analytictools/nqanalyticcubetool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Sets up the cube tool on the rectangle base class and rectangle interactor, with pairs that
// configure the interactor's type, extrusion and accept phase. The descriptor ties these pairs to
// the texts and the icon. NqCToolRegister gets it along with the state and the dispatcher, and
// NqDispatch passes both objects on to the shared NqCToolDispatch.
NqLOCALE locale[4] = {
    {(char *)"AnalyticCube", (char *)"Cube", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Cube", 0},
    {(char *)"Description", (char *)"Analytic Cube", 0},
    {(char *)"MacroNameAnalyticCube", (char *)"Analytic Cube", 0},
};

const char *const analyticcube_bits_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    ".......              ...",
    "...... ooOOOOOOOXXXX ...",
    "..... oooOOOOOOOXXXX ...",
    ".... ooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXX ....",
    "... oooooOOOOOOOXX .....",
    "... oooooOOOOOOOX ......",
    "... oooooOOOOOOO .......",
    "...             ........",
    "........................",
    "........................",
    "........................",
};
// The two elements differ in kind: first an icon name string, then the address of the XPM table.
// As both are stored as const void pointers, the compiler can't notice a swap, so the order must
// be kept.
const void *const analyticcube_bits[] = {"nqanalytictools/analyticcube", analyticcube_bits_xpm};

// NqIARA_AcceptPhase is 1 here and 3 in the cut pyramid tool. Apart from the identifier, that is
// the one value in which the pairs of the two tools differ.
const NqCTOOLPAIR start1[] = {{NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 1}};
const NqCTOOLPAIR start2[] = {{NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1833}};
// Start1 followed by start2, 3 + 2 = 5 pairs in the same order. An edit to a start list has to be
// repeated here to keep them equal.
const NqCTOOLPAIR options[] = {
    {NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 1}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1833}};

const NqCTOOLDEF def = {NqCLID_ANALYTICCUBETOOL,
                        "nqanalyticcubetool",
                        "nqanalytictools",
                        NqCLID_RECTANGLETOOL2,
                        NqRegisterRectangleTool2Class,
                        NqCLID_IARECT2,
                        NqRegisterIaRect2Class,
                        locale,
                        4,
                        analyticcube_bits,
                        "tools/analytic/AnalyticCubeTool",
                        {{start1, 3}, {start2, 2}},
                        2,
                        {options, 5},
                        NqCLID_ANALYTICGROUP};
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

// Passes addresses of file-level objects, which stay valid until the program or plug-in is
// unloaded.
int NqRegisterAnalyticCubeToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
