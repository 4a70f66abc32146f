// The trim-curve tool bar (1409, "s3trmnrb"): the NURBS curve bar in trim-curve mode followed by
// To3D, Weld and the Trim and Invert toggles.
//
// No button edits the scene itself: To3D, Trim and Invert send the macro recorder the events
// lock, extension method, release on "NqCurrentPrims"; Weld sends the start of the weld
// interactor on "NqCurrentLayer"; the recorder runs them.
#include "selgad/s3trmnrb.h"

#include <stdio.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqiaweld.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqtrimnurbs.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3util.h"

namespace {

enum {
    T_MAPTO3D,
    T_MAPTO3D_TIP,
    T_DELETE,
    T_DELETE_TIP,
    T_INVERTSELECTED,
    T_INVERTSELECTED_TIP,
    T_WELD,
    T_WELD_TIP,
    T_TRIM,
    T_TRIM_TIP,
    T_INVERT,
    T_INVERT_TIP,
    T_CUT,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"MapTo3D", (char *)"To3D", 0},
    {(char *)"MapTo3DTip", (char *)"Map the selected trim curves to regular 3D nurbs curves", 0},
    {(char *)"DeleteSelected", (char *)"Del Points", 0},
    {(char *)"DeleteSelectedTip", (char *)"Delete selected points", 0},
    {(char *)"InvertSelected", (char *)"Inv. Sel", 0},
    {(char *)"InvertSelectedTip", (char *)"Inver selection: unselect selected and select unselected", 0},
    {(char *)"Weld", (char *)"Weld", 0},
    {(char *)"WeldTip", (char *)"Create a weld surface through the selected two trim curves", 0},
    {(char *)"Trim", (char *)"Trim", 0},
    {(char *)"TrimTip", (char *)"Trim the surface", 0},
    {(char *)"Invert", (char *)"Invert", 0},
    {(char *)"InvertTip", (char *)"Set to trim out inside, reset to trim out outside", 0},
    {(char *)"Cut", (char *)"Cut", 0},
};

// 24 x 24 pictures, one character a pixel: a frame with a mark for each button.
#define S3_ICON_ROWS(mark)                                                                                             \
    "24 24 2 1", ". c None", "# c #000000", "########################", "#......................#",                    \
        "#......................#", "#......................#", mark, mark, mark, mark, mark, mark, mark, mark, mark,  \
        mark, mark, mark, mark, mark, "#......................#", "#......................#",                          \
        "#......................#", "#......................#", "#......................#", "########################"

const char *mapto3d_xpm[] = {S3_ICON_ROWS("#..####....####....###.#")};
const char *weld_xpm[] = {S3_ICON_ROWS("#.##....########....##.#")};
const char *trim_xpm[] = {S3_ICON_ROWS("#....##..........##....#")};
const char *invert_xpm[] = {S3_ICON_ROWS("#.####..######..####...#")};

using s3util::IconData;

// The bar's table: To3D, Weld and the two sticky buttons Trim and Invert, in packing order.
const IconData mapto3d_icon = {"nqselgad/tnmapto3", mapto3d_xpm};
const IconData weld_icon = {"nqselgad/numeweld", weld_xpm};
const IconData trim_icon = {"nqselgad/tntrim", trim_xpm};
const IconData invert_icon = {"nqselgad/tninvert", invert_xpm};

const s3bar::Layout layout = s3bar::record_layout<NqTRIMNURBSTOOLDATA>();

