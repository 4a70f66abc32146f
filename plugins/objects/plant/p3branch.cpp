// The branch property gadget "p3branch": a page of the page scheme (primgad/p3page.h).
#include "plugins/objects/plant/p3branch.h"

#include "nqgad/nqvalgad.h"
#include "oops/nqgadget.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqtreeroot.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// Builds one locale row. The casts are needed because string literals are const in C++ while the
// row is given char pointers.
#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
// The title rows, 37 label and tip pairs and the model names: 4 + 2 * 37 + 4 = 82. A row too many
// does not compile, but one too few would leave an empty row at the end.
constexpr int ENTRIES = 82;
// Rows are addressed by position, not by key. Row 0 is the class description, rows 1 to 3 are the
// frame titles, the pairs start at 4 and the model names at 78. Inserting a pair therefore shifts
// everything behind it, and geometry_labels and ENTRIES must follow.
NqLOCALE locale[ENTRIES] = {
    T("ClassDescription", "Fractal Plant Branch Gadget"),
    T("Branch", "Branch"),
    T("LeafDensity", "Leaf Density"),
    T("Profile", "Branch Profile"),
    // Labels and tool tips of the fields, in the order they are made.
    T("TrunkGeometry", "Model Type"),
    T("TrunkGeometryTip", "Building blocks of the trunk and branches"),
    T("OwnHierarchy", "Own Hierarchy"),
    T("OwnHierarchy", "Places the geometry into a separate hierarchy level"),
    T("ActiveByCut", "Active by Cut"),
    T("ActiveByCut", "Branch becomes active only when the parent branch is cut"),
    T("ActiveFrom", "Activation"),
    T("ActiveFromTip", "The age when this branch type becomes active"),
    T("ActiveTo", "Deactivation"),
    T("ActiveToTip", "The age when this branch type ends being active"),
    T("ActiveRnd", "Rnd Activation"),
    T("ActiveRndTip", "Brobability that a new branch of this kind does not start growing"),
    T("Age", " Age"),
    T("AgeTip", "Defines how many times each branch branches again"),
    T("AgeRnd", "Rnd Age"),
    T("AgeRndTip", "Defines how random age is for each branch"),
    T("Branchless", "Branching Age"),
    T("BranchlessTip", "Defines when sub branching starts"),
    T("CutAge", "Tail Cut Age"),
    T("CutAgeTip", "Age when trunk's tail is cut"),
    T("CutRnd", "Rnd Cuts"),
    T("CutRndTip", "Probability that a main branch ends at a sub branching point"),
    T("SubCnt", "Sub Count"),
    T("SubCntTip", "Defines number of sub branches per branching point"),
    T("SubCntRnd", "Rnd Count"),
    T("SubCntRndTip", "Random variation of branch count"),
    T("Thickness", "Thickness"),
    T("ThicknessTip", "Thickness of branch relative to its parent"),
    T("ThicknessRnd", "Rnd Thickness"),
    T("ThicknessRndTip", "Random variation of thickness"),
    T("ThicknessAge", "Thickness/Age"),
    T("ThicknessAgeTip", "Relative thickness increase per age"),
    T("Bumpiness", "Bumpiness"),
    T("BumpinessTip", "Adds random bumps to branches"),
    T("Density", "Density"),
    T("DensityTip", "Geometry detail along branches"),
    T("Length", "Length"),
    T("LengthTip", "Defines how much the branches grow every year"),
    T("LengthRnd", "Rnd Length"),
    T("LengthRndTip", "Random variation of growth per year"),
    T("LengthByAge", "Length By Age"),
    T("LengthByAge", "Defines how much growth speed changes every year"),
    T("Angle", " Angle"),
    T("AngleTip", "Defines angle between the branch and its parent"),
    T("AngleRnd", "Rnd Angle"),
    T("AngleRndTip", "Random variation of branch angle"),
    T("AngleByAge", "Angle/Age"),
    T("AngleByAgeTip", "Angle depends on branching age"),
    T("Twist", " Twist"),
    T("TwistTip", "Direction rotation around the branch"),
    T("TwistRnd", "Rnd Twist"),
    T("TwistRndTip", "Random variation of branch twist"),
    T("Gravity", "Gravity"),
    T("GravityTip", "Branch's behavior to bend down"),
    T("GravityByAge", "Gravity/Age"),
    T("GravityByAgeTip", "Defines how branch age changes gravity behavior"),
    T("SideShift", "Side Shift"),
    T("SideShiftTip", "Moves branch tail sideways"),
    T("TrunkDeformation", "Deformation"),
    T("TrunkDeformationTip", "Bends the branches randomly"),
    T("TrunkDeformScale", "Deform Scale"),
    T("TrunkDeformScaleTip", "Defines how rapidly branches bend randomly"),
    T("HorizSpread", "Horiz. Spread"),
    T("HorizSpreadTip", "Branches spread out horizontally"),
    T("HorizSpreadByAge", "Spread/Age"),
    T("HorizSpreadByAgeTip", "Effect of age to horizontal spreading"),
    T("BranchTapering", "Tapering"),
    T("BranchTaperingTip", "Defines how rapidly a branch gets thinner"),
    T("BranchTaperingRnd", "Rnd Taper"),
    T("BranchTaperingRndTip", "Random variation of Tapering"),
    T("LeafDensityU", "U"),
    T("LeafDensityUTip", "Number of leaves around trunk and branches"),
    T("LeafDensityV", "V"),
    T("LeafDensityVTip", "Number of leaves along trunk and branches"),
    // The model types, in the order of their values.
    T("Analytics", "Analytics"),
    T("Particles", "Particles"),
    T("NURBS", "NURBS"),
    T("SDS", "SDS"),
};
#undef T

