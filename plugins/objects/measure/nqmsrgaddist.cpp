// The distance measure gadget 2573 ("p3measure"): arrow size, threshold and length below the
// base gadget's fields. A drag of any of its fields is one undo step.
#include "nqmsrgad_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrgad.h"

namespace {

enum Entry { E_DESC, E_LENGTH, E_LENGTHTIP, E_THRESHOLD, E_THRESHOLDTIP, E_ARROW, E_ARROWTIP, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"ClassDescription", (char *)"Measure Property Gadget", 0},
    {(char *)"Length", (char *)"Length", 0},
    {(char *)"LengthTip", (char *)"Length of the measure", 0},
    {(char *)"Threshold", (char *)"Threshold", 0},
    {(char *)"ThresholdTip", (char *)"Threshold for drawing measuring lines at low angles", 0},
    {(char *)"ArrowSize", (char *)"Arrow Size", 0},
    {(char *)"ArrowSizeTip", (char *)"Size of the end arrows", 0},
};

NqCLASSREG dist_reg;

using msrgad::Field;
#define AT(f) offsetof(NqMEASUREGADDATA, f)
const Field fields[] = {
    {AT(ArrowSize), msrgad::FLOAT, E_ARROW, E_ARROWTIP, NqMEASUREGM_ArrowSize, NqMEASUREA_ArrowSize, 4, false, nullptr,
     0, false},
    {AT(Threshold), msrgad::FLOAT, E_THRESHOLD, E_THRESHOLDTIP, NqMEASUREGM_Threshold, NqMEASUREA_Threshold, 4, false,
     nullptr, 0, false},
    {AT(Length), msrgad::FLOAT, E_LENGTH, E_LENGTHTIP, NqMEASUREGM_Length, NqMEASUREA_Length, 0, false, nullptr, 0,
     false},
};
const NqINT needs[] = {0, NqPRIMM_TRANSFORM, NqMEASUREA_Length, NqMEASUREA_ArrowSize, NqMEASUREA_Threshold};
const msrgad::Def gad = {&dist_reg,  "models/geometrics/primitives/measureobject",
                         fields,     3,
                         AT(window), AT(model),
                         AT(packer), AT(undo_active),
                         needs,      5,
                         nullptr};
#undef AT

void update(void *rec, NqOBJ *list) { msrgad::refresh_all(gad, rec, list); }

void *dist_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return msrgad::dispatch(gad, update, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterMeasureGadgetClass(NqAPP *app)
{
    if (dist_reg.cl) return 1;
    if (!NqRegisterMeasureBaseGadgetClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_MEASUREBASEGADGET,
                                   NqCLID_MEASUREGADGET,
                                   dist_dispatch,
                                   (int)sizeof(NqMEASUREGADDATA),
                                   "p3measure",
                                   "nqmeasure",
                                   texts,
                                   E_COUNT,
                                   nullptr,
                                   nullptr};
    return msrgad::register_class(app, def, &dist_reg, NqRegisterMeasureClass, NqCLID_MEASURE);
}