const s3bar::Row rows[] = {
    s3bar::button(NqTNTGM_MAPTO3D, T_MAPTO3D, T_MAPTO3D_TIP)
        .showing(&mapto3d_icon)
        .help_at("tools/nurbs/trimnurbs/numeshTo3D")
        .on_prims("NqTrimMapTo3D")
        .asking(NqTNTGCM_QUERYMAPTO3D)
        .kept_at(offsetof(NqTRIMNURBSTOOLDATA, gad_mapto3d)),
    s3bar::button(NqTNTGM_FILLET, T_WELD, T_WELD_TIP)
        .showing(&weld_icon)
        .help_at("tools/nurbs/trimnurbs/numeshWeld")
        .starting(NqCLID_IAWELD, "NqTrimFillet")
        .asking(NqTNTGCM_QUERYFILLET)
        .kept_at(offsetof(NqTRIMNURBSTOOLDATA, gad_fillet)),
    s3bar::sticky(NqTNTGM_TRIM, T_TRIM, T_TRIM_TIP)
        .showing(&trim_icon)
        .help_at("tools/nurbs/trimnurbs/numeshTrim")
        .on_prims("NqTrimCut")
        .asking(NqTNTGCM_QUERYMAPTO3D)
        .kept_at(offsetof(NqTRIMNURBSTOOLDATA, gad_trim)),
    s3bar::sticky(NqTNTGM_INVERT, T_INVERT, T_INVERT_TIP)
        .showing(&invert_icon)
        .help_at("tools/nurbs/trimnurbs/numeshInvert")
        .on_prims("NqTrimInvert")
        .asking(NqTNTGCM_QUERYMAPTO3D)
        .kept_at(offsetof(NqTRIMNURBSTOOLDATA, gad_invert)),
};

// The NURBS bar above is made in trim-curve mode, without the base's reset button.
const NqTAG creation_tags[] = {{NqNTGA_IsTrimCurveGadget, NqIntToWord(1)},
                               {NqPTGA_ShowResetHandles, NqIntToWord(0)},
                               {NqPTGA_ShowRTInvisible, NqIntToWord(1)},
                               {NqPTGA_ShowWfInvisible, NqIntToWord(1)},
                               {NqTAG_END, NULL}};

const NqINT watched[] = {NqTMNUA_Cut, NqTMNUA_Invert, NqTTM_ENDANIM};

// The class's queries: To3D, Trim and Invert need a selected curve, Weld two.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *, void *, void **answer)
{
    if (method != NqTNTGCM_QUERYMAPTO3D && method != NqTNTGCM_QUERYFILLET) return false;
    const NqINT count = NqWordToInt(p1);
    *answer = NqIntToWord(method == NqTNTGCM_QUERYMAPTO3D ? count > 0 : count > 1);
    return true;
}

// The sticky buttons show the flags of the selection (a conflict where the curves differ),
// keeping the enabling their rows gave them.
void refresh(NqOBJ *, void *rec, NqOBJ *list)
{
    const NqTRIMNURBSTOOLDATA *d = (const NqTRIMNURBSTOOLDATA *)rec;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    const struct {
        NqOBJ *button;
        NqINT flag;
    } flags[] = {{d->gad_trim, NqTMNUA_Cut}, {d->gad_invert, NqTMNUA_Invert}};
    for (const auto &f : flags) {
        if (!f.button) continue;
        NqINT disabled = 0;
        NqGetAttrs(f.button, NqGA_Disabled, &disabled, NqTAG_END);
        NqUpdateFlagGad(list, f.button, f.flag, disabled);
    }
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
}

s3bar::Bar trim_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqTRIMNURBSTOOLDATA>("s3trmnrb", NqCLID_TRIMNURBSTOOLGADGET, NqCLID_TRIMNURBS,
                                                          rows, texts, &layout, watched, s3bar::count_of(watched));
    b.own = own;
    b.refresh = refresh;
    b.superclass = NqCLID_NURBSTOOLGADGET;
    b.register_super = NqRegisterNurbsToolGadgetClass;
    b.creation_tags = creation_tags;
    return b;
}();
NqCLASSREG &trimtool_reg = trim_bar.reg;

char *text(int n) { return NqClassRegText(&trimtool_reg, n); }

// ---- the extension methods ----

