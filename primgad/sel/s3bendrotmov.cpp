// The bend, rotate and move constructor tool bars (2923, 2924, 2925): one scheme whose members
// differ only in their row of the table below. Each adds one value field behind the
// constructor tool bar's controls; the field's changes go to the selection as undoable edits.
#include "selgad/s3bendrotmov.h"

#include <stddef.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3chain.h"
#include "s3util.h"

namespace {

const NqFLOAT FULL_TURN = 6.283185307179586;

struct Member {
    NqCLID clid;
    const char *name; // also the name of the catalogue
    NqCLID fieldclass;
    NqINT unittype_tag, unittype;
    bool has_max;
    const char *help;
    int method;
    NqINT attribute;
    int valuetype;
    int (*refresh)(NqOBJ *list, NqOBJ *widget, NqINT attribute);
    NqINT converter_tag;
    NqLOCALE text[1]; // the field's label
};

Member members[] = {
    {NqCLID_BENDTOOLGADGET,
     "s3bend",
     NqCLID_FLOATGADGET,
     NqFLGA_UnitType,
     NqUNIU_ANGLE,
     true,
     "models/geometrics/geometrics/BendConstructor",
     NqBENDTGM_SETANGLE,
     NqCOBENDA_Angle,
     NqMCTP_FLOAT,
     NqOWuSetFloatGad,
     NqFLGA_UnitConverter,
     {{(char *)"Angle", (char *)"Angle", 0}}},
    {NqCLID_ROTCOTOOLGADGET,
     "s3rotcon",
     NqCLID_FLOATGADGET,
     NqFLGA_UnitType,
     NqUNIU_ANGLE,
     true,
     "models/geometrics/geometrics/RotateConstructor",
     NqROTCOTGM_SETANGLE,
     NqROTCONSTRUCTORA_Angle,
     NqMCTP_FLOAT,
     NqOWuSetFloatGad,
     NqFLGA_UnitConverter,
     {{(char *)"Angle", (char *)"Angle", 0}}},
    {NqCLID_MOVCOTOOLGADGET,
     "s3movcon",
     NqCLID_VECTORGADGET,
     NqVCGA_UnitType,
     NqUNIU_DISTANCE,
     false,
     "models/geometrics/geometrics/MoveConstructor",
     NqMOVCOTGM_SETDELTA,
     NqMOVECONSTRUCTORA_Delta,
     NqMCTP_VECTOR,
     NqOWuSetVectorGad,
     NqVCGA_UnitConverter,
     {{(char *)"Delta", (char *)"Delta", 0}}},
};
const int MEMBER_COUNT = (int)(sizeof members / sizeof members[0]);

NqCLASSREG member_regs[MEMBER_COUNT];

NqCOVALUETOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqCOVALUETOOLDATA *)NqCL_IADDR(cl, obj); }

using s3util::set_one;

void set_converter(const Member &m, NqCOVALUETOOLDATA *d, NqOBJ *layer)
{
    if (!layer || !d->field) return;
    NqOBJ *converter = NULL;
    NqGetAttrs(layer, NqLAYA_UnitConverter, &converter, NqTAG_END);
    set_one(d->field, m.converter_tag, converter);
}

// Where the record keeps window, packer and prim layer (the layer only gives the field its unit
// converter) and the drag's bracket; the field is the bar's one widget (the disabled and conflict
// states are the superclasses').
#define AT(f) offsetof(NqCOVALUETOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), s3bar::NO_SLOT, AT(prims), AT(undo_active)};
const std::vector<size_t> widgets = {AT(field)};
#undef AT

// A SET or creation that gives a layer gives the field the layer's unit converter.
void follow_layer(const Member &m, NqCOVALUETOOLDATA *d, NqTAG *tags)
{
    if (NqTAG *t = NqTagFind(NqPTGA_Layer, tags)) set_converter(m, d, (NqOBJ *)t->value);
}