// The page definition below is given this address for the registration of the gadget class.
NqCLASSREG branch_reg;

// Row numbers in locale, in the order of the attribute's values: value 0 shows row 78,
// "Analytics", and value 3 shows row 81, "SDS".
const int geometry_labels[] = {78, 79, 80, 81};
// One slot more than there are labels. A further model type needs a new label, a higher count in
// geometries and a larger array here.
char *geometry_slots[5];
const Choices geometries = {geometry_labels, nullptr, 4, geometry_slots, nullptr};

// The float fields' widget: no slider, a scale canvas (Age goes without one); two take a maximum.
// A drag over the scale reports its press, so that the whole drag is one undo step.
NqFLOAT deform_max = 10.0;
// Shared by the float fields that name no tags of their own, through the default argument of
// value(); a change here reaches all of them.
NqTAG float_tags[] = {{NqFLGA_NoSlider, (void *)1},
                      {NqFLGA_UseScaleCanvas, (void *)1},
                      {NqGA_ReportGadgetDown, (void *)1},
                      {NqTAG_END, nullptr}};
NqTAG age_tags[] = {{NqFLGA_NoSlider, (void *)1}, {NqGA_ReportGadgetDown, (void *)1}, {NqTAG_END, nullptr}};
// The maximum is passed as the address of deform_max, so that variable has to stay at file scope.
// Used for the noise amplitude and the noise scale.
NqTAG deform_tags[] = {{NqFLGA_NoSlider, (void *)1},
                       {NqFLGA_UseScaleCanvas, (void *)1},
                       {NqGA_ReportGadgetDown, (void *)1},
                       {NqFLGA_Max, &deform_max},
                       {NqTAG_END, nullptr}};

// For the boxes and curves that may grow in both directions. The branch frame and the rows use
// FILLX alone, so spare height is left to the profile and leaf frames with their curve editors.
constexpr NqINT FILL_ALL = NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY;

// Starts from the page scheme's standard frame and replaces its flags as a whole, so the flags
// passed in must be complete. `title` is a row of locale and `before` an index into fields.
constexpr Box framed(int title, int before, NqINT flags)
{
    Box b = frame_box(title, before);
    b.flags = flags;
    return b;
}

