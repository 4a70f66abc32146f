// The NURBS Circle tool 1839 ("nqnurbscircletool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/nurbstools/nqnurbscircletool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// Each entry is a key, its text and 0. The first and last keys contain the tool's own name, while
// LongDescription and Description are spelled alike in the other NURBS tools. The length 4 is
// repeated in def and must follow any change here.
NqLOCALE locale[4] = {
    {(char *)"NURBSCircle", (char *)"Circle", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Circle", 0},
    {(char *)"Description", (char *)"NURBS Circle", 0},
    {(char *)"MacroNameNURBSCircle", (char *)"NURBS Circle", 0},
};

// The header gives width 24, height 24, 2 colours and 1 character per pixel, so 2 colour lines and
// 24 rows of 24 characters must follow, 27 strings in all. The ring is 20 pixels wide, and its
// inside is transparent like the background.
const char *const nurbscircle_bits_xpm[] = {
    "24 24 2 1",
    "  c black",
    ". c none",
    "........................",
    "........................",
    ".........      .........",
    ".......  ......  .......",
    ".....  ..........  .....",
    ".... .............. ....",
    ".... .............. ....",
    "... ................ ...",
    "... ................ ...",
    ".. .................. ..",
    ".. .................. ..",
    ".. .................. ..",
    ".. .................. ..",
    ".. .................. ..",
    ".. .................. ..",
    "... ................ ...",
    "... ................ ...",
    ".... .............. ....",
    ".... .............. ....",
    ".....  ..........  .....",
    ".......  ......  .......",
    ".........      .........",
    "........................",
    "........................",
};
// The icon's name and its image travel as one array of untyped pointers, so their order matters:
// name first, XPM second.
const void *const nurbscircle_bits[] = {"nqnurbstools/nurbscircle", nurbscircle_bits_xpm};

// First of the two start batches. The length is not stored with the array; def states it as 2.
const NqCTOOLPAIR start1[] = {{144532, 4}, {144509, 0}};
const NqCTOOLPAIR start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1839}};
// Holds the pairs of start1 and start2 in another order: 2 + 3 = 5. A value changed in a start
// batch has to be changed here as well.
const NqCTOOLPAIR options[] = {{144507, 1}, {144509, 0}, {144532, 4}, {144537, 1}, {NqIAA_Identifier, 1839}};

// The counts next to locale, start1, start2 and options are written by hand and must match the
// arrays; the lone 2 is the number of start batches.
const NqCTOOLDEF def = {NqCLID_NURBSCIRCLETOOL,
                        "nqnurbscircletool",
                        "nqnurbstools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        nurbscircle_bits,
                        "tools/nurbs/numeshCircleTool",
                        {{start1, 2}, {start2, 3}},
                        2,
                        {options, 5},
                        NqCLID_NURBSGROUP};
// The changeable counterpart of the constant def. Registration and dispatch must both be given
// this same object.
NqCTOOLSTATE state;

// The callback's signature has no place for def and state, so this function supplies them and
// passes the rest on unchanged.
void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSCircleToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
