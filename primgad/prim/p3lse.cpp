// The special light gadget "p3lse": the shadow quality of the selected special lights.
#include "primgad/p3lse.h"

#include "p3lskind.h"

namespace {

using namespace p3page;

constexpr NqCLID CLASS_ID = NqCLID_SPECIALLIGHTSOURCEGADGET;
constexpr const char *CLASS_NAME = "p3lse";
constexpr const char *HELP = "models/geometrics/lights/SpecialLight";

enum Entry { E_QUALITY, E_QUALITYTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Quality", (char *)"Quality", 0},
    {(char *)"QualityTip", (char *)"Quality of smooth shadows", 0},
};

NqCLASSREG lse_reg;

// One slider after the light-source page's frames, in no frame of its own.
constexpr Field fields[] = {
    p3ls::quality_slider(E_QUALITY, E_QUALITYTIP, WINDOW, NqLSSPEA_Quality, NqLSEGM_SETQUALITY, 100)};

const Page page =
    p3ls::light_page(CLASS_ID, CLASS_NAME, NqCLID_SPECIALLIGHT, HELP, locale, E_COUNT, &lse_reg).with_fields(fields);

} // namespace

int NqRegisterSpecialLightSourceGadgetClass(NqAPP *app) { return page_register(page, app); }
