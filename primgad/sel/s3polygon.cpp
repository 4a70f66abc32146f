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

NqPOLYGONTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqPOLYGONTOOLDATA *)NqCL_IADDR(cl, obj); }

// The bar's table: its Add Point button, and the base's delete button, whose drag it answers;
// both dragged macros are named by whole catalogue texts.
const s3bar::Layout layout = {offsetof(NqPOLYGONTOOLDATA, window), offsetof(NqPOLYGONTOOLDATA, packer),
                              offsetof(NqPOLYGONTOOLDATA, layer), offsetof(NqPOLYGONTOOLDATA, prims)};

const s3bar::Row rows[] = {
    s3bar::button(NqPOLYGONTGM_ADDPOINT, T_ADDPOINT, T_ADDPOINT_TIP)
        .showing(&addpoint_icon)
        .help_at(HELP_URL)
        .on_layer("NqPolygonAddPoint")
        .dragged_named(T_MACRO_LABEL_ADDPOINT, T_MACRO_NAME_ADDPOINT)
        .kept_at(offsetof(NqPOLYGONTOOLDATA, gad_addpoint)),
    s3bar::item(NqPTGM_DELETESELECTED, T_DELETE)
        .on_prims("NqPrimDeletePoints")
        .dragged_named(T_MACRO_LABEL_DELETE, T_MACRO_NAME_DELETE),
};

s3bar::Bar polygon_bar = {
    "s3polygon", NqCLID_POLYGONTOOLGADGET, NqCLID_POLYGON, rows, 2, texts, T_COUNT, -1, NULL, 0, NULL, {}, &layout};
NqCLASSREG &polygontool_reg = polygon_bar.reg;

char *text(int n) { return NqClassRegText(&polygontool_reg, n); }

using s3util::set_one;

void give_drag_source_and_help(NqOBJ *bar, NqOBJ *button, int method)
{
    NqSetAttrs(button, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, bar, NqWGA_DragSourceData,
               NqIntToWord(method), NqWGA_HelpURL, HELP_URL, NqTAG_END);
}

using s3util::unmap;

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

// ---- instance methods ----

void destroy(NqOBJ *obj, NqPOLYGONTOOLDATA *d)
{
    if (d->gad_emode) unmap(obj, d->gad_emode, NqPOLYGONTGM_EDITMODE);
    s3bar::unmap_rows(&polygon_bar, obj, d);
    d->gad_emode = d->gad_addpoint = nullptr;
}

// What a failed creation made is deleted again, the base's buttons and separators and the
// object included: they belong to the window, so only detaching the object would leave them
// all behind.
void *fail_creation(NqOBJ *obj, NqPOLYGONTOOLDATA *d)
{
    NqOBJ *made[] = {d->gad_emode, d->gad_addpoint};
    destroy(obj, d);
    for (NqOBJ *g : made)
        if (g) NqObjectDelete(g);
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

// The edit-mode button and Add Point follow the bar's parent, Add Point its state; the bar has
// an edit-mode button of its own.
const std::vector<size_t> widgets = {offsetof(NqPOLYGONTOOLDATA, gad_emode), offsetof(NqPOLYGONTOOLDATA, gad_addpoint)};
const std::vector<size_t> stated = {offsetof(NqPOLYGONTOOLDATA, gad_addpoint)};

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqPOLYGONTOOLDATA *d = data_of(cl, o);
    NqTAG *t;
    if ((t = NqTagFind(NqWGA_Parent, tags)) != NULL) d->window = (NqOBJ *)t->value;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (!d->packer) return fail_creation(o, d);

    d->gad_emode =
        (NqOBJ *)NqObjectCreate(NqCLID_EDITMODEGADGET, NqWGA_Parent, d->window, NqWGA_HelpURL, HELP_URL, NqTAG_END);
    if (!d->gad_emode) return fail_creation(o, d);
    NqSendMsg(d->gad_emode, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(NqPOLYGONTGM_EDITMODE),
              NqTAG_END);
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->gad_emode, NqTAG_END);

    NqOBJ *del = (NqOBJ *)NqSendMsgA3(o, NqPTGM_MAKEDELETESELECTED, text(T_DELETE), NULL, text(T_DELETE_TIP));
    if (!del) return fail_creation(o, d);
    give_drag_source_and_help(o, del, NqPTGM_DELETESELECTED);

    if (!s3bar::create_rows(&polygon_bar, o, d)) return fail_creation(o, d);
    s3bar::follow_set(d, layout, {d->gad_emode, d->gad_addpoint}, {d->gad_addpoint}, tags, true, NULL);
    return o;
}

