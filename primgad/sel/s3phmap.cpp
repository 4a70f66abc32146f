// The photon-map tool bar (2938): the base tool bar's buttons followed by the selection's photon
// count, the Brightness, Sampling and Wire fields and the Filter button. A field's drag is one
// undo step on the prim layer; the Filter button and the end of a Sampling change start the
// background work of s3phfilter.cpp through the macro object, so that a macro replays them.
#include "selgad/s3phmap.h"

#include <stddef.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiaphmap.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "s3phfilter.h"
#include "s3util.h"

#ifndef NqPRIMM_DELPOINTBYINDEX
#define NqPRIMM_DELPOINTBYINDEX 140183 /* a primitive's deletion of one point */
#endif

namespace {

NqCLASSREG phmap_reg;
NqAPP *phmap_app = NULL;

const char HELP_URL[] = "models/geometrics/lights/PhotonMap";

NqLOCALE entry(const char *key, const char *text) { return {(char *)key, (char *)text, 0}; }

NqLOCALE phmap_texts[] = {
    entry("PhotonCount", "Photon Count"),
    entry("Radius", "Radius"),
    entry("RadiusTip", "Limit radius for photon sampling"),
    entry("Sampling", "Sampling"),
    entry("SamplingTip", "Number of nearest photons for estimating lighting of a point"),
    entry("Brightness", "Brightness"),
    entry("BrightnessTip", "Scales brightness of photon map illumination"),
    entry("Wire", "Wire"),
    entry("WireTip", "Controls drawing density of photons"),
    entry("Add", "Add"),
    entry("AddTip", "Trace and add more photons to the selected photon map"),
    entry("Filter", "Filter"),
    entry("FilterTip", "Prefilter photon map illumination"),
    entry("Filtering", "Filtering photons"),
    entry("SetRadius", "Estimate Radius"),
    entry("SetRadiusTip", "Estimates optimal filtering radius"),
    entry("EstimatingRadius", "Computing radius"),
    entry("RadiusSet", "Radius ="),
};

enum Text {
    T_COUNT = 0,
    T_SAMPLING = 3,
    T_SAMPLING_TIP = 4,
    T_BRIGHTNESS = 5,
    T_BRIGHTNESS_TIP = 6,
    T_WIRE = 7,
    T_WIRE_TIP = 8,
    T_FILTER = 11,
    T_FILTER_TIP = 12,
};

const char *ftphotons_xpm[] = {
    "24 24 3 1",
    ". c None",
    "# c #000000",
    "o c #FFE060",
    "........................",
    "........................",
    "...o........o.......o...",
    "..ooo......ooo.....ooo..",
    "...o........o.......o...",
    "........................",
    "......o.........o.......",
    ".....ooo.......ooo......",
    "......o.........o.......",
    "........................",
    "..######################",
    "...####################.",
    "....##################..",
    ".....################...",
    "......##############....",
    ".......############.....",
    "........##########......",
    ".........########.......",
    "..........######........",
    "..........######........",
    "..........######........",
    "..........######........",
    "..........######........",
    "........................",
};
const s3util::IconData ftphotons_bits = {"nqselgad/ftphotons", ftphotons_xpm};

NqPHMAPTOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqPHMAPTOOLDATA *)NqCL_IADDR(cl, obj); }

char *text(int n) { return (char *)NqClassRegText(&phmap_reg, n); }

// Every widget field in the order the bar hands them a new parent.
std::vector<NqOBJ *> widgets_of(const NqPHMAPTOOLDATA *d)
{
    return {d->gad_count, d->size,    d->quality,    d->lightintensity,
            d->gad_step,  d->gad_add, d->gad_filter, d->gad_setrad};
}

// The widget fields and the methods their changes go to.
std::vector<s3util::MappedWidget> mapped_of(const NqPHMAPTOOLDATA *d)
{
    return s3util::existing({{d->size, NqPHMAPTGM_MAXRAD},
                             {d->lightintensity, NqPHMAPTGM_SETINTENSITY},
                             {d->quality, NqPHMAPTGM_SAMPLING},
                             {d->gad_step, NqPHMAPTGM_STEP},
                             {d->gad_add, NqPHMAPTGM_ADD},
                             {d->gad_filter, NqPHMAPTGM_FILTER},
                             {d->gad_setrad, NqPHMAPTGM_COMPRADIUS}});
}

