// The tube interactor gadget 2825 ("i3iatube"): the control bar's mode choice and radius field of
// the tube interactor.
#include "plugins/tools/analytictools/i3iatube.h"

#include <stdint.h>

#include <initializer_list>

#include "nqia/nqiagad.h"
#include "nqiagad_util.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/tools/analytictools/nqiatube.h"

namespace {

enum { NqSTR_VIEW, NqSTR_VIEW_TIP, NqS_SIDE, NqS_FRONT, NqS_RADIUS, NqS_RADIUS_TIP, NqS_COUNT };

NqLOCALE locale[NqS_COUNT] = {
    {(char *)"View", (char *)"Mode", 0},     {(char *)"ViewTip", (char *)"Tube mode", 0},
    {(char *)"Sharp", (char *)"Sharp", 0},   {(char *)"Rounded", (char *)"Rounded", 0},
    {(char *)"Radius", (char *)"Radius", 0}, {(char *)"RadiusTip", (char *)"Current radius of the tube", 0},
};

const char *const help = "tools/analytic/TubeTool";

// The choice's labels: the entries' texts, filled at registration.
char *type_labels[3];

NqCLASSREG gad_reg;

NqIATUBEGADDATA *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqIATUBEGADDATA *)NqCL_IADDR(cl, obj); }

NqOBJ *gmanager_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *gm = nullptr;
    NqTAG asked[] = {{NqIAGADA_Gmanager, &gm}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, asked);
    return gm;
}

void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqIATUBEGADDATA *d = gdata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool pass = !creating;
        switch (t->ident) {
        case NqIAGADA_Prims: d->prims = (NqOBJ *)t->value; break;
        case NqIAGADA_Interactor: d->interactor = (NqOBJ *)t->value; break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqIAGADA_UnitConverter:
            if (pass) result = iagad::pass_one(cl, obj, NqRM_SET, t, result);
            pass = false;
            if (d->gad_radius) NqSetAttrs(d->gad_radius, NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        case NqWGA_Orientation: {
            if (pass) result = iagad::pass_one(cl, obj, NqRM_SET, t, result);
            pass = false;
            const NqINT orientation = NqWordToInt(t->value);
            if (orientation == d->orientation) break;
            d->orientation = orientation;
            NqOBJ *gm = gmanager_of(cl, obj);
            iagad::set_anchor(gm, d->type, iagad::anchor_for(orientation));
            iagad::set_anchor(gm, d->gad_radius, iagad::anchor_for(orientation));
            break;
        }
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) {
                pass = false;
                break;
            }
            d->window = (NqOBJ *)t->value;
            for (NqOBJ *w : {d->type, d->gad_radius})
                if (w) NqSetAttrs(w, NqWGA_Parent, t->value, NqTAG_END);
            break;
        default: break;
        }
        if (pass) result = iagad::pass_one(cl, obj, NqRM_SET, t, result);
    }
    return result;
}

