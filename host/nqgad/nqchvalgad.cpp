// The host's channel value gadget (633): the value of an animation channel. Of type
// NqTID_FLOAT (the default) it keeps one float; of type NqTID_VECTOR or NqTID_COLOR_RGB it
// keeps three (NqCHVALGA_Value points to three NqFLOATs) and reports its changes as
// NqVECTGVAL records, with one conflict mark per component.
#include <map>

#include "nqgadprivate.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqattrcheck.h"
#include "oops/nqgadget.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "oops/nqwidget.h"

using namespace nqgad;

namespace {

struct ChannelValueData {
    ValueData value;       // the value widgets' own, first
    NqINT type;            // NqTID_FLOAT, NqTID_VECTOR or NqTID_COLOR_RGB
    NqOBJ *unit_converter; // not referenced
    NqINT unit_type;
    void *channels; // the caller's list of channels
    NqUBYTE show_channels;
    NqINT selected_channel;
    NqUBYTE use_fixed_unit;
    NqINT fixed_unit;
    NqOBJ *select_list; // not referenced
    NqINT channel_name_tag;
    char *value_text, *value_tooltip; // copies
    NqOBJ *animator;                  // not referenced
    NqUBYTE conflict_x, conflict_y, conflict_z;
};

const NqTAGNAME attrs[] = {
    value_row("Value", NqCHVALGA_Value, NqTID_FLOAT),
    NqField("Type", NqCHVALGA_Type, NqTID_INTEGER, NqIN(ChannelValueData, type)),
    NqField("UnitConverter", NqCHVALGA_UnitConverter, NqTID_OBJECT, NqIN(ChannelValueData, unit_converter)),
    NqField("UnitType", NqCHVALGA_UnitType, NqTID_INTEGER, NqIN(ChannelValueData, unit_type)),
    NqField("Channels", NqCHVALGA_Channels, NqTID_LIST, NqIN(ChannelValueData, channels)),
    NqField("ShowChannels", NqCHVALGA_ShowChannels, NqTID_BOOLEAN, NqIN(ChannelValueData, show_channels)),
    NqField("SelectedChannel", NqCHVALGA_SelectedChannel, NqTID_INTEGER, NqIN(ChannelValueData, selected_channel)),
    NqField("UseFixedUnit", NqCHVALGA_UseFixedUnit, NqTID_BOOLEAN, NqIN(ChannelValueData, use_fixed_unit)),
    NqField("FixedUnit", NqCHVALGA_FixedUnit, NqTID_INTEGER, NqIN(ChannelValueData, fixed_unit)),
    NqField("SelectList", NqCHVALGA_SelectList, NqTID_OBJECT, NqIN(ChannelValueData, select_list)),
    NqField("ChannelNameTag", NqCHVALGA_ChannelNameTag, NqTID_TAG, NqIN(ChannelValueData, channel_name_tag)),
    NqField("ValueText", NqCHVALGA_ValueText, NqTID_STRING, NqIN(ChannelValueData, value_text)),
    NqField("ValueToolTip", NqCHVALGA_ValueToolTip, NqTID_STRING, NqIN(ChannelValueData, value_tooltip)),
    NqField("Animator", NqCHVALGA_Animator, NqTID_OBJECT, NqIN(ChannelValueData, animator)),
    NqField("ConflictX", NqCHVALGA_ConflictX, NqTID_BOOLEAN, NqIN(ChannelValueData, conflict_x)),
    NqField("ConflictY", NqCHVALGA_ConflictY, NqTID_BOOLEAN, NqIN(ChannelValueData, conflict_y)),
    NqField("ConflictZ", NqCHVALGA_ConflictZ, NqTID_BOOLEAN, NqIN(ChannelValueData, conflict_z)),
    NqTAGNAME{},
};
const ChannelValueData defaults = {{},      NqTID_FLOAT, nullptr, 0,       nullptr, 0, 0, 0, 0,
                                   nullptr, 0,           nullptr, nullptr, nullptr, 0, 0, 0};
const NqATTRCLASS attr_class = {attrs, &defaults, "ChannelValueGadget", value_init, value_changed, nullptr};
const ValueClass value_class = {NqCLID_CHANNELVALUEGADGET, VK_FLOAT, NqCHVALGA_Value, true, &attr_class, 0, 0};
NqCLASSREG value_reg;

// What a three-component gadget keeps besides the core's state.
struct Triple {
    NqVECTOR value = {0, 0, 0};
    NqVECTGVAL out = {{0, 0, 0}, -1, {0, 0, 0}};
    bool pressed = false;
};
std::map<NqOBJ *, Triple> &triples()
{
    static std::map<NqOBJ *, Triple> t;
    return t;
}

bool is_triple(NqOBJ *obj)
{
    NqINT type = NqTID_FLOAT;
    NqGetAttrs(obj, NqCHVALGA_Type, &type, NqTAG_END);
    return type == NqTID_VECTOR || type == NqTID_COLOR_RGB;
}

void report(NqOBJ *obj, int code, Triple &t)
{
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(code), NqIntToWord(NqWGMAPTYPE_VALUE), &t.out);
}

