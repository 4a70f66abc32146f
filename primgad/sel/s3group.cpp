// The point-group tool bar (1407, "s3group"): the base's delete and invert-selection buttons,
// four buttons of its own and the point-count display, the extension methods they record, the
// queries of the tools installed for point groups, and dragged buttons as macros.
//
// No button edits the scene itself: a click records lock, extension method and release on
// "NqCurrentPrims" with the application's macro recorder, which runs them.
#include "selgad/s3group.h"

#include <stdio.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgroup.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3util.h"

// The layer method the difference sends: the method in p1 to the selected objects in pairs.
#ifndef NqPLAYM_CALLSELECTEDINPAIRS
#define NqPLAYM_CALLSELECTEDINPAIRS 73021
#endif

namespace {

// These values index the texts table below, so both lists must keep the same order. An entry added
// to one alone shifts the labels after it. T_COUNT stays last because it sizes the table.
enum {
    T_INVREF,
    T_INVREF_TIP,
    T_DIFFERENCE,
    T_DIFFERENCE_TIP,
    T_INVERT_SELECTED,
    T_DELETE_SELECTED,
    T_MACRO_GROUP,
    T_MACRO_DELETE,
    T_MACRO_INVERT,
    T_MACRO_INVREF,
    T_MACRO_XOR,
    T_SELECT,
    T_SELECT_TIP,
    T_DESELECT,
    T_DESELECT_TIP,
    T_POINT_COUNT,
    T_COUNT
};

// Each row holds a catalogue key and its built-in text, at the position of the matching T_ value.
// T_SELECT and T_DESELECT serve twice, as button labels and as the names of the dragged macros.
NqLOCALE texts[T_COUNT] = {
    {(char *)"InvertReferences", (char *)"Inv.Ref", 0},
    {(char *)"InvertReferencesTip", (char *)"Invert references (referred point becomes unreferred and vise versa)", 0},
    {(char *)"Difference", (char *)"Difference", 0},
    {(char *)"DifferenceTip",
     (char *)"Boolean Difference (XOR). Exlude mutually referred points from the selected groups", 0},
    {(char *)"InvertSelected", (char *)"Inv.Sel", 0},
    {(char *)"DeleteSelected", (char *)"Delete", 0},
    {(char *)"MacroNameGroup", (char *)"Group", 0},
    {(char *)"MacroNameDelete", (char *)"Delete", 0},
    {(char *)"MacroNameInvert", (char *)"Invert", 0},
    {(char *)"MacroNameInvRef", (char *)"InvRef", 0},
    {(char *)"MacroNameXOR", (char *)"XOR", 0},
    {(char *)"Select", (char *)"Select", 0},
    {(char *)"SelectTip", (char *)"Select points in the target object", 0},
    {(char *)"Deselect", (char *)"Deselect", 0},
    {(char *)"DeselectTip", (char *)"Deselect group points from the target object", 0},
    {(char *)"PointCount", (char *)"Point Count", 0},
};

const char HELP_URL[] = "tools/creation/GroupTool";

// 24 x 24 pictures, one character a pixel: a ring of points with a mark for each button.
#define GROUP_ICON_ROWS(mark)                                                                                          \
    "24 24 3 1", ". c None", "# c #000000", "o c #c03030", "........................", "........#..#..#.........",     \
        "....#..............#....", "........................", "..#..................#..", mark, mark, mark, mark,    \
        mark, mark, mark, mark, mark, mark, mark, mark, "..#..................#..", "........................",        \
        "....#..............#....", "........#..#..#.........", "........................",                            \
        "........................", "........................"

// The macro puts the mark on twelve identical rows, between five rows above and seven below, which
// gives the 24 the header announces. A mark must therefore be exactly 24 characters wide, here 6 +
// 4 + 4 + 4 + 6, and use only the three declared colour characters.
const char *grinvert_xpm[] = {GROUP_ICON_ROWS("......oooo....oooo......")};
const char *grxor_xpm[] = {GROUP_ICON_ROWS("........oo....oo........")};
const char *grselect_xpm[] = {GROUP_ICON_ROWS("......oooooooooooo......")};
const char *grunselect_xpm[] = {GROUP_ICON_ROWS("......o..........o......")};

using s3util::IconData;

const IconData grinvert_bits = {"nqselgad/grinvert", grinvert_xpm};
const IconData grxor_bits = {"nqselgad/grxor", grxor_xpm};
const IconData grselect_bits = {"nqselgad/grselect", grselect_xpm};
const IconData grunselect_bits = {"nqselgad/grunselect", grunselect_xpm};

// The bar's table: the base's delete and invert-selection buttons, whose drags it answers, its
// four buttons and the point count (which does not follow the bar's state).
const s3bar::Layout layout = {offsetof(NqGROUPTOOLDATA, window), offsetof(NqGROUPTOOLDATA, packer), s3bar::NO_SLOT,
                              offsetof(NqGROUPTOOLDATA, prims)};

// The names given to on_prims must match the extension method names in the tools table of
// installed() letter for letter, since that string is the only link between a button and the
// function it runs. The two base buttons and the four own ones name a method; the point count is
// display only.
const s3bar::Row rows[] = {
    s3bar::base_button(NqPTGM_DELETESELECTED, NqPTGM_MAKEDELETESELECTED)
        .help_at(HELP_URL)
        .on_prims("NqPrimDeletePoints")
        .dragged_as(T_MACRO_DELETE),
    s3bar::base_button(NqPTGM_INVERTSELECTED, NqPTGM_MAKEINVERTSELECTED)
        .help_at(HELP_URL)
        .on_prims("NqPrimInvertPoints")
        .dragged_as(T_MACRO_INVERT),
    s3bar::button(NqGRPTGM_INVERTREFERENCES, T_INVREF, T_INVREF_TIP)
        .showing(&grinvert_bits)
        .help_at(HELP_URL)
        .on_prims("NqGroupInvertReferences")
        .dragged_as(T_MACRO_INVREF)
        .needing(1)
        .kept_at(offsetof(NqGROUPTOOLDATA, gad_invref)),
    s3bar::button(NqGRPTGM_XOR, T_DIFFERENCE, T_DIFFERENCE_TIP)
        .showing(&grxor_bits)
        .help_at(HELP_URL)
        .on_prims("NqGroupXOR")
        .dragged_as(T_MACRO_XOR)
        .needing(2)
        .kept_at(offsetof(NqGROUPTOOLDATA, gad_xor)),
    s3bar::button(NqGRPTGM_SELECT, T_SELECT, T_SELECT_TIP)
        .showing(&grselect_bits)
        .help_at(HELP_URL)
        .on_prims("NqGroupSelect")
        .dragged_as(T_SELECT)
        .kept_at(offsetof(NqGROUPTOOLDATA, gad_select)),
    s3bar::button(NqGRPTGM_UNSELECT, T_DESELECT, T_DESELECT_TIP)
        .showing(&grunselect_bits)
        .help_at(HELP_URL)
        .on_prims("NqGroupUnSelect")
        .dragged_as(T_DESELECT)
        .kept_at(offsetof(NqGROUPTOOLDATA, gad_unselect)),
    s3bar::display(T_POINT_COUNT, NqPRIMA_PointCount)
        .help_at(HELP_URL)
        .own_state()
        .kept_at(offsetof(NqGROUPTOOLDATA, gad_count)),
};

// ---- group select ----

int select_point(NqOBJ *target, int index, void *layer)
{
    // This runs once per enumerated point, so a target with five points gets this message five
    // times, each time before the handle message for that point.
    NqSendMsgA3((NqOBJ *)layer, NqOLAYM_SELECTOBJ, NULL, NULL, target);
    NqSendMsgA3(target, NqPRIMM_SELECTHANDLE, NqIntToWord(index), NULL, NULL);
    return 1;
}

// The counterpart of select_point. Only the handle message differs: the target object itself is
// still selected in the layer, and just the point is taken out of its point selection.
int unselect_point(NqOBJ *target, int index, void *layer)
{
    NqSendMsgA3((NqOBJ *)layer, NqOLAYM_SELECTOBJ, NULL, NULL, target);
    NqSendMsgA3(target, NqPRIMM_UNSELECTHANDLE, NqIntToWord(index), NULL, NULL);
    return 1;
}

// Hands each target point of a group to point_hook, with the layer travelling as hook data and
// coming back as the hook's third argument. The hook passes through a void pointer, so the
// compiler can't check its signature against what the enumeration calls.
int enum_targets(NqOBJ *obj, void *layer, int (*point_hook)(NqOBJ *, int, void *))
{
    // Objects that aren't groups contribute no targets. If one was selected, group_select has
    // already unselected it, so it simply drops out of the selection.
    if (!NqObjectIsOfKind(obj, NqCLID_GROUP)) return 1;
    NqSendMsg(obj, NqGROUPM_ENUMTARGETPOINTS, NqRA_Hook, (void *)point_hook, NqRA_HookData, layer, NqTAG_END);
    return 1;
}

// Two thin hooks, because the object enumeration in group_select carries only one data pointer,
// which the layer already occupies. The choice between selecting and unselecting therefore lies in
// the function.
int select_target(NqOBJ *obj, void *layer) { return enum_targets(obj, layer, select_point); }
int unselect_target(NqOBJ *obj, void *layer) { return enum_targets(obj, layer, unselect_point); }

// Every selected object leaves the selection; the targets of the groups among them come in,
// with the groups' points selected (or deselected) on them.
void *group_select(NqOBJ *layer, bool select)
{
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    // A layer without a selection list counts as done, not as a failure, as does an empty list
    // further down.
    if (!list) return layer;
    // The shared lock covers reading the count and copying the nodes. Every way out from here to
    // the end of the copy has to send the matching release.
    NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
    NqINT count = 0;
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_Count, &count, NqSLIA_List, &nodes, NqTAG_END);
    if (count <= 0 || !nodes) {
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
        return layer;
    }
    // Kept in a variable because NqFreeMem needs the same size again at the end.
    const size_t size = (size_t)count * sizeof(NqOBJ *);
    NqOBJ **objects = (NqOBJ **)NqAllocMem(size, NqMEMF_CLEAR);
    if (!objects) {
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
        // The only NULL result of this function: the copy could not be allocated, and the
        // selection is still untouched.
        return NULL;
    }
    // The selection changes below: the objects are copied, and held while they are worked on.
    NqINT n = 0;
    // The test on node->next stops at the list's tail node, which carries no object. The test on n
    // keeps the copy inside the array: with a count of 3, a fourth node would not be written.
    for (NqNODE *node = nodes->head; node && node->next && n < count; node = node->next) {
        NqOBJ *o = ((NqSELECTED *)node)->object;
        // The reference keeps the object alive once the list is released and the object has left
        // the selection. It is paired with the NqRM_UNREF in the last loop.
        if (o) NqSendMsgA(o, NqRM_REF, NULL);
        objects[n++] = o;
    }
    // Released before the loop below, whose messages change this very list.
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    for (NqINT i = 0; i < n; i++) {
        if (!objects[i]) continue;
        // The object leaves the selection before its own targets are enumerated and brought in.
        NqSendMsgA3(layer, NqOLAYM_UNSELECTOBJ, NULL, NULL, objects[i]);
        NqSendMsg(objects[i], NqPRIMM_ENUM, NqRA_Hook, (void *)(select ? select_target : unselect_target),
                  NqRA_HookData, layer, NqTAG_END);
    }
    // A separate pass, so that every copied object stays held until the last one has been worked
    // on.
    for (NqINT i = 0; i < n; i++)
        if (objects[i]) NqSendMsgA(objects[i], NqRM_UNREF, NULL);
    NqFreeMem(objects, size);
    return layer;
}

