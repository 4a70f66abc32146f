// The fractal tree property gadget "p3fratre": age, branch count and branch angle of the host's
// fractal trees. Its Random field is shown but writes nothing yet: the trees have no such value.
#include "primgad/p3fratre.h"

#include <initializer_list>

#include "nqobj/nqlevel.h"
#include "p3util.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_FRACTALTREEGADGET;
constexpr const char *CLASS_NAME = "p3fratre";
constexpr const char *HELP = "models/geometrics/primitives/primitives";

enum Entry {
    E_AGERND,
    E_AGERNDTIP,
    E_AGE,
    E_AGETIP,
    E_BRANCHCOUNT,
    E_BRANCHCOUNTTIP,
    E_BRANCHANGLE,
    E_BRANCHANGLETIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"AgeRnd", (char *)"Random", 0},
    {(char *)"TipIAgeRnd", (char *)"Defines how random age is for each branch", 0},
    {(char *)"Age", (char *)"Age", 0},
    {(char *)"TipAge", (char *)"Defines how many times each branch branches again", 0},
    {(char *)"BranchCount", (char *)"Branches", 0},
    {(char *)"TipBranchCount", (char *)"Defines number of sub-branches per node", 0},
    {(char *)"BranchAngle", (char *)"Branch Angle", 0},
    {(char *)"TipBranchAngle", (char *)"Defines angle between main branch and its sub branches", 0},
};

NqCLASSREG fratre_reg;

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer;
    NqOBJ *gadAngle;
    NqOBJ *gadAge;
    NqOBJ *gadBranchCnt;
    NqOBJ *gadBranchAngle;
    NqUBYTE undo_active;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void set_unit_converter(nqidata *d, void *converter)
{
    for (NqOBJ *w : {d->gadAngle, d->gadAge, d->gadBranchAngle})
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, converter, NqTAG_END);
}

void *fratre_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *w : {d->gadAngle, d->gadAge, d->gadBranchCnt, d->gadBranchAngle}) p3::reparent(w, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_UnitConverter:
            set_unit_converter(d, t->value);
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

// A float field stretched to the width of its cell.
NqOBJ *add_float(NqOBJ *gadget, nqidata *d, int text, int tip, NqINT unit, int method)
{
    NqTAG extra[2] = {{NqFLGA_UnitType, NqIntToWord(unit)}, {NqTAG_END, nullptr}};
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text,
                                            NqClassRegText(&fratre_reg, text), NqGA_ToolTip,
                                            NqClassRegText(&fratre_reg, tip), NqWGA_HelpURL, HELP, NqTAG_MORE, extra);
    if (!widget) return nullptr;
    if (!NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqPA_PackFlags,
                   NqIntToWord(NqPAPF_FILLX), NqTAG_END)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    return widget;
}

bool add_widgets(NqOBJ *o, nqidata *d)
{
    d->gadAngle = add_float(o, d, E_AGERND, E_AGERNDTIP, NqUNIU_ANGLE, NqFRATREGM_SETAGERND);
    if (!d->gadAngle) return false;
    d->gadAge = add_float(o, d, E_AGE, E_AGETIP, NqUNIU_ABSOLUTE, NqFRATREGM_SETAGE);
    if (!d->gadAge) return false;
    d->gadBranchCnt =
        p3::add_widget(o, d->window, d->packer,
                       {NqCLID_INTEGER, NqClassRegText(&fratre_reg, E_BRANCHCOUNT),
                        NqClassRegText(&fratre_reg, E_BRANCHCOUNTTIP), HELP, NqFRATREGM_SETBRANCHCOUNT, nullptr});
    if (!d->gadBranchCnt) return false;
    d->gadBranchAngle = add_float(o, d, E_BRANCHANGLE, E_BRANCHANGLETIP, NqUNIU_ANGLE, NqFRATREGM_SETBRANCHANGLE);
    return d->gadBranchAngle != nullptr;
}

void *fratre_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    if (!add_widgets(o, d)) {
        p3::fail_creation(o);
        return NULL;
    }
    fratre_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *fratre_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::unmap_widget(d->gadAngle, obj, NqFRATREGM_SETAGERND);
    p3::unmap_widget(d->gadAge, obj, NqFRATREGM_SETAGE);
    p3::unmap_widget(d->gadBranchCnt, obj, NqFRATREGM_SETBRANCHCOUNT);
    p3::unmap_widget(d->gadBranchAngle, obj, NqFRATREGM_SETBRANCHANGLE);
    set_unit_converter(d, nullptr);
    p3::close_bracket(d->model, d->undo_active);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *fratre_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (list) {
        NqOWuSetFloatGad(list, d->gadAge, NqFRATREA_Age);
        NqOWuSetFloatGad(list, d->gadBranchAngle, NqFRATREA_BranchAngle);
        NqOWuSetIntGad(list, d->gadBranchCnt, NqFRATREA_BranchCount, NqGIA_Number);
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

void *write_float(NqCLASS *cl, NqOBJ *obj, NqINT attribute, void *p1, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
        if (p3 && d->model) NqOWuSetFloat(d->model, attribute, (const NqFLOATGVAL *)p3);
    });
    return obj;
}

bool needs_update(NqINT tag)
{
    return tag == 0 || tag == NqFRATREA_Age || tag == NqFRATREA_BranchCount || tag == NqFRATREA_BranchAngle ||
           tag == NqPRIMM_TRANSFORM;
}

void *fratre_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return fratre_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return fratre_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return fratre_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&fratre_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: return fratre_doupdate(cl, obj, p1, p2, p3);
    case NqFRATREGM_SETAGE: return write_float(cl, obj, NqFRATREA_Age, p1, p3);
    case NqFRATREGM_SETAGERND: return obj;
    case NqFRATREGM_SETBRANCHCOUNT:
        p3::guarded_write(idata(cl, obj)->model, NqWordToInt(p1), idata(cl, obj)->undo_active, NqWGK_LEVEL, p3, [&] {
            if (idata(cl, obj)->model) NqOWuSetInt(idata(cl, obj)->model, NqFRATREA_BranchCount, NqWordToInt(p3));
        });
        return obj;
    case NqFRATREGM_SETBRANCHANGLE: return write_float(cl, obj, NqFRATREA_BranchAngle, p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterFractalTreeGadgetClass(NqAPP *app)
{
    if (!NqRegisterFractalTreeClass(app)) return FALSE;
    if (!NqRegisterLevelGadgetClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LEVELGADGET, CLASS_ID, fratre_dispatch, (int)sizeof(nqidata),
                                                   CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &fratre_reg)) return FALSE;
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_FRACTALTREE, NqPRPGADT_SPECIFIC);
    return TRUE;
}
