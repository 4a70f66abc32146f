// The constructor tool bar (1918, "s3constructor"): the level's controls, then a Construct
// toggle, Bind Sibl. and Unbind Sibl. buttons and an optional Animator button; the primitive
// layer's extension methods the buttons record, the queries of the two tools installed for
// constructors, and dragged buttons as macros.
#include "selgad/s3constructor.h"

#include <stdio.h>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqbutton.h"
#include "oops/nqgadget.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3util.h"

// The constructor methods the layer performs on every selected object (host class 1810).
#ifndef NqCONSTRUCTORM_BINDSIBLINGS
#define NqCONSTRUCTORM_BINDSIBLINGS 1810013
#endif
#ifndef NqCONSTRUCTORM_UNBINDSIBLINGS
#define NqCONSTRUCTORM_UNBINDSIBLINGS 1810014
#endif
// What the Construct toggle tells the layer's dependents: a constructor came in or went out.
#ifndef NqTTM_NEWCHOR
#define NqTTM_NEWCHOR 70113
#endif
#ifndef NqTTM_DELCHOR
#define NqTTM_DELCHOR 70114
#endif

namespace {

enum {
    T_CONSTRUCT,
    T_CONSTRUCT_TIP,
    T_BIND,
    T_BIND_TIP,
    T_UNBIND,
    T_UNBIND_TIP,
    T_ANIMATOR,
    T_ANIMATOR_TIP,
    T_BIND_MENU,
    T_UNBIND_MENU,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"Construction", (char *)"Construct", 0},
    {(char *)"ConstructionTip", (char *)"Enable or disable the constructor object", 0},
    {(char *)"BindSiblings", (char *)"Bind Sibl.", 0},
    {(char *)"BindSiblingsTip", (char *)"Bind to the sibling objects", 0},
    {(char *)"UnBindSiblings", (char *)"Unbind Sibl.", 0},
    {(char *)"UnBindTip", (char *)"Unbind from the sibling objects", 0},
    {(char *)"Animator", (char *)"Animator", 0},
    {(char *)"AnimatorTip", (char *)"Enable automatic animation effects for the object", 0},
    {(char *)"BindSiblingsMenu", (char *)"Bind Siblings", 0},
    {(char *)"UnbindSiblingsMenu", (char *)"Unbind Siblings", 0},
};

const char HELP_URL[] = "tools/construction/contents";
const char EMTH_BIND[] = "NqConstructorBind";
const char EMTH_UNBIND[] = "NqConstructorUnBind";
const char EMTH_ANIMATOR[] = "NqConstructorAnimator";

// 24 x 24 pictures, one character a pixel.
#define CONSTRUCTOR_ICON_ROWS(mark)                                                                                    \
    "24 24 3 1", ". c None", "# c #000000", "o c #20a040", "........................", "...........##...........",     \
        "..........#..#..........", ".........#....#.........", mark, mark, mark, mark, mark, mark, mark, mark, mark,  \
        mark, mark, mark, mark, mark, mark, mark, ".........#....#.........", "..........#..#..........",              \
        "...........##...........", "........................"

const char *construction_xpm[] = {CONSTRUCTOR_ICON_ROWS("....oooooooooooooooo....")};
const char *cobind_xpm[] = {CONSTRUCTOR_ICON_ROWS("....oo....####....oo....")};
const char *counbind_xpm[] = {CONSTRUCTOR_ICON_ROWS("....oo..........oo......")};
const char *animator_xpm[] = {CONSTRUCTOR_ICON_ROWS(".......o..o..o..o.......")};

using s3util::IconData;

const IconData construction_bits = {"nqselgad/construction", construction_xpm};
const IconData cobind_bits = {"nqselgad/cobind", cobind_xpm};
const IconData counbind_bits = {"nqselgad/counbind", counbind_xpm};
const IconData animator_bits = {"nqselgad/animator", animator_xpm};

// ---- extension methods of the primitive layer ----

// Whether `obj` sits in a level beside another object.
bool has_siblings(NqOBJ *obj)
{
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!parent) return false;
    NqOBJ *child;
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(parent, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i))); i++)
        if (child != obj) return true;
    return false;
}

// Binding or unbinding the siblings of the selected constructors; a selection where no object
// has a sibling is told so, since the press could change nothing.
void *bind_on_selected(NqOBJ *layer, NqINT method, void *p3, const char *what)
{
    bool any = false;
    for (NqOBJ *o : s3util::selected_objects(layer)) any = any || has_siblings(o);
    void *answer = NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(method), NULL, p3);
    if (!any) NqError("%s: the selected objects have no siblings", what);
    return answer;
}

void *emth_bind(NqOBJ *layer, void *, void *, void *p3)
{
    return bind_on_selected(layer, NqCONSTRUCTORM_BINDSIBLINGS, p3, "Bind Siblings");
}

void *emth_unbind(NqOBJ *layer, void *, void *, void *p3)
{
    return bind_on_selected(layer, NqCONSTRUCTORM_UNBINDSIBLINGS, p3, "Unbind Siblings");
}

void *emth_animator(NqOBJ *layer, void *, void *, void *p3)
{
    return NqSendMsg(layer, NqOLAYM_SETONSELECTED, NqCONSTRUCTORA_Animator, p3, NqTAG_END);
}

// ---- queries ----

