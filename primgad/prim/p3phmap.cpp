// The photon-map gadget "p3phmap": photon count, Sampling slider, Brightness and Radius fields
// and the Sharpen Shadows box of the selected photon maps. One drag is one undo step; the end
// of a Sampling change runs the radius estimation, whose result is a step of its own once the
// background work has written it.
#include "primgad/p3phmap.h"

#include "nqcode/nqmacro.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlight.h"
#include "nqobj/nqphotonmap.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
#include "primgad/p3page.h"
#include "primgad/s3record.h"

#ifndef NqPRIMM_DELPOINTBYINDEX
#define NqPRIMM_DELPOINTBYINDEX 140183 /* a primitive's deletion of one point */
#endif

namespace {

using namespace p3page;

enum Entry {
    E_COUNT_LABEL,
    E_RADIUS,
    E_RADIUSTIP,
    E_SAMPLING,
    E_SAMPLINGTIP,
    E_BRIGHTNESS,
    E_BRIGHTNESSTIP,
    E_SHARPEN,
    E_SHARPENTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"PhotonCount", (char *)"Photon Count", 0},
    {(char *)"Radius", (char *)"Radius", 0},
    {(char *)"RadiusTip", (char *)"Limit radius for photon sampling", 0},
    {(char *)"Sampling", (char *)"Sampling", 0},
    {(char *)"SamplingTip", (char *)"Number of nearest photons for estimating lighting of a point", 0},
    {(char *)"Brightness", (char *)"Brightness", 0},
    {(char *)"BrightnessTip", (char *)"Scales brightness of photon map illumination", 0},
    {(char *)"SharpenShadows", (char *)"Sharpen Shadows", 0},
    {(char *)"SharpenShadowsTip", (char *)"Filter which reduces shadow inaccuracy at low density photon areas", 0},
};

NqCLASSREG phmap_reg;

// Records (and so runs) the radius estimation on the prim layer between its lock and release.
void estimate_radius(NqOBJ *model)
{
    s3record::run_on_prims(phmap_reg.app, model, "NqEstimateRadiusPhotonMap", NqIntToWord(0));
}

// The Sampling slider: a click changes nothing, each move writes its level, a release without a
// press is a level typed in. Every release runs the radius estimation, once the drag's undo step
// is closed.
void *sampling_changed(const Page &, NqCLASS *, NqOBJ *, Data *d, const Field &f, void *p1, void *p3)
{
    if (!d->model) return NqIntToWord(TRUE);
    const NqINT event = NqWordToInt(p1), level = NqWordToInt(p3);
    guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, NqIntToWord(level),
                  [&] { NqOWuSetInt(d->model, f.attribute, level); });
    if (event == NqOGM_GADGETUP || event == NqOGM_INACTIVE) estimate_radius(d->model);
    return NqIntToWord(TRUE);
}

// Sharpen Shadows is offered while no selected photon map is prefiltered.
bool none_prefiltered(const Page &, const Data *, NqOBJ *list)
{
    bool prefiltered = false;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    NqLIST *nodes = nullptr;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next && !prefiltered; n = n->next) {
        NqOBJ *o = ((NqSELECTED *)n)->object;
        NqINT flag = 0;
        if (o) NqGetAttrs(o, NqPHOA_PreFiltered, &flag, NqTAG_END);
        prefiltered = flag != 0;
    }
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    return !prefiltered;
}

NqTAG COUNT_TAGS[] = {{NqGTA_Columns, NqIntToWord(10)}, {NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};
NqTAG SLIDER[] = {{NqGSLA_Min, NqIntToWord(0)},
                  {NqGSLA_Max, NqIntToWord(1000)},
                  {NqGA_ReportActive, NqIntToWord(1)},
                  {NqTAG_END, nullptr}};

// The count in the main manager, the rest in a packer of their own below it.
enum { INNER };
enum { F_COUNT, F_SAMPLING, F_BRIGHTNESS, F_RADIUS, F_SHARPEN };
const Box BOXES[] = {late(packer_box(NqPAOF_VERTICAL, PAGE, FILLX, F_SAMPLING))};
const Field FIELDS[] = {
    with_tags(count_field(E_COUNT_LABEL, WINDOW, PAGE, NqPRIMA_PointCount), COUNT_TAGS),
    in_box(with_tip(
               with_tags(as_widget(routed(int_field(E_SAMPLING, WINDOW, PAGE, NqPHOA_Sampling, NqPHOTONMAPGM_SAMPLING),
                                          Route::HANDLER),
                                   NqCLID_SLIDER, NqGSLA_Level),
                         SLIDER),
               E_SAMPLINGTIP),
           INNER, false, FILLX),
    in_box(with_tip(
               float_field(E_BRIGHTNESS, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqLSA_Intensity, NqPHOTONMAPGM_SETINTENSITY),
               E_BRIGHTNESSTIP),
           INNER, false, FILLX),
    in_box(with_tip(float_field(E_RADIUS, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqPHOA_MaxDist, NqPHOTONMAPGM_MAXRAD),
                    E_RADIUSTIP),
           INNER, false, FILLX),
    in_box(enabled_when(with_tip(check_field(E_SHARPEN, WINDOW, PAGE, NqPHOA_SharpenShadows, NqPHOTONMAPGM_SHARPEN),
                                 E_SHARPENTIP),
                        none_prefiltered),
           INNER, false),
};
constexpr NqINT UPDATE[] = {NqPRIMA_PointCount,        NqPHOA_Photons,  NqPHOA_Sampling, NqPRIMM_DELPOINTBYINDEX,
                            NqPRIMM_DELSELECTEDPOINTS, NqLSA_Intensity, NqPHOA_MaxDist,  NqPHOM_ADDPHOTONS,
                            NqPHOA_SharpenShadows};

// The photon-map class is registered with the page.
const Page PAGE_DEF = define(NqCLID_PHOTONMAPGADGET, NqCLID_PROPERTIESGADGETS, "p3phmap", NqCLID_PHOTONMAPMODEL,
                             "models/geometrics/lights/PhotonMap", locale, E_COUNT, &phmap_reg)
                          .with_boxes(BOXES)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .handled_by(sampling_changed)
                          .blind_to_transform()
                          .registering_super(NqRegisterPhotonMapModelClass);

} // namespace

int NqRegisterPhotonMapGadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
