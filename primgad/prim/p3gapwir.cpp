// The gap wire gadget "p3gapwir": whether the wires of the covers closing gaps are drawn.
#include "primgad/p3gapwir.h"

#include "primgad/p3page.h"

namespace {

using namespace p3page;

// One checkbox described by constant tables: the field ties its label and tip to the attribute it
// shows and the method that writes it, and the page definition joins field, watched attribute and
// bound classes for page_register.
NqLOCALE locale[2] = {
    {(char *)"ShowCover", (char *)"Draw Cover Wire", 0},
    {(char *)"ShowCoverTip", (char *)"If set, wire frame of closing gaps is rendered", 0},
};

constexpr Field fields[] = {
    with_tip(check_field(0, WINDOW, PAGE, NqPRIMA_RenderCovers, NqGAPWIREPROPGM_GAP), 1),
};
constexpr NqINT update_tags[] = {NqPRIMA_RenderCovers};

constexpr NqCLID models[] = {NqCLID_CUBE, NqCLID_PYRAMID, NqCLID_CUTPYRAMID,       NqCLID_CYLINDER,
                             NqCLID_CONE, NqCLID_CUTCONE, NqCLID_ELLIPSOIDSEGMENT, NqCLID_HYPERBOLOID};

NqCLASSREG gapwir_reg;

// The object class is 0 because the page serves eight classes; they come from models through
// binding.
const Page page =
    p3page::define(NqCLID_GAPWIREGADGET, NqCLID_PROPERTIESGADGETS, "p3gapwir", 0, nullptr, locale, 2, &gapwir_reg)
        .with_fields(fields)
        .watching(update_tags)
        .binding(models, NqPRPGADT_WIRE)
        .registering_super(NqRegisterPropertiesGadgetsClass)
        .blind_to_transform();

} // namespace

int NqRegisterGapWireGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
