// The branch tool bar 2549 ("s3branch"), shown for branches and tree roots: Leaf and Branch add
// a leaf or a sub-branch under every selected object; six value fields edit the selection.
#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "nqplantops.h"
#include "selgad/s3primgd.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/s3plant.h"
#include "s3planticons.h"
#include "s3plantbar.h"

namespace {

// Indices into texts, so the order here and the order of that table are one rule: T_AGE is 8, and
// texts[8] must be the "Age" entry. A new text goes into both at the same position; T_COUNT then
// grows by itself and sizes the table.
enum {
    T_ADDLEAF,
    T_ADDLEAFTIP,
    T_ADDBRANCH,
    T_ADDBRANCHTIP,
    T_MACROLABELADDLEAF,
    T_MACRONAMEADDLEAF,
    T_MACROLABELADDBRANCH,
    T_MACRONAMEADDBRANCH,
    T_AGE,
    T_AGETIP,
    T_LENGTH,
    T_LENGTHTIP,
    T_ANGLE,
    T_ANGLETIP,
    T_THICKNESS,
    T_THICKNESSTIP,
    T_DEFORMATION,
    T_DEFORMATIONTIP,
    T_GRAVITY,
    T_GRAVITYTIP,
    T_COUNT
};

// The built-in English texts, each with its lookup key first. An entry left out would still
// compile, because the array has the fixed size T_COUNT, but every later text would move up one
// place and the last entry would be zeroed.
NqLOCALE texts[T_COUNT] = {
    {(char *)"AddLeaf", (char *)"Leaf", 0},
    {(char *)"AddLeafTip", (char *)"Adds a new leaf object to the selected plant branches", 0},
    {(char *)"AddBranch", (char *)"Branch", 0},
    {(char *)"AddBranchTip", (char *)"Adds a new sub branch to the selected plant branches", 0},
    {(char *)"MacroLabelAddLeaf", (char *)"Leaf", 0},
    {(char *)"MacroNameAddLeaf", (char *)"Leaf", 0},
    {(char *)"MacroLabelAddBranch", (char *)"Branch", 0},
    {(char *)"MacroNameAddBranch", (char *)"Branch", 0},
    {(char *)"Age", (char *)"Age", 0},
    {(char *)"AgeTip", (char *)"Defines how many times each branch branches again", 0},
    {(char *)"Length", (char *)"Length", 0},
    {(char *)"LengthTip", (char *)"Defines how much the branch grows every year", 0},
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Defines angle between the branch and its parent", 0},
    {(char *)"Thickness", (char *)"Thickness", 0},
    {(char *)"ThicknessTip", (char *)"Thickness of branch relative to its parent", 0},
    {(char *)"Deformation", (char *)"Deformation", 0},
    {(char *)"DeformationTip", (char *)"Bends the branches randomly", 0},
    {(char *)"Gravity", (char *)"Gravity", 0},
    {(char *)"GravityTip", (char *)"Negative gravity pulls branches up, positive down", 0},
};

const char *const LEAF_HELP = "models/geometrics/primitives/leaf";
const char *const BRANCH_HELP = "tools/creation/AddBranch";

// Age differs from the other fields in that it does not set NqFLGA_UseScaleCanvas. Like each
// option list here it must end with NqTAG_END, since no length goes with it.
const NqTAG age_options[] = {{NqFLGA_UnitType, NqIntToWord(4)}, {NqFLGA_NoSlider, NqIntToWord(1)}, {NqTAG_END, 0}};
const NqTAG angle_options[] = {{NqFLGA_NoSlider, NqIntToWord(1)},
                               {NqFLGA_UseScaleCanvas, NqIntToWord(1)},
                               {NqFLGA_UnitType, NqIntToWord(1)},
                               {NqTAG_END, 0}};
const NqTAG plain_options[] = {{NqFLGA_NoSlider, NqIntToWord(1)},
                               {NqFLGA_UseScaleCanvas, NqIntToWord(1)},
                               {NqFLGA_UnitType, NqIntToWord(4)},
                               {NqTAG_END, 0}};

const s3bar::Field age = {NqCLID_FLOATGADGET, NqBRANCHA_Age, age_options};
const s3bar::Field angle = {NqCLID_FLOATGADGET, NqBRANCHA_Angle, angle_options};
// The caption and the attribute differ: the row labelled "Length" edits NqBRANCHA_Growth, and the
// one labelled "Deformation" edits NqBRANCHA_NoiseAmplitude. The attribute named here must also
// stand in needs, or the field would not refresh when it changes.
const s3bar::Field growth = {NqCLID_FLOATGADGET, NqBRANCHA_Growth, plain_options};
const s3bar::Field thickness = {NqCLID_FLOATGADGET, NqBRANCHA_Thickness, plain_options};
const s3bar::Field deformation = {NqCLID_FLOATGADGET, NqBRANCHA_NoiseAmplitude, plain_options};
const s3bar::Field gravity = {NqCLID_FLOATGADGET, NqBRANCHA_Gravity, plain_options};

// The offsets must be taken in the same record type whose size NqRegisterBranchToolGadgetClass
// passes on, because the shared dispatcher adds them to the instance address to find the bar's
// data.
#define AT(f) offsetof(NqBRANCHTOOLDATA, f)
// The first argument of a row is both its id and the message that the bar receives for it:
// plantbar::dispatch looks up the row by the method number. For NqBRANCHTGM_ADDLEAF it finds a
// button, so any event other than NqOGM_GADGETUP, or an empty layer, returns at once without
// running anything. The on_prims names must equal the names installed at registration below, as
// these strings are the link between button and operation.
const s3bar::Row rows[] = {
    s3bar::button(NqBRANCHTGM_ADDLEAF, T_ADDLEAF, T_ADDLEAFTIP)
        .showing(&planticons::addleaf)
        .help_at(BRANCH_HELP)
        .on_prims("NqBranchAddLeaf")
        .dragged_named(T_MACROLABELADDLEAF, T_MACRONAMEADDLEAF)
        .kept_at(AT(gad_addleaf)),
    s3bar::button(NqBRANCHTGM_ADDBRANCH, T_ADDBRANCH, T_ADDBRANCHTIP)
        .showing(&planticons::addbranch)
        .help_at(BRANCH_HELP)
        .on_prims("NqBranchAddBranch")
        .dragged_named(T_MACROLABELADDBRANCH, T_MACRONAMEADDBRANCH)
        .kept_at(AT(gad_addbranch)),
    s3bar::field_row(NqBRANCHTGM_AGE, T_AGE, T_AGETIP, &age).help_at(LEAF_HELP).kept_at(AT(gad_Age)),
    s3bar::field_row(NqBRANCHTGM_ANGLE, T_ANGLE, T_ANGLETIP, &angle).help_at(BRANCH_HELP).kept_at(AT(gad_Angle)),
    s3bar::field_row(NqBRANCHTGM_GROWTH, T_LENGTH, T_LENGTHTIP, &growth).help_at(LEAF_HELP).kept_at(AT(gad_Growth)),
    s3bar::field_row(NqBRANCHTGM_THICKNESS, T_THICKNESS, T_THICKNESSTIP, &thickness)
        .help_at(LEAF_HELP)
        .kept_at(AT(gad_Thickness)),
    s3bar::field_row(NqBRANCHTGM_DEFORMATION, T_DEFORMATION, T_DEFORMATIONTIP, &deformation)
        .help_at(LEAF_HELP)
        .kept_at(AT(gad_Deformation)),
    s3bar::field_row(NqBRANCHTGM_GRAVITY, T_GRAVITY, T_GRAVITYTIP, &gravity)
        .help_at(LEAF_HELP)
        .kept_at(AT(gad_Gravity)),
};

const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

// Not const, because registration fills in reg, whose cl later tells that the class exists. The 8
// is the number of rows, two buttons and six fields, and has to be changed by hand when a row is
// added or removed.
s3bar::Bar bar = {
    "s3branch", NqCLID_BRANCHTOOLGADGET, NqCLID_BRANCH, rows, 8, texts, T_COUNT, -1, nullptr, 0, "nqplant", {},
    &layout};

// The changes that refresh the fields. NqPLANTM_RESET stands beside the attributes so that a reset
// reported under that id refreshes them too. The 0 is an entry and not an end mark, so the length
// has to be given separately.
const NqINT needs[] = {0,
                       NqBRANCHA_Age,
                       NqBRANCHA_Growth,
                       NqBRANCHA_Angle,
                       NqBRANCHA_Thickness,
                       NqBRANCHA_NoiseAmplitude,
                       NqBRANCHA_Gravity,
                       NqPLANTM_RESET};

// The count covers all of needs: the leading 0, six attributes and the reset make 8. A smaller
// number would silently drop the entries at the end, beginning with the reset.
const plantbar::Def def = {&bar, (ptrdiff_t)offsetof(NqBRANCHTOOLDATA, gad_separator), needs, 8};

// Gives the shared dispatcher the plain NqDISPATCHER signature by supplying this bar's def, which
// the class system has no argument for.
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return plantbar::dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterBranchToolGadgetClass(NqAPP *app)
{
    // A repeated call ends here, so the two tools are not entered in the base bar's table a second
    // time.
    if (bar.reg.cl) return 1;
    // The base bar must exist because the tools are installed in it, and the branch and leaf
    // classes because the buttons create such objects. A failure here leaves this bar
    // unregistered.
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterBranchClass(app) || !NqRegisterLeafClass(app)) return 0;
    if (!plantbar::register_class(app, def, (int)sizeof(NqBRANCHTOOLDATA), dispatch)) return 0;
    // This has to follow register_class, since the label is read through bar.reg. install_tool
    // adds the function to the primitive layer class under the given name first, then announces
    // that name to the base bar for branch objects.
    plantbar::install_tool(NqCLID_BRANCH, NqClassRegText(&bar.reg, T_ADDLEAF), "NqBranchAddLeaf",
                           plantops::branch_add_leaf);
    plantbar::install_tool(NqCLID_BRANCH, NqClassRegText(&bar.reg, T_ADDBRANCH), "NqBranchAddBranch",
                           plantops::branch_add_branch);
    return 1;
}
