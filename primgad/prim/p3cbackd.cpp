// The camera-backdrop gadget "p3cbackd": the distance of camera backdrops, one float field
// whose drag is one undo step.
#include "primgad/p3cbackd.h"

#include "nqobj/nqbackdrop.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

enum Entry { E_DISTANCE, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"Distance", (char *)"Distance:", 0},
};

constexpr Field FIELDS[] = {
    float_field(E_DISTANCE, WINDOW, PAGE, FILLX, NqUNIU_DISTANCE, NqCBACKDROPA_Distance, NqCBCOGM_DISTANCE)};
constexpr NqINT UPDATE[] = {NqCBACKDROPA_Distance};
// The model is the page's alone; the unit converter, its field's.
constexpr NqINT KEPT[] = {NqWGA_Model};

NqCLASSREG cbackd_reg;

const Page PAGE_DEF =
    define(NqCLID_CAMERABACKDROPPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3cbackd", NqCLID_CAMERABACKDROP,
           "models/geometrics/primitives/backdropobject", locale, E_COUNT, &cbackd_reg)
        .with_fields(FIELDS)
        .watching(UPDATE)
        .keeping(KEPT)
        .converting(Converter::NEVER);

} // namespace

int NqRegisterCamerabackdroppropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