// Where the record keeps its places; every widget follows a new parent, none takes the bar's
// disabled and conflict states.
#define AT(field) offsetof(NqPHMAPTOOLDATA, field)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims)};
const std::vector<size_t> widget_slots = {AT(gad_count), AT(size),    AT(quality),    AT(lightintensity),
                                          AT(gad_step),  AT(gad_add), AT(gad_filter), AT(gad_setrad)};
#undef AT

// The brightness field is given the scene layer's unit converter.
void follow_layer(NqPHMAPTOOLDATA *d, NqTAG *tags)
{
    if (!NqTagFind(NqPTGA_Layer, tags) || !d->layer || !d->lightintensity) return;
    NqOBJ *converter = NULL;
    NqGetAttrs(d->layer, NqLAYA_UnitConverter, &converter, NqTAG_END);
    s3util::set_one(d->lightintensity, NqFLGA_UnitConverter, converter);
}

// Undoes what the bar did to its widgets and the packer; the widgets stay the window's.
void destroy(NqOBJ *obj, NqPHMAPTOOLDATA *d)
{
    NqINT open = d->undo_active;
    s3util::close_drag_step(d->prims, open);
    d->undo_active = 0;
    for (NqOBJ *f : {d->size, d->lightintensity})
        if (f) s3util::set_one(f, NqFLGA_UnitConverter, NULL);
    for (const s3util::MappedWidget &m : mapped_of(d)) s3util::unmap(obj, m.widget, m.method);
    if (d->packer) NqSendMsgA(d->packer, NqRM_UNREF, NULL);
    d->packer = NULL;
}

// A creation that fails deletes the widgets made so far, the base's widgets and the bar.
void *fail_creation(NqOBJ *obj, NqPHMAPTOOLDATA *d)
{
    destroy(obj, d);
    for (NqOBJ **w : {&d->gad_count, &d->lightintensity, &d->quality, &d->gad_step, &d->gad_filter}) {
        if (*w) NqObjectDelete(*w);
        *w = NULL;
    }
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

// Maps `widget` to `method` of `bar` (method 0: not mapped) and packs it with no pack parameters.
void map_and_pack(NqOBJ *bar, NqPHMAPTOOLDATA *d, NqOBJ *widget, int method)
{
    if (method)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, bar, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    if (d->packer) NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, widget, NqTAG_END);
}

NqOBJ *int_field(NqOBJ *window, int label, int tip)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_INTGADGET, NqWGA_Parent, window, NqINTGA_Min, NqIntToWord(1), NqINTGA_Max,
                                   NqIntToWord(1000), NqGA_Text, text(label), NqGA_ToolTip, text(tip), NqWGA_HelpURL,
                                   HELP_URL, NqTAG_END);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqPHMAPTOOLDATA *d = data_of(cl, o);
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);
    if (d->packer) NqSendMsgA(d->packer, NqRM_REF, NULL);

    d->gad_count =
        (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, d->window, NqGTA_Columns, NqIntToWord(10), NqGTA_Border,
                                NqIntToWord(1), NqGA_Text, text(T_COUNT), NqWGA_HelpURL, HELP_URL, NqTAG_END);
    if (!d->gad_count) return fail_creation(o, d);
    map_and_pack(o, d, d->gad_count, 0); // it only shows

    d->lightintensity =
        (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_BRIGHTNESS),
                                NqGA_ToolTip, text(T_BRIGHTNESS_TIP), NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE),
                                NqFLGA_UseScaleCanvas, NqIntToWord(1), NqWGA_HelpURL, HELP_URL, NqTAG_END);
    if (!d->lightintensity) return fail_creation(o, d);
    map_and_pack(o, d, d->lightintensity, NqPHMAPTGM_SETINTENSITY);

    d->quality = int_field(d->window, T_SAMPLING, T_SAMPLING_TIP);
    if (!d->quality) return fail_creation(o, d);
    map_and_pack(o, d, d->quality, NqPHMAPTGM_SAMPLING);

    d->gad_step = int_field(d->window, T_WIRE, T_WIRE_TIP);
    if (!d->gad_step) return fail_creation(o, d);
    map_and_pack(o, d, d->gad_step, NqPHMAPTGM_STEP);

    d->gad_filter = NqNewPrimgadButton(o, d->window, d->packer, (void *)&ftphotons_bits, 24, 24, 8, text(T_FILTER),
                                       text(T_FILTER_TIP), NqPHMAPTGM_FILTER);
    if (!d->gad_filter) return fail_creation(o, d);
    NqSetAttrs(d->gad_filter, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, o,
               NqWGA_DragSourceData, NqIntToWord(NqPHMAPTGM_FILTER), NqWGA_HelpURL, HELP_URL, NqTAG_END);

    s3bar::follow_set(d, layout, widgets_of(d), {}, tags, true, NULL);
    follow_layer(d, tags);
    return o;
}

