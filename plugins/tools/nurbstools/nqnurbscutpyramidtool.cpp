// The NURBS Cut Pyramid tool 1849 ("nqnurbscutpyramidtool"): the descriptor of a creation tool that starts
// the rectangle interactor 1400.
#include "plugins/tools/nurbstools/nqnurbscutpyramidtool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// The label is cut to "CutPyram", the other texts are written out. The keys use the unshortened
// name, so the label can change without touching them. def repeats the length 4.
NqLOCALE locale[4] = {
    {(char *)"NURBSCutPyramid", (char *)"CutPyram", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Cut Pyramid", 0},
    {(char *)"Description", (char *)"NURBS Cut Pyramid", 0},
    {(char *)"MacroNameNURBSCutPyramid", (char *)"NURBS Cut Pyramid", 0},
};

// Five colours and 24 rows make 30 strings with the header. The outline widens from 8 black pixels
// at the top edge to 20 at the bottom, and the shading uses white on the left, light grey in the
// middle and dark grey on the right.
const char *const nurbscutpyramid_bits_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "........        ........",
    "....... oOOOOOOO .......",
    "....... oOOOOOOO .......",
    "....... oOOOOOOO .......",
    "...... ooOOOOOOOX ......",
    "...... ooOOOOOOOX ......",
    "...... ooOOOOOOOX ......",
    "..... oooOOOOOOOXX .....",
    "..... oooOOOOOOOXX .....",
    "..... oooOOOOOOOXX .....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "... oooooOOOOOOOXXXX ...",
    "..                    ..",
    "........................",
    "........................",
    "........................",
};
// Points to the name and the XPM above; both have static storage, so the pointers stay valid while
// the plug-in is loaded.
const void *const nurbscutpyramid_bits[] = {"nqnurbstools/nurbscutpyramid", nurbscutpyramid_bits_xpm};

// Equal to the cube tool's first batch except for the accept phase, 3 instead of 1. Besides the
// identifier this is the only pair in which the two tools differ.
const NqCTOOLPAIR start1[] = {{NqIARA_Type, 1}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 3}};
// Identical to the cube tool's second batch apart from the identifier, which tells the two tools
// apart although they share an interactor class.
const NqCTOOLPAIR start2[] = {{NqIARA_Order, 4}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1849}};
// The accept phase 3 must match start1 and the identifier 1849 must match start2; the other four
// pairs equal those of the cube tool.
const NqCTOOLPAIR options[] = {{NqIARA_Type, 1},        {NqIARA_Order, 4},      {NqIARA_Extruded, 1},
                               {NqIARA_AcceptPhase, 3}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1849}};

// Base tool, interactor and group are the cube tool's. The class id, the names, the texts, the
// icon, the help path and the pairs are this tool's own.
const NqCTOOLDEF def = {NqCLID_NURBSCUTPYRAMIDTOOL,
                        "nqnurbscutpyramidtool",
                        "nqnurbstools",
                        NqCLID_RECTANGLETOOL2,
                        NqRegisterRectangleTool2Class,
                        NqCLID_IARECT2,
                        NqRegisterIaRect2Class,
                        locale,
                        4,
                        nurbscutpyramid_bits,
                        "tools/nurbs/numeshCutPyramidTool",
                        {{start1, 3}, {start2, 3}},
                        2,
                        {options, 6},
                        NqCLID_NURBSGROUP};
// Each tool has its own state object, so tools with the same base class do not share one.
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

// Registration only passes addresses, so def, state and NqDispatch must remain at namespace scope.
int NqRegisterNURBSCutPyramidToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
