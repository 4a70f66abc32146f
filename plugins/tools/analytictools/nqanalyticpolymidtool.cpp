// The Analytic Polymid tool 1852 ("nqanalyticpolymidtool"): the descriptor of a creation tool that starts
// the NURBS interactor 120.
#include "plugins/tools/analytictools/nqanalyticpolymidtool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Describes one tool class as constant data and leaves its behaviour to the shared creation-tool
// code. The texts, picture and attribute pairs are gathered in def; registration hands def, state
// and NqDispatch to NqCToolRegister, and NqDispatch forwards its calls to NqCToolDispatch with the
// same two objects. NqDispatch is local to this file, so it can be reached only through that
// registration.
NqLOCALE locale[4] = {
    {(char *)"AnalyticPolymid", (char *)"Polymid", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Polymid", 0},
    {(char *)"Description", (char *)"Analytic Polymid", 0},
    {(char *)"MacroNameAnalyticPolymid", (char *)"Analytic Polymid", 0},
};

// The header string promises 24 columns, 24 rows, 5 colours and 1 character per pixel, so 5 colour
// lines and 24 rows of 24 characters must follow.
const char *const analyticpolymid_bits_xpm[] = {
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
    ".......... OO ..........",
    "......... OOOO .........",
    "........ OOOOOO ........",
    "....... oOOOOOOO .......",
    "....... oOOOOOOO .......",
    "...... ooOOOOOOOX ......",
    "..... oooOOOOOOOXX .....",
    ".... ooooOOOOOOOXXX ....",
    "... oooooOOOOOOOXXXX ...",
    ".. ooooooOOOOOOOXXXXX ..",
    ".. ooooooOOOOOOOXXXXX ..",
    "... oooooOOOOOOOXXXX ...",
    ".... ooooOOOOOOOXXX ....",
    "..... oooOOOOOOOXX .....",
    "...... ooOOOOOOOX ......",
    "....... oOOOOOOO .......",
    "........        ........",
    "........................",
    "........................",
    "........................",
};
// The entries are untyped: the picture's name comes first and the XPM array second, and the
// compiler would not notice a swap.
const void *const analyticpolymid_bits[] = {"nqanalytictools/analyticpolymid", analyticpolymid_bits_xpm};

const NqCTOOLPAIR start1[] = {{120512, 0}};
const NqCTOOLPAIR start2[] = {{120507, 1}, {120514, 1}, {NqIAA_Identifier, 1852}};
// Holds the pairs of both start lists and adds 120508, which neither of them has; a changed start
// value has to be changed here as well.
const NqCTOOLPAIR options[] = {{120512, 0}, {120508, 1}, {120507, 1}, {120514, 1}, {NqIAA_Identifier, 1852}};

// The counts are written by hand: 4 texts, 1 and 3 start pairs, 2 start lists and 5 options. A
// count above its array's length would describe memory past the end.
const NqCTOOLDEF def = {NqCLID_ANALYTICPOLYMIDTOOL,
                        "nqanalyticpolymidtool",
                        "nqanalytictools",
                        NqCLID_NURBSTOOL,
                        NqRegisterNurbsToolClass,
                        NqCLID_IANURBS,
                        NqRegisterIaNurbsClass,
                        locale,
                        4,
                        analyticpolymid_bits,
                        "tools/analytic/AnalyticPolymidTool",
                        {{start1, 1}, {start2, 3}},
                        2,
                        {options, 5},
                        NqCLID_ANALYTICGROUP};
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnalyticPolymidToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
