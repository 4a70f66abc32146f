// The instance gadget "p3instnc": the two instancing switches of instances.
#include "primgad/p3instnc.h"

#include "nqobj/nqgeoprims.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Two checkboxes, each a row in a constant table that links a label, a tip, the attribute shown
// and the method that writes it. The enumerators are positions in the text catalogue, so both must
// keep the same order. The page definition gathers the tables, and registration only hands it to
// page_register.
enum Entry { E_NOMATRIX, E_NOMATRIXTIP, E_RENDERINST, E_RENDERINSTTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"NoTargetMatrix", (char *)"Ignore matrix", 0},
    {(char *)"NoTargetMatrixTip", (char *)"If set, instance does not take source object's matrix stack into account",
     0},
    {(char *)"RenderAsInstance", (char *)"Render as instance", 0},
    {(char *)"RenderAsInstanceTip",
     (char *)"If set, photorealistic rendering uses instancing (slower but saves memory)", 0},
};

constexpr Field FIELDS[] = {
    with_tip(check_field(E_NOMATRIX, WINDOW, PAGE, NqINSTANCEA_NoTargetMatrix, NqINSTANCEGM_NOMATRIX), E_NOMATRIXTIP),
    with_tip(check_field(E_RENDERINST, WINDOW, PAGE, NqINSTANCEA_RenderInstance, NqINSTANCEGM_RENDERTIME),
             E_RENDERINSTTIP),
};
// Repeats the attributes of FIELDS; a switch added there needs its attribute here too, for the
// page to watch it.
constexpr NqINT UPDATE[] = {NqINSTANCEA_NoTargetMatrix, NqINSTANCEA_RenderInstance};

NqCLASSREG instnc_reg;

// Bound directly to NqCLID_INSTANCE in define, so no binding list is needed.
const Page PAGE_DEF = define(NqCLID_INSTANCEPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3instnc", NqCLID_INSTANCE,
                             "models/geometrics/primitives/instanceobject", locale, E_COUNT, &instnc_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .blind_to_transform();

} // namespace

int NqRegisterInstancePropGadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
