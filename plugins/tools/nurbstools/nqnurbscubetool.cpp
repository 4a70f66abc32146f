// The NURBS Cube tool 1842 ("nqnurbscubetool"): the descriptor of a creation tool that starts
// the rectangle interactor 1400.
#include "plugins/tools/nurbstools/nqnurbscubetool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// The order within an entry is key, text, 0. The tool's name appears in the keys of the first and
// last entries, so a copied table needs new keys there as well as new texts. Its length is given
// to def as 4.
NqLOCALE locale[4] = {
    {(char *)"NURBSCube", (char *)"Cube", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Cube", 0},
    {(char *)"Description", (char *)"NURBS Cube", 0},
    {(char *)"MacroNameNURBSCube", (char *)"NURBS Cube", 0},
};

// The 5 in the header must equal the number of colour lines, or the first pixel rows would be read
// as colours. White, light grey and dark grey form the left, middle and right of the body, for
// example 5 + 7 + 4 pixels in a full row.
const char *const nurbscube_bits_xpm[] = {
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
// Name first, image second; def receives the two as a single pointer.
const void *const nurbscube_bits[] = {"nqnurbstools/nurbscube", nurbscube_bits_xpm};

// These keys belong to the rectangle interactor, as this tool starts NqCLID_IARECT2. The accept
// phase is 1 here; the cut pyramid tool sends the same batch with 3.
const NqCTOOLPAIR start1[] = {{NqIARA_Type, 1}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 1}};
// The order, the non-unified setting and the tool's identifier follow in the second batch. The
// literal 1842 is repeated in options and must agree with it.
const NqCTOOLPAIR start2[] = {{NqIARA_Order, 4}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1842}};
// All six pairs from both batches, with the same values; only the order is different.
const NqCTOOLPAIR options[] = {{NqIARA_Type, 1},        {NqIARA_Order, 4},      {NqIARA_Extruded, 1},
                               {NqIARA_AcceptPhase, 1}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1842}};

// A rectangle tool needs four matching entries: base class, its registration function, interactor
// class and its registration function. Replacing one without its partner would register a class
// other than the one named.
const NqCTOOLDEF def = {NqCLID_NURBSCUBETOOL,
                        "nqnurbscubetool",
                        "nqnurbstools",
                        NqCLID_RECTANGLETOOL2,
                        NqRegisterRectangleTool2Class,
                        NqCLID_IARECT2,
                        NqRegisterIaRect2Class,
                        locale,
                        4,
                        nurbscube_bits,
                        "tools/nurbs/numeshCubeTool",
                        {{start1, 3}, {start2, 3}},
                        2,
                        {options, 6},
                        NqCLID_NURBSGROUP};
// Kept apart from def so that the descriptor itself can stay constant.
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

// The one name this source exports. It ties together the descriptor, the state and the dispatcher,
// which are all private to the file.
int NqRegisterNURBSCubeToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
