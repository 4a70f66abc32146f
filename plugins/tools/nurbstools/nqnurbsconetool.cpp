// The NURBS Cone tool 1840 ("nqnurbsconetool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/nurbstools/nqnurbsconetool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// The texts are cast to char * because the string literals are constant and the NqLOCALE members
// are not. The four entries are counted again in def, so adding one means changing both places.
NqLOCALE locale[4] = {
    {(char *)"NURBSCone", (char *)"Cone", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Cone", 0},
    {(char *)"Description", (char *)"NURBS Cone", 0},
    {(char *)"MacroNameNURBSCone", (char *)"NURBS Cone", 0},
};

// Five colours make 1 + 5 + 24 = 30 strings. The shading runs from white on the left through light
// grey to dark grey on the right; a lower row reads 4 + 1 + 4 + 7 + 3 + 1 + 4 = 24 characters.
const char *const nurbscone_bits_xpm[] = {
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
// An array of untyped pointers, because its two entries differ in type: a string and an array of
// strings.
const void *const nurbscone_bits[] = {"nqnurbstools/nurbscone", nurbscone_bits_xpm};

// Shares {144532, 4} with the circle tool's first batch, but has 144508 and 144513 in place of
// 144509.
const NqCTOOLPAIR start1[] = {{144508, 1}, {144513, 2}, {144532, 4}};
const NqCTOOLPAIR start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1840}};
// Repeats the three pairs of start1 and the three of start2, so def gives 6 as its length. A pair
// added to a start batch needs its twin here and a higher count in both places.
const NqCTOOLPAIR options[] = {{144507, 1}, {144532, 4}, {144508, 1},
                               {144513, 2}, {144537, 1}, {NqIAA_Identifier, 1840}};

// The two start batches stand in the order start1, start2, each with its own length of 3, and the
// 2 after them counts the batches.
const NqCTOOLDEF def = {NqCLID_NURBSCONETOOL,
                        "nqnurbsconetool",
                        "nqnurbstools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        nurbscone_bits,
                        "tools/nurbs/numeshConeTool",
                        {{start1, 3}, {start2, 3}},
                        2,
                        {options, 6},
                        NqCLID_NURBSGROUP};
// Static storage means it is zeroed before any code of the plug-in uses it.
NqCTOOLSTATE state;

// Adds this tool's def and state to the call; the result of NqCToolDispatch goes back to the
// caller unchanged.
void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSConeToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
