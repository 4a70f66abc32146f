// The construct-group tool bar (1900, "s3cogroup"): the constructor bar's controls, the base's
// Delete and Inv.Sel buttons and four buttons of its own; the primitive layer's extension
// methods they record, the queries of the six tools installed for point translators, and
// dragged buttons as macros.
#include "selgad/s3cogroup.h"

#include <stdio.h>

#include <iterator>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqgadget.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3chain.h"
#include "s3util.h"

namespace {

enum {
    T_INVREF,
    T_INVREF_TIP,
    T_DIFFERENCE,
    T_DIFFERENCE_TIP,
    T_INVSEL,
    T_DELETE,
    T_MACRO_GROUP,
    T_MACRO_DELETE,
    T_MACRO_INVERT,
    T_MACRO_INVREF,
    T_MACRO_XOR,
    T_SELECT,
    T_SELECT_TIP,
    T_DESELECT,
    T_DESELECT_TIP,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"InvertReferences", (char *)"Inv.Ref", 0},
    {(char *)"InvertReferencesTip", (char *)"Invert references (referred point becomes unreferred and vise versa)", 0},
    {(char *)"Difference", (char *)"Difference", 0},
    {(char *)"DifferenceTip",
     (char *)"Boolean Difference (XOR). Exlude mutually referred points from the selected translator object", 0},
    {(char *)"InvertSelected", (char *)"Inv.Sel", 0},
    {(char *)"DeleteSelected", (char *)"Delete", 0},
    {(char *)"MacroNameGroup", (char *)"Point Translator", 0},
    {(char *)"MacroNameDelete", (char *)"Delete", 0},
    {(char *)"MacroNameInvert", (char *)"Invert", 0},
    {(char *)"MacroNameInvRef", (char *)"InvRef", 0},
    {(char *)"MacroNameXOR", (char *)"XOR", 0},
    {(char *)"Select", (char *)"Select", 0},
    {(char *)"SelectTip", (char *)"Select points in the target object", 0},
    {(char *)"Deselect", (char *)"Deselect", 0},
    {(char *)"DeselectTip", (char *)"Deselect points from the target object", 0},
};

const char HELP_URL[] = "tools/construction/PointTranslator";
const char EMTH_DELETE[] = "NqPrimDeletePoints"; // the base's
const char EMTH_INVERT[] = "NqPrimInvertPoints"; // the base's
const char EMTH_INVREF[] = "NqCoGroupInvertReferences";
const char EMTH_XOR[] = "NqCoGroupXOR";
const char EMTH_SELECT[] = "NqCoGroupSelect";
const char EMTH_UNSELECT[] = "NqCoGroupUnSelect";

// 24 x 24 pictures, one character a pixel: a grid of points with the operation's mark.
#define COGROUP_ICON_ROWS(mark)                                                                                        \
    "24 24 3 1", ". c None", "# c #000000", "o c #c04020", "........................", "..#....#....#....#......",     \
        "........................", "........................", "..#....#....#....#......", mark, mark, mark, mark,    \
        mark, mark, mark, mark, mark, mark, mark, mark, "..#....#....#....#......", "........................",        \
        "........................", "..#....#....#....#......", "........................", "........................"

const char *grinvert_xpm[] = {COGROUP_ICON_ROWS(".....oooo....oooo.......")};
const char *grxor_xpm[] = {COGROUP_ICON_ROWS(".......oo..oo...........")};
const char *grselect_xpm[] = {COGROUP_ICON_ROWS("....oooooooooooooo......")};
const char *grunselect_xpm[] = {COGROUP_ICON_ROWS("....o............o......")};

using s3util::IconData;

const IconData grinvert_bits = {"nqselgad/grinvert", grinvert_xpm};
const IconData grxor_bits = {"nqselgad/grxor", grxor_xpm};
const IconData grselect_bits = {"nqselgad/grselect", grselect_xpm};
const IconData grunselect_bits = {"nqselgad/grunselect", grunselect_xpm};

NqCOGROUPTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqCOGROUPTOOLDATA *)NqCL_IADDR(cl, obj); }

// The bar's table: its four buttons, and the base's delete and invert-selection buttons, whose
// drags it answers ("Point Translator <name>").
const s3bar::Layout layout = {offsetof(NqCOGROUPTOOLDATA, window), offsetof(NqCOGROUPTOOLDATA, packer), s3bar::NO_SLOT,
                              offsetof(NqCOGROUPTOOLDATA, prims)};