// Positions in fields[], curves included, and so not the same as the `k` of the label numbering.
// The two agree up to F_TAPERINGRND at 34; the curve takes 35, so F_LEAFDENSITYU is 36 while its
// `k` is 35. The boxes refer to fields by these positions, so the order here and in fields[] must
// change together.
enum {
    F_GEOMETRY,
    F_OWNHIERARCHY,
    F_ACTIVEBYCUT,
    F_ACTIVEFROM,
    F_ACTIVETO,
    F_ACTIVERND,
    F_AGE,
    F_AGERND,
    F_BRANCHLESS,
    F_CUT,
    F_CUTRND,
    F_SUBCNT,
    F_SUBCNTRND,
    F_THICKNESS,
    F_THICKNESSRND,
    F_THICKNESSBYAGE,
    F_BUMPINESS,
    F_DENSITY,
    F_GROWTH,
    F_GROWTHRND,
    F_GROWTHBYAGE,
    F_ANGLE,
    F_ANGLERND,
    F_ANGLEBYAGE,
    F_TWIST,
    F_TWISTRND,
    F_GRAVITY,
    F_GRAVITYBYAGE,
    F_SIDESHIFT,
    F_NOISEAMPLITUDE,
    F_NOISESCALE,
    F_HSPREAD,
    F_HSPREADBYAGE,
    F_TAPERING,
    F_TAPERINGRND,
    F_TAPERCURVE,
    F_LEAFDENSITYU,
    F_LEAFDENSITYV,
    F_LEAFCURVE,
    F_COUNT
};

// The branch frame holds a row of two columns; the profile and leaf frames a row and a curve.
enum { BRANCH, COLUMNS, COLUMN1, COLUMN2, PROFILE, PROFILE_ROW, LEAVES, LEAVES_ROW };
// In the order of the enum above, since a box names its parent by that index and each parent
// stands before its children. The last index of a nested box is the first field of its whole
// frame: both columns name F_GEOMETRY, although the second column's own first field is F_DENSITY.
constexpr Box boxes[] = {framed(1, F_GEOMETRY, FILLX),
                         packer_box(NqPAOF_HORIZONTAL, BRANCH, FILLX, F_GEOMETRY),
                         packer_box(NqPAOF_VERTICAL, COLUMNS, FILLX, F_GEOMETRY),
                         packer_box(NqPAOF_VERTICAL, COLUMNS, FILLX, F_GEOMETRY),
                         framed(3, F_TAPERING, FILL_ALL),
                         packer_box(NqPAOF_HORIZONTAL, PROFILE, FILLX, F_TAPERING),
                         framed(2, F_LEAFDENSITYU, FILL_ALL),
                         packer_box(NqPAOF_HORIZONTAL, LEAVES, FILLX, F_LEAFDENSITYU)};

// The label of field `k` (in creation order, the curves left out) and its tool tip.
constexpr int label(int k) { return 4 + 2 * k; }

// Last step for the fields that have a label: sets the frame, the packer inside it and the flags
// over whatever the field helper chose, then adds the tool tip. The tip is the row after the
// label: `k` = 21 takes row 46, " Angle", as its label and row 47 as its tip.
constexpr Field placed(Field f, int frame, int container, int k)
{
    f.parent = frame;
    f.container = container;
    f.flags = 0;
    return with_tip(f, label(k) + 1);
}
// Tied to the model types through `geometries` and to the branch frame; a second choice field
// would need a Choices table of its own.
constexpr Field choice(int k, int column, NqINT attribute, int method)
{
    return placed(choosing(cycle_field(label(k), BRANCH, column, attribute, method), &geometries), BRANCH, column, k);
}
// Takes no frame, as the check boxes all sit in a column of the branch frame.
constexpr Field check(int k, int column, NqINT attribute, int method)
{
    return placed(check_field(label(k), BRANCH, column, attribute, method), BRANCH, column, k);
}
// Frame and container are given separately because whole numbers appear both in the branch columns
// and in the leaf row.
constexpr Field whole(int k, int frame, int container, NqINT attribute, int method)
{
    return placed(int_field(label(k), frame, container, attribute, method), frame, container, k);
}
// Unit and tags have defaults, so only the exceptions spell them out: the angle its unit, and the
// age and the two noise fields their tags. The tag array must be a static one, as its address is
// stored in a constexpr field.
constexpr Field value(int k, int frame, int container, NqINT attribute, int method, NqINT unit = NqUNIU_ABSOLUTE,
                      const NqTAG *tags = float_tags)
{
    return placed(with_tags(float_field(label(k), frame, container, 0, unit, attribute, method), tags), frame,
                  container, k);
}

