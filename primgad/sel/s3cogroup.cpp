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
#include "primgad/s3bar.h"
#include "s3util.h"

namespace {

// These values index texts[], so the two lists must keep the same order; an entry added to one
// alone shifts the later labels without a compile error. T_COUNT stays last because it sizes the
// array.
enum {
    T_INVREF,
    T_INVREF_TIP,
    T_DIFFERENCE,
    T_DIFFERENCE_TIP,
    T_INVSEL,
    // T_INVSEL and T_DELETE label the tools put up by installed(); the bar's own Delete and
    // Inv.Sel buttons take the base's label instead.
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
// Each of these four names is used twice: by a row, as what the button records, and by
// installed(), which adds the function under that name to the primitive layer. Both uses must go
// through the same constant, or a recorded call would name a method the layer doesn't have.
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

// The bar's table: the base's delete and invert-selection buttons (made with the base's label
// and tool tip), whose drags it answers ("Point Translator <name>"), then its four buttons.
// Difference needs two selected objects, Inv.Ref one; Select and Deselect are left as they are.
const s3bar::Layout layout = {offsetof(NqCOGROUPTOOLDATA, window), offsetof(NqCOGROUPTOOLDATA, packer), s3bar::NO_SLOT,
                              offsetof(NqCOGROUPTOOLDATA, prims)};

// The two base buttons have no kept_at slot, while the four own buttons each keep their gadget in
// a field of the instance data. Select and Deselect use their button label as the macro name too;
// the other four have a separate T_MACRO_ text, so Difference is dragged as "Point Translator
// XOR".
const s3bar::Row rows[] = {
    s3bar::base_button(NqPTGM_DELETESELECTED, NqPTGM_MAKEDELETESELECTED)
        .help_at(HELP_URL)
        .on_prims(EMTH_DELETE)
        .dragged_as(T_MACRO_DELETE),
    s3bar::base_button(NqPTGM_INVERTSELECTED, NqPTGM_MAKEINVERTSELECTED)
        .help_at(HELP_URL)
        .on_prims(EMTH_INVERT)
        .dragged_as(T_MACRO_INVERT),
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
};

// ---- extension methods of the primitive layer ----

void *emth_invert_references(NqOBJ *layer, void *, void *, void *)
{
    // The layer passes the method on to its selected objects; its answer is dropped and the layer
    // returned.
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqCOGROUPM_INVERTREFERENCES), NULL, NULL);
    return layer;
}

void *emth_xor(NqOBJ *layer, void *, void *, void *)
{
    // The layer calls the method on selected objects two at a time, so a single object gives it
    // nothing to pair with. That matches needing(2) on the button and the minimum of 2 in query().
    NqSendMsgA3(layer, NqPLAYM_CALLSELECTEDINPAIRS, NqIntToWord(NqCOGROUPM_XOR), NULL, NULL);
    return layer;
}

// Every selected object, of any class, selects (or deselects) the points it refers to in its
// targets. The objects are taken from the list, and held, before the first is told.
void *select_target_points(NqOBJ *layer, bool select)
{
    // Both start out empty so that a layer without a selection list leaves count at 0 and takes
    // the same early return as an empty list.
    NqOBJ *sellist = NULL;
    NqINT count = 0;
    NqGetAttrs(layer, NqOLAYA_SelectList, &sellist, NqTAG_END);
    if (sellist) NqGetAttrs(sellist, NqSLIA_Count, &count, NqTAG_END);
    // Leaving here is fine because the list isn't locked yet; between the lock and the release
    // below there must be no return.
    if (!count) return layer;
    NqSendMsgA(sellist, NqSLIM_LOCKSHARED, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(sellist, NqSLIA_List, &nodes, NqTAG_END);
    std::vector<NqOBJ *> selected;
    // The list ends in a tail node whose next is NULL and which is no NqSELECTED, so the loop
    // tests node->next before it casts. An empty list therefore collects nothing.
    for (NqNODE *node = nodes ? nodes->head : NULL; node && node->next; node = node->next)
        if (NqOBJ *o = ((NqSELECTED *)node)->object) selected.push_back(o);
    // All references are taken before the first message goes out: telling one object may cause
    // another to be dropped, and its pointer in the vector must still be valid when its turn
    // comes.
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_REF, NULL);
    // One method serves both directions; the third parameter is 1 to select and 0 to deselect.
    for (NqOBJ *o : selected) NqSendMsgA3(o, NqCOGROUPM_SELECTTARGETPOINTS, NULL, NULL, NqIntToWord(select));
    // References are given back only after the last object has been told, once for each one taken,
    // so an object listed twice stays balanced.
    for (NqOBJ *o : selected) NqSendMsgA(o, NqRM_UNREF, NULL);
    NqSendMsgA(sellist, NqSLIM_RELEASE, NULL);
    return layer;
}

