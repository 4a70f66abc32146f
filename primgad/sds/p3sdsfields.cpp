// The hand-written fields of the subdivision-surface property page (the page's Route::HANDLER
// fields and those shown by its own refresh): what each handler writes to the selected surfaces
// (directly, or as recorded messages to the macro object where the edit must replay), inside
// which undo bracket, and how each refresh shows the common value of the selection, a conflict,
// or nothing. The plain fields are rows of the page's table (p3subdiv.cpp).
#include <math.h>
#include <stdint.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "primgad/s3record.h"
#include "nqdtype/nqchannel.h"
#include "nqgad/nqsdstypegad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsubdiv.h"
#include "p3sdssel.h"
#include "p3subdivdata.h"
#include "p3util.h"

namespace p3sds {

const p3::PointwiseScheme POINTWISE = surface_pointwise(NqSUBDIVGDM_ADDTAGPROP);

using p3page::Data;

namespace {

// The point-wise attribute that holds the point weights of a rational surface.
constexpr NqINT WEIGHT_ATTRIBUTE = 0;

// ---- the selection ----

// Holds a select list's shared lock for a scope.
struct SharedList {
    NqOBJ *list;
    explicit SharedList(NqOBJ *l) : list(l)
    {
        if (list) NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    }
    ~SharedList()
    {
        if (list) NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    }
    SharedList(const SharedList &) = delete;
    SharedList &operator=(const SharedList &) = delete;
};

NqINT int_attr(NqOBJ *o, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// ---- the refresh functions: each answers 1 when the selection disagrees ----

int rational_gad(Data *d, NqOBJ *sellist)
{
    SharedList held(sellist);
    NqINT value = -1;
    int conflict = 0;
    for (NqOBJ *o : selected_objects(sellist)) {
        double scratch[4];
        NqINT r =
            NqSendMsgA3(o, NqSUBDIVM_GETPOINTWISEVALUE, NqIntToWord(0), NqIntToWord(WEIGHT_ATTRIBUTE), scratch) ? 1 : 0;
        if (value != -1 && r != value) {
            conflict = 1;
            break;
        }
        if (value == -1) value = r;
    }
    int disabled = value == -1;
    if (disabled) value = 0;
    show_state(d->widgets[F_RATIONAL], NqGCBA_Checked, NqIntToWord(value), conflict, disabled);
    return conflict;
}

int weight_gad(Data *d, NqOBJ *sellist)
{
    SharedList held(sellist);
    const Common<NqFLOAT> c = common_weight(selected_objects(sellist));
    NqFLOAT value = c.read ? c.value : 0.5;
    show_state(d->widgets[F_WEIGHT], NqFLGA_Float, &value, c.conflict, !c.read);
    return c.conflict;
}

int vertexsharpness_gad(Data *d, NqOBJ *sellist)
{
    SharedList held(sellist);
    const Common<NqINT> c = common_vertex_sharpness(selected_objects(sellist));
    show_state(d->widgets[F_VERTEXSHARPNESS], NqMXGA_Active, NqIntToWord(c.value), c.conflict, c.disabled);
    return c.conflict;
}

int edgesharpness_gad(Data *d, NqOBJ *sellist)
{
    SharedList held(sellist);
    const Common<NqINT> c = common_edge_sharpness(selected_objects(sellist));
    show_state(d->widgets[F_EDGESHARPNESS], NqMXGA_Active, NqIntToWord(c.value), c.conflict, c.disabled);
    return c.conflict;
}

int rounding_gad(Data *d, NqOBJ *sellist)
{
    SharedList held(sellist);
    const Common<NqFLOAT> c = common_rounding(selected_objects(sellist));
    NqFLOAT value = c.value;
    show_state(d->widgets[F_EDGEROUNDING], NqFLGA_Float, c.read ? &value : nullptr, c.conflict, c.disabled);
    return c.conflict;
}

// Runs `refreshes` on the layer's select list under the layer's lock; nothing without a layer.
template <typename... Refresh>
void update_under_lock(Data *d, Refresh... refreshes)
{
    if (!d->model) return;
    NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqOBJ *sellist = nullptr;
    NqGetAttrs(d->model, NqOLAYA_SelectList, &sellist, NqTAG_END);
    {
        SharedList held(sellist);
        (refreshes(d, sellist), ...);
    }
    NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// ---- recorded edits ----

NqOBJ *macros()
{
    NqAPP *app = p3subdiv_app();
    return app ? NqAppMacros(app) : nullptr;
}

// "Rational" on: the weight attribute added to the selected surfaces through the extension
// method, recorded; off: the attribute removed, recorded.
void set_rational(Data *d, bool on)
{
    NqOBJ *macro = macros();
    if (!d->model || !macro) return;
    if (!on) {
        record_perform(p3subdiv_app(), d->model, NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE,
                       {{NqOLAYA_PMsg, NqIntToWord(WEIGHT_ATTRIBUTE), NqMCTP_INT}});
        return;
    }
    NqINT type = 0;
    if (NqClassFind(NqCLID_FLOATCHANNEL)) NqGetClassAttrs(NqCLID_FLOATCHANNEL, NqCHCA_Type, &type, NqTAG_END);
    s3record::bracket_on_prims(p3subdiv_app(), d->model, [&](NqOBJ *macro) {
        NqSendMsg(macro, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->model, NqMCT_ExecEMth,
                  POINTWISE.extension,                                                                               //
                  NqMCT_ExecTag, NqIntToWord(NqSUBDIVA_PointwiseID), NqMCT_ExecParam, NqIntToWord(WEIGHT_ATTRIBUTE), //
                  NqMCT_ExecType, NqIntToWord(NqMCTP_INT),                                                           //
                  NqMCT_ExecTag, NqIntToWord(NqSUBDIVA_PointwiseChannel), NqMCT_ExecParam,                           //
                  NqIntToWord(NqCLID_FLOATCHANNEL), NqMCT_ExecType, NqIntToWord(NqMCTP_INT),                         //
                  NqMCT_ExecTag, NqIntToWord(NqSUBDIVA_PointwiseType), NqMCT_ExecParam, NqIntToWord(type),           //
                  NqMCT_ExecType, NqIntToWord(NqMCTP_INT),                                                           //
                  NqMCT_ExecTag, NqIntToWord(NqSUBDIVA_PointwiseName), NqMCT_ExecParam, "Weight", NqMCT_ExecType,    //
                  NqIntToWord(NqMCTP_STRING), NqTAG_END);
    });
}

// A relative record of no change is what a press, or a release after a drag, carries: the shown
// value of a selection that disagrees is not written to every object by a mere click.
bool no_change(const NqFLOATGVAL *v) { return !v || (v->relative && v->f == 0); }

NqFLOAT field_value(NqOBJ *w)
{
    NqFLOAT value = 0;
    if (w) NqGetAttrs(w, NqFLGA_Float, &value, NqTAG_END);
    return value;
}

void set_weight(Data *d, NqINT event, const NqFLOATGVAL *v)
{
    if (!d->model) return;
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, v, [&] {
        if (no_change(v)) return;
        NqFLOAT weight = field_value(d->widgets[F_WEIGHT]);
        NqINT point = d->widgets[F_SELECTED] ? int_attr(d->widgets[F_SELECTED], NqGIA_Number) : 0;
        record_perform(p3subdiv_app(), d->model, NqSUBDIVM_SETPOINTWISEVALUE,
                       {{NqOLAYA_PMsg, NqIntToWord(point), NqMCTP_INT},
                        {NqOLAYA_PMsg2, NqIntToWord(WEIGHT_ATTRIBUTE), NqMCTP_INT},
                        {NqOLAYA_PMsg3, &weight, NqMCTP_FLOAT}});
    });
    update_under_lock(d, rational_gad, weight_gad);
}

void set_rounding(Data *d, NqINT event, const NqFLOATGVAL *v)
{
    if (!d->model) return;
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, v, [&] {
        if (no_change(v)) return;
        NqFLOAT rounding = field_value(d->widgets[F_EDGEROUNDING]);
        record_perform(p3subdiv_app(), d->model, NqSUBDIVM_SETSELECTEDEDGEROUNDING,
                       {{NqOLAYA_PMsg, &rounding, NqMCTP_FLOAT}});
    });
    update_under_lock(d, rounding_gad);
}

void select_point(Data *d, NqINT index)
{
    if (!d->model) return;
    NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(d->model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_UNSELECTALLHANDLES),
              NqOLAYA_PMsg, NqIntToWord(0), NqTAG_END);
    NqSendMsg(d->model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SELECTHANDLE), NqOLAYA_PMsg,
              NqIntToWord(index), NqOLAYA_PMsg2, NqIntToWord(0), NqTAG_END);
    NqSendMsg(d->model, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
    NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void set_point(Data *d, NqINT event, NqVECTGVAL *v)
{
    if (!d->model) {
        if (d->widgets[F_POSITION])
            NqSetAttrs(d->widgets[F_POSITION], NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, v, [&] {
        if (!v) return;
        uintptr_t mask = v->ordnum >= 0 && v->ordnum < 32 ? (uintptr_t)1 << v->ordnum : 0;
        NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsg(d->model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETSELECTEDPOINTS),
                  NqOLAYA_PMsg, (void *)mask, NqOLAYA_PMsg2, v, NqTAG_END);
        NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
}

void disable(NqOBJ *w, bool off)
{
    if (w) NqSetAttrs(w, NqGA_Disabled, NqIntToWord(off ? 1 : 0), NqTAG_END);
}

// Greys out "Quality", "Phong Shaded" and "Max. Displacement" as the subdivision type `type` asks.
void enable_for_type(Data *d, NqINT type)
{
    for (int field : {F_DISPLACEMENT, F_QUALITY, F_PHONGSHADED}) disable(d->widgets[field], !type_enables(field, type));
}

} // namespace

bool type_enables(int field, NqINT type)
{
    switch (field) {
    case F_DISPLACEMENT: return type == NqSUBDIVTYPE_SMOOTH;
    case F_QUALITY: return type != NqSUBDIVTYPE_POLYGONAL;
    case F_PHONGSHADED: return type == NqSUBDIVTYPE_POLYGONAL;
    default: return true;
    }
}

NqINT shown_type(const Data *d)
{
    NqINT type = 0;
    if (d->widgets[F_TYPE]) NqGetAttrs(d->widgets[F_TYPE], NqSDSTYPEGA_Type, &type, NqTAG_END);
    return type;
}

NqINT refreshed_type(const Data *d, NqOBJ *list)
{
    return list ? NqOWuGetIntVal(list, NqSUBDIVA_Type, nullptr, shown_type(d)) : shown_type(d);
}

void fields_refresh(Data *d, NqOBJ *sellist)
{
    rational_gad(d, sellist);
    weight_gad(d, sellist);
    vertexsharpness_gad(d, sellist);
    edgesharpness_gad(d, sellist);
    rounding_gad(d, sellist);
}

void *fields_write(const p3page::Page &, NqCLASS *, NqOBJ *gadget, Data *d, const p3page::Field &f, void *p1, void *p3)
{
    const NqINT event = NqWordToInt(p1);
    const NqINT value = NqWordToInt(p3);
    switch (f.method) {
    case NqSUBDIVGDM_SELECTPOINT:
        // The index is an integer entered: a click into the field or a focus loss selects nothing.
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, p3, [&] { select_point(d, value); });
        return gadget;
    case NqSUBDIVGDM_SETPOINT: set_point(d, event, (NqVECTGVAL *)p3); return gadget;
    case NqSUBDIVGDM_TYPE:
        if (d->model) p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqSUBDIVA_Type, value); });
        enable_for_type(d, value);
        return gadget;
    // The switch and the two sharpness choices are made by their release alone: a press or a
    // loss of focus (which report the one value shown) writes and records nothing.
    case NqSUBDIVGDM_RATIONAL:
        p3::chosen_write(d->model, p1, [&] { set_rational(d, int_attr(d->widgets[F_RATIONAL], NqGCBA_Checked) != 0); });
        update_under_lock(d, rational_gad, weight_gad);
        return NqIntToWord(1);
    case NqSUBDIVGDM_WEIGHT: set_weight(d, event, (const NqFLOATGVAL *)p3); return NqIntToWord(1);
    case NqSUBDIVGDM_VERTEXSHARPNESS:
        p3::chosen_write(d->model, p1, [&] {
            record_perform(
                p3subdiv_app(), d->model, NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS,
                {{NqOLAYA_PMsg, NqIntToWord(int_attr(d->widgets[F_VERTEXSHARPNESS], NqMXGA_Active)), NqMCTP_INT}});
        });
        update_under_lock(d, vertexsharpness_gad, weight_gad);
        return NqIntToWord(1);
    case NqSUBDIVGDM_EDGESHARPNESS:
        p3::chosen_write(d->model, p1, [&] {
            record_perform(
                p3subdiv_app(), d->model, NqSUBDIVM_SETSELECTEDEDGESHARPNESS,
                {{NqOLAYA_PMsg, NqIntToWord(int_attr(d->widgets[F_EDGESHARPNESS], NqMXGA_Active)), NqMCTP_INT}});
        });
        update_under_lock(d, edgesharpness_gad, rounding_gad);
        return NqIntToWord(1);
    case NqSUBDIVGDM_ROUNDING: set_rounding(d, event, (const NqFLOATGVAL *)p3); return NqIntToWord(1);
    default: return nullptr;
    }
}

void *add_pointwise_channel(NqOBJ *layer, void *, void *, void *tags)
{
    return p3::pointwise_add_to_selection(POINTWISE, layer, (NqTAG *)tags);
}

} // namespace p3sds
