// The weld property gadget "p3weld": the mesh property gadget with the two weld sizes below its
// frames. Everything else goes to the mesh gadget.
#include "primgad/p3weld.h"

#include <initializer_list>

#include "nqobj/nqweld.h"
#include "p3util.h"
#include "primgad/p3level.h"
#include "primgad/p3numesh.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_WELDGADGET;
constexpr const char *CLASS_NAME = "p3weld";

enum Entry { E_SIZE0, E_SIZE0TIP, E_SIZE1, E_SIZE1TIP, E_ANGLE0, E_ANGLE0TIP, E_ANGLE1, E_ANGLE1TIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Size0", (char *)"Size 1", 0},
    {(char *)"Size0Tip", (char *)"Size for welding", 0},
    {(char *)"Size1", (char *)"Size 2", 0},
    {(char *)"Size1Tip", (char *)"Size for welding", 0},
    {(char *)"Angle0", (char *)"Angle 1", 0},
    {(char *)"Angle0Tip", (char *)"Angle between the welding and the first mesh", 0},
    {(char *)"Angle1", (char *)"Angle 2", 0},
    {(char *)"Angle1Tip", (char *)"Angle between the welding and the second mesh", 0},
};

NqCLASSREG weld_reg;

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer;
    NqOBJ *gad_size0, *gad_size1;
    NqUBYTE undo_active; // this class's own bracket, apart from the mesh gadget's
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void set_unit_converter(nqidata *d, void *converter)
{
    for (NqOBJ *size : {d->gad_size0, d->gad_size1})
        if (size) NqSetAttrs(size, NqFLGA_UnitConverter, converter, NqTAG_END);
}

void *weld_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_up = [&](NqTAG *t) { return NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END); };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            set_unit_converter(d, t->value);
            if (!creating) pass_up(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating) pass_up(t);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            p3::reparent(d->gad_size0, d->window);
            p3::reparent(d->gad_size1, d->window);
            pass_up(t);
            break;
        default:
            if (!creating && pass_up(t)) result = t;
            break;
        }
    }
    return result;
}

// A size field below the mesh gadget's frames, mapped to `method`.
NqOBJ *size_field(NqOBJ *gadget, nqidata *d, int text, int tip, int method)
{
    NqOBJ *w = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text,
                                       NqClassRegText(&weld_reg, text), NqGA_ToolTip, NqClassRegText(&weld_reg, tip),
                                       NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE), NqTAG_END);
    if (!w) return nullptr;
    if (!p3::insert_aligned(d->packer, w, NqPAPF_FILLX)) return nullptr; // the window deletes it
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    return w;
}

void *weld_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    if (!d->packer || !(d->gad_size0 = size_field(o, d, E_SIZE0, E_SIZE0TIP, NqWELDGM_SETSIZE0)) ||
        !(d->gad_size1 = size_field(o, d, E_SIZE1, E_SIZE1TIP, NqWELDGM_SETSIZE1))) {
        p3::fail_creation(o);
        return NULL;
    }
    weld_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *weld_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::close_bracket(d->model, d->undo_active);
    set_unit_converter(d, nullptr);
    p3::unmap_widget(d->gad_size0, obj, NqWELDGM_SETSIZE0);
    p3::unmap_widget(d->gad_size1, obj, NqWELDGM_SETSIZE1);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

bool needs_update(NqINT tag)
{
    return tag == 0 || tag == NqWELDA_Size0 || tag == NqWELDA_Size1 || tag == NqPRIMM_TRANSFORM;
}

void *weld_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return weld_create(cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method != NqRCM_FREECLASS) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(&weld_reg);
        return NULL;
    }
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE: return weld_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return weld_set(cl, obj, (NqTAG *)p3, false);
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (NqOBJ *list = (NqOBJ *)p3) {
            NqOWuSetFloatGad(list, d->gad_size0, NqWELDA_Size0);
            NqOWuSetFloatGad(list, d->gad_size1, NqWELDA_Size1);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWELDGM_SETSIZE0:
    case NqWELDGM_SETSIZE1: {
        const NqINT attribute = method == NqWELDGM_SETSIZE0 ? NqWELDA_Size0 : NqWELDA_Size1;
        p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3,
                          [&] { NqOWuSetFloat(d->model, attribute, (const NqFLOATGVAL *)p3); });
        return obj;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterWeldGadgetClass(NqAPP *app)
{
    if (!NqRegisterWeldClass(app) || !NqRegisterNuMeshPropgadgetClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    const bool existed = NqClassFind(CLASS_ID) != nullptr;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_NUMESHPROPGADGET, CLASS_ID, weld_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &weld_reg)) return FALSE;
    if (!existed) p3::install(CLASS_ID, NqCLID_WELD, NqPRPGADT_SPECIFIC);
    return TRUE;
}
