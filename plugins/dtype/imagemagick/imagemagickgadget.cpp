// The ImageMagick settings gadget ("nqimagemagickgd", 2960, a data-type gadget 554): one slider
// for the quality of the ImageMagick output settings it shows. It follows those settings: a
// change of them is shown at once, and a move of the slider is written to them as one edit.
#include "nqcode/nqmacro.h"
#include "nqdtype/nqdtypegadget.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "oops/nqwidget.h"
#include "plugins/dtype/nqoptgadgets.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"

namespace {

NqCLASSREG gadget_reg;

enum { NqS_IMAGEMAGICK, NqS_QUALITY, NqS_QUALITY_TIP };
NqLOCALE texts[] = {
    {(char *)"IMAGEMAGICK", (char *)"IMAGEMAGICK", 0},
    {(char *)"Quality", (char *)"Quality:", 0},
    {(char *)"QualityTip", (char *)"IMAGEMAGICK Quality", 0},
};
constexpr int kTexts = int(sizeof texts / sizeof texts[0]);
static_assert(kTexts == 3, "the gadget's catalogue");

const char kHelp[] = "models/outputs/IMAGEMAGICK";

struct GadgetData {
    NqOBJ *window;
    NqKEPTHOLD gad_quality; // the slider, held from creation to deletion
    NqKEPTHOLD model;       // the settings followed (NULL once they are deleted)
    NqINT undo_active;      // the edit bracket of a drag
};

GadgetData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<GadgetData *>(NqCL_IADDR(cl, obj)); }

NqOBJ *slider_of(GadgetData *d) { return (NqOBJ *)NqHoldLive(&d->gad_quality); }

// ---- the settings shown ----

// The settings shown.
NqOBJ *shown(NqCLASS *cl, NqOBJ *obj) { return shownModel(obj, &Data(cl, obj)->model, NqCLID_IMAGEMAGICKSETTINGS); }

// Before the widget takes other settings: the old ones are no longer followed, and a drag open
// on them is closed.
int model_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    if (!leaveModel(obj, &Data(cl, obj)->model, NqCLID_IMAGEMAGICKSETTINGS, (NqOBJ *)given->value)) return 0;
    Data(cl, obj)->undo_active = 0;
    return 1;
}

// ---- attributes ----

// After the superclass took them: new settings are followed, a new parent goes to the slider.
void gadget_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    GadgetData *d = Data(cl, obj);
    if (const NqTAG *m = NqTagFind(NqWGA_Model, taken)) {
        takeModel(obj, &d->model, NqCLID_IMAGEMAGICKSETTINGS, (NqOBJ *)m->value);
    }
    const NqTAG *p = NqTagFind(NqWGA_Parent, taken);
    if (!p || (NqOBJ *)p->value == d->window) return;
    d->window = (NqOBJ *)p->value;
    if (NqOBJ *s = slider_of(d)) NqSetAttrs(s, NqWGA_Parent, d->window, NqTAG_END);
}

const NqTAGNAME gadget_attrs[] = {
    NqFollowed("Model", NqWGA_Model, NqTID_OBJECT, model_before),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT),
    NqTableEnd().quiet(),
};
const NqATTRCLASS gadget_class = {gadget_attrs, nullptr, "ImageMagickGadget", nullptr, gadget_changed, nullptr};

// ---- showing the settings, taking the slider's moves ----

void *update(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqINT visible = 0;
    NqGetAttrs(obj, NqWGA_Visible, &visible, NqTAG_END);
    if (!visible) return nullptr;
    NqHeld held(obj);
    NqINT quality = 0;
    if (NqOBJ *model = shown(cl, obj)) NqGetAttrs(model, NqIMAGEMAGICKOSETA_Quality, &quality, NqTAG_END);
    if (NqOBJ *s = slider_of(Data(cl, obj))) NqSetAttrs(s, NqGSLA_Level, NqIntToWord(quality), NqTAG_END);
    if (held.deleted()) return nullptr;
    return NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
}

// A move of the slider: the quality, written as one edit of these settings alone. A press, or a
// level the settings have, writes nothing.
void *quality_changed(NqCLASS *cl, NqOBJ *obj, void *event, void *value)
{
    NqOBJ *model = shown(cl, obj);
    if (!model) return nullptr;
    NqINT now = 0;
    NqGetAttrs(model, NqIMAGEMAGICKOSETA_Quality, &now, NqTAG_END);
    if (now == NqWordToInt(value)) return obj;
    NqHeld held(obj);
    NqOBJ *layer = nullptr;
    NqGetAttrs(obj, NqDTYPEGA_Layer, &layer, NqTAG_END);
    NqSetModelAttributeFromGadgetEvent(model, layer, nullptr, NqIMAGEMAGICKOSETA_Quality, value, NqMCTP_INT,
                                       NqWordToInt(event), 1, &Data(cl, obj)->undo_active);
    return obj;
}

