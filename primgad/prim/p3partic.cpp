// The particle property gadget "p3partic": the settings every particle system has (count,
// maximum count, creation rate, age definition, renderers, constructor, emission channel and
// property curves) on four tabs of one tabbed widget. A page of the page scheme: the tabbed
// widget, its tabs and the fixed settings are its table; the renderer check boxes (one per
// renderer class), the property list, the constructor gadgets, the emission channel and the
// curves are its own lay-out, made into the tabs after the table's fields. The property list of
// the "Geometry" tab is in p3palists.cpp, the constructor registry in p3paconstr.cpp.
#include <string.h>

#include <string>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqcurvegad.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqtabbed.h"
#include "nqlayer/nqselectiter.h"
#include "oops/nqattrpass.h"
#include "oops/nqmx.h"
#include "p3particdata.h"
#include "p3util.h"
#include "primgad/p3page.h"

using namespace p3partic;

namespace {

constexpr const char *CLASS_NAME = "p3partic";
constexpr const char *HELP = "models/geometrics/primitives/ParticleObjects";

enum Entry {
    E_DESCRIPTION,
    E_RENDERING,
    E_GEOMETRY,
    E_LIFETIME,
    E_SPEED,
    E_ATTRIBUTE,
    E_COUNT,
    E_COUNTTIP,
    E_COLOR,
    E_POINTWISE,
    E_POINTWISETIP,
    E_CONSTRUCTOR,
    E_CONSTRUCTORTIP,
    E_RENDERCHANNEL,
    E_RENDERCHANNELTIP,
    E_CONSTRUCTORTAB,
    E_MAXCOUNT,
    E_MAXCOUNTTIP,
    E_CREATIONRATE,
    E_CREATIONRATETIP,
    E_AGEDEFINITION,
    E_AGEDEFINITIONTIP,
    E_RELATIVEAGE,
    E_AGE,
    E_REMAININGLIFE,
    E_INITVALUE,
    E_POINTVALUE,
    E_CURVES,
    E_CURVESTIP,
    E_PROPERTIES,
    E_PROPERTIESTIP,
    E_ENABLECURVE,
    E_ENABLECURVETIP,
    E_EMITCHANNEL,
    E_EMITCHANNELTIP,
    E_TEXTCOUNT
};

NqLOCALE locale[E_TEXTCOUNT] = {
    {(char *)"ClassDescription", (char *)"Particle Property Gadget", 0},
    {(char *)"Rendering", (char *)"Rendering", 0},
    {(char *)"Geometry", (char *)"Geometry", 0},
    {(char *)"LifeTime", (char *)"Life time", 0},
    {(char *)"Speed", (char *)"Speed", 0},
    {(char *)"Attribute", (char *)"Attribute", 0},
    {(char *)"Count", (char *)"Count", 0},
    {(char *)"CountTip", (char *)"Set the number of particles", 0},
    {(char *)"Color", (char *)"Color", 0},
    {(char *)"Pointwise", (char *)"Pointwise", 0},
    {(char *)"PointwiseTip", (char *)"Set to make this property point wise", 0},
    {(char *)"Constructor", (char *)"Constructor", 0},
    {(char *)"ConstructorTip", (char *)"Specifies how the sub objects are used for controlling the particles", 0},
    {(char *)"RenderChannel", (char *)"Render Channel", 0},
    {(char *)"RenderChannelTip", (char *)"Channel where this pointwise property will be rendered", 0},
    {(char *)"Constructor", (char *)"Constructor", 0},
    {(char *)"MaxCount", (char *)"Max. Count", 0},
    {(char *)"MaxCountTip", (char *)"Maximum number of particles", 0},
    {(char *)"CreationRate", (char *)"Creation Rate", 0},
    {(char *)"CreationRateTip", (char *)"New particles per second", 0},
    {(char *)"AgeDefinition", (char *)"Age Definition", 0},
    {(char *)"AgeDefinitionTip", (char *)"Defines how render engine gets the life time of particles", 0},
    {(char *)"RelativeAge", (char *)"Relative Age", 0},
    {(char *)"Age", (char *)"Age", 0},
    {(char *)"RemainingLife", (char *)"Remaining Life", 0},
    {(char *)"InitValue", (char *)"Common Value", 0},
    {(char *)"PointValue", (char *)"Point Value", 0},
    {(char *)"Curves", (char *)"Curves", 0},
    {(char *)"CurvesTip", (char *)"Curves for controlling properties", 0},
    {(char *)"Properties", (char *)"Properties", 0},
    {(char *)"PropertiesTip", (char *)"Properties to be controlled", 0},
    {(char *)"EnableCurve", (char *)"Enable", 0},
    {(char *)"EnableCurveTip", (char *)"Enable curve for controlling the selected attribute", 0},
    {(char *)"EmitChannel", (char *)"Emission Channel", 0},
    {(char *)"EmitChannelTip", (char *)"Channel controlling particle emission rate", 0},
};

NqCLASSREG partic_reg;

// Class-wide state: the tab last chosen, the renderer classes read at the last creation.
int class_tab = 0;
NqCLID class_renderers[RENDERER_SLOTS + 1];

const int tab_entries[NqPAPG_TABCOUNT] = {E_RENDERING, E_GEOMETRY, E_CONSTRUCTORTAB, E_CURVES};
char *tab_slots[NqPAPG_TABCOUNT + 1];
const p3page::Choices tab_labels = {tab_entries, nullptr, NqPAPG_TABCOUNT, tab_slots, nullptr};
const int age_entries[3] = {E_RELATIVEAGE, E_AGE, E_REMAININGLIFE};
char *age_slots[3 + 1];
const p3page::Choices age_labels = {age_entries, nullptr, 3, age_slots, nullptr};

const NqTAGNAME class_attrs[] = {
    NqTagDescr("CurrentTab", NqPAPGCA_CurrentTab, NqTID_INTEGER),
    NqTAGNAME{},
};

nqpapgdata *idata(NqCLASS *cl, NqOBJ *obj) { return p3page::own_of<nqpapgdata>(p3page::data_of(cl, obj)); }

const char *text(int entry) { return NqClassRegText(&partic_reg, entry); }

// ---- widgets ----

bool insert(NqOBJ *packer, NqOBJ *slave, NqINT flags, bool anchored = true)
{
    if (!packer || !slave) return false;
    NqTAG tags[] = {{NqGMA_Slave, slave},
                    {anchored ? (NqINT)NqPA_Anchor : (NqINT)NqTAG_IGNORE, NqIntToWord(NqPAAF_ALIGN)},
                    {flags ? (NqINT)NqPA_PackFlags : (NqINT)NqTAG_IGNORE, NqIntToWord(flags)},
                    {NqTAG_END, NULL}};
    return NqSendMsgA3(packer, NqGMM_INSERT, NULL, NULL, tags) != NULL;
}

NqOBJ *packer(NqINT orientation)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
}

