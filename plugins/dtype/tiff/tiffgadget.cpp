// The TIFF settings gadget ("gadget", 2716, a data-type gadget 554): a check box for the alpha
// channel and two radio buttons for the bit depth of the TIFF output it shows. It follows that
// output: a change of its settings is shown at once, and a choice in the panel is written to it.
#include <initializer_list>

#include "nqdtype/nqdtypegadget.h"
#include "nqgad/nqvalgad.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "oops/nqwidget.h"
#include "plugins/dtype/nqoptgadgets.h"
#include "plugins/dtype/tiff/nqtifffmt.h"

namespace {

NqCLASSREG gadget_reg;

NqLOCALE texts[] = {
    {(char *)"Tiff", (char *)"Tiff", 0},
    {(char *)"AlphaChannel", (char *)"Alpha Channel", 0},
    {(char *)"AlphaChannelTip", (char *)"Check if the image contains an alpha channel", 0},
    {(char *)"Mode1", (char *)"8 Bits/Channel", 0},
    {(char *)"Mode1Tip", (char *)"8 bit color resolution", 0},
    {(char *)"Mode2", (char *)"16 Bits/Channel", 0},
    {(char *)"Mode2Tip", (char *)"16 bit color resolution", 0},
};
constexpr int kTexts = int(sizeof texts / sizeof texts[0]);
static_assert(kTexts == 7, "the gadget's catalogue");
// The radio buttons' tips and labels, which the buttons keep as given: the catalogue's texts,
// set at registration.
const char *mode_tips[3], *mode_labels[3];

struct GadgetData {
    NqOBJ *window;
    NqKEPTHOLD alpha, mode; // the check box and the radio buttons, held from creation to deletion
    NqKEPTHOLD model;       // the output followed (NULL once it is deleted)
    NqOBJ *compression;     // no widget of its own
    NqOBJ *packer;
    NqOBJ *obj;
    NqINT undo_active;
};

GadgetData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<GadgetData *>(NqCL_IADDR(cl, obj)); }

NqOBJ *live(NqKEPTHOLD &h) { return (NqOBJ *)NqHoldLive(&h); }

// ---- the output shown ----

// The output shown.
NqOBJ *shown(NqCLASS *cl, NqOBJ *obj) { return shownModel(obj, &Data(cl, obj)->model, NqCLID_TIFFOUTPUT); }

// Before the widget takes another model: the old one is no longer followed.
int model_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    if (!leaveModel(obj, &Data(cl, obj)->model, NqCLID_TIFFOUTPUT, (NqOBJ *)given->value)) return 0;
    return 1;
}

// ---- attributes ----

// After the superclass took them: a new model is followed, a new parent goes to both widgets.
void gadget_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    GadgetData *d = Data(cl, obj);
    if (const NqTAG *m = NqTagFind(NqWGA_Model, taken)) {
        takeModel(obj, &d->model, NqCLID_TIFFOUTPUT, (NqOBJ *)m->value);
    }
    const NqTAG *p = NqTagFind(NqWGA_Parent, taken);
    if (!p) return;
    d->window = (NqOBJ *)p->value;
    for (NqKEPTHOLD *h : {&d->alpha, &d->mode})
        if (NqOBJ *w = live(*h)) NqSetAttrs(w, NqWGA_Parent, d->window, NqTAG_END);
}

const NqTAGNAME gadget_attrs[] = {
    NqFollowed("Model", NqWGA_Model, NqTID_OBJECT, model_before),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT),
    NqTableEnd().quiet(),
};
const NqATTRCLASS gadget_class = {gadget_attrs, nullptr, "TiffGadget", nullptr, gadget_changed, nullptr};

// ---- showing the output ----

void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *model = visibleModel(obj, &Data(cl, obj)->model, NqCLID_TIFFOUTPUT);
    if (!model) return nullptr;
    NqHeld held(obj);
    GadgetData *d = Data(cl, obj);
    const NqINT tag = NqWordToInt(p3);
    if (tag == 0 || tag == TIFFOUTPUT_HasAlpha) updateCheckBoxGadget(live(d->alpha), TIFFOUTPUT_HasAlpha, model);
    if (held.deleted()) return nullptr;
    if (tag == 0 || tag == TIFFOUTPUT_Mode) updateRadioButtonGadget(live(d->mode), TIFFOUTPUT_Mode, model);
    if (held.deleted()) return nullptr;
    return NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
}

