// The NURBS Pyramid tool 1844 ("nqnurbspyramidtool"): the descriptor of a creation tool that starts
// the rectangle interactor 1400.
#include "plugins/tools/nurbstools/nqnurbspyramidtool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// Supplies the data for one creation tool and connects it to the shared tool code. The tag lists
// configure the interactor named in def, and def also carries the texts, the icon and the base
// class. Registration hands over def, state and the dispatcher; the dispatcher then adds def and
// state to what it receives, because its own parameters have no place for them.
NqLOCALE locale[4] = {
    {(char *)"NURBSPyramid", (char *)"Pyramid", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Pyramid", 0},
    {(char *)"Description", (char *)"NURBS Pyramid", 0},
    {(char *)"MacroNameNURBSPyramid", (char *)"NURBS Pyramid", 0},
};

// Needs 5 colour lines and 24 rows to match its header. The shading runs from white through light
// grey to dark grey, and a low row adds up as 3+1+5+7+4+1+3 = 24 characters.
const char *const nurbspyramid_bits_xpm[] = {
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
// The name comes first and the picture second; as both are stored as plain void pointers, the
// compiler would not notice them being swapped.
const void *const nurbspyramid_bits[] = {"nqnurbstools/nurbspyramid", nurbspyramid_bits_xpm};

const NqCTOOLPAIR start1[] = {{NqIARA_Type, 1}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 2}};
const NqCTOOLPAIR start2[] = {{NqIARA_Order, 4}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1844}};
// Carries the six pairs of both start lists with Order moved up to second place. AcceptPhase must
// stay at 2 in both places for them to agree.
const NqCTOOLPAIR options[] = {{NqIARA_Type, 1},        {NqIARA_Order, 4},      {NqIARA_Extruded, 1},
                               {NqIARA_AcceptPhase, 2}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1844}};

const NqCTOOLDEF def = {NqCLID_NURBSPYRAMIDTOOL,
                        "nqnurbspyramidtool",
                        "nqnurbstools",
                        NqCLID_RECTANGLETOOL2,
                        NqRegisterRectangleTool2Class,
                        NqCLID_IARECT2,
                        NqRegisterIaRect2Class,
                        locale,
                        4,
                        nurbspyramid_bits,
                        "tools/nurbs/numeshPyramidTool",
                        {{start1, 3}, {start2, 3}},
                        2,
                        {options, 6},
                        NqCLID_NURBSGROUP};
NqCTOOLSTATE state;

// Passes on the arguments and the result unchanged, adding only the two file-level objects.
void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSPyramidToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
