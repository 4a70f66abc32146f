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
#include "s3chain.h"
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

NqCLASSREG constructor_reg;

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

NqCONSTRUCTORTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqCONSTRUCTORTOOLDATA *)NqCL_IADDR(cl, obj); }

using Mapped = s3util::MappedWidget;
std::vector<Mapped> widgets_of(const NqCONSTRUCTORTOOLDATA *d)
{
    return s3util::existing({{d->gad_construction, NqCOTGDM_CONSTRUCTION},
                             {d->gad_bind, NqCOTGDM_BIND},
                             {d->gad_unbind, NqCOTGDM_UNBIND},
                             {d->gad_animator, NqCOTGDM_ANIMATOR}});
}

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

bool is_query(int method)
{
    return method == NqCOTGDCM_QUERYCONSTRUCTION || method == NqCOTGDCM_QUERYBIND || method == NqCOTGDCM_QUERYUNBIND;
}

// ---- instance methods ----

#define AT(f) offsetof(NqCONSTRUCTORTOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims)};
const std::vector<size_t> widgets = {AT(gad_construction), AT(gad_bind), AT(gad_unbind), AT(gad_animator)};
// Only the Construct toggle follows the bar's state; the buttons stay usable.
const std::vector<size_t> stated = {AT(gad_construction)};
#undef AT

void *fail_creation(NqOBJ *obj)
{
    s3chain::delete_constructor_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqCONSTRUCTORTOOLDATA *d = data_of(cl, o);
    NqINT construct = 1, bind = 1, animator = 0;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqCOTGDA_ConstructButton, &construct,
              (NqINT)sizeof construct, NqCOTGDA_BindButtons, &bind, (NqINT)sizeof bind, NqCOTGDA_AnimatorButton,
              &animator, (NqINT)sizeof animator, NqTAG_END);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (!d->packer) return fail_creation(o);

    struct Button {
        bool wanted;
        NqOBJ **slot;
        const IconData *bits;
        int text, tip, method;
        bool toggle;
    };
    const Button buttons[] = {
        {construct != 0, &d->gad_construction, &construction_bits, T_CONSTRUCT, T_CONSTRUCT_TIP, NqCOTGDM_CONSTRUCTION,
         true},
        {bind != 0, &d->gad_bind, &cobind_bits, T_BIND, T_BIND_TIP, NqCOTGDM_BIND, false},
        {bind != 0, &d->gad_unbind, &counbind_bits, T_UNBIND, T_UNBIND_TIP, NqCOTGDM_UNBIND, false},
        {animator != 0, &d->gad_animator, &animator_bits, T_ANIMATOR, T_ANIMATOR_TIP, NqCOTGDM_ANIMATOR, false},
    };
    for (const Button &b : buttons) {
        if (!b.wanted) continue;
        *b.slot = NqNewPrimgadButton(o, d->window, d->packer, (void *)b.bits, 24, 24, 8,
                                     NqClassRegText(&constructor_reg, b.text), NqClassRegText(&constructor_reg, b.tip),
                                     b.method);
        if (!*b.slot) return fail_creation(o);
        NqSetAttrs(*b.slot, NqGA_Toggle, NqIntToWord(b.toggle), NqWGA_HelpURL, HELP_URL, NqTAG_END);
    }
    std::vector<NqOBJ *> own;
    for (const Mapped &m : widgets_of(d)) own.push_back(m.widget);
    s3bar::follow_set(d, layout, own, {d->gad_construction}, tags, true, NULL);
    return o;
}

void *update(NqOBJ *obj, NqCONSTRUCTORTOOLDATA *d)
{
    NqOBJ *list = NULL;
    if (d->prims && d->gad_construction) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) NqOWuSetIntGad(list, d->gad_construction, NqCONSTRUCTORA_Enabled, NqGA_Selected);
    return obj;
}

bool needs_update(NqINT tag) { return tag == 0 || tag == NqCONSTRUCTORA_Enabled || tag == NqCONSTRUCTORA_Animator; }

