// The polygon tool bar (1661, "s3polygon"): an edit-mode gadget, the base's delete button and
// Add Point, after the base's RT and WF toggles.
//
// The edit-mode gadget writes the chosen mode straight into the selected polygons; Delete runs
// the base's three recorded events; Add Point records the start of the polygon point
// interactor on "NqCurrentLayer", and the recorder runs it.
#include "selgad/s3polygon.h"

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqeditmode.h"
#include "nqia/nqiapolygon.h"
#include "nqlayer/nqprimlayer.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3util.h"

namespace {

enum {
    T_DELETE,
    T_DELETE_TIP,
    T_ADDPOINT,
    T_ADDPOINT_TIP,
    T_MACRO_LABEL_ADDPOINT,
    T_MACRO_NAME_ADDPOINT,
    T_MACRO_LABEL_DELETE,
    T_MACRO_NAME_DELETE,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"DeletePoints", (char *)"Delete", 0},
    {(char *)"DeletePointsTip", (char *)"Delete selected points", 0},
    {(char *)"AddPoint", (char *)"Add Point", 0},
    {(char *)"AddPointTip", (char *)"Insert new point to the selected polygon", 0},
    {(char *)"MacroLabelAddpoint", (char *)"AddPoint", 0},
    {(char *)"MacroNameAddPoint", (char *)"Polygon:AddPoint", 0},
    {(char *)"MacroLabelDelete", (char *)"Delete", 0},
    {(char *)"MacroNameDelete", (char *)"Polygon:Delete", 0},
};

const char HELP_URL[] = "tools/analytic/AnalyticPolygonTool";

const char *addpoint_xpm[] = {
    "24 24 2 1",
    ". c None",
    "# c #000000",
    "########################",
    "#......................#",
    "#......##########......#",
    "#.....#..........#.....#",
    "#....#............#....#",
    "#...#..............#...#",
    "#...#......##......#...#",
    "#...#......##......#...#",
    "#...#....######....#...#",
    "#...#....######....#...#",
    "#...#......##......#...#",
    "#...#......##......#...#",
    "#...#..............#...#",
    "#....#............#....#",
    "#.....#..........#.....#",
    "#......##########......#",
    "#......................#",
    "#......................#",
    "#......................#",
    "#......................#",
    "#......................#",
    "#......................#",
    "#......................#",
    "########################",
};

using s3util::IconData;
const IconData addpoint_icon = {"nqselgad/plgaddpoint", addpoint_xpm};

// ---- class methods ----

// TRUE when some selected polygon is being edited and has a selected point.
bool has_selected_point(NqLIST *list)
{
    for (NqNODE *n = list->head; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (!o || !NqSendMsgA(o, NqPRIMM_EDITING, NULL)) continue;
        const unsigned char *selected = NULL;
        NqINT count = 0;
        NqGetAttrs(o, NqPRIMA_PointsSelection, &selected, NqPOLYGONA_Count, &count, NqTAG_END);
        for (NqINT i = 0; selected && i < count; i++)
            if (selected[i]) return true;
    }
    return false;
}

void *query_enabled(NqINT query_id, NqLIST *list)
{
    if (!list) return NULL;
    switch (query_id) {
    case NqPOLYGONTGA_QueryDelPointsId: return NqIntToWord(has_selected_point(list));
    case NqPOLYGONTGCA_QueryAddPointsId: return NqIntToWord(1);
    default: return NULL;
    }
}

// ---- the layer's extension method ----

void *polygon_add_point(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(NqCLID_IAPOLYGONSPEC));
    return layer;
}

// The edit-mode chooser (which follows the bar's parent, not its state) writes the chosen mode
// into every selected polygon on its pick only: the press before it and a loss of focus report
// the mode shown, which over a mixed selection is one object's. Then the base's delete button
// and Add Point; both dragged macros are named by whole catalogue texts.
const s3bar::Layout layout = {offsetof(NqPOLYGONTOOLDATA, window), offsetof(NqPOLYGONTOOLDATA, packer),
                              offsetof(NqPOLYGONTOOLDATA, layer), offsetof(NqPOLYGONTOOLDATA, prims)};

