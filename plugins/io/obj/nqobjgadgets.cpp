// The value widgets of the OBJ options gadgets and the engine both gadgets run on: the packers
// and widgets a table names, their refresh from the model, the model written from the widgets'
// changes, and the widgets greyed while the option they depend on is off.
#include <string.h>

#include "nqgad/nqvalgad.h"
#include "nqobjgadget.h"
#include "nqobjpriv.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqpackedgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"

namespace nqobj {

namespace {

void map_to(NqOBJ *gadget, NqOBJ *mapObj, NqINT mapMsg)
{
    NqSendMsg(gadget, NqWGM_MAPCHANGES, NqWGA_MapToObj, mapObj, NqWGA_MapToMethod, NqIntToWord(mapMsg), NqTAG_END);
}

void insert(NqOBJ *packer, NqOBJ *slave, int flags, int anchor)
{
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor,
              NqIntToWord(anchor), NqTAG_END);
}

} // namespace

NqOBJ *createFloatGadget(const char *text, const char *toolTip, double min, double max, int numDecimals, NqOBJ *parent,
                         NqOBJ *mapObj, NqINT mapMsg, NqOBJ *packer)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(
        NqCLID_FLOATGADGET, NqWGA_Parent, parent, NqGA_Text, text, NqGA_ToolTip, toolTip, NqFLGA_Min, &min, NqFLGA_Max,
        &max, numDecimals >= 0 ? NqFLGA_NumDecimals : NqTAG_IGNORE, NqIntToWord(numDecimals), NqTAG_END);
    if (!g) return NULL;
    map_to(g, mapObj, mapMsg);
    insert(packer, g, 2, 9);
    return g;
}

NqOBJ *createFloatDisplayGadget(const char *text, const char *toolTip, int numDecimals, NqOBJ *parent, NqOBJ *packer)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, parent, NqGA_Text, text, NqGA_ToolTip, toolTip,
                                       NqFLGA_ReadOnly, NqIntToWord(1), NqFLGA_NoSlider, NqIntToWord(1),
                                       numDecimals >= 0 ? NqFLGA_NumDecimals : NqTAG_IGNORE, NqIntToWord(numDecimals),
                                       NqTAG_END);
    if (g) insert(packer, g, 2, 9);
    return g;
}

// This plug-in's check boxes: the text beside the box, expanding and filling across, aligned.
NqOBJ *createCheckBoxGadget(const char *text, const char *toolTip, NqOBJ *parent, NqOBJ *mapObj, NqINT mapMsg,
                            NqOBJ *packer)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, parent, NqGA_Text, text, NqGA_ToolTip, toolTip,
                                       NqOGA_PlaceText, NqIntToWord(0), NqTAG_END);
    if (!g) return NULL;
    map_to(g, mapObj, mapMsg);
    insert(packer, g, 3, 9);
    return g;
}

NqOBJ *createCycleGadget(const char *text, const char *toolTip, const NqINT *values, const char *const *labels,
                         NqOBJ *parent, NqOBJ *mapObj, NqINT mapMsg, NqOBJ *packer)
{
    NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_ENUMCYCLE, NqWGA_Parent, parent, NqGA_Text, text, NqGA_ToolTip, toolTip,
                                       NqENUMCYCLEA_Values, values, NqENUMCYCLEA_Labels, labels, NqTAG_END);
    if (!g) return NULL;
    map_to(g, mapObj, mapMsg);
    insert(packer, g, 3, 9);
    return g;
}

void updateFloatGadget(NqOBJ *gadget, NqINT tag, NqOBJ *obj)
{
    if (!gadget) return;
    double v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    NqSetAttrs(gadget, NqFLGA_Float, &v, NqTAG_END);
}

void updateCheckBoxGadget(NqOBJ *gadget, NqINT tag, NqOBJ *obj)
{
    if (!gadget) return;
    NqINT v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    NqSetAttrs(gadget, NqGCBA_Checked, NqIntToWord(v), NqTAG_END);
}