// The Construct toggle's release enables or disables every selected constructor and tells the
// layer's dependents that constructors came in or went out.
void *construction(NqOBJ *obj, NqCONSTRUCTORTOOLDATA *d, void *event, void *value)
{
    if (NqWordToInt(event) != NqOGM_GADGETUP || !d->prims) return obj;
    const NqINT on = NqWordToInt(value);
    NqOWuSetInt(d->prims, NqCONSTRUCTORA_Enabled, on);
    NqSendMsg(d->prims, NqMM_CHANGED, on ? NqTTM_NEWCHOR : NqTTM_DELCHOR, NqIntToWord(0), NqTAG_END);
    return obj;
}

// A button's release records (and so runs) lock, the extension method and release. The press
// of a click is no second click: acting on it would bind twice.
void *press(NqOBJ *obj, NqCONSTRUCTORTOOLDATA *d, void *event, const char *extmethod, void *param)
{
    if (NqWordToInt(event) == NqOGM_GADGETUP) s3util::run_on_prims(constructor_reg.app, d->prims, extmethod, param);
    return obj;
}

// A dragged Bind or Unbind button becomes a macro object, recorded once under its name: the
// label written twice with a blank between.
void *drag(int method)
{
    int label_text;
    const char *extmethod;
    if (method == NqCOTGDM_BIND) {
        label_text = T_BIND;
        extmethod = EMTH_BIND;
    } else if (method == NqCOTGDM_UNBIND) {
        label_text = T_UNBIND;
        extmethod = EMTH_UNBIND;
    } else {
        return NULL;
    }
    return s3util::drag_macro(constructor_reg.app, NqClassRegText(&constructor_reg, label_text), NULL, extmethod);
}

} // namespace

void s3chain::delete_constructor_widgets(NqOBJ *bar)
{
    NqCONSTRUCTORTOOLDATA *d = data_of(constructor_reg.cl, bar);
    for (NqOBJ **w : {&d->gad_construction, &d->gad_bind, &d->gad_unbind, &d->gad_animator}) {
        if (*w) NqObjectDelete(*w);
        *w = nullptr;
    }
    delete_level_widgets(bar);
}

static void *constructor_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (is_query(method)) return query(method, p1, p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, stated, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&constructor_reg);
            s3bar::delist_sheet(NqCLID_CONSTRUCTORTOOLGADGET);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    NqCONSTRUCTORTOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        for (const Mapped &m : widgets_of(d)) s3util::unmap(obj, m.widget, m.method);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return update(obj, d);
    case NqPTGM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG: return drag(NqWordToInt(p3));
    case NqCOTGDM_CONSTRUCTION: return construction(obj, d, p1, p3);
    case NqCOTGDM_BIND: return press(obj, d, p1, EMTH_BIND, p3);
    case NqCOTGDM_UNBIND: return press(obj, d, p1, EMTH_UNBIND, p3);
    case NqCOTGDM_ANIMATOR: return press(obj, d, p1, EMTH_ANIMATOR, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterConstructorToolGadgetClass(NqAPP *app)
{
    if (constructor_reg.cl) return 1;
    if (!NqRegisterLevelToolGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_LEVELTOOLGADGET,
                                   NqCLID_CONSTRUCTORTOOLGADGET,
                                   constructor_dispatch,
                                   (int)sizeof(NqCONSTRUCTORTOOLDATA),
                                   "s3constructor",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &constructor_reg)) return 0;
    s3bar::enlist_sheet(NqCLID_CONSTRUCTORTOOLGADGET, NqCLID_CONSTRUCTOR,
                        {{fieldref::ref(fieldref::Kind::CHECK, NqCONSTRUCTORA_Enabled, T_CONSTRUCT, T_CONSTRUCT_TIP,
                                        NqCOTGDM_CONSTRUCTION)}});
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
                        NqClassRegText(&constructor_reg, tool.label), NqPTGA_ExtensionMethod, tool.extmethod,
                        NqPTGA_QueryObject, constructor_reg.cl, NqPTGA_QueryMethod, NqIntToWord(tool.query),
                        NqPTGA_QueryId, NqIntToWord(tool.queryid), NqTAG_END);
    return 1;
}
