// The NURBS Sphere tool 1846 ("nqnurbsspheretool"): the descriptor of a creation tool that starts
// the sphere interactor 1370.
#include "plugins/tools/nurbstools/nqnurbsspheretool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// Describes a creation tool in tables and lets the shared tool code run it. The two start lists
// and the option list hold the settings for the interactor, and def links them with the texts, the
// icon and the base class. Registration passes def, state and the dispatcher once; the dispatcher
// supplies def and state again whenever it is called.
NqLOCALE locale[4] = {
    {(char *)"NURBSSphere", (char *)"Sphere", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Sphere", 0},
    {(char *)"Description", (char *)"NURBS Sphere", 0},
    {(char *)"MacroNameNURBSSphere", (char *)"NURBS Sphere", 0},
};

// The header asks for 5 colours and 24 rows. The six widest rows each count 2+1+6+7+5+1+2 = 24
// characters, with the outline drawn by the space key, so spaces inside the strings are pixels.
const char *const nurbssphere_bits_xpm[] = {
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
const void *const nurbssphere_bits[] = {"nqnurbstools/nurbssphere", nurbssphere_bits_xpm};

// A list of a single pair still needs its length, the 1 beside start1 in def.
const NqCTOOLPAIR start1[] = {{123511, 4}};
const NqCTOOLPAIR start2[] = {{123503, 1}, {123517, 1}, {NqIAA_Identifier, 1846}};
// Joins the 1+3 pairs of the start lists, with 123511 placed second instead of first. The
// Identifier value stands in both and must agree.
const NqCTOOLPAIR options[] = {{123503, 1}, {123511, 4}, {123517, 1}, {NqIAA_Identifier, 1846}};

const NqCTOOLDEF def = {NqCLID_NURBSSPHERETOOL,
                        "nqnurbsspheretool",
                        "nqnurbstools",
                        NqCLID_SPHERETOOL2,
                        NqRegisterSphereTool2Class,
                        NqCLID_IASPHERE2,
                        NqRegisterIaSphere2Class,
                        locale,
                        4,
                        nurbssphere_bits,
                        "tools/nurbs/numeshSphereTool",
                        {{start1, 1}, {start2, 3}},
                        2,
                        {options, 4},
                        NqCLID_NURBSGROUP};
// Separate from def because def is const, while this object is passed by a non-const address.
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSSphereToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
