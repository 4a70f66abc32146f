// The cube mapping gadget "p3cubmap": the projection, face materials, control points and box
// sizes of cube mappings, below the mapping gadget's widgets.
#include "primgad/p3cubmap.h"

#include "nqobj/nqshapemap.h"
#include "p3util.h"
#include "primgad/p3map.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Describes the cube mapping gadget in constant tables and hands them to the page scheme; the code
// here makes and handles no widget itself. Entry numbers tie the tables together: fields and
// choices name a text by its number, which is also its row in `locale`. FIELDS pairs each shown
// attribute with the method that sets it, UPDATE lists the attributes to watch, and PAGE_DEF joins
// both with the projection choices. The register function then passes PAGE_DEF on to the scheme.
enum Entry {
    E_ENVIRONMENT,
    E_FRONT,
    E_BACK,
    E_TOP,
    E_BOTTOM,
    E_LEFT,
    E_RIGHT,
    E_WIDTH,
    E_HEIGHT,
    E_DEPTH,
    E_P0,
    E_P1,
    E_P2,
    E_P3,
    E_VOLUMETRIC,
    E_NORMAL,
    E_VOLUMETRICTIP,
    E_ENVIRONMENTTIP,
    E_NORMALTIP,
    E_COUNT
};

// Rows match Entry by position alone: E_WIDTH is 7 and so picks the eighth row, "Width:". Moving a
// row without the same move in Entry shifts the texts, and a forgotten row still compiles, leaving
// a zeroed one at the end.
NqLOCALE locale[E_COUNT] = {
    {(char *)"EnvironmentMap", (char *)"Environment Map", 0},
    {(char *)"FrontMaterial", (char *)"Front Material", 0},
    {(char *)"BackMaterial", (char *)"Back Material", 0},
    {(char *)"TopMaterial", (char *)"Top Material", 0},
    {(char *)"BottomMaterial", (char *)"Bottom Material", 0},
    {(char *)"LeftMaterial", (char *)"Left Material", 0},
    {(char *)"RightMaterial", (char *)"Right Material", 0},
    {(char *)"Width", (char *)"Width:", 0},
    {(char *)"Height", (char *)"Height:", 0},
    {(char *)"Depth", (char *)"Depth:", 0},
    {(char *)"P0", (char *)"P0:", 0},
    {(char *)"P1", (char *)"P1:", 0},
    {(char *)"P2", (char *)"P2:", 0},
    {(char *)"P3", (char *)"P3:", 0},
    {(char *)"PyramidMap", (char *)"Volumetric Map", 0},
    {(char *)"NormalMap", (char *)"Surface Normal Map", 0},
    {(char *)"PyramidMapTip", (char *)"Mapping by 6 perspective volumetric projections to cube center", 0},
    {(char *)"EnvironmentMapTip", (char *)"Mapping by reflected ray direction", 0},
    {(char *)"NormalMapTip",
     (char *)"Surface normal direction defines which of the 6 parallel projected materials is applied", 0},
};

// Button n is projection n (NqCUBMAPPROJ_).
const int PROJECTION_LABELS[] = {E_VOLUMETRIC, E_ENVIRONMENT, E_NORMAL};
// Runs parallel to PROJECTION_LABELS, so both must change together: position 1 pairs E_ENVIRONMENT
// with E_ENVIRONMENTTIP.
const int PROJECTION_TIPS[] = {E_VOLUMETRICTIP, E_ENVIRONMENTTIP, E_NORMALTIP};
// Static storage, so all slots start out null; there are four for three choices.
char *projection_labels[4], *projection_tips[4];
// The count 3 has to equal the length of both index tables; a fourth projection also needs the two
// text arrays enlarged.
const Choices PROJECTIONS = {PROJECTION_LABELS, PROJECTION_TIPS, 3, projection_labels, projection_tips};

// The sizes keep their untranslated names as labels.
const Field FIELDS[] = {
    radio_field(WINDOW, PAGE, NqCUBMAPA_Projection, NqPCUBMAPGM_SETPROJECTION),
    material_field(E_FRONT, WINDOW, PAGE, NqCUBMAPA_MatFront, NqPCUBMAPGM_SETMATFRONT),
    material_field(E_BACK, WINDOW, PAGE, NqCUBMAPA_MatBack, NqPCUBMAPGM_SETMATBACK),
    material_field(E_TOP, WINDOW, PAGE, NqCUBMAPA_MatTop, NqPCUBMAPGM_SETMATTOP),
    material_field(E_BOTTOM, WINDOW, PAGE, NqCUBMAPA_MatBottom, NqPCUBMAPGM_SETMATBOTTOM),
    material_field(E_LEFT, WINDOW, PAGE, NqCUBMAPA_MatLeft, NqPCUBMAPGM_SETMATLEFT),
    material_field(E_RIGHT, WINDOW, PAGE, NqCUBMAPA_MatRight, NqPCUBMAPGM_SETMATRIGHT),
    vector_field(E_P0, WINDOW, PAGE, NqCUBMAPA_P0, NqPCUBMAPGM_CPP0),
    vector_field(E_P1, WINDOW, PAGE, NqCUBMAPA_P1, NqPCUBMAPGM_CPP1),
    vector_field(E_P2, WINDOW, PAGE, NqCUBMAPA_P2, NqPCUBMAPGM_CPP2),
    vector_field(E_P3, WINDOW, PAGE, NqCUBMAPA_P3, NqPCUBMAPGM_CPP3),
    labelled(float_field(E_WIDTH, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqCUBMAPA_Width, NqPCUBMAPGM_WIDTH), "Width"),
    labelled(float_field(E_HEIGHT, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqCUBMAPA_Height, NqPCUBMAPGM_HEIGHT), "Height"),
    labelled(float_field(E_DEPTH, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqCUBMAPA_Depth, NqPCUBMAPGM_DEPTH), "Depth"),
};

// Names the attributes of all 14 rows of FIELDS. Nothing checks the two lists against each other,
// so a field added there needs its attribute added here too.
const NqINT UPDATE[] = {NqCUBMAPA_Projection, NqCUBMAPA_MatFront, NqCUBMAPA_MatBack,  NqCUBMAPA_MatTop,
                        NqCUBMAPA_MatBottom,  NqCUBMAPA_MatLeft,  NqCUBMAPA_MatRight, NqCUBMAPA_P0,
                        NqCUBMAPA_P1,         NqCUBMAPA_P2,       NqCUBMAPA_P3,       NqCUBMAPA_Width,
                        NqCUBMAPA_Height,     NqCUBMAPA_Depth};

NqCLASSREG cubmap_reg;

// The superclass is the mapping gadget, whose own register function is supplied along with its
// class id. PROJECTIONS is passed by address and therefore has to be a static object, not a
// temporary.
const Page PAGE_DEF = define(NqCLID_CUBEMAPPROPGADGET, NqCLID_MAPPROPGADGET, "p3cubmap", NqCLID_CUBEMAPPING,
                             "models/geometrics/primitives/cubemap", locale, E_COUNT, &cubmap_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::AFTER)
                          .with_choices(&PROJECTIONS)
                          .filtering_with(NqPCUBMAPGM_FILTERMATERIAL)
                          .registering_super(NqRegisterMappropgadgetClass);

} // namespace

int NqRegisterCubeMappingpropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