void map_to(NqOBJ *widget, NqOBJ *gadget, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// A labelled widget of the tabbed widget, with its tip, inserted into `into` with `flags` and
// mapped to `method`; NULL (nothing left behind) when it cannot be made or inserted.
NqOBJ *place(NqOBJ *gadget, nqpapgdata *d, NqOBJ *into, NqCLID clid, const char *label, const char *tip, int method,
             NqINT flags, NqTAG *extra)
{
    NqTAG none[1] = {{NqTAG_END, NULL}};
    NqOBJ *w = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, d->tabbed, NqGA_Text, label, NqGA_ToolTip, tip,
                                       NqWGA_HelpURL, HELP, NqTAG_MORE, extra ? extra : none);
    if (!w) return NULL;
    if (!insert(into, w, flags)) {
        NqObjectDelete(w);
        return NULL;
    }
    map_to(w, gadget, method);
    return w;
}

// The mapped widgets in the order DELETE unmaps them (the renderer checkboxes apart).
struct Mapped {
    NqOBJ *nqpapgdata::*widget;
    int method;
};
const Mapped unmap_first[] = {{&nqpapgdata::gad_emitchannel, NqPAPGM_SETEMITCHANNEL}};
const Mapped unmap_curves[] = {{&nqpapgdata::gad_enablecurve, NqPAPGM_ENABLECURVE},
                               {&nqpapgdata::gad_curve, NqPAPGM_SETCURVE}};
const Mapped unmap_values[] = {{&nqpapgdata::float_gadget, NqPAPGM_SETCHANNELVALUE},
                               {&nqpapgdata::vector_gadget, NqPAPGM_SETVECTORCHANNELVALUE},
                               {&nqpapgdata::color_gadget, NqPAPGM_SETCHANNELVALUE},
                               {&nqpapgdata::floatpw_gadget, NqPAPGM_SETPWCHANNELVALUE},
                               {&nqpapgdata::vectorpw_gadget, NqPAPGM_SETPWVECTORCHANNELVALUE},
                               {&nqpapgdata::colorpw_gadget, NqPAPGM_SETPWCHANNELVALUE}};
// (The table's fields and the tabbed widget are unmapped by the page scheme.)
const Mapped unmap_rest[] = {{&nqpapgdata::gad_attributelist, NqPAPGM_SELECTATTRIBUTE},
                             {&nqpapgdata::constructor, NqPAPGM_SETCONSTRUCTOR}};
const Mapped unmap_last[] = {{&nqpapgdata::gad_tochannel, NqPAPGM_SETRENDERTOCHANNEL},
                             {&nqpapgdata::pointwise, NqPAPGM_SETPOINTWISE}};

template <size_t N>
void unmap_all(NqOBJ *gadget, nqpapgdata *d, const Mapped (&list)[N])
{
    for (const Mapped &m : list) p3::unmap_widget(d->*m.widget, gadget, m.method);
}

NqOBJ *const *value_gadgets(nqpapgdata *d, NqOBJ *out[6])
{
    NqOBJ *all[6] = {d->float_gadget,   d->vector_gadget,   d->color_gadget,
                     d->floatpw_gadget, d->vectorpw_gadget, d->colorpw_gadget};
    memcpy(out, all, sizeof all);
    return out;
}

// ---- the tabs ----

void apply_tab(nqpapgdata *d)
{
    for (int i = 0; i < NqPAPG_TABCOUNT; i++)
        if (d->tab_packers[i])
            NqSetAttrs(d->tab_packers[i], NqGMA_Stealth, NqIntToWord(i != d->current_tab), NqTAG_END);
    d->prevtab = d->current_tab;
}

void fit(nqpapgdata *d)
{
    if (d->tabbed) NqSendMsgA3(d->tabbed, NqWGM_FIT, NULL, NULL, NULL);
}

