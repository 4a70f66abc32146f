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

#include "oops/nqattrtable.h"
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

int interactor_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = (NqOBJ *)NqHoldLive(&gdata(cl, obj)->interactor); // a deleted one is forgotten
    return 1;
}

int interactor_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqHoldKeep(&gdata(cl, obj)->interactor, *(NqOBJ **)v);
    return 1;
}

// The links are kept as they are (the bar that hands them outlives the strip); the interactor
// is held; the packer is the strip's own.
const NqTAGNAME iagad_attrs[] = {
    NqField("UnitConverter", NqIAGADA_UnitConverter, NqTID_OBJECT, NqIN(IaGadData, unitconverter)),
    NqField("Gmanager", NqIAGADA_Gmanager, NqTID_OBJECT, NqIN(IaGadData, gmanager)).readonly(),
    NqAccess("Interactor", NqIAGADA_Interactor, NqTID_OBJECT, interactor_get, interactor_set),
    NqField("Prims", NqIAGADA_Prims, NqTID_OBJECT, NqIN(IaGadData, prims)),
    NqField("CurrentLayer", NqIAGADA_CurrentLayer, NqTID_OBJECT, NqIN(IaGadData, layer)),
    NqField("Animator", NqIAGADA_Animator, NqTID_OBJECT, NqIN(IaGadData, animator)),
    NqTAGNAME{},
};
const NqATTRCLASS iagad_class = {iagad_attrs, nullptr, "InteractorGadget", nullptr, nullptr, nullptr};

// The strip is made with its packer under the strip's parent; a strip whose packer cannot be
// made is deleted (NULL).
void *iagad_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &iagad_class);
    if (o && !nqhost::make_packer(&gdata(cl, o)->gmanager, NqPAOF_HORIZONTAL, NqTagVal(tags, NqWGA_Parent, NULL))) {
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// A copy holds the same interactor and has a packer of its own.
void *iagad_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &iagad_class);
    if (!c) return NULL;
    IaGadData *d = gdata(cl, c);
    d->interactor = NqKEPTHOLD{};
    NqHoldKeep(&d->interactor, NqHoldLive(&gdata(cl, obj)->interactor));
    NqOBJ *parent = nullptr;
    NqGetAttrs(obj, NqWGA_Parent, &parent, NqTAG_END);
    if (!nqhost::make_packer(&gdata(cl, c)->gmanager, NqPAOF_HORIZONTAL, parent)) {
        NqObjectDelete(c);
        return NULL;
    }
    return c;
}

void iagad_destroy(NqCLASS *cl, NqOBJ *obj)
{
    NqHoldDrop(&gdata(cl, obj)->interactor);
    nqhost::release_packer(&gdata(cl, obj)->gmanager);
}

} // namespace

static void *iagad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return iagad_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_COPY) return iagad_copy(cl, obj, p1, p2, p3);
    if (method == NqRM_SET) {
        // What the SET announced may delete the strip: then nothing follows.
        NqHeld held(obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &iagad_class, &answer);
        if (!held.deleted()) nqhost::follow_parent(gdata(cl, obj)->gmanager, (NqTAG *)p3);
        return answer;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &iagad_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&iagad_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: iagad_destroy(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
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
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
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

static const NqTAGNAME controlgad_attrs[] = {
    NqField("ShowAccept", NqIACONTROLGADA_ShowAccept, NqTID_BOOLEAN, NqIN(ControlGadData, show_accept)),
    NqField("ShowCancel", NqIACONTROLGADA_ShowCancel, NqTID_BOOLEAN, NqIN(ControlGadData, show_cancel)),
    NqTAGNAME{},
};
static const NqATTRCLASS controlgad_class = {controlgad_attrs, nullptr, "ControlGadget", nullptr, nullptr, nullptr};

static void *controlgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &controlgad_class, &answer)) return answer;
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
