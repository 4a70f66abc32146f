// The distance measure gadget 2573 ("p3measure"): arrow size, threshold and length below the
// base gadget's fields. A drag of any of its fields is one undo step.
#include "nqmsrgad_util.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrgad.h"

namespace {

using namespace p3page;

// These values index the texts table below, so the two must keep the same order. E_COUNT stays
// last because it sizes that table.
enum Entry { E_DESC, E_LENGTH, E_LENGTHTIP, E_THRESHOLD, E_THRESHOLDTIP, E_ARROW, E_ARROWTIP, E_COUNT };

// E_ARROW is 5 and so picks the sixth row, "ArrowSize". A row left out would still compile,
// shifting later texts and leaving the last one zeroed.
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

// Labels are looked up by entry, so this order need not follow Entry. Length alone uses the
// distance unit; the other two are absolute.
constexpr Field fields[] = {
    with_tip(float_field(E_ARROW, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqMEASUREA_ArrowSize, NqMEASUREGM_ArrowSize),
             E_ARROWTIP),
    with_tip(float_field(E_THRESHOLD, WINDOW, PAGE, 0, NqUNIU_ABSOLUTE, NqMEASUREA_Threshold, NqMEASUREGM_Threshold),
             E_THRESHOLDTIP),
    with_tip(float_field(E_LENGTH, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqMEASUREA_Length, NqMEASUREGM_Length),
             E_LENGTHTIP),
};
// Holds the attribute of each field above; a new field needs its attribute here too.
constexpr NqINT watched[] = {NqMEASUREA_Length, NqMEASUREA_ArrowSize, NqMEASUREA_Threshold};

// The page is const, so further options must join this chain.
const Page page = msrgad::measure_page(NqCLID_MEASUREGADGET, "p3measure", NqCLID_MEASURE,
                                       "models/geometrics/primitives/measureobject", texts, E_COUNT, &dist_reg)
                      .with_fields(fields)
                      .watching(watched);

} // namespace

int NqRegisterMeasureGadgetClass(NqAPP *app) { return msrgad::register_page(page, app, NqRegisterMeasureClass); }
