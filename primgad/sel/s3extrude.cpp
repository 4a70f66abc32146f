// The tool bar of the extrusion objects (2982): the base's buttons, then the bevelling fields,
// the bevel-type choice and four check boxes. The two value fields write through the host's
// float write inside an undo bracket of their own, opened on the press and closed on the
// release or the loss of input; the choice and the check boxes write one integer each.
#include "selgad/s3extrude.h"

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqextrude.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3util.h"

namespace {

enum Entry {
    T_DESCRIPTION,
    T_RADIUS,
    T_RADIUS_TIP,
    T_BEVELTYPE,
    T_BEVELTYPE_TIP,
    T_DEPTH,
    T_DEPTH_TIP,
    T_BEVELDIR,
    T_BEVELDIR_TIP,
    T_NONE,
    T_SHARPEDGE,
    T_ROUNDING,
    T_GROOVE,
    T_INDEPENDENT,
    T_INDEPENDENT_TIP,
    T_BACKOUT,
    T_BACKOUT_TIP,
    T_CONSTRUCT,
    T_CONSTRUCT_TIP,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"ClassDescription", (char *)"Extrude", 0},
    {(char *)"BevellingRadius", (char *)"Radius [mm]", 0},
    {(char *)"BevellingRadiusTip", (char *)"Defines size of the bevelling (or radius of the rounding) in millimeters",
     0},
    {(char *)"BevellingType", (char *)"Bevelling", 0},
    {(char *)"BevellingTypeTip", (char *)"Bevelling type", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"ExtrusionDepth", (char *)"Extrusion depth", 0},
    {(char *)"BevelDir", (char *)"Bevel Out", 0},
    {(char *)"BevelDirTip", (char *)"Curves are expanded for bevelling", 0},
    {(char *)"None", (char *)"None", 0},
    {(char *)"SharpEdge", (char *)"Sharp Edge", 0},
    {(char *)"Rounding", (char *)"Rounding", 0},
    {(char *)"Groove", (char *)"Groove", 0},
    {(char *)"Independent", (char *)"Independent", 0},
    {(char *)"IndependentTip", (char *)"Extrude independently, creating a separate target level for each sub object",
     0},
    {(char *)"BackOut", (char *)"Bevel backlid outwards", 0},
    {(char *)"BackOutTip", (char *)"Bevel backlid outwards, not inwards", 0},
    {(char *)"Construct", (char *)"Construct", 0},
    {(char *)"ConstructTip", (char *)"Recreates shape when child curves change", 0},
};

constexpr const char *HELP = "models/geometrics/primitives/primitives";

NqCLASSREG extrude_reg;

// The bevel-type choice's labels, for the types 0-3: entry numbers until the registration
// replaces them by the catalogue's texts.
char *beveltype_labels[5];

enum Kind { RADIUS_FIELD, DEPTH_FIELD, CHOICE, CHECK };

struct WidgetRow {
    NqOBJ *NqEXTRUDETOOLDATA::*slot;
    Kind kind;
    int text, tip;
    int method;
    NqINT attribute;
};

// In creation (and refresh) order.
const WidgetRow rows[] = {
    {&NqEXTRUDETOOLDATA::radius, RADIUS_FIELD, T_RADIUS, T_RADIUS_TIP, NqEXTRUDETGM_SETRADIUS, NqEXTRA_BevelRadius},
    {&NqEXTRUDETOOLDATA::depth, DEPTH_FIELD, T_DEPTH, T_DEPTH_TIP, NqEXTRUDETGM_SETDEPTH, NqEXTRA_BevelDepth},
    {&NqEXTRUDETOOLDATA::beveltype, CHOICE, T_BEVELTYPE, T_BEVELTYPE_TIP, NqEXTRUDETGM_SETBEVELTYPE, NqEXTRA_BevelType},
    {&NqEXTRUDETOOLDATA::gad_beveldir, CHECK, T_BEVELDIR, T_BEVELDIR_TIP, NqEXTRUDETGM_SETBEVELDIR, NqEXTRA_BevelDir},
    {&NqEXTRUDETOOLDATA::gad_backout, CHECK, T_BACKOUT, T_BACKOUT_TIP, NqEXTRUDETGM_SETBACKOUT,
     NqEXTRA_BevelBacklidOut},
    {&NqEXTRUDETOOLDATA::independent, CHECK, T_INDEPENDENT, T_INDEPENDENT_TIP, NqEXTRUDETGM_INDEPENDENT,
     NqEXTRA_Independent},
    {&NqEXTRUDETOOLDATA::construct, CHECK, T_CONSTRUCT, T_CONSTRUCT_TIP, NqEXTRUDETGM_CONSTRUCT, NqEXTRA_Construct},
};