// A tab position that exists (another one falls back to the first tab).
int valid_tab(NqINT tab) { return tab >= 0 && tab < NqPAPG_TABCOUNT ? (int)tab : 0; }

// Tab 0, after the age definition: one checkbox per renderer class (at most five).
bool build_rendering(NqOBJ *o, nqpapgdata *d, NqOBJ *tab)
{
    const NqCLID *list = nullptr;
    NqGetClassAttrs(NqCLID_PARTICLE, NqPACA_RenderClids, &list, NqTAG_END);
    // Five slots: a longer list shows its first five classes, the others have no checkbox.
    int n = 0;
    for (; list && list[n] && n < RENDERER_SLOTS; n++) class_renderers[n] = list[n];
    class_renderers[n] = 0;
    for (int i = 0; i < n; i++) {
        const char *name = nullptr;
        NqGetClassAttrs(class_renderers[i], NqRCA_Name, &name, NqTAG_END);
        NqTAG label[] = {{NqGA_Text, (void *)(name ? name : "")}, {NqTAG_END, NULL}};
        // A checkbox that cannot be made is left out; its bit stays clear.
        d->gad_renderers[i] =
            place(o, d, tab, NqCLID_CHECKBOX, name ? name : "", NULL, NqPAPGM_SETRENDERER + i, 0, label);
    }
    return true;
}

// One channel value gadget of the "Geometry" tab in a horizontal packer of its own.
bool value_widget(NqOBJ *o, nqpapgdata *d, NqOBJ *tab, NqINT type, int text_entry, int method, NqOBJ *&gadget,
                  NqOBJ *&pack)
{
    if (!(pack = packer(NqPAOF_HORIZONTAL))) return false;
    if (!insert(tab, pack, 2)) {
        NqObjectDelete(pack);
        pack = nullptr;
        return false;
    }
    NqOBJ *g =
        (NqOBJ *)NqObjectCreate(NqCLID_CHANNELVALUEGADGET, NqWGA_Parent, d->tabbed, NqWGA_HelpURL, HELP,
                                NqCHVALGA_ValueText, text(text_entry), NqCHVALGA_Type, NqIntToWord(type),
                                NqCHVALGA_ShowChannels, NqIntToWord(0), NqCHVALGA_Channels, d->channels, NqTAG_END);
    if (!g) return false;
    if (!insert(pack, g, 2)) {
        NqObjectDelete(g);
        return false;
    }
    map_to(g, o, method);
    gadget = g;
    return true;
}

// Tab 1, after the count, maximum count and creation rate: the property list and its widgets.
bool build_geometry(NqOBJ *o, nqpapgdata *d, NqOBJ *tab)
{
    rebuild_property_list(o, d, false);
    NqTAG list[] = {{NqGLVA_List, &d->attribute_list},
                    {NqGLVA_ObjectOffset, NqIntToWord(offsetof(nqattributenode, icon_obj))},
                    {NqTAG_END, NULL}};
    if (!(d->gad_attributelist = place(o, d, tab, NqCLID_LISTVIEW, "", NULL, NqPAPGM_SELECTATTRIBUTE, 7, list)))
        return false;
    if (!value_widget(o, d, tab, NqTID_FLOAT, E_INITVALUE, NqPAPGM_SETCHANNELVALUE, d->float_gadget, d->float_packer) ||
        !value_widget(o, d, tab, NqTID_VECTOR, E_INITVALUE, NqPAPGM_SETVECTORCHANNELVALUE, d->vector_gadget,
                      d->vector_packer) ||
        !value_widget(o, d, tab, NqTID_COLOR_RGB, E_INITVALUE, NqPAPGM_SETCHANNELVALUE, d->color_gadget,
                      d->color_packer))
        return false;
    if (!(d->pointwise = place(o, d, tab, NqCLID_CHECKBOX, text(E_POINTWISE), text(E_POINTWISETIP),
                               NqPAPGM_SETPOINTWISE, 0, NULL)))
        return false;
    if (!value_widget(o, d, tab, NqTID_FLOAT, E_POINTVALUE, NqPAPGM_SETPWCHANNELVALUE, d->floatpw_gadget,
                      d->floatpw_packer) ||
        !value_widget(o, d, tab, NqTID_VECTOR, E_POINTVALUE, NqPAPGM_SETPWVECTORCHANNELVALUE, d->vectorpw_gadget,
                      d->vectorpw_packer) ||
        !value_widget(o, d, tab, NqTID_COLOR_RGB, E_POINTVALUE, NqPAPGM_SETPWCHANNELVALUE, d->colorpw_gadget,
                      d->colorpw_packer))
        return false;
    NqTAG channels[] = {{NqMXILTGA_Labels, d->renattrlabels}, {NqTAG_END, NULL}};
    return (d->gad_tochannel = place(o, d, tab, NqCLID_CYCLE, text(E_RENDERCHANNEL), text(E_RENDERCHANNELTIP),
                                     NqPAPGM_SETRENDERTOCHANNEL, 0, channels)) != NULL;
}

bool build_constructor(NqOBJ *o, nqpapgdata *d, NqOBJ *tab)
{
    NqTAG labels[] = {{NqMXILTGA_Labels, constructor_labels()}, {NqTAG_END, NULL}};
    if (!(d->constructor = place(o, d, tab, NqCLID_CYCLE, text(E_CONSTRUCTOR), text(E_CONSTRUCTORTIP),
                                 NqPAPGM_SETCONSTRUCTOR, 0, labels)))
        return false;
    build_constructor_gadgets(d);
    return true;
}