// Filter is enabled only while every selected object is a photon map not yet pre-filtered.
bool filter_refused(NqOBJ *list)
{
    bool refused = false;
    if (!list || !NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL)) return false;
    NqLIST *selected = NULL;
    NqGetAttrs(list, NqSLIA_List, &selected, NqTAG_END);
    for (NqNODE *n = selected ? selected->head : NULL; n && n->next && !refused; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        NqINT prefiltered = 0;
        if (o && NqObjectIsOfKind(o, NqCLID_PHOTONMAPMODEL)) NqGetAttrs(o, NqPHOA_PreFiltered, &prefiltered, NqTAG_END);
        refused = !o || !NqObjectIsOfKind(o, NqCLID_PHOTONMAPMODEL) || prefiltered;
    }
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    return refused;
}

void *update(NqCLASS *cl, NqOBJ *obj, NqPHMAPTOOLDATA *d, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    if (!d->prims) return obj;
    NqOBJ *list = NULL;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    // Without a select list the widgets stay as they are: every refresh below takes a NULL list.
    if (list && d->gad_filter) s3util::set_one(d->gad_filter, NqGA_Disabled, NqIntToWord(filter_refused(list)));
    NqOWuSetTextIntGad(list, d->gad_count, NqPRIMA_PointCount, NqGTA_Text);
    NqOWuSetFloatGad(list, d->lightintensity, NqLSA_Intensity);
    NqOWuSetIntGad(list, d->quality, NqPHOA_Sampling, NqINTGA_Int);
    NqOWuSetIntGad(list, d->gad_step, NqPHOA_Stepping, NqINTGA_Int);
    return obj;
}

bool needs_update(NqINT tag)
{
    static const NqINT watched[] = {0,
                                    NqPRIMA_PointCount,
                                    NqPHOA_Photons,
                                    NqPHOA_Sampling,
                                    NqPRIMM_DELPOINTBYINDEX,
                                    NqPRIMM_DELSELECTEDPOINTS,
                                    NqLSA_Intensity,
                                    NqPHOA_MaxDist,
                                    NqPHOA_Stepping,
                                    NqPHOM_ADDPHOTONS,
                                    NqPHOM_PREFILTER};
    for (NqINT t : watched)
        if (t == tag) return true;
    return false;
}

void undo_bracket(NqOBJ *prims, int method)
{
    NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(prims, method, NULL);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
}

// Writes an integer field's record: a step moves each selected map from its own value, an
// absolute value is written to all. Counts below 1 are stored as 1.
void write_int(NqOBJ *prims, NqINT attribute, const NqINTGVAL *v)
{
    if (!v) return;
    if (v->relative) {
        if (v->i) NqOWuStepInt(prims, attribute, v->i, 1);
        return;
    }
    NqOWuSetInt(prims, attribute, v->i > 0 ? v->i : 1);
}

// A value field's change: the press opens the drag's undo step, every event writes, the
// release or a loss of focus closes it (and, for Sampling, re-estimates the lookup radius).
void *value_changed(NqOBJ *obj, NqPHMAPTOOLDATA *d, int method, int event, void *value)
{
    if (!d->prims) return obj;
    if (event == NqOGM_GADGETDOWN && !d->undo_active) {
        undo_bracket(d->prims, NqOLAYM_BEGINATOMARYUNDO);
        d->undo_active = 1;
    }
    switch (method) {
    case NqPHMAPTGM_SETINTENSITY: NqOWuSetFloat(d->prims, NqLSA_Intensity, (const NqFLOATGVAL *)value); break;
    case NqPHMAPTGM_MAXRAD: NqOWuSetFloat(d->prims, NqPHOA_MaxDist, (const NqFLOATGVAL *)value); break;
    case NqPHMAPTGM_SAMPLING: write_int(d->prims, NqPHOA_Sampling, (const NqINTGVAL *)value); break;
    case NqPHMAPTGM_STEP: write_int(d->prims, NqPHOA_Stepping, (const NqINTGVAL *)value); break;
    }
    if (event != NqOGM_GADGETUP && event != NqOGM_INACTIVE) return obj;
    // The drag's step is closed before the estimation starts: its worker may finish before this
    // returns, and its step is one of its own.
    if (d->undo_active) undo_bracket(d->prims, NqOLAYM_ENDATOMARYUNDO);
    d->undo_active = 0;
    if (method == NqPHMAPTGM_SAMPLING)
        s3util::run_on_prims(phmap_app, d->prims, "NqEstimateRadiusPhotonMap", NqIntToWord(0));
    return obj;
}

