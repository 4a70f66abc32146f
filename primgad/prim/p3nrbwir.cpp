// The NURBS wire gadget "p3nrbwir": when the control polygon of NURBS objects is drawn.
#include "primgad/p3nrbwir.h"

#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Rows are addressed by number: 0 and 1 are the field's label and tip, 2 to 4 the cycle's choices.
// Reordering them means changing ctrlpoly_entries and the field too.
NqLOCALE locale[5] = {
    {(char *)"ShowControlPoly", (char *)"Show Control Polygon", 0},
    {(char *)"ShowControlPolyTip", (char *)"Define when the control polygon should be shown", 0},
    {(char *)"WhenEditing", (char *)"When editing", 0},
    {(char *)"Always", (char *)"Always", 0},
    {(char *)"Never", (char *)"Never", 0},
};

// Position = NqPRIMA_RenderControlPoly: 0 when editing, 1 always, 2 never.
constexpr int ctrlpoly_entries[] = {2, 3, 4};
// Three choices give four slots, the last leaving room for the NULL that ends a label list.
char *ctrlpoly_slots[countof(ctrlpoly_entries) + 1];
const Choices ctrlpoly = {ctrlpoly_entries, nullptr, countof(ctrlpoly_entries), ctrlpoly_slots, nullptr};

// The cycle names no choices of its own; the page supplies them through with_choices.
constexpr Field fields[] = {
    with_tip(cycle_field(0, WINDOW, PAGE, NqPRIMA_RenderControlPoly, NqNURBSWIREPROPGM_CTRLPOLY), 1),
};
constexpr NqINT update_tags[] = {NqPRIMA_RenderControlPoly};

// One page serves these three classes, so define gets 0 where other pages name their single model
// class.
constexpr NqCLID models[] = {NqCLID_NURBS, NqCLID_NUMESH, NqCLID_SUBDIVISION};

NqCLASSREG nrbwir_reg;

const Page page =
    p3page::define(NqCLID_NURBSWIREGADGET, NqCLID_PROPERTIESGADGETS, "p3nrbwir", 0, nullptr, locale, 5, &nrbwir_reg)
        .with_fields(fields)
        .watching(update_tags)
        .binding(models, NqPRPGADT_WIRE)
        .registering_super(NqRegisterPropertiesGadgetsClass)
        .with_choices(&ctrlpoly)
        .blind_to_transform();

} // namespace

int NqRegisterNurbsWireGadgetClass(NqAPP *app) { return p3page::page_register(page, app); }
