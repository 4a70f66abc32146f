// The extrude property gadget "p3extrud": bevelling (radius, type, depth, direction, back lid),
// independent extrusion and reconstruction of the host's extrusion objects.
#include "primgad/p3extrud.h"

#include "nqobj/nqextrude.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace {

// Defines the extrusion gadget as data: texts, bevel choices, seven fields and a list of watched
// attributes, chained into one Page that page_register turns into a class. Each field links a
// text, a tool tip, an object attribute and the gadget method its widget is mapped to. The class
// derives from the level gadget, so the page also carries the function that registers that base.
// Nothing here handles events itself; that is left to p3page and the base class.
enum Entry {
    E_RADIUS,
    E_RADIUSTIP,
    E_BEVELTYPE,
    E_BEVELTYPETIP,
    E_DEPTH,
    E_DEPTHTIP,
    E_BEVELDIR,
    E_BEVELDIRTIP,
    E_NONE,
    E_SHARPEDGE,
    E_ROUNDING,
    E_GROOVE,
    E_INDEPENDENT,
    E_INDEPENDENTTIP,
    E_BACKOUT,
    E_BACKOUTTIP,
    E_CONSTRUCT,
    E_CONSTRUCTTIP,
    E_COUNT
};

// Position is the only link to Entry, and labels and tips alternate except for the four bevel
// names in rows 8 to 11, which have no tips.
NqLOCALE locale[E_COUNT] = {
    {(char *)"BevellingRadius", (char *)"Radius [mm]", 0},
    {(char *)"BevellingRadiusTip", (char *)"Defines size of the bevelling (or radius of the rounding) in millimeters",
     0},
    {(char *)"BevellingType", (char *)"Bevelling", 0},
    {(char *)"BevellingTypeTip", (char *)"Bevelling type", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"ExtrusionDepth", (char *)"Extrusion depth", 0},
    {(char *)"BevelDir", (char *)"Bevel Out", 0},
    {(char *)"BevelDirTip", (char *)"Curves are expanded for bevelling", 0},
    {(char *)"None", (char *)"None", 0},
    {(char *)"SharpEdge", (char *)"Sharp Edge", 0},
    {(char *)"Rounding", (char *)"Rounding", 0},
    {(char *)"Groove", (char *)"Groove", 0},
    {(char *)"Independent", (char *)"Independent", 0},
    {(char *)"IndependentTip", (char *)"Extrude independently, creating a separate target level for each sub object",
     0},
    {(char *)"BackOut", (char *)"Bevel backlid outwards", 0},
    {(char *)"BackOutTip", (char *)"Bevel backlid outwards, not inwards", 0},
    {(char *)"Construct", (char *)"Construct", 0},
    {(char *)"ConstructTip", (char *)"Recreates shape when child curves change", 0},
};

NqCLASSREG extrud_reg;

using namespace p3page;

// The cycle's position is the bevel type: none, sharp edge, rounding, groove.
const int beveltype_entries[] = {E_NONE, E_SHARPEDGE, E_ROUNDING, E_GROOVE};
// Four labels and one spare slot, the same layout as the label arrays in p3family.h, where the
// slot after the last label is null.
char *beveltype_slots[5];
// The count 4 must agree with beveltype_entries and stay one below the size of beveltype_slots.
// Reordering the entries would change which type a position stands for: position 2 is rounding.
const Choices beveltype_labels = {beveltype_entries, nullptr, 4, beveltype_slots, nullptr};
// The largest bevelling radius the field offers; the radius is given in millimetres.
const NqFLOAT max_radius = 0.25;
// The maximum is passed as the address of max_radius, not as a number, so that constant has to
// outlive every use of this list. The closing NqTAG_END marks where the list stops.
const NqTAG radius_tags[] = {{NqFLGA_UseFixedUnit, NqIntToWord(1)},
                             {NqFLGA_FixedUnit, NqIntToWord(1)},
                             {NqFLGA_Max, (void *)&max_radius},
                             {NqTAG_END, nullptr}};

// Text and tip are both plain int, so swapping them compiles and shows the long tip as the label.
constexpr Field switch_row(int text, int tip, NqINT attribute, int method)
{
    return with_tip(check_field(text, WINDOW, PAGE, attribute, method), tip);
}

// Row order is independent of Entry because each row names its texts by index: depth stands before
// the bevel type here but after it in the catalogue.
const Field fields[] = {
    with_tags(
        with_tip(float_field(E_RADIUS, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqEXTRA_BevelRadius, NqEXTRUDEGM_SETRADIUS),
                 E_RADIUSTIP),
        radius_tags),
    with_tip(float_field(E_DEPTH, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqEXTRA_BevelDepth, NqEXTRUDEGM_SETDEPTH),
             E_DEPTHTIP),
    with_tip(choosing(cycle_field(E_BEVELTYPE, WINDOW, PAGE, NqEXTRA_BevelType, NqEXTRUDEGM_SETBEVELTYPE),
                      &beveltype_labels),
             E_BEVELTYPETIP),
    switch_row(E_BEVELDIR, E_BEVELDIRTIP, NqEXTRA_BevelDir, NqEXTRUDEGM_SETBEVELDIR),
    switch_row(E_BACKOUT, E_BACKOUTTIP, NqEXTRA_BevelBacklidOut, NqEXTRUDEGM_SETBACKOUT),
    switch_row(E_INDEPENDENT, E_INDEPENDENTTIP, NqEXTRA_Independent, NqEXTRUDEGM_INDEPENDENT),
    switch_row(E_CONSTRUCT, E_CONSTRUCTTIP, NqEXTRA_Construct, NqEXTRUDEGM_CONSTRUCT),
};
// Holds the attributes of all seven fields. A field added above needs its attribute here too if
// the page is to watch it.
constexpr NqINT watched[] = {NqEXTRA_BevelType,       NqEXTRA_BevelRadius, NqEXTRA_BevelDepth, NqEXTRA_BevelDir,
                             NqEXTRA_BevelBacklidOut, NqEXTRA_Construct,   NqEXTRA_Independent};

const Page page = define(NqCLID_EXTRUDEGADGET, NqCLID_LEVELGADGET, "p3extrud", NqCLID_EXTRUDE,
                         "models/geometrics/primitives/primitives", locale, E_COUNT, &extrud_reg)
                      .with_fields(fields)
                      .watching(watched)
                      .blind_to_transform()
                      .converting(Converter::AFTER)
                      .registering_super(NqRegisterLevelGadgetClass);

} // namespace

int NqRegisterExtrudeGadgetClass(NqAPP *app) { return page_register(page, app); }