// The order of the widgets in the tool bar.
NqOBJ *NqEXTRUDETOOLDATA::*const packing_order[] = {
    &NqEXTRUDETOOLDATA::radius,      &NqEXTRUDETOOLDATA::depth,        &NqEXTRUDETOOLDATA::beveltype,
    &NqEXTRUDETOOLDATA::gad_backout, &NqEXTRUDETOOLDATA::gad_beveldir, &NqEXTRUDETOOLDATA::independent,
    &NqEXTRUDETOOLDATA::construct,
};

NqEXTRUDETOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqEXTRUDETOOLDATA *)NqCL_IADDR(cl, obj); }

bool is_field(const WidgetRow &w) { return w.kind == RADIUS_FIELD || w.kind == DEPTH_FIELD; }

std::vector<NqOBJ *> widgets_of(const NqEXTRUDETOOLDATA *d)
{
    std::vector<NqOBJ *> out;
    for (const WidgetRow &w : rows)
        if (d->*w.slot) out.push_back(d->*w.slot);
    return out;
}

// Hands `converter` to the two value fields.
void hand_unit_converter(NqEXTRUDETOOLDATA *d, NqOBJ *converter)
{
    for (const WidgetRow &w : rows)
        if (is_field(w) && d->*w.slot) s3util::set_one(d->*w.slot, NqFLGA_UnitConverter, converter);
}

#define AT(f) offsetof(NqEXTRUDETOOLDATA, f)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
const std::vector<size_t> widgets = {AT(radius),       AT(beveltype),   AT(depth),    AT(independent),
                                     AT(gad_beveldir), AT(gad_backout), AT(construct)};
#undef AT
// The widgets keep their own disabled and conflict states: the refresh decides them.
const std::vector<size_t> stated = {};

// A layer given hands its unit converter to the two value fields.
void take_layer(NqEXTRUDETOOLDATA *d, NqTAG *tags)
{
    NqTAG *layer = NqTagFind(NqPTGA_Layer, tags);
    if (layer && layer->value) {
        NqOBJ *converter = NULL;
        NqGetAttrs((NqOBJ *)layer->value, NqLAYA_UnitConverter, &converter, NqTAG_END);
        hand_unit_converter(d, converter);
    }
}

NqOBJ *make_widget(NqOBJ *parent, const WidgetRow &w)
{
    NqTAG common[] = {{NqWGA_Parent, parent},
                      {NqGA_Text, (void *)NqClassRegText(&extrude_reg, w.text)},
                      {NqGA_ToolTip, (void *)NqClassRegText(&extrude_reg, w.tip)},
                      {NqWGA_HelpURL, (void *)HELP},
                      {NqTAG_END, NULL}};
    switch (w.kind) {
    case RADIUS_FIELD: {
        // Bevels up to a quarter of the length unit, shown in millimetres.
        static const NqFLOAT largest = 0.25;
        NqTAG tags[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)},
                        {NqFLGA_UseFixedUnit, NqIntToWord(1)},
                        {NqFLGA_FixedUnit, NqIntToWord(1)},
                        {NqFLGA_Max, (void *)&largest},
                        {NqTAG_MORE, common}};
        return (NqOBJ *)NqObjectCreateA(NqCLID_FLOATGADGET, tags);
    }
    case DEPTH_FIELD: {
        NqTAG tags[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_MORE, common}};
        return (NqOBJ *)NqObjectCreateA(NqCLID_FLOATGADGET, tags);
    }
    case CHOICE: {
        NqTAG tags[] = {{NqMXILTGA_Labels, beveltype_labels}, {NqTAG_MORE, common}};
        return (NqOBJ *)NqObjectCreateA(NqCLID_CYCLE, tags);
    }
    case CHECK: return (NqOBJ *)NqObjectCreateA(NqCLID_CHECKBOX, common);
    }
    return NULL;
}

// Sends `method` to the primitive layer under its exclusive lock.
void under_lock(NqOBJ *prims, int method)
{
    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(prims, method, NULL);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
}

// Undoes what the bar did to its widgets; the widgets stay the window's.
void destroy(NqOBJ *obj, NqEXTRUDETOOLDATA *d)
{
    s3util::close_drag_step(d->prims, d->undo_active);
    for (const WidgetRow &w : rows) {
        NqOBJ *widget = d->*w.slot;
        if (!widget) continue;
        if (is_field(w)) s3util::set_one(widget, NqFLGA_UnitConverter, NULL);
        s3util::unmap(obj, widget, w.method);
    }
}

