// The NURBS Cylinder tool 1843 ("nqnurbscylindertool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/nurbstools/nqnurbscylindertool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// Describes one creation tool as data and leaves its behaviour to the shared tool code. The texts,
// the icon and the tag lists are tied together in def, which is registered along with state and
// the dispatcher. Calls that reach the dispatcher go on to the shared code with that same def and
// state added. Everything but the registering function sits in an unnamed namespace, so the plain
// names used here stay private to this source.
NqLOCALE locale[4] = {
    {(char *)"NURBSCylinder", (char *)"Cylinder", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Cylinder", 0},
    {(char *)"Description", (char *)"NURBS Cylinder", 0},
    {(char *)"MacroNameNURBSCylinder", (char *)"NURBS Cylinder", 0},
};

// The first string promises 24 columns, 24 rows, 5 colours and 1 character per pixel, so 5 colour
// lines and 24 rows must follow. A space is the key for black, not padding: a wide row counts
// 4+1+4+7+3+1+4 = 24 only with its two spaces.
const char *const nurbscylinder_bits_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "........................",
    "........        ........",
    ".....   oOOOOOOO   .....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".... ooooOOOOOOOXXX ....",
    ".....   oOOOOOOO   .....",
    "........        ........",
    "........................",
    "........................",
    "........................",
};
const void *const nurbscylinder_bits[] = {"nqnurbstools/nurbscylinder", nurbscylinder_bits_xpm};

const NqCTOOLPAIR start1[] = {{144508, 1}, {144513, 1}, {144532, 4}};
const NqCTOOLPAIR start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1843}};
// Repeats the six pairs of start1 and start2 in another order, so a changed value has to be edited
// in both places.
const NqCTOOLPAIR options[] = {{144507, 1}, {144532, 4}, {144508, 1},
                               {144513, 1}, {144537, 1}, {NqIAA_Identifier, 1843}};

// The lengths 3, 3 and 6 are written by hand beside the lists, and must follow when a pair is
// added or removed.
const NqCTOOLDEF def = {NqCLID_NURBSCYLINDERTOOL,
                        "nqnurbscylindertool",
                        "nqnurbstools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        nurbscylinder_bits,
                        "tools/nurbs/numeshCylinderTool",
                        {{start1, 3}, {start2, 3}},
                        2,
                        {options, 6},
                        NqCLID_NURBSGROUP};
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSCylinderToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
