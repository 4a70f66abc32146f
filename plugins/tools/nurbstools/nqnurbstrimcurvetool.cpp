// The NURBS Trim Curve tool 1860 ("nqnurbstrimcurvetool"): the descriptor of a creation tool that starts
// the NURBS interactor 120 to draw a trim curve on the selected NURBS mesh.
#include "plugins/tools/nurbstools/nqnurbstrimcurvetool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "selgad/s3ctool.h"

namespace {

// A release of the tool's button travels from NqDispatch to action, which looks through the tool's
// layer for a selected NURBS mesh and then either shows a notice or hands over to NqCToolStart.
// Every other method goes straight to the shared creation-tool code in NqCToolDispatch. The
// constant tables are gathered in def, and the same def and state are passed to registration,
// dispatch and start, so these three work on one description of the tool. Text rows are fetched by
// their position in the table.
NqLOCALE locale[5] = {
    {(char *)"NURBSTrimCurve", (char *)"TrimCurve", 0},
    {(char *)"LongDescription", (char *)"Create NURBS Trim Curve", 0},
    {(char *)"Description", (char *)"NURBS Trim Curve", 0},
    {(char *)"MacroNameNURBSTrimCurve", (char *)"NURBS Trim Curve", 0},
    {(char *)"SelectNURBSMesh", (char *)"Select NURBS mesh to be trimmed", 0},
};

// The header promises 24 columns, 24 rows, three colours and one character per pixel, so three
// colour lines and then 24 rows of 24 characters must follow it.
const char *const nurbstrimcurve_bits_xpm[] = {
    "24 24 3 1",
    "  c black",
    ". c none",
    "X c white",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    ".........      .........",
    "......   XXXXXX   ......",
    "..... XXXXXXXXXXXX .....",
    ".... XXXXXXXXXXXXXX ....",
    ".... XXXXXXXXXXXXXX ....",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    ".... XXXXXXXXXXXXXX ....",
    ".... XXXXXXXXXXXXXX ....",
    "..... XXXXXXXXXXXX .....",
    "......   XXXXXX   ......",
    ".........      .........",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};
const void *const nurbstrimcurve_bits[] = {"nqnurbstools/nurbstrimcurve", nurbstrimcurve_bits_xpm};

// Each pair is an attribute and its value. The options list repeats the pairs of the three start
// lists except 120508, so a changed value has to be changed in both places.
const NqCTOOLPAIR start1[] = {{120502, 1}, {120508, 0}, {120503, 1}};
const NqCTOOLPAIR start2[] = {{120501, 4}, {120507, 0}, {120512, 1}};
const NqCTOOLPAIR start3[] = {{120514, 1}, {NqIAA_Identifier, 1860}};
const NqCTOOLPAIR options[] = {
    {120512, 1}, {120501, 4}, {120507, 0}, {120503, 1}, {120502, 1}, {120514, 1}, {NqIAA_Identifier, 1860}};

// The lengths are written by hand: 5 text rows, start lists of 3, 3 and 2 pairs, and 7 options.
// They must follow the arrays when a row is added or removed.
const NqCTOOLDEF def = {NqCLID_NURBSTRIMCURVETOOL,
                        "nqnurbstrimcurvetool",
                        "nqnurbstools",
                        NqCLID_NURBSTOOL,
                        NqRegisterNurbsToolClass,
                        NqCLID_IANURBS,
                        NqRegisterIaNurbsClass,
                        locale,
                        5,
                        nurbstrimcurve_bits,
                        "tools/nurbs/numeshTrimCurveTool",
                        {{start1, 3}, {start2, 3}, {start3, 2}},
                        3,
                        {options, 7},
                        NqCLID_NURBSGROUP};
NqCTOOLSTATE state;

// This is the zero-based row of "SelectNURBSMesh" in locale; inserting a row before it would make
// the notice show another text.
enum { E_SELECTNURBSMESH = 4 };

// A release of the button starts the interactor only when a NURBS mesh is selected to be
// trimmed; otherwise the button is released again and a notice says why.
void *action(NqOBJ *tool, NqINT event)
{
    if (event != NqOGM_GADGETUP) return tool;
    NqOBJ *layer = nullptr, *prims = nullptr;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    // prims stays null without a layer, so the single test below covers both cases and layer is
    // known to be set when the tool starts.
    if (layer) NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    if (!prims) return tool;
    if (!NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_NUMESH))) {
        NqSetAttrs(tool, NqGA_Selected, NqIntToWord(0), NqTAG_END);
        // The label comes from the gadget class's own strings, with "OK" as the fallback, so the
        // dialog gets a label even when that lookup answers null.
        const char *ok =
            (const char *)NqSendClassMsgA3(NqCLID_GADGET, NqRCM_GETSTR, NULL, NULL, NqIntToWord(NqGADS_OK));
        NqInformationDialog(ok ? ok : "OK", NqCToolText(&state, E_SELECTNURBSMESH));
        return tool;
    }
    return NqCToolStart(&def, &state, tool, layer);
}

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // The class is itself an object, so cl equals obj in a class call; only a call on a tool
    // instance reaches action, with the event carried in p1.
    if (method == NqTOOLM_ACTION && (NqOBJ *)cl != obj) return action(obj, NqWordToInt(p1));
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterNURBSTrimCurveToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