void destroy(const Member &m, NqOBJ *obj, NqCOVALUETOOLDATA *d)
{
    // A bar closed in the middle of a drag ends the drag's undo step: it would stay open.
    if (d->undo_active && d->prims)
        NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, m.attribute, NULL, m.valuetype, NqOGM_INACTIVE, 1,
                                           &d->undo_active);
    if (d->field) {
        set_one(d->field, m.converter_tag, NULL);
        s3util::unmap(obj, d->field, m.method);
    }
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = nullptr;
}

void *create(const Member &m, NqCLASSREG &reg, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqCOVALUETOOLDATA *d = data_of(cl, o);
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (d->packer) NqSendMsgA(d->packer, NqRM_REF, NULL);
    NqFLOAT max = FULL_TURN;
    if (d->packer)
        d->field = (NqOBJ *)NqObjectCreate(
            m.fieldclass, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(&reg, 0), m.unittype_tag,
            NqIntToWord(m.unittype), m.has_max ? NqFLGA_Max : NqTAG_IGNORE, &max, NqWGA_HelpURL, m.help, NqTAG_END);
    if (!d->field) {
        // The deletion gives the packer reference back and removes what the superclasses made.
        s3chain::delete_constructor_widgets(o);
        NqObjectDelete(o);
        return NULL;
    }
    NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->field, NqPA_PackFlags, NqIntToWord(2), NqTAG_END);
    NqSendMsg(d->field, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(m.method), NqTAG_END);
    s3bar::follow_set(d, layout, {}, {}, tags, true, NULL);
    follow_layer(m, d, tags);
    return o;
}

void *update(const Member &m, NqOBJ *obj, NqCOVALUETOOLDATA *d)
{
    NqOBJ *list = NULL;
    if (d->prims && d->field) NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) m.refresh(list, d->field, m.attribute);
    return obj;
}

template <int I>
void *member_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const Member &m = members[I];
    NqCLASSREG &reg = member_regs[I];
    if (method == NqRM_CREATE) return create(m, reg, cl, obj, p1, p2, (NqTAG *)p3);
    void *answer = NULL;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, {}, &answer)) {
        if (method == NqRM_SET && (NqOBJ *)cl != obj) follow_layer(m, data_of(cl, obj), (NqTAG *)p3);
        return answer;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3); // the base drops its bindings
    }
    NqCOVALUETOOLDATA *d = data_of(cl, obj);
    if (method == m.method) {
        if (d->prims)
            NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, m.attribute, p3, m.valuetype, NqWordToInt(p1), 1,
                                               &d->undo_active);
        return obj;
    }
    switch (method) {
    case NqRM_DELETE: destroy(m, obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return update(m, obj, d);
    case NqPTGM_NEEDSUPDATE:
        if (NqWordToInt(p3) == 0 || NqWordToInt(p3) == m.attribute) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

const NqDISPATCHER dispatchers[MEMBER_COUNT] = {member_dispatch<0>, member_dispatch<1>, member_dispatch<2>};

int register_member(NqAPP *app, int i)
{
    if (member_regs[i].cl) return 1;
    // The constructor tool bar is this class's base and is registered by its own function.
    if (!NqClassFind(NqCLID_CONSTRUCTORTOOLGADGET)) return 0;
    const Member &m = members[i];
    const NqCLASSDEF def = {NqCLID_CONSTRUCTORTOOLGADGET,
                            m.clid,
                            dispatchers[i],
                            (int)sizeof(NqCOVALUETOOLDATA),
                            m.name,
                            "nqselgad",
                            members[i].text,
                            1,
                            NULL,
                            NULL};
    return NqClassRegister(app, &def, &member_regs[i]);
}

} // namespace

int NqRegisterBendToolGadgetClass(NqAPP *app) { return register_member(app, 0); }
int NqRegisterRotateConstructorToolGadgetClass(NqAPP *app) { return register_member(app, 1); }
int NqRegisterMoveConstructorToolGadgetClass(NqAPP *app) { return register_member(app, 2); }
