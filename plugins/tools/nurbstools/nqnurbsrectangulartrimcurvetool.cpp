// The Rectangular Trim Curve tool 1861 ("nqnurbsrectangulartrimcurvetool"): the descriptor of a creation tool that starts
// the rectangle interactor 1400.
#include "plugins/tools/nurbstools/nqnurbsrectangulartrimcurvetool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// Sets up one creation tool purely by data, with the shared tool code doing the work. The start
// lists and options describe the interactor's settings, and def joins them to the texts, the icon
// and the classes involved. The registering function passes def and state together with the
// dispatcher, which gives the same pair back to the shared code on each call.
NqLOCALE locale[4] = {
    {(char *)"RectangularTrimCurve", (char *)"Rect.Trim", 0},
    {(char *)"LongDescription", (char *)"Create Rectangular Trim Curve", 0},
    {(char *)"Description", (char *)"Rectangular Trim Curve", 0},
    {(char *)"MacroNameRectangularTrimCurve", (char *)"Rectangular Trim Curve", 0},
};

// The frame is 18 pixels wide (1+16+1) and 14 high (1+12+1), centred by 3 transparent columns and
// 5 transparent rows on each side, which gives the 24 by 24 of the header.
const char *const nurbsrectangulartrimcurve_bits_xpm[] = {
    "24 24 3 1",
    "  c black",
    ". c none",
    "X c white",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "...                  ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "...                  ...",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const void *const nurbsrectangulartrimcurve_bits[] = {"nqnurbstools/nurbsrectangulartrimcurve",
                                                      nurbsrectangulartrimcurve_bits_xpm};

// Filled and Extruded are listed with the value 0 instead of being left out, so both are stated
// explicitly and do not depend on a default.
const NqCTOOLPAIR start1[] = {{NqIARA_Filled, 0}, {NqIARA_Extruded, 0}};
const NqCTOOLPAIR start2[] = {{NqIARA_ObjectType, 1}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1861}};
// Here the order is that of start1 followed by start2, 2+3 = 5 pairs with equal values.
const NqCTOOLPAIR options[] = {
    {NqIARA_Filled, 0}, {NqIARA_Extruded, 0}, {NqIARA_ObjectType, 1}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1861}};

// The texts' keys lack the NURBS prefix that the class ID has, so a search for one form will not
// find the other.
const NqCTOOLDEF def = {NqCLID_NURBSRECTANGULARTRIMCURVETOOL,
                        "nqnurbsrectangulartrimcurvetool",
                        "nqnurbstools",
                        NqCLID_RECTANGLETOOL2,
                        NqRegisterRectangleTool2Class,
                        NqCLID_IARECT2,
                        NqRegisterIaRect2Class,
                        locale,
                        4,
                        nurbsrectangulartrimcurve_bits,
                        "tools/nurbs/numeshRectangularTrimCurveTool",
                        {{start1, 2}, {start2, 3}},
                        2,
                        {options, 5},
                        NqCLID_NURBSGROUP};
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSRectangularTrimCurveToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
