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

using msrgad::Field;
#define AT(f) offsetof(NqVOLMEASUREGADDATA, f)
enum { F_RESOL, F_VOLUME, F_MVOL, F_AREA, F_MAREA, F_FUSED, F_SHOW, F_COUNT };
const Field fields[F_COUNT] = {
    {AT(Resol), msrgad::INTEGER, E_ACC, E_ACCTIP, NqVOLMEASGM_Resolution, NqVOLMEASA_Resolution, 0, false, nullptr, 0,
     false},
    {AT(Volume), msrgad::FLOAT, E_VOL, E_VOLTIP, 0, NqVOLMEASA_Volume, 6, true, nullptr, 1, false},
    {AT(MeasureVolume), msrgad::CHECKBOX, E_MVOL, -1, NqVOLMEASGM_MeasureVolume, NqVOLMEASA_MeasureVolume, 0, false,
     nullptr, 1, false},
    {AT(Area), msrgad::FLOAT, E_AREA, E_AREATIP, 0, NqVOLMEASA_Area, 5, true, nullptr, 2, false},
    {AT(MeasureArea), msrgad::CHECKBOX, E_MAREA, -1, NqVOLMEASGM_MeasureArea, NqVOLMEASA_MeasureArea, 0, false, nullptr,
     2, false},
    {AT(Fused), msrgad::CHECKBOX, E_FUSED, E_FUSEDTIP, NqVOLMEASGM_Fused, NqVOLMEASA_Fused, 0, false, nullptr, 0,
     false},
    {AT(ShowOnView), msrgad::CHECKBOX, E_SHOW, E_SHOWTIP, NqVOLMEASGM_ShowOnView, NqVOLMEASA_ShowOnView, 0, false,
     nullptr, 0, false},
};
const NqINT needs[] = {0,
                       NqVOLMEASA_Volume,
                       NqVOLMEASA_Area,
                       NqVOLMEASA_ShowOnView,
                       NqVOLMEASA_Resolution,
                       NqVOLMEASA_MeasureVolume,
                       NqVOLMEASA_MeasureArea,
                       NqVOLMEASA_Fused,
                       NqTTM_EXECUTE};
const msrgad::Def gad = {&vol_reg,   "models/geometrics/primitives/volumemeasureobject",
                         fields,     F_COUNT,
                         AT(window), AT(model),
                         AT(packer), AT(undo_active),
                         needs,      9,
                         nullptr};
#undef AT

NqOBJ *w(void *rec, int i) { return msrgad::obj_at(rec, fields[i].offset); }

void gate(void *rec, int box, int field, NqOBJ *list) { msrgad::gate(fields[box], w(rec, box), w(rec, field), list); }

void update(void *rec, NqOBJ *list)
{
    msrgad::refresh(fields[F_SHOW], w(rec, F_SHOW), list);
    msrgad::refresh(fields[F_FUSED], w(rec, F_FUSED), list);
    gate(rec, F_MAREA, F_AREA, list);
    gate(rec, F_MVOL, F_VOLUME, list);
    msrgad::refresh(fields[F_VOLUME], w(rec, F_VOLUME), list);
    msrgad::refresh(fields[F_AREA], w(rec, F_AREA), list);
    msrgad::refresh(fields[F_RESOL], w(rec, F_RESOL), list);
}

void *vol_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return msrgad::dispatch(gad, update, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterVolumeMeasureGadgetClass(NqAPP *app)
{
    if (vol_reg.cl) return 1;
    if (!NqRegisterMeasureBaseGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_MEASUREBASEGADGET,
                                   NqCLID_VOLUMEMEASUREGADGET,
                                   vol_dispatch,
                                   (int)sizeof(NqVOLMEASUREGADDATA),
                                   "p3volmeasure",
                                   "nqmeasure",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    return msrgad::register_class(app, def, &vol_reg, NqRegisterVolumeMeasureClass, NqCLID_VOLUMEMEASURE);
}