// Order matters three times over: it has to match the F_ enum, it decides which field each box
// refers to, and the first argument has to pick the right text pair. That argument counts labelled
// fields only, so it goes from 34 to 35 across the taper curve. whole(35, ...) thus reads rows 74
// and 75, the texts of "U". The curves have no label number and fill their frame directly instead
// of its row. A new labelled field in the middle means renumbering all those after it.
constexpr Field fields[F_COUNT] = {
    choice(0, COLUMN1, NqBRANCHA_Geometry, NqBRANCHGM_Geometry),
    check(1, COLUMN1, NqBRANCHA_OwnHierarchy, NqBRANCHGM_OwnHierarchy),
    check(2, COLUMN1, NqBRANCHA_ActiveByCut, NqBRANCHGM_ActiveByCut),
    whole(3, BRANCH, COLUMN1, NqBRANCHA_ActiveFrom, NqBRANCHGM_ActiveFrom),
    whole(4, BRANCH, COLUMN1, NqBRANCHA_ActiveTo, NqBRANCHGM_ActiveTo),
    without_converter(value(5, BRANCH, COLUMN1, NqBRANCHA_ActiveRnd, NqBRANCHGM_ActiveRnd)),
    value(6, BRANCH, COLUMN1, NqBRANCHA_Age, NqBRANCHGM_Age, NqUNIU_ABSOLUTE, age_tags),
    value(7, BRANCH, COLUMN1, NqBRANCHA_AgeRnd, NqBRANCHGM_AgeRnd),
    value(8, BRANCH, COLUMN1, NqBRANCHA_Branchless, NqBRANCHGM_Branchless),
    whole(9, BRANCH, COLUMN1, NqBRANCHA_Cut, NqBRANCHGM_Cut),
    value(10, BRANCH, COLUMN1, NqBRANCHA_CutRnd, NqBRANCHGM_CutRnd),
    whole(11, BRANCH, COLUMN1, NqBRANCHA_SubCnt, NqBRANCHGM_SubCnt),
    value(12, BRANCH, COLUMN1, NqBRANCHA_SubCntRnd, NqBRANCHGM_SubCntRnd),
    value(13, BRANCH, COLUMN1, NqBRANCHA_Thickness, NqBRANCHGM_Thickness),
    value(14, BRANCH, COLUMN1, NqBRANCHA_ThicknessRnd, NqBRANCHGM_ThicknessRnd),
    value(15, BRANCH, COLUMN1, NqBRANCHA_ThicknessByAge, NqBRANCHGM_ThicknessByAge),
    value(16, BRANCH, COLUMN1, NqBRANCHA_Bumpiness, NqBRANCHGM_Bumpiness),
    value(17, BRANCH, COLUMN2, NqBRANCHA_Density, NqBRANCHGM_Density),
    value(18, BRANCH, COLUMN2, NqBRANCHA_Growth, NqBRANCHGM_Growth),
    value(19, BRANCH, COLUMN2, NqBRANCHA_GrowthRnd, NqBRANCHGM_GrowthRnd),
    value(20, BRANCH, COLUMN2, NqBRANCHA_GrowthByAge, NqBRANCHGM_GrowthByAge),
    value(21, BRANCH, COLUMN2, NqBRANCHA_Angle, NqBRANCHGM_Angle, NqUNIU_ANGLE),
    value(22, BRANCH, COLUMN2, NqBRANCHA_AngleRnd, NqBRANCHGM_AngleRnd),
    value(23, BRANCH, COLUMN2, NqBRANCHA_AngleByAge, NqBRANCHGM_AngleByAge),
    value(24, BRANCH, COLUMN2, NqBRANCHA_Twist, NqBRANCHGM_Twist),
    value(25, BRANCH, COLUMN2, NqBRANCHA_TwistRnd, NqBRANCHGM_TwistRnd),
    value(26, BRANCH, COLUMN2, NqBRANCHA_Gravity, NqBRANCHGM_Gravity),
    value(27, BRANCH, COLUMN2, NqBRANCHA_GravityByAge, NqBRANCHGM_GravityByAge),
    value(28, BRANCH, COLUMN2, NqBRANCHA_SideShift, NqBRANCHGM_SideShift),
    value(29, BRANCH, COLUMN2, NqBRANCHA_NoiseAmplitude, NqBRANCHGM_NoiseAmplitude, NqUNIU_ABSOLUTE, deform_tags),
    value(30, BRANCH, COLUMN2, NqBRANCHA_NoiseScale, NqBRANCHGM_NoiseScale, NqUNIU_ABSOLUTE, deform_tags),
    value(31, BRANCH, COLUMN2, NqBRANCHA_HSpread, NqBRANCHGM_HSpread),
    value(32, BRANCH, COLUMN2, NqBRANCHA_HSpreadByAge, NqBRANCHGM_HSpreadByAge),
    value(33, PROFILE, PROFILE_ROW, NqBRANCHA_Tapering, NqBRANCHGM_Tapering),
    value(34, PROFILE, PROFILE_ROW, NqBRANCHA_TaperingRnd, NqBRANCHGM_TaperingRnd),
    curve_field(PROFILE, PROFILE, FILL_ALL, NqBRANCHA_TaperCurve, NqBRANCHGM_TaperCurve),
    whole(35, LEAVES, LEAVES_ROW, NqBRANCHA_LeafDensityU, NqBRANCHGM_LeafDensityU),
    whole(36, LEAVES, LEAVES_ROW, NqBRANCHA_LeafDensityV, NqBRANCHGM_LeafDensityV),
    curve_field(LEAVES, LEAVES, FILL_ALL, NqBRANCHA_LeafCurve, NqBRANCHGM_LeafCurve),
};

