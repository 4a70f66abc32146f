// The seed property gadget "p3seed": a page of the page scheme (primgad/p3page.h).
#include "plugins/objects/plant/p3seed.h"

#include "nqgad/nqvalgad.h"
#include "plugins/objects/plant/nqseed.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Builds one locale row; the casts take the const off the literals, which the row's char pointers
// need.
#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
// The description, the frame title and eight label and tip pairs: 2 + 2 * 8 = 18.
constexpr int ENTRIES = 18;
// Addressed by row number: a label sits on an even row from 2 on, its tip on the row after it. A
// pair inserted in the middle shifts the numbers used in fields[].
NqLOCALE locale[ENTRIES] = {
    T("ClassDescription", "Plant Seed's Property Gadget"),
    T("Plant", "Plant"),
    T("Height", "Height"),
    T("HeightTip", "Approximate lenght of plant growth per year"),
    T("Thickness", "Thickness"),
    T("ThicknessTip", "Approximated maximal radius of plant"),
    T("DeformSeed", "Deformation Seed"),
    T("DeformSeedTip", "Changes deformation force field"),
    T("RandomSeed", "Random Seed"),
    T("RandomSeedTip", "Change this to get unique plants"),
    T("RenderComplexity", "Render Plus"),
    T("RenderComplexityTip", "Adds leaf density and age for additional details in ray tracing"),
    T("MaxCount", "Max Complexity"),
    T("MaxCountTip", "Limits the complexity of created plant to prevent excessive memory use"),
    T("SetUV", "Set UV"),
    T("SetUVTip", "Stores useful growth parameters into UV channel for use in shaders"),
    T("SetColors", "Set Colors"),
    T("SetColorsTip", "Color variations are computed and stored to plant components"),
};
#undef T

NqCLASSREG seed_reg;

// The frame's packer is a row; the fields go into one column inside it.
enum { PLANT, COLUMN_BOX };
// Title row 1, made for field 0. Only the orientation of the standard frame is changed.
constexpr Box plant_frame()
{
    Box b = frame_box(1, 0);
    b.orientation = NqPAOF_HORIZONTAL;
    return b;
}
// Same order as the enum above, because the column names its parent as PLANT.
constexpr Box boxes[] = {plant_frame(), packer_box(NqPAOF_VERTICAL, PLANT, FILLX, 0)};

// Puts a field into the column and gives it the tip that follows its label. `text` must repeat the
// label number given to the field helper: 8 means the label "Random Seed" and the tip in row 9.
constexpr Field in_column(Field f, int text)
{
    f.parent = PLANT;
    f.container = COLUMN_BOX;
    f.flags = 0;
    return with_tip(f, text + 1);
}

// Positions in fields[]; the label row of position n is 2 + 2 * n, so F_MAXCOUNT at 5 has its
// label in row 12.
enum { F_HEIGHT, F_THICKNESS, F_NOISESEED, F_RNDSEED, F_RENDER, F_MAXCOUNT, F_INITUV, F_SETCOLOR };
constexpr Field fields[] = {
    in_column(float_field(2, PLANT, COLUMN_BOX, 0, NqUNIU_DISTANCE, NqSEEDA_Height, NqSEEDGM_Height), 2),
    in_column(float_field(4, PLANT, COLUMN_BOX, 0, NqUNIU_DISTANCE, NqSEEDA_Thickness, NqSEEDGM_Thickness), 4),
    in_column(vector_field(6, PLANT, COLUMN_BOX, NqSEEDA_NoiseSeed, NqSEEDGM_NoiseSeed, NqUNIU_ABSOLUTE), 6),
    in_column(int_field(8, PLANT, COLUMN_BOX, NqSEEDA_RndSeed, NqSEEDGM_RndSeed), 8),
    in_column(int_field(10, PLANT, COLUMN_BOX, NqSEEDA_RenderComplexity, NqSEEDGM_RenderComplexity), 10),
    in_column(int_field(12, PLANT, COLUMN_BOX, NqSEEDA_MaxCount, NqSEEDGM_MaxCount), 12),
    in_column(check_field(14, PLANT, COLUMN_BOX, NqSEEDA_InitUV, NqSEEDGM_InitUV), 14),
    in_column(check_field(16, PLANT, COLUMN_BOX, NqSEEDA_SetColor, NqSEEDGM_SetColor), 16),
};

// Holds the attribute of each field in fields[] and NqPLANTM_RESET as well. A new field needs its
// attribute here too, or the page will not watch it.
constexpr NqINT watched[] = {NqPLANTM_RESET,   NqSEEDA_Height,           NqSEEDA_Thickness,
                             NqSEEDA_RndSeed,  NqSEEDA_MaxCount,         NqSEEDA_InitUV,
                             NqSEEDA_SetColor, NqSEEDA_RenderComplexity, NqSEEDA_NoiseSeed};

// The seed class comes first; if it fails, the level gadget is not tried and 0 is returned.
int register_super(NqAPP *app) { return NqRegisterSeedClass(app) && NqRegisterLevelGadgetClass(app); }

// Ties the tables to the seed class. Box, field and text numbers are positions in the arrays
// passed here, so those arrays have to be changed together.
const Page page = define(NqCLID_SEEDGADGET, NqCLID_LEVELGADGET, "p3seed", NqCLID_SEED,
                         "models/geometrics/primitives/seed", locale, ENTRIES, &seed_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .converting(Converter::NEVER)
                      .registering_super(register_super)
                      .from_library("nqplant")
                      .described_by(0);

} // namespace

int NqRegisterSeedGadgetClass(NqAPP *app) { return page_register(page, app); }