// Each selected trim curve that the host can map gets a 3D NURBS curve in the layer, all in
// one undo bracket.
void *trim_map_to_3d(NqOBJ *layer, void *, void *, void *)
{
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return layer;
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    std::vector<NqOBJ *> selected; // inserting may change what the list holds
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next)
        if (((NqSELECTED *)n)->object) selected.push_back(((NqSELECTED *)n)->object);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    int made = 0;
    for (NqOBJ *o : selected) {
        NqOBJ *curve = (NqOBJ *)NqSendMsgA3(o, NqTMNUM_CREATENURBSFROMTRIM, NULL, NULL, NULL);
        if (!curve) continue;
        if (NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, curve))
            made++;
        else
            NqObjectDelete(curve);
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    // A press that maps nothing says why rather than doing nothing.
    if (!made && !selected.empty()) NqError("To3D: the selected trimmed surfaces have no trim curves to map");
    return layer;
}

void *trim_fillet(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(NqCLID_IAWELD));
    return layer;
}

// The flag set on every selected trim curve, journalled as one undo step.
void set_flag_on_selected(NqOBJ *layer, NqINT tag, void *value)
{
    NqTAG set[2] = {{tag, NqIntToWord(NqWordToInt(value) != 0)}, {NqTAG_END, NULL}};
    NqSendMsgA3(layer, NqOLAYM_SETONSELECTED, NULL, NULL, set);
}

void *trim_invert(NqOBJ *layer, void *, void *, void *p3)
{
    set_flag_on_selected(layer, NqTMNUA_Invert, p3);
    return layer;
}

void *trim_cut(NqOBJ *layer, void *, void *, void *p3)
{
    set_flag_on_selected(layer, NqTMNUA_Cut, p3);
    return layer;
}

void install(NqCLID objclid, int label, const char *extmethod, NqINT target, NqOBJ *queryobj, int querymethod,
             NqINT queryid)
{
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(objclid), text(label),
                    NqPTGA_ExtensionMethod, extmethod, NqPTGA_ExtensionTarget, NqIntToWord(target), NqPTGA_QueryObject,
                    queryobj, NqPTGA_QueryMethod, NqIntToWord(querymethod), NqPTGA_QueryId, NqIntToWord(queryid),
                    NqTAG_END);
}

} // namespace

int NqRegisterTrimNurbsToolGadgetClass(NqAPP *app)
{
    if (trimtool_reg.cl) return 1;
    if (s3bar::register_bar(app, &trim_bar) != 1) return 0;
    NqOBJ *base = (NqOBJ *)NqClassFind(NqCLID_PRIMTOOLGADGET), *self = (NqOBJ *)trimtool_reg.cl;
    install(NqCLID_TRIMNURBS, T_DELETE, "NqPrimDeletePoints", NqPTGT_PRIMLAYER, base, NqPTGCM_QUERYDELETE,
            NqTNTGC_QueryPrimDeleteId);
    install(NqCLID_TRIMNURBS, T_INVERTSELECTED, "NqPrimInvertPoints", NqPTGT_PRIMLAYER, base, NqPTGCM_QUERYINVERT,
            NqTNTGC_QueryPrimInvertId);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqTrimMapTo3D", trim_map_to_3d);
    install(NqCLID_TRIMNURBS, T_MAPTO3D, "NqTrimMapTo3D", NqPTGT_PRIMLAYER, self, NqTNTGCM_QUERYMAPTO3D,
            NqTNTGC_QueryMapto3DId);
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)"NqTrimFillet", trim_fillet);
    install(NqCLID_TRIMNURBS, T_WELD, "NqTrimFillet", NqPTGT_CURRENTLAYER, self, NqTNTGCM_QUERYFILLET,
            NqTNTGC_QueryFilletId);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqTrimInvert", trim_invert);
    install(NqCLID_TRIMNURBS, T_INVERT, "NqTrimInvert", NqPTGT_PRIMLAYER, self, NqTNTGCM_QUERYMAPTO3D,
            NqTNTGC_QueryMapto3DId);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqTrimCut", trim_cut);
    install(NqCLID_TRIMNURBS, T_CUT, "NqTrimCut", NqPTGT_PRIMLAYER, self, NqTNTGCM_QUERYMAPTO3D,
            NqTNTGC_QueryMapto3DId);
    return 1;
}
