// The Analytic Disk tool 1838 ("nqanalyticdisktool"): the descriptor of a creation tool that starts
// the circle interactor 1401.
#include "plugins/tools/analytictools/nqanalyticdisktool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Presents the disk tool to the shared code as a variant of the circle tool: same base class, same
// interactor, different option value, texts and icon. One descriptor gathers the tables, and
// NqCToolRegister receives it with the state and the dispatcher. NqDispatch then returns whatever
// NqCToolDispatch gives for the same descriptor and state.
NqLOCALE locale[4] = {
    {(char *)"AnalyticDisk", (char *)"Disk", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Disk", 0},
    {(char *)"Description", (char *)"Analytic Disk", 0},
    {(char *)"MacroNameAnalyticDisk", (char *)"Analytic Disk", 0},
};

const char *const analyticdisk_bits_xpm[] = {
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
const void *const analyticdisk_bits[] = {"nqanalytictools/analyticdisk", analyticdisk_bits_xpm};

// The value 1 for 144509 is the whole difference from the circle tool's settings, which have 0,
// apart from the identifier. The circle's outline and the disk's filled area thus come from one
// interactor.
const NqCTOOLPAIR start1[] = {{144509, 1}};
const NqCTOOLPAIR start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1838}};
const NqCTOOLPAIR options[] = {{144507, 0}, {144509, 1}, {144537, 1}, {NqIAA_Identifier, 1838}};

// The start lists are given as pointer and length, {start1, 1} and {start2, 3}, followed by the
// number of lists, 2. The arrays carry no end marker, so a length larger than the array would lead
// to reads past its end.
const NqCTOOLDEF def = {NqCLID_ANALYTICDISKTOOL,
                        "nqanalyticdisktool",
                        "nqanalytictools",
                        NqCLID_CIRCLETOOL2,
                        NqRegisterCircleTool2Class,
                        NqCLID_IACIRCLE2,
                        NqRegisterIaCircle2Class,
                        locale,
                        4,
                        analyticdisk_bits,
                        "tools/analytic/AnalyticDiskTool",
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

int NqRegisterAnalyticDiskToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