const s3bar::Row rows[] = {
    s3bar::button(NqCOGROUPTOOLGADM_INVERTREFERENCES, T_INVREF, T_INVREF_TIP)
        .showing(&grinvert_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_INVREF)
        .dragged_as(T_MACRO_INVREF)
        .needing(1)
        .kept_at(offsetof(NqCOGROUPTOOLDATA, gad_invert)),
    s3bar::button(NqCOGROUPTOOLGADM_XOR, T_DIFFERENCE, T_DIFFERENCE_TIP)
        .showing(&grxor_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_XOR)
        .dragged_as(T_MACRO_XOR)
        .needing(2)
        .kept_at(offsetof(NqCOGROUPTOOLDATA, gad_xor)),
    s3bar::button(NqCOGROUPTOOLGADM_SELECT, T_SELECT, T_SELECT_TIP)
        .showing(&grselect_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_SELECT)
        .dragged_as(T_SELECT)
        .kept_at(offsetof(NqCOGROUPTOOLDATA, gad_select)),
    s3bar::button(NqCOGROUPTOOLGADM_UNSELECT, T_DESELECT, T_DESELECT_TIP)
        .showing(&grunselect_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_UNSELECT)
        .dragged_as(T_DESELECT)
        .kept_at(offsetof(NqCOGROUPTOOLDATA, gad_unselect)),
    s3bar::item(NqPTGM_DELETESELECTED, T_MACRO_DELETE).on_prims(EMTH_DELETE).dragged_as(T_MACRO_DELETE),
    s3bar::item(NqPTGM_INVERTSELECTED, T_MACRO_INVERT).on_prims(EMTH_INVERT).dragged_as(T_MACRO_INVERT),
};

s3bar::Bar cogroup_bar = {
    "s3cogroup", NqCLID_COGROUPTOOLGADGET, 0, rows, 6, texts, T_COUNT, T_MACRO_GROUP, NULL, 0, NULL, {}, &layout};
NqCLASSREG &cogroup_reg = cogroup_bar.reg;

// ---- extension methods of the primitive layer ----

void *emth_invert_references(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqCOGROUPM_INVERTREFERENCES), NULL, NULL);
    return layer;
}

void *emth_xor(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqPLAYM_CALLSELECTEDINPAIRS, NqIntToWord(NqCOGROUPM_XOR), NULL, NULL);
    return layer;
}

// Every selected object, of any class, selects (or deselects) the points it refers to in its
// targets. The objects are taken from the list, and held, before the first is told.
void *select_target_points(NqOBJ *layer, bool select)
{
    NqOBJ *sellist = NULL;
    NqINT count = 0;
    NqGetAttrs(layer, NqOLAYA_SelectList, &sellist, NqTAG_END);
    if (sellist) NqGetAttrs(sellist, NqSLIA_Count, &count, NqTAG_END);
    if (!count) return layer;
    NqSendMsgA(sellist, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(sellist, NqSLIA_List, &nodes, NqTAG_END);
    std::vector<NqOBJ *> selected;
    for (NqNODE *node = nodes ? nodes->head : NULL; node && node->next; node = node->next)
        if (NqOBJ *o = ((NqSELECTED *)node)->object) selected.push_back(o);
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_REF, NULL);
    for (NqOBJ *o : selected) NqSendMsgA3(o, NqCOGROUPM_SELECTTARGETPOINTS, NULL, NULL, NqIntToWord(select));
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_UNREF, NULL);
    NqSendMsgA(sellist, NqSLIM_RELEASE, NULL);
    return layer;
}

void *emth_select(NqOBJ *layer, void *, void *, void *) { return select_target_points(layer, true); }
void *emth_unselect(NqOBJ *layer, void *, void *, void *) { return select_target_points(layer, false); }

// ---- queries ----

bool is_query(int method)
{
    return method == NqCOGROUPTOOLGADCM_QUERYXOR || method == NqCOGROUPTOOLGADCM_QUERYINVERT ||
           method == NqCOGROUPTOOLGADCM_QUERYSELECT;
}

void *query(int method, void *p1, void *p3)
{
    const NqINT least = method == NqCOGROUPTOOLGADCM_QUERYINVERT ? 1 : 2;
    return NqIntToWord(NqWordToInt(p1) >= least && p3 != NULL);
}

// ---- instance methods ----

