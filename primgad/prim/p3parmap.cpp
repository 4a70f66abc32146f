// The parallel mapping gadget "p3parmap": the roll switch, control points and box sizes of
// parallel mappings, below the mapping gadget's widgets.
#include "primgad/p3parmap.h"

#include "nqobj/nqmapping.h"
#include "p3util.h"
#include "primgad/p3map.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// The values serve as row numbers of the locale table, so both must keep the same order: E_WIDTH
// is 4 and locale[4] holds the "Width" text. E_COUNT must stay last because it sizes that table.
enum Entry { E_P0, E_P1, E_P2, E_P3, E_WIDTH, E_HEIGHT, E_DEPTH, E_ROLL, E_COUNT };

// Rows are matched to Entry by position alone. A value added to Entry without a row here still
// compiles, but leaves a zero-filled row at the end and shifts the texts after the insertion
// point.
NqLOCALE locale[E_COUNT] = {
    {(char *)"P0", (char *)"P0:", 0},       {(char *)"P1", (char *)"P1:", 0},
    {(char *)"P2", (char *)"P2:", 0},       {(char *)"P3", (char *)"P3:", 0},
    {(char *)"Width", (char *)"Width:", 0}, {(char *)"Height", (char *)"Height:", 0},
    {(char *)"Depth", (char *)"Depth:", 0}, {(char *)"Roll", (char *)"Roll", 0},
};

// Each row ties a text entry to the mapping attribute it edits and the method its widget calls.
// Rows name their entry explicitly, so their order is free of Entry's: Roll is first here but last
// there.
const Field FIELDS[] = {
    check_field(E_ROLL, WINDOW, PAGE, NqPARMAPA_Roll, NqPPARMAPGM_ROLL),
    vector_field(E_P0, WINDOW, PAGE, NqPARMAPA_P0, NqPPARMAPGM_CPP0),
    vector_field(E_P1, WINDOW, PAGE, NqPARMAPA_P1, NqPPARMAPGM_CPP1),
    vector_field(E_P2, WINDOW, PAGE, NqPARMAPA_P2, NqPPARMAPGM_CPP2),
    vector_field(E_P3, WINDOW, PAGE, NqPARMAPA_P3, NqPPARMAPGM_CPP3),
    float_field(E_WIDTH, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqPARMAPA_Width, NqPPARMAPGM_WIDTH),
    float_field(E_HEIGHT, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqPARMAPA_Height, NqPPARMAPGM_HEIGHT),
    float_field(E_DEPTH, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqPARMAPA_Depth, NqPPARMAPGM_DEPTH),
};

// Attributes whose change calls for a refresh of the gadget. They are the same eight that FIELDS
// edits, so a new field needs its attribute here too.
const NqINT UPDATE[] = {NqPARMAPA_P0,    NqPARMAPA_P1,     NqPARMAPA_P2,    NqPARMAPA_P3,
                        NqPARMAPA_Width, NqPARMAPA_Height, NqPARMAPA_Depth, NqPARMAPA_Roll};

NqCLASSREG parmap_reg;

// The superclass's registration function is passed along because the mapping gadget class has to
// exist before a class can be derived from it.
const Page PAGE_DEF = define(NqCLID_PARALLELMAPPROPGADGET, NqCLID_MAPPROPGADGET, "p3parmap", NqCLID_PARALLELMAPPING,
                             "models/geometrics/primitives/parallelmap", locale, E_COUNT, &parmap_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::AFTER)
                          .registering_super(NqRegisterMappropgadgetClass);

} // namespace

int NqRegisterParallelMappingpropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
