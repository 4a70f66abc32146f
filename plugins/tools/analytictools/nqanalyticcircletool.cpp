// The Analytic Circle tool 1830 ("nqanalyticcircletool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/analytictools/nqanalyticcircletool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Describes the circle tool as data and leaves its behaviour to the shared creation-tool code.
// Registration hands the descriptor, the state and the local dispatcher to NqCToolRegister, and a
// call that arrives at NqDispatch goes on to NqCToolDispatch with the same descriptor and state.
// The descriptor points at the tables here, so they have static storage and outlive registration.
NqLOCALE locale[4] = {
    {(char *)"AnalyticCircle", (char *)"Circle", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Circle", 0},
    {(char *)"Description", (char *)"Analytic Circle", 0},
    {(char *)"MacroNameAnalyticCircle", (char *)"Analytic Circle", 0},
};

// The first string gives width, height, colours and characters per pixel: 24 24 2 1 calls for 2
// colour strings and 24 rows of 24 characters, 27 strings in all. A space is a pixel code too, so
// spaces in a row count.
const char *const analyticcircle_bits_xpm[] = {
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
const void *const analyticcircle_bits[] = {"nqanalytictools/analyticcircle", analyticcircle_bits_xpm};

const NqCTOOLPAIR start1[] = {{144509, 0}};
const NqCTOOLPAIR start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1830}};
// Holds the pairs of both start lists, 1 + 3 = 4. A value such as 1830 is written in two places
// and has to be changed in both.
const NqCTOOLPAIR options[] = {{144507, 0}, {144509, 0}, {144537, 1}, {NqIAA_Identifier, 1830}};

const NqCTOOLDEF def = {NqCLID_ANALYTICCIRCLETOOL,
                        "nqanalyticcircletool",
                        "nqanalytictools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        analyticcircle_bits,
                        "tools/analytic/AnalyticCircleTool",
                        {{start1, 1}, {start2, 3}},
                        2,
                        {options, 4},
                        NqCLID_ANALYTICGROUP};
NqCTOOLSTATE state;

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

// The result of NqCToolRegister goes back to the caller unchanged.
int NqRegisterAnalyticCircleToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
