// The volume measure gadget 2721 ("p3volmeasure"): accuracy, the measured volume and area
// (read only, each beside the switch that turns its measurement on), "Fused" and "Show On
// View", below the base gadget's fields.
//
// The measured values change when the measure rebuilds, which it announces with the rebuild's
// own tag; the gadget refreshes on that tag too, so the shown values follow the rebuild.
#include "nqmsrgad_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrgad.h"
#include "plugins/objects/measure/nqmsrvol.h"

namespace {

using namespace p3page;

enum Entry {
    E_DESC,
    E_ACC,
    E_ACCTIP,
    E_VOL,
    E_VOLTIP,
    E_AREA,
    E_AREATIP,
    E_SHOW,
    E_SHOWTIP,
    E_FUSED,
    E_FUSEDTIP,
    E_MAREA,
    E_MVOL,
    E_COUNT
};

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Volume and Area Measure Property Gadget", 0},
    {(char *)"Accuracy", (char *)"Accuracy", 0},
    {(char *)"AccuracyTip", (char *)"Accuracy of computation", 0},
    {(char *)"Volume", (char *)"Volume", 0},
    {(char *)"VolumeTip", (char *)"Volume as cubic meters", 0},
    {(char *)"Area", (char *)"Area", 0},
    {(char *)"AreaTip", (char *)"Area as square meters", 0},
    {(char *)"ShowOnView", (char *)"Show On View", 0},
    {(char *)"ShowOnViewTip", (char *)"Shows the measured values on 3D views", 0},
    {(char *)"Fused", (char *)"Fused", 0},
    {(char *)"FusedTip",
     (char *)"If set, overlapping volumes are counted only once and surfaces inside solid volumes do not contribute "
             "into the area",
     0},
    {(char *)"MeasureArea", (char *)"Measure Area", 0},
    {(char *)"MeasureVolume", (char *)"Measure Volume", 0},
};

NqCLASSREG vol_reg;

// The measured values are shown read only, without a slider.
const NqTAG shown_only[] = {
    {NqFLGA_NoSlider, NqIntToWord(TRUE)}, {NqFLGA_ReadOnly, NqIntToWord(TRUE)}, {NqTAG_END, nullptr}};

enum { F_RESOL, F_VOLUME, F_MVOL, F_AREA, F_MAREA, F_FUSED, F_SHOW, F_COUNT };
// Each measured value sits in a row beside the switch that turns its measurement on.
enum { VOLUME_ROW, AREA_ROW };
constexpr Box boxes[] = {packer_box(NqPAOF_HORIZONTAL, PAGE, 0, F_VOLUME),
                         packer_box(NqPAOF_HORIZONTAL, PAGE, 0, F_AREA)};

// The switches of the measured values are shown by the values' enabling rules.
bool volume_measured(const Page &, const Data *d, NqOBJ *list)
{
    return msrgad::measured(d->widgets[F_MVOL], NqVOLMEASA_MeasureVolume, d->widgets[F_VOLUME], list);
}
bool area_measured(const Page &, const Data *d, NqOBJ *list)
{
    return msrgad::measured(d->widgets[F_MAREA], NqVOLMEASA_MeasureArea, d->widgets[F_AREA], list);
}

const Field fields[F_COUNT] = {
    with_tip(int_field(E_ACC, WINDOW, PAGE, NqVOLMEASA_Resolution, NqVOLMEASGM_Resolution), E_ACCTIP),
    in_box(enabled_when(
               with_tags(with_tip(float_field(E_VOL, WINDOW, PAGE, 0, 6, NqVOLMEASA_Volume, 0), E_VOLTIP), shown_only),
               volume_measured),
           VOLUME_ROW, false),
    in_box(check_field(E_MVOL, WINDOW, PAGE, NqVOLMEASA_MeasureVolume, NqVOLMEASGM_MeasureVolume), VOLUME_ROW, false),
    in_box(enabled_when(
               with_tags(with_tip(float_field(E_AREA, WINDOW, PAGE, 0, 5, NqVOLMEASA_Area, 0), E_AREATIP), shown_only),
               area_measured),
           AREA_ROW, false),
    in_box(check_field(E_MAREA, WINDOW, PAGE, NqVOLMEASA_MeasureArea, NqVOLMEASGM_MeasureArea), AREA_ROW, false),
    with_tip(check_field(E_FUSED, WINDOW, PAGE, NqVOLMEASA_Fused, NqVOLMEASGM_Fused), E_FUSEDTIP),
    with_tip(check_field(E_SHOW, WINDOW, PAGE, NqVOLMEASA_ShowOnView, NqVOLMEASGM_ShowOnView), E_SHOWTIP),
};
static_assert(F_COUNT <= MAX_FIELDS, "more fields than a page keeps");
constexpr NqINT watched[] = {
    NqVOLMEASA_Volume,        NqVOLMEASA_Area,        NqVOLMEASA_ShowOnView, NqVOLMEASA_Resolution,
    NqVOLMEASA_MeasureVolume, NqVOLMEASA_MeasureArea, NqVOLMEASA_Fused,      NqTTM_EXECUTE};

const Page page = msrgad::measure_page(NqCLID_VOLUMEMEASUREGADGET, "p3volmeasure", NqCLID_VOLUMEMEASURE,
                                       "models/geometrics/primitives/volumemeasureobject", texts, E_COUNT, &vol_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .blind_to_transform();

} // namespace

int NqRegisterVolumeMeasureGadgetClass(NqAPP *app)
{
    return msrgad::register_page(page, app, NqRegisterVolumeMeasureClass);
}