bool key_down(const char *name) { return NqSendClassMsgA3(NqCLID_WINDOW, NqWCM_ISKEYDOWN, NULL, NULL, (void *)name); }

void *filter(NqOBJ *obj, NqPHMAPTOOLDATA *d, int event)
{
    if (event != NqOGM_GADGETUP || !d->prims) return obj;
    if (key_down("Alt"))
        s3util::run_on_prims(phmap_app, d->prims, "NqEstimateLocalRadiusPhotonMap", NqIntToWord(0));
    else if (key_down("Shift"))
        NqPhotonMapColourFromArea(d->prims);
    else
        s3util::run_on_prims(phmap_app, d->prims, "NqPreFilterPhotonMap", NqIntToWord(0));
    return obj;
}

void *compute_radius(NqOBJ *obj, NqPHMAPTOOLDATA *d, int event)
{
    if (event != NqOGM_GADGETUP || !d->prims) return obj;
    s3util::run_on_prims(phmap_app, d->prims,
                         key_down("Shift") ? "NqEstimateLocalRadiusPhotonMap" : "NqEstimateRadiusPhotonMap",
                         NqIntToWord(0));
    return obj;
}

// Starts the photon-tracing interactor on the scene layer, adding to the selected map.
void *add(NqOBJ *obj, NqPHMAPTOOLDATA *d, int event)
{
    if (event != NqOGM_GADGETUP) return obj;
    NqOBJ *ia = (NqOBJ *)s3record::start_interactor(phmap_app, d->layer, NqCLID_IAPHOTONMAP);
    s3record::set_interactor(phmap_app, ia, NqIAPHMAPA_Add, 1);
    return obj;
}

void *phmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widget_slots, {}, &answer)) {
        if (method == NqRM_COPY && answer) data_of(cl, (NqOBJ *)answer)->undo_active = 0;
        if (method == NqRM_SET && (NqOBJ *)cl != obj) follow_layer(data_of(cl, obj), (NqTAG *)p3);
        return answer;
    }
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS: NqClassRegFree(&phmap_reg); return NULL;
        case NqPHMAPTGCM_PREFILTER: return s3phfilter::range_job((NqASYFMSG *)p3);
        case NqPHMAPTGCM_ASSIGNFILTERED: return s3phfilter::assign_filtered((NqASYFCON *)p1, NqWordToInt(p3));
        case NqPHMAPTGCM_ASSIGNRADIUS: return s3phfilter::assign_radius((NqASYFCON *)p1, NqWordToInt(p3));
        case NqPHMAPTGCM_ESTIMATELOCALRADIUS: return s3phfilter::local_radius_job((NqASYFCON *)p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    NqPHMAPTOOLDATA *d = data_of(cl, obj);
    const int event = NqWordToInt(p1);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, d, p1, p2, p3);
    case NqPTGM_NEEDSUPDATE:
        return needs_update(NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPHMAPTGM_SAMPLING:
    case NqPHMAPTGM_MAXRAD:
    case NqPHMAPTGM_SETINTENSITY:
    case NqPHMAPTGM_STEP: return value_changed(obj, d, method, event, p3);
    case NqPHMAPTGM_ADD: return add(obj, d, event);
    case NqPHMAPTGM_FILTER: return filter(obj, d, event);
    case NqPHMAPTGM_COMPRADIUS: return compute_radius(obj, d, event);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterPhotonMapToolGadgetClass(NqAPP *app)
{
    if (phmap_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterIaPhotonMapClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_PHOTONMAPTOOLGADGET,
                                   phmap_dispatch,
                                   (int)sizeof(NqPHMAPTOOLDATA),
                                   "s3phmap",
                                   "nqselgad",
                                   phmap_texts,
                                   (int)(sizeof phmap_texts / sizeof phmap_texts[0]),
                                   NULL,
                                   NULL};
    if (NqClassRegister(app, &def, &phmap_reg) != 1) return 0;
    phmap_app = app;
    s3phfilter::add_methods(app, &phmap_reg);
    return 1;
}