// The selected constructors of a list of NqSELECTED nodes.
void *count_constructors(void *p3)
{
    NqLIST *nodes = (NqLIST *)p3;
    NqINT n = 0;
    for (NqNODE *node = nodes ? nodes->head : NULL; node && node->next; node = node->next) {
        NqOBJ *o = ((NqSELECTED *)node)->object;
        if (o && NqObjectIsOfKind(o, NqCLID_CONSTRUCTOR)) n++;
    }
    return NqIntToWord(n);
}

void *query(int method, void *p1, void *p3)
{
    if (method == NqCOTGDCM_QUERYCONSTRUCTION) return NqIntToWord(NqWordToInt(p1) > 0 && p3 != NULL);
    return count_constructors(p3);
}

// The Construct toggle's release enables or disables every selected constructor; the layer's
// dependents hear that constructors came in or went out.
void construction_written(NqOBJ *prims, NqINT on)
{
    NqSendMsg(prims, NqMM_CHANGED, on ? NqTTM_NEWCHOR : NqTTM_DELCHOR, NqIntToWord(0), NqTAG_END);
}

// The queries of the two tools installed for constructors.
bool own(NqCLASS *, NqOBJ *, int method, void *p1, void *, void *p3, void **answer)
{
    if (method != NqCOTGDCM_QUERYCONSTRUCTION && method != NqCOTGDCM_QUERYBIND && method != NqCOTGDCM_QUERYUNBIND)
        return false;
    *answer = query(method, p1, p3);
    return true;
}

// The widgets the creation tags ask for (the first occurrence of a tag counts).
bool asked(NqTAG *tags, NqINT tag, NqINT otherwise)
{
    return NqWordToInt(NqTagVal(tags, tag, NqIntToWord(otherwise))) != 0;
}
bool construct_asked(const void *, NqTAG *tags) { return asked(tags, NqCOTGDA_ConstructButton, 1); }
bool bind_asked(const void *, NqTAG *tags) { return asked(tags, NqCOTGDA_BindButtons, 1); }
bool animator_asked(const void *, NqTAG *tags) { return asked(tags, NqCOTGDA_AnimatorButton, 0); }

#define AT(f) offsetof(NqCONSTRUCTORTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims)};

// Each widget is made when its creation tag asks for it. Only the Construct toggle follows the
// bar's state; the buttons stay usable. A button's release records lock, extension method and
// release; Bind and Unbind are dragged as the macro named by their label twice.
const s3bar::Row rows[] = {
    s3bar::sticky(NqCOTGDM_CONSTRUCTION, T_CONSTRUCT, T_CONSTRUCT_TIP)
        .showing(&construction_bits)
        .help_at(HELP_URL)
        .writing(NqCONSTRUCTORA_Enabled)
        .after_write(construction_written)
        .made_when(construct_asked)
        .kept_at(AT(gad_construction)),
    s3bar::button(NqCOTGDM_BIND, T_BIND, T_BIND_TIP)
        .showing(&cobind_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_BIND)
        .message_param()
        .dragged_as(T_BIND)
        .made_when(bind_asked)
        .own_state()
        .kept_at(AT(gad_bind)),
    s3bar::button(NqCOTGDM_UNBIND, T_UNBIND, T_UNBIND_TIP)
        .showing(&counbind_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_UNBIND)
        .message_param()
        .dragged_as(T_UNBIND)
        .made_when(bind_asked)
        .own_state()
        .kept_at(AT(gad_unbind)),
    s3bar::button(NqCOTGDM_ANIMATOR, T_ANIMATOR, T_ANIMATOR_TIP)
        .showing(&animator_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_ANIMATOR)
        .message_param()
        .made_when(animator_asked)
        .own_state()
        .kept_at(AT(gad_animator)),
};
#undef AT

const NqINT watched[] = {0, NqCONSTRUCTORA_Enabled, NqCONSTRUCTORA_Animator};

void installed(NqAPP *, s3bar::Bar *bar)
{
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)EMTH_BIND, emth_bind);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)EMTH_UNBIND, emth_unbind);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)EMTH_ANIMATOR, emth_animator);
    struct Tool {
        int label;
        const char *extmethod;
        int query, queryid;
    };
    const Tool tools[] = {
        {T_BIND_MENU, EMTH_BIND, NqCOTGDCM_QUERYBIND, NqCOTGDCA_QueryBindId},
        {T_UNBIND_MENU, EMTH_UNBIND, NqCOTGDCM_QUERYUNBIND, NqCOTGDCA_QueryUnBindId},
    };
    for (const Tool &tool : tools)
        NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CONSTRUCTOR),
                        NqClassRegText(&bar->reg, tool.label), NqPTGA_ExtensionMethod, tool.extmethod,
                        NqPTGA_QueryObject, bar->reg.cl, NqPTGA_QueryMethod, NqIntToWord(tool.query), NqPTGA_QueryId,
                        NqIntToWord(tool.queryid), NqTAG_END);
}

s3bar::Bar constructor_bar = [] {
    s3bar::Bar b =
        s3bar::record_bar<NqCONSTRUCTORTOOLDATA>("s3constructor", NqCLID_CONSTRUCTORTOOLGADGET, NqCLID_CONSTRUCTOR,
                                                 rows, texts, &layout, watched, s3bar::count_of(watched));
    b.own = own;
    b.superclass = NqCLID_LEVELTOOLGADGET;
    b.register_super = NqRegisterLevelToolGadgetClass;
    b.after_register = installed;
    return b;
}();

} // namespace

int NqRegisterConstructorToolGadgetClass(NqAPP *app) { return s3bar::register_bar(app, &constructor_bar); }