void updateCycleGadget(NqOBJ *gadget, NqINT tag, NqOBJ *obj)
{
    if (!gadget) return;
    NqINT v = 0;
    NqGetAttrs(obj, tag, &v, NqTAG_END);
    NqSetAttrs(gadget, NqENUMCYCLEA_Active, NqIntToWord(v), NqTAG_END);
}

void deleteMapping(NqOBJ *gadget, NqOBJ *obj, NqINT msg)
{
    if (!gadget) return;
    NqSendMsg(gadget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(msg), NqTAG_END);
}

namespace {

GadgetData *g_data(NqCLASS *cl, NqOBJ *obj) { return (GadgetData *)NqCL_IADDR(cl, obj); }

// The option widgets go along with a new window and show Disabled and Conflict; the gadget's
// place is its outer packer's.
struct Frame : nqpacked::Plain<Frame> {
    using Data = GadgetData;
    template <class F>
    static void widgets(Data *d, F f)
    {
        for (NqOBJ *w : d->widgets)
            if (w) f(w);
    }
};
using nqpacked::follow_model;

const NqATTRCLASS gadget_class = {
    nqpacked::Rows<Frame>::table, nullptr, "OBJ options gadget", nullptr, nullptr, nullptr};

NqOBJ *make_packer(int anchor)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqPA_Anchor, NqIntToWord(anchor),
                                   NqTAG_END);
}

// The packers and widgets of the table; false when one cannot be made.
bool build(const GadgetDef &def, NqOBJ *o, GadgetData *d)
{
    for (int i = 0; i < def.packer_count; i++) {
        const PackerRow &p = def.packers[i];
        NqOBJ *packer = make_packer(p.anchor);
        if (!packer) return false;
        d->packers[i] = packer;
        if (p.into < 0) {
            NqSendMsgA3(packer, NqRM_REF, NULL, NULL, NULL);
            d->packer = packer;
            continue;
        }
        NqSendMsg(d->packers[p.into], NqGMM_INSERT, NqGMA_Slave, packer, NqPA_PackFlags, NqIntToWord(p.flags),
                  NqPA_Anchor, NqIntToWord(9), p.pad_y ? NqPA_PadY : NqTAG_IGNORE, NqIntToWord(p.pad_y),
                  p.ipad_x ? NqPA_IPadX : NqTAG_IGNORE, NqIntToWord(p.ipad_x), NqTAG_END);
    }
    const NqCLASSREG *reg = def.reg;
    for (int i = 0; i < def.count; i++) {
        const WidgetRow &r = def.rows[i];
        NqOBJ *into = d->packers[r.packer];
        const char *label = NqClassRegText(reg, r.label), *tip = NqClassRegText(reg, r.tip);
        NqOBJ *w = NULL;
        switch (r.kind) {
        case WK_FLOAT: w = createFloatGadget(label, tip, r.min, r.max, r.decimals, d->window, o, r.method, into); break;
        case WK_CHECK: w = createCheckBoxGadget(label, tip, d->window, o, r.method, into); break;
        case WK_CYCLE:
            for (int k = 0; k < r.value_count && k < kMaxLabels; k++)
                d->labels[i][k] = NqClassRegText(reg, r.first_label + k);
            d->labels[i][r.value_count < kMaxLabels ? r.value_count : kMaxLabels] = NULL;
            w = createCycleGadget(label, tip, r.values, d->labels[i], d->window, o, r.method, into);
            break;
        }
        if (!w) return false;
        d->widgets[i] = w;
    }
    return true;
}

NqOBJ *model_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *model = NULL;
    NqTAG ask[] = {{NqWGA_Model, &model}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    return model;
}

