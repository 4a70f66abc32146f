// The NURBS Rectangle tool 1845 ("nqnurbsrectangletool"): the descriptor of a creation tool that starts
// the rectangle interactor 1400.
#include "plugins/tools/nurbstools/nqnurbsrectangletool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// Defines one creation tool through tables that the shared tool code reads. Three start lists and
// one option list are collected in def with the texts, the icon and the classes to build on.
// Registration and the dispatcher both pass the addresses of def and state, so the two paths work
// on the same tool.
NqLOCALE locale[4] = {
    {(char *)"NURBSRectangle", (char *)"Rectangle", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Rectangle", 0},
    {(char *)"Description", (char *)"NURBS Rectangle", 0},
    {(char *)"MacroNameNURBSRectangle", (char *)"NURBS Rectangle", 0},
};

// The slanted shape keeps 12 grey pixels per row and shifts sideways: the top row is 7+1+12+1+3
// and the bottom one 3+1+12+1+7, both 24 characters. A row of any other length would break the
// header's promise.
const char *const nurbsrectangle_bits_xpm[] = {
    "24 24 3 1",
    "  c black",
    ". c none",
    "X c #C0C0C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........              ..",
    "....... XXXXXXXXXXXX ...",
    "...... XXXXXXXXXXXX ....",
    "...... XXXXXXXXXXXX ....",
    "..... XXXXXXXXXXXX .....",
    "..... XXXXXXXXXXXX .....",
    ".... XXXXXXXXXXXX ......",
    "... XXXXXXXXXXXX .......",
    "... XXXXXXXXXXXX .......",
    "..              ........",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const void *const nurbsrectangle_bits[] = {"nqnurbstools/nurbsrectangle", nurbsrectangle_bits_xpm};

// CountU and CountV are given only here and do not appear in options.
const NqCTOOLPAIR start1[] = {{NqIARA_CountU, 2}, {NqIARA_CountV, 2}, {NqIARA_Type, 1}};
const NqCTOOLPAIR start2[] = {{NqIARA_Order, 4}};
const NqCTOOLPAIR start3[] = {{NqIARA_Extruded, 0}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1845}};
// Five pairs against seven in the start lists (3+1+3), the difference being CountU and CountV. The
// other values have to be kept equal by hand.
const NqCTOOLPAIR options[] = {
    {NqIARA_Type, 1}, {NqIARA_Order, 4}, {NqIARA_Extruded, 0}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1845}};

// With three start lists the list count is 3, not 2; a fourth list would need its own entry and a
// count of 4.
const NqCTOOLDEF def = {NqCLID_NURBSRECTANGLETOOL,
                        "nqnurbsrectangletool",
                        "nqnurbstools",
                        NqCLID_RECTANGLETOOL2,
                        NqRegisterRectangleTool2Class,
                        NqCLID_IARECT2,
                        NqRegisterIaRect2Class,
                        locale,
                        4,
                        nurbsrectangle_bits,
                        "tools/nurbs/numeshRectangleTool",
                        {{start1, 3}, {start2, 1}, {start3, 3}},
                        3,
                        {options, 5},
                        NqCLID_NURBSGROUP};
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSRectangleToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
