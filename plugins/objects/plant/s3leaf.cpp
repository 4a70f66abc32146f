// The leaf tool bar 2787 ("s3leaf"): a separator and six value fields that edit the selected
// leaves (Angle, Rnd Angle, Rnd Position, Gravity, Size, Rnd Size); no buttons.
#include <stddef.h>

#include "nqgad/nqvalgad.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/s3plant.h"
#include "s3plantbar.h"

namespace {

// Positions in texts, grouped by attribute. Their order is independent of the order on the bar:
// Size comes first here but its row is the fifth. Only the match with texts matters.
enum {
    T_SIZE,
    T_SIZETIP,
    T_SIZERND,
    T_RNDTIP,
    T_ANGLE,
    T_ANGLETIP,
    T_ANGLERND,
    T_ANGLERNDTIP,
    T_POSRND,
    T_POSRNDTIP,
    T_GRAVITY,
    T_GRAVITYTIP,
    T_COUNT
};

// The third and fourth entries belong together although their keys are not alike: "RndTip" is the
// tip of "SizeRnd", and the size_rnd row pairs them through T_SIZERND and T_RNDTIP.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Size", (char *)"Size", 0},
    {(char *)"SizeTip", (char *)"Leaf size (relative to length of direction parameter)", 0},
    {(char *)"SizeRnd", (char *)"Rnd Size", 0},
    {(char *)"RndTip", (char *)"Random variation in leaf size", 0},
    {(char *)"Angle", (char *)"Angle", 0},
    {(char *)"AngleTip", (char *)"Defines angle between the leaf and branch", 0},
    {(char *)"AngleRnd", (char *)"Rnd Angle", 0},
    {(char *)"AngleRndTip", (char *)"Random variation of leaf angle", 0},
    {(char *)"PosRnd", (char *)"Rnd Position", 0},
    {(char *)"PosRndTip", (char *)"Randomizes leaf position", 0},
    {(char *)"Gravity", (char *)"Gravity", 0},
    {(char *)"GravityTip", (char *)"Negative gravity pulls leaves up, positive down", 0},
};

const char *const LEAF_HELP = "models/geometrics/primitives/leaf";

const NqTAG angle_options[] = {{NqFLGA_NoSlider, NqIntToWord(1)},
                               {NqFLGA_UseScaleCanvas, NqIntToWord(1)},
                               {NqFLGA_UnitType, NqIntToWord(1)},
                               {NqTAG_END, 0}};
// Shared by the random angle, the random position and gravity. The random angle therefore has a
// unit type other than that of the angle itself, which uses angle_options.
const NqTAG plain_options[] = {{NqFLGA_NoSlider, NqIntToWord(1)},
                               {NqFLGA_UseScaleCanvas, NqIntToWord(1)},
                               {NqFLGA_UnitType, NqIntToWord(4)},
                               {NqTAG_END, 0}};
// The size fields are vector gadgets, which have tags of their own (NqVCGA instead of NqFLGA), so
// the lists of the float fields cannot be reused for them.
const NqTAG vector_options[] = {{NqVCGA_UnitType, NqIntToWord(4)}, {NqTAG_END, 0}};

const s3bar::Field angle = {NqCLID_FLOATGADGET, NqLEAFA_Angle, angle_options};
const s3bar::Field angle_rnd = {NqCLID_FLOATGADGET, NqLEAFA_AngleRnd, plain_options};
const s3bar::Field pos_rnd = {NqCLID_FLOATGADGET, NqLEAFA_PosRnd, plain_options};
const s3bar::Field gravity = {NqCLID_FLOATGADGET, NqLEAFA_Gravity, plain_options};
const s3bar::Field size = {NqCLID_VECTORGADGET, NqLEAFA_Size, vector_options};
const s3bar::Field size_rnd = {NqCLID_VECTORGADGET, NqLEAFA_SizeRnd, vector_options};

#define AT(f) offsetof(NqLEAFTOOLDATA, f)
// All rows are fields, so the release and layer test that plantbar::dispatch makes for buttons
// does not apply to this bar. Each message goes on to the field handling, except a drag message
// whose id matches no row here, which is passed to the base class.
const s3bar::Row rows[] = {
    s3bar::field_row(NqLEAFTGM_ANGLE, T_ANGLE, T_ANGLETIP, &angle).help_at(LEAF_HELP).kept_at(AT(gad_Angle)),
    s3bar::field_row(NqLEAFTGM_ANGLERND, T_ANGLERND, T_ANGLERNDTIP, &angle_rnd)
        .help_at(LEAF_HELP)
        .kept_at(AT(gad_AngleRnd)),
    s3bar::field_row(NqLEAFTGM_POSRND, T_POSRND, T_POSRNDTIP, &pos_rnd).help_at(LEAF_HELP).kept_at(AT(gad_PosRnd)),
    s3bar::field_row(NqLEAFTGM_GRAVITY, T_GRAVITY, T_GRAVITYTIP, &gravity).help_at(LEAF_HELP).kept_at(AT(gad_Gravity)),
    s3bar::field_row(NqLEAFTGM_SIZE, T_SIZE, T_SIZETIP, &size).help_at(LEAF_HELP).kept_at(AT(gad_Size)),
    s3bar::field_row(NqLEAFTGM_SIZERND, T_SIZERND, T_RNDTIP, &size_rnd).help_at(LEAF_HELP).kept_at(AT(gad_SizeRnd)),
};

const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

// The 6 must equal the number of rows and T_COUNT the number of texts. NqCLID_LEAF becomes the
// model of the field bar in plantbar::register_class, which means that the attributes edited by
// the rows are those of leaf records.
s3bar::Bar bar = {"s3leaf", NqCLID_LEAFTOOLGADGET, NqCLID_LEAF, rows, 6, texts, T_COUNT, -1, nullptr, 0, "nqplant", {},
                  &layout};

// Every attribute that a row edits is listed, in no particular order. With the 0 and the reset id
// this makes the 8 entries counted in def; an attribute added to a row must be added here and
// counted there.
const NqINT needs[] = {
    0, NqLEAFA_Size, NqLEAFA_SizeRnd, NqPLANTM_RESET, NqLEAFA_Angle, NqLEAFA_AngleRnd, NqLEAFA_PosRnd, NqLEAFA_Gravity};

// A separator is given although there are no buttons before it; the six fields come after it.
const plantbar::Def def = {&bar, (ptrdiff_t)offsetof(NqLEAFTOOLDATA, gad_separator), needs, 8};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return plantbar::dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace

// There are no operations to install, so the result of the class registration is also the result
// of this function. The base bar class is registered on the way by plantbar::register_class.
int NqRegisterLeafToolGadgetClass(NqAPP *app)
{
    if (bar.reg.cl) return 1;
    return plantbar::register_class(app, def, (int)sizeof(NqLEAFTOOLDATA), dispatch);
}
