// The volume measure's tool bar 2722 ("s3volmeasure"): the measured volume and area (read
// only), the accuracy field and the switches "Measure Volume", "Measure Area" and "Fused".
//
// The measured values change when the measure rebuilds, which it announces with the rebuild's
// own tag; the bar refreshes on that tag too, so the shown values follow the rebuild.
#include "nqmsrbar_util.h"
#include "nqmsrgad_util.h"
#include "oops/nqgadget.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrbar.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/measure/nqmsrvol.h"

namespace {

// Each entry is the row number of its text in texts, and fields picks labels and tips by it, so a
// new entry goes at the same place in both. The Accuracy row, for example, takes E_ACC (2) as its
// label and E_ACCTIP (3) as its tip.
enum Entry { E_VOLUME, E_AREA, E_ACC, E_ACCTIP, E_FUSED, E_FUSEDTIP, E_MAREA, E_MVOL, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"Volume", (char *)"Volume", 0},
    {(char *)"Area", (char *)"Area", 0},
    {(char *)"Accuracy", (char *)"Accuracy", 0},
    {(char *)"AccuracyTip", (char *)"Accuracy of computation. Higher value produces more accurate result", 0},
    {(char *)"Fused", (char *)"Fused", 0},
    {(char *)"FusedTip",
     (char *)"If set, overlapping volumes are counted only once and surfaces inside solid volumes do not contribute "
             "into the area",
     0},
    {(char *)"MeasureArea", (char *)"Measure Area", 0},
    {(char *)"MeasureVolume", (char *)"Measure Volume", 0},
};

NqCLASSREG bar_reg;

#define AT(f) offsetof(NqVOLMEASURETOOLDATA, f)
// The row numbers of fields, which must keep the same order: show, gate and w find a widget by
// them, so F_AREA (1) has to be the row of gad_Area.
enum { F_VOLUME, F_AREA, F_RESOL, F_MVOL, F_MAREA, F_FUSED, F_COUNT };
const msrbar::Field fields[F_COUNT] = {
    {AT(gad_Volume), p3page::Kind::FLOAT, E_VOLUME, -1, 0, NqVOLMEASA_Volume, 6, true, true},
    {AT(gad_Area), p3page::Kind::FLOAT, E_AREA, -1, 0, NqVOLMEASA_Area, 5, true, true},
    {AT(gad_Resol), p3page::Kind::INT, E_ACC, E_ACCTIP, NqVOLMEASTGM_Resolution, NqVOLMEASA_Resolution, 0, false,
     false},
    {AT(MeasureVolume), p3page::Kind::CHECK, E_MVOL, -1, NqVOLMEASTGM_MeasureVolume, NqVOLMEASA_MeasureVolume, 0, false,
     false},
    {AT(MeasureArea), p3page::Kind::CHECK, E_MAREA, -1, NqVOLMEASTGM_MeasureArea, NqVOLMEASA_MeasureArea, 0, false,
     false},
    {AT(Fused), p3page::Kind::CHECK, E_FUSED, E_FUSEDTIP, NqVOLMEASTGM_Fused, NqVOLMEASA_Fused, 0, false, false},
};
// The length of this list is repeated by hand as the 8 in bar; an attribute added here needs that
// count raised too.
const NqINT needs[] = {0,
                       NqVOLMEASA_Resolution,
                       NqVOLMEASA_Volume,
                       NqVOLMEASA_Area,
                       NqVOLMEASA_Fused,
                       NqVOLMEASA_MeasureVolume,
                       NqVOLMEASA_MeasureArea,
                       NqTTM_EXECUTE};
// There is no style list and no undo flag here: no field is a CYCLE, and the record is the
// published one without an added member, so the last two options are nullptr and -1. AT offsets
// are taken in NqVOLMEASURETOOLDATA, the type whose size is registered below.
const msrbar::Def bar = {&bar_reg,
                         "models/geometrics/primitives/volumemeasureobject",
                         fields,
                         F_COUNT,
                         {AT(window), AT(packer), AT(layer), AT(prims)},
                         needs,
                         8,
                         nullptr,
                         -1,
                         NqCLID_VOLUMEMEASURE};
#undef AT

// The result can be null, which gate checks before it sets anything on the field.
NqOBJ *w(void *rec, int i) { return msrbar::field_widget(bar, rec, i); }

void show(void *rec, int i, NqOBJ *list) { msrbar::show(bar, rec, i, list); }

// Greys out a value field unless msrgad::measured answers yes for its switch. box and field are
// row numbers of fields, while attribute is the one behind box, so the three have to be passed as
// a matching set: F_MAREA with NqVOLMEASA_MeasureArea and F_AREA.
void gate(void *rec, int box, NqINT attribute, int field, NqOBJ *list)
{
    if (!w(rec, field)) return;
    NqSetAttrs(w(rec, field), NqGA_Disabled,
               NqIntToWord(!msrgad::measured(w(rec, box), attribute, w(rec, field), list)), NqTAG_END);
}

// Fused, the accuracy and the two results go through show; the two switches are reached only as
// the box argument of gate. Each result is gated just before it is shown.
void update(void *rec, NqOBJ *list)
{
    show(rec, F_FUSED, list);
    gate(rec, F_MAREA, NqVOLMEASA_MeasureArea, F_AREA, list);
    show(rec, F_AREA, list);
    gate(rec, F_MVOL, NqVOLMEASA_MeasureVolume, F_VOLUME, list);
    show(rec, F_VOLUME, list);
    show(rec, F_RESOL, list);
}

} // namespace

int NqRegisterVolMeasureToolGadgetClass(NqAPP *app)
{
    // bar and update are template arguments, so both are fixed at compile time for this class; the
    // distance and angle bars pass only their bar.
    return msrbar::register_bar<bar, update>(app, NqCLID_VOLUMEMEASURETOOLGADGET, (int)sizeof(NqVOLMEASURETOOLDATA),
                                             "s3volmeasure", texts, E_COUNT);
}