// ---- extension methods ----

void *emth_invert_references(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqGROUPM_INVERTREFERENCES), NULL, NULL);
    return layer;
}

void *emth_xor(NqOBJ *layer, void *, void *, void *)
{
    // The method id travels in the first parameter, and the layer sends it to the selected objects
    // pair by pair. That is why the button asks for at least two objects.
    NqSendMsgA3(layer, NqPLAYM_CALLSELECTEDINPAIRS, NqIntToWord(NqGROUPM_XOR), NULL, NULL);
    return layer;
}

void *emth_select(NqOBJ *layer, void *, void *, void *) { return group_select(layer, true); }
void *emth_unselect(NqOBJ *layer, void *, void *, void *) { return group_select(layer, false); }

// ---- queries ----

void *query(int method, void *p1, void *p3)
{
    // The count of candidates decides the answer. With 1, inverting references is offered but XOR
    // and selection are not; with 2, all three are.
    const NqINT count = NqWordToInt(p1);
    // Without the third parameter the answer is NULL, the same value as a refusal.
    if (!p3) return NULL;
    switch (method) {
    case NqGRPTGCM_QUERYXOR:
    case NqGRPTGCM_QUERYSELECT: return NqIntToWord(count >= 2);
    case NqGRPTGCM_QUERYINVERTREFERENCES: return NqIntToWord(count >= 1);
    default: return NULL;
    }
}