// A creation that fails deletes the widgets made so far, the base's widgets and the bar.
void *fail_creation(NqOBJ *obj, NqEXTRUDETOOLDATA *d)
{
    destroy(obj, d);
    for (const WidgetRow &w : rows) {
        if (d->*w.slot) NqObjectDelete(d->*w.slot);
        d->*w.slot = NULL;
    }
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

void *create(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    // The base's reset, RT- and WF-invisible buttons follow the caller's tags (shown by default).
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, NULL, NULL, tags, s3bar::bar_class());
    if (!o) return NULL;
    NqEXTRUDETOOLDATA *d = data_of(cl, o);
    if (NqTAG *t = NqTagFind(NqWGA_Parent, tags)) d->window = (NqOBJ *)t->value;
    NqINT orientation = 1;
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqWGA_Orientation, &orientation, NqTAG_END);
    const int anchor = orientation == 1 ? NqPAAF_W : NqPAAF_ALIGN;

    for (const WidgetRow &w : rows) {
        NqOBJ *widget = make_widget(d->window, w);
        if (!widget) return fail_creation(o, d);
        d->*w.slot = widget;
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(w.method), NqTAG_END);
    }
    if (d->packer)
        for (NqOBJ *NqEXTRUDETOOLDATA::*slot : packing_order)
            NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, d->*slot, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
    s3bar::follow_set(d, layout, widgets_of(d), {}, tags, true, NULL);
    take_layer(d, tags);
    return o;
}

void *update(NqCLASS *cl, NqOBJ *obj, NqEXTRUDETOOLDATA *d, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    if (!d->prims) return obj;
    NqOBJ *list = NULL;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    // A NULL list is safe here: the refreshes then leave the widgets as they are.
    for (const WidgetRow &w : rows) {
        NqOBJ *widget = d->*w.slot;
        if (!widget) continue;
        if (is_field(w))
            NqOWuSetFloatGad(list, widget, w.attribute);
        else
            NqOWuSetIntGad(list, widget, w.attribute, w.kind == CHOICE ? NqMXGA_Active : NqGCBA_Checked);
    }
    return obj;
}

bool needs_update(NqINT tag)
{
    if (tag == 0) return true;
    for (const WidgetRow &w : rows)
        if (tag == w.attribute) return true;
    return false;
}

// A value field's change: the press opens the drag's undo step (one at a time), the release
// or the loss of input closes it; every event in between writes the field's value record.
void field_changed(NqEXTRUDETOOLDATA *d, NqINT attribute, int event, const NqFLOATGVAL *value)
{
    if (event == NqOGM_GADGETDOWN && !d->undo_active) {
        under_lock(d->prims, NqOLAYM_BEGINATOMARYUNDO);
        d->undo_active = 1;
    }
    if (value) NqOWuSetFloat(d->prims, attribute, value);
    if ((event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) && d->undo_active)
        s3util::close_drag_step(d->prims, d->undo_active);
}

// A widget's change; false when `method` is none of the bar's widget methods.
bool widget_changed(NqEXTRUDETOOLDATA *d, int method, void *p1, void *p3)
{
    for (const WidgetRow &w : rows) {
        if (method != w.method) continue;
        if (!d->prims) return true;
        if (is_field(w))
            field_changed(d, w.attribute, NqWordToInt(p1), (const NqFLOATGVAL *)p3);
        else if (NqWordToInt(p1) == NqOGM_GADGETUP) // a press or a focus loss chooses nothing
            NqOWuSetInt(d->prims, w.attribute, NqWordToInt(p3));
        return true;
    }
    return false;
}

void *extrude_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, (NqTAG *)p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widgets, stated, &answer)) {
        if (method == NqRM_SET) take_layer(data_of(cl, obj), (NqTAG *)p3);
        return answer;
    }
    if (method == NqRCM_FREECLASS) {
        if ((NqOBJ *)cl == obj) NqClassRegFree(&extrude_reg);
        return NULL;
    }
    if ((NqOBJ *)cl == obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqEXTRUDETOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, d, p1, p2, p3);
    case NqPTGM_NEEDSUPDATE:
        return needs_update(NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (widget_changed(d, method, p1, p3)) return obj;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterExtrudeSelectGadgetClass(NqAPP *app)
{
    if (extrude_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqClassFind(NqCLID_PRIMTOOLGADGET)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_EXTRUDETOOLGADGET,
                                   extrude_dispatch,
                                   (int)sizeof(NqEXTRUDETOOLDATA),
                                   "s3extrude",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (NqClassRegister(app, &def, &extrude_reg) != 1) return 0;
    const int first = T_NONE, count = T_GROOVE - T_NONE + 1;
    for (int i = 0; i < count; i++) beveltype_labels[i] = (char *)NqIntToWord(first + i);
    beveltype_labels[count] = NULL;
    NqLocaleStringArray(beveltype_labels, extrude_reg.texts ? extrude_reg.texts : texts, count);
    return 1;
}
