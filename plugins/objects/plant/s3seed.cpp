// The seed tool bar 2548 ("s3seed"): Randomize gives the selected seeds consecutive random
// seeds, Root and Branch add a tree root or a branch under every selected seed; two value
// fields edit its height and thickness.
#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "nqplantops.h"
#include "plugins/objects/plant/nqseed.h"
#include "plugins/objects/plant/s3plant.h"
#include "s3planticons.h"
#include "s3plantbar.h"

namespace {

// Each button has four consecutive entries (label, tip, macro label, macro name) and each field
// two, so T_COUNT is 3 * 4 + 2 * 2 = 16. The order must be that of texts.
enum {
    T_RANDOMIZE,
    T_RANDOMIZETIP,
    T_MACROLABELRANDOMIZE,
    T_MACRONAMERANDOMIZE,
    T_ADDROOT,
    T_ADDROOTTIP,
    T_MACROLABELADDROOT,
    T_MACRONAMEADDROOT,
    T_ADDBRANCH,
    T_ADDBRANCHTIP,
    T_MACROLABELADDBRANCH,
    T_MACRONAMEADDBRANCH,
    T_HEIGHT,
    T_HEIGHTTIP,
    T_THICKNESS,
    T_THICKNESSTIP,
    T_COUNT
};

// The short label and the macro name can differ: the Randomize button shows "Randomize", while a
// macro made by dragging it is named "Randomize Plants".
NqLOCALE texts[T_COUNT] = {
    {(char *)"Randomize", (char *)"Randomize", 0},
    {(char *)"RandomizeTip", (char *)"Sets unique random seed to each selected plant", 0},
    {(char *)"MacroLabelRandomize", (char *)"Randomize", 0},
    {(char *)"MacroNameRandomize", (char *)"Randomize Plants", 0},
    {(char *)"AddRoot", (char *)"Root", 0},
    {(char *)"AddRootTip", (char *)"Adds roots to the plant", 0},
    {(char *)"MacroLabelAddRoot", (char *)"Root", 0},
    {(char *)"MacroNameAddRoot", (char *)"Root", 0},
    {(char *)"AddBranch", (char *)"Branch", 0},
    {(char *)"AddBranchTip", (char *)"Adds a new branch to the plant", 0},
    {(char *)"MacroLabelAddBranch", (char *)"Branch", 0},
    {(char *)"MacroNameAddBranch", (char *)"Branch", 0},
    {(char *)"Height", (char *)"Height", 0},
    {(char *)"HeightTip", (char *)"Approximate lenght of plant growth per year", 0},
    {(char *)"Thickness", (char *)"Thickness", 0},
    {(char *)"ThicknessTip", (char *)"Approximated maximal radius of plant", 0},
};

const char *const SEED_HELP = "models/geometrics/primitives/seed";

// No option list is given for either field, so unlike the branch and leaf fields these set no unit
// type and do not turn the slider off.
const s3bar::Field height = {NqCLID_FLOATGADGET, NqSEEDA_Height, nullptr};
const s3bar::Field thickness = {NqCLID_FLOATGADGET, NqSEEDA_Thickness, nullptr};

#define AT(f) offsetof(NqSEEDTOOLDATA, f)
// The three buttons precede the two fields because the separator lies between the two groups. A
// press or a move on a button does nothing; its operation runs when the message arrives with
// NqOGM_GADGETUP and the bar has a layer. The field messages are not held back by that test, so a
// drag can change the value continuously.
const s3bar::Row rows[] = {
    s3bar::button(NqSEEDTGM_RANDOMIZE, T_RANDOMIZE, T_RANDOMIZETIP)
        .showing(&planticons::seedrnd)
        .help_at("tools/creation/PlantRandomize")
        .on_prims("NqRandomizeTree")
        .dragged_named(T_MACROLABELRANDOMIZE, T_MACRONAMERANDOMIZE)
        .kept_at(AT(gad_randomize)),
    s3bar::button(NqSEEDTGM_ADDROOT, T_ADDROOT, T_ADDROOTTIP)
        .showing(&planticons::addroot)
        .help_at("tools/creation/AddPlantRoot")
        .on_prims("NqAddRoot")
        .dragged_named(T_MACROLABELADDROOT, T_MACRONAMEADDROOT)
        .kept_at(AT(gad_addroot)),
    s3bar::button(NqSEEDTGM_ADDBRANCH, T_ADDBRANCH, T_ADDBRANCHTIP)
        .showing(&planticons::addbranch)
        .help_at("tools/creation/AddBranch")
        .on_prims("NqAddBranch")
        .dragged_named(T_MACROLABELADDBRANCH, T_MACRONAMEADDBRANCH)
        .kept_at(AT(gad_addbranch)),
    s3bar::field_row(NqSEEDTGM_HEIGHT, T_HEIGHT, T_HEIGHTTIP, &height).help_at(SEED_HELP).kept_at(AT(gad_Height)),
    s3bar::field_row(NqSEEDTGM_THICKNESS, T_THICKNESS, T_THICKNESSTIP, &thickness)
        .help_at(SEED_HELP)
        .kept_at(AT(gad_Thickness)),
};

// With undo_active given, field_bar passes its offset on as the place of the drag bracket, so that
// a whole drag of Height or Thickness becomes one undo step.
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

// The 5 counts three buttons and two fields. reg starts empty, and its cl stays null until the
// class is registered.
s3bar::Bar bar = {"s3seed", NqCLID_SEEDTOOLGADGET, NqCLID_SEED, rows, 5, texts, T_COUNT, -1, nullptr, 0, "nqplant", {},
                  &layout};

// Besides the two edited attributes, the list names the points and the matrix of the primitive, so
// the fields also refresh when the seed's geometry or placement changes and not just when a value
// is typed.
const NqINT needs[] = {0, NqSEEDA_Thickness, NqSEEDA_Height, NqPRIMA_Points, NqPRIMA_Matrix, 18, NqPLANTM_RESET};

// The 7 is the full length of needs, including the leading 0 and the reset id at the end.
const plantbar::Def def = {&bar, (ptrdiff_t)offsetof(NqSEEDTOOLDATA, gad_separator), needs, 7};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return plantbar::dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

// The order is fixed: the guard keeps the tools from being installed twice, the class must exist
// before NqClassRegText can supply labels, and a failed registration returns 0 before any
// operation is added to the primitive layer.
int NqRegisterSeedToolGadgetClass(NqAPP *app)
{
    if (bar.reg.cl) return 1;
    if (!plantbar::register_class(app, def, (int)sizeof(NqSEEDTOOLDATA), dispatch)) return 0;
    plantbar::install_tool(NqCLID_SEED, NqClassRegText(&bar.reg, T_RANDOMIZE), "NqRandomizeTree", plantops::randomize);
    plantbar::install_tool(NqCLID_SEED, NqClassRegText(&bar.reg, T_ADDROOT), "NqAddRoot", plantops::add_root);
    // The operations of all plant bars are added to the one primitive layer class, so their names
    // have to differ between bars. The branch bar's button of the same label therefore uses
    // "NqBranchAddBranch" and another function.
    plantbar::install_tool(NqCLID_SEED, NqClassRegText(&bar.reg, T_ADDBRANCH), "NqAddBranch", plantops::add_branch);
    return 1;
}