// Must list the same methods as the cases in query(). A method missing here never reaches query(),
// and one listed only here would be answered with NULL.
bool is_query(int method)
{
    return method == NqGRPTGCM_QUERYXOR || method == NqGRPTGCM_QUERYINVERTREFERENCES || method == NqGRPTGCM_QUERYSELECT;
}

// The queries of the tools.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *, void *p3, void **answer)
{
    // False leaves *answer unset and marks the method as not handled here. True means handled,
    // even when the answer itself is NULL.
    if (!is_query(method)) return false;
    *answer = query(method, p1, p3);
    return true;
}

const NqINT watched[] = {
    0,           NqPRIMA_PointCount, NqGROUPA_PointCount, NqPRIMA_CountU, NqOLAYM_INSERT, NqGROUPM_INVERTREFERENCES,
    NqGROUPM_XOR};

// Runs through after_register, since the tool labels are read from the texts of the registered
// class in bar->reg.
void installed(NqAPP *, s3bar::Bar *bar)
{
    struct Tool {
        int label;
        const char *name;
        NqEXTENSIONMETHODFUNC function; // NULL: the base's, added by its registration
        NqCLID queryclass;
        int query, queryid;
    };
    // Delete and invert-selection are queried on the base tool class, the other four on this bar's
    // class, where own() answers. Select and deselect share one query and one query id, so they
    // are offered under the same condition.
    const Tool tools[] = {
        {T_DELETE_SELECTED, "NqPrimDeletePoints", NULL, NqCLID_PRIMTOOLGADGET, NqPTGCM_QUERYDELETE,
         NqGRPTGCA_QueryDeleteId},
        {T_INVERT_SELECTED, "NqPrimInvertPoints", NULL, NqCLID_PRIMTOOLGADGET, NqPTGCM_QUERYINVERT,
         NqGRPTGCA_QueryInvertId},
        {T_INVREF, "NqGroupInvertReferences", emth_invert_references, NqCLID_GROUPTOOLGADGET,
         NqGRPTGCM_QUERYINVERTREFERENCES, NqGRPTGCA_QueryInvertReferencesId},
        {T_DIFFERENCE, "NqGroupXOR", emth_xor, NqCLID_GROUPTOOLGADGET, NqGRPTGCM_QUERYXOR, NqGRPTGCA_QueryXORId},
        {T_SELECT, "NqGroupSelect", emth_select, NqCLID_GROUPTOOLGADGET, NqGRPTGCM_QUERYSELECT,
         NqGRPTGCA_QuerySelectId},
        {T_DESELECT, "NqGroupUnSelect", emth_unselect, NqCLID_GROUPTOOLGADGET, NqGRPTGCM_QUERYSELECT,
         NqGRPTGCA_QuerySelectId},
    };
    for (const Tool &tool : tools) {
        // The method is added to the primitive layer before the tool naming it is installed for
        // groups.
        if (tool.function) NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)tool.name, tool.function);
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_GROUP),
                        NqClassRegText(&bar->reg, tool.label), NqPTGA_ExtensionMethod, tool.name, NqPTGA_QueryObject,
                        NqClassFind(tool.queryclass), NqPTGA_QueryMethod, NqIntToWord(tool.query), NqPTGA_QueryId,
                        NqIntToWord(tool.queryid), NqTAG_END);
    }
}

// Built during static initialisation. It uses rows, texts, layout and watched, which must stay
// defined above it in this file so that they are initialised first.
s3bar::Bar group_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqGROUPTOOLDATA>("s3group", NqCLID_GROUPTOOLGADGET, 0, rows, texts, &layout,
                                                      watched, s3bar::count_of(watched));
    b.macro_prefix = T_MACRO_GROUP;
    b.own = own;
    b.own_drags_only = true;
    b.after_register = installed;
    return b;
}();

} // namespace

int NqRegisterGroupToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &group_bar); }
