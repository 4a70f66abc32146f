// The pyramid mapping gadget "p3pyrmap": the control points and box sizes of pyramid
// mappings, below the mapping gadget's widgets.
#include "primgad/p3pyrmap.h"

#include "nqobj/nqshapemap.h"
#include "p3util.h"
#include "primgad/p3map.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Describes the property gadget for pyramid mappings: four points and three sizes, placed straight
// in the window with no frames of their own. The entries index the locale table, FIELDS ties each
// text to a mapping attribute and a method id, and PAGE_DEF joins these tables with the
// superclass's registration function for page_register.
enum Entry { E_P0, E_P1, E_P2, E_P3, E_WIDTH, E_HEIGHT, E_DEPTH, E_COUNT };

// The rows run left to right, two to a line, and must keep the order of Entry: E_HEIGHT is 5, the
// sixth initialiser.
NqLOCALE locale[E_COUNT] = {
    {(char *)"P0", (char *)"P0:", 0},       {(char *)"P1", (char *)"P1:", 0},
    {(char *)"P2", (char *)"P2:", 0},       {(char *)"P3", (char *)"P3:", 0},
    {(char *)"Width", (char *)"Width:", 0}, {(char *)"Height", (char *)"Height:", 0},
    {(char *)"Depth", (char *)"Depth:", 0},
};

// No enum names the positions here, because nothing in the page definition refers to a field by
// index.
const Field FIELDS[] = {
    vector_field(E_P0, WINDOW, PAGE, NqPYRMAPA_P0, NqPPYRMAPGM_CPP0),
    vector_field(E_P1, WINDOW, PAGE, NqPYRMAPA_P1, NqPPYRMAPGM_CPP1),
    vector_field(E_P2, WINDOW, PAGE, NqPYRMAPA_P2, NqPPYRMAPGM_CPP2),
    vector_field(E_P3, WINDOW, PAGE, NqPYRMAPA_P3, NqPPYRMAPGM_CPP3),
    float_field(E_WIDTH, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqPYRMAPA_Width, NqPPYRMAPGM_WIDTH),
    float_field(E_HEIGHT, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqPYRMAPA_Height, NqPPYRMAPGM_HEIGHT),
    float_field(E_DEPTH, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqPYRMAPA_Depth, NqPPYRMAPGM_DEPTH),
};

// Lists the same seven attributes as FIELDS one by one rather than as a range, so a field added
// there is not covered until its tag is added here.
const NqINT UPDATE[] = {NqPYRMAPA_P0,    NqPYRMAPA_P1,     NqPYRMAPA_P2,   NqPYRMAPA_P3,
                        NqPYRMAPA_Width, NqPYRMAPA_Height, NqPYRMAPA_Depth};

NqCLASSREG pyrmap_reg;

// The function given to registering_super belongs to the superclass named by the second id; change
// the two together.
const Page PAGE_DEF = define(NqCLID_PYRAMIDMAPPROPGADGET, NqCLID_MAPPROPGADGET, "p3pyrmap", NqCLID_PYRAMIDMAPPING,
                             "models/geometrics/primitives/pyramidmap", locale, E_COUNT, &pyrmap_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::AFTER)
                          .registering_super(NqRegisterMappropgadgetClass);

} // namespace

int NqRegisterPyramidMappingpropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
