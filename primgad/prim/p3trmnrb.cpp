// The trim-curve gadget "p3trmnrb": below the NURBS gadget's frames, the Cut, Wrap U and Wrap V
// check boxes of the selected trim curves.
#include "primgad/p3trmnrb.h"

#include "nqobj/nqtrimnurbs.h"
#include "primgad/p3nurbs.h"
#include "primgad/p3page.h"

namespace {

// Row positions in locale. Cut has no tip row, so a tip can't be found by a fixed step from its
// label.
enum Entry { E_CUT, E_WRAPU, E_WRAPUTIP, E_WRAPV, E_WRAPVTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Cut", (char *)"Cut", 0},
    {(char *)"WrapU", (char *)"Wrap U", 0},
    {(char *)"WrapUTip", (char *)"The parent's parameter space is taken as periodic in its 'u' direction", 0},
    {(char *)"WrapV", (char *)"Wrap V", 0},
    {(char *)"WrapVTip", (char *)"The parent's parameter space is taken as periodic in its 'v' direction", 0},
};

NqCLASSREG trim_reg;

using namespace p3page;

// WINDOW and PAGE put the boxes straight on the page, as it defines no frames of its own. Each
// wrap box names its tip's row explicitly.
constexpr Field fields[] = {
    check_field(E_CUT, WINDOW, PAGE, NqTMNUA_Cut, NqTROGM_CUT),
    with_tip(check_field(E_WRAPU, WINDOW, PAGE, NqTMNUA_WrapU, NqTROGM_WRAPU), E_WRAPUTIP),
    with_tip(check_field(E_WRAPV, WINDOW, PAGE, NqTMNUA_WrapV, NqTROGM_WRAPV), E_WRAPVTIP),
};
// Matches the attributes of the three fields one for one.
constexpr NqINT watched[] = {NqTMNUA_Cut, NqTMNUA_WrapU, NqTMNUA_WrapV};

// Derives from the NURBS gadget, so the function given to registering_super must be the one that
// registers NqCLID_NURBSPROPGADGET.
const Page page = define(NqCLID_TRIMCURVEPROPGADGET, NqCLID_NURBSPROPGADGET, "p3trmnrb", NqCLID_TRIMNURBS,
                         "models/geometrics/primitives/trimcurveobject", locale, E_COUNT, &trim_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .blind_to_transform()
                      .registering_super(NqRegisterNurbsPropGadgetClass);

} // namespace

int NqRegisterTrimcurvepropgadgetClass(NqAPP *app) { return page_register(page, app); }