bool build_emission(NqOBJ *o, nqpapgdata *d, NqOBJ *tab)
{
    NqTAG labels[] = {{NqMXILTGA_Labels, d->emitattrlabels}, {NqTAG_END, NULL}};
    return (d->gad_emitchannel = place(o, d, tab, NqCLID_CYCLE, text(E_EMITCHANNEL), text(E_EMITCHANNELTIP),
                                       NqPAPGM_SETEMITCHANNEL, 0, labels)) != NULL;
}

bool build_curves(NqOBJ *o, nqpapgdata *d, NqOBJ *tab)
{
    NqTAG labels[] = {{NqMXILTGA_Labels, d->attrnames}, {NqTAG_END, NULL}};
    if (!(d->gad_curveattrs = place(o, d, tab, NqCLID_CYCLE, text(E_PROPERTIES), text(E_PROPERTIESTIP),
                                    NqPAPGM_SETCURVECHANNEL, 0, labels)))
        return false;
    if (!(d->gad_enablecurve = place(o, d, tab, NqCLID_CHECKBOX, text(E_ENABLECURVE), text(E_ENABLECURVETIP),
                                     NqPAPGM_ENABLECURVE, 0, NULL)))
        return false;
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_AXISGRADIENTGADGET, NqWGA_Parent, d->tabbed, NqWGA_HelpURL, HELP,
                                       NqWGA_Visible, NqIntToWord(0), NqTAG_END);
    if (!c) return false;
    if (!insert(tab, c, 7, false)) {
        NqObjectDelete(c);
        return false;
    }
    map_to(c, o, NqPAPGM_SETCURVE);
    d->gad_curve = c;
    NqINT realized = 0;
    if (page_data(d)->window) NqGetAttrs(page_data(d)->window, NqWGA_Realized, &realized, NqTAG_END);
    if (realized) NqSendMsgA3(c, NqWGM_REALIZE, NULL, NULL, NULL);
    return true;
}

// ---- creation, tags, deletion ----

using p3page::Data;
using p3page::own_of;

// The boxes of the table: the tabbed widget and the packers of its four tabs.
enum Box { B_TABS, B_RENDERING, B_GEOMETRY, B_CONSTRUCTOR, B_CURVES };

// The tabbed box's own step, run as soon as it is made (before any field): the record's lists,
// the tab it opens on and the type icons of the property list (missing channel classes leave the
// rows without icon).
bool set_up(const p3page::Page &, NqOBJ *o, Data *pg)
{
    nqpapgdata *d = own_of<nqpapgdata>(pg);
    d->curvechannel = 0;
    lists_init(d);
    d->ready = 1;
    d->current_tab = (int8_t)valid_tab(class_tab);
    d->prevtypeid = -2;
    d->prevtab = -1;
    d->current_attribute = -1;
    d->current_constructor = -1;
    d->tabbed = pg->frames[B_TABS];
    NqInherit(partic_reg.cl, o, NqRM_GET, NqPRPGADA_Channels, &d->channels, NqTAG_END);
    d->float_channel = (NqOBJ *)NqObjectCreate(NqCLID_USERFLOATCHANNEL, NqTAG_END);
    d->vector_channel = (NqOBJ *)NqObjectCreate(NqCLID_USERVECTORCHANNEL, NqTAG_END);
    d->color_channel = (NqOBJ *)NqObjectCreate(NqCLID_USERCOLORCHANNEL, NqTAG_END);
    return true;
}

// The widgets of each tab that follow the table's fields.
bool lay_out(const p3page::Page &, NqOBJ *o, Data *pg)
{
    nqpapgdata *d = own_of<nqpapgdata>(pg);
    for (int i = 0; i < NqPAPG_TABCOUNT; i++) d->tab_packers[i] = pg->packers[B_RENDERING + i];
    if (!build_rendering(o, d, d->tab_packers[NqPAPG_TAB_RENDERING]) ||
        !build_geometry(o, d, d->tab_packers[NqPAPG_TAB_GEOMETRY]) ||
        !build_constructor(o, d, d->tab_packers[NqPAPG_TAB_CONSTRUCTOR]) ||
        !build_emission(o, d, d->tab_packers[NqPAPG_TAB_CONSTRUCTOR]) ||
        !build_curves(o, d, d->tab_packers[NqPAPG_TAB_CURVES]))
        return false;
    d->pointwise_attribute_changed = 1;
    d->updatechannels = 1;
    return true;
}

// What the scheme's SET does not do itself: the value and constructor gadgets get the animator,
// the unit converter and the model too. The tag is passed on by the scheme.
bool own_tag(const p3page::Page &, NqCLASS *cl, NqOBJ *obj, Data *pg, const NqTAG *t, bool)
{
    nqpapgdata *d = idata(cl, obj);
    NqOBJ *values[6];
    value_gadgets(d, values);
    switch (t->ident) {
    case NqPRPGADA_Animator:
        for (NqOBJ *g : values)
            if (g) NqSetAttrs(g, NqCHVALGA_Animator, t->value, NqTAG_END);
        break;
    case NqPRPGADA_UnitConverter:
        for (NqOBJ *g : values)
            if (g) NqSetAttrs(g, NqCHVALGA_UnitConverter, t->value, NqTAG_END);
        constructors_set(d, NqPRPGADA_UnitConverter, t->value);
        break;
    case NqWGA_Model:
        if ((NqOBJ *)t->value == pg->model) break;
        d->pointwise_attribute_changed = 1;
        constructors_set(d, NqWGA_Model, t->value);
        break;
    default: break;
    }
    return false;
}