// The widgets that depend on widget `source` greyed from the model's value.
void grey(const GadgetDef &def, GadgetData *d, NqOBJ *model, int source)
{
    for (int g = 0; g < def.grey_count; g++) {
        const GreyRow &row = def.greys[g];
        if (row.source != source || !d->widgets[row.target]) continue;
        NqINT v = 0;
        NqGetAttrs(model, def.rows[source].model_tag, &v, NqTAG_END);
        NqSetAttrs(d->widgets[row.target], NqGA_Disabled, NqIntToWord(v == row.off_value), NqTAG_END);
    }
}

void *update(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    GadgetData *d = g_data(cl, obj);
    NqOBJ *model = model_of(cl, obj);
    if (!model) return NqIntToWord(1);
    for (int i = 0; i < def.count; i++) {
        const WidgetRow &r = def.rows[i];
        if (tag != 0 && tag != r.model_tag) continue;
        switch (r.kind) {
        case WK_FLOAT: updateFloatGadget(d->widgets[i], r.model_tag, model); break;
        case WK_CHECK: updateCheckBoxGadget(d->widgets[i], r.model_tag, model); break;
        case WK_CYCLE: updateCycleGadget(d->widgets[i], r.model_tag, model); break;
        }
        grey(def, d, model, i);
    }
    return obj;
}

// A widget's change: its value goes to the model (which tells the gadget back).
void *changed(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, int row, int event, void *value)
{
    GadgetData *d = g_data(cl, obj);
    const WidgetRow &r = def.rows[row];
    NqOBJ *w = d->widgets[row];
    NqOBJ *model = model_of(cl, obj);
    if (!w || !model) return obj;
    if (!NqWriteGuardCarriesChange(r.kind == WK_FLOAT ? NqWGK_FLOAT : NqWGK_CHOICE, event, value)) return obj;
    if (r.kind == WK_FLOAT) {
        double v = 0;
        NqGetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
        NqSetAttrs(model, r.model_tag, &v, NqTAG_END);
    } else {
        NqSetAttrs(model, r.model_tag, value, NqTAG_END);
    }
    grey(def, d, model, row);
    return obj;
}

void *create(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *window = (NqOBJ *)NqTagVal((NqTAG *)p3, NqWGA_Parent, NULL);
    if (!window) {
        NqErrPos(def.source, __LINE__);
        Nq_Error("No window for gadget");
        return NULL;
    }
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gadget_class);
    if (!o) return NULL;
    GadgetData *d = g_data(cl, o);
    d->window = window;
    if (!build(def, o, d)) {
        NqObjectDelete(o);
        return NULL;
    }
    d->created = 1;
    follow_model(o, d, model_of(cl, o));
    NqINT realized = 0;
    NqGetAttrs(window, NqWGA_Realized, &realized, NqTAG_END);
    if (realized)
        for (int i = 0; i < def.packer_count; i++)
            if (d->packers[i] && (def.realize & (1u << i))) NqSendMsgA3(d->packers[i], NqWGM_REALIZE, NULL, NULL, NULL);
    NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *destroy(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    GadgetData *d = g_data(cl, obj);
    for (int i = 0; i < def.count; i++) deleteMapping(d->widgets[i], obj, def.rows[i].method);
    nqpacked::let_go<Frame>(obj, d);
    for (NqOBJ *&p : d->packers) p = NULL;
    for (NqOBJ *&w : d->widgets) w = NULL;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

void *gadget_dispatch(const GadgetDef &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return create(def, cl, obj, p1, p2, p3);
    case NqRM_COPY: return nqpacked::copy_of<Frame>(cl, obj, model_of(cl, obj));
    case NqRM_DELETE: return destroy(def, cl, obj, p1, p2, p3);
    case NqRM_UPDATE: return update(def, cl, obj, NqWordToInt(p3));
    case NqWGM_REFRESH: return nqpacked::refresh_packer<Frame>(cl, obj, NULL, NULL, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(def.reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if ((NqOBJ *)cl != obj)
            for (int i = 0; i < def.count; i++)
                if (def.rows[i].method == method) return changed(def, cl, obj, i, NqWordToInt(p1), p3);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace nqobj
