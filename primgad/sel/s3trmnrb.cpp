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

// A private method: the packer's enumeration hands each gadget to it (p1), p3 the collection.
constexpr int COLLECT_GADGET = 1409900;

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

NqTRIMNURBSTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqTRIMNURBSTOOLDATA *)NqCL_IADDR(cl, obj); }

using s3util::set_one;

// The bar's table: To3D, Weld and the two sticky buttons Trim and Invert, in packing order.
const IconData mapto3d_icon = {"nqselgad/tnmapto3", mapto3d_xpm};
const IconData weld_icon = {"nqselgad/numeweld", weld_xpm};
const IconData trim_icon = {"nqselgad/tntrim", trim_xpm};
const IconData invert_icon = {"nqselgad/tninvert", invert_xpm};

const s3bar::Layout layout = {offsetof(NqTRIMNURBSTOOLDATA, window), offsetof(NqTRIMNURBSTOOLDATA, packer),
                              offsetof(NqTRIMNURBSTOOLDATA, layer), offsetof(NqTRIMNURBSTOOLDATA, prims)};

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

s3bar::Bar trim_bar = {
    "s3trmnrb", NqCLID_TRIMNURBSTOOLGADGET, NqCLID_TRIMNURBS, rows, 4, texts, T_COUNT, -1, NULL, 0, NULL, {}, &layout};
NqCLASSREG &trimtool_reg = trim_bar.reg;

char *text(int n) { return NqClassRegText(&trimtool_reg, n); }

// The four buttons; those not made are NULL.
std::vector<NqOBJ *> buttons_of(NqTRIMNURBSTOOLDATA *d)
{
    std::vector<NqOBJ *> out;
    for (int i = 0; i < trim_bar.row_count; i++) out.push_back(s3bar::widget_of(&trim_bar, d, i));
    return out;
}

// ---- class methods ----

void *query(int method, NqINT count) { return NqIntToWord(method == NqTNTGCM_QUERYMAPTO3D ? count > 0 : count > 1); }

// ---- instance methods ----

void destroy(NqOBJ *obj, NqTRIMNURBSTOOLDATA *d)
{
    s3bar::unmap_rows(&trim_bar, obj, d);
    d->gad_mapto3d = d->gad_fillet = d->gad_trim = d->gad_invert = nullptr;
}

// What a failed creation made is deleted again, the object included. The buttons and separators
// of the bar and of its superclasses belong to the window, so only detaching the object would
// leave them all behind: they are gathered from the packer (the separators from the base), the
// object is deleted (each class releases its mappings), and then they are deleted.
void *fail_creation(NqOBJ *obj, NqTRIMNURBSTOOLDATA *d)
{
    std::vector<NqOBJ *> made;
    for (NqOBJ *b : buttons_of(d))
        if (b) made.push_back(b);
    destroy(obj, d);
    if (d->packer) NqSendMsgA3(d->packer, NqGMM_ENUMGADGETS, obj, NqIntToWord(COLLECT_GADGET), &made);
    NqPRIMTOOLDATA *base = (NqPRIMTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_PRIMTOOLGADGET), obj);
    std::vector<NqOBJ *> separators(base->gad_separators, base->gad_separators + base->sepcount);
    base->sepcount = 0;
    NqObjectDelete(obj);
    std::vector<NqOBJ *> deleted;
    for (NqOBJ *g : made) {
        bool again = false;
        for (NqOBJ *e : deleted) again = again || e == g;
        if (!again) NqObjectDelete(g);
        deleted.push_back(g);
    }
    for (NqOBJ *s : separators) NqObjectDelete(s);
    return NULL;
}

// The buttons follow the bar's parent and state.
const std::vector<size_t> widgets = s3bar::widget_slots(&trim_bar);

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqInherit3(cl, obj, NqRM_CREATE, p1, p2, NqNTGA_IsTrimCurveGadget, NqIntToWord(1),
                                   NqPTGA_ShowResetHandles, NqIntToWord(0), NqPTGA_ShowRTInvisible, NqIntToWord(1),
                                   NqPTGA_ShowWfInvisible, NqIntToWord(1), NqTAG_MORE, tags);
    if (!o) return NULL;
    NqTRIMNURBSTOOLDATA *d = data_of(cl, o);
    NqTAG *t;
    if ((t = NqTagFind(NqWGA_Parent, tags)) != NULL) d->window = (NqOBJ *)t->value;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (!d->packer) return fail_creation(o, d);

    if (!s3bar::create_rows(&trim_bar, o, d)) return fail_creation(o, d);
    s3bar::follow_set(d, layout, buttons_of(d), buttons_of(d), tags, true, NULL);
    return o;
}

void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    NqTRIMNURBSTOOLDATA *d = data_of(cl, obj);
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return obj;
    s3bar::update_rows(&trim_bar, obj, d);
    // The sticky buttons show the flags of the selection.
    const int disabled = !s3bar::enabled(&trim_bar, obj, d->prims, rows[2]);
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqUpdateFlagGad(list, d->gad_trim, NqTMNUA_Cut, disabled);
    NqUpdateFlagGad(list, d->gad_invert, NqTMNUA_Invert, disabled);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return obj;
}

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

static void *trimtool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, widgets, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            NqClassRegFree(&trimtool_reg);
            return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
        case NqTNTGCM_QUERYMAPTO3D:
        case NqTNTGCM_QUERYFILLET: return query(method, NqWordToInt(p1));
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    NqTRIMNURBSTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    // The push buttons act on their release: a click is one operation. The sticky buttons act
    // when they report their new state, on the release: the press before it and a loss of focus
    // carry no state, and would write a flag into every selected curve.
    case NqTNTGM_MAPTO3D:
    case NqTNTGM_FILLET:
    case NqTNTGM_TRIM:
    case NqTNTGM_INVERT: return s3bar::press(&trim_bar, obj, d, *s3bar::row_of(&trim_bar, method), p1, p3);
    case NqTNTGCM_QUERYMAPTO3D:
    case NqTNTGCM_QUERYFILLET: return query(method, NqWordToInt(p1));
    case NqPTGM_NEEDSUPDATE: {
        NqINT tag = NqWordToInt(p3);
        if (tag == NqTMNUA_Cut || tag == NqTMNUA_Invert || tag == NqTTM_ENDANIM) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case COLLECT_GADGET: ((std::vector<NqOBJ *> *)p3)->push_back((NqOBJ *)p1); return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterTrimNurbsToolGadgetClass(NqAPP *app)
{
    if (trimtool_reg.cl) return 1;
    if (!NqRegisterNurbsToolGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_NURBSTOOLGADGET,
                                   NqCLID_TRIMNURBSTOOLGADGET,
                                   trimtool_dispatch,
                                   (int)sizeof(NqTRIMNURBSTOOLDATA),
                                   "s3trmnrb",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &trimtool_reg)) return 0;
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
