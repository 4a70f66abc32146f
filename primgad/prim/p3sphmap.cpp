// The sphere mapping gadget "p3sphmap": the environment switch, centre, axes and lengths of
// sphere mappings, below the mapping gadget's widgets.
#include "primgad/p3sphmap.h"

#include "nqobj/nqshapemap.h"
#include "p3util.h"
#include "primgad/p3map.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Follows the row order of locale, because the fields and boxes below pick their texts by these
// positions.
enum Entry { E_ENVIRONMENT, E_AXES, E_LENGTHS, E_CENTER, E_AXISA, E_AXISB, E_AXISC, E_LENA, E_LENB, E_LENC, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"EnvironmentMap", (char *)"Environment Map", 0},
    {(char *)"Axes", (char *)"Axes", 0},
    {(char *)"Lengths", (char *)"Lengths", 0},
    {(char *)"Center", (char *)"Center:", 0},
    {(char *)"AxisA", (char *)"A:", 0},
    {(char *)"AxisB", (char *)"B:", 0},
    {(char *)"AxisC", (char *)"C:", 0},
    {(char *)"LengthA", (char *)"A:", 0},
    {(char *)"LengthB", (char *)"B:", 0},
    {(char *)"LengthC", (char *)"C:", 0},
};

// Positions in BOXES, which in_box uses to place a field; reorder both together.
enum BoxIndex { AXES, LENGTHS };

// Both frames follow the switch; the vectors sit in "Axes", the lengths in "Lengths".
const Box BOXES[] = {frame_box(E_AXES, 1), frame_box(E_LENGTHS, 1)};

// The switch must stay at index 0, because both boxes are made before field 1: the layout creates
// the switch, then the two frames, then the centre. A field put in front of the switch would need
// that 1 raised to 2. The lengths start at index 5, yet land in their own frame because in_box
// names the container, not the position in this array.
const Field FIELDS[] = {
    check_field(E_ENVIRONMENT, WINDOW, PAGE, NqSPHMAPA_EnvironmentMap, NqPSPHMAPGM_SETENVIRONMENT),
    in_box(vector_field(E_CENTER, WINDOW, PAGE, NqSPHMAPA_Center, NqPSPHMAPGM_SETCENTER), AXES, true),
    in_box(vector_field(E_AXISA, WINDOW, PAGE, NqSPHMAPA_A, NqPSPHMAPGM_SETA), AXES, true),
    in_box(vector_field(E_AXISB, WINDOW, PAGE, NqSPHMAPA_B, NqPSPHMAPGM_SETB), AXES, true),
    in_box(vector_field(E_AXISC, WINDOW, PAGE, NqSPHMAPA_C, NqPSPHMAPGM_SETC), AXES, true),
    in_box(float_field(E_LENA, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqSPHMAPA_LengthA, NqPSPHMAPGM_LENGTHA), LENGTHS,
           true),
    in_box(float_field(E_LENB, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqSPHMAPA_LengthB, NqPSPHMAPGM_LENGTHB), LENGTHS,
           true),
    in_box(float_field(E_LENC, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqSPHMAPA_LengthC, NqPSPHMAPGM_LENGTHC), LENGTHS,
           true),
};

// One attribute for each of the eight fields. A field added above needs its attribute here too if
// outside changes to it are to be watched.
const NqINT UPDATE[] = {NqSPHMAPA_EnvironmentMap, NqSPHMAPA_Center,  NqSPHMAPA_A,      NqSPHMAPA_B, NqSPHMAPA_C,
                        NqSPHMAPA_LengthA,        NqSPHMAPA_LengthB, NqSPHMAPA_LengthC};

NqCLASSREG sphmap_reg;

// The superclass is the mapping gadget, whose widgets come first, so registering_super names the
// function that registers that class.
const Page PAGE_DEF = define(NqCLID_SPHMAPPROPGADGET, NqCLID_MAPPROPGADGET, "p3sphmap", NqCLID_SPHEREMAPPING,
                             "models/geometrics/primitives/spheremap", locale, E_COUNT, &sphmap_reg)
                          .with_boxes(BOXES)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::AFTER)
                          .registering_super(NqRegisterMappropgadgetClass);

} // namespace

int NqRegisterSphereMappingpropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