// The widgets of the lay-out let go of the gadget before the scheme unmaps the table's.
void partic_delete(NqOBJ *obj, Data *pg, nqpapgdata *d)
{
    p3page::close_bracket(pg->model, pg->undo_active);
    if (!d->ready) return; // a creation that failed before the record was set up
    unmap_all(obj, d, unmap_first);
    for (int i = 0; i < RENDERER_SLOTS; i++) p3::unmap_widget(d->gad_renderers[i], obj, NqPAPGM_SETRENDERER + i);
    unmap_all(obj, d, unmap_curves);
    if (d->gad_curve) NqSetAttrs(d->gad_curve, NqWGA_Model, NULL, NqTAG_END);
    constructors_set(d, NqWGA_Model, NULL);
    constructors_set(d, NqPRPGADA_UnitConverter, NULL);
    p3::unmap_widget(d->gad_curveattrs, obj, NqPAPGM_SETCURVECHANNEL);
    for (const Mapped &m : unmap_values) {
        NqOBJ *g = d->*m.widget;
        p3::unmap_widget(g, obj, m.method);
        if (g) NqSetAttrs(g, NqCHVALGA_UnitConverter, NULL, NqCHVALGA_Animator, NULL, NqTAG_END);
    }
    unmap_all(obj, d, unmap_rest);
    for (NqOBJ **channel : {&d->color_channel, &d->vector_channel, &d->float_channel}) {
        if (*channel) NqObjectDelete(*channel);
        *channel = nullptr;
    }
    unmap_all(obj, d, unmap_last);
    // The widgets still show the tables: they get empty ones before the strings go.
    lists_free(d);
    d->ready = 0;
}

// ---- refresh ----

bool needs_update(nqpapgdata *d, NqINT tag)
{
    switch (tag) {
    case 0:
    case NqRA_Name:
    case NqOLAYM_INSERT:
    case NqOLAYM_REMOVE:
        d->updatechannels = 1;
        d->pointwise_attribute_changed = 1;
        return true;
    case NqPAA_RendererFlags:
    case NqPAA_LifeTimeConversion:
    case NqPAA_Count:
    case NqPAA_CreationRate:
    case NqPAA_MaxCount:
    case NqPAA_EmitChannel:
    case NqPAA_Constructor:
    case NqPAM_SETRENDERPROPTAG:
    case NqPAM_ADDPROPERTY:
    case NqPAM_CREATEPROPERTYCURVE:
    case NqPAM_DELETEPROPERTYCURVE:
    case NqPRIMM_TRANSFORM: return true;
    case NqPAM_MAKEPOINTWISE: d->pointwise_attribute_changed = 1; return true;
    default: return lists_concern(d, tag) || constructors_concern(d, tag);
    }
}

bool same_text(const char *a, const char *b)
{
    if (!a || !b) return a == b;
    return strcmp(a, b) == 0;
}

// The curve position chosen, when the point-wise table holds it.
bool curve_tag(const nqpapgdata *d, NqINT *tag)
{
    if (d->curvechannel < 0 || d->curvechannel >= d->pointwise_attribute_count) return false;
    *tag = d->attrids[d->curvechannel];
    return true;
}

