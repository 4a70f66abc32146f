// The input plane gadget "p3iplane": current flag, origin and the heading, pitching and
// banking angles of input plane objects. A drag of the origin or of an angle is one undo step.
#include "primgad/p3iplane.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "nqobj/nqgeoprims.h"
#include "p3objgad.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_IPLANEPROPGADGET;
constexpr const char *CLASS_NAME = "p3iplane";
constexpr const char *HELP = "models/geometrics/primitives/inputplaneobject";

enum Entry {
    E_CURRENT,
    E_CURRENTTIP,
    E_ORIGIN,
    E_ORIGINTIP,
    E_HEADING,
    E_HEADINGTIP,
    E_PITCHING,
    E_PITCHINGTIP,
    E_BANKING,
    E_BANKINGTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Current", (char *)"Current", 0},
    {(char *)"CurrentTip", (char *)"Make the input plane object the current input plane", 0},
    {(char *)"Origin", (char *)"Origin", 0},
    {(char *)"OriginTip", (char *)"Control postion of the input plane", 0},
    {(char *)"Heading", (char *)"Heading", 0},
    {(char *)"HeadingTip", (char *)"Control heading angle", 0},
    {(char *)"Pitching", (char *)"Pitching", 0},
    {(char *)"PitchingTip", (char *)"Control pitching angle", 0},
    {(char *)"Banking", (char *)"Banking", 0},
    {(char *)"BankingTip", (char *)"Banking angle", 0},
};

NqCLASSREG iplane_reg;

// The angle fields offer -pi ... pi.
NqFLOAT angle_min = -M_PI;
NqFLOAT angle_max = M_PI;

struct nqidata {
    NqOBJ *rect; // the packer
    NqOBJ *current;
    NqOBJ *origin;
    NqOBJ *heading;
    NqOBJ *pitching;
    NqOBJ *banking;
    NqOBJ *window;
    NqOBJ *model;
    uint8_t undo_active; // 1 while a drag's undo group is open; one for the four fields
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void set_converter(nqidata *d, void *converter)
{
    if (d->origin) NqSetAttrs(d->origin, NqVCGA_UnitConverter, converter, NqTAG_END);
    for (NqOBJ *w : {d->heading, d->pitching, d->banking})
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, converter, NqTAG_END);
}

void *iplane_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *w : {d->origin, d->heading, d->pitching, d->banking, d->current}) p3::reparent(w, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            // The superclass sees the new model before the gadget keeps it.
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            d->model = (NqOBJ *)t->value;
            break;
        case NqPRPGADA_UnitConverter:
            set_converter(d, t->value);
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

void *iplane_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->rect, NqTAG_END);
    NqTAG distance[2] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG angle[4] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_ANGLE)},
                      {NqFLGA_Min, &angle_min},
                      {NqFLGA_Max, &angle_max},
                      {NqTAG_END, nullptr}};
    struct {
        NqOBJ **field;
        p3::ObjWidget def;
    } table[] = {
        {&d->current,
         {NqCLID_CHECKBOX, NqClassRegText(&iplane_reg, E_CURRENT), NqClassRegText(&iplane_reg, E_CURRENTTIP), HELP,
          NqIPLANEGM_CURRENT, false, nullptr}},
        {&d->origin,
         {NqCLID_VECTORGADGET, NqClassRegText(&iplane_reg, E_ORIGIN), NqClassRegText(&iplane_reg, E_ORIGINTIP), HELP,
          NqIPLANEGM_ORIGIN, false, distance}},
        {&d->heading,
         {NqCLID_FLOATGADGET, NqClassRegText(&iplane_reg, E_HEADING), NqClassRegText(&iplane_reg, E_HEADINGTIP), HELP,
          NqIPLANEGM_HEADING, false, angle}},
        {&d->pitching,
         {NqCLID_FLOATGADGET, NqClassRegText(&iplane_reg, E_PITCHING), NqClassRegText(&iplane_reg, E_PITCHINGTIP), HELP,
          NqIPLANEGM_PITCHING, false, angle}},
        {&d->banking,
         {NqCLID_FLOATGADGET, NqClassRegText(&iplane_reg, E_BANKING), NqClassRegText(&iplane_reg, E_BANKINGTIP), HELP,
          NqIPLANEGM_BANKING, false, angle}},
    };
    for (auto &row : table) {
        *row.field = p3::add_obj_widget(o, d->window, d->rect, row.def);
        if (!*row.field) {
            p3::fail_creation(o);
            return NULL;
        }
    }
    iplane_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *iplane_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    p3::unmap_widget(d->current, obj, NqIPLANEGM_CURRENT);
    set_converter(d, nullptr);
    p3::unmap_widget(d->origin, obj, NqIPLANEGM_ORIGIN);
    p3::unmap_widget(d->heading, obj, NqIPLANEGM_HEADING);
    p3::unmap_widget(d->pitching, obj, NqIPLANEGM_PITCHING);
    p3::unmap_widget(d->banking, obj, NqIPLANEGM_BANKING);
    p3::close_bracket(d->model, d->undo_active);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void iplane_refresh(nqidata *d, NqOBJ *list)
{
    NqOWuSetVectorGad(list, d->origin, NqPRIMA_TotalTranslate);
    NqOWuSetFloatGad(list, d->heading, NqIPLANEA_Heading);
    NqOWuSetFloatGad(list, d->pitching, NqIPLANEA_Pitching);
    NqOWuSetFloatGad(list, d->banking, NqIPLANEA_Banking);
    NqOWuSetIntGad(list, d->current, NqIPLANEA_Current, NqGCBA_Checked);
}

bool shows(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqRECTA_P0:
    case NqRECTA_P1:
    case NqRECTA_P2:
    case NqRECTA_Width:
    case NqRECTA_Height:
    case NqPRIMM_TRANSFORM:
    case NqPRIMA_TotalTranslate:
    case NqIPLANEA_Heading:
    case NqIPLANEA_Pitching:
    case NqIPLANEA_Banking:
    case NqIPLANEA_Current: return true;
    default: return false;
    }
}

void write_angle(nqidata *d, NqINT attribute, void *p1, void *p3)
{
    p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
        if (p3) NqOWuSetFloat(d->model, attribute, (const NqFLOATGVAL *)p3);
    });
}

void *iplane_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return iplane_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return iplane_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return iplane_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&iplane_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (shows(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (p3) iplane_refresh(d, (NqOBJ *)p3); // without a select list the widgets stay as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIPLANEGM_CURRENT:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqIPLANEA_Current, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    case NqIPLANEGM_ORIGIN:
        p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_VECTOR, p3, [&] {
            if (p3) NqOWuSetVector(d->model, NqPRIMA_TotalTranslate, (const NqVECTGVAL *)p3);
        });
        return NqIntToWord(TRUE);
    case NqIPLANEGM_HEADING: write_angle(d, NqIPLANEA_Heading, p1, p3); return NqIntToWord(TRUE);
    case NqIPLANEGM_PITCHING: write_angle(d, NqIPLANEA_Pitching, p1, p3); return NqIntToWord(TRUE);
    case NqIPLANEGM_BANKING: write_angle(d, NqIPLANEA_Banking, p1, p3); return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterInputPlanePropGadgetClass(NqAPP *app)
{
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, iplane_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &iplane_reg)) return FALSE;
    p3::install(CLASS_ID, NqCLID_INPUTPLANEOBJECT, NqPRPGADT_SPECIFIC);
    return TRUE;
}
