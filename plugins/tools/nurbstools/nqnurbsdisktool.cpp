// The NURBS Disk tool 1854 ("nqnurbsdisktool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/nurbstools/nqnurbsdisktool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// Builds a tool from constant tables: texts, a picture and tag lists, joined in def. Registration
// passes def, state and the dispatcher to the shared tool code, and the dispatcher passes the same
// two objects again with each call it forwards. The tool therefore has no logic of its own, and a
// change to it is normally a change to a table.
NqLOCALE locale[4] = {
    {(char *)"NURBSDisk", (char *)"Disk", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Disk", 0},
    {(char *)"Description", (char *)"NURBS Disk", 0},
    {(char *)"MacroNameNURBSDisk", (char *)"NURBS Disk", 0},
};

// Three colour lines and 24 rows follow the header. The widest rows check as 2+1+18+1+2 = 24
// characters, where the single spaces are the black outline and the dots are transparent.
const char *const nurbsdisk_bits_xpm[] = {
    "24 24 3 1",
    "  c black",
    ". c none",
    "X c white",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........        ........",
    ".....   XXXXXXXX   .....",
    ".... XXXXXXXXXXXXXX ....",
    "... XXXXXXXXXXXXXXXX ...",
    ".. XXXXXXXXXXXXXXXXXX ..",
    ".. XXXXXXXXXXXXXXXXXX ..",
    ".. XXXXXXXXXXXXXXXXXX ..",
    ".. XXXXXXXXXXXXXXXXXX ..",
    "... XXXXXXXXXXXXXXXX ...",
    ".... XXXXXXXXXXXXXX ....",
    ".....   XXXXXXXX   .....",
    "........        ........",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const void *const nurbsdisk_bits[] = {"nqnurbstools/nurbsdisk", nurbsdisk_bits_xpm};

const NqCTOOLPAIR start1[] = {{144532, 4}, {144509, 1}};
const NqCTOOLPAIR start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1854}};
// The same five pairs as the two start lists, sorted differently: 144532 comes first at the start
// but third here.
const NqCTOOLPAIR options[] = {{144507, 1}, {144509, 1}, {144532, 4}, {144537, 1}, {NqIAA_Identifier, 1854}};

// The 2 after the start lists counts the lists, while the numbers inside the braces count the
// pairs, 2 and 3.
const NqCTOOLDEF def = {NqCLID_NURBSDISKTOOL,
                        "nqnurbsdisktool",
                        "nqnurbstools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        nurbsdisk_bits,
                        "tools/nurbs/numeshDiskTool",
                        {{start1, 2}, {start2, 3}},
                        2,
                        {options, 5},
                        NqCLID_NURBSGROUP};
// Registration and dispatch must be given this same object, which is why it has file scope and is
// not const.
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSDiskToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
