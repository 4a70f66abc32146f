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
#include "primgad/s3bar.h"
#include "s3phfilter.h"
#include "s3util.h"

#ifndef NqPRIMM_DELPOINTBYINDEX
#define NqPRIMM_DELPOINTBYINDEX 140183 /* a primitive's deletion of one point */
#endif

namespace {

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

int show_filter(NqOBJ *list, NqOBJ *button)
{
    s3util::set_one(button, NqGA_Disabled, NqIntToWord(filter_refused(list)));
    return 0;
}

int show_count(NqOBJ *list, NqOBJ *text) { return NqOWuSetTextIntGad(list, text, NqPRIMA_PointCount, NqGTA_Text); }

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
template <int method>
void *value_changed(NqOBJ *obj, void *rec, void *p1, void *value)
{
    NqPHMAPTOOLDATA *d = (NqPHMAPTOOLDATA *)rec;
    const int event = NqWordToInt(p1);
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

// What the held keys choose, on the release only.
void *filter(NqOBJ *obj, void *rec, void *event, void *)
{
    NqOBJ *prims = ((NqPHMAPTOOLDATA *)rec)->prims;
    if (NqWordToInt(event) != NqOGM_GADGETUP || !prims) return obj;
    if (key_down("Alt"))
        s3util::run_on_prims(phmap_app, prims, "NqEstimateLocalRadiusPhotonMap", NqIntToWord(0));
    else if (key_down("Shift"))
        NqPhotonMapColourFromArea(prims);
    else
        s3util::run_on_prims(phmap_app, prims, "NqPreFilterPhotonMap", NqIntToWord(0));
    return obj;
}

void *compute_radius(NqOBJ *obj, void *rec, void *event, void *)
{
    NqOBJ *prims = ((NqPHMAPTOOLDATA *)rec)->prims;
    if (NqWordToInt(event) != NqOGM_GADGETUP || !prims) return obj;
    s3util::run_on_prims(phmap_app, prims,
                         key_down("Shift") ? "NqEstimateLocalRadiusPhotonMap" : "NqEstimateRadiusPhotonMap",
                         NqIntToWord(0));
    return obj;
}

// Starts the photon-tracing interactor on the scene layer, adding to the selected map.
void *add(NqOBJ *obj, void *rec, void *event, void *)
{
    if (NqWordToInt(event) != NqOGM_GADGETUP) return obj;
    NqOBJ *ia = (NqOBJ *)s3record::start_interactor(phmap_app, ((NqPHMAPTOOLDATA *)rec)->layer, NqCLID_IAPHOTONMAP);
    s3record::set_interactor(phmap_app, ia, NqIAPHMAPA_Add, 1);
    return obj;
}

const NqTAG count_tags[] = {{NqGTA_Columns, NqIntToWord(10)}, {NqGTA_Border, NqIntToWord(1)}, {}};
const NqTAG brightness_tags[] = {
    {NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {}};
const NqTAG count_range[] = {{NqINTGA_Min, NqIntToWord(1)}, {NqINTGA_Max, NqIntToWord(1000)}, {}};

#define AT(field) offsetof(NqPHMAPTOOLDATA, field)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};

// A count of `attribute` from 1 to 1000 mapped to `method`.
template <int method, NqINT attribute>
constexpr s3bar::Row count_field(int label, int tip, size_t slot)
{
    return s3bar::widget_row(method, NqCLID_INTGADGET, label, tip)
        .help_at(HELP_URL)
        .made_with(count_range)
        .shown_with(s3util::show_int<attribute, NqINTGA_Int>)
        .handled_by(value_changed<method>)
        .own_state()
        .kept_at(slot);
}

// None of the widgets takes the bar's disabled and conflict states. The count only shows; the
// lookup radius, Add and the radius estimation have no widget here and serve other senders.
const s3bar::Row rows[] = {
    s3bar::widget_row(0, NqCLID_TEXT, T_COUNT)
        .help_at(HELP_URL)
        .made_with(count_tags)
        .shown_with(show_count)
        .own_state()
        .kept_at(AT(gad_count)),
    s3bar::widget_row(NqPHMAPTGM_SETINTENSITY, NqCLID_FLOATGADGET, T_BRIGHTNESS, T_BRIGHTNESS_TIP)
        .help_at(HELP_URL)
        .made_with(brightness_tags)
        .converting(NqFLGA_UnitConverter)
        .shown_with(s3util::show_float<NqLSA_Intensity>)
        .handled_by(value_changed<NqPHMAPTGM_SETINTENSITY>)
        .own_state()
        .kept_at(AT(lightintensity)),
    count_field<NqPHMAPTGM_SAMPLING, NqPHOA_Sampling>(T_SAMPLING, T_SAMPLING_TIP, AT(quality)),
    count_field<NqPHMAPTGM_STEP, NqPHOA_Stepping>(T_WIRE, T_WIRE_TIP, AT(gad_step)),
    s3bar::button(NqPHMAPTGM_FILTER, T_FILTER, T_FILTER_TIP)
        .showing(&ftphotons_bits)
        .help_at(HELP_URL)
        .drag_sourced()
        .shown_with(show_filter)
        .handled_by(filter)
        .own_state()
        .kept_at(AT(gad_filter)),
    s3bar::item(NqPHMAPTGM_MAXRAD).handled_by(value_changed<NqPHMAPTGM_MAXRAD>),
    s3bar::item(NqPHMAPTGM_ADD).handled_by(add),
    s3bar::item(NqPHMAPTGM_COMPRADIUS).handled_by(compute_radius),
};
#undef AT

const NqINT watched[] = {0,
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

// The class's background-work messages.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *, void *p3, void **answer)
{
    if ((NqOBJ *)cl != obj) return false;
    switch (method) {
    case NqPHMAPTGCM_PREFILTER: *answer = s3phfilter::range_job((NqASYFMSG *)p3); return true;
    case NqPHMAPTGCM_ASSIGNFILTERED:
        *answer = s3phfilter::assign_filtered((NqASYFCON *)p1, NqWordToInt(p3));
        return true;
    case NqPHMAPTGCM_ASSIGNRADIUS: *answer = s3phfilter::assign_radius((NqASYFCON *)p1, NqWordToInt(p3)); return true;
    case NqPHMAPTGCM_ESTIMATELOCALRADIUS: *answer = s3phfilter::local_radius_job((NqASYFCON *)p3); return true;
    default: return false;
    }
}

void installed(NqAPP *app, s3bar::Bar *bar)
{
    phmap_app = app;
    s3phfilter::add_methods(app, &bar->reg);
}

s3bar::Bar phmap_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqPHMAPTOOLDATA>("s3phmap", NqCLID_PHOTONMAPTOOLGADGET, 0, rows, phmap_texts,
                                                      &layout, watched, s3bar::count_of(watched));
    b.own = own;
    b.after_register = installed;
    return b;
}();

} // namespace

int NqRegisterPhotonMapToolGadgetClass(NqAPP *app)
{
    if (phmap_bar.reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterIaPhotonMapClass(app)) return 0;
    return s3bar::register_bar(app, &phmap_bar);
}
