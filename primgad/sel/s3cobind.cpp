// The constructor-binding tool bar (2378, "s3cobind"): Bind and Unbind buttons behind the base's
// controls, the primitive layer's extension methods they record, the binding test that decides
// when the bar and its two tools apply, and dragged buttons as macros.
#include "selgad/s3cobind.h"

#include <stdio.h>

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
#include "s3util.h"

namespace {

enum { T_BIND, T_BIND_TIP, T_UNBIND, T_UNBIND_TIP, T_BIND_MENU, T_UNBIND_MENU, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Bind", (char *)"Bind", 0},
    {(char *)"BindTip", (char *)"Bind to the selected target objects", 0},
    {(char *)"UnBind", (char *)"Unbind", 0},
    {(char *)"UnBindTip", (char *)"Unbind from the selected target objects", 0},
    {(char *)"BindMenu", (char *)"Bind Selected Objects", 0},
    {(char *)"UnbindMenu", (char *)"Unbind Selected Objects", 0},
};

const char HELP_URL[] = "tools/construction/CoBind";
const char EMTH_BIND[] = "NqConstructorBindSelected";
const char EMTH_UNBIND[] = "NqConstructorUnBindSelected";

// 24 x 24 pictures, one character a pixel: a constructor frame with a link (bind) or a broken one.
#define COBIND_ICON_ROWS(mark)                                                                                         \
    "24 24 3 1", ". c None", "# c #000000", "o c #2060c0", "........................", "..######................",     \
        "..#....#................", "..#....#................", "..######................", mark, mark, mark, mark,    \
        mark, mark, mark, mark, mark, mark, mark, mark, "................######..", "................#....#..",        \
        "................#....#..", "................######..", "........................", "........................"

const char *cobind_xpm[] = {COBIND_ICON_ROWS(".....oooooooooooooo.....")};
const char *counbind_xpm[] = {COBIND_ICON_ROWS(".....oooooo..oooooo.....")};

using s3util::IconData;

const IconData cobind_bits = {"nqselgad/s3cobind", cobind_xpm};
const IconData counbind_bits = {"nqselgad/s3counbind", counbind_xpm};

// The bar's table: Bind and Unbind, each dragged as the macro named by its label twice.
const s3bar::Layout layout = {offsetof(NqCOBINDTOOLDATA, window), offsetof(NqCOBINDTOOLDATA, packer), s3bar::NO_SLOT,
                              offsetof(NqCOBINDTOOLDATA, prims)};

const s3bar::Row rows[] = {
    s3bar::button(NqCOBINDTGM_BIND, T_BIND, T_BIND_TIP)
        .showing(&cobind_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_BIND)
        .dragged_as(T_BIND)
        .kept_at(offsetof(NqCOBINDTOOLDATA, gad_bind)),
    s3bar::button(NqCOBINDTGM_UNBIND, T_UNBIND, T_UNBIND_TIP)
        .showing(&counbind_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_UNBIND)
        .dragged_as(T_UNBIND)
        .kept_at(offsetof(NqCOBINDTOOLDATA, gad_unbind)),
};

// ---- the binding test ----

// 1 when the NqSELECTED nodes hold an object of kind `clid` (a constructor) and at least one
// other entry (a target; an entry without object counts as one).
void *binding_test(const NqLIST *nodes, NqCLID clid)
{
    int constructors = 0, targets = 0;
    for (NqNODE *node = nodes ? nodes->head : NULL; node && node->next; node = node->next) {
        NqOBJ *o = ((NqSELECTED *)node)->object;
        if (o && NqObjectIsOfKind(o, clid))
            constructors++;
        else
            targets++;
    }
    return NqIntToWord(constructors > 0 && targets > 0);
}

void *is_active(NqCLID clid, NqOBJ *select_list)
{
    NqLIST *nodes = NULL;
    if (select_list) NqGetAttrs(select_list, NqSLIA_List, &nodes, NqTAG_END);
    return binding_test(nodes, clid);
}

// ---- extension methods of the primitive layer ----

// Binds (or unbinds) every other selected object to the last selected constructor, as one undo
// step of the layer. Entries without object are skipped in both walks. The objects are taken
// from the list before the first is bound, and held, so that what a binding sets off cannot
// pull the list or an object from under the walk.
void *bind_selected(NqOBJ *layer, int method)
{
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqOBJ *sellist = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &sellist, NqTAG_END);
    if (sellist) {
        NqSendMsgA(sellist, NqSLIM_LOCKSHARED, NULL);
        NqLIST *nodes = NULL;
        NqGetAttrs(sellist, NqSLIA_List, &nodes, NqTAG_END);
        NqOBJ *constructor = NULL;
        for (NqNODE *node = nodes ? nodes->pred : NULL; node && node->prev && !constructor; node = node->prev) {
            NqOBJ *o = ((NqSELECTED *)node)->object;
            if (o && NqObjectIsOfKind(o, NqCLID_CONSTRUCTOR)) constructor = o;
        }
        std::vector<NqOBJ *> targets;
        for (NqNODE *node = constructor ? nodes->head : NULL; node && node->next; node = node->next) {
            NqOBJ *o = ((NqSELECTED *)node)->object;
            if (o && o != constructor) targets.push_back(o);
        }
        if (constructor) {
            NqSendMsgA(constructor, NqRM_REF, NULL);
            for (NqOBJ *o : targets) NqSendMsgA(o, NqRM_REF, NULL);
            for (NqOBJ *o : targets) NqSendMsgA3(constructor, method, NqIntToWord(1), NULL, o);
            for (NqOBJ *o : targets) NqSendMsgA(o, NqRM_UNREF, NULL);
            NqSendMsgA(constructor, NqRM_UNREF, NULL);
        }
        NqSendMsgA(sellist, NqSLIM_RELEASE, NULL);
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsg(layer, NqMM_CHANGED, NqCONSTRUCTORM_BINDOBJ, NqIntToWord(0), NqTAG_END);
    return layer;
}

void *emth_bind(NqOBJ *layer, void *, void *, void *) { return bind_selected(layer, NqCONSTRUCTORM_BIND); }
void *emth_unbind(NqOBJ *layer, void *, void *, void *) { return bind_selected(layer, NqCONSTRUCTORM_UNBIND); }

// The binding test answers the bar's queries and whether the bar applies to a selection.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *, void *p3, void **answer)
{
    switch (method) {
    case NqCOBINDTGCM_QUERYBIND:
    case NqCOBINDTGCM_QUERYUNBIND: *answer = binding_test((NqLIST *)p3, NqCLID_CONSTRUCTOR); return true;
    case NqPTGCM_ISACTIVE: *answer = is_active((NqCLID)NqWordToInt(p1), (NqOBJ *)p3); return true;
    default: return false;
    }
}

s3bar::Bar cobind_bar = {
    "s3cobind", NqCLID_COBINDTOOLGADGET,       0,    rows, 2, texts, T_COUNT, -1, NULL, 0, NULL, {},
    &layout,    (int)sizeof(NqCOBINDTOOLDATA), true, own};
NqCLASSREG &cobind_reg = cobind_bar.reg;

} // namespace

int NqRegisterCoBindToolGadgetClass(NqAPP *app)
{
    if (cobind_reg.cl) return 1;
    if (!s3bar::register_bar(app, &cobind_bar)) return 0;
    const struct {
        int label;
        const char *extmethod;
        NqEXTENSIONMETHODFUNC function;
        int query, queryid;
    } tools[] = {
        {T_BIND_MENU, EMTH_BIND, emth_bind, NqCOBINDTGCM_QUERYBIND, NqCOBINDTGCA_QueryBindId},
        {T_UNBIND_MENU, EMTH_UNBIND, emth_unbind, NqCOBINDTGCM_QUERYUNBIND, NqCOBINDTGCA_QueryUnBindId},
    };
    for (const auto &tool : tools) {
        NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)tool.extmethod, tool.function);
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_PRIMITIVE),
                        NqClassRegText(&cobind_reg, tool.label), NqPTGA_ExtensionMethod, tool.extmethod,
                        NqPTGA_QueryObject, cobind_reg.cl, NqPTGA_QueryMethod, NqIntToWord(tool.query), NqPTGA_QueryId,
                        NqIntToWord(tool.queryid), NqTAG_END);
    }
    return 1;
}