// Steps 6 to 9 of the refresh: constructor, emission channel and curve of the selection.
void refresh_selection(nqpapgdata *d, NqOBJ *list)
{
    int reference = -1;
    bool constructor_conflict = false, emit_conflict = false, scanned = false;
    const char *emit_reference = nullptr;
    std::string emit_copy;
    NqOBJ *curve = nullptr;
    NqINT last_points = 0;
    NqINT tag = 0;
    const bool have_curve_tag = curve_tag(d, &tag);
    each_selected(list, [&](NqOBJ *o) {
        const char *constr = nullptr, *emit = nullptr;
        NqINT points = 0;
        NqGetAttrs(o, NqPAA_Constructor, &constr, NqPRIMA_PointCount, &points, NqPAA_EmitChannel, &emit, NqTAG_END);
        last_points = points;
        if (emit && !*emit) emit = nullptr; // an empty name is no channel
        if (!scanned) {
            if (emit) emit_copy = emit;
            emit_reference = emit ? emit_copy.c_str() : nullptr;
        } else if (!same_text(emit_reference, emit)) {
            emit_conflict = true;
        }
        if (!curve && have_curve_tag)
            curve = (NqOBJ *)NqSendMsgA3(o, NqPAM_GETPROPERTYCURVE, NULL, NULL, NqIntToWord(tag));
        const int position = constructor_position(constr);
        const bool first = !scanned;
        scanned = true;
        if (first) {
            reference = position;
        } else if (position != reference) {
            constructor_conflict = true;
            reference = 0;
            return false;
        }
        return true;
    });
    d->current_constructor = (int8_t)reference;
    if (d->constructor) {
        if (!constructor_conflict)
            NqSetAttrs(d->constructor, NqGA_Conflict, NqIntToWord(0), NqMXGA_Active,
                       NqIntToWord(reference < 0 ? 0 : reference), NqTAG_END);
        else
            NqSetAttrs(d->constructor, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
    }
    if (d->gad_emitchannel) {
        int position = 0;
        for (int i = 1; emit_reference && i < d->emitattr_count; i++)
            if (same_text(d->emitattrlabels[i], emit_reference)) {
                position = i;
                break;
            }
        NqSetAttrs(d->gad_emitchannel, NqMXGA_Active, NqIntToWord(position), NqGA_Conflict, NqIntToWord(emit_conflict),
                   NqTAG_END);
    }
    if (d->gad_curve) {
        NqSetAttrs(d->gad_curve, NqWGA_Model, curve, NqGA_Disabled, NqIntToWord(curve == nullptr), NqTAG_END);
        if (d->gad_enablecurve)
            NqSetAttrs(d->gad_enablecurve, NqGCBA_Checked, NqIntToWord(curve != nullptr), NqGA_Disabled,
                       NqIntToWord(last_points == 0), NqTAG_END);
    } else if (d->gad_enablecurve) {
        NqSetAttrs(d->gad_enablecurve, NqGCBA_Checked, NqIntToWord(0), NqGA_Disabled, NqIntToWord(1), NqTAG_END);
    }
}

extern const p3page::Page partic_page;

void *partic_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqpapgdata *d = idata(cl, obj);
    NqOBJ *list = (NqOBJ *)p3;
    if (!d->updatechannels) {
        NqINT shown = -1;
        if (d->gad_attributelist) NqGetAttrs(d->gad_attributelist, NqMXGA_Active, &shown, NqTAG_END);
        if (d->gad_attributelist && shown != d->current_attribute)
            NqSetAttrs(d->gad_attributelist, NqMXGA_Active, NqIntToWord(d->current_attribute), NqTAG_END);
    } else {
        rebuild_property_list(obj, d, true);
        d->updatechannels = 0;
    }
    if (d->pointwise_attribute_changed && page_data(d)->model) {
        rebuild_pointwise_table(obj, d);
        d->pointwise_attribute_changed = 0;
    }
    p3page::refresh_page(partic_page, page_data(d), list); // the age definition and the counts
    for (int i = 0; i < RENDERER_SLOTS; i++)
        if (d->gad_renderers[i]) NqOWuSetFlagGadGeneral(list, d->gad_renderers[i], NqPAA_RendererFlags, 1 << i);
    const bool values_changed = update_attr_specific(d, list);
    refresh_selection(d, list);
    show_constructor_gadget(d, list);
    bool tab_applied = false;
    if (d->prevtab != d->current_tab) {
        apply_tab(d);
        tab_applied = true;
    }
    if (values_changed || tab_applied) fit(d);
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

// ---- handlers of the object-wide settings ----

void *set_tab(nqpapgdata *d, NqINT tab)
{
    d->current_tab = (int8_t)valid_tab(tab);
    class_tab = d->current_tab;
    apply_tab(d);
    fit(d);
    return NqIntToWord(1);
}

void *set_renderer(nqpapgdata *d, void *event)
{
    if (NqWordToInt(event) != NqOGM_GADGETUP) return NqIntToWord(1); // a press or a focus loss chooses nothing
    NqINT word = 0;
    for (int i = 0; i < RENDERER_SLOTS; i++) {
        NqINT checked = 0;
        if (d->gad_renderers[i]) NqGetAttrs(d->gad_renderers[i], NqGCBA_Checked, &checked, NqTAG_END);
        if (checked) word |= 1 << i;
    }
    if (page_data(d)->model) NqOWuSetInt(page_data(d)->model, NqPAA_RendererFlags, word);
    return NqIntToWord(1);
}

// Records and runs the three steps that set `attribute` to `value` on the selection. Each
// step's parameter is an integer, recorded as such (NqMCTP_INT) whatever the attribute.
void *set_count(NqOBJ *obj, nqpapgdata *d, NqINT attribute, NqINT value)
{
    if (!page_data(d)->model) return obj;
    NqOBJ *macros = (NqOBJ *)NqAppMacros(partic_reg.app);
    if (!macros) return obj;
    struct Step {
        int method;
        NqINT tag, param;
    } steps[] = {{NqOLAYM_LOCKEXCLUSIVE, 0, 0}, {NqOLAYM_SETONSELECTED, attribute, value}, {NqOLAYM_RELEASE, 0, 0}};
    for (const Step &s : steps)
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, page_data(d)->model,
                  NqMCT_ExecMth, NqIntToWord(s.method), s.tag ? (NqINT)NqMCT_ExecTag : (NqINT)NqTAG_IGNORE,
                  NqIntToWord(s.tag), NqMCT_ExecParam, NqIntToWord(s.param), NqMCT_ExecType, NqIntToWord(NqMCTP_INT),
                  NqTAG_END);
    return obj;
}