// A press, release or loss of focus: no change while the user holds the gadget (the moves
// carried the changes), the shown value as typed otherwise.
void *report_event(NqOBJ *obj, int method)
{
    Triple &t = triples()[obj];
    if (method == NqOGM_GADGETDOWN) t.pressed = true;
    t.out = t.pressed ? NqVECTGVAL{{0, 0, 0}, -1, {1, 1, 1}} : NqVECTGVAL{t.value, -1, {0, 0, 0}};
    report(obj, method, t);
    if (method == NqOGM_GADGETUP) t.pressed = false;
    return NqIntToWord(1);
}

// The selected objects' common value of `attribute` (three NqFLOATs each), with a conflict mark
// per component where they differ.
void show_selection(NqOBJ *obj, NqOBJ *list, NqINT attribute)
{
    const int n = NqSelectListCount(list);
    if (n == 0) return;
    NqVECTOR first = {0, 0, 0};
    NqGetAttrs(NqSelectListGet(list, 0), attribute, &first, NqTAG_END);
    bool cx = false, cy = false, cz = false;
    for (int i = 1; i < n; i++) {
        NqVECTOR v = first;
        NqGetAttrs(NqSelectListGet(list, i), attribute, &v, NqTAG_END);
        cx = cx || v.r != first.r;
        cy = cy || v.s != first.s;
        cz = cz || v.t != first.t;
    }
    triples()[obj].value = first;
    NqSetAttrs(obj, NqCHVALGA_ConflictX, NqIntToWord(cx), NqCHVALGA_ConflictY, NqIntToWord(cy), NqCHVALGA_ConflictZ,
               NqIntToWord(cz), NqGA_Conflict, NqIntToWord(cx || cy || cz), NqTAG_END);
}

// The value row keeps one float; of a gadget of three values, NqCHVALGA_Value is read and written
// as three here (how many a row holds follows from NqCHVALGA_Type, which no row can say).
void *triple_attrs(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer = value_dispatch(value_class, cl, obj, method, p1, p2, p3);
    NqTAG *value = p3 ? NqTagFind(NqCHVALGA_Value, (NqTAG *)p3) : NULL;
    if (!value || !is_triple(obj)) return answer;
    Triple &t = triples()[obj];
    // Three values are checked as the one value is: none is taken unless each is finite.
    if (method == NqRM_SET && value->value) {
        NqVECTOR v = *(const NqVECTOR *)value->value;
        if (!NqAttrRefuses(&attr_class, NqCHVALGA_Value, &v.r, 3)) t.value = v;
    } else if (method == NqRM_GET && value->value)
        *(NqVECTOR *)value->value = t.value;
    return answer ? answer : value;
}
} // namespace

static void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&value_reg);
    if ((NqOBJ *)cl == obj) return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqCHVALGM_SETBYSELECTLIST: {
        // p1: the attribute of the selected objects to show; p3: the select list among the tags.
        NqOBJ *list = (NqOBJ *)NqTagVal((NqTAG *)p3, NqCHVALGA_SelectList, NULL);
        if (is_triple(obj))
            show_selection(obj, list, (NqINT)(intptr_t)p1);
        else
            NqOWuSetChannelValueGad(list, obj, (NqINT)(intptr_t)p1);
        return NqIntToWord(1);
    }
    case NqRM_SET:
    case NqRM_GET: return triple_attrs(cl, obj, method, p1, p2, p3);
    case NqOGM_GADGETDOWN:
    case NqOGM_GADGETUP:
    case NqOGM_INACTIVE:
        if (is_triple(obj)) return report_event(obj, method);
        break;
    case NqRM_COPY: {
        // A copy shows the three values the original shows.
        NqOBJ *c = (NqOBJ *)value_dispatch(value_class, cl, obj, method, p1, p2, p3);
        auto it = triples().find(obj);
        if (c && it != triples().end()) triples()[c] = it->second;
        return c;
    }
    case NqRM_DELETE: triples().erase(obj); break;
    default: break;
    }
    return value_dispatch(value_class, cl, obj, method, p1, p2, p3);
}

int NqRegisterChannelValueGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OSGADGET,
                                   NqCLID_CHANNELVALUEGADGET,
                                   dispatch,
                                   (int)sizeof(ChannelValueData),
                                   "nqchvalgad",
                                   "nqgad",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return register_value_class(app, &def, &value_reg, value_class);
}

int NqHostGadDragChannelVector(NqOBJ *widget, const NqVECTOR *value, int ordnum, NqBOOL relative)
{
    if (!widget || !value || !value_reg.cl || !NqObjectIsOfKind(widget, NqCLID_CHANNELVALUEGADGET) ||
        !is_triple(widget))
        return 0;
    Triple &t = triples()[widget];
    const NqFLOAT in[3] = {value->r, value->s, value->t};
    NqFLOAT *now[3] = {&t.value.r, &t.value.s, &t.value.t};
    NqVECTGVAL out = {{0, 0, 0}, ordnum, {0, 0, 0}};
    NqFLOAT *step[3] = {&out.value.r, &out.value.s, &out.value.t};
    for (int c = 0; c < 3; c++) {
        if (ordnum >= 0 && c != ordnum) {
            // Another component keeps its value: a step of nothing, or the value shown.
            out.relative[c] = relative ? 1 : 0;
            *step[c] = relative ? 0 : *now[c];
            continue;
        }
        *now[c] = relative ? *now[c] + in[c] : in[c];
        out.relative[c] = relative ? 1 : 0;
        *step[c] = in[c];
    }
    t.out = out;
    report(widget, NqCHVALGA_Value, t);
    return 1;
}
