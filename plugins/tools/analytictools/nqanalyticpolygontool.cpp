// The Analytic Polygon tool 1851 ("nqanalyticpolygontool"): the descriptor of a creation tool that starts
// the NURBS interactor 120.
#include "plugins/tools/analytictools/nqanalyticpolygontool.h"

#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"

namespace {

// Defines the polygon tool on the NURBS base class and NURBS interactor instead of the circle or
// rectangle ones, so its pairs use ids of the 1205xx range. Texts, icon and pairs meet in the
// descriptor. Registration passes that with the state and the dispatcher to NqCToolRegister, and
// NqDispatch lends the same two objects to NqCToolDispatch on each call.
NqLOCALE locale[4] = {
    {(char *)"AnalyticPolygon", (char *)"Polygon", 0},
    {(char *)"LongDescription", (char *)"Create Analytic Polygon", 0},
    {(char *)"Description", (char *)"Analytic Polygon", 0},
    {(char *)"MacroNameAnalyticPolygon", (char *)"Analytic Polygon", 0},
};

// Three colours make 1 + 3 + 24 = 28 strings. If a colour is added, the third number of the header
// and the colour strings must change together, or pixel rows are read as colours or the reverse.
const char *const analyticpolygon_bits_xpm[] = {
    "24 24 3 1",
    "  c black",
    ". c none",
    "X c #C0C0C0",
    "........................",
    "........................",
    "........................",
    ".......          .......",
    "...... XXXXXXXXXX ......",
    "...... XXXXXXXXXX ......",
    "..... XXXXXXXXXXXX .....",
    ".... XXXXXXXXXXXXX .....",
    ".... XXXXXXXXXXXXXX ....",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    ".. XXXXXXXXXXXXXXXXXX ..",
    ".. XXXXXXXXXXXXXXXXXX ..",
    "... XXXXXXXXXXXXXXXX ...",
    "... XXXXXXXXXXXXXXXX ...",
    ".... XXXXXXXXXXXXXX ....",
    ".... XXXXXXXXXXXXX .....",
    "..... XXXXXXXXXXXX .....",
    "...... XXXXXXXXXX ......",
    "...... XXXXXXXXXX ......",
    ".......          .......",
    "........................",
    "........................",
    "........................",
};
const void *const analyticpolygon_bits[] = {"nqanalytictools/analyticpolygon", analyticpolygon_bits_xpm};

const NqCTOOLPAIR start1[] = {{120512, 0}};
const NqCTOOLPAIR start2[] = {{120507, 0}, {120514, 1}, {NqIAA_Identifier, 1851}};
// Besides the 1 + 3 pairs of the start lists this has 120508 with value 1, which neither start
// list contains. That makes 5, the length given in the descriptor.
const NqCTOOLPAIR options[] = {{120512, 0}, {120508, 1}, {120507, 0}, {120514, 1}, {NqIAA_Identifier, 1851}};

const NqCTOOLDEF def = {NqCLID_ANALYTICPOLYGONTOOL,
                        "nqanalyticpolygontool",
                        "nqanalytictools",
                        NqCLID_NURBSTOOL,
                        NqRegisterNurbsToolClass,
                        NqCLID_IANURBS,
                        NqRegisterIaNurbsClass,
                        locale,
                        4,
                        analyticpolygon_bits,
                        "tools/analytic/AnalyticPolygonTool",
                        {{start1, 1}, {start2, 3}},
                        2,
                        {options, 5},
                        NqCLID_ANALYTICGROUP};
NqCTOOLSTATE state;

// Other tool files define functions of this same name; the unnamed namespace keeps them from
// clashing at link time.
void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return NqCToolDispatch(&def, &state, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterAnalyticPolygonToolClass(NqAPP *app) { return NqCToolRegister(app, &def, &state, NqDispatch); }