const s3bar::Row rows[] = {
    s3bar::widget_row(NqPOLYGONTGM_EDITMODE, NqCLID_EDITMODEGADGET)
        .help_at(HELP_URL)
        .shown_with(NqOWuSetEditModeGad)
        .written_with(NqOWuSetEditResolution)
        .own_state()
        .kept_at(offsetof(NqPOLYGONTOOLDATA, gad_emode)),
    s3bar::base_button(NqPTGM_DELETESELECTED, NqPTGM_MAKEDELETESELECTED, T_DELETE, T_DELETE_TIP)
        .help_at(HELP_URL)
        .on_prims("NqPrimDeletePoints")
        .dragged_named(T_MACRO_LABEL_DELETE, T_MACRO_NAME_DELETE),
    s3bar::button(NqPOLYGONTGM_ADDPOINT, T_ADDPOINT, T_ADDPOINT_TIP)
        .showing(&addpoint_icon)
        .help_at(HELP_URL)
        .on_layer("NqPolygonAddPoint")
        .dragged_named(T_MACRO_LABEL_ADDPOINT, T_MACRO_NAME_ADDPOINT)
        .kept_at(offsetof(NqPOLYGONTOOLDATA, gad_addpoint)),
};

const NqINT watched[] = {NqPOLYGONA_Count, NqPRIMM_DELSELECTEDPOINTS, NqPRIMA_PointSelection, NqPRIMA_FaceSelection,
                         NqPRIMM_SETEDIT,  NqPRIMM_INSERTPOINT,       NqPRIMA_EditResolution};

// The enabling query of the tools; the realize of the bar answers that it was made.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    if (method == NqPOLYGONTGCM_QUERYENABLED) {
        *answer = query_enabled(NqWordToInt(p2), (NqLIST *)p3);
        return true;
    }
    if (method == NqWGM_REALIZE && (NqOBJ *)cl != obj) {
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        *answer = NqIntToWord(1);
        return true;
    }
    return false;
}

void installed(NqAPP *, s3bar::Bar *bar)
{
    NqOBJ *base = (NqOBJ *)NqClassFind(NqCLID_PRIMTOOLGADGET);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_POLYGON),
                    NqClassRegText(&bar->reg, T_DELETE), NqPTGA_ExtensionMethod, "NqPrimDeletePoints",
                    NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_PRIMLAYER), NqPTGA_QueryObject, base, NqPTGA_QueryMethod,
                    NqIntToWord(NqPTGCM_QUERYDELETE), NqPTGA_QueryId, NqIntToWord(NqPOLYGONTGA_QueryDelPointsId),
                    NqTAG_END);
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqPolygonAddPoint", polygon_add_point);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_POLYGON),
                    NqClassRegText(&bar->reg, T_ADDPOINT), NqPTGA_ExtensionMethod, "NqPolygonAddPoint",
                    NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_CURRENTLAYER), NqPTGA_QueryObject, (NqOBJ *)bar->reg.cl,
                    NqPTGA_QueryMethod, NqIntToWord(NqPOLYGONTGCM_QUERYENABLED), NqPTGA_QueryId,
                    NqIntToWord(NqPOLYGONTGCA_QueryAddPointsId), NqTAG_END);
}

s3bar::Bar polygon_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqPOLYGONTOOLDATA>("s3polygon", NqCLID_POLYGONTOOLGADGET, 0, rows, texts, &layout,
                                                        watched, s3bar::count_of(watched));
    b.own = own;
    b.own_drags_only = true;
    b.own_edit_mode = true;
    b.after_register = installed;
    return b;
}();

} // namespace

int NqRegisterPolygonToolGadgetClass(NqAPP *app)
{
    if (!NqRegisterPolygonClass(app)) return 0;
    return s3bar::register_bar(app, &polygon_bar);
}
