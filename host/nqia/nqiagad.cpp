// The host's interactor gadget (1320, "nqiagad"): the strip a bar shows while an interactor
// runs. Each instance owns the horizontal packer its subclasses put their widgets into and
// keeps what the bar hands it; it shows nothing of its own, so it wants no update.
// Its two bases of the bars' gadgets live here too: the numeric gadget (1323, "nqianumgad")
// of the status bar and the control gadget (1342, "nqiacontrolgad") of the control bar, which
// keeps whether its strip offers accept and cancel.
#include "nqia/nqiagad.h"

#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"

#include "nqwin/nqpackedwidget.h"

#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"

namespace {

struct IaGadData {
    NqOBJ *gmanager;
    NqOBJ *unitconverter, *prims, *layer, *animator;
    NqKEPTHOLD interactor; // held: its layer may replace it while the strip shows
};

struct ControlGadData {
    NqBOOL show_accept, show_cancel;
};

NqCLASSREG iagad_reg, numgad_reg, controlgad_reg;

IaGadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (IaGadData *)NqCL_IADDR(cl, obj); }

NqOBJ **field(IaGadData *d, NqINT tag)
{
    switch (tag) {
    case NqIAGADA_UnitConverter: return &d->unitconverter;
    case NqIAGADA_Prims: return &d->prims;
    case NqIAGADA_CurrentLayer: return &d->layer;
    case NqIAGADA_Animator: return &d->animator;
    default: return nullptr;
    }
}

void *iagad_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    IaGadData *d = gdata(cl, obj);
    NqOBJ *const unset = (NqOBJ *)d, *interactor = unset;
    void *result = nqhost::packed_widget_set(cl, obj, tags, creating, d->gmanager, [d, &interactor](NqINT tag) {
        return tag == NqIAGADA_Interactor ? &interactor : field(d, tag);
    });
    if (interactor != unset) NqHoldKeep(&d->interactor, interactor);
    return result;
}

void *iagad_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    IaGadData *d = gdata(cl, obj);
    NqOBJ *interactor = (NqOBJ *)NqHoldLive(&d->interactor); // a deleted one is forgotten
    return nqhost::packed_widget_get(cl, obj, tags, NqIAGADA_Gmanager, &d->gmanager, [d, &interactor](NqINT tag) {
        return tag == NqIAGADA_Interactor ? &interactor : field(d, tag);
    });
}

void *iagad_create(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqOBJ *o = nqhost::create_packed_widget(cl, obj, method, p1, p2, (NqTAG *)p3, NqPAOF_HORIZONTAL,
                                            [cl](NqOBJ *w) { return &gdata(cl, w)->gmanager; });
    if (o) iagad_set(cl, o, (NqTAG *)p3, true);
    return o;
}

void iagad_destroy(NqCLASS *cl, NqOBJ *obj)
{
    NqHoldDrop(&gdata(cl, obj)->interactor);
    nqhost::release_packer(&gdata(cl, obj)->gmanager);
}

} // namespace

static void *iagad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return iagad_create(cl, obj, method, p1, p2, p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&iagad_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: iagad_destroy(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return iagad_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return iagad_get(cl, obj, (NqTAG *)p3);
    case NqIAGADM_NEEDSUPDATE: return NULL; // the base shows nothing of its own
    case NqIAGADM_DOUPDATE: return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterInteractorGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_WIDGET,  NqCLID_INTERACTORGADGET,
                                   iagad_dispatch, (int)sizeof(IaGadData),
                                   "nqiagad",      "nqia",
                                   NULL,           0,
                                   NULL,           NULL};
    return NqRegisterWidgetClass(app) && NqRegisterPackerClass(app) && NqClassRegister(app, &def, &iagad_reg);
}

static void *numgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&numgad_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterNumInteractorGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTERACTORGADGET,
                                   NqCLID_NUMINTERACTORGADGET,
                                   numgad_dispatch,
                                   0,
                                   "nqianumgad",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterInteractorGadgetClass(app) && NqClassRegister(app, &def, &numgad_reg);
}

static void *controlgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    if (method == NqRM_CREATE) { // sent to the class
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ControlGadData *d = (ControlGadData *)NqCL_IADDR(cl, o);
        d->show_accept = (NqBOOL)NqWordToInt(NqTagVal(tags, NqIACONTROLGADA_ShowAccept, NULL));
        d->show_cancel = (NqBOOL)NqWordToInt(NqTagVal(tags, NqIACONTROLGADA_ShowCancel, NULL));
        return o;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&controlgad_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqIACONTROLGADM_ACCEPT || method == NqIACONTROLGADM_CANCEL) {
        NqOBJ *ia = NULL;
        NqGetAttrs(obj, NqIAGADA_Interactor, &ia, NqTAG_END);
        if (!ia) return NULL;
        return method == NqIACONTROLGADM_ACCEPT ? NqIaAcceptStep(ia, NULL)
                                                : NqSendMsgA3(ia, NqIAM_CANCEL, NULL, NULL, NULL);
    }
    if (method == NqRM_GET) {
        ControlGadData *d = (ControlGadData *)NqCL_IADDR(cl, obj);
        NqTAG *t;
        void *result = NULL;
        if ((t = NqTagFind(NqIACONTROLGADA_ShowAccept, tags)) != NULL && t->value) {
            *(NqBOOL *)t->value = d->show_accept;
            result = t;
        }
        if ((t = NqTagFind(NqIACONTROLGADA_ShowCancel, tags)) != NULL && t->value) {
            *(NqBOOL *)t->value = d->show_cancel;
            result = t;
        }
        void *up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return up ? up : result;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterIaControlGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTERACTORGADGET,
                                   NqCLID_IACONTROLGADGET,
                                   controlgad_dispatch,
                                   (int)sizeof(ControlGadData),
                                   "nqiacontrolgad",
                                   "nqia",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterInteractorGadgetClass(app) && NqClassRegister(app, &def, &controlgad_reg);
}
