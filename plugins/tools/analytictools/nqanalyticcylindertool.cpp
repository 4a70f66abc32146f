// The Analytic Cylinder tool 1834 ("nqanalyticcylindertool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/analytictools/nqanalyticcylindertool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "nqanalyticicons.h"
#include "selgad/s3ctool.h"

namespace {

// Supplies the cylinder tool's texts, icon and option pairs to the shared creation-tool code, on
// top of the circle base class and interactor. The descriptor refers to all of them, and it
// travels with the state object: first to NqCToolRegister, then through NqDispatch to
// NqCToolDispatch. The unnamed namespace is closed before the pixel table and opened again after
// it, as names inside it can't be used from another source file.
NqLOCALE locale[4] = {
    {(char *)"AnalyticCylinder", (char *)"Cylinder", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Cylinder", 0},
    {(char *)"Description", (char *)"Analytic Cylinder", 0},
    {(char *)"MacroNameAnalyticCylinder", (char *)"Analytic Cylinder", 0},
};

} // namespace

// Also the tube tool's picture.
const char *const analyticcylinder_bits_xpm[] = {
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
namespace {

// Refers to the table defined outside the namespace, so a change to that picture changes this
// tool's icon too.
const void *const analyticcylinder_bits[] = {"nqanalytictools/analyticcylinder", analyticcylinder_bits_xpm};

// Both values are 1. Raising 144513 to 2 would give the cone tool's pairs, and 3 the cut cone's,
// apart from the identifier.
const NqCTOOLPAIR start1[] = {{144508, 1}, {144513, 1}};
const NqCTOOLPAIR start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1834}};
// Merges start1 and start2, 2 + 3 = 5 pairs, but puts 144507 first, so the order is not that of
// the two lists joined end to end.
const NqCTOOLPAIR options[] = {{144507, 0}, {144508, 1}, {144513, 1}, {144537, 1}, {NqIAA_Identifier, 1834}};

const NqCTOOLDEF def = {NqCLID_ANALYTICCYLINDERTOOL,
                        "nqanalyticcylindertool",
                        "nqanalytictools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        analyticcylinder_bits,
                        "tools/analytic/AnalyticCylinderTool",
                        {{start1, 2}, {start2, 3}},
                        2,
                        {options, 5},
                        NqCLID_ANALYTICGROUP};
NqCTOOLSTATE state;

// The signature has no parameter for a descriptor or state, so this function adds this file's own
// before it forwards the call.
void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnalyticCylinderToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