void *emth_select(NqOBJ *layer, void *, void *, void *) { return select_target_points(layer, true); }
void *emth_unselect(NqOBJ *layer, void *, void *, void *) { return select_target_points(layer, false); }

// ---- queries ----

bool is_query(int method)
{
    // Select and Deselect share one query, so three methods cover the four own tools.
    return method == NqCOGROUPTOOLGADCM_QUERYXOR || method == NqCOGROUPTOOLGADCM_QUERYINVERT ||
           method == NqCOGROUPTOOLGADCM_QUERYSELECT;
}

// Answers 1 when the number in p1 reaches the method's minimum and a list came in p3. With p1 = 1
// and a list, the invert query gives 1 while the XOR and select queries give 0; with p1 = 2 all
// three give 1. Without a list the answer is 0 whatever p1 says.
void *query(int method, void *p1, void *p3)
{
    const NqINT least = method == NqCOGROUPTOOLGADCM_QUERYINVERT ? 1 : 2;
    return NqIntToWord(NqWordToInt(p1) >= least && p3 != NULL);
}

// The queries of the tools.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *, void *p3, void **answer)
{
    // For other methods *answer is left unwritten, so the caller may read it only after a true
    // return.
    if (!is_query(method)) return false;
    *answer = query(method, p1, p3);
    // True means the method was handled, even when the answer itself is 0.
    return true;
}

// Runs as the bar's after_register hook, since it needs the class in bar->reg.cl and the texts
// reached through bar->reg.
void installed(NqAPP *, s3bar::Bar *bar)
{
    // Delete and Inv.Sel are queried on the base class, the other four tools on this bar's class;
    // a class serves as the query object here, hence the casts.
    NqOBJ *base = (NqOBJ *)NqClassFind(NqCLID_PRIMTOOLGADGET);
    NqOBJ *own = (NqOBJ *)bar->reg.cl;
    const struct {
        int label;
        const char *extmethod;
        NqEXTENSIONMETHODFUNC function; // NULL: the base's, added already
        NqOBJ *queryobj;
        // Select and Deselect also share a query id, so the six tools use five different ids.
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
        // The method is added before the tool that names it is installed. The first two rows have
        // no function, because their methods belong to the base and must not be added again here.
        if (tool.function) NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)tool.extmethod, tool.function);
        // The tools are registered with the base tool gadget class but for objects of
        // NqCLID_COGROUP.
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_COGROUP),
                        NqClassRegText(&bar->reg, tool.label), NqPTGA_ExtensionMethod, tool.extmethod,
                        NqPTGA_QueryObject, tool.queryobj, NqPTGA_QueryMethod, NqIntToWord(tool.query), NqPTGA_QueryId,
                        NqIntToWord(tool.queryid), NqTAG_END);
    }
}

// record_bar fills in the common fields and the lambda sets the rest before the bar is stored. It
// runs during static initialisation, so rows, texts and layout have to stay defined above it. The
// closing NULL and 0 mean that no attributes are watched, unlike in the constructor bar.
s3bar::Bar cogroup_bar = [] {
    s3bar::Bar b =
        s3bar::record_bar<NqCOGROUPTOOLDATA>("s3cogroup", NqCLID_COGROUPTOOLGADGET, 0, rows, texts, &layout, NULL, 0);
    b.macro_prefix = T_MACRO_GROUP;
    b.own = own;
    // The superclass and the function that registers it belong together: changing one without the
    // other would leave the bar deriving from a class it hasn't made sure of.
    b.superclass = NqCLID_CONSTRUCTORTOOLGADGET;
    b.register_super = NqRegisterConstructorToolGadgetClass;
    b.own_drags_only = true;
    b.after_register = installed;
    return b;
}();

} // namespace

int NqRegisterConstructGroupToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &cogroup_bar); }