void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    NqPOLYGONTOOLDATA *d = data_of(cl, obj);
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) NqOWuSetEditModeGad(list, d->gad_emode);
    return obj;
}

bool needs_update(NqINT tag)
{
    return tag == NqPOLYGONA_Count || tag == NqPRIMM_DELSELECTEDPOINTS || tag == NqPRIMA_PointSelection ||
           tag == NqPRIMA_FaceSelection || tag == NqPRIMM_SETEDIT || tag == NqPRIMM_INSERTPOINT ||
           tag == NqPRIMA_EditResolution;
}

// ---- the layer's extension method ----

void *polygon_add_point(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(NqCLID_IAPOLYGONSPEC));
    return layer;
}

} // namespace

static void *polygontool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, stated, &answer, true)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&polygontool_reg);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
        }
        if (method == NqPOLYGONTGCM_QUERYENABLED) return query_enabled(NqWordToInt(p2), (NqLIST *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqPOLYGONTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    case NqPOLYGONTGM_ADDPOINT: return s3bar::press(&polygon_bar, obj, d, rows[0], p1, p3);
    case NqPOLYGONTGM_EDITMODE:
        // Only a pick is a choice of mode: the press before it and a loss of focus report the
        // mode shown, which over a mixed selection is one object's, and would write it into all.
        if (NqWordToInt(p1) != NqOGM_GADGETUP || !d->prims) return NqIntToWord(0);
        return NqIntToWord(NqOWuSetEditResolution(d->prims, NqWordToInt(p3)));
    case NqPOLYGONTGCM_QUERYENABLED: return query_enabled(NqWordToInt(p2), (NqLIST *)p3);
    case NqPTGM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG: return s3bar::drag_row(&polygon_bar, NqWordToInt(p3));
    case NqWGM_REALIZE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterPolygonToolGadgetClass(NqAPP *app)
{
    if (polygontool_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterPolygonClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_POLYGONTOOLGADGET,
                                   polygontool_dispatch,
                                   (int)sizeof(NqPOLYGONTOOLDATA),
                                   "s3polygon",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &polygontool_reg)) return 0;
    NqOBJ *base = (NqOBJ *)NqClassFind(NqCLID_PRIMTOOLGADGET);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_POLYGON), text(T_DELETE),
                    NqPTGA_ExtensionMethod, "NqPrimDeletePoints", NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_PRIMLAYER),
                    NqPTGA_QueryObject, base, NqPTGA_QueryMethod, NqIntToWord(NqPTGCM_QUERYDELETE), NqPTGA_QueryId,
                    NqIntToWord(NqPOLYGONTGA_QueryDelPointsId), NqTAG_END);
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqPolygonAddPoint", polygon_add_point);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_POLYGON), text(T_ADDPOINT),
                    NqPTGA_ExtensionMethod, "NqPolygonAddPoint", NqPTGA_ExtensionTarget,
                    NqIntToWord(NqPTGT_CURRENTLAYER), NqPTGA_QueryObject, (NqOBJ *)polygontool_reg.cl,
                    NqPTGA_QueryMethod, NqIntToWord(NqPOLYGONTGCM_QUERYENABLED), NqPTGA_QueryId,
                    NqIntToWord(NqPOLYGONTGCA_QueryAddPointsId), NqTAG_END);
    return 1;
}
