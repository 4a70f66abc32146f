// The numeric tube gadget 2826 ("n3iatube"): the status bar's angle field of the tube interactor.
#include "plugins/tools/analytictools/n3iatube.h"

#include "nqia/nqiagad.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqiagad_util.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/tools/analytictools/nqiatube.h"

namespace {

enum { NqSTR_ANGLE, NqSTR_ANGLE_TIP, NqS_COUNT };

NqLOCALE locale[NqS_COUNT] = {
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Bending angle", 0},
};

NqCLASSREG gad_reg;

NqNUMIATUBEGADDATA *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqNUMIATUBEGADDATA *)NqCL_IADDR(cl, obj); }

void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqNUMIATUBEGADDATA *d = gdata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool pass = !creating;
        switch (t->ident) {
        case NqIAGADA_Interactor:
            if ((NqOBJ *)t->value == d->interactor) pass = false;
            d->interactor = (NqOBJ *)t->value;
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) {
                pass = false;
                break;
            }
            d->window = (NqOBJ *)t->value;
            if (!creating && d->angle) NqSetAttrs(d->angle, NqWGA_Parent, t->value, NqTAG_END);
            break;
        case NqIAGADA_UnitConverter:
            d->uconv = (NqOBJ *)t->value;
            if (d->angle) NqSetAttrs(d->angle, NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        default: break;
        }
        if (pass) result = iagad::pass_one(cl, obj, NqRM_SET, t, result);
    }
    return result;
}

void *get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) result = iagad::pass_one(cl, obj, NqRM_GET, t, result);
    return result;
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    NqNUMIATUBEGADDATA *d = gdata(cl, o);
    NqOBJ *gmanager = nullptr;
    NqTAG asked[] = {{NqIAGADA_Gmanager, &gmanager},
                     {NqIAGADA_UnitConverter, &d->uconv},
                     {NqWGA_Parent, &d->window},
                     {NqTAG_END, NULL}};
    NqDoSuperA(cl, o, NqRM_GET, asked);
    d->angle = iagad::make_number_field(d->window, NqClassRegText(&gad_reg, NqSTR_ANGLE),
                                        NqClassRegText(&gad_reg, NqSTR_ANGLE_TIP), d->uconv, NqUNIU_ANGLE);
    if (!d->angle) {
        NqTAG orphan[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA(cl, o, NqRM_SET, orphan);
        NqObjectDelete(o);
        return NULL;
    }
    iagad::insert(gmanager, d->angle, NqPAAF_ALIGN);
    iagad::map_changes(d->angle, o, NqNUMIATUBEGADM_ANGLE, true);
    set(cl, o, (NqTAG *)p3, true);
    return o;
}

bool needs_update(NqINT tag)
{
    return tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO || tag == NqIAA_UserInput || tag == NqIATUBEA_Angle;
}

void update(NqNUMIATUBEGADDATA *d, NqINT tag)
{
    NqOBJ *ia = d->interactor;
    if (!ia || !d->angle) return;
    if (tag == 0 || tag == NqIAM_ENTER || tag == NqIAM_UNDO) {
        NqINT n = 0;
        NqGetAttrs(ia, NqIANPA_PointCount, &n, NqTAG_END);
        d->angle_enabled = n > 2;
        NqSetAttrs(d->angle, NqGA_Disabled, NqIntToWord(!d->angle_enabled), NqTAG_END);
        NqSetAttrs(ia, NqIAA_UserInputHandled, NqIntToWord(d->angle_enabled), NqTAG_END);
    }
    if (tag == NqIAA_UserInput) {
        NqINT typing = 0;
        NqGetAttrs(ia, NqIAA_UserInput, &typing, NqTAG_END);
        if (typing && d->angle_enabled && !d->focus_set && !d->has_focus) {
            NqSendMsgA3(d->angle, NqWGM_SETFOCUS, NULL, NULL, NULL);
            d->focus_set = 1;
        }
    }
    // While the field is active a change of the interactor never overwrites what the user types.
    if (!d->has_focus && d->angle_enabled && (tag == 0 || tag == NqIATUBEA_Angle)) {
        NqFLOAT angle = 0;
        NqGetAttrs(ia, NqIATUBEA_Angle, &angle, NqTAG_END);
        NqSetAttrs(d->angle, NqFLGA_Float, &angle, NqTAG_END);
    }
}

void *angle_event(NqNUMIATUBEGADDATA *d, NqINT event, const NqFLOATGVAL *v)
{
    NqOBJ *ia = d->interactor;
    switch (event) {
    case NqOGM_GADGETUP: {
        if (!ia) break;
        NqFLOAT current = 0, angle;
        NqGetAttrs(ia, NqIATUBEA_Angle, &current, NqTAG_END);
        if (iagad::value_of(v, current, &angle)) iagad::record_float(gad_reg.app, ia, NqIATUBEA_Angle, angle);
        NqSendMsgA3(ia, NqIAM_ACCEPTUSERINPUT, NULL, NULL, NULL);
        if (d->focus_set) {
            NqSendMsgA3(d->angle, NqWGM_RESTOREFOCUS, NULL, NULL, NULL);
            d->focus_set = 0;
        }
        break;
    }
    case NqOGM_GADGETDOWN: {
        if (!ia) break;
        NqINT typing = 0;
        NqGetAttrs(ia, NqIAA_UserInput, &typing, NqTAG_END);
        if (!typing) NqSetAttrs(ia, NqIAA_UserInput, NqIntToWord(1), NqTAG_END);
        break;
    }
    case NqOGM_ACTIVE: d->focus_set = d->has_focus = 1; break;
    case NqOGM_INACTIVE: d->focus_set = d->has_focus = 0; break;
    default: break;
    }
    return NqIntToWord(1);
}

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&gad_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqNUMIATUBEGADDATA *d = gdata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        if (d->angle) {
            NqSetAttrs(d->angle, NqFLGA_UnitConverter, NULL, NqTAG_END);
            iagad::map_changes(d->angle, obj, NqNUMIATUBEGADM_ANGLE, false);
            d->angle = nullptr; // the geometry manager disposes of it
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get(cl, obj, (NqTAG *)p3);
    case NqIAGADM_DOUPDATE: update(d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqNUMIATUBEGADM_ANGLE: return angle_event(d, NqWordToInt(p1), (const NqFLOATGVAL *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterNumTubeGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_NUMINTERACTORGADGET,
                                   NqCLID_NUMIATUBEGADGET,
                                   NqDispatch,
                                   (int)sizeof(NqNUMIATUBEGADDATA),
                                   "n3iatube",
                                   "nqanalytictools",
                                   locale,
                                   NqS_COUNT,
                                   NULL,
                                   NULL};
    return NqRegisterNumInteractorGadgetClass(app) && NqClassRegister(app, &def, &gad_reg);
}
