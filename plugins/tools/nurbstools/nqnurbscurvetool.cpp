// The NURBS Curve tool 1859 ("nqnurbscurvetool"): the descriptor of a creation tool that starts
// the NURBS interactor 120.
#include "plugins/tools/nurbstools/nqnurbscurvetool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// The short label is only "Curve", while the longer texts say "NURBS Curve". Four entries,
// matching the 4 that follows locale in def; the array does not carry its length with it.
NqLOCALE locale[4] = {
    {(char *)"NURBSCurve", (char *)"Curve", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Curve", 0},
    {(char *)"Description", (char *)"NURBS Curve", 0},
    {(char *)"MacroNameNURBSCurve", (char *)"NURBS Curve", 0},
};

// Two colours suffice because the curve is an open stroke with nothing to fill: black for the
// line, none for the rest. That gives 1 + 2 + 24 = 27 strings, and each pixel row is 24 characters
// long.
const char *const nurbscurve_bits_xpm[] = {
    "24 24 2 1",
    "  c black",
    ". c none",
    "........................",
    "........................",
    "........................",
    ".................   ....",
    "................     ...",
    "...............       ..",
    "...............  ...  ..",
    "..............  .....  .",
    ".............. ....... .",
    ".............  ....... .",
    "............. ..........",
    "............  ..........",
    "............ ...........",
    ". .........  ...........",
    ". ......... ............",
    ".  .......  ............",
    ".. ....... .............",
    "..  .....  .............",
    "...  ...  ..............",
    "...       ..............",
    "....     ...............",
    ".....   ................",
    "........................",
    "........................",
};
// The pair of icon name and image that def points to; the entries cannot be swapped.
const void *const nurbscurve_bits[] = {"nqnurbstools/nurbscurve", nurbscurve_bits_xpm};

// The keys differ from those of the circle and rectangle tools because the interactor is another
// one, NqCLID_IANURBS. Pairs cannot be carried over between tools with different interactors.
const NqCTOOLPAIR start1[] = {{120507, 0}, {120501, 4}, {120508, 0}};
const NqCTOOLPAIR start2[] = {{120512, 1}, {120514, 1}, {NqIAA_Identifier, 1859}};
// Collects start1 and start2, 3 + 3 = 6 pairs. The value 4 for 120501 and the identifier 1859 each
// appear in a start batch and here, so they must be edited together.
const NqCTOOLPAIR options[] = {{120512, 1}, {120501, 4}, {120507, 0},
                               {120508, 0}, {120514, 1}, {NqIAA_Identifier, 1859}};

// Unlike the circle and rectangle based tools, this one builds on NqCLID_NURBSTOOL and the NURBS
// interactor. The group is the one the other NURBS tools name.
const NqCTOOLDEF def = {NqCLID_NURBSCURVETOOL,
                        "nqnurbscurvetool",
                        "nqnurbstools",
                        NqCLID_NURBSTOOL,
                        NqRegisterNurbsToolClass,
                        NqCLID_IANURBS,
                        NqRegisterIaNurbsClass,
                        locale,
                        4,
                        nurbscurve_bits,
                        "tools/nurbs/numeshCurveTool",
                        {{start1, 3}, {start2, 3}},
                        2,
                        {options, 6},
                        NqCLID_NURBSGROUP};
// Its address goes to both NqCToolRegister and NqCToolDispatch, which is how the two work on the
// same data.
NqCTOOLSTATE state;

// Serves as the class's dispatcher: registration hands over its address, and each call is
// forwarded with this tool's descriptor.
void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSCurveToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
