// The lathe interactor gadget 2822 ("i3ialathe"): the control bar's surface-continuity choice of
// the host's lathe interactor.
#include "plugins/tools/analytictools/i3ialathe.h"

#include <stdint.h>

#include "nqia/nqiacreate.h"
#include "nqia/nqiagad.h"
#include "nqiagad_util.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqgadget.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"

namespace {

enum { NqSTR_VIEW, NqSTR_VIEW_TIP, NqS_AXIS, NqS_SMOOTH, NqS_COUNT };

NqLOCALE locale[NqS_COUNT] = {
    {(char *)"Mode", (char *)"Mode", 0},
    {(char *)"Mode", (char *)"Surface continuity", 0},
    {(char *)"Sharp", (char *)"Sharp", 0},
    {(char *)"Smooth", (char *)"Smooth", 0},
};

char *type_labels[3]; // the choice's labels, filled at registration

NqCLASSREG gad_reg;

NqIALATHEGADDATA *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqIALATHEGADDATA *)NqCL_IADDR(cl, obj); }

NqOBJ *gmanager_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *gm = nullptr;
    NqTAG asked[] = {{NqIAGADA_Gmanager, &gm}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, asked);
    return gm;
}

void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqIALATHEGADDATA *d = gdata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        bool pass = !creating;
        switch (t->ident) {
        case NqIAGADA_Prims: d->prims = (NqOBJ *)t->value; break;
        case NqIAGADA_Interactor: d->interactor = (NqOBJ *)t->value; break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        case NqWGA_Orientation: {
            if (pass) result = iagad::pass_one(cl, obj, NqRM_SET, t, result);
            pass = false;
            const NqINT orientation = NqWordToInt(t->value);
            if (orientation == d->orientation) break;
            d->orientation = orientation;
            iagad::set_anchor(gmanager_of(cl, obj), d->type, iagad::anchor_for(orientation));
            break;
        }
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) {
                pass = false;
                break;
            }
            d->window = (NqOBJ *)t->value;
            if (d->type) NqSetAttrs(d->type, NqWGA_Parent, t->value, NqTAG_END);
            break;
        default: break;
        }
        if (pass) result = iagad::pass_one(cl, obj, NqRM_SET, t, result);
    }
    return result;
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    NqIALATHEGADDATA *d = gdata(cl, o);
    d->orientation = NqPAOF_HORIZONTAL;
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &d->window, (NqINT)sizeof d->window, NqWGA_Orientation, &d->orientation,
              (NqINT)sizeof d->orientation, NqTAG_END);
    d->type = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, d->window, NqGA_ToolTip,
                                      NqClassRegText(&gad_reg, NqSTR_VIEW_TIP), NqMXILTGA_Labels, type_labels,
                                      NqWGA_HelpURL, "tools/analytic/LatheTool", NqTAG_END);
    if (!d->type) {
        NqTAG orphan[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA(cl, o, NqRM_SET, orphan);
        NqObjectDelete(o);
        return NULL;
    }
    iagad::map_changes(d->type, o, NqIALATHEGADM_SETTYPE, true);
    iagad::insert(gmanager_of(cl, o), d->type, iagad::anchor_for(d->orientation));
    set(cl, o, (NqTAG *)p3, true);
    return o;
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
    NqIALATHEGADDATA *d = gdata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        iagad::map_changes(d->type, obj, NqIALATHEGADM_SETTYPE, false);
        d->type = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3, false);
    case NqIAGADM_DOUPDATE: {
        const NqINT tag = NqWordToInt(p3);
        if (d->interactor && d->prims && (tag == 0 || tag == NqIALATHEA_Mode)) {
            NqINT mode = 0;
            NqGetAttrs(d->interactor, NqIALATHEA_Mode, &mode, NqTAG_END);
            NqSetAttrs(d->type, NqMXGA_Active, NqIntToWord(mode != 0), NqTAG_END);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = NqWordToInt(p3);
        if (tag == 0 || tag == NqIALATHEA_Mode) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIALATHEGADM_SETTYPE:
        if (d->interactor && NqWriteGuardCarriesChange(NqWGK_CHOICE, NqWordToInt(p1), p3))
            iagad::record_int(gad_reg.app, d->interactor, NqIALATHEA_Mode, iagad::mode_of_entry(NqWordToInt(p3)));
        return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaLatheGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IALATHEGADGET,
                                   NqDispatch,
                                   (int)sizeof(NqIALATHEGADDATA),
                                   "i3ialathe",
                                   "nqanalytictools",
                                   locale,
                                   NqS_COUNT,
                                   NULL,
                                   NULL};
    if (gad_reg.cl && NqClassFind(NqCLID_IALATHEGADGET) == gad_reg.cl) return 1;
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app) ||
        !NqClassRegister(app, &def, &gad_reg))
        return 0;
    type_labels[0] = (char *)(intptr_t)NqS_AXIS;
    type_labels[1] = (char *)(intptr_t)NqS_SMOOTH;
    type_labels[2] = NULL;
    NqLocaleStringArray(type_labels, gad_reg.texts ? gad_reg.texts : locale, 2);
    return 1;
}
