// The Analytic Cut Pyramid tool 1847 ("nqanalyticcutpyramidtool"): the descriptor of a creation tool that starts
// the rectangle interactor 1400.
#include "plugins/tools/analytictools/nqanalyticcutpyramidtool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Makes the cut pyramid tool out of the rectangle base class and interactor by means of option
// pairs, much as the cube tool does. The tables are gathered in one descriptor. NqCToolRegister
// takes it with the state and the dispatcher, and NqDispatch adds the same descriptor and state to
// the calls it forwards, so this file holds data and two thin functions.
NqLOCALE locale[4] = {
    {(char *)"AnalyticCutPyramid", (char *)"Cut Pyramid", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Cut Pyramid", 0},
    {(char *)"Description", (char *)"Analytic Cut Pyramid", 0},
    {(char *)"MacroNameAnalyticPyramid", (char *)"Analytic Cut Pyramid", 0},
};

// With 5 colours the table needs 1 header string, 5 colour strings and 24 pixel rows, 30 in all.
// The code for colour none is the dot, which leaves the area around the shape transparent.
const char *const analyticcutpyramid_bits_xpm[] = {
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
const void *const analyticcutpyramid_bits[] = {"nqanalytictools/analyticcutpyramid", analyticcutpyramid_bits_xpm};

// The accept phase of 3, against 1 for the cube, is what distinguishes this shape from the cube in
// the interactor's settings. Type 0 and extrusion 1 are the same for both.
const NqCTOOLPAIR start1[] = {{NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 3}};
const NqCTOOLPAIR start2[] = {{NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1847}};
const NqCTOOLPAIR options[] = {
    {NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 3}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1847}};

const NqCTOOLDEF def = {NqCLID_ANALYTICCUTPYRAMIDTOOL,
                        "nqanalyticcutpyramidtool",
                        "nqanalytictools",
                        NqCLID_RECTANGLETOOL2,
                        NqRegisterRectangleTool2Class,
                        NqCLID_IARECT2,
                        NqRegisterIaRect2Class,
                        locale,
                        4,
                        analyticcutpyramid_bits,
                        "tools/analytic/AnalyticCutPyramidTool",
                        {{start1, 3}, {start2, 2}},
                        2,
                        {options, 5},
                        NqCLID_ANALYTICGROUP};
// Not const, unlike the descriptor: the shared code gets its address both at registration and in
// each forwarded call, so both work on one object for the whole tool class, not one per tool
// instance.
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnalyticCutPyramidToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
