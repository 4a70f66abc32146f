// The Analytic Polyhedron tool 1853 ("nqanalyticpolyhedrontool"): the descriptor of a creation tool that starts
// the NURBS interactor 120.
#include "plugins/tools/analytictools/nqanalyticpolyhedrontool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Sets up the polyhedron tool as a sibling of the polygon tool, on the same NURBS base class and
// interactor but with other option values. The descriptor joins the pairs to the texts and the
// icon. It goes to NqCToolRegister with the state and NqDispatch, which later passes the same
// descriptor and state to the shared NqCToolDispatch with the caller's arguments untouched.
NqLOCALE locale[4] = {
    {(char *)"AnalyticPolyhedron", (char *)"Polyhedron", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Polyhedron", 0},
    {(char *)"Description", (char *)"Analytic Polyhedron", 0},
    {(char *)"MacroNameAnalyticPolyhedron", (char *)"Analytic Polyhedron", 0},
};

const char *const analyticpolyhedron_bits_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........... ............",
    ".......... O ...........",
    "......... OOO ..........",
    "........ OOOOO .........",
    "....... oOOOOOO ........",
    "...... ooOOOOOOO .......",
    "..... oooOOOOOOOX ......",
    ".... ooooOOOOOOOXX .....",
    "... oooooOOOOOOOXXX ....",
    ".. ooooooOOOOOOOXXXX ...",
    ".. ooooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXX .....",
    "..... oooOOOOOOOX ......",
    "...... ooOOOOOOO .......",
    "....... oOOOOOO ........",
    "........ OOOOO .........",
    "......... OOO ..........",
    ".......... O ...........",
    "........... ............",
    "........................",
    "........................",
};
const void *const analyticpolyhedron_bits[] = {"nqanalytictools/analyticpolyhedron", analyticpolyhedron_bits_xpm};

// The pair 120515 with value 1 is absent from the polygon tool, and 120507 in the next list is 1
// here but 0 there. These two settings make the difference between the flat and the solid shape.
const NqCTOOLPAIR start1[] = {{120512, 0}, {120515, 1}};
const NqCTOOLPAIR start2[] = {{120507, 1}, {120514, 1}, {NqIAA_Identifier, 1853}};
// Contains the 2 + 3 pairs of the start lists in a mixed order, with 120507 ahead of 120515.
// Neither start list is a continuous part of this array, so a pointer into it can't replace them.
const NqCTOOLPAIR options[] = {{120512, 0}, {120507, 1}, {120515, 1}, {120514, 1}, {NqIAA_Identifier, 1853}};

const NqCTOOLDEF def = {NqCLID_ANALYTICPOLYHEDRONTOOL,
                        "nqanalyticpolyhedrontool",
                        "nqanalytictools",
                        NqCLID_NURBSTOOL,
                        NqRegisterNurbsToolClass,
                        NqCLID_IANURBS,
                        NqRegisterIaNurbsClass,
                        locale,
                        4,
                        analyticpolyhedron_bits,
                        "tools/analytic/AnalyticPolyhedronTool",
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

// Has external linkage, unlike everything in the unnamed namespace above, and so is this file's
// way in for other code.
int NqRegisterAnalyticPolyhedronToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
