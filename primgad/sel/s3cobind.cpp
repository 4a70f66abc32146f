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

NqCOBINDTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqCOBINDTOOLDATA *)NqCL_IADDR(cl, obj); }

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

s3bar::Bar cobind_bar = {"s3cobind", NqCLID_COBINDTOOLGADGET, 0, rows, 2, texts, T_COUNT, -1, NULL, 0, NULL, {},
                         &layout};
NqCLASSREG &cobind_reg = cobind_bar.reg;

using s3util::set_one;
using s3util::super_one;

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

// ---- instance methods ----

void *set_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creation)
{
    NqCOBINDTOOLDATA *d = data_of(cl, obj);
    const std::vector<NqOBJ *> own = {d->gad_bind, d->gad_unbind};
    return s3util::set_own_attrs(cl, obj, tags, creation, d->window, d->prims, own, own);
}

void *get_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqCOBINDTOOLDATA *d = data_of(cl, obj);
    return s3util::get_own_or_super(cl, obj, tags, [d](NqTAG *t) {
        if (t->ident != NqPTGA_PrimLayer) return false;
        if (t->value) *(NqOBJ **)t->value = d->prims;
        return true;
    });
}

// A creation that fails part-way deletes the buttons made so far, the base's widgets and the bar.
void *fail_creation(NqCOBINDTOOLDATA *d, NqOBJ *obj)
{
    for (NqOBJ **w : {&d->gad_bind, &d->gad_unbind}) {
        if (*w) NqObjectDelete(*w);
        *w = nullptr;
    }
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3util::super_create(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqCOBINDTOOLDATA *d = data_of(cl, o);
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (!d->packer) return fail_creation(d, o);
    if (!s3bar::create_rows(&cobind_bar, o, d)) return fail_creation(d, o);
    set_attrs(cl, o, tags, true);
    return o;
}

} // namespace

static void *cobind_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqCOBINDTGCM_QUERYBIND:
    case NqCOBINDTGCM_QUERYUNBIND: return binding_test((NqLIST *)p3, NqCLID_CONSTRUCTOR);
    case NqPTGCM_ISACTIVE: return is_active((NqCLID)NqWordToInt(p1), (NqOBJ *)p3);
    default: break;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&cobind_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    NqCOBINDTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: s3bar::unmap_rows(&cobind_bar, obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set_attrs(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_attrs(cl, obj, (NqTAG *)p3);
    case NqPTGM_DRAG: return s3bar::drag_row(&cobind_bar, NqWordToInt(p3));
    case NqCOBINDTGM_BIND: return s3bar::press(&cobind_bar, obj, d, rows[0], p1, p3);
    case NqCOBINDTGM_UNBIND: return s3bar::press(&cobind_bar, obj, d, rows[1], p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterCoBindToolGadgetClass(NqAPP *app)
{
    if (cobind_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_COBINDTOOLGADGET,
                                   cobind_dispatch,
                                   (int)sizeof(NqCOBINDTOOLDATA),
                                   "s3cobind",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &cobind_reg)) return 0;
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
