// The tool bar of the extrusion objects (2982): the base's buttons, then the bevelling fields,
// the bevel-type choice and four check boxes. A drag of one of the two value fields is one undo
// step, opened by its press and closed by its release or the loss of input (a press alone
// writes nothing); the choice and the check boxes write one integer each on their release.
#include "selgad/s3extrude.h"

#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqextrude.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3util.h"

namespace {

enum Entry {
    T_DESCRIPTION,
    T_RADIUS,
    T_RADIUS_TIP,
    T_BEVELTYPE,
    T_BEVELTYPE_TIP,
    T_DEPTH,
    T_DEPTH_TIP,
    T_BEVELDIR,
    T_BEVELDIR_TIP,
    T_NONE,
    T_SHARPEDGE,
    T_ROUNDING,
    T_GROOVE,
    T_INDEPENDENT,
    T_INDEPENDENT_TIP,
    T_BACKOUT,
    T_BACKOUT_TIP,
    T_CONSTRUCT,
    T_CONSTRUCT_TIP,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"ClassDescription", (char *)"Extrude", 0},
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

constexpr const char *HELP = "models/geometrics/primitives/primitives";

// The bevel-type choice's labels, for the types 0-3: entry numbers until the registration
// replaces them by the catalogue's texts.
char *beveltype_labels[5];

// Bevels up to a quarter of the length unit, shown in millimetres.
const NqFLOAT largest_radius = 0.25;
const NqTAG radius_options[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)},
                                {NqFLGA_UseFixedUnit, NqIntToWord(1)},
                                {NqFLGA_FixedUnit, NqIntToWord(1)},
                                {NqFLGA_Max, (void *)&largest_radius},
                                {NqTAG_END, NULL}};
const NqTAG depth_options[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, NULL}};
const s3bar::Field radius_field = {NqCLID_FLOATGADGET, NqEXTRA_BevelRadius, radius_options};
const s3bar::Field depth_field = {NqCLID_FLOATGADGET, NqEXTRA_BevelDepth, depth_options};
const NqTAG beveltype_tags[] = {{NqMXILTGA_Labels, (void *)beveltype_labels}, {NqTAG_END, NULL}};

// A check box writing `attribute` into the selected extrusions on its release.
constexpr s3bar::Row check(int method, int text, int tip, NqINT attribute, size_t slot)
{
    return s3bar::toggle(method, text, tip)
        .help_at(HELP)
        .writing(attribute)
        .shown_in(NqGCBA_Checked)
        .anchored_by_orientation()
        .own_state()
        .kept_at(slot);
}

// In creation (and refresh) order. Every widget keeps its own disabled and conflict state (the
// refresh decides them) and is anchored west in a bar laid out top to bottom, else by its
// alignment.
#define AT(f) offsetof(NqEXTRUDETOOLDATA, f)
const s3bar::Row rows[] = {
    s3bar::field_row(NqEXTRUDETGM_SETRADIUS, T_RADIUS, T_RADIUS_TIP, &radius_field)
        .help_at(HELP)
        .anchored_by_orientation()
        .own_state()
        .kept_at(AT(radius)),
    s3bar::field_row(NqEXTRUDETGM_SETDEPTH, T_DEPTH, T_DEPTH_TIP, &depth_field)
        .help_at(HELP)
        .anchored_by_orientation()
        .own_state()
        .kept_at(AT(depth)),
    s3bar::widget_row(NqEXTRUDETGM_SETBEVELTYPE, NqCLID_CYCLE, T_BEVELTYPE, T_BEVELTYPE_TIP)
        .made_with(beveltype_tags)
        .help_at(HELP)
        .writing(NqEXTRA_BevelType)
        .shown_in(NqMXGA_Active)
        .anchored_by_orientation()
        .own_state()
        .kept_at(AT(beveltype)),
    check(NqEXTRUDETGM_SETBEVELDIR, T_BEVELDIR, T_BEVELDIR_TIP, NqEXTRA_BevelDir, AT(gad_beveldir)),
    check(NqEXTRUDETGM_SETBACKOUT, T_BACKOUT, T_BACKOUT_TIP, NqEXTRA_BevelBacklidOut, AT(gad_backout)),
    check(NqEXTRUDETGM_INDEPENDENT, T_INDEPENDENT, T_INDEPENDENT_TIP, NqEXTRA_Independent, AT(independent)),
    check(NqEXTRUDETGM_CONSTRUCT, T_CONSTRUCT, T_CONSTRUCT_TIP, NqEXTRA_Construct, AT(construct)),
};
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
#undef AT

// The order of the widgets in the tool bar: the back lid before bevel out.
const int packing_order[] = {0, 1, 2, 4, 3, 5, 6};

const NqINT watched[] = {0,
                         NqEXTRA_BevelRadius,
                         NqEXTRA_BevelDepth,
                         NqEXTRA_BevelType,
                         NqEXTRA_BevelDir,
                         NqEXTRA_BevelBacklidOut,
                         NqEXTRA_Independent,
                         NqEXTRA_Construct};

// The base's buttons follow the caller's tags alone (shown by default).
const NqTAG creation_tags[] = {{NqTAG_END, NULL}};

s3bar::Bar extrude_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqEXTRUDETOOLDATA>("s3extrude", NqCLID_EXTRUDETOOLGADGET, NqCLID_EXTRUDE, rows,
                                                        texts, &layout, watched, s3bar::count_of(watched));
    b.field_units = true;
    b.creation_tags = creation_tags;
    b.pack_order = packing_order;
    return b;
}();
NqCLASSREG &extrude_reg = extrude_bar.reg;

} // namespace

int NqRegisterExtrudeSelectGadgetClass(NqAPP *app)
{
    if (extrude_reg.cl) return 1;
    if (s3bar::register_bar(app, &extrude_bar) != 1) return 0;
    const int first = T_NONE, count = T_GROOVE - T_NONE + 1;
    for (int i = 0; i < count; i++) beveltype_labels[i] = (char *)NqIntToWord(first + i);
    beveltype_labels[count] = NULL;
    NqLocaleStringArray(beveltype_labels, extrude_reg.texts ? extrude_reg.texts : texts, count);
    return 1;
}