void unmap(NqIATUBEGADDATA *d, NqOBJ *obj)
{
    iagad::map_changes(d->type, obj, NqIATUBEGM_SETTYPE, false);
    if (d->gad_radius) {
        NqSetAttrs(d->gad_radius, NqFLGA_UnitConverter, NULL, NqTAG_END);
        iagad::map_changes(d->gad_radius, obj, NqIATUBEGM_SETRADIUS, false);
    }
    NqWriteGuardClose(&d->undo_active, NULL);
    d->type = d->gad_radius = nullptr; // the geometry manager disposes of them
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    NqIATUBEGADDATA *d = gdata(cl, o);
    d->orientation = NqPAOF_HORIZONTAL;
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &d->window, (NqINT)sizeof d->window, NqWGA_Orientation, &d->orientation,
              (NqINT)sizeof d->orientation, NqTAG_END);
    const NqINT anchor = iagad::anchor_for(d->orientation);
    NqOBJ *gm = gmanager_of(cl, o);
    d->type = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, d->window, NqGA_ToolTip,
                                      NqClassRegText(&gad_reg, NqSTR_VIEW_TIP), NqMXILTGA_Labels, type_labels,
                                      NqWGA_HelpURL, help, NqTAG_END);
    iagad::map_changes(d->type, o, NqIATUBEGM_SETTYPE, true);
    d->gad_radius =
        (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE), NqWGA_Parent,
                                d->window, NqGA_Text, NqClassRegText(&gad_reg, NqS_RADIUS), NqGA_ToolTip,
                                NqClassRegText(&gad_reg, NqS_RADIUS_TIP), NqWGA_HelpURL, help, NqTAG_END);
    iagad::map_changes(d->gad_radius, o, NqIATUBEGM_SETRADIUS, true);
    iagad::insert(gm, d->type, anchor);
    iagad::insert(gm, d->gad_radius, anchor);
    set(cl, o, (NqTAG *)p3, true);
    if (!d->type || !d->gad_radius) {
        NqTAG orphan[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA(cl, o, NqRM_SET, orphan);
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

void update(NqIATUBEGADDATA *d, NqINT tag)
{
    if (!d->interactor || !d->prims) return;
    if (tag == 0 || tag == NqIATUBEA_Mode) {
        NqINT mode = 0;
        NqGetAttrs(d->interactor, NqIATUBEA_Mode, &mode, NqTAG_END);
        NqSetAttrs(d->type, NqMXGA_Active, NqIntToWord(mode ? 1 : 0), NqTAG_END);
    }
    if (tag == 0 || tag == NqIATUBEA_Radius) {
        NqFLOAT radius = 0;
        NqGetAttrs(d->interactor, NqIATUBEA_Radius, &radius, NqTAG_END);
        NqSetAttrs(d->gad_radius, NqFLGA_Float, &radius, NqTAG_END);
    }
}

struct RadiusEdit {
    NqIATUBEGADDATA *d;
    const NqFLOATGVAL *v;
};

// A radius change goes to the interactor as the radius it asks for: a relative step moves from
// the interactor's radius, as the recorder carries the value alone.
int write_radius(void *context)
{
    const RadiusEdit *e = (const RadiusEdit *)context;
    NqFLOAT current = 0, radius;
    NqGetAttrs(e->d->interactor, NqIATUBEA_Radius, &current, NqTAG_END);
    if (!iagad::value_of(e->v, current, &radius)) return 0;
    iagad::record_float(gad_reg.app, e->d->interactor, NqIATUBEA_Radius, radius);
    return 1;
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
    NqIATUBEGADDATA *d = gdata(cl, obj);
    switch (method) {
    case NqRM_DELETE: unmap(d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3, false);
    case NqIAGADM_DOUPDATE: update(d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = NqWordToInt(p3);
        if (tag == 0 || tag == NqIATUBEA_Mode || tag == NqIATUBEA_Radius) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIATUBEGM_SETTYPE:
        if (d->interactor && NqWriteGuardCarriesChange(NqWGK_CHOICE, NqWordToInt(p1), p3))
            iagad::record_int(gad_reg.app, d->interactor, NqIATUBEA_Mode, iagad::mode_of_entry(NqWordToInt(p3)));
        return NqIntToWord(1);
    case NqIATUBEGM_SETRADIUS: {
        if (!d->interactor) return obj;
        RadiusEdit edit = {d, (const NqFLOATGVAL *)p3};
        NqWriteGuardEvent(&d->undo_active, NULL, NqWordToInt(p1), NqWGK_FLOAT, p3, write_radius, &edit);
        return obj;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaTubeGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IATUBEGADGET,
                                   NqDispatch,
                                   (int)sizeof(NqIATUBEGADDATA),
                                   "i3iatube",
                                   "nqanalytictools",
                                   locale,
                                   NqS_COUNT,
                                   NULL,
                                   NULL};
    if (gad_reg.cl && NqClassFind(NqCLID_IATUBEGADGET) == gad_reg.cl) return 1;
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app) ||
        !NqClassRegister(app, &def, &gad_reg))
        return 0;
    type_labels[0] = (char *)(intptr_t)NqS_SIDE;
    type_labels[1] = (char *)(intptr_t)NqS_FRONT;
    type_labels[2] = NULL;
    NqLocaleStringArray(type_labels, gad_reg.texts ? gad_reg.texts : locale, 2);
    return 1;
}