// Every attribute a value field shows; the curves are left out (their editors show an edit).
constexpr NqINT watched[] = {NqPLANTM_RESET,
                             NqBRANCHA_Geometry,
                             NqBRANCHA_OwnHierarchy,
                             NqBRANCHA_ActiveFrom,
                             NqBRANCHA_ActiveTo,
                             NqBRANCHA_ActiveByCut,
                             NqBRANCHA_ActiveRnd,
                             NqBRANCHA_Density,
                             NqBRANCHA_Age,
                             NqBRANCHA_AgeRnd,
                             NqBRANCHA_Cut,
                             NqBRANCHA_CutRnd,
                             NqBRANCHA_Branchless,
                             NqBRANCHA_Bumpiness,
                             NqBRANCHA_Growth,
                             NqBRANCHA_GrowthRnd,
                             NqBRANCHA_GrowthByAge,
                             NqBRANCHA_Twist,
                             NqBRANCHA_TwistRnd,
                             NqBRANCHA_Gravity,
                             NqBRANCHA_GravityByAge,
                             NqBRANCHA_NoiseScale,
                             NqBRANCHA_NoiseAmplitude,
                             NqBRANCHA_SideShift,
                             NqBRANCHA_HSpread,
                             NqBRANCHA_HSpreadByAge,
                             NqBRANCHA_SubCnt,
                             NqBRANCHA_SubCntRnd,
                             NqBRANCHA_Thickness,
                             NqBRANCHA_ThicknessRnd,
                             NqBRANCHA_ThicknessByAge,
                             NqBRANCHA_Angle,
                             NqBRANCHA_AngleRnd,
                             NqBRANCHA_AngleByAge,
                             NqBRANCHA_Tapering,
                             NqBRANCHA_TaperingRnd,
                             NqBRANCHA_LeafDensityU,
                             NqBRANCHA_LeafDensityV};

// Bound in addition to the branch class named in define(). The tree root is derived from the
// branch and adds only an icon row to its attributes, so the same fields apply to it.
constexpr NqCLID roots[] = {NqCLID_TREEROOT};

// Handed to the page as its hook for the classes it builds on: the branch it shows and the level
// gadget it derives from. The level gadget is not tried when the branch fails, and the result is
// then 0.
int register_super(NqAPP *app) { return NqRegisterBranchClass(app) && NqRegisterLevelGadgetClass(app); }

// Put together step by step from the tables above, which all have static storage and so last as
// long as the page. Text numbers in the boxes and fields refer to the locale passed here, and
// described_by(0) picks its first row. The roots are bound with NqPRPGADT_SPECIFIC.
const Page page = define(NqCLID_BRANCHGADGET, NqCLID_LEVELGADGET, "p3branch", NqCLID_BRANCH,
                         "models/geometrics/primitives/branch", locale, ENTRIES, &branch_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .converting(Converter::NEVER)
                      .realizing(Realize::FIELDS)
                      .binding(roots, NqPRPGADT_SPECIFIC)
                      .registering_super(register_super)
                      .from_library("nqplant")
                      .described_by(0);

} // namespace

// All the work is done by the page scheme from the constant page; the outcome of the registration
// ends up in branch_reg.
int NqRegisterBranchGadgetClass(NqAPP *app) { return page_register(page, app); }