// Runs `act` on each selected object inside the layer's exclusive lock and the select list's
// shared lock; `before_release` runs after the walk while the layer is still locked.
template <typename Act, typename Before>
void walk_selection(NqOBJ *model, Act act, Before before_release)
{
    if (!model) return;
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqOBJ *list = nullptr;
    NqGetAttrs(model, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        if (NqOBJ *it = (NqOBJ *)NqObjectCreate(NqCLID_SELECTLISTITERATOR, NqITERA_Container, list, NqTAG_END)) {
            for (NqOBJ *o = (NqOBJ *)NqSendMsgA3(it, NqITERM_CURRENT, NULL, NULL, NULL); o;
                 o = (NqOBJ *)NqSendMsgA3(it, NqITERM_NEXT, NULL, NULL, NULL))
                act(o);
            NqObjectDelete(it);
        }
        NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    }
    before_release();
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void notify(NqOBJ *model, NqINT tag)
{
    if (model) NqSendMsg(model, NqMM_CHANGED, tag, NqIntToWord(0), NqTAG_END);
}

void *set_emit_channel(nqpapgdata *d, NqINT position)
{
    if (position < 0 || position >= d->emitattr_count) return NqIntToWord(1);
    const char *label = d->emitattrlabels[position];
    walk_selection(
        page_data(d)->model, [&](NqOBJ *o) { NqSetAttrs(o, NqPAA_EmitChannel, label, NqTAG_END); }, [] {});
    notify(page_data(d)->model, NqPAA_EmitChannel);
    return NqIntToWord(1);
}

void *set_curve_channel(NqOBJ *obj, nqpapgdata *d, NqINT position)
{
    d->curvechannel = position;
    NqSendMsgA3(obj, NqPRPGADM_REQUESTUPDATE, NULL, NULL, NULL);
    return NqIntToWord(1);
}

// Creates or deletes the chosen property's curve on every selected system. A position the
// rebuilt table no longer holds names no property: nothing is sent.
void *enable_curve(nqpapgdata *d, NqINT state)
{
    NqINT tag;
    if (!page_data(d)->model || !curve_tag(d, &tag)) return NqIntToWord(1);
    const int method = state ? NqPAM_CREATEPROPERTYCURVE : NqPAM_DELETEPROPERTYCURVE;
    walk_selection(
        page_data(d)->model, [&](NqOBJ *o) { NqSendMsgA3(o, method, NULL, NULL, NqIntToWord(tag)); },
        [&] { notify(page_data(d)->model, NqPAM_CREATEPROPERTYCURVE); });
    return NqIntToWord(1);
}

void *tab_packer(nqpapgdata *d, NqOBJ **where, NqINT tab)
{
    if (where) *where = d->tabbed;
    return tab >= 0 && tab < NqPAPG_TABCOUNT ? d->tab_packers[tab] : NULL;
}

// SETCLATTR / GETCLATTR: the class-wide tab here, the other tags to the superclass.
void *class_attrs_method(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    return NqAttrOwnOrPass(cl, obj, method, tags, [&](NqTAG *t) {
        if (t->ident != NqPAPGCA_CurrentTab) return false;
        if (method == NqRM_SETCLATTR)
            class_tab = valid_tab(NqWordToInt(t->value));
        else if (t->value)
            *(NqINT *)t->value = class_tab;
        return true;
    });
}

// The handler of the table's settings: each is recorded as its three steps on the selection;
// a count is entered (a loss of focus enters nothing), the age definition chosen.
void *set_setting(const p3page::Page &, NqCLASS *cl, NqOBJ *obj, Data *pg, const p3page::Field &f, void *p1, void *p3)
{
    nqpapgdata *d = idata(cl, obj);
    auto record = [&] { set_count(obj, d, f.attribute, NqWordToInt(p3)); };
    if (f.kind == p3page::Kind::CYCLE)
        p3page::chosen_write(pg->model, p1, record);
    else
        p3page::guarded_write(pg->model, NqWordToInt(p1), pg->undo_active, NqWGK_LEVEL, p3, record);
    return obj;
}

// The class's own messages: the class-wide tab and the constructor registry.
bool class_methods(const p3page::Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3,
                   void **result)
{
    switch (method) {
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: *result = class_attrs_method(cl, obj, method, (NqTAG *)p3); return true;
    case NqPAPGCM_REGISTERCONSTRUCTORGADGET:
        *result = NqIntToWord(register_constructor((const char *)p1, (NqCLID)NqWordToInt(p2), (const char *)p3));
        return true;
    default: return false;
    }
}

// The messages of an instance the table does not answer.
bool methods(const p3page::Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    nqpapgdata *d = idata(cl, obj);
    Data *pg = page_data(d);
    void *answer = NqIntToWord(1);
    switch (method) {
    case NqRM_DELETE: partic_delete(obj, pg, d); return false; // the scheme unmaps the table
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (d->tabbed) NqSendMsgA3(d->tabbed, NqWGM_REALIZE, NULL, NULL, NULL);
        break;
    case NqPRPGADM_NEEDSUPDATE:
        answer = needs_update(d, NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
        break;
    case NqPRPGADM_DOUPDATE: answer = partic_doupdate(cl, obj, p1, p2, p3); break;
    case NqPAPGM_SETRENDERER:
    case NqPAPGM_SETRENDERER2:
    case NqPAPGM_SETRENDERER3:
    case NqPAPGM_SETRENDERER4:
    case NqPAPGM_SETRENDERER5: answer = set_renderer(d, p1); break;
    case NqPAPGM_SETTAB: answer = set_tab(d, NqWordToInt(p3)); break;
    case NqPAPGM_SETCONSTRUCTOR: {
        const char *id = constructor_id(NqWordToInt(p3));
        p3page::chosen_write(pg->model, p1, [&] {
            if (pg->model && id) NqOWuSetString(pg->model, NqPAA_Constructor, id);
        });
        fit(d);
        break;
    }
    case NqPAPGM_ENUMPROPERTIES: answer = NqSendClassMsgA3(NqCLID_PARTICLE, NqPACM_ENUMPROPERTIES, p1, p2, NULL); break;
    case NqPAPGM_GETTABPACKER: answer = tab_packer(d, (NqOBJ **)p1, NqWordToInt(p3)); break;
    case NqPAPGM_SETCURVECHANNEL: answer = set_curve_channel(obj, d, NqWordToInt(p3)); break;
    case NqPAPGM_ENABLECURVE: p3page::chosen_write(pg->model, p1, [&] { enable_curve(d, NqWordToInt(p3)); }); break;
    case NqPAPGM_SETEMITCHANNEL:
        p3page::chosen_write(pg->model, p1, [&] { set_emit_channel(d, NqWordToInt(p3)); });
        break;
    case NqPAPGM_SETCHANNELVALUE:
    case NqPAPGM_SETVECTORCHANNELVALUE:
    case NqPAPGM_SETPWCHANNELVALUE:
    case NqPAPGM_SETPWVECTORCHANNELVALUE:
    case NqPAPGM_SELECTATTRIBUTE:
    case NqPAPGM_SETPOINTWISE:
    case NqPAPGM_ADDPROPERTY:
    case NqPAPGM_ADDUSERTAG:
    case NqPAPGM_SETRENDERTOCHANNEL:
    case NqPAPGM_ADDPOINTWISEPROPERTY: answer = lists_method(obj, d, method, p1, p2, p3); break;
    default: return false;
    }
    *result = answer;
    return true;
}

// The registration's prerequisites: the value widgets of the "Geometry" tab are the host's
// channel value gadgets, the user channels of the three value types the property list's type
// icons.
int register_super(NqAPP *app)
{
    return NqClassFind(NqCLID_CHANNELVALUEGADGET) && NqRegisterUserChannelClasses(app) &&
           NqRegisterLevelGadgetClass(app);
}

using p3page::Route;
using p3page::with_tip;

constexpr p3page::Box boxes[] = {
    p3page::filled_by(p3page::tabbed_box(E_RENDERING, 0, &tab_labels, &class_tab, NqPAPGM_SETTAB), set_up),
    p3page::packer_box(NqPAOF_VERTICAL, B_TABS, 7, 0),
    p3page::packer_box(NqPAOF_VERTICAL, B_TABS, 7, 0),
    p3page::packer_box(NqPAOF_VERTICAL, B_TABS, 7, 0),
    p3page::packer_box(NqPAOF_VERTICAL, B_TABS, 7, 0),
};

constexpr p3page::Field fields[] = {
    with_tip(p3page::choosing(p3page::routed(p3page::cycle_field(E_AGEDEFINITION, B_TABS, B_RENDERING,
                                                                 NqPAA_LifeTimeConversion, NqPAPGM_LTCONVERSION),
                                             Route::HANDLER),
                              &age_labels),
             E_AGEDEFINITIONTIP),
    with_tip(
        p3page::routed(p3page::int_field(E_COUNT, B_TABS, B_GEOMETRY, NqPAA_Count, NqPAPGM_SETCOUNT), Route::HANDLER),
        E_COUNTTIP),
    with_tip(p3page::routed(p3page::int_field(E_MAXCOUNT, B_TABS, B_GEOMETRY, NqPAA_MaxCount, NqPAPGM_SETMAXCOUNT),
                            Route::HANDLER),
             E_MAXCOUNTTIP),
    with_tip(
        p3page::routed(p3page::int_field(E_CREATIONRATE, B_TABS, B_GEOMETRY, NqPAA_CreationRate, NqPAPGM_SETCRERATE),
                       Route::HANDLER),
        E_CREATIONRATETIP),
};

NqTAG class_tags[] = {{NqRCA_ClassAttrs, (void *)class_attrs}, {NqTAG_END, NULL}};

const p3page::Page partic_page = p3page::define(NqCLID_PARTICLEPROPGADGET, NqCLID_LEVELGADGET, CLASS_NAME,
                                                NqCLID_PARTICLE, HELP, locale, E_TEXTCOUNT, &partic_reg)
                                     .with_boxes(boxes)
                                     .with_fields(fields)
                                     .registering_super(register_super)
                                     .keeping_own((int)sizeof(nqpapgdata))
                                     .described_by(E_DESCRIPTION)
                                     .registering_with(class_tags)
                                     .taking(own_tag)
                                     .laid_out_by(lay_out)
                                     .handled_by(set_setting)
                                     .answering(methods)
                                     .answering_class(class_methods);

} // namespace

NqCLASS *p3partic::particle_class() { return partic_reg.cl; }

nqpapgdata *p3partic::particle_data(NqOBJ *obj) { return partic_reg.cl && obj ? idata(partic_reg.cl, obj) : nullptr; }

void p3partic::walk_selected(NqOBJ *model, const std::function<void(NqOBJ *)> &act)
{
    walk_selection(model, act, [] {});
}

void p3partic::notify_layer(NqOBJ *model, NqINT tag) { notify(model, tag); }

void p3partic::each_selected(NqOBJ *list, const std::function<bool(NqOBJ *)> &act)
{
    if (!list) return;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        if (o && !act(o)) break;
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
}

int NqRegisterParticlePropGadgetClass(NqAPP *app)
{
    if (partic_reg.cl) return TRUE;
    // Registered anew (a new application in the same process): the first tab (the registration
    // applies the user's saved one over it), and none of the constructors an earlier
    // application's libraries registered (their texts may be gone).
    class_tab = 0;
    p3partic::forget_constructors();
    return p3page::page_register(partic_page, app);
}