// A creation that fails part-way deletes this bar's buttons, what its superclasses made (the
// base's Delete and Inv.Sel buttons among them) and the bar.
void *fail_creation(NqCOGROUPTOOLDATA *d, NqOBJ *obj)
{
    for (NqOBJ **w : {&d->gad_invert, &d->gad_xor, &d->gad_select, &d->gad_unselect}) {
        if (*w) NqObjectDelete(*w);
        *w = nullptr;
    }
    s3chain::delete_constructor_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void give_drag_source_and_help(NqOBJ *bar, NqOBJ *button, int id)
{
    NqSetAttrs(button, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, bar, NqWGA_DragSourceData,
               NqIntToWord(id), NqWGA_HelpURL, HELP_URL, NqTAG_END);
}

// The rows' widgets follow the bar's parent and state.
const std::vector<size_t> widgets = s3bar::widget_slots(&cogroup_bar);

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqCOGROUPTOOLDATA *d = data_of(cl, o);
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    // The base makes its Delete and Inv.Sel buttons with its own label and tool tip.
    const struct {
        int make, id;
    } base_buttons[] = {{NqPTGM_MAKEDELETESELECTED, NqPTGM_DELETESELECTED},
                        {NqPTGM_MAKEINVERTSELECTED, NqPTGM_INVERTSELECTED}};
    for (const auto &b : base_buttons) {
        NqOBJ *button = (NqOBJ *)NqSendMsgA3(o, b.make, NULL, NULL, NULL);
        if (!button) return fail_creation(d, o);
        give_drag_source_and_help(o, button, b.id);
    }
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (!d->packer) return fail_creation(d, o);
    if (!s3bar::create_rows(&cogroup_bar, o, d)) return fail_creation(d, o);
    s3bar::follow_set(d, layout, s3bar::widgets_of(&cogroup_bar, d), s3bar::widgets_of(&cogroup_bar, d), tags, true,
                      NULL);
    return o;
}

// Difference needs two selected objects, Inv.Ref one; Select and Deselect are left as they are.
void *update(NqOBJ *obj, NqCOGROUPTOOLDATA *d)
{
    NqOBJ *list = NULL;
    if (d->prims) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return obj;
    s3bar::update_rows(&cogroup_bar, obj, d);
    return obj;
}

} // namespace

static void *cogroup_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, widgets, &answer)) return answer;
    if (is_query(method)) return query(method, p1, p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&cogroup_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    NqCOGROUPTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: s3bar::unmap_rows(&cogroup_bar, obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return update(obj, d);
    // Every id this bar does not drag, its superclasses' included, answers NULL.
    case NqPTGM_DRAG: return s3bar::drag_row(&cogroup_bar, NqWordToInt(p3));
    case NqCOGROUPTOOLGADM_INVERTREFERENCES:
    case NqCOGROUPTOOLGADM_XOR:
    case NqCOGROUPTOOLGADM_SELECT:
    case NqCOGROUPTOOLGADM_UNSELECT:
        return s3bar::press(&cogroup_bar, obj, d, *s3bar::row_of(&cogroup_bar, method), p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterConstructGroupToolGadgetClass(NqAPP *app)
{
    if (cogroup_reg.cl) return 1;
    if (!NqRegisterConstructorToolGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTORTOOLGADGET,
                                   NqCLID_COGROUPTOOLGADGET,
                                   cogroup_dispatch,
                                   (int)sizeof(NqCOGROUPTOOLDATA),
                                   "s3cogroup",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &cogroup_reg)) return 0;
    NqOBJ *base = (NqOBJ *)NqClassFind(NqCLID_PRIMTOOLGADGET);
    NqOBJ *own = (NqOBJ *)cogroup_reg.cl;
    const struct {
        int label;
        const char *extmethod;
        NqEXTENSIONMETHODFUNC function; // NULL: the base's, added already
        NqOBJ *queryobj;
        int query, queryid;
    } tools[] = {
        {T_DELETE, EMTH_DELETE, NULL, base, NqPTGCM_QUERYDELETE, NqCOGROUPTOOLGADCA_QueryPrimDeleteId},
        {T_INVSEL, EMTH_INVERT, NULL, base, NqPTGCM_QUERYINVERT, NqCOGROUPTOOLGADCA_QueryPrimInvertId},
        {T_INVREF, EMTH_INVREF, emth_invert_references, own, NqCOGROUPTOOLGADCM_QUERYINVERT,
         NqCOGROUPTOOLGADCA_QueryInvertId},
        {T_DIFFERENCE, EMTH_XOR, emth_xor, own, NqCOGROUPTOOLGADCM_QUERYXOR, NqCOGROUPTOOLGADCA_QueryXORId},
        {T_SELECT, EMTH_SELECT, emth_select, own, NqCOGROUPTOOLGADCM_QUERYSELECT, NqCOGROUPTOOLGADCA_QuerySelectId},
        {T_DESELECT, EMTH_UNSELECT, emth_unselect, own, NqCOGROUPTOOLGADCM_QUERYSELECT,
         NqCOGROUPTOOLGADCA_QuerySelectId},
    };
    for (const auto &tool : tools) {
        if (tool.function) NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)tool.extmethod, tool.function);
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_COGROUP),
                        NqClassRegText(&cogroup_reg, tool.label), NqPTGA_ExtensionMethod, tool.extmethod,
                        NqPTGA_QueryObject, tool.queryobj, NqPTGA_QueryMethod, NqIntToWord(tool.query), NqPTGA_QueryId,
                        NqIntToWord(tool.queryid), NqTAG_END);
    }
    return 1;
}