// ---- creation and deletion ----

// The slider's range is the bound of the settings' quality row.
void quality_range(NqINT *min, NqINT *max)
{
    const NqATTRCLASS *ac = NqAttrClassOf(NqClassFind(NqCLID_IMAGEMAGICKSETTINGS));
    const NqTAGNAME *row = ac ? NqAttrRow(ac, NqIMAGEMAGICKOSETA_Quality) : nullptr;
    *min = row && (row->bound & NqAB_LOW) ? (NqINT)row->low : 0;
    *max = row && (row->bound & NqAB_HIGH) ? (NqINT)row->high : 100;
}

void *gadget_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return nullptr;
    GadgetData *d = Data(cl, o);
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, nullptr);
    NqOBJ *gm = nullptr;
    NqGetAttrs(o, NqDTYPEGA_GManager, &gm, NqTAG_END);
    NqINT min, max;
    quality_range(&min, &max);
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SLIDER, NqWGA_Parent, d->window, NqGA_Text,
                                       NqClassRegText(&gadget_reg, NqS_QUALITY), NqGA_ToolTip,
                                       NqClassRegText(&gadget_reg, NqS_QUALITY_TIP), NqGSLA_Min, NqIntToWord(min),
                                       NqGSLA_Max, NqIntToWord(max), NqWGA_HelpURL, kHelp, NqTAG_END);
    if (!s) {
        NqSetAttrs(o, NqWGA_Parent, nullptr, NqTAG_END);
        NqObjectDelete(o);
        NqFAIL(nullptr, "The ImageMagick settings gadget could not make its slider");
    }
    NqHoldKeep(&d->gad_quality, s);
    if (gm) NqSendMsg(gm, NqGMM_INSERT, NqGMA_Slave, s, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqTAG_END);
    NqSendMsg(s, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
              NqIntToWord(NqIMAGEMAGICKSETGDM_QUALITYCHANGED), NqTAG_END);
    takeModel(o, &d->model, NqCLID_IMAGEMAGICKSETTINGS, (NqOBJ *)NqTagVal(tags, NqWGA_Model, nullptr));
    return o;
}

void release(NqCLASS *cl, NqOBJ *obj)
{
    GadgetData *d = Data(cl, obj);
    dropModel(obj, &d->model, NqCLID_IMAGEMAGICKSETTINGS);
    deleteMapping(slider_of(d), obj, NqIMAGEMAGICKSETGDM_QUALITYCHANGED);
    NqHoldDrop(&d->gad_quality);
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
        // A copy has no slider of its own and shows no settings.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gadget_class);
        if (!c) return nullptr;
        Data(cl, c)->gad_quality.obj = Data(cl, c)->model.obj = nullptr;
        Data(cl, c)->undo_active = 0;
        NqSetAttrs(c, NqWGA_Model, nullptr, NqTAG_END);
        return c;
    }
    case NqRM_DELETE:
        release(cl, obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, p1, p2, p3);
    case NqIMAGEMAGICKSETGDM_QUALITYCHANGED: return quality_changed(cl, obj, p1, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterImageMagickSettingsGadgetClass(NqAPP *app)
{
    if (gadget_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_DTYPEGADGET,
                                   NqCLID_IMAGEMAGICKSETTINGSGADGET,
                                   gadget_dispatch,
                                   (int)sizeof(GadgetData),
                                   "nqimagemagickgd",
                                   "nqimagemagick",
                                   texts,
                                   kTexts,
                                   nullptr,
                                   "Nordquil"};
    if (!NqRegisterDtypeGadgetClass(app) || !NqRegisterImageMagickSettingsClass(app) ||
        !NqRegisterOutputGadgetClass(app))
        return 0;
    if (!NqClassRegister(app, &def, &gadget_reg)) return 0;
    NqSendClassMsgA3(NqCLID_OUTPUTGADGET, NqOUTPGADCM_REGISTERFORMAT, NqIntToWord(NqCLID_IMAGEMAGICKSETTINGSGADGET),
                     NqIntToWord(NqCLID_IMAGEMAGICKSETTINGS), NqClassRegText(&gadget_reg, NqS_IMAGEMAGICK));
    return 1;
}