// A choice in the panel: the output's value, written as one edit of that output alone.
void *choose(NqCLASS *cl, NqOBJ *obj, NqINT tag, void *event, void *value)
{
    NqOBJ *model = shown(cl, obj);
    if (!model) return nullptr;
    setModelChoice(obj, model, tag, event, value, &Data(cl, obj)->undo_active);
    return obj;
}

// ---- creation and deletion ----

void *gadget_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *parent = settingsGadgetWindow(__FILE__, __LINE__, tags);
    if (!parent) return nullptr;
    // The superclass takes the creation's tags (the parent, the model); the output given as the
    // model is followed from here on.
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return nullptr;
    GadgetData *d = Data(cl, o);
    d->obj = o;
    d->window = parent;
    NqGetAttrs(o, NqDTYPEGA_GManager, &d->packer, NqTAG_END);
    NqHoldKeep(&d->alpha, createCheckBoxGadget(NqClassRegText(&gadget_reg, 1), NqClassRegText(&gadget_reg, 2), parent,
                                               o, TIFFGADGET_ALPHACHANGED, d->packer));
    NqHoldKeep(&d->mode, createRadioButtonGadget(mode_tips, mode_labels, parent, o, TIFFGADGET_MODECHANGED, d->packer));
    if (!live(d->alpha) || !live(d->mode)) {
        NqObjectDelete(o);
        NqFAIL(nullptr, "The TIFF settings gadget could not make its widgets");
    }
    takeModel(o, &d->model, NqCLID_TIFFOUTPUT, (NqOBJ *)NqTagVal(tags, NqWGA_Model, nullptr));
    return o;
}

void release(NqCLASS *cl, NqOBJ *obj)
{
    GadgetData *d = Data(cl, obj);
    dropModel(obj, &d->model, NqCLID_TIFFOUTPUT);
    if (NqOBJ *w = live(d->alpha)) deleteMapping(w, obj, TIFFGADGET_ALPHACHANGED);
    if (NqOBJ *w = live(d->mode)) deleteMapping(w, obj, TIFFGADGET_MODECHANGED);
    NqHoldDrop(&d->alpha);
    NqHoldDrop(&d->mode);
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return gadget_create(cl, obj, p1, p2, (NqTAG *)p3); // sent to the class
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&gadget_reg);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_COPY: {
        // A copy makes widgets of its own only when it is created; it shows no model yet.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gadget_class);
        if (!c) return nullptr;
        GadgetData *d = Data(cl, c);
        d->alpha.obj = d->mode.obj = d->model.obj = nullptr;
        d->obj = c;
        NqSetAttrs(c, NqWGA_Model, nullptr, NqTAG_END);
        return c;
    }
    case NqRM_DELETE:
        release(cl, obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    case TIFFGADGET_ALPHACHANGED: return choose(cl, obj, TIFFOUTPUT_HasAlpha, p1, p3);
    case TIFFGADGET_MODECHANGED: return choose(cl, obj, TIFFOUTPUT_Mode, p1, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterTiffSettingsGadgetClass(NqAPP *app)
{
    if (gadget_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_DTYPEGADGET,
                                   NqCLID_TIFFGADGET,
                                   gadget_dispatch,
                                   (int)sizeof(GadgetData),
                                   "gadget",
                                   "nqtifffmt",
                                   texts,
                                   kTexts,
                                   nullptr,
                                   "Nordquil"};
    if (!NqRegisterDtypeGadgetClass(app) || !NqRegisterRadioButtonClass(app) || !RegisterTiffOutputClass(app) ||
        !NqRegisterOutputGadgetClass(app))
        return 0;
    if (!NqClassRegister(app, &def, &gadget_reg)) return 0;
    mode_tips[0] = NqClassRegText(&gadget_reg, 4);
    mode_tips[1] = NqClassRegText(&gadget_reg, 6);
    mode_labels[0] = NqClassRegText(&gadget_reg, 3);
    mode_labels[1] = NqClassRegText(&gadget_reg, 5);
    NqSendClassMsgA3(NqCLID_OUTPUTGADGET, NqOUTPGADCM_REGISTERFORMAT, NqIntToWord(NqCLID_TIFFGADGET),
                     NqIntToWord(NqCLID_TIFFOUTPUT), NqClassRegText(&gadget_reg, 0));
    return 1;
}
